#pragma once

#include "数据模块/VelquaAI推荐模型.h"

#include <QString>

#include <optional>
#include <vector>

// How far history may move the rule score, and what a switch away from the
// rule scorer's first chart must overcome.
struct HistoryFusionProfile {
  QString mode;
  double max_adjustment = 0.0;
  double switch_threshold = 0.0;
  int minimum_leading_blocks = 0;
  double minimum_history_advantage = 0.0;
  double current_fail_tolerance = 0.0;

  bool operator==(const HistoryFusionProfile&) const = default;
};

struct HistoryFusionDecision {
  std::vector<VelquaAI候选回测成绩> candidates;  // final order
  std::optional<VelquaAI图表标签> final_label;
  QString protection_status;
  QString explanation;
  bool enabled = true;
  QString mode;
};

// The statistic of one observation length, none when the list has none.
const VelquaAI回测周期统计* 查找周期统计(const std::vector<VelquaAI回测周期统计>& stats,
                                         int length);
// The candidate's main statistic: its main length, else its first length
// other than 1, 3 and 5, else its 3-draw statistic; none otherwise.
const VelquaAI回测周期统计* 取理论周期统计(const VelquaAI候选回测成绩& candidate);

// Turns the back-test of the same-screen candidates into a bounded correction
// of each rule score and guards any switch away from the rule-first chart.
// Stateless; the given candidates are copied, never changed.
class AIHistoryFusionEngine {
 public:
  // The named profile; any other name gets "均衡".
  static const HistoryFusionProfile& profile(const QString& mode);

  HistoryFusionDecision apply(const std::vector<VelquaAI候选回测成绩>& candidates,
                              const std::optional<VelquaAI图表标签>& rule_first_label,
                              bool fusion_enabled, const QString& mode,
                              bool history_sorting_enabled, double draw_interval_seconds = 0) const;
};
