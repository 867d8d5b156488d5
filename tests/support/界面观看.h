#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

// For pictures and looks taken by hand, never for checks.
namespace 界面观看 {

// Before a grab: the widget's window is exposed and every queued resize,
// layout and paint has run.
inline bool 准备截图(QWidget& widget) {
  if (!QTest::qWaitForWindowExposed(widget.window())) return false;
  QCoreApplication::processEvents();
  return true;
}

// Keeps the widget's window on screen for a look (or the screenshot tool's
// capture) until the viewer closes it, `毫秒` at most; true when closed.
inline bool 保持显示(QWidget& widget, int 毫秒) {
  QPointer<QWidget> shown(widget.window());
  return QTest::qWaitFor([&] { return shown == nullptr || !shown->isVisible(); }, 毫秒);
}

}  // namespace 界面观看
