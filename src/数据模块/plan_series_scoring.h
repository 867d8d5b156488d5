#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The explainable score of one candidate label.
struct CandidateScore {
  QString label;
  double score = 0.0;
  double baseline_rate = 0.0;
  double recent_rate = 0.0;
  double medium_rate = 0.0;
  double long_rate = 0.0;
  int current_omission = 0;
  double interval_stability = 0.0;

  bool operator==(const CandidateScore&) const = default;
};

// The evidence statistics of one label's hit/miss series and the strategy
// profiles that weigh them: pure functions of the series, its baseline rate
// and the analysis strategy, shared by every path of the plan scorer.
class PlanSeriesScoring {
 public:
  struct StrategyProfile {
    double recent_weight;
    double medium_weight;
    double long_weight;
    double consistency_weight;
    double stability_weight;
    double overheat_penalty;
    int validation_adjust;
  };
  static const StrategyProfile& strategy_profile(const QString& normalized_strategy);
  static QString normalize_strategy(const QString& analysis_strategy);
  // The label's evidence score with its parts; `raw_score`, when given,
  // receives the unrounded score.
  static CandidateScore evidence_score(const QString& label, std::span<const std::uint8_t> sequence,
                                       double baseline_rate, const QString& analysis_strategy,
                                       double* raw_score = nullptr);

  // The unrounded score, computed afresh; and the same for every prefix of a
  // series from statistics kept over the growing prefix (equal bit for bit).
  static double evidence_score_raw(std::span<const std::uint8_t> sequence, double baseline_rate,
                                   const QString& analysis_strategy);
  static std::vector<double> prefix_evidence_scores(std::span<const std::uint8_t> sequence,
                                                    double baseline_rate,
                                                    const QString& analysis_strategy);

  // Statistics on hit/miss series.
  static double shrunk_rate(std::span<const std::uint8_t> sequence, double baseline_rate);
  static double standardized_excess(double rate, double baseline_rate, int sample_count);
  static double ewma_excess_z(std::span<const std::uint8_t> sequence, double baseline_rate);
  static double bayesian_lower_margin(std::span<const std::uint8_t> sequence, double baseline_rate);
  static double credible_evidence_score(std::span<const std::uint8_t> sequence,
                                        double baseline_rate, int recent_window, int medium_window,
                                        int long_window);
  static double window_harmony_score(double recent_rate, double medium_rate, double long_rate,
                                     double baseline_rate, double recent_z, double medium_z,
                                     double long_z);
  static double cluster_randomness_penalty(std::span<const std::uint8_t> sequence,
                                           double baseline_rate);
  static double recent_overheat_penalty(std::span<const std::uint8_t> sequence,
                                        double baseline_rate, double recent_z,
                                        const StrategyProfile& profile);
  static double omission_balance_bonus(int current_omission, double expected_gap,
                                       double baseline_rate);
  static int current_omission(std::span<const std::uint8_t> sequence);
  static double interval_stability(std::span<const std::uint8_t> sequence);
  static double wilson_lower_bound(long long hit_count, long long sample_count, double z = 1.28);
  static int max_miss_streak(std::span<const std::uint8_t> hits);
  static int miss_streak_limit(double baseline_rate);
  static int theory_cycle(double baseline_rate);
  static int over_cycle_miss_count(std::span<const std::uint8_t> hits, int theory_cycle);
  struct CycleHitProfile {
    int theory_cycle = 0;
    double cycle_hit_rate = 0.0;
    double cycle_baseline_rate = 0.0;
    double cycle_excess_rate = 0.0;
    int over_cycle_miss_count = 0;
  };
  static CycleHitProfile cycle_hit_profile(std::span<const std::uint8_t> hits,
                                           double baseline_rate);
};
