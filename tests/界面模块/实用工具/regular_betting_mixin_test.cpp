/*
 * Checks the regular betting tab, which works out one multiplier per period so that a hit covers
 * the earlier losses plus the chosen target, or takes the multipliers from a typed list. Target
 * radios, stake parameters and the capital stop change the plan, and the tests read the outcome
 * from the table, cards, risk label and status line. The saving tests follow a strategy from the
 * name prompt through the overwrite question to the JSON file. The fixture gives each test its own
 * page, scripted dialogs and an emptied store directory.
 */
#include "界面模块/实用工具/regular_betting_mixin.h"

#include "betting_test_support.h"
#include "界面模块/主题配置.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/static_betting_mixin.h"
#include "界面模块/实用工具/实用工具模块.h"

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

namespace regular_betting_mixin_test {

using namespace betting_test_support;
namespace store = betting_strategy_store;

class RegularTab : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    script = script_dialogs(page->betting_common());
    // One directory per process, emptied first, so version numbers and overwrite questions depend
    // only on what the test itself saves.
    root = QDir::temp().filePath(
        QStringLiteral("regular_tab_%1").arg(QCoreApplication::applicationPid()));
    QDir(root).removeRecursively();
    page->betting_common().set_strategy_store_root(root);
    tab = page->static_betting().regular();
    ASSERT_NE(tab, nullptr);
  }
  void TearDown() override { QDir(root).removeRecursively(); }

  QStringList column(int index) const {
    QStringList values;
    for (int row = 0; row < tab->result_panel().model()->rowCount(); ++row) {
      values << tab->result_panel().model()->text(row, index);
    }
    return values;
  }
  QString multiples() const { return column(1).join(u','); }

  std::unique_ptr<实用工具模块> page;
  // Tests fill inputs and answers before a click and read prompts and messages after it.
  std::shared_ptr<Script> script;
  QString root;
  RegularBettingCalculator* tab = nullptr;
};

}  // namespace regular_betting_mixin_test

using namespace regular_betting_mixin_test;

TEST_F(RegularTab, DefaultTableCardsAndCopy) {
  EXPECT_EQ(tab->amount_outputs().base_cost->text(), "10.000");
  EXPECT_EQ(tab->amount_outputs().single_bonus->text(), "19.800");
  EXPECT_EQ(tab->amount_outputs().single_profit->text(), "9.800");
  // Each multiplier is the smallest whole number that leaves at least 1% profit on the total stake
  // after a hit. Before period 3, 30.000 is already lost, so 9.7 × m must reach 30.3 and m becomes
  // 4.
  EXPECT_EQ(multiples(), "1,2,4,8,16,33,67,137,280,571");
  auto* model = tab->result_panel().model();
  const int last = model->rowCount() - 1;
  EXPECT_EQ(model->text(last, 0), "10");
  EXPECT_EQ(model->text(last, 3), "11190.000");
  // 571 × 19.800 returns 11305.800 on 11190.000 staked. The profit of 115.800 is 1.03%, above the
  // 1.00% target because multipliers are rounded up to whole numbers.
  EXPECT_EQ(model->text(last, 4), "11305.800");
  EXPECT_EQ(model->text(last, 5), "+115.800");
  EXPECT_EQ(model->text(last, 6), "1.03%");
  EXPECT_EQ(model->text(last, 7), "1.00%");
  EXPECT_EQ(model->text(last, 8), "命中本期即可覆盖前期连续挂投入");
  EXPECT_EQ(tab->result_panel().card(0)->text(), "11190.000 元");
  EXPECT_EQ(tab->result_panel().card(1)->text(), "571");
  EXPECT_EQ(tab->result_panel().card(2)->text(), "+115.800 元");
  EXPECT_EQ(tab->result_panel().card(3)->text(), "1.03%");
  EXPECT_EQ(tab->regular_risk_label()->property("state").toString(), "safe");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已生成 10 期普通倍投表，最高本金占用 11190.000 元。");

  tab->regular_copy_button()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "1,2,4,8,16,33,67,137,280,571");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已复制 10 期普通倍投倍数：1,2,4,8,16,33,67,137,280,571");
}

TEST_F(RegularTab, TargetModesAndStops) {
  tab->regular_fixed_profit_radio()->setChecked(true);
  // A flat target of 1.000 asks for less than 1% once the stakes are large: period 6 needs 311 ÷
  // 9.8, rounded up to 32, where the rate mode needs 33.
  EXPECT_EQ(multiples(), "1,2,4,8,16,32,65,131,265,535");
  EXPECT_EQ(column(7).front(), "1.000 元");
  tab->regular_fixed_profit_input()->setValue(0);
  EXPECT_EQ(column(7).front(), "自由");

  tab->regular_profit_rate_radio()->setChecked(true);
  tab->capital_stop().checkbox->setChecked(true);
  // Six periods cost 640.000 and the seventh would add 670.000. Its row is left out, because the
  // limit is judged before the stake is placed.
  EXPECT_EQ(tab->result_panel().model()->rowCount(), 6);
  EXPECT_EQ(column(3).back(), "640.000");
  const QString stop = "第 7 期投注前需要累计投入 1310.000 元，已超过最大本金停止线。";
  EXPECT_EQ(tab->regular_risk_label()->text(), stop);
  EXPECT_EQ(tab->regular_risk_label()->property("state").toString(), "danger");
  EXPECT_EQ(tab->result_panel().status_label()->text(), stop);
  tab->capital_stop().checkbox->setChecked(false);

  // No multiplier can reach this: a hit returns 19.800 per 10.000 staked, so the profit is 98% at
  // best, and that only in the first period.
  tab->regular_profit_rate_input()->setValue(100);
  EXPECT_EQ(tab->result_panel().model()->rowCount(), 0);
  EXPECT_EQ(tab->regular_risk_label()->text(),
            "当前目标无法通过普通倍投公式达成，请降低目标或调整注数、档位和赔率。");
  EXPECT_EQ(tab->result_panel().card(0)->text(), "-");
  EXPECT_EQ(tab->result_panel().card(1)->text(), "-");
  // The reachable target is restored so that the next failure comes from the prize alone, which
  // has its own status message.
  tab->regular_profit_rate_input()->setValue(1);

  tab->parameters().bonus_input->setValue(10);  // 命中返奖 10.000 = 单倍投入 10.000
  EXPECT_EQ(tab->result_panel().model()->rowCount(), 0);
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "当前命中返奖不高于单期基础投入，无法自动计算回本倍投。");
  EXPECT_EQ(tab->regular_risk_label()->property("state").toString(), "danger");
}

TEST_F(RegularTab, FreeSequenceSkipsUnreadablePiecesAndWarnsOfLosses) {
  tab->regular_custom_radio()->setChecked(true);
  // Full-width and ASCII separators both split the text. The unreadable x and the zero are
  // dropped, and the last usable value, 5, fills the remaining periods.
  tab->regular_custom_multipliers_input()->setText("3，x、0, 5");
  EXPECT_EQ(multiples(), "3,5,5,5,5,5,5,5,5,5");
  auto* model = tab->result_panel().model();
  // After 3, 5 and 5 the total stake is 130.000, while a hit returns only 5 × 19.800 = 99.000.
  EXPECT_EQ(model->text(2, 5), "-31.000");
  EXPECT_EQ(model->rows()[2].cells[5].foreground, QColor(主题配置::错误色));
  EXPECT_EQ(model->rows()[0].cells[5].foreground, QColor(主题配置::成功色));
  EXPECT_EQ(tab->regular_risk_label()->text(),
            "当前倍数序列存在命中后仍亏损的期次，请检查自由倍数或奖金口径。");
  EXPECT_EQ(tab->regular_risk_label()->property("state").toString(), "warning");
  // With no usable multiplier at all, the table falls back to 1 for each period instead of
  // becoming empty.
  tab->regular_custom_multipliers_input()->setText("x");
  EXPECT_EQ(multiples(), "1,1,1,1,1,1,1,1,1,1");
}

TEST_F(RegularTab, OnlyTheChosenModesInputsAreEnabled) {
  struct Case {
    QRadioButton* radio;
    bool fixed, rate, ladder, custom;
  };
  // The tab starts in profit rate mode, so beginning with the fixed profit radio makes each
  // setChecked() a real switch. Checking a radio that is already checked would emit no signal.
  const Case cases[] = {
      {tab->regular_fixed_profit_radio(), true, false, false, false},
      {tab->regular_profit_rate_radio(), false, true, false, false},
      {tab->regular_ladder_profit_radio(), false, false, true, false},
      {tab->regular_custom_radio(), false, false, false, true},
  };
  for (const auto& c : cases) {
    c.radio->setChecked(true);
    EXPECT_EQ(tab->regular_fixed_profit_input()->isEnabled(), c.fixed);
    EXPECT_EQ(tab->regular_profit_rate_input()->isEnabled(), c.rate);
    EXPECT_EQ(tab->regular_ladder_start_input()->isEnabled(), c.ladder);
    EXPECT_EQ(tab->regular_ladder_step_input()->isEnabled(), c.ladder);
    EXPECT_EQ(tab->regular_custom_multipliers_input()->isEnabled(), c.custom);
  }
  // The limit input follows its own checkbox, not the target mode.
  EXPECT_FALSE(tab->capital_stop().input->isEnabled());
  tab->capital_stop().checkbox->setChecked(true);
  EXPECT_TRUE(tab->capital_stop().input->isEnabled());
}

TEST_F(RegularTab, PrizeMemoryAndReset) {
  tab->parameters().star_combo->setCurrentText("三星");
  EXPECT_DOUBLE_EQ(tab->parameters().bonus_input->value(), 1980);
  // An edited prize is remembered per star level. Switching to 五星 loads that level's own default,
  // and returning to 三星 brings back 2000 instead of 1980.
  tab->parameters().bonus_input->setValue(2000);
  tab->parameters().star_combo->setCurrentText("五星");
  EXPECT_DOUBLE_EQ(tab->parameters().bonus_input->value(), 198000);
  EXPECT_EQ(tab->amount_outputs().single_bonus->text(), "198000.000");
  tab->parameters().star_combo->setCurrentText("三星");
  EXPECT_DOUBLE_EQ(tab->parameters().bonus_input->value(), 2000);
  EXPECT_EQ(tab->amount_outputs().single_bonus->text(), "2000.000");

  tab->regular_periods_input()->setValue(3);
  tab->regular_fixed_profit_radio()->setChecked(true);
  tab->regular_reset_button()->click();
  EXPECT_EQ(tab->parameters().star_combo->currentText(), "一星");
  EXPECT_DOUBLE_EQ(tab->parameters().bonus_input->value(), 19.8);
  EXPECT_TRUE(tab->regular_profit_rate_radio()->isChecked());
  EXPECT_EQ(multiples(), "1,2,4,8,16,33,67,137,280,571");
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已恢复普通倍投默认参数。");
  // Reset must also forget the remembered 2000. It leaves 一星 selected, so only switching back to
  // 三星 shows whether it did.
  tab->parameters().star_combo->setCurrentText("三星");
  EXPECT_DOUBLE_EQ(tab->parameters().bonus_input->value(), 1980);
}

TEST_F(RegularTab, SavingAsksForTheNameAndBeforeOverwriting) {
  // The spaces around the name are trimmed before it reaches the status text and the file.
  script->inputs = {QStringLiteral("  我的方案  ")};
  tab->regular_save_button()->click();
  ASSERT_EQ(script->prompts.size(), 1U);
  EXPECT_EQ(script->prompts[0], "保存倍投策略|请输入倍投策略方案名称：|普通倍投-10期");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已保存普通倍投策略“我的方案”，共 10 期倍数。");
  const QString path = page->betting_common().betting_strategy_store().strategy_path(
      "我的方案", store::REGULAR_STRATEGY_TYPE);
  ASSERT_TRUE(QFile::exists(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto saved = store::json::parse(file.readAll().toStdString());
  EXPECT_EQ(saved["content"]["multipliers"].dump(), "[1,2,4,8,16,33,67,137,280,571]");
  // Closed after reading, so that the store can replace the file and a later open reads the new
  // content.
  file.close();

  // The same name again: asked, declined (No, then closing the box) saves nothing.
  tab->regular_periods_input()->setValue(3);
  for (const auto answer : {QMessageBox::No, QMessageBox::Cancel}) {
    script->messages.clear();
    script->inputs = {QStringLiteral("我的方案")};
    script->answers = {answer};
    tab->regular_save_button()->click();
    ASSERT_EQ(script->messages.size(), 1U);
    EXPECT_EQ(script->messages[0].title, "覆盖倍投策略");
    EXPECT_EQ(script->messages[0].text, "已经存在名为“我的方案”的普通倍投策略，是否覆盖原文件？");
    EXPECT_EQ(tab->result_panel().status_label()->text(), "已取消保存普通倍投策略。");
  }
  // Version 1 shows that neither refusal wrote the file; the confirmed overwrite below raises it
  // to 2.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(store::json::parse(file.readAll().toStdString())["version"], 1);
  file.close();

  script->inputs = {QStringLiteral("我的方案")};
  script->answers = {QMessageBox::Yes};
  tab->regular_save_button()->click();
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已保存普通倍投策略“我的方案”，共 3 期倍数。");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto overwritten = store::json::parse(file.readAll().toStdString());
  EXPECT_EQ(overwritten["version"], 2);
  EXPECT_EQ(overwritten["content"]["multipliers"].dump(), "[1,2,4]");
}

TEST_F(RegularTab, RefusedNamesAndStoreErrors) {
  // A name of spaces is trimmed to nothing and refused with a message, and the status line then
  // reports it like a cancellation.
  script->inputs = {QStringLiteral("   ")};
  tab->regular_save_button()->click();
  ASSERT_EQ(script->messages.size(), 1U);
  EXPECT_EQ(script->messages[0].title, "保存倍投策略");
  EXPECT_EQ(script->messages[0].text, "策略名称不能为空，请重新保存时填写一个容易识别的名称。");
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已取消保存普通倍投策略。");

  tab->regular_save_button()->click();  // the prompt is cancelled
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已取消保存普通倍投策略。");
  // Neither attempt reached the store, so its directory was not even created.
  EXPECT_FALSE(QDir(root).exists());

  // A strategy file that appears between the question and the write.
  script->messages.clear();
  // The store holds no strategy of this name, so no overwrite question appears and the single
  // message is the error.
  script->inputs = {QStringLiteral("并发")};
  QString status;
  // Calls the prompt helper directly with a save callback that throws, which stages the collision
  // without a second writer. The last text of the request becomes the dialog title and, joined
  // with the exception text, the status line.
  const auto saved = page->static_betting().save_prompt().save(
      {"普通倍投-1期", store::REGULAR_STRATEGY_TYPE, "已取消保存普通倍投策略。",
       "保存普通倍投策略失败"},
      [](const QString&, bool) -> store::SavedBettingStrategy {
        throw store::StrategyAlreadyExistsError(QStringLiteral("已存在同名普通倍投策略。"));
      },
      [&status](const QString& text, BettingRiskState) { status = text; });
  EXPECT_FALSE(saved);
  ASSERT_EQ(script->messages.size(), 1U);
  EXPECT_EQ(script->messages[0].title, "保存普通倍投策略失败");
  EXPECT_EQ(script->messages[0].text, "已存在同名普通倍投策略。");
  EXPECT_EQ(status, "保存普通倍投策略失败：已存在同名普通倍投策略。");
}
