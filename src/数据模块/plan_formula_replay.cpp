#include "数据模块/plan_formula_replay.h"

#include <algorithm>
#include <cmath>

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
  PlanCandidateScoringEngine::GenericReplay replay(history, candidates, probabilities, QString(), 1,
                                                   analysis_strategy);
  return replay.rank(static_cast<int>(formula_strategies().indexOf(strategy_name.trimmed())),
                     replay.total());
}

FormulaWeights PlanCandidateScoringEngine::_normalize_formula_weights(
    const std::optional<FormulaWeights>& weights) {
  FormulaWeights out = default_formula_weights();
  if (weights) {
    for (const auto& [name, weight] : *weights) {
      const qsizetype index = formula_strategies().indexOf(name.trimmed());
      if (index < 0 || !std::isfinite(weight)) continue;
      out[static_cast<std::size_t>(index)].second = pcs::clamp(weight, 0.0, 5.0);
    }
  }
  double total = 0.0;
  for (const auto& pair : out) total += pair.second;
  if (total <= 0) out = default_formula_weights();
  for (auto& pair : out) pair.second = pcs::round_to(pair.second, 6);
  return out;
}

QStringList PlanCandidateScoringEngine::_fuse_formula_rankings(
    const QStringList& candidates, const std::vector<std::pair<double, QStringList>>& rankings) {
  const auto n = static_cast<double>(std::max<qsizetype>(1, candidates.size()));
  QHash<QString, std::pair<double, double>> votes;
  for (const QString& label : candidates) votes.insert(label, {0.0, 0.0});
  for (const auto& [weight, ranked] : rankings) {
    if (!(weight > 0)) continue;
    for (qsizetype place = 0; place < ranked.size(); ++place) {
      const auto found = votes.find(ranked[place]);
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

std::optional<std::pair<int, int>> PlanCandidateScoringEngine::_formula_validation_bounds(
    int total, int frequency_seconds, const QString& analysis_strategy,
    std::optional<int> validation_limit_override) {
  const int limit = _apply_validation_limit_override(
      _validation_limit(false, frequency_seconds, analysis_strategy), validation_limit_override,
      false);
  const int minimum =
      std::min(_is_high_frequency(frequency_seconds) ? 140 : 120, std::max(40, total / 3));
  if (total <= minimum) return std::nullopt;
  return std::make_pair(std::max(minimum, total - limit), total);
}

std::optional<FormulaStrategyReview> PlanCandidateScoringEngine::_build_formula_strategy_review(
    const QString& strategy_name, const QStringList& ranked_final, int output_count, pcs::Span hits,
    const std::vector<double>& baselines) {
  if (hits.empty()) return std::nullopt;
  const int samples = static_cast<int>(hits.size());
  const int hit_count = pcs::count_hits(hits);
  const double h = static_cast<double>(hit_count) / samples;
  const double b = std::accumulate(baselines.begin(), baselines.end(), 0.0) /
                   static_cast<double>(std::max<std::size_t>(1, baselines.size()));
  const double lower = _wilson_lower_bound(hit_count, samples, 1.28);
  const double excess = h - b;
  const int longest = _max_miss_streak(hits);
  const pcs::Span recent = pcs::last(hits, std::min(50, samples));
  const double recent_rate =
      static_cast<double>(pcs::count_hits(recent)) / static_cast<double>(recent.size());
  const CycleHitProfile cycle = _cycle_hit_profile(hits, b);
  const double se = std::sqrt(std::max(0.000001, b * (1.0 - b) / std::max(1, samples)));
  const double z = excess / se;
  const double recent_gap = std::max(0.0, b - recent_rate);
  const double miss_pressure = longest / static_cast<double>(std::max(1, _miss_streak_limit(b)));
  const double score = 1.8 * (lower - b) + 0.6 * excess + 0.018 * pcs::clamp(z, -2.0, 2.0) +
                       0.42 * cycle.cycle_excess_rate - 0.055 * miss_pressure - 0.3 * recent_gap -
                       0.018 * std::max(0, cycle.over_cycle_miss_count) +
                       std::min(0.018, samples / 5000.0) + 0.005 * h;
  FormulaStrategyReview review;
  review.strategy_name = strategy_name;
  review.selected_labels = ranked_final.mid(0, std::max(0, output_count));
  review.ranked_labels = ranked_final;
  review.samples = samples;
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

std::optional<FormulaFusionShadowResult> PlanCandidateScoringEngine::evaluate_formula_fusion_shadow(
    const PlanCandidateSelectArgs& args, const std::optional<FormulaWeights>& formula_weights,
    FormulaRankingCache* ranking_cache) {
  const QStringList labels = pfr::text_labels(args.candidates);
  if (labels.size() < 3 || labels.size() > 20 || args.output_count <= 0) return std::nullopt;
  const auto bounds = _formula_validation_bounds(static_cast<int>(args.period_hit_sets.size()),
                                                 args.frequency_seconds, args.analysis_strategy,
                                                 args.validation_limit_override);
  if (!bounds) return std::nullopt;
  const FormulaWeights weights = _normalize_formula_weights(formula_weights);
  FormulaRankingCache own_cache;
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
    const auto run = replay.replay(rank_at, bounds->first, args.output_count);
    if (auto review = _build_formula_strategy_review(names[s], run.final_ranking, args.output_count,
                                                     run.hits, run.baselines)) {
      result.strategy_reviews.push_back(std::move(*review));
    }
  }
  if (result.strategy_reviews.empty()) return std::nullopt;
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
