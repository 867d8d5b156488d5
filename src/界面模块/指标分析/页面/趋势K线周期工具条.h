#pragma once

#include <QPointer>
#include <QString>

#include <map>

class NumberKLineGridChart;
class QButtonGroup;
class QFrame;
class TrendPeriodInfoLabel;
class QLineEdit;
class QPushButton;

// What the period bar needs of the trend page.
class 趋势K线周期工具条页面接口 {
 public:
  virtual ~趋势K线周期工具条页面接口() = default;
  // The canvas, or none while the workspace is not built.
  virtual NumberKLineGridChart* 画布() const = 0;
  // A selection is active: the operation area chose and a position is set.
  virtual bool _有活动选择() const = 0;
  virtual void _刷新K线周期信息栏() = 0;
  virtual void _刷新趋势图() = 0;
  virtual void 更新状态文本(const QString& 文本) = 0;
  // Pages built on the trend page react to every period change, also to an
  // unchanged one; the trend page itself does nothing.
  virtual void _处理K线聚合期数变化(int 原期数, int 新期数) {
    (void)原期数;
    (void)新期数;
  }
};

// The bar above the chart workspace: the candlestick period (a display
// setting of the canvas only) and the roll-back for historical replay (part
// of every refresh).
class 趋势K线周期工具条 {
 public:
  explicit 趋势K线周期工具条(趋势K线周期工具条页面接口& 页面) : m_page(页面) {}

  // The information line (the summary's) goes at the end of the row. Made
  // inside 父部件 when given: a styled part put in a parent later takes its
  // subtree through the style sheets again.
  QFrame* _创建K线周期工具条(TrendPeriodInfoLabel* 信息标签 = nullptr, QWidget* 父部件 = nullptr);
  static QString 周期名称(int 期数);
  void _同步退期控件状态();
  // The result application's side: an applied result confirms its roll-back,
  // an error puts the last applied one back.
  void _确认退期结果(int 退期);
  void _退回已应用退期();
  // A new work tab or the graph defaults: period 1, no roll-back.
  void _重置();

  int K线聚合期数() const { return m_聚合期数; }
  int 当前退期期数() const { return m_当前退期; }
  int 已应用退期期数() const { return m_已应用退期; }
  // Pages that run their own background work lock the period choice meanwhile.
  void 设置周期选择可用(bool 可用);

 private:
  void _设置K线聚合期数(int 期数);
  void _应用自定义K线周期();
  void _同步K线周期按钮();
  QString K线周期名称() const { return 周期名称(m_聚合期数); }
  void _应用退期期数();
  void _调整退期期数(int 变化);
  void _设置退期期数(int 退期);
  QPushButton* _创建K线周期按钮(const QString& 文本, QWidget* 父部件);
  QPushButton* _创建退期操作按钮(const QString& 文本, int 宽度, QWidget* 父部件);
  void 采用新周期(int 原期数);

  趋势K线周期工具条页面接口& m_page;
  int m_聚合期数 = 1;
  int m_当前退期 = 0;
  int m_已应用退期 = 0;

  QPointer<QButtonGroup> m_周期按钮组;
  std::map<int, QPointer<QPushButton>> m_周期按钮;
  QPointer<QLineEdit> m_自定义周期输入;
  QPointer<QPushButton> m_自定义周期应用按钮;
  QPointer<QPushButton> m_退期后退按钮;
  QPointer<QPushButton> m_退期前进按钮;
  QPointer<QLineEdit> m_退期输入;
  QPointer<QPushButton> m_退期定位按钮;
  QPointer<QPushButton> m_退期归零按钮;
};
