#pragma once

#include "网络数据平台/backend_runtime_store.h"
#include "网络数据平台/sqlite_db.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Gap checks and backfill tasks. Connection-level helpers, run inside the
// caller's transaction with the caller's time.
namespace backfill_task_store {

inline const QString BACKFILL_STATUS_PENDING = QStringLiteral("待补数");
inline const QString BACKFILL_STATUS_FAILED = QStringLiteral("补数失败");
inline const QString BACKFILL_STATUS_RUNNING = QStringLiteral("补数中");
inline const QString BACKFILL_STATUS_COMPLETED = QStringLiteral("已完成");
inline const QString BACKFILL_STATUS_CONFIRMED_GAP = QStringLiteral("已确认历史缺口");
// A failed task stays due for another attempt.
inline const QStringList PENDING_BACKFILL_STATUSES{BACKFILL_STATUS_PENDING, BACKFILL_STATUS_FAILED};
inline const QStringList PENDING_GAP_STATUSES{BACKFILL_STATUS_PENDING};

using backend_runtime_store::数据行;

// "column IN (?n, ?n+1, ...)" with one parameter per status.
struct 状态筛选 {
  QString 条件;
  QStringList 参数;
};
// The column must be 任务状态 or 处理状态 ("不支持的补数状态字段"); statuses
// are trimmed and empty ones dropped ("补数状态不能为空" when none is left).
状态筛选 build_status_in_clause(const QString& column, const QStringList& statuses,
                                int first_index = 1);
状态筛选 build_pending_task_where_clause(int first_index = 1);
状态筛选 build_pending_gap_where_clause(int first_index = 1);

void insert_missing_issue_record(sqlite::Connection& connection, const QString& code,
                                 const QString& start_issue, const QString& end_issue,
                                 qint64 missing_count, const QString& severity,
                                 const QString& now_text);

// "新增" or "已存在"; an existing range keeps its status and attempts.
QString save_backfill_task(sqlite::Connection& connection, const QString& code,
                           const QString& start_issue, const QString& end_issue,
                           qint64 missing_count, qint64 priority, const QString& source_note,
                           const QString& now_text);
std::optional<数据行> read_backfill_task(sqlite::Connection& connection, qint64 task_id);
// Highest priority first, then the longest waiting.
std::vector<数据行> read_pending_backfill_tasks(sqlite::Connection& connection, qint64 limit);
void update_backfill_task_status(sqlite::Connection& connection, qint64 task_id,
                                 const QString& status, const QString& last_error,
                                 std::optional<qint64> remaining_missing, bool count_attempt,
                                 const QString& now_text);
qint64 count_pending_backfill_tasks(sqlite::Connection& connection, const QString& code);

QString confirmed_gap_note(const QString& note, const QString& operator_name);
// The lottery's pending tasks and gap checks become confirmed gaps.
数据行 confirm_history_gap_tasks(sqlite::Connection& connection, const QString& code,
                                 const QString& note, const QString& operator_name,
                                 const QString& now_text);

}  // namespace backfill_task_store
