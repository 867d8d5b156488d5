#pragma once

#include "common/decimal.h"

#include <QString>

// The one way an amount of money becomes text for a table, a status line or
// a message: three decimals, half-even, of any size, never "-0.000".
QString 金额文本(const Decimal& 金额);
// The same with "+" before an amount above 0 ("+1.500", "-2.000", "0.000").
QString 带符号金额文本(const Decimal& 金额);
