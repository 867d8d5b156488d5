/*
 * Turns a value into its shortest text after rounding to three decimals: 500 gives "500", 0.1250
 * gives "0.125" and -0.0001 gives "0".
 */
#include "界面模块/智能投注/trimmed_double_spin_box.h"

QString TrimmedDoubleSpinBox::trimmed_text(double value) {
  QString text = QString::number(value, 'f', 3);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  if (text.isEmpty() || text == QStringLiteral("-0")) return QStringLiteral("0");
  return text;
}

QString TrimmedDoubleSpinBox::textFromValue(double value) const { return trimmed_text(value); }
