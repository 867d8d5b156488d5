/*
 * Checks what a plan becomes when it is handed on: a name for its positions, the data package
 * behind a trend chart, and its state as JSON. 计划 builds a small sheet whose template, star,
 * positions and labels vary by test. The package carries whole numbers or dan digits by position;
 * a plan that cannot be charted gives an error text instead.
 */
#include "界面模块/计划追号/计划追号交接.h"

#include <gtest/gtest.h>

namespace 计划追号交接_test {

// The template id also fills the play type and play name. The position name stays empty unless a
// test sets it.
标准计划单 计划(const QString& template_id, const QString& star, std::vector<int> positions,
                const QStringList& labels) {
  标准计划单 plan;
  plan.计划编号 = QStringLiteral("JH1");
  plan.模板编号 = template_id;
  plan.玩法类型 = template_id;
  plan.玩法名称 = template_id;
  plan.星级 = star;
  plan.位置索引列表 = std::move(positions);
  plan.推荐号码列表 = labels;
  plan.计划周期 = 3;
  return plan;
}

// Names follow the order given, and an index without a place is left out: {4, 7, 2} reads 个百, and
// {9} alone gives an empty name.
TEST(计划追号交接, 位置名称) {
  const std::pair<std::vector<int>, const char16_t*> cases[] = {
      {{2}, u"百位"}, {{2, 3, 4}, u"百十个"}, {{4, 7, 2}, u"个百"}, {{9}, u""}, {{}, u""}};
  for (const auto& [positions, name] : cases) {
    EXPECT_EQ(计划追号交接::生成趋势分析位置名称(positions), QString::fromUtf16(name));
  }
}

// Without a display list the chart reads the result box's text.
TEST(计划追号交接, 面板文本读成号码包或说明为何不能出图) {
  struct 例 {
    const char* star;
    std::vector<int> positions;
    const char16_t* text;
    QStringList numbers;
    const char16_t* error;
  };
  // Blanks, both forms of comma and the semicolon separate numbers, and repeats are dropped: 12 34
  // 12 gives 12 and 34. The star fixes the length, so 45 is refused for three stars.
  const 例 cases[] = {
      {"二星", {3, 4}, u"12 34 12", {"12", "34"}, u""},
      {"三星", {2, 3, 4}, u"123，456;789", {"123", "456", "789"}, u""},
      {"三星", {2, 3, 4}, u"123 45", {}, u"当前是3星趋势图，号码必须是3位：45"},
      {"三星", {2, 3, 4}, u"123 abc", {}, u"当前计划结果还不是纯号码包，暂时不能生成趋势图"},
      {"三星", {2, 3, 4}, u"  ", {}, u"当前还没有可出图的计划结果"},
      {"三星", {2, 3, 4}, u",，;", {}, u"当前计划结果里没有可出图的完整号码"},
      {"三星", {}, u"123", {}, u"当前计划没有有效位置，暂时无法出趋势图"},
  };
  for (const 例& c : cases) {
    const auto plan = 计划(QStringLiteral("直选大底"), QString::fromUtf8(c.star), c.positions, {});
    const auto result =
        计划追号交接::创建当前计划趋势数据包(plan, nullptr, {}, QString::fromUtf16(c.text),
                                             QStringLiteral("cqssc"), QStringLiteral("重庆时时彩"));
    EXPECT_EQ(result.错误, QString::fromUtf16(c.error)) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(result.数据包.号码包列表, c.numbers);
  }
}

// The labels 胆码7 and 胆码1 become the sorted digits 1 and 7 in one entry, which counts as one group,
// not one per digit.
TEST(计划追号交接, 定位胆计划按位置胆码出图共一组) {
  const auto plan = 计划(QStringLiteral("定位胆胆码"), QStringLiteral("一星"), {2},
                         {QStringLiteral("胆码7"), QStringLiteral("胆码1")});
  const auto result =
      计划追号交接::创建当前计划趋势数据包(plan, nullptr, {}, {}, QStringLiteral("cqssc"), {});
  ASSERT_TRUE(result.错误.isEmpty()) << result.错误.toStdString();
  EXPECT_TRUE(result.数据包.号码包列表.isEmpty());
  const auto& entries = result.数据包.按位置胆码列表;
  ASSERT_EQ(entries.size(), 1u);
  const 按位置号码集合项& entry = entries.front();
  EXPECT_EQ(entry.胆码列表, (std::vector<int>{1, 7}));
  EXPECT_EQ(entry.标签, u"胆码1胆码7");
  EXPECT_EQ(result.组数(), 1);
}

// The chart and the pushed K-line are titled by the plan's own play: a dan
// on all five fixed positions is a 定位胆, not a 不定位.
TEST(计划追号交接, 胆码图按计划自己的玩法命名) {
  // For 定位胆 the position name leads the title, and an empty one leaves the bare play. For 不定位 the
  // star leads, so 百十个 does not appear in 三星不定位.
  struct 例 {
    const char16_t* template_id;
    const char16_t* star;
    std::vector<int> positions;
    const char16_t* position_name;
    const char16_t* title;
  };
  const 例 cases[] = {
      {u"定位胆胆码", u"一星", {0, 1, 2, 3, 4}, u"万千百十个", u"万千百十个定位胆"},
      {u"定位胆胆码", u"一星", {2}, u"百位", u"百位定位胆"},
      {u"定位胆胆码", u"一星", {2}, u"", u"定位胆"},
      {u"不定位胆胆码", u"三星", {2, 3, 4}, u"百十个", u"三星不定位"},
  };
  for (const 例& c : cases) {
    auto plan = 计划(QString::fromUtf16(c.template_id), QString::fromUtf16(c.star), c.positions,
                     {QStringLiteral("胆码9")});
    plan.位置名称 = QString::fromUtf16(c.position_name);
    const auto result =
        计划追号交接::创建当前计划趋势数据包(plan, nullptr, {}, {}, QStringLiteral("cqssc"), {});
    ASSERT_TRUE(result.错误.isEmpty()) << result.错误.toStdString();
    EXPECT_EQ(result.数据包.图表显示对象类型, QString::fromUtf16(c.title))
        << QString::fromUtf16(c.position_name).toStdString();
    EXPECT_EQ(result.数据包.图表显示标签, QStringLiteral("胆码9"));
    ASSERT_EQ(result.数据包.按位置胆码列表.size(), 1u);
    EXPECT_EQ(result.数据包.按位置胆码列表[0].显示对象类型, QString::fromUtf16(c.title));
  }
}

// Comparing the whole dumped text also rules out further keys beside 状态.
TEST(计划追号交接, 结构数据无计划时只有状态) {
  EXPECT_EQ(计划追号交接::生成当前计划结构数据(nullptr, {}, nullptr).dump(),
            R"({"状态":"无计划"})");
}

}  // namespace 计划追号交接_test
