#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>
#include <QStringList>

// Five platforms answer order queries and submits in five dialects; this
// turns them into the system's own facts: one status vocabulary, the
// settlement outcome, amounts as three-decimal texts, the cancel permission,
// and an order query snapshot that keeps summaries and the answer's shape
// only. Order ids stay in memory; files and screens get a digest or a hint.

// "submitted", "confirmed", "settled", "cancelled", "failed" or "unknown".
QString normalize_platform_order_status(const PlatformJson& value);
// "hit", "miss" or "", from explicit words only.
QString normalize_platform_settlement_outcome(const PlatformJson& value);
bool is_open_order_status(const QString& status);
bool is_terminal_order_status(const QString& status);

PlatformOrderQuerySnapshot parse_order_query_snapshot(
    const PlatformJson& payload, const QString& platform_id,
    const QString& source_endpoint = QStringLiteral("/log/bets"));

// Every order id of a submit answer, in the order found (memory only).
QStringList extract_platform_order_ids(const PlatformJson& value);
QString extract_platform_order_id(const PlatformJson& value);
// The trimmed id's SHA-256, first 16 hexadecimal digits; "" for a blank id.
QString platform_order_id_digest(const QString& order_id);
// "ab***gh"; "***" up to 4 characters; "" for a blank id.
QString platform_order_id_hint(const QString& order_id);
