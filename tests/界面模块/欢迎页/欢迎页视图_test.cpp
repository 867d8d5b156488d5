/*
 * Checks the lobby view: its category data, its column counts by width, and how a selected
 * category fills, swaps and empties the detail area. Clicks reach the test through the two
 * optional callbacks, which the tests record. The view keeps the selected index, and the button
 * texts and the lottery buttons follow it.
 */
#include "界面模块/欢迎页/欢迎页视图.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(Lobby, CategoriesAndDefaultEntry) {
  QStringList chosen;
  欢迎页视图 view([&](const QString& code) { chosen << code; });
  ASSERT_EQ(view.分类列表().size(), 4u);
  EXPECT_EQ(view.分类列表()[0].分类名称, QStringLiteral("分分彩"));
  EXPECT_EQ(view.分类列表()[0].彩种列表.size(), 14u);
  EXPECT_EQ(view.分类列表()[3].彩种列表.size(), 3u);
  EXPECT_EQ(view.彩种索引().size(), 19);
  EXPECT_EQ(view.默认入口按钮()->toolTip(), QStringLiteral("默认入口：波场分分彩"));
  view.默认入口按钮()->click();
  view.大厅说明按钮()->click();  // no second callback: nothing
  EXPECT_EQ(chosen, QStringList{QStringLiteral("trx_ffc")});
  EXPECT_EQ(欢迎页视图::获取分类场景说明(QStringLiteral("极速彩")),
            QStringLiteral("适合：数字趋势分析"));
}

TEST(Lobby, ResponsiveColumns) {
  struct Case {
    int width, categories, lotteries;
  };
  // The pairs sit on both sides of the thresholds: 1319 to 1320 takes categories from 2 to 4 and
  // lotteries from 4 to 5, while 919 to 920 changes only the lotteries, from 2 to 3.
  for (const Case& c : {Case{1319, 2, 4}, Case{1320, 4, 5}, Case{899, 1, 2}, Case{919, 2, 2},
                        Case{920, 2, 3}, Case{1120, 2, 4}}) {
    EXPECT_EQ(欢迎页视图::计算分类列数(c.width), c.categories) << c.width;
    EXPECT_EQ(欢迎页视图::计算彩种列数(c.width), c.lotteries) << c.width;
  }
  欢迎页视图 view;
  view.resize(1319, 900);
  view.show();
  view.选择分类(0);
  EXPECT_EQ(view.当前分类列数(), 2);
  EXPECT_EQ(view.当前彩种列数(), 4);
  const auto buttons = view.彩种按钮列表();
  view.resize(1300, 900);  // no threshold crossed: same buttons
  // Compares the button pointers, so rebuilding an identical grid would fail too.
  EXPECT_EQ(view.彩种按钮列表(), buttons);
  view.resize(1320, 900);
  EXPECT_EQ(view.当前分类列数(), 4);
  EXPECT_EQ(view.当前彩种列数(), 5);
}

TEST(Lobby, SelectSwitchCollapseAndChoose) {
  QStringList chosen;
  int more = 0;
  欢迎页视图 view([&](const QString& code) { chosen << code; }, [&] { ++more; });
  view.resize(1400, 900);
  EXPECT_TRUE(view.彩种详情区()->isHidden());
  // There are four categories, so the valid indexes are 0 to 3; 7 leaves nothing selected.
  view.选择分类(7);  // out of range
  EXPECT_FALSE(view.当前分类索引().has_value());
  view.分类按钮列表()[0]->click();
  EXPECT_FALSE(view.彩种详情区()->isHidden());
  EXPECT_EQ(view.彩种按钮列表().size(), 14);
  EXPECT_EQ(view.分类按钮列表()[0]->text(), QStringLiteral("已选择分分彩"));
  EXPECT_EQ(view.彩种详情标题()->text(), QStringLiteral("分分彩彩种"));
  EXPECT_EQ(view.彩种详情提示()->text(), QStringLiteral("14 个入口"));
  view.分类按钮列表()[3]->click();
  EXPECT_EQ(view.彩种按钮列表().size(), 3);
  EXPECT_EQ(view.分类按钮列表()[0]->text(), QStringLiteral("查看分分彩"));
  EXPECT_EQ(view.分类按钮列表()[3]->text(), QStringLiteral("已选择福体彩"));
  // Counts over all the buttons, as a switch must also take the mark off the category selected
  // before.
  int selected = 0;
  for (QPushButton* button : view.分类按钮列表()) {
    selected += button->text().startsWith(QStringLiteral("已选择")) ? 1 : 0;
  }
  EXPECT_EQ(selected, 1);
  view.彩种按钮列表()[0]->click();
  EXPECT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0], view.分类列表()[3].彩种列表[0].彩种代码);
  EXPECT_TRUE(view.当前分类索引().has_value());  // choosing leaves the lobby as it was
  view.大厅说明按钮()->click();
  EXPECT_EQ(more, 1);
  view.收起彩种详情();
  EXPECT_TRUE(view.彩种详情区()->isHidden());
  // Collapsing empties the layout as well as hiding the area, and the category's button goes back
  // to its unselected text.
  EXPECT_EQ(view.彩种详情布局()->count(), 0);
  EXPECT_EQ(view.分类按钮列表()[3]->text(), QStringLiteral("查看福体彩"));
}
