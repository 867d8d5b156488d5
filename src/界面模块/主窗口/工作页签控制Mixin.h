#pragma once

#include "common/后台任务.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/工作页签数据同步Mixin.h"
#include "界面模块/主窗口/工作页签状态.h"
#include "界面模块/基础架构/页面交接数据.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class 功能页面加载Mixin;
class 页面容器Mixin;

// Work tabs: one independent page per tab, opened from the fixed entries or
// by name, moved, closed and freed; the history gate; the return to the
// lobby; and the navigation calls that hand a payload to a new tab's page.
// It owns the tab state and the tab data sync.
//
// The history gate reads the lottery's local draw count off the GUI thread,
// so opening a gated page completes when that count arrives; an answer for a
// lottery that is no longer current (or after the tabs were reset) is dropped.
//
// A new tab's page is made in one turn and handed to its tab and shown in the
// next, so no single turn of the GUI thread holds both; meanwhile the page on
// screen stays, and opens asked for wait behind the one on its way.
//
// Position indices in navigation payloads (位置索引列表) count 0 = 万 ...
// 4 = 个 whatever the lottery's digit count; senders convert their service
// positions with 交接位置索引列表 before handing them over.
class 工作页签控制Mixin {
 public:
  // Told whether the tab was opened (false: refused or not creatable).
  using 打开回调 = std::function<void(bool 已打开)>;

  工作页签控制Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 历史准备接口& 历史准备,
                    后台计划页签接口& 后台计划页签, 功能页面加载Mixin& 页面加载,
                    页面容器Mixin& 页面容器);

  void on_tab_clicked(int index);
  void on_tab_changed(int index);
  void on_work_tab_clicked(int index);
  void move_current_work_tab_left();
  void move_current_work_tab_right();
  void close_work_tab_at(int index);
  void close_current_work_tab();
  void 打开指定功能工作页签(const QString& 名称);
  void return_to_hall();
  void _清空工作页签状态();
  // Deletes the pages released and not yet gone, now: the window's own
  // destruction cannot leave them to the event loop.
  void 删除已释放页面();

  BaseModule* _获取当前工作页签页面控件() const;
  QString _获取功能页面名称(int 页面索引) const;
  QString _获取功能页签显示名称(int 页面索引) const;

  void 打开趋势分析并接收胆组位置(const 趋势出图数据& 数据包);
  void 打开计划趋势分析并接收计划结果(const 趋势出图数据& 数据包);
  void 打开黄金分割并接收画布数据(const 画布黄金分割数据& 数据包);

  // What a hand-off says on the way: its log line, its operation's name,
  // the page it opens and the texts when the page is missing or refuses.
  struct 页面交付说明 {
    const char* 失败日志;
    QString 操作;
    QString 页面名称;
    QString 无法接收文本;
    QString 记录动作;
  };
  // Opens the page in a work tab, then hands it the payload through 交付
  // (true when the page took it). 交付后 is told, once, whether the page
  // took it: false when the page could not open, refused or failed.
  void 打开页面并交付(int 页面索引, const 页面交付说明& 说明, std::function<bool(BaseModule*)> 交付,
                      打开回调 交付后 = {});

  // Opens a new tab for page index i once the history gate allows it.
  void _打开功能工作页签(int 页面索引, 打开回调 打开后 = {});
  // Decides whether page i may open; `决定` runs at once for ungated pages
  // and refusals, else when the local count has arrived (never for a stale one).
  void _当前彩种历史数据允许打开功能(int 页面索引, 打开回调 决定);

  工作页签状态& 状态() { return m_tabs; }
  const 工作页签状态& 状态() const { return m_tabs; }
  工作页签数据同步Mixin& 数据同步() { return m_sync; }
  // True while a gate read or a page's hand-off to its tab is on its way
  // (tests).
  bool 有待完成读取() const { return m_reads.有任务() || m_交接中; }

 private:
  BaseModule* _获取工作页签页面控件(int 位置) const;
  bool 历史门槛判定(const QString& 彩种代码, int 目标期数, qint64 本地数量);
  void _立即打开功能工作页签(int 页面索引, 打开回调 打开后);
  BaseModule* _创建工作页签页面(int 页面索引);
  // A turn of the page on its way before its show: a share of its own
  // preparation while it has one, else its styling; the show in the next.
  void _准备交接页面(quint64 generation, int 页面索引, 打开回调 打开后);
  // The turn after a page was made: its tab, shown and current.
  void _交接工作页签页面(int 页面索引, BaseModule* 页面, const 打开回调& 打开后);
  void _报告无法打开(int 页面索引);
  void _显示工作页签(int 位置);
  void _刷新工作页签栏();
  void _延迟刷新工作页签栏();
  void _释放工作页签页面(BaseModule* 页面);
  void 转发页面状态(BaseModule* 页面);
  void 交付计划结果(int 位置, const 趋势出图数据& 数据包);
  int _趋势页面索引() const;
  void 记录动作(const QString& 动作, int 位置);
  void 尝试(const char* 失败日志, const std::function<void()>& action);
  void 导航尝试(const char* 失败日志, const QString& 操作, const std::function<void()>& action);

  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  历史准备接口& m_preparation;
  功能页面加载Mixin& m_pages;
  页面容器Mixin& m_container;
  工作页签状态 m_tabs;
  工作页签数据同步Mixin m_sync;
  后台任务组 m_reads;
  quint64 m_read_serial = 0;
  // Bumped whenever the tabs are reset: gate answers from before are stale.
  quint64 m_generation = 0;
  bool m_刷新栏已排队 = false;
  // Plan results that arrived while their trend tab was being opened.
  bool m_计划页签打开中 = false;
  QList<趋势出图数据> m_待交付计划结果;
  // The page made and not yet handed to its tab, and the opens that passed
  // their gate meanwhile, in the order asked.
  bool m_交接中 = false;
  QPointer<BaseModule> m_交接页面;
  QList<std::pair<int, 打开回调>> m_待打开;
  // Released pages whose deferred deletion is still to come.
  QList<QPointer<BaseModule>> m_已释放页面;
};

// Service positions (counted from the left of the drawn digits) as the
// 万-based positions a navigation payload carries; positions that do not
// exist for the digit count are dropped.
std::vector<int> 交接位置索引列表(const QList<int>& 服务位置列表, int 号码位数);
