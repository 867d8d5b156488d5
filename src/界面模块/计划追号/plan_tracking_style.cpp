/*
 * Supplies the style sheet and the edit menus of the plan tracking page. Five functions return
 * rule fragments whose numbered markers are filled from the shared theme constants, and
 * build_plan_tracking_stylesheet joins them; rules match widgets by object name, so names set in
 * the view must agree with the selectors. The rest gives text boxes a Chinese context menu:
 * install_chinese_text_context_menu connects a box to a builder, which makes a new menu per
 * request and fills it through add_chinese_menu_action. An entry is enabled or greyed when its
 * menu is built, not while it is open.
 */
#include "界面模块/计划追号/plan_tracking_style.h"

#include "界面模块/主题配置.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

namespace plan_tracking_style {

using T = 主题配置;

// The leading colon makes this a Qt resource path, so the icon must be compiled into the
// resources. It serves both the spin box's lower button and the combo box's drop-down.
const QString 下箭头 = QStringLiteral(":/icons/ui_chevron_down.svg");
const QString 上箭头 = QStringLiteral(":/icons/ui_chevron_up.svg");

// Decides whether the paste entries are enabled. A clipboard holding only an image gives an empty
// text() and counts as nothing to paste.
bool 剪贴板有文本() {
  const QClipboard* clipboard = QApplication::clipboard();
  return clipboard != nullptr && !clipboard->text().isEmpty();
}

// Fills fifteen markers in two calls: nine values for %1 to %9, then six for %10 to %15. Values go
// to the lowest markers still present, so %10 is 主色深, the first value of the second call. Removing
// a marker altogether, or inserting a value midway, shifts the colours after it to other rules.
QString 面板与标签规则() {
  // The [state=...] selectors read a dynamic property of the label. Qt does not apply them again
  // by itself when the property changes, so code that sets state must have the label polished
  // again.
  return QStringLiteral(R"(
QWidget#planTrackingWorkspace, QScrollArea#planTrackingScrollArea,
QScrollArea#planTrackingScrollArea > QWidget > QWidget { background: %1; }
QScrollArea#planTrackingScrollArea { border: none; }
QFrame#topDrawPanel, QFrame#planPanel, QFrame#numberPanel, QFrame#bottomInfoBar {
  background: %2; border: 1px solid %3; border-radius: 8px; }
QFrame#drawInfoCard, QFrame#infoCard { background: %4; border: 1px solid %3; border-radius: 6px; }
QFrame#emptyStatePanel { background: %4; border: 1px dashed %5; border-radius: 6px; }
QFrame#advancedParameters { background: transparent; border: none; border-top: 1px solid %3;
  border-radius: 0px; }
QLabel#panelHint, QLabel#cardCaption, QLabel#parameterLabel { color: %6; font-size: 12px; }
QLabel#parameterSourceHint { color: %6; background: %7; border: 1px solid %3; border-radius: 5px;
  padding: 7px 9px; font-size: 12px; }
QPushButton#helpIconButton, QToolButton#helpIconButton { color: %8; background: %7;
  border: 1px solid %5; border-radius: 11px; padding: 0px; font-size: 13px; font-weight: bold; }
QPushButton#helpIconButton:hover, QToolButton#helpIconButton:hover { color: %9; background: %10;
  border-color: %11; }
QPushButton#helpIconButton:pressed, QToolButton#helpIconButton:pressed { background: %11; }
QLabel#panelTitle { color: %9; font-size: 15px; font-weight: bold; }
QLabel#drawInfoValue, QLabel#infoValue { color: %9; font-size: 14px; font-weight: bold; }
QLabel#emptyStateTitle { color: %9; font-size: 17px; font-weight: bold; }
QLabel#emptyStateText, QLabel#fixedDisclaimer { color: %6; font-size: 12px; }
QLabel#fixedDisclaimer { padding: 2px 4px 0px 4px; }
QLabel#panelBadge, QLabel#planMetricPill { color: %8; background: %10; border: 1px solid %3;
  border-radius: 6px; padding: 4px 8px; }
QFrame#massSendRuntimeBar { background: %4; border: 1px solid %3; border-radius: 6px; }
QLabel#massSendRuntimeStatus { color: %8; background: %10; border: 1px solid %3;
  border-radius: 5px; padding: 4px 7px; font-size: 12px; font-weight: bold; }
QLabel#massSendRuntimeStatus[state="active"] { color: %12; border-color: %13; }
QLabel#massSendRuntimeStatus[state="paused"], QLabel#massSendRuntimeStatus[state="warning"] {
  color: %14; border-color: %14; }
QLabel#massSendRuntimeDetail { color: %6; background: transparent; border: none; font-size: 12px; }
QPushButton#runtimeResumeButton { min-width: 76px; min-height: 32px; padding: 0px 10px; color: %8;
  background: %10; border: 1px solid %11; border-radius: 5px; font-size: 12px; font-weight: bold; }
QPushButton#runtimeResumeButton:hover { color: %9; background: %15; }
)")
      .arg(T::背景色, T::面板色, T::边框色, T::输入框色, T::边框亮色, T::次要文本色, T::顶部栏色,
           T::主色浅, T::文本色)
      .arg(T::主色深, T::主色, T::成功色, T::成功色深, T::警告色, T::按钮悬停色);
}

QString 工具条规则() {
  // The right padding keeps text clear of the buttons: 34px beside 30px step buttons, 30px beside
  // the 28px drop-down, and 8px in a locked spin box. The two step buttons of 18px match the 36px
  // minimum height. A box both locked and disabled takes the :disabled colours, because the
  // selectors weigh the same and the later one wins.
  return QStringLiteral(R"(
QFrame#parameterToolbar { background: %1; border: 1px solid %2; border-radius: 6px; }
QFrame#parameterToolbar QComboBox, QFrame#parameterToolbar QSpinBox { min-height: 36px; }
QFrame#parameterToolbar QComboBox { padding-right: 30px; }
QFrame#parameterToolbar QSpinBox { padding-right: 34px; color: %3;
  font-family: "Consolas", "Microsoft YaHei UI", "%4"; font-size: 13px; }
QFrame#parameterToolbar QSpinBox[locked="true"] { padding-right: 8px; color: %5; background: %6;
  border-color: %2; }
QFrame#parameterToolbar QSpinBox:disabled { color: %3; background: %1; border-color: %2; }
QFrame#parameterToolbar QSpinBox::up-button:disabled,
QFrame#parameterToolbar QSpinBox::down-button:disabled { background: %6; border-left-color: %2; }
QFrame#parameterToolbar QSpinBox::up-button { subcontrol-origin: border;
  subcontrol-position: top right; width: 30px; height: 18px; background: %7;
  border-left: 1px solid %2; border-bottom: 1px solid %2; border-top-right-radius: 5px; }
QFrame#parameterToolbar QSpinBox::down-button { subcontrol-origin: border;
  subcontrol-position: bottom right; width: 30px; height: 18px; background: %7;
  border-left: 1px solid %2; border-bottom-right-radius: 5px; }
QFrame#parameterToolbar QSpinBox::up-button:hover,
QFrame#parameterToolbar QSpinBox::down-button:hover { background: %8; border-left-color: %9; }
QFrame#parameterToolbar QSpinBox::up-arrow { image: url(%10); width: 12px; height: 12px; }
QFrame#parameterToolbar QSpinBox::down-arrow { image: url(%11); width: 12px; height: 12px; }
QFrame#parameterToolbar QComboBox::drop-down { width: 28px; border-left: 1px solid %2;
  background: %7; border-top-right-radius: 5px; border-bottom-right-radius: 5px; }
QFrame#parameterToolbar QComboBox::drop-down:hover { background: %8; border-left-color: %9; }
QFrame#parameterToolbar QComboBox::down-arrow { image: url(%11); width: 13px; height: 13px; }
)")
      .arg(T::输入框色, T::边框色, T::文本色, T::字体族, T::主色浅, T::顶部栏色, T::按钮默认色,
           T::按钮悬停色, T::主色)
      .arg(上箭头, 下箭头);
}

QString 列表与号码框规则() {
  // Order matters for the number box: the shared first rule gives it background %1, its own later
  // rule of equal weight replaces that with %2, and focus brings %1 back. The plain
  // QHeaderView::section rule reaches any header under the styled widget; the tree and the review
  // table then override its font and padding by object name.
  return QStringLiteral(R"(
QTreeWidget#planLibraryTree, QTableWidget#planTable, QTableWidget#numberStatsTable,
QTextEdit#externalNumberHandleBox { background: %1; alternate-background-color: %2; color: %3;
  border: 1px solid %4; border-radius: 6px; selection-background-color: %5;
  selection-color: %3; }
QTreeWidget#planLibraryTree, QTableWidget#planTable { font-size: 14px; }
QTableWidget#planTable { gridline-color: %6; }
QTreeWidget#planLibraryTree::item, QTableWidget#planTable::item,
QTableWidget#numberStatsTable::item { background: transparent; color: %3; border: none; }
QTreeWidget#planLibraryTree::item { min-height: 24px; padding: 2px 4px; }
QTableWidget#planTable::item { padding: 3px 6px; }
QTreeWidget#planLibraryTree::item:alternate, QTableWidget#planTable::item:alternate,
QTableWidget#numberStatsTable::item:alternate { background: %2; }
QTreeWidget#planLibraryTree::item:selected, QTableWidget#planTable::item:selected,
QTableWidget#numberStatsTable::item:selected { background: %5; color: %3; }
QTextEdit#externalNumberHandleBox { font-family: "Consolas", "%7"; font-size: 15px;
  padding: 10px 11px; background: %2; border-color: %6; }
QTextEdit#externalNumberHandleBox:focus { border-color: %8; background: %1; }
QLabel#externalNumberPageLabel { color: %9; background: transparent; border: none;
  font-size: 12px; }
QPushButton#numberPageButton { min-height: 32px; min-width: 30px; max-width: 34px; padding: 0px;
  color: %10; background: %2; border: 1px solid %4; border-radius: 5px; font-size: 12px;
  font-weight: bold; font-family: "Consolas", "%7"; }
QPushButton#numberPageButton:hover { color: %3; background: %11; border-color: %8; }
QPushButton#numberPageButton:pressed { background: %12; }
QPushButton#numberPageButton:disabled { color: %9; background: %1; border-color: %4; }
QHeaderView::section { background: %13; color: %3; border: none; border-right: 1px solid %4;
  border-bottom: 1px solid %4; padding: 6px; }
QTreeWidget#planLibraryTree QHeaderView::section, QTableWidget#planTable QHeaderView::section {
  font-size: 13px; font-weight: bold; padding: 7px 6px; }
QTableCornerButton::section { background: %13; border: none; border-right: 1px solid %4;
  border-bottom: 1px solid %4; }
)")
      .arg(T::输入框色, T::顶部栏色, T::文本色, T::边框色, T::主色深, T::边框亮色, T::字体族,
           T::主色, T::次要文本色)
      .arg(T::主色浅, T::按钮悬停色, T::按钮选中色, T::面板浅色);
}

QString 滚动条与页签规则() {
  // The scroll bar rules carry no object name, so they reach the scroll bars of any view beneath
  // the styled widget. Zero-sized add-line and sub-line parts remove the arrow buttons, and the
  // 36px minimum keeps the handle large enough to grab in long content.
  return QStringLiteral(R"(
QScrollBar:horizontal { height: 12px; margin: 0px; background: %1; border-top: 1px solid %2; }
QScrollBar:vertical { width: 12px; margin: 0px; background: %1; border-left: 1px solid %2; }
QScrollBar::handle:horizontal { min-width: 36px; background: %3; border-radius: 5px; }
QScrollBar::handle:vertical { min-height: 36px; background: %3; border-radius: 5px; }
QScrollBar::handle:hover { background: %4; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QTabWidget#planWorkTabs::pane { border: none; background: transparent; }
QTabWidget#planWorkTabs QTabBar::tab { color: %5; background: %1; border: 1px solid %2;
  border-bottom: none; padding: 7px 12px; min-width: 110px; border-top-left-radius: 6px;
  border-top-right-radius: 6px; }
QTabWidget#planWorkTabs QTabBar::tab:selected { color: %6; background: %7; border-color: %4; }
QTabWidget#planWorkTabs QTabBar::tab:hover { color: %6; border-color: %3; }
QToolButton#planTabCloseButton { padding: 0px; margin: 0px 2px 0px 3px; color: %6; background: transparent;
  border: 1px solid transparent; border-radius: 4px; font-family: "Segoe UI Symbol", "%8";
  font-size: 17px; font-weight: bold; }
QToolButton#planTabCloseButton:hover { background: %9; border-color: %10; }
QToolButton#planTabCloseButton:pressed { background: %10; border-color: %10; }
)")
      .arg(T::输入框色, T::边框色, T::边框亮色, T::主色, T::次要文本色, T::文本色, T::面板浅色,
           T::字体族, T::错误色深)
      .arg(T::错误色);
}

QString 按钮规则() {
  // The menu arrow needs no image: a box of zero size with transparent 4px side borders and a 5px
  // coloured top border shows as a triangle pointing down. Its colour %12, 背景色, is also the
  // primary button's text and the splitter handle, so changing that value touches all three.
  return QStringLiteral(R"(
QToolButton#advancedToggleButton { min-height: 28px; padding: 0px 10px; color: %1; background: %2;
  border: 1px solid %3; border-radius: 6px; font-weight: bold; }
QToolButton#advancedToggleButton:hover, QToolButton#advancedToggleButton:checked { color: %4;
  background: %5; border-color: %6; }
QPushButton#secondaryActionButton { min-height: 32px; padding: 0px 10px; color: %1;
  background: %2; border: 1px solid %3; border-radius: 6px; font-weight: bold; }
QPushButton#secondaryActionButton:hover { color: %4; background: %5; border-color: %6; }
QPushButton#secondaryActionButton:pressed { background: %7; }
QPushButton#secondaryActionButton:disabled { color: %8; background: %9; border-color: %10; }
QPushButton#planTrendChartButton { color: %1; background: %11; border: 1px solid %10;
  border-radius: 6px; padding: 4px 8px; font-size: 12px; font-weight: normal; }
QPushButton#planTrendChartButton:hover { color: %4; border-color: %3; }
QPushButton#planTrendChartButton:pressed { background: %7; border-color: %6; }
QPushButton#planTrendChartButton:disabled { color: %8; background: %11; border-color: %10; }
QPushButton#primaryActionButton, QToolButton#primaryActionButton { min-height: 32px; color: %12;
  background: %6; border: 1px solid %6; border-radius: 6px; padding: 0px 12px;
  font-weight: bold; }
QPushButton#primaryActionButton:hover, QToolButton#primaryActionButton:hover { background: %1; }
QToolButton#primaryActionButton::menu-button { width: 22px; border-left: 1px solid %11; }
QToolButton#primaryActionButton::menu-arrow { width: 0px; height: 0px; margin-right: 7px;
  border-left: 4px solid transparent; border-right: 4px solid transparent;
  border-top: 5px solid %12; }
QSplitter::handle { background: %12; border: 1px solid %10; }
QSplitter::handle:hover { background: %11; }
)")
      .arg(T::主色浅, T::按钮默认色, T::边框亮色, T::文本色, T::按钮悬停色, T::主色, T::按钮选中色,
           T::次要文本色, T::输入框色)
      .arg(T::边框色, T::主色深, T::背景色);
}

}  // namespace plan_tracking_style

using namespace plan_tracking_style;

// Each fragment numbers its markers from %1 again, so they must be filled before joining; calling
// arg() on the joined text would mix the sets.
QString build_plan_tracking_stylesheet() {
  return 面板与标签规则() + 工具条规则() + 列表与号码框规则() + 滚动条与页签规则() + 按钮规则();
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The two menu builders write their labels out themselves instead of reading this list, so a
// changed or moved entry has to be edited in all three places.
const QStringList& chinese_text_context_menu_labels() {
  static const QStringList labels = {QStringLiteral("撤销"), QStringLiteral("重做"),
                                     QStringLiteral("剪切"), QStringLiteral("复制"),
                                     QStringLiteral("粘贴"), QStringLiteral("删除"),
                                     QStringLiteral("全选")};
  return labels;
}

// The operation must not be an empty std::function: choosing the entry would then throw
// std::bad_function_call.
void add_chinese_menu_action(QMenu* menu, const QString& label, std::function<void()> operation,
                             bool enabled) {
  QAction* action = menu->addAction(label);
  action->setEnabled(enabled);
  // The menu is the connection's context, so the lambda and the operation moved into it go away
  // with the menu. The box pointer captured by the builders stays valid that long because they
  // make the menu a child of the box.
  QObject::connect(action, &QAction::triggered, menu,
                   [operation = std::move(operation)] { operation(); });
}

// The menu is deleted with the box at the latest; a caller that wants it gone sooner must arrange
// that, as the installer does.
QMenu* build_chinese_line_edit_context_menu(QLineEdit* edit) {
  auto* menu = new QMenu(edit);
  const bool writable = !edit->isReadOnly();
  const bool selected = edit->hasSelectedText();
  // Cut and copy need the Normal echo mode so that a password does not reach the clipboard. In a
  // writable password box with selected text both are greyed, while delete stays on because it
  // takes nothing out.
  const bool normal = edit->echoMode() == QLineEdit::Normal;
  add_chinese_menu_action(
      menu, QStringLiteral("撤销"), [edit] { edit->undo(); }, writable && edit->isUndoAvailable());
  add_chinese_menu_action(
      menu, QStringLiteral("重做"), [edit] { edit->redo(); }, writable && edit->isRedoAvailable());
  menu->addSeparator();
  add_chinese_menu_action(
      menu, QStringLiteral("剪切"), [edit] { edit->cut(); }, writable && selected && normal);
  add_chinese_menu_action(
      menu, QStringLiteral("复制"), [edit] { edit->copy(); }, selected && normal);
  add_chinese_menu_action(
      menu, QStringLiteral("粘贴"), [edit] { edit->paste(); }, writable && 剪贴板有文本());
  // Needs a selection because del() without one removes the character to the right of the cursor.
  add_chinese_menu_action(
      menu, QStringLiteral("删除"), [edit] { edit->del(); }, writable && selected);
  menu->addSeparator();
  add_chinese_menu_action(
      menu, QStringLiteral("全选"), [edit] { edit->selectAll(); }, !edit->text().isEmpty());
  return menu;
}

// Follows the line edit menu, but undo state and emptiness come from the document and there is no
// echo mode to consider. In a read-only box at most copy and select all can be enabled.
QMenu* build_chinese_text_edit_context_menu(QTextEdit* edit) {
  auto* menu = new QMenu(edit);
  const bool writable = !edit->isReadOnly();
  const bool selected = edit->textCursor().hasSelection();
  const QTextDocument* document = edit->document();
  add_chinese_menu_action(
      menu, QStringLiteral("撤销"), [edit] { edit->undo(); },
      writable && document->isUndoAvailable());
  add_chinese_menu_action(
      menu, QStringLiteral("重做"), [edit] { edit->redo(); },
      writable && document->isRedoAvailable());
  menu->addSeparator();
  add_chinese_menu_action(
      menu, QStringLiteral("剪切"), [edit] { edit->cut(); }, writable && selected);
  add_chinese_menu_action(
      menu, QStringLiteral("复制"), [edit] { edit->copy(); }, selected);
  add_chinese_menu_action(
      menu, QStringLiteral("粘贴"), [edit] { edit->paste(); }, writable && 剪贴板有文本());
  // textCursor() returns a copy, yet removing the selection through it changes the document, since
  // the copy refers to the same one.
  add_chinese_menu_action(
      menu, QStringLiteral("删除"), [edit] { edit->textCursor().removeSelectedText(); },
      writable && selected);
  menu->addSeparator();
  add_chinese_menu_action(
      menu, QStringLiteral("全选"), [edit] { edit->selectAll(); }, !document->isEmpty());
  return menu;
}

// With this policy Qt emits customContextMenuRequested instead of showing the built-in menu. Call
// it once per box: a second call would add a second connection and open two menus for one click.
void install_chinese_text_context_menu(QLineEdit* edit) {
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint& point) {
    QMenu* menu = build_chinese_line_edit_context_menu(edit);
    // popup() returns while the menu is still open, so it cannot be deleted here; without this
    // attribute closed menus would pile up as children of the box.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(edit->mapToGlobal(point));
  });
}

void install_chinese_text_context_menu(QTextEdit* edit) {
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint& point) {
    QMenu* menu = build_chinese_text_edit_context_menu(edit);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A scroll area such as QTextEdit reports the point in viewport coordinates, unlike the line
    // edit above, so the viewport has to do the mapping.
    menu->popup(edit->viewport()->mapToGlobal(point));
  });
}
