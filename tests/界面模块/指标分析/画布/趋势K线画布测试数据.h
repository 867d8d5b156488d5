#pragma once

#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QString>
#include <QTest>

#include <memory>
#include <random>

namespace 画布测试 {

// An omission series: the count of draws since the digit last came, one bar
// per draw, oldest first; a hit every `平均周期` draws on average.
inline 彩票K线列表 遗漏K线(int 数量, unsigned seed = 7, int 平均周期 = 10,
                           const QString& 指标 = QStringLiteral("号码遗漏")) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> draw(0, 平均周期 - 1);
  彩票K线列表 lines;
  lines.reserve(static_cast<std::size_t>(数量));
  double previous = 0.0;
  double miss = 0.0;
  for (int i = 0; i < 数量; ++i) {
    miss = draw(random) == 0 ? 0.0 : miss + 1;
    彩票K线 line;
    line.issue = QStringLiteral("2026%1").arg(i, 6, 10, QChar(u'0'));
    line.timestamp = line.issue;
    line.lottery_code = QStringLiteral("trx_ffc");
    line.metric_name = 指标;
    line.numbers = QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(i % 10)
                       .arg((i * 3) % 10)
                       .arg((i * 7) % 10)
                       .arg((i + 4) % 10)
                       .arg((i * 9) % 10);
    line.value = miss;
    line.open = i == 0 ? miss : previous;
    line.close = miss;
    line.high = std::max(line.open, line.close);
    line.low = std::min(line.open, line.close);
    previous = miss;
    lines.push_back(std::move(line));
  }
  return lines;
}

inline std::shared_ptr<画布K线组> 数字组(int 图数, int 数量) {
  auto group = std::make_shared<画布K线组>();
  for (int i = 0; i < 图数; ++i)
    group->设置(图表标签(i), 遗漏K线(数量, 100 + static_cast<unsigned>(i)));
  return group;
}

// The defaults, without reading any settings file.
inline std::shared_ptr<趋势K线参数配置> 默认配置() {
  return std::make_shared<趋势K线参数配置>(获取默认趋势K线参数配置());
}

// Asks for the current view to be prepared and lets the event loop run until
// its caches arrived (at once for a small view of painted data).
inline bool 等待画面(号码K线宫格图& canvas) {
  canvas.预备画面();
  return QTest::qWaitFor([&] { return canvas.画面已就绪(); }, 60000);
}

}  // namespace 画布测试
