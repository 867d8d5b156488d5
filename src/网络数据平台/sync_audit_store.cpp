/*
 * Stores and reads back the bookkeeping of data synchronisation: one current state row per
 * lottery, plus append-only logs of downloads and of history file imports. Writers bind a record's
 * fields to a cached statement and run it; readers rebuild records by column position, so each
 * SELECT list and the initialiser that reads it must change together. The 转字典 overloads turn
 * records into JSON whose keys keep the order written here. Nothing here opens a transaction, so
 * the calls join whichever one the caller has open on the connection.
 */
#include "网络数据平台/sync_audit_store.h"

#include "common/utf8.h"
#include "网络数据平台/lottery_record_store.h"

using lottery_record_store::bind_texts;
using sqlite::Connection;
using sqlite::Statement;
using utf8::from_qstring;

// The keys are spelled out apart from the SQL column names, so renaming one does not rename the
// other. ordered_json keeps them in this order instead of sorting them.
nlohmann::ordered_json 转字典(const 本地同步状态记录& r) {
  return nlohmann::ordered_json{{"彩种代码", from_qstring(r.彩种代码)},
                                {"最新本地期号", from_qstring(r.最新本地期号)},
                                {"最新服务器期号", from_qstring(r.最新服务器期号)},
                                {"最新游标", r.最新游标},
                                {"本地记录数", r.本地记录数},
                                {"最近同步状态", from_qstring(r.最近同步状态)},
                                {"最近同步说明", from_qstring(r.最近同步说明)},
                                {"最近同步时间", from_qstring(r.最近同步时间)},
                                {"更新时间", from_qstring(r.更新时间)}};
}

nlohmann::ordered_json 转字典(const 开奖数据下载记录项& r) {
  return nlohmann::ordered_json{{"id", r.id},
                                {"彩种代码", from_qstring(r.彩种代码)},
                                {"下载模式", from_qstring(r.下载模式)},
                                {"起始期号", from_qstring(r.起始期号)},
                                {"结束期号", from_qstring(r.结束期号)},
                                {"请求条数", r.请求条数},
                                {"新增条数", r.新增条数},
                                {"相同条数", r.相同条数},
                                {"冲突条数", r.冲突条数},
                                {"无效条数", r.无效条数},
                                {"运行状态", from_qstring(r.运行状态)},
                                {"错误信息", from_qstring(r.错误信息)},
                                {"开始时间", from_qstring(r.开始时间)},
                                {"结束时间", from_qstring(r.结束时间)}};
}

nlohmann::ordered_json 转字典(const 历史文件导入记录项& r) {
  return nlohmann::ordered_json{{"id", r.id},
                                {"彩种代码", from_qstring(r.彩种代码)},
                                {"文件名称", from_qstring(r.文件名称)},
                                {"来源名称", from_qstring(r.来源名称)},
                                {"运行状态", from_qstring(r.运行状态)},
                                {"总行数", r.总行数},
                                {"新增条数", r.新增条数},
                                {"相同条数", r.相同条数},
                                {"冲突条数", r.冲突条数},
                                {"无效条数", r.无效条数},
                                {"问题摘要", from_qstring(r.问题摘要)},
                                {"开始时间", from_qstring(r.开始时间)},
                                {"结束时间", from_qstring(r.结束时间)}};
}

namespace {

// (table, key) in the overview's order.
struct 概览项 {
  const char* table;
  const char* key;
  // A pointer to member lets one loop fill the struct and another print it, without naming a field
  // in either.
  qint64 统计概览结果::*field;
};

// Both overview() and its JSON form walk this table, so a row added here is counted and reported
// at once. The row order is also the order of the JSON keys.
const 概览项 k概览[] = {
    {"彩种配置", "彩种数量", &统计概览结果::彩种数量},
    {"标准开奖记录", "开奖记录数量", &统计概览结果::开奖记录数量},
    {"数据变更日志", "数据变更日志数量", &统计概览结果::数据变更日志数量},
    {"原始采集记录", "原始采集记录数量", &统计概览结果::原始采集记录数量},
    {"采集运行记录", "采集运行记录数量", &统计概览结果::采集运行记录数量},
    {"采集限流记录", "采集限流记录数量", &统计概览结果::采集限流记录数量},
    {"缺期检测记录", "缺期检测数量", &统计概览结果::缺期检测数量},
    {"补数任务", "补数任务数量", &统计概览结果::补数任务数量},
    {"数据冲突记录", "数据冲突数量", &统计概览结果::数据冲突数量},
    {"数据修正记录", "修正记录数量", &统计概览结果::修正记录数量},
    {"数据质量快照", "质量快照数量", &统计概览结果::质量快照数量},
    {"后台服务运行记录", "后台服务运行记录数量", &统计概览结果::后台服务运行记录数量},
    {"历史文件导入记录", "历史文件导入记录数量", &统计概览结果::历史文件导入记录数量},
    {"本地同步状态", "本地同步状态数量", &统计概览结果::本地同步状态数量},
    {"开奖数据下载记录", "开奖数据下载记录数量", &统计概览结果::开奖数据下载记录数量},
    {"服务器访问日志", "服务器访问日志数量", &统计概览结果::服务器访问日志数量},
};

// Applied to each time on its own: a record with a start but no end keeps its start and gets now
// as its end.
QString 或现在(const QString& time, const QString& now) { return time.isEmpty() ? now : time; }

// The positions follow the SELECT list in read_sync_state, from 彩种代码 at 0 to 更新时间 at 8; moving a
// column there without moving it here would put values in the wrong fields.
本地同步状态记录 read_state(const Statement& s) {
  return {s.text(0), s.text(1), s.text(2), s.int64(3), s.int64(4),
          s.text(5), s.text(6), s.text(7), s.text(8)};
}

}  // namespace

nlohmann::ordered_json 转字典(const 统计概览结果& overview) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& item : k概览) {
    json[item.key] = overview.*item.field;
  }
  return json;
}

namespace sync_audit_store {

// Inserts a lottery's first state or updates the existing one; "excluded" is the row the insert
// would have added. Two columns can keep their stored value on an update: the server issue when
// the new one is empty, and the cursor when ?10 is 0. With a stored cursor of 120 and a new one of
// 80, ?10 = 0 leaves 120, while ?10 = 1 writes 80, as nothing compares the two. The conflict
// target needs a unique key on 彩种代码.
const std::string SYNC_STATE_UPSERT_SQL =
    "INSERT INTO 本地同步状态 (彩种代码, 最新本地期号, 最新服务器期号, 最新游标, 本地记录数, "
    "最近同步状态, "
    "最近同步说明, 最近同步时间, 更新时间) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
    "ON CONFLICT(彩种代码) DO UPDATE SET 最新本地期号 = excluded.最新本地期号, "
    "最新服务器期号 = CASE WHEN excluded.最新服务器期号 = '' THEN 本地同步状态.最新服务器期号 "
    "ELSE excluded.最新服务器期号 END, "
    "最新游标 = CASE WHEN ?10 THEN excluded.最新游标 ELSE 本地同步状态.最新游标 END, "
    "本地记录数 = excluded.本地记录数, "
    "最近同步状态 = excluded.最近同步状态, 最近同步说明 = excluded.最近同步说明, "
    "最近同步时间 = excluded.最近同步时间, 更新时间 = excluded.更新时间";

// The update time comes from now_text; state.更新时间 is ignored. advance_cursor matters only when the
// lottery already has a row: a first insert stores state.最新游标 either way.
void save_sync_state(Connection& connection, const 本地同步状态记录& state, const QString& now_text,
                     bool advance_cursor) {
  Statement& upsert = connection.prepare(SYNC_STATE_UPSERT_SQL);
  upsert.bind(1, state.彩种代码).bind(2, state.最新本地期号).bind(3, state.最新服务器期号);
  upsert.bind(4, state.最新游标).bind(5, state.本地记录数);
  upsert.bind(6, state.最近同步状态)
      .bind(7, state.最近同步说明)
      .bind(8, state.最近同步时间)
      .bind(9, now_text)
      .bind(10, qint64{advance_cursor ? 1 : 0});
  upsert.run();
}

// An empty code reads all lotteries, latest update first and equal times by code. A given code
// yields one row at most, because the upsert keeps one per lottery, and an unknown code yields an
// empty vector.
std::vector<本地同步状态记录> read_sync_state(Connection& connection, const QString& code) {
  const std::string columns =
      "SELECT 彩种代码, 最新本地期号, 最新服务器期号, 最新游标, 本地记录数, 最近同步状态, "
      "最近同步说明, "
      "最近同步时间, 更新时间 FROM 本地同步状态 ";
  // The two forms are different SQL texts, so each gets its own cached statement, and only the
  // second has a parameter to bind.
  Statement& select =
      connection.prepare(code.isEmpty() ? columns + "ORDER BY 更新时间 DESC, 彩种代码"
                                        : columns + "WHERE 彩种代码 = ?1");
  if (!code.isEmpty()) {
    select.bind(1, code);
  }
  std::vector<本地同步状态记录> rows;
  while (select.step()) {
    rows.push_back(read_state(select));
  }
  // The statement stays in the connection's cache; this rewinds it and clears its bindings once
  // the rows have been copied out.
  select.reset();
  return rows;
}

// Adds a new row on each call, so logging the same run twice leaves two entries. r.id is not
// written, as the INSERT does not list that column.
void append_download(Connection& connection, const 开奖数据下载记录项& r, const QString& now_text) {
  Statement& insert = connection.prepare(
      "INSERT INTO 开奖数据下载记录 (彩种代码, 下载模式, 起始期号, 结束期号, 请求条数, 新增条数, "
      "相同条数, "
      "冲突条数, 无效条数, 运行状态, 错误信息, 开始时间, 结束时间) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  // These four texts fill ?1 to ?4 in column order, which is why the counts go on at 5.
  bind_texts(insert, {r.彩种代码, r.下载模式, r.起始期号, r.结束期号});
  insert.bind(5, r.请求条数)
      .bind(6, r.新增条数)
      .bind(7, r.相同条数)
      .bind(8, r.冲突条数)
      .bind(9, r.无效条数);
  insert.bind(10, r.运行状态).bind(11, r.错误信息);
  insert.bind(12, 或现在(r.开始时间, now_text)).bind(13, 或现在(r.结束时间, now_text));
  insert.run();
}

// Newest end time first; the higher id wins between equal times, so the order stays stable. SQLite
// reads a negative limit as no limit, and 0 returns nothing.
std::vector<开奖数据下载记录项> recent_downloads(Connection& connection, qint64 limit) {
  Statement& select = connection.prepare(
      "SELECT id, 彩种代码, 下载模式, 起始期号, 结束期号, 请求条数, 新增条数, 相同条数, 冲突条数, "
      "无效条数, "
      "运行状态, 错误信息, 开始时间, 结束时间 FROM 开奖数据下载记录 ORDER BY 结束时间 DESC, id "
      "DESC LIMIT ?1");
  select.bind(1, limit);
  std::vector<开奖数据下载记录项> rows;
  while (select.step()) {
    const Statement& s = select;
    rows.push_back({s.int64(0), s.text(1), s.text(2), s.text(3), s.text(4), s.int64(5), s.int64(6),
                    s.int64(7), s.int64(8), s.int64(9), s.text(10), s.text(11), s.text(12),
                    s.text(13)});
  }
  select.reset();
  return rows;
}

// Works like append_download, but the status is among the four leading texts, so the counts that
// follow begin with 总行数 at ?5.
void append_history_import(Connection& connection, const 历史文件导入记录项& r,
                           const QString& now_text) {
  Statement& insert = connection.prepare(
      "INSERT INTO 历史文件导入记录 (彩种代码, 文件名称, 来源名称, 运行状态, 总行数, 新增条数, "
      "相同条数, "
      "冲突条数, 无效条数, 问题摘要, 开始时间, 结束时间) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  bind_texts(insert, {r.彩种代码, r.文件名称, r.来源名称, r.运行状态});
  insert.bind(5, r.总行数)
      .bind(6, r.新增条数)
      .bind(7, r.相同条数)
      .bind(8, r.冲突条数)
      .bind(9, r.无效条数);
  insert.bind(10, r.问题摘要);
  insert.bind(11, 或现在(r.开始时间, now_text)).bind(12, 或现在(r.结束时间, now_text));
  insert.run();
}

std::vector<历史文件导入记录项> recent_history_imports(Connection& connection, qint64 limit) {
  Statement& select = connection.prepare(
      "SELECT id, 彩种代码, 文件名称, 来源名称, 运行状态, 总行数, 新增条数, 相同条数, 冲突条数, "
      "无效条数, "
      "问题摘要, 开始时间, 结束时间 FROM 历史文件导入记录 ORDER BY 结束时间 DESC, id DESC LIMIT "
      "?1");
  select.bind(1, limit);
  std::vector<历史文件导入记录项> rows;
  while (select.step()) {
    const Statement& s = select;
    // Position 4 is the status and 5 to 9 are the counts, unlike recent_downloads, where 4 is the
    // end issue and the status comes after the counts.
    rows.push_back({s.int64(0), s.text(1), s.text(2), s.text(3), s.text(4), s.int64(5), s.int64(6),
                    s.int64(7), s.int64(8), s.int64(9), s.text(10), s.text(11), s.text(12)});
  }
  select.reset();
  return rows;
}

// A table name cannot be a bound parameter, so it is joined into the SQL inside double quotes.
// Each table therefore gets its own statement in the connection's cache, ready for the next
// overview.
qint64 table_row_count(Connection& connection, const char* table) {
  // The name comes from the fixed schema, never from outside input.
  return connection.scalar_int(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
}

// Runs one COUNT(*) per table. Outside a transaction each count sees the database at its own
// moment, so a caller that needs the figures to agree must hold a read transaction around the
// call. If a table is missing, preparing its count throws 存储错误 and no partial result is returned.
统计概览结果 overview(Connection& connection) {
  统计概览结果 result;
  for (const auto& item : k概览) {
    result.*item.field = table_row_count(connection, item.table);
  }
  return result;
}

}  // namespace sync_audit_store
