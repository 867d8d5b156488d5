/*
 * Keeps the current lottery's newest draw up to date by running one short background fetch at a
 * time. A timer, the watchdog and the chase re-checks all enter through one start method, which
 * applies the running-task, cooldown and minimum-interval gates before launching. The fetch and
 * the local read run on the task's thread; the callbacks then refresh the page, report a failure
 * or plan another check. Task, chase and watchdog numbers are raised to turn late callbacks into
 * no-ops, so any path that drops work must raise the matching number. The watchdog compares the
 * stored issue with the schedule and forces a fetch when it lags.
 */
#include "界面模块/主窗口/开奖最新快车道Mixin.h"

#include "common/时钟工具.h"
#include "数据模块/数据管理器.h"
#include "日志模块/日志工具.h"
#include "日志模块/限频日志.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/开奖界面刷新Mixin.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/latest_draw_fast_lane_worker.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/中央数据HTTP来源.h"

#include <QTimer>

#include <cmath>
#include <stdexcept>

namespace 开奖最新快车道Mixin_文件 {

日志器 快车道日志() { return 获取日志器("主窗口.开奖快车道"); }

// The fast lane asks every second in the hot window: one outage, few lines.
限频日志& 失败日志限频() {
  // A function-local static, so the failure reports of all lotteries share one limiter for the
  // life of the process.
  static 限频日志 limiter;
  return limiter;
}

// Issue order by the lottery's rule, plain text order when that fails.
bool 已到(const QString& code, const QString& actual, const QString& expected) {
  try {
    return issue_sequence::is_issue_at_or_after(code, actual, expected);
  } catch (...) {
    return actual >= expected;
  }
}

double 现在() { return 时钟::单调秒(); }

// One run of the real worker on the task's thread: its result, or its
// failure as an exception; a stopped run is a cancellation.
快车道结果 运行快车道Worker(
    const 开奖数据下载任务参数& params,
    const std::function<std::unique_ptr<LatestDrawFastLaneWorker>(const 开奖数据下载任务参数&)>&
        factory,
    const 取消令牌& token) {
  std::unique_ptr<LatestDrawFastLaneWorker> worker =
      factory ? factory(params) : std::make_unique<LatestDrawFastLaneWorker>(params);
  // Declared after the worker, so it is destroyed before it; the callback holds only a raw pointer
  // to the worker.
  const auto stop = token.在取消时([w = worker.get()] { w->request_stop(); });
  std::optional<快车道结果> result;
  QString failure;
  // Connected without a context object, so the slots run directly inside run() and may write to
  // these locals by reference.
  QObject::connect(worker.get(), &LatestDrawFastLaneWorker::xia_zai_wan_cheng,
                   [&result](const 快车道结果& r) { result = r; });
  QObject::connect(worker.get(), &LatestDrawFastLaneWorker::xia_zai_shi_bai,
                   [&failure](const QString& e) { failure = e; });
  worker->run();
  // A run that emitted neither a result nor an error text is taken as stopped. If both arrived,
  // the result wins, because the error is only looked at when there is no result.
  if (!result && failure.isEmpty()) {
    throw 任务已取消();
  }
  if (!result) {
    throw std::runtime_error(failure.toStdString());
  }
  return *result;
}

}  // namespace 开奖最新快车道Mixin_文件

最新开奖同步结果 读取最新开奖同步结果(const 快车道结果& lane) {
  最新开奖同步结果 result;
  result.新增条数 = lane.新增条数;
  result.相同条数 = lane.相同条数;
  result.冲突条数 = lane.冲突条数;
  result.修正条数 = lane.修正条数;
  result.无效条数 = lane.无效条数;
  result.运行状态 = lane.运行状态.trimmed();
  result.说明 = lane.说明.trimmed();
  result.最新窗口缺口期数 = lane.最新窗口缺口期数;
  result.结果最新期号 = lane.最新本地期号.trimmed();
  if (result.结果最新期号.isEmpty()) {
    result.结果最新期号 = lane.最新服务器期号.trimmed();
  }
  if (const auto& state = lane.开奖时间) {
    result.有开奖时间状态 = true;
    result.理论期号 = state->理论期号;
    result.理论期已入库 = state->理论期已入库;
    // A missing time becomes 0 seconds, which the chase check accepts as inside its 0 to 35 second
    // range.
    result.开奖后秒 = state->开奖后秒.value_or(0);
    result.采集窗口 = state->采集窗口;
    result.时间状态 = state->状态;
    result.公开源冷却 = state->公开源冷却;
    result.公开源冷却剩余秒 = state->公开源冷却剩余秒;
  }
  // The status text alone is enough to mark the cooldown. The remaining seconds may then still be
  // 0, and the cooldown record falls back to 30 seconds.
  if (result.运行状态 == QStringLiteral("等待公开源冷却")) {
    result.公开源冷却 = true;
  }
  // A failed channel is noted only when nothing changed. A result with new, corrected, conflicting
  // or invalid rows goes down the update path instead.
  if (!result.有更新() && lane.是失败()) {
    result.通道失败说明 = lane.错误.trimmed();
    if (result.通道失败说明.isEmpty()) {
      result.通道失败说明 =
          result.说明.isEmpty() ? QStringLiteral("开奖通道暂时不可用") : result.说明;
    }
  }
  return result;
}

// The watchdog keeps a reference to m_delay, so m_delay must stay declared before m_watchdog in
// the class. The dependencies and the closing flag are held by reference too and must outlive this
// object.
开奖最新快车道Mixin::开奖最新快车道Mixin(开奖同步窗口& 窗口, const 开奖同步依赖& 依赖,
                                         开奖界面刷新Mixin& 刷新, const bool& 正在关闭)
    : m_window(窗口),
      m_deps(依赖),
      m_refresh(刷新),
      m_closing(正在关闭),
      m_delay(依赖.延时器 ? 依赖.延时器 : 默认开奖同步延时器(窗口.同步接收者())),
      m_watchdog(窗口, *this, m_delay, 正在关闭) {}

开奖最新快车道Mixin::~开奖最新快车道Mixin() { 停止(); }

bool 开奖最新快车道Mixin::中央已配置() const {
  return m_deps.中央服务已配置 ? m_deps.中央服务已配置() : 是否已配置中央HTTP来源();
}

// Every start request passes through here, so the first one sets up the timer and the watchdog if
// nobody did so earlier. Later calls return at once, which keeps a single timer and a single
// watchdog chain.
void 开奖最新快车道Mixin::初始化() {
  if (m_initialized) {
    return;
  }
  m_initialized = true;
  m_timer = new QTimer(m_window.同步接收者());
  m_timer->setInterval(自动同步实时检查间隔毫秒);
  QObject::connect(m_timer, &QTimer::timeout, m_window.同步接收者(),
                   [this] { _定时同步当前彩种开奖数据(); });
  m_timer->start();
  m_watchdog._安排开奖实时同步看门狗();
}

bool 开奖最新快车道Mixin::_是否处于开奖热窗口(const QString& 彩种代码,
                                              std::optional<double> 时间) const {
  return 开奖同步节奏计算::是否处于开奖热窗口(彩种代码, 时间);
}

int 开奖最新快车道Mixin::_计算开奖实时同步间隔毫秒(const QString& 彩种代码,
                                                   std::optional<double> 时间) const {
  return 开奖同步节奏计算::实时同步间隔毫秒(彩种代码, 时间);
}

int 开奖最新快车道Mixin::_计算开奖最新同步最小间隔秒(const QString& 彩种代码,
                                                     std::optional<double> 时间) const {
  return 开奖同步节奏计算::最新同步最小间隔秒(彩种代码, 时间);
}

void 开奖最新快车道Mixin::_更新开奖实时同步检查间隔(const QString& 彩种代码) {
  const QString code = 彩种代码.isEmpty() ? m_window.当前彩种代码() : 彩种代码;
  if (m_timer == nullptr || code.isEmpty()) {
    return;
  }
  const int interval = _计算开奖实时同步间隔毫秒(code);
  // Restarting a QTimer begins its countdown again, so it is touched only when the interval really
  // changes.
  if (interval != m_timer->interval()) {
    m_timer->start(interval);
  }
}

// Each tick first adapts the timer to the current rhythm and then asks for an unforced start,
// which the gates in the start method may still refuse.
void 开奖最新快车道Mixin::_定时同步当前彩种开奖数据() {
  const QString code = m_window.当前彩种代码();
  if (m_closing || !m_window.已选择彩种() || code.isEmpty()) {
    return;
  }
  _更新开奖实时同步检查间隔(code);
  启动彩种开奖最新同步(code, {}, false);
}

// With the present constants an ordinary lottery gets max(2.0, 2.4) = 2.4 seconds. A chain-like
// one gets max(2.4, min(15, max(4, 10))) = 10 seconds.
double 开奖最新快车道Mixin::_计算开奖最新线程最大等待秒(const QString& 彩种代码) {
  const double base = std::max(2.0, 自动同步最新线程最大等待秒);
  if (LatestDrawFastLaneWorker::chain_like_codes().contains(彩种代码)) {
    return std::max(base, std::min(15.0, std::max(4.0, 自动同步链上服务器最新线程最大等待秒)));
  }
  return base;
}

// Returns the longer of the two waits that apply and removes expired entries on the way. With 1
// second of stall cooldown and 20 seconds of source cooldown left the answer is 20. With the
// central service configured the source entry does not block, and the answer is 1.
double 开奖最新快车道Mixin::_开奖最新同步冷却剩余秒(const QString& 彩种代码) {
  const double now = 开奖最新快车道Mixin_文件::现在();
  double remaining = 0;
  const auto take = [&](QMap<QString, double>& table, bool blocking) {
    const auto it = table.find(彩种代码);
    if (it == table.end()) {
      return;
    }
    if (*it <= now) {
      table.erase(it);
      return;
    }
    if (blocking) {
      remaining = std::max(remaining, *it - now);
    }
  };
  take(m_stall_cooldown_until, true);
  take(m_source_cooldown_until, !中央已配置());
  return remaining;
}

// Abandoned tasks count as well, since they were let go without being stopped and their bodies may
// still be working.
bool 开奖最新快车道Mixin::有运行中任务() const {
  if (m_running && m_running->任务.仍在运行()) {
    return true;
  }
  for (const 开奖同步任务& task : m_abandoned) {
    if (task.仍在运行()) {
      return true;
    }
  }
  return false;
}

void 开奖最新快车道Mixin::清理已结束作废任务() {
  m_abandoned.remove_if([](const 开奖同步任务& task) { return !task.仍在运行(); });
}

// Returns true when the lane is free for a new task. False means that a task is running within its
// time and m_running was left untouched.
bool 开奖最新快车道Mixin::_重置超时开奖最新同步线程(const QString& 彩种代码,
                                                    const QString& 彩种名称) {
  清理已结束作废任务();
  if (!m_running) {
    return true;
  }
  // The limit follows the lottery of the running task, not the requested one, so a chain-like
  // fetch keeps its 10 seconds even when the user has switched to a faster lottery.
  const QString running_code = m_running->彩种代码.isEmpty() ? 彩种代码 : m_running->彩种代码;
  const double allowed = _计算开奖最新线程最大等待秒(running_code);
  if (m_running->启动时间 <= 0 ||
      开奖最新快车道Mixin_文件::现在() - m_running->启动时间 <= allowed) {
    return false;
  }
  开奖最新快车道Mixin_文件::快车道日志()->warn(
      "{}最新开奖快车道超过{:.1f}秒仍未完成，已请求后台收尾并短暂冷却",
      彩种名称.isEmpty() ? running_code : 彩种名称, allowed);
  m_pending.reset();
  // This works out to min(3.0, max(0.5, 1.2)) = 1.2 seconds. It is stored under the stalled
  // lottery, so a request for another lottery is not held back by it.
  m_stall_cooldown_until[running_code] =
      开奖最新快车道Mixin_文件::现在() + std::min(3.0, std::max(0.5, 自动同步最新线程滞留冷却秒));
  // Never joined here, and not stopped: its network call is bounded, and
  // what it stored must still reach the screen (judged by its old number).
  // Exit stops it with the others.
  m_abandoned.push_back(m_running->任务);
  // Raising the number makes the abandoned task's later callbacks count as stale, so they cannot
  // clear the slot of the task that follows.
  ++m_task_number;
  m_running.reset();
  return true;
}

// The gates run in a fixed order: closing, lottery, running task, cooldown, minimum interval. A
// forced request skips only the last one; a cooldown still refuses it, and a running task only
// lets it wait.
void 开奖最新快车道Mixin::启动彩种开奖最新同步(const QString& 彩种代码, const QString& 彩种名称,
                                               bool 是否强制) {
  if (m_closing) {
    return;
  }
  初始化();
  const QString code = 彩种代码.trimmed().isEmpty() ? m_window.当前彩种代码() : 彩种代码.trimmed();
  if (code.isEmpty() || 开奖同步::平台源已接管(code)) {
    return;
  }
  const QString name = 彩种名称.isEmpty() ? 彩种显示名称(code) : 彩种名称;
  if (m_running && !_重置超时开奖最新同步线程(code, name)) {
    // m_running is still set here, because a false return leaves the task in place. There is one
    // waiting slot, and a newer request replaces the older one. An unforced request for the same
    // lottery is dropped, since the timer will ask again.
    if (是否强制 || code != m_running->彩种代码) {
      m_pending = 待启动{code, name, 是否强制};
    }
    return;
  }
  if (_开奖最新同步是否冷却中(code)) {
    return;
  }
  const int minimum = _计算开奖最新同步最小间隔秒(code);
  // A start exactly at the minimum interval is allowed. A lottery without a recorded start passes
  // at once.
  if (!是否强制 && m_last_start.contains(code) &&
      开奖最新快车道Mixin_文件::现在() - m_last_start.value(code) < minimum) {
    开奖最新快车道Mixin_文件::快车道日志()->info(
        "{} 最新开奖同步距离上次不足{}秒，跳过本次重复请求", code, minimum);
    return;
  }
  开始任务(code, name);
}

void 开奖最新快车道Mixin::开始任务(const QString& 彩种代码, const QString& 彩种名称) {
  const double now = 开奖最新快车道Mixin_文件::现在();
  // The interval is counted from the start of the attempt, so a failed or slow fetch uses it up
  // just as a good one does.
  m_last_start[彩种代码] = now;
  // Both callbacks carry this number. Comparing it with m_task_number tells them whether their
  // task is still the current one.
  const int number = ++m_task_number;
  开奖数据下载任务参数 params;
  params.请求.彩种代码 = 彩种代码;
  params.请求.下载模式 = 开奖下载模式::服务器最新检测;
  // Both constants are 1 at present, so each fetch asks for a single issue. Any wider distance to
  // the server comes back as a gap and is handed on after the update.
  params.请求.期数 = _是否处于开奖热窗口(彩种代码) ? 自动同步最新热窗口期数 : 自动同步实时期数;
  params.选项.冲突策略 = 冲突处理策略::采用新数据;
  params.任务来源 = QStringLiteral("运行期最新开奖快车道");
  const auto factory = m_deps.开奖最新同步Worker工厂;
  const auto scripted = m_deps.开奖最新同步执行;
  // Obtained before the launch and captured as a shared pointer, so the task body uses neither
  // this object nor the window.
  const std::shared_ptr<桌面开奖查询服务> queries = 开奖同步::查询服务(m_window);
  开奖同步任务 task = 开奖同步::启动(
      m_window.同步接收者(),
      [params, factory, scripted, queries](const 取消令牌& token) {
        最新开奖同步结果 result = 读取最新开奖同步结果(
            scripted ? scripted(params, token)
                     : 开奖最新快车道Mixin_文件::运行快车道Worker(params, factory, token));
        // Read after the fetch on the same thread, so the local window reflects what the fetch has
        // just stored. The GUI callback can then refresh without a database read of its own.
        if (queries) {
          result.本地 =
              开奖同步::整理本地窗口(*queries, params.请求.彩种代码, 10000, result.有更新());
        }
        return result;
      },
      [this, 彩种代码, 彩种名称, number](const 最新开奖同步结果& result) {
        _处理开奖最新同步完成(彩种代码, 彩种名称, result, number);
        _清理开奖最新同步线程(彩种代码, number);
      },
      [this, 彩种代码, 彩种名称, number](std::exception_ptr error) {
        _处理开奖最新同步失败(彩种代码, 彩种名称,
                              后台任务::失败文本(error, QStringLiteral("最新开奖同步失败")),
                              number);
        _清理开奖最新同步线程(彩种代码, number);
      });
  // Set only after the launch returns. The callbacks must therefore not run inside the launch: a
  // finished task would clear the slot first, and this line would fill it again for good.
  m_running = 运行任务{彩种代码, 彩种名称, now, number, task};
}

// A stale number only lets finished abandoned tasks be removed; the slot belongs to a newer task
// by then. Without a number the slot is cleared unconditionally.
void 开奖最新快车道Mixin::_清理开奖最新同步线程(const QString& 彩种代码,
                                                std::optional<int> 任务序号) {
  Q_UNUSED(彩种代码);
  清理已结束作废任务();
  if (任务序号 && *任务序号 != m_task_number) {
    return;
  }
  m_running.reset();
  if (m_pending && !m_closing) {
    // Copied out and cleared before the delay, so a request that arrives in the next 30
    // milliseconds can use the waiting slot. The start method applies all its gates again when the
    // delay ends.
    const 待启动 next = *m_pending;
    m_pending.reset();
    m_delay(待启动任务延迟毫秒,
            [this, next] { 启动彩种开奖最新同步(next.彩种代码, next.彩种名称, next.是否强制); });
  }
}

// True tells the caller to stop handling the result. With the central service configured, a
// public-source cooldown is ignored.
bool 开奖最新快车道Mixin::_记录开奖最新同步源冷却(const QString& 彩种代码,
                                                  const 最新开奖同步结果& 结果) {
  if (!结果.公开源冷却 || 中央已配置()) {
    return false;
  }
  if (彩种代码.isEmpty()) {
    return true;
  }
  double remaining = 结果.公开源冷却剩余秒 > 0 ? 结果.公开源冷却剩余秒 : 30.0;
  // A reported 0 becomes 30 seconds, 5 is raised to 10 and 900 is cut to 600.
  remaining = std::clamp(remaining, 10.0, 600.0);
  const double until = 开奖最新快车道Mixin_文件::现在() + remaining;
  // Keeping the later end means that a shorter report cannot cut an earlier, longer cooldown.
  m_source_cooldown_until[彩种代码] = std::max(m_source_cooldown_until.value(彩种代码, 0), until);
  return true;
}

// An abandoned task may still have stored a draw. Its result is shown only if it changed something
// for the lottery on screen and the local window reaches the issue it names.
bool 开奖最新快车道Mixin::_处理已作废但已入库的开奖最新结果(const QString& 彩种代码,
                                                            const QString& 彩种名称,
                                                            const 最新开奖同步结果& 结果) {
  if (!结果.有更新() || 彩种代码 != m_window.当前彩种代码()) {
    return false;
  }
  const QString issue = 结果.结果最新期号;
  const QString stored = 结果.本地.最新期号();
  if (!issue.isEmpty() &&
      (stored.isEmpty() || !开奖最新快车道Mixin_文件::已到(彩种代码, stored, issue))) {
    return false;  // the database does not hold it yet
  }
  m_window.显示状态消息(
      (彩种名称.isEmpty() ? 彩种代码 : 彩种名称) + QStringLiteral("开奖已入库，正在补刷界面"),
      5000);
  开奖最新快车道Mixin_文件::快车道日志()->info("{}已作废的快车道任务已入库新开奖，补刷界面",
                                               彩种代码);
  m_refresh._刷新开奖自动同步后的当前页面(彩种代码, false, 结果.本地.最新开奖);
  _记录开奖最新已补刷期号(彩种代码, issue.isEmpty() ? stored : issue);
  if (结果.新增条数 > 0) {
    m_refresh._播放开奖更新提示音();
  }
  return true;
}

// A stale result can at most refresh the screen. A current one is checked for a source cooldown,
// then for updates, and only then as a fetch without changes, which may start a chase or a
// catch-up refresh.
void 开奖最新快车道Mixin::_处理开奖最新同步完成(const QString& 彩种代码, const QString& 彩种名称,
                                                const 最新开奖同步结果& 结果, int 任务序号) {
  if (任务序号 != m_task_number) {
    if (!_处理已作废但已入库的开奖最新结果(彩种代码, 彩种名称, 结果)) {
      开奖最新快车道Mixin_文件::快车道日志()->debug("忽略已作废的最新开奖快车道结果：{}，序号={}",
                                                    彩种代码, 任务序号);
    }
    return;
  }
  if (_记录开奖最新同步源冷却(彩种代码, 结果)) {
    开奖最新快车道Mixin_文件::快车道日志()->info("{}公开开奖源冷却中，暂停快车道", 彩种代码);
    return;
  }
  const QString newest = 结果.最新期号();
  if (结果.有更新()) {
    // True when something arrived but the expected draw has not, for example newest issue 105 with
    // 106 expected. The page is refreshed for 105 and the chase goes on for 106.
    const bool behind = 结果.有开奖时间状态 && !结果.理论期号.isEmpty() && !结果.理论期已入库 &&
                        !newest.isEmpty() &&
                        !开奖最新快车道Mixin_文件::已到(彩种代码, newest, 结果.理论期号);
    // The chase ends only when the update is not behind; otherwise a new re-check is planned at
    // the end of this branch.
    if (!behind) {
      _取消开奖最新同步追新复查(彩种代码);
    }
    QString message = QStringLiteral("%1开奖已更新：新增%2条").arg(彩种名称).arg(结果.新增条数);
    if (结果.修正条数 > 0) {
      message += QStringLiteral("，修正%1条").arg(结果.修正条数);
    }
    if (结果.冲突条数 > 0 || 结果.无效条数 > 0) {
      message += QStringLiteral("，冲突%1条，无效%2条").arg(结果.冲突条数).arg(结果.无效条数);
    }
    if (behind) {
      message += QStringLiteral("，已到%1，继续追%2").arg(newest, 结果.理论期号);
    }
    {
      // The inner block ends the measurement right after the status message, so the page refresh
      // below is not counted in it.
      PerformanceGuardMixin* guard = m_window.性能保护();
      std::optional<PerformanceTaskScope> scope;
      if (guard != nullptr) {
        scope.emplace(*guard, QStringLiteral("最新开奖进度提示"), 性能详情{}, 50.0);
      }
      m_window.显示状态消息(message, 5000);
    }
    开奖最新快车道Mixin_文件::快车道日志()->info("{}", message);
    m_refresh._刷新开奖自动同步后的当前页面(彩种代码, false, 结果.本地.最新开奖);
    _记录开奖最新已补刷期号(彩种代码, newest);
    if (结果.新增条数 > 0) {
      m_refresh._播放开奖更新提示音();
    }
    // The server was more than one window ahead: the issues between the old
    // local newest and this window are missing; the history channel fills
    // them now rather than leave a hole in the analysed window.
    if (结果.最新窗口缺口期数 > 0 && m_fill_gap) {
      开奖最新快车道Mixin_文件::快车道日志()->info("{}最新窗口缺{}期，交给历史通道补齐", 彩种代码,
                                                   结果.最新窗口缺口期数);
      // The history channel counts back from the newest draw, so the rows of this window are added
      // to the gap. With 3 missing issues and 1 new row it is asked for 4 draws. Invalid rows are
      // not counted.
      const int window = 结果.新增条数 + 结果.相同条数 + 结果.修正条数 + 结果.冲突条数;
      m_fill_gap(彩种代码, 彩种名称, 结果.最新窗口缺口期数 + window);
    }
    if (behind) {
      _安排开奖最新同步追新复查(彩种代码, 彩种名称, 结果);
    }
    return;
  }
  // Still an ordinary result for the chase below, but an outage must show.
  if (!结果.通道失败说明.isEmpty()) {
    报告同步失败(彩种代码, 彩种名称, 结果.通道失败说明);
  }
  if (_是否需要开奖最新追新复查(彩种代码, 结果)) {
    const QString stored = 结果.本地.最新期号();
    // The result may say that the expected draw is not stored while the local window, read after
    // the fetch, already holds it. In that case the chase ends and the page is refreshed once per
    // issue.
    if (!stored.isEmpty() && !结果.理论期号.isEmpty() &&
        开奖最新快车道Mixin_文件::已到(彩种代码, stored, 结果.理论期号)) {
      _取消开奖最新同步追新复查(彩种代码);
      if (_开奖最新理论期已补刷过(彩种代码, 结果.理论期号)) {
        return;
      }
      m_window.显示状态消息(彩种名称 + QStringLiteral("开奖已入库，正在刷新顶部显示"), 5000);
      _轻量补刷本地新期开奖(彩种代码, 结果.本地);
      return;
    }
    if (结果.相同条数 > 0) {
      m_refresh._轻量刷新开奖顶部显示(彩种代码, 结果.本地.最新开奖);
    }
    // Each fetch without the draw plans the next re-check, so the chase repeats until the draw is
    // stored, its time range ends or the lottery changes.
    _安排开奖最新同步追新复查(彩种代码, 彩种名称, 结果);
    return;
  }
  if (结果.理论期已入库) {
    _取消开奖最新同步追新复查(彩种代码);
  }
  // The issue is recorded only when the top display really took the draw, so a refused refresh
  // does not pass for a shown one.
  if ((结果.相同条数 > 0 || 结果.理论期已入库) &&
      m_refresh._轻量刷新开奖顶部显示(彩种代码, 结果.本地.最新开奖)) {
    _记录开奖最新已补刷期号(彩种代码, newest);
  }
  // Another path stored the draw: the trend tab in front must still catch up.
  if (m_refresh._current_trend_tab_lags_latest_draw(彩种代码, 结果.本地.最新期号())) {
    m_window.显示状态消息(彩种名称 + QStringLiteral("开奖已入库，正在刷新当前趋势分析"), 5000);
    开奖最新快车道Mixin_文件::快车道日志()->info("{}当前趋势页落后本地最新期{}，安排补刷新",
                                                 彩种代码, 结果.本地.最新期号());
    m_refresh._安排当前趋势页落后补刷新(彩种代码, 彩种名称);
    return;
  }
  开奖最新快车道Mixin_文件::快车道日志()->debug("{}最新开奖无更新：{}", 彩种代码, 结果.运行状态);
}

void 开奖最新快车道Mixin::_处理开奖最新同步失败(const QString& 彩种代码, const QString& 彩种名称,
                                                const QString& 错误, int 任务序号) {
  if (任务序号 != m_task_number) {
    开奖最新快车道Mixin_文件::快车道日志()->debug("忽略已作废的最新开奖快车道错误：{}，序号={}",
                                                  错误, 任务序号);
    return;
  }
  报告同步失败(彩种代码, 彩种名称, 错误);
}

// The status message appears for each failure, while the log line goes through the limiter.
void 开奖最新快车道Mixin::报告同步失败(const QString& 彩种代码, const QString& 彩种名称,
                                       const QString& 错误) {
  const QString name = 彩种名称.isEmpty() ? 彩种显示名称(彩种代码) : 彩种名称;
  m_window.显示状态消息(name + QStringLiteral("最新开奖暂未同步成功：") + 错误, 5000);
  开奖最新快车道Mixin_文件::失败日志限频().警告(开奖最新快车道Mixin_文件::快车道日志(),
                                                "最新开奖快车道失败：{}，{}", 彩种代码, 错误);
}

// A chase is worth it only for the lottery on screen, with a known draw time, no source cooldown
// and the expected draw still missing. It must also be 0 to 35 seconds after the draw, both ends
// included.
bool 开奖最新快车道Mixin::_是否需要开奖最新追新复查(const QString& 彩种代码,
                                                    const 最新开奖同步结果& 结果) const {
  if (彩种代码 != m_window.当前彩种代码() || 结果.公开源冷却 || !结果.有开奖时间状态 ||
      结果.理论期已入库) {
    return false;
  }
  if (结果.开奖后秒 < 0 || 结果.开奖后秒 > 自动同步开奖追新最长延后秒) {
    return false;
  }
  return 结果.采集窗口 || 结果.时间状态.contains(QStringLiteral("等待开奖源更新"));
}

// Planning a new re-check raises the number and so replaces the one before it. The start is forced
// because a delay of 250 milliseconds would otherwise fail the minimum interval.
void 开奖最新快车道Mixin::_安排开奖最新同步追新复查(const QString& 彩种代码,
                                                    const QString& 彩种名称,
                                                    const 最新开奖同步结果& 结果) {
  const int number = ++m_chase_number;
  m_chase_code = 彩种代码;
  const int delay = std::max(200, 自动同步开奖追新复查延后毫秒);
  开奖最新快车道Mixin_文件::快车道日志()->debug("{}追新复查：理论期={}，{}毫秒后", 彩种代码,
                                                结果.理论期号, delay);
  m_delay(delay, [this, number, 彩种代码, 彩种名称] {
    // Checked again when the delay ends, since the chase may have been cancelled or the user may
    // have switched lotteries meanwhile.
    if (number != m_chase_number || m_chase_code != 彩种代码 ||
        彩种代码 != m_window.当前彩种代码()) {
      return;
    }
    启动彩种开奖最新同步(彩种代码, 彩种名称, true);
  });
}

// A named lottery cancels only its own chase. An empty name cancels whichever chase is waiting.
void 开奖最新快车道Mixin::_取消开奖最新同步追新复查(const QString& 彩种代码) {
  if (!彩种代码.isEmpty() && !m_chase_code.isEmpty() && m_chase_code != 彩种代码) {
    return;
  }
  ++m_chase_number;
  m_chase_code.clear();
}

void 开奖最新快车道Mixin::_记录开奖最新已补刷期号(const QString& 彩种代码, const QString& 期号) {
  if (!彩种代码.isEmpty() && !期号.isEmpty()) {
    m_refreshed_issue[彩种代码] = 期号;
  }
}

// Also true when a later issue was shown: with 106 recorded, a question about 105 is answered yes.
// Nothing recorded means no.
bool 开奖最新快车道Mixin::_开奖最新理论期已补刷过(const QString& 彩种代码,
                                                  const QString& 理论期号) const {
  const QString stored = m_refreshed_issue.value(彩种代码);
  return !彩种代码.isEmpty() && !理论期号.isEmpty() && !stored.isEmpty() &&
         开奖最新快车道Mixin_文件::已到(彩种代码, stored, 理论期号);
}

// Updates the top display, plans a trend page refresh if that page lags, and records the issue.
// The record is made even if the display refused the draw; the return value tells the two cases
// apart.
bool 开奖最新快车道Mixin::_轻量补刷本地新期开奖(const QString& 彩种代码,
                                                const 开奖同步::本地窗口& 本地) {
  if (彩种代码.isEmpty()) {
    return false;
  }
  const bool shown = m_refresh._轻量刷新开奖顶部显示(彩种代码, 本地.最新开奖);
  if (shown) {
    m_window.开奖已到达(彩种代码);
  }
  if (m_refresh._current_trend_tab_lags_latest_draw(彩种代码, 本地.最新期号())) {
    开奖最新快车道Mixin_文件::快车道日志()->info("{}当前趋势页落后本地最新期{}，安排补刷新",
                                                 彩种代码, 本地.最新期号());
    m_refresh._安排当前趋势页落后补刷新(彩种代码, 彩种显示名称(彩种代码));
  }
  _记录开奖最新已补刷期号(彩种代码, 本地.最新期号());
  return shown;
}

开奖实时同步看门狗::开奖实时同步看门狗(开奖同步窗口& 窗口, 开奖看门狗车道接口& 车道,
                                       const 开奖同步延时器& 延时器, const bool& 正在关闭)
    : m_window(窗口),
      m_lane(车道),
      m_delay(延时器),
      m_closing(正在关闭),
      m_reads(窗口.同步接收者()) {}

// Raising the number disarms the round planned before, so only one chain of rounds stays alive. A
// given delay of 100 becomes 500 milliseconds; without one it is 1000.
void 开奖实时同步看门狗::_安排开奖实时同步看门狗(std::optional<int> 延迟毫秒) {
  if (m_closing) {
    return;
  }
  const int number = ++m_number;
  const int delay =
      延迟毫秒 ? std::max(500, *延迟毫秒) : 开奖最新快车道Mixin::自动同步看门狗检查间隔毫秒;
  m_delay(delay, [this, number] { _执行开奖实时同步看门狗(number); });
}

void 开奖实时同步看门狗::_执行开奖实时同步看门狗(int 请求序号) {
  // A replaced round returns without planning another, which ends its chain.
  if (请求序号 != m_number) {
    return;
  }
  try {
    _检查当前彩种开奖追新看门狗();
  } catch (const std::exception& error) {
    开奖最新快车道Mixin_文件::快车道日志()->debug("当前彩种开奖看门狗检查失败：{}", error.what());
  }
  // Reached after a caught exception too, so one failed check does not end the watchdog.
  _安排开奖实时同步看门狗();
}

void 开奖实时同步看门狗::_检查当前彩种开奖追新看门狗() {
  const QString code = m_window.当前彩种代码();
  if (m_closing || !m_window.已选择彩种() || code.isEmpty() || 开奖同步::平台源已接管(code)) {
    return;
  }
  const int frequency = 开奖同步::读取彩种开奖频率秒(code);
  // Only lotteries with a known frequency of at most 300 seconds are watched.
  if (frequency <= 0 || frequency > 300) {
    return;
  }
  realtime_draw_schedule::RealtimeDrawOptions options;
  options.hot_before_seconds = 开奖最新快车道Mixin::自动同步开奖热窗口提前秒;
  options.hot_after_seconds = 开奖最新快车道Mixin::自动同步开奖热窗口延后秒;
  // The collect window lasts at least 45 seconds after the draw, and longer if the hot window
  // does.
  options.collect_after_seconds = std::max({开奖最新快车道Mixin::自动同步开奖热窗口延后秒,
                                            开奖最新快车道Mixin::自动同步开奖追新最长延后秒, 45});
  const auto state = realtime_draw_schedule::read_realtime_draw_state(code, frequency, options);
  if (!state.has_schedule || state.expected_issue.isEmpty()) {
    return;
  }
  const QString name = 彩种显示名称(code);
  // The stall guard runs here as well, so a stuck task is let go without waiting for the next
  // start request. The cooldown it may set is seen by the check that follows.
  m_lane._重置超时开奖最新同步线程(code, name);
  if (m_lane.最新同步冷却中(code)) {
    return;
  }
  if (m_reads.有任务(QStringLiteral("看门狗"))) {
    return;  // last second's read is still on its way
  }
  const std::shared_ptr<桌面开奖查询服务> queries = 开奖同步::查询服务(m_window);
  if (!queries) {
    return;
  }
  // Taken before the read and passed on with the expected issue, so the callback judges the local
  // window against the schedule this round saw.
  const bool hot = state.is_hot_window || state.is_collect_window;
  m_reads.启动(
      QStringLiteral("看门狗"),
      [queries, code](const 取消令牌&) {
        return 开奖同步::整理本地窗口(*queries, code, 10000, false);
      },
      [this, code, expected = state.expected_issue, hot, status = state.status](
          const 开奖同步::本地窗口& local) { 看门狗补刷(code, expected, local, hot, status); },
      [](std::exception_ptr error) {
        开奖最新快车道Mixin_文件::快车道日志()->debug(
            "当前彩种开奖看门狗检查失败：{}",
            后台任务::失败文本(error, QStringLiteral("读取失败")));
      });
}

// Does two separate things: it shows a stored draw that the page has not been given yet, then
// forces a fetch if the stored issue is behind the expected one. Both can happen in one round.
void 开奖实时同步看门狗::看门狗补刷(const QString& 彩种代码, const QString& 理论期号,
                                    const 开奖同步::本地窗口& 本地, bool 热窗口,
                                    const QString& 状态文本) {
  if (m_closing || 彩种代码 != m_window.当前彩种代码()) {
    return;
  }
  const QString local = 本地.最新期号();
  const QString name = 彩种显示名称(彩种代码);
  if (!local.isEmpty() && !m_lane._开奖最新理论期已补刷过(彩种代码, local)) {
    m_window.显示状态消息(
        理论期号 != local ? QStringLiteral("%1本地已更新到%2，继续追%3").arg(name, local, 理论期号)
                          : name + QStringLiteral("开奖已入库，正在刷新顶部显示"),
        5000);
    开奖最新快车道Mixin_文件::快车道日志()->info("{}看门狗补刷本地新期{}", 彩种代码, local);
    m_lane._轻量补刷本地新期开奖(彩种代码, 本地);
  }
  if (!local.isEmpty() && 开奖最新快车道Mixin_文件::已到(彩种代码, local, 理论期号)) {
    return;
  }
  // Gives 2 seconds inside the hot or collect window and 8 outside.
  const int spacing = std::max(1, 热窗口 ? 开奖最新快车道Mixin::自动同步看门狗热窗强制间隔秒
                                         : 开奖最新快车道Mixin::自动同步看门狗常规强制间隔秒);
  const double now = 开奖最新快车道Mixin_文件::现在();
  if (m_last_forced.contains(彩种代码) && now - m_last_forced.value(彩种代码) < spacing) {
    return;
  }
  // Noted before the request is made, so the spacing holds even when the lane queues or refuses
  // it.
  m_last_forced[彩种代码] = now;
  开奖最新快车道Mixin_文件::快车道日志()->info(
      "开奖看门狗发现{}本地落后，强制检查最新开奖：本地={}，理论={}，状态={}", 彩种代码,
      local.isEmpty() ? QStringLiteral("无") : local, 理论期号, 状态文本);
  m_lane.启动彩种开奖最新同步(彩种代码, name, true);
}

void 开奖实时同步看门狗::停止() {
  ++m_number;
  m_reads.取消全部();
}

// Asks for a stop and does not wait, so a task body may still be running afterwards; 有运行中任务 tells.
// m_initialized stays set, so a later 初始化 does not start the timer again.
void 开奖最新快车道Mixin::停止() {
  if (m_timer != nullptr) {
    m_timer->stop();
  }
  m_pending.reset();
  m_watchdog.停止();
  // Disarms a waiting chase re-check, whose delayed call would otherwise start a new fetch.
  ++m_chase_number;
  if (m_running) {
    m_running->任务.令牌.请求取消();
  }
  for (const 开奖同步任务& task : m_abandoned) {
    task.令牌.请求取消();
  }
}
