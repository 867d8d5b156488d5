/*
 * Turns typed text into a set of digits or a pair of whole-number bounds. Both parsers work on
 * UTF-8 bytes and share the helpers at the top, which is why Chinese words and the wide space are
 * matched as three-byte pieces. The digit parser gathers its finds in a bit mask, so order and
 * duplicates in the text stop mattering, and unpacks the mask at the end. The bounds parser first
 * rewrites the text to one plain form, then splits it, and throws ShrinkageInputError where a
 * bound is not a whole number.
 */
#include "界面模块/实用工具/ssc_shrinkage_text.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

namespace ssc_shrinkage_text_local {

using DigitMask = std::uint16_t;  // bit d: digit d

// Digits must be 0 to 9 to stay within the ten bits used; {1, 4, 7} gives binary 10010010.
template <typename Range>
constexpr DigitMask mask_of(const Range& digits) {
  DigitMask mask = 0;
  for (const int d : digits) {
    mask = static_cast<DigitMask>(mask | (1u << d));
  }
  return mask;
}
// A braced list cannot be deduced as Range, so it needs this overload. The explicit template
// argument sends the call to the template and not back here.
constexpr DigitMask mask_of(std::initializer_list<int> digits) {
  return mask_of<std::initializer_list<int>>(digits);
}
constexpr DigitMask kAll = 0x3ff;

// Walking the bits from 0 upwards yields ascending digits without duplicates.
ssc_shrinkage::Digits digits_of(DigitMask mask) {
  ssc_shrinkage::Digits digits;
  for (int d = 0; d <= 9; ++d) {
    if ((mask & (1u << d)) != 0) {
      digits.push_back(d);
    }
  }
  return digits;
}

// i must lie inside the text. width is written only on true and tells the caller how many bytes to
// step over.
bool is_space_at(std::string_view text, std::size_t i, std::size_t* width) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) {
    *width = 1;
    return true;
  }
  if (text.substr(i, 3) == "\u3000") {
    *width = 3;
    return true;
  }
  return false;
}

std::size_t skip_spaces(std::string_view text, std::size_t i) {
  std::size_t width = 0;
  while (i < text.size() && is_space_at(text, i, &width)) {
    i += width;
  }
  return i;
}

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// Length of a range separator at `i`, or 0.
std::size_t range_separator(std::string_view text, std::size_t i) {
  if (i >= text.size()) {
    return 0;
  }
  if (text[i] == '-' || text[i] == '~') {
    return 1;
  }
  if (text.substr(i, 3) == "至" || text.substr(i, 3) == "到") {
    return 3;
  }
  return 0;
}

// from must not be empty, or the search would match at every step and never end. Stepping past the
// inserted text keeps it from being searched again.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// A whole number with an optional sign, as Python's int() reads one.
std::optional<long long> whole_number(std::string_view text) {
  // from_chars accepts a minus but no plus, so the plus is dropped first. Without the inner check
  // "+-5" would then pass as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  if (text.empty() || (text.size() == 1 && text.front() == '-')) {
    return std::nullopt;
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses leftovers such as the x in "3x", and numbers too large for long long.
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace ssc_shrinkage_text_local

namespace ssc_shrinkage {

using namespace ssc_shrinkage_text_local;

Digits parse_digit_text(std::string_view text, PrimeMode prime_mode) {
  struct Keyword {
    std::string_view word;
    DigitMask digits;
  };
  // 合 is the complement of this mask, so 质 and 合 split the ten digits between them in either mode.
  const DigitMask primes =
      prime_mode == PrimeMode::math ? mask_of(MATH_PRIME_DIGITS) : mask_of(LOTTERY_PRIME_DIGITS);
  const std::array<Keyword, 16> keywords{{
      {"全", kAll},
      {"全部", kAll},
      {"大", mask_of(BIG_DIGITS)},
      {"小", mask_of(SMALL_DIGITS)},
      {"单", mask_of(ODD_DIGITS)},
      {"奇", mask_of(ODD_DIGITS)},
      {"双", mask_of(EVEN_DIGITS)},
      {"偶", mask_of(EVEN_DIGITS)},
      {"质", primes},
      {"合", static_cast<DigitMask>(kAll & ~primes)},
      {"0路", mask_of({0, 3, 6, 9})},
      {"零路", mask_of({0, 3, 6, 9})},
      {"1路", mask_of({1, 4, 7})},
      {"一路", mask_of({1, 4, 7})},
      {"2路", mask_of({2, 5, 8})},
      {"二路", mask_of({2, 5, 8})},
  }};
  DigitMask found = 0;
  // Words match anywhere in the text and their sets are united: 大 with 单 means digits in either
  // set, not in both.
  for (const auto& [word, digits] : keywords) {
    if (text.find(word) != std::string_view::npos) {
      found |= digits;
    }
  }
  // Ranges, left to right without overlap: a digit, a separator, a digit.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_digit_char(text[i])) {
      continue;
    }
    std::size_t j = skip_spaces(text, i + 1);
    const std::size_t separator = range_separator(text, j);
    if (separator == 0) {
      continue;
    }
    j = skip_spaces(text, j + separator);
    if (j < text.size() && is_digit_char(text[j])) {
      const int a = text[i] - '0';
      const int b = text[j] - '0';
      // The ends may come in either order: "8-6" adds 6, 7 and 8.
      for (int d = std::min(a, b); d <= std::max(a, b); ++d) {
        found = static_cast<DigitMask>(found | (1u << d));
      }
      // The end digit is used up and cannot start another range: "1-3-5" adds 1 to 3 here, and 5
      // comes from the pass below.
      i = j;
    }
  }
  // Adds the digits outside ranges. The digit in "1路" is met here too, but already belongs to that
  // word's set.
  for (char c : text) {
    if (is_digit_char(c)) {
      found = static_cast<DigitMask>(found | (1u << (c - '0')));
    }
  }
  return digits_of(found);
}

// Blank text sets neither bound. Spaces are removed wherever they stand, so "3 - 8" reads as
// "3-8".
RangeLimit parse_range_text(std::string_view text, std::string_view field_name) {
  const std::string message = std::string(field_name) + "请输入整数或范围，例如 3-8";
  std::string value(text);
  value = replace_all(value, "，", ",");
  value = replace_all(value, "～", "-");
  value = replace_all(value, "至", "-");
  value = replace_all(value, "到", "-");
  std::string compact;
  for (std::size_t i = 0; i < value.size();) {
    std::size_t width = 0;
    if (is_space_at(value, i, &width)) {
      i += width;
    } else {
      compact.push_back(value[i++]);
    }
  }
  if (compact.empty()) {
    return {};
  }
  std::string_view low;
  std::string_view high;
  const std::string_view all(compact);
  // The comma is tried first so that its bounds may carry a minus: "-5,-2" is -5 to -2. Without a
  // comma the first hyphen splits, so a negative lower bound needs the comma form.
  if (const auto comma = all.find(','); comma != std::string_view::npos) {
    low = all.substr(0, comma);
    high = all.substr(comma + 1);
  } else if (const auto hyphen = all.find('-'); hyphen != std::string_view::npos) {
    // "-8" is at most 8, "3-" at least 3.
    low = all.substr(0, hyphen);
    high = all.substr(hyphen + 1);
  } else {
    // A single number is both bounds: "8" allows exactly 8.
    const auto n = whole_number(all);
    if (!n) {
      throw ShrinkageInputError(message);
    }
    return RangeLimit{*n, *n};
  }
  RangeLimit limit;
  // An empty side leaves its bound unset, so a lone "-" or "," limits nothing.
  if (!low.empty()) {
    limit.minimum = whole_number(low);
    if (!limit.minimum) {
      throw ShrinkageInputError(message);
    }
  }
  if (!high.empty()) {
    limit.maximum = whole_number(high);
    if (!limit.maximum) {
      throw ShrinkageInputError(message);
    }
  }
  // "8-3" becomes 3 to 8 instead of an error.
  if (limit.minimum && limit.maximum && *limit.minimum > *limit.maximum) {
    std::swap(limit.minimum, limit.maximum);
  }
  return limit;
}

}  // namespace ssc_shrinkage
