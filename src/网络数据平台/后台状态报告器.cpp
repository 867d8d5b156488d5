/*
 * Builds the status report of the backend service from stored rows. 生成报告 reads eight row lists
 * through three stores over one manager, and a small reader function per list turns the loose rows
 * into typed records. 汇总后台状态 then derives the counts and the verdict from those lists alone,
 * without touching the database, so it has to run after they are filled.
 */
#include "网络数据平台/后台状态报告器.h"

#include "common/utf8.h"
#include "common/时钟工具.h"
#include "网络数据平台/后台服务运行库.h"
#include "网络数据平台/补数冲突库.h"
#include "网络数据平台/采集运行记录库.h"

#include <algorithm>

namespace 后台状态报告器_文件 {

using 数据行 = backend_runtime_store::数据行;

// An absent or null column gives empty text. Strings are taken directly, since dump would put
// quotes around them; other values use their JSON form, so 12 becomes "12".
QString 行字段文本(const 数据行& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) {
    return {};
  }
  return it->is_string() ? utf8::to_qstring(it->get_ref<const std::string&>())
                         : utf8::to_qstring(it->dump());
}

// Integers are tried first, because a detour through double loses digits past 2^53. Fractions are
// cut toward zero (3.9 gives 3), the text "12" gives 12, and text that is no number, null or an
// absent column gives 0.
qint64 count_of(const 数据行& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) {
    return 0;
  }
  if (it->is_number_integer()) {
    return it->get<qint64>();
  }
  if (it->is_number()) {
    return static_cast<qint64>(it->get<double>());
  }
  return it->is_string() ? utf8::to_qstring(it->get_ref<const std::string&>()).toLongLong() : 0;
}

bool failed_round(const QString& status) {
  return status == QStringLiteral("失败") || status == QStringLiteral("部分失败");
}

// Only the first lock row is judged; the caller reads the rows by one lock name.
QString lock_state(const std::vector<服务锁记录行>& locks, const QString& now) {
  if (locks.empty()) {
    return QStringLiteral("未持锁");
  }
  const QString expiry = locks.front().过期时间;
  // An unreadable expiry is sorted out first, as comparing it as text would still give an answer,
  // but a meaningless one.
  if (!时钟::解析本地时间(expiry)) {
    return QStringLiteral("锁时间异常");
  }
  // Text order equals time order only while both texts share one fixed-width format. A lock
  // expiring exactly now still counts as running.
  return expiry >= now ? QStringLiteral("运行中") : QStringLiteral("锁已过期");
}

// The stored rows as typed records; `read` fills one record from one row.
template <typename Record>
std::vector<Record> records(const std::vector<数据行>& rows, Record (*read)(const 数据行& row)) {
  // The order of the rows is kept, which the overview needs to find the latest round at the front.
  std::vector<Record> list;
  list.reserve(rows.size());
  for (const 数据行& row : rows) {
    list.push_back(read(row));
  }
  return list;
}

// The values fill the struct by position. Swapping two counts would still compile, so the order
// here must follow the struct's fields, as in the readers below.
后台运行记录行 backend_run(const 数据行& r) {
  return {行字段文本(r, "运行状态"),     count_of(r, "到期采集任务数"),
          count_of(r, "采集成功任务数"), count_of(r, "限流跳过任务数"),
          count_of(r, "执行补数任务数"), count_of(r, "补数完成任务数"),
          行字段文本(r, "错误摘要"),     行字段文本(r, "结束时间")};
}

采集运行记录行 collection_run(const 数据行& r) {
  return {行字段文本(r, "来源名称"), 行字段文本(r, "彩种代码"), 行字段文本(r, "运行状态"),
          count_of(r, "成功条数"),   行字段文本(r, "错误类型"), 行字段文本(r, "失败原因"),
          行字段文本(r, "结束时间")};
}

采集错误统计行 error_kind(const 数据行& r) {
  return {行字段文本(r, "错误类型"), count_of(r, "数量")};
}

数据质量快照行 quality_snapshot(const 数据行& r) {
  return {行字段文本(r, "彩种代码"),     行字段文本(r, "健康状态"), 行字段文本(r, "最新期号"),
          行字段文本(r, "最新开奖时间"), count_of(r, "待补数数量"), count_of(r, "待处理冲突数量"),
          行字段文本(r, "风险说明")};
}

采集限流记录行 rate_limit(const 数据行& r) {
  return {行字段文本(r, "来源名称"), 行字段文本(r, "彩种代码"), 行字段文本(r, "最后请求时间"),
          count_of(r, "最小间隔秒"), 行字段文本(r, "更新时间")};
}

待补数任务行 backfill_task(const 数据行& r) {
  return {行字段文本(r, "彩种代码"), 行字段文本(r, "起始期号"),   行字段文本(r, "结束期号"),
          行字段文本(r, "任务状态"), count_of(r, "剩余缺失数量"), 行字段文本(r, "最近错误")};
}

待处理冲突行 conflict(const 数据行& r) {
  return {行字段文本(r, "彩种代码"), 行字段文本(r, "期号"),   行字段文本(r, "原号码"),
          行字段文本(r, "新号码"),   行字段文本(r, "新来源"), 行字段文本(r, "来源名称"),
          行字段文本(r, "创建时间")};
}

服务锁记录行 service_lock(const 数据行& r) {
  return {行字段文本(r, "锁名称"), 行字段文本(r, "持有者"), 行字段文本(r, "过期时间")};
}

}  // namespace 后台状态报告器_文件

后台状态总览 汇总后台状态(const 后台状态报告& r, const QString& now) {
  using namespace 后台状态报告器_文件;
  后台状态总览 overview;
  // Relies on the rounds being listed newest first; null when there are none.
  const 后台运行记录行* latest = r.后台运行记录.empty() ? nullptr : &r.后台运行记录.front();
  overview.启用彩种数量 = static_cast<qint64>(r.数据质量快照.size());
  for (const auto& snapshot : r.数据质量快照) {
    // Any other status counts as abnormal, including the empty text of a missing column.
    if (snapshot.健康状态 != QStringLiteral("正常")) {
      ++overview.异常彩种数量;
    }
    overview.待补数任务数 += snapshot.待补数数量;
    overview.待处理冲突数 += snapshot.待处理冲突数量;
  }
  // Without snapshots the open-work lists are counted instead. 生成报告 reads them with a row limit,
  // so these numbers can be lower than the real backlog.
  if (r.数据质量快照.empty()) {
    overview.待补数任务数 = static_cast<qint64>(r.待补数任务.size());
    overview.待处理冲突数 = static_cast<qint64>(r.待处理冲突.size());
  }
  // Covers every round in the list, so an older failure still counts here although the verdict
  // below looks only at the latest round.
  for (const auto& run : r.后台运行记录) {
    if (failed_round(run.运行状态)) {
      ++overview.最近失败轮数;
    }
    overview.最近限流跳过数 += run.限流跳过任务数;
  }
  overview.最近后台运行数量 = static_cast<qint64>(r.后台运行记录.size());
  overview.最近采集错误类型数 = static_cast<qint64>(r.采集错误统计.size());
  overview.最近后台运行状态 = latest ? latest->运行状态 : QStringLiteral("未运行");
  if (latest) {
    overview.最近后台结束时间 = latest->结束时间;
    overview.最近后台错误摘要 = latest->错误摘要;
  }
  // The lock state is reported beside the verdict and does not affect it.
  overview.服务锁状态 = lock_state(r.服务锁记录, now);
  // The order matters: without a round the service is "未运行" even if lotteries are abnormal. After
  // that, one abnormal lottery or one error kind is enough for "需要关注", even when the latest round
  // went well.
  if (!latest) {
    overview.服务状态 = QStringLiteral("未运行");
  } else if (failed_round(overview.最近后台运行状态) || overview.异常彩种数量 > 0 ||
             overview.最近采集错误类型数 > 0) {
    overview.服务状态 = QStringLiteral("需要关注");
  } else {
    overview.服务状态 = QStringLiteral("正常");
  }
  return overview;
}

// A null manager is accepted; each report then makes its own.
后台状态报告器::后台状态报告器(std::shared_ptr<const 数据库管理器> 数据库)
    : m_database(std::move(数据库)) {}

后台状态报告 后台状态报告器::生成报告(qint64 最近轮数, qint64 最近采集条数, qint64 待办条数) const {
  // Made on first use, off the GUI thread: the default manager reads settings.
  const std::shared_ptr<const 数据库管理器> database =
      m_database ? m_database : std::make_shared<const 数据库管理器>();
  // Comes before the reads, which need the tables in place.
  database->确保数据库已初始化();
  using namespace 后台状态报告器_文件;
  const 采集运行记录库 runs(*database);
  const 补数冲突库 backfill(*database);
  const 后台服务运行库 backend(*database);
  后台状态报告 report;
  report.后台运行记录 = records(backend.读取最近后台服务运行记录(最近轮数), backend_run);
  report.采集运行记录 = records(runs.读取最近采集运行记录(最近采集条数), collection_run);
  // The error count looks at one run or more: asking for 0 collection runs passes 0 to the read
  // above but 1 here.
  report.采集错误统计 =
      records(runs.统计最近采集错误类型(std::max<qint64>(1, 最近采集条数)), error_kind);
  report.数据质量快照 = records(runs.读取数据质量快照(), quality_snapshot);
  report.采集限流记录 = records(backend.读取采集限流记录(), rate_limit);
  report.待补数任务 = records(backfill.读取待处理补数任务(待办条数), backfill_task);
  report.待处理冲突 = records(backfill.读取待处理冲突记录(待办条数), conflict);
  report.服务锁记录 = records(backend.读取后台服务锁(后台服务锁名称), service_lock);
  // The time is taken after the lock was read, so a lease that ran out during the reads shows as
  // expired.
  report.总览 = 汇总后台状态(report, 时钟::本地时间文本());
  return report;
}
