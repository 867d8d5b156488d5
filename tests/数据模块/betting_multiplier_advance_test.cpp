/*
 * Plays hits and misses through the staking methods and checks the next multiple, the counters and
 * the end of a round. A step first books the settled result into the runtime state and then calls
 * the advance for a hit or a miss, which picks the next multiple from a table, a rule or a
 * calculator. The state is shared by these calls and carries over between runs, so tests reset it
 * wherever a fresh round is meant. Some tests call the advance directly, without the booking.
 */
#include "数据模块/betting_multiplier_advance.h"

#include "数据模块/betting_scheme_fixture.h"
#include "数据模块/betting_strategy_preparation.h"

#include <gtest/gtest.h>

namespace betting_multiplier_advance_test {

using namespace betting_multiplier_advance;
using betting_engine_records::AdvancedRuntimeRule;
using json = nlohmann::ordered_json;

Decimal d(const char* text) { return Decimal::parse(text); }

// Three stars at 2角 with one bet: formula cost 0.2, bonus 198.
using betting_scheme_fixture::scheme_with;

// The judging step's own bookkeeping before it asks for the advance.
void book(const BettingScheme& scheme, SchemeRuntimeState& state, bool hit) {
  // The settlement must use the multiple that was actually bet, so this has to happen before the
  // advance replaces current_multiplier.
  const auto settled =
      betting_strategy_preparation::formula_settlement(scheme, state.current_multiplier, hit);
  state.cycle_profit += settled.profit;
  // The hit-rate and the 中挂 methods keep separate counters; both sets are updated whatever the
  // scheme, which lets one helper serve every test that steps through it.
  state.hit_rate_completed += 1;
  state.middle_completed += 1;
  if (hit) {
    state.hit_rate_hit_count += 1;
    state.middle_hit_count += 1;
  } else {
    state.middle_miss_count += 1;
  }
  state.hit_rate_cycle_profit += settled.profit;
}

StrategyStep step(const BettingScheme& scheme, SchemeRuntimeState& state, char result) {
  const bool hit = result == 'h';
  book(scheme, state, hit);
  return hit ? advance_strategy_on_hit(scheme, state) : advance_strategy_on_miss(scheme, state);
}

// Runs the results ("m" miss, "h" hit) and gives the multiples after each
// step, 0 where the round ended.
std::vector<std::int64_t> run(const BettingScheme& scheme, SchemeRuntimeState& state,
                              const std::string& results) {
  std::vector<std::int64_t> multiples;
  for (const char result : results) {
    const auto outcome = step(scheme, state, result);
    // A boundary reason means that the calculator found no regular answer, so this helper suits
    // only schemes that stay solvable.
    EXPECT_TRUE(outcome.boundary_reason.isEmpty()) << outcome.boundary_reason.toStdString();
    multiples.push_back(outcome.round_over ? 0 : state.current_multiplier);
    // Results after the end of the round are not played, which makes the returned list shorter
    // than the input.
    if (outcome.round_over) break;
  }
  return multiples;
}

TEST(betting_multiplier_advance, 表格方法) {
  auto regular = scheme_with("普通倍投");
  SchemeRuntimeState state;
  state.multiplier_table = {1, 2, 4};
  // The third miss finds no fourth entry in the table and ends the round; below, a hit ends it at
  // once.
  EXPECT_EQ(run(regular, state, "mmm"), (std::vector<std::int64_t>{2, 4, 0}));
  state = {};
  state.multiplier_table = {1, 2, 4};
  EXPECT_EQ(run(regular, state, "mh"), (std::vector<std::int64_t>{2, 0}));

  auto fixed = scheme_with("固定金额");
  state = {};
  state.plan_period = 3;
  // The table is far longer than the plan, so it is plan_period that ends this round after three
  // misses.
  state.multiplier_table.assign(100, 2);
  EXPECT_EQ(run(fixed, state, "mmm"), (std::vector<std::int64_t>{2, 2, 0}));

  // Beyond the end of a table its last entry; an empty table bets 1.
  state = {};
  state.multiplier_table = {3, 5};
  state.current_round = 9;
  EXPECT_EQ(multiplier_from_table(state), 5);
  state.multiplier_table.clear();
  EXPECT_EQ(multiplier_from_table(state), 1);
}

TEST(betting_multiplier_advance, 斐波那契) {
  auto scheme = scheme_with("斐波那契倍投", json{{"maximum_index", 5}});
  SchemeRuntimeState state;
  // A miss moves the index up one and a hit moves it back two: 1, 2, 3, 4, then 2, giving the
  // multiples 1, 2, 3 and 1. The hit does not end the round.
  EXPECT_EQ(run(scheme, state, "mmmh"), (std::vector<std::int64_t>{1, 2, 3, 1}));
  EXPECT_EQ(state.fibonacci_index, 2);
  EXPECT_EQ(state.current_round, 5);
  // The state goes on from index 2, so three misses reach index 5 and the fourth would pass
  // maximum_index and ends the round.
  EXPECT_EQ(run(scheme, state, "mmmm"), (std::vector<std::int64_t>{2, 3, 5, 0}));

  // An unknown action stays put; an empty one takes the default.
  auto odd = scheme_with("斐波那契倍投", json{{"miss_action", "sideways"}, {"hit_action", ""}});
  state = {};
  state.fibonacci_index = 4;
  // The miss keeps index 4 and its multiple 3; the hit then steps back two to index 2.
  EXPECT_EQ(run(odd, state, "mh"), (std::vector<std::int64_t>{3, 1}));
  EXPECT_EQ(state.fibonacci_index, 2);
}

TEST(betting_multiplier_advance, 高级倍投跳转) {
  auto scheme = scheme_with("高级倍投");
  SchemeRuntimeState state;
  // A rule holds its number, its multiple, the rule to take after a hit and the rule to take after
  // a miss. Rule 3 names itself for a miss, so the multiple stays at 4, and the hit that leads
  // back to rule 1 ends the round.
  state.advanced_rules = {{1, 1, 1, 2}, {2, 2, 1, 3}, {3, 4, 1, 3}};
  EXPECT_EQ(run(scheme, state, "mmmh"), (std::vector<std::int64_t>{2, 4, 4, 0}));

  state = {};
  state.advanced_rules = {{1, 1, 3, 2}, {2, 0, 1, 3}, {3, 5, 1, 1}};
  // Single steps are used here because run() writes 0 for a finished round, which could not be
  // told from the watch round's multiple of 0.
  auto outcome = step(scheme, state, 'h');
  EXPECT_FALSE(outcome.round_over);
  EXPECT_EQ(state.advanced_current_round, 3);
  EXPECT_EQ(state.current_round, 1);  // a jump on a hit is no period
  EXPECT_EQ(state.current_multiplier, 5);
  outcome = step(scheme, state, 'm');
  EXPECT_EQ(state.advanced_current_round, 1);
  EXPECT_EQ(state.current_round, 2);
  outcome = step(scheme, state, 'm');
  EXPECT_EQ(state.current_multiplier, 0);  // a watch round
  EXPECT_EQ(calculate_next_multiplier(scheme, state).multiplier, 0);

  state = {};
  // With no rules to follow, a miss and a hit both end the round.
  EXPECT_TRUE(step(scheme, state, 'm').round_over);
  EXPECT_TRUE(step(scheme, state, 'h').round_over);
}

TEST(betting_multiplier_advance, 推波静态表) {
  auto scheme = scheme_with("推波倍投");
  SchemeRuntimeState base;
  // Rows 1 to 3 form wave 1 and rows 4 and 5 form wave 2. The third number is the place within the
  // wave and the last one the multiple.
  base.push_static_rows = {{1, 1, 1, 1}, {2, 1, 2, 2}, {3, 1, 3, 4}, {4, 2, 1, 8}, {5, 2, 2, 16}};
  for (const auto& row : base.push_static_rows) base.multiplier_table.push_back(row.multiplier);

  struct Case {
    std::int64_t round;
    char result;
    std::int64_t next_round;  // 0: the round is over
  };
  // A hit moves to the next row of the same wave and a miss to the first row of the next wave, so
  // row 2 leads to 3 or to 4. The round ends when no such row exists, and also for round 9, which
  // has no row at all.
  const Case cases[] = {
      {1, 'h', 2}, {2, 'h', 3}, {3, 'h', 0}, {2, 'm', 4}, {1, 'm', 4},
      {4, 'm', 0}, {5, 'm', 0}, {4, 'h', 5}, {5, 'h', 0}, {9, 'h', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.round) + c.result);
    SchemeRuntimeState state = base;
    state.current_round = c.round;
    const auto outcome = step(scheme, state, c.result);
    EXPECT_EQ(outcome.round_over, c.next_round == 0);
    if (c.next_round != 0) {
      EXPECT_EQ(state.current_round, c.next_round);
      // Rounds count from 1 while the vector counts from 0.
      EXPECT_EQ(state.current_multiplier, base.multiplier_table[c.next_round - 1]);
    }
  }
  // The hit scan stops at the first row of another wave.
  SchemeRuntimeState state;
  // Row 3 would continue wave 1, but row 2 of wave 2 lies between them, so the hit ends the round.
  state.push_static_rows = {{1, 1, 2, 1}, {2, 2, 1, 2}, {3, 1, 3, 4}};
  state.multiplier_table = {1, 2, 4};
  EXPECT_TRUE(advance_push_static_on_hit(state));
  // Row numbers outside 1 to 3 are rejected by the return value.
  EXPECT_FALSE(set_push_static_row(state, 4));
  EXPECT_FALSE(set_push_static_row(state, 0));
}

TEST(betting_multiplier_advance, 命中率与中挂) {
  auto hit_rate = scheme_with("命中率倍投", json{{"expected_hit_rate", 50}});
  SchemeRuntimeState state;
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(step(hit_rate, state, 'm').round_over);
  EXPECT_EQ(state.current_round, 7);
  // One hit after six misses reaches neither the rate nor (necessarily) the target.
  EXPECT_FALSE(step(hit_rate, state, 'h').round_over);
  state = {};
  EXPECT_TRUE(step(hit_rate, state, 'h').round_over);  // 1/1 and the target profit

  auto middle = scheme_with("中挂倍投");
  middle.max_period_enabled = true;
  middle.max_period = 3;
  state = {};
  EXPECT_FALSE(step(middle, state, 'm').round_over);
  EXPECT_EQ(state.current_round, 2);
  EXPECT_FALSE(step(middle, state, 'm').round_over);
  EXPECT_TRUE(step(middle, state, 'm').round_over);  // the period limit
  state = {};
  EXPECT_FALSE(step(middle, state, 'm').round_over);
  // One hit against one miss is level, and the round goes on until hits outnumber misses.
  EXPECT_FALSE(step(middle, state, 'h').round_over);  // hits do not yet lead
  EXPECT_TRUE(step(middle, state, 'h').round_over);
}

TEST(betting_multiplier_advance, 目标命中) {
  auto scheme = scheme_with("目标命中倍投", json{{"target_hits", 2}});
  SchemeRuntimeState state;
  EXPECT_FALSE(step(scheme, state, 'h').round_over);
  // Misses in between do not clear the hits already collected, so the second hit ends the round
  // however late it comes.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(step(scheme, state, 'm').round_over);
  EXPECT_EQ(state.current_round, 7);
  EXPECT_TRUE(step(scheme, state, 'h').round_over);
  EXPECT_EQ(state.mn_hit_count, 2);
}

TEST(betting_multiplier_advance, 层进倍投) {
  auto scheme = scheme_with("层进倍投", json{{"stage_periods", 3},
                                             {"target_success_groups", 2},
                                             {"added_groups_per_failed_stage", 2},
                                             {"target_profit", 1000}});
  SchemeRuntimeState state;
  // Preparation has to come first, since it fills the layered fields that the advance then works
  // on.
  betting_strategy_preparation::StrategyPreparation().prepare_strategy_table(scheme, state);
  EXPECT_EQ(state.layered_target_success_groups, 2);
  // A hit closes its group even in the last of three periods, and the next group starts at period
  // 1. Three misses in a row use up a group and fail the stage.
  run(scheme, state, "mmh");
  EXPECT_EQ(state.layered_hit_count, 1);
  EXPECT_EQ(state.layered_group, 2);
  EXPECT_EQ(state.layered_group_period, 1);
  EXPECT_EQ(state.current_round, 4);
  run(scheme, state, "mmm");
  EXPECT_EQ(state.layered_stage, 2);
  EXPECT_EQ(state.layered_miss_count, 1);
  EXPECT_EQ(state.layered_target_success_groups, 3);  // 1 successful + 2 added
  run(scheme, state, "mmm");
  EXPECT_EQ(state.layered_stage, 3);
  // The success from the first stage still counts: 1 + 2 × 2 gives 5 after two failed stages.
  EXPECT_EQ(state.layered_target_success_groups, 5);
}

TEST(betting_multiplier_advance, 层进推波) {
  auto scheme = scheme_with("层进推波", json{{"wave_periods", 3},
                                             {"max_retries_per_stage", 1},
                                             {"target_profit", 100000},
                                             {"max_stage_count", 2}});
  SchemeRuntimeState state;
  betting_strategy_preparation::StrategyPreparation().prepare_strategy_table(scheme, state);
  const std::int64_t start = state.current_multiplier;
  // The third argument replaces the computed return with an actual amount, which is rounded to
  // three decimals before it is rolled over into the next bet.
  EXPECT_FALSE(advance_strategy_on_hit(scheme, state, d("300.4567")).round_over);
  EXPECT_EQ(state.push_wave_wave_period, 2);
  EXPECT_EQ(state.push_wave_rollover_amount, d("300.457"));
  EXPECT_EQ(state.current_multiplier, 1502);  // 300.457 / 0.2, rounded down
  EXPECT_FALSE(advance_strategy_on_hit(scheme, state).round_over);
  EXPECT_EQ(state.push_wave_rollover_amount, d("297396"));  // 198 × 1502
  EXPECT_EQ(state.push_wave_wave_period, 3);

  // A miss breaks the wave: the rolled-over amount is dropped and betting restarts at the prepared
  // multiple. This first failure is within the one allowed retry, so the stage stays at 1.
  EXPECT_FALSE(advance_strategy_on_miss(scheme, state).round_over);
  EXPECT_EQ(state.push_wave_wave_period, 1);
  EXPECT_EQ(state.push_wave_rollover_amount, Decimal(0));
  EXPECT_EQ(state.current_multiplier, start);
  EXPECT_EQ(state.push_wave_stage, 1);
  EXPECT_FALSE(advance_strategy_on_miss(scheme, state).round_over);
  EXPECT_EQ(state.push_wave_stage, 2);  // more failed waves than retries
  EXPECT_EQ(state.push_wave_failed_waves, 0);
  // Stage 2 allows the same single retry; the next miss would lead to stage 3, beyond
  // max_stage_count, and ends the round.
  EXPECT_FALSE(advance_strategy_on_miss(scheme, state).round_over);
  EXPECT_TRUE(advance_strategy_on_miss(scheme, state).round_over);  // past the last stage
}

TEST(betting_multiplier_advance, 计算器无解与上限) {
  auto poor = scheme_with("目标命中倍投", json{{"target_hits", 2}});
  poor.odds_prize = d("1");  // bonus 0.1 below the cost 0.2
  SchemeRuntimeState state;
  // With each hit losing money, no multiple can reach the target. The fallback of 1 comes with a
  // reason, so callers must look at the reason and not at the multiple alone.
  const auto first = calculate_next_multiplier(poor, state);
  EXPECT_EQ(first.multiplier, 1);
  EXPECT_EQ(first.boundary_reason,
            QStringLiteral("数学不可达：当前金额和返奖无法形成目标命中方案，本轮归档重算"));
  const auto outcome = advance_strategy_on_miss(poor, state);
  // An unsolvable plan is reported through the boundary reason, not through round_over, so a
  // caller that checks only the flag would miss it.
  EXPECT_FALSE(outcome.round_over);
  EXPECT_EQ(outcome.boundary_reason, first.boundary_reason);

  auto greedy = scheme_with("层进倍投", json{{"target_profit", "100000000"}});
  // This method caps a huge target at the maximum multiple, whereas the wave method below refuses
  // and is not executable.
  EXPECT_EQ(calculate_next_multiplier(greedy, SchemeRuntimeState{}).multiplier,
            kMaxStrategyMultiplier);
  // The base multiple acts as a lower limit for the calculated one.
  auto floor = scheme_with("中挂倍投", json{{"base_multiplier", 7}});
  EXPECT_EQ(calculate_next_multiplier(floor, SchemeRuntimeState{}).multiplier, 7);

  // A start above 99999 is no answer.
  auto wave = scheme_with("层进推波", json{{"target_profit", "100000000000000"}});
  const auto none = calculate_next_multiplier(wave, SchemeRuntimeState{});
  EXPECT_EQ(none.multiplier, 1);
  EXPECT_FALSE(none.executable());

  auto unknown = scheme_with("随缘倍投");
  state = {};
  state.plan_period = 2;
  // An unknown method bets 1 and follows only the plan: with plan_period 2 the second miss ends
  // the round, and so does a hit.
  EXPECT_EQ(calculate_next_multiplier(unknown, state).multiplier, 1);
  EXPECT_FALSE(advance_strategy_on_miss(unknown, state).round_over);
  EXPECT_TRUE(advance_strategy_on_miss(unknown, state).round_over);
  EXPECT_TRUE(advance_strategy_on_hit(unknown, state).round_over);
}

}  // namespace betting_multiplier_advance_test
