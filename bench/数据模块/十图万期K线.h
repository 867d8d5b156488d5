#pragma once

#include "数据模块/VelquaAI规则评分器.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Ten digit charts of 10000 draws from the Python baselines' generator:
// chart c is the omission series of digit c, oldest first.
inline const VelquaAIK线组& 十图万期() {
  static const VelquaAIK线组 group = [] {
    std::uint32_t state = 12345;
    std::vector<int> digits;
    for (int i = 0; i < 10000; ++i) {
      state = state * 1103515245u + 12345u;
      digits.push_back(static_cast<int>((state >> 16) % 10));
    }
    VelquaAIK线组 out;
    for (int c = 0; c < 10; ++c) {
      彩票K线列表 bars;
      double value = 0.0;
      for (std::size_t i = 0; i < digits.size(); ++i) {
        彩票K线 bar;
        bar.issue = QString::number(20240001 + i);
        bar.metric_name = QStringLiteral("号码遗漏");
        bar.open = value;
        value = digits[i] == c ? 0.0 : value + 1.0;
        bar.value = bar.close = value;
        bar.high = std::max(bar.open, value);
        bar.low = std::min(bar.open, value);
        bars.push_back(bar);
      }
      out.设置(c, std::move(bars));
    }
    return out;
  }();
  return group;
}
