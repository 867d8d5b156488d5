/*
 * Keeps the account figures of the logged-in platform fresh without blocking the page. Each read
 * gets a key and a stamped pool task, and its result comes back to 只读刷新完成, which releases the key
 * and applies the data only while the login, line and generation of the stamp still hold. Balance
 * requests that cannot run at once are merged into one pending request on m_balance_event_timer,
 * which waits while a bet submission, a settlement query or another account read is under way. The
 * refresh button is derived from the pending flags and the running keys, so paths that change them
 * end in 同步刷新按钮.
 */
#include "界面模块/智能投注/智能投注平台刷新.h"

#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <tuple>

SmartBettingPlatformRefresh::SmartBettingPlatformRefresh(SmartBettingPageContext& page,
                                                         SmartBettingPlatformPanel& panel,
                                                         const SmartBettingPlatformSources& sources,
                                                         SmartBettingPlatformSessionState& state,
                                                         QTimer* balance, QTimer* balance_event)
    : m_page(page),
      m_panel(panel),
      m_sources(sources),
      m_state(state),
      m_balance_timer(balance),
      m_balance_event_timer(balance_event),
      m_account(panel) {
  m_account.重置钱包列表();
  m_account.重置计价列表(m_state.选中平台());
  m_account.设置余额显示(QStringLiteral("--"));
  m_panel.show_account_page(false);
}

// The order of the test matters: outside a real run nothing is reset, and the status appears only
// when the reset reports true, so a pick made with no confirmation to lose stays silent.
void SmartBettingPlatformRefresh::确认随选择失效(const QString& status) {
  SmartBettingRealExecution& real = m_page.真实执行();
  if (real.真实运行中() && real.重置真实投注确认()) m_page.写状态(status);
}

void SmartBettingPlatformRefresh::连接控件() {
  connect(m_panel.hide_account_button(), &QPushButton::clicked, this, [this] { 切换账户可见(); });
  connect(m_panel.account_balance_refresh_button(), &QPushButton::clicked, this,
          [this] { 刷新余额(true); });
  // The user's choice: a confirmed real run was confirmed with the old one.
  connect(m_panel.currency_combo(), &QComboBox::currentIndexChanged, this, [this](int) {
    m_account.记住所选钱包();
    确认随选择失效(QStringLiteral(
        "检测到扣款钱包变化，本轮真实投注确认已失效；继续前请重新点击开启自动投注确认。"));
  });
  connect(m_panel.pricing_currency_combo(), &QComboBox::currentIndexChanged, this, [this](int) {
    m_account.记住所选计价();
    确认随选择失效(QStringLiteral(
        "检测到计价方式变化，本轮真实投注确认已失效；继续前请重新点击开启自动投注确认。"));
  });
  // Both timers are optional. Without the first there is no periodic read; without the second
  // 安排余额刷新 refuses and nothing is merged.
  if (m_balance_timer != nullptr) {
    connect(m_balance_timer, &QTimer::timeout, this, [this] { 刷新余额(false); });
  }
  if (m_balance_event_timer != nullptr) {
    connect(m_balance_event_timer, &QTimer::timeout, this, [this] { 运行合并余额刷新(); });
  }
}

void SmartBettingPlatformRefresh::清空执行快照缓存() {
  m_issue.reset();
  m_rules.reset();
}

// m_balance_paused_by_tab remembers that the timer is held back only by the tab, so returning to
// the front does not start a timer that was stopped for another reason.
void SmartBettingPlatformRefresh::工作页签活动变化(bool 在前台) {
  m_tab_active = 在前台;
  QTimer* balance = m_balance_timer;
  if (balance == nullptr) return;
  if (!在前台) {
    // An inactive timer leaves the flag as it is, so a repeated call with the tab behind does not
    // forget an earlier pause.
    if (balance->isActive()) {
      balance->stop();
      m_balance_paused_by_tab = true;
    }
    return;
  }
  // The login is asked again because it may have ended while the tab was behind; the flag is then
  // cleared either way.
  if (m_balance_paused_by_tab && m_state.已登录() && !balance->isActive()) balance->start();
  m_balance_paused_by_tab = false;
}

// Reads already running are not cancelled here. Their keys carry the old generation, so after a
// move from 4 to 5 a manual read keyed 4 no longer keeps the button busy, and its result fails
// 只读结果当前.
void SmartBettingPlatformRefresh::代次已推进() {
  m_balance_pending = false;
  m_balance_manual_pending = false;
  m_balance_reason.clear();
  m_balance_generation = m_state.运行代次();
  if (m_balance_event_timer != nullptr) m_balance_event_timer->stop();
  同步刷新按钮();
}

// Dropping the entries matters as well as cancelling: a completion that still arrives finds no
// request id in m_tasks and returns without touching the page.
void SmartBettingPlatformRefresh::停止() {
  for (auto& [id, entry] : m_tasks) entry.first.取消();
  m_tasks.clear();
  m_keys.clear();
}

// A timer already running is left alone, so its interval is not restarted. With the tab behind
// only the flag is set, and 工作页签活动变化 starts the timer later.
void SmartBettingPlatformRefresh::登录已建立() {
  if (m_balance_timer != nullptr && !m_balance_timer->isActive()) {
    if (m_tab_active) {
      m_balance_timer->start();
    } else {
      m_balance_paused_by_tab = true;
    }
  }
}

// The cached issue and rules are left alone here; they go through 清空执行快照缓存. Clearing the pause
// flag keeps a later tab change from reviving the timer.
void SmartBettingPlatformRefresh::登录已结束() {
  m_summary.reset();
  m_account.清空();
  m_account.重置计价列表(m_state.选中平台());
  m_account.显示账户名({});
  m_account.设置余额显示(QStringLiteral("--"));
  if (m_balance_timer != nullptr) m_balance_timer->stop();
  m_balance_paused_by_tab = false;
}

void SmartBettingPlatformRefresh::平台已变化() {
  m_account.忘记选择();
  清空执行快照缓存();
  m_account.重置计价列表(m_state.选中平台());
}

void SmartBettingPlatformRefresh::切换账户可见() {
  m_account.设置可见(!m_account.可见());
  m_account.显示账户名(m_state.登录账户());
  m_page.写状态(m_account.可见() ? QStringLiteral("已显示会员账号和余额信息。")
                                 : QStringLiteral("已隐藏会员账号和余额信息。"));
}

// The key holds every argument plus the generation, login, line and lottery, so only an identical
// read is refused. A manual and a periodic balance read differ in `manual` and may run side by
// side.
bool SmartBettingPlatformRefresh::开始只读刷新(bool manual, bool account, bool issue, bool rules,
                                               bool draws) {
  if (m_state.释放中() || !m_state.已登录()) return false;
  const QString lottery = m_state.当前彩种();
  const quint64 generation = m_state.运行代次();
  // These are references to the session's own strings. The worker gets copies through `input`, so
  // a later logout or line switch does not change what it reads.
  const QString& platform = m_state.登录平台();
  const QString& line = m_state.登录线路();
  const ReadonlyKey key{generation, platform, line, lottery, manual, account, issue, rules, draws};
  if (m_keys.count(key) > 0) {
    if (manual) m_page.写状态(QStringLiteral("平台信息正在后台刷新，请稍候。"));
    return false;
  }
  SmartBettingReadonlyInput input;
  input.stamp = {++m_request, generation, platform, line};
  input.lottery_code = lottery;
  input.manual = manual;
  input.include_account = account;
  input.include_issue = issue;
  input.include_rule_catalog = rules;
  input.include_draw_logs = draws;
  // A balance read needs no game, so the id and name stay empty unless a lottery is set and its
  // issue, rules or draws are wanted.
  if (!lottery.isEmpty() && (issue || rules || draws)) {
    std::tie(input.game_id, input.game_name) = m_sources.平台游戏(platform, lottery);
  }
  m_keys.insert(key);
  const SmartBettingTaskEnvironment env = m_sources.环境(platform);
  const quint64 id = input.stamp.request_id;
  auto handle = m_sources.pool->提交<SmartBettingReadonlyResult>(
      this, [input, env]() { return run_platform_readonly_refresh(input, env); },
      [this](SmartBettingReadonlyResult result) { 只读刷新完成(std::move(result)); },
      [input](std::exception_ptr error) {
        // A thrown error becomes an ordinary result. It must carry `input`, whose request id lets
        // 只读刷新完成 find and release the key; without that the same read would be refused from then
        // on.
        SmartBettingReadonlyResult failed;
        failed.input = input;
        failed.failure = smart_betting_task_failure_of(error);
        if (input.include_account) failed.account_failure = failed.failure;
        return failed;
      });
  m_tasks[id] = {handle, key};
  if (manual) m_page.写状态(QStringLiteral("正在后台刷新账号余额，请稍候。"));
  同步刷新按钮();
  return true;
}

// The line is compared besides the platform, so a read started on one line is dropped once the
// login has moved to another line of the same platform.
bool SmartBettingPlatformRefresh::只读结果当前(const SmartBettingTaskStamp& stamp) const {
  return stamp.generation == m_state.运行代次() && stamp.platform_id == m_state.登录平台() &&
         stamp.line_id == m_state.登录线路() && m_state.已登录();
}

void SmartBettingPlatformRefresh::只读刷新完成(SmartBettingReadonlyResult result) {
  const SmartBettingReadonlyInput& input = result.input;
  const auto it = m_tasks.find(input.stamp.request_id);
  if (it == m_tasks.end()) return;  // stopped meanwhile
  // The refresh key is released whatever the result says.
  m_keys.erase(it->second.second);
  // Erased only after its key was used, since `it` is invalid from here on.
  m_tasks.erase(it);
  const SmartBettingPlatformLiveListener& live = m_state.实时监听();
  if (只读结果当前(input.stamp)) {
    const QString& platform = m_state.登录平台();
    // Without an adapter the cached issue and rules are dropped, while a failed read further down
    // keeps them.
    if (result.adapter_missing) {
      m_account.设置余额显示(QStringLiteral("读取失败"),
                             QStringLiteral("当前平台适配器不存在，无法读取账号余额。"));
      清空执行快照缓存();
      if (live.只读结果) live.只读结果(result);  // the issue rows say why
      if (input.manual) m_page.写状态(QStringLiteral("当前平台适配器不存在，无法刷新账号余额。"));
    } else {
      if (input.include_account && result.account_summary) {
        // Each read makes a new immutable summary, so a caller still holding the one from 账户摘要
        // keeps consistent figures.
        m_summary = std::make_shared<const PlatformAccountSummary>(*result.account_summary);
        m_account.应用摘要(m_summary, platform);
      } else if (input.include_account) {
        余额刷新失败(platform, result.account_failure, input.manual);
      }
      // Only parts that arrived are replaced; a read that failed for the issue or rules leaves the
      // previous ones cached.
      if (result.issue_snapshot) m_issue = result.issue_snapshot;
      if (result.rule_catalog) m_rules = result.rule_catalog;
      if (live.只读结果) live.只读结果(result);
      // When the account part was asked for and failed, 余额刷新失败 has already written the status, and
      // this test keeps the success text from overwriting it.
      if (input.manual && (!input.include_account || result.account_summary)) {
        const QString message =
            result.account_summary ? result.account_summary->message.trimmed() : QString();
        m_page.写状态(message.isEmpty() ? QStringLiteral("账号余额已刷新。") : message);
      }
    }
  }
  同步刷新按钮();
}

// Only the displayed balance changes; m_summary and the caches stay. The status line is written
// for a manual read alone, so a failing periodic read does not overwrite it.
void SmartBettingPlatformRefresh::余额刷新失败(const QString& platform,
                                               SmartBettingTaskFailure failure, bool manual) {
  const QString word = smart_betting_task_failure_word(failure);
  获取日志器("智能投注")
      ->warn("刷新平台账号余额失败：platform={} error={}", platform.toStdString(),
             word.isEmpty() ? std::string("UnknownError") : word.toStdString());
  m_account.设置余额显示(QStringLiteral("读取失败"),
                         QStringLiteral("本次余额刷新失败，已保留上次平台期号和玩法缓存；"
                                        "请稍后手动刷新或切换线路。"));
  if (manual) {
    m_page.写状态(
        QStringLiteral("账号余额刷新失败，已保留上次平台期号缓存，请稍后重试或切换线路。"));
  }
}

// Index 0 of the key is the generation and 5 the account flag; 同步刷新按钮 also uses 4 for manual.
// Reordering ReadonlyKey means changing these numbers too.
bool SmartBettingPlatformRefresh::账户刷新进行中() const {
  const quint64 generation = m_state.运行代次();
  return std::any_of(m_keys.begin(), m_keys.end(), [generation](const ReadonlyKey& k) {
    return std::get<0>(k) == generation && std::get<5>(k);
  });
}

void SmartBettingPlatformRefresh::刷新余额(bool manual) {
  if (!m_state.已登录()) {
    if (manual) {
      m_page.写状态(QStringLiteral("请先登录平台，再刷新账号余额。"));
      同步刷新按钮();
    }
    return;
  }
  if (manual) 设置刷新按钮忙(true);
  const bool started = 开始只读刷新(manual, true, false, false, false);
  // A refused manual read is not lost but queued for a retry after 250 ms. A refused periodic one
  // is simply left to the next tick.
  if (manual && !started) {
    安排余额刷新(QStringLiteral("手动刷新等待当前余额查询完成"), 余额忙重试毫秒, true);
  }
}

// Restarting the timer merges a burst: with the default delay of 600 ms, requests at 0, 300 and
// 500 ms give one read at about 1100 ms. The latest reason wins, but `manual` sticks once any of
// them was manual.
bool SmartBettingPlatformRefresh::安排余额刷新(const QString& reason, int delay_ms, bool manual) {
  if (m_state.释放中() || !m_state.已登录() || m_balance_event_timer == nullptr) {
    // 刷新余额 may have set the button busy before coming here, so a refusal has to put it back.
    if (manual) 同步刷新按钮();
    return false;
  }
  m_balance_pending = true;
  m_balance_manual_pending = m_balance_manual_pending || manual;
  m_balance_reason = reason.trimmed().isEmpty() ? QStringLiteral("余额状态变化") : reason;
  m_balance_generation = m_state.运行代次();
  if (manual) {
    设置刷新按钮忙(true);
    m_page.写状态(QStringLiteral("正在后台刷新账号余额，请稍候。"));
  }
  int delay = delay_ms < 0 ? 余额合并延迟毫秒 : delay_ms;
  // The running read sets a floor only: a delay of 0 becomes 250 ms, while 600 stays 600.
  if (账户刷新进行中()) delay = std::max(delay, 余额忙重试毫秒);
  m_balance_event_timer->start(delay);
  return true;
}

void SmartBettingPlatformRefresh::运行合并余额刷新() {
  if (!m_balance_pending) {
    同步刷新按钮();
    return;
  }
  if (m_balance_generation != m_state.运行代次()) {
    m_balance_pending = false;
    m_balance_manual_pending = false;
    m_balance_reason.clear();
    同步刷新按钮();
    return;
  }
  // Balance reads give way to the money path.
  if (账户刷新进行中() || m_page.真实执行().有在途提交() || m_page.订单结算().有在途查询()) {
    // The request stays pending, so it is tried again every 250 ms until the way is clear, and new
    // requests still merge into it.
    m_balance_event_timer->start(余额忙重试毫秒);
    return;
  }
  // The flags are taken and cleared before the read, because 刷新余额 may queue a new request through
  // 安排余额刷新; clearing them afterwards would erase it.
  const bool manual = m_balance_manual_pending;
  m_balance_pending = false;
  m_balance_manual_pending = false;
  m_balance_reason.clear();
  刷新余额(manual);
}

void SmartBettingPlatformRefresh::设置刷新按钮忙(bool busy) {
  QPushButton* button = m_panel.account_balance_refresh_button();
  button->setEnabled(!busy);
  button->setText(busy ? QStringLiteral("刷新中...") : QStringLiteral("刷新"));
  button->setToolTip(
      busy ? QStringLiteral("正在后台只读刷新账号余额，请稍候。")
           : QStringLiteral("立即只读刷新账号余额；提交和结算完成后也会自动合并刷新"));
}

// Only manual work shows as busy: a waiting manual request, or a manual account read of the
// current generation. Periodic reads leave the button usable.
void SmartBettingPlatformRefresh::同步刷新按钮() {
  const quint64 generation = m_state.运行代次();
  const bool manual_running =
      std::any_of(m_keys.begin(), m_keys.end(), [generation](const ReadonlyKey& k) {
        return std::get<0>(k) == generation && std::get<4>(k) && std::get<5>(k);
      });
  设置刷新按钮忙((m_balance_pending && m_balance_manual_pending) || manual_running);
}
