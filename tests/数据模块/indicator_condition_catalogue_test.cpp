/*
 * Checks the fixed table of selectable conditions and the lookups built on it. Option ids drive
 * everything: the first test walks the whole list for totals, order and direction flags, and the
 * others pass chosen ids to the name, summary and conflict functions. An id outside the table is
 * dropped quietly, so a misspelt one shows up as a missing entry and not as an error.
 */
#include "数据模块/indicator_condition_catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QStringList 默认条件() {
  QStringList ids;
  for (const auto& option : 获取随机同屏指标条件列表()) {
    if (option.default_on_select_all) ids.append(option.id);
  }
  return ids;
}

TEST(指标条件目录, 目录形状) {
  const auto options = 获取随机同屏指标条件列表();
  ASSERT_EQ(options.size(), 64u);
  std::set<QString> ids;
  QStringList categories;
  for (const auto& option : options) {
    ids.insert(option.id);
    if (!categories.contains(option.category)) categories.append(option.category);
    EXPECT_FALSE(option.conflict_group.isEmpty()) << option.id.toStdString();
  }
  EXPECT_EQ(ids.size(), 64u);
  EXPECT_EQ(categories, (QStringList{"K线", "MA", "EMA", "BOLL", "MACD", "KDJ", "RSI", "CCI", "ADX",
                                     "BIAS", "SAR"}));
  int bullish = 0, bearish = 0, events = 0, anchors = 0;
  for (const auto& option : options) {
    // The bool adds 0 or 1. With 28 bullish and 28 bearish ids and none that is both, 64 - 56 = 8
    // options carry no direction.
    bullish += 指标条件分类::是看多(option.id);
    bearish += 指标条件分类::是看空(option.id);
    events += 指标条件分类::是瞬时事件(option.id);
    anchors += 指标条件分类::是强趋势锚点(option.id);
    EXPECT_FALSE(指标条件分类::是看多(option.id) && 指标条件分类::是看空(option.id));
  }
  EXPECT_EQ(bullish, 28);
  EXPECT_EQ(bearish, 28);
  EXPECT_EQ(events, 14);
  EXPECT_EQ(anchors, 9);
  EXPECT_EQ(默认条件().size(), 12);
  EXPECT_EQ(options[0].label, "K线阳线");
  EXPECT_EQ(options[63].id, "sar_turn_down");
  const auto labels = 获取随机同屏指标条件标签映射();
  // Labels are looked up by position here, so inserting an option ahead of this one breaks the
  // check.
  EXPECT_EQ(labels[26], (std::pair<QString, QString>{"macd_golden_cross", "MACD金叉"}));
}

TEST(指标条件目录, 名称与摘要) {
  // An unknown id vanishes, while a repeated one keeps both places.
  EXPECT_EQ(生成指标条件名称列表({"macd_golden_cross", "nope", "macd_golden_cross"}),
            (QStringList{"MACD金叉", "MACD金叉"}));
  EXPECT_EQ(生成指标条件摘要({}), "无指标条件");
  EXPECT_EQ(生成指标条件摘要({"x", "y"}), "无指标条件");
  // Three labels are written out at most; beyond that the total of known ids follows.
  EXPECT_EQ(生成指标条件摘要(
                {"kline_bull", "ma_above", "macd_golden_cross", "kdj_k_above_d", "rsi_strong"}),
            "K线阳线 + K线在MA主线上方 + MACD金叉 等5项");
  // A limit of 0 still shows one label.
  EXPECT_EQ(生成指标条件摘要({"kline_bull", "ma_above"}, 0), "K线阳线 等2项");
  EXPECT_EQ(生成指标条件摘要({"kline_bull", "ma_above", "rsi_strong"}),
            "K线阳线 + K线在MA主线上方 + RSI短线偏强");
  // Results follow the order of the input, not that of the table, where KDJ precedes SAR.
  EXPECT_EQ(获取瞬时事件指标条件名称列表({"kline_bull", "sar_turn_up", "kdj_dead_cross"}),
            (QStringList{"SAR翻多", "KDJ死叉"}));
}

TEST(指标条件目录, 冲突) {
  EXPECT_EQ(获取指标条件冲突ID列表("cci_above_zero"),
            (QStringList{"cci_below_zero", "cci_cross_down_zero", "cci_weak"}));
  EXPECT_EQ(获取指标条件冲突ID列表("cci_weak"), (QStringList{"cci_above_zero", "cci_strong"}));
  EXPECT_EQ(获取指标条件冲突ID列表("boll_near_upper"),
            (QStringList{"boll_below_middle", "boll_break_lower", "boll_break_upper",
                         "boll_near_lower"}));
  EXPECT_TRUE(获取指标条件冲突ID列表("unknown").isEmpty());
  EXPECT_EQ(获取已选指标条件冲突名称对({"boll_above_middle", "boll_near_lower"}).size(), 1u);
  // Being near the upper band and breaking it exclude each other, and repeating an id adds no
  // second pair.
  EXPECT_EQ(
      获取已选指标条件冲突名称对({"boll_near_upper", "boll_break_upper", "boll_near_upper"}).size(),
      1u);
  EXPECT_TRUE(获取已选指标条件冲突名称对({"kline_bull", "kline_above_bbi"}).empty());
  // The set picked by "select all" must not contradict itself.
  EXPECT_TRUE(获取已选指标条件冲突名称对(默认条件()).empty());
  EXPECT_TRUE(获取已选指标条件冲突名称对({"adx_rising", "adx_strong"}).empty());
  EXPECT_TRUE(获取已选指标条件冲突名称对({"nope", "nada"}).empty());
  const auto pairs = 获取已选指标条件冲突名称对({"sar_below_kline", "sar_turn_down"});
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], (std::pair<QString, QString>{"SAR在K线下方", "SAR翻空"}));
}

}  // namespace
