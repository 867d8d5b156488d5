/*
 * Brings a page's plan tabs up to date after new draws, either in one synchronous loop or as a
 * chain of delayed calls that handle one tab each. A deferred request waits first and then starts
 * that chain, which takes ids from m_pending_ids until none is left, loads the visible tab and
 * clears m_running. Both modes share that flag: the synchronous pass does nothing while it is set,
 * and a staged request made meanwhile is remembered for later. The host is held by reference and
 * must outlive this object.
 */
#include "界面模块/计划追号/plan_draw_schedule.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <exception>

namespace plan_draw_schedule_cpp {

日志器 日志() { return 获取日志器("计划追号"); }

}  // namespace plan_draw_schedule_cpp

计划开奖处理调度::计划开奖处理调度(宿主& host, 计时事件 timing)
    : m_host(host), m_timing(std::move(timing)) {}

void 计划开奖处理调度::立即处理() {
  using namespace plan_draw_schedule_cpp;
  const QStringList ids = m_host.页签编号列表();
  if (m_running || ids.isEmpty()) return;
  m_running = true;
  // A new pass number makes a timer left over from an earlier staged pass return at its first
  // check.
  ++m_pass;
  m_started_at = 时钟::单调秒();
  // Its destructor runs on every way out, an exception from a tab included, so m_running cannot
  // stay set.
  struct 收尾 {
    计划开奖处理调度& self;
    ~收尾() {
      self.m_host.载入可见页签();
      self.m_running = false;
      self.m_started_at = 0.0;
    }
  } done{*this};
  for (const QString& id : ids) {
    if (m_host.页签存在(id)) m_host.静默处理页签(id);
  }
}

bool 计划开奖处理调度::分帧处理超时(double timeout_seconds) const {
  using namespace plan_draw_schedule_cpp;
  if (!m_running) return false;
  if (m_started_at <= 0.0) return true;
  return 时钟::单调秒() - m_started_at >= timeout_seconds;
}

void 计划开奖处理调度::请求分帧处理() {
  using namespace plan_draw_schedule_cpp;
  const QStringList ids = m_host.页签编号列表();
  if (ids.isEmpty()) {
    m_staged_again = false;
    m_pending_ids.clear();
    return;
  }
  if (m_running) {
    if (!分帧处理超时()) {
      // However many requests arrive during a pass, they lead to one follow-up pass.
      m_staged_again = true;
      return;
    }
    日志()->warn("计划追号补判队列超时未结束，已自动解锁重排：彩种={}，最新期={}",
                 m_host.彩种代码(), m_host.最新期号());
  }
  m_running = true;
  m_staged_again = false;
  m_started_at = 时钟::单调秒();
  m_pending_ids = ids;
  const quint64 pass = ++m_pass;
  时钟::延后执行(&m_context, 首页签延迟毫秒, [this, pass] { 处理下一个页签(pass); });
}

void 计划开奖处理调度::处理下一个页签(quint64 pass) {
  using namespace plan_draw_schedule_cpp;
  if (pass != m_pass || !m_running) return;  // a pass taken over by a newer one
  if (m_pending_ids.isEmpty()) {
    结束本轮();
    return;
  }
  const QString id = m_pending_ids.takeFirst();
  if (m_host.页签存在(id)) {
    // A failing tab is logged and the chain goes on, unlike in the synchronous pass.
    try {
      m_host.静默处理页签(id);
    } catch (const std::exception& error) {
      日志()->warn("计划追号分帧补判单页失败：页签={}，错误={}", id, error.what());
    } catch (...) {
      日志()->warn("计划追号分帧补判单页失败：页签={}，错误=未知错误", id);
    }
  }
  时钟::延后执行(&m_context, 页签间隔毫秒, [this, pass] { 处理下一个页签(pass); });
}

void 计划开奖处理调度::结束本轮() {
  using namespace plan_draw_schedule_cpp;
  m_host.载入可见页签();
  m_running = false;
  m_started_at = 0.0;
  if (m_staged_again) {
    时钟::延后执行(&m_context, 0, [this] { 请求分帧处理(); });
  } else if (m_host.页面活动()) {
    时钟::延后执行(&m_context, 表格刷新延迟毫秒, [this] { m_host.刷新延后表格(); });
  }
}

void 计划开奖处理调度::请求延后处理(int delay_ms) {
  using namespace plan_draw_schedule_cpp;
  if (m_host.页签编号列表().isEmpty()) return;
  m_deferred_wanted = true;
  m_requested_issue = m_host.最新期号();
  // Later requests join the waiting timer: they change the requested issue, not the delay.
  if (m_deferred_scheduled) return;
  m_deferred_scheduled = true;
  // 0 becomes 2400, 300 is raised to 800 and 5000 stays as it is.
  const int delay = delay_ms == 0 ? 默认延后毫秒 : std::max(最短延后毫秒, delay_ms);
  if (m_timing) {
    m_timing(QStringLiteral("draw_refresh_detected"),
             {{"lottery_code", m_host.彩种代码().toStdString()},
              {"issue", m_requested_issue.toStdString()},
              {"delay_ms", delay}});
  }
  m_host.报告(QStringLiteral("最新开奖已读取，计划判定稍后自动更新"));
  时钟::延后执行(&m_context, delay, [this] { 执行延后处理(); });
}

void 计划开奖处理调度::执行延后处理() {
  using namespace plan_draw_schedule_cpp;
  m_deferred_scheduled = false;
  if (!m_deferred_wanted) return;
  m_deferred_wanted = false;
  const QString code = m_host.彩种代码();
  const QString issue = m_host.最新期号();
  if (m_timing) {
    m_timing(QStringLiteral("draw_processing_started"),
             {{"lottery_code", code.toStdString()},
              {"issue", issue.toStdString()},
              {"requested_issue", m_requested_issue.toStdString()}});
  }
  日志()->info("计划追号开奖后延迟补判开始：彩种={}，最新期={}，请求期={}", code, issue,
               m_requested_issue);
  请求分帧处理();
}
