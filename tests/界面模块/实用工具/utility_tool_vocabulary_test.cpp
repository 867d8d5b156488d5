/*
 * Checks the fixed word tables and small lookups behind the tools: stake tiers, star names, size
 * levels and pair names. The order of entries counts as well as their content.
 */
#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <gtest/gtest.h>

// An unknown tier gives the two-yuan stake instead of an error.
TEST(实用工具词汇, 金额档位按固定顺序且未知档位按两元) {
  std::vector<std::string_view> texts;
  for (const auto& option : 实用工具词汇::STAKE_OPTIONS) {
    texts.push_back(option.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string_view>{"2元", "2角", "2分", "2厘", "1元", "1角", "1分",
                                                  "1厘"}));
  EXPECT_EQ(实用工具词汇::unit_stake("2厘"), "0.002");
  EXPECT_EQ(实用工具词汇::unit_stake("1角"), "0.1");
  EXPECT_EQ(实用工具词汇::unit_stake("三元"), "2");
}

// A count of n takes the last n of the five places, so 2 gives 3 and 4. An unknown name gives
// nullopt, with no fallback.
TEST(实用工具词汇, 星级位置总是末尾几位) {
  EXPECT_EQ(实用工具词汇::star_positions(2), (std::vector<int>{3, 4}));
  EXPECT_EQ(实用工具词汇::star_positions(3), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(实用工具词汇::star_positions(5), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(实用工具词汇::star_button_text(4), "四星缩水");
  EXPECT_EQ(实用工具词汇::star_text_to_value("三星"), 3);
  EXPECT_EQ(实用工具词汇::star_text_to_value("六星"), std::nullopt);
  EXPECT_EQ(实用工具词汇::shape_by_star(5).size(), 7u);
  EXPECT_EQ(实用工具词汇::shape_by_star(3).front(), "豹子");
}

// The size borders lie between 2 and 3 and between 6 and 7.
TEST(实用工具词汇, 大中小与两码名称) {
  EXPECT_EQ(实用工具词汇::size_level_of(2), "小");
  EXPECT_EQ(实用工具词汇::size_level_of(3), "中");
  EXPECT_EQ(实用工具词汇::size_level_of(6), "中");
  EXPECT_EQ(实用工具词汇::size_level_of(7), "大");
  EXPECT_FALSE(实用工具词汇::PAIR_NAMES.front().positions.has_value());
  EXPECT_EQ(实用工具词汇::PAIR_NAMES[1].name, "百十");
  EXPECT_EQ(实用工具词汇::BIG_SET_OPERATIONS.front().label,
            实用工具词汇::DEFAULT_BIG_SET_OPERATION);
  EXPECT_EQ(实用工具词汇::BETTING_HELP_FALLBACKS.size(), 实用工具词汇::BETTING_HELP_FILES.size());
}
