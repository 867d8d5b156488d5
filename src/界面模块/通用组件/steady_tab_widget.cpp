#include "界面模块/通用组件/steady_tab_widget.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

bool SteadyTabWidget::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest && isVisible() && places_hold()) {
    // What the request still owes: the parent hears of a changed size hint.
    updateGeometry();
    return QWidget::event(event);
  }
  return QTabWidget::event(event);
}

bool SteadyTabWidget::places_hold() const {
  // The pages' stack is the parent of every page; corner widgets have places
  // of their own, left to the full layout.
  QWidget* page = currentWidget();
  if (page == nullptr || page->parentWidget() == nullptr ||
      cornerWidget(Qt::TopLeftCorner) != nullptr || cornerWidget(Qt::TopRightCorner) != nullptr) {
    return false;
  }
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  return tabBar()->geometry() ==
             style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this) &&
         page->parentWidget()->geometry() ==
             style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}
