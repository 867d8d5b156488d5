#pragma once

#include "数据模块/betting_platforms/ledger_record.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// How long to wait before the next read-only query of the open real orders:
// fast while a write's receipt is unclear, slower as orders age, and timed
// to the close of the current issue for accepted orders. Pure: no request,
// no record changed.

inline constexpr int DEFAULT_REFRESH_DELAY_MS = 12000;
inline constexpr int MIN_REFRESH_DELAY_MS = 1500;
inline constexpr int MAX_REFRESH_DELAY_MS = 60000;

struct OrderRefreshDecision {
  int delay_ms = DEFAULT_REFRESH_DELAY_MS;
  QString reason;
  bool operator==(const OrderRefreshDecision&) const = default;
};

struct OrderRefreshContext {
  QString current_issue_no;
  QString current_game_id;
  std::optional<qint64> current_issue_remain_seconds;  // none: no reliable countdown
  std::optional<QDateTime> now;                        // none: the local time now
  int default_delay_ms = DEFAULT_REFRESH_DELAY_MS;
};

OrderRefreshDecision choose_order_refresh_delay(
    const std::vector<BettingExecutionLedgerRecord>& records,
    const OrderRefreshContext& context = {});

// Seconds from `created_at` to `now`; 0 when unreadable or negative.
qint64 record_age_seconds(const QString& created_at, const QDateTime& now);
