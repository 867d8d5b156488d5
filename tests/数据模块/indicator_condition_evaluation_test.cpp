/*
 * Runs the condition evaluator over tiny synthetic price series whose indicator values can be
 * worked out by hand. One entry point judges the latest bar and returns a detailed result; the
 * other repeats this over a confirmation window, where a state must hold on each bar but an event
 * needs to occur on just one. Scores are then combined with a trend bonus or with the freshness of
 * the event. Settings start from the defaults and are narrowed, mostly to 2-bar periods, to keep
 * the arithmetic short.
 */
#include "数据模块/indicator_condition_search.h"

#include <gtest/gtest.h>

namespace {

// Bars from closes; each opens at the previous close (the first at its own).
彩票K线列表 柱(const std::vector<double>& closes) {
  彩票K线列表 out;
  for (std::size_t i = 0; i < closes.size(); ++i) {
    彩票K线 bar;
    bar.close = closes[i];
    // A bar is therefore bullish exactly when its close exceeds the one before it, and the first
    // bar is flat. High and low add no shadows.
    bar.open = i == 0 ? closes[i] : closes[i - 1];
    bar.high = std::max(bar.open, bar.close);
    bar.low = std::min(bar.open, bar.close);
    out.push_back(bar);
  }
  return out;
}

std::vector<double> 上升(int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(i + 1.0);
  return out;
}

趋势K线参数配置 BBI二() {
  auto s = 获取默认趋势K线参数配置();
  // With four equal periods the BBI, a mean of four averages, collapses to the plain 2-bar
  // average.
  s.BBI.周期1 = s.BBI.周期2 = s.BBI.周期3 = s.BBI.周期4 = 2;
  return s;
}

TEST(指标条件评估, 无有效条件与K线不足) {
  const auto bars = 柱(上升(10));
  const auto single = 评估随机同屏指标条件详情(bars, {"nope"});
  EXPECT_FALSE(single.是否满足);
  // Unknown ids are not counted, which leaves nothing to score.
  EXPECT_EQ(single.条件数量, 0);
  EXPECT_FALSE(single.排序评分.has_value());
  const auto window = 评估随机同屏指标连续条件详情(bars, {"nope"}, 3);
  EXPECT_FALSE(window.是否参数有效);
  EXPECT_EQ(window.错误信息, "请至少选择一个有效指标条件");
  // The requested window length is reported back even though the request is rejected.
  EXPECT_EQ(window.连续满足期数, 3);

  // One evaluation needs 3 bars and two further periods add 2, so 4 bars fall short and 5 suffice.
  // Too little history is not a parameter error.
  const auto short_list = 评估随机同屏指标连续条件详情(柱(上升(4)), {"kline_bull"}, 3);
  EXPECT_TRUE(short_list.是否参数有效);
  EXPECT_EQ(short_list.错误信息, "K线历史不足，无法验证所选确认期数");
  const auto enough = 评估随机同屏指标连续条件详情(柱(上升(5)), {"kline_bull"}, 3);
  EXPECT_TRUE(enough.是否满足);
  EXPECT_EQ(enough.已满足期数, 3);
  EXPECT_EQ(enough.逐期详情.size(), 3u);
  EXPECT_EQ(enough.趋势标签, "连续3期");
  EXPECT_EQ(enough.最弱期评分, enough.逐期详情[0].排序评分);

  // Below three bars the condition is still counted, but no per-condition result is produced.
  const auto two = 评估随机同屏指标条件详情(柱({1, 2}), {"kline_bull"});
  EXPECT_EQ(two.条件数量, 1);
  EXPECT_FALSE(two.是否满足);
  EXPECT_TRUE(two.条件结果映射.empty());
}

TEST(指标条件评估, 容差比较) {
  // The third bar opens at 1 and closes 1e-10 higher, which is treated as equal; the 1e-8 rise
  // below is large enough to count.
  EXPECT_FALSE(评估随机同屏指标条件({柱({1, 1, 1})[0], 柱({1, 1, 1})[1], 柱({1, 1 + 1e-10})[1]},
                                    {"kline_bull"}));
  EXPECT_TRUE(评估随机同屏指标条件(柱({1, 1, 1 + 1e-8}), {"kline_bull"}));
  // A rise of 0.5 measured against the floor scale 1.0: 60 + 40 * 0.5.
  const auto d = 评估随机同屏指标条件详情(柱({1, 1, 1.5}), {"kline_bull"});
  EXPECT_DOUBLE_EQ(d.强度评分, 80.0);
  EXPECT_EQ(d.条件评分映射, (标签映射<double>{{"K线阳线", 80.0}}));
  EXPECT_EQ(d.条件结果映射, (标签映射<bool>{{"K线阳线", true}}));
  EXPECT_EQ(d.趋势标签, QString());
  EXPECT_EQ(d.趋势加分, 0.0);
}

TEST(指标条件评估, BOLL边缘) {
  auto s = 获取默认趋势K线参数配置();
  s.BOLL.周期 = 2;
  s.BOLL.宽度 = 1.0;  // closes 0, 2: middle 1, band 0..2, the close at the top (p = 1)
  const auto top =
      评估随机同屏指标条件详情(柱({5, 0, 2}), {"boll_near_upper", "boll_break_upper"}, s);
  EXPECT_EQ(top.条件结果映射[0].second, true);
  EXPECT_EQ(top.条件评分映射[0].second, 100.0);
  // Breaking out needs a close strictly beyond the band, so touching the top satisfies just the
  // "near" condition.
  EXPECT_EQ(top.条件结果映射[1].second, false);
  s.BOLL.宽度 = 1.25;  // p = 0.9
  // The band is now -0.25 to 2.25, which puts the close of 2 at 2.25 / 2.5 of its width.
  const auto inside = 评估随机同屏指标条件详情(柱({5, 0, 2}), {"boll_near_upper"}, s);
  EXPECT_NEAR(inside.强度评分, 80.0, 1e-9);
  // A flat series has a band of zero width.
  const auto flat = 评估随机同屏指标条件详情(
      柱(std::vector<double>(30, 4.0)),
      {"boll_near_upper", "boll_near_lower", "boll_break_upper", "boll_break_lower"});
  // Position within the band would be a division by zero here, so none of the four conditions may
  // hold.
  EXPECT_EQ(flat.满足数量, 0);
}

TEST(指标条件评估, 事件在确认窗口内) {
  // Close jumps over its 2-bar average two bars before the end.
  const 彩票K线列表 bars = 柱({5, 5, 1, 1, 8, 8, 8});
  const auto s = BBI二();
  // The averages from the second bar on are 5, 3, 1, 4.5, 8, 8. The crossing is on the fifth bar;
  // on the last one close and average are equal.
  EXPECT_FALSE(评估随机同屏指标条件(bars, {"kline_cross_up_bbi"}, s));
  const auto three = 评估随机同屏指标连续条件详情(bars, {"kline_cross_up_bbi"}, 3, s);
  ASSERT_TRUE(three.是否满足);
  ASSERT_EQ(three.事件详情列表.size(), 1u);
  EXPECT_EQ(three.事件详情列表[0].距当前根数, 2);
  EXPECT_EQ(three.事件详情列表[0].条件名称, "K线金叉中线");
  EXPECT_EQ(three.趋势标签, "近3期出现");
  // Freshness 60 at the far end of the window.
  const double detail_rank = *three.事件详情列表[0].详情.排序评分;
  // An event ranks at 80% of its own score plus 20% of its freshness, rounded to three decimals.
  EXPECT_NEAR(three.排序评分, std::round((detail_rank * 0.8 + 60 * 0.2) * 1000) / 1000, 1e-9);
  // Two bars reach back just to the sixth bar, so the crossing on the fifth lies outside and the
  // message names the missing condition.
  const auto two = 评估随机同屏指标连续条件详情(bars, {"kline_cross_up_bbi"}, 2, s);
  EXPECT_FALSE(two.是否满足);
  EXPECT_EQ(two.错误信息, "最近2根K线内没有出现“K线金叉中线”");
  const auto one = 评估随机同屏指标连续条件详情(bars, {"kline_cross_up_bbi"}, 1, s);
  EXPECT_EQ(one.错误信息, "当前K线未满足全部所选条件");
  // State and event together.
  const auto both =
      评估随机同屏指标连续条件详情(bars, {"kline_above_bbi", "kline_cross_up_bbi"}, 3, s);
  EXPECT_FALSE(both.是否满足);  // the last two bars sit on their average
  // The last three averages become 4.5, 8.5 and 9.5, so the close stays above them throughout
  // while the crossing remains two bars old.
  const 彩票K线列表 rising = 柱({5, 5, 1, 1, 8, 9, 10});
  const auto ok =
      评估随机同屏指标连续条件详情(rising, {"kline_above_bbi", "kline_cross_up_bbi"}, 3, s);
  ASSERT_TRUE(ok.是否满足);
  // Just the ending is compared, because a trend label may stand in front of it.
  EXPECT_TRUE(ok.趋势标签.endsWith("状态连续3期·事件近3期出现"));
  EXPECT_EQ(ok.条件结果映射.size(), 2u);
}

TEST(指标条件评估, 状态条件须连续满足) {
  // The last bar rises from 2 to 4, but the one before falls from 3 to 2. One period of two is
  // met, and the failed one leaves no detail entry.
  const auto r = 评估随机同屏指标连续条件详情(柱({1, 2, 3, 2, 4}), {"kline_bull"}, 2);
  EXPECT_FALSE(r.是否满足);
  EXPECT_EQ(r.已满足期数, 1);
  EXPECT_EQ(r.错误信息, "状态条件未能连续满足最近2根K线");
  EXPECT_EQ(r.逐期详情.size(), 1u);
}

TEST(指标条件评估, 趋势共振) {
  const auto bars = 柱(上升(60));
  // A single strong anchor is enough for the smallest bonus; the plain bullish bar below is no
  // anchor and gets no label.
  const auto anchor = 评估随机同屏指标条件详情(bars, {"macd_above_zero"});
  ASSERT_TRUE(anchor.是否满足);
  EXPECT_EQ(anchor.趋势标签, "趋势确认↑");
  EXPECT_EQ(anchor.趋势加分, 3.0);
  EXPECT_EQ(评估随机同屏指标条件详情(bars, {"kline_bull"}).趋势标签, "");
  const auto three =
      评估随机同屏指标条件详情(bars, {"ma_above", "kdj_k_above_d", "macd_above_zero"});
  if (three.是否满足) {
    // Strength picks the tier when three bullish conditions agree: from 65 up the bonus is 12,
    // below that 7.
    if (three.强度评分 >= 65) {
      EXPECT_EQ(three.趋势标签, "强趋势↑");
      EXPECT_EQ(three.趋势加分, 12.0);
    } else {
      EXPECT_EQ(three.趋势标签, "趋势共振↑");
      EXPECT_EQ(three.趋势加分, 7.0);
    }
    // The bonus cannot push the rank past 100: a strength of 95 with 12 added stays at 100.
    EXPECT_DOUBLE_EQ(*three.排序评分, std::min(100.0, three.强度评分 + *three.趋势加分));
  }
  const auto neutral = 评估随机同屏指标条件详情(bars, {"ma_above", "adx_strong"});
  if (neutral.是否满足) {
    EXPECT_EQ(neutral.趋势标签, "");
  }
  const auto mixed = 评估随机同屏指标条件详情(bars, {"kline_bull", "kline_bear"});
  EXPECT_FALSE(mixed.是否满足);
  EXPECT_EQ(mixed.满足数量, 1);
  // The failed condition adds nothing to the sum but still counts in the divisor, which halves the
  // average.
  EXPECT_DOUBLE_EQ(mixed.强度评分, mixed.条件评分映射[0].second / 2);
}

TEST(指标条件评估, 均线取最短周期不看启用) {
  auto s = 获取默认趋势K线参数配置();
  s.MA均线列表 = {{"甲", 10, "#ffffff", true}, {"乙", 2, "#ffffff", false}};
  // MA2 of the last two closes is 9.5: above it; MA10 would not have a value yet.
  EXPECT_TRUE(评估随机同屏指标条件(柱({1, 1, 1, 9, 10}), {"ma_above"}, s));
  // Without a configured average there is nothing to compare with, so the condition fails.
  s.MA均线列表.clear();
  EXPECT_FALSE(评估随机同屏指标条件(柱({1, 1, 1, 9, 10}), {"ma_above"}, s));
}

TEST(指标条件评估, 分数范围) {
  std::vector<double> accelerating;
  // Steps between closes keep growing, so the MACD histogram is still expanding at the last bar.
  for (int i = 0; i < 40; ++i) accelerating.push_back(i * i * 0.5);
  const auto red = 评估随机同屏指标条件详情(柱(accelerating), {"macd_red_bar_expand"});
  ASSERT_TRUE(red.是否满足);
  EXPECT_GT(red.强度评分, 55.0);
  EXPECT_LE(red.强度评分, 77.5);
  const auto cross =
      评估随机同屏指标连续条件详情(柱({5, 5, 1, 1, 8, 8, 8}), {"kline_cross_up_bbi"}, 3, BBI二());
  ASSERT_TRUE(cross.是否满足);
  const double score = cross.事件详情列表[0].详情.强度评分;
  EXPECT_GE(score, 70.0);
  EXPECT_LE(score, 100.0);
  // From 1 below to 7 above over a gap scale of at least 1: 70 + 0 + 15.
  EXPECT_DOUBLE_EQ(score, 85.0);
}

TEST(指标条件评估, 前值跳过空项) {
  auto s = 获取默认趋势K线参数配置();
  s.BIAS.短周期 = 2;
  // BIAS(2): 25, empty, empty (average exactly 0), 9.09: the previous value is 25.
  const auto r =
      评估随机同屏指标条件详情(柱({3, 5, -5, 5, 6}), {"bias_contract", "bias_positive"}, s);
  // Shrinking from 25 to 9.09 satisfies the first condition, and 9.09 being above zero the second.
  EXPECT_TRUE(r.是否满足);
  EXPECT_EQ(r.条件结果映射[0], (std::pair<QString, bool>{"BIAS乖离缩小", true}));
}

TEST(指标条件评估, 最少K线根数) {
  auto s = 获取默认趋势K线参数配置();
  for (int i = 0; i < 8; ++i) s.MA均线列表[static_cast<std::size_t>(i)].周期 = (i + 1) * 5;
  s.MACD.慢线周期 = 26;
  s.MACD.信号周期 = 9;
  const QStringList ids = {"ma_above", "ma_golden_cross", "macd_golden_cross"};
  // The most demanding condition decides: MACD needs 26 + 9 - 1 = 34 bars, more than the short
  // averages do.
  EXPECT_EQ(计算指标条件最少K线根数(ids, 1, s), 34);
  // Confirming three periods adds the two earlier bars.
  EXPECT_EQ(计算指标条件最少K线根数(ids, 3, s), 36);
  // Three bars is the floor even with no condition at all.
  EXPECT_EQ(计算指标条件最少K线根数({}, 1), 3);
  EXPECT_EQ(计算指标条件最少K线根数({"adx_strong"}), 28);
  EXPECT_EQ(计算指标条件最少K线根数({"kline_above_bbi", "sar_turn_up"}), 20);
  EXPECT_EQ(计算指标条件最少K线根数({"ma_above"}), 3);  // shortest default MA is 3
}

}  // namespace
