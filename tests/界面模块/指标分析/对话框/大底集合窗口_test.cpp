/*
 * Drives the number-set window through its cards and drawing actions, without clicking its
 * buttons. Text goes into the cards, an action such as union or intersection combines them, and
 * the outcome is read either from the status label or from the name-to-numbers mapping. A refused
 * action leaves the dialog unaccepted and explains itself in the status text. The set arithmetic
 * is also tested directly at the end, without a window.
 */
#include "界面模块/指标分析/对话框/大底集合窗口.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList 名称(const 大底集合窗口::结果映射类型& 映射) {
  QStringList n;
  for (const auto& [k, v] : 映射) n << k;
  return n;
}

TEST(大底集合, InitialTextLoadsCardsAndCounts) {
  // Blank lines and "|" both start a new card, and a name before the colon is dropped: 789 lands
  // in the third card and c in the fourth.
  大底集合窗口 dialog(nullptr, "a:123\n\nb:456|789\n\nc", 3, 9);
  ASSERT_EQ(dialog.卡片列表().size(), 9);
  EXPECT_EQ(dialog.windowTitle(), "大底集合");
  EXPECT_EQ(dialog.状态标签()->text(), "已打开大底集合");
  EXPECT_EQ(dialog.卡片列表()[0]->文本(), "123");
  EXPECT_EQ(dialog.卡片列表()[2]->文本(), "789");
  EXPECT_EQ(dialog.卡片列表()[3]->文本(), "c");
  EXPECT_EQ(dialog.卡片列表()[3]->注数标签()->text(), "0注");
  EXPECT_EQ(dialog.最多次数框()->value(), 3);

  // A single line is not split, so its prefix stays in the text; only 123 and 456 are counted.
  大底集合窗口 单行(nullptr, "大底1: 123 456", 3, 9);
  EXPECT_EQ(单行.卡片列表()[0]->文本(), "大底1: 123 456");
  EXPECT_EQ(单行.卡片列表()[0]->注数标签()->text(), "2注");
}

// With the group box ticked each number stands for its distinct orderings: 123 gives 6, 112 gives
// 3, and 123 with 321 still gives 6 because they share them. Clearing empties the text and enables
// the card again but leaves the group box ticked.
TEST(大底集合, GroupBoxExpandsPermutationsAndClearKeepsIt) {
  struct 例 {
    int 长度;
    QString 文本;
    QString 注数;
  };
  for (const 例& e :
       {例{3, "123", "6注"}, 例{3, "112", "3注"}, 例{1, "5", "1注"}, 例{3, "123 321", "6注"}}) {
    大底输入卡片 card("大底1", e.长度);
    card.组选勾选框()->setChecked(true);
    card.设置文本(e.文本);
    EXPECT_EQ(card.注数标签()->text(), e.注数) << e.文本.toStdString();
  }
  大底输入卡片 card("大底1", 3);
  card.组选勾选框()->setChecked(true);
  card.启用勾选框()->setChecked(false);
  card.设置文本("123");
  card.清空();
  EXPECT_TRUE(card.是否启用());
  EXPECT_TRUE(card.组选勾选框()->isChecked());
  EXPECT_EQ(card.注数标签()->text(), "0注");
}

class 大底动作 : public ::testing::Test {
 protected:
  大底集合窗口 dialog{nullptr, {}, 3, 9};
  void 填(int i, const QString& 文本) { dialog.卡片列表()[i]->设置文本(文本); }
};

TEST_F(大底动作, SameScreenLeavesOutEmptyAndDisabledCards) {
  填(0, "123");
  填(2, "456 789");
  填(3, "111");
  dialog.卡片列表()[3]->启用勾选框()->setChecked(false);
  dialog.同屏出图();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The names keep the card numbers, so the empty second card leaves a gap instead of shifting
  // 大底3.
  EXPECT_EQ(名称(dialog.获取多底映射()), (QStringList{"大底1", "大底3"}));
}

TEST_F(大底动作, RefusalsKeepTheDialogOpen) {
  dialog.同屏出图();
  EXPECT_EQ(dialog.状态标签()->text(), "请先输入至少一组大底号码");
  dialog.并集出图();
  EXPECT_EQ(dialog.状态标签()->text(), "请先输入至少一组大底号码");
  填(0, "123");
  dialog.交集出图();
  EXPECT_EQ(dialog.状态标签()->text(), "交集至少需要启用两个有号码的大底");
  填(1, "456");
  dialog.交集出图();
  EXPECT_EQ(dialog.状态标签()->text(), "当前大底交集为空");
  dialog.最少次数框()->setValue(3);
  dialog.最多次数框()->setValue(1);
  dialog.次数范围出图();
  EXPECT_EQ(dialog.状态标签()->text(), "出现次数范围有误，请把左边数字调小");
  // Only two cards are filled, so no number can occur three times.
  dialog.最多次数框()->setValue(3);
  dialog.次数范围出图();
  EXPECT_EQ(dialog.状态标签()->text(), "没有出现3至3次的号码");
  dialog.单卡出图("大底5");
  EXPECT_EQ(dialog.状态标签()->text(), "大底5 没有可出图号码");
  dialog.全清();
  EXPECT_EQ(dialog.状态标签()->text(), "已清空所有大底");
  EXPECT_TRUE(dialog.卡片列表()[0]->文本().isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(大底动作, IntersectionUnionAndRanges) {
  填(0, "456 123 789");
  填(1, "789 123");
  dialog.交集出图();
  ASSERT_EQ(dialog.获取多底映射().size(), 1u);
  // The intersection comes out sorted although the first card begins with 456; the union below
  // keeps the order of first appearance.
  EXPECT_EQ(dialog.获取多底映射()[0], (std::pair<QString, QStringList>{"交集", {"123", "789"}}));

  dialog.并集出图();
  EXPECT_EQ(dialog.获取多底映射()[0].second, (QStringList{"456", "123", "789"}));

  dialog.最少次数框()->setValue(2);
  dialog.最多次数框()->setValue(2);
  dialog.次数范围出图();
  EXPECT_EQ(dialog.获取多底映射()[0],
            (std::pair<QString, QStringList>{"出2至2次", {"123", "789"}}));

  // Lower bound 0 brings in the whole space.
  dialog.最少次数框()->setValue(0);
  dialog.最多次数框()->setValue(3);
  dialog.次数范围出图();
  EXPECT_EQ(dialog.获取多底映射()[0].second.size(), 1000);
  dialog.最多次数框()->setValue(0);
  dialog.次数范围出图();
  const QStringList 无 = dialog.获取多底映射()[0].second;
  EXPECT_EQ(dialog.获取多底映射()[0].first, "出0至0次");
  // Three of the 1000 three-digit numbers occur in the cards, which leaves 997 that occur zero
  // times.
  EXPECT_EQ(无.size(), 997);
  EXPECT_EQ(无.front(), "000");
  EXPECT_FALSE(无.contains("456"));
  EXPECT_TRUE(std::is_sorted(无.begin(), 无.end()));
}

// The enable box governs the combined actions only; drawing a single card by name ignores it.
TEST_F(大底动作, OwnCardDrawsEvenWhenDisabled) {
  填(4, "777 888");
  dialog.卡片列表()[4]->启用勾选框()->setChecked(false);
  dialog.单卡出图("大底5");
  EXPECT_EQ(dialog.获取多底映射()[0], (std::pair<QString, QStringList>{"大底5", {"777", "888"}}));
}

// 12 is in all three packages, 34 and 56 in one each. The last argument is the number length: with
// length 1 the space has 10 numbers, and none of them is in a package.
TEST(大底集合运算, RangeCountsEachPackageOnce) {
  const std::vector<QStringList> 包{{"12", "34"}, {"12"}, {"12", "56"}};
  EXPECT_EQ(大底集合运算::次数范围(包, 3, 9, 2), (QStringList{"12"}));
  EXPECT_EQ(大底集合运算::次数范围(包, 1, 1, 2), (QStringList{"34", "56"}));
  EXPECT_EQ(大底集合运算::次数范围(包, 0, 0, 1).size(), 10);
}

}  // namespace
