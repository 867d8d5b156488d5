/*
 * Writes decimals as plain text and picks the first number out of loose text, giving 0 instead of
 * an error.
 */
#include "数据模块/betting_platforms/decimal_text.h"

#include "数据模块/betting_platforms/ledger_amounts.h"

#include <QRegularExpression>

QString plain_decimal_text(const Decimal& value) { return decimal_plain_text(value, true); }

Decimal first_decimal_number(const QString& text) {
  static const QRegularExpression number(QStringLiteral("-?\\d+(?:\\.\\d+)?"));
  QString cleaned = text;
  // Commas go before matching, otherwise "1,234.5" would stop at 1; it also means "1,2" reads as
  // 12.
  cleaned.remove(QLatin1Char(','));
  const QRegularExpressionMatch match = number.match(cleaned.trimmed());
  if (!match.hasMatch()) {
    return Decimal(0);
  }
  return Decimal::try_parse(match.captured(0)).value_or(Decimal(0));
}
