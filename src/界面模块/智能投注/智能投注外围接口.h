#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_platforms/platform_market_records.h"
#include "数据模块/betting_platforms/real_execution_summary.h"
#include "数据模块/betting_return_rules.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BettingEngine;
class QTableWidget;
class PlatformAdapter;
class PlatformRequestScheduler;
struct BettingExecutionLedgerRecord;
struct BettingExecutionPrepareResult;
struct BettingExecutionSubmitResult;
struct PlatformAccountSummary;
struct PlatformIssueSnapshot;
class SmartBettingPayoutObservations;
enum class SmartBettingLineReason;

// The page's concerns that other work builds on: the platform session, the
// run's start and stop, the bet record table and the metric labels. The page
// talks to them only through these faces; until a concern is built, its
// stand-in does nothing and answers "not logged in" and "no run".

// Who the page bets as at one moment. A platform result carries the
// snapshot its task started with and is applied only while it still equals
// the current one; the generation moves on login, logout, a platform or line
// change, an authenticated line switch and disposal.
struct SmartBettingPlatformSnapshot {
  QString platform_id;  // empty: no platform chosen
  QString line_id;
  QString account_fingerprint;  // empty: not logged in
  QString masked_account;
  quint64 generation = 0;
  bool logged_in = false;
  // The older form of the same fingerprint: the login's records may carry either.
  QString legacy_account_fingerprint;
  // The fingerprint key file holds no key: the login's keyed form is unknown.
  bool fingerprint_key_unreadable = false;
  bool operator==(const SmartBettingPlatformSnapshot&) const = default;
  // Logged in, with a known account, on an outside platform.
  bool 已登录外部平台() const {
    return logged_in && !account_fingerprint.isEmpty() && is_outside_platform(platform_id);
  }
};

// What the page's platform-side concerns (issue clock, draw pulse,
// readiness, real submit, order refresh) read of the session.
class SmartBettingPlatformAccess {
 public:
  virtual ~SmartBettingPlatformAccess() = default;
  virtual SmartBettingPlatformSnapshot 当前快照() const = 0;
  // The adapter of the current platform and line; null when there is none.
  virtual std::shared_ptr<PlatformAdapter> 适配器() const = 0;
  // The process-wide scheduler every platform call goes through.
  virtual PlatformRequestScheduler& 请求调度() const = 0;
  // The newest account summary read after login; null before the first.
  virtual std::shared_ptr<const PlatformAccountSummary> 账户摘要() const = 0;
  // The debit wallet and pricing unit the account page has selected.
  virtual QString 扣款钱包() const = 0;
  virtual QString 计价单位() const = 0;
  // The logged-in account's name, for the payout observations (which keep
  // only its fingerprint); empty when unknown.
  virtual QString 登录账号() const { return {}; }
  // The newest issue snapshot of the logged-in platform and the seconds left
  // of its sale by the page's countdown; none when unknown.
  virtual std::optional<PlatformIssueSnapshot> 最新期号快照() const { return std::nullopt; }
  virtual std::optional<qint64> 当前期剩余秒() const { return std::nullopt; }
  bool 仍然有效(const SmartBettingPlatformSnapshot& started) const { return started == 当前快照(); }
};

// The platform login, lines, issue pulse and real-run confirmation.
class SmartBettingPlatformSession {
 public:
  virtual ~SmartBettingPlatformSession() = default;
  // Null until the session concern is built (the stand-in).
  virtual SmartBettingPlatformAccess* 平台访问() { return nullptr; }
  virtual bool 已登录() const { return false; }
  // The platform chosen in the platform combo (empty: none).
  virtual QString 选中平台() const { return {}; }
  virtual void 清空执行快照缓存() {}
  // A background read-only refresh; the account summary only when asked.
  virtual void 安排只读刷新(bool 含账户摘要) { (void)含账户摘要; }
  // Re-syncs the draw pulse timer, with a pulse at once when asked.
  virtual void 同步开奖脉冲(bool 立即, const QString& 原因) {
    (void)立即;
    (void)原因;
  }
  virtual void 工作页签活动变化(bool 在前台) { (void)在前台; }
  // Every pending platform result and delayed refresh is void from now on.
  virtual void 推进运行代次() {}
  virtual void 停止后台工作() {}
  // The stop policies ask to move the login to a healthy line now; `done`
  // hears whether it moved. A request that meets a running measurement
  // runs once that one ends.
  virtual void 请求线路故障切换(std::function<void(bool switched)> done) {
    if (done) done(false);
  }
  // A line measurement that may move a real run to a better line (reason
  // 故障切换); false when none could start. Its end is reported to
  // SmartBettingOrderSettlement::线路测速结束.
  virtual bool 开始故障换线测速() { return false; }
  virtual bool 线路测速进行中() const { return false; }
};
using 智能投注平台会话 = SmartBettingPlatformSession;

// The record table of the dashboard.
class SmartBettingRecordView {
 public:
  virtual ~SmartBettingRecordView() = default;
  virtual void 添加记录(const betting_engine_records::BetRecord& record) { (void)record; }
  virtual void 更新记录(const betting_engine_records::BetRecord& record) { (void)record; }
  // The whole table from the engine's records (copies), oldest first.
  virtual void 重建(const std::vector<betting_engine_records::BetRecord>& records) {
    (void)records;
  }
  virtual void 同步清空按钮() {}
  // A prepare, submit or order query produced this ledger record: the
  // matching row takes the platform's facts in place.
  virtual void 更新执行记录(const BettingExecutionLedgerRecord& record) { (void)record; }
};

// The metric labels, the scheme list's runtime cells and the return labels.
class SmartBettingRuntimeView {
 public:
  virtual ~SmartBettingRuntimeView() = default;
  virtual void 更新指标(const betting_engine_records::EngineMetrics& metrics) { (void)metrics; }
  virtual void 更新方案运行态(const QString& scheme_id) { (void)scheme_id; }
  virtual void 应用回头运行态(const betting_return_rules::RuntimeView& runtime) { (void)runtime; }
  virtual void 记住停止原因(const QString& reason) { (void)reason; }
  // The ledger's real figures of the current login session since the last clear.
  virtual void 更新真实执行指标(const BettingExecutionLedgerSummary& summary) { (void)summary; }
};

// The real run's side of the page: scheme binding, the real-start
// confirmation and each real bet's merge, prepare and submit. The stand-in
// refuses every real start.
class SmartBettingRealExecution {
 public:
  virtual ~SmartBettingRealExecution() = default;
  // Checks a real start of these schemes and asks the user to confirm it;
  // `done(true)` lets the start go on, `done(false)` refuses it (its reason
  // already shown). May answer later, from a dialog.
  virtual void 请求真实启动(const QStringList& scheme_ids, std::function<void(bool)> done) {
    (void)scheme_ids;
    done(false);
  }
  // Real betting is unavailable on the page (no outside platform, lottery,
  // login or mapping, or its real gate closed): the real confirmation is
  // reset and the status says why, with the prompt when asked; the caller
  // refuses. The box is left as it is.
  virtual bool 不可用时保持模拟(bool show_prompt) {
    (void)show_prompt;
    return false;
  }
  // The confirmed start's prize of a scheme: the login's live one. None
  // outside a confirmed start.
  virtual std::optional<Decimal> 确认的实时奖金(const QString& scheme_id) const {
    (void)scheme_id;
    return std::nullopt;
  }
  // A bet the engine placed in a real run (a copy of the engine's record).
  virtual void 真实投注已下单(const betting_engine_records::BetRecord& record) { (void)record; }
  // The run ended: pending merges are dropped, nothing more is sent.
  virtual void 运行已停止(const QString& reason) { (void)reason; }
  // The confirmed context (platform, lottery, line, wallet, pricing) no
  // longer holds. Outside a run the real run ends here; during one the next
  // real preparation is refused and the stop policies end it. True when a
  // standing confirmation was voided.
  virtual bool 重置真实投注确认() { return false; }
  // The run going now is a real one.
  virtual bool 真实运行中() const { return false; }
  // A submit task is registered, or merged bets wait to be sent: the login
  // must not move lines now and balance reads wait.
  virtual bool 有在途提交() const { return false; }
  // A new issue snapshot of the platform was shown: schemes withdrawn from a
  // closing issue bet again on it.
  virtual void 平台期号已更新(const PlatformIssueSnapshot& snapshot) { (void)snapshot; }
  // A submit job is registered: order queries wait until it is cleaned up.
  virtual bool 提交任务进行中() const { return false; }
  // The record's submit result is void (it was withdrawn from the engine).
  virtual void 丢弃提交结果(const QString& record_id) { (void)record_id; }
  // A failover or automatic line move kept the run's confirmation: it now
  // stands on the login's new line.
  virtual void 确认线路已迁移() {}
  // The scheme bets again once the platform shows an issue after `after_issue`.
  virtual void 延后方案(const QString& scheme_id, const QString& after_issue) {
    (void)scheme_id;
    (void)after_issue;
  }
};
using 智能投注真实执行 = SmartBettingRealExecution;

// Order status refresh and settlement of real bets: what the engine asks
// when it judges a real record, and the stop policies' failover.
class SmartBettingOrderSettlement {
 public:
  virtual ~SmartBettingOrderSettlement() = default;
  // Configures the engine's settlement provider and handlers (called once,
  // before a real run starts, on the engine's thread).
  virtual void 配置引擎(BettingEngine& engine) { (void)engine; }
  // A real run started or stopped: the refresh timers follow it.
  virtual void 运行状态变化(bool running) { (void)running; }
  // The platform delivered new draws: the settlement window opens.
  virtual void 平台开奖已更新() {}
  // An order-status query is registered.
  virtual bool 有在途查询() const { return false; }
  // The same with the latest drawn issue: that issue's window opens.
  virtual void 平台期号已开奖(const QString& issue) {
    (void)issue;
    平台开奖已更新();
  }
  // A refused preparation or a failed or unclear submit of a real run; true
  // when the run was stopped. Either result may be null.
  virtual bool 执行失败策略(const betting_engine_records::BetRecord& record,
                            const BettingExecutionPrepareResult* prepared,
                            const BettingExecutionSubmitResult* submitted) {
    (void)record;
    (void)prepared;
    (void)submitted;
    return false;
  }
  // A submit, cancel or prepare changed the ledger: the open-order scan is stale.
  virtual void 订单扫描过期() {}
  // One read-only order query of the open orders after the delay.
  virtual void 安排订单复核(int delay_ms) { (void)delay_ms; }
  // The last submit job was cleaned up: queued order queries may go.
  virtual void 提交任务已结束() {}
  // A line measurement ended (its reason, whether the page now stands on a checked line).
  virtual void 线路测速结束(SmartBettingLineReason reason, bool switched) {
    (void)reason;
    (void)switched;
  }
  // The record table's right-click menu and its order detail; `full_content`
  // gives a row's whole bet content.
  virtual void 挂接记录菜单(QTableWidget* table, std::function<QString(int row)> full_content) {
    (void)table;
    (void)full_content;
  }
  // The "..." of a content cell.
  virtual void 显示投注内容(const QString& content) { (void)content; }
  // The user cleared the statistics: the real figures start afresh from now.
  virtual void 真实统计已清空() {}
  // The payouts observed by settled hits, as the page may read them; none: not kept.
  virtual std::shared_ptr<SmartBettingPayoutObservations> 返奖观测() { return nullptr; }
};
using 智能投注订单结算 = SmartBettingOrderSettlement;
