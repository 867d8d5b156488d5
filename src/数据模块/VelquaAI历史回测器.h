#pragma once

#include "common/取消令牌.h"
#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI规则评分器.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A theoretical period as the trend page hands it over: a number, or a text
// where "无穷" (or anything that is not a number) means infinite.
using VelquaAI理论周期值 = std::variant<double, QString>;
double 解析理论周期(const VelquaAI理论周期值& value);

struct VelquaAI回测参数 {
  std::map<VelquaAI图表标签, VelquaAI理论周期值> 理论周期映射;
  std::map<VelquaAI图表标签, long long> 单式注数映射;
  QString 位置名称;
  QString 走势名称;
  std::function<QString(const VelquaAI图表标签&)> 格式化推荐目标;  // empty: the scorer's
  int 预热期数 = 0;                                                // accepted, unused
  int 评分窗口期数 = 10000;
  int 最大回测点数 = 400;
  std::vector<int> 观察期数列表 = {1, 3, 5};  // 1, 3 and 5 are always added
  bool 完整回测 = false;                      // accepted, unused
  std::optional<int> 候选数量;                // empty or below 1: every candidate
  bool 历史融合启用 = true;
  QString 历史融合模式 = QStringLiteral("均衡");
  long long 开奖频率秒 = 0;
};

// Scores the current group once, reviews how each rule candidate really hit
// at the newest past cut points, ranks them by that history and lets the
// fusion engine bound the correction. Shortage and cancellation come back as
// states; errors of the scorer pass through. One thread at a time.
class VelquaAI历史回测器 {
 public:
  explicit VelquaAI历史回测器(std::shared_ptr<VelquaAI规则评分器> scorer = {});

  std::shared_ptr<VelquaAI规则评分器> 评分器;
  QString 权重版本 = QStringLiteral("V2.0");
  QString 算法版本 = QStringLiteral("历史融合V5-Top1理论周期复核-质量共振风控V3");

  VelquaAI历史回测结果 回测当前图组(const VelquaAIK线组& k线组, const VelquaAI回测参数& 参数 = {},
                                    const 取消令牌& cancel = 取消令牌::永不取消());

  // The answer of a back-test that did not run.
  VelquaAI历史回测结果 _创建空结果(const QString& 状态, const QString& 提示,
                                   const QString& 起始期 = QStringLiteral("--"),
                                   const QString& 截止期 = QStringLiteral("--"),
                                   bool 历史融合启用 = true,
                                   const QString& 历史融合模式 = QStringLiteral("均衡")) const;
};

// The figures of one observation length from its hit list, every point
// carrying `base_rate`; exposed for the benchmark and tests.
VelquaAI回测周期统计 生成回测周期统计(int length, const std::vector<char>& hits, double base_rate);
double 计算威尔逊下限(double rate, double samples);
// ceil(T) within 1..60 and below max(2, L); 0 otherwise.
int 计算理论周期观察期数(double period, long long shortest_length);
double 计算理论基准率(double period, int length);
// How many of the last three blocks each candidate's main hit list beats the
// first list (the rule-first chart, which itself gets 3) by, each measured
// against its own theoretical chance; compared by position from the end.
std::vector<int> 计算稳定区块领先映射(const std::vector<std::vector<char>>& main_hit_lists,
                                      const std::vector<double>& chances);

// One chart's review at the cut points start .. start + points - 1 of a group
// whose shortest chart has L bars; the chart's bars are aligned at its newest
// one. None when cancelled.
struct VelquaAI单图复核结果 {
  std::vector<VelquaAI回测周期统计> 周期统计列表;  // one per length, in the given order
  std::vector<char> 一期命中列表;
  std::vector<char> 主命中列表;       // of the main length; the 1-draw list when it is 0
  VelquaAI回测周期统计 近期一期统计;  // the last 100 points at most
  VelquaAI回测周期统计 近期主统计;
};
std::optional<VelquaAI单图复核结果> 复核单图历史(const 彩票K线列表& lines, long long L,
                                                 long long start, long long points,
                                                 const std::vector<int>& lengths, double period,
                                                 int main_length,
                                                 const std::function<bool(const 彩票K线&)>& hit,
                                                 const 取消令牌& cancel = 取消令牌::永不取消());
