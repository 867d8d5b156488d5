#pragma once

#include "界面模块/指标分析/对话框/趋势K线参数设置窗口.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

// Clicks a button of the dialog's bottom bar by its text.
inline void 点击参数窗口按钮(TrendParameterDialog& 窗口, const QString& 文本) {
  for (QPushButton* button : 窗口.findChildren<QPushButton*>()) {
    if (button->text() == 文本) {
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << 文本.toStdString();
}

// "保存设置" as the user clicks it: true when the dialog closed as accepted.
inline bool 点击保存设置(TrendParameterDialog& 窗口) {
  点击参数窗口按钮(窗口, QStringLiteral("保存设置"));
  return 窗口.result() == QDialog::Accepted;
}
