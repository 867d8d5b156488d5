#pragma once

#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/窗口骨架Mixin.h"
#include "界面模块/主窗口/页面容器Mixin.h"

#include <QMainWindow>
#include <QPoint>

#include <memory>
#include <optional>

class QMouseEvent;
class QTimer;
class 欢迎页视图;

// The window's concerns under one ASCII name (moc only reads ASCII base names).
class MainWindowConcerns : public 窗口骨架Mixin, public 页面容器Mixin, public 工作页签控制Mixin {};

// The frameless main window: top bar, lottery lobby, page stack with one page
// per work tab, and the history-preparation dialog.
class MainWindow : public QMainWindow, public MainWindowConcerns {
  Q_OBJECT

 public:
  // A data manager may be given (tests); otherwise the window makes its own.
  explicit MainWindow(std::shared_ptr<DataManager> 数据管理器 = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  void 显示状态消息(const QString& 文本, int 毫秒) override;
  QWidget* 窗口控件() override { return this; }

  // Makes a lottery current and shows its preparation state. Without the
  // draw sync the state comes from the local draw count.
  void switch_lottery(const QString& lottery_type);
  void show_more_lotteries();
  void update_lottery_info(const QString& lottery_name, const QString& issue_number,
                           const QString& numbers);
  void update_time_display();
  void return_to_hall() override { 工作页签控制Mixin::return_to_hall(); }
  // Shows the window maximised (the splash screen's last step).
  void 显示默认最大化窗口();

  // Navigation menu and window control (their own concerns fill these in).
  void handle_nav_click(const QString& text);
  void toggle_maximize();
  void title_bar_mouse_press(QMouseEvent* event);
  void title_bar_mouse_move(QMouseEvent* event);
  void title_bar_mouse_release(QMouseEvent* event);

  // Hooks for the draw sync: start preparing a lottery's history; true when
  // a preparation run was started (the sync then feeds the dialog).
  virtual bool 启动彩种历史准备(const QString& 彩种代码, int 目标期数, qint64 本地数量);

  欢迎页视图* welcome_page = nullptr;
  QWidget* blank_page = nullptr;
  QTimer* time_timer = nullptr;

 protected:
  void 显示大厅() override;
  void changeEvent(QEvent* event) override;

 private:
  void 创建页面容器();
  融合顶部栏* create_integrated_header();
  void _轻量刷新开奖顶部显示(const QString& 彩种代码);

  std::unique_ptr<PerformanceGuardMixin> m_performance_guard;
  std::optional<QPoint> m_drag_offset;
};
