/*
 * Ranks candidate labels with the formula strategies, checks those rankings by walking forward
 * through the history, and builds the selection to output. select settles the pool and the count,
 * then hands over to the direct or the generic path. The generic path scores and guards the
 * labels, measures that ranking over a validation window, and may replace it with a formula fusion
 * or a single better formula. The window comes from formula_bounds, the walk from GenericReplay,
 * and the figures mostly from _build_formula_strategy_review. One GenericReplay is passed along
 * through a selection, so rankings already sorted for a prefix length are reused.
 */
#include "数据模块/plan_formula_replay.h"

#include "common/时钟工具.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace pcs = plan_evidence_statistics;
namespace pfr = plan_formula_replay;

// ---- formula strategies ---------------------------------------------------

QStringList PlanCandidateScoringEngine::_rank_formula_candidates(
    const PeriodHitSets& history, const QStringList& candidates,
    const TheoreticalProbabilities& probabilities, const QString& strategy_name,
    const QString& analysis_strategy) {
  return rank_formula_candidates(history, candidates, probabilities, strategy_name,
                                 analysis_strategy);
}

QStringList rank_formula_candidates(const PeriodHitSets& history, const QStringList& candidates,
                                    const TheoreticalProbabilities& probabilities,
                                    const QString& strategy_name,
                                    const QString& analysis_strategy) {
  // Type and star do not affect this result: GenericReplay reads them in guard and replay, and
  // neither runs here. The ranking returned is therefore the unguarded one.
  PlanCandidateScoringEngine::GenericReplay replay(history, candidates, probabilities, QString(), 1,
                                                   analysis_strategy);
  // An unknown strategy name gives index -1, for which rank falls back to plain label order
  // instead of failing.
  return replay.rank(static_cast<int>(formula_strategies().indexOf(strategy_name.trimmed())),
                     replay.total());
}

// Starts from the default weights and overwrites those whose trimmed name is known, so a partial
// list keeps the defaults for the rest. The index found in formula_strategies is used directly in
// the weight list, so both must keep the same order.
FormulaWeights PlanCandidateScoringEngine::_normalize_formula_weights(
    const std::optional<FormulaWeights>& weights) {
  FormulaWeights out = default_formula_weights();
  if (weights) {
    for (const auto& [name, weight] : *weights) {
      const qsizetype index = formula_strategies().indexOf(name.trimmed());
      // Infinite and NaN weights are dropped here, since one of them would spoil the total and
      // each vote it is multiplied into.
      if (index < 0 || !std::isfinite(weight)) continue;
      out[static_cast<std::size_t>(index)].second = pcs::clamp(weight, 0.0, 5.0);
    }
  }
  double total = 0.0;
  for (const auto& pair : out) total += pair.second;
  // Weights that are all zero would leave the fusion without a vote. If, say, each strategy is
  // given -1, the clamp turns them all into 0 and the defaults come back. Otherwise the weights
  // keep their size: they are not scaled to add up to 1.
  if (total <= 0) out = default_formula_weights();
  for (auto& pair : out) pair.second = pcs::round_to(pair.second, 6);
  return out;
}

// Each ranking gives a label weight * (n - place) points, with weight / (place + 1) kept as
// tie-breaker. Take labels A, B, C, a ranking A B C of weight 2 and a ranking C A B of weight 1.
// The points are A 6+2=8, B 4+1=5, C 2+3=5. The tie-breaker gives B 1+0.333 and C 0.667+1, so the
// result is A, C, B.
QStringList PlanCandidateScoringEngine::_fuse_formula_rankings(
    const QStringList& candidates, const std::vector<std::pair<double, QStringList>>& rankings) {
  const auto n = static_cast<double>(std::max<qsizetype>(1, candidates.size()));
  QHash<QString, std::pair<double, double>> votes;
  for (const QString& label : candidates) votes.insert(label, {0.0, 0.0});
  for (const auto& [weight, ranked] : rankings) {
    // Written as a negation so that a NaN weight is skipped as well as zero and negative ones.
    if (!(weight > 0)) continue;
    for (qsizetype place = 0; place < ranked.size(); ++place) {
      const auto found = votes.find(ranked[place]);
      // A label outside the pool gets no vote but still uses up its place, so the labels behind it
      // do not move up.
      if (found == votes.end()) continue;
      found->first += weight * (n - static_cast<double>(place));
      found->second += weight / static_cast<double>(place + 1);
    }
  }
  QStringList ranked = candidates;
  std::stable_sort(ranked.begin(), ranked.end(), [&](const QString& a, const QString& b) {
    const auto va = votes.value(a);
    const auto vb = votes.value(b);
    if (va.first != vb.first) return va.first > vb.first;
    if (va.second != vb.second) return va.second > vb.second;
    // The label settles exact ties, so the result does not depend on the order in which the pool
    // was given.
    return a < b;
  });
  return ranked;
}

QStringList PlanCandidateScoringEngine::_rank_formula_fusion_candidates(
    const PeriodHitSets& history, const QStringList& candidates,
    const TheoreticalProbabilities& probabilities, const QString& analysis_strategy,
    const FormulaWeights& weights, FormulaRankingCache* ranking_cache) {
  GenericReplay replay(history, candidates, probabilities, QString(), 1, analysis_strategy);
  return replay.fused(weights, replay.total(), ranking_cache);
}

// Gives the half-open range of draws to validate: first cut and total. The minimum is a third of
// the history, at least 40 and at most 120, or 140 for high frequency. With 300 draws at normal
// frequency the minimum is 100; were the limit 50, the range would be 250 to 300. A small limit
// thus moves the start later, while a large one can never push it below the minimum.
std::optional<std::pair<int, int>> PlanValidationWindow::formula_bounds(
    int total, int frequency_seconds, const QString& analysis_strategy,
    std::optional<int> validation_limit_override) {
  const int limit = PlanValidationWindow::apply_limit_override(
      PlanValidationWindow::limit(false, frequency_seconds, analysis_strategy),
      validation_limit_override, false);
  const int minimum =
      std::min(PlanValidationWindow::is_high_frequency(frequency_seconds) ? 140 : 120,
               std::max(40, total / 3));
  // With no more draws than the minimum there is nothing left to test. A history of 40 draws or
  // fewer ends here, as the minimum is then 40.
  if (total <= minimum) return std::nullopt;
  return std::make_pair(std::max(minimum, total - limit), total);
}

// Turns one replay into rates and a single score. The hits and baselines are expected to come from
// the same run, one of each per tested draw.
std::optional<FormulaStrategyReview> PlanCandidateScoringEngine::_build_formula_strategy_review(
    const QString& strategy_name, const QStringList& ranked_final, int output_count, pcs::Span hits,
    const std::vector<double>& baselines) {
  // Without a tested draw the rates below would divide by zero, so callers must handle the empty
  // result.
  if (hits.empty()) return std::nullopt;
  const int samples = static_cast<int>(hits.size());
  const int hit_count = pcs::count_hits(hits);
  const double h = static_cast<double>(hit_count) / samples;
  const double b = std::accumulate(baselines.begin(), baselines.end(), 0.0) /
                   static_cast<double>(std::max<std::size_t>(1, baselines.size()));
  const double lower = PlanSeriesScoring::wilson_lower_bound(hit_count, samples, 1.28);
  const double excess = h - b;
  const int longest = PlanSeriesScoring::max_miss_streak(hits);
  // As samples is at least 1 here, this slice holds 1 to 50 draws and the division below is
  // defined.
  const pcs::Span recent = pcs::last(hits, std::min(50, samples));
  const double recent_rate =
      static_cast<double>(pcs::count_hits(recent)) / static_cast<double>(recent.size());
  const CycleHitProfile cycle = PlanSeriesScoring::cycle_hit_profile(hits, b);
  // Standard error of a hit rate if the baseline were true. For b = 0.25 and 100 samples it is
  // sqrt(0.001875), about 0.0433, so a hit rate of 0.30 gives z of about 1.15. The floor keeps se
  // at 0.001 or more when b is 0 or 1, so z stays finite.
  const double se = std::sqrt(std::max(0.000001, b * (1.0 - b) / std::max(1, samples)));
  const double z = excess / se;
  // Only a recent shortfall against the baseline counts; a good recent run earns nothing here.
  const double recent_gap = std::max(0.0, b - recent_rate);
  // Reaches 1 when the longest run of misses equals the limit for this baseline.
  const double miss_pressure =
      longest / static_cast<double>(std::max(1, PlanSeriesScoring::miss_streak_limit(b)));
  // The margin of the lower bound over the baseline weighs most, so a high rate from few samples
  // earns little. The clamp holds the z term within 0.036 either way, and the sample bonus stops
  // growing at 90 samples (90 / 5000 = 0.018).
  const double score = 1.8 * (lower - b) + 0.6 * excess + 0.018 * pcs::clamp(z, -2.0, 2.0) +
                       0.42 * cycle.cycle_excess_rate - 0.055 * miss_pressure - 0.3 * recent_gap -
                       0.018 * std::max(0, cycle.over_cycle_miss_count) +
                       std::min(0.018, samples / 5000.0) + 0.005 * h;
  FormulaStrategyReview review;
  review.strategy_name = strategy_name;
  // The lower limit of 0 matters: mid with a negative length would return the whole ranking.
  review.selected_labels = ranked_final.mid(0, std::max(0, output_count));
  review.ranked_labels = ranked_final;
  review.samples = samples;
  // Rounding happens only on output; the score above was worked out from the unrounded figures.
  review.hit_rate = pcs::round_to(h, 6);
  review.baseline_rate = pcs::round_to(b, 6);
  review.lower_bound = pcs::round_to(lower, 6);
  review.excess_rate = pcs::round_to(excess, 6);
  review.max_miss_streak = longest;
  review.recent_hit_rate = pcs::round_to(recent_rate, 6);
  review.theory_cycle = cycle.theory_cycle;
  review.cycle_hit_rate = pcs::round_to(cycle.cycle_hit_rate, 6);
  review.cycle_baseline_rate = pcs::round_to(cycle.cycle_baseline_rate, 6);
  review.cycle_excess_rate = pcs::round_to(cycle.cycle_excess_rate, 6);
  review.over_cycle_miss_count = cycle.over_cycle_miss_count;
  review.selection_score = pcs::round_to(score, 6);
  return review;
}

namespace plan_formula_replay {

QStringList text_labels(const QStringList& candidates) {
  // the usual pool has no empty label: shared as it is, without a copy
  if (std::none_of(candidates.begin(), candidates.end(),
                   [](const QString& label) { return label.isEmpty(); })) {
    return candidates;
  }
  QStringList out;
  for (const QString& label : candidates) {
    if (!label.isEmpty()) out.append(label);
  }
  return out;
}

}  // namespace plan_formula_replay

// Replays each strategy alone and then their fusion over the same window, so the reviews can be
// compared directly. It only returns figures and changes no selection. The cache key is strategy
// name and prefix length alone, so a cache passed in must belong to the same history, pool,
// probabilities and analysis strategy.
std::optional<FormulaFusionShadowResult> PlanCandidateScoringEngine::evaluate_formula_fusion_shadow(
    const PlanCandidateSelectArgs& args, const std::optional<FormulaWeights>& formula_weights,
    FormulaRankingCache* ranking_cache) {
  const QStringList labels = pfr::text_labels(args.candidates);
  // Formula work is limited to pools of 3 to 20 labels; the same limits are tested again in the
  // portfolio, the formal fusion and the annealing shadow.
  if (labels.size() < 3 || labels.size() > 20 || args.output_count <= 0) return std::nullopt;
  const auto bounds = PlanValidationWindow::formula_bounds(
      static_cast<int>(args.period_hit_sets.size()), args.frequency_seconds, args.analysis_strategy,
      args.validation_limit_override);
  if (!bounds) return std::nullopt;
  const FormulaWeights weights = _normalize_formula_weights(formula_weights);
  FormulaRankingCache own_cache;
  // A local cache stands in when the caller has none, so the fusion further down can still pick up
  // the rankings stored by the strategy loop.
  FormulaRankingCache* cache = ranking_cache ? ranking_cache : &own_cache;
  GenericReplay replay(args.period_hit_sets, labels, args.theoretical_probabilities,
                       args.candidate_type, args.star, args.analysis_strategy);
  FormulaFusionShadowResult result;
  const QStringList& names = formula_strategies();
  for (int s = 0; s < names.size(); ++s) {
    const auto rank_at = [&](int length) {
      const auto key = std::make_pair(names[s], length);
      if (const auto found = cache->find(key); found != cache->end()) return found->second;
      QStringList ranked = replay.rank(s, length);
      cache->emplace(key, ranked);
      return ranked;
    };
    // The cache holds rankings before the guard; replay applies the guard afterwards, for the
    // output count in use.
    const auto run = replay.replay(rank_at, bounds->first, args.output_count);
    if (auto review = _build_formula_strategy_review(names[s], run.final_ranking, args.output_count,
                                                     run.hits, run.baselines)) {
      result.strategy_reviews.push_back(std::move(*review));
    }
  }
  if (result.strategy_reviews.empty()) return std::nullopt;
  // Asks for the same prefix lengths as the loop above, so strategies with a positive weight are
  // found in the cache and not sorted again.
  const auto run = replay.replay([&](int length) { return replay.fused(weights, length, cache); },
                                 bounds->first, args.output_count);
  auto fused = _build_formula_strategy_review(QStringLiteral("公式融合影子"), run.final_ranking,
                                              args.output_count, run.hits, run.baselines);
  if (!fused) return std::nullopt;
  result.fused = std::move(*fused);
  result.fusion_score = result.fused.selection_score;
  result.formula_weights = weights;
  return result;
}

// ---- selection ------------------------------------------------------------

PlanCandidateSelection PlanCandidateScoringEngine::select(const PlanCandidateSelectArgs& args) {
  const QString strategy = PlanSeriesScoring::normalize_strategy(args.analysis_strategy);
  // A count of 0 means 1. Negative counts pass through here and are raised to 1 below, and counts
  // above the pool size are cut to it: 10 wanted from 6 labels gives 6.
  const int wanted = args.output_count == 0 ? 1 : args.output_count;
  const bool direct =
      args.candidate_type == u"直选组合" && args.direct_values && !args.direct_values->isEmpty();
  if (direct && (args.skip_validation_metrics || args.direct_space)) {
    // The pool is used as given: it may be the whole space, never built.
    const qsizetype size = args.direct_space ? args.direct_space->size() : args.candidates.size();
    if (size == 0) return _empty_selection();
    const int count = static_cast<int>(std::clamp<qsizetype>(wanted, 1, size));
    return _select_direct(args, count, std::max(1, args.star), strategy);
  }
  // A space given for something other than a direct selection is expanded into a full label list
  // here.
  QStringList labels =
      pfr::text_labels(args.direct_space ? args.direct_space->全部() : args.candidates);
  if (labels.isEmpty()) return _empty_selection();
  const int count =
      static_cast<int>(std::max<qsizetype>(1, std::min<qsizetype>(labels.size(), wanted)));
  // Reached only when validation metrics are wanted and the pool came as a list. The copy carries
  // the labels with empty ones removed, so count and pool agree.
  if (direct) {
    PlanCandidateSelectArgs materialised = args;
    materialised.direct_space.reset();
    materialised.candidates = labels;
    return _select_direct(materialised, count, std::max(1, args.star), strategy);
  }
  return _select_generic(args, labels, count, strategy);
}

// First ranks by score and guard, then measures that ranking, then lets a formula result replace
// it. Expects at least one label and a count between 1 and the number of labels, which select
// ensures.
PlanCandidateSelection PlanCandidateScoringEngine::_select_generic(
    const PlanCandidateSelectArgs& args, const QStringList& labels, int count,
    const QString& strategy) {
  const auto& history = args.period_hit_sets;
  const auto& probabilities = args.theoretical_probabilities;
  std::vector<CandidateScore> scores =
      _score_generic_candidates(history, labels, probabilities, strategy);
  QStringList ranked;
  for (const auto& s : scores) ranked.append(s.label);
  const int total = static_cast<int>(history.size());
  const QStringList guarded =
      _apply_latest_hit_guard(ranked, history, total, count, probabilities, args.candidate_type);
  // The guard may move labels, so the score rows are put in the same order; otherwise the rows and
  // the selected labels would disagree.
  if (guarded != ranked) scores = _sort_scores_by_rank(std::move(scores), guarded);
  QStringList selected = guarded.mid(0, count);

  const bool has_weights = args.formal_formula_weights && !args.formal_formula_weights->empty();
  const bool formula_window = labels.size() >= 3 && labels.size() <= 20;
  int samples = 0;
  double hit_rate = 0.0;
  double baseline = 0.0;
  std::optional<GenericReplay> replay;
  std::optional<std::pair<int, int>> bounds = PlanValidationWindow::formula_bounds(
      total, args.frequency_seconds, strategy, args.validation_limit_override);
  // Validation can be skipped only if nothing later needs the replay: weights, portfolio and
  // shadow each force it to be built, because they dereference it below.
  const bool skip = args.skip_validation_metrics && !has_weights &&
                    !args.enable_formula_portfolio && !args.enable_runtime_annealing_shadow;
  // Formula work implies validation, so the replay exists whenever it runs.
  if (!skip)
    replay.emplace(history, labels, probabilities, args.candidate_type, args.star, strategy);
  // Strategy 0 is the score ranking, so this measures how the current method would have done on
  // past draws.
  if (!skip && bounds) {
    const auto run =
        replay->replay([&](int length) { return replay->rank(0, length); }, bounds->first, count);
    samples = static_cast<int>(run.hits.size());
    hit_rate = static_cast<double>(pcs::count_hits(run.hits)) / samples;
    baseline = std::accumulate(run.baselines.begin(), run.baselines.end(), 0.0) / samples;
  }
  // With no tested draws the hit rate stays 0, and the baseline is taken from the labels selected
  // now.
  if (samples == 0)
    baseline = _selection_baseline(selected, probabilities, args.candidate_type, args.star);

  QString strategy_name = QStringLiteral("多证据评分");
  std::optional<FormulaPortfolioResult> adopted;
  // Formal weights come first and are adopted whenever they yield a review, without a comparison
  // with the current figures. The portfolio is tried only if nothing was adopted, and it has to
  // beat those figures.
  if (has_weights && formula_window && bounds) {
    adopted =
        _evaluate_formal_formula_fusion(*replay, bounds->first, count, *args.formal_formula_weights,
                                        args.formal_formula_profile_name);
  }
  if (!adopted && args.enable_formula_portfolio && formula_window && bounds) {
    adopted =
        _evaluate_formula_portfolio(*replay, bounds->first, count, samples, hit_rate, baseline);
  }
  if (adopted) {
    // Labels, figures, score order and name are replaced together, so the output describes one
    // ranking and not a mixture.
    selected = adopted->selected_labels;
    samples = adopted->samples;
    hit_rate = adopted->hit_rate;
    baseline = adopted->baseline_rate;
    scores = _sort_scores_by_rank(std::move(scores), adopted->ranked_labels);
    strategy_name = adopted->strategy_name;
  }
  std::optional<PlanRuntimeAnnealingShadowResult> shadow;
  // Runs after any adoption, so the shadow is measured against the selection that will really be
  // returned. Its result is attached below and does not alter that selection.
  if (args.enable_runtime_annealing_shadow) {
    shadow = runtime_annealing_shadow(*replay, args, count, selected, samples, hit_rate, baseline,
                                      args.runtime_annealing_time_budget_ms);
  }
  PlanCandidateSelection result = _build_selection(
      selected, std::move(scores), samples, hit_rate, baseline,
      PlanValidationWindow::name(QStringLiteral("逐期滚动验证"), args.frequency_seconds),
      strategy_name);
  result.runtime_annealing_shadow = std::move(shadow);
  return result;
}

// Replays each strategy, keeps the one with the best score, and returns it only if it clearly
// beats the current figures. An empty result tells the caller to keep its selection.
std::optional<FormulaPortfolioResult> PlanCandidateScoringEngine::_evaluate_formula_portfolio(
    GenericReplay& replay, int first_cut, int count, int default_samples, double default_hit_rate,
    double default_baseline) {
  if (replay.labels().size() < 3 || replay.labels().size() > 20 || count <= 0) return std::nullopt;
  const double default_lower =
      default_samples > 0
          ? PlanSeriesScoring::wilson_lower_bound(
                pcs::round_int(default_hit_rate * default_samples), default_samples, 1.28)
          : 0.0;
  // About 0.0222, since log2(13) is about 3.70. It is the same for each formula, so it does not
  // change their order; it only raises the bar against the current ranking, whose score carries no
  // such deduction.
  const double penalty = 0.006 * std::log2(13.0);
  std::optional<FormulaPortfolioResult> best;
  const QStringList& names = formula_strategies();
  for (int s = 0; s < names.size(); ++s) {
    const auto run =
        replay.replay([&](int length) { return replay.rank(s, length); }, first_cut, count);
    const int n = static_cast<int>(run.hits.size());
    if (n == 0) continue;
    const double h = static_cast<double>(pcs::count_hits(run.hits)) / n;
    const double b = std::accumulate(run.baselines.begin(), run.baselines.end(), 0.0) / n;
    // h * n can land just beside a whole number in floating point, so it is rounded back to the
    // hit count.
    const double lower = PlanSeriesScoring::wilson_lower_bound(pcs::round_int(h * n), n, 1.28);
    const double score = lower - b + 0.35 * (h - b) - penalty;
    // On equal scores the earlier strategy stays.
    if (best && !(score > best->selection_score)) continue;
    FormulaPortfolioResult result;
    result.strategy_name = names[s];
    result.ranked_labels = run.final_ranking;
    result.selected_labels = run.final_ranking.mid(0, count);
    result.samples = n;
    result.hit_rate = h;
    result.baseline_rate = b;
    result.lower_bound = lower;
    result.selection_score = score;
    best = std::move(result);
  }
  // The first strategy is number 0, the score ranking that is already in use, so there would be
  // nothing to switch to.
  if (!best || best->strategy_name == names.front()) return std::nullopt;
  const double default_score =
      default_lower - default_baseline + 0.35 * (default_hit_rate - default_baseline);
  // Either test is enough. With the penalty counted in, the first needs a raw score more than
  // about 0.0282 above the current one. The second compares hit rates alone: 0.33 against 0.30
  // passes, 0.32 does not.
  const bool beats =
      best->selection_score > default_score + 0.006 || best->hit_rate > default_hit_rate + 0.025;
  // Needed in both cases: with a baseline of 0.25 the lower bound must be at least 0.225, which
  // stops a lucky short run from winning on its hit rate.
  const bool sound = best->lower_bound >= 0.9 * best->baseline_rate;
  if (beats && sound) return best;
  return std::nullopt;
}

// Replays the fusion under the given weights. No external cache is passed, so rankings come from
// the replay's own store.
std::optional<FormulaPortfolioResult> PlanCandidateScoringEngine::_evaluate_formal_formula_fusion(
    GenericReplay& replay, int first_cut, int count, const FormulaWeights& weights,
    const QString& profile_name) {
  if (replay.labels().size() < 3 || replay.labels().size() > 20 || count <= 0) return std::nullopt;
  const FormulaWeights normalized = _normalize_formula_weights(weights);
  const auto run = replay.replay(
      [&](int length) { return replay.fused(normalized, length, nullptr); }, first_cut, count);
  const QString trimmed = profile_name.trimmed();
  const QString name =
      QStringLiteral("退火公式融合:") + (trimmed.isEmpty() ? QStringLiteral("正式画像") : trimmed);
  const auto review =
      _build_formula_strategy_review(name, run.final_ranking, count, run.hits, run.baselines);
  if (!review) return std::nullopt;
  // These figures are the rounded ones of the review, and its score follows another formula than
  // the portfolio's, so the two selection scores must not be compared.
  FormulaPortfolioResult result;
  result.strategy_name = review->strategy_name;
  result.selected_labels = review->selected_labels;
  result.ranked_labels = review->ranked_labels;
  result.samples = review->samples;
  result.hit_rate = review->hit_rate;
  result.baseline_rate = review->baseline_rate;
  result.lower_bound = review->lower_bound;
  result.selection_score = review->selection_score;
  return result;
}

// ---- the runtime annealing shadow -----------------------------------------

PlanRuntimeAnnealingShadowResult PlanCandidateScoringEngine::_evaluate_runtime_annealing_shadow(
    const PlanCandidateSelectArgs& args, const QStringList& current_selected, int current_samples,
    double current_hit_rate, double current_baseline_rate, int time_budget_ms) {
  const QStringList labels = pfr::text_labels(args.candidates);
  GenericReplay replay(args.period_hit_sets, labels, args.theoretical_probabilities,
                       args.candidate_type, args.star,
                       PlanSeriesScoring::normalize_strategy(args.analysis_strategy));
  return runtime_annealing_shadow(replay, args, args.output_count, current_selected,
                                  current_samples, current_hit_rate, current_baseline_rate,
                                  time_budget_ms);
}

std::optional<RuntimeAnnealingProfileReview>
PlanCandidateScoringEngine::_evaluate_runtime_annealing_profile(
    const PlanCandidateSelectArgs& args, const QString& profile_name,
    const FormulaWeights& formula_weights) {
  const QStringList labels = pfr::text_labels(args.candidates);
  GenericReplay replay(args.period_hit_sets, labels, args.theoretical_probabilities,
                       args.candidate_type, args.star,
                       PlanSeriesScoring::normalize_strategy(args.analysis_strategy));
  return runtime_annealing_profile(replay, args, args.output_count, profile_name, formula_weights);
}

PlanRuntimeAnnealingShadowResult PlanCandidateScoringEngine::runtime_annealing_shadow(
    GenericReplay& replay, const PlanCandidateSelectArgs& args, int count,
    const QStringList& current_selected, int current_samples, double current_hit_rate,
    double current_baseline_rate, int time_budget_ms) {
  // 0 means the default of 220 ms; other values are forced into 60 to 300, so 1000 becomes 300 and
  // a negative value 60.
  const int budget = std::clamp(time_budget_ms == 0 ? 220 : time_budget_ms, 60, 300);
  const double started = 时钟::单调秒();
  const auto spent_ms = [&] { return std::max(0.0, (时钟::单调秒() - started) * 1000.0); };
  const double lower = PlanSeriesScoring::wilson_lower_bound(
      pcs::round_int(current_hit_rate * current_samples), current_samples, 1.28);
  const QStringList& profiles = runtime_annealing_profiles();
  const int candidate_count = static_cast<int>(replay.labels().size());
  std::vector<RuntimeAnnealingProfileReview> reviews;
  QStringList tried;
  if (candidate_count >= 3 && candidate_count <= 20 && count > 0) {
    // A profile once started runs to its end: the clock is read before each.
    for (const QString& name : profiles) {
      if (spent_ms() >= budget) break;
      const auto weights = get_formula_weight_profile(name);
      if (!weights) continue;
      // Noted before the review is known, so a profile that yields no review still counts as
      // tried.
      tried.append(name);
      if (auto review = runtime_annealing_profile(replay, args, count, name, *weights)) {
        reviews.push_back(std::move(*review));
      }
    }
  }
  // Read before the baseline and the context are worked out, so the elapsed time covers the
  // profile runs and not the work of choosing.
  const double elapsed = spent_ms();
  const double baseline = _selection_baseline(current_selected, args.theoretical_probabilities,
                                              args.candidate_type, args.star);
  const PlanRuntimeAnnealingArbiter arbiter;
  PlanRuntimeAnnealingArbiter::ChooseArgs choice;
  choice.state_context =
      arbiter.build_state_context(current_selected, args.period_hit_sets, replay.labels(), baseline,
                                  current_samples, pcs::round_to(lower, 6));
  choice.formula_selected_labels = current_selected;
  choice.candidate_count = candidate_count;
  choice.output_count = count;
  choice.time_budget_ms = budget;
  choice.elapsed_ms = elapsed;
  // Both parts are needed: a last profile that ends late, with each one tried, is not a timeout.
  choice.timed_out = elapsed >= budget && tried.size() < profiles.size();
  choice.current_samples = current_samples;
  choice.current_hit_rate = pcs::round_to(current_hit_rate, 6);
  choice.current_baseline_rate = pcs::round_to(current_baseline_rate, 6);
  choice.current_wilson_lower_bound = pcs::round_to(lower, 6);
  choice.reviews = std::move(reviews);
  choice.tried_profiles = tried;
  return arbiter.choose(choice);
}

// Replays one weight profile and copies its review into the profile form. Each profile walks the
// same cuts on the shared replay, so a second profile mostly re-weighs rankings that are already
// sorted.
std::optional<RuntimeAnnealingProfileReview> PlanCandidateScoringEngine::runtime_annealing_profile(
    GenericReplay& replay, const PlanCandidateSelectArgs& args, int count,
    const QString& profile_name, const FormulaWeights& formula_weights) {
  // Passes 50 as the limit override in place of the one in args, which keeps the window separate
  // from the caller's validation setting.
  const auto bounds = PlanValidationWindow::formula_bounds(replay.total(), args.frequency_seconds,
                                                           args.analysis_strategy, 50);
  if (!bounds) return std::nullopt;
  const FormulaWeights weights = _normalize_formula_weights(formula_weights);
  const auto run = replay.replay([&](int length) { return replay.fused(weights, length, nullptr); },
                                 bounds->first, count);
  const auto review =
      _build_formula_strategy_review(QStringLiteral("运行态退火:") + profile_name,
                                     run.final_ranking, count, run.hits, run.baselines);
  if (!review) return std::nullopt;
  RuntimeAnnealingProfileReview out;
  out.profile_name = profile_name;
  out.selected_labels = review->selected_labels;
  out.ranked_labels = review->ranked_labels;
  out.samples = review->samples;
  out.hit_rate = review->hit_rate;
  out.baseline_rate = review->baseline_rate;
  out.wilson_lower_bound = review->lower_bound;
  out.excess_rate = review->excess_rate;
  out.max_miss_streak = review->max_miss_streak;
  out.recent_hit_rate = review->recent_hit_rate;
  out.theory_cycle = review->theory_cycle;
  out.cycle_hit_rate = review->cycle_hit_rate;
  out.cycle_baseline_rate = review->cycle_baseline_rate;
  out.cycle_excess_rate = review->cycle_excess_rate;
  out.over_cycle_miss_count = review->over_cycle_miss_count;
  out.selection_score = review->selection_score;
  return out;
}
