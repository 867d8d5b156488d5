#include "界面模块/主窗口/主窗口.h"

#include "common/用户提示转换器.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势刷新计算.h"
#include "界面模块/主窗口/开奖数据库准备.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/主窗口/系统设置对话框.h"
#include "界面模块/主题配置.h"
#include "界面模块/冷热分析/冷热分析模块.h"
#include "界面模块/冷热排序/冷热排序模块.h"
#include "界面模块/后台状态/后台状态模块.h"
#include "界面模块/图表分析/图表分析模块.h"
#include "界面模块/基础架构/module_manager.h"
#include "界面模块/基础架构/滚轮需聚焦.h"
#include "界面模块/实用工具/实用工具模块.h"
#include "界面模块/开奖数据下载/开奖数据下载模块.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/指标统计/指标统计模块.h"
#include "界面模块/数据服务状态/数据服务状态模块.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/缩水工具/缩水工具模块.h"
#include "界面模块/胆组排序/胆组排序模块.h"
#include "界面模块/脚本分析/脚本分析模块.h"
#include "界面模块/计划追号/计划追号页面注册.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/通用组件/返奖统计.h"
#include "界面模块/遗漏分析/遗漏分析模块.h"
#include "界面模块/遗漏排序/omission_sorting_module.h"
#include "界面模块/随机同屏/随机同屏模块.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "界面模块/黄金分割/黄金分割模块.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

#include <climits>
#include <exception>

namespace {

// The settings dialog plays the unsaved record on the window's one player.
class 提示音试听适配 : public 开奖提示音试听接口 {
 public:
  explicit 提示音试听适配(开奖界面刷新Mixin& refresh) : m_refresh(refresh) {}
  提示音试听结果 play_from_settings(const 软件设置& 设置, bool 允许回退) override {
    开奖提示音接口* player = m_refresh.确保提示音();
    if (player == nullptr) {
      return {false, QStringLiteral("提示音播放器暂不可用，请稍后再试。")};
    }
    const auto [started, message] = player->play_from_settings(设置, 允许回退);
    return {started, message};
  }

 private:
  开奖界面刷新Mixin& m_refresh;
};

}  // namespace

namespace {

日志器 窗口日志() { return 获取日志器("主窗口"); }

}  // namespace

namespace {

// The status bar frees hidden trend tabs through the tabs' data sync, and
// its first data display is the local refresh's.
状态栏控制Mixin::依赖 补全状态栏依赖(状态栏控制Mixin::依赖 deps, 工作页签控制Mixin& tabs,
                                     std::function<void()> first_display) {
  if (!deps.释放隐藏趋势页) {
    deps.释放隐藏趋势页 = [&tabs](const QString& reason) {
      return tabs.数据同步()._清理隐藏工作页签重型数据(reason);
    };
  }
  if (!deps.首次数据显示) {
    deps.首次数据显示 = std::move(first_display);
  }
  return deps;
}

// The local refresh shows its draw in the top bar and asks the AI
// scheduling whether new draws came.
本地数据刷新Mixin::依赖 补全本地刷新依赖(本地数据刷新Mixin::依赖 deps, 顶部栏控制Mixin& header,
                                         VelquaAI运行调度Mixin& schedule) {
  if (!deps.更新顶部开奖) {
    deps.更新顶部开奖 = [&header](const QString& name, const QString& issue,
                                  const QString& digits) {
      header.update_lottery_info(name, issue, digits);
    };
  }
  if (!deps.检查新开奖) {
    deps.检查新开奖 = [&schedule](std::function<void(bool)> answer) {
      schedule.检查当前彩种VelquaAI新开奖(
          false,
          [answer = std::move(answer)](const std::optional<VelquaAI新开奖处理决策>& decision) {
            answer(decision.has_value());
          });
    };
  }
  if (!deps.刷新当前页面) {
    deps.刷新当前页面 = [&schedule](const QString& code) {
      schedule._刷新VelquaAI当前功能模块(code);
      schedule.完成VelquaAI当前页增量任务(code);
    };
  }
  return deps;
}

std::unique_ptr<主窗口开奖同步面> 创建开奖同步面(
    const decltype(MainWindow::可替换部件::开奖同步面)& make, 窗口公共接口& window,
    窗口部件接口& parts, 主窗口开奖同步面::协作者 with) {
  return make ? make(window, parts, with) : std::make_unique<主窗口开奖同步面>(window, parts, with);
}

}  // namespace

MainWindow::MainWindow(std::shared_ptr<DataManager> 数据管理器, QWidget* parent, 可替换部件 部件)
    : QMainWindow(parent),
      m_data_manager(数据管理器 ? std::move(数据管理器)
                                : 创建延迟数据管理器(std::make_shared<延迟开奖记录读取源>())),
      m_control(*this, *this, std::move(部件.窗口控制)),
      m_container(*this, *this, *this),
      m_pages(*this, *this),
      m_performance_guard(std::make_unique<PerformanceGuardMixin>()),
      m_switch(*this, *this, {m_container, m_tabs, m_header, m_ai_schedule, m_draw_sync, m_reads}),
      m_sync_face(创建开奖同步面(部件.开奖同步面, *this, *this,
                                 {m_container, m_tabs, m_header, m_draw_sync, m_switch})),
      m_tabs(*this, *this, m_switch, *m_sync_face, m_pages, m_container),
      m_header(*this, m_control, m_tabs),
      m_status(*this, *this,
               补全状态栏依赖(std::move(部件.状态栏), m_tabs,
                              [this] { m_local.update_initial_display(); })),
      m_ai_schedule(*m_sync_face),
      m_draw_sync(*m_sync_face, std::move(部件.开奖同步)),
      m_local(*this, *this,
              补全本地刷新依赖(std::move(部件.本地数据刷新), m_header, m_ai_schedule)),
      m_reads(this) {
  窗口日志()->info("正在初始化主窗口");
  // Every dialog and page of the window: a wheel over an unfocused control scrolls.
  启用滚轮需聚焦();
  // Until a lottery is chosen the window has none: the lobby decides.
  m_data_manager->set_current_lottery({});
  const auto step = [&部件](const char* name) {
    if (部件.构造步骤) {
      部件.构造步骤(QString::fromUtf8(name));
    }
  };
  // A failing step stops the rest; the user is told once and the partly
  // built window is still shown.
  try {
    step("初始化窗口基础设置");
    m_frame.初始化窗口基础设置(this, QStringLiteral(":/icons/app.png"));
    step("初始化窗口控制选项");
    m_control.初始化窗口控制选项();
    m_performance_guard->set_status_notifier(
        [this](const QString& text, int timeout) { 显示状态消息(text, timeout); });
    step("创建页面容器");
    m_container.创建页面容器(this, m_header.create_integrated_header(this));
    // "退出系统" really ends the program, as the notification-area exit does.
    m_header.navigation_actions()->依赖().退出程序 = [this] { m_control._从通知栏退出程序(); };
    m_trial_player = std::make_unique<提示音试听适配>(m_draw_sync.界面刷新());
    m_header.navigation_actions()->依赖().提示音播放器 = [this] { return m_trial_player.get(); };
    step("初始化功能页面");
    注册数据服务状态页面();
    注册后台状态页面();
    注册开奖数据下载页面();
    注册返奖统计页面();
    注册图表分析页面();
    注册冷热分析页面();
    注册冷热排序页面();
    注册遗漏分析页面();
    注册遗漏排序页面();
    注册胆组排序页面();
    注册计划追号页面();
    注册指标统计页面();
    注册指标分析页面();
    注册随机同屏页面();
    注册黄金分割页面();
    注册实用工具页面();
    注册智能投注页面();
    注册缩水工具页面();
    注册脚本分析页面();
    注册占位功能页面();
    m_pages.初始化功能页面();
    step("setup_timers");
    m_status.setup_timers(statusBar());
    step("init_performance_guard");
    m_performance_guard->init_performance_guard();
    step("初始化VelquaAI运行调度");
    // New draws make every cached trend result of the old window stale.
    m_draw_sync.界面刷新().设置趋势缓存清理([] { 清空趋势刷新结果缓存(); });
    // A new draw that came without its row is shown from the database, with
    // the refresh's status texts.
    m_draw_sync.界面刷新().设置顶部显示后备(
        [this](const QString&) { m_local.update_all_displays(); });
    m_ai_schedule.初始化VelquaAI运行调度();
    m_draw_sync.界面刷新().设置VelquaAI钩子(
        {[this](const QString& code) { m_ai_schedule._刷新VelquaAI当前功能模块(code); },
         [this](const QString& code) { m_ai_schedule.记录当前彩种VelquaAI基线(code); }});
    step("初始化开奖数据自动同步");
    m_draw_sync.初始化开奖数据自动同步();
    // In the first turn after the window is shown, not in a page's click.
    QTimer::singleShot(0, this, [] { 主题配置::预热文字与图标(); });
    窗口日志()->info("主窗口初始化完成");
  } catch (const std::exception& error) {
    窗口日志()->error("初始化主窗口时出错：{}", error.what());
    const QString text = 生成操作失败提示(QStringLiteral("程序初始化"), error);
    if (部件.错误提示) {
      部件.错误提示(this, QStringLiteral("错误"), text, 消息类型::错误);
    } else {
      show_styled_message(this, QStringLiteral("错误"), text, 消息类型::错误);
    }
  }
}

MainWindow::~MainWindow() {
  m_reads.取消全部();
  // Pages go first: their cleanup may still look at the window's state, and
  // the concerns their signals reach end before the widgets do. Only the
  // window's own: what the rest of the program left for deferred deletion
  // waits for its turn (it may still be on the call stack).
  m_tabs._清空工作页签状态();
  m_tabs.删除已释放页面();
  delete centralWidget();
}

bool MainWindow::有待完成读取() const { return m_reads.有任务() || m_tabs.有待完成读取(); }

int MainWindow::刷新智能投注方案() {
  const QString name = QStringLiteral("智能投注");
  QList<BaseModule*> told;
  const auto tell = [&](BaseModule* page) {
    if (page != nullptr && !told.contains(page)) {
      page->update_data();
      told << page;
    }
  };
  if (ModuleManager* manager = 模块管理器()) {
    tell(manager->get_module(name));
  }
  const 工作页签状态& tabs = m_tabs.状态();
  for (int i = 0; i < tabs.数量(); ++i) {
    if (m_tabs._获取功能页面名称(tabs.页面索引(i)) == name) {
      tell(tabs.页面(i));
    }
  }
  return static_cast<int>(told.size());
}

void MainWindow::显示状态消息(const QString& 文本, int 毫秒) {
  statusBar()->showMessage(文本, 毫秒);
}

QString MainWindow::当前彩种代码() const {
  return m_data_manager ? m_data_manager->current_lottery().trimmed() : QString();
}

BaseModule* MainWindow::_获取当前工作页签页面控件() const {
  return m_tabs._获取当前工作页签页面控件();
}

void MainWindow::return_to_hall() { m_tabs.return_to_hall(); }

void MainWindow::清理彩种开奖缓存(const QString& lottery_code) {
  if (!m_data_manager) return;
  m_data_manager->清理彩种缓存(lottery_code);
  if (const auto& service = m_data_manager->数据服务()) service->清理缓存(lottery_code);
}

void MainWindow::平台开奖已入库(const QString& lottery_code, const QString& latest_issue,
                                bool play_sound) {
  if (lottery_code.isEmpty() || 当前彩种代码() != lottery_code) return;
  if (!latest_issue.isEmpty()) {
    m_draw_sync.快车道()._记录开奖最新已补刷期号(lottery_code, latest_issue);
  }
  m_draw_sync.界面刷新()._刷新开奖自动同步后的当前页面(lottery_code, false);
  if (play_sound) m_draw_sync.界面刷新()._播放开奖更新提示音();
}

void MainWindow::打开投注计算器(const QString& method, std::function<void(bool)> opened) {
  const QString name = QStringLiteral("实用工具");
  m_tabs.打开页面并交付(
      static_cast<int>(m_pages.功能页面列表().indexOf(name)),
      {"打开倍投计算器失败", QStringLiteral("打开倍投计算器"), name,
       QStringLiteral("实用工具页面暂时无法打开倍投计算器"), QStringLiteral("打开倍投计算器")},
      [method](BaseModule* page) {
        auto* tools = dynamic_cast<UtilityToolsModule*>(page);
        return tools != nullptr && tools->open_betting_calculator(method);
      },
      std::move(opened));
}

void MainWindow::show_more_lotteries() {
  show_styled_message(
      this, QStringLiteral("彩种大厅"),
      QStringLiteral("当前正式大厅已按 时时彩、分分彩、虚拟币彩、福体彩 四类开放彩种入口。\n"
                     "后续新增彩种会先进入正式彩种配置，再按来源优先级接入对应采集器。"));
}

void MainWindow::changeEvent(QEvent* event) {
  m_control.处理窗口状态变化(event);
  QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window control decides exit or tray first; on exit the draw sync
  // stops its tasks before the window may go.
  if (!m_control._准备主窗口关闭请求(event)) {
    return;
  }
  if (!m_draw_sync.处理关闭请求(event, m_control.正在从通知栏退出())) {
    return;
  }
  if (m_control.处理关闭事件(event)) {
    m_draw_sync.快车道().看门狗().使失效();
    m_ai_schedule.停止VelquaAI后台任务();
  }
}

bool MainWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  return m_control.处理原生事件(event_type, message, result) ||
         QMainWindow::nativeEvent(event_type, message, result);
}
