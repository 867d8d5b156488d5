/*
 * Runs the sync bookkeeping functions of sync_audit_store inside sessions of the database manager.
 * Writers take the current time before the session opens and hand it in, while readers ask for a
 * read transaction. One method combines the audit row, the reads and the state update, so that
 * they commit together.
 */
#include "网络数据平台/开奖同步审计库.h"

#include "网络数据平台/lottery_record_queries.h"

using sqlite::Connection;
using sqlite::事务方式;

void 开奖同步审计库::保存本地同步状态(const 本地同步状态记录& 状态, bool 推进游标) const {
  const QString now = 数据库管理器::_当前时间文本();
  m_db.会话([&](Connection& connection) {
    sync_audit_store::save_sync_state(connection, 状态, now, 推进游标);
  });
}

std::vector<本地同步状态记录> 开奖同步审计库::读取本地同步状态(const QString& 彩种代码) const {
  return m_db.会话(
      [&](Connection& connection) {
        return sync_audit_store::read_sync_state(connection, 彩种代码);
      },
      事务方式::读取);
}

void 开奖同步审计库::记录开奖数据下载(const 开奖数据下载记录项& 记录) const {
  const QString now = 数据库管理器::_当前时间文本();
  m_db.会话(
      [&](Connection& connection) { sync_audit_store::append_download(connection, 记录, now); });
}

// 状态 is taken by value because its newest issue and record count are overwritten with what this
// transaction reads.
开奖同步审计库::下载记账读数 开奖同步审计库::记录开奖数据下载与同步状态(
    const 开奖数据下载记录项& 记录, 本地同步状态记录 状态, bool 推进游标) const {
  const QString now = 数据库管理器::_当前时间文本();
  // The reads share the write's connection: each connection of its own would
  // open the file and make its WAL files again.
  return m_db.会话([&](Connection& connection) {
    下载记账读数 read;
    sync_audit_store::append_download(connection, 记录, now);
    // This must run before save_sync_state, or 原状态 would show the new row. The lottery code must
    // not be empty, since an empty one reads the rows of all lotteries and front would be an
    // arbitrary one.
    auto before = sync_audit_store::read_sync_state(connection, 状态.彩种代码);
    if (!before.empty()) read.原状态 = std::move(before.front());
    read.最新本地期号 = lottery_record_queries::newest_issue(connection, 状态.彩种代码);
    状态.最新本地期号 = read.最新本地期号;
    状态.本地记录数 = lottery_record_queries::count_records(connection, 状态.彩种代码);
    sync_audit_store::save_sync_state(connection, 状态, now, 推进游标);
    return read;
  });
}

std::vector<开奖数据下载记录项> 开奖同步审计库::读取最近开奖数据下载记录(qint64 限制条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        return sync_audit_store::recent_downloads(connection, 限制条数);
      },
      事务方式::读取);
}

void 开奖同步审计库::记录历史文件导入(const 历史文件导入记录项& 记录) const {
  const QString now = 数据库管理器::_当前时间文本();
  m_db.会话([&](Connection& connection) {
    sync_audit_store::append_history_import(connection, 记录, now);
  });
}

std::vector<历史文件导入记录项> 开奖同步审计库::读取最近历史文件导入记录(qint64 限制条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        return sync_audit_store::recent_history_imports(connection, 限制条数);
      },
      事务方式::读取);
}

统计概览结果 开奖同步审计库::统计概览() const {
  return m_db.会话([](Connection& connection) { return sync_audit_store::overview(connection); },
                   事务方式::读取);
}
