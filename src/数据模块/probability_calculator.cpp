/*
 * Derives a per-period hit rate from bet counts, and from it the chance of success, the periods
 * needed for a target and the expected streaks. The three text builders each start with
 * hit_rate_from_counts and pass its rate to one formula, then append its note. The formulas take
 * periods as independent and equally likely to hit.
 */
#include "数据模块/probability_calculator.h"

#include "common/py_math.h"

#include <cmath>

namespace probability_calculator {

HitRate hit_rate_from_counts(std::int64_t total, std::int64_t bets) {
  if (bets >= total) return {1.0, QStringLiteral("投注数已覆盖全部号码，按全包计算")};
  if (bets <= 0) return {0.0, QStringLiteral("投注数为 0，理论上不会命中")};
  // The two tests above leave only 0 < bets < total, so this cannot divide by zero.
  return {static_cast<double>(bets) / static_cast<double>(total),
          QStringLiteral("按投注数 ÷ 总注数计算")};
}

// One minus the chance of missing every period: a rate of 0.5 over 3 periods gives 1 - 0.125 =
// 0.875.
double at_least_once_probability(double rate, std::int64_t periods) {
  if (periods <= 0 || rate <= 0.0) return 0.0;
  if (rate >= 1.0) return 1.0;
  return 1.0 - std::pow(1.0 - rate, static_cast<double>(periods));
}

// The order of the guards settles the overlaps: a target of 0 needs no periods even at rate 0, and
// a certain hit needs one even for a target of 1.
std::optional<std::int64_t> required_periods(double rate, double target) {
  if (target <= 0.0) return 0;
  if (rate <= 0.0) return std::nullopt;
  if (rate >= 1.0) return 1;
  if (target >= 1.0) return std::nullopt;
  // The allowance keeps a target met exactly at n periods from reading as
  // n + 1 through rounding of the logarithms.
  const double periods = std::ceil(std::log(1.0 - target) / std::log(1.0 - rate) - 1e-12);
  // A rate of 0.1 and a target of 0.9 give about 21.85, so 22 periods. The minimum of 1 covers
  // targets so small that the quotient rounds up to 0.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(periods));
}

// Uses log(periods) / -log(probability): 0.5 over 1000 periods gives about 9.97. A certain event
// is handled first because its logarithm is 0 and would be the divisor.
double theoretical_streak(double probability, std::int64_t periods) {
  if (periods <= 1 || probability <= 0.0) return 0.0;
  if (probability >= 1.0) return static_cast<double>(periods);
  return std::log(static_cast<double>(periods)) / -std::log(probability);
}

QString percent_text(double fraction) { return py_math::format_fixed(fraction * 100.0, 2) + u'%'; }

QString count_text(double value) {
  QString text = py_math::format_fixed(value, 2);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  // A tiny negative value can round to a signed zero, which should not be shown.
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

PlanSuccessTexts plan_success_texts(std::int64_t total, std::int64_t bets, std::int64_t periods) {
  const HitRate hit = hit_rate_from_counts(total, bets);
  return {
      QStringLiteral("计划成功概率：") + percent_text(at_least_once_probability(hit.rate, periods)),
      QStringLiteral("单期命中率：") + percent_text(hit.rate) + QStringLiteral("；") + hit.note};
}

CriticalPeriodTexts critical_period_texts(std::int64_t total, std::int64_t bets,
                                          double target_percent) {
  const HitRate hit = hit_rate_from_counts(total, bets);
  const double target = target_percent / 100.0;
  const auto periods = required_periods(hit.rate, target);
  // Tests whether a value is present, not whether it is nonzero, so a target of 0 shows 0 periods
  // rather than unreachable.
  return {periods ? QStringLiteral("所需期数：%1 期").arg(*periods)
                  : QStringLiteral("所需期数：无法达到"),
          QStringLiteral("单期命中率：") + percent_text(hit.rate) + QStringLiteral("；目标概率：") +
              percent_text(target) + QStringLiteral("；") + hit.note};
}

ExtremeStreakTexts extreme_streak_texts(std::int64_t total, std::int64_t bets,
                                        std::int64_t periods) {
  const HitRate hit = hit_rate_from_counts(total, bets);
  // Misses reuse the same formula with the complementary chance. At full coverage the hit streak
  // is the whole span when there is more than one period, and the miss streak is 0.
  return {QStringLiteral("理论最大连中：") + count_text(theoretical_streak(hit.rate, periods)),
          QStringLiteral("理论最大连续不中：") +
              count_text(theoretical_streak(1.0 - hit.rate, periods)),
          QStringLiteral("单期命中率：") + percent_text(hit.rate) + QStringLiteral("；") +
              hit.note + QStringLiteral("；理论值仅用于压力预估。")};
}

}  // namespace probability_calculator
