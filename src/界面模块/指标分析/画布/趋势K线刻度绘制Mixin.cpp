/*
 * Draws the value scale at the left of a plot and the dotted grid inside it. Tick positions and
 * their texts are computed once per plot height, value range and tick count and kept in the shared
 * geometry cache; fonts, pens and the horizontal placement are applied on each paint.
 */
#include "界面模块/指标分析/画布/趋势K线刻度绘制Mixin.h"

#include "common/py_math.h"
#include "界面模块/主题配置.h"

#include <QPen>

#include <algorithm>
#include <cmath>

QString 格式化刻度值(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude >= 100) return py_math::format_fixed(value, 0);
  QString text = py_math::format_fixed(value, magnitude >= 10 ? 1 : 2);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text;
}

void 趋势K线刻度绘制Mixin::_绘制左侧刻度(QPainter& painter, const QRectF& rect, double 最小值,
                                         double 最大值, std::optional<QColor> 文字颜色,
                                         int 刻度数量) const {
  if (rect.height() <= 12 || rect.width() <= 20) return;
  double low = 最小值;
  double high = 最大值;
  // A flat range is opened by 1 on both sides, so 5 is labelled from 6 down to 4 instead of
  // repeating one value.
  if (low == high) {
    low -= 1;
    high += 1;
  }
  缓存键 key("左侧刻度项", m_state._数据版本);
  // The left edge is not in the key because the cached items hold only y and text.
  key.加三位(rect.top()).加三位(rect.height()).加六位(low).加六位(high).加(刻度数量);
  const int ticks = std::max(2, 刻度数量);
  const auto items = m_state._几何缓存.获取<std::vector<std::pair<double, QString>>>(key, [&] {
    std::vector<std::pair<double, QString>> list;
    for (int i = 0; i < ticks; ++i) {
      // Ticks run from the top down: 0 to 100 with five ticks gives 100, 75, 50, 25, 0. A
      // requested count of 1 still yields two ticks, at the ratios 0 and 1.
      const double ratio = static_cast<double>(i) / std::max(1, 刻度数量 - 1);
      list.emplace_back(rect.top() + rect.height() * ratio,
                        格式化刻度值(high - (high - low) * ratio));
    }
    return list;
  });
  QFont font(主题配置::字体族);
  font.setPointSize(7);
  painter.setFont(font);
  const double left = rect.left();
  painter.setPen(QPen(QColor(QStringLiteral("#505050")), 1));
  painter.drawLine(QPointF(left - 1, rect.top()), QPointF(left - 1, rect.bottom()));
  const QColor textColor = 文字颜色.value_or(QColor(QStringLiteral("#ffcc00")));
  const QPen tickPen(QColor(QStringLiteral("#4a4a4a")), 1);
  for (const auto& [y, text] : *items) {
    painter.setPen(tickPen);
    painter.drawLine(QPointF(left - 4, y), QPointF(left, y));
    painter.setPen(textColor);
    // The lowest label stays inside the cell's clip instead of being cut in half.
    const double top = std::min(y - 8, rect.bottom() - 12);
    // Labels reach 34 pixels left of the plot, so that much room is needed beside it.
    painter.drawText(QRectF(left - 34, top, 29, 16), Qt::AlignRight | Qt::AlignVCenter, text);
  }
}

void 趋势K线刻度绘制Mixin::_绘制网格(QPainter& painter, const QRectF& rect) const {
  QPen pen(QColor(m_state.配置().K线图.虚线颜色), 1, Qt::DotLine);
  painter.setPen(pen);
  // Quarter lines without the edges: a plot 200 pixels high gets them 50, 100 and 150 below its
  // top.
  for (int i = 1; i <= 3; ++i) {
    const double y = rect.top() + rect.height() * i / 4.0;
    const double x = rect.left() + rect.width() * i / 4.0;
    painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
  }
}
