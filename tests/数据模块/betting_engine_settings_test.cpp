/*
 * Checks against fixed tables how raw setting values become usable numbers, including text,
 * fractions, missing values and values outside the accepted range.
 */
#include "数据模块/betting_engine_settings.h"

#include <gtest/gtest.h>

namespace betting_engine_settings_test {

using namespace betting_engine_settings;

TEST(betting_engine_settings, 全局倍数修正) {
  struct Case {
    bool enabled;
    const char* mode;
    json factor;
    json strategy;
    std::int64_t executed;
    const char* note;
  };
  // Division rounds down but not below 1: 5÷2 gives 2 and 5÷10 gives 1. A zero or negative factor
  // leaves 5 alone, "2.7" counts as 2, and a strategy of 0 or null counts as 1, so ×3 gives 3.
  const std::vector<Case> cases = {
      {true, "÷", 2, 5, 2, "÷2"},  {true, "÷", 10, 5, 1, "÷10"}, {true, " 除 ", 2, 5, 2, "÷2"},
      {true, "×", 3, 5, 15, "×3"}, {true, "乘", 3, 5, 15, "×3"}, {true, "/", 2, 5, 2, "÷2"},
      {true, "×", 0, 5, 5, ""},    {true, "÷", -3, 5, 5, ""},    {true, "×", "2.7", 5, 10, "×2"},
      {false, "×", 3, 5, 5, ""},   {true, "×", 3, 0, 3, "×3"},   {true, "×", 3, nullptr, 3, "×3"},
      {true, "÷", 4, 1, 1, ""},
  };
  for (const Case& c : cases) {
    const MultiplierCorrection correction =
        MultiplierCorrection::from_values(c.enabled, QString::fromUtf8(c.mode), c.factor);
    const std::int64_t executed = correction.execution_multiplier(c.strategy);
    EXPECT_EQ(executed, c.executed) << c.mode << c.factor.dump() << c.strategy.dump();
    // Uses the same fallback to 1, since the note compares both numbers: 1÷4 stays 1, so its text
    // is empty.
    const std::int64_t strategy =
        c.strategy.is_number() && c.strategy.get<int>() > 0 ? c.strategy.get<int>() : 1;
    EXPECT_EQ(correction.adjustment_text(strategy, executed), QString::fromUtf8(c.note))
        << c.mode << c.factor.dump();
  }
}

TEST(betting_engine_settings, 下注延时与后台出号节奏) {
  const std::vector<std::pair<json, int>> delays = {{500, 120}, {7.9, 7}, {"7.9", 7},
                                                    {"abc", 0}, {-3, 0},  {nullptr, 0}};
  for (const auto& [value, expected] : delays) {
    EXPECT_EQ(bet_delay_seconds(value), expected) << value.dump();
  }
  // Missing or unreadable text gives 0.35; readable values are held between 0 and 2.
  EXPECT_DOUBLE_EQ(regeneration_delay_seconds(std::nullopt), 0.35);
  EXPECT_DOUBLE_EQ(regeneration_delay_seconds(QStringLiteral("abc")), 0.35);
  EXPECT_DOUBLE_EQ(regeneration_delay_seconds(QStringLiteral("5")), 2.0);
  EXPECT_DOUBLE_EQ(regeneration_delay_seconds(QStringLiteral("-1")), 0.0);
  EXPECT_DOUBLE_EQ(regeneration_switch_interval_seconds(QStringLiteral("1")), 0.01);
  EXPECT_DOUBLE_EQ(regeneration_switch_interval_seconds(QStringLiteral("0")), 0.0005);
  std::vector<int> retries;
  // The wait doubles from 500 ms; the fifth would be 8000 and is held at 5000.
  for (int n = 1; n <= 7; ++n) retries.push_back(regeneration_retry_delay_ms(n));
  EXPECT_EQ(retries, (std::vector<int>{500, 1000, 2000, 4000, 5000, 5000, 5000}));
}

}  // namespace betting_engine_settings_test
