#pragma once

#include "common/decimal.h"

#include <QString>

#include <optional>

// The money gates the execution service applies to a real order before it
// may be sent: a balance read at all, a balance covering the order, and the
// confirmed loss ceiling. Pure text and decimal decisions, no platform.

// The short balance texts that mean "not read": "已登录", "未返回",
// "读取失败", "--" and blank.
bool is_unknown_balance_text(const QString& text);
// The first number of the text (thousands commas removed, optional minus and
// fraction); none for an unread text or one without a number.
std::optional<Decimal> parse_balance_decimal(const QString& text);
// "" unless a read balance is below a positive order amount.
QString balance_amount_block_reason(const QString& balance_text,
                                    const std::optional<Decimal>& amount,
                                    const QString& currency_label);
// The last four final gates: the ceiling given, the amount read, a positive
// ceiling, the amount within it.
QString max_loss_block_reason(const std::optional<Decimal>& max_loss,
                              const std::optional<Decimal>& amount);
