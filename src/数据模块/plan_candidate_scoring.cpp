/*
 * Ranks a pool of labels by their hit history and condenses a finished selection into one graded
 * answer with a quality score and an explanation. Each label's draws become a hit/miss series that
 * is scored against its theoretical probability; later steps reorder labels or scores without
 * changing a score. A replayed hit rate is then set against a chance baseline in _build_selection,
 * where the direct path ends too. The window helpers bound how many past draws such a replay
 * covers. Only the series scoring touches the engine's caches.
 */
#include "数据模块/plan_candidate_scoring.h"

#include "数据模块/plan_score_figures.h"

#include "common/py_math.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>

namespace psf = plan_score_figures;

// ---- the generic path -----------------------------------------------------

std::vector<CandidateScore> PlanCandidateScoringEngine::_score_generic_candidates(
    const PeriodHitSets& history, const QStringList& candidates,
    const TheoreticalProbabilities& probabilities, const QString& analysis_strategy) {
  std::vector<CandidateScore> scores;
  scores.reserve(static_cast<std::size_t>(candidates.size()));
  // One buffer serves every label, so each pass must overwrite all of its entries.
  HitSeries series(history.size());
  for (const QString& label : candidates) {
    for (std::size_t d = 0; d < history.size(); ++d) series[d] = history[d].contains(label) ? 1 : 0;
    // A label without a probability is scored against 0.000001, and a near-certain one against
    // 0.98, which keeps the baseline strictly between 0 and 1.
    const double b = psf::clamp(probabilities.value(label, 0.0), 0.000001, 0.98);
    scores.push_back(_score_binary_sequence(label, series, b, analysis_strategy));
  }
  std::stable_sort(scores.begin(), scores.end(),
                   [](const CandidateScore& a, const CandidateScore& b) {
                     return a.score != b.score ? a.score > b.score : a.label < b.label;
                   });
  return scores;
}

// Moves labels that hit in the newest draw behind those that did not, for single-label output
// only. With ranking 3, 7, 1 and a newest draw holding 3 and 1, the result is 7, 3, 1. Every early
// return still drops empty labels.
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
  // history_length may be a prefix of the history but must not exceed its size, as the index is
  // unchecked.
  const auto& newest = history[static_cast<std::size_t>(history_length - 1)];
  if (!newest.contains(labels.front())) return labels;
  QStringList fresh;
  QStringList hit;
  for (const QString& label : labels) (newest.contains(label) ? hit : fresh).append(label);
  // When every label hit, there is nothing to prefer and the ranking stands.
  if (fresh.isEmpty()) return labels;
  return fresh + hit;
}

std::vector<CandidateScore> PlanCandidateScoringEngine::_sort_scores_by_rank(
    std::vector<CandidateScore> scores, const QStringList& ranking) {
  QHash<QString, qsizetype> place;
  // Walking backwards lets the smallest index overwrite later duplicates.
  for (qsizetype i = ranking.size() - 1; i >= 0; --i)
    place.insert(ranking[i], i);  // first place wins
  // Labels outside the ranking share the place after its end, so score and then label order them.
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

// Duplicates are counted once. For 不定位胆胆码 the result is the chance that at least one of k digits
// shows up in `star` independent positions: k = 2 and star = 3 give 1 - 0.8^3 = 0.488. k must not
// exceed 10. Other types add up the single probabilities, which treats the labels as mutually
// exclusive.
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
  return psf::clamp(total, 0.0, 0.98);
}

// Shorter draw intervals get a longer window; an interval of 0 or above 300 seconds keeps the base
// of 80 or 120. The strategy's adjustment is added before clamping, so no strategy can leave the
// bounds.
int PlanValidationWindow::limit(bool direct, int frequency_seconds,
                                const QString& analysis_strategy) {
  int base = direct ? 80 : 120;
  if (frequency_seconds >= 1 && frequency_seconds <= 75)
    base = direct ? 140 : 180;
  else if (frequency_seconds >= 76 && frequency_seconds <= 210)
    base = direct ? 120 : 150;
  else if (frequency_seconds >= 211 && frequency_seconds <= 300)
    base = direct ? 100 : 130;
  const int limit = base + PlanSeriesScoring::strategy_profile(analysis_strategy).validation_adjust;
  return direct ? std::clamp(limit, 60, 180) : std::clamp(limit, 80, 220);
}

// An override can shorten the window but not lengthen it, and the floor wins: for a direct limit
// of 140, an override of 500 gives 140 and one of 10 gives 30.
int PlanValidationWindow::apply_limit_override(int limit, std::optional<int> override_limit,
                                               bool direct) {
  if (!override_limit) return limit;
  return std::max(direct ? 30 : 40, std::min(limit, *override_limit));
}

bool PlanValidationWindow::is_high_frequency(int frequency_seconds) {
  return frequency_seconds > 0 && frequency_seconds <= 300;
}

QString PlanValidationWindow::name(const QString& base_name, int frequency_seconds) {
  return PlanValidationWindow::is_high_frequency(frequency_seconds)
             ? QStringLiteral("高频") + base_name
             : base_name;
}

PlanCandidateSelection PlanCandidateScoringEngine::_build_selection(
    const QStringList& selected, std::vector<CandidateScore> ranked_scores, int samples,
    double hit_rate, double baseline_rate, const QString& validation_name,
    const QString& strategy_name, std::optional<double> selected_average) {
  const int n = samples;
  const double excess = n > 0 ? hit_rate - baseline_rate : 0.0;
  // The variance floor keeps the standard error at 0.001 or more, so z stays finite for a baseline
  // of 0 or 1. With 100 samples, 0.50 hit against 0.40 gives an error near 0.049 and z near 2.04.
  const double se =
      std::sqrt(std::max(0.000001, baseline_rate * (1.0 - baseline_rate) / std::max(1, n)));
  const double z = n > 0 ? excess / se : 0.0;
  // The count is rebuilt from the rate; rounding undoes the error of the earlier division.
  const int hit_count = n > 0 ? std::clamp(psf::round_int(hit_rate * n), 0, n) : 0;
  const double lower = n > 0 ? PlanSeriesScoring::wilson_lower_bound(hit_count, n, 1.28) : 0.0;
  const double lower_excess = lower - baseline_rate;
  QString level;
  // The order matters: under 40 samples no z value can earn a better level.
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
    // Reverse order again, so that the last insert for a label is its first score.
    for (auto it = ranked_scores.rbegin(); it != ranked_scores.rend(); ++it) {
      by_label.insert(it->label, it->score);  // the first score of a label wins
    }
    double total = 0.0;
    // A selected label without a score adds 0 but still counts in the divisor.
    for (const QString& label : selected) total += by_label.value(label, 0.0);
    average = total / static_cast<double>(selected.size());
  } else if (!ranked_scores.empty()) {
    // Reached only with an empty selection, so size is 1 and the top score stands in for the
    // average.
    const auto size = static_cast<std::size_t>(std::max<qsizetype>(1, selected.size()));
    double total = 0.0;
    for (std::size_t i = 0; i < std::min(size, ranked_scores.size()); ++i)
      total += ranked_scores[i].score;
    average = total / static_cast<double>(size);
  }
  // Without samples z is 0 and this is -1, so the validation part is 45: an average of 60 gives
  // 0.62 * 60 + 0.38 * 45 = 54.3.
  const double lower_score = n > 0 ? lower_excess / se : -1.0;
  const double validation_score = psf::clamp(50.0 + 7.0 * z + 5.0 * lower_score, 15.0, 90.0);
  const double quality =
      psf::round_to(psf::clamp(0.62 * average + 0.38 * validation_score, 0.0, 96.0), 1);

  PlanCandidateSelection out;
  out.selected_labels = selected;
  // The scores are moved out here, so the average has to be finished before.
  out.candidate_scores = std::move(ranked_scores);
  out.quality_score = quality;
  out.confidence_level = level;
  out.validation_samples = n;
  out.validation_hit_rate = psf::round_to(hit_rate, 8);
  out.baseline_hit_rate = psf::round_to(baseline_rate, 8);
  out.excess_hit_rate = psf::round_to(excess, 8);
  out.strategy_name = strategy_name;
  if (n > 0) {
    // Only the text softens 样本不足 to 观察; confidence_level keeps the real level.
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

// The figures stay at their zero defaults and strategy_name at its own default.
PlanCandidateSelection PlanCandidateScoringEngine::_empty_selection() {
  PlanCandidateSelection out;
  out.confidence_level = QStringLiteral("样本不足");
  out.explanation = QStringLiteral("当前没有可评分候选。");
  return out;
}
