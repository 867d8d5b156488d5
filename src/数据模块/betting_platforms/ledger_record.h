#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platform_outcome.h"
#include "数据模块/betting_platforms/execution_facts.h"
#include "数据模块/betting_platforms/platform_records.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace betting_scheme {
struct BettingScheme;
}
namespace betting_engine_records {
struct BetRecord;
}
struct PlatformOrderPreviewSnapshot;

// One execution of the ledger: one scheme, platform, issue and attempt, from
// the preview to settlement or cancellation. It never holds a full platform
// order id, a raw platform answer, a password, a token or an account name:
// only digests, hints and redacted, bounded facts in its summary.

enum class LedgerMode { Simulation, Real };
QString ledger_mode_word(LedgerMode mode);  // "simulation", "real"
// "real" (trimmed, any case) is real; anything else simulation.
LedgerMode parse_ledger_mode(const QString& word);

// Where a record's in-flight mark stands: none, or the request's state
// since the mark. The file keeps the word as "request_state" of the mark;
// a mark without a word anybody knows reads as Unknown (it may have left).
enum class SubmitRequestState {
  None,
  Unknown,
  ReturnedSuccess,
  ReturnedFailure,
  BlockedBeforeSend
};
// "" for None, "unknown", "returned_success", "returned_failure", "blocked_before_send".
QString submit_request_state_word(SubmitRequestState state);
SubmitRequestState parse_submit_request_state(const QString& word);

// What the last submit attempt says of its request: nothing (no attempt, or
// one that did not say), never sent, or sent. The file keeps it as
// "request_sent" of the last attempt.
enum class SubmitStage { Unsaid, NotSent, Sent };

// (platform, scheme, game, rule, issue, mode): the business key against a
// second submission of one order.
using LedgerDuplicateKey = std::array<QString, 6>;

// A stored member's name as a record's reader asks for it: a literal, so
// that a reader may know a name met before by its address alone.
class LedgerMemberName {
 public:
  consteval LedgerMemberName(const char* text) : m_text(text) {}
  const char* text() const { return m_text; }

 private:
  const char* m_text;
};

// A record's stored members one by one, for files read in another form than
// PlatformJson; absent members read as null.
class LedgerRecordMembers {
 public:
  virtual ~LedgerRecordMembers() = default;
  virtual bool is_null(LedgerMemberName key) = 0;
  virtual PlatformJson value(LedgerMemberName key) = 0;
  // The member as json_value_text gives it.
  virtual QString text(LedgerMemberName key) = 0;
  // Each item of an array member in order, as json_value_text gives it, or
  // null for a null item; nothing for a member that is no array.
  virtual void items(LedgerMemberName key, const std::function<void(const QString*)>& take) = 0;

 protected:
  // What items() hands on for the items of `list`, each read by `text_of`.
  template <typename List, typename Text>
  static void each_item(const List& list, Text&& text_of,
                        const std::function<void(const QString*)>& take) {
    for (const auto& item : list) {
      if (item.is_null()) {
        take(nullptr);
        continue;
      }
      const QString text = text_of(item);
      take(&text);
    }
  }
};

// A record's summary, one tree shared by the copies of the record until one
// of them changes it: a record copied as a way back or as an answer copies
// no tree. Read through the const face; edit() gives the record its own
// tree to change (a reference it gives is not kept across a copy of the
// record that is then changed through it).
class LedgerSummary {
 public:
  LedgerSummary();
  LedgerSummary(const PlatformJson& value) : m_tree(std::make_shared<PlatformJson>(value)) {}
  LedgerSummary(PlatformJson&& value) : m_tree(std::make_shared<PlatformJson>(std::move(value))) {}
  LedgerSummary(PlatformJson::initializer_list_t init)
      : m_tree(std::make_shared<PlatformJson>(init)) {}
  // Copies only: a moved-from summary would hold no tree.
  LedgerSummary(const LedgerSummary&) = default;
  LedgerSummary& operator=(const LedgerSummary&) = default;
  LedgerSummary& operator=(const PlatformJson& value) { return *this = LedgerSummary(value); }
  LedgerSummary& operator=(PlatformJson&& value) { return *this = LedgerSummary(std::move(value)); }
  LedgerSummary& operator=(PlatformJson::initializer_list_t init) {
    return *this = LedgerSummary(init);
  }

  const PlatformJson& get() const { return *m_tree; }
  operator const PlatformJson&() const { return *m_tree; }
  const PlatformJson& operator*() const { return *m_tree; }
  const PlatformJson* operator->() const { return m_tree.get(); }
  // The member, or null when the summary lacks it or is no object.
  const PlatformJson& operator[](const char* key) const;
  std::string dump() const { return m_tree->dump(); }

  // The record's own tree, copied first when another record shares it.
  PlatformJson& edit();
  PlatformJson& operator[](const char* key) { return edit()[key]; }
  void erase(const char* key) { edit().erase(key); }

  bool operator==(const LedgerSummary& other) const {
    return m_tree == other.m_tree || *m_tree == *other.m_tree;
  }
  bool operator==(const PlatformJson& other) const { return *m_tree == other; }

 private:
  std::shared_ptr<PlatformJson> m_tree;  // never null
};

struct BettingExecutionLedgerRecord {
  QString execution_id;
  QString scheme_id;
  QString scheme_name;
  QString lottery_code;
  QString platform_id;
  QString platform_name;
  QString game_id;
  QString game_name;
  QString rule_id;
  QString rule_name;
  QString issue_no;
  LedgerMode mode = LedgerMode::Simulation;  // the file keeps its word
  QString account_mode;
  QString account_fingerprint;
  LedgerStatus status = LedgerStatus::Draft;
  qint64 zhushu = 0;
  QString amount_text;
  qint64 multiple = 1;
  bool precheck_ok = false;
  QStringList precheck_messages;
  QStringList precheck_block_codes;
  QStringList precheck_warning_codes;
  QString platform_order_hint;
  QString platform_order_digest;
  qint64 platform_order_count = 0;
  QStringList platform_order_hints;
  QStringList platform_order_digests;
  QString query_status;
  bool can_cancel = false;
  PlatformOutcome settlement_outcome = PlatformOutcome::None;  // the file keeps its word
  QString settlement_payout_text;
  QString settlement_profit_text;
  QString settlement_message;
  QString created_at;
  QString updated_at;
  // Without "request_state" and "request_sent": those are the two fields below.
  LedgerSummary redacted_platform_summary;
  SubmitRequestState request_state = SubmitRequestState::None;
  SubmitStage submit_stage = SubmitStage::Unsaid;
  // The stored status word when it is none of ours (a later version's, or
  // edited by hand): the status reads as Unknown, which keeps the order open
  // and queried, and the file gets the word back until the status changes.
  QString foreign_status_word;
  // The stored outcome word when it is not the outcome's own (another case,
  // a blank around it, a later version's word): the file gets it back byte
  // for byte until the outcome changes.
  QString stored_outcome_word;
  bool operator==(const BettingExecutionLedgerRecord&) const = default;

  // Drops a foreign status word when the status really changes.
  void set_status(LedgerStatus value);
  // The status as the file keeps it: its word, or the foreign word as stored.
  QString status_word() const;
  // Drops a stored outcome word when the outcome really changes.
  void set_settlement_outcome(PlatformOutcome value);
  // The outcome as the file keeps it.
  QString settlement_outcome_word() const;
  LedgerDuplicateKey duplicate_key() const;
  bool is_real() const { return mode == LedgerMode::Real; }
  // The query status read in the ledger's vocabulary: none when empty or a
  // platform word outside it.
  std::optional<LedgerStatus> query_ledger_status() const;
  // The status or the query status is `value`.
  bool status_or_query_is(LedgerStatus value) const;
  // What the platform said last: the query status when there is one (none
  // for a word outside the vocabulary), else the status.
  std::optional<LedgerStatus> latest_status() const;
  PlatformExecutionFactState fact_state() const;
  // Holds the duplicate lock, or waits for a manual review.
  bool is_open() const;
  bool manual_review_required() const;
  // Any digest or hint, single or among the child orders.
  bool has_order_reference() const;
  // The platform orders the record owns: its listed digests, then its single
  // one when not among them; blank ones skipped, each once.
  QStringList order_digests() const;

  // The persisted form: the 36 fields in order.
  PlatformJson to_dict() const;
  // Lenient; recounts the child orders and migrates an old pre-submit block.
  static BettingExecutionLedgerRecord from_dict(const PlatformJson& data);
  // The same, taking the summary out of `data` rather than copying it.
  static BettingExecutionLedgerRecord from_dict(PlatformJson&& data);
  // The same from a reader of the stored members one by one.
  static BettingExecutionLedgerRecord from_members(LedgerRecordMembers& members);
};

// "exec_" + local yyyyMMddHHmmss + "_" + 8 hexadecimal digits of a random UUID.
QString new_execution_id();
// "" for blank, the trimmed text up to 6 characters, else "abc***xyz".
QString ledger_short_hint(const QString& text);

// The order's amount in the scheme's pricing unit (actual amount, wallet
// amount over the factor, the pricing amount, or the wallet amount as read).
Decimal record_pricing_amount(const BettingExecutionLedgerRecord& record);
Decimal record_actual_pricing_amount(const BettingExecutionLedgerRecord& record,
                                     const PlatformJson& submit_context);

// "settled" or "cancelled" in the status, else in the query status: an end
// the platform confirmed, which no later sync or query undoes.
std::optional<LedgerStatus> record_confirmed_terminal_status(
    const BettingExecutionLedgerRecord& record);

// The record's write may have reached the platform: it was marked in flight
// (and not closed as blocked before the send), an attempt says it was sent,
// it knows an order, or its status is none of draft, prechecked and blocked
// (an unknown word included). Such a record is never again labelled as not
// sent.
bool record_entered_write_path(const BettingExecutionLedgerRecord& record);
// The one proof that the record's platform write was never sent: a real,
// blocked record that never entered the write path, whose last attempt says
// explicitly it sent nothing, not ambiguous, no review pending.
bool record_confirms_platform_write_not_sent(const BettingExecutionLedgerRecord& record);
// Blocked by the prepare's gates: no mark, no attempt. Nothing left for it,
// but no proof for the ledger's duplicate key either.
bool record_blocked_before_any_attempt(const BettingExecutionLedgerRecord& record);

BettingExecutionLedgerRecord build_execution_ledger_record_from_preview(
    const PlatformOrderPreviewSnapshot& preview, const betting_scheme::BettingScheme& scheme,
    LedgerMode mode = LedgerMode::Simulation);
BettingExecutionLedgerRecord build_execution_ledger_record_from_bet_record(
    const betting_engine_records::BetRecord& bet,
    const QString& platform_id = QStringLiteral("mock"),
    const QString& platform_name = QStringLiteral("本地模拟"));
