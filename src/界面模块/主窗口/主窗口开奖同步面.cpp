/*
 * Passes calls on to the collaborators bundled in 协作者 and keeps no state besides those references.
 * Tab refreshes and pending marks go to the work tabs' data sync, while the scheduling's refresh
 * requests are routed into the draw sync's 界面刷新. Page lookups read the live tab state at the time
 * of the call.
 */
#include "界面模块/主窗口/主窗口开奖同步面.h"

#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/工作页签数据同步Mixin.h"
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"
#include "界面模块/主窗口/彩种切换Mixin.h"
#include "界面模块/主窗口/页面容器Mixin.h"
#include "界面模块/主窗口/顶部栏控制Mixin.h"
#include "界面模块/基础架构/module_manager.h"
#include "界面模块/指标分析/指标分析模块.h"

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <climits>

// Only binds references and calls nothing: MainWindow declares its pointer to this object ahead of
// the tabs, top bar and draw sync, so these may not be constructed yet.
主窗口开奖同步面::主窗口开奖同步面(窗口公共接口& 窗口, 窗口部件接口& 部件, 协作者 协作)
    : m_window(窗口), m_parts(部件), m_with(协作) {}

bool 主窗口开奖同步面::窗口可见() const {
  const QWidget* window = m_parts.窗口控件();
  return window != nullptr && window->isVisible();
}

void 主窗口开奖同步面::显示彩种数据准备状态(const QString& 彩种名称, qint64 本地数量, int 目标期数,
                                            int 进度, const QString& 状态文本, bool 是否低频彩,
                                            历史准备阶段 状态) {
  // The dialog takes an int, so a count above INT_MAX is capped instead of wrapping in the cast.
  m_with.页面容器.显示彩种数据准备状态(彩种名称,
                                       static_cast<int>(std::min<qint64>(本地数量, INT_MAX)),
                                       目标期数, 进度, 状态文本, 是否低频彩, 状态);
}

void 主窗口开奖同步面::更新顶部开奖(const QString& 彩种名称, const QString& 期号,
                                    const QString& 号码) {
  m_with.顶部栏.update_lottery_info(彩种名称, 期号, 号码);
}

bool 主窗口开奖同步面::刷新当前工作页签(bool 复用上一期回测) {
  return m_with.工作页签.数据同步()._强制刷新当前工作页签页面数据(复用上一期回测);
}

QList<BaseModule*> 主窗口开奖同步面::打开的工作页签页面() const {
  QList<BaseModule*> pages;
  // The entries are QPointers: a page already destroyed reads as null and is left out.
  for (const QPointer<BaseModule>& page : m_with.工作页签.状态().页面列表()) {
    if (page) {
      pages << page.data();
    }
  }
  return pages;
}

BaseModule* 主窗口开奖同步面::当前工作页签页面() const {
  return m_with.工作页签._获取当前工作页签页面控件();
}

void 主窗口开奖同步面::刷新后台页签(BaseModule* 页面) {
  m_with.工作页签.数据同步().刷新后台计划页签(页面);
}

void 主窗口开奖同步面::标记页签待开奖刷新(BaseModule* 页面) {
  // The refresh context is built from the lottery current now, not from one the caller names.
  m_with.工作页签.数据同步()._mark_work_tab_pending_draw_refresh(页面, 彩种上下文(当前彩种代码()));
}

QString 主窗口开奖同步面::页面显示最新期号(BaseModule* 页面) const {
  // The cast also gives null for a null page, so that case returns an empty issue too.
  const auto* trend = dynamic_cast<const TrendAnalysisModule*>(页面);
  if (trend == nullptr || !trend->数据().出图结果().K线组()) {
    return {};
  }
  // The first chart whose last bar names a real issue; "--" shows nothing.
  for (const auto& [label, lines] : *trend->数据().出图结果().K线组()) {
    if (!lines.empty() && !lines.back().issue.isEmpty() &&
        lines.back().issue != QStringLiteral("--")) {
      return lines.back().issue;
    }
  }
  return {};
}

void 主窗口开奖同步面::开奖已到达(const QString& 彩种代码) { m_with.彩种切换.开奖已到达(彩种代码); }

BaseModule* 主窗口开奖同步面::VelquaAI当前页面() const {
  // The work tab in front wins, then the stack's visible widget if it is a BaseModule, and last
  // the manager's current module; null when none of them applies.
  if (BaseModule* tab = 当前工作页签页面()) {
    return tab;
  }
  if (QStackedWidget* stack = m_parts.页面栈()) {
    if (auto* page = qobject_cast<BaseModule*>(stack->currentWidget())) {
      return page;
    }
  }
  ModuleManager* manager = m_parts.模块管理器();
  if (manager == nullptr || !manager->current_module()) {
    return nullptr;
  }
  return manager->get_module(*manager->current_module());
}

QString 主窗口开奖同步面::当前模块名称() const {
  ModuleManager* manager = m_parts.模块管理器();
  return manager != nullptr ? manager->current_module().value_or(QString()) : QString();
}

bool 主窗口开奖同步面::交给开奖分帧刷新(const QString& 彩种代码) {
  m_with.开奖同步.界面刷新()._刷新开奖自动同步后的当前页面(彩种代码, false);
  // True means the refresh was handed over; its outcome is not reported here.
  return true;
}

void 主窗口开奖同步面::刷新顶部开奖显示(const QString& 彩种代码) {
  m_with.开奖同步.界面刷新().读取并刷新顶部显示(彩种代码);
}

bool 主窗口开奖同步面::_should_defer_background_plan_draw_refresh() const {
  return m_with.开奖同步.界面刷新()._should_defer_background_plan_draw_refresh();
}

void 主窗口开奖同步面::_mark_background_plan_tabs_pending_draw_refresh(
    const QList<BaseModule*>& 页面) {
  for (BaseModule* page : 页面) {
    标记页签待开奖刷新(page);
  }
}
