/*
 * Checks theoretical cycles, meaning the average number of draws per hit, which is all possible
 * numbers divided by the winning ones. The expected values are hand-countable fractions over 10^n
 * for n positions. An infinite cycle stands for a bet that cannot win, while invalid star counts
 * and empty groups throw. The category cycles come from a table shared by the whole process, so
 * its test resets that table before counting walks.
 */
#include "数据模块/彩票K线生成器.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

位置索引列表类型 前n位(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(i);
  return out;
}

constexpr double 容差 = 5e-7;

TEST(理论周期, 数字与集合) {
  彩票K线生成器 g;
  // One given digit appears in at least one of n positions with chance 1 - 0.9^n, so n = 2 gives 1
  // / 0.19 = 5.263158.
  const std::vector<std::pair<int, double>> digit = {
      {1, 10.0}, {2, 5.263158}, {3, 3.690037}, {4, 2.907822}, {5, 2.441943}};
  for (const auto& [n, cycle] : digit) EXPECT_NEAR(g.计算号码理论周期(前n位(n)), cycle, 容差) << n;
  EXPECT_DOUBLE_EQ(g.计算号码理论周期(), 10.0);
  EXPECT_NEAR(g.计算号码理论周期(std::nullopt, "1 2 3"), 3.690037, 容差);

  // A set hits when at least one position holds one of its digits. Repeats count once and digits
  // outside 0-9 are dropped, which leaves {12} as empty as {}.
  EXPECT_DOUBLE_EQ(g.计算号码集合理论周期({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 前n位(3)), 1.0);
  EXPECT_TRUE(std::isinf(g.计算号码集合理论周期({12})));
  EXPECT_TRUE(std::isinf(g.计算号码集合理论周期({})));
  EXPECT_DOUBLE_EQ(g.计算号码集合理论周期({1, 1}), 10.0);
  EXPECT_NEAR(g.计算号码集合理论周期({1, 2}, 前n位(2)), 1.0 / 0.36, 容差);
}

TEST(理论周期, 必含号码) {
  彩票K线生成器 g;
  EXPECT_TRUE(std::isinf(g.计算必含号码理论周期({2, 3})));  // one position
  // Both digits must appear: 1000 - 2 * 729 + 512 = 54 numbers, and 1000 / 54 = 18.518519.
  EXPECT_NEAR(g.计算必含号码理论周期({2, 3}, 前n位(3)), 18.518519, 容差);
  EXPECT_NEAR(g.计算必含号码理论周期({3, 2, 3}, std::nullopt, "1 2 3 4 5"), 6.816633, 容差);
  EXPECT_NEAR(g.计算必含号码理论周期({2, 3, 4}, 前n位(3)), 166.666667, 容差);
  EXPECT_TRUE(std::isinf(g.计算必含号码理论周期({}, 前n位(3))));
}

TEST(理论周期, 胆配与N胆配N与号码包) {
  彩票K线生成器 g;
  EXPECT_EQ(g.计算胆配理论注数(2, 2, 前n位(3)), 271);
  EXPECT_NEAR(g.计算胆配理论周期(2, 2, 前n位(3)), 3.690037, 容差);
  EXPECT_EQ(g.计算胆配理论注数(2, 3, 前n位(3)), 54);
  EXPECT_TRUE(std::isinf(g.计算胆配理论周期(2, 3)));
  // Needs a 2 and at least one of 3, 4, 5: 1000 - 729 - 343 + 216 = 144.
  EXPECT_EQ(g.计算N胆配N理论注数({2}, {3, 4, 5}, 前n位(3)), 144);
  EXPECT_NEAR(g.计算N胆配N理论周期({2}, {3, 4, 5}, 前n位(3)), 6.944444, 容差);
  EXPECT_TRUE(std::isinf(g.计算N胆配N理论周期({2}, {3})));
  // "12" does not fit three positions and is ignored, leaving 2 winning numbers in 1000.
  EXPECT_DOUBLE_EQ(g.计算组合号码包理论周期({"123", "456", "12"}, 前n位(3)), 500.0);
  EXPECT_TRUE(std::isinf(g.计算组合号码包理论周期({"12"}, 前n位(3))));
  try {
    g.计算胆配理论周期(2, 3, std::vector<int>(6, 0));  // six positions
    FAIL();
  } catch (const K线参数错误& e) {
    EXPECT_EQ(e.消息(), "星级必须在 1-5 之间");
  }
  try {
    g.计算N胆配N理论周期({}, {3}, 前n位(3));
    FAIL();
  } catch (const K线参数错误& e) {
    EXPECT_EQ(e.消息(), "胆码组不能为空");
  }
}

TEST(理论周期, 分类周期按例) {
  struct 用例 {
    const char* name;
    const char* label;
    int n;
    double cycle;
  };
  // The 3连 cycle is 1000 / 60: ten runs in six orders each, so runs wrap past 9, as in 8 9 0.
  const std::vector<用例> cases = {
      {"和值大小", "大", 3, 2.0},           {"和值大小", "大", 2, 2.222222},
      {"三星形态", "豹子", 3, 100.0},       {"三星形态", "组三", 3, 3.703704},
      {"连号形态", "2连", 3, 2.380952},     {"连号形态", "3连", 3, 16.666667},
      {"二星形态", "龙", 2, 2.222222},      {"二星形态", "和", 2, 10.0},
      {"五星组选", "组选120", 5, 3.306878}, {"和值单双", "单", 3, 2.0},
      {"一星形态", "大", 1, 2.0},
  };
  彩票K线生成器 g;
  for (const auto& c : cases) {
    EXPECT_NEAR(
        g.计算分类理论周期(QString::fromUtf8(c.name), QString::fromUtf8(c.label), 前n位(c.n)),
        c.cycle, 容差)
        << c.name << c.label << c.n;
  }
  EXPECT_TRUE(std::isinf(g.计算分类理论周期("四星组选", "组选24", 前n位(3))));
  EXPECT_TRUE(std::isinf(g.计算分类理论周期("未知分类", "大", 前n位(3))));
}

TEST(理论周期, 分类周期表每个分类只遍历一次且跨线程共享) {
  分类理论周期表::重置();
  彩票K线生成器 first;
  const double expected = first.计算分类理论周期("三星形态", "组六", std::vector<int>{0, 1, 2});
  EXPECT_NEAR(expected, 1000.0 / 720.0, 1e-12);
  EXPECT_EQ(分类理论周期表::遍历次数(), 1u);
  // Other positions of the same count, other labels, other generators: no new walk.
  彩票K线生成器 second;
  EXPECT_EQ(second.计算分类理论周期("三星形态", "组六", std::vector<int>{2, 3, 4}), expected);
  EXPECT_NEAR(second.计算分类理论周期("三星形态", "组三", std::vector<int>{2, 3, 4}), 3.703704,
              容差);
  EXPECT_EQ(分类理论周期表::遍历次数(), 1u);

  std::vector<std::thread> workers;
  // Sized before the threads start, so each worker writes its own slot and needs no lock.
  std::vector<double> results(8);
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&, t] {
      彩票K线生成器 own;
      results[t] = own.计算分类理论周期("和值大小", "大", std::vector<int>{0, 1, 2, 3});
    });
  }
  for (auto& w : workers) w.join();
  for (double r : results) EXPECT_EQ(r, results[0]);
  // Eight simultaneous first requests for one new category and position count add a single walk.
  EXPECT_EQ(分类理论周期表::遍历次数(), 2u);
}

TEST(理论周期, 无位置无示例时为一位) {
  彩票K线生成器 g;
  EXPECT_DOUBLE_EQ(g.计算号码理论周期(std::nullopt, ""), 10.0);
  EXPECT_TRUE(std::isinf(g.计算必含号码理论周期({1, 2})));
}

}  // namespace
