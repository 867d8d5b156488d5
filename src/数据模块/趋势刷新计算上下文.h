#pragma once

#include "数据模块/彩票K线生成器.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势刷新记录.h"
#include "数据模块/趋势图表号码规则.h"
#include "数据模块/趋势推荐构建.h"

#include <memory>
#include <optional>
#include <utility>

// The (dan group, pair group) of a label in the mapping, looked up after its
// last "-" too; empty when neither is there.
std::pair<std::vector<int>, std::vector<int>> 查找N胆配N条件(
    const std::vector<std::pair<QString, std::pair<std::vector<int>, std::vector<int>>>>& 映射,
    const VelquaAI图表标签& 标签);
// The bets a chart stands for: its count in the bet map, else what the
// selection implies (package sizes, set sizes, rule counts).
long long 趋势有效注数(const 趋势选择& 选择, const 趋势注数映射& 单式注数映射,
                       const std::optional<VelquaAI图表标签>& 标签);

// The widget-free side of the trend page: built from a snapshot, it reads
// the draw window, builds the chart group with scopes, periods and bet
// counts, and scores it through its recommendation side. One computation,
// one thread; nothing is shared with the page.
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

  // The recommendation side, over this context's selection and maps.
  趋势推荐构建& 推荐() { return m_推荐; }
  const 趋势推荐构建& 推荐() const { return m_推荐; }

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

 private:
  // (group, truncated); rebuilds the scope map.
  std::pair<VelquaAIK线组, bool> _生成当前K线组(const std::vector<开奖数据行>& 开奖数据列表,
                                                const QString& 指标名称);
  趋势理论周期映射 _生成理论周期映射(const VelquaAIK线组& k线组,
                                     const std::vector<开奖数据行>& 开奖数据列表) const;
  // (dan group, pair group) of a label, looked up after its last "-" too.
  std::pair<std::vector<int>, std::vector<int>> _获取N胆配N条件(const VelquaAI图表标签& 标签) const;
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

  桌面开奖查询服务 m_数据服务;
  彩票K线生成器 m_生成器;
  趋势推荐构建 m_推荐{选择, K线参数配置, 当前图表口径映射, 当前理论周期映射, 当前单式注数映射};
};
