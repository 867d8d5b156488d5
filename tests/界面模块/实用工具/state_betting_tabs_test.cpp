/*
 * Drives the probability page and the betting tabs through their real widgets and reads back
 * labels, buttons and stop codes. A test changes an input or presses 中 or 挂, and the tab works out
 * its next period, funding estimate and stop state, which then show in the outputs. The expected
 * texts rest on the page's default inputs, so changing a default moves many of them. Message boxes
 * go to a script that logs them and supplies answers, so no test waits for a person.
 */
#include "界面模块/实用工具/hit_rate_betting_mixin.h"
#include "界面模块/实用工具/layered_betting_mixin.h"
#include "界面模块/实用工具/middle_recovery_betting_mixin.h"
#include "界面模块/实用工具/probability_tool_mixin.h"
#include "界面模块/实用工具/push_wave_state_mixin.h"
#include "界面模块/实用工具/target_hits_betting_mixin.h"

#include "betting_test_support.h"
#include "界面模块/主题配置.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/state_betting_mixin.h"
#include "界面模块/实用工具/实用工具模块.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace state_betting_tabs_test {

using namespace betting_test_support;

// Builds a new page for each test, so records and inputs never carry over from one to the next.
class StateTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    // Has to follow the creation of the page, because the script is attached to that page's shared
    // betting object.
    script = script_dialogs(page->betting_common());
  }

  std::unique_ptr<实用工具模块> page;
  std::shared_ptr<Script> script;
};

// Joins stake, multiplier and investment in that order, so one comparison covers the whole next
// period; a tab with nothing more to bet reads -|-|-.
QString next_texts(const NextExecutionGrid& grid) {
  return grid.stake_output->text() + u'|' + grid.multiplier_output->text() + u'|' +
         grid.invest_output->text();
}

TEST_F(StateTabs, 概率页的默认与临界期数) {
  auto& tool = page->probability_tool();
  EXPECT_EQ(tool.plan_result_label()->text(), QStringLiteral("计划成功概率：87.50%"));
  EXPECT_EQ(tool.extreme_hit_label()->text(), QStringLiteral("理论最大连中：3.82"));
  EXPECT_EQ(tool.extreme_miss_label()->text(), QStringLiteral("理论最大连续不中：12.91"));
  tool.critical_total_input()->setValue(10);
  tool.critical_bet_input()->setValue(6);
  tool.critical_target_input()->setValue(93.6);
  // With 6 of 10 covered, a miss has chance 0.4. Two periods reach 1 - 0.16 = 84%, three reach 1 -
  // 0.064 = 93.6%, exactly the target. Equality must count as reached, and rounding must not push
  // the answer to 4.
  EXPECT_EQ(tool.critical_result_label()->text(), QStringLiteral("所需期数：3 期"));
}

// At the smallest window and the usual one: the three 计算 buttons carry the
// light tool-button look (not the dark default that reads as disabled) and
// the streak figures stay on one line.
TEST_F(StateTabs, 概率页的计算按钮样式与连续不中一行) {
  auto& tool = page->probability_tool();
  for (const QSize size : {QSize(1000, 700), QSize(1280, 800)}) {
    SCOPED_TRACE(size.width());
    page->resize(size);
    page->show();
    // The tool has to be chosen before currentWidget() is read, or the search for buttons would
    // run over another tool's page.
    page->tool_nav_buttons().at(QStringLiteral("probability"))->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QWidget* probability = page->tool_stack()->currentWidget();
    QList<QPushButton*> buttons;
    for (QPushButton* b : probability->findChildren<QPushButton*>()) {
      if (b->text() == QStringLiteral("计算")) buttons << b;
    }
    ASSERT_EQ(buttons.size(), 3);
    for (QPushButton* b : buttons) {
      EXPECT_TRUE(b->isVisible());
      EXPECT_GE(b->height(), 32);
      // Grabbing the rendered pixels tests the style as it is drawn, which reading the style sheet
      // text would not.
      const QImage image = b->grab().toImage();
      // Inside the border, left of the text: the light button's own background.
      const QColor fill = image.pixelColor(4, image.height() / 2);
      EXPECT_EQ(fill.name(), QColor(主题配置::按钮默认色).name());
    }
    for (QLabel* label : {tool.extreme_hit_label(), tool.extreme_miss_label()}) {
      const QFontMetrics metrics(label->font());
      // The label must be at least as wide as its text, so the text is not cut off.
      EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()))
          << label->text().toStdString();
      // A height under two line spacings shows that the text did not wrap.
      EXPECT_LT(label->height(), 2 * metrics.lineSpacing()) << label->text().toStdString();
    }
  }
}

// Walks one plan through its life: untouched, one miss, a hit that completes it, undo, then reset.
// Inputs lock once a result is recorded, because the recorded periods were worked out from them.
TEST_F(StateTabs, 命中率默认与资金评估) {
  auto* tab = page->state_betting().hit_rate();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(
      tab->result_panel().status_label()->text(),
      QStringLiteral(
          "当前1 / 20 期等开；收益目标为 计划最低盈利 9.800 元，点底部“中/挂”后生成下一期。"));
  EXPECT_EQ(next_texts(tab->next_execution()), QStringLiteral("2元|1|10.000 元"));
  EXPECT_EQ(tab->funding().outputs[0]->text(), QStringLiteral("407.845"));
  EXPECT_EQ(tab->funding().outputs[1]->text(), QStringLiteral("4253（1厘）"));
  EXPECT_EQ(tab->funding().label->property("state").toString(), QStringLiteral("warning"));

  tab->record_buttons().miss->click();
  tab->record_buttons().hit->click();
  EXPECT_EQ(tab->hit_rate_stop_code(), BettingStop::Success);
  EXPECT_FALSE(tab->record_buttons().hit->isEnabled());
  EXPECT_FALSE(tab->parameters().bet_count_input->isEnabled());
  EXPECT_EQ(tab->parameters().bet_count_input->toolTip(),
            QStringLiteral("计划进行中，请先撤销全部记录或重置后修改。"));
  // a stray 中 now shows the stop box and records nothing
  tab->_mark_hit_rate_betting_state(QStringLiteral("中"));
  ASSERT_EQ(script->messages.size(), 1U);
  EXPECT_EQ(script->messages[0].title, QStringLiteral("计划已完成"));
  EXPECT_EQ(tab->hit_rate_state_sequence().size(), 2U);

  // Undo takes back only the hit. The miss stays on record, the plan is open again and 中 can be
  // pressed.
  tab->record_buttons().undo->click();
  EXPECT_TRUE(tab->record_buttons().hit->isEnabled());
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            QStringLiteral("已撤销最近一期结果，请重新选择“中”或“挂”。"));
  // The answer must be queued before the click, because the reset asks its question while the
  // click is being handled.
  script->answers.push_back(QMessageBox::Yes);
  tab->record_buttons().reset->click();
  EXPECT_TRUE(tab->hit_rate_state_sequence().empty());
  EXPECT_TRUE(tab->parameters().bet_count_input->isEnabled());
}

// The same rule is checked on four tabs: the unreachable option depends on the period limit and
// cannot stay on without it.
TEST_F(StateTabs, 不可达勾选跟随最大期数) {
  struct Tab {
    QCheckBox* limit;
    QCheckBox* unreachable;
  };
  const Tab tabs[] = {
      {page->state_betting().hit_rate()->stop_lines().max_periods,
       page->state_betting().hit_rate()->stop_lines().unreachable},
      {page->state_betting().middle_recovery()->stop_lines().max_periods,
       page->state_betting().middle_recovery()->stop_lines().unreachable},
      {page->state_betting().layered()->stop_lines().max_periods,
       page->state_betting().layered()->stop_lines().unreachable},
      {page->state_betting().push_wave()->stop_lines().max_periods,
       page->state_betting().push_wave()->stop_lines().unreachable},
  };
  for (const auto& tab : tabs) {
    tab.unreachable->setChecked(true);
    // The spy starts after the box is checked, so it sees only what the limit causes. Clearing the
    // dependent box must not send toggled, or its listeners would run once more for a single user
    // action.
    QSignalSpy toggled(tab.unreachable, &QCheckBox::toggled);
    tab.limit->setChecked(false);
    EXPECT_FALSE(tab.unreachable->isChecked());
    EXPECT_FALSE(tab.unreachable->isEnabled());
    EXPECT_EQ(toggled.count(), 0);
    tab.limit->setChecked(true);
    EXPECT_TRUE(tab.unreachable->isEnabled());
    // Turning the limit back on enables the option but does not restore the earlier check; the
    // user has to choose it again.
    EXPECT_FALSE(tab.unreachable->isChecked());
  }
}

// A bonus that cannot cover the stake makes a plan invalid. Each tab explains this in its own
// place, and none of them may open a message box for it.
TEST_F(StateTabs, 奖金不足时无效并禁用中挂) {
  auto* hit_rate = page->state_betting().hit_rate();
  // The boundary case: one multiple costs 10.000 by default, and the bonus has to be greater than
  // the cost, so 10 is already too little.
  hit_rate->parameters().bonus_input->setValue(10);
  EXPECT_EQ(hit_rate->hit_rate_stop_code(), BettingStop::Invalid);
  EXPECT_EQ(hit_rate->result_panel().status_label()->text(),
            QStringLiteral("单倍奖金必须大于本期投注成本，否则命中后仍无法覆盖本期成本。"));
  EXPECT_EQ(hit_rate->funding().label->text(),
            QStringLiteral("当前奖金和收益目标无法生成有效的资金评估。"));
  // The rows of the earlier valid plan must go, or they would stand beside the error text.
  EXPECT_EQ(hit_rate->result_panel().model()->rowCount(), 0);

  auto* middle = page->state_betting().middle_recovery();
  middle->parameters().bonus_input->setValue(10);
  EXPECT_EQ(middle->funding().label->text(),
            QStringLiteral("当前奖金不足以形成有效的中挂回补方案。"));
  EXPECT_FALSE(middle->middle_recovery_add_button()->isEnabled());

  auto* layered = page->state_betting().layered();
  layered->parameters().bonus_input->setValue(9);
  EXPECT_EQ(layered->result_panel().status_label()->text(),
            QStringLiteral("单倍奖金必须大于单倍投入，否则命中后无法形成有效盈利。"));

  auto* push_wave = page->state_betting().push_wave();
  push_wave->parameters().bonus_input->setValue(10);
  EXPECT_EQ(push_wave->result_panel().status_label()->text(),
            QStringLiteral("单倍奖金必须大于单倍投入，且奖金需要能够继续换算下一期。"));

  auto* target = page->state_betting().target_hits();
  target->parameters().bonus_input->setValue(10);
  EXPECT_EQ(next_texts(target->target_hits_next_execution()), QStringLiteral("-|-|-"));

  // An invalid plan has no next period, so neither result may be recorded on any of the five tabs.
  for (QPushButton* button :
       {hit_rate->record_buttons().hit, hit_rate->record_buttons().miss,
        middle->record_buttons().hit, middle->record_buttons().miss, layered->record_buttons().hit,
        layered->record_buttons().miss, push_wave->record_buttons().hit,
        push_wave->record_buttons().miss, target->target_hits_hit_button(),
        target->target_hits_miss_button()}) {
    EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
  }
  EXPECT_TRUE(script->messages.empty());
}

// The first period costs 10.000, so a capital limit of 5 stops each plan before anything is
// recorded. The stop code must come from the coming stake and not only from money already spent.
TEST_F(StateTabs, 本金低于首期投入立即停止) {
  auto* hit_rate = page->state_betting().hit_rate();
  hit_rate->stop_lines().max_capital->setChecked(true);
  hit_rate->stop_lines().max_capital_input->setValue(5);
  EXPECT_EQ(hit_rate->hit_rate_stop_code(), BettingStop::MaxCapital);
  EXPECT_EQ(next_texts(hit_rate->next_execution()), QStringLiteral("-|-|-"));
  // Calls the handler directly, since clicking a disabled button does nothing in Qt. The handler
  // has its own guard: it shows the stop box and leaves the record empty.
  hit_rate->_mark_hit_rate_betting_state(QStringLiteral("挂"));
  ASSERT_EQ(script->messages.size(), 1U);
  EXPECT_EQ(script->messages[0].title, QStringLiteral("资金停止"));
  EXPECT_TRUE(hit_rate->hit_rate_state_sequence().empty());
  // The stop is worked out from the current settings and not latched, so removing the limit opens
  // the plan again without a reset.
  hit_rate->stop_lines().max_capital->setChecked(false);
  EXPECT_TRUE(hit_rate->record_buttons().hit->isEnabled());

  auto* middle = page->state_betting().middle_recovery();
  middle->stop_lines().max_capital->setChecked(true);
  middle->stop_lines().max_capital_input->setValue(5);
  EXPECT_EQ(middle->middle_recovery_stop_code(), BettingStop::MaxCapital);
  auto* layered = page->state_betting().layered();
  layered->stop_lines().max_capital->setChecked(true);
  layered->stop_lines().max_capital_input->setValue(5);
  EXPECT_EQ(layered->layered_stop_code(), BettingStop::MaxCapital);
  auto* push_wave = page->state_betting().push_wave();
  push_wave->stop_lines().max_capital->setChecked(true);
  push_wave->stop_lines().max_capital_input->setValue(5);
  EXPECT_EQ(push_wave->push_wave_stop_code(), BettingStop::MaxCapital);
  EXPECT_EQ(push_wave->funding().label->property("state").toString(), QStringLiteral("danger"));
}

// Two misses and two hits finish a round, with a capital stop in between that is set and lifted
// while the records stay.
TEST_F(StateTabs, 目标命中按钮账本) {
  auto* tab = page->state_betting().target_hits();
  EXPECT_EQ(next_texts(tab->target_hits_next_execution()), QStringLiteral("2元|1 倍|10.000 元"));
  tab->target_hits_miss_button()->click();
  tab->target_hits_miss_button()->click();
  // After two misses the next period would bring the capital in use to 40.000. That is over the
  // limit of 30, so 中 is disabled although the target is not reached.
  tab->target_hits_max_capital_checkbox()->setChecked(true);
  tab->target_hits_max_capital_input()->setValue(30);
  EXPECT_EQ(tab->target_hits_risk_label()->text(),
            QStringLiteral("下一期占用本金约 40.000 元。已超过最大本金，不能继续试演。"));
  EXPECT_FALSE(tab->target_hits_hit_button()->isEnabled());
  // Without lifting the limit the two clicks below would do nothing.
  tab->target_hits_max_capital_checkbox()->setChecked(false);
  tab->target_hits_hit_button()->click();
  tab->target_hits_hit_button()->click();
  // Reads the first four cards as one string, so a failure shows all of them side by side.
  const QStringList cards{
      tab->result_panel().cards()[0]->text(), tab->result_panel().cards()[1]->text(),
      tab->result_panel().cards()[2]->text(), tab->result_panel().cards()[3]->text()};
  EXPECT_EQ(cards.join(u'|'), QStringLiteral("2 次|2 / 2|0 次|9.400 元"));
  EXPECT_FALSE(tab->target_hits_hit_button()->isEnabled());
  EXPECT_FALSE(tab->parameters().star_combo->isEnabled());
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            QStringLiteral("本轮已达到目标命中次数；重置后开始下一轮。"));
  tab->target_hits_reset_button()->click();
  EXPECT_TRUE(script->messages.empty());  // no question for this tab
  EXPECT_TRUE(tab->target_hits_state_sequence().empty());
}

// An addition made by hand can be taken back, and the remove button is enabled only while there is
// one. Adding moves the progress output from 0 to 1 and marks the first table row; removing brings
// back the count and the status text of an untouched plan.
TEST_F(StateTabs, 中挂手动增次) {
  auto* tab = page->state_betting().middle_recovery();
  EXPECT_FALSE(tab->middle_recovery_remove_addition_button()->isEnabled());
  tab->middle_recovery_add_button()->click();
  EXPECT_EQ(tab->middle_recovery_progress_outputs()[1]->text(), QStringLiteral("1"));
  EXPECT_EQ(tab->result_panel().model()->text(0, 15), QStringLiteral("1"));
  EXPECT_TRUE(tab->middle_recovery_remove_addition_button()->isEnabled());
  tab->middle_recovery_remove_addition_button()->click();
  EXPECT_EQ(tab->middle_recovery_progress_outputs()[1]->text(), QStringLiteral("0"));
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            QStringLiteral(
                "首期等开，当前目标中 1 次，收益目标 9.800 元；首次挂后目标中次会自动增加 1 次。"));
}

// Checks the default figures of both tabs, then one recorded sequence on each.
TEST_F(StateTabs, 层进与推波默认) {
  auto* layered = page->state_betting().layered();
  EXPECT_EQ(layered->layered_stage_probability_output()->text(), QStringLiteral("87.50%"));
  EXPECT_EQ(layered->layered_recommended_output()->text(), QStringLiteral("3 期"));
  EXPECT_EQ(
      layered->funding().label->text(),
      QStringLiteral(
          "按后续全部未中的升层路径，将在第 6 层触发阶段停止；预计最高资金占用 632.435 元。"));
  // One miss followed by a hit is enough to bring the funding state to safe.
  layered->record_buttons().miss->click();
  layered->record_buttons().hit->click();
  EXPECT_EQ(layered->funding().label->property("state").toString(), QStringLiteral("safe"));

  auto* push_wave = page->state_betting().push_wave();
  EXPECT_EQ(push_wave->push_wave_auto_target_output()->text(), QStringLiteral("67.620"));
  EXPECT_EQ(push_wave->push_wave_probability_label()->property("state").toString(),
            QStringLiteral("danger"));
  EXPECT_EQ(push_wave->funding().outputs[0]->text(), QStringLiteral("87.062"));
  // The strategy is switched only while the miss is recorded and then switched back. The first row
  // must keep its 原层踏步 mark and the plan one stay period, so a recorded period holds on to the
  // strategy it was recorded under.
  push_wave->push_wave_strategy_combo()->setCurrentIndex(1);
  push_wave->record_buttons().miss->click();
  push_wave->push_wave_strategy_combo()->setCurrentIndex(0);
  EXPECT_EQ(push_wave->result_panel().model()->text(0, 17), QStringLiteral("原层踏步，重新推波"));
  EXPECT_EQ(push_wave->push_wave_plan().stay_periods.size(), 1U);
}

}  // namespace state_betting_tabs_test
