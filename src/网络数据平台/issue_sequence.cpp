#include "网络数据平台/issue_sequence.h"

#include "网络数据平台/lottery_code_table.h"

#include "common/时钟工具.h"
#include "common/错误类型.h"

#include <QTime>

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace issue_sequence {
namespace {

// QDate's Julian day of 0001-01-01 (proleptic Gregorian) is 1721426; issue ordinals
// count that date as day 1.
constexpr std::int64_t kJulianDayBeforeYearOne = 1721425;
constexpr int kMinutesPerDay = 1440;
constexpr int kSecondsPerDay = 86400;
// Dates beyond this many days from an issue's date would not fit "YYYYMMDD" anyway.
constexpr std::int64_t kMaxDayOffset = 4'000'000;

// Codes and issues seldom carry spaces: ends that are plain ASCII leave the
// view as it is, without the library's scan for every kind of space. Inline
// (as the digit check below): a call costs as much as a comparison's work.
[[gnu::always_inline]] inline QStringView trimmed(QStringView text) {
  const auto plain = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x7F; };
  if (text.isEmpty() || (plain(text.front()) && plain(text.back()))) {
    return text;
  }
  return text.trimmed();
}

// Lookups on a trimmed view: no allocation per lookup.
template <typename Value, std::size_t N>
[[gnu::always_inline]] inline const Value* find_code(
    const lottery_code_table::CodeTable<Value, N>& table, const QString& lottery_code) {
  return table.find(trimmed(lottery_code));
}

using lottery_code_table::code_table;

constexpr DailyPeriodRule k30s{2880, 4};
constexpr DailyPeriodRule k1min{1440, 4};
constexpr DailyPeriodRule k3min{480, 3};
constexpr DailyPeriodRule k5min{288, 3};

[[gnu::always_inline]] inline const auto& daily_rules() {
  static const auto rules = code_table<DailyPeriodRule>({
      {u"trx_30s", k30s},      {u"qiqu_tx_ffc", k1min}, {u"qiqu_qq_ffc", k1min},
      {u"eth_ffc", k1min},     {u"trx_ffc", k1min},     {u"bnb_ffc", k1min},
      {u"new_eth_ffc", k1min}, {u"hash_ffc", k1min},    {u"bnb_btc_ffc", k1min},
      {u"bnb_eth_ffc", k1min}, {u"hanoi_ffc", k1min},   {u"qiqu_tx_3fc", k3min},
      {u"qiqu_qq_3fc", k3min}, {u"eth_3fc", k3min},     {u"trx_3fc", k3min},
      {u"bnb_3fc", k3min},     {u"hash_3fc", k3min},    {u"bnb_btc_3fc", k3min},
      {u"bnb_eth_3fc", k3min}, {u"qiqu_tx_5fc", k5min}, {u"qiqu_qq_5fc", k5min},
      {u"eth_5fc", k5min},     {u"trx_5fc", k5min},     {u"bnb_5fc", k5min},
      {u"hash_5fc", k5min},    {u"bnb_btc_5fc", k5min}, {u"bnb_eth_5fc", k5min},
      {u"hanoi_5fc", k5min},
  });
  return rules;
}

[[gnu::always_inline]] inline const auto& minute_intervals() {
  static const auto intervals = code_table<int>({
      {u"qiqu_tx_ffc", 1},
      {u"qiqu_qq_ffc", 1},
      {u"qiqu_tx_3fc", 3},
      {u"qiqu_qq_3fc", 3},
      {u"qiqu_tx_5fc", 5},
      {u"qiqu_qq_5fc", 5},
  });
  return intervals;
}

bool is_ascii_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

[[gnu::always_inline]] inline bool all_ascii_digits(QStringView text) {
  // four characters a step: each 16-bit lane must be 0x003k with k <= 9
  constexpr std::uint64_t kHigh = 0xFFF0FFF0FFF0FFF0;
  constexpr std::uint64_t kDigitHigh = 0x0030003000300030;
  constexpr std::uint64_t kLow = 0x000F000F000F000F;
  constexpr std::uint64_t kPastNine = 0x0006000600060006;
  constexpr std::uint64_t kCarry = 0x0010001000100010;
  const QChar* c = text.data();
  const QChar* const end = c + text.size();
  for (; end - c >= 4; c += 4) {
    std::uint64_t lanes = 0;
    std::memcpy(&lanes, c, sizeof lanes);
    if ((lanes & kHigh) != kDigitHigh || (((lanes & kLow) + kPastNine) & kCarry) != 0) {
      return false;
    }
  }
  // a loop of its own: the predicate's address handed to an algorithm is
  // called for every character
  for (; c != end; ++c) {
    if (c->unicode() < u'0' || c->unicode() > u'9') {
      return false;
    }
  }
  return !text.isEmpty();
}

// Only called on short runs of ASCII digits.
int digits_value(QStringView text) {
  int value = 0;
  for (QChar c : text) {
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

std::optional<QDate> parse_yyyymmdd(QStringView digits) {
  const QDate date(digits_value(digits.first(4)), digits_value(digits.sliced(4, 2)),
                   digits_value(digits.sliced(6, 2)));
  if (!date.isValid()) {
    return std::nullopt;
  }
  return date;
}

std::int64_t day_number(const QDate& date) { return date.toJulianDay() - kJulianDayBeforeYearOne; }

bool fits_issue_date(const QDate& date) {
  return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

// Issues are formatted on hot paths (plans, gap scans); plain digit writing avoids
// the locale machinery of QDate::toString and QString::arg.
// A number as an issue writes it: a '-' when negative, zeros up to `width`
// digits, the digits.
class PaddedNumber {
 public:
  PaddedNumber(std::int64_t value, int width) : negative_(value < 0) {
    std::uint64_t magnitude =
        negative_ ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : std::uint64_t(value);
    char16_t* first = std::end(digits_);
    do {
      *--first = static_cast<char16_t>(u'0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    first_ = static_cast<int>(first - digits_);
    pad_ = std::max(0, width - (kDigits - first_));
  }

  qsizetype size() const { return qsizetype(negative_) + pad_ + (kDigits - first_); }

  // Writes the number at `out`; the position after it.
  QChar* write(QChar* out) const {
    if (negative_) *out++ = u'-';
    out = std::fill_n(out, pad_, QChar(u'0'));
    return std::copy(digits_ + first_, std::end(digits_), out);
  }

 private:
  static constexpr int kDigits = 20;  // the digits of 2^64
  char16_t digits_[kDigits];
  int first_ = kDigits;
  int pad_ = 0;
  bool negative_;
};

// `head` followed by the numbers, made at its final size at once: appended
// piece by piece, the string grows (and may move) on the way.
template <typename... Numbers>
QString issue_text(QStringView head, const Numbers&... numbers) {
  QString out(head.size() + (numbers.size() + ...), Qt::Uninitialized);
  QChar* end = std::copy(head.begin(), head.end(), out.data());
  ((end = numbers.write(end)), ...);
  return out;
}

QString zero_padded(std::int64_t value, int width) {
  return issue_text({}, PaddedNumber(value, width));
}

QString format_date_period(const QDate& date, std::int64_t period, int width) {
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);  // one calendar conversion instead of three
  return issue_text({}, PaddedNumber(year, 4), PaddedNumber(month, 2), PaddedNumber(day, 2),
                    PaddedNumber(period, width));
}

// The same for a date whose "YYYYMMDD" is at hand, as an issue of that day
// writes it: no calendar conversion.
QString format_date_period(QStringView date_digits, std::int64_t period, int width) {
  return issue_text(date_digits, PaddedNumber(period, width));
}

// The issue at zero-based `position` counted from period 1 of `date`; empty text when
// the position lies before that day or the date leaves the four-digit years.
QString issue_at_position(const QDate& date, std::int64_t position, const DailyPeriodRule& rule) {
  if (position < 0) {
    return {};
  }
  const std::int64_t day_offset = position / rule.periods_per_day;
  if (day_offset > kMaxDayOffset) {
    return {};
  }
  const QDate moved = date.addDays(day_offset);
  if (!fits_issue_date(moved)) {
    return {};
  }
  return format_date_period(moved, position % rule.periods_per_day + 1, rule.period_width);
}

QString issue_from_ordinal(std::int64_t ordinal, const DailyPeriodRule& rule) {
  const std::int64_t position = ordinal - 1;
  const QDate date =
      QDate::fromJulianDay(position / rule.periods_per_day + kJulianDayBeforeYearOne);
  return format_date_period(date, position % rule.periods_per_day + 1, rule.period_width);
}

// "8 + width digits that start with a real date": the shape a daily issue must have
// before its period is even looked at.
struct DailyShape {
  QDate date;
  int period;
};

std::optional<DailyShape> daily_shape(QStringView trimmed, const DailyPeriodRule& rule) {
  if (trimmed.size() != 8 + rule.period_width || !all_ascii_digits(trimmed)) {
    return std::nullopt;
  }
  const auto date = parse_yyyymmdd(trimmed.first(8));
  if (!date) {
    return std::nullopt;
  }
  return DailyShape{*date, digits_value(trimmed.sliced(8))};
}

// The daily issue of a trimmed text under its lottery's rule.
std::optional<DailyPeriodIssue> parse_daily(QStringView trimmed, const DailyPeriodRule& rule) {
  const auto shape = daily_shape(trimmed, rule);
  if (!shape || shape->period < 1 || shape->period > rule.periods_per_day) {
    return std::nullopt;
  }
  return DailyPeriodIssue{shape->date, shape->period, rule.periods_per_day, rule.period_width};
}

// Unsigned decimal arithmetic on digit strings, so plain issue numbers of any length
// advance exactly.
std::string strip_leading_zeros(std::string digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : digits.substr(first);
}

QStringView without_leading_zeros(QStringView digits) {
  qsizetype first = 0;
  while (first + 1 < digits.size() && digits[first] == QLatin1Char('0')) {
    ++first;
  }
  return digits.sliced(first);
}

// Where two texts of one length first differ (their length when nowhere),
// four code units at a time.
[[gnu::always_inline]] inline qsizetype first_difference(QStringView x, QStringView y) {
  static_assert(std::endian::native == std::endian::little, "the lowest lane is the first");
  const QChar* p = x.data();
  const QChar* r = y.data();
  const QChar* const end = p + x.size();
  for (; end - p >= 4; p += 4, r += 4) {
    std::uint64_t lanes_x = 0;
    std::uint64_t lanes_y = 0;
    std::memcpy(&lanes_x, p, sizeof lanes_x);
    std::memcpy(&lanes_y, r, sizeof lanes_y);
    if (lanes_x != lanes_y) {
      return (p - x.data()) + std::countr_zero(lanes_x ^ lanes_y) / 16;
    }
  }
  for (; p != end; ++p, ++r) {
    if (*p != *r) {
      break;
    }
  }
  return p - x.data();
}

// Numeric order of two ASCII digit runs of any length.
int compare_digits(QStringView a, QStringView b) {
  // runs of one length order as their code units, leading zeros and all
  const bool same_length = a.size() == b.size();
  const QStringView x = same_length ? a : without_leading_zeros(a);
  const QStringView y = same_length ? b : without_leading_zeros(b);
  if (x.size() != y.size()) {
    return x.size() < y.size() ? -1 : 1;
  }
  // digits of one length order as their code units: the first that differs
  // decides
  const qsizetype at = first_difference(x, y);
  if (at == x.size()) {
    return 0;
  }
  return x[at] < y[at] ? -1 : 1;
}

std::string add_digits(const std::string& a, const std::string& b) {
  std::string result;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    const int sum = da + db + carry;
    result.push_back(static_cast<char>('0' + sum % 10));
    carry = sum / 10;
  }
  std::reverse(result.begin(), result.end());
  return strip_leading_zeros(result);
}

// a - b for a >= b.
std::string subtract_digits(const std::string& a, const std::string& b) {
  std::string result;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    borrow = d < 0 ? 1 : 0;
    result.push_back(static_cast<char>('0' + (d + 10) % 10));
  }
  std::reverse(result.begin(), result.end());
  return strip_leading_zeros(result);
}

std::string magnitude_digits(std::int64_t value) {
  const std::uint64_t magnitude =
      value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : std::uint64_t(value);
  return std::to_string(magnitude);
}

QString increment_plain_number(QStringView text, std::int64_t increment) {
  const auto first_digit = std::find_if(text.begin(), text.end(), is_ascii_digit);
  if (first_digit == text.end()) {
    return {};
  }
  const qsizetype prefix_length = first_digit - text.begin();
  const QStringView number_part = text.sliced(prefix_length);
  if (!all_ascii_digits(number_part)) {
    return {};
  }
  std::int64_t sum = 0;
  // up to 18 ASCII digits are below 10^18 and read without the locale's
  // number parsing
  const bool short_number = number_part.size() <= 18;
  std::int64_t value = 0;
  for (qsizetype i = 0; short_number && i < number_part.size(); ++i) {
    value = value * 10 + (number_part[i].unicode() - u'0');
  }
  if (short_number && !__builtin_add_overflow(value, increment, &sum)) {
    if (sum < 0) {
      return {};
    }
    return issue_text(text.first(prefix_length),
                      PaddedNumber(sum, static_cast<int>(number_part.size())));
  }
  // Longer numbers are counted on exactly as digit strings.
  const std::string number = number_part.toLatin1().toStdString();
  const std::string step = magnitude_digits(increment);
  std::string digits;
  if (increment >= 0) {
    digits = add_digits(number, step);
  } else {
    const std::string value = strip_leading_zeros(number);
    if (value.size() < step.size() || (value.size() == step.size() && value < step)) {
      return {};
    }
    digits = subtract_digits(value, step);
  }
  QString result;
  result.reserve(text.size() + 1);
  result.append(text.first(prefix_length));
  for (auto pad = static_cast<qsizetype>(digits.size()); pad < number_part.size(); ++pad) {
    result.append(QLatin1Char('0'));
  }
  result.append(QLatin1String(digits.data(), static_cast<qsizetype>(digits.size())));
  return result;
}

// Text order by code point, as the issues' own order when nothing better applies.
int compare_code_points(QStringView a, QStringView b) {
  const QList<uint> x = a.toUcs4();
  const QList<uint> y = b.toUcs4();
  const auto [ix, iy] = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
  if (ix == x.end()) {
    return iy == y.end() ? 0 : -1;
  }
  if (iy == y.end()) {
    return 1;
  }
  return *ix < *iy ? -1 : 1;
}

QDateTime beijing_time(const QDate& date, const QTime& time) {
  return QDateTime(date, time, Qt::OffsetFromUTC, 时钟::北京时区偏移秒);
}

// Minute stamps as whole minutes since day 1, so gaps are simple arithmetic.
std::optional<std::int64_t> minute_number(const QString& issue) {
  const QString trimmed = issue.trimmed();
  if (trimmed.size() != 12 || !all_ascii_digits(trimmed)) {
    return std::nullopt;
  }
  const auto date = parse_yyyymmdd(QStringView(trimmed).first(8));
  const int hour = digits_value(QStringView(trimmed).mid(8, 2));
  const int minute = digits_value(QStringView(trimmed).mid(10, 2));
  if (!date || hour > 23 || minute > 59) {
    return std::nullopt;
  }
  return day_number(*date) * kMinutesPerDay + hour * 60 + minute;
}

QString format_minute_number(std::int64_t minutes) {
  const QDate date = QDate::fromJulianDay(minutes / kMinutesPerDay + kJulianDayBeforeYearOne);
  const std::int64_t minute_of_day = minutes % kMinutesPerDay;
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  return issue_text({}, PaddedNumber(year, 4), PaddedNumber(month, 2), PaddedNumber(day, 2),
                    PaddedNumber(minute_of_day / 60, 2), PaddedNumber(minute_of_day % 60, 2));
}

int sample_limit(int max_sample_count) { return std::max(0, max_sample_count); }

}  // namespace

std::int64_t DailyPeriodIssue::ordinal() const {
  return day_number(issue_date) * periods_per_day + period;
}

std::optional<DailyPeriodRule> get_daily_period_issue_rule(const QString& lottery_code) {
  const DailyPeriodRule* rule = find_code(daily_rules(), lottery_code);
  return rule ? std::optional(*rule) : std::nullopt;
}

bool is_daily_period_lottery_code(const QString& lottery_code) {
  return find_code(daily_rules(), lottery_code) != nullptr;
}

bool is_yearly_period_lottery_code(const QString& lottery_code) {
  const QStringView code = QStringView(lottery_code).trimmed();
  return code == u"pl3" || code == u"pl5" || code == u"fc3d";
}

std::optional<int> get_minute_issue_interval(const QString& lottery_code) {
  const int* interval = find_code(minute_intervals(), lottery_code);
  return interval ? std::optional(*interval) : std::nullopt;
}

bool is_qiqu_lottery_code(const QString& lottery_code) {
  return find_code(minute_intervals(), lottery_code) != nullptr;
}

std::optional<DailyPeriodIssue> parse_daily_period_issue(const QString& lottery_code,
                                                         const QString& issue) {
  const DailyPeriodRule* rule = find_code(daily_rules(), lottery_code);
  if (!rule) {
    return std::nullopt;
  }
  return parse_daily(trimmed(issue), *rule);
}

std::optional<YearlyPeriodIssue> parse_yearly_period_issue(const QString& lottery_code,
                                                           const QString& issue) {
  if (!is_yearly_period_lottery_code(lottery_code)) {
    return std::nullopt;
  }
  const QString trimmed = issue.trimmed();
  if (trimmed.size() != 7 || !all_ascii_digits(trimmed)) {
    return std::nullopt;
  }
  const int year = digits_value(QStringView(trimmed).first(4));
  const int period = digits_value(QStringView(trimmed).mid(4));
  if (year < 2000 || period < 1) {
    return std::nullopt;
  }
  return YearlyPeriodIssue{year, period, 3};
}

std::optional<QDateTime> parse_minute_issue(const QString& issue) {
  const auto minutes = minute_number(issue);
  if (!minutes) {
    return std::nullopt;
  }
  const QDate date = QDate::fromJulianDay(*minutes / kMinutesPerDay + kJulianDayBeforeYearOne);
  const int minute_of_day = static_cast<int>(*minutes % kMinutesPerDay);
  return beijing_time(date, QTime(minute_of_day / 60, minute_of_day % 60));
}

QString format_minute_issue(const QDateTime& time) {
  return time.toString(QStringLiteral("yyyyMMddHHmm"));
}

QString format_daily_period_issue(const DailyPeriodIssue& value) {
  return format_date_period(value.issue_date, value.period, value.period_width);
}

QString format_daily_period_issue(const QDate& date, std::optional<std::int64_t> period,
                                  std::optional<int> period_width) {
  if (!period || !period_width) {
    throw 无效值错误(
        QStringLiteral("period and period_width are required when formatting from date"));
  }
  return format_date_period(date, *period, *period_width);
}

QString format_qiqu_daily_period_issue(const QString& lottery_code, const QDateTime& time) {
  const auto interval_found = get_minute_issue_interval(lottery_code);
  if (!interval_found || !time.isValid()) {
    return {};
  }
  const int interval = std::max(1, *interval_found);
  const int minute_of_day = time.time().hour() * 60 + time.time().minute();
  if (minute_of_day % interval != 0) {
    return {};
  }
  const int periods_per_day = kMinutesPerDay / interval;
  const int width = interval == 1 ? 4 : 3;
  if (minute_of_day == 0) {
    const QDate previous_day = time.date().addDays(-1);
    return fits_issue_date(previous_day) ? format_date_period(previous_day, periods_per_day, width)
                                         : QString();
  }
  return format_date_period(time.date(), minute_of_day / interval, width);
}

std::optional<QDateTime> daily_period_issue_to_display_datetime(const QString& lottery_code,
                                                                const QString& issue) {
  const auto parsed = parse_daily_period_issue(lottery_code, issue);
  if (!parsed || kSecondsPerDay % parsed->periods_per_day != 0) {
    return std::nullopt;
  }
  const int interval = kSecondsPerDay / parsed->periods_per_day;
  const QDateTime midnight = beijing_time(parsed->issue_date, QTime(0, 0));
  if (parsed->period == parsed->periods_per_day) {
    return midnight.addDays(1);
  }
  return midnight.addSecs(static_cast<qint64>(parsed->period) * interval);
}

namespace {

// The daily issue `increment` periods on from a parsed one; empty text where
// none exists.
QString advance_daily(const DailyPeriodIssue& parsed, std::int64_t increment) {
  std::int64_t position = 0;
  if (__builtin_add_overflow(std::int64_t(parsed.period - 1), increment, &position)) {
    return {};
  }
  return issue_at_position(parsed.issue_date, position,
                           {parsed.periods_per_day, parsed.period_width});
}

}  // namespace

QString increment_daily_period_issue(const QString& lottery_code, const QString& current_issue,
                                     std::int64_t increment) {
  const auto parsed = parse_daily_period_issue(lottery_code, current_issue);
  return parsed ? advance_daily(*parsed, increment) : QString();
}

QString increment_issue_number(const QString& lottery_code, const QString& current_issue,
                               std::int64_t increment) {
  // views and one rule lookup: issues are advanced by the thousand in plans
  // and gap scans
  const QStringView issue = trimmed(current_issue);
  if (issue.isEmpty()) {
    return {};
  }
  if (const DailyPeriodRule* rule = find_code(daily_rules(), lottery_code)) {
    if (const auto parsed = parse_daily(issue, *rule)) {
      // within the same day (all but the last period of each) the date stays
      // as written, without a calendar conversion
      std::int64_t position = 0;
      if (!__builtin_add_overflow(std::int64_t(parsed->period - 1), increment, &position) &&
          position >= 0 && position < rule->periods_per_day) {
        return format_date_period(issue.first(8), position + 1, rule->period_width);
      }
      QString daily = advance_daily(*parsed, increment);
      if (!daily.isEmpty()) {
        return daily;
      }
    }
  }
  // Yearly issues take this path too and do not restart at a new year; every caller
  // advances within one plan or one draw, never across a year's end.
  return increment_plain_number(issue, increment);
}

QString normalize_overflow_daily_period_issue(const QString& lottery_code,
                                              const QString& issue_number) {
  const auto rule = get_daily_period_issue_rule(lottery_code);
  if (!rule) {
    return {};
  }
  const auto shape = daily_shape(issue_number.trimmed(), *rule);
  if (!shape || shape->period <= rule->periods_per_day) {
    return {};
  }
  return issue_at_position(shape->date, shape->period - 1, *rule);
}

bool daily_period_issue_has_invalid_boundary(const QString& lottery_code,
                                             const QString& start_issue, const QString& end_issue) {
  const auto rule = get_daily_period_issue_rule(lottery_code);
  if (!rule) {
    return false;
  }
  for (const QString* end : {&start_issue, &end_issue}) {
    const auto shape = daily_shape(end->trimmed(), *rule);
    if (shape && (shape->period < 1 || shape->period > rule->periods_per_day)) {
      return true;
    }
  }
  return false;
}

bool is_issue_at_or_after(const QString& lottery_code, const QString& actual_issue,
                          const QString& expected_issue) {
  const QStringView actual = trimmed(actual_issue);
  const QStringView expected = trimmed(expected_issue);
  if (actual.isEmpty() || expected.isEmpty()) {
    return false;
  }
  if (const DailyPeriodRule* rule = find_code(daily_rules(), lottery_code)) {
    const auto actual_daily = parse_daily(actual, *rule);
    const auto expected_daily = actual_daily ? parse_daily(expected, *rule) : std::nullopt;
    if (actual_daily && expected_daily) {
      return actual_daily->ordinal() >= expected_daily->ordinal();
    }
  }
  // Texts of one length: the first code unit that differs orders digit runs
  // and, where neither is half of a surrogate pair, code points alike, so
  // neither text is checked for digits.
  if (actual.size() == expected.size()) {
    const qsizetype at = first_difference(actual, expected);
    if (at == actual.size()) {
      return true;
    }
    if (!actual[at].isSurrogate() && !expected[at].isSurrogate()) {
      return actual[at] > expected[at];
    }
  }
  if (all_ascii_digits(actual) && all_ascii_digits(expected)) {
    return compare_digits(actual, expected) >= 0;
  }
  return compare_code_points(actual, expected) >= 0;
}

std::optional<MissingIssueSegments> detect_minute_issue_segments(const QString& lottery_code,
                                                                 const QStringList& issues,
                                                                 int max_sample_count) {
  const auto interval = get_minute_issue_interval(lottery_code);
  if (!interval) {
    return std::nullopt;
  }
  const int step = std::max(1, *interval);
  std::set<std::int64_t> times;
  for (const QString& issue : issues) {
    if (const auto minutes = minute_number(issue)) {
      times.insert(*minutes);
    }
  }
  MissingIssueSegments segments;
  const QString code = lottery_code.trimmed();
  const int limit = sample_limit(max_sample_count);
  if (times.size() < 2) {
    return segments;
  }
  for (auto older = times.begin(), newer = std::next(older); newer != times.end();
       ++older, ++newer) {
    if (*newer <= *older + step) {
      continue;
    }
    // Missing stamps are older + k·step for every k ≥ 1 that stays before the newer one.
    const std::int64_t count = (*newer - *older + step - 1) / step - 1;
    QStringList samples;
    for (std::int64_t k = 1; k <= count && samples.size() < limit; ++k) {
      samples << format_minute_number(*older + k * step);
    }
    segments.push_back({code, format_minute_number(*older + step),
                        format_minute_number(*older + count * step), count, samples});
  }
  return segments;
}

std::optional<MissingIssueSegments> detect_daily_period_issue_segments(const QString& lottery_code,
                                                                       const QStringList& issues,
                                                                       int max_sample_count) {
  const auto rule = get_daily_period_issue_rule(lottery_code);
  if (!rule) {
    return std::nullopt;
  }
  std::set<std::int64_t> ordinals;
  for (const QString& issue : issues) {
    if (const auto parsed = parse_daily_period_issue(lottery_code, issue)) {
      ordinals.insert(parsed->ordinal());
    }
  }
  MissingIssueSegments segments;
  const QString code = lottery_code.trimmed();
  const int limit = sample_limit(max_sample_count);
  if (ordinals.size() < 2) {
    return segments;
  }
  for (auto older = ordinals.begin(), newer = std::next(older); newer != ordinals.end();
       ++older, ++newer) {
    const std::int64_t difference = *newer - *older;
    if (difference <= 1) {
      continue;
    }
    QStringList samples;
    for (std::int64_t k = 1; k < difference && samples.size() < limit; ++k) {
      samples << issue_from_ordinal(*older + k, *rule);
    }
    segments.push_back({code, issue_from_ordinal(*older + 1, *rule),
                        issue_from_ordinal(*newer - 1, *rule), difference - 1, samples});
  }
  return segments;
}

std::optional<MissingIssueSegments> detect_yearly_period_issue_segments(const QString& lottery_code,
                                                                        const QStringList& issues,
                                                                        int max_sample_count) {
  if (!is_yearly_period_lottery_code(lottery_code)) {
    return std::nullopt;
  }
  std::set<std::pair<int, int>> parsed_issues;
  for (const QString& issue : issues) {
    if (const auto parsed = parse_yearly_period_issue(lottery_code, issue)) {
      parsed_issues.insert({parsed->year, parsed->period});
    }
  }
  if (parsed_issues.empty()) {
    return std::nullopt;
  }
  MissingIssueSegments segments;
  const QString code = lottery_code.trimmed();
  const int limit = sample_limit(max_sample_count);
  const auto format = [](int year, int period) {
    return QString::number(year) + zero_padded(period, 3);
  };
  for (auto older = parsed_issues.begin(), newer = std::next(older); newer != parsed_issues.end();
       ++older, ++newer) {
    // Numbering restarts every year, so nothing is missing across a change of year.
    const auto [year, period] = *older;
    if (newer->first != year || newer->second - period <= 1) {
      continue;
    }
    QStringList samples;
    for (int p = period + 1; p < newer->second && samples.size() < limit; ++p) {
      samples << format(year, p);
    }
    segments.push_back({code, format(year, period + 1), format(year, newer->second - 1),
                        newer->second - period - 1, samples});
  }
  return segments;
}

std::optional<MissingIssueSegments> detect_configured_issue_segments(const QString& lottery_code,
                                                                     const QStringList& issues,
                                                                     int max_sample_count) {
  if (auto yearly = detect_yearly_period_issue_segments(lottery_code, issues, max_sample_count)) {
    return yearly;
  }
  if (auto daily = detect_daily_period_issue_segments(lottery_code, issues, max_sample_count)) {
    return daily;
  }
  return detect_minute_issue_segments(lottery_code, issues, max_sample_count);
}

}  // namespace issue_sequence
