#include "common/金额文本.h"

#include <algorithm>
#include <cstdint>

QString 金额文本(const Decimal& 金额) {
  // A context wide enough for the amount's whole digits: no amount is too
  // large to be shown.
  const std::int64_t digits = std::max<std::int64_t>(金额.adjusted(), 0) + 3 + 2;
  DecimalContext context(std::max<std::int64_t>(28, digits), DecimalRounding::HalfEven);
  Decimal rounded = context.quantize(金额, Decimal::parse("0.001"), DecimalRounding::HalfEven);
  if (rounded.is_zero()) {
    rounded = rounded.abs();
  }
  return QString::fromStdString(rounded.to_string());
}

QString 带符号金额文本(const Decimal& 金额) {
  const QString text = 金额文本(金额);
  return 金额 > Decimal(0) && text != QStringLiteral("0.000") ? u'+' + text : text;
}
