#include "界面模块/主窗口/导航菜单动作.h"

#include "common/用户提示转换器.h"
#include "日志模块/日志工具.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <exception>

namespace {

日志器 导航日志() { return 获取日志器("主窗口.导航菜单"); }

}  // namespace

导航菜单动作::导航菜单动作(主窗口上下文& 主窗口, 工具启动函数 启动, 提示函数 提示)
    : m_window(主窗口), m_launch(std::move(启动)), m_prompt(std::move(提示)) {
  if (!m_launch) {
    m_launch = platform::start_tool_program;
  }
  if (!m_prompt) {
    m_prompt = [](QWidget* parent, const QString& title, const QString& text, const QString& kind) {
      show_styled_message(parent, title, text, kind);
    };
  }
}

void 导航菜单动作::处理导航点击(const QString& text) {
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

void 导航菜单动作::暂未开放(const QString& 功能) {
  导航日志()->info("{}暂未开放", 功能);
  m_window.显示状态消息(功能 + QStringLiteral("暂未开放"), 3000);
}

void 导航菜单动作::显示系统菜单() { 暂未开放(QStringLiteral("系统菜单")); }
void 导航菜单动作::显示工具菜单() { 暂未开放(QStringLiteral("工具菜单")); }
void 导航菜单动作::显示帮助菜单() { 暂未开放(QStringLiteral("帮助菜单")); }
void 导航菜单动作::显示应用图标菜单() { 暂未开放(QStringLiteral("彩种选择菜单")); }
void 导航菜单动作::检查更新() { 暂未开放(QStringLiteral("检查更新")); }

void 导航菜单动作::完成更新检查(QWidget*) {
  // No update check runs yet, so there is no pending result to finish.
  导航日志()->debug("没有进行中的更新检查");
}

void 导航菜单动作::打开计算器() {
  启动工具(platform::tool_program::calculator, QStringLiteral("打开计算器"),
           QStringLiteral("未找到可用的计算器应用"));
}

void 导航菜单动作::打开记事本() {
  启动工具(platform::tool_program::text_editor, QStringLiteral("打开记事本"),
           QStringLiteral("未找到可用的文本编辑器"));
}

void 导航菜单动作::启动工具(platform::tool_program program, const QString& 操作,
                            const QString& 未找到提示) {
  QString failure;
  try {
    const platform::tool_launch launch = m_launch(program);
    if (launch.result == platform::tool_launch::outcome::started) {
      return;
    }
    if (launch.result == platform::tool_launch::outcome::not_found) {
      m_prompt(m_window.窗口控件(), QStringLiteral("错误"), 未找到提示, QStringLiteral("warning"));
      return;
    }
    failure = launch.error;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  导航日志()->error("{}出错：{}", 操作, failure);
  m_prompt(m_window.窗口控件(), QStringLiteral("错误"), 生成操作失败提示(操作, failure),
           QStringLiteral("critical"));
}
