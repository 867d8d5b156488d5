#pragma once

#include "common/错误类型.h"

#include <QString>

// The kinds the decimal arithmetic's layers share: how a result is rounded,
// what an operation noted on the way, and why one failed.

enum class DecimalRounding {
  HalfEven,    // ties to even (the default)
  HalfUp,      // ties away from zero
  HalfDown,    // ties towards zero
  Down,        // towards zero
  Up,          // away from zero
  Floor,       // towards minus infinity
  Ceiling,     // towards plus infinity
  ZeroFiveUp,  // towards zero, unless that leaves a last digit of 0 or 5
};

enum class DecimalFailure {
  Unparsable,        // the text is not a number
  DivisionByZero,    // x / 0, x // 0
  InvalidOperation,  // 0 / 0, x % 0, a quotient or quantized result that does not fit
  Overflow,          // the result's exponent is above the context's maximum
  TooLarge,          // an exponent or a piece of work beyond what is ever sensible
};

class DecimalError : public 无效值错误 {
 public:
  DecimalError(DecimalFailure failure, const QString& message)
      : 无效值错误(message), m_failure(failure) {}
  DecimalFailure failure() const noexcept { return m_failure; }

 private:
  DecimalFailure m_failure;
};

// Conditions an operation met that are not errors (they accumulate in
// DecimalContext::flags until cleared).
namespace decimal_flags {
inline constexpr unsigned Inexact = 1U << 0;    // digits other than zeros were dropped
inline constexpr unsigned Rounded = 1U << 1;    // digits were dropped
inline constexpr unsigned Subnormal = 1U << 2;  // the result is below the normal range
inline constexpr unsigned Underflow = 1U << 3;  // subnormal and inexact
inline constexpr unsigned Clamped = 1U << 4;    // the exponent was changed to fit
}  // namespace decimal_flags
