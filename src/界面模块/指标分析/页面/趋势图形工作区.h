#pragma once

#include "界面模块/指标分析/画布/趋势图形模式.h"
#include "界面模块/指标分析/页面/趋势K线周期工具条.h"
#include "界面模块/指标分析/页面/趋势右键菜单控制.h"
#include "界面模块/指标分析/页面/趋势图形模式控制.h"
#include "界面模块/指标分析/页面/趋势图表动作页面.h"
#include "界面模块/指标分析/页面/趋势指标工具条.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QString>

#include <memory>

class NumberKLineGridChart;
class QWidget;
class TrendPeriodInfoLabel;
class 趋势页面钩子;
struct 趋势K线参数配置;

// The chart workspace of the trend page: the mode strip left of the canvas,
// the period bar above it, the canvas in its scroll area, the indicator bar
// below and the canvas's right-click menu. It owns the canvas and its bars;
// the bars reach the page through the faces it is given.
class 趋势图形工作区 final : public 趋势K线周期工具条页面接口,
                             public 趋势图形模式页面接口,
                             public 趋势指标工具条页面接口 {
 public:
  趋势图形工作区(趋势页面数据接口& 数据, 趋势页面部件接口& 部件, 趋势页面刷新接口& 刷新,
                 趋势页面选择接口& 选择, 趋势页面摘要接口& 摘要, 趋势图表动作页面钩子& 动作钩子,
                 趋势页面钩子& 页面钩子);

  // The workspace inside 父部件, with the summary's information line at the
  // end of the period bar; the canvas starts hidden.
  QWidget* 创建(QWidget* 父部件, TrendPeriodInfoLabel* 信息标签);

  // The canvas; nullptr until the workspace is built.
  NumberKLineGridChart* 画布() const override { return m_canvas; }
  void 显示画布(bool 可见);
  // A new work tab: an empty hidden canvas in the current mode, period 1,
  // with `配置`.
  void 重置图形(const std::shared_ptr<趋势K线参数配置>& 配置, const QString& 彩种名称);

  趋势K线周期工具条& K线周期工具条() { return m_period; }
  const 趋势K线周期工具条& K线周期工具条() const { return m_period; }
  趋势图形模式控制& 图形模式() { return m_modes; }
  const 趋势图形模式控制& 图形模式() const { return m_modes; }
  趋势指标工具条& 指标工具条() { return m_indicators; }
  const 趋势指标工具条& 指标工具条() const { return m_indicators; }
  趋势右键菜单控制& 右键菜单() { return m_menu; }

 private:
  // The bars' faces.
  bool _有活动选择() const override;
  void _刷新K线周期信息栏() override;
  void _刷新趋势图() override;
  void 更新状态文本(const QString& 文本) override;
  QWidget* 页面() override;
  void _处理K线聚合期数变化(int 原期数, int 新期数) override;

  趋势页面数据接口& m_数据;
  趋势页面部件接口& m_部件;
  趋势页面刷新接口& m_刷新;
  趋势页面摘要接口& m_摘要;
  趋势页面钩子& m_页面钩子;
  NumberKLineGridChart* m_canvas = nullptr;
  趋势K线周期工具条 m_period{*this};
  趋势图形模式控制 m_modes{*this};
  趋势指标工具条 m_indicators{*this};
  趋势图表动作页面 m_chart_actions;
  趋势右键菜单控制 m_menu{m_chart_actions};
};
