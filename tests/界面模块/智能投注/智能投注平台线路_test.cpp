/*
 * Checks the three rules behind an automatic change of line, with plain values and no page or
 * network. A measured gain has to be large enough, the same line has to win two samples in a row,
 * and the moment has to be safe. Times are passed in as numbers, so the limits can be tested
 * exactly on either side.
 */
#include "界面模块/智能投注/智能投注平台线路.h"
#include "界面模块/智能投注/智能投注平台任务.h"

#include <gtest/gtest.h>

namespace 智能投注平台线路_test {

// The gain in latency must reach the larger of 80 ms and a quarter of the active line's latency.
// At 400 ms the quarter, 100, decides; at 200 ms it is only 50, so 80 does.
TEST(AutoLineRule, 提升须达到八十毫秒与四分之一的较大者) {
  struct Case {
    bool reachable;
    // Empty means the latency was not measured.
    std::optional<qint64> active, best;
    bool meaningful;
  };
  const Case cases[] = {
      {true, 400, 330, false},                                   // 70 < max(80, 100)
      {true, 400, 290, true},                                    // 110 >= 100
      {true, 200, 130, false},                                   // 70 < max(80, 50)
      {true, 200, 120, true},                                    // 80 >= 80
      {false, std::nullopt, 500, true},                          // the active line does not answer
      {true, std::nullopt, 100, false},                          // unknown latency is no gain
      {true, 300, std::nullopt, false}, {true, -50, 10, false},  // negative counts as 0
  };
  for (const Case& c : cases) {
    // An unknown latency is printed as -1 in the failure text.
    EXPECT_EQ(platform_line_improvement_is_meaningful(c.reachable, c.active, c.best), c.meaningful)
        << (c.active ? *c.active : -1) << " -> " << (c.best ? *c.best : -1);
  }
}

TEST(AutoLineRule, 两次一致的样本才给出期望线路不同线路重新计数) {
  SmartBettingAutoLineCandidate candidate;
  EXPECT_EQ(candidate.期望线路(), QString());
  candidate.记录(QStringLiteral("l1"));
  EXPECT_EQ(candidate.连续次数(), 1);
  // One sample makes the line the one the next measurement may move to.
  EXPECT_EQ(candidate.期望线路(), QStringLiteral("l1"));
  candidate.记录(QStringLiteral("l2"));
  EXPECT_EQ(candidate.线路(), QStringLiteral("l2"));
  // The new line starts at 1, as the sample for l1 does not count towards l2.
  EXPECT_EQ(candidate.连续次数(), 1);
  candidate.记录(QStringLiteral("l2"));
  candidate.记录(QStringLiteral("l2"));
  EXPECT_EQ(candidate.连续次数(), 2);  // never above two
  // An empty line is a sample without a winner and clears the candidate, so agreement has to start
  // over.
  candidate.记录(QString());
  EXPECT_EQ(candidate.连续次数(), 0);
  EXPECT_EQ(candidate.期望线路(), QString());
}

TEST(AutoLineRule, 安全检查按表) {
  const auto base = [] {
    SmartBettingAutoLineSafety s;
    // Gives the cases below round numbers: a last move at 821 is 179 s ago, one at 820 exactly 180
    // s.
    s.now = 1000.0;
    return s;
  };
  // With nothing set the switch is safe, so each refusal below comes from its own change.
  EXPECT_TRUE(smart_betting_auto_line_switch_is_safe(base()));
  struct Case {
    const char* name;
    std::function<void(SmartBettingAutoLineSafety&)> change;
    bool safe;
  };
  const std::vector<Case> cases = {
      {"disposing", [](auto& s) { s.disposing = true; }, false},
      {"user fixed the line", [](auto& s) { s.line_fixed_by_user = true; }, false},
      {"submit in flight", [](auto& s) { s.submit_in_flight = true; }, false},
      {"order query in flight", [](auto& s) { s.order_query_in_flight = true; }, false},
      {"179 s after the last move", [](auto& s) { s.last_auto_switch = 821.0; }, false},
      {"180 s after the last move", [](auto& s) { s.last_auto_switch = 820.0; }, true},
      {"real run without an issue", [](auto& s) { s.real_run = true; }, false},
      {"real run, 10 s left",
       [](auto& s) {
         s.real_run = true;
         s.issue_of_logged_platform = true;
         // The issue is the right one and the sale is not marked closed; 10 s is simply too short.
         s.remain_seconds = 10;
       },
       false},
      {"real run, 14 s left, guard 3",
       [](auto& s) {
         s.real_run = true;
         s.issue_of_logged_platform = true;
         s.remain_seconds = 14;
         s.submit_guard_seconds = 3;
       },
       true},
      {"real run, 13 s left, guard 8 (limit 13)",
       [](auto& s) {
         s.real_run = true;
         s.issue_of_logged_platform = true;
         // Exactly at the limit is still refused: the time left has to be above it. A larger
         // submit guard raises that limit.
         s.remain_seconds = 13;
         s.submit_guard_seconds = 8;
       },
       false},
      {"real run, sale closed",
       [](auto& s) {
         s.real_run = true;
         s.issue_of_logged_platform = true;
         s.remain_seconds = 40;
         // 40 s would be enough, so the closed sale alone decides.
         s.sale_open = false;
       },
       false},
      {"real run, another platform's issue",
       [](auto& s) {
         s.real_run = true;
         // The time left is ample but not known to be the logged-in platform's, so it cannot vouch
         // for the switch.
         s.remain_seconds = 40;
       },
       false},
  };
  for (const Case& c : cases) {
    // A fresh value for each case, so no change carries over into the next.
    SmartBettingAutoLineSafety s = base();
    c.change(s);
    EXPECT_EQ(smart_betting_auto_line_switch_is_safe(s), c.safe) << c.name;
  }
}

}  // namespace 智能投注平台线路_test
