#pragma once

#include "界面模块/指标分析/画布/趋势K线画布状态.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

// A scale value: no decimals from 100, one from 10, two below; trailing
// zeros dropped.
QString 格式化刻度值(double value);

// Value scales at the left of a plot and the dotted quarter grid; the
// sub-chart panes draw their scales with the same operation.
class 趋势K线刻度绘制Mixin {
 public:
  explicit 趋势K线刻度绘制Mixin(趋势K线画布状态& 状态) : m_state(状态) {}

  static int _刻度栏宽度(bool 是否单图) { return 是否单图 ? 34 : 28; }
  void _绘制左侧刻度(QPainter& painter, const QRectF& rect, double 最小值, double 最大值,
                     std::optional<QColor> 文字颜色 = std::nullopt, int 刻度数量 = 5) const;

 private:
  void _绘制网格(QPainter& painter, const QRectF& rect) const;

  趋势K线画布状态& m_state;
};
