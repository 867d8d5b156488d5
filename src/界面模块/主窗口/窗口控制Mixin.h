#pragma once

#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/通用组件/close_confirmation_dialog.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QCloseEvent;
class QEvent;
class QMenu;
class QSystemTrayIcon;

// The frameless window's own frame: the rectangle a restore may use on a
// screen's available area (at most the area minus 96 pixels each way, at
// least the minimum; re-centred when the size changed, else moved inside).
QRect 规范普通窗口几何(const QRect& 矩形, const QRect& 可用区域, const QSize& 最小尺寸);
// A frame that nearly covers the available area (within 8 px) or the whole
// screen (within 32 px) counts as maximised.
bool 几何接近屏幕最大化(const QRect& 窗口框架, const QRect& 可用区域, const QRect& 屏幕区域);

// The Windows resize hit test: the hit code for a pointer within 8 pixels
// inside or outside an edge of the frame (corners first), none over the
// window buttons.
inline constexpr int kWmNcHitTest = 132;
inline constexpr int kHtLeft = 10;
inline constexpr int kHtRight = 11;
inline constexpr int kHtTop = 12;
inline constexpr int kHtTopLeft = 13;
inline constexpr int kHtTopRight = 14;
inline constexpr int kHtBottom = 15;
inline constexpr int kHtBottomLeft = 16;
inline constexpr int kHtBottomRight = 17;
inline constexpr int kResizeBorderWidth = 8;
std::optional<int> 边缘命中测试(const QPoint& 指针, const QRect& 窗口框架, const QRect& 按钮区域);

// Moving, maximising and restoring the frameless window; the notification
// area icon; how a close resolves (exit, hide, or ask), the refusal while
// automatic betting runs, and the orderly exit. GUI thread only.
class 窗口控制Mixin : public 窗口外框接口 {
 public:
  // What the concern asks of its surroundings; each has a default.
  struct 依赖 {
    std::function<CloseConfirmationResult(QWidget* parent, bool tray_available)> 询问关闭方式;
    std::function<QString()> 读取关闭记忆;
    std::function<bool(const QString& action, bool do_not_prompt)> 保存关闭记忆;
    std::function<bool()> 清除关闭记忆;
    // Whether the system has a notification area.
    std::function<bool()> 通知栏可用;
    // A styled message box (parent, title, text, kind).
    std::function<void(QWidget*, const QString&, const QString&, const QString&)> 提示;
    // Ends the event loop; the application's quit by default.
    std::function<void()> 结束程序;
    // The exit clean-up from the notification area, in this order: the
    // resident back-test child stops before the runtime cache it may still
    // write to is cleaned.
    std::function<void()> 关闭常驻回测进程;
    std::function<void()> 清理运行缓存;
  };

  窗口控制Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 依赖 依赖项 = {});
  ~窗口控制Mixin();
  窗口控制Mixin(const 窗口控制Mixin&) = delete;
  窗口控制Mixin& operator=(const 窗口控制Mixin&) = delete;

  void 初始化窗口控制选项();
  void 显示默认最大化窗口();
  // ---- 窗口外框接口 ----
  void 最小化窗口() override;
  void toggle_maximize() override;
  void 关闭窗口() override;
  // Maximised, or a normal window that covers its screen's work area.
  bool 窗口已最大化() const { return _当前窗口是否最大化(); }

  void title_bar_mouse_press(QMouseEvent* event) override;
  void title_bar_mouse_move(QMouseEvent* event) override;
  void title_bar_mouse_release(QMouseEvent* event) override;

  // The hit test of a native message (Windows); false when not handled.
  bool 处理原生事件(const QByteArray& event_type, void* message, qintptr* result);
  // A window-state change: the maximise button follows.
  void 处理窗口状态变化(QEvent* event);
  // The window's closeEvent: true when the event was accepted.
  bool 处理关闭事件(QCloseEvent* event);

  // True: go on with a real exit; false: cancelled, hidden or refused.
  bool _准备主窗口关闭请求(QCloseEvent* event);
  void _从通知栏退出程序();
  bool _自动投注运行中禁止关闭();
  void _停止通知栏退出前后台任务();

  // The next close is a real exit (the installer hand-off).
  void 标记为退出() {
    m_exiting_from_tray = true;
    m_closing = true;
  }
  bool 正在从通知栏退出() const { return m_exiting_from_tray; }
  bool 正在关闭程序() const { return m_closing; }
  QSystemTrayIcon* 系统托盘图标() const { return m_tray; }
  QMenu* 系统托盘菜单() const { return m_tray_menu; }
  QAction* 恢复关闭询问动作() const { return m_restore_prompt_action; }
  std::optional<QRect> 最大化前普通窗口几何() const { return m_normal_geometry; }
  bool 窗口最大化状态() const { return m_maximized; }

  // The light, high-contrast style of the notification area menu.
  static QString 通知栏菜单样式();

  // Back from the notification area or from behind other windows.
  void _显示主窗口();
  // A second start: brings the window forward in the state it had, a
  // maximised window staying maximised.
  void _唤起主窗口();

 private:
  bool _当前窗口是否最大化() const;
  void _还原到普通窗口();
  void _初始化系统通知栏();
  void _恢复关闭询问();
  void _记住普通窗口几何();
  void _应用普通窗口几何(const QRect& geometry);
  QRect _规范(const QRect& geometry) const;
  void _设置最大化按钮(bool maximized);
  void _显示通知(const QString& text);

  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  依赖 m_deps;
  bool m_exiting_from_tray = false;
  bool m_closing = false;
  QSystemTrayIcon* m_tray = nullptr;
  QMenu* m_tray_menu = nullptr;
  QAction* m_restore_prompt_action = nullptr;
  std::optional<QRect> m_normal_geometry;
  bool m_maximized = false;
  bool m_system_move = false;
  QPoint m_drag_position;
};
