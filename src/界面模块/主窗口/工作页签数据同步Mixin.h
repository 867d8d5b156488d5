#pragma once

#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/工作页签状态.h"

#include <QString>

#include <optional>

class 功能页面加载Mixin;

// When an open tab's page is told to reload (update_data): on coming to the
// front when its lottery changed or it owes a new-draw refresh, after new
// draws for the tab in front and the plan tabs behind it, and not at all
// while the draw-refresh busy window is open (it retries every 900 ms).
class 工作页签数据同步Mixin {
 public:
  static constexpr int 延迟同步重试毫秒 = 900;
  static constexpr int 计划页签补刷新毫秒 = 120;

  工作页签数据同步Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 后台计划页签接口& 后台计划页签,
                        工作页签状态& 页签, const 功能页面加载Mixin& 页面)
      : m_window(窗口), m_parts(部件), m_plan_tabs(后台计划页签), m_tabs(页签), m_pages(页面) {}

  // True when update_data was really called. Errors of update_data pass on.
  bool _按需同步工作页签页面数据(BaseModule* 页面, bool 强制刷新 = false, bool 实时开奖刷新 = false,
                                 bool 复用上一期回测 = false);
  bool _强制刷新当前工作页签页面数据(bool 复用上一期回测 = false);
  int _刷新打开中的计划追号页签(BaseModule* 排除页面 = nullptr);
  // One background plan tab after new draws: update_data with the real-time
  // context at once (the busy window holds back tab clicks, not this), then
  // the synced pair and its debt cleared. Errors of update_data pass on.
  bool 刷新后台计划页签(BaseModule* 页面);
  void _mark_work_tab_pending_draw_refresh(
      BaseModule* 页面, const std::optional<页面刷新上下文>& 上下文 = std::nullopt);
  void _clear_work_tab_pending_draw_refresh(BaseModule* 页面);
  bool _should_defer_work_tab_sync_during_draw_refresh(BaseModule* 页面) const;
  void _schedule_deferred_work_tab_sync_after_draw_refresh(
      BaseModule* 页面, const std::optional<页面刷新上下文>& 上下文 = std::nullopt);
  void _retry_deferred_work_tab_sync_after_draw_refresh(BaseModule* 页面);
  void _补刷新待开奖计划页签(BaseModule* 页面);
  bool _should_defer_background_plan_refresh_for_all() const;
  void _记录当前功能模块(int 页面索引);
  void _清除工作页签页面同步标记();
  int _清理隐藏工作页签重型数据(const QString& 触发原因 = {});

 private:
  bool 忙碌窗口打开() const;

  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  后台计划页签接口& m_plan_tabs;
  工作页签状态& m_tabs;
  const 功能页面加载Mixin& m_pages;
};

// The internal page name of an index; "未知页签{i}" outside the list.
QString 功能页面名称(const QStringList& 页面列表, int 页面索引);
