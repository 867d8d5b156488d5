// The session's lines: the line list, the measurements and the automatic
// and failover moves. A part of the session module.
#include "界面模块/智能投注/智能投注平台会话.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/platform_lines.h"
#include "数据模块/betting_platforms/platform_lottery_scope.h"
#include "数据模块/彩票开奖配置.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace 智能投注平台会话_线路_文件 {

// A missing or negative latency is shown as 0: nullopt and -5 both give "0", while 37 gives "37".
QString ms_text(std::optional<qint64> ms) {
  return QString::number(ms ? std::max<qint64>(0, *ms) : 0);
}

}  // namespace 智能投注平台会话_线路_文件

// The order matters. The generation moves first, so a measurement still running for the previous
// platform fails the stamp check in 测速完成 and cannot select a line in the rebuilt list. The list is
// rebuilt silently, which means no new measurement starts from here.
void SmartBettingPlatformConcern::平台已变化() {
  m_line_fixed_by_user = false;
  m_panel.login_button()->setEnabled(true);
  推进运行代次();
  更新平台范围提示();
  m_account.忘记选择();
  清空执行快照缓存();
  m_account.重置计价列表(选中平台());
  刷新线路列表(true);
  if (页面() != nullptr && 页面()->isVisible()) {
    QPointer<SmartBettingPlatformConcern> self(this);
    // The call is deferred, so the session may be gone or stopping by the time it runs. The
    // QPointer, m_disposing and the listener are therefore checked inside the callback and not
    // here.
    时钟::延后执行(this, 0, [self] {
      if (self != nullptr && !self->m_disposing && self->m_live.平台已变化) {
        self->m_live.平台已变化();
      }
    });
  }
}

// The automatic entry carries empty data, so choosing it releases the pin, while choosing an entry
// with a line id sets it. A pinned line is passed to the safety check in 自动切换安全 and keeps 记录自动切换样本
// from building up a candidate.
void SmartBettingPlatformConcern::用户选择线路(int index) {
  m_line_fixed_by_user = !m_panel.line_combo()->itemData(index).toString().trimmed().isEmpty();
}

void SmartBettingPlatformConcern::选中线路ById(const QString& line_id) {
  QComboBox* lines = m_panel.line_combo();
  if (line_id.trimmed().isEmpty()) return;
  const int index = lines->findData(line_id.trimmed());
  // A line that is not in the list leaves both the selection and the tooltip as they were.
  if (index < 0) return;
  lines->setCurrentIndex(index);
  更新线路提示(lines->currentText());
}

void SmartBettingPlatformConcern::更新线路提示(const QString& text) {
  m_panel.line_combo()->setToolTip(QStringLiteral("当前线路：") +
                                   (text.trimmed().isEmpty() ? QStringLiteral("未检测") : text));
}

void SmartBettingPlatformConcern::刷新线路列表(bool silent) {
  QComboBox* lines = m_panel.line_combo();
  // Clearing and refilling a combo box changes its current index. Without the blocker, slots
  // connected to it would take the rebuild for a change of selection.
  const QSignalBlocker blocker(lines);
  lines->clear();
  const QString platform = 选中平台();
  if (platform.isEmpty()) {
    lines->addItem(QStringLiteral("未检测"));
    lines->setToolTip(QStringLiteral("当前线路：未检测"));
    lines->setEnabled(false);
    if (!silent) 写状态(QStringLiteral("请先选择平台，再更新线路列表。"));
    return;
  }
  lines->setEnabled(true);
  // This entry must stay at index 0: the code below and 测速完成 select it by that number, and 选择最优线路
  // reads a count of 1 as a list without lines.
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
  // A refresh that is not silent also drops the user's pin and measures again. Silent callers get
  // only the new list and must start a measurement themselves if they want one.
  if (!silent) {
    写状态(QStringLiteral("平台线路列表已刷新，正在重新测速选择最优线路。"));
    m_line_fixed_by_user = false;
    开始线路测速(SmartBettingLineReason::刷新);
  }
}

void SmartBettingPlatformConcern::选择最优线路() {
  if (选中平台().isEmpty()) {
    写状态(QStringLiteral("请先选择平台，系统才能测速并选择最优线路。"));
    return;
  }
  // At most one entry means the box holds only the placeholder or the automatic entry, so the
  // lines are loaded before measuring.
  if (m_panel.line_combo()->count() <= 1) 刷新线路列表(true);
  m_line_fixed_by_user = false;
  开始线路测速(SmartBettingLineReason::手动);
}

// Only gathers the facts; smart_betting_auto_line_switch_is_safe makes the decision. It is asked
// when a periodic measurement starts, so the permission reflects that moment and travels with the
// task as allow_session_switch.
bool SmartBettingPlatformConcern::自动切换安全() const {
  SmartBettingAutoLineSafety s;
  s.disposing = m_disposing;
  s.line_fixed_by_user = m_line_fixed_by_user;
  s.submit_in_flight = m_page.真实执行().有在途提交();
  s.order_query_in_flight = m_page.订单结算().有在途查询();
  s.last_auto_switch = m_last_auto_switch;
  s.now = 时钟::单调秒();
  s.real_run = m_page.引擎().运行中() && m_page.真实执行().真实运行中();
  // The counted-down issue, not the last full read's remaining seconds.
  const std::optional<PlatformIssueSnapshot> issue = m_live.期号快照 ? m_live.期号快照() : m_issue;
  // Without an issue, the issue fields keep the defaults of SmartBettingAutoLineSafety.
  if (issue) {
    s.issue_of_logged_platform =
        issue->platform_id.isEmpty() || issue->platform_id == m_platform_id;
    s.sale_open = issue->sale_open;
    s.remain_seconds = issue->remain_seconds;
    if (m_live.剩余秒) {
      // The countdown replaces the stored figure only when it has a value. With 40 seconds stored
      // and 12 counted down, 12 is judged against the submit guard.
      if (const std::optional<qint64> left = m_live.剩余秒()) s.remain_seconds = *left;
    }
  }
  s.submit_guard_seconds = m_sources.scheduler->recommended_submit_guard_seconds(m_platform_id);
  return smart_betting_auto_line_switch_is_safe(s);
}

void SmartBettingPlatformConcern::开始线路测速(SmartBettingLineReason reason, bool force) {
  const QString platform = 选中平台();
  if (m_disposing || platform.isEmpty()) return;
  // One measurement runs at a time. While one is under way, a manual request gets a message, a
  // failover is queued, and other reasons are dropped.
  if (!m_line_tasks.empty()) {
    if (reason == SmartBettingLineReason::手动) {
      写状态(QStringLiteral("线路测速正在后台进行，完成后会自动选择最优线路。"));
    }
    // A failover waits for the running measurement instead of being lost.
    if (reason == SmartBettingLineReason::故障切换) m_failover_queued = true;
    return;
  }
  // Empty unless the login belongs to the selected platform. An empty value turns the measurement
  // into a plain choice in the combo box, because there is no session to move.
  const QString active = (已登录() && platform == m_platform_id) ? m_line_id : QString();
  const bool real_run = m_page.引擎().运行中() && m_page.真实执行().真实运行中();
  SmartBettingLineInput input;
  input.reason = reason;
  if (reason == SmartBettingLineReason::周期) {
    input.expected_best_line_id = m_candidate.期望线路();
    // A periodic measurement may move the login only if earlier samples already named a candidate.
    // Otherwise it just measures, and 记录自动切换样本 decides whether its best line becomes one.
    input.allow_session_switch =
        !active.isEmpty() && !input.expected_best_line_id.isEmpty() && 自动切换安全();
  } else {
    // Outside a real run, these reasons may move the login freely. During one, force is required:
    // a manual request then only measures, while a failover, which passes true, may still switch.
    input.allow_session_switch = !active.isEmpty() && (!real_run || force);
  }
  if (!active.isEmpty()) {
    const QString lottery = m_current_lottery ? m_current_lottery().trimmed() : QString();
    if (!lottery.isEmpty()) {
      const PlatformCapabilityRecord capability = m_sources.capability(platform, lottery);
      input.game_id = capability.platform_game_id.trimmed();
      input.game_name = capability.platform_game_name.trimmed().isEmpty()
                            ? capability.display_name
                            : capability.platform_game_name;
    }
    // During a real run, a periodic move is refused when the platform has no game id for the
    // current lottery.
    if (reason == SmartBettingLineReason::周期 && real_run && input.game_id.isEmpty()) {
      input.allow_session_switch = false;
    }
  }
  // The stamp records what the measurement was started for. 测速完成 compares the request number,
  // generation and platform with the current ones before it applies anything.
  input.stamp = {++m_line_request, m_generation, platform, active};
  input.minimum_improvement_ms = 自动切换最小提升毫秒;
  input.minimum_improvement_ratio = 自动切换最小提升比例;
  const SmartBettingTaskEnvironment env = 环境(platform);
  const quint64 id = input.stamp.request_id;
  // The work runs on a pool thread, so it captures copies of the input and environment and does
  // not touch the session or its widgets. The callback for the result runs on the GUI thread.
  m_line_tasks[id] = m_sources.pool->提交<SmartBettingLineResult>(
      this, [input, env]() { return run_platform_line_measurement(input, env); },
      [this, id](SmartBettingLineResult result) {
        // A result whose id has left m_line_tasks is not applied, but the cleanup still runs so
        // that the button and a queued failover are looked after.
        if (m_line_tasks.count(id) > 0) 测速完成(std::move(result));
        测速结束清理(id);
      },
      [input](std::exception_ptr error) {
        // An exception becomes an ordinary result with the same input, so it passes through the
        // same stamp check and cleanup as any other.
        SmartBettingLineResult failed;
        failed.input = input;
        failed.failure = smart_betting_task_failure_of(error);
        return failed;
      });
  m_panel.best_line_button()->setEnabled(false);
  if (reason == SmartBettingLineReason::手动) {
    写状态(QStringLiteral("正在后台重新测速并选择最优线路，请稍候。"));
  } else if (reason == SmartBettingLineReason::选择平台) {
    写状态(QStringLiteral("正在检测当前平台线路并自动选择最优线路。"));
  }
}

void SmartBettingPlatformConcern::测速结束清理(quint64 request_id) {
  m_line_tasks.erase(request_id);
  // The button, the report and the queued failover wait until no measurement is left.
  if (!m_line_tasks.empty()) return;
  m_panel.best_line_button()->setEnabled(true);
  // Every measurement's end reaches the stop policies (a failover may wait for it).
  if (const auto ended = std::exchange(m_line_end, std::nullopt); ended && !m_disposing)
    m_page.订单结算().线路测速结束(ended->first, ended->second);
  if (m_failover_queued && !m_disposing) {
    // Queued once: it runs now, and never stays pending.
    m_failover_queued = false;
    开始线路测速(SmartBettingLineReason::故障切换, true);
  }
}

void SmartBettingPlatformConcern::请求线路故障切换(std::function<void(bool switched)> done) {
  // The callback is stored before anything starts. Without a login it is answered false before
  // this method returns; otherwise the answer comes with the result of a failover measurement.
  if (done) m_failover_waiters.push_back(std::move(done));
  if (!已登录()) {
    故障切换结束(SmartBettingLineReason::故障切换, false);
    return;
  }
  开始线路测速(SmartBettingLineReason::故障切换, true);
}

bool SmartBettingPlatformConcern::开始故障换线测速() {
  // True says only that a measurement was asked for, not that the line changed. The outcome goes
  // to the order settlement side through 测速结束清理.
  if (m_disposing || !已登录()) return false;
  // Started now, or right after the measurement under way.
  开始线路测速(SmartBettingLineReason::故障切换, true);
  return true;
}

void SmartBettingPlatformConcern::故障切换结束(SmartBettingLineReason reason, bool switched) {
  // 测速完成 first notes the outcome as false; this corrects it before 测速结束清理 passes it on, whatever
  // the reason of the measurement.
  if (m_line_end) m_line_end->second = switched;
  if (reason != SmartBettingLineReason::故障切换) return;
  // The list is moved out before the callbacks run, so one that asks for another failover joins a
  // fresh list and does not disturb this loop.
  auto waiters = std::move(m_failover_waiters);
  m_failover_waiters.clear();
  for (auto& done : waiters) {
    if (done) done(switched);
  }
}

void SmartBettingPlatformConcern::重置自动切换候选() { m_candidate.重置(); }

void SmartBettingPlatformConcern::记录自动切换样本(const SmartBettingLineResult& r) {
  const QString& active = r.input.stamp.line_id;
  // A sample counts only if another line is best, the user has pinned none, and the gain passes
  // the minimum in milliseconds and ratio. Any other sample wipes the candidate, so support for a
  // line has to build up again from the start.
  if (active.isEmpty() || r.best_line_id.isEmpty() || r.best_line_id == active ||
      m_line_fixed_by_user ||
      !platform_line_improvement_is_meaningful(r.active_reachable, r.active_latency_ms,
                                               r.best_latency_ms, 自动切换最小提升毫秒,
                                               自动切换最小提升比例)) {
    重置自动切换候选();
    return;
  }
  m_candidate.记录(r.best_line_id);
}

void SmartBettingPlatformConcern::测速完成(SmartBettingLineResult r) {
  using namespace 智能投注平台会话_线路_文件;
  const SmartBettingLineInput& in = r.input;
  // Noted before the stamp check, so an outdated measurement is still reported as ended, with no
  // switch.
  m_line_end = std::make_pair(smart_betting_line_reason_word(in.reason), false);
  // If request 5 started in generation 2 and a platform change has since moved the counter to 3,
  // its result is dropped here and neither the combo box nor the login is touched.
  if (in.stamp.request_id != m_line_request || in.stamp.generation != m_generation ||
      in.stamp.platform_id != 选中平台()) {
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
      // Falling back to the automatic entry is not a choice by the user, so the combo box stays
      // silent.
      const QSignalBlocker blocker(m_panel.line_combo());
      m_panel.line_combo()->setCurrentIndex(0);
      更新线路提示(m_panel.line_combo()->currentText());
    }
    写状态(QStringLiteral("当前网络没有检测到可用线路，已保持原线路，请稍后重试。"));
    故障切换结束(in.reason, false);
    return;
  }
  // With no login on this platform, only the combo box selection changes. The answer is false
  // because no session was moved.
  if (active.isEmpty()) {
    重置自动切换候选();
    选中线路ById(r.best_line_id);
    latency_tip(r.best_line_name, r.best_latency_ms);
    写状态(QStringLiteral("已测速并选择最优线路：%1，延迟约 %2 ms%3。")
               .arg(r.best_line_name, ms_text(r.best_latency_ms), suffix));
    故障切换结束(in.reason, false);
    return;
  }
  // Checked before the comparison with the active line, so a failover that verified no line counts
  // as failed even when the active line measured fastest.
  if (in.reason == SmartBettingLineReason::故障切换 && !r.switch_success) {
    选中线路ById(active);
    写状态(r.switch_message.trimmed().isEmpty()
               ? QStringLiteral(
                     "备用线路均未通过登录态和当前期号业务检查，已保持原线路并等待下轮刷新。")
               : r.switch_message.trimmed());
    故障切换结束(in.reason, false);
    return;
  }
  // A failover gets this far only with switch_success set, so it is answered true although the
  // line stays the same.
  if (r.best_line_id == active) {
    重置自动切换候选();
    选中线路ById(active);
    latency_tip(r.best_line_name, r.best_latency_ms);
    if (!periodic) {
      写状态(QStringLiteral("当前登录线路已经是最优：%1，延迟约 %2 ms%3。")
                 .arg(r.best_line_name, ms_text(r.best_latency_ms), suffix));
    }
    故障切换结束(in.reason, true);
    return;
  }
  if (r.switch_attempted && r.switch_success) {
    // A failover or periodic move keeps the user's confirmation of the real run; a move for
    // another reason makes them confirm again.
    应用已切换线路(r, in.reason == SmartBettingLineReason::故障切换 || periodic);
    // Only periodic moves set this time, which 自动切换安全 hands to the safety check as the last
    // automatic switch.
    if (periodic) m_last_auto_switch = 时钟::单调秒();
    重置自动切换候选();
    故障切换结束(in.reason, true);
    return;
  }
  // The switch was tried and failed, so the combo box goes back to the line the login still uses.
  // A periodic failure also discards the candidate, which must then earn its place again.
  if (r.switch_attempted) {
    选中线路ById(active);
    if (periodic) 重置自动切换候选();
    写状态(r.switch_message.trimmed().isEmpty()
               ? QStringLiteral("最优线路登录态复验未通过，已安全保持原线路。")
               : r.switch_message.trimmed());
    故障切换结束(in.reason, false);
    return;
  }
  // Reached when another line is best but no switch was tried. A periodic measurement quietly
  // records its sample, while other reasons tell the user why the line stays.
  选中线路ById(active);
  if (periodic) {
    记录自动切换样本(r);
    return;
  }
  写状态(
      QStringLiteral("已完成测速；真实投注正在运行，为避免订单上下文变化，暂时保持当前登录线路。"));
  故障切换结束(in.reason, false);
}

void SmartBettingPlatformConcern::应用已切换线路(const SmartBettingLineResult& r,
                                                 bool keep_confirmation) {
  using namespace 智能投注平台会话_线路_文件;
  if (!keep_confirmation) 重置真实投注确认();
  // The generation moves before the new line is stored and before the refresh below starts.
  // Results from the old line are void, while those of the new refresh carry the new generation;
  // starting the refresh first would void it too.
  推进运行代次();
  // Must precede the steps that follow, since the saved login, the refresh and the draw pulse are
  // all meant for the new line.
  m_line_id = r.best_line_id;
  // The confirmed real run moves to the checked line with the login.
  if (keep_confirmation) m_page.真实执行().确认线路已迁移();
  选中线路ById(r.best_line_id);
  m_panel.line_combo()->setToolTip(QStringLiteral("当前线路：%1，延迟约 %2 ms")
                                       .arg(r.best_line_name, ms_text(r.best_latency_ms)));
  保存记住的登录(m_platform_id, m_line_id, m_account_name);
  清空执行快照缓存();
  开始只读刷新(false, true, true, true, true);
  同步开奖脉冲(true, QStringLiteral("line_changed"));
  同步线路测速计时器();
  const int failed = r.unreachable_count();
  写状态(QStringLiteral("已安全切换到最优线路：%1，延迟约 %2 ms%3。")
             .arg(r.best_line_name, ms_text(r.best_latency_ms),
                  failed > 0 ? QStringLiteral("；%1 条线路暂不可达").arg(failed) : QString()));
}

void SmartBettingPlatformConcern::同步线路测速计时器() {
  QTimer* timer = m_timers.line_latency;
  if (timer == nullptr) return;
  if (!m_disposing && 已登录()) {
    // An active timer is left alone because start() would begin its interval again, and frequent
    // calls here could keep postponing the next measurement.
    if (!timer->isActive()) timer->start();
  } else {
    timer->stop();
  }
}

// ---------------------------------------------------------------- lottery scope

QString SmartBettingPlatformConcern::平台范围提示(const QString& platform_id) {
  const auto scope = list_platform_lottery_scope(platform_id);
  if (scope.empty()) return QStringLiteral("当前平台尚未登记智能投注彩种范围。");
  QStringList available, missing;
  for (const PlatformLotteryScopeItem& item : scope) {
    // A lottery counts as available only if the platform can preview an order for it. With five in
    // scope and three that qualify, the text gives 5 and 3, and the other two are listed as not
    // open.
    const bool can = get_platform_capability(platform_id, item.lottery_code).can_preview_order;
    (can ? available : missing) << item.display_name;
  }
  QString text =
      QStringLiteral("产品目标 %1 个彩种；当前平台已确认 %2 个：%3。")
          .arg(scope.size())
          .arg(available.size())
          .arg(available.isEmpty() ? QStringLiteral("暂无") : available.join(QStringLiteral("、")));
  // The second sentence appears only when something is missing, so a platform that covers the
  // whole scope shows just the first.
  if (!missing.isEmpty()) {
    text +=
        QStringLiteral(" 平台当前未开放或尚未提供：%1。").arg(missing.join(QStringLiteral("、")));
  }
  return text;
}

void SmartBettingPlatformConcern::更新平台范围提示() {
  // The text is built from the current selection, so this has to run after the combo box has
  // changed, as 平台已变化 does.
  m_panel.platform_combo()->setToolTip(平台范围提示(选中平台()));
}
