#pragma once

#include "common/decimal.h"
#include "数据模块/betting_core.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The fixed execution table of the regular push method (推波倍投) for the
// betting calculator: waves of a fixed number of periods, each opened by a
// freshly chosen start stake (阶段起步) after which every payout rolls into
// the next period, topped up to the next whole multiple of some tier
// (奖金滚入). The table assumes every wave hits in all its periods but the
// last, so each wave's start must win back the last wave's loss and the
// target.
namespace push_betting {

using betting_core::BettingExecution;
using betting_core::StakeOptions;

inline constexpr std::int64_t MAX_START_MULTIPLIER = 1'000'000'000;
inline const QString START_MODE = QStringLiteral("阶段起步");
inline const QString ROLLOVER_MODE = QStringLiteral("奖金滚入");

// One wave if all its periods hit: the start, every execution in order (the
// start first) and the sum of payout − stake, to 0.000001.
struct PushWavePlan {
  BettingExecution start_execution;
  std::vector<BettingExecution> executions;
  Decimal wave_profit;
};

struct PushBettingRow {
  int sequence = 0;
  int wave = 0;
  int wave_period = 0;
  QString execution_mode;
  Decimal theoretical_multiplier;
  QString stake_name;
  std::int64_t integer_multiplier = 1;
  Decimal current_stake;
  Decimal available_rollover;  // the previous period's payout; 0 on a wave's first
  Decimal rollover_left;       // max(0, available − stake)
  Decimal cumulative_turnover;
  Decimal capital_occupation;  // max(0, stake − profit before the period)
  Decimal payout;
  Decimal hit_profit;
  Decimal miss_profit;
};

enum class PushStop { none, invalid, max_capital };
QString stop_code_text(PushStop stop);  // "", "invalid", "max_capital"

struct PushBettingPlan {
  std::vector<PushBettingRow> rows;
  int generated_waves = 0;
  Decimal peak_capital;
  std::int64_t highest_multiplier = 0;
  QString highest_stake;  // tier of the first period reaching the highest multiple
  Decimal highest_rollover;
  PushStop stop_code = PushStop::none;
  int stop_wave = 0;
  int stop_period = 0;
  Decimal stop_capital;
};

struct PushPlanRequest {
  const StakeOptions& stake_options;
  Decimal odds_prize;  // the star level's one-multiple prize at 2元
  std::int64_t plan_count = 0;
  int push_periods = 1;
  int wave_count = 1;
  Decimal reference_base_cost;  // one multiple at the tier the user chose, > 0
  Decimal target_profit;        // what each wave must reach if all its periods hit
  Decimal initial_loss = Decimal(0);
  std::optional<Decimal> max_capital;
};

PushBettingPlan build_push_betting_plan(const PushPlanRequest& request);

// What a stake that reuses the money a wave has won still needs beyond it:
// max(0, next stake - cumulative profit).
Decimal push_wave_capital_occupation(const Decimal& cumulative_profit, const Decimal& next_stake);

// The rollover of one period: the tier whose next whole multiple at or above
// the amount tops it up least (then the larger unit stake, then the smaller
// multiple).
std::optional<BettingExecution> select_push_rollover_execution(const StakeOptions& stake_options,
                                                               const Decimal& odds_prize,
                                                               std::int64_t plan_count,
                                                               const Decimal& available_amount);

}  // namespace push_betting
