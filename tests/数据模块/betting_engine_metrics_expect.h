#pragma once

#include "数据模块/betting_engine_records.h"

#include <gtest/gtest.h>

// The figures the metrics index derives from the records (the streaks come
// from the scheme states and are left out).
namespace betting_engine_metrics_expect {

inline void expect_same(const betting_engine_records::EngineMetrics& a,
                        const betting_engine_records::EngineMetrics& b) {
  EXPECT_EQ(a.simulate_profit, b.simulate_profit);
  EXPECT_EQ(a.simulate_bet, b.simulate_bet);
  EXPECT_EQ(a.simulate_max_profit, b.simulate_max_profit);
  EXPECT_EQ(a.simulate_max_profit_issue, b.simulate_max_profit_issue);
  EXPECT_EQ(a.simulate_max_loss, b.simulate_max_loss);
  EXPECT_EQ(a.simulate_max_loss_issue, b.simulate_max_loss_issue);
  EXPECT_EQ(a.simulate_max_issue_bet, b.simulate_max_issue_bet);
  EXPECT_EQ(a.simulate_max_issue_bet_issue, b.simulate_max_issue_bet_issue);
  EXPECT_EQ(a.accuracy, b.accuracy);
  EXPECT_EQ(a.total_bet_issues, b.total_bet_issues);
  EXPECT_EQ(a.total_records, b.total_records);
}

}  // namespace betting_engine_metrics_expect
