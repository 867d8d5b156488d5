/*
 * Decides, just before an order goes out, whether the platform is still on the expected issue. The
 * issue is read in a bounded loop that goes on while the answer is empty, fails or names the issue
 * just before; the last usable snapshot then decides. The checks run in order: something was read,
 * the issue matches, the sale is open, enough time remains. An empty reason lets the submit go on.
 */
#include "数据模块/betting_platforms/submit_issue_recheck.h"

#include "数据模块/betting_platforms/order_precheck.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace submit_issue_recheck {

constexpr int kMaxReads = 5;
constexpr int kEmptyReadsBeforeRefusal = 3;

bool all_digits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace submit_issue_recheck

// "0100" against "0099" gives 1 and is true; "1000" against "999" is false because the lengths
// differ.
bool is_immediately_previous_numeric_issue(const QString& expected, const QString& current) {
  namespace sir = submit_issue_recheck;
  if (!sir::all_digits(expected) || !sir::all_digits(current) ||
      expected.size() != current.size()) {
    return false;
  }
  const Decimal difference = Decimal::parse(expected) - Decimal::parse(current);
  return difference == Decimal(1);
}

SubmitIssueCheck verify_submit_issue(const PlatformAdapter& adapter,
                                     const SubmitIssueRecheckRequest& request,
                                     const SubmitRecheckSleeper& sleep) {
  namespace sir = submit_issue_recheck;
  const QString expected = request.expected_issue_no.trimmed();
  const QString game_id = request.game_id.trimmed();
  if (expected.isEmpty() || game_id.isEmpty()) return {};
  double total = request.timeout_seconds > 0 ? request.timeout_seconds : 8.0;
  total = std::clamp(total, 1.0, 8.0);
  // The total sets the time-out of a single read: 8 seconds give ceil(2.67) = 3, 4 give 2 and 1
  // gives 1.
  const double per_read = std::max(1.0, std::min(3.0, std::ceil(total / 3.0)));

  PlatformGameQuery query;
  query.game_id = game_id;
  query.game_name = request.game_name;
  query.line_id = request.line_id;
  query.timeout_seconds = per_read;

  std::optional<PlatformIssueSnapshot> known;
  QString last_message;
  QString error_type;
  int reads = 0;
  while (reads < sir::kMaxReads) {
    ++reads;
    try {
      PlatformIssueSnapshot snapshot = adapter.get_current_issue(query);
      last_message = snapshot.message;
      // An empty answer discards an earlier snapshot, while a read that throws leaves it in place.
      if (snapshot.issue_no.trimmed().isEmpty()) {
        known.reset();
      } else {
        known = std::move(snapshot);
      }
    } catch (const std::exception& error) {
      error_type = QString::fromLatin1(typeid(error).name());
    }
    if (known && known->issue_no.trimmed() == expected) break;
    if (!known && reads >= sir::kEmptyReadsBeforeRefusal) break;
    // Any issue but the one just before will not be settled by waiting, so reading stops.
    if (known && !is_immediately_previous_numeric_issue(expected, known->issue_no.trimmed())) {
      break;
    }
    // The waits grow from 0.45 to 0.75, 1.05 and 1.35 seconds; none follows the fifth read.
    if (reads < sir::kMaxReads && sleep) sleep(0.15 + 0.3 * reads);
  }

  if (!known) {
    获取日志器("执行服务")
        ->warn(
            "智能投注平台真实提交前期号连续复核失败：platform={} game={} issue={} attempts={} "
            "error_type={} snapshot_message={}",
            adapter.platform_id(), game_id, expected, reads,
            error_type.isEmpty() ? QStringLiteral("EmptyIssue") : error_type,
            last_message.trimmed().isEmpty() ? QStringLiteral("--") : last_message.left(80));
    return {QStringLiteral(
                "真实提交前连续 %1 次未读取到平台当前期号，系统将检查备用线路，本单不会提交。")
                .arg(reads),
            SubmitIssueRefusal::Unread};
  }
  const QString current = known->issue_no.trimmed();
  // Compared first, because sale state and remaining time belong to the issue that was read.
  if (current != expected) {
    return {QStringLiteral("平台当前期号已变化：预审期号 %1，当前期号 %2，本单不会提交。")
                .arg(expected, current),
            SubmitIssueRefusal::Moved};
  }
  // An unstated sale state does not refuse, nor does an unstated remaining time below.
  if (known->sale_open && !*known->sale_open) {
    return {QStringLiteral("平台当前期号 %1 已封盘或不可投注，本单不会提交。").arg(current),
            SubmitIssueRefusal::Closed};
  }
  if (!known->remain_seconds) return {};
  const qint64 window = std::max<qint64>(0, request.min_remaining_seconds);
  // The limit is inclusive: with a window of 5, 5 seconds left refuse and 6 pass.
  if (*known->remain_seconds <= window) {
    return {format_issue_safety_window_message(*known->remain_seconds, window) +
                QStringLiteral(" 本单不会提交。"),
            SubmitIssueRefusal::Closing};
  }
  return {};
}
