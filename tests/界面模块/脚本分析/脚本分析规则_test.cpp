/*
 * Pins down the rules that turn a script's parameters and run results into what the interface
 * shows. One group of tests feeds loosely typed JSON defaults in and checks the cleaned starting
 * values. Others build results by hand and check the clipboard text, the count label and the chart
 * payload. The rule calls take their input as arguments and the tests share no state, so they can
 * run in any order.
 */
#include "界面模块/脚本分析/脚本分析规则.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using nlohmann::ordered_json;
namespace 规则 = 脚本分析规则;

TEST(脚本分析规则, 位数限制星级与位置) {
  EXPECT_EQ(规则::星级位置(2, 3), (QStringList{"万千", "万百", "千百"}));
  EXPECT_EQ(规则::星级位置(1, 5).size(), 5);
  EXPECT_TRUE(规则::星级位置(4, 3).isEmpty());
  // The pointer tells two cases apart: a list holding nothing up to the digit count leaves no
  // stars, while a null list means no restriction, giving 1 to 3 for three digits.
  const std::vector<int> four_five{4, 5};
  EXPECT_TRUE(规则::可用星级(&four_five, 3).empty());
  EXPECT_EQ(规则::可用星级(nullptr, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(规则::位置索引(QStringLiteral("万位")), std::vector<int>{0});
}

TEST(脚本分析规则, 同屏位置只取星级相符的前十个) {
  // Five positions give ten pairs, so the appended three-character name is the eleventh entry and
  // has to drop out for star 2.
  const QStringList names = 规则::星级位置(2, 5) << QStringLiteral("万千百");
  const auto positions = 规则::同屏位置(names, 2);
  ASSERT_EQ(positions.size(), 10u);
  EXPECT_EQ(positions.front().position_indices, (std::vector<int>{0, 1}));
  EXPECT_TRUE(规则::同屏位置({QStringLiteral("万千百")}, 2).empty());
}

TEST(脚本分析规则, 整数参数范围) {
  const qint64 big = 99'999'999'999;
  struct Case {
    qint64 min, max;
    ordered_json value;
    规则::整数范围 expected;
  };
  // A max of 0 becomes 9999, even with min 5. Any other max below min collapses the range to min,
  // so {10, 3, 99} yields 10 to 10 and the default is pulled to 10. Limits beyond int are clamped,
  // text is trimmed and parsed, unreadable text falls back to min, and 7.9 is cut to 7.
  const std::vector<Case> cases{
      {0, 0, 5, {0, 9999, 5}},
      {5, 0, "abc", {5, 9999, 5}},
      {10, 3, 99, {10, 10, 10}},
      {-big, big, " -12 ", {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -12}},
      {1, 20, 7.9, {1, 20, 7}},
      {1, 20, 500, {1, 20, 20}},
  };
  for (const Case& c : cases) {
    ScriptParameter parameter;
    parameter.type = ScriptParameterType::整数;
    parameter.min = c.min;
    parameter.max = c.max;
    parameter.default_value = c.value;
    EXPECT_EQ(规则::整数参数范围(parameter), c.expected) << c.value.dump();
  }
}

TEST(脚本分析规则, 开关选择与文本的初值) {
  for (const ordered_json& on : {ordered_json(true), ordered_json(" Yes "), ordered_json("启用"),
                                 ordered_json(1), ordered_json("ON")}) {
    EXPECT_TRUE(规则::开关初值(on)) << on.dump();
  }
  // The number 2 counts as off although it is nonzero, so numbers don't follow C++ truthiness.
  for (const ordered_json& off : {ordered_json(false), ordered_json("no"), ordered_json(nullptr),
                                  ordered_json(2), ordered_json("")}) {
    EXPECT_FALSE(规则::开关初值(off)) << off.dump();
  }
  ScriptParameter select;
  select.options = {{QStringLiteral("甲"), "a"}, {QStringLiteral("乙"), 2}};
  // The text "2" matches the second option's numeric value, giving index 1. A default may also
  // match a label, and one that matches nothing falls back to index 0.
  select.default_value = "2";
  EXPECT_EQ(规则::选择初值(select), 1);
  select.default_value = "甲";
  EXPECT_EQ(规则::选择初值(select), 0);
  select.default_value = "无";
  EXPECT_EQ(规则::选择初值(select), 0);
  EXPECT_EQ(规则::文本初值(0), QString());
  EXPECT_EQ(规则::文本初值(nullptr), QString());
  EXPECT_EQ(规则::文本初值(false), QString());
  EXPECT_EQ(规则::文本初值(12), QStringLiteral("12"));
}

TEST(脚本分析规则, 剪贴板文本) {
  ScriptRunResult numbers;
  // Numbers 00 to 44 wrap at twenty a line: 20, 20 and 5 make three lines.
  for (int i = 0; i < 45; ++i) numbers.numbers << QString::number(i).rightJustified(2, '0');
  const QStringList lines = 规则::结果文本(numbers).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split(' ').size(), 20);
  EXPECT_EQ(lines[2], QStringLiteral("40 41 42 43 44"));
  EXPECT_EQ(规则::结果数量文本(numbers), QStringLiteral("45注"));
  EXPECT_EQ(规则::结果文本(ScriptRunResult{}), QString());

  ScriptRunResult sets;
  sets.name = QStringLiteral("胆码");
  sets.position_digit_sets = {{"万位", {0}, {1, 3, 7}, "137胆码", "5", 4},
                              {"千位", {1}, {2}, "2胆码", "", -1},
                              {"百位", {2}, {9}, "9胆码", "7", 0}};
  // One title line plus one line for each of the three sets makes four.
  const QStringList set_lines = 规则::结果文本(sets).split('\n');
  ASSERT_EQ(set_lines.size(), 4);
  EXPECT_EQ(set_lines[0], QStringLiteral("胆码："));
  EXPECT_EQ(set_lines[1], QStringLiteral("万位  当期5  跨度4  推荐137胆码"));
  EXPECT_EQ(set_lines[2], QStringLiteral("千位  当期  跨度-1  推荐2胆码"));
  EXPECT_EQ(规则::结果数量文本(sets), QStringLiteral("3个位置"));
}

TEST(脚本分析规则, 出图数据包) {
  ScriptRunResult result;
  result.name = QStringLiteral("测试");
  result.star = 2;
  result.position_indices = {0, 1};
  result.position_name = QStringLiteral("万千");
  result.numbers = {QStringLiteral("12")};
  result.same_screen_positions = {{"万千", {0, 1}}, {"万百", {0, 2}}};
  const 趋势出图数据 payload = 规则::趋势出图数据包(result, "trx_ffc", "波场分分彩");
  EXPECT_EQ(payload.来源, QStringLiteral("脚本分析"));
  EXPECT_EQ(payload.趋势类型, QStringLiteral("脚本分析出图"));
  EXPECT_EQ(payload.对象类型, QStringLiteral("测试"));
  EXPECT_EQ(payload.彩种代码, QStringLiteral("trx_ffc"));
  EXPECT_EQ(payload.同屏位置列表.size(), 2u);
  EXPECT_EQ(规则::结果图数(result), 2);
}

TEST(脚本分析规则, 历史记录取数字) {
  const std::vector<开奖数据行> rows{{"2026001", "1 2 3 4 5", "2026-01-01 00:01:00", 15, 4}};
  const auto history = 规则::历史记录(rows);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].number, QStringLiteral("12345"));
  EXPECT_EQ(history[0].sum, 15);
}

TEST(脚本分析规则, 详情提示六行) {
  ScriptManifest script;
  script.author = QStringLiteral("Tovren");
  script.version = QStringLiteral("1.0.0");
  script.signature_status = QStringLiteral("官方签名有效");
  script.supported_stars = {1, 2};
  // The star entry is shown as all lotteries, and the unset description gets a fallback sentence,
  // keeping the tip at six lines.
  script.supported_lotteries = {QStringLiteral("*")};
  script.permissions = {QStringLiteral("read_history")};
  const QStringList lines = 规则::脚本详情提示(script).split('\n');
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[3], QStringLiteral("支持：一星、二星 / 全部彩种"));
  EXPECT_EQ(lines[5], QStringLiteral("该脚本暂无说明。"));
  EXPECT_EQ(规则::支持星级提示(script), QStringLiteral("支持星级：一星、二星"));
}

}  // namespace
