#pragma once

// What the shrinkage conditions compute from a number's digits: the value
// lists the condition tabs put on their chips, the labels a number carries
// (shape, consecutive, form) and the matchers of dan groups, two-code rows,
// position-value rows, joins and 大底 texts. Plain C++ (UTF-8 texts); the
// page's predicates capture ready-made sets so nothing is parsed per number.

#include "界面模块/实用工具/ssc_shrinkage.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shrinkage_matchers {

using ssc_shrinkage::DigitSequence;

// 定码 keeps the numbers that meet the choice, 杀码 drops them.
enum class ConditionMode { include, exclude };
inline bool keep(bool hit, ConditionMode mode) {
  return mode == ConditionMode::include ? hit : !hit;
}

// The two-character attribute kinds, each with its first character first.
enum class BinaryKind { big_small, odd_even, prime_composite, yin_yang, curve_straight };
std::pair<std::string_view, std::string_view> binary_kind_characters(BinaryKind kind);
// Whether a digit takes the first character of the kind (大, 奇, 质, 阴, 曲).
bool binary_first(BinaryKind kind, int digit);

// The five attribute conditions: a ratio row (how many digits take the first
// character) and a pattern row (the characters in order).
struct AttributeCondition {
  const char* ratio_title;
  const char* ratio_key;
  const char* pattern_title;
  const char* pattern_key;
  BinaryKind kind;
};
inline constexpr std::array<AttributeCondition, 5> ATTRIBUTE_CONDITIONS{{
    {"大小比", "big_ratio", "大小", "big_pattern", BinaryKind::big_small},
    {"奇偶比", "odd_ratio", "奇偶", "odd_pattern", BinaryKind::odd_even},
    {"质合比", "prime_ratio", "质合", "prime_pattern", BinaryKind::prime_composite},
    {"阴阳比", "yin_yang_ratio", "阴阳", "yin_yang_pattern", BinaryKind::yin_yang},
    {"曲直比", "curve_straight_ratio", "曲直", "curve_straight_pattern",
     BinaryKind::curve_straight},
}};

// Chip values of the condition rows at a star level.
std::vector<std::string> road_patterns(int stars);
std::vector<std::string> consecutive_values(int stars);
std::vector<std::string> ratio_values(int stars);
std::vector<std::string> binary_patterns(BinaryKind kind, int stars);

// Labels a number carries; several may apply.
std::string_view shape_pattern_label(const DigitSequence& sequence);  // "AAB"...; empty if none
std::vector<std::string> shape_labels(const DigitSequence& sequence);
std::vector<std::string_view> consecutive_labels(const DigitSequence& sequence);
std::vector<std::string_view> form_labels(const DigitSequence& sequence);
std::string_view two_star_shape_label(const DigitSequence& sequence);  // 对子, 上山号, 下山号
// Per digit: its remainder modulo 3, or the kind's character, or 大/中/小.
std::string road_pattern_text(const DigitSequence& sequence);
std::string binary_pattern_text(BinaryKind kind, const DigitSequence& sequence);
std::string size_level_pattern_text(const DigitSequence& sequence);
// The digits without the smallest and largest; all of them for two or fewer.
std::vector<int> middle_digits(const DigitSequence& sequence);

// Digits 0-9 as ten bits.
using DigitSet = std::bitset<10>;
DigitSet digit_set(const std::vector<int>& digits);

// 记重 counts positions, 不记重 distinct digits.
int dan_group_hit_count(const DigitSequence& sequence, DigitSet group, bool repeat);

enum class PairMetric { span, sum, sum_tail, diff, product_tail };
// Fails with "未知的两码指标类型：{metric}".
PairMetric pair_metric_from_text(std::string_view metric);
int pair_metric_value(int left, int right, PairMetric metric);
// Local index pairs of a pair name at a star level: every pair for
// "任意两码", "任意位置", "any" and unknown names; none when a listed pair's
// position lies outside the level.
std::vector<std::pair<int, int>> resolve_pairs(std::string_view pair_name, int stars);
bool pair_metric_match(const DigitSequence& sequence, const std::vector<std::pair<int, int>>& pairs,
                       PairMetric metric, DigitSet values, ConditionMode mode);

enum class PositionMetric { span, sum_tail };
bool position_value_match(const DigitSequence& sequence, const std::vector<int>& indexes,
                          DigitSet values, PositionMetric metric, ConditionMode mode);

// Runs of exactly `length` digits, left to right without overlap; anything
// else separates; duplicates dropped, first kept.
std::vector<std::string> parse_combo_text(std::string_view text, int length, bool group_sort);
// Whether parse_combo_text would find any combo, without parsing.
bool has_combo_text(std::string_view text, int length);

// Numbers of one length as a bit set, for lookups per candidate.
class ComboSet {
 public:
  ComboSet(const std::vector<std::string>& combos, int length);
  bool empty() const { return m_count == 0; }
  bool contains(std::uint32_t value) const { return m_bits[value]; }

 private:
  std::vector<bool> m_bits;
  std::size_t m_count = 0;
};

// The digits read as one decimal number, sorted ascending first with `sorted`.
std::uint32_t digits_value(const DigitSequence& sequence, const std::vector<int>& indexes,
                           bool sorted);

bool combo_match(const DigitSequence& sequence, const ComboSet& combos, bool group_sort,
                 ConditionMode mode);
// Hit count: groups (local indexes) whose digits form a combo; kept when the
// count is one of `counts` (include) or not (exclude).
bool join_combo_match(const DigitSequence& sequence, const std::vector<std::vector<int>>& groups,
                      const ComboSet& combos, const std::vector<int>& counts, bool group_sort,
                      ConditionMode mode);

}  // namespace shrinkage_matchers
