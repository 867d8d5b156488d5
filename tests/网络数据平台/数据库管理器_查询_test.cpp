/*
 * Checks the reading side of the draw database, from newest-first lists, history windows and issue
 * ranges to the change cursor and the sync-state and audit tables. Each test first writes its
 * draws or audit rows through the fixture's manager or an audit store built on it, then reads them
 * back, so the expected lists follow from the rows given in the test itself. Most ordering checks
 * compare issue lists, while the random test holds the manager's result against a reference query
 * run on a connection of its own. Several tests build on earlier steps, so their statements cannot
 * be reordered freely.
 */
#include "开奖库测试工具.h"
#include "网络数据平台/开奖同步审计库.h"

#include <QRandomGenerator>

namespace {

using 查询 = 开奖库测试;

// Keeps the rows' order and any repeats, so one comparison against a literal list checks which
// draws came back, how many and in what sequence.
QStringList 期号列表(const std::vector<已存开奖记录>& rows) {
  QStringList issues;
  for (const auto& row : rows) {
    issues << row.期号;
  }
  return issues;
}

// Timed draws come first, latest time on top, and the untimed ones follow by issue number: 10,
// then 3, then the non-numeric x. The bnb_ffc draw of 2030 would lead the list if the lottery
// filter ever let it through.
TEST_F(查询, 最新优先先有时间再无时间) {
  manager->批量保存开奖记录({
      记录("3", "1", "trx_ffc", "s", ""),
      记录("2024-0102", "1", "trx_ffc", "s", "2024-01-01 00:01:00"),
      记录("20240101", "1", "trx_ffc", "s",
           "2024-01-01 00:01:00"),  // same time: dashes removed, 20240102 ranks first
      记录("5", "1", "trx_ffc", "s", "2024-01-01 00:00:00"),
      记录("10", "1", "trx_ffc", "s", ""),
      记录("9", "1", "trx_ffc", "s", "2024-01-02"),
      记录("x", "1", "trx_ffc", "s", ""),
      记录("1", "1", "bnb_ffc", "s", "2030-01-01 00:00:00"),
  });
  EXPECT_EQ(期号列表(manager->读取开奖记录("trx_ffc")),
            QStringList({"9", "2024-0102", "20240101", "5", "10", "3", "x"}));
  // The limit has to span both groups: four timed draws leave room for just one untimed draw, 10.
  EXPECT_EQ(期号列表(manager->读取开奖记录("trx_ffc", 5)),
            QStringList({"9", "2024-0102", "20240101", "5", "10"}));
  // A negative limit means no limit, while zero means no rows at all.
  EXPECT_EQ(期号列表(manager->读取开奖记录("trx_ffc", -1)).size(), 7);
  EXPECT_TRUE(manager->读取开奖记录("trx_ffc", 0).empty());
  EXPECT_EQ(manager->读取最新开奖记录("trx_ffc")->期号, "9");
  EXPECT_FALSE(manager->读取最新开奖记录("pl3"));
}

// The manager's result must equal the single reference query row for row, however it gathers the
// draws. The fixed seed repeats the same data on each run, so a failure can be reproduced.
TEST_F(查询, 分段读取与整体排序完全一致) {
  // Random times (with ties and blanks), dashed and plain issues.
  QRandomGenerator random(20240101);
  std::vector<标准开奖记录> records;
  const QStringList times{
      "", "", "2024-01-01 00:00:00", "2024-01-01 00:01:00", "2024-01-02", "2023-12-31 23:59:59"};
  for (int i = 0; i < 400; ++i) {
    const int n = static_cast<int>(random.bounded(1000));
    // About one issue in four is dashed: n = 123 becomes "12-3", which ranks level with a plain
    // 123 once dashes are removed and so exercises the tie-breaking.
    const QString issue = random.bounded(4) == 0 ? QStringLiteral("%1-%2").arg(n / 10).arg(n % 10)
                                                 : QString::number(n);
    // Every second issue gets a trailing "a", which mixes issues that are not pure digits into the
    // order. An issue may be drawn twice; that does not matter, since both readings see the same
    // stored rows.
    records.push_back(记录(issue + QStringLiteral("a").repeated(i % 2), "1", "trx_ffc", "s",
                           times[static_cast<int>(random.bounded(times.size()))]));
  }
  manager->批量保存开奖记录(records);
  sqlite::Connection connection = manager->连接();
  // The small limits cut inside the data, 1000 asks for more than the 400 generated draws, and -1
  // reads everything.
  for (const qint64 limit : {1, 2, 37, 150, 400, 1000, -1}) {
    sqlite::Statement& reference = connection.prepare(lottery_record_queries::newest_first_sql());
    reference.bind(1, QStringLiteral("trx_ffc")).bind(2, limit);
    EXPECT_EQ(manager->读取开奖记录("trx_ffc", limit),
              lottery_record_store::rows_to_dicts(reference))
        << limit;
  }
  // The newest issue alone follows the same order, untimed draws after timed
  // ones; a lottery without draws has none.
  manager->批量保存开奖记录({记录(" 7 ", "1", "bnb_ffc", "s", ""),
                             记录("12", "1", "bnb_ffc", "s", ""),
                             记录("1-3", "1", "bnb_ffc", "s", "")});
  for (const QString code : {"trx_ffc", "bnb_ffc"}) {
    // newest_issue is held against the first row of the full read. Trimming the expected side
    // keeps blanks around a stored issue, as in " 7 ", from deciding the result.
    EXPECT_EQ(lottery_record_queries::newest_issue(connection, code),
              manager->读取最新开奖记录(code)->期号.trimmed())
        << code.toStdString();
  }
  EXPECT_EQ(lottery_record_queries::newest_issue(connection, "pl3"), QString());
}

TEST_F(查询, 历史窗口的截止期号) {
  std::vector<标准开奖记录> records;
  for (const char* issue : {"98", "99", "100", "101"}) {
    records.push_back(记录(issue, "1"));
  }
  manager->批量保存开奖记录(records);
  // A cutoff of digits only is compared as a number after trimming, so 99 lies before 100. The
  // false flag leaves the cutoff issue itself out.
  EXPECT_EQ(期号列表(manager->读取历史窗口开奖记录("trx_ffc", 10, " 100 ", false)),
            QStringList({"99", "98"}));
  // With true the cutoff issue belongs to the window and uses up one of the two places, so 98
  // drops out.
  EXPECT_EQ(期号列表(manager->读取历史窗口开奖记录("trx_ffc", 2, "100", true)),
            QStringList({"100", "99"}));
  // Not digits only: text order, so "99" ranks above "100".
  EXPECT_EQ(期号列表(manager->读取历史窗口开奖记录("trx_ffc", 10, "99x")),
            QStringList({"99", "98", "101", "100"}));
  // A window of zero still yields one draw, unlike the plain read above where zero gives none.
  EXPECT_EQ(期号列表(manager->读取历史窗口开奖记录("trx_ffc", 0)), QStringList({"101"}));
}

TEST_F(查询, 期号范围分页) {
  std::vector<标准开奖记录> records;
  // Saved from 20 down to 10, so the ascending results below cannot come from insertion order.
  for (int issue = 20; issue >= 10; --issue) {
    records.push_back(记录(QString::number(issue), "1"));
  }
  manager->批量保存开奖记录(records);
  // The last argument resumes a page strictly after that issue: after 15, a page of two holds 16
  // and 17.
  EXPECT_EQ(期号列表(manager->读取期号范围开奖记录("trx_ffc", "10", "20", 2, "15")),
            QStringList({"16", "17"}));
  EXPECT_EQ(期号列表(manager->读取期号范围开奖记录("trx_ffc", "18", "30")),
            QStringList({"18", "19", "20"}));
  // Range bounds must be digits only; a bad bound is reported as an error instead of falling back
  // to text order as the history window does.
  EXPECT_THROW(manager->读取期号范围开奖记录("trx_ffc", "1x", "20"), 开奖数据库错误);
  EXPECT_EQ(manager->读取指定开奖记录("trx_ffc", "12")->期号, "12");
  // The single lookup matches the issue exactly and does not trim what it is given.
  EXPECT_FALSE(manager->读取指定开奖记录("trx_ffc", " 12"));
  EXPECT_EQ(manager->统计开奖记录数量("trx_ffc"), 11);
  EXPECT_EQ(manager->统计开奖记录数量("nope"), 0);
}

TEST_F(查询, 变更游标按当前内容逐条交付) {
  EXPECT_EQ(manager->读取最新数据变更游标(), 0);
  manager->保存开奖记录(记录("1", "a"));
  const qint64 added = manager->读取最新数据变更游标();
  manager->保存开奖记录(记录("1", "b"), 冲突处理策略::采用新数据);
  manager->保存开奖记录(记录("7", "z", "pl3"));
  // Reading returns changes after the given cursor, so starting one below the addition's own
  // cursor includes it. The lottery filter drops the pl3 change.
  const auto changes = manager->读取增量开奖记录(added - 1, 500, "trx_ffc");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].变更游标, added);
  EXPECT_EQ(changes[0].变更类型, "新增");
  EXPECT_EQ(changes[1].变更类型, "修正");
  // A change entry carries the draw as it is stored now, not as it was when logged: the addition
  // was made with "a" but is delivered with "b".
  EXPECT_EQ(changes[0].记录.开奖号码, "b");
  EXPECT_EQ(changes[1].记录.开奖号码, "b");
  EXPECT_EQ(manager->读取增量开奖记录(0, 2).size(), 2u);
  EXPECT_EQ(转字典(changes[0]).begin().key(), "变更游标");

  // A reader that had reached this cursor must still learn of the replacement, so the replaced
  // draws have to be logged under higher cursors.
  const qint64 before_replace = manager->读取最新数据变更游标();
  manager->替换彩种开奖记录("trx_ffc", {记录("1", "c"), 记录("0", "d")});
  const auto replaced = manager->读取增量开奖记录(before_replace, 500, "trx_ffc");
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced[0].变更类型, "替换");
  EXPECT_GT(replaced[0].变更游标, before_replace);
  EXPECT_EQ(manager->读取增量开奖记录(0, 500, "trx_ffc").size(),
            2u);  // the old changes went with their draws
}

TEST_F(查询, 缺少开奖表时读取会补建) {
  manager->保存开奖记录(记录("1", "a"));
  {
    sqlite::Connection connection = manager->连接();
    connection.exec("DROP TABLE 标准开奖记录");
  }
  // This has to run before the list read below: the single lookup does not recreate the table and
  // fails, while the list read does. After that the same lookup finds no draw instead of throwing.
  EXPECT_THROW(manager->读取指定开奖记录("trx_ffc", "1"), sqlite::存储错误);
  EXPECT_TRUE(manager->读取开奖记录("trx_ffc").empty());
  EXPECT_FALSE(manager->读取最新开奖记录("trx_ffc"));
  EXPECT_TRUE(manager->读取指定开奖记录("trx_ffc", "1") == std::nullopt);
}

// A run without a cursor or server issue of its own must not wipe the stored
// ones, or the next incremental sync would start over or skip changes.
TEST_F(查询, 同步状态保存保留已存游标与服务器期号) {
  const 本地同步状态记录 first{.彩种代码 = "pl3",
                               .最新本地期号 = "2026001",
                               .最新服务器期号 = "2026003",
                               .最新游标 = 40,
                               .本地记录数 = 1,
                               .最近同步状态 = "成功"};
  开奖同步审计库(*manager).保存本地同步状态(first);  // a new row takes the given values
  ASSERT_EQ(开奖同步审计库(*manager).读取本地同步状态("pl3").size(), 1u);
  EXPECT_EQ(开奖同步审计库(*manager).读取本地同步状态("pl3")[0].最新游标, 40);

  struct 用例 {
    const char* name;
    QString server_issue;
    qint64 cursor;
    // Decides whether the given cursor replaces the stored one. Without it the stored cursor
    // stays, even when the given one is larger: 500 leaves 40 in place.
    bool advance;
    QString expected_issue;
    qint64 expected_cursor;
  };
  // The cases share one stored row and run in order, each starting from what the last one left.
  // The third expects 2026005 because the second wrote it and an empty server issue keeps it.
  for (const 用例& c : {
           用例{"失败运行：两项都保留", "", 0, false, "2026003", 40},
           用例{"窗口下载：游标保留，新服务器期号写入", "2026005", 500, false, "2026005", 40},
           用例{"增量同步：游标推进", "", 41, true, "2026005", 41},
           用例{"完整窗口：游标可回到较小值", "2026006", 7, true, "2026006", 7},
       }) {
    SCOPED_TRACE(c.name);
    开奖同步审计库(*manager).保存本地同步状态({.彩种代码 = "pl3",
                                               .最新本地期号 = "2026002",
                                               .最新服务器期号 = c.server_issue,
                                               .最新游标 = c.cursor,
                                               .本地记录数 = 2,
                                               .最近同步状态 = "失败",
                                               .最近同步说明 = c.name},
                                              c.advance);
    const auto rows = 开奖同步审计库(*manager).读取本地同步状态("pl3");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].最新服务器期号, c.expected_issue);
    EXPECT_EQ(rows[0].最新游标, c.expected_cursor);
    // The run's own columns are always written.
    EXPECT_EQ(rows[0].最新本地期号, "2026002");
    EXPECT_EQ(rows[0].本地记录数, 2);
    EXPECT_EQ(rows[0].最近同步状态, "失败");
    EXPECT_EQ(rows[0].最近同步说明, QString::fromUtf8(c.name));
  }
  // Other lotteries are untouched.
  EXPECT_TRUE(开奖同步审计库(*manager).读取本地同步状态("trx_ffc").empty());
}

TEST_F(查询, 同步状态审计与概览) {
  EXPECT_TRUE(开奖同步审计库(*manager).读取本地同步状态("trx_ffc").empty());
  开奖同步审计库(*manager).保存本地同步状态(
      {.彩种代码 = "trx_ffc", .最新本地期号 = "9", .最新游标 = 5, .本地记录数 = 3});
  开奖同步审计库(*manager).保存本地同步状态(
      {.彩种代码 = "trx_ffc", .最新本地期号 = "10", .最近同步状态 = "成功"}, true);
  const auto states = 开奖同步审计库(*manager).读取本地同步状态();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].最新本地期号, "10");
  EXPECT_EQ(states[0].最新游标, 0);  // an advancing save replaces the cursor too
  EXPECT_EQ(states[0].最近同步状态, "成功");
  EXPECT_FALSE(states[0].更新时间.isEmpty());

  开奖同步审计库(*manager).记录开奖数据下载({.彩种代码 = "trx_ffc",
                                             .下载模式 = "最近期数",
                                             .新增条数 = 3,
                                             .运行状态 = "成功",
                                             .结束时间 = "2024-01-01 00:00:00"});
  开奖同步审计库(*manager).记录开奖数据下载(
      {.彩种代码 = "trx_ffc", .下载模式 = "增量同步", .运行状态 = "失败"});
  // The latest download comes first, so index 0 is the failed run recorded second. Its start time
  // was not given and is filled in on saving.
  const auto downloads = 开奖同步审计库(*manager).读取最近开奖数据下载记录();
  ASSERT_EQ(downloads.size(), 2u);
  EXPECT_EQ(downloads[0].下载模式, "增量同步");
  EXPECT_FALSE(downloads[0].开始时间.isEmpty());
  EXPECT_EQ(downloads[1].新增条数, 3);
  开奖同步审计库(*manager).记录历史文件导入(
      {.彩种代码 = "pl3", .文件名称 = "a.txt", .来源名称 = "历史文件", .运行状态 = "成功"});
  EXPECT_EQ(开奖同步审计库(*manager).读取最近历史文件导入记录(1).size(), 1u);

  manager->保存开奖记录(记录("1", "a"));
  const 统计概览结果 overview = 开奖同步审计库(*manager).统计概览();
  // This test configures no lottery of its own, so 19 depends on the set the database starts with
  // and must follow any change to it.
  EXPECT_EQ(overview.彩种数量, 19);
  EXPECT_EQ(overview.开奖记录数量, 1);
  EXPECT_EQ(overview.本地同步状态数量, 1);
  EXPECT_EQ(overview.开奖数据下载记录数量, 2);
  EXPECT_EQ(overview.历史文件导入记录数量, 1);
  // Pins the number of keys, so a field added to or dropped from the dictionary shows up here.
  EXPECT_EQ(转字典(overview).size(), 16u);
}

}  // namespace
