/*
 * Builds one Qt style sheet as a string, piece by piece, from theme constants and a few fixed
 * colours. Each piece is a literal with its own placeholders, filled before it is appended. Rules
 * with a # pick widgets by object name, so they take effect only where the page code sets exactly
 * that name, for example 参数分区 or 小节标题. Where two rules set the same property, the more specific
 * selector wins, and among equals the later one, so both selectors and order matter.
 */
#include "界面模块/指标分析/对话框/趋势参数窗口样式.h"

#include "界面模块/主题配置.h"

QString 生成趋势参数窗口样式() {
  using T = 主题配置;
  const QString check = T::勾选图标;
  QString s;
  // The family is quoted so that a name with spaces is read as one font.
  s += QStringLiteral("QDialog { background: %1; color: %2; font-family: \"%3\"; }")
           .arg(T::背景色, T::文本色, T::字体族);
  // The second rule repeats one selector of the first and wins by coming later, changing only the
  // border colour. The first arg call fills %1 and %2 together; each later call fills the lowest
  // number left, so the calls must stay in this order.
  s += QStringLiteral(
           "QFrame#参数窗口标题栏, QFrame#底部操作栏, QFrame#参数分区, QFrame#指标说明面板 { "
           "background: %1; border: 1px solid %2; border-radius: %3px; }"
           "QFrame#指标说明面板 { border-color: %4; }")
           .arg(T::面板色, T::边框色)
           .arg(T::圆角中)
           .arg(T::边框亮色);
  s += QStringLiteral(
           "QLabel#窗口主标题 { color: %1; font-size: 19px; font-weight: bold; "
           "background: transparent; }"
           "QLabel#窗口副标题 { color: %2; font-size: 12px; background: transparent; }"
           "QLabel#窗口提示 { color: %3; font-size: 12px; font-weight: bold; "
           "background: transparent; }"
           "QLabel#固定参数标签 { color: %4; font-size: 13px; font-weight: bold; "
           "background: transparent; border: none; padding: 0px; }")
           .arg(T::文本色, T::次要文本色, T::强调色, T::主色浅);
  s += QStringLiteral(
           "QTabWidget::pane { border: 1px solid %1; border-radius: %2px; "
           "background: %3; top: 0px; }"
           "QTabWidget > QWidget, QTabWidget QStackedWidget > QWidget { background: %3; }")
           .arg(T::边框色)
           .arg(T::圆角中)
           .arg(T::面板色);
  // %1 to %3 are filled first, then %4 in both corners, then %5 to %9. The hover rule follows the
  // selected rule with equal weight, so under the mouse the selected tab also takes the hover
  // background and border.
  s += QStringLiteral(
           "QTabBar::tab { color: %1; background: %2; border: 1px solid %3; "
           "border-top-left-radius: %4px; border-top-right-radius: %4px; "
           "padding: 6px 9px; min-width: 46px; height: 28px; font-size: 13px; "
           "font-weight: bold; margin-right: 2px; }"
           "QTabBar::tab:selected { color: %5; background: %6; border-color: %7; "
           "font-weight: bold; }"
           "QTabBar::tab:hover { color: %5; background: %8; border-color: %9; }")
           .arg(T::次要文本色, T::按钮默认色, T::边框色)
           .arg(T::圆角小)
           .arg(T::文本色, T::按钮选中色, T::按钮选中边框色, T::按钮悬停色, T::主色);
  s += QStringLiteral(
           "QLabel#指标标题 { color: %1; font-size: 16px; font-weight: bold; "
           "background: transparent; }"
           "QLabel#指标说明 { color: %2; background: transparent; border: none; "
           "padding: 0px; }")
           .arg(T::文本色, T::次要文本色);
  // The scroll area's content sits two levels down, inside its viewport; making it transparent
  // lets the tab pane's colour show through.
  s += QStringLiteral(
      "QWidget#参数外页, QWidget#参数内容页, QScrollArea, QScrollArea > QWidget > QWidget { "
      "background: transparent; } QScrollArea { border: none; }");
  // Named labels keep what their own rule sets, so 窗口主标题 stays at 19px although this rule comes
  // later. What a named rule leaves out is taken from here: 指标说明 is shown at 13px and bold.
  s += QStringLiteral(
           "QLabel, QCheckBox { color: %1; background: transparent; font-size: 13px; "
           "font-weight: bold; }"
           "QLabel#小节标题 { color: %2; font-size: 14px; font-weight: bold; }"
           "QLabel#说明文本 { color: %3; font-size: 12px; }"
           "QLabel#表头 { color: %4; font-weight: bold; }")
           .arg(T::文本色, T::主色浅, T::次要文本色, T::强调色);
  s += QStringLiteral(
           "QSpinBox, QDoubleSpinBox { color: %1; background: %2; border: 1px solid %3; "
           "border-radius: %4px; padding: 3px 6px; min-height: 28px; font-size: 13px; "
           "font-weight: bold; }"
           "QSpinBox:focus, QDoubleSpinBox:focus { border-color: %5; }")
           .arg(T::文本色, T::输入框色, T::边框色)
           .arg(T::圆角小)
           .arg(T::主色);
  // Once the box has a border of its own its step buttons need one too, or
  // the style leaves them a few pixels wide with no arrow to see.
  s += QStringLiteral(
           "QSpinBox, QDoubleSpinBox { padding-right: 20px; }"
           "QSpinBox::up-button, QDoubleSpinBox::up-button, QSpinBox::down-button, "
           "QDoubleSpinBox::down-button { width: 18px; background-color: %1; border: none; "
           "border-left: 1px solid %2; }"
           "QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-origin: border; "
           "subcontrol-position: top right; border-top-right-radius: %3px; }"
           "QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-origin: border; "
           "subcontrol-position: bottom right; border-bottom-right-radius: %3px; }"
           "QSpinBox::up-button:hover, QDoubleSpinBox::up-button:hover, "
           "QSpinBox::down-button:hover, QDoubleSpinBox::down-button:hover { "
           "background-color: %4; }"
           "QSpinBox::up-arrow, QDoubleSpinBox::up-arrow { image: url(:/icons/ui_arrow_up.svg); "
           "width: 8px; height: 6px; }"
           "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow { "
           "image: url(:/icons/ui_arrow_down.svg); width: 8px; height: 6px; }")
           .arg(T::按钮默认色, T::边框色)
           .arg(T::圆角小)
           .arg(T::按钮悬停色);
  // %4 serves both the checked border and the hover border. All five strings go in one call, so a
  // percent sign inside the icon path could not be taken for a placeholder.
  s += QStringLiteral(
           "QCheckBox::indicator { width: 18px; height: 18px; border: 1px solid %1; "
           "border-radius: 5px; background: %2; }"
           "QCheckBox::indicator:checked { background: %3; border: 2px solid %4; "
           "image: url(%5); }"
           "QCheckBox::indicator:hover { border-color: %4; }")
           .arg(T::边框亮色, T::输入框色, T::按钮选中色, T::主色浅, check);
  // This piece uses up %1 to %9. An object name outweighs :hover, so the main button ignores the
  // general hover colours and needs the hover rule of its own in the next piece.
  s += QStringLiteral(
           "QPushButton { color: %1; background: %2; border: 1px solid %3; "
           "border-radius: %4px; font-size: 13px; font-weight: bold; }"
           "QPushButton:hover { color: %5; background: %6; border-color: %7; }"
           "QPushButton#主要操作按钮 { background: %8; border-color: %9; color: #ffffff; }")
           .arg(T::次要文本色, T::按钮默认色, T::边框色)
           .arg(T::圆角小)
           .arg(T::文本色, T::按钮悬停色, T::主色, T::成功色深, T::成功色);
  // 强调操作按钮 sets text, background and border by name, which outweighs the general hover rule, so it
  // looks the same under the mouse.
  s += QStringLiteral(
           "QPushButton#主要操作按钮:hover { background: %1; border-color: #73f0aa; }"
           "QPushButton#强调操作按钮 { background: #244b63; border-color: %2; color: %3; }")
           .arg(T::成功色, T::主色, T::文本色);
  // Zero height removes the arrow buttons at both ends of the bar.
  s += QStringLiteral(
           "QScrollBar:vertical { background: %1; width: 9px; margin: 0px; }"
           "QScrollBar::handle:vertical { background: %2; min-height: 24px; "
           "border-radius: 4px; }"
           "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }")
           .arg(T::面板色, T::边框亮色);
  return s;
}
