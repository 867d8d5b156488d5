/*
 * Carries a real order through prepare, submit, status refresh and cancel, and writes what the
 * platform answered back to the ledger. A single submit is wrapped as a batch of one, so it takes
 * the same road as a merged order: stored states, stop flag, gates, issue re-check, in-flight
 * mark, write, booking, all while holding the platform's submit lane. The in-flight mark divides
 * the outcomes: an exception before it is reported as refused by the ledger, one after it as sent
 * with an unknown answer. Refresh and cancel take no submit lane here.
 */
#include "数据模块/betting_platforms/execution_service.h"

#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/execution_service_prepare.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/order_actions.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/page_feature_matrix.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_registry.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"
#include "数据模块/betting_scheme.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <typeinfo>

namespace execution_service {

constexpr const char* kLogger = "执行服务";

// Gates 7 to 10: the line, the currency and the balance fixed at prepare time.
// The confirmation no longer holds for all but a short balance.
RealSubmitRefusal submit_context_refusal(const BettingExecutionPrepareResult& prepared,
                                         const RealOrderSubmitRequest& request,
                                         const std::optional<Decimal>& amount) {
  const auto changed_context = [](const QString& reason) {
    return RealSubmitRefusal{reason, RealSubmitReasonKind::ContextChanged};
  };
  const QString prepared_line = prepared.line_id.trimmed();
  const QString current_line = request.line_id.trimmed();
  // A prepare without a line skips this check. With one, the current line must be present and
  // equal after trimming; case matters here, unlike in the currency comparison below.
  if (!prepared_line.isEmpty()) {
    if (current_line.isEmpty()) {
      return changed_context(QStringLiteral("当前登录线路未确认，请重新登录或重新开启真实投注。"));
    }
    if (current_line != prepared_line) {
      return changed_context(
          QStringLiteral("真实投注确认后的登录线路已变化，请重新开启自动投注后再提交。"));
    }
  }
  const QString prepared_label = prepared.currency_label.trimmed().toUpper();
  const QString prepared_key = prepared.currency_key.trimmed().toUpper();
  const QString current_label = request.current_currency_label.trimmed().toUpper();
  const QString current_key = request.current_currency_key.trimmed().toUpper();
  // Labels win over keys: keys are compared only when the prepare stored no label. An empty side
  // does not count as a change, so "usdt" against " USDT " passes, and so does a missing current
  // label; a currency missing altogether is caught by the next check.
  const bool changed =
      (!prepared_label.isEmpty() && !current_label.isEmpty() && prepared_label != current_label) ||
      (prepared_label.isEmpty() && !prepared_key.isEmpty() && !current_key.isEmpty() &&
       prepared_key != current_key);
  if (changed) {
    return changed_context(
        QStringLiteral("真实投注确认后的币种已变化，请重新开启自动投注后再提交。"));
  }
  // Refuses when the prepare fixed a currency but the request names neither label nor key, because
  // the comparison above treats empty values as unchanged.
  if ((!prepared_label.isEmpty() || !prepared_key.isEmpty()) && current_label.isEmpty() &&
      current_key.isEmpty()) {
    return changed_context(QStringLiteral("当前币种未确认，请刷新账号余额后重新开启真实投注。"));
  }
  // This label is for the messages only, so it keeps its original case and falls back from the
  // request to the prepare to a generic wording.
  QString label = request.current_currency_label.trimmed();
  if (label.isEmpty()) label = prepared.currency_label.trimmed();
  if (label.isEmpty()) label = QStringLiteral("当前币种");
  // A balance becomes mandatory once the prepare knew a currency or a balance. Otherwise the empty
  // optional goes on to the amount check below.
  if ((!prepared_label.isEmpty() || !prepared_key.isEmpty() || prepared.currency_balance_known) &&
      !request.current_currency_balance) {
    return changed_context(QStringLiteral("%1余额尚未读取成功，不能提交真实订单。").arg(label));
  }
  // The kind is filled in even when the reason comes back empty, so a caller must ask refused(),
  // which looks at the text, and not the kind.
  return {balance_amount_block_reason(request.current_currency_balance, amount, label),
          RealSubmitReasonKind::BalanceShort};
}

// The adapter's word for what became of the write; an adapter that says
// nothing is judged by its answer: no HTTP answer means the write may have
// been taken.
PlatformSubmitOutcome outcome_of(const PlatformOperationResult& result) {
  if (result.submit_outcome) return *result.submit_outcome;
  if (result.success) return PlatformSubmitOutcome::Accepted;
  // For example, a failed answer with status 403 counts as refused, while one with status 0 stays
  // unknown and so cannot lead to a second write.
  return result.status_code > 0 ? PlatformSubmitOutcome::Refused
                                : PlatformSubmitOutcome::AnswerUnknown;
}

QString error_type_name(const std::exception& error) {
  // Takes the exception's type and not its what() text, cut to 64 characters. The spelling of the
  // name depends on the compiler, so nothing should compare against it.
  return QString::fromLatin1(typeid(error).name()).left(64);
}

}  // namespace execution_service

namespace es = execution_service;

// A null ledger is replaced by a default-built one, which is why the methods below use m_ledger
// without a check.
BettingExecutionService::BettingExecutionService(std::shared_ptr<BettingExecutionLedger> ledger,
                                                 BettingExecutionServiceDependencies dependencies)
    : m_ledger(ledger ? std::move(ledger) : std::make_shared<BettingExecutionLedger>()),
      m_dependencies(std::move(dependencies)) {}

const PlatformAdapter* BettingExecutionService::adapter_for(const QString& platform_id) const {
  const QString id = platform_id.trimmed();
  // An injected finder has the last word: when it returns null, the process-wide registry is not
  // tried.
  if (m_dependencies.find_adapter) return m_dependencies.find_adapter(id);
  return get_platform_adapter(id);
}

PlatformRequestScheduler& BettingExecutionService::scheduler() const {
  // The injected scheduler is a plain pointer that the service does not own, so it must outlive
  // the service.
  return m_dependencies.scheduler ? *m_dependencies.scheduler : platform_request_scheduler();
}

BettingExecutionPrepareResult BettingExecutionService::prepare_platform_execution(
    const betting_scheme::BettingScheme& scheme, const PlatformExecutionPrepareRequest& request) {
  return prepare_execution_locally(adapter_for(request.platform_id.trimmed()), *m_ledger, scheme,
                                   request);
}

QString BettingExecutionService::real_submit_block_reason(
    const BettingExecutionPrepareResult& prepared, const RealOrderSubmitRequest& request) {
  // An empty string means that no gate refused; the kind is dropped here, so callers that branch
  // on the cause need real_submit_refusal().
  return real_submit_refusal(prepared, request).reason;
}

RealSubmitRefusal BettingExecutionService::real_submit_refusal(
    const BettingExecutionPrepareResult& prepared, const RealOrderSubmitRequest& request) {
  // Wraps any text, an empty one included, which is what lets the last gate below return its
  // result directly.
  const auto gate = [](const QString& reason) {
    return RealSubmitRefusal{reason, RealSubmitReasonKind::GateRefused};
  };
  // The gates run in a fixed order and the first refusal wins. Those on the record and the preview
  // must stay ahead of the lines that dereference them.
  if (parse_ledger_mode(prepared.mode) != LedgerMode::Real)
    return gate(QStringLiteral("当前不是真实投注模式。"));
  if (!prepared.safe_to_submit_real) {
    return gate(prepared.blocked_reason.isEmpty() ? QStringLiteral("执行准备结果未放行真实提交。")
                                                  : prepared.blocked_reason);
  }
  if (!prepared.record) return gate(QStringLiteral("缺少执行账本记录。"));
  // Judges the copy of the record taken at prepare time, which may be stale by now; the batch road
  // therefore also asks for the stored state before it comes to these gates.
  if (prepared.record->status != LedgerStatus::Prechecked) {
    return gate(QStringLiteral("该真实订单已经进入过提交链路，必须先只读查单，禁止重复提交。"));
  }
  if (!prepared.preview) return gate(QStringLiteral("缺少平台订单草稿。"));
  const PlatformOrderDraft& draft = prepared.preview->draft;
  if (!draft.submit_ready) return gate(QStringLiteral("平台订单草稿尚未达到可提交状态。"));
  // May be empty; the balance check and the loss ceiling both receive it as an optional.
  const std::optional<Decimal> amount = draft.allbetmoney;
  if (RealSubmitRefusal refusal = es::submit_context_refusal(prepared, request, amount);
      refusal.refused()) {
    return refusal;
  }
  if (!request.confirmed_by_user) {
    return gate(QStringLiteral("真实投注必须由用户在软件内明确确认。"));
  }
  // An empty reason here means that all gates passed, although the kind still reads GateRefused.
  return gate(max_loss_block_reason(request.confirmed_max_loss, amount, request.run_exposure));
}

SubmitIssueCheck BettingExecutionService::verify_real_submit_issue_before_submit(
    const PlatformAdapter& adapter, const BettingExecutionPrepareResult& prepared,
    const QString& line_id, double timeout_seconds, qint64 min_remaining_seconds) const {
  SubmitIssueRecheckRequest request;
  const std::optional<PlatformOrderDraft> draft =
      prepared.preview ? std::optional(prepared.preview->draft) : std::nullopt;
  // Takes the first value unless it is blank, then the second, trimmed either way. A record issue
  // of " " with a draft bet_no of "105" gives "105".
  auto pick = [](const QString& first, const QString& second) {
    return first.trimmed().isEmpty() ? second.trimmed() : first.trimmed();
  };
  const QString record_issue = prepared.record ? prepared.record->issue_no : QString();
  const QString record_game = prepared.record ? prepared.record->game_id : QString();
  const QString record_name = prepared.record ? prepared.record->game_name : QString();
  // The ledger record goes before the draft for issue, game id and game name alike; with neither
  // present the field is empty.
  request.expected_issue_no = pick(record_issue, draft ? draft->bet_no : QString());
  request.game_id = pick(record_game, draft ? draft->game_id : QString());
  request.game_name = pick(record_name, draft ? draft->game_name : QString());
  request.line_id = line_id;
  request.timeout_seconds = timeout_seconds;
  request.min_remaining_seconds = min_remaining_seconds;
  return verify_submit_issue(adapter, request, sleeper());
}

SubmitRecheckSleeper BettingExecutionService::sleeper() const {
  if (m_dependencies.sleep) return m_dependencies.sleep;
  // The default wait blocks the calling thread, and during a submit the platform's lane stays held
  // for that time too.
  return
      [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
}

BettingExecutionSubmitResult BettingExecutionService::submit_prechecked_real_order(
    const BettingExecutionPrepareResult& prepared, const RealOrderSubmitRequest& request) {
  RealOrderBatchRequest batch;
  RealOrderBatchMember member;
  member.prepared = prepared;
  batch.members.push_back(std::move(member));
  // Without a preview the batch order stays default-built. That does not get through, because the
  // gates refuse a member that has no preview.
  if (prepared.preview) batch.order = *prepared.preview;
  batch.submit = request;
  // Leaves only the gate refusals unbooked. A queue timeout, a stopped run and a failed issue
  // re-check pass true on their own and are still booked.
  batch.book_gate_refusals = false;
  const RealOrderBatchResult sent = submit_prechecked_real_batch(batch);
  BettingExecutionSubmitResult result = sent.members.front();
  // The code below dereferences the prepared record and the adapter without checks. It relies on a
  // success having passed the gates and the adapter lookup of the batch road, so it must stay
  // behind this return.
  if (!result.success || !request.query_after_submit) return result;

  const BettingExecutionLedgerRecord& prepared_record = *prepared.record;
  const QString execution_id = prepared_record.execution_id;
  const PlatformAdapter* adapter = adapter_for(prepared.platform_id);
  const QStringList ids =
      result.submit_result ? extract_platform_order_ids(result.submit_result->data) : QStringList();
  // Prefers the first id of the list and falls back to the single-id extraction; without an answer
  // it stays empty.
  const QString single_id = !ids.isEmpty() ? ids.front()
                            : result.submit_result
                                ? extract_platform_order_id(result.submit_result->data)
                                : QString();
  const QString syncing = QStringLiteral("真实订单已提交，平台订单信息正在自动同步。");
  PlatformOrderQuery query;
  query.game_id = prepared_record.game_id;
  query.issue_no = prepared_record.issue_no;
  query.line_id = request.line_id;
  query.timeout_seconds = request.timeout_seconds;
  // One id narrows the query to that order. With several, none is named and the query goes by game
  // and issue, so that every sub-order can turn up in the answer.
  if (ids.size() <= 1) query.platform_order_id = single_id;
  PlatformOrderQuerySnapshot snapshot;
  // The order is already accepted at this point, so a failing query must not turn the result into
  // a failure: success stays true and the record is marked as waiting for synchronisation.
  try {
    snapshot = adapter->query_orders(query);
  } catch (const std::exception& error) {
    获取日志器(es::kLogger)
        ->warn("智能投注平台提交后订单查询失败：platform={} game={} issue={} error_type={}",
               adapter->platform_id(), prepared_record.game_id, prepared_record.issue_no,
               es::error_type_name(error));
    m_ledger->mark_order_sync_pending(
        execution_id, QStringLiteral("真实订单已提交，首次订单查询暂未完成，系统将继续自动复核。"),
        QStringLiteral("submit_query_exception"));
    // Read again because the pending mark may have changed the stored record since the submit was
    // booked.
    result.record = m_ledger->get_record(execution_id);
    result.message = syncing;
    return result;
  }
  result.query_snapshot = snapshot;
  // Keeps the record as it was before the query is written back, so that the matching and the
  // expected count do not depend on what update_order_query() changes.
  const BettingExecutionLedgerRecord before = result.record ? *result.record : prepared_record;
  std::vector<PlatformOrderRecordSnapshot> selected;
  // The selection sees the whole ledger and not just this record, and it runs before the
  // write-back below.
  m_ledger->read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
    selected = select_orders_for_ledger_record(before, snapshot, records);
  });
  result.query_write = m_ledger->update_order_query(execution_id, snapshot);
  // The earlier record stays in place when the write returns none.
  if (result.query_write->record) result.record = result.query_write->record;
  const qint64 expected = ledger_expected_order_count(before);
  const bool unknown = result.record && result.record->status == LedgerStatus::Unknown;
  // The query settles the order only if it brought records, the matched count equals the expected
  // one and the ledger status is not Unknown. With 3 expected and 2 matched, the record goes to
  // pending with the text "2/3".
  if (!snapshot.has_records() || qint64(selected.size()) != expected || unknown) {
    const QString reason = expected > 1
                               ? QStringLiteral("平台订单正在同步，当前已匹配 %1/%2 个子订单。")
                                     .arg(selected.size())
                                     .arg(expected)
                               : QStringLiteral("平台订单正在同步，系统将继续自动复核。");
    const auto pending = m_ledger->mark_order_sync_pending(execution_id, reason,
                                                           QStringLiteral("submit_query_pending"));
    if (pending.record) result.record = pending.record;
    result.message = syncing;
    return result;
  }
  result.message = QStringLiteral("真实订单已提交，并已完成订单状态查询回写。");
  // The hint comes from the orders matched to this record, not from the whole snapshot, which may
  // hold other orders of the same issue.
  result.platform_order_hint = first_order_hint(*result.record, selected);
  return result;
}

namespace execution_service {

const QString kQueueBusy =
    QStringLiteral("平台请求队列繁忙，本单确认尚未调用平台写接口；系统将重新核对期号后再处理。");
const QString kLaneError = QStringLiteral("真实提交请求异常，请检查线路或稍后复核。");
const QString kRunStopped = QStringLiteral("自动投注已停止，本单未提交到真实平台。");

// A member's prepared result carrying the order that goes out, for the
// gates and the issue re-check.
BettingExecutionPrepareResult with_order(const RealOrderBatchMember& member,
                                         const PlatformOrderPreviewSnapshot& order) {
  BettingExecutionPrepareResult prepared = member.prepared;
  // A member without a preview keeps none, so the gate for a missing preview can still refuse it.
  // With a merged order the gates measure the whole order's amount for each member, not that
  // member's share.
  if (prepared.preview) prepared.preview = order;
  return prepared;
}

// From the issue re-check to the booked answer, inside the submit lane.
// `marked` turns true once every member is in flight on disk.
RealOrderBatchResult write_in_lease(const PlatformAdapter& adapter,
                                    const RealOrderBatchRequest& batch, RealBatchBooking& road,
                                    BettingExecutionLedger& ledger,
                                    const std::function<SubmitIssueCheck()>& recheck,
                                    bool& marked) {
  // Refers to the road's own result. book_answer() takes no arguments, so the fields set below are
  // how the outcome reaches it.
  RealOrderBatchResult& out = road.out();
  // Needs a batch with at least one member and a record in it; the caller's empty check and gates
  // see to both.
  const BettingExecutionLedgerRecord& lead = *batch.members.front().prepared.record;
  const RealOrderSubmitRequest& request = batch.submit;
  // Runs ahead of the in-flight mark, so a refused issue leaves the members unmarked and can be
  // booked as not sent.
  if (const SubmitIssueCheck check = recheck(); check.refusal != SubmitIssueRefusal::None) {
    return road.not_sent(real_submit_reason_of(check.refusal), check.reason,
                         PlatformJson{{"pre_submit_issue_check", "blocked"}}, true);
  }

  QStringList ids;
  for (const RealOrderBatchMember& member : batch.members) {
    ids << member.prepared.record->execution_id;
  }
  // The mark has to be stored before the request leaves: if the process died in between, the
  // ledger would show an order in flight and not one that looks free to submit. Several members
  // are marked in one call, because they go out as one platform order.
  const BettingExecutionLedgerWriteResult in_flight =
      ids.size() == 1 ? ledger.mark_submit_in_flight(ids.front())
                      : ledger.mark_submit_batch_in_flight(ids);
  // Without the mark there must be no write, since the ledger's guard against a second submit
  // rests on it.
  if (!in_flight.success) {
    获取日志器(kLogger)->warn(
        "智能投注平台真实提交防重复账本未放行：platform={} issue={} reason={}",
        adapter.platform_id(), lead.issue_no, in_flight.message);
    return road.ledger_refused(in_flight.message);
  }
  // Has to sit between the mark and the write. Any exception from here on makes the caller book an
  // unknown answer, where the earlier value would report a plain refusal.
  marked = true;
  out.stage = RealSubmitStage::Sent;

  PlatformSubmitOptions options;
  options.line_id = request.line_id;
  options.confirmed_by_user = request.confirmed_by_user;
  options.timeout_seconds = request.timeout_seconds;
  // Trimmed and upper-cased in the same way as in the currency gate, so the adapter gets the key
  // in the form that was compared.
  options.selected_currency_key = request.current_currency_key.trimmed().toUpper();
  // The answer, or none when the write raised; `error_type` says why none
  // or that the answer never came.
  auto send = [&](QString& error_type) -> std::optional<PlatformOperationResult> {
    try {
      PlatformOperationResult answer = adapter.submit_order(batch.order.draft, options);
      // The answer is kept, but the error type is set as well. The tests below ask for an empty
      // error type, so an unknown answer counts neither as a refusal nor as an acceptance, and is
      // not retried.
      if (outcome_of(answer) == PlatformSubmitOutcome::AnswerUnknown) {
        error_type = QStringLiteral("answer_unknown");
      }
      return answer;
    } catch (const std::exception& error) {
      // Swallowed here and not left to the caller, so that the booking below still runs; the empty
      // return value together with the error type stands for "sent, answer unknown".
      error_type = error_type_name(error);
      获取日志器(kLogger)->warn(
          "智能投注平台真实提交请求异常：platform={} game={} issue={} error_type={}",
          adapter.platform_id(), lead.game_id, lead.issue_no, error_type);
      return std::nullopt;
    }
  };

  out.submit_result = send(out.submit_error_type);
  if (out.submit_result && out.submit_error_type.isEmpty() &&
      outcome_of(*out.submit_result) == PlatformSubmitOutcome::NotSent) {
    // The adapter refused before its request left: not sent, in its own words.
    return road.adapter_not_sent(*out.submit_result);
  }
  // True only for a definite failure answer. A write that raised or whose answer is unknown may
  // have been taken, and a retry after it could place the order twice.
  const bool refused =
      out.submit_result && out.submit_error_type.isEmpty() && !out.submit_result->success;
  if (refused && request.safe_retry_once) {
    // A confirmed refusal of the temporary kind, with a status and no order
    // id: one more write, only when a fresh query proves no order of the
    // batch exists and the issue still holds.
    const PlatformSubmitFailureAdvice advice =
        classify_real_submit_failure(out.submit_result->message, out.submit_result->redacted_data);
    // All three conditions are needed. With favourable advice and status 200 but an order id in
    // the data, there is no retry, because the id suggests that an order exists.
    out.safe_retry_considered = advice.safe_retry_after_confirmed_rejection &&
                                out.submit_result->status_code > 0 &&
                                extract_platform_order_ids(out.submit_result->data).isEmpty();
    if (out.safe_retry_considered) {
      // Names no order id, as the refusal gave none; the query covers the game and issue, and the
      // matching below looks for the batch's members in it.
      PlatformOrderQuery query;
      query.game_id = lead.game_id;
      query.issue_no = lead.issue_no;
      query.line_id = request.line_id;
      query.timeout_seconds = request.timeout_seconds;
      std::optional<PlatformOrderQuerySnapshot> check;
      try {
        check = adapter.query_orders(query);
      } catch (const std::exception&) {
        // A failed query proves nothing, so it leaves the check empty and thereby rules out the
        // retry.
        check.reset();
      }
      // Starts false, so the second write needs positive proof that no order of the batch exists.
      bool none_of_ours = false;
      if (check) {
        ledger.read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
          none_of_ours = order_query_shows_no_order_of(road.stored_members(), *check, records);
        });
      }
      // The issue is checked again because the first write and the query took time. If it no
      // longer holds, the first refusal stands as the result.
      if (none_of_ours && recheck().refusal == SubmitIssueRefusal::None) {
        QString retry_error;
        // Goes out under the in-flight mark already set; the records are not marked again for the
        // second write.
        std::optional<PlatformOperationResult> second = send(retry_error);
        // An adapter refusing the second write before it left changes
        // nothing: the first write was sent and refused.
        if (!second || !retry_error.isEmpty() ||
            outcome_of(*second) != PlatformSubmitOutcome::NotSent) {
          // The first answer must be copied before it is overwritten two lines on. If the second
          // write raised, submit_result becomes empty and the error type is set, so a known
          // refusal turns into an unknown answer.
          out.initial_submit_result = out.submit_result;
          out.safe_retry_performed = true;
          out.submit_result = std::move(second);
          out.submit_error_type = retry_error;
        }
      }
    }
  }
  if (out.submit_result && out.submit_result->success && out.submit_error_type.isEmpty() &&
      (batch.members.size() > 1 || batch.require_order_ids)) {
    // With 3 orders expected and 2 ids returned, this is true. A lone member whose batch does not
    // require ids skips the comparison and keeps false.
    out.order_id_count_mismatch =
        extract_platform_order_ids(out.submit_result->data).size() != out.expected_order_count;
  }
  // Acceptance, refusal and unknown answer all end here; only the adapter's own "not sent" on the
  // first write left earlier.
  return road.book_answer();
}

}  // namespace execution_service

RealOrderBatchResult BettingExecutionService::submit_prechecked_real_batch(
    const RealOrderBatchRequest& batch) {
  RealBatchBooking road(*m_ledger, batch);
  // Has to come before the front() calls below, which are undefined on an empty vector. The result
  // then has no members either, so a caller must not take its front().
  if (batch.members.empty()) {
    road.out().stage = RealSubmitStage::LedgerRefused;
    road.out().reason_kind = RealSubmitReasonKind::LedgerRefused;
    road.out().blocked_reason = QStringLiteral("缺少执行账本记录。");
    return road.out();
  }
  // The first member's platform picks the lane and the adapter for the whole batch, so all members
  // must belong to the same platform.
  const QString platform_id = batch.members.front().prepared.platform_id;
  const RealOrderSubmitRequest& request = batch.submit;
  // The final gates of every member; no refusal when all pass.
  auto gate_refusal = [&]() -> RealSubmitRefusal {
    // The run's other orders as the ledger holds them now, bounded with this one.
    RealOrderSubmitRequest gates = request;
    // Without run ids the exposure that came with the request stands. With them it is read afresh
    // on every call, so the check made inside the lane sees orders booked during the wait.
    if (!batch.run_execution_ids.isEmpty()) {
      m_ledger->read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
        gates.run_exposure = run_loss_exposure(records, batch.run_execution_ids);
      });
    }
    // One refused member stops the whole batch, since the members go out as a single platform
    // order that cannot be sent in part.
    for (const RealOrderBatchMember& member : batch.members) {
      if (RealSubmitRefusal refusal =
              real_submit_refusal(es::with_order(member, batch.order), gates);
          refusal.refused()) {
        return refusal;
      }
    }
    return {};
  };
  // A positive value of the batch wins: 5 waits up to 5 seconds, while 0 takes the service's
  // setting, which defaults to 20.
  const double queue_timeout = batch.queue_timeout_seconds > 0
                                   ? batch.queue_timeout_seconds
                                   : m_dependencies.submit_queue_timeout_seconds;
  // The stored states, the gates, the issue re-check, the in-flight mark
  // and the write all run while this platform's submit lane is ours.
  std::optional<PlatformRequestScheduler::Lease> lease;
  try {
    // The lease is stored outside the try block, so it is held until the method returns and covers
    // the booking as well as the write.
    lease.emplace(scheduler().lease(platform_id, PlatformRequestLane::Submit, queue_timeout));
  } catch (const PlatformRequestQueueTimeout&) {
    // After a timeout the stored states and the gates are still asked first. Otherwise an order
    // refused for a lasting reason would be reported as a busy queue, which invites another
    // attempt.
    if (QString reason = road.state_reason(); !reason.isEmpty()) return road.ledger_refused(reason);
    if (const RealSubmitRefusal refusal = gate_refusal(); refusal.refused()) {
      return road.not_sent(refusal.kind, refusal.reason,
                           PlatformJson{{"pre_submit_gate", "blocked"}}, batch.book_gate_refusals);
    }
    return road.not_sent(RealSubmitReasonKind::PassingNotSent, es::kQueueBusy,
                         PlatformJson{{"pre_submit_queue", "timeout"}}, true);
  }
  // Tells the catch block below on which side of the in-flight mark an exception arose.
  bool marked = false;
  try {
    // Read once the lane is held: while this batch waited, another submit may have moved the same
    // records on.
    if (QString reason = road.state_reason(); !reason.isEmpty()) return road.ledger_refused(reason);
    // A null pointer means that the batch has no stop flag. The check comes after the wait, so a
    // run stopped in the queue sends nothing.
    if (batch.run_live && !batch.run_live->load()) {
      return road.not_sent(RealSubmitReasonKind::RunStopped, es::kRunStopped,
                           PlatformJson{{"pre_submit_gate", "run_stopped"}}, true);
    }
    // Must run inside the lane, so that the exposure and the stored orders it judges cannot be
    // overtaken by another submit holding this platform's lane.
    if (const RealSubmitRefusal refusal = gate_refusal(); refusal.refused()) {
      return road.not_sent(refusal.kind, refusal.reason,
                           PlatformJson{{"pre_submit_gate", "blocked"}}, batch.book_gate_refusals);
    }
    const PlatformAdapter* adapter = adapter_for(platform_id);
    if (!adapter) {
      return road.not_sent(RealSubmitReasonKind::GateRefused,
                           QStringLiteral("未找到投注平台适配器。"), PlatformJson::object(),
                           batch.book_gate_refusals);
    }
    // Checks the order that goes out, not the members' own drafts, because this is the draft
    // handed to the adapter.
    if (batch.order.draft.items.empty()) {
      return road.not_sent(RealSubmitReasonKind::GateRefused, QStringLiteral("缺少平台订单草稿。"),
                           PlatformJson::object(), batch.book_gate_refusals);
    }
    // The chosen guard applies to both issue checks, the one before the first write and the one
    // before a retry.
    const qint64 guard = batch.guard_from_scheduler
                             ? scheduler().recommended_submit_guard_seconds(platform_id)
                             : request.min_remaining_seconds;
    road.out().submit_guard_seconds = int(guard);
    const BettingExecutionPrepareResult lead = es::with_order(batch.members.front(), batch.order);
    // Captures by reference, which holds because write_in_lease() calls it before returning: once
    // before the mark and possibly again before a second write.
    auto recheck = [&] {
      return verify_real_submit_issue_before_submit(*adapter, lead, request.line_id,
                                                    request.timeout_seconds, guard);
    };
    return es::write_in_lease(*adapter, batch, road, *m_ledger, recheck, marked);
  } catch (const std::exception& error) {
    // An exception raised before the mark cannot come from the write, so the batch is reported as
    // refused and not as sent with an unknown answer.
    if (!marked) return road.ledger_refused(es::kLaneError);
    // Past the in-flight mark the write may have gone out: sent, answer unknown.
    road.out().submit_error_type = es::error_type_name(error);
    return road.book_answer();
  }
}

// Runs the booking step alone: it takes no lane, asks no adapter and sends nothing, and it sets
// neither an answer nor an error type on the road.
RealOrderBatchResult BettingExecutionService::book_unreadable_real_batch(
    const RealOrderBatchRequest& batch) {
  RealBatchBooking road(*m_ledger, batch);
  // One member without a record refuses the whole batch before the booking starts, so the batch is
  // not booked in part.
  for (const RealOrderBatchMember& member : batch.members) {
    if (!member.prepared.record) return road.ledger_refused(QStringLiteral("缺少执行账本记录。"));
  }
  return road.book_answer();
}

// Works in three steps: a check on the record itself, one query to the platform, and the booking
// of whatever came of it. It sends no write to the platform.
BettingExecutionOrderRefreshResult BettingExecutionService::refresh_real_order_status(
    const BettingExecutionLedgerRecord& record, const QString& line_id, double timeout_seconds) {
  BettingExecutionOrderRefreshResult result = order_refresh_result_of(record);
  // Decided from the record alone, so a refused refresh costs no platform request.
  if (const std::optional<OrderRefreshRefusal> refusal = order_refresh_refusal(record)) {
    const QString reason = order_refresh_refusal_text(*refusal);
    return order_refresh_refused(result, reason, QStringLiteral("订单状态未刷新：") + reason);
  }

  const PlatformAdapter* adapter = adapter_for(record.platform_id);
  RealOrderQueryAnswer answer;
  // A missing adapter and a query that raised become failure values and not early returns, so both
  // reach the same booking call as a good answer.
  if (!adapter) {
    answer.failure = OrderQueryFailure::AdapterMissing;
  } else {
    PlatformOrderQuery query;
    // The query goes by game and issue without an order id, so the answer may hold other orders,
    // and the booking gets the record along with it.
    query.game_id = record.game_id;
    query.issue_no = record.issue_no;
    query.line_id = line_id;
    query.timeout_seconds = timeout_seconds;
    try {
      answer.snapshot = adapter->query_orders(query);
    } catch (const std::exception& error) {
      answer.failure = OrderQueryFailure::QueryError;
      answer.error_type = es::error_type_name(error);
    }
  }
  return book_real_order_query(*m_ledger, record, answer);
}

// Queries the order first, cancels what the platform itself shows for this record, books the
// attempt, and then queries again to learn whether the cancel took hold.
BettingExecutionCancelResult BettingExecutionService::cancel_confirmed_real_order(
    const std::optional<BettingExecutionLedgerRecord>& record,
    const RealOrderCancelRequest& request) {
  BettingExecutionCancelResult result;
  result.record = record;
  if (record) {
    result.platform_id = record->platform_id;
    result.execution_id = record->execution_id;
  }
  // Returns a copy of the result as filled so far, so a failure still carries the snapshots,
  // ledger writes and record gathered before it.
  auto fail = [&result](const QString& reason, const QString& message) {
    result.success = false;
    result.blocked_reason = reason;
    result.message = message;
    return result;
  };
  // The optional goes in unopened. The lines below dereference the record without a check, so this
  // call has to stay ahead of them and refuse a missing one.
  if (const std::optional<OrderCancelRefusal> refusal = order_cancel_refusal(record)) {
    const QString reason = order_cancel_refusal_text(*refusal);
    return fail(reason, QStringLiteral("撤单未执行：") + reason);
  }
  if (!request.confirmed_by_user) {
    const QString reason = QStringLiteral("撤单必须由用户在软件内主动确认。");
    return fail(reason, QStringLiteral("撤单未执行：") + reason);
  }
  const PlatformAdapter* adapter = adapter_for(record->platform_id);
  if (!adapter) {
    const QString reason = QStringLiteral("未找到该订单所属平台的适配器。");
    return fail(reason, QStringLiteral("撤单未执行：") + reason);
  }
  PlatformOrderQuery query;
  query.game_id = record->game_id;
  query.issue_no = record->issue_no;
  query.line_id = request.line_id;
  query.timeout_seconds = request.timeout_seconds;
  std::optional<PlatformOrderRecordSnapshot> matched;
  if (request.query_before_cancel) {
    result.pre_query_snapshot = adapter->query_orders(query);
    // Matches against all ledger records, and does so before the snapshot is written back below.
    m_ledger->read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
      matched = select_order_for_ledger_record(*record, *result.pre_query_snapshot, records);
    });
    result.pre_query_write =
        m_ledger->update_order_query(record->execution_id, *result.pre_query_snapshot);
    if (result.pre_query_write->record) result.record = result.pre_query_write->record;
  }
  if (!matched) {
    // The platform's own message is preferred as the reason; the fixed text steps in when there is
    // no snapshot or its message is empty.
    const QString reason =
        result.pre_query_snapshot && !result.pre_query_snapshot->message.isEmpty()
            ? result.pre_query_snapshot->message
            : QStringLiteral("平台订单查询没有匹配到当前订单。");
    return fail(reason, QStringLiteral("撤单未执行：") + reason);
  }
  // Decided by the platform's answer from just now and not by the stored record, which may be
  // older than the order's present state.
  if (!matched->can_cancel) {
    const QString reason = matched->message.isEmpty()
                               ? QStringLiteral("平台复查结果显示该订单当前不可撤。")
                               : matched->message;
    return fail(reason, QStringLiteral("撤单未执行：") + reason);
  }
  PlatformCancelRequest cancel;
  // The id is taken from the matched platform order, so the cancel names the same order whose
  // can_cancel was just checked.
  cancel.platform_order_id = matched->platform_order_id;
  cancel.confirmed_by_user = request.confirmed_by_user;
  cancel.timeout_seconds = request.timeout_seconds;
  const PlatformOperationResult answer = adapter->cancel_order(cancel);
  result.cancel_result = answer;
  // Booked before the answer is judged, so a refused cancel leaves its trace in the ledger as
  // well.
  result.cancel_write = m_ledger->record_cancel_attempt(
      record->execution_id, answer.success, answer.message,
      PlatformJson{{"endpoint", answer.endpoint.toStdString()},
                   {"status_code", answer.status_code},
                   {"pre_order_hint", matched->platform_order_hint.toStdString()}});
  if (result.cancel_write->record) result.record = result.cancel_write->record;
  if (answer.success && request.query_after_cancel) {
    // Reuses the first query, now narrowed to the cancelled order's id.
    query.platform_order_id = matched->platform_order_id;
    result.post_query_snapshot = adapter->query_orders(query);
    result.post_query_write =
        m_ledger->update_order_query(record->execution_id, *result.post_query_snapshot);
    if (result.post_query_write->record) result.record = result.post_query_write->record;
    // A successful cancel answer is not enough: the flag turns true only when the ledger record
    // reads Cancelled after the second query has been booked.
    result.confirmed_cancelled = result.record && result.record->status == LedgerStatus::Cancelled;
  }
  // Set before the failure return below, so a refused cancel also names its order.
  result.platform_order_hint = matched->platform_order_hint;
  if (!answer.success) {
    const QString reason =
        answer.message.isEmpty() ? QStringLiteral("平台没有完成撤单。") : answer.message;
    return fail(reason, QStringLiteral("撤单未完成：") + reason);
  }
  // Success means that the platform took the request. When the second query is switched off or
  // does not show the cancellation, blocked_reason is filled despite success being true, so
  // callers that need certainty must read confirmed_cancelled.
  result.success = true;
  if (result.confirmed_cancelled) {
    result.message = QStringLiteral("平台已确认该订单撤单成功。");
  } else {
    result.blocked_reason = QStringLiteral("撤单请求已返回成功，但平台复查暂未确认已撤销。");
    result.message =
        QStringLiteral("撤单请求已返回成功，但平台复查暂未确认已撤销，请稍后再次查询订单状态。");
  }
  return result;
}
