/*
 * Fills the line list of the selected platform, has its lines measured in the background, and
 * moves the selection or the login to the best one. One measurement runs at a time: 开始线路测速 stamps
 * it with request, generation, platform and logged-in line, 测速完成 turns the result into one
 * outcome, and 测速结束清理 reports the end and starts a failover that was queued meanwhile. Without a
 * login on the selected platform only the selection changes; with one, the input says whether the
 * session may switch, and 应用已切换线路 then brings the page in line with the new line.
 */
#include "界面模块/智能投注/智能投注平台线路选择.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/platform_lines.h"
#include "数据模块/betting_platforms/platform_lottery_scope.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <utility>

namespace 智能投注平台线路选择_文件 {

// An unknown latency reads as 0 and a negative one is raised to 0, so the messages always have a
// number to show.
QString ms_text(std::optional<qint64> ms) {
  return QString::number(ms ? std::max<qint64>(0, *ms) : 0);
}

}  // namespace 智能投注平台线路选择_文件

SmartBettingPlatformLineChoice::SmartBettingPlatformLineChoice(
    SmartBettingPageContext& page, SmartBettingPlatformPanel& panel,
    const SmartBettingPlatformSources& sources, SmartBettingPlatformSessionState& state,
    SmartBettingPlatformRefreshFace& refresh, QTimer* line_latency)
    : m_page(page),
      m_panel(panel),
      m_sources(sources),
      m_state(state),
      m_refresh(refresh),
      m_timer(line_latency) {
  // Silent, so the list is filled without a status message and without starting a measurement.
  刷新线路列表(true);
  更新平台范围提示();
}

void SmartBettingPlatformLineChoice::连接控件() {
  QComboBox* platforms = m_panel.platform_combo();
  QComboBox* lines = m_panel.line_combo();
  connect(platforms, &QComboBox::currentIndexChanged, this, [this](int) { 平台已变化(); });
  // Qt sends activated only for a user's choice and after currentIndexChanged, so the list is
  // already refilled and the generation advanced when this measurement takes its stamp. Choosing
  // the same platform again sends only activated, which still measures anew.
  connect(platforms, &QComboBox::activated, this, [this](int) {
    m_fixed_by_user = false;
    开始线路测速(SmartBettingLineReason::选择平台);
  });
  // Bound to activated because the code also moves this combo itself; those moves must not count
  // as the user fixing a line.
  connect(lines, &QComboBox::activated, this, [this](int index) { 用户选择线路(index); });
  connect(lines, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { 更新线路提示(text); });
  connect(m_panel.best_line_button(), &QPushButton::clicked, this, [this] { 选择最优线路(); });
  connect(m_panel.refresh_line_button(), &QPushButton::clicked, this,
          [this] { 刷新线路列表(false); });
  connect(m_panel.line_config_button(), &QPushButton::clicked, this,
          [this] { 打开线路配置文件夹(); });
  if (m_timer != nullptr) {
    connect(m_timer, &QTimer::timeout, this,
            [this] { 开始线路测速(SmartBettingLineReason::周期); });
  }
}

// Empty for the automatic entry and for the placeholder, since neither carries a line id.
QString SmartBettingPlatformLineChoice::选中线路() const {
  return m_panel.line_combo()->currentData().toString().trimmed();
}

void SmartBettingPlatformLineChoice::代次已推进() {
  // A failover queued behind a measurement is void with the old context; its
  // askers hear "not moved" and may ask again, never left waiting.
  if (m_failover_queued) {
    m_failover_queued = false;
    故障切换结束(SmartBettingLineReason::故障切换, false);
  }
  重置自动切换候选();
}

void SmartBettingPlatformLineChoice::停止() {
  for (auto& [id, handle] : m_tasks) handle.取消();
  // Emptying the map also voids a result that still arrives: its callback looks its id up here
  // before calling 测速完成.
  m_tasks.clear();
  重置自动切换候选();
  m_failover_queued = false;
  // Moved out first, so a callback that asks again adds to a fresh list instead of changing the
  // one being walked.
  auto waiters = std::move(m_failover_waiters);
  m_failover_waiters.clear();
  for (auto& done : waiters) {
    if (done) done(false);
  }
}

void SmartBettingPlatformLineChoice::更新线路配置提示(const PlatformAdapter* adapter) {
  const std::vector<PlatformLine> lines =
      adapter != nullptr ? adapter->get_lines() : std::vector<PlatformLine>{};
  const bool usable = std::any_of(lines.begin(), lines.end(), [](const PlatformLine& line) {
    return !line.api_base_url.trimmed().isEmpty();
  });
  // Kept even when no advice is shown; 打开线路配置文件夹 does nothing while it is empty.
  m_config_path = adapter != nullptr ? adapter->profile().line_config_path : QString();
  // Advice needs both: no line with a non-blank address, and a known config path to point the user
  // to. One line with an address is enough to hide the button.
  const bool advise = adapter != nullptr && !usable && !m_config_path.isEmpty();
  m_panel.line_config_button()->setVisible(advise);
  if (advise) {
    m_panel.set_login_feedback(
        QStringLiteral("%1还没有可用线路：%2。")
            .arg(adapter->profile().display_name, platform_line_config_advice(m_config_path)));
  }
}

void SmartBettingPlatformLineChoice::打开线路配置文件夹() {
  if (m_config_path.isEmpty()) return;
  const QString folder = platform_line_config_folder(m_config_path);
  // A fresh install has no folder yet: made here so the user finds where the file goes.
  QDir().mkpath(folder);
  if (m_sources.open_folder) m_sources.open_folder(folder);
}

// Ends what belonged to the old platform before the new list is built: the confirmation and the
// user's fixed line go, and the advanced generation makes 测速完成 drop a measurement still running
// for the old platform.
void SmartBettingPlatformLineChoice::平台已变化() {
  m_page.真实执行().重置真实投注确认();
  m_fixed_by_user = false;
  m_panel.login_button()->setEnabled(true);
  m_state.推进运行代次();
  更新平台范围提示();
  m_refresh.平台已变化();
  刷新线路列表(true);
  if (m_page.页面() != nullptr && m_page.页面()->isVisible()) {
    QPointer<SmartBettingPlatformLineChoice> self(this);
    // Delayed by 0 so the listener runs after the current signal handling has returned. By then
    // the object, the session or the callback may be gone, so all three are tested again inside.
    时钟::延后执行(this, 0, [self] {
      if (self != nullptr && !self->m_state.释放中() && self->m_state.实时监听().平台已变化) {
        self->m_state.实时监听().平台已变化();
      }
    });
  }
}

void SmartBettingPlatformLineChoice::用户选择线路(int index) {
  // A real line fixes the choice and blocks periodic moves; picking the automatic entry, whose id
  // is empty, releases it.
  m_fixed_by_user = !m_panel.line_combo()->itemData(index).toString().trimmed().isEmpty();
}

void SmartBettingPlatformLineChoice::选中线路ById(const QString& line_id) {
  QComboBox* lines = m_panel.line_combo();
  if (line_id.trimmed().isEmpty()) return;
  const int index = lines->findData(line_id.trimmed());
  // A line that is not in the list leaves the selection as it was.
  if (index < 0) return;
  lines->setCurrentIndex(index);
  // Called directly because Qt sends no text change when the index stays the same, and the tooltip
  // may still hold an older text.
  更新线路提示(lines->currentText());
}

void SmartBettingPlatformLineChoice::更新线路提示(const QString& text) {
  m_panel.line_combo()->setToolTip(QStringLiteral("当前线路：") +
                                   (text.trimmed().isEmpty() ? QStringLiteral("未检测") : text));
}

void SmartBettingPlatformLineChoice::刷新线路列表(bool silent) {
  QComboBox* lines = m_panel.line_combo();
  // Clearing and refilling would otherwise fire the combo's change signals for half-built
  // contents; the tooltip is therefore set by hand below.
  const QSignalBlocker blocker(lines);
  lines->clear();
  const QString platform = m_state.选中平台();
  if (platform.isEmpty()) {
    lines->addItem(QStringLiteral("未检测"));
    lines->setToolTip(QStringLiteral("当前线路：未检测"));
    lines->setEnabled(false);
    if (!silent) m_page.写状态(QStringLiteral("请先选择平台，再更新线路列表。"));
    return;
  }
  lines->setEnabled(true);
  // The automatic entry must stay at index 0 with an empty id: 测速完成 returns to that index, and
  // 选中线路 reads the empty id as no fixed line.
  lines->addItem(QStringLiteral("自动优选"), QString());
  PlatformAdapter* adapter = m_sources.adapter(platform);
  if (adapter != nullptr) {
    adapter->clear_line_latency_cache();
    for (const PlatformLine& line : adapter->get_lines()) {
      QString name = line.display_name.trimmed().isEmpty() ? line.line_id : line.display_name;
      // A line the user has not given an address yet is not a line that failed.
      if (!platform_line_has_address(line)) name += QStringLiteral("（未配置）");
      lines->addItem(name, line.line_id);
    }
  }
  更新线路配置提示(adapter);
  lines->setToolTip(QStringLiteral("当前线路：自动优选"));
  lines->setCurrentIndex(0);
  if (!silent) {
    m_page.写状态(QStringLiteral("平台线路列表已刷新，正在重新测速选择最优线路。"));
    m_fixed_by_user = false;
    开始线路测速(SmartBettingLineReason::刷新);
  }
}

void SmartBettingPlatformLineChoice::选择最优线路() {
  if (m_state.选中平台().isEmpty()) {
    m_page.写状态(QStringLiteral("请先选择平台，系统才能测速并选择最优线路。"));
    return;
  }
  // One entry at most means only the automatic entry or the placeholder is there, so the list is
  // filled again first. It is done silently because the measurement is started just below.
  if (m_panel.line_combo()->count() <= 1) 刷新线路列表(true);
  m_fixed_by_user = false;
  开始线路测速(SmartBettingLineReason::手动);
}

// Gathers the present state for the safety rule. Without a cached issue the issue fields keep
// their defaults, which refuses a move during a real run but does not hinder one outside it.
bool SmartBettingPlatformLineChoice::自动切换安全() const {
  SmartBettingAutoLineSafety s;
  s.disposing = m_state.释放中();
  s.line_fixed_by_user = m_fixed_by_user;
  s.submit_in_flight = m_page.真实执行().有在途提交();
  s.order_query_in_flight = m_page.订单结算().有在途查询();
  s.last_auto_switch = m_last_auto_switch;
  s.now = 时钟::单调秒();
  s.real_run = m_page.引擎().运行中() && m_page.真实执行().真实运行中();
  // The counted-down issue, not the last full read's remaining seconds.
  const SmartBettingPlatformLiveListener& live = m_state.实时监听();
  const std::optional<PlatformIssueSnapshot> issue =
      live.期号快照 ? live.期号快照() : m_refresh.缓存期号();
  if (issue) {
    // An issue without a platform id is taken as belonging to the logged-in platform.
    s.issue_of_logged_platform =
        issue->platform_id.isEmpty() || issue->platform_id == m_state.登录平台();
    s.sale_open = issue->sale_open;
    s.remain_seconds = issue->remain_seconds;
    if (live.剩余秒) {
      // The live countdown replaces the snapshot's seconds only when it has a value; otherwise the
      // snapshot's figure stands.
      if (const std::optional<qint64> left = live.剩余秒()) s.remain_seconds = *left;
    }
  }
  s.submit_guard_seconds =
      m_sources.scheduler->recommended_submit_guard_seconds(m_state.登录平台());
  return smart_betting_auto_line_switch_is_safe(s);
}

// Starts a measurement unless one is running, in which case only a failover is remembered and
// other reasons are dropped. `force` lets a failover switch the session during a real run, where a
// manual or refresh measurement may only measure.
void SmartBettingPlatformLineChoice::开始线路测速(SmartBettingLineReason reason, bool force) {
  const QString platform = m_state.选中平台();
  if (m_state.释放中() || platform.isEmpty()) return;
  if (!m_tasks.empty()) {
    if (reason == SmartBettingLineReason::手动) {
      m_page.写状态(QStringLiteral("线路测速正在后台进行，完成后会自动选择最优线路。"));
    }
    // A failover waits for the running measurement instead of being lost.
    if (reason == SmartBettingLineReason::故障切换) m_failover_queued = true;
    return;
  }
  // The logged-in line counts only if the selected platform is the logged-in one. Empty means
  // there is no session to move, and 测速完成 branches on this through the stamp's line_id.
  const QString active =
      (m_state.已登录() && platform == m_state.登录平台()) ? m_state.登录线路() : QString();
  const bool real_run = m_page.引擎().运行中() && m_page.真实执行().真实运行中();
  SmartBettingLineInput input;
  input.reason = reason;
  if (reason == SmartBettingLineReason::周期) {
    // A periodic switch needs a candidate from an earlier sample. The first win is only recorded,
    // giving a streak of 1; the next periodic measurement then carries that line as the expected
    // one and may switch if the moment is safe.
    input.expected_best_line_id = m_candidate.期望线路();
    input.allow_session_switch =
        !active.isEmpty() && !input.expected_best_line_id.isEmpty() && 自动切换安全();
  } else {
    input.allow_session_switch = !active.isEmpty() && (!real_run || force);
  }
  if (!active.isEmpty()) {
    const QString lottery = m_state.当前彩种();
    if (!lottery.isEmpty()) {
      std::tie(input.game_id, input.game_name) = m_sources.平台游戏(platform, lottery);
    }
    // Without the platform's game id a periodic measurement still runs during a real run, but it
    // may not move the session.
    if (reason == SmartBettingLineReason::周期 && real_run && input.game_id.isEmpty()) {
      input.allow_session_switch = false;
    }
  }
  input.stamp = {++m_request, m_state.运行代次(), platform, active};
  input.minimum_improvement_ms = 自动切换最小提升毫秒;
  input.minimum_improvement_ratio = 自动切换最小提升比例;
  const SmartBettingTaskEnvironment env = m_sources.环境(platform);
  const quint64 id = input.stamp.request_id;
  // The worker gets copies of the input and environment, so it does not read page state from the
  // background.
  m_tasks[id] = m_sources.pool->提交<SmartBettingLineResult>(
      this, [input, env]() { return run_platform_line_measurement(input, env); },
      [this, id](SmartBettingLineResult result) {
        // After 停止 the id is no longer in the map and the result is ignored. The id stays in the
        // map while 测速完成 runs, so a failover asked for from there is queued and started by the
        // cleanup that follows.
        if (m_tasks.count(id) > 0) 测速完成(std::move(result));
        测速结束清理(id);
      },
      [input](std::exception_ptr error) {
        // A failure carries its input too, so 测速完成 can check the stamp and answer by reason just
        // as for a normal result.
        SmartBettingLineResult failed;
        failed.input = input;
        failed.failure = smart_betting_task_failure_of(error);
        return failed;
      });
  m_panel.best_line_button()->setEnabled(false);
  if (reason == SmartBettingLineReason::手动) {
    m_page.写状态(QStringLiteral("正在后台重新测速并选择最优线路，请稍候。"));
  } else if (reason == SmartBettingLineReason::选择平台) {
    m_page.写状态(QStringLiteral("正在检测当前平台线路并自动选择最优线路。"));
  }
}

// Order matters: the id is removed first, or the queued failover below would find a task still
// running and only queue itself again.
void SmartBettingPlatformLineChoice::测速结束清理(quint64 request_id) {
  m_tasks.erase(request_id);
  if (!m_tasks.empty()) return;
  m_panel.best_line_button()->setEnabled(true);
  // Every measurement's end reaches the stop policies (a failover may wait for it).
  if (const auto ended = std::exchange(m_ended, std::nullopt); ended && !m_state.释放中())
    m_page.订单结算().线路测速结束(ended->first, ended->second);
  if (m_failover_queued && !m_state.释放中()) {
    // Queued once: it runs now, and never stays pending.
    m_failover_queued = false;
    开始线路测速(SmartBettingLineReason::故障切换, true);
  }
}

// `done` may be called before this returns: without a login the waiting callers get false at once.
// Otherwise the answer comes with the failover's result, and callers that ask meanwhile share it.
void SmartBettingPlatformLineChoice::请求线路故障切换(std::function<void(bool switched)> done) {
  if (done) m_failover_waiters.push_back(std::move(done));
  if (!m_state.已登录()) {
    故障切换结束(SmartBettingLineReason::故障切换, false);
    return;
  }
  开始线路测速(SmartBettingLineReason::故障切换, true);
}

// True means the failover was requested, not that the line moved; the outcome goes to the order
// settlement when the measurement ends.
bool SmartBettingPlatformLineChoice::开始故障换线测速() {
  if (m_state.释放中() || !m_state.已登录()) return false;
  // Started now, or right after the measurement under way.
  开始线路测速(SmartBettingLineReason::故障切换, true);
  return true;
}

void SmartBettingPlatformLineChoice::故障切换结束(SmartBettingLineReason reason, bool switched) {
  // The outcome is noted for every reason, because 测速结束清理 passes it on; the waiters below are
  // answered only by a failover.
  if (m_ended) m_ended->second = switched;
  if (reason != SmartBettingLineReason::故障切换) return;
  auto waiters = std::move(m_failover_waiters);
  m_failover_waiters.clear();
  for (auto& done : waiters) {
    if (done) done(switched);
  }
}

void SmartBettingPlatformLineChoice::重置自动切换候选() { m_candidate.重置(); }

void SmartBettingPlatformLineChoice::记录自动切换样本(const SmartBettingLineResult& r) {
  const QString& active = r.input.stamp.line_id;
  // A sample counts only if a logged-in session would gain clearly from another line and the user
  // has not fixed one. A sample that fails this breaks the streak, so wins must follow each other.
  if (active.isEmpty() || r.best_line_id.isEmpty() || r.best_line_id == active || m_fixed_by_user ||
      !platform_line_improvement_is_meaningful(r.active_reachable, r.active_latency_ms,
                                               r.best_latency_ms, 自动切换最小提升毫秒,
                                               自动切换最小提升比例)) {
    重置自动切换候选();
    return;
  }
  m_candidate.记录(r.best_line_id);
}

// Picks one outcome, and the order of the tests carries meaning: no usable line, no login, failed
// failover, already on the best line, switched, switch refused, and last, measured without a
// switch attempt.
void SmartBettingPlatformLineChoice::测速完成(SmartBettingLineResult r) {
  using namespace 智能投注平台线路选择_文件;
  const SmartBettingLineInput& in = r.input;
  // Set before the stamp is checked, so even an outdated result is reported as ended, with false
  // as its outcome.
  m_ended = std::make_pair(in.reason, false);
  // A newer request, an advanced generation or another selected platform makes the result
  // outdated, and it must not touch the selection or the login.
  if (in.stamp.request_id != m_request || in.stamp.generation != m_state.运行代次() ||
      in.stamp.platform_id != m_state.选中平台()) {
    return;
  }
  const int failed = r.unreachable_count();
  const QString suffix = failed > 0 ? QStringLiteral("；%1 条线路暂不可达").arg(failed) : QString();
  const QString& active = in.stamp.line_id;
  const bool periodic = in.reason == SmartBettingLineReason::周期;
  const auto latency_tip = [&](const QString& name, std::optional<qint64> ms) {
    m_panel.line_combo()->setToolTip(
        QStringLiteral("当前线路：%1，延迟约 %2 ms").arg(name, ms_text(ms)));
  };
  if (r.best_line_id.isEmpty()) {
    if (periodic) 重置自动切换候选();
    if (active.isEmpty()) {
      const QSignalBlocker blocker(m_panel.line_combo());
      m_panel.line_combo()->setCurrentIndex(0);
      更新线路提示(m_panel.line_combo()->currentText());
    }
    m_page.写状态(QStringLiteral("当前网络没有检测到可用线路，已保持原线路，请稍后重试。"));
    故障切换结束(in.reason, false);
    return;
  }
  if (active.isEmpty()) {
    // There is no session to move: the best line is only selected in the combo, and the outcome
    // stays false.
    重置自动切换候选();
    选中线路ById(r.best_line_id);
    // Must follow the selection, which writes a tooltip without latency and would overwrite this
    // one.
    latency_tip(r.best_line_name, r.best_latency_ms);
    m_page.写状态(QStringLiteral("已测速并选择最优线路：%1，延迟约 %2 ms%3。")
                      .arg(r.best_line_name, ms_text(r.best_latency_ms), suffix));
    故障切换结束(in.reason, false);
    return;
  }
  // Tested before the comparison with the active line, so a failover that did not succeed is
  // reported as false even if the active line measured fastest.
  if (in.reason == SmartBettingLineReason::故障切换 && !r.switch_success) {
    选中线路ById(active);
    m_page.写状态(
        r.switch_message.trimmed().isEmpty()
            ? QStringLiteral(
                  "备用线路均未通过登录态和当前期号业务检查，已保持原线路并等待下轮刷新。")
            : r.switch_message.trimmed());
    故障切换结束(in.reason, false);
    return;
  }
  if (r.best_line_id == active) {
    重置自动切换候选();
    选中线路ById(active);
    latency_tip(r.best_line_name, r.best_latency_ms);
    if (!periodic) {
      m_page.写状态(QStringLiteral("当前登录线路已经是最优：%1，延迟约 %2 ms%3。")
                        .arg(r.best_line_name, ms_text(r.best_latency_ms), suffix));
    }
    // True although nothing moved: the session already sits on the best line.
    故障切换结束(in.reason, true);
    return;
  }
  if (r.switch_attempted && r.switch_success) {
    应用已切换线路(r, in.reason == SmartBettingLineReason::故障切换 || periodic);
    // Starts the cooldown of periodic moves. A move at second 1000 keeps the next one back until
    // second 1180; manual and failover switches do not set it.
    if (periodic) m_last_auto_switch = 时钟::单调秒();
    重置自动切换候选();
    故障切换结束(in.reason, true);
    return;
  }
  if (r.switch_attempted) {
    选中线路ById(active);
    // A refused line loses its streak and has to win a counting sample again before another
    // periodic attempt.
    if (periodic) 重置自动切换候选();
    m_page.写状态(r.switch_message.trimmed().isEmpty()
                      ? QStringLiteral("最优线路登录态复验未通过，已安全保持原线路。")
                      : r.switch_message.trimmed());
    故障切换结束(in.reason, false);
    return;
  }
  选中线路ById(active);
  if (periodic) {
    // No status message here: the session stays put and the sample only feeds the streak read by
    // the next periodic measurement.
    记录自动切换样本(r);
    return;
  }
  m_page.写状态(
      QStringLiteral("已完成测速；真实投注正在运行，为避免订单上下文变化，暂时保持当前登录线路。"));
  故障切换结束(in.reason, false);
}

// `keep_confirmation` is true for failover and periodic moves, so a confirmed real run goes on
// over the new line; after other switches the user has to confirm again.
void SmartBettingPlatformLineChoice::应用已切换线路(const SmartBettingLineResult& r,
                                                    bool keep_confirmation) {
  using namespace 智能投注平台线路选择_文件;
  if (!keep_confirmation) m_page.真实执行().重置真实投注确认();
  // Advanced before the login moves, so measurements stamped on the old line no longer match.
  m_state.推进运行代次();
  // The login moves with the line, and is remembered on it.
  m_state.迁移登录线路(r.best_line_id);
  // The confirmed real run moves to the checked line with the login.
  if (keep_confirmation) m_page.真实执行().确认线路已迁移();
  选中线路ById(r.best_line_id);
  m_panel.line_combo()->setToolTip(QStringLiteral("当前线路：%1，延迟约 %2 ms")
                                       .arg(r.best_line_name, ms_text(r.best_latency_ms)));
  // Cleared before the refresh starts, so data cached on the old line is not used after the move.
  m_refresh.清空执行快照缓存();
  m_refresh.开始只读刷新(false, true, true, true, true);
  m_state.同步开奖脉冲(true, QStringLiteral("line_changed"));
  同步线路测速计时器();
  const int failed = r.unreachable_count();
  m_page.写状态(
      QStringLiteral("已安全切换到最优线路：%1，延迟约 %2 ms%3。")
          .arg(r.best_line_name, ms_text(r.best_latency_ms),
               failed > 0 ? QStringLiteral("；%1 条线路暂不可达").arg(failed) : QString()));
}

void SmartBettingPlatformLineChoice::同步线路测速计时器() {
  QTimer* timer = m_timer;
  if (timer == nullptr) return;
  if (!m_state.释放中() && m_state.已登录()) {
    // Starting a running QTimer would restart its interval, and repeated calls could keep putting
    // off the periodic measurement.
    if (!timer->isActive()) timer->start();
  } else {
    timer->stop();
  }
}

// ---------------------------------------------------------------- lottery scope

QString SmartBettingPlatformLineChoice::平台范围提示(const QString& platform_id) {
  const auto scope = list_platform_lottery_scope(platform_id);
  if (scope.empty()) return QStringLiteral("当前平台尚未登记智能投注彩种范围。");
  QStringList available, missing;
  for (const PlatformLotteryScopeItem& item : scope) {
    // A lottery counts as available when its order preview is supported. With 5 in scope and 3
    // supported, the text gives 5 and 3, names those three, and lists the other two as not
    // offered.
    const bool can = get_platform_capability(platform_id, item.lottery_code).can_preview_order;
    (can ? available : missing) << item.display_name;
  }
  QString text =
      QStringLiteral("产品目标 %1 个彩种；当前平台已确认 %2 个：%3。")
          .arg(scope.size())
          .arg(available.size())
          .arg(available.isEmpty() ? QStringLiteral("暂无") : available.join(QStringLiteral("、")));
  if (!missing.isEmpty()) {
    text +=
        QStringLiteral(" 平台当前未开放或尚未提供：%1。").arg(missing.join(QStringLiteral("、")));
  }
  return text;
}

void SmartBettingPlatformLineChoice::更新平台范围提示() {
  // Needs a call after each platform change, since the tooltip is built once from the platform
  // selected at that moment.
  m_panel.platform_combo()->setToolTip(平台范围提示(m_state.选中平台()));
}
