#pragma once

#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/导航菜单动作.h"

#include <QString>

#include <memory>

class QTimer;
class QWidget;
class 工作页签控制Mixin;
class 融合顶部栏;

// Builds the integrated top bar and wires it: navigation clicks to the
// navigation actions, the tab rows to the work tabs, the window buttons and
// the title-bar drag to the window; runs the 1000 ms clock and fills the
// latest-draw display.
class 顶部栏控制Mixin {
 public:
  顶部栏控制Mixin(主窗口上下文& 窗口, 窗口外框接口& 外框, 工作页签控制Mixin& 工作页签);
  ~顶部栏控制Mixin();

  融合顶部栏* create_integrated_header(QWidget* parent);
  void update_time_display();
  // Does nothing before the top bar exists.
  void update_lottery_info(const QString& lottery_name, const QString& issue_number,
                           const QString& numbers);

  // Forwarded to the navigation actions.
  void show_app_menu();
  void handle_nav_click(const QString& text);
  void check_update();
  void open_notepad();
  void open_calculator();
  void _finish_update_check(QWidget* msg_box);

  融合顶部栏* integrated_header() const { return m_header; }
  导航菜单动作* navigation_actions() const { return m_actions.get(); }
  QTimer* time_timer() const { return m_timer; }

 private:
  主窗口上下文& m_window;
  窗口外框接口& m_frame;
  工作页签控制Mixin& m_tabs;
  std::unique_ptr<导航菜单动作> m_actions;
  融合顶部栏* m_header = nullptr;
  QTimer* m_timer = nullptr;
};
