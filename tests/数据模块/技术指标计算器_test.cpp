/*
 * Compares each technical indicator with series worked out by hand, then with flat, monotonic,
 * short and empty input. Most indicators return one optional value per bar, empty until the window
 * has filled, so the tests check where values begin as well as what they are. EMA and MACD have
 * values from the first bar on. Flat input matters because several formulas then divide by zero
 * and must give a fixed neutral value instead.
 */
#include "数据模块/技术指标计算器.h"

#include <gtest/gtest.h>

namespace 技术指标计算器测试_文件 {

using T = 技术指标计算器;
constexpr double 容差 = 1e-6;
const std::optional<double> 空 = std::nullopt;

彩票K线 柱(double high, double low, double close) {
  彩票K线 bar;
  bar.high = high;
  bar.low = low;
  bar.close = bar.value = close;
  bar.open = close;
  return bar;
}

// ASSERT leaves only this helper, not the calling test. The size check must come before indexing,
// and the has_value check before the dereference.
void 比较(const 指标序列& actual, const 指标序列& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(actual[i].has_value(), expected[i].has_value()) << what << " @" << i;
    if (actual[i]) {
      EXPECT_NEAR(*actual[i], *expected[i], 容差) << what << " @" << i;
    }
  }
}

TEST(技术指标, 均线与EMA) {
  比较(T::移动平均({1, 2, 3, 4}, 3), {空, 空, 2.0, 3.0}, "MA");
  // The first close seeds the EMA, then the factor is 2 / (3 + 1): 1 + 0.5 * (2 - 1) = 1.5.
  EXPECT_EQ(T::ema({1, 2}, 3), (std::vector<double>{1, 1.5}));
  EXPECT_TRUE(T::ema({}, 3).empty());
  EXPECT_TRUE(T::移动平均({}, 3).empty());
}

TEST(技术指标, 手算序列) {
  // BOLL over 1, 2, 3: population deviation sqrt(2/3).
  const auto [mid, up, low] = T::计算BOLL({1, 2, 3}, 3, 2.0);
  比较(mid, {空, 空, 2.0}, "BOLL mid");
  比较(up, {空, 空, 3.632993}, "BOLL up");
  比较(low, {空, 空, 0.367007}, "BOLL low");

  // MACD 1/3/3: ema1 = closes, ema3 halves the step.
  const auto [dif, dea, bar] = T::计算MACD({0, 3}, 1, 3, 3);
  EXPECT_EQ(dif, (std::vector<double>{0, 1.5}));
  EXPECT_EQ(dea, (std::vector<double>{0, 0.75}));
  // The bar is doubled: 2 * (1.5 - 0.75) = 1.5.
  EXPECT_EQ(bar, (std::vector<double>{0, 1.5}));

  // KDJ 2/3/3: RSV 75 on the second bar, the previous K and D start at 50.
  const auto [k, d, j] = T::计算KDJ({柱(2, 0, 1), 柱(4, 1, 3)}, 2, 3, 3);
  // K = (2 * 50 + 75) / 3 = 58.333333, D = (2 * 50 + K) / 3 = 52.777778, and J = 3K - 2D =
  // 69.444444.
  比较(k, {空, 58.333333}, "K");
  比较(d, {空, 52.777778}, "D");
  比较(j, {空, 69.444444}, "J");

  // ADX 2 over four bars (window sums of TR, +DM and -DM).
  const 彩票K线列表 bars = {柱(2, 0, 1), 柱(4, 1, 3), 柱(5, 3, 4), 柱(4, 2, 2)};
  const auto [adx, plus, minus] = T::计算ADX(bars, 2);
  // On the second bar TR sums to 2 + 3 = 5 and +DM to 2, giving 40. On the last bar TR sums to 4
  // and both DM sums are 1, giving 25 each.
  比较(plus, {空, 40.0, 60.0, 25.0}, "Up");
  比较(minus, {空, 0.0, 0.0, 25.0}, "Dn");
  // The directional index runs 100, 100, 0 from the second bar, and its two-bar means are 100 and
  // 50.
  比较(adx, {空, 空, 100.0, 50.0}, "ADX");

  // Plain window sums, not Wilder smoothing: the last window holds the changes -1 and 0, so there
  // is no gain and RSI is 0.
  比较(T::计算RSI({1, 3, 2, 2}, 2), {空, 空, 66.666667, 0.0}, "RSI");
  // Typical prices 1 and 3 have mean 2 and mean deviation 1, so CCI is 1 / 0.015.
  比较(T::计算CCI({柱(2, 0, 1), 柱(4, 1, 4)}, 2), {空, 66.666667}, "CCI");
  比较(T::计算BIAS({1, 3}, 2), {空, 50.0}, "BIAS");

  // SAR 2: rising start, EP 3, SAR 1; the fourth bar reverses to the old EP.
  const 彩票K线列表 sar_bars = {柱(2, 1, 1.5), 柱(3, 2, 2.5), 柱(4, 3, 3.5), 柱(3, 0.5, 1)};
  比较(T::计算SAR(sar_bars, 2), {空, 1.04, 1.0792, 4.0}, "SAR");
  // A period below 2 behaves as 2.
  比较(T::计算SAR(sar_bars, 1), T::计算SAR(sar_bars, 2), "SAR period 1");
}

TEST(技术指标, 常数序列) {
  const std::vector<double> closes(40, 5.0);
  const 彩票K线列表 bars(40, 柱(5, 5, 5));
  const auto [mid, up, low] = T::计算BOLL(closes, 20, 2.0);
  for (std::size_t i = 19; i < closes.size(); ++i) {
    EXPECT_EQ(up[i], mid[i]);
    EXPECT_EQ(low[i], mid[i]);
  }
  const auto [dif, dea, bar] = T::计算MACD(closes, 8, 21, 5);
  for (std::size_t i = 0; i < closes.size(); ++i) {
    EXPECT_EQ(dif[i], 0.0);
    EXPECT_EQ(bar[i], 0.0);
  }
  const auto [k, d, j] = T::计算KDJ(bars, 9, 3, 3);
  EXPECT_FALSE(k[7].has_value());
  for (std::size_t i = 8; i < bars.size(); ++i) {
    // High equals low here, so RSV has no range to divide by, and K, D and J stay at their
    // starting 50.
    EXPECT_DOUBLE_EQ(*k[i], 50.0);
    EXPECT_DOUBLE_EQ(*d[i], 50.0);
    EXPECT_DOUBLE_EQ(*j[i], 50.0);
  }
  const auto [adx, plus, minus] = T::计算ADX(bars, 14);
  EXPECT_EQ(*adx[26], 0.0);
  EXPECT_EQ(*plus[13], 0.0);
  EXPECT_EQ(*minus[13], 0.0);
  EXPECT_EQ(*T::计算RSI(closes, 6)[6], 50.0);
  EXPECT_EQ(*T::计算CCI(bars, 14)[13], 0.0);
}

TEST(技术指标, 单调序列与零均线) {
  std::vector<double> rising, falling;
  for (int i = 0; i < 10; ++i) {
    rising.push_back(i - 5);
    falling.push_back(5 - i);
  }
  EXPECT_EQ(*T::计算RSI(rising, 6).back(), 100.0);
  EXPECT_EQ(*T::计算RSI(falling, 6).back(), 0.0);
  // The moving average is exactly 0 once the window fills, so BIAS stays empty rather than
  // dividing by it.
  for (const auto& v : T::计算BIAS({-1, 1, -1, 1}, 2)) EXPECT_FALSE(v.has_value());
}

TEST(技术指标, 预热长度) {
  std::vector<double> closes;
  彩票K线列表 bars;
  for (int i = 0; i < 60; ++i) {
    closes.push_back(i % 7 - 3.0);
    bars.push_back(柱(i % 7 - 2.0, i % 7 - 4.0, i % 7 - 3.0));
  }
  auto first = [](const 指标序列& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i]) return static_cast<int>(i);
    }
    return -1;
  };
  EXPECT_EQ(first(T::计算BBI(closes, {3, 6, 12, 24})), 23);
  EXPECT_EQ(first(T::计算BBI(closes, {3, 5, 10, 20})), 19);
  const auto [adx, plus, minus] = T::计算ADX(bars, 14);
  // The directional index starts at bar 13 and its own 14-value mean needs 13 more bars.
  EXPECT_EQ(first(adx), 26);
  EXPECT_EQ(first(plus), 13);
  // Six changes need seven closes, so the first value is at index 6.
  EXPECT_EQ(first(T::计算RSI(closes, 6)), 6);
  EXPECT_EQ(first(T::计算SAR(bars, 4)), 3);
  EXPECT_EQ(first(std::get<0>(T::计算KDJ(bars, 9, 3, 3))), 8);
  for (const auto& v : T::计算SAR({bars[0], bars[1], bars[2]}, 4)) EXPECT_FALSE(v.has_value());
}

TEST(技术指标, 空输入与最后有效值) {
  const std::vector<double> none;
  const 彩票K线列表 no_bars;
  EXPECT_TRUE(std::get<0>(T::计算BOLL(none, 20, 2)).empty());
  EXPECT_TRUE(T::计算BBI(none, {3}).empty());
  EXPECT_TRUE(std::get<2>(T::计算MACD(none, 8, 21, 5)).empty());
  EXPECT_TRUE(std::get<0>(T::计算KDJ(no_bars, 9, 3, 3)).empty());
  EXPECT_TRUE(std::get<0>(T::计算ADX(no_bars, 14)).empty());
  EXPECT_TRUE(T::计算RSI(none, 6).empty());
  EXPECT_TRUE(T::计算CCI(no_bars, 14).empty());
  EXPECT_TRUE(T::计算BIAS(none, 10).empty());
  EXPECT_TRUE(T::计算SAR(no_bars).empty());
  // Trailing empties are skipped; a series without a value gives 0.
  EXPECT_EQ(T::最后有效值({1.0, 空}), 1.0);
  EXPECT_EQ(T::最后有效值({空, 空}), 0.0);
  EXPECT_EQ(T::最后有效值({}), 0.0);
}

}  // namespace 技术指标计算器测试_文件
