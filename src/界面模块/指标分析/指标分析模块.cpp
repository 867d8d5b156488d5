#include "界面模块/指标分析/指标分析模块.h"

#include "common/延后执行.h"
#include "数据模块/ai_backtest_process.h"
#include "数据模块/彩票K线生成器.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势刷新计算上下文.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/选项卡/独胆选项卡.h"
#include "界面模块/指标分析/选项卡/趋势输入选项卡组.h"
#include "界面模块/指标分析/页面/趋势周期信息标签.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

日志器 页面日志() { return 获取日志器("界面模块.指标分析"); }

}  // namespace

TrendAnalysisModule::TrendAnalysisModule(QWidget* parent, 趋势页面依赖 依赖)
    : BaseModule(parent),
      m_依赖(std::move(依赖)),
      m_对话框(m_依赖.对话框 ? m_依赖.对话框 : std::make_shared<模态趋势对话框>()),
      m_service(m_依赖.数据服务) {
  set_module_name(模块标题);
}

TrendAnalysisModule::~TrendAnalysisModule() { m_refresh.停止全部(); }

void TrendAnalysisModule::init_ui() {
  set_module_name(模块标题);
  m_彩种代码 = 默认彩种代码();
  m_彩种名称 = 默认彩种名称();
  if (!m_service) m_service = std::make_shared<const 桌面开奖查询服务>();
  m_indicators.采用K线参数配置(std::make_shared<趋势K线参数配置>(加载趋势K线参数配置()));

  status_label()->hide();
  setStyleSheet(
      QStringLiteral("TrendAnalysisModule { background-color: %1; }").arg(主题配置::背景色));
  setAttribute(Qt::WA_StyledBackground, true);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  QFrame* own_parameters = _创建顶部参数区();
  main_layout->addWidget(m_top._创建顶部控制区(own_parameters));
  if (own_parameters == nullptr) {
    m_inputs = std::make_unique<趋势输入选项卡组>(*this, m_service, m_top.输入选项卡页());
    m_输入操作 = m_inputs.get();
  }
  main_layout->addWidget(m_summary._创建趋势数据摘要栏());
  main_layout->addWidget(_创建图形工作区(), 1);
  m_selection._刷新星级操作按钮(0);
  m_selection._同步彩种可用趋势分组();
  _启动回测进程预热();
}

QWidget* TrendAnalysisModule::_创建图形工作区() {
  auto* area = new QWidget(this);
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

  canvas_layout->addWidget(m_period._创建K线周期工具条(m_summary.创建周期信息标签(), canvas_frame));

  auto* canvas = new NumberKLineGridChart(canvas_frame, false, m_indicators.K线参数配置());
  canvas->setObjectName(QStringLiteral("宫格图"));
  canvas->设置K线聚合期数(m_period.K线聚合期数());
  canvas->设置显示模式(m_modes.当前图形模式());
  connect(canvas, &NumberKLineGridChart::chartClicked, this, [this](const 图表标签& label) {
    if (m_输入操作 != nullptr) m_输入操作->同步点击胆码图选中状态(label);
    _刷新K线周期信息栏();
  });
  m_menu.接到画布(*canvas);
  // The page's cell decides the canvas height down to the least height its
  // cells need (plot and pane floors); below that the grid scrolls inside
  // the page rather than squeezing ten charts into slivers.
  canvas->setMinimumSize(0, 0);
  connect(canvas, &NumberKLineGridChart::viewChanged, this, [this] { _刷新K线周期信息栏(); });
  auto* scroll = new QScrollArea(canvas_frame);
  scroll->setObjectName(QStringLiteral("画布滚动区"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setStyleSheet(主题配置::图表滚动区样式());
  scroll->viewport()->setObjectName(QStringLiteral("画布视口"));
  scroll->viewport()->setStyleSheet(
      QStringLiteral("QWidget#画布视口 { background-color: #000000; }"));
  scroll->setWidget(canvas);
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
  _刷新K线周期信息栏();
  return area;
}

void TrendAnalysisModule::_启动回测进程预热() {
  if (!m_依赖.预热回测进程) return;
  QTimer::singleShot(250, this, [this] {
    // Only the pool is touched from there, never a widget.
    worker_thread.启动(
        QStringLiteral("VelquaAIBacktestPrewarm"),
        [force = should_use_ai_backtest_process_by_default()](const 取消令牌&) {
          try {
            prewarm_ai_backtest_snapshot_process_pool(false, 5.0, force);
          } catch (const std::runtime_error&) {
          } catch (const std::exception& error) {
            获取日志器("界面模块.指标分析")
                ->debug("VelquaAI回测常驻进程预热失败，后续会自动降级：{}", error.what());
          }
        },
        [] {});
  });
}

void TrendAnalysisModule::显示警告(const QString& 标题, const QString& 文本) {
  update_status(文本);
  m_对话框->显示警告(this, 标题, 文本);
}

void TrendAnalysisModule::_刷新趋势图(bool 跳过防抖, bool 实时开奖刷新, bool 复用上一期历史回测) {
  m_refresh._刷新趋势图(跳过防抖, 实时开奖刷新, 复用上一期历史回测);
}

bool TrendAnalysisModule::_有活动选择() const {
  return 选择().操作区已选择() && !选择().位置名称().isEmpty();
}

趋势刷新快照 TrendAnalysisModule::_页面选择() const {
  return m_refresh._创建趋势刷新快照(_获取期数(), QString(), QString());
}

long long TrendAnalysisModule::_当前有效注数(const VelquaAI图表标签& 标签) const {
  // The computation's own count, over the page's selection and bet counts.
  趋势刷新计算上下文 context(_页面选择());
  context.当前单式注数映射 = 出图结果().单式注数映射();
  return context._当前有效注数(标签);
}

void TrendAnalysisModule::_取消待执行趋势刷新() { m_refresh._取消待执行趋势刷新(); }

void TrendAnalysisModule::_确认退期结果(int 退期) {
  m_period._确认退期结果(退期);
  m_period._同步退期控件状态();
}

void TrendAnalysisModule::_退回已应用退期() {
  m_period._退回已应用退期();
  m_period._同步退期控件状态();
}

void TrendAnalysisModule::_清空趋势出图结果(bool 隐藏画布) {
  m_refresh._清空趋势出图结果(隐藏画布);
}

int TrendAnalysisModule::_获取当前彩种最大星级() const { return 获取彩种号码位数(m_彩种代码); }

void TrendAnalysisModule::显示画布(bool 可见) {
  if (m_canvas != nullptr) m_canvas->setVisible(可见);
}

void TrendAnalysisModule::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  const QString previous = m_彩种代码;
  if (!context.lottery_type.isEmpty()) {
    m_彩种代码 = context.lottery_type;
  }
  if (!context.lottery_name.isEmpty()) {
    m_彩种名称 = context.lottery_name;
  }
  if (m_service) {
    m_service->清理缓存(previous);
    m_service->清理缓存(m_彩种代码);
  }
  m_selection._同步彩种可用趋势分组();
  const bool realtime = context.realtime_draw_refresh();
  const bool reuse = realtime && context.reuse_previous_backtest;
  if (m_输入操作 != nullptr) {
    if (realtime) {
      const int number = ++m_复式统计延迟编号;
      时钟::延后执行(this, 900, [this, number] {
        if (number != m_复式统计延迟编号 || m_输入操作 == nullptr) return;
        try {
          m_输入操作->刷新复式数字统计();
        } catch (const std::runtime_error&) {
        } catch (const std::exception& error) {
          页面日志()->debug("开奖实时复式统计延迟刷新失败：{}", error.what());
        }
      });
    } else {
      m_输入操作->刷新复式数字统计();
    }
  }
  if (!选择().位置名称().isEmpty()) _刷新趋势图(realtime, realtime, reuse);
}

bool TrendAnalysisModule::接收计划追号出图数据(const 趋势出图数据& 数据包) {
  标记计划结果趋势页签();
  return m_handoff.接收(数据包, QStringLiteral("计划追号"));
}

bool TrendAnalysisModule::接收胆组排序出图数据(const 趋势出图数据& 数据包) {
  return m_handoff.接收(数据包, QStringLiteral("胆组排序"));
}

bool TrendAnalysisModule::重置为新工作页签() {
  _取消待执行趋势刷新();
  const auto settings = std::make_shared<趋势K线参数配置>(加载趋势K线参数配置());
  m_indicators.采用K线参数配置(settings);
  趋势页面选择& selection = m_selection.选择();
  selection.清空位置();
  selection.设置星级(0);
  selection.取消输出();
  出图结果().清空();
  m_modes.重置();
  m_period._重置();
  selection.设置默认位置名称(QString());

  m_top.清空号码输入框();
  if (m_输入操作 != nullptr) {
    m_输入操作->清空输入控件();
    m_输入操作->释放独胆胆码();
  }

  m_top.清除星级勾选();
  m_top.填充位置列表({});
  m_selection._刷新星级操作按钮(0);

  if (NumberKLineGridChart* canvas = m_canvas) {
    canvas->设置数据(std::make_shared<const 画布K线组>(), m_彩种名称, QStringLiteral("号码遗漏"),
                     0);
    canvas->清除图表聚焦();
    canvas->设置显示模式(m_modes.当前图形模式());
    canvas->设置理论周期映射({});
    canvas->设置标题上下文(QString(), {});
    canvas->设置K线聚合期数(1);
    canvas->设置K线参数配置(settings);
    canvas->hide();
  }
  m_selection._同步彩种可用趋势分组();
  m_indicators._同步指标工具按钮();
  _更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  _刷新K线周期信息栏();
  return true;
}

void TrendAnalysisModule::释放工作页签重型数据() {
  _取消待执行趋势刷新();
  出图结果().清空();
  if (m_canvas != nullptr) m_canvas->清空画布();
  if (m_service) m_service->清理缓存(m_彩种代码);
}

void TrendAnalysisModule::cleanup() {
  m_refresh.停止全部();
  BaseModule::cleanup();
}

void 注册指标分析页面() {
  注册页面类(QStringLiteral("界面模块.指标分析"), QStringLiteral("指标分析"),
             页面工厂Of<指标分析模块>());
}
