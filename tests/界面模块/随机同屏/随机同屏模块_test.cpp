/*
 * Drives the random same-screen page through its own controls and reads back its state, charts and
 * status texts. A click starts a search on a background worker; the result carries a task number
 * and, once accepted, fills the random state that the charts and the merge panel work from. Tests
 * therefore wait until the page is idle before they check a result. Where timing or a certain
 * outcome matters, a replaced search function holds the worker back or makes up the result.
 */
#include "界面模块/随机同屏/随机同屏模块.h"

#include "support/界面观看.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势工具条测试操作.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/随机同屏/random_indicator_search_dialog.h"
#include "界面模块/随机同屏/随机同屏图形搜索对话框.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace 随机同屏模块_test {

using namespace std::chrono_literals;

// Lets the tests name a condition by its visible label, so they do not depend on the ids. A label
// that is not in the list gives an empty id.
QString 条件ID(const QString& 名称) {
  for (const IndicatorConditionOption& option : 获取随机同屏指标条件列表()) {
    if (option.label == 名称) return option.id;
  }
  return {};
}

QStringList 标签列表(const 随机号码包映射& 映射) {
  QStringList out;
  for (const auto& [label, numbers] : 映射) out << label;
  return out;
}

// Holds every search open until released; then the worker's own search runs.
struct 闸门 {
  std::promise<void> 放行;
  // The initialiser takes the future from 放行, so that member has to be declared first. A shared
  // future can be waited on by several workers and stays ready once opened, so later searches pass
  // straight through.
  std::shared_future<void> 等待 = 放行.get_future().share();
  // May be called once; a second call throws std::future_error, which TearDown expects.
  void 打开() { 放行.set_value(); }
};

// Gives each test a page over its own store with 300 draws, a list of the status texts and helpers
// that act as the user would.
class 随机同屏页 : public ::testing::Test {
 protected:
  void SetUp() override {
    store.写入("trx_ffc", 生成开奖号码(300, 5));
    page.reset(
        BaseModule::create<随机同屏模块>(nullptr, 测试趋势页依赖(store.查询服务(), dialogs)));
    // Connected before the first update, so texts sent while the lottery loads are recorded as
    // well.
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
    page->update_data({.lottery_type = "trx_ffc", .lottery_name = "波场分分彩"});
  }
  // The gate opens first, because a worker still held by it would keep the page busy until the
  // wait runs out. A test that has already opened it makes the second opening throw, which is
  // ignored. Cleanup comes only after the page is idle.
  void TearDown() override {
    if (gate) {
      try {
        gate->打开();
      } catch (const std::future_error&) {
      }
    }
    等待空闲();
    page->cleanup();
  }

  趋势页面选择& s() { return page->数据().选择(); }
  const 趋势出图结果& 结果() { return page->数据().出图结果(); }
  // Waiting this way keeps the event loop running, so results posted from the worker can reach the
  // page. A failed assertion here leaves only this helper, and the calling test goes on.
  void 等待空闲() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->搜索().运行中(); }, 30000));
  }
  // A pattern search as the user confirms it in its dialog.
  void 图形搜索(const QString& pattern, int rate) {
    // The function stands in for showing the dialog, and true means the user confirmed. It copies
    // its values because the page keeps it after this helper has returned.
    page->搜索().设置图形对话框运行函数([pattern, rate](RandomPatternSearchDialog& dialog) {
      dialog.pattern_edit()->setPlainText(pattern);
      dialog.match_rate_input()->setValue(rate);
      return true;
    });
    page->参数面板().图形搜索按钮()->click();
  }
  // An indicator search as the open dialog asks for it.
  void 指标搜索(const QStringList& ids, int period) {
    if (page->搜索().指标搜索对话框() == nullptr) page->参数面板().指标搜索按钮()->click();
    ASSERT_NE(page->搜索().指标搜索对话框(), nullptr);
    // The signal is sent directly, past the dialog's own controls. Blank ids and windows such as 0
    // or 35 therefore reach the page, whose checks are the ones under test.
    Q_EMIT page->搜索().指标搜索对话框()->start_requested(ids, period);
  }
  // A roll-back typed into the period bar and located.
  void 退期(int issues) {
    周期条控件<QLineEdit>(*page, "退期输入")->setText(QString::number(issues));
    周期条控件(*page, "退期定位按钮")->click();
  }
  void 点星级(int star) { page->顶部控制区().星级按钮(star)->click(); }
  void 随机并等待() {
    page->参数面板().随机按钮()->click();
    等待空闲();
  }
  bool 有状态(const QString& text) const { return statuses.contains(text); }
  // For texts whose beginning is not part of what a test pins.
  bool 有以此结尾的状态(const QString& tail) const {
    return std::ranges::any_of(statuses, [&](const QString& t) { return t.endsWith(tail); });
  }
  void 加闸门() {
    gate = std::make_shared<闸门>();
    // The function holds its own share of the gate, so the gate outlives any worker waiting on it.
    // The wait blocks the worker's thread and leaves the page free to react.
    page->搜索().设置搜索执行函数([g = gate](RandomSearchWorker& worker) {
      g->等待.wait();
      return worker.执行();
    });
  }

  // Members are destroyed in reverse order, so the page goes before the dialogs and the store it
  // was given.
  测试开奖库 store{QStringLiteral("random_page")};
  std::shared_ptr<记录趋势对话框> dialogs = std::make_shared<记录趋势对话框>();
  std::unique_ptr<随机同屏模块> page;
  QStringList statuses;
  std::shared_ptr<闸门> gate;
};

TEST_F(随机同屏页, 新页面的顶部面板和初值) {
  EXPECT_EQ(page->module_name(), "随机同屏");
  ASSERT_NE(page->顶部控制区().顶部参数区(), nullptr);
  EXPECT_EQ(page->顶部控制区().顶部参数区()->objectName(), "随机同屏顶部参数区");
  EXPECT_EQ(page->顶部控制区().分析选项卡(), nullptr);
  const std::vector<std::pair<QString, QSize>> panels{{"随机同屏参数面板", {128, 126}},
                                                      {"随机同屏并组提取面板", {154, 126}},
                                                      {"随机同屏并组显示面板", {152, 126}},
                                                      {"随机同屏动作面板", {224, 126}}};
  for (const auto& [name, size] : panels) {
    auto* panel = page->findChild<QFrame*>(name);
    ASSERT_NE(panel, nullptr) << name.toStdString();
    EXPECT_EQ(panel->size(), size) << name.toStdString();
  }
  // Star 0 means that none is chosen yet, which is why the random button below is refused and
  // starts no worker.
  EXPECT_EQ(s().星级(), 0);
  EXPECT_EQ(page->参数面板().注数输入()->value(), 5);
  EXPECT_EQ(page->参数面板().组数输入()->value(), 10);
  EXPECT_EQ(page->参数面板().期才换号输入()->value(), 8);
  for (QCheckBox* box :
       {page->参数面板().全位置同屏复选框(), page->参数面板().开奖更新后自动随机复选框(),
        page->参数面板().中换或连挂复选框(), page->并组提取().自动显示复选框()}) {
    EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
  }
  page->参数面板().随机按钮()->click();
  EXPECT_TRUE(有状态("请先选择星级"));
  EXPECT_FALSE(page->搜索().运行中());
}

TEST_F(随机同屏页, 三星随机出十张五百注的图且理论周期为二) {
  // The odd 123 shows that choosing a star overwrites the bets. For three stars the new value is
  // 500, half of the 1000 numbers, so each chart has a theoretical period of 1000 / 500 = 2.
  page->参数面板().注数输入()->setValue(123);
  点星级(3);
  EXPECT_EQ(page->参数面板().注数输入()->value(), 500);
  随机并等待();
  const 随机同屏选择& r = page->随机状态();
  QStringList expected;
  for (int i = 1; i <= 10; ++i) expected << QStringLiteral("随机%1").arg(i);
  EXPECT_EQ(标签列表(r.号码包映射), expected);
  for (const auto& [label, numbers] : r.号码包映射) {
    EXPECT_EQ(numbers.size(), 500);
    EXPECT_EQ(numbers.front().size(), 3);
  }
  EXPECT_EQ(r.对象类型, "随机号码包");
  EXPECT_EQ(s().位置名称(), "万千百");
  EXPECT_EQ(s().输出().趋势类型, "随机同屏");
  // The charts came from the snapshot's copy of the random fields.
  EXPECT_EQ(page->_页面选择().随机.号码包映射, r.号码包映射);
  ASSERT_TRUE(结果().K线组());
  EXPECT_EQ(结果().理论周期映射().size(), 10u);
  for (const auto& [label, period] : 结果().理论周期映射()) EXPECT_DOUBLE_EQ(period, 2.0);
  // The AI scores the charts as the random same-screen play.
  ASSERT_TRUE(结果().玩法适配档案());
  EXPECT_EQ(结果().玩法适配档案()->玩法类型, "随机同屏");
  EXPECT_TRUE(page->部件().画布()->isVisibleTo(page.get()));
  // Only the beginning is compared, since the elapsed time differs from run to run.
  EXPECT_TRUE(std::ranges::any_of(statuses, [](const QString& t) {
    return t.startsWith("随机同屏已生成 10 张，每张 500 注，耗时");
  }));
  EXPECT_EQ(page->并组提取().来源号码包(), r.号码包映射);
}

// One star has ten numbers: asking 50 draws charts of 10, and the status
// says what the charts hold, not what was asked.
TEST_F(随机同屏页, 一星五十注的状态报每张的实际注数) {
  // The star has to come first, because choosing it resets the bets. The assertion on the input
  // shows that the control accepts 50, so the reduction to 10 happens in the search.
  点星级(1);
  page->参数面板().注数输入()->setValue(50);
  ASSERT_EQ(page->参数面板().注数输入()->value(), 50);
  随机并等待();
  const 随机同屏选择& r = page->随机状态();
  ASSERT_FALSE(r.号码包映射.empty());
  for (const auto& [label, numbers] : r.号码包映射) EXPECT_EQ(numbers.size(), 10);
  EXPECT_TRUE(std::ranges::any_of(statuses, [](const QString& t) {
    return t.startsWith("随机同屏已生成 10 张，每张 10 注，耗时");
  })) << statuses.join(" | ").toStdString();
}

// A new draw refreshes the charts and keeps the zoom the user chose.
TEST_F(随机同屏页, 开奖更新后画布保留缩放) {
  点星级(2);
  随机并等待();
  号码K线宫格图* canvas = page->部件().画布();
  ASSERT_NE(canvas, nullptr);
  canvas->设置显示数量(120);
  ASSERT_EQ(canvas->画面().显示范围()._当前显示数量(), 120);
  // The version is read before the new draw is written. Waiting for it to rise makes sure that the
  // zoom is checked on the refreshed charts, not on the old ones, which would still show 120.
  const auto before = canvas->状态()._数据版本;
  // One more draw, numbered 301 to follow the 300 from SetUp.
  store.写入("trx_ffc", 生成开奖号码(1, 5, 77), 301);
  page->update_data({.lottery_type = "trx_ffc", .reason = 页面刷新原因::实时开奖刷新});
  ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->状态()._数据版本 > before; }, 30000));
  等待空闲();
  EXPECT_EQ(canvas->画面().显示范围()._当前显示数量(), 120);
}

// Not a check: pictures of a ten-chart grid at the page's size in a
// 1000×700 and a 1280×800 window, for looking at (run with
// --gtest_also_run_disabled_tests and VELQUA_SHOT_DIR set, under a display).
TEST_F(随机同屏页, DISABLED_十图宫格截图) {
  const QString dir = qEnvironmentVariable("VELQUA_SHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "VELQUA_SHOT_DIR not set";
  点星级(2);
  随机并等待();
  page->show();
  for (const QSize window : {QSize(1000, 700), QSize(1280, 800)}) {
    // The page gets the window's height less 147 pixels, so 700 becomes 553 and 800 becomes 653.
    page->resize(window.width(), window.height() - 35 - 76 - 36);
    ASSERT_TRUE(界面观看::准备截图(*page));
    // The grid is drawn in the background, so the picture waits for all ten charts and for the
    // canvas to report ready. The preparation is then repeated, so that the grab shows the
    // finished drawing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return page->部件().画布()->状态().k线组->size() == 10 &&
                 page->部件().画布()->画面已就绪();
        },
        30000));
    ASSERT_TRUE(界面观看::准备截图(*page));
    page->grab().save(
        QStringLiteral("%1/grid-%2x%3.png").arg(dir).arg(window.width()).arg(window.height()));
  }
}

TEST_F(随机同屏页, 全位置同屏按星级的全部位置出图) {
  // Two of five places can be chosen in ten ways, from "万千" to "十个", and each becomes a chart. The
  // positions now decide the number of charts, which is why the count input is disabled.
  点星级(2);
  page->参数面板().全位置同屏复选框()->setChecked(true);
  EXPECT_FALSE(page->参数面板().组数输入()->isEnabled());
  EXPECT_TRUE(有状态("全位置同屏已开启，组数不参与计算"));
  随机并等待();
  const QStringList two = 标签列表(page->随机状态().号码包映射);
  ASSERT_EQ(two.size(), 10);
  EXPECT_EQ(two.front(), "万千");
  EXPECT_EQ(two.back(), "十个");
  EXPECT_EQ(page->顶部控制区().位置列表()->selectedItems().size(), 10);
  EXPECT_EQ(s().位置名称(), "二星全位置");
  EXPECT_EQ(s().位置索引列表(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(page->参数面板().组数输入()->isEnabled());

  // "图" right after: the merged chart at the group's first position. Count 5
  // of ten half-space packages always keeps numbers.
  page->并组提取().计数按钮(5)->click();
  page->并组提取().出图按钮()->click();
  EXPECT_EQ(标签列表(page->随机状态().号码包映射), QStringList{"并组提取"});
  EXPECT_EQ(s().位置名称(), "万千");
  EXPECT_EQ(s().输出().号码包对象类型, "并组号码包");
  EXPECT_FALSE(page->并组提取().号码显示框()->toPlainText().isEmpty());
  // The counts still work on the source group, not on the merged chart.
  EXPECT_EQ(page->并组提取().来源号码包().size(), 10u);

  // Five stars leave a single position, so one chart is drawn. Its 50000 numbers are half of the
  // 100000 possible, the same share as 500 at three stars.
  点星级(5);
  随机并等待();
  EXPECT_EQ(标签列表(page->随机状态().号码包映射), QStringList{"万千百十个"});
  EXPECT_EQ(page->随机状态().号码包映射.front().second.size(), 50000);
}

TEST_F(随机同屏页, 后台任务期间忙碌且一次只跑一个) {
  点星级(1);
  // The gate has to be in place before the click; otherwise the search could finish before the
  // busy state is checked.
  加闸门();
  page->参数面板().V字图按钮()->click();
  ASSERT_TRUE(page->搜索().运行中());
  EXPECT_TRUE(有状态("正在后台筛选 V 字图，界面可继续操作..."));
  // Task numbers are counted for each kind separately, so this first V search is number 1.
  EXPECT_EQ(page->搜索().任务编号(随机任务种类::V字), 1);
  for (QWidget* widget : std::initializer_list<QWidget*>{
           page->参数面板().随机按钮(), page->参数面板().V字图按钮(),
           page->参数面板().图形搜索按钮(), page->参数面板().指标搜索按钮(),
           page->参数面板().注数输入(), page->参数面板().组数输入(),
           page->参数面板().全位置同屏复选框(), page->参数面板().随机翻组按钮()[0]}) {
    EXPECT_FALSE(widget->isEnabled());
  }
  for (const int period : {1, 3, 5}) EXPECT_FALSE(周期预设按钮(*page, period)->isEnabled());
  EXPECT_FALSE(周期条控件<QLineEdit>(*page, "自定义周期输入")->isEnabled());
  for (QPushButton* button : 指标条按钮列表(*page)) EXPECT_FALSE(button->isEnabled());
  // A second kind is refused, also from a new draw with automatic re-randomising.
  page->搜索().启动图形搜索任务("110", 100);
  EXPECT_TRUE(有状态("随机任务正在后台执行，请稍候..."));
  page->参数面板().开奖更新后自动随机复选框()->setChecked(true);
  page->update_data({.lottery_type = "trx_ffc", .reason = 页面刷新原因::实时开奖刷新});
  EXPECT_TRUE(有状态("随机任务正在后台执行，请稍候..."));
  // Still 0: the refused draw refresh used up no task number, so no plain search was started.
  EXPECT_EQ(page->搜索().任务编号(随机任务种类::普通), 0);

  gate->打开();
  等待空闲();
  EXPECT_TRUE(page->参数面板().随机按钮()->isEnabled());
  EXPECT_TRUE(page->参数面板().组数输入()->isEnabled());
  for (const int period : {1, 3, 5}) EXPECT_TRUE(周期预设按钮(*page, period)->isEnabled());
  EXPECT_EQ(page->随机状态().对象类型, "V字图");
  EXPECT_EQ(s().输出().趋势类型, "V字图");
}

TEST_F(随机同屏页, 拒绝文本) {
  // The name identifies the failing case, and the action performs the user's steps.
  struct Case {
    const char* name;
    std::function<void()> act;
    QString expected;
  };
  // The roll-backs are chosen to leave too few of the 300 draws. 295 leaves 5 for a V chart that
  // needs 8, 290 leaves 10 for a pattern of 12, and 161 leaves 139 where the indicator search
  // wants 140.
  const std::vector<Case> cases{
      {"图形只有字母", [&] { 图形搜索("abc", 100); },
       "请输入至少一个 0 或 1，1 表示命中，0 表示未中"},
      {"指标没有条件", [&] { 指标搜索({" "}, 1); }, "请至少勾选一个指标条件"},
      {"V字少于8期",
       [&] {
         退期(295);
         page->参数面板().V字图按钮()->click();
       },
       "历史数据不足，暂时无法筛选 V 字图"},
      {"图形少于L期",
       [&] {
         退期(290);
         图形搜索(QString(12, '1'), 100);
       },
       "历史数据不足，需要最近 12 期才能搜索"},
      {"指标少于140期",
       [&] {
         退期(161);
         指标搜索({条件ID("K线阳线")}, 1);
       },
       "历史数据不足，暂时无法执行指标搜索"},
  };
  点星级(1);
  for (const Case& c : cases) {
    // Each case starts from the full history, so one roll-back cannot cause the next refusal.
    退期(0);
    c.act();
    等待空闲();
    EXPECT_TRUE(有状态(c.expected)) << c.name;
    EXPECT_TRUE(page->随机状态().号码包映射.empty()) << c.name;
  }
}

TEST_F(随机同屏页, 图形按归一化的模式搜索) {
  点星级(1);
  page->搜索().设置图形对话框运行函数([](RandomPatternSearchDialog& dialog) {
    dialog.pattern_edit()->setPlainText("1, 1 0");
    dialog.match_rate_input()->setValue(50);
    return true;
  });
  page->参数面板().图形搜索按钮()->click();
  等待空闲();
  // The state keeps the normalised pattern, not the text typed with a comma and blanks.
  EXPECT_EQ(page->随机状态().图形模式, "110");
  EXPECT_EQ(page->随机状态().对象类型, "图形搜索");
  EXPECT_FALSE(page->随机状态().号码包映射.empty());
}

TEST_F(随机同屏页, 指标搜索的窗口钳制进度停止与周期切换) {
  点星级(1);
  // Shared with the worker function, which fills it on another thread. The test reads it only
  // after the page is idle.
  auto seen = std::make_shared<std::vector<指标搜索条件>>();
  page->搜索().设置搜索执行函数([seen](RandomSearchWorker& worker) {
    auto& indicator = dynamic_cast<SuiJiZhiBiaoSouSuoWorker&>(worker);
    seen->push_back(indicator.条件());
    RandomIndicatorProgress progress;
    progress.已找到 = 3;
    progress.目标数量 = 10;
    progress.尝试次数 = 7;
    // The progress carries the worker's task number, as the result does, so that the page can tell
    // which run it belongs to.
    progress.任务编号 = worker.任务编号();
    Q_EMIT indicator.jin_du_ti_shi(progress);
    while (!indicator.is_cancel_requested()) std::this_thread::sleep_for(1ms);
    // Returned only after the stop request, as a search that was cancelled with three of ten
    // charts found. It counts as a success, and the page shows those three.
    随机搜索结果 r;
    r.是否成功 = true;
    r.任务编号 = worker.任务编号();
    r.号码包映射 = 标签映射<QStringList>{{"随机1", {"1"}}, {"随机2", {"2"}}, {"随机3", {"3"}}};
    r.当前位置名称 = "万位";
    r.当前位置索引列表 = std::vector<int>{0};
    r.是否取消 = true;
    r.目标组数 = 10;
    r.连续满足期数 = 1;
    r.K线聚合期数 = 1;
    r.条件ID列表 = QStringList{indicator.条件().条件ID列表};
    return r;
  });
  page->参数面板().指标搜索按钮()->click();
  RandomIndicatorSearchDialog* dialog = page->搜索().指标搜索对话框();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());

  指标搜索({条件ID("K线阳线")}, 0);
  ASSERT_TRUE(dialog->is_running());
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return 有以此结尾的状态("已找到 3/10 张，已尝试 7 次"); }, 30000));
  // Closing during a search does not hide the dialog, so the stop button stays within reach.
  dialog->close_button()->click();
  EXPECT_TRUE(dialog->isVisible());
  dialog->stop_button()->click();
  EXPECT_TRUE(dialog->is_stopping());
  EXPECT_TRUE(有状态("正在停止指标搜索，请稍候..."));
  等待空闲();
  ASSERT_EQ(seen->size(), 1u);
  // The window of 0 was raised to 1 before it reached the worker.
  EXPECT_EQ(seen->at(0).连续满足期数, 1);
  EXPECT_EQ(page->随机状态().号码包映射.size(), 3u);
  EXPECT_TRUE(有以此结尾的状态("，已按停止请求结束"));
  EXPECT_EQ(dialog->status_label()->text(),
            "指标搜索完成：按单期K线、1根确认窗口，已生成 3/10 张。");
  EXPECT_FALSE(dialog->is_running());

  // The window is clamped to 20.
  指标搜索({条件ID("K线阳线")}, 35);
  ASSERT_TRUE(page->搜索().运行中());
  dialog->stop_button()->click();
  等待空闲();
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ(seen->at(1).连续满足期数, 20);

  // The period in use again changes nothing; a new one clears the indicator charts.
  周期预设按钮(*page, 1)->click();
  EXPECT_EQ(page->随机状态().号码包映射.size(), 3u);
  // Indicator charts were judged on one-draw bars, so a switch to three-draw bars makes them
  // invalid and the page clears them. The position chosen by the search is kept.
  周期预设按钮(*page, 3)->click();
  EXPECT_TRUE(page->随机状态().号码包映射.empty());
  EXPECT_TRUE(有状态("K线周期已从单期切换为3期，原指标搜索结果已清空，请重新搜索。"));
  EXPECT_TRUE(有状态("随机同屏趋势图已清空"));
  EXPECT_FALSE(page->部件().画布()->isVisibleTo(page.get()));
  EXPECT_EQ(s().位置名称(), "万位");

  // The same switch under plain random charts keeps them.
  page->搜索().设置搜索执行函数([](RandomSearchWorker& worker) { return worker.执行(); });
  随机并等待();
  周期预设按钮(*page, 5)->click();
  EXPECT_EQ(page->随机状态().号码包映射.size(), 10u);

  // Closing the idle dialog forgets it; the next click makes a new one.
  dialog->close_button()->click();
  // The page may drop its pointer only once the event loop has run, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([this] { return page->搜索().指标搜索对话框() == nullptr; }, 5000));
}

TEST_F(随机同屏页, 旧任务编号的结果不改任何东西) {
  点星级(1);
  随机并等待();
  const 随机号码包映射 before = page->随机状态().号码包映射;
  page->搜索().设置搜索执行函数([](RandomSearchWorker& worker) {
    // A real search runs, but its result carries the previous task number, as if it belonged to a
    // run that had been replaced.
    随机搜索结果 r = worker.执行();
    r.任务编号 = worker.任务编号() - 1;
    return r;
  });
  // Clears the success text of the first run, which would otherwise match the check below.
  statuses.clear();
  随机并等待();
  EXPECT_EQ(page->随机状态().号码包映射, before);
  EXPECT_FALSE(std::ranges::any_of(
      statuses, [](const QString& t) { return t.startsWith("随机同屏已生成"); }));
  // The controls come back although the result was dropped, so leaving the busy state must not
  // depend on accepting a result.
  EXPECT_TRUE(page->参数面板().随机按钮()->isEnabled());
}

TEST_F(随机同屏页, 开奖更新后自动随机替换指标图) {
  点星级(1);
  page->搜索().设置搜索执行函数([](RandomSearchWorker& worker) {
    // Only indicator searches get the made-up chart. The plain search that the new draw starts
    // runs for real.
    if (qobject_cast<SuiJiZhiBiaoSouSuoWorker*>(&worker) == nullptr) return worker.执行();
    随机搜索结果 r;
    r.是否成功 = true;
    r.任务编号 = worker.任务编号();
    r.号码包映射 = 标签映射<QStringList>{{"随机1", {"1", "2"}}};
    r.当前位置名称 = "万位";
    r.当前位置索引列表 = std::vector<int>{0};
    return r;
  });
  指标搜索({条件ID("K线阳线")}, 1);
  等待空闲();
  ASSERT_EQ(page->随机状态().对象类型, "指标搜索");
  page->参数面板().开奖更新后自动随机复选框()->setChecked(true);
  EXPECT_TRUE(有状态("已开启开奖更新后自动随机"));
  page->update_data({.lottery_type = "trx_ffc", .reason = 页面刷新原因::实时开奖刷新});
  等待空闲();
  // The object type proves the replacement. The label would not, because the made-up indicator
  // chart is also called "随机1".
  EXPECT_EQ(page->随机状态().对象类型, "随机号码包");
  EXPECT_EQ(标签列表(page->随机状态().号码包映射).front(), "随机1");
  EXPECT_EQ(s().输出().趋势类型, "随机同屏");
}

TEST_F(随机同屏页, 换星级和新页签清空随机状态) {
  点星级(2);
  随机并等待();
  page->并组提取().计数按钮(3)->click();
  ASSERT_FALSE(page->随机状态().号码包映射.empty());
  // A change of star clears the charts and the merge panel's source, whose numbers have the wrong
  // length for the new star. The chosen counts are independent of the star and stay.
  点星级(3);
  EXPECT_TRUE(page->随机状态().号码包映射.empty());
  EXPECT_TRUE(page->并组提取().来源号码包().empty());
  EXPECT_EQ(page->并组提取().计数集合(), std::set<int>{3});
  EXPECT_EQ(page->参数面板().注数输入()->value(), 500);

  随机并等待();
  page->参数面板().全位置同屏复选框()->setChecked(true);
  page->参数面板().开奖更新后自动随机复选框()->setChecked(true);
  // A new tab resets more than a change of star does: the counts, the all-positions box, the bets
  // and the star itself go back to their first values. The box for automatic re-randomising is the
  // exception and stays checked.
  ASSERT_TRUE(page->重置为新工作页签());
  EXPECT_TRUE(page->随机状态().号码包映射.empty());
  EXPECT_TRUE(page->并组提取().计数集合().empty());
  EXPECT_FALSE(page->参数面板().全位置同屏复选框()->isChecked());
  EXPECT_TRUE(page->参数面板().组数输入()->isEnabled());
  EXPECT_EQ(page->参数面板().注数输入()->value(), 5);
  EXPECT_TRUE(page->参数面板().开奖更新后自动随机复选框()->isChecked());
  EXPECT_EQ(s().星级(), 0);
}

}  // namespace 随机同屏模块_test
