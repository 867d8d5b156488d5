#include "数据模块/plan_candidate_scoring.h"

#include "数据模块/plan_evidence_statistics.h"
#include "数据模块/plan_formula_replay.h"

#include "common/py_math.h"
#include "common/时钟工具.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>

namespace pcs = plan_evidence_statistics;
namespace pfr = plan_formula_replay;

// ---- the generic path -----------------------------------------------------

std::vector<CandidateScore> PlanCandidateScoringEngine::_score_generic_candidates(
    const PeriodHitSets& history, const QStringList& candidates,
    const TheoreticalProbabilities& probabilities, const QString& analysis_strategy) {
  std::vector<CandidateScore> scores;
  scores.reserve(static_cast<std::size_t>(candidates.size()));
  HitSeries series(history.size());
  for (const QString& label : candidates) {
    for (std::size_t d = 0; d < history.size(); ++d) series[d] = history[d].contains(label) ? 1 : 0;
    const double b = pcs::clamp(probabilities.value(label, 0.0), 0.000001, 0.98);
    scores.push_back(_score_binary_sequence(label, series, b, analysis_strategy));
  }
  std::stable_sort(scores.begin(), scores.end(),
                   [](const CandidateScore& a, const CandidateScore& b) {
                     return a.score != b.score ? a.score > b.score : a.label < b.label;
                   });
  return scores;
}

QStringList PlanCandidateScoringEngine::_apply_latest_hit_guard(
    const QStringList& ranked, const PeriodHitSets& history, int history_length, int output_count,
    const TheoreticalProbabilities& probabilities, const QString& candidate_type) {
  QStringList labels;
  for (const QString& label : ranked) {
    if (!label.isEmpty()) labels.append(label);
  }
  if (labels.isEmpty() || output_count != 1 || history_length <= 0) return labels;
  if (candidate_type != u"定位胆组合" && candidate_type != u"不定位胆胆码") return labels;
  if (probabilities.value(labels.front(), 0.0) < 0.2) return labels;
  const auto& newest = history[static_cast<std::size_t>(history_length - 1)];
  if (!newest.contains(labels.front())) return labels;
  QStringList fresh;
  QStringList hit;
  for (const QString& label : labels) (newest.contains(label) ? hit : fresh).append(label);
  if (fresh.isEmpty()) return labels;
  return fresh + hit;
}

std::vector<CandidateScore> PlanCandidateScoringEngine::_sort_scores_by_rank(
    std::vector<CandidateScore> scores, const QStringList& ranking) {
  QHash<QString, qsizetype> place;
  for (qsizetype i = ranking.size() - 1; i >= 0; --i)
    place.insert(ranking[i], i);  // first place wins
  const qsizetype missing = ranking.size();
  std::stable_sort(scores.begin(), scores.end(),
                   [&](const CandidateScore& a, const CandidateScore& b) {
                     const qsizetype pa = place.value(a.label, missing);
                     const qsizetype pb = place.value(b.label, missing);
                     if (pa != pb) return pa < pb;
                     if (a.score != b.score) return a.score > b.score;
                     return a.label < b.label;
                   });
  return scores;
}

double PlanCandidateScoringEngine::_selection_baseline(
    const QStringList& selected, const TheoreticalProbabilities& probabilities,
    const QString& candidate_type, int star) {
  QStringList distinct;
  for (const QString& label : selected) {
    if (!distinct.contains(label)) distinct.append(label);
  }
  if (candidate_type == u"不定位胆胆码") {
    const double k = static_cast<double>(distinct.size());
    return 1.0 - std::pow((10.0 - k) / 10.0, std::max(1, star));
  }
  double total = 0.0;
  for (const QString& label : distinct) total += probabilities.value(label, 0.0);
  return pcs::clamp(total, 0.0, 0.98);
}

int PlanCandidateScoringEngine::_validation_limit(bool direct, int frequency_seconds,
                                                  const QString& analysis_strategy) {
  int base = direct ? 80 : 120;
  if (frequency_seconds >= 1 && frequency_seconds <= 75)
    base = direct ? 140 : 180;
  else if (frequency_seconds >= 76 && frequency_seconds <= 210)
    base = direct ? 120 : 150;
  else if (frequency_seconds >= 211 && frequency_seconds <= 300)
    base = direct ? 100 : 130;
  const int limit = base + strategy_profile(analysis_strategy).validation_adjust;
  return direct ? std::clamp(limit, 60, 180) : std::clamp(limit, 80, 220);
}

int PlanCandidateScoringEngine::_apply_validation_limit_override(int limit,
                                                                 std::optional<int> override_limit,
                                                                 bool direct) {
  if (!override_limit) return limit;
  return std::max(direct ? 30 : 40, std::min(limit, *override_limit));
}

bool PlanCandidateScoringEngine::_is_high_frequency(int frequency_seconds) {
  return frequency_seconds > 0 && frequency_seconds <= 300;
}

QString PlanCandidateScoringEngine::_validation_name(const QString& base_name,
                                                     int frequency_seconds) {
  return _is_high_frequency(frequency_seconds) ? QStringLiteral("高频") + base_name : base_name;
}

PlanCandidateSelection PlanCandidateScoringEngine::_build_selection(
    const QStringList& selected, std::vector<CandidateScore> ranked_scores, int samples,
    double hit_rate, double baseline_rate, const QString& validation_name,
    const QString& strategy_name, std::optional<double> selected_average) {
  const int n = samples;
  const double excess = n > 0 ? hit_rate - baseline_rate : 0.0;
  const double se =
      std::sqrt(std::max(0.000001, baseline_rate * (1.0 - baseline_rate) / std::max(1, n)));
  const double z = n > 0 ? excess / se : 0.0;
  const int hit_count = n > 0 ? std::clamp(pcs::round_int(hit_rate * n), 0, n) : 0;
  const double lower = n > 0 ? _wilson_lower_bound(hit_count, n, 1.28) : 0.0;
  const double lower_excess = lower - baseline_rate;
  QString level;
  if (n < 40)
    level = QStringLiteral("样本不足");
  else if (z >= 1.28 && excess >= 0.01 && lower_excess > 0)
    level = QStringLiteral("存在统计优势");
  else if (z >= -0.35 && lower >= 0.92 * baseline_rate)
    level = QStringLiteral("观察");
  else
    level = QStringLiteral("无明显优势");

  double average = 0.0;
  if (selected_average) {
    average = *selected_average;
  } else if (!selected.isEmpty() && !ranked_scores.empty()) {
    QHash<QString, double> by_label;
    by_label.reserve(static_cast<qsizetype>(ranked_scores.size()));
    for (auto it = ranked_scores.rbegin(); it != ranked_scores.rend(); ++it) {
      by_label.insert(it->label, it->score);  // the first score of a label wins
    }
    double total = 0.0;
    for (const QString& label : selected) total += by_label.value(label, 0.0);
    average = total / static_cast<double>(selected.size());
  } else if (!ranked_scores.empty()) {
    const auto size = static_cast<std::size_t>(std::max<qsizetype>(1, selected.size()));
    double total = 0.0;
    for (std::size_t i = 0; i < std::min(size, ranked_scores.size()); ++i)
      total += ranked_scores[i].score;
    average = total / static_cast<double>(size);
  }
  const double lower_score = n > 0 ? lower_excess / se : -1.0;
  const double validation_score = pcs::clamp(50.0 + 7.0 * z + 5.0 * lower_score, 15.0, 90.0);
  const double quality =
      pcs::round_to(pcs::clamp(0.62 * average + 0.38 * validation_score, 0.0, 96.0), 1);

  PlanCandidateSelection out;
  out.selected_labels = selected;
  out.candidate_scores = std::move(ranked_scores);
  out.quality_score = quality;
  out.confidence_level = level;
  out.validation_samples = n;
  out.validation_hit_rate = pcs::round_to(hit_rate, 8);
  out.baseline_hit_rate = pcs::round_to(baseline_rate, 8);
  out.excess_hit_rate = pcs::round_to(excess, 8);
  out.strategy_name = strategy_name;
  if (n > 0) {
    const QString shown = level == u"样本不足" ? QStringLiteral("观察") : level;
    out.explanation = QStringLiteral("策略") + strategy_name + QStringLiteral("，") +
                      validation_name + QString::number(n) + QStringLiteral("点，实际命中") +
                      py_math::format_percent(hit_rate, 1) + QStringLiteral("，理论基线") +
                      py_math::format_percent(baseline_rate, 1) + QStringLiteral("，下界") +
                      py_math::format_percent(lower, 1) + QStringLiteral("，超额") +
                      py_math::format_percent(excess, 1, true) + QStringLiteral("，结论：") +
                      shown + QStringLiteral("。");
  } else {
    out.explanation = QStringLiteral("策略") + strategy_name + QStringLiteral("，") +
                      validation_name +
                      QStringLiteral("积累中，当前已按统一评分完成出号，结论：观察。");
  }
  return out;
}

PlanCandidateSelection PlanCandidateScoringEngine::_empty_selection() {
  PlanCandidateSelection out;
  out.confidence_level = QStringLiteral("样本不足");
  out.explanation = QStringLiteral("当前没有可评分候选。");
  return out;
}

// ---- selection ------------------------------------------------------------

PlanCandidateSelection PlanCandidateScoringEngine::select(const PlanCandidateSelectArgs& args) {
  const QString strategy = _normalize_strategy(args.analysis_strategy);
  const int wanted = args.output_count == 0 ? 1 : args.output_count;
  const bool direct =
      args.candidate_type == u"直选组合" && args.direct_values && !args.direct_values->isEmpty();
  if (direct && args.skip_validation_metrics) {
    // The pool is used as given: it may be the whole space, never built.
    const qsizetype size = args.direct_space ? args.direct_space->size() : args.candidates.size();
    if (size == 0) return _empty_selection();
    const int count = static_cast<int>(std::clamp<qsizetype>(wanted, 1, size));
    return _select_direct(args, count, std::max(1, args.star), strategy);
  }
  QStringList labels =
      pfr::text_labels(args.direct_space ? args.direct_space->全部() : args.candidates);
  if (labels.isEmpty()) return _empty_selection();
  const int count =
      static_cast<int>(std::max<qsizetype>(1, std::min<qsizetype>(labels.size(), wanted)));
  if (direct) {
    PlanCandidateSelectArgs materialised = args;
    materialised.direct_space.reset();
    materialised.candidates = labels;
    return _select_direct(materialised, count, std::max(1, args.star), strategy);
  }
  return _select_generic(args, labels, count, strategy);
}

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
  if (guarded != ranked) scores = _sort_scores_by_rank(std::move(scores), guarded);
  QStringList selected = guarded.mid(0, count);

  const bool has_weights = args.formal_formula_weights && !args.formal_formula_weights->empty();
  const bool formula_window = labels.size() >= 3 && labels.size() <= 20;
  int samples = 0;
  double hit_rate = 0.0;
  double baseline = 0.0;
  std::optional<GenericReplay> replay;
  std::optional<std::pair<int, int>> bounds = _formula_validation_bounds(
      total, args.frequency_seconds, strategy, args.validation_limit_override);
  const bool skip = args.skip_validation_metrics && !has_weights &&
                    !args.enable_formula_portfolio && !args.enable_runtime_annealing_shadow;
  // Formula work implies validation, so the replay exists whenever it runs.
  if (!skip)
    replay.emplace(history, labels, probabilities, args.candidate_type, args.star, strategy);
  if (!skip && bounds) {
    const auto run =
        replay->replay([&](int length) { return replay->rank(0, length); }, bounds->first, count);
    samples = static_cast<int>(run.hits.size());
    hit_rate = static_cast<double>(pcs::count_hits(run.hits)) / samples;
    baseline = std::accumulate(run.baselines.begin(), run.baselines.end(), 0.0) / samples;
  }
  if (samples == 0)
    baseline = _selection_baseline(selected, probabilities, args.candidate_type, args.star);

  QString strategy_name = QStringLiteral("多证据评分");
  std::optional<FormulaPortfolioResult> adopted;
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
    selected = adopted->selected_labels;
    samples = adopted->samples;
    hit_rate = adopted->hit_rate;
    baseline = adopted->baseline_rate;
    scores = _sort_scores_by_rank(std::move(scores), adopted->ranked_labels);
    strategy_name = adopted->strategy_name;
  }
  std::optional<PlanRuntimeAnnealingShadowResult> shadow;
  if (args.enable_runtime_annealing_shadow) {
    shadow = runtime_annealing_shadow(*replay, args, count, selected, samples, hit_rate, baseline,
                                      args.runtime_annealing_time_budget_ms);
  }
  PlanCandidateSelection result = _build_selection(
      selected, std::move(scores), samples, hit_rate, baseline,
      _validation_name(QStringLiteral("逐期滚动验证"), args.frequency_seconds), strategy_name);
  result.runtime_annealing_shadow = std::move(shadow);
  return result;
}

std::optional<FormulaPortfolioResult> PlanCandidateScoringEngine::_evaluate_formula_portfolio(
    GenericReplay& replay, int first_cut, int count, int default_samples, double default_hit_rate,
    double default_baseline) {
  if (replay.labels().size() < 3 || replay.labels().size() > 20 || count <= 0) return std::nullopt;
  const double default_lower =
      default_samples > 0 ? _wilson_lower_bound(pcs::round_int(default_hit_rate * default_samples),
                                                default_samples, 1.28)
                          : 0.0;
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
    const double lower = _wilson_lower_bound(pcs::round_int(h * n), n, 1.28);
    const double score = lower - b + 0.35 * (h - b) - penalty;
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
  if (!best || best->strategy_name == names.front()) return std::nullopt;
  const double default_score =
      default_lower - default_baseline + 0.35 * (default_hit_rate - default_baseline);
  const bool beats =
      best->selection_score > default_score + 0.006 || best->hit_rate > default_hit_rate + 0.025;
  const bool sound = best->lower_bound >= 0.9 * best->baseline_rate;
  if (beats && sound) return best;
  return std::nullopt;
}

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
                       args.candidate_type, args.star, _normalize_strategy(args.analysis_strategy));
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
                       args.candidate_type, args.star, _normalize_strategy(args.analysis_strategy));
  return runtime_annealing_profile(replay, args, args.output_count, profile_name, formula_weights);
}

PlanRuntimeAnnealingShadowResult PlanCandidateScoringEngine::runtime_annealing_shadow(
    GenericReplay& replay, const PlanCandidateSelectArgs& args, int count,
    const QStringList& current_selected, int current_samples, double current_hit_rate,
    double current_baseline_rate, int time_budget_ms) {
  const int budget = std::clamp(time_budget_ms == 0 ? 220 : time_budget_ms, 60, 300);
  const double started = 时钟::单调秒();
  const auto spent_ms = [&] { return std::max(0.0, (时钟::单调秒() - started) * 1000.0); };
  const double lower = _wilson_lower_bound(pcs::round_int(current_hit_rate * current_samples),
                                           current_samples, 1.28);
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
      tried.append(name);
      if (auto review = runtime_annealing_profile(replay, args, count, name, *weights)) {
        reviews.push_back(std::move(*review));
      }
    }
  }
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
  choice.timed_out = elapsed >= budget && tried.size() < profiles.size();
  choice.current_samples = current_samples;
  choice.current_hit_rate = pcs::round_to(current_hit_rate, 6);
  choice.current_baseline_rate = pcs::round_to(current_baseline_rate, 6);
  choice.current_wilson_lower_bound = pcs::round_to(lower, 6);
  choice.reviews = std::move(reviews);
  choice.tried_profiles = tried;
  return arbiter.choose(choice);
}

std::optional<RuntimeAnnealingProfileReview> PlanCandidateScoringEngine::runtime_annealing_profile(
    GenericReplay& replay, const PlanCandidateSelectArgs& args, int count,
    const QString& profile_name, const FormulaWeights& formula_weights) {
  const auto bounds = _formula_validation_bounds(replay.total(), args.frequency_seconds,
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
