#pragma once

#include "common/decimal.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/betting_strategy_dispatcher.h"

#include <QString>

#include <optional>

// What the scheme editor shows of a scheme's money before it runs: the
// summary line of its bottom bar and the live outputs of the four
// state-driven panels. Widget-free, so it can run off the GUI thread on a
// copy of the scheme built from the editor's controls.
namespace scheme_money_preview {

// The three fixed-table methods, whose table is a saved strategy.
bool is_fixed_strategy_method(const QString& method);

// The refusal text for a fixed-table scheme without a saved strategy.
std::optional<QString> fixed_strategy_selection_error(const betting_scheme::BettingScheme& scheme);

// The one-multiple payout of a hit at the scheme's unit stake.
Decimal single_bonus_for_scheme(const betting_scheme::BettingScheme& scheme);

struct HitRateOutputs {
  QString target_profit;
  QString next_multiple;
  QString next_stake;
  QString note;
};

struct MiddleRecoveryOutputs {
  std::optional<QString> automatic_basis;  // kept as it was when absent
  QString needed_hits;
  QString remaining_hits;
  QString next_multiple;
  QString next_stake;
  QString note;
};

// The layered and the push-wave panels show the same four outputs.
struct StageOutputs {
  QString stage;
  QString progress;
  QString next_multiple;
  QString next_stake;
  QString note;
};

// A panel's outputs are given only when the summary reached its method;
// otherwise the panel keeps what it shows.
struct MoneyPreview {
  QString summary;
  std::optional<HitRateOutputs> hit_rate;
  std::optional<MiddleRecoveryOutputs> middle_recovery;
  std::optional<StageOutputs> layered;
  std::optional<StageOutputs> push_wave;
};

MoneyPreview compute_money_preview(
    const betting_scheme::BettingScheme& preview,
    const betting_strategy_dispatcher::BettingStrategyDispatcher& dispatcher);

}  // namespace scheme_money_preview
