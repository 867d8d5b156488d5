#pragma once

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The static table of the regular (Martingale-style) multiplier method: per
// period the multiple a hit needs to win back everything staked before and
// reach the target, with stakes, payouts and profit rates, stopped where a
// capital cap would be exceeded. Multiples are whole decimals: long tables
// outgrow 64 bits long before the stakes leave the 28-digit context.
namespace regular_betting {

enum class RegularTargetMode { fixed_profit, profit_rate, ladder_profit, custom };
// "fixed_profit", "profit_rate", "ladder_profit"; any other text is the
// user's own sequence.
RegularTargetMode target_mode_from_text(const QString& text);

struct RegularBettingRow {
  int period = 0;
  Decimal multiplier;
  Decimal current_stake;               // 0.001
  Decimal cumulative_stake;            // 0.001
  Decimal payout;                      // 0.001
  Decimal hit_profit;                  // 0.001, the cycle's profit if this period hits
  Decimal profit_rate;                 // percent, 0.000001
  Decimal target_profit;               // 0 in the rate and custom modes
  std::optional<Decimal> target_rate;  // a fraction, rate mode only
};

enum class RegularStop { none, invalid, max_capital };
// "", "invalid", "max_capital".
QString stop_code_text(RegularStop stop);

struct RegularBettingPlan {
  std::vector<RegularBettingRow> rows;
  Decimal peak_capital;
  Decimal highest_multiplier;
  Decimal lowest_profit_rate;
  RegularStop stop_code = RegularStop::none;
  int stop_period = 0;
  Decimal stop_capital;
  QString error_message;
};

inline const QString INVALID_BASE_COST_MESSAGE = QStringLiteral("单期基础投入必须大于 0。");
inline const QString BONUS_TOO_LOW_MESSAGE =
    QStringLiteral("当前命中返奖不高于单期基础投入，无法自动计算回本倍投。");
inline const QString TARGET_UNREACHABLE_MESSAGE =
    QStringLiteral("当前目标无法通过普通倍投公式达成，请降低目标或调整注数、档位和赔率。");

struct RegularPlanRequest {
  Decimal base_cost;     // the whole order at multiple 1
  Decimal single_bonus;  // a hit's payout at multiple 1
  int periods = 1;
  RegularTargetMode target_mode = RegularTargetMode::fixed_profit;
  Decimal fixed_profit = Decimal(0);
  Decimal profit_rate = Decimal::parse("0.01");  // a fraction: 0.01 is 1 %
  Decimal ladder_start_profit = Decimal(0);
  Decimal ladder_step_profit = Decimal(0);
  std::vector<std::int64_t> custom_multipliers;
  std::optional<Decimal> max_capital;
};

// Never throws: an impossible target or base cost gives an "invalid" plan
// with the rows that were possible, a cap a "max_capital" plan.
RegularBettingPlan build_regular_betting_plan(const RegularPlanRequest& request);

// "1，2、4" → 1, 2, 4: split at the three commas, pieces that are not whole
// numbers above 0 skipped; blanks do not separate.
std::vector<std::int64_t> parse_multiplier_sequence(const QString& text);

// m × W − (P + m × B) ≥ T; nothing when a hit never gains.
std::optional<Decimal> multiplier_for_profit(const Decimal& prior_stake, const Decimal& base_cost,
                                             const Decimal& bonus, const Decimal& target);
// m × W − (P + m × B) ≥ r × (P + m × B), a negative rate read as 0.
std::optional<Decimal> multiplier_for_rate(const Decimal& prior_stake, const Decimal& base_cost,
                                           const Decimal& bonus, const Decimal& rate);
// profit ÷ stake × 100 to 0.000001; 0 when the stake is not positive.
Decimal safe_rate(const Decimal& profit, const Decimal& cumulative_stake);

}  // namespace regular_betting
