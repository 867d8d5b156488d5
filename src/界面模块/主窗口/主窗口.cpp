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

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>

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

// What a lottery switch reads off the GUI thread.
struct 彩种切换读取结果 {
  qint64 本地数量 = 0;
  std::optional<开奖数据行> 最新开奖;
};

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

}  // namespace

MainWindow::MainWindow(std::shared_ptr<DataManager> 数据管理器, QWidget* parent, 可替换部件 部件)
    : QMainWindow(parent),
      m_data_manager(数据管理器 ? std::move(数据管理器)
                                : 创建延迟数据管理器(std::make_shared<延迟开奖记录读取源>())),
      m_control(*this, *this, std::move(部件.窗口控制)),
      m_container(*this, *this, *this),
      m_pages(*this, *this),
      m_performance_guard(std::make_unique<PerformanceGuardMixin>()),
      m_tabs(*this, *this, *this, *this, m_pages, m_container),
      m_header(*this, m_tabs),
      m_status(*this, *this,
               补全状态栏依赖(std::move(部件.状态栏), m_tabs,
                              [this] { m_local.update_initial_display(); })),
      m_ai_schedule(*this),
      m_draw_sync(*this, std::move(部件.开奖同步)),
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
  // the concerns their signals reach end before the widgets do.
  m_tabs._清空工作页签状态();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

bool MainWindow::打开投注计算器(const QString& method) {
  const QString name = QStringLiteral("实用工具");
  m_tabs.打开指定功能工作页签(name);
  BaseModule* page = m_tabs.状态().当前页面控件();
  if (page == nullptr || page->module_name() != name) {
    page =
        m_pages.module_manager() != nullptr ? m_pages.module_manager()->get_module(name) : nullptr;
  }
  auto* tools = dynamic_cast<UtilityToolsModule*>(page);
  return tools != nullptr && tools->open_betting_calculator(method);
}

std::optional<彩种历史准备记录> MainWindow::彩种历史数据准备状态(const QString& 彩种代码) const {
  if (auto record = m_draw_sync.彩种历史数据准备状态(彩种代码)) {
    return record;
  }
  const auto it = m_preparation_states.constFind(彩种代码);
  if (it == m_preparation_states.constEnd()) {
    return std::nullopt;
  }
  return *it;
}

void MainWindow::记录彩种历史数据准备状态(const QString& 彩种代码, const 彩种历史准备记录& 状态) {
  m_preparation_states.insert(彩种代码, 状态);
}

bool MainWindow::彩种历史数据是否可用(const QString& 彩种代码, int 目标期数,
                                      qint64 本地数量) const {
  return 本地历史数据可用(彩种历史数据准备状态(彩种代码), 本地数量, 目标期数,
                          彩种是否允许少于目标历史(彩种代码));
}

void MainWindow::switch_lottery(const QString& lottery_type) {
  try {
    const QString code = lottery_type.trimmed();
    if (查找彩票配置(code) == nullptr) {
      throw std::invalid_argument("不支持的彩种");
    }
    const QString name = 彩种显示名称(code);
    显示状态消息(QStringLiteral("正在切换到%1，准备历史开奖数据...").arg(name), 2000);
    m_data_manager->set_current_lottery(code);
    m_lottery_chosen = true;
    m_data_manager->set_last_update_time(std::nullopt);
    m_data_manager->清理彩种缓存(code);
    m_ai_schedule.记录当前彩种VelquaAI基线(code);
    m_header.update_lottery_info(name, QString(), QString());
    if (融合顶部栏* header = 顶部栏()) {
      header->设置标签栏可见(true);
    }
    m_container.显示空白页();
    m_tabs._清空工作页签状态();
    const int target = 自动同步默认期数();
    const std::shared_ptr<DataManager> manager = m_data_manager;
    // A newer switch replaces this read; its answer is then dropped.
    m_reads.启动(
        QStringLiteral("切换彩种"),
        [manager, code](const 取消令牌&) {
          彩种切换读取结果 result;
          result.本地数量 = manager->统计本地开奖记录数量(code);
          try {
            const 开奖数据行列表 rows = manager->数据服务()->读取最新数据(code, 1, false);
            if (rows && !rows->empty()) {
              result.最新开奖 = rows->front();
            }
          } catch (const std::exception& error) {
            窗口日志()->warn("切换{}时轻量刷新顶部开奖号失败：{}", code, error.what());
          }
          return result;
        },
        [this, code, target](const 彩种切换读取结果& result) {
          if (!m_lottery_chosen || 当前彩种代码() != code) {
            return;  // the user went back to the lobby meanwhile
          }
          完成彩种切换(code, target, result);
        },
        [this](std::exception_ptr error) {
          报告切换彩种失败(后台任务::失败文本(error, QStringLiteral("未知错误")),
                           生成操作失败提示(QStringLiteral("切换彩种"), error));
        });
  } catch (const std::exception& error) {
    报告切换彩种失败(QString::fromUtf8(error.what()),
                     生成操作失败提示(QStringLiteral("切换彩种"), error));
  }
}

void MainWindow::报告切换彩种失败(const QString& 原因, const QString& text) {
  窗口日志()->error("切换彩种失败：{}", 原因);
  显示状态消息(text, 3000);
  show_styled_message(this, QStringLiteral("错误"), text, QStringLiteral("critical"));
}

void MainWindow::完成彩种切换(const QString& 彩种代码, int 目标期数, const 彩种切换读取结果& 读取) {
  const QString name = 彩种显示名称(彩种代码);
  if (读取.最新开奖) {
    QString digits = 读取.最新开奖->开奖号码;
    digits.remove(QLatin1Char(' '));
    m_header.update_lottery_info(name, 读取.最新开奖->期号, digits);
  }
  const qint64 local = 读取.本地数量;
  if (启动彩种历史准备(彩种代码, 目标期数, local)) {
    return;
  }
  按本地开奖判定准备状态(彩种代码, 目标期数, local);
}

void MainWindow::按本地开奖判定准备状态(const QString& 彩种代码, int 目标期数, qint64 local) {
  // No history sync runs: the local draws are all there is.
  const QString name = 彩种显示名称(彩种代码);
  const bool low = 彩种是否允许少于目标历史(彩种代码);
  const bool complete = local >= 目标期数 || (low && local > 0);
  历史准备阶段 state = 历史准备阶段::不足;
  QString note;
  int progress = 0;
  if (complete) {
    state = 历史准备阶段::已完成;
    progress = 100;
    note = name + QStringLiteral("历史开奖样本已准备完成，可以开始分析");
  } else if (local > 0) {
    state = 历史准备阶段::部分可用;
    progress = static_cast<int>(std::min<qint64>(99, local * 100 / 目标期数));
    note = QStringLiteral(
               "%1当前先加载本地已有%2期，目标最近%3期；后台会继续补齐，补齐完成后才能进入分析。")
               .arg(name)
               .arg(local)
               .arg(目标期数);
  } else {
    note = m_draw_sync.中央服务可用()
               ? name + QStringLiteral("本地还没有可用开奖记录，请保持软件打开等待自动同步。")
               : name + 数据服务未配置说明();
  }
  彩种历史准备记录 record;
  record.状态 = state;
  record.彩种名称 = name;
  record.目标期数 = 目标期数;
  record.本地数量 = local;
  record.说明 = complete ? QString() : note;
  记录彩种历史数据准备状态(彩种代码, record);
  m_container.显示彩种数据准备状态(name, static_cast<int>(std::min<qint64>(local, INT_MAX)),
                                   目标期数, progress, note, low, state);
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
    m_draw_sync.快车道().使看门狗失效();
    m_ai_schedule.停止VelquaAI后台任务();
  }
}

QString MainWindow::数据服务未配置说明() {
  return QStringLiteral(
      "本地还没有可用开奖记录。官方开奖数据服务未配置，历史开奖不会自动同步，"
      "只检测公开来源的最新开奖；数据服务地址的配置方法见说明文档。");
}

void MainWindow::开奖已到达(const QString& 彩种代码) {
  if (m_draw_sync.中央服务可用() || 彩种代码 != 当前彩种代码()) {
    return;  // with the service, the history channel settles the state
  }
  const std::optional<彩种历史准备记录> state = 彩种历史数据准备状态(彩种代码);
  if (state && state->状态 == 历史准备阶段::已完成) {
    return;
  }
  const std::shared_ptr<DataManager> manager = m_data_manager;
  m_reads.启动(
      QStringLiteral("开奖到达后重判准备状态"),
      [manager, 彩种代码](const 取消令牌&) -> qint64 {
        return manager->统计本地开奖记录数量(彩种代码);
      },
      [this, 彩种代码](qint64 local) {
        if (!m_lottery_chosen || 当前彩种代码() != 彩种代码) {
          return;
        }
        按本地开奖判定准备状态(彩种代码, 自动同步默认期数(), local);
      });
}

bool MainWindow::启动彩种历史准备(const QString& 彩种代码, int, qint64 本地数量) {
  if (!m_draw_sync.中央服务可用()) {
    m_draw_sync.显示中央服务未配置提示();
    // The fast lane still asks the public sources; the state below lets the
    // user leave the dialog.
    m_draw_sync.快车道()._更新开奖实时同步检查间隔(彩种代码);
    m_draw_sync.快车道().启动彩种开奖最新同步(彩种代码, {}, true);
    return false;
  }
  m_draw_sync.开始彩种同步(彩种代码, 本地数量);
  return true;
}

void MainWindow::显示彩种数据准备状态(const QString& 彩种名称, qint64 本地数量, int 目标期数,
                                      int 进度, const QString& 状态文本, bool 是否低频彩,
                                      历史准备阶段 状态) {
  m_container.显示彩种数据准备状态(彩种名称, static_cast<int>(std::min<qint64>(本地数量, INT_MAX)),
                                   目标期数, 进度, 状态文本, 是否低频彩, 状态);
}

bool MainWindow::刷新当前工作页签(bool 复用上一期回测) {
  return m_tabs.数据同步()._强制刷新当前工作页签页面数据(复用上一期回测);
}

QList<BaseModule*> MainWindow::打开的工作页签页面() const {
  QList<BaseModule*> pages;
  for (const QPointer<BaseModule>& page : m_tabs.状态().页面列表()) {
    if (page) {
      pages << page.data();
    }
  }
  return pages;
}

void MainWindow::刷新后台页签(BaseModule* 页面) { m_tabs.数据同步().刷新后台计划页签(页面); }

void MainWindow::标记页签待开奖刷新(BaseModule* 页面) {
  m_tabs.数据同步()._mark_work_tab_pending_draw_refresh(页面, 彩种上下文(当前彩种代码()));
}

QString MainWindow::页面显示最新期号(BaseModule* 页面) const {
  const auto* trend = dynamic_cast<const 趋势页面数据接口*>(页面);
  if (trend == nullptr || !trend->出图结果().K线组()) {
    return {};
  }
  // The first chart whose last bar names a real issue; "--" shows nothing.
  for (const auto& [label, lines] : *trend->出图结果().K线组()) {
    if (!lines.empty() && !lines.back().issue.isEmpty() &&
        lines.back().issue != QStringLiteral("--")) {
      return lines.back().issue;
    }
  }
  return {};
}

BaseModule* MainWindow::VelquaAI当前页面() const {
  if (BaseModule* tab = _获取当前工作页签页面控件()) {
    return tab;
  }
  if (QStackedWidget* stack = 页面栈()) {
    if (auto* page = qobject_cast<BaseModule*>(stack->currentWidget())) {
      return page;
    }
  }
  ModuleManager* manager = 模块管理器();
  if (manager == nullptr || !manager->current_module()) {
    return nullptr;
  }
  return manager->get_module(*manager->current_module());
}

QString MainWindow::当前模块名称() const {
  ModuleManager* manager = 模块管理器();
  return manager != nullptr ? manager->current_module().value_or(QString()) : QString();
}

bool MainWindow::交给开奖分帧刷新(const QString& 彩种代码) {
  m_draw_sync.界面刷新()._刷新开奖自动同步后的当前页面(彩种代码, false);
  return true;
}

bool MainWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  return m_control.处理原生事件(event_type, message, result) ||
         QMainWindow::nativeEvent(event_type, message, result);
}
