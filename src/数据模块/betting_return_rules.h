#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The return rules (回头) of the betting engine: when a profit, a loss or an
// event reaches its level, the running schemes start over at round 1. The
// rules are judged once per issue, after every scheme's records of it are
// judged; profit and loss levels move on by the threshold each time they fire.
// This class keeps the rules and their counters; the engine applies the
// restarts it asks for.
namespace betting_return_rules {

using json = nlohmann::ordered_json;

inline const QString OVERALL_PROFIT = QStringLiteral("整体盈利回头");
inline const QString OVERALL_LOSS = QStringLiteral("整体亏损回头");
inline const QString SCHEME_PROFIT = QStringLiteral("单方案盈利回头");
inline const QString SCHEME_LOSS = QStringLiteral("单方案亏损回头");
inline const QString ISSUE_PROFIT = QStringLiteral("单期盈利回头");
inline const QString ISSUE_LOSS = QStringLiteral("单期亏损回头");
inline const QString SCHEME_HIT_COUNT = QStringLiteral("方案中几回头");
inline const QString BURST = QStringLiteral("爆底回头");

struct RuleConfig {
  bool enabled = false;
  Decimal threshold;  // amount rules (and unknown names): 0 or more
  int count = 1;      // 方案中几回头 only: 1 or more

  bool operator==(const RuleConfig&) const = default;
};

// A rule by its name, in the order the page lists them.
struct NamedRuleConfig {
  QString name;
  RuleConfig config;
};
using RuleConfigs = std::vector<NamedRuleConfig>;

// The older combined rules ("整体盈亏回头" …) split into their profit and
// loss rules; an entry already given under a new name wins.
json expand_legacy_configs(const json& configs);
RuleConfig normalize_config(const QString& name, const json& raw);
// The rules of a strategy file's mapping: the older keys expanded, each entry normalised.
RuleConfigs read_rule_configs(const json& configs);
// A decimal read from the value's text; `fallback` when unreadable or negative.
Decimal safe_positive_decimal(const json& value, const Decimal& fallback);
// Rounded to 0.001 (ties to even), trailing zeros and point dropped ("0" when
// nothing is left): 1234.5000 → 1234.5, 0.0015 → 0.002.
QString format_decimal_short(const Decimal& value);

// What the platform side reports for a scope in a real run; the value is the
// platform's text and is read here.
enum class ProfitScope { Overall, Scheme, Issue };
struct ProfitReading {
  QString value;
  QString label;  // empty: the engine's own label
};
// May throw or give nothing: the engine's own figure is used then.
using ProfitValueProvider = std::function<std::optional<ProfitReading>(
    ProfitScope scope, const QString& issue_number, const QString& scheme_id)>;

// One judged record ("中" or "挂") of the issue being evaluated.
struct JudgedRecord {
  QString scheme_id;
  bool hit = false;
  Decimal profit;
};

// A scheme with records at the issue and a runtime state.
struct SchemeAtIssue {
  QString scheme_id;
  QString scheme_name;
  Decimal cumulative_profit;
};

// A scheme loaded in the run (for the runtime view).
struct LoadedScheme {
  QString scheme_id;
  QString scheme_name;
};

struct IssueEvaluation {
  // Every loaded scheme restarts with this reason (empty: none).
  QString all_schemes_reason;
  // Otherwise each of these schemes restarts with its own reason.
  std::vector<std::pair<QString, QString>> scheme_actions;
};

struct SchemeRuntimeView {
  QString name;
  int count = 0;
  QString next;
};

struct RuleRuntimeView {
  QString name;
  int count = 0;
  QString next;
  // The single-scheme rules only.
  std::map<QString, SchemeRuntimeView> schemes;
  std::optional<int> monitored;
  // 方案中几回头 only.
  std::optional<int> current;
  std::optional<int> target;
};

using RuntimeView = std::vector<RuleRuntimeView>;

class ReturnStrategyRules {
 public:
  // Installs the rules. A rule whose normalised settings did not change keeps
  // its count and levels; changed, new and dropped rules start over.
  void configure(const RuleConfigs& configs);
  // Counts to 0, levels back to the thresholds, evaluated issues and pending
  // bursts forgotten (start and clearing of the records).
  void reset();
  // Stop: the evaluated issues and pending bursts go; the counts stay visible.
  void forget_issues();

  void set_profit_value_provider(ProfitValueProvider provider);

  bool is_enabled(const QString& name) const;
  bool is_processed(const QString& issue_number) const;
  void schedule_burst(const QString& issue_number, const QString& reason);
  bool has_scheduled_burst(const QString& issue_number) const;

  // Evaluates the issue once: nothing (no value) for an empty issue, one
  // already evaluated, one that still has a pending record or one without
  // judged records. `overall_profit` is the sum over all judged records of the
  // engine; the provider is asked only in a real run.
  std::optional<IssueEvaluation> evaluate_issue(const QString& issue_number,
                                                bool has_pending_records,
                                                const std::vector<JudgedRecord>& issue_records,
                                                const Decimal& overall_profit,
                                                const std::vector<SchemeAtIssue>& schemes,
                                                bool real_mode);

  RuntimeView runtime_view(const std::vector<LoadedScheme>& loaded) const;
  int count(const QString& name) const;

 private:
  struct RuleState {
    QString name;
    RuleConfig config;
    int count = 0;
    std::optional<Decimal> next_level;
    std::map<QString, int> scheme_counts;
    std::map<QString, Decimal> scheme_levels;
  };

  RuleState* find(const QString& name);
  const RuleState* find(const QString& name) const;
  void reset_rule(RuleState& rule) const;
  QString amount_reason(RuleState& rule, const Decimal& value, const QString& label,
                        const QString& scheme_id = {});
  std::pair<Decimal, QString> profit_value(ProfitScope scope, const Decimal& fallback,
                                           const QString& fallback_label,
                                           const QString& issue_number, const QString& scheme_id,
                                           bool real_mode) const;

  std::vector<RuleState> m_rules;
  std::optional<int> m_current_hit_count;
  std::set<QString> m_processed_issues;
  std::map<QString, QStringList> m_scheduled_bursts;
  ProfitValueProvider m_provider;
};

}  // namespace betting_return_rules
