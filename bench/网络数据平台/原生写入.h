#pragma once

// The draw database opened and written against the SQLite C API directly, with the
// texts already in UTF-8: the floors the product's writes are measured
// against. Each opens a connection of its own with the manager's pragmas and
// runs one BEGIN IMMEDIATE transaction, as the manager does per call.
#include "网络数据平台/lottery_record_store.h"
#include "网络数据平台/数据模型.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace 原生写入 {

using 文本行 = std::array<std::string, 11>;

// The records' eleven texts in UTF-8, as the raw C loops bind them.
inline std::vector<文本行> 原生文本行(const std::vector<标准开奖记录>& records) {
  std::vector<文本行> rows;
  for (const 标准开奖记录& r : records) {
    rows.push_back({r.彩种代码.toStdString(), r.期号.toStdString(), r.开奖号码.toStdString(),
                    r.开奖时间.toStdString(), r.来源名称.toStdString(), r.来源期号.toStdString(),
                    r.格林期号.toStdString(), r.区块编号.toStdString(), r.原始哈希.toStdString(),
                    r.数据状态.toStdString(), r.来源载荷.toStdString()});
  }
  return rows;
}

inline sqlite3* 打开(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  sqlite3_busy_timeout(db, 30000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  return db;
}

inline sqlite3_stmt* 语句(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  return statement;
}

inline void 文本(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

// The record's insert and its change-log row, held statements, as the
// product writes a new or replacing draw.
struct 记录写入 {
  sqlite3_stmt* insert;
  sqlite3_stmt* change;
  explicit 记录写入(sqlite3* db)
      : insert(语句(db, lottery_record_store::LOTTERY_RECORD_INSERT_SQL)),
        change(语句(db,
                    "INSERT INTO 数据变更日志 (彩种代码, 期号, 变更类型, 变更时间) VALUES "
                    "(?1, ?2, ?3, ?4)")) {}
  ~记录写入() {
    sqlite3_finalize(insert);
    sqlite3_finalize(change);
  }
  记录写入(const 记录写入&) = delete;
  记录写入& operator=(const 记录写入&) = delete;
  void 写入(const 文本行& row, const std::string& now, const std::string& kind) const {
    for (int i = 0; i < 11; ++i) 文本(insert, i + 1, row[static_cast<std::size_t>(i)]);
    文本(insert, 12, now);
    文本(insert, 13, now);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    文本(change, 1, row[0]);
    文本(change, 2, row[1]);
    文本(change, 3, kind);
    文本(change, 4, now);
    sqlite3_step(change);
    sqlite3_reset(change);
  }
};

// The product's steps for a new record: look-up, insert, change-log row.
inline void 批量新增(const QString& path, const std::vector<文本行>& rows, const std::string& now) {
  sqlite3* db = 打开(path);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  {
    sqlite3_stmt* find =
        语句(db, "SELECT 开奖号码, 来源名称 FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND 期号 = ?2");
    const 记录写入 write(db);
    const std::string added = "新增";
    for (const auto& row : rows) {
      文本(find, 1, row[0]);
      文本(find, 2, row[1]);
      const bool stored = sqlite3_step(find) == SQLITE_ROW;
      sqlite3_reset(find);
      if (!stored) write.写入(row, now, added);
    }
    sqlite3_finalize(find);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
}

// The product's full-window replacement: the count, the window's newest
// issue ranked by SQLite, the delete of the older draws and of their
// bookkeeping, then an insert and a change-log row per draw.
// On the caller's open connection, in a BEGIN IMMEDIATE transaction of its own.
inline void 全量替换(sqlite3* db, const std::vector<文本行>& rows, const std::string& now) {
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const std::string& code = rows.front()[0];
  const auto run = [&](const std::string& sql) {
    sqlite3_stmt* statement = 语句(db, sql);
    文本(statement, 1, code);
    sqlite3_step(statement);
    benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
  };
  run("SELECT COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = ?1");
  sqlite3_stmt* rank = 语句(db, "SELECT CAST(REPLACE(?1, '-', '') AS INTEGER)");
  std::pair<sqlite3_int64, std::string> newest{0, {}};
  for (const auto& row : rows) {
    文本(rank, 1, row[1]);
    sqlite3_step(rank);
    newest = std::max(newest, {sqlite3_column_int64(rank, 0), row[1]});
    sqlite3_reset(rank);
  }
  sqlite3_finalize(rank);
  sqlite3_stmt* remove = 语句(db,
                              "DELETE FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND NOT (?2 AND ("
                              "CAST(REPLACE(期号, '-', '') AS INTEGER) > ?3 OR "
                              "(CAST(REPLACE(期号, '-', '') AS INTEGER) = ?3 AND 期号 > ?4)))");
  文本(remove, 1, code);
  sqlite3_bind_int(remove, 2, 1);
  sqlite3_bind_int64(remove, 3, newest.first);
  文本(remove, 4, newest.second);
  sqlite3_step(remove);
  sqlite3_finalize(remove);
  for (const char* table : {"数据冲突记录", "数据修正记录", "数据变更日志"}) {
    run(std::string("DELETE FROM ") + table +
        " WHERE 彩种代码 = ?1 AND 期号 NOT IN (SELECT 期号 FROM 标准开奖记录 WHERE 彩种代码 = ?1)");
  }
  for (const char* table : {"缺期检测记录", "补数任务", "数据质量快照"}) {
    run(std::string("DELETE FROM ") + table + " WHERE 彩种代码 = ?1");
  }
  {
    const 记录写入 write(db);
    const std::string replaced = "替换";
    for (const auto& row : rows) write.写入(row, now, replaced);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

inline void 全量替换(const QString& path, const std::vector<文本行>& rows, const std::string& now) {
  sqlite3* db = 打开(path);
  全量替换(db, rows, now);
  sqlite3_close_v2(db);
}

}  // namespace 原生写入
