#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The advanced (jump-rule) multiplier method: numbered rules (局), each with a
// multiple and the rule to play after a hit and after a miss. Play starts at
// rule 1; a hit back to rule 1 ends a cycle. Offers three ready-made tables,
// validation, one simulated path (all misses or all hits), an analysis of
// every hit/miss mix within a step bound keeping the worst capital state per
// rule, and the loop check. Doubling tables of 500 rules reach multiples of
// about 150 digits, so multiples are whole decimals and the arithmetic runs
// in a context raised to fit them.
namespace advanced_betting {

inline constexpr int MAX_ADVANCED_RULE_COUNT = 500;

struct AdvancedBettingRule {
  int round_no = 1;
  Decimal multiplier;  // whole, ≥ 0; 0 watches the issue without betting
  int hit_jump = 1;
  int miss_jump = 1;
};
using AdvancedRules = std::vector<AdvancedBettingRule>;

inline const QString MISS_PATH_NOTE = QStringLiteral("按连续挂路径");
inline const QString HIT_PATH_NOTE = QStringLiteral("按中奖路径");
inline const QString HIT_MARK = QStringLiteral("中");
inline const QString MISS_MARK = QStringLiteral("挂");

struct AdvancedSimulationRow {
  int step = 0;
  int round_no = 0;
  Decimal multiplier;
  Decimal current_stake;  // 0.001
  Decimal cumulative_invest;
  Decimal capital_needed;  // tied up before this step
  Decimal payout;          // 0.000001
  Decimal hit_profit;      // cumulative profit if this step hits
  Decimal miss_profit;     // … if it misses
  int hit_jump = 0;
  int miss_jump = 0;
  QString note;
};

enum class AdvancedStop { none, max_capital };
QString stop_code_text(AdvancedStop stop);  // "" or "max_capital"

struct AdvancedSimulationResult {
  std::vector<AdvancedSimulationRow> rows;
  QStringList errors;
  QStringList warnings;
  Decimal peak_capital;
  Decimal highest_multiplier;
  bool cycle_detected = false;
  int cycle_round = 0;
  AdvancedStop stop_code = AdvancedStop::none;
  int stop_round = 0;
  Decimal stop_capital;
};

struct AdvancedGraphAnalysis {
  Decimal peak_capital;  // 0.001
  Decimal highest_multiplier;
  bool cycle_detected = false;
  int cycle_round = 0;
  std::int64_t analyzed_states = 0;
  int first_capital_stop_step = 0;  // 0: the cap was never exceeded
  int first_capital_stop_round = 0;
  Decimal first_capital_stop;  // 0.001
  QStringList worst_path;      // "中"/"挂" leading to the peak state
};

// n = max(1, count) rules; rule n's miss goes back to 1.
AdvancedRules build_classic_rules(int count = 10);    // 2^(i−1), hit → 1
AdvancedRules build_step_back_rules(int count = 10);  // 2^(i−1), hit → max(1, i − 1)
AdvancedRules build_flat_step_rules(int count = 10);  // 1, 1, 2, 2, 4, 4 …, hit → 1

// Every problem in table order; empty when the table is usable.
QStringList validate_rules(const AdvancedRules& rules);

enum class PathMode { miss, hit };

struct AdvancedRequest {
  AdvancedRequest(const AdvancedRules& rules_, Decimal base_cost_, Decimal single_bonus_,
                  int max_steps_, std::optional<Decimal> max_capital_ = std::nullopt,
                  PathMode path_mode_ = PathMode::miss)
      : rules(rules_),
        base_cost(std::move(base_cost_)),
        single_bonus(std::move(single_bonus_)),
        max_steps(max_steps_),
        max_capital(std::move(max_capital_)),
        path_mode(path_mode_) {}

  const AdvancedRules& rules;
  Decimal base_cost;     // the whole order at multiple 1
  Decimal single_bonus;  // a hit's payout at multiple 1
  int max_steps = 1;
  std::optional<Decimal> max_capital;
  PathMode path_mode = PathMode::miss;  // the graph analysis takes both
};

AdvancedSimulationResult simulate_advanced_betting(const AdvancedRequest& request);
AdvancedGraphAnalysis analyze_advanced_betting_graph(const AdvancedRequest& request);
// The analysis keeps its amounts as integers at one exponent when their
// digits provably stay within the working precision (every sum is exact
// then), and decimals otherwise. Both are open to the tests: the decimal
// walk for any request, and whether a request takes the integers.
AdvancedGraphAnalysis analyze_advanced_betting_graph_in_decimals(const AdvancedRequest& request);
bool integer_graph_analysis_fits(const AdvancedRequest& request);

// Depth-first from rule 1, misses first, hits back to rule 1 not followed:
// (found, the rule met again on the current walk).
std::pair<bool, int> detect_reachable_advanced_cycle(const AdvancedRules& rules);

// The working precision of both walks: max(28, digits of the largest
// multiple + input digits + digits of the step bound + 12).
std::int64_t working_precision(const AdvancedRules& rules, const Decimal& base_cost,
                               const Decimal& single_bonus, int max_steps);

}  // namespace advanced_betting
