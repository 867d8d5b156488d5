/*
 * Turns shrinkage criteria into the list of numbers that meet them. calculate_shrinkage normalises
 * the criteria, narrows the digits each position may take, then walks the product of those digits
 * and keeps the numbers that pass; when the narrowing already settles everything, the product is
 * listed without testing. Digit sets travel as ten-bit masks, so membership, union and exclusion
 * are plain bit operations. compile prepares the masks and enabled limits once per run, and
 * matches reads them for every number walked. Range checks on the criteria's digits and positions
 * happen in normalisation and compile, before the walk begins.
 */
#include "界面模块/实用工具/ssc_shrinkage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ssc_shrinkage_local {

using namespace ssc_shrinkage;

// A set of digits as ten bits.
using DigitMask = std::uint16_t;

// Digits already known to be 0-9 (a tuple, a list or a sequence).
template <typename Range>
constexpr DigitMask mask_of_range(const Range& digits) {
  // The digits {0, 3} give 1 | 8 = 9. Nothing checks d here, so criteria digits that may lie
  // outside 0-9 must go through checked_mask instead.
  DigitMask mask = 0;
  for (int d : digits) {
    mask = static_cast<DigitMask>(mask | (1u << d));
  }
  return mask;
}

constexpr DigitMask mask_of(std::initializer_list<int> digits) { return mask_of_range(digits); }
DigitMask mask_of(const Digits& digits) { return mask_of_range(digits); }

// Reads the bits from 0 up, so the result is ascending and free of duplicates whatever order built
// the mask. for_each_combination needs that order for its ascending output.
Digits digits_of(DigitMask mask) {
  Digits digits;
  for (int d = 0; d < 10; ++d) {
    if ((mask & (1u << d)) != 0) {
      digits.push_back(d);
    }
  }
  return digits;
}

constexpr DigitMask kAllDigits = 0x3FF;
constexpr DigitMask kBig = mask_of({5, 6, 7, 8, 9});
constexpr DigitMask kSmall = mask_of({0, 1, 2, 3, 4});
constexpr DigitMask kOdd = mask_of({1, 3, 5, 7, 9});
constexpr DigitMask kEven = mask_of({0, 2, 4, 6, 8});
// The two prime sets differ in the digit 1 alone. Composite means "not in the chosen set", so 0
// counts as composite in both modes and 1 does in math mode.
constexpr DigitMask kLotteryPrimes = mask_of({1, 2, 3, 5, 7});
constexpr DigitMask kMathPrimes = mask_of({2, 3, 5, 7});
// Index r holds the digits that leave remainder r when divided by 3.
constexpr std::array<DigitMask, 3> kRoads{mask_of({0, 3, 6, 9}), mask_of({1, 4, 7}),
                                          mask_of({2, 5, 8})};

DigitMask prime_digits(PrimeMode mode) {
  return mode == PrimeMode::math ? kMathPrimes : kLotteryPrimes;
}

[[noreturn]] void bad_digit(long long value) {
  throw ShrinkageInputError("号码数字只能是 0-9，当前为 " + std::to_string(value));
}

// The range test has to come before the shift, because shifting by a negative or too large amount
// is undefined. Repeated digits fold into one bit, and an empty list gives 0.
DigitMask checked_mask(const Digits& digits) {
  DigitMask mask = 0;
  for (int d : digits) {
    if (d < 0 || d > 9) {
      bad_digit(d);
    }
    mask = static_cast<DigitMask>(mask | (1u << d));
  }
  return mask;
}

// Counts positions, not distinct digits: 5, 5, 1 against kBig gives 2.
int count_in_set(const DigitSequence& sequence, DigitMask set) {
  int count = 0;
  for (auto d : sequence) {
    count += (set >> d) & 1u;
  }
  return count;
}

int count_road(const DigitSequence& sequence, int road) {
  return count_in_set(sequence, kRoads[static_cast<std::size_t>(road)]);
}

DigitMask distinct_mask(const DigitSequence& sequence) { return mask_of_range(sequence); }

// Longest chain of neighbouring set bits; 9 and 0 do not join.
int longest_run(DigitMask mask) {
  int best = 0;
  int run = 0;
  for (int d = 0; d < 10; ++d) {
    // A missing digit resets the chain. For the digits 1, 2, 3, 7 run reaches 3 at digit 3 and
    // drops to 0 at digit 4, so best stays 3.
    run = (mask & (1u << d)) != 0 ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// The eighteen range limits, in the order of the number test.
enum class Feature {
  sum,
  span,
  ac,
  unique_count,
  repeat_count,
  max_same_count,
  pair_group_count,
  consecutive_pairs,
  max_consecutive_run,
  big_count,
  small_count,
  odd_count,
  even_count,
  prime_count,
  composite_count,
  road0_count,
  road1_count,
  road2_count,
};

// Pairs a limit of the criteria, reached through a member pointer, with the feature whose value it
// bounds.
struct LimitField {
  RangeLimit SscShrinkageCriteria::*field;
  Feature feature;
};

// Normalisation, the product shortcut and compile all loop over this table. A new limit needs a
// row here, or it is neither copied nor tested; the row also needs a Feature and its case in
// feature_value.
constexpr std::array<LimitField, 18> kLimitFields{{
    {&SscShrinkageCriteria::sum_limit, Feature::sum},
    {&SscShrinkageCriteria::span_limit, Feature::span},
    {&SscShrinkageCriteria::ac_limit, Feature::ac},
    {&SscShrinkageCriteria::unique_count_limit, Feature::unique_count},
    {&SscShrinkageCriteria::repeat_count_limit, Feature::repeat_count},
    {&SscShrinkageCriteria::max_same_count_limit, Feature::max_same_count},
    {&SscShrinkageCriteria::pair_group_count_limit, Feature::pair_group_count},
    {&SscShrinkageCriteria::consecutive_pair_limit, Feature::consecutive_pairs},
    {&SscShrinkageCriteria::max_consecutive_run_limit, Feature::max_consecutive_run},
    {&SscShrinkageCriteria::big_count_limit, Feature::big_count},
    {&SscShrinkageCriteria::small_count_limit, Feature::small_count},
    {&SscShrinkageCriteria::odd_count_limit, Feature::odd_count},
    {&SscShrinkageCriteria::even_count_limit, Feature::even_count},
    {&SscShrinkageCriteria::prime_count_limit, Feature::prime_count},
    {&SscShrinkageCriteria::composite_count_limit, Feature::composite_count},
    {&SscShrinkageCriteria::road0_count_limit, Feature::road0_count},
    {&SscShrinkageCriteria::road1_count_limit, Feature::road1_count},
    {&SscShrinkageCriteria::road2_count_limit, Feature::road2_count},
}};

// A number's digit counts, computed once and shared by every feature.
struct Histogram {
  std::array<std::uint8_t, 10> counts{};
  int length = 0;
  int sum = 0;
  DigitMask distinct = 0;

  explicit Histogram(const DigitSequence& sequence) : length(sequence.size()) {
    for (auto d : sequence) {
      ++counts[d];
      sum += d;
      distinct = static_cast<DigitMask>(distinct | (1u << d));
    }
  }
  int unique() const { return __builtin_popcount(distinct); }
  // Counts start at zero, so an empty sequence gives 0.
  int max_same() const { return *std::max_element(counts.begin(), counts.end()); }
};

long long feature_value(Feature feature, const DigitSequence& sequence, const Histogram& h,
                        DigitMask primes) {
  switch (feature) {
    case Feature::sum:
      return h.sum;
    case Feature::span:
      // Highest set bit minus lowest set bit: the digits 2, 5, 9 give 9 - 2 = 7. The length test
      // comes first because both builtins are undefined for a mask of 0.
      return h.length == 0 ? 0 : (31 - __builtin_clz(h.distinct)) - __builtin_ctz(h.distinct);
    case Feature::ac:
      return calculate_ac_value(sequence);
    case Feature::unique_count:
      return h.unique();
    case Feature::repeat_count:
      // Positions beyond the first use of a digit: 11222 gives 5 - 2 = 3.
      return h.length - h.unique();
    case Feature::max_same_count:
      return h.max_same();
    case Feature::pair_group_count:
      // Digits used at least twice, however often: 11222 gives 2, and 11111 gives 1.
      return std::count_if(h.counts.begin(), h.counts.end(), [](int c) { return c >= 2; });
    case Feature::consecutive_pairs:
      return __builtin_popcount(h.distinct & (h.distinct >> 1));
    case Feature::max_consecutive_run:
      return longest_run(h.distinct);
    case Feature::big_count:
      return count_in_set(sequence, kBig);
    case Feature::small_count:
      return count_in_set(sequence, kSmall);
    case Feature::odd_count:
      return count_in_set(sequence, kOdd);
    case Feature::even_count:
      return count_in_set(sequence, kEven);
    case Feature::prime_count:
      return count_in_set(sequence, primes);
    case Feature::composite_count:
      return h.length - count_in_set(sequence, primes);
    case Feature::road0_count:
      return count_road(sequence, 0);
    case Feature::road1_count:
      return count_road(sequence, 1);
    case Feature::road2_count:
      return count_road(sequence, 2);
  }
  // The switch has a case for every Feature, so this line serves only a value outside the
  // enumeration.
  return 0;
}

// The criteria in the form the per-number test reads: digit sets as bits,
// only the enabled limits and rules.
struct CompiledCriteria {
  DigitMask required = 0;
  DigitMask excluded = 0;
  // A flag of its own, because without drag digits drag_or_required still holds the required
  // digits and cannot tell "no drag filter" from a real one.
  bool has_drag = false;
  DigitMask drag_or_required = 0;
  std::vector<std::pair<Feature, RangeLimit>> limits;
  bool has_sum_tail = false;
  DigitMask sum_tails = 0;
  bool has_shapes = false;
  ShapeNameSet shapes;
  std::vector<std::pair<DigitMask, RangeLimit>> groups;
  DigitMask primes = kLotteryPrimes;
  // Borrowed from the criteria passed to compile, which must outlive this object.
  const std::vector<ConditionPredicate>* predicates = nullptr;
  RangeLimit tolerance;
};

// Digits outside 0-9 throw here, so criteria that were not normalised are still range-checked. The
// digits of a group rule are checked only when the rule is enabled.
CompiledCriteria compile(const SscShrinkageCriteria& criteria) {
  CompiledCriteria compiled;
  compiled.required = checked_mask(criteria.required_digits);
  compiled.excluded = checked_mask(criteria.excluded_digits);
  compiled.has_drag = !criteria.drag_digits.empty();
  // Required digits join the drag set; otherwise a required digit missing from the drag list would
  // make every number fail.
  compiled.drag_or_required =
      static_cast<DigitMask>(checked_mask(criteria.drag_digits) | compiled.required);
  for (const auto& [field, feature] : kLimitFields) {
    const RangeLimit& limit = criteria.*field;
    if (limit.is_enabled()) {
      compiled.limits.emplace_back(feature, limit);
    }
  }
  compiled.has_sum_tail = !criteria.sum_tail_digits.empty();
  compiled.sum_tails = checked_mask(criteria.sum_tail_digits);
  for (const ShapeName shape : criteria.shape_types) {
    compiled.has_shapes = true;
    compiled.shapes.insert(shape);
  }
  for (const auto& rule : criteria.group_rules) {
    if (rule.is_enabled()) {
      compiled.groups.emplace_back(checked_mask(rule.digits), rule.count_limit);
    }
  }
  compiled.primes = prime_digits(criteria.prime_mode);
  compiled.predicates = &criteria.condition_predicates;
  compiled.tolerance = criteria.tolerance_limit;
  return compiled;
}

// The mask tests come before the limits, shapes, groups and predicates, so a number that breaks
// one is dropped before the costlier steps. An exception thrown by a predicate passes straight
// through.
bool matches(const DigitSequence& sequence, const CompiledCriteria& c) {
  const Histogram h(sequence);
  // Every required digit must occur at least once, in whatever position.
  if ((h.distinct & c.required) != c.required) {
    return false;
  }
  if ((h.distinct & c.excluded) != 0) {
    return false;
  }
  // Rejects a number with a digit outside the drag and required sets; it need not use all the drag
  // digits.
  if (c.has_drag && (h.distinct & ~c.drag_or_required) != 0) {
    return false;
  }
  for (const auto& [feature, limit] : c.limits) {
    if (!limit.contains(feature_value(feature, sequence, h, c.primes))) {
      return false;
    }
  }
  // With the digits 7 and 8 the sum is 15, so bit 5 of sum_tails decides.
  if (c.has_sum_tail && ((c.sum_tails >> (h.sum % 10)) & 1u) == 0) {
    return false;
  }
  // One shared shape name is enough; the chosen shapes are alternatives, not joint demands.
  if (c.has_shapes && !sequence_shape_names(sequence).intersects(c.shapes)) {
    return false;
  }
  for (const auto& [group, limit] : c.groups) {
    if (!limit.contains(count_in_set(sequence, group))) {
      return false;
    }
  }
  if (c.predicates != nullptr && !c.predicates->empty()) {
    // Every predicate runs: the failure count decides, not the first failure.
    long long failures = 0;
    for (const auto& predicate : *c.predicates) {
      failures += predicate(sequence) ? 0 : 1;
    }
    // The tolerance covers predicates alone; the tests above stay strict. The default limits 0 to
    // 0 demand that all pass, while a minimum of 1 would reject a number that fails none.
    return c.tolerance.contains(failures);
  }
  return true;
}

// An empty selection means all five positions. Duplicates go but the given order stays, so {4, 0,
// 4} becomes {4, 0} and position 4 supplies the leading digit of the numbers.
std::vector<int> normalize_positions(const std::vector<int>& positions) {
  std::vector<int> result;
  const std::vector<int> all{0, 1, 2, 3, 4};
  for (int p : positions.empty() ? all : positions) {
    if (p < 0 || p > 4) {
      throw ShrinkageInputError("时时彩位置只能是 0-4，当前为 " + std::to_string(p));
    }
    if (std::find(result.begin(), result.end(), p) == result.end()) {
      result.push_back(p);
    }
  }
  return result;
}

// Builds a fresh copy, so a field not carried over here falls back to its default for the whole
// run.
SscShrinkageCriteria normalize_criteria(const SscShrinkageCriteria& criteria) {
  SscShrinkageCriteria normal;
  normal.selected_positions = normalize_positions(criteria.selected_positions);
  for (int p : normal.selected_positions) {
    // A position without an entry may take all ten digits, whereas an entry with an empty list
    // leaves it none and ends the run with a warning. Entries for unselected positions are dropped
    // unchecked.
    const auto it = criteria.position_digits.find(p);
    normal.position_digits[p] = it == criteria.position_digits.end()
                                    ? Digits(DIGITS.begin(), DIGITS.end())
                                    : normalize_digits(it->second);
  }
  normal.required_digits = normalize_digits(criteria.required_digits);
  normal.drag_digits = normalize_digits(criteria.drag_digits);
  normal.excluded_digits = normalize_digits(criteria.excluded_digits);
  normal.sum_tail_digits = normalize_digits(criteria.sum_tail_digits);
  for (const auto& [field, feature] : kLimitFields) {
    normal.*field = criteria.*field;
  }
  for (const ShapeName shape : criteria.shape_types) {
    if (std::find(normal.shape_types.begin(), normal.shape_types.end(), shape) ==
        normal.shape_types.end()) {
      normal.shape_types.push_back(shape);
    }
  }
  normal.group_rules = criteria.group_rules;
  normal.prime_mode = criteria.prime_mode;
  normal.condition_predicates = criteria.condition_predicates;
  normal.tolerance_limit = criteria.tolerance_limit;
  return normal;
}

// Position digits, cut down to drag plus required digits if a drag list exists, minus the excluded
// ones. With {1, 2, 3}, drag {2}, required {3} and excluded {3}, only 2 remains. Expects
// normalised criteria: at() throws for a position without an entry.
DigitMask allowed_digits_for_position(const SscShrinkageCriteria& normal, int position) {
  DigitMask allowed = mask_of(normal.position_digits.at(position));
  if (!normal.drag_digits.empty()) {
    allowed &=
        static_cast<DigitMask>(mask_of(normal.drag_digits) | mask_of(normal.required_digits));
  }
  return static_cast<DigitMask>(allowed & ~mask_of(normal.excluded_digits));
}

// True when the narrowed digits alone decide the result. Drag and excluded digits are not asked
// about, since allowed_digits_for_position has already applied them; required digits are, because
// they demand presence somewhere in the number. A new kind of filter must be added here, or it
// would be skipped.
bool can_use_allowed_product_only(const SscShrinkageCriteria& normal) {
  if (!normal.required_digits.empty() || !normal.sum_tail_digits.empty() ||
      !normal.shape_types.empty() || !normal.condition_predicates.empty()) {
    return false;
  }
  if (std::any_of(normal.group_rules.begin(), normal.group_rules.end(),
                  [](const DigitGroupRule& rule) { return rule.is_enabled(); })) {
    return false;
  }
  return std::none_of(kLimitFields.begin(), kLimitFields.end(),
                      [&](const LimitField& f) { return (normal.*(f.field)).is_enabled(); });
}

// Walks every combination of the allowed digits, the first position slowest
// and each position ascending, so the numbers come out ascending.
template <typename Visit>
void for_each_combination(const std::vector<Digits>& allowed, Visit visit) {
  const int n = static_cast<int>(allowed.size());
  std::array<std::size_t, 5> index{};
  std::array<std::uint32_t, 5> weight{};
  std::uint32_t w = 1;
  for (int i = n - 1; i >= 0; --i) {
    // The last position weighs 1 and each one to its left ten times more, so three positions get
    // 100, 10, 1.
    weight[static_cast<std::size_t>(i)] = w;
    w *= 10;
  }
  DigitSequence sequence;
  sequence.resize(n);
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    // Each list must hold at least one digit; calculate_shrinkage returns before the walk if one
    // is empty.
    const int d = allowed[static_cast<std::size_t>(i)][0];
    sequence.set(i, d);
    value += static_cast<std::uint32_t>(d) * weight[static_cast<std::size_t>(i)];
  }
  while (true) {
    visit(sequence, value);
    int i = n - 1;
    for (; i >= 0; --i) {
      const auto k = static_cast<std::size_t>(i);
      const Digits& digits = allowed[k];
      // Works like an odometer: the old digit's share leaves value before the index moves, then
      // the new digit's share is added. With {1, 2} and {0, 5} the values run 10, 15, 20, 25.
      value -= static_cast<std::uint32_t>(digits[index[k]]) * weight[k];
      if (++index[k] < digits.size()) {
        value += static_cast<std::uint32_t>(digits[index[k]]) * weight[k];
        sequence.set(i, digits[index[k]]);
        break;
      }
      // This position has run out, so it returns to its lowest digit and the loop carries on to
      // the position at its left.
      index[k] = 0;
      value += static_cast<std::uint32_t>(digits[0]) * weight[k];
      sequence.set(i, digits[0]);
    }
    // The leftmost position has wrapped too, which means every combination has been visited.
    if (i < 0) {
      return;
    }
  }
}

std::vector<std::uint32_t> generate_product_strings(const std::vector<Digits>& allowed) {
  std::vector<std::uint32_t> numbers;
  // Ten digits means the full set only because the lists come from digits_of, which yields no
  // duplicates.
  const bool all_full =
      std::all_of(allowed.begin(), allowed.end(), [](const Digits& d) { return d.size() == 10; });
  if (all_full) {
    // Every digit everywhere: the numbers are simply 0 .. 10^n - 1.
    std::uint32_t count = 1;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
      count *= 10;
    }
    numbers.resize(count);
    for (std::uint32_t v = 0; v < count; ++v) {
      numbers[v] = v;
    }
    return numbers;
  }
  for_each_combination(
      allowed, [&](const DigitSequence&, std::uint32_t value) { numbers.push_back(value); });
  return numbers;
}

// Indexed by the value of ShapeName, so the order must match the enumeration exactly.
constexpr std::array<std::string_view, kShapeNameCount> kShapeTexts{
    "全不同", "重号", "对子", "不重", "豹子", "三同",   "组三", "一对",   "组六",
    "顺子",   "半顺", "杂六", "四同", "五同", "三带二", "两对", "含连号", "1同"};

}  // namespace ssc_shrinkage_local

namespace ssc_shrinkage {

using namespace ssc_shrinkage_local;

PrimeMode prime_mode_from_text(std::string_view text) {
  return text == "math" ? PrimeMode::math : PrimeMode::lottery;
}

std::string_view prime_mode_text(PrimeMode mode) {
  return mode == PrimeMode::math ? "math" : "lottery";
}

DigitSequence::DigitSequence(std::initializer_list<int> digits) {
  for (int d : digits) {
    // Digits past the fifth are dropped, because push_back has no bounds check of its own and the
    // array holds five.
    if (m_size < m_digits.size()) {
      push_back(d);
    }
  }
}

std::string DigitSequence::text() const {
  std::string text;
  for (auto d : *this) {
    text.push_back(static_cast<char>('0' + d));
  }
  return text;
}

bool DigitSequence::operator==(const DigitSequence& other) const {
  // Lengths are compared as well, so 07 and 7 differ, and stale array slots beyond the size play
  // no part.
  return std::equal(begin(), end(), other.begin(), other.end());
}

double SscShrinkageResult::reduction_rate() const {
  if (original_count <= 0) {
    return 0.0;
  }
  return 1.0 - static_cast<double>(filtered_count) / static_cast<double>(original_count);
}

std::string number_text(std::uint32_t value, int width) {
  // Starting from all zeros supplies the padding: 7 with width 3 becomes 007. A value with more
  // digits than width loses its leading ones, so 123 with width 2 becomes 23.
  std::string text(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i) {
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return text;
}

std::string SscShrinkageResult::combination(std::size_t index) const {
  // An index past the end throws std::out_of_range.
  return number_text(numbers.at(index), digit_count());
}

std::vector<std::string> SscShrinkageResult::combinations() const {
  std::vector<std::string> texts;
  texts.reserve(numbers.size());
  for (auto value : numbers) {
    texts.push_back(number_text(value, digit_count()));
  }
  return texts;
}

// Sorts and removes duplicates by way of the mask: {3, 1, 3} becomes {1, 3}. Throws
// ShrinkageInputError for a digit outside 0-9.
Digits normalize_digits(const std::vector<int>& digits) { return digits_of(checked_mask(digits)); }

SscShrinkageResult calculate_shrinkage(const SscShrinkageCriteria& criteria) {
  const SscShrinkageCriteria normal = normalize_criteria(criteria);
  SscShrinkageResult result;
  result.selected_positions = normal.selected_positions;
  std::vector<Digits> allowed;
  long long original = 1;
  for (int position : normal.selected_positions) {
    allowed.push_back(digits_of(allowed_digits_for_position(normal, position)));
    if (allowed.back().empty()) {
      // Both counts stay 0 and the list stays empty, so reduction_rate gives 0.0 for this result.
      result.warning = "至少有一个位置没有可用号码";
      return result;
    }
    original *= static_cast<long long>(allowed.back().size());
  }
  // The size of the space after narrowing, not 10 to the power of the positions: two positions
  // with 3 and 4 allowed digits give 12. The reduction rate is measured against this.
  result.original_count = original;
  if (can_use_allowed_product_only(normal)) {
    result.numbers = generate_product_strings(allowed);
  } else {
    const CompiledCriteria compiled = compile(normal);
    // Room for the case that every number passes, at most 100000 entries, so the list does not
    // reallocate during the walk.
    result.numbers.reserve(static_cast<std::size_t>(original));
    for_each_combination(allowed, [&](const DigitSequence& sequence, std::uint32_t value) {
      if (matches(sequence, compiled)) {
        result.numbers.push_back(value);
      }
    });
  }
  result.filtered_count = static_cast<long long>(result.numbers.size());
  return result;
}

bool sequence_matches(const DigitSequence& sequence, const SscShrinkageCriteria& criteria) {
  // Compiles the criteria on every call, which is wasteful for many numbers. The digits set per
  // position are not part of this test.
  return matches(sequence, compile(criteria));
}

int calculate_ac_value(const DigitSequence& sequence) {
  const int n = sequence.size();
  if (n < 2) {
    return 0;
  }
  // A repeated digit contributes the difference 0, which counts.
  std::uint16_t differences = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      // Collects distinct absolute differences as bits: 0, 1, 3 gives 1, 3 and 2, so the result is
      // 3 - 2 = 1.
      differences =
          static_cast<std::uint16_t>(differences | (1u << std::abs(sequence[i] - sequence[j])));
    }
  }
  // The clamp is needed when few differences exist: 777 has only the difference 0, and 1 - 2 would
  // be negative.
  return std::max(0, __builtin_popcount(differences) - (n - 1));
}

int count_consecutive_pairs(const DigitSequence& sequence) {
  const DigitMask mask = distinct_mask(sequence);
  // Bit d survives when d and d + 1 are both present, so 0, 1, 2 gives 2. 9 and 0 are not a pair
  // here, unlike in the three-digit straight tests.
  return __builtin_popcount(mask & (mask >> 1));
}

int max_consecutive_run(const DigitSequence& sequence) {
  return longest_run(distinct_mask(sequence));
}

bool is_three_digit_straight(const DigitSequence& sequence) {
  const DigitMask mask = distinct_mask(sequence);
  if (__builtin_popcount(mask) != 3) {
    return false;
  }
  for (int s = 0; s < 10; ++s) {
    // The three neighbours starting at s on a ring where 0 follows 9, so 890 and 901 are
    // straights. Comparing masks ignores the order of the digits: 201 counts like 012.
    const auto ring =
        static_cast<DigitMask>((1u << s) | (1u << ((s + 1) % 10)) | (1u << ((s + 2) % 10)));
    if (ring == mask) {
      return true;
    }
  }
  return false;
}

bool is_three_digit_half_straight(const DigitSequence& sequence) {
  const DigitMask mask = distinct_mask(sequence);
  if (__builtin_popcount(mask) != 3 || is_three_digit_straight(sequence)) {
    return false;
  }
  // Neighbours on the ring: differences of 1, or 9 and 0.
  const DigitMask rotated = static_cast<DigitMask>(((mask >> 1) | (mask << 9)) & kAllDigits);
  // The wrapped bit 0 lands on bit 9, which lets 9 and 0 match. For 0, 5, 9 rotated holds 4, 8 and
  // 9, and bit 9 is shared, so it is a half straight.
  return (mask & rotated) != 0;
}

std::string_view shape_name_text(ShapeName name) {
  return kShapeTexts[static_cast<std::size_t>(name)];
}

std::optional<ShapeName> shape_name_from_text(std::string_view text) {
  for (std::size_t i = 0; i < kShapeTexts.size(); ++i) {
    if (kShapeTexts[i] == text) {
      return static_cast<ShapeName>(i);
    }
  }
  return std::nullopt;
}

bool ShapeNameSet::contains(std::string_view text) const {
  const auto name = shape_name_from_text(text);
  return name && contains(*name);
}

std::vector<std::string> ShapeNameSet::names() const {
  std::vector<std::string> texts;
  for (int i = 0; i < kShapeNameCount; ++i) {
    if (contains(static_cast<ShapeName>(i))) {
      texts.emplace_back(kShapeTexts[static_cast<std::size_t>(i)]);
    }
  }
  return texts;
}

// Collects all names that apply, so one number can carry several: 112 is has_repeat, group_three
// and one_pair. An empty sequence has none.
ShapeNameSet sequence_shape_names(const DigitSequence& sequence) {
  ShapeNameSet names;
  const int n = sequence.size();
  if (n == 0) {
    return names;
  }
  const Histogram h(sequence);
  const int unique = h.unique();
  std::array<std::uint8_t, 10> counts = h.counts;
  // After the descending sort counts[0] is the largest group and counts[1] the next; the index no
  // longer tells the digit.
  std::sort(counts.begin(), counts.end(), std::greater<>());
  names.insert(unique == n ? ShapeName::all_distinct : ShapeName::has_repeat);
  if (n == 2) {
    names.insert(unique == 1 ? ShapeName::pair : ShapeName::no_repeat);
    return names;
  }
  if (n == 3) {
    if (counts[0] == 3) {
      names.insert(ShapeName::leopard);
      names.insert(ShapeName::three_same);
    } else if (counts[0] == 2) {
      names.insert(ShapeName::group_three);
      names.insert(ShapeName::one_pair);
    } else {
      names.insert(ShapeName::group_six);
      // Exactly one of these three joins group_six: 890 is straight, 124 half straight and 135
      // mixed.
      names.insert(is_three_digit_straight(sequence)        ? ShapeName::straight
                   : is_three_digit_half_straight(sequence) ? ShapeName::half_straight
                                                            : ShapeName::mixed_six);
    }
    return names;
  }
  // Lengths 2 and 3 have returned by now, leaving 1, 4 and 5. The branches run from the largest
  // group down, so full_house must be tested before three_same, and two_pairs before one_pair.
  if (n == 1) {
    names.insert(ShapeName::one_same);
  } else if (unique == 1) {
    names.insert(n == 4 ? ShapeName::four_same : ShapeName::five_same);
  } else if (counts[0] == 4) {
    names.insert(ShapeName::four_same);
  } else if (counts[0] == 3 && counts[1] == 2) {
    names.insert(ShapeName::full_house);
  } else if (counts[0] == 3) {
    names.insert(ShapeName::three_same);
  } else if (counts[0] == 2 && counts[1] == 2) {
    names.insert(ShapeName::two_pairs);
  } else if (counts[0] == 2) {
    names.insert(ShapeName::one_pair);
  }
  // Added beside the group name: 1123 is both one_pair and has_run. Four and five digits need
  // three neighbours; for a single digit the bound falls to 1, so it carries this name too.
  if (longest_run(h.distinct) >= std::min(3, n)) {
    names.insert(ShapeName::has_run);
  }
  return names;
}

}  // namespace ssc_shrinkage
