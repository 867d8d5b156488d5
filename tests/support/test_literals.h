#pragma once

#include <QDateTime>
#include <QString>

// Shorthands the draw-data tests share, so their files batch together.

inline QString q(const char* text) { return QString::fromUtf8(text); }

// A Beijing wall-clock moment (UTC+8).
inline QDateTime beijing(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::OffsetFromUTC, 8 * 3600);
}
