#include "数据模块/plan_candidate_scoring.h"

#include "common/py_math.h"
#include "common/时钟工具.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>

namespace plan_candidate_scoring_cpp {

using Span = std::span<const std::uint8_t>;
using Profile = PlanCandidateScoringEngine::StrategyProfile;

double clamp(double x, double a, double b) { return std::min(b, std::max(a, x)); }

// round(x, digits) as the stored figures were defined: the binary value
// rounded, exact ties to even. Away from a tie the scaled value's nearest
// integer divided back is the correctly rounded result; near one the exact
// decimal route decides.
double round_to(double x, int digits) {
  static constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (!std::isfinite(x) || digits < 0 || digits > 8) return py_math::round_half_even(x, digits);
  const double scaled = x * kScale[digits];
  if (std::fabs(scaled) >= 4.0e15) return x;
  const double nearest = std::nearbyint(scaled);
  if (std::fabs(std::fabs(scaled - nearest) - 0.5) < 1e-6) {
    return py_math::round_half_even(x, digits);
  }
  return nearest / kScale[digits];
}

// int(round(x)): ties to even.
int round_int(double x) { return static_cast<int>(std::nearbyint(x)); }

Span last(Span s, int w) {
  const auto n = static_cast<int>(s.size());
  w = std::clamp(w, 0, n);
  return s.subspan(static_cast<std::size_t>(n - w));
}

int count_hits(Span s) { return static_cast<int>(std::count(s.begin(), s.end(), std::uint8_t{1})); }

double shrunk_counts(int hits, int length, double b) { return (hits + 20.0 * b) / (length + 20.0); }

double bayes_counts(int hits, int length, double b) {
  if (length <= 0) return 0.0;
  const double bb = clamp(b, 0.000001, 0.98);
  const double total = length + 24.0;
  const double mean = (hits + 24.0 * bb) / total;
  const double lower = mean - std::sqrt(std::max(0.000001, mean * (1.0 - mean) / (total + 1.0)));
  return (lower - bb) / std::sqrt(std::max(0.000001, bb * (1.0 - bb) / length));
}

// Gaps between consecutive hits, from their count, their sum and the sum of
// their squares: the population deviation in whole numbers until the end.
double stability_counts(int hits, long long gap_sum, long long gap_square_sum) {
  if (hits < 3) return 0.0;
  const long long gaps = hits - 1;
  const double mean = static_cast<double>(gap_sum) / static_cast<double>(gaps);
  if (mean <= 0.0) return 0.0;
  const double variance = static_cast<double>(gaps * gap_square_sum - gap_sum * gap_sum) /
                          static_cast<double>(gaps * gaps);
  const double deviation = std::sqrt(std::max(0.0, variance));
  return clamp(1.0 - (deviation / mean) / 2.0, 0.0, 1.0);
}

double ewma_step(double alpha, std::uint8_t hit, double value) {
  return alpha * (hit ? 1.0 : 0.0) + (1.0 - alpha) * value;
}

struct Windows {
  int recent = 0;
  int medium = 0;
};

Windows score_windows(int n, double gap) {
  Windows w;
  w.recent = std::min(n, std::max(24, std::min(80, round_int(8.0 * gap))));
  w.medium = std::min(n, std::max(60, std::min(240, 3 * w.recent)));
  return w;
}

Windows formula_windows(int n, double gap) {
  Windows w;
  w.recent = std::min(n, std::max(16, std::min(60, round_int(6.0 * gap))));
  w.medium = std::min(n, std::max(50, std::min(180, 3 * w.recent)));
  return w;
}

// The figures the label score combines; both the direct and the prefix
// route fill them, the combination is one.
struct ScoreParts {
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

double combine(const ScoreParts& p, Span tail_source, const Profile& profile) {
  const double harmony = PlanCandidateScoringEngine::_window_harmony_score(
      p.recent, p.medium, p.long_rate, p.b, p.recent_z, p.medium_z, p.long_z);
  const double cluster = PlanCandidateScoringEngine::_cluster_randomness_penalty(tail_source, p.b);
  const int above =
      (p.recent >= p.b ? 1 : 0) + (p.medium >= p.b ? 1 : 0) + (p.long_rate >= p.b ? 1 : 0);
  const double consistency = (above - 1.5) * profile.consistency_weight;
  const double omission_multiple = p.omission / std::max(1.0, p.gap);
  const double omission_risk = std::max(0.0, omission_multiple - 2.2) * 4.0;
  const double overheat =
      PlanCandidateScoringEngine::_recent_overheat_penalty(tail_source, p.b, p.recent_z, profile);
  const double balance =
      PlanCandidateScoringEngine::_omission_balance_bonus(p.omission, p.gap, p.b);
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
  PrefixSeries(Span series, double baseline) : m_series(series), m_b(baseline) {
    const auto n = series.size();
    m_cum.assign(n + 1, 0);
    m_first.assign(n + 1, -1);
    m_last.assign(n + 1, -1);
    m_gap_squares.assign(n + 1, 0);
    m_ewma.assign(n + 1, 0.0);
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
    if (length < 48) return PlanCandidateScoringEngine::_ewma_excess_z(prefix(length), m_b);
    return PlanCandidateScoringEngine::_standardized_excess(
        m_ewma[static_cast<std::size_t>(length)], m_b, std::min(60, std::max(8, length / 2)));
  }
  double bayes(int length, int window) const {
    window = std::clamp(window, 0, length);
    return bayes_counts(hits(length, window), window, m_b);
  }

  // The label evidence score of the prefix of `length` entries, equal to
  // the score of that prefix scored on its own.
  double score(int length, const Profile& profile) const {
    ScoreParts p;
    p.n = length;
    p.b = m_b;
    p.gap = 1.0 / std::max(0.000001, m_b);
    const Windows w = score_windows(length, p.gap);
    p.recent = shrunk_counts(hits(length, w.recent), w.recent, m_b);
    p.medium = shrunk_counts(hits(length, w.medium), w.medium, m_b);
    p.long_rate = shrunk_counts(hits(length, length), length, m_b);
    p.recent_z = PlanCandidateScoringEngine::_standardized_excess(p.recent, m_b, w.recent);
    p.medium_z = PlanCandidateScoringEngine::_standardized_excess(p.medium, m_b, w.medium);
    p.long_z = PlanCandidateScoringEngine::_standardized_excess(p.long_rate, m_b, length);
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
  std::vector<int> m_first;
  std::vector<int> m_last;
  std::vector<long long> m_gap_squares;
  std::vector<double> m_ewma;
};

int strategy_index(const QString& normalized) {
  if (normalized == u"长期稳态") return 0;
  if (normalized == u"近期响应") return 2;
  return 1;
}

}  // namespace plan_candidate_scoring_cpp

namespace pcs = plan_candidate_scoring_cpp;

// ---- strategies and the label evidence score ------------------------------

const PlanCandidateScoringEngine::StrategyProfile& PlanCandidateScoringEngine::strategy_profile(
    const QString& normalized_strategy) {
  static constexpr StrategyProfile kProfiles[] = {
      {2.0, 4.5, 6.0, 5.0, 9.0, 2.0, 30},
      {3.0, 4.5, 4.0, 4.0, 7.0, 3.0, 0},
      {5.0, 4.0, 2.0, 3.5, 5.0, 5.0, -20},
  };
  return kProfiles[pcs::strategy_index(_normalize_strategy(normalized_strategy))];
}

QString PlanCandidateScoringEngine::_normalize_strategy(const QString& analysis_strategy) {
  QString name = analysis_strategy.trimmed();
  if (name == u"稳健观察")
    name = QStringLiteral("长期稳态");
  else if (name == u"均衡跟踪" || name == u"自定义")
    name = QStringLiteral("多窗均衡");
  else if (name == u"进取试探")
    name = QStringLiteral("近期响应");
  if (name != u"长期稳态" && name != u"多窗均衡" && name != u"近期响应") {
    name = QStringLiteral("多窗均衡");
  }
  return name;
}

std::size_t PlanCandidateScoringEngine::SequenceKeyHash::operator()(const SequenceKey& key) const {
  std::size_t h = std::hash<int>()(key.length) ^ (std::hash<double>()(key.baseline) << 1) ^
                  (static_cast<std::size_t>(key.strategy) << 7);
  for (const std::uint64_t word : key.bits)
    h = h * 1099511628211ULL ^ std::hash<std::uint64_t>()(word);
  return h;
}

CandidateScore PlanCandidateScoringEngine::_score_binary_sequence(
    const QString& label, pcs::Span sequence, double baseline_rate,
    const QString& analysis_strategy) {
  return m_sequences.score(label, sequence, baseline_rate, analysis_strategy);
}

CandidateScore PlanCandidateScoringEngine::SequenceScorer::score(const QString& label,
                                                                 pcs::Span sequence,
                                                                 double baseline_rate,
                                                                 const QString& analysis_strategy) {
  const QString strategy = _normalize_strategy(analysis_strategy);
  SequenceKey key;
  key.length = static_cast<int>(sequence.size());
  key.bits.assign((sequence.size() + 63) / 64, 0);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    if (sequence[i]) key.bits[i / 64] |= (std::uint64_t{1} << (i % 64));
  }
  key.baseline = pcs::round_to(baseline_rate, 8);
  key.strategy = pcs::strategy_index(strategy);
  if (const auto found = m_cache.find(key); found != m_cache.end()) {
    CandidateScore out = found->second;
    out.label = label;
    return out;
  }
  CandidateScore score = evidence_score(label, sequence, baseline_rate, strategy);
  if (m_cache.size() > static_cast<std::size_t>(BINARY_SEQUENCE_CACHE_LIMIT)) {
    m_cache.clear();
  }
  m_cache.emplace(std::move(key), score);
  return score;
}

double PlanCandidateScoringEngine::_evidence_score_raw(pcs::Span sequence, double baseline_rate,
                                                       const QString& analysis_strategy) {
  double raw = 0.0;
  evidence_score(QString(), sequence, baseline_rate, analysis_strategy, &raw);
  return raw;
}

std::vector<double> PlanCandidateScoringEngine::_prefix_evidence_scores(
    pcs::Span sequence, double baseline_rate, const QString& analysis_strategy) {
  const pcs::PrefixSeries prefix(sequence, baseline_rate);
  const pcs::Profile& profile = strategy_profile(analysis_strategy);
  std::vector<double> out;
  for (int length = 0; length <= static_cast<int>(sequence.size()); ++length) {
    out.push_back(prefix.score(length, profile));
  }
  return out;
}

CandidateScore PlanCandidateScoringEngine::evidence_score(const QString& label, pcs::Span sequence,
                                                          double baseline_rate,
                                                          const QString& analysis_strategy,
                                                          double* raw_score) {
  const pcs::Profile& profile = strategy_profile(analysis_strategy);
  const double b = baseline_rate;
  const int n = static_cast<int>(sequence.size());
  pcs::ScoreParts p;
  p.n = n;
  p.b = b;
  p.gap = 1.0 / std::max(0.000001, b);
  const pcs::Windows w = pcs::score_windows(n, p.gap);
  p.recent = _shrunk_rate(pcs::last(sequence, w.recent), b);
  p.medium = _shrunk_rate(pcs::last(sequence, w.medium), b);
  p.long_rate = _shrunk_rate(sequence, b);
  p.recent_z = _standardized_excess(p.recent, b, w.recent);
  p.medium_z = _standardized_excess(p.medium, b, w.medium);
  p.long_z = _standardized_excess(p.long_rate, b, n);
  p.omission = _current_omission(sequence);
  p.stability = _interval_stability(sequence);
  p.ewma_z = _ewma_excess_z(sequence, b);
  p.evidence = _credible_evidence_score(sequence, b, w.recent, w.medium, n);
  const double raw = pcs::combine(p, sequence, profile);
  if (raw_score) *raw_score = raw;
  CandidateScore score;
  score.label = label;
  score.score = pcs::round_to(raw, 3);
  score.baseline_rate = pcs::round_to(b, 8);
  score.recent_rate = pcs::round_to(p.recent, 8);
  score.medium_rate = pcs::round_to(p.medium, 8);
  score.long_rate = pcs::round_to(p.long_rate, 8);
  score.current_omission = p.omission;
  score.interval_stability = pcs::round_to(p.stability, 6);
  return score;
}

double PlanCandidateScoringEngine::_shrunk_rate(pcs::Span sequence, double baseline_rate) {
  return pcs::shrunk_counts(pcs::count_hits(sequence), static_cast<int>(sequence.size()),
                            baseline_rate);
}

double PlanCandidateScoringEngine::_standardized_excess(double rate, double b, int sample_count) {
  if (sample_count <= 0) return 0.0;
  return pcs::clamp((rate - b) / std::sqrt(std::max(0.000001, b * (1.0 - b) / sample_count)), -3.0,
                    3.0);
}

double PlanCandidateScoringEngine::_ewma_excess_z(pcs::Span sequence, double b) {
  if (sequence.empty()) return 0.0;
  const int n = static_cast<int>(sequence.size());
  const double alpha = 2.0 / (std::min(48, n) + 1);
  double value = pcs::clamp(b, 0.0, 1.0);
  for (const std::uint8_t hit : sequence) value = pcs::ewma_step(alpha, hit, value);
  return _standardized_excess(value, b, std::min(60, std::max(8, n / 2)));
}

double PlanCandidateScoringEngine::_bayesian_lower_margin(pcs::Span sequence, double b) {
  return pcs::bayes_counts(pcs::count_hits(sequence), static_cast<int>(sequence.size()), b);
}

double PlanCandidateScoringEngine::_credible_evidence_score(pcs::Span sequence, double b,
                                                            int recent_window, int medium_window,
                                                            int long_window) {
  double total = 0.0;
  const std::pair<int, double> parts[] = {
      {recent_window, 1.8}, {medium_window, 2.6}, {long_window, 2.2}};
  for (const auto& [window, weight] : parts) {
    const pcs::Span part = pcs::last(sequence, window);
    if (part.empty()) continue;
    total += pcs::clamp(_bayesian_lower_margin(part, b), -2.5, 2.5) * weight;
  }
  return pcs::clamp(total, -9.0, 9.0);
}

double PlanCandidateScoringEngine::_window_harmony_score(double recent, double medium,
                                                         double long_rate, double b,
                                                         double recent_z, double medium_z,
                                                         double long_z) {
  double score = 0.0;
  if (recent >= b && medium >= b && long_rate >= b) score += 3.0;
  if (recent > b && medium < b && long_rate < b) score -= 6.0;
  if (recent_z > 1.5 && medium_z < 0.3 && long_z < 0.3) score -= 4.0;
  if (medium_z > 0.6 && long_z > 0.3 && recent_z > -0.2) score += 2.5;
  if (recent >= medium && medium >= long_rate && long_rate >= b) score += 1.8;
  if (long_rate >= medium && medium >= recent && recent >= 0.96 * b) score += 1.0;
  const double spread =
      std::max({recent, medium, long_rate}) - std::min({recent, medium, long_rate});
  const double allowed = std::max(0.06, 0.55 * b * (1.0 - b));
  if (spread > allowed) score -= std::min(5.5, 2.2 * (spread - allowed) / allowed);
  const int non_negative =
      (recent_z >= 0 ? 1 : 0) + (medium_z >= 0 ? 1 : 0) + (long_z >= 0 ? 1 : 0);
  if (non_negative == 1) score -= 2.0;
  return pcs::clamp(score, -10.0, 8.0);
}

double PlanCandidateScoringEngine::_cluster_randomness_penalty(pcs::Span sequence, double b) {
  if (sequence.size() < 8) return 0.0;
  const pcs::Span window = pcs::last(sequence, 16);
  int longest = 0;
  int run = 0;
  for (const std::uint8_t hit : window) {
    run = hit ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const bool wide = b >= 0.2;
  const int expected_run = wide ? 2 : 1;
  double penalty = std::max(0, longest - expected_run) * (wide ? 1.8 : 1.2);
  const int hits = pcs::count_hits(window);
  const double size = static_cast<double>(window.size());
  const double expected = b * size;
  if (hits > expected + std::max(2.0, 0.22 * size))
    penalty += std::min(6.0, 1.4 * (hits - expected));
  return std::min(10.0, penalty);
}

double PlanCandidateScoringEngine::_recent_overheat_penalty(pcs::Span sequence, double b,
                                                            double recent_z,
                                                            const StrategyProfile& profile) {
  if (sequence.empty()) return 0.0;
  const bool wide = b >= 0.2;
  double penalty = 0.0;
  if (sequence.back()) penalty += wide ? 4.0 : 1.5;
  const pcs::Span window = pcs::last(sequence, 8);
  if (window.size() >= 4) {
    const double excess = pcs::count_hits(window) - b * static_cast<double>(window.size());
    if (excess > std::max(1.0, 0.18 * static_cast<double>(window.size()))) {
      penalty += std::min(10.0, excess * (wide ? 2.8 : 1.8));
    }
  }
  if (recent_z > 1.8) penalty += profile.overheat_penalty;
  return std::min(14.0, penalty);
}

double PlanCandidateScoringEngine::_omission_balance_bonus(int current_omission,
                                                           double expected_gap, double b) {
  if (expected_gap <= 0) return 0.0;
  const double multiple = std::max(0, current_omission) / expected_gap;
  const bool wide = b >= 0.2;
  const double centre = wide ? 0.95 : 1.15;
  const double width = wide ? 1.05 : 1.35;
  const double distance = std::fabs(multiple - centre);
  if (distance >= width) return 0.0;
  return (1.0 - distance / width) * (wide ? 4.5 : 3.0);
}

int PlanCandidateScoringEngine::_current_omission(pcs::Span sequence) {
  int misses = 0;
  for (auto it = sequence.rbegin(); it != sequence.rend(); ++it) {
    if (*it) break;
    ++misses;
  }
  return misses;
}

double PlanCandidateScoringEngine::_interval_stability(pcs::Span sequence) {
  int hits = 0;
  long long previous = -1;
  long long first = -1;
  long long squares = 0;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    if (!sequence[i]) continue;
    const auto index = static_cast<long long>(i);
    if (previous >= 0)
      squares += (index - previous) * (index - previous);
    else
      first = index;
    previous = index;
    ++hits;
  }
  if (hits < 3) return 0.0;
  return pcs::stability_counts(hits, previous - first, squares);
}

double PlanCandidateScoringEngine::_wilson_lower_bound(long long k, long long n, double z) {
  if (n <= 0) return 0.0;
  k = std::clamp(k, 0LL, n);
  const double nn = static_cast<double>(n);
  const double p = static_cast<double>(k) / nn;
  const double z2 = z * z;
  const double value = (p + z2 / (2.0 * nn) -
                        z * std::sqrt(std::max(0.0, p * (1.0 - p) / nn + z2 / (4.0 * nn * nn)))) /
                       (1.0 + z2 / nn);
  return pcs::clamp(value, 0.0, 1.0);
}

int PlanCandidateScoringEngine::_max_miss_streak(pcs::Span hits) {
  int longest = 0;
  int run = 0;
  for (const std::uint8_t hit : hits) {
    run = hit ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

int PlanCandidateScoringEngine::_miss_streak_limit(double b) {
  const double bb = pcs::clamp(b, 0.0001, 1.0);
  return std::max(6, pcs::round_int((1.0 / bb) * 3.2));
}

int PlanCandidateScoringEngine::_theory_cycle(double b) {
  const double bb = pcs::clamp(b, 0.0001, 1.0);
  return static_cast<int>(pcs::clamp(std::ceil(1.0 / bb), 1.0, 500.0));
}

int PlanCandidateScoringEngine::_over_cycle_miss_count(pcs::Span hits, int theory_cycle) {
  const int c = std::max(1, theory_cycle);
  int count = 0;
  int run = 0;
  for (const std::uint8_t hit : hits) {
    if (hit) {
      if (run >= c) ++count;
      run = 0;
    } else {
      ++run;
    }
  }
  if (run >= c) ++count;
  return count;
}

PlanCandidateScoringEngine::CycleHitProfile PlanCandidateScoringEngine::_cycle_hit_profile(
    pcs::Span hits, double b) {
  CycleHitProfile profile;
  if (hits.empty() || b <= 0) return profile;
  const int c = _theory_cycle(b);
  const int n = static_cast<int>(hits.size());
  const int w = std::min(c, n);
  const int windows = n - w + 1;
  int covered = 0;
  int inside = pcs::count_hits(hits.first(static_cast<std::size_t>(w)));
  for (int start = 0; start < windows; ++start) {
    if (start > 0) {
      inside +=
          hits[static_cast<std::size_t>(start + w - 1)] - hits[static_cast<std::size_t>(start - 1)];
    }
    if (inside > 0) ++covered;
  }
  const double bb = pcs::clamp(b, 0.0001, 1.0);
  profile.theory_cycle = c;
  profile.cycle_hit_rate = static_cast<double>(covered) / windows;
  profile.cycle_baseline_rate = 1.0 - std::pow(1.0 - bb, w);
  profile.cycle_excess_rate = profile.cycle_hit_rate - profile.cycle_baseline_rate;
  profile.over_cycle_miss_count = _over_cycle_miss_count(hits, c);
  return profile;
}

// ---- formula metrics and the replay of ranking rules ----------------------

namespace plan_candidate_scoring_cpp {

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

double c2(double x) { return clamp(x, -2.0, 2.0); }

Metrics metrics_at(const PrefixSeries& s, int n) {
  const double b = s.baseline();
  const double gap = 1.0 / b;
  const Windows w = formula_windows(n, gap);
  const double recent_rate = shrunk_counts(s.hits(n, w.recent), w.recent, b);
  const double medium_rate = shrunk_counts(s.hits(n, w.medium), w.medium, b);
  const double long_rate = shrunk_counts(s.hits(n, n), n, b);
  Metrics m;
  m.recent_z =
      PlanCandidateScoringEngine::_standardized_excess(recent_rate, b, std::max(1, w.recent));
  m.medium_z =
      PlanCandidateScoringEngine::_standardized_excess(medium_rate, b, std::max(1, w.medium));
  m.long_z = PlanCandidateScoringEngine::_standardized_excess(long_rate, b, std::max(1, n));
  m.stability = s.stability(n);
  const bool latest = s.latest_hit(n);
  m.latest_hit = latest ? 1.0 : 0.0;
  const double multiple = s.omission(n) / std::max(1.0, gap);
  m.omission_distance = std::fabs(multiple - 1.0);
  const bool wide = b >= 0.2;
  const double latest_penalty = latest ? (wide ? 0.85 : 0.25) : 0.0;
  const int count8 = std::min(8, n);
  m.overheat = std::max(0.0, s.hits(n, 8) - b * count8) + latest_penalty;
  m.cluster_risk = PlanCandidateScoringEngine::_cluster_randomness_penalty(s.prefix(n), b);
  const double centre = wide ? 0.95 : 1.15;
  const double width = wide ? 0.95 : 1.25;
  m.phase_score = std::max(0.0, 1.0 - std::fabs(multiple - centre) / width);
  m.lower_margin = s.bayes(n, n);
  m.harmony = 2.0 * m.stability + c2(m.medium_z) + c2(m.long_z) - std::max(0.0, m.recent_z - 1.5);
  m.confidence_edge = 1.15 * m.lower_margin + 0.75 * s.bayes(n, w.medium) + 0.45 * c2(m.long_z);
  m.trend_score = 0.55 * clamp(m.recent_z, -1.6, 1.6) + 0.85 * c2(m.medium_z) +
                  0.45 * c2(m.long_z) + clamp(6.0 * (recent_rate - medium_rate), -1.2, 1.2) -
                  0.55 * m.overheat - std::max(0.0, m.recent_z - 2.0);
  m.turning_score = clamp(m.recent_z - 0.35 * m.medium_z, -1.5, 1.8) +
                    0.35 * std::max(0.0, m.medium_z) + 0.55 * m.phase_score - 0.75 * m.overheat -
                    0.25 * m.cluster_risk;
  m.cycle_score = 2.4 * m.phase_score + 1.2 * m.stability + 0.45 * clamp(m.medium_z, -1.5, 1.5);
  m.mean_reversion = 0.65 * std::max(0.0, m.long_z) + 0.75 * std::max(0.0, m.medium_z) +
                     1.25 * m.phase_score + 0.55 * std::max(0.0, -m.recent_z) - 0.9 * m.overheat -
                     0.6 * m.latest_hit;
  m.rebound = std::max(0.0, m.medium_z) + std::max(0.0, 0.6 * m.long_z) +
              std::max(0.0, 1.5 - std::fabs(multiple - 1.15)) - std::max(0.0, m.recent_z - 1.2) -
              0.9 * latest_penalty;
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
  void add(double v) { values[static_cast<std::size_t>(size++)] = v; }
};

FormulaKey formula_key(int strategy, const Metrics& m) {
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
      break;
  }
  return k;
}

bool key_less(const FormulaKey& a, const FormulaKey& b) {
  for (int i = 0; i < a.size; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (a.values[index] < b.values[index]) return true;
    if (b.values[index] < a.values[index]) return false;
  }
  return false;
}

}  // namespace plan_candidate_scoring_cpp

// One pool over one history under one analysis strategy: every label's
// prefix statistics built once, scores, metrics and rankings per prefix
// length kept for the evaluation.
class PlanCandidateScoringEngine::GenericReplay {
 public:
  GenericReplay(const PeriodHitSets& history, const QStringList& candidates,
                const TheoreticalProbabilities& probabilities, const QString& candidate_type,
                int star, const QString& analysis_strategy)
      : m_history(history),
        m_labels(candidates),
        m_probabilities(probabilities),
        m_type(candidate_type),
        m_star(star),
        m_profile(strategy_profile(analysis_strategy)) {
    const int total = static_cast<int>(history.size());
    m_series.resize(static_cast<std::size_t>(m_labels.size()));
    m_prefix.reserve(static_cast<std::size_t>(m_labels.size()));
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
      auto& series = m_series[static_cast<std::size_t>(i)];
      series.resize(static_cast<std::size_t>(total));
      for (int d = 0; d < total; ++d) {
        series[static_cast<std::size_t>(d)] =
            history[static_cast<std::size_t>(d)].contains(m_labels[i]) ? 1 : 0;
      }
      const double b = pcs::clamp(probabilities.value(m_labels[i], 0.0), 0.000001, 0.98);
      m_prefix.emplace_back(pcs::Span(series), b);
    }
  }

  int total() const { return static_cast<int>(m_history.size()); }
  const QStringList& labels() const { return m_labels; }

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
        return sa != sb ? sa > sb : label_less(a, b);
      });
    } else if (strategy > 0 && strategy < 13) {
      const std::vector<pcs::Metrics>& metrics = metrics_at(length);
      std::vector<pcs::FormulaKey> keys;
      keys.reserve(order.size());
      for (const pcs::Metrics& m : metrics) keys.push_back(pcs::formula_key(strategy, m));
      std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ka = keys[static_cast<std::size_t>(a)];
        const auto& kb = keys[static_cast<std::size_t>(b)];
        if (pcs::key_less(ka, kb)) return true;
        if (pcs::key_less(kb, ka)) return false;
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

  QStringList guard(const QStringList& ranked, int length, int output_count) const {
    return _apply_latest_hit_guard(ranked, m_history, length, output_count, m_probabilities,
                                   m_type);
  }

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
    for (int cut = first_cut; cut < total_draws; ++cut) {
      const QStringList ranked = guard(rank_at(cut), cut, output_count);
      const QStringList chosen = ranked.mid(0, output_count);
      const auto& drawn = m_history[static_cast<std::size_t>(cut)];
      const bool hit = std::any_of(chosen.begin(), chosen.end(),
                                   [&](const QString& label) { return drawn.contains(label); });
      out.hits.push_back(hit ? 1 : 0);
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
    for (const pcs::PrefixSeries& s : m_prefix)
      scores.push_back(pcs::round_to(s.score(length, m_profile), 3));
    return m_scores.emplace(length, std::move(scores)).first->second;
  }

  const std::vector<pcs::Metrics>& metrics_at(int length) {
    auto found = m_metrics.find(length);
    if (found != m_metrics.end()) return found->second;
    std::vector<pcs::Metrics> metrics;
    metrics.reserve(m_prefix.size());
    for (const pcs::PrefixSeries& s : m_prefix)
      metrics.push_back(plan_candidate_scoring_cpp::metrics_at(s, length));
    return m_metrics.emplace(length, std::move(metrics)).first->second;
  }

  const PeriodHitSets& m_history;
  QStringList m_labels;
  const TheoreticalProbabilities& m_probabilities;
  QString m_type;
  int m_star;
  const StrategyProfile& m_profile;
  std::vector<HitSeries> m_series;
  std::vector<pcs::PrefixSeries> m_prefix;
  std::map<int, std::vector<double>> m_scores;
  std::map<int, std::vector<pcs::Metrics>> m_metrics;
  std::map<std::pair<int, int>, QStringList> m_rankings;
};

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
    const QString& strategy_name) {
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
  if (!selected.isEmpty() && !ranked_scores.empty()) {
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

namespace plan_candidate_scoring_cpp {

QStringList text_labels(const QStringList& candidates) {
  QStringList out;
  for (const QString& label : candidates) {
    if (!label.isEmpty()) out.append(label);
  }
  return out;
}

}  // namespace plan_candidate_scoring_cpp

std::optional<FormulaFusionShadowResult> PlanCandidateScoringEngine::evaluate_formula_fusion_shadow(
    const PlanCandidateSelectArgs& args, const std::optional<FormulaWeights>& formula_weights,
    FormulaRankingCache* ranking_cache) {
  const QStringList labels = pcs::text_labels(args.candidates);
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
      pcs::text_labels(args.direct_space ? args.direct_space->全部() : args.candidates);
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
  const QStringList labels = pcs::text_labels(args.candidates);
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
  const QStringList labels = pcs::text_labels(args.candidates);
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

// ---- the direct path ------------------------------------------------------

namespace plan_candidate_scoring_cpp {

bool valid_value(const QString& value, int star) {
  if (value.size() != star) return false;
  return std::all_of(value.begin(), value.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// Layer scores in whole thousandths (they are rounded to 3 decimals).
long long thousandths(double score) { return std::llround(score * 1000.0); }

// A straight number's score from its layers, added up in whole thousandths
// so that it never depends on the order of a floating sum: 0.78 of the mean
// digit score plus 0.22 of the mean pair score (50 for one position),
// rounded to 3 decimals with ties to even.
struct DirectScale {
  long long unary = 0;  // factor of the digit-score sum
  long long pair = 0;   // factor of the pair-score sum
  long long constant = 0;
  long long divisor = 1;  // the sum over this is the score in thousandths
};

DirectScale direct_scale(int star) {
  DirectScale scale;
  if (star <= 1) {
    scale.unary = 78;
    scale.constant = 22 * 50 * 1000;
    scale.divisor = 100;
  } else {
    scale.unary = 78LL * (star - 1);
    scale.pair = 22LL * star;
    scale.divisor = 100LL * star * (star - 1);
  }
  return scale;
}

long long rounded_thousandths(long long z, const DirectScale& scale) {
  long long q = z / scale.divisor;
  long long r = z % scale.divisor;
  if (r < 0) {
    r += scale.divisor;
    --q;
  }
  if (2 * r > scale.divisor || (2 * r == scale.divisor && (q % 2 != 0))) ++q;
  return q;
}

struct IntegerLayers {
  std::vector<std::array<long long, 10>> positions;
  std::vector<std::array<long long, 100>> pairs;
};

IntegerLayers integer_layers(const PlanCandidateScoringEngine::DirectLayers& layers) {
  IntegerLayers out;
  for (const auto& position : layers.positions) {
    std::array<long long, 10> row{};
    for (std::size_t d = 0; d < 10; ++d) row[d] = thousandths(position[d].score);
    out.positions.push_back(row);
  }
  for (const auto& pair : layers.pairs) {
    std::array<long long, 100> row{};
    for (std::size_t d = 0; d < 100; ++d) row[d] = thousandths(pair[d].score);
    out.pairs.push_back(row);
  }
  return out;
}

QString number_text(long long value, int star) {
  QString text(star, u'0');
  for (int i = star - 1; i >= 0; --i) {
    text[i] = QChar(u'0' + static_cast<char16_t>(value % 10));
    value /= 10;
  }
  return text;
}

struct Ranked {
  long long score;  // thousandths
  long long value;  // the number; text order is value order
};

bool ranked_before(const Ranked& a, const Ranked& b) {
  return a.score != b.score ? a.score > b.score : a.value < b.value;
}

}  // namespace plan_candidate_scoring_cpp

bool PlanCandidateScoringEngine::DirectKey::operator<(const DirectKey& other) const {
  if (star != other.star) return star < other.star;
  if (strategy != other.strategy) return strategy < other.strategy;
  return values < other.values;
}

const PlanCandidateScoringEngine::DirectLayers& PlanCandidateScoringEngine::_score_direct_layers(
    const QStringList& values, int star, const QString& analysis_strategy) {
  const QString strategy = _normalize_strategy(analysis_strategy);
  const int n = std::max(1, star);
  DirectKey key{values, n, strategy};
  if (const auto found = m_layer_cache.find(key); found != m_layer_cache.end())
    return found->second;
  DirectLayers layers;
  HitSeries series(static_cast<std::size_t>(values.size()));
  for (int p = 0; p < n; ++p) {
    std::array<CandidateScore, 10> row;
    for (int d = 0; d < 10; ++d) {
      const QChar digit(u'0' + d);
      for (qsizetype i = 0; i < values.size(); ++i) {
        series[static_cast<std::size_t>(i)] = values[i].size() > p && values[i][p] == digit ? 1 : 0;
      }
      row[static_cast<std::size_t>(d)] =
          _score_binary_sequence(QString(digit), series, 0.1, strategy);
    }
    layers.positions.push_back(row);
  }
  for (int p = 0; p + 1 < n; ++p) {
    std::array<CandidateScore, 100> row;
    for (int pair = 0; pair < 100; ++pair) {
      const QString label = pcs::number_text(pair, 2);
      for (qsizetype i = 0; i < values.size(); ++i) {
        series[static_cast<std::size_t>(i)] =
            values[i].size() > p + 1 && values[i][p] == label[0] && values[i][p + 1] == label[1]
                ? 1
                : 0;
      }
      row[static_cast<std::size_t>(pair)] = _score_binary_sequence(label, series, 0.01, strategy);
    }
    layers.pairs.push_back(row);
  }
  if (m_layer_cache.size() > static_cast<std::size_t>(DIRECT_LAYER_CACHE_LIMIT))
    m_layer_cache.clear();
  return m_layer_cache.emplace(std::move(key), std::move(layers)).first->second;
}

CandidateScore PlanCandidateScoringEngine::_build_direct_candidate_score(const QString& label,
                                                                         double score,
                                                                         double baseline) {
  CandidateScore out;
  out.label = label;
  out.score = pcs::round_to(score, 3);
  out.baseline_rate = pcs::round_to(baseline, 8);
  return out;
}

std::vector<CandidateScore> PlanCandidateScoringEngine::_smallest_direct_ranked_items(
    std::vector<CandidateScore> items, int keep_count) {
  const auto keep = static_cast<std::size_t>(std::max(1, keep_count));
  const auto before = [](const CandidateScore& a, const CandidateScore& b) {
    const double sa = pcs::round_to(a.score, 3);
    const double sb = pcs::round_to(b.score, 3);
    return sa != sb ? sa > sb : a.label < b.label;
  };
  if (items.size() <= 12 * keep) {
    std::sort(items.begin(), items.end(), before);
  } else {
    std::partial_sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(keep), items.end(),
                      before);
  }
  if (items.size() > keep) items.resize(keep);
  return items;
}

std::vector<CandidateScore> PlanCandidateScoringEngine::_rank_direct_candidates_full(
    const std::function<QString(qsizetype)>& candidate_at, qsizetype pool_size, int star,
    const DirectLayers& layers) {
  const int n = std::max(1, star);
  const pcs::IntegerLayers integer = pcs::integer_layers(layers);
  const pcs::DirectScale scale = pcs::direct_scale(n);
  std::vector<std::pair<pcs::Ranked, QString>> scored;
  scored.reserve(static_cast<std::size_t>(pool_size));
  for (qsizetype i = 0; i < pool_size; ++i) {
    QString label = candidate_at(i);
    if (!pcs::valid_value(label, n)) continue;
    long long z = scale.constant;
    long long value = 0;
    for (int p = 0; p < n; ++p) {
      const int d = label[p].unicode() - u'0';
      z +=
          scale.unary * integer.positions[static_cast<std::size_t>(p)][static_cast<std::size_t>(d)];
      if (p > 0) {
        const int previous = label[p - 1].unicode() - u'0';
        z += scale.pair * integer.pairs[static_cast<std::size_t>(p - 1)]
                                       [static_cast<std::size_t>(previous * 10 + d)];
      }
      value = value * 10 + d;
    }
    scored.push_back({{pcs::rounded_thousandths(z, scale), value}, std::move(label)});
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
    return pcs::ranked_before(a.first, b.first);
  });
  std::vector<CandidateScore> out;
  out.reserve(scored.size());
  const double baseline = 1.0 / std::pow(10.0, n);
  for (const auto& [rank, label] : scored) {
    out.push_back(
        _build_direct_candidate_score(label, static_cast<double>(rank.score) / 1000.0, baseline));
  }
  return out;
}

// Exact top-N over the whole space. Prefixes are kept per last digit; one is
// dropped only when `keep` others of the same last digit beat it under any
// completion: a score higher by more than a thousandth, or a score at least
// as high with a smaller number.
std::optional<std::vector<CandidateScore>> PlanCandidateScoringEngine::_rank_direct_candidates_fast(
    qsizetype pool_size, const QString& first, const QString& last_label, int output_count,
    int star, const DirectLayers& layers) {
  const int n = std::max(1, star);
  const long long space = static_cast<long long>(std::llround(std::pow(10.0, n)));
  if (pool_size != space || pool_size == 0) return std::nullopt;
  if (first != QString(n, u'0') || last_label != QString(n, u'9')) return std::nullopt;
  const long long keep = std::clamp<long long>(output_count, 1, space);
  if (keep > 2000) return std::nullopt;
  const pcs::IntegerLayers integer = pcs::integer_layers(layers);
  const pcs::DirectScale scale = pcs::direct_scale(n);
  const double baseline = 1.0 / std::pow(10.0, n);

  struct Prefix {
    long long z;
    long long value;
  };
  std::array<std::vector<Prefix>, 10> buckets;
  for (int d = 0; d < 10; ++d) {
    buckets[static_cast<std::size_t>(d)].push_back(
        {scale.constant + scale.unary * integer.positions[0][static_cast<std::size_t>(d)], d});
  }
  const auto prune = [&](std::vector<Prefix>& bucket) {
    if (static_cast<long long>(bucket.size()) <= keep) return;
    // Beaten by a margin: the keep-th highest sum ahead by more than one
    // thousandth after rounding.
    std::vector<long long> sums;
    sums.reserve(bucket.size());
    for (const auto& p : bucket) sums.push_back(p.z);
    std::nth_element(sums.begin(), sums.begin() + (keep - 1), sums.end(), std::greater<>());
    const long long threshold = sums[static_cast<std::size_t>(keep - 1)];
    // Beaten in number order: `keep` smaller numbers with sums at least as high.
    std::sort(bucket.begin(), bucket.end(),
              [](const Prefix& a, const Prefix& b) { return a.value < b.value; });
    std::priority_queue<long long, std::vector<long long>, std::greater<>> smaller_best;
    std::vector<Prefix> kept;
    for (const auto& p : bucket) {
      const bool by_margin = threshold - p.z > scale.divisor;
      const bool by_order =
          static_cast<long long>(smaller_best.size()) == keep && smaller_best.top() >= p.z;
      if (!by_margin && !by_order) kept.push_back(p);
      smaller_best.push(p.z);
      if (static_cast<long long>(smaller_best.size()) > keep) smaller_best.pop();
    }
    bucket = std::move(kept);
  };
  for (auto& bucket : buckets) prune(bucket);
  for (int p = 1; p < n; ++p) {
    std::array<std::vector<Prefix>, 10> next;
    const auto& unary = integer.positions[static_cast<std::size_t>(p)];
    const auto& pairs = integer.pairs[static_cast<std::size_t>(p - 1)];
    for (int e = 0; e < 10; ++e) {
      for (const auto& prefix : buckets[static_cast<std::size_t>(e)]) {
        for (int d = 0; d < 10; ++d) {
          next[static_cast<std::size_t>(d)].push_back(
              {prefix.z + scale.unary * unary[static_cast<std::size_t>(d)] +
                   scale.pair * pairs[static_cast<std::size_t>(e * 10 + d)],
               prefix.value * 10 + d});
        }
      }
    }
    for (auto& bucket : next) prune(bucket);
    buckets = std::move(next);
  }
  std::vector<pcs::Ranked> merged;
  for (const auto& bucket : buckets) {
    for (const auto& p : bucket) merged.push_back({pcs::rounded_thousandths(p.z, scale), p.value});
  }
  const auto cut = std::min<std::size_t>(merged.size(), static_cast<std::size_t>(keep));
  std::partial_sort(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(cut), merged.end(),
                    pcs::ranked_before);
  std::vector<CandidateScore> out;
  out.reserve(cut);
  for (std::size_t i = 0; i < cut; ++i) {
    out.push_back(_build_direct_candidate_score(pcs::number_text(merged[i].value, n),
                                                static_cast<double>(merged[i].score) / 1000.0,
                                                baseline));
  }
  return out;
}

PlanCandidateScoringEngine::WalkForwardResult PlanCandidateScoringEngine::_walk_forward_direct(
    const QStringList& values, int star, double target_coverage, int frequency_seconds,
    const QString& analysis_strategy, std::optional<int> validation_limit_override) {
  const int n = std::max(1, star);
  const int total = static_cast<int>(values.size());
  const int limit = _apply_validation_limit_override(
      _validation_limit(true, frequency_seconds, analysis_strategy), validation_limit_override,
      true);
  const int minimum =
      std::min(_is_high_frequency(frequency_seconds) ? 190 : 160, std::max(60, total / 3));
  if (total <= minimum) return {0, 0.0, pcs::clamp(target_coverage, 0.0, 0.98)};
  const double coverage = pcs::clamp(target_coverage, 0.000001, 0.98);
  int k = 1;
  double best = std::numeric_limits<double>::infinity();
  for (int candidate = 1; candidate <= 10; ++candidate) {
    const double distance = std::fabs(std::pow(candidate / 10.0, n) - coverage);
    if (distance < best) {
      best = distance;
      k = candidate;
    }
  }
  const pcs::Profile& profile = strategy_profile(analysis_strategy);
  std::vector<HitSeries> series(static_cast<std::size_t>(n * 10),
                                HitSeries(static_cast<std::size_t>(total)));
  for (int i = 0; i < total; ++i) {
    for (int p = 0; p < n; ++p) {
      const int d = values[i][p].unicode() - u'0';
      series[static_cast<std::size_t>(p * 10 + d)][static_cast<std::size_t>(i)] = 1;
    }
  }
  std::vector<pcs::PrefixSeries> prefixes;
  prefixes.reserve(series.size());
  for (const auto& s : series) prefixes.emplace_back(pcs::Span(s), 0.1);
  const int first_cut = std::max(minimum, total - limit);
  int hits = 0;
  for (int cut = first_cut; cut < total; ++cut) {
    bool hit = true;
    for (int p = 0; p < n && hit; ++p) {
      std::array<std::pair<double, int>, 10> digits;
      for (int d = 0; d < 10; ++d) {
        digits[static_cast<std::size_t>(d)] = {
            pcs::round_to(prefixes[static_cast<std::size_t>(p * 10 + d)].score(cut, profile), 3),
            d};
      }
      std::sort(digits.begin(), digits.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
      });
      const int drawn = values[cut][p].unicode() - u'0';
      hit = std::any_of(digits.begin(), digits.begin() + k,
                        [&](const auto& d) { return d.second == drawn; });
    }
    if (hit) ++hits;
  }
  const int samples = total - first_cut;
  return {samples, static_cast<double>(hits) / samples, std::pow(k / 10.0, n)};
}

PlanCandidateSelection PlanCandidateScoringEngine::_select_direct(
    const PlanCandidateSelectArgs& args, int count, int star, const QString& strategy) {
  QStringList values;
  for (const QString& value : *args.direct_values) {
    if (pcs::valid_value(value, star)) values.append(value);
  }
  const DirectLayers& layers = _score_direct_layers(values, star, strategy);
  const qsizetype pool_size =
      args.direct_space ? args.direct_space->size() : args.candidates.size();
  const auto candidate_at = [&](qsizetype i) {
    return args.direct_space ? (*args.direct_space)[i] : args.candidates[i];
  };
  std::optional<std::vector<CandidateScore>> ranked;
  if (args.skip_validation_metrics && pool_size > 0) {
    ranked = _rank_direct_candidates_fast(pool_size, candidate_at(0), candidate_at(pool_size - 1),
                                          count, star, layers);
  }
  if (!ranked) ranked = _rank_direct_candidates_full(candidate_at, pool_size, star, layers);
  QStringList selected;
  for (std::size_t i = 0; i < std::min(ranked->size(), static_cast<std::size_t>(count)); ++i) {
    selected.append((*ranked)[i].label);
  }
  const double coverage =
      static_cast<double>(count) / static_cast<double>(std::max<qsizetype>(1, pool_size));
  WalkForwardResult validation{0, 0.0, pcs::clamp(coverage, 0.0, 0.98)};
  if (!args.skip_validation_metrics) {
    validation = _walk_forward_direct(values, star, coverage, args.frequency_seconds, strategy,
                                      args.validation_limit_override);
  }
  return _build_selection(
      selected, std::move(*ranked), validation.samples, validation.hit_rate,
      validation.baseline_rate,
      _validation_name(QStringLiteral("位置层滚动验证"), args.frequency_seconds),
      QStringLiteral("多证据评分"));
}
