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
#include "界面模块/计划追号/plan_push_controller.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划交接控制.h"
#include "界面模块/计划追号/计划出号展示.h"
#include "界面模块/计划追号/计划复盘表控制.h"
#include "界面模块/计划追号/计划开奖判定控制.h"
#include "界面模块/计划追号/计划生成流程.h"
#include "界面模块/计划追号/计划结果面板控制.h"
#include "界面模块/计划追号/计划自动参数控制.h"
#include "界面模块/计划追号/计划追号交接.h"
#include "界面模块/计划追号/计划页签控制.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class 计划追号留痕写入器;

// The work-tab page "计划追号": a plan workbench of in-memory plan tabs, each
// tracking its own plan. One shared set of controls always shows the visible
// tab; the tab record (计划页签) is the truth, the controls mirror it.
class PlanTrackingModule : public BaseModule,
                           public WorkTabActivityAware,
                           public WorkTabPreparedInTurns {
  Q_OBJECT

 public:
  // `report_path` and `close_icon` stand in for the calibration report and
  // the tab close icon (empty: their usual places).
  explicit PlanTrackingModule(QWidget* parent = nullptr, QString report_path = {},
                              QString close_icon = {});
  ~PlanTrackingModule() override;

  void update_data(const 页面刷新上下文& context = {}) override;
  void set_work_tab_active(bool active) override;
  // Its columns put in, a share a turn, before the first show; then, in
  // its holder, laid out at the size it will be shown at and its parts
  // painted ahead, a share a turn.
  bool 有待准备() const override;
  void 准备下一份() override;
  void setVisible(bool visible) override;
  void cleanup() override;

  void 设置生成流程(std::unique_ptr<计划生成流程> flow);
  // Where update_data reads the lottery's draws (in the background); none
  // until set, so a page in a test reads nothing unless asked to.
  void 设置开奖数据服务(std::shared_ptr<const 桌面开奖查询服务> service);
  // The draws the page holds (newest first, at most 1000).
  void 设置开奖记录(std::vector<桌面开奖记录行> rows);
  const std::vector<桌面开奖记录行>& 开奖记录列表() const;
  const QString& 当前彩种代码() const { return m_lottery_code; }
  const QString& 当前彩种名称() const { return m_lottery_name; }
  QString 最新期号() const;

  // Where the trace and the outside-tool cache files go (the runtime cache
  // folder unless set; set before the page is shown).
  void 设置运行缓存目录(const QString& folder);
  // Plan push's store, client and dialogs (tests set them); the push
  // controller is made again with them.
  void 设置群发依赖(计划群发依赖 dependencies);

  PlanTrackingView& 视图() { return *m_view; }
  const 计划页签集合& 页签集合() const { return m_tabs; }
  计划页签集合& 页签集合() { return m_tabs; }
  计划追号AI融合服务& AI融合服务() { return m_fusion; }
  计划号码池生成器& 号码池生成器() { return m_pool; }

  // The page's concerns.
  计划页签控制& 页签控制() { return *m_tab_control; }
  计划自动参数控制& 参数控制() { return *m_parameters; }
  计划结果面板控制& 结果面板() { return *m_result; }
  计划复盘表控制& 复盘表() { return *m_review; }
  计划开奖判定控制& 开奖判定() { return *m_judging; }
  计划交接控制& 交接() { return *m_handoffs; }

  // The generation flow's side. The flow's sheets for a tab, the formal
  // plan first, with the formal plan's display when the worker built it
  // (else it is built here when first shown); false when the tab is gone
  // (closed meanwhile).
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

 protected:
  void init_ui() override;
  void showEvent(QShowEvent* event) override;

 private:
  class 页面上下文;

  计划页签集合 m_tabs;
  PlanTrackingView* m_view = nullptr;
  QScrollArea* m_scroll = nullptr;
  // The shares of the painting ahead done (all of them once it is shown).
  std::size_t m_prepainted = 0;
  计划号码池生成器 m_pool;
  计划追号AI融合服务 m_fusion;
  AIScoringWindowPolicy m_window_policy;
  std::unique_ptr<计划生成流程> m_flow;
  QString m_report_path;
  QString m_close_icon;
  QString m_lottery_code;
  QString m_lottery_name;
  计划群发依赖 m_push_dependencies;
  std::unique_ptr<计划追号留痕写入器> m_trace;
  bool m_work_tab_active = true;
  std::unique_ptr<页面上下文> m_context;
  std::unique_ptr<计划页签控制> m_tab_control;
  std::unique_ptr<计划自动参数控制> m_parameters;
  std::unique_ptr<计划结果面板控制> m_result;
  std::unique_ptr<计划复盘表控制> m_review;
  std::unique_ptr<计划开奖判定控制> m_judging;
  std::unique_ptr<计划交接控制> m_handoffs;
};

using 计划追号模块 = PlanTrackingModule;
