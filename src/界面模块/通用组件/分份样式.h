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
  // The widgets a page styles in one turn of its preparation: a share that
  // keeps each turn short without many more turns before the show.
  static constexpr std::size_t 每份控件数 = 48;

  explicit 分份样式(QWidget* root);

  bool 已完成() const { return m_next >= m_widgets.size(); }
  // Styles the next `count` widgets (those still alive).
  void 下一份(std::size_t count);

 private:
  std::vector<QPointer<QWidget>> m_widgets;
  std::size_t m_next = 0;
};

// Lays `page`, hidden, out at the size `holder` gives it. A hidden widget is
// laid out only for its painting: one pixel of it is painted into a picture
// nobody sees.
void 按容器尺寸布局(QWidget* page, const QWidget& holder);
// Lays a hidden widget out again where it is (its parts changed since).
void 布局隐藏控件(QWidget* widget);
