/*
 * Gives the main window its title, icon, style, size and frameless flags. The size arithmetic is a
 * function of the screen area alone, and the method applies its result.
 */
#include "界面模块/主窗口/窗口骨架Mixin.h"

#include "界面模块/主题配置.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

#include <algorithm>

窗口尺寸 计算窗口尺寸(const QRect& 可用区域) {
  const int w = std::max(1, 可用区域.width());
  const int h = std::max(1, 可用区域.height());
  // On 1366x728 the minimum is 1000x632 and the normal size 1270x632, centred at (48, 48).
  int min_w = w <= 860 ? std::max(640, w - 96) : (w <= 1095 ? w - 96 : 1000);
  int min_h = h <= 700 ? std::max(520, h - 96) : (h <= 795 ? h - 96 : 700);
  // Keeps 20 pixels free on tiny screens: a width of 640 gives 620.
  min_w = std::max(1, std::min(min_w, w - 20));
  min_h = std::max(1, std::min(min_h, h - 20));
  const int width = std::min(1400, std::max(min_w, w - 96));
  const int height = std::min(900, std::max(min_h, h - 96));
  const int left = 可用区域.left() + std::max(0, (w - width) / 2);
  const int top = 可用区域.top() + std::max(0, (h - height) / 2);
  return {QSize(min_w, min_h), QSize(width, height), QRect(left, top, width, height)};
}

void 窗口骨架Mixin::初始化窗口基础设置(QWidget* 窗口, const QString& 应用图标路径) {
  窗口->setWindowTitle(QStringLiteral("VelquaAI数字分析系统"));
  if (!应用图标路径.isEmpty() && QFileInfo::exists(应用图标路径)) {
    窗口->setWindowIcon(QIcon(应用图标路径));
  }
  QRect area(0, 0, 1400, 900);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  窗口->setStyleSheet(主题配置::全局样式());
  const 窗口尺寸 size = 计算窗口尺寸(area);
  窗口->setMinimumSize(size.最小尺寸);
  窗口->resize(size.常规尺寸);
  窗口->move(size.常规位置.topLeft());
  // Changing flags hides a visible window, so this method belongs before the first show.
  窗口->setWindowFlags(Qt::FramelessWindowHint | Qt::Window | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint);
}
