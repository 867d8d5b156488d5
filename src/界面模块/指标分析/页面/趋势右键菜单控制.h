#pragma once

#include "数据模块/trend_stat_analysis_service.h"
#include "数据模块/趋势刷新记录.h"
#include "数据模块/趋势图表号码规则.h"
#include "界面模块/基础架构/页面交接数据.h"
#include "界面模块/指标分析/画布/趋势图表动作.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>

class NumberKLineGridChart;

// What the chart actions need of the trend page: its selection fields, the
// charts of the last applied result and a few page hooks.
class 趋势右键菜单页面接口 {
 public:
  virtual ~趋势右键菜单页面接口() = default;

  // The selection fields (position, trend type, conditions, maps) as one
  // record; the actions rewrite them through _设置页面选择.
  virtual 趋势刷新快照 _页面选择() const = 0;
  virtual void _设置页面选择(const 趋势刷新快照& 选择) = 0;
  virtual QString _默认位置名称() const = 0;
  virtual void _设置默认位置名称(const QString& 名称) = 0;

  virtual const 图表口径映射& _当前图表口径映射() const = 0;
  virtual void _清空图表口径映射() = 0;
  virtual const 趋势理论周期映射& _当前理论周期映射() const = 0;
  virtual const 趋势注数映射& _当前单式注数映射() const = 0;
  // The chart's bars: the page's group first, else the canvas's.
  virtual 彩票K线列表 _图表K线列表(const VelquaAI图表标签& 标签) const = 0;
  // Effective bets of a chart; throws on charts it cannot count.
  virtual long long _当前有效注数(const VelquaAI图表标签& 标签) const = 0;

  virtual void _退出画布单图聚焦() = 0;
  virtual void _恢复单位置选择(const QString& 位置名称) = 0;
  virtual void 显示画布(bool 可见) = 0;
  virtual void _刷新趋势图() = 0;
  virtual void 更新状态文本(const QString& 文本) = 0;
  virtual void show_styled_message(const QString& 标题, const QString& 文本,
                                   const QString& 类型) = 0;
  // Only the golden-section page reads its own package lists.
  virtual std::optional<QStringList> _获取黄金标签号码列表(const QString&) const {
    return std::nullopt;
  }
  // The main window's hand-off; false when the window has none.
  virtual bool _打开黄金分割并接收画布数据(const 画布黄金分割数据& 数据) = 0;
  virtual void _打开统计分析窗口(const TrendStatAnalysisResult& 结果) = 0;
};

// The right-click actions of a chart: extract its numbers, switch to its
// complement and back, hand it to the golden-section page, analyse it.
class 趋势右键菜单控制 {
 public:
  explicit 趋势右键菜单控制(趋势右键菜单页面接口& 页面) : m_page(页面) {}

  // Takes the right-click actions of the canvas's charts.
  void 接到画布(NumberKLineGridChart& 画布);
  const std::optional<TrendStatAnalysisResult>& 最近统计分析结果() const { return m_最近统计; }

 private:
  void _处理趋势图右键菜单动作(const QString& 动作名称, const VelquaAI图表标签& 标签);
  void _提取趋势图号码(const VelquaAI图表标签& 标签, const QString& 模式);
  void _生成趋势图反集(const VelquaAI图表标签& 标签);
  void _还原反集原图(const VelquaAI图表标签& 标签);
  void _从趋势图打开黄金分割(const VelquaAI图表标签& 标签);
  void _打开趋势图统计分析(const VelquaAI图表标签& 标签);
  bool _画布隐藏动作(趋势图表动作 动作) const;

  图表口径 _获取图表口径(const VelquaAI图表标签& 标签) const;
  QStringList _获取图表真实号码包列表(const VelquaAI图表标签& 标签, int 位置数量) const;
  QStringList _生成图表直选号码列表(const VelquaAI图表标签& 标签) const;
  long long _估算图表原始注数(const VelquaAI图表标签& 标签, const 图表口径& 口径,
                              int 位置数量) const;
  // The page fields the way back needs, in their mapping form.
  nlohmann::ordered_json _创建反集原页面状态快照() const;
  void _设置反集出图状态(const nlohmann::ordered_json& 条件);
  void _显示趋势右键提示(const QString& 标题, const QString& 文本,
                         const QString& 类型 = QStringLiteral("warning"));
  图表号码环境 号码环境() const;
  // Makes the selection draw what the source scope describes.
  void 按原图口径重建选择(const 图表口径& 反集口径);

  趋势右键菜单页面接口& m_page;
  QPointer<NumberKLineGridChart> m_canvas;
  std::optional<TrendStatAnalysisResult> m_最近统计;
};
