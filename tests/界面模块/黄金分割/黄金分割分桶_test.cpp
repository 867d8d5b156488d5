/*
 * Checks the splitting rules on inputs small enough to count by hand. A base of numbers is cut
 * into N near-equal buckets, and each chart holds the base without its own bucket, or just that
 * bucket in the inverse mode. The parameterised suite sends full digit spaces through the split
 * and compares labels, counts and storage form. The plain tests cover empty buckets, rotated
 * starts, text parsing, extraction, ring distance and the exported dictionary.
 */
#include "界面模块/黄金分割/黄金分割分桶.h"

#include "数据模块/趋势图表号码规则.h"

#include <gtest/gtest.h>

#include <set>

// Inside the namespace rather than `using` it: the names must not leak into
// the other test files of the unity batch.
namespace 黄金分割 {
namespace {

struct 全空间用例 {
  int 位置数量;
  int 分割数;
  bool 反集;
  long long 每图注数最小;
  long long 每图注数最大;
  // True when the charts carry empty number lists because base size times chart count exceeds
  // 200000.
  bool 规则式;
};

class 全空间分割 : public ::testing::TestWithParam<全空间用例> {};

TEST_P(全空间分割, 标签注数与规则式) {
  const 全空间用例& c = GetParam();
  const QStringList space = 号码空间(c.位置数量);
  const 黄金分割结果 r =
      生成号码包映射(space, c.分割数, c.分割数 - 1, QStringLiteral("完整单式"), 0, c.反集);
  ASSERT_EQ(r.号码包映射.size(), static_cast<size_t>(c.分割数));
  EXPECT_EQ(r.总注数, space.size());
  // Starts at the largest possible count, so the first chart already lowers it or leaves it equal.
  long long lo = r.总注数;
  long long hi = 0;
  for (int i = 0; i < c.分割数; ++i) {
    const auto& [label, numbers] = r.号码包映射[static_cast<size_t>(i)];
    EXPECT_EQ(label, 图表标签(c.分割数, c.分割数 - 1, c.反集, i + 1));
    const 黄金图表条件* cond = r.条件(label);
    ASSERT_NE(cond, nullptr);
    EXPECT_EQ(cond->是否规则式命中, c.规则式);
    // The excluded bucket is stored in full in both forms, and its size must agree with the count
    // kept beside it.
    EXPECT_EQ(cond->排除组号码包.size(), cond->排除组注数);
    EXPECT_EQ(numbers.isEmpty(), c.规则式);
    if (!c.规则式) {
      EXPECT_EQ(numbers.size(), cond->当前图注数);
    }
    // Rebuilt numbers of a rule-style chart are what a full list would hold.
    EXPECT_EQ(标签号码列表(r, label).size(), cond->当前图注数);
    lo = std::min(lo, cond->当前图注数);
    hi = std::max(hi, cond->当前图注数);
  }
  EXPECT_EQ(lo, c.每图注数最小);
  EXPECT_EQ(hi, c.每图注数最大);
}

INSTANTIATE_TEST_SUITE_P(
    表, 全空间分割,
    ::testing::Values(全空间用例{3, 5, false, 800, 800, false},
                      全空间用例{3, 5, true, 200, 200, false},
                      // 100000 × 2 is exactly the limit: still full lists.
                      全空间用例{5, 2, false, 50000, 50000, false},
                      // The first bucket holds one more: 33334 + 33333 + 33333.
                      全空间用例{5, 3, false, 66666, 66667, true},
                      全空间用例{2, 10, false, 90, 90, false}));

TEST(黄金分割分桶, 保留上限恰好二十万不是规则式) {
  QStringList base;
  for (int i = 0; i < 40000; ++i) base << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
  // The limit compares base size times chart count: 40000 × 5 = 200000 still gives full lists,
  // 40000 × 6 = 240000 does not.
  const 黄金分割结果 five = 生成号码包映射(base, 5, 4, QStringLiteral("大底"), 0, false);
  const 黄金分割结果 six = 生成号码包映射(base, 6, 5, QStringLiteral("大底"), 0, false);
  EXPECT_FALSE(five.条件映射.front().second.是否规则式命中);
  EXPECT_TRUE(six.条件映射.front().second.是否规则式命中);
}

TEST(黄金分割分桶, 三个号码五中四有空桶) {
  const QStringList base{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
  EXPECT_EQ(分桶大小列表(3, 5), (std::vector<long long>{1, 1, 1, 0, 0}));
  const 黄金分割结果 plain = 生成号码包映射(base, 5, 4, QStringLiteral("大底"), 0, false);
  // Buckets four and five are empty, so their charts exclude nothing and hold the whole base.
  EXPECT_EQ(plain.号码包映射[3].second, base);
  EXPECT_EQ(plain.号码包映射[4].second, base);
  const 黄金分割结果 inverse = 生成号码包映射(base, 5, 4, QStringLiteral("大底"), 0, true);
  EXPECT_EQ(inverse.条件映射[3].second.当前图注数, 0);
  EXPECT_TRUE(inverse.号码包映射[4].second.isEmpty());
}

TEST(黄金分割分桶, 起点旋转后重新切分且按模取) {
  const QStringList base = 号码空间(2);
  const auto buckets = 均衡分桶(base, 3, 105);  // 105 mod 100 = 5
  ASSERT_EQ(buckets.size(), 3u);
  // Rotation comes before cutting: the order becomes 05…99, 00…04, cut into 34, 33 and 33, so the
  // last bucket ends at 04.
  EXPECT_EQ(buckets[0].front(), QStringLiteral("05"));
  EXPECT_EQ(buckets[0].size(), 34);
  EXPECT_EQ(buckets[2].back(), QStringLiteral("04"));
  // Every base index lands in the bucket the locator names, for any start.
  const auto ends = 分桶边界列表(base.size(), 3);
  for (long long start : {0LL, 1LL, 33LL, 66LL, 99LL}) {
    const auto split = 均衡分桶(base, 3, start);
    for (int h = 0; h < base.size(); ++h) {
      // With start 33, index 0 sits at rotated position 67. The buckets cover positions 0–33,
      // 34–66 and 67–99, so it belongs to the third.
      const int j = 定位分桶索引(h, start, base.size(), ends);
      EXPECT_TRUE(split[static_cast<size_t>(j)].contains(base[h])) << start << " " << h;
    }
  }
}

TEST(黄金分割分桶, 规则文本) {
  // Text that does not parse gives {0, 0}. 5中3 does parse here, so the N中N-1 restriction has to be
  // applied by the caller.
  const std::vector<std::pair<QString, std::pair<int, int>>> cases{
      {QStringLiteral("5中4"), {5, 4}},  {QStringLiteral("10中9"), {10, 9}},
      {QStringLiteral("5中3"), {5, 3}},  {QStringLiteral("5中"), {0, 0}},
      {QStringLiteral("中4"), {0, 0}},   {QStringLiteral("五中四"), {0, 0}},
      {QStringLiteral("5中4x"), {0, 0}}, {QString(), {0, 0}}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(解析规则文本(text), expected) << text.toStdString();
  }
}

TEST(黄金分割分桶, 从文本提取号码) {
  const QString text = QStringLiteral("12345 678 90 12 12");
  // A run whose length does not fit is dropped whole: 12345 gives nothing for width 2. The
  // repeated 12 is kept once.
  EXPECT_EQ(从文本提取号码包(text, 2), (QStringList{QStringLiteral("90"), QStringLiteral("12")}));
  EXPECT_EQ(从文本提取号码包(text, 3), QStringList{QStringLiteral("678")});
  // An unbroken run of six digits is cut into two numbers of three.
  EXPECT_EQ(从文本提取号码包(QStringLiteral("123456"), 3),
            (QStringList{QStringLiteral("123"), QStringLiteral("456")}));
  EXPECT_EQ(从文本提取号码包(QStringLiteral("01,02\n03 04"), 2).size(), 4);
}

TEST(黄金分割分桶, 提取全部号码按旋转顺序与组选) {
  const 黄金分割结果 r = 生成号码包映射(号码空间(2), 5, 4, QStringLiteral("完整单式"), 7, false);
  const QStringList all = 提取全部号码(r);
  ASSERT_EQ(all.size(), 100);
  EXPECT_EQ(all.front(), QStringLiteral("07"));
  // Ignoring digit order leaves 10 doubles and 45 unequal pairs, 55 in all.
  EXPECT_EQ(转换为组选号码列表(all).size(), 55);
  const QString text = 格式化复制号码文本(all);
  // 100 numbers at 20 a line make five lines, with no newline after the last.
  EXPECT_EQ(text.count(QLatin1Char('\n')), 4);
  EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' ')).size(), 20);
}

TEST(黄金分割分桶, 环形距离) {
  // The shorter way round counts: 998 steps directly, 2 across the wrap.
  EXPECT_EQ(环形距离(1, 999, 1000), 2);
  EXPECT_EQ(环形距离(0, 500, 1000), 500);
  EXPECT_EQ(环形距离(3, 3, 1), 0);
}

TEST(黄金分割分桶, 条件记录字典键) {
  const 黄金分割结果 r = 生成号码包映射(号码空间(2), 2, 1, QStringLiteral("完整单式"), 0, true);
  const auto d = r.条件映射.front().second.转字典();
  for (const char* key : {"分割数", "命中数", "排除组序号", "排除组注数", "排除组号码包",
                          "当前图注数", "总注数", "数据源名称", "是否反集", "是否规则式命中"}) {
    EXPECT_TRUE(d.contains(key)) << key;
  }
  EXPECT_EQ(d["当前图注数"], 50);
  EXPECT_TRUE(d["是否反集"].get<bool>());
}

}  // namespace
}  // namespace 黄金分割
