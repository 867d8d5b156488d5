#pragma once

#include "数据模块/betting_platforms/ledger_record.h"

#include <QString>

#include <optional>

// What a ledger record allows on its platform: a read-only order query, a
// user's cancel. One rule each, for the execution service that runs them and
// for the page that offers them; each says its refusal in its own words.

enum class OrderRefreshRefusal {
  NotReal,
  NoPlatform,
  NoGame,
  NoIssue,
  NoOrderYet,           // draft, prechecked or blocked without an order reference
  FailedWithoutReview,  // failed without an order reference and no review pending
};
// None when the record may be queried.
std::optional<OrderRefreshRefusal> order_refresh_refusal(
    const BettingExecutionLedgerRecord& record);
// The execution service's reason ("模拟投注记录不需要查询平台订单状态。", ...).
QString order_refresh_refusal_text(OrderRefreshRefusal refusal);

enum class OrderCancelRefusal {
  CancelOff,  // the product's user cancel switch
  NoRecord,
  NotReal,
  NoExecutionId,
  NoPlatform,
  NoLotteryCode,
  CancelFlowNotReleased,
  NoGame,
  NoIssue,
  NeverSent,         // blocked without an order reference
  NoOrderNumber,     // failed without an order reference
  NoOrderReference,  // any other status without an order reference
  WholeBatch,        // more than one child order
  NotAccepted,       // failed or blocked
  Over,              // a confirmed settled or cancelled
  NotCancellable,    // the last query did not say it can be cancelled
};
// None when a cancel may go on as far as the record tells; the user's
// confirmation comes after.
std::optional<OrderCancelRefusal> order_cancel_refusal(
    const std::optional<BettingExecutionLedgerRecord>& record);
// The execution service's reason ("缺少执行账本记录。", ...).
QString order_cancel_refusal_text(OrderCancelRefusal refusal);
