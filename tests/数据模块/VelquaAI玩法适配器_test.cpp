/*
 * Verifies how a play is turned into a weight profile. 生成适配档案 takes the lottery, the trend name
 * and the sample counts, theory periods and bets of the charts; from these come the play type, the
 * sample grade, the weight level and a weight table scaled to 100. The tests read the table as
 * plain numbers in dimension order, then probe the limits between grades, the rules for play types
 * and the fallback to the built-in weights.
 */
#include "数据模块/VelquaAI玩法适配器.h"

#include <gtest/gtest.h>

namespace {

// Drops the names and keeps the order, so an expected table can be written as ten bare numbers.
std::vector<double> 权重值(const VelquaAI权重映射& weights) {
  std::vector<double> out;
  for (const auto& [name, weight] : weights) out.push_back(weight);
  return out;
}

// Names the values from the first dimension onwards. A shorter list leaves the later dimensions
// out; a list longer than the dimension names would index past their end.
VelquaAI权重映射 按序(const std::vector<double>& values) {
  VelquaAI权重映射 out;
  const auto& names = VelquaAI规则评分器::维度名称列表();
  for (std::size_t i = 0; i < values.size(); ++i) out.emplace_back(names[i], values[i]);
  return out;
}

TEST(VelquaAI玩法适配器, 设置预览的适配权重) {
  标签K线组 group;
  group.设置("预览A", 彩票K线列表(360));
  group.设置("预览B", 彩票K线列表(360));
  const std::map<QString, double> periods = {{"预览A", 10.0}, {"预览B", 12.0}};
  const std::map<QString, long long> bets = {{"预览A", 1}, {"预览B", 1}};
  const auto p = VelquaAI玩法适配器().生成适配档案("ffc", "分分彩", 1, "个位", "胆码同屏", group,
                                                   periods, bets);
  EXPECT_EQ(p.开奖频率秒, 60);
  EXPECT_TRUE(p.是否高频彩种);
  EXPECT_EQ(p.彩种频率类型, "高频分分彩");
  EXPECT_EQ(p.玩法类型, "一星胆码");
  // The median of 10 and 12 is their mean, 11. The sample count below stays at 360 for two charts
  // of 360 bars each, so the charts are not added up.
  EXPECT_EQ(p.理论周期中位数, 11.0);
  EXPECT_EQ(p.样本期数, 360);
  EXPECT_EQ(p.图表数量, 2);
  EXPECT_EQ(p.样本等级, "稳定样本");
  EXPECT_EQ(p.权重层级, "玩法大类适配");
  EXPECT_TRUE(p.是否允许专属候选);
  EXPECT_EQ(权重值(p.正式权重映射), (std::vector<double>{3, 20, 14, 8, 15, 13, 13, 7, 1, 6}));
  // The table already adds up to 100, so normalising it again must change nothing.
  EXPECT_EQ(权重值(VelquaAI玩法适配器::_规范化权重(p.正式权重映射)), 权重值(p.正式权重映射));
  EXPECT_EQ(p.说明列表.size(), 4);
  EXPECT_EQ(p.说明列表[0], "玩法识别为一星胆码，样本等级为稳定样本。");
  EXPECT_EQ(p.说明列表[3], "样本达到候选观察要求，可进入后台 V2.1 专属候选复核。");
  const auto dict = p.转字典();
  EXPECT_EQ(dict.size(), 18u);
  EXPECT_EQ(dict["缓存签名"][0], "玩法适配");
  // The signature carries the ten weights as well, so profiles with different tables get different
  // signatures.
  EXPECT_EQ(dict["缓存签名"][7].size(), 10u);
  EXPECT_EQ(dict["正式权重映射"].begin().key(), "周期位置分位");
}

TEST(VelquaAI玩法适配器, 重新缩放后的权重表) {
  struct Row {
    const char* trend;
    int samples;
    std::vector<double> weights;
  };
  // Non-high-frequency, median period 2: 180 issues are "稳定样本", 100 "基础样本".
  for (const Row& r : {
           // The first expected row is 3, 19, 14, 8, 16, 14, 11, 9, 0, 7 divided by its sum of
           // 101: 3 / 101 gives 2.970297. The 频率K线 row adds up to 100 already and keeps whole
           // numbers.
           Row{"和值形态",
               100,
               {2.970297, 18.811882, 13.861386, 7.920792, 15.841584, 13.861386, 10.891089, 8.910891,
                0, 6.930693}},
           Row{"和值形态",
               180,
               {2.970297, 18.811882, 13.861386, 7.920792, 15.841584, 13.861386, 11.881188, 7.920792,
                0.990099, 5.940594}},
           Row{"复式号码包",
               100,
               {3.960396, 18.811882, 12.871287, 7.920792, 14.851485, 12.871287, 9.90099, 9.90099, 0,
                8.910891}},
           Row{"黄金分割",
               180,
               {2.970297, 18.811882, 12.871287, 7.920792, 14.851485, 11.881188, 10.891089, 8.910891,
                1.980198, 8.910891}},
           Row{"随机同屏",
               100,
               {3.921569, 18.62745, 12.745098, 7.843137, 15.686275, 11.764706, 9.803922, 9.803922,
                0.980392, 8.823529}},
           Row{"随机同屏",
               180,
               {3.921569, 18.627451, 12.745098, 7.843137, 15.686275, 11.764706, 10.784314, 8.823529,
                1.960784, 7.843137}},
           Row{"频率K线", 100, {4, 19, 13, 8, 15, 14, 11, 8, 1, 7}},
       }) {
    SCOPED_TRACE(std::string(r.trend) + " " + std::to_string(r.samples));
    // An unknown lottery without a draw interval takes the path for games that are not
    // high-frequency.
    const auto p = VelquaAI玩法适配器().生成适配档案(
        "未知彩种x", "", 2, "--", r.trend, {static_cast<std::size_t>(r.samples)}, {2.0}, {});
    // The comparison is exact, down to the correction in the sixth decimal. For 随机同屏 with 100
    // issues the rounded parts add up to 100.000001, so the largest, 19 / 102 = 18.627451, is
    // lowered to 18.62745.
    EXPECT_EQ(权重值(p.正式权重映射), r.weights);
  }
}

TEST(VelquaAI玩法适配器, 样本等级与玩法类型) {
  const VelquaAI玩法适配器 adapter;
  const auto grade = [&](std::size_t samples, double median, int seconds) {
    return adapter.生成适配档案("未知彩种x", "", 1, "--", "胆码", {samples}, {median}, {}, seconds)
        .样本等级;
  };
  EXPECT_EQ(grade(79, 1, 0), "样本不足");
  EXPECT_EQ(grade(80, 10, 0), "基础样本");
  // 1440 issues cover 80 periods of 18 but about 79.6 periods of 18.1, and the grade drops between
  // the two.
  EXPECT_EQ(grade(1440, 18, 60), "充足样本");
  EXPECT_EQ(grade(1440, 18.1, 60), "稳定样本");
  EXPECT_EQ(grade(600, 12, 0), "充足样本");
  // With 10 in place of infinity, 600 issues cover 60 periods, more than the 50 of the line above.
  EXPECT_EQ(grade(600, INFINITY, 0), "充足样本");  // an invalid median counts 10

  // Charts without any bars are not counted, and with none left the profile falls back to the
  // built-in weights.
  const auto empty = adapter.生成适配档案("未知彩种x", "", 1, "--", "胆码", {0, 0}, {}, {});
  EXPECT_EQ(empty.样本期数, 0);
  EXPECT_EQ(empty.图表数量, 0);
  EXPECT_EQ(empty.权重层级, "全局基础权重");
  EXPECT_EQ(empty.正式权重映射, VelquaAI规则评分器::内置启用权重());
  EXPECT_FALSE(empty.是否允许专属候选);

  // The name contains both the random and the 胆码 wording, and random wins. Its 2000 issues reach
  // the highest level seen here, yet a random play is still refused a candidate of its own.
  const auto random =
      adapter.生成适配档案("未知彩种x", "", 1, "--", "随机胆码", {2000}, {2}, {}, 60);
  EXPECT_EQ(random.玩法类型, "随机同屏");
  EXPECT_EQ(random.权重层级, "专属候选观察");
  EXPECT_FALSE(random.是否允许专属候选);

  EXPECT_EQ(VelquaAI玩法适配器::判断玩法类型("胆拖", 1, 0), "条件包");
  // The same trend changes from a basic trend to a number package when the third argument rises
  // from 0 to 100.
  EXPECT_EQ(VelquaAI玩法适配器::判断玩法类型("频率K线", 2, 0), "基础走势");
  EXPECT_EQ(VelquaAI玩法适配器::判断玩法类型("频率K线", 2, 100), "号码包");
  EXPECT_EQ(VelquaAI玩法适配器::判断玩法类型("", 0, 0), "一星胆码");
  EXPECT_EQ(VelquaAI玩法适配器::判断玩法类型("V字反转", 3, 0), "随机同屏");
}

TEST(VelquaAI玩法适配器, 规范化把余数加到首个最大项) {
  const auto out = VelquaAI玩法适配器::_规范化权重(按序({1, 1, 1}));
  EXPECT_EQ(权重值(out),
            (std::vector<double>{33.333334, 33.333333, 33.333333, 0, 0, 0, 0, 0, 0, 0}));
  // Negative and zero weights leave nothing to scale, so the built-in table is returned.
  EXPECT_EQ(VelquaAI玩法适配器::_规范化权重(按序({-1, 0})), VelquaAI规则评分器::内置启用权重());
}

}  // namespace
