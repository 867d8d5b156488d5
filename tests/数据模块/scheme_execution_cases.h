#pragma once

#include "数据模块/scheme_multiplier_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

// A worked example of one period's execution: the progress it starts from
// (hits, a second count, profit) and what the period must stake.
struct SchemeExecutionCase {
  std::int64_t hits;
  std::int64_t count;  // settled periods or misses, as the method counts
  const char* profit;
  const char* theoretical;
  std::int64_t multiple;
  const char* stake;
  const char* payout;
};

inline void expect_execution(const std::optional<scheme_multiplier_rules::SchemeExecution>& run,
                             const SchemeExecutionCase& c) {
  ASSERT_TRUE(run.has_value()) << c.hits << "/" << c.count << " " << c.profit;
  EXPECT_EQ(run->theoretical_multiplier.to_string(), c.theoretical) << c.profit;
  EXPECT_EQ(run->multiplier, c.multiple) << c.profit;
  EXPECT_EQ(run->current_stake.to_string(), c.stake) << c.profit;
  EXPECT_EQ(run->payout.to_string(), c.payout) << c.profit;
}
