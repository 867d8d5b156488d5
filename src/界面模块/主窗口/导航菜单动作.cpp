/*
 * Builds the drop-down menus of the navigation buttons and the application icon, and runs the
 * actions behind their entries. A click arrives as the button's text, a menu is built anew for it,
 * and 弹出菜单 anchors it under the button and keeps it in m_menu as the one current menu. Message
 * boxes, dialogs, the browser and the tool launcher are reached through replaceable functions that
 * the constructor fills in. Settings entries follow one path: run the dialog, collect its values,
 * save the file, then report the outcome.
 */
#include "界面模块/主窗口/导航菜单动作.h"

#include "common/用户提示转换器.h"
#include "common/软件设置.h"
#include "应用版本.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/VelquaAI权重设置对话框.h"
#include "界面模块/主窗口/手动更新检查.h"
#include "界面模块/主窗口/系统设置对话框.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/通用组件/software_update_helper.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "网络数据平台/默认彩种配置.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {

日志器 导航日志() { return 获取日志器("主窗口.导航菜单"); }

// Entries belong to their menu, so a replaced menu takes its actions along.
template <typename Slot>
QAction* 添加动作(QMenu* menu, const QString& text, Slot slot) {
  // Using the menu as the connection's context ends the connection when the menu is destroyed.
  QAction* action = menu->addAction(text);
  QObject::connect(action, &QAction::triggered, menu, slot);
  return action;
}

}  // namespace

QString 软件网站地址() { return QStringLiteral("https://www.velquaai.com"); }

导航菜单动作::导航菜单动作(主窗口上下文& 主窗口, 工具启动函数 启动, 提示函数 提示)
    : m_window(主窗口), m_launch(std::move(启动)), m_prompt(std::move(提示)) {
  // An empty std::function throws when called, so a launcher or prompt left out by the caller gets
  // its default here.
  if (!m_launch) {
    m_launch = platform::start_tool_program;
  }
  if (!m_prompt) {
    m_prompt = [](QWidget* parent, const QString& title, const QString& text, const QString& kind) {
      show_styled_message(parent, title, text, kind);
    };
  }
  // These entries can be replaced through 依赖() after construction, because the actions read m_deps
  // only when they run.
  m_deps.询问 = [](QWidget* parent, const QString& title, const QString& text) {
    return show_styled_message(parent, title, text, QStringLiteral("question"),
                               QMessageBox::Yes | QMessageBox::No);
  };
  m_deps.执行对话框 = [](QDialog& dialog) { return dialog.exec(); };
  m_deps.打开网址 = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
  m_deps.确认安装 = confirm_install_update;
  m_deps.更新客户端配置 = 手动更新检查客户端配置();
}

导航菜单动作::~导航菜单动作() {
  // m_menu is a QPointer and is null once the window has already deleted the menu as its child.
  if (m_menu) {
    m_menu->deleteLater();
  }
}

void 导航菜单动作::提示(const QString& 标题, const QString& 文本, const QString& 类型) {
  m_prompt(m_window.窗口控件(), 标题, 文本, 类型);
}

void 导航菜单动作::处理导航点击(const QString& text) {
  // Exceptions are caught here because Qt does not support letting them leave a slot and pass
  // through its event loop. A text that matches no branch is logged and otherwise ignored.
  try {
    导航日志()->info("导航按钮点击：{}", text);
    if (text == QStringLiteral("系统")) {
      显示系统菜单();
    } else if (text == QStringLiteral("工具")) {
      显示工具菜单();
    } else if (text == QStringLiteral("帮助")) {
      显示帮助菜单();
    } else if (text == QStringLiteral("返回大厅")) {
      m_window.return_to_hall();
    }
  } catch (const std::exception& error) {
    导航日志()->error("处理导航按钮点击事件出错：{}", error.what());
  }
}

QMenu* 导航菜单动作::创建通用菜单() {
  auto* menu = new QMenu(m_window.窗口控件());
  menu->setStyleSheet(主题配置::菜单样式(1, 主题配置::圆角小));
  return menu;
}

QMenu* 导航菜单动作::创建工具菜单() {
  auto* menu = new QMenu(m_window.窗口控件());
  menu->setStyleSheet(主题配置::菜单样式(2, 主题配置::圆角中));
  return menu;
}

void 导航菜单动作::显示系统菜单() {
  QMenu* menu = 创建通用菜单();
  添加动作(menu, QStringLiteral("系统设置"), [this] { 打开系统设置(); });
  添加动作(menu, QStringLiteral("VelquaAI推荐设置"), [this] { 打开VelquaAI权重比例设置(); });
  menu->addSeparator();
  添加动作(menu, QStringLiteral("检查更新"), [this] { 检查更新(); });
  menu->addSeparator();
  添加动作(menu, QStringLiteral("退出系统"), [this] { 退出系统(); });
  在导航按钮下方显示菜单(menu, QStringLiteral("系统"));
}

void 导航菜单动作::显示工具菜单() {
  try {
    QMenu* menu = 创建工具菜单();
    添加动作(menu, QStringLiteral("计算器"), [this] { 打开计算器(); });
    添加动作(menu, QStringLiteral("记事本"), [this] { 打开记事本(); });
    在导航按钮下方显示菜单(menu, QStringLiteral("工具"));
  } catch (const std::exception& error) {
    导航日志()->error("显示工具菜单出错：{}", error.what());
    提示(QStringLiteral("错误"), 生成操作失败提示(QStringLiteral("工具菜单显示"), error),
         QStringLiteral("critical"));
  }
}

void 导航菜单动作::显示帮助菜单() {
  QMenu* menu = 创建通用菜单();
  添加动作(menu, QStringLiteral("关于本软件"), [this] { 打开关于本软件(); });
  添加动作(menu, QStringLiteral("访问软件网站"), [this] { 访问软件网站(); });
  在导航按钮下方显示菜单(menu, QStringLiteral("帮助"));
}

void 导航菜单动作::添加彩种动作(QMenu* menu) {
  for (const 正式彩种分类配置& category : 正式彩种分类()) {
    QMenu* sub = menu->addMenu(category.分类名称);
    // The submenu takes over whatever style its parent menu carries, so the same method serves
    // both the icon menu and the lottery selection menu.
    sub->setStyleSheet(menu->styleSheet());
    for (const 正式彩种配置项& lottery : category.彩种列表) {
      // The action runs long after this loop has ended, so it captures its own copy of the code
      // and not a reference to the list entry.
      const QString code = lottery.彩种代码;
      添加动作(sub, lottery.彩种名称, [this, code] {
        m_window.switch_lottery(code);
      })->setToolTip(lottery.说明);
    }
    // QMenu does not show the tooltips of its actions unless this is switched on.
    sub->setToolTipsVisible(true);
  }
}

void 导航菜单动作::显示应用图标菜单() {
  try {
    QMenu* menu = 创建通用菜单();
    QMenu* lotteries = menu->addMenu(QStringLiteral("彩种选择"));
    lotteries->setStyleSheet(menu->styleSheet());
    添加彩种动作(lotteries);
    menu->addSeparator();
    // This entry closes the window directly and does not go through 退出系统 or its 退出程序 function.
    添加动作(menu, QStringLiteral("退出"), [this] { m_window.窗口控件()->close(); });
    融合顶部栏* header = m_window.顶部栏();
    if (header == nullptr || header->icon_button() == nullptr) {
      // The menu is already a child of the window and would stay in memory until the window goes,
      // so an unused one is deleted here.
      menu->deleteLater();
      return;
    }
    弹出菜单(menu, header->icon_button());
  } catch (const std::exception& error) {
    导航日志()->error("处理导航按钮点击事件出错：{}", error.what());
  }
}

void 导航菜单动作::显示彩种选择菜单() {
  try {
    QMenu* menu = 创建通用菜单();
    添加彩种动作(menu);
    在导航按钮下方显示菜单(menu, QStringLiteral("返回大厅"));
  } catch (const std::exception& error) {
    导航日志()->error("处理导航按钮点击事件出错：{}", error.what());
  }
}

void 导航菜单动作::在导航按钮下方显示菜单(QMenu* menu, const QString& 按钮文本) {
  QList<QPushButton*> buttons;
  if (融合顶部栏* header = m_window.顶部栏()) {
    buttons = header->nav_buttons();
  }
  if (buttons.isEmpty()) {
    // Without navigation buttons from the top bar, every push button in the window is searched.
    // The first one whose text equals 按钮文本 exactly becomes the anchor.
    buttons = m_window.窗口控件()->findChildren<QPushButton*>();
  }
  for (QPushButton* button : buttons) {
    if (button != nullptr && button->text() == 按钮文本) {
      弹出菜单(menu, button);
      return;
    }
  }
  // No such button: nothing to anchor the menu to, so it is not shown.
  menu->deleteLater();
}

void 导航菜单动作::弹出菜单(QMenu* menu, QPushButton* 按钮) {
  // A closed menu is not deleted at once but stays in m_menu until the next one replaces it or
  // this object is destroyed. The comparison keeps a menu that is shown again from deleting
  // itself.
  if (m_menu && m_menu != menu) {
    m_menu->deleteLater();
  }
  m_menu = menu;
  // The menu holds the pointer while it is open, so the button never hears
  // that the pointer left it and would keep its hover look after the menu
  // closes elsewhere.
  QObject::connect(menu, &QMenu::aboutToHide, 按钮, [button = QPointer<QPushButton>(按钮)] {
    // The zero timer lets the menu finish hiding before the pointer position is tested. With the
    // button as its context, the call is dropped if the button is destroyed in between.
    QTimer::singleShot(0, button, [button] {
      // The flag is cleared only when the pointer really is outside, so a menu closed with the
      // pointer on the button keeps the hover look.
      if (button && button->testAttribute(Qt::WA_UnderMouse) &&
          !button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->update();
      }
    });
  });
  // The position is converted to screen coordinates, which popup() expects. For a button 80 wide
  // and 30 high, bottomLeft() is (0, 29), so the menu opens along the button's lower edge.
  menu->popup(按钮->mapToGlobal(按钮->rect().bottomLeft()));
}

void 导航菜单动作::退出系统() {
  try {
    // A supplied exit function replaces closing the window. Closing is only the fallback when none
    // is set.
    if (m_deps.退出程序) {
      m_deps.退出程序();
      return;
    }
    m_window.窗口控件()->close();
  } catch (const std::exception& error) {
    导航日志()->error("退出系统失败：{}", error.what());
    提示(QStringLiteral("退出系统"), 生成操作失败提示(QStringLiteral("退出系统"), error),
         QStringLiteral("critical"));
  }
}

void 导航菜单动作::打开关于本软件() {
  提示(QStringLiteral("关于本软件"),
       QStringLiteral("VelquaAI数字分析系统\n当前版本：") + 当前软件版本 +
           QStringLiteral(
               "\n\n本软件用于公开开奖数据观察、走势复盘和学习研究；智能投注真实执行需用户"
               "主动授权、平台接入和风控确认，本软件不代理任何平台、不承诺中奖结果。"),
       QStringLiteral("information"));
}

void 导航菜单动作::访问软件网站() {
  const QString url = 软件网站地址();
  if (!m_deps.打开网址(url)) {
    提示(QStringLiteral("访问软件网站"), QStringLiteral("无法打开浏览器，请手动访问 ") + url,
         QStringLiteral("warning"));
  }
}

void 导航菜单动作::打开计算器() {
  启动工具(platform::tool_program::calculator, QStringLiteral("打开计算器"),
           QStringLiteral("未找到可用的计算器应用"));
}

void 导航菜单动作::打开记事本() {
  启动工具(platform::tool_program::text_editor, QStringLiteral("打开记事本"),
           QStringLiteral("未找到可用的文本编辑器"));
}

// Three outcomes are kept apart: a started tool is silent, a missing one gives the caller's own
// warning text, and everything else ends in the shared error report below. A thrown exception and
// a returned error text both fill failure for that report.
void 导航菜单动作::启动工具(platform::tool_program program, const QString& 操作,
                            const QString& 未找到提示) {
  QString failure;
  try {
    const platform::tool_launch launch = m_launch(program);
    if (launch.result == platform::tool_launch::outcome::started) {
      return;
    }
    if (launch.result == platform::tool_launch::outcome::not_found) {
      提示(QStringLiteral("错误"), 未找到提示, QStringLiteral("warning"));
      return;
    }
    failure = QString::fromStdString(launch.error);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  导航日志()->error("{}出错：{}", 操作, failure);
  提示(QStringLiteral("错误"), 生成操作失败提示(操作, failure), QStringLiteral("critical"));
}

void 导航菜单动作::打开系统设置() {
  const QString title = QStringLiteral("系统设置");
  try {
    系统设置对话框依赖 deps;
    deps.提示 = m_prompt;
    deps.状态消息 = [this](const QString& text, int ms) { m_window.显示状态消息(text, ms); };
    deps.提示音播放器 = m_deps.提示音播放器;
    deps.选择文件 = m_deps.选择文件;
    // The dialog lives on the stack and is still alive after exec() returns, which is what allows
    // its values to be collected below.
    SystemSettingsDialog dialog(读取软件设置(), std::move(deps), m_window.窗口控件());
    if (m_deps.执行对话框(dialog) != QDialog::Accepted) {
      return;
    }
    软件设置 设置 = dialog.采集设置();
    if (!保存软件设置(设置)) {
      // The writer logged why; the user must not be told it was saved.
      提示(title,
           生成操作失败提示(title, QStringLiteral("设置文件无法写入，请检查磁盘空间和文件权限。")),
           QStringLiteral("critical"));
      return;
    }
    提示(title, QStringLiteral("系统设置已保存"), QStringLiteral("information"));
  } catch (const std::exception& error) {
    导航日志()->error("打开系统设置失败：{}", error.what());
    提示(title, 生成操作失败提示(title, error), QStringLiteral("critical"));
  }
}

void 导航菜单动作::打开VelquaAI权重比例设置() {
  const QString title = QStringLiteral("VelquaAI评分与历史融合设置");
  try {
    VelquaAI权重设置依赖 deps;
    // The page is looked up when the dialog asks for it, not when it is opened. A failed lookup
    // counts as having no page.
    deps.当前页面 = [this]() -> QWidget* {
      try {
        return m_window._获取当前工作页签页面控件();
      } catch (const std::exception& error) {
        导航日志()->debug("读取当前工作页控件失败：{}", error.what());
        return nullptr;
      }
    };
    deps.状态消息 = [this](const QString& text, int ms) { m_window.显示状态消息(text, ms); };
    // deps is passed without std::move because the refresh after saving needs it again.
    VelquaAIWeightSettingsDialog dialog(读取软件设置(), deps, m_window.窗口控件());
    if (m_deps.执行对话框(dialog) != QDialog::Accepted) {
      return;
    }
    VelquaAI权重保存结果 result = dialog.采集设置();
    if (!保存软件设置(result.设置)) {
      提示(title,
           生成操作失败提示(title, QStringLiteral("设置文件无法写入，请检查磁盘空间和文件权限。")),
           QStringLiteral("critical"));
      return;
    }
    // The refresh comes after the successful save, and an accepted dialog without changes skips
    // it.
    if (result.有变化) {
      系统设置保存后刷新权重结果(deps);
    }
    提示(title,
         QStringLiteral("推荐设置已保存") +
             (result.已整理 ? QStringLiteral("，已自动整理为100%") : QString()),
         QStringLiteral("information"));
  } catch (const std::exception& error) {
    导航日志()->error("打开VelquaAI权重比例设置失败：{}", error.what());
    提示(title, 生成操作失败提示(title, error), QStringLiteral("critical"));
  }
}
