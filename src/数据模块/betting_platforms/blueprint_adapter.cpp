/*
 * Supplies what the shared REST adapter needs for one platform: a profile merged from built-in
 * lines and the user's line configuration, and the request bodies. The profile is built once,
 * while the adapter is constructed, and handed to the base class. Issue, draw log and rules bodies
 * come from shared web helpers, whereas the order query body is the base class's own, rewritten
 * key by key. A submit reads the account's bet mode first and checks the draft next, and either
 * step can end it with a refusal instead of a payload.
 */
#include "数据模块/betting_platforms/blueprint_adapter.h"

#include "数据模块/betting_platforms/login_challenges.h"

#include <algorithm>

namespace blueprint_adapter_文件 {

// Four numbered lines, each a web front end with its API host, then the
// main web entry, which is only probed. Their addresses are the user's.
constexpr const char* kNumberedLines[] = {"1", "2", "3", "4"};
constexpr const char* kMainEntry = "main";
constexpr const char* kDefaultLine = "2";

// The platform's own lines with the configured addresses, then the lines
// the user added under other ids.
std::vector<PlatformLine> blueprint_lines(const std::vector<PlatformLine>& configured) {
  std::vector<PlatformLine> lines;
  // On duplicate ids the first configured entry wins. The pointer leads into `configured`, so it
  // is good just as long as that list.
  const auto configured_line = [&](const QString& id) -> const PlatformLine* {
    for (const PlatformLine& line : configured) {
      if (line.line_id == id) return &line;
    }
    return nullptr;
  };
  for (const char* id : kNumberedLines) {
    PlatformLine line;
    line.line_id = QString::fromLatin1(id);
    line.display_name = QStringLiteral("蓝图线路 ") + line.line_id;
    // A numbered line is listed even when nothing is configured for it. The display name stays
    // ours; a configured one is not taken over.
    if (const PlatformLine* given = configured_line(line.line_id)) {
      line.web_base_url = given->web_base_url;
      line.api_base_url = given->api_base_url;
      line.remark = given->remark;
    }
    lines.push_back(std::move(line));
  }
  PlatformLine main;
  main.line_id = QString::fromLatin1(kMainEntry);
  main.display_name = QStringLiteral("蓝图主入口");
  // An API address configured under this id is dropped, which keeps the entry a web address
  // without an API host.
  if (const PlatformLine* given = configured_line(main.line_id)) {
    main.web_base_url = given->web_base_url;
    main.remark = given->remark;
  }
  lines.push_back(std::move(main));
  for (const PlatformLine& line : configured) {
    // Tested against the growing list, so each id ends up in it once: configured ids 2, a, a add a
    // single a, since 2 is already there as a numbered line.
    if (std::any_of(lines.begin(), lines.end(),
                    [&](const PlatformLine& own) { return own.line_id == line.line_id; })) {
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace blueprint_adapter_文件

PlatformProfile blueprint_profile(const QString& line_config_path) {
  namespace baf = blueprint_adapter_文件;
  PlatformProfile profile = platform_profile(QStringLiteral("blueprint"), line_config_path);
  const PlatformLineConfig config =
      read_platform_line_config(QStringLiteral("blueprint"), line_config_path);
  // The configured default when it names a line, else the second numbered line.
  const QString& configured_default = config.default_line_id;
  // The lines are merged before the default is chosen, so the default may name a numbered line,
  // the main entry or a line the user added.
  profile.lines = baf::blueprint_lines(config.lines);
  profile.default_line_id = QString::fromLatin1(baf::kDefaultLine);
  if (std::any_of(profile.lines.begin(), profile.lines.end(), [&](const PlatformLine& line) {
        return !configured_default.isEmpty() && line.line_id == configured_default;
      })) {
    profile.default_line_id = configured_default;
  }
  profile.display_name = QStringLiteral("蓝图平台");
  profile.short_name = QStringLiteral("蓝图");
  profile.readonly_ready = true;
  profile.login_ready = true;
  profile.real_submit_ready = true;
  // Whatever currency the general profile brought along is discarded, so this profile states no
  // preference.
  profile.preferred_currency_code.clear();
  profile.notes = {
      QStringLiteral("只读接口统一使用 POST 请求。"),
      QStringLiteral(
          "登录接口为 /public/login，字段 username、password、valid、source 及设备字段。"),
      QStringLiteral("异地登录、密保问题或动态码验证都填在 valid 字段，答案只用于一次重试。"),
      QStringLiteral(
          "真实下单接口 /bet/add 处于有限开放，仍受产品开关、玩法登记、用户确认和账本审计约束。")};
  return profile;
}

const std::vector<PlatformLoginChallengeQuestion>& blueprint_security_questions() {
  return web_security_questions();
}

BlueprintPlatformAdapter::BlueprintPlatformAdapter(PlatformAdapterDependencies dependencies,
                                                   const QString& line_config_path)
    : RestPlatformAdapter(blueprint_profile(line_config_path), std::move(dependencies)) {}

std::optional<PlatformLoginSpec> BlueprintPlatformAdapter::get_login_spec() const {
  return web_login_spec({}, QStringLiteral("字段按蓝图网页登录请求核对（2026-12）。"));
}

PlatformLoginChallenge BlueprintPlatformAdapter::augment_login_challenge(
    PlatformLoginChallenge challenge) const {
  return with_joined_security_answer(std::move(challenge), blueprint_security_questions());
}

PlatformJson BlueprintPlatformAdapter::build_current_issue_payload(const QString& game_id) const {
  return web_issue_payload(game_id);
}

PlatformJson BlueprintPlatformAdapter::build_open_logs_payload(const QString& game_id,
                                                               int limit) const {
  return web_open_logs_payload(game_id, limit);
}

PlatformJson BlueprintPlatformAdapter::build_rules_payload(const QString& game_id) const {
  return web_rules_payload(game_id);
}

PlatformJson BlueprintPlatformAdapter::build_order_query_payload(
    const PlatformOrderQuery& query) const {
  // The base body decides which fields are present; the loop renames or retypes some of them and
  // copies the rest unchanged.
  const PlatformJson base = RestPlatformAdapter::build_order_query_payload(query);
  PlatformJson body = PlatformJson::object();
  for (auto it = base.begin(); it != base.end(); ++it) {
    if (it.key() == "page") {
      // The base's page value is not carried over: the request asks for page 1 under the other
      // key.
      body["page_no"] = 1;
    } else if (it.key() == "game_id") {
      body["game_id"] = platform_id_value(query.game_id);
    } else {
      body[it.key()] = it.value();
    }
  }
  // These fill gaps and do not override: a status already set by the base body stays, and -1 is
  // written just when the key is absent.
  for (const auto& [key, value] : {std::pair<const char*, int>{"page_size", 20},
                                   {"status", -1},
                                   {"isSelf", 1},
                                   {"bet_repeat_id", 0},
                                   {"bet_type", 0}}) {
    if (!body.contains(key)) {
      body[key] = value;
    }
  }
  return body;
}

RestPlatformAdapter::SubmitPayload BlueprintPlatformAdapter::build_submit_payload(
    const PlatformOrderDraft& draft, const QString& line_id, const QString&, double timeout_seconds,
    const 取消令牌& cancel) const {
  // Holds either a refusal, returned to the caller as it is, or the account's mode. The read comes
  // before the draft check, so a failed read is reported first even if the draft is incomplete
  // too.
  auto mode = read_account_mode(
      line_id, timeout_seconds,
      QStringLiteral("真实提交前读取蓝图账号投注模式失败，请刷新平台登录状态后再试。"),
      QStringLiteral("真实提交前未读取到蓝图账号投注模式，本单不会提交。"), true, cancel);
  if (auto* refused = std::get_if<PlatformOperationResult>(&mode)) {
    return *refused;
  }
  const PlatformJson& payload = draft.platform_payload;
  // The tests run left to right and each relies on the one before: the key is looked up only in an
  // object known to contain it, and emptiness is asked of a proven array.
  if (!payload.is_object() || !payload.contains("bet_numbers") ||
      !payload["bet_numbers"].is_array() || payload["bet_numbers"].empty()) {
    return submit_refusal(QStringLiteral("订单草稿缺少投注号码明细，不能真实提交。"));
  }
  return apply_platform_mode_to_submit_payload(draft, payload, std::get<PlatformJson>(mode),
                                               mode_rules());
}
