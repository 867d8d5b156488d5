#pragma once

#include "网络数据平台/sqlite_db.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The client's bookkeeping tables: per-lottery sync state, download audits,
// history-file import audits and the overview counts.

struct 本地同步状态记录 {
  QString 彩种代码{};
  QString 最新本地期号{};
  QString 最新服务器期号{};
  qint64 最新游标 = 0;
  qint64 本地记录数 = 0;
  QString 最近同步状态 = QStringLiteral("未同步");
  QString 最近同步说明{};
  QString 最近同步时间{};
  QString 更新时间{};  // set by the store on every save

  bool operator==(const 本地同步状态记录&) const = default;
};
nlohmann::ordered_json 转字典(const 本地同步状态记录& row);

// One row of 开奖数据下载记录; id and empty times are filled by the store.
struct 开奖数据下载记录项 {
  qint64 id = 0;
  QString 彩种代码{};
  QString 下载模式{};  // "最近期数", "期号范围", "增量同步", "服务器最新检测", "客户端本地采集"
  QString 起始期号{};
  QString 结束期号{};
  qint64 请求条数 = 0;
  qint64 新增条数 = 0;
  qint64 相同条数 = 0;
  qint64 冲突条数 = 0;
  qint64 无效条数 = 0;
  QString 运行状态{};
  QString 错误信息{};
  QString 开始时间{};
  QString 结束时间{};

  bool operator==(const 开奖数据下载记录项&) const = default;
};
nlohmann::ordered_json 转字典(const 开奖数据下载记录项& row);

// One row of 历史文件导入记录; id and empty times are filled by the store.
struct 历史文件导入记录项 {
  qint64 id = 0;
  QString 彩种代码{};
  QString 文件名称{};
  QString 来源名称{};
  QString 运行状态{};
  qint64 总行数 = 0;
  qint64 新增条数 = 0;
  qint64 相同条数 = 0;
  qint64 冲突条数 = 0;
  qint64 无效条数 = 0;
  QString 问题摘要{};
  QString 开始时间{};
  QString 结束时间{};

  bool operator==(const 历史文件导入记录项&) const = default;
};
nlohmann::ordered_json 转字典(const 历史文件导入记录项& row);

// Row counts of sixteen tables, in this order.
struct 统计概览结果 {
  qint64 彩种数量 = 0;
  qint64 开奖记录数量 = 0;
  qint64 数据变更日志数量 = 0;
  qint64 原始采集记录数量 = 0;
  qint64 采集运行记录数量 = 0;
  qint64 采集限流记录数量 = 0;
  qint64 缺期检测数量 = 0;
  qint64 补数任务数量 = 0;
  qint64 数据冲突数量 = 0;
  qint64 修正记录数量 = 0;
  qint64 质量快照数量 = 0;
  qint64 后台服务运行记录数量 = 0;
  qint64 历史文件导入记录数量 = 0;
  qint64 本地同步状态数量 = 0;
  qint64 开奖数据下载记录数量 = 0;
  qint64 服务器访问日志数量 = 0;

  bool operator==(const 统计概览结果&) const = default;
};
nlohmann::ordered_json 转字典(const 统计概览结果& overview);

namespace sync_audit_store {

// Upsert; 更新时间 = now_text. On an existing row an empty server issue keeps
// the stored one and the stored cursor stays unless advance_cursor.
// The sync state's upsert: ?10 says whether the cursor moves; an empty
// server issue keeps the stored one.
extern const std::string SYNC_STATE_UPSERT_SQL;
void save_sync_state(sqlite::Connection& connection, const 本地同步状态记录& state,
                     const QString& now_text, bool advance_cursor);
// One lottery's row, or (empty code) every row by 更新时间 descending, then code.
std::vector<本地同步状态记录> read_sync_state(sqlite::Connection& connection, const QString& code);

void append_download(sqlite::Connection& connection, const 开奖数据下载记录项& row,
                     const QString& now_text);
std::vector<开奖数据下载记录项> recent_downloads(sqlite::Connection& connection, qint64 limit);

void append_history_import(sqlite::Connection& connection, const 历史文件导入记录项& row,
                           const QString& now_text);
std::vector<历史文件导入记录项> recent_history_imports(sqlite::Connection& connection,
                                                       qint64 limit);

// The row count of one table of the fixed schema.
qint64 table_row_count(sqlite::Connection& connection, const char* table);
统计概览结果 overview(sqlite::Connection& connection);

}  // namespace sync_audit_store
