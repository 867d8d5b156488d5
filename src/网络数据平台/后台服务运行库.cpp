// The manager opens the transaction and supplies the times; the rows
// themselves are the backend runtime store's.
#include "网络数据平台/后台服务运行库.h"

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

// The age limits as ready text, worked out once per cleanup and then passed unchanged to the
// store.
struct 后台服务运行库::清理截止时间 {
  QString 原始采集;
  QString 采集运行;
  QString 访问日志;
};

bool 后台服务运行库::尝试获取后台服务锁(const QString& 锁名称, const QString& 持有者,
                                        int 有效秒数) const {
  // Both times are taken before the session opens, so time spent waiting for the database already
  // counts against the lease.
  const QString now = 数据库管理器::_当前时间文本();
  const QString expires = 数据库管理器::_未来时间文本(有效秒数);
  return m_db.会话([&](Connection& connection) {
    return backend_runtime_store::try_acquire_service_lock(connection, 锁名称, 持有者, expires,
                                                           now);
  });
}

bool 后台服务运行库::续期后台服务锁(const QString& 锁名称, const QString& 持有者,
                                    int 有效秒数) const {
  // The new expiry is counted from now, not from the old expiry, so renewing early does not add up
  // lease time.
  const QString now = 数据库管理器::_当前时间文本();
  const QString expires = 数据库管理器::_未来时间文本(有效秒数);
  return m_db.会话([&](Connection& connection) {
    return backend_runtime_store::renew_service_lock(connection, 锁名称, 持有者, expires, now);
  });
}

// Nothing is returned, so the caller does not learn whether a lock was really released.
void 后台服务运行库::释放后台服务锁(const QString& 锁名称, const QString& 持有者) const {
  m_db.会话([&](Connection& connection) {
    backend_runtime_store::release_service_lock(connection, 锁名称, 持有者);
  });
}

std::vector<数据行> 后台服务运行库::读取后台服务锁(const QString& 锁名称) const {
  return m_db.会话(
      [&](Connection& connection) {
        return backend_runtime_store::read_service_locks(connection, 锁名称);
      },
      事务方式::读取);
}

void 后台服务运行库::记录后台服务运行(const backend_runtime_store::后台服务运行记录项& 运行) const {
  m_db.会话([&](Connection& connection) {
    backend_runtime_store::write_backend_run_record(connection, 运行);
  });
}

std::vector<数据行> 后台服务运行库::读取最近后台服务运行记录(qint64 限制条数) const {
  return m_db.会话(
      [&](Connection& connection) {
        return backend_runtime_store::read_recent_backend_run_records(connection, 限制条数);
      },
      事务方式::读取);
}

backend_runtime_store::限流判断 后台服务运行库::尝试通过采集限流(const QString& 来源名称,
                                                                 const QString& 彩种代码,
                                                                 qint64 最小间隔秒) const {
  // The session is not opened in read mode, so the store can check the interval and record the
  // request in one transaction. The time is the moment of asking, before any wait for the
  // database.
  const QString now = 数据库管理器::_当前时间文本();
  return m_db.会话([&](Connection& connection) {
    return backend_runtime_store::try_pass_collection_rate_limit(connection, 来源名称, 彩种代码,
                                                                 最小间隔秒, now);
  });
}

std::vector<数据行> 后台服务运行库::读取采集限流记录() const {
  return m_db.会话(
      [](Connection& connection) {
        return backend_runtime_store::read_collection_rate_limits(connection);
      },
      事务方式::读取);
}

后台服务运行库::清理截止时间 后台服务运行库::_清理截止时间() const {
  const 数据保留策略& policy = m_db.配置().保留策略;
  // One clock reading serves all three limits, so they differ only by their retention days.
  const QDateTime now = 时钟::本地时间();
  清理截止时间 cutoffs;
  // With 7 days kept, 10 May 08:00 gives 3 May 08:00; 0 days puts the limit at the present moment.
  cutoffs.原始采集 = 时钟::格式化(now.addDays(-policy.原始采集保留天数));
  cutoffs.采集运行 = 时钟::格式化(now.addDays(-policy.采集运行保留天数));
  // The access log keeps ISO times: "T" between date and time, the
  // microseconds only when there are any.
  const QDateTime log_cutoff = now.addDays(-policy.服务器访问日志保留天数);
  cutoffs.访问日志 = log_cutoff.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  if (const int ms = log_cutoff.time().msec(); ms != 0) {
    // Milliseconds become six zero-padded digits: 7 ms gives 7000 and then ".007000". Without the
    // padding it would read ".7000", a much later fraction of the second.
    cutoffs.访问日志 += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
  }
  return cutoffs;
}

backend_runtime_store::清理结果 后台服务运行库::清理过期临时记录() const {
  const 清理截止时间 cutoffs = _清理截止时间();
  // All deletions share one session, unlike the batched form below.
  return m_db.会话([&](Connection& connection) {
    return backend_runtime_store::cleanup_expired_runtime_records(
        connection, cutoffs.原始采集, cutoffs.采集运行, cutoffs.访问日志, 0);
  });
}

backend_runtime_store::清理结果 后台服务运行库::分批清理过期临时记录(qint64 每批上限,
                                                                     qint64 最大批次数) const {
  // Sizes below 100 are raised to 100, so the 0 that the unbatched cleanup passes can't reach the
  // store from here.
  const qint64 batch_size = std::max<qint64>(100, 每批上限);
  // A negative count becomes 0, which the loop takes as no limit on batches.
  const qint64 batch_limit = std::max<qint64>(0, 最大批次数);
  // Fixed before the loop, so rows that grow old while it runs are left for the next cleanup and
  // can't keep it going.
  const 清理截止时间 cutoffs = _清理截止时间();
  backend_runtime_store::清理结果 total;
  // Each pass opens its own session, so batches already finished stay deleted if a later one
  // fails.
  for (qint64 batch = 0; batch_limit == 0 || batch < batch_limit; ++batch) {
    const auto deleted = m_db.会话([&](Connection& connection) {
      return backend_runtime_store::cleanup_expired_runtime_records(
          connection, cutoffs.原始采集, cutoffs.采集运行, cutoffs.访问日志, batch_size);
    });
    total += deleted;
    // Only a batch that deletes nothing ends the loop early; a merely short batch does not.
    // Batches of 100, 40 and 0 rows give a total of 140 after three sessions.
    if (deleted.合计() == 0) {
      break;
    }
  }
  return total;
}
