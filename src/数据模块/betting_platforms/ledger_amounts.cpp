/*
 * Converts amounts between Decimal, text and JSON without going through scientific notation in the
 * output. JSON values are first turned into text, so they pass the same redaction check and comma
 * removal as plain texts. Output is built by shifting the point within the digits, which keeps
 * every digit exact.
 */
#include "数据模块/betting_platforms/ledger_amounts.h"

#include "common/金额文本.h"

namespace ledger_amounts {

// Moves the point of "digits" (no sign, no point) by `exponent` places.
QString place_point(const QString& digits, qint64 exponent) {
  // "125" with -2 becomes "1.25", and with 2 "12500". When the shift uses up all digits, zeros are
  // put in front: "5" with -3 becomes "0.005".
  if (exponent >= 0) return digits + QString(static_cast<qsizetype>(exponent), QLatin1Char('0'));
  const qsizetype shift = static_cast<qsizetype>(-exponent);
  if (shift >= digits.size()) {
    return QStringLiteral("0.") + QString(shift - digits.size(), QLatin1Char('0')) + digits;
  }
  return digits.left(digits.size() - shift) + QLatin1Char('.') + digits.mid(digits.size() - shift);
}

QString json_text(const PlatformJson& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_number_integer() || value.is_number_unsigned()) {
    return QString::fromStdString(value.dump());
  }
  if (value.is_number_float()) {
    return Decimal::from_double(value.get<double>()).to_qstring();
  }
  // Booleans, lists and objects end here as JSON text. decimal_number turns them away beforehand,
  // so only decimal_text passes them on.
  return QString::fromStdString(value.dump());
}

}  // namespace ledger_amounts

QString decimal_plain_text(const Decimal& value, bool trim) {
  // The scientific text carries sign, coefficient and exponent exactly.
  const QString text = value.to_qstring();
  const bool negative = text.startsWith(QLatin1Char('-'));
  QString body = negative ? text.mid(1) : text;
  qint64 exponent = 0;
  const qsizetype e = body.indexOf(QLatin1Char('E'));
  if (e >= 0) {
    exponent = body.mid(e + 1).toLongLong();
    body = body.left(e);
  }
  const qsizetype point = body.indexOf(QLatin1Char('.'));
  if (point >= 0) {
    // Digits after the point lower the exponent once the point is removed: "1.25E-7" becomes
    // digits "125" with exponent -9, hence 0.000000125.
    exponent -= body.size() - point - 1;
    body.remove(point, 1);
  }
  QString plain = ledger_amounts::place_point(body, exponent);
  // Leading zeros of the integer part ("007" cannot occur, "00.5" can after shifting).
  while (plain.size() > 1 && plain.startsWith(QLatin1Char('0')) && plain[1] != QLatin1Char('.')) {
    plain.remove(0, 1);
  }
  // Zeros are dropped only behind a point, so "100" keeps its own; "5.00" shrinks to "5." and then
  // loses the point.
  if (trim && plain.contains(QLatin1Char('.'))) {
    while (plain.endsWith(QLatin1Char('0'))) plain.chop(1);
    if (plain.endsWith(QLatin1Char('.'))) plain.chop(1);
  }
  // Zero never gets a sign, so a negative zero is written without the minus.
  const bool zero = value.is_zero();
  return (negative && !zero ? QStringLiteral("-") : QString()) + plain;
}

std::optional<Decimal> decimal_number(const QString& value) {
  const QString trimmed = value.trimmed();
  // Redacted amounts are refused before parsing, so a masked text is never taken for a number.
  if (trimmed.isEmpty() || 是脱敏金额文本(trimmed)) return std::nullopt;
  QString plain = trimmed;
  plain.remove(QLatin1Char(','));
  return Decimal::try_parse(plain);
}

std::optional<Decimal> decimal_number(const PlatformJson& value) {
  // A JSON true is no amount here and does not count as 1.
  if (value.is_boolean() || value.is_object() || value.is_array()) return std::nullopt;
  return decimal_number(ledger_amounts::json_text(value));
}

// A result of 0 may also mean absent or unreadable; use decimal_number where that difference
// matters.
Decimal decimal_value(const QString& value) { return decimal_number(value).value_or(Decimal(0)); }
Decimal decimal_value(const PlatformJson& value) {
  return decimal_number(value).value_or(Decimal(0));
}

QString decimal_text(const Decimal& value) { return decimal_plain_text(value, true); }

QString decimal_text(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty() || 是脱敏金额文本(trimmed)) return {};
  if (const auto number = decimal_number(trimmed)) return decimal_plain_text(*number, true);
  return value.left(32);
}

QString decimal_text(const PlatformJson& value) {
  if (value.is_null()) return {};
  return decimal_text(ledger_amounts::json_text(value));
}
