// Each operation opens its own transaction and passes the current time down
// to the connection-level stores.
#include "网络数据平台/采集运行记录库.h"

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

namespace 采集运行记录库_文件 {

// Matched exactly against the 运行状态 column, which 记录采集运行 fills with whatever text its caller
// passes: a run stored under any other spelling is neither found as a success nor counted in a
// streak.
const QString kSuccess = QStringLiteral("成功");
const QString kFailure = QStringLiteral("失败");

// "失败" runs at the head of the statement's rows (newest first).
qint64 count_failure_streak(Statement& statement) {
  // Rows 失败, 失败, 成功, 失败 give 2: the first other status ends the count, and failures behind it no
  // longer matter. When every row is a failure the result is the number of rows read, so it cannot
  // exceed the query's LIMIT.
  qint64 streak = 0;
  while (statement.step()) {
    if (statement.text(0) != kFailure) {
      break;
    }
    ++streak;
  }
  // The break above can leave rows unread, and SQLite keeps a read open on a statement until it is
  // stepped to its end or reset.
  statement.reset();
  return streak;
}

}  // namespace 采集运行记录库_文件

using namespace 采集运行记录库_文件;

void 采集运行记录库::记录原始采集(const QString& 来源名称, const QString& 彩种代码,
                                  const QString& 请求地址, const QString& 原始内容,
                                  bool 是否解析成功, const QString& 错误原因) const {
  m_db.会话([&](Connection& connection) {
    Statement& insert = connection.prepare(
        "INSERT INTO 原始采集记录 (来源名称, 彩种代码, 请求地址, 原始内容, 是否解析成功, "
        "错误原因, 抓取时间) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // bind_texts fills the parameters from ?1 on in list order, so the numbered binds after it
    // must go on at ?5. A column added among the texts shifts every number below.
    bind_texts(insert, {来源名称, 彩种代码, 请求地址, 原始内容});
    insert.bind(5, 是否解析成功 ? 1 : 0).bind(6, 错误原因).bind(7, 数据库管理器::_当前时间文本());
    insert.run();
  });
}

void 采集运行记录库::记录采集运行(const QString& 来源名称, const QString& 彩种代码,
                                  const QString& 运行状态, qint64 成功条数,
                                  const 采集运行参数& 参数) const {
  // Taken once, before the session, so a run given neither time is stored with the same start and
  // end.
  const QString now = 数据库管理器::_当前时间文本();
  m_db.会话([&](Connection& connection) {
    Statement& insert = connection.prepare(
        "INSERT INTO 采集运行记录 (来源名称, 彩种代码, 运行状态, 成功条数, 新增条数, 相同条数, "
        "冲突条数, 使用线路, 失败原因, 错误类型, 建议等待秒, 开始时间, 结束时间) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    bind_texts(insert, {来源名称, 彩种代码, 运行状态});
    insert.bind(4, 成功条数).bind(5, 参数.新增条数).bind(6, 参数.相同条数).bind(7, 参数.冲突条数);
    insert.bind(8, 参数.使用线路).bind(9, 参数.失败原因).bind(10, 参数.错误类型);
    insert.bind(11, 参数.建议等待秒);
    insert.bind(12, 参数.开始时间.isEmpty() ? now : 参数.开始时间);
    insert.bind(13, 参数.结束时间.isEmpty() ? now : 参数.结束时间);
    insert.run();
  });
}

QString 采集运行记录库::读取最近采集时间(const QString& 来源名称, const QString& 彩种代码) const {
  return m_db.会话(
      [&](Connection& connection) {
        // Only the time itself is returned, so runs that ended at the same moment need no
        // tie-break here, unlike in the queries below that return whole rows or count them.
        Statement& select = connection.prepare(
            "SELECT 结束时间 FROM 采集运行记录 WHERE 来源名称 = ?1 AND 彩种代码 = ?2 AND "
            "运行状态 = ?3 ORDER BY 结束时间 DESC LIMIT 1");
        bind_texts(select, {来源名称, 彩种代码, kSuccess});
        // Taken into a QString before the reset, since SQLite's column memory does not outlive it.
        const QString result = select.step() ? select.text(0) : QString();
        select.reset();
        return result;
      },
      事务方式::读取);
}

数据行 采集运行记录库::读取彩种最近成功采集记录(const QString& 彩种代码) const {
  return m_db.会话(
      [&](Connection& connection) {
        // The id decides between runs with the same end time, the one inserted later counting as
        // newer. Newest first holds only while the stored 结束时间 texts sort in time order, so a
        // caller that passes its own times must keep to one sortable form.
        Statement& select = connection.prepare(
            "SELECT 来源名称, 彩种代码, 成功条数, 新增条数, 相同条数, 冲突条数, 使用线路, "
            "开始时间, 结束时间 FROM 采集运行记录 WHERE 彩种代码 = ?1 AND 运行状态 = ?2 "
            "ORDER BY 结束时间 DESC, id DESC LIMIT 1");
        bind_texts(select, {彩种代码, kSuccess});
        auto rows = backend_runtime_store::read_rows(select);
        return rows.empty() ? 数据行::object() : std::move(rows.front());
      },
      事务方式::读取);
}

qint64 采集运行记录库::统计连续失败次数(const QString& 来源名称, const QString& 彩种代码,
                                        qint64 检查条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        Statement& select = connection.prepare(
            "SELECT 运行状态 FROM 采集运行记录 WHERE 来源名称 = ?1 AND 彩种代码 = ?2 "
            "ORDER BY 结束时间 DESC, id DESC LIMIT ?3");
        bind_texts(select, {来源名称, 彩种代码});
        // SQLite takes a negative LIMIT as no limit at all, so -5 becomes 0 here, reads no row and
        // gives a streak of 0.
        select.bind(3, std::max<qint64>(0, 检查条数));
        return count_failure_streak(select);
      },
      事务方式::读取);
}

qint64 采集运行记录库::统计彩种连续失败次数(const QString& 彩种代码, qint64 检查条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        // If source A fails at 10:00 and 10:02 and source B succeeds at 10:01, this finds 失败, 成功,
        // 失败 and gives 1, while 统计连续失败次数 for A alone gives 2. The limit likewise counts the runs
        // of all sources together.
        Statement& select = connection.prepare(
            "SELECT 运行状态 FROM 采集运行记录 WHERE 彩种代码 = ?1 "
            "ORDER BY 结束时间 DESC, id DESC LIMIT ?2");
        select.bind(1, 彩种代码).bind(2, std::max<qint64>(0, 检查条数));
        return count_failure_streak(select);
      },
      事务方式::读取);
}

std::vector<数据行> 采集运行记录库::读取最近采集运行记录(qint64 限制条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        return backend_runtime_store::read_recent_collection_run_records(connection, 限制条数);
      },
      事务方式::读取);
}

std::vector<数据行> 采集运行记录库::统计最近采集错误类型(qint64 限制条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        return backend_runtime_store::count_recent_collection_error_types(connection, 限制条数);
      },
      事务方式::读取);
}

void 采集运行记录库::保存数据质量快照(const 数据质量快照项& s) const {
  m_db.会话([&](Connection& connection) {
    // ON CONFLICT needs a unique index on 彩种代码, and keeps one row per lottery. Every other column
    // is overwritten, so a field left empty in `s` clears the stored one rather than keeping it. A
    // new column has to be added to the column list, the VALUES list, the update list and the
    // binds.
    Statement& upsert = connection.prepare(
        "INSERT INTO 数据质量快照 (彩种代码, 最新期号, 最新开奖时间, 最近采集时间, 连续失败次数, "
        "待补数数量, 待处理冲突数量, 健康状态, 风险说明, 更新时间) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) ON CONFLICT(彩种代码) DO UPDATE SET "
        "最新期号 = excluded.最新期号, 最新开奖时间 = excluded.最新开奖时间, "
        "最近采集时间 = excluded.最近采集时间, 连续失败次数 = excluded.连续失败次数, "
        "待补数数量 = excluded.待补数数量, 待处理冲突数量 = excluded.待处理冲突数量, "
        "健康状态 = excluded.健康状态, 风险说明 = excluded.风险说明, 更新时间 = excluded.更新时间");
    bind_texts(upsert, {s.彩种代码, s.最新期号, s.最新开奖时间, s.最近采集时间});
    upsert.bind(5, s.连续失败次数).bind(6, s.待补数数量).bind(7, s.待处理冲突数量);
    upsert.bind(8, s.健康状态).bind(9, s.风险说明).bind(10, 数据库管理器::_当前时间文本());
    upsert.run();
  });
}

std::vector<数据行> 采集运行记录库::读取数据质量快照() const {
  return m_db.会话(
      [](Connection& connection) {
        // 健康状态 is sorted by its text, not by how serious the state is; 彩种代码, unique in this table,
        // fixes the order within one state.
        Statement& select =
            connection.prepare("SELECT * FROM 数据质量快照 ORDER BY 健康状态 DESC, 彩种代码");
        return backend_runtime_store::read_rows(select);
      },
      事务方式::读取);
}
