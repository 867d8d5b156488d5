#pragma once

#include "数据模块/direct_candidate_package_engine.h"
#include "数据模块/plan_annealing_optimizer.h"
#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/plan_play_adapter.h"
#include "数据模块/plan_structure_shadow_evaluator.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/缓存工具.h"
#include "数据模块/计划玩法模板.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The play a calibration run evaluates parameter sets for.
struct PlanAnnealingPlayContext {
  QString template_id;     // empty: the template's own
  QString candidate_type;  // empty: the template's own
  int star = 1;
  std::vector<int> positions;
  int output_count = 1;
  double target_coverage = 0.0;  // only when there is no sample
  QString analysis_strategy = QStringLiteral("多窗均衡");
  QString risk_mode = QStringLiteral("均衡");
  int frequency_seconds = 0;
  bool use_direct_packages = false;
  int direct_package_size = 0;  // 0: the output count
  int direct_package_count = 12;
  bool enable_formula_fusion_shadow = false;
};

// The candidates of one validation draw.
struct PlanAnnealingSelectionInput {
  QStringList candidates;
  PeriodHitSets period_hit_sets;  // oldest first
  TheoreticalProbabilities theoretical_probabilities;
  QString candidate_type;
  int scoring_output_count = 1;
  QStringList direct_values;  // oldest first
  std::optional<DirectCandidatePackageResult> direct_package_result;
};

// Caches one evaluation function keeps for its life. Bounded: a run over
// many states and a long history would otherwise hold every selection input
// it ever built (hundreds of megabytes at 120 validation draws); evicted
// entries are rebuilt, with the same results.
class PlanAnnealingEvaluatorCaches {
 public:
  static constexpr int EVALUATION_LIMIT = 4096;
  static constexpr int SELECTION_INPUT_LIMIT = 2048;
  static constexpr int RANKING_CACHE_LIMIT = 2048;

  PlanAnnealingEvaluatorCaches();

  LRUCache<PlanAnnealingState, PlanAnnealingEvaluation, PlanAnnealingStateHash> evaluations;
  LRUCache<QString, std::shared_ptr<const PlanAnnealingSelectionInput>> selection_inputs;
  LRUCache<QString, std::shared_ptr<FormulaRankingCache>> ranking_caches;
};

// Replays plan generation draw by draw for a parameter set and grades the
// hit series. Offline only: it never chooses the numbers of a real plan.
class PlanAnnealingPlayEvaluator {
 public:
  explicit PlanAnnealingPlayEvaluator(
      std::shared_ptr<PlanCandidateScoringEngine> scoring_engine = nullptr,
      std::shared_ptr<PlanPlayAdapter> play_adapter = nullptr,
      std::shared_ptr<DirectCandidatePackageEngine> direct_package_engine = nullptr);

  // The function keeps its own bounded caches; a state is replayed once
  // while it stays cached.
  PlanAnnealingEvaluateFunction build_evaluate_function(
      std::vector<桌面开奖记录行> data_rows_latest_first, const 计划玩法模板& plan_template,
      const PlanAnnealingPlayContext& context);

  PlanAnnealingEvaluation evaluate_records(
      const std::vector<桌面开奖记录行>& data_rows_latest_first, const 计划玩法模板& plan_template,
      const PlanAnnealingPlayContext& context, const PlanAnnealingState& state,
      PlanAnnealingEvaluatorCaches* caches = nullptr);

  PlanStructureShadowResult evaluate_plan_structure_shadow(
      const std::vector<桌面开奖记录行>& data_rows_latest_first, const 计划玩法模板& plan_template,
      const PlanAnnealingPlayContext& context, const PlanAnnealingState& state, int plan_cycle);

  struct WalkForwardSamples {
    std::vector<bool> hits;
    std::vector<double> baselines;
    QStringList strategy_names;
  };
  WalkForwardSamples _build_walk_forward_samples(
      const std::vector<桌面开奖记录行>& data_rows_latest_first, const 计划玩法模板& plan_template,
      const PlanAnnealingPlayContext& context, const PlanAnnealingState& state,
      PlanAnnealingEvaluatorCaches* caches);

  static PlanAnnealingEvaluation _build_evaluation(const PlanAnnealingState& state,
                                                   const WalkForwardSamples& samples);
  static int _nested_validation_limit(const PlanAnnealingState& state);
  static QString _most_frequent(const QStringList& names, const QString& fallback);

 private:
  PlanAnnealingSelectionInput build_selection_input(const std::vector<桌面开奖记录行>& history,
                                                    const 计划玩法模板& plan_template,
                                                    const PlanAnnealingPlayContext& context,
                                                    const PlanAnnealingState& state);
  std::optional<std::pair<QStringList, QString>> select_for_state(
      const PlanAnnealingSelectionInput& input, const 计划玩法模板& plan_template,
      const PlanAnnealingPlayContext& context, const PlanAnnealingState& state, int output_count,
      FormulaRankingCache* ranking_cache);
  std::optional<QSet<QString>> current_hit_set(const 桌面开奖记录行& draw,
                                               const PlanAnnealingSelectionInput& input,
                                               const 计划玩法模板& plan_template,
                                               const PlanAnnealingPlayContext& context);

  std::shared_ptr<PlanCandidateScoringEngine> m_scoring;
  std::shared_ptr<PlanPlayAdapter> m_adapter;
  std::shared_ptr<DirectCandidatePackageEngine> m_packages;
};
