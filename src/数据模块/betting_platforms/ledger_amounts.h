#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <optional>

// Amounts of the execution chain are decimal texts, never binary floating
// point: the ledger, the precheck and the payout observations read and write
// them through these.

// Plain notation, never an exponent ("1E+2" → "100", "1E-7" → "0.0000001");
// with `trim`, a whole number without fraction and others without trailing zeros.
QString decimal_plain_text(const Decimal& value, bool trim = true);

// Redacted: `是脱敏金额文本` (common/金额文本.h).
// "" for an absent, empty or redacted value; a number (thousands commas
// removed) in trimmed plain notation; any other text unchanged, cut to 32.
QString decimal_text(const QString& value);
QString decimal_text(const PlatformJson& value);
QString decimal_text(const Decimal& value);
// The number, none when absent, empty, redacted or unreadable.
std::optional<Decimal> decimal_number(const QString& value);
std::optional<Decimal> decimal_number(const PlatformJson& value);
// As above, 0 in place of none.
Decimal decimal_value(const QString& value);
Decimal decimal_value(const PlatformJson& value);
