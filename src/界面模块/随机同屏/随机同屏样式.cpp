/*
 * Builds Qt style sheets for the random page's panels, labels, inputs and buttons, plus one
 * ready-styled button. Each function fills the numbered markers of a template with theme
 * constants. QString::arg fills the lowest markers left, so the arguments must follow the marker
 * numbers; the corner radius goes in a call of its own between the groups of colours.
 */
#include "界面模块/随机同屏/随机同屏样式.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"

#include <QPushButton>

namespace 随机同屏样式 {

using T = 主题配置;

QString _随机面板样式() {
  // The frame rule matches by object name, so a panel gets its border only if it carries one of
  // these four names. The label rule has no such limit.
  return QStringLiteral(
             "QFrame#随机同屏参数面板, QFrame#随机同屏并组提取面板, QFrame#随机同屏并组显示面板, "
             "QFrame#随机同屏动作面板 { background-color: %1; border: 1px solid %2; "
             "border-radius: %3px; }"
             "QLabel { color: %4; background: transparent; border: none; font-size: 12px; }")
      .arg(T::面板色, T::边框色)
      .arg(T::圆角小)
      .arg(T::次要文本色);
}

QString _随机小标题样式() {
  return QStringLiteral(
             "QLabel { color: %1; font-size: 12px; font-weight: bold; background: transparent; "
             "border: none; }")
      .arg(T::文本色);
}

QString _随机文本框样式() {
  // The scroll bar sheet is added after the markers are filled, so its text never passes through
  // arg.
  return QStringLiteral(
             "QTextEdit { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 3px; font-size: 12px; }"
             "QTextEdit:focus { border: 1px solid %5; }")
             .arg(T::文本色, T::输入框色, T::边框亮色)
             .arg(T::圆角小)
             .arg(T::主色) +
         趋势分析样式::_小框滚动条样式();
}

QString _随机下拉框样式() {
  // Markers %3 and %5 occur twice and each occurrence is replaced, so nine values fill eleven
  // places.
  return QStringLiteral(
             "QComboBox { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding-left: 6px; font-size: 12px; }"
             "QComboBox:hover { color: %5; border: 1px solid %6; }"
             "QComboBox::drop-down { width: 18px; border-left: 1px solid %3; }"
             "QComboBox QAbstractItemView { color: %5; background-color: %7; "
             "selection-background-color: %8; border: 1px solid %9; font-size: 12px; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色)
      .arg(T::圆角小)
      .arg(T::文本色, T::主色, T::面板色, T::按钮选中色, T::边框亮色);
}

QString _随机数字输入框样式() {
  // The step buttons and arrows are shrunk to nothing, which leaves the whole width to the number.
  return QStringLiteral(
             "QSpinBox { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 0px 4px; font-size: 12px; }"
             "QSpinBox:disabled { color: %5; background-color: %6; border: 1px solid %7; }"
             "QSpinBox:focus { border: 1px solid %8; }"
             "QSpinBox::up-button, QSpinBox::down-button, QSpinBox::up-arrow, "
             "QSpinBox::down-arrow { width: 0px; height: 0px; border: none; }")
      .arg(T::文本色, T::输入框色, T::边框亮色)
      .arg(T::圆角小)
      .arg(T::次要文本色, T::按钮默认色, T::边框色, T::主色);
}

QString _随机复选框样式() {
  // All nine values go in with one call, replaced in a single pass, so a percent sign in the image
  // path is not taken for a marker.
  return QStringLiteral(
             "QCheckBox { color: %1; background: transparent; font-size: 12px; }"
             "QCheckBox:hover { color: %2; }"
             "QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid %3; "
             "background-color: %4; border-radius: 3px; }"
             "QCheckBox::indicator:checked { background-color: %5; border: 2px solid %6; "
             "image: url(%7); }"
             "QCheckBox::indicator:disabled { background-color: %8; border: 1px solid %9; }")
      .arg(T::次要文本色, T::文本色, T::边框亮色, T::输入框色, T::按钮选中色, T::主色浅,
           T::勾选图标, T::按钮默认色, T::边框色);
}

QString _随机按钮样式() {
  // The state rules weigh the same, so the later one wins: a checked button keeps its checked
  // colours under the pointer.
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 0px 4px; font-size: 12px; }"
             "QPushButton:hover { color: %5; background-color: %6; border: 1px solid %7; }"
             "QPushButton:pressed { background-color: %8; border: 1px solid %7; }"
             "QPushButton:checked { color: %5; background-color: %8; border: 1px solid %9; "
             "font-weight: bold; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色)
      .arg(T::圆角小)
      .arg(T::文本色, T::按钮悬停色, T::主色, T::按钮选中色, T::按钮选中边框色);
}

QString _随机主按钮样式() {
  // The disabled rule stands last so that it wins over hover and pressed.
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; font-weight: bold; padding: 0px 8px; font-size: 12px; }"
             "QPushButton:hover { background-color: %5; border: 1px solid %6; }"
             "QPushButton:pressed { background-color: %6; border: 1px solid %6; }"
             "QPushButton:disabled { color: %7; background-color: %8; border: 1px solid %9; }")
      .arg(T::文本色, T::按钮选中色, T::按钮选中边框色)
      .arg(T::圆角小)
      .arg(T::按钮悬停色, T::主色, T::次要文本色, T::按钮默认色, T::边框色);
}

QPushButton* _随机小按钮(const QString& 文本, int 宽度) {
  // Created without a parent; the caller must put it into a layout or widget that takes ownership.
  auto* button = new QPushButton(文本);
  button->setFixedSize(宽度, 24);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(_随机按钮样式());
  return button;
}

}  // namespace 随机同屏样式
