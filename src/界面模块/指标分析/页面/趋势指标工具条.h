#pragma once

#include "数据模块/趋势K线参数配置.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class NumberKLineGridChart;
class QFrame;
class QPushButton;
class QWidget;
class TrendParameterDialog;

// What the indicator bar needs of the trend page.
class 趋势指标工具条页面接口 {
 public:
  virtual ~趋势指标工具条页面接口() = default;
  virtual NumberKLineGridChart* 画布() const = 0;
  virtual bool _有活动选择() const = 0;
  virtual void _刷新趋势图() = 0;
  virtual void 更新状态文本(const QString& 文本) = 0;
  virtual QWidget* 页面() = 0;
};

// The bar below the canvas: main-chart lines, sub-chart indicators, the
// defaults, nothing, and the parameter dialog. Every click edits the page's
// K-line settings record and writes it to the settings file.
class 趋势指标工具条 {
 public:
  explicit 趋势指标工具条(趋势指标工具条页面接口& 页面);

  // Made inside 父部件 when given (see the period bar).
  QFrame* _创建副图指标栏(QWidget* 父部件 = nullptr);
  void _同步指标工具按钮();
  // The mirrors of the record the page reads.
  void _更新指标镜像();

  static const QStringList& 按钮名称列表();

  // The record the canvas and the next refresh use.
  std::shared_ptr<趋势K线参数配置> K线参数配置() const { return m_配置; }
  // A record read from the settings file (a new page or work tab).
  void 采用K线参数配置(std::shared_ptr<趋势K线参数配置> 配置);
  const QString& 当前主图均线指标() const { return m_主图均线指标; }
  const QString& 当前技术副图指标() const { return m_技术副图指标; }
  int Kronos默认历史期数() const { return m_Kronos默认历史期数; }
  // Pages that run their own background work lock the bar meanwhile.
  void 设置按钮可用(bool 可用);
  // Runs the dialog; true when it was accepted. Tests answer it directly.
  void 设置参数对话框运行器(std::function<bool(TrendParameterDialog&)> 运行器);

 private:
  QPushButton* _创建指标工具按钮(const QString& 指标名称, QWidget* 父部件);
  static QString _生成指标工具按钮样式(const QString& 指标名称);
  void _处理指标工具按钮(const QString& 指标名称, bool 选中);
  void _切换主图工具指标(const QString& 指标名称, bool 选中);
  void _切换技术副图工具指标(const QString& 指标名称, bool 选中);
  void _确保工具条均线可见(const QString& 指标名称);
  void _关闭全部指标();
  void _应用指标配置并刷新(const QString& 状态文本);
  void _打开K线参数设置();

  趋势指标工具条页面接口& m_page;
  // Replaced (never edited) by "恢复默认" and the dialog, so the scorer of
  // the next recommendation is made anew; enable switches edit it in place.
  std::shared_ptr<趋势K线参数配置> m_配置;
  QString m_主图均线指标;
  QString m_技术副图指标;
  int m_Kronos默认历史期数 = 10000;
  std::map<QString, QPointer<QPushButton>> m_按钮;
  std::function<bool(TrendParameterDialog&)> m_运行参数对话框;
};
