#include "数据模块/betting_platforms/execution_ledger.h"

#include "common/时钟工具.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/ledger_order_query.h"
#include "数据模块/betting_platforms/ledger_record_changes.h"
#include "数据模块/betting_platforms/order_status_parsing.h"

#include <algorithm>
#include <utility>

namespace execution_ledger {

using Record = BettingExecutionLedgerRecord;
using Result = BettingExecutionLedgerWriteResult;

Result failure(const QString& message, std::optional<Record> record = std::nullopt) {
  return {false, message, std::move(record), std::nullopt};
}

Result done(const QString& message, Record record) {
  return {true, message, std::move(record), {}};
}

// Inside change_record: the record is added there.
Result done(const QString& message) { return {true, message, std::nullopt, {}}; }

std::string utf8(const QString& text) { return text.toStdString(); }

QString lowered(const QString& text) { return text.trimmed().toLower(); }

std::optional<QDateTime> read_time(const QString& text) {
  QString iso = text.trimmed();
  if (iso.isEmpty()) return std::nullopt;
  if (iso.size() > 10 && iso[10] == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
  QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
  if (!time.isValid()) return std::nullopt;
  return time;
}

// Every note containing `fragment` goes.
void drop_notes(Record& record, const QString& fragment) {
  record.precheck_messages.removeIf([&](const QString& note) { return note.contains(fragment); });
}

bool is_stamp(const std::string& key) { return key.ends_with("_at"); }

// Equal but for every "..._at" member, at any depth.
bool equal_but_stamps(const PlatformJson& a, const PlatformJson& b) {
  if (a.is_object() && b.is_object()) {
    const auto& x = a.get_ref<const PlatformJson::object_t&>();
    const auto& y = b.get_ref<const PlatformJson::object_t&>();
    auto i = x.begin();
    auto j = y.begin();
    for (;;) {
      while (i != x.end() && is_stamp(i->first)) ++i;
      while (j != y.end() && is_stamp(j->first)) ++j;
      if (i == x.end() || j == y.end()) return i == x.end() && j == y.end();
      if (i->first != j->first || !equal_but_stamps(i->second, j->second)) return false;
      ++i;
      ++j;
    }
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (!equal_but_stamps(a[k], b[k])) return false;
    }
    return true;
  }
  return a == b;
}

// A record's own stamps and its summary, held apart while the rest is compared.
class SetAside {
 public:
  explicit SetAside(Record& record)
      : m_record(record),
        m_created(std::exchange(record.created_at, QString())),
        m_updated(std::exchange(record.updated_at, QString())),
        m_summary(std::exchange(record.redacted_platform_summary, LedgerSummary())) {}
  ~SetAside() {
    m_record.created_at = std::move(m_created);
    m_record.updated_at = std::move(m_updated);
    m_record.redacted_platform_summary = std::move(m_summary);
  }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  Record& m_record;
  QString m_created;
  QString m_updated;
  LedgerSummary m_summary;
};

// A change that only moved time stamps changes nothing: the record stays as
// it was and nothing is written, so a repeated update leaves the files alone.
// Both records are as they came when it returns.
bool only_stamps_moved(Record& before, Record& after) {
  if (before == after) return true;
  // A field that moved is no stamp: most changes show in these, before any copy.
  if (before.status != after.status || before.query_status != after.query_status ||
      before.request_state != after.request_state || before.submit_stage != after.submit_stage ||
      before.precheck_messages != after.precheck_messages ||
      before.platform_order_digests != after.platform_order_digests) {
    return false;
  }
  if (!equal_but_stamps(before.redacted_platform_summary, after.redacted_platform_summary)) {
    return false;
  }
  // The summaries agree but for their stamps: the rest must agree but for the record's own.
  const SetAside first(before);
  const SetAside second(after);
  return before == after;
}

}  // namespace execution_ledger

namespace el = execution_ledger;

QString BettingExecutionLedger::default_snapshot_path() {
  return ExecutionLedgerStore::default_snapshot_path();
}

BettingExecutionLedger::BettingExecutionLedger(BettingExecutionLedgerOptions options)
    : m_store(std::make_unique<ExecutionLedgerStore>(options)) {}

BettingExecutionLedger::~BettingExecutionLedger() = default;

const QString& BettingExecutionLedger::snapshot_path() const { return m_store->snapshot_path(); }

const QString& BettingExecutionLedger::journal_path() const { return m_store->journal_path(); }

const QString& BettingExecutionLedger::archive_folder() const { return m_store->archive_folder(); }

template <typename F>
auto BettingExecutionLedger::serialized(F&& body) {
  return m_store->serialized(std::forward<F>(body));
}

std::vector<BettingExecutionLedgerRecord>& BettingExecutionLedger::working() {
  return m_store->working();
}

void BettingExecutionLedger::commit(const std::vector<QString>& changed) {
  m_store->commit(changed);
}

std::vector<BettingExecutionLedgerRecord> BettingExecutionLedger::load_records() {
  return serialized([&] { return working(); });
}

void BettingExecutionLedger::read_records(
    const std::function<void(const std::vector<Record>&)>& body) {
  serialized([&] { body(working()); });
}

void BettingExecutionLedger::save_records(const std::vector<Record>& records) {
  m_store->save_all(records);
}

std::vector<BettingExecutionLedgerRecord> BettingExecutionLedger::load_archived_records() {
  return m_store->load_archived();
}

std::vector<BettingExecutionLedgerRecord> BettingExecutionLedger::load_all_records() {
  return m_store->load_all();
}

void BettingExecutionLedger::batch_update(const std::function<void()>& body) {
  m_store->batch(body);
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::change_record(
    const QString& execution_id, const std::function<WriteResult(Record&, bool& write)>& change) {
  return serialized([&]() -> WriteResult {
    Record* found = m_store->find(execution_id);
    if (found == nullptr) return el::failure(QStringLiteral("未找到对应执行账本记录。"));
    // Changed in place; the record as it was is the way back.
    Record before = *found;
    bool write = true;
    WriteResult result;
    try {
      result = change(*found, write);
    } catch (...) {
      *found = std::move(before);
      throw;
    }
    if (!result.success || !write || el::only_stamps_moved(before, *found)) {
      *found = std::move(before);
      if (result.success && !result.record) result.record = *found;
      return result;
    }
    found->updated_at = 时钟::本地时间戳文本();
    // Taken before the write: a compaction it sets off moves the records.
    result.record = *found;
    m_store->record_changed(execution_id, before);
    commit({execution_id});
    return result;
  });
}

std::optional<BettingExecutionLedgerRecord> BettingExecutionLedger::duplicate_of(
    const Record& record) {
  const bool is_real = record.is_real();
  const LedgerDuplicateKey key = record.duplicate_key();
  for (const Record* found : m_store->with_key(key)) {
    const Record& other = *found;
    if (other.execution_id == record.execution_id) continue;
    if (is_real) {
      if (record_confirms_platform_write_not_sent(other)) continue;
      return other;
    }
    if (other.is_open()) return other;
  }
  if (is_real && m_store->archived_duplicate_keys().count(key) > 0) {
    Record placeholder;
    placeholder.execution_id = QStringLiteral("archived_duplicate");
    placeholder.scheme_id = record.scheme_id;
    placeholder.lottery_code = record.lottery_code;
    placeholder.platform_id = record.platform_id;
    placeholder.game_id = record.game_id;
    placeholder.rule_id = record.rule_id;
    placeholder.issue_no = record.issue_no;
    placeholder.mode = LedgerMode::Real;
    placeholder.status = LedgerStatus::Settled;
    placeholder.precheck_messages = {QStringLiteral("历史归档中已存在同一期真实执行记录。")};
    return placeholder;
  }
  return std::nullopt;
}

std::optional<BettingExecutionLedgerRecord> BettingExecutionLedger::find_submission_duplicate(
    const Record& record) {
  return serialized([&] { return duplicate_of(record); });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::append_record(
    const Record& record, bool reject_duplicate_open) {
  return serialized([&]() -> WriteResult {
    // One record per id: a second copy would replace the first on replay,
    // and with it an in-flight mark.
    if (const Record* same = m_store->find(record.execution_id)) {
      return {false, QStringLiteral("执行账本中已经存在同一执行编号的记录，不能重复记录。"), record,
              *same};
    }
    if (reject_duplicate_open) {
      if (auto duplicate = duplicate_of(record)) {
        const QString scope = record.is_real() ? QStringLiteral("已经存在执行记录")
                                               : QStringLiteral("已经存在未关闭执行记录");
        return {false,
                QStringLiteral("同一方案、平台、玩法和期号%1，不能重复进入提交链路。").arg(scope),
                record, std::move(duplicate)};
      }
    }
    m_store->append(record);
    commit({record.execution_id});
    return el::done(QStringLiteral("执行账本草稿已记录。"), record);
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::record_local_bet(
    const betting_engine_records::BetRecord& bet, const QString& platform_id,
    const QString& platform_name) {
  return append_record(
      build_execution_ledger_record_from_bet_record(bet, platform_id, platform_name), false);
}

namespace execution_ledger {

const QString& in_flight_note() {
  static const QString note = QStringLiteral("平台写请求即将发起，回执返回前订单状态未知。");
  return note;
}

void mark_in_flight(Record& record, std::optional<int> batch_members) {
  ledger_set_status(record, LedgerStatus::SubmitInFlight);
  record.can_cancel = false;
  const LedgerKeptText note(in_flight_note());
  ledger_append_note(record, note);
  PlatformJson mark{{"started_at", utf8(时钟::本地时间戳文本())}};
  if (batch_members) mark["batch_member_count"] = *batch_members;
  record.redacted_platform_summary["submit_in_flight"] = mark;
  record.request_state = SubmitRequestState::Unknown;
  ledger_set_manual_review(
      record, false, note, QStringLiteral("submit_in_flight"),
      QStringLiteral("系统已启用内部防重锁；如回执丢失将自动只读查单，当前订单绝不重复发送。"));
}

}  // namespace execution_ledger

BettingExecutionLedgerWriteResult BettingExecutionLedger::mark_submit_in_flight(
    const QString& execution_id) {
  return change_record(execution_id, [](Record& record, bool&) -> WriteResult {
    if (!record.is_real()) {
      return el::failure(QStringLiteral("只有真实投注记录才能进入平台提交链路。"));
    }
    if (record.status != LedgerStatus::Prechecked) {
      return el::failure(
          QStringLiteral("该真实订单已经进入过提交链路，必须先只读查单，禁止重复提交。"), record);
    }
    el::mark_in_flight(record, std::nullopt);
    return el::done(QStringLiteral("真实提交已先写入防重复账本。"));
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::mark_submit_batch_in_flight(
    const QStringList& execution_ids) {
  QStringList ids;
  for (const QString& id : execution_ids) {
    const QString trimmed = id.trimmed();
    if (!trimmed.isEmpty() && !ids.contains(trimmed)) ids << trimmed;
  }
  if (ids.isEmpty()) return el::failure(QStringLiteral("缺少需要提交的执行账本编号。"));
  return serialized([&]() -> WriteResult {
    std::vector<Record*> members;
    for (const QString& id : ids) {
      Record* found = m_store->find(id);
      if (found == nullptr) {
        return el::failure(QStringLiteral("未找到合并订单中的执行账本记录。"));
      }
      if (!found->is_real()) {
        return el::failure(QStringLiteral("合并订单中存在非真实投注记录，已整批阻断。"));
      }
      if (found->status != LedgerStatus::Prechecked) {
        return el::failure(QStringLiteral("合并订单中有方案已经进入过提交链路，必须先只读查单，"
                                          "已整批阻断。"),
                           *found);
      }
      members.push_back(found);
    }
    std::vector<QString> changed;
    for (Record* member : members) {
      el::mark_in_flight(*member, static_cast<int>(members.size()));
      member->updated_at = 时钟::本地时间戳文本();
      changed.push_back(member->execution_id);
    }
    Record first = *members.front();
    commit(changed);
    return el::done(QStringLiteral("已为 %1 个真实方案写入防重复账本。").arg(members.size()),
                    std::move(first));
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::record_submit_attempt(
    const QString& execution_id, const SubmitAttempt& attempt) {
  return change_record(execution_id, [&](Record& record, bool&) -> WriteResult {
    const bool sent = attempt.request_sent || attempt.success;
    const bool in_flight_unknown = record.request_state == SubmitRequestState::Unknown;
    // Only the adapter, right after this record's own in-flight mark, may
    // say that its request never left; nothing relabels a later state.
    const bool cleared = attempt.allow_in_flight_clear && in_flight_unknown;
    if (!sent && !cleared && record_entered_write_path(record)) {
      return el::failure(QStringLiteral("该记录已经进入平台提交链路，不能降级为“提交前未发送”；"
                                        "必须先只读查单。"),
                         record);
    }
    if (!sent) el::drop_notes(record, QStringLiteral("平台写请求即将发起"));
    LedgerStatus status = LedgerStatus::Blocked;
    if (attempt.success) {
      status = LedgerStatus::AcceptedWaitDraw;
    } else if (sent) {
      status = !attempt.response_received || attempt.order_acceptance_ambiguous
                   ? LedgerStatus::ReceiptAmbiguous
                   : LedgerStatus::Failed;
    }
    ledger_set_status(record, status);
    record.can_cancel = false;

    QStringList ids;
    for (const QString& id : attempt.platform_order_ids + QStringList{attempt.platform_order_id}) {
      const QString trimmed = id.trimmed();
      if (!trimmed.isEmpty() && !ids.contains(trimmed)) ids << trimmed;
    }
    // One platform order belongs to one record: an id another record holds
    // already is no receipt of this one; the order query finds its order.
    const qsizetype given = ids.size();
    ids.removeIf([&](const QString& id) {
      return m_store->digest_owned_elsewhere(platform_order_id_digest(id), record.execution_id);
    });
    const bool reused = ids.size() != given;
    if (reused) {
      ledger_append_note(record,
                         QStringLiteral("平台回执中的 %1 个订单号已属于其它执行记录，已忽略，"
                                        "按本期平台订单自动匹配。")
                             .arg(given - ids.size()));
      if (attempt.success && ids.isEmpty()) {
        status = LedgerStatus::ReceiptAmbiguous;
        ledger_set_status(record, status);
      }
    }
    if (!ids.isEmpty()) {
      qint64 count = ids.size();
      if (attempt.platform_order_count_override) {
        count = std::max(count, *attempt.platform_order_count_override);
      } else if (attempt.redacted_summary && attempt.redacted_summary->is_object() &&
                 attempt.redacted_summary->contains("order_count")) {
        if (const auto n = decimal_number((*attempt.redacted_summary)["order_count"])) {
          count = std::max<qint64>(count, n->to_int64().value_or(0));
        }
      }
      record.platform_order_count = count;
      record.platform_order_hints.clear();
      record.platform_order_digests.clear();
      for (const QString& id : ids) {
        record.platform_order_hints << platform_order_id_hint(id);
        record.platform_order_digests << platform_order_id_digest(id);
      }
      record.platform_order_hint = record.platform_order_hints.front();
      record.platform_order_digest = record.platform_order_digests.front();
    }
    const QString message = attempt.message.trimmed();
    const QString prefix = attempt.success ? QStringLiteral("真实提交成功：")
                           : sent          ? QStringLiteral("真实提交未完成：")
                                           : QStringLiteral("真实提交前未执行：");
    if (!message.isEmpty()) ledger_append_note(record, prefix + message.left(160));
    PlatformJson& summary = record.redacted_platform_summary.edit();
    if (record.request_state != SubmitRequestState::None) {
      record.request_state = attempt.success ? SubmitRequestState::ReturnedSuccess
                             : sent          ? SubmitRequestState::ReturnedFailure
                                             : SubmitRequestState::BlockedBeforeSend;
      if (!summary["submit_in_flight"].is_object()) {
        summary["submit_in_flight"] = PlatformJson::object();
      }
      summary["submit_in_flight"]["finished_at"] = el::utf8(时钟::本地时间戳文本());
    }
    PlatformJson caller = attempt.redacted_summary && attempt.redacted_summary->is_object()
                              ? *attempt.redacted_summary
                              : PlatformJson::object();
    caller.erase("platform_order_id");
    summary["last_submit_attempt"] =
        PlatformJson{{"success", attempt.success},
                     {"message", el::utf8(ledger_kept_text(attempt.message).left(120))},
                     {"platform_order_hint", el::utf8(record.platform_order_hint)},
                     {"platform_order_digest", el::utf8(record.platform_order_digest)},
                     {"platform_order_count", record.platform_order_count},
                     {"response_received", attempt.response_received},
                     {"order_acceptance_ambiguous", attempt.order_acceptance_ambiguous},
                     {"updated_at", el::utf8(时钟::本地时间戳文本())},
                     {"summary", caller}};
    record.submit_stage = sent ? SubmitStage::Sent : SubmitStage::NotSent;
    QString reason;
    QString source = QStringLiteral("submit_attempt");
    QString hint;
    QString done;
    if (attempt.success) {
      reason = QStringLiteral("平台已受理真实订单，正在等待开奖。");
      hint = QStringLiteral("订单号完整后直接进入待开奖；开奖后系统自动核对平台实际结算。");
      done = QStringLiteral("真实提交结果已写入执行账本。");
    } else if (status == LedgerStatus::ReceiptAmbiguous) {
      reason = QStringLiteral("平台写请求已发出但回执未返回，系统正在自动核单。");
      source = QStringLiteral("receipt_ambiguous");
      hint = QStringLiteral(
          "同一方案同一期已锁定，系统只读查单且绝不重复发送；其它安全方案继续运行。");
      done = QStringLiteral("真实提交失败结果已写入执行账本。");
    } else if (sent) {
      reason = QStringLiteral("真实提交未完成。");
      hint = QStringLiteral(
          "平台已明确返回本次结果；系统按失败分类决定等待、安全重试或后续期次处理。");
      done = QStringLiteral("真实提交失败结果已写入执行账本。");
    } else {
      reason = QStringLiteral("真实提交前安全检查未通过，平台提交接口没有调用。");
      source = QStringLiteral("pre_submit_blocked");
      hint = QStringLiteral(
          "平台提交接口未调用，不存在需要查询或撤销的订单；系统刷新期号后再处理后续期次。");
      done = QStringLiteral("真实提交前未执行结果已写入执行账本。");
    }
    ledger_set_manual_review(record, false, message.isEmpty() ? reason : message, source, hint);
    return el::done(done);
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::mark_order_sync_pending(
    const QString& execution_id, const QString& reason, const QString& source) {
  return change_record(execution_id, [&](Record& record, bool& write) -> WriteResult {
    if (!record.is_real()) return el::failure(QStringLiteral("只有真实投注记录需要平台同步。"));
    if (record_confirmed_terminal_status(record)) {
      write = false;
      return el::done(QStringLiteral("订单已经确认终态，无需改写为同步等待。"));
    }
    const bool reference = record.has_order_reference();
    ledger_set_status(record,
                      reference ? LedgerStatus::SettlementPending : LedgerStatus::ReceiptAmbiguous);
    record.can_cancel = false;
    const LedgerKeptText text(reason.trimmed().isEmpty()
                                  ? QStringLiteral("平台订单信息正在同步，请稍候。")
                                  : reason.trimmed());
    ledger_append_note(record, text);
    ledger_set_manual_review(
        record, false, text, source,
        reference
            ? QStringLiteral(
                  "平台已受理订单，系统将持续只读核对结算；普通同步延迟不会停止自动投注。")
            : QStringLiteral("同一方案同一期继续保持防重锁，系统只读恢复回执且绝不重复发送。"));
    ledger_set_last_order_query(record, false, record.status, false, text);
    return el::done(QStringLiteral("平台订单保持自动同步等待。"));
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::record_cancel_attempt(
    const QString& execution_id, bool success, const QString& message,
    const std::optional<PlatformJson>& redacted_summary) {
  return change_record(execution_id, [&](Record& record, bool&) -> WriteResult {
    if (success) {
      ledger_set_status(record, LedgerStatus::Cancelled);
      record.can_cancel = false;
    }
    const QString text = message.trimmed();
    if (!text.isEmpty()) {
      ledger_append_note(
          record, (success ? QStringLiteral("撤单成功：") : QStringLiteral("撤单未完成：")) + text);
    }
    // A platform's words: kept as every other text of the ledger is.
    const LedgerKeptText kept(text);
    PlatformJson entry{{"success", success},
                       {"message", el::utf8(kept.text().left(120))},
                       {"updated_at", el::utf8(时钟::本地时间戳文本())}};
    if (redacted_summary && !redacted_summary->empty()) entry["summary"] = *redacted_summary;
    record.redacted_platform_summary["last_cancel_attempt"] = entry;
    if (success) {
      ledger_set_manual_review(
          record, false, text.isEmpty() ? LedgerKeptText(QStringLiteral("平台已确认撤单。")) : kept,
          QStringLiteral("cancel_attempt"), QStringLiteral("订单已撤销，不需要继续提交或撤单。"));
    } else if (!text.isEmpty()) {
      ledger_set_manual_review(
          record, true, kept, QStringLiteral("cancel_attempt"),
          QStringLiteral("撤单未完成时请刷新订单状态，确认平台是否仍允许撤单。"));
    }
    return el::done(success ? QStringLiteral("撤单结果已写入执行账本。")
                            : QStringLiteral("撤单尝试结果已写入执行账本。"));
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::update_status(const QString& execution_id,
                                                                        LedgerStatus status,
                                                                        const QString& message) {
  return change_record(execution_id, [&](Record& record, bool&) -> WriteResult {
    record.set_status(status);
    const LedgerKeptText kept(message);
    ledger_append_note(record, kept);
    if (status == LedgerStatus::Failed || status == LedgerStatus::Unknown) {
      ledger_set_manual_review(
          record, true,
          message.isEmpty() ? LedgerKeptText(QStringLiteral("执行状态为 ") +
                                             ledger_status_word(status) + QStringLiteral("。"))
                            : kept,
          QStringLiteral("status_update"), QStringLiteral("请人工复核平台订单状态后再继续。"));
    }
    return el::done(QStringLiteral("执行账本状态已更新。"));
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::mark_manual_review_required(
    const QString& execution_id, const QString& reason, const QString& source,
    const QString& action_hint) {
  return change_record(execution_id, [&](Record& record, bool&) -> WriteResult {
    if (!is_terminal_ledger_status(record.status)) record.set_status(LedgerStatus::Unknown);
    if (record.query_status.isEmpty())
      record.query_status = ledger_status_word(LedgerStatus::Unknown);
    record.can_cancel = false;
    ledger_set_manual_review(record, true, reason, source, action_hint);
    return el::done(QStringLiteral("执行记录已标记为需要人工复核。"));
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::mark_manual_review_resolved(
    const QString& execution_id, const QString& reason) {
  return change_record(execution_id, [&](Record& record, bool& write) -> WriteResult {
    if (!record.manual_review_required()) {
      write = false;
      return el::done(QStringLiteral("执行记录当前不需要人工复核。"));
    }
    ledger_set_manual_review(record, false, reason,
                             QStringLiteral("settlement_reconciliation_resolved"),
                             QStringLiteral("三方对账已经一致，可按当前结算结果继续。"));
    return el::done(QStringLiteral("执行记录人工复核已解除。"));
  });
}

BettingExecutionLedgerWriteResult BettingExecutionLedger::update_order_query(
    const QString& execution_id, const PlatformOrderQuerySnapshot& query) {
  return change_record(execution_id, [&](Record& record, bool&) -> WriteResult {
    const QString id = record.execution_id;
    // The orders other records own, from the store's index.
    return el::done(apply_order_query_to_record(record, query, [&](const QString& digest) {
      return m_store->digest_owned_elsewhere(digest, id);
    }));
  });
}

BettingExecutionLedgerWriteResult
BettingExecutionLedger::restore_settled_status_from_existing_summary(const QString& execution_id,
                                                                     const QString& reason) {
  return change_record(execution_id, [&](Record& record, bool&) -> WriteResult {
    if (!record.is_real() || !has_stored_settlement_evidence(record)) {
      return el::failure(QStringLiteral("账本没有足够的原有结算金额证据，不能自动恢复已结算状态。"),
                         record);
    }
    ledger_set_status(record, LedgerStatus::Settled);
    record.can_cancel = false;
    const LedgerKeptText kept(reason);
    ledger_append_note(record, kept);
    ledger_set_manual_review(
        record, false, kept, QStringLiteral("stored_settlement_restore"),
        QStringLiteral("原有结算金额摘要已保留，后续短窗口查不到旧订单时不再降级终态。"));
    ledger_set_last_order_query(record, false, record.status, false, kept);
    return el::done(QStringLiteral("已恢复账本原有已结算终态。"));
  });
}

SettlementQuarantineCounts
BettingExecutionLedger::quarantine_inconsistent_historical_settlements() {
  return serialized([&] {
    std::vector<Record> records = working();
    const SettlementQuarantineCounts counts = quarantine_inconsistent_settlements(records);
    if (counts.quarantined_records == 0) return counts;
    std::vector<Record>& current = working();
    std::vector<QString> changed;
    for (std::size_t i = 0; i < records.size(); ++i) {
      // Flagged again at a later start: nothing new to write.
      if (el::only_stamps_moved(current[i], records[i])) continue;
      const Record before = std::exchange(current[i], std::move(records[i]));
      m_store->record_changed(current[i].execution_id, before);
      changed.push_back(current[i].execution_id);
    }
    commit(changed);
    return counts;
  });
}

std::optional<BettingExecutionLedgerRecord> BettingExecutionLedger::get_record(
    const QString& execution_id) {
  const QString id = execution_id.trimmed();
  if (id.isEmpty()) return std::nullopt;
  return serialized([&]() -> std::optional<Record> {
    if (const Record* record = m_store->find(id)) return *record;
    return std::nullopt;
  });
}

std::optional<BettingExecutionLedgerRecord> BettingExecutionLedger::find_latest_record_by_summary(
    const LedgerSummaryLookup& lookup) {
  const QString platform = lookup.platform_id.trimmed();
  const QString scheme_id = lookup.scheme_id.trimmed();
  const QString scheme_name = lookup.scheme_name.trimmed();
  const QString issue = lookup.issue_no.trimmed();
  const QString mode = el::lowered(lookup.mode);
  const QString amount = decimal_text(lookup.amount_text);
  const auto after = el::read_time(lookup.created_after);
  const auto near = el::read_time(lookup.created_near);
  const double tolerance = std::max(0.0, lookup.created_tolerance_seconds);
  // Read in place: only the record found is copied.
  return serialized([&]() -> std::optional<Record> {
    const std::vector<Record>& records = working();
    std::vector<const Record*> base;
    std::vector<const Record*> strict;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      const Record& r = *it;
      const auto created = el::read_time(r.created_at);
      if (after && (!created || *created <= *after)) continue;
      if (near && (!created || std::abs(near->msecsTo(*created)) > tolerance * 1000.0)) continue;
      if (!platform.isEmpty() && !r.platform_id.isEmpty() && r.platform_id != platform) continue;
      if (!scheme_id.isEmpty() && r.scheme_id != scheme_id) continue;
      if (!scheme_name.isEmpty() && !r.scheme_name.isEmpty() && r.scheme_name != scheme_name) {
        continue;
      }
      if (!issue.isEmpty() && !r.issue_no.isEmpty() && r.issue_no != issue) continue;
      if (!mode.isEmpty() && r.mode != parse_ledger_mode(mode)) continue;
      base.push_back(&r);
      if (!amount.isEmpty() && decimal_text(record_pricing_amount(r)) != amount) continue;
      if (lookup.zhushu && r.zhushu != *lookup.zhushu) continue;
      if (lookup.multiple && r.multiple != *lookup.multiple) continue;
      strict.push_back(&r);
    }
    if (!strict.empty()) {
      if (lookup.require_unique && strict.size() != 1) return std::nullopt;
      return *strict.front();
    }
    if (lookup.require_unique) return std::nullopt;
    if (!scheme_name.isEmpty() && !issue.isEmpty() && !base.empty()) return *base.front();
    return std::nullopt;
  });
}
