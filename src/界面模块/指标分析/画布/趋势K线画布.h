#pragma once

#include "界面模块/指标分析/画布/趋势K线交互控制.h"
#include "界面模块/指标分析/画布/趋势K线画面.h"
#include "界面模块/指标分析/画布/趋势K线画面预备.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>

// The trend K-line canvas: up to ten small charts of one analysis in a grid,
// or one chart filling the widget, drawn as momentum candles ("K线图") or as
// omission lines ("遗漏图"). Every derived result is cached per data
// version, so a repaint with unchanged data and view only looks up and draws.
// New data, and a view of many bars, are first painted on the pool into a
// copy of the state; until its caches arrive the canvas shows its previous
// frame, then paints from them.
class NumberKLineGridChart : public QWidget, private 趋势K线交互通知 {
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
  // One chart alone (nullopt: the grid), as a double click or a 独胆 digit chooses.
  void 设置聚焦图表标签(std::optional<图表标签> 标签);
  // A page that shows fewer charts at once than the trend page's ten.
  void 设置最大同屏图数(int 数量);
  // Context-menu entries a page does not offer.
  void 设置右键菜单隐藏动作(std::set<QString> 动作名称);
  void 设置选中图表标签(std::optional<图表标签> 图表标签值);
  void 设置理论周期映射(const 图表映射<double>& 理论周期映射);
  void 设置标题上下文(const QString& 位置名称, const 图表映射<long long>& 单式注数映射,
                      std::optional<图表标签> 推荐图表标签 = std::nullopt,
                      const 图表映射<画布图表口径>& 图表口径映射 = {});
  void 设置K线参数配置(std::shared_ptr<趋势K线参数配置> 配置);
  void 设置K线聚合期数(int 聚合期数);
  void 设置副图指标(const QString& 指标名称);
  void 设置主图均线指标(const QString& 指标名称);
  // A real mode change puts zoom and offset back to the defaults; the same
  // mode again changes nothing.
  void 设置显示模式(趋势图形模式 显示模式);
  // Lets go of the shared K-line lists (a closed work tab, a page reset).
  void 清空画布();
  // The view as a zoom and a drag leave it: bars shown (nullopt: the
  // default count) and bars hidden at the newest end. Caches stay.
  void 设置显示数量(std::optional<int> 数量);
  void 设置显示结束偏移(int 偏移);
  // The crosshair at a point of the widget; nullopt switches it off.
  void 设置十字光标(std::optional<QPointF> 位置);
  // Changes the held settings record in place (the indicator bar's
  // switches): its overlay and pane names are taken again and every cache
  // is dropped.
  void 修改K线参数配置(const std::function<void(趋势K线参数配置&)>& 修改);

  // The least height at which every cell keeps its plot and pane floors:
  // a page that cannot give it puts the canvas in a scroll area.
  QSize minimumSizeHint() const override;

  // Where a chart's parts lie at the current size: its cell, and in "K线图"
  // mode the main plot and one rectangle per enabled indicator pane.
  struct 图表区域 {
    图表标签 标签;
    QRectF 单元;
    QRectF 主图;
    std::vector<QRectF> 副图;
  };
  std::vector<图表区域> 图表区域列表() const;

  // What the canvas shows and holds, to read; it changes only through the
  // operations above. Its charts as drawn: the windows, bars and titles of
  // the current view and what the caches computed.
  const 趋势K线画布状态& 状态() const { return m_state; }
  趋势K线画面& 画面() { return m_scene; }

  // True when a paint of the current data and view draws from the caches
  // without computing series or shapes of many bars: they were prepared, or
  // the view is small enough to compute at once, or there is nothing to draw.
  bool 画面已就绪() const;
  // Starts preparing the current view on the pool unless it is ready or
  // already being prepared. A paint does this by itself; a canvas that is
  // not shown (a test, a bench) asks here.
  void 预备画面();
  static constexpr long long 界面线程绘制上限 = 趋势K线界面线程绘制上限;

 Q_SIGNALS:
  // Zoom, pan, focus, mode or period changed what the charts show, so the
  // texts that describe the view follow.
  void viewChanged();
  // The prepared caches of the current view arrived; the next paint draws it.
  void prepared();
  // A click selected a chart (its label); the page's readouts follow it.
  void chartClicked(const ChartLabel& label);
  // An entry of a chart's context menu was chosen for that chart.
  void chartActionTriggered(const QString& action, const ChartLabel& label);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void 图表已单击(const 图表标签& 标签) override { Q_EMIT chartClicked(标签); }
  void 图表菜单动作(const QString& 动作名称, const 图表标签& 标签) override {
    Q_EMIT chartActionTriggered(动作名称, 标签);
  }
  // Tells the layout when the chart count, the mode or the panes changed
  // the height the cells need.
  void 刷新所需高度();

  趋势K线画布状态 m_state;
  趋势K线画面 m_scene{m_state};
  趋势K线交互控制Mixin m_interaction{*this, *this, m_state, m_scene.显示范围()};
  趋势K线画面预备 m_prepare{this, m_state, m_scene, [this] {
                              update();
                              if (画面已就绪()) Q_EMIT prepared();
                            }};
  int m_所需高度 = 0;
};

using 号码K线宫格图 = NumberKLineGridChart;
