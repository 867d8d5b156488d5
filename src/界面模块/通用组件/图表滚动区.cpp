/*
 * Creates a scroll area, owned by the given parent, that stretches the widget later set into it to
 * its viewport.
 */
#include "界面模块/通用组件/图表滚动区.h"

#include "界面模块/主题配置.h"

#include <QFrame>
#include <QScrollArea>

QScrollArea* 创建图表滚动区(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(主题配置::图表滚动区样式());
  return scroll;
}
