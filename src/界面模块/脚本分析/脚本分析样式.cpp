/*
 * Builds one style sheet string for the toolbar by joining the shared digit-analysis control rules
 * with rules of its own. The rules select by object name, so a widget gets its special look only
 * if its objectName matches, as "scriptToolbar" does in the page's init_ui. Colours and radii are
 * written as %name% marks and filled in from the theme.
 */
#include "界面模块/脚本分析/脚本分析样式.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/数字分析组件.h"

namespace 脚本分析样式 {

QString 工具栏样式() {
  // The toolbar's rules come after the shared ones because, at equal specificity, the later rule
  // wins in a Qt style sheet. The disabled rule names the run and delete buttons again: an id
  // selector outranks plain QPushButton:disabled, so without those entries both would keep their
  // bright colours while disabled.
  return 数字分析组件::数字分析控件样式() +
         主题配置::填充样式(QStringLiteral(
             "QFrame#scriptToolbar { background-color: %背景色%; border: none; }"
             "QFrame#scriptListPanel, QFrame#scriptRunPanel { background-color: %面板色%; "
             "border: 1px solid %边框色%; border-radius: %圆角小%px; }"
             "QLabel { color: %次要文本色%; background: transparent; font-size: 12px; }"
             "QLabel#scriptPanelTitle { color: %文本色%; font-size: 13px; font-weight: bold; }"
             "QLabel#scriptRunHint { color: %主色浅%; }"
             "QPushButton { color: %次要文本色%; background-color: %按钮默认色%; "
             "border: 1px solid %边框色%; border-radius: %圆角小%px; padding: 0 10px; "
             "font-size: 12px; }"
             "QPushButton:hover { color: %文本色%; border-color: %主色%; }"
             "QPushButton#scriptRunButton { color: %背景色%; background-color: %主色%; "
             "border-color: %主色%; font-weight: bold; }"
             "QPushButton#scriptDeleteButton { color: %文本色%; background-color: %错误色深%; "
             "border-color: %错误色%; }"
             "QPushButton#scriptModeButton:checked { color: %文本色%; "
             "background-color: %按钮选中色%; border: 1px solid %主色%; }"
             "QPushButton:disabled, QPushButton#scriptRunButton:disabled, "
             "QPushButton#scriptDeleteButton:disabled { color: %次要文本色%; "
             "background-color: %边框色%; border-color: %边框色%; }"
             "QListWidget#scriptList { color: %文本色%; background-color: %输入框色%; "
             "border: 1px solid %边框色%; border-radius: %圆角小%px; outline: none; "
             "font-size: 12px; }"
             "QListWidget#scriptList::item { min-height: 28px; padding: 0 8px; "
             "border: 1px solid %边框色%; border-radius: %圆角小%px; }"
             "QListWidget#scriptList::item:selected { color: %文本色%; "
             "background-color: %按钮选中色%; border-color: %主色%; }"
             "QScrollArea#scriptParameterScroll, QWidget#scriptParameterGrid { "
             "background: transparent; }"
             "QSpinBox, QComboBox, QLineEdit { min-height: 24px; }"
             "QLineEdit { color: %文本色%; background-color: %输入框色%; "
             "border: 1px solid %边框色%; border-radius: %圆角小%px; padding: 0 6px; }"));
}

}  // namespace 脚本分析样式
