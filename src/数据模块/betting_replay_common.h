#pragma once

#include "数据模块/betting_core.h"

#include "common/decimal.h"
#include "common/金额文本.h"
#include "数据模块/betting_stop.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// What the recording calculators share: the hit and miss marks the user
// records, the states of their table rows, their stop codes, the basis of
// one multiple, the cheapest execution over the eight tiers and the amount
// texts of their tables.
namespace betting_replay_common {

enum class BetResult { Hit, Miss };
// "中", "挂".
QString bet_result_text(BetResult result);
// "中" or "挂" (trimmed); nothing for any other text.
std::optional<BetResult> bet_result_from_text(const QString& text);
using BetResults = std::vector<BetResult>;

enum class RowState { Hit, Miss, Pending };
// "中", "挂", "等开".
QString row_state_text(RowState state);
RowState row_state_of(BetResult result);

enum class RiskState { Neutral, Safe, Warning, Danger };
// "neutral", "safe", "warning", "danger": the risk label's style property.
QString risk_state_text(RiskState state);

// One multiple at the tier the user chose.
struct CalculatorBasis {
  std::int64_t star_level = 1;
  std::int64_t bet_count = 5;
  Decimal prize;         // the 2元 tier's one-multiple prize, 0.001
  Decimal unit_stake;    // of the chosen tier (2元 for an unknown name)
  Decimal base_cost;     // unit stake × bets, 0.001
  Decimal single_bonus;  // prize × unit stake ÷ 2, 0.001
  Decimal single_net() const { return single_bonus - base_cost; }
};
CalculatorBasis calculator_basis(std::int64_t star_level, std::int64_t bet_count,
                                 const QString& stake_name, const Decimal& prize);

// The cheapest execution over all tiers for a method whose exact multiple at
// a tier is `raw_for` (cost, bonus) of that tier; nothing when the chosen
// tier's multiple is not positive. The theoretical multiple is the chosen
// tier's, rounded up to 0.001.
std::optional<betting_core::BettingExecution> cheapest_execution(
    const CalculatorBasis& basis, const betting_core::RawMultiplierFor& raw_for);

// The numbers a stop carries; each stop fills its own.
struct StopDetail {
  std::int64_t max_periods = 0;        // max_periods
  std::int64_t max_stages = 0;         // max_stages
  std::int64_t remaining_periods = 0;  // unreachable
  std::int64_t remaining_hits = 0;     // unreachable
  Decimal max_rate;                    // unreachable
  Decimal net_loss;                    // max_capital …
  Decimal next_stake;
  Decimal capital_occupation;
  Decimal max_capital;
  QString message;  // invalid
};
// The max_capital detail for the loss so far and the next stake.
StopDetail capital_stop_detail(const Decimal& profit, const Decimal& next_stake,
                               const Decimal& max_capital);
// "资金停止：累计净亏损 … 超过最大本金 … 元。"
QString capital_stop_status(const StopDetail& detail);
// An invalid plan's reason, "当前参数无法继续计算。" without one.
QString invalid_status(const StopDetail& detail);

// The box a recording calculator shows when 中 or 挂 finds its plan stopped.
struct StopMessage {
  QString title;
  QString text;
  bool warning = true;  // else information
};

// The money of one recorded period.
struct PeriodMoney {
  Decimal occupation;  // capital tied up before the period
  Decimal payout;      // a hit's, else 0
  Decimal period_profit;
};

// Keeps the replay's highest multiple (the first tier that reached it) and
// its peak capital occupation.
template <typename Replay>
void note_highest(Replay& replay, const betting_core::BettingExecution& execution,
                  const Decimal& occupation) {
  if (execution.integer_multiplier > replay.highest_multiple) {
    replay.highest_multiple = execution.integer_multiplier;
    replay.highest_tier = execution.stake_name;
  }
  replay.peak = std::max(replay.peak, occupation);
}

// One recorded period of a replay with `invested`, `profit` and the fields of
// note_highest: the occupation before it, its stake invested, a hit's payout
// less the stake (a miss loses the stake) added to the profit.
template <typename Replay>
PeriodMoney record_period(Replay& replay, BetResult mark,
                          const betting_core::BettingExecution& execution) {
  PeriodMoney money;
  money.occupation = betting_core::capital_occupation(replay.profit, execution.current_stake);
  replay.invested += execution.current_stake;
  if (mark == BetResult::Hit) {
    money.payout = execution.payout;
    money.period_profit = execution.payout - execution.current_stake;
  } else {
    money.period_profit = -execution.current_stake;
  }
  replay.profit += money.period_profit;
  note_highest(replay, execution, money.occupation);
  return money;
}

// The capital the pending period ties up before it is staked; nothing when
// that passes `max_capital`, the replay then stopped with the max_capital
// detail.
template <typename Replay>
std::optional<Decimal> pending_occupation(Replay& replay,
                                          const betting_core::BettingExecution& pending,
                                          const std::optional<Decimal>& max_capital) {
  const Decimal occupation = betting_core::capital_occupation(replay.profit, pending.current_stake);
  if (max_capital && occupation > *max_capital) {
    replay.stop = BettingStop::MaxCapital;
    replay.detail = capital_stop_detail(replay.profit, pending.current_stake, *max_capital);
    return std::nullopt;
  }
  return occupation;
}

// Ends a staged replay after a recorded period: in success when its goal is
// reached, else at the stage limit with its detail. True when it stopped.
template <typename Replay>
bool stop_after_stage_period(Replay& replay, bool goal_reached, bool stage_limit_reached,
                             std::int64_t max_stages) {
  if (goal_reached) {
    replay.stop = BettingStop::Success;
    return true;
  }
  if (stage_limit_reached) {
    replay.stop = BettingStop::MaxStages;
    replay.detail.max_stages = max_stages;
    return true;
  }
  return false;
}

// A recorded row's period, state, execution and money, the replay's
// figures moved on by it (`record_period`).
template <typename Row, typename Replay>
void record_row(Row& row, Replay& replay, std::int64_t period, BetResult mark,
                const betting_core::BettingExecution& execution) {
  row.period = period;
  row.state = row_state_of(mark);
  row.execution = execution;
  const PeriodMoney money = record_period(replay, mark, execution);
  row.occupation = money.occupation;
  row.payout = money.payout;
  row.period_profit = money.period_profit;
}

// Where the path on which every period misses ends.
struct WorstPath {
  Decimal capital_used;  // the executed periods' loss, without the blocked stake
  std::int64_t highest_multiple = 0;
  QString highest_tier;
  std::int64_t executed = 0;
  Decimal next_stake;
  BettingStop stop = BettingStop::None;
  bool simulation_limit = false;  // 500 periods without a stop and no maximum
};

// The capital one period of the all-miss path ties up; nothing when the
// period cannot be executed or passes `capital_limit`, the path then
// stopped so.
template <typename Path>
std::optional<Decimal> worst_path_occupation(
    Path& path, const Decimal& profit,
    const std::optional<betting_core::BettingExecution>& execution,
    const std::optional<Decimal>& capital_limit) {
  if (!execution) {
    path.stop = BettingStop::Invalid;
    return std::nullopt;
  }
  path.next_stake = execution->current_stake;
  const Decimal occupation = betting_core::capital_occupation(profit, execution->current_stake);
  if (capital_limit && occupation > *capital_limit) {
    path.stop = BettingStop::MaxCapital;
    return std::nullopt;
  }
  return occupation;
}

// The funding outputs of a calculator with an all-miss path.
struct FundingAssessment {
  QString worst_capital;     // 最坏资金占用
  QString highest_multiple;  // 最高实际倍数
  QString label;
  RiskState state = RiskState::Neutral;
};
// One sentence of a worst-path report and the look it gives the funding
// label. In the text {periods} is the path's period count, {next_period}
// the number of the period after it, {capital} the path's capital figure,
// {next} the blocked period's stake, {stage} the last stage, {full} the
// capital of the path run to its period limit.
struct WorstPathLine {
  QString text;
  RiskState state = RiskState::Warning;
};

// What a calculator says of the path on which every further period misses:
// a sentence for each way the path ends.
struct WorstPathWords {
  WorstPathLine simulation_limit;  // no stop before the simulation's end
  WorstPathLine max_capital;
  QString max_capital_full;                 // added after max_capital when {full} is known
  std::optional<WorstPathLine> max_stages;  // also the simulation and sequence limits
  WorstPathLine unreachable;
  WorstPathLine max_periods;
  std::optional<WorstPathLine> success;
  WorstPathLine otherwise;
};

// Where such a path ended.
struct WorstPathEnd {
  BettingStop stop = BettingStop::None;
  bool simulation_limit = false;
  std::int64_t periods = 0;
  Decimal capital;
  Decimal next_stake;
  std::int64_t final_stage = 1;
  std::optional<Decimal> full_capital;
};

// The end of an all-miss path; the full-length path's loss when there is one.
WorstPathEnd worst_path_end(const WorstPath& path, const std::optional<WorstPath>& full_length);

// The funding label and its look for the path's end, in the calculator's words.
void report_worst_path(FundingAssessment& assessment, const WorstPathEnd& end,
                       const WorstPathWords& words);

// "{multiple}（{tier}）", or "-" while the multiple is 0.
QString highest_multiple_text(std::int64_t multiple, const QString& tier);

// Three decimals, no grouping, never in exponent form.
// The same with "+" before an amount above zero.
// Rounded up at 10^-places; 0 for a value not above 0.
Decimal ceil_places(const Decimal& value, int places = 3);
// A fraction as a percentage with two decimals, without "%": 0.45 → "45.00".
QString percent_digits(const Decimal& fraction);

}  // namespace betting_replay_common
