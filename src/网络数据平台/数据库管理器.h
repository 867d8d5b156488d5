#pragma once

#include "网络数据平台/backend_runtime_store.h"
#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/lottery_record_queries.h"
#include "网络数据平台/lottery_record_store.h"
#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/sync_audit_store.h"
#include "网络数据平台/数据模型.h"
#include "网络数据平台/配置.h"

#include <QString>

#include <nlohmann/json.hpp>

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
// connection between calls and may be used from any thread.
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

  // ---- Sync state and audits ----
  // Upsert of the lottery's row; 更新时间 is set to now. An existing row keeps
  // its server issue when the given one is empty, and its cursor unless
  // 推进游标 (only runs that really reached a cursor may move it, or a
  // change would be skipped). A new row takes the given values.
  void 保存本地同步状态(const 本地同步状态记录& 状态, bool 推进游标 = false) const;
  // The lottery's row (empty list when none), or every row when the code is empty.
  std::vector<本地同步状态记录> 读取本地同步状态(const QString& 彩种代码 = QString()) const;
  // Appends an audit row; empty start or end times become now.
  void 记录开奖数据下载(const 开奖数据下载记录项& 记录) const;
  std::vector<开奖数据下载记录项> 读取最近开奖数据下载记录(qint64 限制条数 = 20) const;
  void 记录历史文件导入(const 历史文件导入记录项& 记录) const;
  std::vector<历史文件导入记录项> 读取最近历史文件导入记录(qint64 限制条数 = 20) const;
  // Sixteen table counts taken in one read transaction.
  统计概览结果 统计概览() const;
  static qint64 _统计表行数(sqlite::Connection& connection, const char* 表名) {
    return sync_audit_store::table_row_count(connection, 表名);
  }

  // Appends one change-log row; an empty time means now. The cursor comes
  // from the database and is never reused.
  static void _记录数据变更(sqlite::Connection& connection, const QString& 彩种代码,
                            const QString& 期号, const QString& 变更类型,
                            const QString& 时间文本 = QString());

  // ---- Collection runs and raw captures ----
  void 记录原始采集(const QString& 来源名称, const QString& 彩种代码, const QString& 请求地址,
                    const QString& 原始内容, bool 是否解析成功,
                    const QString& 错误原因 = QString()) const;
  struct 采集运行参数 {
    qint64 新增条数 = 0;
    qint64 相同条数 = 0;
    qint64 冲突条数 = 0;
    QString 使用线路{};
    QString 失败原因{};
    QString 开始时间{};  // empty: now
    QString 结束时间{};  // empty: now
    QString 错误类型{};
    qint64 建议等待秒 = 0;
  };
  void 记录采集运行(const QString& 来源名称, const QString& 彩种代码, const QString& 运行状态,
                    qint64 成功条数, const 采集运行参数& 参数) const;
  void 记录采集运行(const QString& 来源名称, const QString& 彩种代码, const QString& 运行状态,
                    qint64 成功条数) const {
    记录采集运行(来源名称, 彩种代码, 运行状态, 成功条数, 采集运行参数{});
  }
  // The latest "成功" run's end time, or empty.
  QString 读取最近采集时间(const QString& 来源名称, const QString& 彩种代码) const;
  // The lottery's latest "成功" run of any source; an empty object when none.
  backend_runtime_store::数据行 读取彩种最近成功采集记录(const QString& 彩种代码) const;
  // "失败" runs at the head of the latest 检查条数 runs, newest first.
  qint64 统计连续失败次数(const QString& 来源名称, const QString& 彩种代码,
                          qint64 检查条数 = 20) const;
  // Over every source: a backup source's success ends the streak.
  qint64 统计彩种连续失败次数(const QString& 彩种代码, qint64 检查条数 = 20) const;
  std::vector<backend_runtime_store::数据行> 读取最近采集运行记录(qint64 限制条数 = 20) const;
  std::vector<backend_runtime_store::数据行> 统计最近采集错误类型(qint64 限制条数 = 200) const;

  // ---- Gap checks and backfill tasks ----
  void 记录缺期检测(const QString& 彩种代码, const QString& 起始期号, const QString& 结束期号,
                    qint64 缺失数量, const QString& 严重等级 = QStringLiteral("提示")) const;
  QString 保存补数任务(const QString& 彩种代码, const QString& 起始期号, const QString& 结束期号,
                       qint64 缺失数量, qint64 优先级 = 50,
                       const QString& 来源说明 = QString()) const;
  std::optional<backend_runtime_store::数据行> 读取补数任务(qint64 任务编号) const;
  std::vector<backend_runtime_store::数据行> 读取待处理补数任务(qint64 限制条数 = 100) const;
  void 更新补数任务状态(qint64 任务编号, const QString& 任务状态,
                        const QString& 最近错误 = QString(),
                        std::optional<qint64> 剩余缺失数量 = std::nullopt,
                        bool 增加尝试次数 = false) const;
  backend_runtime_store::数据行 确认历史缺口任务(const QString& 彩种代码,
                                                 const QString& 确认说明 = QString(),
                                                 const QString& 操作人 = QString()) const;
  qint64 统计待补数数量(const QString& 彩种代码) const;

  // ---- Conflict review ----
  std::vector<backend_runtime_store::数据行> 读取待处理冲突记录(qint64 限制条数 = 100) const;
  std::optional<backend_runtime_store::数据行> 读取冲突记录(qint64 冲突编号) const;
  // The new status; an adopted number is logged as change "修正".
  QString 处理数据冲突(qint64 冲突编号, const QString& 处理方式,
                       const QString& 处理说明 = QString(),
                       const QString& 处理人 = QString()) const;
  qint64 统计待处理冲突数量(const QString& 彩种代码) const;

  // ---- Data quality ----
  struct 数据质量快照项 {
    QString 彩种代码{};
    QString 最新期号{};
    QString 最新开奖时间{};
    QString 最近采集时间{};
    qint64 连续失败次数 = 0;
    qint64 待补数数量 = 0;
    qint64 待处理冲突数量 = 0;
    QString 健康状态{};
    QString 风险说明{};
  };
  void 保存数据质量快照(const 数据质量快照项& 快照) const;
  std::vector<backend_runtime_store::数据行> 读取数据质量快照() const;

  // ---- Backend service ----
  bool 尝试获取后台服务锁(const QString& 锁名称, const QString& 持有者, int 有效秒数 = 120) const;
  bool 续期后台服务锁(const QString& 锁名称, const QString& 持有者, int 有效秒数 = 120) const;
  void 释放后台服务锁(const QString& 锁名称, const QString& 持有者) const;
  std::vector<backend_runtime_store::数据行> 读取后台服务锁(
      const QString& 锁名称 = QString()) const;
  void 记录后台服务运行(const backend_runtime_store::后台服务运行记录项& 运行) const;
  std::vector<backend_runtime_store::数据行> 读取最近后台服务运行记录(qint64 限制条数 = 20) const;
  backend_runtime_store::限流判断 尝试通过采集限流(const QString& 来源名称, const QString& 彩种代码,
                                                   qint64 最小间隔秒) const;
  std::vector<backend_runtime_store::数据行> 读取采集限流记录() const;

  // ---- Expiry cleanup (retention days of the configuration) ----
  backend_runtime_store::清理结果 清理过期临时记录() const;
  // Each batch its own transaction, so live collection runs between them.
  backend_runtime_store::清理结果 分批清理过期临时记录(qint64 每批上限 = 20000,
                                                       qint64 最大批次数 = 0) const;

 private:
  struct 清理截止时间;
  清理截止时间 _清理截止时间() const;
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
