/*
 * Decides whether one platform and lottery pair may place real orders, and collects the reasons to
 * show when it may not. get_real_execution_gate_status gathers facts from the release switch, the
 * acceptance record, the platform capability and the caller's adapter flag, turns the failing ones
 * into reasons and next actions, and derives the verdict from the absence of reasons. The two
 * short functions at the end rerun that computation and return one part of it. Nothing is stored
 * here between calls.
 */
#include "数据模块/betting_platforms/real_execution_gate.h"

#include "数据模块/betting_platforms/release_gates.h"

namespace real_execution_gate {

// Trimmed, blanks dropped, later repeats dropped, order kept.
QStringList distinct(const QStringList& texts) {
  QStringList out;
  for (const QString& text : texts) {
    const QString trimmed = text.trimmed();
    // Repeats are compared after trimming, so {" a", "", "a", "b"} gives {"a", "b"}.
    if (!trimmed.isEmpty() && !out.contains(trimmed)) {
      out << trimmed;
    }
  }
  return out;
}

}  // namespace real_execution_gate

QString RealExecutionGateStatus::block_reason() const {
  return blocked_reasons.join(QStringLiteral("；"));
}

QString RealExecutionGateStatus::summary() const {
  if (enabled) {
    return QStringLiteral("真实执行闸门已全部放行。");
  }
  // get_real_execution_gate_status leaves a reason whenever enabled is false, so the fixed text
  // serves a status that was built by default and not yet filled.
  const QString reason = block_reason();
  return reason.isEmpty() ? QStringLiteral("真实执行闸门未放行。") : reason;
}

RealExecutionGateStatus get_real_execution_gate_status(
    const QString& platform_id, const QString& lottery_code, bool platform_real_submit_ready,
    const std::optional<PlatformCapabilityRecord>& capability_override) {
  RealExecutionGateStatus status;
  status.platform_id = platform_id.trimmed();
  status.lottery_code = lottery_code.trimmed();
  const PlatformCapabilityRecord capability =
      capability_override ? *capability_override
                          : get_platform_capability(status.platform_id, status.lottery_code);
  status.release_switch_ready =
      is_real_execution_release_enabled(status.platform_id, status.lottery_code);
  status.acceptance_ready =
      get_real_execution_acceptance_record(status.platform_id, status.lottery_code)
          .release_prerequisite_passed();
  // capability_level may be empty; an empty level compares unequal to Real, so a lottery without a
  // level fails here with no separate test.
  status.capability_ready = capability.can_real_submit &&
                            capability.capability_level == CapabilityLevel::Real &&
                            !capability.platform_game_id.isEmpty();
  status.adapter_ready = platform_real_submit_ready;
  status.platform_game_id = capability.platform_game_id;
  status.capability_label = capability.capability_label;

  QStringList reasons;
  QStringList actions;
  if (status.platform_id.isEmpty()) {
    reasons << QStringLiteral("尚未选择真实平台，不能真实执行。");
  }
  if (status.lottery_code.isEmpty()) {
    reasons << QStringLiteral("尚未选择彩种，不能真实执行。");
  }
  // The chain reports the first capability gap alone. Without a mapped game id a missing order
  // draft gets no reason of its own, because the mapping action already names the draft.
  if (!capability.capability_level) {
    reasons << QStringLiteral("该彩种不在Velqua标准彩种目录中，不能真实执行。");
  } else if (capability.platform_game_id.isEmpty()) {
    reasons << QStringLiteral("该彩种可进行Velqua模拟，但该平台尚未完成真实映射，不能真实执行。");
    actions << QStringLiteral("先完成平台彩种映射、当前期号、玩法规则和订单草稿验收。");
  } else if (!capability.can_preview_order) {
    reasons << QStringLiteral("平台订单草稿尚未可用，不能真实执行。");
    actions << QStringLiteral("先完成平台订单草稿和金额注数复算。");
  }
  if (!status.release_switch_ready) {
    reasons << QStringLiteral("正式产品真实执行开关尚未开启。");
    actions << QStringLiteral(
        "完成提交、订单查询、结算同步、账本审计和界面风控验收后，再开启正式产品开关。");
  }
  if (!status.acceptance_ready) {
    reasons << QStringLiteral(
        "受控真实执行验收或产品负责人受限复用授权尚未登记，正式产品链路不能放行。");
    actions << QStringLiteral(
        "先完成真实执行闭环验收，或由产品负责人明确授权复用已验证的平台协议并限定玩法白名单。");
  }
  if (!status.capability_ready) {
    reasons << QStringLiteral("平台彩种能力矩阵当前为“%1”，尚未标记为可真实。")
                   .arg(capability.capability_label);
  }
  if (!status.adapter_ready) {
    reasons << QStringLiteral(
        "平台适配器 real_submit_ready 未开启，正式产品链路不会调用真实提交接口。");
    actions << QStringLiteral(
        "确认平台适配器提交字段、订单号识别和异常回写稳定后，再开启适配器总闸。");
  }
  status.blocked_reasons = real_execution_gate::distinct(reasons);
  status.next_actions = real_execution_gate::distinct(actions);
  // The verdict follows the reasons, not the four ready flags, which makes it stricter: with all
  // four true, can_preview_order false still blocks. A new condition must add a reason or it has
  // no effect.
  status.enabled = status.blocked_reasons.isEmpty();
  return status;
}

bool is_real_execution_enabled(const QString& platform_id, const QString& lottery_code,
                               bool platform_real_submit_ready) {
  // A caller that needs both verdict and reason can take them from one
  // get_real_execution_gate_status call instead of computing the status twice.
  return get_real_execution_gate_status(platform_id, lottery_code, platform_real_submit_ready)
      .enabled;
}

QString get_real_execution_block_reason(const QString& platform_id, const QString& lottery_code,
                                        bool platform_real_submit_ready) {
  return get_real_execution_gate_status(platform_id, lottery_code, platform_real_submit_ready)
      .block_reason();
}
