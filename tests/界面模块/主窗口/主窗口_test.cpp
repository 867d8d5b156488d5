/*
 * Exercises the main window through the steps a user takes: choosing a lottery, opening pages,
 * answering the preparation dialog and going back to the lobby. The tests act through clicks or
 * the window's own parts, let pending reads finish and then compare open tabs, the page stack and
 * the status bar. A recorder collects the status texts; restarting it right before a step cuts off
 * what earlier steps wrote. Further tests cover window sizes, failing construction steps, tool
 * programs and a draw database locked by another connection.
 */
#include "界面模块/主窗口/主窗口.h"

#include "界面模块/主窗口/主窗口夹具.h"

namespace 主窗口_test {

TEST_F(MainWindowTest, SettingsTrialPlaysTheUnsavedRecordOnTheWindowsPlayer) {
  std::vector<std::pair<QString, bool>> calls;
  // The factory is replaced before the player is first asked for, so the trial gets the recording
  // one and its calls land in this list.
  window->开奖数据自动同步().界面刷新().设置提示音工厂(
      [&calls] { return std::make_unique<记录提示音>(calls); });
  // The navigation actions hold a function that finds the player, not the player itself, so it is
  // looked up at the moment of the trial.
  const auto& find_player = window->顶部栏控制().navigation_actions()->依赖().提示音播放器;
  ASSERT_TRUE(find_player);
  开奖提示音试听接口* player = find_player();
  ASSERT_NE(player, nullptr);
  // The settings go in as an argument and are not stored first, so the recorded type must come
  // from this object.
  软件设置 unsaved;
  unsaved.开奖提示类型 = QStringLiteral("自定义音频");
  const 提示音试听结果 result = player->play_from_settings(unsaved, false);
  EXPECT_TRUE(result.已开始);
  EXPECT_EQ(result.消息, QStringLiteral("已播放"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(QStringLiteral("自定义音频"), false));
  // The new-draw alert uses the same player afterwards.
  EXPECT_EQ(window->开奖数据自动同步().界面刷新().提示音(),
            window->开奖数据自动同步().界面刷新().确保提示音());
}

TEST(WindowFrame, SizesForAvailableAreas) {
  struct Case {
    QRect area;
    QSize minimum, normal;
  };
  // The expected sizes keep 96 pixels free where the area is small: 1366 - 96 = 1270 and 728 - 96
  // = 632. In the smallest area the width becomes 800 - 96 = 704, but the height stops at 520
  // although 600 - 96 is 504. The minimum never exceeds the normal size, so it shrinks along with
  // it.
  for (const Case& c : {Case{QRect(0, 0, 1920, 1040), QSize(1000, 700), QSize(1400, 900)},
                        Case{QRect(0, 0, 1366, 728), QSize(1000, 632), QSize(1270, 632)},
                        Case{QRect(0, 0, 800, 600), QSize(704, 520), QSize(704, 520)}}) {
    const 窗口尺寸 size = 计算窗口尺寸(c.area);
    EXPECT_EQ(size.最小尺寸, c.minimum) << c.area.width();
    EXPECT_EQ(size.常规尺寸, c.normal) << c.area.width();
  }
  // The normal position is centred: (1920 - 1400) / 2 = 260 and (1040 - 900) / 2 = 70.
  EXPECT_EQ(计算窗口尺寸(QRect(0, 0, 1920, 1040)).常规位置.topLeft(), QPoint(260, 70));
}

TEST_F(MainWindowTest, StartsOnTheLobbyWithNoPageBuilt) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("VelquaAI数字分析系统"));
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  // Index 0 is the lobby and index 1 the work area shown after a lottery is chosen. Both exist
  // from the start.
  EXPECT_EQ(window->页面栈()->currentIndex(), 0);
  EXPECT_EQ(window->页面栈()->count(), 2);
  EXPECT_FALSE(header()->标签栏当前可见());
}

TEST_F(MainWindowTest, GateWithoutLotteryAllowsOnlyTools) {
  click(0);
  EXPECT_TRUE(openTabs().isEmpty());
  EXPECT_TRUE(shown(QStringLiteral("请先选择彩种，系统会自动准备历史开奖数据"))) << status->说明();
  // Entry 11 opens without a lottery, unlike entry 0 before it.
  click(11);
  EXPECT_EQ(openTabs(), QList<int>{11});
}

TEST_F(MainWindowTest, GateRefusesUntilHistoryIsReady) {
  // With 30 draws the sample is partly usable but the preparation is unfinished, so the same click
  // can be tried before and after completion.
  source->counts[QStringLiteral("trx_ffc")] = 30;
  window->switch_lottery(QStringLiteral("trx_ffc"));
  waitReads();
  EXPECT_TRUE(window->已选择彩种());
  EXPECT_EQ(window->页面栈()->currentIndex(), 1);
  EXPECT_TRUE(header()->标签栏当前可见());
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->badge_label()->text(), QStringLiteral("样本部分可用"));
  EXPECT_FALSE(dialog()->return_button()->isHidden());
  status->重新开始();
  click(1);
  EXPECT_TRUE(openTabs().isEmpty());
  EXPECT_TRUE(shownStarting(QStringLiteral("波场分分彩当前先加载本地已有30期"))) << status->说明();
  // The sync finishes the preparation.
  彩种历史准备记录 done;
  // Completion is recorded while the count is still 30. The gate goes by the preparation state and
  // not by the number of draws, so the page now opens and the status text merely warns of the
  // short history.
  done.状态 = 历史准备阶段::已完成;
  window->彩种切换().记录彩种历史数据准备状态(QStringLiteral("trx_ffc"), done);
  status->重新开始();
  click(1);
  EXPECT_EQ(openTabs(), QList<int>{1});
  EXPECT_TRUE(shownContaining(QStringLiteral("历史开奖数据不足：当前仅加载本地已有30期")))
      << status->说明();
}

TEST_F(MainWindowTest, NoDrawsOffersTheWayBackToTheLobby) {
  window->switch_lottery(QStringLiteral("trx_ffc"));
  waitReads();
  // The local has the same name as the fixture's method and is already in scope in its own
  // initialiser, so the call needs this->.
  DataPreparationDialog* dialog = this->dialog();
  EXPECT_EQ(dialog->badge_label()->text(), QStringLiteral("等待样本"));
  EXPECT_FALSE(dialog->confirm_button()->isEnabled());
  status->重新开始();
  dialog->return_button()->click();
  EXPECT_FALSE(window->已选择彩种());
  EXPECT_EQ(window->页面栈()->currentIndex(), 0);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(shown(QStringLiteral("已返回大厅，请选择彩种"))) << status->说明();
}

TEST_F(MainWindowTest, APageThatFailsToBuildLeavesTheWindowWorking) {
  // Puts a throwing factory behind entry 8. The exception must stop inside the window: no tab is
  // left over, the status bar names the page, and entry 9 still opens.
  页面注册表::instance().注册(功能页面单元(QStringLiteral("冷热分析")),
                              QStringLiteral("冷热分析模块"),
                              []() -> BaseModule* { throw std::runtime_error("坏页面"); });
  chooseReady();
  status->重新开始();
  click(8);
  EXPECT_TRUE(openTabs().isEmpty());
  EXPECT_TRUE(shown(QStringLiteral("冷热分析页面暂时无法打开"))) << status->说明();
  click(9);
  EXPECT_EQ(openTabs(), QList<int>{9});
}

// A construction step that fails stops the steps after it and is shown once
// in the "错误" box with the start-up failure text; the window is still
// built and can be shown.
TEST_F(MainWindowTest, AFailingConstructionStepShowsOneErrorBoxAndTheWindowGoesOn) {
  struct 用例 {
    const char* 步骤;  // empty: no step fails
    bool 状态栏已建;
    bool 调度已初始化;
  };
  // The flags reveal the construction order: the status bar is built before the performance guard,
  // the scheduler after the guard, and the automatic draw sync after both. A failure in the sync
  // step therefore leaves the two parts in place.
  const 用例 cases[] = {
      {"", true, true},
      {"初始化窗口基础设置", false, false},
      {"初始化功能页面", false, false},
      {"init_performance_guard", true, false},
      {"初始化开奖数据自动同步", true, true},
  };
  for (const 用例& c : cases) {
    const QString failing = QString::fromUtf8(c.步骤);
    std::vector<std::pair<QString, QString>> boxes;
    MainWindow::可替换部件 parts;
    // Ending the program is replaced by nothing, so taking a window down cannot end the test run.
    parts.窗口控制.结束程序 = [] {};
    // Receives the name of each step and throws for the chosen one, which stands in for a failure
    // of the step itself.
    parts.构造步骤 = [&](const QString& step) {
      if (step == failing) {
        throw std::runtime_error("步骤失败");
      }
    };
    parts.错误提示 = [&](QWidget*, const QString& title, const QString& text, 消息类型 kind) {
      EXPECT_EQ(kind, 消息类型::错误);
      boxes.emplace_back(title, text);
    };
    auto built = std::make_unique<MainWindow>(
        std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>(source, 彩票配置())),
        nullptr, std::move(parts));
    if (failing.isEmpty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1U) << c.步骤;
      EXPECT_EQ(boxes[0].first, QStringLiteral("错误"));
      EXPECT_EQ(boxes[0].second,
                生成操作失败提示(QStringLiteral("程序初始化"), std::runtime_error("步骤失败")));
    }
    EXPECT_EQ(built->statusBar()->currentMessage() == QStringLiteral("请选择彩种开始分析"),
              c.状态栏已建)
        << c.步骤;
    EXPECT_EQ(built->VelquaAI运行调度().已初始化(), c.调度已初始化) << c.步骤;
    built->show();
    EXPECT_TRUE(built->isVisible()) << c.步骤;
    // The replaced parts refer to locals of this round, so the window is destroyed before the
    // round ends.
    built.reset();
    settle();
  }
}

TEST_F(MainWindowTest, ConfirmedFinalStateDoesNotPopUpAgain) {
  window->页面容器().显示彩种数据准备状态(QStringLiteral("波场分分彩"), 10000, 10000, 100, {},
                                          false, 历史准备阶段::已完成);
  DataPreparationDialog* dialog = this->dialog();
  EXPECT_TRUE(dialog->isVisible());
  dialog->confirm_button()->click();
  EXPECT_FALSE(dialog->isVisible());
  // The state is the one just confirmed, so the dialog stays closed.
  window->页面容器().显示彩种数据准备状态(QStringLiteral("波场分分彩"), 10000, 10000, 100, {},
                                          false, 历史准备阶段::已完成);
  EXPECT_FALSE(dialog->isVisible());
  // A return to preparing opens the dialog again. When completion follows, the dialog stays up and
  // offers the confirmation once more, although the same final state was confirmed earlier.
  window->页面容器().显示彩种数据准备状态(QStringLiteral("波场分分彩"), 10, 10000, 1, {}, false,
                                          历史准备阶段::准备中);
  EXPECT_TRUE(dialog->isVisible());
  window->页面容器().显示彩种数据准备状态(QStringLiteral("波场分分彩"), 10000, 10000, 100, {},
                                          false, 历史准备阶段::已完成);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->confirm_button()->text(), QStringLiteral("确认进入"));
}

TEST_F(MainWindowTest, ReturnToHallClosesEverything) {
  chooseReady();
  click(0);
  click(1);
  // This button leads back to the lobby and must close both tabs opened above.
  header()->nav_buttons()[3]->click();
  settle();
  EXPECT_FALSE(window->已选择彩种());
  EXPECT_TRUE(openTabs().isEmpty());
  EXPECT_EQ(window->页面栈()->currentIndex(), 0);
  EXPECT_EQ(window->页面栈()->count(), 2);
  EXPECT_FALSE(header()->标签栏当前可见());
  status->重新开始();
  // The gate is shut again as it was before a lottery was chosen.
  click(0);
  EXPECT_TRUE(shown(QStringLiteral("请先选择彩种，系统会自动准备历史开奖数据"))) << status->说明();
}

// Navigation clicks and the top bar's forwarders reach the navigation
// actions: each opens its menu under its button.
TEST_F(MainWindowTest, NavigationClicksAndForwardersReachTheActions) {
  struct Case {
    std::function<void(顶部栏控制Mixin&)> act;
    QString first_entry;
  };
  const Case cases[] = {
      {[](顶部栏控制Mixin& h) { h.handle_nav_click(QStringLiteral("系统")); },
       QStringLiteral("系统设置")},
      {[](顶部栏控制Mixin& h) { h.handle_nav_click(QStringLiteral("工具")); },
       QStringLiteral("计算器")},
      {[](顶部栏控制Mixin& h) { h.handle_nav_click(QStringLiteral("帮助")); },
       QStringLiteral("关于本软件")},
      {[](顶部栏控制Mixin& h) { h.show_app_menu(); }, QStringLiteral("彩种选择")},
  };
  导航菜单动作* actions = window->顶部栏控制().navigation_actions();
  ASSERT_NE(actions, nullptr);
  for (const Case& c : cases) {
    // The four menus differ in their first entry, so that entry is enough to tell which one was
    // opened.
    c.act(window->顶部栏控制());
    ASSERT_NE(actions->当前菜单(), nullptr);
    EXPECT_EQ(actions->当前菜单()->actions().value(0)->text(), c.first_entry);
  }
  // An unknown text does nothing; "返回大厅" leaves the lottery.
  chooseReady();
  // The bar is cleared before the recorder restarts, so a single empty entry is what it holds when
  // nothing was written afterwards.
  window->statusBar()->clearMessage();
  status->重新开始();
  window->顶部栏控制().handle_nav_click(QStringLiteral("不存在"));
  EXPECT_TRUE(window->已选择彩种());
  EXPECT_EQ(status->文字(), QStringList{QString()}) << status->说明();
  window->顶部栏控制().handle_nav_click(QStringLiteral("返回大厅"));
  EXPECT_FALSE(window->已选择彩种());
  EXPECT_EQ(window->页面栈()->currentIndex(), 0);
}

// The small tools: a started tool says nothing, a missing one warns, a
// failing or throwing start is a critical error naming the operation.
TEST_F(MainWindowTest, ToolProgramsReportEachOutcome) {
  using platform::tool_launch;
  struct Prompt {
    QString title, text, kind;
  };
  struct Case {
    std::function<tool_launch()> launch;
    bool calculator;
    std::optional<Prompt> expected;
  };
  // Makes a launch function with a fixed result. Result and error are captured by value, because
  // the function is called long after this one has returned.
  const auto outcome = [](tool_launch::outcome result, std::string error = {}) {
    return [result, error] {
      tool_launch launch;
      launch.result = result;
      launch.error = error;
      return launch;
    };
  };
  // A missing tool is worded for the tool concerned. A failed start contributes its error text and
  // a throwing one the exception's text; both pass through the same message builder, so the user
  // sees the same form.
  const Case cases[] = {
      {outcome(tool_launch::outcome::started), true, std::nullopt},
      {outcome(tool_launch::outcome::not_found), true,
       Prompt{QStringLiteral("错误"), QStringLiteral("未找到可用的计算器应用"),
              QStringLiteral("warning")}},
      {outcome(tool_launch::outcome::not_found), false,
       Prompt{QStringLiteral("错误"), QStringLiteral("未找到可用的文本编辑器"),
              QStringLiteral("warning")}},
      {outcome(tool_launch::outcome::failed, "权限不足"), false,
       Prompt{QStringLiteral("错误"),
              生成操作失败提示(QStringLiteral("打开记事本"), QStringLiteral("权限不足")),
              QStringLiteral("critical")}},
      {[]() -> tool_launch { throw std::runtime_error("无法创建进程"); }, true,
       Prompt{QStringLiteral("错误"),
              生成操作失败提示(QStringLiteral("打开计算器"), QStringLiteral("无法创建进程")),
              QStringLiteral("critical")}},
  };
  for (const Case& c : cases) {
    std::vector<platform::tool_program> asked;
    std::vector<Prompt> prompts;
    // A separate actions object with its launch and prompt functions injected: no program is
    // started and no box opens. The window serves as the parent that the prompt must be given.
    导航菜单动作 actions(
        *window,
        [&](platform::tool_program program) {
          asked.push_back(program);
          return c.launch();
        },
        [&](QWidget* parent, const QString& title, const QString& text, const QString& kind) {
          EXPECT_EQ(parent, window.get());
          prompts.push_back({title, text, kind});
        });
    c.calculator ? actions.打开计算器() : actions.打开记事本();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], c.calculator ? platform::tool_program::calculator
                                     : platform::tool_program::text_editor);
    // A started tool must produce no prompt, and any other outcome exactly one.
    ASSERT_EQ(prompts.size(), c.expected ? 1u : 0u);
    if (c.expected) {
      EXPECT_EQ(prompts[0].title, c.expected->title);
      EXPECT_EQ(prompts[0].text, c.expected->text);
      EXPECT_EQ(prompts[0].kind, c.expected->kind);
    }
  }
}

// Reads that went into and came back out of a reader, counted from any thread.
struct 进出计数 {
  // Atomic because background threads raise the counts while the test thread polls them. A value
  // of 进入 above 返回 shows a read that has not come back.
  std::atomic<int> 进入{0};
  std::atomic<int> 返回{0};
};

// Passes reads on to the inner source unchanged. The counts are shared with the test, since the
// source is made later by a factory and can be used on another thread.
class 计数读取源 final : public 开奖记录读取源 {
 public:
  计数读取源(std::shared_ptr<const 开奖记录读取源> inner, std::shared_ptr<进出计数> counts)
      : m_inner(std::move(inner)), m_counts(std::move(counts)) {}

 private:
  // The result is held in a local so that 返回 rises only after the read has ended. A read that
  // throws skips the second count.
  template <typename Read>
  auto 计数(Read read) const {
    ++m_counts->进入;
    auto result = read();
    ++m_counts->返回;
    return result;
  }

 public:
  std::vector<标准开奖记录> 读取最新开奖记录(const QString& code, int limit) const override {
    return 计数([&] { return m_inner->读取最新开奖记录(code, limit); });
  }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int limit) const override {
    return 计数([&] { return m_inner->读取历史窗口开奖记录(code, limit); });
  }
  std::optional<qint64> 统计开奖记录数量(const QString& code) const override {
    return 计数([&] { return m_inner->统计开奖记录数量(code); });
  }
  std::optional<qint64> 裁剪彩种开奖记录(const QString& code, qint64 keep) const override {
    return 计数([&] { return m_inner->裁剪彩种开奖记录(code, keep); });
  }

 private:
  std::shared_ptr<const 开奖记录读取源> m_inner;
  std::shared_ptr<进出计数> m_counts;
};

// Another program holds the draw database's write lock while the schema is
// still to be made: choosing a lottery and going back to the lobby return
// at once, and the switch completes once the lock is gone.
TEST(MainWindowWriteLock, SwitchAndLobbyReturnDoNotWaitForTheLock) {
  // The page registry is shared by the whole process, so it is reset before the test and again at
  // its end.
  页面注册表::instance().reset_for_tests();
  const QString path = test_runtime::fresh_dir("window-lock") + "/d.sqlite3";
  // Set before the window exists, so that its reads open the file that the holder locks.
  ScopedEnv db_path("VELQUA_DATA_PLATFORM_DB_PATH", path);
  auto holder = std::make_unique<sqlite::Connection>(path);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
  // write.
  holder->exec("BEGIN IMMEDIATE");
  holder->exec("CREATE TABLE 占位(x)");
  auto reads = std::make_shared<进出计数>();
  auto source = std::make_shared<延迟开奖记录读取源>(
      [reads] { return std::make_shared<计数读取源>(创建本地开奖记录读取源(), reads); });
  auto window = std::make_unique<MainWindow>(创建延迟数据管理器(source));
  QElapsedTimer timer;
  timer.start();
  window->switch_lottery(QStringLiteral("trx_ffc"));
  QCoreApplication::processEvents();
  // The lock is held for as long as the test likes and a read waits up to
  // 30 s for it; half of that still tells a wait apart on a loaded machine.
  EXPECT_LT(timer.elapsed(), 15000);
  EXPECT_TRUE(window->有待完成读取());
  // Leaves and chooses again while the first read can still be stuck, so neither step may wait for
  // it.
  timer.restart();
  window->return_to_hall();
  window->switch_lottery(QStringLiteral("trx_ffc"));
  QCoreApplication::processEvents();
  EXPECT_LT(timer.elapsed(), 15000);
  // A read has begun off the GUI thread and waits on the lock.
  ASSERT_TRUE(QTest::qWaitFor([&] { return reads->进入.load() >= 1; }, 10000));
  // At least one read is still inside, which shows that the quick returns above did not come from
  // a read that had already finished.
  EXPECT_GT(reads->进入.load(), reads->返回.load());
  EXPECT_TRUE(window->有待完成读取());
  // The rollback discards the placeholder table together with the lock, so the waiting read finds
  // a database without draws.
  holder->exec("ROLLBACK");
  holder.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->有待完成读取(); }, 10000));
  // No draws yet: the preparation dialog says so and offers the lobby.
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(QStringLiteral("trx_ffc"))->状态,
            历史准备阶段::不足);
  window.reset();
  // Tasks can outlive the window; they must have ended before the shared registry is cleared.
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 5000));
  页面注册表::instance().reset_for_tests();
}

// Only the page on screen speaks in the status bar.
TEST_F(MainWindowTest, OnlyTheCurrentPagesStatusReachesTheStatusBar) {
  chooseReady();
  click(0);
  // Opened last, page 1 is the current one, while page 0 stays alive behind it.
  click(1);
  ASSERT_NE(page(0), nullptr);
  ASSERT_NE(page(1), nullptr);
  window->statusBar()->clearMessage();
  status->重新开始();
  page(0)->update_status(QStringLiteral("后台页签的状态"));
  EXPECT_EQ(status->文字(), QStringList{QString()}) << status->说明();
  status->重新开始();
  page(1)->update_status(QStringLiteral("当前页签的状态"));
  EXPECT_TRUE(shown(QStringLiteral("当前页签的状态"))) << status->说明();
  status->重新开始();
  // Switching the tab is enough to change who may speak: page 0, ignored a moment ago, now reaches
  // the status bar.
  tabs().on_work_tab_clicked(0);
  page(0)->update_status(QStringLiteral("切回后的状态"));
  EXPECT_TRUE(shown(QStringLiteral("切回后的状态"))) << status->说明();
}

}  // namespace 主窗口_test
