#pragma once

#include "网络数据平台/sqlite_db.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

// The runtime tables of the platform's background collection service: the
// service lock, its round records, the collection runs it reads, the
// per-source rate limits and the age-based cleanup. Connection-level
// helpers; the caller owns the transaction and supplies the times.
namespace backend_runtime_store {

// One table row: column name -> value (text, integer, real or null), in
// the table's column order.
using 数据行 = nlohmann::ordered_json;

// Every remaining row of a stepped-fresh statement, all columns.
std::vector<数据行> read_rows(sqlite::Statement& statement);

// Lock acquisition and renewal are single conditional statements, so two
// contenders can never both win.
bool try_acquire_service_lock(sqlite::Connection& connection, const QString& lock_name,
                              const QString& holder, const QString& expires_at,
                              const QString& current_time);
bool renew_service_lock(sqlite::Connection& connection, const QString& lock_name,
                        const QString& holder, const QString& expires_at,
                        const QString& current_time);
void release_service_lock(sqlite::Connection& connection, const QString& lock_name,
                          const QString& holder);
// Of one name, or of every name when empty; latest 更新时间 first.
std::vector<数据行> read_service_locks(sqlite::Connection& connection,
                                       const QString& lock_name = QString());

// One round of the backend service, stored exactly as given.
struct 后台服务运行记录项 {
  QString 运行状态;
  qint64 到期采集任务数 = 0;
  qint64 采集成功任务数 = 0;
  qint64 采集失败任务数 = 0;
  qint64 限流跳过任务数 = 0;
  qint64 新增开奖记录数 = 0;
  qint64 相同开奖记录数 = 0;
  qint64 冲突开奖记录数 = 0;
  qint64 生成补数任务数 = 0;
  qint64 执行补数任务数 = 0;
  qint64 补数完成任务数 = 0;
  qint64 补数失败任务数 = 0;
  qint64 质量报告数量 = 0;
  qint64 清理临时记录数 = 0;
  QString 错误摘要;
  QString 开始时间;
  QString 结束时间;
};
void write_backend_run_record(sqlite::Connection& connection, const 后台服务运行记录项& run);

// Newest first by 结束时间 (then id).
std::vector<数据行> read_recent_backend_run_records(sqlite::Connection& connection,
                                                    qint64 limit = 20);
std::vector<数据行> read_recent_collection_run_records(sqlite::Connection& connection,
                                                       qint64 limit = 20);
// Rows {错误类型, 数量} over the newest `limit` runs that carry an error
// kind; most frequent first, ties by kind.
std::vector<数据行> count_recent_collection_error_types(sqlite::Connection& connection,
                                                        qint64 limit = 200);

struct 限流判断 {
  bool 允许 = true;
  qint64 建议等待秒 = 0;
  bool operator==(const 限流判断&) const = default;
};
// A refused request leaves the stored last request as it was.
限流判断 try_pass_collection_rate_limit(sqlite::Connection& connection, const QString& source_name,
                                        const QString& lottery_code, qint64 min_interval_seconds,
                                        const QString& current_time);
std::vector<数据行> read_collection_rate_limits(sqlite::Connection& connection);
// At least 1; the interval itself (at least 1) when a time does not parse.
qint64 calculate_rate_limit_wait_seconds(const QString& last_request_time,
                                         qint64 min_interval_seconds,
                                         const std::optional<QString>& current_time = std::nullopt);

// Rows deleted per table in this call.
struct 清理结果 {
  qint64 原始采集记录 = 0;
  qint64 采集运行记录 = 0;
  qint64 服务器访问日志 = 0;

  qint64 合计() const { return 原始采集记录 + 采集运行记录 + 服务器访问日志; }
  清理结果& operator+=(const 清理结果& other);
  bool operator==(const 清理结果&) const = default;
};
nlohmann::ordered_json 转字典(const 清理结果& result);
// batch_limit > 0 deletes only each table's oldest batch_limit expired rows.
清理结果 cleanup_expired_runtime_records(sqlite::Connection& connection,
                                         const QString& raw_capture_cutoff,
                                         const QString& collection_run_cutoff,
                                         const QString& access_log_cutoff, qint64 batch_limit = 0);

}  // namespace backend_runtime_store
