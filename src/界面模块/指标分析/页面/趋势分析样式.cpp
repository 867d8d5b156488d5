/*
 * Returns the style sheet texts for the controls of the trend analysis pages. The functions hold
 * no state: each fills theme colours, fixed colours or both into a template and leaves applying it
 * to the caller. Where two states hold at once, such as hovered and checked, the later rule wins
 * for a property both set, so the order of rules within a text matters.
 */
#include "界面模块/指标分析/页面/趋势分析样式.h"

#include "界面模块/主题配置.h"

namespace 趋势分析样式 {

namespace {

using T = 主题配置;

// The unit is part of the value, so templates write the radius marker without adding px.
QString R() { return QStringLiteral("%1px").arg(T::圆角小); }

// The check mark of the checked indicators, from the one shared resource.
QString 勾选图片() { return QStringLiteral("image: url(%1);").arg(T::勾选图标); }

}  // namespace

// The checked rule follows the hover rule, so a selected button keeps its selected background
// under the pointer. Its left border exists only while checked and marks the current entry.
QString _窄栏按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: none; font-size: 13px; "
             "font-weight: bold; }"
             "QPushButton:hover { background-color: %3; color: %4; }"
             "QPushButton:checked { color: %4; background-color: %5; border-left: 3px solid %6; }")
      .arg(T::次要文本色, T::按钮默认色, T::按钮悬停色, T::文本色, T::按钮选中色,
           T::按钮选中边框色);
}

// Uses all markers from %1 to %9. The strings go into one arg call, which replaces them in a
// single pass; the border colour %3 also serves as the text colour of a disabled star.
QString _旧式星级按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4; font-size: 12px; font-weight: bold; }"
             "QPushButton:hover { color: %5; border-color: %6; }"
             "QPushButton:checked { color: %5; background-color: %7; border-color: %8; "
             "font-weight: bold; }"
             // A star the script does not support reads as unavailable at a glance.
             "QPushButton:disabled { color: %3; background-color: %9; border: 1px dashed %3; "
             "font-weight: normal; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, R(), T::文本色, T::主色, T::按钮选中色,
           T::按钮选中边框色, T::背景色);
}

// The pressed rule has to follow the hover rule, since a button being pressed with the mouse is
// also hovered and would otherwise keep the hover background.
QString _旧式按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4; font-size: 12px; padding: 2px 6px; }"
             "QPushButton:hover { color: %5; background-color: %6; border-color: %7; }"
             "QPushButton:pressed { background-color: %8; }"
             "QPushButton:disabled { color: %1; background-color: %9; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, R(), T::文本色, T::按钮悬停色, T::主色,
           T::按钮选中色, T::面板色);
}

// Takes nothing from the theme: the text is fixed to black, so a changed theme colour has no
// effect here. The indicator gets a size only, without the check image that _复选框样式 adds.
QString _旧式复选框样式() {
  return QStringLiteral(
      "QCheckBox { color: #000000; background: transparent; border: none; font-size: 12px; }"
      "QCheckBox::indicator { width: 13px; height: 13px; }");
}

// The transparent border at rest reserves the pixel that hover and checked then colour, so the
// text does not shift. %8 receives a whole image declaration with its semicolon, not just a value.
// The indicator looks round because 7px is about half its outer width: 13 plus a 1px border on
// each side gives 15.
QString _旧式单选按钮样式() {
  return QStringLiteral(
             "QRadioButton { color: %1; background: transparent; border: 1px solid transparent; "
             "border-radius: 3px; padding: 2px 6px 2px 3px; font-size: 12px; }"
             "QRadioButton:hover { color: %2; border-color: %3; }"
             "QRadioButton:checked { color: %2; background-color: %4; border-color: %5; "
             "font-weight: bold; }"
             "QRadioButton::indicator { width: 13px; height: 13px; border: 1px solid %3; "
             "border-radius: 7px; background-color: %6; }"
             "QRadioButton::indicator:checked { border: 2px solid %7; background-color: %4; %8 }")
      .arg(T::次要文本色, T::文本色, T::边框亮色, T::按钮选中色, T::按钮选中边框色, T::输入框色,
           T::主色浅, 勾选图片());
}

// Focus changes the border colour only, not its width, so the text stays in place.
QString _旧式输入框样式() {
  return QStringLiteral(
             "QLineEdit { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4; padding: 2px 6px; font-size: 12px; }"
             "QLineEdit:focus { border-color: %5; }")
      .arg(T::文本色, T::输入框色, T::边框亮色, R(), T::主色);
}

// The drop-down area and its arrow are shrunk to nothing, which leaves the box looking like a
// button with the full width for its text. The popup list is styled through the descendant
// selector and has its own, smaller font.
QString _旧式下拉框样式() {
  return QStringLiteral(
             "QComboBox { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: 3px; padding-left: 0px; padding-right: 0px; font-size: 13px; "
             "font-weight: bold; text-align: center; }"
             "QComboBox:hover { color: %4; background-color: %5; border-color: %6; }"
             "QComboBox::drop-down { width: 0px; border: none; }"
             "QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"
             "QComboBox QAbstractItemView { color: %4; background-color: %7; "
             "selection-background-color: %8; border: 1px solid %9; font-size: 10px; "
             "outline: none; }")
      .arg(T::主色浅, T::按钮默认色, T::边框色, T::文本色, T::按钮悬停色, T::主色, T::面板色,
           T::按钮选中色, T::边框亮色);
}

// Here hover comes after checked, so a selected button under the pointer takes the hover border
// but keeps its selected background, which the hover rule does not set.
QString _旧式标签样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4; font-size: 12px; padding: 0px; }"
             "QPushButton:checked { color: %5; background-color: %6; border-color: %7; "
             "font-weight: bold; }"
             "QPushButton:hover { color: %5; border-color: %8; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, R(), T::文本色, T::按钮选中色,
           T::按钮选中边框色, T::主色);
}

// The resting border is transparent but still takes up its pixel, so hover and checked can colour
// it without changing the space left for the text.
QString _位置按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid transparent; "
             "font-size: 12px; font-weight: bold; text-align: center; padding: 0px 4px; }"
             "QPushButton:hover { color: %3; background-color: %4; border-color: %5; }"
             "QPushButton:checked { color: %3; background-color: %6; border-color: %7; }")
      .arg(T::次要文本色, T::按钮默认色, T::文本色, T::按钮悬停色, T::边框色, T::按钮选中色,
           T::按钮选中边框色);
}

// Covers both directions, plus the corner where the two bars meet. The zero-sized line parts
// remove the arrow buttons, and the 20px minimum keeps the handle large enough to grab in long
// content. A 4px radius on an 8px bar gives fully rounded ends.
QString _小框滚动条样式() {
  return QStringLiteral(
             "QScrollBar:vertical { width: 8px; background: %1; margin: 0px; border: none; }"
             "QScrollBar::handle:vertical { background: %2; min-height: 20px; border-radius: 4px; }"
             "QScrollBar:horizontal { height: 8px; background: %1; margin: 0px; border: none; }"
             "QScrollBar::handle:horizontal { background: %2; min-width: 20px; "
             "border-radius: 4px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
             "QAbstractScrollArea::corner { background: %1; border: none; }")
      .arg(T::面板色, T::边框亮色);
}

// The selected rule follows the hover rule, so the chosen row stays recognisable under the
// pointer. The list brings its own vertical scroll bar rules, with handle and radius as in
// _小框滚动条样式.
QString _位置列表样式() {
  return QStringLiteral(
             "QListWidget { color: %1; background-color: %2; border: 1px solid %3; "
             "font-size: 12px; font-weight: bold; outline: none; }"
             "QListWidget::item { height: 18px; padding-left: 4px; }"
             "QListWidget::item:hover { background-color: %4; }"
             "QListWidget::item:selected { color: %1; background-color: %5; }"
             "QScrollBar:vertical { width: 8px; background: %6; }"
             "QScrollBar::handle:vertical { background: %7; min-height: 20px; border-radius: 4px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }")
      .arg(T::文本色, T::输入框色, T::边框色, T::面板浅色, T::按钮选中色, T::面板色, T::边框亮色);
}

// The gaps between tabs come from each tab's right and bottom margins. The hover rule is last but
// sets no background, so a selected tab keeps its fill and only its border changes.
QString _分析专区选项卡样式() {
  return QStringLiteral(
             "QTabWidget { background: transparent; border: none; }"
             "QTabWidget::pane { background: transparent; border: none; top: 0px; }"
             "QTabBar::tab { color: %1; background-color: %2; border: 1px solid %3; "
             "min-width: 54px; height: 24px; padding: 0px 8px; margin-right: 3px; "
             "margin-bottom: 3px; font-size: 12px; }"
             "QTabBar::tab:selected { color: %4; background-color: %5; border-color: %6; "
             "font-weight: bold; }"
             "QTabBar::tab:hover { color: %4; border-color: %7; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, T::文本色, T::按钮选中色, T::按钮选中边框色,
           T::主色);
}

// The order within the first rule matters: border: none clears all four sides, then border-right
// brings back the dividing line. The checked state adds a bottom line in the same way.
QString _标签按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: none; "
             "border-right: 1px solid %3; font-size: 12px; font-weight: bold; }"
             "QPushButton:hover { color: %4; background-color: %5; }"
             "QPushButton:checked { color: %4; background-color: %6; "
             "border-bottom: 2px solid %7; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, T::文本色, T::按钮悬停色, T::按钮选中色,
           T::按钮选中边框色);
}

// Hover and checked both set background and border; checked comes last, so a chosen digit does not
// look unchosen while the pointer is on it.
QString _数字按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: 2px; font-size: 13px; }"
             "QPushButton:hover { color: %4; background-color: %5; border-color: %6; }"
             "QPushButton:checked { color: %4; background-color: %7; border-color: %8; "
             "font-weight: bold; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, T::文本色, T::按钮悬停色, T::主色,
           T::按钮选中色, T::按钮选中边框色);
}

// QLabel derives from QFrame, so the QFrame rule also matches labels inside the panel. The QLabel
// rule must come second to take the background and border off them again.
QString _独胆面板样式() {
  return QStringLiteral(
             "QFrame { background-color: %1; border: 1px solid %2; border-radius: %3; }"
             "QLabel { color: %4; background: transparent; border: none; font-size: 12px; "
             "font-weight: bold; }")
      .arg(T::输入框色, T::边框色, R(), T::文本色);
}

// The colours are fixed here, and the only argument is the image declaration placed inside the
// checked indicator's rule. The checked border is 2px against 1px unchecked, so the state shows in
// the frame as well as in the mark.
QString _复选框样式() {
  return QStringLiteral(
             "QCheckBox { color: #9aa8b7; background: transparent; border: none; "
             "font-size: 12px; }"
             "QCheckBox::indicator { width: 13px; height: 13px; }"
             "QCheckBox::indicator:unchecked { border: 1px solid #314252; "
             "background-color: #0b1118; border-radius: 2px; }"
             "QCheckBox::indicator:checked { border: 2px solid #62ddf1; "
             "background-color: #123a55; border-radius: 2px; %1 }")
      .arg(勾选图片());
}

// No border and no background in either state, so the button reads as plain text and hover shows
// in the text colour alone.
QString _文字按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background: transparent; border: none; font-size: 12px; }"
             "QPushButton:hover { color: %2; }")
      .arg(T::主色浅, T::文本色);
}

// The disabled rule sets text and background but no border, so a disabled button keeps the normal
// border colour from the first rule.
QString _暗按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: 3px; font-size: 12px; font-weight: bold; }"
             "QPushButton:hover { background-color: %4; border-color: %5; color: %6; }"
             "QPushButton:disabled { color: #66717c; background-color: #0b1016; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, T::按钮悬停色, T::主色, T::文本色);
}

// The enabled states use fixed gold tones to stand out from the themed buttons, with pressed after
// hover so that the darker tone shows during a click. Only the disabled state takes theme colours,
// which makes the button fall back among the others.
QString _推荐依据按钮样式() {
  return QStringLiteral(
             "QPushButton { color: #241b05; background-color: #ffd166; border: 1px solid #ffe39a; "
             "border-radius: 7px; font-size: 13px; font-weight: 700; padding: 0px 12px; }"
             "QPushButton:hover { background-color: #ffe08a; border-color: #fff0bd; }"
             "QPushButton:pressed { background-color: #eab84b; }"
             "QPushButton:disabled { color: %1; background-color: %2; border-color: %3; }")
      .arg(T::次要文本色, T::输入框色, T::边框色);
}

}  // namespace 趋势分析样式
