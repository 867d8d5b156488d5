/*
 * Checks the checklist that tells a user whether real betting may start and what still blocks it.
 * A state with its preparation flags set is the common starting point; each test then varies the
 * platform, the lottery or one flag and looks up the affected items by key. The report is also
 * read in its exported JSON form, where names and order are fixed.
 */
#include "数据模块/betting_platforms/readiness_report.h"

#include <gtest/gtest.h>

namespace {

RealExecutionReadinessState everything_ready() {
  RealExecutionReadinessState state;
  state.platform_name = "蓝图平台";
  state.logged_in = state.line_selected = state.issue_snapshot_ready = true;
  state.rule_catalog_ready = state.order_preview_ready = true;
  state.platform_real_submit_ready = true;
  return state;
}

// The returned reference points into the report, so the report must be a named variable that
// outlives it. An unknown key records a failure and yields a static empty item, which keeps the
// reference valid while the test runs on.
const RealExecutionReadinessItem& item_of(const RealExecutionReadinessReport& report,
                                          const char* key) {
  for (const auto& item : report.items) {
    if (item.key == key) return item;
  }
  static const RealExecutionReadinessItem none;
  ADD_FAILURE() << key;
  return none;
}

TEST(ReadinessReport, FourteenItemsAndMockIsNoRealPlatform) {
  // The state has its flags set, so the failure comes from the platform id alone, which is trimmed
  // before it is judged.
  const RealExecutionReadinessReport mock =
      build_real_execution_readiness_report(" mock ", "trx_ffc", everything_ready());
  ASSERT_EQ(mock.items.size(), 14u);
  EXPECT_FALSE(item_of(mock, "platform_selected").passed);
  EXPECT_EQ(item_of(mock, "platform_selected").message, "请选择蓝图或汇众等真实平台。");
  EXPECT_FALSE(mock.ready());
  EXPECT_TRUE(mock.summary().endsWith("项阻断，0 项提示。")) << mock.summary().toStdString();

  const RealExecutionReadinessReport cancel_off =
      build_real_execution_readiness_report("blueprint", "trx_ffc", everything_ready());
  // The cancel item passes with an explanation instead of being left out, which keeps the item
  // count steady. Having passed, it offers no next action.
  const RealExecutionReadinessItem& cancel = item_of(cancel_off, "cancel_verified");
  EXPECT_TRUE(cancel.passed);
  EXPECT_EQ(cancel.message, "当前产品已取消撤单功能，不作为真实投注启动前置条件。");
  EXPECT_EQ(cancel.next_action, "");
  EXPECT_EQ(cancel.summary(),
            "订单撤销策略：通过，当前产品已取消撤单功能，不作为真实投注启动前置条件。");
}

TEST(ReadinessReport, AnUnknownLotteryFailsItsItemsAndTheGate) {
  const RealExecutionReadinessReport report =
      build_real_execution_readiness_report("blueprint", "nope", everything_ready());
  for (const char* key : {"lottery_selected", "platform_mapping", "real_execution_gate"}) {
    EXPECT_FALSE(item_of(report, key).passed) << key;
  }
  // With no catalogue entry to take a name from, the code itself is shown.
  EXPECT_EQ(report.lottery_name, "nope");
}

TEST(ReadinessReport, TheSafeDictionaryHasItsKeysOnly) {
  RealExecutionReadinessState state = everything_ready();
  state.logged_in = false;
  const PlatformJson safe =
      build_real_execution_readiness_report("blueprint", "trx_ffc", state).to_safe_dict();
  std::vector<std::string> keys;
  for (auto it = safe.begin(); it != safe.end(); ++it) keys.push_back(it.key());
  // Comparing vectors checks the order as well as the names, so a new or moved key must be entered
  // here too.
  EXPECT_EQ(keys, (std::vector<std::string>{"platform_id", "platform_name", "lottery_code",
                                            "lottery_name", "ready", "summary", "items", "gate"}));
  EXPECT_EQ(safe["gate"].size(), 9u);
  EXPECT_EQ(safe["ready"], false);
  // Index 3 is the fourth item; it is expected to fail with logged_in cleared.
  EXPECT_EQ(safe["items"][3]["state_label"], "未通过");
}

}  // namespace
