#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>
#include <QStringList>

// Five platforms answer order queries and submits in five dialects; this
// turns them into the system's own facts: one status vocabulary, the
// settlement outcome, amounts as three-decimal texts, the cancel permission,
// and an order query snapshot that keeps summaries and the answer's shape
// only. Order ids stay in memory; files and screens get a digest or a hint.

// The platform's status text, any dialect; Unknown for a blank or a word
// none of the rules knows.
PlatformOrderStatus normalize_platform_order_status(const PlatformJson& value);
// A hit or a miss from explicit words only, else None.
PlatformOutcome normalize_platform_settlement_outcome(const PlatformJson& value);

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
