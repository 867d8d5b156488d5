#pragma once

#include "数据模块/号码位置.h"
#include "数据模块/开奖统计服务.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// What the hot/cold and the omission sorting services share: position
// options, the cleaned window, range texts and per-option value tables.
namespace 号码排序 {

inline const QString 空结果摘要 = QStringLiteral("暂无可分析的真实开奖数据。");
inline const QString 任选列 = QStringLiteral("任选");
inline const QString 号码列 = QStringLiteral("号码");

struct PositionOption {
  QString name;
  std::vector<int> indices;

  bool operator==(const PositionOption&) const = default;
};

std::vector<PositionOption> generate_position_options(const 宽松数值& digit_count,
                                                      const 宽松数值& star_level);
// Requested level clamped to 1..3 and to the digit count (missing or 0 counts as 1).
int effective_star_level(const 宽松数值& star_level, int digit_count);

struct WindowDraw {
  QString issue;
  开奖数字 digits;
};
// The first `limit` rows, those without digits dropped after the cut.
std::vector<WindowDraw> clean_window(std::span<const 桌面开奖记录行> rows, int limit);
int window_digit_count(const std::vector<WindowDraw>& window, const 宽松数值& digit_count);

// A draw's number on an option as a table index (digits read in index
// order), or -1 when the draw has too few digits.
inline int option_number(const 开奖数字& digits, const std::vector<int>& indices) {
  int value = 0;
  for (int index : indices) {
    if (!digits.有(index)) {
      return -1;
    }
    value = value * 10 + digits.数字[static_cast<std::size_t>(index)];
  }
  return value;
}

// Option values of one candidate number, in option order. The names are
// shared by every detail of one result.
struct OptionValues {
  std::shared_ptr<const QStringList> names;
  std::vector<int> values;

  std::optional<int> value(const QString& name) const;
  bool operator==(const OptionValues& other) const;
};

// Typed ranges stay intervals: "1-99999999999" must never be expanded
// value by value.
struct NumberInterval {
  long long low = 0;
  long long high = 0;
  bool contains(long long value) const { return value >= low && value <= high; }
};
// Parts split at "，" "," ";" "；" "|" and white space; "a-b" (also "~",
// "－", "—") is an inclusive range, reversed bounds swapped; plain digits one
// value; anything else ignored. In order of appearance.
std::vector<NumberInterval> parse_intervals(const QString& text);
bool intervals_contain(const std::vector<NumberInterval>& intervals, long long value);
// Every value once, in order of first appearance, only those in 0..upper_bound.
std::vector<long long> expand_intervals(const std::vector<NumberInterval>& intervals,
                                        long long upper_bound);
inline constexpr long long 默认展开上限 = 1000000;

// The non-blank keys, trimmed.
QStringList usable_keys(const QStringList& keys);

QString candidate_text(int value, int star_level);
QString summary_text(int periods, int star_level, int candidates, int options);
QString out_of_range_text(int star_level, int detail_count);

// Sorting by a column: "号码" by number value, an option by its value, any
// other key by the "任选" value. Equal values keep ascending number order.
template <typename Detail, typename Values, typename Optional>
std::vector<Detail> sort_by_column(std::vector<Detail> details, const QString& sort_key,
                                   bool larger_first, Values Detail::*values,
                                   Optional Detail::*optional) {
  const QString key = sort_key.trimmed().isEmpty() ? 任选列 : sort_key.trimmed();
  auto number_of = [](const Detail& d) { return d.number.toInt(); };
  if (key == 号码列) {
    std::stable_sort(details.begin(), details.end(), [&](const Detail& a, const Detail& b) {
      return larger_first ? number_of(a) > number_of(b) : number_of(a) < number_of(b);
    });
    return details;
  }
  int column = -1;
  if (!details.empty() && key != 任选列) {
    const auto& names = (details.front().*values).names;
    column = names ? static_cast<int>(names->indexOf(key)) : -1;
  }
  auto value_of = [&](const Detail& d) {
    return column >= 0 ? (d.*values).values[static_cast<std::size_t>(column)] : d.*optional;
  };
  std::stable_sort(details.begin(), details.end(), [&](const Detail& a, const Detail& b) {
    const int va = value_of(a);
    const int vb = value_of(b);
    if (va != vb) {
      return larger_first ? va > vb : va < vb;
    }
    return number_of(a) < number_of(b);
  });
  return details;
}

// What a calculation starts from: the cleaned window, the effective star
// level, its options and one value table per option.
struct Calculation {
  std::vector<WindowDraw> window;
  int star_level = 1;
  std::vector<PositionOption> options;
  int candidates = 0;
  std::shared_ptr<const QStringList> names;

  bool empty() const { return window.empty() || options.empty(); }
};
Calculation begin_calculation(std::span<const 桌面开奖记录行> rows, const 宽松数值& star_level,
                              const 宽松数值& digit_count, int limit);

// Result fields every sorting result has.
template <typename Result>
Result begin_result(const Calculation& calculation) {
  Result result;
  result.star_level = calculation.star_level;
  result.position_options = calculation.options;
  if (calculation.empty()) {
    result.summary = 空结果摘要;
    return result;
  }
  result.actual_periods = static_cast<int>(calculation.window.size());
  result.start_issue = calculation.window.back().issue;
  result.end_issue = calculation.window.front().issue;
  result.summary =
      summary_text(result.actual_periods, calculation.star_level, calculation.candidates,
                   static_cast<int>(calculation.options.size()));
  return result;
}

// One detail per candidate from table[number * options + option]; the
// "任选" value combines the option values.
template <typename Detail, typename Combine>
std::vector<Detail> build_details(const Calculation& calculation, const std::vector<int>& table,
                                  OptionValues Detail::*values, int Detail::*optional,
                                  Combine combine) {
  std::vector<Detail> details;
  const std::size_t option_count = calculation.options.size();
  details.reserve(static_cast<std::size_t>(calculation.candidates));
  for (int number = 0; number < calculation.candidates; ++number) {
    Detail detail;
    detail.number = candidate_text(number, calculation.star_level);
    OptionValues& option_values = detail.*values;
    option_values.names = calculation.names;
    const auto first = table.begin() + static_cast<std::ptrdiff_t>(number * option_count);
    option_values.values.assign(first, first + static_cast<std::ptrdiff_t>(option_count));
    detail.*optional = combine(option_values.values);
    details.push_back(std::move(detail));
  }
  return details;
}

// The checks of a pick by rank; the ranks to use, or the message to show.
struct RankCheck {
  std::vector<long long> ranks;
  QStringList keys;
  QString message;
};
RankCheck check_rank_pick(int detail_count, int star_level, const QString& rank_text,
                          const QStringList& sort_keys, const QString& no_result_text,
                          const QString& ask_text);

// Picking the numbers at ranks 0..n-1 of each key's order, each once,
// returned in ascending number order.
template <typename Detail, typename SortFn>
QStringList pick_by_rank(const std::vector<Detail>& details, const std::vector<long long>& ranks,
                         const QStringList& keys, SortFn sort_fn) {
  std::vector<char> picked(details.size(), 0);
  for (const QString& key : keys) {
    const std::vector<Detail> sorted = sort_fn(details, key);
    for (long long rank : ranks) {
      picked[static_cast<std::size_t>(sorted[static_cast<std::size_t>(rank)].number.toInt())] = 1;
    }
  }
  QStringList numbers;
  for (const Detail& detail : details) {
    if (picked[static_cast<std::size_t>(detail.number.toInt())]) {
      numbers.append(detail.number);
    }
  }
  return numbers;
}

}  // namespace 号码排序
