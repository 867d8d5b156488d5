#include "数据模块/betting_platforms/huizhong_adapter.h"

#include "数据模块/betting_platforms/gzip_request_body.h"
#include "数据模块/betting_platforms/login_challenges.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <QUrl>

#include <algorithm>

namespace huizhong_adapter {

bool is_bet_add(const QString& url) {
  QString path = QUrl(url.trimmed()).path();
  while (path.endsWith(QLatin1Char('/'))) {
    path.chop(1);
  }
  return path.endsWith(QLatin1String(platform_paths::bet_add));
}

// Issue numbers of one game have one length; a shorter one is older.
bool issue_before(const QString& issue, const QString& target) {
  if (issue.size() != target.size()) {
    return issue.size() < target.size();
  }
  return issue < target;
}

}  // namespace huizhong_adapter

namespace ha = huizhong_adapter;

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
  static const std::vector<PlatformLoginChallengeQuestion> questions = {
      {QStringLiteral("1"), QStringLiteral("对我影响最大的人是？"), QString()},
      {QStringLiteral("2"), QStringLiteral("我最熟悉的好友是？"), QString()},
      {QStringLiteral("3"), QStringLiteral("我的出生地是？"), QString()}};
  return questions;
}

HuizhongPlatformAdapter::HuizhongPlatformAdapter(PlatformAdapterDependencies dependencies,
                                                 const QString& line_config_path)
    : RestPlatformAdapter(huizhong_profile(line_config_path), std::move(dependencies)) {}

std::optional<PlatformLoginSpec> HuizhongPlatformAdapter::get_login_spec() const {
  PlatformLoginSpec spec;
  spec.endpoint = QStringLiteral("/public/login");
  spec.method = QStringLiteral("POST");
  spec.username_field = QStringLiteral("username");
  spec.password_field = QStringLiteral("password");
  spec.verification_field = QStringLiteral("valid");
  spec.static_fields = {{"valid", ""},      {"source", 1}, {"device", ""}, {"request_id", ""},
                        {"visitor_id", ""}, {"key", ""},   {"tg_key", ""}};
  spec.challenge_field_names = {QStringLiteral("valid")};
  spec.session_check_endpoint = QStringLiteral("/user/info");
  spec.session_check_method = QStringLiteral("POST");
  spec.session_check_payload = PlatformJson::object();
  spec.source_note = QStringLiteral("字段按汇众网页登录请求核对（2026-12）。");
  return spec;
}

PlatformLoginChallenge HuizhongPlatformAdapter::augment_login_challenge(
    PlatformLoginChallenge challenge) const {
  return with_joined_security_answer(std::move(challenge), huizhong_security_questions());
}

PlatformJson HuizhongPlatformAdapter::build_current_issue_payload(const QString& game_id) const {
  return {{"id", platform_id_value(game_id)}};
}

PlatformJson HuizhongPlatformAdapter::build_open_logs_payload(const QString& game_id,
                                                              int limit) const {
  return {{"game_id", platform_id_value(game_id)},
          {"page", 1},
          {"limit", limit == 0 ? 5 : std::clamp(limit, 1, 30)}};
}

PlatformJson HuizhongPlatformAdapter::build_rules_payload(const QString& game_id) const {
  if (game_id.trimmed().isEmpty()) {
    return PlatformJson::object();
  }
  return {{"game_id", platform_id_value(game_id)}};
}

PlatformJson HuizhongPlatformAdapter::build_order_query_payload(const PlatformOrderQuery&) const {
  return {{"bet_repeat_id", 0}, {"bet_type", 0},   {"isSelf", 1},
          {"page_no", 1},       {"page_size", 20}, {"status", -1}};
}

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

QByteArray HuizhongPlatformAdapter::encode_json_request_body(const QString& url,
                                                             const PlatformJson& payload,
                                                             HTTP头列表& headers) const {
  QByteArray body = encode_platform_json(payload);
  if (!ha::is_bet_add(url)) {
    return body;
  }
  const auto numbers = payload.is_object() ? payload.find("bet_numbers") : payload.end();
  const qsizetype size = numbers != payload.end() ? encode_platform_json(*numbers).size() : 2;
  if (size < HUIZHONG_GZIP_BET_NUMBERS_THRESHOLD) {
    return body;
  }
  std::erase_if(headers, [](const auto& header) {
    return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0 ||
           header.first.compare("Content-Encoding", Qt::CaseInsensitive) == 0;
  });
  headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  headers.emplace_back("Content-Encoding", "gzip");
  return gzip_request_body(body);
}

PlatformOrderQuerySnapshot HuizhongPlatformAdapter::query_orders(const PlatformOrderQuery& query,
                                                                 const 取消令牌& cancel) const {
  const QString game = query.game_id.trimmed();
  const QString issue = query.issue_no.trimmed();
  const QString order = query.platform_order_id.trimmed();
  PlatformOrderQuery plain;
  plain.line_id = query.line_id;
  plain.auth_token = query.auth_token;
  plain.timeout_seconds = query.timeout_seconds;
  if (game.isEmpty() && issue.isEmpty() && order.isEmpty()) {
    return RestPlatformAdapter::query_orders(plain, cancel);
  }
  // The platform ignores filters and answers newest first, 20 a page: read
  // pages until the target is found or the list is past its issue.
  PlatformOrderQuerySnapshot matched;
  std::vector<PlatformOrderRecordSnapshot> records;
  for (int page = 1; page <= order_query_page_limit; ++page) {
    PlatformReadonlyRequest request;
    request.endpoint = QLatin1String(platform_paths::bets);
    PlatformJson payload = build_order_query_payload(plain);
    payload["page_no"] = page;
    request.payload = payload;
    request.line_id = query.line_id;
    request.auth_token = query.auth_token;
    request.timeout_seconds = query.timeout_seconds;
    const PlatformOperationResult result = readonly_request(request, cancel);
    if (!result.success) {
      if (page == 1) {
        PlatformOrderQuerySnapshot failed;
        failed.platform_id = platform_id();
        failed.message =
            !result.message.isEmpty() ? result.message : QStringLiteral("平台订单查询失败。");
        if (result.redacted_data.is_object()) {
          failed.redacted_data = result.redacted_data;
        }
        return failed;
      }
      break;  // what earlier pages held still counts
    }
    PlatformOrderQuerySnapshot snapshot =
        parse_order_query_snapshot(result.data, platform_id(), QLatin1String(platform_paths::bets));
    if (page == 1) {
      matched = snapshot;
    }
    bool past_issue = false;
    bool found_order = false;
    for (const PlatformOrderRecordSnapshot& record : snapshot.records) {
      const bool match = (game.isEmpty() || record.game_id.trimmed() == game) &&
                         (issue.isEmpty() || record.issue_no.trimmed() == issue) &&
                         (order.isEmpty() || record.platform_order_id.trimmed() == order);
      if (match) {
        records.push_back(record);
        found_order = found_order || !order.isEmpty();
      }
      if (!issue.isEmpty() && !record.issue_no.trimmed().isEmpty() &&
          ha::issue_before(record.issue_no.trimmed(), issue)) {
        past_issue = true;
      }
    }
    const bool last_page = snapshot.records.size() < 20;
    if (found_order || past_issue || last_page || (issue.isEmpty() && order.isEmpty())) {
      break;
    }
  }
  matched.records = std::move(records);
  matched.total = qint64(matched.records.size());
  matched.message =
      matched.records.empty()
          ? QStringLiteral("平台全部投注列表中未匹配到指定订单。")
          : QStringLiteral("已按平台全部投注列表精确匹配到 %1 条订单摘要。").arg(matched.total);
  return matched;
}
