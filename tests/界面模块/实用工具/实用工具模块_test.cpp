#include "界面模块/实用工具/实用工具模块.h"

#include "common/后台任务.h"
#include "大底号码文本.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/实用工具/condition_widgets.h"
#include "界面模块/实用工具/shrinkage_result_model.h"
#include "界面模块/实用工具/ssc_shrinkage_text.h"
#include "界面模块/缩水工具/缩水工具模块.h"
#include "缩水条件页签遍历.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace 实用工具模块_test {

class 实用工具页 : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    connect_status();
    page->resize(1280, 800);
  }

  void connect_status() {
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
  }

  // Every condition tab shown once, as a user going through them would.
  UtilityShrinkageUiMixin& ui() {
    遍历全部条件页签(page->shrinkage_ui());
    return page->shrinkage_ui();
  }
  UtilityShrinkageLogicMixin& logic() { return page->shrinkage_logic(); }
  ConditionChipRow* row(const char* key) {
    return ui().registry().condition_rows.at(QString::fromUtf8(key));
  }

  // Presses 执行缩水 and waits for the background run to be shown.
  void run() {
    ui().calculate_button()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  }

  QString text(QLabel* label) const { return label->text(); }

  // A fresh page whose runs compute only once `gate` opens; `gated_runs`
  // counts the runs that reached it.
  void open_gated(std::shared_future<void> gate) {
    page.reset(BaseModule::create<实用工具模块>(
        nullptr, [this, gate](const ssc_shrinkage::SscShrinkageCriteria& criteria) {
          ++gated_runs;
          gate.wait();
          return ssc_shrinkage::calculate_shrinkage(criteria);
        }));
    connect_status();
  }

  std::unique_ptr<实用工具模块> page;
  QStringList statuses;
  std::atomic<int> gated_runs{0};
};

}  // namespace 实用工具模块_test

using namespace 实用工具模块_test;

TEST_F(实用工具页, 新页面是二星工作台且结果待执行) {
  EXPECT_EQ(page->module_name(), "实用工具");
  EXPECT_EQ(page->current_tool(), "shrinkage");
  EXPECT_TRUE(page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->isChecked());
  EXPECT_FALSE(page->tool_nav_buttons().at(QStringLiteral("betting"))->isChecked());
  EXPECT_EQ(text(ui().original_count_label()), "100 注");
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  EXPECT_EQ(
      text(ui().detail_label()),
      "请先选择缩水条件，再点击“执行缩水”。当前不会自动生成基础全包，避免五星全量号码拖慢软件。");
  EXPECT_EQ(text(ui().single_stake_label()), "2星 2元/注");
  EXPECT_EQ(page->betting_tabs()->count(), 9);
  EXPECT_FALSE(logic().has_result());
}

// On a switch to 五星缩水 the basic tab's rows make their widgets over
// several turns of the event loop; every condition is registered at once
// and works before its row is drawn, and the row shows it when it comes.
TEST_F(实用工具页, 五星切换后条件行分批建成而条件立即可用) {
  UtilityShrinkageUiMixin& shrinkage = page->shrinkage_ui();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  shrinkage.star_buttons().at(5)->click();
  ASSERT_TRUE(shrinkage.condition_tabs_builder().has_pending_rows());
  const auto& rows = shrinkage.registry().condition_rows;
  for (const char* key : {"pos_0", "pos_4", "span", "sum", "max_digit", "min_digit", "dan5"}) {
    ASSERT_TRUE(rows.contains(QString::fromUtf8(key))) << key;
  }
  ConditionChipRow* span = rows.at(QStringLiteral("span"));
  ConditionChipRow* last = rows.at(QStringLiteral("min_digit"));
  EXPECT_FALSE(last->contents_built());
  span->toggle_value(QStringLiteral("3"));
  shrinkage.calculate_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  // Five digits whose largest and smallest differ by 3: 7 windows of
  // 4^5 - 2·3^5 + 2^5 numbers.
  EXPECT_EQ(logic().current_display_numbers().size(), 3990);
  EXPECT_EQ(logic().current_display_numbers().first(), "00003");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !shrinkage.condition_tabs_builder().has_pending_rows(); }, 20000));
  for (const auto& [key, row] : rows) {
    EXPECT_TRUE(row->contents_built()) << key.toStdString();
  }
  EXPECT_TRUE(span->chip_buttons().at(QStringLiteral("3"))->isChecked());
  EXPECT_FALSE(span->chip_buttons().at(QStringLiteral("4"))->isChecked());
  // A switch meanwhile drops the rows still waiting with their tab.
  shrinkage.star_buttons().at(4)->click();
  shrinkage.star_buttons().at(3)->click();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !shrinkage.condition_tabs_builder().has_pending_rows(); }, 20000));
  EXPECT_FALSE(shrinkage.registry().condition_rows.contains(QStringLiteral("pos_0")));
  for (const auto& [key, row] : shrinkage.registry().condition_rows) {
    EXPECT_TRUE(row->contents_built()) << key.toStdString();
  }
}

TEST_F(实用工具页, 跨度零的直选与组选) {
  row("span")->toggle_value(QStringLiteral("0"));
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  run();
  EXPECT_EQ(text(ui().filtered_count_label()), "10 注");
  EXPECT_EQ(text(ui().reduction_label()), "90.0%");
  EXPECT_EQ(text(ui().amount_label()), "20 元");
  EXPECT_EQ(text(ui().active_count_label()), "已启用 1 条");
  EXPECT_EQ(text(ui().detail_label()), "已启用条件：跨度；当前为直选。");
  EXPECT_EQ(ui().result_model()->rowCount(), 10);
  EXPECT_EQ(ui().result_model()->number(1), "11");
  EXPECT_EQ(ui().result_model()->index(1, 0).data().toString(), "2");
  EXPECT_EQ(statuses.count(QStringLiteral("缩水计算完成")), 1);
  ui().group_result_checkbox()->click();
  EXPECT_FALSE(ui().direct_result_checkbox()->isChecked());
  EXPECT_EQ(text(ui().filtered_count_label()), "10 组");
  EXPECT_EQ(text(ui().result_label()), "组号结果（组选）");
  EXPECT_EQ(logic().current_display_numbers().first(), "00");
}

TEST_F(实用工具页, 组选对直选空间计算缩水比例且复选框总是一对) {
  row("span")->select_all();
  run();
  EXPECT_EQ(text(ui().filtered_count_label()), "100 注");
  ui().direct_result_checkbox()->click();  // unchecking 直选 checks 组选
  EXPECT_TRUE(ui().group_result_checkbox()->isChecked());
  EXPECT_EQ(text(ui().filtered_count_label()), "55 组");
  EXPECT_EQ(text(ui().reduction_label()), "45.0%");
  EXPECT_EQ(logic().current_display_numbers().mid(0, 3), (QStringList{"00", "01", "02"}));
  ui().group_result_checkbox()->click();
  EXPECT_TRUE(ui().direct_result_checkbox()->isChecked());
  EXPECT_EQ(text(ui().filtered_count_label()), "100 注");
}

TEST_F(实用工具页, 五星全量只列五千行而复制全部) {
  ui().set_star_count(5);
  row("pos_0")->select_all();
  run();
  EXPECT_EQ(text(ui().filtered_count_label()), "100,000 注");
  EXPECT_EQ(text(ui().original_count_label()), "100,000 注");
  EXPECT_EQ(text(ui().amount_label()), "200,000 元");
  EXPECT_EQ(ui().result_model()->rowCount(), 5000);
  EXPECT_TRUE(
      text(ui().detail_label()).endsWith(QStringLiteral("；当前为直选，仅显示前 5000 注。")));
  ui().copy_result_button()->click();
  EXPECT_EQ(QApplication::clipboard()->text().count(u'\n'), 99999);
  EXPECT_TRUE(statuses.contains(QStringLiteral("已复制 100000 条当前结果")));
}

TEST_F(实用工具页, 十七条条件只列前十六个名字) {
  ui().set_star_count(5);
  for (const char* key :
       {"pos_0", "pos_1", "pos_2", "pos_3", "pos_4", "span", "sum_tail", "dan1", "dan2", "dan3",
        "dan4", "dan5", "max_digit", "min_digit", "middle_digit"}) {
    row(key)->select_all();
  }
  row("big_ratio")->select_all();
  row("odd_ratio")->select_all();
  run();
  EXPECT_EQ(text(ui().active_count_label()), "已启用 17 条");
  const QString detail = text(ui().detail_label());
  EXPECT_TRUE(detail.contains(QStringLiteral("...；当前为直选")));
  EXPECT_EQ(detail.count(QStringLiteral("、")), 15);
}

TEST_F(实用工具页, 改条件后结果待执行且兑奖请先执行) {
  row("span")->toggle_value(QStringLiteral("0"));
  run();
  row("span")->toggle_value(QStringLiteral("1"));
  EXPECT_EQ(ui().result_model()->rowCount(), 0);
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  EXPECT_EQ(text(ui().detail_label()),
            "条件已变化，组号结果不会自动刷新。选好条件后点击“执行缩水”再出号。");
  EXPECT_EQ(text(ui().prize_status_label()), "请先执行缩水生成组号结果，再进行兑奖检查。");
  EXPECT_FALSE(logic().has_result());
}

// A refresh of the page (a lottery named, a refresh the window deferred
// until the page came back) never runs the shrinkage itself: conditions the
// user chose stay waiting for 执行缩水, whether the workbench was made at
// once or prepared in shares beneath the page on screen; a result already
// shown belongs to the lottery before and is marked stale.
TEST_F(实用工具页, 页面刷新不自行执行缩水) {
  for (const bool prepared : {false, true}) {
    for (const bool with_result : {false, true}) {
      SCOPED_TRACE(testing::Message() << "prepared " << prepared << ", result " << with_result);
      QStackedWidget holder;
      holder.resize(1280, 800);
      page.reset(BaseModule::create<实用工具模块>());
      if (prepared) {
        holder.addWidget(new QWidget(&holder));
        holder.addWidget(page.get());
        holder.show();
        ASSERT_TRUE(page->有待准备());
        for (int turn = 0; page->有待准备() && turn < 1000; ++turn) {
          page->准备下一份();
          QCoreApplication::processEvents();
        }
        ASSERT_FALSE(page->有待准备());
      }
      row("span")->toggle_value(QStringLiteral("0"));
      if (with_result) {
        run();
        ASSERT_TRUE(logic().has_result());
      }
      row("span")->toggle_value(QStringLiteral("1"));  // chosen, not yet run
      const QString waiting = text(ui().detail_label());
      页面刷新上下文 context;
      context.lottery_name = QStringLiteral("重庆时时彩");
      page->update_data(context);
      QCoreApplication::processEvents();
      EXPECT_FALSE(logic().is_running());
      EXPECT_FALSE(logic().has_result());
      EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
      EXPECT_EQ(text(ui().detail_label()), waiting);
      holder.removeWidget(page.get());
      page.reset();
    }
  }
}

TEST_F(实用工具页, 运行中改条件丢弃旧结果) {
  std::promise<void> release;
  open_gated(release.get_future().share());
  ui().set_star_count(5);
  row("pos_0")->select_all();
  ui().calculate_button()->click();
  ASSERT_TRUE(logic().is_running());
  ASSERT_TRUE(QTest::qWaitFor([this] { return gated_runs.load() == 1; }, 20000));
  row("pos_1")->toggle_value(QStringLiteral("3"));  // while the run computes
  release.set_value();
  // The stale run ends; what it posted back, if anything, arrives.
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  QCoreApplication::processEvents();
  EXPECT_FALSE(logic().is_running());
  EXPECT_FALSE(logic().has_result());
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  EXPECT_EQ(ui().result_model()->rowCount(), 0);
  EXPECT_FALSE(statuses.contains(QStringLiteral("缩水计算完成")));
}

// Switching 直选/组选 or the stake tier while a run computes keeps the run:
// it makes both lists, and its result shows in the mode and tier on show.
TEST_F(实用工具页, 运行中切换直选组选与金额档位保留运行) {
  std::promise<void> release;
  open_gated(release.get_future().share());
  row("span")->select_all();
  ui().calculate_button()->click();
  ASSERT_TRUE(logic().is_running());
  ui().group_result_checkbox()->click();
  ui().stake_mode_combo()->setCurrentText(QStringLiteral("1角"));
  EXPECT_TRUE(logic().is_running());
  EXPECT_EQ(text(ui().detail_label()), "正在执行缩水，请稍候…");
  EXPECT_EQ(text(ui().filtered_count_label()), "计算中");
  EXPECT_EQ(text(ui().result_label()), "组号结果（组选）");
  release.set_value();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  ASSERT_TRUE(logic().has_result());
  EXPECT_EQ(text(ui().filtered_count_label()), "55 组");
  EXPECT_EQ(text(ui().amount_label()), "5.5 元");
  EXPECT_EQ(text(ui().detail_label()), "已启用条件：跨度；当前为组选。");
  EXPECT_EQ(statuses.count(QStringLiteral("缩水计算完成")), 1);
}

// The 大底 A/B operation parses on the worker: a 30000-number text leaves
// the GUI thread at once and the result arrives, first occurrences kept.
TEST_F(实用工具页, 大底集合在后台解析) {
  ui().set_star_count(5);
  QString a;
  QString b;
  for (int n = 0; n < 30000; ++n) {
    a += QStringLiteral("%1 ").arg(n * 3, 5, 10, QLatin1Char('0'));
    b += QStringLiteral("%1\n").arg(n * 2, 5, 10, QLatin1Char('0'));
  }
  const auto& r = ui().registry();
  r.big_set_a->setPlainText(a + a);  // every number twice
  r.big_set_b->setPlainText(b);
  logic().process_big_set(实用工具词汇::BigSetOperation::intersection);
  EXPECT_TRUE(logic().is_running());  // nothing parsed yet on this thread
  EXPECT_EQ(text(ui().filtered_count_label()), "计算中");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  // multiples of 6 below 60000
  EXPECT_EQ(text(ui().filtered_count_label()), "10,000 注");
  EXPECT_EQ(logic().current_display_numbers().mid(0, 3), (QStringList{"00000", "00006", "00012"}));
}

// A pasted 大底 of 30,000 numbers is made into the box's text off the GUI
// thread: both kinds of box read it back exactly, take typing again and
// count it as their condition.
TEST_F(实用工具页, 粘贴三万注大底原样读回) {
  ui().set_star_count(5);
  const QString pasted = 三万注大底();
  QApplication::clipboard()->setText(pasted);
  const auto& r = ui().registry();
  TextRulePanel* panel = r.big_condition_panels.front();
  QSignalSpy changed(panel, &TextRulePanel::changed);
  r.big_set_input_buttons.at(QStringLiteral("a")).paste->click();
  panel->paste_button()->click();
  for (QPlainTextEdit* box : {r.big_set_a, panel->text_edit()}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->toPlainText() == pasted; }, 20000));
    EXPECT_EQ(box->document()->blockCount(), 30000);
    EXPECT_FALSE(box->isReadOnly());
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral(" 12345"));
    EXPECT_EQ(box->toPlainText(), pasted + QStringLiteral(" 12345"));
  }
  EXPECT_GE(changed.count(), 1);
  EXPECT_TRUE(panel->is_active());

  r.big_set_b->setPlainText(QStringLiteral("00003 00004 00007 89998 12345"));
  logic().process_big_set(实用工具词汇::BigSetOperation::intersection);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  EXPECT_EQ(text(ui().filtered_count_label()), "4 注");  // the typed one too
}

// A clear pressed while a long paste is still being made wins: the box
// stays empty when the made text would have arrived.
TEST_F(实用工具页, 粘贴未完成时清空以清空为准) {
  ui().set_star_count(5);
  QApplication::clipboard()->setText(三万注大底());
  const auto& r = ui().registry();
  TextRulePanel* panel = r.big_condition_panels.front();
  const BigSetInputButtons& set_a = r.big_set_input_buttons.at(QStringLiteral("a"));
  const std::vector<std::tuple<QPushButton*, QPushButton*, QPlainTextEdit*>> boxes{
      {set_a.paste, set_a.clear, r.big_set_a},
      {panel->paste_button(), panel->clear_button(), panel->text_edit()}};
  for (const auto& [paste, clear, box] : boxes) {
    box->setPlainText(QStringLiteral("12345"));
    paste->click();
    clear->click();
  }
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  QCoreApplication::sendPostedEvents();
  for (const auto& [paste, clear, box] : boxes) {
    EXPECT_TRUE(box->toPlainText().isEmpty());
    EXPECT_FALSE(box->isReadOnly());
  }
  EXPECT_FALSE(panel->is_active());
}

TEST_F(实用工具页, 兑奖) {
  row("span")->toggle_value(QStringLiteral("1"));
  run();  // 01, 10, 12, 21, ...
  ui().prize_number_input()->setText(QStringLiteral("21"));
  ui().prize_button()->click();
  EXPECT_EQ(text(ui().prize_status_label()), "命中：开奖号码 21 在当前直选结果中。");
  ui().prize_number_input()->setText(QStringLiteral("33"));
  ui().prize_button()->click();
  EXPECT_EQ(text(ui().prize_status_label()), "未命中：开奖号码 33 不在当前直选结果中。");
  ui().group_result_checkbox()->click();
  ui().prize_number_input()->setText(QStringLiteral("21"));
  ui().prize_button()->click();
  EXPECT_EQ(text(ui().prize_status_label()), "命中：开奖号码 21 在当前组选结果中。");
  ui().prize_number_input()->setText(QStringLiteral("2"));
  run();
  EXPECT_EQ(text(ui().prize_status_label()), "开奖号码应为 2 位数字。");

  ui().set_star_count(5);
  ui().prize_number_input()->setText(QStringLiteral("1 2 3"));
  ui().prize_button()->click();
  EXPECT_EQ(ui().prize_number_input()->text(), "123");
  EXPECT_EQ(text(ui().prize_status_label()), "开奖号码应为 5 位数字。");
}

TEST_F(实用工具页, 大底集合运算) {
  const auto& r = ui().registry();
  r.big_set_a->setPlainText(QStringLiteral("12 34"));
  r.big_set_b->setPlainText(QStringLiteral("34 56"));
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");  // editing sets marks nothing
  using Op = 实用工具词汇::BigSetOperation;
  const std::vector<std::pair<Op, QStringList>> cases{
      {Op::intersection, {"34"}}, {Op::union_, {"12", "34", "56"}}, {Op::symmetric, {"12", "56"}},
      {Op::a_minus_b, {"12"}},    {Op::b_minus_a, {"56"}},
  };
  for (const auto& [operation, numbers] : cases) {
    logic().process_big_set(operation);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
    EXPECT_EQ(logic().current_display_numbers(), numbers);
    EXPECT_EQ(text(ui().original_count_label()), "100 注");
  }
  for (const auto& [operation, radio] : r.big_set_operation_buttons) {
    EXPECT_EQ(radio->isChecked(), operation == Op::b_minus_a);
  }
  EXPECT_TRUE(statuses.contains(QStringLiteral("B排除A处理完成：1 注，结果已显示在右侧组号结果")));
  r.big_set_operation_buttons.front().second->setChecked(true);
  r.big_set_start_button->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  EXPECT_EQ(text(ui().detail_label()), "已启用条件：大底集合：AB交集；当前为直选。");

  ui().set_star_count(3);
  ui().registry().big_set_a->setPlainText(QStringLiteral("12 34"));
  ui().registry().big_set_b->setPlainText(QStringLiteral("34 56"));
  logic().process_big_set(Op::union_);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  EXPECT_TRUE(logic().current_display_numbers().isEmpty());
}

TEST_F(实用工具页, 重置本页与重置全部) {
  const auto& r = ui().registry();
  row("span")->toggle_value(QStringLiteral("2"));
  r.match_rows[0].edits[0]->setText(QStringLiteral("12"));
  r.match_rows[0].buttons.at(1)->setChecked(true);
  ui().tolerance_max_input()->setValue(2);
  ui().condition_tabs()->setCurrentIndex(0);
  const auto pages_before = ui().condition_tabs()->widget(0);
  // 重置本页 of the basic tab: its first button of that kind.
  QPushButton* reset = nullptr;
  for (auto* button : pages_before->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("重置本页")) {
      reset = button;
    }
  }
  ASSERT_NE(reset, nullptr);
  reset->click();
  EXPECT_FALSE(row("span")->is_active());
  EXPECT_TRUE(r.match_rows[0].edits[0]->text().isEmpty());
  EXPECT_FALSE(r.match_rows[0].buttons.at(1)->isChecked());
  EXPECT_EQ(ui().tolerance_max_input()->value(), 2);
  EXPECT_EQ(text(ui().detail_label()), "已重置基础条件，请重新选择条件后点击“执行缩水”。");
  EXPECT_TRUE(statuses.contains(QStringLiteral("已重置基础条件")));

  r.dan_group_rows[0].repeat_button->click();  // 不记重
  r.big_set_operation_buttons.back().second->setChecked(true);
  ui().reset_all_button()->click();
  EXPECT_EQ(ui().tolerance_max_input()->value(), 0);
  EXPECT_EQ(r.dan_group_rows[0].repeat_button->text(), "记重");
  EXPECT_TRUE(r.big_set_operation_buttons.front().second->isChecked());
  EXPECT_EQ(text(ui().detail_label()), "已重置全部缩水条件，请重新选择条件后点击“执行缩水”。");
}

TEST_F(实用工具页, 金额档位与金额文字) {
  ui().stake_mode_combo()->setCurrentText(QStringLiteral("2厘"));
  EXPECT_EQ(text(ui().single_stake_label()), "2星 0.002元/注");
  row("pos_3")->toggle_value(QStringLiteral("1"));
  row("pos_4")->toggle_value(QStringLiteral("1"));
  run();
  EXPECT_EQ(text(ui().amount_label()), "0.002 元");
  ui().stake_mode_combo()->setCurrentText(QStringLiteral("1角"));
  EXPECT_EQ(text(ui().amount_label()), "0.1 元");
}

TEST_F(实用工具页, 彩种更新丢弃结果) {
  row("span")->toggle_value(QStringLiteral("0"));
  run();
  ASSERT_TRUE(logic().has_result());
  page->update_data(
      {.lottery_type = QStringLiteral("cqssc"), .lottery_name = QStringLiteral(" 重庆时时彩 ")});
  EXPECT_FALSE(logic().has_result());
  EXPECT_EQ(logic().current_lottery_name(), "重庆时时彩");
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
}

TEST_F(实用工具页, 倍投计算器按页签首次显示时才建) {
  page->tool_nav_buttons().at(QStringLiteral("betting"))->click();
  ASSERT_EQ(page->betting_tabs()->count(), 9);
  EXPECT_TRUE(page->is_betting_calculator_built(BettingCalculatorKind::regular));
  for (const BettingCalculatorKind kind :
       {BettingCalculatorKind::fibonacci, BettingCalculatorKind::push_wave,
        BettingCalculatorKind::advanced}) {
    EXPECT_FALSE(page->is_betting_calculator_built(kind));
  }
  page->betting_tabs()->setCurrentIndex(betting_calculator_index(BettingCalculatorKind::advanced));
  EXPECT_TRUE(page->is_betting_calculator_built(BettingCalculatorKind::advanced));
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::fibonacci));
  EXPECT_FALSE(page->betting_tabs()->currentWidget()->findChildren<QTableView*>().isEmpty());
}

// The calculators chosen while the page is hidden: its first show builds
// the tab on show.
TEST_F(实用工具页, 隐藏时选中倍投计算器显示后建好当前页签) {
  page->tool_nav_buttons().at(QStringLiteral("betting"))->click();
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::regular));
  page->show();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return page->is_betting_calculator_built(BettingCalculatorKind::regular); }, 5000));
  EXPECT_EQ(page->current_tool(), "betting");
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::fibonacci));
}

// On a page on screen the click shows the tool's frame and the calculator
// on show comes in a later turn, unless another tool was chosen meanwhile:
// then it comes when the calculators are chosen again.
TEST_F(实用工具页, 点击倍投计算器在下一轮建好当前页签) {
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  page->tool_nav_buttons().at(QStringLiteral("betting"))->click();
  page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->click();
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::regular));
  // A zero timer set now runs after the turn the click asked for.
  bool later_turn = false;
  QTimer::singleShot(0, page.get(), [&] { later_turn = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return later_turn; }, 5000));
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::regular));

  page->tool_nav_buttons().at(QStringLiteral("betting"))->click();
  EXPECT_EQ(page->current_tool(), "betting");
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::regular));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return page->is_betting_calculator_built(BettingCalculatorKind::regular); }, 5000));
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::fibonacci));
  EXPECT_TRUE(page->betting_tabs()->currentWidget()->isVisible());
}

TEST_F(实用工具页, 打开倍投计算器) {
  EXPECT_TRUE(page->open_betting_calculator(QStringLiteral("M中N倍投")));
  EXPECT_EQ(page->current_tool(), "betting");
  EXPECT_EQ(page->betting_tabs()->tabText(page->betting_tabs()->currentIndex()), "目标命中倍投");
  EXPECT_TRUE(statuses.contains(QStringLiteral("已打开倍投计算器 / 目标命中倍投")));
  EXPECT_TRUE(page->open_betting_calculator(QStringLiteral("  高级倍投 ")));
  EXPECT_EQ(page->betting_tabs()->tabText(page->betting_tabs()->currentIndex()), "高级倍投");
  EXPECT_TRUE(page->open_betting_calculator());
  EXPECT_TRUE(statuses.contains(QStringLiteral("已打开倍投计算器")));
  EXPECT_TRUE(page->open_betting_calculator(QStringLiteral("不存在")));
  EXPECT_EQ(page->betting_tabs()->tabText(page->betting_tabs()->currentIndex()), "高级倍投");
  EXPECT_TRUE(statuses.contains(QStringLiteral("已打开倍投计算器 / 不存在")));
  page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->click();
  page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->click();
  EXPECT_TRUE(page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->isChecked());
  EXPECT_TRUE(statuses.contains(QStringLiteral("已切换到缩水工具")));
  EXPECT_EQ(UtilityToolsModule::_tool_title(QStringLiteral("x")), "实用工具");
}

// A run that fails shows "输入有误：" and the user's text of the error:
// a Chinese engine message as it is, any other invalid value the format
// hint, any other error the workbench's default; the result shown before
// goes, and a later tier change leaves the result pending.
TEST_F(实用工具页, 执行出错时显示输入有误与用户提示) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    QString shown;
  };
  const QString format_hint = QStringLiteral("输入内容格式不正确，请检查后重新输入。");
  const QString fallback = QStringLiteral("缩水计算失败，请检查输入条件后重试。");
  const std::vector<Case> cases = {
      {"位置超出时时彩五位",
       [] {
         ssc_shrinkage::SscShrinkageCriteria criteria;
         criteria.selected_positions = {0, 7};
         ssc_shrinkage::calculate_shrinkage(criteria);
       },
       QStringLiteral("时时彩位置只能是 0-4，当前为 7")},
      {"范围文本不是整数", [] { ssc_shrinkage::parse_range_text("三到八", "和值"); },
       QStringLiteral("和值请输入整数或范围，例如 3-8")},
      {"两码指标未知",
       [] { throw ssc_shrinkage::ShrinkageInputError("  未知的两码指标类型：距离  "); },
       QStringLiteral("未知的两码指标类型：距离")},
      {"无中文的输入错误", [] { throw ssc_shrinkage::ShrinkageInputError("bad digit 12"); },
       format_hint},
      {"带技术词的输入错误",
       [] { throw ssc_shrinkage::ShrinkageInputError("号码读取失败 [Errno 5]"); }, format_hint},
      {"其他错误", [] { throw std::runtime_error("数据库已锁定"); }, fallback},
      {"非标准异常", [] { throw 42; }, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool fail = false;
    page.reset(BaseModule::create<实用工具模块>(
        nullptr, [&fail, &c](const ssc_shrinkage::SscShrinkageCriteria& criteria) {
          if (fail) c.fail();
          return ssc_shrinkage::calculate_shrinkage(criteria);
        }));
    statuses.clear();
    connect_status();
    row("span")->select_all();
    run();
    ASSERT_EQ(ui().result_model()->rowCount(), 100);
    fail = true;
    run();
    EXPECT_FALSE(logic().has_result());
    EXPECT_EQ(text(ui().detail_label()), QStringLiteral("输入有误：") + c.shown);
    EXPECT_TRUE(statuses.contains(QStringLiteral("缩水计算失败：") + c.shown));
    EXPECT_EQ(text(ui().result_label()), "组号结果：输入有误");
    EXPECT_EQ(text(ui().active_count_label()), "输入有误");
    for (QLabel* label : {ui().original_count_label(), ui().filtered_count_label(),
                          ui().reduction_label(), ui().amount_label()}) {
      EXPECT_EQ(text(label), "-");
    }
    EXPECT_EQ(ui().result_model()->rowCount(), 0);
    EXPECT_TRUE(logic().current_display_numbers().isEmpty());
    EXPECT_EQ(text(ui().prize_status_label()), "当前条件输入有误，暂不能兑奖。");
    ui().copy_result_button()->click();
    EXPECT_TRUE(statuses.contains(QStringLiteral("暂无可复制的组号结果")));
    ui().stake_mode_combo()->setCurrentText(QStringLiteral("1角"));
    EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  }
}

// A measurement, not a check (run with --gtest_also_run_disabled_tests):
// the longest the GUI thread went without turning its event loop while a
// run over the 100000 five-star space went and its result was shown, and
// what showing that result again (a stake tier change) costs on it.
TEST_F(实用工具页, DISABLED_五星全量结果在界面线程的耗时) {
  // The page's own first display (every widget's first paint) comes before
  // any click in use: measured alone, so the first run shows only its share.
  qint64 display_gap = 0;
  {
    QElapsedTimer since_tick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { display_gap = std::max(display_gap, since_tick.restart()); });
    since_tick.start();
    ticker.start();
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTest::qWait(200);
  }
  ui().set_star_count(5);
  row("pos_0")->select_all();
  QTest::qWait(50);
  // Per run the longest gap; the machine's own stalls vary from run to run,
  // the GUI thread's share of a run shows in every one.
  std::vector<qint64> gaps;
  for (int round = 0; round < 7; ++round) {
    qint64 longest_gap = 0;
    QElapsedTimer since_tick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest_gap = std::max(longest_gap, since_tick.restart()); });
    since_tick.start();
    ticker.start();
    run();
    QTest::qWait(20);
    ticker.stop();
    gaps.push_back(longest_gap);
    // A condition changed and changed back: the same run is pending again.
    row("pos_1")->toggle_value(QStringLiteral("3"));
    row("pos_1")->toggle_value(QStringLiteral("3"));
  }
  // The first run also pays for the first result display (table rows, texts).
  const qint64 first = gaps.front();
  std::sort(gaps.begin(), gaps.end());
  run();
  std::vector<qint64> redisplay;
  for (const char* tier : {"1角", "2元", "1角", "2元", "1角"}) {
    QElapsedTimer timer;
    timer.start();
    ui().stake_mode_combo()->setCurrentText(QString::fromUtf8(tier));
    redisplay.push_back(timer.elapsed());
  }
  std::sort(redisplay.begin(), redisplay.end());
  std::cout << "longest event-loop gap of the page's first display: " << display_gap << " ms\n"
            << "longest event-loop gap of the first 100000 run: " << first << " ms\n"
            << "longest event-loop gap per 100000 run: least " << gaps.front() << " ms, median "
            << gaps[gaps.size() / 2] << " ms, most " << gaps.back() << " ms\n"
            << "redisplay of a 100000 result: median " << redisplay[2] << " ms, max "
            << redisplay.back() << " ms\n";
  EXPECT_EQ(ui().result_model()->rowCount(), 5000);
}

TEST(实用工具页注册, 两个页面名得到同一种页面) {
  注册实用工具页面();
  注册缩水工具页面();
  for (const auto& [unit, name] :
       {std::pair{QStringLiteral("界面模块.实用工具"), QStringLiteral("实用工具")},
        std::pair{QStringLiteral("界面模块.缩水工具"), QStringLiteral("缩水工具")}}) {
    const auto factory = 页面注册表::instance().查找(unit, name);
    ASSERT_TRUE(factory.has_value()) << name.toStdString();
    std::unique_ptr<BaseModule> page((*factory)());
    ASSERT_NE(dynamic_cast<实用工具模块*>(page.get()), nullptr);
    EXPECT_EQ(page->module_name(), "实用工具");
  }
}
