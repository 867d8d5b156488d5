/*
 * Ties the trend analysis page together: it builds the layout from its member parts and passes
 * page events on to them. Data, selection, workspace, summary and refresh each live in their own
 * member, and this class mostly decides the order in which they are called. A context update
 * adopts the lottery first, then syncs the groups, then redraws. The reset and release paths
 * cancel waiting refreshes before they clear results.
 */
#include "界面模块/指标分析/指标分析模块.h"

#include "数据模块/ai_backtest_process.h"
#include "数据模块/彩票K线生成器.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势刷新计算上下文.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/选项卡/独胆选项卡.h"
#include "界面模块/指标分析/页面/趋势周期信息标签.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

TrendAnalysisModule::TrendAnalysisModule(QWidget* parent, 趋势页面依赖 依赖)
    : BaseModule(parent), m_依赖(std::move(依赖)) {
  set_module_name(模块标题);
}

// Runs before the members are destroyed, so refresh work is stopped while the parts it uses still
// exist.
TrendAnalysisModule::~TrendAnalysisModule() { m_refresh.停止全部(); }

void TrendAnalysisModule::init_ui() {
  set_module_name(模块标题);
  m_数据.初始化();
  m_workspace.指标工具条().采用K线参数配置(
      std::make_shared<趋势K线参数配置>(加载趋势K线参数配置()));

  status_label()->hide();
  setStyleSheet(
      QStringLiteral("TrendAnalysisModule { background-color: %1; }").arg(主题配置::背景色));
  setAttribute(Qt::WA_StyledBackground, true);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  QFrame* own_parameters = _创建顶部参数区();
  main_layout->addWidget(m_top._创建顶部控制区(own_parameters));
  // The input tabs are built only when no parameter area of its own was supplied; 输入操作 may
  // therefore be null later.
  if (own_parameters == nullptr) {
    m_部件.建立输入选项卡({m_数据, m_部件, *this, m_selection, m_summary}, m_数据.数据服务());
  }
  main_layout->addWidget(m_summary._创建趋势数据摘要栏());
  main_layout->addWidget(m_workspace.创建(this, m_summary.创建周期信息标签()), 1);
  m_selection._刷新星级操作按钮(0);
  m_selection._同步彩种可用趋势分组();
  _启动回测进程预热();
}

void TrendAnalysisModule::_启动回测进程预热() {
  if (!m_依赖.预热回测进程) return;
  // The delay lets the page finish starting up first. With this as context, the timer does nothing
  // once the page is gone.
  QTimer::singleShot(250, this, [this] {
    // Only the pool is touched from there, never a widget.
    worker_thread.启动(
        QStringLiteral("VelquaAIBacktestPrewarm"),
        [force = should_use_ai_backtest_process_by_default()](const 取消令牌&) {
          // The runtime_error handler must come first, since it derives from std::exception. It
          // drops the error silently, while other exceptions leave a debug line; neither gets out
          // of the worker task.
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

void TrendAnalysisModule::_刷新趋势图(bool 跳过防抖, bool 实时开奖刷新, bool 复用上一期历史回测) {
  m_refresh._刷新趋势图(跳过防抖, 实时开奖刷新, 复用上一期历史回测);
}

趋势刷新快照 TrendAnalysisModule::_页面选择() const {
  return m_refresh._创建趋势刷新快照(m_数据._获取期数(), QString(), QString());
}

long long TrendAnalysisModule::_当前有效注数(const VelquaAI图表标签& 标签) const {
  // The computation's own count, over the page's selection and bet counts.
  趋势刷新计算上下文 context(_页面选择());
  // The bet counts must be in the context before the count is asked for.
  context.当前单式注数映射 = m_数据.出图结果().单式注数映射();
  return context._当前有效注数(标签);
}

void TrendAnalysisModule::_取消待执行趋势刷新() { m_refresh._取消待执行趋势刷新(); }

void TrendAnalysisModule::_确认退期结果(int 退期) {
  m_workspace.K线周期工具条()._确认退期结果(退期);
  m_workspace.K线周期工具条()._同步退期控件状态();
}

void TrendAnalysisModule::_退回已应用退期() {
  m_workspace.K线周期工具条()._退回已应用退期();
  m_workspace.K线周期工具条()._同步退期控件状态();
}

void TrendAnalysisModule::_清空趋势出图结果(bool 隐藏画布) {
  m_refresh._清空趋势出图结果(隐藏画布);
}

void TrendAnalysisModule::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  m_数据.采用彩种(context.lottery_type, context.lottery_name);
  m_selection._同步彩种可用趋势分组();
  const bool realtime = context.realtime_draw_refresh();
  // Reuse counts only for a realtime draw; on an ordinary update the flag is ignored.
  const bool reuse = realtime && context.reuse_previous_backtest;
  m_部件.刷新复式数字统计(realtime);
  // Without a chosen position no chart is requested. A realtime draw also skips the debounce.
  if (!m_数据.选择().位置名称().isEmpty()) _刷新趋势图(realtime, realtime, reuse);
}

bool TrendAnalysisModule::接收计划追号出图数据(const 趋势出图数据& 数据包) {
  // The tab is marked before the handover, so it stays marked even if the data is refused.
  标记计划结果趋势页签();
  return m_handoff.接收(数据包, QStringLiteral("计划追号"));
}

bool TrendAnalysisModule::接收胆组排序出图数据(const 趋势出图数据& 数据包) {
  return m_handoff.接收(数据包, QStringLiteral("胆组排序"));
}

bool TrendAnalysisModule::重置为新工作页签() {
  _取消待执行趋势刷新();
  // The tool strip here and the chart reset below share this one settings object.
  const auto settings = std::make_shared<趋势K线参数配置>(加载趋势K线参数配置());
  m_workspace.指标工具条().采用K线参数配置(settings);
  趋势页面选择& selection = m_selection.选择();
  selection.清空位置();
  selection.设置星级(0);
  selection.取消输出();
  m_refresh.结果().清空();
  m_workspace.图形模式().重置();
  m_workspace.K线周期工具条()._重置();
  selection.设置默认位置名称(QString());

  m_top.清空号码输入框();
  // Null when the page was built without input tabs.
  if (趋势输入操作* inputs = m_部件.输入操作()) {
    inputs->清空输入控件();
    inputs->释放独胆胆码();
  }

  m_top.清除星级勾选();
  m_top.填充位置列表({});
  m_selection._刷新星级操作按钮(0);

  m_workspace.重置图形(settings, m_数据.彩种名称());
  m_selection._同步彩种可用趋势分组();
  m_workspace.指标工具条()._同步指标工具按钮();
  m_summary._更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  m_summary._刷新K线周期信息栏();
  return true;
}

// Drops results, canvas content and caches but leaves the user's selection alone.
void TrendAnalysisModule::释放工作页签重型数据() {
  _取消待执行趋势刷新();
  m_refresh.结果().清空();
  if (NumberKLineGridChart* canvas = m_workspace.画布()) canvas->清空画布();
  m_数据.清理缓存();
}

void TrendAnalysisModule::cleanup() {
  // The destructor makes the same call, so stopping must tolerate being repeated.
  m_refresh.停止全部();
  BaseModule::cleanup();
}

// Registers the page's factory under its module key and display title.
void 注册指标分析页面() {
  注册页面类(QStringLiteral("界面模块.指标分析"), QStringLiteral("指标分析"),
             页面工厂Of<指标分析模块>());
}
