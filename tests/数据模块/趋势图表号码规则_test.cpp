/*
 * Checks how a chart label, its scope and the page environment together decide which numbers a
 * chart covers. The judge answers for a single number, while the count, list and complement
 * functions draw on the same scope, so their results have to agree with it. A scope also travels
 * as a dictionary: a complement keeps its source chart in that form, and the last test reads a
 * scope back from one. Every test starts from the same three-position environment and changes only
 * what it needs.
 */
#include "数据模块/趋势图表号码规则.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using json = nlohmann::ordered_json;

// Positions 2, 3 and 4 of a five-digit draw, counted from zero, so the draw 12345 is judged as
// 345.
图表号码环境 三位环境() {
  图表号码环境 env;
  env.位置名称 = QStringLiteral("百十个");
  env.位置索引列表 = {2, 3, 4};
  env.星级 = 3;
  return env;
}

// 设置 edits a fresh scope for its own case, so a row states only the fields it depends on and
// nothing carries over to the next row.
struct 命中用例 {
  const char* 名称;
  std::function<void(图表口径&)> 设置;
  const char* 标签;
  const char* 号码;
  bool 命中;
};

TEST(图表号码判定, 规则按包条件分类集合子标签筛选标签的顺序) {
  const std::vector<命中用例> cases = {
      // A package list wins over every later rule, even a matching digit set.
      {"号码包优先",
       [](图表口径& s) {
         // Spaces inside a package entry do not count: "4 5 6" has to match the number 456.
         s.号码包列表 = {QStringLiteral("123"), QStringLiteral("4 5 6")};
         s.号码集合 = {9};
       },
       "A", "456", true},
      {"号码包外",
       [](图表口径& s) {
         s.号码包列表 = {QStringLiteral("123")};
         s.号码集合 = {9};
       },
       "A", "999", false},
      {"条件包",
       [](图表口径& s) {
         // The digit set {0} alone would accept 000. The miss shows that the package condition,
         // which needs the 7, is asked first and its answer is final.
         s.条件包条件 =
             json{{"类型", "N胆拖N"}, {"胆码列表", {7}}, {"拖码列表", {1, 2}}, {"位置数量", 3}};
         s.号码集合 = {0};
       },
       "A", "000", false},
      {"分类",
       [](图表口径& s) {
         // The digits of 001 add up to 1, on the small side; 999 in the next case adds up to 27
         // and misses.
         s.分类名称 = QStringLiteral("和值大小");
         s.分类标签 = QStringLiteral("小");
       },
       "A", "001", true},
      {"分类不符",
       [](图表口径& s) {
         s.分类名称 = QStringLiteral("和值大小");
         s.分类标签 = QStringLiteral("小");
       },
       "A", "999", false},
      {"集合任一",
       [](图表口径& s) {
         s.号码集合 = {1, 2};
       },
       "A", "290", true},
      {"集合全含缺一",
       [](图表口径& s) {
         // 290 holds the 2 but not the 1. The default mode in the case above accepts that, this
         // one does not.
         s.号码集合 = {1, 2};
         s.号码集合匹配模式 = 集合匹配模式::全含;
       },
       "A", "290", false},
      {"集合必含",
       [](图表口径& s) {
         s.号码集合 = {1, 2};
         s.号码集合匹配模式 = 集合匹配模式::必含;
       },
       "A", "219", true},
      {"分组任一两组都中",
       [](图表口径& s) {
         // Both groups have to be met: 120 has the 1 from the first and the 2 from the second.
         s.号码集合 = {1, 2};
         s.号码集合匹配模式 = 集合匹配模式::分组任一;
         s.胆配胆码组 = {1};
         s.胆配配码组 = {2};
       },
       "A", "120", true},
      {"分组任一缺配码",
       [](图表口径& s) {
         // With the second group left empty the same number 120 misses, although it holds every
         // digit of the set.
         s.号码集合 = {1, 2};
         s.号码集合匹配模式 = 集合匹配模式::分组任一;
         s.胆配胆码组 = {1};
       },
       "A", "120", false},
      // The sub-label digit comes before the filter.
      {"子标签数字",
       [](图表口径& s) {
         s.子标签 = QStringLiteral("4");
         s.号码筛选 = {8};
       },
       "X", "841", true},
      {"筛选",
       [](图表口径& s) {
         s.号码筛选 = {8, 11};
       },
       "X", "080", true},
      {"标签数字", [](图表口径&) {}, "6", "600", true},
      {"无规则", [](图表口径&) {}, "X", "123", false},
  };
  const auto env = 三位环境();
  for (const auto& c : cases) {
    图表口径 scope;
    c.设置(scope);
    const 图表号码判定器 rule(QString::fromUtf8(c.标签), scope, env, {});
    EXPECT_EQ(rule.命中(QString::fromUtf8(c.号码)), c.命中) << c.名称;
  }
}

TEST(图表号码判定, 反集与原图互补且可嵌套) {
  图表口径 source;
  source.子标签 = QStringLiteral("5");
  图表口径 complement;
  complement.对象类型 = QStringLiteral("反集");
  complement.原图表标签 = 5;
  // The source chart is stored as a dictionary, which is what lets one complement be nested in
  // another below.
  complement.原图表口径 = source.转字典();
  const auto env = 三位环境();
  const 图表号码判定器 rule(QStringLiteral("反集"), complement, env, {});
  // 152 contains the 5, so the source hits and the complement must miss; 123 is the reverse.
  EXPECT_FALSE(rule.命中(QStringLiteral("152")));
  EXPECT_TRUE(rule.命中(QStringLiteral("123")));
  图表口径 twice;
  twice.对象类型 = QStringLiteral("反集");
  twice.原图表标签 = QStringLiteral("反集");
  twice.原图表口径 = complement.转字典();
  // The complement of the complement gives the source's answer again, so 152 hits.
  EXPECT_TRUE(图表号码判定器(QStringLiteral("反集"), twice, env, {}).命中(QStringLiteral("152")));
}

TEST(图表原始注数, 已知注数优先否则逐号枚举) {
  auto env = 三位环境();
  图表口径 five;
  five.子标签 = QStringLiteral("5");
  EXPECT_EQ(估算图表原始注数(5, five, env, 3), 271);  // 1000 - 9^3
  // Four positions with no known count are counted, not taken as 0.
  five.位置索引列表 = {1, 2, 3, 4};
  // 6561 is 9^4, the four-digit numbers without a 5, which leaves 3439.
  EXPECT_EQ(估算图表原始注数(5, five, env, 4), 10000 - 6561);
  // The known count is stored under the text "5" but asked for with the integer 5. Were the two
  // labels not equal, the result below would be the enumerated 3439.
  env.单式注数映射[VelquaAI图表标签(QStringLiteral("5"))] = 20000;
  EXPECT_EQ(估算图表原始注数(5, five, env, 4), 10000);  // clamped to the space
  图表口径 package;
  package.条件包注数 = 120;
  EXPECT_EQ(估算图表原始注数(QStringLiteral("P"), package, env, 3), 120);
  图表口径 complement;
  complement.对象类型 = QStringLiteral("反集");
  complement.反集注数 = 729;
  EXPECT_EQ(估算图表原始注数(QStringLiteral("反集"), complement, env, 3), 729);
}

TEST(图表直选号码, 页面真实号码包优先于口径里的名称) {
  auto env = 三位环境();
  // Of these four entries "12" has the wrong length for three positions and the second "123" is a
  // repeat; the other two stay in their given order.
  env.随机号码包映射 = {{QStringLiteral("R1"),
                         {QStringLiteral("123"), QStringLiteral("12"), QStringLiteral("456"),
                          QStringLiteral("123")}}};
  图表口径 random;
  // This entry is only a name, not a number. The digits come from the environment's package stored
  // under the label R1.
  random.号码包列表 = {QStringLiteral("随机号码包")};
  EXPECT_EQ(生成图表直选号码列表(QStringLiteral("R1"), random, env),
            (QStringList{QStringLiteral("123"), QStringLiteral("456")}));
  图表口径 digit;
  // Two positions give 100 numbers: 10 start with 0, 10 end with 0, and 00 is in both, so 19
  // remain, in ascending order.
  digit.位置索引列表 = {0, 1};
  digit.子标签 = QStringLiteral("0");
  const auto numbers = 生成图表直选号码列表(0, digit, env);
  EXPECT_EQ(numbers.size(), 19);
  EXPECT_EQ(numbers.front(), QStringLiteral("00"));
  EXPECT_EQ(numbers.back(), QStringLiteral("90"));
}

TEST(图表复制号码, 组选去重与每行二十注) {
  // All three are orderings of the same digits, so one entry in sorted form is left.
  EXPECT_EQ(
      转换为组选号码列表({QStringLiteral("012"), QStringLiteral("021"), QStringLiteral("120")}),
      QStringList{QStringLiteral("012")});
  QStringList numbers;
  // Numbers 000 to 044, zero-padded to three digits. They fill lines of 20, 20 and 5.
  for (int i = 0; i < 45; ++i) numbers.append(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
  const QStringList lines = 格式化复制号码文本(numbers).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split(QLatin1Char(' ')).size(), 20);
  EXPECT_EQ(lines[2], QStringLiteral("040 041 042 043 044"));
  EXPECT_TRUE(格式化复制号码文本({}).isEmpty());
}

TEST(反集K线, 原图未中时为命中且不展开号码) {
  QStringList draws = {QStringLiteral("12345"), QStringLiteral("00123"), QStringLiteral("99999"),
                       QStringLiteral("11115")};
  const auto rows = 测试开奖行::列表(draws);  // newest first
  图表口径 source;
  source.子标签 = QStringLiteral("5");
  // 729 is 9^3, the three-digit numbers without a 5. The count is handed over, so the group can be
  // built without listing them.
  const json condition{{"原图表标签", 5},           {"原图表口径", source.转字典()},
                       {"位置索引列表", {2, 3, 4}}, {"位置数量", 3},
                       {"位置名称", "百十个"},      {"反集注数", 729}};
  const auto [group, scope] = 生成反集K线组(rows, condition, 三位环境(), QStringLiteral("ffc"));
  ASSERT_EQ(group.size(), 1U);
  const auto* lines = group.查找(QStringLiteral("反集"));
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->size(), 4U);
  // Oldest first: 115 (has 5), 999, 123, 345 (has 5).
  std::vector<double> values;
  for (const auto& bar : *lines) values.push_back(bar.value);
  // A bar counts the draws missed since the last hit. 115 and 345 contain the source's 5, so the
  // complement misses and shows 1; 999 and 123 are hits and show 0.
  EXPECT_EQ(values, (std::vector<double>{1, 0, 0, 1}));
  EXPECT_EQ(lines->front().metric_name, QStringLiteral("反集遗漏"));
  EXPECT_EQ(scope.对象类型, QStringLiteral("反集"));
  EXPECT_EQ(scope.反集注数, 729);
  EXPECT_EQ(scope.子标签, QStringLiteral("5"));
  EXPECT_EQ(scope.位置名称, QStringLiteral("百十个"));
  const json dict = scope.转字典();
  EXPECT_EQ(dict["原图表标签"], 5);
  EXPECT_EQ(图表口径从字典(dict), scope);
}

}  // namespace
