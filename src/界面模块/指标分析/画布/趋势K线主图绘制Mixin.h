#pragma once

#include "界面模块/指标分析/画布/趋势K线指标计算Mixin.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

// Maps (bar index, value) into a plot: the first bar on the left edge, the
// last on the right edge.
struct 绘图映射 {
  QRectF 图区;
  int 数量 = 0;
  double 低 = 0.0;
  double 高 = 1.0;

  QPointF operator()(int index, double value) const {
    return {图区.left() + index * 图区.width() / std::max(1, 数量 - 1),
            图区.bottom() - (value - 低) * 图区.height() / std::max(0.1, 高 - 低)};
  }
};

// A polyline with at most four points per pixel column (the first, the
// highest, the lowest and the last of the column, in their order): zoomed
// out, ten charts of 10000 bars draw as fast as ten of a few hundred and
// look the same. Runs with one point per column come back unchanged.
QPolygonF 按像素列精简折线(const QPolygonF& 折线);

// The value axis of a main chart of that theory cycle whose bars and
// overlays span [最小值, 最大值]: it always holds 0 and gets a margin; a flat
// range is widened by the cycle (1 to 10, 2 without one).
std::pair<double, double> 扩展主图刻度范围(std::optional<double> 理论周期, double 最小值,
                                           double 最大值);

// Candles and the main-chart overlays (BOLL, MA, EMA, BBI, SAR) of the drawn
// bars, and the value axis that has to hold them. Geometry is cached per plot
// and range, so a repaint only draws.
class 趋势K线主图绘制Mixin {
 public:
  趋势K线主图绘制Mixin(趋势K线画布状态& 状态, 趋势K线指标计算Mixin& 指标)
      : m_state(状态), m_indicators(指标) {}

  // The axis of a chart (cached): candles, 0 and the overlays it shows.
  std::pair<double, double> _主图刻度范围(const 图表标签& label, const 数值列表指针& closes,
                                          const K线列表指针& k线列表);

  void _绘制蜡烛(QPainter& painter, const QRectF& rect, const K线列表指针& k线列表,
                 const 绘图映射& 映射点);
  void _绘制BOLL(QPainter& painter, const 数值列表指针& closes, const 绘图映射& 映射点);
  void _绘制MA(QPainter& painter, const 数值列表指针& closes, const 绘图映射& 映射点);
  void _绘制EMA(QPainter& painter, const 数值列表指针& closes, const 绘图映射& 映射点);
  void _绘制BBI(QPainter& painter, const 数值列表指针& closes, const 绘图映射& 映射点);
  void _绘制SAR(QPainter& painter, const K线列表指针& k线列表, const 绘图映射& 映射点);
  // A polyline over a value list; an empty value breaks it.
  void _绘制线(QPainter& painter, const std::shared_ptr<const 指标序列>& values,
               const 绘图映射& 映射点, const QColor& color);
  void _绘制线(QPainter& painter, const std::shared_ptr<const std::vector<double>>& values,
               const 绘图映射& 映射点, const QColor& color);

 private:
  std::vector<double> _收集主图指标值(const 数值列表指针& closes, const K线列表指针& k线列表);
  std::pair<double, double> _扩展主图刻度范围(const 图表标签& label, double 最小值,
                                              double 最大值) const;
  template <class Series>
  std::shared_ptr<const std::vector<QPolygonF>> 折线几何(
      const std::shared_ptr<const Series>& values, const 绘图映射& 映射点);

  趋势K线画布状态& m_state;
  趋势K线指标计算Mixin& m_indicators;
};

// The main overlay, its MA and EMA lines, BBI and BOLL: what the main-chart
// axis and readout depend on.
void 加主图均线配置签名(缓存键& key, const 趋势K线画布状态& state);
// The mapping's part of a geometry key.
void 加映射键(缓存键& key, const 绘图映射& 映射点);
