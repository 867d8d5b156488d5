#pragma once

#include "界面模块/指标分析/对话框/趋势参数配置读写Mixin.h"

class QDialog;
class QFrame;

// The dialog's bottom bar and its two actions: "恢复默认" shows the default
// setting without saving; "保存设置" writes the shown setting and closes as
// accepted, or warns and stays open when the file cannot be written.
class 趋势参数操作控制Mixin {
 public:
  趋势参数操作控制Mixin(QDialog& 窗口, 趋势参数配置读写Mixin& 读写, 趋势K线参数配置& 配置)
      : m_dialog(窗口), m_io(读写), m_config(配置) {}

  QFrame* _创建底部操作栏();

 private:
  void _恢复默认();
  // True when the file was written and the dialog accepted.
  bool _保存设置();

  QDialog& m_dialog;
  趋势参数配置读写Mixin& m_io;
  趋势K线参数配置& m_config;
};
