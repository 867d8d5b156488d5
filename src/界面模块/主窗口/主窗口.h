#pragma once

#include "界面模块/基础架构/页面交接接口.h"

#include "common/后台任务.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/VelquaAI运行调度Mixin.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/主窗口开奖同步面.h"
#include "界面模块/主窗口/功能页面加载Mixin.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/开奖同步窗口.h"
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"
#include "界面模块/主窗口/彩种切换Mixin.h"
#include "界面模块/主窗口/本地数据刷新Mixin.h"
#include "界面模块/主窗口/状态栏控制Mixin.h"
#include "界面模块/主窗口/窗口控制Mixin.h"
#include "界面模块/主窗口/窗口骨架Mixin.h"
#include "界面模块/主窗口/页面容器Mixin.h"
#include "界面模块/主窗口/顶部栏控制Mixin.h"
#include "界面模块/计划追号/智能投注刷新接口.h"

#include <QMainWindow>
#include <QPoint>

#include <memory>
#include <optional>

// The frameless main window: top bar, lottery lobby, page stack with one page
// per work tab, and the history-preparation dialog. Each concern is an object
// it owns; they reach the window only through the faces they need (主窗口上下文
// and its parts, the draw sync's face). The window itself keeps the data
// manager and never waits on the database: every read runs as a background
// task and comes back by callback.
class 开奖提示音试听接口;

class MainWindow : public QMainWindow,
                   public MainWindowContext,
                   public TrendChartOpener,
                   public PlanChartOpener,
                   public SmartBettingRefresher,
                   public GoldenSectionOpener,
                   public BettingCalculatorOpener,
                   public PlatformDrawHost,
                   public AppExitRequest,
                   public AutoBettingExitGuard {
  Q_OBJECT

 public:
  // What tests may replace: the status bar's readings (memory, clock) and
  // the window control's questions and settings.
  struct 可替换部件 {
    状态栏控制Mixin::依赖 状态栏;
    窗口控制Mixin::依赖 窗口控制;
    开奖同步依赖 开奖同步;
    本地数据刷新Mixin::依赖 本地数据刷新;
    // Called before each construction step with its name; a throw is that
    // step failing.
    std::function<void(const QString& 步骤)> 构造步骤;
    // The box a failed construction step shows (parent, title, text, kind).
    std::function<void(QWidget*, const QString&, const QString&, 消息类型)> 错误提示;
    // Makes the window's face towards the draw sync (tests watch or replace
    // what it shows); none: the plain face.
    std::function<std::unique_ptr<主窗口开奖同步面>(窗口公共接口&, 窗口部件接口&,
                                                    主窗口开奖同步面::协作者)>
        开奖同步面;
  };

  // A data manager may be given (tests); otherwise the window makes one
  // whose database is opened on first use, off the GUI thread.
  explicit MainWindow(std::shared_ptr<DataManager> 数据管理器 = nullptr, QWidget* parent = nullptr,
                      可替换部件 部件 = {});
  ~MainWindow() override;

  // ---- The concerns ----
  页面容器Mixin& 页面容器() { return m_container; }
  工作页签控制Mixin& 工作页签控制() { return m_tabs; }
  顶部栏控制Mixin& 顶部栏控制() { return m_header; }
  状态栏控制Mixin& 状态栏控制() { return m_status; }
  开奖数据自动同步Mixin& 开奖数据自动同步() { return m_draw_sync; }
  VelquaAI运行调度Mixin& VelquaAI运行调度() { return m_ai_schedule; }
  本地数据刷新Mixin& 本地数据刷新() { return m_local; }
  窗口控制Mixin& 窗口控制() { return m_control; }
  彩种切换Mixin& 彩种切换() { return m_switch; }
  主窗口开奖同步面& 开奖同步面() { return *m_sync_face; }

  // Makes a lottery current; its local draws are counted off the GUI thread
  // and its preparation state is shown when the count arrives.
  void switch_lottery(const QString& lottery_type) override { m_switch.切换彩种(lottery_type); }
  void show_more_lotteries() override;
  void return_to_hall() override;
  // True while a read of the window or its tabs is on its way (tests).
  bool 有待完成读取() const;
  // Pages reach this through their top-level window.
  void 打开趋势分析并接收胆组位置(const 趋势出图数据& payload) override {
    m_tabs.打开趋势分析并接收胆组位置(payload);
  }
  void 打开计划趋势分析并接收计划结果(const 趋势出图数据& payload) override {
    m_tabs.打开计划趋势分析并接收计划结果(payload);
  }
  void 打开黄金分割并接收画布数据(const 画布黄金分割数据& payload) override {
    m_tabs.打开黄金分割并接收画布数据(payload);
  }
  // The smart betting pages of the work tabs and the shared one reload
  // their schemes (the plan page added one).
  int 刷新智能投注方案() override;

  void 打开投注计算器(const QString& method, std::function<void(bool)> opened) override;

  // A smart betting page wrote a platform's draws.
  void 清理彩种开奖缓存(const QString& lottery_code) override;
  void 平台开奖已入库(const QString& lottery_code, const QString& latest_issue,
                      bool play_sound) override;

  void 标记为退出() override { m_control.标记为退出(); }
  bool 自动投注运行中禁止退出() override { return m_control._自动投注运行中禁止关闭(); }

  // ---- 主窗口上下文 ----
  std::shared_ptr<DataManager> 数据管理器() const override { return m_data_manager; }
  ModuleManager* 模块管理器() const override { return m_pages.module_manager(); }
  QStackedWidget* 页面栈() const override { return m_container.content_stack(); }
  融合顶部栏* 顶部栏() const override { return m_header.integrated_header(); }
  const 工作页签状态& 页签状态() const override { return m_tabs.状态(); }
  PerformanceGuardMixin* 性能保护() const override { return m_performance_guard.get(); }
  QWidget* 窗口控件() override { return this; }
  bool 已选择彩种() const override { return m_switch.已选择彩种(); }
  void 显示状态消息(const QString& 文本, int 毫秒) override;
  BaseModule* _获取当前工作页签页面控件() const override;
  QObject* 同步接收者() override { return this; }
  QString 当前彩种代码() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  std::shared_ptr<DataManager> m_data_manager;

  窗口骨架Mixin m_frame;
  窗口控制Mixin m_control;
  页面容器Mixin m_container;
  功能页面加载Mixin m_pages;
  std::unique_ptr<PerformanceGuardMixin> m_performance_guard;
  彩种切换Mixin m_switch;
  // What the draw sync and the AI scheduling see of the window.
  std::unique_ptr<主窗口开奖同步面> m_sync_face;
  工作页签控制Mixin m_tabs;
  顶部栏控制Mixin m_header;
  状态栏控制Mixin m_status;
  // Before the draw sync: its refresh hooks reach the scheduling.
  VelquaAI运行调度Mixin m_ai_schedule;
  开奖数据自动同步Mixin m_draw_sync;
  // The settings dialog's trial play, through the sync's one player.
  std::unique_ptr<开奖提示音试听接口> m_trial_player;
  本地数据刷新Mixin m_local;
  // Last member: cancelled before anything its callbacks touch goes away.
  后台任务组 m_reads;
};
