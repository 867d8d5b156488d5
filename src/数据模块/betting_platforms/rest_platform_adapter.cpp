/*
 * Turns a betting scheme into a platform order draft, submits a confirmed draft as a real order
 * and cancels a placed one. A preview settles game, rule, number text, bet count and amounts, and
 * builds one item plus the request body. A submit passes the draft through a chain of gates, takes
 * the final body from build_submit_payload, compares its numbers with the draft's and then posts.
 * Submit and cancel take the line and the headers from the session store, so a login must come
 * first. The submit outcome separates nothing sent, accepted, refused and answer unknown, which
 * decides whether a repeat could double an order.
 */
#include "数据模块/betting_platforms/rest_platform_adapter.h"

#include "数据模块/betting_amounts.h"
#include "数据模块/betting_core.h"
#include "数据模块/betting_platforms/game_rule_mapping.h"
#include "数据模块/betting_platforms/mapping.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_services.h"
#include "数据模块/betting_platforms/real_execution_gate.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "数据模块/betting_platforms/rest_login_responses.h"
#include "数据模块/betting_scheme.h"

#include <QRegularExpression>

namespace rest_platform_adapter {

// Both ends count, so 200 and 299 pass, while a redirect such as 302 does not and cannot turn into
// an accepted order or a completed cancel.
bool http_ok(int status) { return status >= 200 && status <= 299; }

// A parsed body that is only the text of an answer that was not JSON.
bool unparsable(const PlatformHttpAnswer& answer) {
  // A blank answer is unreadable whatever the parsed body holds, so the raw text is looked at
  // first.
  if (answer.raw_text.trimmed().isEmpty()) {
    return true;
  }
  // The size test matters: an object that has raw_text beside other keys is a real JSON answer and
  // stays readable.
  return answer.body.is_object() && answer.body.size() == 1 && answer.body.contains("raw_text");
}

// An amount factor of any shape: null, "" and a numeric 0 count as 1, the
// text "0" as 0, anything unreadable as 0.
Decimal amount_factor_of(const PlatformJson& value) {
  if (value.is_null()) {
    return Decimal(1);
  }
  if (value.is_string()) {
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    if (text.isEmpty()) {
      return Decimal(1);
    }
    // " 1.5 " gives 1.5, while "abc" gives 0 and so zeroes the products it goes into. The text "0"
    // also stays 0, unlike the number 0 handled below.
    return Decimal::try_parse(text).value_or(Decimal(0));
  }
  if (value.is_number()) {
    const std::optional<Decimal> number = json_decimal(value);
    if (!number || number->is_zero()) {
      return Decimal(1);
    }
    return *number;
  }
  // Booleans, lists and objects end here.
  return Decimal(0);
}

// Counts the groups parted by white space after the first "|". For example "p|12 34  56" gives 3,
// as empty parts between double spaces are skipped; a text without a bar, or with nothing after
// it, gives 0.
qint64 position_single_count(const QString& text) {
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) {
    return 0;
  }
  return text.mid(bar + 1)
      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
      .size();
}

}  // namespace rest_platform_adapter

namespace rpa = rest_platform_adapter;

PlatformSubmitOutcome platform_submit_outcome(const PlatformOperationResult& result) {
  return result.submit_outcome.value_or(PlatformSubmitOutcome::NotSent);
}

// Takes the quantum from the virtual hook, so a platform's override is honoured. factor_of keeps
// its default here, because a plain function pointer cannot carry this object and so cannot call
// its virtual factor method.
ModeRules RestPlatformAdapter::mode_rules() const {
  ModeRules rules;
  rules.money_quantum = custom_amount_platform_money_quantum();
  return rules;
}

// Asks the gate about one item after the other and stops at the first that is blocked.
// checked_rule_count is the number of items in the draft, not the number reached. A draft without
// items passes here, but submit_order still refuses a body without rows at its number check.
std::optional<std::pair<QString, PlatformJson>> RestPlatformAdapter::play_gate_refusal(
    const PlatformOrderDraft& draft, const QString& lottery) const {
  for (const PlatformOrderItemDraft& item : draft.items) {
    RealExecutionPlayQuery play;
    play.rule_id = item.rule_id;
    if (const QString reason = get_real_execution_play_block_reason(platform_id(), lottery, play);
        !reason.isEmpty()) {
      PlatformJson data = {{"real_execution_play_gate",
                            {{"platform_id", platform_id().toStdString()},
                             {"lottery_code", lottery.toStdString()},
                             {"rule_id", item.rule_id.toStdString()},
                             {"checked_rule_count", draft.items.size()}}}};
      return std::pair{reason, std::move(data)};
    }
  }
  return std::nullopt;
}

// Builds the result of a submit that ended before the order request. The outcome is set to NotSent
// explicitly, which tells the caller that a new attempt cannot double an order, and success and
// status_code keep their defaults.
PlatformOperationResult RestPlatformAdapter::submit_refusal(const QString& message,
                                                            PlatformJson redacted) const {
  PlatformOperationResult result;
  result.platform_id = platform_id();
  result.endpoint = QLatin1String(platform_paths::bet_add);
  result.message = message;
  // A null or a list becomes an empty object, so a reader of a refusal can look up keys without a
  // type check.
  if (!redacted.is_object()) {
    redacted = PlatformJson::object();
  }
  result.submit_outcome = PlatformSubmitOutcome::NotSent;
  result.redacted_data = std::move(redacted);
  return result;
}

// Returns the mode just as the platform sent it, number or text, or a submit refusal with the
// caller's wording. A failed read and an answer without a usable mode are two different refusals.
std::variant<PlatformJson, PlatformOperationResult> RestPlatformAdapter::read_account_mode(
    const QString& line_id, double timeout_seconds, const QString& read_failed_message,
    const QString& missing_message, bool with_read_success, const 取消令牌& cancel) const {
  const auto refusal = [&](const QString& message, bool read) {
    PlatformJson mode = {{"source", platform_paths::user_info}, {"present", false}};
    // read_success is added on request and tells the two cases apart: false when the read failed,
    // true when the answer came but held no mode.
    if (with_read_success) {
      mode["read_success"] = read;
    }
    return submit_refusal(message, {{"account_mode", mode}});
  };
  const PlatformOperationResult info = read_on_line(
      platform_paths::user_info, PlatformJson::object(), line_id, timeout_seconds, cancel);
  if (!info.success) {
    return refusal(read_failed_message, false);
  }
  const PlatformJson data = payload_data(info.data);
  // value() throws on JSON that is no object, so other shapes are turned into null first and end
  // in the refusal for a missing mode.
  const PlatformJson mode = data.is_object() ? data.value("mode", PlatformJson()) : PlatformJson();
  if (mode.is_null() || json_value_text(mode).trimmed().isEmpty()) {
    return refusal(missing_message, true);
  }
  return mode;
}

// The default sends the preview's body unchanged and ignores the other arguments. An override may
// change amounts or the mode, but it has to keep the rows' rule ids, bet numbers and order,
// because submit_order compares them with the draft. A refusal it returns should be made with
// submit_refusal so that it carries NotSent.
RestPlatformAdapter::SubmitPayload RestPlatformAdapter::build_submit_payload(
    const PlatformOrderDraft& draft, const QString&, const QString&, double,
    const 取消令牌&) const {
  return draft.platform_payload;
}

// The order of the gates matters: user consent and checks on the draft come first, then session
// and line, then the final body and its numbers. A return before send_json_request means that no
// order left; from that call on, a failure may no longer be reported as NotSent.
PlatformOperationResult RestPlatformAdapter::submit_order(const PlatformOrderDraft& draft,
                                                          const PlatformSubmitOptions& options,
                                                          const 取消令牌& cancel) const {
  if (!options.confirmed_by_user) {
    return submit_refusal(QStringLiteral("真实投注必须由用户在软件内明确确认后才能提交。"));
  }
  // Ids in a draft mean something only on its own platform, so a draft of another platform must
  // not be posted with this one's session.
  if (draft.platform_id.trimmed() != platform_id()) {
    return submit_refusal(QStringLiteral("订单草稿所属平台和当前适配器不一致，已阻止真实提交。"));
  }
  // The gate is asked about the lottery behind the draft's game id, not about one the caller
  // names.
  const QString lottery = resolve_lottery_by_platform_game(platform_id(), draft.game_id);
  const RealExecutionGateStatus gate =
      get_real_execution_gate_status(platform_id(), lottery, profile().real_submit_ready);
  if (!gate.enabled) {
    const QString reason = gate.block_reason();
    return submit_refusal(!reason.isEmpty()
                              ? reason
                              : QStringLiteral("当前平台真实提交入口尚未在正式产品链路中开放。"),
                          {{"real_execution_gate",
                            {{"platform_id", platform_id().toStdString()},
                             {"lottery_code", lottery.toStdString()},
                             {"platform_game_id", draft.game_id.toStdString()},
                             {"enabled", false},
                             {"blocked_reasons", platform_dict::texts(gate.blocked_reasons)}}}});
  }
  if (auto refusal = play_gate_refusal(draft, lottery)) {
    return submit_refusal(refusal->first, std::move(refusal->second));
  }
  // The preview clears submit_ready as soon as it has one warning. At most ten of the warnings are
  // passed on in the refusal.
  if (!draft.submit_ready) {
    return submit_refusal(QStringLiteral("订单草稿尚未达到可提交状态，已阻止真实提交。"),
                          {{"warnings", platform_dict::texts(draft.warnings.mid(0, 10))}});
  }
  const std::optional<PlatformSessionLine> session =
      sessions().authenticated_line(platform_id(), options.line_id.trimmed());
  if (!session) {
    return submit_refusal(QStringLiteral("当前没有平台登录态，不能提交真实订单。"));
  }
  const PlatformJson session_headers =
      sessions().get_session_headers(platform_id(), session->line_id);
  // The headers carry the login, so a session without them cannot identify the account and ends
  // here instead of at the platform.
  if (!session_headers.is_object() || session_headers.empty()) {
    return submit_refusal(QStringLiteral("平台登录态缺少可用会话信息，请重新登录后再提交。"));
  }
  // The order goes out on the line the session belongs to; the line in the options is used only
  // when the session names none.
  const QString line_id =
      !session->line_id.isEmpty() ? session->line_id : options.line_id.trimmed();
  const std::optional<PlatformLine> line = get_line(line_id);
  // The id is compared again because the session headers must not go to a line other than the one
  // they were issued on.
  if (!line || line->line_id != line_id || line->api_base_url.trimmed().isEmpty()) {
    return submit_refusal(QStringLiteral("当前登录线路没有可用 API 地址，不能提交真实订单。"));
  }
  const QString url =
      without_trailing_slash(line->api_base_url) + QLatin1String(platform_paths::bet_add);
  // The full URL is judged before a request with session headers is sent to it.
  if (std::optional<QString> refusal = credential_line_refusal(url, line->display_name)) {
    return submit_refusal(*refusal);
  }
  SubmitPayload built = build_submit_payload(draft, line_id, options.selected_currency_key,
                                             options.timeout_seconds, cancel);
  // The refusal is returned untouched, so its message, data and outcome reach the caller as
  // build_submit_payload set them.
  if (auto* refused = std::get_if<PlatformOperationResult>(&built)) {
    return *refused;
  }
  const PlatformJson body = std::get<PlatformJson>(std::move(built));
  const auto draft_signature = payload_bet_number_signature(draft.platform_payload);
  const auto submit_signature = payload_bet_number_signature(body);
  // Rows are compared in order, so a draft row (7, "12,34") against a body row (7, "12,35") stops
  // the submit, and so do swapped rows. The test for empty is needed as well: an empty signature
  // stands for malformed or missing rows, and two of those would compare as equal.
  if (draft_signature.empty() || draft_signature != submit_signature) {
    return submit_refusal(
        QStringLiteral("提交前号码对账未通过：方案订单号码与平台请求号码不一致，本单不会提交。"),
        {{"number_reconciliation",
          {{"matched", false},
           {"draft_items", draft_signature.size()},
           {"submit_items", submit_signature.size()}}}});
  }

  PlatformOperationResult result;
  result.platform_id = platform_id();
  result.endpoint = QLatin1String(platform_paths::bet_add);
  // Reads status_code and message from the captured result, so both must be set before it is
  // called.
  const auto with_outcome = [&](PlatformSubmitOutcome outcome, const PlatformJson& response,
                                const QString& order_id) {
    result.redacted_data =
        safe_submit_response_summary(result.status_code, response, result.message, order_id);
    result.submit_outcome = outcome;
    return result;
  };
  PlatformHttpAnswer answer;
  try {
    answer = send_json_request(
        url, body, request_headers(RequestKind::Submit, *line, session_headers),
        PlatformRequestRole::Submit, QStringLiteral("POST"), options.timeout_seconds, true, cancel);
  } catch (const 网络请求错误& error) {
    // Cancelled or not, the request may have left: the answer is unknown.
    result.message = QStringLiteral("真实投注请求失败：") + platform_failure_word(error.类别());
    return with_outcome(PlatformSubmitOutcome::AnswerUnknown, PlatformJson(), QString());
  } catch (const 响应正文错误&) {
    result.message = QStringLiteral("真实投注请求失败：") + platform_body_failure_word();
    return with_outcome(PlatformSubmitOutcome::AnswerUnknown, PlatformJson(), QString());
  }
  result.status_code = answer.status_code;
  // These statuses count as unknown even with a readable body, because the platform may have
  // booked the order before the failure was reported. A 504 with JSON is unknown and a 400 with
  // JSON is a refusal, but a 400 whose body is no JSON is unknown again.
  if (answer.status_code == 408 || answer.status_code >= 500 || rpa::unparsable(answer)) {
    result.message = QStringLiteral(
                         "真实投注请求已发出，但平台没有给出可识别的应答（HTTP "
                         "%1）；是否受理未知，请先查询订单确认，不要重复提交。")
                         .arg(answer.status_code);
    return with_outcome(PlatformSubmitOutcome::AnswerUnknown, PlatformJson(), QString());
  }
  const std::optional<PlatformJson> code = extract_business_code(answer.body);
  // The HTTP status and the business code must both agree: a 200 whose body carries a failing code
  // is a refused order.
  result.success = rpa::http_ok(answer.status_code) && is_success_code(code);
  const QString message = extract_login_message(answer.body);
  result.message = !message.isEmpty() ? message
                   : result.success   ? QStringLiteral("平台请求已返回。")
                                      : QStringLiteral("平台没有受理真实订单。");
  // The whole answer stays in data for the caller, while redacted_data gets only the summary that
  // may be stored.
  result.data = answer.body;
  const QString order_id = extract_platform_order_id(answer.body);
  return with_outcome(
      result.success ? PlatformSubmitOutcome::Accepted : PlatformSubmitOutcome::Refused,
      answer.body, order_id);
}

// Follows the same path as a submit with fewer gates, and sets no submit outcome. A failed request
// returns without success and without a word on whether the platform cancelled, so the order's
// state has to be queried.
PlatformOperationResult RestPlatformAdapter::cancel_order(const PlatformCancelRequest& request,
                                                          const 取消令牌& cancel) const {
  const QString endpoint = QLatin1String(platform_paths::bet_reback);
  const auto refuse = [&](const QString& message) {
    return platform_failure(platform_id(), endpoint, message);
  };
  if (const std::optional<QString> off = user_order_cancel_refusal()) {
    return refuse(*off);
  }
  if (!request.confirmed_by_user) {
    return refuse(QStringLiteral("撤单必须由用户主动确认，并且先完成订单查询确认当前订单可撤。"));
  }
  // The platform's order id wins; repeat_id stands in only when that id is blank.
  const QString order = !request.platform_order_id.trimmed().isEmpty()
                            ? request.platform_order_id.trimmed()
                            : request.repeat_id.trimmed();
  if (order.isEmpty()) {
    return refuse(QStringLiteral("缺少平台订单号，不能撤单。"));
  }
  // No line is named here, so the session store picks it, and URL and headers below both follow
  // that choice.
  const std::optional<PlatformSessionLine> session = sessions().authenticated_line(platform_id());
  if (!session) {
    return refuse(QStringLiteral("当前没有平台登录态，不能撤单。"));
  }
  const std::optional<PlatformLine> line = get_line(session->line_id);
  if (!line || line->line_id != session->line_id || line->api_base_url.trimmed().isEmpty()) {
    return refuse(QStringLiteral("当前登录线路没有可用 API 地址，不能撤单。"));
  }
  const QString url =
      without_trailing_slash(line->api_base_url) + QLatin1String(platform_paths::bet_reback);
  if (std::optional<QString> insecure = credential_line_refusal(url, line->display_name)) {
    return refuse(*insecure);
  }
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  // The id is sent as a number when it is all digits and fits 64 bits, else as text: "123" becomes
  // 123, "A12" stays "A12", and a number too long for the type stays text too.
  PlatformJson id = order.toStdString();
  if (digits.match(order).hasMatch()) {
    id = platform_id_value(order);
  }
  PlatformOperationResult result;
  result.platform_id = platform_id();
  result.endpoint = endpoint;
  PlatformHttpAnswer answer;
  try {
    answer = send_json_request(
        url, {{"bet_id", id}},
        request_headers(RequestKind::Cancel, *line,
                        sessions().get_session_headers(platform_id(), session->line_id)),
        PlatformRequestRole::Cancel, QStringLiteral("POST"), request.timeout_seconds, true, cancel);
  } catch (const 网络请求错误& error) {
    result.message = QStringLiteral("真实撤单请求失败：") + platform_failure_word(error.类别());
    return result;
  } catch (const 响应正文错误&) {
    result.message = QStringLiteral("真实撤单请求失败：") + platform_body_failure_word();
    return result;
  }
  result.status_code = answer.status_code;
  const std::optional<PlatformJson> code = extract_business_code(answer.body);
  result.success = rpa::http_ok(answer.status_code) && is_success_code(code);
  const QString message = extract_login_message(answer.body);
  result.message = !message.isEmpty() ? message
                   : result.success   ? QStringLiteral("平台撤单请求已返回。")
                                      : QStringLiteral("平台没有完成撤单。");
  result.data = answer.body;
  const PlatformJson summary =
      safe_submit_response_summary(answer.status_code, answer.body, result.message, order);
  // The order id appears only as hint and digest, the message is cut to 120 characters, and of the
  // answer only its shape is kept. summary is const, so data_shape has to exist in it: operator[]
  // cannot add a key here.
  result.redacted_data = {{"http_status", answer.status_code},
                          {"business_code", code ? *code : PlatformJson()},
                          {"message", result.message.left(120).toStdString()},
                          {"platform_order_hint", platform_order_id_hint(order).toStdString()},
                          {"platform_order_digest", platform_order_id_digest(order).toStdString()},
                          {"response_shape", summary["data_shape"]}};
  return result;
}

// Returns a draft even when something is missing. Problems are collected as warnings, and a single
// warning is enough to keep the draft from being submitted.
PlatformOrderDraft RestPlatformAdapter::build_order_preview(
    const betting_scheme::BettingScheme& scheme, const PlatformPreviewRequest& request) const {
  using betting_amounts::json;
  const std::optional<PlatformGameMapping> game =
      resolve_platform_game(platform_id(), scheme.lottery_code);
  // An id in the request wins over the mapping. The name still comes from the mapping, so it is
  // empty when only the request knows the game.
  const QString game_id = !request.game_id.trimmed().isEmpty()
                              ? request.game_id.trimmed()
                              : (game ? game->platform_game_id : QString());
  const QString game_name = game ? game->platform_game_name : QString();
  const QString numbers =
      !scheme.execution_numbers.isEmpty() ? scheme.execution_numbers : scheme.recommended_numbers;
  PlatformRuleQuery rule_query;
  rule_query.play_name = scheme.play_name;
  rule_query.star_level = scheme.star_level;
  rule_query.execution_numbers = numbers;
  rule_query.template_id = scheme.template_id;
  rule_query.position_indexes = scheme.position_index_list;
  rule_query.position_name = scheme.position_name;
  const PlatformRuleResolveResult resolved = resolve_platform_rule(platform_id(), game, rule_query);
  // A rule id in the request replaces only the id. Name and bet format still come from the
  // resolved rule, and without one the format text is empty.
  const QString rule_id = !request.rule_id.trimmed().isEmpty()
                              ? request.rule_id.trimmed()
                              : (resolved.rule ? resolved.rule->rule_id : QString());
  const QString rule_name = resolved.rule ? resolved.rule->full_name : scheme.play_name;
  const QString bet_format = resolved.rule ? resolved.rule->bet_format : QString();

  const QString amount_mode = scheme.amount_mode;
  const MoneyUnitMapping money_unit = resolve_money_unit(amount_mode, scheme.custom_amount);
  // Zero and negative multiples count as 1.
  const qint64 multiple = std::max<qint64>(1, request.multiple);

  QString formatted;
  qint64 count = 0;
  const qint64 scheme_count = std::max<qint64>(0, scheme.bet_count);
  const BetFormat format = parse_bet_format(bet_format);
  // Picks the number text and the bet count together, as both depend on the format. The two
  // position formats count the normalized text, the others count the raw numbers or take the
  // scheme's count.
  switch (format) {
    case BetFormat::PositionFixed:
      formatted = normalize_position_fixed_bet_number_text(numbers, scheme.position_index_list);
      // The bets are the digits the order carries, on the scheme's positions.
      count = calculate_position_fixed_bet_count(formatted);
      break;
    case BetFormat::PositionSingle:
      formatted = normalize_position_single_bet_number_text(numbers, scheme.position_index_list);
      count = rpa::position_single_count(formatted);
      break;
    case BetFormat::NotPositionFixed1:
    case BetFormat::NotPositionFixed2:
      formatted = normalize_not_position_fixed_bet_number_text(numbers);
      count = calculate_not_position_fixed_bet_count(numbers, format);
      break;
    case BetFormat::Compound:
      formatted = normalize_compound_bet_number_text(numbers, scheme.star_level);
      count = calculate_compound_bet_count(numbers, scheme.star_level);
      // A count that cannot be worked out from the numbers falls back to the scheme's own, which
      // is never below 0 here.
      if (count <= 0) {
        count = scheme_count;
      }
      break;
    default:
      formatted = normalize_bet_number_text(numbers);
      count = scheme_count;
      break;
  }

  Decimal default_unit = money_unit.unit_stake;
  // The mapped stake is used when it is positive, else the stake of the amount tier, else the
  // scheme's custom amount.
  if (default_unit <= Decimal(0)) {
    default_unit = betting_core::tier_unit_stake(amount_mode).value_or(scheme.custom_amount);
  }
  const json mode_json = amount_mode.toStdString();
  const json custom_json = scheme.custom_amount.to_string();
  const json count_json = count;
  // One factor scales the unit stake, the base money and the draft's custom amount alike, so the
  // three stay in proportion. With a factor of "1.5" a stake of 2 becomes 3.
  const Decimal factor = rpa::amount_factor_of(request.amount_factor);
  const Decimal unit_stake =
      betting_amounts::amount_unit_stake(mode_json, custom_json, count_json, default_unit) * factor;
  const Decimal base_money =
      betting_amounts::base_bet_amount(mode_json, custom_json, count_json, default_unit) * factor;

  const QString platform_mode = !request.platform_mode.trimmed().isEmpty()
                                    ? request.platform_mode.trimmed()
                                    : money_unit.platform_mode.trimmed();
  ItemAmountInput input;
  input.bet_count = count;
  input.unit_stake = unit_stake;
  input.base_money = base_money;
  input.multiple = multiple;
  input.bet_format = bet_format;
  input.amount_mode = amount_mode;
  input.platform_mode = platform_mode;
  // Factor and quantum come from virtual hooks, so a platform can change its rounding and scaling
  // without touching the preview.
  input.mode_factor = custom_amount_platform_mode_factor(platform_mode);
  input.money_quantum = custom_amount_platform_money_quantum();
  const OrderItemAmount amount = build_order_item_amount(input);

  PlatformOrderItemDraft item;
  item.rule_id = rule_id;
  item.rules_name = rule_name;
  item.bet_number = formatted;
  item.zhushu = count;
  item.money_unit_label = money_unit.label;
  item.unit_stake = amount.unit_stake;
  item.multiple = multiple;
  item.money = amount.money;
  item.amount_mode = amount_mode;
  item.custom_amount = scheme.custom_amount * factor;

  QStringList warnings;
  if (betting_core::is_custom_amount_mode(amount_mode) && scheme.star_level != 5) {
    warnings << QStringLiteral("自定义金额暂仅开放五星方案；其他星级请使用预设元角分厘金额。");
  }
  if (!game && request.game_id.trimmed().isEmpty()) {
    warnings << QStringLiteral("缺少平台彩种映射，订单草稿不可提交。");
  }
  // The resolver's warning no longer matters once the caller has named the rule itself.
  if (!resolved.warning.isEmpty() && request.rule_id.trimmed().isEmpty()) {
    warnings << resolved.warning;
  }
  if (rule_id.isEmpty()) {
    warnings << QStringLiteral("缺少平台玩法规则 ID，订单草稿不可提交。");
  }
  if (format == BetFormat::Compound && count == 1) {
    warnings << QStringLiteral(
        "五星直选复式 1 注会被平台拒绝，请改用单式或至少选择 2 注复式号码。");
  }
  if (request.bet_no.trimmed().isEmpty()) {
    warnings << QStringLiteral("缺少平台当前可投注期号，订单草稿不可提交。");
  }

  // Without a known mode the row carries the number 1.
  const PlatformJson mode_value =
      platform_mode.isEmpty() ? PlatformJson(1)
                              : numeric_payload_value(PlatformJson(platform_mode.toStdString()));
  PlatformJson row = PlatformJson::object();
  row["rule_id"] = numeric_payload_value(PlatformJson(rule_id.toStdString()));
  row["rulesName"] = format_rules_name_for_payload(rule_name, format).toStdString();
  row["bet_no"] = request.bet_no.toStdString();
  const QString row_numbers = format_bet_number_for_payload(formatted);
  row["bet_number"] = row_numbers.toStdString();
  row["money_unit"] = numeric_payload_value(item.unit_stake);
  row["money_unit_label"] = item.money_unit_label.toStdString();
  row["zhushu"] = count;
  row["mode"] = mode_value;
  row["multiple"] = multiple;
  row["money"] = numeric_payload_value(item.money);
  row["solo"] = format == BetFormat::Compound && count == 1;
  PlatformJson payload = PlatformJson::object();
  payload["bet_numbers"] = PlatformJson::array({row});
  // The totals repeat the values of the one row, so a second row would need real sums here and in
  // the draft.
  payload["allzhushu"] = count;
  payload["allbetmoney"] = numeric_payload_value(item.money);
  payload["multiple"] = multiple;
  payload["game_id"] = numeric_payload_value(PlatformJson(game_id.toStdString()));
  payload["gameName"] = game_name.toStdString();
  payload["bet_no"] = request.bet_no.toStdString();
  payload["unitNum"] = numeric_payload_value(item.unit_stake);
  payload["source"] = 1;

  // The rows must carry the scheme's numbers in order: the numbers split at
  // "," equal the rows' numbers split at "," and run together.
  QStringList sent;
  for (const PlatformJson& each : payload["bet_numbers"]) {
    sent << json_value_text(each["bet_number"]);
  }
  if (row_numbers != sent.join(QLatin1Char(','))) {
    warnings << QStringLiteral("方案执行号码与平台订单明细不一致，已阻止提交。");
  }

  PlatformOrderDraft draft;
  draft.platform_id = platform_id();
  draft.platform_name = display_name();
  draft.game_id = game_id;
  draft.game_name = game_name;
  draft.bet_no = request.bet_no;
  draft.items = {item};
  draft.allzhushu = count;
  draft.allbetmoney = item.money;
  // Must stay behind the last warning, the number comparison included, or a draft with a problem
  // would count as ready.
  draft.submit_ready = warnings.isEmpty();
  draft.warnings = warnings;
  draft.platform_payload = std::move(payload);
  draft.amount_mode = amount_mode;
  draft.custom_amount = item.custom_amount;
  // Keeps the mode the amounts were worked out at, so that a submit can tell whether the account's
  // mode has changed since.
  draft.platform_mode = platform_mode;
  return draft;
}
