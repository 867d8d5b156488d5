/*
 * Books the outcome of real order submits and order queries in the execution ledger and turns it
 * into results with messages for the user. For a batch, state_reason tells whether the members are
 * still unsent, and one of not_sent, adapter_not_sent, ledger_refused or book_answer then fills
 * the shared result m_out. book_answer reads the platform's answer, error type and retry state
 * from m_out, so these must be set beforehand. Members share the answer's order ids by position.
 * Where it is unclear whether an order exists, the record is marked so, and book_real_order_query
 * can later update it from the platform's order list.
 */
#include "数据模块/betting_platforms/execution_booking.h"

#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/submit_failure_advice.h"
#include "日志模块/日志工具.h"

#include <algorithm>

namespace booking_detail {

constexpr const char* kLogger = "执行服务";

const QString kInvalidResult = QStringLiteral("真实提交结果格式异常，需要人工复核。");
const QString kAmbiguous = QStringLiteral("真实提交请求异常，需要先只读查单确认平台是否形成订单。");

// A member's result of a write that did not go out, in the one wording.
BettingExecutionSubmitResult not_sent_result(BettingExecutionSubmitResult result,
                                             const QString& reason, RealSubmitReasonKind kind) {
  // The bare reason and the prefixed message are kept apart, so a caller can show the reason
  // without the prefix.
  result.blocked_reason = reason;
  result.message = QStringLiteral("真实提交未执行：") + reason;
  result.reason_kind = kind;
  return result;
}

BettingExecutionSubmitResult member_result(const RealOrderBatchMember& member) {
  BettingExecutionSubmitResult result;
  result.platform_id = member.prepared.platform_id;
  result.record = member.prepared.record;
  // A member without a ledger record gets an empty execution id, which leaves the result usable
  // for reporting.
  result.execution_id = member.prepared.record ? member.prepared.record->execution_id : QString();
  return result;
}

void take_record(BettingExecutionSubmitResult& result,
                 const BettingExecutionLedgerWriteResult& write) {
  // A second call replaces the first write, so after an attempt followed by a review mark the
  // result shows the mark. A write that brings no record leaves the earlier record in place.
  result.ledger_write = write;
  if (write.record) {
    result.record = write.record;
    result.platform_order_hint = write.record->platform_order_hint;
  }
}

PlatformJson object_or_empty(const PlatformJson& value) {
  // Callers add keys to the summary, which needs an object; any other JSON kind is replaced by an
  // empty one.
  return value.is_object() ? value : PlatformJson::object();
}

}  // namespace booking_detail

PlatformJson submit_answer_summary(const PlatformOperationResult& answer) {
  // Starts from the redacted data, not from the answer's raw data, because this summary is what
  // gets stored in the ledger.
  PlatformJson summary = booking_detail::object_or_empty(answer.redacted_data);
  if (answer.submit_outcome) {
    summary["submit_outcome"] = platform_submit_outcome_word(*answer.submit_outcome).toStdString();
  }
  return summary;
}

namespace booking_detail {

// Books one member not sent in the adapter's or our words; `clear_in_flight`:
// the adapter refused right after this record's own in-flight mark.
BettingExecutionSubmitResult book_not_sent(BettingExecutionLedger& ledger,
                                           const BettingExecutionPrepareResult& prepared,
                                           const QString& reason, RealSubmitReasonKind kind,
                                           const PlatformJson& summary, bool clear_in_flight) {
  // A blank reason is replaced by a general sentence, so neither the ledger nor the user gets an
  // empty explanation.
  const QString clean =
      reason.trimmed().isEmpty() ? QStringLiteral("真实提交未执行。") : reason.trimmed();
  BettingExecutionSubmitResult result;
  result.platform_id = prepared.platform_id;
  result.record = prepared.record;
  result = not_sent_result(std::move(result), clean, kind);
  // Without a record there is nothing to write to; the result still carries the reason.
  if (!prepared.record) return result;
  result.execution_id = prepared.record->execution_id;
  SubmitAttempt attempt;
  attempt.message = clean;
  attempt.redacted_summary = summary;
  // Both flags false mean that nothing went out, as opposed to sent without a response, which is
  // booked as ambiguous further down.
  attempt.request_sent = false;
  attempt.response_received = false;
  attempt.allow_in_flight_clear = clear_in_flight;
  take_record(result, ledger.record_submit_attempt(prepared.record->execution_id, attempt));
  return result;
}

}  // namespace booking_detail

using namespace booking_detail;

qint64 ledger_expected_order_count(const BettingExecutionLedgerRecord& record) {
  // The larger of the stored count and the number of digests, and at least 1: a count of 0 with 3
  // digests gives 3, and a record with neither expects one order.
  return std::max(
      {qint64{1}, record.platform_order_count, qint64(record.platform_order_digests.size())});
}

QString first_order_hint(const BettingExecutionLedgerRecord& record,
                         const std::vector<PlatformOrderRecordSnapshot>& orders) {
  // The hint already in the ledger has priority; the first matched order is used when the record
  // has none.
  if (!record.platform_order_hint.isEmpty()) return record.platform_order_hint;
  return orders.empty() ? QString() : orders.front().platform_order_hint;
}

BettingExecutionOrderRefreshResult order_refresh_result_of(
    const BettingExecutionLedgerRecord& record) {
  BettingExecutionOrderRefreshResult result;
  result.platform_id = record.platform_id;
  result.execution_id = record.execution_id;
  result.record = record;
  return result;
}

BettingExecutionOrderRefreshResult order_refresh_refused(BettingExecutionOrderRefreshResult& result,
                                                         const QString& reason,
                                                         const QString& message) {
  // Changes the caller's object and returns a copy of it, so anything the result should carry has
  // to be set before this call.
  result.success = false;
  result.blocked_reason = reason;
  result.message = message;
  return result;
}

BettingExecutionSubmitResult book_real_order_not_sent(BettingExecutionLedger& ledger,
                                                      const BettingExecutionPrepareResult& prepared,
                                                      const QString& reason,
                                                      RealSubmitReasonKind kind,
                                                      const PlatformJson& summary) {
  // Passes false for clearing an in-flight mark; adapter_not_sent is the one path that passes
  // true.
  return book_not_sent(ledger, prepared, reason, kind, summary, false);
}

RealBatchBooking::RealBatchBooking(BettingExecutionLedger& ledger,
                                   const RealOrderBatchRequest& batch)
    : m_ledger(ledger), m_batch(batch) {
  m_out.expected_order_count = batch.expected_order_count();
}

RealOrderBatchResult RealBatchBooking::not_sent(RealSubmitReasonKind kind, const QString& reason,
                                                const PlatformJson& summary, bool book) {
  m_out.stage = RealSubmitStage::NotSent;
  m_out.reason_kind = kind;
  m_out.blocked_reason = reason;
  m_out.transient_not_sent = real_submit_reason_passing(kind);
  // Cleared so that a repeated call does not append. Results are added in the order of the batch's
  // members, so both lists match by position.
  m_out.members.clear();
  // With `book` each member's attempt is written to the ledger; without it the same wording goes
  // into the results and the ledger stays untouched.
  auto each = [&] {
    for (const RealOrderBatchMember& member : m_batch.members) {
      if (book) {
        m_out.members.push_back(
            book_not_sent(m_ledger, member.prepared, reason, kind, summary, false));
        continue;
      }
      m_out.members.push_back(not_sent_result(member_result(member), reason, kind));
    }
  };
  if (book) {
    // The members' writes run inside one ledger batch; the branch without booking writes nothing
    // and needs none.
    m_ledger.batch_update(each);
  } else {
    each();
  }
  return m_out;
}

RealOrderBatchResult RealBatchBooking::ledger_refused(const QString& reason) {
  m_out.stage = RealSubmitStage::LedgerRefused;
  m_out.reason_kind = RealSubmitReasonKind::LedgerRefused;
  m_out.blocked_reason = reason;
  m_out.members.clear();
  for (const RealOrderBatchMember& member : m_batch.members) {
    BettingExecutionSubmitResult result = member_result(member);
    // The result shows the record as the ledger holds it now, since the prepared copy may be
    // older. Nothing is written here, because the ledger is what refused.
    if (member.prepared.record) {
      if (auto stored = m_ledger.get_record(member.prepared.record->execution_id)) {
        result.record = std::move(stored);
      }
    }
    m_out.members.push_back(
        not_sent_result(std::move(result), reason, RealSubmitReasonKind::LedgerRefused));
  }
  return m_out;
}

QString RealBatchBooking::state_reason() {
  // All members are checked for a record first, so that the next loop can dereference it without
  // asking again.
  for (const RealOrderBatchMember& member : m_batch.members) {
    if (!member.prepared.record) return QStringLiteral("缺少执行账本记录。");
  }
  for (const RealOrderBatchMember& member : m_batch.members) {
    const auto stored = m_ledger.get_record(member.prepared.record->execution_id);
    // Both copies must be prechecked. The prepared one is a snapshot, and the stored one shows
    // whether another submit has moved the record on since; a record missing from the ledger
    // blocks as well.
    const bool prechecked = member.prepared.record->status == LedgerStatus::Prechecked && stored &&
                            stored->status == LedgerStatus::Prechecked;
    if (prechecked) continue;
    // One such member stops the whole batch, as its orders go out in a single request.
    return m_batch.members.size() > 1
               ? QStringLiteral("合并订单中有方案已经进入过提交链路，必须先只读查单，已整批阻断。")
               : QStringLiteral("该真实订单已经进入过提交链路，必须先只读查单，禁止重复提交。");
  }
  // Empty means that no member stands in the way.
  return {};
}

std::vector<BettingExecutionLedgerRecord> RealBatchBooking::stored_members() {
  std::vector<BettingExecutionLedgerRecord> records;
  for (const RealOrderBatchMember& member : m_batch.members) {
    // The fallback argument is evaluated even when the ledger has the record, so every member
    // needs a prepared record; state_reason checks that.
    records.push_back(m_ledger.get_record(member.prepared.record->execution_id)
                          .value_or(*member.prepared.record));
  }
  return records;
}

RealOrderBatchResult RealBatchBooking::book_answer() {
  m_out.stage = RealSubmitStage::Sent;
  m_out.members.clear();
  m_ledger.batch_update([&] {
    // Position of the member's first id in the answer's id list. Order counts 2, 0 and 3 give
    // starts 0, 2 and 3, because a count below 1 takes up one place.
    qint64 start = 0;
    for (std::size_t i = 0; i < m_batch.members.size(); ++i) {
      m_out.members.push_back(book_member(i, start));
      start += std::max<qint64>(1, m_batch.members[i].order_count);
    }
  });
  // The first member's kind stands for the batch; an empty batch gives None.
  m_out.reason_kind =
      m_out.members.empty() ? RealSubmitReasonKind::None : m_out.members.front().reason_kind;
  return m_out;
}

BettingExecutionSubmitResult RealBatchBooking::book_member(std::size_t index, qint64 order_start) {
  const RealOrderBatchMember& member = m_batch.members[index];
  // Relies on the record being there, which state_reason has to have established before the
  // request was sent.
  const QString execution_id = member.prepared.record->execution_id;
  BettingExecutionSubmitResult result = member_result(member);
  result.submit_result = m_out.submit_result;
  result.retried = m_out.safe_retry_performed;

  // Tested before the answer itself: after an error, even an answer at hand does not settle
  // whether the platform took the order, so it must not be booked as accepted or refused.
  if (!m_out.submit_error_type.isEmpty()) {
    SubmitAttempt attempt;
    attempt.message = QStringLiteral("真实提交请求异常，平台是否形成订单暂不明确。");
    PlatformJson summary =
        m_out.submit_result ? submit_answer_summary(*m_out.submit_result) : PlatformJson::object();
    // Cut to 64 characters to bound what a long error type can add to the stored summary.
    summary["submit_error_type"] = m_out.submit_error_type.left(64).toStdString();
    attempt.redacted_summary = summary;
    // Ids an unclear answer named are real orders: the record keeps its
    // share, the order query settles them.
    if (m_out.submit_result) {
      const QStringList ids = extract_platform_order_ids(m_out.submit_result->data);
      // A sole member owns all ids. Otherwise the list is cut by position: with three ids, start 2
      // and count 1 give the third, and a start past the end gives an empty list.
      attempt.platform_order_ids =
          m_batch.members.size() == 1
              ? ids
              : ids.mid(order_start, std::max<qint64>(1, m_batch.members[index].order_count));
    }
    // Sent, no usable response, acceptance open: this combination keeps the record from passing as
    // a plain refusal.
    attempt.request_sent = true;
    attempt.response_received = false;
    attempt.order_acceptance_ambiguous = true;
    take_record(result, m_ledger.record_submit_attempt(execution_id, attempt));
    result.blocked_reason = result.message = kAmbiguous;
    result.reason_kind = RealSubmitReasonKind::AnswerUnknown;
    return result;
  }
  // No error and no answer either. The attempt is booked as ambiguous first, then the record is
  // marked for manual review with advice for the user, and the result ends up showing the second
  // write.
  if (!m_out.submit_result) {
    SubmitAttempt attempt;
    attempt.message = kInvalidResult;
    attempt.request_sent = true;
    attempt.response_received = false;
    attempt.order_acceptance_ambiguous = true;
    take_record(result, m_ledger.record_submit_attempt(execution_id, attempt));
    take_record(result, m_ledger.mark_manual_review_required(
                            execution_id, kInvalidResult, QStringLiteral("submit_invalid_result"),
                            QStringLiteral("请在订单详情中只读刷新状态；确认平台是否形成订单前"
                                           "不要重复提交同一方案同一期。")));
    result.blocked_reason = result.message = kInvalidResult;
    result.reason_kind = RealSubmitReasonKind::ManualReview;
    return result;
  }
  const PlatformOperationResult& answer = *m_out.submit_result;
  if (!answer.success) {
    // The advice supplies the user's wording, the stored category and the decision between a clear
    // refusal and an open outcome.
    const PlatformSubmitFailureAdvice advice =
        classify_real_submit_failure(answer.message, answer.redacted_data);
    PlatformJson summary = submit_answer_summary(answer);
    summary.update(advice.to_redacted_summary());
    // After a retry the answer booked here is the second one; the category of the first is stored
    // beside it so that the cause of the retry is not lost.
    if (m_out.safe_retry_performed && m_out.initial_submit_result) {
      const PlatformSubmitFailureAdvice first = classify_real_submit_failure(
          m_out.initial_submit_result->message, m_out.initial_submit_result->redacted_data);
      summary["safe_retry_sent"] = true;
      summary["first_failure_category"] =
          submit_failure_category_word(first.category).toStdString();
    }
    SubmitAttempt attempt;
    attempt.message = advice.user_message;
    attempt.redacted_summary = summary;
    attempt.response_received = true;
    // A refusal counts as final unless its category asks for manual review. The same flag picks
    // the reason kind below, so ledger and result agree.
    attempt.order_acceptance_ambiguous =
        advice.category == SubmitFailureCategory::ManualReviewPending;
    take_record(result, m_ledger.record_submit_attempt(execution_id, attempt));
    result.blocked_reason = advice.user_message;
    result.message = QStringLiteral("真实提交未完成：") + advice.user_message;
    result.reason_kind = attempt.order_acceptance_ambiguous ? RealSubmitReasonKind::AnswerUnknown
                                                            : RealSubmitReasonKind::PlatformRefused;
    return result;
  }

  const QStringList ids = extract_platform_order_ids(answer.data);
  // On this path the number of ids is not checked, and an accepted order without any id is still
  // booked as a success. A batch that requires ids goes through the count check below even with
  // one member.
  if (m_batch.members.size() == 1 && !m_batch.require_order_ids) {
    // One record owns the whole order and every id it was given.
    SubmitAttempt attempt;
    attempt.success = true;
    attempt.message = answer.message;
    attempt.platform_order_ids = ids;
    // When the list extractor finds nothing, the single-id extractor gets a try, and its result
    // may be empty too.
    attempt.platform_order_id =
        ids.isEmpty() ? extract_platform_order_id(answer.data) : ids.front();
    attempt.redacted_summary = submit_answer_summary(answer);
    take_record(result, m_ledger.record_submit_attempt(execution_id, attempt));
    result.success = true;
    result.message = QStringLiteral("真实订单已提交，正在正常等待开奖。");
    return result;
  }
  const qint64 count = std::max<qint64>(1, member.order_count);
  const QStringList slice = ids.mid(order_start, count);
  // A slice comes up short when the ids run out: two members of 2 orders with 3 ids returned leave
  // the second with 1. The batch-wide mismatch flag sends every member to review, even one whose
  // own slice is full.
  if (m_out.order_id_count_mismatch || slice.size() < count) {
    const QString reason =
        QStringLiteral(
            "平台已受理合并订单，但子订单回执数量不一致：本次请求明细 %1 条，平台返回 %2 "
            "个订单号。本批已暂停，需要人工复核。")
            .arg(std::max<qint64>(1, m_out.expected_order_count))
            .arg(ids.size());
    获取日志器(kLogger)->warn(
        "智能投注合并订单子订单计数复核失败：platform={} expected={} returned={} members={}",
        member.prepared.platform_id, m_out.expected_order_count, ids.size(),
        m_batch.members.size());
    SubmitAttempt attempt;
    // The platform did accept, so the attempt is booked as a success with the ids at hand; the
    // doubt about the count goes into the review mark that follows. The result itself is not set
    // to success.
    attempt.success = true;
    attempt.message = reason;
    attempt.platform_order_ids = slice;
    attempt.redacted_summary = PlatformJson{{"expected_order_count", m_out.expected_order_count},
                                            {"returned_order_count", ids.size()}};
    take_record(result, m_ledger.record_submit_attempt(execution_id, attempt));
    take_record(
        result,
        m_ledger.mark_manual_review_required(
            execution_id, reason, QStringLiteral("merged_submit_order_id_count_mismatch"),
            QStringLiteral("请暂停新订单并只读刷新本期订单；确认每个子订单后再决定是否撤单。")));
    result.message = reason;
    result.reason_kind = RealSubmitReasonKind::ManualReview;
    return result;
  }
  PlatformJson summary = submit_answer_summary(answer);
  if (m_batch.members.size() > 1) {
    // The platform's own count is saved under another key before the member's share replaces it.
    // For shares 2 and 3 the second member stores order_count 3, merged_batch_order_count 5 and
    // member index 2.
    if (summary.contains("order_count") &&
        !json_value_text(summary["order_count"]).trimmed().isEmpty()) {
      summary["platform_response_order_count"] = summary["order_count"];
    }
    summary["order_count"] = count;
    summary["merged_batch_order_count"] = m_out.expected_order_count;
    summary["merged_batch_member_index"] = qint64(index) + 1;
    summary["merged_batch_member_order_count"] = count;
  }
  SubmitAttempt attempt;
  attempt.success = true;
  attempt.message = answer.message;
  attempt.platform_order_id = slice.isEmpty() ? QString() : slice.front();
  attempt.platform_order_ids = slice;
  attempt.redacted_summary = summary;
  // Fixes the record's order count to this member's share, while the answer speaks for the whole
  // batch. The count check above ensures that the slice holds exactly that many ids.
  attempt.platform_order_count_override = count;
  take_record(result, m_ledger.record_submit_attempt(execution_id, attempt));
  result.success = true;
  result.message = QStringLiteral("真实订单已提交，正在正常等待开奖。");
  return result;
}

RealOrderBatchResult RealBatchBooking::adapter_not_sent(const PlatformOperationResult& answer) {
  const QString reason = answer.message.trimmed().isEmpty()
                             ? QStringLiteral("平台适配器在发送前拒绝了本单。")
                             : answer.message.trimmed();
  m_out.members.clear();
  m_out.stage = RealSubmitStage::NotSent;
  m_out.reason_kind = RealSubmitReasonKind::AdapterNotSent;
  m_out.blocked_reason = reason;
  m_ledger.batch_update([&] {
    for (const RealOrderBatchMember& member : m_batch.members) {
      // The last argument lets the ledger lift the in-flight mark, which is justified because the
      // adapter reports that nothing was sent.
      BettingExecutionSubmitResult result = booking_detail::book_not_sent(
          m_ledger, member.prepared, reason, RealSubmitReasonKind::AdapterNotSent,
          submit_answer_summary(answer), true);
      result.submit_result = answer;
      m_out.members.push_back(std::move(result));
    }
  });
  return m_out;
}

BettingExecutionOrderRefreshResult book_real_order_query(BettingExecutionLedger& ledger,
                                                         const BettingExecutionLedgerRecord& given,
                                                         const RealOrderQueryAnswer& answer) {
  // The ledger's current record is preferred over the caller's copy, which may be out of date; the
  // copy serves if the ledger no longer has the record.
  const BettingExecutionLedgerRecord record = ledger.get_record(given.execution_id).value_or(given);
  BettingExecutionOrderRefreshResult result = order_refresh_result_of(record);
  const auto fail = [&result](const QString& reason, const QString& message) {
    return order_refresh_refused(result, reason, message);
  };
  // Must run before `fail`, which returns a copy: a record taken afterwards would be missing from
  // what the caller gets.
  auto take = [&result](const BettingExecutionLedgerWriteResult& write) {
    if (write.record) result.record = write.record;
  };
  result.failure = answer.failure;
  switch (answer.failure) {
    case OrderQueryFailure::AdapterMissing:
      take(ledger.mark_manual_review_required(
          record.execution_id, QStringLiteral("订单所属平台适配器不可用，暂不能复核平台订单状态。"),
          QStringLiteral("order_refresh_adapter_missing"),
          QStringLiteral("请确认平台配置和线路后再刷新订单状态。")));
      return fail(QStringLiteral("未找到该订单所属平台的适配器。"),
                  QStringLiteral("订单状态未刷新：未找到该订单所属平台的适配器。"));
    // Unlike a missing adapter or a malformed answer, which ask for a person, a failed query may
    // pass by itself, so the record is just marked as waiting for another sync.
    case OrderQueryFailure::QueryError:
      获取日志器(kLogger)->warn(
          "智能投注平台订单状态复核失败：platform={} game={} issue={} error_type={}",
          record.platform_id, record.game_id, record.issue_no, answer.error_type);
      take(ledger.mark_order_sync_pending(
          record.execution_id,
          QStringLiteral("平台订单暂时无法查询，系统将自动换线并持续只读复核。"),
          QStringLiteral("order_refresh_exception")));
      return fail(QStringLiteral("平台订单暂时无法查询，正在自动恢复。"),
                  QStringLiteral("平台订单暂时无法查询，系统将持续自动复核。"));
    case OrderQueryFailure::InvalidAnswer: {
      const QString reason = QStringLiteral("平台订单查询结果格式异常，需要人工复核。");
      take(ledger.mark_manual_review_required(
          record.execution_id, reason, QStringLiteral("order_refresh_invalid_snapshot"),
          QStringLiteral("请稍后重试订单状态刷新；如果仍失败，请切换线路后复核。")));
      return fail(reason,
                  QStringLiteral("订单状态未刷新：平台订单查询结果格式异常，需要人工复核。"));
    }
    case OrderQueryFailure::None:
      break;
  }
  // Neither a failure nor a snapshot: the refresh is refused and the ledger is left as it was.
  if (!answer.snapshot)
    return fail(QStringLiteral("缺少订单查询结果。"),
                QStringLiteral("订单状态未刷新：缺少订单查询结果。"));
  const PlatformOrderQuerySnapshot& snapshot = *answer.snapshot;
  result.query_snapshot = snapshot;
  // Filled before update_order_query writes, so the match sees the ledger without this answer's
  // own changes. It is declared out here because the records are lent to the callback, while the
  // selection is needed after it.
  std::vector<PlatformOrderRecordSnapshot> selected;
  // Matched against the ledger as it stands, read without a copy: inside a
  // batch, the orders the records booked before this one are theirs.
  ledger.read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
    selected = select_orders_for_ledger_record(record, snapshot, records);
  });
  // The answer is written whether or not the orders match. If the write fails, the refresh counts
  // as failed, since the ledger would not show what the user is told.
  result.query_write = ledger.update_order_query(record.execution_id, snapshot);
  if (!result.query_write->success) {
    const QString message = result.query_write->message.isEmpty()
                                ? QStringLiteral("订单查询结果未能写入执行账本。")
                                : result.query_write->message;
    return fail(message, message);
  }
  take(*result.query_write);
  result.success = true;
  // Success says that the query was stored, matched says that all expected orders were found: 2
  // selected of 3 expected give success without a match. The expectation comes from the record as
  // read before the write.
  if (qint64(selected.size()) != ledger_expected_order_count(record)) {
    result.matched = false;
    result.message = snapshot.message.isEmpty()
                         ? QStringLiteral("平台订单已查询，但没有匹配到本机执行记录。")
                         : snapshot.message;
    return result;
  }
  result.matched = true;
  result.message = QStringLiteral("平台订单状态已复核并回写执行账本。");
  // Uses the refreshed record, so a hint added by the write just made takes priority over the
  // first selected order.
  result.platform_order_hint = first_order_hint(*result.record, selected);
  return result;
}
