/*
 * Drives the Fibonacci betting tab through its widgets and compares the table, summary cards,
 * labels and dialogs with worked figures. The fixture builds a new page for each test, scripts its
 * dialogs and keeps a pointer to the tab. Clicks record hits and misses; the tab replays the
 * recorded results and fills the remaining rows with assumed misses. A stop found on assumed rows
 * only warns, while a stop reached by recorded results blocks further recording.
 */
#include "界面模块/实用工具/fibonacci_betting_mixin.h"

#include "betting_test_support.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/static_betting_mixin.h"
#include "界面模块/实用工具/实用工具模块.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace fibonacci_betting_mixin_test {

using namespace betting_test_support;

class FibonacciTab : public ::testing::Test {
 protected:
  // googletest calls this before each test body on a new fixture object, so recorded results and
  // settings do not carry over. The dialogs are scripted before a test uses the tab, since a reset
  // or a refused result opens one.
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    script = script_dialogs(page->betting_common());
    tab = page->static_betting().fibonacci();
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference tab
    // without checking it.
    ASSERT_NE(tab, nullptr);
  }

  QStringList column(int index) const {
    QStringList values;
    for (int row = 0; row < tab->result_panel().model()->rowCount(); ++row) {
      values << tab->result_panel().model()->text(row, index);
    }
    return values;
  }
  int rows() const { return tab->result_panel().model()->rowCount(); }
  // Joins position, multiplier and stake of the next period, for example "1|1|10.000 元" on a new
  // tab and "-|-|-" once no period is left.
  QString next() const {
    return tab->fibonacci_next_index_output()->text() + u'|' +
           tab->fibonacci_next_multiplier_output()->text() + u'|' +
           tab->fibonacci_next_invest_output()->text();
  }
  // Records results through the real buttons; anything other than 中 counts as a miss. Qt ignores
  // click() on a disabled button, so a blocked tab records nothing here. Tests that need the
  // refusal itself call _mark_fibonacci_result directly.
  void mark(const char* state, int times = 1) {
    for (int i = 0; i < times; ++i) {
      (QString::fromUtf8(state) == "中" ? tab->fibonacci_hit_button()
                                        : tab->fibonacci_miss_button())
          ->click();
    }
  }

  std::unique_ptr<实用工具模块> page;
  std::shared_ptr<Script> script;
  // Obtained from page and not deleted here.
  FibonacciBettingCalculator* tab = nullptr;
};

}  // namespace fibonacci_betting_mixin_test

using namespace fibonacci_betting_mixin_test;

TEST_F(FibonacciTab, DefaultPlanIsAnAssumedMissStreak) {
  EXPECT_EQ(tab->amount_outputs().base_cost->text(), "10.000");
  EXPECT_EQ(tab->amount_outputs().single_bonus->text(), "19.800");
  EXPECT_EQ(tab->amount_outputs().single_profit->text(), "9.800");
  ASSERT_EQ(rows(), 12);
  EXPECT_EQ(column(1), QStringList(12, "测挂"));
  EXPECT_EQ(column(2).join(u','), "1,2,3,4,5,6,7,8,9,10,11,12");
  // Each stake is the Fibonacci number times the base cost of 10.000: 144 gives 1440.000, and the
  // first twelve numbers add up to 376, hence the total of 3760.000.
  EXPECT_EQ(column(3).join(u','), "1,1,2,3,5,8,13,21,34,55,89,144");
  EXPECT_EQ(column(4).front(), "10.000");
  EXPECT_EQ(column(4).back(), "1440.000");
  EXPECT_EQ(column(5).back(), "3760.000");
  EXPECT_EQ(tab->result_panel().model()->rows()[0].background, QColor(60, 170, 230, 28));
  EXPECT_EQ(tab->result_panel().card(0)->text(), "3760.000 元");
  EXPECT_EQ(tab->result_panel().card(1)->text(), "144");
  EXPECT_EQ(tab->result_panel().card(2)->text(), "-3760.000 元");
  EXPECT_EQ(tab->result_panel().card(3)->text(), "未触发");
  EXPECT_EQ(tab->fibonacci_risk_label()->property("state").toString(), "safe");
  EXPECT_EQ(next(), "1|1|10.000 元");
  EXPECT_TRUE(tab->fibonacci_hit_button()->isEnabled());
  EXPECT_FALSE(tab->fibonacci_undo_button()->isEnabled());
  EXPECT_FALSE(tab->fibonacci_reset_button()->isEnabled());
}

TEST_F(FibonacciTab, StopsOnTheAssumedMissPath) {
  tab->capital_stop().checkbox->setChecked(true);
  // Nine periods cost 88 × 10 = 880.000 and a tenth would raise that to 1430.000, so the table
  // ends after row 9.
  EXPECT_EQ(rows(), 9);
  EXPECT_EQ(tab->result_panel().card(3)->text(), "预计最大本金");
  EXPECT_EQ(tab->fibonacci_risk_label()->text(),
            "按后续测挂路径，第 10 期投注前需要本金占用 1430.000 元，已超过最大本金停止线。");
  EXPECT_EQ(tab->fibonacci_risk_label()->property("state").toString(), "danger");
  EXPECT_TRUE(tab->fibonacci_hit_button()->isEnabled());  // period 1 is still pending
  tab->capital_stop().checkbox->setChecked(false);

  tab->fibonacci_max_index_input()->setValue(5);
  // The capital stop drops the period it cannot fund, but the sequence stop keeps the row whose
  // miss would pass the limit. Column 9 then stays at 5 instead of showing 6.
  EXPECT_EQ(rows(), 5);
  EXPECT_EQ(column(9).back(), "5");
  EXPECT_EQ(tab->result_panel().card(3)->text(), "预计序列上限");
  EXPECT_EQ(tab->fibonacci_risk_label()->text(),
            "按后续测挂路径，第 5 期结果后将超过最大序列位 5，系统会停止继续放大。");
  EXPECT_EQ(tab->fibonacci_risk_label()->property("state").toString(), "warning");
}

TEST_F(FibonacciTab, MovesAfterAHit) {
  const struct {
    int action;  // 前进, 后退, 不动, 归零
    int steps;
    int expected;
    bool steps_enabled;
  } cases[] = {
      {1, 9, 1, true},   // backward past the start lands on 1
      {1, 2, 3, true},   //
      {0, 2, 7, true},   //
      {3, 2, 1, false},  // 归零
      {2, 2, 5, false},  // 不动
      {1, 0, 5, true},   // no steps, no move
  };
  // One hit recorded at position 5 serves the whole table. Changing the action or the steps
  // replays it, so row 0 stays 中 while the next position in column 9 moves, for example 5 + 2 = 7
  // forward or 5 - 2 = 3 backward.
  tab->fibonacci_start_index_input()->setValue(5);
  mark("中");
  for (const auto& c : cases) {
    tab->fibonacci_hit_action_combo()->setCurrentIndex(c.action);
    tab->fibonacci_hit_steps_input()->setValue(c.steps);
    EXPECT_EQ(tab->result_panel().model()->text(0, 1), "中");
    EXPECT_EQ(tab->result_panel().model()->text(0, 9), QString::number(c.expected))
        << c.action << "/" << c.steps;
    EXPECT_EQ(tab->fibonacci_hit_steps_input()->isEnabled(), c.steps_enabled);
  }
}

TEST_F(FibonacciTab, RecordingExtendsThePlanAndReplaysAfterChanges) {
  // The plan starts with 12 periods, so the twelfth miss uses it up and one pending period is
  // appended. Position 13 has the multiplier 89 + 144 = 233, hence the stake of 2330.000.
  mark("挂", 12);
  EXPECT_EQ(tab->fibonacci_periods_input()->value(), 13);
  EXPECT_EQ(rows(), 13);
  EXPECT_EQ(tab->result_panel().model()->text(11, 1), "挂");
  EXPECT_EQ(tab->result_panel().model()->text(12, 1), "测挂");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已记录 12 期结果；第 13 期等开，序列位 13、233 倍，本期投入 2330.000 元。");

  tab->fibonacci_periods_input()->setValue(4);  // the results stay recorded
  EXPECT_EQ(rows(), 4);
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已记录 4 期结果，当前计划期数已用完；继续点击“中/挂”会自动追加下一期。");
  // Only 4 rows are visible, but the new result goes behind the 12 stored ones as number 13. The
  // period count therefore jumps from 4 to 14: thirteen results plus one pending period.
  mark("中");
  EXPECT_EQ(tab->fibonacci_results_state().size(), 13);
  EXPECT_EQ(tab->fibonacci_periods_input()->value(), 14);
  EXPECT_EQ(tab->result_panel().model()->text(12, 1), "中");

  tab->fibonacci_undo_button()->click();
  EXPECT_EQ(tab->fibonacci_results_state().size(), 12);
  // Undo removes the last result but does not shrink the plan again.
  EXPECT_EQ(tab->fibonacci_periods_input()->value(), 14);
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已撤销最近一期结果，请重新选择“中”或“挂”。");
}

TEST_F(FibonacciTab, ASequenceStopOnRecordedResultsBlocksTheNextPeriod) {
  tab->fibonacci_max_index_input()->setValue(3);
  mark("挂", 3);  // the third miss moves past position 3
  ASSERT_EQ(tab->fibonacci_results_state().size(), 3);
  EXPECT_EQ(tab->result_panel().card(3)->text(), "序列上限");
  EXPECT_TRUE(tab->fibonacci_risk_label()->text().startsWith("第 3 期结果后"));
  EXPECT_FALSE(tab->fibonacci_hit_button()->isEnabled());
  EXPECT_TRUE(tab->fibonacci_undo_button()->isEnabled());

  // Called directly because the button is disabled; the method has to refuse by itself and give
  // the reason in a dialog.
  tab->_mark_fibonacci_result("中");
  EXPECT_EQ(tab->fibonacci_results_state().size(), 3);
  ASSERT_EQ(script->messages.size(), 1U);
  EXPECT_EQ(script->messages[0].title, "序列停止");
  EXPECT_EQ(script->messages[0].text,
            "当前结果已经触发最大序列位 3，请重置或调整序列上限后再继续。");

  tab->fibonacci_max_index_input()->setValue(10);  // lifting the limit lifts the block
  EXPECT_TRUE(tab->fibonacci_hit_button()->isEnabled());
  tab->capital_stop().checkbox->setChecked(true);
  tab->capital_stop().input->setValue(45);  // period 4 needs 40 + 30
  EXPECT_FALSE(tab->fibonacci_hit_button()->isEnabled());
  tab->_mark_fibonacci_result("挂");
  EXPECT_EQ(script->messages.back().title, "资金停止");
  EXPECT_EQ(script->messages.back().text,
            "下一期投注前需要本金占用 70.000 元，已超过最大本金停止线。");
}

TEST_F(FibonacciTab, ResetAsksOnlyWhenResultsExist) {
  // Without results the button is disabled and a click would do nothing. Enabling it by force
  // reaches the handler, which must then reset without asking.
  tab->fibonacci_reset_button()->setEnabled(true);
  tab->fibonacci_reset_button()->click();
  EXPECT_TRUE(script->messages.empty());
  mark("中");
  // Used in order: the first click is declined and keeps the result, the second is confirmed and
  // clears it.
  script->answers = {QMessageBox::No, QMessageBox::Yes};
  tab->fibonacci_reset_button()->click();
  EXPECT_EQ(tab->fibonacci_results_state().size(), 1);
  EXPECT_EQ(script->messages.back().text,
            "斐波那契倍投已有开奖记录，重置后无法恢复。确定清空当前计划吗？");
  tab->fibonacci_reset_button()->click();
  EXPECT_TRUE(tab->fibonacci_results_state().isEmpty());
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已重置斐波那契推演，请从第一期重新标记。");
  EXPECT_EQ(tab->fibonacci_periods_input()->value(), 12);
}

TEST_F(FibonacciTab, NoResultBeyondTheFiveHundredthPeriod) {
  tab->fibonacci_periods_input()->setValue(500);
  // Period 500 is the last one that can be recorded. Filling it appends no further period, so the
  // hit button goes off and the next-period fields show dashes.
  mark("中", 500);
  EXPECT_EQ(tab->fibonacci_results_state().size(), 500);
  EXPECT_EQ(rows(), 500);
  EXPECT_FALSE(tab->fibonacci_hit_button()->isEnabled());
  tab->_mark_fibonacci_result("挂");
  EXPECT_EQ(tab->fibonacci_results_state().size(), 500);
  EXPECT_EQ(tab->fibonacci_periods_input()->value(), 500);
  EXPECT_EQ(next(), "-|-|-");
}
