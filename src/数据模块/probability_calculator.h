#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The probability page's figures. Unlike every money calculator these are
// plain doubles: they are estimates, never amounts.
namespace probability_calculator {

struct HitRate {
  double rate = 0.0;  // 0..1
  QString note;
};

// Bets over the size of the number space, with the note that says which
// rule gave it (all covered, none, or the plain ratio).
HitRate hit_rate_from_counts(std::int64_t total, std::int64_t bets);
// At least one hit within `periods` periods.
double at_least_once_probability(double rate, std::int64_t periods);
// The fewest periods whose at-least-once chance reaches `target`; nothing
// when no number of periods gets there.
std::optional<std::int64_t> required_periods(double rate, double target);
// The longest run to expect of an event of chance `probability` over
// `periods` periods.
double theoretical_streak(double probability, std::int64_t periods);

// "87.50%".
QString percent_text(double fraction);
// Two decimals without trailing zeros: 3.824978 → "3.82", 100.0 → "100".
QString count_text(double value);

// The three panels' texts, ready to show.
struct PlanSuccessTexts {
  QString result;  // "计划成功概率：…"
  QString note;    // "单期命中率：…"
};
PlanSuccessTexts plan_success_texts(std::int64_t total, std::int64_t bets, std::int64_t periods);

struct CriticalPeriodTexts {
  QString result;  // "所需期数：…"
  QString note;
};
CriticalPeriodTexts critical_period_texts(std::int64_t total, std::int64_t bets,
                                          double target_percent);

struct ExtremeStreakTexts {
  QString hits;    // "理论最大连中：…"
  QString misses;  // "理论最大连续不中：…"
  QString note;
};
ExtremeStreakTexts extreme_streak_texts(std::int64_t total, std::int64_t bets,
                                        std::int64_t periods);

}  // namespace probability_calculator
