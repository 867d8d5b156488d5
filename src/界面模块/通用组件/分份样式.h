#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <vector>

// Drops the requests to be styled that `root` and the widgets in it posted
// as they were made: styled in the next pass of the event loop, a part not
// yet in its page would be styled without the page's style, for nothing.
void 撤回样式请求(QWidget* root);

// The widgets of a page not yet shown, styled a share at a time, the
// innermost first (so each polish styles that widget alone). The polish
// requests they posted as they were made would style them all in the next
// pass of the event loop, in one turn: they are dropped when this is made.
class 分份样式 {
 public:
  explicit 分份样式(QWidget* root);

  bool 已完成() const { return m_next >= m_widgets.size(); }
  // Styles the next `count` widgets (those still alive).
  void 下一份(std::size_t count);

 private:
  std::vector<QPointer<QWidget>> m_widgets;
  std::size_t m_next = 0;
};
