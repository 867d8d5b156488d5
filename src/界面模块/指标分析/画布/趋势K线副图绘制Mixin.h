#pragma once

#include "界面模块/指标分析/画布/趋势K线主图绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线刻度绘制Mixin.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The gap between panes, and their height weights.
double 副图内部间距(int 副图数量);
std::vector<double> 当前副图高度权重列表(int 副图数量);
// What a pane says when its indicator is switched off.
QString 副图关闭提示文本(const QString& 指标名称);

// The plot rectangles of the panes inside a sub-chart area, in list order,
// right of the scale column of a grid or single chart.
std::vector<QRectF> 副图绘图区列表(const QRectF& rect, int 副图数量, bool 是否单图);

// The indicator panes under a chart's main plot in "K线图" mode: MACD on top
// and one technical pane (ADX, CCI, KDJ, RSI or BIAS) below it, each with its
// scale, reference lines, lines and readout. Lines come from the indicator
// cache, so a crosshair move only redraws.
class 趋势K线副图绘制Mixin {
 public:
  趋势K线副图绘制Mixin(趋势K线画布状态& 状态, 趋势K线指标计算Mixin& 指标,
                       趋势K线刻度绘制Mixin& 刻度, 趋势K线主图绘制Mixin& 主图)
      : m_state(状态), m_indicators(指标), m_scales(刻度), m_main(主图) {}

  void _绘制副图指标(QPainter& painter, const QRectF& rect, const K线列表指针& k线列表,
                     std::optional<int> 读数索引 = std::nullopt, 数值列表指针 closes = {});
  QStringList _当前副图指标列表() const;
  // The plot rectangles of the panes inside a sub-chart area, in list order.
  std::vector<QRectF> _副图绘图区列表(const QRectF& rect, int 副图数量) const;

  void _绘制单个副图指标(QPainter& painter, const QRectF& rect, const K线列表指针& k线列表,
                         const QString& 指标, std::optional<int> 读数索引,
                         const 数值列表指针& closes);

 private:
  void _绘制ADX(QPainter& painter, const QRectF& rect, const K线列表指针& k线列表,
                std::optional<int> 读数索引);
  void _绘制BIAS(QPainter& painter, const QRectF& rect, const 数值列表指针& closes,
                 std::optional<int> 读数索引);
  void _绘制CCI(QPainter& painter, const QRectF& rect, const K线列表指针& k线列表,
                std::optional<int> 读数索引);
  void _绘制KDJ(QPainter& painter, const QRectF& rect, const K线列表指针& k线列表,
                std::optional<int> 读数索引);
  void _绘制MACD(QPainter& painter, const QRectF& rect, const 数值列表指针& closes,
                 std::optional<int> 读数索引);
  void _绘制RSI(QPainter& painter, const QRectF& rect, const 数值列表指针& closes,
                std::optional<int> 读数索引);
  static void _绘制副图关闭提示(QPainter& painter, const QRectF& rect, const QString& 指标名称);
  void _绘制副图文字(QPainter& painter, const QRectF& rect, const QString& 文本) const;
  static void _绘制副图水平线(QPainter& painter, const QRectF& rect, double value, double 最小值,
                              double 最大值, const QColor& color);
  void _绘制MACD柱(QPainter& painter, const QRectF& rect,
                   const std::shared_ptr<const std::vector<double>>& bars, double 范围);
  // Three lines of one pane and their readout "标题 name:v name:v name:v".
  void _绘制三线(QPainter& painter, const 绘图映射& 映射,
                 const std::array<std::shared_ptr<const 指标序列>, 3>& lines,
                 const std::array<QString, 3>& colours, const QString& 标题,
                 const std::array<QString, 3>& names, std::optional<int> 读数索引);
  // The largest absolute value of the lines, cached with the lines.
  template <class... Series>
  double 最大绝对值(const Series&... lines);

  趋势K线画布状态& m_state;
  趋势K线指标计算Mixin& m_indicators;
  趋势K线刻度绘制Mixin& m_scales;
  趋势K线主图绘制Mixin& m_main;
};
