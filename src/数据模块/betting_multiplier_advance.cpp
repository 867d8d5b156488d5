/*
 * Works out the strategy multiple of the next bet and moves a scheme's runtime state on by one
 * judged result. advance_strategy_on_hit and advance_strategy_on_miss look up the method from the
 * scheme's text, change that method's fields in SchemeRuntimeState, and either end the round or
 * set the next multiple. Table, rule and Fibonacci methods read it from the state, while the
 * calculator methods go through recompute and calculate_next_multiplier with a config built from
 * the scheme. As the multiple is derived from the state, counters have to be changed before it is
 * computed.
 */
#include "数据模块/betting_multiplier_advance.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_cycle_bounds.h"
#include "数据模块/betting_scheme_figures.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_values.h"
#include "数据模块/scientific_betting_core.h"

#include <algorithm>

namespace betting_multiplier_advance {

namespace betting_multiplier_advance_detail {

using betting_engine_records::AdvancedRuntimeRule;
using betting_strategy_dispatcher::BettingMethod;
using scientific_betting_core::FibonacciAction;
namespace prep = betting_scheme_figures;

constexpr std::int64_t kLargestFibonacciIndex = 60;
constexpr std::int64_t kDefaultLargestIndex = 20;

// Empty when the text names no known method. Callers differ on that case: the next multiple is a
// plain 1, a hit ends the round, a miss counts towards plan_period.
std::optional<BettingMethod> method_of(const BettingScheme& scheme) {
  return betting_strategy_dispatcher::method_from_text(
      scientific_betting_core::normalize_scientific_method(scheme.betting_method));
}

std::int64_t minimum_of(const BettingScheme& scheme) {
  return betting_strategy_dispatcher::minimum_multiplier(scheme.betting_params);
}

// A template because each calculator has its own execution type. No execution stays empty instead
// of becoming 1, so callers can still tell a failure from a low bet; 0 becomes 1 and 120000
// becomes 99999.
template <typename Execution>
std::optional<std::int64_t> clamped(const std::optional<Execution>& execution) {
  if (!execution) return std::nullopt;
  return std::clamp<std::int64_t>(execution->multiplier, 1, kMaxStrategyMultiplier);
}

// Matches on round_no, not on the position in the list, and the first match wins. The pointer
// refers into state.advanced_rules, so it holds only while that list is unchanged.
const AdvancedRuntimeRule* rule_of_round(const SchemeRuntimeState& state, std::int64_t round) {
  for (const auto& rule : state.advanced_rules) {
    if (rule.round_no == round) return &rule;
  }
  return nullptr;
}

// Fibonacci parameters: the largest index (empty or 0: 20, held to 1..60),
// and a move whose empty action takes the default and whose unknown action
// stays put.
std::int64_t largest_fibonacci_index(const nlohmann::ordered_json& params) {
  const auto value =
      betting_values::to_integer(betting_values::first_truthy(params, {"maximum_index"}));
  // A negative setting is not 0, so it skips the default and is raised to 1 by the clamp; 100 is
  // lowered to 60.
  const std::int64_t largest = value && *value != 0 ? *value : kDefaultLargestIndex;
  return std::clamp<std::int64_t>(largest, 1, kLargestFibonacciIndex);
}

std::int64_t fibonacci_move(const nlohmann::ordered_json& params, std::int64_t index,
                            const char* action_key, FibonacciAction default_action,
                            const char* steps_key, std::int64_t default_steps) {
  const auto& action_value = betting_values::member(params, action_key);
  const FibonacciAction action =
      betting_values::truthy(action_value)
          ? scientific_betting_core::normalize_fibonacci_action(action_value, FibonacciAction::不动)
          : default_action;
  // A configured step count is passed on as JSON, so next_fibonacci_index does the reading of it;
  // only the default is a number made here.
  const auto& steps_value = betting_values::member(params, steps_key);
  const nlohmann::ordered_json steps =
      betting_values::truthy(steps_value) ? steps_value : nlohmann::ordered_json(default_steps);
  return scientific_betting_core::next_fibonacci_index(index, action, steps);
}

// Call this after the counters and current_round are updated, because the calculators read them
// from the state. With no answer it leaves a multiple of 1 and a reason in the step, and
// round_over is not touched.
void recompute(const BettingScheme& scheme, SchemeRuntimeState& state, StrategyStep& step) {
  const StrategyMultiplier next = calculate_next_multiplier(scheme, state);
  state.current_multiplier = next.multiplier;
  step.boundary_reason = next.boundary_reason;
}

StrategyStep over() { return {true, {}}; }

// The index moves first and is tested afterwards. Under the default limit a miss that takes it
// from 20 to 21 ends the round, and the index stays at 21 in the state, where
// is_mathematically_unreachable finds it too.
StrategyStep fibonacci_step(const BettingScheme& scheme, SchemeRuntimeState& state, bool is_hit) {
  const auto& params = scheme.betting_params;
  state.fibonacci_index = is_hit ? fibonacci_move(params, state.fibonacci_index, "hit_action",
                                                  FibonacciAction::后退, "hit_steps", 2)
                                 : fibonacci_move(params, state.fibonacci_index, "miss_action",
                                                  FibonacciAction::前进, "miss_steps", 1);
  if (state.fibonacci_index > largest_fibonacci_index(params)) return over();
  state.current_round += 1;
  state.current_multiplier = scientific_betting_core::fibonacci_value(state.fibonacci_index);
  return {};
}

// Makes the first later row that `accept`s current; the scan gives up at a
// row that `ends` it. True when the round is over (no such row).
template <typename Accept, typename Ends>
bool move_to_later_row(SchemeRuntimeState& state, Accept accept, Ends ends) {
  // A copy of the row, so the comparisons do not depend on the state that set_push_static_row
  // changes.
  const auto current = push_static_current_row(state);
  if (!current) return true;
  const auto& rows = state.push_static_rows;
  // current_round counts from 1, so used as an index from 0 it already points at the row after the
  // current one: round 3 is rows[2] and the scan starts at rows[3].
  for (auto place = static_cast<std::size_t>(state.current_round); place < rows.size(); ++place) {
    // Tested before accept, so a row that ends the scan can never be chosen.
    if (ends(rows[place], *current)) break;
    // The two results have opposite senses: set_push_static_row returns true on success, this
    // function returns true when the round is over. A sequence outside the table therefore ends
    // the round.
    if (accept(rows[place], *current)) return !set_push_static_row(state, rows[place].sequence);
  }
  return true;
}

}  // namespace betting_multiplier_advance_detail

using namespace betting_multiplier_advance_detail;

// An unknown method also gives an empty reason, and executable() takes an empty reason as able to
// bet. A new calculator method needs a text here, or its failure would look like an ordinary
// multiple of 1.
QString calculator_unavailable_reason(const QString& method) {
  const auto known = betting_strategy_dispatcher::method_from_text(
      scientific_betting_core::normalize_scientific_method(method));
  if (!known) return {};
  switch (*known) {
    case BettingMethod::命中率倍投:
      return QStringLiteral("数学不可达：剩余期数已无法同时完成命中率和收益目标，本轮归档重算");
    case BettingMethod::中挂倍投:
      return QStringLiteral("数学不可达：剩余期数已无法完成中挂目标和收益目标，本轮归档重算");
    case BettingMethod::目标命中倍投:
      return QStringLiteral("数学不可达：当前金额和返奖无法形成目标命中方案，本轮归档重算");
    case BettingMethod::层进倍投:
      return QStringLiteral("数学不可达：当前奖金无法覆盖层进收益目标，本轮归档重算");
    case BettingMethod::层进推波:
      return QStringLiteral("数学不可达：当前奖金无法形成层进推波路径，本轮归档重算");
    default:
      return {};
  }
}

std::int64_t multiplier_from_table(const SchemeRuntimeState& state) {
  // Must come before the clamp: an empty table would make the upper bound -1, below the lower
  // bound, which std::clamp does not allow.
  if (state.multiplier_table.empty()) return 1;
  const auto last = std::ssize(state.multiplier_table) - 1;
  // Rounds outside the table take its nearest end. With the table 1, 2, 4, round 5 gives place 2
  // and the multiple 4, and round 0 gives 1.
  const auto place = std::clamp<std::int64_t>(state.current_round - 1, 0, last);
  return state.multiplier_table[static_cast<std::size_t>(place)];
}

// Follows advanced_current_round, the rule pointer, and not current_round, which counts periods. A
// pointer that matches no rule falls back to the first rule in the list.
std::int64_t multiplier_advanced(const SchemeRuntimeState& state) {
  if (state.advanced_rules.empty()) return 1;
  const AdvancedRuntimeRule* rule = rule_of_round(state, state.advanced_current_round);
  return (rule ? *rule : state.advanced_rules.front()).multiplier;
}

// Uses hit_rate_cycle_profit, whereas the other calculator methods read cycle_profit.
std::optional<std::int64_t> multiplier_hit_rate(const BettingScheme& scheme,
                                                const SchemeRuntimeState& state) {
  return clamped(hit_rate_betting_calculator::calculate_hit_rate_execution(
      prep::build_hit_rate_config(scheme), state.hit_rate_hit_count, state.hit_rate_completed,
      state.hit_rate_cycle_profit, minimum_of(scheme)));
}

std::optional<std::int64_t> multiplier_middle_recovery(const BettingScheme& scheme,
                                                       const SchemeRuntimeState& state) {
  return clamped(middle_recovery_betting_calculator::calculate_middle_recovery_execution(
      prep::build_middle_recovery_config(scheme), state.middle_hit_count, state.middle_miss_count,
      state.cycle_profit, minimum_of(scheme)));
}

std::optional<std::int64_t> multiplier_target_hits(const BettingScheme& scheme,
                                                   const SchemeRuntimeState& state) {
  return clamped(scientific_betting_core::calculate_target_hits_execution(
      prep::build_target_hits_config(scheme), state.mn_hit_count, state.cycle_profit,
      minimum_of(scheme)));
}

// The target group count comes from the state, not the config, so the increases made by
// advance_layered_after_result reach the calculator.
std::optional<std::int64_t> multiplier_layered(const BettingScheme& scheme,
                                               const SchemeRuntimeState& state) {
  return clamped(layered_betting_calculator::calculate_layered_execution(
      prep::build_layered_config(scheme), state.cycle_profit, minimum_of(scheme),
      state.layered_hit_count, state.layered_target_success_groups));
}

// The rollover amount and the wave period set by the push wave steps decide this multiple, so they
// have to be current before the call.
std::optional<std::int64_t> multiplier_push_wave(const BettingScheme& scheme,
                                                 const SchemeRuntimeState& state) {
  return clamped(push_wave_betting_calculator::calculate_push_wave_execution(
      prep::build_push_wave_config(scheme), state.push_wave_wave_period, state.cycle_profit,
      state.push_wave_rollover_amount, minimum_of(scheme)));
}

// Leaves the state alone. The first five methods return at once with no reason; the calculator
// methods share the ending below the switch, where a missing answer turns into a multiple of 1
// plus a reason.
StrategyMultiplier calculate_next_multiplier(const BettingScheme& scheme,
                                             const SchemeRuntimeState& state) {
  const auto method = method_of(scheme);
  if (!method) return {};
  std::optional<std::int64_t> answer;
  switch (*method) {
    case BettingMethod::固定金额:
    case BettingMethod::普通倍投:
    case BettingMethod::推波倍投:
      return {multiplier_from_table(state), {}};
    case BettingMethod::高级倍投:
      return {multiplier_advanced(state), {}};
    case BettingMethod::斐波那契倍投:
      return {scientific_betting_core::fibonacci_value(state.fibonacci_index), {}};
    case BettingMethod::命中率倍投:
      answer = multiplier_hit_rate(scheme, state);
      break;
    case BettingMethod::中挂倍投:
      answer = multiplier_middle_recovery(scheme, state);
      break;
    case BettingMethod::目标命中倍投:
      answer = multiplier_target_hits(scheme, state);
      break;
    case BettingMethod::层进倍投:
      answer = multiplier_layered(scheme, state);
      break;
    case BettingMethod::层进推波:
      answer = multiplier_push_wave(scheme, state);
      break;
  }
  if (answer) return {*answer, {}};
  return {1, calculator_unavailable_reason(betting_strategy_dispatcher::method_text(*method))};
}

bool is_mathematically_unreachable(
    const BettingScheme& scheme, const SchemeRuntimeState& state,
    const std::function<std::int64_t(std::int64_t)>& execution_multiple) {
  const auto method = method_of(scheme);
  if (!method) return false;
  // When one hit pays no more than the stake costs, a hit brings no gain: a bonus of 10 on a cost
  // of 10 nets 0. As a lambda it is worked out only for the methods that ask.
  const auto bonus_not_above_cost = [&] {
    return prep::formula_single_bonus(scheme) <= prep::formula_base_cost(scheme);
  };
  switch (*method) {
    case BettingMethod::命中率倍投:
      return bonus_not_above_cost() || hit_rate_betting_calculator::hit_rate_unreachable(
                                           prep::build_hit_rate_config(scheme),
                                           state.hit_rate_hit_count, state.hit_rate_completed);
    case BettingMethod::中挂倍投:
      // A missing multiple already means out of reach, so the calculator's own test runs only when
      // there is one.
      return bonus_not_above_cost() || !multiplier_middle_recovery(scheme, state) ||
             middle_recovery_betting_calculator::middle_recovery_unreachable(
                 prep::build_middle_recovery_config(scheme), state.middle_hit_count,
                 state.middle_miss_count, state.middle_completed, state.cycle_profit);
    case BettingMethod::目标命中倍投:
      return bonus_not_above_cost();
    case BettingMethod::斐波那契倍投:
      return state.fibonacci_index > largest_fibonacci_index(scheme.betting_params);
    case BettingMethod::层进倍投: {
      const auto config = prep::build_layered_config(scheme);
      // Asks with 0 hits and the configured group target instead of the state's counters; only the
      // present profit comes from the state.
      return !layered_betting_calculator::calculate_layered_execution(
          config, state.cycle_profit, minimum_of(scheme), 0, config.target_success_groups);
    }
    case BettingMethod::层进推波:
      return !multiplier_push_wave(scheme, state);
    // The table and rule methods have no goal test of their own and go on to the general loss
    // check below.
    default:
      break;
  }
  // Raises the strategy multiple to at least 1 before the correction. An empty execution_multiple
  // means that no correction applies.
  const auto executed = [&](std::int64_t strategy) {
    const std::int64_t at_least_one = std::max<std::int64_t>(1, strategy);
    return execution_multiple ? execution_multiple(at_least_one) : at_least_one;
  };
  return betting_cycle_bounds::net_cannot_cover_loss(
      prep::single_bonus(scheme), prep::base_cost(scheme), executed(state.current_multiplier),
      state.cycle_profit,
      [&] { return executed(calculate_next_multiplier(scheme, state).multiplier); });
}

// Call once per judged hit. The hit_rate_ and middle_ counters are only read here, while the mn_,
// layered_ and push_wave_ counters are increased here or in the helpers, so a caller that also
// raised those would count the hit twice.
StrategyStep advance_strategy_on_hit(const BettingScheme& scheme, SchemeRuntimeState& state,
                                     const std::optional<Decimal>& payout) {
  const auto method = method_of(scheme);
  if (!method) return over();
  StrategyStep step;
  switch (*method) {
    case BettingMethod::固定金额:
    case BettingMethod::普通倍投:
      return over();
    case BettingMethod::命中率倍投: {
      const auto stop = hit_rate_betting_calculator::stop_after_result(
          prep::build_hit_rate_config(scheme), state.hit_rate_hit_count, state.hit_rate_completed,
          state.hit_rate_cycle_profit);
      // Only success ends the round after a hit. With any other stop code the multiple is
      // computed, and a calculator without an answer reports through boundary_reason.
      if (stop.code == scheme_multiplier_rules::CycleStop::Success) return over();
      // The next bet's period is one past the completed ones: after 4 completed periods,
      // current_round is 5.
      state.current_round = state.hit_rate_completed + 1;
      recompute(scheme, state, step);
      return step;
    }
    case BettingMethod::斐波那契倍投:
      return fibonacci_step(scheme, state, true);
    case BettingMethod::高级倍投: {
      const AdvancedRuntimeRule* rule = rule_of_round(state, state.advanced_current_round);
      // A jump to 1 or lower would only lead back to the start, so it ends the round; a hit_jump
      // of 3 makes rule 3 the next one.
      if (!rule || rule->hit_jump <= 1) return over();
      // A jump sends the next bet to another rule without counting a period.
      state.advanced_current_round = rule->hit_jump;
      state.current_multiplier = multiplier_advanced(state);
      return step;
    }
    case BettingMethod::推波倍投:
      return {advance_push_static_on_hit(state), {}};
    case BettingMethod::中挂倍投: {
      const auto stop = middle_recovery_betting_calculator::stop_after_result(
          prep::build_middle_recovery_config(scheme), state.middle_hit_count,
          state.middle_miss_count, state.middle_completed, state.cycle_profit);
      if (stop.code == scheme_multiplier_rules::CycleStop::Success) return over();
      state.current_round = state.middle_completed + 1;
      recompute(scheme, state, step);
      return step;
    }
    case BettingMethod::目标命中倍投:
      // Counted before the completion test, so that the hit just judged can finish the target.
      state.mn_hit_count += 1;
      state.mn_completed += 1;
      if (scientific_betting_core::target_hits_completed(prep::build_target_hits_config(scheme),
                                                         state.mn_hit_count)) {
        return over();
      }
      state.current_round = state.mn_completed + 1;
      recompute(scheme, state, step);
      return step;
    case BettingMethod::层进倍投:
      state.layered_completed += 1;
      return advance_layered_after_result(scheme, state, true);
    case BettingMethod::层进推波:
      state.push_wave_consecutive_hits += 1;
      state.push_wave_completed += 1;
      return advance_push_wave_after_hit(scheme, state, payout);
  }
  return over();
}

// Call once per judged miss; as after a hit, the mn_, layered_ and push_wave_ counters are
// increased here. Most methods go on after a miss, and the limits that end the round differ by
// method.
StrategyStep advance_strategy_on_miss(const BettingScheme& scheme, SchemeRuntimeState& state) {
  StrategyStep step;
  const auto method = method_of(scheme);
  if (!method) {
    state.current_round += 1;
    // With a plan_period of 3, a miss in round 3 moves to round 4 and ends the round.
    step.round_over = state.current_round > state.plan_period;
    return step;
  }
  switch (*method) {
    case BettingMethod::固定金额:
      state.current_round += 1;
      state.current_multiplier = multiplier_from_table(state);
      step.round_over = state.current_round > state.plan_period;
      return step;
    case BettingMethod::普通倍投:
      state.current_round += 1;
      state.current_multiplier = multiplier_from_table(state);
      // The table length is the limit here, while 固定金额 uses plan_period. In a table of 4 entries a
      // miss in round 4 gives round 5 and ends it; an empty table ends on the first miss.
      step.round_over = state.current_round > std::ssize(state.multiplier_table);
      return step;
    case BettingMethod::命中率倍投:
      state.current_round = state.hit_rate_completed + 1;
      // There is no stop test on this path: a goal that the calculator can no longer serve shows
      // up as boundary_reason.
      recompute(scheme, state, step);
      return step;
    case BettingMethod::斐波那契倍投:
      return fibonacci_step(scheme, state, false);
    case BettingMethod::高级倍投: {
      if (state.advanced_rules.empty()) return over();
      const AdvancedRuntimeRule* rule = rule_of_round(state, state.advanced_current_round);
      // A pointer without a rule restarts at 1. A jump past the number of rules ends the round, so
      // a miss_jump of 5 with 4 rules stops it.
      const std::int64_t next = rule ? rule->miss_jump : 1;
      if (next > std::ssize(state.advanced_rules)) return over();
      state.advanced_current_round = next;
      state.current_multiplier = multiplier_advanced(state);
      // A miss counts a period here, unlike a hit jump.
      state.current_round += 1;
      return step;
    }
    case BettingMethod::推波倍投:
      return {advance_push_static_on_miss(state), {}};
    case BettingMethod::中挂倍投: {
      const auto stop = middle_recovery_betting_calculator::stop_after_result(
          prep::build_middle_recovery_config(scheme), state.middle_hit_count,
          state.middle_miss_count, state.middle_completed, state.cycle_profit);
      // Any stop code ends the round after a miss, while after a hit only success does.
      if (stop.code != scheme_multiplier_rules::CycleStop::None) return over();
      state.current_round = state.middle_completed + 1;
      recompute(scheme, state, step);
      return step;
    }
    case BettingMethod::目标命中倍投:
      // No completion test is needed, since a miss leaves mn_hit_count as it was.
      state.mn_completed += 1;
      state.current_round = state.mn_completed + 1;
      recompute(scheme, state, step);
      return step;
    case BettingMethod::层进倍投:
      state.layered_completed += 1;
      return advance_layered_after_result(scheme, state, false);
    case BettingMethod::层进推波:
      state.push_wave_consecutive_hits = 0;
      state.push_wave_completed += 1;
      return advance_push_wave_after_miss(scheme, state);
  }
  return over();
}

// The caller has already raised layered_completed. The order matters: count the hit, test the
// goal, raise the target, move the group or stage, and only then compute the multiple from the
// result.
StrategyStep advance_layered_after_result(const BettingScheme& scheme, SchemeRuntimeState& state,
                                          bool is_hit) {
  const auto config = prep::build_layered_config(scheme);
  if (is_hit) state.layered_hit_count += 1;
  const bool groups_reached = state.layered_hit_count >= state.layered_target_success_groups;
  if (groups_reached && layered_betting_calculator::layered_goal_completed(
                            config, state.cycle_profit, state.layered_hit_count)) {
    return over();
  }
  // Enough groups but too little profit asks for one more group: 3 hits against a target of 3 make
  // the target 4.
  if (groups_reached && state.cycle_profit < config.target_profit) {
    state.layered_target_success_groups = state.layered_hit_count + 1;
  }
  // A hit closes its group early, and the next group starts at period 1 in the same stage.
  if (is_hit) {
    state.layered_group += 1;
    // A stage_periods below 1 counts as 1, making every miss fail the group. With 3, misses in
    // periods 1 and 2 move on and the one in period 3 fails it.
    state.layered_group_period = 1;
  } else if (state.layered_group_period >= std::max<std::int64_t>(1, config.stage_periods)) {
    // The whole group missed: the next stage needs more successful groups.
    state.layered_miss_count += 1;
    state.layered_stage += 1;
    state.layered_group += 1;
    state.layered_group_period = 1;
    // The first failed stage sets the target afresh from the hits so far, and later ones add to
    // it. With 1 hit and 2 added groups, the target becomes 3, then 5 if the next stage fails
    // without a hit.
    if (state.layered_stage == 2) {
      state.layered_target_success_groups =
          state.layered_hit_count + config.added_groups_per_failed_stage;
    } else {
      state.layered_target_success_groups += config.added_groups_per_failed_stage;
    }
    if (state.layered_stage > config.max_stage_count) return over();
  } else {
    state.layered_group_period += 1;
  }
  StrategyStep step;
  state.current_round = state.layered_completed + 1;
  recompute(scheme, state, step);
  return step;
}

// The goal is tested before any wave field changes. A hit in the last period of a wave opens the
// next stage with clean wave fields; an earlier one carries its payout into the next period.
StrategyStep advance_push_wave_after_hit(const BettingScheme& scheme, SchemeRuntimeState& state,
                                         const std::optional<Decimal>& payout) {
  const auto config = prep::build_push_wave_config(scheme);
  if (push_wave_betting_calculator::push_wave_goal_completed(config, state.cycle_profit)) {
    return over();
  }
  if (state.push_wave_wave_period >= std::max<std::int64_t>(1, config.wave_periods)) {
    state.push_wave_stage += 1;
    if (state.push_wave_stage > config.max_stage_count) return over();
    state.push_wave_wave_period = 1;
    state.push_wave_consecutive_hits = 0;
    state.push_wave_failed_waves = 0;
    state.push_wave_rollover_amount = Decimal(0);
  } else {
    // Without a recorded payout the amount is rebuilt from the multiple just bet, for example 19.6
    // × 3 = 58.8. This has to happen before recompute, which overwrites current_multiplier.
    const Decimal rolled =
        payout ? *payout
               : config.single_bonus * Decimal(std::max<std::int64_t>(1, state.current_multiplier));
    state.push_wave_rollover_amount = rolled.quantize(betting_core::MILLI());
    state.push_wave_wave_period += 1;
  }
  StrategyStep step;
  state.current_round = state.push_wave_completed + 1;
  recompute(scheme, state, step);
  return step;
}

StrategyStep advance_push_wave_after_miss(const BettingScheme& scheme, SchemeRuntimeState& state) {
  const auto config = prep::build_push_wave_config(scheme);
  if (push_wave_betting_calculator::push_wave_goal_completed(config, state.cycle_profit)) {
    return over();
  }
  state.push_wave_failed_waves += 1;
  // With max_retries_per_stage at 1, the first miss retries the same stage and the second moves to
  // the next one; with 0, every miss moves on.
  if (state.push_wave_failed_waves > config.max_retries_per_stage) {
    state.push_wave_stage += 1;
    state.push_wave_failed_waves = 0;
  }
  if (state.push_wave_stage > config.max_stage_count) return over();
  // Retry or new stage, the wave starts over and the amount rolled so far is dropped.
  state.push_wave_wave_period = 1;
  state.push_wave_consecutive_hits = 0;
  state.push_wave_rollover_amount = Decimal(0);
  StrategyStep step;
  state.current_round = state.push_wave_completed + 1;
  recompute(scheme, state, step);
  return step;
}

std::optional<PushStaticRow> push_static_current_row(const SchemeRuntimeState& state) {
  const auto& rows = state.push_static_rows;
  if (state.current_round < 1 || state.current_round > std::ssize(rows)) return std::nullopt;
  return rows[static_cast<std::size_t>(state.current_round - 1)];
}

// The multiple comes from multiplier_table at the same position, not from the row, so the table
// and push_static_rows must run in step. A sequence outside the rows changes nothing.
bool set_push_static_row(SchemeRuntimeState& state, std::int64_t sequence) {
  if (sequence < 1 || sequence > std::ssize(state.push_static_rows)) return false;
  state.current_round = sequence;
  state.current_multiplier = multiplier_from_table(state);
  return true;
}

// Stays in the current wave. With the rows (wave 1, period 1), (1, 2), (2, 1), a hit on the first
// goes to the second, and a hit on the second meets wave 2 and ends the round.
bool advance_push_static_on_hit(SchemeRuntimeState& state) {
  return move_to_later_row(
      state,
      [](const PushStaticRow& row, const PushStaticRow& current) {
        return row.wave_period > current.wave_period;
      },
      [](const PushStaticRow& row, const PushStaticRow& current) {
        return row.wave != current.wave;
      });
}

// Leaves the wave for the first period of a later one: in those same rows, a miss on the first
// skips to the third, and a miss on the third ends the round.
bool advance_push_static_on_miss(SchemeRuntimeState& state) {
  return move_to_later_row(
      state,
      [](const PushStaticRow& row, const PushStaticRow& current) {
        return row.wave > current.wave && row.wave_period == 1;
      },
      [](const PushStaticRow&, const PushStaticRow&) { return false; });
}

}  // namespace betting_multiplier_advance
