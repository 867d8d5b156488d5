/*
 * Checks the arithmetic and the display texts for repeated bets at a fixed hit rate. Counts of
 * bets and total numbers become a rate, from which come the chance of success, the periods needed
 * for a target and the expected longest streaks. The extremes of no bets and full cover have their
 * own results.
 */
#include "数据模块/probability_calculator.h"

#include <gtest/gtest.h>

namespace probability_calculator_test {

using namespace probability_calculator;

TEST(probability_calculator, 默认三个面板) {
  // Three periods at 50% give 1 - 0.5^3 = 87.5%.
  const auto plan = plan_success_texts(100, 50, 3);
  EXPECT_EQ(plan.result, QStringLiteral("计划成功概率：87.50%"));
  EXPECT_EQ(plan.note, QStringLiteral("单期命中率：50.00%；按投注数 ÷ 总注数计算"));
  const auto critical = critical_period_texts(100, 50, 50.0);
  EXPECT_EQ(critical.result, QStringLiteral("所需期数：1 期"));
  EXPECT_EQ(critical.note,
            QStringLiteral("单期命中率：50.00%；目标概率：50.00%；按投注数 ÷ 总注数计算"));
  // The streak is ln(periods) / ln(1 / rate): ln 100 / ln(1 / 0.3) is 3.82 for hits, and with 0.7
  // it is 12.91 for misses.
  const auto extreme = extreme_streak_texts(100, 30, 100);
  EXPECT_EQ(extreme.hits, QStringLiteral("理论最大连中：3.82"));
  EXPECT_EQ(extreme.misses, QStringLiteral("理论最大连续不中：12.91"));
  EXPECT_EQ(extreme.note,
            QStringLiteral("单期命中率：30.00%；按投注数 ÷ 总注数计算；理论值仅用于压力预估。"));
}

TEST(probability_calculator, 零注与全包) {
  EXPECT_EQ(plan_success_texts(100, 0, 3).result, QStringLiteral("计划成功概率：0.00%"));
  EXPECT_EQ(plan_success_texts(100, 0, 3).note,
            QStringLiteral("单期命中率：0.00%；投注数为 0，理论上不会命中"));
  EXPECT_EQ(critical_period_texts(100, 0, 50.0).result, QStringLiteral("所需期数：无法达到"));
  EXPECT_EQ(extreme_streak_texts(100, 0, 100).hits, QStringLiteral("理论最大连中：0"));
  EXPECT_EQ(extreme_streak_texts(100, 0, 100).misses, QStringLiteral("理论最大连续不中：100"));

  EXPECT_EQ(plan_success_texts(100, 100, 3).result, QStringLiteral("计划成功概率：100.00%"));
  // Twenty bets on ten numbers would be 200%, so the rate is held at 100%.
  EXPECT_EQ(plan_success_texts(10, 20, 3).note,
            QStringLiteral("单期命中率：100.00%；投注数已覆盖全部号码，按全包计算"));
  EXPECT_EQ(critical_period_texts(100, 100, 100.0).result, QStringLiteral("所需期数：1 期"));
  // At a rate of 1 the logarithm in the streak formula is zero, so the whole run of 100 periods is
  // the answer.
  EXPECT_EQ(extreme_streak_texts(100, 100, 100).hits, QStringLiteral("理论最大连中：100"));
  EXPECT_EQ(extreme_streak_texts(100, 100, 100).misses, QStringLiteral("理论最大连续不中：0"));
}

TEST(probability_calculator, 临界期数) {
  struct Case {
    std::int64_t total, bets;
    double target_percent;
    std::optional<std::int64_t> periods;
  };
  // One bet in ten for 90% needs ln 0.1 / ln 0.9 = 21.85 periods, rounded up to 22. A 100% target
  // has no answer below full cover, while a target of 0 needs no period.
  const Case cases[] = {
      {10, 6, 93.6, 3},  // 1 - 0.4^3 is met exactly: the allowance keeps it at 3
      {10, 1, 90.0, 22}, {100, 1, 99.0, 459}, {100, 50, 100.0, std::nullopt}, {100, 50, 0.0, 0},
  };
  for (const auto& c : cases) {
    const auto hit = hit_rate_from_counts(c.total, c.bets);
    EXPECT_EQ(required_periods(hit.rate, c.target_percent / 100.0), c.periods)
        << c.total << "/" << c.bets << " @ " << c.target_percent;
  }
}

TEST(probability_calculator, 次数写法) {
  // Two decimals at most, with trailing zeros dropped: 12.905 comes out as 12.90 and is written
  // 12.9.
  const std::pair<double, const char*> cases[] = {
      {3.824978, "3.82"}, {100.0, "100"}, {0.0, "0"}, {12.905, "12.9"}, {2.5, "2.5"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(count_text(value), QString::fromUtf8(text));
}

}  // namespace probability_calculator_test
