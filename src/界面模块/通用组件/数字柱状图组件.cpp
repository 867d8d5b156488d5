/*
 * Draws a titled bar chart with a grid, an optional dashed reference line and one bar per item.
 * 设置数据 stores the values and requests a repaint; paintEvent then asks 计算布局 for the whole geometry
 * and draws it from back to front. The layout is worked out anew at each paint from the current
 * size and the stored items, so a resize needs no handling of its own. 计算布局 changes no state and
 * can also be called with another rectangle.
 */
#include "界面模块/通用组件/数字柱状图组件.h"

#include "界面模块/主题配置.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using T = 主题配置;

namespace {

QFont 图表字体(int points, bool bold = false) {
  QFont font(T::字体族);
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

QString 整数文本(double value) { return QString::number(value, 'f', 0); }

}  // namespace

DigitBarChart::DigitBarChart(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("analysisPanel"));
  setMinimumHeight(260);
  setStyleSheet(QStringLiteral("QFrame#analysisPanel { background-color: %1; border: 1px solid %2; "
                               "border-radius: 6px; }")
                    .arg(T::面板色, T::边框色));
}

void DigitBarChart::设置数据(std::vector<柱状图项> items, const QString& 标题, const QString& 单位,
                             std::optional<double> 参考值, const QString& 空数据文本) {
  m_items = std::move(items);
  m_title = 标题;
  m_unit = 单位;
  m_reference = 参考值;
  m_empty = 空数据文本;
  // update only schedules a paint event, so several calls in a row can end in one repaint that
  // shows the last data.
  update();
}

const std::vector<QString>& DigitBarChart::默认颜色() {
  static const std::vector<QString> colours = {
      QStringLiteral("#3d8bff"), QStringLiteral("#ff9f1c"), QStringLiteral("#ef476f"),
      QStringLiteral("#8fd14f"), QStringLiteral("#9b5de5"), QStringLiteral("#22b8cf"),
      QStringLiteral("#90caf9"), QStringLiteral("#00a896"), QStringLiteral("#c7e000"),
      QStringLiteral("#ffd166")};
  return colours;
}

QString DigitBarChart::状态颜色(const QString& 状态, int index) {
  static const std::vector<std::pair<QString, QString>> table = {
      {QStringLiteral("明显偏热"), T::错误色},
      {QStringLiteral("偏热"), T::警告色},
      {QStringLiteral("正常"), T::主色},
      {QStringLiteral("偏冷"), T::主色浅},
      {QStringLiteral("明显偏冷"), QStringLiteral("#6f7dff")},
      {QStringLiteral("刚开出"), T::成功色},
      {QStringLiteral("可关注"), T::主色},
      {QStringLiteral("高位"), T::警告色},
      {QStringLiteral("过高风险"), T::错误色},
  };
  // The whole word has to match, so "明显偏热" does not fall under "偏热".
  for (const auto& [word, colour] : table) {
    if (word == 状态) {
      return colour;
    }
  }
  // An unknown or empty state takes a colour by position, repeating after ten: index 12 gives
  // entry 2. The 10 must agree with the length of the list in 默认颜色.
  return 默认颜色()[static_cast<std::size_t>(std::abs(index) % 10)];
}

柱状图布局 DigitBarChart::计算布局(const QRectF& 区域) const {
  柱状图布局 layout;
  layout.内容区 = 区域.adjusted(18, 18, -18, -16);
  // Leaves room around the plot for what paintEvent draws there: grid labels on the left, the
  // title and bar values above, and below it the number labels, which start 8 px under the axis
  // and are 20 px high.
  layout.图表区 = layout.内容区.adjusted(28, 42, -10, -34);
  const QRectF& chart = layout.图表区;
  // The floor of 1.0 keeps the divisions by top valid when the values are all zero. Including the
  // reference keeps its line inside the plot.
  double top = std::max(1.0, m_reference.value_or(0.0));
  for (const 柱状图项& item : m_items) {
    top = std::max(top, std::isfinite(item.数值) ? item.数值 : 0.0);
  }
  // Headroom for the value texts above the bars: a maximum of 10 gives a scale of 11.2, grid
  // labels 0, 2, 4, 7, 9 and 11, and a tallest bar of about 89% of the plot height.
  top *= 1.12;
  layout.刻度最大值 = top;
  for (int i = 0; i <= 5; ++i) {
    layout.网格高度.push_back(chart.bottom() - chart.height() * i / 5.0);
    layout.网格标签.push_back(整数文本(top * i / 5.0));
  }
  if (m_reference && *m_reference > 0) {
    layout.辅助线高度 = chart.bottom() - chart.height() * std::min(1.0, *m_reference / top);
  }
  const double n = static_cast<double>(m_items.size());
  if (m_items.empty()) {
    return layout;
  }
  // n bars have n + 1 gaps, counting both edges. Ten bars in 1000 px get gaps of 12 and a width of
  // (1000 - 132) / 10 = 86.8. With the minimums of 7 and 16, ten bars need at least 237 px to fit.
  const double gap = std::max(7.0, chart.width() * 0.012);
  const double width = std::max(16.0, (chart.width() - gap * (n + 1)) / n);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const 柱状图项& item = m_items[i];
    // NaN and infinity count as 0, as in the search for the maximum, so such an item keeps its
    // slot with a bar of no height.
    const double value = std::isfinite(item.数值) ? item.数值 : 0.0;
    const double height = chart.height() * value / top;
    const double x = chart.left() + gap + static_cast<double>(i) * (width + gap);
    layout.柱列表.push_back({QRectF(x, chart.bottom() - height, width, height),
                             状态颜色(item.状态, static_cast<int>(i)), 整数文本(value) + m_unit,
                             item.号码.isEmpty() ? QString::number(i) : item.号码});
  }
  return layout;
}

void DigitBarChart::paintEvent(QPaintEvent* event) {
  // The base class paints the frame first; called later, it would cover the chart.
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const 柱状图布局 layout = 计算布局(QRectF(rect()));
  const QRectF& chart = layout.图表区;
  painter.setFont(图表字体(12, true));
  painter.setPen(QColor(T::文本色));
  painter.drawText(QRectF(layout.内容区.left(), layout.内容区.top(), layout.内容区.width(), 28),
                   Qt::AlignCenter, m_title);
  if (m_items.empty()) {
    painter.setFont(图表字体(13));
    painter.setPen(QColor(T::次要文本色));
    painter.drawText(chart, Qt::AlignCenter, m_empty);
    return;
  }
  painter.setFont(图表字体(8));
  for (std::size_t i = 0; i < layout.网格高度.size(); ++i) {
    const double y = layout.网格高度[i];
    painter.setPen(QPen(QColor(T::边框色), 1));
    painter.drawLine(QPointF(chart.left(), y), QPointF(chart.right(), y));
    painter.setPen(QColor(T::次要文本色));
    painter.drawText(QRectF(0, y - 8, std::max(0.0, chart.left() - 6), 16),
                     Qt::AlignRight | Qt::AlignVCenter, layout.网格标签[i]);
  }
  // 辅助线高度 is set only for a reference above 0, so m_reference holds a value wherever this branch
  // reads it.
  if (layout.辅助线高度) {
    const double y = *layout.辅助线高度;
    painter.setPen(QPen(QColor(T::强调色), 1, Qt::DashLine));
    painter.drawLine(QPointF(chart.left(), y), QPointF(chart.right(), y));
    painter.drawText(QRectF(chart.right() - 96, y - 2 - 16, 96, 16),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("理论 ") + QString::number(*m_reference, 'f', 1));
  }
  // Bars come after the grid and the dashed line and therefore cover them where they overlap.
  for (const 柱状图布局::柱& bar : layout.柱列表) {
    const QRectF& r = bar.矩形;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(bar.颜色));
    painter.drawRoundedRect(r, 5, 5);
    painter.setBrush(QColor(255, 255, 255, 70));
    // The translucent highlight is at most 5 px high and shrinks with the bar, so it does not hang
    // below a very short one.
    painter.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), std::min(5.0, r.height())), 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(图表字体(9));
    painter.setPen(QColor(T::文本色));
    // The text box is 8 px wider than the bar on either side, which gives longer values room above
    // narrow bars.
    painter.drawText(QRectF(r.left() - 8, r.top() - 22, r.width() + 16, 18), Qt::AlignCenter,
                     bar.数值文本);
    painter.setFont(图表字体(10, true));
    painter.setPen(QColor(T::次要文本色));
    painter.drawText(QRectF(r.left(), chart.bottom() + 8, r.width(), 20), Qt::AlignCenter,
                     bar.号码文本);
  }
}
