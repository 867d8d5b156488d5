/*
 * Exercises BettingExecutionLedger through its files. The usual pattern is to change a ledger,
 * then compare the journal's bytes or read it back through a new object on the same folder. The
 * journal holds one JSON event per line, so the number of line feeds tells how many records a step
 * wrote. The tests cover replay, damaged files, duplicate keys, batches with their rollback, and
 * sharing between objects, threads and processes. For the last of these the test binary starts
 * itself again, and LedgerChild plays the process that holds the ledger.
 */
#include "common/json_file.h"
#include "common/时钟工具.h"
#include "execution_ledger_fixture.h"
#include "数据模块/betting_engine_records.h"

#include <QCoreApplication>
#include <QProcess>

#include <array>
#include <functional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

using ledger_fixture::LedgerTest;
using ledger_fixture::record;

TEST_F(LedgerTest, ChangesGoToTheJournalAndSurviveARestart) {
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  ASSERT_TRUE(
      ledger->append_record(record("b", "real", LedgerStatus::Prechecked, "20260101002")).success);
  ASSERT_TRUE(ledger->mark_submit_in_flight("a").success);
  // The default ledger lives in its journal alone until the first compaction.
  EXPECT_FALSE(QFileInfo::exists(ledger->snapshot_path()));
  // A status change is journalled as an upsert of the whole record, so the third event below
  // carries "a" with its new status, not a special kind of event.
  const QList<QByteArray> lines = ledger_fixture::file_bytes(ledger->journal_path()).split('\n');
  ASSERT_EQ(lines.size(), 4);  // three events and the final line feed
  const auto last = json_file::parse(lines[2]);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ((*last)["schema_version"], "smart_betting_platform_execution_ledger.journal.v1");
  EXPECT_EQ((*last)["operation"], "upsert");
  EXPECT_EQ((*last)["record"]["status"], "submit_in_flight");
  EXPECT_FALSE(lines[2].contains(": ")) << "compact JSON";
  // Three events replay to two records: the second upsert of "a" replaces the first in place, so
  // "a" keeps its position ahead of "b".
  const auto records = reopen()->load_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].status, LedgerStatus::SubmitInFlight);
  EXPECT_TRUE(QFileInfo::exists(ledger->snapshot_path() + ".lock"));
  // An unchanged ledger writes nothing.
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  // Saving compares the records with those already held. These are equal, so not even a repeated
  // event may be added.
  ledger->save_records(ledger->load_records());
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
}

// Each change, made twice: the first appends the record once, the second
// finds nothing to change and leaves the files and the record's time alone.
// A ledger whose folder does not exist yet makes it on its first write.
TEST_F(LedgerTest, AJournalInAFolderNotYetMadeIsWritten) {
  // Neither of the two folder levels exists, so the first append has to create both before it can
  // open the journal.
  const QString deeper = QDir(folder).filePath(QStringLiteral("new/deeper"));
  BettingExecutionLedger fresh(ledger_fixture::journal_options(deeper));
  ASSERT_TRUE(fresh.append_record(record("a")).success);
  ASSERT_TRUE(fresh.mark_submit_in_flight("a").success);
  const auto records =
      BettingExecutionLedger(ledger_fixture::journal_options(deeper)).load_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, LedgerStatus::SubmitInFlight);
}

TEST_F(LedgerTest, AChangeMadeAgainWritesNothing) {
  PlatformOrderQuerySnapshot query;
  query.platform_id = "blueprint";
  query.answered = true;
  PlatformOrderRecordSnapshot order;
  order.platform_order_id = "880001";
  order.issue_no = "20260101001";
  order.status = PlatformOrderStatus::Confirmed;
  order.raw_status_text = "0";
  query.records = {order};
  query.total = 1;
  using Change = std::function<BettingExecutionLedgerWriteResult(BettingExecutionLedger&)>;
  const struct {
    const char* name;
    Change change;
  } cases[] = {
      {"status",
       [](auto& l) { return l.update_status("a", LedgerStatus::Confirmed, "平台已受理。"); }},
      {"failed status",
       [](auto& l) { return l.update_status("b", LedgerStatus::Failed, "平台订单失败。"); }},
      {"manual review",
       [](auto& l) {
         return l.mark_manual_review_required("c", "需要核对。", "test", "请核对。");
       }},
      {"order query", [&](auto& l) { return l.update_order_query("d", query); }},
  };
  // The four records share one issue, so the duplicate check is switched off; with it on, "b"
  // would be refused because of "a".
  for (const char* id : {"a", "b", "c", "d"}) {
    ASSERT_TRUE(
        ledger->append_record(record(id, "real", LedgerStatus::AcceptedWaitDraw), false).success);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, since the journal grows as the cases run: four lines after the
    // seeding, five after the first change, and so on.
    const qsizetype lines = ledger_fixture::file_bytes(ledger->journal_path()).count('\n');
    const BettingExecutionLedgerWriteResult first = c.change(*ledger);
    ASSERT_TRUE(first.success) << first.message.toStdString();
    EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()).count('\n'), lines + 1);
    const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
    // With the clock an hour ahead, a repeat that stamped a new update time would differ from the
    // first result, both in the file and in the returned record.
    const 时钟::测试时钟 later(QDateTime::currentDateTimeUtc().addSecs(3600));
    const BettingExecutionLedgerWriteResult again = c.change(*ledger);
    EXPECT_TRUE(again.success);
    EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
    ASSERT_TRUE(again.record && first.record);
    EXPECT_EQ(*again.record, *first.record);
  }
  // A real change still goes to the disk.
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  // The first case left "a" at Confirmed, so Unknown is a real difference and costs exactly one
  // more line.
  ASSERT_TRUE(ledger->update_status("a", LedgerStatus::Unknown, "").success);
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()).count('\n'), before.count('\n') + 1);
}

// A record handed out is a value of its own, summary included: a later
// change of the ledger's record leaves an earlier answer and a loaded copy as
// they were, and a caller's change of its copy stays out of the ledger until
// saved, when it is written like any change.
TEST_F(LedgerTest, ARecordHandedOutKeepsItsSummaryApartFromTheLedgers) {
  ASSERT_TRUE(
      ledger->append_record(record("a", "real", LedgerStatus::AcceptedWaitDraw), false).success);
  const auto first = ledger->mark_order_sync_pending("a", "同步一");
  ASSERT_TRUE(first.success && first.record);
  // Kept as text, so that the comparison cannot follow a later change through JSON shared with the
  // ledger's record.
  const std::string answered = first.record->redacted_platform_summary.dump();
  std::vector<BettingExecutionLedgerRecord> loaded = ledger->load_records();
  // Changes the summary inside the ledger while `first` and `loaded` are still held. Both must
  // keep the old text, while the files show the review mark.
  ASSERT_TRUE(ledger->mark_manual_review_required("a", "需要核对。", "test", "请核对。").success);
  EXPECT_EQ(first.record->redacted_platform_summary.dump(), answered);
  EXPECT_EQ(loaded[0].redacted_platform_summary.dump(), answered);
  EXPECT_TRUE(stored("a").manual_review_required());

  loaded = ledger->load_records();
  const std::string held = loaded[0].redacted_platform_summary.dump();
  // Edits the caller's copy alone. The ledger must still answer with the held text until
  // save_records takes the copy in and writes one event for it.
  loaded[0].redacted_platform_summary["caller_note"] = "mine";
  EXPECT_EQ(ledger->get_record("a")->redacted_platform_summary.dump(), held);
  const qsizetype lines = ledger_fixture::file_bytes(ledger->journal_path()).count('\n');
  ledger->save_records(loaded);
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()).count('\n'), lines + 1);
  EXPECT_EQ(reopen()->get_record("a")->redacted_platform_summary["caller_note"], "mine");
}

// A batch writes only what it changed, in ledger order: records new to the
// journal replay at its end in the order they were added, whatever their ids.
TEST_F(LedgerTest, ABatchWritesItsChangedRecordsInLedgerOrder) {
  ASSERT_TRUE(
      ledger->append_record(record("m", "real", LedgerStatus::Prechecked, "20260101001")).success);
  ASSERT_TRUE(
      ledger->append_record(record("n", "real", LedgerStatus::Prechecked, "20260101002")).success);
  const qsizetype before = ledger_fixture::file_bytes(ledger->journal_path()).count('\n');
  // Four changes touch three records. "z" is both added and marked, but it is written once in its
  // final state, so the journal grows by three lines, not four.
  ledger->batch_update([&] {
    ASSERT_TRUE(ledger->append_record(record("z", "real", LedgerStatus::Prechecked, "20260101003"))
                    .success);
    ASSERT_TRUE(ledger->append_record(record("a", "real", LedgerStatus::Prechecked, "20260101004"))
                    .success);
    ASSERT_TRUE(ledger->mark_submit_in_flight("n").success);
    ASSERT_TRUE(ledger->mark_submit_in_flight("z").success);
  });
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()).count('\n'), before + 3);
  QStringList ids;
  for (const auto& r : reopen()->load_records()) ids << r.execution_id;
  // "n" was changed in the batch but keeps its old place. "z" comes before "a" because it was
  // added first; sorting by id would put "a" at the front.
  EXPECT_EQ(ids, (QStringList{"m", "n", "z", "a"}));
  EXPECT_EQ(reopen()->get_record("z")->status, LedgerStatus::SubmitInFlight);
  EXPECT_FALSE(reopen()->get_record("missing"));
}

TEST_F(LedgerTest, AnExplicitPathKeepsAFullSnapshot) {
  // incremental_journal keeps its default here. The append then writes the complete record list to
  // the snapshot file, and no journal appears beside it.
  BettingExecutionLedgerOptions options;
  options.file_path = QDir(folder).filePath("plain.json");
  BettingExecutionLedger plain(options);
  ASSERT_TRUE(plain.append_record(record("a")).success);
  const auto file = json_file::read(plain.snapshot_path());
  ASSERT_EQ(file.状态, json_file::读取状态::正常);
  EXPECT_EQ(file.值["schema_version"], "smart_betting_platform_execution_ledger.v2");
  EXPECT_EQ(file.值["records"][0]["execution_id"], "a");
  EXPECT_FALSE(QFileInfo::exists(plain.journal_path()));
}

TEST_F(LedgerTest, ACorruptSnapshotAndJunkLinesLeaveTheRestOfTheJournal) {
  const QString snapshot = ledger->snapshot_path();
  // An unreadable snapshot must count as holding no records; it must not stop the journal from
  // being replayed.
  ledger_fixture::write_bytes(snapshot, "{not json");
  const auto upsert = [](const BettingExecutionLedgerRecord& r) {
    return QByteArray::fromStdString(
               PlatformJson{{"operation", "upsert"}, {"record", r.to_dict()}}.dump()) +
           "\n";
  };
  QByteArray journal;
  journal += upsert(record("a"));
  // Three kinds of junk follow: text that is not JSON, JSON that is not an object, and an object
  // whose record is not one. Each is skipped by itself and the lines after it still count.
  journal += "garbage line\n";
  journal += "[1,2]\n";
  journal += R"({"operation":"upsert","record":"no object"})"
             "\n";
  journal += upsert(record("b"));
  // The operation is matched without regard to case or surrounding spaces, so this does remove
  // "a".
  journal += R"({"operation":" DELETE ","execution_id":"a"})"
             "\n";
  journal += upsert(record("c"));
  journal += upsert(record("a", "simulation"));  // back after its delete: at the end
  ledger_fixture::write_bytes(ledger->journal_path(), journal);
  // Traced through: "a" and "b" go in, "a" is deleted, "c" is added, and "a" returns behind it,
  // which gives b, c, a. The simulation mode shows that the returned "a" is the later record.
  const auto records = reopen()->load_records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].execution_id, "b");
  EXPECT_EQ(records[1].execution_id, "c");
  EXPECT_EQ(records[2].execution_id, "a");
  EXPECT_EQ(records[2].mode, LedgerMode::Simulation);
}

TEST_F(LedgerTest, ATornLastLineNeverSwallowsTheNextEvent) {
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  // A crash cut the next write short: half an event without its line feed.
  QFile file(ledger->journal_path());
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(
      R"({"schema_version":"smart_betting_platform_execution_ledger.journal.v1","operation":"ups)");
  file.close();
  auto later = reopen();
  // The half event is passed over on reading and costs nothing but itself.
  ASSERT_EQ(later->load_records().size(), 1u);
  // Written straight after the fragment, the event for "b" would join it into one unreadable line
  // and be lost on the next load. Ending the fragment with a line feed would not be enough either,
  // because the check below wants each non-empty line to parse.
  ASSERT_TRUE(later->append_record(record("b", "real", LedgerStatus::Prechecked, "2")).success);
  const auto records = reopen()->load_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].execution_id, "b");
  // Every line is whole again.
  for (const QByteArray& line : ledger_fixture::file_bytes(later->journal_path()).split('\n')) {
    if (!line.isEmpty()) {
      EXPECT_TRUE(json_file::parse(line).has_value()) << line.toStdString();
    }
  }

  // A whole event that lost only its line feed is kept and ended.
  ASSERT_TRUE(file.open(QIODevice::Append));
  // Unlike the fragment above, this event is complete, so it must not be cut away. The append of
  // "d" has to end the line first, and "c" then stands before "d".
  file.write(QByteArray::fromStdString(
      PlatformJson{{"operation", "upsert"},
                   {"record", record("c", "real", LedgerStatus::Prechecked, "3").to_dict()}}
          .dump()));
  file.close();
  auto third = reopen();
  ASSERT_TRUE(third->append_record(record("d", "real", LedgerStatus::Prechecked, "4")).success);
  QStringList ids;
  for (const auto& r : reopen()->load_records()) ids << r.execution_id;
  EXPECT_EQ(ids, (QStringList{"a", "b", "c", "d"}));
}

TEST_F(LedgerTest, DuplicateRulesOfRealAndSimulationRecords) {
  // Blocked alone does not free the key. The stage must also say that nothing was sent, since
  // otherwise an order might exist on the platform.
  const auto blocked_not_sent = [] {
    auto r = record("old", "real", LedgerStatus::Blocked);
    r.submit_stage = SubmitStage::NotSent;
    return r;
  };
  // A real record holds its key even when failed or cancelled; the exception is a blocked one
  // marked as not sent. A simulation record holds its key while it is open, and the two modes
  // never compete. A null message means the text is not checked for that case.
  const struct {
    const char* name;
    BettingExecutionLedgerRecord existing;
    BettingExecutionLedgerRecord added;
    bool accepted;
    const char* message;
  } cases[] = {
      {"settled real", record("old", "real", LedgerStatus::Settled), record("new"), false,
       "同一方案、平台、玩法和期号已经存在执行记录，不能重复进入提交链路。"},
      {"failed real", record("old", "real", LedgerStatus::Failed), record("new"), false, nullptr},
      {"cancelled real", record("old", "real", LedgerStatus::Cancelled), record("new"), false,
       nullptr},
      {"blocked real, proven unsent", blocked_not_sent(), record("new"), true, nullptr},
      {"blocked real without attempt", record("old", "real", LedgerStatus::Blocked), record("new"),
       false, nullptr},
      {"closed simulation", record("old", "simulation", LedgerStatus::Settled),
       record("new", "simulation"), true, nullptr},
      {"open simulation", record("old", "simulation", LedgerStatus::Prechecked),
       record("new", "simulation"), false,
       "同一方案、平台、玩法和期号已经存在未关闭执行记录，不能重复进入提交链路。"},
      {"modes never collide", record("old", "simulation", LedgerStatus::Prechecked), record("new"),
       true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BettingExecutionLedger fresh(
        ledger_fixture::journal_options(test_runtime::fresh_dir(QStringLiteral("dup"))));
    ASSERT_TRUE(fresh.append_record(c.existing, false).success);
    const auto result = fresh.append_record(c.added);
    EXPECT_EQ(result.success, c.accepted);
    if (c.message) {
      EXPECT_EQ(result.message, c.message);
    }
    if (!c.accepted) {
      // The refusal hands back the record that holds the key, so a caller can tell what it ran
      // into.
      ASSERT_TRUE(result.duplicate_record.has_value());
      EXPECT_EQ(result.duplicate_record->execution_id, "old");
      EXPECT_EQ(fresh.load_records().size(), 1u) << "nothing stored";
    }
  }
}

TEST(LedgerDuplicateKey, HoldsAcrossReloadsRollbacksAndKeyChanges) {
  // A ledger that has looked up its keys already goes through one step; then
  // a real record of each issue is tried on it, and on a new object.
  using Ledger = BettingExecutionLedger;
  const auto of_issue = [](const QString& id, const QString& issue) {
    return record(id, "real", LedgerStatus::Prechecked, issue);
  };
  // Works only while no journal file exists, as the folder takes its path. That is why the seed
  // below goes into the snapshot.
  const auto journal_blocked = [](Ledger& l, const std::function<void()>& body) {
    // A folder where the journal goes: the write fails and is rolled back.
    ASSERT_TRUE(QDir().mkpath(l.journal_path()));
    EXPECT_THROW(body(), LedgerWriteError);
    ASSERT_TRUE(QDir().rmdir(l.journal_path()));
  };
  const struct {
    const char* name;
    std::function<void(Ledger& self, Ledger& other)> step;
    // True where a new real record of that issue must be accepted after the step.
    std::array<bool, 3> free;  // issues "0" (the seed's), "1", "2"
  } cases[] = {
      {"nothing", [](Ledger&, Ledger&) {}, {false, true, true}},
      {"appended by this object",
       [&](Ledger& self, Ledger&) { ASSERT_TRUE(self.append_record(of_issue("a", "1")).success); },
       {false, false, true}},
      {"appended by another object",
       [&](Ledger&, Ledger& other) {
         ASSERT_TRUE(other.append_record(of_issue("a", "1")).success);
       },
       {false, false, true}},
      {"replaced by another object's save",
       [&](Ledger&, Ledger& other) { other.save_records({of_issue("a", "2")}); },
       {true, true, false}},
      // After each rollback another object appends: the record rolled back
      // stood where that one stands now.
      {"append rolled back by a failed write",
       [&](Ledger& self, Ledger& other) {
         // "a" is rolled back, then "b" from the other object takes the same position. A key
         // lookup that still pointed there for issue 1 would find "b" and wrongly report issue 1
         // as taken.
         journal_blocked(self, [&] { self.append_record(of_issue("a", "1")); });
         ASSERT_TRUE(other.append_record(of_issue("b", "2")).success);
       },
       {false, true, false}},
      {"batch rolled back by an error",
       [&](Ledger& self, Ledger& other) {
         EXPECT_THROW(self.batch_update([&] {
           ASSERT_TRUE(self.append_record(of_issue("a", "1")).success);
           // Here the append itself succeeded and the batch is undone by the error, so the key
           // must go through the batch's own rollback, not a failed write.
           throw std::runtime_error("stop");
         }),
                      std::runtime_error);
         ASSERT_TRUE(other.append_record(of_issue("b", "2")).success);
       },
       {false, true, false}},
      {"key changed by a save",
       [&](Ledger& self, Ledger&) {
         ASSERT_TRUE(self.append_record(of_issue("a", "1")).success);
         // "a" keeps its id but moves from issue 1 to issue 2, so its old key has to be released
         // and the new one taken.
         self.save_records({of_issue("seed", "0"), of_issue("a", "2")});
       },
       {false, true, false}},
      {"key changed by another object's save",
       [&](Ledger& self, Ledger& other) {
         ASSERT_TRUE(self.append_record(of_issue("a", "1")).success);
         // The same move made through the other object: `self` must notice that the files changed
         // and not answer from the keys it already knows.
         other.save_records({of_issue("seed", "0"), of_issue("a", "2")});
       },
       {false, true, false}},
      {"record dropped by a save",
       [&](Ledger& self, Ledger&) {
         ASSERT_TRUE(self.append_record(of_issue("a", "1")).success);
         ASSERT_TRUE(self.append_record(of_issue("b", "2")).success);
         // Dropping "a" moves "b" up one position, so the stored positions of the remaining
         // records change too, not just the key that goes away.
         self.save_records({of_issue("seed", "0"), of_issue("b", "2")});
       },
       {false, true, false}},
  };
  const QString issues[] = {"0", "1", "2"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = ledger_fixture::journal_options(test_runtime::fresh_dir(QStringLiteral("keys")));
    // The seed in the snapshot, as compaction leaves it; no journal yet.
    auto full = options;
    // Without the journal, save_records writes the seed to the snapshot file that both ledgers
    // below then load.
    full.incremental_journal = false;
    Ledger(full).save_records({of_issue("seed", "0")});
    Ledger self(options);
    Ledger other(options);
    // This lookup makes each object build its keys before the step. Without it they would be built
    // afterwards from the final records, and a stale key could not show up.
    for (Ledger* l : {&self, &other}) ASSERT_TRUE(l->find_submission_duplicate(of_issue("p", "0")));
    c.step(self, other);
    // Made after the step, so it knows just what the files hold. If `fresh` is right and `self` is
    // wrong, the fault lies in memory, not on disk.
    Ledger fresh(options);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(issues[i].toStdString());
      // Both lookups must come before the append of the same issue, because that append takes the
      // key.
      EXPECT_EQ(!fresh.find_submission_duplicate(of_issue("p", issues[i])), c.free[i]);
      EXPECT_EQ(!self.find_submission_duplicate(of_issue("p", issues[i])), c.free[i]);
      EXPECT_EQ(self.append_record(of_issue("new-" + issues[i], issues[i])).success, c.free[i]);
      // Whatever went in holds its key at once.
      EXPECT_FALSE(self.append_record(of_issue("again-" + issues[i], issues[i])).success);
    }
  }
}

TEST_F(LedgerTest, AnIdIsAppendedOnce) {
  // A writer that cannot tell whether its append landed tries again; a
  // second copy would replace the first on replay, in-flight mark and all.
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  ASSERT_TRUE(ledger->mark_submit_in_flight("a").success);
  // With the duplicate check off, the id alone must be enough to refuse the record.
  for (const bool reject : {true, false}) {
    const auto again = ledger->append_record(record("a"), reject);
    EXPECT_FALSE(again.success);
    ASSERT_TRUE(again.duplicate_record.has_value());
    // The answer carries the stored record with its in-flight mark, not the fresh draft that was
    // passed in, so a retrying writer sees how far the first one got.
    EXPECT_EQ(again.duplicate_record->status, LedgerStatus::SubmitInFlight);
  }
  ASSERT_EQ(reopen()->load_records().size(), 1u);
  EXPECT_EQ(stored("a").status, LedgerStatus::SubmitInFlight);
}

TEST_F(LedgerTest, LocalBetsAlwaysAppend) {
  betting_engine_records::BetRecord bet;
  bet.record_id = "R20260101";
  bet.scheme_id = "scheme-1";
  bet.issue_number = "1";
  bet.bet_amount = Decimal::parse("2.000");
  bet.bet_content = "12345";
  ASSERT_TRUE(ledger->record_local_bet(bet).success);
  // The very same bet again: neither its record_id nor the scheme and issue it shares with the
  // first holds it back.
  const auto second = ledger->record_local_bet(bet);
  ASSERT_TRUE(second.success);
  EXPECT_EQ(second.record->status, LedgerStatus::Submitted);
  // The amount is stored in its shortest form, so 2.000 becomes "2".
  EXPECT_EQ(second.record->amount_text, "2");
  // The hint keeps the first and last three characters of the id, so R20260101 becomes R20***101.
  // For the bet content, "12345", the check is on its length.
  EXPECT_EQ(second.record->redacted_platform_summary["record_id_hint"], "R20***101");
  EXPECT_EQ(second.record->redacted_platform_summary["bet_content_length"], 5);
  EXPECT_EQ(ledger->load_records().size(), 2u);
}

TEST_F(LedgerTest, UnknownIdsAreRefusedWithoutAWrite) {
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  // The calls all run while this list is built, before the first check. An unknown id comes back
  // as a failed result, not as an exception.
  for (const auto& result :
       {ledger->mark_submit_in_flight("nope"), ledger->mark_manual_review_required("nope", "x"),
        ledger->record_cancel_attempt("nope", true),
        ledger->update_order_query("nope", PlatformOrderQuerySnapshot{})}) {
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "未找到对应执行账本记录。");
    EXPECT_FALSE(result.record.has_value());
  }
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
}

TEST_F(LedgerTest, AnErrorInsideABatchWritesNothing) {
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  EXPECT_THROW(ledger->batch_update([&] {
    ASSERT_TRUE(ledger->mark_submit_in_flight("a").success);
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
  // Asked of the same object: the mark set inside the batch must be gone from memory as well as
  // absent from the file.
  EXPECT_EQ(ledger->get_record("a")->status, LedgerStatus::Prechecked);

  // Nested scopes write once, at the end of the outermost.
  ledger->batch_update([&] {
    ledger->batch_update([&] { ASSERT_TRUE(ledger->mark_submit_in_flight("a").success); });
    // The inner scope has ended, yet nothing is on disk. Reads inside the batch already see the
    // pending changes, which is why two records load below.
    EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
    ASSERT_TRUE(ledger->append_record(record("b", "real", LedgerStatus::Prechecked, "2")).success);
    EXPECT_EQ(ledger->load_records().size(), 2u);
  });
  // One line for the mark on "a" and one for the new "b".
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()).count('\n'), before.count('\n') + 2);
  EXPECT_EQ(stored("a").status, LedgerStatus::SubmitInFlight);
}

TEST(LedgerBatch, AFailedBatchLeavesTheRecordsAsTheFilesHoldThem) {
  using Ledger = BettingExecutionLedger;
  // "a" and "b" are each changed twice, so a rollback must return to the state before the first
  // change, not merely undo the last one. "d" is new and must vanish entirely.
  const auto changes = [](Ledger& l) {
    ASSERT_TRUE(l.mark_order_sync_pending("a", "同步").success);
    ASSERT_TRUE(l.mark_order_sync_pending("a", "再同步").success);
    ASSERT_TRUE(l.mark_submit_in_flight("b").success);
    SubmitAttempt sent;
    sent.success = true;
    sent.platform_order_id = "ORDER-B";
    ASSERT_TRUE(l.record_submit_attempt("b", sent).success);
    ASSERT_TRUE(l.append_record(record("d", "real", LedgerStatus::Prechecked, "4")).success);
  };
  const struct {
    const char* name;
    std::function<void(Ledger&)> fail;
  } cases[] = {
      {"its write fails",
       [&](Ledger& l) { ledger_fixture::run_batch_whose_write_fails(l, [&] { changes(l); }); }},
      {"its body throws",
       [&](Ledger& l) {
         EXPECT_THROW(l.batch_update([&] {
           changes(l);
           throw std::runtime_error("stop");
         }),
                      std::runtime_error);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto options =
        ledger_fixture::journal_options(test_runtime::fresh_dir(QStringLiteral("batch")));
    Ledger ledger(options);
    ASSERT_TRUE(
        ledger.append_record(record("a", "real", LedgerStatus::AcceptedWaitDraw, "1")).success);
    ASSERT_TRUE(ledger.append_record(record("b", "real", LedgerStatus::Prechecked, "2")).success);
    ASSERT_TRUE(
        ledger.append_record(record("c", "simulation", LedgerStatus::Submitted, "3")).success);
    // The indexes are made before the batch.
    ASSERT_TRUE(
        ledger.find_submission_duplicate(record("x", "real", LedgerStatus::Prechecked, "1")));
    // Records and journal bytes are both kept, as the rollback has to hold in memory and on disk
    // alike.
    const auto before = ledger.load_records();
    const QByteArray journal = ledger_fixture::file_bytes(ledger.journal_path());

    c.fail(ledger);
    EXPECT_EQ(ledger_fixture::file_bytes(ledger.journal_path()), journal);
    EXPECT_EQ(ledger.load_records(), before);
    // A new object reads the files, which shows that they agree with the rolled-back memory.
    EXPECT_EQ(Ledger(options).load_records(), before);
    // Nothing of the batch holds: "b" is sent again from its draft, "d" is free.
    EXPECT_FALSE(
        ledger.find_submission_duplicate(record("y", "real", LedgerStatus::Prechecked, "4")));
    // The same changes, now outside a batch, succeed only if the rollback was complete: a leftover
    // "d", for one, would make its append fail. Afterwards memory and files must match again.
    changes(ledger);
    EXPECT_EQ(Ledger(options).load_records(), ledger.load_records());
  }
}

TEST_F(LedgerTest, TwoObjectsOnTwoThreadsLoseNoAppend) {
  // Each thread its own ledger object on the same files: the path's lock
  // serialises them and each sees the other's appends.
  const auto writer = [this](int first) {
    // Made inside the thread, so no ledger object is shared between threads; they meet only at the
    // files.
    BettingExecutionLedger own(ledger_fixture::journal_options(folder));
    // The number serves as both id and issue, and the ranges 0 to 39 and 1000 to 1039 do not
    // overlap. No append can therefore be refused as a duplicate, and a count below 80 means a
    // lost write.
    for (int i = first; i < first + 40; ++i) {
      ASSERT_TRUE(own.append_record(record(QString::number(i), "real", LedgerStatus::Prechecked,
                                           QString::number(i)))
                      .success);
    }
  };
  std::thread a(writer, 0);
  std::thread b(writer, 1000);
  a.join();
  b.join();
  EXPECT_EQ(reopen()->load_records().size(), 80u);
}

// Started again as its own child: holds the ledger until its input ends.
TEST(LedgerChild, HoldsTheLedger) {
  // Unset in an ordinary run, where this test skips itself; otherwise it would wait on standard
  // input.
  const QString path = qEnvironmentVariable("VELQUA_LEDGER_HOLD_PATH");
  if (path.isEmpty()) GTEST_SKIP() << "only as the child of the lock test";
  BettingExecutionLedgerOptions options;
  options.file_path = path;
  options.incremental_journal = true;
  BettingExecutionLedger held(options);
  // The ledger stays locked for as long as the batch body runs, so waiting inside the body is what
  // holds it.
  held.batch_update([] {
    // Printed inside the batch, so the parent reads it only once the lock is held. The flush is
    // needed because output to a pipe is buffered and the parent would otherwise wait in vain.
    std::printf("ready\n");
    std::fflush(stdout);
    // Ends when the parent closes its side of the pipe, which also happens if the parent dies, so
    // the child does not linger.
    while (std::getchar() != EOF) {
    }
  });
}

TEST_F(LedgerTest, ASecondProcessHoldingTheLedgerRefusesAndChangesNothing) {
  ASSERT_TRUE(ledger->append_record(record("a")).success);
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELQUA_LEDGER_HOLD_PATH", ledger->snapshot_path());
  child.setProcessEnvironment(env);
  // The filter limits the child to the holding test, so it does not run this test again and start
  // children of its own.
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=LedgerChild.HoldsTheLedger"});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray out;
  // Output may arrive in pieces and is mixed with the test framework's own lines, so it is
  // collected until the word appears. Each wait is limited to 30 seconds.
  while (!out.contains("ready") && child.waitForReadyRead(30000))
    out += child.readAllStandardOutput();
  ASSERT_TRUE(out.contains("ready")) << child.readAllStandardError().toStdString();

  try {
    // A plain try block is used here because the message shown to the user is checked as well as
    // the type.
    ledger->mark_submit_in_flight("a");
    ADD_FAILURE() << "the ledger was not refused";
  } catch (const LedgerBusyError& error) {
    EXPECT_EQ(error.消息(), "真实投注执行账本正在被另一个软件进程使用，请稍后重试。");
  }
  EXPECT_THROW(ledger->append_record(record("b", "real", LedgerStatus::Prechecked, "2")),
               LedgerBusyError);
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);

  // Closing the child's input ends its loop and with it the batch. Waiting for the child to exit
  // makes sure the lock is released before the next attempt.
  child.closeWriteChannel();
  ASSERT_TRUE(child.waitForFinished(30000));
  // The same object that was refused must work again without being reopened, and the earlier
  // refusal must have left no trace of its mark.
  ASSERT_TRUE(ledger->mark_submit_in_flight("a").success);
  EXPECT_EQ(stored("a").status, LedgerStatus::SubmitInFlight);
}

}  // namespace
