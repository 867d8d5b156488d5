/*
 * Builds a frameless dialog that collects a hit pattern and a minimum match rate. Both the cancel
 * button and the "×" reject it and the start button accepts it; the values stay in the widgets
 * until get_settings reads them. The text is handed over unchecked, as typed. Since there is no
 * system title bar, the mouse handlers move the window, sharing the drag offset between press and
 * move.
 */
#include "界面模块/随机同屏/随机同屏图形搜索对话框.h"

#include "界面模块/主题配置.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace 随机同屏图形搜索对话框_文件 {

// Each arg call fills the lowest placeholders still left, so the calls must follow the numbering:
// five colours for %1 to %5, the radius for %6 wherever it occurs, three colours for %7 to %9,
// then %10. Adding a placeholder in the middle means renumbering and reordering the calls.
QString 对话框样式() {
  using T = 主题配置;
  return QStringLiteral(
             "QDialog#图形搜索对话框 { background-color: %1; color: %2; border: 1px solid %5; "
             "border-radius: %6px; }"
             "QLabel { color: %3; background: transparent; border: none; font-size: 12px; }"
             "QPlainTextEdit, QSpinBox { color: %2; background-color: %4; border: 1px solid %5; "
             "border-radius: %6px; padding: 4px; font-size: 12px; }"
             "QPushButton { color: %2; background-color: %7; border: 1px solid %8; "
             "border-radius: %6px; padding: 5px 10px; font-size: 12px; }"
             "QPushButton:hover { background-color: %9; border: 1px solid %10; }")
      .arg(T::背景色, T::文本色, T::次要文本色, T::输入框色, T::边框亮色)
      .arg(T::圆角小)
      .arg(T::按钮默认色, T::边框色, T::按钮悬停色)
      .arg(T::主色);
}

// Set on the start button itself, where it takes precedence over the dialog's general QPushButton
// rules. The radius again has its own call between the colours, because it is %4.
QString 开始按钮样式() {
  using T = 主题配置;
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 5px 14px; font-weight: bold; }"
             "QPushButton:hover { background-color: %5; border: 1px solid %6; }")
      .arg(T::文本色, T::按钮选中色, T::按钮选中边框色)
      .arg(T::圆角小)
      .arg(T::按钮悬停色, T::主色);
}

QString 关闭按钮样式() {
  using T = 主题配置;
  return QStringLiteral(
             "QPushButton { background: transparent; border: none; color: %1; padding: 0px; "
             "font-size: 16px; font-weight: bold; border-radius: 6px; }"
             "QPushButton:hover { background-color: %2; color: white; border: none; }")
      .arg(T::文本色, T::错误色);
}

// The box is returned without a parent and gets one when it is added to a layout of the dialog.
QSpinBox* 数字框(int 最小, int 最大, int 初值, int 宽度) {
  auto* box = new QSpinBox;
  // The range must come before the value: a new QSpinBox ends at 99, so an initial value of 100
  // would be cut to 99.
  box->setRange(最小, 最大);
  box->setValue(初值);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setFixedWidth(宽度);
  return box;
}

}  // namespace 随机同屏图形搜索对话框_文件

// Widgets are created without a parent; the layouts end up inside the one installed on the dialog,
// which makes the dialog their owner.
RandomPatternSearchDialog::RandomPatternSearchDialog(QWidget* parent) : QDialog(parent) {
  using namespace 随机同屏图形搜索对话框_文件;
  // Framed by the program, as its other boxes are, not by the window manager.
  setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
  // The style sheet selects the dialog by this name, so the two must be changed together or the
  // background and border are lost.
  setObjectName(QStringLiteral("图形搜索对话框"));
  setAttribute(Qt::WA_StyledBackground, true);
  setWindowTitle(QStringLiteral("图形搜索"));
  setMinimumWidth(430);
  setStyleSheet(对话框样式());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(9);

  auto* title_line = new QHBoxLayout;
  title_line->setContentsMargins(0, 0, 0, 0);
  // Takes its text from the window title, which therefore has to be set earlier.
  m_title_label = new QLabel(windowTitle());
  m_title_label->setObjectName(QStringLiteral("图形搜索标题"));
  m_title_label->setStyleSheet(
      QStringLiteral("color: %1; font-size: 14px; font-weight: 700;").arg(主题配置::文本色));
  title_line->addWidget(m_title_label, 1);
  m_close_button = new QPushButton(QStringLiteral("×"));
  m_close_button->setFixedSize(28, 28);
  m_close_button->setCursor(Qt::PointingHandCursor);
  m_close_button->setStyleSheet(关闭按钮样式());
  connect(m_close_button, &QPushButton::clicked, this, &QDialog::reject);
  title_line->addWidget(m_close_button);
  layout->addLayout(title_line);
  auto* intro = new QLabel(QStringLiteral("1 表示命中，0 表示未中，其它字符表示忽略并随机补齐。"));
  intro->setWordWrap(true);
  layout->addWidget(intro);

  m_pattern_edit = new QPlainTextEdit;
  m_pattern_edit->setFixedHeight(92);
  // Twenty zeros, the same length as the quick-fill count starts with.
  m_pattern_edit->setPlainText(QString(20, QLatin1Char('0')));
  layout->addWidget(m_pattern_edit);

  auto* rate = new QHBoxLayout;
  rate->setContentsMargins(0, 0, 0, 0);
  rate->setSpacing(8);
  rate->addWidget(new QLabel(QStringLiteral("匹配率:")));
  // The range keeps the returned rate between 50 and 100 percent.
  m_match_rate_input = 数字框(50, 100, 100, 86);
  m_match_rate_input->setSuffix(QStringLiteral(" %"));
  rate->addWidget(m_match_rate_input);
  rate->addStretch(1);
  layout->addLayout(rate);

  auto* quick = new QHBoxLayout;
  quick->setContentsMargins(0, 0, 0, 0);
  quick->setSpacing(8);
  auto* fill = new QPushButton(QStringLiteral("快捷输入"));
  connect(fill, &QPushButton::clicked, this, [this] { fill_zero_pattern(); });
  quick->addWidget(fill);
  // The upper end equals the default max_length of normalize_pattern_text, so a filled pattern is
  // not cut by it.
  m_quick_count_input = 数字框(1, 120, 20, 66);
  quick->addWidget(m_quick_count_input);
  quick->addWidget(new QLabel(QStringLiteral("个 0")));
  quick->addStretch(1);
  layout->addLayout(quick);

  auto* note = new QLabel(QStringLiteral(
      "左到右对应最近若干期从旧到新；搜索结果只作为历史形态参考，不代表下一期保证出现。"));
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 2, 0, 0);
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  auto* start = new QPushButton(QStringLiteral("开始搜索"));
  start->setStyleSheet(开始按钮样式());
  // Enter starts the search from the spin boxes, but inside the pattern box it inserts a line
  // break, which normalisation later drops as a separator.
  start->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(start, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(cancel);
  buttons->addWidget(start);
  layout->addLayout(buttons);
}

void RandomPatternSearchDialog::mousePressEvent(QMouseEvent* event) {
  // Remembers where inside the window the press fell. With the window at (100, 100) and a press at
  // (130, 110) the offset is (30, 10); moving the pointer to (200, 150) then puts the window at
  // (170, 140). A press of another button resets the offset and so ends dragging.
  m_drag_offset = event->button() == Qt::LeftButton
                      ? event->globalPosition().toPoint() - frameGeometry().topLeft()
                      : QPoint();
  QDialog::mousePressEvent(event);
}

void RandomPatternSearchDialog::mouseMoveEvent(QMouseEvent* event) {
  // Move events report no single button, so the held buttons are tested instead. A null offset
  // means that no drag has begun.
  if ((event->buttons() & Qt::LeftButton) != 0 && !m_drag_offset.isNull()) {
    move(event->globalPosition().toPoint() - m_drag_offset);
  }
  QDialog::mouseMoveEvent(event);
}

void RandomPatternSearchDialog::fill_zero_pattern() {
  // Replaces the whole pattern; whatever was typed before is gone.
  m_pattern_edit->setPlainText(QString(m_quick_count_input->value(), QLatin1Char('0')));
}

// Separators and other characters are still in the text, so it needs normalize_pattern_text before
// its length or places mean anything.
图形搜索设置 RandomPatternSearchDialog::get_settings() const {
  return {m_pattern_edit->toPlainText(), m_match_rate_input->value()};
}
