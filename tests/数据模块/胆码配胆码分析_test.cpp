/*
 * Tests the digit-pair analysis, where one digit or group must appear together with another, and
 * the calculator for condition packages. The first half follows a bet from its count and cycle
 * through hits on single draws to a record with the current miss streak. The second half checks
 * that counting, matching and expanding a package agree on the same rules. Draw histories are
 * given newest first. Bad input must raise K线参数错误 with an exact message.
 */
#include "数据模块/胆码配胆码分析.h"
#include "数据模块/彩票K线.h"
#include "数据模块/条件包规则计算器.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace dp = 胆码配胆码分析;
using json = nlohmann::ordered_json;

namespace {

TEST(胆码配胆码分析, 注数与周期) {
  EXPECT_EQ(dp::count_dan_pei(3, 2, 3), 54);
  EXPECT_NEAR(dp::cycle_dan_pei(3, 2, 3), 18.518519, 1e-6);
  EXPECT_EQ(dp::count_dan_pei(3, 2, 2), 271);
  EXPECT_NEAR(dp::cycle_dan_pei(3, 2, 2), 3.690037, 1e-6);
  // Two different digits cannot share one position, so nothing wins and the cycle is infinite.
  EXPECT_EQ(dp::count_dan_pei(1, 2, 3), 0);
  EXPECT_TRUE(std::isinf(dp::cycle_dan_pei(1, 2, 3)));
  EXPECT_EQ(dp::count_n_dan_pei_n(3, {2}, {3, 4, 5}), 144);
  EXPECT_NEAR(dp::cycle_n_dan_pei_n(3, {2}, {3, 4, 5}), 6.944444, 1e-6);
  // Shared digits: the inclusion-exclusion count stays exact. {2} with {2}
  // is "2 appears": 10^3 - 9^3.
  EXPECT_EQ(dp::count_n_dan_pei_n(3, {2}, {2}), 271);
  EXPECT_EQ(dp::count_n_dan_pei_n(1, {2}, {3}), 0);
  EXPECT_EQ(dp::N胆配N标签({2, 2}, {3, 4, 5}), "胆2配345");
  EXPECT_EQ(dp::胆配标签(2, 3), "胆2配3");
  // The defaults are the last n of the five positions.
  EXPECT_EQ(dp::默认位置索引(3), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(dp::默认位置索引(1), (std::vector<int>{4}));
}

TEST(胆码配胆码分析, 命中遗漏与最新命中) {
  // Spaces are removed before positions are applied, so positions 2, 3 and 4 of 90108 hold 1, 0
  // and 8.
  EXPECT_TRUE(dp::hit_dan_pei("9 0 1 0 8", 0, 8, {2, 3, 4}));
  EXPECT_FALSE(dp::hit_dan_pei("90108", 0, 8, {0, 1}));
  // With the same digit on both sides one appearance is enough.
  EXPECT_TRUE(dp::hit_dan_pei("90108", 9, 9, {0, 1}));
  // One digit from each group suffices: 1 stands at position 0 and 5 at position 4, so the missing
  // 9 does not matter.
  EXPECT_TRUE(dp::hit_n_dan_pei_n("12345", {9, 1}, {5}, {0, 4}));
  EXPECT_FALSE(dp::hit_n_dan_pei_n("12345", {9, 1}, {5}, {0, 1}));
  const QStringList history = {"000", "111", "023"};  // newest first
  // The miss count is the number of draws newer than the latest hit: 000 and 111 miss, 023 hits.
  // With no hit at all it is the length of the history.
  EXPECT_EQ(dp::miss_count_dan_pei(history, 3, 2, 3, {0, 1, 2}), 2);
  EXPECT_EQ(dp::miss_count_dan_pei({}, 3, 2, 3, {0, 1, 2}), 0);
  EXPECT_EQ(dp::miss_count_dan_pei({"000"}, 3, 2, 3, {0, 1, 2}), 1);
  EXPECT_FALSE(dp::last_hit_dan_pei({}, 3, 2, 3, {0, 1, 2}));
  EXPECT_TRUE(dp::last_hit_dan_pei({"230"}, 3, 2, 3, {0, 1, 2}));
  EXPECT_EQ(dp::miss_count_n_dan_pei_n(history, 3, {2}, {3, 4}, {0, 1, 2}), 2);
}

TEST(胆码配胆码分析, 分析记录) {
  const auto record = dp::analyze_dan_pei({"00000", "00123"}, 3, 2, 3, {2, 3, 4});
  EXPECT_EQ(record.name, "三星【胆2配3】");
  EXPECT_EQ(record.count, 54);
  // The record rounds the cycle to three decimals, here from 18.518519.
  EXPECT_DOUBLE_EQ(record.cycle, 18.519);
  EXPECT_EQ(record.miss, 1);
  EXPECT_FALSE(record.last_hit);
  const auto none = dp::analyze_dan_pei({}, 1, 2, 3, {4});
  EXPECT_TRUE(std::isinf(none.cycle));
  const auto n = dp::analyze_n_dan_pei_n({"245"}, 3, {2, 2}, {3, 4, 5}, {0, 1, 2});
  EXPECT_EQ(n.name, "三星【胆2配345】");
  // The repeated 2 is removed before the digits are stored and the label is built.
  EXPECT_EQ(n.dan_digits, std::vector<int>{2});
  EXPECT_EQ(n.pei_digits, (std::vector<int>{3, 4, 5}));
  EXPECT_DOUBLE_EQ(n.cycle, 6.944);
  EXPECT_EQ(n.miss, 0);
  EXPECT_TRUE(n.last_hit);
}

TEST(胆码配胆码分析, 输入检查的原话) {
  // Each call is wrapped so that it throws inside the loop's try block and not while the table is
  // being built.
  const std::vector<std::pair<std::function<void()>, const char*>> cases = {
      {[] { dp::count_dan_pei(6, 2, 3); }, "星级必须在 1-5 之间"},
      {[] { dp::count_dan_pei(QString("三"), 2, 3); }, "星级必须是 1-5 的整数"},
      {[] { dp::count_dan_pei(3, 10, 3); }, "胆码必须在 0-9 之间"},
      {[] { dp::count_dan_pei(3, 2, QString("x")); }, "配码必须是 0-9 的单个数字"},
      {[] { dp::count_n_dan_pei_n(3, {}, {3}); }, "胆码组不能为空"},
      {[] { dp::count_n_dan_pei_n(3, {2}, {QString("a")}); }, "配码组必须是 0-9 的单个数字"},
      {[] { dp::count_n_dan_pei_n(3, {2}, {-1}); }, "配码组必须在 0-9 之间"},
      {[] { dp::hit_dan_pei("12a", 1, 2, {0}); }, "开奖号码必须是只包含 0-9 的字符串"},
      {[] { dp::hit_dan_pei("  ", 1, 2, {0}); }, "开奖号码必须是只包含 0-9 的字符串"},
      {[] { dp::hit_dan_pei("123", 1, 2, {5}); }, "位置索引必须在 0-4 之间"},
      {[] { dp::hit_dan_pei("123", 1, 2, {}); }, "位置列表不能为空"},
      {[] { dp::hit_dan_pei("123", 1, 2, {4}); }, "位置索引超出了开奖号码长度"},
      // The number is checked before the digits.
      {[] { dp::hit_dan_pei("12a", 10, 2, {7}); }, "开奖号码必须是只包含 0-9 的字符串"},
      {[] { dp::miss_count_dan_pei({}, 0, 1, 2, {0}); }, "星级必须在 1-5 之间"},
  };
  for (const auto& [call, message] : cases) {
    try {
      call();
      // Reached only when the call did not throw; without it a missing check would pass unnoticed.
      ADD_FAILURE() << "no error for " << message;
    } catch (const K线参数错误& e) {
      EXPECT_EQ(e.消息(), QString::fromUtf8(message));
    }
  }
}

TEST(条件包规则计算器, 注数按表) {
  struct 用例 {
    json condition;
    long long bets;
  };
  // In the first pair, 6 is the orders of 1, 2, 3. With repeats allowed it is the strings over
  // those digits that contain 1 and at least one of 2 and 3: 27 - 8 - 1 = 18. For 34 against 32,
  // the default counts distinct digits, so 11 and 22 contain one; with 记重 each occurrence counts,
  // and they contain two.
  const std::vector<用例> cases = {
      {{{"类型", "N胆拖N"}, {"位置数量", 3}, {"胆码列表", {1}}, {"拖码列表", {2, 3}}}, 6},
      {{{"类型", "N胆拖N"},
        {"位置数量", 3},
        {"胆码列表", {1}},
        {"拖码列表", {2, 3}},
        {"允许重号", true}},
       18},
      {{{"类型", "N胆拖N"}, {"位置数量", 3}, {"胆码列表", {1, 2, 3}}, {"拖码列表", {4}}}, 6},
      {{{"类型", "自定义次数"}, {"位置数量", 2}, {"数字集合", {1, 2}}, {"次数列表", {1}}}, 34},
      {{{"类型", "自定义次数"},
        {"位置数量", 2},
        {"数字集合", {1, 2}},
        {"次数列表", {1}},
        {"记重", true}},
       32},
      {{{"类型", "自定义次数"}, {"位置数量", 3}, {"数字集合", {5}}, {"次数列表", {0}}}, 729},
      {{{"类型", "自定义次数"}, {"位置数量", 3}, {"数字集合", json::array()}, {"次数列表", {0}}},
       0},
      {{{"类型", "N胆拖N"}, {"位置数量", 2}, {"胆码列表", {1}}, {"拖码列表", json::array()}}, 0},
      {{{"类型", "其他"}, {"位置数量", 2}}, 0},
      {json::array(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(条件包规则计算器::计算条件包注数(c.condition), c.bets) << c.condition.dump();
  }
  // Without "位置数量" the default decides.
  const json any_one = {{"类型", "自定义次数"}, {"数字集合", {1}}, {"次数列表", {1, 2}}};
  // Two positions give 100 - 81 = 19 numbers containing a 1. Without a default the length is one
  // position, which leaves only "1".
  EXPECT_EQ(条件包规则计算器::计算条件包注数(any_one, 2), 19);
  EXPECT_EQ(条件包规则计算器::计算条件包注数(any_one), 1);
}

TEST(条件包规则计算器, 单号命中) {
  const json dan_tuo = {
      {"类型", "N胆拖N"}, {"位置数量", 3}, {"胆码列表", {1, 2, 3}}, {"拖码列表", {4}}};
  // The three 胆码 fill all three positions, so no 拖码 is needed; 124 fails because 3 is missing.
  EXPECT_TRUE(条件包规则计算器::判断条件包号码命中("3 1 2", dan_tuo));
  EXPECT_FALSE(条件包规则计算器::判断条件包号码命中("124", dan_tuo));
  EXPECT_FALSE(条件包规则计算器::判断条件包号码命中("12", dan_tuo));
  const json no_length = {{"类型", "自定义次数"}, {"数字集合", {1}}, {"次数列表", {1}}};
  // Without 位置数量 a number of any length is judged as it stands.
  EXPECT_TRUE(条件包规则计算器::判断条件包号码命中("12", no_length));
  EXPECT_TRUE(条件包规则计算器::判断条件包号码命中("1 2 3 4 5", no_length));
  EXPECT_TRUE(条件包规则计算器::判断条件包号码命中("11", no_length));  // distinct digits
  EXPECT_FALSE(条件包规则计算器::判断条件包号码命中("23", no_length));
  // Digits and counts may also arrive as numeric strings or whole floating-point values; text that
  // is no digit throws.
  const json loose = {{"类型", "自定义次数"}, {"数字集合", {"1", 2.0}}, {"次数列表", {"2"}}};
  EXPECT_TRUE(条件包规则计算器::判断条件包号码命中("12", loose));
  const json bad = {{"类型", "自定义次数"}, {"数字集合", {"x"}}, {"次数列表", {1}}};
  EXPECT_THROW(条件包规则计算器::判断条件包号码命中("12", bad), K线参数错误);
}

TEST(条件包规则计算器, 展开器) {
  // The list comes out in ascending order, and its sizes match the bet counts tested above for the
  // same conditions.
  EXPECT_EQ(条件包规则计算器::生成胆拖号码包列表({1}, {2, 3}, 3, false),
            (QStringList{"123", "132", "213", "231", "312", "321"}));
  EXPECT_EQ(条件包规则计算器::生成胆拖号码包列表({1}, {2, 3}, 3, true).size(), 18);
  EXPECT_EQ(条件包规则计算器::生成胆拖号码包列表({1, 2, 3}, {4}, 3, false).size(), 6);
  EXPECT_EQ(条件包规则计算器::生成自定义次数号码包列表({1, 2}, {1}, 2, false).size(), 34);
  EXPECT_EQ(条件包规则计算器::生成自定义次数号码包列表({1, 2}, {1}, 2, true).size(), 32);
  // No digits to look for means zero appearances in every string, so all 100 two-digit strings
  // qualify.
  const auto all = 条件包规则计算器::生成自定义次数号码包列表({}, {0}, 2, false);
  ASSERT_EQ(all.size(), 100);
  EXPECT_EQ(all.front(), "00");
  EXPECT_EQ(all.back(), "99");
}

}  // namespace
