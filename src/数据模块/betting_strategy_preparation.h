#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/hit_rate_betting_calculator.h"
#include "数据模块/layered_betting_calculator.h"
#include "数据模块/middle_recovery_betting_calculator.h"
#include "数据模块/push_wave_betting_calculator.h"
#include "数据模块/scientific_betting_core.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The start of every betting round of a scheme: its money-management method
// and parameters become the runtime tables and the first strategy multiple in
// the scheme's runtime state. The table methods run a table saved in the
// strategy store, pinned by version and content hash; the formula methods
// get their calculator configuration from the scheme. Also the money figures
// every engine step prices with: the actual ones from the current number
// package, the formula ones from the count frozen at the scheme's creation.
namespace betting_strategy_preparation {

using json = nlohmann::ordered_json;
using betting_engine_records::AdvancedRuntimeRule;
using betting_engine_records::PushStaticRow;
using betting_engine_records::SchemeRuntimeState;
using betting_scheme::BettingScheme;

// What a preparation leaves for the round boundary: empty when the round can
// run, else the reason it cannot (logged where it arises).
struct PreparationResult {
  QString boundary_reason;
  bool ready() const { return boundary_reason.isEmpty(); }
};

// "普通倍投未选择已保存策略或策略内容不可用，本轮无法执行" and the like for a table
// method whose table is empty; empty for any other state.
QString fixed_strategy_missing_reason(const BettingScheme& scheme, const SchemeRuntimeState& state);

class StrategyPreparation {
 public:
  // Saved strategies are read from the store's default folder unless a
  // folder is given; the store is opened anew at every preparation.
  explicit StrategyPreparation(std::optional<QString> strategy_root = std::nullopt);

  // Normalises the scheme's method name (written back onto the scheme) and
  // fills the state for its method; a name no method has leaves it as it is.
  PreparationResult prepare_strategy_table(BettingScheme& scheme, SchemeRuntimeState& state) const;

  std::vector<std::int64_t> build_regular_table(const BettingScheme& scheme) const;
  std::vector<AdvancedRuntimeRule> build_advanced_rules(const BettingScheme& scheme) const;
  std::vector<PushStaticRow> build_push_static_rows(const BettingScheme& scheme) const;

  // The saved `content` of that id, type, version (0: the current one) and
  // hash (empty: any), or an empty object.
  json load_saved_strategy_content(const QString& strategy_id, const QString& expected_type,
                                   std::int64_t version = 0,
                                   const QString& content_hash = {}) const;

 private:
  std::optional<QString> m_strategy_root;
};

// Saved multiples: integers above 0, unreadable entries skipped.
std::vector<std::int64_t> normalize_saved_multipliers(const json& multipliers);
// All or nothing: any rule out of shape gives the empty table.
std::vector<AdvancedRuntimeRule> normalize_saved_advanced_rules(const json& rules);
std::vector<PushStaticRow> normalize_saved_push_rows(const json& rows);

// Actual figures, from the scheme's current bet count.
Decimal unit_stake(const BettingScheme& scheme);
Decimal base_cost(const BettingScheme& scheme);
Decimal single_bonus(const BettingScheme& scheme);
// Formula figures, from the frozen count.
Decimal formula_unit_stake(const BettingScheme& scheme);
Decimal formula_base_cost(const BettingScheme& scheme);
Decimal formula_single_bonus(const BettingScheme& scheme);

struct FormulaSettlement {
  Decimal payout;  // 0.001
  Decimal profit;  // payout − stake, 0.001
  bool operator==(const FormulaSettlement&) const = default;
};
// One period of the round's strategy ledger at a multiple (0 counts as 1).
FormulaSettlement formula_settlement(const BettingScheme& scheme, std::int64_t multiplier,
                                     bool is_hit);

std::optional<std::int64_t> hit_rate_period_limit(const BettingScheme& scheme);
std::optional<std::int64_t> middle_recovery_period_limit(const BettingScheme& scheme);

hit_rate_betting_calculator::HitRateConfig build_hit_rate_config(const BettingScheme& scheme);
middle_recovery_betting_calculator::MiddleRecoveryConfig build_middle_recovery_config(
    const BettingScheme& scheme);
scientific_betting_core::TargetHitsConfig build_target_hits_config(const BettingScheme& scheme);
layered_betting_calculator::LayeredConfig build_layered_config(const BettingScheme& scheme);
push_wave_betting_calculator::PushWaveConfig build_push_wave_config(const BettingScheme& scheme);

// Positions 0 … star − 1, the star held to 1..5.
std::vector<int> infer_position_indices(const BettingScheme& scheme);

}  // namespace betting_strategy_preparation
