/*
 * Puts the page's questions and notices on screen: three calls go through the shared styled
 * message box, and the real-start confirmation runs its own dialog and hands back the ceiling read
 * from it.
 */
#include "界面模块/智能投注/智能投注对话框呈现器.h"

#include "界面模块/智能投注/智能投注真实启动确认.h"
#include "界面模块/通用组件/消息弹窗.h"

void SmartBettingDialogs::警告(QWidget* parent, const QString& title, const QString& text) {
  show_styled_message(parent, title, text, 消息类型::警告);
}

void SmartBettingDialogs::信息(QWidget* parent, const QString& title, const QString& text) {
  show_styled_message(parent, title, text, 消息类型::信息);
}

bool SmartBettingDialogs::询问(QWidget* parent, const QString& title, const QString& text) {
  return show_styled_message(parent, title, text, 消息类型::询问,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<Decimal> SmartBettingDialogs::确认真实启动(
    QWidget* parent, const SmartBettingRealStartSummary& summary) {
  SmartBettingRealStartDialog dialog(summary, parent);
  // Any result but Accepted counts as declined, so the ceiling is read only after acceptance.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.confirmed_ceiling();
}
