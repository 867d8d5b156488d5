#pragma once

#include "数据模块/开奖数据行.h"
#include "界面模块/基础架构/页面交接数据.h"

#include <QString>

#include <functional>

class QWidget;

// What a page may offer the main window beyond BaseModule (ASCII class
// names, as pages deriving from them are moc'ed; the Chinese names are aliases). The window finds
// the page by name through the page registry and asks the page it got for
// one of these; a page that does not implement one simply does not offer it.

// The trend page takes a sorting page's numbers ("胆组排序出图").
class DanGroupChartReceiver {
 public:
  virtual ~DanGroupChartReceiver() = default;
  // False when the page refuses the payload (it says why in its status).
  virtual bool 接收胆组排序出图数据(const 趋势出图数据& payload) = 0;
};
using 胆组排序出图接收者 = DanGroupChartReceiver;

// The main window, reached as a page's top-level window: opens a new trend
// analysis work tab and hands it a package of numbers (the hot/cold sorting
// page's "冷热排序出图"); the trend page takes it as 胆组排序出图接收者.
class TrendChartOpener {
 public:
  virtual ~TrendChartOpener() = default;
  virtual void 打开趋势分析并接收胆组位置(const 趋势出图数据& payload) = 0;
};
using 趋势分析打开者 = TrendChartOpener;

// The main window, reached as a page's top-level window: shows a plan
// tracking result on its one plan-result trend tab ("计划追号出图").
class PlanChartOpener {
 public:
  virtual ~PlanChartOpener() = default;
  virtual void 打开计划趋势分析并接收计划结果(const 趋势出图数据& payload) = 0;
};
using 计划趋势分析打开者 = PlanChartOpener;

// The trend page takes a plan tracking result ("计划追号出图").
class PlanChartReceiver {
 public:
  virtual ~PlanChartReceiver() = default;
  virtual bool 接收计划追号出图数据(const 趋势出图数据& payload) = 0;
};
using 计划追号出图接收者 = PlanChartReceiver;

// The golden-section page takes a trend canvas chart's numbers.
class GoldenSectionCanvasReceiver {
 public:
  virtual ~GoldenSectionCanvasReceiver() = default;
  virtual bool 接收画布黄金分割数据(const 画布黄金分割数据& payload) = 0;
};
using 画布黄金分割接收者 = GoldenSectionCanvasReceiver;

// The main window, reached as a page's top-level window: opens the
// golden-section page in a work tab and hands it a trend chart's numbers
// ("黄金分割" of the chart menu); it reports its own failures.
class GoldenSectionOpener {
 public:
  virtual ~GoldenSectionOpener() = default;
  virtual void 打开黄金分割并接收画布数据(const 画布黄金分割数据& payload) = 0;
};
using 黄金分割打开者 = GoldenSectionOpener;

// The smart betting page reads the latest draws through the window's reader.
// The reader reads the database: call it from a background task only.
class DrawDataReaderReceiver {
 public:
  using 开奖数据回调 = std::function<开奖数据行列表(const QString& lottery_code, int limit)>;
  virtual ~DrawDataReaderReceiver() = default;
  virtual void set_draw_data_callback(开奖数据回调 callback) = 0;
  virtual void set_lottery_code(const QString& lottery_code) = 0;
};
using 开奖数据读取接收者 = DrawDataReaderReceiver;

// A page whose shared instance can be returned to a fresh state for a new
// work tab; false when it cannot, and the caller makes a new page instead.
class NewWorkTabResettable {
 public:
  virtual ~NewWorkTabResettable() = default;
  virtual bool 重置为新工作页签() = 0;
};
using 新工作页签重置者 = NewWorkTabResettable;

// A page that pauses non-essential work while its tab is in the background.
class WorkTabActivityAware {
 public:
  virtual ~WorkTabActivityAware() = default;
  virtual void set_work_tab_active(bool active) = 0;
};
using 工作页签活动感知 = WorkTabActivityAware;

// A page whose first show needs turns of its own before its styling: the
// work tabs give it one a share until it has none left, then style and
// show it.
class WorkTabPreparedInTurns {
 public:
  virtual ~WorkTabPreparedInTurns() = default;
  virtual bool 有待准备() const = 0;
  // One turn's share of the preparation.
  virtual void 准备下一份() = 0;
};
using 工作页签分轮准备 = WorkTabPreparedInTurns;

// The page's interface of that kind, or nullptr.
template <typename 接口>
接口* 页面接口(QWidget* page) {
  return dynamic_cast<接口*>(page);
}

// A page that runs an automatic betting engine: the window refuses to exit
// while one runs.
class AutoBettingStatus {
 public:
  virtual ~AutoBettingStatus() = default;
  virtual bool 自动投注运行中() const = 0;
};
using 自动投注运行状态 = AutoBettingStatus;

// The main window told that its next close is a real exit (the installer
// hand-off): no question, no hiding to the notification area.
class AppExitRequest {
 public:
  virtual ~AppExitRequest() = default;
  virtual void 标记为退出() = 0;
};
using 应用退出请求 = AppExitRequest;

// The main window's refusal to end while automatic betting runs (it tells
// the user); the installer hand-off asks it first.
class AutoBettingExitGuard {
 public:
  virtual ~AutoBettingExitGuard() = default;
  virtual bool 自动投注运行中禁止退出() = 0;
};
using 自动投注守卫 = AutoBettingExitGuard;

// The main window, reached as a page's top-level window: opens the utility
// page's betting calculator of a method ("普通倍投", "高级倍投", "推波倍投")
// in a work tab. The tab's page arrives turns later: `opened` is told then
// whether it shows the calculator (false when the tab or the calculator could
// not open; not told when the tabs were reset meanwhile).
class BettingCalculatorOpener {
 public:
  virtual ~BettingCalculatorOpener() = default;
  virtual void 打开投注计算器(const QString& method, std::function<void(bool)> opened) = 0;
};
using 投注计算器打开者 = BettingCalculatorOpener;

// The main window, reached as a page's top-level window: a betting
// platform's draws of a lottery were written into the local database.
class PlatformDrawHost {
 public:
  virtual ~PlatformDrawHost() = default;
  // The window's cached draws of the lottery are read again on next use.
  virtual void 清理彩种开奖缓存(const QString& lottery_code) = 0;
  // Refreshes the pages (and sounds the draw alert when asked) only while
  // the window shows that lottery; the issue counts as already refreshed
  // for the window's own draw sync.
  virtual void 平台开奖已入库(const QString& lottery_code, const QString& latest_issue,
                              bool play_sound) = 0;
};
