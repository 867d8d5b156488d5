#pragma once

#include "数据模块/彩票K线.h"

#include <QString>

#include <string>

// Omission bars from a hit pattern, oldest first: '1' a hit, '0' a miss.
inline 彩票K线列表 按命中模式(const std::string& pattern,
                              const QString& metric = QStringLiteral("号码遗漏")) {
  彩票K线列表 out;
  double value = 0.0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    彩票K线 bar;
    bar.issue = QString::number(20240001 + i);
    bar.timestamp = bar.issue;
    bar.metric_name = metric;
    bar.lottery_code = QStringLiteral("ffc");
    bar.open = value;
    value = pattern[i] == '1' ? 0.0 : value + 1.0;
    bar.value = bar.close = value;
    bar.high = std::max(bar.open, value);
    bar.low = std::min(bar.open, value);
    out.push_back(bar);
  }
  return out;
}

// A pattern repeating `unit` up to `length` characters.
inline std::string 重复模式(const std::string& unit, std::size_t length) {
  std::string out;
  while (out.size() < length) out += unit;
  out.resize(length);
  return out;
}
