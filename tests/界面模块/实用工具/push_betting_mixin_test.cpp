/*
 * Checks the push betting tab, where a wave stakes its first period from capital and rolls the
 * winnings into the next. The tests change inputs and then read the table, the risk label, the
 * clipboard or the saved file, in places comparing them with the plan the tab currently holds.
 * Each test gets a new page whose strategy store points to a temporary directory, removed before
 * and after the test. Scripted dialogs answer the name prompt.
 */
#include "界面模块/实用工具/push_betting_mixin.h"

#include "betting_test_support.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/static_betting_mixin.h"
#include "界面模块/实用工具/实用工具模块.h"
#include "界面模块/通用组件/calculator_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace push_betting_mixin_test {

using namespace betting_test_support;
namespace store = betting_strategy_store;

class PushTab : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    script = script_dialogs(page->betting_common());
    // The process id keeps test processes that run at the same time out of each other's files.
    // Leftovers of an aborted run are deleted first, because an existing strategy could bring up
    // an overwrite question.
    root = QDir::temp().filePath(
        QStringLiteral("push_tab_%1").arg(QCoreApplication::applicationPid()));
    QDir(root).removeRecursively();
    page->betting_common().set_strategy_store_root(root);
    tab = page->static_betting().push();
    ASSERT_NE(tab, nullptr);
  }
  void TearDown() override { QDir(root).removeRecursively(); }

  QStringList row(int index) const {
    QStringList cells;
    for (int column = 0; column < 16; ++column) {
      cells << tab->result_panel().model()->text(index, column);
    }
    return cells;
  }

  std::unique_ptr<实用工具模块> page;
  std::shared_ptr<Script> script;
  QString root;
  PushBettingCalculator* tab = nullptr;
};

}  // namespace push_betting_mixin_test

using namespace push_betting_mixin_test;

TEST_F(PushTab, DefaultPlanFirstWaveAndCopy) {
  EXPECT_EQ(tab->push_betting_wave_probability_output()->text(), "25.00%");
  // The automatic target equals the profit of a completed first wave: 19.800 rolled over at 1.98
  // returns 39.204, and less the 10.000 of own money that leaves 29.204.
  EXPECT_EQ(tab->push_betting_auto_amount_output()->text(), "29.204");
  EXPECT_EQ(tab->_push_betting_auto_profit(), Decimal::parse("29.204"));
  EXPECT_EQ(tab->push_betting_risk_label()->property("state").toString(), "warning");
  EXPECT_EQ(
      row(0).join(u'|'),
      "1|1|1|阶段起步|1|2元|1|10.000|||10.000|10.000|19.800|+9.800|-10.000|命中后奖金滚入下一期");
  // A stake of 19.800 is no whole multiple of 10.000, so the unit drops from 2元 to 2分, where one
  // multiple costs 0.100 and 198 of them fit exactly. Cumulative stakes grow to 29.800 while the
  // capital in use stays at 10.000, since the second stake comes from winnings.
  EXPECT_EQ(row(1).join(u'|'),
            "2|1|2|奖金滚入|198|2分|198|19.800|19.800|0.000|29.800|10.000|39.204|+29.204|-10.000|"
            "本波完成；若挂则进入下一波");
  EXPECT_EQ(tab->result_panel().model()->rows()[0].background, QColor(60, 170, 230, 42));
  // Two rows make up a wave, so row 2 opens the second wave and has another tint than row 0.
  EXPECT_EQ(tab->result_panel().model()->rows()[2].background, QColor(125, 105, 225, 42));
  EXPECT_EQ(tab->result_panel().card(1)->text(), "10 / 10");
  EXPECT_EQ(tab->result_panel().card(0)->text(), "25.00%");

  tab->push_betting_copy_button()->click();
  const QStringList lines = QApplication::clipboard()->text().split(u'\n');
  // One header line and 20 rows; a trailing newline would make split() return a 22nd entry.
  ASSERT_EQ(lines.size(), 21);
  for (const auto& line : lines) {
    EXPECT_EQ(line.split(u'\t').size(), 16) << line.toStdString();
  }
  EXPECT_TRUE(lines[0].startsWith("序号\t波数\t推波期"));
  EXPECT_EQ(lines[1], row(0).join(u'\t'));
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已复制 20 行推波方案，可直接粘贴到表格软件。");
}

TEST_F(PushTab, APrizeThatCannotPushIsInvalid) {
  tab->parameters().bet_count_input->setValue(10);  // 19.800 back for 20.000 staked
  EXPECT_EQ(tab->result_panel().model()->rowCount(), 0);
  EXPECT_EQ(tab->amount_outputs().single_profit->text(), "0.000");
  EXPECT_EQ(tab->push_betting_risk_label()->text(),
            "当前奖金不足以形成有效推波，请检查星级、注数、档位和平台赔率奖金。");
  EXPECT_EQ(tab->push_betting_risk_label()->property("state").toString(), "danger");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "单倍奖金必须大于单倍投入，且奖金需要能够继续滚入下一期。");
  EXPECT_FALSE(tab->push_betting_copy_button()->isEnabled());
  EXPECT_EQ(tab->result_panel().card(1)->text(), "0 / 10");
  EXPECT_EQ(tab->result_panel().card(2)->text(), "0.000 元");
  EXPECT_EQ(tab->result_panel().card(3)->text(), "-");
  // The click still gets a reply without a plan, but the refusal must come before the name prompt
  // opens.
  tab->push_betting_save_button()->click();
  EXPECT_TRUE(script->prompts.empty());
  EXPECT_EQ(tab->result_panel().status_label()->text(), "当前没有可保存的推波倍投执行表。");
}

TEST_F(PushTab, TargetModeSwitchRecomputesOnce) {
  // Switching radio buttons can emit toggled from both the one gaining and the one losing the
  // check. The exact count guards against one recalculation per signal.
  const int before = tab->recompute_count();
  tab->push_betting_custom_target_radio()->setChecked(true);
  EXPECT_EQ(tab->recompute_count(), before + 1);
  EXPECT_FALSE(tab->push_betting_auto_ratio_input()->isEnabled());
  EXPECT_TRUE(tab->push_betting_custom_amount_input()->isEnabled());
  EXPECT_EQ(tab->push_betting_auto_amount_output()->text(), "29.204");
  EXPECT_TRUE(tab->result_panel().status_label()->text().endsWith(
      "每一波完整推满并命中时，累计盈亏不低于 1.000 元。"));
  EXPECT_FALSE(tab->push_betting_custom_rate_input()->isEnabled());
  tab->push_betting_probability_source_combo()->setCurrentIndex(1);
  tab->push_betting_custom_rate_input()->setValue(40);  // 0.4² = 16 % is unlikely
  EXPECT_EQ(tab->push_betting_wave_probability_output()->text(), "16.00%");
  EXPECT_EQ(tab->push_betting_risk_label()->property("state").toString(), "danger");
  EXPECT_TRUE(tab->push_betting_risk_label()->text().endsWith(
      "完整推波概率偏低，请优先降低推波期数或提高方案命中率。"));
}

TEST_F(PushTab, CarriedLossAndCapitalStop) {
  tab->push_betting_initial_loss_input()->setValue(50);
  const auto& plan = tab->push_betting_current_plan();
  ASSERT_FALSE(plan.rows.empty());
  // The carried loss counts as capital in use from the first stake on, and a completed wave still
  // has to reach the target after recovering it.
  EXPECT_EQ(plan.rows[0].capital_occupation, plan.rows[0].current_stake + Decimal(50));
  EXPECT_GE(plan.peak_capital, Decimal(50));
  EXPECT_GE(plan.rows[1].hit_profit, Decimal::parse("29.204"));

  // The loss is cleared first, so the stop below comes from the 60.000 limit alone. The plan is
  // fetched again because the inputs have changed.
  tab->push_betting_initial_loss_input()->setValue(0);
  tab->capital_stop().checkbox->setChecked(true);
  tab->capital_stop().input->setValue(60);
  const auto& stopped = tab->push_betting_current_plan();
  ASSERT_EQ(stopped.stop_code, push_betting::PushStop::max_capital);
  EXPECT_EQ(tab->result_panel().model()->rowCount(), 2 * stopped.generated_waves);
  // The numbers are taken from the plan itself, so this checks that message and plan agree, not in
  // which wave the stop falls.
  EXPECT_EQ(tab->push_betting_risk_label()->text(),
            QStringLiteral("资金停止：第 %1 波第 %2 期需要占用本金 %3 元，超过最大本金 60.000 元；"
                           "已安全生成前 %4 波。")
                .arg(stopped.stop_wave)
                .arg(stopped.stop_period)
                .arg(金额文本(stopped.stop_capital))
                .arg(stopped.generated_waves));
  EXPECT_EQ(tab->result_panel().status_label()->text(), tab->push_betting_risk_label()->text());
}

TEST_F(PushTab, SavesRowsWithMultiplesOfTheBaseCost) {
  script->inputs = {std::nullopt, QStringLiteral("推波一号")};
  tab->push_betting_save_button()->click();
  EXPECT_EQ(script->prompts[0], "保存倍投策略|请输入倍投策略方案名称：|推波倍投-10波20期");
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已取消保存推波倍投策略。");
  tab->push_betting_save_button()->click();
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已保存推波倍投策略“推波一号”，共 20 期执行行。");

  QFile file(page->betting_common().betting_strategy_store().strategy_path(
      "推波一号", store::PUSH_STRATEGY_TYPE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Copied by value, because the parsed document is a temporary that ends with this statement.
  const auto saved = store::json::parse(file.readAll().toStdString())["content"];
  const auto& plan = tab->push_betting_current_plan();
  ASSERT_EQ(saved["rows"].size(), plan.rows.size());
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    // Saved multipliers count whole base costs of 10.000, rounded up and at least 1, whatever unit
    // the table shows. The unit and multiple from the table are kept in the source_ fields.
    const auto expected = calculator_format::ceil_whole(plan.rows[i].current_stake / Decimal(10));
    EXPECT_EQ(saved["rows"][i]["multiplier"].get<std::int64_t>(),
              std::max<std::int64_t>(1, expected));
    EXPECT_EQ(saved["multipliers"][i], saved["rows"][i]["multiplier"]);
  }
  EXPECT_EQ(saved["rows"][1]["multiplier"], 2);  // 19.800 ÷ 10.000 rounded up
  EXPECT_EQ(saved["rows"][1]["source_stake_name"], "2分");
  EXPECT_EQ(saved["rows"][1]["source_integer_multiplier"], 198);
  EXPECT_EQ(saved["rows"][1]["execution_mode"], "奖金滚入");
}
