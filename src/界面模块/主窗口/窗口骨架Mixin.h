#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Minimum and normal size of the main window for a screen's available area.
struct 窗口尺寸 {
  QSize 最小尺寸;
  QSize 常规尺寸;
  QRect 常规位置;
};
窗口尺寸 计算窗口尺寸(const QRect& 可用区域);

// Title, icon, sizes and the frameless flags of the main window.
class 窗口骨架Mixin {
 public:
  virtual ~窗口骨架Mixin() = default;
  void 初始化窗口基础设置(QWidget* 窗口, const QString& 应用图标路径);
};
