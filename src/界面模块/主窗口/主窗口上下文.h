#pragma once

#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/module_manager.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QStackedWidget;
class QWidget;
class 融合顶部栏;

// The fields the main-window concerns share, and the few things each of them
// asks of the window. Every concern derives from it virtually, so the window
// holds one copy.
class 主窗口上下文 {
 public:
  virtual ~主窗口上下文() = default;

  std::shared_ptr<DataManager> data_manager;
  std::unique_ptr<ModuleManager> module_manager;
  QStackedWidget* content_stack = nullptr;
  融合顶部栏* integrated_header = nullptr;
  PerformanceGuardMixin* performance_guard = nullptr;

  // Work tabs: the page index and the page of each tab, in tab order.
  QList<int> open_work_tabs;
  QList<QPointer<BaseModule>> open_work_tab_widgets;
  int current_work_tab_index = -1;
  int current_tab_index = -1;
  QPointer<BaseModule> _当前工作页签页面控件;
  bool 已选择彩种 = false;

  // A short notice in the status bar.
  virtual void 显示状态消息(const QString& 文本, int 毫秒) = 0;
  // The window as a QObject/QWidget: parent of timers and dialogs.
  virtual QWidget* 窗口控件() = 0;

  // ---- History preparation (the draw sync fills these in). ----
  // The history sample size the analysis pages want.
  virtual int 自动同步默认期数() const { return 10000; }
  virtual qint64 _读取本地开奖记录数量(const QString& 彩种代码) const;
  // A lottery's preparation state ("准备中", "已完成", "部分可用", "不足",
  // "失败") and its note; none when no preparation ran.
  struct 历史准备状态 {
    QString 状态;
    QString 说明;
  };
  virtual std::optional<历史准备状态> 彩种历史数据准备状态(const QString& 彩种代码) const;
  // Only "已完成", or no state with enough local draws, opens the pages.
  virtual bool 彩种历史数据是否可用(const QString& 彩种代码, int 目标期数) const;
  // Low-frequency lotteries may have fewer draws than the target.
  virtual bool _彩种是否允许少于目标历史(const QString& 彩种代码) const;
  // ---- Draw sync hooks the tabs use. ----
  // True when so many tabs are open that background plan tabs only owe refreshes.
  virtual bool _should_defer_background_plan_draw_refresh() const { return false; }
  virtual void _mark_background_plan_tabs_pending_draw_refresh(const QList<BaseModule*>& 页面,
                                                               const QVariantMap& 上下文);

  // The current lottery's code and name: {"lottery_type", "lottery_name"}.
  QVariantMap _获取当前彩种上下文() const;
  QString 彩种显示名称(const QString& 彩种代码) const;

  QMap<QString, 历史准备状态> _彩种历史数据准备状态;
};
