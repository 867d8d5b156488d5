/*
 * Prepares what a sorting of candidate numbers needs and checks what the user typed to pick from
 * it. A calculation first cleans the rows into a window, takes the digit count from it, limits the
 * star level by that count and then lists the position options. On the picking side, rank text is
 * parsed into intervals, which are expanded into single ranks only once the number of results is
 * known. The functions keep no state between calls; results travel in the returned structs.
 */
#include "数据模块/号码排序公共.h"

#include <limits>

namespace 号码排序 {
namespace {

// Adds an option only if its indices fit the star level and the digit count and are not listed
// yet. The first name given to a set of indices wins, so callers add the special names before the
// generic ones.
void add_option(std::vector<PositionOption>& options, const QString& name, std::vector<int> indices,
                int star_level, int digit_count) {
  if (static_cast<int>(indices.size()) != star_level) {
    return;
  }
  for (int index : indices) {
    if (index < 0 || index >= digit_count) {
      return;
    }
  }
  for (const PositionOption& existing : options) {
    if (existing.indices == indices) {
      return;
    }
  }
  options.push_back({name, std::move(indices)});
}

bool is_separator(QChar ch) {
  return ch.isSpace() || ch == u'，' || ch == u',' || ch == u';' || ch == u'；' || ch == u'|';
}

bool is_dash(QChar ch) { return ch == u'-' || ch == u'~' || ch == u'－' || ch == u'—'; }

// A run of decimal digits read with saturation, so huge texts stay huge
// instead of overflowing.
std::optional<long long> read_digits(QStringView text) {
  if (text.isEmpty()) {
    return std::nullopt;
  }
  // A value below the cap grows to at most about half of the long long range when a digit is
  // appended, so the multiplication cannot overflow.
  constexpr long long kCap = std::numeric_limits<long long>::max() / 20;
  long long value = 0;
  for (QChar ch : text) {
    const int digit = ch.digitValue();
    // The category test turns away characters such as "²", which have a digit value but are not
    // decimal digits; full-width digits pass.
    if (digit < 0 || ch.category() != QChar::Number_DecimalDigit) {
      return std::nullopt;
    }
    value = value >= kCap ? kCap : value * 10 + digit;
  }
  return value;
}

}  // namespace

int effective_star_level(const 宽松数值& star_level, int digit_count) {
  long long level = star_level.整数().value_or(0);
  if (level == 0) {
    level = 1;
  }
  // The upper limit follows the digit count: level 3 on a two-digit draw becomes 2. Negative
  // levels become 1.
  return static_cast<int>(std::clamp<long long>(level, 1, std::clamp(digit_count, 1, 3)));
}

std::vector<PositionOption> generate_position_options(const 宽松数值& digit_count,
                                                      const 宽松数值& star_level) {
  const int n = static_cast<int>(std::clamp<long long>(digit_count.整数().value_or(5), 1, 5));
  const int stars = effective_star_level(star_level, n);
  // Shorter draws use the rightmost names: for three digits the list is 百, 十, 个, and index 0 means
  // 百.
  const QStringList names = 位置简称列表().mid(5 - n);
  std::vector<PositionOption> options;
  if (stars == 1) {
    for (int i = 0; i < n; ++i) {
      add_option(options, names[i], {i}, stars, n);
    }
  } else if (stars == 2) {
    add_option(options, QStringLiteral("前二"), {0, 1}, stars, n);
    // With two digits this is {0, 1} again and is dropped, leaving just "前二". With five digits the
    // loops below likewise skip {0, 1} and {3, 4}, so ten options remain.
    add_option(options, QStringLiteral("后二"), {n - 2, n - 1}, stars, n);
    for (int a = 0; a < n; ++a) {
      for (int b = a + 1; b < n; ++b) {
        add_option(options, names[a] + names[b], {a, b}, stars, n);
      }
    }
  } else {
    add_option(options, QStringLiteral("前三"), {0, 1, 2}, stars, n);
    add_option(options, QStringLiteral("后三"), {n - 3, n - 2, n - 1}, stars, n);
    // Only five digits have a middle three with one digit left over on either side.
    if (n == 5) {
      add_option(options, QStringLiteral("中三"), {1, 2, 3}, stars, n);
    }
    for (int a = 0; a < n; ++a) {
      for (int b = a + 1; b < n; ++b) {
        for (int c = b + 1; c < n; ++c) {
          add_option(options, names[a] + names[b] + names[c], {a, b, c}, stars, n);
        }
      }
    }
  }
  return options;
}

std::vector<WindowDraw> clean_window(std::span<const 桌面开奖记录行> rows, int limit) {
  std::vector<WindowDraw> window;
  // The limit counts raw rows, so the window can end up shorter than the limit. A negative limit
  // is raised to 0 before the cast, which would otherwise turn it into a huge size.
  const std::size_t taken = std::min(rows.size(), static_cast<std::size_t>(std::max(limit, 0)));
  window.reserve(taken);
  for (std::size_t i = 0; i < taken; ++i) {
    const 开奖数字 digits = 读取开奖数字(rows[i].开奖号码);
    if (digits.个数 > 0) {
      window.push_back({rows[i].期号, digits});
    }
  }
  return window;
}

int window_digit_count(const std::vector<WindowDraw>& window, const 宽松数值& digit_count) {
  if (const auto given = digit_count.整数(); given && *given > 0) {
    return static_cast<int>(std::min<long long>(*given, 5));
  }
  // The front draw is the newest when rows come newest first, and clean_window has already dropped
  // draws without digits. The clamp matters because the count covers digits beyond the fifth.
  return window.empty() ? 5 : std::clamp(window.front().digits.个数, 1, 5);
}

std::optional<int> OptionValues::value(const QString& name) const {
  if (!names) {
    return std::nullopt;
  }
  const qsizetype index = names->indexOf(name);
  // The names are shared and the values are not, so the index is checked against this object's own
  // values as well.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
    return std::nullopt;
  }
  return values[static_cast<std::size_t>(index)];
}

bool OptionValues::operator==(const OptionValues& other) const {
  const QStringList empty;
  // Names are compared by content, not by pointer, and a missing list equals an empty one.
  return values == other.values && (names ? *names : empty) == (other.names ? *other.names : empty);
}

std::vector<NumberInterval> parse_intervals(const QString& text) {
  std::vector<NumberInterval> intervals;
  const QString trimmed = text.trimmed();
  qsizetype start = 0;
  while (start < trimmed.size()) {
    while (start < trimmed.size() && is_separator(trimmed[start])) {
      ++start;
    }
    qsizetype end = start;
    while (end < trimmed.size() && !is_separator(trimmed[end])) {
      ++end;
    }
    const QStringView part = QStringView(trimmed).mid(start, end - start);
    start = end;
    if (part.isEmpty()) {
      continue;
    }
    if (const auto single = read_digits(part)) {
      intervals.push_back({*single, *single});
      continue;
    }
    // Starts at 1 and stops before the last character so that both sides hold text: "-5" and "5-"
    // are ignored. The first dash found decides, so "1-2-3" fails on its right side "2-3" and adds
    // nothing.
    for (qsizetype dash = 1; dash + 1 < part.size(); ++dash) {
      if (!is_dash(part[dash])) {
        continue;
      }
      const auto low = read_digits(part.left(dash));
      const auto high = read_digits(part.mid(dash + 1));
      if (low && high) {
        intervals.push_back({std::min(*low, *high), std::max(*low, *high)});
      }
      break;
    }
  }
  return intervals;
}

bool intervals_contain(const std::vector<NumberInterval>& intervals, long long value) {
  return std::any_of(intervals.begin(), intervals.end(),
                     [value](const NumberInterval& interval) { return interval.contains(value); });
}

// Interval lows must not be negative, because values index the table below; parse_intervals meets
// this since it reads digits without a sign.
std::vector<long long> expand_intervals(const std::vector<NumberInterval>& intervals,
                                        long long upper_bound) {
  std::vector<long long> values;
  if (upper_bound < 0) {
    return values;
  }
  // The table reaches only to the largest value left after the cut, so "1-99999999999" with bound
  // 99 needs 100 entries. Without intervals it stays empty.
  long long highest = -1;
  for (const NumberInterval& interval : intervals) {
    highest = std::max(highest, std::min(interval.high, upper_bound));
  }
  std::vector<char> seen(static_cast<std::size_t>(highest + 1), 0);
  for (const NumberInterval& interval : intervals) {
    // An interval that starts above the bound does not enter this loop. "3-5,4,1" with bound 9
    // gives 3, 4, 5, 1.
    for (long long value = interval.low; value <= std::min(interval.high, upper_bound); ++value) {
      if (!seen[static_cast<std::size_t>(value)]) {
        seen[static_cast<std::size_t>(value)] = 1;
        values.push_back(value);
      }
    }
  }
  return values;
}

QStringList usable_keys(const QStringList& keys) {
  QStringList usable;
  for (const QString& key : keys) {
    if (!key.trimmed().isEmpty()) {
      usable.append(key.trimmed());
    }
  }
  return usable;
}

QString candidate_text(int value, int star_level) {
  // Padded with zeros to one digit per star: 7 at three stars is "007".
  return QStringLiteral("%1").arg(value, star_level, 10, QLatin1Char('0'));
}

QString summary_text(int periods, int star_level, int candidates, int options) {
  return QStringLiteral("近%1期，已计算%2星%3个候选号码，共%4个位置口径。")
      .arg(periods)
      .arg(star_level)
      .arg(candidates)
      .arg(options);
}

QString out_of_range_text(int star_level, int detail_count) {
  return QStringLiteral("序号超出范围，当前%1星只支持 0-%2").arg(star_level).arg(detail_count - 1);
}

Calculation begin_calculation(std::span<const 桌面开奖记录行> rows, const 宽松数值& star_level,
                              const 宽松数值& digit_count, int limit) {
  Calculation calculation;
  calculation.window = clean_window(rows, limit);
  // The order matters: the digit count may come from the cleaned window, and the star level
  // depends on the digit count.
  const int digits = window_digit_count(calculation.window, digit_count);
  calculation.star_level = effective_star_level(star_level, digits);
  calculation.options = generate_position_options(digits, calculation.star_level);
  // Ten to the power of the star level, since each position holds one of ten digits: three stars
  // give 1000 candidates.
  calculation.candidates = 1;
  for (int i = 0; i < calculation.star_level; ++i) {
    calculation.candidates *= 10;
  }
  auto names = std::make_shared<QStringList>();
  for (const PositionOption& option : calculation.options) {
    names->append(option.name);
  }
  calculation.names = std::move(names);
  return calculation;
}

// The first failed check sets the message and an empty message means the pick can go on. Returned
// ranks lie in 0..detail_count - 1, which pick_by_rank relies on because it indexes the sorted
// list without a check.
RankCheck check_rank_pick(int detail_count, int star_level, const QString& rank_text,
                          const QStringList& sort_keys, const QString& no_result_text,
                          const QString& ask_text) {
  RankCheck check;
  if (detail_count == 0) {
    check.message = no_result_text;
    return check;
  }
  const std::vector<NumberInterval> parsed = parse_intervals(rank_text);
  if (parsed.empty()) {
    check.message = ask_text;
    return check;
  }
  check.keys = usable_keys(sort_keys);
  if (check.keys.isEmpty()) {
    check.message = QStringLiteral("请先选择一个生成口径");
    return check;
  }
  // Only ranks that exist are expanded, however far the typed range goes.
  check.ranks = expand_intervals(parsed, detail_count - 1);
  if (check.ranks.empty()) {
    check.message = out_of_range_text(star_level, detail_count);
  }
  return check;
}

}  // namespace 号码排序
