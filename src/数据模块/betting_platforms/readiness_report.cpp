/*
 * Builds the checklist for real betting from flags the caller supplies and from catalog lookups,
 * then renders it as text or JSON. The builder trims the identifiers, fetches the capability
 * record once, asks for the gate status and the feature matrix, and appends the items in a fixed
 * order. The report stores no verdict: readiness, counts and summary are worked out from its items
 * at each call, so changing an item changes them all.
 */
#include "数据模块/betting_platforms/readiness_report.h"

#include "数据模块/betting_platforms/page_feature_matrix.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/release_gates.h"

namespace readiness_report {

// Starting from an explicit array makes an empty list come out as [] instead of null.
PlatformJson texts(const QStringList& list) {
  PlatformJson out = PlatformJson::array();
  for (const QString& text : list) out.push_back(text.toStdString());
  return out;
}

// Leaves required and severity at their defaults, true and "blocker", so an item made here blocks
// the report whenever it has not passed. The key is read as Latin-1 and must stay plain ASCII;
// texts built from catalog notes are trimmed.
RealExecutionReadinessItem item(const char* key, const QString& title, bool passed,
                                const QString& message, const QString& next_action) {
  RealExecutionReadinessItem out;
  out.key = QLatin1String(key);
  out.title = title;
  out.passed = passed;
  out.message = message.trimmed();
  out.next_action = next_action.trimmed();
  return out;
}

}  // namespace readiness_report

// The tests run in order of weight: a passed item reads as passed whatever its other fields say,
// and severity matters only for a required item that failed. A severity of "warning" changes just
// the wording; blocking_items still counts the item.
QString RealExecutionReadinessItem::state_label() const {
  if (passed) return QStringLiteral("通过");
  if (!required) return QStringLiteral("提示");
  if (severity == QLatin1String("warning")) return QStringLiteral("待复查");
  return QStringLiteral("未通过");
}

// The next action stands in only when there is no message, and with neither the text ends after
// the state. A failed line item reads "执行线路：未通过，未确认执行线路。".
QString RealExecutionReadinessItem::summary() const {
  const QString detail = message.isEmpty() ? next_action : message;
  QString out = QStringLiteral("%1：%2").arg(title, state_label());
  if (!detail.isEmpty()) out += QStringLiteral("，") + detail;
  return out;
}

// The derived state and summary are written beside the raw fields, so a reader of the dictionary
// need not rebuild the wording.
PlatformJson RealExecutionReadinessItem::to_dict() const {
  return {{"key", key.toStdString()},
          {"title", title.toStdString()},
          {"passed", passed},
          {"required", required},
          {"state_label", state_label().toStdString()},
          {"message", message.toStdString()},
          {"next_action", next_action.toStdString()},
          {"severity", severity.toStdString()},
          {"summary", summary().toStdString()}};
}

// Returns copies, so editing the result leaves the report as it was. The order of the items is
// kept.
std::vector<RealExecutionReadinessItem> RealExecutionReadinessReport::blocking_items() const {
  std::vector<RealExecutionReadinessItem> out;
  for (const auto& i : items) {
    if (i.required && !i.passed) out.push_back(i);
  }
  return out;
}

// The counterpart for optional items. Together the two lists hold each failed item exactly once,
// as required is either true or false.
std::vector<RealExecutionReadinessItem> RealExecutionReadinessReport::warning_items() const {
  std::vector<RealExecutionReadinessItem> out;
  for (const auto& i : items) {
    if (!i.required && !i.passed) out.push_back(i);
  }
  return out;
}

// Only required items decide, so a report with open hints still reads as passed. The counts fill
// the text in order: 2 blocking items and no hints give "2 项阻断，0 项提示".
QString RealExecutionReadinessReport::summary() const {
  if (ready()) {
    return QStringLiteral("真实执行验收已通过；仍需在每次启动真实投注时由用户确认风险上限。");
  }
  return QStringLiteral("真实执行验收未通过：%1 项阻断，%2 项提示。")
      .arg(blocking_items().size())
      .arg(warning_items().size());
}

// Fields are listed by name, so one added later to the report or the gate status stays out of the
// dictionary until it is entered here. That keeps the output limited to what was chosen for it.
PlatformJson RealExecutionReadinessReport::to_safe_dict() const {
  namespace rr = readiness_report;
  PlatformJson list = PlatformJson::array();
  for (const auto& i : items) list.push_back(i.to_dict());
  const RealExecutionGateStatus& g = gate_status;
  return {{"platform_id", platform_id.toStdString()},
          {"platform_name", platform_name.toStdString()},
          {"lottery_code", lottery_code.toStdString()},
          {"lottery_name", lottery_name.toStdString()},
          {"ready", ready()},
          {"summary", summary().toStdString()},
          {"items", list},
          {"gate",
           {{"enabled", g.enabled},
            {"platform_game_id", g.platform_game_id.toStdString()},
            {"capability_label", g.capability_label.toStdString()},
            {"release_switch_ready", g.release_switch_ready},
            {"acceptance_ready", g.acceptance_ready},
            {"capability_ready", g.capability_ready},
            {"adapter_ready", g.adapter_ready},
            {"blocked_reasons", rr::texts(g.blocked_reasons)},
            {"next_actions", rr::texts(g.next_actions)}}}};
}

// Works on the flags as given and checks none of them against the platform. With a default state
// at least five items fail: login, line, current issue, rule catalog and order draft. The ledger,
// order query and user confirmation flags default to true.
RealExecutionReadinessReport build_real_execution_readiness_report(
    const QString& platform_id, const QString& lottery_code,
    const RealExecutionReadinessState& state) {
  namespace rr = readiness_report;
  // Trimmed once up front, so every lookup below uses the same identifiers that the report shows.
  const QString platform = platform_id.trimmed();
  const QString lottery = lottery_code.trimmed();
  // The same record serves the gate, the display name and the mapping items, so these cannot
  // disagree about the capability.
  const PlatformCapabilityRecord capability = get_platform_capability(platform, lottery);
  RealExecutionReadinessReport report;
  report.platform_id = platform;
  report.platform_name = state.platform_name.trimmed();
  report.lottery_code = lottery;
  report.lottery_name = capability.display_name;
  // Of the caller's flags the gate receives only the submit readiness. Login, line and the other
  // session conditions are covered by items of their own.
  report.gate_status = get_real_execution_gate_status(platform, lottery,
                                                      state.platform_real_submit_ready, capability);

  PlatformFeatureConditions conditions;
  conditions.platform_id = platform;
  conditions.lottery_code = lottery;
  conditions.logged_in = state.logged_in;
  conditions.has_order_preview = state.order_preview_ready;
  conditions.ledger_ready = state.ledger_ready;
  conditions.order_query_ready = state.order_query_ready;
  conditions.cancel_verified = state.cancel_verified;
  // Fixed to true because the checklist asks what real betting would need, whatever mode is active
  // now.
  conditions.real_mode_requested = true;
  const auto features = build_platform_page_feature_matrix(
      conditions, platform_catalog_facts(platform, lottery, state.platform_real_submit_ready));
  // The pointer refers into features, which stays unchanged until the function returns. A feature
  // the matrix does not list gives null.
  auto feature = [&](PlatformPageFeature key) -> const PlatformPageFeatureStatus* {
    for (const auto& f : features) {
      if (f.feature_key == key) return &f;
    }
    return nullptr;
  };
  // Passes only when the caller's flag and the matrix both agree. With ledger_ready true but the
  // feature unavailable, the item fails and the matrix's own summary says why. A feature absent
  // from the matrix fails with the missing text.
  auto feature_item = [&](const char* key, PlatformPageFeature feature_key, const QString& title,
                          bool ready, const QString& missing, const QString& next) {
    const PlatformPageFeatureStatus* f = feature(feature_key);
    return rr::item(key, title, ready && f && f->available, f ? f->summary() : missing, next);
  };

  const bool platform_selected = is_outside_platform(platform);
  // Having a code is not enough: the catalog must also give it a capability level, otherwise the
  // lottery counts as not selected.
  const bool lottery_selected = !lottery.isEmpty() && capability.capability_level.has_value();
  // The platform's game id alone decides the mapping; the game name is used for display.
  const bool mapped = !capability.platform_game_id.isEmpty();
  const RealExecutionAcceptanceRecord acceptance =
      get_real_execution_acceptance_record(platform, lottery);
  auto& items = report.items;
  items.push_back(rr::item("platform_selected", QStringLiteral("真实平台"), platform_selected,
                           platform_selected ? QStringLiteral("已选择真实平台。")
                                             : QStringLiteral("请选择蓝图或汇众等真实平台。"),
                           QStringLiteral("先选择并登录目标真实平台。")));
  items.push_back(rr::item("lottery_selected", QStringLiteral("Velqua彩种"), lottery_selected,
                           lottery_selected
                               ? QStringLiteral("当前彩种：%1。").arg(capability.display_name)
                               : QStringLiteral("当前彩种不在Velqua标准彩种目录中。"),
                           QStringLiteral("先切换到Velqua正式彩种。")));
  // Falls back to the id, so the success message below still names the game when the catalog has
  // no name for it.
  const QString game_name = capability.platform_game_name.isEmpty() ? capability.platform_game_id
                                                                    : capability.platform_game_name;
  // An unmapped lottery shows the catalog's review note when there is one, since it can give the
  // particular reason, and the general sentence otherwise.
  items.push_back(rr::item(
      "platform_mapping", QStringLiteral("平台彩种映射"), mapped,
      mapped ? QStringLiteral("已映射到平台彩种 %1。").arg(game_name)
             : (capability.review_note.isEmpty() ? QStringLiteral("该平台尚未完成当前彩种映射。")
                                                 : capability.review_note),
      QStringLiteral("先完成平台彩种映射、期号读取和玩法规则回显。")));
  // This item and the three after it repeat a caller's flag directly, without consulting the
  // matrix.
  items.push_back(rr::item("platform_logged_in", QStringLiteral("平台登录态"), state.logged_in,
                           state.logged_in ? QStringLiteral("当前已处于平台登录态。")
                                           : QStringLiteral("未确认平台登录态。"),
                           QStringLiteral("先登录平台并完成会话复验。")));
  items.push_back(rr::item(
      "line_selected", QStringLiteral("执行线路"), state.line_selected,
      state.line_selected ? QStringLiteral("已选择执行线路。") : QStringLiteral("未确认执行线路。"),
      QStringLiteral("先完成线路选择或自动优选测速。")));
  items.push_back(rr::item("issue_snapshot", QStringLiteral("当前期号"), state.issue_snapshot_ready,
                           state.issue_snapshot_ready
                               ? QStringLiteral("已读取平台当前期号和封盘剩余。")
                               : QStringLiteral("尚未读取可用于执行的当前期号。"),
                           QStringLiteral("先刷新平台当前期号，确认仍在可投注时间内。")));
  items.push_back(rr::item("rule_catalog", QStringLiteral("玩法规则"), state.rule_catalog_ready,
                           state.rule_catalog_ready ? QStringLiteral("已读取平台玩法规则回显。")
                                                    : QStringLiteral("尚未读取平台玩法规则回显。"),
                           QStringLiteral("先刷新玩法规则，确认 rule_id 和平台页面一致。")));
  // The draft, ledger and query items go through feature_item, so a true flag cannot pass them
  // while the matrix reports the feature as unavailable.
  items.push_back(
      feature_item("order_preview", PlatformPageFeature::OrderDraft, QStringLiteral("订单草稿"),
                   state.order_preview_ready, QStringLiteral("订单草稿能力尚未进入平台功能矩阵。"),
                   QStringLiteral("先完成订单草稿、注数、金额档位和平台字段形状复核。")));
  items.push_back(feature_item("execution_ledger", PlatformPageFeature::ExecutionAudit,
                               QStringLiteral("执行账本"), state.ledger_ready,
                               QStringLiteral("执行账本能力尚未进入平台功能矩阵。"),
                               QStringLiteral("先保证执行账本可写入、可查询、可回写脱敏摘要。")));
  items.push_back(feature_item("order_query", PlatformPageFeature::OrderQuery,
                               QStringLiteral("订单查询"), state.order_query_ready,
                               QStringLiteral("订单查询能力尚未进入平台功能矩阵。"),
                               QStringLiteral("先完成订单状态只读查询和中文状态归一。")));
  // The acceptance record supplies both the verdict and the message, so the text follows the
  // record whether the item passes or not.
  items.push_back(rr::item(
      "controlled_acceptance", QStringLiteral("受控验收登记/产品授权"),
      acceptance.release_prerequisite_passed(), acceptance.summary(),
      QStringLiteral("先完成真实执行闭环验收，或登记产品负责人对既有平台协议的受限复用授权。")));
  // Either branch adds exactly one item under the same key, which keeps the checklist at fourteen
  // entries. With cancelling switched off the item passes outright, as a feature that is not
  // offered must not block the start.
  if (!is_user_order_cancel_enabled()) {
    items.push_back(rr::item("cancel_verified", QStringLiteral("订单撤销策略"), true,
                             QStringLiteral("当前产品已取消撤单功能，不作为真实投注启动前置条件。"),
                             QString()));
  } else {
    items.push_back(feature_item(
        "cancel_verified", PlatformPageFeature::CancelOrder, QStringLiteral("订单撤销策略"),
        state.cancel_verified, QStringLiteral("撤单能力尚未进入平台功能矩阵。"),
        QStringLiteral("先完成可撤状态确认、撤单二次确认、撤单后复查和账本回写。")));
  }
  items.push_back(rr::item("user_confirmation_gate", QStringLiteral("用户确认闸门"),
                           state.user_confirmation_gate_ready,
                           state.user_confirmation_gate_ready
                               ? QStringLiteral("真实启动前已有二次确认和最大可损失校验。")
                               : QStringLiteral("真实启动前缺少用户二次确认或最大可损失校验。"),
                           QStringLiteral("补齐真实启动确认弹窗和金额上限校验。")));
  // The gate's verdict is a required item as well, so ready() cannot be true while the gate is
  // closed, even if everything above passed. Its next actions are joined into one text, which is
  // empty when the gate lists none.
  items.push_back(rr::item("real_execution_gate", QStringLiteral("真实执行总闸门"),
                           report.gate_status.enabled, report.gate_status.summary(),
                           report.gate_status.next_actions.join(QStringLiteral("；"))));
  return report;
}
