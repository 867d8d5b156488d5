#pragma once

#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/计划号码池生成器.h"
#include "数据模块/计划玩法模板.h"
#include "数据模块/计划追号AI融合服务.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One play arranged as the scoring engine's input, for calibration runs:
// candidates, per-draw hit sets, probabilities, counts and display labels.
struct PlanPlayAdapterResult {
  QString template_id;
  QString template_name;
  int star = 1;
  std::vector<int> position_indices;
  QStringList candidates;
  PeriodHitSets period_hit_sets;
  TheoreticalProbabilities theoretical_probabilities;
  double coverage_rate = 0.0;
  int output_count = 0;
  int scoring_output_count = 0;
  QString candidate_type;
  QString scoring_candidate_type;
  QStringList display_labels;
  QStringList expanded_numbers;
  QString hit_rule;
  QStringList direct_values;
};

// Each play keeps the rules of the pool generator and the fusion service;
// the adapter only arranges their results the same way for every play.
class PlanPlayAdapter {
 public:
  explicit PlanPlayAdapter(std::shared_ptr<计划号码池生成器> number_pool_generator = nullptr,
                           std::shared_ptr<计划追号AI融合服务> ai_service = nullptr);

  struct BuildArgs {
    计划玩法模板 plan_template;
    int star = 1;
    std::vector<int> position_indices;
    std::optional<int> output_count;
    std::optional<QStringList> selected_labels;
    std::optional<int> reference_count;
    int frequency_seconds = 0;
    QString analysis_strategy = QStringLiteral("多窗均衡");
  };
  PlanPlayAdapterResult build(const std::vector<桌面开奖记录行>& data_rows, const BuildArgs& args);

  // (hit sets, direct values) of the draws, oldest first; a draw that does
  // not reach every position adds neither.
  std::pair<PeriodHitSets, QStringList> _build_period_inputs(
      const std::vector<桌面开奖记录行>& data_rows, const 计划玩法模板& plan_template,
      const std::vector<int>& position_indices, const QStringList& candidates,
      std::optional<int> reference_count) const;

  int _normalize_output_count(const 计划玩法模板& plan_template, int star, qsizetype pool_size,
                              std::optional<int> requested) const;
  QString _scoring_candidate_type(const 计划玩法模板& plan_template, int star,
                                  const std::vector<int>& position_indices) const;
  double _calculate_coverage_rate(const 计划玩法模板& plan_template, int star,
                                  const std::vector<int>& position_indices,
                                  const QStringList& display_labels,
                                  const TheoreticalProbabilities& probabilities) const;
  static int _count_dan_labels(const QStringList& labels);
  static double _dan_coverage(const QStringList& labels, int star);
  static QString _clean_number_text(const QString& draw_number);
  static QString _extract_direct_value(const QString& digits, const std::vector<int>& positions);

 private:
  static std::vector<桌面开奖记录行> 最近窗口(const std::vector<桌面开奖记录行>& rows,
                                              std::optional<int> reference_count);

  std::shared_ptr<计划号码池生成器> m_pools;
  std::shared_ptr<计划追号AI融合服务> m_service;
};
