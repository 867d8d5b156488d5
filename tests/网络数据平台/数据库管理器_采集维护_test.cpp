/*
 * Checks the upkeep around collecting draws: failure streaks, backfill tasks, conflict handling,
 * service locks, quality snapshots and the cleanup of old records. The store objects are mostly
 * built anew for each call around the fixture's manager, so what one call leaves for the next
 * travels through the database. Time comes from a test clock that the tests set by hand, which
 * makes written stamps, waiting order and lock expiry predictable. A test therefore has to set the
 * clock before the write whose time it relies on.
 */
#include "网络数据平台/backfill_task_store.h"
#include "网络数据平台/后台服务运行库.h"
#include "网络数据平台/补数冲突库.h"
#include "网络数据平台/采集运行记录库.h"

#include "开奖库测试工具.h"

#include "common/utf8.h"
#include "common/时钟工具.h"

#include <QDateTime>

using namespace backfill_task_store;

namespace {

// Adds a settable clock to the draw database fixture, so that tests can place writes at chosen
// seconds without sleeping.
class 采集维护测试 : public 开奖库测试 {
 protected:
  // The clock the manager stamps its writes with.
  void set_now(int seconds) {
    clock.reset();
    // Counts from local noon, so set_now(2) shows up in stored times as 12:00:02. The clock stands
    // still until the next call, and writes in between share one second.
    clock.emplace(QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0)).addSecs(seconds).toUTC());
  }
  // Moves the clock before recording, so the position of a run in the history follows from
  // end_seconds.
  void run(const QString& source, const QString& status, int end_seconds) {
    set_now(end_seconds);
    采集运行记录库(*manager).记录采集运行(source, "ffc", status, 1);
  }
  // Empty until the first set_now; after that it keeps the test clock alive until the fixture
  // goes.
  std::optional<时钟::测试时钟> clock;
};

TEST_F(采集维护测试, 连续失败在第一条非失败处停止) {
  EXPECT_EQ(采集运行记录库(*manager).统计彩种连续失败次数("ffc"), 0);
  run("主", "失败", 1);
  run("主", "成功", 2);
  run("主", "失败", 3);
  run("主", "失败", 4);
  // Counted back from the newest run: the failures at 4 and 3 count, the success at 2 stops the
  // count, and the failure at 1 is never reached.
  EXPECT_EQ(采集运行记录库(*manager).统计连续失败次数("主", "ffc"), 2);
  EXPECT_EQ(采集运行记录库(*manager).统计彩种连续失败次数("ffc"), 2);
  run("备", "成功", 5);  // a backup source's success ends the lottery's streak
  EXPECT_EQ(采集运行记录库(*manager).统计彩种连续失败次数("ffc"), 0);
  EXPECT_EQ(采集运行记录库(*manager).统计连续失败次数("主", "ffc"), 2);
  // Only the status 失败 counts, so a newest run of 超时 brings the streak of this source to zero.
  run("主", "超时", 6);
  EXPECT_EQ(采集运行记录库(*manager).统计连续失败次数("主", "ffc"), 0);
  // This is the time of the source's last success, at second 2, not of the later failures or the
  // timeout.
  EXPECT_EQ(采集运行记录库(*manager).读取最近采集时间("主", "ffc").right(8), "12:00:02");
  const auto latest = 采集运行记录库(*manager).读取彩种最近成功采集记录("ffc");
  EXPECT_EQ(latest["来源名称"], "备");
  EXPECT_FALSE(latest.contains("id"));
  EXPECT_TRUE(采集运行记录库(*manager).读取彩种最近成功采集记录("other").empty());
}

TEST_F(采集维护测试, 补数任务保存两次刷新数量但保留状态) {
  set_now(0);
  EXPECT_EQ(补数冲突库(*manager).保存补数任务("ffc", "100", "110", 11), "新增");
  const qint64 id = 查询数量("SELECT id FROM 补数任务");
  // Sets 7 as the remaining count, and the final true counts one attempt. The second save below is
  // checked against these values.
  补数冲突库(*manager).更新补数任务状态(id, BACKFILL_STATUS_FAILED, "超时", 7, true);
  set_now(10);
  // The same lottery and range find the existing task. Both missing counts become 9, the earlier 7
  // included, and the priority becomes 80, while status, attempts and last error stay as they
  // were.
  EXPECT_EQ(补数冲突库(*manager).保存补数任务("ffc", "100", "110", 9, 80, "重检"), "已存在");
  const auto task = 补数冲突库(*manager).读取补数任务(id);
  ASSERT_TRUE(task);
  EXPECT_EQ((*task)["剩余缺失数量"], 9);
  EXPECT_EQ((*task)["缺失数量"], 9);
  EXPECT_EQ((*task)["任务状态"], "补数失败");
  EXPECT_EQ((*task)["尝试次数"], 1);
  EXPECT_EQ((*task)["优先级"], 80);
  EXPECT_EQ((*task)["最近错误"], "超时");
  EXPECT_FALSE(补数冲突库(*manager).读取补数任务(id + 1));
}

TEST_F(采集维护测试, 待处理任务按优先级再按等待时间) {
  set_now(0);
  补数冲突库(*manager).保存补数任务("ffc", "1", "2", 2, 50);
  set_now(1);
  补数冲突库(*manager).保存补数任务("ffc", "3", "4", 2, 90);
  set_now(2);
  补数冲突库(*manager).保存补数任务("ffc", "5", "6", 2, 50);
  补数冲突库(*manager).保存补数任务("ffc", "7", "8", 2, 50);
  补数冲突库(*manager).保存补数任务("ffc", "9", "10", 2, 50);
  const qint64 running = 查询数量("SELECT id FROM 补数任务 WHERE 起始期号 = '7'");
  const qint64 done = 查询数量("SELECT id FROM 补数任务 WHERE 起始期号 = '9'");
  补数冲突库(*manager).更新补数任务状态(running, BACKFILL_STATUS_RUNNING);
  补数冲突库(*manager).更新补数任务状态(done, BACKFILL_STATUS_COMPLETED, "", 0);
  // Priority 90 puts issue 3 first although it was saved later; the two tasks of priority 50
  // follow by age, second 0 before second 2. Running and completed tasks are left out.
  const auto pending = 补数冲突库(*manager).读取待处理补数任务();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0]["起始期号"], "3");
  EXPECT_EQ(pending[1]["起始期号"], "1");
  EXPECT_EQ(pending[2]["起始期号"], "5");
  EXPECT_EQ(补数冲突库(*manager).读取待处理补数任务(1).size(), 1u);
  // Counts tasks, not missing issues: three open tasks of two issues each give 3, not 6.
  EXPECT_EQ(补数冲突库(*manager).统计待补数数量("ffc"), 3);
  EXPECT_EQ(补数冲突库(*manager).统计待补数数量("other"), 0);
}

TEST_F(采集维护测试, 确认历史缺口关闭待处理任务和缺期记录) {
  set_now(0);
  // Without open tasks the result still reports zeros, but has no list of task ids. The lottery
  // code is trimmed.
  EXPECT_EQ(补数冲突库(*manager).确认历史缺口任务(" ffc ").dump(),
            R"({"彩种代码":"ffc","确认任务数":0,"确认缺失数量":0,"更新缺期记录数":0})");
  // The tasks get ids 1 to 4 in this order in the empty table, and the literal ids below rely on
  // it.
  补数冲突库(*manager).保存补数任务("ffc", "1", "3", 3);
  补数冲突库(*manager).保存补数任务("ffc", "5", "6", 2);
  补数冲突库(*manager).保存补数任务("ffc", "8", "8", 1);
  补数冲突库(*manager).保存补数任务("tx", "1", "2", 2);
  补数冲突库(*manager).更新补数任务状态(3, BACKFILL_STATUS_COMPLETED);
  // A failed task is still open and gets confirmed with the waiting one, whereas the completed
  // task 3 is left alone.
  补数冲突库(*manager).更新补数任务状态(2, BACKFILL_STATUS_FAILED);
  补数冲突库(*manager).记录缺期检测("ffc", "1", "3", 3);
  补数冲突库(*manager).记录缺期检测("tx", "1", "2", 2);
  // Longer than the 64 characters kept of an operator's name, so the stored note must end after
  // 64.
  const QString who(70, QLatin1Char('x'));
  const auto result = 补数冲突库(*manager).确认历史缺口任务("ffc", "", who);
  EXPECT_EQ(result["确认任务数"], 2);
  // Tasks 1 and 2 add up to 3 + 2 missing issues.
  EXPECT_EQ(result["确认缺失数量"], 5);
  EXPECT_EQ(result["更新缺期记录数"], 1);
  EXPECT_EQ(result["任务编号列表"], nlohmann::ordered_json::array({1, 2}));
  EXPECT_EQ(查询文本("SELECT 最近错误 FROM 补数任务 WHERE id = 1"),
            "已确认历史缺口：管理员确认该历史缺口暂时无法回补；操作人=" + QString(64, 'x'));
  EXPECT_EQ(补数冲突库(*manager).统计待补数数量("ffc"), 0);
  EXPECT_EQ(补数冲突库(*manager).统计待补数数量("tx"), 1);
  EXPECT_EQ(查询行("SELECT 彩种代码, 处理状态 FROM 缺期检测记录 ORDER BY id"),
            QStringList({"ffc|已确认历史缺口", "tx|待补数"}));
  // The note is trimmed, and a blank operator drops the operator part altogether.
  EXPECT_EQ(confirmed_gap_note("  无法回补 ", " "), "已确认历史缺口：无法回补");
}

TEST(补数状态筛选, 只接受两个字段且至少一个状态) {
  // Numbering starts at 3 so the clause can follow two parameters of a larger query. The blank
  // status is dropped without using up a number, which leaves ?3 and ?4 for the other two.
  const auto filter = build_status_in_clause("任务状态", {" 待补数 ", "", "补数失败"}, 3);
  EXPECT_EQ(filter.条件, "任务状态 IN (?3, ?4)");
  EXPECT_EQ(filter.参数, QStringList({"待补数", "补数失败"}));
  EXPECT_EQ(build_pending_gap_where_clause().条件, "处理状态 IN (?1)");
  // A column name becomes part of the SQL text and cannot be bound as a parameter, so names
  // outside the permitted ones must be refused.
  const std::vector<std::pair<QString, QStringList>> bad = {
      {"彩种代码", {"待补数"}},
      {"任务状态; DROP TABLE 补数任务", {"待补数"}},
  };
  for (const auto& [column, statuses] : bad) {
    try {
      build_status_in_clause(column, statuses);
      ADD_FAILURE() << column.toStdString();
    } catch (const 开奖数据库错误& error) {
      EXPECT_STREQ(error.what(), "不支持的补数状态字段");
    }
  }
  try {
    // Blank statuses are dropped first, so a list of nothing else counts as empty and is an error,
    // not a clause without values.
    build_status_in_clause("处理状态", {" ", ""});
    ADD_FAILURE();
  } catch (const 开奖数据库错误& error) {
    EXPECT_STREQ(error.what(), "补数状态不能为空");
  }
}

TEST_F(采集维护测试, 空彩种代码不能确认缺口) {
  try {
    补数冲突库(*manager).确认历史缺口任务("  ");
    ADD_FAILURE();
  } catch (const 开奖数据库错误& error) {
    EXPECT_STREQ(error.what(), "彩种代码不能为空");
  }
}

TEST_F(采集维护测试, 冲突审核采用新数据记下修正变更) {
  set_now(0);
  manager->保存开奖记录(记录("20260601001", "1,2,3,4,5"));
  // A differing number from another source is only recorded as a conflict; the stored draw stays
  // until someone decides.
  EXPECT_EQ(
      保存结果文本(manager->保存开奖记录(记录("20260601001", "9,2,3,4,5", "trx_ffc", "备源"))),
      "冲突");
  EXPECT_EQ(保存结果文本(manager->保存开奖记录(记录("20260601002", "1,1,1,1,1"))), "新增");
  EXPECT_EQ(保存结果文本(manager->保存开奖记录(记录("20260601002", "2,2,2,2,2", "trx_ffc", "乙"))),
            "冲突");
  const auto pending = 补数冲突库(*manager).读取待处理冲突记录();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(补数冲突库(*manager).统计待处理冲突数量("trx_ffc"), 2);
  const qint64 first = pending[0]["id"].get<qint64>();
  const qint64 cursor = manager->读取最新数据变更游标();
  EXPECT_EQ(补数冲突库(*manager).处理数据冲突(first, "采用新数据"), "已采用新数据");
  EXPECT_EQ(manager->读取指定开奖记录("trx_ffc", "20260601001")->开奖号码, "9,2,3,4,5");
  // Adopting the new data logs a change, so readers that follow the cursor receive the corrected
  // draw. Keeping the old data, further down, must leave the cursor where it is.
  EXPECT_GT(manager->读取最新数据变更游标(), cursor);
  EXPECT_EQ(查询文本("SELECT 修正原因 FROM 数据修正记录"),
            QStringLiteral("处理冲突记录 %1：采用新数据").arg(first));
  // No operator was passed, so the handler is recorded as 系统.
  EXPECT_EQ((*补数冲突库(*manager).读取冲突记录(first))["处理人"], "系统");
  const qint64 second = pending[1]["id"].get<qint64>();
  const qint64 before = manager->读取最新数据变更游标();
  EXPECT_EQ(补数冲突库(*manager).处理数据冲突(second, "保留原数据", "", "张三"), "已保留原数据");
  EXPECT_EQ(manager->读取最新数据变更游标(), before);
  EXPECT_EQ(manager->读取指定开奖记录("trx_ffc", "20260601002")->开奖号码, "1,1,1,1,1");
  // A conflict can be settled once; a second decision on it is refused.
  EXPECT_THROW(补数冲突库(*manager).处理数据冲突(second, "保留原数据"), 开奖数据库错误);
  EXPECT_EQ(补数冲突库(*manager).统计待处理冲突数量("trx_ffc"), 0);
  EXPECT_FALSE(补数冲突库(*manager).读取冲突记录(999));
}

TEST_F(采集维护测试, 后台服务锁零秒有效期也要过一秒) {
  set_now(0);
  // A validity of zero is raised to one second. B is therefore refused at the same instant and
  // succeeds once the clock reaches second 1.
  EXPECT_TRUE(后台服务运行库(*manager).尝试获取后台服务锁("锁", "A", 0));
  EXPECT_FALSE(后台服务运行库(*manager).尝试获取后台服务锁("锁", "B"));
  set_now(1);
  EXPECT_TRUE(后台服务运行库(*manager).尝试获取后台服务锁("锁", "B"));
  // A lost the lock to B and can no longer renew it.
  EXPECT_FALSE(后台服务运行库(*manager).续期后台服务锁("锁", "A"));
  EXPECT_TRUE(后台服务运行库(*manager).续期后台服务锁("锁", "B", 30));
  // Renewal counts from the current time: second 1 plus 30 gives 12:00:31. The first 11 characters
  // are the date and its separator.
  EXPECT_EQ(后台服务运行库(*manager).读取后台服务锁()[0]["过期时间"].get<std::string>().substr(11),
            "12:00:31");
}

TEST_F(采集维护测试, 质量快照整行替换并按健康状态排序) {
  set_now(0);
  采集运行记录库(*manager).保存数据质量快照({"ffc", "1", "", "", 3, 2, 1, "需要关注", "缺期"});
  采集运行记录库(*manager).保存数据质量快照({"aaa", "5", "", "", 0, 0, 0, "正常", ""});
  // Replaces the first ffc snapshot as a whole: the pending count falls from 2 to 0 and the old
  // risk text is cleared, not merged.
  采集运行记录库(*manager).保存数据质量快照({"ffc", "2", "", "", 0, 0, 0, "正常", ""});
  const auto rows = 采集运行记录库(*manager).读取数据质量快照();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["彩种代码"], "aaa");
  EXPECT_EQ(rows[1]["最新期号"], "2");
  EXPECT_EQ(rows[1]["待补数数量"], 0);
  EXPECT_EQ(rows[1]["风险说明"], "");
}

TEST_F(采集维护测试, 分批清理每批至少一百行直到删完) {
  set_now(0);
  {
    sqlite::Connection c = manager->连接();
    sqlite::Statement& insert =
        c.prepare("INSERT INTO 原始采集记录 (来源名称, 原始内容, 抓取时间) VALUES ('甲', '', ?1)");
    for (int i = 0; i < 250; ++i) {
      insert.bind(1, QStringLiteral("2026-05-01 00:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
      insert.run();
      // SQLite refuses new bindings on a statement that has been stepped and not reset, so each
      // row needs this before the next bind.
      insert.reset();
    }
  }
  // Stamped with the test clock, a month after the 250 rows above, so this one record must survive
  // the cleanup.
  采集运行记录库(*manager).记录原始采集("甲", "ffc", "", "新内容", true);
  sqlite::Connection c = manager->连接();
  c.exec(
      "INSERT INTO 服务器访问日志 (请求时间) VALUES ('2026-04-01T00:00:00'), "
      "('2026-05-31T12:00:00.5')");
  // The batch size of 10 is raised to 100, and one batch is allowed, so 100 of the 250 old records
  // go. The next call sets no batch count and removes the other 150.
  const auto one = 后台服务运行库(*manager).分批清理过期临时记录(10, 1);
  EXPECT_EQ(one.原始采集记录, 100);
  EXPECT_EQ(one.服务器访问日志, 1);
  const auto rest = 后台服务运行库(*manager).分批清理过期临时记录(10);
  EXPECT_EQ(rest.原始采集记录, 150);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 原始采集记录"), 1);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 服务器访问日志"), 1);
  EXPECT_EQ(后台服务运行库(*manager).清理过期临时记录().合计(), 0);
}

// On empty tables the lists come back empty, a missing time is an empty string and a count is
// zero, so callers need no special case.
TEST_F(采集维护测试, 空表读取不报错) {
  EXPECT_TRUE(采集运行记录库(*manager).读取最近采集运行记录().empty());
  EXPECT_TRUE(采集运行记录库(*manager).统计最近采集错误类型().empty());
  EXPECT_TRUE(补数冲突库(*manager).读取待处理冲突记录().empty());
  EXPECT_TRUE(采集运行记录库(*manager).读取数据质量快照().empty());
  EXPECT_TRUE(后台服务运行库(*manager).读取后台服务锁().empty());
  EXPECT_TRUE(后台服务运行库(*manager).读取采集限流记录().empty());
  EXPECT_TRUE(后台服务运行库(*manager).读取最近后台服务运行记录().empty());
  EXPECT_EQ(采集运行记录库(*manager).读取最近采集时间("甲", "ffc"), "");
  EXPECT_EQ(补数冲突库(*manager).统计待处理冲突数量("ffc"), 0);
}

}  // namespace
