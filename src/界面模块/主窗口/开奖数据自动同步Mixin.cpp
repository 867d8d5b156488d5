/*
 * Keeps a lottery's stored history complete and tells the preparation page how far it is.
 * Selecting a lottery leads either to a quick fill of the newest gap followed by a full check, or
 * to the fast lane plus a history task. One history task runs at a time; other requests wait in a
 * queue that is served when the running one has been handled. The preparation record, local count,
 * progress and retry counters are kept per lottery and decide what a result, a failure or a late
 * progress report may change. Closing stops new starts and waits for running tasks up to a
 * deadline.
 */
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"

#include "common/时钟工具.h"
#include "数据模块/数据管理器.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/开奖数据下载/开奖数据下载Worker.h"
#include "网络数据平台/中央数据HTTP来源.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace 开奖数据自动同步Mixin_文件 {

日志器 同步日志() { return 获取日志器("主窗口.开奖自动同步"); }

const QString k最新检测 = QStringLiteral("服务器最新检测");
const QString k最近期数 = QStringLiteral("最近期数");
constexpr 历史准备阶段 k准备中 = 历史准备阶段::准备中;
constexpr 历史准备阶段 k已完成 = 历史准备阶段::已完成;
constexpr 历史准备阶段 k不足 = 历史准备阶段::不足;
constexpr 历史准备阶段 k失败 = 历史准备阶段::失败;
constexpr 历史准备阶段 k部分可用 = 历史准备阶段::部分可用;

double 现在() { return 时钟::单调秒(); }

}  // namespace 开奖数据自动同步Mixin_文件

开奖数据自动同步Mixin::开奖数据自动同步Mixin(开奖同步窗口& 窗口, 开奖同步依赖 依赖)
    : m_window(窗口),
      m_deps(std::move(依赖)),
      m_delay(m_deps.延时器 ? m_deps.延时器 : 默认开奖同步延时器(窗口.同步接收者())),
      m_refresh(窗口, m_delay),
      m_fast_lane(窗口, m_deps, m_refresh, m_closing) {
  // A plain recent-window request (below the history size, so a batch save,
  // not a window replace): latest detection would stop at the newest issue,
  // which the fast lane already stored.
  m_fast_lane.设置最新窗口缺口补齐(
      [this](const QString& 彩种代码, const QString& 彩种名称, int 期数) {
        const int count = std::clamp(std::max(期数, 自动同步选彩补缺期数), 1, 自动同步默认期数 - 1);
        启动彩种开奖自动同步(彩种代码, 彩种名称, true, count, QStringLiteral("最近期数"),
                             QStringLiteral("运行期实时同步"));
      });
}

开奖数据自动同步Mixin::~开奖数据自动同步Mixin() { 开始退出(); }

bool 开奖数据自动同步Mixin::中央已配置() const {
  return m_deps.中央服务已配置 ? m_deps.中央服务已配置() : 是否已配置中央HTTP来源();
}

void 开奖数据自动同步Mixin::初始化开奖数据自动同步() {
  if (m_initialized) {
    return;
  }
  m_initialized = true;
  m_fast_lane.初始化();
}

// Latest detection doesn't count as history, however many draws it asks for. The other modes do
// from the default size up, so a request for one draw less is an ordinary recent-window sync with
// its own throttle and queue rules.
bool 开奖数据自动同步Mixin::_是否历史准备同步请求(int 同步期数, const QString& 下载模式) {
  return 下载模式.trimmed() != 开奖数据自动同步Mixin_文件::k最新检测 &&
         同步期数 >= 自动同步默认期数;
}

std::optional<彩种历史准备记录> 开奖数据自动同步Mixin::彩种历史数据准备状态(
    const QString& 彩种代码) const {
  const auto it = m_records.constFind(彩种代码);
  if (it == m_records.constEnd()) {
    return std::nullopt;
  }
  return *it;
}

// A preparation record decides first: in any state but finished it blocks the analysis, even with
// enough draws stored. The local count is asked only when there is no record.
bool 开奖数据自动同步Mixin::彩种历史数据是否可用(const QString& 彩种代码, qint64 本地数量) const {
  if (彩种代码.isEmpty()) {
    return false;
  }
  if (const auto record = 彩种历史数据准备状态(彩种代码)) {
    return record->状态 == 开奖数据自动同步Mixin_文件::k已完成;
  }
  return 开奖同步::本地样本已满足(彩种代码, 本地数量, 自动同步默认期数);
}

// Keeps the separate local count in step with the record; throttling, retries and the page read
// the count from there.
void 开奖数据自动同步Mixin::记录(const QString& 彩种代码, 彩种历史准备记录 记录) {
  m_local_counts[彩种代码] = 记录.本地数量;
  m_records.insert(彩种代码, std::move(记录));
}

// Settles what the page may show before showing it. A preparing state turns into finished when the
// local sample suffices and no gap fill is open, or when the record is already finished. An
// unforced finish may then be held back for the minimum display time, and preparing progress is
// kept from falling.
void 开奖数据自动同步Mixin::_更新彩种数据准备页面(const QString& 彩种代码, const QString& 彩种名称,
                                                  int 进度, const QString& 状态文本,
                                                  历史准备阶段 状态, bool 是否强制完成) {
  const std::optional<彩种历史准备记录> record = 彩种历史数据准备状态(彩种代码);
  const int target = record ? std::max(1, record->目标期数) : 自动同步默认期数;
  const qint64 local = m_local_counts.value(彩种代码, 0);
  const bool low = 彩种是否允许少于目标历史(彩种代码);
  历史准备阶段 state = 状态;
  QString text = 状态文本;
  int progress = std::clamp(进度, 0, 100);
  // While the newest gap is being filled, a sufficient local sample must not end the preparation,
  // as its latest draws may be missing.
  const bool gap_open = record && record->加载期补缺 && !record->加载期补缺已完成;
  const QString name = 彩种名称.isEmpty() ? 彩种显示名称(彩种代码) : 彩种名称;
  if (state == 开奖数据自动同步Mixin_文件::k准备中 && !gap_open &&
      开奖同步::本地样本已满足(彩种代码, local, target)) {
    if (record && record->状态 != 开奖数据自动同步Mixin_文件::k准备中 && !record->说明.isEmpty()) {
      text = record->说明;
    } else {
      text = QStringLiteral("%1本地最近%2期底仓已就绪，最新开奖由快车道继续采集")
                 .arg(name)
                 .arg(target);
    }
    state = 开奖数据自动同步Mixin_文件::k已完成;
    progress = 100;
    彩种历史准备记录 ready{开奖数据自动同步Mixin_文件::k已完成, name, target, local, text};
    ready.本地底仓 = true;
    ready.客户端续采 = true;
    记录(彩种代码, ready);
  } else if (record && record->状态 == 开奖数据自动同步Mixin_文件::k已完成 &&
             state == 开奖数据自动同步Mixin_文件::k准备中) {
    // A finished record outranks a late preparing report, so progress from a background check
    // can't take the page back to loading.
    state = 开奖数据自动同步Mixin_文件::k已完成;
    progress = 100;
    text = record->说明.isEmpty() ? 状态文本 : record->说明;
  }
  // A quick preparation would flash past: the dialog keeps "准备中" until the
  // minimum time is up, then shows the finish once.
  const int hold_ms = m_deps.历史样本准备最短展示毫秒.value_or(历史样本准备最短展示毫秒);
  const auto started = m_preparation_started.constFind(彩种代码);
  if (hold_ms > 0 && !是否强制完成 && state == 开奖数据自动同步Mixin_文件::k已完成 &&
      started != m_preparation_started.constEnd()) {
    // With a hold of 800 ms and 300 ms already shown, the finish is queued for 500 ms later and
    // the page stays at preparing until then.
    const double shown_ms = (开奖数据自动同步Mixin_文件::现在() - *started) * 1000.0;
    if (shown_ms < hold_ms) {
      const int number = m_preparation_number.value(彩种代码);
      // One delayed finish per preparation run is enough; further finish reports during the hold
      // only update the page.
      if (m_hold_queued_for.value(彩种代码, -1) != number) {
        m_hold_queued_for[彩种代码] = number;
        const int remaining = std::max(1, static_cast<int>(std::ceil(hold_ms - shown_ms)));
        m_delay(remaining, [this, 彩种代码, 彩种名称, text, number] {
          if (m_preparation_number.value(彩种代码) != number) {
            return;  // the preparation started again meanwhile
          }
          _更新彩种数据准备页面(彩种代码, 彩种名称, 100, text, 开奖数据自动同步Mixin_文件::k已完成,
                                true);
        });
      }
      state = 开奖数据自动同步Mixin_文件::k准备中;
      // A finish reported at 100 is shown as 99 while it is held.
      progress = std::min(99, std::max(progress, m_progress.value(彩种代码, 0)));
      text = QStringLiteral("正在加载Velqua AI 分析引擎，历史开奖样本即将准备完成...");
    }
  }
  if (state == 开奖数据自动同步Mixin_文件::k准备中) {
    // Progress doesn't go back while preparing: a new stage reporting 0 after 25 leaves 25. The
    // cap of 24 during the gap fill leaves the range from 25 up to the history download that
    // follows.
    progress = std::max(m_progress.value(彩种代码, 0), progress);
    progress = std::min(progress, gap_open ? 24 : 99);
  }
  m_progress[彩种代码] = progress;
  try {
    // An exception from the page is logged and dropped, so the sync steps after this call still
    // run.
    m_window.显示彩种数据准备状态(name, local, target, progress, text, low, state);
  } catch (const std::exception& error) {
    开奖数据自动同步Mixin_文件::同步日志()->warn("更新彩种数据准备页面失败：{}", error.what());
  }
}

// Starts a new preparation run. The raised number makes a delayed finish of the previous run
// recognise itself as outdated, and the zero lets progress start again from the bottom.
void 开奖数据自动同步Mixin::重启准备时钟(const QString& 彩种代码) {
  m_preparation_started[彩种代码] = 开奖数据自动同步Mixin_文件::现在();
  ++m_preparation_number[彩种代码];
  m_progress[彩种代码] = 0;
}

// Starts a preparation run and clears the network retries. A sufficient local sample is marked
// finished at once; otherwise the record is set to preparing before the page is updated, since the
// page reads its target from the record.
void 开奖数据自动同步Mixin::标记彩种历史数据准备中(const QString& 彩种代码, const QString& 彩种名称,
                                                   qint64 本地数量) {
  const int target = 自动同步默认期数;
  m_local_counts[彩种代码] = 本地数量;
  重启准备时钟(彩种代码);
  m_retries.remove(彩种代码);
  if (开奖同步::本地样本已满足(彩种代码, 本地数量, target)) {
    _标记历史底仓本地已就绪(彩种代码, 彩种名称, 本地数量);
    return;
  }
  记录(彩种代码, {开奖数据自动同步Mixin_文件::k准备中, 彩种名称, target, 本地数量,
                  QStringLiteral("正在权威校验最近%1期历史开奖数据").arg(target)});
  const QString text =
      彩种是否允许少于目标历史(彩种代码)
          ? QStringLiteral("%1历史数据准备中：本地已有%2期，正在向服务器同步可取得历史开奖")
                .arg(彩种名称)
                .arg(本地数量)
          : QStringLiteral("%1历史数据权威校验中：本地已有%2期，正在向服务器复核最近%3期")
                .arg(彩种名称)
                .arg(本地数量)
                .arg(target);
  _显示开奖自动同步进度(text);
  _更新彩种数据准备页面(彩种代码, 彩种名称, 0, text, 开奖数据自动同步Mixin_文件::k准备中);
}

void 开奖数据自动同步Mixin::标记彩种加载期补缺准备中(const QString& 彩种代码,
                                                     const QString& 彩种名称, qint64 本地数量,
                                                     bool 历史样本已完整, bool 需要完整复核) {
  const int target = 自动同步默认期数;
  重启准备时钟(彩种代码);
  m_retries.remove(彩种代码);
  const QString note =
      QStringLiteral(
          "%1正在利用加载时间补齐最新开奖缺口：本地已有%2期，先补最新缺口，再校验最近%3期")
          .arg(彩种名称)
          .arg(本地数量)
          .arg(target);
  彩种历史准备记录 record{开奖数据自动同步Mixin_文件::k准备中, 彩种名称, target, 本地数量, note};
  record.加载期补缺 = true;
  // The later background check is noted only when the local history is already complete. An
  // incomplete one gets its full download as the next stage of the preparation itself.
  record.加载期补缺后后台复核 = 需要完整复核 && 历史样本已完整;
  记录(彩种代码, record);
  _显示开奖自动同步进度(note);
  _更新彩种数据准备页面(彩种代码, 彩种名称, 5, note, 开奖数据自动同步Mixin_文件::k准备中);
}

void 开奖数据自动同步Mixin::_标记历史底仓本地已就绪(const QString& 彩种代码,
                                                    const QString& 彩种名称, qint64 本地数量,
                                                    const QString& 提示) {
  const int target = 自动同步默认期数;
  if (!开奖同步::本地样本已满足(彩种代码, 本地数量, target)) {
    return;
  }
  // The stored count may exceed the target between two trims; the record then states the target,
  // except for lotteries that may hold less, which keep their real count.
  const qint64 local =
      彩种是否允许少于目标历史(彩种代码) ? 本地数量 : std::min<qint64>(本地数量, target);
  QString note = 提示;
  if (note.isEmpty()) {
    note = 彩种是否允许少于目标历史(彩种代码)
               ? QStringLiteral("%1本地已有%2期历史样本，最新开奖会继续自动更新")
                     .arg(彩种名称)
                     .arg(local)
               : QStringLiteral("%1本地最近%2期底仓已就绪，最新开奖由快车道继续采集并滚动更新")
                     .arg(彩种名称)
                     .arg(target);
  }
  m_retries.remove(彩种代码);
  彩种历史准备记录 record{开奖数据自动同步Mixin_文件::k已完成, 彩种名称, target, local, note};
  record.本地底仓 = true;
  record.客户端续采 = true;
  记录(彩种代码, record);
  _显示开奖自动同步进度(note);
  _更新彩种数据准备页面(彩种代码, 彩种名称, 100, note, 开奖数据自动同步Mixin_文件::k已完成, true);
}

// Settles the page when a history request was throttled. A sufficient sample is finished on local
// data; otherwise the state becomes 不足 with the share already stored, such as 25 for 250 of 1000
// draws, kept within 1 to 99.
void 开奖数据自动同步Mixin::_标记历史同步节流后本地可用(const QString& 彩种代码,
                                                        const QString& 彩种名称, qint64 本地数量,
                                                        const QString& 提示) {
  const int target = 自动同步默认期数;
  if (本地数量 >= target || 彩种是否允许少于目标历史(彩种代码)) {
    _标记历史底仓本地已就绪(彩种代码, 彩种名称, 本地数量, 提示);
    return;
  }
  const int progress = std::max(1, std::min(99, static_cast<int>(本地数量 * 100 / target)));
  const QString note =
      QStringLiteral(
          "%1高频彩历史开奖等待服务器复核：本地已有%2期，仍必须完成最近%3期服务器校验后才能分析")
          .arg(彩种名称)
          .arg(本地数量)
          .arg(target);
  记录(彩种代码, {开奖数据自动同步Mixin_文件::k不足, 彩种名称, target, 本地数量, note});
  _显示开奖自动同步进度(note);
  _更新彩种数据准备页面(彩种代码, 彩种名称, progress, note, 开奖数据自动同步Mixin_文件::k不足,
                        true);
}

// Entry point when a lottery is selected, with its stored count. Resets the shortfall retries,
// shows the first state, then starts either the gap fill or the fast lane together with a history
// sync.
void 开奖数据自动同步Mixin::开始彩种同步(const QString& 彩种代码, qint64 本地数量) {
  初始化开奖数据自动同步();
  const QString name = 彩种显示名称(彩种代码);
  const int target = 自动同步默认期数;
  m_local_counts[彩种代码] = 本地数量;
  m_shortfall_retries.remove(彩种代码);
  m_fast_lane._更新开奖实时同步检查间隔(彩种代码);
  const bool low = 彩种是否允许少于目标历史(彩种代码);
  const bool verify = !low;
  // Available and complete can differ: a record left at 失败 makes the history unavailable even
  // though enough draws are stored.
  const bool available = 彩种历史数据是否可用(彩种代码, 本地数量);
  const bool complete = 本地数量 >= target || (low && 本地数量 > 0);
  if (available && low) {
    _更新彩种数据准备页面(彩种代码, name, 100,
                          name + QStringLiteral("历史开奖样本已准备完成，可以开始分析"),
                          开奖数据自动同步Mixin_文件::k已完成, true);
  } else {
    标记彩种历史数据准备中(彩种代码, name, 本地数量);
  }
  // When the gap fill takes over, nothing more is started here, because its completion handler
  // requests the full history itself.
  if (启动彩种加载期补缺同步(彩种代码, name, 本地数量, available, complete, verify)) {
    m_window.显示状态消息(name + QStringLiteral("正在加载窗口内补齐最新缺口"), 3000);
    return;
  }
  m_window.显示状态消息(name + QStringLiteral("正在优先检查最新开奖"), 2500);
  m_fast_lane.启动彩种开奖最新同步(彩种代码, name, true);
  if (verify && !complete) {
    m_window.显示状态消息(QStringLiteral("%1正在权威校验最近%2期开奖记录").arg(name).arg(target),
                          3000);
    // An incomplete history is forced past the throttle; the background checks in the two branches
    // below are not, so selecting the same lottery again soon doesn't download it again.
    启动彩种开奖自动同步(彩种代码, name, true, target, 开奖数据自动同步Mixin_文件::k最近期数);
  } else if (verify) {
    m_window.显示状态消息(
        QStringLiteral("%1本地最近%2期底仓已就绪，后台校验服务器窗口").arg(name).arg(target), 3000);
    启动彩种开奖自动同步(彩种代码, name, false, target, 开奖数据自动同步Mixin_文件::k最近期数);
  } else {
    启动彩种开奖自动同步(彩种代码, name, false, target, 开奖数据自动同步Mixin_文件::k最近期数);
  }
}

// Returns true when the gap fill was requested. It needs the central service, and it is skipped
// for usable history when the lottery is not high-frequency or needs no full check.
bool 开奖数据自动同步Mixin::启动彩种加载期补缺同步(const QString& 彩种代码, const QString& 彩种名称,
                                                   qint64 本地数量, bool 历史数据已可用,
                                                   bool 历史样本已完整, bool 需要权威复核) {
  if (彩种代码.isEmpty() || !中央已配置()) {
    return false;
  }
  if (!开奖同步::是否高频彩(彩种代码) && 历史数据已可用) {
    return false;
  }
  if (!需要权威复核 && 历史数据已可用) {
    return false;
  }
  标记彩种加载期补缺准备中(彩种代码, 彩种名称, 本地数量, 历史样本已完整, 需要权威复核);
  启动彩种开奖自动同步(彩种代码, 彩种名称, true, 自动同步选彩补缺期数,
                       开奖数据自动同步Mixin_文件::k最新检测, QStringLiteral("彩种切换加载补缺"));
  return true;
}

// Orders the waiting requests. A latest detection goes to the front and replaces a waiting one of
// the same lottery. A history request drops the other waiting requests of all lotteries except
// latest detections, so the last selected lottery is served. Any other request is dropped if its
// lottery already has one waiting that isn't a latest detection.
void 开奖数据自动同步Mixin::_追加开奖自动同步待启动任务(待启动任务 任务) {
  if (任务.下载模式 == 开奖数据自动同步Mixin_文件::k最新检测) {
    m_queue.removeIf([&](const 待启动任务& queued) {
      return queued.下载模式 == 开奖数据自动同步Mixin_文件::k最新检测 &&
             queued.彩种代码 == 任务.彩种代码;
    });
    m_queue.prepend(std::move(任务));
    return;
  }
  if (_是否历史准备同步请求(任务.同步期数, 任务.下载模式)) {
    m_queue.removeIf([](const 待启动任务& queued) {
      return queued.下载模式 != 开奖数据自动同步Mixin_文件::k最新检测;
    });
    m_queue.append(std::move(任务));
    return;
  }
  const bool duplicate = std::any_of(m_queue.begin(), m_queue.end(), [&](const 待启动任务& queued) {
    return queued.彩种代码 == 任务.彩种代码 &&
           queued.下载模式 != 开奖数据自动同步Mixin_文件::k最新检测;
  });
  if (!duplicate) {
    m_queue.append(std::move(任务));
  }
}

void 开奖数据自动同步Mixin::显示中央服务未配置提示() {
  if (m_config_notice_shown) {
    return;
  }
  m_config_notice_shown = true;
  m_window.显示状态消息(
      QStringLiteral("官方开奖数据服务未启用，开奖数据暂不自动同步；可在系统设置中配置后再试"),
      5000);
}

// Common entry for history, recent-window and latest requests. It fills in defaults, queues the
// request if a task is running, applies the throttle, then starts the task. An empty code means
// the window's current lottery; a lottery with a platform source override is left alone.
void 开奖数据自动同步Mixin::启动彩种开奖自动同步(const QString& 彩种代码, const QString& 彩种名称,
                                                 bool 是否强制, int 同步期数,
                                                 const QString& 下载模式, const QString& 任务来源) {
  if (m_closing) {
    return;
  }
  初始化开奖数据自动同步();
  const QString code = 彩种代码.trimmed().isEmpty() ? m_window.当前彩种代码() : 彩种代码.trimmed();
  if (code.isEmpty() || 开奖同步::平台源已接管(code)) {
    return;
  }
  const QString name = 彩种名称.isEmpty() ? 彩种显示名称(code) : 彩种名称;
  const int count = std::max(1, 同步期数);
  const QString mode =
      下载模式.trimmed().isEmpty() ? 开奖数据自动同步Mixin_文件::k最近期数 : 下载模式.trimmed();
  const bool history = _是否历史准备同步请求(count, mode);
  const QString source = !任务来源.trimmed().isEmpty() ? 任务来源.trimmed()
                         : count < 自动同步默认期数    ? QStringLiteral("运行期实时同步")
                                                       : QStringLiteral("彩种切换自动同步");
  if (!中央已配置()) {
    显示中央服务未配置提示();
    return;
  }
  if (m_running) {
    const QString current_name = 彩种显示名称(m_running->彩种代码);
    const bool running_history = _是否历史准备同步请求(m_running->同步期数, m_running->下载模式);
    // The same history is already on its way, so this request is dropped rather than queued.
    if (history && code == m_running->彩种代码 && running_history) {
      m_window.显示状态消息(name + QStringLiteral("历史样本正在同步中，已避免重复请求服务器"),
                            4000);
      return;
    }
    _追加开奖自动同步待启动任务({code, name, 是否强制, count, mode, source});
    if (mode == 开奖数据自动同步Mixin_文件::k最新检测) {
      m_window.显示状态消息(
          QStringLiteral("%1正在同步，稍后优先检测%2最新开奖").arg(current_name, name), 4000);
    } else if (history && code == m_running->彩种代码) {
      m_window.显示状态消息(name + QStringLiteral("最新缺口检测收尾中，稍后继续补齐历史底仓"),
                            4000);
    } else {
      m_window.显示状态消息(QStringLiteral("%1正在同步，稍后继续同步%2").arg(current_name, name),
                            4000);
    }
    return;
  }
  const int minimum = mode == 开奖数据自动同步Mixin_文件::k最新检测
                          ? m_fast_lane._计算开奖最新同步最小间隔秒(code)
                      : history ? 自动同步历史最小间隔秒
                                : 自动同步最小间隔秒;
  // A lottery not yet started counts as infinitely long ago, so its first request passes any
  // minimum.
  const double elapsed = m_last_start.contains(code)
                             ? 开奖数据自动同步Mixin_文件::现在() - m_last_start.value(code)
                             : 1e18;
  if (!是否强制 && elapsed < minimum) {
    开奖数据自动同步Mixin_文件::同步日志()->info("{} 自动同步距离上次不足{}秒，跳过本次重复请求",
                                                 code, minimum);
    // A throttled history request starts no task, so no result would ever move the page on; its
    // state is settled here instead. With a minimum of 60 s and 45 s elapsed, the text names 15 s.
    if (history) {
      const int remaining = std::max(1, static_cast<int>(minimum - elapsed));
      const qint64 local = m_local_counts.value(code, 0);
      if (local > 0) {
        _标记历史同步节流后本地可用(
            code, name, local,
            QStringLiteral("%1本地已有%2期历史样本；%3秒内不重复拉取历史样本，最新开奖仍会轻量更新")
                .arg(name)
                .arg(local)
                .arg(remaining));
      } else {
        const QString text =
            QStringLiteral(
                "%1历史样本刚刚请求过，%2秒内不重复拉取历史样本；本地暂无可用开奖记录，请稍后再试")
                .arg(name)
                .arg(remaining);
        _显示开奖自动同步进度(text);
        _更新彩种数据准备页面(code, name, 0, text, 开奖数据自动同步Mixin_文件::k不足, true);
      }
    }
    return;
  }
  // Forced starts are recorded too, and one time per lottery serves all modes, so a latest
  // detection also delays an unforced history request.
  m_last_start[code] = 开奖数据自动同步Mixin_文件::现在();
  const qint64 local = m_local_counts.value(code, 0);
  const QString note =
      mode == 开奖数据自动同步Mixin_文件::k最新检测
          ? name + QStringLiteral("正在检测服务器最新开奖...")
      : count >= 自动同步默认期数
          ? QStringLiteral("%1正在权威校验历史开奖数据：本地已有%2期，目标最近%3期")
                .arg(name)
                .arg(local)
                .arg(count)
          : QStringLiteral("%1正在同步最近%2期...").arg(name).arg(count);
  _显示开奖自动同步进度(note);
  if (count >= 自动同步默认期数) {
    _更新彩种数据准备页面(code, name, 0, note, 开奖数据自动同步Mixin_文件::k准备中);
  }
  开奖数据下载任务参数 params;
  params.请求.彩种代码 = code;
  params.请求.下载模式 = 读取下载模式(mode);
  params.请求.期数 = count;
  params.选项.冲突策略 = 冲突处理策略::采用新数据;
  // History requests ask for the whole window to be replaced. The first value is 1 for lotteries
  // that may hold less than the target, and the requested count for the rest.
  if (history) {
    params.选项.完整窗口替换 = 完整窗口替换要求{
        彩种是否允许少于目标历史(code) ? std::optional<qint64>(1) : std::optional<qint64>(count),
        true};
  }
  params.任务来源 = source;
  const auto factory = m_deps.开奖自动同步服务工厂;
  const auto scripted = m_deps.开奖自动同步执行;
  // Fetched here, before the task starts, because the task must not reach into the window. The
  // shared pointer keeps the service alive while the task uses it.
  const std::shared_ptr<桌面开奖查询服务> queries = 开奖同步::查询服务(m_window);
  QObject* receiver = m_window.同步接收者();
  开奖同步任务 handle;
  后台任务::任务进度 progress(receiver, handle.令牌,
                              [this, code, name](int percent, const QString& text) {
                                _更新开奖自动同步进度(code, name, percent, text);
                              });
  // The task body works on copies and the query service; members are touched in the callbacks.
  开奖同步::启动(
      receiver,
      [params, factory, scripted, queries, progress, code](const 取消令牌& token) {
        开奖自动同步结果 result;
        if (scripted) {
          result.结果 = scripted(params, token);
          result.任务来源 = params.任务来源;
        } else {
          开奖数据下载Worker worker(params, factory ? factory(params) : nullptr);
          开奖数据下载任务结果 finished = worker.执行(token, progress);
          result.结果 = std::move(finished.结果);
          result.任务来源 = finished.任务来源;
        }
        if (queries) {
          // Runs in the task after the download, so the count, the trim and the newest draw
          // reflect what was just stored.
          result.本地 = 开奖同步::整理本地窗口(*queries, code, 自动同步默认期数, true);
        }
        return result;
      },
      [this, code, name](const 开奖自动同步结果& result) {
        // The result is handled before the running task is cleared. A follow-up requested during
        // handling therefore finds a running task and is queued, and the cleanup then starts it
        // after a short delay. The failure path keeps the same order.
        _处理开奖自动同步完成(code, name, result);
        _清理开奖自动同步线程();
      },
      [this, code, name](std::exception_ptr error) {
        _处理开奖自动同步失败(
            code, name, 开奖同步::读取同步任务失败(error, QStringLiteral("开奖记录同步失败")));
        _清理开奖自动同步线程();
      },
      handle);
  m_running = 运行中历史任务{code, mode, count, source, handle};
}

void 开奖数据自动同步Mixin::_清理开奖自动同步线程() {
  // Must come before the next start, which would otherwise see a running task and queue itself
  // again.
  m_running.reset();
  if (m_queue.isEmpty() || m_closing) {
    return;
  }
  const 待启动任务 next = m_queue.takeFirst();
  m_delay(待启动任务延迟毫秒, [this, next] {
    启动彩种开奖自动同步(
        next.彩种代码, next.彩种名称, next.是否强制,
        next.同步期数 > 0 ? next.同步期数 : 自动同步默认期数,
        next.下载模式.isEmpty() ? 开奖数据自动同步Mixin_文件::k最近期数 : next.下载模式,
        next.任务来源);
  });
}

void 开奖数据自动同步Mixin::_更新开奖自动同步进度(const QString& 彩种代码, const QString& 彩种名称,
                                                  int 进度, const QString& 文本) {
  m_window.显示状态消息(彩种名称 + QStringLiteral("：") + 文本, 5000);
  const auto record = 彩种历史数据准备状态(彩种代码);
  // The status message is shown in any case, but the page moves only while the record says
  // preparing, so background checks leave it alone.
  if (record && record->状态 == 开奖数据自动同步Mixin_文件::k准备中) {
    _更新彩种数据准备页面(彩种代码, 彩种名称, 进度, 文本, 开奖数据自动同步Mixin_文件::k准备中);
  }
}

// Routes a result by the source text given at the start, so these texts must match those used by
// the callers. The background check's text matches neither test; it reaches the history branch
// through its requested count.
void 开奖数据自动同步Mixin::_处理开奖自动同步完成(const QString& 彩种代码, const QString& 彩种名称,
                                                  const 开奖自动同步结果& 结果) {
  m_local_counts[彩种代码] = 结果.本地.本地数量;
  const 开奖数据下载结果& r = 结果.结果;
  if (结果.任务来源.contains(QStringLiteral("彩种切换加载补缺"))) {
    _处理选彩加载补缺完成(彩种代码, 彩种名称, 结果);
    return;
  }
  if (结果.任务来源.contains(QStringLiteral("彩种切换自动同步")) ||
      r.请求条数 >= 自动同步默认期数) {
    const auto [usable, note] = _更新彩种历史数据准备结果(彩种代码, 彩种名称, 结果);
    _显示开奖自动同步进度(note);
    const auto record = 彩种历史数据准备状态(彩种代码);
    const 历史准备阶段 state =
        record ? record->状态
               : (usable ? 开奖数据自动同步Mixin_文件::k已完成 : 开奖数据自动同步Mixin_文件::k不足);
    _更新彩种数据准备页面(彩种代码, 彩种名称, usable ? 100 : 0, note, state, true);
    开奖数据自动同步Mixin_文件::同步日志()->info("{}历史准备结果：{}", 彩种代码, note);
    if (usable) {
      m_refresh._刷新开奖自动同步后的当前页面(彩种代码, false, 结果.本地.最新开奖);
    } else {
      _安排不足重试(彩种代码, 彩种名称);
    }
    return;
  }
  // A run that touched no rows ends with a message and leaves the page as it is.
  if ((r.运行状态 == 下载运行状态::无数据 || r.运行状态 == 下载运行状态::已是最新) &&
      r.新增条数 + r.相同条数 + r.冲突条数 + r.修正条数 + r.无效条数 == 0) {
    _显示开奖自动同步进度(彩种名称 + QStringLiteral("：") +
                          (r.说明.isEmpty() ? QStringLiteral("服务器暂无新开奖") : r.说明));
    return;
  }
  QString message = QStringLiteral("%1自动同步完成：新增%2条，相同%3条")
                        .arg(彩种名称)
                        .arg(r.新增条数)
                        .arg(r.相同条数);
  if (r.修正条数 > 0) {
    message += QStringLiteral("，修正%1条").arg(r.修正条数);
  }
  if (r.冲突条数 > 0 || r.无效条数 > 0) {
    message += QStringLiteral("，冲突%1条，无效%2条").arg(r.冲突条数).arg(r.无效条数);
  }
  if (r.是否还有更多) {
    message += QStringLiteral("，服务器还有更多历史数据");
  }
  _显示开奖自动同步进度(message);
  if (r.新增条数 + r.相同条数 + r.冲突条数 + r.修正条数 + r.无效条数 > 0) {
    m_refresh._刷新开奖自动同步后的当前页面(彩种代码, false, 结果.本地.最新开奖);
  }
  // The sound is tied to added draws; identical or corrected rows refresh the page silently.
  if (r.新增条数 > 0) {
    m_refresh._播放开奖更新提示音();
  }
}

// Second stage after the gap fill. With enough local draws the page is finished and, if noted
// before, a forced background check follows; otherwise the preparation goes on with a full history
// download.
void 开奖数据自动同步Mixin::_处理选彩加载补缺完成(const QString& 彩种代码, const QString& 彩种名称,
                                                  const 开奖自动同步结果& 结果) {
  // Copied before the record is replaced below, since marking the history ready writes a new
  // record without the note about the background check.
  const std::optional<彩种历史准备记录> before = 彩种历史数据准备状态(彩种代码);
  const int target = before ? std::max(1, before->目标期数) : 自动同步默认期数;
  const qint64 local = 结果.本地.本地数量;
  const 开奖数据下载结果& r = 结果.结果;
  if (r.新增条数 > 0 || r.相同条数 > 0 || r.修正条数 > 0) {
    m_refresh._轻量刷新开奖顶部显示(彩种代码, 结果.本地.最新开奖);
  }
  if (开奖同步::本地样本已满足(彩种代码, local, target)) {
    _标记历史底仓本地已就绪(
        彩种代码, 彩种名称, local,
        彩种名称 + QStringLiteral("最新开奖缺口已补齐，本地历史样本已就绪；确认后即可进入分析，"
                                  "后台继续复核完整历史窗口"));
    m_refresh._刷新开奖自动同步后的当前页面(彩种代码, false, 结果.本地.最新开奖);
    if (before && before->加载期补缺后后台复核) {
      启动彩种开奖自动同步(彩种代码, 彩种名称, true, target, 开奖数据自动同步Mixin_文件::k最近期数,
                           QStringLiteral("彩种切换后台复核"));
    }
    return;
  }
  const QString note =
      QStringLiteral("%1最新开奖缺口已优先补齐，正在继续补齐最近%2期历史底仓；当前本地已有%3期")
          .arg(彩种名称)
          .arg(target)
          .arg(local);
  彩种历史准备记录 record{开奖数据自动同步Mixin_文件::k准备中, 彩种名称, target, local, note};
  record.加载期补缺 = true;
  // Closes the gap stage, which lifts the progress cap from 24 to 99.
  record.加载期补缺已完成 = true;
  记录(彩种代码, record);
  m_progress[彩种代码] = std::min(m_progress.value(彩种代码, 0), 24);
  _显示开奖自动同步进度(note);
  _更新彩种数据准备页面(彩种代码, 彩种名称, 25, note, 开奖数据自动同步Mixin_文件::k准备中);
  启动彩种开奖自动同步(彩种代码, 彩种名称, true, target, 开奖数据自动同步Mixin_文件::k最近期数,
                       QStringLiteral("彩种切换自动同步"));
}

// Judges a history result in a fixed order: a full server window that is also stored, then a
// lottery that may hold less and was read to its end, then a sufficient local sample. With a
// target of 1000, a reply of 400 draws and 1000 stored still finishes, on local data. Anything
// else becomes 不足.
std::pair<bool, QString> 开奖数据自动同步Mixin::_更新彩种历史数据准备结果(
    const QString& 彩种代码, const QString& 彩种名称, const 开奖自动同步结果& 结果) {
  const int target = 自动同步默认期数;
  const 开奖数据下载结果& r = 结果.结果;
  const int returned = r.返回条数;
  const bool low = 彩种是否允许少于目标历史(彩种代码);
  const qint64 local = 结果.本地.本地数量;
  历史准备阶段 state = 开奖数据自动同步Mixin_文件::k不足;
  QString note;
  bool usable = false;
  if (!low && returned >= target && local >= target) {
    state = 开奖数据自动同步Mixin_文件::k已完成;
    usable = true;
    note = QStringLiteral("%1历史开奖数据权威复核完成：本地已保留最近%2期%3，可开始分析")
               .arg(彩种名称)
               .arg(target)
               .arg(r.修正条数 > 0 ? QStringLiteral("，自动修正%1期").arg(r.修正条数) : QString());
  } else if (low && returned > 0 && !r.是否还有更多) {
    state = 开奖数据自动同步Mixin_文件::k已完成;
    usable = true;
    note = QStringLiteral("%1历史开奖数据准备完成：该低频彩服务器当前可提供%2期，已全部同步")
               .arg(彩种名称)
               .arg(local);
  } else if (开奖同步::本地样本已满足(彩种代码, local, target)) {
    state = 开奖数据自动同步Mixin_文件::k已完成;
    usable = true;
    note = QStringLiteral(
               "%1服务器本次未返回完整历史窗口，已保留本地最近%2期底仓；最新开奖继续由快车道采集")
               .arg(彩种名称)
               .arg(target);
  } else if (low) {
    state = 开奖数据自动同步Mixin_文件::k不足;
    note =
        QStringLiteral(
            "%1历史开奖数据暂不可用：本地还没有开奖记录，目标最近%2期；请等待系统自动同步到至少 1 "
            "期后再打开分析")
            .arg(彩种名称)
            .arg(target);
  } else {
    state = 开奖数据自动同步Mixin_文件::k不足;
    note = QStringLiteral(
               "%1历史开奖数据未通过权威复核：服务器本次返回%2期，目标最近%"
               "3期；本地旧历史不会作为完成依据")
               .arg(彩种名称)
               .arg(returned)
               .arg(target);
  }
  // The server answered, so a later network failure gets its full number of retries again.
  m_retries.remove(彩种代码);
  彩种历史准备记录 record{state, 彩种名称, target, local, note};
  record.返回条数 = returned;
  记录(彩种代码, record);
  return {usable, note};
}

// What a failure changes depends on the record. A preparation is retried, then marked failed; a
// background check with a temporary error is retried, then left in its state; a finished history
// with enough draws survives a temporary error. Other failures are just reported.
void 开奖数据自动同步Mixin::_处理开奖自动同步失败(const QString& 彩种代码, const QString& 彩种名称,
                                                  const 开奖同步::同步任务失败& 失败) {
  const QString& 错误 = 失败.文本;
  const QString note = 彩种名称 + QStringLiteral("自动同步未完成：") + 错误;
  std::optional<彩种历史准备记录> record = 彩种历史数据准备状态(彩种代码);
  if (record && record->状态 == 开奖数据自动同步Mixin_文件::k准备中) {
    if (_安排历史数据准备网络重试(彩种代码, 彩种名称, 失败)) {
      return;
    }
    record->状态 = 开奖数据自动同步Mixin_文件::k失败;
    record->说明 = note;
    记录(彩种代码, *record);
    const QString failed = 彩种名称 + QStringLiteral("历史开奖数据未准备完成：") + 错误;
    _更新彩种数据准备页面(彩种代码, 彩种名称, 0, failed, 开奖数据自动同步Mixin_文件::k失败, true);
    _显示开奖自动同步进度(failed);
    return;
  }
  const bool temporary = 失败.临时;
  const int target = record ? std::max(1, record->目标期数) : 自动同步默认期数;
  if (record && record->后台复核中 && temporary) {
    if (_安排历史数据准备网络重试(彩种代码, 彩种名称, 失败)) {
      return;
    }
    _更新彩种数据准备页面(
        彩种代码, 彩种名称, 95,
        QStringLiteral("%1服务器历史复核暂未完成，本地最近%"
                       "2期样本会继续保留；补齐完成前暂不进入分析，后台稍后会继续复核")
            .arg(彩种名称)
            .arg(target),
        record->状态);
    开奖数据自动同步Mixin_文件::同步日志()->warn("{}服务器历史复核暂未完成：{}", 彩种代码, 错误);
    return;
  }
  if (record && record->状态 == 开奖数据自动同步Mixin_文件::k已完成 && temporary &&
      开奖同步::本地样本已满足(彩种代码, m_local_counts.value(彩种代码, 0), target)) {
    _显示开奖自动同步进度(
        QStringLiteral(
            "%1服务器后台校验暂未完成，本地最近%2期底仓已处于完成状态，最新开奖继续由快车道更新")
            .arg(彩种名称)
            .arg(target));
    开奖数据自动同步Mixin_文件::同步日志()->warn("{}服务器后台校验暂未完成：{}", 彩种代码, 错误);
    return;
  }
  _显示开奖自动同步进度(note);
  开奖数据自动同步Mixin_文件::同步日志()->warn("开奖自动同步失败：{}，{}", 彩种代码, 错误);
}

// Returns false, with nothing changed, when the failure is not temporary or the retries are used
// up; the caller then shows the final state.
bool 开奖数据自动同步Mixin::_安排历史数据准备网络重试(const QString& 彩种代码,
                                                      const QString& 彩种名称,
                                                      const 开奖同步::同步任务失败& 失败) {
  const QString& 错误 = 失败.文本;
  const int used = m_retries.value(彩种代码, 0);
  if (!失败.临时 || used >= 历史准备网络错误重试上限) {
    return false;
  }
  const int n = used + 1;
  m_retries[彩种代码] = n;
  const int target = 自动同步默认期数;
  const qint64 local = m_local_counts.value(彩种代码, 0);
  if (开奖同步::本地样本已满足(彩种代码, local, target)) {
    const QString note = QStringLiteral(
                             "%1中央历史复核暂时超时；本地已有%"
                             "2期，后台继续自动复核服务器数据，补齐完成前暂不进入分析（重试%3/%4）")
                             .arg(彩种名称)
                             .arg(local)
                             .arg(n)
                             .arg(历史准备网络错误重试上限);
    彩种历史准备记录 record{开奖数据自动同步Mixin_文件::k部分可用, 彩种名称, target, local, note};
    record.等待补齐 = true;
    // Leads the next failure into the background branch of the failure handler, as the state is no
    // longer preparing.
    record.后台复核中 = true;
    记录(彩种代码, record);
    _显示开奖自动同步进度(note);
    _更新彩种数据准备页面(彩种代码, 彩种名称, 95, note, 开奖数据自动同步Mixin_文件::k部分可用,
                          true);
  } else {
    const QString note =
        QStringLiteral(
            "%1历史开奖复核遇到网络抖动，正在自动重试%2/%3；本地已有%4期，仍会复核服务器最近%5期")
            .arg(彩种名称)
            .arg(n)
            .arg(历史准备网络错误重试上限)
            .arg(local)
            .arg(target);
    // Built on the existing record so that its gap-fill flags survive the retry; only the fields
    // set below change.
    彩种历史准备记录 record = 彩种历史数据准备状态(彩种代码).value_or(彩种历史准备记录{});
    record.状态 = 开奖数据自动同步Mixin_文件::k准备中;
    record.彩种名称 = 彩种名称;
    record.目标期数 = target;
    record.本地数量 = local;
    record.说明 = note;
    记录(彩种代码, record);
    _显示开奖自动同步进度(note);
    _更新彩种数据准备页面(彩种代码, 彩种名称, 5, note, 开奖数据自动同步Mixin_文件::k准备中);
  }
  开奖数据自动同步Mixin_文件::同步日志()->warn("{}历史准备网络错误，{}毫秒后重试{}：{}", 彩种代码,
                                               历史准备网络错误重试延迟毫秒, n, 错误);
  m_delay(历史准备网络错误重试延迟毫秒, [this, 彩种代码, 彩种名称] {
    // The user may have selected another lottery during the delay; a retry for the old one would
    // occupy the single task slot.
    if (m_closing || m_window.当前彩种代码() != 彩种代码) {
      return;
    }
    // Forced, because the failed attempt has just set the start time and the throttle could reject
    // the retry.
    启动彩种开奖自动同步(彩种代码, 彩种名称, true, 自动同步默认期数,
                         开奖数据自动同步Mixin_文件::k最近期数, QStringLiteral("彩种切换自动同步"));
  });
  return true;
}

void 开奖数据自动同步Mixin::_安排不足重试(const QString& 彩种代码, const QString& 彩种名称) {
  // "不足" is never a dead end: the dialog lets the user leave, and the
  // window asks the server again a few times on its own.
  const int used = m_shortfall_retries.value(彩种代码, 0);
  if (used >= 历史准备网络错误重试上限) {
    return;
  }
  // This count is separate from the network retries and survives each new result; it is cleared
  // when the lottery is selected again. Otherwise a server that keeps returning too little would
  // be asked without end.
  m_shortfall_retries[彩种代码] = used + 1;
  m_delay(历史准备网络错误重试延迟毫秒, [this, 彩种代码, 彩种名称] {
    // Checked when the delay is over: another sync may have completed the history meanwhile.
    const auto record = 彩种历史数据准备状态(彩种代码);
    if (m_closing || m_window.当前彩种代码() != 彩种代码 || !record ||
        record->状态 != 开奖数据自动同步Mixin_文件::k不足) {
      return;
    }
    启动彩种开奖自动同步(彩种代码, 彩种名称, true, 自动同步默认期数,
                         开奖数据自动同步Mixin_文件::k最近期数, QStringLiteral("彩种切换自动同步"));
  });
}

bool 开奖数据自动同步Mixin::有运行中任务() const {
  // Asks the task's own flag as well, because a cancelled task may still be inside its body.
  return (m_running && m_running->任务.仍在运行()) || m_fast_lane.有运行中任务();
}

// Can run more than once: closing the window and the destructor both call it. The flag is set
// first so that delayed actions and finishing tasks start nothing new.
void 开奖数据自动同步Mixin::开始退出() {
  m_closing = true;
  m_queue.clear();
  m_fast_lane.停止();
  if (m_running) {
    m_running->任务.令牌.请求取消();
  }
}

// Returns whether the window may close now. While tasks run, the event is ignored and the close is
// tried again after a delay, so the event loop stays alive instead of blocking on the tasks.
bool 开奖数据自动同步Mixin::处理关闭请求(QCloseEvent* 事件, bool 正在退出) {
  if (!正在退出) {
    return true;  // hidden to the notification area: the sync goes on
  }
  // The deadline is set on the first attempt and kept on the repeats; setting it each time would
  // put the exit off for as long as a task hangs.
  if (!m_exit_deadline) {
    开始退出();
    m_exit_deadline = 开奖数据自动同步Mixin_文件::现在() +
                      (退出时开奖线程等待毫秒 + 退出时开奖线程强制等待毫秒) / 1000.0;
  }
  if (!有运行中任务()) {
    return true;
  }
  if (开奖数据自动同步Mixin_文件::现在() >= *m_exit_deadline) {
    // The pool cancels what is left at process exit; never terminated here.
    开奖数据自动同步Mixin_文件::同步日志()->warn("退出时强制结束未完成的开奖同步线程：{}",
                                                 QStringLiteral("开奖同步任务"));
    return true;
  }
  事件->ignore();
  m_window.显示状态消息(QStringLiteral("正在安全结束开奖数据同步，请稍等..."), 2000);
  // The window may be destroyed before the delay is over; the guarded pointer is then null and
  // nothing is closed.
  QPointer<QWidget> window = qobject_cast<QWidget*>(m_window.同步接收者());
  m_delay(退出重试关闭毫秒, [window] {
    if (window != nullptr) {
      window->close();
    }
  });
  return false;
}
