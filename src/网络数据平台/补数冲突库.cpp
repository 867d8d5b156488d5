// Each operation opens its own transaction and passes the current time down
// to the backfill and conflict stores.
#include "网络数据平台/补数冲突库.h"

#include "common/utf8.h"
#include "common/时钟工具.h"
#include "网络数据平台/backfill_task_store.h"
#include "网络数据平台/conflict_record_store.h"
#include "网络数据平台/lottery_record_store.h"

#include <algorithm>

using backend_runtime_store::数据行;
using lottery_record_store::bind_texts;
using sqlite::Connection;
using sqlite::Statement;
using sqlite::事务方式;

// The session is opened without naming a transaction mode, so it runs in the default one, while
// the pure reads further down ask for 事务方式::读取. A method that starts to write must drop that
// argument.
void 补数冲突库::记录缺期检测(const QString& 彩种代码, const QString& 起始期号,
                              const QString& 结束期号, qint64 缺失数量,
                              const QString& 严重等级) const {
  m_db.会话([&](Connection& connection) {
    // The time text is taken inside the callback, so it tells when the session ran this work, not
    // when the caller asked for it.
    backfill_task_store::insert_missing_issue_record(connection, 彩种代码, 起始期号, 结束期号,
                                                     缺失数量, 严重等级,
                                                     数据库管理器::_当前时间文本());
  });
}

QString 补数冲突库::保存补数任务(const QString& 彩种代码, const QString& 起始期号,
                                 const QString& 结束期号, qint64 缺失数量, qint64 优先级,
                                 const QString& 来源说明) const {
  // The store's text comes back through the session's return value, so the caller gets it only
  // after the session call has returned.
  return m_db.会话([&](Connection& connection) {
    return backfill_task_store::save_backfill_task(connection, 彩种代码, 起始期号, 结束期号,
                                                   缺失数量, 优先级, 来源说明,
                                                   数据库管理器::_当前时间文本());
  });
}

// The store's optional is handed on unchanged, so a caller must test it before using the row.
std::optional<数据行> 补数冲突库::读取补数任务(qint64 任务编号) const {
  return m_db.会话(
      [&](Connection& connection) {
        return backfill_task_store::read_backfill_task(connection, 任务编号);
      },
      事务方式::读取);
}

// The limit goes to the store as given; a caller that leaves it out asks for 100 rows.
std::vector<数据行> 补数冲突库::读取待处理补数任务(qint64 限制条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        return backfill_task_store::read_pending_backfill_tasks(connection, 限制条数);
      },
      事务方式::读取);
}

void 补数冲突库::更新补数任务状态(qint64 任务编号, const QString& 任务状态, const QString& 最近错误,
                                  std::optional<qint64> 剩余缺失数量, bool 增加尝试次数) const {
  m_db.会话([&](Connection& connection) {
    // An omitted 剩余缺失数量 reaches the store as nullopt, which stays distinct from an explicit 0.
    backfill_task_store::update_backfill_task_status(connection, 任务编号, 任务状态, 最近错误,
                                                     剩余缺失数量, 增加尝试次数,
                                                     数据库管理器::_当前时间文本());
  });
}

数据行 补数冲突库::确认历史缺口任务(const QString& 彩种代码, const QString& 确认说明,
                                    const QString& 操作人) const {
  // Checked before the session opens, so a code that is empty or only blanks throws without
  // starting a transaction. Trimming serves this test alone: " a " passes and reaches the store
  // with its blanks.
  if (彩种代码.trimmed().isEmpty()) {
    throw 开奖数据库错误(QStringLiteral("彩种代码不能为空"));
  }
  return m_db.会话([&](Connection& connection) {
    return backfill_task_store::confirm_history_gap_tasks(connection, 彩种代码, 确认说明, 操作人,
                                                          数据库管理器::_当前时间文本());
  });
}

qint64 补数冲突库::统计待补数数量(const QString& 彩种代码) const {
  return m_db.会话(
      [&](Connection& connection) {
        return backfill_task_store::count_pending_backfill_tasks(connection, 彩种代码);
      },
      事务方式::读取);
}

std::vector<数据行> 补数冲突库::读取待处理冲突记录(qint64 限制条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        return conflict_record_store::read_pending_conflict_records(connection, 限制条数);
      },
      事务方式::读取);
}

std::optional<数据行> 补数冲突库::读取冲突记录(qint64 冲突编号) const {
  return m_db.会话(
      [&](Connection& connection) {
        return conflict_record_store::read_conflict_record(connection, 冲突编号);
      },
      事务方式::读取);
}

QString 补数冲突库::处理数据冲突(qint64 冲突编号, const QString& 处理方式, const QString& 处理说明,
                                 const QString& 处理人) const {
  // Taken once, ahead of the session, unlike the other writes here, which read the clock inside
  // their callback.
  const QString now = 数据库管理器::_当前时间文本();
  return m_db.会话([&](Connection& connection) {
    // The store is given the change log as a callback, so it decides whether and when an entry is
    // written. The callback captures nothing and logs on the connection the store passes it,
    // without opening a session of its own.
    return conflict_record_store::resolve_conflict_record(
        connection, 冲突编号, 处理方式, 处理说明, 处理人, now,
        [](Connection& c, const QString& code, const QString& issue, const QString& kind,
           const QString& time) { 数据库管理器::_记录数据变更(c, code, issue, kind, time); });
  });
}

// Counts in a read session, as 统计待补数数量 does for backfill tasks, and passes the lottery code on
// unchecked, blank or not.
qint64 补数冲突库::统计待处理冲突数量(const QString& 彩种代码) const {
  return m_db.会话(
      [&](Connection& connection) {
        return conflict_record_store::count_pending_conflict_records(connection, 彩种代码);
      },
      事务方式::读取);
}
