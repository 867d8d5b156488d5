/*
 * Stores gap checks and backfill tasks as rows of two tables and moves them between statuses. The
 * status filters come as a pair, SQL text with numbered marks and the values for them: the text
 * goes into prepare, and bind_filter then puts the values in from the same first index. Fixed
 * parameters take the numbers below that index. Functions that read first and write afterwards,
 * such as save_backfill_task and confirm_history_gap_tasks, issue several statements and rely on
 * the caller's transaction to hold them together.
 */
#include "网络数据平台/backfill_task_store.h"

#include "common/utf8.h"
#include "网络数据平台/lottery_record_store.h"

#include <algorithm>

using lottery_record_store::bind_texts;
using sqlite::Connection;
using sqlite::Statement;

namespace backfill_task_store {

namespace {

const QString kTaskColumn = QStringLiteral("任务状态");
const QString kGapColumn = QStringLiteral("处理状态");

// first_index must be the one the filter was built with. With 2 and two statuses the values go to
// ?2 and ?3.
void bind_filter(Statement& statement, const 状态筛选& filter, int first_index) {
  for (qsizetype i = 0; i < filter.参数.size(); ++i) {
    statement.bind(first_index + static_cast<int>(i), filter.参数[i]);
  }
}

}  // namespace

// For 任务状态, two usable statuses and first_index 2, the text is "任务状态 IN (?2, ?3)". The values
// never enter the text; they wait in 参数, in the same order as the marks.
状态筛选 build_status_in_clause(const QString& column, const QStringList& statuses,
                                int first_index) {
  // Only these two names ever reach the SQL text.
  if (column != kTaskColumn && column != kGapColumn) {
    throw 开奖数据库错误(QStringLiteral("不支持的补数状态字段"));
  }
  状态筛选 filter;
  for (const QString& status : statuses) {
    const QString trimmed = status.trimmed();
    if (!trimmed.isEmpty()) {
      filter.参数 << trimmed;
    }
  }
  // An empty IN list would match no row in SQLite, and the caller would take that for "nothing
  // pending".
  if (filter.参数.isEmpty()) {
    throw 开奖数据库错误(QStringLiteral("补数状态不能为空"));
  }
  QStringList marks;
  for (qsizetype i = 0; i < filter.参数.size(); ++i) {
    // Numbering runs over the kept values, so a dropped blank status leaves no hole in the marks.
    marks << QStringLiteral("?%1").arg(first_index + i);
  }
  filter.条件 =
      column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
  return filter;
}

状态筛选 build_pending_task_where_clause(int first_index) {
  return build_status_in_clause(kTaskColumn, PENDING_BACKFILL_STATUSES, first_index);
}

状态筛选 build_pending_gap_where_clause(int first_index) {
  return build_status_in_clause(kGapColumn, PENDING_GAP_STATUSES, first_index);
}

void insert_missing_issue_record(Connection& connection, const QString& code,
                                 const QString& start_issue, const QString& end_issue,
                                 qint64 missing_count, const QString& severity,
                                 const QString& now_text) {
  Statement& insert = connection.prepare(
      "INSERT INTO 缺期检测记录 (彩种代码, 起始期号, 结束期号, 缺失数量, 严重等级, 处理状态, "
      "检测时间) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  bind_texts(insert, {code, start_issue, end_issue});
  insert.bind(4, missing_count).bind(5, severity).bind(6, BACKFILL_STATUS_PENDING);
  insert.bind(7, now_text);
  insert.run();
}

// A task is found by lottery and the exact two ends of its range, so 100-110 and 100-111 are two
// separate tasks.
QString save_backfill_task(Connection& connection, const QString& code, const QString& start_issue,
                           const QString& end_issue, qint64 missing_count, qint64 priority,
                           const QString& source_note, const QString& now_text) {
  Statement& find = connection.prepare(
      "SELECT id FROM 补数任务 WHERE 彩种代码 = ?1 AND 起始期号 = ?2 AND 结束期号 = ?3");
  bind_texts(find, {code, start_issue, end_issue});
  const bool found = find.step();
  const qint64 id = found ? find.int64(0) : 0;
  // The id is copied out before this reset, because a column value is readable only while its row
  // is current.
  find.reset();
  if (found) {
    // ?1 fills both counts: a task with 3 of 10 still missing goes back to 10 when the same gap of
    // 10 is saved again.
    Statement& update = connection.prepare(
        "UPDATE 补数任务 SET 缺失数量 = ?1, 剩余缺失数量 = ?1, 优先级 = ?2, 来源说明 = ?3, "
        "更新时间 = ?4 WHERE id = ?5");
    update.bind(1, missing_count).bind(2, priority).bind(3, source_note).bind(4, now_text);
    update.bind(5, id);
    update.run();
    return QStringLiteral("已存在");
  }
  Statement& insert = connection.prepare(
      "INSERT INTO 补数任务 (彩种代码, 起始期号, 结束期号, 缺失数量, 剩余缺失数量, 优先级, "
      "任务状态, 来源说明, 尝试次数, 创建时间, 更新时间) "
      "VALUES (?1, ?2, ?3, ?4, ?4, ?5, ?6, ?7, 0, ?8, ?8)");
  bind_texts(insert, {code, start_issue, end_issue});
  insert.bind(4, missing_count).bind(5, priority).bind(6, BACKFILL_STATUS_PENDING);
  insert.bind(7, source_note).bind(8, now_text);
  insert.run();
  return QStringLiteral("新增");
}

std::optional<数据行> read_backfill_task(Connection& connection, qint64 task_id) {
  Statement& select = connection.prepare("SELECT * FROM 补数任务 WHERE id = ?1");
  select.bind(1, task_id);
  auto rows = backend_runtime_store::read_rows(select);
  if (rows.empty()) {
    return std::nullopt;
  }
  // front() is an lvalue, so without the move the whole JSON row would be copied into the
  // optional.
  return std::move(rows.front());
}

std::vector<数据行> read_pending_backfill_tasks(Connection& connection, qint64 limit) {
  // ?1 is kept for LIMIT even though it stands last in the text; SQLite binds by number, not by
  // position.
  const 状态筛选 filter = build_pending_task_where_clause(2);
  Statement& select = connection.prepare(utf8::from_qstring(
      QStringLiteral("SELECT * FROM 补数任务 WHERE %1 ORDER BY 优先级 DESC, 更新时间 ASC, id ASC "
                     "LIMIT ?1")
          .arg(filter.条件)));
  // SQLite reads a negative LIMIT as no limit at all, so -1 is raised to 0 and yields no rows.
  select.bind(1, std::max<qint64>(0, limit));
  bind_filter(select, filter, 2);
  return backend_runtime_store::read_rows(select);
}

void update_backfill_task_status(Connection& connection, qint64 task_id, const QString& status,
                                 const QString& last_error, std::optional<qint64> remaining_missing,
                                 bool count_attempt, const QString& now_text) {
  // ?5 is both the amount added to the attempts and the switch for 最后执行时间. With 0 neither changes,
  // while status, error and 更新时间 are written regardless.
  Statement& update = connection.prepare(
      "UPDATE 补数任务 SET 任务状态 = ?1, 最近错误 = ?2, 更新时间 = ?3, "
      "剩余缺失数量 = CASE WHEN ?4 IS NULL THEN 剩余缺失数量 ELSE ?4 END, "
      "尝试次数 = 尝试次数 + ?5, "
      "最后执行时间 = CASE WHEN ?5 = 1 THEN ?3 ELSE 最后执行时间 END WHERE id = ?6");
  bind_texts(update, {status, last_error, now_text});
  if (remaining_missing) {
    update.bind(4, *remaining_missing);
  } else {
    // NULL tells the CASE to keep the stored number, which leaves 0 free to mean that nothing is
    // missing any more.
    update.bind_null(4);
  }
  update.bind(5, count_attempt ? 1 : 0).bind(6, task_id);
  update.run();
}

qint64 count_pending_backfill_tasks(Connection& connection, const QString& code) {
  const 状态筛选 filter = build_pending_task_where_clause(2);
  Statement& count = connection.prepare(utf8::from_qstring(
      QStringLiteral("SELECT COUNT(*) FROM 补数任务 WHERE 彩种代码 = ?1 AND %1").arg(filter.条件)));
  count.bind(1, code);
  bind_filter(count, filter, 2);
  const qint64 result = count.step() ? count.int64(0) : 0;
  count.reset();
  return result;
}

// A blank note and the operator "ops" give "已确认历史缺口：管理员确认该历史缺口暂时无法回补；操作人=ops". The limit of 64
// applies to the operator alone, not to the note.
QString confirmed_gap_note(const QString& note, const QString& operator_name) {
  const QString trimmed = note.trimmed();
  QString text = BACKFILL_STATUS_CONFIRMED_GAP + QStringLiteral("：") +
                 (trimmed.isEmpty() ? QStringLiteral("管理员确认该历史缺口暂时无法回补") : trimmed);
  const QString who = operator_name.trimmed();
  if (!who.isEmpty()) {
    text += QStringLiteral("；操作人=") + utf8::left_code_points(who, 64);
  }
  return text;
}

数据行 confirm_history_gap_tasks(Connection& connection, const QString& code, const QString& note,
                                 const QString& operator_name, const QString& now_text) {
  const QString lottery = code.trimmed();
  if (lottery.isEmpty()) {
    throw 开奖数据库错误(QStringLiteral("彩种代码不能为空"));
  }
  const QString text = confirmed_gap_note(note, operator_name);
  const 状态筛选 tasks_filter = build_pending_task_where_clause(2);
  Statement& select = connection.prepare(utf8::from_qstring(
      QStringLiteral("SELECT id, 缺失数量 FROM 补数任务 WHERE 彩种代码 = ?1 AND %1 ORDER BY id")
          .arg(tasks_filter.条件)));
  select.bind(1, lottery);
  bind_filter(select, tasks_filter, 2);
  // The ids are gathered before any write, because the updates change the very column this SELECT
  // filters on.
  std::vector<qint64> ids;
  qint64 missing = 0;
  while (select.step()) {
    ids.push_back(select.int64(0));
    missing += select.int64(1);
  }
  数据行 result = {{"彩种代码", utf8::from_qstring(lottery)},
                   {"确认任务数", static_cast<qint64>(ids.size())},
                   {"确认缺失数量", missing},
                   {"更新缺期记录数", 0}};
  // With no pending task the gap checks stay untouched as well, and the result lacks the key
  // 任务编号列表.
  if (ids.empty()) {
    return result;
  }
  Statement& close = connection.prepare(
      "UPDATE 补数任务 SET 任务状态 = ?1, 最近错误 = ?2, 更新时间 = ?3 WHERE id = ?4");
  for (const qint64 id : ids) {
    bind_texts(close, {BACKFILL_STATUS_CONFIRMED_GAP, text, now_text});
    close.bind(4, id);
    close.run();
    // SQLite rejects new bindings on a stepped statement until it is reset, and the next round
    // binds this one again.
    close.reset();
  }
  // ?1 is the new status and ?2 the lottery, so the filter starts at 3.
  const 状态筛选 gap_filter = build_pending_gap_where_clause(3);
  Statement& gaps = connection.prepare(utf8::from_qstring(
      QStringLiteral("UPDATE 缺期检测记录 SET 处理状态 = ?1 WHERE 彩种代码 = ?2 AND %1")
          .arg(gap_filter.条件)));
  bind_texts(gaps, {BACKFILL_STATUS_CONFIRMED_GAP, lottery});
  bind_filter(gaps, gap_filter, 3);
  gaps.run();
  // changes() reports the latest write only, so it has to be read before another statement
  // modifies rows.
  result["更新缺期记录数"] = connection.changes();
  result["任务编号列表"] = ids;
  return result;
}

}  // namespace backfill_task_store
