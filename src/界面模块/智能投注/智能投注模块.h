#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
// moc reads only the class below; the betting headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注计时器.h"
#include "界面模块/智能投注/智能投注页面上下文.h"
#include "界面模块/智能投注/智能投注页面依赖.h"
#else
class SmartBettingPageContext {};
struct SmartBettingPageDependencies {};
class SmartBettingAutoBettingPanel;
enum class SmartBettingTimer;
#endif

#include <QString>

#include <array>
#include <memory>
#include <optional>

class QScrollArea;
class 分份样式;
class QSplitter;
class QTabWidget;
class QTimer;
class SmartBettingEngineEvents;
class SmartBettingRecordTable;
class SmartBettingReturnSettings;
class SmartBettingRunControl;
class SmartBettingRuntimeMetrics;
class SmartBettingPlatformLive;
class SmartBettingPlatformPanel;
class SmartBettingReplayInputs;
class SmartBettingReplayTab;
class SmartBettingSettings;
class SmartBettingStrategyTab;

// The work page "智能投注": the dashboard, the strategy tab and the replay
// tab, one betting engine for the page's whole life (on a thread of its
// own), and the concerns that hang on them. The main window loads it lazily
// by name, once per work tab.
class SmartBettingModule : public BaseModule,
                           public SmartBettingPageContext,
                           public DrawDataReaderReceiver,
                           public WorkTabActivityAware,
                           public WorkTabPreparedInTurns,
                           public AutoBettingStatus {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("智能投注");

  explicit SmartBettingModule(SmartBettingPageDependencies dependencies = {},
                              QWidget* parent = nullptr);
  ~SmartBettingModule() override;

  // Host hooks.
  void update_data(const 页面刷新上下文& context = {}) override;
  void set_lottery_code(const QString& lottery_code) override;
  void set_draw_data_callback(开奖数据回调 callback) override;
  void set_work_tab_active(bool active) override;
  bool 自动投注运行中() const override;
  // Its widgets styled a share a turn, then measured, before the first
  // show; until then it offers no size.
  bool 有待准备() const override;
  void 准备下一份() override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;
  void setVisible(bool visible) override;
  // Stops and saves once: the engine, the timers, the platform work.
  void cleanup() override;

  const QString& current_lottery_code() const { return m_lottery_code; }
  const QString& current_lottery_name() const { return m_lottery_name; }
  bool has_draw_data_callback() const { return static_cast<bool>(m_draw_reader); }
  const 开奖数据回调& draw_data_callback() const { return m_draw_reader; }
  bool work_tab_active() const { return m_work_tab_active; }
  bool disposing() const { return m_disposing; }
  QTimer* timer(SmartBettingTimer which) const;
  QTabWidget* tabs() const { return m_tabs; }
  SmartBettingAutoBettingPanel* auto_betting_panel() const { return m_auto_panel; }
  SmartBettingPlatformPanel* platform_panel() const { return m_platform_panel; }
  SmartBettingStrategyTab& strategy_tab() { return *m_strategy; }
  // Made when its tab is first shown; null until then.
  SmartBettingReplayTab* replay_tab() const { return m_replay; }
  SmartBettingEngineEvents& engine_events() { return *m_events; }
  SmartBettingRecordTable& record_table() { return *m_record_table; }
  SmartBettingRunControl& run_control() { return *m_run_control; }
  // The run's return strategies and global correction as the panel sets them.
  const SmartBettingReturnSettings* return_settings() const { return m_return_settings.get(); }
  // Null until the session offers its face.
  SmartBettingPlatformLive* platform_live() const { return m_live.get(); }
  const SmartBettingSettings& settings() const { return *m_settings; }
  // Lays the dashboard out for the panel's width and the page's height.
  void apply_layout_for_size();
  // The record table's height in the dashboard when the page has room:
  // the header, this many whole rows and the footer.
  static constexpr int 记录表保底行数 = 5;
  QSplitter* dashboard_splitter() const { return m_dashboard_split; }
  QScrollArea* top_scroll_area() const { return m_top_scroll; }

  // SmartBettingPageContext.
  QWidget* 页面() override { return this; }
  void 写状态(const QString& text) override { update_status(text); }
  SmartBettingDialogs& 对话框() override { return *m_dialogs; }
  void 刷新方案列表() override;
  void 设置方案配置锁定(bool locked) override;
  bool 方案配置已锁定() const override { return m_locked; }
  QString 方案名称(const QString& scheme_id) const override;
  void 回到模拟模式() override;
  void 显示自动投注已关闭() override;
  SmartBettingEngineHost& 引擎() override { return *m_engine; }
  SmartBettingPlatformSession& 平台会话() override { return *m_platform; }
  SmartBettingRecordView& 记录视图() override { return *m_records; }
  SmartBettingRuntimeView& 运行视图() override { return *m_runtime; }
  SmartBettingRealExecution& 真实执行() override { return *m_real; }
  SmartBettingOrderSettlement& 订单结算() override { return *m_settlement; }

 protected:
  void init_ui() override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_dashboard_tab(QWidget* tab);
  void build_replay_tab();
  // The 方案设定 tab's list and editor, once.
  void build_strategy_tab();
  void build_platform_live();
  void create_timers();
  void dispose();
  void wire_run_concerns();
  // True when the code differs from the page's.
  bool take_lottery_code(const QString& code);
  // Once per (platform, lottery) while the page lives.
  void 提示平台缺少彩种();
  void fit_dashboard_split();
  // Once at the start, when the last real run did not stop: says so, with
  // its open orders and their states.
  void 告知上次意外中断();

  SmartBettingPageDependencies m_dependencies;
  std::unique_ptr<SmartBettingSettings> m_settings;
  std::shared_ptr<SmartBettingDialogs> m_dialogs;
  std::shared_ptr<SmartBettingPlatformSession> m_platform;
  std::shared_ptr<SmartBettingRecordView> m_records;
  std::shared_ptr<SmartBettingRuntimeView> m_runtime;
  std::shared_ptr<SmartBettingRealExecution> m_real;
  std::shared_ptr<SmartBettingOrderSettlement> m_settlement;
  std::shared_ptr<BettingExecutionLedger> m_ledger;
  std::unique_ptr<SmartBettingStrategyTab> m_strategy;
  QWidget* m_strategy_place = nullptr;
  QWidget* m_replay_place = nullptr;
  SmartBettingEngineHost* m_engine = nullptr;
  std::unique_ptr<SmartBettingEngineEvents> m_events;
  std::shared_ptr<SmartBettingRecordTable> m_record_table;
  std::unique_ptr<SmartBettingReturnSettings> m_return_settings;
  std::shared_ptr<SmartBettingRuntimeMetrics> m_metrics;
  std::unique_ptr<SmartBettingRunControl> m_run_control;
  std::unique_ptr<SmartBettingPlatformLive> m_live;
  std::unique_ptr<SmartBettingReplayInputs> m_replay_inputs;
  SmartBettingReplayTab* m_replay = nullptr;

  QTabWidget* m_tabs = nullptr;
  // The top panels scroll inside the upper pane of the dashboard's splitter,
  // so that a low window leaves the record table its rows.
  QSplitter* m_dashboard_split = nullptr;
  QScrollArea* m_top_scroll = nullptr;
  // The user's height for the upper pane once the handle was dragged.
  std::optional<int> m_user_top_height;
  SmartBettingPlatformPanel* m_platform_panel = nullptr;
  SmartBettingAutoBettingPanel* m_auto_panel = nullptr;
  std::array<QTimer*, 7> m_timers{};
  // The widgets still to be styled before the first show; null once the
  // page is styled and measured.
  std::unique_ptr<分份样式> m_styling;

  开奖数据回调 m_draw_reader;
  QString m_lottery_code;
  QString m_lottery_name;
  bool m_work_tab_active = true;
  bool m_disposing = false;
  bool m_locked = false;
};
using 智能投注模块 = SmartBettingModule;

// Registers the page class under "界面模块.智能投注".
void 注册智能投注页面();
