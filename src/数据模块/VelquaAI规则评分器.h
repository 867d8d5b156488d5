#pragma once

#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI规则评分维度.h"
#include "数据模块/ai_scoring_window_policy.h"
#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Dimension name -> percent, in the order of the ten dimensions.
using VelquaAI权重映射 = std::vector<std::pair<QString, double>>;
// The weight of a dimension; 0 when the map has none.
double 读取权重(const VelquaAI权重映射& weights, const QString& name);

using VelquaAIK线组 = 有序K线组<VelquaAI图表标签>;

// What one scoring pass is given besides the charts. The period and bet maps
// are looked up by the exact key, then the text forms, so 7 and "7" find one
// entry; the requested label must equal a key of the group exactly.
struct VelquaAI评分参数 {
  std::map<VelquaAI图表标签, double> 理论周期映射;  // missing or 0: no period
  std::map<VelquaAI图表标签, long long> 单式注数映射;
  std::optional<VelquaAI图表标签> 推荐标签;
  QString 位置名称;
  QString 走势名称;
  QString 最新期 = QStringLiteral("--");
  std::function<QString(const VelquaAI图表标签&)> 格式化推荐目标;  // empty: the default
};

// Scores every chart of a same-screen K-line group on ten weighted rule
// dimensions and explains the chosen chart. One thread at a time per
// instance; raises nothing of its own (degenerate input scores neutral or
// risk), while errors of the hit rule or the formatter pass through.
class VelquaAI规则评分器 {
 public:
  using 命中规则 = std::function<bool(const 彩票K线&)>;

  // The built-in weights (sum 100), never changed; every weight map of the
  // system uses their key order.
  static const VelquaAI权重映射& 内置启用权重();
  static const QStringList& 维度名称列表();

  // The working weights, initially the built-in ones; callers replace the
  // map whole. Used unchanged: a missing dimension weighs 0.
  VelquaAI权重映射 当前启用权重 = 内置启用权重();

  // Without a rule, frequency bars hit above 0 and omission bars at 0.
  // Without settings, the trend K-line settings are loaded on the first pass.
  explicit VelquaAI规则评分器(命中规则 rule = {},
                              std::shared_ptr<const 趋势K线参数配置> settings = {});
  virtual ~VelquaAI规则评分器() = default;
  VelquaAI规则评分器(const VelquaAI规则评分器&) = default;
  VelquaAI规则评分器& operator=(const VelquaAI规则评分器&) = default;

  void configure_scoring_context(const QString& lottery_code, const QString& lottery_name = {},
                                 long long frequency_seconds = 0);
  AIScoringWindowProfile build_scoring_window_profile(double theoretical_period,
                                                      long long available_periods) const;

  // The recommendation of the requested chart, else of the best
  // one; none for an empty group or one without K-lines.
  virtual std::optional<VelquaAI推荐结果> 生成推荐结果(
      const std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>>& charts,
      const VelquaAI评分参数& args = {});
  template <class Key>
  std::optional<VelquaAI推荐结果> 生成推荐结果(const 有序K线组<Key>& group,
                                               const VelquaAI评分参数& args = {}) {
    return 生成推荐结果(图表列表(group), args);
  }

  VelquaAI推荐结果 计算单图推荐结果(
      const VelquaAI图表标签& 图表标签, const 彩票K线列表& k线列表, double 理论周期 = 0.0,
      long long 注数 = 0, const QString& 位置名称 = {}, const QString& 走势名称 = {},
      const QString& 最新期 = QStringLiteral("--"),
      const std::function<QString(const VelquaAI图表标签&)>& 格式化推荐目标 = {},
      std::vector<VelquaAI排序项> 排名列表 = {});

  template <class Key>
  std::optional<VelquaAI图表标签> 选择推荐标签(
      const 有序K线组<Key>& group, const std::map<VelquaAI图表标签, double>& 理论周期映射 = {}) {
    VelquaAI评分参数 args;
    args.理论周期映射 = 理论周期映射;
    const auto result = 生成推荐结果(图表列表(group), args);
    if (!result) return std::nullopt;
    return result->图表标签;
  }

  // "胆码" and the digit for a one-digit label, else the label's text.
  static QString 默认推荐目标(const VelquaAI图表标签& label);
  // Four theoretical periods, 6..60 issues (60 for an infinite period), at most the list.
  static int 估算近期窗口(double 理论周期, std::size_t 可用期数);

  // The hit rule every score and back-test of this scorer uses.
  bool 判断命中(const 彩票K线& line);

 private:
  彩票K线列表 _生成理论周期动能K线(K线视图 lines, double P);
  template <class Key>
  static std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>> 图表列表(
      const 有序K线组<Key>& group) {
    std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>> out;
    for (const auto& [key, lines] : group) out.emplace_back(VelquaAI图表标签(key), &lines);
    return out;
  }
  const 趋势K线参数配置& 参数配置();

  命中规则 m_rule;
  K线规则::命中判断器 m_default_rule;
  std::shared_ptr<const 趋势K线参数配置> m_settings;
  AIScoringWindowPolicy m_policy;
  QString m_lottery_code;
  QString m_lottery_name;
  int m_frequency_seconds = 0;
};

// The multi-window observations and the scorer's deductions, exposed for the
// back-tester and for tests.
namespace VelquaAI评分规则 {
std::vector<VelquaAI规则维度::窗口观察> 计算多窗口观察(VelquaAI规则维度::命中序列 hits, double P,
                                                       std::initializer_list<int> windows);
double 计算波动倍率(K线视图 momentum);
// The theory-cycle momentum K-lines: a running value that rises by P - 1 on a
// hit and falls by 1 on a miss; none for an infinite period. `hits` holds one
// entry per line.
彩票K线列表 生成理论周期动能K线(K线视图 lines, VelquaAI规则维度::命中序列 hits, double P);
QString 判断热势状态(const std::vector<VelquaAI规则维度::窗口观察>& observations);
}  // namespace VelquaAI评分规则
