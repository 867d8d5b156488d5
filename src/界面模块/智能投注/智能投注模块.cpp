#include "界面模块/智能投注/智能投注模块.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/scheme_store.h"
#include "数据模块/彩票开奖配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注回头设置.h"
#include "界面模块/智能投注/智能投注复盘输入.h"
#include "界面模块/智能投注/智能投注复盘页.h"
#include "界面模块/智能投注/智能投注平台会话.h"
#include "界面模块/智能投注/智能投注平台实时.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注开奖脉冲.h"
#include "界面模块/智能投注/智能投注引擎事件.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注执行叠加.h"
#include "界面模块/智能投注/智能投注方案绑定.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注期号显示.h"
#include "界面模块/智能投注/智能投注样式.h"
#include "界面模块/智能投注/智能投注真实执行.h"
#include "界面模块/智能投注/智能投注缺彩种提示.h"
#include "界面模块/智能投注/智能投注订单结算.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注设置.h"
#include "界面模块/智能投注/智能投注运行指标.h"
#include "界面模块/智能投注/智能投注运行控制.h"
#include "界面模块/通用组件/steady_tab_widget.h"
#include "界面模块/通用组件/分份样式.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace 智能投注模块_文件 {

template <typename T>
std::shared_ptr<T> or_default(std::shared_ptr<T> given) {
  return given ? std::move(given) : std::make_shared<T>();
}

struct TimerEntry {
  SmartBettingTimer which;
  const char* name;
  int interval_ms;
  bool single_shot;
};

const TimerEntry kTimers[SMART_BETTING_TIMER_COUNT] = {
    {SmartBettingTimer::账户余额, "account_balance_timer", 15000, false},
    {SmartBettingTimer::余额事件, "platform_balance_event_timer", 600, true},
    {SmartBettingTimer::期号倒计时, "platform_issue_countdown_timer", 1000, false},
    {SmartBettingTimer::开奖脉冲, "platform_draw_pulse_timer", 3000, false},
    {SmartBettingTimer::线路测速, "platform_line_latency_timer", 60000, false},
    {SmartBettingTimer::订单状态, "platform_order_status_timer", 12000, false},
    {SmartBettingTimer::资源监测, "runtime_resource_monitor_timer", 30000, false},
};

// The widgets styled in one turn of the first show's preparation: a share
// of its own, not 分份样式::每份控件数, since the page makes every tab's
// widgets before its show and a smaller share would add turns to its open.
constexpr std::size_t 每份样式控件数 = 100;

// A tab added empty, its parts then made inside it: parts made first and
// handed to the tab widget afterwards would be styled again on the move.
QWidget* 空页签(QTabWidget* tabs, const QString& title) {
  auto* tab = new QWidget;
  tabs->addTab(tab, title);
  return tab;
}

// A tab's one part, made inside it, filling it.
void 放入(QWidget* part) {
  QWidget* tab = part->parentWidget();
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(part);
}

Decimal 整数值(const QDoubleSpinBox* input) {
  return input == nullptr ? Decimal(0)
                          : Decimal(static_cast<long long>(std::trunc(input->value())));
}

// The replay tab's inputs as this page holds them.
class 页面复盘输入 final : public SmartBettingReplayInputs {
 public:
  explicit 页面复盘输入(SmartBettingModule& page) : m_page(page) {}

  QString lottery_code() const override { return m_page.current_lottery_code(); }
  QString lottery_name() const override { return m_page.current_lottery_name(); }
  SchemeReader enabled_schemes_reader() const override {
    return m_page.strategy_tab().enabled_schemes_read();
  }
  // Copies bound to the replayed lottery, as a run start binds them.
  Binding bind_schemes(std::vector<betting_scheme::BettingScheme> schemes,
                       const QString& lottery_code) const override {
    SchemeBindingResult bound =
        bind_schemes_to_runtime_lottery(schemes, lottery_code, SchemeBindingPurpose::复盘验证);
    return {std::move(bound.copies), bound.error};
  }
  DrawReader draw_reader() const override { return m_page.draw_data_callback(); }
  betting_return_rules::RuleConfigs return_strategy_configs() const override {
    const SmartBettingReturnSettings* settings = m_page.return_settings();
    return settings != nullptr ? settings->rule_configs() : betting_return_rules::RuleConfigs{};
  }
  betting_engine_settings::MultiplierCorrection global_multiplier() const override {
    const SmartBettingReturnSettings* settings = m_page.return_settings();
    return settings != nullptr ? settings->correction()
                               : betting_engine_settings::MultiplierCorrection{};
  }
  Decimal account_profit_stop() const override {
    const auto* panel = m_page.platform_panel();
    return 整数值(panel != nullptr ? panel->profit_stop_input() : nullptr);
  }
  Decimal account_loss_stop() const override {
    const auto* panel = m_page.platform_panel();
    return 整数值(panel != nullptr ? panel->loss_stop_input() : nullptr);
  }
  QVariant stored_periods() const override { return m_page.settings().复盘验证期数(); }
  void store_periods(int periods) override { m_page.settings().保存复盘验证期数(periods); }
  void write_status(const QString& text) override { m_page.写状态(text); }

 private:
  SmartBettingModule& m_page;
};

}  // namespace 智能投注模块_文件

SmartBettingModule::SmartBettingModule(SmartBettingPageDependencies dependencies, QWidget* parent)
    : BaseModule(parent), m_dependencies(std::move(dependencies)) {
  using namespace 智能投注模块_文件;
  m_settings = std::make_unique<SmartBettingSettings>(m_dependencies.settings_file);
  m_dialogs = or_default(m_dependencies.dialogs);
  m_platform = or_default(m_dependencies.platform);
  m_record_table = std::make_shared<SmartBettingRecordTable>(*this, *m_settings);
  m_records = m_dependencies.records ? m_dependencies.records : m_record_table;
  m_runtime = or_default(m_dependencies.runtime);
  m_real = or_default(m_dependencies.real_execution);
  m_settlement = m_dependencies.settlement;
  // One ledger object for the page: the submit side and the order refresh
  // must see each other's writes at once.
  const std::shared_ptr<BettingExecutionLedger> ledger =
      m_dependencies.execution_ledger ? m_dependencies.execution_ledger
                                      : std::make_shared<BettingExecutionLedger>();
  m_ledger = ledger;
  if (!m_settlement) {
    SmartBettingSettlementDependencies settlement;
    settlement.ledger = ledger;
    settlement.settings_file = m_dependencies.settings_file;
    settlement.真实运行中 = [this] { return m_real != nullptr && m_real->真实运行中(); };
    settlement.工作页签在前 = [this] { return m_work_tab_active; };
    settlement.释放中 = [this] { return m_disposing; };
    settlement.方案金额模式 = [root = m_dependencies.scheme_root](const QString& id) {
      try {
        const auto scheme = scheme_store::SchemeStore(root).get_scheme(id);
        return scheme ? scheme->amount_mode : QString();
      } catch (const std::exception&) {
        return QString();
      }
    };
    m_settlement = std::make_shared<SmartBettingSettlementConcern>(*this, std::move(settlement));
  }
  m_strategy = std::make_unique<SmartBettingStrategyTab>(
      *this, m_dependencies.scheme_root, m_dependencies.strategy_root, m_dependencies.list_schemes);
  betting_engine_persistence::PersistenceOptions persistence;
  persistence.record_persistence_enabled = true;
  persistence.record_dir = m_dependencies.record_dir;
  persistence.restore_records_on_start = false;
  m_engine = new SmartBettingEngineHost(persistence, this);
  m_engine->在引擎线程执行([settlement = std::weak_ptr<SmartBettingOrderSettlement>(m_settlement)](
                               BettingEngine& engine) {
    if (const auto live = settlement.lock()) live->配置引擎(engine);
  });
  m_events = std::make_unique<SmartBettingEngineEvents>(*this);
  m_events->连接引擎();
  if (!m_dependencies.real_execution) {
    SmartBettingRealExecutionDependencies real;
    real.ledger = ledger;
    // Read on background threads: a store of its own per read.
    real.scheme = [root = m_dependencies.scheme_root](const QString& id) {
      return scheme_store::SchemeStore(root).get_scheme(id);
    };
    real.lottery_code = [this] { return m_lottery_code; };
    real.live_prize = [this](const QString& platform_id,
                             const std::vector<betting_scheme::BettingScheme>& schemes) {
      if (!m_live) {
        return std::pair{std::vector<betting_scheme::BettingScheme>{},
                         QStringLiteral("平台会话尚未就绪，请先登录投注平台。")};
      }
      return m_live->计价().校准真实方案(platform_id, schemes);
    };
    real.start_check = [this](const QString& lottery_code,
                              const std::vector<betting_scheme::BettingScheme>& schemes,
                              const std::vector<std::int64_t>& first_multiples) {
      if (!m_live) return RealStartBlock{QStringLiteral("平台会话尚未就绪，请先登录投注平台。")};
      return m_live->就绪().启动阻止原因(
          lottery_code, schemes,
          std::vector<qint64>(first_multiples.begin(), first_multiples.end()));
    };
    // Without a platform session the start request refuses on its own.
    real.availability = [this](bool show_prompt) {
      return m_live != nullptr && m_live->就绪().不可用时保持模拟({}, show_prompt);
    };
    real.refusal_prompt = [this](const QString& reason, RealBlockTopic topic) {
      if (m_live) {
        m_live->就绪().显示不可用提示(reason, topic);
      } else {
        m_dialogs->警告(this, QStringLiteral("真实投注未启动"), reason);
      }
    };
    real.run_marker = [this](bool running) {
      if (running) {
        m_settings->设置值(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING, true);
      } else {
        m_settings->移除(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING);
      }
    };
    real.run_loss_stop = [this]() -> std::optional<Decimal> {
      const QDoubleSpinBox* field =
          m_platform_panel != nullptr ? m_platform_panel->loss_stop_input() : nullptr;
      if (field == nullptr) return std::nullopt;
      const std::optional<Decimal> value =
          Decimal::try_parse(field->cleanText().remove(QLatin1Char(',')));
      if (!value || *value <= Decimal(0)) return std::nullopt;
      return value;
    };
    m_real = std::make_shared<SmartBettingRealExecutor>(*this, std::move(real));
  }
}

SmartBettingModule::~SmartBettingModule() { dispose(); }

void SmartBettingModule::paintEvent(QPaintEvent* event) {
  if (!testAttribute(Qt::WA_OpaquePaintEvent)) return;
  // The sheet's background colour, which its style put in the palette.
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  // Opaque for its first paint only: shown again, a page that is opaque is
  // painted apart from the parts of it that are dirty with it, and those
  // parts then twice in one repaint.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SmartBettingModule::init_ui() {
  set_module_name(模块标题);
  if (status_label() != nullptr) status_label()->hide();
  if (progress_bar() != nullptr) progress_bar()->hide();
  setStyleSheet(smart_betting_stylesheet());
  // Opaque for its first paint: the window does not fill the page's area
  // twice beneath it (its base, then its sheet's colour) before the page
  // paints over it; the page fills once what its children leave.
  setAttribute(Qt::WA_OpaquePaintEvent);
  main_layout->setContentsMargins(6, 6, 6, 6);
  main_layout->setSpacing(6);
  m_tabs = new SteadyTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("roderOzudiviTabs"));
  main_layout->addWidget(m_tabs, 1);
  build_dashboard_tab(智能投注模块_文件::空页签(m_tabs, QStringLiteral("自动投注")));
  // The list and the editor, and the replay, are made when their tab is
  // first shown: most opens never look at them, and the editor alone is
  // most of the page.
  m_strategy_place = 智能投注模块_文件::空页签(m_tabs, QStringLiteral("方案设定"));
  m_replay_place = 智能投注模块_文件::空页签(m_tabs, QStringLiteral("复盘验证"));
  connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
    if (m_tabs->currentWidget() == m_strategy_place) build_strategy_tab();
    if (m_tabs->currentWidget() == m_replay_place) build_replay_tab();
  });
  wire_run_concerns();
  create_timers();
  if (!m_dependencies.platform) {
    using T = SmartBettingTimer;
    m_platform = std::make_shared<SmartBettingPlatformConcern>(
        *this, *m_platform_panel, *m_settings,
        SmartBettingPlatformTimers{timer(T::账户余额), timer(T::余额事件), timer(T::线路测速),
                                   timer(T::订单状态)},
        [this] { return m_lottery_code; },
        m_dependencies.platform_sources ? *m_dependencies.platform_sources
                                        : SmartBettingPlatformSources{});
  }
  build_platform_live();
  刷新方案列表();
  m_strategy->refresh_saved_strategies(false);
  告知上次意外中断();
  // Styled when the work tabs give it its turns, a share each, not all in
  // the next pass of the event loop together with its making.
  m_styling = std::make_unique<分份样式>(this);
}

bool SmartBettingModule::有待准备() const { return m_styling != nullptr; }

void SmartBettingModule::准备下一份() {
  if (m_styling == nullptr) return;
  if (!m_styling->已完成()) {
    m_styling->下一份(智能投注模块_文件::每份样式控件数);
    return;
  }
  // Measured in a turn of its own: the show then only places the parts.
  m_styling.reset();
  updateGeometry();
  BaseModule::sizeHint();
  BaseModule::minimumSizeHint();
}

// Measured, a layout styles every widget it holds first, all in that turn,
// and the window's page stack measures each of its pages whenever it is
// laid out: until its styling is done the page offers it no size.
QSize SmartBettingModule::sizeHint() const { return 有待准备() ? QSize() : BaseModule::sizeHint(); }

QSize SmartBettingModule::minimumSizeHint() const {
  return 有待准备() ? QSize() : BaseModule::minimumSizeHint();
}

// The stack asks its hidden pages for this directly when the page in front
// has a height for its width (a wrapped label): measured, it would style them.
int SmartBettingModule::heightForWidth(int width) const {
  return 有待准备() ? -1 : BaseModule::heightForWidth(width);
}

void SmartBettingModule::setVisible(bool visible) {
  // Shown before its turns were given, it is styled and measured as it
  // shows, all at once.
  if (visible) m_styling.reset();
  BaseModule::setVisible(visible);
}

void SmartBettingModule::告知上次意外中断() {
  if (!m_settings->值(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING, false).toBool()) return;
  // Told once: the mark goes as soon as it is read.
  m_settings->移除(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING);
  QPointer<SmartBettingModule> self(this);
  后台任务::运行(
      this,
      [ledger = m_ledger](const 取消令牌&) {
        QStringList open;
        ledger->read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
          for (const BettingExecutionLedgerRecord& record : records) {
            if (!record.is_real() || !record.is_open()) continue;
            const QString name =
                record.scheme_name.trimmed().isEmpty() ? record.scheme_id : record.scheme_name;
            const QString state = smart_betting_execution_overlay::status_label(record);
            open << QStringLiteral("%1 %2期（%3）")
                        .arg(name, record.issue_no,
                             state.isEmpty()
                                 ? smart_betting_execution_overlay::record_status_text(record)
                                 : state);
          }
        });
        return open;
      },
      [self](QStringList open) {
        if (self == nullptr || self->m_disposing) return;
        self->写状态(
            open.isEmpty()
                ? QStringLiteral("上次真实投注意外中断，没有留下未结订单。")
                : QStringLiteral("上次真实投注意外中断，仍有 %1 笔订单待平台确认：%2；系统已在后台"
                                 "继续只读跟进，不会重复发送。")
                      .arg(open.size())
                      .arg(open.join(QStringLiteral("；"))));
      });
}

void SmartBettingModule::build_dashboard_tab(QWidget* tab) {
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(6);
  m_dashboard_split = new QSplitter(Qt::Vertical, tab);
  m_dashboard_split->setObjectName(QStringLiteral("dashboardSplitter"));
  m_dashboard_split->setChildrenCollapsible(false);
  m_dashboard_split->setHandleWidth(6);
  m_top_scroll = new QScrollArea(m_dashboard_split);
  m_top_scroll->setObjectName(QStringLiteral("dashboardTopScroll"));
  m_top_scroll->setFrameShape(QFrame::NoFrame);
  m_top_scroll->setWidgetResizable(true);
  m_top_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The start switch stays in sight however far the pane is dragged up.
  m_top_scroll->setMinimumHeight(56);
  auto* top_area = new QWidget;
  top_area->setObjectName(QStringLiteral("dashboardTopArea"));
  m_top_scroll->setWidget(top_area);
  auto* top = new QHBoxLayout(top_area);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(6);
  m_platform_panel = new SmartBettingPlatformPanel(*m_settings, top_area);
  m_auto_panel = new SmartBettingAutoBettingPanel(m_platform_panel->profit_stop_input(),
                                                  m_platform_panel->loss_stop_input(), top_area);
  top->addWidget(m_platform_panel, 0, Qt::AlignTop);
  top->addWidget(m_auto_panel, 1, Qt::AlignTop);
  // The splitter takes each part in as it is made inside it (the panels,
  // then the records) and measures its shown parts each time. The panels are
  // hidden while the records are made, so it measures only the records' empty
  // frame: measuring filled parts would style them all in the turn that makes
  // the page. The show measures them.
  m_top_scroll->hide();
  QFrame* records = m_record_table->build(m_dashboard_split);
  records->setMinimumHeight(120);
  // Its size is the splitter's to give: a part shown without one, and with
  // no layout above it, is sized to its own hint first, which styles every
  // panel in it.
  m_top_scroll->setAttribute(Qt::WA_Resized);
  m_top_scroll->show();
  // The tab widget's page area fills the dashboard with the page's
  // background; the tab, the splitter, the top scroll area, its viewport
  // and its content would each only fill the same again beneath the panels.
  for (QWidget* container :
       {tab, static_cast<QWidget*>(m_dashboard_split), static_cast<QWidget*>(m_top_scroll),
        m_top_scroll->viewport(), top_area}) {
    container->setAttribute(Qt::WA_NoSystemBackground);
  }
  m_dashboard_split->setStretchFactor(0, 0);
  m_dashboard_split->setStretchFactor(1, 1);
  connect(m_dashboard_split, &QSplitter::splitterMoved, this,
          [this] { m_user_top_height = m_dashboard_split->sizes().value(0); });
  layout->addWidget(m_dashboard_split, 1);
  m_platform_panel->setFixedHeight(
      SmartBettingAutoBettingPanel::top_panel_height(m_auto_panel->layout_mode()));
  m_top_scroll->setMaximumHeight(
      SmartBettingAutoBettingPanel::top_panel_height(m_auto_panel->layout_mode()));
}

void SmartBettingModule::fit_dashboard_split() {
  if (m_dashboard_split == nullptr || m_top_scroll == nullptr) return;
  const int room = m_dashboard_split->height() - m_dashboard_split->handleWidth();
  if (room <= 0) return;
  const int full = m_top_scroll->maximumHeight();
  // The table keeps its header, whole rows and footer; the top panels take
  // what is left, all of it when it is enough, and scroll otherwise.
  QTableWidget* table = m_record_table->table();
  // What the record area takes besides the rows (header, frames, scroll
  // bar, footer): as laid out once it is, else as its parts ask.
  QFrame* area = m_record_table->area();
  const int around = table->viewport()->height() > 0
                         ? area->height() - table->viewport()->height()
                         : table->horizontalHeader()->sizeHint().height() +
                               2 * table->frameWidth() + 2 * area->frameWidth() +
                               table->horizontalScrollBar()->sizeHint().height() +
                               m_record_table->footer_height() + 4;
  const int table_room = around + 记录表保底行数 * table->verticalHeader()->defaultSectionSize();
  const int least = m_top_scroll->minimumHeight();
  int upper = m_user_top_height ? *m_user_top_height : room - table_room;
  upper = std::min({full, room - area->minimumHeight(), upper});
  upper = std::max(least, upper);
  m_dashboard_split->setSizes({upper, room - upper});
}

void SmartBettingModule::wire_run_concerns() {
  m_record_table->set_replay_opener([this] { m_tabs->setCurrentIndex(2); });
  m_settlement->挂接记录菜单(m_record_table->table(), {});
  m_record_table->set_content_opener(
      [this](const QString&, const QString& content) { m_settlement->显示投注内容(content); });
  m_return_settings = std::make_unique<SmartBettingReturnSettings>(*this, *m_auto_panel);
  m_metrics = std::make_shared<SmartBettingRuntimeMetrics>(
      *this, *m_auto_panel, m_platform_panel->profit_stop_input(),
      m_platform_panel->loss_stop_input(), *m_record_table, *m_return_settings,
      [this] { return m_strategy->list(); });
  if (!m_dependencies.runtime) m_runtime = m_metrics;
  m_record_table->set_ledger_listener(
      [this](const BettingExecutionLedgerRecord& record) { m_metrics->跟踪平台进度(record); });
  SmartBettingRunControl::Sources sources;
  sources.enabled_schemes = [this] { return m_strategy->enabled_schemes_read(); };
  sources.lottery_code = [this] { return m_lottery_code; };
  sources.lottery_name = [this] { return m_lottery_name; };
  sources.draw_reader = [this] { return m_draw_reader; };
  m_run_control = std::make_unique<SmartBettingRunControl>(
      *this, *m_auto_panel, *m_return_settings, *m_metrics, *m_record_table, std::move(sources));
  m_events->设置运行状态(m_run_control.get());
  m_metrics->set_run_state(m_run_control.get());
  m_metrics->set_metrics_listener([this](const betting_engine_records::EngineMetrics& metrics) {
    m_run_control->on_metrics(metrics);
  });
}

void SmartBettingModule::build_platform_live() {
  SmartBettingPlatformAccess* access = m_platform->平台访问();
  if (access == nullptr) return;
  SmartBettingPlatformLivePage hooks;
  hooks.当前彩种 = [this] { return m_lottery_code; };
  hooks.彩种名称 = [](const QString& code) { return 获取彩种名称(code); };
  hooks.工作页签在前 = [this] { return m_work_tab_active; };
  hooks.释放中 = [this] { return m_disposing; };
  hooks.页面可见 = [this] { return isVisible(); };
  hooks.方案编辑器 = [this] { return m_strategy->editor(); };
  hooks.返奖观测 = m_settlement->返奖观测();
  hooks.倒计时定时器 = timer(SmartBettingTimer::期号倒计时);
  hooks.开奖脉冲定时器 = timer(SmartBettingTimer::开奖脉冲);
  hooks.倍数修正 = [this] {
    return m_return_settings ? m_return_settings->correction()
                             : betting_engine_settings::MultiplierCorrection{};
  };
  m_live = std::make_unique<SmartBettingPlatformLive>(*this, *access, std::move(hooks));
  m_live->期号显示()->使用行(m_platform_panel->issue_label(), m_platform_panel->deadline_label());
  if (auto* concern = dynamic_cast<SmartBettingPlatformConcern*>(m_platform.get())) {
    SmartBettingPlatformLive* live = m_live.get();
    concern->设置实时监听(
        {[live](bool now, const QString& why) { live->脉冲().同步定时器(now, why); },
         [live] { live->脉冲().代次已推进(); }, [live] { live->脉冲().登出后(); },
         [live](const SmartBettingReadonlyResult& r) { live->应用会话只读结果(r); },
         [live] { live->缺彩种提示().需要时提示(); },
         [live]() -> std::optional<PlatformIssueSnapshot> {
           std::optional<PlatformIssueSnapshot> shown = live->期号().缓存快照();
           if (shown && shown->platform_id.isEmpty())
             shown->platform_id = live->期号().快照键().platform_id;
           return shown;
         },
         [live] { return live->期号().当前剩余秒(); }});
  }
}

void SmartBettingModule::build_strategy_tab() {
  if (m_strategy->list() != nullptr) return;
  QWidget* part = m_strategy->build(m_strategy_place);
  // Hidden on purpose: put in a layout on screen it would be shown in the
  // very next turn by the layout itself.
  part->hide();
  智能投注模块_文件::放入(part);
  m_strategy->refresh_scheme_list();
  // The list made in this turn, the editor in the next, styled in the one
  // after, the two laid out and shown in the last: any two of them together
  // held the window up longer than a click may.
  QPointer<QWidget> made(part);
  QPointer<SmartBettingModule> self(this);
  const auto live = [self, made] {
    return self != nullptr && made != nullptr && !self->m_disposing;
  };
  时钟::延后执行(this, 0, [self, made, live] {
    if (!live()) return;
    SchemeEditor* editor = self->m_strategy->build_editor();
    if (self->m_live) self->m_live->接上方案编辑器(editor);
    时钟::延后执行(self.data(), 0, [self, made, live] {
      if (!live()) return;
      self->m_strategy->polish_editor();
      时钟::延后执行(self.data(), 0, [self, made, live] {
        if (!live()) return;
        self->m_strategy->show_editor();
        made->show();
        self->m_strategy->fit_splitter();
      });
    });
  });
}

void SmartBettingModule::build_replay_tab() {
  if (m_replay != nullptr) return;
  m_replay_inputs = std::make_unique<智能投注模块_文件::页面复盘输入>(*this);
  m_replay = new SmartBettingReplayTab(*m_replay_inputs, this);
  智能投注模块_文件::放入(m_replay->build(m_replay_place));
}

void SmartBettingModule::create_timers() {
  using namespace 智能投注模块_文件;
  for (const TimerEntry& entry : kTimers) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(entry.name));
    timer->setInterval(entry.interval_ms);
    timer->setSingleShot(entry.single_shot);
    m_timers[static_cast<std::size_t>(entry.which)] = timer;
  }
}

QTimer* SmartBettingModule::timer(SmartBettingTimer which) const {
  return m_timers[static_cast<std::size_t>(which)];
}

bool SmartBettingModule::自动投注运行中() const {
  return m_engine != nullptr && m_engine->运行中();
}

void SmartBettingModule::刷新方案列表() { m_strategy->refresh_scheme_list(); }

void SmartBettingModule::设置方案配置锁定(bool locked) {
  m_locked = locked;
  m_strategy->set_locked(locked);
}

QString SmartBettingModule::方案名称(const QString& scheme_id) const {
  try {
    const auto scheme = m_strategy->store().get_scheme(scheme_id);
    return scheme ? scheme->scheme_name : QString();
  } catch (const std::exception&) {
    return {};
  }
}

// The mode is the simulation box, left as the user set it: a real run needs
// a new confirmation, which the callers reset.
void SmartBettingModule::回到模拟模式() {}

void SmartBettingModule::显示自动投注已关闭() {
  if (m_auto_panel == nullptr) return;
  QPushButton* button = m_auto_panel->auto_bet_button();
  const QSignalBlocker blocker(button);
  button->setChecked(false);
  button->setText(QStringLiteral("开启自动投注"));
}

bool SmartBettingModule::take_lottery_code(const QString& code) {
  const bool changed = code != m_lottery_code;
  if (changed) {
    if (m_real) m_real->重置真实投注确认();
    m_platform->清空执行快照缓存();
    if (m_live) m_live->脉冲().清空执行快照缓存();
  }
  m_lottery_code = code;
  return changed;
}

void SmartBettingModule::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  if (context.realtime_draw_refresh()) m_record_table->retry_draws_settled_after_stop();
  const QString name = context.lottery_name.trimmed();
  if (!name.isEmpty()) m_lottery_name = name;
  const QString code = context.lottery_type.trimmed();
  if (!code.isEmpty()) {
    // A refresh of the same lottery (a draw written, a page shown) asks the
    // platform nothing: the draw pulse keeps its own pace.
    const bool changed = take_lottery_code(code);
    if (name.isEmpty()) {
      // Cleared first, so the previous lottery's name is never kept.
      m_lottery_name.clear();
      m_lottery_name = 获取彩种名称(code);
    }
    if (changed && m_platform->已登录()) {
      QPointer<SmartBettingModule> self(this);
      时钟::延后执行(this, 0, [self] {
        if (self != nullptr && !self->m_disposing) self->m_platform->安排只读刷新(false);
      });
      m_platform->同步开奖脉冲(true, QStringLiteral("lottery_changed"));
    }
    if (isVisible()) {
      QPointer<SmartBettingModule> self(this);
      时钟::延后执行(this, 0, [self] {
        if (self != nullptr && !self->m_disposing) self->提示平台缺少彩种();
      });
    }
  }
  if (context.realtime_draw_refresh()) return;
  刷新方案列表();
}

void SmartBettingModule::set_lottery_code(const QString& lottery_code) {
  const QString code = lottery_code.trimmed();
  take_lottery_code(code);
  if (code.isEmpty()) return;
  m_lottery_name.clear();
  m_lottery_name = 获取彩种名称(code);
  if (m_platform->已登录()) {
    QPointer<SmartBettingModule> self(this);
    时钟::延后执行(this, 0, [self] {
      if (self != nullptr && !self->m_disposing) self->m_platform->安排只读刷新(true);
    });
  }
}

void SmartBettingModule::set_draw_data_callback(开奖数据回调 callback) {
  m_draw_reader = std::move(callback);
}

void SmartBettingModule::set_work_tab_active(bool active) {
  m_work_tab_active = active;
  m_events->延后刷新().设置前台(active);
  m_platform->工作页签活动变化(active);
  if (!active) return;
  m_platform->同步开奖脉冲(true, QStringLiteral("tab_active"));
  m_events->延后刷新().安排写回(SmartBettingDeferredStore::前台延迟毫秒);
  m_record_table->schedule_consistency_check(160);
}

void SmartBettingModule::showEvent(QShowEvent* event) {
  BaseModule::showEvent(event);
  // Its parts are shown and laid out at the page's size by now, and nothing
  // is painted yet: laid out for its size here, the page is painted once,
  // as it stays.
  apply_layout_for_size();
  if (m_run_control != nullptr) {
    m_run_control->show_running(自动投注运行中() || m_run_control->运行进行中());
  }
  if (m_events->延后刷新().有待写回()) {
    m_events->延后刷新().写回(true);
  } else {
    刷新方案列表();
  }
  m_record_table->schedule_consistency_check(80);
  QPointer<SmartBettingModule> self(this);
  时钟::延后执行(this, 0, [self] {
    if (self != nullptr && !self->m_disposing) self->提示平台缺少彩种();
  });
}

void SmartBettingModule::提示平台缺少彩种() {
  if (m_live) m_live->缺彩种提示().需要时提示();
}

void SmartBettingModule::resizeEvent(QResizeEvent* event) {
  BaseModule::resizeEvent(event);
  // A size taken while hidden arrives with the show, before the parts are
  // laid out: the show applies it.
  if (!isVisible()) return;
  QPointer<SmartBettingModule> self(this);
  时钟::延后执行(this, 0, [self] {
    if (self != nullptr) self->apply_layout_for_size();
  });
}

void SmartBettingModule::apply_layout_for_size() {
  if (m_auto_panel == nullptr || m_platform_panel == nullptr) return;
  // The panel's width as if no scroll bar took its share: the mode must not
  // flip because the one it chose needs a scroll bar.
  const QScrollBar* bar = m_top_scroll->verticalScrollBar();
  const int width = m_auto_panel->width() + (bar->isVisible() ? bar->width() : 0);
  const SmartBettingLayoutMode mode = smart_betting_layout_mode(width, height());
  m_auto_panel->apply_layout_mode(mode);
  const int panels = SmartBettingAutoBettingPanel::top_panel_height(mode);
  m_platform_panel->setFixedHeight(panels);
  m_top_scroll->setMaximumHeight(panels);
  fit_dashboard_split();
  m_strategy->fit_splitter();
}

void SmartBettingModule::closeEvent(QCloseEvent* event) {
  dispose();
  BaseModule::closeEvent(event);
}

void SmartBettingModule::cleanup() {
  dispose();
  BaseModule::cleanup();
}

void SmartBettingModule::dispose() {
  if (m_disposing) return;
  m_disposing = true;
  // Closing the page ends a run as the user meant: no unexpected end to tell next time.
  m_settings->移除(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING);
  m_events->延后刷新().设置释放中();
  m_record_table->set_disposing();
  if (m_metrics != nullptr) m_metrics->set_disposing();
  if (m_replay != nullptr) m_replay->stop_all();
  // Stops a run and saves its records; nothing here clears them.
  m_engine->释放();
  m_platform->推进运行代次();
  for (QTimer* timer : m_timers) {
    if (timer != nullptr) timer->stop();
  }
  m_platform->停止后台工作();
  if (m_live) m_live->脉冲().停止();
}

void 注册智能投注页面() {
  注册页面类(QStringLiteral("界面模块.智能投注"), SmartBettingModule::模块标题,
             页面工厂Of<SmartBettingModule>());
}
