/*
 * Opens, shows, moves and closes the window's work tabs. Opening a new page runs in stages: a gate
 * checks the lottery's local history, the page is created, it is prepared over several event-loop
 * turns, and then it enters m_tabs and reaches the screen. m_交接中 allows one page in transit, and
 * requests made meanwhile wait in m_待打开. A reset raises m_generation, which makes queued steps of
 * the older tab set drop out. Hand-offs of chart data wait for the callback that reports the
 * opening.
 */
#include "界面模块/主窗口/工作页签控制Mixin.h"

#include "界面模块/主窗口/功能页面种类.h"
#include "界面模块/通用组件/下一轮执行.h"

#include "common/用户提示转换器.h"
#include "数据模块/开奖统计服务.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/功能页面加载Mixin.h"
#include "界面模块/主窗口/工作页签数据同步Mixin.h"
#include "界面模块/主窗口/页面容器Mixin.h"
#include "界面模块/基础架构/工作页签资源接口.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/下一轮执行.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <QPushButton>
#include <QRect>
#include <QStackedWidget>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

namespace 工作页签控制Mixin_文件 {

日志器 页签日志() { return 获取日志器("主窗口.工作页签"); }

// How long a page's own status text stays in the window's status area.
constexpr int 页面状态显示毫秒 = 5000;

}  // namespace 工作页签控制Mixin_文件

std::vector<int> 交接位置索引列表(const QList<int>& 服务位置列表, int 号码位数) {
  std::vector<int> result;
  for (int position : 服务位置列表) {
    const int handed = 服务位置转交接位置(position, 号码位数);
    // A negative result marks a position without a counterpart. It is left out, so the returned
    // list can be shorter than the input.
    if (handed >= 0) {
      result.push_back(handed);
    }
  }
  return result;
}

// m_sync receives a reference to m_tabs, so both classes work on the same tab list.
工作页签控制Mixin::工作页签控制Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 历史准备接口& 历史准备,
                                     后台计划页签接口& 后台计划页签, 功能页面加载Mixin& 页面加载,
                                     页面容器Mixin& 页面容器)
    : m_window(窗口),
      m_parts(部件),
      m_preparation(历史准备),
      m_pages(页面加载),
      m_container(页面容器),
      m_sync(窗口, 部件, 后台计划页签, m_tabs, 页面加载),
      m_reads(部件.窗口控件()) {}

// Logs a failure and swallows it, so the caller cannot tell that the action stopped halfway. 导航尝试
// does the same and also informs the user in the status area.
void 工作页签控制Mixin::尝试(const char* 失败日志, const std::function<void()>& action) {
  using namespace 工作页签控制Mixin_文件;
  try {
    action();
  } catch (const std::exception& error) {
    页签日志()->error("{}：{}", 失败日志, error.what());
  }
}

void 工作页签控制Mixin::导航尝试(const char* 失败日志, const QString& 操作,
                                 const std::function<void()>& action) {
  using namespace 工作页签控制Mixin_文件;
  try {
    action();
  } catch (const std::exception& error) {
    页签日志()->error("{}：{}", 失败日志, error.what());
    m_window.显示状态消息(生成操作失败提示(操作, error), 5000);
  }
}

void 工作页签控制Mixin::记录动作(const QString& 动作, int 位置) {
  using namespace 工作页签控制Mixin_文件;
  页签日志()->info("{}：{}", 动作, _获取功能页签显示名称(m_tabs.页面索引(位置)));
}

QString 工作页签控制Mixin::_获取功能页面名称(int 页面索引) const {
  return 功能页面名称(m_pages.功能页面列表(), 页面索引);
}

QString 工作页签控制Mixin::_获取功能页签显示名称(int 页面索引) const {
  融合顶部栏* header = m_parts.顶部栏();
  // The tab bar's own label wins when the index lies inside its list. Otherwise the name is
  // derived from the page list.
  if (header != nullptr && 页面索引 >= 0 &&
      页面索引 < header->top_tab_bar()->标签名称列表().size()) {
    return header->top_tab_bar()->标签名称列表()[页面索引];
  }
  const QString name = _获取功能页面名称(页面索引);
  return 功能页面显示名称(name);
}

BaseModule* 工作页签控制Mixin::_获取当前工作页签页面控件() const {
  return m_tabs.页面(m_tabs.当前位置());
}

BaseModule* 工作页签控制Mixin::_获取工作页签页面控件(int 位置) const { return m_tabs.页面(位置); }

// The answer may come at once or later. Pages that need no history and a missing lottery are
// decided before this returns, while the rest wait for a background count. Callers must therefore
// continue inside 决定.
void 工作页签控制Mixin::_当前彩种历史数据允许打开功能(int 页面索引, 打开回调 决定) {
  const QString name = _获取功能页面名称(页面索引);
  if (功能页面无需开奖历史(功能页面种类从名称(name))) {
    决定(true);
    return;
  }
  const QString code = m_window.当前彩种代码();
  if (!m_window.已选择彩种() || code.isEmpty()) {
    m_window.显示状态消息(QStringLiteral("请先选择彩种，系统会自动准备历史开奖数据"), 4000);
    决定(false);
    return;
  }
  const int target = m_preparation.自动同步默认期数();
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  const quint64 generation = m_generation;
  // The serial number gives each request a name of its own.
  m_reads.启动(
      QStringLiteral("历史门槛%1").arg(m_read_serial++),
      [manager, code](const 取消令牌&) -> qint64 {
        return manager ? manager->统计本地开奖记录数量(code) : 0;
      },
      [this, code, target, generation, 决定 = std::move(决定)](qint64 local) {
        // The window may have moved on during the read. In that case 决定 is not called at all,
        // neither with true nor with false.
        if (generation != m_generation || !m_window.已选择彩种() ||
            m_window.当前彩种代码() != code) {
          return;  // asked for a lottery or tab set that is gone
        }
        决定(历史门槛判定(code, target, local));
      });
}

// Whether the page may open depends on 彩种历史数据是否可用, not on reaching the target. If that accepts
// 3000 local draws against a target of 10000, the page opens and a shortfall notice is shown. With
// 10000 or more it opens silently. A description in the preparation record takes the place of the
// built-in texts.
bool 工作页签控制Mixin::历史门槛判定(const QString& 彩种代码, int 目标期数, qint64 本地数量) {
  const auto state = m_preparation.彩种历史数据准备状态(彩种代码);
  const QString lottery_name = 彩种显示名称(彩种代码);
  if (m_preparation.彩种历史数据是否可用(彩种代码, 目标期数, 本地数量)) {
    if (本地数量 > 0 && 本地数量 < 目标期数) {
      m_window.显示状态消息(
          state && !state->说明.isEmpty()
              ? state->说明
              : QStringLiteral("%1历史开奖数据不足：当前仅加载本地已有%2期，目标最近%3期；"
                               "分析结果仅供参考，后台会继续自动同步")
                    .arg(lottery_name)
                    .arg(本地数量)
                    .arg(目标期数),
          6000);
    }
    return true;
  }
  m_window.显示状态消息(
      state && !state->说明.isEmpty()
          ? state->说明
          : lottery_name +
                QStringLiteral("历史开奖数据暂不可用：本地还没有开奖记录，请等待系统自动同步"),
      5000);
  return false;
}

// Prefers a fresh instance that belongs to this tab alone. When the manager makes none, the shared
// fixed page is borrowed and marked as not independent, which later keeps _释放工作页签页面 from freeing
// it. Null means the page cannot be opened.
BaseModule* 工作页签控制Mixin::_创建工作页签页面(int 页面索引) {
  ModuleManager* manager = m_parts.模块管理器();
  const QStringList& pages = m_pages.功能页面列表();
  if (页面索引 < 0 || 页面索引 >= pages.size() || manager == nullptr) {
    return nullptr;
  }
  const QString name = pages[页面索引];
  // Made inside the stack it goes into, so its widgets are styled once.
  BaseModule* page = nullptr;
  {
    const 页面构造所在 place(m_parts.页面栈());
    page = manager->create_module_instance(name);
  }
  bool independent = true;
  if (page == nullptr) {
    page = m_pages.固定功能页面(name);
    if (page == nullptr) {
      return nullptr;
    }
    // A borrowed page may still show what its last tab left behind, so it is put back to its
    // starting state.
    if (auto* reset = 页面接口<新工作页签重置者>(page)) {
      reset->重置为新工作页签();
    }
    independent = false;
  }
  工作页签记账 tab = page->工作页签();
  tab.模块索引 = 页面索引;
  tab.模块名称 = name;
  tab.独立实例 = independent;
  // The bookkeeping was copied out above, so the changes take effect only when it is written back.
  page->设置工作页签(tab);
  if (功能页面种类从名称(name) == 功能页面种类::智能投注) {
    m_pages._inject_smart_betting_draw_callback(page);
  }
  转发页面状态(page);
  QStackedWidget* stack = m_parts.页面栈();
  // A borrowed page may already be in the stack from an earlier tab and must not be added twice.
  if (stack != nullptr && stack->indexOf(page) < 0) {
    // The stack lowers a page added beneath the one on screen, and lowering
    // repaints the page's rectangle there: at its default size that would
    // repaint the page on screen for nothing. It gets its size when shown
    // (a page that paints ahead while hidden sizes itself to the stack).
    page->setGeometry(QRect());
    stack->addWidget(page);
  }
  return page;
}

void 工作页签控制Mixin::转发页面状态(BaseModule* 页面) {
  using namespace 工作页签控制Mixin_文件;
  // A borrowed shared page comes back for every tab: connect it once.
  if (页面->工作页签().状态已转发) {
    return;
  }
  工作页签记账 tab = 页面->工作页签();
  tab.状态已转发 = true;
  页面->设置工作页签(tab);
  QPointer<BaseModule> held(页面);
  QObject::connect(页面, &BaseModule::status_changed, m_parts.窗口控件(),
                   [this, held](const QString& text) {
                     // Only the page on screen, or the one about to be, speaks in
                     // the status area.
                     if (held != nullptr && (held == m_tabs.当前页面控件() || held == m_交接页面)) {
                       m_window.显示状态消息(text, 页面状态显示毫秒);
                     }
                   });
}

void 工作页签控制Mixin::_打开功能工作页签(int 页面索引, 打开回调 打开后) {
  _当前彩种历史数据允许打开功能(页面索引,
                                [this, 页面索引, 打开后 = std::move(打开后)](bool allowed) mutable {
                                  if (allowed) {
                                    _立即打开功能工作页签(页面索引, std::move(打开后));
                                  } else if (打开后) {
                                    打开后(false);
                                  }
                                });
}

void 工作页签控制Mixin::_立即打开功能工作页签(int 页面索引, 打开回调 打开后) {
  using namespace 工作页签控制Mixin_文件;
  // Refers to 打开后 itself and must not be used once that has been moved away. The moves below are
  // followed by a return or end the function.
  const auto told = [&打开后](bool opened) {
    if (打开后) {
      打开后(opened);
    }
  };
  if (m_交接中) {
    // Decided once the page on its way has its tab: a second click on the
    // betting entry then finds that tab.
    m_待打开.append({页面索引, std::move(打开后)});
    return;
  }
  // The betting page holds a login, a real run and the one ledger: a second
  // one would bet beside the first. Its entry brings the open one forward.
  if (功能页面种类从名称(_获取功能页面名称(页面索引)) == 功能页面种类::智能投注) {
    // A betting page that is already open is only brought forward and reported as opened. No
    // second instance is created.
    for (int i = 0; i < m_tabs.数量(); ++i) {
      if (m_tabs.页面索引(i) != 页面索引 || m_tabs.页面(i) == nullptr) continue;
      m_tabs.设置当前位置(i);
      _刷新工作页签栏();
      _显示工作页签(i);
      told(true);
      return;
    }
  }
  BaseModule* page = nullptr;
  try {
    page = _创建工作页签页面(页面索引);
  } catch (const std::exception& error) {
    页签日志()->error("创建{}页面失败：{}", _获取功能页面名称(页面索引), error.what());
  }
  if (page == nullptr) {
    _报告无法打开(页面索引);
    told(false);
    return;
  }
  // Making a page, styling it and showing it (layout, show events) are each
  // a long turn: each waits for the next one, the page on screen stays up
  // meanwhile.
  m_交接中 = true;
  // Recorded so that a reset can release the page, which is not yet in m_tabs.
  m_交接页面 = page;
  _准备交接页面(m_generation, 页面索引, std::move(打开后));
}

// Does one piece of work per event-loop turn. A page with three pending pieces uses three turns
// for them, a fourth for styling and a fifth for the hand-over. The generation is compared in
// every turn, because a reset can happen between any two of them.
void 工作页签控制Mixin::_准备交接页面(quint64 generation, int 页面索引, 打开回调 打开后) {
  下一轮执行(
      m_parts.窗口控件(), [this, generation, 页面索引, 打开后 = std::move(打开后)]() mutable {
        if (generation != m_generation) {
          return;  // the tabs were reset, and the page went with them
        }
        if (auto* prepared = 页面接口<工作页签分轮准备>(m_交接页面.data());
            prepared != nullptr && prepared->有待准备()) {
          prepared->准备下一份();
          _准备交接页面(generation, 页面索引, std::move(打开后));
          return;
        }
        if (m_交接页面 != nullptr) {
          m_交接页面->ensurePolished();
        }
        下一轮执行(m_parts.窗口控件(), [this, generation, 页面索引, 打开后 = std::move(打开后)] {
          if (generation != m_generation) {
            return;
          }
          // If the page was destroyed on the way, the QPointer gives null and the hand-over
          // reports that the page could not be opened.
          _交接工作页签页面(页面索引, m_交接页面.data(), 打开后);
        });
      });
}

void 工作页签控制Mixin::_报告无法打开(int 页面索引) {
  m_window.显示状态消息(_获取功能页签显示名称(页面索引) + QStringLiteral("页面暂时无法打开"), 3000);
}

void 工作页签控制Mixin::_交接工作页签页面(int 页面索引, BaseModule* 页面, const 打开回调& 打开后) {
  // Cleared before anything else, because 打开后 may itself ask for another tab, and that request
  // would otherwise be queued.
  m_交接中 = false;
  m_交接页面 = nullptr;
  const bool opened = 页面 != nullptr;
  if (opened) {
    m_tabs.追加(页面索引, 页面);
    m_tabs.设置当前位置(m_tabs.数量() - 1);
    _刷新工作页签栏();
    _显示工作页签(m_tabs.当前位置());
  } else {
    _报告无法打开(页面索引);
  }
  // Called after the tab has become current and visible, so the callback can treat the current tab
  // as the one just opened.
  if (打开后) {
    打开后(opened);
  }
  // Requests that settle at once, such as a failed creation or an open betting page, let the loop
  // go on. One that starts a new hand-over sets m_交接中 and stops it, and the remaining requests
  // wait for that page's arrival.
  while (!m_交接中 && !m_待打开.isEmpty()) {
    auto [index, then] = m_待打开.takeFirst();
    _立即打开功能工作页签(index, std::move(then));
  }
}

void 工作页签控制Mixin::_显示工作页签(int 位置) {
  using namespace 工作页签控制Mixin_文件;
  BaseModule* page = m_tabs.页面(位置);
  if (page == nullptr) {
    return;
  }
  for (int i = 0; i < m_tabs.数量(); ++i) {
    if (auto* active = 页面接口<工作页签活动感知>(m_tabs.页面(i))) {
      // An exception from one page is caught inside the loop so that the other pages still learn
      // their state and the tab is still shown.
      try {
        active->set_work_tab_active(i == 位置);
      } catch (const std::exception& error) {
        页签日志()->debug("切换页签活动状态失败：{}", error.what());
      }
    }
  }
  if (QStackedWidget* stack = m_parts.页面栈()) {
    stack->setCurrentWidget(page);
  }
  m_tabs.设置当前页面控件(page);
  m_sync._记录当前功能模块(m_tabs.页面索引(位置));
  m_sync._按需同步工作页签页面数据(page);
  // The tab may be closed before the timer fires, so the page is held weakly.
  QPointer<BaseModule> held(page);
  QTimer::singleShot(工作页签数据同步Mixin::计划页签补刷新毫秒, m_parts.窗口控件(), [this, held] {
    if (held != nullptr) {
      m_sync._补刷新待开奖计划页签(held.data());
    }
  });
}

void 工作页签控制Mixin::_刷新工作页签栏() {
  // Reset here and not in the timer, so that a direct refresh also allows the next one to be
  // queued.
  m_刷新栏已排队 = false;
  融合顶部栏* header = m_parts.顶部栏();
  if (header == nullptr) {
    return;
  }
  QStringList titles;
  for (int index : m_tabs.页面索引列表()) {
    titles << _获取功能页签显示名称(index);
  }
  header->top_tab_bar()->设置工作页签(titles, m_tabs.当前位置());
  // The fixed entries only open work tabs and do not show a selection, so their checked look is
  // removed after each refresh.
  for (QPushButton* button : header->tab_buttons()) {
    button->setChecked(false);
  }
  m_tabs.设置当前固定入口(-1);
}

void 工作页签控制Mixin::_延迟刷新工作页签栏() {
  // Several closings in one turn share a single queued refresh.
  if (m_刷新栏已排队) {
    return;
  }
  m_刷新栏已排队 = true;
  // The top area shrinks when the last tab closes; the fixed entry that then
  // lies under the pointer must not take the same click.
  QTimer::singleShot(0, m_parts.窗口控件(), [this] { _刷新工作页签栏(); });
}

void 工作页签控制Mixin::on_tab_clicked(int index) {
  尝试("处理标签点击事件出错", [&] {
    // The index must fit both the fixed labels and the page list, because it is used for either
    // one.
    if (index < 0 || index >= 融合顶部栏::固定标签名称.size() ||
        index >= m_pages.功能页面列表().size()) {
      return;
    }
    _打开功能工作页签(index, [this](bool opened) {
      if (opened) {
        记录动作(QStringLiteral("打开工作页签"), m_tabs.当前位置());
      }
    });
  });
}

void 工作页签控制Mixin::on_tab_changed(int index) {
  using namespace 工作页签控制Mixin_文件;
  尝试("切换标签出错", [&] {
    if (index < 0 || index >= m_pages.功能页面列表().size()) {
      页签日志()->warn("无效的标签索引：{}", index);
      return;
    }
    _打开功能工作页签(index, [this, index](bool opened) {
      if (opened) {
        页签日志()->info("通过旧标签入口打开：{}", _获取功能页签显示名称(index));
      }
    });
  });
}

void 工作页签控制Mixin::on_work_tab_clicked(int index) {
  尝试("切换工作页签出错", [&] {
    // Clicking the tab already on screen does nothing, which avoids a needless switch and data
    // sync.
    if (!m_tabs.有效位置(index) || index == m_tabs.当前位置()) {
      return;
    }
    m_tabs.设置当前位置(index);
    _刷新工作页签栏();
    _显示工作页签(index);
  });
}

void 工作页签控制Mixin::move_current_work_tab_left() {
  尝试("左移工作页签出错", [&] {
    const int p = m_tabs.当前位置();
    if (p <= 0 || p >= m_tabs.数量()) {
      return;
    }
    // The current position moves along with the tab. With p = 2, tabs 2 and 1 trade places and
    // position 1 becomes current, so the same page stays on screen and only the bar is redrawn.
    m_tabs.交换(p, p - 1);
    m_tabs.设置当前位置(p - 1);
    _刷新工作页签栏();
  });
}

void 工作页签控制Mixin::move_current_work_tab_right() {
  尝试("右移工作页签出错", [&] {
    const int p = m_tabs.当前位置();
    // The last tab has no right neighbour: with three tabs, p = 2 already stops here.
    if (p < 0 || p >= m_tabs.数量() - 1) {
      return;
    }
    m_tabs.交换(p, p + 1);
    m_tabs.设置当前位置(p + 1);
    _刷新工作页签栏();
  });
}

void 工作页签控制Mixin::_释放工作页签页面(BaseModule* 页面) {
  using namespace 工作页签控制Mixin_文件;
  if (页面 == nullptr || !页面->工作页签().独立实例) {
    return;  // a borrowed shared page is never freed
  }
  try {
    // The scheduled refresh is cancelled before the data is dropped, so that it cannot run on an
    // emptied page.
    if (工作页签资源接口* resources = 工作页签资源(页面)) {
      resources->_取消待执行趋势刷新();
    }
    释放页面重型数据(页面);
    页面->cleanup();
    if (QStackedWidget* stack = m_parts.页面栈()) {
      stack->removeWidget(页面);
    }
    页面->hide();
    // Deletion is deferred because the page's own code may still be on the call stack. The list
    // below remembers the page so that 删除已释放页面 can delete it sooner.
    页面->deleteLater();
    m_已释放页面.removeAll(nullptr);
    m_已释放页面.append(页面);
  } catch (const std::exception& error) {
    页签日志()->warn("释放工作页签页面失败：{}", error.what());
  }
}

void 工作页签控制Mixin::close_work_tab_at(int index) {
  using namespace 工作页签控制Mixin_文件;
  尝试("关闭指定工作页签出错", [&] {
    if (!m_tabs.有效位置(index)) {
      return;
    }
    记录动作(QStringLiteral("关闭工作页签"), index);
    const auto [page_index, page] = m_tabs.取出(index);
    // The count is taken after the removal, so it is the number of tabs that remain.
    const int count = m_tabs.数量();
    const int current = m_tabs.当前位置();
    ModuleManager* manager = m_parts.模块管理器();
    if (count == 0) {
      m_tabs.设置当前位置(-1);
      m_container.显示空白页();
      if (manager != nullptr) {
        manager->set_current_module(std::nullopt);
      }
      m_tabs.设置当前页面控件(nullptr);
    } else if (index < current) {
      m_tabs.设置当前位置(current - 1);
    } else if (index == current) {
      // The tab that moved into the gap is shown, or the new last one. With three tabs left,
      // closing index 1 shows index 1, and closing index 3 gives min(3, 2) = 2.
      m_tabs.设置当前位置(std::min(index, count - 1));
      _显示工作页签(m_tabs.当前位置());
    }
    if (count > 0) {
      m_tabs.设置当前位置(std::clamp(m_tabs.当前位置(), 0, count - 1));
    }
    // With no tab of this kind left, the manager's shared page is returned to its starting state.
    // Clearing the synced lottery context makes it count as not yet synced when it is used again.
    if (!m_tabs.页面索引列表().contains(page_index) && manager != nullptr) {
      const QString name = _获取功能页面名称(page_index);
      if (BaseModule* shared = manager->get_module(name)) {
        尝试("重置关闭工作页签页面失败", [&] {
          if (auto* reset = 页面接口<新工作页签重置者>(shared)) {
            reset->重置为新工作页签();
          }
          工作页签记账 tab = shared->工作页签();
          tab.已同步彩种上下文.clear();
          shared->设置工作页签(tab);
          页签日志()->info("{}页面已恢复为新工作页签状态", name);
        });
      }
    }
    // Released last, when another page or the blank page has already taken its place on screen.
    _释放工作页签页面(page.data());
    _延迟刷新工作页签栏();
  });
}

void 工作页签控制Mixin::close_current_work_tab() {
  尝试("关闭工作页签出错", [&] { close_work_tab_at(m_tabs.当前位置()); });
}

void 工作页签控制Mixin::_清空工作页签状态() {
  // Raised first, so that pending history reads and queued preparation turns recognise themselves
  // as outdated. The waiting openings and plan results below are discarded without their callbacks
  // being called.
  ++m_generation;
  m_计划页签打开中 = false;
  m_待交付计划结果.clear();
  m_待打开.clear();
  if (m_交接中) {
    m_交接中 = false;
    // A page in transit has no tab yet, so the loop over m_tabs would miss it.
    _释放工作页签页面(std::exchange(m_交接页面, nullptr).data());
  }
  for (const QPointer<BaseModule>& page : m_tabs.页面列表()) {
    _释放工作页签页面(page.data());
  }
  m_tabs.清空();
  if (融合顶部栏* header = m_parts.顶部栏()) {
    for (QPushButton* button : header->tab_buttons()) {
      button->setChecked(false);
    }
    header->top_tab_bar()->设置工作页签({}, -1);
  }
  if (ModuleManager* manager = m_parts.模块管理器()) {
    manager->set_current_module(std::nullopt);
  }
  m_sync._清除工作页签页面同步标记();
}

void 工作页签控制Mixin::删除已释放页面() {
  // Deleted, a page takes its pending deferred deletion with it.
  for (const QPointer<BaseModule>& page : std::exchange(m_已释放页面, {})) {
    delete page.data();
  }
}

void 工作页签控制Mixin::return_to_hall() {
  using namespace 工作页签控制Mixin_文件;
  try {
    // From here on, the history gate refuses pages that need draws until a lottery is chosen
    // again.
    m_preparation.设置已选择彩种(false);
    m_container.显示大厅();
    if (融合顶部栏* header = m_parts.顶部栏()) {
      header->numbers_widget()->清空开奖信息();
      header->设置标签栏可见(false);
    }
    _清空工作页签状态();
    m_window.显示状态消息(QStringLiteral("已返回大厅，请选择彩种"), 3000);
  } catch (const std::exception& error) {
    页签日志()->error("返回大厅失败：{}", error.what());
    show_styled_message(m_parts.窗口控件(), QStringLiteral("错误"),
                        生成操作失败提示(QStringLiteral("返回大厅"), error),
                        QStringLiteral("critical"));
  }
}

void 工作页签控制Mixin::打开指定功能工作页签(const QString& 名称) {
  尝试("打开指定功能工作页签出错", [&] {
    ModuleManager* manager = m_parts.模块管理器();
    // Modules hidden from customers are answered with a notice and do not reach the opening path.
    if (manager != nullptr && manager->customer_hidden_modules().contains(名称)) {
      m_window.显示状态消息(功能页面加载Mixin::开奖数据下载提示, 4000);
      return;
    }
    int index = static_cast<int>(m_pages.功能页面列表().indexOf(名称));
    // The name may be a label from the tab bar and not a page name, so the labels serve as a
    // second lookup.
    if (融合顶部栏* header = m_parts.顶部栏(); index < 0 && header != nullptr) {
      index = static_cast<int>(header->top_tab_bar()->标签名称列表().indexOf(名称));
    }
    if (index < 0) {
      m_window.显示状态消息(名称 + QStringLiteral("页面暂时不可用"), 3000);
      return;
    }
    _打开功能工作页签(index, [this](bool opened) {
      if (opened) {
        记录动作(QStringLiteral("打开工作页签"), m_tabs.当前位置());
      }
    });
  });
}

int 工作页签控制Mixin::_趋势页面索引() const {
  const QStringList& pages = m_pages.功能页面列表();
  const auto index = pages.indexOf(QStringLiteral("指标分析"));
  // Returns -1 when neither name is in the page list, and the callers treat a negative index as
  // unavailable.
  return static_cast<int>(index >= 0 ? index : pages.indexOf(QStringLiteral("趋势分析")));
}

void 工作页签控制Mixin::打开页面并交付(int 页面索引, const 页面交付说明& 说明,
                                       std::function<bool(BaseModule*)> 交付, 打开回调 交付后) {
  // Told once, whichever way the hand-off ends.
  auto pending = std::make_shared<打开回调>(std::move(交付后));
  const auto told = [pending](bool taken) {
    if (打开回调 tell = std::exchange(*pending, {})) {
      tell(taken);
    }
  };
  bool asked = false;
  导航尝试(说明.失败日志, 说明.操作, [&] {
    if (页面索引 < 0) {
      m_window.显示状态消息(说明.页面名称 + QStringLiteral("页面暂时不可用"), 3000);
      return;
    }
    _打开功能工作页签(页面索引, [this, 说明, 交付 = std::move(交付), told](bool opened) {
      bool taken = false;
      导航尝试(说明.失败日志, 说明.操作, [&] {
        if (!opened) {
          return;
        }
        // The page just opened is the current one here, because the tab is selected before the
        // callback runs.
        if (!交付(_获取当前工作页签页面控件())) {
          m_window.显示状态消息(说明.无法接收文本, 3000);
          return;
        }
        taken = true;
        记录动作(说明.记录动作, m_tabs.当前位置());
      });
      told(taken);
    });
    asked = true;
  });
  // Still false when the index was negative or the request threw. Otherwise the report comes from
  // the callback, possibly after this function has returned.
  if (!asked) {
    told(false);
  }
}

void 工作页签控制Mixin::打开趋势分析并接收胆组位置(const 趋势出图数据& 数据包) {
  打开页面并交付(
      _趋势页面索引(),
      {"胆组排序打开趋势分析失败", QStringLiteral("打开趋势分析"), QStringLiteral("趋势分析"),
       QStringLiteral("趋势分析页面暂时无法接收胆组排序出号"), QStringLiteral("胆组排序出图")},
      [数据包](BaseModule* page) {
        auto* receiver = 页面接口<胆组排序出图接收者>(page);
        return receiver != nullptr && receiver->接收胆组排序出图数据(数据包);
      });
}

// Looks for a target in a fixed order: an opening already under way, a trend tab marked for plan
// results, the current tab if it is a trend page, and last a new tab. Results that arrive while
// that tab is opening are collected and delivered together in order of arrival.
void 工作页签控制Mixin::打开计划趋势分析并接收计划结果(const 趋势出图数据& 数据包) {
  const char* failure = "计划追号打开趋势分析失败";
  const QString operation = QStringLiteral("打开趋势分析");
  导航尝试(failure, operation, [&] {
    const int trend = _趋势页面索引();
    if (trend < 0) {
      m_window.显示状态消息(QStringLiteral("趋势分析页面暂时不可用"), 3000);
      return;
    }
    if (m_计划页签打开中) {
      // The plan-result tab is on its way; it takes this result too.
      m_待交付计划结果 << 数据包;
      return;
    }
    for (int i = 0; i < m_tabs.数量(); ++i) {
      BaseModule* page = m_tabs.页面(i);
      if (m_tabs.页面索引(i) == trend && page != nullptr && page->工作页签().计划结果趋势页签) {
        m_tabs.设置当前位置(i);
        _刷新工作页签栏();
        _显示工作页签(i);
        交付计划结果(i, 数据包);
        return;
      }
    }
    if (m_tabs.页面索引(m_tabs.当前位置()) == trend && _获取当前工作页签页面控件() != nullptr) {
      交付计划结果(m_tabs.当前位置(), 数据包);
      return;
    }
    m_计划页签打开中 = true;
    m_待交付计划结果 << 数据包;
    _打开功能工作页签(trend, [this, failure, operation](bool opened) {
      m_计划页签打开中 = false;
      // The list is emptied before the outcome is known, so results of a failed opening do not
      // turn up in a later one.
      const QList<趋势出图数据> pending = std::exchange(m_待交付计划结果, {});
      导航尝试(failure, operation, [&] {
        if (!opened) {
          return;
        }
        for (const 趋势出图数据& result : pending) {
          交付计划结果(m_tabs.当前位置(), result);
        }
      });
    });
  });
}

void 工作页签控制Mixin::交付计划结果(int 位置, const 趋势出图数据& 数据包) {
  // 位置 must be the current tab, since the page itself is taken from the current position below.
  // The callers select the tab first.
  if (!m_tabs.有效位置(位置) || m_tabs.页面索引(位置) != _趋势页面索引()) {
    m_window.显示状态消息(QStringLiteral("趋势分析页面暂时无法打开，请稍后再试"), 3000);
    return;
  }
  BaseModule* page = _获取当前工作页签页面控件();
  if (page == nullptr) {
    m_window.显示状态消息(QStringLiteral("趋势分析页面暂时无法打开"), 3000);
    return;
  }
  // The mark lets later plan results find this tab again, even when another tab is in front.
  page->标记计划结果趋势页签();
  bool taken = false;
  // The second interface is tried only when the page lacks the first. A refusal by the plan
  // receiver is final.
  if (auto* plan = 页面接口<计划追号出图接收者>(page)) {
    taken = plan->接收计划追号出图数据(数据包);
  } else if (auto* dan = 页面接口<胆组排序出图接收者>(page)) {
    taken = dan->接收胆组排序出图数据(数据包);
  }
  if (!taken) {
    m_window.显示状态消息(QStringLiteral("趋势分析页面暂时无法接收计划结果"), 3000);
    return;
  }
  记录动作(QStringLiteral("计划结果出图"), m_tabs.当前位置());
}

void 工作页签控制Mixin::打开黄金分割并接收画布数据(const 画布黄金分割数据& 数据包) {
  打开页面并交付(
      static_cast<int>(m_pages.功能页面列表().indexOf(QStringLiteral("黄金分割"))),
      {"右键打开黄金分割失败", QStringLiteral("打开黄金分割"), QStringLiteral("黄金分割"),
       QStringLiteral("黄金分割页面暂时无法接收画布数据"), QStringLiteral("右键打开黄金分割")},
      [数据包](BaseModule* page) {
        auto* receiver = 页面接口<画布黄金分割接收者>(page);
        return receiver != nullptr && receiver->接收画布黄金分割数据(数据包);
      });
}
