#include "common/金额文本.h"

#include <algorithm>
#include <cstdint>

namespace 金额文本_文件 {
// Three decimals, half-even, in a context wide enough for the amount's whole
// digits (no amount is too large to be shown); a zero loses its sign.
Decimal 三位小数(const Decimal& 金额) {
  const std::int64_t digits = std::max<std::int64_t>(金额.adjusted(), 0) + 3 + 2;
  DecimalContext context(std::max<std::int64_t>(28, digits), DecimalRounding::HalfEven);
  Decimal rounded = context.quantize(金额, Decimal::parse("0.001"), DecimalRounding::HalfEven);
  return rounded.is_zero() ? rounded.abs() : rounded;
}
}  // namespace 金额文本_文件

QString 金额文本(const Decimal& 金额) {
  return QString::fromStdString(金额文本_文件::三位小数(金额).to_string());
}

QString 带符号金额文本(const Decimal& 金额) {
  const Decimal rounded = 金额文本_文件::三位小数(金额);
  const QString text = QString::fromStdString(rounded.to_string());
  return rounded > Decimal(0) ? u'+' + text : text;
}

bool 是脱敏金额文本(const QString& 文本) {
  const QString trimmed = 文本.trimmed();
  return trimmed == QStringLiteral("<已脱敏>") || trimmed == QStringLiteral("******") ||
         trimmed == QStringLiteral("***") || trimmed.contains(QStringLiteral("脱敏"));
}
