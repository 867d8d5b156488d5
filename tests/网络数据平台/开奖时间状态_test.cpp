/*
 * Checks that a client schedule yields the same draw-time state whether it is taken directly or
 * written to a mapping and read back. A helper builds the base schedule, the cases vary it, and
 * the reader's answer is compared with the typed state. The last test pins what the readers return
 * for input that holds no schedule.
 */
#include "网络数据平台/开奖时间状态.h"

#include "网络数据平台/client_draw_collection_service.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;
using 开奖快车道::读取开奖时间状态;

客户端开奖时间表 时间表(const QString& expected, bool ready, bool collect_window) {
  客户端开奖时间表 schedule;
  schedule.时间.lottery_code = QStringLiteral("trx_ffc");
  schedule.时间.interval_seconds = 60;
  schedule.时间.has_schedule = true;
  schedule.时间.expected_issue = expected;
  // The long fraction, like the padded status below, gives rounding or trimming on only one of the
  // two paths something to change.
  schedule.时间.seconds_after_draw = 12.34567;
  schedule.时间.is_collect_window = collect_window;
  schedule.时间.suggested_min_interval_seconds = 3;
  schedule.时间.status = QStringLiteral(" 开奖后追新窗口 ");
  schedule.最新本地期号 = QStringLiteral("202606070719");
  schedule.理论期已入库 = ready;
  return schedule;
}

}  // namespace

// A client run hands the fast lane its typed draw-time state, while the
// result mapping carries the same schedule as a mapping: both must say the
// same, as the central service's mapping is read by the same reader.
TEST(客户端开奖时间表, 类型化状态与映射读出的一致) {
  auto cooled = 时间表(QStringLiteral("202606070720"), false, true);
  cooled.公开源冷却 = 客户端开奖时间表::冷却{90, QStringLiteral("公开源请求过于频繁")};
  auto observed = 时间表(QStringLiteral("202606070720"), false, false);
  observed.候选 =
      客户端开奖时间表::候选观察{QStringLiteral("候选源"), QStringLiteral("202606070721"), 2};
  const std::vector<std::pair<const char*, 客户端开奖时间表>> cases = {
      {"waiting", 时间表(QStringLiteral("202606070720"), false, true)},
      {"stored", 时间表(QStringLiteral("202606070719"), true, false)},
      {"no grid", 时间表(QString(), false, false)},
      {"cooldown", cooled},
      {"candidate", observed},
  };
  for (const auto& [name, schedule] : cases) {
    SCOPED_TRACE(name);
    const auto read = 读取开奖时间状态(schedule.转字典());
    // A failed ASSERT leaves the test, so the dereference below is not reached with an empty
    // result.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, schedule.时间状态());
  }
  EXPECT_EQ(cooled.时间状态().公开源冷却剩余秒, 90);
  EXPECT_EQ(cooled.转字典()["source_cooldown_reason"], "公开源请求过于频繁");
  EXPECT_EQ(observed.转字典()["candidate_latest_issue"], "202606070721");
  EXPECT_FALSE(observed.转字典().contains("source_cooldown"));
}

TEST(开奖时间状态, 空映射或非映射没有状态) {
  EXPECT_FALSE(读取开奖时间状态(json::object()));
  EXPECT_FALSE(读取开奖时间状态(json::array()));
  EXPECT_FALSE(读取开奖时间状态(json("draw")));
  // The summary reader still returns an object for a non-mapping, with an empty status and no draw
  // time.
  const auto summary = 开奖快车道::读取服务器采集摘要(json("not a mapping"));
  EXPECT_TRUE(summary.状态.isEmpty());
  EXPECT_FALSE(summary.开奖时间);
}
