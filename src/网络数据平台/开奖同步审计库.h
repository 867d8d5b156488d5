#pragma once

#include "网络数据平台/sync_audit_store.h"
#include "网络数据平台/数据库管理器.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The client's bookkeeping beside the draws: the sync state per lottery and
// the audits of downloads and history-file imports. Each call is a
// transaction of its own on the manager's file.
class 开奖同步审计库 {
 public:
  explicit 开奖同步审计库(数据库管理器 数据库) : m_db(std::move(数据库)) {}

  // Upsert of the lottery's row; 更新时间 is set to now. An existing row keeps
  // its server issue when the given one is empty, and its cursor unless
  // 推进游标 (only runs that really reached a cursor may move it, or a
  // change would be skipped). A new row takes the given values.
  void 保存本地同步状态(const 本地同步状态记录& 状态, bool 推进游标 = false) const;
  // The lottery's row (empty list when none), or every row when the code is empty.
  std::vector<本地同步状态记录> 读取本地同步状态(const QString& 彩种代码 = QString()) const;
  // Appends an audit row; empty start or end times become now.
  void 记录开奖数据下载(const 开奖数据下载记录项& 记录) const;
  // What a download's bookkeeping read in its transaction: the lottery's
  // sync state as it stood before (none for a first run) and its newest
  // stored issue, trimmed (empty when none).
  struct 下载记账读数 {
    std::optional<本地同步状态记录> 原状态;
    QString 最新本地期号;
  };
  // A download's bookkeeping as one transaction: its audit row, then the
  // lottery's sync state (as 保存本地同步状态) with 最新本地期号 read and
  // 本地记录数 counted in it; what it read beside.
  下载记账读数 记录开奖数据下载与同步状态(const 开奖数据下载记录项& 记录, 本地同步状态记录 状态,
                                          bool 推进游标 = false) const;
  std::vector<开奖数据下载记录项> 读取最近开奖数据下载记录(qint64 限制条数 = 20) const;
  void 记录历史文件导入(const 历史文件导入记录项& 记录) const;
  std::vector<历史文件导入记录项> 读取最近历史文件导入记录(qint64 限制条数 = 20) const;
  // Sixteen table counts taken in one read transaction.
  统计概览结果 统计概览() const;
  static qint64 _统计表行数(sqlite::Connection& connection, const char* 表名) {
    return sync_audit_store::table_row_count(connection, 表名);
  }

 private:
  数据库管理器 m_db;
};
