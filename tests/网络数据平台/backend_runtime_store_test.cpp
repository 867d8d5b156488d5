/*
 * Checks the runtime store's service locks, collection rate limits, error counts, batched clean-up
 * and run records against a database connection. The time-dependent calls take their current time
 * or cut-off as text, counted in seconds from one fixed noon, so expiry and waiting are tested to
 * the second without sleeping. The fixture opens its connection after the base set-up and drops it
 * before the base tear-down, so it cannot outlive what the base class provides.
 */
#include "网络数据平台/backend_runtime_store.h"

#include "开奖库测试工具.h"

#include "common/utf8.h"
#include "common/时钟工具.h"

#include <QDateTime>

using namespace backend_runtime_store;

namespace {

QString at(int seconds) {
  return 时钟::格式化(QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0)).addSecs(seconds));
}

class 后台运行库测试 : public 开奖库测试 {
 protected:
  void SetUp() override {
    开奖库测试::SetUp();
    connection.emplace(manager->连接());
  }
  void TearDown() override {
    connection.reset();
    开奖库测试::TearDown();
  }
  void add_run(const QString& end, const QString& error, const QString& status = "失败") {
    Statement& insert = connection->prepare(
        "INSERT INTO 采集运行记录 (来源名称, 彩种代码, 运行状态, 错误类型, 开始时间, 结束时间) "
        "VALUES ('甲', 'ffc', ?1, ?2, ?3, ?3)");
    // Parameter 3 fills both the start and the end column, so a run added here begins and ends in
    // the same second.
    insert.bind(1, status).bind(2, error).bind(3, end);
    insert.run();
  }
  using Statement = sqlite::Statement;
  std::optional<sqlite::Connection> connection;
};

TEST_F(后台运行库测试, 服务锁只给持有者或过期后的接手者) {
  auto& c = *connection;
  EXPECT_TRUE(try_acquire_service_lock(c, "锁", "A", at(120), at(0)));
  // A's lock runs until second 120, so at 119 it still holds and B is refused.
  EXPECT_FALSE(try_acquire_service_lock(c, "锁", "B", at(200), at(119)));
  EXPECT_TRUE(try_acquire_service_lock(c, "锁", "A", at(150), at(10)));  // own lock again
  EXPECT_FALSE(renew_service_lock(c, "锁", "B", at(300), at(20)));
  release_service_lock(c, "锁", "B");
  ASSERT_EQ(read_service_locks(c, "锁").size(), 1u);
  EXPECT_EQ(read_service_locks(c, "锁")[0]["持有者"], "A");
  // A's second call moved the expiry to 150. At exactly 150 the lock already counts as expired, so
  // B takes it over without a release by A.
  EXPECT_TRUE(try_acquire_service_lock(c, "锁", "B", at(400), at(150)));  // expiry reached
  EXPECT_EQ(read_service_locks(c)[0]["持有者"], "B");
  EXPECT_TRUE(renew_service_lock(c, "锁", "B", at(500), at(160)));
  EXPECT_EQ(read_service_locks(c)[0]["过期时间"], utf8::from_qstring(at(500)));
  release_service_lock(c, "锁", "B");
  EXPECT_TRUE(read_service_locks(c).empty());
}

TEST_F(后台运行库测试, 限流拒绝时不挪动最后请求时间) {
  auto& c = *connection;
  EXPECT_EQ(try_pass_collection_rate_limit(c, "甲", "ffc", 60, at(0)), (限流判断{true, 0}));
  EXPECT_EQ(try_pass_collection_rate_limit(c, "甲", "ffc", 60, at(59)), (限流判断{false, 1}));
  // Both refusals count from second 0: 60 - 59 leaves 1 and 60 - 30 leaves 30. If a refusal moved
  // the stored time, a caller that keeps retrying would keep postponing its own turn.
  EXPECT_EQ(try_pass_collection_rate_limit(c, "甲", "ffc", 60, at(30)), (限流判断{false, 30}));
  EXPECT_EQ(read_collection_rate_limits(c)[0]["最后请求时间"], utf8::from_qstring(at(0)));
  EXPECT_EQ(try_pass_collection_rate_limit(c, "甲", "ffc", 60, at(60)), (限流判断{true, 0}));
  EXPECT_EQ(read_collection_rate_limits(c)[0]["最后请求时间"], utf8::from_qstring(at(60)));
  // Another pair has its own row; an interval of 0 stores nothing.
  EXPECT_TRUE(try_pass_collection_rate_limit(c, "乙", "ffc", 60, at(61)).允许);
  EXPECT_EQ(try_pass_collection_rate_limit(c, "丙", "ffc", 0, at(61)), (限流判断{true, 0}));
  EXPECT_EQ(read_collection_rate_limits(c).size(), 2u);
}

TEST(限流等待秒, 解析失败时等待整个间隔) {
  EXPECT_EQ(calculate_rate_limit_wait_seconds(at(0), 60, at(10)), 50);
  // The interval ended long ago, yet the wait is held at a minimum of 1 second.
  EXPECT_EQ(calculate_rate_limit_wait_seconds(at(0), 60, at(600)), 1);
  EXPECT_EQ(calculate_rate_limit_wait_seconds("昨天", 45, at(0)), 45);
  EXPECT_EQ(calculate_rate_limit_wait_seconds(at(0), 0, "坏时间"), 1);
}

TEST_F(后台运行库测试, 错误类型只数最近的出错运行) {
  connection->exec("BEGIN");
  for (int i = 0; i < 250; ++i) {
    add_run(at(i * 2), i < 50 ? "旧错误" : "接口限流");
    add_run(at(i * 2 + 1), "", "成功");
  }
  connection->exec("COMMIT");
  add_run(at(1000), "解析失败");
  // The window of 200 covers failed runs only: the one parse failure plus the newest 199 of the
  // 200 rate-limit failures. The 50 oldest failures fall outside it, and the interleaved successes
  // take up no places.
  const auto counts = count_recent_collection_error_types(*connection, 200);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0]["错误类型"], "接口限流");
  EXPECT_EQ(counts[0]["数量"], 199);
  EXPECT_EQ(counts[1]["错误类型"], "解析失败");
  EXPECT_EQ(counts[1]["数量"], 1);
  const auto recent = read_recent_collection_run_records(*connection, 2);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0]["结束时间"], utf8::from_qstring(at(1000)));
  EXPECT_TRUE(recent[0].contains("建议等待秒"));  // all columns
}

TEST_F(后台运行库测试, 分批清理先删最旧的行) {
  for (int i = 0; i < 250; ++i) {
    add_run(at(i), "");
  }
  add_run(at(5000), "");
  // The second cut-off governs the run records. All 250 rows of seconds 0 to 249 are older than
  // it, but the limit of 100 removes just seconds 0 to 99, so the oldest survivor is second 100.
  清理结果 result = cleanup_expired_runtime_records(*connection, at(0), at(4000), at(0), 100);
  EXPECT_EQ(result, (清理结果{0, 100, 0}));
  EXPECT_EQ(查询文本("SELECT MIN(结束时间) FROM 采集运行记录"), at(100));
  result = cleanup_expired_runtime_records(*connection, at(0), at(4000), at(0));
  EXPECT_EQ(result.采集运行记录, 150);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 采集运行记录"), 1);
  EXPECT_EQ(转字典(result).dump(), R"({"原始采集记录":0,"采集运行记录":150,"服务器访问日志":0})");
}

TEST_F(后台运行库测试, 后台运行按结束时间倒序) {
  后台服务运行记录项 run;
  run.运行状态 = "成功";
  run.到期采集任务数 = 10;
  run.采集成功任务数 = 8;
  run.清理临时记录数 = 3;
  run.开始时间 = at(0);
  run.结束时间 = at(5);
  write_backend_run_record(*connection, run);
  // The same record is written again with a new status and end time, so the newer row still
  // carries the counts 8 and 3.
  run.运行状态 = "部分失败";
  run.结束时间 = at(9);
  write_backend_run_record(*connection, run);
  const auto rows = read_recent_backend_run_records(*connection, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["运行状态"], "部分失败");
  EXPECT_EQ(rows[0]["采集成功任务数"], 8);
  EXPECT_EQ(rows[0]["清理临时记录数"], 3);
}

}  // namespace
