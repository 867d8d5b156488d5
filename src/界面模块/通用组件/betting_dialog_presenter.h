#pragma once

#include "界面模块/通用组件/消息弹窗.h"

#include <QMessageBox>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

// The modal questions of the calculators, replaceable so that tests answer
// them without a nested event loop.
class BettingDialogPresenter {
 public:
  virtual ~BettingDialogPresenter() = default;
  // The styled message box; the button pressed (Cancel when it was closed).
  virtual QMessageBox::StandardButton message(QWidget* parent, const QString& title,
                                              const QString& text, 消息类型 kind,
                                              std::optional<QMessageBox::StandardButtons> buttons);
  // A one-line text question; nothing when it was cancelled.
  virtual std::optional<QString> text_input(QWidget* parent, const QString& title,
                                            const QString& prompt, const QString& text);
  // Runs a finished dialog (the help dialog) modally.
  virtual void run_dialog(QDialog& dialog);
};
