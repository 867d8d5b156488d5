/*
 * Asks for a scheme name in a modal dialog whose field starts with the default name. The name
 * returned by get_scheme_name() begins as that default and changes only in the confirm step, which
 * both the confirm button and Enter in the field reach. After a cancel it therefore still returns
 * the default, and the caller must look at the dialog's result to tell the cases apart.
 */
#include "界面模块/通用组件/scheme_name_dialog.h"

#include "界面模块/主题配置.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace scheme_name_dialog_cpp {

// One arg() call takes at most nine strings here, so the hover colour for %10 goes in a second
// call.
QString 样式() {
  return QStringLiteral(
             "QDialog { background: %1; border: 1px solid %2; border-radius: %3px; }"
             "QLabel { color: %4; font-size: 13px; }"
             "QLineEdit { background: %5; color: %4; font-size: 14px; border: 1px solid %2;"
             " border-radius: %3px; padding: 4px 8px; }"
             "QLineEdit:focus { border: 1px solid %6; }"
             "QPushButton { min-width: 70px; font-size: 13px; padding: 6px 14px;"
             " border-radius: %3px; }"
             "QPushButton#primaryButton { font-weight: bold; background: %7; color: %4;"
             " border: 1px solid %6; }"
             "QPushButton#secondaryButton { font-weight: normal; background: %8; color: %9;"
             " border: 1px solid %2; }"
             "QPushButton:hover { background: %10; }")
      .arg(主题配置::面板色, 主题配置::边框亮色, QString::number(主题配置::圆角中),
           主题配置::文本色, 主题配置::输入框色, 主题配置::主色, 主题配置::主色深,
           主题配置::按钮默认色, 主题配置::主色浅)
      .arg(主题配置::按钮悬停色);
}

}  // namespace scheme_name_dialog_cpp

SchemeNameDialog::SchemeNameDialog(const QString& default_name, QWidget* parent)
    : QDialog(parent), m_name(default_name) {
  setWindowTitle(QStringLiteral("添加方案"));
  setModal(true);
  setMinimumWidth(320);
  setStyleSheet(scheme_name_dialog_cpp::样式());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 16, 18, 16);
  layout->setSpacing(12);
  auto* hint = new QLabel(QStringLiteral("请输入方案名称，方便区分多个方案："), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  m_field = new QLineEdit(default_name, this);
  // With the whole default selected, the first typed character replaces it.
  m_field->selectAll();
  layout->addWidget(m_field);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(10);
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("secondaryButton"));
  // QDialog also handles Enter typed in the field and would click an auto-default button, the
  // first of which would be this cancel button. With the flag off on both buttons, Enter in the
  // field reaches only returnPressed.
  cancel->setAutoDefault(false);
  auto* confirm = new QPushButton(QStringLiteral("确定"), this);
  confirm->setObjectName(QStringLiteral("primaryButton"));
  confirm->setAutoDefault(false);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, this, [this] { 确认(); });
  connect(m_field, &QLineEdit::returnPressed, this, [this] { 确认(); });
  m_field->setFocus();
}

// Surrounding spaces are dropped, so "  A " becomes "A". A field of only spaces counts as empty
// and still accepts the dialog.
void SchemeNameDialog::确认() {
  const QString text = m_field->text().trimmed();
  if (!text.isEmpty()) m_name = text;
  accept();
}
