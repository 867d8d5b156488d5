/*
 * Turns calculator figures into display text and works out rounded-up amounts and the periods
 * needed to reach a rate. Rounding to decimal places goes through one helper that sizes its
 * context to the value first, while rounding up to a whole number is left to betting_core. The
 * functions share no state.
 */
#include "界面模块/通用组件/calculator_format.h"

#include "common/用户提示转换器.h"
#include "数据模块/betting_core.h"

#include <algorithm>
#include <string>

namespace calculator_format_cpp {
namespace {

// Enough digits for `value` quantised to `places` decimals, never below the
// default 28.
DecimalContext wide_context(const Decimal& value, int places, DecimalRounding rounding) {
  // adjusted() is the exponent of the leading digit: 99999.999 at 2 places gives 4 + 2 + 2 = 8
  // digits, which leaves room for the carry to 100000.00.
  const std::int64_t needed = std::max<std::int64_t>(value.adjusted(), 0) + places + 2;
  return DecimalContext(std::max<std::int64_t>(28, needed), rounding);
}

Decimal quantize_places(const Decimal& value, int places, DecimalRounding rounding) {
  DecimalContext context = wide_context(value, places, rounding);
  const Decimal quantum =
      Decimal::parse(places == 0 ? std::string("1") : "1E-" + std::to_string(places));
  return context.quantize(value, quantum, rounding);
}

}  // namespace
}  // namespace calculator_format_cpp

using namespace calculator_format_cpp;

namespace calculator_format {

QString probability_text(double probability) {
  const double clamped = std::clamp(probability, 0.0, 1.0);
  return QString::number(clamped * 100.0, 'f', 2) + QStringLiteral("%");
}

QString whole_text(const Decimal& value) {
  // Quantising to exponent 0 is what spells 1E+3 out as 1000. Halves go to the even neighbour, so
  // 2.5 becomes 2.
  return QString::fromStdString(quantize_places(value, 0, DecimalRounding::HalfEven).to_string());
}

QString percent_text(const Decimal& percent) {
  Decimal rounded = quantize_places(percent, 2, DecimalRounding::HalfEven);
  // A value such as -0.004 rounds to a zero that keeps its minus sign; abs() strips it.
  if (rounded.is_zero()) {
    rounded = rounded.abs();
  }
  return QString::fromStdString(rounded.to_string()) + QStringLiteral("%");
}

std::int64_t ceil_whole(const Decimal& value) { return betting_core::ceil_decimal(value); }

Decimal ceil_places(const Decimal& value, int places) {
  if (value <= Decimal(0)) {
    return Decimal(0);
  }
  return quantize_places(value, places, DecimalRounding::Ceiling);
}

std::int64_t remaining_periods_to_rate(std::int64_t hit_count, std::int64_t completed_count,
                                       const Decimal& expected_rate) {
  if (expected_rate <= Decimal(0)) {
    return 0;
  }
  if (completed_count <= 0) {
    return 1;
  }
  if (expected_rate >= Decimal(1)) {
    return std::max<std::int64_t>(0, completed_count - hit_count);
  }
  // Solves (hits + n) / (completed + n) = rate for n. With 3 hits in 10 and a rate of 0.5 that is
  // (5 - 3) / 0.5 = 4, and 7 / 14 is 0.5. A rate already reached gives zero or less, hence 0.
  const Decimal needed = (expected_rate * Decimal(completed_count) - Decimal(hit_count)) /
                         (Decimal(1) - expected_rate);
  return needed > Decimal(0) ? ceil_whole(needed) : 0;
}

QString safe_user_message(const QString& message) {
  return 转为用户提示(message, QStringLiteral("当前操作没有完成，请检查输入内容后重试。"));
}

}  // namespace calculator_format
