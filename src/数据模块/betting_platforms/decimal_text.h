#pragma once

#include "common/decimal.h"

#include <QString>

// How the platform layer writes and reads decimals in texts for people and
// for the platforms' loosely written numbers.

// Whole numbers as "10", others plainly without trailing zeros ("0.05").
QString plain_decimal_text(const Decimal& value);
// The first number written in a text, thousands commas ignored: "1,234.5元"
// reads 1234.5; 0 when there is none.
Decimal first_decimal_number(const QString& text);
