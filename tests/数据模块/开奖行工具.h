#pragma once

#include "数据模块/开奖数据行.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// Draw rows for tests: digits written together ("12345") become the spaced
// digit text with sum and span, issues count down from the newest.
namespace 测试开奖行 {

inline 桌面开奖记录行 行(const QString& issue, const QString& digits, const QString& time = {}) {
  桌面开奖记录行 row;
  row.期号 = issue;
  QStringList spaced;
  int low = 9;
  int high = 0;
  for (QChar ch : digits) {
    const int value = ch.unicode() - u'0';
    spaced.append(QString(ch));
    row.和值 += value;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  row.开奖号码 = spaced.join(QLatin1Char(' '));
  row.开奖时间 = time;
  row.跨度 = digits.isEmpty() ? 0 : high - low;
  return row;
}

// Newest first; the newest gets the highest issue number.
inline std::vector<桌面开奖记录行> 列表(const QStringList& digits_newest_first) {
  std::vector<桌面开奖记录行> rows;
  const int total = static_cast<int>(digits_newest_first.size());
  for (int i = 0; i < total; ++i) {
    rows.push_back(行(QString::number(1000 + total - i), digits_newest_first[i]));
  }
  return rows;
}

// A fixed pseudo-random five-digit history of `total` draws, newest first.
inline std::vector<桌面开奖记录行> 随机五位历史(int total, std::uint32_t seed) {
  QStringList digits;
  std::uint32_t state = seed;
  for (int i = 0; i < total; ++i) {
    QString row;
    for (int d = 0; d < 5; ++d) {
      state = state * 1103515245U + 12345U;
      row.append(QChar(u'0' + static_cast<int>((state >> 16) % 10)));
    }
    digits.append(row);
  }
  return 列表(digits);
}

}  // namespace 测试开奖行
