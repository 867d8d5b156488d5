#pragma once

#include "数据模块/ai_scoring_window_policy.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/计划号码池生成器.h"
#include "数据模块/计划智能投注交接.h"
#include "数据模块/计划追号AI融合服务.h"
#include "数据模块/计划追号外接取号缓存.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/计划追号/plan_draw_schedule.h"
#include "界面模块/计划追号/plan_push_controller.h"
#include "界面模块/计划追号/plan_tracking_science_mixin.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划出号展示.h"
#include "界面模块/计划追号/计划追号交接.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QTimer;
class QTreeWidgetItem;
class PlanTrackingModule;
class 计划追号留痕写入器;

// What the page asks of the plan generation flow: it owns the background
// worker, drops stale results and hands the sheets back through
// 应用生成结果. The page works without one (tabs then wait for a plan).
class 计划生成流程 {
 public:
  virtual ~计划生成流程() = default;
  // A plan for the tab. Without `判定期号` it is the tab's first plan (or
  // one after a change of its choices): the full analysis over all draws.
  // With it, a draw of that issue ended the tab's cycle: the next plan is
  // made in the light mode from the draws as they stood at that issue, and
  // newer draws are judged against it afterwards.
  virtual void 请求生成(PlanTrackingModule& page, const QString& 页签编号,
                        const std::optional<QString>& 判定期号) = 0;
  // The page closes: queued work is cancelled, a running one's result dropped.
  virtual void 停止() = 0;
  // The page read newer draws.
  virtual void 新开奖(PlanTrackingModule& /*page*/) {}
  // A generation of the tab is on its way or waits for its retry, so
  // another request would only make it stale.
  virtual bool 生成中(const QString& /*页签编号*/) const { return false; }
  // The tab's choices changed: a generation on its way is for the old ones.
  virtual void 作废(const QString& /*页签编号*/) {}
};

// The work-tab page "计划追号": a plan workbench of in-memory plan tabs, each
// tracking its own plan. One shared set of controls always shows the visible
// tab; the tab record (计划页签) is the truth, the controls mirror it.
class PlanTrackingModule : public BaseModule, public WorkTabActivityAware {
  Q_OBJECT

 public:
  static constexpr int 自动刷新延迟毫秒 = 260;
  static constexpr int 表格刷新延迟毫秒 = 120;
  static constexpr int 复盘单元格长度 = 160;
  static constexpr int 复盘提示长度 = 600;
  static inline const QStringList 计划库分类 = {
      QStringLiteral("胆码计划"), QStringLiteral("单式计划"), QStringLiteral("形态计划")};

  // `report_path` and `close_icon` stand in for the calibration report and
  // the tab close icon (empty: their usual places).
  explicit PlanTrackingModule(QWidget* parent = nullptr, QString report_path = {},
                              QString close_icon = {});
  ~PlanTrackingModule() override;

  void update_data(const 页面刷新上下文& context = {}) override;
  void set_work_tab_active(bool active) override;
  void cleanup() override;

  void 设置生成流程(std::unique_ptr<计划生成流程> flow);
  // Where update_data reads the lottery's draws (in the background); none
  // until set, so a page in a test reads nothing unless asked to.
  void 设置开奖数据服务(std::shared_ptr<const 桌面开奖查询服务> service);
  // The draws the page holds (newest first, at most 1000).
  void 设置开奖记录(std::vector<桌面开奖记录行> rows);
  const std::vector<桌面开奖记录行>& 开奖记录列表() const { return m_draws; }
  const QString& 当前彩种代码() const { return m_lottery_code; }
  const QString& 当前彩种名称() const { return m_lottery_name; }
  QString 最新期号() const;

  // Where the trace and the outside-tool cache files go (the runtime cache
  // folder unless set; set before the page is shown).
  void 设置运行缓存目录(const QString& folder);
  // The scheme store "添加至智能投注" writes to (its default folder unless set).
  void 设置方案存储目录(std::optional<QString> root);
  // Asks for the scheme's name; the default shows SchemeNameDialog.
  void 设置方案命名(方案命名函数 ask);
  // Where the page's timing events go (the plan push's timing log unless set).
  void 设置计时事件(计划开奖处理调度::计时事件 timing);
  const 计划开奖处理调度& 开奖处理调度() const { return *m_schedule; }
  const 计划追号外接取号缓存& 外接取号缓存() const { return *m_cache; }
  // Plan push's store, client and dialogs (tests set them); the push
  // controller is made again with them.
  void 设置群发依赖(计划群发依赖 dependencies);
  PlanPushController& 群发控制() { return *m_push; }
  // Cache writes on the trace worker that have not reported back yet.
  int 外接取号缓存待写入数() const { return m_cache_writes_pending; }

  PlanTrackingView& 视图() { return *m_view; }
  const 计划页签集合& 页签集合() const { return m_tabs; }
  计划页签集合& 页签集合() { return m_tabs; }
  计划追号AI融合服务& AI融合服务() { return m_fusion; }
  计划号码池生成器& 号码池生成器() { return m_pool; }

  // Tabs.
  void handle_tab_changed(int index);
  void handle_tab_close_requested(int index);
  void handle_plan_tab_moved(int from, int to);
  void handle_project_clicked(QTreeWidgetItem* item, int column);

  // Parameters.
  void handle_star_changed();
  void handle_template_changed();
  void handle_output_mode_changed();
  void handle_period_mode_changed();
  void handle_parameter_strategy_changed();
  void handle_config_changed();
  void reset_advanced_parameters_to_ai();
  void schedule_auto_plan_refresh();
  void run_auto_plan_refresh();

  // Results.
  // The generation flow's sheets for a tab, the formal plan first, with the
  // formal plan's display when the worker built it (else it is built here
  // when first shown); false when the tab is gone (closed meanwhile).
  bool 应用生成结果(const QString& 页签编号, std::vector<标准计划单> sheets,
                    std::shared_ptr<const 计划出号展示> 展示 = {});
  // A background generation of the tab failed or came back empty: the tab
  // says so instead of "AI后台分析中" until its retry.
  void 生成失败(const QString& 页签编号, const QString& error);
  // The generation flow started the tab's plan: the tab and, when it is the
  // one in front, the AI label and the status line say so.
  void 生成已开始(const QString& 页签编号, bool 开奖后换计划);
  // No plan can be made for the tab (no draws, no template): the visible
  // tab shows why in its empty state.
  void 无法生成(const QString& 页签编号, const QString& message);
  const QString& 当前出号完整文本() const { return m_full_text; }
  void copy_selected_plan_table_rows();
  // A row of the cycle table was chosen: the information bar tells that
  // cycle's result and end.
  void handle_plan_selection_changed();
  void handle_plan_table_header_clicked(int logical_index);
  void show_risk_mode_help();

  // Hand-offs.
  void add_current_plan_to_reward();
  void open_current_plan_trend_chart();

 protected:
  void init_ui() override;

 private:
  class 开奖处理宿主;
  class 群发宿主;

  // Tabs.
  QString _新建计划页签(const QString& 模板编号 = QStringLiteral("直选大底"), int 星级 = 1,
                        bool 自动生成 = false);
  int _当前页签索引() const;
  计划页签* _当前页签数据();
  void _同步页签到控件(int index);
  void _保存当前控件到页签(std::optional<int> index = std::nullopt);
  QString _生成页签标题(const 计划页签& tab) const;
  void _关闭计划页签编号(const QString& 页签编号);
  QMenu* _build_plan_tab_context_menu(int index);

  // Option lists.
  int _当前星级数字() const;
  std::optional<计划玩法模板> _当前模板() const;
  std::vector<std::pair<QString, std::vector<int>>> _生成位置组合列表(
      int 星级, const std::optional<计划玩法模板>& 模板) const;

  // The tab's automatic parameters merged with its manual choices; written
  // into the tab, and into the controls unless the tab is not the visible one.
  std::optional<自动参数记录> _刷新页签自动参数(int index);

  // What a new plan or an ended cycle replaces: it may hold the last
  // references to a large package (several lists of up to 100000 numbers).
  struct 计划残留 {
    std::shared_ptr<const 计划出号展示> 展示;
    std::vector<标准计划单> 计划单列表;
    std::optional<标准计划单> 计划单;
    std::vector<追号轮次> 轮次列表;
  };
  // Frees them on the trace worker: taking so many strings apart would
  // hold up the GUI thread.
  void _后台释放(计划残留 remains);

  void _应用当前计划单(const 标准计划单& sheet);
  void _清空出号面板(const QString& 状态);
  void _设置出号号码列表(const QStringList& numbers, const QString& 默认文本 = {},
                         bool 已经排序 = false);
  void _显示中文错误(const QString& message);
  void _刷新追号周期表格(const std::vector<计划周期记录>& rows);
  bool _should_defer_plan_table_refresh() const;
  void _flush_deferred_plan_table_refresh();

  计划追号交接::趋势数据包结果 _创建当前计划趋势数据包();
  // Rewrites the outside-tool files when their content changed; none: no plan.
  void _写入外接取号缓存(const 标准计划单* sheet);

  // Draw processing: one tab's catch-up without switching the visible tab.
  void _静默处理指定计划页签(const QString& 页签编号);
  // A deferred pass when a tab's pending issue is already drawn; whether
  // one was requested.
  bool _schedule_overdue_draw_plan_processing_if_needed(int delay_ms = 300);

  void _重建计划库();
  void _连接控件();
  void _读取开奖记录(bool staged, bool deferred);
  void _分派开奖处理(bool staged, bool deferred);
  // Judges the tab's drawn pending issues; an ended cycle is traced,
  // archived and the tab's next plan requested.
  void _判定页签(int index);
  void _计时(const QString& event, const nlohmann::ordered_json& fields);
  QString _页签状态文本(const 计划页签& tab) const;
  // Asks the window to have its smart betting pages reload their schemes;
  // how many it told (none without such a window).
  int _通知智能投注刷新();
  void _同步星级选项(const std::vector<int>& allowed, std::optional<int> star);
  void _同步模板专属控件口径(const std::optional<计划玩法模板>& plan_template);
  void _重建位置选项();
  void _设置位置选项(const std::vector<int>& indices);
  void _重建模板选项();
  void _设置模板选项(const QString& 模板编号);
  void _同步输出数量默认值();
  void _同步科学参数到控件(const 自动参数记录& merged);
  void _应用参数策略预设(const QString& name);
  void _移除页签(int index);
  void _刷新出号面板(标准计划单& sheet);
  // The box shows `text` (one call; nothing when it already does).
  void _显示出号文本(const QString& text);
  // The sheet's display: the one the worker built or an earlier one, else
  // built now.
  std::shared_ptr<const 计划出号展示> _出号展示(const 标准计划单& sheet);
  void _后台写入外接取号缓存(const 标准计划单* sheet, std::shared_ptr<const 计划出号展示> display);
  void _刷新底部信息(const QString& 计划信息, const QString& 风险提示);
  // The information bar of a tab still waiting for its plan.
  void _显示待生成底部信息(const 计划页签& tab);
  void _显示空页签();
  std::vector<int> _位置下拉索引() const;
  计划页签参数 _读取控件参数() const;
  自动参数环境 _参数环境() const;
  int _号码位数() const;

  计划页签集合 m_tabs;
  PlanTrackingView* m_view = nullptr;
  计划号码池生成器 m_pool;
  计划追号AI融合服务 m_fusion;
  AIScoringWindowPolicy m_window_policy;
  std::unique_ptr<PlanTrackingScienceMixin> m_science;
  std::unique_ptr<计划生成流程> m_flow;
  QString m_report_path;
  QString m_close_icon;
  QString m_lottery_code;
  QString m_lottery_name;
  std::vector<桌面开奖记录行> m_draws;
  std::shared_ptr<const 桌面开奖查询服务> m_draw_service;
  quint64 m_draw_read = 0;
  std::unique_ptr<开奖处理宿主> m_schedule_host;
  std::unique_ptr<群发宿主> m_push_host;
  std::unique_ptr<PlanPushController> m_push;
  计划群发依赖 m_push_dependencies;
  std::unique_ptr<计划开奖处理调度> m_schedule;
  计划开奖处理调度::计时事件 m_timing;
  std::unique_ptr<计划追号留痕写入器> m_trace;
  std::shared_ptr<计划追号外接取号缓存> m_cache;
  // Cache writes handed to the trace worker and not back yet: later writes
  // queue behind them, so an older content never lands last.
  int m_cache_writes_pending = 0;
  quint64 m_cache_epoch = 0;
  QHash<QString, std::shared_ptr<const 计划出号展示>> m_displays;  // by tab id
  std::optional<QString> m_scheme_root;
  方案命名函数 m_ask_scheme_name;
  bool m_table_dirty = false;
  bool m_detail_dirty = false;
  bool m_flush_scheduled = false;
  std::optional<标准计划单> m_current_plan;
  QString m_full_text;
  QStringList m_pages;
  QTimer* m_auto_refresh = nullptr;
  int m_previous_index = -1;
  bool m_syncing = false;
  bool m_work_tab_active = true;
  bool m_silent = false;
};

using 计划追号模块 = PlanTrackingModule;
