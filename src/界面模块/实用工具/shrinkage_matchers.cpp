/*
 * Tests digit sequences against filter conditions, and builds the lists of values and patterns
 * such conditions can name. Pattern functions turn a sequence into text spelled like the entries
 * of the matching list, so the two sides have to change together. For number lists,
 * parse_combo_text cuts free text into pieces, ComboSet turns them into a table indexed by value,
 * and combo_match or join_combo_match looks candidates up in it. Digit sorting must be chosen
 * alike when parsing and when matching. The match functions end in keep, which combines the hit
 * with the condition's mode.
 */
#include "界面模块/实用工具/shrinkage_matchers.h"

#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace shrinkage_matchers_local {

// Every text of `length` characters over `alphabet`, the last varying fastest.
std::vector<std::string> counting_texts(const std::vector<std::string_view>& alphabet, int length) {
  // Starting from one empty text makes length 0 return that single text. Each pass multiplies the
  // count by the alphabet size: 0, 1, 2 at length 2 gives nine texts, 00, 01, 02, 10 up to 22.
  std::vector<std::string> texts{""};
  for (int i = 0; i < length; ++i) {
    std::vector<std::string> longer;
    longer.reserve(texts.size() * alphabet.size());
    for (const auto& prefix : texts) {
      for (auto character : alphabet) {
        // An alphabet entry is a string and not a char, because a Chinese character takes several
        // bytes in UTF-8.
        longer.push_back(prefix + std::string(character));
      }
    }
    texts = std::move(longer);
  }
  return texts;
}

// The digit is used as an index without a check, so the sequence may hold only 0 to 9.
std::array<int, 10> digit_counts(const ssc_shrinkage::DigitSequence& sequence) {
  std::array<int, 10> counts{};
  for (auto d : sequence) {
    ++counts[d];
  }
  return counts;
}

}  // namespace shrinkage_matchers_local

namespace shrinkage_matchers {

using namespace shrinkage_matchers_local;

// The first character belongs to the digits for which binary_first is true, the second to the
// others. Swapping a pair here would turn the meaning of its patterns around.
std::pair<std::string_view, std::string_view> binary_kind_characters(BinaryKind kind) {
  switch (kind) {
    case BinaryKind::big_small:
      return {"大", "小"};
    case BinaryKind::odd_even:
      return {"奇", "偶"};
    case BinaryKind::prime_composite:
      return {"质", "合"};
    case BinaryKind::yin_yang:
      return {"阴", "阳"};
    case BinaryKind::curve_straight:
      return {"曲", "直"};
  }
  return {};
}

bool binary_first(BinaryKind kind, int digit) {
  const auto in = [digit](const auto& digits) {
    return std::find(digits.begin(), digits.end(), digit) != digits.end();
  };
  switch (kind) {
    case BinaryKind::big_small:
      // 5 is the lowest big digit: 0 to 4 are small and 5 to 9 big.
      return digit >= 5;
    case BinaryKind::odd_even:
      return digit % 2 == 1;
    case BinaryKind::prime_composite:
      // The attribute rows keep 1 as prime whatever the engine's mode.
      return in(ssc_shrinkage::LOTTERY_PRIME_DIGITS);
    case BinaryKind::yin_yang:
      return in(实用工具词汇::YIN_DIGITS);
    case BinaryKind::curve_straight:
      return in(实用工具词汇::CURVE_DIGITS);
  }
  return false;
}

// Two stars take their patterns from a fixed table. Other lengths list the remainders by 3 in
// full: 27 patterns for three stars, 243 for five.
std::vector<std::string> road_patterns(int stars) {
  if (stars == 2) {
    const auto& fixed = 实用工具词汇::TWO_STAR_ROAD_PATTERNS;
    return {fixed.begin(), fixed.end()};
  }
  return counting_texts({"0", "1", "2"}, stars);
}

// The wording changes with the star count, and consecutive_labels returns the spellings of each
// style so that any of them can match.
std::vector<std::string> consecutive_values(int stars) {
  if (stars == 2) {
    return {"不连", "连号"};
  }
  if (stars == 3) {
    return {"不连", "二连", "三连"};
  }
  std::vector<std::string> values{"0连号"};
  // Starts at 2 because a single digit is no run: four stars give 0连号, 2连号, 3连号 and 4连号.
  for (int k = 2; k <= stars; ++k) {
    values.push_back(std::to_string(k) + "连号");
  }
  return values;
}

// The two sides add up to the star count: three stars give 0:3, 1:2, 2:1 and 3:0.
std::vector<std::string> ratio_values(int stars) {
  std::vector<std::string> values;
  for (int k = 0; k <= stars; ++k) {
    values.push_back(std::to_string(k) + ":" + std::to_string(stars - k));
  }
  return values;
}

// For big and small with two stars: 大大, 大小, 小大, 小小.
std::vector<std::string> binary_patterns(BinaryKind kind, int stars) {
  const auto [first, second] = binary_kind_characters(kind);
  return counting_texts({first, second}, stars);
}

std::string_view shape_pattern_label(const DigitSequence& sequence) {
  // Runs per candidate: the distinct digits and the equal pairs tell the
  // occurrence counts apart (five digits: 4+1 has six equal pairs, 3+2 four;
  // 3+1+1 three, 2+2+1 two), without sorting counts or building text.
  const int n = sequence.size();
  unsigned mask = 0;
  int equal_pairs = 0;
  for (int i = 0; i < n; ++i) {
    // One bit for each digit value, so repeats fall together: 1, 2, 1 sets two bits, distinct is
    // 2, and three digits then read AAB.
    mask |= 1u << sequence[i];
    for (int j = i + 1; j < n; ++j) {
      equal_pairs += sequence[i] == sequence[j] ? 1 : 0;
    }
  }
  const int distinct = __builtin_popcount(mask);
  switch (n) {
    case 2:
      return distinct == 1 ? "AA" : "AB";
    case 3:
      return distinct == 1 ? "AAA" : distinct == 2 ? "AAB" : "ABC";
    case 4:
      switch (distinct) {
        case 1:
          return "AAAA";
        case 2:
          // Three equal digits make three pairs, while two doubles make only two.
          return equal_pairs == 3 ? "AAAB" : "AABB";
        case 3:
          return "AABC";
        default:
          return "ABCD";
      }
    case 5:
      switch (distinct) {
        case 1:
          return "AAAAA";
        case 2:
          return equal_pairs == 6 ? "AAAAB" : "AAABB";
        case 3:
          return equal_pairs == 3 ? "AAABC" : "AABBC";
        case 4:
          return "AABCD";
        default:
          return "ABCDE";
      }
    default:
      // Lengths outside 2 to 5 have no pattern, and shape_labels leaves the empty label out.
      return {};
  }
}

std::vector<std::string> shape_labels(const DigitSequence& sequence) {
  std::vector<std::string> labels = ssc_shrinkage::sequence_shape_names(sequence).names();
  if (const auto pattern = shape_pattern_label(sequence); !pattern.empty()) {
    labels.emplace_back(pattern);
  }
  return labels;
}

// Returns the different spellings for one run length, since the lists for two, three and more
// stars word it differently. A run of 4 yields 三连, 连号 and 4连号, so it also satisfies the condition
// for three.
std::vector<std::string_view> consecutive_labels(const DigitSequence& sequence) {
  const int run = ssc_shrinkage::max_consecutive_run(sequence);
  if (run < 2) {
    return {"不连", "0连号"};
  }
  if (run == 2) {
    return {"二连", "2连号", "连号"};
  }
  // The first three entries are placeholders that keep the index equal to the run length; runs
  // below 3 have already returned. std::min keeps longer runs inside the table.
  static constexpr std::array<std::string_view, 11> kRuns{
      "", "", "", "3连号", "4连号", "5连号", "6连号", "7连号", "8连号", "9连号", "10连号"};
  return {"三连", "连号", kRuns[static_cast<std::size_t>(std::min(run, 10))]};
}

// A sequence can carry several labels at once: 1, 3, 2, 4 has a peak at 3 and a dip at 2, and is
// N-shaped as well. Below three digits there is no inner digit to judge, so the list is empty.
std::vector<std::string_view> form_labels(const DigitSequence& sequence) {
  std::vector<std::string_view> labels;
  const int n = sequence.size();
  if (n < 3) {
    return labels;
  }
  bool convex = false;
  bool concave = false;
  for (int i = 1; i + 1 < n; ++i) {
    const int l = sequence[i - 1];
    const int m = sequence[i];
    const int r = sequence[i + 1];
    convex = convex || (m > l && m > r);
    concave = concave || (m < l && m < r);
  }
  bool rising = true;
  bool falling = true;
  for (int i = 1; i < n; ++i) {
    // The comparison is strict, so two equal neighbours rule out both rising and falling.
    rising = rising && sequence[i] > sequence[i - 1];
    falling = falling && sequence[i] < sequence[i - 1];
  }
  if (convex) {
    labels.push_back("凸形号");
  }
  if (concave) {
    labels.push_back("凹形号");
  }
  if (rising) {
    labels.push_back("上山号");
  }
  if (falling) {
    labels.push_back("下山号");
  }
  // Looks at the first four digits only, even when the sequence has five.
  if (n >= 4) {
    const int a = sequence[0];
    const int b = sequence[1];
    const int c = sequence[2];
    const int d = sequence[3];
    if (a < b && b > c && c < d) {
      labels.push_back("N形号");
    }
    if (a > b && b < c && c > d) {
      labels.push_back("W形号");
    }
  }
  return labels;
}

std::string_view two_star_shape_label(const DigitSequence& sequence) {
  if (sequence.size() < 2) {
    return {};
  }
  if (sequence[0] == sequence[1]) {
    return "对子";
  }
  return sequence[0] < sequence[1] ? "上山号" : "下山号";
}

// Writes each digit's remainder by 3, in the form road_patterns uses: 1, 5, 9 becomes 120.
std::string road_pattern_text(const DigitSequence& sequence) {
  std::string text;
  for (auto d : sequence) {
    text.push_back(static_cast<char>('0' + d % 3));
  }
  return text;
}

// Yields one of the texts of binary_patterns for the same kind: 7, 2 as big and small gives 大小.
std::string binary_pattern_text(BinaryKind kind, const DigitSequence& sequence) {
  const auto [first, second] = binary_kind_characters(kind);
  std::string text;
  for (auto d : sequence) {
    text.append(binary_first(kind, d) ? first : second);
  }
  return text;
}

std::string size_level_pattern_text(const DigitSequence& sequence) {
  std::string text;
  for (auto d : sequence) {
    text.append(实用工具词汇::size_level_of(d));
  }
  return text;
}

// Drops one lowest and one highest digit, not every copy of them: 9, 1, 1 sorts to 1, 1, 9 and
// leaves 1. One or two digits are returned whole, since trimming would leave nothing.
std::vector<int> middle_digits(const DigitSequence& sequence) {
  std::vector<int> digits(sequence.begin(), sequence.end());
  std::sort(digits.begin(), digits.end());
  if (digits.size() <= 2) {
    return digits;
  }
  return {digits.begin() + 1, digits.end() - 1};
}

// Values outside 0 to 9 are skipped and duplicates fall together.
DigitSet digit_set(const std::vector<int>& digits) {
  DigitSet set;
  for (int d : digits) {
    if (d >= 0 && d <= 9) {
      set.set(static_cast<std::size_t>(d));
    }
  }
  return set;
}

// For 3, 3, 5 against the group 3 and 5, repeat counts all three places, while without it the
// second 3 is skipped and the count is 2.
int dan_group_hit_count(const DigitSequence& sequence, DigitSet group, bool repeat) {
  int hits = 0;
  DigitSet seen;
  for (auto d : sequence) {
    if (!group.test(d)) {
      continue;
    }
    if (repeat) {
      ++hits;
    } else if (!seen.test(d)) {
      seen.set(d);
      ++hits;
    }
  }
  return hits;
}

PairMetric pair_metric_from_text(std::string_view metric) {
  if (metric == "span") {
    return PairMetric::span;
  }
  if (metric == "sum") {
    return PairMetric::sum;
  }
  if (metric == "sum_tail") {
    return PairMetric::sum_tail;
  }
  if (metric == "diff") {
    return PairMetric::diff;
  }
  if (metric == "product_tail") {
    return PairMetric::product_tail;
  }
  // The message travels in a ShrinkageInputError, the type that user_message treats as a mistake
  // in the input.
  throw ssc_shrinkage::ShrinkageInputError("未知的两码指标类型：" + std::string(metric));
}

int pair_metric_value(int left, int right, PairMetric metric) {
  switch (metric) {
    case PairMetric::span:
      return std::abs(left - right);
    case PairMetric::sum:
      return left + right;
    case PairMetric::sum_tail:
      return (left + right) % 10;
    case PairMetric::diff:
      // The remainder of a negative number is negative in C++, so 10 is added before the second
      // modulo: 3 - 7 = -4 becomes 6, while 7 - 3 gives 4. The order of the two digits matters
      // here, unlike in the other metrics.
      return ((left - right) % 10 + 10) % 10;
    case PairMetric::product_tail:
      return (left * right) % 10;
  }
  return 0;
}

// Turns a pair name into indexes within the sequence. A name that is unknown, or has no positions
// of its own, means every pair: three digits give (0,1), (0,2) and (1,2).
std::vector<std::pair<int, int>> resolve_pairs(std::string_view pair_name, int stars) {
  const std::vector<int> positions = 实用工具词汇::star_positions(stars);
  const int first = positions.front();
  const int n = static_cast<int>(positions.size());
  for (const auto& named : 实用工具词汇::PAIR_NAMES) {
    if (named.name != pair_name || !named.positions) {
      continue;
    }
    const auto [a, b] = *named.positions;
    // Named positions count over the full number and a shorter selection starts later. If it
    // starts at 2, the pair (3,4) becomes (1,2); a pair reaching before the start gives no pairs
    // and so can never hit.
    if (a < first || b < first) {
      return {};
    }
    return {{a - first, b - first}};
  }
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      pairs.emplace_back(i, j);
    }
  }
  return pairs;
}

bool pair_metric_match(const DigitSequence& sequence, const std::vector<std::pair<int, int>>& pairs,
                       PairMetric metric, DigitSet values, ConditionMode mode) {
  bool hit = false;
  for (const auto& [i, j] : pairs) {
    const int value = pair_metric_value(sequence[i], sequence[j], metric);
    // One matching pair is enough. A plain sum can reach 18, so values beyond 9 are ruled out
    // before the set is asked.
    if (value >= 0 && value <= 9 && values.test(static_cast<std::size_t>(value))) {
      hit = true;
      break;
    }
  }
  return keep(hit, mode);
}

bool position_value_match(const DigitSequence& sequence, const std::vector<int>& indexes,
                          DigitSet values, PositionMetric metric, ConditionMode mode) {
  // Without this exit the span would be 0 - 9 = -9 from the starting bounds, which is no valid set
  // index. No positions counts as no hit, and the mode is still applied.
  if (indexes.empty()) {
    return keep(false, mode);
  }
  int sum = 0;
  int low = 9;
  int high = 0;
  for (int i : indexes) {
    sum += sequence[i];
    low = std::min(low, sequence[i]);
    high = std::max(high, sequence[i]);
  }
  // For the digits 7 and 8 the sum tail is 15 % 10 = 5 and the span is 1.
  const int value = metric == PositionMetric::sum_tail ? sum % 10 : high - low;
  return keep(values.test(static_cast<std::size_t>(value)), mode);
}

// Cuts each unbroken digit run into pieces of the given length and keeps the first appearance of
// each. At length 3, "12345678 90" gives 123 and 456; the leftover 78 and the short 90 are
// dropped.
std::vector<std::string> parse_combo_text(std::string_view text, int length, bool group_sort) {
  std::vector<std::string> combos;
  if (length <= 0) {
    return combos;
  }
  // Seen combos by value (one bit each up to six digits), so a 大底 of tens
  // of thousands of numbers is read in one pass rather than compared pairwise.
  constexpr int kTableDigits = 6;
  std::vector<bool> seen_values;
  if (length <= kTableDigits) {
    std::size_t size = 1;
    for (int i = 0; i < length; ++i) {
      size *= 10;
    }
    seen_values.assign(size, false);
  }
  std::unordered_set<std::string> seen_texts;
  const auto first_time = [&](const std::string& piece) {
    // Beyond six digits the value table would need ten million bits or more, so the texts
    // themselves are remembered.
    if (length > kTableDigits) {
      return seen_texts.insert(piece).second;
    }
    std::size_t value = 0;
    for (char c : piece) {
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (seen_values[value]) {
      return false;
    }
    seen_values[value] = true;
    return true;
  };
  const auto add = [&](std::string piece) {
    // Sorted before the duplicate test, so that 321 and 123 count as one combo.
    if (group_sort) {
      std::sort(piece.begin(), piece.end());
    }
    if (first_time(piece)) {
      combos.push_back(std::move(piece));
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      ++end;
    }
    for (std::size_t at = i; at + static_cast<std::size_t>(length) <= end; at += length) {
      add(std::string(text.substr(at, static_cast<std::size_t>(length))));
    }
    i = end;
  }
  return combos;
}

// Answers whether parse_combo_text would find at least one piece, but stops at the first long
// enough run and stores nothing.
bool has_combo_text(std::string_view text, int length) {
  if (length <= 0) {
    return false;
  }
  std::size_t run = 0;
  for (char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run >= static_cast<std::size_t>(length)) {
      return true;
    }
  }
  return false;
}

// Holds one bit for each possible value, 100000 for length 5, so a lookup costs the same however
// many combos were given.
ComboSet::ComboSet(const std::vector<std::string>& combos, int length) {
  std::size_t size = 1;
  for (int i = 0; i < length; ++i) {
    size *= 10;
  }
  m_bits.assign(size, false);
  for (const auto& combo : combos) {
    // Combos of another length are left out, because 012 and 12 would both land on the value 12.
    if (static_cast<int>(combo.size()) != length) {
      continue;
    }
    std::uint32_t value = 0;
    for (char c : combo) {
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (!m_bits[value]) {
      m_bits[value] = true;
      ++m_count;
    }
  }
}

// Reads the chosen positions as one number: 3, 0, 7 with indexes 2 and 0 gives 73, or 37 when
// sorted. The buffer holds five digits and is not checked, so no more than five indexes may be
// passed.
std::uint32_t digits_value(const DigitSequence& sequence, const std::vector<int>& indexes,
                           bool sorted) {
  std::array<int, 5> digits{};
  std::size_t n = 0;
  for (int i : indexes) {
    digits[n++] = sequence[i];
  }
  if (sorted) {
    // At most five digits: insertion sort.
    for (std::size_t i = 1; i < n; ++i) {
      for (std::size_t j = i; j > 0 && digits[j - 1] > digits[j]; --j) {
        std::swap(digits[j - 1], digits[j]);
      }
    }
  }
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < n; ++k) {
    value = value * 10 + static_cast<std::uint32_t>(digits[k]);
  }
  return value;
}

// The set must be built for the length of the sequence, and from sorted combos when group_sort is
// on: 3, 1, 3 is then looked up as 133, which an unsorted entry 313 would not match.
bool combo_match(const DigitSequence& sequence, const ComboSet& combos, bool group_sort,
                 ConditionMode mode) {
  std::uint32_t value = 0;
  if (group_sort) {
    // Counting sort: the digits ascending, without a temporary array.
    std::array<int, 10> counts = digit_counts(sequence);
    for (int d = 0; d < 10; ++d) {
      for (int k = 0; k < counts[static_cast<std::size_t>(d)]; ++k) {
        value = value * 10 + static_cast<std::uint32_t>(d);
      }
    }
  } else {
    for (auto d : sequence) {
      value = value * 10 + d;
    }
  }
  return keep(combos.contains(value), mode);
}

// Counts how many position groups form a listed combo and compares that number with the chosen
// counts. For 1, 2, 3 with groups (0,1) and (1,2) and combos 12 and 23 there are two hits, so
// counts holding only 1 do not match. Empty counts never hit, while a 0 among them accepts a
// sequence without any listed combo.
bool join_combo_match(const DigitSequence& sequence, const std::vector<std::vector<int>>& groups,
                      const ComboSet& combos, const std::vector<int>& counts, bool group_sort,
                      ConditionMode mode) {
  int hits = 0;
  for (const auto& group : groups) {
    hits += combos.contains(digits_value(sequence, group, group_sort)) ? 1 : 0;
  }
  const bool hit = std::find(counts.begin(), counts.end(), hits) != counts.end();
  return keep(hit, mode);
}

}  // namespace shrinkage_matchers
