/*
 * Builds the push table wave by wave. For a wave, each stake tier is searched for its least start
 * multiple by simulating whole waves, and the cheapest start wins; inside a simulation each
 * period's payout is handed to the rollover choice for the next period. The profit after a wave's
 * last period, counted as a miss, is the opening balance of the next wave, so waves have to be
 * computed in order. An empty optional passes failure upwards until the table builder turns it
 * into a stop code and returns the waves finished so far.
 */
#include "数据模块/push_betting.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_math.h"

#include <algorithm>
#include <limits>

namespace push_betting {

namespace push_betting_detail {

// max(1, ⌈value ÷ divisor⌉), 1 when either is not positive; nothing when the
// multiple leaves 64 bits.
std::optional<std::int64_t> ceiling_ratio(const Decimal& value, const Decimal& divisor) {
  if (value <= Decimal(0) || divisor <= Decimal(0)) return 1;
  const std::int64_t multiple = betting_core::ceil_decimal(value / divisor);
  // The largest 64-bit value is read as the sign of an overflow, so a genuine multiple of exactly
  // that size is refused too.
  if (multiple == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return std::max<std::int64_t>(1, multiple);
}

struct Tier {
  const betting_core::StakeOption* option;
  Decimal cost;   // one multiple
  Decimal bonus;  // one multiple's payout
};

// Chains the periods of one wave: each rollover is chosen from the payout of the execution before
// it, so the list must grow in order. With one period or fewer the wave is just its start. If a
// rollover can't be found the whole wave is given up, never returned short.
std::optional<PushWavePlan> simulate_wave(const PushPlanRequest& request, BettingExecution start) {
  PushWavePlan wave;
  wave.start_execution = start;
  wave.executions.push_back(std::move(start));
  const int periods = std::max(1, request.push_periods);
  while (static_cast<int>(wave.executions.size()) < periods) {
    auto next = select_push_rollover_execution(request.stake_options, request.odds_prize,
                                               request.plan_count, wave.executions.back().payout);
    if (!next) return std::nullopt;
    wave.executions.push_back(std::move(*next));
  }
  Decimal profit(0);
  for (const auto& execution : wave.executions)
    profit += execution.payout - execution.current_stake;
  wave.wave_profit = profit.quantize(betting_core::MICRO());
  return wave;
}

// Holds references to the request and the tier, so it must not outlive them; select_start_plan
// uses it as a temporary within one loop step.
struct StartSearch {
  const PushPlanRequest& request;
  const Tier& tier;
  Decimal profit_so_far;

  std::optional<PushWavePlan> wave_at(std::int64_t multiple) const {
    try {
      const Decimal m(multiple);
      // The theoretical multiplier is measured against the reference cost, not this tier's own: 3
      // multiples of a tier costing 10 against a reference of 20 give 1.5.
      BettingExecution start{tier.cost * m / request.reference_base_cost,
                             tier.option->name,
                             tier.option->unit_stake,
                             multiple,
                             (tier.cost * m).quantize(betting_core::MILLI()),
                             (tier.bonus * m).quantize(betting_core::MICRO())};
      return simulate_wave(request, std::move(start));
    } catch (const DecimalError&) {
      return std::nullopt;  // a wave whose amounts leave the 28-digit context
    }
  }
  // The least start multiple, not below the reference cost, whose wave
  // reaches the target: doubling from there, then bisection.
  std::optional<PushWavePlan> run() const {
    // With a reference cost of 200 and a tier costing 30, the search begins at 7 multiples, a
    // stake of 210.
    const auto lower = ceiling_ratio(request.reference_base_cost, tier.cost);
    if (!lower) return std::nullopt;
    const auto found = betting_math::least_reaching_multiple(
        *lower, *lower, MAX_START_MULTIPLIER, [&](std::int64_t multiple) {
          return betting_math::probe_wave(wave_at(multiple), profit_so_far, request.target_profit);
        });
    if (!found) return std::nullopt;
    // The search yields only a multiple, so its wave is simulated once more to get the executions.
    return wave_at(*found);
  }
};

std::optional<PushWavePlan> select_start_plan(const PushPlanRequest& request,
                                              const Decimal& profit_so_far) {
  std::optional<PushWavePlan> best;
  const Decimal count(request.plan_count);
  for (const auto& option : request.stake_options) {
    const Tier tier{&option, count * option.unit_stake,
                    betting_core::payout_from_unit_stake(request.odds_prize, option.unit_stake)};
    // A tier that pays back no more than it costs can't gain even on a hit, so no multiple of it
    // is worth searching.
    if (tier.cost <= Decimal(0) || tier.bonus <= tier.cost) continue;
    auto plan = StartSearch{request, tier, profit_so_far}.run();
    if (!plan) continue;
    // The start stake is the amount compared, so a tier with a cheaper opening replaces the
    // current best whatever its wave profit.
    if (!best || betting_core::better_execution(
                     plan->start_execution.current_stake, plan->start_execution,
                     best->start_execution.current_stake, best->start_execution)) {
      best = std::move(plan);
    }
  }
  return best;
}

}  // namespace push_betting_detail

QString stop_code_text(PushStop stop) {
  switch (stop) {
    case PushStop::invalid:
      return QStringLiteral("invalid");
    case PushStop::max_capital:
      return QStringLiteral("max_capital");
    case PushStop::none:
      break;
  }
  return {};
}

// Rounds up, so the stake covers the whole amount and new money fills the gap. For 101 available,
// a tier costing 20 needs 6 multiples (120, top-up 19) and one costing 10 needs 11 (110, top-up
// 9), so the second is taken. Overflowing Decimal arithmetic is not caught here; during the start
// search wave_at catches it.
std::optional<BettingExecution> select_push_rollover_execution(const StakeOptions& stake_options,
                                                               const Decimal& odds_prize,
                                                               std::int64_t plan_count,
                                                               const Decimal& available_amount) {
  using namespace push_betting_detail;
  if (plan_count <= 0 || odds_prize <= Decimal(0) || available_amount <= Decimal(0)) {
    return std::nullopt;
  }
  const Decimal count(plan_count);
  std::optional<BettingExecution> best;
  Decimal best_top_up;
  for (const auto& option : stake_options) {
    const Decimal cost = count * option.unit_stake;
    if (cost <= Decimal(0)) continue;
    const auto multiple = ceiling_ratio(available_amount, cost);
    // A multiple beyond 64 bits rules out this tier only; the others are still tried.
    if (!multiple) continue;
    const Decimal m(*multiple);
    BettingExecution candidate{
        available_amount / cost,
        option.name,
        option.unit_stake,
        *multiple,
        (cost * m).quantize(betting_core::MILLI()),
        (betting_core::payout_from_unit_stake(odds_prize, option.unit_stake) * m)
            .quantize(betting_core::MICRO())};
    const Decimal top_up = candidate.current_stake - available_amount;
    if (!best || betting_core::better_execution(top_up, candidate, best_top_up, *best)) {
      best = std::move(candidate);
      best_top_up = top_up;
    }
  }
  return best;
}

PushBettingPlan build_push_betting_plan(const PushPlanRequest& request) {
  using namespace push_betting_detail;
  PushBettingPlan plan;
  const int waves = std::max(1, request.wave_count);
  // A negative initial loss counts as none, so it can't act as a head start in profit.
  const Decimal loss = std::max(Decimal(0), request.initial_loss);
  Decimal profit = -loss;
  Decimal turnover(0);
  plan.peak_capital = loss;
  int sequence = 0;
  for (int wave = 1; wave <= waves; ++wave) {
    const auto start = select_start_plan(request, profit);
    if (!start) {
      plan.stop_code = PushStop::invalid;
      plan.stop_wave = wave;
      plan.stop_period = 1;
      return plan;
    }
    Decimal before = profit;
    Decimal available(0);
    // Rows gather here until the wave is complete. A capital stop midway drops them, so the table
    // holds whole waves only.
    std::vector<PushBettingRow> rows;
    const int periods = static_cast<int>(start->executions.size());
    for (int p = 1; p <= periods; ++p) {
      const auto& execution = start->executions[static_cast<std::size_t>(p - 1)];
      const Decimal capital = push_wave_capital_occupation(before, execution.current_stake);
      // Without a limit this check is skipped. Needing exactly the limit is still allowed.
      if (request.max_capital && capital > *request.max_capital) {
        plan.stop_code = PushStop::max_capital;
        plan.stop_wave = wave;
        plan.stop_period = p;
        plan.stop_capital = capital;
        return plan;
      }
      turnover += execution.current_stake;
      PushBettingRow row;
      row.sequence = sequence + p;
      row.wave = wave;
      row.wave_period = p;
      row.execution_mode = p == 1 ? START_MODE : ROLLOVER_MODE;
      row.theoretical_multiplier = execution.theoretical_multiplier;
      row.stake_name = execution.stake_name;
      row.integer_multiplier = execution.integer_multiplier;
      row.current_stake = execution.current_stake;
      row.available_rollover = available;
      row.rollover_left = std::max(Decimal(0), available - execution.current_stake);
      row.cumulative_turnover = turnover;
      row.capital_occupation = capital;
      row.payout = execution.payout;
      row.hit_profit = before + execution.payout - execution.current_stake;
      row.miss_profit = before - execution.current_stake;
      plan.peak_capital = std::max(plan.peak_capital, capital);
      plan.highest_rollover = std::max(plan.highest_rollover, available);
      if (execution.integer_multiplier > plan.highest_multiplier) {
        plan.highest_multiplier = execution.integer_multiplier;
        plan.highest_stake = execution.stake_name;
      }
      // Only a hit leads to a further period, so profit and payout move on as if this one had hit.
      // With 100 lost before, a stake of 20 paying 60 leaves -60, and 60 to roll over.
      if (p < periods) {
        before = row.hit_profit;
        available = execution.payout;
      }
      rows.push_back(std::move(row));
    }
    // The last period is taken as missed: entering it at -60 with a stake of 60 leaves -120 for
    // the next wave to win back. There is always a last row, since a simulated wave contains at
    // least its start.
    profit = rows.back().miss_profit;
    sequence += periods;
    for (auto& row : rows) plan.rows.push_back(std::move(row));
    plan.generated_waves = wave;
  }
  return plan;
}

// Earlier losses add to the need and winnings reduce it: a stake of 20 takes 120 after a loss of
// 100, and nothing after a profit of 50.
Decimal push_wave_capital_occupation(const Decimal& cumulative_profit, const Decimal& next_stake) {
  return std::max(Decimal(0), next_stake - cumulative_profit);
}

}  // namespace push_betting
