/*
 * Creates the panels and summary cards of the analysis pages and composes their style sheets from
 * the theme's colours. The factories set object names, and 数字分析控件样式 addresses those names, so the
 * two sides work only while the names agree and the sheet is set on an ancestor of the widgets.
 * The smaller style functions use bare type selectors for widgets that are styled one by one. Both
 * kinds of button sheet draw on the shared rule builders 分段按钮规则 and 轻量按钮规则, so a change there
 * reaches the page sheet and the single-widget sheets alike.
 */
#include "界面模块/通用组件/数字分析组件.h"

#include "界面模块/主题配置.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

#include <optional>

namespace 数字分析组件 {

using T = 主题配置;

std::pair<QFrame*, QBoxLayout*> 创建面板(QWidget* parent, const QString& 布局方向) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("analysisPanel"));
  // Any direction other than "横向" gives a vertical layout. The casts are required because the two
  // layout classes are siblings, and the conditional operator finds no common pointer type for
  // them.
  QBoxLayout* layout = 布局方向 == QStringLiteral("横向")
                           ? static_cast<QBoxLayout*>(new QHBoxLayout(panel))
                           : static_cast<QBoxLayout*>(new QVBoxLayout(panel));
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(12);
  return {panel, layout};
}

std::pair<QFrame*, QLabel*> 创建摘要卡片(QWidget* parent, const QString& 标题,
                                         const QString& 数值) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("summaryCard"));
  card->setMinimumHeight(74);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(5);
  auto* title = new QLabel(标题, card);
  title->setObjectName(QStringLiteral("summaryTitle"));
  // Plain text shows characters such as "<" literally; the default format of QLabel would try to
  // detect rich text.
  title->setTextFormat(Qt::PlainText);
  auto* value = new QLabel(数值, card);
  value->setObjectName(QStringLiteral("summaryValue"));
  value->setTextFormat(Qt::PlainText);
  // Lets a long summary sentence run over several lines instead of forcing the card wider.
  value->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(value, 1);
  return {card, value};
}

namespace {

QString 圆角文本(std::optional<int> 圆角) { return QString::number(圆角.value_or(T::圆角小)); }

// The segment button rules for one selector.
QString 分段按钮规则(const QString& sel, const QString& radius) {
  // The first arg call fills %1 to %9 and the second fills the marker left over, %10. %8 is the
  // hover border and also the checked fill. The checked rule follows the hover rule with equal
  // specificity, so a checked button keeps its fill under the pointer.
  return QStringLiteral(
             "%1 { min-height: 32px; padding: 0 12px; color: %2; background-color: %3; "
             "border: 1px solid %4; border-radius: %5px; font-size: 12px; font-weight: bold; }"
             "%1:hover { color: %6; background-color: %7; border-color: %8; }"
             "%1:checked { color: %9; background-color: %8; border-color: %10; }")
      .arg(sel, T::次要文本色, T::按钮默认色, T::边框色, radius, T::文本色, T::按钮悬停色, T::主色,
           T::背景色)
      .arg(T::主色浅);
}

QString 轻量按钮规则(const QString& sel, const QString& radius, bool pressed) {
  QString rules =
      QStringLiteral(
          "%1 { min-height: 32px; padding: 0 14px; color: %2; background-color: %3; "
          "border: 1px solid %4; border-radius: %5px; font-size: 12px; font-weight: bold; }"
          "%1:hover { color: %6; background-color: %7; border-color: %8; }")
          .arg(sel, T::主色浅, T::按钮默认色, T::边框亮色, radius, T::文本色, T::按钮悬停色,
               T::主色);
  // Appended after the hover rule so that it wins while the button is held down; it changes the
  // background alone, and the text and border colours stay those of hover. The added string has
  // its own numbering from %1.
  if (pressed) {
    rules += QStringLiteral("%1:pressed { background-color: %2; }").arg(sel, T::按钮选中色);
  }
  return rules;
}

}  // namespace

// The # selectors match object names set by the factories above and by the tool bar code. A name
// changed on one side leaves the widget unstyled without any error. The rules for input boxes,
// tables and scroll bars go by type, so they reach such widgets anywhere below the one that
// carries the sheet.
QString 数字分析控件样式() {
  const QString r = 圆角文本(std::nullopt);
  QString sheet =
      QStringLiteral(
          "QFrame#analysisPanel, QFrame#summaryCard { background-color: %1; border: 1px solid "
          "%2; border-radius: %3px; }"
          "QFrame#parameterToolbar { background-color: %4; border: 1px solid %5; "
          "border-radius: %3px; }"
          "QLabel#parameterLabel { color: %6; font-size: 12px; font-weight: bold; "
          "background: transparent; }"
          "QLabel#summaryValue { color: %7; font-size: 20px; font-weight: bold; "
          "background: transparent; }"
          "QLabel#summaryTitle { color: %6; font-size: 12px; background: transparent; }")
          .arg(T::面板色, T::边框色, r, T::顶部栏色, T::边框亮色, T::次要文本色, T::文本色);
  // The popup list of a combo box has a rule of its own, because the colours of the closed box do
  // not style its item view.
  sheet += QStringLiteral(
               "QSpinBox, QComboBox { color: %1; background-color: %2; border: 1px solid %3; "
               "border-radius: %4px; min-height: 32px; padding: 0 8px; font-size: 13px; }"
               "QSpinBox:focus, QComboBox:focus { border-color: %5; }"
               "QComboBox::drop-down { border: none; width: 24px; }"
               "QComboBox QAbstractItemView { background-color: %6; color: %1; "
               "border: 1px solid %3; selection-background-color: %7; }")
               .arg(T::文本色, T::输入框色, T::边框色, r, T::主色, T::面板色, T::面板浅色);
  // A compiled resource: no install path can break the url().
  sheet += QStringLiteral(
               "QCheckBox { color: %1; spacing: 6px; font-size: 13px; background: transparent; }"
               "QCheckBox::indicator { width: 16px; height: 16px; border-radius: 3px; "
               "border: 1px solid %2; background-color: %3; }"
               "QCheckBox::indicator:checked { background-color: %4; border: 2px solid %5; "
               "image: url(%6); }")
               .arg(T::次要文本色, T::边框亮色, T::输入框色, T::按钮选中色, T::主色浅, T::勾选图标);
  // One name at a time: a pseudo-state written once would bind to the last selector only.
  sheet += 分段按钮规则(QStringLiteral("QPushButton#periodPresetButton"), r);
  sheet += 分段按钮规则(QStringLiteral("QPushButton#positionSegmentButton"), r);
  // No pressed rule here, so a held button keeps its hover look; 轻量工具按钮样式 is the variant that has
  // one.
  sheet += 轻量按钮规则(QStringLiteral("QPushButton#lightToolButton"), r, false);
  // The font family stands in quotes so that a name with spaces remains one value. Setting the
  // add-line and sub-line heights to 0 removes the scroll bar's arrow buttons.
  sheet += QStringLiteral(
               "QTableWidget, QTableView { background-color: %1; color: %2; border: none; "
               "gridline-color: %3; font-family: '%4'; font-size: 13px; "
               "selection-background-color: %5; }"
               "QTableWidget::item, QTableView::item { padding: 6px; border: none; }"
               "QHeaderView::section { background-color: %6; color: %7; padding: 8px; "
               "border: none; border-bottom: 1px solid %3; font-weight: bold; font-size: 13px; }"
               "QScrollBar:vertical { background-color: %6; width: 10px; margin: 0; }"
               "QScrollBar::handle:vertical { background-color: %8; min-height: 32px; "
               "border-radius: 5px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }")
               .arg(T::背景色, T::文本色, T::边框色, T::字体族, T::面板浅色, T::面板色, T::主色浅,
                    T::边框亮色);
  return sheet;
}

// A type selector also matches subclasses, and QLabel derives from QFrame, so the rule reaches
// labels inside the frame too; 参数标签样式 gives a label its own transparent background.
QString 参数工具条样式(std::optional<int> 圆角) {
  return QStringLiteral(
             "QFrame { background-color: %1; border: 1px solid %2; border-radius: %3px; }")
      .arg(T::顶部栏色, T::边框亮色, 圆角文本(圆角));
}

QString 参数标签样式() {
  return QStringLiteral(
             "QLabel { color: %1; font-size: 12px; font-weight: bold; "
             "background: transparent; }")
      .arg(T::次要文本色);
}

// Same look as the named segment buttons of the page sheet, but the bare selector styles any push
// button at or below the widget that gets it.
QString 分段按钮样式(std::optional<int> 圆角) {
  return 分段按钮规则(QStringLiteral("QPushButton"), 圆角文本(圆角));
}

QString 排序星级按钮样式(std::optional<int> 圆角) {
  // The chosen star stays dark, marked by its text and border only.
  return QStringLiteral(
             "QPushButton { min-height: 32px; padding: 0 12px; color: %1; background-color: %2; "
             "border: 1px solid %3; border-radius: %4px; font-size: 12px; font-weight: bold; }"
             "QPushButton:hover { color: %5; background-color: %6; border-color: %7; }"
             "QPushButton:checked { color: %8; background-color: %2; border: 1px solid %9; }"
             "QPushButton:checked:hover { color: %5; background-color: %10; border-color: %8; }"
             "QPushButton:disabled { color: %3; background-color: %11; border-color: %3; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色, 圆角文本(圆角), T::文本色, T::按钮悬停色,
           T::边框亮色, T::主色浅, T::主色)
      .arg(T::按钮选中色, T::背景色);
}

// Unlike the page sheet's light buttons, these darken or change fill while pressed, through the
// optional rule of 轻量按钮规则.
QString 轻量工具按钮样式(std::optional<int> 圆角) {
  return 轻量按钮规则(QStringLiteral("QPushButton"), 圆角文本(圆角), true);
}

}  // namespace 数字分析组件
