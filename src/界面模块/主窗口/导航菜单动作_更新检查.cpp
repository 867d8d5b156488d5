// The manual update check of the system menu: waiting dialog, worker,
// question, download and installer hand-off.
#include "common/用户提示转换器.h"
#include "应用版本.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/导航菜单动作.h"
#include "界面模块/主窗口/手动更新检查.h"
#include "界面模块/主窗口/设置弹窗组件.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/software_update_helper.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {

日志器 更新日志() { return 获取日志器("主窗口.软件更新"); }

}  // namespace

void 导航菜单动作::检查更新() {
  try {
    QDialog* msg_box = _创建检查更新弹窗();
    msg_box->show();
    QWidget* owner = m_window.窗口控件();
    auto* worker =
        new SoftwareUpdateCheckThread(当前软件版本, 当前运行平台, owner, m_deps.更新客户端配置);
    m_check = worker;
    // The dialog deletes itself on close, and the user may close it while the check is running.
    // The QPointer then turns null, which _关闭更新弹窗 accepts, and the result is still reported.
    QPointer<QDialog> box(msg_box);
    // With owner as the context object, the handlers run in the window's thread, where widgets may
    // be touched, and they are disconnected when the window is destroyed.
    QObject::connect(
        worker, &SoftwareUpdateCheckThread::check_finished, owner,
        [this, box](const 软件更新检查结果& result) { _完成手动更新检查(box.data(), result); });
    QObject::connect(
        worker, &SoftwareUpdateCheckThread::check_failed, owner,
        [this, box](const QString& message) { _手动更新检查失败(box.data(), message); });
    // The worker is deleted only after its thread has finished. m_check is a QPointer and becomes
    // null by itself at that point.
    QObject::connect(worker, &SoftwareUpdateCheckThread::finished, worker,
                     [worker] { worker->deleteLater(); });
    worker->start();
  } catch (const std::exception& error) {
    更新日志()->error("检查更新出错：{}", error.what());
    提示(QStringLiteral("检查更新"), 生成操作失败提示(QStringLiteral("检查更新"), error),
         QStringLiteral("critical"));
  }
}

QDialog* 导航菜单动作::_创建检查更新弹窗() {
  auto* dialog = new SettingsDialogShell(QStringLiteral("检查更新"), 460, 210, m_window.窗口控件());
  // Closing is enough to free this dialog, so no caller deletes it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setMinimumSize(460, 210);
  QVBoxLayout* layout = dialog->主布局();
  layout->setContentsMargins(22, 20, 22, 18);
  layout->setSpacing(12);
  layout->addWidget(创建设置弹窗顶部区(QStringLiteral("检查更新"),
                                       QStringLiteral("正在连接软件更新服务，请稍候。"),
                                       QStringLiteral("版本检查"), dialog));
  auto* line = new QLabel(QStringLiteral("正在检查当前版本状态..."), dialog);
  line->setAlignment(Qt::AlignCenter);
  line->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600; border: none; "
                                     "background: transparent;")
                          .arg(主题配置::主色浅));
  layout->addWidget(line);
  return dialog;
}

void 导航菜单动作::_关闭更新弹窗(QWidget* msg_box) {
  // A dialog that is already hidden is not closed a second time.
  if (msg_box != nullptr && msg_box->isVisible()) {
    msg_box->close();
  }
}

// This variant has no check result to read, so it can only name the running version. _完成手动更新检查
// prefers the version in the result.
void 导航菜单动作::完成更新检查(QWidget* msg_box) {
  try {
    _关闭更新弹窗(msg_box);
    提示(QStringLiteral("检查更新"),
         QStringLiteral("当前已是最新版本 (V") + 当前软件版本 + QStringLiteral(")"),
         QStringLiteral("information"));
  } catch (const std::exception& error) {
    更新日志()->error("完成更新检查出错：{}", error.what());
    提示(QStringLiteral("检查更新"), 生成操作失败提示(QStringLiteral("完成更新检查"), error),
         QStringLiteral("critical"));
  }
}

// Blank versions do not leave a gap in the text: a blank current version becomes 当前软件版本 and a
// blank latest one becomes "未知". has_direct_download must match the branch the caller takes after
// a Yes, since the last line tells the user what that answer does.
QString 导航菜单动作::_构造手动升级提示(const 软件更新检查结果& result, bool has_direct_download) {
  const QString current = result.current_version.trimmed();
  const QString latest = result.latest_version.trimmed();
  const QStringList lines = {
      QStringLiteral("当前版本：") + (current.isEmpty() ? 当前软件版本 : current),
      QStringLiteral("最新版本：") + (latest.isEmpty() ? QStringLiteral("未知") : latest),
      QStringLiteral("升级类型：") +
          (result.force_update ? QStringLiteral("必须升级") : QStringLiteral("可选择升级")),
      QString(),
      QStringLiteral("本次升级用于提升软件稳定性和升级体验。"),
      QString(),
      has_direct_download ? QStringLiteral("点击“是”后，软件会直接下载并启动安装程序。")
                          : QStringLiteral("点击“是”后，将打开官方下载页。"),
  };
  return lines.join(QLatin1Char('\n'));
}

void 导航菜单动作::_完成手动更新检查(QDialog* msg_box, const 软件更新检查结果& result) {
  _关闭更新弹窗(msg_box);
  if (!result.update_available) {
    const QString latest = result.latest_version.trimmed();
    提示(QStringLiteral("检查更新"),
         QStringLiteral("当前已是最新版本 (V") + (latest.isEmpty() ? 当前软件版本 : latest) +
             QStringLiteral(")"),
         QStringLiteral("information"));
    return;
  }
  // A link of only spaces counts as no link, so the question announces the download page and a Yes
  // opens it.
  const bool direct = !result.download_url.trimmed().isEmpty();
  // A forced update is only labelled: answering No keeps the program running.
  if (m_deps.询问(m_window.窗口控件(), QStringLiteral("发现新版本"),
                  _构造手动升级提示(result, direct)) != QMessageBox::Yes) {
    return;
  }
  if (direct) {
    _开始下载升级安装包(result);
  } else {
    _打开升级下载页(result);
  }
}

// The error text from the worker is shown as it came, followed by the download page address, so
// the user has a way on without a retry here.
void 导航菜单动作::_手动更新检查失败(QDialog* msg_box, const QString& message) {
  _关闭更新弹窗(msg_box);
  提示(QStringLiteral("检查更新"),
       message + QStringLiteral("\n\n可以稍后再试，或直接访问 ") + 内置官方下载页面地址() +
           QStringLiteral(" 下载最新版。"),
       QStringLiteral("warning"));
}

void 导航菜单动作::_打开升级下载页(const 软件更新检查结果& result) {
  open_update_page(m_window.窗口控件(), result);
}

// Shows the progress dialog, starts the worker and leaves at once. The rest happens in the signal
// handlers, which carry their own copy of result because the caller's reference may be gone by
// then.
void 导航菜单动作::_开始下载升级安装包(const 软件更新检查结果& result) {
  QWidget* owner = m_window.窗口控件();
  UpdateDownloadDialog* dialog = create_update_download_dialog(owner, result);
  dialog->show();
  // The link is trimmed here just as it was for the direct test in _完成手动更新检查, so surrounding
  // spaces do not reach the request.
  auto* worker = new SoftwareUpdateDownloadThread(result.download_url.trimmed(), result.sha256,
                                                  result.latest_version, owner);
  // The folder has to be set before start(), because the thread may begin its work immediately. An
  // empty setting leaves the worker's own choice in place.
  if (!m_deps.下载目录.isEmpty()) {
    worker->设置下载目录(m_deps.下载目录);
  }
  m_download = worker;
  QPointer<UpdateDownloadDialog> box(dialog);
  QObject::connect(worker, &SoftwareUpdateDownloadThread::download_progress, owner,
                   [box](qint64 received, qint64 total) {
                     // Progress may still arrive after the dialog is gone, and such reports are
                     // dropped. The two handlers for the end of the download pass on a null
                     // pointer instead, which their methods check.
                     if (box) {
                       update_download_progress(box.data(), received, total);
                     }
                   });
  QObject::connect(worker, &SoftwareUpdateDownloadThread::download_finished, owner,
                   [this, box, worker, result](const QString& path) {
                     worker->deleteLater();
                     _完成下载升级安装包(box.data(), path, result);
                   });
  QObject::connect(worker, &SoftwareUpdateDownloadThread::download_failed, owner,
                   [this, box, worker, result](const QString& message) {
                     worker->deleteLater();
                     _下载升级安装包失败(box.data(), message, result);
                   });
  worker->start();
}

void 导航菜单动作::_完成下载升级安装包(UpdateDownloadDialog* dialog, const QString& installer_path,
                                       const 软件更新检查结果& result) {
  if (dialog != nullptr) {
    mark_update_package_verified(dialog);
    dialog->close();
    dialog->deleteLater();
  }
  QWidget* owner = m_window.窗口控件();
  // Answering No does not discard the download. The message names the file's location so that the
  // user can run it later.
  if (m_deps.确认安装(owner, result, installer_path)) {
    launch_update_installer(owner, installer_path);
    return;
  }
  提示(QStringLiteral("软件升级"), QStringLiteral("安装包已保存到：\n") + installer_path,
       QStringLiteral("information"));
}

void 导航菜单动作::_下载升级安装包失败(UpdateDownloadDialog* dialog, const QString& message,
                                       const 软件更新检查结果& result) {
  if (dialog != nullptr) {
    dialog->close();
    dialog->deleteLater();
  }
  // The download page is opened only on a Yes, as a second route to the same update. Any other
  // answer ends the flow.
  if (m_deps.询问(m_window.窗口控件(), QStringLiteral("下载失败"),
                  message + QStringLiteral("\n\n是否改为打开官方下载页？")) == QMessageBox::Yes) {
    _打开升级下载页(result);
  }
}
