#include "网络数据平台/开奖数据来源读数.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The newest of a window is the first of the newest-first sort, ties kept in
// their given order: random times (with ties and blanks) and issues of
// different lengths, dashes and letters.
TEST(来源读数, 最新一期即最新优先排序的第一条) {
  QRandomGenerator random(20260101);
  const QStringList times{"", "2026-01-01 10:00:00", "2026-01-01 10:01:00", "2026-01-02"};
  for (int round = 0; round < 50; ++round) {
    std::vector<标准开奖记录> records;
    const int count = 1 + static_cast<int>(random.bounded(40));
    for (int i = 0; i < count; ++i) {
      const int n = static_cast<int>(random.bounded(300));
      const QString issue = random.bounded(3) == 0 ? QStringLiteral("%1-%2").arg(n / 10).arg(n % 10)
                                                   : QString::number(n) + (i % 5 == 0 ? "x" : "");
      records.emplace_back(QStringLiteral("pl3"), issue, QStringLiteral("1,2,3"),
                           times[static_cast<int>(random.bounded(times.size()))],
                           QStringLiteral("中央数据服务"), QString::number(i));
    }
    const 标准开奖记录* newest = 开奖来源读数::newest_of(records);
    ASSERT_NE(newest, nullptr);
    std::vector<标准开奖记录> sorted = records;
    开奖来源读数::sort_newest_first(sorted);
    EXPECT_EQ(newest->来源期号, sorted.front().来源期号) << round;
  }
  EXPECT_EQ(开奖来源读数::newest_of({}), nullptr);
}

}  // namespace
