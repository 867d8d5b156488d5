// What a work page holds at its first show through the window: its first
// paint in its final state, what the window paints beneath it, and a page
// another page opens for the user on one of its tools.
#include "工作页签首次打开夹具.h"

using namespace 工作页签首次打开测试_文件;

// The boxes of the betting page, recorded: a modal box would wait forever.
struct 记录提示框 : SmartBettingDialogs {
  QStringList titles;
  void 警告(QWidget*, const QString& title, const QString&) override { titles << title; }
  void 信息(QWidget*, const QString& title, const QString&) override { titles << title; }
};

// The betting page's calculator button opens a utility tab on that
// calculator: the window hands the method over once the new tab's page has
// arrived, and the betting page then tells of the jump, no box saying the
// calculator could not open.
TEST(工作页签首次打开, 方案设定的计算器按钮打开实用工具的该计算器) {
  测试开奖库 store(QStringLiteral("betting_calculator_jump"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  auto boxes = std::make_shared<记录提示框>();
  QTemporaryDir folders;
  ASSERT_TRUE(folders.isValid());
  std::unique_ptr<MainWindow> window = 打开窗口([&] {
    SmartBettingPageDependencies deps;
    deps.scheme_root = folders.filePath(QStringLiteral("schemes"));
    deps.strategy_root = folders.filePath(QStringLiteral("strategies"));
    deps.dialogs = boxes;
    页面注册表::instance().注册(
        QStringLiteral("界面模块.智能投注"), SmartBettingModule::模块标题,
        [deps] { return static_cast<BaseModule*>(BaseModule::create<SmartBettingModule>(deps)); });
  });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(打开功能页(*window, 功能页面种类::智能投注));
  auto* betting = dynamic_cast<SmartBettingModule*>(window->开奖同步面().当前工作页签页面());
  ASSERT_NE(betting, nullptr);
  betting->tabs()->setCurrentWidget(betting->tabs()->widget(1));
  SchemeEditor* editor = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (editor = betting->strategy_tab().editor()) != nullptr; }, 10000));
  ASSERT_TRUE(落定(*window));
  // A scheme of that method being edited: its button is there and enabled.
  const QString method = QStringLiteral("推波倍投");
  betting_scheme::BettingScheme scheme;
  scheme.scheme_name = QStringLiteral("方案1");
  scheme.betting_method = method;
  editor->load_scheme(scheme);
  editor->enter_edit_mode();
  QPushButton* button = nullptr;
  for (QPushButton* candidate : editor->findChildren<QPushButton*>()) {
    if (candidate->text() == QStringLiteral("去%1计算器设置").arg(method)) button = candidate;
  }
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  QStringList statuses;
  QObject::connect(betting, &BaseModule::status_changed,
                   [&statuses](const QString& text) { statuses << text; });
  button->click();
  实用工具模块* tools = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        tools = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面());
        return tools != nullptr && tools->current_tool() == QStringLiteral("betting");
      },
      10000))
      << boxes->titles.join(u',').toStdString();
  ASSERT_TRUE(落定(*window));
  EXPECT_EQ(tools->betting_tabs()->tabText(tools->betting_tabs()->currentIndex()), method);
  EXPECT_TRUE(statuses.contains(QStringLiteral("已跳转到实用工具 / 倍投计算器 / ") + method))
      << statuses.join(u',').toStdString();
  EXPECT_TRUE(boxes->titles.isEmpty()) << boxes->titles.join(u',').toStdString();
  EXPECT_EQ(window->工作页签控制().状态().页面索引列表(),
            (QList<int>{static_cast<int>(功能页面种类::智能投注),
                        static_cast<int>(功能页面种类::实用工具)}));
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// "实用工具" paints its tool area once when the page first opens, with the
// workbench and its first condition tab in it, and its condition tabs once:
// neither an empty tool stack painted first, nor the condition pages laid
// out after the show painting the whole tab area again.
TEST(工作页签首次打开, 实用工具首次打开只整片绘制一次) {
  for (const char* area : {"toolStack", "conditionTabs"}) {
    SCOPED_TRACE(area);
    测试开奖库 store(QStringLiteral("utility_area_painted_once"));
    store.写入(k彩种, 生成开奖号码(10000, 5));
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    整片重绘计数 paints(*window, QString::fromLatin1(area));
    ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
    auto* page = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.次数() > 0; }, 10000));
    UtilityShrinkageUiMixin& ui = page->shrinkage_ui();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.conditions_on_their_way(); }, 10000));
    ASSERT_TRUE(落定(*window));
    EXPECT_EQ(paints.次数(), 1);
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// "实用工具"'s workbench, made and laid out beneath the page on screen, is at
// its first paint as it stays once the window has settled, at both window
// sizes: its splitter, its basic tab fitted to the width, and its results
// reading as not yet run (the window's refresh at the show comes after they
// were first set).
TEST(工作页签首次打开, 实用工具首次绘制即是最终状态) {
  struct 状态 {
    QList<int> sizes;
    Qt::Orientation orientation = Qt::Vertical;
    bool compact = false;
    QString detail;
    QString filtered;
  };
  const auto 读取 = [](UtilityShrinkageUiMixin& ui) {
    return 状态{ui.shrinkage_splitter()->sizes(), ui.shrinkage_splitter()->orientation(),
                ui.condition_tabs_builder().basic_columns_compact(), ui.detail_label()->text(),
                ui.filtered_count_label()->text()};
  };
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    测试开奖库 store(QStringLiteral("utility_first_paint_final"));
    store.写入(k彩种, 生成开奖号码(10000, 5));
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    window->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, 10000));
    ASSERT_TRUE(落定(*window));
    struct 首次绘制 : QObject {
      std::function<void()> take;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && take &&
            watched->objectName() == QStringLiteral("shrinkagePage"))
          std::exchange(take, nullptr)();
        return false;
      }
    } first;
    std::optional<状态> at_first_paint;
    first.take = [&] {
      if (auto* page = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面()))
        at_first_paint = 读取(page->shrinkage_ui());
    };
    QCoreApplication::instance()->installEventFilter(&first);
    ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
    ASSERT_TRUE(QTest::qWaitFor([&] { return at_first_paint.has_value(); }, 10000));
    auto* page = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面());
    ASSERT_NE(page, nullptr);
    UtilityShrinkageUiMixin& ui = page->shrinkage_ui();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.conditions_on_their_way(); }, 10000));
    ASSERT_TRUE(落定(*window));
    QCoreApplication::instance()->removeEventFilter(&first);
    const 状态 settled = 读取(ui);
    EXPECT_EQ(at_first_paint->sizes, settled.sizes);
    EXPECT_EQ(at_first_paint->orientation, settled.orientation);
    EXPECT_EQ(at_first_paint->compact, settled.compact);
    EXPECT_EQ(at_first_paint->detail, settled.detail);
    EXPECT_EQ(settled.orientation, Qt::Horizontal);
    EXPECT_TRUE(settled.compact);
    EXPECT_EQ(settled.filtered, QStringLiteral("待执行"));
    EXPECT_TRUE(settled.detail.startsWith(QStringLiteral("请先选择缩水条件，再点击“执行缩水”。")))
        << settled.detail.toStdString();
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// "智能投注" paints over nothing of the window's: at its first paint the
// window fills none of the page's area beneath it. Chosen again after
// another page, every widget of it still paints once in the repaint.
TEST(工作页签首次打开, 智能投注首次绘制时窗口不在其下填充) {
  测试开奖库 store(QStringLiteral("smart_betting_nothing_beneath"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  // The page on screen: "智能投注", then "实用工具", then "智能投注" again.
  std::optional<页面下方绘制> watching;
  watching.emplace(*window, [&]() -> QWidget* { return window->开奖同步面().当前工作页签页面(); });
  const 页面下方绘制& paints = *watching;
  ASSERT_TRUE(打开功能页(*window, 功能页面种类::智能投注));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.记录().empty(); }, 10000));
  ASSERT_TRUE(落定(*window));
  EXPECT_EQ(paints.记录().front().beneath, 0.0);
  EXPECT_EQ(paints.记录().front().most_paints, 1);

  ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
  ASSERT_TRUE(落定(*window));
  const std::size_t before = paints.记录().size();
  window->工作页签控制().on_work_tab_clicked(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.记录().size() > before; }, 10000));
  ASSERT_TRUE(落定(*window));
  EXPECT_EQ(paints.记录().at(before).most_paints, 1);
  watching.reset();
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// "计划追号" opened through its entry with a plan tab made while the page is
// on its way: the template names are filled in before the page's style gives
// the box its font, and the box's least width still shows the longest of
// them whole in the font it has on screen.
TEST(工作页签首次打开, 计划追号玩法模板下拉容下最长的模板名) {
  测试开奖库 store(QStringLiteral("plan_template_names_whole"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  window->工作页签控制().on_tab_clicked(static_cast<int>(功能页面种类::计划追号));
  // One pass of the event loop at a time: the page is taken in the pass that
  // makes it, before the turns that prepare it.
  计划追号模块* plans = nullptr;
  QElapsedTimer waited;
  waited.start();
  while ((plans = window->findChild<计划追号模块*>()) == nullptr && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_NE(plans, nullptr);
  ASSERT_FALSE(plans->isVisible());
  ASSERT_FALSE(计划页签测试操作::新建页签(*plans, QStringLiteral("直选大底"), 3).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->开奖同步面().当前工作页签页面() == plans && plans->isVisible(); },
      10000));
  ASSERT_TRUE(落定(*window));

  const QComboBox* box = PlanTrackingViewProbe(plans->视图()).玩法模板下拉();
  ASSERT_GT(box->count(), 0);
  EXPECT_GE(模板名余量(box), 0) << box->font().toString().toStdString();
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}
