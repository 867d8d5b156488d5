#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct BettingExecutionLedgerRecord;

// The money gates the execution service applies to a real order before it
// may be sent: a balance read at all, a balance covering the order, and the
// confirmed loss ceiling of the run. Decimal decisions on the account
// snapshot's amounts, no platform.

// The short balance texts that mean "not read": "已登录", "未返回",
// "读取失败", "--" and blank.
bool is_unknown_balance_text(const QString& text);
// "" unless a read balance is below a positive order amount.
QString balance_amount_block_reason(const std::optional<Decimal>& balance,
                                    const std::optional<Decimal>& amount,
                                    const QString& currency_label);
// What a real run has already put at risk: the loss its settled orders
// realised (never below 0) and the stakes of its orders still open.
struct RunLossExposure {
  Decimal realised_loss = Decimal(0);
  Decimal open_stakes = Decimal(0);
  bool operator==(const RunLossExposure&) const = default;
};
// Over the run's own records (`run_execution_ids`) among `records`.
RunLossExposure run_loss_exposure(const std::vector<BettingExecutionLedgerRecord>& records,
                                  const QStringList& run_execution_ids);

// The last four final gates: the ceiling given, the amount read, a positive
// ceiling, and the run within it: its realised loss, its open stakes and
// this order together at most the ceiling the user confirmed.
QString max_loss_block_reason(const std::optional<Decimal>& max_loss,
                              const std::optional<Decimal>& amount,
                              const RunLossExposure& run = {});
