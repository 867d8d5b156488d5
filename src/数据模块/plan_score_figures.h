#pragma once

// The plan scorer's rounding and clamping as its stored figures were defined,
// and the hit count of a hit/miss series: below the engine and every path of it.

#include "common/py_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace plan_score_figures {

using Span = std::span<const std::uint8_t>;

inline double clamp(double x, double a, double b) { return std::min(b, std::max(a, x)); }

// round(x, digits) as the stored figures were defined: the binary value
// rounded, exact ties to even. Away from a tie the scaled value's nearest
// integer divided back is the correctly rounded result; near one the exact
// decimal route decides.
inline double round_to(double x, int digits) {
  static constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (!std::isfinite(x) || digits < 0 || digits > 8) return py_math::round_half_even(x, digits);
  const double scaled = x * kScale[digits];
  if (std::fabs(scaled) >= 4.0e15) return x;
  const double nearest = std::nearbyint(scaled);
  if (std::fabs(std::fabs(scaled - nearest) - 0.5) < 1e-6) {
    return py_math::round_half_even(x, digits);
  }
  return nearest / kScale[digits];
}

// int(round(x)): ties to even.
inline int round_int(double x) { return static_cast<int>(std::nearbyint(x)); }

inline int count_hits(Span s) {
  return static_cast<int>(std::count(s.begin(), s.end(), std::uint8_t{1}));
}

}  // namespace plan_score_figures
