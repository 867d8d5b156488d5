/*
 * Turns ledger records into JSON and back, builds new ones from an order preview or a local
 * simulated bet, and answers whether a record's order may have reached the platform. Each of the
 * three readers takes the plain fields through fields_of, attaches the summary tree and ends in
 * finish_reading, which depends on its steps running in order. While a record is in memory, its
 * submit state lives in typed fields; reading takes the words out of the summary and to_dict puts
 * them back. Summary trees are shared between records until edit() separates them. The predicates
 * near the end lean to the cautious side: a doubtful record counts as possibly sent.
 */
#include "数据模块/betting_platforms/ledger_record.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_scheme.h"

#include <QUuid>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string_view>

namespace ledger_record {

// Lookups can be chained without checks: a missing key, or an object that is no object, gives a
// static null, and looking into that gives null again. The result refers into the argument, so it
// must not outlive it.
const PlatformJson& member(const PlatformJson& object, const char* key) {
  static const PlatformJson null_value;
  if (!object.is_object()) return null_value;
  const auto found = object.find(key);
  return found == object.end() ? null_value : *found;
}

QString text_of(const PlatformJson& value) { return json_value_text(value); }

// Emptiness decides for texts, lists and objects, so the text "false" is true while "" and [] are
// false. Null is false.
bool truth(const PlatformJson& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_string()) return !value.get<std::string>().empty();
  if (value.is_array() || value.is_object()) return !value.empty();
  return false;
}

// Gives nothing where the value is no whole number, so each caller picks its own default. Text is
// trimmed first: " 12 " gives 12, "2.5" gives nothing.
std::optional<qint64> integer_of(const PlatformJson& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_integer() || value.is_number_unsigned()) return json_file::integer(value);
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // A fraction is refused, not cut: 2.5 becomes 2 and back 2.0, which differs, while 3.0 passes.
    if (number != static_cast<double>(static_cast<qint64>(number))) return std::nullopt;
    return json_file::integer(value);
  }
  if (value.is_string()) {
    bool ok = false;
    const qint64 number =
        QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    if (ok) return number;
  }
  return std::nullopt;
}

// Counts are read leniently: unreadable or negative counts 0.
qint64 count_of(const PlatformJson& value) {
  // An integer reading wins, with -5 raised to 0. Only what integer_of refuses is tried as a
  // decimal, and one without a 64-bit value counts 0.
  if (const auto number = integer_of(value)) return std::max<qint64>(0, *number);
  if (const auto number = decimal_number(value)) {
    return std::max<qint64>(0, number->to_int64().value_or(0));
  }
  return 0;
}

// Lists of texts are read leniently: null items are skipped, and blank ones
// too where `drop_blank`.
QStringList texts_of(LedgerRecordMembers& members, LedgerMemberName key, bool drop_blank) {
  QStringList out;
  members.items(key, [&](const QString* text) {
    // Only the blank test trims; a text that is kept goes in with its own spaces.
    if (text == nullptr || (drop_blank && text->trimmed().isEmpty())) return;
    out << *text;
  });
  return out;
}

void recount_orders(BettingExecutionLedgerRecord& record, const PlatformJson& stored_count) {
  // The stored count can only be raised: a stored 1 beside three digests gives 3. So the count is
  // never below the number of references the record holds.
  qint64 count = std::max({count_of(stored_count), qint64(record.platform_order_hints.size()),
                           qint64(record.platform_order_digests.size())});
  const PlatformJson& summary = record.redacted_platform_summary;
  const PlatformJson& attempt = member(summary, "last_submit_attempt");
  const PlatformJson& attempt_summary = member(attempt, "summary");
  // In a merged batch the attempt's counts may cover the orders of the whole batch, so a member
  // does not take them as its own. Both signs are needed: a batch of 3 with member index 2 is a
  // member, an index of 0 or none is not.
  const bool merged_member = count_of(member(attempt_summary, "merged_batch_order_count")) > 1 &&
                             count_of(member(attempt_summary, "merged_batch_member_index")) > 0;
  if (!merged_member) {
    // Outside a merged batch the largest count reported anywhere wins; absent entries count 0 and
    // change nothing.
    for (const qint64 other :
         {count_of(member(attempt, "platform_order_count")),
          count_of(member(attempt_summary, "platform_order_count")),
          count_of(member(attempt_summary, "order_count")),
          count_of(member(attempt_summary, "returned_order_count")),
          count_of(member(member(summary, "settlement"), "batch_order_count"))}) {
      count = std::max(count, other);
    }
  }
  record.platform_order_count = count;
}

// Fragments searched for inside stored messages. They must keep matching the wording in old files,
// or those records stay "failed".
const QStringList& legacy_block_markers() {
  static const QStringList markers = {
      QStringLiteral("真实提交前未读取到平台当前期号"), QStringLiteral("真实提交前连续"),
      QStringLiteral("真实提交前读取平台当前期号失败"), QStringLiteral("平台当前期号已变化"),
      QStringLiteral("已封盘或不可投注，本单不会提交"), QStringLiteral("距离封盘只剩")};
  return markers;
}

// An older program stored a block before any submit as "failed"; it is a
// block (nothing was sent), read as one on every load.
void migrate_legacy_pre_submit_block(BettingExecutionLedgerRecord& record) {
  // An order reference or a nonzero count speaks against "nothing was sent", so such a record
  // keeps its failed status. The count must be final here, which is why recount_orders runs
  // earlier.
  if (record.status != LedgerStatus::Failed || record.has_order_reference() ||
      record.platform_order_count != 0) {
    return;
  }
  const QString last_message =
      text_of(member(member(record.redacted_platform_summary, "last_submit_attempt"), "message"));
  // The reason may stand in the precheck messages or only in the last attempt's message, so both
  // are searched as one text.
  const QString joined = (record.precheck_messages + QStringList{last_message}).join("；");
  const bool legacy = std::any_of(legacy_block_markers().begin(), legacy_block_markers().end(),
                                  [&](const QString& marker) { return joined.contains(marker); });
  if (!legacy) return;
  record.set_status(LedgerStatus::Blocked);
  // A left-over "unknown" query word would outrank the new status in latest_status, so it is
  // cleared. Other query words stay.
  if (is_ledger_status(record.query_status, LedgerStatus::Unknown)) record.query_status.clear();
  // Notes asking for a manual review no longer apply to a block where no order exists.
  record.precheck_messages.removeIf(
      [](const QString& note) { return note.startsWith(QStringLiteral("需要人工复核：")); });
  const QString safe =
      last_message.isEmpty() ? QStringLiteral("旧版记录确认没有调用平台提交接口。") : last_message;
  // Adds the explaining note only if neither wording of it is there yet, so the messages do not
  // repeat themselves.
  const bool noted = std::any_of(record.precheck_messages.begin(), record.precheck_messages.end(),
                                 [](const QString& note) {
                                   return note.contains(QStringLiteral("提交前未执行")) ||
                                          note.contains(QStringLiteral("提交前安全阻断"));
                                 });
  if (!noted) record.precheck_messages << QStringLiteral("提交前未执行：") + safe.left(160);
  PlatformJson& summary = record.redacted_platform_summary.edit();
  // Keeps what an existing attempt holds and only creates a missing one. The object also keeps
  // record_blocked_before_any_attempt from taking this record for one that never had an attempt.
  if (!summary["last_submit_attempt"].is_object()) {
    summary["last_submit_attempt"] = PlatformJson::object();
  }
  // This must follow take_submit_states, which could otherwise set the stage again from the file's
  // word. record_confirms_platform_write_not_sent accepts no other stage.
  record.submit_stage = SubmitStage::NotSent;
  // Replaces the whole review entry. With "required" false the record is no longer held open by a
  // review.
  summary["manual_review"] =
      PlatformJson{{"required", false},
                   {"reason", ""},
                   {"source", "legacy_pre_submit_block_migrated"},
                   {"action_hint", "平台提交接口未调用，不存在需要查询或撤销的订单。"},
                   {"resolved_at", 时钟::本地时间戳文本().toStdString()},
                   {"last_reason", safe.left(160).toStdString()}};
  record.can_cancel = false;
}

// The file's "request_state" and "request_sent" words become the record's
// typed fields; the summary in memory holds neither.
void take_submit_states(BettingExecutionLedgerRecord& record) {
  PlatformJson& summary = record.redacted_platform_summary.edit();
  if (const auto mark = summary.find("submit_in_flight");
      mark != summary.end() && mark->is_object()) {
    // A mark whose word is missing or unfamiliar reads as Unknown, not None, so
    // record_entered_write_path treats the request as possibly sent.
    record.request_state = parse_submit_request_state(text_of(member(*mark, "request_state")));
    mark->erase("request_state");
  }
  if (const auto attempt = summary.find("last_submit_attempt");
      attempt != summary.end() && attempt->is_object()) {
    // A null or missing word says nothing, and the stage then stays as it was.
    const PlatformJson& sent = member(*attempt, "request_sent");
    // Anything but a plain false may have left.
    if (sent.is_boolean()) {
      record.submit_stage = sent.get<bool>() ? SubmitStage::Sent : SubmitStage::NotSent;
    } else if (!sent.is_null()) {
      record.submit_stage = SubmitStage::Sent;
    }
    // Erased last, because sent refers into this very object.
    attempt->erase("request_sent");
  }
}

// Returns a copy, and an empty object where no usable context is stored, so lookups in it simply
// give null.
PlatformJson submit_context_of(const BettingExecutionLedgerRecord& record) {
  const PlatformJson& context = member(record.redacted_platform_summary, "submit_context");
  return context.is_object() ? context : PlatformJson::object();
}

}  // namespace ledger_record

LedgerSummary::LedgerSummary() {
  // Records start with one empty tree, shared until each is changed.
  static const auto empty = std::make_shared<PlatformJson>(PlatformJson::object());
  // The static pointer is itself an owner, so the use count here is at least 2 and edit() copies
  // before the first change. The common empty tree therefore stays empty.
  m_tree = empty;
}

const PlatformJson& LedgerSummary::operator[](const char* key) const {
  return ledger_record::member(*m_tree, key);
}

// Copy on write: with two owners the tree is copied and this summary moves to the copy; a sole
// owner writes in place. Do not keep the returned reference across a copy of the summary, since
// later writes through it would show in both. Call edit() again instead.
PlatformJson& LedgerSummary::edit() {
  if (m_tree.use_count() != 1) {
    m_tree = std::make_shared<PlatformJson>(*m_tree);
  } else {
    // The last other owner's reads happen before these writes.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *m_tree;
}

QString submit_request_state_word(SubmitRequestState state) {
  switch (state) {
    case SubmitRequestState::None:
      // to_dict writes no state word for None, so this empty text does not reach the file from
      // there.
      return {};
    case SubmitRequestState::Unknown:
      return QStringLiteral("unknown");
    case SubmitRequestState::ReturnedSuccess:
      return QStringLiteral("returned_success");
    case SubmitRequestState::ReturnedFailure:
      return QStringLiteral("returned_failure");
    case SubmitRequestState::BlockedBeforeSend:
      return QStringLiteral("blocked_before_send");
  }
  // Reached only by a value outside the enumeration, which is treated as doubtful.
  return QStringLiteral("unknown");
}

// Case and outer blanks do not matter. Whatever is not one of the three definite words becomes
// Unknown, including an empty word, and None is never returned.
SubmitRequestState parse_submit_request_state(const QString& word) {
  const QString key = word.trimmed().toLower();
  for (const SubmitRequestState state :
       {SubmitRequestState::ReturnedSuccess, SubmitRequestState::ReturnedFailure,
        SubmitRequestState::BlockedBeforeSend}) {
    if (key == submit_request_state_word(state)) return state;
  }
  return SubmitRequestState::Unknown;
}

QString ledger_mode_word(LedgerMode mode) {
  return mode == LedgerMode::Real ? QStringLiteral("real") : QStringLiteral("simulation");
}

// Only "real", in any case and with blanks around it, gives Real. A misspelt or empty word falls
// to Simulation, so a damaged file does not turn a record into a real one.
LedgerMode parse_ledger_mode(const QString& word) {
  return word.trimmed().toLower() == QLatin1String("real") ? LedgerMode::Real
                                                           : LedgerMode::Simulation;
}

// Local time to the second, then eight hex digits of a fresh UUID, which tell apart records made
// within the same second.
QString new_execution_id() {
  const QString uuid = QUuid::createUuid().toString(QUuid::Id128).toLower();
  return QStringLiteral("exec_") + 时钟::本地时间().toString(QStringLiteral("yyyyMMddHHmmss")) +
         QLatin1Char('_') + uuid.left(8);
}

// Shows both ends of a long text: "12345678" becomes "123***678". Six characters or fewer come
// back whole, so a short text is not masked.
QString ledger_short_hint(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.size() <= 6) return trimmed;
  return trimmed.left(3) + QStringLiteral("***") + trimmed.right(3);
}

// Setting the status the record already has keeps the foreign word, so Unknown set on Unknown
// still writes back what the file said. Changing the field directly skips the clearing, and an old
// word could reappear once the status is Unknown again.
void BettingExecutionLedgerRecord::set_status(LedgerStatus value) {
  if (value != status) foreign_status_word.clear();
  status = value;
}

QString BettingExecutionLedgerRecord::status_word() const {
  if (status == LedgerStatus::Unknown && !foreign_status_word.isEmpty()) return foreign_status_word;
  return ledger_status_word(status);
}

// The stored word wins in settlement_outcome_word whatever the outcome is, so a change must go
// through here; a direct assignment would still write the old word.
void BettingExecutionLedgerRecord::set_settlement_outcome(PlatformOutcome value) {
  if (value != settlement_outcome) stored_outcome_word.clear();
  settlement_outcome = value;
}

QString BettingExecutionLedgerRecord::settlement_outcome_word() const {
  return stored_outcome_word.isEmpty() ? platform_outcome_word(settlement_outcome)
                                       : stored_outcome_word;
}

// The mode is part of the key, so a simulated and a real record of the same scheme, game, rule and
// issue do not collide. The account is not part of it.
LedgerDuplicateKey BettingExecutionLedgerRecord::duplicate_key() const {
  return {platform_id, scheme_id, game_id, rule_id, issue_no, ledger_mode_word(mode)};
}

std::optional<LedgerStatus> BettingExecutionLedgerRecord::query_ledger_status() const {
  return parse_ledger_status(query_status);
}

bool BettingExecutionLedgerRecord::status_or_query_is(LedgerStatus value) const {
  return status == value || query_ledger_status() == value;
}

// Once a query word exists it outranks the status. A word outside the vocabulary gives none and
// does not fall back to the status, so callers must handle the empty result.
std::optional<LedgerStatus> BettingExecutionLedgerRecord::latest_status() const {
  if (query_status.trimmed().isEmpty()) return status;
  return query_ledger_status();
}

PlatformExecutionFactState BettingExecutionLedgerRecord::fact_state() const {
  return normalize_execution_fact_state(status, query_status);
}

// Only a plain boolean true counts. Unlike truth(), a 1 or the text "true" does not ask for a
// review.
bool BettingExecutionLedgerRecord::manual_review_required() const {
  const PlatformJson& review = ledger_record::member(redacted_platform_summary, "manual_review");
  const PlatformJson& required = ledger_record::member(review, "required");
  return required.is_boolean() && required.get<bool>();
}

// A required review keeps the record open even where its status would already release the
// duplicate lock.
bool BettingExecutionLedgerRecord::is_open() const {
  return build_execution_fact(status, query_status).holds_duplicate_lock ||
         manual_review_required();
}

bool BettingExecutionLedgerRecord::has_order_reference() const {
  return !platform_order_digest.isEmpty() || !platform_order_hint.isEmpty() ||
         !platform_order_digests.isEmpty() || !platform_order_hints.isEmpty();
}

// The list comes first and the single digest last, each text once: a list of a and b with the
// single digest a gives a, b. Blank ones are left out.
QStringList BettingExecutionLedgerRecord::order_digests() const {
  QStringList out;
  for (const QString& digest : platform_order_digests + QStringList{platform_order_digest}) {
    if (!digest.trimmed().isEmpty() && !out.contains(digest)) out << digest;
  }
  return out;
}

// Keep the members in the order fields_of reads them; MemberReader then finds each one at or right
// after the last.
PlatformJson BettingExecutionLedgerRecord::to_dict() const {
  using platform_dict::text;
  using platform_dict::texts;
  PlatformJson out = PlatformJson::object();
  out["execution_id"] = text(execution_id);
  out["scheme_id"] = text(scheme_id);
  out["scheme_name"] = text(scheme_name);
  out["lottery_code"] = text(lottery_code);
  out["platform_id"] = text(platform_id);
  out["platform_name"] = text(platform_name);
  out["game_id"] = text(game_id);
  out["game_name"] = text(game_name);
  out["rule_id"] = text(rule_id);
  out["rule_name"] = text(rule_name);
  out["issue_no"] = text(issue_no);
  out["mode"] = text(ledger_mode_word(mode));
  out["account_mode"] = text(account_mode);
  out["account_fingerprint"] = text(account_fingerprint.left(64));
  out["status"] = text(status_word());
  out["zhushu"] = zhushu;
  out["amount_text"] = text(amount_text);
  out["multiple"] = multiple;
  out["precheck_ok"] = precheck_ok;
  out["precheck_messages"] = texts(precheck_messages);
  out["precheck_block_codes"] = texts(precheck_block_codes);
  out["precheck_warning_codes"] = texts(precheck_warning_codes);
  out["platform_order_hint"] = text(platform_order_hint);
  out["platform_order_digest"] = text(platform_order_digest);
  out["platform_order_count"] = platform_order_count;
  out["platform_order_hints"] = texts(platform_order_hints);
  out["platform_order_digests"] = texts(platform_order_digests);
  out["query_status"] = text(query_status);
  out["can_cancel"] = can_cancel;
  out["settlement_outcome"] = text(settlement_outcome_word());
  out["settlement_payout_text"] = text(settlement_payout_text);
  out["settlement_profit_text"] = text(settlement_profit_text);
  out["settlement_message"] = text(settlement_message);
  out["created_at"] = text(created_at);
  out["updated_at"] = text(updated_at);
  // Works on a copy, so the state words added below reach the output but not the record's own
  // summary, which must not hold them.
  PlatformJson summary = redacted_platform_summary->is_object() ? redacted_platform_summary.get()
                                                                : PlatformJson::object();
  // None and Unsaid add nothing, so a record that never began a submit does not gain an empty mark
  // or attempt.
  if (request_state != SubmitRequestState::None) {
    if (!summary["submit_in_flight"].is_object())
      summary["submit_in_flight"] = PlatformJson::object();
    summary["submit_in_flight"]["request_state"] = text(submit_request_state_word(request_state));
  }
  if (submit_stage != SubmitStage::Unsaid) {
    if (!summary["last_submit_attempt"].is_object()) {
      summary["last_submit_attempt"] = PlatformJson::object();
    }
    summary["last_submit_attempt"]["request_sent"] = submit_stage == SubmitStage::Sent;
  }
  out["redacted_platform_summary"] = std::move(summary);
  return out;
}

namespace ledger_record {

// A record's members, looked up from the last one found: a file we wrote has
// them in the order they are read, so each is found at once (or again).
class MemberReader : public LedgerRecordMembers {
 public:
  // Keeps a pointer and an iterator into the object, which must outlive the reader and stay
  // unmodified while it is used. For a non-object every lookup gives null.
  explicit MemberReader(const PlatformJson& object)
      : m_object(object.is_object() ? &object : nullptr) {
    if (m_object != nullptr) m_next = m_object->begin();
  }
  const PlatformJson& operator()(const char* key) {
    static const PlatformJson null_value;
    if (m_object == nullptr || m_object->empty()) return null_value;
    const std::string_view wanted(key);
    auto at = m_next;
    // At most one full round, wrapping at the end. With members a, b, c and the last find at b,
    // asking for c takes two looks and asking for a takes three. A missing key costs the whole
    // round.
    for (std::size_t seen = 0, size = m_object->size(); seen < size; ++seen) {
      if (at == m_object->end()) at = m_object->begin();
      if (at.key() == wanted) {
        // Stays on the found member instead of stepping past it, so is_null followed by text for
        // the same key is found at the first look. A miss leaves the position alone.
        m_next = at;
        return *at;
      }
      ++at;
    }
    return null_value;
  }
  bool is_null(LedgerMemberName key) override { return (*this)(key.text()).is_null(); }
  PlatformJson value(LedgerMemberName key) override { return (*this)(key.text()); }
  QString text(LedgerMemberName key) override { return text_of((*this)(key.text())); }
  void items(LedgerMemberName key, const std::function<void(const QString*)>& take) override {
    const PlatformJson& list = (*this)(key.text());
    // A value that is no list reads as an empty one.
    if (list.is_array()) each_item(list, text_of, take);
  }

 private:
  const PlatformJson* m_object = nullptr;
  PlatformJson::const_iterator m_next;
};

// A missing status is the class default; any word the vocabulary lacks,
// whatever its case or blanks, is Unknown, never a status that frees the
// duplicate lock, and a word that is not blank is kept for the write-back.
void read_status(BettingExecutionLedgerRecord& record, LedgerRecordMembers& members) {
  if (members.is_null("status")) return;
  const QString word = members.text("status");
  if (const std::optional<LedgerStatus> status = parse_ledger_status(word)) {
    record.status = *status;
    return;
  }
  record.status = LedgerStatus::Unknown;
  if (!word.trimmed().isEmpty()) record.foreign_status_word = word;
}

// All but the summary, read the same whatever form the members come in.
BettingExecutionLedgerRecord fields_of(LedgerRecordMembers& members) {
  // Leaves out the order count as well as the summary; finish_reading needs both, because the
  // count depends on the summary.
  BettingExecutionLedgerRecord r;
  const auto text = [&](LedgerMemberName key) { return members.text(key); };
  const auto texts = [&](LedgerMemberName key, bool drop_blank) {
    return texts_of(members, key, drop_blank);
  };
  r.execution_id = text("execution_id");
  r.scheme_id = text("scheme_id");
  r.scheme_name = text("scheme_name");
  r.lottery_code = text("lottery_code");
  r.platform_id = text("platform_id");
  r.platform_name = text("platform_name");
  r.game_id = text("game_id");
  r.game_name = text("game_name");
  r.rule_id = text("rule_id");
  r.rule_name = text("rule_name");
  r.issue_no = text("issue_no");
  r.mode = members.is_null("mode") ? LedgerMode::Simulation : parse_ledger_mode(text("mode"));
  r.account_mode = text("account_mode");
  r.account_fingerprint = text("account_fingerprint").left(64);
  read_status(r, members);
  r.zhushu = integer_of(members.value("zhushu")).value_or(0);
  r.amount_text = text("amount_text");
  // An unreadable or fractional multiple becomes 1, the neutral factor, while an unreadable zhushu
  // becomes 0.
  r.multiple = integer_of(members.value("multiple")).value_or(1);
  r.precheck_ok = truth(members.value("precheck_ok"));
  r.precheck_messages = texts("precheck_messages", false);
  r.precheck_block_codes = texts("precheck_block_codes", false);
  r.precheck_warning_codes = texts("precheck_warning_codes", false);
  r.platform_order_hint = text("platform_order_hint");
  r.platform_order_digest = text("platform_order_digest");
  // Blanks are dropped here because recount_orders takes the list's length as a lower bound; a
  // blank entry would count as an order.
  r.platform_order_hints = texts("platform_order_hints", true);
  r.platform_order_digests = texts("platform_order_digests", true);
  r.query_status = text("query_status");
  r.can_cancel = truth(members.value("can_cancel"));
  const QString outcome = text("settlement_outcome");
  r.settlement_outcome = parse_platform_outcome(outcome);
  // Keeps the file's word only where it differs from the standard one, so that writing the record
  // back does not reword it.
  if (outcome != platform_outcome_word(r.settlement_outcome)) r.stored_outcome_word = outcome;
  r.settlement_payout_text = text("settlement_payout_text");
  r.settlement_profit_text = text("settlement_profit_text");
  r.settlement_message = text("settlement_message");
  r.created_at = text("created_at");
  r.updated_at = text("updated_at");
  return r;
}

// The order is fixed. The state words leave the summary first, so the migration can set the stage
// last; the count comes before the migration, which accepts only a count of 0.
void finish_reading(BettingExecutionLedgerRecord& r, const PlatformJson& stored_count) {
  if (!r.redacted_platform_summary->is_object()) {
    r.redacted_platform_summary = PlatformJson::object();
  }
  take_submit_states(r);
  recount_orders(r, stored_count);
  migrate_legacy_pre_submit_block(r);
}

}  // namespace ledger_record

BettingExecutionLedgerRecord BettingExecutionLedgerRecord::from_dict(const PlatformJson& data) {
  using namespace ledger_record;
  MemberReader members(data);
  BettingExecutionLedgerRecord r = fields_of(members);
  r.redacted_platform_summary = member(data, "redacted_platform_summary");
  finish_reading(r, member(data, "platform_order_count"));
  return r;
}

// Same result as the copying form, but the summary tree is moved out of data. The fields are read
// before the move, and the order count is still readable after it because only that one member is
// emptied.
BettingExecutionLedgerRecord BettingExecutionLedgerRecord::from_dict(PlatformJson&& data) {
  using namespace ledger_record;
  MemberReader members(data);
  BettingExecutionLedgerRecord r = fields_of(members);
  if (data.is_object()) {
    if (const auto summary = data.find("redacted_platform_summary"); summary != data.end()) {
      r.redacted_platform_summary = std::move(*summary);
    }
  }
  finish_reading(r, member(data, "platform_order_count"));
  return r;
}

BettingExecutionLedgerRecord BettingExecutionLedgerRecord::from_members(
    LedgerRecordMembers& members) {
  using namespace ledger_record;
  BettingExecutionLedgerRecord r = fields_of(members);
  r.redacted_platform_summary = members.value("redacted_platform_summary");
  finish_reading(r, members.value("platform_order_count"));
  return r;
}

// Takes the first positive source: the stored actual amount, then the wallet amount divided by the
// factor, then the planned pricing amount. A wallet amount of 10 with factor 2 gives 5; without a
// factor it counts as 1 and gives 10. If none fits, the wallet amount is returned as it is, so the
// result can be zero or negative.
Decimal record_actual_pricing_amount(const BettingExecutionLedgerRecord& record,
                                     const PlatformJson& submit_context) {
  using ledger_record::member;
  const Decimal zero(0);
  const Decimal actual = decimal_value(member(submit_context, "actual_pricing_amount_text"));
  if (actual > zero) return actual;
  const Decimal wallet = decimal_value(record.amount_text);
  const Decimal factor =
      decimal_number(member(submit_context, "pricing_to_wallet_factor")).value_or(Decimal(1));
  if (wallet > zero && factor > zero) return wallet / factor;
  const Decimal pricing = decimal_value(member(submit_context, "pricing_amount_text"));
  if (pricing > zero) return pricing;
  return wallet;
}

Decimal record_pricing_amount(const BettingExecutionLedgerRecord& record) {
  return record_actual_pricing_amount(record, ledger_record::submit_context_of(record));
}

// The record's own status is asked before the query word, so it wins where both are terminal but
// differ.
std::optional<LedgerStatus> record_confirmed_terminal_status(
    const BettingExecutionLedgerRecord& record) {
  if (is_confirmed_terminal_ledger_status(record.status)) return record.status;
  const std::optional<LedgerStatus> query = record.query_ledger_status();
  if (query && is_confirmed_terminal_ledger_status(*query)) return query;
  return std::nullopt;
}

// One sign is enough: a status beyond draft, prechecked or blocked, an order reference or count, a
// request state other than BlockedBeforeSend, or a stage of Sent. A blocked record with request
// state Unknown therefore counts as entered.
bool record_entered_write_path(const BettingExecutionLedgerRecord& record) {
  const LedgerStatus status = record.status;
  if (status != LedgerStatus::Draft && status != LedgerStatus::Prechecked &&
      status != LedgerStatus::Blocked) {
    return true;
  }
  if (record.has_order_reference() || record.platform_order_count != 0) return true;
  if (record.request_state != SubmitRequestState::None &&
      record.request_state != SubmitRequestState::BlockedBeforeSend) {
    return true;
  }
  return record.submit_stage == SubmitStage::Sent;
}

// Needs positive evidence, not just the absence of signs: a stage of Unsaid is refused although
// record_entered_write_path would let it pass. An attempt marked ambiguous or a pending review
// also rules it out.
bool record_confirms_platform_write_not_sent(const BettingExecutionLedgerRecord& record) {
  using ledger_record::member;
  if (!record.is_real() || record.status != LedgerStatus::Blocked) return false;
  if (record_entered_write_path(record) || record.submit_stage != SubmitStage::NotSent) {
    return false;
  }
  const PlatformJson& attempt = member(record.redacted_platform_summary, "last_submit_attempt");
  const PlatformJson& ambiguous = member(attempt, "order_acceptance_ambiguous");
  if (ambiguous.is_boolean() && ambiguous.get<bool>()) return false;
  return !record.manual_review_required();
}

// Narrower than the check above in that not even an attempt may be recorded, but it holds for
// simulated records too. A block with stage NotSent fails here.
bool record_blocked_before_any_attempt(const BettingExecutionLedgerRecord& record) {
  return record.status == LedgerStatus::Blocked && !record_entered_write_path(record) &&
         record.request_state == SubmitRequestState::None &&
         record.submit_stage == SubmitStage::Unsaid &&
         !ledger_record::member(record.redacted_platform_summary, "last_submit_attempt")
              .is_object();
}

BettingExecutionLedgerRecord build_execution_ledger_record_from_preview(
    const PlatformOrderPreviewSnapshot& preview, const betting_scheme::BettingScheme& scheme,
    LedgerMode mode) {
  const PlatformOrderDraft& draft = preview.draft;
  BettingExecutionLedgerRecord r;
  r.execution_id = new_execution_id();
  r.scheme_id = scheme.scheme_id;
  r.scheme_name = scheme.scheme_name;
  r.lottery_code = scheme.lottery_code;
  // The preview's own platform id and name win; the draft only fills in an empty one.
  r.platform_id = preview.platform_id.isEmpty() ? draft.platform_id : preview.platform_id;
  r.platform_name = preview.platform_name.isEmpty() ? draft.platform_name : preview.platform_name;
  r.game_id = draft.game_id;
  r.game_name = draft.game_name;
  // The first item stands for the whole draft in rule and multiple, with a multiple of 0 read as
  // 1. A draft without items leaves these fields at their defaults.
  if (!draft.items.empty()) {
    r.rule_id = draft.items.front().rule_id;
    r.rule_name = draft.items.front().rules_name;
    r.multiple = draft.items.front().multiple == 0 ? 1 : draft.items.front().multiple;
  }
  r.issue_no = draft.bet_no;
  r.mode = mode;
  r.status = preview.precheck.ok ? LedgerStatus::Prechecked : LedgerStatus::Blocked;
  r.zhushu = draft.allzhushu;
  r.amount_text = decimal_text(draft.allbetmoney);
  r.precheck_ok = preview.precheck.ok;
  r.precheck_messages = preview.messages;
  // Issues without a code are skipped, so there may be fewer codes than issues; do not match them
  // by position.
  for (const PlatformPrecheckIssue& issue : preview.precheck.blocking_issues) {
    if (!issue.code.isEmpty()) r.precheck_block_codes << issue.code;
  }
  for (const PlatformPrecheckIssue& issue : preview.precheck.warning_issues) {
    if (!issue.code.isEmpty()) r.precheck_warning_codes << issue.code;
  }
  r.created_at = r.updated_at = 时钟::本地时间戳文本();
  // Stores only flags, a count and a time, not the snapshots themselves. A missing snapshot reads
  // as not ready and a missing catalog as 0 rules.
  r.redacted_platform_summary = PlatformJson{
      {"issue_ready", preview.issue_snapshot && preview.issue_snapshot->ready_for_preview()},
      {"rule_catalog_ready", preview.rule_catalog && preview.rule_catalog->ready_for_preview()},
      {"rule_count", preview.rule_catalog ? preview.rule_catalog->rules_by_id.size() : 0},
      {"preview_generated_at", preview.generated_at.toStdString()}};
  return r;
}

BettingExecutionLedgerRecord build_execution_ledger_record_from_bet_record(
    const betting_engine_records::BetRecord& bet, const QString& platform_id,
    const QString& platform_name) {
  BettingExecutionLedgerRecord r;
  r.execution_id = new_execution_id();
  r.scheme_id = bet.scheme_id;
  r.scheme_name = bet.scheme_name;
  r.lottery_code = bet.lottery_code;
  r.platform_id = platform_id.isEmpty() ? QStringLiteral("mock") : platform_id;
  r.platform_name = platform_name.isEmpty() ? QStringLiteral("本地模拟") : platform_name;
  r.issue_no = bet.issue_number;
  r.mode = LedgerMode::Simulation;
  r.status = LedgerStatus::Submitted;
  r.zhushu = bet.bet_count;
  r.amount_text = decimal_text(bet.bet_amount);
  r.multiple = bet.multiplier == 0 ? 1 : bet.multiplier;
  r.precheck_ok = true;
  r.precheck_messages = {QStringLiteral("本地模拟投注记录已写入执行账本。")};
  r.created_at = r.updated_at = 时钟::本地时间戳文本();
  // Keeps a shortened record id and the length of the bet content, not the content itself.
  r.redacted_platform_summary =
      PlatformJson{{"source", "local_simulation"},
                   {"record_id_hint", ledger_short_hint(bet.record_id).toStdString()},
                   {"bet_content_length", bet.bet_content.size()}};
  return r;
}
