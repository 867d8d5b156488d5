#pragma once

// The window a demo stands in for: the size asked on the command line
// (1280×800 unless given), never larger than the screen's free area, placed
// at its top left, as the main window never opens past the screen. A demo on
// a 1000×700 screen so shows its page as a user of that screen sees it.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include <algorithm>

namespace demo_window_size {

inline QRect 窗口区域(const QStringList& args, int width_at = 1, int height_at = 2) {
  const auto asked = [&args](int at, int fallback) {
    const int value = args.size() > at ? args[at].toInt() : 0;
    return value > 0 ? value : fallback;
  };
  QRect area(0, 0, 1280, 800);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    if (!screen->availableGeometry().isEmpty()) area = screen->availableGeometry();
  }
  const int width = std::min(asked(width_at, 1280), area.width());
  const int height = std::min(asked(height_at, 800), area.height());
  return {area.topLeft(), QSize(width, height)};
}

}  // namespace demo_window_size
