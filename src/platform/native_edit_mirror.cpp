#include "platform/native_edit_mirror.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Round half to even, as the scroll mapping asks.
int round_even(double value) { return static_cast<int>(std::nearbyint(value)); }

class null_native_edit_mirror final : public native_edit_mirror {
 public:
  bool create(quintptr, int, int, bool) override { return false; }
  quintptr handle() const override { return 0; }
  void set_text(const QString&) override {}
  QString text() const override { return {}; }
  void set_read_only(bool) override {}
  void move_to(int, int) override {}
  int line_count() const override { return 0; }
  int first_visible_line() const override { return 0; }
  void scroll_lines(int) override {}
};

}  // namespace

bool native_edit_mirror_wanted() {
#ifdef Q_OS_WIN
  return true;
#else
  return false;
#endif
}

std::unique_ptr<native_edit_mirror> create_native_edit_mirror() {
  // Only the null mirror exists so far: the box stays a plain Qt text edit.
  return std::make_unique<null_native_edit_mirror>();
}

QString to_native_line_breaks(const QString& text) {
  QString out;
  out.reserve(text.size() + text.count(QLatin1Char('\n')));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r'))) {
      out += QLatin1Char('\r');
    }
    out += c;
  }
  return out;
}

QString from_native_line_breaks(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

int native_first_line_for(int qt_value, int qt_maximum, int line_count, int visible_lines) {
  const int last = std::max(0, line_count - visible_lines);
  if (qt_maximum <= 0) {
    return 0;
  }
  const int line = round_even(static_cast<double>(last) * std::max(0, qt_value) / qt_maximum);
  return std::clamp(line, 0, last);
}

int qt_value_for(int native_first_line, int qt_maximum, int line_count, int visible_lines) {
  const int last = std::max(0, line_count - visible_lines);
  if (last <= 0 || qt_maximum <= 0) {
    return 0;
  }
  const int value =
      round_even(static_cast<double>(qt_maximum) * std::max(0, native_first_line) / last);
  return std::clamp(value, 0, qt_maximum);
}

quint32 colorref(const QString& colour) {
  QString digits = colour;
  digits.remove(QLatin1Char('#'));
  bool ok = false;
  const quint32 rgb = digits.size() == 6 ? digits.toUInt(&ok, 16) : 0;
  if (!ok) {
    return 0;
  }
  const quint32 red = (rgb >> 16) & 0xff;
  const quint32 green = (rgb >> 8) & 0xff;
  const quint32 blue = rgb & 0xff;
  return red + green * 256 + blue * 65536;
}

}  // namespace platform
