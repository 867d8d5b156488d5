/*
 * Checks the software update from the first question to the start of the installer. The dialog
 * tests read the texts, steps and progress of the windows, and the flow tests download from a
 * server on the loopback address, hand the file over and open the download page. Starting a
 * process, opening an address, showing a prompt and ending the program all go through one shared
 * set of functions. A recorder swaps these for the length of a test, so the calls are noted and
 * nothing really happens outside.
 */
#include "界面模块/通用组件/software_update_helper.h"

#include "fakes/回环服务器.h"
#include "support/test_runtime.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QStringList labelTexts(QWidget* dialog) {
  QStringList texts;
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    texts << label->text();
  }
  return texts;
}

QStringList buttonTexts(QWidget* dialog) {
  QStringList texts;
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    texts << button->text();
  }
  return texts;
}

// Replaces what the helper does outside the program for one test.
class OutsideRecorder {
 public:
  // The current functions are copied before they are replaced through the reference. The new ones
  // hold this object's address, so they may be called only while the recorder lives, and the
  // destructor puts the saved set back.
  OutsideRecorder() : m_saved(软件升级外部操作入口()) {
    auto& outside = 软件升级外部操作入口();
    outside.启动后台进程 = [this](const QString& program, const QStringList& args, const QString&) {
      // Program and arguments are joined with spaces into one entry, so a test can compare the
      // whole command line by its start.
      started << program + " " + args.join(' ');
      return start_ok;
    };
    outside.打开网址 = [this](const QString& url) {
      opened << url;
      return open_ok;
    };
    outside.提示 = [this](QWidget*, const QString& title, const QString& text,
                          const QString& kind) { prompts << title + "|" + text + "|" + kind; };
    outside.结束程序 = [this] { ++quits; };
  }
  ~OutsideRecorder() { 软件升级外部操作入口() = m_saved; }

  QStringList started, opened, prompts;
  bool start_ok = true;
  bool open_ok = true;
  int quits = 0;

 private:
  软件升级外部操作 m_saved;
};

// The current version has no V and the latest one has, so one result covers both ways a version
// can be displayed.
软件更新检查结果 result(bool force, const QString& url = {}) {
  软件更新检查结果 r;
  r.update_available = true;
  r.force_update = force;
  r.current_version = "1.0.0";
  r.latest_version = "v2.0.0";
  r.download_url = url;
  return r;
}

}  // namespace

TEST(SoftwareUpdateDialogs, StartUpQuestionFollowsForceAndDownloadAddress) {
  struct Case {
    bool force;
    QString url;
    QString title, accept, way;
  };
  // With a download address the dialog offers the upgrade inside the program. Without one it can
  // only send the user to the website, so title, button and way all change.
  const Case cases[] = {
      {true, "https://dl.example/a.exe", "需要升级后继续使用", "立即升级", "软件内自动升级"},
      {false, "", "发现新版本，请先升级", "打开官网", "打开官网升级"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QDialog> dialog(create_force_update_dialog(nullptr, result(c.force, c.url)));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("需要升级"));
    const QStringList labels = labelTexts(dialog.get());
    EXPECT_TRUE(labels.contains(c.title));
    EXPECT_TRUE(labels.contains(c.way));
    EXPECT_TRUE(labels.contains(QStringLiteral("V1.0.0")));
    EXPECT_TRUE(labels.contains(QStringLiteral("v2.0.0")));  // already has its V
    // The comparison covers order and number as well: quitting comes first, and there is no third
    // button for putting the upgrade off.
    EXPECT_EQ(buttonTexts(dialog.get()), (QStringList{"退出软件", c.accept}));
    EXPECT_GE(dialog->width(), 560);
  }
  EXPECT_EQ(版本显示文本(" "), QStringLiteral("未知"));
}

TEST(SoftwareUpdateDialogs, ProgressWithAndWithoutTotalThenVerified) {
  std::unique_ptr<UpdateDownloadDialog> dialog(
      create_update_download_dialog(nullptr, result(true)));
  EXPECT_TRUE(labelTexts(dialog.get()).contains(QStringLiteral("正在升级到 v2.0.0")));
  EXPECT_EQ(dialog->status_label()->text(), QStringLiteral("正在连接官方下载通道..."));
  // 5 of 20 MB gives 25 percent.
  update_download_progress(dialog.get(), 5 * 1024 * 1024, 20 * 1024 * 1024);
  EXPECT_EQ(dialog->progress_bar()->value(), 25);
  EXPECT_EQ(dialog->status_label()->text(), QStringLiteral("已下载 5.0 MB / 20.0 MB"));
  // Equal counts mean that the download is complete. The first step is then done and the second
  // one, checking the package, is in progress.
  update_download_progress(dialog.get(), 20 * 1024 * 1024, 20 * 1024 * 1024);
  EXPECT_EQ(dialog->status_label()->text(), QStringLiteral("下载完成，正在校验安装包..."));
  EXPECT_EQ(dialog->步骤状态(0), 更新步骤状态::完成);
  EXPECT_EQ(dialog->步骤状态(1), 更新步骤状态::进行中);
  // 3 * 1024 * 1024 / 2 bytes are 1.5 MB. A total of 0 means the size is unknown, and a maximum of
  // 0 makes a QProgressBar show a busy state without a percentage.
  update_download_progress(dialog.get(), 3 * 1024 * 1024 / 2, 0);
  EXPECT_EQ(dialog->progress_bar()->maximum(), 0);  // busy
  EXPECT_EQ(dialog->status_label()->text(), QStringLiteral("已下载 1.5 MB"));
  EXPECT_EQ(dialog->detail_label()->text(),
            QStringLiteral("服务器暂未返回总大小，正在持续接收安装包数据。"));
  mark_update_package_verified(dialog.get());
  EXPECT_EQ(dialog->步骤状态(2), 更新步骤状态::进行中);
  // The bar was busy just before, so its range has to be set again for the value to reach 100.
  EXPECT_EQ(dialog->progress_bar()->value(), 100);
  EXPECT_EQ(dialog->status_label()->text(), QStringLiteral("校验通过，正在准备启动安装程序..."));
  std::unique_ptr<UpdateDownloadDialog> plain(create_update_download_dialog());
  EXPECT_TRUE(labelTexts(plain.get()).contains(QStringLiteral("正在下载升级安装包")));
}

TEST(SoftwareUpdateFlow, BlockingDownloadReturnsTheVerifiedInstaller) {
  const std::string body(200000, 'v');
  httplib::Server server;
  std::thread thread;
  const int port = 启动回环服务器(server, thread, "installer",
                                  [&](const httplib::Request&, httplib::Response& response) {
                                    // The handler runs on the server's thread and reads the body
                                    // by reference, so the body is declared before the server and
                                    // outlives it.
                                    response.set_content(body, "application/octet-stream");
                                  });
  // On Unix Qt takes its temporary folder from TMPDIR, so a file placed there lands in a fresh
  // folder of this test.
  ScopedEnv tmp("TMPDIR", test_runtime::fresh_dir("update-tmp"));
  软件更新检查结果 r = result(true, QStringLiteral("http://127.0.0.1:%1/VelquaAI.exe").arg(port));
  // The expected digest is computed from the same bytes the server sends, as lower-case hex.
  r.sha256 = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(body), QCryptographicHash::Sha256)
          .toHex());
  OutsideRecorder outside;
  const std::optional<QString> path = download_update_package_blocking(nullptr, r);
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->endsWith(QStringLiteral("VelquaAI.exe")));
  EXPECT_EQ(QFile(*path).size(), static_cast<qint64>(body.size()));
  EXPECT_TRUE(outside.prompts.isEmpty());
  // A wrong digest: a warning box and no installer.
  r.sha256 = QString(64, QLatin1Char('a'));
  // The replaced digest still has the 64 characters of a SHA-256 in hex, so only the comparison
  // with the received bytes can reject it.
  EXPECT_FALSE(download_update_package_blocking(nullptr, r).has_value());
  ASSERT_EQ(outside.prompts.size(), 1);
  EXPECT_TRUE(outside.prompts[0].startsWith(QStringLiteral("下载失败|")));
  EXPECT_TRUE(outside.prompts[0].contains(QStringLiteral("请稍后重试，或到官网下载安装包。")));
  // The server has to stop first, because its thread must finish for the join to return.
  server.stop();
  thread.join();
}

TEST(SoftwareUpdateFlow, HandOffAndDownloadPage) {
  OutsideRecorder outside;
  EXPECT_FALSE(launch_update_installer(nullptr, QStringLiteral("/nonexistent/setup.exe")));
  EXPECT_EQ(outside.prompts.value(0),
            QStringLiteral("软件升级|安装包文件不存在，请重新检查更新。|warning"));
  const QString installer = test_runtime::fresh_dir("handoff") + "/setup.exe";
  QFile file(installer);
  // An empty file is enough, since the start is only recorded and the installer never runs.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(launch_update_installer(nullptr, installer));
  EXPECT_EQ(outside.quits, 1);
  ASSERT_EQ(outside.started.size(), 1);
  EXPECT_TRUE(outside.started[0].startsWith(installer + " --online-upgrade --wait-parent-pid "));
  outside.open_ok = false;
  outside.start_ok = false;
  // The file exists this time but the start is refused. The user gets a critical prompt, and the
  // quit count stays at 1, so the program ends only after an installer was started.
  EXPECT_FALSE(launch_update_installer(nullptr, installer));
  EXPECT_TRUE(outside.prompts.last().endsWith(QStringLiteral("|critical")));
  EXPECT_EQ(outside.quits, 1);
  outside.opened.clear();
  outside.prompts.clear();
  软件更新检查结果 r = result(false);
  open_update_page(nullptr, r);  // the browser refuses
  // The result names no page of its own, so the built-in address is tried, and the prompt repeats
  // it for opening by hand.
  EXPECT_EQ(outside.opened, QStringList{内置官方下载页面地址()});
  EXPECT_EQ(outside.prompts.value(0), QStringLiteral("软件升级|无法打开浏览器，请手动访问：") +
                                          内置官方下载页面地址() + QStringLiteral("|warning"));
  outside.open_ok = true;
  outside.opened.clear();
  r.download_page_url = QStringLiteral("file:///etc/passwd");  // not a web address
  open_update_page(nullptr, r);
  // A page address that is not a web address opens nothing at all. It does not fall back to the
  // built-in page as an empty one does.
  EXPECT_TRUE(outside.opened.isEmpty());
  r.download_page_url = QStringLiteral(" https://www.example/dl ");
  open_update_page(nullptr, r);
  // Blanks around the address are removed before it is opened.
  EXPECT_EQ(outside.opened.last(), QStringLiteral("https://www.example/dl"));
}
