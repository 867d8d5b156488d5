/*
 * Menu actions are driven here without a user: message boxes, questions, dialogs, the browser and
 * the exit are all replaced by functions that record what they were asked or give a set reply. A
 * base fixture builds a window and the actions over a settings file of its own, and a derived one
 * adds a loopback update service. Tests trigger an action, then compare the recorded prompts with
 * the files, menus or requests it left. Work done on worker threads reports back through the event
 * loop, so those tests wait until the thread pointer is null again.
 */
#include "界面模块/主窗口/导航菜单动作.h"

#include "common/用户提示转换器.h"
#include "common/软件设置.h"
#include "fakes/fake_central_service.h"
#include "fakes/回环服务器.h"
#include "support/test_runtime.h"
#include "应用版本.h"
#include "无开奖主窗口.h"
#include "状态栏文字记录.h"
#include "界面模块/主窗口/VelquaAI权重设置对话框.h"
#include "界面模块/主窗口/权重比例调节输入框.h"
#include "界面模块/主窗口/系统设置对话框.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/默认彩种配置.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One recorded box. Questions carry no kind of their own, so the fixture files them under
// "question".
struct Prompt {
  QString title, text, kind;
};

// Flattens a menu to its texts with "-" for each separator, so that one comparison checks entries,
// order and grouping together.
QStringList 动作文本(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  return texts;
}

// An unreadable file gives a marker instead of empty bytes, so a file that is absent never
// compares equal to one that is empty.
QByteArray 文件内容(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class NavigationActionsTest : public ::testing::Test {
 protected:
  // The variable is set before the window and the actions exist, so settings they read or write
  // belong to this test's fresh folder.
  void SetUp() override {
    settings_path = test_runtime::fresh_dir(QStringLiteral("nav-settings")) + "/settings.json";
    env = std::make_unique<ScopedEnv>("VELQUA_SETTINGS_FILE", settings_path);
    window = 创建无开奖主窗口();
    actions = std::make_unique<导航菜单动作>(
        *window, [](platform::tool_program) { return platform::tool_launch{}; },
        [this](QWidget*, const QString& title, const QString& text, const QString& kind) {
          prompts.push_back({title, text, kind});
        });
    // The constructor takes the message function but not the question, which is replaced
    // afterwards. The reply is read at the moment of asking, so a test can change it between two
    // actions.
    actions->依赖().询问 = [this](QWidget*, const QString& title, const QString& text) {
      questions.push_back({title, text, QStringLiteral("question")});
      return reply;
    };
  }
  // The actions were built on a reference to the window, so they go first.
  void TearDown() override {
    actions.reset();
    window.reset();
  }

  // Runs the next modal dialog through `step` instead of a nested event loop.
  template <typename Dialog>
  void 对话框执行(std::function<int(Dialog&)> step) {
    // The step plays the user: it edits the controls and returns the code the dialog would have
    // ended with. A dialog of another type fails the test and counts as cancelled, so nothing is
    // saved from it. The function stays in place for later dialogs until it is replaced.
    actions->依赖().执行对话框 = [step](QDialog& dialog) {
      auto* typed = dynamic_cast<Dialog*>(&dialog);
      EXPECT_NE(typed, nullptr);
      return typed != nullptr ? step(*typed) : int(QDialog::Rejected);
    };
  }

  QString settings_path;
  std::unique_ptr<ScopedEnv> env;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<导航菜单动作> actions;
  std::vector<Prompt> prompts;
  std::vector<Prompt> questions;
  // Declining is the default; a test that wants to go on has to set Yes itself.
  QMessageBox::StandardButton reply = QMessageBox::No;
};

}  // namespace

TEST_F(NavigationActionsTest, ClicksOpenTheirMenusAndNothingElse) {
  // Neither of these two names has a menu behind it, so the clicks must leave no menu and no
  // message.
  actions->处理导航点击(QStringLiteral("设置"));
  actions->处理导航点击(QStringLiteral("返回大厅"));
  EXPECT_EQ(actions->当前菜单(), nullptr);
  EXPECT_TRUE(prompts.empty());

  const std::pair<QString, QStringList> menus[] = {
      {QStringLiteral("系统"), {"系统设置", "VelquaAI推荐设置", "-", "检查更新", "-", "退出系统"}},
      {QStringLiteral("工具"), {"计算器", "记事本"}},
      {QStringLiteral("帮助"), {"关于本软件", "访问软件网站"}},
  };
  QPointer<QMenu> previous;
  for (const auto& [button, entries] : menus) {
    actions->处理导航点击(button);
    QMenu* menu = actions->当前菜单();
    ASSERT_NE(menu, nullptr) << button.toStdString();
    EXPECT_EQ(动作文本(menu), entries);
    EXPECT_EQ(menu->parentWidget(), window.get());
    // No event loop runs between the clicks, so a menu given up with deleteLater would still be
    // alive; this delivers the pending deletions. In the first round there is no earlier menu and
    // the pointer is null from the start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A new menu replaces the one kept before.
    EXPECT_TRUE(previous.isNull());
    previous = menu;
  }
  EXPECT_TRUE(prompts.empty());
}

// The open menu holds the pointer, so the button never hears it leave: once
// the menu closes away from the button, the button drops its hover look.
TEST_F(NavigationActionsTest, AButtonLosesItsHoverWhenItsMenuClosesElsewhere) {
  window->resize(1280, 800);
  // The pointer as a user's is here: no button held (with one held every
  // move is a drag, which changes no hover) and away from where the window
  // opens, so that opening it hovers nothing.
  for (const Qt::MouseButton held : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    if (QGuiApplication::mouseButtons().testFlag(held)) QTest::mouseRelease(window.get(), held);
  }
  ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
  QCursor::setPos(window->frameGeometry().bottomRight() + QPoint(100, 100));
  window->show();
  QPushButton* system = nullptr;
  for (QPushButton* button : window->顶部栏()->nav_buttons()) {
    if (button->text() == QStringLiteral("系统")) {
      system = button;
    }
  }
  ASSERT_NE(system, nullptr);
  for (const bool pointer_stays : {false, true}) {
    // The pointer never really enters the button, so the hover flag a user's click would leave
    // behind is set by hand.
    system->setAttribute(Qt::WA_UnderMouse, true);
    actions->处理导航点击(QStringLiteral("系统"));
    QMenu* menu = actions->当前菜单();
    ASSERT_NE(menu, nullptr);
    // Either the middle of the button, where the hover must survive, or a point low in the 1280 by
    // 800 window, far from the button.
    QCursor::setPos(pointer_stays ? system->mapToGlobal(system->rect().center())
                                  : window->mapToGlobal(QPoint(640, 600)));
    menu->hide();
    // The flag has to end up matching the pointer: cleared when the menu closes elsewhere, still
    // set when the pointer is on the button.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return system->testAttribute(Qt::WA_UnderMouse) == pointer_stays; }, 2000))
        << pointer_stays;
  }
}

TEST_F(NavigationActionsTest, AMenuWithoutItsButtonIsNotShown) {
  actions->处理导航点击(QStringLiteral("帮助"));
  QMenu* shown = actions->当前菜单();
  ASSERT_NE(shown, nullptr);
  QMenu* orphan = actions->创建通用菜单();
  QPointer<QMenu> watch(orphan);
  // With no button to place it under, the menu is refused: the one shown before stays current, and
  // the refused one is scheduled for deletion instead of lingering as a child of the window.
  actions->在导航按钮下方显示菜单(orphan, QStringLiteral("没有这个按钮"));
  EXPECT_EQ(actions->当前菜单(), shown);
  EXPECT_FALSE(orphan->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
  EXPECT_TRUE(prompts.empty());
}

TEST_F(NavigationActionsTest, LotteryMenusFollowTheOfficialTable) {
  actions->显示彩种选择菜单();
  QMenu* menu = actions->当前菜单();
  ASSERT_NE(menu, nullptr);
  const auto& categories = 正式彩种分类();
  // One entry for each category and no separators, which lets the loops below use the same index
  // for the table and the menu.
  ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(categories.size()));
  for (std::size_t i = 0; i < categories.size(); ++i) {
    QMenu* sub = menu->actions()[static_cast<qsizetype>(i)]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), categories[i].分类名称);
    ASSERT_EQ(sub->actions().size(), static_cast<qsizetype>(categories[i].彩种列表.size()));
    for (std::size_t j = 0; j < categories[i].彩种列表.size(); ++j) {
      const QAction* entry = sub->actions()[static_cast<qsizetype>(j)];
      EXPECT_EQ(entry->text(), categories[i].彩种列表[j].彩种名称);
      EXPECT_EQ(entry->toolTip(), categories[i].彩种列表[j].说明);
    }
  }
  // The icon menu nests the whole category menu under its first entry, so its size is checked
  // against the same table.
  actions->显示应用图标菜单();
  QMenu* icon_menu = actions->当前菜单();
  ASSERT_NE(icon_menu, nullptr);
  EXPECT_EQ(动作文本(icon_menu), (QStringList{"彩种选择", "-", "退出"}));
  EXPECT_EQ(icon_menu->actions()[0]->menu()->actions().size(),
            static_cast<qsizetype>(categories.size()));
}

TEST_F(NavigationActionsTest, AboutWebsiteAndExit) {
  actions->打开关于本软件();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].title, QStringLiteral("关于本软件"));
  EXPECT_TRUE(prompts[0].text.startsWith(QStringLiteral("VelquaAI数字分析系统\n当前版本：") +
                                         当前软件版本 + QStringLiteral("\n\n本软件用于")));

  QStringList opened;
  bool browser_ok = true;
  // The flag is captured by reference, so changing it below changes what the next call reports.
  actions->依赖().打开网址 = [&](const QString& url) {
    opened << url;
    return browser_ok;
  };
  actions->访问软件网站();
  // Still only the "about" box: a browser that opens is not announced.
  EXPECT_EQ(prompts.size(), 1u);
  browser_ok = false;
  actions->访问软件网站();
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://")));
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].title, QStringLiteral("访问软件网站"));
  EXPECT_EQ(prompts[1].text, QStringLiteral("无法打开浏览器，请手动访问 ") + opened[0]);

  int exits = 0;
  actions->依赖().退出程序 = [&] { ++exits; };
  actions->退出系统();
  EXPECT_EQ(exits, 1);
  // An exception from the exit function must be caught inside the action and turned into a
  // critical message; otherwise it would escape into this test.
  actions->依赖().退出程序 = [] { throw std::runtime_error("托盘图标无法隐藏"); };
  actions->退出系统();
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(prompts[2].title, QStringLiteral("退出系统"));
  EXPECT_EQ(prompts[2].kind, QStringLiteral("critical"));
}

// The settings file is written only on "保存", and a write that fails is
// told as a failure, never as saved.
TEST_F(NavigationActionsTest, SystemSettingsSaveOnlyOnSaveAndReportAFailedWrite) {
  软件设置 stored;
  stored.关闭按钮记忆行为 = 关闭行为_隐藏到通知栏;
  stored.单式大底分隔符 = QStringLiteral(",");
  ASSERT_TRUE(保存软件设置(stored));
  // Raw bytes are kept so that a change to any stored field shows, not just to the ones edited
  // below.
  const QByteArray before = 文件内容(settings_path);

  // The controls are changed before cancelling, so this proves that edits are discarded, not
  // merely that an untouched dialog writes nothing.
  对话框执行<SystemSettingsDialog>([](SystemSettingsDialog& dialog) {
    dialog.控件().开启提示音->setChecked(false);
    dialog.控件().单式大底分隔符->setText(QStringLiteral("|"));
    return int(QDialog::Rejected);
  });
  actions->打开系统设置();
  EXPECT_EQ(文件内容(settings_path), before);
  EXPECT_TRUE(prompts.empty());

  对话框执行<SystemSettingsDialog>([](SystemSettingsDialog& dialog) {
    dialog.控件().开启提示音->setChecked(false);
    // The word 空格 stands for one space in this input, so "空格|空格" is stored as a space, a bar and a
    // space.
    dialog.控件().单式大底分隔符->setText(QStringLiteral("空格|空格"));
    return int(QDialog::Accepted);
  });
  actions->打开系统设置();
  const 软件设置 saved = 读取软件设置();
  EXPECT_FALSE(saved.开奖提示音开启);
  EXPECT_EQ(saved.单式大底分隔符, QStringLiteral(" | "));
  EXPECT_EQ(saved.关闭按钮记忆行为, 关闭行为_隐藏到通知栏);  // untouched fields survive
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].title, QStringLiteral("系统设置"));
  EXPECT_EQ(prompts[0].text, QStringLiteral("系统设置已保存"));

  // A folder where the file should be: the write fails.
  const QString blocked = test_runtime::fresh_dir(QStringLiteral("nav-blocked"));
  ScopedEnv env_blocked("VELQUA_SETTINGS_FILE", blocked);
  prompts.clear();
  // The accepting step from above is still installed, so this dialog is confirmed with the same
  // edits, now against a path that is a folder.
  actions->打开系统设置();
  对话框执行<VelquaAIWeightSettingsDialog>(
      [](VelquaAIWeightSettingsDialog&) { return int(QDialog::Accepted); });
  actions->打开VelquaAI权重比例设置();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].title, QStringLiteral("系统设置"));
  EXPECT_EQ(prompts[1].title, QStringLiteral("VelquaAI评分与历史融合设置"));
  // The failure text is built from the title, for example "系统设置失败：" followed by the reason.
  for (const Prompt& prompt : prompts) {
    EXPECT_EQ(prompt.kind, QStringLiteral("critical"));
    EXPECT_TRUE(prompt.text.startsWith(prompt.title + QStringLiteral("失败：")))
        << prompt.text.toStdString();
  }
}

TEST_F(NavigationActionsTest, WeightSettingsSaveTellsRescalingAndRefreshesOnlyOnChange) {
  // One save from default settings, with the message it must give and whether the window is told
  // of a change.
  struct Case {
    QString strategy;
    double each;  // every input under 自定义权重; < 0 leaves them
    QString mode;
    QString expected;
    bool refresh;
  };
  // The first row picks what the defaults already hold, so it saves without a refresh; the second
  // changes only the mode. With 12 in every input the total is 120, and each is scaled by 100/120
  // to 10. With 10 in every input the total is already 100, so the message says nothing of
  // rescaling, yet the new strategy still causes a refresh.
  const Case cases[] = {
      {QStringLiteral("自动适配"), -1, QStringLiteral("均衡"), QStringLiteral("推荐设置已保存"),
       false},
      {QStringLiteral("自动适配"), -1, QStringLiteral("稳定"), QStringLiteral("推荐设置已保存"),
       true},
      {QStringLiteral("自定义权重"), 12.0, QStringLiteral("均衡"),
       QStringLiteral("推荐设置已保存，已自动整理为100%"), true},
      {QStringLiteral("自定义权重"), 10.0, QStringLiteral("均衡"), QStringLiteral("推荐设置已保存"),
       true},
  };
  for (const Case& c : cases) {
    软件设置 fresh;
    // Each row starts from defaults; otherwise the row before would decide what counts as a
    // change.
    ASSERT_TRUE(保存软件设置(fresh));
    prompts.clear();
    // The bar is cleared before recording starts, so a message left by the previous row cannot
    // pass for this one's.
    window->statusBar()->clearMessage();
    状态栏文字记录 shown(window->statusBar());
    对话框执行<VelquaAIWeightSettingsDialog>([&c](VelquaAIWeightSettingsDialog& dialog) {
      dialog.控件().权重策略->setCurrentText(c.strategy);
      dialog.控件().历史融合模式->setCurrentText(c.mode);
      if (c.each >= 0) {
        for (const auto& entry : dialog.控件().权重输入框) {
          entry.second->setValue(c.each);
        }
      }
      return int(QDialog::Accepted);
    });
    actions->打开VelquaAI权重比例设置();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, c.expected);
    if (c.refresh) {
      EXPECT_TRUE(shown.显示过(QStringLiteral("VelquaAI推荐设置已更新"))) << shown.说明();
    } else {
      // A single empty text is all that was recorded, so no message appeared.
      EXPECT_EQ(shown.文字(), QStringList{QString()}) << shown.说明();
    }
    const 软件设置 saved = 读取软件设置();
    EXPECT_EQ(saved.VelquaAI权重策略, c.strategy);
    EXPECT_EQ(saved.VelquaAI历史融合模式, c.mode);
    if (c.each >= 0) {
      for (const auto& [name, value] : saved.VelquaAI自定义权重) {
        // Both custom rows end at 10, one by scaling and one as entered; the tolerance allows for
        // floating-point division.
        EXPECT_NEAR(value, 10.0, 1e-6) << name.toStdString();
      }
    }
  }
}

namespace {

// Runs the update check against a loopback service. A test queues an answer, calls check(), then
// reads the prompts, the questions and the addresses opened.
class ManualUpdateCheckTest : public NavigationActionsTest {
 protected:
  void SetUp() override {
    NavigationActionsTest::SetUp();
    // Lets the client accept the loopback service's certificate. The override is not owned by the
    // fixture, so TearDown has to withdraw it or later tests in the process would inherit it.
    ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
    actions->依赖().更新客户端配置.服务器地址 = fake.地址();
    actions->依赖().下载目录 = test_runtime::fresh_dir(QStringLiteral("manual-update"));
    // Declines every installation after noting the path, so no installer is started by a test.
    actions->依赖().确认安装 = [this](QWidget*, const 软件更新检查结果&, const QString& path) {
      install_asked << path;
      return false;
    };
    // The entry is shared beyond this fixture and is about to receive a function holding `this`.
    // The previous operations are kept so that TearDown can put them back before the fixture is
    // destroyed.
    saved_outside = 软件升级外部操作入口();
    软件升级外部操作入口().打开网址 = [this](const QString& url) {
      opened << url;
      return true;
    };
  }
  void TearDown() override {
    软件升级外部操作入口() = saved_outside;
    ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
    NavigationActionsTest::TearDown();
  }
  // Wraps the data in the service's reply envelope. It must be queued before the check that is to
  // receive it.
  void answer(const nlohmann::ordered_json& data) {
    fake.排队应答(
        "/app/update/check",
        中央数据服务仿真::JSON应答(200, {{"success", true}, {"message", "ok"}, {"data", data}}));
  }
  // Starts a check and waits until its worker is gone.
  void check() {
    // The worker is present as soon as the call returns and is cleared while the event loop runs.
    // A failed assertion in this helper leaves only the helper, so the calling test would carry
    // on.
    actions->检查更新();
    ASSERT_NE(actions->更新检查线程(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions->更新检查线程() == nullptr; }, 10000));
  }

  中央数据服务仿真 fake;
  软件升级外部操作 saved_outside;
  QStringList opened, install_asked;
};

}  // namespace

TEST_F(ManualUpdateCheckTest, UpToDateShowsTheRunningVersionWhenTheAnswerHasNone) {
  // An empty latest version must not leave a blank in the message; the running version takes its
  // place.
  answer({{"update_available", false}, {"latest_version", ""}});
  check();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].title, QStringLiteral("检查更新"));
  EXPECT_EQ(prompts[0].text, QStringLiteral("当前已是最新版本 (V") + 当前软件版本 + ")");
  EXPECT_TRUE(questions.empty());
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);  // one attempt only
  EXPECT_NE(seen[0].原始目标.find("current_version=" + 当前软件版本.toStdString()),
            std::string::npos);
  // The waiting dialog is closed and gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QDialog* dialog : window->findChildren<QDialog*>()) {
    EXPECT_FALSE(dialog->isVisible()) << dialog->windowTitle().toStdString();
  }
}

TEST_F(ManualUpdateCheckTest, WithoutAServiceAddressTheCheckFailsWithTheRetryHint) {
  // Replaces the address set by SetUp. The check then fails before any request is sent, which the
  // empty request list confirms at the end.
  actions->依赖().更新客户端配置.服务器地址 = QString();
  check();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].kind, QStringLiteral("warning"));
  EXPECT_TRUE(prompts[0].text.startsWith(QStringLiteral("检查软件更新失败：")));
  EXPECT_TRUE(prompts[0].text.endsWith(QStringLiteral("\n\n可以稍后再试，或直接访问 ") +
                                       内置官方下载页面地址() + QStringLiteral(" 下载最新版。")));
  EXPECT_TRUE(fake.请求记录().empty());
}

TEST_F(ManualUpdateCheckTest, AnUpdateIsOfferedAndDeclinedOrSentToTheDownloadPage) {
  // The answer names no download address, so the question offers the download page, and the page
  // opened is the built-in one.
  const nlohmann::ordered_json forced = {{"update_available", true},
                                         {"force_update", true},
                                         {"current_version", "1.0.0"},
                                         {"latest_version", "9.0.0"}};
  answer(forced);
  check();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, QStringLiteral("发现新版本"));
  EXPECT_EQ(questions[0].text,
            QStringLiteral("当前版本：1.0.0\n最新版本：9.0.0\n升级类型：必须升级\n\n"
                           "本次升级用于提升软件稳定性和升级体验。\n\n"
                           "点击“是”后，将打开官方下载页。"));
  EXPECT_TRUE(opened.isEmpty());  // No: the program goes on, nothing opened
  EXPECT_TRUE(window->isEnabled());

  answer(forced);
  reply = QMessageBox::Yes;
  check();
  EXPECT_EQ(opened, QStringList{内置官方下载页面地址()});
  // Yes led to the page, not to a download, so no download worker was started.
  EXPECT_EQ(actions->更新下载线程(), nullptr);
  EXPECT_TRUE(prompts.empty());
}

// The installer is served over loopback; only a matching digest reaches the
// install question, and a declined install tells where the file was kept.
TEST_F(ManualUpdateCheckTest, DownloadIsVerifiedBeforeTheInstallQuestion) {
  const std::string body(50000, 'i');
  httplib::Server server;
  std::thread thread;
  const int port = 启动回环服务器(server, thread, "installer",
                                  [&](const httplib::Request&, httplib::Response& response) {
                                    response.set_content(body, "application/octet-stream");
                                  });
  // The hex digest of exactly the bytes the server hands out; the matching round sends it as the
  // expected value.
  const QString digest = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(body), QCryptographicHash::Sha256)
          .toHex());
  reply = QMessageBox::Yes;
  // The mismatch comes first. Its digest has the 64 hex digits of a SHA-256 value, so it is
  // refused for not matching the file, not for its length.
  for (const bool matching : {false, true}) {
    questions.clear();
    prompts.clear();
    opened.clear();
    answer({{"update_available", true},
            {"latest_version", "9.0.0"},
            {"download_url",
             QStringLiteral("http://127.0.0.1:%1/VelquaAI-9.0.0.exe").arg(port).toStdString()},
            {"sha256", (matching ? digest : QString(64, QLatin1Char('0'))).toStdString()}});
    check();
    ASSERT_EQ(questions.size(), 1u);
    // With a download address in the answer, the same question promises a direct download instead
    // of the page.
    EXPECT_TRUE(questions[0].text.endsWith(QStringLiteral("软件会直接下载并启动安装程序。")));
    // check() waits only for the checking worker. By the time that is gone the Yes has been given
    // and the download worker has taken over.
    ASSERT_NE(actions->更新下载线程(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions->更新下载线程() == nullptr; }, 10000));
    if (!matching) {
      ASSERT_EQ(questions.size(), 2u);
      // The failed digest leads to a second question instead of the install one, and the standing
      // Yes sends the user to the page.
      EXPECT_EQ(questions[1].title, QStringLiteral("下载失败"));
      EXPECT_TRUE(questions[1].text.endsWith(QStringLiteral("\n\n是否改为打开官方下载页？")));
      EXPECT_TRUE(install_asked.isEmpty());
      EXPECT_EQ(opened, QStringList{内置官方下载页面地址()});  // Yes to the page
      continue;
    }
    // The list is not cleared between rounds: it was empty after the mismatch, so this one entry
    // comes from the matching download.
    ASSERT_EQ(install_asked.size(), 1);
    EXPECT_EQ(文件内容(install_asked[0]), QByteArray::fromStdString(body));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].title, QStringLiteral("软件升级"));
    EXPECT_EQ(prompts[0].text, QStringLiteral("安装包已保存到：\n") + install_asked[0]);
  }
  // Stopping the server lets its thread finish; it must be joined before the thread object is
  // destroyed, or the process would terminate.
  server.stop();
  thread.join();
}
