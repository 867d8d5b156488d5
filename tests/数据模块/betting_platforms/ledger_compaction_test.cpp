/*
 * Checks how the ledger moves settled or never sent records out of its hot part into archive files
 * once a write takes the count past a trigger, what has to stay hot, and what survives when the
 * write fails. The usual path is to save records through one ledger object, load them in a second
 * one and make one more write there. The load matters because an object archives what it found at
 * its first load, not what it added itself. Later objects then read the same folder to show that
 * the result is on the disk.
 */
#include "common/json_file.h"
#include "execution_ledger_fixture.h"

#include <gtest/gtest.h>

namespace {

using ledger_fixture::LedgerTest;
using ledger_fixture::record;

// `count` records, the first `safe` of them settled real orders (issue = index).
std::vector<BettingExecutionLedgerRecord> hot_records(int count, int safe) {
  std::vector<BettingExecutionLedgerRecord> records;
  for (int i = 0; i < count; ++i) {
    // Four digit padding gives ids such as "r0799" that sort as text in index order, while the
    // issue stays the bare number, so index 799 has issue "799" and no two records share an issue.
    auto r = record(QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0')), "real",
                    i < safe ? LedgerStatus::Settled : LedgerStatus::AcceptedWaitDraw,
                    QString::number(i));
    records.push_back(r);
  }
  return records;
}

// A missing folder gives an empty list too, so this can be asked before anything was archived.
QStringList archive_files(const BettingExecutionLedger& ledger, const char* pattern) {
  return QDir(ledger.archive_folder()).entryList({QString::fromLatin1(pattern)}, QDir::Files);
}

TEST_F(LedgerTest, CompactionArchivesTheOldestSafeRecords) {
  auto records = hot_records(3000, 800);
  // A blocked order that provably never left: archived, its key stays free.
  records[799].status = LedgerStatus::Blocked;
  // The early date makes the record at index 799 the oldest, so it must leave first although it
  // stands behind 799 others.
  records[799].created_at = "2025-01-01T00:00:00";
  records[799].submit_stage = SubmitStage::NotSent;
  ledger->save_records(records);
  EXPECT_TRUE(archive_files(*ledger, "*.json").isEmpty()) << "3000 records never compact";

  auto later = reopen();
  ASSERT_EQ(later->load_records().size(), 3000u);
  ASSERT_TRUE(
      later->append_record(record("new", "real", LedgerStatus::Prechecked, "new-issue")).success);
  const auto hot = later->load_records();
  // 3000 loaded plus one appended is 3001; the hot part is cut to 2500, so 501 records leave.
  ASSERT_EQ(hot.size(), 2500u);
  EXPECT_EQ(ledger_fixture::file_bytes(later->journal_path()), QByteArray());
  // With the journal empty, a new object can get these records from the snapshot alone.
  EXPECT_EQ(reopen()->load_records().size(), 2500u);
  EXPECT_EQ(hot.back().execution_id, "new") << "records of this run stay hot";

  ASSERT_EQ(archive_files(*later, "*.records.json").size(), 1);
  ASSERT_EQ(archive_files(*later, "*.keys.json").size(), 1);
  const auto archived = later->load_archived_records();
  ASSERT_EQ(archived.size(), 501u);
  EXPECT_EQ(archived.front().execution_id, "r0799") << "the oldest first";
  const auto keys = json_file::read(
      QDir(later->archive_folder()).filePath(archive_files(*later, "*.keys.json").front()));
  ASSERT_EQ(keys.状态, json_file::读取状态::正常);
  // One key fewer than the 501 archived records, because the blocked order that was never sent
  // reserves nothing.
  EXPECT_EQ(keys.值["duplicate_keys"].size(), 500u);
  EXPECT_EQ(later->load_all_records().size(), 3001u);

  // An archived settled order still blocks its key for a real submit, in any later run.
  auto again = reopen();
  const auto duplicate = again->append_record(record("dup", "real", LedgerStatus::Prechecked, "0"));
  EXPECT_FALSE(duplicate.success);
  ASSERT_TRUE(duplicate.duplicate_record.has_value());
  // The answer carries this fixed id, not "r0000", so it cannot be used to look up the archived
  // order.
  EXPECT_EQ(duplicate.duplicate_record->execution_id, "archived_duplicate");
  EXPECT_EQ(duplicate.duplicate_record->status, LedgerStatus::Settled);
  // The unsent one's key is free.
  EXPECT_TRUE(
      again->append_record(record("free", "real", LedgerStatus::Prechecked, "799")).success);
}

TEST_F(LedgerTest, TheJournalIsEmptiedOnlyOnceTheNewSnapshotIsOnTheDisk) {
  ledger->save_records(hot_records(3000, 800));
  // The snapshot cannot be written: a folder stands where it goes.
  ASSERT_TRUE(QDir().mkpath(ledger->snapshot_path()));
  auto later = reopen();
  later->load_records();
  // The append reports failure although its event already reached the journal, so an error here
  // does not mean the record was not stored.
  EXPECT_THROW(later->append_record(record("new", "real", LedgerStatus::Prechecked, "new-issue")),
               LedgerWriteError);
  // Nothing is lost: the journal still holds every record and the new one.
  ASSERT_TRUE(QDir().rmdir(ledger->snapshot_path()));
  auto after = reopen();
  EXPECT_EQ(after->load_records().size(), 3001u);
  // The same count with the archive included shows that the failed attempt left no record in both
  // places.
  EXPECT_EQ(after->load_all_records().size(), 3001u);
  EXPECT_EQ(after->get_record("new")->status, LedgerStatus::Prechecked);
}

TEST_F(LedgerTest, FewSafeRecordsLeaveTheHotPartAboveTheLimit) {
  ledger->save_records(hot_records(3000, 5));
  auto later = reopen();
  later->load_records();
  ASSERT_TRUE(
      later->append_record(record("new", "real", LedgerStatus::Prechecked, "new-issue")).success);
  // Only 5 of the 3001 may leave, so 2996 stay, above the usual 2500: the limit never forces out
  // an open order.
  EXPECT_EQ(later->load_records().size(), 2996u);
  EXPECT_EQ(later->load_archived_records().size(), 5u);
}

TEST_F(LedgerTest, RecordsOfThisRunAndOpenReviewsStayHot) {
  BettingExecutionLedgerOptions options = ledger_fixture::journal_options(folder);
  options.hot_record_limit = 10;
  options.compaction_trigger_limit = 20;
  BettingExecutionLedger small(options);
  // Every record made by this object: none was present at its first load.
  small.load_records();
  // 21 records are one past the trigger of 20, so only their being new to this object keeps them
  // hot.
  for (int i = 0; i < 21; ++i) {
    ASSERT_TRUE(small
                    .append_record(record(QString::number(i), "real", LedgerStatus::Settled,
                                          QString::number(i)),
                                   false)
                    .success);
  }
  EXPECT_EQ(small.load_records().size(), 21u);
  EXPECT_TRUE(small.load_archived_records().empty());

  auto records = small.load_records();
  records[0].redacted_platform_summary["manual_review"] = {{"required", true}};
  small.save_records(records);
  BettingExecutionLedger next(options);
  next.load_records();
  ASSERT_TRUE(
      next.append_record(record("x", "simulation", LedgerStatus::Submitted, "x"), false).success);
  const auto archived = next.load_archived_records();
  // 21 loaded plus "x" is 22, and 22 less the limit of 10 is 12. Record "0" is passed over and a
  // later one goes in its place.
  EXPECT_EQ(archived.size(), 12u);
  for (const auto& r : archived) EXPECT_NE(r.execution_id, "0") << "a pending review stays hot";
}

// A change whose write sets off a compaction answers with the record it
// changed, though the compaction moved the records it kept.
TEST_F(LedgerTest, AChangeThatCompactsAnswersWithTheChangedRecord) {
  BettingExecutionLedgerOptions options = ledger_fixture::journal_options(folder);
  options.hot_record_limit = 10;
  options.compaction_trigger_limit = 20;
  auto records = hot_records(25, 24);
  records.back().status = LedgerStatus::Prechecked;
  const QString target = records.back().execution_id;
  BettingExecutionLedger(options).save_records(records);
  BettingExecutionLedger later(options);
  later.load_records();
  // The target is at index 24 of 25 before the write. Compaction cuts the list towards 10, so a
  // position or reference taken earlier would no longer lead to it.
  const auto marked = later.mark_submit_in_flight(target);
  ASSERT_TRUE(marked.success);
  ASSERT_FALSE(later.load_archived_records().empty()) << "the write compacted";
  ASSERT_TRUE(marked.record.has_value());
  EXPECT_EQ(marked.record->execution_id, target);
  EXPECT_EQ(marked.record->status, LedgerStatus::SubmitInFlight);
  EXPECT_EQ(later.get_record(target)->status, LedgerStatus::SubmitInFlight);
}

}  // namespace
