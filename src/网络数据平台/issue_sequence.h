#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Issue numbers (期号) are text. Three conventions are in use:
//  - daily period: "YYYYMMDD" + the draw's running number within the day, zero-padded
//    (period 1 is the first draw after midnight, the last period is the draw at the
//    next midnight); the store always keeps this form, never a source's clock time;
//  - yearly period: "YYYY" + a 3-digit period that restarts at 001 every year;
//  - plain numbers: an optional non-digit prefix and a run of digits, counted up.
// Six 奇趣 sources stamp their draws with the clock minute ("YYYYMMDDHHMM"); those
// stamps are turned into daily-period issues before anything is stored.
//
// Everything here is pure and thread-safe. Bad text never throws: the functions
// give empty text or no value. Lottery codes are trimmed before any lookup.
namespace issue_sequence {

struct DailyPeriodRule {
  int periods_per_day;
  int period_width;
  bool operator==(const DailyPeriodRule&) const = default;
};

struct DailyPeriodIssue {
  QDate issue_date;
  int period;
  int periods_per_day;
  int period_width;

  // Day number of the date (1 January of year 1 is day 1) × periods per day + period;
  // consecutive draws of one lottery differ by exactly 1, across midnight too.
  std::int64_t ordinal() const;
  bool operator==(const DailyPeriodIssue&) const = default;
};

struct YearlyPeriodIssue {
  int year;
  int period;
  int period_width = 3;
  bool operator==(const YearlyPeriodIssue&) const = default;
};

struct MissingIssueSegment {
  QString lottery_code;
  QString start_issue;
  QString end_issue;
  std::int64_t missing_count;
  QStringList missing_samples;
  bool operator==(const MissingIssueSegment&) const = default;
};

using MissingIssueSegments = std::vector<MissingIssueSegment>;

inline constexpr int kDefaultMaxSampleCount = 10;

// Rule lookups.
std::optional<DailyPeriodRule> get_daily_period_issue_rule(const QString& lottery_code);
bool is_daily_period_lottery_code(const QString& lottery_code);
bool is_yearly_period_lottery_code(const QString& lottery_code);
std::optional<int> get_minute_issue_interval(const QString& lottery_code);
bool is_qiqu_lottery_code(const QString& lottery_code);

// Parsing and formatting.
std::optional<DailyPeriodIssue> parse_daily_period_issue(const QString& lottery_code,
                                                         const QString& issue);
std::optional<YearlyPeriodIssue> parse_yearly_period_issue(const QString& lottery_code,
                                                           const QString& issue);
// A "YYYYMMDDHHMM" stamp as Beijing wall-clock time (UTC+8).
std::optional<QDateTime> parse_minute_issue(const QString& issue);
// The value's own wall clock as "YYYYMMDDHHMM".
QString format_minute_issue(const QDateTime& time);

QString format_daily_period_issue(const DailyPeriodIssue& value);
// Throws 无效值错误 when period or width is missing: a date alone is no issue.
QString format_daily_period_issue(const QDate& date, std::optional<std::int64_t> period = {},
                                  std::optional<int> period_width = {});

// The standard issue of a 奇趣 source stamp (its own wall clock; seconds ignored),
// or empty text when the code is not 奇趣 or the stamp is off its draw grid.
// The midnight stamp closes the previous day as its last period.
QString format_qiqu_daily_period_issue(const QString& lottery_code, const QDateTime& time);

// Theoretical draw time (Beijing, UTC+8) of a daily-period issue.
std::optional<QDateTime> daily_period_issue_to_display_datetime(const QString& lottery_code,
                                                                const QString& issue);

// Advancing and repairing.
QString increment_daily_period_issue(const QString& lottery_code, const QString& current_issue,
                                     std::int64_t increment = 1);
// The one way to advance any issue: daily rule first, else the plain-number rule.
QString increment_issue_number(const QString& lottery_code, const QString& current_issue,
                               std::int64_t increment = 1);
// 202606181441 under a 1440-period rule is 202606190001; empty when nothing overflowed.
QString normalize_overflow_daily_period_issue(const QString& lottery_code,
                                              const QString& issue_number);
bool daily_period_issue_has_invalid_boundary(const QString& lottery_code,
                                             const QString& start_issue, const QString& end_issue);

// Whether the actual issue (usually the newest stored one) has reached the expected one.
bool is_issue_at_or_after(const QString& lottery_code, const QString& actual_issue,
                          const QString& expected_issue);

// Gap detection: no value when the lottery does not use that convention.
std::optional<MissingIssueSegments> detect_minute_issue_segments(
    const QString& lottery_code, const QStringList& issues,
    int max_sample_count = kDefaultMaxSampleCount);
std::optional<MissingIssueSegments> detect_daily_period_issue_segments(
    const QString& lottery_code, const QStringList& issues,
    int max_sample_count = kDefaultMaxSampleCount);
std::optional<MissingIssueSegments> detect_yearly_period_issue_segments(
    const QString& lottery_code, const QStringList& issues,
    int max_sample_count = kDefaultMaxSampleCount);
// Yearly, then daily period, then minute; no value tells the caller to treat the
// issues as plain numbers.
std::optional<MissingIssueSegments> detect_configured_issue_segments(
    const QString& lottery_code, const QStringList& issues,
    int max_sample_count = kDefaultMaxSampleCount);

}  // namespace issue_sequence
