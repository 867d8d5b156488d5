/*
 * Joins the settlement parts of the betting page: it follows the login, has open real orders
 * queried again, publishes the real figures and serves the order detail dialog.
 * SmartBettingSettlementConcern builds the settlement, payout observation, refresh and stop policy
 * objects and links them through hooks, so an answer found by one reaches the others. Ledger reads
 * and platform queries run through 后台任务. Their callbacks first check m_alive, then m_stopped, and
 * those tied to a login or a request also check that it is still current. After 停止 such callbacks
 * change nothing more on the page.
 */
#include "界面模块/智能投注/智能投注订单结算.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/payout_observation_store.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "界面模块/智能投注/智能投注停止策略.h"
#include "界面模块/智能投注/智能投注真实结算.h"
#include "界面模块/智能投注/智能投注订单复核.h"
#include "界面模块/智能投注/智能投注订单详情.h"
#include "界面模块/智能投注/智能投注返奖观测.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <utility>

namespace 智能投注订单结算_文件 {

// Reads a count from a table cell. Blank text, zero, negatives, fractions and values too large for
// qint64 all give nullopt, so the lookup field stays unset: " 12 " gives 12, while "0" and "1.5"
// give nothing.
std::optional<qint64> whole_number(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok || value <= 0) return std::nullopt;
  return value;
}

}  // namespace 智能投注订单结算_文件

// The build order matters: the hooks capture this and look up m_policy, m_refresh and
// m_observations only when called, and m_policy is made last. A hook must therefore not fire
// before the constructor has finished with these members.
SmartBettingSettlementConcern::SmartBettingSettlementConcern(
    SmartBettingPageContext& page, SmartBettingSettlementDependencies dependencies)
    : m_page(page), m_dependencies(std::move(dependencies)) {
  m_settlement = std::make_shared<SmartBettingRealSettlement>(m_dependencies.ledger,
                                                              m_dependencies.settings_file);
  // The store reads its file when made: that happens on the first job's thread.
  struct LazyStore {
    // The getter is shared by the observations object and the refresh jobs, so two threads may ask
    // at once. call_once lets one of them build the store while the other waits; if building
    // throws, the next call tries again.
    std::once_flag once;
    QString path;
    std::shared_ptr<PayoutObservationStore> store;
  };
  auto lazy = std::make_shared<LazyStore>();
  lazy->path = m_dependencies.payout_observation_file;
  auto store = [lazy]() -> std::shared_ptr<PayoutObservationStore> {
    std::call_once(lazy->once,
                   [&] { lazy->store = std::make_shared<PayoutObservationStore>(lazy->path); });
    return lazy->store;
  };
  // Takes a copy of the getter. It must come before the std::move into m_refresh below, otherwise
  // this object would receive an empty function. Both copies share one LazyStore and so one store.
  m_observations = std::make_shared<SmartBettingPayoutObservations>(page.页面(), store);
  SmartBettingOrderRefresh::Hooks hooks;
  // The dependency is tested before the call because calling an empty std::function throws.
  // m_stopped comes first, so a stopped concern counts as releasing whatever the page says.
  hooks.释放中 = [this] { return m_stopped || (m_dependencies.释放中 && m_dependencies.释放中()); };
  hooks.工作页签在前 = m_dependencies.工作页签在前;
  hooks.方案金额模式 = m_dependencies.方案金额模式;
  hooks.本会话结果 = [this](const OrderStatusEntry& entry) {
    m_policy->订单复核策略(entry.result);
  };
  // A new observation corrects the account's live prize with the settlement.
  hooks.返奖观测已更新 = [this](const OrderStatusJobResult::ObservedPayouts& observed) {
    m_observations->采用(observed.platform_id, observed.account, observed.observations);
  };
  m_refresh = std::make_unique<SmartBettingOrderRefresh>(page, m_settlement, std::move(store),
                                                         std::move(hooks));
  SmartBettingStopPolicy::Hooks policy;
  policy.真实运行中 = m_dependencies.真实运行中;
  policy.扫描过期 = [this] { m_refresh->标记扫描过期(); };
  policy.安排订单复核 = [this](int delay) { m_refresh->安排刷新(delay); };
  m_policy = std::make_unique<SmartBettingStopPolicy>(page, std::move(policy));
  arm_follow();
}

// Callbacks still queued hold a weak_ptr to this flag and give up once it is false or gone. The
// detail dialog is a child of the page and can outlive this object, so its refresh handler is
// taken away too.
SmartBettingSettlementConcern::~SmartBettingSettlementConcern() {
  *m_alive = false;
  if (m_detail != nullptr) m_detail->设置刷新处理({});
}

// A chain of single delayed calls instead of a repeating timer: each run arms the next only after
// follow_login has returned, so runs do not overlap. The delay is at least 100 ms, so a setting of
// 0 or 20 still gives 100. A stopped or releasing page returns before arming again, which ends the
// chain for good.
void SmartBettingSettlementConcern::arm_follow() {
  std::weak_ptr<bool> alive = m_alive;
  时钟::延后执行(m_page.页面(), std::max(100, m_dependencies.登录跟随毫秒), [this, alive] {
    // The alive test must stay in front: m_stopped is a member and may only be read once the
    // object is known to exist.
    if (const auto live = alive.lock(); !live || !*live || m_stopped) return;
    if (m_dependencies.释放中 && m_dependencies.释放中()) return;
    follow_login();
    arm_follow();
  });
}

// Compares the present login with the one seen last time and reacts to the differences. It is
// called by the timer and also directly before work that depends on the login, so that work does
// not wait for the next tick. Without platform access it passes on an empty, logged-out login and
// generation 0.
void SmartBettingSettlementConcern::follow_login() {
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  SmartBettingSettlementLogin login;
  quint64 generation = 0;
  if (access != nullptr) {
    const SmartBettingPlatformSnapshot snapshot = access->当前快照();
    generation = snapshot.generation;
    login.platform_id = snapshot.platform_id.trimmed();
    login.account_fingerprint = snapshot.account_fingerprint;
    login.legacy_account_fingerprint = snapshot.legacy_account_fingerprint;
    login.fingerprint_key_unreadable = snapshot.fingerprint_key_unreadable;
    login.logged_in = snapshot.已登录外部平台();
  }
  // Handed over before the session start below, so a new statistics session begins under the new
  // login.
  m_settlement->更新登录(login);
  // A new account or platform starts the session's statistics; a line switch does not.
  if (login.logged_in && (!m_seen_login || login.platform_id != m_seen_platform ||
                          login.account_fingerprint != m_seen_account)) {
    // Logging out and back in to the same account also lands here, because m_seen_login was set to
    // false in between.
    m_settlement->开始统计会话();
    publish_metrics();
  }
  // Stored on every pass, logged in or not; the logged-out state has to be remembered for the next
  // login to count as new.
  m_seen_login = login.logged_in;
  m_seen_platform = login.platform_id;
  m_seen_account = login.account_fingerprint;
  // Any difference counts, not just an increase, so losing platform access (generation back to 0)
  // also reaches the policy.
  if (generation != m_generation) {
    m_generation = generation;
    m_policy->运行代次推进();
  }
  m_refresh->同步定时器();
}

void SmartBettingSettlementConcern::配置引擎(BettingEngine& engine) {
  m_settlement->配置引擎(engine);
}

// The flag is ignored because starting and stopping need the same steps. The login is followed
// first, so the timers are set for the account that is current now.
void SmartBettingSettlementConcern::运行状态变化(bool) {
  follow_login();
  m_refresh->标记扫描过期();
  m_refresh->同步定时器();
}

void SmartBettingSettlementConcern::平台期号已开奖(const QString& issue) {
  follow_login();
  m_refresh->打开结算窗口(issue);
}

// Handles a draw update that does not name its issue. The open orders are scanned in the
// background, and their issues, apart from the one on sale, get settlement windows.
void SmartBettingSettlementConcern::平台开奖已更新() {
  follow_login();
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  if (access == nullptr) return;
  const SmartBettingPlatformSnapshot snapshot = access->当前快照();
  const std::optional<PlatformIssueSnapshot> current = access->最新期号快照();
  // Without an issue snapshot this is empty, and then only records with a blank issue are left out
  // below.
  const QString selling = current ? current->issue_no.trimmed() : QString();
  // Without the drawn issue: every open issue other than the one on sale gets its window.
  OpenRecordScope scope{snapshot.platform_id.trimmed(),
                        snapshot.account_fingerprint,
                        {},
                        ORDER_STATUS_REFRESH_LIMIT,
                        时钟::本地时间(),
                        snapshot.legacy_account_fingerprint,
                        snapshot.fingerprint_key_unreadable};
  // The scan holds its own reference, so the ledger stays alive until the read is done even if
  // this object goes first.
  std::shared_ptr<BettingExecutionLedger> ledger = m_settlement->ledger_ptr();
  std::weak_ptr<bool> alive = m_alive;
  后台任务::运行(
      m_page.页面(), [ledger, scope](const 取消令牌&) { return scan_open_records(*ledger, scope); },
      [this, alive, snapshot, selling](std::vector<BettingExecutionLedgerRecord> open) {
        if (const auto live = alive.lock(); !live || !*live || m_stopped) return;
        SmartBettingPlatformAccess* now = m_page.平台会话().平台访问();
        // The platform state may have changed during the scan; windows for the issues of a former
        // login must not be opened under the new one.
        if (now == nullptr || !now->仍然有效(snapshot)) return;
        // The set merges several orders of one issue into one window and sorts the issues as text,
        // which matches number order while the numbers have equal length.
        std::set<QString> issues;
        for (const auto& record : open) {
          if (record.issue_no.trimmed() != selling) issues.insert(record.issue_no.trimmed());
        }
        // Walks from the highest issue down, so the cap drops the oldest ones. With 101, 102 and
        // 103 open and 103 on sale, 102 gets its window first, then 101.
        int opened = 0;
        for (auto it = issues.rbegin();
             it != issues.rend() && opened < SmartBettingOrderRefresh::MAX_SETTLEMENT_WINDOWS;
             ++it, ++opened) {
          m_refresh->打开结算窗口(*it);
        }
      });
}

bool SmartBettingSettlementConcern::执行失败策略(const betting_engine_records::BetRecord& record,
                                                 const BettingExecutionPrepareResult* prepared,
                                                 const BettingExecutionSubmitResult* submitted) {
  return m_policy->执行策略(record, prepared, submitted);
}

void SmartBettingSettlementConcern::订单扫描过期() {
  m_refresh->标记扫描过期();
  // The ledger moved: the real figures follow (and with them the whole-run stop).
  m_settlement->标记指标过期();
  publish_metrics();
}

void SmartBettingSettlementConcern::安排订单复核(int delay_ms) { m_refresh->安排刷新(delay_ms); }

void SmartBettingSettlementConcern::提交任务已结束() { m_refresh->排出待复核(); }

void SmartBettingSettlementConcern::线路测速结束(SmartBettingLineReason reason, bool switched) {
  m_policy->换线测速结束(reason, switched);
}

// The menu callback belongs to the table and may fire after this object is gone, hence the alive
// check before the member call.
void SmartBettingSettlementConcern::挂接记录菜单(QTableWidget* table,
                                                 std::function<QString(int row)> full_content) {
  m_table = table;
  std::weak_ptr<bool> alive = m_alive;
  SmartBettingRecordMenu::挂接(table, std::move(full_content),
                               [this, alive](SmartBettingRowContext context) {
                                 if (const auto live = alive.lock(); live && *live)
                                   显示订单详情(std::move(context));
                               });
}

// The copy callback captures the page and not this object, so a dialog left open does not depend
// on the concern. It is shown without blocking and deletes itself on close.
void SmartBettingSettlementConcern::显示投注内容(const QString& content) {
  SmartBettingPageContext* page = &m_page;
  auto* dialog = new SmartBettingContentDialog(
      content, [page] { page->写状态(QStringLiteral("投注内容已复制。")); }, m_page.页面());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

void SmartBettingSettlementConcern::真实统计已清空() {
  m_settlement->标记统计已清空();
  m_refresh->标记扫描过期();
  publish_metrics();
}

// Reads the summary off the GUI thread and merges requests that arrive meanwhile. If three calls
// come in a row, the first starts a read, the other two only set m_publish_again, and one further
// read follows.
void SmartBettingSettlementConcern::publish_metrics() {
  if (m_stopped) return;
  // One summary at a time; a request meanwhile reads once more after it.
  if (m_publishing) {
    m_publish_again = true;
    return;
  }
  m_publishing = true;
  std::shared_ptr<SmartBettingRealSettlement> settlement = m_settlement;
  std::weak_ptr<bool> alive = m_alive;
  // Shared ending for success and failure; true means the figures in hand may be shown. It is
  // false when the object is gone or stopped, or when a newer read has been started in their
  // place.
  const auto finished = [this, alive] {
    if (const auto live = alive.lock(); !live || !*live) return false;
    // Must be cleared before the nested publish_metrics below, which would otherwise take the busy
    // branch and start no read.
    m_publishing = false;
    if (std::exchange(m_publish_again, false)) {
      m_settlement->标记指标过期();
      publish_metrics();
      return false;
    }
    return !m_stopped;
  };
  // The failure callback calls finished as well; without it one exception would leave m_publishing
  // set and block all later figures.
  后台任务::运行(
      m_page.页面(), [settlement](const 取消令牌&) { return settlement->汇总(); },
      [this, finished](BettingExecutionLedgerSummary summary) {
        if (finished()) m_page.运行视图().更新真实执行指标(summary);
      },
      [finished](std::exception_ptr) { finished(); });
}

// Gathers what the block-reason checks need to know about the login. Without platform access the
// default view is returned and has_adapter stays unset.
SmartBettingOrderLoginView SmartBettingSettlementConcern::登录视图() const {
  SmartBettingOrderLoginView view;
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  if (access == nullptr) return view;
  const SmartBettingPlatformSnapshot snapshot = access->当前快照();
  // A login without an account fingerprint does not count, since orders could not be matched to an
  // account.
  view.logged_in = snapshot.logged_in && !snapshot.account_fingerprint.isEmpty();
  view.platform_id = snapshot.platform_id.trimmed();
  const bool adapter = access->适配器() != nullptr;
  const QString current = view.platform_id;
  // Captures plain values, so the view reflects the moment it was made and can be kept without
  // touching the access object. Only the current platform can have an adapter.
  view.has_adapter = [adapter, current](const QString& platform) {
    return adapter && platform == current;
  };
  return view;
}

// Finds the ledger record behind a table row in the background, then opens the dialog. The dialog
// also opens when no record is found; it then shows the row's own values, and the button state
// comes from the block reason.
void SmartBettingSettlementConcern::显示订单详情(SmartBettingRowContext context) {
  using namespace 智能投注订单结算_文件;
  if (m_stopped) return;
  std::shared_ptr<SmartBettingRealSettlement> settlement = m_settlement;
  // The cutoff and the platform are read here and captured by value, so the lookup uses the state
  // at the time of the click.
  const std::optional<QDateTime> cutoff = settlement->会话截止();
  QString platform = settlement->登录().platform_id;
  if (platform.isEmpty()) platform = m_page.平台会话().选中平台().trimmed();
  if (!is_outside_platform(platform)) platform.clear();
  std::weak_ptr<bool> alive = m_alive;
  后台任务::运行(
      m_page.页面(),
      [settlement, context, cutoff,
       platform](const 取消令牌&) -> std::optional<BettingExecutionLedgerRecord> {
        BettingExecutionLedger& ledger = settlement->ledger();
        const QString id = context.value(QStringLiteral("执行编号")).trimmed();
        // A row with an execution id is decided by that id alone. If the record is missing or
        // outside the current session period the result is empty, with no fallback to the looser
        // search by row texts, which could pick a different order.
        if (!id.isEmpty()) {
          std::optional<BettingExecutionLedgerRecord> record = ledger.get_record(id);
          if (record && !settlement->记录在当前会话时段(*record)) record.reset();
          return record;
        }
        LedgerSummaryLookup lookup;
        lookup.platform_id = platform;
        lookup.scheme_name = context.value(QStringLiteral("方案")).trimmed();
        lookup.issue_no = context.value(QStringLiteral("期数")).trimmed();
        lookup.amount_text = context.value(QStringLiteral("投注金额")).trimmed();
        lookup.zhushu = whole_number(context.value(QStringLiteral("注数")));
        lookup.multiple = whole_number(context.value(QStringLiteral("倍数")));
        if (context.value(QStringLiteral("投注模式")).trimmed() == QStringLiteral("真实投注"))
          lookup.mode = QStringLiteral("real");
        // Keeps orders from before the session cutoff out of the text search, as the session check
        // does for the id path.
        if (cutoff) lookup.created_after = cutoff->toString(Qt::ISODateWithMs);
        return ledger.find_latest_record_by_summary(lookup);
      },
      [this, alive, context](std::optional<BettingExecutionLedgerRecord> record) mutable {
        if (const auto live = alive.lock(); !live || !*live || m_stopped) return;
        if (record) apply_execution_record_to_context(context, *record);
        // The old dialog is closed before m_detail is pointed at the new one, so details do not
        // pile up.
        if (m_detail != nullptr) m_detail->close();
        auto* dialog = new SmartBettingOrderDetailDialog(context, m_page.页面());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->复位刷新按钮(order_refresh_block_reason(record, 登录视图()));
        std::weak_ptr<bool> still = alive;
        dialog->设置刷新处理([this, still](SmartBettingOrderDetailDialog* shown) {
          if (const auto live = still.lock(); live && *live) detail_refresh(shown);
        });
        m_detail = dialog;
        // detail_refresh and 处理撤单请求 work from this record, not from the texts in the dialog.
        m_detail_record = record;
        dialog->show();
      });
}

// The dialog may be null when the user has closed it; the message still reaches the status line
// and the warning box.
void SmartBettingSettlementConcern::detail_refresh_failed(SmartBettingOrderDetailDialog* dialog,
                                                          const QString& message) {
  if (dialog != nullptr)
    dialog->复位刷新按钮(order_refresh_block_reason(m_detail_record, 登录视图()));
  m_page.写状态(message);
  m_page.对话框().警告(m_page.页面(), QStringLiteral("订单状态未刷新"), message);
}

// Refreshes the one order of the dialog with the same job as the scan. The block reason is worked
// out again here because the login may have changed since the button was last set.
void SmartBettingSettlementConcern::detail_refresh(SmartBettingOrderDetailDialog* dialog) {
  const QString block = order_refresh_block_reason(m_detail_record, 登录视图());
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  if (m_stopped || !block.isEmpty() || !m_detail_record || access == nullptr) {
    // Nothing goes to the platform from here: the reason is the answer.
    detail_refresh_failed(
        dialog, block.isEmpty() ? QStringLiteral("未找到执行账本记录，订单状态未刷新。") : block);
    return;
  }
  const SmartBettingPlatformSnapshot snapshot = access->当前快照();
  OrderStatusJobInput input = m_refresh->任务输入(snapshot, {});
  // Replaces the scan, so the job handles this record only and its answer is the first entry.
  input.single_record = *m_detail_record;
  // Numbers the request: if a second refresh starts while the first is running, the first answer
  // no longer matches and is dropped.
  const quint64 request = ++m_detail_request;
  // The dialog deletes itself on close; the QPointer then turns null, where a raw pointer would
  // dangle in the callbacks.
  QPointer<SmartBettingOrderDetailDialog> target(dialog);
  std::weak_ptr<bool> alive = m_alive;
  m_page.写状态(QStringLiteral("订单状态刷新已转入后台，请稍候。"));
  后台任务::运行(
      m_page.页面(), [input](const 取消令牌& token) { return run_order_status_job(input, token); },
      [this, alive, request, snapshot, target](OrderStatusJobResult result) {
        if (const auto live = alive.lock(); !live || !*live || m_stopped) return;
        if (request != m_detail_request) return;
        SmartBettingPlatformAccess* now = m_page.平台会话().平台访问();
        if (now == nullptr || !now->仍然有效(snapshot)) {
          m_page.写状态(QStringLiteral("订单状态刷新结果已失效，请确认当前平台和线路后重试。"));
          if (target != nullptr)
            target->复位刷新按钮(order_refresh_block_reason(m_detail_record, 登录视图()));
          return;
        }
        if (result.entries.empty()) {
          detail_refresh_failed(target, QStringLiteral("平台没有返回可用于刷新订单状态的结果。"));
          return;
        }
        const OrderStatusEntry& entry = result.entries.front();
        // The rest of this callback dereferences refreshed.record, so an entry without one must
        // end here.
        if (!entry.result.record) {
          detail_refresh_failed(target, QStringLiteral("订单状态刷新结果缺少执行账本记录。"));
          return;
        }
        m_refresh->标记扫描过期();
        if (entry.payout_observed) m_refresh->记住返奖观测(entry.result.execution_id);
        if (result.observations) {
          m_observations->采用(result.observations->platform_id, result.observations->account,
                               result.observations->observations);
        }
        const BettingExecutionOrderRefreshResult& refreshed = entry.result;
        QString message;
        // Three outcomes: a matched order shows its new status, a successful query without a match
        // shows the platform message or a fixed text, and a failure takes the first non-empty of
        // message and blocked_reason before the fixed text.
        if (refreshed.success) {
          if (refreshed.matched) {
            message = QStringLiteral("订单状态已刷新：%1。")
                          .arg(ledger_status_text(refreshed.record->query_status,
                                                  QStringLiteral("未查询")));
          } else {
            message = !refreshed.message.isEmpty()
                          ? refreshed.message
                          : QStringLiteral("平台返回了订单列表，但没有匹配到本机执行账本记录。");
          }
        } else {
          message = !refreshed.message.isEmpty()          ? refreshed.message
                    : !refreshed.blocked_reason.isEmpty() ? refreshed.blocked_reason
                                                          : QStringLiteral("订单状态未刷新。");
        }
        // Set before the button is reset below, so the block reason is judged on the new state.
        m_detail_record = refreshed.record;
        if (result.summary) m_page.运行视图().更新真实执行指标(*result.summary);
        m_page.运行视图().更新方案运行态(refreshed.record->scheme_id);
        // With the dialog closed the figures and the status line are still updated; only this
        // display part is skipped.
        if (target != nullptr) {
          SmartBettingRowContext context = target->上下文();
          apply_execution_record_to_context(context, *refreshed.record, message);
          target->显示上下文(context);
          target->复位刷新按钮(order_refresh_block_reason(m_detail_record, 登录视图()));
        }
        m_page.写状态(message);
        if (!refreshed.success)
          m_page.对话框().警告(m_page.页面(), QStringLiteral("订单状态未刷新"), message);
      },
      [this, alive, request, target](std::exception_ptr) {
        if (const auto live = alive.lock(); !live || !*live || m_stopped) return;
        if (request != m_detail_request) return;
        detail_refresh_failed(target, QStringLiteral("订单状态未刷新。"));
      });
}

void SmartBettingSettlementConcern::处理撤单请求(const SmartBettingRowContext& context) {
  const QString reason = order_cancel_block_reason(context, m_detail_record, 登录视图());
  // The product-wide switch is checked before the order's own reason, so with cancelling off the
  // user is told about the product and not just about this order.
  if (!is_user_order_cancel_enabled()) {
    m_page.对话框().警告(m_page.页面(), QStringLiteral("撤单功能已取消"), reason);
    m_page.写状态(QStringLiteral("撤单未执行：当前产品已取消撤单功能。"));
    return;
  }
  if (!reason.isEmpty()) {
    m_page.对话框().警告(m_page.页面(), QStringLiteral("暂不能撤单"),
                         reason + QStringLiteral("\n\n只有真实投注、未开奖、平台订单号已识别且平台"
                                                 "查询确认可撤的订单，才会开放撤单。"));
    m_page.写状态(QStringLiteral("撤单未执行：") + reason);
    return;
  }
  // The product has no cancel: a release that turns it on brings the cancel flow with it.
  m_page.写状态(QStringLiteral("撤单未执行：当前产品已取消撤单功能。"));
}

// The flag goes first because the refresh object reads it through its 释放中 hook. Raising the
// request number also makes a detail refresh still under way out of date.
void SmartBettingSettlementConcern::停止() {
  m_stopped = true;
  ++m_detail_request;
  m_refresh->停止();
}
