#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// One parameter set of a plan play searched by the offline calibration.
struct PlanAnnealingState {
  int reference_window = 0;
  int validation_points = 0;
  int training_min = 0;
  QString analysis_strategy;
  int output_count = 0;
  QString formula_weight_profile = QStringLiteral("正式评分");
  int formula_validation_limit = 0;  // 0: the evaluator's default rule

  bool operator==(const PlanAnnealingState&) const = default;
};

struct PlanAnnealingStateHash {
  std::size_t operator()(const PlanAnnealingState& state) const;
};

// The verdict on one state; the search maximises `score`.
struct PlanAnnealingEvaluation {
  PlanAnnealingState state;
  double score = 0.0;
  double hit_rate = 0.0;
  double baseline_rate = 0.0;
  double wilson_lower_bound = 0.0;
  double excess_rate = 0.0;
  int max_miss_streak = 0;
  double recent_hit_rate = 0.0;
  QString status;  // "达标", "观察", "未达标" or "样本不足"
  QString strategy_name;
  int theory_cycle = 0;
  double cycle_hit_rate = 0.0;
  double cycle_baseline_rate = 0.0;
  double cycle_excess_rate = 0.0;
  int over_cycle_miss_count = 0;
  double big_miss_risk = 0.0;
  QString pause_recommendation;

  bool operator==(const PlanAnnealingEvaluation&) const = default;
};

struct PlanAnnealingResult {
  PlanAnnealingEvaluation best;
  std::vector<PlanAnnealingEvaluation> history;  // in the order made, the start first
  int accepted_count = 0;
  int iteration_count = 0;
};

using PlanAnnealingEvaluateFunction =
    std::function<PlanAnnealingEvaluation(const PlanAnnealingState&)>;

// Simulated annealing over plan parameters with an evaluation the caller
// supplies. One generator per optimiser: construct a new one for a run that
// must repeat.
class PlanAnnealingOptimizer {
 public:
  static constexpr std::uint32_t DEFAULT_SEED = 20260614;

  explicit PlanAnnealingOptimizer(std::uint32_t random_seed = DEFAULT_SEED);

  struct OptimizeArgs {
    PlanAnnealingState initial_state;
    std::vector<int> reference_windows;
    std::vector<int> validation_points;
    std::vector<int> training_mins;
    QStringList analysis_strategies;
    std::vector<int> output_counts;
    PlanAnnealingEvaluateFunction evaluate;
    QStringList formula_weight_profiles;
    bool warmup_formula_profiles = false;
    int warmup_grid_limit = 0;
    int iterations = 40;
    double start_temperature = 0.22;
    double cooling_rate = 0.92;
  };
  PlanAnnealingResult optimize(const OptimizeArgs& args);

  struct ReferenceWindowArgs {
    int frequency_seconds = 0;
    int star = 5;
    int output_count = 1;
    int available_records = 10000;
    int target_recent_records = 10000;
  };
  // Ascending candidates of the reference window for a play.
  static std::vector<int> build_scientific_reference_windows(const ReferenceWindowArgs& args);
  // The middle candidate.
  static int choose_scientific_reference_window(const ReferenceWindowArgs& args);
  static std::vector<int> build_frequency_reference_windows(int frequency_seconds);

  // Choice-list rules, open for tests.
  static std::vector<int> _clean_int_choices(const std::vector<int>& values);
  static QStringList _clean_text_choices(const QStringList& values, const QString& fallback);
  static int _nearest_int(int value, const std::vector<int>& choices);

 private:
  struct Choices {
    std::vector<int> reference_windows;
    std::vector<int> validation_points;
    std::vector<int> training_mins;
    QStringList strategies;
    std::vector<int> output_counts;
    QStringList profiles;
  };
  static PlanAnnealingState normalize_state(const PlanAnnealingState& state,
                                            const Choices& choices);
  static std::vector<PlanAnnealingState> grid_warmup_states(const PlanAnnealingState& current,
                                                            const Choices& choices, int limit);
  PlanAnnealingState neighbor(const PlanAnnealingState& state, const Choices& choices);
  int nearby_choice(int value, const std::vector<int>& choices);
  double uniform();
  std::size_t uniform_index(std::size_t count);

  std::mt19937 m_generator;
};
