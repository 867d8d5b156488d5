#pragma once

#include "数据模块/VelquaAI历史回测器.h"
#include "数据模块/VelquaAI玩法适配器.h"
#include "数据模块/VelquaAI真实成绩评估器.h"
#include "数据模块/VelquaAI规则评分器.h"
#include "数据模块/VelquaAI运行缓存策略.h"
#include "数据模块/趋势刷新记录.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A trend bar is a hit at value or close 0, or above 0 on a frequency chart.
bool 趋势K线命中(const 彩票K线& k线);
// Bars since the newest hit, and the longest run without one.
long long 趋势当前遗漏期数(const 彩票K线列表& k线列表);
long long 趋势历史最大遗漏期数(const 彩票K线列表& k线列表);
// The recommended chart as the result names it: the scope's shown label
// (after its shown type), else the label, a single digit as "胆码N".
QString 格式化推荐目标(const VelquaAI图表标签& 标签, const 图表口径* 口径);

// A recommendation demoted to an observation when its finished one-draw
// back-test (100 samples or more) falls below the base rate by more than
// the tolerance; otherwise unchanged.
VelquaAI推荐结果 应用单期回测风控(VelquaAI推荐结果 推荐);
// A recommendation demoted when its recent state reads "近期转弱" or
// "持续偏弱"; otherwise unchanged.
VelquaAI推荐结果 应用候选近期风控(VelquaAI推荐结果 推荐);

// The recommendation side of a refresh: the play's weights, the scorer and
// its back-test, and the risk checks on what they pick. It reads the chart
// side's selection, settings and maps, which its owner keeps alive and may
// rebuild between calls.
class 趋势推荐构建 {
 public:
  趋势推荐构建(const 趋势刷新快照& 选择, const std::shared_ptr<const 趋势K线参数配置>& K线参数配置,
               const 图表口径映射& 图表口径, const 趋势理论周期映射& 理论周期,
               const 趋势注数映射& 单式注数);
  趋势推荐构建(const 趋势推荐构建&) = delete;
  趋势推荐构建& operator=(const 趋势推荐构建&) = delete;

  QString 当前走势名称() const;
  // The recommended chart's name; the scope is looked up by label when not given.
  QString _格式化推荐目标(const VelquaAI图表标签& 标签, const 图表口径* 口径 = nullptr) const;
  std::pair<std::shared_ptr<VelquaAI规则评分器>, VelquaAI玩法适配档案> _应用VelquaAI玩法适配权重(
      const VelquaAIK线组& k线组, const QString& 走势名称);
  std::shared_ptr<VelquaAI历史回测器> _获取VelquaAI历史回测器();
  // The group a refresh settled on, with its chart digests (made here when
  // not given): the cache keys over this group reuse them.
  void 记住K线组(std::shared_ptr<const VelquaAIK线组> k线组,
                 std::shared_ptr<const K线组摘要> 摘要 = nullptr);
  const std::shared_ptr<const K线组摘要>& 当前K线摘要() const { return m_K线摘要; }
  nlohmann::ordered_json _生成VelquaAI历史回测缓存键(const VelquaAIK线组& k线组,
                                                     const QString& 走势名称, bool 包含摘要 = true);
  nlohmann::ordered_json _生成VelquaAI指标参数签名() const;
  VelquaAI共享回测结果 _生成VelquaAI历史回测结果(const VelquaAIK线组& k线组,
                                                 const QString& 走势名称);
  std::optional<VelquaAI推荐结果> _生成VelquaAI推荐结果(const QString& 最新期号,
                                                        const VelquaAIK线组& k线组);
  std::optional<VelquaAI推荐结果> _生成VelquaAI快速推荐结果(const QString& 最新期号,
                                                            const VelquaAIK线组& k线组);
  static VelquaAIK线组 _截取VelquaAI评分窗口(const VelquaAIK线组& k线组, int 窗口期数 = 10000);
  VelquaAI推荐结果 _应用真实成绩风控(VelquaAI推荐结果 推荐, const QString& 走势名称);
  QString _生成VelquaAI真实成绩玩法标识(const QString& 走势名称) const;

  std::optional<VelquaAI玩法适配档案> 当前玩法适配档案;
  QString 当前权重策略;
  QString 当前权重说明;
  QString 当前实际权重层级;
  VelquaAI权重映射 当前实际权重映射;
  QString 当前权重版本;
  // The back-test the refresh obtained, with the full key it was made for.
  VelquaAI共享回测结果 当前历史回测结果;
  std::optional<nlohmann::ordered_json> 当前历史回测缓存键;
  软件设置 设置;  // read once per recommendation

 private:
  std::shared_ptr<VelquaAI规则评分器> _获取VelquaAI评分器();
  std::optional<VelquaAI推荐结果> _生成历史复核后的推荐结果(
      VelquaAI规则评分器& 评分器, const VelquaAIK线组& 评分组, const QString& 走势名称,
      const QString& 最新期号, const std::optional<VelquaAI图表标签>& 最终标签,
      const VelquaAI推荐结果* 规则结果);
  void 补充适配关键数据(VelquaAI关键数据& 数据) const;
  std::function<QString(const VelquaAI图表标签&)> 目标格式器() const;

  // The chart side's, read as they stand at each call.
  const 趋势刷新快照& 选择;
  const std::shared_ptr<const 趋势K线参数配置>& K线参数配置;
  const 图表口径映射& 当前图表口径映射;
  const 趋势理论周期映射& 当前理论周期映射;
  const 趋势注数映射& 当前单式注数映射;

  std::shared_ptr<VelquaAI规则评分器> m_评分器;
  std::shared_ptr<const 趋势K线参数配置> m_评分器_配置;
  std::shared_ptr<VelquaAI历史回测器> m_回测器;
  VelquaAI玩法适配器 m_适配器;
  VelquaAI真实成绩评估器 m_评估器;
  std::optional<std::pair<nlohmann::ordered_json, VelquaAI共享回测结果>> m_回测备忘;
  std::shared_ptr<const VelquaAIK线组> m_摘要K线组;
  std::shared_ptr<const K线组摘要> m_K线摘要;
};
