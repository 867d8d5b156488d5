/*
 * Declares the engine that scores a pool of labels or straight numbers, picks the best and checks
 * the choice against past draws. A call's settings travel in PlanCandidateSelectArgs and come back
 * as a PlanCandidateSelection. On the direct path the drawn values become digit and pair layers,
 * the layers rank the pool, a walk-forward replay measures the rule, and _build_selection grades
 * the outcome. The formula structs carry the figures of alternative ranking strategies and their
 * weighted fusion. Series scores and direct layers are cached in the engine, so scoring methods
 * are not const.
 */
#pragma once

#include "数据模块/plan_formula_weight_profiles.h"
#include "数据模块/plan_runtime_annealing_arbiter.h"
#include "数据模块/plan_series_scoring.h"
#include "数据模块/plan_validation_window.h"
#include "数据模块/计划号码池生成器.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// The engine's answer: the labels to output, every candidate's score and a
// walk-forward check of the same selection rule.
struct PlanCandidateSelection {
  // In rank order on the direct path, and shorter than the requested count when the pool has fewer
  // valid numbers.
  QStringList selected_labels;
  // After the fast direct ranking this holds just the leading numbers, at most the output count,
  // and not the whole pool.
  std::vector<CandidateScore> candidate_scores;
  // 0 to 96 with one decimal: 0.62 of the selection's mean score plus 0.38 of the validation
  // score.
  double quality_score = 0.0;
  QString confidence_level;
  // 0 means that no replay took place, because it was skipped or the history was too short; the
  // hit and excess rates are then no evidence.
  int validation_samples = 0;
  double validation_hit_rate = 0.0;
  // Filled in even without samples, so compare it with the hit rate only when validation_samples
  // is above 0.
  double baseline_hit_rate = 0.0;
  // Hit rate minus baseline as a fraction, forced to 0 without samples.
  double excess_hit_rate = 0.0;
  QString explanation;
  QString strategy_name = QStringLiteral("多证据评分");
  // Asked for by the caller; never changes the fields above.
  std::optional<PlanRuntimeAnnealingShadowResult> runtime_annealing_shadow;
};

// Result of both _evaluate_formula_portfolio and _evaluate_formal_formula_fusion, each of which
// may return none instead.
struct FormulaPortfolioResult {
  QString strategy_name;
  QStringList selected_labels;
  QStringList ranked_labels;
  int samples = 0;
  double hit_rate = 0.0;
  double baseline_rate = 0.0;
  double lower_bound = 0.0;
  double selection_score = 0.0;
};

struct FormulaStrategyReview {
  QString strategy_name;
  QStringList selected_labels;
  QStringList ranked_labels;
  int samples = 0;
  double hit_rate = 0.0;
  double baseline_rate = 0.0;
  double lower_bound = 0.0;
  double excess_rate = 0.0;
  int max_miss_streak = 0;
  double recent_hit_rate = 0.0;
  int theory_cycle = 0;
  double cycle_hit_rate = 0.0;
  double cycle_baseline_rate = 0.0;
  double cycle_excess_rate = 0.0;
  int over_cycle_miss_count = 0;
  double selection_score = 0.0;
};

struct FormulaFusionShadowResult {
  FormulaStrategyReview fused;  // named "公式融合影子"
  double fusion_score = 0.0;
  FormulaWeights formula_weights;
  std::vector<FormulaStrategyReview> strategy_reviews;
};

// Hit labels of each past draw, oldest first.
using PeriodHitSets = std::vector<QSet<QString>>;
// Single-draw probability per label; a missing label counts 0.
using TheoreticalProbabilities = QHash<QString, double>;
// Hit (1) or miss (0) per draw, oldest first.
using HitSeries = std::vector<std::uint8_t>;
// (strategy, prefix length) -> ranking; valid for one pool, history and
// analysis strategy.
using FormulaRankingCache = std::map<std::pair<QString, int>, QStringList>;

// The direct path takes its history from direct_values and does not read period_hit_sets or
// theoretical_probabilities.
struct PlanCandidateSelectArgs {
  PeriodHitSets period_hit_sets;
  QStringList candidates;
  // The whole straight-number space, never materialised on the fast direct
  // path; when set it is the pool and `candidates` is not read.
  std::optional<计划号码::直选号码全集> direct_space;
  // Divided by the pool size, this is the direct path's target coverage: 100 of 1000 numbers is
  // 0.1. It must not be negative there, as it is cast to an unsigned size.
  int output_count = 1;
  TheoreticalProbabilities theoretical_probabilities;
  // Compared as literal text by the latest-hit guard and the baseline, so another spelling
  // silently selects their general behaviour.
  QString candidate_type;
  // The digit count of a straight number; for 不定位胆胆码 it is the exponent in the baseline.
  int star = 1;
  // Must be set before _select_direct runs, which dereferences it at once. Oldest first; values
  // that are not exactly `star` digits from 0 to 9 are dropped.
  std::optional<QStringList> direct_values;
  // Seconds between draws. 0 counts as unknown and gets the standard window and a validation name
  // without 高频.
  int frequency_seconds = 0;
  QString analysis_strategy = QStringLiteral("多窗均衡");
  bool enable_formula_portfolio = true;
  std::optional<int> validation_limit_override;
  std::optional<FormulaWeights> formal_formula_weights;
  QString formal_formula_profile_name;
  bool enable_runtime_annealing_shadow = false;
  int runtime_annealing_time_budget_ms = 220;
  // On the direct path this leaves out the walk-forward replay and also permits the fast top-N
  // ranking, so it changes how many scores come back.
  bool skip_validation_metrics = false;
};

// The one number-selection engine of plans and smart betting. It only ranks
// the pool it is given. Caches are unlocked: one engine per thread.
class PlanCandidateScoringEngine {
 public:
  using StrategyProfile = PlanSeriesScoring::StrategyProfile;
  using CycleHitProfile = PlanSeriesScoring::CycleHitProfile;

  // Tested before an insert and with "greater than", so the cache peaks at 257 entries before it
  // is emptied.
  static constexpr int DIRECT_LAYER_CACHE_LIMIT = 256;
  static constexpr int BINARY_SEQUENCE_CACHE_LIMIT = 8192;

  struct DirectLayers {
    // positions[p][d] scores digit d at position p against a baseline of 0.1; there is one row per
    // position.
    std::vector<std::array<CandidateScore, 10>> positions;
    // pairs[p][10 * a + b] scores digit a at position p followed by b at p + 1, against 0.01.
    // Three positions have two rows, a single position none; entry 47 of row 1 means 4 then 7 in
    // the last two places.
    std::vector<std::array<CandidateScore, 100>> pairs;
  };

  PlanCandidateSelection select(const PlanCandidateSelectArgs& args);

  // Generic path pieces.
  std::vector<CandidateScore> _score_generic_candidates(
      const PeriodHitSets& period_hit_sets, const QStringList& candidates,
      const TheoreticalProbabilities& probabilities, const QString& analysis_strategy);
  // Only draw history_length - 1 is examined, so a replay can apply the guard as of an earlier
  // draw without cutting the history.
  static QStringList _apply_latest_hit_guard(const QStringList& ranked,
                                             const PeriodHitSets& history, int history_length,
                                             int output_count,
                                             const TheoreticalProbabilities& probabilities,
                                             const QString& candidate_type);
  static std::vector<CandidateScore> _sort_scores_by_rank(std::vector<CandidateScore> scores,
                                                          const QStringList& ranking);
  static double _selection_baseline(const QStringList& selected,
                                    const TheoreticalProbabilities& probabilities,
                                    const QString& candidate_type, int star);
  // `selected_average`, when given, is the mean score of `selected` as the
  // caller knows it (saving the label look-up over a large ranking).
  static PlanCandidateSelection _build_selection(const QStringList& selected,
                                                 std::vector<CandidateScore> ranked_scores,
                                                 int samples, double hit_rate, double baseline_rate,
                                                 const QString& validation_name,
                                                 const QString& strategy_name,
                                                 std::optional<double> selected_average = {});
  static PlanCandidateSelection _empty_selection();

  // Direct (straight-number) path.
  const DirectLayers& _score_direct_layers(const QStringList& values, int star,
                                           const QString& analysis_strategy);
  // Returns none unless the pool has 10^star entries running from all zeros to all nines and at
  // most 2000 numbers are wanted; the caller then uses the full ranking. Only the size and the two
  // ends are tested, so the entries between must be the complete space in order.
  static std::optional<std::vector<CandidateScore>> _rank_direct_candidates_fast(
      qsizetype pool_size, const QString& first, const QString& last, int output_count, int star,
      const DirectLayers& layers);
  // Skips labels that are not `star` digits and keeps duplicates in pool order. It adds scores in
  // whole thousandths as the fast ranking does, so both agree on ties. For three positions with
  // digit scores summing to 180 and pair scores to 110, the score is 0.78 * 60 + 0.22 * 55 = 58.9.
  static std::vector<CandidateScore> _rank_direct_candidates_full(
      const std::function<QString(qsizetype)>& candidate_at, qsizetype pool_size, int star,
      const DirectLayers& layers);
  // The full ranking builds the same record inline to move its label, so a change to the rounding
  // here has to be made there as well.
  static CandidateScore _build_direct_candidate_score(const QString& label, double score,
                                                      double baseline);
  // Keeps at least one item. Up to twelve times the kept count is sorted whole, beyond that only
  // the front: for 10 kept, 120 items are sorted fully and 121 partially.
  static std::vector<CandidateScore> _smallest_direct_ranked_items(
      std::vector<CandidateScore> items, int keep_count);
  struct WalkForwardResult {
    int samples = 0;
    double hit_rate = 0.0;
    // With samples this is (k / 10)^star for the k digits actually tried per position, not the
    // requested coverage; without samples it is the clamped coverage.
    double baseline_rate = 0.0;
  };
  // Before each tested draw every position takes its k best digits, and the draw hits only if all
  // its digits are among them. k is the value from 1 to 10 whose (k / 10)^star lies nearest the
  // coverage: 0.1 with three positions gives k = 5 and a baseline of 0.125. The values must
  // already be filtered to `star` digits, as they are indexed unchecked.
  WalkForwardResult _walk_forward_direct(const QStringList& values, int star,
                                         double target_coverage, int frequency_seconds,
                                         const QString& analysis_strategy,
                                         std::optional<int> validation_limit_override);

  // Formula strategies.
  // Weighted rank vote: place i of N gives w·(N − i) votes and w/(i + 1) tie
  // score; votes, then tie score descending, then label.
  static QStringList _fuse_formula_rankings(
      const QStringList& candidates, const std::vector<std::pair<double, QStringList>>& rankings);
  static FormulaWeights _normalize_formula_weights(const std::optional<FormulaWeights>& weights);
  QStringList _rank_formula_fusion_candidates(const PeriodHitSets& period_hit_sets,
                                              const QStringList& candidates,
                                              const TheoreticalProbabilities& probabilities,
                                              const QString& analysis_strategy,
                                              const FormulaWeights& weights,
                                              FormulaRankingCache* ranking_cache = nullptr);
  static std::optional<FormulaStrategyReview> _build_formula_strategy_review(
      const QString& strategy_name, const QStringList& ranked_final, int output_count,
      std::span<const std::uint8_t> hits, const std::vector<double>& baselines);
  std::optional<FormulaFusionShadowResult> evaluate_formula_fusion_shadow(
      const PlanCandidateSelectArgs& args, const std::optional<FormulaWeights>& formula_weights,
      FormulaRankingCache* ranking_cache = nullptr);

  // Runtime annealing shadow: the three runtime profiles replayed beside the
  // formal selection within a time budget (60 to 300 ms, 220 for 0), read
  // from the monotonic clock before each profile.
  std::optional<RuntimeAnnealingProfileReview> _evaluate_runtime_annealing_profile(
      const PlanCandidateSelectArgs& args, const QString& profile_name,
      const FormulaWeights& formula_weights);

  std::size_t binary_sequence_cache_size() const { return m_sequences.cache_size(); }
  std::size_t direct_layer_cache_size() const { return m_layer_cache.size(); }

  // The label is no part of the key, so labels with equal series share an entry and the label must
  // come from the call. Baselines compare exactly as doubles.
  struct SequenceKey {
    std::vector<std::uint64_t> bits;
    int length = 0;
    double baseline = 0.0;
    int strategy = 0;
    bool operator==(const SequenceKey&) const = default;
  };
  // May use only fields that operator== compares, or equal keys could land in different buckets.
  struct SequenceKeyHash {
    std::size_t operator()(const SequenceKey& key) const;
  };

  // Evidence scores of hit/miss series, kept by series, baseline and
  // strategy; the cache is emptied whole once it outgrows its limit.
  class SequenceScorer {
   public:
    // The span is only borrowed: callers overwrite the same buffer for the next label, so whatever
    // the cache keeps has to be a copy.
    CandidateScore score(const QString& label, std::span<const std::uint8_t> sequence,
                         double baseline_rate,
                         const QString& analysis_strategy = QStringLiteral("多窗均衡"));
    std::size_t cache_size() const { return m_cache.size(); }

   private:
    std::unordered_map<SequenceKey, CandidateScore, SequenceKeyHash> m_cache;
  };

 private:
  // Friendship gives the free function access to the private ranking method.
  friend QStringList rank_formula_candidates(const PeriodHitSets& period_hit_sets,
                                             const QStringList& candidates,
                                             const TheoreticalProbabilities& probabilities,
                                             const QString& strategy_name,
                                             const QString& analysis_strategy);

  // Evidence score of one label's hit/miss series (cached by series).
  CandidateScore _score_binary_sequence(
      const QString& label, std::span<const std::uint8_t> sequence, double baseline_rate,
      const QString& analysis_strategy = QStringLiteral("多窗均衡"));
  QStringList _rank_formula_candidates(const PeriodHitSets& period_hit_sets,
                                       const QStringList& candidates,
                                       const TheoreticalProbabilities& probabilities,
                                       const QString& strategy_name,
                                       const QString& analysis_strategy);
  PlanRuntimeAnnealingShadowResult _evaluate_runtime_annealing_shadow(
      const PlanCandidateSelectArgs& args, const QStringList& current_selected, int current_samples,
      double current_hit_rate, double current_baseline_rate, int time_budget_ms);
  // Holds the complete list of drawn values, so one more draw makes a new entry. The strategy is
  // normalised before the look-up, and spellings that normalise alike share an entry.
  struct DirectKey {
    QStringList values;
    int star = 0;
    QString strategy;
    // Must stay a strict weak ordering over all three fields; the long value list is compared
    // last, when star and strategy are equal.
    bool operator<(const DirectKey& other) const;
  };
  // Declared by name only, which is enough for the reference parameters below.
  class GenericReplay;
  friend class GenericReplay;

  PlanCandidateSelection _select_generic(const PlanCandidateSelectArgs& args,
                                         const QStringList& labels, int output_count,
                                         const QString& strategy);
  // Uses the count, star and strategy passed here and ignores the fields of the same meaning in
  // args.
  PlanCandidateSelection _select_direct(const PlanCandidateSelectArgs& args, int output_count,
                                        int star, const QString& strategy);
  std::optional<FormulaPortfolioResult> _evaluate_formula_portfolio(GenericReplay& replay,
                                                                    int first_cut, int output_count,
                                                                    int default_samples,
                                                                    double default_hit_rate,
                                                                    double default_baseline_rate);
  PlanRuntimeAnnealingShadowResult runtime_annealing_shadow(
      GenericReplay& replay, const PlanCandidateSelectArgs& args, int output_count,
      const QStringList& current_selected, int current_samples, double current_hit_rate,
      double current_baseline_rate, int time_budget_ms);
  std::optional<RuntimeAnnealingProfileReview> runtime_annealing_profile(
      GenericReplay& replay, const PlanCandidateSelectArgs& args, int output_count,
      const QString& profile_name, const FormulaWeights& formula_weights);
  std::optional<FormulaPortfolioResult> _evaluate_formal_formula_fusion(
      GenericReplay& replay, int first_cut, int output_count, const FormulaWeights& weights,
      const QString& profile_name);

  // The direct layers draw on this too: five positions need 5 * 10 + 4 * 100 = 450 series scores.
  SequenceScorer m_sequences;
  // _score_direct_layers returns a reference into this map. Inserts leave it valid, but emptying
  // the map does not, so do not hold it across another call.
  std::map<DirectKey, DirectLayers> m_layer_cache;
};

// The candidates ranked by one formula strategy over the whole history.
QStringList rank_formula_candidates(const PeriodHitSets& period_hit_sets,
                                    const QStringList& candidates,
                                    const TheoreticalProbabilities& probabilities,
                                    const QString& strategy_name, const QString& analysis_strategy);
