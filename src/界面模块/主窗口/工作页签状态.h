#pragma once

#include "界面模块/基础架构/base_module.h"

#include <QList>
#include <QPointer>

#include <utility>

// The open work tabs: the page index and the page of each tab, in tab order,
// the current position and the page on screen. Only the work-tab concern
// changes it; the others read it.
class 工作页签状态 {
 public:
  const QList<int>& 页面索引列表() const { return m_indexes; }
  const QList<QPointer<BaseModule>>& 页面列表() const { return m_pages; }
  int 数量() const { return static_cast<int>(m_indexes.size()); }
  bool 有效位置(int 位置) const { return 位置 >= 0 && 位置 < 数量(); }
  // The page index of the tab at a position, -1 outside.
  int 页面索引(int 位置) const { return 有效位置(位置) ? m_indexes[位置] : -1; }
  BaseModule* 页面(int 位置) const { return 有效位置(位置) ? m_pages[位置].data() : nullptr; }

  // Position of the current tab; -1 when no tab is open.
  int 当前位置() const { return m_current; }
  void 设置当前位置(int 位置) { m_current = 位置; }
  // The selected fixed entry; -1 after every tab change.
  int 当前固定入口() const { return m_fixed; }
  void 设置当前固定入口(int 入口) { m_fixed = 入口; }
  BaseModule* 当前页面控件() const { return m_on_screen.data(); }
  void 设置当前页面控件(BaseModule* 页面) { m_on_screen = 页面; }

  void 追加(int 页面索引, BaseModule* 页面) {
    m_indexes << 页面索引;
    m_pages << QPointer<BaseModule>(页面);
  }
  std::pair<int, QPointer<BaseModule>> 取出(int 位置) {
    return {m_indexes.takeAt(位置), m_pages.takeAt(位置)};
  }
  void 交换(int a, int b) {
    m_indexes.swapItemsAt(a, b);
    m_pages.swapItemsAt(a, b);
  }
  void 清空() {
    m_indexes.clear();
    m_pages.clear();
    m_current = -1;
    m_fixed = -1;
    m_on_screen = nullptr;
  }

 private:
  QList<int> m_indexes;
  QList<QPointer<BaseModule>> m_pages;
  int m_current = -1;
  int m_fixed = -1;
  QPointer<BaseModule> m_on_screen;
};
