/*
 * Brings the window up to date after new draws are stored. Caches are cleared first; then a hidden
 * window is refreshed in one go, while a visible one goes through delayed stages: top display,
 * current page, plan pages one by one, and a closing baseline. Requests that arrive close together
 * are merged, and each stage checks the pass number and the current lottery, so a newer pass or a
 * switch ends the old one. Trend pages that lag behind the stored draw are re-checked later and
 * re-enter the same path. Database reads for the display run as background tasks.
 */
#include "界面模块/主窗口/开奖界面刷新Mixin.h"
#include "界面模块/主窗口/功能页面种类.h"

#include "common/软件设置.h"
#include "数据模块/数据管理器.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/工作页签资源接口.h"

#include <exception>

namespace 开奖界面刷新Mixin_文件 {

日志器 刷新日志() { return 获取日志器("主窗口.开奖刷新"); }

QString 页面名称(const BaseModule* page) { return page->工作页签().模块名称; }

bool 是计划页面(const BaseModule* page) {
  return 功能页面种类从名称(页面名称(page)) == 功能页面种类::计划追号;
}

性能详情 彩种详情(const QString& code) { return {.彩种 = code}; }

// Runs `work` inside the guard's measurement when there is a guard.
template <typename Work>
auto 测量(PerformanceGuardMixin* guard, const QString& name, const 性能详情& details,
          double threshold, Work work) {
  // Without a guard the work simply runs. With one, the scope object lives until the work has
  // returned, so the measurement covers all of it, and an exception passes through to the caller.
  if (guard == nullptr) {
    return work();
  }
  const PerformanceTaskScope scope = guard->measure_performance_task(name, details, threshold);
  return work();
}

}  // namespace 开奖界面刷新Mixin_文件

开奖界面刷新Mixin::开奖界面刷新Mixin(开奖同步窗口& 窗口, 开奖同步延时器 延时器)
    : m_window(窗口),
      m_delay(std::move(延时器)),
      m_player_factory([] { return std::make_unique<LotteryAlertSoundPlayer>(); }),
      m_reads(窗口.同步接收者()) {}

开奖界面刷新Mixin::~开奖界面刷新Mixin() = default;

void 开奖界面刷新Mixin::标记(const QString& 阶段, const 性能详情& 详情) {
  if (PerformanceGuardMixin* guard = m_window.性能保护()) {
    guard->mark_performance_context(阶段, 详情, 4.0);
  }
}

// The caches of the lottery are cleared even when it is not on screen, so a later switch to it
// does not meet old data. Only the lottery on screen goes on to a page refresh.
void 开奖界面刷新Mixin::_刷新开奖自动同步后的当前页面(const QString& 彩种代码, bool 复用上一期回测,
                                                      std::optional<桌面开奖记录行> 最新开奖) {
  const QString code = 彩种代码.trimmed();
  标记(QStringLiteral("开奖刷新准备"), 开奖界面刷新Mixin_文件::彩种详情(code));
  PerformanceGuardMixin* guard = m_window.性能保护();
  开奖界面刷新Mixin_文件::测量(guard, QStringLiteral("开奖刷新前清理数据缓存"),
                               开奖界面刷新Mixin_文件::彩种详情(code), 60, [&] {
                                 if (const auto manager = m_window.数据管理器()) {
                                   manager->清理彩种缓存(code);
                                 }
                               });
  开奖界面刷新Mixin_文件::测量(guard, QStringLiteral("开奖刷新前清理趋势缓存"),
                               开奖界面刷新Mixin_文件::彩种详情(code), 60, [&] {
                                 // Caught here, so a failing trend cache does not stop the page
                                 // refresh that follows.
                                 try {
                                   if (m_trend_cache_clear) {
                                     m_trend_cache_clear();
                                   }
                                 } catch (const std::exception& error) {
                                   开奖界面刷新Mixin_文件::刷新日志()->warn(
                                       "清理趋势刷新缓存失败：{}", error.what());
                                 }
                               });
  if (code.isEmpty() || code != m_window.当前彩种代码()) {
    return;
  }
  m_window.开奖已到达(code);
  刷新请求 request{code, 复用上一期回测, std::move(最新开奖)};
  // Nobody sees a hidden window stutter, so the stages run at once without delays.
  if (!m_window.窗口可见()) {
    _同步执行开奖界面刷新(request);
    return;
  }
  标记(QStringLiteral("开奖刷新入队"), 开奖界面刷新Mixin_文件::彩种详情(code));
  _排队执行开奖界面刷新(std::move(request));
}

// Requests are merged by replacement: each one takes over the waiting slot and raises the number.
// Of two requests within the merge delay, the first timer finds an old number and does nothing,
// and the second refreshes with the newest draw.
void 开奖界面刷新Mixin::_排队执行开奖界面刷新(刷新请求 请求) {
  const int number = ++m_request_number;
  性能详情 details = 开奖界面刷新Mixin_文件::彩种详情(请求.彩种代码);
  details.请求序号 = number;
  标记(QStringLiteral("开奖刷新请求排队"), details);
  m_pending = std::move(请求);
  if (PerformanceGuardMixin* guard = m_window.性能保护()) {
    guard->mark_draw_refresh_busy_window(draw_refresh_busy_seconds);
  }
  m_window.显示状态消息(QStringLiteral("新期开奖已入库，正在平滑刷新当前页面..."), 3000);
  m_delay(draw_refresh_merge_ms, [this, number] { _执行排队开奖界面刷新(number); });
}

void 开奖界面刷新Mixin::_执行排队开奖界面刷新(int 请求序号) {
  if (请求序号 != m_request_number || !m_pending) {
    return;
  }
  刷新请求 request = std::move(*m_pending);
  m_pending.reset();
  if (request.彩种代码.isEmpty()) {
    return;
  }
  标记(QStringLiteral("开奖刷新请求执行"), 开奖界面刷新Mixin_文件::彩种详情(request.彩种代码));
  if (request.彩种代码 != m_window.当前彩种代码()) {
    return;
  }
  // A new pass number ends the remaining stages of a pass still under way, because each stage
  // compares its own number with this one.
  const int pass = ++m_pass_number;
  m_delay(0, [this, request, pass] { 顶部阶段(request, pass); });
}

bool 开奖界面刷新Mixin::_开奖界面刷新仍有效(const QString& 彩种代码, int 刷新序号) const {
  return 刷新序号 == m_pass_number && 彩种代码 == m_window.当前彩种代码();
}

// First stage. If the request carries no usable draw, the display is filled by the fallback or by
// a background read.
void 开奖界面刷新Mixin::顶部阶段(const 刷新请求& 请求, int 刷新序号) {
  if (!_开奖界面刷新仍有效(请求.彩种代码, 刷新序号)) {
    return;
  }
  标记(QStringLiteral("分帧开奖顶部刷新"), 开奖界面刷新Mixin_文件::彩种详情(请求.彩种代码));
  try {
    开奖界面刷新Mixin_文件::测量(m_window.性能保护(), QStringLiteral("分帧开奖顶部刷新"),
                                 开奖界面刷新Mixin_文件::彩种详情(请求.彩种代码), 80, [&] {
                                   if (!_轻量刷新开奖顶部显示(请求.彩种代码, 请求.最新开奖)) {
                                     if (m_top_fallback) {
                                       m_top_fallback(请求.彩种代码);
                                     } else {
                                       读取并刷新顶部显示(请求.彩种代码);
                                     }
                                   }
                                 });
  } catch (const std::exception& error) {
    开奖界面刷新Mixin_文件::刷新日志()->warn("新开奖顶部显示刷新失败：{}", error.what());
  }
  // Planned outside the try block, so the current page still gets its turn when the top display
  // failed.
  m_delay(draw_refresh_top_to_current_delay_ms,
          [this, 请求, 刷新序号] { 当前页阶段(请求, 刷新序号); });
}

// Second stage. It refreshes the page in front, marks the other pages as owing the new draw and
// collects the plan pages for the next stage.
void 开奖界面刷新Mixin::当前页阶段(const 刷新请求& 请求, int 刷新序号) {
  if (!_开奖界面刷新仍有效(请求.彩种代码, 刷新序号)) {
    return;
  }
  标记(QStringLiteral("分帧开奖当前页刷新"), 开奖界面刷新Mixin_文件::彩种详情(请求.彩种代码));
  BaseModule* current = m_window.当前工作页签页面();
  bool refreshed = false;
  try {
    refreshed = 开奖界面刷新Mixin_文件::测量(
        m_window.性能保护(), QStringLiteral("分帧开奖当前页刷新"),
        开奖界面刷新Mixin_文件::彩种详情(请求.彩种代码), 160,
        [&] { return m_window.刷新当前工作页签(请求.复用上一期回测); });
    // The current page is left out only if it was really refreshed. Otherwise it is marked too,
    // unless it is a plan page, and loads the draw later.
    _标记后台趋势页签待开奖刷新(refreshed ? current : nullptr);
    if (!refreshed && m_ai.刷新当前功能模块) {
      m_ai.刷新当前功能模块(请求.彩种代码);
    }
  } catch (const std::exception& error) {
    开奖界面刷新Mixin_文件::刷新日志()->warn("新开奖当前工作页刷新失败：{}", error.what());
  }
  m_plan_pages.clear();
  for (BaseModule* page : m_window.打开的工作页签页面()) {
    // The plan page in front is skipped once it has been refreshed, to avoid doing the work twice.
    // If that refresh failed, it joins the list like the others.
    if (page != nullptr && 开奖界面刷新Mixin_文件::是计划页面(page) &&
        !(refreshed && page == current)) {
      // Held by QPointer, since the user may close a tab during the delays between stages; a
      // closed page then reads as null.
      m_plan_pages << QPointer<BaseModule>(page);
      m_window.标记页签待开奖刷新(page);
    }
  }
  const QString code = 请求.彩种代码;
  m_delay(draw_refresh_current_to_plan_delay_ms,
          [this, code, 刷新序号] { 计划页阶段(code, 刷新序号, 0); });
}

// Refreshes one plan page per call and plans itself again with the next index, which returns
// control to the event loop between pages. With two pages, indexes 0 and 1 do the work and index 2
// moves on to the closing stage.
void 开奖界面刷新Mixin::计划页阶段(const QString& 彩种代码, int 刷新序号, int 索引) {
  if (!_开奖界面刷新仍有效(彩种代码, 刷新序号)) {
    return;
  }
  if (索引 >= m_plan_pages.size()) {
    m_delay(draw_refresh_tail_delay_ms,
            [this, 彩种代码, 刷新序号] { 收尾阶段(彩种代码, 刷新序号); });
    return;
  }
  性能详情 details = 开奖界面刷新Mixin_文件::彩种详情(彩种代码);
  details.页面索引 = 索引;
  details.页面总数 = static_cast<int>(m_plan_pages.size());
  标记(QStringLiteral("分帧后台计划页刷新"), details);
  // A page closed meanwhile is skipped, and the chain goes on with the next index.
  if (BaseModule* page = m_plan_pages[索引].data()) {
    try {
      开奖界面刷新Mixin_文件::测量(m_window.性能保护(), QStringLiteral("后台计划页开奖刷新"),
                                   details, 120, [&] { m_window.刷新后台页签(page); });
    } catch (const std::exception& error) {
      开奖界面刷新Mixin_文件::刷新日志()->warn("后台计划页开奖刷新失败：{}", error.what());
    }
  }
  m_delay(draw_refresh_plan_interval_ms,
          [this, 彩种代码, 刷新序号, 索引] { 计划页阶段(彩种代码, 刷新序号, 索引 + 1); });
}

// Last stage: the baseline is recorded only after the pages had their turn, and only if the pass
// is still valid.
void 开奖界面刷新Mixin::收尾阶段(const QString& 彩种代码, int 刷新序号) {
  标记(QStringLiteral("开奖刷新收尾基线排队"), 开奖界面刷新Mixin_文件::彩种详情(彩种代码));
  if (!_开奖界面刷新仍有效(彩种代码, 刷新序号) || !m_ai.记录基线) {
    return;
  }
  标记(QStringLiteral("开奖刷新收尾基线执行"), 开奖界面刷新Mixin_文件::彩种详情(彩种代码));
  开奖界面刷新Mixin_文件::测量(m_window.性能保护(), QStringLiteral("开奖刷新收尾基线记录"),
                               开奖界面刷新Mixin_文件::彩种详情(彩种代码), 80,
                               [&] { m_ai.记录基线(彩种代码); });
}

// Does the work of the staged refresh in one call. One try block covers it all, so an exception in
// an early step skips the later ones, while the staged path catches errors stage by stage.
void 开奖界面刷新Mixin::_同步执行开奖界面刷新(const 刷新请求& 请求) {
  PerformanceGuardMixin* guard = m_window.性能保护();
  const 性能详情 details = 开奖界面刷新Mixin_文件::彩种详情(请求.彩种代码);
  try {
    开奖界面刷新Mixin_文件::测量(guard, QStringLiteral("同步开奖顶部刷新"), details, 80, [&] {
      if (!_轻量刷新开奖顶部显示(请求.彩种代码, 请求.最新开奖)) {
        if (m_top_fallback) {
          m_top_fallback(请求.彩种代码);
        } else {
          读取并刷新顶部显示(请求.彩种代码);
        }
      }
    });
    BaseModule* current = m_window.当前工作页签页面();
    const bool refreshed = 开奖界面刷新Mixin_文件::测量(
        guard, QStringLiteral("同步开奖当前页刷新"), details, 120,
        [&] { return m_window.刷新当前工作页签(请求.复用上一期回测); });
    for (BaseModule* page : m_window.打开的工作页签页面()) {
      if (page != nullptr && 开奖界面刷新Mixin_文件::是计划页面(page) &&
          !(refreshed && page == current)) {
        m_window.刷新后台页签(page);
      }
    }
    _标记后台趋势页签待开奖刷新(refreshed ? current : nullptr);
    if (!refreshed && m_ai.刷新当前功能模块) {
      m_ai.刷新当前功能模块(请求.彩种代码);
    }
    if (m_ai.记录基线) {
      开奖界面刷新Mixin_文件::测量(guard, QStringLiteral("同步开奖收尾基线记录"), details, 80,
                                   [&] { m_ai.记录基线(请求.彩种代码); });
    }
  } catch (const std::exception& error) {
    开奖界面刷新Mixin_文件::刷新日志()->warn("自动同步完成后刷新当前页面失败：{}", error.what());
  }
}

// Returns false and changes nothing when the draw or its issue is missing or the lottery is no
// longer on screen. Callers use that to pick a fallback or to leave the issue unrecorded.
bool 开奖界面刷新Mixin::_轻量刷新开奖顶部显示(const QString& 彩种代码,
                                              const std::optional<桌面开奖记录行>& 最新开奖) {
  if (彩种代码.isEmpty() || !最新开奖 || 最新开奖->期号.isEmpty() ||
      彩种代码 != m_window.当前彩种代码()) {
    return false;
  }
  QString digits = 最新开奖->开奖号码;
  // The display gets the numbers without spaces, so "01 02 03" becomes "010203".
  digits.remove(QLatin1Char(' '));
  m_window.更新顶部开奖(彩种显示名称(彩种代码), 最新开奖->期号, digits);
  return true;
}

// The manager is captured as a shared pointer, so it outlives the read. The result goes back
// through the light refresh, which drops it if the lottery has changed or no row was found.
void 开奖界面刷新Mixin::读取并刷新顶部显示(const QString& 彩种代码) {
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  if (彩种代码.isEmpty() || !manager || !manager->数据服务()) {
    return;
  }
  m_reads.启动(
      QStringLiteral("顶部开奖"),
      [manager, 彩种代码](const 取消令牌&) -> std::optional<桌面开奖记录行> {
        const 开奖数据行列表 rows = manager->数据服务()->读取最新数据(彩种代码, 1, false);
        if (rows && !rows->empty()) {
          return rows->front();
        }
        return std::nullopt;
      },
      [this, 彩种代码](const std::optional<桌面开奖记录行>& row) {
        _轻量刷新开奖顶部显示(彩种代码, row);
      },
      [](std::exception_ptr error) {
        开奖界面刷新Mixin_文件::刷新日志()->warn(
            "轻量刷新开奖顶部失败：{}", 后台任务::失败文本(error, QStringLiteral("读取失败")));
      });
}

// The player is created at the first sound and then kept. The result is null when there is no
// factory or the factory returns nothing, so callers must check it.
开奖提示音接口* 开奖界面刷新Mixin::确保提示音() {
  if (!m_player && m_player_factory) {
    m_player = m_player_factory();
  }
  return m_player.get();
}

void 开奖界面刷新Mixin::_播放开奖更新提示音() {
  // Player creation and playback are both inside the try block, so a sound problem ends as a log
  // line and does not disturb the draw refresh that asked for it.
  try {
    if (!是否开启开奖提示音()) {
      return;
    }
    if (!确保提示音()) {
      return;
    }
    const auto [started, message] =
        开奖界面刷新Mixin_文件::测量(m_window.性能保护(), QStringLiteral("最新开奖提示音"), {}, 50,
                                     [&] { return m_player->play_from_settings(); });
    if (!started) {
      开奖界面刷新Mixin_文件::刷新日志()->warn("开奖提示音未播放：{}", message);
    }
  } catch (const std::exception& error) {
    开奖界面刷新Mixin_文件::刷新日志()->warn("播放开奖提示音失败：{}", error.what());
  }
}

bool 开奖界面刷新Mixin::_should_defer_background_plan_draw_refresh() const {
  return m_window.打开的工作页签页面().size() >= draw_refresh_guard_tab_threshold;
}

// The module name decides first. The resource interface is asked only when the name is empty, so a
// named page of another kind is not a trend page, whatever the interface would say.
bool 开奖界面刷新Mixin::_是否趋势底座工作页签(const BaseModule* 页面) {
  if (页面 == nullptr) {
    return false;
  }
  const QString name = 开奖界面刷新Mixin_文件::页面名称(页面);
  if (功能页面基于趋势底座(功能页面种类从名称(name))) {
    return true;
  }
  if (!name.isEmpty()) {
    return false;
  }
  const auto* resources = dynamic_cast<const 工作页签资源接口*>(页面);
  return resources != nullptr && resources->是否趋势底座工作页签();
}

bool 开奖界面刷新Mixin::_current_trend_tab_lags_latest_draw(const QString& 彩种代码,
                                                            const QString& 最新本地期号) const {
  BaseModule* page = m_window.当前工作页签页面();
  if (彩种代码.isEmpty() || page == nullptr || !_是否趋势底座工作页签(page)) {
    return false;
  }
  const QString shown = m_window.页面显示最新期号(page);
  // Any difference counts as lagging; the issues are not ordered here. If either one is unknown
  // the answer is false, so an empty page causes no refresh.
  return !shown.isEmpty() && !最新本地期号.isEmpty() && 最新本地期号 != shown;
}

// Remembers which page was in front and checks again after a delay. A newer request replaces a
// waiting one, and a refresh already in progress selects the other delay constant.
void 开奖界面刷新Mixin::_安排当前趋势页落后补刷新(const QString& 彩种代码,
                                                  const QString& 彩种名称) {
  BaseModule* page = m_window.当前工作页签页面();
  const int number = ++m_lag_number;
  m_lag_pending =
      趋势落后请求{彩种代码, 彩种名称, QPointer<BaseModule>(page), page != nullptr,
                   page != nullptr ? 开奖界面刷新Mixin_文件::页面名称(page) : QString()};
  bool busy = false;
  try {
    PerformanceGuardMixin* guard = m_window.性能保护();
    // If the guard throws, busy stays false and the ordinary delay is used.
    busy = guard != nullptr && guard->is_draw_refresh_busy_window();
  } catch (...) {
  }
  m_delay(busy ? 趋势落后忙碌补刷新毫秒 : 趋势落后补刷新毫秒,
          [this, number] { _执行当前趋势页落后补刷新(number); });
}

void 开奖界面刷新Mixin::_执行当前趋势页落后补刷新(int 序号) {
  if (序号 != m_lag_number || !m_lag_pending) {
    return;
  }
  const 趋势落后请求 request = std::move(*m_lag_pending);
  m_lag_pending.reset();
  const QString code = request.彩种代码;
  if (code.isEmpty() || code != m_window.当前彩种代码()) {
    return;
  }
  BaseModule* page = m_window.当前工作页签页面();
  // The flag separates "no page was in front" from "the page has been closed since", as the
  // QPointer is null in both cases. A recorded page that is gone or no longer in front ends the
  // request.
  if (request.记录了页面 && page != request.页面.data()) {
    开奖界面刷新Mixin_文件::刷新日志()->debug(
        "当前趋势页落后延迟补刷新放弃：页面已切换，彩种={}，原模块={}", code, request.模块名称);
    return;
  }
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  if (page == nullptr || !_是否趋势底座工作页签(page) || !manager || !manager->数据服务()) {
    return;
  }
  // Whether it still lags needs the newest stored draw: read off the GUI thread.
  m_reads.启动(
      QStringLiteral("趋势落后"),
      [manager, code](const 取消令牌&) -> std::optional<桌面开奖记录行> {
        const 开奖数据行列表 rows = manager->数据服务()->读取最新数据(code, 1, false);
        if (rows && !rows->empty()) {
          return rows->front();
        }
        return std::nullopt;
      },
      [this, code, page = QPointer<BaseModule>(page)](const std::optional<桌面开奖记录行>& row) {
        // Everything is checked again after the read: the page may be closed or no longer in
        // front, or an ordinary refresh may have caught up already.
        if (page.isNull() || page.data() != m_window.当前工作页签页面() || !row ||
            !_current_trend_tab_lags_latest_draw(code, row->期号)) {
          return;
        }
        标记(QStringLiteral("当前趋势页落后延迟补刷新"),
             {.模块 = 开奖界面刷新Mixin_文件::页面名称(page.data()), .彩种 = code});
        开奖界面刷新Mixin_文件::刷新日志()->info("{}当前趋势页仍显示旧期，延迟补刷新到{}", code,
                                                 row->期号);
        // The row just read is passed along, so the top display needs no second read. This path
        // clears the caches first, which makes the page load the new draw.
        _刷新开奖自动同步后的当前页面(code, false, row);
      },
      [](std::exception_ptr error) {
        开奖界面刷新Mixin_文件::刷新日志()->debug(
            "当前趋势页落后补刷新读取失败：{}",
            后台任务::失败文本(error, QStringLiteral("读取失败")));
      });
}

// Marks pages without refreshing them and returns how many were marked. A null exclusion leaves no
// page out on that ground, which is what the callers pass when the current page was not refreshed.
int 开奖界面刷新Mixin::_标记后台趋势页签待开奖刷新(BaseModule* 排除页面) {
  if (m_window.当前彩种代码().isEmpty()) {
    return 0;
  }
  // Every hidden page owes the new draws, not only the trend-based ones: a
  // classic page whose lottery is unchanged would otherwise never reload.
  // Plan tabs are brought up to date in the background instead.
  int marked = 0;
  for (BaseModule* page : m_window.打开的工作页签页面()) {
    if (page != nullptr && page != 排除页面 && !开奖界面刷新Mixin_文件::是计划页面(page)) {
      m_window.标记页签待开奖刷新(page);
      ++marked;
    }
  }
  return marked;
}
