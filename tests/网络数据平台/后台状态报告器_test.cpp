/*
 * Checks the status report at two levels. Database tests write runs, a lock and a backfill task
 * through the stores, then read them back through a second manager opened on the same path;
 * summary tests build report structs by hand and pass them to the summary function with a fixed
 * time text, so they need no database.
 */
#include "网络数据平台/backend_status_reporter.h"
#include "网络数据平台/后台服务运行库.h"
#include "网络数据平台/补数冲突库.h"

#include "common/时钟工具.h"
#include "开奖库测试工具.h"

#include <QDateTime>

namespace {

class 后台报告测试 : public 开奖库测试 {
 protected:
  后台状态报告 report() const {
    const 后台状态报告器 reporter(std::make_shared<const 数据库管理器>(std::nullopt, path));
    return reporter.生成报告();
  }
};

TEST_F(后台报告测试, 空库未运行未持锁全为零) {
  const 后台状态总览 overview = report().总览;
  EXPECT_EQ(overview, (后台状态总览{"未运行", "未持锁", "未运行", "", "", 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(后台报告测试, 读取最近运行并汇总) {
  const 时钟::测试时钟 clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0)).toUTC());
  backend_runtime_store::后台服务运行记录项 run;
  run.运行状态 = "成功";
  run.限流跳过任务数 = 2;
  run.开始时间 = "2026-06-01 11:00:00";
  run.结束时间 = "2026-06-01 11:00:05";
  后台服务运行库(*manager).记录后台服务运行(run);
  // The same struct is saved twice with only some fields changed, so both rows carry 2 skipped
  // tasks and the total below is 2 + 2 = 4.
  run.运行状态 = "部分失败";
  run.错误摘要 = "来源超时";
  run.结束时间 = "2026-06-01 11:30:05";
  后台服务运行库(*manager).记录后台服务运行(run);
  后台服务运行库(*manager).尝试获取后台服务锁(后台状态报告器::后台服务锁名称, "服务一");
  补数冲突库(*manager).保存补数任务("ffc", "1", "2", 2);
  const 后台状态报告 r = report();
  EXPECT_EQ(r.总览.服务状态, "需要关注");
  EXPECT_EQ(r.总览.服务锁状态, "运行中");
  EXPECT_EQ(r.总览.最近后台运行状态, "部分失败");
  EXPECT_EQ(r.总览.最近后台错误摘要, "来源超时");
  EXPECT_EQ(r.总览.最近后台结束时间, "2026-06-01 11:30:05");
  EXPECT_EQ(r.总览.最近后台运行数量, 2);
  EXPECT_EQ(r.总览.最近失败轮数, 1);
  EXPECT_EQ(r.总览.最近限流跳过数, 4);
  EXPECT_EQ(r.总览.待补数任务数, 1);  // no snapshot: the pending list's length
  EXPECT_EQ(r.待补数任务.size(), 1u);
  EXPECT_EQ(r.服务锁记录.size(), 1u);
}

后台状态报告 with_lock(const char* expiry) {
  后台状态报告 r;
  r.服务锁记录.push_back({.锁名称 = "x", .过期时间 = expiry});
  return r;
}

TEST(后台状态汇总, 服务锁和服务状态的判断) {
  const QString now = "2026-06-01 12:00:00";
  // An expiry equal to now still counts as held; one second earlier is expired, and text that is
  // not a time gets its own state.
  EXPECT_EQ(汇总后台状态(with_lock("2026-06-01 12:00:00"), now).服务锁状态, "运行中");
  EXPECT_EQ(汇总后台状态(with_lock("2026-06-01 11:59:59"), now).服务锁状态, "锁已过期");
  EXPECT_EQ(汇总后台状态(with_lock("下周"), now).服务锁状态, "锁时间异常");

  后台状态报告 r;
  r.后台运行记录.push_back({.运行状态 = "成功", .限流跳过任务数 = 1});
  EXPECT_EQ(汇总后台状态(r, now).服务状态, "正常");
  r.数据质量快照.push_back({.健康状态 = "正常", .待补数数量 = 3, .待处理冲突数量 = 1});
  r.数据质量快照.push_back({.健康状态 = "缺期待补", .待补数数量 = 2});
  r.待补数任务.resize(1);
  const 后台状态总览 overview = 汇总后台状态(r, now);
  EXPECT_EQ(overview.服务状态, "需要关注");
  EXPECT_EQ(overview.启用彩种数量, 2);
  // Only the second snapshot counts as abnormal: the first stays 正常 although it has 3 issues to
  // backfill.
  EXPECT_EQ(overview.异常彩种数量, 1);
  EXPECT_EQ(overview.待补数任务数, 5);  // the snapshots' sums, not the capped list
  EXPECT_EQ(overview.待处理冲突数, 1);
  r.数据质量快照.pop_back();
  r.采集错误统计.push_back({.错误类型 = "接口限流", .数量 = 1});
  EXPECT_EQ(汇总后台状态(r, now).服务状态, "需要关注");
}

}  // namespace
