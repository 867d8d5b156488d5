#pragma once

#include "界面模块/指标分析/画布/趋势K线主图绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线交互控制.h"
#include "界面模块/指标分析/画布/趋势K线刻度绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线副图绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线图表标题.h"
#include "界面模块/指标分析/画布/趋势K线指标计算Mixin.h"
#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"
#include "界面模块/指标分析/画布/趋势K线读数显示Mixin.h"
#include "界面模块/指标分析/画布/趋势K线遗漏图.h"

#include <QWidget>

#include <memory>
#include <optional>

// The trend K-line canvas: up to ten small charts of one analysis in a grid,
// or one chart filling the widget, drawn as momentum candles ("K线图") or as
// omission lines ("遗漏图"). Everything runs on the GUI thread; every derived
// result is cached per data version, so a repaint with unchanged data and
// view only looks up and draws.
class NumberKLineGridChart : public QWidget {
  Q_OBJECT

 public:
  explicit NumberKLineGridChart(QWidget* parent = nullptr, bool 单图模式 = false,
                                std::shared_ptr<趋势K线参数配置> 配置 = nullptr);
  ~NumberKLineGridChart() override;

  void 设置数据(std::shared_ptr<const 画布K线组> k线组, const QString& 彩种名称,
                const QString& 指标名称, int 期数);
  void 设置完整数据上下文(std::shared_ptr<const 画布K线组> k线组, const QString& 彩种名称,
                          const QString& 指标名称, int 期数, const 图表映射<double>& 理论周期映射,
                          const QString& 位置名称, const 图表映射<long long>& 单式注数映射,
                          std::optional<图表标签> 推荐图表标签 = std::nullopt,
                          const 图表映射<画布图表口径>& 图表口径映射 = {});
  void 清除图表聚焦();
  void 设置选中图表标签(std::optional<图表标签> 图表标签值);
  void 设置理论周期映射(const 图表映射<double>& 理论周期映射);
  void 设置标题上下文(const QString& 位置名称, const 图表映射<long long>& 单式注数映射,
                      std::optional<图表标签> 推荐图表标签 = std::nullopt,
                      const 图表映射<画布图表口径>& 图表口径映射 = {});
  void 设置K线参数配置(std::shared_ptr<趋势K线参数配置> 配置);
  void 设置K线聚合期数(int 聚合期数);
  void 设置副图指标(const QString& 指标名称);
  void 设置主图均线指标(const QString& 指标名称);
  // A caller's mode change: zoom and offset go back to the defaults.
  void 设置显示模式(const QString& 显示模式);
  // Lets go of the shared K-line lists (a closed work tab, a page reset).
  void 清空画布();

  int _当前显示数量() const { return m_range._当前显示数量(); }

  // Where a chart's parts lie at the current size: its cell, and in "K线图"
  // mode the main plot and one rectangle per enabled indicator pane.
  struct 图表区域 {
    图表标签 标签;
    QRectF 单元;
    QRectF 主图;
    std::vector<QRectF> 副图;
  };
  std::vector<图表区域> 图表区域列表() const;

  // Fields callers write directly (focus, chart limit, callbacks) and the
  // interaction's view state.
  趋势K线画布状态& 状态() { return m_state; }
  const 趋势K线画布状态& 状态() const { return m_state; }
  趋势K线指标计算Mixin& 指标计算() { return m_indicators; }
  趋势K线显示范围Mixin& 显示范围() { return m_range; }
  趋势K线读数显示Mixin& 读数显示() { return m_readouts; }
  趋势K线主图绘制Mixin& 主图绘制() { return m_main; }
  趋势K线刻度绘制Mixin& 刻度绘制() { return m_scales; }
  趋势K线图表标题& 图表标题() { return m_titles; }
  趋势K线遗漏图& 遗漏图() { return m_omission; }
  趋势K线副图绘制Mixin& 副图绘制() { return m_panes; }
  趋势K线交互控制Mixin& 交互控制() { return m_interaction; }

  bool _是否推荐图表(const 图表标签& label) const;
  bool _是否选中图表(const 图表标签& label) const;

 Q_SIGNALS:
  // Zoom, pan, focus, mode or period changed what the charts show, so the
  // texts that describe the view follow.
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void _绘制单图(QPainter& painter, const QRectF& rect, const 图表标签& label,
                 const K线列表指针& k线列表);
  // The sub-chart panes, in the sub-chart area below the main plot.
  virtual void _绘制副图指标(QPainter& painter, const QRectF& 副图区,
                             const K线列表指针& 绘图k线列表, std::optional<int> 读数索引,
                             const 数值列表指针& closes);

 private:
  void _绘制选中图表标记(QPainter& painter, const QRectF& rect);
  static void _绘制图表标题(QPainter& painter, const QRectF& rect, const QString& 标题);
  void _绘制K线图内容(QPainter& painter, const QRectF& rect, const 图表标签& label,
                      const K线窗口& 原始窗口);
  void 清空缓存();
  void _确保均线可见(std::vector<均线配置项>& lines, const std::vector<均线配置项>& defaults);

  趋势K线画布状态 m_state;
  趋势K线指标计算Mixin m_indicators{m_state};
  趋势K线显示范围Mixin m_range{m_state, m_indicators};
  趋势K线刻度绘制Mixin m_scales{m_state};
  趋势K线主图绘制Mixin m_main{m_state, m_indicators};
  趋势K线读数显示Mixin m_readouts{m_state, m_indicators};
  趋势K线图表标题 m_titles{m_state};
  趋势K线遗漏图 m_omission{m_state, m_indicators, m_range, m_main, m_readouts};
  趋势K线副图绘制Mixin m_panes{m_state, m_indicators, m_scales, m_main};
  趋势K线交互控制Mixin m_interaction{*this, m_state, m_range};
};

using 号码K线宫格图 = NumberKLineGridChart;
