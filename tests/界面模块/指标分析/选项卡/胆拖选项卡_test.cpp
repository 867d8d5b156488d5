/*
 * Drives the 胆拖 tab through its dan and tail rows, where a digit pressed in one row is locked in
 * the other. Its outputs check the page's positions and the pressed digits, then store either a
 * JSON condition with a bet count or a map of digit sets in the page's selection. A refusal leaves
 * the earlier selection standing and reports through the status text, which the tests compare word
 * for word.
 */
#include "界面模块/指标分析/选项卡/胆拖选项卡.h"

#include "界面模块/指标分析/选项卡/趋势输入测试页面.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace 胆拖选项卡测试_文件 {

class 胆拖 : public ::testing::Test {
 protected:
  测试趋势页面 页面;
  胆拖选项卡 tab{页面};

  void 按(const QList<QPushButton*>& 行, const std::vector<int>& 数字) {
    for (const int d : 数字) QTest::mouseClick(行[d], Qt::LeftButton);
  }
  void 在位置(std::vector<int> 位置) {
    页面.位置 = std::move(位置);
    页面.星级 = static_cast<int>(页面.位置.size());
  }
  // Call only after an output has stored a condition: the optional is not checked here.
  long long 注数() const { return 页面.选择.条件包图表条件->at("注数").get<long long>(); }
};

TEST_F(胆拖, DanAndTailRowsExcludeEachOtherPerDigit) {
  按(tab.胆码按钮列表(), {3});
  EXPECT_FALSE(tab.拖码按钮列表()[3]->isEnabled());
  EXPECT_EQ(页面.最后状态(), "已调整胆拖胆码，可继续选择拖码或直接出图");
  按(tab.胆码按钮列表(), {3});
  EXPECT_TRUE(tab.拖码按钮列表()[3]->isEnabled());

  按(tab.拖码按钮列表(), {3, 4});
  EXPECT_FALSE(tab.胆码按钮列表()[3]->isEnabled());
  EXPECT_EQ(tab.拖码列表(), (std::vector<int>{3, 4}));
  // A dan press releases the same digit's tail.
  tab.胆码按钮列表()[4]->setChecked(true);
  // Called directly, since the lock on 4 would swallow a real click.
  tab.切换胆码选择(4);
  EXPECT_FALSE(tab.拖码按钮列表()[4]->isChecked());
  EXPECT_EQ(tab.胆码列表(), (std::vector<int>{4}));
  EXPECT_EQ(tab.拖码列表(), (std::vector<int>{3}));

  tab.清除拖码选择();
  EXPECT_TRUE(tab.拖码列表().empty());
  EXPECT_TRUE(tab.胆码按钮列表()[3]->isEnabled());
  EXPECT_EQ(页面.最后状态(), "已清除胆拖拖码");
}

TEST_F(胆拖, NDanDragNBetCountsFollowRepeatBox) {
  struct 例 {
    std::vector<int> 位置;
    std::vector<int> 胆;
    std::vector<int> 拖;
    bool 记重;
    long long 注数;
    const char* 标签;
  };
  // Digits 1, 2, 3 make 27 three-digit numbers; 8 lack the dan 1, and dropping 111 as well leaves
  // 18. Without repeats only the 3! = 6 orderings remain. Two dans in two positions leave no room
  // for a tail, so just 12 and 21 count.
  const std::vector<例> 例子{
      {{2, 3, 4}, {1}, {2, 3}, true, 18, "胆1拖23"},
      {{2, 3, 4}, {1}, {2, 3}, false, 6, "胆1拖23"},
      {{3, 4}, {1, 2}, {7}, true, 2, "胆12拖7"},
      {{3, 4}, {1, 2}, {5, 6, 7}, false, 2, "胆12拖567"},
  };
  for (const auto& e : 例子) {
    // Clicks toggle, so digits left over from the case before would be released instead of
    // pressed.
    tab.重置();
    在位置(e.位置);
    tab.记重勾选框()->setChecked(e.记重);
    按(tab.胆码按钮列表(), e.胆);
    按(tab.拖码按钮列表(), e.拖);
    // Taken after the presses, so that only the output's own refresh is counted.
    const int 刷新前 = 页面.显示刷新次数;
    tab.N胆拖N出图();
    ASSERT_TRUE(页面.选择.条件包图表条件.has_value()) << e.标签;
    EXPECT_EQ(注数(), e.注数) << e.标签 << " 记重=" << e.记重;
    const auto& c = *页面.选择.条件包图表条件;
    EXPECT_EQ(c.at("标签").get<std::string>(), e.标签);
    EXPECT_EQ(c.at("类型").get<std::string>(), "N胆拖N");
    EXPECT_EQ(c.at("位置数量").get<int>(), static_cast<int>(e.位置.size()));
    EXPECT_EQ(c.at("允许重号").get<bool>(), e.记重);
    EXPECT_EQ(页面.选择.趋势类型, "N胆拖N");
    EXPECT_EQ(页面.选择.号码包对象类型, "胆拖包");
    EXPECT_TRUE(页面.选择.操作区已选择);
    EXPECT_EQ(页面.显示刷新次数, 刷新前 + 1);
  }
}

TEST_F(胆拖, NDanDragNRefusalsKeepTheSelection) {
  struct 例 {
    std::vector<int> 位置;
    std::vector<int> 胆;
    std::vector<int> 拖;
    QString 提示;
  };
  // The cases follow the checks: positions, both rows empty, no tail, no dan, more dans than
  // positions, then too few digits, as 1 + 2 = 3 is below four stars. A tail is demanded even when
  // the dans fill both positions.
  const std::vector<例> 例子{
      {{}, {1}, {2}, "请先选择星级和位置"},
      {{2, 3, 4}, {}, {}, "请先选择胆码和拖码"},
      {{2, 3, 4}, {1}, {}, "拖码不能为空"},
      {{2, 3, 4}, {}, {2}, "请先选择至少一个胆码"},
      {{3, 4}, {1, 2, 3}, {4}, "当前是2星位置，胆码数量不能超过2个"},
      {{1, 2, 3, 4}, {1}, {2, 3}, "选择有误，出号错误：当前4星至少需要4个胆码或拖码"},
      {{3, 4}, {1, 2}, {}, "拖码不能为空"},
  };
  页面.选择.趋势类型 = "之前的图";
  for (const auto& e : 例子) {
    tab.重置();
    页面.位置 = e.位置;
    页面.星级 = e.位置.empty() ? 0 : static_cast<int>(e.位置.size());
    按(tab.胆码按钮列表(), e.胆);
    按(tab.拖码按钮列表(), e.拖);
    页面.警告.clear();
    tab.N胆拖N出图();
    EXPECT_EQ(页面.最后状态(), e.提示);
    EXPECT_EQ(页面.选择.趋势类型, "之前的图");
    EXPECT_EQ(页面.显示刷新次数, 0);
    // One box per refusal: the position check's own, or the tab's.
    const QString box = e.位置.empty() ? QStringLiteral("趋势分析") + e.提示
                                       : QStringLiteral("N胆拖N选择不完整") + e.提示;
    EXPECT_EQ(页面.警告, QStringList{box}) << e.提示.toStdString();
  }
}

TEST_F(胆拖, CustomOccurrenceCountsAndFallbacks) {
  在位置({3, 4});
  tab.自定义输入框()->setText("12=1");
  tab.记重勾选框()->setChecked(true);
  tab.自定义出图();
  // Exactly one place holds a 1 or 2: 2 places × 2 digits × 8 other digits = 32.
  EXPECT_EQ(注数(), 32);
  tab.记重勾选框()->setChecked(false);
  tab.自定义出图();
  // With the box off a repeated digit counts once, so 11 and 22 also qualify: 32 + 2 = 34.
  EXPECT_EQ(注数(), 34);
  const auto& c = *页面.选择.条件包图表条件;
  EXPECT_EQ(c.at("标签").get<std::string>(), "12=1");
  EXPECT_EQ(c.at("类型").get<std::string>(), "自定义次数");
  EXPECT_EQ(c.at("记重").get<bool>(), false);
  EXPECT_EQ(页面.选择.趋势类型, "胆拖自定义出图");
  EXPECT_EQ(页面.选择.号码包对象类型, "自定义包");

  // Commas and a full-width colon are accepted too, and the stored label still reads "12=1".
  tab.自定义输入框()->setText("1,2：1");
  tab.自定义出图();
  EXPECT_EQ(页面.选择.条件包图表条件->at("数字集合"), nlohmann::ordered_json::parse("[1,2]"));
  EXPECT_EQ(页面.选择.条件包图表条件->at("次数列表"), nlohmann::ordered_json::parse("[1]"));

  // A count of 0 lies outside 1 to 2, the number of positions; the refusal keeps the earlier
  // condition.
  tab.自定义输入框()->setText("12=0");
  tab.自定义出图();
  EXPECT_EQ(页面.最后状态(), "自定义右边至少要写 1 到 2 的出现次数");
  EXPECT_EQ(页面.选择.条件包图表条件->at("标签").get<std::string>(), "12=1");

  // An empty input runs N胆拖N with its own checks.
  tab.自定义输入框()->setText("   ");
  tab.自定义出图();
  EXPECT_EQ(页面.最后状态(), "请先选择胆码和拖码");
}

TEST_F(胆拖, DanPairingOutputs) {
  按(tab.胆码按钮列表(), {1, 2});
  按(tab.拖码按钮列表(), {3, 4});
  tab.N胆配N出图();
  EXPECT_EQ(页面.选择.趋势类型, "N胆配N");
  ASSERT_EQ(值或空(页面.选择.号码集合映射).size(), 1u);
  EXPECT_EQ(值或空(页面.选择.号码集合映射)[0].first, "胆12配34");
  EXPECT_EQ(值或空(页面.选择.号码集合映射)[0].second, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(值或空(页面.选择.N胆配N映射)[0].second.second, (std::vector<int>{3, 4}));
  EXPECT_EQ(集合匹配模式文字(页面.选择.号码集合匹配模式), "分组任一");
  EXPECT_EQ(页面.选择.号码集合对象类型, "胆配");

  // One chart per tail digit, 胆12配3 and 胆12配4, each needing all its digits, where N胆配N drew a
  // single chart. The N胆配N map must be emptied on the switch.
  tab.N胆配1出图();
  EXPECT_EQ(页面.选择.趋势类型, "N胆配1");
  ASSERT_EQ(值或空(页面.选择.号码集合映射).size(), 2u);
  EXPECT_EQ(值或空(页面.选择.号码集合映射)[1].first, "胆12配4");
  EXPECT_EQ(值或空(页面.选择.号码集合映射)[1].second, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(集合匹配模式文字(页面.选择.号码集合匹配模式), "全含");
  EXPECT_TRUE(值或空(页面.选择.N胆配N映射).empty());

  // Two dans and one tail digit need three places.
  在位置({3, 4});
  tab.N胆配1出图();
  EXPECT_EQ(页面.最后状态(), "N胆配1 至少需要3星位置，请减少胆码或切换更高星级");
  在位置({4});
  tab.N胆配N出图();
  EXPECT_EQ(页面.最后状态(), "N胆配N 至少需要选择二星及以上位置");
  // Only one position is set, yet the missing digits are what gets reported: that check comes
  // first.
  tab.清除胆码选择();
  tab.N胆配1出图();
  EXPECT_EQ(页面.最后状态(), "请选择胆码和配码后再使用 N胆配1");
}

}  // namespace 胆拖选项卡测试_文件
