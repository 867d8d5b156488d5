/*
 * Checks a staking plan that walks along the Fibonacci sequence, moving by a rule after each hit
 * or miss. Known results are consumed first and later periods are assumed to be misses, so a plan
 * without results shows the worst path. The walk ends at the requested number of periods, at the
 * end of the sequence or before a stake that exceeds the capital. Bad input gives an invalid plan
 * with a message and no rows.
 */
#include "数据模块/fibonacci_betting.h"

#include <gtest/gtest.h>

namespace fibonacci_betting_test {

using namespace fibonacci_betting;

Decimal d(const char* text) { return Decimal::parse(text); }

// Sets only cost, bonus and length; the other fields keep their defaults. The cases below show
// those as a limit of 20 places, a start at place 1, one step forward on a miss and two back on a
// hit.
FibonacciPlanRequest request(int periods) {
  FibonacciPlanRequest r;
  r.base_cost = Decimal(2);
  r.single_bonus = d("19.8");
  r.periods = periods;
  return r;
}

TEST(fibonacci_betting, 默认参数走到序列上限) {
  // Asks for more periods than the sequence has places, so the walk stops at place 20 with five
  // periods unused.
  const auto plan = build_fibonacci_betting_plan(request(25));
  ASSERT_EQ(plan.rows.size(), 20U);
  const std::int64_t first[] = {1, 1, 2, 3, 5, 8};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(plan.rows[i].multiplier, first[i]);
  const auto& last = plan.rows.back();
  EXPECT_EQ(last.sequence_index, 20);
  EXPECT_EQ(last.multiplier, 6765);
  // There is no place 21 to move to, so the next index stays at the limit.
  EXPECT_EQ(last.next_sequence_index, 20);
  EXPECT_EQ(plan.stop_code, FibonacciStop::max_sequence);
  EXPECT_EQ(plan.stop_period, 20);
  EXPECT_EQ(plan.stop_sequence_index, 20);
  EXPECT_EQ(plan.highest_multiplier, 6765);
  // every period missed: the loss before period 20 is 2 × (F(21) − 1)
  EXPECT_EQ(last.capital_needed, Decimal(2 * 10945 + 2 * 6765));
  EXPECT_EQ(plan.peak_capital, last.capital_needed);
  // The first 20 terms add up to F(22) − 1 = 17710, each costing 2, which gives a final loss of
  // 35420.
  EXPECT_EQ(plan.final_profit, Decimal(-2 * 17710));
  EXPECT_EQ(plan.rows[0].payout.to_string(), "0.000");
  EXPECT_EQ(plan.rows[0].note, MISS_NOTE);
  EXPECT_EQ(plan.actual_result_count, 0);
  // Without recorded results the next period to play is the first one, even though the plan
  // already holds 20 assumed rows.
  ASSERT_NE(plan.next_row(), nullptr);
  EXPECT_EQ(plan.next_row()->period, 1);
}

TEST(fibonacci_betting, 结果与移动) {
  auto r = request(4);
  // Period 1 loses 2. Period 2 stakes 2 at place 2 and is paid 19.8, which is 17.8 for the period
  // and 15.8 in total.
  r.results = {QStringLiteral("挂"), QStringLiteral("中")};
  const auto plan = build_fibonacci_betting_plan(r);
  ASSERT_EQ(plan.rows.size(), 4U);
  EXPECT_EQ(plan.rows[1].result, QStringLiteral("中"));
  EXPECT_EQ(plan.rows[1].sequence_index, 2);
  EXPECT_EQ(plan.rows[1].next_sequence_index, 1);  // backward 2 from 2, never below 1
  EXPECT_EQ(plan.rows[1].payout.to_string(), "19.800");
  EXPECT_EQ(plan.rows[1].period_profit.to_string(), "17.800");
  EXPECT_EQ(plan.rows[1].cumulative_profit.to_string(), "15.800");
  EXPECT_EQ(plan.rows[1].note, HIT_NOTE);
  EXPECT_EQ(plan.rows[2].result, QStringLiteral("挂"));  // assumed
  EXPECT_EQ(plan.actual_result_count, 2);
  EXPECT_EQ(plan.next_row()->period, 3);
  // a running profit does not reduce the capital a stake needs
  EXPECT_EQ(plan.rows[2].capital_needed, Decimal(2));

  struct Case {
    const char* name;
    QString miss_action;
    int miss_steps;
    std::vector<int> positions;
    FibonacciStop stop;
  };
  // Zero steps forward stay in place, and an unknown action does not move even with 3 steps given.
  // Two steps go from place 1 to 3 to 5.
  const Case cases[] = {
      {"reset 0", QStringLiteral("reset"), 0, {1, 1, 1}, FibonacciStop::none},
      {"forward 0", QStringLiteral("forward"), 0, {1, 1, 1}, FibonacciStop::none},
      {"unknown", QStringLiteral("前进"), 3, {1, 1, 1}, FibonacciStop::none},
      {"forward 2", QStringLiteral("forward"), 2, {1, 3, 5}, FibonacciStop::none},
  };
  for (const auto& c : cases) {
    auto moved = request(3);
    moved.miss_action = c.miss_action;
    moved.miss_steps = c.miss_steps;
    const auto table = build_fibonacci_betting_plan(moved);
    std::vector<int> positions;
    for (const auto& row : table.rows) positions.push_back(row.sequence_index);
    EXPECT_EQ(positions, c.positions) << c.name;
    EXPECT_EQ(table.stop_code, c.stop) << c.name;
  }

  // Three results for two periods: the surplus one is ignored, and with both rows settled there is
  // no next row.
  auto many = request(2);
  many.results = {QStringLiteral("中"), QStringLiteral("中"), QStringLiteral("中")};
  const auto used = build_fibonacci_betting_plan(many);
  EXPECT_EQ(used.actual_result_count, 2);
  EXPECT_EQ(used.next_row(), nullptr);
}

TEST(fibonacci_betting, 停止与无效) {
  auto capped = request(5);
  // The first stake of 2 already exceeds 1.5, so no row is made. The stop still reports the period
  // and the capital it would have needed.
  capped.max_capital = d("1.5");
  const auto by_cap = build_fibonacci_betting_plan(capped);
  EXPECT_TRUE(by_cap.rows.empty());
  EXPECT_EQ(by_cap.stop_code, FibonacciStop::max_capital);
  EXPECT_EQ(by_cap.stop_period, 1);
  EXPECT_EQ(by_cap.stop_capital, Decimal(2));

  auto single = request(5);
  // With a single place the first row is also the last, so the plan stops after it.
  single.max_sequence_index = 1;
  const auto by_limit = build_fibonacci_betting_plan(single);
  EXPECT_EQ(by_limit.rows.size(), 1U);
  EXPECT_EQ(by_limit.stop_code, FibonacciStop::max_sequence);
  EXPECT_EQ(build_fibonacci_sequence(1), std::vector<std::int64_t>{1});

  struct Case {
    const char* name;
    FibonacciPlanRequest request;
    QString message;
  };
  // Each request is valid except for one field, so the message can only come from that field.
  auto no_base = request(3);
  no_base.base_cost = Decimal(0);
  auto no_bonus = request(3);
  no_bonus.single_bonus = Decimal(-1);
  auto low_start = request(3);
  low_start.start_index = 0;
  auto high_start = request(3);
  // One past the default limit of 20 places.
  high_start.start_index = 21;
  const Case cases[] = {
      {"base", no_base, QStringLiteral("单期基础投入必须大于 0。")},
      {"bonus", no_bonus, QStringLiteral("平台赔率奖金必须大于 0。")},
      {"start 0", low_start, QStringLiteral("起始序号必须在 1 和最大序列位之间。")},
      {"start 21", high_start, QStringLiteral("起始序号必须在 1 和最大序列位之间。")},
  };
  for (const auto& c : cases) {
    const auto plan = build_fibonacci_betting_plan(c.request);
    EXPECT_EQ(plan.stop_code, FibonacciStop::invalid) << c.name;
    EXPECT_TRUE(plan.rows.empty()) << c.name;
    EXPECT_EQ(plan.error_message, c.message) << c.name;
    EXPECT_EQ(plan.peak_capital, Decimal(0)) << c.name;
  }
}

TEST(fibonacci_betting, 结果文本解析) {
  // Several words and the letter x map to the two results: 胜 and 赢 count as hits, 亏, x and 输 as
  // misses. Commas, blanks, 、 and line breaks only separate.
  EXPECT_EQ(parse_fibonacci_results(QStringLiteral("胜,亏 赢、x挂\n中输")),
            (QStringList{QStringLiteral("中"), QStringLiteral("挂"), QStringLiteral("中"),
                         QStringLiteral("挂"), QStringLiteral("中"), QStringLiteral("挂")}));
  // Characters that stand for no result are skipped without an error.
  EXPECT_TRUE(parse_fibonacci_results(QStringLiteral("abc")).isEmpty());
}

}  // namespace fibonacci_betting_test
