#pragma once

#include "common/decimal.h"

#include <QString>

// The one way an amount of money becomes text for a table, a status line or
// a message: three decimals (or `小数位`, 0 to 9), half-even, of any size,
// never "-0.000".
QString 金额文本(const Decimal& 金额, int 小数位 = 3);
// The same with "+" before an amount above 0 ("+1.500", "-2.000", "0.000").
QString 带符号金额文本(const Decimal& 金额, int 小数位 = 3);
// The calculators' short form: three decimals with trailing zeros and the
// point dropped, thousands separated ("1,234.5", "-12", "0").
QString 千分位金额文本(const Decimal& 金额);
// A masked amount, from a platform or a stored record: any text that says
// 脱敏 ("<已脱敏>") or holds "***" ("******", "12***"). It stands for an
// amount that was not shown; the one reader of these placeholder words.
bool 是脱敏金额文本(const QString& 文本);
