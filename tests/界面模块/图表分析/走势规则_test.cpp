/*
 * Covers the path from raw draws to a finished trend table without any widget. The rules classify
 * digits and choose colours, the preparation step turns draws that come newest first into rows
 * that run oldest first, and the model builder combines those rows with a partition list into
 * cells, miss counts, summary rows and lines. Partition names tie the steps together, since
 * colour, hit style and column width are chosen by how a name ends. Small hand-made draws keep
 * each expected number easy to work out.
 */
#include "界面模块/图表分析/走势分析规则.h"
#include "界面模块/图表分析/走势数据整理.h"
#include "界面模块/图表分析/走势表格模型.h"
#include "界面模块/通用组件/走势图配色.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace 走势分析规则;
using 走势数据整理::总列数;
using C = 走势图配色;

std::vector<int> 数字(const char* text) {
  std::vector<int> out;
  // Each character becomes its digit value, so the text must hold digits only; an empty text gives
  // an empty list.
  for (const char* p = text; *p != 0; ++p) {
    out.push_back(*p - '0');
  }
  return out;
}

// Stores the digits separated by spaces, so "45000" becomes "4 5 0 0 0". The length is not
// checked, which lets a test build a row with too few digits.
桌面开奖记录行 行(const QString& issue, const QString& digits) {
  QStringList spaced;
  for (QChar c : digits) {
    spaced << QString(c);
  }
  return {issue, spaced.join(QLatin1Char(' ')), {}, 0, 0};
}

TEST(走势规则, 期号紧凑显示) {
  // Twelve digits, with or without a hyphen, lose the year and break before the last four.
  // ABC-12345 keeps all its characters and is only broken before the last four, the
  // seven-character issue stays on one line, and blanks give an empty text.
  const std::vector<std::pair<QString, QString>> cases{
      {QStringLiteral("20260101-0001"), QStringLiteral("0101\n0001")},
      {QStringLiteral("202601010001"), QStringLiteral("0101\n0001")},
      {QStringLiteral("ABC-12345"), QStringLiteral("ABC-1\n2345")},
      {QStringLiteral("2026001"), QStringLiteral("2026001")},
      {QStringLiteral("  "), QString()},
  };
  for (const auto& [issue, shown] : cases) {
    EXPECT_EQ(走势数据整理::格式化期号紧凑显示(issue), shown) << issue.toStdString();
  }
}

TEST(走势规则, 组选与二星三星形态) {
  // The number in a form is the count of different orders of its digits: 11223 has 5! / (2! * 2!)
  // = 30 and 1123 has 4! / 2! = 12. Identical digits are 豹子, and three digits give an empty text.
  const std::vector<std::pair<const char*, QString>> group{
      {"11223", QStringLiteral("组选30")}, {"12345", QStringLiteral("组选120")},
      {"77777", QStringLiteral("豹子")},   {"11112", QStringLiteral("组选5")},
      {"11122", QStringLiteral("组选10")}, {"11123", QStringLiteral("组选20")},
      {"11234", QStringLiteral("组选60")}, {"1112", QStringLiteral("组选4")},
      {"1122", QStringLiteral("组选6")},   {"1123", QStringLiteral("组选12")},
      {"1234", QStringLiteral("组选24")},  {"123", QString()}};
  for (const auto& [digits, form] : group) {
    EXPECT_EQ(计算组选(数字(digits)), form) << digits;
  }
  EXPECT_EQ(计算二星形态(数字("55")), QStringLiteral("对子"));
  // Order matters for two digits: 3 then 7 rises, 7 then 3 falls.
  EXPECT_EQ(计算二星形态(数字("37")), QStringLiteral("上山"));
  EXPECT_EQ(计算二星形态(数字("73")), QStringLiteral("下山"));
  EXPECT_EQ(计算二星形态(数字("7")), QString());
  // Three digits are told apart by how many differ: one, two or three distinct values.
  EXPECT_EQ(计算三星形态(数字("444")), QStringLiteral("豹子"));
  EXPECT_EQ(计算三星形态(数字("449")), QStringLiteral("组三"));
  EXPECT_EQ(计算三星形态(数字("123")), QStringLiteral("组六"));
}

TEST(走势规则, 一星属性与二星组合形态) {
  // By this rule 1 counts as 质 and 0 as 合. The 012路 value is the remainder after dividing by 3.
  const auto one = 计算一星基础属性(1, QStringLiteral("1"));
  EXPECT_EQ(one.value("质合"), QStringLiteral("质"));
  EXPECT_EQ(one.value("012路"), QStringLiteral("1路"));
  EXPECT_EQ(计算一星基础属性(0, QStringLiteral("0")).value("质合"), QStringLiteral("合"));
  const auto three = 计算一星基础属性(3, QStringLiteral("3"));
  EXPECT_EQ(three.value("阴阳"), QStringLiteral("阴"));
  EXPECT_EQ(three.value("曲直"), QStringLiteral("曲"));
  const auto five = 计算一星基础属性(5, QStringLiteral("5"));
  EXPECT_EQ(five.value("阴阳"), QStringLiteral("阳"));
  EXPECT_EQ(five.value("曲直"), QStringLiteral("直"));
  EXPECT_EQ(five.value("大小"), QStringLiteral("大"));
  EXPECT_EQ(five.value("单双"), QStringLiteral("单"));

  // Each form joins the property of the first digit with that of the second, in draw order: 7 is 大
  // and 2 is 小, giving 大小.
  const auto forms = 计算二星组合形态(数字("72"), QStringLiteral("72"));
  EXPECT_EQ(forms.value("大小形态"), QStringLiteral("大小"));
  EXPECT_EQ(forms.value("奇偶形态"), QStringLiteral("奇偶"));
  EXPECT_EQ(forms.value("质合形态"), QStringLiteral("质质"));
  EXPECT_EQ(forms.value("阴阳形态"), QStringLiteral("阴阳"));
  EXPECT_EQ(forms.value("曲直形态"), QStringLiteral("直直"));
}

TEST(走势规则, 颜色与命中样式看分区名称结尾) {
  EXPECT_EQ(获取命中颜色(QStringLiteral("万千百大小比")), C::命中青色);
  EXPECT_EQ(获取命中颜色(QStringLiteral("万千奇偶形态")), C::命中绿色);
  EXPECT_EQ(获取命中颜色(QStringLiteral("万位012路")), QStringLiteral("#239f78"));
  EXPECT_EQ(获取命中颜色(QStringLiteral("万千指标")), C::命中金色);
  EXPECT_EQ(获取命中颜色(QStringLiteral("万千未知")), C::命中默认);
  EXPECT_TRUE(是否圆球分区(QStringLiteral("万千跨度")));
  EXPECT_TRUE(是否圆球分区(QStringLiteral("万千2路个数")));
  EXPECT_FALSE(是否圆球分区(QStringLiteral("万千组选")));
  EXPECT_FALSE(是否圆球分区(QStringLiteral("万千未知")));
  // Some hit colours have a separate tone for filling a whole cell; 命中红色 has none and comes back
  // unchanged. The alternating background treats an unlisted colour the same way.
  EXPECT_EQ(获取整格高亮色(C::命中青色), QStringLiteral("#1aafe0"));
  EXPECT_EQ(获取整格高亮色(C::命中紫色), QStringLiteral("#cc96e8"));
  EXPECT_EQ(获取整格高亮色(C::命中红色), C::命中红色);
  EXPECT_EQ(C::分区交替背景(C::分区浅色), C::分区浅色交替);
  EXPECT_EQ(C::分区交替背景(QStringLiteral("#000000")), QStringLiteral("#000000"));
  // The last argument holds the digits that occur more than once in the draw; 5 is among them, 4
  // is not.
  EXPECT_EQ(获取号码分布圆球颜色(QStringLiteral("万千号码分布"), "5", {"5"}), C::重复号码色);
  EXPECT_EQ(获取号码分布圆球颜色(QStringLiteral("万千号码分布"), "4", {"5"}), C::命中默认);
}

TEST(走势规则, 分区列数与列宽) {
  struct Case {
    int star;
    int composite;
    int indicator;
    int form;
  };
  const QStringList names{"万位", "万千", "万千百", "万千百十", "万千百十个"};
  // Each table has 2 data and 10 digit columns. From three stars on, a composite table adds five
  // ratios of star + 1 columns: 2 + 10 + 5 * 4 = 32 for three stars. A form table adds its forms
  // and three counts running from 0 to the star: 2 + 10 + 3 + 3 * 3 = 24 for two stars, 2 + 10 + 7
  // + 3 * 6 = 37 for five.
  for (const Case& c : {Case{1, 35, 34, 0}, Case{2, 32, 34, 24}, Case{3, 32, 34, 27},
                        Case{4, 37, 34, 32}, Case{5, 42, 34, 37}}) {
    const QString p = names[c.star - 1];
    EXPECT_EQ(总列数(走势数据整理::生成综合走势分区列表(p, c.star)), c.composite) << c.star;
    EXPECT_EQ(总列数(走势数据整理::生成指标走势分区列表(p, c.star)), c.indicator) << c.star;
    // One star has no form table to compare, so its 0 is not used.
    if (c.star > 1) {
      EXPECT_EQ(总列数(走势数据整理::生成形态走势分区列表(p, c.star)), c.form) << c.star;
    }
  }
  const auto ratios = 走势数据整理::生成综合走势分区列表(QStringLiteral("万千百"), 3);
  EXPECT_EQ(ratios[2].列名, (QStringList{"0:3", "1:2", "2:1", "3:0"}));
  using 走势数据整理::获取分区列宽;
  // The second argument is the number of columns and so the length of the result. 大小比 and 大小形态
  // give 66 but plain 大小 gives 58, so the full ending decides, and an unknown one falls back to
  // 34.
  EXPECT_EQ(获取分区列宽(QStringLiteral("开奖数据"), 2), (std::vector<int>{70, 108}));
  EXPECT_EQ(获取分区列宽(QStringLiteral("万千百大小比"), 1), std::vector<int>{66});
  EXPECT_EQ(获取分区列宽(QStringLiteral("万千大小形态"), 1), std::vector<int>{66});
  EXPECT_EQ(获取分区列宽(QStringLiteral("万位大小"), 1), std::vector<int>{58});
  EXPECT_EQ(获取分区列宽(QStringLiteral("万千指标"), 2), (std::vector<int>{78, 78}));
  EXPECT_EQ(获取分区列宽(QStringLiteral("万千组选"), 1), std::vector<int>{86});
  EXPECT_EQ(获取分区列宽(QStringLiteral("万千0路个数"), 1), std::vector<int>{50});
  EXPECT_EQ(获取分区列宽(QStringLiteral("万千未知"), 2), (std::vector<int>{34, 34}));
}

TEST(走势数据整理, 指标行最旧一行用多读的一期算振幅) {
  // Newest first: sums at 万千 are 9, 3, 12.
  const std::vector<桌面开奖记录行> rows{行("3", "45000"), 行("2", "12000"), 行("1", "57000")};
  const std::vector<int> idx{0, 1};
  // The limit of 2 applies to the rows returned, not to those used in the calculation.
  const auto shown = 走势数据整理::整理指标显示数据(rows, idx, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].完整期号, "2");  // oldest first
  EXPECT_EQ(shown[0].值("振幅"), "9") << "the third row only serves as the older neighbour";
  // Amplitude is the distance between neighbouring sums: |3 - 12| = 9 for issue 2 and |9 - 3| = 6
  // for issue 3.
  EXPECT_EQ(shown[1].值("振幅"), "6");
  const auto all = 走势数据整理::整理指标显示数据(rows, idx);
  EXPECT_EQ(all.front().值("振幅"), "0") << "nothing older: 0";
  // Issue 3 has 4 and 5 at 万千: the span is 5 - 4 = 1, and the sum 9 ends in 9.
  EXPECT_EQ(all.back().值("跨度"), "1");
  EXPECT_EQ(all.back().值("和尾"), "9");
  // With one position the largest and smallest digit are the same, so the span is 0.
  const auto one = 走势数据整理::整理指标显示数据(rows, std::vector<int>{2});
  EXPECT_EQ(one.back().值("跨度"), "0");
}

TEST(走势数据整理, 缺位的行被丢弃而不中断) {
  const std::vector<桌面开奖记录行> rows{行("3", "123"), 行("2", "12345"), 行("1", "98765")};
  // Index 4 needs five digits. Issue 3 has only three and is dropped, while the other two still
  // come out oldest first.
  const auto shown = 走势数据整理::整理指标显示数据(rows, std::vector<int>{0, 4});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].完整期号, "1");
  EXPECT_EQ(shown[1].完整期号, "2");
  EXPECT_TRUE(走势数据整理::整理形态显示数据({}, std::vector<int>{0}).empty());
}

TEST(走势数据整理, 形态行与重复号码) {
  const std::vector<桌面开奖记录行> rows{行("1", "55123")};
  const auto two = 走势数据整理::整理形态显示数据(rows, std::vector<int>{0, 1});
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].号码集合, QSet<QString>{"5"});
  EXPECT_EQ(two[0].重复号码集合, QSet<QString>{"5"});
  EXPECT_EQ(two[0].值("二星形态"), "对子");
  // 5 leaves remainder 2 when divided by 3, and it occurs twice; the count is per position, not
  // per distinct digit.
  EXPECT_EQ(two[0].值("2路个数"), "2");
  const auto five = 走势数据整理::整理形态显示数据(rows, std::vector<int>{0, 1, 2, 3, 4});
  // 55123 holds one pair and three single digits: 5! / 2! = 60 orders. Its remainders by 3 are 2,
  // 2, 1, 2 and 0, so 0路 and 1路 occur once each.
  EXPECT_EQ(five[0].值("组选"), "组选60");
  EXPECT_EQ(five[0].值("0路个数"), "1");
  EXPECT_EQ(five[0].值("1路个数"), "1");
}

TEST(走势表格模型, 遗漏逐行累计且汇总与折线一致) {
  // Oldest first at 万位: 1, 1, 3.
  const std::vector<桌面开奖记录行> rows{行("3", "30000"), 行("2", "10000"), 行("1", "10000")};
  const auto prepared = 走势数据整理::整理指标显示数据(rows, std::vector<int>{0});
  const 走势表格模型 model =
      构建走势表格模型(prepared, 走势数据整理::生成综合走势分区列表(QStringLiteral("万位"), 1),
                       QStringLiteral("万位"));
  ASSERT_EQ(model.数据行.size(), 3u);
  ASSERT_EQ(model.数据行[0].size(), 35u);
  // The issue and the draw take the first two columns, so digit d sits in column 2 + d.
  const int digit1 = 2 + 1;
  const int digit3 = 2 + 3;
  EXPECT_TRUE(model.数据行[0][digit1].命中);
  EXPECT_TRUE(model.数据行[0][digit1].圆球);
  EXPECT_EQ(model.数据行[0][digit3].文本, "1") << "a column never hit counts from 1";
  EXPECT_EQ(model.数据行[1][digit3].文本, "2");
  EXPECT_EQ(model.数据行[2][digit1].文本, "1") << "first miss after a hit";
  EXPECT_EQ(model.数据行[1][0].背景色, C::分区开奖数据交替);
  const auto& stats = model.统计.value(QStringLiteral("万位号码分布"));
  // Digit 1 is hit in rows 0 and 1, giving two occurrences in one run of two. Digit 0 is missed in
  // all three rows, so its longest miss is 3.
  EXPECT_EQ(stats[1].出现次数, 2);
  EXPECT_EQ(stats[1].最大连出, 2);
  EXPECT_EQ(stats[0].最大遗漏, 3);
  // The summary repeats the statistics as text: row 0 holds the occurrences and row 2 the longest
  // miss, where digit 0 in column 2 shows 3.
  EXPECT_EQ(model.汇总行[0][digit1].文本, "2");
  EXPECT_EQ(model.汇总行[1][digit1].文本, "2");
  EXPECT_EQ(model.汇总行[2][2].文本, "3");
  EXPECT_EQ(model.汇总行[0][0].文本, "当前出现次数");
  // Only the amplitude partition draws a line in a one-star composite table.
  ASSERT_EQ(model.折线列表.size(), 1u);
  EXPECT_EQ(model.折线列表[0].颜色, C::命中浅蓝);
  // One point per row, holding row and column. The amplitude columns are the last ten of 35, so
  // amplitude 0 lies in column 25.
  EXPECT_EQ(model.折线列表[0].点.size(), 3u);
  EXPECT_EQ(model.折线列表[0].点[0].second, 35 - 10) << "oldest row: amplitude 0";
}

TEST(走势表格模型, 指标表两条折线且比值次数之和等于行数) {
  const std::vector<桌面开奖记录行> rows{行("3", "38051"), 行("2", "12345"), 行("1", "99876")};
  const auto prepared = 走势数据整理::整理指标显示数据(rows, std::vector<int>{0, 1, 2});
  const QString p = QStringLiteral("万千百");
  const auto indicator = 构建走势表格模型(prepared, 走势数据整理::生成指标走势分区列表(p, 3), p);
  EXPECT_EQ(indicator.折线列表.size(), 2u);
  EXPECT_EQ(indicator.汇总行[0][22].文本, "—") << "the indicator columns are not counted";
  EXPECT_FALSE(indicator.数据行[0][22].命中);
  const auto composite = 构建走势表格模型(prepared, 走势数据整理::生成综合走势分区列表(p, 3), p);
  EXPECT_TRUE(composite.折线列表.empty());
  for (const auto& [name, stats] : composite.统计.asKeyValueRange()) {
    if (!name.endsWith(QStringLiteral("比"))) {
      continue;
    }
    // A draw falls into exactly one column of each ratio, so the occurrences across a ratio's
    // columns must add up to the three rows.
    int total = 0;
    for (const 走势列统计& s : stats) {
      total += s.出现次数;
    }
    EXPECT_EQ(total, 3) << name.toStdString();
  }
  const auto single = 构建走势表格模型(
      走势数据整理::整理指标显示数据(std::vector<桌面开奖记录行>{rows[0]}, std::vector<int>{0, 1}),
      走势数据整理::生成指标走势分区列表(QStringLiteral("万千"), 2), QStringLiteral("万千"));
  // A line needs at least two points, so one row yields none, although an indicator table with
  // three rows has two.
  EXPECT_TRUE(single.折线列表.empty());
}

}  // namespace
