#include "数据模块/regular_betting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regular_betting_test {

using namespace regular_betting;

Decimal d(const char* text) { return Decimal::parse(text); }

RegularPlanRequest request(RegularTargetMode mode, int periods) {
  RegularPlanRequest r;
  r.base_cost = Decimal(2);
  r.single_bonus = d("19.8");
  r.periods = periods;
  r.target_mode = mode;
  return r;
}

std::vector<std::int64_t> multiples_of(const RegularBettingPlan& plan) {
  std::vector<std::int64_t> out;
  for (const auto& row : plan.rows) out.push_back(row.multiplier.to_int64().value_or(-1));
  return out;
}

TEST(regular_betting, 固定收益表) {
  auto r = request(RegularTargetMode::fixed_profit, 7);
  r.fixed_profit = Decimal(10);
  const auto plan = build_regular_betting_plan(r);
  EXPECT_EQ(plan.stop_code, RegularStop::none);
  EXPECT_EQ(multiples_of(plan), (std::vector<std::int64_t>{1, 1, 1, 1, 2, 2, 2}));
  const char* cumulative[] = {"2", "4", "6", "8", "12", "16", "20"};
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    EXPECT_EQ(plan.rows[i].cumulative_stake, d(cumulative[i])) << i;
    EXPECT_EQ(plan.rows[i].target_profit, Decimal(10));
    EXPECT_FALSE(plan.rows[i].target_rate.has_value());
  }
  // the fifth period: (8 + 10) ÷ 17.8 is above 1
  const auto& fifth = plan.rows[4];
  EXPECT_EQ(fifth.current_stake.to_string(), "4.000");
  EXPECT_EQ(fifth.payout.to_string(), "39.600");
  EXPECT_EQ(fifth.hit_profit.to_string(), "27.600");
  EXPECT_EQ(fifth.profit_rate.to_string(), "230.000000");
  EXPECT_EQ(plan.peak_capital, Decimal(20));
  EXPECT_EQ(plan.highest_multiplier, Decimal(2));
  // the lowest rate is the last row's: 39.6 − 20 over 20
  EXPECT_EQ(plan.lowest_profit_rate, Decimal(98));
}

TEST(regular_betting, 收益率与阶梯与自定义) {
  auto rate = request(RegularTargetMode::profit_rate, 3);
  const auto by_rate = build_regular_betting_plan(rate);
  ASSERT_EQ(by_rate.rows.size(), 3U);
  EXPECT_EQ(by_rate.rows[0].multiplier, Decimal(1));
  EXPECT_EQ(by_rate.rows[0].target_profit, Decimal(0));
  EXPECT_EQ(by_rate.rows[0].target_rate, d("0.01"));
  for (const auto& row : by_rate.rows) EXPECT_GE(row.profit_rate, Decimal(1));

  auto ladder = request(RegularTargetMode::ladder_profit, 4);
  ladder.ladder_start_profit = Decimal(1);
  ladder.ladder_step_profit = Decimal(1);
  const auto by_ladder = build_regular_betting_plan(ladder);
  for (std::size_t k = 0; k < by_ladder.rows.size(); ++k) {
    EXPECT_EQ(by_ladder.rows[k].target_profit, Decimal(static_cast<int>(k) + 1));
    EXPECT_GE(by_ladder.rows[k].hit_profit, by_ladder.rows[k].target_profit);
  }

  // custom repeats its last multiple and skips the bonus check
  auto custom = request(RegularTargetMode::custom, 5);
  custom.single_bonus = Decimal(1);
  custom.custom_multipliers = {1, 2, 4};
  const auto by_custom = build_regular_betting_plan(custom);
  EXPECT_EQ(by_custom.stop_code, RegularStop::none);
  EXPECT_EQ(multiples_of(by_custom), (std::vector<std::int64_t>{1, 2, 4, 4, 4}));
  EXPECT_LT(by_custom.rows[0].hit_profit, Decimal(0));
  EXPECT_EQ(target_mode_from_text(QStringLiteral("whatever")), RegularTargetMode::custom);
  auto plain = request(RegularTargetMode::custom, 2);
  EXPECT_EQ(multiples_of(build_regular_betting_plan(plain)), (std::vector<std::int64_t>{1, 1}));
}

TEST(regular_betting, 停止情形) {
  struct Case {
    const char* name;
    RegularPlanRequest request;
    RegularStop stop;
    int stop_period;
    std::size_t rows;
    const char* stop_capital;
    QString message;
  };
  auto zero_base = request(RegularTargetMode::fixed_profit, 3);
  zero_base.base_cost = Decimal(0);
  auto low_bonus = request(RegularTargetMode::fixed_profit, 3);
  low_bonus.single_bonus = Decimal(2);
  auto high_rate = request(RegularTargetMode::profit_rate, 3);
  high_rate.profit_rate = Decimal(10);  // 17.8 − 10 × 2 < 0
  auto cap_first = request(RegularTargetMode::fixed_profit, 3);
  cap_first.max_capital = Decimal(2);
  auto cap_below = request(RegularTargetMode::fixed_profit, 3);
  cap_below.max_capital = d("1.5");
  auto bad_custom = request(RegularTargetMode::custom, 3);
  bad_custom.custom_multipliers = {1, 0};
  // a bonus just above the cost multiplies the stake about 2000 times a
  // period until it no longer fits the 28-digit context
  auto runaway = request(RegularTargetMode::fixed_profit, 50);
  runaway.single_bonus = d("2.001");
  const Case cases[] = {
      {"base", zero_base, RegularStop::invalid, 0, 0, "0", INVALID_BASE_COST_MESSAGE},
      {"bonus", low_bonus, RegularStop::invalid, 0, 0, "0", BONUS_TOO_LOW_MESSAGE},
      {"rate", high_rate, RegularStop::invalid, 1, 0, "0", TARGET_UNREACHABLE_MESSAGE},
      {"cap=first", cap_first, RegularStop::max_capital, 2, 1, "4", QString()},
      {"cap<first", cap_below, RegularStop::max_capital, 1, 0, "2", QString()},
      {"custom 0", bad_custom, RegularStop::invalid, 2, 1, "0", TARGET_UNREACHABLE_MESSAGE},
  };
  for (const auto& c : cases) {
    const auto plan = build_regular_betting_plan(c.request);
    EXPECT_EQ(plan.stop_code, c.stop) << c.name;
    EXPECT_EQ(plan.stop_period, c.stop_period) << c.name;
    EXPECT_EQ(plan.rows.size(), c.rows) << c.name;
    EXPECT_EQ(plan.stop_capital, d(c.stop_capital)) << c.name;
    EXPECT_EQ(plan.error_message, c.message) << c.name;
    EXPECT_EQ(plan.peak_capital, plan.rows.empty() ? Decimal(0) : plan.rows.back().cumulative_stake)
        << c.name;
  }
  const auto plan = build_regular_betting_plan(runaway);
  EXPECT_EQ(plan.stop_code, RegularStop::invalid);
  EXPECT_EQ(plan.error_message, TARGET_UNREACHABLE_MESSAGE);
  EXPECT_GT(plan.rows.size(), 3U);
  EXPECT_LT(plan.rows.size(), 50U);
  EXPECT_GT(plan.highest_multiplier, Decimal(std::numeric_limits<std::int64_t>::max()));
}

TEST(regular_betting, 倍数序列解析) {
  EXPECT_EQ(parse_multiplier_sequence(QStringLiteral("1，2、4,, 0, x, 8")),
            (std::vector<std::int64_t>{1, 2, 4, 8}));
  EXPECT_TRUE(parse_multiplier_sequence(QStringLiteral("1 2 3")).empty());
  EXPECT_TRUE(parse_multiplier_sequence(QStringLiteral("2.5,-1")).empty());
  EXPECT_EQ(safe_rate(Decimal(5), Decimal(0)), Decimal(0));
}

// profit ÷ stake × 100 to the micro-unit, as the decimal module of Python
// computes it at 28 digits: the quotient rounds first, so a tail beyond its
// 28 digits can make a tie of the last place or undo one; 28 digits of the
// quantized rate are the most there is.
TEST(regular_betting, 收益率与逐步舍入的参考一致) {
  struct Case {
    const char* profit;
    const char* stake;
    const char* rate;  // nullptr: InvalidOperation
  };
  const Case cases[] = {
      {"98.000", "0.200", "49000.000000"},
      {"1", "3", "33.333333"},
      {"2", "3", "66.666667"},
      {"-1", "3", "-33.333333"},
      {"-2", "0.300", "-666.666667"},
      {"1", "7", "14.285714"},
      {"0", "7.000", "0.000000"},
      {"-0", "5", "-0.000000"},
      {"-8.5", "2446932374108219657276828.000", "-0.000000"},
      {"2446932374108219657276828.000", "2446932374108219657276828.000", "100.000000"},
      // ties of the last place: to even
      {"0.000000005", "1", "0.000000"},
      {"0.000000015", "1", "0.000002"},
      {"-0.000000015", "1", "-0.000002"},
      {"0.0000025", "1", "0.000250"},
      // a tail past the quotient's 28 digits: kept, or rounded into a tie
      {"0.000000005000000000000000000000000001", "1", "0.000001"},
      {"0.000000004999999999999999999999999999", "1", "0.000000"},
      {"0.000000025000000000000000000000000001", "1", "0.000002"},
      {"99999999999999999999.999", "1", "9999999999999999999999.900000"},
      {"9999999999999999999999.999", "1", nullptr},
      {"123456789012345678901234567", "3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profit) + " / " + c.stake);
    if (c.rate == nullptr) {
      try {
        (void)safe_rate(d(c.profit), d(c.stake));
        ADD_FAILURE() << "no error";
      } catch (const DecimalError& error) {
        EXPECT_EQ(error.failure(), DecimalFailure::InvalidOperation);
      }
      continue;
    }
    EXPECT_EQ(safe_rate(d(c.profit), d(c.stake)).to_string(), c.rate);
  }
}

// safe_rate takes one division where the figures allow it. It must give
// what the decimal operators give, which round the quotient to 28 digits
// before the micro-unit: also where that first rounding lands on half a
// micro-unit (a profit of k + 1/2 micro-units of rate and a tail just
// inside or outside the quotient's last place), for long operands and
// far-apart exponents, and the same error where the rate has too many
// digits.
TEST(regular_betting, 收益率一次除法与十进制运算一致) {
  const Decimal micro = d("0.000001");
  const auto outcome = [](const auto& make) -> std::string {
    try {
      return make().to_string();
    } catch (const DecimalError& error) {
      return "error " + std::to_string(static_cast<int>(error.failure()));
    }
  };
  const auto check = [&](const Decimal& profit, const Decimal& stake) {
    EXPECT_EQ(outcome([&] { return safe_rate(profit, stake); }),
              outcome([&] { return (profit / stake * Decimal(100)).quantize(micro); }))
        << profit.to_string() << " / " << stake.to_string();
  };
  DecimalContext wide(90);
  const Decimal per_micro = d("1E-8");  // a micro-unit of rate is stake × 10^-8
  for (const char* stake_text : {"0.001", "0.003", "7", "2.5", "123456.789", "98765432109.877"}) {
    const Decimal stake = d(stake_text);
    for (const char* k_text : {"0", "1", "2", "7", "1234566", "98765432109876543210"}) {
      const Decimal half =
          wide.multiply(wide.multiply(wide.add(d(k_text), d("0.5")), stake), per_micro);
      // the quotient's last place is 10^(digits of k - 28) micro-units; a
      // tail of 4 in a place lies within one of them at twice its distance
      for (int place = -40; place <= -4; ++place) {
        for (const char* lead : {"1E", "4E"}) {
          const Decimal tail = wide.multiply(
              wide.multiply(d((lead + std::to_string(place)).c_str()), stake), per_micro);
          for (const Decimal& profit :
               {wide.add(half, tail), wide.subtract(half, tail), wide.subtract(tail, half)}) {
            check(profit, stake);
          }
        }
      }
      check(half, stake);
    }
  }
  // spread figures: coefficients of 1 to 38 digits, exponents -12 to 3
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 11;
  };
  const auto spread = [&] {
    std::string digits = std::to_string(next() % 9 + 1);
    const auto length = static_cast<int>(next() % 38);
    while (static_cast<int>(digits.size()) <= length) digits += std::to_string(next() % 10);
    digits += "E" + std::to_string(static_cast<int>(next() % 16) - 12);
    return d(digits.c_str());
  };
  for (int i = 0; i < 3000; ++i) {
    const Decimal stake = spread();
    const Decimal profit = spread();
    check(i % 2 == 0 ? profit : -profit, stake);
  }
}

// The table of a profit target step by step with the decimal operators, as
// written out in the method's formulas: each figure's value and its
// exponent, and where and how the table stops.
struct ReferenceTable {
  // period, multiple, stake, cumulative, payout, hit, rate, target
  std::vector<std::array<std::string, 8>> rows;
  std::string peak;
  std::string highest = "0";
  std::string lowest = "0";
  RegularStop stop = RegularStop::none;
  int stop_period = 0;
  std::string stop_capital = "0";
};

ReferenceTable reference_table(const RegularPlanRequest& r) {
  const Decimal milli = d("0.001");
  const Decimal micro = d("0.000001");
  ReferenceTable table;
  Decimal prior(0);
  std::optional<Decimal> highest;
  std::optional<Decimal> lowest;
  const Decimal unit = r.single_bonus - r.base_cost;
  for (int k = 1; k <= r.periods; ++k) {
    try {
      const Decimal target = r.target_mode == RegularTargetMode::ladder_profit
                                 ? r.ladder_start_profit + r.ladder_step_profit * Decimal(k - 1)
                                 : r.fixed_profit;
      const Decimal wanted = std::max(Decimal(0), target);
      const Decimal multiple =
          std::max(Decimal(1), ((prior + wanted) / unit).to_integral(DecimalRounding::Ceiling));
      const Decimal stake = (r.base_cost * multiple).quantize(milli);
      const Decimal cumulative = (prior + stake).quantize(milli);
      if (r.max_capital && cumulative > *r.max_capital) {
        table.stop = RegularStop::max_capital;
        table.stop_period = k;
        table.stop_capital = cumulative.to_string();
        break;
      }
      const Decimal payout = (r.single_bonus * multiple).quantize(milli);
      const Decimal hit = (payout - cumulative).quantize(milli);
      const Decimal rate =
          cumulative <= Decimal(0) ? Decimal(0) : (hit / cumulative * Decimal(100)).quantize(micro);
      table.rows.push_back({std::to_string(k), multiple.to_string(), stake.to_string(),
                            cumulative.to_string(), payout.to_string(), hit.to_string(),
                            rate.to_string(), target.to_string()});
      if (!highest || multiple > *highest) highest = multiple;
      if (!lowest || rate < *lowest) lowest = rate;
      prior = cumulative;
    } catch (const DecimalError&) {
      table.stop = RegularStop::invalid;
      table.stop_period = k;
      break;
    }
  }
  table.peak = prior.to_string();
  if (highest) table.highest = highest->to_string();
  if (lowest) table.lowest = lowest->to_string();
  return table;
}

// The plan against the reference, figure for figure as text.
void expect_reference(const RegularPlanRequest& r) {
  const auto plan = build_regular_betting_plan(r);
  const auto expected = reference_table(r);
  ASSERT_EQ(plan.rows.size(), expected.rows.size());
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    const auto& row = plan.rows[i];
    const std::array<std::string, 8> got = {
        std::to_string(row.period),    row.multiplier.to_string(),
        row.current_stake.to_string(), row.cumulative_stake.to_string(),
        row.payout.to_string(),        row.hit_profit.to_string(),
        row.profit_rate.to_string(),   row.target_profit.to_string()};
    ASSERT_EQ(got, expected.rows[i]) << "period " << i + 1;
    ASSERT_FALSE(row.target_rate.has_value());
  }
  EXPECT_EQ(plan.peak_capital.to_string(), expected.peak);
  EXPECT_EQ(plan.highest_multiplier.to_string(), expected.highest);
  EXPECT_EQ(plan.lowest_profit_rate.to_string(), expected.lowest);
  EXPECT_EQ(plan.stop_code, expected.stop);
  EXPECT_EQ(plan.stop_period, expected.stop_period);
  EXPECT_EQ(plan.stop_capital.to_string(), expected.stop_capital);
  EXPECT_EQ(plan.error_message,
            expected.stop == RegularStop::invalid ? TARGET_UNREACHABLE_MESSAGE : QString());
}

// The rows of a profit target are made on fixed-width integers wherever the
// values allow: they must be the decimal operators' figures, digit for digit
// and exponent for exponent, also where a step leaves that road (a zero
// first sum, stakes past 28 digits, more decimals than the milli-unit, a
// target below zero or written with a positive exponent, a whole number
// with an exponent above 0, a cap).
TEST(regular_betting, 定额收益表与十进制逐步计算一致) {
  struct Case {
    const char* base;
    const char* bonus;
    const char* target;
    int periods;
    RegularTargetMode mode = RegularTargetMode::fixed_profit;
    const char* step = "0";
    const char* cap = nullptr;
  };
  const Case cases[] = {
      {"0.2", "198", "10", 500},
      {"2", "19.8", "10", 500},
      {"2", "19.8", "0", 30},
      {"2", "19.8", "-5", 30},
      {"0.0025", "0.0195", "0.0105", 80},
      {"0.002", "0.0195", "0.0005", 80},
      {"1.5", "1.7", "3.333", 60},
      {"2", "2.001", "10", 50},
      {"1E+1", "3E+1", "1E+2", 40},
      {"2", "19.8", "1E+1", 40},
      {"0.02", "1.96", "0.5", 120, RegularTargetMode::ladder_profit, "0.25"},
      {"2", "19.8", "-3", 60, RegularTargetMode::ladder_profit, "0.7"},
      {"2", "19.8", "10", 60, RegularTargetMode::fixed_profit, "0", "5000"},
      {"0.2", "0.3", "99999999999999999999999", 5},
      {"3", "7", "0.000000000000000000000000000001", 20},
      // stakes in thousandths pass 28 digits on the way
      {"2000", "19800", "10", 500},
      {"0.002", "0.0198", "0.01", 500},
      // a rate exactly half a micro-unit past its last one: in the second
      // period and in the third
      {"0.256", "1.025", "0", 5},
      {"0.512", "3.537", "0", 5},
      // sums past 2^64 thousandths whose 28-digit quotient by the unit
      // profit rounds down to a whole number of 27 digits: no multiple more
      {"0.005", "0.007", "0", 60},
      {"0.004", "0.007", "0", 90},
      // a payout, a profit times 10^8 past 64 bits while the stakes fit
      {"0.001", "10000000000000000", "15000000000000000", 5},
      {"2", "19.8", "1000000000", 20},
      // a first stake past 2^128 thousandths whose low 128 bits are small
      {"1099511627.776", "1099511627.777", "309485009821345068724781.057", 3},
      // more periods than the table reserves rows for
      {"0.2", "198", "10", 1200},
      // profits times 10^8 past 64 bits, rates past them at first, and a
      // cap on the way
      {"0.001", "1000000000", "0", 80, RegularTargetMode::fixed_profit, "0", "0.05"},
      {"0.001", "1000000000", "0", 40},
      // a ladder whose target leaps once the rates have fallen within 64
      // bits: the next rate is past them again
      {"0.001", "1000000000", "-24000000000", 20, RegularTargetMode::ladder_profit, "2000000000"},
      // a second row past 2^64 thousandths whose sum is 10^9 unit profits
      // (of 2·10^18 + 1 thousandths) and one thousandth: its 28-digit
      // quotient drops the thousandth, so the multiple is 10^9, not one more
      {"2000000000000000.001", "4000000000000000.002", "2000000000000000001000000", 3,
       RegularTargetMode::ladder_profit, "-2000000000000000000999999.999"},
      // caps the thousandths cannot hold, below zero, and met exactly
      {"2", "19.8", "10", 60, RegularTargetMode::fixed_profit, "0", "5000.0005"},
      {"2", "19.8", "10", 60, RegularTargetMode::fixed_profit, "0", "1E+30"},
      {"2", "19.8", "10", 5, RegularTargetMode::fixed_profit, "0", "-1"},
      {"2", "19.8", "10", 10, RegularTargetMode::fixed_profit, "0", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.bonus + " " + c.target);
    RegularPlanRequest r;
    r.base_cost = d(c.base);
    r.single_bonus = d(c.bonus);
    r.periods = c.periods;
    r.target_mode = c.mode;
    r.fixed_profit = d(c.target);
    r.ladder_start_profit = d(c.target);
    r.ladder_step_profit = d(c.step);
    if (c.cap != nullptr) r.max_capital = d(c.cap);
    expect_reference(r);
  }
}

// The same over drawn settings: costs and bonuses of one to eighteen digits
// with up to four decimals or a positive exponent, targets from below zero
// to past 2^64 thousandths, ladders that fall and rise, caps anywhere, so
// that tables cross 64 bits, 128 bits and 28 digits on the way.
TEST(regular_betting, 定额收益表随机设置与十进制逐步计算一致) {
  std::uint64_t seed = 0x2545F4914F6CDD1DULL;
  const auto next = [&seed](std::uint64_t below) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (seed >> 11) % below;
  };
  // digits digits (first not zero) at an exponent from `low` to `high`
  const auto drawn = [&](std::uint64_t longest, int low, int high) {
    std::string text = std::to_string(next(9) + 1);
    const auto length = next(longest);
    while (text.size() < length) text += std::to_string(next(10));
    const int exponent = low + static_cast<int>(next(static_cast<std::uint64_t>(high - low + 1)));
    return d((text + "E" + std::to_string(exponent)).c_str());
  };
  // mostly whole thousandths, now and then more decimals or a positive exponent
  const auto exponent_range = [&](int& low, int& high) {
    const auto kind = next(10);
    low = kind == 0 ? -6 : -3;
    high = kind == 1 ? 2 : 0;
  };
  for (int i = 0; i < 400; ++i) {
    RegularPlanRequest r;
    int low = 0;
    int high = 0;
    exponent_range(low, high);
    r.base_cost = drawn(next(4) == 0 ? 18 : 6, low, high);
    exponent_range(low, high);
    r.single_bonus = r.base_cost + drawn(next(4) == 0 ? 18 : 5, low, high);
    r.periods = static_cast<int>(next(300)) + 1;
    r.target_mode =
        next(3) == 0 ? RegularTargetMode::ladder_profit : RegularTargetMode::fixed_profit;
    exponent_range(low, high);
    switch (next(6)) {
      case 0:
        r.fixed_profit = Decimal(0);
        break;
      case 1:
        r.fixed_profit = -drawn(6, low, high);
        break;
      case 2:
        // about 2^64 thousandths
        r.fixed_profit = d("18446744073709551.615") + drawn(4, -3, 0) - drawn(4, -3, 0);
        break;
      default:
        r.fixed_profit = drawn(next(3) == 0 ? 20 : 6, low, high);
    }
    r.ladder_start_profit = r.fixed_profit;
    r.ladder_step_profit = next(2) == 0 ? drawn(5, low, high) : -drawn(5, low, high);
    if (next(3) == 0) r.max_capital = drawn(24, -4, 0);
    SCOPED_TRACE("base " + r.base_cost.to_string() + " bonus " + r.single_bonus.to_string() +
                 " target " + r.fixed_profit.to_string() + " step " +
                 r.ladder_step_profit.to_string() + " periods " + std::to_string(r.periods) +
                 " cap " + (r.max_capital ? r.max_capital->to_string() : std::string("none")));
    expect_reference(r);
    if (HasFatalFailure()) return;
  }
}

}  // namespace regular_betting_test
