/*
 * Scores how far a label's hit/miss series runs above a baseline rate. The direct route goes
 * through evidence_score, which turns the series into window rates, deviations, gap and streak
 * figures, gathers them in a ScoreParts and lets pcs::combine weigh them by the strategy's
 * profile. SequenceScorer puts a cache in front of that route, while prefix_evidence_scores takes
 * the same score from running totals for each prefix length. Series are read oldest first, so the
 * last entry is the newest draw. The remaining functions are stateless measures of streaks, cycles
 * and bounds.
 */
#include "数据模块/plan_evidence_statistics.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pcs = plan_evidence_statistics;

// ---- strategies and the label evidence score ------------------------------

const PlanSeriesScoring::StrategyProfile& PlanSeriesScoring::strategy_profile(
    const QString& normalized_strategy) {
  // Rows are picked by position, so their order must match the indexes from pcs::strategy_index: 0
  // 长期稳态, 1 多窗均衡, 2 近期响应. Static storage keeps the returned reference valid after the call.
  static constexpr StrategyProfile kProfiles[] = {
      {2.0, 4.5, 6.0, 5.0, 9.0, 2.0, 30},
      {3.0, 4.5, 4.0, 4.0, 7.0, 3.0, 0},
      {5.0, 4.0, 2.0, 3.5, 5.0, 5.0, -20},
  };
  return kProfiles[pcs::strategy_index(PlanSeriesScoring::normalize_strategy(normalized_strategy))];
}

// Normalizing an already normalized name returns it unchanged, so callers may pass either form,
// and evidence_score can safely repeat the step after SequenceScorer has done it.
QString PlanSeriesScoring::normalize_strategy(const QString& analysis_strategy) {
  QString name = analysis_strategy.trimmed();
  if (name == u"稳健观察")
    name = QStringLiteral("长期稳态");
  else if (name == u"均衡跟踪" || name == u"自定义")
    name = QStringLiteral("多窗均衡");
  else if (name == u"进取试探")
    name = QStringLiteral("近期响应");
  // Unknown or empty names fall back to the balanced strategy, so the result is one of three
  // names.
  if (name != u"长期稳态" && name != u"多窗均衡" && name != u"近期响应") {
    name = QStringLiteral("多窗均衡");
  }
  return name;
}

std::size_t PlanCandidateScoringEngine::SequenceKeyHash::operator()(const SequenceKey& key) const {
  std::size_t h = std::hash<int>()(key.length) ^ (std::hash<double>()(key.baseline) << 1) ^
                  (static_cast<std::size_t>(key.strategy) << 7);
  // Multiplying before mixing in the next word makes the order of the words count, so two keys
  // with swapped words normally hash apart.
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
  const QString strategy = PlanSeriesScoring::normalize_strategy(analysis_strategy);
  SequenceKey key;
  // The length belongs in the key because the last word is padded with zeros: three misses and
  // five misses pack into the same bits.
  key.length = static_cast<int>(sequence.size());
  // Rounds up to whole 64-bit words: 64 entries take one word, 65 take two, and an empty series
  // takes none.
  key.bits.assign((sequence.size() + 63) / 64, 0);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    if (sequence[i]) key.bits[i / 64] |= (std::uint64_t{1} << (i % 64));
  }
  // Baselines that agree to 8 decimals share one cache entry.
  key.baseline = pcs::round_to(baseline_rate, 8);
  key.strategy = pcs::strategy_index(strategy);
  if (const auto found = m_cache.find(key); found != m_cache.end()) {
    CandidateScore out = found->second;
    // The label is not part of the key, so a result cached for one label can serve another and
    // must be relabelled on the copy.
    out.label = label;
    return out;
  }
  CandidateScore score =
      PlanSeriesScoring::evidence_score(label, sequence, baseline_rate, strategy);
  // The size is tested before inserting, so the map peaks at one entry above the limit; the next
  // miss then drops the whole cache instead of evicting single entries.
  if (m_cache.size() > static_cast<std::size_t>(BINARY_SEQUENCE_CACHE_LIMIT)) {
    m_cache.clear();
  }
  m_cache.emplace(std::move(key), score);
  return score;
}

double PlanSeriesScoring::evidence_score_raw(pcs::Span sequence, double baseline_rate,
                                             const QString& analysis_strategy) {
  double raw = 0.0;
  // Takes the score through the out parameter because the stored score field is rounded to 3
  // decimals.
  evidence_score(QString(), sequence, baseline_rate, analysis_strategy, &raw);
  return raw;
}

std::vector<double> PlanSeriesScoring::prefix_evidence_scores(pcs::Span sequence,
                                                              double baseline_rate,
                                                              const QString& analysis_strategy) {
  const pcs::PrefixSeries prefix(sequence, baseline_rate);
  const pcs::Profile& profile = strategy_profile(analysis_strategy);
  std::vector<double> out;
  // The bound is inclusive: n entries give n + 1 scores, and out[k] belongs to the first k
  // entries, with out[0] for the empty prefix.
  for (int length = 0; length <= static_cast<int>(sequence.size()); ++length) {
    out.push_back(prefix.score(length, profile));
  }
  return out;
}

CandidateScore PlanSeriesScoring::evidence_score(const QString& label, pcs::Span sequence,
                                                 double baseline_rate,
                                                 const QString& analysis_strategy,
                                                 double* raw_score) {
  const pcs::Profile& profile = strategy_profile(analysis_strategy);
  const double b = baseline_rate;
  const int n = static_cast<int>(sequence.size());
  pcs::ScoreParts p;
  p.n = n;
  p.b = b;
  // Average draws per hit, 10 for a baseline of 0.1. The floor keeps a zero baseline from dividing
  // by zero.
  p.gap = 1.0 / std::max(0.000001, b);
  const pcs::Windows w = pcs::score_windows(n, p.gap);
  p.recent = PlanSeriesScoring::shrunk_rate(pcs::last(sequence, w.recent), b);
  p.medium = PlanSeriesScoring::shrunk_rate(pcs::last(sequence, w.medium), b);
  p.long_rate = PlanSeriesScoring::shrunk_rate(sequence, b);
  // The windows are already capped at n, so the sample count given here is the number of entries
  // actually read.
  p.recent_z = PlanSeriesScoring::standardized_excess(p.recent, b, w.recent);
  p.medium_z = PlanSeriesScoring::standardized_excess(p.medium, b, w.medium);
  p.long_z = PlanSeriesScoring::standardized_excess(p.long_rate, b, n);
  p.omission = PlanSeriesScoring::current_omission(sequence);
  p.stability = PlanSeriesScoring::interval_stability(sequence);
  p.ewma_z = PlanSeriesScoring::ewma_excess_z(sequence, b);
  p.evidence = PlanSeriesScoring::credible_evidence_score(sequence, b, w.recent, w.medium, n);
  const double raw = pcs::combine(p, sequence, profile);
  // The caller gets the value before rounding; rounding applies just to the stored fields, never
  // to the parts fed into combine.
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

double PlanSeriesScoring::shrunk_rate(pcs::Span sequence, double baseline_rate) {
  return pcs::shrunk_counts(pcs::count_hits(sequence), static_cast<int>(sequence.size()),
                            baseline_rate);
}

// Distance from the baseline in standard errors, held to -3..3. A rate of 0.15 against 0.1 over
// 100 draws gives 0.05 / 0.03, about 1.67. The floor under the root covers baselines of 0 or 1,
// where the variance vanishes.
double PlanSeriesScoring::standardized_excess(double rate, double b, int sample_count) {
  if (sample_count <= 0) return 0.0;
  return pcs::clamp((rate - b) / std::sqrt(std::max(0.000001, b * (1.0 - b) / sample_count)), -3.0,
                    3.0);
}

double PlanSeriesScoring::ewma_excess_z(pcs::Span sequence, double b) {
  if (sequence.empty()) return 0.0;
  const int n = static_cast<int>(sequence.size());
  // The smoothing span grows with the series up to 48 entries: 9 entries give alpha 0.2, 48 or
  // more give 2/49. PrefixSeries relies on alpha being constant from 48 on.
  const double alpha = 2.0 / (std::min(48, n) + 1);
  double value = pcs::clamp(b, 0.0, 1.0);
  for (const std::uint8_t hit : sequence) value = pcs::ewma_step(alpha, hit, value);
  // Half the length, held to 8..60, stands in as the sample size because the average leans on
  // recent entries: 40 entries count as 20.
  return PlanSeriesScoring::standardized_excess(value, b, std::min(60, std::max(8, n / 2)));
}

double PlanSeriesScoring::bayesian_lower_margin(pcs::Span sequence, double b) {
  return pcs::bayes_counts(pcs::count_hits(sequence), static_cast<int>(sequence.size()), b);
}

// Sums the lower margins of three windows, each capped at 2.5 either way before weighting. On a
// short series the windows coincide, so the same entries count up to three times; the final clamp
// limits that to 9 points.
double PlanSeriesScoring::credible_evidence_score(pcs::Span sequence, double b, int recent_window,
                                                  int medium_window, int long_window) {
  double total = 0.0;
  const std::pair<int, double> parts[] = {
      {recent_window, 1.8}, {medium_window, 2.6}, {long_window, 2.2}};
  for (const auto& [window, weight] : parts) {
    const pcs::Span part = pcs::last(sequence, window);
    if (part.empty()) continue;
    total += pcs::clamp(PlanSeriesScoring::bayesian_lower_margin(part, b), -2.5, 2.5) * weight;
  }
  return pcs::clamp(total, -9.0, 9.0);
}

// The rules add up rather than exclude one another. With b 0.1, rates 0.3, 0.09 and 0.08, recent_z
// above 1.5 and the other two negative, the score takes -6, -4, -5.5 for spread and -2 for a
// single non-negative deviation; the sum of -17.5 is held to -10.
double PlanSeriesScoring::window_harmony_score(double recent, double medium, double long_rate,
                                               double b, double recent_z, double medium_z,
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
  // Tolerated spread between the windows: 0.06 for small baselines, wider near the middle, such as
  // 0.1375 at b 0.5.
  const double allowed = std::max(0.06, 0.55 * b * (1.0 - b));
  if (spread > allowed) score -= std::min(5.5, 2.2 * (spread - allowed) / allowed);
  const int non_negative =
      (recent_z >= 0 ? 1 : 0) + (medium_z >= 0 ? 1 : 0) + (long_z >= 0 ? 1 : 0);
  if (non_negative == 1) score -= 2.0;
  return pcs::clamp(score, -10.0, 8.0);
}

// Penalizes hits bunched in the last 16 entries, by longest run and by total. With b 0.1, a run of
// 4 and 6 hits in 16, the run adds 3 * 1.2 = 3.6; 6 exceeds the limit 1.6 + 3.52, which adds 1.4 *
// 4.4 capped at 6, giving 9.6.
double PlanSeriesScoring::cluster_randomness_penalty(pcs::Span sequence, double b) {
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

// Penalizes a series that has just been hitting. With b 0.1 and 4 hits in the last 8 including the
// newest, it takes 1.5 plus 3.2 * 1.8 = 5.76, then the profile's own penalty if recent_z passes
// 1.8; the total stops at 14.
double PlanSeriesScoring::recent_overheat_penalty(pcs::Span sequence, double b, double recent_z,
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

double PlanSeriesScoring::omission_balance_bonus(int current_omission, double expected_gap,
                                                 double b) {
  if (expected_gap <= 0) return 0.0;
  const double multiple = std::max(0, current_omission) / expected_gap;
  const bool wide = b >= 0.2;
  const double centre = wide ? 0.95 : 1.15;
  const double width = wide ? 1.05 : 1.35;
  const double distance = std::fabs(multiple - centre);
  if (distance >= width) return 0.0;
  return (1.0 - distance / width) * (wide ? 4.5 : 3.0);
}

// Counts back from the newest entry to the latest hit; a series without hits returns its full
// length.
int PlanSeriesScoring::current_omission(pcs::Span sequence) {
  int misses = 0;
  for (auto it = sequence.rbegin(); it != sequence.rend(); ++it) {
    if (*it) break;
    ++misses;
  }
  return misses;
}

double PlanSeriesScoring::interval_stability(pcs::Span sequence) {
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
  // Three hits make two gaps, the fewest whose spread says anything.
  if (hits < 3) return 0.0;
  // The gaps add up to last hit minus first hit, so their sum needs no running total.
  return pcs::stability_counts(hits, previous - first, squares);
}

// Wilson score lower bound of k hits in n draws, with k forced into 0..n. For k 5, n 10 and z 2 it
// gives (0.7 - 0.374) / 1.4, about 0.23.
double PlanSeriesScoring::wilson_lower_bound(long long k, long long n, double z) {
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

int PlanSeriesScoring::max_miss_streak(pcs::Span hits) {
  int longest = 0;
  int run = 0;
  for (const std::uint8_t hit : hits) {
    run = hit ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// The limit is 3.2 expected gaps but at least 6: b 0.1 gives 32, b 0.5 gives 6.
int PlanSeriesScoring::miss_streak_limit(double b) {
  const double bb = pcs::clamp(b, 0.0001, 1.0);
  return std::max(6, pcs::round_int((1.0 / bb) * 3.2));
}

// Rounds up, so b 0.3 gives 4 draws; the result stays within 1..500 even for a baseline of zero.
int PlanSeriesScoring::theory_cycle(double b) {
  const double bb = pcs::clamp(b, 0.0001, 1.0);
  return static_cast<int>(pcs::clamp(std::ceil(1.0 / bb), 1.0, 500.0));
}

int PlanSeriesScoring::over_cycle_miss_count(pcs::Span hits, int theory_cycle) {
  const int c = std::max(1, theory_cycle);
  int count = 0;
  int run = 0;
  for (const std::uint8_t hit : hits) {
    if (hit) {
      // A miss run counts once however far it passes the cycle. With a cycle of 3, runs of 3 and 7
      // misses count as 2.
      if (run >= c) ++count;
      run = 0;
    } else {
      ++run;
    }
  }
  // The run still open at the end has no closing hit, so it is checked here.
  if (run >= c) ++count;
  return count;
}

// Share of sliding windows, one theory cycle long, that hold a hit, compared with chance. For 1 0
// 0 0 0 and b 0.5 the window is 2; one of 4 windows is covered, so 0.25 against 0.75 gives an
// excess of -0.5.
PlanSeriesScoring::CycleHitProfile PlanSeriesScoring::cycle_hit_profile(pcs::Span hits, double b) {
  CycleHitProfile profile;
  if (hits.empty() || b <= 0) return profile;
  const int c = PlanSeriesScoring::theory_cycle(b);
  const int n = static_cast<int>(hits.size());
  const int w = std::min(c, n);
  const int windows = n - w + 1;
  int covered = 0;
  int inside = pcs::count_hits(hits.first(static_cast<std::size_t>(w)));
  for (int start = 0; start < windows; ++start) {
    if (start > 0) {
      // Slides by adding the entering value and removing the leaving one, so entries must be
      // exactly 0 or 1 for this to remain a hit count.
      inside +=
          hits[static_cast<std::size_t>(start + w - 1)] - hits[static_cast<std::size_t>(start - 1)];
    }
    if (inside > 0) ++covered;
  }
  const double bb = pcs::clamp(b, 0.0001, 1.0);
  profile.theory_cycle = c;
  profile.cycle_hit_rate = static_cast<double>(covered) / windows;
  // Uses the actual window w, not the cycle c, so a series shorter than one cycle is compared with
  // the chance for its own length.
  profile.cycle_baseline_rate = 1.0 - std::pow(1.0 - bb, w);
  profile.cycle_excess_rate = profile.cycle_hit_rate - profile.cycle_baseline_rate;
  profile.over_cycle_miss_count = PlanSeriesScoring::over_cycle_miss_count(hits, c);
  return profile;
}
