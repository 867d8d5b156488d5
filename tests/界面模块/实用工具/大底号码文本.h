#pragma once

#include <QString>
#include <QStringList>

// 30,000 distinct five-digit numbers (00001, 00004, … 89998), one a line, as
// a user pastes a 大底.
inline QString 三万注大底() {
  QStringList lines;
  lines.reserve(30000);
  for (int i = 0; i < 30000; ++i) lines << QStringLiteral("%1").arg(i * 3 + 1, 5, 10, QChar(u'0'));
  return lines.join(u'\n');
}
