#pragma once

#include "界面模块/主窗口/历史准备阶段.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class BaseModule;
struct 页面刷新上下文;
class DataManager;
class ModuleManager;
class PerformanceGuardMixin;
class QObject;
class QMouseEvent;
class QStackedWidget;
class QWidget;
class 融合顶部栏;
class 工作页签状态;

// What every concern of the main window reaches: the data, the chosen
// lottery, the status bar. The draw sync and the AI scheduling see the same
// members, so the window answers all of them with one function each.
class 窗口公共接口 {
 public:
  virtual ~窗口公共接口() = default;

  // Receiver of task callbacks and parent of timers.
  virtual QObject* 同步接收者() = 0;
  virtual std::shared_ptr<DataManager> 数据管理器() const = 0;
  virtual QString 当前彩种代码() const = 0;
  // Whether the user has chosen a lottery in the lobby.
  virtual bool 已选择彩种() const = 0;
  virtual PerformanceGuardMixin* 性能保护() const = 0;
  virtual void 显示状态消息(const QString& 文本, int 毫秒) = 0;
};

// The window's widgets and the page framework.
class 窗口部件接口 {
 public:
  virtual ~窗口部件接口() = default;

  // Absent when the page framework could not be set up.
  virtual ModuleManager* 模块管理器() const = 0;
  virtual QStackedWidget* 页面栈() const = 0;
  virtual 融合顶部栏* 顶部栏() const = 0;
  // The work tabs' state, read-only: the tab concern alone changes it.
  virtual const 工作页签状态& 页签状态() const = 0;
  // The window itself: parent of dialogs, menus and timers.
  virtual QWidget* 窗口控件() = 0;
};

// Minimise, maximise, close and the title-bar drag.
class 窗口外框接口 {
 public:
  virtual ~窗口外框接口() = default;

  virtual void 最小化窗口() = 0;
  virtual void toggle_maximize() = 0;
  virtual void 关闭窗口() = 0;
  virtual void title_bar_mouse_press(QMouseEvent* event) = 0;
  virtual void title_bar_mouse_move(QMouseEvent* event) = 0;
  virtual void title_bar_mouse_release(QMouseEvent* event) = 0;
};

// Between the lobby, the lotteries and the work tab in front.
class 页面导航接口 {
 public:
  virtual ~页面导航接口() = default;

  virtual void return_to_hall() = 0;
  virtual void switch_lottery(const QString& lottery_type) = 0;
  virtual void show_more_lotteries() = 0;
  virtual BaseModule* _获取当前工作页签页面控件() const = 0;
};

// History preparation before a lottery's pages open (the draw sync feeds it).
class 历史准备接口 {
 public:
  virtual ~历史准备接口() = default;

  virtual void 设置已选择彩种(bool 已选择) = 0;
  // The history sample size the analysis pages want.
  virtual int 自动同步默认期数() const = 0;
  // None when no preparation ran for the lottery.
  virtual std::optional<彩种历史准备记录> 彩种历史数据准备状态(const QString& 彩种代码) const = 0;
  virtual void 记录彩种历史数据准备状态(const QString& 彩种代码, const 彩种历史准备记录& 状态) = 0;
  // Whether the pages may open, given the local count read off the GUI thread.
  virtual bool 彩种历史数据是否可用(const QString& 彩种代码, int 目标期数,
                                    qint64 本地数量) const = 0;
  // Starts a preparation run; true when one was started (it then feeds the dialog).
  virtual bool 启动彩种历史准备(const QString& 彩种代码, int 目标期数, qint64 本地数量) = 0;
};

// Plan tabs in the background after new draws.
class 后台计划页签接口 {
 public:
  virtual ~后台计划页签接口() = default;

  // True when so many tabs are open that background plan tabs only owe refreshes.
  virtual bool _should_defer_background_plan_draw_refresh() const = 0;
  virtual void _mark_background_plan_tabs_pending_draw_refresh(const QList<BaseModule*>& 页面) = 0;
};

// The window with its widgets and navigation, for the concerns that reach
// all of it (the top bar and its navigation menu). The frame buttons are the
// window control's, the history preparation the lottery switch's and the
// background plan tabs the draw sync's face: each concern takes only the
// faces it calls.
class MainWindowContext : public virtual 窗口公共接口, public 窗口部件接口, public 页面导航接口 {};
// moc reads the base names of the window: hence the ASCII name.
using 主窗口上下文 = MainWindowContext;

// A plain refresh for the lottery: its code and name.
页面刷新上下文 彩种上下文(const QString& 彩种代码);
// The configured name of a lottery code, else the code.
QString 彩种显示名称(const QString& 彩种代码);
// Low-frequency lotteries may have fewer draws than the target.
bool 彩种是否允许少于目标历史(const QString& 彩种代码);
// Without a sync run: a preparation state decides ("已完成" opens), else
// enough local draws (or any, for a low-frequency lottery).
bool 本地历史数据可用(const std::optional<彩种历史准备记录>& 状态, qint64 本地数量, int 目标期数,
                      bool 允许少于目标);
