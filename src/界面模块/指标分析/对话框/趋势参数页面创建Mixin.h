/*
 * Declares a table of widget pointers and the class that builds a settings dialog's pages around
 * it. The builder keeps only a reference to a table that lives elsewhere, so the code holding the
 * table can reach a setting's widget directly, without searching the widget tree. Neither type
 * deletes a widget, and a pointer stays null until something has built that widget, so pages must
 * exist before the table is read.
 */
#pragma once

#include "界面模块/指标分析/对话框/趋势参数窗口样式.h"
#include "界面模块/指标分析/对话框/颜色选择按钮.h"

#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// One row of a line matrix: enable box, period box, swatch.
struct 均线控件行 {
  QCheckBox* 启用 = nullptr;
  QSpinBox* 周期 = nullptr;
  颜色选择按钮* 颜色 = nullptr;
};

// Every widget of the trend parameter dialog that holds a setting, grouped
// by tab. Built by 趋势参数页面创建Mixin, owned by the dialog's widget tree.
struct 趋势参数控件表 {
  struct {
    颜色选择按钮 *底色 = nullptr, *阴柱 = nullptr, *阳柱 = nullptr, *虚线 = nullptr;
    QSpinBox *最大柱宽 = nullptr, *最大统计期数 = nullptr, *图形向左缩进 = nullptr;
    QCheckBox *空心 = nullptr, *前对齐 = nullptr, *后对齐 = nullptr, *当前期对齐 = nullptr;
  } K线图;
  QCheckBox* 显示MA = nullptr;
  QCheckBox* 显示EMA = nullptr;
  // The row count of these three lists is not fixed by the type, so loop over their size instead
  // of assuming a number.
  std::vector<均线控件行> MA控件列表, EMA控件列表, 遗漏图控件列表;
  struct {
    QCheckBox* 显示 = nullptr;
    // The braces set all four pointers to null; a bare std::array member would leave them
    // indeterminate in a default-initialised table.
    std::array<QSpinBox*, 4> 周期{};
    颜色选择按钮* 颜色 = nullptr;
  } BBI;
  struct {
    QCheckBox* 显示 = nullptr;
    QSpinBox* 周期 = nullptr;
    QDoubleSpinBox* 宽度 = nullptr;
    颜色选择按钮 *上轨 = nullptr, *中轨 = nullptr, *下轨 = nullptr;
  } BOLL;
  struct {
    QCheckBox* 显示 = nullptr;
    QSpinBox *快线 = nullptr, *慢线 = nullptr, *信号 = nullptr;
    颜色选择按钮 *DIF = nullptr, *DEA = nullptr, *阳柱 = nullptr, *阴柱 = nullptr;
  } MACD;
  struct {
    QCheckBox* 显示 = nullptr;
    QSpinBox* 周期 = nullptr;
    颜色选择按钮 *CCI颜色 = nullptr, *参考线颜色 = nullptr;
    QCheckBox* 买卖参考线 = nullptr;
  } CCI;
  struct {
    QCheckBox* 显示 = nullptr;
    QSpinBox* 周期 = nullptr;
    颜色选择按钮* 颜色 = nullptr;
  } SAR;
  struct {
    QCheckBox* 显示 = nullptr;
    QSpinBox* 周期 = nullptr;
    颜色选择按钮 *ADX = nullptr, *Up = nullptr, *Dn = nullptr;
  } ADX;
  struct {
    QCheckBox* 显示 = nullptr;
    QSpinBox *RSV = nullptr, *K周期 = nullptr, *D周期 = nullptr;
    颜色选择按钮 *K = nullptr, *D = nullptr, *J = nullptr;
  } KDJ;
  struct {
    QCheckBox* 显示 = nullptr;
    std::array<QSpinBox*, 3> 周期{};
    std::array<颜色选择按钮*, 3> 颜色{};
    QSpinBox *超买线 = nullptr, *超卖线 = nullptr;
    颜色选择按钮* 参考线颜色 = nullptr;
  } RSI;
  struct {
    QCheckBox* 显示 = nullptr;
    QSpinBox *短 = nullptr, *中 = nullptr, *长 = nullptr;
    颜色选择按钮 *短线 = nullptr, *中线 = nullptr, *长线 = nullptr;
  } BIAS;
  struct {
    QLabel* 显示方式 = nullptr;
    颜色选择按钮 *折线 = nullptr, *最新点 = nullptr;
    QSpinBox *最新点半径 = nullptr, *默认显示期数 = nullptr;
  } 遗漏图;
};

// Builds the dialog's header, the 13 tabs with their explanation panels and
// every page's widgets into the control table.
class 趋势参数页面创建Mixin {
 public:
  explicit 趋势参数页面创建Mixin(趋势参数控件表& 控件) : m_controls(控件) {}

  static QSpinBox* _创建整数输入框(int 最小值, int 最大值);
  static QWidget* _创建带说明页(QWidget* 内容页, const QString& 标题, const QString& 说明);
  static std::pair<QFrame*, QVBoxLayout*> _创建参数分区(const QString& 标题);
  static QFrame* _创建分隔线();
  static QWidget* _创建占位页();

  QFrame* _创建标题栏();
  QTabWidget* _创建页签();

 private:
  QWidget* K线图页();
  // Both outputs are references, to a pointer and to a vector, so the same builder fits either the
  // MA or the EMA pair of the table.
  QWidget* 均线矩阵页(const QString& 名称, QCheckBox*& 总开关, std::vector<均线控件行>& 行);
  QWidget* 遗漏图页();
  QWidget* BBI页();
  QWidget* BOLL页();
  QWidget* MACD页();
  QWidget* CCI页();
  QWidget* SAR页();
  QWidget* ADX页();
  QWidget* KDJ页();
  QWidget* RSI页();
  QWidget* BIAS页();

  // Held by reference, so the table must outlive this object.
  趋势参数控件表& m_controls;
};
