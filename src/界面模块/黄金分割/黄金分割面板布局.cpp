/*
 * Sizes the three panels from one of two size sets and refits the rule buttons to that set's
 * column count; the frame reports its inner width on resize, from which a set can be chosen.
 */
#include "界面模块/黄金分割/黄金分割面板布局.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>

namespace 黄金分割面板布局 {

const 黄金面板尺寸::尺寸组& 尺寸(黄金面板布局 布局) {
  return 布局 == 黄金面板布局::宽版 ? 黄金面板尺寸::宽版 : 黄金面板尺寸::紧凑;
}

}  // namespace 黄金分割面板布局

int 黄金面板行所需宽度(黄金面板布局 布局) {
  const 黄金面板尺寸::尺寸组& s = 黄金分割面板布局::尺寸(布局);
  return 2 * 黄金面板尺寸::行左右边距 + 2 * 黄金面板尺寸::面板间距 + s.规则面板宽 + s.大底面板宽 +
         s.搜索面板宽;
}

黄金面板布局 按宽度选择黄金面板布局(int 行宽度) {
  // The wide set needs 2×8 + 2×8 + 408 + 284 + 282 = 1006 pixels, so 1006 is wide and 1005
  // compact.
  return 行宽度 >= 黄金面板行所需宽度(黄金面板布局::宽版) ? 黄金面板布局::宽版 : 黄金面板布局::紧凑;
}

void 应用黄金面板布局(const 黄金面板部件& 部件, 黄金面板布局 布局) {
  const 黄金面板尺寸::尺寸组& s = 黄金分割面板布局::尺寸(布局);
  if (部件.规则网格 != nullptr) {
    for (QPushButton* button : 部件.规则按钮) 部件.规则网格->removeWidget(button);
    // Button 7 lands in row 1, column 2 with five columns, but row 2, column 1 with three.
    for (int i = 0; i < static_cast<int>(部件.规则按钮.size()); ++i) {
      部件.规则网格->addWidget(部件.规则按钮[static_cast<size_t>(i)], i / s.规则列数,
                               i % s.规则列数);
    }
  }
  if (部件.规则面板 != nullptr) 部件.规则面板->setFixedWidth(s.规则面板宽);
  if (部件.大底面板 != nullptr) 部件.大底面板->setFixedWidth(s.大底面板宽);
  if (部件.大底框 != nullptr) 部件.大底框->setFixedWidth(s.大底框宽);
  if (部件.搜索面板 != nullptr) 部件.搜索面板->setFixedWidth(s.搜索面板宽);
  if (部件.面板行 != nullptr) 部件.面板行->invalidate();
}

void GoldenTopFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (m_回调) m_回调(contentsRect().width());
}
