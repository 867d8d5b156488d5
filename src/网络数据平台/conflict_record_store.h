#pragma once

#include "网络数据平台/backend_runtime_store.h"
#include "网络数据平台/sqlite_db.h"

#include <QString>
#include <QStringList>

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

// Conflicts: two different numbers for one lottery and issue. Connection-level
// helpers, run inside the caller's transaction.
namespace conflict_record_store {

inline const QString CONFLICT_STATUS_PENDING = QStringLiteral("待确认");
inline const QString CONFLICT_STATUS_KEEP_ORIGINAL = QStringLiteral("已保留原数据");
inline const QString CONFLICT_STATUS_USE_NEW = QStringLiteral("已采用新数据");
inline const QString CONFLICT_ACTION_KEEP_ORIGINAL = QStringLiteral("保留原数据");
inline const QString CONFLICT_ACTION_USE_NEW = QStringLiteral("采用新数据");
inline const QStringList VALID_CONFLICT_ACTIONS{CONFLICT_ACTION_KEEP_ORIGINAL,
                                                CONFLICT_ACTION_USE_NEW};

// Appends one change-log row (connection, code, issue, change type, time).
using 变更记录器 = std::function<void(sqlite::Connection&, const QString&, const QString&,
                                      const QString&, const QString&)>;

// The pending conflicts of the lotteries one operation touches, loaded once
// per lottery, so a large batch does not scan the conflict table per record.
// Lives for one transaction only.
class 待确认冲突缓存 {
 public:
  // The id of the pending row with exactly these values, if any.
  std::optional<qint64> 查找(sqlite::Connection& connection, const QString& code,
                             const QString& issue, const QString& previous_number,
                             const QString& new_number);
  void 记录(const QString& code, const QString& issue, const QString& previous_number,
            const QString& new_number, qint64 id);
  void 移除(const QString& code, const QString& issue, const QString& previous_number,
            const QString& new_number);

 private:
  QSet<QString> m_loaded;
  QHash<QString, qint64> m_pending;
};

// Registers a pending conflict unless an identical pending one exists, and
// returns the id of the pending row.
qint64 register_pending_conflict(sqlite::Connection& connection, const QString& code,
                                 const QString& issue, const QString& previous_number,
                                 const QString& new_number, const QString& previous_source,
                                 const QString& new_source, const QString& time_text,
                                 待确认冲突缓存& cache);

// A pending row, unless an identical pending one exists. Always "冲突".
QString record_lottery_data_conflict(sqlite::Connection& connection, const QString& code,
                                     const QString& issue, const QString& previous_number,
                                     const QString& new_number, const QString& previous_source,
                                     const QString& new_source, const QString& time_text);

// Applies an action to a pending conflict and returns its new status. Throws
// 开奖数据库错误 for an unknown action, a missing or handled conflict, or a
// stored draw that is missing or changed since.
QString resolve_conflict_record(sqlite::Connection& connection, qint64 conflict_id,
                                const QString& action, const QString& note,
                                const QString& operator_name, const QString& time_text,
                                const 变更记录器& change_logger);

// Pending conflicts of every lottery, oldest first, all columns.
std::vector<backend_runtime_store::数据行> read_pending_conflict_records(
    sqlite::Connection& connection, qint64 limit);
std::optional<backend_runtime_store::数据行> read_conflict_record(sqlite::Connection& connection,
                                                                  qint64 conflict_id);
qint64 count_pending_conflict_records(sqlite::Connection& connection, const QString& code);

}  // namespace conflict_record_store
