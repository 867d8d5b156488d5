#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/软件更新客户端.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;

// The steps after the update check reports a new version: the questions,
// the installer download with its progress dialog, and the hand-off to the
// installer once this process has ended.

// Runs one installer download off the GUI thread; its signals arrive on the
// object's own thread. Stopping cancels the transfer and removes its file.
class SoftwareUpdateDownloadThread : public QObject {
  Q_OBJECT

 public:
  SoftwareUpdateDownloadThread(const QString& download_url, const QString& expected_sha256,
                               const QString& latest_version, QObject* parent = nullptr);
  ~SoftwareUpdateDownloadThread() override;

  void start();
  void request_stop();
  bool isRunning() const { return m_running; }
  // Tests point the download elsewhere than the temporary folder.
  void 设置下载目录(const QString& folder) { m_folder = folder; }

 Q_SIGNALS:
  void download_progress(qint64 received, qint64 total);
  void download_finished(const QString& path);
  void download_failed(const QString& message);

 private:
  QString m_url;
  QString m_sha256;
  QString m_version;
  QString m_folder;
  取消令牌 m_token;
  bool m_running = false;
};

enum class 更新步骤状态 { 等待, 进行中, 完成 };

// The progress dialog, with its step labels, status line and bar.
class UpdateDownloadDialog : public QDialog {
  Q_OBJECT

 public:
  explicit UpdateDownloadDialog(QWidget* parent, const std::optional<软件更新检查结果>& result);

  QLabel* status_label() const { return m_status_label; }
  QLabel* detail_label() const { return m_detail_label; }
  QProgressBar* progress_bar() const { return m_progress_bar; }
  // Step 0..2.
  更新步骤状态 步骤状态(int index) const { return m_step_states[index]; }

  void 设置步骤状态(int index, 更新步骤状态 state);
  // Bytes so far of `total` (0: size unknown, the bar turns busy).
  void 显示下载进度(qint64 downloaded, qint64 total);
  void 标记安装包已校验();

 private:
  QLabel* m_status_label = nullptr;
  QLabel* m_detail_label = nullptr;
  QProgressBar* m_progress_bar = nullptr;
  QLabel* m_step_labels[3] = {nullptr, nullptr, nullptr};
  更新步骤状态 m_step_states[3] = {更新步骤状态::等待, 更新步骤状态::等待, 更新步骤状态::等待};
};

// Versions as chips show them: "V" + version, "未知" when empty.
QString 版本显示文本(const QString& version);

// The start-up question; true when the user accepted.
QDialog* create_force_update_dialog(QWidget* parent, const 软件更新检查结果& result);
bool confirm_force_update(QWidget* parent, const 软件更新检查结果& result);

UpdateDownloadDialog* create_update_download_dialog(
    QWidget* parent = nullptr, const std::optional<软件更新检查结果>& result = {});
void update_download_progress(UpdateDownloadDialog* dialog, qint64 downloaded, qint64 total);
void mark_update_package_verified(UpdateDownloadDialog* dialog);

QDialog* create_install_update_dialog(QWidget* parent, const 软件更新检查结果& result,
                                      const QString& installer_path);
bool confirm_install_update(QWidget* parent, const 软件更新检查结果& result,
                            const QString& installer_path);

// Downloads with the modal progress dialog; the verified installer's path,
// or none after a failure (told in a warning box) or a dismissal.
std::optional<QString> download_update_package_blocking(QWidget* parent,
                                                        const 软件更新检查结果& result);

// Starts the hidden launcher that waits for this process to end and then
// runs the installer; closes the parent window for good and quits the
// application. False (and told) when the installer is missing or the
// launcher cannot start.
bool launch_update_installer(QWidget* parent, const QString& installer_path);

// Opens the result's download page (else the built-in one) in the browser.
void open_update_page(QWidget* parent, const 软件更新检查结果& result);

// The official download page used when a result names none.
QString 内置官方下载页面地址();

// What the hand-off and the page opening do outside the program; tests
// replace them.
struct 软件升级外部操作 {
  std::function<bool(const QString& program, const QStringList& arguments,
                     const QString& working_folder)>
      启动后台进程;
  std::function<bool(const QString& url)> 打开网址;
  std::function<void(QWidget*, const QString&, const QString&, const QString&)> 提示;
  std::function<void()> 结束程序;
};
软件升级外部操作& 软件升级外部操作入口();
