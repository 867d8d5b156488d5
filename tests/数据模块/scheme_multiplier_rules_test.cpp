/*
 * Checks the rules that the betting calculators share for turning a theoretical multiple into a
 * whole multiple, a stake and a payout. It also feeds the same unusable amounts to the five
 * calculators, which must agree that no execution exists. The last test fixes the text of the stop
 * codes.
 */
#include "数据模块/scheme_multiplier_rules.h"

#include "数据模块/hit_rate_betting_calculator.h"
#include "数据模块/layered_betting_calculator.h"
#include "数据模块/middle_recovery_betting_calculator.h"
#include "数据模块/mn_betting_calculator.h"
#include "数据模块/push_wave_betting_calculator.h"

#include <gtest/gtest.h>

namespace scheme_multiplier_rules_test {

using namespace scheme_multiplier_rules;
using json = nlohmann::ordered_json;

TEST(scheme_multiplier_rules, 由理论倍数得执行) {
  // The multiple is rounded up from the raw value: 2.0005 gives 3. Had it been taken from the
  // displayed 2.000 it would be 2, and the stake too small. Stake and payout then follow from the
  // whole multiple: 0.2 times 3 is 0.600, and 198 times 3 is 594.000.
  const auto run =
      execution_for_raw(Decimal::parse("0.2"), Decimal(198), Decimal::parse("2.0005"), 1);
  ASSERT_TRUE(run.has_value());
  // ties go to the even digit
  EXPECT_EQ(run->theoretical_multiplier.to_string(), "2.000");
  EXPECT_EQ(run->multiplier, 3);
  EXPECT_EQ(run->current_stake.to_string(), "0.600");
  EXPECT_EQ(run->payout.to_string(), "594.000");
  EXPECT_EQ(execution_for_raw(Decimal(1), Decimal(2), Decimal(1), 0)->multiplier, 1);
  // A raw multiple of 0 gives no execution. Neither does 1E+19, which is above the largest signed
  // 64-bit integer, about 9.22E+18.
  EXPECT_FALSE(execution_for_raw(Decimal(1), Decimal(2), Decimal(0), 1).has_value());
  EXPECT_FALSE(execution_for_raw(Decimal(1), Decimal(2), Decimal::parse("1E+19"), 1).has_value());
  // A tie again goes to the even digit, here upwards: 2.0015 lies between 2.001 and 2.002. A value
  // as large as 1E+40 comes back unchanged.
  EXPECT_EQ(to_milli(Decimal::parse("2.0015")).to_string(), "2.002");
  EXPECT_EQ(to_milli(Decimal::parse("1E+40")), Decimal::parse("1E+40"));
}

// Amounts with which no method can form a multiple: each core gives no
// execution, so the preview and the editor show the scheme as invalid.
TEST(scheme_multiplier_rules, 无法形成倍数) {
  struct Case {
    const char* base_cost;
    const char* bonus;
  };
  // A multiple can only recover money if a hit pays more than it costs and the cost is positive.
  // The rows break this in turn: bonus equal to cost, just below it, cost zero, cost negative, and
  // bonus zero.
  const Case cases[] = {{"10", "10"}, {"10", "9.99"}, {"0", "19.8"}, {"-1", "5"}, {"10", "0"}};
  const json params = json{{"target_profit", 30}, {"target_mode", "custom"}};
  for (const auto& c : cases) {
    const Decimal base = Decimal::parse(c.base_cost);
    const Decimal bonus = Decimal::parse(c.bonus);
    SCOPED_TRACE(std::string(c.base_cost) + " / " + c.bonus);
    const auto hit_rate = hit_rate_betting_calculator::build_hit_rate_config(
        params, base, bonus, 10, std::nullopt, true);
    EXPECT_FALSE(
        hit_rate_betting_calculator::calculate_hit_rate_execution(hit_rate, 0, 0, Decimal(0)));
    // The simulation has to report Invalid as well, so that a scheme without a first stake is not
    // taken for one that ran to a normal end.
    EXPECT_EQ(hit_rate_betting_calculator::simulate_worst_path(hit_rate).stop_code,
              BettingStop::Invalid);
    const auto middle = middle_recovery_betting_calculator::build_middle_recovery_config(
        params, base, bonus, 10, std::nullopt, true);
    EXPECT_FALSE(middle_recovery_betting_calculator::calculate_middle_recovery_execution(
        middle, 0, 0, Decimal(0)));
    EXPECT_EQ(middle_recovery_betting_calculator::simulate_worst_path(middle).stop_code,
              BettingStop::Invalid);
    const auto layered =
        layered_betting_calculator::build_layered_config(params, base, bonus, std::nullopt);
    EXPECT_FALSE(layered_betting_calculator::calculate_layered_execution(layered, Decimal(0)));
    // This calculator has two ways in, the start plan and the execution of a later step, and both
    // must refuse.
    const auto wave =
        push_wave_betting_calculator::build_push_wave_config(params, base, bonus, std::nullopt);
    EXPECT_FALSE(push_wave_betting_calculator::calculate_push_wave_start_plan(wave, Decimal(0)));
    EXPECT_FALSE(push_wave_betting_calculator::calculate_push_wave_execution(wave, 1, Decimal(0),
                                                                             Decimal(0)));
    const auto mn =
        mn_betting_calculator::build_mn_config(json::object(), base, bonus, std::nullopt);
    // Starts from a loss of 10, so there is something to recover and the refusal is due to the
    // amounts.
    EXPECT_FALSE(mn_betting_calculator::calculate_mn_execution(mn, 0, Decimal(-10)));
  }
}

// Fixes the exact spelling of the codes, since a renamed one would break whatever compares the
// text. None gives an empty string for both the betting and the cycle codes.
TEST(scheme_multiplier_rules, 停止代码文字) {
  EXPECT_EQ(betting_stop_text(BettingStop::None), QString());
  EXPECT_EQ(betting_stop_text(BettingStop::Invalid), QStringLiteral("invalid"));
  EXPECT_EQ(betting_stop_text(BettingStop::MaxCapital), QStringLiteral("max_capital"));
  EXPECT_EQ(betting_stop_text(BettingStop::SimulationLimit), QStringLiteral("simulation_limit"));
  EXPECT_EQ(cycle_stop_text(CycleStop::Success), QStringLiteral("success"));
  EXPECT_EQ(cycle_stop_text(CycleStop::None), QString());
}

}  // namespace scheme_multiplier_rules_test
