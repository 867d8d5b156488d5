/*
 * Decides from one ledger record whether its platform order may be queried or cancelled, and
 * supplies the sentence for each refusal. Both rule functions run their checks in a fixed order
 * and return the first that fails, so a record with several problems reports one reason, and
 * nullopt means go on. The order therefore decides what the user reads. The text functions turn
 * the returned value into a sentence and look at no record.
 */
#include "数据模块/betting_platforms/order_actions.h"

#include "数据模块/betting_platforms/release_gates.h"

#include <algorithm>

std::optional<OrderRefreshRefusal> order_refresh_refusal(
    const BettingExecutionLedgerRecord& record) {
  if (!record.is_real()) return OrderRefreshRefusal::NotReal;
  if (record.platform_id.trimmed().isEmpty()) return OrderRefreshRefusal::NoPlatform;
  if (record.game_id.trimmed().isEmpty()) return OrderRefreshRefusal::NoGame;
  if (record.issue_no.trimmed().isEmpty()) return OrderRefreshRefusal::NoIssue;
  // A reference settles the question whatever the status: even a failed or blocked record can be
  // queried once it has one. The status checks below therefore concern records without a
  // reference.
  if (record.has_order_reference()) return std::nullopt;
  const LedgerStatus status = record.status;
  if (status == LedgerStatus::Draft || status == LedgerStatus::Blocked ||
      status == LedgerStatus::Prechecked) {
    return OrderRefreshRefusal::NoOrderYet;
  }
  // A failed write may still have formed an order: while a review is pending
  // only a query can settle it.
  if (status == LedgerStatus::Failed && !record.manual_review_required()) {
    return OrderRefreshRefusal::FailedWithoutReview;
  }
  // Without a reference this is reached by a failed record whose review is pending and by each
  // status not named above.
  return std::nullopt;
}

QString order_refresh_refusal_text(OrderRefreshRefusal refusal) {
  switch (refusal) {
    case OrderRefreshRefusal::NotReal:
      return QStringLiteral("模拟投注记录不需要查询平台订单状态。");
    case OrderRefreshRefusal::NoPlatform:
      return QStringLiteral("执行账本没有平台标识。");
    case OrderRefreshRefusal::NoGame:
      return QStringLiteral("执行账本没有平台彩种编号。");
    case OrderRefreshRefusal::NoIssue:
      return QStringLiteral("执行账本没有投注期号。");
    case OrderRefreshRefusal::NoOrderYet:
      return QStringLiteral("该记录还没有平台订单摘要。");
    case OrderRefreshRefusal::FailedWithoutReview:
      return QStringLiteral("该失败记录没有平台订单摘要，也没有待复核标记。");
  }
  return {};
}

std::optional<OrderCancelRefusal> order_cancel_refusal(
    const std::optional<BettingExecutionLedgerRecord>& record) {
  // Asked before the record is looked at, so with the switch off even a missing record reports
  // CancelOff.
  if (!is_user_order_cancel_enabled()) return OrderCancelRefusal::CancelOff;
  // Must stay ahead of the lines below, which dereference the optional.
  if (!record) return OrderCancelRefusal::NoRecord;
  if (!record->is_real()) return OrderCancelRefusal::NotReal;
  if (record->execution_id.trimmed().isEmpty()) return OrderCancelRefusal::NoExecutionId;
  if (record->platform_id.trimmed().isEmpty()) return OrderCancelRefusal::NoPlatform;
  if (record->lottery_code.trimmed().isEmpty()) return OrderCancelRefusal::NoLotteryCode;
  // Release is asked for the pair of platform and lottery code, so both have to be known to be
  // non-blank first.
  if (!is_cancel_flow_verified(record->platform_id.trimmed(), record->lottery_code.trimmed())) {
    return OrderCancelRefusal::CancelFlowNotReleased;
  }
  if (record->game_id.trimmed().isEmpty()) return OrderCancelRefusal::NoGame;
  if (record->issue_no.trimmed().isEmpty()) return OrderCancelRefusal::NoIssue;
  const LedgerStatus status = record->status;
  // The cancel is refused here in any case; the status only picks which refusal, and all three
  // share one sentence below.
  if (!record->has_order_reference()) {
    if (status == LedgerStatus::Blocked) return OrderCancelRefusal::NeverSent;
    if (status == LedgerStatus::Failed) return OrderCancelRefusal::NoOrderNumber;
    return OrderCancelRefusal::NoOrderReference;
  }
  // The larger of the stored count and the number of digests is used, so a count of 0 with two
  // digests still gives 2 and is refused as a batch.
  if (std::max(record->platform_order_count, qint64(record->platform_order_digests.size())) > 1) {
    return OrderCancelRefusal::WholeBatch;
  }
  // A failed record with a reference may be queried above, yet it is not cancelled.
  if (status == LedgerStatus::Failed || status == LedgerStatus::Blocked) {
    return OrderCancelRefusal::NotAccepted;
  }
  // Tested before can_cancel, so a finished order is reported as over and not as merely
  // unconfirmed.
  if (record_confirmed_terminal_status(*record)) return OrderCancelRefusal::Over;
  if (!record->can_cancel) return OrderCancelRefusal::NotCancellable;
  return std::nullopt;
}

QString order_cancel_refusal_text(OrderCancelRefusal refusal) {
  switch (refusal) {
    case OrderCancelRefusal::CancelOff:
      return user_order_cancel_refusal().value_or(QString());
    case OrderCancelRefusal::NoRecord:
      return QStringLiteral("缺少执行账本记录。");
    case OrderCancelRefusal::NotReal:
      return QStringLiteral("这是一条模拟投注记录，不会提交到平台，所以不能撤单。");
    case OrderCancelRefusal::NoExecutionId:
      return QStringLiteral("执行账本缺少本地执行编号。");
    case OrderCancelRefusal::NoPlatform:
      return QStringLiteral("执行账本缺少平台标识。");
    case OrderCancelRefusal::NoLotteryCode:
      return QStringLiteral("执行账本缺少Velqua彩种代码。");
    case OrderCancelRefusal::CancelFlowNotReleased:
      return QStringLiteral("正式撤单产品开关尚未开启，不能调用平台真实撤单接口。");
    case OrderCancelRefusal::NoGame:
      return QStringLiteral("执行账本缺少平台彩种编号。");
    case OrderCancelRefusal::NoIssue:
      return QStringLiteral("执行账本缺少投注期号。");
    case OrderCancelRefusal::NeverSent:
    case OrderCancelRefusal::NoOrderNumber:
    case OrderCancelRefusal::NoOrderReference:
      return QStringLiteral("执行账本还没有识别到平台订单号摘要。");
    case OrderCancelRefusal::WholeBatch:
      return QStringLiteral("整批子订单撤单尚未完成安全验收，系统不会只撤其中一笔。");
    case OrderCancelRefusal::NotAccepted:
      return QStringLiteral("该订单没有成功进入平台受理状态。");
    case OrderCancelRefusal::Over:
      return QStringLiteral("该订单已经撤销、开奖或结算。");
    case OrderCancelRefusal::NotCancellable:
      return QStringLiteral("平台订单查询尚未确认该订单可撤。");
  }
  return {};
}
