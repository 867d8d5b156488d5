#pragma once

#include "platform/tool_programs.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/手动更新检查.h"
#include "界面模块/通用组件/software_update_helper.h"
#include "网络数据平台/软件更新客户端.h"

#include <QMenu>
#include <QMessageBox>

class QPushButton;
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QWidget;
class 开奖提示音试听接口;

// The product's public website, opened by "访问软件网站".
QString 软件网站地址();

// What the navigation actions reach outside the window context. Every entry
// has a working default; tests replace them.
struct 导航菜单依赖 {
  // A question box (parent, title, text) answered Yes or No.
  std::function<QMessageBox::StandardButton(QWidget*, const QString&, const QString&)> 询问;
  // Runs a modal dialog and gives its result (QDialog::exec by default).
  std::function<int(QDialog&)> 执行对话框;
  // The real exit (the window control's exit from the notification area).
  std::function<void()> 退出程序;
  // The main window's one alert player; null while there is none.
  std::function<开奖提示音试听接口*()> 提示音播放器;
  // Hands an address to the desktop's default browser; false when it could not.
  std::function<bool(const QString&)> 打开网址;
  // The open-file dialog of the alert settings; empty when cancelled.
  std::function<QString(QWidget*, const QString&, const QString&, const QString&)> 选择文件;
  // The install question after a verified download.
  std::function<bool(QWidget*, const 软件更新检查结果&, const QString&)> 确认安装;
  软件更新客户端配置 更新客户端配置;
  // Where downloaded installers go; empty: the temporary folder.
  QString 下载目录;
};

// The actions behind the top bar's navigation buttons ("系统", "工具",
// "帮助", "返回大厅") and the application icon: the drop-down menus, the
// small tools, the settings dialogs and the manual update check.
class 导航菜单动作 {
 public:
  using 工具启动函数 = std::function<platform::tool_launch(platform::tool_program)>;
  // A styled message box (parent, title, text, kind); modal in the product.
  using 提示函数 = std::function<void(QWidget*, const QString&, const QString&, const QString&)>;

  explicit 导航菜单动作(主窗口上下文& 主窗口, 工具启动函数 启动 = {}, 提示函数 提示 = {});
  ~导航菜单动作();

  导航菜单依赖& 依赖() { return m_deps; }

  void 处理导航点击(const QString& text);
  void 显示系统菜单();
  void 显示工具菜单();
  void 显示帮助菜单();
  void 显示应用图标菜单();
  void 显示彩种选择菜单();
  void 添加彩种动作(QMenu* menu);
  void 在导航按钮下方显示菜单(QMenu* menu, const QString& 按钮文本);
  // Below the button; the button loses its hover look when the menu closes away from it.
  void 弹出菜单(QMenu* menu, QPushButton* 按钮);
  QMenu* 创建通用菜单();
  QMenu* 创建工具菜单();
  QMenu* 当前菜单() const { return m_menu; }

  void 退出系统();
  void 打开计算器();
  void 打开记事本();
  void 打开关于本软件();
  void 访问软件网站();
  void 打开系统设置();
  void 打开VelquaAI权重比例设置();

  // The manual update check.
  void 检查更新();
  void 完成更新检查(QWidget* msg_box);
  QDialog* _创建检查更新弹窗();
  void _完成手动更新检查(QDialog* msg_box, const 软件更新检查结果& result);
  void _手动更新检查失败(QDialog* msg_box, const QString& message);
  static void _关闭更新弹窗(QWidget* msg_box);
  static QString _构造手动升级提示(const 软件更新检查结果& result, bool has_direct_download);
  void _打开升级下载页(const 软件更新检查结果& result);
  void _开始下载升级安装包(const 软件更新检查结果& result);
  void _完成下载升级安装包(UpdateDownloadDialog* dialog, const QString& installer_path,
                           const 软件更新检查结果& result);
  void _下载升级安装包失败(UpdateDownloadDialog* dialog, const QString& message,
                           const 软件更新检查结果& result);
  SoftwareUpdateCheckThread* 更新检查线程() const { return m_check; }
  SoftwareUpdateDownloadThread* 更新下载线程() const { return m_download; }

 private:
  void 启动工具(platform::tool_program program, const QString& 操作, const QString& 未找到提示);
  void 提示(const QString& 标题, const QString& 文本, const QString& 类型);

  主窗口上下文& m_window;
  工具启动函数 m_launch;
  提示函数 m_prompt;
  导航菜单依赖 m_deps;
  QPointer<QMenu> m_menu;
  QPointer<SoftwareUpdateCheckThread> m_check;
  QPointer<SoftwareUpdateDownloadThread> m_download;
};
