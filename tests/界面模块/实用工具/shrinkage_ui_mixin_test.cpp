/*
 * Exercises the tool's page as a live widget: which tabs, rows and panels each star count brings,
 * when they are built, which callbacks an edit triggers and how the layout follows the width. A
 * star change empties the registry and starts again at the first tab; other tabs register their
 * widgets when shown. The handlers record calls instead of calculating, so tests compare counts
 * and messages. Layout rules run queued, so a test must let events through before it reads sizes
 * or orientation.
 */
#include "界面模块/实用工具/shrinkage_ui_mixin.h"
#include "缩水条件页签遍历.h"

#include "界面模块/实用工具/utility_tool_styles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace shrinkage_ui_mixin_test {

// Replaces the calculation side with counters and a list of messages. Building the page may
// already call some of these, so tests compare with a count taken beforehand or look at the last
// message.
struct RecordingHandlers : ShrinkageWorkbenchHandlers {
  int scheduled = 0;
  int timer_stops = 0;
  int stake_updates = 0;
  QStringList pending;
  void schedule_calculation() override { ++scheduled; }
  void stop_calculation_timer() override { ++timer_stops; }
  void update_stake_label() override { ++stake_updates; }
  void mark_result_pending(const QString& message) override { pending << message; }
};

class 缩水工作台 : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = std::make_unique<UtilityShrinkageUiMixin>(handlers);
    page.reset(ui->_create_shrinkage_tool_page());
    // Styled before the tabs are built and the page is shown, because the stylesheet influences
    // the widget sizes on which the width tests depend.
    page->setStyleSheet(build_utility_tools_stylesheet());
    ui->_rebuild_condition_tabs();
    page->resize(1280, 760);
    page->show();
    // Lets the events queued by resizing and showing run, so that tests start from a page already
    // laid out.
    QApplication::processEvents();
  }

  // Reads the live tab widget, so the result reflects the latest star count.
  QStringList tab_titles() const {
    QStringList titles;
    for (int i = 0; i < ui->condition_tabs()->count(); ++i) {
      titles << ui->condition_tabs()->tabText(i);
    }
    return titles;
  }

  // Every condition tab shown once, as a user going through them would.
  const ShrinkageConditionRegistry& registry() const {
    // Builds the remaining tabs as a side effect. Tests about when a tab is built must use
    // ui->registry() instead, or the thing they check would already have happened.
    遍历全部条件页签(*ui);
    return ui->registry();
  }

  // Shows every condition tab once, as a user going through them does, and
  // comes back to the first.
  void visit_all_tabs() {
    for (int i = 0; i < ui->condition_tabs()->count(); ++i) {
      ui->condition_tabs()->setCurrentIndex(i);
    }
    ui->condition_tabs()->setCurrentIndex(0);
  }

  // The width rules run queued after the resize, and a tab still being made
  // fits itself to the width when it is shown: waits for the width and the
  // tabs, then delivers the queued rules.
  void set_width(int width) {
    page->resize(width, 760);
    // A width below the page's least is held at the least.
    const int reached = std::clamp(width, page->minimumWidth(), page->maximumWidth());
    // Waiting spins the event loop for up to 20 seconds, and on failure the reached width is
    // printed. A failed assertion here returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->width() == reached && 条件页签都已出现(*ui); }, 20000))
        << page->width();
    QCoreApplication::sendPostedEvents();
  }

  RecordingHandlers handlers;
  std::unique_ptr<UtilityShrinkageUiMixin> ui;
  std::unique_ptr<QWidget> page;
};

}  // namespace shrinkage_ui_mixin_test

using namespace shrinkage_ui_mixin_test;

// A tab's widgets are made when it is first shown: a star change builds the
// first tab only, and a tab once built stays as it is.
TEST_F(缩水工作台, 页签首次显示时建立且换星级只建第一页) {
  EXPECT_FALSE(ui->registry().condition_rows.empty());  // 基础条件 on show
  // The widgets of the third tab are not registered before it is shown, so the pointer is null and
  // the panel list empty.
  EXPECT_EQ(ui->registry().big_set_a, nullptr);
  EXPECT_TRUE(ui->registry().big_condition_panels.empty());
  ui->condition_tabs()->setCurrentIndex(2);  // 大底集合
  ASSERT_NE(ui->registry().big_set_a, nullptr);
  QPlainTextEdit* built = ui->registry().big_set_a;
  ui->condition_tabs()->setCurrentIndex(0);
  ui->condition_tabs()->setCurrentIndex(2);
  // The same pointer shows that returning to a tab does not rebuild it; a new widget would have
  // lost the text typed into the old one.
  EXPECT_EQ(ui->registry().big_set_a, built);

  ui->set_star_count(5);
  // Five stars add matching, 2D and 3D tabs to the three of two stars, making 6.
  EXPECT_EQ(ui->condition_tabs()->count(), 6);
  EXPECT_FALSE(ui->registry().condition_rows.empty());
  EXPECT_TRUE(ui->registry().match_rows.empty());
  EXPECT_TRUE(ui->registry().two_d_panels.empty());
  EXPECT_TRUE(ui->registry().three_d_panels.empty());
  EXPECT_EQ(ui->registry().big_set_a, nullptr);
  // Jumping straight to index 3 builds that tab alone: the 2D tab before it was skipped and stays
  // empty.
  ui->condition_tabs()->setCurrentIndex(3);  // 3D拼接
  EXPECT_FALSE(ui->registry().three_d_panels.empty());
  EXPECT_TRUE(ui->registry().two_d_panels.empty());
}

TEST_F(缩水工作台, 开始时是二星三个页签) {
  // Two stars have no matching or joining tabs, so the big-number tabs sit at indices 1 and 2.
  // Those indices shift with the star count.
  EXPECT_EQ(tab_titles(), (QStringList{"基础条件", "大底条件", "大底集合"}));
  // Goes over the whole set of buttons to show that the one for two stars is checked and the
  // others are not.
  for (const auto& [stars, button] : ui->star_buttons()) {
    EXPECT_EQ(button->isChecked(), stars == 2) << stars;
  }
  // The winning number can be as long as the star count, here two digits and three after the
  // switch tested below.
  EXPECT_EQ(ui->prize_number_input()->maxLength(), 2);
  // At least one update must have happened during setup; how many is left open.
  EXPECT_GE(handlers.stake_updates, 1);
  EXPECT_EQ(ui->stake_mode_combo()->count(), 8);
  EXPECT_EQ(ui->stake_mode_combo()->itemText(3), "2厘");
  EXPECT_TRUE(ui->direct_result_checkbox()->isChecked());
  EXPECT_FALSE(ui->group_result_checkbox()->isChecked());
  EXPECT_EQ(ui->result_table()->model()->columnCount(), 2);
}

TEST_F(缩水工作台, 切换星级重建页签并标记待计算) {
  // Starts away from the first tab, so that the later check of index 0 proves a reset.
  ui->condition_tabs()->setCurrentIndex(2);
  registry().condition_rows.at(QStringLiteral("span"))->toggle_value(QStringLiteral("3"));
  // A QPointer turns null when its object is deleted, which lets the test see the deletion without
  // touching a dead widget.
  QPointer<QWidget> old_page = ui->condition_tabs()->widget(0);
  ui->prize_number_input()->setText(QStringLiteral("12"));
  // Uses the real button, so its signal path is tested along with the rebuild. The prize number
  // typed before must be gone afterwards.
  ui->star_buttons().at(3)->click();
  EXPECT_EQ(tab_titles(), (QStringList{"基础条件", "匹配条件", "2D拼接", "大底条件", "大底集合"}));
  EXPECT_EQ(ui->condition_tabs()->currentIndex(), 0);
  EXPECT_EQ(ui->prize_number_input()->text(), "");
  EXPECT_EQ(ui->prize_number_input()->maxLength(), 3);
  EXPECT_EQ(handlers.pending.last(), "已切换星级，请先选择缩水条件，再点击“执行缩水”。");
  // Stops a calculation that may be waiting, since it would belong to the previous star count.
  EXPECT_EQ(handlers.timer_stops, 1);
  for (const auto& [stars, button] : ui->star_buttons()) {
    EXPECT_EQ(button->isChecked(), stars == 3) << stars;
  }
  // The old page is parked hidden and deleted on the next event-loop pass;
  // it never shows as a window of its own.
  ASSERT_FALSE(old_page.isNull());
  EXPECT_FALSE(old_page->isVisible());
  EXPECT_FALSE(old_page->isWindow());
  QApplication::processEvents();
  // processEvents does not itself deliver deferred deletions, so they are sent explicitly; without
  // this the old page would still be alive in the next check.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old_page.isNull());
  for (QWidget* top : QApplication::topLevelWidgets()) {
    EXPECT_TRUE(top == page.get() || !top->isVisible()) << top->objectName().toStdString();
  }
  // The selection made under two stars must not carry over to the row with the same key under
  // three.
  EXPECT_FALSE(registry().condition_rows.at(QStringLiteral("span"))->is_active());
}

TEST_F(缩水工作台, 单击当前星级什么都不变) {
  QWidget* first = ui->condition_tabs()->widget(0);
  const int pending = static_cast<int>(handlers.pending.size());
  // A click on the button already checked must neither uncheck it nor rebuild: the page pointer,
  // message count and timer count stay as they were.
  ui->star_buttons().at(2)->click();
  EXPECT_TRUE(ui->star_buttons().at(2)->isChecked());
  EXPECT_EQ(ui->condition_tabs()->widget(0), first);
  EXPECT_EQ(handlers.pending.size(), pending);
  EXPECT_EQ(handlers.timer_stops, 0);
}

TEST_F(缩水工作台, 各星级的登记键与胆组行) {
  // A reference to the live map, used again after each star change below: it sees the new rows
  // because the registry is refilled in place. Pointers to individual rows would not survive the
  // change.
  const auto& rows = registry().condition_rows;
  for (const char* key : {"pos_3", "pos_4", "dan1", "dan2", "difference", "product_tail",
                          "size_level_pattern", "two_star_shape", "road_pattern"}) {
    EXPECT_EQ(rows.count(QString::fromUtf8(key)), 1u) << key;
  }
  // Two stars have "two_star_shape" in place of "shape"; five stars have "shape" and "form" but no
  // "difference".
  EXPECT_EQ(rows.count(QStringLiteral("shape")), 0u);
  EXPECT_EQ(registry().dan_group_rows.size(), 3u);
  // A group can be hit 0, 1 or 2 times with two digits, so there are three count buttons; with
  // five digits the highest key is 5.
  EXPECT_EQ(registry().dan_group_rows[0].buttons.size(), 3u);
  EXPECT_EQ(registry().match_rows.size(), 3u);
  EXPECT_EQ(registry().match_rows[0].edits.size(), 2u);
  for (const auto& [key, row] : rows) {
    EXPECT_FALSE(row->is_collapsible()) << key.toStdString();
  }

  ui->set_star_count(5);
  for (const char* key : {"pos_0", "pos_1", "pos_2", "pos_3", "pos_4", "dan1", "dan5", "max_digit",
                          "middle_digit", "min_digit", "shape", "form"}) {
    EXPECT_EQ(rows.count(QString::fromUtf8(key)), 1u) << key;
  }
  EXPECT_EQ(rows.count(QStringLiteral("difference")), 0u);
  EXPECT_EQ(registry().dan_group_rows.size(), 6u);
  EXPECT_EQ(registry().dan_group_rows[5].buttons.rbegin()->first, 5);
  // Five digits sum to between 0 and 45, which makes 46 values.
  EXPECT_EQ(rows.at(QStringLiteral("sum"))->values().size(), 46);
  EXPECT_TRUE(rows.at(QStringLiteral("sum"))->is_collapsible());
  EXPECT_TRUE(rows.at(QStringLiteral("road_pattern"))->is_collapsible());
  // Three roads in five places give 3^5 = 243 values.
  EXPECT_EQ(rows.at(QStringLiteral("road_pattern"))->values().size(), 243);
  EXPECT_TRUE(rows.at(QStringLiteral("big_pattern"))->is_collapsible());
  EXPECT_FALSE(rows.at(QStringLiteral("span"))->is_collapsible());
  EXPECT_EQ(registry().match_rows.size(), 5u);
  EXPECT_EQ(registry().position_value_rows.size(), 10u);
  EXPECT_TRUE(registry().pair_rows.empty());

  ui->set_star_count(3);
  EXPECT_TRUE(rows.at(QStringLiteral("sum"))->is_collapsible());
  EXPECT_TRUE(rows.at(QStringLiteral("road_pattern"))->is_collapsible());
  // Folding depends on the star count: this row could fold with five stars but cannot with three,
  // while the sum and road rows fold in both cases.
  EXPECT_FALSE(rows.at(QStringLiteral("big_pattern"))->is_collapsible());
  EXPECT_EQ(registry().match_rows.size(), 7u);
  EXPECT_EQ(registry().pair_rows.size(), 16u);
  EXPECT_EQ(registry().pair_rows[1].pair_name, "百十");
  EXPECT_EQ(registry().pair_rows[1].row->title(), "百十跨");
  // Pair rows are addressed by position, and the title joins the pair name and the metric.
  // Reordering the list would change what these indices mean.
  EXPECT_EQ(registry().pair_rows[15].row->title(), "十个积");
  for (const auto& pair : registry().pair_rows) {
    for (const auto& [key, row] : rows) {
      // Compares pointers: code that walks condition_rows must not meet a pair row there, or the
      // same condition could be handled twice.
      EXPECT_NE(row, pair.row) << "pair rows stay outside condition_rows";
    }
  }
}

TEST_F(缩水工作台, 拼接页签的面板顺序与个数按钮) {
  ui->set_star_count(5);
  const auto& panels = registry().two_d_panels;
  // One panel for any position plus one for each of the 10 ways to pick two places out of five.
  ASSERT_EQ(panels.size(), 11u);
  EXPECT_EQ(panels[0].panel->title(), "任意位置");
  // All 10 pairs can hit at once, so the count runs from 0 to 10.
  EXPECT_EQ(panels[0].count_buttons.size(), 11u);  // 0 to 10
  const auto at = [&](std::size_t i) {
    return std::tuple(panels[i].panel->title(), panels[i].layout_row, panels[i].layout_column);
  };
  // The first panel has row 0 to itself; the others fill two columns, so panel i sits at row 1 +
  // (i - 1) / 2 and column (i - 1) % 2. Panel 10 gives row 5, column 1.
  EXPECT_EQ(at(1), std::tuple(QStringLiteral("万千位"), 1, 0));
  EXPECT_EQ(at(2), std::tuple(QStringLiteral("千十位"), 1, 1));
  EXPECT_EQ(at(9), std::tuple(QStringLiteral("千百位"), 5, 0));
  EXPECT_EQ(at(10), std::tuple(QStringLiteral("十个位"), 5, 1));
  // A fixed pair either hits or does not, so its counts are 0 and 1.
  EXPECT_EQ(panels[1].count_buttons.size(), 2u);
  EXPECT_NE(panels[1].panel->enable_button(), nullptr);
  const auto& three = registry().three_d_panels;
  // Choosing three places out of five also gives 10, plus the panel for any position.
  ASSERT_EQ(three.size(), 11u);
  EXPECT_EQ(three[2].panel->title(), "万十个位");
  EXPECT_EQ(three[10].panel->title(), "百十个位");

  ui->set_star_count(4);
  // Four places hold 4 triples; with the panel for any position that makes 5.
  ASSERT_EQ(registry().three_d_panels.size(), 5u);
  EXPECT_EQ(registry().three_d_panels[0].count_buttons.size(), 5u);  // 0 to 4
  EXPECT_EQ(registry().three_d_panels[2].panel->title(), "千十个位");

  ui->set_star_count(3);
  const auto& single = registry().two_d_panels;
  ASSERT_EQ(single.size(), 4u);
  for (std::size_t i = 0; i < single.size(); ++i) {
    // Three stars need just four panels, which stand in one column, so the row equals the index.
    EXPECT_EQ(single[i].layout_row, static_cast<int>(i));
    EXPECT_EQ(single[i].layout_column, 0);
    EXPECT_NE(single[i].panel->paste_button(), nullptr);
  }
  EXPECT_EQ(single[1].panel->title(), "百十位");
  EXPECT_EQ(single[3].panel->title(), "十个位");
  // The panel for any position carries the index groups it tries, here the three pairs of three
  // places.
  EXPECT_EQ(single[0].groups.size(), 3u);
}

TEST_F(缩水工作台, 大底集合与记重开关) {
  EXPECT_EQ(registry().big_set_operation_buttons.front().second->text(), "AB交集");
  EXPECT_TRUE(registry().big_set_operation_buttons.front().second->isChecked());
  EXPECT_TRUE(registry().big_set_a->toPlainText().isEmpty());
  EXPECT_EQ(registry().big_condition_panels.size(), 6u);
  const int before = handlers.scheduled;
  registry().big_set_a->setPlainText(QStringLiteral("12 34"));
  // The big sets are not conditions themselves, so editing one must not schedule a calculation.
  EXPECT_EQ(handlers.scheduled, before);

  QPushButton* repeat = registry().dan_group_rows[0].repeat_button;
  EXPECT_EQ(repeat->text(), "记重");
  repeat->click();
  EXPECT_EQ(repeat->text(), "不记重");
  // The property must change together with the text, since the button's state is shown by both.
  EXPECT_TRUE(repeat->property("danger").toBool());
  EXPECT_EQ(handlers.scheduled, before + 1);
  repeat->click();
  EXPECT_EQ(repeat->text(), "记重");
  EXPECT_FALSE(repeat->property("danger").toBool());

  registry().condition_rows.at(QStringLiteral("pos_3"))->select_all();
  registry().dan_group_rows[1].edit->setText(QStringLiteral("01"));
  ui->tolerance_max_input()->setValue(2);
  // Two clicks on the repeat button, one select_all, one text edit and one tolerance change make
  // 5. Selecting a whole row therefore schedules once, not once per value.
  EXPECT_EQ(handlers.scheduled, before + 5);
}

TEST_F(缩水工作台, 宽度规则) {
  visit_all_tabs();  // the big sets follow the width once their tab is built
  set_width(1280);
  EXPECT_EQ(ui->shrinkage_splitter()->orientation(), Qt::Horizontal);
  // The result side aims at 330 here and at 300 for narrower pages, as the steps below show.
  EXPECT_EQ(ui->result_target_width(), 330);
  EXPECT_FALSE(ui->condition_tabs_builder().basic_columns_compact());
  EXPECT_FALSE(ui->condition_tabs_builder().big_set_compact());

  set_width(1000);  // conditions get 700: one basic column, big sets side by side
  EXPECT_EQ(ui->shrinkage_splitter()->orientation(), Qt::Horizontal);
  EXPECT_EQ(ui->result_target_width(), 300);
  EXPECT_TRUE(ui->condition_tabs_builder().basic_columns_compact());
  EXPECT_FALSE(ui->condition_tabs_builder().big_set_compact());
  // The splitter handle and rounding take a few pixels, hence the margin of 8.
  EXPECT_NEAR(ui->shrinkage_splitter()->sizes().at(1), 300, 8);

  set_width(700);
  EXPECT_EQ(ui->shrinkage_splitter()->orientation(), Qt::Vertical);
  EXPECT_TRUE(ui->condition_tabs_builder().basic_columns_compact());
  // The rules switch at different widths: at 700 the splitter is already vertical while the big
  // sets still stand side by side; at 600 they stack as well.
  EXPECT_FALSE(ui->condition_tabs_builder().big_set_compact());

  set_width(600);
  EXPECT_TRUE(ui->condition_tabs_builder().big_set_compact());
  // Running the deferred layout twice changes nothing.
  ui->schedule_layout_update();
  ui->schedule_layout_update();
  QApplication::processEvents();
  EXPECT_TRUE(ui->condition_tabs_builder().big_set_compact());

  // Widening again must undo each change, so the layout follows the current width and not the path
  // taken to it.
  set_width(1280);
  EXPECT_EQ(ui->shrinkage_splitter()->orientation(), Qt::Horizontal);
  EXPECT_FALSE(ui->condition_tabs_builder().basic_columns_compact());
  EXPECT_FALSE(ui->condition_tabs_builder().big_set_compact());
}

TEST_F(缩水工作台, 用户拖动的分栏宽度保留到方向或目标变化) {
  set_width(1280);
  ui->shrinkage_splitter()->setSizes({700, 560});
  // Read back instead of using the requested numbers, because the splitter may adjust them to the
  // space it has.
  const QList<int> dragged = ui->shrinkage_splitter()->sizes();
  ui->schedule_layout_update();
  QApplication::processEvents();
  EXPECT_EQ(ui->shrinkage_splitter()->sizes(), dragged);
  // The target is still 330, so the dragged sizes are scaled by the splitter and not reset. At
  // 1050 the target drops to 300, and the sizes are set anew.
  set_width(1200);
  EXPECT_EQ(ui->result_target_width(), 330);
  EXPECT_NE(ui->shrinkage_splitter()->sizes().at(1), 330);  // target unchanged: kept
  set_width(1050);
  EXPECT_NEAR(ui->shrinkage_splitter()->sizes().at(1), 300, 8);
}

TEST_F(缩水工作台, 很窄也能排版) {
  visit_all_tabs();  // the big sets follow the width once their tab is built
  // The page may stop at its minimum width, which set_width allows for by clamping; the stacked
  // layout must apply there in either case.
  set_width(320);
  EXPECT_EQ(ui->shrinkage_splitter()->orientation(), Qt::Vertical);
  EXPECT_TRUE(ui->condition_tabs_builder().big_set_compact());
  EXPECT_TRUE(ui->condition_tabs_builder().basic_columns_compact());
}

// A tab is made hidden and styled over some turns before it shows: a width
// change and a selection made meanwhile are both there once it shows.
TEST_F(缩水工作台, 稍后出现的页签带着其间的宽度与选择) {
  ui->set_star_count(5);  // the basic tab is made now and shown later
  // Makes sure the tab is still on its way; had it already appeared, the steps below would not
  // test the time in between.
  ASSERT_FALSE(条件页签都已出现(*ui));
  EXPECT_FALSE(ui->condition_tabs_builder().basic_columns_compact());
  // Reads the registry directly, because the fixture's own accessor would walk through the tabs
  // and disturb the waiting state.
  ui->registry().condition_rows.at(QStringLiteral("span"))->toggle_value(QStringLiteral("3"));
  // Returns after the tabs have appeared, so the checks below see the finished page.
  set_width(700);
  EXPECT_TRUE(ui->condition_tabs_builder().basic_columns_compact());
  EXPECT_TRUE(ui->registry().condition_rows.at(QStringLiteral("span"))->is_active());
  EXPECT_TRUE(ui->condition_tabs()->widget(0)->isVisible());
}
