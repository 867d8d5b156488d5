#pragma once

// The fixed tables of the utility tools page: stake tiers, star texts and
// positions, shape, form, digit-set and pattern tables, the tool list, the
// big-set operations, the betting tab names and help fallbacks. The page
// class takes them as its class constants; plain C++, UTF-8 texts, so the
// shrinkage rules and their tests read them without widgets.

#include "数据模块/stake_tier_table.h"

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace utility_tool_vocabulary {

// A stake tier's unit stake, as the decimal text the money type reads.
using StakeOption = stake_tier_table::StakeTier;

struct StarOption {
  int stars;
  std::string_view text;
};

struct ToolDefinition {
  std::string_view key;
  std::string_view title;
  std::string_view subtitle;
};

enum class BigSetOperation { intersection, union_, symmetric, a_minus_b, b_minus_a };

struct BigSetOperationOption {
  std::string_view label;
  std::string_view code;
  BigSetOperation operation;
};

struct HelpEntry {
  std::string_view key;
  std::string_view text;
};

// A two-code pair name and its absolute positions; "任意两码" has none.
struct PairName {
  std::string_view name;
  std::optional<std::pair<int, int>> positions;
};

}  // namespace utility_tool_vocabulary

struct 实用工具词汇 {
  using StakeOption = utility_tool_vocabulary::StakeOption;
  using StarOption = utility_tool_vocabulary::StarOption;
  using ToolDefinition = utility_tool_vocabulary::ToolDefinition;
  using BigSetOperation = utility_tool_vocabulary::BigSetOperation;
  using BigSetOperationOption = utility_tool_vocabulary::BigSetOperationOption;
  using HelpEntry = utility_tool_vocabulary::HelpEntry;
  using PairName = utility_tool_vocabulary::PairName;

  // The order of every stake combo box.
  static constexpr const auto& STAKE_OPTIONS = stake_tier_table::STAKE_TIERS;
  // The unit stake of a tier; a text that is not a tier counts as "2元".
  static std::string_view unit_stake(std::string_view stake_text);

  static constexpr std::array<StarOption, 5> STAR_COMBO_OPTIONS{{
      {1, "一星"},
      {2, "二星"},
      {3, "三星"},
      {4, "四星"},
      {5, "五星"},
  }};
  // "一星" .. "五星" to 1 .. 5.
  static std::optional<int> star_text_to_value(std::string_view text);

  // The absolute positions (0 万 .. 4 个) of a shrinkage star level (2 to 5):
  // always the last N.
  static std::vector<int> star_positions(int stars);
  static std::string_view star_button_text(int stars);
  static std::vector<std::string_view> shape_by_star(int stars);

  static constexpr std::array<std::string_view, 6> FORM_VALUES{"凸形号", "凹形号", "N形号",
                                                               "W形号",  "上山号", "下山号"};
  static constexpr std::array<int, 5> YIN_DIGITS{0, 3, 4, 6, 7};
  static constexpr std::array<int, 5> CURVE_DIGITS{0, 3, 6, 8, 9};
  // "大" 7-9, "中" 3-6, "小" 0-2.
  static std::string_view size_level_of(int digit);
  static constexpr std::array<std::string_view, 9> TWO_STAR_ROAD_PATTERNS{
      "00", "01", "02", "11", "10", "12", "22", "20", "21"};
  static constexpr std::array<std::string_view, 9> TWO_STAR_SIZE_LEVEL_PATTERNS{
      "大大", "大中", "大小", "中中", "中大", "中小", "小小", "小中", "小大"};

  static constexpr std::array<ToolDefinition, 3> TOOL_DEFINITIONS{{
      {"shrinkage", "缩水工具", "二三四五星缩水"},
      {"probability", "概率计算器", "命中概率测算"},
      {"betting", "倍投计算器", "九类倍投方案"},
  }};

  static constexpr std::array<BigSetOperationOption, 5> BIG_SET_OPERATIONS{{
      {"AB交集", "intersection", BigSetOperation::intersection},
      {"AB并集", "union", BigSetOperation::union_},
      {"AB互斥", "symmetric", BigSetOperation::symmetric},
      {"A排除B", "a_minus_b", BigSetOperation::a_minus_b},
      {"B排除A", "b_minus_a", BigSetOperation::b_minus_a},
  }};
  static constexpr std::string_view DEFAULT_BIG_SET_OPERATION = "AB交集";

  // Kept as a table; the help texts themselves are built in.
  static constexpr std::array<HelpEntry, 10> BETTING_HELP_FILES{{
      {"倍投计算器", "功能简介.txt"},
      {"普通倍投", "普通倍投方案.txt"},
      {"斐波那契倍投", "斐波那契倍投方案.txt"},
      {"命中率倍投", "命中率倍投方案.txt"},
      {"中挂倍投", "中挂方案.txt"},
      {"目标命中倍投", "M中N方案.txt"},
      {"层进倍投", "层进倍投方案.txt"},
      {"推波倍投", "推波倍投方案.txt"},
      {"层进推波", "层进推波方案.txt"},
      {"高级倍投", "高级倍投方案.txt"},
  }};
  static constexpr std::array<HelpEntry, 10> BETTING_HELP_FALLBACKS{{
      {"倍投计算器",
       "倍投计算器用于分析不同倍投策略的资金压力、收益目标和停止线，不自动投注，也不承诺中奖。"},
      {"普通倍投", "普通倍投用于生成连续挂压力表，重点查看最高本金、最高倍数和命中后盈亏。"},
      {"斐波那契倍投", "斐波那契倍投按序列位置进退，帮助观察更缓和的倍数增长节奏。"},
      {"命中率倍投", "命中率倍投按期望命中率、最大期数和收益目标计算下一期建议倍数。"},
      {"中挂倍投", "中挂倍投把挂后的亏损分摊到后续多个中奖计划上，适合较高命中率的大底计划。"},
      {"目标命中倍投", "目标命中倍投把收益缺口分摊到剩余目标命中次数，不设置固定总期数。"},
      {"层进倍投", "层进倍投按阶段追期和升层回补管理资金压力，适合中小概率计划复盘。"},
      {"推波倍投", "推波倍投用于生成固定推波期数的静态成本表和完整推波概率。"},
      {"层进推波", "层进推波把连续命中奖金滚入和挂后升层结合，用于大概率计划动态推演。"},
      {"高级倍投", "高级倍投支持自定义倍数、中后跳转和挂后跳转，并检查规则风险。"},
  }};

  static constexpr std::array<PairName, 11> PAIR_NAMES{{
      {"任意两码", std::nullopt},
      {"百十", std::pair{2, 3}},
      {"百个", std::pair{2, 4}},
      {"十个", std::pair{3, 4}},
      {"千百", std::pair{1, 2}},
      {"千十", std::pair{1, 3}},
      {"千个", std::pair{1, 4}},
      {"万千", std::pair{0, 1}},
      {"万百", std::pair{0, 2}},
      {"万十", std::pair{0, 3}},
      {"万个", std::pair{0, 4}},
  }};
};

using UtilityToolVocabulary = 实用工具词汇;
