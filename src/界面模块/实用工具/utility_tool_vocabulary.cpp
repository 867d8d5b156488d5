/*
 * Answers lookups over the fixed tables: a text, star count or digit goes in, and a table entry, a
 * list or a size word comes out. No state is kept between calls. Input outside the tables gets a
 * first entry, an empty answer or a clamped value instead of an error.
 */
#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <algorithm>

std::string_view 实用工具词汇::unit_stake(std::string_view stake_text) {
  for (const auto& option : STAKE_OPTIONS) {
    if (option.text == stake_text) {
      return option.unit_stake;
    }
  }
  // The fallback is whichever tier stands first, so reordering the table changes it.
  return STAKE_OPTIONS.front().unit_stake;
}

std::optional<int> 实用工具词汇::star_text_to_value(std::string_view text) {
  for (const auto& option : STAR_COMBO_OPTIONS) {
    if (option.text == text) {
      return option.stars;
    }
  }
  return std::nullopt;
}

std::vector<int> 实用工具词汇::star_positions(int stars) {
  // Stars 3 gives n = 3 and positions 2, 3, 4; 1 counts as 2 and 9 as 5.
  const int n = std::clamp(stars, 2, 5);
  std::vector<int> positions;
  for (int p = 5 - n; p < 5; ++p) {
    positions.push_back(p);
  }
  return positions;
}

std::string_view 实用工具词汇::star_button_text(int stars) {
  switch (stars) {
    case 2:
      return "二星缩水";
    case 3:
      return "三星缩水";
    case 4:
      return "四星缩水";
    case 5:
      return "五星缩水";
    default:
      return {};
  }
}

std::vector<std::string_view> 实用工具词汇::shape_by_star(int stars) {
  switch (stars) {
    case 2:
      return {"AA", "AB"};
    case 3:
      return {"豹子", "组三", "组六"};
    case 4:
      return {"AAAA", "AAAB", "AABB", "AABC", "ABCD"};
    case 5:
      return {"AAAAA", "AAAAB", "AAABB", "AAABC", "AABBC", "AABCD", "ABCDE"};
    default:
      return {};
  }
}

std::string_view 实用工具词汇::size_level_of(int digit) {
  if (digit >= 7) {
    return "大";
  }
  return digit >= 3 ? "中" : "小";
}
