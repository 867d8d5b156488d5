/*
 * Exercises what the betting calculators share: amount formatting, the parameter fields and the
 * amounts derived from them, the prize memory, the dialogs and the layout of the tabs. The plain
 * tests call free functions on stand-alone widgets, while the BettingFrame tests build a whole
 * page and reach its shared mixin. There each dialog goes to a scripted presenter, which takes
 * queued answers from front to back and records what it was shown, so a test queues its answers
 * first, acts, and then reads the records.
 */
#include "界面模块/实用工具/betting_common_mixin.h"

#include "betting_test_support.h"
#include "support/布局到定.h"
#include "界面模块/实用工具/betting_help_content.h"
#include "界面模块/实用工具/实用工具模块.h"
#include "界面模块/通用组件/calculator_format.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace betting_common_mixin_test {

using Common = UtilityBettingCommonMixin;
using namespace betting_test_support;

Decimal dec(const char* text) { return Decimal::parse(text); }

// Gives each test a fresh page. The presenter is installed before the test body runs, so a click
// that opens a dialog returns at once. Fixture and presenter share the script, so answers can be
// queued and records read at any point of the test.
class BettingFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    script = script_dialogs(page->betting_common());
  }
  Common& common() { return page->betting_common(); }

  std::unique_ptr<实用工具模块> page;
  std::shared_ptr<Script> script;
};

// How many pixel rows the label's drawing spans from its first to its last
// row with ink, measured against its top-left (background) pixel.
int 着墨高度(QLabel* label) {
  const QImage image = label->grab().toImage();
  const QRgb background = image.pixel(0, 0);
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // A grey difference above 40, on a scale of 0 to 255, counts as ink, which keeps faint
      // smoothing at glyph edges out of the height. One such pixel settles the row, so the scan
      // moves on to the next.
      if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 40) {
        first = first < 0 ? y : first;
        last = y;
        break;
      }
    }
  }
  // Both end rows count: ink from row 3 to row 14 gives 12. A blank label gives 0.
  return first < 0 ? 0 : last - first + 1;
}

}  // namespace betting_common_mixin_test

using namespace betting_common_mixin_test;

// Ties go to the even digit, so 0.0005 becomes 0.000 but 0.0015 becomes 0.002. The sign follows
// the rounded value: 0.0005 gets no plus and -0.0004 keeps no minus, since both print as zero.
TEST(BettingFormatting, GridAmountsRoundHalfEvenWithoutGroupingAtAnySize) {
  const struct {
    const char* amount;
    const char* grid;
    const char* signed_text;
  } cases[] = {
      {"1234567.8915", "1234567.892", "+1234567.892"},
      {"0.0005", "0.000", "0.000"},
      {"0.0015", "0.002", "+0.002"},
      {"0", "0.000", "0.000"},
      {"5", "5.000", "+5.000"},
      {"-5", "-5.000", "-5.000"},
      {"-0.0004", "0.000", "0.000"},
      {"1E+2", "100.000", "+100.000"},
      // Far beyond the default 28 digits: every digit is printed.
      {"123456789012345678901234567890123456789.0125",
       "123456789012345678901234567890123456789.012",
       "+123456789012345678901234567890123456789.012"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(金额文本(dec(c.amount)), c.grid) << c.amount;
    EXPECT_EQ(带符号金额文本(dec(c.amount)), c.signed_text) << c.amount;
  }
}

TEST(BettingFormatting, CeilingsAndExpectedRatePeriods) {
  EXPECT_EQ(calculator_format::ceil_whole(dec("2.0001")), 3);
  // Negative input is clamped to 0, where an ordinary ceiling would give -1. The -3 below is
  // treated alike.
  EXPECT_EQ(calculator_format::ceil_whole(dec("-1.5")), 0);
  // Without a second argument the ceiling is taken at three places, so the smallest excess over
  // 1.000 lifts the result to 1.001.
  EXPECT_EQ(calculator_format::ceil_places(dec("1.0001")), dec("1.001"));
  EXPECT_EQ(calculator_format::ceil_places(dec("1.2341"), 2), dec("1.24"));
  EXPECT_EQ(calculator_format::ceil_places(dec("-3")), dec("0"));
  // The result is the fewest further hits in a row that lift the rate to the target. From 2 of 5
  // at 0.6 it takes 3, because 4/7 is about 0.571 and 5/8 is 0.625. With nothing completed, one
  // hit is needed to have a rate at all. A rate of 1 is out of reach after a miss, and that row
  // pins the result to 2, the number of misses in 3 of 5.
  const struct {
    int hits;
    int completed;
    const char* rate;
    std::int64_t expected;
  } cases[] = {
      {3, 5, "0.6", 0}, {2, 5, "0.6", 3}, {0, 0, "0.6", 1},
      {3, 5, "1", 2},   {1, 4, "0", 0},   {1, 3, "0.5", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calculator_format::remaining_periods_to_rate(c.hits, c.completed, dec(c.rate)),
              c.expected)
        << c.hits << "/" << c.completed << " at " << c.rate;
  }
  // Values outside 0 to 1 are clamped, so 1.5 reads as 100.00% and -0.1 as 0.00%.
  EXPECT_EQ(calculator_format::probability_text(0.857), "85.70%");
  EXPECT_EQ(calculator_format::probability_text(1.5), "100.00%");
  EXPECT_EQ(calculator_format::probability_text(-0.1), "0.00%");
}

TEST(BettingControls, SpinValuesGoThroughTheirShortestText) {
  std::unique_ptr<QDoubleSpinBox> spin(calculator_widgets::money_spin(0, 1000, 0));
  spin->setValue(19.8);
  // Decimals compare by value, so 19.8 equals the field's 19.800. The text check below is the one
  // that pins the three places.
  EXPECT_EQ(calculator_widgets::decimal_from_spin(spin.get()), dec("19.8"));
  EXPECT_EQ(calculator_widgets::decimal_from_spin(spin.get()).to_string(), "19.800");
  spin->setValue(0.1 + 0.2);  // 0.30000000000000004 as a double
  EXPECT_EQ(calculator_widgets::decimal_from_spin(spin.get()).to_string(), "0.300");
}

TEST(BettingControls, StarAndStakeCombosReadTheirValues) {
  std::unique_ptr<QComboBox> stars(betting_parameters::star_combo());
  ASSERT_EQ(stars->count(), 5);
  EXPECT_EQ(stars->currentText(), "一星");
  // A missing combo counts as one star, so callers need no null check of their own.
  EXPECT_EQ(betting_parameters::star_value(nullptr), 1);
  stars->setCurrentIndex(3);
  EXPECT_EQ(betting_parameters::star_value(stars.get()), 4);

  QComboBox plain;  // no item data: the text decides
  plain.addItems({"三星", "5星", "9", "很多"});
  // Chinese numerals and digits are both understood. A number above five is capped, so 9 reads as
  // 5, and text without a number falls back to 1.
  const int expected[] = {3, 5, 5, 1};
  for (int i = 0; i < plain.count(); ++i) {
    plain.setCurrentIndex(i);
    EXPECT_EQ(betting_parameters::star_value(&plain), expected[i])
        << plain.currentText().toStdString();
  }

  std::unique_ptr<QComboBox> stakes(betting_parameters::stake_combo());
  ASSERT_EQ(stakes->count(), 8);
  EXPECT_EQ(stakes->itemText(3), "2厘");
  stakes->setCurrentText("1厘");
  EXPECT_EQ(betting_parameters::unit_stake(stakes.get()), dec("0.001"));
  // A stake text that is not among the known ones falls back to 2, even though this one spells a
  // 5.
  QComboBox unknown;
  unknown.addItem("5元");
  EXPECT_EQ(betting_parameters::unit_stake(&unknown), dec("2"));
}

TEST(BettingControls, DerivedAmountsOfTheParameterBlock) {
  std::unique_ptr<QComboBox> stars(betting_parameters::star_combo());
  std::unique_ptr<QComboBox> stakes(betting_parameters::stake_combo());
  std::unique_ptr<QSpinBox> bets(calculator_widgets::wide_spin(1, 100000, 5));
  std::unique_ptr<QDoubleSpinBox> prize(calculator_widgets::money_spin(0.001, 1000000000, 19.8));
  // The prize is quoted for a stake of 2 and scaled by stake ÷ 2. With five bets at 2元 the cost is
  // 5 × 2 = 10, the bonus 19.8 and the profit 19.8 − 10 = 9.8. At 1厘 the cost is 5 × 0.001 = 0.005
  // and the profit 0.0099 − 0.005 = 0.0049, which prints as 0.005.
  const struct {
    const char* stake;
    const char* base;
    const char* bonus;
    const char* profit;
  } cases[] = {
      {"2元", "10.000", "19.800", "9.800"},
      // 19.8 × 0.001 ÷ 2 = 0.0099, shown rounded.
      {"1厘", "0.005", "0.010", "0.005"},
  };
  for (const auto& c : cases) {
    stakes->setCurrentText(c.stake);
    const auto amounts =
        betting_parameters::unit_amounts(stars.get(), bets.get(), stakes.get(), prize.get());
    EXPECT_EQ(金额文本(amounts.base_cost), c.base) << c.stake;
    EXPECT_EQ(金额文本(amounts.single_bonus), c.bonus) << c.stake;
    EXPECT_EQ(金额文本(amounts.single_profit), c.profit) << c.stake;
  }
}

TEST_F(BettingFrame, PrizeMemoryIsPerComboAndSetsThePrizeSilently) {
  std::unique_ptr<QComboBox> stars(betting_parameters::star_combo());
  std::unique_ptr<QComboBox> other_stars(betting_parameters::star_combo());
  std::unique_ptr<QDoubleSpinBox> prize(calculator_widgets::money_spin(0.001, 1000000000, 19.8));
  std::unique_ptr<QDoubleSpinBox> other_prize(
      calculator_widgets::money_spin(0.001, 1000000000, 19.8));
  QSignalSpy changes(prize.get(), &QDoubleSpinBox::valueChanged);
  // These combos are created by the test and not wired to the page, so the sync is called by hand
  // after each change of index.
  auto select = [this](QComboBox* combo, QDoubleSpinBox* field, int index) {
    combo->setCurrentIndex(index);
    common()._sync_bonus_input_for_star(combo, field);
  };

  select(stars.get(), prize.get(), 2);
  // The default prize grows tenfold with each star: 19.8 for one, 19.8 × 100 = 1980 for three and
  // 19.8 × 10000 = 198000 for five.
  EXPECT_DOUBLE_EQ(prize->value(), 1980);
  prize->setValue(2000);
  // Setting 2000 emits a signal itself. The spy is emptied here so that the count below covers
  // only the two syncs that follow.
  changes.clear();
  select(stars.get(), prize.get(), 4);
  EXPECT_DOUBLE_EQ(prize->value(), 198000);
  select(stars.get(), prize.get(), 2);
  // The edited prize comes back for three stars in place of the default 1980.
  EXPECT_DOUBLE_EQ(prize->value(), 2000);
  EXPECT_EQ(changes.count(), 0);

  // The other combo has a memory of its own.
  select(other_stars.get(), other_prize.get(), 2);
  EXPECT_DOUBLE_EQ(other_prize->value(), 1980);

  // A reset drops the memory of this combo, returns it to one star and restores that star's
  // default prize. The other combo's memory must survive, as the last check confirms.
  common()._reset_bonus_input_for_star(stars.get(), prize.get());
  EXPECT_FALSE(common().has_bonus_memory(stars.get()));
  EXPECT_EQ(stars->currentText(), "一星");
  EXPECT_DOUBLE_EQ(prize->value(), 19.8);
  select(stars.get(), prize.get(), 2);
  EXPECT_DOUBLE_EQ(prize->value(), 1980);  // 2000 is forgotten
  EXPECT_TRUE(common().has_bonus_memory(other_stars.get()));
}

TEST(BettingControls, NextExecutionShowsTheLastPendingRow) {
  auto grid = calculator_widgets::next_execution_grid();
  QWidget holder;
  // The holder takes over the layout and becomes the parent of its labels, which are then deleted
  // along with it.
  holder.setLayout(grid.grid);
  auto show = [&](const std::vector<NextExecutionRow>& rows) {
    calculator_widgets::show_next_execution(grid, rows);
    return grid.stake_output->text() + u'|' + grid.multiplier_output->text() + u'|' +
           grid.invest_output->text();
  };
  // With no row flagged true there is nothing to execute, and all three outputs show a dash.
  EXPECT_EQ(show({{false, "2元", 3, dec("30")}, {false, "2角", 1, dec("1")}}), "-|-|-");
  // Two rows are flagged and the later one wins, so the third row is shown and not the first. Its
  // 7.0005 is a tie at three places and rounds to the even 7.000.
  EXPECT_EQ(show({{true, "2元", 3, dec("30")},
                  {false, "2元", 4, dec("40")},
                  {true, "2角", 7, dec("7.0005")}}),
            "2角|7|7.000 元");
}

TEST(BettingControls, RiskLabelStates) {
  std::unique_ptr<QLabel> label(calculator_widgets::risk_label("起始"));
  EXPECT_EQ(label->objectName(), "fundingRiskLabel");
  // The state is a dynamic property holding a word, which a style sheet selector can match. It
  // changes together with the text in a single call.
  EXPECT_EQ(label->property("state").toString(), "neutral");
  calculator_widgets::set_label_state(label.get(), "危险", BettingRiskState::danger);
  EXPECT_EQ(label->text(), "危险");
  EXPECT_EQ(label->property("state").toString(), "danger");
}

TEST_F(BettingFrame, GroupHasNineTabsInOrderUnderItsHeader) {
  const QStringList names{"普通倍投", "斐波那契倍投", "命中率倍投", "中挂倍投", "目标命中倍投",
                          "层进倍投", "推波倍投",     "层进推波",   "高级倍投"};
  QTabWidget* tabs = page->betting_tabs();
  ASSERT_EQ(tabs->count(), names.size());
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_EQ(tabs->tabText(i), names[i]);
  }
  QPushButton* help = nullptr;
  // Help buttons share one object name, so the tooltip is what singles out the header's button.
  for (auto* button : tabs->parentWidget()->findChildren<QPushButton*>("helpIconButton")) {
    if (button->toolTip() == "查看倍投计算器功能介绍") {
      help = button;
    }
  }
  ASSERT_NE(help, nullptr);
  help->click();
  ASSERT_EQ(script->dialogs.size(), 1U);
  EXPECT_EQ(script->dialogs[0].window_title, "倍投计算器功能介绍");
  EXPECT_TRUE(script->dialogs[0].text.startsWith("倍投计算器功能简介"));
}

TEST_F(BettingFrame, HelpDialogOfEveryKey) {
  const struct {
    const char* key;
    const char* title;
    const char* first_line;
  } cases[] = {
      {"倍投计算器", "倍投计算器功能介绍", "倍投计算器功能简介"},
      {"普通倍投", "普通倍投计算器功能介绍", "普通倍投方案说明"},
      {"斐波那契倍投", "斐波那契倍投计算器功能介绍", "斐波那契倍投方案说明"},
      {"命中率倍投", "命中率倍投计算器功能介绍", "命中率倍投方案说明"},
      {"中挂倍投", "中挂倍投计算器功能介绍", "中挂倍投方案说明"},
      {"目标命中倍投", "目标命中倍投计算器功能介绍", "目标命中倍投方案说明"},
      {"层进倍投", "层进倍投计算器功能介绍", "层进倍投方案说明"},
      {"推波倍投", "推波倍投计算器功能介绍", "推波倍投方案说明"},
      {"层进推波", "层进推波计算器功能介绍", "层进推波方案说明"},
      {"高级倍投", "高级倍投计算器功能介绍", "高级倍投方案说明"},
  };
  page->static_betting();  // builds every calculator (each is built when first shown)
  const QList<QPushButton*> help_buttons = page->findChildren<QPushButton*>("helpIconButton");
  for (const auto& c : cases) {
    // The help button that opens this key's dialog, one dialog a click.
    bool found = false;
    // The buttons carry no key to look up, so they are clicked in turn until one opens the wanted
    // title. Clearing the records before each click leaves just that click's dialog for the checks
    // after the loop.
    for (QPushButton* button : help_buttons) {
      script->dialogs.clear();
      button->click();
      if (!script->dialogs.empty() && script->dialogs[0].window_title == c.title) {
        found = true;
        break;
      }
    }
    ASSERT_TRUE(found) << c.key;
    ASSERT_EQ(script->dialogs.size(), 1U) << c.key;
    const auto& shown = script->dialogs[0];
    EXPECT_EQ(shown.object_name, "bettingHelpDialog");
    EXPECT_EQ(shown.window_title, c.title);
    EXPECT_EQ(shown.heading, c.title);
    EXPECT_EQ(shown.text.section(u'\n', 0, 0), c.first_line) << c.key;
    for (const char* section : {"一、", "二、", "三、", "四、"}) {
      EXPECT_TRUE(shown.text.contains(section)) << c.key << " " << section;
    }
    // The presenter records the size without showing the dialog, so this is the size it was given
    // while being built.
    EXPECT_EQ(shown.size, QSize(760, 620));
  }
  // Keys are trimmed before the lookup. An unknown key gives a stock sentence, or the caller's own
  // fallback text when one is passed.
  EXPECT_EQ(betting_help_content::help_text(" 普通倍投 ").section(u'\n', 0, 0), "普通倍投方案说明");
  EXPECT_EQ(betting_help_content::get_betting_help_text("没有的键"), "当前倍投说明正在整理中。");
  EXPECT_EQ(betting_help_content::get_betting_help_text("没有的键", "备用"), "备用");
}

TEST_F(BettingFrame, MessagesNeverShowRawTechnicalText) {
  // Text that looks like an exception is swapped for a general sentence, while a readable Chinese
  // message passes through unchanged.
  common()._show_chinese_message("提示", "std::runtime_error: boom");
  common()._show_chinese_message("提示", "金额不能为空。");
  ASSERT_EQ(script->messages.size(), 2U);
  EXPECT_EQ(script->messages[0].text, "当前操作没有完成，请检查输入内容后重试。");
  EXPECT_EQ(script->messages[1].text, "金额不能为空。");

  // Each message box takes one answer off the queue, so these are queued only after the two
  // messages above, which got the default Ok. The first confirmation receives Yes and the second
  // Cancel; only Yes confirms.
  script->answers = {QMessageBox::Yes, QMessageBox::Cancel};
  EXPECT_TRUE(common()._confirm_betting_reset("命中率倍投"));
  EXPECT_FALSE(common()._confirm_betting_reset("命中率倍投"));
  EXPECT_EQ(script->messages[2].title, "确认重置");
  EXPECT_EQ(script->messages[2].text,
            "命中率倍投已有开奖记录，重置后无法恢复。确定清空当前计划吗？");
}

TEST_F(BettingFrame, EveryBuiltTabLaysOutAtTheMinimumWindow) {
  const QByteArray shot_dir = qgetenv("VELQUA_CALCULATOR_SHOTS");  // optional PNGs to look at
  // The same page is used for both sizes, so the tabs built at 1280 must also shrink to fit 1000.
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    page->resize(size);
    page->show();
    for (const char* name : {"普通倍投", "斐波那契倍投", "推波倍投", "高级倍投"}) {
      ASSERT_TRUE(page->open_betting_calculator(name));
      QWidget* tab = page->betting_tabs()->currentWidget();
      const auto panels = tab->findChildren<QFrame*>("calculatorPanel");
      ASSERT_GE(panels.size(), 2) << name;
      // Panels appear one after another, so the test waits for them and then for the layout to
      // settle. Widths read any earlier could be provisional.
      ASSERT_TRUE(QTest::qWaitFor([&] { return 计算器面板都已出现(tab); }, 5000)) << name;
      ASSERT_TRUE(布局到定(page.get())) << name;
      for (QFrame* panel : panels) {
        EXPECT_TRUE(panel->isVisible()) << name;
        EXPECT_GT(panel->width(), 300) << name << " at " << size.width();
      }
      if (!shot_dir.isEmpty()) {
        page->grab().save(QStringLiteral("%1/%2-%3.png")
                              .arg(QString::fromLocal8Bit(shot_dir), QString::fromUtf8(name))
                              .arg(size.width()));
      }
    }
  }
}

// In the page area of a 1000×700 and a 1280×800 window each fixed
// calculator keeps its result table clear of the labels under it, and every
// summary card draws its value, amount and unit, on one line.
TEST_F(BettingFrame, ResultLabelsAndCardValuesKeepTheirPlaceInTheMinimumWindow) {
  for (const QSize size : {QSize(1000, 650), QSize(1280, 750)}) {
    page->resize(size);
    page->show();
    for (const char* name : {"普通倍投", "斐波那契倍投", "推波倍投", "高级倍投"}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(size.width()));
      ASSERT_TRUE(page->open_betting_calculator(name));
      QWidget* tab = page->betting_tabs()->currentWidget();
      ASSERT_TRUE(QTest::qWaitFor([&] { return 计算器面板都已出现(tab); }, 5000));
      ASSERT_TRUE(布局到定(page.get()));
      const auto tables = tab->findChildren<QTableView*>("calculatorResultTable");
      ASSERT_EQ(tables.size(), 1);
      // geometry() is relative to the parent, so the table and the labels can be compared only
      // while they sit directly in the same panel.
      QWidget* result_panel = tables.front()->parentWidget();
      const QRect table = tables.front()->geometry();
      for (QLabel* label : result_panel->findChildren<QLabel*>()) {
        const QString kind = label->objectName();
        // Hidden labels are skipped because a layout leaves them out, and their geometry then says
        // nothing about the place they would take.
        if ((kind == "riskLabel" || kind == "fundingRiskLabel") && label->isVisible()) {
          EXPECT_FALSE(label->geometry().intersects(table)) << label->text().toStdString();
          // Wrapped text needs more height in a narrower label. A label shorter than this would
          // cut off its last line.
          EXPECT_GE(label->height(), label->heightForWidth(label->width()))
              << label->text().toStdString();
          EXPECT_TRUE(result_panel->rect().contains(label->geometry()));
        }
      }
      const auto cards = tab->findChildren<QFrame*>("compactSummaryCard");
      ASSERT_EQ(cards.size(), 4);
      for (QFrame* card : cards) {
        auto* value = card->findChild<QLabel*>("summaryValue");
        ASSERT_NE(value, nullptr);
        EXPECT_FALSE(value->text().isEmpty());
        // A second line would start a whole line height below the first.
        EXPECT_LT(着墨高度(value), value->fontMetrics().height()) << value->text().toStdString();
      }
    }
  }
}
