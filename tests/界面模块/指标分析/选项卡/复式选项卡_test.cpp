/*
 * Checks the number generation and per-digit statistics behind the 复式 tab as plain functions, then
 * drives the tab itself against a test page. The fixture builds the tab on that page and clicks
 * its digit buttons; outputs and refusals are read back from the page's selection, last status
 * text and refresh count. Star and positions go into the page before the tab is built, because the
 * rows are checked straight after construction.
 */
#include "界面模块/指标分析/选项卡/复式选项卡.h"

#include "界面模块/指标分析/选项卡/趋势输入数字行.h"
#include "界面模块/指标分析/选项卡/趋势输入测试页面.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace 复式选项卡测试_文件 {

using namespace 复式选号计算;

TEST(复式计算, StraightAndGroupNumbers) {
  // Straight numbers take one digit per position, the leftmost varying slowest: {0,9}, {1,2}, {5}
  // gives 2 × 2 × 1 = 4.
  EXPECT_EQ(生成直选号码({{1, 2}, {3}}), (QStringList{"13", "23"}));
  EXPECT_EQ(生成直选号码({{0, 9}, {1, 2}, {5}}), (QStringList{"015", "025", "915", "925"}));
  // Repeated digits count once and the result comes out sorted: 3, 1, 2, 1 leaves three digits, so
  // 3 × 2 = 6 ordered pairs.
  EXPECT_EQ(生成组选号码({3, 1, 2, 1}, 2), (QStringList{"12", "13", "21", "23", "31", "32"}));
  EXPECT_EQ(生成组选号码({1, 2, 3, 4, 5}, 5).size(), 120);
  EXPECT_TRUE(生成组选号码({1}, 2).isEmpty());
}

TEST(复式计算, OmissionAndOccurrenceInOnePass) {
  // Newest first.
  const QStringList 号码{"1 2 3", "145", "9x6", "12"};
  const auto 出 = 生成数字统计值映射(号码, 3, 统计模式::出次数);
  EXPECT_EQ(出[0][1], 3);
  EXPECT_EQ(出[0][9], 1);
  // Spaces are skipped, so "1 2 3" and "12" both have 2 in second place.
  EXPECT_EQ(出[1][2], 2);
  EXPECT_EQ(出[2][6], 1);
  EXPECT_EQ(出[1][0], 0);
  EXPECT_EQ(出[3][0], 0);  // beyond the star

  const auto 漏 = 生成数字统计值映射(号码, 3, 统计模式::遗漏数);
  EXPECT_EQ(漏[0][1], 0);
  EXPECT_EQ(漏[0][9], 2);
  EXPECT_EQ(漏[1][4], 1);
  // Never met: every draw reaching the position counts; "12" is too short
  // for the third position.
  EXPECT_EQ(漏[0][7], 4);
  EXPECT_EQ(漏[2][7], 3);
  // A non-digit at the position counts as a miss for every digit.
  EXPECT_EQ(漏[1][0], 4);
}

TEST(复式计算, OmissionIsDrawsSinceNewestOccurrence) {
  QStringList 号码;
  // Draw d reads "dd", so digit d has exactly d newer draws in both places.
  for (int d = 0; d < 10; ++d) 号码 << QString::number(d).repeated(2);
  号码 << "00"
       << "00";  // older than the stop: never read
  const auto 漏 = 生成数字统计值映射(号码, 2, 统计模式::遗漏数);
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(漏[0][d], d);
    EXPECT_EQ(漏[1][d], d);
  }
}

class 复式 : public ::testing::Test {
 protected:
  测试趋势页面 页面;
  std::unique_ptr<复式选项卡> tab;

  void 建立(int 星级, std::vector<int> 位置) {
    页面.星级 = 星级;
    页面.位置 = std::move(位置);
    tab = std::make_unique<复式选项卡>(页面);
  }
  void 按(int 位置, std::initializer_list<int> 数字) {
    for (const int d : 数字) tab->数字按钮(位置)[d]->click();
  }
};

TEST_F(复式, RowsAndPanelsFollowStarAndPositions) {
  struct 例 {
    int 星级;
    std::vector<int> 位置;
    std::vector<int> 左;
    std::vector<int> 右;
    QSize 低星;  // empty when the compact area is hidden
  };
  // Up to two stars use the compact area, 45 px plus 33 per row: 78 for one row, 111 for two. From
  // three stars on the left panel takes the larger half: 3 splits 2/1, 5 splits 3/2.
  const std::vector<例> 例子{
      {2, {0, 4}, {}, {}, {468, 111}},
      {1, {2}, {}, {}, {468, 78}},
      {0, {}, {}, {}, {468, 78}},
      {3, {1, 2, 3}, {1, 2}, {3}, {}},
      {4, {0, 1, 3, 4}, {0, 1}, {3, 4}, {}},
      {5, {0, 1, 2, 3, 4}, {0, 1, 2}, {3, 4}, {}},
  };
  for (const auto& e : 例子) {
    建立(e.星级, e.位置);
    const auto 在 = [&](QFrame* 面板, int p) { return tab->位置行部件(p)->parentWidget() == 面板; };
    for (const int p : e.左) EXPECT_TRUE(在(tab->左侧面板(), p)) << e.星级 << " p" << p;
    for (const int p : e.右) EXPECT_TRUE(在(tab->右侧面板(), p)) << e.星级 << " p" << p;
    if (!e.左.empty()) {
      EXPECT_EQ(tab->左侧面板()->height(), 33 * static_cast<int>(e.左.size()) + 13);
      EXPECT_EQ(tab->右侧面板()->height(), 33 * static_cast<int>(e.右.size()) + 13);
    }
    EXPECT_EQ(tab->低星区域()->isHidden(), e.低星.isEmpty()) << e.星级;
    if (!e.低星.isEmpty()) {
      EXPECT_EQ(tab->低星区域()->size(), e.低星) << e.星级;
      EXPECT_TRUE(tab->左侧面板()->isHidden());
      for (const int p : e.位置) EXPECT_TRUE(在(tab->低星区域(), p)) << e.星级;
    }
    for (int p = 0; p < 5; ++p) {
      const bool 应可见 = std::find(e.位置.begin(), e.位置.end(), p) != e.位置.end();
      // Star 0 comes with no positions, and row visibility is left open for it.
      if (e.星级 > 0) {
        EXPECT_EQ(!tab->位置行部件(p)->isHidden(), 应可见) << e.星级 << " p" << p;
      }
    }
    EXPECT_EQ(tab->组选出图按钮()->isHidden(), e.星级 == 1);
    EXPECT_EQ(tab->复式出图按钮()->text(), e.星级 == 1 ? "出图" : "复式出图");
  }
}

TEST_F(复式, QuickSelectAppliesItsDigitsEveryTime) {
  建立(3, {2, 3, 4});
  QComboBox* 框 = tab->快速选择框(3);
  EXPECT_EQ(框->count(), 16);
  EXPECT_EQ(框->itemText(0), "▼");
  按(3, {0});
  // The second round picks the same word again, which works because the box falls back to "▼". The
  // 0 pressed before is gone, as the word replaces the row's digits.
  for (int round = 0; round < 2; ++round) {
    框->setCurrentIndex(框->findText("质"));
    tab->应用快速选择(3);
    EXPECT_EQ(趋势输入数字行::选中数字(tab->数字按钮(3)), (std::vector<int>{1, 2, 3, 5, 7}));
    EXPECT_EQ(框->currentText(), "▼");
    EXPECT_EQ(页面.最后状态(), "已对复式第4位应用快捷选择：质");
  }
  tab->应用快速选择(3);  // "▼" does nothing
  EXPECT_EQ(页面.最后状态(), "已对复式第4位应用快捷选择：质");
}

TEST_F(复式, OutputsHandTheirPackages) {
  建立(2, {3, 4});
  按(3, {1, 2});
  EXPECT_EQ(页面.最后状态(), "已调整复式第4位数字 2，当前该位已选2个");
  tab->复式出图();
  EXPECT_EQ(页面.最后状态(), "复式要全位置都有选择才能操作。");
  EXPECT_EQ(页面.显示刷新次数, 0);
  按(4, {3});
  tab->复式出图();
  EXPECT_EQ(页面.选择.趋势类型, "复式出图");
  EXPECT_EQ(页面.选择.号码包对象类型, "复式包");
  EXPECT_EQ(值或空(页面.选择.号码包列表), (QStringList{"13", "23"}));

  // The group output pools both rows into 1, 2, 3, hence six numbers where the straight one gave
  // two.
  tab->组选出图();
  EXPECT_EQ(页面.选择.趋势类型, "组选出图");
  EXPECT_EQ(页面.选择.号码包对象类型, "组选包");
  EXPECT_EQ(值或空(页面.选择.号码包列表), (QStringList{"12", "13", "21", "23", "31", "32"}));

  tab->清空复式选择();
  // Two presses, yet only one distinct digit, so the group output refuses.
  按(3, {5});
  按(4, {5});
  tab->组选出图();
  EXPECT_EQ(页面.最后状态(), "组选出图至少需要选择2个不同数字");
  EXPECT_EQ(页面.选择.趋势类型, "组选出图");
}

TEST_F(复式, StatisticLabelsShowModeValuesAndDashes) {
  页面.位数 = 3;
  页面.期数 = 50;
  页面.开奖号码 = QStringList{"123", "456"};
  建立(3, {0, 1, 2});
  EXPECT_EQ(页面.读取条数.back(), 50);
  EXPECT_EQ(tab->统计标签(0, 1)->text(), "0");
  EXPECT_EQ(tab->统计标签(0, 4)->text(), "1");
  EXPECT_EQ(tab->统计标签(0, 9)->text(), "2");
  EXPECT_EQ(tab->统计标签(0, 9)->toolTip(), "万位数字9当前遗漏：2");
  EXPECT_EQ(tab->统计标签(3, 0)->text(), "--");

  tab->出次数单选()->setChecked(true);
  // Occurrences ask for 120 draws rather than the page's 50; the tooltip counts the 2 that came
  // back.
  EXPECT_EQ(页面.读取条数.back(), 120);
  EXPECT_EQ(tab->统计标签(1, 5)->text(), "1");
  EXPECT_EQ(tab->统计标签(1, 5)->toolTip(), "千位数字5近2期出次数：1");

  // No answer at all, unlike a short one, turns a known value back into dashes.
  页面.开奖号码.reset();
  tab->刷新复式数字统计();
  EXPECT_EQ(tab->统计标签(1, 5)->text(), "--");
}

}  // namespace 复式选项卡测试_文件
