/*
 * Watches the GUI thread for slowness from two sides: scopes that time a named task, and a
 * repeating timer whose late ticks reveal a blocked event loop. Both end in 记录, which drops what
 * is below the threshold, logs the rest, keeps it in a bounded list and now and then shows a
 * notice. Scopes also leave a short-lived stage note, which a later block report includes to hint
 * at what was running. init_performance_guard must run before ticks mean anything, as it sets the
 * first heartbeat time.
 */
#include "界面模块/主窗口/PerformanceGuardMixin.h"

#include "common/py_math.h"
#include "platform/thread_list.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>

namespace PerformanceGuardMixin_文件 {

constexpr double kNoticeIntervalSeconds = 20.0;
constexpr int kNoticeTimeoutMs = 5000;
constexpr std::size_t kThreadNamesShown = 16;
constexpr qsizetype kThreadNameMax = 80;

double 稳定时钟秒() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Unset fields are left out, but a set optional is written even when false or 0.
QJsonObject 详情对象(const 性能详情& details) {
  QJsonObject object;
  if (!details.模块.isEmpty()) object.insert(QStringLiteral("模块"), details.模块);
  if (!details.彩种.isEmpty()) object.insert(QStringLiteral("彩种"), details.彩种);
  if (details.实时开奖刷新) object.insert(QStringLiteral("实时开奖刷新"), *details.实时开奖刷新);
  if (details.请求序号) object.insert(QStringLiteral("请求序号"), *details.请求序号);
  if (details.页面索引) object.insert(QStringLiteral("页面索引"), *details.页面索引);
  if (details.页面总数) object.insert(QStringLiteral("页面总数"), *details.页面总数);
  if (details.完成耗时毫秒) object.insert(QStringLiteral("完成耗时毫秒"), *details.完成耗时毫秒);
  return object;
}

QJsonObject 心跳对象(const 心跳阻塞详情& heartbeat) {
  QJsonObject object{{QStringLiteral("阈值毫秒"), heartbeat.阈值毫秒}};
  if (heartbeat.最近阶段) {
    object.insert(QStringLiteral("最近阶段"),
                  QJsonObject{{QStringLiteral("阶段"), heartbeat.最近阶段->阶段},
                              {QStringLiteral("详情"), 详情对象(heartbeat.最近阶段->详情)}});
  }
  if (heartbeat.开奖刷新保护窗口) object.insert(QStringLiteral("开奖刷新保护窗口"), true);
  if (heartbeat.活动线程) {
    object.insert(QStringLiteral("活动线程"),
                  QJsonObject{{QStringLiteral("线程数"), heartbeat.活动线程->线程数},
                              {QStringLiteral("线程名"),
                               QJsonArray::fromStringList(heartbeat.活动线程->线程名)}});
  }
  return object;
}

// The details as one compact JSON line for the log.
QString 详情文本(const PerformanceTaskRecord& record) {
  const QJsonObject object =
      record.heartbeat ? 心跳对象(*record.heartbeat) : 详情对象(record.details);
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace PerformanceGuardMixin_文件

PerformanceTaskScope::PerformanceTaskScope(PerformanceGuardMixin& guard, QString name,
                                           性能详情 details, std::optional<double> threshold_ms)
    : m_guard(guard),
      m_name(std::move(name)),
      m_details(std::move(details)),
      m_threshold_ms(threshold_ms),
      m_start(guard.now()) {
  // Valid for 5 s, so a heartbeat that comes during or soon after the task can name it.
  m_guard.mark_performance_context(m_name, m_details, 5.0);
}

PerformanceTaskScope::~PerformanceTaskScope() {
  // Runs during unwinding too: it must never throw.
  try {
    const double duration_ms = (m_guard.now() - m_start) * 1000.0;
    // The elapsed time goes only on the note; the record carries it as duration_ms.
    性能详情 noted = m_details;
    noted.完成耗时毫秒 = py_math::round_half_even(duration_ms, 1);
    // Renewed on leaving: the tick delayed by this task runs only after the scope has closed, when
    // the first note may have expired.
    m_guard.mark_performance_context(m_name, noted, 3.0);
    m_guard.record_performance_task(
        m_name, duration_ms, m_details,
        m_threshold_ms.value_or(PerformanceGuardMixin::performance_slow_task_warn_ms));
  } catch (...) {
  }
}

PerformanceGuardMixin::PerformanceGuardMixin(QObject* parent)
    : QObject(parent),
      m_clock(PerformanceGuardMixin_文件::稳定时钟秒),
      m_logger(获取日志器("主窗口.性能保护")) {}

void PerformanceGuardMixin::set_status_notifier(StatusNotifier notifier) {
  m_notifier = std::move(notifier);
}

void PerformanceGuardMixin::set_clock_for_tests(Clock clock) {
  // An empty function brings back the steady clock; now() calls m_clock unchecked.
  m_clock = clock ? std::move(clock) : Clock(PerformanceGuardMixin_文件::稳定时钟秒);
}

double PerformanceGuardMixin::now() const { return m_clock(); }

void PerformanceGuardMixin::init_performance_guard() {
  if (m_initialized) {
    return;
  }
  m_initialized = true;
  m_records.clear();
  // Starts the gap at this moment, so the first tick does not count the time before the timer ran.
  m_last_heartbeat = now();
  m_last_notice = 0.0;
  m_noticed = false;
  m_busy_until = 0.0;
  m_stage.reset();
  m_heartbeat = new QTimer(this);
  m_heartbeat->setTimerType(Qt::PreciseTimer);
  m_heartbeat->setInterval(performance_heartbeat_interval_ms);
  connect(m_heartbeat, &QTimer::timeout, this, &PerformanceGuardMixin::performance_heartbeat_tick);
  m_heartbeat->start();
}

void PerformanceGuardMixin::mark_performance_context(const QString& name, const 性能详情& details,
                                                     double seconds) {
  // Replaces any earlier note; a zero or negative duration still gives 0.1 s.
  m_stage = StageNote{{name, details}, now() + std::max(0.1, seconds)};
}

std::optional<性能阶段> PerformanceGuardMixin::current_performance_context() {
  if (!m_stage) {
    return std::nullopt;
  }
  if (now() > m_stage->expires_at) {
    m_stage.reset();
    return std::nullopt;
  }
  return m_stage->stage;
}

PerformanceTaskScope PerformanceGuardMixin::measure_performance_task(
    const QString& name, const 性能详情& details, std::optional<double> threshold_ms) {
  // Returned without a copy or move, which the scope's deleted copy constructor forbids; the
  // caller's object is the one that times.
  return PerformanceTaskScope(*this, name, details, threshold_ms);
}

void PerformanceGuardMixin::record_performance_task(const QString& name, double duration_ms,
                                                    const 性能详情& details, double threshold_ms) {
  记录(PerformanceTaskRecord{name, duration_ms, details, std::nullopt, 0.0}, threshold_ms);
}

void PerformanceGuardMixin::记录(PerformanceTaskRecord record, double threshold_ms) {
  // A duration equal to the threshold is recorded.
  if (record.duration_ms < threshold_ms) {
    return;
  }
  record.created_at = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  // Copied out because the record is moved into the list before the notice uses them.
  const QString name = record.name;
  const double duration_ms = record.duration_ms;
  m_logger->warn("性能慢任务：{}，耗时 {:.1f}ms，详情={}", name, duration_ms,
                 PerformanceGuardMixin_文件::详情文本(record));
  m_records.push_back(std::move(record));
  while (m_records.size() > static_cast<std::size_t>(performance_recent_task_limit)) {
    m_records.pop_front();
  }

  const double monotonic = now();
  // Without m_noticed, a clock starting near 0 would suppress the first notice for 20 s.
  if (m_noticed && monotonic - m_last_notice < PerformanceGuardMixin_文件::kNoticeIntervalSeconds) {
    return;
  }
  m_noticed = true;
  // The interval starts even when no notifier is set or it throws.
  m_last_notice = monotonic;
  if (!m_notifier) {
    return;
  }
  // A failing notice is only logged: the record is already kept, and callers such as the heartbeat
  // must not be disturbed.
  try {
    m_notifier(QStringLiteral("检测到短暂卡顿：%1 %2ms，系统已记录用于优化")
                   .arg(name, py_math::format_fixed(duration_ms, 0)),
               PerformanceGuardMixin_文件::kNoticeTimeoutMs);
  } catch (const std::exception& error) {
    m_logger->debug("性能提示显示失败：{}", error.what());
  } catch (...) {
    m_logger->debug("性能提示显示失败");
  }
}

std::vector<PerformanceTaskRecord> PerformanceGuardMixin::get_recent_performance_tasks() const {
  return {m_records.begin(), m_records.end()};
}

void PerformanceGuardMixin::mark_draw_refresh_busy_window(double seconds) {
  // A negative length counts as 0; with 3 s left, a mark of 2 s changes nothing.
  m_busy_until = std::max(m_busy_until, now() + std::max(0.0, seconds));
}

bool PerformanceGuardMixin::is_draw_refresh_busy_window() const { return now() < m_busy_until; }

活动线程摘要 PerformanceGuardMixin::thread_summary() const {
  const std::vector<std::string> names = platform::live_thread_names();
  QStringList shown;
  for (std::size_t i = 0; i < names.size() && i < PerformanceGuardMixin_文件::kThreadNamesShown;
       ++i) {
    QString name = QString::fromStdString(names[i]);
    if (name.size() > PerformanceGuardMixin_文件::kThreadNameMax) {
      // 77 characters and three dots make the 80 allowed.
      name = name.left(PerformanceGuardMixin_文件::kThreadNameMax - 3) + QStringLiteral("...");
    }
    shown << name;
  }
  // The count covers all threads, not only those listed.
  return {static_cast<int>(names.size()), shown};
}

void PerformanceGuardMixin::performance_heartbeat_tick() {
  const double current = now();
  const double gap_ms = (current - m_last_heartbeat) * 1000.0;
  // A late heartbeat was held up by a block that may have begun right after
  // the previous one: the block is the whole gap. Taking only the lateness
  // would cut up to one interval off every block (a 550 ms block read as
  // 450 ms and went unreported).
  const double late_ms = gap_ms - performance_heartbeat_interval_ms;
  // With ticks due every 100 ms, a 150 ms gap is 50 late and counts as 0; a 160 ms gap counts as
  // 160.
  const double block_ms = late_ms > performance_heartbeat_interval_ms / 2.0 ? gap_ms : 0.0;
  // Updated before the early return, so each gap is measured from the previous tick.
  m_last_heartbeat = current;
  m_longest_block_ms = std::max(m_longest_block_ms, block_ms);
  if (block_ms < performance_heartbeat_warn_ms) {
    return;
  }
  心跳阻塞详情 heartbeat;
  heartbeat.阈值毫秒 = performance_heartbeat_warn_ms;
  heartbeat.最近阶段 = current_performance_context();
  heartbeat.开奖刷新保护窗口 = is_draw_refresh_busy_window();
  // With a 500 ms warning level this is 1000 ms; shorter blocks skip the cost of listing threads.
  if (block_ms >= std::max(1000, 2 * performance_heartbeat_warn_ms)) {
    heartbeat.活动线程 = thread_summary();
  }
  记录(
      PerformanceTaskRecord{
          QStringLiteral("界面心跳阻塞"), block_ms, {}, std::move(heartbeat), 0.0},
      performance_heartbeat_warn_ms);
}
