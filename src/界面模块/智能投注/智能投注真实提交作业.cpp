#include "界面模块/智能投注/智能投注真实提交作业.h"

#include "数据模块/betting_platforms/execution_facts.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/ledger_order_query.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"
#include "数据模块/betting_platforms/submit_failure_advice.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <typeinfo>

namespace 智能投注真实提交作业_文件 {

constexpr const char* kLogger = "智能投注";

const QString kQueueBusy =
    QStringLiteral("平台请求队列繁忙，本单确认尚未调用平台写接口；系统将重新核对期号后再处理。");
const QString kLaneError = QStringLiteral("真实提交请求异常，请检查线路或稍后复核。");
const QString kRunStopped = QStringLiteral("自动投注已停止，本单未提交到真实平台。");
const QString kInvalidResult = QStringLiteral("真实提交结果格式异常，需要人工复核。");

QString error_type_name(const std::exception& error) {
  return QString::fromLatin1(typeid(error).name()).left(64);
}

// The adapter's word for what became of the write; an adapter that says
// nothing is judged by its answer: no HTTP answer means it may have been taken.
PlatformSubmitOutcome outcome_of(const PlatformOperationResult& result) {
  if (result.redacted_data.is_object() && result.redacted_data.contains("submit_outcome")) {
    return platform_submit_outcome(result);
  }
  if (result.success) return PlatformSubmitOutcome::Accepted;
  return result.status_code > 0 ? PlatformSubmitOutcome::Refused
                                : PlatformSubmitOutcome::AnswerUnknown;
}

// The lead's prepared result carrying the order that goes out, for the
// service's gates and issue re-check.
BettingExecutionPrepareResult with_order(const SmartBettingSubmitMember& member,
                                         const PlatformOrderPreviewSnapshot& order) {
  BettingExecutionPrepareResult prepared = member.prepared;
  prepared.preview = order;
  return prepared;
}

BettingExecutionSubmitResult member_failure(const SmartBettingSubmitMember& member,
                                            const QString& reason, const QString& message) {
  BettingExecutionSubmitResult result;
  result.platform_id = member.prepared.platform_id;
  result.record = member.prepared.record;
  result.execution_id = member.prepared.record ? member.prepared.record->execution_id : QString();
  result.success = false;
  result.blocked_reason = reason;
  result.message = message;
  return result;
}

void take_record(BettingExecutionSubmitResult& result,
                 const BettingExecutionLedgerWriteResult& write) {
  result.ledger_write = write;
  if (write.record) {
    result.record = write.record;
    result.platform_order_hint = write.record->platform_order_hint;
  }
}

// Nothing left the machine: every member is booked blocked, provably unsent.
SmartBettingSubmitOutcome not_sent(const SmartBettingSubmitJob& job, SmartBettingSubmitOutcome out,
                                   const QString& reason, const PlatformJson& summary) {
  out.stage = SmartBettingSubmitStage::未发送;
  out.blocked_reason = reason;
  job.ledger->batch_update([&] {
    for (const SmartBettingSubmitMember& member : job.members) {
      BettingExecutionSubmitResult result =
          member_failure(member, reason, QStringLiteral("真实提交未执行：") + reason);
      if (member.prepared.record) {
        SubmitAttempt attempt;
        attempt.message = reason;
        attempt.redacted_summary = summary;
        attempt.request_sent = false;
        attempt.response_received = false;
        take_record(result, job.ledger->record_submit_attempt(member.prepared.record->execution_id,
                                                              attempt));
      }
      out.not_sent_results.push_back(std::move(result));
    }
  });
  return out;
}

SmartBettingSubmitOutcome ledger_refused(const SmartBettingSubmitJob& job,
                                         SmartBettingSubmitOutcome out, const QString& reason) {
  out.stage = SmartBettingSubmitStage::账本拒绝;
  out.blocked_reason = reason;
  for (const SmartBettingSubmitMember& member : job.members) {
    out.not_sent_results.push_back(
        member_failure(member, reason, QStringLiteral("真实提交未执行：") + reason));
  }
  return out;
}

// True when every member still stands "prechecked" in memory and on disk.
QString batch_state_reason(const SmartBettingSubmitJob& job) {
  for (const SmartBettingSubmitMember& member : job.members) {
    if (!member.prepared.record) return QStringLiteral("缺少执行账本记录。");
    const auto stored = job.ledger->get_record(member.prepared.record->execution_id);
    const bool prechecked =
        is_ledger_status(member.prepared.record->status, LedgerStatus::Prechecked) && stored &&
        is_ledger_status(stored->status, LedgerStatus::Prechecked);
    if (!prechecked) {
      return QStringLiteral("合并订单中有方案已经进入过提交链路，必须先只读查单，已整批阻断。");
    }
  }
  return {};
}

// The platform answered the query and shows no order of any member.
bool query_shows_no_member_order(const SmartBettingSubmitJob& job,
                                 const PlatformOrderQuerySnapshot& snapshot) {
  // An empty answer is told apart from a failed read by the parser's sentence,
  // as the execution service does for its own retry.
  if (!snapshot.has_records() && snapshot.message != QStringLiteral("未读取到平台订单摘要。")) {
    return false;
  }
  const std::vector<BettingExecutionLedgerRecord> ledger = job.ledger->load_records();
  for (const SmartBettingSubmitMember& member : job.members) {
    const auto stored = job.ledger->get_record(member.prepared.record->execution_id);
    if (!select_orders_for_ledger_record(stored.value_or(*member.prepared.record), snapshot, ledger)
             .empty()) {
      return false;
    }
  }
  return true;
}

// The lane section: everything between taking the submit lane and giving it back.
SmartBettingSubmitOutcome in_lease(const SmartBettingSubmitJob& job,
                                   const BettingExecutionService& service,
                                   SmartBettingSubmitOutcome out, bool& marked) {
  const SmartBettingSubmitMember& lead = job.members.front();
  const BettingExecutionPrepareResult order = with_order(lead, job.order);
  if (const QString reason = batch_state_reason(job); !reason.isEmpty()) {
    return ledger_refused(job, std::move(out), reason);
  }

  if (job.context.run_live && !job.context.run_live->load()) {
    return not_sent(job, std::move(out), kRunStopped,
                    PlatformJson{{"pre_submit_gate", "run_stopped"}});
  }
  // The final money gates, right before the write: the order's total within
  // the confirmed ceiling, the line, wallet and balance as confirmed.
  RealOrderSubmitRequest gates;
  gates.confirmed_by_user = job.context.confirmed_by_user;
  gates.confirmed_max_loss = job.context.loss_ceiling;
  gates.run_exposure = run_loss_exposure(job.ledger->load_records(), job.context.run_execution_ids);
  gates.line_id = job.context.line_id;
  gates.current_currency_key = job.context.wallet_key;
  gates.current_currency_label = job.context.wallet_label;
  gates.current_currency_balance_text = job.context.wallet_balance_text;
  for (const SmartBettingSubmitMember& member : job.members) {
    if (QString reason =
            BettingExecutionService::real_submit_block_reason(with_order(member, job.order), gates);
        !reason.isEmpty()) {
      return not_sent(job, std::move(out), reason, PlatformJson{{"pre_submit_gate", "blocked"}});
    }
  }

  out.submit_guard_seconds =
      job.scheduler->recommended_submit_guard_seconds(job.context.platform_id);
  auto recheck = [&] {
    return service.verify_real_submit_issue_before_submit(*job.adapter, order, job.context.line_id,
                                                          job.context.timeout_seconds,
                                                          out.submit_guard_seconds);
  };
  if (QString reason = recheck(); !reason.isEmpty()) {
    out.transient_not_sent = true;
    return not_sent(job, std::move(out), reason,
                    PlatformJson{{"pre_submit_issue_check", "blocked"}});
  }

  QStringList ids;
  for (const SmartBettingSubmitMember& member : job.members) {
    ids << member.prepared.record->execution_id;
  }
  const BettingExecutionLedgerWriteResult in_flight = job.ledger->mark_submit_batch_in_flight(ids);
  if (!in_flight.success) {
    获取日志器(kLogger)->warn(
        "智能投注平台真实提交防重复账本未放行：platform={} issue={} reason={}",
        job.context.platform_id, job.order.draft.bet_no, in_flight.message);
    return ledger_refused(job, std::move(out), in_flight.message);
  }
  marked = true;
  out.stage = SmartBettingSubmitStage::已发送;

  PlatformSubmitOptions options;
  options.line_id = job.context.line_id;
  options.confirmed_by_user = job.context.confirmed_by_user;
  options.selected_currency_key = job.context.wallet_key.trimmed().toUpper();
  options.timeout_seconds = job.context.timeout_seconds;
  auto send = [&](QString& error_type) -> std::optional<PlatformOperationResult> {
    try {
      PlatformOperationResult answer = job.adapter->submit_order(job.order.draft, options);
      if (outcome_of(answer) == PlatformSubmitOutcome::AnswerUnknown) {
        error_type = QStringLiteral("answer_unknown");
      }
      return answer;
    } catch (const std::exception& error) {
      error_type = error_type_name(error);
      获取日志器(kLogger)->warn(
          "智能投注平台真实提交请求异常：platform={} game={} issue={} error_type={}",
          job.context.platform_id, job.order.draft.game_id, job.order.draft.bet_no, error_type);
      return std::nullopt;
    }
  };

  out.submit_result = send(out.submit_error_type);
  if (!out.submit_result || !out.submit_error_type.isEmpty() || out.submit_result->success) {
    if (out.submit_result && out.submit_result->success && out.submit_error_type.isEmpty()) {
      out.platform_order_ids = extract_platform_order_ids(out.submit_result->data);
      out.order_id_count_mismatch = out.platform_order_ids.size() != out.expected_order_count;
    }
    return out;
  }

  // A confirmed refusal of the temporary kind, with a status and no order id:
  // one more write, only when a fresh query shows no order of the batch and
  // the issue still holds.
  const PlatformSubmitFailureAdvice advice =
      classify_real_submit_failure(out.submit_result->message, out.submit_result->redacted_data);
  out.safe_retry_considered = advice.safe_retry_after_confirmed_rejection &&
                              out.submit_result->status_code > 0 &&
                              extract_platform_order_ids(out.submit_result->data).isEmpty();
  if (!out.safe_retry_considered) return out;
  PlatformOrderQuery query;
  query.game_id = lead.prepared.record->game_id;
  query.issue_no = lead.prepared.record->issue_no;
  query.line_id = job.context.line_id;
  query.timeout_seconds = job.context.timeout_seconds;
  try {
    const PlatformOrderQuerySnapshot snapshot = job.adapter->query_orders(query);
    if (!query_shows_no_member_order(job, snapshot)) return out;
  } catch (const std::exception&) {
    return out;
  }
  if (!recheck().isEmpty()) return out;
  QString retry_error;
  std::optional<PlatformOperationResult> second = send(retry_error);
  out.initial_submit_result = out.submit_result;
  out.safe_retry_performed = true;
  out.submit_result = second;
  out.submit_error_type = retry_error;
  if (second && second->success && retry_error.isEmpty()) {
    out.platform_order_ids = extract_platform_order_ids(second->data);
    out.order_id_count_mismatch = out.platform_order_ids.size() != out.expected_order_count;
  }
  return out;
}

PlatformJson object_or_empty(const PlatformJson& value) {
  return value.is_object() ? value : PlatformJson::object();
}

BettingExecutionSubmitResult write_member(const SmartBettingSubmitJob& job,
                                          const SmartBettingSubmitOutcome& outcome,
                                          std::size_t index, qint64 order_start) {
  BettingExecutionLedger& ledger = *job.ledger;
  const SmartBettingSubmitMember& member = job.members[index];
  if (!member.prepared.record) {
    const QString reason = QStringLiteral("缺少执行账本记录。");
    return member_failure(member, reason, QStringLiteral("真实提交未完成：") + reason);
  }
  const QString execution_id = member.prepared.record->execution_id;
  BettingExecutionSubmitResult result = member_failure(member, {}, {});
  result.submit_result = outcome.submit_result;
  result.retried = outcome.safe_retry_performed;

  if (!outcome.submit_error_type.isEmpty()) {
    SubmitAttempt attempt;
    attempt.message = QStringLiteral("真实提交请求异常，平台是否形成订单暂不明确。");
    attempt.redacted_summary =
        PlatformJson{{"submit_error_type", outcome.submit_error_type.left(64).toStdString()}};
    attempt.request_sent = true;
    attempt.response_received = false;
    attempt.order_acceptance_ambiguous = true;
    take_record(result, ledger.record_submit_attempt(execution_id, attempt));
    result.blocked_reason = result.message =
        QStringLiteral("真实提交请求异常，需要先只读查单确认平台是否形成订单。");
    return result;
  }
  if (!outcome.submit_result) {
    SubmitAttempt attempt;
    attempt.message = kInvalidResult;
    attempt.request_sent = true;
    attempt.response_received = false;
    attempt.order_acceptance_ambiguous = true;
    take_record(result, ledger.record_submit_attempt(execution_id, attempt));
    take_record(result, ledger.mark_manual_review_required(
                            execution_id, kInvalidResult, QStringLiteral("submit_invalid_result"),
                            QStringLiteral("请在订单详情中只读刷新状态；确认平台是否形成订单前不要"
                                           "重复提交同一方案同一期。")));
    result.message = kInvalidResult;
    return result;
  }
  const PlatformOperationResult& answer = *outcome.submit_result;
  if (!answer.success) {
    const PlatformSubmitFailureAdvice advice =
        classify_real_submit_failure(answer.message, answer.redacted_data);
    PlatformJson summary = object_or_empty(answer.redacted_data);
    summary.update(advice.to_redacted_summary());
    if (outcome.safe_retry_performed) summary["safe_retry_sent"] = true;
    SubmitAttempt attempt;
    attempt.message = advice.user_message;
    attempt.redacted_summary = summary;
    attempt.response_received = true;
    attempt.order_acceptance_ambiguous =
        advice.category == SubmitFailureCategory::ManualReviewPending;
    take_record(result, ledger.record_submit_attempt(execution_id, attempt));
    result.blocked_reason = advice.user_message;
    result.message = QStringLiteral("真实提交未完成：") + advice.user_message;
    return result;
  }

  const qint64 count = std::max<qint64>(1, member.order_count);
  const QStringList slice = outcome.platform_order_ids.mid(order_start, count);
  if (outcome.order_id_count_mismatch || slice.size() < count) {
    const QString reason =
        QStringLiteral(
            "平台已受理合并订单，但子订单回执数量不一致：本次请求明细 %1 条，平台返回 %2 "
            "个订单号。本批已暂停，需要人工复核。")
            .arg(std::max<qint64>(1, outcome.expected_order_count))
            .arg(outcome.platform_order_ids.size());
    获取日志器(kLogger)->warn(
        "智能投注合并订单子订单计数复核失败：platform={} expected={} returned={} members={}",
        job.context.platform_id, outcome.expected_order_count, outcome.platform_order_ids.size(),
        job.members.size());
    SubmitAttempt attempt;
    attempt.success = true;
    attempt.message = reason;
    attempt.platform_order_ids = slice;
    attempt.redacted_summary =
        PlatformJson{{"expected_order_count", outcome.expected_order_count},
                     {"returned_order_count", outcome.platform_order_ids.size()}};
    take_record(result, ledger.record_submit_attempt(execution_id, attempt));
    take_record(
        result,
        ledger.mark_manual_review_required(
            execution_id, reason, QStringLiteral("merged_submit_order_id_count_mismatch"),
            QStringLiteral("请暂停新订单并只读刷新本期订单；确认每个子订单后再决定是否撤单。")));
    result.message = reason;
    return result;
  }
  PlatformJson summary = object_or_empty(answer.redacted_data);
  if (job.members.size() > 1) {
    if (summary.contains("order_count") &&
        !json_value_text(summary["order_count"]).trimmed().isEmpty()) {
      summary["platform_response_order_count"] = summary["order_count"];
    }
    summary["order_count"] = count;
    summary["merged_batch_order_count"] = outcome.expected_order_count;
    summary["merged_batch_member_index"] = qint64(index) + 1;
    summary["merged_batch_member_order_count"] = count;
  }
  SubmitAttempt attempt;
  attempt.success = true;
  attempt.message = answer.message;
  attempt.platform_order_id = slice.isEmpty() ? QString() : slice.front();
  attempt.platform_order_ids = slice;
  attempt.redacted_summary = summary;
  attempt.platform_order_count_override = count;
  take_record(result, ledger.record_submit_attempt(execution_id, attempt));
  result.success = true;
  result.message = QStringLiteral("真实订单已提交，正在正常等待开奖。");
  return result;
}

}  // namespace 智能投注真实提交作业_文件

namespace sjob = 智能投注真实提交作业_文件;

qint64 SmartBettingSubmitJob::expected_order_count() const {
  qint64 total = 0;
  for (const SmartBettingSubmitMember& member : members) {
    total += std::max<qint64>(1, member.order_count);
  }
  return std::max<qint64>(1, total);
}

qint64 platform_order_request_detail_count(const PlatformOrderPreviewSnapshot& preview) {
  const PlatformJson& payload = preview.draft.platform_payload;
  for (const char* key : {"orders", "bet_numbers"}) {
    if (payload.is_object() && payload.contains(key) && payload[key].is_array() &&
        !payload[key].empty()) {
      return qint64(payload[key].size());
    }
  }
  return std::max<qint64>(1, qint64(preview.draft.items.size()));
}

std::vector<qint64> platform_merged_order_ownership(
    const PlatformOrderPreviewSnapshot& merged,
    const std::vector<PlatformOrderPreviewSnapshot>& members) {
  if (members.empty()) return {};
  std::vector<qint64> counts;
  qint64 sum = 0;
  for (const PlatformOrderPreviewSnapshot& member : members) {
    counts.push_back(platform_order_request_detail_count(member));
    sum += counts.back();
  }
  if (sum != platform_order_request_detail_count(merged)) return {};
  return counts;
}

SmartBettingSubmitOutcome 执行真实提交作业(const SmartBettingSubmitJob& job) {
  using namespace sjob;
  SmartBettingSubmitOutcome out;
  out.expected_order_count = job.expected_order_count();
  if (job.members.empty()) {
    out.stage = SmartBettingSubmitStage::账本拒绝;
    out.blocked_reason = QStringLiteral("缺少执行账本记录。");
    return out;
  }
  if (!job.adapter)
    return not_sent(job, std::move(out), QStringLiteral("未找到投注平台适配器。"), {});
  if (job.order.draft.items.empty()) {
    return not_sent(job, std::move(out), QStringLiteral("缺少平台订单草稿。"), {});
  }
  BettingExecutionServiceDependencies dependencies;
  dependencies.find_adapter = [adapter = job.adapter](const QString&) { return adapter.get(); };
  dependencies.scheduler = job.scheduler;
  dependencies.sleep = job.sleep;
  const BettingExecutionService service(job.ledger, dependencies);
  const double queue_timeout = job.queue_timeout_seconds > 0 ? job.queue_timeout_seconds
                                                             : job.context.timeout_seconds + 15.0;
  std::optional<PlatformRequestScheduler::Lease> lease;
  try {
    lease.emplace(
        job.scheduler->lease(job.context.platform_id, PlatformRequestLane::Submit, queue_timeout));
  } catch (const PlatformRequestQueueTimeout&) {
    out.transient_not_sent = true;
    return not_sent(job, std::move(out), kQueueBusy, PlatformJson{{"pre_submit_queue", "timeout"}});
  }
  bool marked = false;
  try {
    return in_lease(job, service, std::move(out), marked);
  } catch (const std::exception& error) {
    SmartBettingSubmitOutcome failed;
    failed.expected_order_count = job.expected_order_count();
    if (!marked) {
      // Nothing was marked, so nothing can have gone out; the records stay prechecked.
      return ledger_refused(job, std::move(failed), kLaneError);
    }
    // Past the in-flight mark the write may have gone out: sent, answer unknown.
    failed.stage = SmartBettingSubmitStage::已发送;
    failed.submit_error_type = error_type_name(error);
    PlatformOperationResult lane = platform_failure(job.context.platform_id, {}, kLaneError);
    failed.submit_result = lane;
    return failed;
  }
}

std::vector<BettingExecutionSubmitResult> 写回真实提交结果(
    const SmartBettingSubmitJob& job, const SmartBettingSubmitOutcome& outcome) {
  if (outcome.stage != SmartBettingSubmitStage::已发送) return outcome.not_sent_results;
  std::vector<BettingExecutionSubmitResult> results;
  job.ledger->batch_update([&] {
    qint64 start = 0;
    for (std::size_t i = 0; i < job.members.size(); ++i) {
      results.push_back(sjob::write_member(job, outcome, i, start));
      start += std::max<qint64>(1, job.members[i].order_count);
    }
  });
  return results;
}

std::vector<BettingExecutionSubmitResult> 写回无法读取的提交结果(const SmartBettingSubmitJob& job) {
  SmartBettingSubmitOutcome unreadable;
  unreadable.stage = SmartBettingSubmitStage::已发送;
  unreadable.expected_order_count = job.expected_order_count();
  return 写回真实提交结果(job, unreadable);
}
