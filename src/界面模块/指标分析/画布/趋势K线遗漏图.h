#pragma once

#include "界面模块/指标分析/画布/趋势K线主图绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"
#include "界面模块/指标分析/画布/趋势K线读数显示Mixin.h"

#include <QLineF>
#include <QPainter>
#include <QRectF>

#include <utility>
#include <vector>

// The drawn part [起点, 终点) of an omission statistics window.
K线窗口 截取遗漏图绘图K线列表(const K线窗口& 统计列表, int 起点, int 终点);
// The bars that get a numbered dot: the ends, every hit and every new
// high, thinned to one per `步长` bars otherwise.
std::vector<int> 计算遗漏图重要圆点索引列表(const std::vector<double>& values, int 步长);
// Evenly spread bars of `数量` that get a draw label, at most `槽数`, the
// first and the last among them.
std::vector<int> 计算遗漏图底部开奖索引列表(int 数量, int 槽数);

// The "遗漏图" cell: the omission count after each draw as a line over a
// dense grid, with an 11-tick scale, reference lines, moving averages,
// numbered dots, draw labels and a title. Every derived list is cached.
class 趋势K线遗漏图 {
 public:
  struct 网格线 {
    std::vector<QLineF> 细线, 粗线;
  };
  struct 刻度项 {
    double y = 0.0;
    QString 文本;
  };

  趋势K线遗漏图(趋势K线画布状态& 状态, 趋势K线指标计算Mixin& 指标, 趋势K线显示范围Mixin& 范围,
                趋势K线主图绘制Mixin& 主图, 趋势K线读数显示Mixin& 读数)
      : m_state(状态), m_indicators(指标), m_range(范围), m_main(主图), m_readouts(读数) {}

  struct 单元结果 {
    K线窗口 绘图列表;
    QRectF 图区;
  };
  // Draws the cell's inside; the drawn K-lines and the plot carry the crosshair.
  单元结果 _绘制遗漏图单元(QPainter& painter, const QRectF& rect, const 图表标签& label,
                           const K线列表指针& k线列表);

  // What a cell is drawn from: the chart's statistics window, the part of it
  // shown at the current zoom and offset, and their omission values.
  struct 单元数据 {
    K线窗口 统计列表;
    K线窗口 绘图列表;
    数值列表指针 统计值;
    数值列表指针 显示值;
  };
  单元数据 截取单元数据(const 图表标签& label, const K线列表指针& k线列表);

  QString _生成遗漏图顶部标题文本(const 图表标签& label, const 数值列表指针& 显示值,
                                  const 数值列表指针& 统计值, const K线窗口& 绘图列表);

 private:
  数值列表指针 _截取遗漏图显示值列表(const 数值列表指针& values, int 起点, int 终点);
  K线窗口 _截取遗漏图统计K线列表(const 图表标签& label, const K线列表指针& k线列表) const;
  数值列表指针 _生成遗漏图显示值(const K线窗口& 统计列表);
  static std::vector<double> _生成遗漏图网格坐标序列(double 起点, double 终点, double 步长);
  QString _生成遗漏图顶部标题文本内容(const 图表标签& label, const std::vector<double>& 显示值,
                                      const std::vector<double>& 统计值,
                                      const K线窗口& 绘图列表) const;
  std::pair<double, double> _计算遗漏图刻度范围(const 数值列表指针& 显示值);
  std::pair<double, double> _计算遗漏图刻度范围内容(const 数值列表指针& 显示值);
  static std::vector<刻度项> _计算遗漏图左侧刻度项列表(const QRectF& 图区, double 低, double 高);
  static 网格线 _计算遗漏图网格线坐标列表(const QRectF& 图区);
  std::shared_ptr<const std::vector<刻度项>> _遗漏图左侧刻度项列表(const QRectF& 图区, double 低,
                                                                   double 高);
  std::shared_ptr<const std::vector<int>> _遗漏图底部开奖索引列表(const K线窗口& 绘图列表, int 槽数,
                                                                  double 标签宽度);
  std::shared_ptr<const 网格线> _遗漏图网格线坐标列表(const QRectF& 图区);
  std::shared_ptr<const std::vector<int>> _遗漏图重要圆点索引列表(const 数值列表指针& values,
                                                                  int 步长);
  void _绘制遗漏图网格(QPainter& painter, const QRectF& 图区);
  void _绘制遗漏图左侧刻度(QPainter& painter, const QRectF& 图区, double 低, double 高);
  void _绘制遗漏图参考线(QPainter& painter, const QRectF& 图区, const std::vector<double>& values,
                         double 低, double 高);
  void _绘制遗漏图(QPainter& painter, const QRectF& 图区, const 数值列表指针& values,
                   const 绘图映射& 映射点);
  void _绘制遗漏图数字圆点(QPainter& painter, const QRectF& 图区, const 数值列表指针& values,
                           const 绘图映射& 映射点);
  void _绘制遗漏图底部开奖信息(QPainter& painter, const QRectF& 图区, const QRectF& 标签区,
                               const K线窗口& 绘图列表);
  void _绘制遗漏图顶部标题(QPainter& painter, const QRectF& rect, const 图表标签& label,
                           const 数值列表指针& 显示值, const 数值列表指针& 统计值,
                           const K线窗口& 绘图列表);
  void _均线配置签名(缓存键& key) const;

  趋势K线画布状态& m_state;
  趋势K线指标计算Mixin& m_indicators;
  趋势K线显示范围Mixin& m_range;
  趋势K线主图绘制Mixin& m_main;
  趋势K线读数显示Mixin& m_readouts;
};
