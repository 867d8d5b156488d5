// The manager's reads of stored draws: each a read transaction of its own.
#include "网络数据平台/数据库管理器.h"

#include "网络数据平台/lottery_record_queries.h"
#include "网络数据平台/sync_audit_store.h"

using sqlite::Connection;
using sqlite::事务方式;

// ---- Draw reads ----

namespace {

bool 缺少开奖表(const sqlite::存储错误& error) {
  const QString text = error.消息();
  return text.contains(QStringLiteral("no such table"), Qt::CaseInsensitive) &&
         text.contains(QStringLiteral("标准开奖记录"));
}

qint64 整数期号(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok) {
    throw 开奖数据库错误(QStringLiteral("期号范围必须是整数：") + text);
  }
  return value;
}

}  // namespace

template <typename Read>
auto 数据库管理器::读取并补建表(Read&& read) const {
  try {
    return 会话(read, 事务方式::读取);
  } catch (const sqlite::存储错误& error) {
    if (!缺少开奖表(error)) {
      throw;
    }
  }
  初始化数据库();
  return 会话(read, 事务方式::读取);
}

std::vector<已存开奖记录> 数据库管理器::读取开奖记录(const QString& 彩种代码,
                                                     qint64 限制条数) const {
  return 读取并补建表([&](Connection& connection) {
    return lottery_record_queries::newest_first(connection, 彩种代码, 限制条数);
  });
}

std::optional<已存开奖记录> 数据库管理器::读取最新开奖记录(const QString& 彩种代码) const {
  auto rows = 读取并补建表([&](Connection& connection) {
    return lottery_record_queries::newest_first(connection, 彩种代码, 1);
  });
  return rows.empty() ? std::nullopt : std::optional<已存开奖记录>(std::move(rows.front()));
}

std::vector<已存开奖记录> 数据库管理器::读取历史窗口开奖记录(const QString& 彩种代码,
                                                             qint64 限制条数,
                                                             const QString& 截止期号,
                                                             bool 包含截止期号) const {
  return 读取并补建表([&](Connection& connection) {
    return lottery_record_queries::history_window(connection, 彩种代码, 限制条数, 截止期号,
                                                  包含截止期号);
  });
}

std::vector<已存开奖记录> 数据库管理器::读取期号范围开奖记录(const QString& 彩种代码,
                                                             const QString& 起始期号,
                                                             const QString& 结束期号,
                                                             std::optional<qint64> 限制条数,
                                                             const QString& 起始后期号) const {
  const qint64 start = 整数期号(起始期号);
  const qint64 end = 整数期号(结束期号);
  return 会话(
      [&](Connection& connection) {
        return lottery_record_queries::issue_range(connection, 彩种代码, start, end, 限制条数,
                                                   起始后期号);
      },
      事务方式::读取);
}

std::optional<已存开奖记录> 数据库管理器::读取指定开奖记录(const QString& 彩种代码,
                                                           const QString& 期号) const {
  return 会话(
      [&](Connection& connection) {
        return lottery_record_queries::one_issue(connection, 彩种代码, 期号);
      },
      事务方式::读取);
}

std::vector<开奖变更记录> 数据库管理器::读取增量开奖记录(qint64 起始游标, qint64 限制条数,
                                                         const QString& 彩种代码) const {
  return 会话(
      [&](Connection& connection) {
        return lottery_record_queries::changes_after(connection, 起始游标, 限制条数, 彩种代码);
      },
      事务方式::读取);
}

qint64 数据库管理器::读取最新数据变更游标() const {
  return 会话(
      [](Connection& connection) {
        return lottery_record_queries::latest_change_cursor(connection);
      },
      事务方式::读取);
}

qint64 数据库管理器::统计开奖记录数量(const QString& 彩种代码) const {
  return 会话(
      [&](Connection& connection) {
        return lottery_record_queries::count_records(connection, 彩种代码);
      },
      事务方式::读取);
}
