/*
 * Puts the calculators' modal questions on screen and hands back the answers: messages go to the
 * styled box, text questions to QInputDialog, and finished dialogs run in their own nested loop.
 */
#include "界面模块/通用组件/betting_dialog_presenter.h"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>

QMessageBox::StandardButton BettingDialogPresenter::message(
    QWidget* parent, const QString& title, const QString& text, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons) {
  return show_styled_message(parent, title, text, kind, buttons);
}

std::optional<QString> BettingDialogPresenter::text_input(QWidget* parent, const QString& title,
                                                          const QString& prompt,
                                                          const QString& text) {
  bool accepted = false;
  const QString answer =
      QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &accepted);
  // An accepted empty line still comes back as a value, an empty string; nullopt stands for
  // cancelling alone.
  if (!accepted) {
    return std::nullopt;
  }
  return answer;
}

void BettingDialogPresenter::run_dialog(QDialog& dialog) { dialog.exec(); }
