#pragma once

#include "数据模块/VelquaAI历史回测器.h"
#include "数据模块/VelquaAI玩法适配器.h"
#include "数据模块/VelquaAI真实成绩评估器.h"
#include "数据模块/VelquaAI规则评分器.h"
#include "数据模块/VelquaAI运行缓存策略.h"
#include "数据模块/彩票K线生成器.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势刷新记录.h"
#include "数据模块/趋势图表号码规则.h"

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
// The (dan group, pair group) of a label in the mapping, looked up after its
// last "-" too; empty when neither is there.
std::pair<std::vector<int>, std::vector<int>> 查找N胆配N条件(
    const std::vector<std::pair<QString, std::pair<std::vector<int>, std::vector<int>>>>& 映射,
    const VelquaAI图表标签& 标签);
// The bets a chart stands for: its count in the bet map, else what the
// selection implies (package sizes, set sizes, rule counts).
long long 趋势有效注数(const 趋势选择& 选择, const 趋势注数映射& 单式注数映射,
                       const std::optional<VelquaAI图表标签>& 标签);

// A recommendation demoted to an observation when its finished one-draw
// back-test (100 samples or more) falls below the base rate by more than
// the tolerance; otherwise unchanged.
VelquaAI推荐结果 应用单期回测风控(VelquaAI推荐结果 推荐);
// A recommendation demoted when its recent state reads "近期转弱" or
// "持续偏弱"; otherwise unchanged.
VelquaAI推荐结果 应用候选近期风控(VelquaAI推荐结果 推荐);

// The widget-free side of the trend page: built from a snapshot, it reads
// the draw window, builds the chart group with scopes, periods and bet
// counts, and scores it. One computation, one thread; nothing is shared
// with the page.
class 趋势刷新计算上下文 {
 public:
  explicit 趋势刷新计算上下文(const 趋势刷新快照& 快照,
                              std::shared_ptr<const 开奖记录读取源> 读取源 = nullptr);

  // The selection; the per-position builder rewrites the number-set fields.
  趋势刷新快照 选择;
  std::shared_ptr<const 趋势K线参数配置> K线参数配置;

  图表口径映射 当前图表口径映射;
  趋势理论周期映射 当前理论周期映射;
  趋势注数映射 当前单式注数映射;

  int _获取期数() const { return 选择.期数; }
  开奖数据行列表 _读取趋势开奖数据(int 期数) const;

  // The refresh's chart step: (group, truncated), with the scope, period
  // and bet maps rebuilt for the group.
  std::pair<VelquaAIK线组, bool> 生成图表组(const std::vector<开奖数据行>& 开奖数据列表,
                                            const QString& 指标名称);

  趋势注数映射 _生成单式注数映射(const VelquaAIK线组& k线组,
                                 const std::vector<开奖数据行>& 开奖数据列表) const;
  long long _当前有效注数(const std::optional<VelquaAI图表标签>& 标签) const;
  // The selection's package maps and fallbacks for the chart number rules.
  图表号码环境 _图表号码环境() const;
  bool 是随机出图() const;
  bool 是黄金出图() const;

  static bool _判断趋势K线命中(const 彩票K线& k线);
  static long long _计算当前遗漏期数(const 彩票K线列表& k线列表);
  static long long _计算历史最大遗漏期数(const 彩票K线列表& k线列表);
  QString _格式化推荐目标(const VelquaAI图表标签& 标签, const 图表口径* 口径 = nullptr) const;

  // Recommendation building.
  QString 当前走势名称() const;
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
  // (group, truncated); rebuilds the scope map.
  std::pair<VelquaAIK线组, bool> _生成当前K线组(const std::vector<开奖数据行>& 开奖数据列表,
                                                const QString& 指标名称);
  趋势理论周期映射 _生成理论周期映射(const VelquaAIK线组& k线组,
                                     const std::vector<开奖数据行>& 开奖数据列表) const;
  // (dan group, pair group) of a label, looked up after its last "-" too.
  std::pair<std::vector<int>, std::vector<int>> _获取N胆配N条件(const VelquaAI图表标签& 标签) const;
  static VelquaAI推荐结果 _应用单期回测风控(VelquaAI推荐结果 推荐);
  static VelquaAI推荐结果 _应用候选近期风控(VelquaAI推荐结果 推荐);
  void 记录口径(const VelquaAI图表标签& 标签, 图表口径 口径);
  图表口径 普通口径(const QString& 位置名称, const std::vector<int>& 位置索引列表) const;
  void 记录普通图表口径(const VelquaAIK线组& k线组);
  // One generator call at the given positions by the selection's kind.
  VelquaAIK线组 生成选择K线组(const std::vector<开奖数据行>& rows, const QString& 指标名称,
                              const 位置索引列表类型& positions) const;
  std::pair<VelquaAIK线组, bool> 生成按位置号码集合K线组(const std::vector<开奖数据行>& rows);
  std::pair<VelquaAIK线组, bool> 生成按位置同屏K线组(const std::vector<开奖数据行>& rows,
                                                     const QString& 指标名称);
  std::pair<VelquaAIK线组, bool> 生成多底K线组(const std::vector<开奖数据行>& rows);
  std::pair<VelquaAIK线组, bool> 生成条件包K线组(const std::vector<开奖数据行>& rows);
  std::pair<VelquaAIK线组, bool> 生成普通K线组(const std::vector<开奖数据行>& rows,
                                               const QString& 指标名称);
  std::pair<VelquaAIK线组, bool> 生成随机同屏K线组(const std::vector<开奖数据行>& rows);
  彩票K线列表 生成随机号码包K线列表(const std::vector<开奖数据行>& rows, const QString& 标签,
                                    const std::vector<int>& positions,
                                    const QStringList& packages) const;
  void 记录随机图表口径(const QString& 标签, const QString& 位置名称,
                        const std::vector<int>& positions, long long 注数);
  std::pair<VelquaAIK线组, bool> 生成黄金分割K线组(const std::vector<开奖数据行>& rows);
  彩票K线列表 生成黄金分组排除K线列表(const std::vector<开奖数据行>& rows, const QString& 标签,
                                      const QStringList& packages) const;
  const nlohmann::ordered_json* 黄金图表条件(const VelquaAI图表标签& 标签) const;
  const QStringList* 随机号码包(const VelquaAI图表标签& 标签) const;
  const QStringList* 黄金号码包(const VelquaAI图表标签& 标签) const;
  趋势理论周期映射 生成普通理论周期映射(const VelquaAIK线组& k线组,
                                        const std::vector<开奖数据行>& rows) const;
  std::pair<VelquaAIK线组, bool> 限制K线组图数(VelquaAIK线组 k线组);
  std::shared_ptr<VelquaAI规则评分器> _获取VelquaAI评分器();
  std::optional<VelquaAI推荐结果> _生成历史复核后的推荐结果(
      VelquaAI规则评分器& 评分器, const VelquaAIK线组& 评分组, const QString& 走势名称,
      const QString& 最新期号, const std::optional<VelquaAI图表标签>& 最终标签,
      const VelquaAI推荐结果* 规则结果);
  void 补充适配关键数据(VelquaAI关键数据& 数据) const;
  std::function<QString(const VelquaAI图表标签&)> 目标格式器() const;

  桌面开奖查询服务 m_数据服务;
  彩票K线生成器 m_生成器;
  std::shared_ptr<VelquaAI规则评分器> m_评分器;
  std::shared_ptr<const 趋势K线参数配置> m_评分器_配置;
  std::shared_ptr<VelquaAI历史回测器> m_回测器;
  VelquaAI玩法适配器 m_适配器;
  VelquaAI真实成绩评估器 m_评估器;
  std::optional<std::pair<nlohmann::ordered_json, VelquaAI共享回测结果>> m_回测备忘;
  std::shared_ptr<const VelquaAIK线组> m_摘要K线组;
  std::shared_ptr<const K线组摘要> m_K线摘要;
};
