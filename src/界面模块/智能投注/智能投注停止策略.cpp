/*
 * Decides what a failed real submission or an order check means for the running session: stop it,
 * move the record to another try or a later issue, or leave the order alone and have it checked
 * again. The kind that the writer of a failure gave it is asked first; the platform's words count
 * only where the kind settles nothing. failure_confirms_no_platform_order is the main gate before
 * a record is withdrawn or retargeted, since acting on an order that does exist could place it
 * twice. Changes to records run on the engine's thread, and the table is read again afterwards.
 * Line faults can also ask for a line switch, whose state lasts until the switch ends or a new run
 * generation begins.
 */
#include "界面模块/智能投注/智能投注停止策略.h"

#include "common/延后执行.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_platforms/submit_failure_advice.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注平台任务.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注真实就绪.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace 智能投注停止策略_文件 {

日志器 logger() { return 获取日志器("智能投注"); }

// A value that is no object, or lacks the key, gives a shared static null, so lookups can be
// chained without a check at each level. Otherwise the reference points into `value` and must not
// outlive it.
const PlatformJson& member(const PlatformJson& value, const char* key) {
  static const PlatformJson null;
  if (!value.is_object()) return null;
  const auto it = value.find(key);
  return it == value.end() ? null : *it;
}

// Accepts a JSON boolean true and nothing else: a missing value, the number 1 and the text "true"
// are all false.
bool flag(const PlatformJson& value) { return value.is_boolean() && value.get<bool>(); }

QString collapse(const QString& text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  return QString(text).replace(spaces, QStringLiteral(" ")).trimmed();
}

bool contains_any(const QString& text, const QStringList& markers) {
  for (const QString& marker : markers) {
    if (text.contains(marker)) return true;
  }
  return false;
}

// The submit's record comes before the prepare's because it belongs to the later step. The pointer
// leads into the result passed in, so it must not be kept beyond it.
const BettingExecutionLedgerRecord* ledger_record_of(
    const BettingExecutionPrepareResult* prepared, const BettingExecutionSubmitResult* submitted) {
  if (submitted != nullptr && submitted->record) return &*submitted->record;
  if (prepared != nullptr && prepared->record) return &*prepared->record;
  return nullptr;
}

// Having no prepare result at all counts the same as one that did not clear the real submit.
bool prepare_not_safe(const BettingExecutionPrepareResult* prepared) {
  return prepared == nullptr || !prepared->safe_to_submit_real;
}

LedgerStatus status_of(const BettingExecutionLedgerRecord& record) { return record.status; }

// In these states an order may already exist at the platform, so the record can be neither
// withdrawn nor sent again on the strength of the status.
bool uncertain_status(LedgerStatus status) {
  return status == LedgerStatus::Unknown || status == LedgerStatus::SubmitInFlight ||
         status == LedgerStatus::ReceiptAmbiguous;
}

// The class of a refusal comes from the platform's words: our advice after
// an unrecognised refusal says "不要重复提交", which is no duplicate order.
PlatformSubmitFailureAdvice classify(const QString& reason) {
  QString words = reason;
  words.remove(kUnrecognisedRefusalAdvice);
  return classify_real_submit_failure(words);
}

// The ledger shows the order never left: refused before the write.
bool refused_before_sending(const BettingExecutionPrepareResult* prepared,
                            const BettingExecutionSubmitResult* submitted) {
  const BettingExecutionLedgerRecord* record = ledger_record_of(prepared, submitted);
  return record != nullptr && (record_confirms_platform_write_not_sent(*record) ||
                               record_blocked_before_any_attempt(*record));
}

// The kind its writer gave the failure: the submit's, else the prepare's.
RealSubmitReasonKind kind_of(const BettingExecutionPrepareResult* prepared,
                             const BettingExecutionSubmitResult* submitted) {
  // Once there is a submit result its kind is final, even when it is None; the prepare's kind is
  // not consulted then.
  if (submitted != nullptr) return submitted->reason_kind;
  return prepared != nullptr ? prepared->reason_kind : RealSubmitReasonKind::None;
}

// What the kind of a failure decides by itself; none for a platform's
// refusal (its words decide) and for a failure without a kind.
std::optional<ExecutionFailureClass> class_of_kind(RealSubmitReasonKind kind) {
  switch (kind) {
    case RealSubmitReasonKind::BalanceShort:
      return ExecutionFailureClass::InsufficientBalance;
    case RealSubmitReasonKind::ContextChanged:
      return ExecutionFailureClass::UnrecoverableContext;
    case RealSubmitReasonKind::GateRefused:
    case RealSubmitReasonKind::AdapterNotSent:
      return ExecutionFailureClass::PlatformRejection;
    case RealSubmitReasonKind::PassingNotSent:
    case RealSubmitReasonKind::IssueClosing:
    case RealSubmitReasonKind::IssueUnread:
      return ExecutionFailureClass::TransientPreSubmit;
    case RealSubmitReasonKind::LedgerRefused:
    case RealSubmitReasonKind::AnswerUnknown:
    case RealSubmitReasonKind::ManualReview:
      return ExecutionFailureClass::OrderUncertain;
    case RealSubmitReasonKind::RunStopped:
      // This is a decision and not the lack of one: 执行策略 returns without acting, whereas nullopt
      // sends it on to the platform's words.
      return ExecutionFailureClass::None;
    case RealSubmitReasonKind::None:
    case RealSubmitReasonKind::PlatformRefused:
      return std::nullopt;
  }
  return std::nullopt;
}

// Lack of balance is not in this list because both callers test it beforehand and give it a result
// of its own.
bool stopping_category(SubmitFailureCategory category) {
  return category == SubmitFailureCategory::PlayInvalid ||
         category == SubmitFailureCategory::AmountInvalid ||
         category == SubmitFailureCategory::AmountTooLow ||
         category == SubmitFailureCategory::DuplicateOrder ||
         category == SubmitFailureCategory::SessionInvalid;
}

}  // namespace 智能投注停止策略_文件

bool is_network_like_failure_text(const QString& text) {
  using namespace 智能投注停止策略_文件;
  // The search is case-sensitive, so the text is lowered first and the Latin markers have to stay
  // in lower case: "Timeout" is found through "timeout".
  return contains_any(
      text.toLower(),
      {QStringLiteral("网络"), QStringLiteral("线路"), QStringLiteral("超时"),
       QStringLiteral("timeout"), QStringLiteral("timed out"), QStringLiteral("connection"),
       QStringLiteral("连接"), QStringLiteral("oserror"), QStringLiteral("握手"),
       QStringLiteral("未读取到平台当前期号"), QStringLiteral("当前期号连续"),
       QStringLiteral("期号读取失败")});
}

// True only when prepare, submit and ledger together rule out an order at the platform; doubt
// gives false. The proof needed grows with the progress made: a prepare that was not cleared is
// enough before a submit, while after one the ledger must show either that nothing was sent or
// that the platform plainly refused.
bool failure_confirms_no_platform_order(const BettingExecutionPrepareResult* prepared,
                                        const BettingExecutionSubmitResult* submitted) {
  using namespace 智能投注停止策略_文件;
  const BettingExecutionLedgerRecord* record = ledger_record_of(prepared, submitted);
  // Without a ledger record only a prepare that never led to a submit can prove anything; a submit
  // without a record leaves the question open.
  if (record == nullptr) return submitted == nullptr && prepare_not_safe(prepared);
  if (submitted == nullptr)
    return !record_entered_write_path(*record) && prepare_not_safe(prepared);
  if (refused_before_sending(prepared, submitted)) return true;
  // Sent, and the platform answered with a plain refusal: no order of it.
  if (record->has_order_reference() || record->platform_order_count > 0 ||
      record->request_state == SubmitRequestState::Unknown ||
      record->submit_stage != SubmitStage::Sent || status_of(*record) != LedgerStatus::Failed) {
    // One sign of an order, an unknown request state, or anything other than a sent request with a
    // failed status is enough to give up the proof.
    return false;
  }
  // The failed status alone does not settle it: the stored attempt must also show that an answer
  // arrived and was not ambiguous. When no attempt is stored, both lookups give null and the
  // result is false.
  const PlatformJson& attempt = member(record->redacted_platform_summary, "last_submit_attempt");
  return flag(member(attempt, "response_received")) &&
         !flag(member(attempt, "order_acceptance_ambiguous"));
}

QString execution_failure_class_word(ExecutionFailureClass value) {
  switch (value) {
    case ExecutionFailureClass::None:
      return QStringLiteral("none");
    case ExecutionFailureClass::InsufficientBalance:
      return QStringLiteral("insufficient_balance");
    case ExecutionFailureClass::TransientPreSubmit:
      return QStringLiteral("transient_pre_submit");
    case ExecutionFailureClass::UnrecoverableContext:
      return QStringLiteral("unrecoverable_context");
    case ExecutionFailureClass::PlatformRejection:
      return QStringLiteral("platform_rejection");
    case ExecutionFailureClass::OrderUncertain:
      return QStringLiteral("order_uncertain");
    case ExecutionFailureClass::NetworkLike:
      return QStringLiteral("network_like");
    case ExecutionFailureClass::Other:
      return QStringLiteral("other");
  }
  return QStringLiteral("other");
}

// A failed submit is reported before the prepare, and blocked_reason before message. A successful
// submit falls through to the prepare's part. The callers take an empty text to mean that there is
// no failure to handle.
QString execution_failure_reason(const BettingExecutionPrepareResult* prepared,
                                 const BettingExecutionSubmitResult* submitted) {
  if (submitted != nullptr && !submitted->success) {
    return submitted->blocked_reason.trimmed().isEmpty() ? submitted->message.trimmed()
                                                         : submitted->blocked_reason.trimmed();
  }
  // A prepare that succeeded but still carries a blocked_reason is reported as well.
  if (prepared != nullptr &&
      (!prepared->success || !prepared->blocked_reason.trimmed().isEmpty())) {
    return prepared->blocked_reason.trimmed().isEmpty() ? prepared->message.trimmed()
                                                        : prepared->blocked_reason.trimmed();
  }
  return {};
}

// Names the class of a failure without acting on it. The first match wins: kind, lack of balance,
// stopping category, unsettled ledger, network wording. A timeout text is therefore OrderUncertain
// and not NetworkLike when no earlier test claims it and the ledger status is Unknown.
ExecutionFailureClass classify_execution_failure(const BettingExecutionPrepareResult* prepared,
                                                 const BettingExecutionSubmitResult* submitted) {
  using namespace 智能投注停止策略_文件;
  const QString reason = execution_failure_reason(prepared, submitted);
  if (reason.isEmpty()) return ExecutionFailureClass::None;
  if (const std::optional<ExecutionFailureClass> by_kind =
          class_of_kind(kind_of(prepared, submitted)))
    return *by_kind;
  // The platform's own words.
  const SubmitFailureCategory category = classify(reason).category;
  if (category == SubmitFailureCategory::InsufficientBalance)
    return ExecutionFailureClass::InsufficientBalance;
  if (stopping_category(category)) return ExecutionFailureClass::PlatformRejection;
  const BettingExecutionLedgerRecord* record = ledger_record_of(prepared, submitted);
  if ((record != nullptr && uncertain_status(status_of(*record))) ||
      category == SubmitFailureCategory::ManualReviewPending) {
    return ExecutionFailureClass::OrderUncertain;
  }
  if (is_network_like_failure_text(reason)) return ExecutionFailureClass::NetworkLike;
  return ExecutionFailureClass::Other;
}

SmartBettingStopPolicy::SmartBettingStopPolicy(SmartBettingPageContext& page, Hooks hooks)
    : m_page(page), m_hooks(std::move(hooks)) {}

// An unset hook counts as no real run, and the policies below then do nothing.
bool SmartBettingStopPolicy::real_run() const { return m_hooks.真实运行中 && m_hooks.真实运行中(); }

void SmartBettingStopPolicy::recheck_soon() {
  // Calling an empty std::function throws, so each hook is tested before its call.
  if (m_hooks.扫描过期) m_hooks.扫描过期();
  if (m_hooks.安排订单复核) m_hooks.安排订单复核(ORDER_RECHECK_DELAY_MS);
}

void SmartBettingStopPolicy::withdraw(const std::vector<betting_engine_records::BetRecord>& records,
                                      const QString& reason, const std::set<QString>& proof_ids) {
  if (records.empty()) return;
  // Only the ids travel to the engine's thread. The caller holds copies, while the engine has to
  // discard its own record objects, which are looked up there again; an id it no longer lists is
  // passed over.
  QStringList ids;
  for (const auto& record : records) ids << record.record_id;
  m_page.引擎().在引擎线程执行([ids, reason, proof_ids](BettingEngine& engine) {
    std::vector<BettingEngine::RecordPtr> own;
    for (const BettingEngine::RecordPtr& record : engine.get_bet_records()) {
      if (record && ids.contains(record->record_id)) own.push_back(record);
    }
    if (!own.empty()) engine.discard_unsubmitted_real_records(own, reason, proof_ids);
  });
}

void SmartBettingStopPolicy::resync_table() {
  // The answer captures the view's pointer and not this object, so it does not need the policy
  // once it arrives.
  SmartBettingRecordView* view = &m_page.记录视图();
  m_page.引擎().读取记录副本(
      m_page.页面(),
      [view](std::vector<betting_engine_records::BetRecord> records) { view->重建(records); });
}

// The shared end of both stops, which have withdrawn their records by then. The engine goes first,
// then the page returns to simulation, and the real execution is told and loses its confirmation,
// so a new real run has to be confirmed again.
void SmartBettingStopPolicy::stop_run(const QString& engine_reason) {
  if (m_page.引擎().运行中()) m_page.引擎().停止(engine_reason);
  m_page.回到模拟模式();
  m_page.真实执行().运行已停止(engine_reason);
  m_page.真实执行().重置真实投注确认();
  m_page.显示自动投注已关闭();
}

// Returns true only when the run was stopped. False covers the rest: nothing to do, the record
// moved to another try, or the order left for checking while the run goes on.
bool SmartBettingStopPolicy::执行策略(const betting_engine_records::BetRecord& record,
                                      const BettingExecutionPrepareResult* prepared,
                                      const BettingExecutionSubmitResult* submitted) {
  using namespace 智能投注停止策略_文件;
  if (!real_run()) return false;
  const QString reason = execution_failure_reason(prepared, submitted);
  if (reason.isEmpty()) return false;
  const bool no_order = failure_confirms_no_platform_order(prepared, submitted);
  std::vector<betting_engine_records::BetRecord> mine;
  std::set<QString> proof;
  // Without the proof `mine` stays empty, so a stop decided by the kind ends the run but withdraws
  // nothing. The ledger's execution id goes along as evidence for the engine.
  if (no_order) {
    mine.push_back(record);
    if (const BettingExecutionLedgerRecord* ledger = ledger_record_of(prepared, submitted))
      proof.insert(ledger->execution_id);
  }
  // Whoever wrote the reason said why: its kind decides, never its sentence.
  const RealSubmitReasonKind kind = kind_of(prepared, submitted);
  if (const std::optional<ExecutionFailureClass> by_kind = class_of_kind(kind)) {
    switch (*by_kind) {
      case ExecutionFailureClass::None:
        return false;
      case ExecutionFailureClass::InsufficientBalance:
        return 余额不足停止(reason, mine, proof);
      case ExecutionFailureClass::UnrecoverableContext:
      case ExecutionFailureClass::PlatformRejection:
        return 不可恢复停止(reason, mine, proof);
      case ExecutionFailureClass::TransientPreSubmit:
        // When the postponement is refused, for example because the ledger cannot rule out an
        // order, the failure is treated below like an unconfirmed order.
        if (延后短时问题(record, prepared, submitted, reason, kind)) return false;
        break;
      case ExecutionFailureClass::OrderUncertain:
      case ExecutionFailureClass::NetworkLike:
      case ExecutionFailureClass::Other:
        break;
    }
    // Reached by kinds that leave the order open and by a passing problem that could not be
    // postponed. The run continues and only a check is arranged.
    隔离订单(reason);
    recheck_soon();
    return false;
  }
  // The platform's own words.
  const PlatformSubmitFailureAdvice advice = classify(reason);
  if (advice.category == SubmitFailureCategory::InsufficientBalance)
    return 余额不足停止(reason, mine, proof);
  // The kind is left out, so the function judges the platform's words. It has already moved the
  // record, written the status and asked for a line switch if needed, so nothing below may run
  // after it returns true.
  if (延后短时问题(record, prepared, submitted, reason)) return false;
  if (stopping_category(advice.category)) {
    std::vector<betting_engine_records::BetRecord> withdrawn = mine;
    // A duplicate reported by the prepare, before any submit result, is withdrawn even without the
    // ledger's proof. `proof` is empty in that case.
    if (withdrawn.empty() && advice.category == SubmitFailureCategory::DuplicateOrder &&
        submitted == nullptr && prepare_not_safe(prepared)) {
      withdrawn = {record};
    }
    return 不可恢复停止(advice.user_message.isEmpty() ? reason : advice.user_message, withdrawn,
                        proof);
  }
  const BettingExecutionLedgerRecord* ledger = ledger_record_of(prepared, submitted);
  // An order that may exist is neither withdrawn nor a reason to stop; it is only checked again.
  if ((ledger != nullptr && uncertain_status(status_of(*ledger))) ||
      advice.category == SubmitFailureCategory::ManualReviewPending) {
    隔离订单(reason);
    recheck_soon();
    return false;
  }
  // Refused before the write (a money gate): the ledger proves no order
  // exists and nothing is left to check, so the record is withdrawn and the
  // run stops, saying why.
  const bool line_fault = is_network_like_failure_text(reason);
  if (no_order && refused_before_sending(prepared, submitted) && !line_fault) {
    return 不可恢复停止(reason, mine, proof);
  }
  // A line fault does not stop the run here, even when nothing was sent. The prepare's execution
  // id is preferred as the key under which the switch is counted.
  if (line_fault) {
    请求换线(prepared != nullptr && prepared->record
                 ? prepared->record->execution_id
                 : (ledger != nullptr ? ledger->execution_id : QString()),
             QStringLiteral("submit"));
  }
  隔离订单(reason);
  recheck_soon();
  return false;
}

// Handles a failure that passes by itself. True means the record was retargeted, either for
// another try at the current issue or to give way to a later one. False means nothing has been
// changed, and the caller has to go on deciding.
bool SmartBettingStopPolicy::延后短时问题(const betting_engine_records::BetRecord& record,
                                          const BettingExecutionPrepareResult* prepared,
                                          const BettingExecutionSubmitResult* submitted,
                                          const QString& reason, RealSubmitReasonKind kind) {
  using namespace 智能投注停止策略_文件;
  if ((submitted != nullptr && submitted->success) || m_page.引擎().已释放()) return false;
  // A closing issue rules out a retry from the start, and an issue that could not be read is
  // treated as a line fault.
  bool near_close = kind == RealSubmitReasonKind::IssueClosing;
  bool line_fault = kind == RealSubmitReasonKind::IssueUnread;
  if (!real_submit_reason_passing(kind)) {
    // No kind: the platform's words tell whether its refusal passes.
    const SubmitFailureCategory category = classify(collapse(reason)).category;
    line_fault = is_network_like_failure_text(reason);
    const bool passing = category == SubmitFailureCategory::IssueClosed ||
                         category == SubmitFailureCategory::NetworkError ||
                         category == SubmitFailureCategory::IssueMismatch ||
                         category == SubmitFailureCategory::TemporaryUnavailable;
    if (!passing) return false;
  }
  const BettingExecutionLedgerRecord* ledger = ledger_record_of(prepared, submitted);
  if (ledger != nullptr) {
    const LedgerStatus status = status_of(*ledger);
    // These four states are the only ones let through. In another state the order may be on its
    // way, and retargeting the record could place a second one.
    if (status != LedgerStatus::Draft && status != LedgerStatus::Failed &&
        status != LedgerStatus::Blocked && status != LedgerStatus::Prechecked) {
      return false;
    }
    if (ledger->has_order_reference()) return false;
  }
  // The last gate before changes begin; each return up to here leaves the record as it was.
  if (!failure_confirms_no_platform_order(prepared, submitted)) return false;

  // Retry the current issue only while it is still safely open.
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  const std::optional<PlatformIssueSnapshot> issue =
      access != nullptr ? access->最新期号快照() : std::nullopt;
  const QString current = issue ? issue->issue_no.trimmed() : QString();
  // A retry needs the record's own issue to be the current one. An empty `current` ends the
  // condition before `issue` is dereferenced, and an issue that does not say whether its sale is
  // open counts as open.
  bool retry = !near_close && !current.isEmpty() && record.issue_number.trimmed() == current &&
               issue->ready_for_preview() && issue->sale_open.value_or(true);
  if (retry && access != nullptr) {
    // The session's own countdown is preferred; the seconds stored in the snapshot are used only
    // when it gives none.
    std::optional<qint64> remaining = access->当前期剩余秒();
    if (!remaining) remaining = issue->remain_seconds;
    const int guard = access->请求调度().recommended_submit_guard_seconds(
        access->当前快照().platform_id.trimmed());
    // The guard itself is already too late: with a guard of 10 seconds, 10 left means no retry and
    // 11 allows one. An unknown remaining time does not forbid the retry.
    if (remaining && *remaining <= guard) retry = false;
  }
  const QString execution_id = ledger != nullptr ? ledger->execution_id : QString();
  std::set<QString> proof;
  if (!execution_id.isEmpty()) proof.insert(execution_id);
  const QString record_id = record.record_id;
  const QString target = retry ? current : record.issue_number;
  // Captures copies only, because the work runs on the engine's thread and `record` is merely a
  // reference held by the caller.
  m_page.引擎().在引擎线程执行([record_id, target, retry, proof](BettingEngine& engine) {
    std::vector<BettingEngine::RecordPtr> own;
    for (const BettingEngine::RecordPtr& candidate : engine.get_bet_records()) {
      if (candidate && candidate->record_id == record_id) own.push_back(candidate);
    }
    if (own.empty()) return;
    engine.retarget_unsubmitted_real_records(
        own, target, QStringLiteral("平台提交前状态短暂不可用，自动重排"), retry,
        retry ? SmartBettingStopPolicy::TRANSIENT_RETRY_DELAY_MS : 0, proof);
  });
  // Drops the result of the failed try, which no longer speaks for the retargeted record, before
  // the table is read again.
  m_page.真实执行().丢弃提交结果(record.record_id);
  resync_table();
  // A retry goes out over the present line, so a line switch is requested only when the issue is
  // given up. The scheme is then held back with reference to the current issue.
  if (!retry) {
    m_page.真实执行().延后方案(record.scheme_id, current);
    if (line_fault) 请求换线(execution_id, QStringLiteral("submit"));
  }
  m_page.写状态(
      retry ? QStringLiteral(
                  "平台提交前出现短时波动，本单确认未发出；正在自动重试当前期，后续期不会停机。")
            : QStringLiteral(
                  "本单确认未发出，当前期已不可安全提交；系统继续运行并自动衔接下一可投期。"));
  智能投注停止策略_文件::logger()->info(
      "智能投注真实提交短时问题已处理：platform={} issue={} current={} scheme={} retry={}",
      access != nullptr ? access->当前快照().platform_id : QString(), record.issue_number, current,
      record.scheme_id, retry);
  return true;
}

// Only reports: it writes the status line and a log entry cut to 160 characters, and returns false
// because nothing is stopped. Callers that want another check arrange it themselves.
bool SmartBettingStopPolicy::隔离订单(const QString& reason) {
  if (!real_run() || m_page.引擎().已释放()) return false;
  m_page.写状态(QStringLiteral(
      "本期订单回执正在后台只读核对，同方案同一期不会重复发送；自动投注主循环继续衔接后续新期。"));
  const QString shown =
      reason.trimmed().isEmpty() ? QStringLiteral("平台订单状态尚未确认") : reason.trimmed();
  智能投注停止策略_文件::logger()->info("智能投注真实订单隔离核对：reason={}", shown.left(160));
  return false;
}

// Ends the run for a cause that waiting will not cure. With an empty `records` the run still
// stops, but the engine's records stay untouched because nothing proves that no order exists.
bool SmartBettingStopPolicy::不可恢复停止(
    const QString& reason, const std::vector<betting_engine_records::BetRecord>& records,
    const std::set<QString>& proof_ids) {
  using namespace 智能投注停止策略_文件;
  if (!real_run()) return false;
  QString clean = collapse(reason);
  if (clean.isEmpty()) clean = QStringLiteral("真实投注条件已经失效");
  if (!records.empty()) {
    withdraw(records, clean + QStringLiteral("，平台未形成订单"), proof_ids);
    resync_table();
  }
  stop_run(clean);
  const QString status =
      QStringLiteral("自动投注已停止：%1 请处理后重新预审并手动开启。").arg(clean);
  m_page.写状态(status);
  // A stop is told where the user looks, not only in the status line.
  SmartBettingPageContext* page = &m_page;
  QPointer<QWidget> widget(m_page.页面());
  // The delay of 0 lets the calling code finish before the warning opens. The page may be gone by
  // then, so the lambda tests the QPointer before it uses `page`.
  时钟::延后执行(m_page.页面(), 0, [page, widget, status] {
    if (widget == nullptr) return;
    page->对话框().警告(widget, QStringLiteral("真实投注已停止"), status);
  });
  return true;
}

// Shows fixed texts in place of the reason passed in. Unlike 不可恢复停止, it also drops the stored
// submit result of each withdrawn record.
bool SmartBettingStopPolicy::余额不足停止(
    const QString&, const std::vector<betting_engine_records::BetRecord>& records,
    const std::set<QString>& proof_ids) {
  if (!real_run()) return false;
  智能投注停止策略_文件::logger()->warn("实际扣款钱包余额不足，真实自动投注停止");
  if (!records.empty()) {
    withdraw(records, QStringLiteral("实际扣款钱包余额不足，平台写接口未调用"), proof_ids);
    for (const auto& record : records) m_page.真实执行().丢弃提交结果(record.record_id);
    resync_table();
  }
  stop_run(QStringLiteral("实际扣款钱包余额不足"));
  const QString status = QStringLiteral(
      "实际扣款钱包余额不足，自动投注已停止；请补足所选钱包余额或降低方案金额后，重新确认并手动开启"
      "。");
  m_page.写状态(status);
  SmartBettingPageContext* page = &m_page;
  QPointer<QWidget> widget(m_page.页面());
  时钟::延后执行(m_page.页面(), 0, [page, widget, status] {
    if (widget == nullptr) return;
    const auto prompt = SmartBettingRealReadiness::不可用提示({});
    page->对话框().警告(widget, prompt.title, prompt.text);
    // Written again after the warning, so that the cause of the stop is what remains in the status
    // line.
    page->写状态(status);
  });
  return true;
}

// Returns false on each path, because an order check does not stop the run. A failed query is
// reported and checked again; a successful one is reported only when the status is Unknown or
// Failed.
bool SmartBettingStopPolicy::订单复核策略(const BettingExecutionOrderRefreshResult& result) {
  if (!real_run()) return false;
  // The record's id is preferred; the result's own id serves a query that came back without a
  // record.
  const QString execution_id = result.record ? result.record->execution_id : result.execution_id;
  if (!result.success) {
    QString reason = !result.blocked_reason.trimmed().isEmpty() ? result.blocked_reason.trimmed()
                     : !result.message.trimmed().isEmpty()
                         ? result.message.trimmed()
                         : QStringLiteral("平台订单状态复核失败。");
    // A query that raised: the line is suspect (its reason is our sentence).
    if (result.failure == OrderQueryFailure::QueryError)
      请求换线(execution_id, QStringLiteral("order_refresh"));
    隔离订单(reason);
    recheck_soon();
    return false;
  }
  if (!result.record) return false;
  const std::optional<LedgerStatus> status = result.record->latest_status();
  if (status == LedgerStatus::Unknown) {
    隔离订单(QStringLiteral("平台订单状态暂未识别"));
  } else if (status == LedgerStatus::Failed) {
    const QString reason = !result.blocked_reason.trimmed().isEmpty()
                               ? result.blocked_reason.trimmed()
                           : !result.message.trimmed().isEmpty()
                               ? result.message.trimmed()
                               : QStringLiteral("平台订单状态复核为平台执行失败，需要人工确认。");
    隔离订单(reason);
  }
  return false;
}

// Lets one switch run at a time and one per execution id, until 运行代次推进 clears the set.
// m_failover_pending lasts from here until the failover measurement ends, while m_failover_queued
// marks a request whose measurement has not started.
void SmartBettingStopPolicy::请求换线(const QString& execution_id, const QString& source) {
  if (!real_run()) return;
  if (m_failover_pending || m_failover_attempted.count(execution_id) > 0) return;
  m_failover_attempted.insert(execution_id);
  m_failover_pending = true;
  m_page.写状态(QStringLiteral(
      "检测到平台线路异常，正在后台快速换线并核对当期订单；确认订单状态前不会重复提交。"));
  智能投注停止策略_文件::logger()->info("智能投注请求线路故障切换：source={}", source);
  SmartBettingPlatformSession& session = m_page.平台会话();
  if (session.线路测速进行中()) {
    // Another measurement runs: ours follows it instead of being lost.
    m_failover_queued = true;
    return;
  }
  // A start that is refused is queued as well, and the end of another measurement gives it the
  // next chance.
  if (!session.开始故障换线测速()) m_failover_queued = true;
}

void SmartBettingStopPolicy::换线测速结束(SmartBettingLineReason reason, bool switched) {
  // Another measurement has ended, so the queued one can be tried now; if it does not start, it
  // stays queued. The pending flag is left alone because the switch itself is still to come.
  if (reason != SmartBettingLineReason::故障切换) {
    if (m_failover_queued && m_failover_pending && real_run()) {
      m_failover_queued = !m_page.平台会话().开始故障换线测速();
    }
    return;
  }
  // Cleared before the test for a real run, so that a run stopped in the meantime does not leave a
  // flag behind that blocks later requests.
  m_failover_pending = false;
  m_failover_queued = false;
  if (!real_run()) return;
  if (m_hooks.扫描过期) m_hooks.扫描过期();
  if (m_hooks.安排订单复核) m_hooks.安排订单复核(FAILOVER_RECHECK_DELAY_MS);
  m_page.写状态(
      QStringLiteral(
          "平台线路异常处理完成（%1），正在只读核对当期订单；未确认平台订单状态前不会重复提交。")
          .arg(switched ? QStringLiteral("已切换到业务检查通过的新线路")
                        : QStringLiteral("暂未找到可安全切换的备用线路")));
}

// Forgets the failover state of the previous run: executions may ask for a switch again, and a
// request still pending from before cannot hold up a new one.
void SmartBettingStopPolicy::运行代次推进() {
  m_failover_pending = false;
  m_failover_queued = false;
  m_failover_attempted.clear();
}
