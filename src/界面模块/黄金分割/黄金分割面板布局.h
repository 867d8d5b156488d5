#pragma once

#include <QFrame>

#include <functional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// How the three panels of the golden top frame are laid out. Wide keeps the
// designed sizes; compact, for the minimum window, puts the rule buttons in
// three columns and narrows the base box and the search panel, so every
// control stays visible without scrolling sideways.
enum class 黄金面板布局 { 宽版, 紧凑 };

// The widgets whose size or place depends on the layout.
struct 黄金面板部件 {
  QHBoxLayout* 面板行 = nullptr;
  QFrame* 规则面板 = nullptr;
  QGridLayout* 规则网格 = nullptr;
  std::vector<QPushButton*> 规则按钮;  // in rule order
  QFrame* 大底面板 = nullptr;
  QWidget* 大底框 = nullptr;
  QFrame* 搜索面板 = nullptr;
};

namespace 黄金面板尺寸 {
inline constexpr int 面板高 = 132;
inline constexpr int 行左右边距 = 8;
inline constexpr int 行上下边距 = 6;
inline constexpr int 面板间距 = 8;
inline constexpr int 规则按钮宽 = 48;
inline constexpr int 规则按钮高 = 26;
inline constexpr int 大底框高 = 86;

struct 尺寸组 {
  int 规则列数;
  int 规则面板宽;
  int 大底面板宽;
  int 大底框宽;
  int 搜索面板宽;
};
// Panels draw a 1 px border inside their width: the base box gives up the
// two pixels the button column would otherwise lose.
inline constexpr 尺寸组 宽版{5, 408, 284, 172, 282};
// Three rule columns: 1 + 10 + 3×48 + 2×6 + 10 + 96 + 10 + 1.
inline constexpr 尺寸组 紧凑{3, 284, 250, 138, 250};
}  // namespace 黄金面板尺寸

// The width the panel row needs with these sizes (margins and spacing included).
int 黄金面板行所需宽度(黄金面板布局 布局);
// Wide when the row's width holds the designed sizes, else compact.
黄金面板布局 按宽度选择黄金面板布局(int 行宽度);
// Sizes the panels and places the rule buttons for the layout.
void 应用黄金面板布局(const 黄金面板部件& 部件, 黄金面板布局 布局);

// The golden top frame: tells its owner its new inner width on every
// resize, so the panels follow before they are painted.
class GoldenTopFrame : public QFrame {
 public:
  using QFrame::QFrame;
  void 设置宽度变化回调(std::function<void(int)> 回调) { m_回调 = std::move(回调); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<void(int)> m_回调;
};

using 黄金顶部参数区 = GoldenTopFrame;
