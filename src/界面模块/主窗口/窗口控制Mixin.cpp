/*
 * Runs the frame of a frameless main window: moving, maximising and restoring it, resizing by the
 * edges on Windows, the notification area icon, and how a close ends. Free functions hold the
 * rectangle arithmetic, and the methods feed them live screens and widgets. Qt's window state is
 * not the sole source: m_maximized and m_normal_geometry carry state between maximise, restore and
 * drag. A close request may ask, hide or be refused; an accepted exit has both exit flags set and
 * ends the event loop one turn later. 初始化窗口控制选项 must run once the window has its icon, or no tray
 * icon is created.
 */
#include "界面模块/主窗口/窗口控制Mixin.h"

#include "common/延后执行.h"
#include "common/软件设置.h"
#include "数据模块/ai_backtest_process.h"
#include "数据模块/runtime_cache_cleanup.h"
#include "日志模块/日志工具.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

日志器 控制日志() { return 获取日志器("主窗口.窗口控制"); }

QString 应用名称() { return QStringLiteral("VelquaAI数字分析系统"); }

// A centre that lies on no screen, as after a monitor was unplugged, falls back to the primary
// screen; the result is null when there is no screen at all.
QScreen* 所在屏幕(const QRect& rect) {
  QScreen* screen = QGuiApplication::screenAt(rect.center());
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

// An invalid rectangle or area returns the input unchanged. With an area of 1920x1040 at the
// origin and a minimum of 1000x700, the largest size is 1824x944, so a 1900x900 window becomes
// 1824x900.
QRect 规范普通窗口几何(const QRect& 矩形, const QRect& 可用区域, const QSize& 最小尺寸) {
  if (!矩形.isValid() || !可用区域.isValid()) {
    return 矩形;
  }
  // Taking the larger of the two keeps the upper bound from falling below the minimum on a small
  // screen; std::clamp is undefined when its bounds are reversed.
  const int largest_w = std::max(最小尺寸.width(), 可用区域.width() - 96);
  const int largest_h = std::max(最小尺寸.height(), 可用区域.height() - 96);
  const int width = std::clamp(矩形.width(), 最小尺寸.width(), largest_w);
  const int height = std::clamp(矩形.height(), 最小尺寸.height(), largest_h);
  // A changed size makes the old position meaningless, so the window is centred: 1824x900 in
  // 1920x1040 lands at (48, 70).
  if (width != 矩形.width() || height != 矩形.height()) {
    return QRect(可用区域.left() + std::max(0, (可用区域.width() - width) / 2),
                 可用区域.top() + std::max(0, (可用区域.height() - height) / 2), width, height);
  }
  // The size fits, so the position just slides inside. A 1400 wide window at left 1800 in a 1920
  // wide area moves to 520. The inner max pins a window larger than the area to its left edge.
  const int left =
      std::clamp(矩形.left(), 可用区域.left(),
                 std::max(可用区域.left(), 可用区域.left() + 可用区域.width() - width));
  const int top = std::clamp(矩形.top(), 可用区域.top(),
                             std::max(可用区域.top(), 可用区域.top() + 可用区域.height() - height));
  return QRect(left, top, width, height);
}

bool 几何接近屏幕最大化(const QRect& 窗口框架, const QRect& 可用区域, const QRect& 屏幕区域) {
  // The size may differ by twice the tolerance because both opposite edges can be off. A frame at
  // (-8, -8) of 1936x1056 still matches an area of 1920x1040 at the origin: 8 and 16 are just
  // within the limits.
  const auto near = [&](const QRect& target, int tolerance) {
    return std::abs(窗口框架.left() - target.left()) <= tolerance &&
           std::abs(窗口框架.top() - target.top()) <= tolerance &&
           std::abs(窗口框架.width() - target.width()) <= 2 * tolerance &&
           std::abs(窗口框架.height() - target.height()) <= 2 * tolerance;
  };
  return 窗口框架.isValid() && (near(可用区域, 8) || near(屏幕区域, 32));
}

std::optional<int> 边缘命中测试(const QPoint& 指针, const QRect& 窗口框架, const QRect& 按钮区域) {
  // The buttons, with a 2 pixel margin, win over the edges, so a click near the top right corner
  // reaches them instead of starting a resize.
  if (!窗口框架.isValid() || 按钮区域.adjusted(-2, -2, 2, 2).contains(指针)) {
    return std::nullopt;
  }
  const int b = kResizeBorderWidth;
  const int x = 指针.x();
  const int y = 指针.y();
  const int left = 窗口框架.left();
  // Left plus width is one past the last pixel, whereas QRect::right() would give one less.
  const int right = 窗口框架.left() + 窗口框架.width();
  const int top = 窗口框架.top();
  const int bottom = 窗口框架.top() + 窗口框架.height();
  const bool within_y = top - b <= y && y <= bottom + b;
  const bool within_x = left - b <= x && x <= right + b;
  const bool at_left = std::abs(x - left) <= b && within_y;
  const bool at_right = std::abs(x - right) <= b && within_y;
  const bool at_top = std::abs(y - top) <= b && within_x;
  const bool at_bottom = std::abs(y - bottom) <= b && within_x;
  // Corners come first because a corner also satisfies both single edges. With the frame at (100,
  // 50), a pointer at (104, 53) is near left and top and gives kHtTopLeft; testing the left edge
  // earlier would hide the corner.
  if (at_top && at_left) return kHtTopLeft;
  if (at_top && at_right) return kHtTopRight;
  if (at_bottom && at_left) return kHtBottomLeft;
  if (at_bottom && at_right) return kHtBottomRight;
  if (at_left) return kHtLeft;
  if (at_right) return kHtRight;
  if (at_top) return kHtTop;
  if (at_bottom) return kHtBottom;
  return std::nullopt;
}

// Each dependency the caller left empty gets its real implementation here, so the methods below
// call them without testing.
窗口控制Mixin::窗口控制Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 依赖 依赖项)
    : m_window(窗口), m_parts(部件), m_deps(std::move(依赖项)) {
  if (!m_deps.询问关闭方式) {
    m_deps.询问关闭方式 = ask_close_action;
  }
  if (!m_deps.读取关闭记忆) {
    m_deps.读取关闭记忆 = 读取关闭确认记忆;
  }
  if (!m_deps.保存关闭记忆) {
    m_deps.保存关闭记忆 = 保存关闭确认记忆;
  }
  if (!m_deps.清除关闭记忆) {
    m_deps.清除关闭记忆 = 清除关闭确认记忆;
  }
  if (!m_deps.通知栏可用) {
    m_deps.通知栏可用 = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  }
  if (!m_deps.提示) {
    m_deps.提示 = [](QWidget* parent, const QString& title, const QString& text,
                     const QString& kind) { show_styled_message(parent, title, text, kind); };
  }
  if (!m_deps.结束程序) {
    m_deps.结束程序 = [] { QCoreApplication::quit(); };
  }
  if (!m_deps.关闭常驻回测进程) {
    m_deps.关闭常驻回测进程 = [] { shutdown_ai_backtest_snapshot_process_pool(); };
  }
  if (!m_deps.清理运行缓存) {
    m_deps.清理运行缓存 = [] { cleanup_runtime_cache_on_exit_once(控制日志()); };
  }
}

窗口控制Mixin::~窗口控制Mixin() = default;

void 窗口控制Mixin::初始化窗口控制选项() {
  m_exiting_from_tray = false;
  m_closing = false;
  m_normal_geometry.reset();
  m_maximized = false;
  m_system_move = false;
  _初始化系统通知栏();
}

QString 窗口控制Mixin::通知栏菜单样式() {
  return QStringLiteral(
      "QMenu { background: #f8fbff; color: #0f172a; border: 1px solid #cbd5e1;"
      " border-radius: 6px; padding: 6px; font-family: 'Microsoft YaHei UI'; font-size: 13px; }"
      "QMenu::item { background: transparent; color: #0f172a; padding: 7px 22px;"
      " border-radius: 4px; margin: 2px; }"
      "QMenu::item:selected { background: #dbeafe; }"
      // An entry that does nothing now must look so.
      "QMenu::item:disabled { color: #94a3b8; background: transparent; }"
      "QMenu::separator { height: 1px; background: #d7e0ea; margin: 5px 8px; }");
}

void 窗口控制Mixin::_初始化系统通知栏() {
  QWidget* window = m_parts.窗口控件();
  // On this return m_tray stays null. The close logic reads that as "hiding is impossible", so the
  // window can't vanish without an icon to bring it back.
  if (!m_deps.通知栏可用() || window->windowIcon().isNull()) {
    return;
  }
  // The window owns the menu as its parent; the tray icon's setContextMenu does not take
  // ownership.
  m_tray_menu = new QMenu(window);
  m_tray_menu->setStyleSheet(通知栏菜单样式());
  QAction* show = m_tray_menu->addAction(QStringLiteral("显示主窗口"));
  m_tray_menu->addSeparator();
  m_restore_prompt_action = m_tray_menu->addAction(QStringLiteral("恢复关闭询问"));
  m_restore_prompt_action->setEnabled(!m_deps.读取关闭记忆().isEmpty());
  m_tray_menu->addSeparator();
  QAction* exit = m_tray_menu->addAction(QStringLiteral("退出程序"));
  // Another window may have remembered or forgotten a choice meanwhile.
  QObject::connect(m_tray_menu, &QMenu::aboutToShow, window, [this] {
    m_restore_prompt_action->setEnabled(!m_deps.读取关闭记忆().isEmpty());
  });
  // The window is the context object, so these connections end with it. The lambdas hold a bare
  // this, so this object must still exist whenever the menu or icon can emit.
  QObject::connect(show, &QAction::triggered, window, [this] { _显示主窗口(); });
  QObject::connect(m_restore_prompt_action, &QAction::triggered, window,
                   [this] { _恢复关闭询问(); });
  QObject::connect(exit, &QAction::triggered, window, [this] { _从通知栏退出程序(); });

  m_tray = new QSystemTrayIcon(window->windowIcon(), window);
  m_tray->setToolTip(应用名称());
  m_tray->setContextMenu(m_tray_menu);
  QObject::connect(m_tray, &QSystemTrayIcon::activated, window,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::DoubleClick) {
                       _显示主窗口();
                     }
                   });
  m_tray->show();
}

void 窗口控制Mixin::_显示主窗口() {
  QWidget* window = m_parts.窗口控件();
  // Drops a maximised state on purpose; _唤起主窗口 is the variant that keeps it.
  window->showNormal();
  m_maximized = false;
  _设置最大化按钮(false);
  window->raise();
  window->activateWindow();
}

void 窗口控制Mixin::_唤起主窗口() {
  QWidget* window = m_parts.窗口控件();
  if (!_当前窗口是否最大化()) {
    _显示主窗口();
    return;
  }
  // Out of the notification area or the task bar, without losing the
  // maximised state the user left it in.
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  window->showMaximized();
  m_maximized = true;
  _设置最大化按钮(true);
  window->raise();
  window->activateWindow();
}

void 窗口控制Mixin::_恢复关闭询问() {
  // The stored choice goes first, then the menu entry is greyed, since there is nothing left to
  // forget.
  m_deps.清除关闭记忆();
  if (m_restore_prompt_action != nullptr) {
    m_restore_prompt_action->setEnabled(false);
  }
  _显示通知(QStringLiteral("已恢复关闭询问，下次点击关闭按钮会重新显示选择窗口。"));
}

void 窗口控制Mixin::_显示通知(const QString& text) {
  // Without a tray icon the text is dropped silently, so it must not be the sole carrier of
  // something the user has to know.
  if (m_tray != nullptr) {
    m_tray->showMessage(应用名称(), text, QSystemTrayIcon::Information, 2500);
  }
}

void 窗口控制Mixin::_设置最大化按钮(bool maximized) {
  if (融合顶部栏* header = m_parts.顶部栏(); header != nullptr && header->window_buttons()) {
    header->window_buttons()->设置最大化状态(maximized);
  }
}

QRect 窗口控制Mixin::_规范(const QRect& geometry) const {
  QScreen* screen = 所在屏幕(geometry);
  if (screen == nullptr) {
    return geometry;
  }
  // The limits come from the screen under the rectangle's centre, so a rectangle saved on another
  // monitor is fitted to that monitor.
  return 规范普通窗口几何(geometry, screen->availableGeometry(), m_parts.窗口控件()->minimumSize());
}

// Callers first check that the window is not maximised; otherwise the maximised frame would
// replace the rectangle that a restore needs.
void 窗口控制Mixin::_记住普通窗口几何() {
  m_normal_geometry = _规范(m_parts.窗口控件()->geometry());
}

bool 窗口控制Mixin::_当前窗口是否最大化() const {
  const QWidget* window = m_parts.窗口控件();
  // Either Qt's state or the own flag is enough. The geometry test below then catches a window
  // that covers its screen while both still say normal.
  if (window->isMaximized() || window->windowState().testFlag(Qt::WindowMaximized) || m_maximized) {
    return true;
  }
  // The frame of a hidden or minimised window says nothing about its size on screen, so it is not
  // compared.
  if (!window->isVisible() || window->isMinimized()) {
    return false;
  }
  const QRect frame = window->frameGeometry();
  QScreen* screen = 所在屏幕(frame);
  return screen != nullptr &&
         几何接近屏幕最大化(frame, screen->availableGeometry(), screen->geometry());
}

void 窗口控制Mixin::显示默认最大化窗口() {
  QWidget* window = m_parts.窗口控件();
  if (!_当前窗口是否最大化()) {
    _记住普通窗口几何();
  }
  window->showMaximized();
  m_maximized = true;
  _设置最大化按钮(true);
}

void 窗口控制Mixin::最小化窗口() {
  if (QWidget* window = m_parts.窗口控件()) {
    window->showMinimized();
  }
}

void 窗口控制Mixin::关闭窗口() {
  if (QWidget* window = m_parts.窗口控件()) {
    window->close();
  }
}

void 窗口控制Mixin::toggle_maximize() {
  if (_当前窗口是否最大化()) {
    _还原到普通窗口();
    return;
  }
  _记住普通窗口几何();
  m_parts.窗口控件()->showMaximized();
  m_maximized = true;
  _设置最大化按钮(true);
}

void 窗口控制Mixin::_应用普通窗口几何(const QRect& geometry) {
  // Cleared along with the new geometry so that the next maximise test does not answer from an old
  // flag.
  m_maximized = false;
  m_parts.窗口控件()->setGeometry(_规范(geometry));
  _设置最大化按钮(false);
}

void 窗口控制Mixin::_还原到普通窗口() {
  QWidget* window = m_parts.窗口控件();
  // The stored rectangle is fitted again because the screens may have changed since it was saved.
  // The fallback of 1400x900, on an area of 1366x728 with a minimum of 1000x632, becomes 1270x632
  // at (48, 48).
  const QRect target = m_normal_geometry && m_normal_geometry->isValid()
                           ? _规范(*m_normal_geometry)
                           : _规范(QRect(0, 0, 1400, 900));
  // Must precede the calls below: they can trigger 处理窗口状态变化, which would read a stale true and
  // show the wrong button.
  m_maximized = false;
#ifdef Q_OS_WIN
  if (const WId handle = window->winId(); handle != 0) {
    ShowWindow(reinterpret_cast<HWND>(handle), 9);  // SW_RESTORE
  }
#endif
  window->setWindowState(Qt::WindowNoState);
  window->showNormal();
  _应用普通窗口几何(target);
  // Some window managers re-maximise right after the restore: apply twice more.
  QPointer<QWidget> held(window);
  // The target is captured by value, so both later passes apply the same rectangle even if a drag
  // stores a new m_normal_geometry in between. The QPointer covers a window destroyed while a pass
  // is pending.
  for (const int delay : {0, 40}) {
    时钟::延后执行(window, delay, [this, held, target] {
      if (held == nullptr) {
        return;
      }
      if (held->isMaximized()) {
        held->setWindowState(Qt::WindowNoState);
        held->showNormal();
      }
      _应用普通窗口几何(target);
    });
  }
}

void 窗口控制Mixin::title_bar_mouse_press(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  QWidget* window = m_parts.窗口控件();
  // Offset of the pointer within the frame. Pressing at (500, 210) with the frame at (100, 200)
  // stores (400, 10); a manual move to (530, 260) then puts the frame at (130, 250).
  m_drag_position = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
  if (!_当前窗口是否最大化()) {
    _记住普通窗口几何();
  }
  QWindow* handle = window->windowHandle();
  // When the window system takes over the drag, the flag keeps the move handler idle; otherwise
  // both would move the window.
  m_system_move = handle != nullptr && handle->startSystemMove();
  if (!m_system_move) {
    控制日志()->debug("系统原生拖动不可用，改为手动移动窗口");
  }
}

void 窗口控制Mixin::title_bar_mouse_move(QMouseEvent* event) {
  if (m_system_move || !(event->buttons() & Qt::LeftButton)) {
    return;
  }
  m_parts.窗口控件()->move(event->globalPosition().toPoint() - m_drag_position);
}

void 窗口控制Mixin::title_bar_mouse_release(QMouseEvent*) { m_system_move = false; }

bool 窗口控制Mixin::处理原生事件(const QByteArray& event_type, void* message, qintptr* result) {
#ifdef Q_OS_WIN
  try {
    QWidget* window = m_parts.窗口控件();
    if (!window->isVisible() || message == nullptr ||
        (event_type != "windows_generic_MSG" && event_type != "windows_dispatcher_MSG")) {
      return false;
    }
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != kWmNcHitTest) {
      return false;
    }
    // A maximised or full-screen window has no edges to drag, so Windows handles the message as
    // usual.
    if (_当前窗口是否最大化() || window->isFullScreen()) {
      return false;
    }
    // QCursor gives the position in Qt's own coordinates, matching frameGeometry and mapToGlobal
    // under display scaling.
    const QPoint pointer = QCursor::pos();
    QRect buttons;
    if (融合顶部栏* header = m_parts.顶部栏(); header != nullptr && header->window_buttons()) {
      buttons = QRect(header->window_buttons()->mapToGlobal(QPoint(0, 0)),
                      header->window_buttons()->size());
    }
    // The result is written just when true is returned; false leaves the message to Qt's normal
    // handling.
    if (const std::optional<int> hit = 边缘命中测试(pointer, window->frameGeometry(), buttons)) {
      *result = *hit;
      return true;
    }
  } catch (...) {
    // Never raise from the hit test: the message is simply not one.
  }
  return false;
#else
  (void)event_type;
  (void)message;
  (void)result;
  return false;
#endif
}

void 窗口控制Mixin::处理窗口状态变化(QEvent* event) {
  if (event->type() != QEvent::WindowStateChange) {
    return;
  }
  // Leaving the maximised state does not clear the flag here; the restore paths do that.
  // Minimising is a state change too, and _唤起主窗口 must still know that the window was maximised.
  if (m_parts.窗口控件()->isMaximized()) {
    m_maximized = true;
  }
  _设置最大化按钮(_当前窗口是否最大化());
}

bool 窗口控制Mixin::处理关闭事件(QCloseEvent* event) {
  if (!_准备主窗口关闭请求(event)) {
    return false;
  }
  event->accept();
  if (m_closing) {
    // Quitting waits for the next loop turn so that the close event finishes first.
    QTimer::singleShot(0, m_parts.窗口控件(), [this] { m_deps.结束程序(); });
  }
  return true;
}

bool 窗口控制Mixin::_准备主窗口关闭请求(QCloseEvent* event) {
  // The exit is already decided, so a further close passes without a question, a betting check or
  // a second clean-up.
  if (m_exiting_from_tray) {
    return true;
  }
  QWidget* window = m_parts.窗口控件();
  const bool tray = m_tray != nullptr;
  QString action = m_deps.读取关闭记忆();
  // A remembered "hide" can't be honoured without an icon. Just the local copy is cleared: the
  // user is asked now, and the stored choice stays.
  if (action == CLOSE_ACTION_TRAY && !tray) {
    action.clear();
  }
  if (action.isEmpty()) {
    const CloseConfirmationResult answer = m_deps.询问关闭方式(window, tray);
    if (!answer.action) {
      event->ignore();
      return false;
    }
    action = *answer.action;
    if (answer.do_not_prompt) {
      // Saved before the betting check, so a choice to exit is remembered even if this close is
      // refused.
      m_deps.保存关闭记忆(action, true);
      if (m_restore_prompt_action != nullptr) {
        m_restore_prompt_action->setEnabled(true);
      }
    }
  }
  if (action == CLOSE_ACTION_TRAY && tray) {
    event->ignore();
    window->hide();
    _显示通知(QStringLiteral("软件已隐藏到系统托盘，双击图标可恢复窗口。"));
    return false;
  }
  // The short circuit matters: an unknown action is refused quietly, and the betting warning can
  // appear just for a real exit.
  if (action != CLOSE_ACTION_EXIT || _自动投注运行中禁止关闭()) {
    event->ignore();
    return false;
  }
  _停止通知栏退出前后台任务();
  // Set after all refusals, so a refused close starts afresh next time.
  m_exiting_from_tray = true;
  m_closing = true;
  return true;
}

bool 窗口控制Mixin::_自动投注运行中禁止关闭() {
  bool running = false;
  QSet<const QWidget*> seen;
  if (QStackedWidget* stack = m_parts.页面栈()) {
    for (int i = 0; i < stack->count() && !running; ++i) {
      const QWidget* page = stack->widget(i);
      if (page == nullptr || seen.contains(page)) {
        continue;
      }
      seen.insert(page);
      try {
        // A cross-cast from the widget to the interface; pages that don't implement it never block
        // the exit. A page that throws a std::exception is logged, and the loop goes on to the
        // next.
        const auto* betting = dynamic_cast<const 自动投注运行状态*>(page);
        running = betting != nullptr && betting->自动投注运行中();
      } catch (const std::exception& error) {
        控制日志()->debug("检查自动投注状态失败：{}", error.what());
      }
    }
  }
  if (!running) {
    return false;
  }
  m_deps.提示(m_parts.窗口控件(), QStringLiteral("自动投注正在运行"),
              QStringLiteral("当前自动投注正在运行中，不能直接关闭软件。\n\n"
                             "请先进入「智能投注 / 自动投注」页面，点击「关闭自动投注」，"
                             "确认投注状态停止后再关闭软件。"),
              QStringLiteral("warning"));
  m_window.显示状态消息(QStringLiteral("自动投注运行中，请先关闭自动投注后再退出软件"), 5000);
  return true;
}

void 窗口控制Mixin::_停止通知栏退出前后台任务() {
  // The resident back-test child goes first: it may still write into the
  // runtime cache that the once-only exit clean-up empties.
  try {
    m_deps.关闭常驻回测进程();
  } catch (const std::exception& error) {
    控制日志()->debug("退出前关闭常驻回测进程失败：{}", error.what());
  }
  try {
    m_deps.清理运行缓存();
  } catch (const std::exception& error) {
    控制日志()->debug("退出前清理运行缓存失败：{}", error.what());
  }
}

void 窗口控制Mixin::_从通知栏退出程序() {
  if (_自动投注运行中禁止关闭()) {
    return;
  }
  // The flags must be set before close(), whose event would otherwise ask the user how to close.
  m_exiting_from_tray = true;
  m_closing = true;
  _停止通知栏退出前后台任务();
  if (m_tray != nullptr) {
    m_tray->hide();
  }
  m_parts.窗口控件()->close();
}
