#pragma once

#include "数据模块/彩票K线.h"

#include <QString>
#include <QVariant>

#include <limits>
#include <vector>

// Statistics of one trend chart for its "统计分析" action: hits and misses,
// streaks, the hit rate against the theoretical rate within a binomial
// tolerance, rolling periods, tail segments and a verdict in words.

struct StreakDistributionItem {
  int length = 0;
  int count = 0;
  bool operator==(const StreakDistributionItem&) const = default;
};

struct PeriodStatItem {
  int period = 0;
  int sample_count = 0;
  int hit_count = 0;
  double hit_rate = 0.0;
  double theory_rate = 0.0;
  double excess_rate = 0.0;
  int max_miss_streak = 0;
  int recent_miss_streak = 0;
  bool operator==(const PeriodStatItem&) const = default;
};

struct SegmentStatItem {
  QString name;
  int sample_count = 0;
  int hit_count = 0;
  double hit_rate = 0.0;
  int max_miss_streak = 0;
  int current_miss_streak = 0;
  bool operator==(const SegmentStatItem&) const = default;
};

struct TrendStatAnalysisResult {
  QString chart_label;
  QString object_name;
  QString position_name;
  int sample_count = 0;
  QString start_issue;
  QString end_issue;
  long long unit_count = 0;
  long long total_space = 0;
  double theory_cycle = std::numeric_limits<double>::infinity();
  double theory_hit_rate = 0.0;
  int hit_count = 0;
  int miss_count = 0;
  double hit_rate = 0.0;
  double miss_rate = 0.0;
  double rate_delta = 0.0;
  double wave_tolerance = 0.0;
  int current_hit_streak = 0;
  int current_miss_streak = 0;
  int max_hit_streak = 0;
  int max_miss_streak = 0;
  std::vector<StreakDistributionItem> hit_distribution;
  std::vector<StreakDistributionItem> miss_distribution;
  std::vector<PeriodStatItem> period_stats;
  std::vector<SegmentStatItem> segment_stats;
  QString reliability_level = QStringLiteral("偏低");
  QString reliability_reason;
  QString deviation_level = QStringLiteral("正常范围");
  QString risk_level = QStringLiteral("观察");
  QString risk_reason;
  QString conclusion;
};

// The optional arguments of analyze, passed by name.
struct TrendStatAnalysisOptions {
  QString object_name;
  QString position_name;
  // A number, numeric text, "无穷", empty text or nothing (infinite).
  QVariant theory_cycle;
  long long unit_count = 0;
  long long total_space = 0;
};

class TrendStatAnalysisService {
 public:
  static constexpr int default_periods[] = {1, 3, 5};
  static constexpr int default_segment_sizes[] = {1000, 3000, 5000};

  // k_lines oldest first; chart_label a number or text.
  TrendStatAnalysisResult analyze(const 彩票K线列表& k_lines, const QVariant& chart_label,
                                  const TrendStatAnalysisOptions& options = {}) const;

  static bool is_hit(const 彩票K线& k_line);
};
