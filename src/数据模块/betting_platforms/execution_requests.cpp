/*
 * Sorts the reason kinds of a real submit into not sent and passing, turns issue re-check refusals
 * into those kinds, and counts the platform orders a batch expects.
 */
#include "数据模块/betting_platforms/execution_requests.h"

#include <algorithm>

bool real_submit_reason_not_sent(RealSubmitReasonKind kind) {
  switch (kind) {
    case RealSubmitReasonKind::GateRefused:
    case RealSubmitReasonKind::BalanceShort:
    case RealSubmitReasonKind::ContextChanged:
    case RealSubmitReasonKind::PassingNotSent:
    case RealSubmitReasonKind::IssueClosing:
    case RealSubmitReasonKind::IssueUnread:
    case RealSubmitReasonKind::RunStopped:
    case RealSubmitReasonKind::AdapterNotSent:
      return true;
    case RealSubmitReasonKind::None:
    case RealSubmitReasonKind::LedgerRefused:
    case RealSubmitReasonKind::PlatformRefused:
    case RealSubmitReasonKind::AnswerUnknown:
    case RealSubmitReasonKind::ManualReview:
      return false;
  }
  // The switch has no default, so a value outside the enumerators lands here and is not claimed as
  // unsent.
  return false;
}

bool real_submit_reason_passing(RealSubmitReasonKind kind) {
  return kind == RealSubmitReasonKind::PassingNotSent ||
         kind == RealSubmitReasonKind::IssueClosing || kind == RealSubmitReasonKind::IssueUnread;
}

RealSubmitReasonKind real_submit_reason_of(SubmitIssueRefusal refusal) {
  switch (refusal) {
    case SubmitIssueRefusal::None:
      return RealSubmitReasonKind::None;
    case SubmitIssueRefusal::Unread:
      return RealSubmitReasonKind::IssueUnread;
    case SubmitIssueRefusal::Closing:
      return RealSubmitReasonKind::IssueClosing;
    // Both map to a passing kind, so the bet may be placed again.
    case SubmitIssueRefusal::Moved:
    case SubmitIssueRefusal::Closed:
      return RealSubmitReasonKind::PassingNotSent;
  }
  return RealSubmitReasonKind::PassingNotSent;
}

qint64 RealOrderBatchRequest::expected_order_count() const {
  qint64 total = 0;
  // A member counts at least once: order counts 0 and 3 give 1 + 3 = 4.
  for (const RealOrderBatchMember& member : members) {
    total += std::max<qint64>(1, member.order_count);
  }
  // An empty batch still expects 1.
  return std::max<qint64>(1, total);
}
