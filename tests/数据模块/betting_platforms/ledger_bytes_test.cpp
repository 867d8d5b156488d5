/*
 * Compares the files a ledger writes, byte for byte, with JSON rebuilt here from each record's
 * to_dict. every_field_kind supplies records with awkward contents, the ledger writes them, and
 * upsert_line or records_file builds the text that same_bytes then checks. The first test covers
 * journal lines, both from saving records and from the submit steps; the second forces a
 * compaction and covers the archive and the snapshot. Times the ledger stamps itself cannot be
 * predicted, so they are read back from the file before comparing.
 */
#include "execution_ledger_fixture.h"

#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ledger_fixture::LedgerTest;
using ledger_fixture::record;

// The bytes every ledger file has always held: the record's dictionary
// dumped compact, its UTF-8 kept, what is not UTF-8 replaced.
std::string dumped(const PlatformJson& value) {
  // Indent -1 keeps everything on one line and false leaves non-ASCII characters unescaped.
  // Without the replace handler, dump would throw on the strings that are not valid UTF-8.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The line comes without its newline: callers either add one or compare with a line already split
// off.
std::string upsert_line(const BettingExecutionLedgerRecord& r) {
  return dumped(
      PlatformJson{{"schema_version", "smart_betting_platform_execution_ledger.journal.v1"},
                   {"operation", "upsert"},
                   {"execution_id", r.execution_id.toStdString()},
                   {"record", r.to_dict()}});
}

// The archive and the snapshot share this layout and differ in schema and in the name of the
// stamp. Records are dumped in the order given, so the caller must pass them in file order.
std::string records_file(const char* schema, const char* stamp_key, const std::string& stamp,
                         const std::vector<BettingExecutionLedgerRecord>& records) {
  PlatformJson items = PlatformJson::array();
  for (const auto& r : records) items.push_back(r.to_dict());
  return dumped(PlatformJson{{"schema_version", schema}, {stamp_key, stamp}, {"records", items}});
}

// The stamp a file was written with, read back from it.
std::string stamp_of(const QByteArray& bytes, const char* key) {
  // The false turns a parse error into a discarded value, which is no object. A broken file or a
  // missing stamp therefore gives empty text, and the failure is reported by same_bytes instead of
  // an exception.
  const auto parsed = PlatformJson::parse(bytes.toStdString(), nullptr, false);
  return parsed.is_object() && parsed.contains(key) ? parsed[key].get<std::string>() : "";
}

// Equal bytes; else where they part, with a little of each side.
::testing::AssertionResult same_bytes(const std::string& written, const std::string& expected) {
  if (written == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
  // Starts up to 60 bytes before the first difference: parting at 200 shows bytes 140 to 259 of
  // each side. If one side is a prefix of the other, at is the shorter length, so substr still
  // starts within both strings.
  const std::size_t from = at < 60 ? 0 : at - 60;
  return ::testing::AssertionFailure() << "the bytes part at " << at << " of " << expected.size()
                                       << "\n  written:  " << written.substr(from, 120)
                                       << "\n  expected: " << expected.substr(from, 120);
}

// Records with every kind of field a ledger file holds.
std::vector<BettingExecutionLedgerRecord> every_field_kind() {
  std::vector<BettingExecutionLedgerRecord> out;
  // The current size numbers each record: the first gets 20260 and second 00, the next 20261 and
  // second 01. change runs last, so it can override any of these defaults.
  const auto add = [&](const char* id, auto&& change) {
    BettingExecutionLedgerRecord r =
        record(id, "real", LedgerStatus::Settled, QStringLiteral("2026%1").arg(out.size()));
    r.query_status = "settled";
    r.created_at = QStringLiteral("2026-01-01T10:00:%1").arg(out.size(), 2, 10, QLatin1Char('0'));
    change(r);
    out.push_back(std::move(r));
  };
  add("plain", [](auto&) {});
  add("quotes \"and\" \\ back\\slashes", [](auto& r) {
    r.scheme_name = "say \"hi\" \\ \\\\ /";
    r.precheck_messages = {"\"", "\\", "", " a  b "};
  });
  add("controls", [](auto& r) {
    r.scheme_name = QString::fromUtf8("\x01\x08\t\n\x0b\x0c\r\x1f\x7f end");
    // A string of one NUL character, not an empty one; code that stops at a terminator would lose
    // it.
    r.settlement_message = QString(QChar(0));
    r.precheck_block_codes = {QString::fromUtf8("\x1b[0m"), "\t"};
  });
  add("非 ASCII", [](auto& r) {
    r.scheme_name = "方案一 😀 é ß ∑ \u00a0\u3000";
    r.platform_name = QString(QChar(0xD800)) + "孤" + QChar(0xDC00);  // lone surrogates
    r.rule_name = QString::fromUtf16(u"\uFFFF\uFFFE");
    r.precheck_warning_codes = {"警告", QString::fromUtf16(u"\U0010FFFF")};
  });
  add("empty", [](auto& r) {
    r.scheme_id.clear();
    r.amount_text.clear();
    r.created_at.clear();
    r.redacted_platform_summary = PlatformJson::object();
  });
  add("decimals", [](auto& r) {
    r.amount_text = "10.999";
    r.settlement_payout_text = "19.60";
    r.settlement_profit_text = "-0.40";
    r.zhushu = -7;
    // The largest signed 64-bit value; the summary's unsigned entry below is the largest unsigned
    // one, which a signed type could not hold.
    r.multiple = 9223372036854775807LL;
    r.platform_order_count = 3;
    r.account_fingerprint = QString(80, QLatin1Char('f'));
    r.precheck_ok = r.can_cancel = true;
    r.mode = LedgerMode::Simulation;
    // Number formatting is part of the bytes: the dump writes 1e-7 as 1e-07, 1e21 as 1e+21 and 2.0
    // with its decimal point.
    r.redacted_platform_summary = {{"ratio", 0.5},
                                   {"tiny", 1e-7},
                                   {"big", 1e21},
                                   {"whole", 2.0},
                                   {"negative", -12},
                                   {"unsigned", 18446744073709551615ULL},
                                   {"null", nullptr},
                                   {"list", {1, "2", {{"k", false}}}},
                                   {"empty_list", PlatformJson::array()}};
  });
  add("words kept", [](auto& r) {
    r.status = LedgerStatus::Unknown;
    r.foreign_status_word = "Later_Word";
    r.stored_outcome_word = " WIN ";
    r.platform_order_hints = {"88***01", "88***02"};
    r.platform_order_digests = {"0123456789abcdef", "fedcba9876543210"};
  });
  add("summary entries", [](auto& r) {
    r.redacted_platform_summary = {
        {"issue_ready", true},
        {"submit_in_flight", {{"started_at", "2026-01-01T10:00:01"}, {"batch_member_count", 2}}},
        {"manual_review",
         {{"required", false},
          {"reason", ""},
          {"source", "order_query_resolved"},
          {"resolved_at", "2026-01-01T10:00:02"},
          {"last_reason", "平台状态 \"settled\""}}},
        {"last_order_query",
         {{"matched", true},
          {"status", "settled"},
          {"message", "已结算\n"},
          {"settlement", {{"outcome", "win"}, {"payout", "19.6"}}}}},
        {"last_submit_attempt", {{"success", true}, {"summary", PlatformJson::object()}}},
        {"key \"quoted\"\t", "value"}};
    r.request_state = SubmitRequestState::ReturnedSuccess;
    r.submit_stage = SubmitStage::Sent;
  });
  add("states without entries", [](auto& r) {
    r.redacted_platform_summary = {{"issue_ready", false}};
    r.request_state = SubmitRequestState::Unknown;
    r.submit_stage = SubmitStage::NotSent;
  });
  add("states over odd entries", [](auto& r) {
    // The summary carries a text where a mapping is usual and a stale request_state that disagrees
    // with the field set below. The written line must settle both just as to_dict does.
    r.redacted_platform_summary = {
        {"last_submit_attempt", "not a mapping"},
        {"submit_in_flight", {{"request_state", "stale"}, {"finished_at", "x"}}}};
    r.request_state = SubmitRequestState::BlockedBeforeSend;
    r.submit_stage = SubmitStage::Sent;
  });
  add("summary not a mapping", [](auto& r) {
    r.redacted_platform_summary = PlatformJson::array({1, 2});
    r.request_state = SubmitRequestState::ReturnedFailure;
  });
  add("not UTF-8", [](auto& r) {
    // Each value breaks UTF-8 in a different way, and the last entry does so in its key. The stray
    // text is split in two literals because "\xffb" would be read as a single hex escape.
    r.redacted_platform_summary = {{"cut", "\xe4\xb8"},
                                   {"stray",
                                    "a\xff"
                                    "b\x80"},
                                   {"overlong", "\xc0\xaf"},
                                   {"surrogate", "\xed\xa0\x80"},
                                   {"past the end", "\xf4\x90\x80\x80"},
                                   {"\xfe key", "ok"}};
  });
  return out;
}

// Every journal line a ledger appends holds the bytes of the record's
// dictionary dumped compact, whatever its fields hold.
TEST_F(LedgerTest, JournalLinesHoldTheBytesOfTheDumpedRecord) {
  const std::vector<BettingExecutionLedgerRecord> records = every_field_kind();
  ledger->save_records(records);
  std::string expected;
  // One line per record, in the order saved, each ended by a newline.
  for (const auto& r : records) expected += upsert_line(r) + "\n";
  ASSERT_TRUE(
      same_bytes(ledger_fixture::file_bytes(ledger->journal_path()).toStdString(), expected));

  // And a line written by the ledger's own steps.
  const QString id = records.front().execution_id;
  auto changed = ledger->load_records();
  // The first record was saved as settled; it is taken back to Prechecked before the submit steps,
  // each of which has to succeed and return its record.
  changed.front().status = LedgerStatus::Prechecked;
  changed.front().query_status.clear();
  ledger->save_records(changed);
  const auto marked = ledger->mark_submit_in_flight(id);
  ASSERT_TRUE(marked.success && marked.record);
  SubmitAttempt attempt;
  attempt.success = true;
  attempt.platform_order_id = "880001";
  attempt.message = "受理 \"ok\"\\\t";
  const auto attempted = ledger->record_submit_attempt(id, attempt);
  ASSERT_TRUE(attempted.success && attempted.record);
  const auto pending = ledger->mark_order_sync_pending(id, "同步\n等待 \"稍候\"");
  ASSERT_TRUE(pending.success && pending.record);
  // The journal ends in a newline, so the last piece of the split is empty. Counting back from it,
  // size - 2 is the pending step, size - 3 the attempt and size - 4 the in-flight mark. This holds
  // only while each step appends exactly one line.
  const QList<QByteArray> lines = ledger_fixture::file_bytes(ledger->journal_path()).split('\n');
  ASSERT_GE(lines.size(), 4);
  EXPECT_TRUE(same_bytes(lines[lines.size() - 4].toStdString(), upsert_line(*marked.record)));
  EXPECT_TRUE(same_bytes(lines[lines.size() - 3].toStdString(), upsert_line(*attempted.record)));
  EXPECT_TRUE(same_bytes(lines[lines.size() - 2].toStdString(), upsert_line(*pending.record)));
}

// A compaction writes the archive of the oldest closed records and the new
// snapshot of the rest, each as the dump of its records.
TEST_F(LedgerTest, ArchiveAndSnapshotHoldTheBytesOfTheDumpedRecords) {
  std::vector<BettingExecutionLedgerRecord> records;
  // Each round adds 12 records, so two rounds give 24, past the trigger of 20. The round number
  // appended to the id keeps the ids distinct.
  for (int round = 0; records.size() < 21; ++round) {
    for (auto r : every_field_kind()) {
      r.execution_id += QString::number(round);
      r.issue_no += QString::number(round);
      // The result is no real time but sorts as text: round 0 comes wholly before round 1. The
      // record whose created_at was cleared keeps just the prefix and so sorts first in its round.
      r.created_at = QStringLiteral("2026-01-0%1T").arg(round + 1) + r.created_at;
      // Overrides the states some kinds set, so that every record is closed and may be archived.
      r.mode = LedgerMode::Real;
      r.status = LedgerStatus::Settled;
      r.query_status = "settled";
      records.push_back(std::move(r));
    }
  }
  BettingExecutionLedgerOptions options = ledger_fixture::journal_options(folder);
  options.hot_record_limit = 10;
  options.compaction_trigger_limit = 20;
  BettingExecutionLedger(options).save_records(records);
  // A second ledger over the same folder starts from what the first one wrote to disk.
  BettingExecutionLedger next(options);
  // The records as a reload holds them: what the compaction writes.
  records = next.load_records();
  BettingExecutionLedgerRecord added = record("added", "simulation", LedgerStatus::Submitted, "x");
  ASSERT_TRUE(next.append_record(added, false).success);

  // The oldest go, in their age order; the rest stay in ledger order.
  std::vector<BettingExecutionLedgerRecord> archived = records;
  std::stable_sort(archived.begin(), archived.end(), [](const auto& a, const auto& b) {
    return std::pair(a.created_at, a.execution_id) < std::pair(b.created_at, b.execution_id);
  });
  // 24 loaded and 1 appended, less the 10 that stay hot, makes 15: all 12 of round 0, then empty,
  // plain and the quotes record of round 1.
  const std::size_t taken = records.size() + 1 - 10;
  archived.resize(taken);
  std::vector<BettingExecutionLedgerRecord> hot;
  for (const auto& r : records) {
    if (std::none_of(archived.begin(), archived.end(),
                     [&](const auto& a) { return a.execution_id == r.execution_id; })) {
      hot.push_back(r);
    }
  }
  // The appended record goes last; with the 9 left over it fills the hot limit of 10.
  hot.push_back(added);

  const QStringList files =
      QDir(next.archive_folder()).entryList({QStringLiteral("*.records.json")}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  const QByteArray archive =
      ledger_fixture::file_bytes(QDir(next.archive_folder()).filePath(files.front()));
  // Since the stamp is taken from the file itself, this checks its place and form in the bytes,
  // not the time it names.
  EXPECT_TRUE(same_bytes(archive.toStdString(),
                         records_file("smart_betting_platform_execution_ledger.archive.v1",
                                      "archived_at", stamp_of(archive, "archived_at"), archived)));
  const QByteArray snapshot = ledger_fixture::file_bytes(next.snapshot_path());
  EXPECT_TRUE(same_bytes(snapshot.toStdString(),
                         records_file("smart_betting_platform_execution_ledger.v2", "updated_at",
                                      stamp_of(snapshot, "updated_at"), hot)));
}

}  // namespace
