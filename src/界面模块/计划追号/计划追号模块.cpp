#include "界面模块/计划追号/计划追号模块.h"

#include "common/后台任务.h"
#include "界面模块/计划追号/plan_tracking_style.h"
#include "界面模块/计划追号/计划追号留痕存储.h"
#include "界面模块/通用组件/分份样式.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "网络数据平台/默认彩种配置.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

// What the concerns see of the page.
class PlanTrackingModule::页面上下文 : public 计划追号页面上下文 {
 public:
  explicit 页面上下文(PlanTrackingModule& page) : m_page(page) {}

  const QString& 当前彩种代码() const override { return m_page.m_lottery_code; }
  const QString& 当前彩种名称() const override { return m_page.m_lottery_name; }
  int 开奖频率秒() const override {
    return m_page.m_window_policy.resolve_frequency_seconds(m_page.m_lottery_code,
                                                            m_page.m_lottery_name);
  }
  const std::vector<桌面开奖记录行>& 开奖记录列表() const override { return m_page.开奖记录列表(); }
  QString 最新期号() const override { return m_page.最新期号(); }
  计划页签集合& 页签集合() override { return m_page.m_tabs; }
  const 计划页签集合& 页签集合() const override { return m_page.m_tabs; }
  int 当前页签索引() const override {
    return m_page.m_tab_control ? m_page.m_tab_control->当前索引() : -1;
  }
  计划页签* 当前页签数据() override { return m_page.m_tabs.按索引(当前页签索引()); }
  QString 页签状态文本(const 计划页签& tab) const override {
    if (tab.当前计划单 && !tab.当前计划单->彩种代码.isEmpty() &&
        tab.当前计划单->彩种代码 != m_page.m_lottery_code) {
      const QString owner =
          tab.当前计划单->彩种名称.isEmpty() ? tab.当前计划单->彩种代码 : tab.当前计划单->彩种名称;
      return QStringLiteral("已暂停（%1计划）").arg(owner);
    }
    return 方案状态文本(tab.方案状态);
  }
  计划页签操作& 页签() override { return *m_page.m_tab_control; }
  计划参数操作& 参数() override { return *m_page.m_parameters; }
  计划结果操作& 结果() override { return *m_page.m_result; }
  计划复盘表操作& 复盘表() override { return *m_page.m_review; }
  计划开奖判定操作& 开奖判定() override { return *m_page.m_judging; }
  计划交接操作& 交接() override { return *m_page.m_handoffs; }
  PlanTrackingView& 视图() override { return *m_page.m_view; }
  PlanTrackingModule& 模块() override { return m_page; }
  QWidget* 页面() override { return &m_page; }
  计划生成流程* 生成流程() override { return m_page.m_flow.get(); }
  计划追号留痕写入器& 留痕() override { return *m_page.m_trace; }
  bool 延后显示() const override { return !m_page.m_work_tab_active || m_page.m_judging->静默中(); }
  bool 页面活动() const override { return m_page.m_work_tab_active; }
  void 更新状态(const QString& 文本) override { m_page.update_status(文本); }
  void 后台释放(计划残留 remains) override {
    if (!m_page.m_trace) {
      return;
    }
    auto held = std::make_shared<计划残留>(std::move(remains));
    // A closing page frees them here, as the queue no longer takes work.
    m_page.m_trace->队列().加入(
        [held = std::move(held)](const 取消令牌&) mutable { held.reset(); });
  }

 private:
  PlanTrackingModule& m_page;
};

PlanTrackingModule::PlanTrackingModule(QWidget* parent, QString report_path, QString close_icon)
    : BaseModule(parent),
      m_report_path(std::move(report_path)),
      m_close_icon(close_icon.isEmpty() ? QStringLiteral(":/icons/ui_close.svg")
                                        : std::move(close_icon)) {}

// The concerns go first: their connections end with them, before the
// widgets they listen to are taken apart.
PlanTrackingModule::~PlanTrackingModule() {
  m_handoffs.reset();
  m_judging.reset();
  m_review.reset();
  m_result.reset();
  m_parameters.reset();
  m_tab_control.reset();
}

void PlanTrackingModule::init_ui() {
  set_module_name(QStringLiteral("计划追号"));
  set_module_version(QStringLiteral("3.0.0"));
  m_lottery_code = 默认彩种代码();
  m_lottery_name = 默认彩种名称();

  status_label()->hide();
  progress_bar()->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  m_view = new PlanTrackingView(this, m_close_icon);
  auto* scroll = new QScrollArea(this);
  m_scroll = scroll;
  scroll->setObjectName(QStringLiteral("planTrackingScrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The page's style before the view is put in: its controls meet it once,
  // instead of being styled again by a sheet set afterwards.
  setStyleSheet(数字分析组件::数字分析控件样式() + build_plan_tracking_stylesheet());
  scroll->setWidget(m_view->build(scroll->viewport()));
  // The workspace fills the page in its background; the scroll area and its
  // viewport have the same one and would only fill it again underneath. Not
  // opaque either (the scroll area made it fill itself): an opaque workspace
  // and a dirty part of it are painted one after the other, the workspace
  // twice in one repaint.
  scroll->setAttribute(Qt::WA_NoSystemBackground);
  scroll->viewport()->setAttribute(Qt::WA_NoSystemBackground);
  scroll->widget()->setAutoFillBackground(false);
  main_layout->addWidget(scroll, 1);
  m_view->开奖栏().显示彩种(m_lottery_name);

  m_trace = std::make_unique<计划追号留痕写入器>();
  m_context = std::make_unique<页面上下文>(*this);
  页面上下文& ctx = *m_context;
  m_tab_control = std::make_unique<计划页签控制>(ctx, ctx, ctx);
  m_parameters =
      std::make_unique<计划自动参数控制>(ctx, ctx, ctx, ctx, m_pool, m_fusion, m_report_path);
  m_result = std::make_unique<计划结果面板控制>(ctx, ctx, ctx, ctx, m_pool);
  m_review = std::make_unique<计划复盘表控制>(ctx, ctx, ctx, m_view->复盘表());
  m_judging = std::make_unique<计划开奖判定控制>(ctx, ctx, ctx, ctx);
  m_handoffs = std::make_unique<计划交接控制>(ctx, ctx, ctx, ctx);
  m_tab_control->重建计划库();
  m_tab_control->连接控件();
  m_parameters->连接控件();
  m_result->连接控件();
  m_review->连接控件();
  m_handoffs->连接控件();
  // Outside tools must never read an earlier run's numbers as current.
  m_handoffs->写入外接取号缓存(nullptr);
  m_handoffs->设置群发依赖(std::move(m_push_dependencies));
  // Styled when the work tabs style it, in a turn of its own, not in the
  // next pass of the event loop together with its making.
  撤回样式请求(this);
}

void PlanTrackingModule::setVisible(bool visible) {
  // The work tabs put the columns in over turns of their own; a page shown
  // otherwise takes them all before its first show.
  if (visible && m_view != nullptr) {
    m_view->place_all_columns();
    m_prepainted = PlanTrackingView::PREPAINT_SHARES;
  }
  BaseModule::setVisible(visible);
}

bool PlanTrackingModule::有待准备() const {
  return m_view != nullptr &&
         (m_view->has_unplaced_columns() || m_prepainted < PlanTrackingView::PREPAINT_SHARES);
}

void PlanTrackingModule::准备下一份() {
  if (m_view == nullptr) {
    return;
  }
  if (m_view->has_unplaced_columns()) {
    m_view->place_next_columns();
    return;
  }
  // The first paint of a widget pays for its fonts, the glyphs of its
  // texts and its styled states, the first show for the layout at its size:
  // together in the show's turn, over the page's whole area, they made the
  // longest turn of the open. Laid out hidden at the size its holder gives
  // it and painted once, a part a share, into a picture nobody sees, the
  // page finds them ready when it is shown.
  QWidget* holder = parentWidget();
  if (holder == nullptr || !isHidden()) {
    m_prepainted = PlanTrackingView::PREPAINT_SHARES;
    return;
  }
  if (m_prepainted == 0) {
    按容器尺寸布局(this, *holder);
  }
  for (QWidget* part : m_view->prepaint_parts(m_prepainted)) {
    if (part != nullptr && !part->size().isEmpty()) {
      part->grab();
    }
  }
  ++m_prepainted;
}

void PlanTrackingModule::showEvent(QShowEvent* event) {
  // Laid out hidden before, the workspace learns its least height only as
  // its parts are shown, and its scroll area would hear of it a turn later,
  // after the first paint: told now, the first paint has the scroll bar.
  if (m_scroll != nullptr) {
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &request);
  }
  BaseModule::showEvent(event);
}

void PlanTrackingModule::设置群发依赖(计划群发依赖 dependencies) {
  if (!m_handoffs) {
    m_push_dependencies = std::move(dependencies);  // made once the page is built
    return;
  }
  m_handoffs->设置群发依赖(std::move(dependencies));
}

const std::vector<桌面开奖记录行>& PlanTrackingModule::开奖记录列表() const {
  return m_judging->开奖记录列表();
}

QString PlanTrackingModule::最新期号() const { return m_judging->最新期号(); }

void PlanTrackingModule::设置开奖数据服务(std::shared_ptr<const 桌面开奖查询服务> service) {
  m_judging->设置开奖数据服务(std::move(service));
}

void PlanTrackingModule::设置开奖记录(std::vector<桌面开奖记录行> rows) {
  m_judging->设置开奖记录(std::move(rows));
}

void PlanTrackingModule::设置生成流程(std::unique_ptr<计划生成流程> flow) {
  m_flow = std::move(flow);
}

void PlanTrackingModule::update_data(const 页面刷新上下文& context) {
  const QString given_code = context.lottery_type.trimmed();
  const QString given_name = context.lottery_name.trimmed();
  const QString code = given_code.isEmpty() ? m_lottery_code : given_code;
  if (code.isEmpty()) {
    m_result->显示中文错误(QStringLiteral("彩种代码为空，计划追号暂时无法刷新。"));
    return;
  }
  const bool changed = code != m_lottery_code;
  m_lottery_code = code;
  const std::shared_ptr<const 桌面开奖查询服务>& service = m_judging->开奖数据服务();
  if (!given_name.isEmpty()) {
    m_lottery_name = given_name;
  } else if (changed) {
    m_lottery_name = service ? service->获取彩种名称(code) : code;
  }
  m_view->开奖栏().显示彩种(m_lottery_name);
  if (changed) {
    if (service) service->清理缓存(code);
    // A plan of the lottery left behind pauses; say so on its tab at once.
    if (const 计划页签* tab = m_context->当前页签数据()) {
      m_result->显示页签状态(*tab);
    }
  }
  m_judging->读取开奖记录(context.realtime_draw_refresh(), context.defer_plan_processing);
}

void PlanTrackingModule::set_work_tab_active(bool active) {
  m_work_tab_active = active;
  if (!active || !m_parameters) {
    return;
  }
  if (m_tabs.数量() > 0) {
    m_parameters->schedule_auto_plan_refresh();
    m_judging->安排补判(350);
  }
  if (m_result->有延后内容()) {
    m_result->安排延后刷新();
  }
}

void PlanTrackingModule::cleanup() {
  if (m_handoffs) m_handoffs->停止群发();
  if (m_parameters) m_parameters->停止自动刷新();
  if (m_flow) {
    m_flow->停止();
  }
  if (m_trace) {
    m_trace->关闭();
  }
  BaseModule::cleanup();
}

void PlanTrackingModule::设置运行缓存目录(const QString& folder) {
  if (m_trace) {
    m_trace->关闭();
  }
  m_trace = std::make_unique<计划追号留痕写入器>(
      QDir(folder).filePath(QStringLiteral("计划追号_自动留痕.json")));
  m_handoffs->设置缓存目录(folder);
}

bool PlanTrackingModule::应用生成结果(const QString& 页签编号, std::vector<标准计划单> sheets,
                                      std::shared_ptr<const 计划出号展示> 展示) {
  return m_result->应用生成结果(页签编号, std::move(sheets), std::move(展示));
}

void PlanTrackingModule::生成失败(const QString& 页签编号, const QString& error) {
  m_result->生成失败(页签编号, error);
}

void PlanTrackingModule::生成已开始(const QString& 页签编号, bool 开奖后换计划) {
  m_result->生成已开始(页签编号, 开奖后换计划);
}

void PlanTrackingModule::无法生成(const QString& 页签编号, const QString& message) {
  m_result->无法生成(页签编号, message);
}
