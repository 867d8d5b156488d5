/*
 * Tests the advanced betting tab through the real tool page: its rule table, templates, batch add
 * and delete, saving, and the risk summary computed in the background. The tests change the table
 * or press buttons, call settle() until the calculation is over, and then read the four cards, the
 * risk label and the status line. Dialogs are answered by a Script object and strategies go to a
 * temporary folder. A rule reads round, multiplier, round after a hit and round after a miss.
 */
#include "界面模块/实用工具/advanced_betting_mixin.h"

#include "betting_test_support.h"
#include "界面模块/实用工具/advanced_rule_table_model.h"
#include "界面模块/实用工具/static_betting_mixin.h"
#include "界面模块/实用工具/实用工具模块.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace advanced_betting_mixin_test {

using namespace betting_test_support;
namespace store = betting_strategy_store;

// tab and model are plain pointers into the page and are valid only as long as page is.
class AdvancedTab : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    // Takes the place of the page's dialogs: inputs and answers are queued by the test, prompts
    // and messages are recorded for it.
    script = script_dialogs(page->betting_common());
    // The process id keeps test processes that run side by side out of each other's folder.
    root = QDir::temp().filePath(
        QStringLiteral("advanced_tab_%1").arg(QCoreApplication::applicationPid()));
    // Removes what an earlier run with the same process id may have left, since a leftover
    // strategy would bring up the overwrite question.
    QDir(root).removeRecursively();
    page->betting_common().set_strategy_store_root(root);
    tab = page->static_betting().advanced();
    ASSERT_NE(tab, nullptr);
    model = tab->advanced_rule_model();
    settle();
  }
  // The risk summary is computed in the background; the tab's texts are
  // read once it has arrived.
  void settle() {
    // The limit of 30 seconds is there to end a hang; the wait normally returns as soon as the
    // calculation does.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->advanced_calculating(); }, 30000));
  }
  void TearDown() override { QDir(root).removeRecursively(); }

  // Row and column count from 0, so edit(3, 1, ...) changes the multiplier of round 4.
  void edit(int row, int column, const QString& text) {
    model->setData(model->index(row, column), text);
    settle();
  }
  QString rule(int row) const {
    return model->cell(row, 0) + u'|' + model->cell(row, 1) + u'|' + model->cell(row, 2) + u'|' +
           model->cell(row, 3);
  }
  // In order: number of rounds, highest multiplier, highest capital tied up, and the state of the
  // path.
  QString cards() const {
    return tab->result_panel().card(0)->text() + u'|' + tab->result_panel().card(1)->text() + u'|' +
           tab->result_panel().card(2)->text() + u'|' + tab->result_panel().card(3)->text();
  }
  QString risk_state() const { return tab->advanced_risk_label()->property("state").toString(); }
  void batch(int count) { tab->advanced_batch_count_input()->setValue(count); }

  std::unique_ptr<实用工具模块> page;
  std::shared_ptr<Script> script;
  QString root;
  AdvancedBettingCalculator* tab = nullptr;
  AdvancedRuleTableModel* model = nullptr;
};

}  // namespace advanced_betting_mixin_test

using namespace advanced_betting_mixin_test;

// The classic table doubles from 1 to 512. The multipliers add up to 1023, and at 10 yuan per unit
// that gives the 10230.000 on the third card.
TEST_F(AdvancedTab, DefaultClassicTableMergesPathAndBranchAnalysis) {
  EXPECT_EQ(tab->amount_outputs().single_profit->text(), "9.800");
  EXPECT_EQ(model->rowCount(), 10);
  // The last round leads back to round 1 even after a miss, which is the loop that the warning
  // speaks of.
  EXPECT_EQ(rule(9), "10|512|1|1");
  EXPECT_EQ(cards(), "10|512|10230.000 元|回到第 1 局");
  EXPECT_EQ(tab->advanced_current_result()->rows.size(), 10U);
  EXPECT_EQ(risk_state(), "warning");
  const QString message =
      "检测到中挂混合路径循环，第 1 局会再次出现；后台已截断风险测算，只保留摘要提示。"
      "路径在第 11 步将回到第 1 局，后续会循环。；已按当前规则局数截断循环路径。；"
      "中挂混合路径在第 1 局形成循环。";
  EXPECT_EQ(tab->advanced_risk_label()->text(), message);
  EXPECT_EQ(
      tab->result_panel().status_label()->text(),
      "后台按中挂双分支压力测算 10 期；最高本金占用 10230.000 元；最高倍数 512 倍。" + message);
}

TEST_F(AdvancedTab, TemplatesAndTheCapitalStop) {
  tab->advanced_template_combo()->setCurrentIndex(2);
  settle();
  // Still the classic rule: choosing a template in the combo leaves the table as it is.
  EXPECT_EQ(rule(2), "3|4|1|4");  // nothing changes before 应用模板
  tab->advanced_apply_template_button()->click();
  settle();
  // 620.000 at 10 yuan per unit is 62 units over the ten rounds, against 1023 for plain doubling.
  EXPECT_EQ(cards(), "10|16|620.000 元|回到第 1 局");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已应用“缓慢递进”模板，并按当前 10 局规则刷新风险摘要。");
  tab->advanced_template_combo()->setCurrentIndex(1);
  settle();
  tab->advanced_apply_template_button()->click();
  settle();
  // In this template a hit in round 5 leads to round 4, one step back, instead of to round 1.
  EXPECT_EQ(rule(4), "5|16|4|6");
  EXPECT_EQ(tab->result_panel().card(3)->text(), "回到第 1 局");

  tab->advanced_reset_button()->click();
  settle();
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已重置为经典翻倍 10 局规则，基础金额参数保持不变。");
  tab->capital_stop().checkbox->setChecked(true);
  settle();
  // Rounds 1 to 6 need 63 units, or 630 yuan. With round 7 it is 127 units, or 1270, which is over
  // the limit of 1000, so the calculation covers 6 periods.
  EXPECT_EQ(tab->advanced_risk_label()->text(),
            "资金停止：第 7 局投注前需要本金 1270.000 元，超过最大本金 1000.000 元。");
  EXPECT_EQ(risk_state(), "danger");
  // Only the state card changes; the first three still describe the whole table and not the part
  // before the stop.
  EXPECT_EQ(cards(), "10|512|10230.000 元|资金停止");
  EXPECT_TRUE(
      tab->result_panel().status_label()->text().startsWith("后台按中挂双分支压力测算 6 期；"));
}

// Two cells that are not whole numbers stop the analysis and also block deleting and saving, while
// adding rounds repairs the table.
TEST_F(AdvancedTab, CellsThatDoNotReadPauseTheAnalysis) {
  edit(2, 1, " +4 ");  // blanks and a sign are fine
  EXPECT_EQ(tab->result_panel().card(3)->text(), "回到第 1 局");
  edit(3, 1, "8.5");
  edit(5, 3, "");
  // 8 is the number of rows that still read: ten less rounds 4 and 6.
  EXPECT_EQ(cards(), "8|-|0.000 元|规则错误");
  EXPECT_EQ(tab->advanced_risk_label()->text(),
            "第 4 局存在非数字内容，请填写整数。；第 6 局存在非数字内容，请填写整数。");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "规则表存在无法识别的内容，后台风险摘要已暂停。");
  EXPECT_EQ(risk_state(), "danger");
  tab->advanced_delete_button()->click();
  settle();
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "规则表存在无法识别的内容，请修正后再删除。");
  EXPECT_EQ(model->rowCount(), 10);
  tab->advanced_save_button()->click();
  settle();
  // Saving is refused before the name is asked for, so no prompt is recorded.
  EXPECT_TRUE(script->prompts.empty());
  EXPECT_TRUE(
      tab->result_panel().status_label()->text().startsWith("保存高级倍投策略失败：第 4 局"));

  batch(2);
  tab->advanced_add_button()->click();  // a broken table is replaced by the classic one first
  settle();
  // Ten classic rounds plus two new ones. Round 4 is back at 8 in place of the 8.5 typed above.
  EXPECT_EQ(model->rowCount(), 12);
  EXPECT_EQ(rule(3), "4|8|1|5");
}

// These values are whole numbers but break a rule of the table, so the message names the rule and
// shows in both the risk label and the status line.
TEST_F(AdvancedTab, RulesThatReadButDoNotHold) {
  const struct {
    int row;
    int column;
    const char* text;
    const char* error;
  } cases[] = {
      {0, 2, "0", "第 1 局中后跳转超出规则范围。"},
      {4, 3, "11", "第 5 局挂后跳转超出规则范围。"},
      {2, 1, "-1", "第 3 局倍数不能小于 0；0 表示观望不下注。"},
  };
  for (const auto& c : cases) {
    // Each case starts from the classic table; otherwise the error of the case before would still
    // be there.
    tab->advanced_reset_button()->click();
    settle();
    edit(c.row, c.column, c.text);
    EXPECT_EQ(tab->advanced_risk_label()->text(), c.error);
    EXPECT_EQ(tab->result_panel().status_label()->text(), c.error);
    EXPECT_EQ(tab->result_panel().card(3)->text(), "规则错误");
  }
  tab->advanced_reset_button()->click();
  settle();
  for (int row = 0; row < 10; ++row) {
    edit(row, 1, "0");
  }
  // A multiplier of 0 means sitting the round out, so a table of zeros is valid: no stake, no
  // capital and no error.
  EXPECT_EQ(cards(), "10|-|0.000 元|回到第 1 局");

  tab->advanced_reset_button()->click();
  settle();
  tab->parameters().stake_combo->setCurrentText("1厘");
  settle();
  tab->parameters().bonus_input->setValue(0.5);
  settle();
  // The stake is so small that the bonus comes out as 0.000 at three decimals, and a hit that pays
  // nothing is refused.
  EXPECT_EQ(tab->amount_outputs().single_bonus->text(), "0.000");
  EXPECT_EQ(tab->advanced_risk_label()->text(), "命中返奖必须大于 0。");
}

TEST_F(AdvancedTab, AddAndDeleteRoundsInBatches) {
  batch(3);
  EXPECT_EQ(tab->advanced_add_button()->text(), "新增 3 局");
  tab->advanced_add_button()->click();
  settle();
  // The old last round led back to 1 after a miss; now it goes on to round 11, doubling continues
  // up to 4096, and the new last round takes over the return to 1.
  EXPECT_EQ(rule(9), "10|512|1|11");
  EXPECT_EQ(rule(10), "11|1024|1|12");
  EXPECT_EQ(rule(11), "12|2048|1|13");
  EXPECT_EQ(rule(12), "13|4096|1|1");
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已新增 3 局，当前共有 13 局规则。");

  // Lets round 1 jump to the last round, which is about to be deleted.
  edit(0, 2, "13");
  batch(5);
  tab->advanced_delete_button()->click();
  settle();
  EXPECT_EQ(model->rowCount(), 8);
  // Of 13 rounds 8 are left, so the jump to 13 is pulled back to 8, the nearest round that exists.
  EXPECT_EQ(rule(0), "1|1|8|2");
  EXPECT_EQ(rule(7), "8|128|1|1");
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已删除 5 局，当前保留 8 局规则。");
  EXPECT_EQ(tab->result_panel().status_label()->property("state").toString(), "safe");

  batch(20);
  tab->advanced_delete_button()->click();
  settle();
  // 20 are asked for and 8 are there: 7 go and the last one stays, so the message reports 7 and
  // the state is a warning.
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已删除 7 局，当前保留 1 局规则。为保证规则可用，系统至少保留 1 局。");
  EXPECT_EQ(tab->result_panel().status_label()->property("state").toString(), "warning");
  tab->advanced_delete_button()->click();
  settle();
  EXPECT_EQ(tab->result_panel().status_label()->text(), "至少需要保留 1 局规则。");
}

// 10 rounds plus four times 100 plus 88 make 498, two short of the limit.
TEST_F(AdvancedTab, FiveHundredRoundsAreTheLimitAndComputeExactly) {
  batch(100);
  for (int i = 0; i < 4; ++i) {
    tab->advanced_add_button()->click();
    settle();
  }
  batch(88);
  tab->advanced_add_button()->click();
  settle();
  ASSERT_EQ(model->rowCount(), 498);
  batch(5);
  // The batch is set to 5 but only 2 fit, and the button says so before it is pressed.
  EXPECT_EQ(tab->advanced_add_button()->text(), "新增 2 局");
  EXPECT_EQ(tab->advanced_add_button()->toolTip(),
            "高级倍投最多支持 500 局；当前 498 局，还可新增 2 局。");
  tab->advanced_add_button()->click();
  settle();
  ASSERT_EQ(model->rowCount(), 500);
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已新增 2 局，当前共有 500 局规则。为保持真实执行风控一致，最多保留 500 局。");
  EXPECT_EQ(tab->advanced_add_button()->text(), "已到 500 局上限");
  EXPECT_FALSE(tab->advanced_add_button()->isEnabled());
  EXPECT_EQ(tab->advanced_delete_button()->text(), "删除 5 局");
  // Called directly because the disabled button no longer can; the method has to check the limit
  // on its own.
  tab->_add_advanced_rule();
  settle();
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "高级倍投最多支持 500 局，当前已经达到上限。");

  // Works out 2 to the power of 499, the multiplier of round 500. It has 151 digits, so a
  // precision of 200 keeps it exact, and a floating-point shortcut in the tab would show up as a
  // difference.
  Decimal expected(1);
  for (int i = 1; i < 500; ++i) {
    expected = DecimalContext(200).multiply(expected, Decimal(2));
  }
  EXPECT_EQ(tab->result_panel().card(1)->text().toStdString(),
            DecimalContext(200).to_integral(expected).to_string());
  EXPECT_EQ(tab->result_panel().card(1)->text().size(), 151);
}

TEST_F(AdvancedTab, SavesTheRuleTable) {
  script->inputs = {QStringLiteral("路线图")};
  tab->advanced_save_button()->click();
  settle();
  // The parts are title, question and suggested name; the suggestion contains the number of
  // rounds.
  EXPECT_EQ(script->prompts[0], "保存倍投策略|请输入倍投策略方案名称：|高级倍投-10局");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已保存高级倍投策略“路线图”，共 10 局规则。");
  QFile file(page->betting_common().betting_strategy_store().strategy_path(
      "路线图", store::ADVANCED_STRATEGY_TYPE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto saved = store::json::parse(file.readAll().toStdString());
  // Comparing the text of the entry also fixes the order of the fields in the file.
  EXPECT_EQ(saved["content"]["rules"][9].dump(),
            R"({"round_no":10,"multiplier":512,"hit_jump":1,"miss_jump":1})");

  // The same name a second time brings up the overwrite question; answering No leaves a neutral
  // message and not an error.
  script->inputs = {QStringLiteral("路线图")};
  script->answers = {QMessageBox::No};
  tab->advanced_save_button()->click();
  settle();
  EXPECT_EQ(script->messages.back().text, "已经存在名为“路线图”的高级倍投策略，是否覆盖原文件？");
  EXPECT_EQ(tab->result_panel().status_label()->text(), "已取消保存高级倍投策略。");
  EXPECT_EQ(tab->result_panel().status_label()->property("state").toString(), "neutral");

  edit(0, 2, "0");  // reads, but the store refuses it
  script->inputs = {QStringLiteral("坏规则")};
  tab->advanced_save_button()->click();
  settle();
  EXPECT_EQ(script->messages.back().title, "保存高级倍投策略失败");
  // The name was asked for this time, and the text with the range 1-10 is the store's own, not the
  // one the tab shows for the same mistake.
  EXPECT_EQ(script->messages.back().text, "第 1 局中后跳转超出 1-10 范围。");
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "保存高级倍投策略失败：第 1 局中后跳转超出 1-10 范围。");
  EXPECT_EQ(tab->result_panel().status_label()->property("state").toString(), "danger");
}

TEST_F(AdvancedTab, TheRiskSummaryOfALongTableIsComputedOffTheGuiThread) {
  // Five batches of 100 on top of 10 would make 510; the last one is cut to 90, which gives the
  // 500 checked below.
  batch(100);
  for (int i = 0; i < 5; ++i) {
    tab->advanced_add_button()->click();
    settle();
  }
  ASSERT_EQ(model->rowCount(), 500);
  tab->advanced_template_combo()->setCurrentIndex(1);  // 中奖回退一档: every hit/miss mix
  tab->advanced_apply_template_button()->click();
  // The click returns before the search: the summary arrives through the event loop.
  EXPECT_TRUE(tab->advanced_calculating());
  // The old result is dropped as soon as the new search starts, so nobody can read figures that
  // belong to the table before.
  EXPECT_FALSE(tab->advanced_current_result().has_value());
  settle();
  ASSERT_TRUE(tab->advanced_current_result().has_value());
  EXPECT_EQ(tab->advanced_current_result()->rows.size(), 500U);
  EXPECT_EQ(tab->result_panel().status_label()->text(),
            "已应用“中奖回退一档”模板，并按当前 500 局规则刷新风险摘要。");
  // A change while a search runs makes its result stale: only the newest is shown.
  tab->advanced_reset_button()->click();
  tab->advanced_template_combo()->setCurrentIndex(2);
  // There is no settle() between the reset and this click, so the first search may still be
  // running when the second begins. The cards must show the slow template on ten rounds.
  tab->advanced_apply_template_button()->click();
  settle();
  EXPECT_EQ(cards(), "10|16|620.000 元|回到第 1 局");
}
