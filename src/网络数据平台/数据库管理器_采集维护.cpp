// The manager's collection-run, backfill, conflict-review, quality and
// backend-service operations: each opens its own transaction and passes the
// current time down to the connection-level stores.
#include "common/utf8.h"
#include "common/时钟工具.h"
#include "网络数据平台/backfill_task_store.h"
#include "网络数据平台/conflict_record_store.h"
#include "网络数据平台/lottery_record_store.h"
#include "网络数据平台/数据库管理器.h"

#include <algorithm>

using backend_runtime_store::数据行;
using lottery_record_store::bind_texts;
using sqlite::Connection;
using sqlite::Statement;
using sqlite::事务方式;

namespace {

const QString kSuccess = QStringLiteral("成功");
const QString kFailure = QStringLiteral("失败");

// "失败" runs at the head of the statement's rows (newest first).
qint64 count_failure_streak(Statement& statement) {
  qint64 streak = 0;
  while (statement.step()) {
    if (statement.text(0) != kFailure) {
      break;
    }
    ++streak;
  }
  statement.reset();
  return streak;
}

}  // namespace

struct 数据库管理器::清理截止时间 {
  QString 原始采集;
  QString 采集运行;
  QString 访问日志;
};

void 数据库管理器::记录原始采集(const QString& 来源名称, const QString& 彩种代码,
                                const QString& 请求地址, const QString& 原始内容, bool 是否解析成功,
                                const QString& 错误原因) const {
  会话([&](Connection& connection) {
    Statement& insert = connection.prepare(
        "INSERT INTO 原始采集记录 (来源名称, 彩种代码, 请求地址, 原始内容, 是否解析成功, "
        "错误原因, 抓取时间) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    bind_texts(insert, {来源名称, 彩种代码, 请求地址, 原始内容});
    insert.bind(5, 是否解析成功 ? 1 : 0).bind(6, 错误原因).bind(7, _当前时间文本());
    insert.run();
  });
}

void 数据库管理器::记录采集运行(const QString& 来源名称, const QString& 彩种代码,
                                const QString& 运行状态, qint64 成功条数,
                                const 采集运行参数& 参数) const {
  const QString now = _当前时间文本();
  会话([&](Connection& connection) {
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

QString 数据库管理器::读取最近采集时间(const QString& 来源名称, const QString& 彩种代码) const {
  return 会话(
      [&](Connection& connection) {
        Statement& select = connection.prepare(
            "SELECT 结束时间 FROM 采集运行记录 WHERE 来源名称 = ?1 AND 彩种代码 = ?2 AND "
            "运行状态 = ?3 ORDER BY 结束时间 DESC LIMIT 1");
        bind_texts(select, {来源名称, 彩种代码, kSuccess});
        const QString result = select.step() ? select.text(0) : QString();
        select.reset();
        return result;
      },
      事务方式::读取);
}

数据行 数据库管理器::读取彩种最近成功采集记录(const QString& 彩种代码) const {
  return 会话(
      [&](Connection& connection) {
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

qint64 数据库管理器::统计连续失败次数(const QString& 来源名称, const QString& 彩种代码,
                                      qint64 检查条数) const {
  return 会话(
      [&](Connection& connection) {
        Statement& select = connection.prepare(
            "SELECT 运行状态 FROM 采集运行记录 WHERE 来源名称 = ?1 AND 彩种代码 = ?2 "
            "ORDER BY 结束时间 DESC, id DESC LIMIT ?3");
        bind_texts(select, {来源名称, 彩种代码});
        select.bind(3, std::max<qint64>(0, 检查条数));
        return count_failure_streak(select);
      },
      事务方式::读取);
}

qint64 数据库管理器::统计彩种连续失败次数(const QString& 彩种代码, qint64 检查条数) const {
  return 会话(
      [&](Connection& connection) {
        Statement& select = connection.prepare(
            "SELECT 运行状态 FROM 采集运行记录 WHERE 彩种代码 = ?1 "
            "ORDER BY 结束时间 DESC, id DESC LIMIT ?2");
        select.bind(1, 彩种代码).bind(2, std::max<qint64>(0, 检查条数));
        return count_failure_streak(select);
      },
      事务方式::读取);
}

std::vector<数据行> 数据库管理器::读取最近采集运行记录(qint64 限制条数) const {
  return 会话(
      [&](Connection& connection) {
        return backend_runtime_store::read_recent_collection_run_records(connection, 限制条数);
      },
      事务方式::读取);
}

std::vector<数据行> 数据库管理器::统计最近采集错误类型(qint64 限制条数) const {
  return 会话(
      [&](Connection& connection) {
        return backend_runtime_store::count_recent_collection_error_types(connection, 限制条数);
      },
      事务方式::读取);
}

void 数据库管理器::记录缺期检测(const QString& 彩种代码, const QString& 起始期号,
                                const QString& 结束期号, qint64 缺失数量,
                                const QString& 严重等级) const {
  会话([&](Connection& connection) {
    backfill_task_store::insert_missing_issue_record(connection, 彩种代码, 起始期号, 结束期号,
                                                     缺失数量, 严重等级, _当前时间文本());
  });
}

QString 数据库管理器::保存补数任务(const QString& 彩种代码, const QString& 起始期号,
                                   const QString& 结束期号, qint64 缺失数量, qint64 优先级,
                                   const QString& 来源说明) const {
  return 会话([&](Connection& connection) {
    return backfill_task_store::save_backfill_task(connection, 彩种代码, 起始期号, 结束期号,
                                                   缺失数量, 优先级, 来源说明, _当前时间文本());
  });
}

std::optional<数据行> 数据库管理器::读取补数任务(qint64 任务编号) const {
  return 会话(
      [&](Connection& connection) {
        return backfill_task_store::read_backfill_task(connection, 任务编号);
      },
      事务方式::读取);
}

std::vector<数据行> 数据库管理器::读取待处理补数任务(qint64 限制条数) const {
  return 会话(
      [&](Connection& connection) {
        return backfill_task_store::read_pending_backfill_tasks(connection, 限制条数);
      },
      事务方式::读取);
}

void 数据库管理器::更新补数任务状态(qint64 任务编号, const QString& 任务状态,
                                    const QString& 最近错误, std::optional<qint64> 剩余缺失数量,
                                    bool 增加尝试次数) const {
  会话([&](Connection& connection) {
    backfill_task_store::update_backfill_task_status(connection, 任务编号, 任务状态, 最近错误,
                                                     剩余缺失数量, 增加尝试次数, _当前时间文本());
  });
}

数据行 数据库管理器::确认历史缺口任务(const QString& 彩种代码, const QString& 确认说明,
                                      const QString& 操作人) const {
  if (彩种代码.trimmed().isEmpty()) {
    throw 开奖数据库错误(QStringLiteral("彩种代码不能为空"));
  }
  return 会话([&](Connection& connection) {
    return backfill_task_store::confirm_history_gap_tasks(connection, 彩种代码, 确认说明, 操作人,
                                                          _当前时间文本());
  });
}

qint64 数据库管理器::统计待补数数量(const QString& 彩种代码) const {
  return 会话(
      [&](Connection& connection) {
        return backfill_task_store::count_pending_backfill_tasks(connection, 彩种代码);
      },
      事务方式::读取);
}

std::vector<数据行> 数据库管理器::读取待处理冲突记录(qint64 限制条数) const {
  return 会话(
      [&](Connection& connection) {
        return conflict_record_store::read_pending_conflict_records(connection, 限制条数);
      },
      事务方式::读取);
}

std::optional<数据行> 数据库管理器::读取冲突记录(qint64 冲突编号) const {
  return 会话(
      [&](Connection& connection) {
        return conflict_record_store::read_conflict_record(connection, 冲突编号);
      },
      事务方式::读取);
}

QString 数据库管理器::处理数据冲突(qint64 冲突编号, const QString& 处理方式,
                                   const QString& 处理说明, const QString& 处理人) const {
  const QString now = _当前时间文本();
  return 会话([&](Connection& connection) {
    return conflict_record_store::resolve_conflict_record(
        connection, 冲突编号, 处理方式, 处理说明, 处理人, now,
        [](Connection& c, const QString& code, const QString& issue, const QString& kind,
           const QString& time) { _记录数据变更(c, code, issue, kind, time); });
  });
}

qint64 数据库管理器::统计待处理冲突数量(const QString& 彩种代码) const {
  return 会话(
      [&](Connection& connection) {
        return conflict_record_store::count_pending_conflict_records(connection, 彩种代码);
      },
      事务方式::读取);
}

void 数据库管理器::保存数据质量快照(const 数据质量快照项& s) const {
  会话([&](Connection& connection) {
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
    upsert.bind(8, s.健康状态).bind(9, s.风险说明).bind(10, _当前时间文本());
    upsert.run();
  });
}

std::vector<数据行> 数据库管理器::读取数据质量快照() const {
  return 会话(
      [](Connection& connection) {
        Statement& select =
            connection.prepare("SELECT * FROM 数据质量快照 ORDER BY 健康状态 DESC, 彩种代码");
        return backend_runtime_store::read_rows(select);
      },
      事务方式::读取);
}

bool 数据库管理器::尝试获取后台服务锁(const QString& 锁名称, const QString& 持有者,
                                      int 有效秒数) const {
  const QString now = _当前时间文本();
  const QString expires = _未来时间文本(有效秒数);
  return 会话([&](Connection& connection) {
    return backend_runtime_store::try_acquire_service_lock(connection, 锁名称, 持有者, expires,
                                                           now);
  });
}

bool 数据库管理器::续期后台服务锁(const QString& 锁名称, const QString& 持有者,
                                  int 有效秒数) const {
  const QString now = _当前时间文本();
  const QString expires = _未来时间文本(有效秒数);
  return 会话([&](Connection& connection) {
    return backend_runtime_store::renew_service_lock(connection, 锁名称, 持有者, expires, now);
  });
}

void 数据库管理器::释放后台服务锁(const QString& 锁名称, const QString& 持有者) const {
  会话([&](Connection& connection) {
    backend_runtime_store::release_service_lock(connection, 锁名称, 持有者);
  });
}

std::vector<数据行> 数据库管理器::读取后台服务锁(const QString& 锁名称) const {
  return 会话(
      [&](Connection& connection) {
        return backend_runtime_store::read_service_locks(connection, 锁名称);
      },
      事务方式::读取);
}

void 数据库管理器::记录后台服务运行(const backend_runtime_store::后台服务运行记录项& 运行) const {
  会话([&](Connection& connection) {
    backend_runtime_store::write_backend_run_record(connection, 运行);
  });
}

std::vector<数据行> 数据库管理器::读取最近后台服务运行记录(qint64 限制条数) const {
  return 会话(
      [&](Connection& connection) {
        return backend_runtime_store::read_recent_backend_run_records(connection, 限制条数);
      },
      事务方式::读取);
}

backend_runtime_store::限流判断 数据库管理器::尝试通过采集限流(const QString& 来源名称,
                                                               const QString& 彩种代码,
                                                               qint64 最小间隔秒) const {
  const QString now = _当前时间文本();
  return 会话([&](Connection& connection) {
    return backend_runtime_store::try_pass_collection_rate_limit(connection, 来源名称, 彩种代码,
                                                                 最小间隔秒, now);
  });
}

std::vector<数据行> 数据库管理器::读取采集限流记录() const {
  return 会话(
      [](Connection& connection) {
        return backend_runtime_store::read_collection_rate_limits(connection);
      },
      事务方式::读取);
}

数据库管理器::清理截止时间 数据库管理器::_清理截止时间() const {
  const 数据保留策略& policy = m_config.保留策略;
  const QDateTime now = 时钟::本地时间();
  清理截止时间 cutoffs;
  cutoffs.原始采集 = 时钟::格式化(now.addDays(-policy.原始采集保留天数));
  cutoffs.采集运行 = 时钟::格式化(now.addDays(-policy.采集运行保留天数));
  // The access log keeps ISO times: "T" between date and time, the
  // microseconds only when there are any.
  const QDateTime log_cutoff = now.addDays(-policy.服务器访问日志保留天数);
  cutoffs.访问日志 = log_cutoff.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  if (const int ms = log_cutoff.time().msec(); ms != 0) {
    cutoffs.访问日志 += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
  }
  return cutoffs;
}

backend_runtime_store::清理结果 数据库管理器::清理过期临时记录() const {
  const 清理截止时间 cutoffs = _清理截止时间();
  return 会话([&](Connection& connection) {
    return backend_runtime_store::cleanup_expired_runtime_records(
        connection, cutoffs.原始采集, cutoffs.采集运行, cutoffs.访问日志, 0);
  });
}

backend_runtime_store::清理结果 数据库管理器::分批清理过期临时记录(qint64 每批上限,
                                                                   qint64 最大批次数) const {
  const qint64 batch_size = std::max<qint64>(100, 每批上限);
  const qint64 batch_limit = std::max<qint64>(0, 最大批次数);
  const 清理截止时间 cutoffs = _清理截止时间();
  backend_runtime_store::清理结果 total;
  for (qint64 batch = 0; batch_limit == 0 || batch < batch_limit; ++batch) {
    const auto deleted = 会话([&](Connection& connection) {
      return backend_runtime_store::cleanup_expired_runtime_records(
          connection, cutoffs.原始采集, cutoffs.采集运行, cutoffs.访问日志, batch_size);
    });
    total += deleted;
    if (deleted.合计() == 0) {
      break;
    }
  }
  return total;
}
