/*
 * Runs the status bar: a scrolling disclaimer, a memory label and the clean-up that high memory
 * triggers. setup_timers must come first, since it creates the widgets and timers the rest uses; a
 * chain of one-shot delays then starts the memory timer and asks for the first data display. Each
 * memory tick updates the label and hands the reading on, which may log a diagnostic scene and,
 * above a second threshold, release caches. The times of the last log and the last clean-up are
 * kept as members so that neither repeats on every tick.
 */
#include "界面模块/主窗口/状态栏控制Mixin.h"

#include "common/延后执行.h"
#include "platform/process_memory.h"
#include "platform/thread_list.h"
#include "数据模块/数据管理器.h"
#include "数据模块/趋势刷新计算.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/功能页面加载Mixin.h"
#include "界面模块/主窗口/工作页签数据同步Mixin.h"
#include "界面模块/主窗口/工作页签状态.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/平滑滚动文本标签.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

const QString 状态栏控制Mixin::免责声明文本 = QStringLiteral(
    "本软件所有开奖数据均来自互联网公开数据或官方中央数据服务，仅供彩票爱好者做数据观察、走势复盘和"
    "学习研究使用；"
    "真实平台执行仅在用户主动授权、平台接入和风控确认后进行，本软件不代理任何购彩平台，不承诺中奖结"
    "果，"
    "不提供资金托管、代投、带单或收益保证；请理性分析，严禁将本软件用于赌博、诈骗、洗钱、非法经营或"
    "其他违法违规活动，"
    "使用者应自行承担数据延迟、网络异常和个人决策风险。");
const QString 状态栏控制Mixin::免责声明前缀 = QStringLiteral("免责提示：  ");
// A dot between two runs of 32 blanks, 65 characters in all, marks where one pass of the text
// ends.
const QString 状态栏控制Mixin::免责声明滚动间隔文本 =
    QString(32, QLatin1Char(' ')) + QStringLiteral("·") + QString(32, QLatin1Char(' '));

namespace {

日志器 状态栏日志() { return 获取日志器("主窗口.状态栏"); }

QString 紧凑文本(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A field is written when its step produced a result, so a missing key means the step was skipped
// or failed, while 0 means it ran and found nothing.
QString 摘要文本(const 高内存清理摘要& summary) {
  QJsonObject object;
  if (summary.趋势成品缓存已清空)
    object.insert(QStringLiteral("趋势成品缓存"), QStringLiteral("已清空"));
  if (summary.过期数据缓存项)
    object.insert(QStringLiteral("过期数据缓存项"), *summary.过期数据缓存项);
  if (summary.隐藏趋势页) object.insert(QStringLiteral("隐藏趋势页"), *summary.隐藏趋势页);
  if (summary.gc回收对象数) object.insert(QStringLiteral("gc回收对象数"), *summary.gc回收对象数);
  return 紧凑文本(object);
}

QString 现场文本(const 内存诊断现场& scene) {
  QJsonObject caches;
  // Without cache counts the key is still written, with an empty object.
  if (scene.数据缓存) {
    caches = {{QStringLiteral("数据缓存"), scene.数据缓存->数据缓存},
              {QStringLiteral("统计缓存"), scene.数据缓存->统计缓存},
              {QStringLiteral("频率缓存"), scene.数据缓存->频率缓存},
              {QStringLiteral("走势缓存"), scene.数据缓存->走势缓存}};
  }
  QJsonArray slow;
  for (const auto& task : scene.最近慢任务) {
    slow.append(QJsonObject{{QStringLiteral("名称"), task.名称},
                            {QStringLiteral("耗时毫秒"), task.耗时毫秒}});
  }
  return 紧凑文本({{QStringLiteral("工作页签数"), scene.工作页签数},
                   {QStringLiteral("工作页签"), QJsonArray::fromStringList(scene.工作页签)},
                   {QStringLiteral("当前工作页"), scene.当前工作页},
                   {QStringLiteral("线程数"), scene.线程数},
                   {QStringLiteral("子进程数"), scene.子进程数},
                   {QStringLiteral("子进程内存MB"), scene.子进程内存MB},
                   {QStringLiteral("数据缓存"), caches},
                   {QStringLiteral("最近慢任务"), slow}});
}

// Rounds to one decimal for the log: 12.34 becomes 123.4, then 123, then 12.3.
double 一位小数(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace

状态栏控制Mixin::状态栏控制Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 依赖 依赖项)
    : m_window(窗口), m_parts(部件), m_deps(std::move(依赖项)) {
  if (!m_deps.读取常驻内存MB) {
    m_deps.读取常驻内存MB = []() -> std::optional<double> {
      const std::optional<double> bytes = platform::process_resident_bytes();
      if (!bytes) {
        return std::nullopt;
      }
      return *bytes / 1024.0 / 1024.0;
    };
  }
  // A steady clock is used because the intervals below are differences; a change of the system
  // time must not shorten or stretch them.
  if (!m_deps.单调时钟) {
    m_deps.单调时钟 = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  }
  if (!m_deps.清空趋势成品缓存) {
    // The finished trend result is the largest cache the window keeps.
    m_deps.清空趋势成品缓存 = [] { 清空趋势刷新结果缓存(); };
  }
  if (!m_deps.完全回收) {
    m_deps.完全回收 = [] {
#ifdef __GLIBC__
      malloc_trim(0);  // hands free heap pages back; it counts no objects
#endif
      // There is no object count to report here, so the summary shows 0.
      return 0;
    };
  }
}

void 状态栏控制Mixin::setup_timers(QStatusBar* 状态栏) {
  m_bar = 状态栏;
  QWidget* window = m_parts.窗口控件();
  状态栏->setFixedHeight(36);
  状态栏->setStyleSheet(主题配置::状态栏样式());
  状态栏->showMessage(QStringLiteral("请选择彩种开始分析"));

  m_disclaimer = new SmoothScrollingLabel(状态栏);
  m_disclaimer->setMinimumWidth(520);
  m_disclaimer->setContentsMargins(16, 0, 16, 0);
  m_disclaimer->setStyleSheet(
      QStringLiteral("color: %1; letter-spacing: 0px;").arg(主题配置::次要文本色));
  m_disclaimer->setToolTip(免责声明文本);
  // A normal widget, not a permanent one: a temporary message covers it and
  // so gets the whole width left of the memory label.
  状态栏->addWidget(m_disclaimer, 1);
  m_disclaimer->设置滚动内容(免责声明前缀, 免责声明文本, 免责声明滚动间隔文本);
  // The bar hides its normal widgets under a message but does not always bring
  // them back once it has gone; the disclaimer returns when the area is free.
  QObject::connect(状态栏, &QStatusBar::messageChanged, m_disclaimer,
                   [this](const QString& text) { m_disclaimer->setVisible(text.isEmpty()); });

  m_memory_label = new QLabel(QStringLiteral("内存: 正在检测..."), 状态栏);
  m_memory_label->setTextFormat(Qt::PlainText);
  m_memory_label->setStyleSheet(
      QStringLiteral("color: %1; padding: 0px 10px;").arg(主题配置::文本色));
  // Permanent widgets are not covered by temporary messages, so the memory reading stays visible.
  状态栏->addPermanentWidget(m_memory_label);

  m_disclaimer_timer = new QTimer(window);
  QObject::connect(m_disclaimer_timer, &QTimer::timeout, window, [this] {
    try {
      m_disclaimer->_推进滚动();
    } catch (const std::exception& error) {
      状态栏日志()->warn("更新免责声明滚动文本失败：{}", error.what());
    }
  });
  m_disclaimer_timer->start(120);

  // Created here but started in _delayed_timer_setup, so the label keeps its "detecting" text
  // until the first reading.
  m_memory_timer = new QTimer(window);
  QObject::connect(m_memory_timer, &QTimer::timeout, window, [this] { update_memory_usage(); });

  // The first showing had no time limit; this one ends after 3 seconds and frees the area for the
  // disclaimer.
  状态栏->showMessage(QStringLiteral("请选择彩种开始分析"), 3000);
  时钟::延后执行(window, 3000, [this] { _delayed_timer_setup(); });
}

void 状态栏控制Mixin::_delayed_timer_setup() {
  try {
    // The first tick comes 10 seconds from here, about 13 seconds after setup_timers; the data
    // display below follows after 1 second.
    m_memory_timer->start(10000);
    时钟::延后执行(m_parts.窗口控件(), 1000, [this] { _delayed_initial_update(); });
    m_window.显示状态消息(QStringLiteral("本地开奖数据库已就绪"), 2000);
  } catch (const std::exception& error) {
    状态栏日志()->error("延迟启动定时器出错：{}", error.what());
  }
}

void 状态栏控制Mixin::_delayed_initial_update() {
  try {
    if (!m_window.已选择彩种()) {
      状态栏日志()->info("尚未选择彩种，跳过初始数据更新");
      return;
    }
    if (m_deps.首次数据显示) {
      m_deps.首次数据显示();
    }
  } catch (const std::exception& error) {
    状态栏日志()->error("延迟初始数据更新出错：{}", error.what());
  }
}

void 状态栏控制Mixin::update_memory_usage() {
  if (m_memory_hidden || m_memory_label == nullptr) {
    return;
  }
  try {
    // An empty result means memory cannot be read and ends the display for good, whereas an
    // exception is taken as passing: the label shows "unknown" and the timer goes on.
    const std::optional<double> megabytes = m_deps.读取常驻内存MB();
    if (!megabytes) {
      // No reading on this system: the label goes for good.
      m_memory_hidden = true;
      m_memory_label->hide();
      m_memory_timer->stop();
      return;
    }
    QString text = QStringLiteral("内存: %1MB").arg(*megabytes, 0, 'f', 1);
    if (*megabytes >= 内存诊断提示阈值MB) {
      text += QStringLiteral(" 偏高");
    }
    m_memory_label->setText(text);
    _记录高内存诊断(*megabytes);
  } catch (const std::exception& error) {
    状态栏日志()->warn("更新内存使用情况出错：{}", error.what());
    m_memory_label->setText(QStringLiteral("内存: 未知"));
  }
}

// Logging and cleaning have separate thresholds and separate intervals, so a tick may do either,
// both or neither. A reading below the diagnostic threshold ends the method before the clean-up is
// considered.
void 状态栏控制Mixin::_记录高内存诊断(double 内存MB) {
  if (内存MB < 内存诊断提示阈值MB) {
    return;
  }
  const double now = m_deps.单调时钟();
  // 0.0 stands for "not logged yet", so the first high reading is logged without waiting for the
  // interval.
  if (m_last_diag_at == 0.0 || now - m_last_diag_at >= 内存诊断最小间隔秒) {
    m_last_diag_at = now;
    状态栏日志()->warn("运行内存偏高：{:.1f}MB，现场={}", 内存MB, 现场文本(_构建内存诊断现场()));
  }
  if (内存MB < 内存高水位清理阈值MB) {
    return;
  }
  // The same convention: 0.0 lets the first clean-up through, and later ones wait out their
  // interval.
  if (m_last_cleanup_at != 0.0 && now - m_last_cleanup_at < 内存高水位清理最小间隔秒) {
    return;
  }
  const PerformanceGuardMixin* guard = m_window.性能保护();
  if (guard != nullptr && guard->is_draw_refresh_busy_window()) {
    return;  // new draws are being shown: the next tick tries again
  }
  // Set after the busy check, so a postponed clean-up does not use up the interval.
  m_last_cleanup_at = now;
  m_last_cleanup = _执行高内存轻量清理();
  状态栏日志()->warn("运行内存高水位清理完成：清理前={:.1f}MB，摘要={}", 内存MB,
                     摘要文本(*m_last_cleanup));
}

高内存清理摘要 状态栏控制Mixin::_执行高内存轻量清理() {
  高内存清理摘要 summary;
  // Each step is caught on its own, so a failure leaves its summary field unset and the next steps
  // still run.
  const auto step = [](const char* name, const auto& work) {
    try {
      work();
    } catch (const std::exception& error) {
      状态栏日志()->debug("高内存轻量清理步骤{}失败：{}", name, error.what());
    }
  };
  step("趋势成品缓存", [&] {
    if (m_deps.清空趋势成品缓存) {
      m_deps.清空趋势成品缓存();
      summary.趋势成品缓存已清空 = true;
    }
  });
  step("过期数据缓存项", [&] {
    if (const std::shared_ptr<DataManager> manager = m_window.数据管理器();
        manager && manager->数据服务()) {
      summary.过期数据缓存项 = manager->数据服务()->清理过期缓存();
    }
  });
  step("隐藏趋势页", [&] {
    if (m_deps.释放隐藏趋势页) {
      summary.隐藏趋势页 = m_deps.释放隐藏趋势页(QStringLiteral("主进程内存高水位"));
    }
  });
  // Last, so that memory freed by the steps before it can be handed back as well.
  step("gc回收对象数", [&] { summary.gc回收对象数 = m_deps.完全回收(); });
  return summary;
}

// Gathers the state for the log line without changing it: open tabs, threads, child processes,
// cache sizes and recent tasks.
内存诊断现场 状态栏控制Mixin::_构建内存诊断现场() const {
  内存诊断现场 scene;
  const 工作页签状态& tabs = m_parts.页签状态();
  const QStringList& pages = 功能页面加载Mixin::功能页面顺序;
  for (const int index : tabs.页面索引列表()) {
    scene.工作页签 << 功能页面名称(pages, index);
  }
  scene.工作页签数 = static_cast<int>(tabs.页面索引列表().size());
  const int current = tabs.当前位置();
  // The position is checked against the list, so with no current tab the page name stays empty.
  if (current >= 0 && current < scene.工作页签.size()) {
    scene.当前工作页 = scene.工作页签[current];
  }
  scene.线程数 = static_cast<int>(platform::live_thread_names().size());
  const platform::child_process_usage children = platform::child_processes();
  scene.子进程数 = children.count;
  scene.子进程内存MB = 一位小数(children.resident_mb);
  // Without a manager or its service the counts stay unset, which the log text shows as an empty
  // object rather than as zeros.
  if (const std::shared_ptr<DataManager> manager = m_window.数据管理器();
      manager && manager->数据服务()) {
    scene.数据缓存 = 内存诊断现场::缓存条数{static_cast<int>(manager->data_cache().size()),
                                            static_cast<int>(manager->stats_cache().size()),
                                            static_cast<int>(manager->frequency_cache().size()),
                                            static_cast<int>(manager->trend_cache().size())};
  }
  if (const PerformanceGuardMixin* guard = m_window.性能保护()) {
    const std::vector<PerformanceTaskRecord> records = guard->get_recent_performance_tasks();
    // Keeps the last five records: with 8 the loop runs from index 3 to 7, with 4 it starts at 0.
    // The size is compared first because the unsigned subtraction would wrap round below 5.
    const std::size_t first = records.size() > 5 ? records.size() - 5 : 0;
    for (std::size_t i = first; i < records.size(); ++i) {
      scene.最近慢任务 << 内存诊断现场::慢任务{records[i].name, 一位小数(records[i].duration_ms)};
    }
  }
  return scene;
}
