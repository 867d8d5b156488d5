/*
 * Keeps the background services' bookkeeping in SQLite: expiring named locks, run records, request
 * rate limits per source and lottery, and removal of old rows. The database functions work on the
 * caller's Connection and begin no transaction of their own. Taking a lock and passing the rate
 * limit are each one upsert whose WHERE clause makes the decision; changes() tells the outcome, so
 * it must be read before another write on that connection. Times are stored as text and mostly
 * compared as text, so callers need one format that sorts chronologically.
 */
#include "网络数据平台/backend_runtime_store.h"

#include "common/utf8.h"
#include "common/时钟工具.h"
#include "网络数据平台/lottery_record_store.h"

#include <sqlite3.h>

#include <algorithm>

using lottery_record_store::bind_texts;
using sqlite::Connection;
using sqlite::Statement;

namespace backend_runtime_store {

// Steps the statement to its end, so parameters must be bound beforehand. Each row becomes an
// object keyed by column name; no matches give an empty vector.
std::vector<数据行> read_rows(Statement& statement) {
  std::vector<数据行> rows;
  const int columns = statement.column_count();
  while (statement.step()) {
    数据行 row = 数据行::object();
    for (int c = 0; c < columns; ++c) {
      const std::string name = utf8::from_qstring(statement.column_name(c));
      // SQLite types belong to the value, not the column, so the type is asked again for every
      // row. It is read before any conversion, after which sqlite3_column_type is no longer
      // defined.
      switch (sqlite3_column_type(statement.raw(), c)) {
        case SQLITE_NULL:
          row[name] = nullptr;
          break;
        case SQLITE_INTEGER:
          row[name] = statement.int64(c);
          break;
        case SQLITE_FLOAT:
          row[name] = sqlite3_column_double(statement.raw(), c);
          break;
        default:
          row[name] = utf8::from_qstring(statement.text(c));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A free name is inserted; an existing row is overwritten only by its own holder or once it has
// expired. If A holds the lock until 10:05, B gets false at 10:04 and takes over at 10:05, because
// the comparison is <=. A calling again simply extends its lock.
bool try_acquire_service_lock(Connection& connection, const QString& lock_name,
                              const QString& holder, const QString& expires_at,
                              const QString& current_time) {
  Statement& upsert = connection.prepare(
      "INSERT INTO 后台服务锁 (锁名称, 持有者, 过期时间, 更新时间) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT(锁名称) DO UPDATE SET 持有者 = excluded.持有者, 过期时间 = excluded.过期时间, "
      "更新时间 = excluded.更新时间 "
      "WHERE 后台服务锁.持有者 = excluded.持有者 OR 后台服务锁.过期时间 <= ?4");
  bind_texts(upsert, {lock_name, holder, expires_at, current_time});
  upsert.run();
  return connection.changes() > 0;
}

// The expiry is not checked: a holder that comes late still renews as long as nobody has taken the
// lock over. False means the row is gone or belongs to another holder, so the caller no longer
// owns the lock.
bool renew_service_lock(Connection& connection, const QString& lock_name, const QString& holder,
                        const QString& expires_at, const QString& current_time) {
  Statement& update = connection.prepare(
      "UPDATE 后台服务锁 SET 过期时间 = ?3, 更新时间 = ?4 WHERE 锁名称 = ?1 AND 持有者 = ?2");
  bind_texts(update, {lock_name, holder, expires_at, current_time});
  update.run();
  return connection.changes() > 0;
}

// Matching the holder keeps a late release from deleting the lock of whoever took over after
// expiry. Nothing matching is silently accepted.
void release_service_lock(Connection& connection, const QString& lock_name, const QString& holder) {
  Statement& remove =
      connection.prepare("DELETE FROM 后台服务锁 WHERE 锁名称 = ?1 AND 持有者 = ?2");
  bind_texts(remove, {lock_name, holder});
  remove.run();
}

std::vector<数据行> read_service_locks(Connection& connection, const QString& lock_name) {
  if (lock_name.isEmpty()) {
    Statement& all = connection.prepare(
        "SELECT 锁名称, 持有者, 过期时间, 更新时间 FROM 后台服务锁 ORDER BY 更新时间 DESC, 锁名称");
    return read_rows(all);
  }
  Statement& named = connection.prepare(
      "SELECT 锁名称, 持有者, 过期时间, 更新时间 FROM 后台服务锁 WHERE 锁名称 = ?1 "
      "ORDER BY 更新时间 DESC");
  named.bind(1, lock_name);
  return read_rows(named);
}

void write_backend_run_record(Connection& connection, const 后台服务运行记录项& run) {
  Statement& insert = connection.prepare(
      "INSERT INTO 后台服务运行记录 (运行状态, 到期采集任务数, 采集成功任务数, 采集失败任务数, "
      "限流跳过任务数, 新增开奖记录数, 相同开奖记录数, 冲突开奖记录数, 生成补数任务数, "
      "执行补数任务数, 补数完成任务数, 补数失败任务数, 质量报告数量, 清理临时记录数, 错误摘要, "
      "开始时间, 结束时间) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
      "?15, ?16, ?17)");
  insert.bind(1, run.运行状态);
  // The order must follow the column list of the INSERT: these 13 values fill ?2 to ?14, and the
  // texts after the loop continue at ?15. A new counter shifts those numbers too.
  const qint64 counts[] = {run.到期采集任务数, run.采集成功任务数, run.采集失败任务数,
                           run.限流跳过任务数, run.新增开奖记录数, run.相同开奖记录数,
                           run.冲突开奖记录数, run.生成补数任务数, run.执行补数任务数,
                           run.补数完成任务数, run.补数失败任务数, run.质量报告数量,
                           run.清理临时记录数};
  int index = 2;
  for (const qint64 count : counts) {
    insert.bind(index++, count);
  }
  insert.bind(15, run.错误摘要).bind(16, run.开始时间).bind(17, run.结束时间);
  insert.run();
}

std::vector<数据行> read_recent_backend_run_records(Connection& connection, qint64 limit) {
  Statement& select =
      connection.prepare("SELECT * FROM 后台服务运行记录 ORDER BY 结束时间 DESC, id DESC LIMIT ?1");
  // SQLite reads a negative LIMIT as no limit, so it is clamped to 0, which returns no rows.
  select.bind(1, std::max<qint64>(0, limit));
  return read_rows(select);
}

std::vector<数据行> read_recent_collection_run_records(Connection& connection, qint64 limit) {
  Statement& select =
      connection.prepare("SELECT * FROM 采集运行记录 ORDER BY 结束时间 DESC, id DESC LIMIT ?1");
  select.bind(1, std::max<qint64>(0, limit));
  return read_rows(select);
}

// The inner query picks the newest failed runs, the outer one groups them. With limit 3 and newest
// errors X, Y, X the result is X 2, Y 1; equal counts sort by name.
std::vector<数据行> count_recent_collection_error_types(Connection& connection, qint64 limit) {
  // The limit counts runs that had an error, however many clean runs lie between.
  Statement& select = connection.prepare(
      "SELECT 错误类型, COUNT(*) AS 数量 FROM (SELECT 错误类型 FROM 采集运行记录 "
      "WHERE 错误类型 <> '' ORDER BY 结束时间 DESC, id DESC LIMIT ?1) "
      "GROUP BY 错误类型 ORDER BY 数量 DESC, 错误类型 ASC");
  select.bind(1, std::max<qint64>(0, limit));
  return read_rows(select);
}

// A pass returns the default value, a refusal false with the seconds to wait. With an interval of
// 60 and a last request at 12:00:00, a call at 12:00:45 changes nothing and gets 15. Refused calls
// leave the stored time alone, so repeated attempts do not prolong the wait.
限流判断 try_pass_collection_rate_limit(Connection& connection, const QString& source_name,
                                        const QString& lottery_code, qint64 min_interval_seconds,
                                        const QString& current_time) {
  // Without an interval the request passes and no row is written.
  if (min_interval_seconds <= 0) {
    return {};
  }
  // Decision and write in one statement: of two racing requests one wins.
  Statement& upsert = connection.prepare(
      "INSERT INTO 采集限流记录 (来源名称, 彩种代码, 最后请求时间, 最小间隔秒, 更新时间) "
      "VALUES (?1, ?2, ?3, ?4, ?3) ON CONFLICT(来源名称, 彩种代码) DO UPDATE SET "
      "最后请求时间 = excluded.最后请求时间, 最小间隔秒 = excluded.最小间隔秒, "
      "更新时间 = excluded.更新时间 "
      "WHERE CAST(strftime('%s', excluded.最后请求时间) AS INTEGER) - "
      "CAST(strftime('%s', 采集限流记录.最后请求时间) AS INTEGER) >= excluded.最小间隔秒");
  bind_texts(upsert, {source_name, lottery_code, current_time});
  upsert.bind(4, min_interval_seconds);
  upsert.run();
  if (connection.changes() > 0) {
    return {};
  }
  Statement& stored = connection.prepare(
      "SELECT 最后请求时间 FROM 采集限流记录 WHERE 来源名称 = ?1 AND 彩种代码 = ?2");
  bind_texts(stored, {source_name, lottery_code});
  if (!stored.step()) {
    return {};
  }
  const QString last = stored.text(0);
  // Only one step was made, so the statement still stands on its row; the reset ends that read
  // once the text has been taken.
  stored.reset();
  return {false, calculate_rate_limit_wait_seconds(last, min_interval_seconds, current_time)};
}

std::vector<数据行> read_collection_rate_limits(Connection& connection) {
  Statement& select = connection.prepare(
      "SELECT 来源名称, 彩种代码, 最后请求时间, 最小间隔秒, 更新时间 FROM 采集限流记录 "
      "ORDER BY 更新时间 DESC, 来源名称, 彩种代码");
  return read_rows(select);
}

// Interval minus elapsed seconds, at least 1 so that a refused caller is never told to wait zero.
// A last request lying in the future lengthens the wait: 10 seconds ahead with interval 60 gives
// 70.
qint64 calculate_rate_limit_wait_seconds(const QString& last_request_time,
                                         qint64 min_interval_seconds,
                                         const std::optional<QString>& current_time) {
  const auto last = 时钟::解析本地时间(last_request_time);
  const auto now = 时钟::解析本地时间(current_time.value_or(时钟::本地时间文本()));
  // With an unreadable time the elapsed part is unknown, so the full interval is used.
  if (!last || !now) {
    return std::max<qint64>(1, min_interval_seconds);
  }
  return std::max<qint64>(1, min_interval_seconds - last->secsTo(*now));
}

清理结果& 清理结果::operator+=(const 清理结果& other) {
  原始采集记录 += other.原始采集记录;
  采集运行记录 += other.采集运行记录;
  服务器访问日志 += other.服务器访问日志;
  return *this;
}

nlohmann::ordered_json 转字典(const 清理结果& result) {
  return nlohmann::ordered_json{{"原始采集记录", result.原始采集记录},
                                {"采集运行记录", result.采集运行记录},
                                {"服务器访问日志", result.服务器访问日志}};
}

namespace {

// Rows strictly older than the cutoff go; one exactly at it stays. A positive batch limit removes
// the oldest first, through a subselect because plain SQLite builds lack DELETE with LIMIT. Zero
// or less removes all expired rows at once.
qint64 delete_expired(Connection& connection, const std::string& table,
                      const std::string& time_column, const QString& cutoff, qint64 batch_limit) {
  // Table and column names come from the fixed list below, never from input.
  const std::string sql = batch_limit > 0
                              ? "DELETE FROM " + table + " WHERE id IN (SELECT id FROM " + table +
                                    " WHERE " + time_column + " < ?1 ORDER BY " + time_column +
                                    ", id LIMIT ?2)"
                              : "DELETE FROM " + table + " WHERE " + time_column + " < ?1";
  Statement& remove = connection.prepare(sql);
  remove.bind(1, cutoff);
  // Only the batched statement contains ?2.
  if (batch_limit > 0) {
    remove.bind(2, batch_limit);
  }
  remove.run();
  return connection.changes();
}

}  // namespace

// The batch limit applies to each table separately: 500 can remove up to 1500 rows per call. A
// count equal to the limit means more expired rows may remain.
清理结果 cleanup_expired_runtime_records(Connection& connection, const QString& raw_capture_cutoff,
                                         const QString& collection_run_cutoff,
                                         const QString& access_log_cutoff, qint64 batch_limit) {
  清理结果 result;
  result.原始采集记录 =
      delete_expired(connection, "原始采集记录", "抓取时间", raw_capture_cutoff, batch_limit);
  result.采集运行记录 =
      delete_expired(connection, "采集运行记录", "结束时间", collection_run_cutoff, batch_limit);
  result.服务器访问日志 =
      delete_expired(connection, "服务器访问日志", "请求时间", access_log_cutoff, batch_limit);
  return result;
}

}  // namespace backend_runtime_store
