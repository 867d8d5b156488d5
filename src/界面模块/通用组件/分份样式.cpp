/*
 * Spreads the styling of a page that is still hidden over several calls and forces its layout
 * before it is shown. The constructor cancels the pending polish requests and queues the widgets,
 * 下一份 works through that queue by m_next, and the layout functions render a single pixel to make
 * Qt lay the widget out.
 */
#include "界面模块/通用组件/分份样式.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRegion>

#include <algorithm>

void 撤回样式请求(QWidget* root) {
  for (QWidget* child : root->findChildren<QWidget*>()) {
    QCoreApplication::removePostedEvents(child, QEvent::PolishRequest);
  }
  QCoreApplication::removePostedEvents(root, QEvent::PolishRequest);
}

分份样式::分份样式(QWidget* root) {
  const QList<QWidget*> children = root->findChildren<QWidget*>();
  m_widgets.reserve(static_cast<std::size_t>(children.size()) + 1);
  // findChildren lists a parent before its descendants, so walking backwards puts descendants
  // first; root is appended last.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    QCoreApplication::removePostedEvents(*child, QEvent::PolishRequest);
    m_widgets.emplace_back(*child);
  }
  QCoreApplication::removePostedEvents(root, QEvent::PolishRequest);
  m_widgets.emplace_back(root);
}

void 分份样式::下一份(std::size_t count) {
  // With 100 widgets and a count of 48, successive calls end at 48, 96 and 100.
  const std::size_t end = m_next + std::min(count, m_widgets.size() - m_next);
  for (; m_next < end; ++m_next) {
    if (QWidget* widget = m_widgets[m_next]) {
      widget->ensurePolished();
    }
  }
}

void 按容器尺寸布局(QWidget* page, const QWidget& holder) {
  page->setGeometry(holder.contentsRect());
  布局隐藏控件(page);
}

void 布局隐藏控件(QWidget* widget) {
  QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
  widget->render(&pixel, QPoint(), QRegion(0, 0, 1, 1));
}
