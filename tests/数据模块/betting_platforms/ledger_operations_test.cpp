/*
 * Exercises the execution ledger that guards real bets against being submitted twice. A record is
 * appended, marked in flight, given a submit outcome and then synced, queried, cancelled or put
 * under manual review; the tests drive these steps and compare the returned result with what the
 * files hold afterwards. Fixture tests get a ledger of their own per test, while the table tests
 * that need one open a new directory for each case, because the cases reuse the id "a". Further
 * tests cover how a record is turned into JSON and back, how amounts are parsed and how a record
 * is found by its summary.
 */
#include "common/json_file.h"
#include "execution_ledger_fixture.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/order_status_parsing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <stdexcept>

namespace {

using ledger_fixture::LedgerTest;
using ledger_fixture::record;

// The mark must be durable before the platform request goes out. If it were written later, a
// process that died in between would leave the record as Prechecked, and the next run could send
// the same bet again.
TEST_F(LedgerTest, InFlightMarkIsOnTheDiskWhenItReturns) {
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  const auto marked = ledger->mark_submit_in_flight("a");
  ASSERT_TRUE(marked.success);
  EXPECT_EQ(marked.message, "真实提交已先写入防重复账本。");
  // A fresh reader of the files, as a crash right now would leave them.
  const auto on_disk = stored("a");
  EXPECT_EQ(on_disk.status, LedgerStatus::SubmitInFlight);
  EXPECT_EQ(on_disk.query_status, "submit_in_flight");
  EXPECT_EQ(on_disk.request_state, SubmitRequestState::Unknown);
  // The state is held as a typed member and, in the stored form, as a word inside the summary.
  // Going through to_dict checks the word that the file carries, which has to agree with the typed
  // value above.
  EXPECT_EQ(on_disk.to_dict()["redacted_platform_summary"]["submit_in_flight"]["request_state"],
            "unknown");
  EXPECT_TRUE(on_disk.precheck_messages.contains("平台写请求即将发起，回执返回前订单状态未知。"));
  EXPECT_TRUE(on_disk.is_open());

  // The first mark moved the record to SubmitInFlight, so a second one is refused even though no
  // outcome has been recorded. From here the way on is a read-only query of the platform, not
  // another submit.
  const auto again = ledger->mark_submit_in_flight("a");
  EXPECT_FALSE(again.success);
  EXPECT_EQ(again.message, "该真实订单已经进入过提交链路，必须先只读查单，禁止重复提交。");
  // Issue "9" keeps this record's key apart from that of "a", so the append cannot be turned down
  // as a duplicate and the refusal below comes from the mode alone.
  ASSERT_TRUE(
      ledger->append_record(record("s", "simulation", LedgerStatus::Prechecked, "9")).success);
  const auto simulated = ledger->mark_submit_in_flight("s");
  EXPECT_EQ(simulated.message, "只有真实投注记录才能进入平台提交链路。");
  EXPECT_FALSE(simulated.record.has_value());
}

// A merged order is one platform request for several records, so marking just some of them would
// leave the ledger disagreeing with what was sent. The whole list has to pass before the first
// record changes.
TEST_F(LedgerTest, BatchInFlightMarksAllOrNone) {
  ASSERT_TRUE(ledger->append_record(record("a", "real", LedgerStatus::Prechecked, "1")).success);
  ASSERT_TRUE(ledger->append_record(record("b", "real", LedgerStatus::Prechecked, "2")).success);
  ASSERT_TRUE(ledger->append_record(record("c", "real", LedgerStatus::Failed, "3")).success);
  ASSERT_TRUE(
      ledger->append_record(record("s", "simulation", LedgerStatus::Prechecked, "4")).success);
  // The raw bytes are compared later, not the parsed records: a mark that was written and then
  // undone would leave the same records but a longer journal.
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  // Three rows begin with "a", which could be marked on its own. A loop that marked members as it
  // checked them would have changed "a" before it met "c", "zz" or "s". The last row holds only
  // blank ids, which are dropped, leaving an empty list with a message of its own.
  const struct {
    QStringList ids;
    const char* message;
  } refused[] = {
      {{"a", "b", "c"}, "合并订单中有方案已经进入过提交链路，必须先只读查单，已整批阻断。"},
      {{"a", "zz"}, "未找到合并订单中的执行账本记录。"},
      {{"a", "s"}, "合并订单中存在非真实投注记录，已整批阻断。"},
      {{" ", ""}, "缺少需要提交的执行账本编号。"},
  };
  for (const auto& c : refused) {
    const auto result = ledger->mark_submit_batch_in_flight(c.ids);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, c.message);
  }
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
  EXPECT_EQ(stored("a").status, LedgerStatus::Prechecked);

  // Ids are trimmed and repeats dropped before counting: {"a", " b", "a"} becomes a and b, so both
  // the message and the stored batch_member_count say 2, not 3.
  const auto marked = ledger->mark_submit_batch_in_flight({"a", " b", "a"});
  ASSERT_TRUE(marked.success);
  EXPECT_EQ(marked.message, "已为 2 个真实方案写入防重复账本。");
  for (const char* id : {"a", "b"}) {
    const auto r = stored(id);
    EXPECT_EQ(r.status, LedgerStatus::SubmitInFlight);
    EXPECT_EQ(r.redacted_platform_summary["submit_in_flight"]["batch_member_count"], 2);
  }
}

// Pins how the four flags of an attempt select a status. Success decides first; after it, a
// request that was not sent gives Blocked, a sent one with no response or an ambiguous acceptance
// gives ReceiptAmbiguous, and only a sent request with a clear negative answer gives Failed.
TEST_F(LedgerTest, SubmitAttemptStates) {
  const struct {
    // The first row has sent false on purpose: a success implies that a request went out, so the
    // stage and the stored request_sent still come out as sent. The last row has received true,
    // which does not outweigh sent being false.
    bool success, sent, received, ambiguous;
    LedgerStatus status;
    const char* source;
    const char* message;
  } cases[] = {
      {true, false, true, false, LedgerStatus::AcceptedWaitDraw, "submit_attempt",
       "真实提交结果已写入执行账本。"},
      {false, true, false, false, LedgerStatus::ReceiptAmbiguous, "receipt_ambiguous",
       "真实提交失败结果已写入执行账本。"},
      {false, true, true, true, LedgerStatus::ReceiptAmbiguous, "receipt_ambiguous", nullptr},
      {false, true, true, false, LedgerStatus::Failed, "submit_attempt", nullptr},
      {false, false, true, false, LedgerStatus::Blocked, "pre_submit_blocked",
       "真实提交前未执行结果已写入执行账本。"},
  };
  // n gives each case its own id and issue, so open records of earlier cases do not hold the key
  // of later ones. The id is built before n++ runs, so the first case is "x0" with issue "0".
  int n = 0;
  for (const auto& c : cases) {
    const QString id = QStringLiteral("x%1").arg(n);
    ASSERT_TRUE(
        ledger->append_record(record(id, "real", LedgerStatus::Prechecked, QString::number(n++)))
            .success);
    SubmitAttempt attempt;
    attempt.success = c.success;
    attempt.request_sent = c.sent;
    attempt.response_received = c.received;
    attempt.order_acceptance_ambiguous = c.ambiguous;
    const auto result = ledger->record_submit_attempt(id, attempt);
    ASSERT_TRUE(result.success);
    // A null message in the table means that the text is not checked for that row, as it would
    // only repeat the one for a failed submit.
    if (c.message) {
      EXPECT_EQ(result.message, c.message);
    }
    const auto r = stored(id);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.query_status, ledger_status_word(c.status));
    // Not even an ambiguous receipt asks for manual review: the status itself says that the
    // outcome is open, and the source records which path led there.
    EXPECT_EQ(r.redacted_platform_summary["manual_review"]["required"], false);
    EXPECT_EQ(r.redacted_platform_summary["manual_review"]["source"], c.source);
    // The conditional binds looser than ||, so this reads as (success or sent) ? Sent : NotSent.
    EXPECT_EQ(r.submit_stage, c.success || c.sent ? SubmitStage::Sent : SubmitStage::NotSent);
    EXPECT_EQ(r.to_dict()["redacted_platform_summary"]["last_submit_attempt"]["request_sent"],
              c.success || c.sent);
  }
}

// Once in flight, a claim that nothing was sent is not believed by default. Accepting it would
// free the order's key while the platform may already hold the bet.
TEST_F(LedgerTest, AnInFlightRecordCannotBeRelabelledAsNeverSent) {
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  ASSERT_TRUE(ledger->mark_submit_in_flight("a").success);
  SubmitAttempt unsent;
  unsent.request_sent = false;
  const auto refused = ledger->record_submit_attempt("a", unsent);
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.message,
            "该记录已经进入平台提交链路，不能降级为“提交前未发送”；必须先只读查单。");
  // The refusal must leave the stored record as it was, and the record must not count as proof
  // that nothing was sent, because that proof is what permits another submit.
  EXPECT_EQ(stored("a").status, LedgerStatus::SubmitInFlight);
  EXPECT_FALSE(record_confirms_platform_write_not_sent(stored("a")));

  // The same attempt passes once the caller states explicitly that the in-flight mark may be
  // cleared, which only fits a caller that knows the request did not leave.
  unsent.allow_in_flight_clear = true;
  ASSERT_TRUE(ledger->record_submit_attempt("a", unsent).success);
  const auto r = stored("a");
  EXPECT_EQ(r.status, LedgerStatus::Blocked);
  // The warning that the order state is unknown goes together with the mark; left in place it
  // would contradict the Blocked status.
  EXPECT_FALSE(r.precheck_messages.contains("平台写请求即将发起，回执返回前订单状态未知。"));
  EXPECT_EQ(r.request_state, SubmitRequestState::BlockedBeforeSend);
  EXPECT_TRUE(record_confirms_platform_write_not_sent(r));
  // Now free: the same key may be prepared again.
  EXPECT_TRUE(ledger->append_record(record("b")).success);
}

// Platform order ids may reach the files only as digests, for comparing, and as shortened hints,
// for people to read. This holds for the ids in the attempt's own fields and for one tucked into
// its summary.
TEST_F(LedgerTest, SubmitAttemptKeepsDigestsAndHintsOnly) {
  ASSERT_TRUE(
      ledger->append_record(record("a", "real", LedgerStatus::SubmitInFlight, "1")).success);
  ASSERT_TRUE(
      ledger->append_record(record("b", "real", LedgerStatus::SubmitInFlight, "2")).success);
  SubmitAttempt attempt;
  attempt.success = true;
  // The single id repeats the second entry of the list, so it must add no third digest. The order
  // of the list is kept, and the hint comes from its first entry, not from the single id.
  attempt.platform_order_ids = {"ORDER-AAAA-1", "ORDER-BBBB-2"};
  attempt.platform_order_id = "ORDER-BBBB-2";
  attempt.redacted_summary =
      PlatformJson{{"platform_order_id", "ORDER-BBBB-2"}, {"order_count", 2}};
  ASSERT_TRUE(ledger->record_submit_attempt("a", attempt).success);
  const auto r = stored("a");
  EXPECT_EQ(r.platform_order_digests, (QStringList{platform_order_id_digest("ORDER-AAAA-1"),
                                                   platform_order_id_digest("ORDER-BBBB-2")}));
  EXPECT_EQ(r.platform_order_hint, platform_order_id_hint("ORDER-AAAA-1"));
  EXPECT_EQ(r.platform_order_count, 2);
  EXPECT_FALSE(
      r.redacted_platform_summary["last_submit_attempt"]["summary"].contains("platform_order_id"));
  // The raw journal is searched so that a plain id would be found in whatever member it had
  // slipped into, not just in those checked above.
  const QByteArray journal = ledger_fixture::file_bytes(ledger->journal_path());
  EXPECT_FALSE(journal.contains("ORDER-AAAA-1"));
  EXPECT_FALSE(journal.contains("ORDER-BBBB-2"));

  // Only one id is known here, yet the caller says the submit made three orders. The override wins
  // over the number of ids, so the count is 3 and not 1.
  SubmitAttempt one;
  one.success = true;
  one.platform_order_id = "ORDER-C";
  one.platform_order_count_override = 3;
  ASSERT_TRUE(ledger->record_submit_attempt("b", one).success);
  EXPECT_EQ(stored("b").platform_order_count, 3);
}

// Walks four records through the steps that follow a submit. They use issues "1" to "4" so that
// the open ones do not block each other's append.
TEST_F(LedgerTest, SyncDelayCancelAndReviews) {
  ASSERT_TRUE(
      ledger->append_record(record("none", "real", LedgerStatus::ReceiptAmbiguous, "1")).success);
  auto with_ref = record("ref", "real", LedgerStatus::AcceptedWaitDraw, "2");
  // A digest that is merely present is enough to count as a platform reference; its content is not
  // checked at this step, so a short placeholder does.
  with_ref.platform_order_digest = "abc";
  ASSERT_TRUE(ledger->append_record(with_ref).success);
  ASSERT_TRUE(ledger->append_record(record("done", "real", LedgerStatus::Settled, "3")).success);
  // With no platform reference there is no known order to wait for. Moving "none" to
  // SettlementPending would claim an acceptance that nobody has seen, so it stays
  // ReceiptAmbiguous, whereas "ref" below moves on.
  EXPECT_EQ(ledger->mark_order_sync_pending("none", "").record->status,
            LedgerStatus::ReceiptAmbiguous);
  EXPECT_EQ(ledger->mark_order_sync_pending("ref", "同步中").record->status,
            LedgerStatus::SettlementPending);
  // A final status must survive a late sync notice. The record stays Settled, and the message
  // tells the caller that nothing was rewritten.
  const auto settled = ledger->mark_order_sync_pending("done", "x");
  EXPECT_EQ(settled.message, "订单已经确认终态，无需改写为同步等待。");
  EXPECT_EQ(stored("done").status, LedgerStatus::Settled);

  // A failed cancel without message leaves the review; with one it requires it.
  const auto before = stored("ref").redacted_platform_summary["manual_review"];
  ASSERT_TRUE(ledger->record_cancel_attempt("ref", false).success);
  EXPECT_EQ(stored("ref").redacted_platform_summary["manual_review"], before);
  const auto failed = ledger->record_cancel_attempt("ref", false, "平台拒绝撤单");
  EXPECT_EQ(failed.message, "撤单尝试结果已写入执行账本。");
  EXPECT_TRUE(stored("ref").manual_review_required());

  // A settled record keeps its status; an accepted one becomes "unknown".
  ASSERT_TRUE(ledger->mark_manual_review_required("done", "对账不一致").success);
  EXPECT_EQ(stored("done").status, LedgerStatus::Settled);
  EXPECT_TRUE(stored("done").manual_review_required());
  EXPECT_TRUE(stored("done").precheck_messages.contains("需要人工复核：对账不一致"));
  auto accepted = record("acc", "real", LedgerStatus::AcceptedWaitDraw, "4");
  ASSERT_TRUE(ledger->append_record(accepted).success);
  ASSERT_TRUE(ledger->mark_manual_review_required("acc", "x").success);
  EXPECT_EQ(stored("acc").status, LedgerStatus::Unknown);

  // Lifting the review keeps its reason as last_reason, so the history stays readable after
  // required is cleared. A second call finds nothing to lift and says so with a different message.
  const auto resolved = ledger->mark_manual_review_resolved("done");
  EXPECT_EQ(resolved.message, "执行记录人工复核已解除。");
  const auto review = stored("done").redacted_platform_summary["manual_review"];
  EXPECT_EQ(review["source"], "settlement_reconciliation_resolved");
  EXPECT_EQ(review["last_reason"], "对账不一致");
  EXPECT_EQ(ledger->mark_manual_review_resolved("done").message, "执行记录当前不需要人工复核。");

  // "acc" is Unknown and still under review at this point. A confirmed cancel is a definite
  // outcome, so it ends the order as Cancelled all the same.
  ASSERT_TRUE(ledger->record_cancel_attempt("acc", true, "已撤").success);
  EXPECT_EQ(stored("acc").status, LedgerStatus::Cancelled);
}

// A note is cut to 180 characters before it is compared with those already kept. In the other
// order the 200-character text would never equal its stored 180-character form, and each repeated
// sync would add another copy.
TEST_F(LedgerTest, NotesAreBoundedAndUnique) {
  ASSERT_TRUE(ledger->append_record(record("a", "real", LedgerStatus::AcceptedWaitDraw)).success);
  const QString long_note = QString(200, QChar(u'长'));
  ASSERT_TRUE(ledger->mark_order_sync_pending("a", long_note).success);
  ASSERT_TRUE(ledger->mark_order_sync_pending("a", long_note).success);
  const auto notes = stored("a").precheck_messages;
  EXPECT_EQ(notes.count(long_note.left(180)), 1);
}

// Notes are compared with runs of blanks, tabs and line breaks reduced to one space, and the first
// of equal notes keeps its place. Repeats that were in the list before the step are removed too,
// not only the one being added.
TEST(LedgerNotes, RepeatsGoWhateverTheirBlanksAndTheFirstStays) {
  const struct {
    const char* name;
    // In the third row three stored notes and the added one all reduce to "甲 乙", so a single note
    // is left, and it is kept in the reduced form rather than with the double space of the first.
    QStringList existing;
    QString added;
    QStringList kept;
  } cases[] = {
      {"a repeat added", {"甲", "乙"}, "甲", {"甲", "乙"}},
      {"repeats already kept", {"甲", "甲", "乙", "甲"}, "丙", {"甲", "乙", "丙"}},
      {"the same words in other blanks", {"甲  乙", "甲 乙", " 甲\t乙 "}, "甲\n乙", {"甲 乙"}},
      {"a new note", {"甲"}, "乙", {"甲", "乙"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BettingExecutionLedger ledger(
        ledger_fixture::journal_options(test_runtime::fresh_dir(QStringLiteral("notes"))));
    auto r = record("a", "real", LedgerStatus::AcceptedWaitDraw);
    r.precheck_messages = c.existing;
    ASSERT_TRUE(ledger.append_record(r).success);
    const auto changed = ledger.mark_order_sync_pending("a", c.added);
    ASSERT_TRUE(changed.success);
    // The returned record and the one read afterwards must agree; a difference would mean that the
    // caller is shown notes the ledger does not hold.
    EXPECT_EQ(changed.record->precheck_messages, c.kept);
    EXPECT_EQ(ledger.get_record("a")->precheck_messages, c.kept);
  }
  // Many notes: each kept once, in their order.
  BettingExecutionLedger ledger(
      ledger_fixture::journal_options(test_runtime::fresh_dir(QStringLiteral("notes"))));
  auto r = record("a", "real", LedgerStatus::AcceptedWaitDraw);
  QStringList many;
  // i % 300 makes 400 notes out of 300 different texts: numbers 0 to 99 come twice. The note added
  // next, number 7, is a repeat as well, so exactly 300 remain, and that many are kept without
  // being cut off.
  for (int i = 0; i < 400; ++i) many << QStringLiteral("说明 %1").arg(i % 300);
  r.precheck_messages = many;
  ASSERT_TRUE(ledger.append_record(r).success);
  ASSERT_TRUE(ledger.mark_order_sync_pending("a", "说明 7").success);
  const QStringList kept = ledger.get_record("a")->precheck_messages;
  ASSERT_EQ(kept.size(), 300);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(kept[i], QStringLiteral("说明 %1").arg(i));
}

TEST(LedgerSecrets, NoOperationKeepsASecretOfItsText) {
  // A caller's or a platform's text with credentials in it, through every
  // operation that keeps a text: the note it adds shows the text, redacted,
  // and nothing of the secrets reaches the files.
  const QString text = QStringLiteral("平台说 token=Tok9secretAB12 与 password: Pw7secretCD34");
  using Ledger = BettingExecutionLedger;
  // Each case starts from the status its operation needs: a submit attempt follows an in-flight
  // mark, the others work on an accepted order.
  const struct {
    const char* name;
    LedgerStatus status;
    std::function<BettingExecutionLedgerWriteResult(Ledger&)> step;
    const char* note;  // the note's start; null: the text is kept in the summary only
  } cases[] = {
      {"sync pending", LedgerStatus::AcceptedWaitDraw,
       [&](Ledger& l) { return l.mark_order_sync_pending("a", text); }, "平台说"},
      {"submit attempt", LedgerStatus::SubmitInFlight,
       [&](Ledger& l) {
         SubmitAttempt attempt;
         attempt.response_received = true;
         attempt.message = text;
         return l.record_submit_attempt("a", attempt);
       },
       "真实提交未完成：平台说"},
      {"failed cancel", LedgerStatus::AcceptedWaitDraw,
       [&](Ledger& l) { return l.record_cancel_attempt("a", false, text); }, "撤单未完成：平台说"},
      {"cancel", LedgerStatus::AcceptedWaitDraw,
       [&](Ledger& l) { return l.record_cancel_attempt("a", true, text); }, "撤单成功：平台说"},
      {"status", LedgerStatus::AcceptedWaitDraw,
       [&](Ledger& l) { return l.update_status("a", LedgerStatus::Failed, text); }, "平台说"},
      {"review required", LedgerStatus::AcceptedWaitDraw,
       [&](Ledger& l) { return l.mark_manual_review_required("a", text); }, "需要人工复核：平台说"},
      {"order query", LedgerStatus::AcceptedWaitDraw,
       [&](Ledger& l) {
         PlatformOrderQuerySnapshot query;
         query.answered = true;
         query.message = text;
         return l.update_order_query("a", query);
       },
       nullptr},
      {"stored settlement restored", LedgerStatus::AcceptedWaitDraw,
       [&](Ledger& l) { return l.restore_settled_status_from_existing_summary("a", text); },
       "平台说"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto options =
        ledger_fixture::journal_options(test_runtime::fresh_dir(QStringLiteral("secrets")));
    Ledger ledger(options);
    auto r = record("a", "real", c.status);
    // The digest and the stored settlement are there for the last case, which restores the settled
    // status from a payout already in the summary. The other cases carry them along so that one
    // setup serves all.
    r.platform_order_digest = platform_order_id_digest("ORDER-1");
    r.settlement_payout_text = "19.6";
    r.redacted_platform_summary["settlement"] = PlatformJson{{"payout", "19.6"}};
    ASSERT_TRUE(ledger.append_record(r).success);
    const auto changed = c.step(ledger);
    ASSERT_TRUE(changed.success) << changed.message.toStdString();
    // A second ledger over the same options reads the record from the files, so the notes checked
    // are the stored ones and not those in the first object's memory.
    const auto stored = Ledger(options).get_record("a").value();
    if (c.note) {
      // The note is found by its start alone, because what follows is the redacted text; the mask
      // is checked separately below.
      const auto noted = std::find_if(
          stored.precheck_messages.begin(), stored.precheck_messages.end(),
          [&](const QString& note) { return note.startsWith(QString::fromUtf8(c.note)); });
      ASSERT_NE(noted, stored.precheck_messages.end())
          << stored.precheck_messages.join("|").toStdString();
      EXPECT_TRUE(noted->contains("token=***")) << noted->toStdString();
    }
    const QByteArray journal = ledger_fixture::file_bytes(ledger.journal_path());
    // The harmless words must be present first. Without this check, an operation that dropped the
    // text altogether would pass the two searches for secrets, above all the query case, which has
    // no note to look at.
    ASSERT_TRUE(journal.contains("平台说"));
    EXPECT_FALSE(journal.contains("Tok9secretAB12"));
    EXPECT_FALSE(journal.contains("Pw7secretCD34"));
  }
}

TEST(LedgerOrderIds, AnIdOwnedByAnotherRecordHoldsAcrossReloadsRollbacksAndChanges) {
  // A ledger that has looked up an order id already goes through one step;
  // then, on that object or on a new one, "p" reports order X (and Y) as its
  // receipt, or, knowing no order, hears the platform list X for its issue:
  // an id another record owns is no receipt of "p" and never booked to it.
  using Ledger = BettingExecutionLedger;
  // Builds a successful receipt that names the given orders.
  const auto attempt = [](std::initializer_list<const char*> ids) {
    SubmitAttempt a;
    a.success = true;
    for (const char* id : ids) a.platform_order_ids << id;
    return a;
  };
  // The platform lists the orders, settled, under the issue "p".
  const auto listed = [](std::initializer_list<const char*> ids) {
    std::vector<PlatformOrderRecordSnapshot> orders;
    for (const char* id : ids)
      orders.push_back(ledger_fixture::order(id, "settled", "3.9", "1.9", "p"));
    return ledger_fixture::query(std::move(orders));
  };
  // Ownership can be recorded in two places, the digest list and the single digest. This record
  // can fill either or both, since a lookup that read only one of them would miss an owner.
  const auto holding = [](const QStringList& list, const QString& single) {
    auto r = record("c", "real", LedgerStatus::AcceptedWaitDraw, "3");
    for (const QString& id : list) r.platform_order_digests << platform_order_id_digest(id);
    if (!single.isEmpty()) r.platform_order_digest = platform_order_id_digest(single);
    return r;
  };
  const struct {
    const char* name;
    // The steps return void because a gtest ASSERT needs a void function. A fatal failure inside
    // ends that step only, and the case then goes on to its checks.
    std::function<void(Ledger& self, Ledger& other)> step;
    // True means that no other record owns the id after the step, so "p" may take it; false means
    // that it must be withheld from "p".
    std::array<bool, 2> free;  // X, Y
  } cases[] = {
      {"nothing", [](Ledger&, Ledger&) {}, {true, true}},
      {"taken by a receipt",
       [&](Ledger& self, Ledger&) {
         ASSERT_TRUE(self.record_submit_attempt("a", attempt({"X"})).success);
       },
       {false, true}},
      {"taken by another object's receipt",
       [&](Ledger&, Ledger& other) {
         // The other object does the writing, so self has to notice the change in the files.
         // Trusting what it learned from its earlier lookup would let "p" take X a second time.
         ASSERT_TRUE(other.record_submit_attempt("a", attempt({"X"})).success);
       },
       {false, true}},
      {"given up for another by a later receipt",
       [&](Ledger& self, Ledger&) {
         // The later receipt replaces the earlier one: "a" now holds Y, and X must be released. An
         // index that only ever added entries would keep X taken.
         ASSERT_TRUE(self.record_submit_attempt("a", attempt({"X"})).success);
         ASSERT_TRUE(self.record_submit_attempt("a", attempt({"Y"})).success);
       },
       {true, false}},
      {"booked to another scheme's record by its query",
       [&](Ledger& self, Ledger&) {
         // "q" has the same issue as "p", so the listed order fits both; the different scheme
         // gives it another key, without which the append would be refused as a duplicate.
         auto q = record("q", "real", LedgerStatus::SubmitInFlight, "p");
         q.scheme_id = "scheme-2";
         ASSERT_TRUE(self.append_record(q).success);
         const auto booked = self.update_order_query("q", listed({"X"}));
         ASSERT_EQ(booked.record->platform_order_digest, platform_order_id_digest("X"));
       },
       {false, true}},
      {"appended with it",
       [&](Ledger& self, Ledger&) { ASSERT_TRUE(self.append_record(holding({"Y"}, "")).success); },
       {true, false}},
      {"appended with it as its single digest",
       [&](Ledger& self, Ledger&) { ASSERT_TRUE(self.append_record(holding({}, "X")).success); },
       {false, true}},
      {"appended with it as a single digest beside its list",
       [&](Ledger& self, Ledger&) { ASSERT_TRUE(self.append_record(holding({"Y"}, "X")).success); },
       {false, false}},
      {"receipt rolled back by a failed write",
       [&](Ledger& self, Ledger&) {
         // The receipt succeeds inside the batch but the write after it fails, so the records go
         // back to their former state. What the object remembers about X has to go back with them,
         // or the id would stay taken by nobody.
         ledger_fixture::run_batch_whose_write_fails(
             self, [&] { ASSERT_TRUE(self.record_submit_attempt("a", attempt({"X"})).success); });
       },
       {true, true}},
      {"receipt rolled back with its batch",
       [&](Ledger& self, Ledger&) {
         // An exception thrown in the callback undoes the batch and then reaches the caller, hence
         // EXPECT_THROW around it. X must be free again although the receipt inside had reported
         // success.
         EXPECT_THROW(self.batch_update([&] {
           ASSERT_TRUE(self.record_submit_attempt("a", attempt({"X"})).success);
           throw std::runtime_error("stop");
         }),
                      std::runtime_error);
       },
       {true, true}},
      {"holder dropped by a save",
       [&](Ledger& self, Ledger&) {
         // Saving a list without "a" removes the owner of X outright, not through an operation on
         // that record, and this also has to free the id.
         ASSERT_TRUE(self.record_submit_attempt("a", attempt({"X"})).success);
         auto records = self.load_records();
         std::erase_if(records, [](const auto& r) { return r.execution_id == "a"; });
         self.save_records(records);
       },
       {true, true}},
  };
  // Eleven steps are each tried by receipt and by query, on the old object and on a new one, which
  // makes 44 runs. A fault in the remembered ids shows up on the old object, one in the stored
  // data on both.
  for (const bool by_query : {false, true}) {
    for (const bool reopened : {false, true}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (by_query ? ", by a query" : ", by a receipt") +
                     (reopened ? ", on a new object" : ""));
        const auto options =
            ledger_fixture::journal_options(test_runtime::fresh_dir(QStringLiteral("ids")));
        Ledger self(options);
        Ledger other(options);
        // Each id doubles as the issue, giving three separate keys, and "p" thereby belongs to the
        // issue under which the platform lists its orders.
        for (const char* id : {"a", "w", "p"}) {
          ASSERT_TRUE(
              self.append_record(record(id, "real", LedgerStatus::SubmitInFlight, id)).success);
        }
        // Both objects have looked up an id before the step.
        ASSERT_TRUE(self.record_submit_attempt("w", attempt({"W"})).success);
        ASSERT_TRUE(other.record_submit_attempt("w", attempt({"W"})).success);
        c.step(self, other);
        // Built after the step, so it knows only what reached the files.
        Ledger fresh(options);
        Ledger& probe = reopened ? fresh : self;
        if (by_query) {
          const auto result = probe.update_order_query("p", listed({"X"}));
          ASSERT_TRUE(result.success);
          // If X is free, the query books it and "p" becomes Settled with the payout 3.9. If it is
          // owned, "p" gets neither digest nor payout and ends as ReceiptAmbiguous, since the
          // listed order says nothing about its own.
          const BettingExecutionLedgerRecord& p = *result.record;
          EXPECT_EQ(p.order_digests().contains(platform_order_id_digest("X")), c.free[0]);
          EXPECT_EQ(p.status, c.free[0] ? LedgerStatus::Settled : LedgerStatus::ReceiptAmbiguous);
          EXPECT_EQ(p.settlement_payout_text, c.free[0] ? "3.9" : "");
          EXPECT_EQ(Ledger(options).get_record("p")->status, p.status);
          continue;
        }
        // The receipt names both orders, and each is judged by itself: with X owned and Y free,
        // "p" keeps Y alone and is accepted. With both owned nothing is left to prove acceptance,
        // so even a successful attempt ends as ReceiptAmbiguous.
        const auto result = probe.record_submit_attempt("p", attempt({"X", "Y"}));
        ASSERT_TRUE(result.success);
        const QStringList digests = result.record->platform_order_digests;
        EXPECT_EQ(digests.contains(platform_order_id_digest("X")), c.free[0]);
        EXPECT_EQ(digests.contains(platform_order_id_digest("Y")), c.free[1]);
        EXPECT_EQ(result.record->status, c.free[0] || c.free[1] ? LedgerStatus::AcceptedWaitDraw
                                                                : LedgerStatus::ReceiptAmbiguous);
        EXPECT_EQ(Ledger(options).get_record("p")->platform_order_digests, digests);
      }
    }
  }
}

// Proof that nothing was sent has to be complete, as it allows the same bet to be prepared again.
// The base record has all the parts, and each variant below spoils one of them, which must be
// enough to lose the proof.
TEST(LedgerRecordProof, RecordConfirmsPlatformWriteNotSent) {
  const auto base = [] {
    auto r = record("a", "real", LedgerStatus::Blocked);
    r.redacted_platform_summary["last_submit_attempt"] = {{"request_sent", false}};
    // As the file holds it: the words become the record's typed states.
    return BettingExecutionLedgerRecord::from_dict(r.to_dict());
  };
  EXPECT_TRUE(record_confirms_platform_write_not_sent(base()));
  auto simulation = base();
  simulation.mode = LedgerMode::Simulation;
  auto no_attempt = base();
  no_attempt.redacted_platform_summary.erase("last_submit_attempt");
  // The stage is reset by hand because it was set when base was loaded; erasing the summary entry
  // alone would leave the typed NotSent still vouching for the record.
  no_attempt.submit_stage = SubmitStage::Unsaid;
  auto missing_flag = base();
  missing_flag.submit_stage = SubmitStage::Unsaid;
  auto ambiguous = base();
  ambiguous.redacted_platform_summary["last_submit_attempt"]["order_acceptance_ambiguous"] = true;
  auto in_flight = base();
  // The word has blanks and a capital letter, as a hand-edited or older file might. Passing the
  // record through from_dict again turns it into the typed state, which plain assignment to the
  // summary does not do.
  in_flight.redacted_platform_summary["submit_in_flight"] = {{"request_state", " Unknown "}};
  in_flight = BettingExecutionLedgerRecord::from_dict(in_flight.to_dict());
  auto reference = base();
  // A mere hint of a platform order counts against the proof, since an order can exist only if a
  // request arrived.
  reference.platform_order_hints = {"ab***cd"};
  auto review = base();
  review.redacted_platform_summary["manual_review"] = {{"required", true}};
  auto failed = base();
  failed.status = LedgerStatus::Failed;
  for (const auto& r :
       {simulation, no_attempt, missing_flag, ambiguous, in_flight, reference, review, failed}) {
    EXPECT_FALSE(record_confirms_platform_write_not_sent(r)) << r.to_dict().dump();
  }
}

// Loading does more than copy members: it corrects records of older forms, so what from_dict
// returns can differ from what was stored.
TEST(LedgerRecordRead, RepairsOnLoad) {
  auto legacy = record("a", "real", LedgerStatus::Failed);
  // Failed with an unknown query state and the note that the platform's issue had changed
  // describes a bet stopped before sending. It loads as Blocked and NotSent, with the query state
  // and the old review note gone and a note on the migration added.
  legacy.query_status = "unknown";
  legacy.precheck_messages = {"平台当前期号已变化", "需要人工复核：旧"};
  const auto migrated = BettingExecutionLedgerRecord::from_dict(legacy.to_dict());
  EXPECT_EQ(migrated.status, LedgerStatus::Blocked);
  EXPECT_EQ(migrated.query_status, "");
  EXPECT_EQ(migrated.submit_stage, SubmitStage::NotSent);
  EXPECT_EQ(migrated.to_dict()["redacted_platform_summary"]["last_submit_attempt"]["request_sent"],
            false);
  EXPECT_EQ(migrated.redacted_platform_summary["manual_review"]["source"],
            "legacy_pre_submit_block_migrated");
  EXPECT_TRUE(
      migrated.precheck_messages.contains("提交前未执行：旧版记录确认没有调用平台提交接口。"));
  EXPECT_FALSE(migrated.precheck_messages.contains("需要人工复核：旧"));

  // The stored count is 1, but the attempt's summary says that three orders came back, so the load
  // raises it to 3.
  auto counted = record("b", "real", LedgerStatus::AcceptedWaitDraw);
  counted.platform_order_count = 1;
  counted.redacted_platform_summary["last_submit_attempt"] = {
      {"summary", {{"returned_order_count", 3}}}};
  EXPECT_EQ(BettingExecutionLedgerRecord::from_dict(counted.to_dict()).platform_order_count, 3);
  // Once the summary marks the record as member 2 of a merged batch of three orders, the returned
  // 3 belongs to the batch. The record's own count of 1 is then left alone.
  counted.redacted_platform_summary["last_submit_attempt"]["summary"]["merged_batch_order_count"] =
      3;
  counted.redacted_platform_summary["last_submit_attempt"]["summary"]["merged_batch_member_index"] =
      2;
  EXPECT_EQ(BettingExecutionLedgerRecord::from_dict(counted.to_dict()).platform_order_count, 1);

  // A record that says nothing of its mode loads as a simulation, so a damaged entry cannot pass
  // for a real bet.
  const auto defaults = BettingExecutionLedgerRecord::from_dict({{"execution_id", "c"}});
  EXPECT_EQ(defaults.mode, LedgerMode::Simulation);
  EXPECT_EQ(defaults.status, LedgerStatus::Draft);
  EXPECT_EQ(defaults.multiple, 1);
  // The first load may repair the record, so stability is checked from its result onward: writing
  // and loading once more must change nothing.
  const auto round_trip = BettingExecutionLedgerRecord::from_dict(counted.to_dict());
  EXPECT_EQ(BettingExecutionLedgerRecord::from_dict(round_trip.to_dict()), round_trip);
  // The exact number of stored members is pinned, so adding or dropping one fails here until the
  // stored form is changed on purpose.
  EXPECT_EQ(round_trip.to_dict().size(), 36u);
}

// Every status goes to the file as its word and comes back; older files in
// any case or spacing load; a word no version of ours wrote stays open and
// queried, and goes back to the file as it was.
// A record as the file keeps it, with the stored word of one member replaced.
PlatformJson stored_with(const char* key, const PlatformJson& word) {
  // The word goes in after to_dict, past the typed member, so the tests can store words for which
  // no enum value exists.
  PlatformJson stored = record("a", "real", LedgerStatus::Prechecked).to_dict();
  stored[key] = word;
  return stored;
}

// A ledger file of this version holding the records as stored.
void write_ledger_file(const QString& path, const PlatformJson& stored) {
  ledger_fixture::write_bytes(
      path, QByteArray::fromStdString(
                PlatformJson{{"schema_version", "smart_betting_platform_execution_ledger.v2"},
                             {"records", PlatformJson::array({stored})}}
                    .dump()));
}

TEST(LedgerRecordRead, StatusWordsRoundTrip) {
  using S = LedgerStatus;
  // Known words load after trimming and case folding and are written back in plain form: " Settled
  // " returns as "settled". Foreign words load as Unknown but return untouched, blanks and
  // capitals included. An empty or blank word has nothing to keep and is written as "unknown".
  const struct {
    const char* stored;
    S status;
    const char* written;
  } cases[] = {
      {"draft", S::Draft, "draft"},
      {"prechecked", S::Prechecked, "prechecked"},
      {"blocked", S::Blocked, "blocked"},
      {"submit_in_flight", S::SubmitInFlight, "submit_in_flight"},
      {"submitted", S::Submitted, "submitted"},
      {"accepted_wait_draw", S::AcceptedWaitDraw, "accepted_wait_draw"},
      {"confirmed", S::Confirmed, "confirmed"},
      {"settlement_pending", S::SettlementPending, "settlement_pending"},
      {"receipt_ambiguous", S::ReceiptAmbiguous, "receipt_ambiguous"},
      {"unknown", S::Unknown, "unknown"},
      {"failed", S::Failed, "failed"},
      {"settled", S::Settled, "settled"},
      {"cancelled", S::Cancelled, "cancelled"},
      {" Settled ", S::Settled, "settled"},
      {"SUBMIT_IN_FLIGHT", S::SubmitInFlight, "submit_in_flight"},
      {"\tPrechecked\n", S::Prechecked, "prechecked"},
      {"partially_settled", S::Unknown, "partially_settled"},
      {" Awaiting Audit ", S::Unknown, " Awaiting Audit "},
      {"", S::Unknown, "unknown"},
      {"   ", S::Unknown, "unknown"},
  };
  std::set<S> seen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto read = BettingExecutionLedgerRecord::from_dict(stored_with("status", c.stored));
    EXPECT_EQ(read.status, c.status);
    const PlatformJson written = read.to_dict();
    EXPECT_EQ(written["status"], c.written);
    EXPECT_EQ(BettingExecutionLedgerRecord::from_dict(written), read);
    // A status counts as covered only if the word itself parses to it, not because loading fell
    // back to it.
    if (parse_ledger_status(QString::fromUtf8(c.stored)) == c.status) seen.insert(c.status);
  }
  // This takes Cancelled to be the last enumerator, with values counting up from zero. A new
  // status belongs before it; one placed after it would not be asked for here.
  EXPECT_EQ(seen.size(), std::size_t(S::Cancelled) + 1) << "every status is in the table";
  // An absent status differs from a blank one: it means that the record had not got anywhere yet,
  // so it loads as Draft and not as Unknown.
  PlatformJson missing = record("a").to_dict();
  missing.erase("status");
  EXPECT_EQ(BettingExecutionLedgerRecord::from_dict(missing).status, S::Draft);
}

// A status that cannot be understood is treated as the cautious case: the order stays open, has to
// be queried and counts as having reached the platform. Taking it for a finished order would
// release the key for a second bet.
TEST(LedgerRecordRead, AForeignStatusWordKeepsTheOrderOpenAndComesBackWhole) {
  // A sent real order as a later version might leave it.
  auto sent = record("a", "real", LedgerStatus::ReceiptAmbiguous);
  sent.query_status.clear();
  sent.request_state = SubmitRequestState::ReturnedFailure;
  sent.submit_stage = SubmitStage::Sent;
  sent.redacted_platform_summary["last_submit_attempt"] = {{"response_received", false}};
  PlatformJson stored = sent.to_dict();
  stored["status"] = "Partially_Settled";
  const auto read = BettingExecutionLedgerRecord::from_dict(stored);
  EXPECT_EQ(read.status, LedgerStatus::Unknown);
  EXPECT_TRUE(read.is_open());
  EXPECT_EQ(read.fact_state(), PlatformExecutionFactState::ReceiptAmbiguous);
  EXPECT_TRUE(build_execution_fact(read.status, read.query_status).requires_platform_query);
  EXPECT_TRUE(record_entered_write_path(read));
  EXPECT_FALSE(record_confirms_platform_write_not_sent(read));
  // The whole stored form is compared, so neither the foreign word nor a member next to it may be
  // altered by a load and a write.
  EXPECT_EQ(read.to_dict(), stored);
  // Our own change of the status replaces the word; a review keeps it.
  auto reviewed = read;
  // The status is already Unknown, so setting it again is no change and the foreign word stays.
  // After Settled has replaced it below, the word is gone for good, and Unknown is then written as
  // "unknown".
  reviewed.set_status(LedgerStatus::Unknown);
  EXPECT_EQ(reviewed.to_dict()["status"], "Partially_Settled");
  auto settled = read;
  settled.set_status(LedgerStatus::Settled);
  EXPECT_EQ(settled.to_dict()["status"], "settled");
  settled.set_status(LedgerStatus::Unknown);
  EXPECT_EQ(settled.to_dict()["status"], "unknown");
}

TEST_F(LedgerTest, AFileWithAForeignStatusLoadsOpenAndKeepsItsWord) {
  const QString path = QDir(folder).filePath("older.json");
  BettingExecutionLedgerOptions options;
  options.file_path = path;
  auto foreign = record("a", "real", LedgerStatus::AcceptedWaitDraw);
  foreign.query_status.clear();
  PlatformJson stored = foreign.to_dict();
  stored["status"] = "awaiting_audit";
  write_ledger_file(path, stored);
  BettingExecutionLedger older(options);
  const auto loaded = older.get_record("a");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->is_open());
  // The order's key stays taken, in real and in simulation mode.
  const auto again = older.append_record(record("b", "real", LedgerStatus::Prechecked));
  EXPECT_FALSE(again.success);
  ASSERT_TRUE(again.duplicate_record);
  EXPECT_EQ(again.duplicate_record->execution_id, "a");
  // The mode is part of the key, so the simulation "s" can be appended beside the real "a". Its
  // own foreign status then keeps it open, and "t" is refused in turn.
  auto simulation = record("s", "simulation");
  PlatformJson simulated = simulation.to_dict();
  simulated["status"] = "awaiting_audit";
  ASSERT_TRUE(older.append_record(BettingExecutionLedgerRecord::from_dict(simulated)).success);
  EXPECT_FALSE(older.append_record(record("t", "simulation")).success);
  EXPECT_FALSE(older.mark_submit_in_flight("a").success);
  // A full rewrite for another record puts the record back as it was read.
  const auto on_disk = [&](int index) {
    return json_file::read(older.snapshot_path()).值["records"][index];
  };
  EXPECT_EQ(on_disk(0), stored);
  EXPECT_EQ(on_disk(1)["status"], "awaiting_audit");
  // Our own step, a confirmed cancel, writes our word.
  ASSERT_TRUE(older.record_cancel_attempt("a", true).success);
  EXPECT_EQ(on_disk(0)["status"], "cancelled");
  EXPECT_FALSE(older.get_record("a")->is_open());
}

// Only the word "real", trimmed and in any case, makes a real record; "really" shows that a
// matching start is not enough. A foreign mode, unlike a foreign status, is not kept: "paper" is
// written back as "simulation".
TEST(LedgerRecordRead, ModeWordsRoundTrip) {
  const struct {
    PlatformJson stored;
    LedgerMode mode;
    const char* written;
  } cases[] = {
      {"real", LedgerMode::Real, "real"},
      {" REAL ", LedgerMode::Real, "real"},
      {"Real\n", LedgerMode::Real, "real"},
      {"simulation", LedgerMode::Simulation, "simulation"},
      {"Simulation", LedgerMode::Simulation, "simulation"},
      {"paper", LedgerMode::Simulation, "simulation"},
      {"really", LedgerMode::Simulation, "simulation"},
      {"", LedgerMode::Simulation, "simulation"},
      {nullptr, LedgerMode::Simulation, "simulation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    const auto read = BettingExecutionLedgerRecord::from_dict(stored_with("mode", c.stored));
    EXPECT_EQ(read.mode, c.mode);
    EXPECT_EQ(read.is_real(), c.mode == LedgerMode::Real);
    // Place 5 of the key is the mode in its plain form. Taking the stored spelling instead would
    // give " REAL " and "real" two keys for one order.
    EXPECT_EQ(read.duplicate_key()[5], c.written);
    const PlatformJson written = read.to_dict();
    EXPECT_EQ(written["mode"], c.written);
    EXPECT_EQ(BettingExecutionLedgerRecord::from_dict(written), read);
  }
}

// Were " Real " read as a simulation, the order would hold a simulation key, and "b" would be
// accepted as a second real bet on the same issue.
TEST_F(LedgerTest, ARealOrderStoredInAnotherCaseStillHoldsItsKey) {
  const QString path = QDir(folder).filePath("older.json");
  BettingExecutionLedgerOptions options;
  options.file_path = path;
  PlatformJson stored = record("a", "real", LedgerStatus::AcceptedWaitDraw).to_dict();
  stored["mode"] = " Real ";
  write_ledger_file(path, stored);
  BettingExecutionLedger older(options);
  ASSERT_TRUE(older.get_record("a"));
  EXPECT_TRUE(older.get_record("a")->is_real());
  const auto again = older.append_record(record("b", "real", LedgerStatus::Prechecked));
  EXPECT_FALSE(again.success);
  ASSERT_TRUE(again.duplicate_record);
  EXPECT_EQ(again.duplicate_record->execution_id, "a");
}

// Amounts are reduced to one plain spelling so that equal values give equal texts: separators and
// trailing zeros go and exponents are written out. A redaction mark yields an empty text, as it
// holds no amount, while other text that is no number comes back as it is.
TEST(LedgerAmounts, DecimalTexts) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"2.000", "2"},    {"1,234.500", "1234.5"},
               {"<已脱敏>", ""},  {"已脱敏金额", ""},
               {"***", ""},       {"", ""},
               {"1E+2", "100"},   {"1E-7", "0.0000001"},
               {"-0.50", "-0.5"}, {"abc", "abc"}};
  for (const auto& c : cases) EXPECT_EQ(decimal_text(QString::fromUtf8(c.in)), c.out) << c.in;
  // Text that is no number is still bounded: 40 characters are cut to 32.
  EXPECT_EQ(decimal_text(QString(40, 'x')), QString(32, 'x'));
  EXPECT_EQ(decimal_value(QStringLiteral("<已脱敏>")), Decimal(0));
}

// Three sources in rising order of rank: the plain amount 72, the same amount divided by the
// wallet factor, 72 / 7.2 = 10, and a stated pricing amount of 9, which wins without any division.
TEST(LedgerRecordAmounts, PricingAmount) {
  auto r = record("a");
  r.amount_text = "72";
  EXPECT_EQ(record_pricing_amount(r), Decimal(72));
  r.redacted_platform_summary["submit_context"] = {{"pricing_to_wallet_factor", "7.2"}};
  EXPECT_EQ(record_pricing_amount(r), Decimal(10));
  r.redacted_platform_summary["submit_context"]["actual_pricing_amount_text"] = "9";
  EXPECT_EQ(record_pricing_amount(r), Decimal(9));
}

TEST_F(LedgerTest, LatestRecordBySummary) {
  auto first = record("a", "real", LedgerStatus::Settled, "1");
  first.amount_text = "4";
  auto second = record("b", "real", LedgerStatus::Settled, "1");
  second.amount_text = "4";
  second.execution_id = "b";
  second.rule_id = "r2";
  ASSERT_TRUE(ledger->append_record(first, false).success);
  ASSERT_TRUE(ledger->append_record(second, false).success);
  LedgerSummaryLookup lookup;
  lookup.scheme_id = "scheme-1";
  // "4.00" has to find records stored with "4", so amounts are compared by value and not as text.
  lookup.amount_text = "4.00";
  EXPECT_EQ(ledger->find_latest_record_by_summary(lookup)->execution_id, "b");
  // Both records match, and a caller that needs certainty gets none rather than the latest.
  // Without the flag the one appended last, "b", is returned.
  lookup.require_unique = true;
  EXPECT_FALSE(ledger->find_latest_record_by_summary(lookup).has_value());
  lookup.require_unique = false;
  lookup.amount_text = "5";
  EXPECT_FALSE(ledger->find_latest_record_by_summary(lookup).has_value());
  // Scheme name and issue together find "b" although the lookup still carries the amount "5",
  // which matches neither record. On this route too, two matches give no result once uniqueness is
  // required.
  lookup.scheme_name = "方案一";
  lookup.issue_no = "1";
  EXPECT_EQ(ledger->find_latest_record_by_summary(lookup)->execution_id, "b");
  lookup.require_unique = true;
  EXPECT_FALSE(ledger->find_latest_record_by_summary(lookup).has_value());
  LedgerSummaryLookup near;
  near.scheme_id = "scheme-1";
  // The creation time has to lie close to the given one: 10:00:04 still matches and 10:00:06 does
  // not, so the window closes between the two.
  near.created_near = "2026-01-01 10:00:04";
  EXPECT_TRUE(ledger->find_latest_record_by_summary(near).has_value());
  near.created_near = "2026-01-01 10:00:06";
  EXPECT_FALSE(ledger->find_latest_record_by_summary(near).has_value());
}

}  // namespace
