/*
 * Wraps Qt's modal file dialog and the shared styled message box so that callers get plain values
 * back.
 */
#include "界面模块/脚本分析/脚本分析对话框.h"

#include "界面模块/通用组件/消息弹窗.h"

#include <QFileDialog>

std::optional<QString> 模态脚本分析对话框::选择脚本包(QWidget* 父窗口, const QString& 标题,
                                                      const QString& 过滤器) {
  const QString path = QFileDialog::getOpenFileName(父窗口, 标题, QString(), 过滤器);
  // getOpenFileName returns an empty string on cancel, which is passed on as no value.
  if (path.isEmpty()) {
    return std::nullopt;
  }
  return path;
}

void 模态脚本分析对话框::显示警告(QWidget* 父窗口, const QString& 标题, const QString& 文本) {
  show_styled_message(父窗口, 标题, 文本, 消息类型::警告);
}

bool 模态脚本分析对话框::询问(QWidget* 父窗口, const QString& 标题, const QString& 文本) {
  return show_styled_message(父窗口, 标题, 文本, 消息类型::询问,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
