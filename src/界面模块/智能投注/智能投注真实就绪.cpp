/*
 * Decides whether a real run may start and words the refusal when it may not; an empty reason
 * means nothing stands in the way. The lighter path builds the feature matrix and asks about three
 * of its features, and 不可用时保持模拟 turns a refusal into a reset, a status line and a prompt. The
 * start check goes further, from login, line and wallet through the readiness report to an order
 * preview of each scheme, and stops at the first block. Login snapshot and adapter are read afresh
 * on each call; the feature map is kept but rebuilt by every query.
 */
#include "界面模块/智能投注/智能投注真实就绪.h"

#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注方案计价.h"

#include <QRegularExpression>

#include <algorithm>

namespace 智能投注真实就绪_文件 {

const QString kHuizhong = QStringLiteral("huizhong");

QString 方案名(const betting_scheme::BettingScheme& scheme) {
  return scheme.scheme_name.trimmed().isEmpty() ? scheme.scheme_id : scheme.scheme_name;
}

// The adapter's name is used when the adapter belongs to this very platform; otherwise the
// catalogue is asked. A lookup that throws or yields an empty name falls back to the id, so a
// report can still name the platform.
QString 平台名称(const QString& platform_id, const std::shared_ptr<PlatformAdapter>& adapter) {
  if (adapter && adapter->platform_id() == platform_id && !adapter->display_name().isEmpty()) {
    return adapter->display_name();
  }
  try {
    const QString name = platform_profile(platform_id).display_name;
    return name.isEmpty() ? platform_id : name;
  } catch (const std::exception&) {
    return platform_id;
  }
}

}  // namespace 智能投注真实就绪_文件

SmartBettingRealReadiness::SmartBettingRealReadiness(SmartBettingPlatformAccess& access,
                                                     SmartBettingPlatformIssue& issue,
                                                     SmartBettingSchemePricing& pricing,
                                                     SmartBettingReadinessHooks hooks)
    : m_access(access), m_issue(issue), m_pricing(pricing), m_hooks(std::move(hooks)) {}

// A logged-in platform wins over the page's selection, so the checks follow the session even when
// another platform is selected. Without a login or a hook the result may be empty, which callers
// have to handle.
QString SmartBettingRealReadiness::平台() const {
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  if (now.logged_in && !now.platform_id.isEmpty()) return now.platform_id;
  return m_hooks.选中平台 ? m_hooks.选中平台().trimmed() : QString();
}

// A code passed in wins over the page's current lottery; the result can still be empty.
QString SmartBettingRealReadiness::彩种(const QString& lottery_code) const {
  const QString code = lottery_code.trimmed();
  if (!code.isEmpty()) return code;
  return m_hooks.当前彩种 ? m_hooks.当前彩种().trimmed() : QString();
}

// The returned reference points at m_features, which the next call clears and refills. Copy what
// must outlast another query, and do not hold iterators across one.
const std::map<PlatformPageFeature, PlatformPageFeatureStatus>&
SmartBettingRealReadiness::同步功能状态(const QString& lottery_code, bool has_order_preview,
                                        bool real_mode_requested) {
  const QString platform = 平台();
  const QString lottery = 彩种(lottery_code);
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  const std::shared_ptr<PlatformAdapter> adapter = m_access.适配器();
  PlatformFeatureConditions conditions;
  conditions.platform_id = platform;
  conditions.lottery_code = lottery;
  conditions.logged_in = now.已登录外部平台();
  conditions.has_order_preview = has_order_preview;
  // A hook that is not set counts as ready; one that is set decides. The readiness report follows
  // the same rule.
  conditions.ledger_ready = !m_hooks.账本就绪 || m_hooks.账本就绪();
  conditions.order_query_ready = !m_hooks.查单就绪 || m_hooks.查单就绪();
  conditions.cancel_verified = is_cancel_flow_verified(platform, lottery);
  conditions.real_mode_requested = real_mode_requested;
  const bool real_submit = adapter && adapter->profile().real_submit_ready;
  m_features.clear();
  for (PlatformPageFeatureStatus& feature : build_platform_page_feature_matrix(
           conditions, platform_catalog_facts(platform, lottery, real_submit))) {
    // The key is copied out before the record is moved. Should two rows share a key, the later one
    // stays.
    const PlatformPageFeature key = feature.feature_key;
    m_features.insert_or_assign(key, std::move(feature));
  }
  return m_features;
}

std::optional<PlatformPageFeatureStatus> SmartBettingRealReadiness::功能(
    PlatformPageFeature feature_key, const QString& lottery_code) {
  const auto& features = 同步功能状态(lottery_code);
  const auto found = features.find(feature_key);
  if (found == features.end()) return std::nullopt;
  // Returned as a copy, so it survives the next rebuild of the map.
  return found->second;
}

// The selection is tested first, while the matrix is built for 平台(), which prefers the logged-in
// platform. The features are asked in the order login, draft, immediate bet, so the user hears of
// the earliest missing step.
QString SmartBettingRealReadiness::可用性阻止原因(const QString& lottery_code) {
  const QString selected = m_hooks.选中平台 ? m_hooks.选中平台().trimmed() : QString();
  if (!is_outside_platform(selected)) return QStringLiteral("当前没有可真实投注的平台。");
  const QString lottery = 彩种(lottery_code);
  if (lottery.isEmpty()) return QStringLiteral("当前还没有选择彩种。");
  const auto& features = 同步功能状态(lottery, false, true);
  const auto reason_of = [&](PlatformPageFeature key,
                             const char* fallback) -> std::optional<QString> {
    const auto found = features.find(key);
    if (found == features.end()) return QString::fromUtf8(fallback);
    const PlatformPageFeatureStatus& feature = found->second;
    // An immediate bet is refused in the Blocked state alone, so being unavailable in another
    // state does not stop it here; the other two features must be available. A feature without a
    // row is refused with the fallback text.
    const bool blocked = key == PlatformPageFeature::ImmediateBet
                             ? feature.state == PlatformPageFeatureState::Blocked
                             : !feature.available;
    if (!blocked) return std::nullopt;
    return feature.blocked_reason.trimmed().isEmpty() ? QString::fromUtf8(fallback)
                                                      : feature.blocked_reason;
  };
  if (auto reason =
          reason_of(PlatformPageFeature::AccountSummary, "请先登录平台后再选择真实投注。"))
    return *reason;
  if (auto reason = reason_of(PlatformPageFeature::OrderDraft, "当前平台没有该彩种映射。"))
    return *reason;
  if (auto reason = reason_of(PlatformPageFeature::ImmediateBet, "当前真实投注暂不可用。"))
    return *reason;
  return {};
}

// Returns true when real betting is refused. The confirmation is then reset and the status written
// even if show_prompt is false; that flag governs the prompt alone.
bool SmartBettingRealReadiness::不可用时保持模拟(const QString& lottery_code, bool show_prompt) {
  const QString reason = 可用性阻止原因(lottery_code);
  if (reason.isEmpty()) return false;
  if (m_hooks.重置真实投注确认) m_hooks.重置真实投注确认();
  if (m_hooks.写状态) {
    m_hooks.写状态(QStringLiteral("真实投注未启动：%1；当前只可以进行模拟投注。").arg(reason));
  }
  if (show_prompt) 显示不可用提示(reason);
  return true;
}

// Collects the facts for the checklist from the session, the cached issue and catalogue, and the
// hooks. It leaves m_features alone, so a reference held from 同步功能状态 stays valid.
RealExecutionReadinessReport SmartBettingRealReadiness::就绪报告(
    const QString& lottery_code) const {
  const QString platform = 平台();
  const QString lottery = 彩种(lottery_code);
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  const std::shared_ptr<PlatformAdapter> adapter = m_access.适配器();
  const QString line = now.logged_in ? now.line_id : QString();
  const PlatformCapabilityRecord capability = get_platform_capability(platform, lottery);
  const QString game_id = capability.platform_game_id.trimmed();
  // Without a platform game id there is no key to match, so issue and catalogue both stay empty
  // and their flags false.
  const auto issue = game_id.isEmpty() ? std::nullopt : m_issue.匹配快照({platform, line, game_id});
  const auto catalog = game_id.isEmpty()
                           ? std::nullopt
                           : m_issue.匹配目录(m_issue.玩法缓存键(platform, line, game_id));
  RealExecutionReadinessState state;
  state.platform_name = 智能投注真实就绪_文件::平台名称(platform, adapter);
  // 平台() can fall back to the selection, so the ids are compared to make sure the login belongs to
  // the platform being reported.
  state.logged_in = now.已登录外部平台() && now.platform_id == platform;
  state.line_selected = !line.isEmpty();
  state.issue_snapshot_ready = issue.has_value() && issue->ready_for_preview();
  state.rule_catalog_ready = catalog.has_value() && catalog->ready_for_preview();
  // Depends on the two flags above: a missing issue snapshot turns off both its own item and the
  // preview's.
  state.order_preview_ready =
      capability.can_preview_order && state.issue_snapshot_ready && state.rule_catalog_ready;
  state.ledger_ready = !m_hooks.账本就绪 || m_hooks.账本就绪();
  state.order_query_ready = !m_hooks.查单就绪 || m_hooks.查单就绪();
  state.cancel_verified = is_cancel_flow_verified(platform, lottery);
  state.user_confirmation_gate_ready = true;  // the start itself is the confirmation
  state.platform_real_submit_ready = adapter && adapter->profile().real_submit_ready;
  return build_real_execution_readiness_report(platform, lottery, state);
}

// The checks run from the session down to the single scheme, and later ones build on earlier ones:
// when a preview is made, login, line and wallet have passed. An empty scheme list passes the last
// stage.
RealStartBlock SmartBettingRealReadiness::启动阻止原因(
    const QString& lottery_code, const std::vector<betting_scheme::BettingScheme>& schemes,
    const std::vector<qint64>& first_multiples) {
  using namespace 智能投注真实就绪_文件;
  const QString platform = 平台();
  if (!is_outside_platform(platform))
    return {QStringLiteral("请先选择并登录真实平台，才能开启真实投注。")};
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  if (!now.logged_in || now.account_fingerprint.isEmpty() || now.platform_id != platform) {
    return {QStringLiteral("请先完成当前平台登录，再开启真实投注。")};
  }
  if (now.line_id.isEmpty()) {
    return {QStringLiteral("当前平台登录线路未确认，请重新登录平台后再开启真实投注。")};
  }
  if (lottery_code.trimmed().isEmpty()) {
    return {QStringLiteral("当前还没有选择彩种，不能开启真实投注。")};
  }
  if (QString reason = 钱包未读原因(m_pricing.钱包()); !reason.isEmpty()) {
    return {std::move(reason), RealBlockTopic::余额};
  }
  const RealExecutionReadinessReport report = 就绪报告(lottery_code);
  if (!report.ready()) {
    const auto blocking = report.blocking_items();
    if (!blocking.empty()) {
      const RealExecutionReadinessItem& first = blocking.front();
      // Just the first blocking item is reported. Its detail is the message, else the next action,
      // else the report's summary.
      const QString detail = !first.message.isEmpty()       ? first.message
                             : !first.next_action.isEmpty() ? first.next_action
                                                            : report.summary();
      return {QStringLiteral("真实执行验收清单未通过：%1 - %2").arg(first.title, detail)};
    }
    return {report.summary().isEmpty() ? QStringLiteral("真实执行验收清单未通过。")
                                       : report.summary()};
  }
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    // Multiples pair with schemes by index, and a missing entry or one below 1 counts as 1: {3, 0}
    // with three schemes gives 3, 1, 1.
    const qint64 multiple =
        i < first_multiples.size() ? std::max<qint64>(1, first_multiples[i]) : 1;
    RealStartBlock block = 方案阻止原因(platform, now.line_id, schemes[i], multiple);
    if (!block.通过()) return block;
  }
  return {};
}

// Tests that a balance was read, not that it covers an order; the size of the amount plays no
// part.
QString SmartBettingRealReadiness::钱包未读原因(const PlatformWalletContext& wallet) {
  // A text that reads as a balance but gave no amount is no balance either.
  if (!SmartBettingSchemePricing::余额未知(wallet.balance) && wallet.amount) return {};
  return (wallet.label.isEmpty() ? QStringLiteral("当前币种") : wallet.label) +
         QStringLiteral("余额尚未读取成功，请先刷新账号余额后再开启真实投注。");
}

// Prepares the scheme's order at its first multiple and reports what would refuse it. The lottery
// is the scheme's own, not the one the report was built for, so schemes on different lotteries
// each need their issue and catalogue loaded.
RealStartBlock SmartBettingRealReadiness::方案阻止原因(const QString& platform, const QString& line,
                                                       const betting_scheme::BettingScheme& scheme,
                                                       qint64 multiple) const {
  using namespace 智能投注真实就绪_文件;
  const QString lottery = scheme.lottery_code.trimmed();
  const QString game_id = get_platform_capability(platform, lottery).platform_game_id.trimmed();
  const auto issue = game_id.isEmpty() ? std::nullopt : m_issue.匹配快照({platform, line, game_id});
  if (!issue) return {QStringLiteral("请先刷新平台当前期号，确认封盘剩余时间后再开启真实投注。")};
  // An empty game id has already led to the return above, since it leaves the issue empty; the
  // catalogue key is built from a real id.
  const auto catalog = m_issue.匹配目录(m_issue.玩法缓存键(platform, line, game_id));
  if (!catalog)
    return {QStringLiteral("请先刷新平台玩法规则，确认 rule_id 回显后再开启真实投注。")};
  const std::shared_ptr<PlatformAdapter> adapter = m_access.适配器();
  if (!adapter || adapter->platform_id() != platform) {
    return {QStringLiteral("当前平台适配器不存在，不能开启真实投注。")};
  }
  // Pricing reports failure through the reason text, so both reasons must be empty before the
  // scheme and the factor are used.
  const PlatformExecutionScheme execution = m_pricing.执行方案(platform, scheme);
  if (!execution.reason.isEmpty()) return {execution.reason};
  const PlatformAmountFactor factor = m_pricing.换算因子(platform);
  if (!factor.reason.isEmpty()) return {factor.reason};
  OrderPreviewRequest request;
  request.issue_snapshot = issue;
  request.rule_catalog = catalog;
  request.multiple = multiple;
  // Taken from the same snapshot the request carries, so the preview is tied to that issue.
  request.expected_issue_no = issue->issue_no;
  // This platform skips the preview's own amount constraints; its minimum is tested in the final
  // return through 计价最低额阻止原因.
  request.enforce_amount_constraints = platform != kHuizhong;
  // Handed over as decimal text, which keeps binary floating-point rounding out of the factor.
  request.amount_factor = PlatformJson(factor.factor.to_string());
  request.min_remaining_seconds = 0;
  PlatformOrderPreviewSnapshot preview;
  // A standard exception from the preview becomes a refusal naming the scheme, so it does not
  // escape into the caller's start sequence.
  try {
    preview = build_order_preview_snapshot(*adapter, execution.scheme, request);
  } catch (const std::exception& error) {
    return {QStringLiteral("方案“%1”真实投注预审未通过：%2")
                .arg(方案名(scheme), QString::fromUtf8(error.what()))};
  }
  if (!preview.ok()) {
    const QStringList messages = preview.precheck.messages();
    const auto& blocking = preview.precheck.blocking_issues;
    // The topic comes from the first blocking issue and picks the prompt's opening sentence; an
    // order below the minimum is then described as an amount problem.
    const RealBlockTopic topic =
        !blocking.empty() && blocking.front().topic == PrecheckIssueTopic::BelowMinimum
            ? RealBlockTopic::金额
            : RealBlockTopic::其他;
    return {messages.isEmpty() ? QStringLiteral("订单预审未通过。")
                               : QStringLiteral("方案“%1”真实投注预审未通过：%2")
                                     .arg(方案名(scheme), messages.front()),
            topic};
  }
  // Guards the front() call below against a preview that passed but produced no items.
  if (preview.draft.items.empty()) return {QStringLiteral("订单预审未通过。")};
  // The first item stands for the whole draft from here on: its rule and unit stake are checked,
  // together with the draft's total amount.
  const PlatformOrderItemDraft& first = preview.draft.items.front();
  const RealExecutionPlayQuery play{first.rule_id, QString(), scheme.play_name};
  if (QString reason = get_real_execution_play_block_reason(platform, lottery, play);
      !reason.isEmpty()) {
    return {std::move(reason)};
  }
  // The topic is set before the reason is known, so 金额 alone is no sign of a refusal.
  return {platform == kHuizhong ? m_pricing.计价最低额阻止原因(platform, execution.scheme, *adapter,
                                                               issue, catalog, multiple)
                                : get_real_execution_amount_constraint_block_reason(
                                      platform, lottery, preview.draft.allbetmoney,
                                      first.unit_stake, play, scheme.amount_mode),
          RealBlockTopic::金额};
}

QString SmartBettingRealReadiness::提示摘要(RealBlockTopic topic) {
  switch (topic) {
    case RealBlockTopic::金额:
      return QStringLiteral("当前方案订单金额低于平台最低投注额，真实投注未启动。");
    case RealBlockTopic::余额:
      return QStringLiteral("当前扣款钱包余额条件未通过，真实投注未启动。");
    case RealBlockTopic::其他:
      break;
  }
  // Kept after the switch, so a topic without its own text gets the general wording.
  return QStringLiteral("当前真实投注预审未通过，真实投注未启动。");
}

SmartBettingRealReadiness::UnavailablePrompt SmartBettingRealReadiness::不可用提示(
    const QString& reason, RealBlockTopic topic) {
  // Runs of white space become one blank, so a reason spread over lines, such as "a", a break and
  // "b", reads "a b" in the prompt. A blank reason leaves out the closing section.
  const QString clean =
      reason.trimmed().replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  QString text = 提示摘要(topic) + QStringLiteral("当前只可以进行模拟投注。\n\n") +
                 QStringLiteral(
                     "系统不会自动改为模拟投注。如需模拟，请主动勾选“模拟投注”，再点击“"
                     "开启自动投注”。");
  if (!clean.isEmpty()) text += QStringLiteral("\n\n具体原因：") + clean;
  return {QStringLiteral("真实投注未启动"), text};
}

// Without a warning hook the prompt is dropped silently; 不可用提示 gives the same text without showing
// it.
void SmartBettingRealReadiness::显示不可用提示(const QString& reason, RealBlockTopic topic) {
  const UnavailablePrompt prompt = 不可用提示(reason, topic);
  if (m_hooks.警告) m_hooks.警告(prompt.title, prompt.text);
}
