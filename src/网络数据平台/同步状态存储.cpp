/*
 * Keeps the sync bookkeeping of the draw database: the newest draw, the change cursor, one state
 * row per lottery and the download audit. Each function hands one lambda to 会话, and what the
 * lambda returns becomes the function's result. Reads ask for 事务方式::读取, while the two writes leave
 * the mode at its default. State and audit rows become JSON keyed by column name, so a new table
 * column shows up in the results without a change here.
 */
#include "网络数据平台/同步状态存储.h"

#include "网络数据平台/数据库管理器.h"

#include <sqlite3.h>

using json = nlohmann::ordered_json;

namespace {

// The current row under its column names: integers as numbers, the rest as text.
json row_of(const sqlite::Statement& statement) {
  // The ordered JSON type keeps the keys in the order of the columns.
  json row = json::object();
  for (int i = 0; i < statement.column_count(); ++i) {
    const std::string name = statement.column_name(i).toStdString();
    // SQLite types each value, not each column, so the same key can hold a number in one row and
    // text in another. The type is asked before the value is read, because SQLite leaves it
    // undefined after a conversion.
    if (sqlite3_column_type(statement.raw(), i) == SQLITE_INTEGER) {
      row[name] = statement.int64(i);
    } else {
      row[name] = statement.text(i).toStdString();
    }
  }
  return row;
}

// Steps the statement to its end, copying each row before the next step replaces it. The caller
// binds beforehand and resets afterwards; no match gives an empty list.
std::vector<json> all_rows(sqlite::Statement& statement) {
  std::vector<json> rows;
  while (statement.step()) {
    rows.push_back(row_of(statement));
  }
  return rows;
}

QString or_now(const QString& text) {
  return text.isEmpty() ? 数据库管理器::_当前时间文本() : text;
}

}  // namespace

namespace 同步状态存储 {

std::optional<已存开奖记录> 读取最新开奖记录(const 数据库管理器& db, const QString& 彩种代码) {
  return db.会话(
      [&](sqlite::Connection& connection) -> std::optional<已存开奖记录> {
        // The comparison with '' yields 1 or 0, so DESC puts draws with a time first. At equal
        // times the issues compare as numbers: "100" beats "99", which text order would reverse.
        // "2024-001" and "2024001" both become 2024001, and then the issue text decides.
        sqlite::Statement& statement =
            connection.prepare("SELECT " + lottery_record_store::LOTTERY_RECORD_SELECT_SQL +
                               " FROM 标准开奖记录 WHERE 彩种代码 = ?1"
                               " ORDER BY (开奖时间 <> '') DESC, 开奖时间 DESC, CAST(REPLACE(期号, "
                               "'-', '') AS INTEGER) DESC,"
                               " 期号 DESC, id DESC LIMIT 1");
        statement.bind(1, 彩种代码);
        std::optional<已存开奖记录> row;
        if (statement.step()) {
          // The reader takes the columns of LOTTERY_RECORD_SELECT_SQL, so both must change
          // together.
          row = lottery_record_store::read_row(statement);
        }
        // A single step leaves the SELECT unfinished; the reset ends it once the row has been
        // copied out.
        statement.reset();
        return row;
      },
      sqlite::事务方式::读取);
}

qint64 读取最新数据变更游标(const 数据库管理器& db) {
  return db.会话(
      [](sqlite::Connection& connection) {
        // MAX over an empty log is NULL, which becomes cursor 0.
        return connection.scalar_int("SELECT COALESCE(MAX(游标), 0) FROM 数据变更日志");
      },
      sqlite::事务方式::读取);
}

qint64 统计开奖记录数量(const 数据库管理器& db, const QString& 彩种代码) {
  return db.会话(
      [&](sqlite::Connection& connection) -> qint64 {
        sqlite::Statement& statement =
            connection.prepare("SELECT COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = ?1");
        statement.bind(1, 彩种代码);
        const qint64 count = statement.step() ? statement.int64(0) : 0;
        statement.reset();
        return count;
      },
      sqlite::事务方式::读取);
}

void 保存本地同步状态(const 数据库管理器& db, const QString& 彩种代码, const QString& 最新本地期号,
                      const QString& 最新服务器期号, qint64 最新游标, qint64 本地记录数,
                      const QString& 最近同步状态, const QString& 最近同步说明,
                      const QString& 最近同步时间) {
  db.会话([&](sqlite::Connection& connection) {
    // REPLACE deletes the conflicting row and inserts a new one, so nothing of the old state
    // survives. Callers must pass the whole state, not just the changed fields.
    sqlite::Statement& statement = connection.prepare(
        "INSERT OR REPLACE INTO 本地同步状态 (彩种代码, 最新本地期号, 最新服务器期号, 最新游标, "
        "本地记录数,"
        " 最近同步状态, 最近同步说明, 最近同步时间, 更新时间) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
        "?8, ?9)");
    // Only ?9 is filled in here; an empty 最近同步时间 is stored as it comes.
    statement.bind(1, 彩种代码)
        .bind(2, 最新本地期号)
        .bind(3, 最新服务器期号)
        .bind(4, 最新游标)
        .bind(5, 本地记录数)
        .bind(6, 最近同步状态)
        .bind(7, 最近同步说明)
        .bind(8, 最近同步时间)
        .bind(9, 数据库管理器::_当前时间文本());
    statement.run();
    statement.reset();
  });
}

std::optional<json> 读取本地同步状态(const 数据库管理器& db, const QString& 彩种代码) {
  return db.会话(
      [&](sqlite::Connection& connection) -> std::optional<json> {
        sqlite::Statement& statement =
            connection.prepare("SELECT * FROM 本地同步状态 WHERE 彩种代码 = ?1");
        statement.bind(1, 彩种代码);
        std::optional<json> row;
        // A lottery without a saved state gives no value, not an empty object.
        if (statement.step()) {
          row = row_of(statement);
        }
        statement.reset();
        return row;
      },
      sqlite::事务方式::读取);
}

std::vector<json> 读取全部本地同步状态(const 数据库管理器& db) {
  return db.会话(
      [](sqlite::Connection& connection) {
        // The lottery code keeps the order fixed among rows with the same update time.
        sqlite::Statement& statement =
            connection.prepare("SELECT * FROM 本地同步状态 ORDER BY 更新时间 DESC, 彩种代码");
        auto rows = all_rows(statement);
        statement.reset();
        return rows;
      },
      sqlite::事务方式::读取);
}

void 记录开奖数据下载(const 数据库管理器& db, const QString& 彩种代码, const QString& 下载模式,
                      const QString& 起始期号, const QString& 结束期号, qint64 请求条数,
                      qint64 新增条数, qint64 相同条数, qint64 冲突条数, qint64 无效条数,
                      const QString& 运行状态, const QString& 错误信息, const QString& 开始时间,
                      const QString& 结束时间) {
  db.会话([&](sqlite::Connection& connection) {
    // A plain insert: calling twice for one download leaves two audit rows.
    sqlite::Statement& statement = connection.prepare(
        "INSERT INTO 开奖数据下载记录 (彩种代码, 下载模式, 起始期号, 结束期号, 请求条数, 新增条数, "
        "相同条数,"
        " 冲突条数, 无效条数, 运行状态, 错误信息, 开始时间, 结束时间)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    statement.bind(1, 彩种代码)
        .bind(2, 下载模式)
        .bind(3, 起始期号)
        .bind(4, 结束期号)
        .bind(5, 请求条数)
        .bind(6, 新增条数)
        .bind(7, 相同条数)
        .bind(8, 冲突条数)
        .bind(9, 无效条数)
        .bind(10, 运行状态)
        .bind(11, 错误信息)
        .bind(12, or_now(开始时间))
        .bind(13, or_now(结束时间));
    statement.run();
    statement.reset();
  });
}

std::vector<json> 读取最近开奖数据下载记录(const 数据库管理器& db, int 限制条数) {
  return db.会话(
      [&](sqlite::Connection& connection) {
        sqlite::Statement& statement = connection.prepare(
            "SELECT * FROM 开奖数据下载记录 ORDER BY 结束时间 DESC, id DESC LIMIT ?1");
        // SQLite reads a negative limit as no limit, and 0 gives no rows.
        statement.bind(1, 限制条数);
        auto rows = all_rows(statement);
        statement.reset();
        return rows;
      },
      sqlite::事务方式::读取);
}

}  // namespace 同步状态存储
