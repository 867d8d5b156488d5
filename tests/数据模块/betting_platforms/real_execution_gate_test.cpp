/*
 * Checks the gate that decides whether a platform and lottery pair may place real bets. Platform
 * choice, catalogue entry, release switch, acceptance record, capability and adapter each
 * contribute a reason when they fail, and the gate opens when the list of reasons is empty. The
 * shorter query functions must agree with the full status. The tests compare complete lists, so
 * wording and order are both fixed.
 */
#include "数据模块/betting_platforms/real_execution_gate.h"

#include <gtest/gtest.h>

namespace {

const char* const kReleaseOff = "正式产品真实执行开关尚未开启。";
const char* const kAdapterOff =
    "平台适配器 real_submit_ready 未开启，正式产品链路不会调用真实提交接口。";

TEST(RealExecutionGateTest, ReasonsInTheirOrder) {
  // Each row lists its reasons in the order of the checks. The row without a lottery shows that
  // one cause can fail several checks: it is reported as not chosen and also as not in the
  // catalogue.
  const struct {
    const char* platform;
    const char* lottery;
    bool adapter;
    QStringList reasons;
  } cases[] = {
      {"blueprint", "trx_30s", true, {}},
      {"ruifeng", "hanoi_5fc", true, {}},
      {"blueprint", "trx_30s", false, {kAdapterOff}},
      {"teda",
       "trx_30s",
       false,
       {kReleaseOff, "平台彩种能力矩阵当前为“可模拟”，尚未标记为可真实。", kAdapterOff}},
      {"blueprint",
       "hash_3fc",
       true,
       {"该彩种可进行Velqua模拟，但该平台尚未完成真实映射，不能真实执行。", kReleaseOff,
        "受控真实执行验收或产品负责人受限复用授权尚未登记，正式产品链路不能放行。",
        "平台彩种能力矩阵当前为“可模拟”，尚未标记为可真实。"}},
      {"blueprint",
       "",
       true,
       {"尚未选择彩种，不能真实执行。", "该彩种不在Velqua标准彩种目录中，不能真实执行。",
        kReleaseOff, "受控真实执行验收或产品负责人受限复用授权尚未登记，正式产品链路不能放行。",
        "平台彩种能力矩阵当前为“未开放”，尚未标记为可真实。"}},
  };
  for (const auto& c : cases) {
    const RealExecutionGateStatus gate =
        get_real_execution_gate_status(c.platform, c.lottery, c.adapter);
    EXPECT_EQ(gate.blocked_reasons, c.reasons) << c.platform << " " << c.lottery;
    EXPECT_EQ(gate.enabled, c.reasons.isEmpty()) << c.platform << " " << c.lottery;
    EXPECT_EQ(is_real_execution_enabled(c.platform, c.lottery, c.adapter), gate.enabled);
    // The single text is the list joined with a full-width semicolon, so an open gate gives an
    // empty string.
    EXPECT_EQ(get_real_execution_block_reason(c.platform, c.lottery, c.adapter),
              c.reasons.join("；"));
  }
}

TEST(RealExecutionGateTest, FlagsActionsAndSummary) {
  const auto fast = get_real_execution_gate_status("teda", "trx_30s", true);
  EXPECT_TRUE(fast.acceptance_ready);
  EXPECT_FALSE(fast.release_switch_ready);
  EXPECT_FALSE(fast.capability_ready);
  EXPECT_TRUE(fast.adapter_ready);
  EXPECT_EQ(fast.platform_game_id, "395");
  EXPECT_EQ(fast.capability_label, "可模拟");
  // Both the release switch and the capability are unmet here, yet they lead to one shared next
  // action.
  EXPECT_EQ(fast.next_actions,
            QStringList(
                {"完成提交、订单查询、结算同步、账本审计和界面风控验收后，再开启正式产品开关。"}));
  EXPECT_EQ(fast.summary(), fast.block_reason());

  const auto open = get_real_execution_gate_status("huizhong", "trx_3fc", true);
  EXPECT_TRUE(open.enabled);
  EXPECT_TRUE(open.next_actions.isEmpty());
  EXPECT_EQ(open.summary(), "真实执行闸门已全部放行。");
  // A default status is closed but has no reasons to quote, so a fixed text stands in for them.
  EXPECT_EQ(RealExecutionGateStatus{}.summary(), "真实执行闸门未放行。");

  const auto nothing = get_real_execution_gate_status("", "", false);
  EXPECT_EQ(nothing.blocked_reasons.front(), "尚未选择真实平台，不能真实执行。");
  // Each text once, though several checks fail for the same cause.
  QStringList once = nothing.blocked_reasons;
  // removeDuplicates() edits the list in place and returns how many entries it removed, hence the
  // copy and the expected 0.
  EXPECT_EQ(once.removeDuplicates(), 0);
}

TEST(RealExecutionGateTest, CapabilityOverrideReplacesTheLookup) {
  // This pair is open when looked up normally, so changing one field of the copied record isolates
  // the one reason that field causes.
  PlatformCapabilityRecord held = get_platform_capability("blueprint", "trx_ffc");
  held.can_preview_order = false;
  const auto gate = get_real_execution_gate_status("blueprint", "trx_ffc", true, held);
  EXPECT_EQ(gate.blocked_reasons, QStringList({"平台订单草稿尚未可用，不能真实执行。"}));
  EXPECT_EQ(gate.next_actions, QStringList({"先完成平台订单草稿和金额注数复算。"}));

  // Repeated texts are dropped, order kept.
  held = get_platform_capability("blueprint", "trx_ffc");
  // The blank label is quoted unchanged in the reason. It is the level that blocks the pair; the
  // label is just wording.
  held.capability_label = "  ";
  held.capability_level = CapabilityLevel::Simulation;
  const auto relabelled = get_real_execution_gate_status("blueprint", "trx_ffc", true, held);
  EXPECT_EQ(relabelled.blocked_reasons,
            QStringList({"平台彩种能力矩阵当前为“  ”，尚未标记为可真实。"}));
}

}  // namespace
