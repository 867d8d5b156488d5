#pragma once

// The shrinkage engine: enumerates the 2- to 5-digit numbers of a draw game
// with the positions 万 千 百 十 个 and filters them by criteria, predicates
// and a tolerance on failed predicates. Plain C++ without Qt, stateless, so
// it runs and is tested on its own. Texts are UTF-8.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ssc_shrinkage {

inline constexpr std::array<int, 10> DIGITS{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// Position 0 is the leftmost digit of a five-digit draw (named in 数据模块/号码位置.h).
inline constexpr std::array<int, 5> BIG_DIGITS{5, 6, 7, 8, 9};
inline constexpr std::array<int, 5> SMALL_DIGITS{0, 1, 2, 3, 4};
inline constexpr std::array<int, 5> ODD_DIGITS{1, 3, 5, 7, 9};
inline constexpr std::array<int, 5> EVEN_DIGITS{0, 2, 4, 6, 8};
inline constexpr std::array<int, 5> LOTTERY_PRIME_DIGITS{1, 2, 3, 5, 7};
inline constexpr std::array<int, 4> MATH_PRIME_DIGITS{2, 3, 5, 7};

// Every input fault of the engine; the message is the user's sentence.
class ShrinkageInputError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// "lottery" counts 1 as prime; anything that is not "math" is "lottery".
enum class PrimeMode { lottery, math };
PrimeMode prime_mode_from_text(std::string_view text);
std::string_view prime_mode_text(PrimeMode mode);

using Digits = std::vector<int>;

// The digits of the selected positions, in the order of the positions.
class DigitSequence {
 public:
  DigitSequence() = default;
  DigitSequence(std::initializer_list<int> digits);

  int size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  int operator[](int index) const { return m_digits[static_cast<std::size_t>(index)]; }
  const std::uint8_t* begin() const { return m_digits.data(); }
  const std::uint8_t* end() const { return m_digits.data() + m_size; }
  void push_back(int digit) { m_digits[m_size++] = static_cast<std::uint8_t>(digit); }
  void set(int index, int digit) {
    m_digits[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(digit);
  }
  void resize(int size) { m_size = static_cast<std::uint8_t>(size); }
  // The digits written one after another ("07").
  std::string text() const;
  bool operator==(const DigitSequence& other) const;

 private:
  std::array<std::uint8_t, 5> m_digits{};
  std::uint8_t m_size = 0;
};

// The shape names, held as bits so a per-number test allocates nothing;
// shape_name_text gives the system's word for each.
enum class ShapeName : std::uint8_t {
  all_distinct,   // 全不同
  has_repeat,     // 重号
  pair,           // 对子
  no_repeat,      // 不重
  leopard,        // 豹子
  three_same,     // 三同
  group_three,    // 组三
  one_pair,       // 一对
  group_six,      // 组六
  straight,       // 顺子
  half_straight,  // 半顺
  mixed_six,      // 杂六
  four_same,      // 四同
  five_same,      // 五同
  full_house,     // 三带二
  two_pairs,      // 两对
  has_run,        // 含连号
  one_same,       // "1同": a single digit
};
inline constexpr int kShapeNameCount = 18;
std::string_view shape_name_text(ShapeName name);
std::optional<ShapeName> shape_name_from_text(std::string_view text);

// A predicate answers true when the number passes. It may throw; the error
// stops the run and reaches the caller.
using ConditionPredicate = std::function<bool(const DigitSequence&)>;

struct RangeLimit {
  std::optional<long long> minimum;
  std::optional<long long> maximum;

  bool is_enabled() const { return minimum.has_value() || maximum.has_value(); }
  // Both ends inclusive; a missing end is no bound.
  bool contains(long long value) const {
    return !(minimum && value < *minimum) && !(maximum && value > *maximum);
  }
  bool operator==(const RangeLimit&) const = default;
};

struct DigitGroupRule {
  std::string name;
  Digits digits;
  RangeLimit count_limit;

  bool is_enabled() const { return !digits.empty() && count_limit.is_enabled(); }
  bool operator==(const DigitGroupRule&) const = default;
};

struct SscShrinkageCriteria {
  std::vector<int> selected_positions{0, 1, 2, 3, 4};
  std::map<int, Digits> position_digits;
  Digits required_digits;
  Digits drag_digits;
  Digits excluded_digits;
  RangeLimit sum_limit;
  RangeLimit span_limit;
  Digits sum_tail_digits;
  RangeLimit ac_limit;
  RangeLimit unique_count_limit;
  RangeLimit repeat_count_limit;
  RangeLimit max_same_count_limit;
  RangeLimit pair_group_count_limit;
  RangeLimit consecutive_pair_limit;
  RangeLimit max_consecutive_run_limit;
  RangeLimit big_count_limit;
  RangeLimit small_count_limit;
  RangeLimit odd_count_limit;
  RangeLimit even_count_limit;
  RangeLimit prime_count_limit;
  RangeLimit composite_count_limit;
  RangeLimit road0_count_limit;
  RangeLimit road1_count_limit;
  RangeLimit road2_count_limit;
  std::vector<ShapeName> shape_types;  // none: no shape filter
  std::vector<DigitGroupRule> group_rules;
  PrimeMode prime_mode = PrimeMode::lottery;
  std::vector<ConditionPredicate> condition_predicates;
  RangeLimit tolerance_limit{0, 0};
};

// The kept numbers are held as integers (the digits read as one decimal
// number, so ascending integers are ascending texts); texts are rendered
// once, by whoever shows them.
struct SscShrinkageResult {
  long long original_count = 0;
  long long filtered_count = 0;
  std::vector<std::uint32_t> numbers;
  std::vector<int> selected_positions;
  std::string warning;

  int digit_count() const { return static_cast<int>(selected_positions.size()); }
  // 0.0 when the space is empty, else 1 - filtered / original.
  double reduction_rate() const;
  // The number at `index` as a text of digit_count() digits.
  std::string combination(std::size_t index) const;
  // Every kept number as its text, in ascending order.
  std::vector<std::string> combinations() const;
};

// `value` written with `width` digits and leading zeros.
std::string number_text(std::uint32_t value, int width);

Digits normalize_digits(const std::vector<int>& digits);
SscShrinkageResult calculate_shrinkage(const SscShrinkageCriteria& criteria);
// Tests one number; the criteria's digit fields are read as given (the run
// normalises them once before testing every number).
bool sequence_matches(const DigitSequence& sequence, const SscShrinkageCriteria& criteria);

int calculate_ac_value(const DigitSequence& sequence);
int count_consecutive_pairs(const DigitSequence& sequence);
int max_consecutive_run(const DigitSequence& sequence);
bool is_three_digit_straight(const DigitSequence& sequence);
bool is_three_digit_half_straight(const DigitSequence& sequence);

class ShapeNameSet {
 public:
  void insert(ShapeName name) { m_bits |= bit(name); }
  bool contains(ShapeName name) const { return (m_bits & bit(name)) != 0; }
  bool contains(std::string_view text) const;
  bool intersects(ShapeNameSet other) const { return (m_bits & other.m_bits) != 0; }
  bool empty() const { return m_bits == 0; }
  // The names' texts, in the order of ShapeName.
  std::vector<std::string> names() const;
  bool operator==(const ShapeNameSet&) const = default;

 private:
  static std::uint32_t bit(ShapeName name) { return 1u << static_cast<unsigned>(name); }
  std::uint32_t m_bits = 0;
};

ShapeNameSet sequence_shape_names(const DigitSequence& sequence);

}  // namespace ssc_shrinkage
