#pragma once

#include "数据模块/趋势K线参数配置.h"
#include "界面模块/指标分析/对话框/趋势参数操作控制Mixin.h"
#include "界面模块/指标分析/对话框/趋势参数配置读写Mixin.h"
#include "界面模块/指标分析/对话框/趋势参数页面创建Mixin.h"

#include <QDialog>

class QTabWidget;

// The modal trend parameter dialog: 13 tabs over a deep copy of the caller's
// setting; "保存设置" writes the user's settings file and accepts.
class TrendParameterDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TrendParameterDialog(const 趋势K线参数配置& 配置, QWidget* parent = nullptr);

  // The working copy; after a save, the record that was saved.
  const 趋势K线参数配置& 获取配置() const { return 配置; }
  // The setting its widgets show, as "保存设置" would save it.
  趋势K线参数配置 显示的配置() const { return m_io._读取控件配置(); }
  QString 生成配置摘要() const { return 趋势参数配置读写Mixin::生成配置摘要(配置); }

  趋势参数控件表& 控件() { return m_controls; }
  QTabWidget* 页签() const { return m_tabs; }
  趋势参数页面创建Mixin& 页面创建() { return m_pages; }
  趋势参数配置读写Mixin& 配置读写() { return m_io; }
  趋势参数操作控制Mixin& 操作控制() { return m_actions; }

 private:
  趋势K线参数配置 配置;
  趋势参数控件表 m_controls;
  趋势参数页面创建Mixin m_pages{m_controls};
  趋势参数配置读写Mixin m_io{m_controls};
  趋势参数操作控制Mixin m_actions{*this, m_io, 配置};
  QTabWidget* m_tabs = nullptr;
};

using 趋势K线参数设置窗口 = TrendParameterDialog;
