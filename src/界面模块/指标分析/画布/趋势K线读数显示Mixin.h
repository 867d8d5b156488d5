#pragma once

#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"
#include "界面模块/指标分析/画布/趋势图形模式.h"

#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// The bar under the pointer, halves rounded to the even bar and clamped to
// the plot; nothing for an empty plot.
std::optional<int> 鼠标所在K线索引(const QPointF& 鼠标点, const QRectF& 图区, int 绘图数量);
// The data box at the top right of a cell, cut to the cell's height.
QRectF 数据浮窗矩形(const QRectF& rect, double 宽度, double 高度);

// The data box lines of bar `索引` of the drawn bars; none outside them.
QStringList 生成数据浮窗文本(int 索引, const K线窗口& 绘图k线列表);
// The fixed main-overlay readout at bar `索引`: the first enabled line of the
// overlay (MA, EMA or BBI) and BOLL, from the state's settings.
QString 生成主图指标摘要内容(const 趋势K线画布状态& state, const 数值列表指针& closes, int 索引);
// The sub-chart readout at bar `索引`: MACD, then the chosen technical
// indicator, each when switched on.
QString 生成副图指标摘要内容(const 趋势K线画布状态& state, const K线列表指针& k线列表, int 索引);
// The theory cycle of a run of bars: that of the held chart it belongs to,
// otherwise bars per hit (1 for no bars).
double 图表理论周期(const 趋势K线画布状态& state, std::span<const 彩票K线> k线列表);
bool K线列表包含片段(std::span<const 彩票K线> 完整列表, std::span<const 彩票K线> 片段列表);
// A readout line at the top left of `box`, elided to its width, on a backing
// of the chart's ground colour, so that no line or candle runs through the
// letters.
void 绘制读数行(QPainter& painter, const QRectF& box, const QString& 文本, const QFont& font,
                const QColor& 底色);

// What the user reads off a chart: the crosshair with its data box, the
// fixed main-overlay readout, the newest-draw summary, and the number texts
// of every readout. Texts live in the readout text cache.
class 趋势K线读数显示Mixin {
 public:
  趋势K线读数显示Mixin(趋势K线画布状态& 状态, 趋势K线指标计算Mixin& 指标)
      : m_state(状态), m_indicators(指标) {}

  static QString _格式化数值(std::optional<double> value);
  static QString _格式化列表值(const 指标序列& values, long long 索引);
  static QString _格式化列表值(const std::vector<double>& values, long long 索引);
  static int _限制读数索引(std::optional<int> 读数索引, int 数据长度);

  std::optional<int> _当前读数索引(const QRectF& rect, const QRectF& 图区, int 绘图数量) const;

  void _绘制主图固定指标读数(QPainter& painter, const QRectF& 图区, const K线列表指针& 绘图k线列表,
                             std::optional<int> 读数索引, 数值列表指针 closes = {});
  void _绘制十字光标和浮窗(QPainter& painter, const QRectF& rect, const QRectF& 图区,
                           const K线窗口& 原始k线列表, const K线窗口& 绘图k线列表);

  // The newest draw of the chart (issue, numbers, raw value) and, in "K线图"
  // mode, its momentum, theory cycle and the newest main and sub readouts.
  // Drawn as the plot's second readout line, below the fixed readout: the
  // title's two lines fill the band above the plot.
  void _绘制最新指标摘要(QPainter& painter, const QRectF& 图区, const K线窗口& 原始k线列表,
                         const K线列表指针& 绘图k线列表, 趋势图形模式 模式);
  QString _生成最新指标摘要文本(const K线窗口& 原始k线列表, const K线列表指针& 绘图k线列表,
                                趋势图形模式 模式);

  // The chart of a list: its known origin first; a list that is not part of
  // the group is looked for among the group's lists.
  double _获取当前图表理论周期(const K线窗口& k线列表) const;
  double _获取当前图表理论周期(std::span<const 彩票K线> k线列表) const {
    return 图表理论周期(m_state, k线列表);
  }

  template <class F>
  QString _获取读数文本缓存(const 缓存键& key, F&& 计算, std::shared_ptr<const void> 锚点 = {}) {
    return *m_state._读数文本缓存.获取<QString>(key, std::forward<F>(计算), std::move(锚点));
  }

 private:
  void _主图指标摘要配置签名(缓存键& key) const;
  QString _生成主图指标摘要(const 数值列表指针& closes, int 索引);
  void _副图指标摘要配置签名(缓存键& key) const;
  QString _生成副图指标摘要(const K线列表指针& k线列表, int 索引);
  QStringList _生成数据浮窗文本(int 索引, const K线窗口& 原始k线列表, const K线窗口& 绘图k线列表);
  void _绘制数据浮窗(QPainter& painter, const QRectF& rect, int 索引, const K线窗口& 原始k线列表,
                     const K线窗口& 绘图k线列表);
  QFont 读数字体() const;

  趋势K线画布状态& m_state;
  趋势K线指标计算Mixin& m_indicators;
};
