/*
 * Gathers replayed profile reviews and the formal result into one report object, holding nothing
 * between calls. A caller fills ChooseArgs with the formal labels, their current figures and the
 * reviews, optionally adding a context of the kind build_state_context returns, and choose gives
 * back a PlanRuntimeAnnealingShadowResult. That result holds the formal labels and the annealed
 * ones side by side, so the two can be compared without a second lookup. The underscore-named
 * helpers are public and static, so other code can use them without an arbiter: the structure
 * evaluator takes its miss runs from _miss_streaks.
 */
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The light runtime review beside a formal selection: three weight profiles
// replayed as fused rankings, the state of the formal selection's own history
// and a non-inferiority test. It reports only; the formal labels stand.

// The runtime profiles, in the order they are tried.
const QStringList& runtime_annealing_profiles();

// The replay of one runtime profile.
struct RuntimeAnnealingProfileReview {
  QString profile_name;
  QStringList selected_labels;
  QStringList ranked_labels;
  int samples = 0;
  double hit_rate = 0.0;
  double baseline_rate = 0.0;
  double wilson_lower_bound = 0.0;
  double excess_rate = 0.0;
  int max_miss_streak = 0;
  double recent_hit_rate = 0.0;
  // This figure and the four after it match the fields of PlanSeriesScoring::CycleHitProfile in
  // name and type. Keep the two lists in step when one of them changes.
  int theory_cycle = 0;
  double cycle_hit_rate = 0.0;
  double cycle_baseline_rate = 0.0;
  double cycle_excess_rate = 0.0;
  int over_cycle_miss_count = 0;
  double selection_score = 0.0;

  nlohmann::ordered_json to_dict() const;
};

// Unknown comes last, so a zero-initialised value would read as Cooldown. The context and any new
// holder of a state must therefore set Unknown explicitly as their starting value.
enum class RuntimeAnnealingState {
  Cooldown,
  MissPressure,
  Overheat,
  Drift,
  WeakSignal,
  Normal,
  Unknown
};
// "cooldown", "miss_pressure", … as written in the report.
QString runtime_annealing_state_code(RuntimeAnnealingState state);

// The state of the formal selection before this draw.
struct RuntimeAnnealingStateContext {
  // State, name and reason start out in agreement: a context that was never filled reads as
  // unrecognised in all three. Set them together, or the report contradicts itself.
  RuntimeAnnealingState state = RuntimeAnnealingState::Unknown;
  QString state_name = QStringLiteral("未识别");
  QString reason = QStringLiteral("未提供状态上下文。");
  int selected_tail_miss_streak = 0;
  int selected_max_miss_streak = 0;
  double selected_recent_hit_rate = 0.0;
  double selected_baseline_rate = 0.0;
  int miss_limit = 0;
  bool latest_hit = false;
  double overheat_pressure = 0.0;
  QString drift_candidate_label;
  double drift_candidate_recent_hit_rate = 0.0;
  int switch_cooldown_periods = 0;
  QStringList preferred_profiles;

  nlohmann::ordered_json to_dict() const;
};

struct PlanRuntimeAnnealingShadowResult {
  static constexpr char REPORT_TYPE[] = "plan_runtime_annealing_shadow";
  // A UTF-16 literal can become a QString without decoding UTF-8 first.
  static constexpr char16_t NOT_PROFILE_REASON[] =
      u"运行态轻量退火只做本次候选排序影子复核，不写正式画像，不供页面画像读取。";

  QString mode = QStringLiteral("影子");
  // Both permissions start as false, so a result that nobody has touched offers itself neither to
  // the page nor to the formal selection.
  bool usable_by_page = false;
  bool accepted_for_formal = false;
  QStringList formula_selected_labels;
  QStringList annealed_selected_labels;
  QStringList annealed_ranked_labels;
  bool changed = false;
  int candidate_count = 0;
  int output_count = 0;
  int time_budget_ms = 1;
  double elapsed_ms = 0.0;
  bool timed_out = false;
  QString profile_name;
  QString noninferiority_status;
  QString reason;
  int current_samples = 0;
  double current_hit_rate = 0.0;
  double current_baseline_rate = 0.0;
  double current_wilson_lower_bound = 0.0;
  // An empty optional means that no context is attached, which differs from a context whose state
  // is Unknown.
  std::optional<RuntimeAnnealingStateContext> state_context;
  std::optional<RuntimeAnnealingProfileReview> best_review;
  QStringList tried_profiles;

  nlohmann::ordered_json to_dict() const;
};

// Stateless: picks the most robust reviewed profile and tests it against the
// formal result.
class PlanRuntimeAnnealingArbiter {
 public:
  // Elapsed time and the timeout flag are inputs here, so the caller measures the replay before
  // calling choose. The budget starts at 0 here but at 1 in the result, so set it explicitly.
  struct ChooseArgs {
    QStringList formula_selected_labels;
    int candidate_count = 0;
    int output_count = 0;
    int time_budget_ms = 0;
    double elapsed_ms = 0.0;
    bool timed_out = false;
    int current_samples = 0;
    double current_hit_rate = 0.0;
    double current_baseline_rate = 0.0;
    double current_wilson_lower_bound = 0.0;
    std::vector<RuntimeAnnealingProfileReview> reviews;
    QStringList tried_profiles;
    std::optional<RuntimeAnnealingStateContext> state_context;
  };

  RuntimeAnnealingStateContext build_state_context(
      const QStringList& formula_selected_labels, const std::vector<QSet<QString>>& period_hit_sets,
      const QStringList& candidates, double selected_baseline_rate, int current_samples,
      double current_wilson_lower_bound) const;
  PlanRuntimeAnnealingShadowResult choose(const ChooseArgs& args) const;

  static int _reasonable_miss_limit(double baseline_rate);
  // (longest, tail) miss runs; the tail is the whole length without a hit.
  static std::pair<int, int> _miss_streaks(const std::vector<bool>& hits);
  static int _recovery_cooldown(const std::vector<bool>& hits, int watch_line);
  static std::pair<QString, double> _best_recent_drift_label(
      const std::vector<QSet<QString>>& period_hit_sets, const QStringList& candidates,
      const QStringList& selected, int window);
  static RuntimeAnnealingStateContext _default_state_context();
  static double _state_profile_bias(RuntimeAnnealingState state, const QString& profile_name,
                                    bool changed);
  struct SortKey {
    double score = 0.0;
    double lower_bound = 0.0;
    // Held with its sign reversed so that larger is better, as with the rates: a run of 4 becomes
    // -4 and compares above a run of 7 at -7.
    int negated_miss_streak = 0;
    double recent_hit_rate = 0.0;
    bool operator<(const SortKey& other) const;
  };
  static SortKey _review_sort_key(const RuntimeAnnealingProfileReview& review,
                                  const RuntimeAnnealingStateContext& context,
                                  const QStringList& formula_selected);
  static std::pair<QString, QString> _noninferiority_status(
      const RuntimeAnnealingProfileReview& best, const ChooseArgs& args,
      const RuntimeAnnealingStateContext& context);
  // The context is passed separately as a plain reference because args.state_context may be empty.
  static PlanRuntimeAnnealingShadowResult _empty_result(
      const ChooseArgs& args, const QStringList& formal,
      const RuntimeAnnealingStateContext& context);
};
