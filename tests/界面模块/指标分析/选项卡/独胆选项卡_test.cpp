/*
 * Drives the 独胆 tab by clicks and direct calls, and reads the outcome from the test page it is
 * built on: selection, status text and refresh count. One dan digit is held at a time and locks
 * the same digit in the pairing row, so choosing, releasing and star changes must keep both rows
 * in step. The last tests cover number packages, through a free function that writes to the page
 * and through the multi-base dialog, which a callback replaces.
 */
#include "界面模块/指标分析/选项卡/独胆选项卡.h"

#include "界面模块/指标分析/选项卡/趋势输入测试页面.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace 独胆选项卡测试_文件 {

class 独胆 : public ::testing::Test {
 protected:
  测试趋势页面 页面;
  独胆选项卡 tab{页面};

  std::vector<int> 可用配码() const {
    std::vector<int> d;
    for (int i = 0; i < 10; ++i) {
      if (tab.配码按钮列表()[i]->isEnabled()) d.push_back(i);
    }
    return d;
  }
};

TEST_F(独胆, DanClickShowsThatDigitAloneAndMovesPairingLock) {
  QTest::mouseClick(tab.数字按钮列表()[3], Qt::LeftButton);
  // Choosing 5 lets go of 3 together with its pairing lock, and both clicks refresh the display.
  QTest::mouseClick(tab.数字按钮列表()[5], Qt::LeftButton);
  EXPECT_EQ(tab.已选胆码(), (std::vector<int>{5}));
  EXPECT_TRUE(tab.配码按钮列表()[3]->isEnabled());
  EXPECT_FALSE(tab.配码按钮列表()[5]->isEnabled());
  EXPECT_EQ(页面.选择.趋势类型, "独胆5");
  EXPECT_EQ(值或空(页面.选择.号码筛选), (std::vector<int>{5}));
  EXPECT_EQ(页面.聚焦标签, "5");
  EXPECT_EQ(页面.显示刷新次数, 2);

  // Clicking the pressed digit keeps it pressed.
  QTest::mouseClick(tab.数字按钮列表()[5], Qt::LeftButton);
  EXPECT_EQ(tab.已选胆码(), (std::vector<int>{5}));

  tab.释放胆码();
  EXPECT_EQ(可用配码().size(), 10u);
}

TEST_F(独胆, DanClickAtLowStarUsesDefaultPositionAndNeedsOne) {
  // Five positions do not fit two stars, so the tab has the page restore its default positions.
  页面.星级 = 2;
  页面.位置 = {0, 1, 2, 3, 4};
  tab.切换胆码选择(4);
  EXPECT_EQ(页面.恢复默认次数, 1);
  EXPECT_EQ(页面.位置, 页面.默认位置);

  页面.星级 = 3;
  页面.位置.clear();
  页面.位置名.clear();
  // Without positions the digit is still recorded as 独胆6, but the two calls together refresh only
  // once.
  tab.切换胆码选择(6);
  EXPECT_EQ(页面.最后状态(), "请先选择星级和位置");
  EXPECT_EQ(页面.选择.趋势类型, "独胆6");
  EXPECT_EQ(页面.显示刷新次数, 1);
}

TEST_F(独胆, PairingRefusesTheDanDigitAndDrawsOneDanPairChart) {
  tab.切换胆码选择(3);
  // The dan has locked this button, so it is enabled and checked by hand to reach the refusal
  // inside the call.
  tab.配码按钮列表()[3]->setEnabled(true);
  tab.配码按钮列表()[3]->setChecked(true);
  tab.切换配码选择(3);
  EXPECT_FALSE(tab.配码按钮列表()[3]->isChecked());
  EXPECT_EQ(页面.最后状态(), "胆码不能作为配码选择");

  for (const int d : {1, 5, 7}) QTest::mouseClick(tab.配码按钮列表()[d], Qt::LeftButton);
  EXPECT_EQ(页面.最后状态(), "已调整配码 7 选择，可点击胆配出图");
  页面.位置 = {0, 1};
  tab.胆配出图();
  EXPECT_EQ(页面.选择.趋势类型, "胆配出图");
  ASSERT_EQ(值或空(页面.选择.号码集合映射).size(), 1u);
  EXPECT_EQ(值或空(页面.选择.号码集合映射)[0].first, "胆3配157");
  EXPECT_EQ(值或空(页面.选择.号码集合映射)[0].second, (std::vector<int>{3, 1, 5, 7}));
  EXPECT_EQ(集合匹配模式文字(页面.选择.号码集合匹配模式), "分组任一");

  页面.位置 = {0};
  tab.胆配出图();
  EXPECT_EQ(页面.最后状态(), "胆配出图至少需要选择二星及以上位置");
  // One position is still too few here, so the message shows that missing digits are reported
  // first.
  tab.清除配码选择();
  tab.胆配出图();
  EXPECT_EQ(页面.最后状态(), "请选择胆码和配码");
}

TEST_F(独胆, StarOneHidesPairingAndReleasesIt) {
  tab.切换胆码选择(2);
  tab.配码按钮列表()[6]->setChecked(true);
  tab.同步星级显示(1);
  EXPECT_TRUE(tab.配码行部件()->isHidden());
  EXPECT_TRUE(tab.胆配出图按钮()->isHidden());
  EXPECT_FALSE(tab.配码按钮列表()[6]->isChecked());
  EXPECT_EQ(可用配码().size(), 10u);
  // The dan 2 was kept through star 1, so its lock returns with the higher star.
  tab.同步星级显示(3);
  EXPECT_FALSE(tab.配码按钮列表()[2]->isEnabled());
}

TEST_F(独胆, ChartClickFollowsOnlyInDanMode) {
  tab.切换胆码选择(1);
  tab.同步点击胆码图选中状态("7");
  EXPECT_EQ(tab.已选胆码(), (std::vector<int>{7}));
  EXPECT_EQ(页面.最后状态(), "已切换到独胆 7 单图");
  for (const QString& 标签 : {QStringLiteral("10"), QStringLiteral("胆3配1"), QStringLiteral("")}) {
    tab.同步点击胆码图选中状态(标签);
    EXPECT_EQ(tab.已选胆码(), (std::vector<int>{7})) << 标签.toStdString();
  }
  // Once another chart type is selected, even a one-digit label leaves the dan alone.
  页面.选择.趋势类型 = "复式出图";
  tab.同步点击胆码图选中状态("2");
  EXPECT_EQ(tab.已选胆码(), (std::vector<int>{7}));
}

TEST_F(独胆, PackageOutputDropsRepeatsAndNeedsSomething) {
  页面.选择.趋势类型 = "之前";
  EXPECT_FALSE(设置号码包出图状态(页面, {}));
  EXPECT_EQ(页面.最后状态(), "没有可用于出图的号码包或按位置胆码");
  EXPECT_EQ(页面.选择.趋势类型, "之前");

  号码包出图参数 参数;
  参数.号码包列表 = {"123", "123", "456"};
  参数.趋势类型 = "外部号码包";
  参数.对象类型 = "计划包";
  参数.图表显示标签 = "  计划A ";
  EXPECT_TRUE(设置号码包出图状态(页面, 参数));
  EXPECT_EQ(值或空(页面.选择.号码包列表), (QStringList{"123", "456"}));
  EXPECT_EQ(页面.选择.号码包显示标签, "计划A");
  EXPECT_EQ(页面.选择.号码包对象类型, "计划包");

  号码包出图参数 按位置;
  // One entry is enough to be accepted even when its set is empty, and the package list of the
  // call before is cleared.
  按位置.按位置号码集合列表.push_back({});
  EXPECT_TRUE(设置号码包出图状态(页面, 按位置));
  EXPECT_TRUE(值或空(页面.选择.号码包列表).isEmpty());
  EXPECT_EQ(页面.选择.按位置号码集合列表.size(), 1u);
}

TEST_F(独胆, MultiBaseOutputKeepsNineBasesAndReleasesDan) {
  QString 收到文本;
  int 收到长度 = 0;
  std::optional<多底号码包映射> 答复;
  // The callback returns whatever 答复 holds when it runs: nullopt stands for a closed window, an
  // empty map for nothing entered.
  tab.设置多底对话框运行器([&](const QString& 文本, int 长度, int 最大) {
    收到文本 = 文本;
    收到长度 = 长度;
    EXPECT_EQ(最大, 9);
    return 答复;
  });
  tab.多底出图("123 456");
  EXPECT_EQ(页面.最后状态(), "已关闭大底集合窗口");
  EXPECT_EQ(收到文本, "123 456");
  EXPECT_EQ(收到长度, 3);

  答复 = 多底号码包映射{};
  tab.多底出图({});
  EXPECT_EQ(页面.最后状态(), "请先在大底集合里输入完整号码");
  EXPECT_EQ(页面.显示刷新次数, 0);

  答复 = 多底号码包映射{};
  // Twelve bases are offered and the first nine kept, which makes 9 × 2 = 18 numbers.
  for (int i = 1; i <= 12; ++i) 答复->push_back({QStringLiteral("大底%1").arg(i), {"111", "222"}});
  tab.切换胆码选择(4);
  tab.多底出图({});
  EXPECT_EQ(页面.选择.趋势类型, "多底出图");
  ASSERT_EQ(值或空(页面.选择.多底号码包映射).size(), 9u);
  EXPECT_EQ(值或空(页面.选择.多底号码包映射).back().first, "大底9");
  EXPECT_EQ(值或空(页面.选择.号码包列表).size(), 18);  // repeats across bases kept
  EXPECT_EQ(页面.选择.号码包对象类型, "多底");
  EXPECT_TRUE(tab.已选胆码().empty());
  EXPECT_TRUE(tab.配码按钮列表()[4]->isEnabled());
}

}  // namespace 独胆选项卡测试_文件
