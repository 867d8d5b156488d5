/*
 * Covers the rule scorer for single charts and for groups. One chart's bars become hits and
 * misses, these feed ten weighted dimensions, and the total minus the threshold and risk
 * deductions is the final score. A group scores its charts that have bars, ranks them and
 * recommends the requested label or else the first in rank. The tests also call the rule functions
 * behind these steps directly, and check that changes to weights, settings or series names take
 * effect when a scorer is used again.
 */
#include "数据模块/VelquaAI规则评分器.h"
#include "评分K线工具.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V = VelquaAI关键数据值;

std::shared_ptr<const 趋势K线参数配置> 默认配置() {
  return std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置());
}

// Throws on an unknown name, so a renamed dimension fails the test instead of giving a bad
// reference. The result points into r, which has to outlive it.
const VelquaAI评分项& 项(const VelquaAI推荐结果& r, const char* name) {
  for (const auto& item : r.评分项列表) {
    if (item.名称 == QString::fromUtf8(name)) return item;
  }
  throw std::runtime_error(name);
}

// The value is a variant, and variants are equal only when they hold the same type: a window has
// to be compared with 60LL and a deduction with 18.0. The reference lives as long as r.
const V& 数(const VelquaAI推荐结果& r, const char* key) {
  const auto* value = r.关键数据.查找(QString::fromUtf8(key));
  if (!value) throw std::runtime_error(key);
  return *value;
}

TEST(VelquaAI规则评分器, 空K线列表的单图评分) {
  VelquaAI规则评分器 scorer({}, 默认配置());
  const auto r = scorer.计算单图推荐结果(7, {}, 10.0);
  ASSERT_EQ(r.评分项列表.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.评分项列表[i].名称, VelquaAI规则评分器::维度名称列表()[i]);
    EXPECT_EQ(r.评分项列表[i].状态, "已启用");
  }
  for (const char* zero : {"周期位置分位", "连中连挂状态", "样本充分度", "数据质量"}) {
    EXPECT_EQ(项(r, zero).原始分, 0) << zero;
  }
  EXPECT_EQ(项(r, "多窗口冷热偏差").原始分, 50);
  EXPECT_EQ(数(r, "基础评分"), V(37.5));
  EXPECT_EQ(数(r, "门槛扣分"), V(18.0));
  EXPECT_EQ(数(r, "门槛说明"), V(QStringLiteral("样本门槛不足；数据门槛风险")));
  EXPECT_EQ(数(r, "基础风险扣分"), V(5.0));
  EXPECT_EQ(数(r, "风险扣分"), V(23.0));
  // 37.5 minus the deductions of 18 and 5 is 14.5.
  EXPECT_EQ(r.综合评分, 14.5);
  EXPECT_EQ(r.风险等级, "高");
  EXPECT_EQ(r.倾向, "普通观察");
  // A numeric label gets the 胆码 prefix, while a text label such as 大 is shown as it is.
  EXPECT_EQ(r.推荐目标, "胆码7");
  EXPECT_EQ(r.走势名称, "频率K线");
  EXPECT_TRUE(r.推荐理由.startsWith("最新期--，热势状态：样本观察；近0期命中0次，理论参考约0.0次"));
  EXPECT_EQ(r.预测分析,
            "综合评分14，风险高，风险扣分23.0。下一期保持跟踪观察，适合与其它条件一起交叉验证。");
}

TEST(VelquaAI规则评分器, 从未命中且没有理论周期) {
  VelquaAI规则评分器 scorer({}, 默认配置());
  // No period is passed and no bar hits, so there is no rate to derive one from and the period
  // becomes infinite.
  const auto r = scorer.计算单图推荐结果(QStringLiteral("大"), 按命中模式(std::string(100, '0')));
  EXPECT_EQ(数(r, "理论周期"), V(QStringLiteral("无穷")));
  EXPECT_EQ(数(r, "近期窗口"), V(60LL));
  // The main and long windows are cut to the 100 bars that exist; the recent window of 60 fits.
  EXPECT_EQ(数(r, "主评分窗口"), V(100LL));
  EXPECT_EQ(数(r, "长期窗口"), V(100LL));
  // An infinite period expects no hits, so the count is 0 and not an undefined number.
  EXPECT_EQ(数(r, "长期理论命中数"), V(0.0));
  EXPECT_EQ(项(r, "数据质量").原始分, 38);
  EXPECT_EQ(项(r, "数据质量").倾向, "轻微缺口");
  EXPECT_EQ(项(r, "连中连挂状态").原始分, 50);
  EXPECT_EQ(项(r, "连中连挂状态").倾向, "短挂观察");
  EXPECT_EQ(项(r, "样本充分度").原始分, 0);
  EXPECT_EQ(项(r, "周期位置分位").原始分, 0);
  EXPECT_EQ(数(r, "基础评分"), V(43.78));
  EXPECT_EQ(数(r, "门槛扣分"), V(12.0));
  EXPECT_EQ(数(r, "门槛说明"), V(QStringLiteral("样本门槛不足；数据轻微缺口")));
  EXPECT_EQ(数(r, "基础风险扣分"), V(8.0));
  EXPECT_EQ(数(r, "风险扣分"), V(20.0));
  // 43.78 - 12 - 8 = 23.78.
  EXPECT_EQ(r.综合评分, 23.78);
  EXPECT_EQ(r.风险等级, "高");
  EXPECT_TRUE(r.推荐理由.contains("热势状态：正常波动"));
  EXPECT_TRUE(r.推荐理由.contains("；短窗60期热偏差+0%，中窗100期热偏差+0%"));
  EXPECT_EQ(r.推荐目标, "大");
}

TEST(VelquaAI规则评分器, 一位数号码图按周期十取窗口) {
  // 1 / (1 - 0.9) is 10.000000000000002: still the period-10 windows.
  VelquaAI规则评分器 scorer({}, 默认配置());
  const auto bars = 按命中模式(重复模式("0100000000", 10000));
  const auto r = scorer.计算单图推荐结果(3, bars, 1.0 / (1.0 - 0.9), 1, "个位", "胆码同屏", "240");
  EXPECT_EQ(数(r, "近期窗口"), V(60LL));
  EXPECT_EQ(数(r, "主评分窗口"), V(180LL));
  EXPECT_EQ(数(r, "长期窗口"), V(480LL));
  EXPECT_EQ(数(r, "理论周期"), V(10.0));
  // 180 bars at one hit in ten give 18.
  EXPECT_EQ(数(r, "主窗口理论命中数"), V(18.0));
  EXPECT_EQ(数(r, "评分窗口模式"), V(QStringLiteral("按玩法理论概率动态")));
  EXPECT_EQ(项(r, "数据质量").原始分, 62);
  EXPECT_EQ(项(r, "样本充分度").原始分, 58);  // 480 bars cover 48 periods
  EXPECT_GE(r.综合评分, 0);
  EXPECT_LE(r.综合评分, 100);
  std::vector<QString> keys;
  for (const auto& [key, value] : r.关键数据) keys.push_back(key);
  // The key data keeps its insertion order, so the first and last keys are fixed as well as the
  // count.
  EXPECT_EQ(keys.front(), "理论周期");
  EXPECT_EQ(keys.back(), "长期理论命中数");
  EXPECT_EQ(keys.size(), 21u);
  EXPECT_TRUE(r.推荐理由.startsWith("最新期240，"));
}

TEST(VelquaAI规则评分器, 分组排序与目标选择) {
  VelquaAI规则评分器 scorer({}, 默认配置());
  // Both charts share the same bars and therefore the same score, which leaves group order to
  // decide the ranking.
  const auto same = 按命中模式(重复模式("0000100000", 300));
  VelquaAIK线组 group;
  group.设置(QStringLiteral("7"), same);
  group.设置(5, same);
  // A chart without bars may sit in the group but gets no place in the ranking.
  group.设置(QStringLiteral("空"), {});
  VelquaAI评分参数 args;
  args.理论周期映射 = {{QStringLiteral("7"), 10.0}, {5, 10.0}};
  const auto first = scorer.生成推荐结果(group, args);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->图表标签,
            VelquaAI图表标签(QStringLiteral("7")));  // equal scores keep group order
  ASSERT_EQ(first->排名列表.size(), 2u);
  EXPECT_EQ(first->排名列表[1].图表标签, VelquaAI图表标签(5));
  EXPECT_EQ(first->排名列表[0].理论周期, 10.0);
  EXPECT_TRUE(first->待接入能力列表.isEmpty());

  struct Case {
    VelquaAI图表标签 requested;
    VelquaAI图表标签 expected;
  };
  // Labels match by type as well as by value. The number 7 does not name the chart with the text
  // key "7"; it ends up there because that chart ranks first. Asking for a chart that is empty or
  // absent falls back in the same way.
  for (const Case& c :
       {Case{5, 5}, Case{QStringLiteral("空"), QStringLiteral("7")},
        Case{QStringLiteral("无此图"), QStringLiteral("7")}, Case{7, QStringLiteral("7")},
        // the text "5" is no key here: the first-ranked chart
        Case{QStringLiteral("5"), QStringLiteral("7")}}) {
    args.推荐标签 = c.requested;
    const auto r = scorer.生成推荐结果(group, args);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->图表标签, c.expected) << 图表标签文本(c.requested).toStdString();
    EXPECT_EQ(r->排名列表.size(), 2u);
  }
  // With no charts, or only empty ones, the result is empty, so callers have to test it before
  // use.
  EXPECT_FALSE(scorer.生成推荐结果(VelquaAIK线组{}));
  VelquaAIK线组 empty;
  empty.设置(1, {});
  EXPECT_FALSE(scorer.生成推荐结果(empty));
  号码K线组 digits;
  digits.设置(2, same);
  EXPECT_EQ(scorer.选择推荐标签(digits), VelquaAI图表标签(2));
}

TEST(VelquaAI规则评分器, 无穷周期在排名中读回为正无穷) {
  VelquaAI规则评分器 scorer({}, 默认配置());
  VelquaAIK线组 group;
  group.设置(1, 按命中模式(std::string(50, '0')));
  const auto r = scorer.生成推荐结果(group);
  ASSERT_TRUE(r);
  // The key data stores an infinite period as the text 无穷, and the ranking has to turn that back
  // into a number.
  EXPECT_TRUE(std::isinf(r->排名列表[0].理论周期));
  EXPECT_EQ(数(*r, "基础风险扣分"), V(8.0));
}

TEST(VelquaAI规则评分器, 缺少维度的权重按零计) {
  VelquaAI规则评分器 scorer({}, 默认配置());
  const auto bars = 按命中模式(重复模式("0100000000", 600));
  const auto full = scorer.计算单图推荐结果(1, bars, 10);
  // Removes the last weight between two calls on the same scorer, which shows that the weights are
  // read anew for each call.
  scorer.当前启用权重.pop_back();  // no 数据质量
  const auto partial = scorer.计算单图推荐结果(1, bars, 10);
  EXPECT_EQ(项(partial, "数据质量").权重, 0);
  EXPECT_EQ(项(partial, "数据质量").加权分, 0);
  // The raw score is still computed; only its share of the total disappears, 62 * 6 / 100 = 3.72
  // points.
  EXPECT_EQ(项(partial, "数据质量").原始分, 62);
  EXPECT_NEAR(std::get<double>(数(full, "基础评分")) - std::get<double>(数(partial, "基础评分")),
              62 * 6 / 100.0, 1e-9);
  EXPECT_EQ(VelquaAI规则评分器::内置启用权重().size(), 10u);
}

TEST(VelquaAI规则评分器, 自定义命中规则与目标格式) {
  int calls = 0;
  // A rule passed in replaces the default one. The closes count the draws since the last hit, 0 to
  // 9 in each ten, so a limit of 5 makes half of the bars hits.
  VelquaAI规则评分器 scorer(
      [&](const 彩票K线& k) {
        ++calls;
        return k.close >= 5;
      },
      默认配置());
  const auto bars = 按命中模式(重复模式("1000000000", 100));
  // A period of 0 means none was given, so it is derived from the hit rate as 1 / 0.5 = 2. The bet
  // count of -3 is raised to 0, and the formatter decides the target text in place of the default
  // wording.
  const auto r = scorer.计算单图推荐结果(
      4, bars, 0, -3, {}, {}, "--", [](const VelquaAI图表标签&) { return QStringLiteral("目标"); });
  EXPECT_GT(calls, 0);
  EXPECT_EQ(r.推荐目标, "目标");
  EXPECT_EQ(r.注数, 0);
  EXPECT_EQ(数(r, "理论周期"), V(2.0));  // closes 5..9 of each ten hit
}

TEST(VelquaAI规则评分器, 动能K线延续长窗的累计值) {
  VelquaAI规则评分器 scorer({}, 默认配置());
  const auto lines = 按命中模式("1001");
  std::vector<char> hits;
  for (const auto& line : lines) hits.push_back(scorer.判断命中(line) ? 1 : 0);
  const auto momentum = VelquaAI评分规则::生成理论周期动能K线(lines, hits, 3);
  ASSERT_EQ(momentum.size(), 4u);
  // With period 3 a hit adds 2 and a miss takes away 1, so hit, miss, miss, hit runs 2, 1, 0, 2.
  const double closes[] = {2, 1, 0, 2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(momentum[i].close, closes[i], 1e-9);
  // Each bar opens where the one before closed, so the series has no gaps.
  EXPECT_EQ(momentum[1].open, momentum[0].close);
  EXPECT_EQ(momentum[3].high, momentum[3].close);
  EXPECT_EQ(momentum[3].low, momentum[3].open);
  EXPECT_TRUE(VelquaAI评分规则::生成理论周期动能K线(lines, hits, INFINITY).empty());
}

TEST(VelquaAI规则评分器, 多窗口观察合并相同窗口) {
  const std::vector<char> hits(100, 0);
  // The two windows of 100 become one, and the order of the rest is kept.
  const auto obs = VelquaAI评分规则::计算多窗口观察(hits, 10, {60, 100, 100});
  ASSERT_EQ(obs.size(), 2u);
  EXPECT_EQ(obs[0].窗口, 60);
  EXPECT_EQ(obs[1].窗口, 100);
  // 60 draws at period 10 should bring 6 hits; there are none, hence the negative z value.
  EXPECT_DOUBLE_EQ(obs[0].理论参考, 6);
  EXPECT_LT(obs[0].z值, 0);
  // Windows below 8 are widened to 8 and then fall together into one entry.
  const auto small = VelquaAI评分规则::计算多窗口观察(hits, 10, {3, 0, 5});
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0].窗口, 8);
  // Without a finite period there is nothing to deviate from, so the rate is 0 and not the result
  // of a division by zero.
  EXPECT_EQ(VelquaAI评分规则::计算多窗口观察(hits, INFINITY, {60})[0].偏差率, 0);
  EXPECT_TRUE(VelquaAI评分规则::计算多窗口观察({}, 10, {60}).empty());
}

TEST(VelquaAI规则评分器, 热势状态按首个符合的条件) {
  using O = VelquaAI规则维度::窗口观察;
  struct Case {
    std::vector<O> obs;
    const char* heat;
  };
  // In each pair of windows the first three numbers stay the same and the last two decide. The row
  // with 2.9 counts as overheated although its long window stands at -0.3. The final row, 0.1
  // against -0.2, fits none of the special states and is the normal case.
  for (const Case& c :
       {Case{{}, "样本观察"}, Case{{{60, 0, 6, 0.5, 2.9}, {180, 0, 18, -0.3, -1}}, "热势过载"},
        Case{{{60, 0, 6, 0.12, 1}, {180, 0, 18, 0.2, 1}}, "热势延续"},
        Case{{{60, 0, 6, 0.3, 1}, {180, 0, 18, -0.1, 0}}, "热势启动"},
        Case{{{60, 0, 6, -0.2, 1}, {180, 0, 18, -0.12, 0}}, "冷态观察"},
        Case{{{60, 0, 6, 0.1, 1}, {180, 0, 18, -0.2, 0}}, "正常波动"}}) {
    EXPECT_EQ(VelquaAI评分规则::判断热势状态(c.obs), c.heat);
  }
}

TEST(VelquaAI规则评分器, 非有限K线值降低数据质量且不抛出) {
  VelquaAI规则评分器 scorer({}, 默认配置());
  auto bars = 按命中模式(重复模式("0100000000", 200));
  // Spoils every second bar of the last 50, 25 in all, with values that are not finite.
  for (int i = 150; i < 200; i += 2) bars[i].value = NAN, bars[i].close = INFINITY;
  const auto r = scorer.计算单图推荐结果(1, bars, 10);
  EXPECT_EQ(项(r, "数据质量").倾向, "数据风险");
  // A comparison with NaN is false, so this also proves that the bad bars did not leak into the
  // score.
  EXPECT_GE(r.综合评分, 0);
  EXPECT_LE(std::get<double>(数(r, "风险扣分")), 35);
}

TEST(VelquaAI规则评分器, 单图评分读取配置的布林宽度) {
  // The test keeps a writable pointer to the settings that the scorer holds, so the edits below
  // reach the scorer without building a new one.
  auto settings = std::make_shared<趋势K线参数配置>(获取默认趋势K线参数配置());
  VelquaAI规则评分器 scorer({}, settings);
  const auto bars = 按命中模式(重复模式("0110000000001000", 600));
  const auto before = scorer.计算单图推荐结果(1, bars, 10);
  settings->BOLL.宽度 = 0.01;
  settings->RSI.超买线 = 20;
  const auto after = scorer.计算单图推荐结果(1, bars, 10);
  // The bars are identical in both runs, so a difference in the evidence can come only from the
  // changed settings.
  EXPECT_NE(项(before, "指标分组共振").证据列表, 项(after, "指标分组共振").证据列表);
}

TEST(VelquaAI规则评分器, 周期与注数按文本对照而推荐标签须与键完全相同) {
  // A digit group keyed 0..9 with period and bet maps keyed "0".."9".
  VelquaAI规则评分器 scorer({}, 默认配置());
  const auto bars = 按命中模式(重复模式("0100000000", 600));
  VelquaAIK线组 group;
  VelquaAI评分参数 args;
  for (int digit = 0; digit < 10; ++digit) {
    group.设置(digit, bars);
    // The maps use text keys while the group uses numbers. The lookup compares the text of the
    // label, so digit 3 finds "3" in both maps.
    args.理论周期映射[QString::number(digit)] = 10.0;
    args.单式注数映射[QString::number(digit)] = 2;
  }
  // The recommended label is stricter: it has to be the number 3, the same type as the group's
  // key.
  args.推荐标签 = 3;
  const auto r = scorer.生成推荐结果(group, args);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->图表标签, VelquaAI图表标签(3));
  EXPECT_EQ(r->注数, 2);
  EXPECT_EQ(数(*r, "理论周期"), V(10.0));
  EXPECT_EQ(数(*r, "近期窗口"), V(60LL));
  EXPECT_EQ(数(*r, "主评分窗口"), V(180LL));
  EXPECT_EQ(数(*r, "长期窗口"), V(480LL));
  for (const auto& row : r->排名列表) EXPECT_EQ(row.理论周期, 10.0);

  // The text "3" is no key of this group: the first-ranked chart (equal
  // scores rank in group order) is recommended.
  args.推荐标签 = QStringLiteral("3");
  const auto by_text = scorer.生成推荐结果(group, args);
  ASSERT_TRUE(by_text);
  EXPECT_EQ(by_text->图表标签, VelquaAI图表标签(0));

  // And the other way round: 7 does not name a chart keyed "7".
  VelquaAIK线组 text_keyed;
  for (int digit = 0; digit < 10; ++digit) text_keyed.设置(QString::number(digit), bars);
  args.推荐标签 = 7;
  const auto by_number = scorer.生成推荐结果(text_keyed, args);
  ASSERT_TRUE(by_number);
  EXPECT_EQ(by_number->图表标签, VelquaAI图表标签(QStringLiteral("0")));
  args.推荐标签 = QStringLiteral("7");
  EXPECT_EQ(scorer.生成推荐结果(text_keyed, args)->图表标签, VelquaAI图表标签(QStringLiteral("7")));
}

TEST(VelquaAI规则评分器, 复用评分器时按名称文本判断命中规则) {
  // A name freed and another of the same length at the same address: the
  // second series must still be read as an omission series.
  char16_t buffer[] = u"号码频率";
  // fromRawData does not copy, so name and the bars that share it read from buffer. Writing to
  // buffer renames them all at the same address, and buffer has to outlive them.
  const QString name = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 4);
  const std::string pattern = 重复模式("0100000000", 300);
  彩票K线列表 frequency = 按命中模式(pattern, name);
  for (std::size_t i = 0; i < frequency.size(); ++i) {
    // A frequency bar holds 1 for a hit and 0 for a miss, while an omission bar holds 0 for a hit.
    // Reading one kind by the other's rule would turn the results around.
    frequency[i].value = frequency[i].close = pattern[i] == '1' ? 1.0 : 0.0;
  }
  VelquaAI规则评分器 reused({}, 默认配置());
  VelquaAI规则评分器 fresh({}, 默认配置());
  彩票K线列表 named_frequency = frequency;
  // The reference copy gets a name with its own storage, so later writes to buffer cannot change
  // it.
  for (auto& bar : named_frequency) bar.metric_name = QStringLiteral("号码频率");
  const auto expected_frequency = fresh.计算单图推荐结果(1, named_frequency, 10);
  const auto expected_omission = fresh.计算单图推荐结果(1, 按命中模式(pattern, "号码遗漏"), 10);
  // Going back and forth several times catches a rule remembered from the previous series in
  // either direction.
  for (int round = 0; round < 3; ++round) {
    std::copy_n(u"号码频率", 4, buffer);
    const auto first = reused.计算单图推荐结果(1, frequency, 10);
    std::copy_n(u"号码遗漏", 4, buffer);
    const auto second = reused.计算单图推荐结果(1, 按命中模式(pattern, name), 10);
    EXPECT_EQ(数(first, "近期命中"), 数(expected_frequency, "近期命中"));
    EXPECT_EQ(数(second, "近期命中"), 数(expected_omission, "近期命中"));
    EXPECT_EQ(second.综合评分, expected_omission.综合评分) << round;
  }
  // The same check on the hit rule alone: one bar, whose value never changes, must flip from miss
  // to hit when the text of its name changes.
  K线规则::命中判断器 is_hit;
  std::copy_n(u"号码频率", 4, buffer);
  彩票K线 bar;
  bar.metric_name = name;
  EXPECT_FALSE(is_hit(bar));  // frequency 0: a miss
  std::copy_n(u"号码遗漏", 4, buffer);
  EXPECT_TRUE(is_hit(bar));  // omission 0: a hit
}

}  // namespace
