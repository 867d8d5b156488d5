/*
 * Composes Qt style sheets as text for the tool pages, in a themed look and in a light classic
 * look. The themed sheets name their palette colours with placeholders such as %背景色%, and filled()
 * turns these into real values before the text is handed out; other shades are written out
 * directly. The builders keep no state, so each call produces a new string and a caller has to
 * apply it again to show a changed theme. Most rules find their widget by object name below a page
 * name, so renaming either one drops the styling without any error.
 */
#include "界面模块/实用工具/utility_tool_styles.h"

#include "界面模块/主题配置.h"

namespace utility_tool_styles_local {

// Page frame and navigation.
const char* const kFrame = R"(
#utilityCenterPage, #calculatorPage, #shrinkagePage { background-color: %背景色%; }
#toolStack { background: transparent; border: none; }
#toolNavPanel, #calculatorPanel,
#shrinkagePage QFrame#analysisPanel, #shrinkagePage QFrame#conditionColumn, #shrinkagePage QFrame#resultPanel {
  background-color: %面板色%; border: 1px solid %边框色%; border-radius: %圆角小%px; }
#compactSummaryCard, #shrinkagePage QFrame#filterToolbar, #shrinkagePage QFrame#pageActionBar {
  background-color: %顶部栏色%; border: 1px solid %边框色%; border-radius: %圆角小%px; }
#toolNavTitle { color: %文本色%; font-size: 18px; font-weight: bold; background: transparent; }
#toolNavMeta { color: %次要文本色%; font-size: 12px; background: transparent; }
QPushButton#toolNavButton { min-height: 58px; padding: 8px 10px; text-align: left; font-size: 12px;
  font-weight: bold; color: %次要文本色%; background-color: #121820; border: 1px solid %边框色%;
  border-radius: %圆角小%px; }
QPushButton#toolNavButton:hover { color: %文本色%; background-color: #18212b; border-color: %边框亮色%; }
QPushButton#toolNavButton:checked { color: %文本色%; background-color: #1d3a4a; border: 2px solid %主色浅%; }
#toolScroll, #toolScrollContent { background-color: %背景色%; border: none; }
)";

// Calculator pages.
const char* const kCalculator = R"(
#calculatorPage QLabel { color: %文本色%; background: transparent; }
#calculatorPage QLabel#sectionTitle { font-size: 12px; font-weight: bold; padding: 8px 2px 2px 2px; }
#calculatorPage QLabel#smallLabel, #calculatorPage QLabel#hintLabel { font-size: 12px; }
#calculatorPage QLabel#resultTitle { font-size: 14px; font-weight: bold; }
#calculatorPage QLabel#riskLabel { font-size: 13px; }
#calculatorPage QLabel#probabilityResult { color: %主色浅%; font-size: 16px; font-weight: bold; }
#calculatorPage QLabel#fundingRiskLabel { border: 1px solid %边框色%; border-radius: %圆角小%px;
  padding: 8px 10px; font-size: 12px; background: transparent; color: %文本色%; }
#calculatorPage QLabel#fundingRiskLabel[state="safe"] { color: %成功色%; border-color: %成功色深%; }
#calculatorPage QLabel#fundingRiskLabel[state="warning"] { color: %警告色%; border-color: %警告色%; }
#calculatorPage QLabel#fundingRiskLabel[state="danger"] { color: %错误色%; border-color: %错误色深%; }
#calculatorPage QLabel#summaryTitle { font-size: 12px; }
#calculatorPage QLabel#summaryValue { font-size: 20px; font-weight: bold; }
QPushButton#helpIconButton { color: %主色浅%; background-color: %顶部栏色%; border: 1px solid %边框亮色%;
  border-radius: 16px; min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px;
  padding: 0px; font-size: 13px; font-weight: bold; }
QPushButton#helpIconButton:hover { color: %文本色%; background-color: #1d3a4a; border-color: %主色浅%; }
#calculatorPage QPushButton { color: %次要文本色%; background-color: #121820; border: 1px solid %边框色%;
  border-radius: %圆角小%px; font-size: 12px; }
#calculatorPage QPushButton:hover { color: %文本色%; background-color: #18212b; border-color: %边框亮色%; }
#calculatorPage QPushButton#lightToolButton { min-height: 32px; padding: 0px 14px; font-weight: bold; }
#calculatorPage QTableWidget#calculatorResultTable, #calculatorPage QTableView#calculatorResultTable {
  color: %文本色%; background-color: %背景色%; border: 1px solid %边框色%; gridline-color: %边框色%;
  font-size: 12px; selection-background-color: %按钮选中色%; selection-color: %文本色%; }
#calculatorPage #calculatorResultTable::item { padding: 4px 6px; }
#calculatorPage #calculatorResultTable QHeaderView::section { color: %主色浅%; font-weight: bold;
  background-color: %面板色%; padding: 6px; border: none; border-bottom: 1px solid %边框色%; }
)";

// The workbench: labels, frames and condition rows.
const char* const kWorkbench = R"(
#shrinkagePage QLabel { color: %文本色%; background: transparent; }
#shrinkagePage QScrollArea QWidget { background-color: %面板色%; border: none; }
#shrinkagePage QScrollArea#conditionScroll, #shrinkagePage QWidget#conditionScrollContent {
  background-color: %面板色%; border: none; }
#shrinkagePage QScrollArea#resultScroll { background: transparent; border: none; }
#shrinkagePage QLabel#toolTitle { color: %文本色%; font-size: 18px; font-weight: bold; }
#shrinkagePage QLabel#toolContext { color: transparent; min-height: 0px; max-height: 0px; padding: 0px;
  margin: 0px; }
#shrinkagePage QLabel#stageBadge { color: %主色浅%; background-color: #121820; border: 1px solid %边框亮色%;
  border-radius: %圆角小%px; padding: 5px 10px; font-size: 12px; font-weight: bold; }
#shrinkagePage QLabel#smallLabel, #shrinkagePage QLabel#hintLabel, #shrinkagePage QLabel#resultMeta,
#shrinkagePage QLabel#prizeStatus { color: %次要文本色%; font-size: 12px; background: transparent; }
#shrinkagePage QLabel#stakeValue { color: %文本色%; background-color: %输入框色%; border: 1px solid %边框色%;
  border-radius: %圆角小%px; padding: 6px 10px; font-size: 12px; font-weight: bold; }
#shrinkagePage QLabel#sectionTitle { color: %主色浅%; background: transparent; border: none;
  padding: 5px 2px 1px 2px; font-size: 12px; font-weight: bold; }
#shrinkagePage QLabel#resultTitle { color: %主色浅%; font-size: 14px; font-weight: bold; }
#shrinkagePage QLabel#summaryTitle { color: %次要文本色%; font-size: 12px; }
#shrinkagePage QLabel#summaryValue { color: %文本色%; font-size: 20px; font-weight: bold; }
#shrinkagePage QFrame#compactSummaryCard QLabel#summaryValue { font-size: 16px; }
#shrinkagePage QFrame#conditionSection { background-color: #0c1b2a; border: 1px solid %边框色%;
  border-radius: %圆角小%px; }
#shrinkagePage QFrame#conditionRow, #shrinkagePage QFrame#textRulePanel, #shrinkagePage QFrame#textWrapper {
  background-color: %顶部栏色%; border: 1px solid %边框色%; border-radius: 3px; }
#shrinkagePage QFrame#conditionRow[active="true"], #shrinkagePage QFrame#textRulePanel[active="true"] {
  background-color: #123044; border: 2px solid %主色浅%; }
#shrinkagePage QFrame#conditionRow[exclude="true"], #shrinkagePage QFrame#textRulePanel[exclude="true"] {
  border-color: %错误色%; }
#shrinkagePage QFrame#conditionRow[active="true"][exclude="true"],
#shrinkagePage QFrame#textRulePanel[active="true"][exclude="true"] { border: 2px solid %错误色%; }
#shrinkagePage QLabel#conditionTitle { color: %文本色%; background-color: #121820;
  border: none; border-right: 1px solid %边框色%; padding-left: 7px; font-size: 12px; font-weight: bold; }
#shrinkagePage QFrame#conditionRow[active="true"] QLabel#conditionTitle { color: %文本色%;
  background-color: #1d3a4a; }
#shrinkagePage QWidget#conditionBody, #shrinkagePage QWidget#conditionChipContainer {
  background: transparent; border: none; }
#shrinkagePage QLabel#conditionSummary { color: %次要文本色%; background-color: #091725;
  border: 1px solid %边框色%; border-radius: %圆角小%px; min-height: 26px; padding: 0px 8px; font-size: 12px; }
#shrinkagePage QFrame#danGroupRow { background-color: #0d1d2c; border: 1px solid %边框色%;
  border-radius: %圆角小%px; }
#shrinkagePage QFrame#danGroupRow:hover { background-color: #102438; border-color: %边框亮色%; }
#shrinkagePage QLabel#danGroupTitle { color: %文本色%; background: transparent; border: none; padding: 0px;
  font-size: 12px; font-weight: bold; }
#shrinkagePage QLineEdit#danGroupInput { color: %文本色%; background-color: %输入框色%;
  border: 1px solid %边框色%; border-radius: %圆角小%px; min-height: 30px; padding: 0px 10px; font-size: 12px; }
#shrinkagePage QLineEdit#danGroupInput:focus { background-color: #102438; border: 1px solid %主色浅%; }
#shrinkagePage QFrame#danGroupCountPanel { background-color: #091725; border: 1px solid %边框色%;
  border-radius: %圆角小%px; }
#shrinkagePage QLabel#danGroupCountLabel { color: %次要文本色%; background: transparent; border: none;
  padding: 0px; font-size: 11px; }
#shrinkagePage QLabel#pageActionTitle { color: %文本色%; font-size: 12px; font-weight: bold;
  background: transparent; }
#shrinkagePage QLabel#pageActionNote { color: %次要文本色%; font-size: 12px; background: transparent; }
)";

// The workbench's buttons.
const char* const kWorkbenchButtons = R"(
#shrinkagePage QPushButton#starButton, #shrinkagePage QPushButton#countButton,
#shrinkagePage QPushButton#conditionChip, #shrinkagePage QPushButton#modeButton,
#shrinkagePage QPushButton#rowToggleButton, #shrinkagePage QPushButton#applyButton,
#shrinkagePage QPushButton#lightToolButton { color: %次要文本色%; background-color: #121820;
  border: 1px solid %边框色%; border-radius: %圆角小%px; font-size: 12px; }
#shrinkagePage QPushButton#starButton:hover, #shrinkagePage QPushButton#countButton:hover,
#shrinkagePage QPushButton#conditionChip:hover, #shrinkagePage QPushButton#modeButton:hover,
#shrinkagePage QPushButton#rowToggleButton:hover, #shrinkagePage QPushButton#applyButton:hover,
#shrinkagePage QPushButton#lightToolButton:hover { color: %文本色%; background-color: #18212b;
  border-color: %边框亮色%; }
#shrinkagePage QPushButton#starButton:checked, #shrinkagePage QPushButton#countButton:checked,
#shrinkagePage QPushButton#conditionChip:checked, #shrinkagePage QPushButton#applyButton:checked {
  color: %文本色%; background-color: #1d3a4a; border: 2px solid %主色浅%; font-weight: bold; }
#shrinkagePage QPushButton#starButton, #shrinkagePage QPushButton#countButton { min-height: 32px;
  padding: 0px 10px; font-weight: normal; }
#shrinkagePage QPushButton#starButton:checked, #shrinkagePage QPushButton#countButton:checked {
  font-weight: bold; }
#shrinkagePage QPushButton#conditionChip { padding: 0px; font-weight: normal; }
#shrinkagePage QPushButton#conditionChip:checked { font-weight: bold; }
#shrinkagePage QPushButton#modeButton { font-weight: normal; }
#shrinkagePage QPushButton#modeButton[danger="true"] { color: %错误色%; font-weight: bold;
  background-color: #121820; border: 1px solid %边框色%; }
#shrinkagePage QPushButton#applyButton { padding: 0px; text-align: center; font-weight: bold;
  font-family: "Microsoft YaHei UI"; }
#shrinkagePage QPushButton#lightToolButton { min-height: 32px; padding: 0px 12px; font-weight: bold; }
#shrinkagePage QPushButton#clearButton { color: %错误色%; background-color: #121820;
  border: 1px solid %边框色%; border-radius: %圆角小%px; padding: 0px; font-size: 12px;
  font-weight: bold; }
#shrinkagePage QPushButton#clearButton:hover { background-color: %按钮悬停色%; border-color: %错误色%; }
#shrinkagePage QPushButton#pageResetButton { color: %文本色%; background-color: #121820;
  border: 1px solid %边框亮色%; border-radius: %圆角小%px; min-height: 32px; padding: 0px 12px;
  font-size: 12px; font-weight: bold; }
#shrinkagePage QPushButton#pageResetButton:hover { background-color: #18212b; border-color: %主色浅%; }
#shrinkagePage QPushButton#primaryActionButton { color: %文本色%; background-color: #1d3a4a;
  border: 1px solid %主色%; border-radius: %圆角小%px; min-height: 34px; padding: 0px 18px;
  font-size: 13px; font-weight: bold; }
#shrinkagePage QPushButton#primaryActionButton:hover { color: %文本色%; background-color: #18212b;
  border-color: %主色浅%; }
#shrinkagePage QPushButton#danGroupRepeatButton { color: %次要文本色%; background-color: #121820;
  border: 1px solid %边框亮色%; border-radius: %圆角小%px; padding: 0px; font-size: 12px; }
#shrinkagePage QPushButton#danGroupRepeatButton:hover { color: %文本色%; background-color: #18212b;
  border-color: %主色浅%; }
#shrinkagePage QPushButton#danGroupRepeatButton[danger="true"],
#shrinkagePage QPushButton#danGroupRepeatButton[danger="true"]:hover { color: %错误色%;
  border-color: %错误色%; background-color: #24191b; }
#shrinkagePage QPushButton#danGroupCountButton { color: %次要文本色%; background-color: #121820;
  border: 1px solid %边框色%; border-radius: 5px; padding: 0px; font-size: 12px; }
#shrinkagePage QPushButton#danGroupCountButton:hover { color: %文本色%; background-color: #18212b;
  border-color: %边框亮色%; }
#shrinkagePage QPushButton#danGroupCountButton:checked { color: %文本色%; background-color: #1d3a4a;
  border: 2px solid %主色浅%; font-weight: bold; }
)";

// Inputs, tables and check boxes in all three scopes.
const char* const kInputs = R"(
#utilityCenterPage QLineEdit, #utilityCenterPage QPlainTextEdit, #utilityCenterPage QSpinBox,
#utilityCenterPage QDoubleSpinBox, #utilityCenterPage QComboBox,
#calculatorPage QLineEdit, #calculatorPage QPlainTextEdit, #calculatorPage QSpinBox,
#calculatorPage QDoubleSpinBox, #calculatorPage QComboBox,
#shrinkagePage QLineEdit, #shrinkagePage QPlainTextEdit, #shrinkagePage QSpinBox,
#shrinkagePage QDoubleSpinBox, #shrinkagePage QComboBox { color: %文本色%; background-color: %输入框色%;
  border: 1px solid %边框色%; border-radius: %圆角小%px; min-height: 32px; padding: 0px 8px; font-size: 12px; }
#utilityCenterPage QTableWidget, #calculatorPage QTableWidget, #shrinkagePage QTableView {
  color: %文本色%; background-color: %背景色%; border: 1px solid %边框色%; gridline-color: %边框色%;
  font-size: 12px; selection-background-color: %按钮选中色%; selection-color: %文本色%; }
#utilityCenterPage QHeaderView::section, #calculatorPage QHeaderView::section,
#shrinkagePage QHeaderView::section { color: %主色浅%; font-weight: bold; background-color: %面板色%;
  padding: 6px; border: none; border-bottom: 1px solid %边框色%; }
#utilityCenterPage QCheckBox, #utilityCenterPage QRadioButton, #calculatorPage QCheckBox,
#calculatorPage QRadioButton, #shrinkagePage QCheckBox, #shrinkagePage QRadioButton {
  color: %次要文本色%; font-size: 12px; spacing: 6px; background: transparent; }
QCheckBox:disabled, QRadioButton:disabled { color: %次要文本色%; }
QCheckBox::indicator { width: 16px; height: 16px; border-radius: 3px; border: 1px solid %边框亮色%;
  background-color: %输入框色%; }
QCheckBox::indicator:checked { background-color: %按钮选中色%; border: 2px solid %主色浅%;
  image: url(%勾选图标%); }
QRadioButton::indicator { width: 15px; height: 15px; border-radius: 8px; border: 1px solid %边框亮色%;
  background-color: %输入框色%; }
QRadioButton::indicator:checked { border: 2px solid %主色浅%; background-color: %输入框色%;
  image: url(%勾选图标%); }
)";

// Turns a template into a sheet Qt can parse. Qt's syntax has no %name% variables, so every
// placeholder has to be resolved by one of the two steps here. A placeholder stands for the bare
// value only: in "border-radius: %圆角小%px" the unit follows directly, so a value of 4 gives "4px",
// while a value that already carried its unit would give "4pxpx". The sheet is taken by value,
// which lets the replacement edit this copy and leave the caller's string alone.
QString filled(QString sheet) {
  // The icon path is put in first, so the theme step receives a sheet without that marker. The
  // replacement covers every occurrence: two in the tools sheet, for check boxes and radio
  // buttons, one in the classic sheet, and none in the condition tab sheet, where this step
  // changes nothing.
  return 主题配置::填充样式(sheet.replace(QStringLiteral("%勾选图标%"), 主题配置::勾选图标));
}

}  // namespace utility_tool_styles_local

using namespace utility_tool_styles_local;

// One sheet for three pages, told apart by the names #utilityCenterPage, #calculatorPage and
// #shrinkagePage. The indicator and disabled rules for check boxes and radio buttons carry no page
// name and reach every such box below the widget the sheet is set on. Selectors such as
// [active="true"], [danger="true"] or [state="warning"] compare dynamic properties. Qt evaluates
// them when it polishes a widget, so code that changes such a property later has to have the
// widget polished again before the new look appears.
QString build_utility_tools_stylesheet() {
  // The parts are narrow strings with Chinese placeholder names, so they have to be decoded as
  // UTF-8 or the names would no longer match. The more specific selector wins and, between equals,
  // the later one, so order matters within and between parts. A hovered mode button with danger
  // set keeps the error colour because its danger rule follows the equally specific hover rule.
  // The input named danGroupInput keeps its minimum height of 30px although the general 32px rule
  // comes later, because its selector has one more object name.
  return filled(QString::fromUtf8(kFrame) + QString::fromUtf8(kCalculator) +
                QString::fromUtf8(kWorkbench) + QString::fromUtf8(kWorkbenchButtons) +
                QString::fromUtf8(kInputs));
}

// Themed look for a tab widget and its bar. The selectors use widget types without a page name, so
// the sheet reaches every tab widget below the one it is set on. Hover and selected are equally
// specific, and selected stands later, so a selected tab keeps its #1d3a4a fill under the mouse.
// The minimum sizes apply to the content alone: an unselected tab is at least 104 + 2 × 12 padding
// + 2 × 1 border = 130px wide and 34 + 2 = 36px high.
QString build_condition_tab_stylesheet() {
  // The arrows that appear when the tabs do not fit are tool buttons inside the bar, which is why
  // they are styled through QTabBar QToolButton. Their disabled rule comes after the hover rule,
  // so an arrow that cannot scroll further keeps the muted colours. The template goes through
  // filled() for its theme colours.
  return filled(QStringLiteral(R"(
QTabWidget, QTabBar { background-color: %背景色%; }
QTabWidget::pane { border: 1px solid %边框色%; background-color: %面板色%; }
QTabBar::tab { color: %次要文本色%; background-color: #121820; border: 1px solid %边框色%;
  min-height: 34px; min-width: 104px; padding: 0px 12px; }
QTabBar::tab:hover { color: %文本色%; background-color: #18212b; border-color: %边框亮色%; }
QTabBar::tab:selected { color: %文本色%; background-color: #1d3a4a; border: 2px solid %主色浅%;
  font-weight: bold; }
QTabBar::scroller { width: 60px; }
QTabBar QToolButton { color: %文本色%; background-color: #18212b; border: 1px solid %边框亮色%;
  border-radius: 3px; min-width: 24px; }
QTabBar QToolButton:hover { background-color: #1d3a4a; border-color: %主色浅%; }
QTabBar QToolButton:disabled { color: %次要文本色%; background-color: #121820; }
)"));
}

// Light look for the same kind of tab bar, with fixed colours that do not follow the theme. The
// selected rule replaces only the top border, with 2px of #09a6b7; the other three sides keep the
// 1px grey line of the general tab rule. There is no hover rule, so this sheet gives an unselected
// tab no change under the mouse. By the same sum as in the themed sheet, an unselected tab is at
// least 102 + 24 + 2 = 128px wide and 32 + 2 = 34px high.
QString build_classic_condition_tab_stylesheet() {
  // Returned without filled() because the text holds no placeholder. A rule that uses a theme
  // colour or the check icon would have to bring that call with it, or the marker would reach Qt
  // unchanged.
  return QStringLiteral(R"(
QTabWidget, QTabBar { background-color: #eef2f4; }
QTabWidget::pane { border: 1px solid #aeb9bf; background-color: #f8fafb; }
QTabBar::tab { color: #111827; background-color: #f1f3f5; border: 1px solid #aeb9bf; min-height: 32px;
  min-width: 102px; padding: 0px 12px; font-size: 12px; }
QTabBar::tab:selected { color: #000000; background-color: #ffffff; border-top: 2px solid #09a6b7;
  font-weight: bold; }
)");
}

// Light look for #shrinkagePage alone; the calculator and utility centre pages have no rules here.
// An active row gets the #f3fbff fill and a 1px blue border, and an excluded row changes only the
// border colour. A row that is both keeps the light blue fill and the 1px width but turns its
// border to #e45d2f, because the exclude rule is equally specific and stands later. That order
// does the work here that a separate combined selector does in the themed sheet, so the two rules
// must not be swapped.
QString build_classic_shrinkage_stylesheet() {
  // The colours are written out, so filled() is needed only for the check icon. Button rules add
  // up by specificity: a checked apply button takes the #42c6f3 fill from the general checked rule
  // but keeps its own #1580b6 text, since the rule with its object name outranks the checked one.
  // In the same way a mode button with danger set keeps its red text and pale fill when checked
  // and takes only the border from the checked rule.
  return filled(QStringLiteral(R"(
#shrinkagePage { background-color: #eef2f4; }
#shrinkagePage QLabel { color: #111827; font-size: 12px; background: transparent; }
#shrinkagePage QFrame#analysisPanel, #shrinkagePage QFrame#conditionColumn, #shrinkagePage QFrame#resultPanel,
#shrinkagePage QScrollArea QWidget { background-color: #f8fafb; border: 1px solid #aeb9bf; border-radius: 2px; }
#shrinkagePage QFrame#conditionSection { background-color: #f8fafb; border: 1px solid #b8c4ca; border-radius: 2px; }
#shrinkagePage QFrame#conditionRow, #shrinkagePage QFrame#textRulePanel { background-color: #ffffff;
  border: 1px solid #c4cdd2; border-radius: 1px; }
#shrinkagePage QFrame#conditionRow[active="true"], #shrinkagePage QFrame#textRulePanel[active="true"] {
  background-color: #f3fbff; border: 1px solid #0ea5d8; }
#shrinkagePage QFrame#conditionRow[exclude="true"], #shrinkagePage QFrame#textRulePanel[exclude="true"] {
  border-color: #e45d2f; }
#shrinkagePage QPushButton { color: #111827; background-color: #ffffff; border: 1px solid #aeb9bf;
  border-radius: 2px; font-size: 12px; }
#shrinkagePage QPushButton:checked { color: #04131b; background-color: #42c6f3; border: 1px solid #148bc2; }
#shrinkagePage QPushButton#modeButton[danger="true"] { color: #b83f24; background-color: #fff3ec; }
#shrinkagePage QPushButton#applyButton { color: #1580b6; font-size: 15px; font-weight: bold; }
#shrinkagePage QPushButton#clearButton { color: #e45d2f; padding: 0px; font-size: 15px;
  font-weight: bold; }
#shrinkagePage QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #aeb9bf;
  background-color: #ffffff; }
#shrinkagePage QCheckBox::indicator:checked { image: url(%勾选图标%); }
)"));
}
