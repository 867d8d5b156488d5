#pragma once

// The settlement concern over a page of its own: the blueprint adapter logged
// in on the REST fake (line l0), the fake's order book, a ledger, payout
// observations and settings in a temporary folder, a scheduler of the
// test's own and virtual time for every delay.
#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "fakes/投注平台订单簿.h"
#include "数据模块/betting_platforms/REST平台夹具.h"
#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "界面模块/智能投注/智能投注停止策略.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注真实结算.h"
#include "界面模块/智能投注/智能投注订单复核.h"
#include "界面模块/智能投注/智能投注订单结算.h"
#include "界面模块/智能投注/智能投注返奖观测.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace 订单结算夹具 {

// The lock covers the snapshot alone. The adapter, summary, issue and remaining seconds are read
// without it, so set them while no background task is running.
struct Access : SmartBettingPlatformAccess {
  mutable std::mutex lock;
  SmartBettingPlatformSnapshot snapshot;
  std::shared_ptr<PlatformAdapter> adapter;
  PlatformRequestScheduler* scheduler = nullptr;
  std::shared_ptr<PlatformAccountSummary> summary;
  std::optional<PlatformIssueSnapshot> issue;
  std::optional<qint64> remaining;

  // The copy is made under the lock, so a caller keeps a line, fingerprint and generation that
  // belong together even if change() runs on another thread right afterwards.
  SmartBettingPlatformSnapshot 当前快照() const override {
    std::lock_guard guard(lock);
    return snapshot;
  }
  std::shared_ptr<PlatformAdapter> 适配器() const override { return adapter; }
  // The pointer starts out null and SetUp fills it in; it must be set before the concern asks for
  // the scheduler.
  PlatformRequestScheduler& 请求调度() const override { return *scheduler; }
  std::shared_ptr<const PlatformAccountSummary> 账户摘要() const override { return summary; }
  QString 扣款钱包() const override { return QStringLiteral("CNY"); }
  QString 计价单位() const override { return QStringLiteral("CNY"); }
  std::optional<PlatformIssueSnapshot> 最新期号快照() const override { return issue; }
  std::optional<qint64> 当前期剩余秒() const override { return remaining; }
  QString 登录账号() const override { return account; }
  QString account = QStringLiteral("player01");
  // A line switch, a logout or another account: a new generation.
  void change(const std::function<void(SmartBettingPlatformSnapshot&)>& edit) {
    // The edit runs with this non-recursive lock held, so it must work on its argument and not
    // call 当前快照() or change(). The generation rises inside the same lock, which keeps a reader
    // from seeing the new line with the old number.
    std::lock_guard guard(lock);
    edit(snapshot);
    ++snapshot.generation;
  }
};

struct Session : SmartBettingPlatformSession {
  Access* access = nullptr;
  QStringList calls;
  bool measuring = false;
  int failover_starts = 0;
  SmartBettingPlatformAccess* 平台访问() override { return access; }
  // The login state comes from the snapshot, so a test logs out by clearing logged_in through
  // change(), with nothing to update here.
  bool 已登录() const override { return access != nullptr && access->当前快照().logged_in; }
  void 安排只读刷新(bool summary) override {
    calls << (summary ? QStringLiteral("balance") : QStringLiteral("refresh"));
  }
  bool 开始故障换线测速() override {
    ++failover_starts;
    measuring = true;
    return true;
  }
  bool 线路测速进行中() const override { return measuring; }
};

struct Records : SmartBettingRecordView {
  std::vector<BettingExecutionLedgerRecord> written;
  int rebuilds = 0;
  // What else the page shows at the moment a record reaches the table.
  std::function<void(const BettingExecutionLedgerRecord&)> on_written;
  void 更新执行记录(const BettingExecutionLedgerRecord& record) override {
    // Stored before the callback runs, so on_written already finds the record at the end of the
    // list.
    written.push_back(record);
    if (on_written) on_written(record);
  }
  void 重建(const std::vector<betting_engine_records::BetRecord>&) override { ++rebuilds; }
};

struct Runtime : SmartBettingRuntimeView {
  std::optional<BettingExecutionLedgerSummary> summary;
  QStringList schemes;
  void 更新真实执行指标(const BettingExecutionLedgerSummary& value) override { summary = value; }
  void 更新方案运行态(const QString& id) override { schemes << id; }
};

struct Real : SmartBettingRealExecution {
  bool busy = false;
  QStringList stopped, dropped, deferred;
  void 运行已停止(const QString& reason) override { stopped << reason; }
  int resets = 0;
  bool 重置真实投注确认() override {
    ++resets;
    return false;
  }
  bool 提交任务进行中() const override { return busy; }
  void 丢弃提交结果(const QString& id) override { dropped << id; }
  void 延后方案(const QString& scheme, const QString& after) override {
    // Both arguments end up in one string: deferring "s-1" after "102" reads back as "s-1@102".
    deferred << scheme + "@" + after;
  }
};

struct Dialogs : SmartBettingDialogs {
  QStringList warnings;
  void 警告(QWidget*, const QString& title, const QString& text) override {
    // Title and text are joined with a bar, so a test can check the title alone with
    // startsWith("title|").
    warnings << title + "|" + text;
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  // Questions are answered with no at once, so no modal window can block a test.
  bool 询问(QWidget*, const QString&, const QString&) override { return false; }
};

class Page : public SmartBettingPageContext {
 public:
  Page() : host(betting_engine_persistence::PersistenceOptions{}) {}
  QWidget widget;
  QStringList statuses;
  Dialogs dialogs;
  SmartBettingEngineHost host;
  Session session;
  Records records;
  Runtime runtime;
  Real real;
  // This is what 订单结算() returns. The concern under test belongs to the fixture and is not reached
  // through the page.
  SmartBettingOrderSettlement stand_in;
  int to_simulation = 0;
  int switch_off = 0;

  QWidget* 页面() override { return &widget; }
  void 写状态(const QString& text) override { statuses << text; }
  SmartBettingDialogs& 对话框() override { return dialogs; }
  void 刷新方案列表() override {}
  void 设置方案配置锁定(bool) override {}
  bool 方案配置已锁定() const override { return false; }
  QString 方案名称(const QString&) const override { return {}; }
  void 回到模拟模式() override { ++to_simulation; }
  void 显示自动投注已关闭() override { ++switch_off; }
  SmartBettingEngineHost& 引擎() override { return host; }
  SmartBettingPlatformSession& 平台会话() override { return session; }
  SmartBettingRecordView& 记录视图() override { return records; }
  SmartBettingRuntimeView& 运行视图() override { return runtime; }
  SmartBettingRealExecution& 真实执行() override { return real; }
  SmartBettingOrderSettlement& 订单结算() override { return stand_in; }
  // Searches all statuses written since the page was made, so a message from an earlier step of
  // the same test also counts.
  bool said(const QString& part) const {
    return std::any_of(statuses.begin(), statuses.end(),
                       [&](const QString& s) { return s.contains(part); });
  }
};

// Used for both the login snapshot and the default of real_order(), so a record belongs to the
// logged-in account unless a test passes another fingerprint.
inline const QString kFingerprint = QStringLiteral("fp-player01");

class SettlementTest : public REST平台夹具 {
 protected:
  void SetUp() override {
    REST平台夹具::SetUp();
    platform_accepts_login();
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    adapter = std::make_shared<BlueprintPlatformAdapter>(dependencies);
    // A failed login leaves SetUp here. TearDown still runs, then with a null concern, which
    // settle() allows for.
    ASSERT_TRUE(login(*adapter).success);
    book = std::make_unique<投注平台订单簿>(fake);
    access.adapter = adapter;
    access.scheduler = &scheduler;
    access.summary = std::make_shared<PlatformAccountSummary>();
    // The platform names the account only masked.
    access.summary->account_name = QStringLiteral("pla***01");
    access.summary->account_mode_text = QStringLiteral("1980");
    // The values follow the member order of the struct. The generation starts at 1, so the first
    // change() makes it 2.
    access.snapshot = {QStringLiteral("blueprint"),
                       QStringLiteral("l0"),
                       kFingerprint,
                       QStringLiteral("pla***01"),
                       1,
                       true,
                       {}};
    page.session.access = &access;
    ledger = std::make_shared<BettingExecutionLedger>(ledger_options());
    make_concern();
    // The login is seen and its statistics start before any order of the test.
    concern->运行状态变化(false);
    settle();
  }
  void TearDown() override {
    // The concern goes while the page and the ledger it uses are still alive; settle() then drains
    // the tasks it left behind.
    concern.reset();
    settle();
  }

  BettingExecutionLedgerOptions ledger_options() const {
    BettingExecutionLedgerOptions options;
    options.file_path = QDir(dir.path()).filePath("platform_execution_ledger.json");
    options.incremental_journal = true;
    options.archive_terminal_records = false;
    options.lock_timeout_seconds = 2.0;
    return options;
  }

  // A second call builds another concern over the same ledger and files. The new one is
  // constructed before the assignment destroys the old, so both exist for a moment.
  void make_concern() {
    SmartBettingSettlementDependencies dependencies;
    dependencies.ledger = ledger;
    dependencies.payout_observation_file = QDir(dir.path()).filePath("payout_observations.json");
    dependencies.settings_file = QDir(dir.path()).filePath("settings.ini");
    // The callbacks read the fixture's fields when they are called, so a test can flip real_run or
    // in_front after the concern exists.
    dependencies.真实运行中 = [this] { return real_run; };
    dependencies.工作页签在前 = [this] { return in_front; };
    dependencies.释放中 = [] { return false; };
    dependencies.方案金额模式 = [](const QString&) { return QStringLiteral("2元"); };
    concern = std::make_unique<SmartBettingSettlementConcern>(page, dependencies);
  }

  // Runs due virtual-time work and background results until nothing is left
  // to do now. A task count of 0 alone does not say that: a result delivered
  // in the last pass may have started a read (the payout observations after
  // a catalog read) that ended before the count was read again, its own
  // result still queued; that read is waited for until its copy arrived.
  void settle() {
    QElapsedTimer guard;
    guard.start();
    const auto reading = [this] {
      return concern != nullptr && concern->返奖观测() != nullptr && concern->返奖观测()->读取中();
    };
    for (;;) {
      timer.推进(0);
      QCoreApplication::processEvents();
      if (后台任务::活动任务数() == 0 && !reading()) {
        // The counters are at zero, but a delivered result can still set a timer that is due at
        // once. Events therefore go first and timers second, and the loop ends only if this pass
        // started nothing new.
        QCoreApplication::processEvents();
        timer.推进(0);
        if (后台任务::活动任务数() == 0 && !reading()) break;
      }
      // The limit is real time, not virtual time. A fatal assertion leaves only this helper, so
      // the calling test goes on after the failure.
      ASSERT_LT(guard.elapsed(), 30000) << "background work never ended";
    }
  }
  // For example, advance(120) moves the clock by 50, 50 and 20 ms and settles after each step.
  void advance(int ms) {
    // In steps, so that work a step schedules runs at its own time.
    for (int left = ms; left > 0; left -= std::min(left, 50)) {
      timer.推进(std::min(left, 50));
      settle();
    }
    settle();
  }

  // A real order of the issue on the platform, its record in the ledger ("accepted_wait_draw").
  BettingExecutionLedgerRecord real_order(const QString& issue,
                                          const QString& fingerprint = kFingerprint,
                                          const QString& created_at = {},
                                          const QString& money = "10") {
    // Only the platform side gets the order here. The record is returned unsaved, so that a test
    // can alter it before passing it to store().
    const std::string id = book->加入订单("203", issue.toStdString(), Decimal::parse(money));
    BettingExecutionLedgerRecord record;
    record.execution_id = new_execution_id();
    record.scheme_id = QStringLiteral("s-") + issue;
    record.scheme_name = QStringLiteral("方案") + issue;
    record.lottery_code = QStringLiteral("trx_ffc");
    record.platform_id = QStringLiteral("blueprint");
    record.platform_name = QStringLiteral("蓝图");
    record.game_id = QStringLiteral("203");
    record.rule_id = QStringLiteral("1078");
    record.issue_no = issue;
    record.mode = LedgerMode::Real;
    record.account_mode = QStringLiteral("1980");
    record.account_fingerprint = fingerprint;
    record.status = LedgerStatus::AcceptedWaitDraw;
    record.query_status = QStringLiteral("submitted");
    record.zhushu = 1;
    record.amount_text = money;
    record.multiple = 1;
    record.precheck_ok = true;
    record.platform_order_digest = platform_order_id_digest(QString::fromStdString(id));
    record.platform_order_hint = platform_order_id_hint(QString::fromStdString(id));
    // The list forms repeat the single digest and hint. A test that wants a record without any
    // order reference has to clear both forms and the count.
    record.platform_order_digests = {record.platform_order_digest};
    record.platform_order_hints = {record.platform_order_hint};
    record.platform_order_count = 1;
    record.created_at = created_at.isEmpty() ? later() : created_at;
    record.updated_at = record.created_at;
    // The record carries only the digest and the hint, so the plain order id is kept here for
    // tests that need it.
    order_ids[record.execution_id] = id;
    return record;
  }
  // Ledger times are whole seconds: an order of the test comes a second after the login.
  static QString later(int seconds = 1) {
    return QDateTime::currentDateTime().addSecs(seconds).toString(
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  }
  // Saves the whole list, old records included. An execution id that is already there is not
  // looked for, so storing a changed copy adds a second entry to the list.
  void store(const std::vector<BettingExecutionLedgerRecord>& records) {
    std::vector<BettingExecutionLedgerRecord> all = ledger->load_records();
    all.insert(all.end(), records.begin(), records.end());
    ledger->save_records(all);
  }
  BettingExecutionLedgerRecord stored(const QString& id) {
    // An unknown id gives a default record instead of a failure, so check a telling field and not
    // merely that the call returned.
    return ledger->get_record(id).value_or(BettingExecutionLedgerRecord{});
  }
  int queries_of(const std::string& issue) const {
    int count = 0;
    for (const auto& q : book->查询记录()) count += q.issue == issue ? 1 : 0;
    return count;
  }

  // Members are destroyed in reverse order: the concern goes before the page and the ledger, and
  // the folder with their files goes last. Keep that order when adding a member.
  QTemporaryDir dir;
  时钟::测试定时器 timer;
  PlatformRequestScheduler scheduler;
  std::shared_ptr<BlueprintPlatformAdapter> adapter;
  std::unique_ptr<投注平台订单簿> book;
  std::map<QString, std::string> order_ids;
  Access access;
  Page page;
  std::shared_ptr<BettingExecutionLedger> ledger;
  std::unique_ptr<SmartBettingSettlementConcern> concern;
  bool real_run = false;
  bool in_front = true;
};

}  // namespace 订单结算夹具
