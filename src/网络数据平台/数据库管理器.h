#pragma once

#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/lottery_record_queries.h"
#include "网络数据平台/lottery_record_store.h"
#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/数据模型.h"
#include "网络数据平台/配置.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Save outcomes, one per record.
inline const QString 保存结果_新增 = QStringLiteral("新增");
inline const QString 保存结果_相同 = QStringLiteral("相同");
inline const QString 保存结果_冲突 = QStringLiteral("冲突");
inline const QString 保存结果_修正 = QStringLiteral("修正");
inline const QString 保存结果_平台源跳过 = QStringLiteral("平台源跳过");  // the takeover word
enum class 开奖保存结果 { 新增, 相同, 冲突, 修正, 平台源跳过 };
QString 保存结果文本(开奖保存结果 outcome);
std::optional<开奖保存结果> 解析保存结果(const QString& word);  // no value: unknown word
// How many of each outcome a batch save answered.
struct 保存结果计数 {
  int 新增 = 0, 相同 = 0, 冲突 = 0, 修正 = 0, 跳过 = 0;
};
保存结果计数 统计保存结果(const std::vector<开奖保存结果>& outcomes);

// What a full replacement did. 删除数量 counts the stored draws the window
// replaced; draws newer than the window's newest issue stay (保留较新数量)
// with their change, conflict and correction rows; 清理冲突数量 counts the
// conflict rows that went with the replaced issues. Under a takeover nothing
// is written and 跳过数量 holds the number of records given: callers must
// treat that as skipped, not as a replacement.
struct 替换结果 {
  qint64 原有数量 = 0;
  qint64 删除数量 = 0;
  qint64 写入数量 = 0;
  qint64 清理冲突数量 = 0;
  qint64 保留较新数量 = 0;  // stored draws newer than the window, kept
  std::optional<qint64> 跳过数量;

  bool 已跳过() const { return 跳过数量.has_value(); }
  bool operator==(const 替换结果&) const = default;
};
nlohmann::ordered_json 转字典(const 替换结果& result);

// A row of 彩种配置 as the configuration reads return it.
struct 彩种配置记录 {
  QString 彩种代码;
  QString 彩种名称;
  QString 彩种类型;
  qint64 号码位数 = 0;
  qint64 开奖频率秒 = 0;
  bool 是否启用 = true;
  QString 来源备注;

  bool operator==(const 彩种配置记录&) const = default;
};

// The local draw database: one SQLite file. Every operation opens its own
// connection and runs as one transaction (writes begin IMMEDIATE, so their
// checks and writes cannot interleave with another writer's); an error rolls
// the whole operation back and reaches the caller: storage failures as
// sqlite::存储错误, refused input as 开奖数据库错误. The manager holds no
// connection between calls and may be used from any thread. It saves and
// reads the draws and the lottery configuration; the bookkeeping kept on the
// same file has faces of its own built on a manager (开奖同步审计库,
// 采集运行记录库, 补数冲突库, 后台服务运行库).
class 数据库管理器 {
 public:
  explicit 数据库管理器(std::optional<数据平台配置> 配置 = std::nullopt,
                        std::optional<QString> 数据库路径 = std::nullopt);

  const 数据平台配置& 配置() const { return m_config; }
  const QString& 数据库路径() const { return m_path; }

  // How long a call waits for another writer's lock (30 s unless changed).
  void 设置锁等待毫秒(int milliseconds) { m_lock_wait_ms = milliseconds; }

  // A new open connection (folder created, WAL, lock wait, foreign keys).
  sqlite::Connection 连接() const;

  // Runs work(connection) as one transaction on a new connection. A
  // cancelled token interrupts it: 任务已取消, everything rolled back.
  template <typename Work>
  auto 会话(Work&& work, sqlite::事务方式 mode = sqlite::事务方式::写入,
            const 取消令牌& cancel = 取消令牌::永不取消()) const {
    if (cancel.已取消()) {
      throw 任务已取消();
    }
    sqlite::Connection connection = 连接();
    const auto interrupt =
        &cancel == &取消令牌::永不取消() ? nullptr : connection.在取消时中断(cancel);
    return sqlite::in_transaction(connection, mode, std::forward<Work>(work));
  }

  // Creates the missing tables, indexes and columns and seeds the lottery
  // table. Safe to repeat at any time; changes no draw. A write transaction:
  // never call it on the GUI thread.
  void 初始化数据库() const;
  // The schema made once per process and database path: the first call
  // runs 初始化数据库 (others for the same path wait for it), later calls
  // return at once. A failed attempt is retried by the next call.
  void 确保数据库已初始化() const;

  static QString _当前时间文本();
  static QString _未来时间文本(int seconds);

  // ---- Saving ----
  开奖保存结果 保存开奖记录(const 标准开奖记录& 记录,
                            冲突处理策略 conflict_policy = 冲突处理策略::记录) const;
  // One outcome per record, in order; the whole list is one transaction.
  std::vector<开奖保存结果> 批量保存开奖记录(const std::vector<标准开奖记录>& 记录列表,
                                             bool 相同记录是否更新来源 = true,
                                             冲突处理策略 conflict_policy = 冲突处理策略::记录,
                                             const 取消令牌& cancel = 取消令牌::永不取消()) const;
  // The platform draw-log sync's own entry point: the only way a record can
  // pass a takeover. Otherwise the same as 批量保存开奖记录.
  std::vector<开奖保存结果> 批量保存平台开奖记录(
      const std::vector<标准开奖记录>& 记录列表, bool 相同记录是否更新来源 = true,
      冲突处理策略 conflict_policy = 冲突处理策略::记录) const;
  // The central service's download. Under a takeover it still fills issues
  // the platform has not delivered; a stored issue is never changed by it,
  // a different number is registered as a pending conflict.
  std::vector<开奖保存结果> 批量保存中心开奖记录(
      const std::vector<标准开奖记录>& 记录列表, bool 相同记录是否更新来源 = true,
      冲突处理策略 conflict_policy = 冲突处理策略::记录,
      const 取消令牌& cancel = 取消令牌::永不取消()) const;
  // What a batch save under "record" would give; writes nothing.
  std::vector<开奖保存结果> 预览批量保存开奖记录(const std::vector<标准开奖记录>& 记录列表,
                                                 bool 相同记录是否更新来源 = false) const;

  // Replaces the lottery's stored window with a verified one. Stored draws
  // newer than the window's newest issue (stored after the snapshot) stay.
  替换结果 替换彩种开奖记录(const QString& 彩种代码, const std::vector<标准开奖记录>& 记录列表,
                            const 取消令牌& cancel = 取消令牌::永不取消()) const;
  // The window's dry run, then its replacement where 是否替换 takes the dry
  // run's outcomes: the same two transactions as the two calls above, on one
  // connection. No replacement: 是否替换 declined.
  struct 窗口试存替换结果 {
    std::vector<开奖保存结果> 试存结果;
    std::optional<替换结果> 替换;
  };
  窗口试存替换结果 试存后替换彩种开奖记录(
      const QString& 彩种代码, const std::vector<标准开奖记录>& 记录列表,
      const std::function<bool(const std::vector<开奖保存结果>&)>& 是否替换,
      const 取消令牌& cancel = 取消令牌::永不取消()) const;

  // Keeps the newest max(1, 保留期数) issues (SQLite's text-to-integer order,
  // then issue text); returns how many draws were deleted.
  qint64 裁剪彩种开奖记录(const QString& 彩种代码, qint64 保留期数 = 50001) const;
  // No value: the lottery keeps every record.
  std::optional<qint64> 读取服务器开奖记录保留期数(const QString& 彩种代码) const;
  // Lottery code -> deleted count, only lotteries that lost records.
  std::map<QString, qint64> 裁剪全部彩种开奖记录(
      std::optional<qint64> 保留期数 = std::nullopt) const;

  // ---- Configuration tables ----
  void 保存彩种配置(const QString& 彩种代码, const QString& 彩种名称,
                    const QString& 彩种类型 = QStringLiteral("未知"), qint64 号码位数 = 0,
                    qint64 开奖频率秒 = 0, const QString& 来源备注 = QString()) const;
  void 保存采集来源配置(const QString& 来源名称,
                        const QString& 来源类型 = QStringLiteral("第三方接口"),
                        const QString& 主线路 = QString(), const QString& 备用线路 = QString(),
                        bool 是否启用 = true, const QString& 备注 = QString()) const;
  std::vector<彩种配置记录> 读取启用彩种配置() const;  // enabled rows, by code
  std::optional<彩种配置记录> 读取彩种配置(const QString& 彩种代码) const;

  // ---- Draw reads (each one read transaction) ----
  // Newest first: timed draws before untimed ones, time descending, then the
  // issue without dashes as an integer, the issue text and id, descending.
  // A negative limit means no limit; 0 gives an empty list. These three reads
  // initialise a database whose draw table is missing and ask once more.
  std::vector<已存开奖记录> 读取开奖记录(const QString& 彩种代码, qint64 限制条数 = 500) const;
  std::optional<已存开奖记录> 读取最新开奖记录(const QString& 彩种代码) const;
  // At most max(1, 限制条数) rows up to (or before) the cut-off issue; digit
  // cut-offs compare issues as integers, others as text; none: newest first.
  std::vector<已存开奖记录> 读取历史窗口开奖记录(const QString& 彩种代码, qint64 限制条数 = 10000,
                                                 const QString& 截止期号 = QString(),
                                                 bool 包含截止期号 = true) const;
  // Issues (as integers) from start to end inclusive, ascending; start and
  // end must be whole numbers (else 开奖数据库错误, nothing read).
  std::vector<已存开奖记录> 读取期号范围开奖记录(const QString& 彩种代码, const QString& 起始期号,
                                                 const QString& 结束期号,
                                                 std::optional<qint64> 限制条数 = std::nullopt,
                                                 const QString& 起始后期号 = QString()) const;
  std::optional<已存开奖记录> 读取指定开奖记录(const QString& 彩种代码, const QString& 期号) const;
  // Changes after the cursor, ascending, each with the draw as stored now.
  std::vector<开奖变更记录> 读取增量开奖记录(qint64 起始游标 = 0, qint64 限制条数 = 500,
                                             const QString& 彩种代码 = QString()) const;
  qint64 读取最新数据变更游标() const;  // 0 for an empty log
  qint64 统计开奖记录数量(const QString& 彩种代码) const;

  // Appends one change-log row; an empty time means now. The cursor comes
  // from the database and is never reused.
  static void _记录数据变更(sqlite::Connection& connection, const QString& 彩种代码,
                            const QString& 期号, const QString& 变更类型,
                            const QString& 时间文本 = QString());

 private:
  std::vector<开奖保存结果> 批量保存(const std::vector<标准开奖记录>& records, bool refresh_same,
                                     冲突处理策略 policy, 开奖写入来源 provenance,
                                     const 取消令牌& cancel = 取消令牌::永不取消()) const;
  std::vector<彩种配置记录> 读取彩种配置行(const std::optional<QString>& code) const;
  // Runs a draw read; a missing draw table is created once and the read repeated.
  template <typename Read>
  auto 读取并补建表(Read&& read) const;

  数据平台配置 m_config;
  QString m_path;
  int m_lock_wait_ms = 30000;
};

using DatabaseManager = 数据库管理器;
