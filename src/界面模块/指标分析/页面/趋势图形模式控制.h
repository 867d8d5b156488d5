#pragma once

#include "界面模块/指标分析/画布/趋势图形模式.h"

#include <QPointer>
#include <QString>

class NumberKLineGridChart;
class QPushButton;
class QWidget;

// What the mode buttons need of the trend page.
class 趋势图形模式页面接口 {
 public:
  virtual ~趋势图形模式页面接口() = default;
  virtual NumberKLineGridChart* 画布() const = 0;
  virtual void 更新状态文本(const QString& 文本) = 0;
};

// The two vertical buttons left of the canvas: the K-line chart or the
// omission chart of the same group; nothing is recomputed.
class 趋势图形模式控制 {
 public:
  explicit 趋势图形模式控制(趋势图形模式页面接口& 页面) : m_page(页面) {}

  // The 30-pixel strip holding both buttons, each half its height; made
  // inside 父部件 when given (see the period bar).
  QWidget* _创建图形模式按钮栏(QWidget* 父部件 = nullptr);
  // A new work tab: back to the K-line chart without a status text.
  void 重置() { 设置模式(趋势图形模式::K线图); }

  趋势图形模式 当前图形模式() const { return m_模式; }
  QPushButton* K线图按钮() const { return m_K线图按钮; }
  QPushButton* 遗漏图按钮() const { return m_遗漏图按钮; }

 private:
  QPushButton* _创建图形模式按钮(const QString& 文本, 趋势图形模式 模式, QWidget* 父部件);
  void _切换图形模式(趋势图形模式 模式);
  void 设置模式(趋势图形模式 模式);

  趋势图形模式页面接口& m_page;
  趋势图形模式 m_模式 = 趋势图形模式::K线图;
  QPointer<QPushButton> m_K线图按钮;
  QPointer<QPushButton> m_遗漏图按钮;
};
