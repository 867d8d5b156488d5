#pragma once

#include "数据模块/VelquaAI预测成绩档案.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <vector>

struct VelquaAI真实成绩周期评估 {
  int 观察期数 = 0;
  int 样本数 = 0;
  int 命中数 = 0;
  double 命中率 = 0.0;
  double 理论基准率 = 0.0;
  double 超额命中率 = 0.0;
  double 期望命中数 = 0.0;
  double z分数 = 0.0;
  int 最大连续未中 = 0;
  int 最近连续未中 = 0;
  QString 状态;
  QString 结论;

  bool operator==(const VelquaAI真实成绩周期评估&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI真实成绩评估报告 {
  QString 状态;
  QString 综合状态;
  QString 操作建议;
  QString 结论;
  int 总记录数 = 0;
  int 有效样本数 = 0;
  QString 彩种代码;
  QString 玩法标识;
  std::vector<VelquaAI真实成绩周期评估> 周期评估列表;

  bool operator==(const VelquaAI真实成绩评估报告&) const = default;
  nlohmann::ordered_json 转字典() const;
};

// Judges the archived real recommendations against the base rate each one
// carried, with a binomial z-score so that a small lucky or unlucky sample
// is not taken for a property of the weights. Pure computation.
class VelquaAI真实成绩评估器 {
 public:
  explicit VelquaAI真实成绩评估器(int 最小判断样本数 = 30, double 显著z阈值 = 1.64,
                                  double 最小超额阈值 = 0.02);

  int 最小判断样本数() const { return m_min_samples; }
  double 显著z阈值() const { return m_z; }
  double 最小超额阈值() const { return m_excess; }

  // Empty code or play key means any.
  VelquaAI真实成绩评估报告 评估预测记录列表(const std::vector<VelquaAI预测记录>& 记录列表,
                                            const QString& 彩种代码 = {},
                                            const QString& 玩法标识 = {},
                                            const std::vector<int>& 观察期数组 = {1, 3, 5}) const;
  // One report per lottery and play key, most samples first.
  std::vector<VelquaAI真实成绩评估报告> 按玩法生成评估报告列表(
      const std::vector<VelquaAI预测记录>& 记录列表, int 最大数量 = 10) const;

 private:
  VelquaAI真实成绩周期评估 评估观察期(const std::vector<const VelquaAI预测记录*>& records,
                                      int length) const;

  int m_min_samples;
  double m_z;
  double m_excess;
};
