/*
 * Turns a betting draft into GraphQL orders, submits them, looks them up again and cancels them;
 * the inherited authenticated_graphql_request carries each request. A submit passes local gates
 * first, then reads the minimum total and the current issue from the platform, and only then sends
 * the AddLotteryOrders mutation, whose answer submit_outcome sorts into accepted, refused or
 * unknown. An unknown outcome keeps any ids it was given, so query_orders can settle it later.
 * cancel_order depends on query_orders too, since it cancels only an order that this lookup has
 * just found.
 */
#include "数据模块/betting_platforms/graphql_platform_adapter.h"

#include "common/敏感信息脱敏.h"
#include "数据模块/betting_platforms/decimal_text.h"
#include "数据模块/betting_platforms/game_rule_mapping.h"
#include "数据模块/betting_platforms/graphql_orders.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/real_execution_gate.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "数据模块/betting_platforms/submit_failure_advice.h"

#include <QSet>

namespace graphql_platform_adapter {

// The operation name after the colon tells results apart, as the path alone would be the same for
// each operation. The text is a label for results, not an address to request.
QString path_with(const char* operation) {
  return QLatin1String(kGraphqlPath) + QLatin1Char(':') + QLatin1String(operation);
}

// At most ten warnings reach the redacted data: a draft with 30 adds ten, one with three adds all
// three.
PlatformJson first_warnings(const QStringList& warnings) {
  return platform_dict::texts(warnings.mid(0, 10));
}

// The request left this machine: an answer came back, or the line broke
// while it was under way.
bool was_sent(const PlatformOperationResult& result) {
  // A missing key reads as null, which differs from true, so a result with neither field counts as
  // not sent. submit_order turns that into a plain refusal and weighs anything else as a possible
  // write.
  return graphql_member(result.redacted_data, "network_error") == PlatformJson(true) ||
         !graphql_member(result.redacted_data, "http_status").is_null();
}

// An answer that is only the text of a body that was not JSON (a gateway or
// firewall page), or nothing at all.
bool unreadable_body(const PlatformHttpAnswer& answer) {
  if (!answer.body.is_object()) {
    return true;
  }
  // raw_text counts only when it stands alone; an object that also holds data or errors is still
  // read as an answer.
  return answer.body.empty() || (answer.body.size() == 1 && answer.body.contains("raw_text"));
}

// What became of a write that left. Only a refusal the platform spelt out
// (an error list with HTTP 2xx and no order named) is a refusal, and only a
// result object that is not empty an acceptance; anything else may have
// written orders: a lost line, any status outside 2xx (with or without
// errors), a body that is not the answer, ids beside an error list.
PlatformSubmitOutcome submit_outcome(bool network_lost, int status,
                                     const PlatformHttpAnswer& answer, bool has_error,
                                     qsizetype ids) {
  // Tested before the body, because an error list that arrives with a status such as 502 does not
  // prove that the orders were turned down. A status of 0 is below the range and ends here as
  // well.
  if (network_lost || status < 200 || status > 299) {
    return PlatformSubmitOutcome::AnswerUnknown;
  }
  // Ids outweigh the error: an error list beside two ids gives AnswerUnknown, the same list
  // without ids gives Refused.
  if (has_error) {
    return ids > 0 ? PlatformSubmitOutcome::AnswerUnknown : PlatformSubmitOutcome::Refused;
  }
  const PlatformJson& data = graphql_member(answer.body, "data");
  if (unreadable_body(answer) || !data.is_object()) {
    return PlatformSubmitOutcome::AnswerUnknown;
  }
  // A non-empty object is enough, so an answer with a message but no ids is still an acceptance.
  const PlatformJson& accepted = graphql_member(data, "AddLotteryOrders");
  if (accepted.is_object() && !accepted.empty()) {
    return PlatformSubmitOutcome::Accepted;
  }
  return ids > 0 ? PlatformSubmitOutcome::AnswerUnknown : PlatformSubmitOutcome::Refused;
}

}  // namespace graphql_platform_adapter

namespace gpa = graphql_platform_adapter;

// Keeps the refusal that submit_refusal builds and only sets this mutation's endpoint label.
// submit_order uses it for each exit before the mutation and for a request that never left.
PlatformOperationResult GraphqlLotteryPlatformAdapter::graphql_submit_refusal(
    const QString& message, PlatformJson redacted) const {
  PlatformOperationResult result = submit_refusal(message, std::move(redacted));
  result.endpoint = gpa::path_with("AddLotteryOrders");
  return result;
}

// The base class makes the draft and the first verdict; this override adds the GraphQL orders and
// can lower submit_ready but never raise it. The orders built here carry no live cycle id, so
// submit_order builds them again instead of sending these.
PlatformOrderDraft GraphqlLotteryPlatformAdapter::build_order_preview(
    const betting_scheme::BettingScheme& scheme, const PlatformPreviewRequest& request) const {
  PlatformOrderDraft draft = RestPlatformAdapter::build_order_preview(scheme, request);
  QStringList warnings = draft.warnings;
  if (!graphql_bet_mode(draft.amount_mode)) {
    warnings << QStringLiteral(
        "瑞丰、益达、泰达当前只允许使用平台已公开的元角分厘金额档位，暂不支持自定义金额。");
  }
  const GraphqlOrderBuild build = build_graphql_orders(platform_id(), draft);
  warnings << build.warnings;
  PlatformJson payload = draft.platform_payload;
  payload["operation_name"] = "AddLotteryOrders";
  payload["orders"] = build.orders;
  payload["game_cycle_bound_at_submit"] = true;
  draft.platform_payload = std::move(payload);
  draft.warnings = graphql_dedupe_text(warnings);
  // Any surviving warning blocks the submit, so a merely informative text must not go into this
  // list. Blank entries were dropped by graphql_dedupe_text and do not block.
  draft.submit_ready = draft.submit_ready && !build.orders.empty() && draft.warnings.isEmpty();
  return draft;
}

// An empty optional comes with a text the caller can show. submit_order treats it as a stop, not
// as a minimum of zero.
std::pair<std::optional<Decimal>, QString> GraphqlLotteryPlatformAdapter::get_minimum_order_amount(
    const QString& line_id, double timeout_seconds, const 取消令牌& cancel) const {
  const PlatformOperationResult read = authenticated_graphql_request(
      line_id, GraphqlDocument::OrderRestriction, PlatformJson::object(), timeout_seconds, cancel);
  if (!read.success) {
    return {std::nullopt,
            !read.message.isEmpty() ? read.message : QStringLiteral("平台最低投注额读取失败。")};
  }
  // Each step passes null on when a level is missing, and graphql_to_decimal reads null as 0,
  // which the test below rejects. A limit of 10 gives 10; an answer without Config gives no
  // minimum.
  const PlatformJson& limit = graphql_member(
      graphql_member(graphql_member(read.data, "Config"), "lottery_order_restriction"),
      "total_bet_sum_limit");
  const Decimal amount = graphql_to_decimal(limit);
  if (amount <= Decimal(0)) {
    return {std::nullopt, QStringLiteral("平台没有返回有效的最低投注额，真实订单不会提交。")};
  }
  return {
      amount,
      QStringLiteral("已只读确认平台当前最低订单总额为 %1 元。").arg(plain_decimal_text(amount))};
}

// Checks on the draft and the options come first, the two platform reads follow and the mutation
// is last. Reading the issue after the minimum keeps the gap short between learning the live cycle
// and sending orders bound to it.
PlatformOperationResult GraphqlLotteryPlatformAdapter::submit_order(
    const PlatformOrderDraft& draft, const PlatformSubmitOptions& options,
    const 取消令牌& cancel) const {
  if (!options.confirmed_by_user) {
    return graphql_submit_refusal(QStringLiteral("真实投注必须由用户在软件内明确启动后才能提交。"));
  }
  // Game ids are resolved per platform, so a draft made for another platform could name a
  // different game here.
  if (draft.platform_id.trimmed() != platform_id()) {
    return graphql_submit_refusal(
        QStringLiteral("订单草稿所属平台和当前登录平台不一致，已阻止真实提交。"));
  }
  // Such a draft can never become an order; say so before any lookup.
  if (!graphql_to_int(PlatformJson(draft.game_id.trimmed().toStdString()))) {
    // An empty id, 12a and 12.0 all end here, since only a whole number that fits 64 bits passes.
    return graphql_submit_refusal(
        QStringLiteral("平台彩种 ID 不是有效数字，不能生成 GraphQL 订单。"));
  }
  // The gate is asked per lottery, so the game id is mapped to a lottery code first.
  // real_submit_ready is just one input; gate.enabled is the decision.
  const QString lottery = resolve_lottery_by_platform_game(platform_id(), draft.game_id);
  const RealExecutionGateStatus gate =
      get_real_execution_gate_status(platform_id(), lottery, profile().real_submit_ready);
  if (!gate.enabled) {
    const QString reason = gate.block_reason();
    return graphql_submit_refusal(
        !reason.isEmpty() ? reason : QStringLiteral("当前平台真实提交尚未完成受控验收。"),
        {{"real_execution_gate",
          {{"platform_id", platform_id().toStdString()},
           {"lottery_code", lottery.toStdString()},
           {"enabled", false},
           {"blocked_reasons", platform_dict::texts(gate.blocked_reasons)}}}});
  }
  if (auto refusal = play_gate_refusal(draft, lottery)) {
    return graphql_submit_refusal(refusal->first, std::move(refusal->second));
  }
  if (!draft.submit_ready) {
    return graphql_submit_refusal(QStringLiteral("订单草稿尚未通过平台预审，已阻止真实提交。"),
                                  {{"warnings", gpa::first_warnings(draft.warnings)}});
  }
  // An empty key, CNY and DEFAULT pass in any letter case; USD, for example, is refused before the
  // minimum is read.
  const QString currency = options.selected_currency_key.trimmed().toUpper();
  if (!currency.isEmpty() && currency != u"CNY" && currency != u"DEFAULT") {
    return graphql_submit_refusal(
        QStringLiteral("瑞丰、益达、泰达彩票钱包当前只按人民币口径验收，已阻止其它币种提交。"));
  }
  // Read afresh for each submit, so a limit changed since the preview applies. The full timeout is
  // handed to each request, so a whole submit can take longer than timeout_seconds.
  const auto [minimum, minimum_message] =
      get_minimum_order_amount(options.line_id, options.timeout_seconds, cancel);
  if (!minimum) {
    return graphql_submit_refusal(minimum_message);
  }
  // A total equal to the minimum passes: with a minimum of 2, a draft of 2 goes on and one of 1.9
  // is refused.
  if (draft.allbetmoney < *minimum) {
    return graphql_submit_refusal(
        QStringLiteral("本单金额 %1 元低于平台当前最低投注额 %2 元，请提高金额、倍数或号码数量后再"
                       "提交。")
            .arg(plain_decimal_text(draft.allbetmoney), plain_decimal_text(*minimum)));
  }
  PlatformGameQuery issue_query;
  issue_query.game_id = draft.game_id;
  issue_query.game_name = draft.game_name;
  issue_query.line_id = options.line_id;
  issue_query.timeout_seconds = options.timeout_seconds;
  const PlatformIssueSnapshot issue = get_current_issue(issue_query, cancel);
  // Being ready for a preview is not enough here, because the orders also need the platform's
  // cycle id.
  if (!issue.ready_for_preview() || issue.platform_cycle_id.trimmed().isEmpty()) {
    return graphql_submit_refusal(
        !issue.message.isEmpty() ? issue.message
                                 : QStringLiteral("提交前没有读取到平台当前期号，本单不会提交。"));
  }
  // If the draft names issue 0101 and the platform has moved to 0102, the bet would land in a draw
  // the user did not choose. The draft is refused rather than carried over.
  if (draft.bet_no.trimmed() != issue.issue_no.trimmed()) {
    return graphql_submit_refusal(QStringLiteral("提交前平台期号已经变化，请重新生成订单预览。"));
  }
  // The same builder as in the preview, now given the cycle id, so the orders belong to the issue
  // just checked. Its warnings must be tested again because the draft's verdict was reached
  // without that id.
  const GraphqlOrderBuild build =
      build_graphql_orders(platform_id(), draft, issue.platform_cycle_id);
  if (!build.warnings.isEmpty() || build.orders.empty()) {
    return graphql_submit_refusal(
        QStringLiteral("提交前 GraphQL 订单复算未通过，本单不会提交。"),
        {{"warnings", gpa::first_warnings(build.warnings)}, {"order_count", build.orders.size()}});
  }

  // The raw body is kept beside the result because error entries and order ids may stand in the
  // same answer, and both are needed to judge it.
  PlatformHttpAnswer answer;
  const PlatformOperationResult sent = authenticated_graphql_request(
      options.line_id, GraphqlDocument::AddOrders, {{"input", build.orders}},
      options.timeout_seconds, cancel, &answer);
  if (!gpa::was_sent(sent)) {
    // No session, or a line that may not carry it: nothing left.
    return graphql_submit_refusal(sent.message);
  }
  PlatformOperationResult result;
  result.platform_id = platform_id();
  result.endpoint = gpa::path_with("AddLotteryOrders");
  result.status_code = sent.status_code;
  const bool network_lost =
      graphql_member(sent.redacted_data, "network_error") == PlatformJson(true);
  const std::optional<GraphqlError> error =
      network_lost ? std::nullopt : extract_graphql_error(answer.body);
  // The orders an answer names count even beside an error list: a partly
  // taken batch holds real orders.
  const PlatformJson& data = graphql_member(answer.body, "data");
  const PlatformJson& accepted = graphql_member(data, "AddLotteryOrders");
  QStringList ids = extract_platform_order_ids(accepted);
  // Falls back to a single id when the list reader finds none; a missed id would lower the count
  // that submit_outcome weighs.
  if (ids.isEmpty()) {
    if (const QString single = extract_platform_order_id(accepted); !single.isEmpty()) {
      ids << single;
    }
  }
  const QString platform_message = json_value_text(graphql_member(accepted, "message")).trimmed();
  const PlatformSubmitOutcome outcome =
      gpa::submit_outcome(network_lost, sent.status_code, answer, error.has_value(), ids.size());
  // Ids and the platform's text are reduced to counts and flags: two ids appear as
  // returned_order_count 2 and order_id_present true, without the ids themselves.
  PlatformJson redacted = {{"operation_name", "AddLotteryOrders"},
                           {"order_count", build.orders.size()},
                           {"order_id_present", !ids.isEmpty()},
                           {"returned_order_count", ids.size()},
                           {"message_present", !platform_message.isEmpty()},
                           {"http_status", sent.status_code}};
  if (error) {
    redacted["graphql_error_code"] = error->code.toStdString();
  }
  // Moves redacted out, so it may run only once per call, and every change to redacted has to come
  // before it.
  const auto finish = [&] {
    result.submit_outcome = outcome;
    result.redacted_data = std::move(redacted);
    return result;
  };
  switch (outcome) {
    case PlatformSubmitOutcome::AnswerUnknown: {
      const int status = sent.status_code;
      const bool http_ok = status >= 200 && status <= 299;
      // The first cause that holds is named: lost line, HTTP status, ids beside an error,
      // unreadable body. The closing warning is added to each, because a repeat could place the
      // bet twice.
      result.message =
          (network_lost ? sent.message
           : !http_ok   ? QStringLiteral("平台返回 HTTP %1。").arg(status)
           : error ? QStringLiteral("平台返回了错误说明，同时给出了 %1 个订单号。").arg(ids.size())
                   : QStringLiteral("平台返回格式无法识别（HTTP %1）。").arg(status)) +
          QStringLiteral("真实订单可能已经发出，是否受理未知，请先查询订单确认，不要重复提交。");
      if (!ids.isEmpty()) {
        result.data = data;  // the ids the order query settles
      }
      return finish();
    }
    case PlatformSubmitOutcome::Refused:
      if (error) {
        // The platform's own words and code decide how the refusal is
        // treated (maintenance, review, balance): keep them, masked.
        const QString own = 脱敏文本(error->message, sessions().live_secret_values()).left(200);
        // Classifies the unmasked, uncut text, since masking or the 200 character limit could
        // remove the word it looks for.
        const GraphqlErrorClass kind =
            classify_graphql_error(error->code, error->message, QStringLiteral("AddLotteryOrders"))
                .kind;
        // A dead session or a barred network is the user's to act on, in our words.
        const bool ours =
            kind == GraphqlErrorClass::SessionExpired || kind == GraphqlErrorClass::RegionRefused;
        // sent.message also serves when the platform gave an error code but no text.
        result.message = ours || own.isEmpty() ? sent.message : own;
        redacted["message_present"] = !own.isEmpty();
        if (kind == GraphqlErrorClass::SessionExpired) {
          state_submit_failure_category(redacted, SubmitFailureCategory::SessionInvalid);
        }
      } else {
        result.message = QStringLiteral("平台没有受理订单。");
      }
      return finish();
    // submit_outcome never returns NotSent; was_sent has dealt with that case above, and the label
    // only completes the switch.
    case PlatformSubmitOutcome::Accepted:
    case PlatformSubmitOutcome::NotSent:
      break;
  }
  result.success = true;
  result.data = data;
  result.message =
      !platform_message.isEmpty() ? platform_message : QStringLiteral("平台已受理订单。");
  return finish();
}

// Reads one page for an order id or for no target, and up to kMaxHistoryPages pages for an issue.
// The issue is not part of the input sent, so it is matched here after reading. The answered flag
// tells the caller whether an empty result may count as proof that no such order exists.
PlatformOrderQuerySnapshot GraphqlLotteryPlatformAdapter::query_orders(
    const PlatformOrderQuery& query, const 取消令牌& cancel) const {
  const QString endpoint = gpa::path_with("getPersonalLotteryGameRecord");
  const QString issue = query.issue_no.trimmed();
  const QString order_id = query.platform_order_id.trimmed();
  // An order id takes precedence over an issue and needs one page of 20. An issue scan asks for
  // 100 rows a page, so eight pages cover up to 800 records.
  const bool paging = !issue.isEmpty() && order_id.isEmpty();
  PlatformJson input = {{"page", 1},
                        {"page_row", paging ? 100 : 20},
                        {"identity_range", "Self"},
                        {"order_type", "All"},
                        {"bet_percent_type", "All"}};
  // An id that is not a whole number is left out, and the query runs without that filter instead
  // of failing.
  if (const std::optional<qint64> game =
          graphql_to_int(PlatformJson(query.game_id.trimmed().toStdString()))) {
    input["game_id"] = *game;
  }
  if (!order_id.isEmpty()) {
    input["order_id"] = order_id.toStdString();
  }
  const auto read_page = [&](qint64 page) {
    input["page"] = page;
    return authenticated_graphql_request(query.line_id, GraphqlDocument::OrderQuery,
                                         {{"input", input}}, query.timeout_seconds, cancel);
  };
  // Returns a copy, as auto drops the reference, so the page does not depend on the lifetime of
  // the result it came from.
  const auto page_of = [](const PlatformOperationResult& read) {
    return graphql_member(graphql_member(read.data, "User"), "personal_lottery_game_record_page");
  };
  const PlatformOperationResult first = read_page(1);
  if (!first.success) {
    PlatformOrderQuerySnapshot failed;
    failed.platform_id = platform_id();
    failed.source_endpoint = endpoint;
    failed.message =
        !first.message.isEmpty() ? first.message : QStringLiteral("平台订单查询失败。");
    failed.redacted_data = {{"query_ready", true}, {"query_success", false}};
    return failed;
  }
  PlatformOrderQuerySnapshot snapshot =
      parse_order_query_snapshot(page_of(first), platform_id(), endpoint);
  int scanned = 1;
  bool truncated = false;
  QString paging_error;
  if (paging) {
    // A missing, unreadable, zero or negative page count becomes 1. Twelve reported pages give a
    // limit of 8, three give 3.
    const qint64 total_pages = std::max<qint64>(
        1, graphql_to_int(graphql_member(graphql_member(page_of(first), "page_data"), "pages"))
               .value_or(1));
    const qint64 limit = std::min<qint64>(total_pages, kMaxHistoryPages);
    std::vector<PlatformOrderRecordSnapshot> previous = snapshot.records;
    // A page whose issues are all blank gives an empty list, which means "cannot tell": the scan
    // goes on, and at the bound it counts as truncated.
    const auto issues_of = [](const std::vector<PlatformOrderRecordSnapshot>& records) {
      QStringList out;
      for (const PlatformOrderRecordSnapshot& record : records) {
        if (!record.issue_no.trimmed().isEmpty()) {
          out << record.issue_no.trimmed();
        }
      }
      return out;
    };
    for (qint64 page = 2; page <= limit; ++page) {
      // Looks at the page read last and saves the remaining requests once its issues rule out
      // finding the target further on.
      const QStringList issues = issues_of(previous);
      if (!issues.isEmpty() && !graphql_page_may_hold_issue(issue, issues)) {
        break;
      }
      const PlatformOperationResult next = read_page(page);
      PlatformOrderQuerySnapshot read =
          parse_order_query_snapshot(page_of(next), platform_id(), endpoint);
      if (!next.success || !read.answered) {
        // A page without its order list is as unread as a failed one.
        paging_error = !next.message.isEmpty() && !next.success
                           ? next.message
                           : QStringLiteral("平台历史订单翻页查询失败。");
        break;
      }
      previous = std::move(read.records);
      snapshot.records.insert(snapshot.records.end(), previous.begin(), previous.end());
      ++scanned;
    }
    // Truncated only when the bound itself ended the scan. With 12 pages and eight read, page 9
    // may still hold the issue; with three pages the limit equals the total and nothing was cut
    // off.
    if (paging_error.isEmpty() && scanned >= limit && total_pages > limit) {
      const QStringList issues = issues_of(previous);
      truncated = issues.isEmpty() || graphql_page_may_hold_issue(issue, issues);
    }
  }
  // An order placed between two page reads can shift a record onto the next page, where it is read
  // twice; the first copy stays. Records without an id cannot be compared, so all of them are
  // kept.
  std::vector<PlatformOrderRecordSnapshot> unique;
  QSet<QString> seen;
  for (PlatformOrderRecordSnapshot& record : snapshot.records) {
    const QString id = record.platform_order_id.trimmed();
    if (!id.isEmpty()) {
      if (seen.contains(id)) {
        continue;
      }
      seen.insert(id);
    }
    unique.push_back(std::move(record));
  }
  if (!order_id.isEmpty() || !issue.isEmpty()) {
    std::erase_if(unique, [&](const PlatformOrderRecordSnapshot& record) {
      return !order_id.isEmpty() ? record.platform_order_id.trimmed() != order_id
                                 : record.issue_no.trimmed() != issue;
    });
    // The platform's total may include orders other than the target, so the number of matches
    // replaces it. Without a target the platform's figure stands.
    snapshot.total = qint64(unique.size());
  }
  snapshot.records = std::move(unique);
  snapshot.message = !snapshot.records.empty()
                         ? QStringLiteral("已读取平台订单摘要，共 %1 条。").arg(snapshot.total)
                     : !paging_error.isEmpty()
                         ? QStringLiteral("平台历史订单翻页查询未完成，暂时不能确认目标订单状态。")
                     : truncated ? QStringLiteral("目标订单超出本次安全查询范围，需要人工复核。")
                                 : QStringLiteral("平台没有查询到匹配的订单摘要。");
  if (!snapshot.redacted_data.is_object()) {
    snapshot.redacted_data = PlatformJson::object();
  }
  // A scan that broke off or stopped at its bound has not seen every order
  // the platform may hold for the target: it proves no absence.
  if (!paging_error.isEmpty() || truncated) {
    // Applies even when matches were found, since another order of the same issue may lie on an
    // unread page.
    snapshot.answered = false;
  }
  snapshot.redacted_data["query_ready"] = true;
  snapshot.redacted_data["query_success"] = paging_error.isEmpty();
  snapshot.redacted_data["pages_scanned"] = scanned;
  snapshot.redacted_data["history_scan_truncated"] = truncated;
  return snapshot;
}

// Sends the cancel only once the order was found, its lottery is released for cancelling and the
// platform reports can_cancel. The product switch is asked first, so while it is off not even the
// lookup goes out.
PlatformOperationResult GraphqlLotteryPlatformAdapter::cancel_order(
    const PlatformCancelRequest& request, const 取消令牌& cancel) const {
  const QString endpoint = gpa::path_with("CancelLotteryOrder");
  const auto refuse = [&](const QString& message) {
    return platform_failure(platform_id(), endpoint, message);
  };
  if (const std::optional<QString> off = user_order_cancel_refusal()) {
    return refuse(*off);
  }
  if (!request.confirmed_by_user) {
    return refuse(QStringLiteral("撤单必须由用户主动确认，并且先完成订单状态查询。"));
  }
  if (!profile().real_submit_ready) {
    return refuse(QStringLiteral("当前平台适配器真实执行总闸尚未开启，已阻止撤单请求。"));
  }
  // repeat_id stands in for a missing platform order id and is then used as the order id in both
  // the lookup and the mutation.
  const QString order_id = !request.platform_order_id.trimmed().isEmpty()
                               ? request.platform_order_id.trimmed()
                               : request.repeat_id.trimmed();
  if (order_id.isEmpty()) {
    return refuse(QStringLiteral("缺少平台订单号，不能撤单。"));
  }
  PlatformOrderQuery lookup;
  lookup.platform_order_id = order_id;
  lookup.timeout_seconds = request.timeout_seconds;
  const PlatformOrderQuerySnapshot found = query_orders(lookup, cancel);
  const auto record = std::find_if(found.records.begin(), found.records.end(),
                                   [&](const PlatformOrderRecordSnapshot& r) {
                                     return r.platform_order_id.trimmed() == order_id;
                                   });
  if (record == found.records.end()) {
    return refuse(QStringLiteral("撤单前没有查询到匹配的平台订单，已阻止撤单请求。"));
  }
  // The lottery comes from the record found, not from the request, so the release switch tested is
  // the one for this very order.
  const QString lottery = resolve_lottery_by_platform_game(platform_id(), record->game_id);
  if (!get_real_execution_acceptance_record(platform_id(), lottery).cancel_release_enabled) {
    return refuse(QStringLiteral("该平台彩种的正式撤单验收和产品开关尚未完成，已阻止撤单请求。"));
  }
  if (!record->can_cancel) {
    return refuse(QStringLiteral("平台订单当前状态不允许撤单，已阻止撤单请求。"));
  }
  const PlatformOperationResult sent = authenticated_graphql_request(
      QString(), GraphqlDocument::CancelOrder, {{"order_id", order_id.toStdString()}},
      request.timeout_seconds, cancel);
  const PlatformJson& value = graphql_member(sent.data, "CancelLotteryOrder");
  const QString text = json_value_text(value).trimmed();
  PlatformOperationResult result;
  result.platform_id = platform_id();
  result.endpoint = endpoint;
  result.status_code = sent.status_code;
  // A successful request is not enough: null, false or blank text leaves the cancel unconfirmed.
  result.success =
      sent.success && !value.is_null() && value != PlatformJson(false) && !text.isEmpty();
  result.message = result.success ? (text.isEmpty() ? QStringLiteral("平台已返回撤单结果。") : text)
                   : !sent.message.isEmpty() ? sent.message
                                             : QStringLiteral("平台没有完成撤单。");
  result.redacted_data = {{"operation_name", "CancelLotteryOrder"},
                          {"accepted", result.success},
                          {"order_id_present", true}};
  return result;
}
