/*
 * Turns the caller's conditions and a set of catalog facts into one status row per betting-page
 * feature, and supplies the words those rows are shown and exchanged with. platform_catalog_facts
 * does the lookups in the capability record and the execution gate;
 * build_platform_page_feature_matrix then works from its two arguments alone, so it can be run
 * again for changed conditions without another lookup. summarize_platform_page_features runs that
 * builder and files each row's dictionary under its feature word. The word tables are constants
 * read in both directions, so a word written out parses back to the same value.
 */
#include "数据模块/betting_platforms/page_feature_matrix.h"

#include "数据模块/betting_platforms/real_execution_gate.h"

namespace page_feature_matrix {

using State = PlatformPageFeatureState;

// The word is ASCII and decoded as Latin-1, the label is decoded as UTF-8, so Chinese text belongs
// only in label.
struct Word {
  State state;
  const char* word;
  const char* label;
};
// A state without a row here would get an empty word and the label 未知, and could not be parsed
// back. The words must stay lower case, because parse_feature_state lowers its input before
// comparing.
const Word kWords[] = {{State::Ready, "ready", "可用"},
                       {State::Readonly, "readonly", "只读可用"},
                       {State::Guarded, "guarded", "受保护"},
                       {State::Blocked, "blocked", "已阻断"},
                       {State::Pending, "pending", "待接入"}};

using Feature = PlatformPageFeature;

struct KeyWord {
  Feature feature;
  const char* word;
};
// Row order has no effect on the matrix, whose order comes from the push_back calls in the
// builder. A feature without a row would get an empty key, and two such features would overwrite
// each other in the summary.
const KeyWord kKeys[] = {{Feature::AccountSummary, "account_summary"},
                         {Feature::CurrencySelect, "currency_select"},
                         {Feature::GameIssue, "game_issue"},
                         {Feature::RuleSelect, "rule_select"},
                         {Feature::AmountUnit, "amount_unit"},
                         {Feature::QuickMultiplier, "quick_multiplier"},
                         {Feature::ProfitLossGuard, "profit_loss_guard"},
                         {Feature::OrderDraft, "order_draft"},
                         {Feature::ClearDraft, "clear_draft"},
                         {Feature::ImmediateBet, "immediate_bet"},
                         {Feature::ChaseOrder, "chase_order"},
                         {Feature::OrderQuery, "order_query"},
                         {Feature::CancelOrder, "cancel_order"},
                         {Feature::ExecutionAudit, "execution_audit"}};

// The texts of a feature that do not depend on conditions. The builder fills it by position and
// five members share one type, so reordering them would swap texts without a compile error.
struct Row {
  Feature key;
  const char* name;
  const char* category;
  const char* mirrors;
  const char* safety;
  const char* action;
};

PlatformPageFeatureStatus feature(const Row& row, State state, bool available,
                                  const QString& blocked_reason, const QString& next_action) {
  PlatformPageFeatureStatus f;
  f.feature_key = row.key;
  f.display_name = QString::fromUtf8(row.name);
  f.category = QString::fromUtf8(row.category);
  f.state = state;
  f.available = available;
  f.mirrors_page_control = QString::fromUtf8(row.mirrors);
  f.safety_level = QString::fromUtf8(row.safety);
  f.action_label = QString::fromUtf8(row.action);
  // Only one of the two texts survives: the reason on an unavailable row, the next step on an
  // available one. That lets the builder pass login_reason even when the user is logged in.
  f.blocked_reason = available ? QString() : blocked_reason;
  f.next_action = available ? next_action : QString();
  return f;
}

}  // namespace page_feature_matrix

QString feature_state_word(PlatformPageFeatureState state) {
  for (const auto& w : page_feature_matrix::kWords) {
    if (w.state == state) return QString::fromLatin1(w.word);
  }
  return {};
}

QString feature_state_label(PlatformPageFeatureState state) {
  for (const auto& w : page_feature_matrix::kWords) {
    if (w.state == state) return QString::fromUtf8(w.label);
  }
  // Unlike feature_state_word this never returns an empty string, so the head built in summary()
  // does not end in a bare colon.
  return QStringLiteral("未知");
}

std::optional<PlatformPageFeatureState> parse_feature_state(const QString& word) {
  for (const auto& w : page_feature_matrix::kWords) {
    // Blanks and case are ignored, so " Ready " gives State::Ready.
    if (word.trimmed().toLower() == QLatin1String(w.word)) return w.state;
  }
  return std::nullopt;
}

QString feature_key_word(PlatformPageFeature feature) {
  for (const auto& k : page_feature_matrix::kKeys) {
    if (k.feature == feature) return QString::fromLatin1(k.word);
  }
  return {};
}

// Only surrounding blanks are ignored; unlike parse_feature_state, case matters, so
// "Immediate_Bet" gives nullopt.
std::optional<PlatformPageFeature> parse_feature_key(const QString& word) {
  const QString key = word.trimmed();
  for (const auto& k : page_feature_matrix::kKeys) {
    if (key == QLatin1String(k.word)) return k.feature;
  }
  return std::nullopt;
}

QString PlatformPageFeatureStatus::summary() const {
  const QString head = display_name + QStringLiteral("：") + state_label();
  if (available) {
    // An available row from feature() has no blocked_reason, so the second choice matters only for
    // a status filled in elsewhere. An available 倍数调整 row has neither text and yields just
    // "倍数调整：可用".
    const QString suffix = !next_action.isEmpty() ? next_action : blocked_reason;
    return suffix.isEmpty() ? head : head + QStringLiteral("，") + suffix;
  }
  // Here the reason outranks the next step. The immediate-bet row can carry both, and while it is
  // unavailable the user must see what is missing, not what to do after submitting.
  const QString reason = !blocked_reason.isEmpty() ? blocked_reason
                         : !next_action.isEmpty()  ? next_action
                                                   : QStringLiteral("当前条件不足。");
  return head + QStringLiteral("，") + reason;
}

PlatformJson PlatformPageFeatureStatus::to_dict() const {
  using platform_dict::text;
  return {{"feature_key", text(feature_key_word(feature_key))},
          {"display_name", text(display_name)},
          {"category", text(category)},
          {"state", text(feature_state_word(state))},
          {"state_label", text(state_label())},
          {"available", available},
          {"mirrors_page_control", text(mirrors_page_control)},
          {"safety_level", text(safety_level)},
          {"action_label", text(action_label)},
          {"blocked_reason", text(blocked_reason)},
          {"next_action", text(next_action)},
          {"summary", text(summary())}};
}

std::vector<PlatformPageFeatureStatus> build_platform_page_feature_matrix(
    const PlatformFeatureConditions& c, const PlatformCatalogFacts& given) {
  using namespace page_feature_matrix;
  // With either id blank the given facts are replaced by a default set, so flags that belong to
  // some other selection cannot open a feature.
  const bool both = !c.platform_id.trimmed().isEmpty() && !c.lottery_code.trimmed().isEmpty();
  const PlatformCatalogFacts facts = both ? given : PlatformCatalogFacts{};
  const QString login_reason = QStringLiteral("登录平台后才能读取账号、余额、币种和平台当前期号。");
  const QString mapping_reason =
      QStringLiteral("当前平台没有该彩种映射，真实投注会自动回到模拟投注。");
  const QString preview_reason = QStringLiteral("需要先读取平台期号、玩法规则并生成订单草稿。");
  const QString real_reason =
      both ? facts.real_block_reason : QStringLiteral("请选择真实平台和彩种后才能尝试真实投注。");

  const bool readonly_ok = c.logged_in && facts.mapped;
  const State readonly_state = readonly_ok ? State::Readonly : State::Guarded;
  // Login is reported before mapping: a logged-out user on an unmapped lottery sees login_reason
  // first, and mapping_reason only after logging in.
  const QString readonly_reason =
      !c.logged_in ? login_reason : (!facts.mapped ? mapping_reason : QString());

  // The first unmet condition supplies the text. With the gate open, a login, no preview and no
  // ledger, the result is preview_reason; the ledger text appears once a preview exists. A new
  // precondition for real betting belongs in this chain, since an empty reason is read below as
  // nothing missing.
  QString bet_reason;
  if (!facts.real_enabled) {
    bet_reason = real_reason;
  } else if (!c.logged_in) {
    bet_reason = login_reason;
  } else if (!c.has_order_preview) {
    bet_reason = preview_reason;
  } else if (!c.ledger_ready) {
    bet_reason = QStringLiteral("执行账本不可用，不能提交真实订单。");
  } else if (!c.order_query_ready) {
    bet_reason = QStringLiteral("订单查询未验收，不能提交后核对平台状态。");
  } else if (!c.real_mode_requested) {
    bet_reason = QStringLiteral("用户尚未选择真实投注模式。");
  }
  // real_enabled is tested again because a closed gate may come with an empty block reason; an
  // empty text alone must not make the bet available.
  const bool bet_available = facts.real_enabled && bet_reason.isEmpty();
  // Shared by the amount, multiplier and chase rows, which therefore do not depend on login.
  const State simulate_state = facts.can_simulate ? State::Ready : State::Blocked;
  const State session_state = c.logged_in ? State::Ready : State::Guarded;

  // The rows are pushed in the order of the PlatformPageFeature enum, and callers receive them in
  // that order, so a new row goes at its enum position.
  std::vector<PlatformPageFeatureStatus> out;
  out.push_back(feature({Feature::AccountSummary, "会员账号与余额", "账号", "会员账号、账号余额",
                         "sensitive-read", ""},
                        session_state, c.logged_in, login_reason,
                        QStringLiteral("余额只用于界面展示，不写入普通日志或知识库。")));
  out.push_back(
      feature({Feature::CurrencySelect, "币种选择", "账号", "选择币种", "sensitive-read", ""},
              session_state, c.logged_in, login_reason,
              QStringLiteral("切换币种只改变本地余额展示，不触发资金写入。")));
  out.push_back(feature({Feature::GameIssue, "彩种与当前期号", "期号",
                         "选择彩种、投注期数、封盘倒计时", "readonly", ""},
                        readonly_state, readonly_ok, readonly_reason,
                        QStringLiteral("继续用平台当前期号保护封盘前安全秒数。")));
  out.push_back(
      feature({Feature::RuleSelect, "玩法规则", "玩法", "玩法下拉框、规则 ID", "readonly", ""},
              readonly_state, readonly_ok, readonly_reason,
              QStringLiteral("真实提交前仍要用登录态规则回显复核 rule_id。")));
  out.push_back(
      feature({Feature::AmountUnit, "金额档位", "金额", "元角分厘、单注金额", "funds-config", ""},
              simulate_state, facts.can_simulate,
              QStringLiteral("该彩种不在Velqua标准目录中，不能计算投注金额。"),
              QStringLiteral("真实提交前复核平台金额数字码和最小投注额。")));
  out.push_back(
      feature({Feature::QuickMultiplier, "倍数调整", "金额", "倍数、快捷倍数", "funds-config", ""},
              simulate_state, facts.can_simulate,
              QStringLiteral("该彩种不在Velqua标准目录中，不能计算倍数。"), {}));
  // Needs no login, mapping or catalog entry, hence the fixed Ready state and the empty reason;
  // 清空投注单 below is built the same way.
  out.push_back(feature(
      {Feature::ProfitLossGuard, "止盈止损", "风控", "止盈高于、亏损大于", "funds-guard", ""},
      State::Ready, true, {},
      QStringLiteral("真实模式必须继续叠加最大期数、最大本金和异常停机。")));
  out.push_back(
      feature({Feature::OrderDraft, "订单草稿", "订单", "添加到投注单、订单预览", "pre-submit", ""},
              facts.can_preview ? State::Ready : State::Blocked, facts.can_preview, mapping_reason,
              QStringLiteral("订单草稿只做预览和预审，不等于真实提交。")));
  out.push_back(
      feature({Feature::ClearDraft, "清空投注单", "订单", "清空、删除已选号码", "normal", "清空"},
              State::Ready, true, {}, QStringLiteral("只清空本地草稿，不调用平台接口。")));
  // The state stays Guarded even when every condition holds, because the action spends real money;
  // available alone tells whether it can be used now.
  PlatformPageFeatureStatus bet = feature(
      {Feature::ImmediateBet, "立即投注", "执行", "立即投注、确认下注", "real-money-write", "投注"},
      facts.real_enabled ? State::Guarded : State::Blocked, bet_available, bet_reason, {});
  // Set after the call because feature() drops the next step of an unavailable row. With the gate
  // open but, say, no login, the row keeps both login_reason and this text.
  if (facts.real_enabled)
    bet.next_action = QStringLiteral("提交后必须立即查询订单状态并写入执行账本。");
  out.push_back(bet);
  out.push_back(feature(
      {Feature::ChaseOrder, "追号执行", "执行", "追号、连续期数、自动投注循环", "funds-guard", ""},
      simulate_state, facts.can_simulate, QStringLiteral("该彩种不能进入智能投注执行链路。"),
      QStringLiteral("真实追号必须等单笔真实提交、订单查询、结算同步和审计验收后再开放。")));
  const bool query_ok = c.logged_in && c.order_query_ready;
  out.push_back(feature(
      {Feature::OrderQuery, "投注记录查询", "查询", "投注记录、订单状态", "sensitive-read", ""},
      query_ok ? State::Readonly : State::Guarded, query_ok,
      QStringLiteral("需要登录态和 /log/bets 只读查询验收。"),
      QStringLiteral("订单查询只保存脱敏摘要，用于回写执行账本。")));
  // While USER_CANCEL_ENABLED is false this is false too, which makes the row Blocked and
  // unavailable. With the constant true, a verified cancel would be Guarded, and available only
  // with a login as well.
  const bool cancel_switch = USER_CANCEL_ENABLED && c.cancel_verified;
  out.push_back(feature(
      {Feature::CancelOrder, "撤单", "订单", "撤单、取消订单", "real-money-write", "撤单"},
      cancel_switch ? State::Guarded : State::Blocked, cancel_switch && c.logged_in,
      QStringLiteral("当前产品已取消撤单功能；订单提交后只保留状态查询、结算同步和审计。"), {}));
  // Reads the same ledger_ready flag as the bet chain, so an unusable ledger blocks this row and
  // stops real betting together.
  out.push_back(
      feature({Feature::ExecutionAudit, "执行审计", "记录", "投注记录、执行账本", "audit", ""},
              c.ledger_ready ? State::Ready : State::Blocked, c.ledger_ready,
              QStringLiteral("执行账本不可用时不能进入真实提交或订单状态同步。"),
              QStringLiteral("账本只保存摘要，不保存完整号码、账号、token、cookie 或余额细节。")));
  return out;
}

PlatformJson summarize_platform_page_features(const PlatformFeatureConditions& conditions,
                                              const PlatformCatalogFacts& catalog) {
  PlatformJson out = PlatformJson::object();
  for (const auto& f : build_platform_page_feature_matrix(conditions, catalog)) {
    out[feature_key_word(f.feature_key).toStdString()] = f.to_dict();
  }
  return out;
}

PlatformCatalogFacts platform_catalog_facts(const QString& platform_id, const QString& lottery_code,
                                            bool platform_real_submit_ready) {
  PlatformCatalogFacts facts;
  const QString platform = platform_id.trimmed();
  const QString lottery = lottery_code.trimmed();
  // Blank ids return the default facts without asking the capability record or the gate.
  if (platform.isEmpty() || lottery.isEmpty()) return facts;
  const PlatformCapabilityRecord capability = get_platform_capability(platform, lottery);
  const RealExecutionGateStatus gate =
      get_real_execution_gate_status(platform, lottery, platform_real_submit_ready);
  facts.mapped = !capability.platform_game_id.isEmpty();
  facts.can_preview = capability.can_preview_order;
  facts.can_simulate = capability.can_simulate;
  facts.real_enabled = gate.enabled;
  // Copied only for a closed gate, so the reason stays empty whenever real_enabled is true.
  if (!gate.enabled) facts.real_block_reason = gate.block_reason();
  return facts;
}
