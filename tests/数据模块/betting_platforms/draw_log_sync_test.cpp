/*
 * Runs platform draw logs into a real SQLite draw database and checks what is stored and what is
 * counted. Each draw ends up as added, same, conflicting or invalid, and the message reports these
 * counts. A draw already stored is never replaced, neither its number nor its source name. The
 * fixture gives each test a new database file, and clears the draw source override afterwards.
 */
#include "数据模块/betting_platforms/draw_log_sync.h"

#include "support/test_runtime.h"
#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/数据库管理器.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

namespace {

// The spaces around the time are deliberate: the first test expects the stored time without them.
PlatformDrawLogRecord draw(const QString& issue, const QString& number) {
  PlatformDrawLogRecord record;
  record.issue_no = issue;
  record.draw_number = number;
  record.draw_time_text = QStringLiteral(" 2026-07-12 10:00:00 ");
  return record;
}

PlatformDrawLogSnapshot snapshot_of(std::vector<PlatformDrawLogRecord> records) {
  PlatformDrawLogSnapshot snapshot;
  snapshot.platform_id = QStringLiteral("blueprint");
  snapshot.game_id = QStringLiteral("203");
  snapshot.game_name = QStringLiteral("波场分分彩");
  snapshot.records = std::move(records);
  return snapshot;
}

// A real draw database file per test.
class DrawLogSyncTest : public ::testing::Test {
 protected:
  // The path is only known here, so the database manager sits in an optional and is built in place
  // for each test.
  void SetUp() override {
    const QString path = test_runtime::fresh_dir(QStringLiteral("platform_draws")) +
                         QStringLiteral("/lottery.sqlite3");
    database.emplace(std::nullopt, path);
  }
  // The override is set through a free function and outlives the fixture, so without this the
  // takeover test would affect those that run after it.
  void TearDown() override { clear_draw_source_override(); }

  PlatformDrawLogSyncResult sync(const PlatformDrawLogSnapshot& snapshot,
                                 const QString& lottery = QStringLiteral("trx_ffc"),
                                 const QString& platform_name = QStringLiteral("蓝图平台")) {
    // The database is handed over as a pointer and stays owned by the fixture. The line id ends up
    // in the stored source payload.
    return sync_platform_draw_logs_to_local_database(
        snapshot, {lottery, &*database, platform_name, QStringLiteral("line-1")});
  }

  std::optional<数据库管理器> database;
};

TEST_F(DrawLogSyncTest, NewAndSameDrawsAreCountedAndStoredAsOfficial) {
  const auto first = sync(snapshot_of({draw("20260712001", "3,5,0,1,9")}));
  EXPECT_EQ(first.added_count, 1);
  // The name already ends in 平台, so only 开奖 is added; 蓝图平台B below does not, and gets 平台开奖.
  EXPECT_EQ(first.source_name, "蓝图平台开奖");
  EXPECT_EQ(first.message, "蓝图平台开奖入库：新增1条，相同0条");
  const auto stored = database->读取指定开奖记录("trx_ffc", "20260712001");
  // Must stop the test if the draw is missing, as the optional is dereferenced below.
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->开奖号码, "3,5,0,1,9");
  EXPECT_EQ(stored->数据状态, "正式");
  EXPECT_EQ(stored->来源名称, "蓝图平台开奖");
  EXPECT_EQ(stored->开奖时间, "2026-07-12 10:00:00");
  EXPECT_TRUE(stored->来源载荷.contains("line-1"));
  EXPECT_TRUE(stored->来源载荷.contains("platform_open_logs"));

  // One known draw and one new draw under another platform name: both are valid, one counts as
  // same and one as added.
  const auto second =
      sync(snapshot_of({draw("20260712001", "3,5,0,1,9"), draw("20260712002", "1,1,1,1,1")}),
           "trx_ffc", "蓝图平台B");
  EXPECT_EQ(second.total_count, 2);
  EXPECT_EQ(second.valid_count, 2);
  EXPECT_EQ(second.added_count, 1);
  EXPECT_EQ(second.same_count, 1);
  EXPECT_EQ(second.message, "蓝图平台B平台开奖入库：新增1条，相同1条");
  // The stored draw keeps its source.
  EXPECT_EQ(database->读取指定开奖记录("trx_ffc", "20260712001")->来源名称, "蓝图平台开奖");
}

TEST_F(DrawLogSyncTest, AnotherNumberIsAConflictAndNeverOverwrites) {
  sync(snapshot_of({draw("20260712001", "3,5,0,1,9")}));
  // The same issue arrives with another number. It counts as a conflict, and the number stored
  // first has to survive.
  const auto result = sync(snapshot_of({draw("20260712001", "9,9,9,9,9")}));
  EXPECT_EQ(result.conflict_count, 1);
  EXPECT_EQ(result.message, "蓝图平台开奖入库：新增0条，相同0条，冲突1条");
  EXPECT_EQ(database->读取指定开奖记录("trx_ffc", "20260712001")->开奖号码, "3,5,0,1,9");
}

TEST_F(DrawLogSyncTest, DrawsOfAnotherDigitCountAreInvalidAndNeverStored) {
  // This lottery needs five digits. Three digits, six digits, a blank issue and a blank number
  // make four invalid draws; 35019 is valid and is stored with commas.
  const auto result =
      sync(snapshot_of({draw("1", "3,5,0"), draw("2", "3,5,0,1,9,9"), draw("3", "35019"),
                        draw(" ", "1,2,3,4,5"), draw("4", " ")}));
  EXPECT_EQ(result.total_count, 5);
  EXPECT_EQ(result.invalid_count, 4);
  EXPECT_EQ(result.added_count, 1);
  EXPECT_EQ(result.message, "蓝图平台开奖入库：新增1条，相同0条，无效4条");
  EXPECT_EQ(database->统计开奖记录数量("trx_ffc"), 1);
  EXPECT_EQ(database->读取指定开奖记录("trx_ffc", "3")->开奖号码, "3,5,0,1,9");
  // A three-digit lottery takes three digits.
  EXPECT_EQ(sync(snapshot_of({draw("1", "3,5,0")}), "fc3d").added_count, 1);
}

TEST_F(DrawLogSyncTest, LatestIssueComparesAsText) {
  // The eleventh character decides: 0 in the longer issue against 1 in the shorter, so the shorter
  // one is the latest although it is the smaller number.
  const auto result =
      sync(snapshot_of({draw("202607120002", "1,2,3,4,5"), draw("20260712001", "1,2,3,4,5")}));
  EXPECT_EQ(result.latest_issue, "20260712001");
}

TEST_F(DrawLogSyncTest, NothingToStoreLeavesTheDatabaseUntouched) {
  const auto none = sync(snapshot_of({draw("", "1,2,3,4,5")}));
  EXPECT_EQ(none.total_count, 1);
  EXPECT_EQ(none.invalid_count, 1);
  EXPECT_EQ(none.valid_count, 0);
  EXPECT_EQ(none.message, "平台开奖日志暂未识别到可入库记录。");
  // The file must not even be created, so the sync has to return before it touches the database.
  EXPECT_FALSE(QFile::exists(database->数据库路径()));

  // A lottery code of only spaces counts as missing. The whole result is compared with a default
  // one, which shows that no count was set even though the draw itself was fine.
  const auto no_code = sync(snapshot_of({draw("1", "1,2,3,4,5")}), "  ");
  PlatformDrawLogSyncResult only_message;
  only_message.message = "缺少Velqua彩种代码，平台开奖未入库。";
  EXPECT_EQ(no_code, only_message);
}

TEST_F(DrawLogSyncTest, TakeoverLetsOnlyThisPathThrough) {
  // The takeover names the same lottery, platform, line and game as the sync below, so the draw is
  // added and not skipped.
  平台接管参数 takeover;
  takeover.lottery_code = "trx_ffc";
  takeover.platform_id = "blueprint";
  takeover.platform_name = "蓝图平台";
  takeover.line_id = "line-1";
  takeover.game_id = "203";
  ASSERT_TRUE(set_platform_draw_source_override(takeover));
  const auto result = sync(snapshot_of({draw("1", "1,2,3,4,5")}));
  EXPECT_EQ(result.added_count, 1);
  EXPECT_EQ(result.skipped_count, 0);
}

// The platform name comes first, then the platform id if the name is blank, then a generic name,
// so the source is never empty.
TEST(DrawLogSourceNameTest, NameFromPlatform) {
  EXPECT_EQ(platform_draw_source_name("蓝图平台", "blueprint"), "蓝图平台开奖");
  EXPECT_EQ(platform_draw_source_name(" ", "ruifeng"), "ruifeng平台开奖");
  EXPECT_EQ(platform_draw_source_name("", ""), "真实平台开奖");
}

}  // namespace
