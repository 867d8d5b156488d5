/*
 * Builds the black chart area and passes calls between its parts and the page. A narrow ruler with
 * the mode buttons stands on the left; on the right the period toolbar, the scrolled canvas and
 * the indicator bar lie one above the other. 创建 makes the canvas, so showing or resetting it has
 * no effect before that call. Clicks and view changes on the canvas lead back to the page's period
 * information.
 */
#include "界面模块/指标分析/页面/趋势图形工作区.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

// 选择 and 动作钩子 are not kept here; they go straight to the chart actions.
趋势图形工作区::趋势图形工作区(趋势页面数据接口& 数据, 趋势页面部件接口& 部件,
                               趋势页面刷新接口& 刷新, 趋势页面选择接口& 选择,
                               趋势页面摘要接口& 摘要, 趋势图表动作页面钩子& 动作钩子,
                               趋势页面钩子& 页面钩子)
    : m_数据(数据),
      m_部件(部件),
      m_刷新(刷新),
      m_摘要(摘要),
      m_页面钩子(页面钩子),
      m_chart_actions(数据, 部件, 刷新, 选择, 动作钩子) {}

QWidget* 趋势图形工作区::创建(QWidget* 父部件, TrendPeriodInfoLabel* 信息标签) {
  auto* area = new QWidget(父部件);
  area->setObjectName(QStringLiteral("趋势图形工作区"));
  area->setAttribute(Qt::WA_StyledBackground, true);
  area->setStyleSheet(QStringLiteral("background-color: #000000; border: none;"));
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Each part is made inside its parent: a widget reparented later takes its
  // whole subtree through the style sheets again.
  auto* ruler = new QWidget(area);
  ruler->setObjectName(QStringLiteral("左侧图形标尺"));
  ruler->setAttribute(Qt::WA_StyledBackground, true);
  ruler->setFixedWidth(30);
  ruler->setStyleSheet(
      QStringLiteral("background-color: #050505; border-right: 1px solid #00b327;"));
  auto* ruler_layout = new QVBoxLayout(ruler);
  ruler_layout->setContentsMargins(0, 0, 0, 0);
  ruler_layout->setSpacing(0);
  ruler_layout->addWidget(m_modes._创建图形模式按钮栏(ruler), 1);
  layout->addWidget(ruler);

  auto* canvas_frame = new QFrame(area);
  canvas_frame->setObjectName(QStringLiteral("黑色画布"));
  canvas_frame->setStyleSheet(QStringLiteral("background-color: #000000; border: none;"));
  auto* canvas_layout = new QVBoxLayout(canvas_frame);
  canvas_layout->setContentsMargins(0, 0, 0, 0);
  canvas_layout->setSpacing(0);

  canvas_layout->addWidget(m_period._创建K线周期工具条(信息标签, canvas_frame));

  // The canvas takes its parameters, aggregation and display mode from the toolbar objects, so it
  // starts in step with what they hold.
  auto* canvas = new NumberKLineGridChart(canvas_frame, false, m_indicators.K线参数配置());
  canvas->setObjectName(QStringLiteral("宫格图"));
  canvas->设置K线聚合期数(m_period.K线聚合期数());
  canvas->设置显示模式(m_modes.当前图形模式());
  // 父部件 is the context of this connection, so it must not be null, and the connection ends with
  // it. The lambda uses this object, which must live as long as clicks can arrive.
  QObject::connect(canvas, &NumberKLineGridChart::chartClicked, 父部件,
                   [this](const 图表标签& label) {
                     // The page may have no input operations; the click then only refreshes the
                     // information bar.
                     if (趋势输入操作* inputs = m_部件.输入操作()) {
                       inputs->同步点击胆码图选中状态(label);
                     }
                     m_摘要._刷新K线周期信息栏();
                   });
  m_menu.接到画布(*canvas);
  // The page's cell decides the canvas height down to the least height its
  // cells need (plot and pane floors); below that the grid scrolls inside
  // the page rather than squeezing ten charts into slivers.
  canvas->setMinimumSize(0, 0);
  QObject::connect(canvas, &NumberKLineGridChart::viewChanged, 父部件,
                   [this] { m_摘要._刷新K线周期信息栏(); });
  auto* scroll = new QScrollArea(canvas_frame);
  scroll->setObjectName(QStringLiteral("画布滚动区"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the canvas follow the viewport's size, while its minimum height still makes the vertical
  // bar appear.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setStyleSheet(主题配置::图表滚动区样式());
  scroll->viewport()->setObjectName(QStringLiteral("画布视口"));
  // The name selector limits the black background to the viewport; a bare rule would pass down to
  // the canvas as well.
  scroll->viewport()->setStyleSheet(
      QStringLiteral("QWidget#画布视口 { background-color: #000000; }"));
  scroll->setWidget(canvas);
  // Stays hidden until 显示画布(true) is called.
  canvas->hide();
  canvas_layout->addWidget(scroll, 1);
  // Holds the indicator bar at the bottom while the canvas is hidden.
  canvas_layout->addStretch(0);
  m_canvas = canvas;

  auto* indicator = new QWidget(canvas_frame);
  indicator->setObjectName(QStringLiteral("副图指标栏槽"));
  auto* indicator_layout = new QVBoxLayout(indicator);
  indicator_layout->setContentsMargins(0, 0, 0, 0);
  indicator_layout->setSpacing(0);
  indicator_layout->addWidget(m_indicators._创建副图指标栏(indicator));
  canvas_layout->addWidget(indicator);

  layout->addWidget(canvas_frame, 1);
  // Comes last, when the toolbar and m_canvas both exist.
  m_摘要._刷新K线周期信息栏();
  return area;
}

void 趋势图形工作区::显示画布(bool 可见) {
  if (m_canvas != nullptr) m_canvas->setVisible(可见);
}

// Empties the canvas for a lottery and hides it. It gets an empty bar group, not a null one, along
// with no focus, no periods, no title context and an aggregation of 1. The display mode is the
// exception: it is taken again from the mode buttons.
void 趋势图形工作区::重置图形(const std::shared_ptr<趋势K线参数配置>& 配置,
                              const QString& 彩种名称) {
  NumberKLineGridChart* canvas = m_canvas;
  if (canvas == nullptr) return;
  canvas->设置数据(std::make_shared<const 画布K线组>(), 彩种名称, QStringLiteral("号码遗漏"), 0);
  canvas->清除图表聚焦();
  canvas->设置显示模式(m_modes.当前图形模式());
  canvas->设置理论周期映射({});
  canvas->设置标题上下文(QString(), {});
  canvas->设置K线聚合期数(1);
  canvas->设置K线参数配置(配置);
  canvas->hide();
}

// Both are required: a choice made in the operation area and a position name.
bool 趋势图形工作区::_有活动选择() const {
  return m_数据.选择().操作区已选择() && !m_数据.选择().位置名称().isEmpty();
}

// From here on the methods only hand the call to the page interface behind them.
void 趋势图形工作区::_刷新K线周期信息栏() { m_摘要._刷新K线周期信息栏(); }

void 趋势图形工作区::_刷新趋势图() { m_刷新._刷新趋势图(); }

void 趋势图形工作区::更新状态文本(const QString& 文本) { m_部件.更新状态文本(文本); }

QWidget* 趋势图形工作区::页面() { return m_部件.页面(); }

void 趋势图形工作区::_处理K线聚合期数变化(int 原期数, int 新期数) {
  m_页面钩子._处理K线聚合期数变化(原期数, 新期数);
}
