/*
 * Assembles one style sheet from three templates, filling in the theme's colours first and the
 * page's object names last. Type selectors such as QCheckBox reach every such widget below the one
 * that takes the sheet, while selectors with "#" match only widgets of that object name.
 */
#include "界面模块/通用组件/号码排序页样式.h"

#include "界面模块/主题配置.h"

// Both names must equal the object names set on the widgets, or the rules keyed on them match
// nothing. NumberSortingPage ensures this by passing the same 外观 fields here and to the functions
// that create the left panel and the table.
QString 号码排序页样式(const QString& 左栏名, const QString& 表格名) {
  using T = 主题配置;
  // Marker numbers are local to each template: %1 is 面板色 in the first, 次要文本色 in the second and 文本色
  // in the third. The first arg call fills %1 to %9 in one pass, and a chained call continues with
  // the lowest markers left, so in the second template 背景色 becomes %10 and 边框色 %11. Adding a
  // colour therefore means keeping the argument order and the numbering aligned. In the button
  // rules :pressed follows :hover because a pressed button is usually hovered too, and the later
  // rule wins.
  const QString sheet =
      QStringLiteral(
          "QFrame#LEFTPANEL { background: %1; border: none; border-right: 1px solid %2; }"
          "QFrame#innerPanel { background: %3; border: 1px solid %2; border-radius: 6px; }"
          "QPushButton#compactButton { color: %4; background: %5; border: 1px solid %6; "
          "border-radius: 6px; font-size: 12px; font-weight: 700; padding: 0; }"
          "QPushButton#compactButton:hover { color: %7; background: %8; border-color: %9; }"
          "QPushButton#compactButton:pressed { background: %10; }"
          "QLabel#panelTitle { color: %7; font-size: 18px; font-weight: 700; "
          "background: transparent; border: none; }"
          "QLabel#sectionLabel { color: %7; font-size: 12px; font-weight: 600; "
          "background: transparent; border: none; }"
          "QLabel#countLabel { color: %4; font-size: 12px; font-weight: 700; "
          "background: transparent; border: none; }")
          .arg(T::面板色, T::边框色, T::顶部栏色, T::主色浅, T::输入框色, T::边框亮色, T::文本色,
               T::按钮悬停色, T::主色)
          .arg(T::按钮选中色) +
      QStringLiteral(
          "QCheckBox, QRadioButton { color: %1; font-size: 12px; spacing: 4px; "
          "background: transparent; }"
          "QCheckBox:hover, QRadioButton:hover, QCheckBox:checked, QRadioButton:checked { "
          "color: %2; }"
          "QCheckBox::indicator, QRadioButton::indicator { width: 14px; height: 14px; "
          "border: 1px solid %3; border-radius: 3px; background: %4; }"
          "QCheckBox::indicator:checked, QRadioButton::indicator:checked { "
          "border: 2px solid %5; border-radius: 3px; background: %6; image: url(%7); }"
          "QLineEdit { color: %2; background: %4; border: 1px solid %3; border-radius: 6px; "
          "font-size: 12px; padding: 5px 8px; selection-background-color: %8; }"
          "QLineEdit:focus { border-color: %9; background: %4; }"
          "QLineEdit:disabled { color: %3; background: %10; border-color: %11; }")
          .arg(T::次要文本色, T::文本色, T::边框亮色, T::输入框色, T::主色浅, T::按钮选中色,
               T::勾选图标, T::主色深, T::主色)
          .arg(T::背景色, T::边框色) +
      QStringLiteral(
          "QPlainTextEdit#externalNumberHandleBox { color: %1; background: %2; "
          "border: 1px solid %3; border-radius: 6px; padding: 8px; font-size: 12px; "
          "selection-background-color: %4; }"
          "QPlainTextEdit#externalNumberHandleBox:focus { border-color: %5; }"
          "QTableWidget#SORTTABLE { color: %6; background: %2; gridline-color: %7; "
          "border: 1px solid %7; selection-color: %1; selection-background-color: %8; }"
          "QTableWidget#SORTTABLE::item { border: none; padding: 2px 4px; }"
          "QTableWidget#SORTTABLE QHeaderView::section { color: %1; background: %9; "
          "border: 1px solid %7; padding: 4px; font-size: 12px; font-weight: 600; }"
          "QTableWidget#SORTTABLE QScrollBar, "
          "QPlainTextEdit#externalNumberHandleBox QScrollBar { background: %9; border: none; "
          "width: 10px; height: 10px; }"
          "QTableWidget#SORTTABLE QScrollBar::handle, "
          "QPlainTextEdit#externalNumberHandleBox QScrollBar::handle { background: %3; "
          "border-radius: 5px; min-height: 30px; min-width: 30px; }"
          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
          .arg(T::文本色, T::输入框色, T::边框亮色, T::主色深, T::主色, T::次要文本色, T::边框色,
               T::按钮选中色, T::顶部栏色);
  // replace edits in place, hence the copy of the const sheet. It changes every occurrence, so
  // neither placeholder word may be used for anything else in the templates; a table named
  // "hotTable" turns "#SORTTABLE::item" into "#hotTable::item".
  return QString(sheet)
      .replace(QStringLiteral("LEFTPANEL"), 左栏名)
      .replace(QStringLiteral("SORTTABLE"), 表格名);
}
