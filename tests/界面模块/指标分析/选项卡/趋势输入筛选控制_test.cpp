/*
 * Types text into a number box and checks which chart selection the filter control makes of it. 出图
 * fills the box and draws; the outcome is then read from the recording page: its selection, last
 * status and refresh counters. The 独胆 tab and the control share that one page, so a test can seed
 * or change its state between two draws.
 */
#include "界面模块/指标分析/选项卡/趋势输入筛选控制.h"

#include "界面模块/指标分析/选项卡/独胆选项卡.h"
#include "界面模块/指标分析/选项卡/趋势输入测试页面.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace 趋势输入筛选控制测试_文件 {

class 号码框 : public ::testing::Test {
 protected:
  测试趋势页面 页面;
  QPlainTextEdit 输入框;
  独胆选项卡 独胆{页面};
  趋势输入筛选控制 控制{页面, &输入框, &独胆};

  void 出图(const QString& 文本) {
    输入框.setPlainText(文本);
    控制.号码输入出图();
  }
};

TEST_F(号码框, NumbersWinOverDigitsAndRunsAreCut) {
  struct 例 {
    QString 文本;
    QString 趋势类型;
    QStringList 号码;
    std::vector<int> 胆码;
  };
  // Three positions are selected, so a number needs three digits. "12 345" keeps 345 and drops 12;
  // "1234" has no run of that length, so its digits are taken singly; "5 7 5" yields 5 and 7 once
  // each.
  const std::vector<例> 例子{
      {"123 456,789", "输入号码包", {"123", "456", "789"}, {}},
      {"12 345", "输入号码包", {"345"}, {}},
      {"5 7 5", "输入胆码", {}, {5, 7}},
      {"1234", "输入胆码", {}, {1, 2, 3, 4}},
  };
  for (const auto& e : 例子) {
    出图(e.文本);
    EXPECT_EQ(页面.选择.趋势类型, e.趋势类型) << e.文本.toStdString();
    EXPECT_EQ(值或空(页面.选择.号码包列表), e.号码) << e.文本.toStdString();
    EXPECT_EQ(值或空(页面.选择.号码筛选), e.胆码) << e.文本.toStdString();
    EXPECT_TRUE(页面.选择.号码包对象类型.isEmpty());
  }
  EXPECT_EQ(页面.显示刷新次数, 4);
}

TEST_F(号码框, NoDigitRefusesAfterClearingOnlySameScreenAndMultiBase) {
  页面.选择.趋势类型 = "多底出图";
  页面.选择.号码包列表 = {"111"};
  页面.选择.多底号码包映射 = std::vector<std::pair<QString, QStringList>>{{"大底1", {"111"}}};
  页面.选择.同屏位置列表 = {同屏位置项{"万千", {0, 1}}};
  for (const QString& 文本 : {QStringLiteral(""), QStringLiteral("没有，数字")}) {
    出图(文本);
    EXPECT_EQ(页面.最后状态(), "请先输入完整号码，或输入 0-9 胆码数字");
  }
  EXPECT_EQ(页面.选择.趋势类型, "多底出图");
  EXPECT_EQ(值或空(页面.选择.号码包列表), (QStringList{"111"}));
  EXPECT_TRUE(值或空(页面.选择.多底号码包映射).empty());
  EXPECT_TRUE(页面.选择.同屏位置列表.empty());
  EXPECT_EQ(页面.显示刷新次数, 0);
}

TEST_F(号码框, LengthAndPositionRules) {
  // One position: three one-digit numbers as a package.
  页面.位置 = {4};
  页面.位置名 = "个";
  出图("123");
  EXPECT_EQ(值或空(页面.选择.号码包列表), (QStringList{"1", "2", "3"}));

  // No position: the default entry is chosen first and sets the length.
  页面.位置.clear();
  页面.位置名.clear();
  // With 星级 still 3 the page falls back to positions 0 and 1, so a number now has two digits: 12
  // stays and 345 is dropped.
  出图("12 345");
  EXPECT_EQ(页面.位置, 页面.默认位置);
  EXPECT_EQ(值或空(页面.选择.号码包列表), (QStringList{"12"}));

  // Low star: digits go back to the default entry, a package keeps the
  // selection.
  页面.星级 = 2;
  页面.位置 = {3, 4};
  页面.位置名 = "十个";
  const int 恢复前 = 页面.恢复默认次数;
  出图("12 34");
  EXPECT_EQ(页面.恢复默认次数, 恢复前);
  EXPECT_EQ(页面.位置, (std::vector<int>{3, 4}));
  出图("12345");
  EXPECT_EQ(页面.选择.趋势类型, "输入胆码");
  EXPECT_EQ(页面.恢复默认次数, 恢复前 + 1);
}

TEST_F(号码框, DrawingReleasesDanButtons) {
  独胆.切换胆码选择(4);
  出图("123");
  EXPECT_TRUE(控制.获取已选数字列表().empty());
  EXPECT_TRUE(独胆.配码按钮列表()[4]->isEnabled());
}

TEST_F(号码框, ClearRedrawsTypedDrawingsOnly) {
  出图("123 456");
  const int 刷新前 = 页面.刷新次数;
  控制.清空号码输入();
  EXPECT_TRUE(输入框.toPlainText().isEmpty());
  EXPECT_EQ(页面.选择.趋势类型, "输入号码包");
  EXPECT_TRUE(值或空(页面.选择.号码包列表).isEmpty());
  EXPECT_EQ(页面.刷新次数, 刷新前 + 1);

  // A category chart does not come from the box, so clearing empties the text but leaves the
  // selection and the refresh count alone.
  页面.选择 = 趋势选择::新输出("大小");
  页面.选择.分类名称 = "大小";
  输入框.setPlainText("789");
  控制.清空号码输入();
  EXPECT_TRUE(输入框.toPlainText().isEmpty());
  EXPECT_EQ(页面.选择.分类名称, "大小");
  EXPECT_EQ(页面.刷新次数, 刷新前 + 1);
}

}  // namespace 趋势输入筛选控制测试_文件
