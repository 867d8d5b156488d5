/*
 * Checks the rule scorers that turn hit strings, omission counts, window deviations and candles
 * into a raw score, a tendency label and evidence lines, then the indicator code behind the
 * resonance score. The scorers are called directly with small hand-built inputs, so the tests
 * share no state and can run in any order. Hit strings run from oldest to newest, which makes the
 * tail the current state. Empty or infinite input must give a fixed fallback, usually 0 or a
 * neutral 50 depending on the scorer. In the indicator part, the full-line calculator is the
 * reference that the last-value versions must reproduce.
 */
#include "数据模块/VelquaAI规则评分维度.h"
#include "数据模块/VelquaAI指标共振.h"
#include "数据模块/VelquaAI指标末值.h"
#include "数据模块/技术指标计算器.h"
#include "评分K线工具.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace VelquaAI规则维度;

// Any character other than '1' becomes a miss, so a typo in a pattern silently shortens the hit
// count instead of failing.
std::vector<char> 命中(const std::string& pattern) {
  std::vector<char> out;
  for (char c : pattern) out.push_back(c == '1');
  return out;
}

TEST(VelquaAI规则维度, 周期位置分位的各档) {
  // The quantile is the share of past omissions at or below the current one. For an omission of 2,
  // the values 0, 1, 2, 0, 1, 2 qualify, 6 of 10, which gives the 60% in the evidence below.
  const std::vector<int> omissions = {0, 1, 2, 3, 0, 1, 2, 3, 4, 5};
  struct Case {
    long long m;
    double r;
    double raw;
    const char* tendency;
  };
  // Several rows repeat an omission with a different ratio, to show that both inputs matter.
  // Omission 1 is 短挂观察 at ratio 0.5 but 低分位 at 1.2, while omission 9 keeps its label from ratio
  // 3.0 to 6.0 and still drops from 42 to 24.
  for (const Case& c :
       {Case{0, 0, 58, "近端活跃"}, Case{1, 0.5, 56, "短挂观察"}, Case{3, 1.0, 50, "正常位置"},
        Case{9, 3.0, 42, "极冷风险"}, Case{9, 6.0, 24, "极冷风险"}, Case{4, 2.0, 42, "偏冷观察"},
        Case{2, 1.5, 48, "中位观察"}, Case{1, 1.2, 52, "低分位"}}) {
    const auto out = 评分周期位置分位(10, c.m, c.r, omissions);
    EXPECT_DOUBLE_EQ(out.原始分, c.raw) << c.m << " " << c.r;
    EXPECT_EQ(out.倾向, c.tendency);
  }
  const auto out = 评分周期位置分位(10, 2, 1.5, omissions);
  EXPECT_EQ(out.证据列表, (QStringList{"当前遗漏 2 期", "历史分位 60%", "遗漏倍率 1.50"}));
  // An infinite theoretical period has no usable ratio, so the score falls to 0 instead of
  // spreading infinity; a missing omission history is labelled 风险 in the same spirit.
  EXPECT_EQ(评分周期位置分位(INFINITY, 2, 0, omissions).原始分, 0);
  EXPECT_EQ(评分周期位置分位(10, 2, 0.2, {}).倾向, "风险");
}

TEST(VelquaAI规则维度, 命中间隔需要三个间隔) {
  const auto three = 命中("1001001");  // 3 hits, 2 gaps
  const auto few = 评分命中间隔稳定(three, 3);
  EXPECT_EQ(few.原始分, 50);
  EXPECT_EQ(few.证据列表, QStringList{"命中间隔数量 2"});
  const auto four = 命中("1001001001");  // even gaps of 3
  const auto even = 评分命中间隔稳定(four, 3);
  // The gaps are 3, 3 and 3, so the spread is 0, and their mean equals the theoretical period of
  // 3, so no distance penalty is taken from the 90.
  EXPECT_DOUBLE_EQ(even.原始分, 90);
  EXPECT_EQ(even.倾向, "节奏稳定");
  EXPECT_EQ(even.证据列表, (QStringList{"平均间隔 3.0", "间隔离散 0.00", "间隔数量 3"}));
  EXPECT_DOUBLE_EQ(评分命中间隔稳定(four, 6).原始分, 90 - 8);  // |3 - 6| / 6 * 16
}

TEST(VelquaAI规则维度, 连中容忍按偶数舍入) {
  // The string ends in three hits, so the current run is 3. A period of 2.5 rounds to a tolerance
  // of 2, which the run exceeds; 3.5 rounds to 4, which it does not. Rounding halves upward would
  // give 3 for 2.5 and lose the overload.
  const auto run = 命中("000111");
  EXPECT_TRUE(评分连中连挂状态(run, 2.5).证据列表.contains("连中容忍 2 期"));
  EXPECT_EQ(评分连中连挂状态(run, 2.5).倾向, "连中过载");
  EXPECT_DOUBLE_EQ(评分连中连挂状态(run, 2.5).原始分, 62 + 18 - 6);
  EXPECT_TRUE(评分连中连挂状态(run, 3.5).证据列表.contains("连中容忍 4 期"));
  EXPECT_EQ(评分连中连挂状态(run, 3.5).倾向, "热势延续");
  struct Case {
    std::string pattern;
    double P;
    double raw;
    const char* tendency;
  };
  // Each pattern ends in misses, and the bands follow the trailing misses divided by the period:
  // 1/10, 5/5, 20/10 and 40/10. With an infinite period the ratio is 0, so three misses leave the
  // plain 50.
  for (const Case& c :
       {Case{"10", 10, 50 - 0.1 * 8, "短挂观察"}, Case{"100000", 5, 46 - 0.5 * 10, "冷态观察"},
        Case{"1" + std::string(20, '0'), 10, 34 - 0.5 * 5, "偏冷风险"},
        Case{"1" + std::string(40, '0'), 10, 28 - 12, "极冷风险"},
        Case{"1000", INFINITY, 50, "短挂观察"}}) {
    const auto out = 评分连中连挂状态(命中(c.pattern), c.P);
    EXPECT_DOUBLE_EQ(out.原始分, c.raw) << c.pattern;
    EXPECT_EQ(out.倾向, c.tendency);
  }
  EXPECT_EQ(评分连中连挂状态({}, 3).原始分, 0);
}

TEST(VelquaAI规则维度, 冷热偏差只有一个窗口) {
  // The fields begin with window length, hits, expected hits and relative deviation: (9 - 6) / 6 =
  // 0.5. The last one equals 3 / sqrt(60 * 0.1 * 0.9) = 1.29 for a hit rate of 6/60.
  const 窗口观察 hot[] = {{60, 9, 6.0, 0.5, 1.29}};
  const auto out = 评分多窗口冷热偏差(hot);
  EXPECT_EQ(out.倾向, "热势延续");
  EXPECT_DOUBLE_EQ(out.原始分, 50 + 0.5 * 28 + 6);
  EXPECT_EQ(out.证据列表,
            (QStringList{"60期：命中9，参考6.0，热偏差+50%", "热窗口 1/1", "窗口分歧 0.0"}));
  const 窗口观察 cold[] = {{60, 3, 6.0, -0.5, -1.29}};
  EXPECT_EQ(评分多窗口冷热偏差(cold).倾向, "正常");  // one cold window is not 冷态观察
  // One overheated window is enough for 热势过载, even though the 180-bar window beside it is only 11%
  // above its reference.
  const 窗口观察 over[] = {{60, 14, 6.0, 1.33, 3.4}, {180, 20, 18, 0.11, 0.5}};
  EXPECT_EQ(评分多窗口冷热偏差(over).倾向, "热势过载");
  EXPECT_EQ(评分多窗口冷热偏差({}).原始分, 50);
}

TEST(VelquaAI规则维度, 数据质量与样本充分度) {
  // The candles below are damaged step by step and never restored, so the order of these checks
  // matters: the last block still sees the bars broken by the earlier ones.
  auto seven = 按命中模式("1001001");
  EXPECT_DOUBLE_EQ(评分数据质量(seven, 3).原始分, 40);
  EXPECT_EQ(评分数据质量(seven, 3).倾向, "轻微缺口");
  auto bars = 按命中模式(重复模式("1000000000", 100));
  EXPECT_EQ(评分数据质量(bars, 10).原始分, 62);
  // A single non-finite field makes the whole candle invalid. Two bad bars of 100 leave 98%, which
  // still earns the full 62 of clean data.
  bars[3].close = NAN;
  bars[4].high = INFINITY;
  EXPECT_EQ(评分数据质量(bars, 10).原始分, 62);
  EXPECT_EQ(评分数据质量(bars, 10).证据列表, (QStringList{"有效K线 98/100", "有效率 98%"}));
  // Bars 3 to 7 are now invalid, so 95 of 100 remain and the score drops to 48.
  for (int i = 5; i < 8; ++i) bars[i].open = -INFINITY;
  EXPECT_EQ(评分数据质量(bars, 10).原始分, 48);
  // Bars 3 to 19 are now invalid, leaving 83 of 100, which is low enough for 数据风险.
  for (int i = 5; i < 20; ++i) bars[i].value = NAN;
  EXPECT_EQ(评分数据质量(bars, 10).倾向, "数据风险");
  EXPECT_EQ(评分数据质量({}, 10).原始分, 0);

  // Sufficiency depends on length alone: the 17 invalid candles still count, as the line 历史K线 100
  // 根 shows. The score follows the covered periods, 100/2 = 50, 100/4 = 25 and 100/10 = 10, and
  // 100/11 prints as 9.1.
  EXPECT_EQ(评分样本充分度(bars, 2).原始分, 62);
  EXPECT_EQ(评分样本充分度(bars, 4).原始分, 58);
  EXPECT_EQ(评分样本充分度(bars, 10).原始分, 46);
  EXPECT_EQ(评分样本充分度(bars, 11).证据列表,
            (QStringList{"历史K线 100 根", "覆盖理论周期 9.1 个"}));
  EXPECT_EQ(评分样本充分度(bars, INFINITY).原始分, 0);
}

TEST(VelquaAI规则维度, 偏离显著性与多周期一致性) {
  const auto hits = 命中(重复模式("1000000000", 200));
  const auto normal = 评分偏离显著性(hits, 10);
  EXPECT_EQ(normal.倾向, "普通波动");
  EXPECT_EQ(normal.证据列表.front(), "观察窗口 60 期");
  // The number given to 重复模式 is the total length, not a repeat count. Two hits in five put 24 hits
  // in the last 60 bars where a period of 10 expects 6, and the overload has to hold the score
  // under 78.
  const auto hot = 评分偏离显著性(命中(重复模式("11000", 120)), 10);
  EXPECT_EQ(hot.倾向, "热偏离过载");
  EXPECT_LT(hot.原始分, 78);
  const auto steady = 评分多周期一致性(hits, 10);
  EXPECT_EQ(steady.证据列表.size(), 4);
  EXPECT_EQ(steady.证据列表.front(), "1期聚合：命中4，参考4.0，热偏差+0%");
  EXPECT_EQ(评分多周期一致性(hits, INFINITY).原始分, 50);
}

// The evidence lines against the plain formula's own formatting
// ("{:.1f}", "{:+.0%}"), including a deviation just below zero ("-0%").
TEST(VelquaAI规则维度, 多周期一致性的证据文本) {
  struct Case {
    const char* pattern;
    int repeats;
    double P;
    double raw;
    QStringList evidence;
  };
  // A reference is groups * (1 - (1 - 1/P)^k) for groups of k bars. With P = 10, 40 bars make 13
  // groups of three, and 13 * 0.271 = 3.5. With P = 40 the single-bar view uses 60 bars, giving
  // 1.5. With P = 1000 the deviation is divided by 1 rather than by the tiny reference, so 3 hits
  // read +300%. The 50-hit row shows a divergence of 0.0 although its deviations run from +144% to
  // +900%.
  const Case cases[] = {
      {"0",
       100,
       10,
       25.0,
       {"1期聚合：命中0，参考4.0，热偏差-100%", "3期聚合：命中0，参考3.5，热偏差-100%",
        "5期聚合：命中0，参考3.3，热偏差-100%", "周期分歧 0.0"}},
      {"1",
       50,
       10,
       88.0,
       {"1期聚合：命中40，参考4.0，热偏差+900%", "3期聚合：命中13，参考3.5，热偏差+269%",
        "5期聚合：命中8，参考3.3，热偏差+144%", "周期分歧 0.0"}},
      {"1000000000",
       200,
       9.99,
       47.83160204439378,
       {"1期聚合：命中4，参考4.0，热偏差-0%", "3期聚合：命中3，参考3.5，热偏差-15%",
        "5期聚合：命中4，参考3.3，热偏差+22%", "周期分歧 4.9"}},
      {"110",
       40,
       3,
       59.980018,
       {"1期聚合：命中8，参考4.0，热偏差+100%", "3期聚合：命中4，参考2.8，热偏差+42%",
        "5期聚合：命中4，参考3.5，热偏差+15%", "周期分歧 11.3"}},
      {"10010",
       37,
       7.5,
       83.44993,
       {"1期聚合：命中12，参考4.0，热偏差+200%", "3期聚合：命中10，参考3.5，热偏差+187%",
        "5期聚合：命中6，参考3.1，热偏差+96%", "周期分歧 3.5"}},
      {"1",
       3,
       1000,
       82.181533,
       {"1期聚合：命中3，参考0.0，热偏差+300%", "3期聚合：命中1，参考0.0，热偏差+100%",
        "5期聚合：命中1，参考0.0，热偏差+100%", "周期分歧 2.9"}},
      {"0000000001",
       30,
       40,
       88.0,
       {"1期聚合：命中6，参考1.5，热偏差+300%", "3期聚合：命中16，参考3.9，热偏差+313%",
        "5期聚合：命中16，参考3.8，热偏差+321%", "周期分歧 0.0"}},
  };
  for (const Case& c : cases) {
    std::string pattern;
    for (int i = 0; i < c.repeats; ++i) pattern += c.pattern;
    const auto out = 评分多周期一致性(命中(pattern), c.P);
    EXPECT_EQ(out.证据列表, c.evidence) << c.pattern << " P " << c.P;
    EXPECT_NEAR(out.原始分, c.raw, 1e-6) << c.pattern << " P " << c.P;
  }
}

TEST(VelquaAI规则维度, 自适应指标参数说明表) {
  struct Row {
    std::size_t n;
    std::vector<int> ma, bbi;
    int mf, ms, sig, rsv, k;
  };
  // From 60 upwards the values fit fixed shares of the window: 0.2, 0.35, 0.5 and 1 for the
  // averages, 0.12 and 0.3 for MACD, rounded to whole periods, so 480 * 0.12 = 57.6 gives 58.
  // Small windows hit lower bounds, and equal periods collapse, which is why a window of 5 has
  // three BBI periods instead of four. The KDJ smoothing stays between 3 and 9.
  for (const Row& r :
       {Row{5, {3, 4, 8}, {3, 4, 8}, 3, 4, 3, 4, 3},
        Row{10, {3, 5, 10}, {3, 4, 5, 10}, 3, 4, 3, 5, 3},
        Row{11, {3, 6, 11}, {3, 4, 6, 11}, 3, 4, 3, 6, 3},
        Row{20, {4, 10, 20}, {4, 7, 10, 20}, 3, 6, 3, 10, 3},
        Row{60, {12, 30, 60}, {12, 21, 30, 60}, 7, 18, 7, 30, 6},
        Row{120, {24, 60, 120}, {24, 42, 60, 120}, 14, 36, 14, 60, 9},
        Row{480, {96, 240, 480}, {96, 168, 240, 480}, 58, 144, 58, 240, 9},
        Row{10000, {2000, 5000, 10000}, {2000, 3500, 5000, 10000}, 1200, 3000, 1200, 5000, 9}}) {
    const auto p = VelquaAI指标共振::生成自适应指标参数(r.n, 2.0, 70, 30);
    EXPECT_EQ(p.ma_periods, r.ma) << r.n;
    EXPECT_EQ(p.bbi_periods, r.bbi) << r.n;
    EXPECT_EQ(p.macd_fast, r.mf) << r.n;
    EXPECT_EQ(p.macd_slow, r.ms) << r.n;
    EXPECT_EQ(p.macd_signal, r.sig) << r.n;
    EXPECT_EQ(p.kdj_rsv, r.rsv) << r.n;
    EXPECT_EQ(p.kdj_k, r.k) << r.n;
    EXPECT_EQ(p.kdj_d, r.k) << r.n;
  }
}

TEST(VelquaAI规则维度, 数值比较的相对容差) {
  EXPECT_EQ(VelquaAI指标共振::比较数值(1000.0000000001, 1000.0), 0);
  EXPECT_EQ(VelquaAI指标共振::比较数值(1.1, 1.0), 1);
  EXPECT_EQ(VelquaAI指标共振::比较数值(-1.0, 1.0), -1);
  // A purely relative tolerance would call these different, since the gap is as large as the
  // bigger number; values near zero need an absolute allowance too.
  EXPECT_EQ(VelquaAI指标共振::比较数值(0.0, 0.0000000005), 0);
}

TEST(VelquaAI规则维度, 指标末值与整条指标线逐位相同) {
  // The fixed seed keeps the walk repeatable on a given standard library. Each bar opens at the
  // previous close, and the wicks cycle through sizes that include zero, so bars without a wick
  // are covered as well.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> step(-3, 3);
  彩票K线列表 bars;
  double running = 0;
  for (int i = 0; i < 300; ++i) {
    彩票K线 bar;
    bar.open = running;
    running += step(random);
    bar.close = running;
    bar.high = std::max(bar.open, bar.close) + (i % 3) * 0.5;
    bar.low = std::min(bar.open, bar.close) - (i % 4) * 0.25;
    bars.push_back(bar);
  }
  using 计算 = 技术指标计算器;
  namespace 末 = VelquaAI指标末值;
  const auto closes = 计算::收盘价(bars);
  const auto last = [](const 指标序列& line) { return line.back(); };
  // The last three periods straddle the 300 bars. A moving average still exists at 300 and not at
  // 301, while RSI needs one close more than its period and so already ends at 299. Two empty
  // results compare equal, so absence is checked too.
  for (int period : {1, 3, 14, 60, 299, 300, 301}) {
    SCOPED_TRACE(period);
    EXPECT_EQ(末::移动平均(closes, period), last(计算::移动平均(closes, period)));
    EXPECT_EQ(末::BIAS(closes, period), last(计算::计算BIAS(closes, period)));
    EXPECT_EQ(末::RSI(closes, period), last(计算::计算RSI(closes, period)));
    EXPECT_EQ(末::CCI(bars, period), last(计算::计算CCI(bars, period)));
    const auto [mid, up, low] = 计算::计算BOLL(closes, period, 2.0);
    const auto boll = 末::BOLL(closes, period, 2.0);
    // Both sides must agree on having a value before either is dereferenced; a mismatch ends the
    // test here.
    ASSERT_EQ(boll.has_value(), mid.back().has_value());
    if (boll) {
      EXPECT_EQ(boll->中轨, *mid.back());
      EXPECT_EQ(boll->上轨, *up.back());
      EXPECT_EQ(boll->下轨, *low.back());
    }
    const auto [k, d, j] = 计算::计算KDJ(bars, period, 3, 3);
    const auto kdj = 末::KDJ(bars, period, 3, 3);
    ASSERT_EQ(kdj.has_value(), k.back().has_value());
    if (kdj) {
      EXPECT_EQ(kdj->K, *k.back());
      EXPECT_EQ(kdj->D, *d.back());
      EXPECT_EQ(kdj->J, *j.back());
    }
    const auto [adx, plus, minus] = 计算::计算ADX(bars, period);
    const auto a = 末::ADX(bars, period);
    // ADX's earlier windows slide: equal up to rounding.
    ASSERT_EQ(a.ADX.has_value(), adx.back().has_value());
    if (a.ADX) {
      EXPECT_NEAR(*a.ADX, *adx.back(), 1e-9 * std::max(1.0, *a.ADX));
    }
    EXPECT_EQ(a.Up, plus.back());
    EXPECT_EQ(a.Dn, minus.back());
  }
  EXPECT_EQ(末::BBI(closes, {3, 6, 12, 24}), last(计算::计算BBI(closes, {3, 6, 12, 24})));
  // A flat stretch inside the ADX windows: its DX is exactly 0 there.
  auto flat = bars;
  for (std::size_t i = 200; i < 260; ++i) {
    flat[i].open = flat[i].close = flat[i].high = flat[i].low = 5.0;
  }
  // From here on the open keeps its random value while high, low and close are flat, so the last
  // 100 bars have no range or movement and the result must match exactly, without the rounding
  // allowance used above.
  for (std::size_t i = 260; i < flat.size(); ++i) flat[i].high = flat[i].low = flat[i].close = 5.0;
  const auto flat_adx = std::get<0>(计算::计算ADX(flat, 20)).back();
  ASSERT_TRUE(flat_adx.has_value());
  EXPECT_EQ(末::ADX(flat, 20).ADX, flat_adx);
  // A zero average has no BIAS there: the newest value with one counts.
  EXPECT_EQ(末::BIAS({1, 2, 3, 1, -1}, 2), -50.0);
  EXPECT_EQ(末::BIAS({1, 2, -3, 1, -1}, 5), std::nullopt);
}

TEST(VelquaAI规则维度, 八根K线才判共振) {
  彩票K线列表 seven = 按命中模式("1001001");
  const auto skipped = VelquaAI指标共振::评分指标分组共振(seven, seven, seven, 2.0, 70, 30);
  EXPECT_EQ(skipped.原始分, 50);
  EXPECT_EQ(skipped.证据列表, QStringList{"K线数量 7"});
  const auto eight = 按命中模式("10010010");
  const auto judged = VelquaAI指标共振::计算单窗口指标共振("短窗", eight, 2.0, 70, 30);
  EXPECT_TRUE(judged.说明.startsWith("短窗8期：偏中")) << judged.说明.toStdString();
  EXPECT_TRUE(judged.说明.contains("内部参数 MA3/4/8，MACD3/4/3，RSI3/4/8"));
  // The 8-period RSI needs a ninth close: the family votes with two periods.
  const auto turning =
      VelquaAI指标共振::判断转折指标组(eight, VelquaAI指标共振::生成自适应指标参数(8, 2.0, 70, 30));
  const auto at = turning.说明.indexOf("RSI全周期");
  ASSERT_GE(at, 0);
  // Five characters hold three one-digit counts with their slashes, which is enough because a
  // family of three periods cannot reach two digits.
  const QString counts = turning.说明.mid(turning.说明.indexOf('(', at) + 1, 5);
  const QStringList parts = counts.split('/');
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0].toInt() + parts[1].toInt() + parts[2].left(1).toInt(), 2);
}

}  // namespace
