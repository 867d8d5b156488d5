/*
 * Paints a fixed prefix and, when the body is too wide for the rest of the label, repeated copies
 * of it shifted left by m_offset. Each call of _推进滚动 moves the offset one step and asks for a
 * repaint; the class has no timer, so the caller sets the pace.
 */
#include "界面模块/通用组件/平滑滚动文本标签.h"

#include "界面模块/主题配置.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

SmoothScrollingLabel::SmoothScrollingLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void SmoothScrollingLabel::设置滚动内容(const QString& 前缀, const QString& 正文,
                                        const QString& 间隔文本) {
  if (前缀 == m_prefix && 正文 == m_body && 间隔文本 == m_gap) {
    return;
  }
  m_prefix = 前缀;
  m_body = 正文;
  m_gap = 间隔文本;
  m_offset = 0;
  setText(前缀 + 正文);
  update();
}

int SmoothScrollingLabel::间隔像素() const {
  const int half = width() > 0 ? width() / 2 : 300;
  // Half the label's width, held between 260 and 460: width 600 gives 300, width 400 gives 260.
  return std::max(260, std::min(460, half));
}

void SmoothScrollingLabel::_推进滚动() {
  if (m_body.isEmpty()) {
    return;
  }
  const int body_width = std::max(1, fontMetrics().horizontalAdvance(m_body));
  // Wraps after one body plus one gap. With 500 and 300, offset 798 becomes 0, where the next copy
  // has just reached the start, so no jump shows.
  m_offset = (m_offset + 滚动步长) % (body_width + 间隔像素());
  update();
}

QRect SmoothScrollingLabel::正文区域() const {
  const QRect content = contentsRect();
  const int prefix = fontMetrics().horizontalAdvance(m_prefix);
  return QRect(content.left() + prefix, content.top(), std::max(0, content.width() - prefix),
               content.height());
}

bool SmoothScrollingLabel::正文需要滚动() const {
  return fontMetrics().horizontalAdvance(m_body) > 正文区域().width();
}

void SmoothScrollingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(QColor(主题配置::次要文本色));
  const QFontMetrics metrics = fontMetrics();
  const QRect content = contentsRect();
  const int baseline =
      content.top() + (content.height() + metrics.ascent() - metrics.descent()) / 2;
  painter.drawText(content.left(), baseline, m_prefix);
  const QRect area = 正文区域();
  if (area.width() <= 0 || m_body.isEmpty()) {
    return;
  }
  const int body_width = metrics.horizontalAdvance(m_body);
  if (body_width <= area.width()) {
    painter.drawText(area.left(), baseline, m_body);
    return;
  }
  // Clipping keeps copies that start left of the area from painting over the prefix.
  painter.setClipRect(area);
  const int step = body_width + 间隔像素();
  for (int x = area.left() - m_offset; x < area.right(); x += step) {
    painter.drawText(x, baseline, m_body);
  }
}
