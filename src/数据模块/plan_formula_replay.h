/*
 * Turns hit histories into rankings and tests those rankings on later draws. Each label's 0/1
 * series becomes a PrefixSeries; metrics_at derives figures from its first n draws, formula_key
 * picks the ones a strategy sorts by, and rank orders the labels. fused merges several such orders
 * by weight, and replay calls either of them for one prefix length after another. The replay's
 * maps are filled on demand and never cleared, so history, labels and probabilities must stay
 * unchanged while it lives.
 */
#pragma once

// The replay of ranking rules over one pool and history: the formula
// strategies' metrics and sort keys, and every prefix's scores, metrics and
// rankings kept for a walk-forward evaluation. The engine's selection and
// runtime annealing, which walk that replay, are defined beside it.

#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/plan_evidence_statistics.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace plan_formula_replay {

// The formula metrics are figures of the same series statistics.
using namespace plan_evidence_statistics;

// In the sort keys a higher figure is better, except for latest_hit, omission_distance, overheat
// and cluster_risk, where lower is better. The three z figures are not sorted by themselves; they
// feed the combined scores.
struct Metrics {
  double stability = 0.0;
  double recent_z = 0.0;
  double medium_z = 0.0;
  double long_z = 0.0;
  double latest_hit = 0.0;
  double omission_distance = 0.0;
  double overheat = 0.0;
  double cluster_risk = 0.0;
  double phase_score = 0.0;
  double lower_margin = 0.0;
  double harmony = 0.0;
  double confidence_edge = 0.0;
  double trend_score = 0.0;
  double turning_score = 0.0;
  double cycle_score = 0.0;
  double mean_reversion = 0.0;
  double rebound = 0.0;
  double cross_confirm = 0.0;
  double volatility_filter = 0.0;
  double tail_resilience = 0.0;
};

// Caps a z figure so that one extreme window cannot outweigh the other terms of a sum.
inline double c2(double x) { return clamp(x, -2.0, 2.0); }

// Computes the figures from the first n draws only, which keeps later draws out of a walk-forward
// test. The baseline must be above 0 because its reciprocal is taken. Order matters: harmony,
// confidence_edge, phase_score and overheat are read by the scores further down.
inline Metrics metrics_at(const PrefixSeries& s, int n) {
  const double b = s.baseline();
  const double gap = 1.0 / b;
  const Windows w = formula_windows(n, gap);
  const double recent_rate = shrunk_counts(s.hits(n, w.recent), w.recent, b);
  const double medium_rate = shrunk_counts(s.hits(n, w.medium), w.medium, b);
  const double long_rate = shrunk_counts(s.hits(n, n), n, b);
  Metrics m;
  m.recent_z = PlanSeriesScoring::standardized_excess(recent_rate, b, std::max(1, w.recent));
  m.medium_z = PlanSeriesScoring::standardized_excess(medium_rate, b, std::max(1, w.medium));
  m.long_z = PlanSeriesScoring::standardized_excess(long_rate, b, std::max(1, n));
  m.stability = s.stability(n);
  const bool latest = s.latest_hit(n);
  m.latest_hit = latest ? 1.0 : 0.0;
  // Omission measured in average gaps. With b = 0.25 the gap is 4 draws, so an omission of 6 gives
  // 1.5 and a distance of 0.5.
  const double multiple = s.omission(n) / std::max(1.0, gap);
  m.omission_distance = std::fabs(multiple - 1.0);
  const bool wide = b >= 0.2;
  const double latest_penalty = latest ? (wide ? 0.85 : 0.25) : 0.0;
  const int count8 = std::min(8, n);
  // Hits above expectation in the last 8 draws, plus a charge for a hit in the latest one. With b
  // = 0.25, 2 hits are expected; 4 hits give 2.0, or 2.85 if the latest draw hit. For prefixes
  // shorter than 8 the expected count shrinks with n.
  m.overheat = std::max(0.0, s.hits(n, 8) - b * count8) + latest_penalty;
  m.cluster_risk = PlanSeriesScoring::cluster_randomness_penalty(s.prefix(n), b);
  const double centre = wide ? 0.95 : 1.15;
  const double width = wide ? 0.95 : 1.25;
  // A triangle with its peak of 1 at the centre, falling to 0 one width away. For b of 0.2 or more
  // it spans multiples 0 to 1.9, so 1.5 gives 1 - 0.55 / 0.95, about 0.42.
  m.phase_score = std::max(0.0, 1.0 - std::fabs(multiple - centre) / width);
  m.lower_margin = s.bayes(n, n);
  m.harmony = 2.0 * m.stability + c2(m.medium_z) + c2(m.long_z) - std::max(0.0, m.recent_z - 1.5);
  m.confidence_edge = 1.15 * m.lower_margin + 0.75 * s.bayes(n, w.medium) + 0.45 * c2(m.long_z);
  // Recent strength helps up to 1.6 and costs again above 2: a recent_z of 3 gives 0.88 - 1, so
  // -0.12 from these two terms. The rate difference is capped once it reaches 0.2.
  m.trend_score = 0.55 * clamp(m.recent_z, -1.6, 1.6) + 0.85 * c2(m.medium_z) +
                  0.45 * c2(m.long_z) + clamp(6.0 * (recent_rate - medium_rate), -1.2, 1.2) -
                  0.55 * m.overheat - std::max(0.0, m.recent_z - 2.0);
  m.turning_score = clamp(m.recent_z - 0.35 * m.medium_z, -1.5, 1.8) +
                    0.35 * std::max(0.0, m.medium_z) + 0.55 * m.phase_score - 0.75 * m.overheat -
                    0.25 * m.cluster_risk;
  m.cycle_score = 2.4 * m.phase_score + 1.2 * m.stability + 0.45 * clamp(m.medium_z, -1.5, 1.5);
  // Favours labels strong over the long and medium windows but weak recently; a negative recent_z
  // enters as a gain.
  m.mean_reversion = 0.65 * std::max(0.0, m.long_z) + 0.75 * std::max(0.0, m.medium_z) +
                     1.25 * m.phase_score + 0.55 * std::max(0.0, -m.recent_z) - 0.9 * m.overheat -
                     0.6 * m.latest_hit;
  m.rebound = std::max(0.0, m.medium_z) + std::max(0.0, 0.6 * m.long_z) +
              std::max(0.0, 1.5 - std::fabs(multiple - 1.15)) - std::max(0.0, m.recent_z - 1.2) -
              0.9 * latest_penalty;
  // Taking the smallest of the three z figures means that one weak window holds the score down,
  // however good the others are.
  m.cross_confirm = 0.75 * std::min({m.recent_z, m.medium_z, m.long_z}) + 0.35 * m.harmony +
                    0.9 * m.stability -
                    0.45 * std::max(0.0, std::fabs(m.recent_z - m.medium_z) - 1.4);
  m.volatility_filter = 2.2 * m.stability + 0.9 * m.phase_score + 0.25 * m.confidence_edge -
                        0.7 * m.cluster_risk - 0.8 * m.overheat -
                        0.35 * std::fabs(m.recent_z - m.medium_z) - 0.35 * latest_penalty;
  m.tail_resilience = 0.85 * std::min(m.recent_z, m.medium_z) +
                      0.6 * std::max(0.0, s.bayes(n, w.recent)) + 0.55 * m.phase_score +
                      0.65 * m.stability - 0.75 * std::max(0.0, -m.recent_z) - 0.45 * m.overheat -
                      0.45 * latest_penalty;
  return m;
}

// The sort key of a formula strategy: up to four figures, lower first
// (descending figures enter negated), then the label.
struct FormulaKey {
  std::array<double, 4> values{};
  int size = 0;
  // There is no bounds check, so a strategy may add at most four figures; a fifth would write past
  // the array.
  void add(double v) { values[static_cast<std::size_t>(size++)] = v; }
};

// The strategy number is the position in formula_strategies, so reordering that list changes which
// key a name gets. Figures are added in order of importance, each one deciding only when those
// before it are equal.
inline FormulaKey formula_key(int strategy, const Metrics& m) {
  FormulaKey k;
  switch (strategy) {
    case 1:
      k.add(-m.confidence_edge);
      k.add(-m.stability);
      k.add(-m.cross_confirm);
      k.add(m.latest_hit);
      break;
    case 2:
      k.add(-m.trend_score);
      k.add(m.overheat);
      k.add(m.latest_hit);
      break;
    case 3:
      k.add(-m.turning_score);
      k.add(m.overheat);
      k.add(m.latest_hit);
      break;
    case 4:
      k.add(-m.phase_score);
      k.add(m.overheat);
      k.add(m.latest_hit);
      break;
    case 5:
      k.add(-m.cycle_score);
      k.add(m.overheat);
      k.add(m.latest_hit);
      break;
    case 6:
      k.add(-m.mean_reversion);
      k.add(m.overheat);
      k.add(m.latest_hit);
      break;
    case 7:
      // Here latest_hit leads, so labels that hit in the latest draw go behind those that did not,
      // whatever their other figures.
      k.add(m.latest_hit);
      k.add(m.overheat);
      k.add(m.cluster_risk);
      k.add(-m.harmony);
      break;
    case 8:
      k.add(-m.rebound);
      k.add(m.overheat);
      k.add(m.omission_distance);
      break;
    case 9:
      k.add(-m.confidence_edge);
      k.add(-m.lower_margin);
      k.add(m.overheat);
      break;
    case 10:
      k.add(-m.cross_confirm);
      k.add(m.overheat);
      k.add(m.latest_hit);
      break;
    case 11:
      k.add(-m.volatility_filter);
      k.add(m.cluster_risk);
      k.add(m.overheat);
      break;
    case 12:
      k.add(-m.tail_resilience);
      k.add(m.overheat);
      k.add(m.omission_distance);
      break;
    default:
      // Leaves the key empty, which makes the labels equal and the order depend on the label
      // alone.
      break;
  }
  return k;
}

// Compares figure by figure and returns false for equal keys, as std::sort requires. Both keys
// must come from the same strategy, because the length is read from the first one only.
inline bool key_less(const FormulaKey& a, const FormulaKey& b) {
  for (int i = 0; i < a.size; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (a.values[index] < b.values[index]) return true;
    if (b.values[index] < a.values[index]) return false;
  }
  return false;
}

// The labels that are not empty, in order.
QStringList text_labels(const QStringList& candidates);

}  // namespace plan_formula_replay

// One pool over one history under one analysis strategy: every label's
// prefix statistics built once, scores, metrics and rankings per prefix
// length kept for the evaluation.
class PlanCandidateScoringEngine::GenericReplay {
 public:
  // History and probabilities are kept by reference and must outlive this object; the labels are
  // held as its own list. History must run from oldest to newest, since a prefix is treated as the
  // past of the draw after it.
  GenericReplay(const PeriodHitSets& history, const QStringList& candidates,
                const TheoreticalProbabilities& probabilities, const QString& candidate_type,
                int star, const QString& analysis_strategy)
      : m_history(history),
        m_labels(candidates),
        m_probabilities(probabilities),
        m_type(candidate_type),
        m_star(star),
        m_profile(PlanSeriesScoring::strategy_profile(analysis_strategy)) {
    const int total = static_cast<int>(history.size());
    m_series.resize(static_cast<std::size_t>(m_labels.size()));
    m_prefix.reserve(static_cast<std::size_t>(m_labels.size()));
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
      auto& series = m_series[static_cast<std::size_t>(i)];
      // The series gets its full size before a Span is taken over it; resizing it later could move
      // the draws the Span refers to.
      series.resize(static_cast<std::size_t>(total));
      for (int d = 0; d < total; ++d) {
        series[static_cast<std::size_t>(d)] =
            history[static_cast<std::size_t>(d)].contains(m_labels[i]) ? 1 : 0;
      }
      // A label without a probability counts as 0 and is raised to 0.000001, so 1 / b stays
      // finite. The upper limit keeps 1 - b above 0.
      const double b =
          plan_evidence_statistics::clamp(probabilities.value(m_labels[i], 0.0), 0.000001, 0.98);
      m_prefix.emplace_back(plan_evidence_statistics::Span(series), b);
    }
  }

  int total() const { return static_cast<int>(m_history.size()); }
  const QStringList& labels() const { return m_labels; }

  // Strategy 0 sorts by score, 1 to 12 by formula key, and any other number by label. The order is
  // kept per strategy and length, so a repeated request costs a lookup and a list copy.
  QStringList rank(int strategy, int length) {
    const auto key = std::make_pair(strategy, length);
    if (const auto found = m_rankings.find(key); found != m_rankings.end()) return found->second;
    std::vector<int> order(static_cast<std::size_t>(m_labels.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto label_less = [&](int a, int b) { return m_labels[a] < m_labels[b]; };
    if (strategy == 0) {
      const std::vector<double>& scores = scores_at(length);
      std::sort(order.begin(), order.end(), [&](int a, int b) {
        const double sa = scores[static_cast<std::size_t>(a)];
        const double sb = scores[static_cast<std::size_t>(b)];
        // Scores are rounded to 3 decimals, so ties do occur. std::sort is not stable, and the
        // label makes the order definite.
        return sa != sb ? sa > sb : label_less(a, b);
      });
    } else if (strategy > 0 && strategy < 13) {
      const std::vector<plan_formula_replay::Metrics>& metrics = metrics_at(length);
      std::vector<plan_formula_replay::FormulaKey> keys;
      keys.reserve(order.size());
      for (const plan_formula_replay::Metrics& m : metrics)
        keys.push_back(plan_formula_replay::formula_key(strategy, m));
      std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ka = keys[static_cast<std::size_t>(a)];
        const auto& kb = keys[static_cast<std::size_t>(b)];
        if (plan_formula_replay::key_less(ka, kb)) return true;
        if (plan_formula_replay::key_less(kb, ka)) return false;
        return label_less(a, b);
      });
    } else {
      std::sort(order.begin(), order.end(), label_less);
    }
    QStringList ranked;
    for (const int i : order) ranked.append(m_labels[i]);
    m_rankings.emplace(key, ranked);
    return ranked;
  }

  // A name that is not in formula_strategies gets -1 and would vote with plain label order, so
  // weights should be normalized first. Without a cache the replay's own rankings serve; a given
  // cache is filled under the strategy name.
  QStringList fused(const FormulaWeights& weights, int length, FormulaRankingCache* cache) {
    const QStringList& names = formula_strategies();
    std::vector<std::pair<double, QStringList>> votes;
    for (const auto& [name, weight] : weights) {
      if (!(weight > 0)) continue;
      const int strategy = static_cast<int>(names.indexOf(name));
      if (!cache) {
        votes.emplace_back(weight, rank(strategy, length));
        continue;
      }
      const auto key = std::make_pair(name, length);
      auto found = cache->find(key);
      if (found == cache->end()) found = cache->emplace(key, rank(strategy, length)).first;
      votes.emplace_back(weight, found->second);
    }
    return _fuse_formula_rankings(m_labels, votes);
  }

  // rank and fused return unguarded orders. replay sends them through here, so the tested rankings
  // and the final one are treated alike.
  QStringList guard(const QStringList& ranked, int length, int output_count) const {
    return _apply_latest_hit_guard(ranked, m_history, length, output_count, m_probabilities,
                                   m_type);
  }

  // hits and baselines run in parallel, one entry per cut. final_ranking has no entry there, as no
  // later draw exists to check it.
  struct Replay {
    HitSeries hits;
    std::vector<double> baselines;
    QStringList final_ranking;
  };

  // Ranks on the draws before each cut, checks the draw at the cut, and
  // ranks once more on all draws.
  Replay replay(const std::function<QStringList(int)>& rank_at, int first_cut, int output_count) {
    Replay out;
    const int total_draws = total();
    // With 300 draws and a first cut of 250, the first pass ranks on draws 0 to 249 and checks
    // draw 250; 50 results follow. If first_cut is not below the total, both lists stay empty but
    // the final ranking is still made.
    for (int cut = first_cut; cut < total_draws; ++cut) {
      const QStringList ranked = guard(rank_at(cut), cut, output_count);
      const QStringList chosen = ranked.mid(0, output_count);
      const auto& drawn = m_history[static_cast<std::size_t>(cut)];
      // One chosen label in the draw is enough for a hit, however many were chosen.
      const bool hit = std::any_of(chosen.begin(), chosen.end(),
                                   [&](const QString& label) { return drawn.contains(label); });
      out.hits.push_back(hit ? 1 : 0);
      // The chosen labels can change from cut to cut, so the baseline is taken anew for each.
      out.baselines.push_back(_selection_baseline(chosen, m_probabilities, m_type, m_star));
    }
    out.final_ranking = guard(rank_at(total_draws), total_draws, output_count);
    return out;
  }

 private:
  const std::vector<double>& scores_at(int length) {
    auto found = m_scores.find(length);
    if (found != m_scores.end()) return found->second;
    std::vector<double> scores;
    scores.reserve(m_prefix.size());
    for (const plan_evidence_statistics::PrefixSeries& s : m_prefix)
      scores.push_back(plan_evidence_statistics::round_to(s.score(length, m_profile), 3));
    // The reference stays valid while other lengths are added, because std::map does not move its
    // entries.
    return m_scores.emplace(length, std::move(scores)).first->second;
  }

  const std::vector<plan_formula_replay::Metrics>& metrics_at(int length) {
    auto found = m_metrics.find(length);
    if (found != m_metrics.end()) return found->second;
    std::vector<plan_formula_replay::Metrics> metrics;
    metrics.reserve(m_prefix.size());
    for (const plan_evidence_statistics::PrefixSeries& s : m_prefix)
      metrics.push_back(plan_formula_replay::metrics_at(s, length));
    return m_metrics.emplace(length, std::move(metrics)).first->second;
  }

  const PeriodHitSets& m_history;
  QStringList m_labels;
  const TheoreticalProbabilities& m_probabilities;
  QString m_type;
  int m_star;
  const StrategyProfile& m_profile;
  // Owns the draws that the Spans handed to m_prefix look at, so it must not be resized after
  // construction.
  std::vector<HitSeries> m_series;
  std::vector<plan_evidence_statistics::PrefixSeries> m_prefix;
  std::map<int, std::vector<double>> m_scores;
  std::map<int, std::vector<plan_formula_replay::Metrics>> m_metrics;
  // Keyed by strategy number and prefix length, and holds orders before the guard, so it serves
  // different output counts.
  std::map<std::pair<int, int>, QStringList> m_rankings;
};
