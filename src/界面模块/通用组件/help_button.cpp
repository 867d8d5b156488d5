/*
 * Provides a small "?" button that opens a modal dialog with a title and a read-only, scrollable
 * explanation. The button keeps both texts and builds a fresh HelpDialog from them on each click,
 * so nothing is created until help is asked for. The dialog sets its own style sheet, whereas the
 * button depends on global_style() being part of a sheet that applies to it.
 */
#include "界面模块/通用组件/help_button.h"

#include "界面模块/主题配置.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

HelpButton::HelpButton(const QString& title, const QString& text, int size, QWidget* parent)
    : QPushButton(QStringLiteral("?"), parent), m_help_title(title), m_help_text(text) {
  setObjectName(QStringLiteral("helpIconButton"));
  setFixedSize(size, size);
  setCursor(Qt::PointingHandCursor);
  // Keeps the keyboard focus in the form when the button is clicked, and leaves the button out of
  // the Tab order.
  setFocusPolicy(Qt::NoFocus);
  setToolTip(QStringLiteral("查看「") + title + QStringLiteral("」说明"));
  connect(this, &QPushButton::clicked, this, &HelpButton::显示说明);
}

void HelpButton::显示说明() {
  // The dialog is a child of this button, so without WA_DeleteOnClose each click would leave one
  // more hidden dialog alive until the button is destroyed. It is gone once exec() returns and
  // must not be used after that.
  auto* dialog = new HelpDialog(m_help_title, m_help_text, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->exec();
}

// The 13px radius is half of the constructor's default size of 26, which makes a button of that
// size a circle.
QString HelpButton::global_style() {
  using T = 主题配置;
  return QStringLiteral(
             "QPushButton#helpIconButton { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: 13px; font-size: 13px; font-weight: bold; padding: 0px; }\n"
             "QPushButton#helpIconButton:hover { color: %4; background-color: #1d3a4a; "
             "border-color: %1; }\n"
             "QPushButton#helpIconButton:disabled { color: #6f8496; background-color: #07111d; "
             "border-color: #2a4052; }\n")
      .arg(T::主色浅, T::顶部栏色, T::边框亮色, T::文本色);
}

HelpDialog::HelpDialog(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), m_help_title(title), m_help_text(text) {
  using T = 主题配置;
  setObjectName(QStringLiteral("helpButtonDialog"));
  setWindowTitle(title);
  setModal(true);
  setMinimumWidth(520);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 18, 18, 18);
  layout->setSpacing(12);

  auto* title_label = new QLabel(title, this);
  title_label->setObjectName(QStringLiteral("helpDialogTitle"));
  title_label->setWordWrap(true);
  title_label->setTextFormat(Qt::PlainText);
  layout->addWidget(title_label);

  auto* content = new QPlainTextEdit(this);
  content->setObjectName(QStringLiteral("helpDialogContent"));
  content->setReadOnly(true);
  content->setPlainText(text);
  content->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  content->setMinimumHeight(180);
  layout->addWidget(content, 1);

  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* close_button = new QPushButton(QStringLiteral("关闭"), this);
  close_button->setObjectName(QStringLiteral("helpDialogCloseButton"));
  close_button->setMinimumWidth(96);
  connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close_button);
  layout->addLayout(row);

  // Chained arg() calls fill the lowest marker still left: the six strings take %1 to %6, the
  // radius takes %7 and the last colour takes %8. Reordering the calls would swap values without
  // any error.
  setStyleSheet(
      QStringLiteral(
          "QDialog#helpButtonDialog { background-color: %1; font-family: '%2'; }\n"
          "QLabel#helpDialogTitle { color: %3; font-size: 17px; font-weight: bold; }\n"
          "QPlainTextEdit#helpDialogContent { color: %4; background-color: %5; border: 1px solid "
          "%6; border-radius: %7px; padding: 10px; font-size: 13px; }\n"
          "QPushButton#helpDialogCloseButton { color: %1; background-color: %3; border: 1px solid "
          "%3; border-radius: %7px; min-height: 32px; padding: 0px 18px; font-weight: bold; }\n"
          "QPushButton#helpDialogCloseButton:hover { background-color: %8; border-color: %8; }\n")
          .arg(T::背景色, T::字体族, T::主色浅, T::次要文本色, T::输入框色, T::边框色)
          .arg(T::圆角小)
          .arg(T::主色));
}
