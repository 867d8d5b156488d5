#include "界面模块/通用组件/数字柱状图组件.h"

#include "界面模块/主题配置.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

DigitBarChart::DigitBarChart(QWidget* parent) : QFrame(parent) { setMinimumHeight(260); }

void DigitBarChart::设置数据(std::vector<柱状图项> items, const QString& 标题, const QString& 单位,
                             std::optional<double> 参考值, const QString& 空数据文本) {
  m_items = std::move(items);
  m_title = 标题;
  m_unit = 单位;
  m_reference = 参考值;
  m_empty = 空数据文本;
  update();
}

QString DigitBarChart::状态颜色(const QString& 状态, int index) {
  if (状态 == QStringLiteral("明显偏热")) return QStringLiteral("#ff5c7a");
  if (状态 == QStringLiteral("偏热")) return QStringLiteral("#ffb020");
  if (状态 == QStringLiteral("正常")) return QStringLiteral("#25d7ff");
  if (状态 == QStringLiteral("偏冷")) return QStringLiteral("#7fd6ff");
  if (状态 == QStringLiteral("明显偏冷")) return QStringLiteral("#6f7dff");
  // The omission levels.
  if (状态 == QStringLiteral("刚开出")) return 主题配置::成功色;
  if (状态 == QStringLiteral("可关注")) return 主题配置::主色;
  if (状态 == QStringLiteral("高位")) return 主题配置::警告色;
  if (状态 == QStringLiteral("过高风险")) return 主题配置::错误色;
  static const char* palette[] = {"#25d7ff", "#7fd6ff", "#ffb020", "#25c26e", "#ff5c7a",
                                  "#6f7dff", "#ffd54f", "#b778d5", "#4aa3d8", "#f0a43a"};
  return QString::fromLatin1(palette[std::abs(index) % 10]);
}

void DigitBarChart::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The right margin holds the reference label, clear of the bars' values.
  const QRect area = contentsRect().adjusted(44, 34, -80, -30);
  QFont font(主题配置::字体族);
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(主题配置::文本色));
  painter.drawText(
      QRect(contentsRect().left(), contentsRect().top() + 6, contentsRect().width(), 22),
      Qt::AlignCenter, m_title);
  font.setBold(false);
  font.setPixelSize(12);
  painter.setFont(font);
  if (m_items.empty() || area.width() <= 0 || area.height() <= 0) {
    painter.setPen(QColor(主题配置::次要文本色));
    painter.drawText(contentsRect(), Qt::AlignCenter, m_empty);
    return;
  }
  double top = std::max(1.0, m_reference.value_or(0.0));
  for (const 柱状图项& item : m_items) {
    top = std::max(top, item.数值);
  }
  top *= 1.12;
  auto y_of = [&](double v) { return area.bottom() - v / top * area.height(); };

  painter.setPen(QPen(QColor(主题配置::边框色), 1));
  for (int i = 0; i <= 5; ++i) {
    const double v = top * i / 5.0;
    const double y = y_of(v);
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    painter.setPen(QColor(主题配置::次要文本色));
    painter.drawText(QRectF(contentsRect().left(), y - 8, 38, 16),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(static_cast<long long>(std::llround(v))));
    painter.setPen(QPen(QColor(主题配置::边框色), 1));
  }

  const double slot = static_cast<double>(area.width()) / static_cast<double>(m_items.size());
  const double bar = std::max(6.0, slot * 0.56);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const 柱状图项& item = m_items[i];
    const double x = area.left() + slot * static_cast<double>(i) + (slot - bar) / 2.0;
    const double y = y_of(item.数值);
    painter.fillRect(QRectF(x, y, bar, area.bottom() - y),
                     QColor(状态颜色(item.状态, static_cast<int>(i))));
    painter.setPen(QColor(主题配置::文本色));
    const double value = item.数值;
    const QString text =
        (value == std::floor(value) ? QString::number(static_cast<long long>(value))
                                    : QString::number(value, 'f', 1)) +
        m_unit;
    painter.drawText(QRectF(x - 12, y - 18, bar + 24, 16), Qt::AlignCenter, text);
    painter.setPen(QColor(主题配置::次要文本色));
    painter.drawText(QRectF(x - 12, area.bottom() + 6, bar + 24, 18), Qt::AlignCenter, item.号码);
  }
  if (m_reference) {
    const double y = y_of(*m_reference);
    QPen dashed(QColor(主题配置::警告色), 1, Qt::DashLine);
    painter.setPen(dashed);
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    painter.drawText(QRectF(area.right() + 6, y - 8, 74, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("理论 ") + QString::number(*m_reference, 'f', 1));
  }
}
