#pragma once

#include "数据模块/开奖数据行.h"

#include <QStringList>

#include <cstdint>
#include <vector>

// Five-digit draws from the Python baselines' generator, newest issue first
// (the first row gets the generator's first digits).
inline std::vector<桌面开奖记录行> 基准开奖行(int total) {
  std::vector<桌面开奖记录行> rows;
  std::uint32_t state = 12345;
  for (int i = 0; i < total; ++i) {
    桌面开奖记录行 row;
    row.期号 = QString::number(20260000 + total - i);
    QStringList digits;
    for (int d = 0; d < 5; ++d) {
      state = state * 1103515245U + 12345U;
      digits.append(QString::number((state >> 16) % 10));
    }
    row.开奖号码 = digits.join(u' ');
    rows.push_back(row);
  }
  return rows;
}
