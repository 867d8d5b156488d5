#include "数据模块/betting_platforms/decimal_text.h"

#include <QRegularExpression>

QString plain_decimal_text(const Decimal& value) {
  try {
    if (value == value.to_integral(DecimalRounding::Down)) {
      return value.quantize(Decimal(1)).to_qstring();
    }
    for (std::int64_t places = 1; places <= -value.exponent(); ++places) {
      const Decimal reduced = value.quantize(Decimal::parse(QStringLiteral("1E-%1").arg(places)));
      if (reduced == value) {
        return reduced.to_qstring();
      }
    }
  } catch (const DecimalError&) {
    // Beyond the precision: the value's own text.
  }
  return value.to_qstring();
}

Decimal first_decimal_number(const QString& text) {
  static const QRegularExpression number(QStringLiteral("-?\\d+(?:\\.\\d+)?"));
  QString cleaned = text;
  cleaned.remove(QLatin1Char(','));
  const QRegularExpressionMatch match = number.match(cleaned.trimmed());
  if (!match.hasMatch()) {
    return Decimal(0);
  }
  return Decimal::try_parse(match.captured(0)).value_or(Decimal(0));
}
