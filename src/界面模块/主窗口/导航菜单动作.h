#pragma once

#include "platform/tool_programs.h"
#include "界面模块/主窗口/主窗口上下文.h"

#include <QString>

#include <functional>

class QWidget;

// The actions behind the top bar's navigation buttons ("系统", "工具",
// "帮助", "返回大厅") and the application icon, and the small tools they
// start. The drop-down menus and the update check are not built yet: those
// operations log the request and say so in the status bar.
class 导航菜单动作 {
 public:
  using 工具启动函数 = std::function<platform::tool_launch(platform::tool_program)>;
  // A styled message box (parent, title, text, kind); modal in the product.
  using 提示函数 = std::function<void(QWidget*, const QString&, const QString&, const QString&)>;

  explicit 导航菜单动作(主窗口上下文& 主窗口, 工具启动函数 启动 = {}, 提示函数 提示 = {});

  void 处理导航点击(const QString& text);
  void 显示系统菜单();
  void 显示工具菜单();
  void 显示帮助菜单();
  void 显示应用图标菜单();
  void 检查更新();
  void 完成更新检查(QWidget* msg_box);
  void 打开计算器();
  void 打开记事本();

 private:
  // A feature whose window is not built yet: logged and told in the status bar.
  void 暂未开放(const QString& 功能);
  void 启动工具(platform::tool_program program, const QString& 操作, const QString& 未找到提示);

  主窗口上下文& m_window;
  工具启动函数 m_launch;
  提示函数 m_prompt;
};
