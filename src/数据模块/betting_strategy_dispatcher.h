#pragma once

#include "common/decimal.h"
#include "数据模块/advanced_betting.h"
#include "数据模块/betting_core.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/betting_stop.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// The one entry point that checks a scheme's multiplier-method parameters and
// previews what its chase costs: first stake, first-hit profit, highest
// multiple, peak capital, periods covered and a stop code. It turns the
// scheme into stake, bonus and limits and hands them to the method's core;
// only the fixed-amount, static push and Fibonacci previews are its own.
namespace betting_strategy_dispatcher {

using json = nlohmann::ordered_json;

enum class BettingMethod {
  固定金额,
  普通倍投,
  高级倍投,
  推波倍投,
  命中率倍投,
  斐波那契倍投,
  中挂倍投,
  目标命中倍投,  // also the older "M中N倍投"
  层进倍投,
  层进推波,
};
// The method of a `betting_method` text; nothing for a text no method has.
std::optional<BettingMethod> method_from_text(const QString& text);
QString method_text(BettingMethod method);
// The editor's order: every method but 固定金额.
const std::vector<BettingMethod>& EDITOR_METHODS();

// The scheme limits every method reads: the smallest multiple
// (`base_multiplier`, 1 when missing or 0), the capital cap and the period
// limit when they are switched on and positive.
std::int64_t minimum_multiplier(const json& params);
std::optional<Decimal> capital_cap(const betting_scheme::BettingScheme& scheme);
std::optional<std::int64_t> positive_period_limit(const betting_scheme::BettingScheme& scheme);

struct StrategyDispatchResult {
  QString method;
  Decimal peak_capital;
  std::int64_t highest_multiplier = 0;
  BettingStop stop = BettingStop::None;  // None, Invalid, MaxCapital or SequenceLimit
  std::int64_t period_count = 0;
  Decimal single_period_cost;
  Decimal expected_profit;

  static StrategyDispatchResult invalid(const QString& method);
};

// One row of a saved static push table.
struct SavedPushRow {
  std::int64_t sequence = 1;
  std::int64_t wave = 1;
  std::int64_t wave_period = 1;
  std::int64_t multiplier = 1;
};

class BettingStrategyDispatcher {
 public:
  // Saved strategies are read from the store's default folder unless a
  // folder is given.
  explicit BettingStrategyDispatcher(std::optional<QString> strategy_root = std::nullopt);

  // The stake tiers, the one table of betting_core.
  static const betting_core::StakeOptions& AMOUNT_UNIT_MAP() {
    return betting_core::AMOUNT_UNIT_STAKES();
  }

  // Problem texts in check order; empty when the parameters pass.
  static QStringList validate_params(const QString& method, const json& params);
  // Never throws: any failure gives the invalid result for the scheme's method text.
  StrategyDispatchResult dispatch(const betting_scheme::BettingScheme& scheme) const;

  static Decimal _get_unit_stake(const betting_scheme::BettingScheme& scheme);
  static Decimal _get_base_cost(const betting_scheme::BettingScheme& scheme);
  // The saved content, or an empty object when none matches id, type,
  // version (0: the current one) and hash (empty: any).
  json _load_saved_strategy_content(const QString& strategy_id, const QString& expected_type,
                                    std::int64_t version = 0,
                                    const QString& content_hash = {}) const;

  // Lenient cleaning of saved content.
  static std::optional<std::vector<std::int64_t>> _normalize_saved_multipliers(const json& raw);
  static std::optional<advanced_betting::AdvancedRules> _normalize_saved_advanced_rules(
      const json& raw);
  static std::optional<std::vector<SavedPushRow>> _normalize_saved_push_rows(const json& raw);
  static std::optional<std::vector<SavedPushRow>> _push_rows_from_multipliers(const json& raw);

 private:
  StrategyDispatchResult preview(const betting_scheme::BettingScheme& scheme) const;
  json saved_content(const betting_scheme::BettingScheme& scheme, const QString& type) const;

  std::optional<QString> m_strategy_root;
};

}  // namespace betting_strategy_dispatcher
