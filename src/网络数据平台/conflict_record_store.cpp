/*
 * Records disagreements between a stored draw number and a newly collected one, and later settles
 * them by an operator's action. Registration goes through a cache keyed by lottery, issue and both
 * numbers, so an identical pending conflict is reused instead of inserted twice. Resolving checks
 * the conflict and the stored draw first, and only then writes the draw, its correction history
 * and the conflict's new status. No function here opens a transaction, so the several writes of
 * one resolution stand or fall together only through the caller's.
 */
#include "网络数据平台/conflict_record_store.h"

#include "网络数据平台/lottery_record_store.h"

#include <algorithm>

namespace conflict_record_store {

namespace {

QString 冲突键(const QString& code, const QString& issue, const QString& previous_number,
               const QString& new_number) {
  // The control character keeps the fields apart: without it, issue "12" with number "3" and issue
  // "1" with number "23" would give the same key.
  const QChar separator(0x1f);
  return code + separator + issue + separator + previous_number + separator + new_number;
}

}  // namespace

std::optional<qint64> 待确认冲突缓存::查找(sqlite::Connection& connection, const QString& code,
                                           const QString& issue, const QString& previous_number,
                                           const QString& new_number) {
  if (!m_loaded.contains(code)) {
    sqlite::Statement& pending = connection.prepare(
        "SELECT id, 期号, 原号码, 新号码 FROM 数据冲突记录 WHERE 彩种代码 = ?1 AND 处理状态 = ?2");
    pending.bind(1, code).bind(2, CONFLICT_STATUS_PENDING);
    while (pending.step()) {
      const QString key = 冲突键(code, pending.text(1), pending.text(2), pending.text(3));
      // Identical pending rows collapse to the highest id: rows 7 and 12 with the same values give
      // 12.
      m_pending[key] = std::max(m_pending.value(key, 0), static_cast<qint64>(pending.int64(0)));
    }
    pending.reset();
    // Marked only after the whole read, so a failed read is repeated at the next lookup. A lottery
    // without pending rows is marked too and is not queried again.
    m_loaded.insert(code);
  }
  const auto found = m_pending.constFind(冲突键(code, issue, previous_number, new_number));
  return found == m_pending.cend() ? std::nullopt : std::optional<qint64>(*found);
}

// Must follow each insert made while the cache is in use, because a loaded lottery is not read
// from the table again.
void 待确认冲突缓存::记录(const QString& code, const QString& issue, const QString& previous_number,
                          const QString& new_number, qint64 id) {
  m_pending[冲突键(code, issue, previous_number, new_number)] = id;
}

// Changes memory only. If the lottery has not been loaded yet, a later lookup brings the row back
// as long as the table still has it pending.
void 待确认冲突缓存::移除(const QString& code, const QString& issue, const QString& previous_number,
                          const QString& new_number) {
  m_pending.remove(冲突键(code, issue, previous_number, new_number));
}

qint64 register_pending_conflict(sqlite::Connection& connection, const QString& code,
                                 const QString& issue, const QString& previous_number,
                                 const QString& new_number, const QString& previous_source,
                                 const QString& new_source, const QString& time_text,
                                 待确认冲突缓存& cache) {
  if (const auto existing = cache.查找(connection, code, issue, previous_number, new_number)) {
    // The existing row keeps its first sources and creation time; the new ones are dropped.
    return *existing;
  }
  // The status is left to the column default '待确认', which equals CONFLICT_STATUS_PENDING. If the
  // two drifted apart, new rows would be invisible to the pending queries.
  sqlite::Statement& insert = connection.prepare(
      "INSERT INTO 数据冲突记录 (彩种代码, 期号, 原号码, 新号码, 原来源, 新来源, 创建时间) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  lottery_record_store::bind_texts(
      insert, {code, issue, previous_number, new_number, previous_source, new_source, time_text});
  insert.run();
  // Read straight after the insert, since another insert on this connection would change the
  // value.
  const qint64 id = connection.last_insert_rowid();
  cache.记录(code, issue, previous_number, new_number, id);
  return id;
}

QString record_lottery_data_conflict(sqlite::Connection& connection, const QString& code,
                                     const QString& issue, const QString& previous_number,
                                     const QString& new_number, const QString& previous_source,
                                     const QString& new_source, const QString& time_text) {
  // The cache lives for this call only, so each call reads the lottery's pending conflicts again.
  // For batches, call register_pending_conflict with a shared cache.
  待确认冲突缓存 cache;
  register_pending_conflict(connection, code, issue, previous_number, new_number, previous_source,
                            new_source, time_text, cache);
  return QStringLiteral("冲突");
}

QString resolve_conflict_record(sqlite::Connection& connection, qint64 conflict_id,
                                const QString& action, const QString& note,
                                const QString& operator_name, const QString& time_text,
                                const 变更记录器& change_logger) {
  if (!VALID_CONFLICT_ACTIONS.contains(action)) {
    throw 开奖数据库错误(QStringLiteral("处理方式只能是：") +
                         VALID_CONFLICT_ACTIONS.join(QStringLiteral("、")));
  }
  const QString handler = operator_name.isEmpty() ? QStringLiteral("系统") : operator_name;
  sqlite::Statement& conflict = connection.prepare(
      "SELECT 彩种代码, 期号, 原号码, 新号码, 新来源, 处理状态 FROM 数据冲突记录 WHERE id = ?1");
  conflict.bind(1, static_cast<std::int64_t>(conflict_id));
  if (!conflict.step()) {
    conflict.reset();
    throw 开奖数据库错误(QStringLiteral("冲突记录不存在"));
  }
  // The columns are copied out before the reset, after which the row can no longer be read.
  const QString code = conflict.text(0);
  const QString issue = conflict.text(1);
  const QString previous_number = conflict.text(2);
  const QString new_number = conflict.text(3);
  const QString new_source = conflict.text(4);
  const QString status = conflict.text(5);
  conflict.reset();
  if (status != CONFLICT_STATUS_PENDING) {
    throw 开奖数据库错误(QStringLiteral("这条冲突已经处理过，不能重复处理"));
  }
  sqlite::Statement& stored =
      connection.prepare("SELECT 开奖号码 FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND 期号 = ?2");
  stored.bind(1, code).bind(2, issue);
  if (!stored.step()) {
    stored.reset();
    throw 开奖数据库错误(QStringLiteral("标准开奖记录不存在，不能处理冲突"));
  }
  const QString current_number = stored.text(0);
  stored.reset();
  // Guards against overwriting a newer value. With conflicts 123 to 456 and 123 to 789 both
  // pending, accepting the first stores 456, and resolving the second then throws because 456 is
  // not 123.
  if (current_number != previous_number) {
    throw 开奖数据库错误(QStringLiteral("当前标准数据已经变化，请重新检查后再处理"));
  }

  // Keeping the original leaves the draw untouched, writes no correction and does not call
  // change_logger.
  QString new_status = CONFLICT_STATUS_KEEP_ORIGINAL;
  if (action == CONFLICT_ACTION_USE_NEW) {
    // The generated reason goes only into the correction row; the conflict row stores the note as
    // given, even when empty.
    const QString reason =
        note.isEmpty() ? QStringLiteral("处理冲突记录 %1：采用新数据").arg(conflict_id) : note;
    sqlite::Statement& update = connection.prepare(
        "UPDATE 标准开奖记录 SET 开奖号码 = ?1, 来源名称 = ?2, 数据状态 = '已修正', 更新时间 = ?3 "
        "WHERE 彩种代码 = ?4 AND 期号 = ?5");
    lottery_record_store::bind_texts(update, {new_number, new_source, time_text, code, issue});
    update.run();
    // An empty std::function would throw here, after the draw has already been updated, so the
    // caller must pass a working logger.
    change_logger(connection, code, issue, QStringLiteral("修正"), time_text);
    sqlite::Statement& correction = connection.prepare(
        "INSERT INTO 数据修正记录 (彩种代码, 期号, 原号码, 新号码, 修正原因, 修正人, 修正时间) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    lottery_record_store::bind_texts(
        correction, {code, issue, previous_number, new_number, reason, handler, time_text});
    correction.run();
    new_status = CONFLICT_STATUS_USE_NEW;
  }
  sqlite::Statement& close = connection.prepare(
      "UPDATE 数据冲突记录 SET 处理状态 = ?1, 处理说明 = ?2, 处理人 = ?3, 处理时间 = ?4 WHERE id = "
      "?5");
  lottery_record_store::bind_texts(close, {new_status, note, handler, time_text});
  // The id is bound as an integer, apart from the four texts that take the first four
  // placeholders.
  close.bind(5, static_cast<std::int64_t>(conflict_id));
  close.run();
  return new_status;
}

std::vector<backend_runtime_store::数据行> read_pending_conflict_records(
    sqlite::Connection& connection, qint64 limit) {
  sqlite::Statement& select = connection.prepare(
      "SELECT * FROM 数据冲突记录 WHERE 处理状态 = ?1 ORDER BY 创建时间 ASC, id ASC LIMIT ?2");
  // SQLite reads a negative LIMIT as no limit, so -1 is raised to 0 and returns no rows.
  select.bind(1, CONFLICT_STATUS_PENDING).bind(2, std::max<qint64>(0, limit));
  return backend_runtime_store::read_rows(select);
}

std::optional<backend_runtime_store::数据行> read_conflict_record(sqlite::Connection& connection,
                                                                  qint64 conflict_id) {
  sqlite::Statement& select = connection.prepare("SELECT * FROM 数据冲突记录 WHERE id = ?1");
  select.bind(1, conflict_id);
  auto rows = backend_runtime_store::read_rows(select);
  // The id is the primary key, so there is one row at most.
  if (rows.empty()) {
    return std::nullopt;
  }
  return std::move(rows.front());
}

qint64 count_pending_conflict_records(sqlite::Connection& connection, const QString& code) {
  sqlite::Statement& count =
      connection.prepare("SELECT COUNT(*) FROM 数据冲突记录 WHERE 彩种代码 = ?1 AND 处理状态 = ?2");
  count.bind(1, code).bind(2, CONFLICT_STATUS_PENDING);
  const qint64 result = count.step() ? count.int64(0) : 0;
  count.reset();
  return result;
}

}  // namespace conflict_record_store
