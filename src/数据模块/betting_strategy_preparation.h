#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/betting_scheme_figures.h"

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

// The money figures and calculator configurations of a scheme, which the
// engine reads from here as well.
using betting_scheme_figures::base_cost;
using betting_scheme_figures::build_hit_rate_config;
using betting_scheme_figures::build_layered_config;
using betting_scheme_figures::build_middle_recovery_config;
using betting_scheme_figures::build_push_wave_config;
using betting_scheme_figures::build_target_hits_config;
using betting_scheme_figures::formula_base_cost;
using betting_scheme_figures::formula_settlement;
using betting_scheme_figures::formula_single_bonus;
using betting_scheme_figures::formula_unit_stake;
using betting_scheme_figures::FormulaSettlement;
using betting_scheme_figures::hit_rate_period_limit;
using betting_scheme_figures::infer_position_indices;
using betting_scheme_figures::middle_recovery_period_limit;
using betting_scheme_figures::single_bonus;
using betting_scheme_figures::unit_stake;

}  // namespace betting_strategy_preparation
