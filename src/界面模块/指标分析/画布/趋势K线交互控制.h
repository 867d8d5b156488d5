#pragma once

#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class QEvent;
class QMenu;
class QMouseEvent;
class QWheelEvent;
class QWidget;

// The canvas's mouse: a click selects a grid chart, a double click focuses it
// with the crosshair on (or switches the crosshair in single-chart view), a
// left drag moves the view by whole bars, the wheel zooms and a right click
// opens the chart menu. Called from the widget's event handlers.
// What a click or a menu entry on a chart tells the canvas, which hands it
// on to its owner.
class 趋势K线交互通知 {
 public:
  virtual ~趋势K线交互通知() = default;
  virtual void 图表已单击(const 图表标签& 标签) = 0;
  virtual void 图表菜单动作(const QString& 动作名称, const 图表标签& 标签) = 0;
};

class 趋势K线交互控制Mixin {
 public:
  趋势K线交互控制Mixin(QWidget& 画布, 趋势K线交互通知& 通知, 趋势K线画布状态& 状态,
                       趋势K线显示范围Mixin& 范围)
      : m_canvas(画布), m_notify(通知), m_state(状态), m_range(范围) {}

  // Each returns true when the event is handled and not passed on.
  bool 按下(QMouseEvent* event);
  void 移动(QMouseEvent* event);
  bool 释放(QMouseEvent* event);
  void 双击(QMouseEvent* event);
  void 滚轮(QWheelEvent* event);
  void 离开();

 private:
  void _显示图表右键菜单(QMouseEvent* event);
  // The chart menu for a label, its entries wired to the menu callback.
  std::unique_ptr<QMenu> _创建图表右键菜单(const 图表标签& 图表标签值);
  std::optional<图表标签> _获取右键图表标签(const QPointF& 鼠标点) const;
  void _触发图表右键菜单动作(const QString& 动作名称, const 图表标签& 图表标签值);
  void _处理同屏图表左键选中(const QPointF& 鼠标点);
  void _进入同屏图表单图(const 图表标签& 图表标签值, bool 开启十字光标 = false);

  bool 有数据(const 图表标签& label) const;
  void 通知单击(const 图表标签& label);

  QWidget& m_canvas;
  趋势K线交互通知& m_notify;
  趋势K线画布状态& m_state;
  趋势K线显示范围Mixin& m_range;
};
