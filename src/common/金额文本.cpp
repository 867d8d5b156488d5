/*
 * Rounds decimal amounts to a fixed number of places through one shared helper and writes them
 * plain, with a plus sign or with thousands separators, and recognises amounts that were masked.
 */
#include "common/金额文本.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace 金额文本_文件 {
// The places, half-even, in a context wide enough for the amount's whole
// digits (no amount is too large to be shown); a zero loses its sign.
Decimal 定位(const Decimal& 金额, int 小数位) {
  小数位 = std::clamp(小数位, 0, 9);
  // One digit more than the result needs, for a carry: 9999.9996 at 3 places has 3 + 3 + 2 = 8
  // digits, as 10000.000 requires. Amounts below 1 have a negative exponent, hence the floor of 0.
  const std::int64_t digits = std::max<std::int64_t>(金额.adjusted(), 0) + 小数位 + 2;
  DecimalContext context(std::max<std::int64_t>(28, digits), DecimalRounding::HalfEven);
  const std::string quantum =
      小数位 == 0 ? std::string("1")
                  : "0." + std::string(static_cast<std::size_t>(小数位 - 1), '0') + "1";
  Decimal rounded = context.quantize(金额, Decimal::parse(quantum), DecimalRounding::HalfEven);
  return rounded.is_zero() ? rounded.abs() : rounded;
}
}  // namespace 金额文本_文件

QString 金额文本(const Decimal& 金额, int 小数位) {
  return QString::fromStdString(金额文本_文件::定位(金额, 小数位).to_string());
}

QString 带符号金额文本(const Decimal& 金额, int 小数位) {
  const Decimal rounded = 金额文本_文件::定位(金额, 小数位);
  const QString text = QString::fromStdString(rounded.to_string());
  // Tests the rounded value, so 0.0004 at 3 places shows "0.000" without a plus.
  return rounded > Decimal(0) ? u'+' + text : text;
}

QString 千分位金额文本(const Decimal& 金额) {
  std::string text = 金额文本_文件::定位(金额, 3).to_string();
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(0, 1);
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  QString out = QString::fromStdString(whole);
  // Inserts from the right, so earlier positions stay valid: 1234567 gets commas at 4, then 1. The
  // sign must be off by now, or -123456 would become "-,123,456".
  for (qsizetype at = out.size() - 3; at > 0; at -= 3) out.insert(at, u',');
  if (!fraction.empty()) out += u'.' + QString::fromStdString(fraction);
  return negative ? u'-' + out : out;
}

bool 是脱敏金额文本(const QString& 文本) {
  // Matches anywhere in the text, which covers both placeholders, "***" and "<已脱敏>".
  return 文本.contains(QStringLiteral("脱敏")) || 文本.contains(QLatin1String("***"));
}
