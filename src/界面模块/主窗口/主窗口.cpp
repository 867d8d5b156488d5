#include "界面模块/主窗口/主窗口.h"

#include "common/用户提示转换器.h"
#include "数据模块/彩票开奖配置.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/主题配置.h"
#include "界面模块/开奖数据下载/开奖数据下载模块.h"
#include "界面模块/数据服务状态/数据服务状态模块.h"
#include "界面模块/欢迎页/欢迎页视图.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

日志器 窗口日志() { return 获取日志器("主窗口"); }

// Stands in when the local draw reader cannot be had: the window still
// opens, every lottery simply has no local draws.
class 无数据开奖记录读取源 final : public 开奖记录读取源 {
 public:
  std::vector<标准开奖记录> 读取最新开奖记录(const QString&, int) const override { return {}; }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString&, int) const override { return {}; }
};

std::shared_ptr<DataManager> 创建数据管理器() {
  try {
    return std::make_shared<DataManager>();
  } catch (const std::exception& error) {
    窗口日志()->error("本地开奖数据读取不可用，按无本地数据启动：{}", error.what());
    return std::make_shared<DataManager>(
        std::make_shared<桌面开奖查询服务>(std::make_shared<无数据开奖记录读取源>(), 彩票配置()));
  }
}

}  // namespace

MainWindow::MainWindow(std::shared_ptr<DataManager> 数据管理器, QWidget* parent)
    : QMainWindow(parent) {
  data_manager = 数据管理器 ? std::move(数据管理器) : 创建数据管理器();
  // Until a lottery is chosen the window has none: the lobby decides.
  data_manager->current_lottery.clear();
  初始化窗口基础设置(this, QStringLiteral(":/icons/app.png"));
  m_performance_guard = std::make_unique<PerformanceGuardMixin>();
  performance_guard = m_performance_guard.get();
  performance_guard->set_status_notifier(
      [this](const QString& text, int timeout) { 显示状态消息(text, timeout); });
  创建页面容器();
  注册数据服务状态页面();
  注册开奖数据下载页面();
  注册占位功能页面();
  初始化功能页面();
  statusBar()->setStyleSheet(主题配置::状态栏样式());
  statusBar()->showMessage(QStringLiteral("请选择彩种开始分析"), 3000);
  performance_guard->init_performance_guard();
}

MainWindow::~MainWindow() {
  // Pages go first: their cleanup may still look at the window's state.
  _清空工作页签状态();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindow::显示状态消息(const QString& 文本, int 毫秒) {
  statusBar()->showMessage(文本, 毫秒);
}

void MainWindow::创建页面容器() {
  integrated_header = create_integrated_header();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(integrated_header);
  content_stack = new QStackedWidget(central);
  layout->addWidget(content_stack, 1);
  setCentralWidget(central);
  welcome_page = new 欢迎页视图([this](const QString& code) { switch_lottery(code); },
                                [this] { show_more_lotteries(); });
  content_stack->addWidget(welcome_page);
  blank_page = new QWidget();
  blank_page->setStyleSheet(主题配置::页面背景样式());
  content_stack->addWidget(blank_page);
  content_stack->setCurrentIndex(0);
}

融合顶部栏* MainWindow::create_integrated_header() {
  auto* header = new 融合顶部栏(
      QString(), [this](const QString& text) { handle_nav_click(text); },
      [this](int i) { on_tab_clicked(i); }, [this](int i) { on_work_tab_clicked(i); },
      [this](int i) { close_work_tab_at(i); }, [this] { move_current_work_tab_left(); },
      [this] { move_current_work_tab_right(); }, [this] { close_current_work_tab(); },
      [this] { showMinimized(); }, [this] { toggle_maximize(); }, [this] { close(); }, this);
  current_tab_index = -1;
  open_work_tabs.clear();
  current_work_tab_index = -1;
  header->设置拖拽事件([this](QMouseEvent* e) { title_bar_mouse_press(e); },
                       [this](QMouseEvent* e) { title_bar_mouse_move(e); },
                       [this](QMouseEvent* e) { title_bar_mouse_release(e); });
  time_timer = new QTimer(this);
  connect(time_timer, &QTimer::timeout, this, &MainWindow::update_time_display);
  time_timer->start(1000);
  integrated_header = header;
  update_time_display();
  return header;
}

void MainWindow::update_time_display() {
  if (integrated_header != nullptr) {
    integrated_header->time_label->setText(
        QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  }
}

void MainWindow::update_lottery_info(const QString& lottery_name, const QString& issue_number,
                                     const QString& numbers) {
  if (integrated_header == nullptr) {
    return;
  }
  try {
    integrated_header->numbers_widget->更新开奖信息(lottery_name, numbers, issue_number);
  } catch (const std::exception& error) {
    窗口日志()->warn("更新彩票信息错误：{}", error.what());
  }
}

void MainWindow::_轻量刷新开奖顶部显示(const QString& 彩种代码) {
  const QString name = 彩种显示名称(彩种代码);
  try {
    const 开奖数据行列表 rows = data_manager->数据服务->读取最新数据(彩种代码, 1, false);
    if (rows && !rows->empty()) {
      const 开奖数据行& newest = rows->front();
      QString digits = newest.开奖号码;
      digits.remove(QLatin1Char(' '));
      update_lottery_info(name, newest.期号, digits);
      return;
    }
  } catch (const std::exception& error) {
    窗口日志()->warn("切换{}时轻量刷新顶部开奖号失败：{}", 彩种代码, error.what());
  }
  update_lottery_info(name, QString(), QString());
}

bool MainWindow::启动彩种历史准备(const QString&, int, qint64) { return false; }

void MainWindow::switch_lottery(const QString& lottery_type) {
  try {
    const QString code = lottery_type.trimmed();
    if (!彩票配置().contains(code.toStdString())) {
      throw std::invalid_argument("不支持的彩种");
    }
    const QString name = 彩种显示名称(code);
    显示状态消息(QStringLiteral("正在切换到%1，准备历史开奖数据...").arg(name), 2000);
    data_manager->current_lottery = code;
    已选择彩种 = true;
    data_manager->last_update_time.reset();
    data_manager->清理彩种缓存(code);
    const int target = 自动同步默认期数();
    const qint64 local = _读取本地开奖记录数量(code);
    const bool low = _彩种是否允许少于目标历史(code);
    _轻量刷新开奖顶部显示(code);
    integrated_header->设置标签栏可见(true);
    if (content_stack->count() > 1) {
      content_stack->setCurrentIndex(1);
    }
    _清空工作页签状态();
    if (启动彩种历史准备(code, target, local)) {
      return;
    }
    // No sync run: the local draws are all there is.
    const bool complete = local >= target || (low && local > 0);
    QString state;
    QString note;
    int progress = 0;
    if (complete) {
      state = QStringLiteral("已完成");
      progress = 100;
      note = name + QStringLiteral("历史开奖样本已准备完成，可以开始分析");
    } else if (local > 0) {
      state = QStringLiteral("部分可用");
      progress = static_cast<int>(std::min<qint64>(99, local * 100 / target));
      note = QStringLiteral(
                 "%1当前先加载本地已有%2期，目标最近%3期；后台会继续补齐，补齐完成后才能进入分析。")
                 .arg(name)
                 .arg(local)
                 .arg(target);
    } else {
      state = QStringLiteral("不足");
      note = name + QStringLiteral("本地还没有可用开奖记录，请保持软件打开等待自动同步。");
    }
    _彩种历史数据准备状态.insert(code, {state, complete ? QString() : note});
    显示彩种数据准备状态(name, static_cast<int>(std::min<qint64>(local, INT_MAX)), target, progress,
                         note, low, state);
  } catch (const std::exception& error) {
    窗口日志()->error("切换彩种失败：{}", error.what());
    show_styled_message(this, QStringLiteral("错误"),
                        生成操作失败提示(QStringLiteral("切换彩种"), error),
                        QStringLiteral("critical"));
  }
}

void MainWindow::show_more_lotteries() {
  show_styled_message(
      this, QStringLiteral("彩种大厅"),
      QStringLiteral("当前正式大厅已按 时时彩、分分彩、虚拟币彩、福体彩 四类开放彩种入口。\n"
                     "后续新增彩种会先进入正式彩种配置，再按来源优先级接入对应采集器。"));
}

void MainWindow::显示大厅() {
  if (content_stack != nullptr) {
    content_stack->setCurrentIndex(0);
  }
  if (_data_preparation_dialog != nullptr) {
    _data_preparation_dialog->hide();
  }
}

void MainWindow::handle_nav_click(const QString& text) {
  if (text == QStringLiteral("返回大厅")) {
    return_to_hall();
  }
  // "系统", "工具" and "帮助" open the navigation menus of their own concern.
}

void MainWindow::toggle_maximize() {
  if (isMaximized()) {
    showNormal();
  } else {
    showMaximized();
  }
}

void MainWindow::显示默认最大化窗口() {
  showMaximized();
  if (integrated_header != nullptr) {
    integrated_header->window_buttons->设置最大化状态(true);
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && integrated_header != nullptr) {
    integrated_header->window_buttons->设置最大化状态(isMaximized());
  }
}

void MainWindow::title_bar_mouse_press(QMouseEvent* event) {
  if (!isMaximized()) {
    m_drag_offset = event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
}

void MainWindow::title_bar_mouse_move(QMouseEvent* event) {
  if (m_drag_offset && !isMaximized()) {
    move(event->globalPosition().toPoint() - *m_drag_offset);
  }
}

void MainWindow::title_bar_mouse_release(QMouseEvent*) { m_drag_offset.reset(); }
