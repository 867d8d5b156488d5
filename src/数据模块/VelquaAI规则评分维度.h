#pragma once

#include "数据模块/彩票K线.h"
#include "数据模块/技术指标计算器.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// The rule dimensions of the AI scorer, each judging one aspect of a chart's
// recent hit/miss behaviour. Pure functions of their inputs; the scorer
// applies weights and clamps. The texts are shown to users verbatim.
namespace VelquaAI规则维度 {

// One hit/miss per issue, oldest first (1 = hit).
using 命中序列 = std::span<const char>;

// One window of the multi-window comparison against theory.
struct 窗口观察 {
  int 窗口 = 0;
  int 命中 = 0;
  double 理论参考 = 0.0;
  double 偏差率 = 0.0;
  double z值 = 0.0;
  bool operator==(const 窗口观察&) const = default;
};

// A dimension's raw verdict, before weight and clamp.
struct 维度结果 {
  double 原始分 = 0.0;
  QString 倾向;
  QString 说明;
  QStringList 证据列表;
};

// Population standard deviation and mean, 0 for an empty list.
double 均值(std::span<const double> values);
double 总体标准差(std::span<const double> values);

维度结果 评分周期位置分位(double P, long long 当前遗漏, double 遗漏倍率,
                          std::span<const int> 遗漏序列);
维度结果 评分多窗口冷热偏差(std::span<const 窗口观察> 观察列表);
维度结果 评分命中间隔稳定(命中序列 长期命中, double P);
维度结果 评分连中连挂状态(命中序列 长期命中, double P);
维度结果 评分多周期一致性(命中序列 主窗命中, double P);
维度结果 评分近期形态质量(K线视图 近期动能);
维度结果 评分样本充分度(K线视图 长期K线, double P);
维度结果 评分偏离显著性(命中序列 近期命中, double P);
维度结果 评分数据质量(K线视图 长期K线, double P);

}  // namespace VelquaAI规则维度
