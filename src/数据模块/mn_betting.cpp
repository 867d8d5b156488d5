#include "数据模块/mn_betting.h"

#include "数据模块/betting_math.h"

#include <gmp.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace mn_betting {

namespace {

// C(n, k) as an exact decimal integer.
Decimal binomial_coefficient(std::int64_t n, std::int64_t k) {
  mpz_t value;
  mpz_init(value);
  mpz_bin_uiui(value, static_cast<unsigned long>(n), static_cast<unsigned long>(k));
  std::string text(mpz_sizeinbase(value, 10) + 2, '\0');
  mpz_get_str(text.data(), 10, value);
  text.resize(std::strlen(text.c_str()));
  Decimal result = Decimal::parse(text);
  mpz_clear(value);
  return result;
}

}  // namespace

Decimal binomial_at_least_probability(std::int64_t trials, std::int64_t required_hits,
                                      const Decimal& hit_probability) {
  const std::int64_t n = std::max<std::int64_t>(0, trials);
  const std::int64_t k = std::max<std::int64_t>(0, required_hits);
  const Decimal p = betting_math::clamp(hit_probability, Decimal(0), Decimal(1));
  if (k == 0) return Decimal(1);
  if (k > n || p.is_zero()) return Decimal(0);
  if (p == Decimal(1)) return Decimal(1);
  const Decimal q = Decimal(1) - p;
  Decimal total;
  for (std::int64_t i = k; i <= n; ++i) {
    total += binomial_coefficient(n, i) * betting_math::integer_power(p, i) *
             betting_math::integer_power(q, n - i);
  }
  return betting_math::clamp(total, Decimal(0), Decimal(1));
}

MnProgress evaluate_mn_progress(std::int64_t total_periods, std::int64_t target_hits,
                                std::int64_t completed_periods, std::int64_t hit_count) {
  MnProgress progress;
  progress.total_periods = std::max<std::int64_t>(1, total_periods);
  progress.target_hits = std::max<std::int64_t>(1, std::min(target_hits, progress.total_periods));
  progress.completed_periods =
      std::clamp<std::int64_t>(completed_periods, 0, progress.total_periods);
  progress.hit_count = std::clamp<std::int64_t>(hit_count, 0, progress.completed_periods);
  progress.miss_count = progress.completed_periods - progress.hit_count;
  progress.remaining_periods = progress.total_periods - progress.completed_periods;
  progress.remaining_hits = std::max<std::int64_t>(0, progress.target_hits - progress.hit_count);
  progress.success = progress.hit_count >= progress.target_hits;
  progress.exhausted = !progress.success && progress.completed_periods >= progress.total_periods;
  progress.unreachable = !progress.success && !progress.exhausted &&
                         progress.hit_count + progress.remaining_periods < progress.target_hits;
  return progress;
}

std::int64_t required_period_extension(std::int64_t total_periods, std::int64_t target_hits,
                                       std::int64_t completed_periods, std::int64_t hit_count) {
  return std::max<std::int64_t>(
      0, completed_periods + std::max<std::int64_t>(0, target_hits - hit_count) - total_periods);
}

Decimal current_success_probability(const MnProgress& progress, const Decimal& hit_probability) {
  if (progress.success) return Decimal(1);
  if (progress.exhausted || progress.unreachable) return Decimal(0);
  return binomial_at_least_probability(progress.remaining_periods, progress.remaining_hits,
                                       hit_probability);
}

MnFuturePaths conservative_future_paths(const MnProgress& progress) {
  MnFuturePaths paths;
  if (progress.success || progress.exhausted || progress.unreachable) return paths;
  const std::int64_t allowed_misses =
      std::max<std::int64_t>(0, progress.remaining_periods - progress.remaining_hits);
  for (std::int64_t i = 0; i < allowed_misses; ++i) paths.completion << QStringLiteral("挂");
  for (std::int64_t i = 0; i < progress.remaining_hits; ++i) {
    paths.completion << QStringLiteral("中");
  }
  for (std::int64_t i = 0; i <= allowed_misses; ++i) paths.failure << QStringLiteral("挂");
  return paths;
}

}  // namespace mn_betting
