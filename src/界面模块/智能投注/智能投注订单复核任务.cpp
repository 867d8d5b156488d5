/*
 * Selects the ledger's open real orders, asks the platform about them and books the answers. The
 * record tests decide which orders are worth a query; open_records_for_refresh combines them with
 * a scope, and scan_open_records gives the page's timer the same selection. run_order_status_job
 * goes through fixed stages: read and select, move overdue orders to review, query the platform,
 * book all answers in one batch, then record payouts and summarise. The queries run between the
 * ledger calls, not inside them, and records and answers stay paired by index until they are
 * booked.
 */
#include "界面模块/智能投注/智能投注订单复核任务.h"

#include "common/时钟工具.h"
#include "common/金额文本.h"
#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/execution_facts.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/ledger_order_query.h"
#include "数据模块/betting_platforms/payout_observation_store.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <limits>
#include <map>
#include <typeinfo>
#include <utility>

namespace 智能投注订单复核任务_文件 {

日志器 logger() { return 获取日志器("智能投注"); }

// Gives a shared null value for a missing key or a non-object, so lookups can be chained without
// testing each step. A found member is a reference into value, which has to outlive it.
const PlatformJson& member(const PlatformJson& value, const char* key) {
  static const PlatformJson null;
  if (!value.is_object()) return null;
  const auto it = value.find(key);
  return it == value.end() ? null : *it;
}

QString lower(const QString& text) { return text.trimmed().toLower(); }

// Reads the first 19 characters as date and time, with a blank or a T between them. A fraction or
// zone suffix behind them is cut off and the rest taken as local time. Blank or malformed text
// gives nothing, which the callers treat as an unknown age.
std::optional<QDateTime> read_local_time(const QString& text) {
  QString clean = text.trimmed();
  if (clean.isEmpty()) return std::nullopt;
  clean.replace(QLatin1Char(' '), QLatin1Char('T'));
  if (clean.size() > 19) clean = clean.left(19);
  QDateTime time = QDateTime::fromString(clean, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  if (!time.isValid()) return std::nullopt;
  return time;
}

// Names an error by its type, so the exception's message does not get into the log or the entries.
// The queue timeout has a fixed name because typeid names differ between compilers.
QString error_type_of(const std::exception& error) {
  if (dynamic_cast<const PlatformRequestQueueTimeout*>(&error) != nullptr) {
    return QStringLiteral("PlatformRequestQueueTimeout");
  }
  return QString::fromLatin1(typeid(error).name()).left(64);
}

}  // namespace 智能投注订单复核任务_文件

std::optional<QDateTime> record_last_change_time(const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注订单复核任务_文件;
  // created_at steps in only when updated_at is blank; an updated_at that cannot be parsed leaves
  // the time unknown.
  const QString text =
      record.updated_at.trimmed().isEmpty() ? record.created_at : record.updated_at;
  return read_local_time(text);
}

// Picks real orders without a reference that the platform may still know: the write was prepared,
// under way, ambiguous, failed or unknown, and its last change is at most a day old.
bool record_needs_receipt_recovery(const BettingExecutionLedgerRecord& record,
                                   const QDateTime& now) {
  using namespace 智能投注订单复核任务_文件;
  if (!record.is_real() || record.has_order_reference()) return false;
  const LedgerStatus status = record.status;
  const bool failed_or_unknown = status == LedgerStatus::Failed || status == LedgerStatus::Unknown;
  if (!failed_or_unknown && status != LedgerStatus::Prechecked &&
      status != LedgerStatus::SubmitInFlight && status != LedgerStatus::ReceiptAmbiguous) {
    return false;
  }
  // Our own failed or unknown comes with a review; a stored word we do not
  // know reads as unknown without one and is asked about all the same.
  if (failed_or_unknown && !record.manual_review_required() &&
      record.foreign_status_word.isEmpty()) {
    return false;
  }
  const std::optional<QDateTime> changed = record_last_change_time(record);
  if (!changed) return false;
  // Accepts ages from 0 to 86400 seconds, both included. A change time in the future or one that
  // cannot be read rules recovery out.
  const qint64 age = changed->secsTo(now);
  return age >= 0 && age <= 24 * 3600;
}

// A settled order is asked about again while its amounts are missing or masked. Both texts have to
// be blank to count as missing, but one masked text is enough.
bool record_needs_amount_requery(const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注订单复核任务_文件;
  if (!record.status_or_query_is(LedgerStatus::Settled)) return false;
  const bool both_empty = record.settlement_payout_text.trimmed().isEmpty() &&
                          record.settlement_profit_text.trimmed().isEmpty();
  return both_empty || 是脱敏金额文本(record.settlement_payout_text) ||
         是脱敏金额文本(record.settlement_profit_text);
}

namespace 智能投注订单复核任务_文件 {

// The open-record test without the scope's platform, account and issue.
bool is_open_for_refresh(const BettingExecutionLedgerRecord& record, const QDateTime& now) {
  // Game and issue form the key of the platform query, so an order lacking either cannot be asked
  // about.
  if (!record.is_real() || record.game_id.trimmed().isEmpty() ||
      record.issue_no.trimmed().isEmpty())
    return false;
  const bool recovery = record_needs_receipt_recovery(record, now);
  const bool requery = record_needs_amount_requery(record);
  if (!record.has_order_reference() && !recovery) return false;
  // A terminal status normally ends the refresh. It stays open for missing amounts, and for a
  // failed or unknown write whose receipt may still turn up.
  if (is_terminal_ledger_status(record.status) && !requery && !recovery) return false;
  const std::optional<LedgerStatus> query = record.query_ledger_status();
  // The status stored from an earlier query closes the order on its own, even when recovery would
  // apply; only missing amounts keep it open then.
  const bool query_closed = query && is_confirmed_terminal_ledger_status(*query);
  if (query_closed && !requery) return false;
  return true;
}

}  // namespace 智能投注订单复核任务_文件

namespace 智能投注订单复核任务_文件 {

// An open order past its day: a person settles it, not the loop. Also a
// write whose receipt never came and that no order query matched within a
// day of its last change: nothing else would ever look at it again.
bool past_its_day(const BettingExecutionLedgerRecord& record, const QDateTime& now) {
  if (!record.has_order_reference()) {
    if (!record.is_real() || (record.status != LedgerStatus::ReceiptAmbiguous &&
                              record.status != LedgerStatus::SubmitInFlight)) {
      return false;
    }
    const std::optional<QDateTime> changed = record_last_change_time(record);
    // Counted from the last change, as this order has no confirmed placement to count from. An
    // unreadable time never makes it overdue.
    return changed && changed->secsTo(now) > ORDER_UNRESOLVED_REVIEW_SECONDS;
  }
  if (!is_open_for_refresh(record, now)) return false;
  const std::optional<QDateTime> created = read_local_time(record.created_at);
  // Counted from creation, so status updates in between do not prolong the day.
  return created && created->secsTo(now) > ORDER_UNRESOLVED_REVIEW_SECONDS;
}

}  // namespace 智能投注订单复核任务_文件

// Orders already under review are left out, which keeps later jobs from marking the same order
// again.
bool record_unresolved_too_long(const BettingExecutionLedgerRecord& record, const QDateTime& now) {
  return !record.manual_review_required() && 智能投注订单复核任务_文件::past_its_day(record, now);
}

bool record_of_account(const BettingExecutionLedgerRecord& record, const QString& fingerprint,
                       const QString& legacy_fingerprint, bool keyed_form_unknown) {
  // A record without a fingerprint is no account's: only an unfiltered scan takes it.
  if (fingerprint.trimmed().isEmpty()) return true;
  if (record.account_fingerprint.trimmed().isEmpty()) return false;
  // The stored text may be in the current or the legacy form, so both forms of the login are
  // passed on for the comparison.
  return stored_fingerprint_of_login(record.account_fingerprint, fingerprint, legacy_fingerprint,
                                     keyed_form_unknown);
}

std::vector<BettingExecutionLedgerRecord> open_records_for_refresh(
    const std::vector<BettingExecutionLedgerRecord>& records, const OpenRecordScope& scope) {
  using namespace 智能投注订单复核任务_文件;
  std::vector<BettingExecutionLedgerRecord> out;
  const QString platform = scope.platform_id.trimmed();
  // A platform that is not an outside one gives an empty list before any record is looked at.
  if (!is_outside_platform(platform)) return out;
  // A limit of zero or less is treated as 1.
  const int limit = std::max(1, scope.limit);
  // Newest first: a backlog of old orders never starves a fresh one.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const BettingExecutionLedgerRecord& record = *it;
    if (record.platform_id.trimmed() != platform) continue;
    if (!record_of_account(record, scope.account_fingerprint, scope.legacy_account_fingerprint,
                           scope.fingerprint_key_unreadable)) {
      continue;
    }
    // A blank issue in the scope takes orders of all issues.
    if (!scope.issue.trimmed().isEmpty() && record.issue_no.trimmed() != scope.issue.trimmed())
      continue;
    if (!is_open_for_refresh(record, scope.now)) continue;
    // Past the day a referenced order waits for a person, not for the loop.
    if (past_its_day(record, scope.now)) continue;
    out.push_back(record);
    // The limit counts selected orders only, so records skipped by the tests above use none of it.
    if (int(out.size()) >= limit) break;
  }
  return out;
}

// Filters inside the read callback, so just the selected records are copied. The callback writes
// to a local by reference and has to be finished when read_records returns.
std::vector<BettingExecutionLedgerRecord> scan_open_records(BettingExecutionLedger& ledger,
                                                            const OpenRecordScope& scope) {
  std::vector<BettingExecutionLedgerRecord> out;
  ledger.read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
    out = open_records_for_refresh(records, scope);
  });
  return out;
}

// Derives the stake and the win of a single unit from a settled hit and stores them under the
// login's account. Returns true only after the store call went through; every doubt about the
// figures ends in false without a write.
bool record_payout_observation(const BettingExecutionLedgerRecord& record,
                               const PayoutObservationContext& context, bool in_current_session) {
  using namespace 智能投注订单复核任务_文件;
  if (!context.store || record.execution_id.isEmpty() ||
      context.already_observed.count(record.execution_id) > 0) {
    return false;
  }
  // With a zhushu other than 1, dividing by the multiple alone would not yield the stake and win
  // of a single unit.
  if (!record.is_real() || record.latest_status() != LedgerStatus::Settled ||
      record.settlement_outcome != PlatformOutcome::Hit || record.zhushu != 1) {
    return false;
  }
  // The key below takes account and mode from the present login, which may not fit an order of
  // another session.
  if (!in_current_session) return false;
  const QString record_mode = record.account_mode.trimmed();
  const QString login_mode = context.account_mode.trimmed();
  // Two known modes have to agree; a blank one on either side does not block the observation.
  if (!record_mode.isEmpty() && !login_mode.isEmpty() && record_mode != login_mode) return false;
  const QString amount_mode =
      context.amount_mode_of ? context.amount_mode_of(record.scheme_id) : QString();
  if (amount_mode.trimmed().isEmpty()) return false;
  // A multiple below 1 counts as 1, which also keeps the divisions below from dividing by zero.
  const Decimal multiple(std::max<qint64>(1, record.multiple));
  const QString wallet_payout =
      json_value_text(
          member(member(record.redacted_platform_summary, "wallet_settlement"), "payout"))
          .trimmed();
  // The wallet's payout wins over the settlement text. If it is present but not a number, the
  // observation is given up, not replaced by the other text.
  const std::optional<Decimal> payout =
      decimal_number(wallet_payout.isEmpty() ? record.settlement_payout_text : wallet_payout);
  const std::optional<Decimal> amount = decimal_number(record.amount_text);
  if (!payout || !amount) return false;
  // An amount of 20 at multiple 10 with a payout of 196 gives a unit stake of 2 and a single win
  // of 19.6.
  const Decimal unit_stake = *amount / multiple;
  const Decimal single_win = *payout / multiple;
  if (unit_stake <= Decimal(0) || single_win <= Decimal(0)) return false;
  PayoutObservationKey key;
  key.platform_id = record.platform_id;
  key.account_mode = login_mode.isEmpty() ? record_mode : login_mode;
  key.account = context.account;
  key.game_id = record.game_id;
  key.rule_id = record.rule_id;
  key.amount_mode = amount_mode;
  key.unit_stake = unit_stake.to_qstring();
  try {
    const std::shared_ptr<PayoutObservationStore> store = context.store();
    if (!store) return false;
    store->record(key, unit_stake.to_qstring(), single_win.to_qstring());
  } catch (const std::exception& error) {
    // A store failure costs only this observation. The false result keeps the id out of the
    // observed set, so a later job may try again.
    logger()->warn("记录当前账号实际返奖观测失败：platform={} game={} rule={} error={}",
                   record.platform_id, record.game_id, record.rule_id, error_type_of(error));
    return false;
  }
  return true;
}

// Runs on a background thread and needs input.ledger to be set. Ledger errors are returned in
// ledger_error and query errors in the entries, while cancellation leaves as an exception.
OrderStatusJobResult run_order_status_job(const OrderStatusJobInput& input,
                                          const 取消令牌& cancel) {
  using namespace 智能投注订单复核任务_文件;
  OrderStatusJobResult out;
  BettingExecutionLedger& ledger = *input.ledger;
  // Taken once, so selection, the overdue test and the closing scan judge age by the same moment.
  const QDateTime now = 时钟::本地时间();
  OpenRecordScope scope{input.platform_id,
                        input.account_fingerprint,
                        input.target_issue,
                        input.limit,
                        now,
                        input.legacy_account_fingerprint,
                        input.fingerprint_key_unreadable};
  std::vector<BettingExecutionLedgerRecord> records;
  try {
    // Read even for one given record: an unreadable ledger sends no query.
    // Selected in place: the ledger is not copied for the few records taken.
    QStringList too_long;
    ledger.read_records([&](const std::vector<BettingExecutionLedgerRecord>& all) {
      // A job for one given record selects nothing else and moves no other order to review; the
      // read only proves that the ledger is readable.
      if (input.single_record) return;
      records = open_records_for_refresh(all, scope);
      for (const BettingExecutionLedgerRecord& record : all) {
        if (record.platform_id.trimmed() != input.platform_id.trimmed()) continue;
        if (!record_of_account(record, input.account_fingerprint, input.legacy_account_fingerprint,
                               input.fingerprint_key_unreadable)) {
          continue;
        }
        if (record_unresolved_too_long(record, now)) too_long << record.execution_id;
      }
    });
    // The given record is taken as it is, without the open, account or age tests.
    if (input.single_record) records = {*input.single_record};
    // Orders a day old with a reference go to review, once, here.
    for (const QString& execution_id : too_long) {
      // Marking writes to the ledger, so the read above just collects the ids and the marks follow
      // once it has returned.
      ledger.mark_manual_review_required(
          execution_id, QStringLiteral("平台订单超过 24 小时仍未确认结算，已转人工复核。"),
          QStringLiteral("order_refresh_unresolved"),
          QStringLiteral("请登录平台核对该订单的最终状态，确认后再继续真实投注。"));
      ++out.moved_to_review;
    }
  } catch (const std::exception& error) {
    out.ledger_error = error_type_of(error);
    logger()->warn("智能投注订单复核读取执行账本失败：error_type={}", out.ledger_error);
    // Leaves without entries, so the page has to look at ledger_error to tell this from having no
    // open orders.
    return out;
  }

  // One query per (game, issue); its answer or error serves every record of it.
  struct Answer {
    std::optional<PlatformOrderQuerySnapshot> snapshot;
    OrderQueryFailure failure = OrderQueryFailure::None;
    QString error_type;
  };
  // Three orders spread over two issues of one game lead to two queries. Each pass through the
  // loop adds exactly one answer to per_record, because booking pairs records[i] with
  // per_record[i].
  std::map<std::pair<QString, QString>, Answer> answers;
  std::vector<Answer> per_record;
  for (const BettingExecutionLedgerRecord& record : records) {
    Answer answer;
    // Without an adapter the orders still get entries, each carrying the failure, and queries_sent
    // stays at 0.
    if (!input.adapter) {
      answer.failure = OrderQueryFailure::AdapterMissing;
      answer.error_type = QStringLiteral("AdapterMissing");
      per_record.push_back(answer);
      continue;
    }
    const std::pair<QString, QString> key{record.game_id.trimmed(), record.issue_no.trimmed()};
    if (auto it = answers.find(key); it != answers.end()) {
      per_record.push_back(it->second);
      continue;
    }
    try {
      // Checked before each new query, so a cancelled job sends no further ones.
      if (cancel.已取消()) throw 任务已取消();
      PlatformOrderQuery query;
      query.game_id = key.first;
      query.issue_no = key.second;
      query.line_id = input.line_id;
      query.timeout_seconds = input.timeout_seconds;
      PlatformRequestScheduler& scheduler =
          input.scheduler != nullptr ? *input.scheduler : platform_request_scheduler();
      ++out.queries_sent;
      // The query goes through the scheduler's settlement lane. The limit given to the scheduler
      // is 12 seconds above the query's own: a query timeout of 10 makes it 22.
      PlatformOrderQuerySnapshot snapshot = scheduler.run(
          input.platform_id, PlatformRequestLane::Settlement,
          [&] { return input.adapter->query_orders(query, cancel); }, input.timeout_seconds + 12.0);
      // An answer that names another platform is not kept; its orders are booked with a failure
      // instead of foreign data.
      if (snapshot.platform_id.trimmed() != input.platform_id.trimmed()) {
        answer.failure = OrderQueryFailure::InvalidAnswer;
      } else {
        answer.snapshot = std::move(snapshot);
      }
    } catch (const 任务已取消&) {
      // Passed on ahead of the general handler, so that a cancellation is not booked as a failed
      // query.
      throw;
    } catch (const std::exception& error) {
      answer.failure = OrderQueryFailure::QueryError;
      answer.error_type = error_type_of(error);
    }
    answers[key] = answer;
    per_record.push_back(answer);
  }
  // The last point at which a cancellation stops the job. Once booking begins, the remaining
  // stages run without another check.
  if (cancel.已取消()) throw 任务已取消();

  try {
    // The bookings and the scan after them share one batch, so open_after shows the ledger as
    // these answers left it.
    ledger.batch_update([&] {
      for (std::size_t i = 0; i < records.size(); ++i) {
        OrderStatusEntry entry;
        entry.record = records[i];
        entry.old_status = records[i].status;
        entry.failure = per_record[i].failure;
        entry.error_type = per_record[i].error_type;
        entry.result = book_real_order_query(
            ledger, records[i],
            {per_record[i].failure, per_record[i].error_type, per_record[i].snapshot});
        // The session test sees the booked record when there is one, since booking may have
        // changed it.
        const BettingExecutionLedgerRecord& now_record = entry.result.record.value_or(records[i]);
        entry.in_current_session = input.in_current_session && input.in_current_session(now_record);
        out.entries.push_back(std::move(entry));
      }
      // Lifts the issue and the limit but keeps platform, account and time. The page's timer and
      // its windows need all open orders of the account, not only those just queried.
      OpenRecordScope after = scope;
      after.issue.clear();
      after.limit = std::numeric_limits<int>::max();
      out.open_after = scan_open_records(ledger, after);
    });
  } catch (const std::exception& error) {
    // Entries added before the error stay in the result; the page sees ledger_error and scans
    // again.
    out.ledger_error = error_type_of(error);
    logger()->warn("智能投注订单复核写入执行账本失败：error_type={}", out.ledger_error);
  }
  // The store writes a file of its own: not while the ledger's lock is held.
  PayoutObservationContext payout = input.payout;
  bool recorded = false;
  for (OrderStatusEntry& entry : out.entries) {
    // Only a booked answer that matched the order can carry its payout.
    if (!entry.result.success || !entry.result.matched || !entry.result.record) continue;
    entry.payout_observed =
        record_payout_observation(*entry.result.record, payout, entry.in_current_session);
    // Added to the job's own copy, so the same execution cannot be recorded twice within one run.
    if (entry.payout_observed) payout.already_observed.insert(entry.result.execution_id);
    recorded = recorded || entry.payout_observed;
  }
  // Read back only after something new was stored. If reading fails, the observations stay unset,
  // but the recorded payouts remain and their entries keep the mark.
  if (recorded) {
    try {
      if (const std::shared_ptr<PayoutObservationStore> store = payout.store()) {
        out.observations = OrderStatusJobResult::ObservedPayouts{
            input.platform_id, payout.account,
            store->observations_of(input.platform_id, payout.account)};
      }
    } catch (const std::exception& error) {
      logger()->warn("读取返奖观测失败：error_type={}", error_type_of(error));
    }
  }
  for (const BettingExecutionLedgerRecord& record : out.open_after) {
    // An issue is listed while at least one of its orders is open; close_window_if_done keeps the
    // windows of these issues.
    out.open_issues_after.insert(record.issue_no.trimmed());
  }
  // Last, so that the summary follows the bookings.
  if (input.summarize) out.summary = input.summarize();
  return out;
}
