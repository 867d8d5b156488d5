/*
 * Replays a rule scorer over past draws and checks the resulting statistics, candidate ranking,
 * status texts and the guard that decides whether history may displace the rule's first choice.
 * Charts are built from repeating hit patterns, so sample counts, rates and runs of misses can be
 * worked out by hand. Free functions for periods, statistics and block leads are tested directly;
 * the remaining tests go through one call on a whole chart group. Most of those set the period to
 * 无穷, which makes the theoretical rate 0 and adds no extra observation length.
 */
#include "数据模块/VelquaAI历史回测器.h"
#include "common/py_math.h"
#include "评分K线工具.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

using 统计 = VelquaAI回测周期统计;

std::shared_ptr<VelquaAI规则评分器> 评分器(VelquaAI规则评分器::命中规则 rule = {}) {
  return std::make_shared<VelquaAI规则评分器>(
      std::move(rule), std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置()));
}

// Digit charts 0..count-1, each a repeating hit pattern of `length` bars.
VelquaAIK线组 图组(int count, std::size_t length) {
  // Each unit is ten draws long with one or two hits, so a chart's hit rate is 0.1 or 0.2. Charts
  // from number 8 on reuse the units in turn.
  static const char* units[] = {"1000000000", "0100000000", "0010000001", "0001000000",
                                "1000010000", "0000001000", "0000000100", "0100000010"};
  VelquaAIK线组 group;
  for (int i = 0; i < count; ++i) group.设置(i, 按命中模式(重复模式(units[i % 8], length)));
  return group;
}

VelquaAI回测参数 无穷周期参数(const VelquaAIK线组& group) {
  VelquaAI回测参数 args;
  for (const auto& [label, lines] : group) args.理论周期映射[label] = QStringLiteral("无穷");
  return args;
}

// The result refers into the given list, which must outlive it. A missing length throws, so a test
// cannot go on with a made-up statistic.
const 统计& 周期(const std::vector<统计>& stats, int n) {
  for (const auto& s : stats) {
    if (s.观察期数 == n) return s;
  }
  throw std::runtime_error("length missing");
}

TEST(VelquaAI历史回测器, 理论周期观察期数) {
  struct Case {
    double period;
    long long shortest;
    int expected;
  };
  // Periods are rounded up, with a tolerance that keeps 10.000000000000002 at 10. The result is 0,
  // meaning no extra length, when the period is not finite and positive, when it rounds above 60,
  // or when it leaves no bar over in the shortest chart: 9.2 becomes 10 and fits in 11 bars, while
  // 10 does not fit in 10. Length 1 is accepted even for a single bar.
  const Case cases[] = {
      {10.000000000000002, 1000, 10},
      {60, 1000, 60},
      {60.5, 1000, 0},
      {INFINITY, 1000, 0},
      {0, 1000, 0},
      {-3, 1000, 0},
      {0.4, 1000, 1},
      {10, 10, 0},
      {9.2, 11, 10},
      {1, 1, 1},
      {1, 2, 1},
      {2, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(计算理论周期观察期数(c.period, c.shortest), c.expected)
        << c.period << " " << c.shortest;
  }
  EXPECT_TRUE(std::isinf(解析理论周期(QStringLiteral("无穷"))));
  // Text that is not a number counts as an infinite period instead of raising an error.
  EXPECT_TRUE(std::isinf(解析理论周期(QStringLiteral("abc"))));
  EXPECT_EQ(解析理论周期(QStringLiteral(" 12.5 ")), 12.5);
  EXPECT_EQ(计算理论基准率(INFINITY, 3), 0.0);
  // A period below 1 would give a chance above 1 per draw, so the rate is capped at 1.
  EXPECT_EQ(计算理论基准率(0.5, 3), 1.0);
  // The chance of at least one hit in 3 draws is 1 - 0.9^3 = 0.271.
  EXPECT_NEAR(计算理论基准率(10, 3), 0.271, 1e-12);
}

TEST(VelquaAI历史回测器, 周期统计的收缩率威尔逊下限与容忍值) {
  std::vector<char> hits(100, 0);
  for (int i = 0; i < 100; i += 10) hits[i] = 1;  // 10 hits, the last 9 draws missed
  const 统计 s = 生成回测周期统计(1, hits, 0.1);
  EXPECT_EQ(s.样本数, 100);
  EXPECT_EQ(s.独立样本数, 100);
  EXPECT_EQ(s.命中数, 10);
  EXPECT_EQ(s.命中率, 0.1);
  EXPECT_EQ(s.收缩命中率, 0.1);
  // The bound is taken over 120 rather than the 100 samples: 20 more draws at the theoretical 0.1
  // add 2 hits, and (10 + 2) / 120 leaves the shrunk rate at 0.1.
  const double z = 1.645, m = 120, q = 0.1;
  const double wilson =
      (q + z * z / (2 * m) - z * std::sqrt((q * (1 - q) + z * z / (4 * m)) / m)) / (1 + z * z / m);
  EXPECT_NEAR(s.保守命中率, wilson, 5e-7);
  EXPECT_NEAR(s.保守超额命中率, wilson - 0.1, 1e-6);
  // This is 1.96 * sqrt(0.1 * 0.9 / 100) = 0.0588.
  EXPECT_EQ(s.波动容忍值, 0.0588);
  EXPECT_EQ(s.最大连续未中, 9);
  EXPECT_EQ(s.最近连续未中, 9);

  // With no samples nothing is divided by zero: the shrunk rate falls back to the theoretical 0.2
  // and the raw rate is 0.
  const 统计 none = 生成回测周期统计(3, {}, 0.2);
  EXPECT_EQ(none.命中率, 0.0);
  EXPECT_EQ(none.收缩命中率, 0.2);
  EXPECT_EQ(none.波动容忍值, 0.0);
  // Differences are taken before rounding.
  const 统计 third = 生成回测周期统计(1, {1, 0, 0}, 0.1234564);
  EXPECT_EQ(third.超额命中率, py_math::round_half_even(1.0 / 3 - 0.1234564, 6));
}

TEST(VelquaAI历史回测器, 数据不足的提示) {
  VelquaAI历史回测器 tester(评分器());
  // A group without charts and a group whose charts hold no bars have separate messages.
  EXPECT_EQ(tester.回测当前图组({}).结论, "当前没有可回测的 K 线组。");
  VelquaAIK线组 empty_lists;
  empty_lists.设置(1, {});
  const auto r = tester.回测当前图组(empty_lists);
  EXPECT_EQ(r.状态, "样本不足");
  EXPECT_EQ(r.结论, "当前 K 线组为空，无法回测。");
  EXPECT_EQ(r.回测模式, "未执行");

  VelquaAI回测参数 args;
  args.历史融合启用 = false;
  args.历史融合模式 = QStringLiteral("稳定");
  // Five bars are one too few; the last check shows that six are enough. The first and last issue
  // are still reported, and the fusion mode is kept although fusion is off.
  const auto five = tester.回测当前图组(图组(2, 5), args);
  EXPECT_EQ(five.状态, "样本不足");
  EXPECT_EQ(five.结论, "有效历史只有 5 期，暂不足以完成基础滚动回测。");
  EXPECT_EQ(five.起始期, "20240001");
  EXPECT_EQ(five.截止期, "20240005");
  EXPECT_FALSE(five.历史融合已启用);
  EXPECT_EQ(five.历史融合模式, "稳定");
  EXPECT_TRUE(five.候选成绩列表.empty());
  EXPECT_EQ(tester.回测当前图组(图组(2, 6)).状态, "已完成");
}

// A scorer whose ranking names only charts outside the group.
class 排名在图组外的评分器 : public VelquaAI规则评分器 {
 public:
  using VelquaAI规则评分器::VelquaAI规则评分器;
  // The base class does the scoring and only the labels are changed afterwards, so the ranking
  // looks normal but none of its rows can be matched to a chart of the group. An empty result is
  // passed on as it is.
  std::optional<VelquaAI推荐结果> 生成推荐结果(
      const std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>>& charts,
      const VelquaAI评分参数& args) override {
    auto out = VelquaAI规则评分器::生成推荐结果(charts, args);
    if (out) {
      for (auto& row : out->排名列表)
        row.图表标签 = QStringLiteral("外") + 图表标签文本(row.图表标签);
    }
    return out;
  }
};

TEST(VelquaAI历史回测器, 没有排名候选时只给状态和提示) {
  VelquaAI历史回测器 tester(std::make_shared<排名在图组外的评分器>(
      VelquaAI规则评分器::命中规则{},
      std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置())));
  VelquaAI回测参数 args;
  args.历史融合模式 = QStringLiteral("灵敏");
  // Forty bars are enough history, so this status comes from having no candidates rather than from
  // too few draws.
  const auto r = tester.回测当前图组(图组(2, 40), args);
  EXPECT_EQ(r.状态, "样本不足");
  EXPECT_EQ(r.结论, "当前同屏规则没有形成有效历史成绩。");
  EXPECT_EQ(r.起始期, "--");
  EXPECT_EQ(r.截止期, "--");
  EXPECT_EQ(r.回测模式, "未执行");
  EXPECT_EQ(r.历史融合模式, "灵敏");
  EXPECT_TRUE(r.候选成绩列表.empty());
}

TEST(VelquaAI历史回测器, 已取消的令牌不产生候选) {
  VelquaAI历史回测器 tester(评分器());
  取消令牌 token;
  token.请求取消();
  const auto r = tester.回测当前图组(图组(3, 200), {}, token);
  EXPECT_EQ(r.状态, "已取消");
  EXPECT_EQ(r.结论, "本轮回测已被更新的操作替代。");
  EXPECT_TRUE(r.候选成绩列表.empty());
}

TEST(VelquaAI历史回测器, 复核中途取消) {
  取消令牌 token;
  // The scorer reads only the newest 30 bars; an older bar means the review runs.
  auto rule = [token](const 彩票K线& bar) {
    // Bars are numbered from 20240001, so the newest 30 of 1000 start at 20240971 and an issue
    // below 20240900 is reached only by the review. The rule holds a copy of the token, and the
    // test relies on copies sharing one cancelled state.
    if (bar.issue.toLongLong() < 20240900) token.请求取消();
    return bar.close == 0;
  };
  VelquaAI历史回测器 tester(评分器(rule));
  auto group = 图组(3, 1000);
  auto args = 无穷周期参数(group);
  args.评分窗口期数 = 30;
  const auto r = tester.回测当前图组(group, args, token);
  EXPECT_EQ(r.状态, "已取消");
  EXPECT_TRUE(r.候选成绩列表.empty());
}

TEST(VelquaAI历史回测器, 独立截止点与验证点数) {
  VelquaAI历史回测器 tester(评分器());
  const auto group = 图组(3, 1000);
  const auto r = tester.回测当前图组(group, 无穷周期参数(group));
  ASSERT_EQ(r.状态, "已完成");
  EXPECT_EQ(r.回测点数, 400);
  EXPECT_EQ(r.回测模式, "最近400点理论周期复核");
  EXPECT_TRUE(r.历史排序已启用);
  EXPECT_TRUE(r.融合排序已启用);
  EXPECT_EQ(r.评分窗口期数, 10000);
  // Cut points 596..995; 起始期 is the bar before the first one.
  EXPECT_EQ(r.起始期, "20240596");
  // The last 5 of the 1000 bars are held back, because the longest window needs 5 draws after its
  // cut point; 995 is the last one possible.
  EXPECT_EQ(r.截止期, "20240995");
  ASSERT_EQ(r.候选成绩列表.size(), 3u);
  for (const auto& c : r.候选成绩列表) {
    EXPECT_EQ(c.理论周期观察期数, 0);
    EXPECT_EQ(c.理论周期, 0.0);
    EXPECT_EQ(周期(c.周期统计列表, 1).样本数, 400);
    // Windows do not overlap: a new one starts at every third point, giving 134 from 400 points,
    // and at every fifth point, giving 80.
    EXPECT_EQ(周期(c.周期统计列表, 3).样本数, 134);
    EXPECT_EQ(周期(c.周期统计列表, 5).样本数, 80);
    EXPECT_EQ(周期(c.周期统计列表, 3).理论基准率, 0.0);
  }
  ASSERT_TRUE(r.当前规则推荐结果);
  ASSERT_TRUE(r.当前规则第一标签);
  EXPECT_EQ(图表标签文本(*r.当前规则第一标签),
            图表标签文本(r.当前规则推荐结果->排名列表.front().图表标签));
  EXPECT_EQ(r.融合候选数量, 3);

  auto few = 无穷周期参数(group);
  // One point below the limit of 100 at which history starts to take part in the ranking; the same
  // arguments with 100 switch it on.
  few.最大回测点数 = 99;
  const auto r99 = tester.回测当前图组(group, few);
  EXPECT_EQ(r99.回测点数, 99);
  EXPECT_FALSE(r99.历史排序已启用);
  EXPECT_FALSE(r99.融合排序已启用);
  EXPECT_EQ(r99.切换保护状态, "样本积累中");
  EXPECT_TRUE(
      r99.结论.startsWith(QStringLiteral("当前仅有99个完整验证点，历史成绩暂不参与排序。")));
  few.最大回测点数 = 100;
  EXPECT_TRUE(tester.回测当前图组(group, few).历史排序已启用);
}

TEST(VelquaAI历史回测器, 主长度取理论周期且标签按文本对照) {
  VelquaAI历史回测器 tester(评分器());
  const auto group = 图组(2, 600);
  VelquaAI回测参数 args;
  // The group's labels are integers and these keys are text, so the period is found only if labels
  // are compared by their text.
  args.理论周期映射[VelquaAI图表标签(QStringLiteral("0"))] = 10.000000000000002;
  args.理论周期映射[VelquaAI图表标签(QStringLiteral("1"))] = QStringLiteral("无穷");
  const auto r = tester.回测当前图组(group, args);
  ASSERT_EQ(r.状态, "已完成");
  for (const auto& c : r.候选成绩列表) {
    if (图表标签文本(c.图表标签) == "0") {
      EXPECT_EQ(c.理论周期观察期数, 10);
      EXPECT_EQ(c.理论周期, 10.0);
      // This is 1 - 0.9^10, rounded to six decimals.
      EXPECT_EQ(周期(c.周期统计列表, 10).理论基准率, 0.651322);
      // One hit in every ten bars: every 10-draw window hits.
      EXPECT_EQ(周期(c.周期统计列表, 10).命中率, 1.0);
    } else {
      EXPECT_EQ(c.理论周期观察期数, 0);
      // Another candidate's extra length is this one's main statistic too.
      EXPECT_EQ(周期(c.周期统计列表, 10).样本数, 40);
    }
  }
  EXPECT_EQ(r.回测点数, 400);
}

TEST(VelquaAI历史回测器, 长短不一的图在最新一期对齐) {
  VelquaAI历史回测器 tester(评分器());
  const std::string unit = "0010000001";
  // The second chart is the first one's newest 197 bars.
  VelquaAIK线组 shorter;
  auto lines = 按命中模式(重复模式(unit, 300));
  shorter.设置(0, lines);
  // Dropping 103 bars shifts the ten-draw pattern by 3, so aligning the charts at their oldest
  // bars would give them different statistics.
  shorter.设置(1, 彩票K线列表(lines.begin() + 103, lines.end()));
  const auto r = tester.回测当前图组(shorter, 无穷周期参数(shorter));
  ASSERT_EQ(r.状态, "已完成");
  ASSERT_EQ(r.候选成绩列表.size(), 2u);
  EXPECT_EQ(r.候选成绩列表[0].周期统计列表, r.候选成绩列表[1].周期统计列表);
  // Index 294 is the 295th of 300 bars, again leaving 5 draws for the longest window.
  EXPECT_EQ(r.截止期, lines[294].issue);
}

TEST(VelquaAI历史回测器, 只复核规则第一名时仍推荐它) {
  VelquaAI历史回测器 tester(评分器());
  const auto group = 图组(4, 400);
  auto args = 无穷周期参数(group);
  args.候选数量 = 1;
  const auto r = tester.回测当前图组(group, args);
  ASSERT_EQ(r.候选成绩列表.size(), 1u);
  // A candidate with no rival is credited with all three blocks.
  EXPECT_EQ(r.候选成绩列表[0].稳定区块领先数, 3);
  EXPECT_EQ(图表标签文本(*r.最终推荐标签), 图表标签文本(*r.当前规则第一标签));
  EXPECT_EQ(r.周期统计列表, r.候选成绩列表[0].周期统计列表);
}

TEST(VelquaAI历史回测器, 关闭融合时结论带前缀且按规则排名) {
  VelquaAI历史回测器 tester(评分器());
  tester.权重版本 = QStringLiteral("V2.0-适配");
  const auto group = 图组(3, 600);
  auto args = 无穷周期参数(group);
  args.历史融合启用 = false;
  // A mode name that is not known is reported as 均衡.
  args.历史融合模式 = QStringLiteral("其它");
  const auto r = tester.回测当前图组(group, args);
  EXPECT_TRUE(r.结论.startsWith(QStringLiteral("历史融合未启用，最终推荐完全按当前规则评分；")));
  EXPECT_EQ(r.权重版本, "V2.0-适配");
  EXPECT_EQ(r.历史融合模式, "均衡");
  EXPECT_FALSE(r.融合排序已启用);
  for (std::size_t i = 0; i < r.候选成绩列表.size(); ++i) {
    EXPECT_EQ(r.候选成绩列表[i].当前规则排名, static_cast<int>(i) + 1);
  }
}

TEST(VelquaAI历史回测器, 命中规则的异常原样抛出) {
  // A fault in the caller's rule has to come out with its own type and must not be turned into a
  // status text.
  VelquaAI历史回测器 tester(
      评分器([](const 彩票K线&) -> bool { throw std::logic_error("坏规则"); }));
  EXPECT_THROW(tester.回测当前图组(图组(2, 100)), std::logic_error);
}

TEST(VelquaAI历史回测器, 稳定区块领先按末尾三个区块计) {
  const std::vector<char> misses(120, 0);
  std::vector<char> last_block(120, 0);
  std::fill(last_block.end() - 40, last_block.end(), 1);
  const std::vector<char> hits(300, 1);
  const std::vector<char> short_list(23, 1);
  // The first list is the yardstick and gets 3. The second beats it only in the last block of 40.
  // The fourth, with 23 entries, cannot fill three blocks of 8. The last one merely ties, and a
  // tie is not a lead.
  const auto leads = 计算稳定区块领先映射({misses, last_block, hits, short_list, misses},
                                          {0.1, 0.1, 0.1, 0.1, 0.1});
  EXPECT_EQ(leads, (std::vector<int>{3, 1, 3, 0, 0}));
  // A higher own chance is a higher bar: 1 - 1.0 is not above 0 - 0.
  EXPECT_EQ(计算稳定区块领先映射({misses, hits}, {0.0, 1.0}), (std::vector<int>{3, 0}));
  // 30 entries: blocks of 8 over the last 24.
  std::vector<char> tail_hit(30, 0);
  tail_hit.back() = 1;
  EXPECT_EQ(计算稳定区块领先映射({std::vector<char>(30, 0), tail_hit}, {0.1, 0.1}),
            (std::vector<int>{3, 1}));
}

TEST(VelquaAI历史回测器, 历史成绩相同时保持规则顺序) {
  VelquaAI历史回测器 tester(评分器());
  VelquaAIK线组 group;
  const auto lines = 按命中模式(重复模式("0010000001", 600));
  // Identical charts tie in every statistic, so only a stable order can keep the history rank
  // equal to the rule rank.
  for (int i = 0; i < 3; ++i) group.设置(i, lines);
  const auto r = tester.回测当前图组(group, 无穷周期参数(group));
  ASSERT_EQ(r.候选成绩列表.size(), 3u);
  for (const auto& c : r.候选成绩列表) EXPECT_EQ(c.历史验证排名, c.当前规则排名);
  EXPECT_EQ(r.切换保护状态, "无需切换");
  EXPECT_EQ(r.最终推荐标签, r.当前规则第一标签);
  // No main length: the 3-draw statistic is the main one; every window hits.
  EXPECT_EQ(r.结论, "Top1理论周期3期复核高于理论计划成功概率，可作为历史验证较好的观察候选。");
  EXPECT_EQ(r.风险提示, "当前回测未发现特别极端的连续未中，但不代表未来不会发生。");
}

TEST(VelquaAI历史回测器, 长时间未中的风险提示) {
  VelquaAI历史回测器 tester(评分器());
  VelquaAIK线组 group;
  // These patterns give runs of exactly 24 and 11 misses, one on each side of the 20 at which the
  // warning becomes the stronger one.
  group.设置(0, 按命中模式(重复模式(std::string(24, '0') + "1", 600)));
  group.设置(1, 按命中模式(重复模式(std::string(11, '0') + "1", 600)));
  auto args = 无穷周期参数(group);
  args.候选数量 = 1;
  const auto r = tester.回测当前图组(group, args);
  ASSERT_EQ(r.状态, "已完成");
  const int longest = 周期(r.周期统计列表, 1).最大连续未中;
  // Only the rule's first choice is reviewed, and the test does not depend on which chart that is.
  EXPECT_TRUE(longest == 24 || longest == 11) << longest;
  EXPECT_EQ(r.风险提示, longest >= 20 ? "历史中出现过连续 24 次未命中，风险偏高。"
                                      : "历史中出现过连续 11 次未命中，需要控制追踪强度。");
}

TEST(VelquaAI历史回测器, 历史明显更好的图通过切换保护后优先) {
  // The newest 30 bars, all the scorer reads, are alike; before them chart 0
  // never hits and chart 1 hits every third draw.
  const std::string recent = "1" + 重复模式("001", 29);
  VelquaAIK线组 group;
  group.设置(0, 按命中模式(std::string(970, '0') + recent));
  group.设置(1, 按命中模式(重复模式("100", 970) + recent));
  VelquaAI回测参数 args;
  args.理论周期映射[0] = 10.0;
  args.理论周期映射[1] = 10.0;
  // The window of 30 hides the older bars from the rule score, so the difference between the
  // charts can come in only through the history review.
  args.评分窗口期数 = 30;
  args.开奖频率秒 = 60;
  VelquaAI历史回测器 tester(评分器());
  const auto r = tester.回测当前图组(group, args);
  ASSERT_EQ(r.状态, "已完成");
  // Chart 0 has to be the rule's first choice, or there would be no switch for the guard to allow.
  ASSERT_EQ(图表标签文本(*r.当前规则第一标签), "0");
  EXPECT_EQ(r.切换保护状态, "允许切换") << r.切换保护说明.toStdString();
  EXPECT_EQ(图表标签文本(*r.最终推荐标签), "1");
  EXPECT_TRUE(r.结论.startsWith(
      QStringLiteral("当前同屏2张图全部完成历史融合，胆码1通过统计切换保护后优先；")))
      << r.结论.toStdString();
  EXPECT_EQ(r.周期统计列表, r.候选成绩列表.front().周期统计列表);
  // Chart 1 hits about one draw in three before the shared tail, against one in ten expected, and
  // so beats chart 0 in each block.
  EXPECT_EQ(r.候选成绩列表.front().稳定区块领先数, 3);
}

}  // namespace
