/*
 * Supplies the style sheets, widget factories and dialog shell from which settings dialogs are put
 * together. The sheet functions fill numbered markers with 主题配置 constants on every call, and the
 * factories attach such sheets to the labels, frames and lists they create. A dialog derives from
 * the shell, adds a header, a scroll page and groups to its main layout, and appends the button
 * row last. Placing a returned widget in a layout is left to the caller. The shell's two mouse
 * handlers share a drag offset that lets the user move the frameless window.
 */
#include "界面模块/主窗口/设置弹窗组件.h"

#include "界面模块/主题配置.h"
#include "界面模块/基础架构/滚轮需聚焦.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using T = 主题配置;

// The two-value arg fills %1 and %2 in one pass, and each later arg takes the lowest marker still
// left, so the radius lands in %3 and the font in %4. Reordering the calls would put values in the
// wrong places.
QString 系统设置窗口样式() {
  return QStringLiteral(
             "QDialog { background-color: %1; border: 1px solid %2; border-radius: %3px; "
             "font-family: '%4'; }")
      .arg(T::面板色, T::边框亮色)
      .arg(T::圆角中)
      .arg(T::字体族);
}

// The two-step child selector reaches the content widget: a scroll area's child is its viewport,
// and the viewport's child is the widget given to setWidget. Zero-height line buttons remove the
// arrows, and the minimum handle height keeps the handle of a long page large enough to grab.
QString 系统设置滚动区样式() {
  return QStringLiteral(
             "QScrollArea { background: transparent; border: none; }"
             "QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
             "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 0; }"
             "QScrollBar::handle:vertical { background: %1; border-radius: 4px; "
             "min-height: 30px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: "
             "transparent; }")
      .arg(T::边框亮色);
}

// QLabel derives from QFrame, so this selector also matches labels inside the group. A label
// placed there needs border: none and a transparent background in its own sheet, as 系统设置说明文字样式
// has, or it is drawn as a box of its own.
QString 系统设置分组样式() {
  return QStringLiteral(
             "QFrame { background-color: %1; border: 1px solid %2; border-radius: %3px; }")
      .arg(T::背景色, T::边框色)
      .arg(T::圆角中);
}

QString 系统设置说明文字样式() {
  return QStringLiteral(
             "color: %1; font-size: 12px; line-height: 18px; border: none; "
             "background: transparent;")
      .arg(T::次要文本色);
}

// Marker %8 occurs twice in the checked rule, so fill and border take the same colour. The checked
// rule follows the hover rule with equal weight, which lets a checked button keep its look under
// the pointer. It has an effect only on a button made checkable.
QString 系统设置开关按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; font-size: 12px; font-weight: 700; }"
             "QPushButton:hover { color: %5; border-color: %6; }"
             "QPushButton:checked { color: %7; background-color: %8; border-color: %8; }")
      .arg(T::次要文本色, T::输入框色, T::边框色)
      .arg(T::圆角小)
      .arg(T::文本色, T::边框亮色, T::背景色, T::主色);
}

// Marker %3 serves twice: as the border and as the text colour when disabled, which dims the
// caption to the border's colour.
QString 系统设置预设按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 0 12px; font-size: 12px; }"
             "QPushButton:hover { color: %5; background-color: %6; border-color: %7; }"
             "QPushButton:disabled { color: %3; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框色)
      .arg(T::圆角小)
      .arg(T::文本色, T::按钮悬停色, T::主色);
}

// 强调色 colours only the text; fill and border stay the theme's. It goes into the sheet as it is, so
// it must be a colour in style sheet syntax, such as #ff0000.
QString 系统设置状态条样式(const QString& 强调色) {
  return QStringLiteral(
             "QLabel { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 6px 10px; font-size: 12px; "
             "font-weight: 600; }")
      .arg(强调色, T::输入框色, T::边框色)
      .arg(T::圆角小);
}

QString 系统设置主按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %2; "
             "border-radius: %3px; font-size: 13px; font-weight: 700; }"
             "QPushButton:hover { background-color: %4; border-color: %4; }")
      .arg(T::背景色, T::主色)
      .arg(T::圆角小)
      .arg(T::主色浅);
}

QString 系统设置次按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background: transparent; border: 1px solid %2; "
             "border-radius: %3px; font-size: 13px; font-weight: 600; }"
             "QPushButton:hover { color: %4; background-color: %5; border-color: %6; }")
      .arg(T::次要文本色, T::边框色)
      .arg(T::圆角小)
      .arg(T::文本色, T::按钮悬停色, T::边框亮色);
}

// There is no selector, so the declarations apply to whatever widget receives the sheet, and to
// its children as well.
QString 系统设置输入框样式() {
  return QStringLiteral(
             "color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 8px 10px; min-height: 32px; "
             "font-size: 13px; selection-background-color: %5;")
      .arg(T::文本色, T::输入框色, T::边框色)
      .arg(T::圆角小)
      .arg(T::主色深);
}

namespace {

// Plain text format stops QLabel from detecting rich text, so a title containing <b> is shown
// literally.
QLabel* 无边框标签(const QString& text, const QString& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(style);
  return label;
}

}  // namespace

// The object name and the # selector belong together: they limit the border to this frame and keep
// it off the labels inside, which are QFrames too. Changing only one of them loses both fill and
// border.
QFrame* 创建设置弹窗顶部区(const QString& 标题文本, const QString& 说明文本,
                           const QString& 徽章文本, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("settingsDialogHeader"));
  frame->setStyleSheet(QStringLiteral("QFrame#settingsDialogHeader { background-color: %1; "
                                      "border: 1px solid %2; border-radius: %3px; }")
                           .arg(T::背景色, T::边框色)
                           .arg(T::圆角中));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(18, 14, 18, 14);
  row->setSpacing(12);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  column->addWidget(无边框标签(标题文本,
                               QStringLiteral("color: %1; font-size: 18px; font-weight: 700; "
                                              "border: none; background: transparent;")
                                   .arg(T::文本色),
                               frame));
  QLabel* text = 无边框标签(说明文本,
                            QStringLiteral("color: %1; font-size: 13px; border: none; "
                                           "background: transparent;")
                                .arg(T::次要文本色),
                            frame);
  text->setWordWrap(true);
  column->addWidget(text);
  // Stretch 1 hands spare width to the text column, while the badge, added with stretch 0, keeps
  // its own width at the right edge.
  row->addLayout(column, 1);
  QLabel* badge = 无边框标签(徽章文本,
                             QStringLiteral("color: %1; background-color: %2; border: 1px solid "
                                            "%3; border-radius: 6px; padding: 0 12px; "
                                            "font-size: 12px; font-weight: 600;")
                                 .arg(T::主色浅, T::按钮默认色, T::主色深),
                             frame);
  badge->setFixedHeight(28);
  badge->setAlignment(Qt::AlignCenter);
  row->addWidget(badge, 0, Qt::AlignVCenter);
  return frame;
}

// Heading and note are already in the layout when it is returned, so rows the caller adds land
// beneath them. The frame owns the layout; with a null parent the frame itself has no owner until
// the caller places it.
std::pair<QFrame*, QVBoxLayout*> 创建系统设置分组(const QString& 标题文本, const QString& 说明文本,
                                                  QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setStyleSheet(系统设置分组样式());
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(10);
  layout->addWidget(无边框标签(标题文本,
                               QStringLiteral("color: %1; font-size: 14px; font-weight: 700; "
                                              "border: none; background: transparent;")
                                   .arg(T::文本色),
                               frame));
  QLabel* text = 无边框标签(说明文本, 系统设置说明文字样式(), frame);
  text->setWordWrap(true);
  layout->addWidget(text);
  return {frame, layout};
}

// 保存按钮() and 取消按钮() return null until 添加保存取消按钮 has run. The width and height are a starting size,
// not a fixed one.
SettingsDialogShell::SettingsDialogShell(const QString& 标题, int 宽, int 高, QWidget* parent)
    : QDialog(parent) {
  启用滚轮需聚焦();
  setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
  setAttribute(Qt::WA_StyledBackground, true);
  setModal(true);
  setWindowTitle(标题);
  resize(宽, 高);
  setStyleSheet(系统设置窗口样式());
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(28, 24, 28, 22);
  m_layout->setSpacing(16);
}

设置滚动页 创建设置滚动页(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(系统设置滚动区样式());
  auto* content = new QWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 8, 0);
  column->setSpacing(14);
  // The column has to be installed before this call, because Qt expects the content's layout to
  // exist by then. The scroll area takes ownership of the content.
  scroll->setWidget(content);
  return {scroll, content, column};
}

// Appends to the bottom of the main layout, so call it once, after the page content is in place.
// Both buttons merely end the dialog with a result; storing anything is up to the code that opened
// it.
void SettingsDialogShell::添加保存取消按钮() {
  auto* row = new QHBoxLayout;
  row->addStretch();
  m_save = new QPushButton(QStringLiteral("保存"), this);
  m_save->setFixedSize(92, 34);
  m_save->setStyleSheet(系统设置主按钮样式());
  m_save->setCursor(Qt::PointingHandCursor);
  // As the default button, 保存 also answers the Enter key.
  m_save->setDefault(true);
  m_cancel = new QPushButton(QStringLiteral("取消"), this);
  m_cancel->setFixedSize(92, 34);
  m_cancel->setStyleSheet(系统设置次按钮样式());
  m_cancel->setCursor(Qt::PointingHandCursor);
  connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(m_save);
  row->addWidget(m_cancel);
  m_layout->addLayout(row);
}

// Stores how far the cursor is from the window's corner. With the window at (100, 100) and a press
// at (150, 120) the offset is (50, 20); moving the cursor to (170, 130) then puts the window at
// (120, 110).
void SettingsDialogShell::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_drag_offset = event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
  QDialog::mousePressEvent(event);
}

void SettingsDialogShell::mouseMoveEvent(QMouseEvent* event) {
  // The held button ends the drag, since the offset is not cleared on release. An offset of (0, 0)
  // counts as no press recorded.
  if ((event->buttons() & Qt::LeftButton) != 0 && !m_drag_offset.isNull()) {
    move(event->globalPosition().toPoint() - m_drag_offset);
  }
  QDialog::mouseMoveEvent(event);
}

QLabel* 设置行标签(const QString& 文本, QWidget* parent) {
  auto* label = new QLabel(文本, parent);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600; border: none; "
                                      "background: transparent;")
                           .arg(主题配置::文本色));
  return label;
}

QLabel* 设置说明标签(const QString& 文本, QWidget* parent) {
  auto* label = new QLabel(文本, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(系统设置说明文字样式());
  return label;
}

// The contains test is needed because setCurrentText on a non-editable list ignores unknown text
// and would leave the first item showing. With items A and B, a stored C and default B, the list
// shows B. If the default is missing as well, the first item stays selected.
QComboBox* 设置选项列表(const QStringList& 选项, const QString& 已存, const QString& 默认,
                        QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItems(选项);
  box->setCurrentText(选项.contains(已存) ? 已存 : 默认);
  box->setStyleSheet(系统设置输入框样式());
  return box;
}
