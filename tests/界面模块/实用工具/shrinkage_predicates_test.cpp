/*
 * Drives the condition widgets as a user would and checks which numbers survive. Widget states are
 * read from the registry into criteria and condition names, number texts left for later are parsed
 * in a preparation step, and the calculation then returns the kept combinations. The fixture wraps
 * that chain, so the tests set rows and compare results. Conditions add up until cleared or until
 * the star count changes, hence the clear calls between the parts of a test.
 */
#include "界面模块/实用工具/shrinkage_predicates.h"

#include "界面模块/实用工具/shrinkage_ui_mixin.h"
#include "缩水条件页签遍历.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace shrinkage_predicates_test {

class 缩水条件 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the tool object creates the page, and the tabs are then filled on it. The
    // raw page pointer goes straight into a unique_ptr, so the fixture owns it.
    ui = std::make_unique<UtilityShrinkageUiMixin>(handlers);
    page.reset(ui->_create_shrinkage_tool_page());
    ui->_rebuild_condition_tabs();
  }

  // Every condition tab shown once, as a user going through them would.
  const ShrinkageConditionRegistry& r() const {
    // Rows come into being when their tab is first shown, so reading the registry without this
    // walk would miss the conditions of unopened tabs.
    遍历全部条件页签(*ui);
    return ui->registry();
  }
  ConditionChipRow* row(const char* key) const {
    // The lookup throws for a key that does not exist at the current star count, which fails the
    // test at once. Pair rows and text panels are not found by key; tests take them from their own
    // lists.
    return r().condition_rows.at(QString::fromUtf8(key));
  }

  // The numbers kept by the conditions on show, with the tolerance given.
  std::vector<std::string> kept(int low = 0, int high = 0) const {
    // The bounds say how many conditions a number may fail; 0 and 0 demand that it meets them all.
    // Going through prepare is needed for conditions with number texts, which are not yet parsed
    // after the build.
    return ssc_shrinkage::calculate_shrinkage(prepare_shrinkage_criteria(build_shrinkage_criteria(
                                                  r(), ui->star_count(), low, high)))
        .combinations();
  }
  QStringList names(int low = 0, int high = 0) const {
    return build_shrinkage_criteria(r(), ui->star_count(), low, high).names;
  }

  // Declared first so that it outlives the objects that call back into it: members are destroyed
  // in reverse order, page, then ui, then handlers.
  ShrinkageWorkbenchHandlers handlers;
  std::unique_ptr<UtilityShrinkageUiMixin> ui;
  std::unique_ptr<QWidget> page;
};

// Compares the text with std::string contents, not pointers.
bool has(const std::vector<std::string>& numbers, const char* number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

}  // namespace shrinkage_predicates_test

using namespace shrinkage_predicates_test;

TEST_F(缩水条件, 没有启用条件就没有条件也没有名字) {
  row("span")->toggle_mode();  // 杀码 without a value adds nothing
  const ShrinkageCriteriaBuild build = build_shrinkage_criteria(r(), 2, 0, 0);
  EXPECT_TRUE(build.criteria.condition_predicates.empty());
  EXPECT_TRUE(build.names.isEmpty());
  // Two stars take the last two of five places, so indices 3 and 4 are tens and ones.
  EXPECT_EQ(build.criteria.selected_positions, (std::vector<int>{3, 4}));
}

TEST_F(缩水条件, 容错两端可反向且一条条件容错一条保留全部) {
  row("span")->toggle_value(QStringLiteral("3"));
  const ShrinkageCriteriaBuild build = build_shrinkage_criteria(r(), 2, 3, 1);
  // Bounds given as 3 and 1 come back ordered as 1 to 3.
  EXPECT_EQ(build.criteria.tolerance_limit, (ssc_shrinkage::RangeLimit{1, 3}));
  // With one condition and up to one failure allowed, each of the 100 two-digit numbers passes.
  EXPECT_EQ(kept(0, 1).size(), 100u);
}

TEST_F(缩水条件, 二星差值与跨度相同且积尾按个位) {
  row("span")->toggle_value(QStringLiteral("3"));
  // Kept as a value, since the rows change before the second result is compared with it.
  const auto by_span = kept();
  row("span")->clear();
  row("difference")->toggle_value(QStringLiteral("3"));
  // The two-star difference ignores order: 03 and 41 both give 3. The pair difference for three
  // stars is directional instead, where 0 - 3 would give 7.
  EXPECT_EQ(kept(), by_span);
  EXPECT_TRUE(has(by_span, "03"));
  EXPECT_TRUE(has(by_span, "41"));
  row("difference")->clear();
  row("product_tail")->toggle_value(QStringLiteral("0"));
  const auto tails = kept();
  // 0 * 7 = 0 and 5 * 2 = 10 end in 0, while 5 * 3 = 15 does not.
  EXPECT_TRUE(has(tails, "07"));
  EXPECT_TRUE(has(tails, "52"));
  EXPECT_FALSE(has(tails, "53"));
  EXPECT_EQ(tails.size(), 19u + 8u);  // a zero (19), or a 5 with an even digit other than 0 (8)
}

TEST_F(缩水条件, 胆组记重与不记重) {
  auto& dan = r().dan_group_rows[0];
  // The word stands for the digits 5 to 9. Requiring two hits with repeats counted leaves 5 * 5 =
  // 25 numbers, 55 among them.
  dan.edit->setText(QStringLiteral("大"));
  dan.buttons.at(2)->setChecked(true);
  auto numbers = kept();
  EXPECT_EQ(numbers.size(), 25u);
  EXPECT_TRUE(has(numbers, "55"));
  EXPECT_EQ(names(), (QStringList{"胆组1"}));
  dan.repeat_button->click();  // back to counting distinct digits
  numbers = kept();
  EXPECT_FALSE(has(numbers, "55"));  // counts distinct digits: 1
  EXPECT_TRUE(has(numbers, "56"));
}

TEST_F(缩水条件, 复式匹配按命中位置数) {
  auto& match = r().match_rows[0];
  // Sets the digits accepted in the tens place. One hit leaves 2 * 10 = 20 numbers, and zero hits
  // leaves the other 80, so 19 moves from one result to the other.
  match.edits[0]->setText(QStringLiteral("12"));
  match.buttons.at(1)->setChecked(true);
  auto numbers = kept();
  EXPECT_EQ(numbers.size(), 20u);
  EXPECT_TRUE(has(numbers, "19"));
  match.buttons.at(1)->setChecked(false);
  match.buttons.at(0)->setChecked(true);
  numbers = kept();
  EXPECT_EQ(numbers.size(), 80u);
  EXPECT_FALSE(has(numbers, "19"));
  EXPECT_EQ(names(), (QStringList{"复式匹配1"}));
}

TEST_F(缩水条件, 三星百十差与二维拼接) {
  ui->set_star_count(3);
  // Pair rows have no key, so the wanted one is found by its title.
  for (const auto& pair : r().pair_rows) {
    if (pair.row->title() == QStringLiteral("百十差")) {
      pair.row->toggle_value(QStringLiteral("8"));
    }
  }
  auto numbers = kept();
  // Modulo 10, each hundreds digit has exactly one tens digit with difference 8. That makes 10
  // pairs, times 10 ones digits.
  EXPECT_EQ(numbers.size(), 100u);
  for (const char* number : {"350", "917", "804"}) {
    EXPECT_TRUE(has(numbers, number)) << number;
  }
  EXPECT_EQ(names(), (QStringList{"百十差"}));
  // A pair condition left active would also restrict the numbers of the next part.
  for (const auto& pair : r().pair_rows) {
    pair.row->clear();
  }
  const auto& any = r().two_d_panels[0];
  any.panel->text_edit()->setPlainText(QStringLiteral("12"));
  // Unordered matching lets 21 count as 12: 215 has it in front, 512 at the end, and 152 around
  // the middle digit. 135 lacks a 2.
  any.panel->group_checkbox()->setChecked(true);
  numbers = kept();
  EXPECT_TRUE(has(numbers, "215"));
  EXPECT_TRUE(has(numbers, "512"));
  EXPECT_TRUE(has(numbers, "152"));
  EXPECT_FALSE(has(numbers, "135"));
  EXPECT_EQ(names(), (QStringList{"任意位置"}));
}

TEST_F(缩水条件, 大底文本按星级长度截取) {
  TextRulePanel* base = r().big_condition_panels[0];
  base->text_edit()->setPlainText(QStringLiteral("12345"));
  EXPECT_EQ(kept(), (std::vector<std::string>{"12", "34"}));
  base->toggle_mode();
  // Excluding the two pieces leaves 100 - 2 = 98; the name stays the same in either mode.
  EXPECT_EQ(kept().size(), 98u);
  EXPECT_EQ(names(), (QStringList{"大底号码1"}));
}

TEST_F(缩水条件, 条件保存建立时的选择) {
  row("pos_3")->toggle_value(QStringLiteral("1"));
  const ShrinkageCriteriaBuild build = build_shrinkage_criteria(r(), 2, 0, 0);
  row("pos_3")->toggle_value(QStringLiteral("2"));
  row("pos_3")->toggle_mode();
  // The changes made after the build have no effect: tens digit 1 with ten ones digits gives 10.
  // No number text is involved, so the criteria can be calculated without the prepare step.
  EXPECT_EQ(ssc_shrinkage::calculate_shrinkage(build.criteria).filtered_count, 10);
  EXPECT_EQ(build.names, (QStringList{"十位"}));
}

// The number texts are read when the criteria are built and parsed later
// (on the run's worker): an edit in between changes nothing.
TEST_F(缩水条件, 大底文本建立时读取而在准备时解析) {
  TextRulePanel* base = r().big_condition_panels[0];
  base->text_edit()->setPlainText(QStringLiteral("12 34"));
  ShrinkageCriteriaBuild build = build_shrinkage_criteria(r(), 2, 0, 0);
  // The name is known before the text has been parsed; one deferred entry holds the parsing still
  // to do.
  EXPECT_EQ(build.names, (QStringList{"大底号码1"}));
  ASSERT_EQ(build.deferred.size(), 1u);
  base->text_edit()->setPlainText(QStringLiteral("56"));
  EXPECT_EQ(ssc_shrinkage::calculate_shrinkage(prepare_shrinkage_criteria(std::move(build)))
                .combinations(),
            (std::vector<std::string>{"12", "34"}));
}

TEST_F(缩水条件, 四星连号与五星形态和比例) {
  ui->set_star_count(4);
  // The longest run must be exactly 3: 1235 has 1,2,3 and 9012 has 0,1,2, but 1234 runs to 4.
  row("consecutive")->toggle_value(QStringLiteral("3连号"));
  auto numbers = kept();
  EXPECT_TRUE(has(numbers, "1235"));
  EXPECT_TRUE(has(numbers, "9012"));
  EXPECT_FALSE(has(numbers, "1234"));
  row("consecutive")->clear();
  row("shape")->toggle_value(QStringLiteral("AABC"));
  numbers = kept();
  EXPECT_TRUE(has(numbers, "1231"));
  EXPECT_FALSE(has(numbers, "1234"));

  // The shape selection needs no clearing, because a new star count replaces the rows.
  ui->set_star_count(5);
  row("form")->toggle_value(QStringLiteral("N形号"));
  numbers = kept();
  EXPECT_TRUE(has(numbers, "13240"));
  EXPECT_FALSE(has(numbers, "12345"));
  row("form")->clear();
  row("big_ratio")->toggle_value(QStringLiteral("5:0"));
  // Five places with five big digits each: 5^5 = 3125.
  EXPECT_EQ(kept().size(), 3125u);
  row("big_ratio")->clear();
  row("prime_pattern")->toggle_value(QStringLiteral("质质质质质"));
  numbers = kept();
  EXPECT_EQ(numbers.size(), 3125u);  // 1, 2, 3, 5, 7
  EXPECT_TRUE(has(numbers, "11111"));
  row("prime_pattern")->clear();
  row("dan1")->toggle_value(QStringLiteral("0"));
  row("dan1")->toggle_mode();
  // Excluding 0 leaves nine digits for five places: 9^5 = 59049.
  EXPECT_EQ(kept().size(), 59049u);  // no 0 anywhere
}
