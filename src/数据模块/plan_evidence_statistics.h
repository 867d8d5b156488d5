/*
 * Holds the arithmetic behind the label evidence score, so that scoring one series and scoring its
 * prefixes give the same figures. The counting helpers turn hits and lengths into rates and
 * margins, the window functions choose how much recent history to read, and combine merges a
 * filled ScoreParts into one score from 0 to 96. PrefixSeries stores running totals once and then
 * fills ScoreParts for a chosen prefix length from them. Both routes meet in combine, so the
 * weighting lives in one place.
 */
#pragma once

// Hit/miss series figures shared by the plan scorer's paths: rounding as the
// stored figures were defined, window sizes, the label score's parts and
// their one combination, and the prefix statistics of a whole series.

#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/plan_score_figures.h"

#include "common/py_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace plan_evidence_statistics {

using plan_score_figures::Span;
using Profile = PlanCandidateScoringEngine::StrategyProfile;

using plan_score_figures::clamp;
using plan_score_figures::count_hits;
using plan_score_figures::round_int;
using plan_score_figures::round_to;

// A width beyond the series returns the whole of it, and a negative one returns an empty span. The
// result is a view into the same storage.
inline Span last(Span s, int w) {
  const auto n = static_cast<int>(s.size());
  w = std::clamp(w, 0, n);
  return s.subspan(static_cast<std::size_t>(n - w));
}

inline double shrunk_counts(int hits, int length, double b) {
  return (hits + 20.0 * b) / (length + 20.0);
}

inline double bayes_counts(int hits, int length, double b) {
  if (length <= 0) return 0.0;
  const double bb = clamp(b, 0.000001, 0.98);
  const double total = length + 24.0;
  const double mean = (hits + 24.0 * bb) / total;
  const double lower = mean - std::sqrt(std::max(0.000001, mean * (1.0 - mean) / (total + 1.0)));
  return (lower - bb) / std::sqrt(std::max(0.000001, bb * (1.0 - bb) / length));
}

// Gaps between consecutive hits, from their count, their sum and the sum of
// their squares: the population deviation in whole numbers until the end.
inline double stability_counts(int hits, long long gap_sum, long long gap_square_sum) {
  if (hits < 3) return 0.0;
  const long long gaps = hits - 1;
  const double mean = static_cast<double>(gap_sum) / static_cast<double>(gaps);
  if (mean <= 0.0) return 0.0;
  // Hits at 0, 3 and 5 have gaps 3 and 2: (2 * 13 - 25) / 4 = 0.25, deviation 0.5, mean 2.5,
  // stability 0.9. Equal gaps give 1; a deviation of twice the mean or more gives 0.
  const double variance = static_cast<double>(gaps * gap_square_sum - gap_sum * gap_sum) /
                          static_cast<double>(gaps * gaps);
  const double deviation = std::sqrt(std::max(0.0, variance));
  return clamp(1.0 - (deviation / mean) / 2.0, 0.0, 1.0);
}

inline double ewma_step(double alpha, std::uint8_t hit, double value) {
  return alpha * (hit ? 1.0 : 0.0) + (1.0 - alpha) * value;
}

struct Windows {
  int recent = 0;
  int medium = 0;
};

// The outer min with n wins over the lower limits, so 10 entries give windows of 10 and 10. With n
// 200 and gap 10, recent is 80 and medium, 240 before the cap, becomes 200.
inline Windows score_windows(int n, double gap) {
  Windows w;
  w.recent = std::min(n, std::max(24, std::min(80, round_int(8.0 * gap))));
  w.medium = std::min(n, std::max(60, std::min(240, 3 * w.recent)));
  return w;
}

// Same scheme with shorter limits: n 200 and gap 10 give 60 and 180.
inline Windows formula_windows(int n, double gap) {
  Windows w;
  w.recent = std::min(n, std::max(16, std::min(60, round_int(6.0 * gap))));
  w.medium = std::min(n, std::max(50, std::min(180, 3 * w.recent)));
  return w;
}

// The figures the label score combines; both the direct and the prefix
// route fill them, the combination is one.
struct ScoreParts {
  // Rates go in already shrunk and unrounded, and the z figures already clamped; combine does not
  // repeat either step.
  int n = 0;
  double b = 0.0;
  double gap = 0.0;
  double recent = 0.0;
  double medium = 0.0;
  double long_rate = 0.0;
  double recent_z = 0.0;
  double medium_z = 0.0;
  double long_z = 0.0;
  int omission = 0;
  double stability = 0.0;
  double ewma_z = 0.0;
  double evidence = 0.0;
};

// The tail source must be the series the parts were computed from, since the cluster and overheat
// penalties read its newest entries directly.
inline double combine(const ScoreParts& p, Span tail_source, const Profile& profile) {
  const double harmony = PlanSeriesScoring::window_harmony_score(
      p.recent, p.medium, p.long_rate, p.b, p.recent_z, p.medium_z, p.long_z);
  const double cluster = PlanSeriesScoring::cluster_randomness_penalty(tail_source, p.b);
  const int above =
      (p.recent >= p.b ? 1 : 0) + (p.medium >= p.b ? 1 : 0) + (p.long_rate >= p.b ? 1 : 0);
  // Zero to three windows at or above the baseline map to -1.5..1.5 times the weight, so the term
  // is never neutral unless the weight is zero.
  const double consistency = (above - 1.5) * profile.consistency_weight;
  const double omission_multiple = p.omission / std::max(1.0, p.gap);
  // Starts after 2.2 expected gaps without a hit: 30 misses at gap 10 cost 3.2, and the cap of 10
  // used below is reached at 4.7 gaps.
  const double omission_risk = std::max(0.0, omission_multiple - 2.2) * 4.0;
  const double overheat =
      PlanSeriesScoring::recent_overheat_penalty(tail_source, p.b, p.recent_z, profile);
  const double balance = PlanSeriesScoring::omission_balance_bonus(p.omission, p.gap, p.b);
  // Grows with history up to 7 points: at gap 10 it takes 100 entries, so 50 give 3.5.
  const double sample_score = std::min(7.0, p.n / std::max(30.0, 10.0 * p.gap) * 7.0);
  const double raw = 46.0 + p.recent_z * profile.recent_weight +
                     p.medium_z * profile.medium_weight + p.long_z * profile.long_weight +
                     consistency + p.stability * profile.stability_weight + 1.8 * p.ewma_z +
                     p.evidence + harmony + balance + sample_score - std::min(10.0, omission_risk) -
                     overheat - cluster;
  return clamp(raw, 0.0, 96.0);
}

// Window statistics of every prefix of one series, built in one pass, so
// that a walk-forward reads the prefix ending at any cut in constant time.
class PrefixSeries {
 public:
  // Slot k describes the first k entries, so the arrays hold n + 1 slots and slot 0 is the empty
  // prefix. The series is kept as a view and must outlive this object.
  PrefixSeries(Span series, double baseline) : m_series(series), m_b(baseline) {
    const auto n = series.size();
    m_cum.assign(n + 1, 0);
    m_first.assign(n + 1, -1);
    m_last.assign(n + 1, -1);
    m_gap_squares.assign(n + 1, 0);
    m_ewma.assign(n + 1, 0.0);
    // A fixed alpha of 2/49 matches ewma_excess_z just for lengths of 48 and more, which is why
    // ewma_z treats shorter prefixes separately.
    const double alpha = 2.0 / (std::min(48, 48) + 1);
    double value = clamp(baseline, 0.0, 1.0);
    m_ewma[0] = value;
    for (std::size_t i = 0; i < n; ++i) {
      const int index = static_cast<int>(i);
      m_cum[i + 1] = m_cum[i] + (series[i] ? 1 : 0);
      m_first[i + 1] = m_first[i];
      m_last[i + 1] = m_last[i];
      m_gap_squares[i + 1] = m_gap_squares[i];
      if (series[i]) {
        // Reads the slot before this entry, so the gap runs from the previous hit; the first hit
        // has none and just marks the start.
        if (m_last[i] >= 0) {
          const long long gap = index - m_last[i];
          m_gap_squares[i + 1] += gap * gap;
        } else {
          m_first[i + 1] = index;
        }
        m_last[i + 1] = index;
      }
      value = ewma_step(alpha, series[i], value);
      m_ewma[i + 1] = value;
    }
  }

  double baseline() const { return m_b; }
  Span prefix(int length) const { return m_series.first(static_cast<std::size_t>(length)); }
  // Hits in the last `window` entries of the prefix, as a difference of two totals. The length
  // must lie within 0..n; it is not checked.
  int hits(int length, int window) const {
    window = std::clamp(window, 0, length);
    return m_cum[static_cast<std::size_t>(length)] -
           m_cum[static_cast<std::size_t>(length - window)];
  }
  bool latest_hit(int length) const {
    return length > 0 && m_series[static_cast<std::size_t>(length - 1)];
  }
  int omission(int length) const {
    const int lastHit = m_last[static_cast<std::size_t>(length)];
    return lastHit < 0 ? length : length - 1 - lastHit;
  }
  double stability(int length) const {
    const auto at = static_cast<std::size_t>(length);
    const int total = m_cum[at];
    if (total < 3) return 0.0;
    return stability_counts(total, m_last[at] - m_first[at], m_gap_squares[at]);
  }
  double ewma_z(int length) const {
    // Below 48 the smoothing depends on the length, so the prefix is replayed, at most 47 steps.
    if (length < 48) return PlanSeriesScoring::ewma_excess_z(prefix(length), m_b);
    return PlanSeriesScoring::standardized_excess(m_ewma[static_cast<std::size_t>(length)], m_b,
                                                  std::min(60, std::max(8, length / 2)));
  }
  double bayes(int length, int window) const {
    window = std::clamp(window, 0, length);
    return bayes_counts(hits(length, window), window, m_b);
  }

  // The label evidence score of the prefix of `length` entries, equal to
  // the score of that prefix scored on its own.
  double score(int length, const Profile& profile) const {
    // Follows PlanSeriesScoring::evidence_score term by term. Windows, weights and clamps changed
    // in one must change in the other, or the two routes drift apart.
    ScoreParts p;
    p.n = length;
    p.b = m_b;
    p.gap = 1.0 / std::max(0.000001, m_b);
    const Windows w = score_windows(length, p.gap);
    p.recent = shrunk_counts(hits(length, w.recent), w.recent, m_b);
    p.medium = shrunk_counts(hits(length, w.medium), w.medium, m_b);
    p.long_rate = shrunk_counts(hits(length, length), length, m_b);
    p.recent_z = PlanSeriesScoring::standardized_excess(p.recent, m_b, w.recent);
    p.medium_z = PlanSeriesScoring::standardized_excess(p.medium, m_b, w.medium);
    p.long_z = PlanSeriesScoring::standardized_excess(p.long_rate, m_b, length);
    p.omission = omission(length);
    p.stability = stability(length);
    p.ewma_z = ewma_z(length);
    double evidence = 0.0;
    const std::pair<int, double> parts[] = {{w.recent, 1.8}, {w.medium, 2.6}, {length, 2.2}};
    for (const auto& [window, weight] : parts) {
      if (window <= 0) continue;
      evidence += clamp(bayes(length, window), -2.5, 2.5) * weight;
    }
    p.evidence = clamp(evidence, -9.0, 9.0);
    return combine(p, prefix(length), profile);
  }

 private:
  Span m_series;
  double m_b;
  std::vector<int> m_cum;
  // -1 marks a prefix without a hit, in both the first and the last positions.
  std::vector<int> m_first;
  std::vector<int> m_last;
  std::vector<long long> m_gap_squares;
  std::vector<double> m_ewma;
};

// Expects a normalized name; the numbers are row positions in the profile table and part of the
// cache key.
inline int strategy_index(const QString& normalized) {
  if (normalized == u"长期稳态") return 0;
  if (normalized == u"近期响应") return 2;
  return 1;
}

}  // namespace plan_evidence_statistics
