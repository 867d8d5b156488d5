#pragma once

// Sheet creation and grading of the template plans: coverage, AI score,
// risk level, the formal threshold and the texts of a graded sheet.

#include "数据模块/计划追号AI融合服务.h"

#include <QString>

namespace 计划单评级 {

// Low, middle, high as 0, 1, 2; any other word counts as middle.
int 风险序(const QString& risk);

// A template plan's grade from its history, coverage and cycle: the AI
// score, the risk level, the formal threshold, whether it may bet by
// itself, and the texts of the graded sheet.
double 计算模板AI评分(const 模板历史表现& stats, int output_count, long long total_candidates,
                      int plan_period, std::optional<double> coverage,
                      std::optional<int> scientific_period);
double 计算周期理论命中率(double coverage, int plan_period);
QString 判断模板风险等级(const 模板历史表现& stats, double coverage, int plan_period);
QString 合并选号风险等级(const QString& risk, const QString& confidence);
bool 达到正式AI计划门槛(double score, const QString& risk, const 模板历史表现& stats,
                        double coverage, int plan_period,
                        const std::optional<PlanCandidateSelection>& selection);
bool 允许自动投注(double score, const QString& risk, double coverage,
                  const std::optional<PlanCandidateSelection>& selection);
QString 生成模板推荐理由(const 计划玩法模板& plan_template, const 模板历史表现& stats,
                         int output_count, long long total_candidates, double score,
                         double coverage, int plan_period,
                         const std::optional<PlanCandidateSelection>& selection);
QString 生成模板预测分析(const 模板历史表现& stats, double coverage, int plan_period,
                         const std::optional<PlanCandidateSelection>& selection);
QString 生成模板风控提示(const 模板历史表现& stats, double coverage, int plan_period, double score,
                         const QString& risk,
                         const std::optional<PlanCandidateSelection>& selection);

}  // namespace 计划单评级
