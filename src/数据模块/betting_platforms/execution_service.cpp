#include "数据模块/betting_platforms/execution_service.h"

#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/execution_service_prepare.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/page_feature_matrix.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_registry.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"
#include "数据模块/betting_scheme.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <typeinfo>

namespace execution_service {

constexpr const char* kLogger = "执行服务";

QString word(LedgerStatus status) { return ledger_status_word(status); }

std::string cut(const QString& text, int length) { return text.left(length).toStdString(); }

QString text_of(const PlatformJson& summary, const char* key) {
  if (!summary.is_object() || !summary.contains(key) || !summary[key].is_string()) return {};
  return QString::fromStdString(summary[key].get<std::string>()).trimmed();
}

PlatformJson submit_context_of(const BettingExecutionLedgerRecord& record) {
  const PlatformJson& summary = record.redacted_platform_summary;
  if (summary.is_object() && summary.contains("submit_context") &&
      summary["submit_context"].is_object()) {
    return summary["submit_context"];
  }
  return PlatformJson::object();
}

// Gates 7 to 10: the line, the currency and the balance fixed at prepare time.
QString submit_context_block_reason(const BettingExecutionPrepareResult& prepared,
                                    const RealOrderSubmitRequest& request,
                                    const std::optional<Decimal>& amount) {
  const QString prepared_line = prepared.line_id.trimmed();
  const QString current_line = request.line_id.trimmed();
  if (!prepared_line.isEmpty()) {
    if (current_line.isEmpty()) {
      return QStringLiteral("当前登录线路未确认，请重新登录或重新开启真实投注。");
    }
    if (current_line != prepared_line) {
      return QStringLiteral("真实投注确认后的登录线路已变化，请重新开启自动投注后再提交。");
    }
  }
  const QString prepared_label = prepared.currency_label.trimmed().toUpper();
  const QString prepared_key = prepared.currency_key.trimmed().toUpper();
  const QString current_label = request.current_currency_label.trimmed().toUpper();
  const QString current_key = request.current_currency_key.trimmed().toUpper();
  const bool changed =
      (!prepared_label.isEmpty() && !current_label.isEmpty() && prepared_label != current_label) ||
      (prepared_label.isEmpty() && !prepared_key.isEmpty() && !current_key.isEmpty() &&
       prepared_key != current_key);
  if (changed) {
    return QStringLiteral("真实投注确认后的币种已变化，请重新开启自动投注后再提交。");
  }
  if ((!prepared_label.isEmpty() || !prepared_key.isEmpty()) && current_label.isEmpty() &&
      current_key.isEmpty()) {
    return QStringLiteral("当前币种未确认，请刷新账号余额后重新开启真实投注。");
  }
  QString label = request.current_currency_label.trimmed();
  if (label.isEmpty()) label = prepared.currency_label.trimmed();
  if (label.isEmpty()) label = QStringLiteral("当前币种");
  if ((!prepared_label.isEmpty() || !prepared_key.isEmpty() || prepared.currency_balance_known) &&
      is_unknown_balance_text(request.current_currency_balance_text)) {
    return QStringLiteral("%1余额尚未读取成功，不能提交真实订单。").arg(label);
  }
  return balance_amount_block_reason(request.current_currency_balance_text, amount, label);
}

// The adapter's word for what became of the write; an adapter that says
// nothing is judged by its answer: no HTTP answer means the write may have
// been taken.
PlatformSubmitOutcome outcome_of(const PlatformOperationResult& result) {
  if (result.redacted_data.is_object() && result.redacted_data.contains("submit_outcome")) {
    return platform_submit_outcome(result);
  }
  if (result.success) return PlatformSubmitOutcome::Accepted;
  return result.status_code > 0 ? PlatformSubmitOutcome::Refused
                                : PlatformSubmitOutcome::AnswerUnknown;
}

QString error_type_name(const std::exception& error) {
  return QString::fromLatin1(typeid(error).name()).left(64);
}

qint64 expected_order_count(const BettingExecutionLedgerRecord& record) {
  return std::max(
      {qint64{1}, record.platform_order_count, qint64(record.platform_order_digests.size())});
}

QString first_hint(const BettingExecutionLedgerRecord& record,
                   const std::vector<PlatformOrderRecordSnapshot>& orders) {
  if (!record.platform_order_hint.isEmpty()) return record.platform_order_hint;
  return orders.empty() ? QString() : orders.front().platform_order_hint;
}

bool answered_without_orders(const PlatformOrderQuerySnapshot& snapshot) {
  return snapshot.answered && !snapshot.has_records();
}

}  // namespace execution_service

namespace es = execution_service;

BettingExecutionService::BettingExecutionService(std::shared_ptr<BettingExecutionLedger> ledger,
                                                 BettingExecutionServiceDependencies dependencies)
    : m_ledger(ledger ? std::move(ledger) : std::make_shared<BettingExecutionLedger>()),
      m_dependencies(std::move(dependencies)) {}

const PlatformAdapter* BettingExecutionService::adapter_for(const QString& platform_id) const {
  const QString id = platform_id.trimmed();
  if (m_dependencies.find_adapter) return m_dependencies.find_adapter(id);
  return get_platform_adapter(id);
}

PlatformRequestScheduler& BettingExecutionService::scheduler() const {
  return m_dependencies.scheduler ? *m_dependencies.scheduler : platform_request_scheduler();
}

BettingExecutionPrepareResult BettingExecutionService::prepare_platform_execution(
    const betting_scheme::BettingScheme& scheme, const PlatformExecutionPrepareRequest& request) {
  return prepare_execution_locally(adapter_for(request.platform_id.trimmed()), *m_ledger, scheme,
                                   request);
}

QString BettingExecutionService::real_submit_block_reason(
    const BettingExecutionPrepareResult& prepared, const RealOrderSubmitRequest& request) {
  if (prepared.mode != QLatin1String("real")) return QStringLiteral("当前不是真实投注模式。");
  if (!prepared.safe_to_submit_real) {
    return prepared.blocked_reason.isEmpty() ? QStringLiteral("执行准备结果未放行真实提交。")
                                             : prepared.blocked_reason;
  }
  if (!prepared.record) return QStringLiteral("缺少执行账本记录。");
  if (prepared.record->status.trimmed().toLower() != es::word(LedgerStatus::Prechecked)) {
    return QStringLiteral("该真实订单已经进入过提交链路，必须先只读查单，禁止重复提交。");
  }
  if (!prepared.preview) return QStringLiteral("缺少平台订单草稿。");
  const PlatformOrderDraft& draft = prepared.preview->draft;
  if (!draft.submit_ready) return QStringLiteral("平台订单草稿尚未达到可提交状态。");
  const std::optional<Decimal> amount = draft.allbetmoney;
  if (QString reason = es::submit_context_block_reason(prepared, request, amount);
      !reason.isEmpty()) {
    return reason;
  }
  if (!request.confirmed_by_user) return QStringLiteral("真实投注必须由用户在软件内明确确认。");
  return max_loss_block_reason(request.confirmed_max_loss, amount, request.run_exposure);
}

QString BettingExecutionService::verify_real_submit_issue_before_submit(
    const PlatformAdapter& adapter, const BettingExecutionPrepareResult& prepared,
    const QString& line_id, double timeout_seconds, qint64 min_remaining_seconds) const {
  SubmitIssueRecheckRequest request;
  const std::optional<PlatformOrderDraft> draft =
      prepared.preview ? std::optional(prepared.preview->draft) : std::nullopt;
  auto pick = [](const QString& first, const QString& second) {
    return first.trimmed().isEmpty() ? second.trimmed() : first.trimmed();
  };
  const QString record_issue = prepared.record ? prepared.record->issue_no : QString();
  const QString record_game = prepared.record ? prepared.record->game_id : QString();
  const QString record_name = prepared.record ? prepared.record->game_name : QString();
  request.expected_issue_no = pick(record_issue, draft ? draft->bet_no : QString());
  request.game_id = pick(record_game, draft ? draft->game_id : QString());
  request.game_name = pick(record_name, draft ? draft->game_name : QString());
  request.line_id = line_id;
  request.timeout_seconds = timeout_seconds;
  request.min_remaining_seconds = min_remaining_seconds;
  const SubmitRecheckSleeper sleep =
      m_dependencies.sleep ? m_dependencies.sleep : [](double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      };
  return verify_submit_issue(adapter, request, sleep);
}

BettingExecutionSubmitResult BettingExecutionService::submit_prechecked_real_order(
    const BettingExecutionPrepareResult& prepared, const RealOrderSubmitRequest& request) {
  BettingExecutionSubmitResult result;
  result.platform_id = prepared.platform_id;
  result.record = prepared.record;
  result.execution_id = prepared.record ? prepared.record->execution_id : QString();
  auto refuse = [&result](const QString& reason) {
    result.success = false;
    result.blocked_reason = reason;
    result.message = QStringLiteral("真实提交未执行：") + reason;
    return result;
  };
  // The gates, the issue re-check, the in-flight mark and the write all run
  // while this platform's submit lane is ours.
  std::optional<PlatformRequestScheduler::Lease> lease;
  try {
    lease.emplace(scheduler().lease(prepared.platform_id, PlatformRequestLane::Submit,
                                    m_dependencies.submit_queue_timeout_seconds));
  } catch (const PlatformRequestQueueTimeout& timeout) {
    if (QString reason = real_submit_block_reason(prepared, request); !reason.isEmpty()) {
      return refuse(reason);
    }
    SubmitAttempt attempt;
    attempt.message = timeout.消息();
    attempt.redacted_summary = PlatformJson{{"pre_submit_queue", "timeout"}};
    attempt.request_sent = false;
    attempt.response_received = false;
    result.ledger_write = m_ledger->record_submit_attempt(result.execution_id, attempt);
    if (result.ledger_write->record) result.record = result.ledger_write->record;
    return refuse(timeout.消息());
  }
  if (QString reason = real_submit_block_reason(prepared, request); !reason.isEmpty()) {
    return refuse(reason);
  }
  const PlatformAdapter* adapter = adapter_for(prepared.platform_id);
  if (!adapter) return refuse(QStringLiteral("未找到投注平台适配器。"));
  return submit_in_lease(*adapter, prepared, request, std::move(result));
}

BettingExecutionSubmitResult BettingExecutionService::submit_in_lease(
    const PlatformAdapter& adapter, const BettingExecutionPrepareResult& prepared,
    const RealOrderSubmitRequest& request, BettingExecutionSubmitResult result) {
  const BettingExecutionLedgerRecord& prepared_record = *prepared.record;
  const PlatformOrderDraft& draft = prepared.preview->draft;
  const QString execution_id = prepared_record.execution_id;
  auto fail = [&result](const QString& reason, const QString& message) {
    result.success = false;
    result.blocked_reason = reason;
    result.message = message;
    return result;
  };
  auto recheck = [&] {
    return verify_real_submit_issue_before_submit(
        adapter, prepared, request.line_id, request.timeout_seconds, request.min_remaining_seconds);
  };

  if (const QString reason = recheck(); !reason.isEmpty()) {
    SubmitAttempt attempt;
    attempt.message = reason;
    attempt.redacted_summary = PlatformJson{{"pre_submit_issue_check", "blocked"}};
    attempt.request_sent = false;
    attempt.response_received = false;
    result.ledger_write = m_ledger->record_submit_attempt(execution_id, attempt);
    if (result.ledger_write->record) result.record = result.ledger_write->record;
    return fail(reason, QStringLiteral("真实提交未执行：") + reason);
  }

  const BettingExecutionLedgerWriteResult in_flight = m_ledger->mark_submit_in_flight(execution_id);
  if (!in_flight.success) {
    result.record = in_flight.record ? in_flight.record : m_ledger->get_record(execution_id);
    return fail(in_flight.message, QStringLiteral("真实提交未执行：") + in_flight.message);
  }
  result.record = in_flight.record;

  PlatformSubmitOptions options;
  options.line_id = request.line_id;
  options.confirmed_by_user = request.confirmed_by_user;
  options.timeout_seconds = request.timeout_seconds;
  options.selected_currency_key = request.current_currency_key.trimmed();
  auto game_issue = [&] {
    return std::tuple(adapter.platform_id(), prepared_record.game_id, prepared_record.issue_no);
  };
  // Sent, answer unknown: only the next order query can tell.
  auto ambiguous = [&](const QString& error_type) {
    SubmitAttempt attempt;
    attempt.message = QStringLiteral("真实提交请求异常，平台是否形成订单暂不明确。");
    attempt.redacted_summary = PlatformJson{{"submit_error_type", es::cut(error_type, 64)}};
    attempt.request_sent = true;
    attempt.response_received = false;
    attempt.order_acceptance_ambiguous = true;
    result.ledger_write = m_ledger->record_submit_attempt(execution_id, attempt);
    if (result.ledger_write->record) result.record = result.ledger_write->record;
    const QString reason = QStringLiteral("真实提交请求异常，需要先只读查单确认平台是否形成订单。");
    return fail(reason, reason);
  };
  auto send = [&]() -> std::optional<PlatformOperationResult> {
    try {
      return adapter.submit_order(draft, options);
    } catch (const std::exception& error) {
      const auto [platform, game, issue] = game_issue();
      获取日志器(es::kLogger)
          ->warn("智能投注平台真实提交请求异常：platform={} game={} issue={} error_type={}",
                 platform, game, issue, es::error_type_name(error));
      result.blocked_reason = es::error_type_name(error);
      return std::nullopt;
    }
  };

  std::optional<PlatformOperationResult> response = send();
  if (!response) return ambiguous(result.blocked_reason);
  PlatformSubmitOutcome outcome = es::outcome_of(*response);
  std::optional<PlatformSubmitFailureAdvice> first_refusal;
  if (outcome == PlatformSubmitOutcome::Refused && request.safe_retry_once) {
    const PlatformSubmitFailureAdvice advice =
        classify_real_submit_failure(response->message, response->redacted_data);
    if (advice.safe_retry_after_confirmed_rejection && response->status_code > 0 &&
        extract_platform_order_ids(response->data).isEmpty()) {
      // Still in flight on disk: a fresh query must show no order of this
      // record and the issue must still be the prepared one.
      PlatformOrderQuery query;
      query.game_id = prepared_record.game_id;
      query.issue_no = prepared_record.issue_no;
      query.line_id = request.line_id;
      query.timeout_seconds = request.timeout_seconds;
      std::optional<PlatformOrderQuerySnapshot> check;
      try {
        check = adapter.query_orders(query);
      } catch (const std::exception&) {
        check.reset();
      }
      const BettingExecutionLedgerRecord current = result.record ? *result.record : prepared_record;
      if (check && es::answered_without_orders(*check) &&
          select_orders_for_ledger_record(current, *check, m_ledger->load_records()).empty() &&
          recheck().isEmpty()) {
        first_refusal = advice;
        result.retried = true;
        response = send();
        if (!response) return ambiguous(result.blocked_reason);
        outcome = es::outcome_of(*response);
      }
    }
  }
  result.submit_result = response;
  if (outcome == PlatformSubmitOutcome::AnswerUnknown) {
    return ambiguous(QStringLiteral("answer_unknown"));
  }

  const QStringList ids = extract_platform_order_ids(response->data);
  const QString single_id = ids.isEmpty() ? extract_platform_order_id(response->data) : ids.front();
  const bool rejected = !response->success;
  std::optional<PlatformSubmitFailureAdvice> advice;
  PlatformJson summary =
      response->redacted_data.is_object() ? response->redacted_data : PlatformJson::object();
  if (rejected) {
    advice = classify_real_submit_failure(response->message, response->redacted_data);
    summary.update(advice->to_redacted_summary());
  }
  if (first_refusal) {
    summary["safe_retry_sent"] = true;
    summary["first_failure_category"] =
        submit_failure_category_word(first_refusal->category).toStdString();
  }
  SubmitAttempt attempt;
  attempt.success = response->success;
  attempt.message = rejected ? advice->user_message : response->message;
  attempt.platform_order_id = single_id;
  attempt.platform_order_ids = ids;
  attempt.redacted_summary = summary;
  attempt.request_sent = true;
  attempt.response_received = true;
  attempt.order_acceptance_ambiguous =
      rejected && advice->category == SubmitFailureCategory::ManualReviewPending;
  result.ledger_write = m_ledger->record_submit_attempt(execution_id, attempt);
  if (result.ledger_write->record) result.record = result.ledger_write->record;

  if (rejected) {
    return fail(advice->user_message, QStringLiteral("真实提交未完成：") + advice->user_message);
  }
  result.success = true;
  if (!request.query_after_submit) {
    result.message = QStringLiteral("真实订单已提交，正在正常等待开奖。");
    result.platform_order_hint = result.record ? result.record->platform_order_hint : QString();
    return result;
  }

  const QString syncing = QStringLiteral("真实订单已提交，平台订单信息正在自动同步。");
  PlatformOrderQuery query;
  query.game_id = prepared_record.game_id;
  query.issue_no = prepared_record.issue_no;
  query.line_id = request.line_id;
  query.timeout_seconds = request.timeout_seconds;
  if (ids.size() <= 1) query.platform_order_id = single_id;
  PlatformOrderQuerySnapshot snapshot;
  try {
    snapshot = adapter.query_orders(query);
  } catch (const std::exception& error) {
    const auto [platform, game, issue] = game_issue();
    获取日志器(es::kLogger)
        ->warn("智能投注平台提交后订单查询失败：platform={} game={} issue={} error_type={}",
               platform, game, issue, es::error_type_name(error));
    m_ledger->mark_order_sync_pending(
        execution_id, QStringLiteral("真实订单已提交，首次订单查询暂未完成，系统将继续自动复核。"),
        QStringLiteral("submit_query_exception"));
    result.record = m_ledger->get_record(execution_id);
    result.message = syncing;
    return result;
  }
  result.query_snapshot = snapshot;
  const BettingExecutionLedgerRecord before = result.record ? *result.record : prepared_record;
  const std::vector<PlatformOrderRecordSnapshot> selected =
      select_orders_for_ledger_record(before, snapshot, m_ledger->load_records());
  result.query_write = m_ledger->update_order_query(execution_id, snapshot);
  if (result.query_write->record) result.record = result.query_write->record;
  const qint64 expected = es::expected_order_count(before);
  const bool unknown = result.record && result.record->status == es::word(LedgerStatus::Unknown);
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
  result.platform_order_hint = es::first_hint(*result.record, selected);
  return result;
}

BettingExecutionOrderRefreshResult BettingExecutionService::refresh_real_order_status(
    const BettingExecutionLedgerRecord& record, const QString& line_id, double timeout_seconds) {
  BettingExecutionOrderRefreshResult result;
  result.platform_id = record.platform_id;
  result.execution_id = record.execution_id;
  result.record = record;
  auto fail = [&result](const QString& reason, const QString& message) {
    result.success = false;
    result.blocked_reason = reason;
    result.message = message;
    return result;
  };
  const QString status = record.status.trimmed().toLower();
  QString reason;
  if (!record.is_real()) {
    reason = QStringLiteral("模拟投注记录不需要查询平台订单状态。");
  } else if (record.platform_id.trimmed().isEmpty()) {
    reason = QStringLiteral("执行账本没有平台标识。");
  } else if (record.game_id.trimmed().isEmpty()) {
    reason = QStringLiteral("执行账本没有平台彩种编号。");
  } else if (record.issue_no.trimmed().isEmpty()) {
    reason = QStringLiteral("执行账本没有投注期号。");
  } else if ((status == es::word(LedgerStatus::Draft) ||
              status == es::word(LedgerStatus::Blocked) ||
              status == es::word(LedgerStatus::Prechecked)) &&
             !record.has_order_reference()) {
    reason = QStringLiteral("该记录还没有平台订单摘要。");
  } else if (status == es::word(LedgerStatus::Failed) && !record.has_order_reference() &&
             !record.manual_review_required()) {
    reason = QStringLiteral("该失败记录没有平台订单摘要，也没有待复核标记。");
  }
  if (!reason.isEmpty()) return fail(reason, QStringLiteral("订单状态未刷新：") + reason);

  const PlatformAdapter* adapter = adapter_for(record.platform_id);
  if (!adapter) {
    const auto review = m_ledger->mark_manual_review_required(
        record.execution_id, QStringLiteral("订单所属平台适配器不可用，暂不能复核平台订单状态。"),
        QStringLiteral("order_refresh_adapter_missing"),
        QStringLiteral("请确认平台配置和线路后再刷新订单状态。"));
    if (review.record) result.record = review.record;
    return fail(QStringLiteral("未找到该订单所属平台的适配器。"),
                QStringLiteral("订单状态未刷新：未找到该订单所属平台的适配器。"));
  }
  PlatformOrderQuery query;
  query.game_id = record.game_id;
  query.issue_no = record.issue_no;
  query.line_id = line_id;
  query.timeout_seconds = timeout_seconds;
  PlatformOrderQuerySnapshot snapshot;
  try {
    snapshot = adapter->query_orders(query);
  } catch (const std::exception& error) {
    获取日志器(es::kLogger)
        ->warn("智能投注平台订单状态复核失败：platform={} game={} issue={} error_type={}",
               record.platform_id, record.game_id, record.issue_no, es::error_type_name(error));
    const auto pending = m_ledger->mark_order_sync_pending(
        record.execution_id, QStringLiteral("平台订单暂时无法查询，系统将自动换线并持续只读复核。"),
        QStringLiteral("order_refresh_exception"));
    if (pending.record) result.record = pending.record;
    return fail(QStringLiteral("平台订单暂时无法查询，正在自动恢复。"),
                QStringLiteral("平台订单暂时无法查询，系统将持续自动复核。"));
  }
  result.query_snapshot = snapshot;
  const std::vector<PlatformOrderRecordSnapshot> selected =
      select_orders_for_ledger_record(record, snapshot, m_ledger->load_records());
  result.query_write = m_ledger->update_order_query(record.execution_id, snapshot);
  if (!result.query_write->success) {
    const QString message = result.query_write->message.isEmpty()
                                ? QStringLiteral("订单查询结果未能写入执行账本。")
                                : result.query_write->message;
    return fail(message, message);
  }
  if (result.query_write->record) result.record = result.query_write->record;
  result.success = true;
  if (qint64(selected.size()) != es::expected_order_count(record)) {
    result.matched = false;
    result.message = snapshot.message.isEmpty()
                         ? QStringLiteral("平台订单已查询，但没有匹配到本机执行记录。")
                         : snapshot.message;
    return result;
  }
  result.matched = true;
  result.message = QStringLiteral("平台订单状态已复核并回写执行账本。");
  result.platform_order_hint = es::first_hint(*result.record, selected);
  return result;
}

namespace execution_service {

QString cancel_block_reason(const std::optional<BettingExecutionLedgerRecord>& record,
                            bool confirmed_by_user) {
  if (!is_user_order_cancel_enabled()) {
    return QStringLiteral("当前产品已取消撤单功能，系统不会调用平台撤单接口。");
  }
  if (!record) return QStringLiteral("缺少执行账本记录。");
  if (!record->is_real()) {
    return QStringLiteral("这是一条模拟投注记录，不会提交到平台，所以不能撤单。");
  }
  if (record->execution_id.trimmed().isEmpty()) return QStringLiteral("执行账本缺少本地执行编号。");
  if (record->platform_id.trimmed().isEmpty()) return QStringLiteral("执行账本缺少平台标识。");
  if (record->lottery_code.trimmed().isEmpty())
    return QStringLiteral("执行账本缺少Velqua彩种代码。");
  if (!is_cancel_flow_verified(record->platform_id.trimmed(), record->lottery_code.trimmed())) {
    return QStringLiteral("正式撤单产品开关尚未开启，不能调用平台真实撤单接口。");
  }
  if (record->game_id.trimmed().isEmpty()) return QStringLiteral("执行账本缺少平台彩种编号。");
  if (record->issue_no.trimmed().isEmpty()) return QStringLiteral("执行账本缺少投注期号。");
  if (record->platform_order_digest.isEmpty() && record->platform_order_hint.isEmpty() &&
      !record->has_order_reference()) {
    return QStringLiteral("执行账本还没有识别到平台订单号摘要。");
  }
  if (std::max(record->platform_order_count, qint64(record->platform_order_digests.size())) > 1) {
    return QStringLiteral("整批子订单撤单尚未完成安全验收，系统不会只撤其中一笔。");
  }
  const QString status = record->status.trimmed().toLower();
  const QString query_status = record->query_status.trimmed().toLower();
  if (status == word(LedgerStatus::Failed) || status == word(LedgerStatus::Blocked)) {
    return QStringLiteral("该订单没有成功进入平台受理状态。");
  }
  for (const QString& closed : {status, query_status}) {
    if (closed == QLatin1String("settled") || closed == QLatin1String("cancelled")) {
      return QStringLiteral("该订单已经撤销、开奖或结算。");
    }
  }
  if (!record->can_cancel) return QStringLiteral("平台订单查询尚未确认该订单可撤。");
  if (!confirmed_by_user) return QStringLiteral("撤单必须由用户在软件内主动确认。");
  return {};
}

}  // namespace execution_service

BettingExecutionCancelResult BettingExecutionService::cancel_confirmed_real_order(
    const std::optional<BettingExecutionLedgerRecord>& record,
    const RealOrderCancelRequest& request) {
  BettingExecutionCancelResult result;
  result.record = record;
  if (record) {
    result.platform_id = record->platform_id;
    result.execution_id = record->execution_id;
  }
  auto fail = [&result](const QString& reason, const QString& message) {
    result.success = false;
    result.blocked_reason = reason;
    result.message = message;
    return result;
  };
  if (const QString reason = es::cancel_block_reason(record, request.confirmed_by_user);
      !reason.isEmpty()) {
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
    matched = select_order_for_ledger_record(*record, *result.pre_query_snapshot,
                                             m_ledger->load_records());
    result.pre_query_write =
        m_ledger->update_order_query(record->execution_id, *result.pre_query_snapshot);
    if (result.pre_query_write->record) result.record = result.pre_query_write->record;
  }
  if (!matched) {
    const QString reason =
        result.pre_query_snapshot && !result.pre_query_snapshot->message.isEmpty()
            ? result.pre_query_snapshot->message
            : QStringLiteral("平台订单查询没有匹配到当前订单。");
    return fail(reason, QStringLiteral("撤单未执行：") + reason);
  }
  if (!matched->can_cancel) {
    const QString reason = matched->message.isEmpty()
                               ? QStringLiteral("平台复查结果显示该订单当前不可撤。")
                               : matched->message;
    return fail(reason, QStringLiteral("撤单未执行：") + reason);
  }
  PlatformCancelRequest cancel;
  cancel.platform_order_id = matched->platform_order_id;
  cancel.confirmed_by_user = request.confirmed_by_user;
  cancel.timeout_seconds = request.timeout_seconds;
  const PlatformOperationResult answer = adapter->cancel_order(cancel);
  result.cancel_result = answer;
  result.cancel_write = m_ledger->record_cancel_attempt(
      record->execution_id, answer.success, answer.message,
      PlatformJson{{"endpoint", answer.endpoint.toStdString()},
                   {"status_code", answer.status_code},
                   {"pre_order_hint", matched->platform_order_hint.toStdString()}});
  if (result.cancel_write->record) result.record = result.cancel_write->record;
  if (answer.success && request.query_after_cancel) {
    query.platform_order_id = matched->platform_order_id;
    result.post_query_snapshot = adapter->query_orders(query);
    result.post_query_write =
        m_ledger->update_order_query(record->execution_id, *result.post_query_snapshot);
    if (result.post_query_write->record) result.record = result.post_query_write->record;
    result.confirmed_cancelled =
        result.record && result.record->status == es::word(LedgerStatus::Cancelled);
  }
  result.platform_order_hint = matched->platform_order_hint;
  if (!answer.success) {
    const QString reason =
        answer.message.isEmpty() ? QStringLiteral("平台没有完成撤单。") : answer.message;
    return fail(reason, QStringLiteral("撤单未完成：") + reason);
  }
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
