/*
 * Computes the period table of a Fibonacci staking plan. The builder checks the request, then
 * walks the periods with two running values, the sequence position and the cumulative profit: the
 * position sets the stake, the result sets the profit and the next position. The walk ends after
 * the last period or at the first capital or sequence stop, and finish closes the plan in each of
 * these cases.
 */
#include "数据模块/fibonacci_betting.h"

#include "数据模块/betting_core.h"
#include "数据模块/scientific_betting_core.h"

#include <algorithm>

namespace fibonacci_betting {

namespace fibonacci_betting_detail {

struct Move {
  int position = 1;
  bool exceeded = false;
};

// Reset comes before the step check, so it returns to 1 even with 0 steps. Backward stops at 1.
// Position 19 with 3 steps forward and limit 20 would be 22, so it returns 20 with exceeded set.
Move move(int position, FibonacciMove action, int steps, int limit) {
  steps = std::max(0, steps);
  if (action == FibonacciMove::reset) return {1, false};
  if (action == FibonacciMove::stay || steps == 0) return {position, false};
  if (action == FibonacciMove::backward) return {std::max(1, position - steps), false};
  // Added in 64 bits, so a huge step count cannot overflow before the comparison.
  const std::int64_t forward = static_cast<std::int64_t>(position) + steps;
  if (forward > limit) return {limit, true};
  return {static_cast<int>(forward), false};
}

// Leaves rows empty, so next_row returns null for such a plan.
FibonacciBettingPlan invalid_plan(const QString& message) {
  FibonacciBettingPlan plan;
  plan.stop_code = FibonacciStop::invalid;
  plan.error_message = message;
  return plan;
}

}  // namespace fibonacci_betting_detail

// Matches exactly, including case: "Forward" counts as stay.
FibonacciMove move_from_text(const QString& text) {
  if (text == QLatin1String("reset")) return FibonacciMove::reset;
  if (text == QLatin1String("forward")) return FibonacciMove::forward;
  if (text == QLatin1String("backward")) return FibonacciMove::backward;
  return FibonacciMove::stay;
}

QString stop_code_text(FibonacciStop stop) {
  switch (stop) {
    case FibonacciStop::invalid:
      return QStringLiteral("invalid");
    case FibonacciStop::max_capital:
      return QStringLiteral("max_capital");
    case FibonacciStop::max_sequence:
      return QStringLiteral("max_sequence");
    case FibonacciStop::none:
      break;
  }
  return {};
}

std::vector<std::int64_t> build_fibonacci_sequence(int length) {
  const int n = std::clamp(length, 1, MAX_SEQUENCE_LENGTH);
  std::vector<std::int64_t> values;
  values.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) values.push_back(scientific_betting_core::fibonacci_value(i));
  return values;
}

// Periods start at 1 and rows at 0, so the count of rows with results is also the index of the
// first row without one.
const FibonacciBettingRow* FibonacciBettingPlan::next_row() const {
  const auto index = static_cast<std::size_t>(actual_result_count);
  return index < rows.size() ? &rows[index] : nullptr;
}

// With base cost 2, bonus 5 and the default moves from position 1, two misses cost 2 each and lead
// to position 3. A hit there stakes 4, pays 10 and brings the total from -4 to 2; two steps back
// give position 1.
FibonacciBettingPlan build_fibonacci_betting_plan(const FibonacciPlanRequest& request) {
  using namespace fibonacci_betting_detail;
  if (request.base_cost <= Decimal(0))
    return invalid_plan(QStringLiteral("单期基础投入必须大于 0。"));
  if (request.single_bonus <= Decimal(0)) {
    return invalid_plan(QStringLiteral("平台赔率奖金必须大于 0。"));
  }
  const int periods = std::max(1, request.periods);
  const int limit = std::clamp(request.max_sequence_index, 1, MAX_SEQUENCE_LENGTH);
  // Together with move, which stays within 1..limit, this check keeps the sequence lookup in the
  // loop in bounds.
  if (request.start_index < 1 || request.start_index > limit) {
    return invalid_plan(QStringLiteral("起始序号必须在 1 和最大序列位之间。"));
  }
  const auto sequence = build_fibonacci_sequence(limit);
  const FibonacciMove hit_action = move_from_text(request.hit_action);
  const FibonacciMove miss_action = move_from_text(request.miss_action);
  const int results_used = std::min(static_cast<int>(request.results.size()), periods);
  FibonacciBettingPlan plan;
  int position = request.start_index;
  Decimal cumulative(0);
  const auto finish = [&] {
    plan.final_profit = cumulative;
    // A stop can list fewer rows than there are results: ten results and a capital stop before
    // period 4 give 3.
    plan.actual_result_count = std::min(static_cast<int>(plan.rows.size()), results_used);
    return plan;
  };
  for (int period = 1; period <= periods; ++period) {
    const std::int64_t multiple = sequence[static_cast<std::size_t>(position - 1)];
    const Decimal stake = (request.base_cost * Decimal(multiple)).quantize(betting_core::MILLI());
    const Decimal capital =
        betting_core::capital_occupation(cumulative, stake).quantize(betting_core::MILLI());
    // Checked before the row is built, so the refused period is not listed and does not raise the
    // peak. Capital equal to the limit still passes.
    if (request.max_capital && capital > *request.max_capital) {
      plan.stop_code = FibonacciStop::max_capital;
      plan.stop_period = period;
      plan.stop_capital = capital;
      return finish();
    }
    // The period test comes first and keeps the index inside the entered results.
    const bool hit = period <= results_used && request.results[period - 1] == QStringLiteral("中");
    FibonacciBettingRow row;
    row.period = period;
    row.result = hit ? QStringLiteral("中") : QStringLiteral("挂");
    row.sequence_index = position;
    row.multiplier = multiple;
    row.current_stake = stake;
    row.capital_needed = capital;
    Move next;
    if (hit) {
      row.payout = (request.single_bonus * Decimal(multiple)).quantize(betting_core::MILLI());
      row.period_profit = (row.payout - stake).quantize(betting_core::MILLI());
      next = move(position, hit_action, request.hit_steps, limit);
      row.note = HIT_NOTE;
    } else {
      row.payout = Decimal(0).quantize(betting_core::MILLI());
      row.period_profit = -stake;
      next = move(position, miss_action, request.miss_steps, limit);
      row.note = MISS_NOTE;
    }
    // Must follow the capital calculation, which needs the profit as it stood before this period.
    cumulative = (cumulative + row.period_profit).quantize(betting_core::MILLI());
    row.cumulative_profit = cumulative;
    row.next_sequence_index = next.position;
    plan.peak_capital = std::max(plan.peak_capital, capital);
    plan.highest_multiplier = std::max(plan.highest_multiplier, multiple);
    plan.rows.push_back(std::move(row));
    // Checked after the row is stored, so the period that runs past the limit stays in the table,
    // with its next position shown as the limit.
    if (next.exceeded) {
      plan.stop_code = FibonacciStop::max_sequence;
      plan.stop_period = period;
      plan.stop_sequence_index = limit;
      return finish();
    }
    position = next.position;
  }
  return finish();
}

// Maps the synonyms to the two texts the table uses, because the builder recognises a hit by "中"
// alone: "赢, 输" becomes 中, 挂.
QStringList parse_fibonacci_results(const QString& text) {
  static const QString hits = QStringLiteral("胜赢中");
  static const QString misses = QStringLiteral("亏输挂");
  QStringList results;
  for (const QChar c : text) {
    if (hits.contains(c)) {
      results << QStringLiteral("中");
    } else if (misses.contains(c)) {
      results << QStringLiteral("挂");
    }
  }
  return results;
}

}  // namespace fibonacci_betting
