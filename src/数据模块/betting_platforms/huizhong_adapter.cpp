/*
 * Adapts the shared REST platform code to one platform, from login spec and read payloads to order
 * search and the final order payload. An order passes through build_order_preview, which rounds
 * its amounts down and writes them into the draft's payload. build_submit_payload then starts from
 * that payload, applies the account mode, sets live solo flags and adds the wallet's token id. Any
 * of these submit steps can end in a refusal instead of a payload. encode_json_request_body turns
 * a payload into bytes and compresses large bet orders. The methods write no members, so an
 * order's state travels in the draft and payload alone.
 */
#include "数据模块/betting_platforms/huizhong_adapter.h"

#include "数据模块/betting_platforms/gzip_request_body.h"
#include "数据模块/betting_platforms/login_challenges.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <QUrl>

#include <algorithm>

namespace huizhong_adapter {

// Step for unit stakes: floored to it, 1.2345678 becomes 1.234567.
const Decimal& six_places() {
  static const Decimal quantum = Decimal::parse("0.000001");
  return quantum;
}

// Step for line money and order totals. It is coarser than the stake's step, so a line's money is
// cut again after the multiplication.
const Decimal& four_places() {
  static const Decimal quantum = Decimal::parse("0.0001");
  return quantum;
}

// Exact text match, so the id must come in trimmed. The preview warning and the live solo check
// both use this test, and an id added here changes both.
bool is_five_star_single_rule(const QString& rule_id) {
  return rule_id == QLatin1String("1078") || rule_id == QLatin1String("2078");
}

// Looks at the URL's path alone, so host and query string do not matter. Trailing slashes are
// dropped first, and matching the end of the path allows a prefix before it.
bool is_bet_add(const QString& url) {
  QString path = QUrl(url.trimmed()).path();
  while (path.endsWith(QLatin1Char('/'))) {
    path.chop(1);
  }
  return path.endsWith(QLatin1String(platform_paths::bet_add));
}

// Issue numbers of one game have one length; a shorter one is older.
bool issue_before(const QString& issue, const QString& target) {
  // Length decides first because plain text order would put "100" before "99"; here "99" is the
  // older one.
  if (issue.size() != target.size()) {
    return issue.size() < target.size();
  }
  return issue < target;
}

}  // namespace huizhong_adapter

namespace ha = huizhong_adapter;

// Starts from the shared profile for this platform key and line config, then overwrites the fields
// below, so whatever the lookup gave for them is lost.
PlatformProfile huizhong_profile(const QString& line_config_path) {
  PlatformProfile profile = platform_profile(QStringLiteral("huizhong"), line_config_path);
  profile.display_name = QStringLiteral("汇众平台");
  profile.short_name = QStringLiteral("汇众");
  profile.readonly_ready = true;
  profile.login_ready = true;
  profile.real_submit_ready = true;
  profile.preferred_currency_code = QStringLiteral("CNY");
  profile.notes = {
      QStringLiteral("前端入口只承载页面，接口走各线路的 API 主机（2026-12 核对）。"),
      QStringLiteral(
          "登录接口为 /public/login，字段 username、password、valid、source 及设备字段。"),
      QStringLiteral("/app/base、/game/rules、/game/open_time、/game/open_logs、/user/info、/user/"
                     "money 需登录后读取。"),
      QStringLiteral("首次登录默认人民币钱包，用户可切换；切换后需重新确认真实投注。"),
      QStringLiteral("只有登记过的玩法开放真实下单和撤单，充值、提现和账户变更接口保持关闭。")};
  return profile;
}

const std::vector<PlatformLoginChallengeQuestion>& huizhong_security_questions() {
  return web_security_questions();
}

HuizhongPlatformAdapter::HuizhongPlatformAdapter(PlatformAdapterDependencies dependencies,
                                                 const QString& line_config_path)
    : RestPlatformAdapter(huizhong_profile(line_config_path), std::move(dependencies)) {}

std::optional<PlatformLoginSpec> HuizhongPlatformAdapter::get_login_spec() const {
  return web_login_spec({"tg_key"}, QStringLiteral("字段按汇众网页登录请求核对（2026-12）。"));
}

PlatformLoginChallenge HuizhongPlatformAdapter::augment_login_challenge(
    PlatformLoginChallenge challenge) const {
  return with_joined_security_answer(std::move(challenge), huizhong_security_questions());
}

PlatformJson HuizhongPlatformAdapter::build_current_issue_payload(const QString& game_id) const {
  return web_issue_payload(game_id);
}

PlatformJson HuizhongPlatformAdapter::build_open_logs_payload(const QString& game_id,
                                                              int limit) const {
  return web_open_logs_payload(game_id, limit);
}

PlatformJson HuizhongPlatformAdapter::build_rules_payload(const QString& game_id) const {
  return web_rules_payload(game_id);
}

// The query is ignored on purpose: no filter goes to the platform. query_orders overwrites page_no
// for each page and takes a page of fewer than 20 records as the last, so page_size and that
// number must change together.
PlatformJson HuizhongPlatformAdapter::build_order_query_payload(const PlatformOrderQuery&) const {
  return {{"bet_repeat_id", 0}, {"bet_type", 0},   {"isSelf", 1},
          {"page_no", 1},       {"page_size", 20}, {"status", -1}};
}

// A failed price read is not reported as an error: the context is then built from the wallets with
// no price data. The read has its own 8 second limit.
RestSessionAdapter::PricingContext HuizhongPlatformAdapter::load_account_pricing_context(
    const PlatformLine& line, const PlatformJson& session_headers,
    const std::vector<PlatformCurrencyOption>& wallets, const 取消令牌& cancel) const {
  const PlatformOperationResult read =
      readonly_request_on_line(QLatin1String(platform_paths::tokens_price), PlatformJson::object(),
                               line, session_headers, QString(), 8.0, cancel);
  const HuizhongPricingContext context = huizhong_pricing_context(
      read.success ? std::optional<PlatformJson>(read.data) : std::nullopt, wallets);
  return {context.options, context.token_prices};
}

// `headers` is changed only when the body is compressed. Other URLs and small orders get the plain
// JSON back with their headers untouched.
QByteArray HuizhongPlatformAdapter::encode_json_request_body(const QString& url,
                                                             const PlatformJson& payload,
                                                             HTTP头列表& headers) const {
  QByteArray body = encode_platform_json(payload);
  if (!ha::is_bet_add(url)) {
    return body;
  }
  const auto numbers = payload.is_object() ? payload.find("bet_numbers") : payload.end();
  // The threshold is compared with the encoded bet_numbers, not with the whole body. A missing
  // field counts as 2 bytes, the length of an empty array.
  const qsizetype size = numbers != payload.end() ? encode_platform_json(*numbers).size() : 2;
  if (size < HUIZHONG_GZIP_BET_NUMBERS_THRESHOLD) {
    return body;
  }
  // Old values go first, in any letter case, so that the two headers added below do not appear
  // twice with conflicting values.
  std::erase_if(headers, [](const auto& header) {
    return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0 ||
           header.first.compare("Content-Encoding", Qt::CaseInsensitive) == 0;
  });
  headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  headers.emplace_back("Content-Encoding", "gzip");
  return gzip_request_body(body);
}

// With a filter set, `answered` in the result means that the scan was complete, not merely that a
// page was read. No records with `answered` true means the target was not found in a finished
// scan; with `answered` false its state is still unknown.
PlatformOrderQuerySnapshot HuizhongPlatformAdapter::query_orders(const PlatformOrderQuery& query,
                                                                 const 取消令牌& cancel) const {
  const QString game = query.game_id.trimmed();
  const QString issue = query.issue_no.trimmed();
  const QString order = query.platform_order_id.trimmed();
  // Carries the line, token and timeout but no filters; those are applied locally to the parsed
  // records.
  PlatformOrderQuery plain;
  plain.line_id = query.line_id;
  plain.auth_token = query.auth_token;
  plain.timeout_seconds = query.timeout_seconds;
  if (game.isEmpty() && issue.isEmpty() && order.isEmpty()) {
    return RestPlatformAdapter::query_orders(plain, cancel);
  }
  // The platform ignores filters and answers newest first, 20 a page: read
  // pages until the target is found or the list is past its issue. Only
  // orders of the asked game tell how far back the list is: another
  // lottery counts its issues its own way.
  PlatformOrderQuerySnapshot matched;
  std::vector<PlatformOrderRecordSnapshot> records;
  // Read to the end, or to a page past the target: the scan proves what it
  // did not find.
  bool complete = false;
  bool broke_off = false;
  for (int page = 1; page <= order_query_page_limit; ++page) {
    PlatformReadonlyRequest request;
    request.endpoint = QLatin1String(platform_paths::bets);
    PlatformJson payload = build_order_query_payload(plain);
    payload["page_no"] = page;
    request.payload = payload;
    request.line_id = query.line_id;
    request.auth_token = query.auth_token;
    request.timeout_seconds = query.timeout_seconds;
    request.redacted_copy = ReadonlyRedactedCopy::OnFailure;  // the order list is parsed
    const PlatformOperationResult result = readonly_request(request, cancel);
    // Only a failed first page returns at once. A later failure leaves the loop below, so matches
    // from earlier pages are kept.
    if (!result.success && page == 1) {
      return failed_order_query(platform_id(), result);
    }
    PlatformOrderQuerySnapshot snapshot =
        parse_order_query_snapshot(result.data, platform_id(), QLatin1String(platform_paths::bets));
    if (page == 1) {
      // Page one supplies the snapshot's other fields; its `answered`, records and total are
      // replaced after the loop.
      matched = snapshot;
    }
    if (!result.success || !snapshot.answered) {
      // A page that failed or held no order list: what it would have shown
      // is unknown.
      broke_off = page > 1;
      break;
    }
    bool past_issue = false;
    bool found_order = false;
    for (const PlatformOrderRecordSnapshot& record : snapshot.records) {
      const bool same_game = game.isEmpty() || record.game_id.trimmed() == game;
      const bool match = same_game && (issue.isEmpty() || record.issue_no.trimmed() == issue) &&
                         (order.isEmpty() || record.platform_order_id.trimmed() == order);
      if (match) {
        records.push_back(record);
        found_order = found_order || !order.isEmpty();
      }
      // A record without an issue number proves nothing about age. Looking for issue 105, a record
      // of 104 sets the flag, but the rest of the page is still checked before the scan stops.
      if (same_game && !issue.isEmpty() && !record.issue_no.trimmed().isEmpty() &&
          ha::issue_before(record.issue_no.trimmed(), issue)) {
        past_issue = true;
      }
    }
    // A full page may be the last one too, which only the next page can show: with 40 orders, page
    // 3 comes back empty and ends the scan.
    const bool last_page = snapshot.records.size() < 20;
    // A query by game alone stops after its first page. Running out of pages at
    // order_query_page_limit skips this branch and leaves `complete` false.
    if (found_order || past_issue || last_page || (issue.isEmpty() && order.isEmpty())) {
      complete = true;
      break;
    }
  }
  // Saved before the next line overwrites it. When page one held no order list, none of the
  // messages below applies and the parser's own message stays.
  const bool page_one_read = matched.answered;
  matched.answered = complete;
  matched.records = std::move(records);
  matched.total = qint64(matched.records.size());
  if (!matched.records.empty()) {
    matched.message =
        QStringLiteral("已按平台全部投注列表精确匹配到 %1 条订单摘要。").arg(matched.total);
  } else if (broke_off) {
    matched.message = QStringLiteral("平台投注列表翻页查询未完成，暂时不能确认目标订单状态。");
  } else if (page_one_read) {
    matched.message = QStringLiteral("平台全部投注列表中未匹配到指定订单。");
  }
  return matched;
}

PlatformOrderDraft normalize_huizhong_amount_precision(PlatformOrderDraft draft) {
  Decimal total(0);
  for (PlatformOrderItemDraft& item : draft.items) {
    item.unit_stake =
        canonical_decimal(item.unit_stake.quantize(ha::six_places(), DecimalRounding::Floor));
    // A negative zhushu counts as 0 and a multiple below 1 counts as 1, so neither can turn the
    // money negative.
    const Decimal line = item.unit_stake * Decimal(std::max<qint64>(0, item.zhushu)) *
                         Decimal(std::max<qint64>(1, item.multiple));
    item.money = canonical_decimal(line.quantize(ha::four_places(), DecimalRounding::Floor));
    total += item.money;
  }
  draft.allbetmoney = canonical_decimal(total.quantize(ha::four_places(), DecimalRounding::Floor));
  PlatformJson payload = draft.platform_payload;
  if (payload.is_object() && payload.contains("bet_numbers") && payload["bet_numbers"].is_array()) {
    PlatformJson& rows = payload["bet_numbers"];
    // Rows and items are paired by position. A row that is not an object is skipped without
    // shifting the pairs after it, and rows beyond the last item keep their values.
    for (std::size_t i = 0; i < rows.size() && i < draft.items.size(); ++i) {
      if (!rows[i].is_object()) {
        continue;
      }
      const PlatformOrderItemDraft& item = draft.items[i];
      rows[i]["money_unit"] = canonical_decimal_json(item.unit_stake);
      rows[i]["money"] = canonical_decimal_json(item.money);
      rows[i]["zhushu"] = item.zhushu;
      rows[i]["multiple"] = std::max<qint64>(1, item.multiple);
    }
  }
  if (payload.is_object()) {
    payload["allbetmoney"] = canonical_decimal_json(draft.allbetmoney);
    // The order-wide unit comes from the first item, even when later items have other stakes.
    if (!draft.items.empty()) {
      payload["unitNum"] = canonical_decimal_json(draft.items.front().unit_stake);
    }
  }
  draft.platform_payload = std::move(payload);
  return draft;
}

// The amounts are rounded before the custom amount check runs, so the check sees the stakes that
// the payload carries. The warning informs the user and does not block the draft.
PlatformOrderDraft HuizhongPlatformAdapter::build_order_preview(
    const betting_scheme::BettingScheme& scheme, const PlatformPreviewRequest& request) const {
  PlatformOrderDraft draft = normalize_huizhong_amount_precision(
      RestPlatformAdapter::build_order_preview(scheme, request));
  const bool five_star_single =
      std::any_of(draft.items.begin(), draft.items.end(), [](const PlatformOrderItemDraft& item) {
        return ha::is_five_star_single_rule(item.rule_id);
      });
  if (draft_uses_custom_single_amount(draft) && five_star_single) {
    draft.warnings << QStringLiteral(
        "汇众五星自定义金额提交前会按实时赔率识别单挑订单；若平台判为单挑，最高中奖利润按 5000 "
        "USDT 或等值货币封顶。");
  }
  return draft;
}

// An empty result means the submit may go on, also when no row needs a flag; a filled one is the
// refusal to return. `payload` is edited in place, and a refusal can come after some rows were
// flagged, so the caller must then drop it.
std::optional<PlatformOperationResult> HuizhongPlatformAdapter::apply_live_solo_flags(
    const PlatformOrderDraft& draft, PlatformJson& payload, const PlatformJson& account_mode,
    const QString& line_id, double timeout_seconds, const 取消令牌& cancel) const {
  if (!draft_uses_custom_single_amount(draft) || draft.items.empty()) {
    return std::nullopt;
  }
  PlatformJson& rows = payload["bet_numbers"];
  std::vector<std::size_t> targets;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows past the last item borrow that item: with 3 rows and 2 items, row index 2 uses item 1.
    // The empty check above keeps the subtraction from wrapping round.
    const PlatformOrderItemDraft& item = draft.items[std::min(i, draft.items.size() - 1)];
    if (rows[i].is_object() &&
        ha::is_five_star_single_rule(
            json_value_text(rows[i].value("rule_id", PlatformJson())).trimmed()) &&
        item_uses_custom_single_amount(item)) {
      targets.push_back(i);
    }
  }
  if (targets.empty()) {
    return std::nullopt;
  }
  const PlatformJson solo_check = {
      {"solo_check", {{"source", platform_paths::rules}, {"ready", false}}}};
  const QString game = payload.contains("game_id") && !json_value_text(payload["game_id"]).isEmpty()
                           ? json_value_text(payload["game_id"])
                           : draft.game_id;
  // One read serves all target rows, and it comes after the target check so that other orders cost
  // no extra request.
  const PlatformOperationResult read = read_on_line(
      platform_paths::rules, build_rules_payload(game), line_id, timeout_seconds, cancel);
  if (!read.success) {
    return submit_refusal(
        QStringLiteral("真实提交前读取汇众五星赔率失败，无法确认单挑标记，本单不会提交。"),
        solo_check);
  }
  const PlatformJson data = payload_data(read.data);
  for (std::size_t i : targets) {
    const QString rule_id = json_value_text(rows[i]["rule_id"]).trimmed();
    const std::optional<PlatformJson> rule = find_rule_payload(data, rule_id);
    // A rule absent from the answer and odds that give no clear flag both end up empty, and the
    // order is refused rather than sent with a guessed flag.
    const std::optional<bool> solo =
        rule ? calculate_live_solo_flag(*rule, rows[i], account_mode) : std::nullopt;
    if (!solo) {
      return submit_refusal(
          QStringLiteral("汇众五星赔率字段不完整，无法安全确认单挑标记，本单不会提交。"),
          solo_check);
    }
    rows[i]["solo"] = *solo;
  }
  return std::nullopt;
}

// Yields either the finished payload or a refusal. The account mode must be applied before the
// solo flags, which are worked out from the mode and the adjusted rows.
RestPlatformAdapter::SubmitPayload HuizhongPlatformAdapter::build_submit_payload(
    const PlatformOrderDraft& draft, const QString& line_id, const QString& selected_currency_key,
    double timeout_seconds, const 取消令牌& cancel) const {
  auto mode = read_account_mode(
      line_id, timeout_seconds,
      QStringLiteral("真实提交前读取汇众账号投注模式失败，请刷新平台登录状态后再试。"),
      QStringLiteral("真实提交前未读取到汇众账号投注模式，本单不会提交。"), false, cancel);
  if (auto* refused = std::get_if<PlatformOperationResult>(&mode)) {
    return *refused;
  }
  const PlatformJson account_mode = std::get<PlatformJson>(mode);
  const PlatformJson& draft_payload = draft.platform_payload;
  // Checked before the mode is applied, so the later steps start from a draft with at least one
  // row.
  if (!draft_payload.is_object() || !draft_payload.contains("bet_numbers") ||
      !draft_payload["bet_numbers"].is_array() || draft_payload["bet_numbers"].empty()) {
    return submit_refusal(QStringLiteral("订单草稿缺少投注号码明细，不能真实提交。"));
  }
  PlatformJson payload =
      apply_platform_mode_to_submit_payload(draft, draft_payload, account_mode, mode_rules());
  if (std::optional<PlatformOperationResult> refused =
          apply_live_solo_flags(draft, payload, account_mode, line_id, timeout_seconds, cancel)) {
    return *refused;
  }
  // The amount is taken after the mode was applied, since that can differ from the draft. The
  // draft's total stands in when the field is absent or is not a number.
  const Decimal required = payload.contains("allbetmoney")
                               ? json_decimal(payload["allbetmoney"]).value_or(draft.allbetmoney)
                               : draft.allbetmoney;
  const QString wallet = selected_currency_key.trimmed();
  // No wallet is picked by default: without the user's choice the order stops here, before the
  // balance is requested.
  if (wallet.isEmpty()) {
    return submit_refusal(
        QStringLiteral("真实提交前必须明确选择汇众扣款币种，本单不会提交。"),
        {{"submit_token", {{"source", "user_selection"}, {"selected_currency_present", false}}}});
  }
  const PlatformOperationResult money = read_on_line(
      platform_paths::user_money, PlatformJson::object(), line_id, timeout_seconds, cancel);
  // A failed balance read, an unknown wallet and too small a balance all leave the token empty and
  // share one refusal.
  const std::optional<QString> token =
      money.success ? select_submit_token_id(money.data, required, wallet) : std::nullopt;
  if (!token) {
    return submit_refusal(
        QStringLiteral("真实提交前未找到用户所选币种，或该币种余额不足本单金额，本单不会提交。"),
        {{"submit_token",
          {{"source", platform_paths::user_money},
           {"present", false},
           {"selected_currency_present", true}}}});
  }
  payload["token_id"] = platform_id_value(*token);
  return payload;
}
