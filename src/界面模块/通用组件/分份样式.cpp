#include "界面模块/通用组件/分份样式.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>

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
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    QCoreApplication::removePostedEvents(*child, QEvent::PolishRequest);
    m_widgets.emplace_back(*child);
  }
  QCoreApplication::removePostedEvents(root, QEvent::PolishRequest);
  m_widgets.emplace_back(root);
}

void 分份样式::下一份(std::size_t count) {
  const std::size_t end = m_next + std::min(count, m_widgets.size() - m_next);
  for (; m_next < end; ++m_next) {
    if (QWidget* widget = m_widgets[m_next]) {
      widget->ensurePolished();
    }
  }
}
