/*
 * Creates the top bar and connects its callbacks to the navigation actions, the work tabs and the
 * window frame. create_integrated_header must come first, because it creates the actions, the bar
 * and the clock timer that the other methods use. Until then the forwarding methods and both
 * display updates do nothing.
 */
#include "界面模块/主窗口/顶部栏控制Mixin.h"

#include "日志模块/日志工具.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>

#include <exception>

顶部栏控制Mixin::顶部栏控制Mixin(主窗口上下文& 窗口, 窗口外框接口& 外框,
                                 工作页签控制Mixin& 工作页签)
    : m_window(窗口), m_frame(外框), m_tabs(工作页签) {}

顶部栏控制Mixin::~顶部栏控制Mixin() = default;

融合顶部栏* 顶部栏控制Mixin::create_integrated_header(QWidget* parent) {
  m_actions = std::make_unique<导航菜单动作>(m_window);
  // The lambdas capture these references by reference, which binds them to the window and tab
  // objects themselves, not to this call's locals. Those objects, and this one, must outlive the
  // bar's callbacks.
  窗口外框接口& w = m_frame;
  工作页签控制Mixin& tabs = m_tabs;
  融合顶部栏::回调集 callbacks;
  callbacks.导航点击 = [this](const QString& text) { handle_nav_click(text); };
  callbacks.标签栏 = {[&tabs](int i) { tabs.on_tab_clicked(i); },
                      [&tabs](int i) { tabs.on_work_tab_clicked(i); },
                      [&tabs](int i) { tabs.close_work_tab_at(i); },
                      [&tabs] { tabs.move_current_work_tab_left(); },
                      [&tabs] { tabs.move_current_work_tab_right(); },
                      [&tabs] { tabs.close_current_work_tab(); }};
  callbacks.最小化 = [&w] { w.最小化窗口(); };
  callbacks.最大化 = [&w] { w.toggle_maximize(); };
  callbacks.关闭 = [&w] { w.关闭窗口(); };
  auto* header = new 融合顶部栏(QString(), std::move(callbacks), parent);
  header->设置拖拽事件([&w](QMouseEvent* e) { w.title_bar_mouse_press(e); },
                       [&w](QMouseEvent* e) { w.title_bar_mouse_move(e); },
                       [&w](QMouseEvent* e) { w.title_bar_mouse_release(e); });
  m_header = header;
  m_timer = new QTimer(parent);
  // With parent as context, the connection ends when parent is destroyed.
  QObject::connect(m_timer, &QTimer::timeout, parent, [this] { update_time_display(); });
  m_timer->start(1000);
  // Fills the clock at once; the first timeout comes only after a second.
  update_time_display();
  return header;
}

void 顶部栏控制Mixin::update_time_display() {
  if (m_header != nullptr) {
    m_header->显示时间(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  }
}

void 顶部栏控制Mixin::update_lottery_info(const QString& lottery_name, const QString& issue_number,
                                          const QString& numbers) {
  if (m_header == nullptr) {
    return;
  }
  try {
    // The widget takes the numbers before the issue, the reverse of this method's own order. All
    // three are strings, so a swap would still compile. An exception is logged as a warning and
    // goes no further, so a failed display update does not disturb the caller.
    m_header->numbers_widget()->更新开奖信息(lottery_name, numbers, issue_number);
  } catch (const std::exception& error) {
    获取日志器("主窗口")->warn("更新彩票信息错误：{}", error.what());
  }
}

void 顶部栏控制Mixin::show_app_menu() {
  if (m_actions) {
    m_actions->显示应用图标菜单();
  }
}

void 顶部栏控制Mixin::handle_nav_click(const QString& text) {
  if (m_actions) {
    m_actions->处理导航点击(text);
  }
}

void 顶部栏控制Mixin::check_update() {
  if (m_actions) {
    m_actions->检查更新();
  }
}

void 顶部栏控制Mixin::open_notepad() {
  if (m_actions) {
    m_actions->打开记事本();
  }
}

void 顶部栏控制Mixin::open_calculator() {
  if (m_actions) {
    m_actions->打开计算器();
  }
}

void 顶部栏控制Mixin::_finish_update_check(QWidget* msg_box) {
  if (m_actions) {
    m_actions->完成更新检查(msg_box);
  }
}
