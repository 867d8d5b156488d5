/*
 * Checks the arithmetic of a plan that needs a number of hits within a number of periods. The
 * progress figures from evaluate_mn_progress feed both the success probability and the worst-case
 * paths, so one snapshot is reused for several checks. The betting half goes from build_mn_config
 * to calculate_mn_execution, which yields a multiplier or no value when no bet can be given. Most
 * results are compared as Decimal values or strings, so rounding differences show up.
 */
#include "数据模块/mn_betting.h"
#include "数据模块/mn_betting_calculator.h"

#include <gtest/gtest.h>

namespace mn_betting_test {

using namespace mn_betting;
using json = nlohmann::ordered_json;

TEST(mn_betting, 自动命中率) {
  // The probability is the count over ten to the power of the digits: 5 / 100 = 0.05. It is capped
  // at 1, digits are held to 1 through 5, and a negative count gives 0.
  EXPECT_EQ(automatic_hit_probability(2, 5), Decimal::parse("0.05"));
  EXPECT_EQ(automatic_hit_probability(5, 200000), Decimal(1));
  EXPECT_EQ(automatic_hit_probability(7, 5), automatic_hit_probability(5, 5));
  EXPECT_EQ(automatic_hit_probability(0, 1), Decimal::parse("0.1"));
  EXPECT_EQ(automatic_hit_probability(3, -3), Decimal(0));
}

TEST(mn_betting, 二项概率) {
  // Of 32 equally likely outcomes, 1 has no hit and 5 have one, so 26 / 32 = 0.8125.
  EXPECT_EQ(binomial_at_least_probability(5, 2, Decimal::parse("0.5")), Decimal::parse("0.8125"));
  const Decimal rare = binomial_at_least_probability(10, 3, Decimal::parse("0.05"));
  EXPECT_EQ(rare.quantize(Decimal::parse("0.0001")), Decimal::parse("0.0115"));
  EXPECT_EQ(binomial_at_least_probability(2, 3, Decimal::parse("0.5")), Decimal(0));
  EXPECT_EQ(binomial_at_least_probability(4, 0, Decimal(0)), Decimal(1));
  EXPECT_EQ(binomial_at_least_probability(4, 2, Decimal(0)), Decimal(0));
  EXPECT_EQ(binomial_at_least_probability(4, 2, Decimal(3)), Decimal(1));
  // the exact sum for 10 trials: 1 - P(0) - P(1) - P(2)
  EXPECT_EQ(rare.to_string(), "0.01150355737929687500");
}

TEST(mn_betting, 进度) {
  // Arguments are total periods, target hits, periods done and hits so far.
  const auto open = evaluate_mn_progress(10, 3, 5, 1);
  EXPECT_EQ(open.remaining_periods, 5);
  EXPECT_EQ(open.remaining_hits, 2);
  EXPECT_EQ(open.miss_count, 4);
  EXPECT_FALSE(open.success || open.exhausted || open.unreachable);
  EXPECT_EQ(current_success_probability(open, Decimal::parse("0.5")), Decimal::parse("0.8125"));
  const auto paths = conservative_future_paths(open);
  // Completion puts the hits as late as possible: three misses, then two hits. Failure stops at
  // the fourth miss, when one period is left for two hits.
  EXPECT_EQ(paths.completion.join(QString()), QStringLiteral("挂挂挂中中"));
  EXPECT_EQ(paths.failure.join(QString()), QStringLiteral("挂挂挂挂"));

  // One period is left for two hits: lost, though periods remain.
  const auto lost = evaluate_mn_progress(10, 3, 9, 1);
  EXPECT_TRUE(lost.unreachable);
  EXPECT_FALSE(lost.exhausted);
  EXPECT_TRUE(conservative_future_paths(lost).completion.isEmpty());
  EXPECT_TRUE(conservative_future_paths(lost).failure.isEmpty());
  EXPECT_EQ(current_success_probability(lost, Decimal::parse("0.5")), Decimal(0));

  const auto over = evaluate_mn_progress(10, 3, 10, 2);
  EXPECT_TRUE(over.exhausted);
  EXPECT_FALSE(over.unreachable);

  const auto done = evaluate_mn_progress(10, 3, 4, 3);
  EXPECT_TRUE(done.success);
  EXPECT_EQ(current_success_probability(done, Decimal(0)), Decimal(1));

  // The target is cut to the 10 periods and the hits to the 3 periods done.
  const auto clamped = evaluate_mn_progress(10, 12, 3, 5);
  EXPECT_EQ(clamped.target_hits, 10);
  EXPECT_EQ(clamped.hit_count, 3);
  EXPECT_EQ(evaluate_mn_progress(0, 0, -1, -1).total_periods, 1);
}

TEST(mn_betting, 延长期数) {
  // Seven hits are missing and five periods remain, so two more are needed.
  EXPECT_EQ(required_period_extension(10, 8, 5, 1), 2);
  EXPECT_EQ(required_period_extension(10, 5, 5, 1), 0);
}

TEST(mn_betting, 只回收亏损的倍数) {
  using namespace mn_betting_calculator;
  const auto config = build_mn_config(json{{"plan_total_periods", 10}, {"target_hits", 12}},
                                      Decimal(10), Decimal::parse("19.8"), std::nullopt);
  EXPECT_EQ(config.total_periods, 10);
  EXPECT_EQ(config.target_hits, 10);
  EXPECT_TRUE(config.extension_on_unreachable);
  EXPECT_FALSE(build_mn_config(json{{"extension_on_unreachable", false}}, Decimal(1), Decimal(2),
                               std::nullopt)
                   .extension_on_unreachable);

  const auto three = build_mn_config(json{{"total_periods", 10}, {"plan_target_hits", 3}},
                                     Decimal(10), Decimal::parse("19.8"), std::nullopt);
  const auto first = calculate_mn_execution(three, 0, Decimal(0));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->multiplier, 1);
  // a loss of 100 over 2 hits still needed: 100 / 2 / 9.8 = 5.102
  const auto behind = calculate_mn_execution(three, 1, Decimal(-100));
  EXPECT_EQ(behind->theoretical_multiplier.to_string(), "5.102");
  // The multiplier rounds up: over two hits 5 earns 98, short of 100, while 6 earns 117.6.
  EXPECT_EQ(behind->multiplier, 6);
  EXPECT_EQ(calculate_mn_execution(three, 0, Decimal(50), 4)->multiplier, 4);
  EXPECT_FALSE(calculate_mn_execution(three, 3, Decimal(-10)).has_value());
  // A return equal to the stake leaves no net win to recover a loss with.
  const auto even = build_mn_config(json::object(), Decimal(10), Decimal(10), std::nullopt);
  EXPECT_FALSE(calculate_mn_execution(even, 0, Decimal(-10)).has_value());
}

}  // namespace mn_betting_test
