/*
 * Decides when a work tab's page gets update_data, and keeps the bookkeeping in a record on the
 * page itself: the lottery pair last synced, a draw-refresh debt with its lottery, and a
 * retry-queued flag. _按需同步工作页签页面数据 reloads, skips or postpones; postponing leaves a debt and one
 * queued retry, which comes back through the same method if the page is then in front. Background
 * plan pages go through 刷新后台计划页签 instead, which does not look at the busy window. Freeing a hidden
 * page's heavy data uses the same debt, so the next sync reloads the page.
 */
#include "界面模块/主窗口/工作页签数据同步Mixin.h"
#include "界面模块/主窗口/功能页面种类.h"

#include "common/延后执行.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/功能页面加载Mixin.h"
#include "界面模块/基础架构/工作页签资源接口.h"

#include <QPointer>
#include <QStackedWidget>
#include <QStringList>

#include <exception>

namespace 工作页签数据同步Mixin_文件 {

// One field of a page's work-tab record changed.
template <typename Change>
void 改记账(BaseModule* page, Change change) {
  // Works on a copy and writes the whole record back, so the change function must not touch the
  // page's record itself: its write would be overwritten.
  工作页签记账 tab = page->工作页签();
  change(tab);
  page->设置工作页签(tab);
}

日志器 同步日志() { return 获取日志器("主窗口.工作页签同步"); }

QString 页面名称(BaseModule* page) { return page->工作页签().模块名称; }

bool 是计划页面(BaseModule* page) {
  return 功能页面种类从名称(页面名称(page)) == 功能页面种类::计划追号;
}

// Holds K-line groups worth freeing: the page says so, else its kind does.
bool 持有趋势重型数据(BaseModule* page) {
  return 页面是否趋势底座工作页签(page) || 功能页面持有趋势画布(功能页面种类从名称(页面名称(page)));
}

}  // namespace 工作页签数据同步Mixin_文件

QString 功能页面名称(const QStringList& 页面列表, int 页面索引) {
  if (页面索引 < 0 || 页面索引 >= 页面列表.size()) {
    return QStringLiteral("未知页签") + QString::number(页面索引);
  }
  return 页面列表[页面索引];
}

bool 工作页签数据同步Mixin::忙碌窗口打开() const {
  // A missing guard or an exception counts as not busy, so syncing goes on rather than being
  // postponed.
  try {
    PerformanceGuardMixin* guard = m_window.性能保护();
    return guard != nullptr && guard->is_draw_refresh_busy_window();
  } catch (...) {
    return false;
  }
}

bool 工作页签数据同步Mixin::_按需同步工作页签页面数据(BaseModule* 页面, bool 强制刷新,
                                                      bool 实时开奖刷新, bool 复用上一期回测) {
  using namespace 工作页签数据同步Mixin_文件;
  if (页面 == nullptr) {
    return false;
  }
  页面刷新上下文 context = 彩种上下文(m_window.当前彩种代码());
  const QString code = context.lottery_type;
  if (code.isEmpty()) {
    return false;
  }
  // Code and name together form the sync key, so a changed name under the same code also causes a
  // reload.
  const QStringList synced{code, context.lottery_name};
  bool owed = 页面->工作页签().欠开奖刷新;
  if (owed) {
    const QString owed_code = 页面->工作页签().欠刷新彩种;
    // A debt for another lottery is void. With a debt for A while B is current, it is dropped and
    // the pair check below decides; a page last synced to A still reloads. A debt without a code
    // counts for whichever lottery is current.
    if (!owed_code.isEmpty() && owed_code != code) {
      _clear_work_tab_pending_draw_refresh(页面);
      owed = false;
    } else if (忙碌窗口打开()) {
      _schedule_deferred_work_tab_sync_after_draw_refresh(页面, context);
      return false;
    } else {
      // Paying a debt overrides the caller's flags: a plain call with all of them false becomes a
      // forced real-time refresh without backtest reuse.
      强制刷新 = true;
      实时开奖刷新 = true;
      复用上一期回测 = false;
    }
  }
  if (!强制刷新 && 页面->工作页签().已同步彩种上下文 == synced) {
    return false;
  }
  if (!强制刷新 && 忙碌窗口打开()) {
    // Marked before scheduling, because the scheduler returns early when a retry is already queued
    // and would then not record the debt.
    _mark_work_tab_pending_draw_refresh(页面, context);
    _schedule_deferred_work_tab_sync_after_draw_refresh(页面, context);
    return false;
  }
  if (实时开奖刷新) {
    context.reason = 页面刷新原因::实时开奖刷新;
    context.reuse_previous_backtest = 复用上一期回测;
    context.defer_plan_processing = 是计划页面(页面);
  }
  const QString name = 页面名称(页面);
  {
    std::optional<PerformanceTaskScope> measure;
    if (PerformanceGuardMixin* guard = m_window.性能保护()) {
      measure.emplace(*guard, QStringLiteral("工作页签数据同步"),
                      性能详情{.模块 = name.isEmpty() ? QStringLiteral("工作页签") : name,
                               .彩种 = code,
                               .实时开奖刷新 = 实时开奖刷新},
                      实时开奖刷新 ? 140.0 : 220.0);
    }
    // If this throws, the synced pair and the debt stay as they were, so a later sync tries again.
    页面->update_data(context);
  }
  工作页签数据同步Mixin_文件::改记账(页面,
                                     [&](工作页签记账& tab) { tab.已同步彩种上下文 = synced; });
  // The record is read again because update_data may have changed it; a debt set during the reload
  // is cleared as well.
  if (owed || 页面->工作页签().欠开奖刷新) {
    _clear_work_tab_pending_draw_refresh(页面);
  }
  return true;
}

bool 工作页签数据同步Mixin::_强制刷新当前工作页签页面数据(bool 复用上一期回测) {
  BaseModule* page = m_tabs.当前页面控件();
  if (page == nullptr) {
    return false;
  }
  return _按需同步工作页签页面数据(page, true, true, 复用上一期回测);
}

int 工作页签数据同步Mixin::_刷新打开中的计划追号页签(BaseModule* 排除页面) {
  using namespace 工作页签数据同步Mixin_文件;
  const QString code = m_window.当前彩种代码();
  if (code.isEmpty()) {
    return 0;
  }
  QList<BaseModule*> pages;
  for (const QPointer<BaseModule>& page : m_tabs.页面列表()) {
    if (page != nullptr && page != 排除页面 && 是计划页面(page)) {
      pages << page.data();
    }
  }
  if (!pages.isEmpty()) {
    // The whole batch is handed over before the first reload. A page that then throws is logged
    // and not counted, and the remaining pages still get their turn.
    m_plan_tabs._mark_background_plan_tabs_pending_draw_refresh(pages);
  }
  int count = 0;
  for (BaseModule* page : pages) {
    try {
      count += 刷新后台计划页签(page) ? 1 : 0;
    } catch (const std::exception& error) {
      同步日志()->debug("同步处理后台计划追号页签失败：{}", error.what());
    }
  }
  return count;
}

bool 工作页签数据同步Mixin::刷新后台计划页签(BaseModule* 页面) {
  页面刷新上下文 context = 彩种上下文(m_window.当前彩种代码());
  const QString code = context.lottery_type;
  if (页面 == nullptr || code.isEmpty()) {
    return false;
  }
  const QStringList synced{code, context.lottery_name};
  context.reason = 页面刷新原因::实时开奖刷新;
  context.reuse_previous_backtest = false;
  context.defer_plan_processing = true;
  页面->update_data(context);
  工作页签数据同步Mixin_文件::改记账(页面,
                                     [&](工作页签记账& tab) { tab.已同步彩种上下文 = synced; });
  _clear_work_tab_pending_draw_refresh(页面);
  return true;
}

void 工作页签数据同步Mixin::_mark_work_tab_pending_draw_refresh(
    BaseModule* 页面, const std::optional<页面刷新上下文>& 上下文) {
  using namespace 工作页签数据同步Mixin_文件;
  if (页面 == nullptr) {
    return;
  }
  工作页签数据同步Mixin_文件::改记账(页面, [&](工作页签记账& tab) {
    tab.欠开奖刷新 = true;
    tab.欠刷新彩种 = 上下文 ? 上下文->lottery_type : QString();
  });
}

void 工作页签数据同步Mixin::_clear_work_tab_pending_draw_refresh(BaseModule* 页面) {
  using namespace 工作页签数据同步Mixin_文件;
  if (页面 == nullptr) {
    return;
  }
  工作页签数据同步Mixin_文件::改记账(页面, [](工作页签记账& tab) {
    tab.欠开奖刷新 = false;
    tab.欠刷新彩种.clear();
  });
}

bool 工作页签数据同步Mixin::_should_defer_work_tab_sync_during_draw_refresh(
    BaseModule* 页面) const {
  return 页面 != nullptr && 忙碌窗口打开();
}

void 工作页签数据同步Mixin::_schedule_deferred_work_tab_sync_after_draw_refresh(
    BaseModule* 页面, const std::optional<页面刷新上下文>& 上下文) {
  using namespace 工作页签数据同步Mixin_文件;
  // At most one retry is queued per page; further calls until it runs change nothing.
  if (页面 == nullptr || 页面->工作页签().同步已排队) {
    return;
  }
  工作页签数据同步Mixin_文件::改记账(页面, [](工作页签记账& tab) { tab.同步已排队 = true; });
  if (上下文) {
    _mark_work_tab_pending_draw_refresh(页面, 上下文);
  }
  // The queued flag is already set here. An exception escaping from the message would leave it set
  // with no timer started, and every later request for this page would return early.
  try {
    m_window.显示状态消息(QStringLiteral("新期开奖正在刷新，当前页签稍后自动补最新数据"), 2200);
  } catch (const std::exception& error) {
    同步日志()->debug("显示延迟同步提示失败：{}", error.what());
  }
  // The tab may close before the retry: hold the page weakly.
  QPointer<BaseModule> page(页面);
  时钟::延后执行(m_parts.窗口控件(), 延迟同步重试毫秒, [this, page] {
    if (page != nullptr) {
      _retry_deferred_work_tab_sync_after_draw_refresh(page.data());
    }
  });
}

void 工作页签数据同步Mixin::_retry_deferred_work_tab_sync_after_draw_refresh(BaseModule* 页面) {
  using namespace 工作页签数据同步Mixin_文件;
  if (页面 == nullptr) {
    return;
  }
  // Must come before the busy check, or rescheduling would see the flag still set and return
  // without a new timer.
  工作页签数据同步Mixin_文件::改记账(页面, [](工作页签记账& tab) { tab.同步已排队 = false; });
  if (忙碌窗口打开()) {
    _schedule_deferred_work_tab_sync_after_draw_refresh(页面);
    return;
  }
  if (m_tabs.当前页面控件() != 页面) {
    return;  // the debt stays; it is paid when the tab is shown
  }
  try {
    // Unforced on purpose: a debt turns it into a real-time refresh, while a page without one
    // reloads only if its lottery pair differs.
    _按需同步工作页签页面数据(页面);
  } catch (const std::exception& error) {
    同步日志()->debug("延迟同步工作页签失败：{}", error.what());
  }
}

void 工作页签数据同步Mixin::_补刷新待开奖计划页签(BaseModule* 页面) {
  using namespace 工作页签数据同步Mixin_文件;
  if (页面 == nullptr || !是计划页面(页面) || 页面->工作页签().同步已排队) {
    return;
  }
  try {
    // While busy, a retry is queued even without a debt. No context is passed, so an existing debt
    // keeps its lottery.
    if (忙碌窗口打开()) {
      _schedule_deferred_work_tab_sync_after_draw_refresh(页面);
      return;
    }
    if (!页面->工作页签().欠开奖刷新 || m_tabs.当前页面控件() != 页面) {
      return;
    }
    _按需同步工作页签页面数据(页面, true, true, false);
  } catch (const std::exception& error) {
    同步日志()->debug("补刷新计划追号页签失败：{}", error.what());
  }
}

bool 工作页签数据同步Mixin::_should_defer_background_plan_refresh_for_all() const {
  // Either source is enough to defer; if the plan tabs' answer throws, the busy window alone
  // decides.
  try {
    if (m_plan_tabs._should_defer_background_plan_draw_refresh()) {
      return true;
    }
  } catch (...) {
  }
  return 忙碌窗口打开();
}

void 工作页签数据同步Mixin::_记录当前功能模块(int 页面索引) {
  if (ModuleManager* manager = m_parts.模块管理器()) {
    manager->set_current_module(功能页面名称(m_pages.功能页面列表(), 页面索引));
  }
}

void 工作页签数据同步Mixin::_清除工作页签页面同步标记() {
  QStackedWidget* stack = m_parts.页面栈();
  if (stack == nullptr) {
    return;
  }
  // Walks the page stack, not the tab list. An emptied pair never equals a code and name, so the
  // next unforced sync cannot skip the page as up to date; debts are left alone.
  for (int i = 0; i < stack->count(); ++i) {
    if (auto* page = qobject_cast<BaseModule*>(stack->widget(i))) {
      工作页签数据同步Mixin_文件::改记账(page,
                                         [](工作页签记账& tab) { tab.已同步彩种上下文.clear(); });
    }
  }
}

int 工作页签数据同步Mixin::_清理隐藏工作页签重型数据(const QString& 触发原因) {
  using namespace 工作页签数据同步Mixin_文件;
  BaseModule* current = m_tabs.当前页面控件();
  const 页面刷新上下文 context = 彩种上下文(m_window.当前彩种代码());
  int count = 0;
  for (const QPointer<BaseModule>& page : m_tabs.页面列表()) {
    if (page == nullptr || page == current || !持有趋势重型数据(page)) {
      continue;
    }
    try {
      释放页面重型数据(page);
      // The debt makes the next sync reload what was just freed, though the synced pair still
      // matches. Had the lottery changed by then, the debt would be dropped, but the differing
      // pair would cause the reload.
      _mark_work_tab_pending_draw_refresh(page, context);
      ++count;
    } catch (const std::exception& error) {
      同步日志()->debug("释放隐藏趋势页重型数据失败：{}", error.what());
    }
  }
  if (count > 0) {
    同步日志()->warn("高内存保护已释放{}个隐藏趋势页重型数据，原因={}", count,
                     触发原因.isEmpty() ? QStringLiteral("未说明") : 触发原因);
  }
  return count;
}
