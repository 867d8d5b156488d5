#include "common/json_file.h"
#include "execution_ledger_fixture.h"
#include "support/json_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using ledger_fixture::LedgerTest;

// What the plain parse of a snapshot gives: each object of its list read by
// from_dict, in order (the cases use each id once).
std::vector<BettingExecutionLedgerRecord> by_plain_parse(const std::string& text) {
  std::vector<BettingExecutionLedgerRecord> out;
  const auto parsed = json_file::parse(std::string_view(text));
  if (!parsed || !parsed->is_object() || !parsed->contains("records")) return out;
  for (const PlatformJson& item : (*parsed)["records"]) {
    if (!item.is_object()) continue;
    auto record = BettingExecutionLedgerRecord::from_dict(item);
    if (!record.execution_id.isEmpty()) out.push_back(std::move(record));
  }
  return out;
}

std::string snapshot_of(const std::string& records) {
  return R"({"schema_version":"smart_betting_platform_execution_ledger.v2","records":[)" + records +
         "]}";
}

std::string nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// A reload reads every snapshot exactly as the plain parse and from_dict
// read it: records as this version writes them, old and odd ones, and texts
// the fast parser leaves to the plain parse.
TEST_F(LedgerTest, AReloadReadsEverySnapshotAsThePlainParse) {
  BettingExecutionLedgerRecord written = ledger_fixture::record("w1");
  written.scheme_id = "scheme-0";  // "-0" inside a text
  written.precheck_messages = {"订单草稿预审通过。", "-0", "\"-0\\"};
  written.redacted_platform_summary = {{"issue_ready", true},
                                       {"rule_count", 0},
                                       {"delta", -3},
                                       {"ratio", 0.5},
                                       {"manual_review", {{"required", false}}}};
  written.request_state = SubmitRequestState::ReturnedSuccess;
  written.submit_stage = SubmitStage::Sent;
  const std::string current = written.to_dict().dump();
  // The members this version writes, in its order, with values of other kinds.
  PlatformJson odd = written.to_dict();
  odd["execution_id"] = "odd";
  odd["issue_no"] = 20260101001;
  odd["mode"] = nullptr;
  odd["status"] = nullptr;
  odd["zhushu"] = "12";
  odd["multiple"] = 2.0;
  odd["precheck_ok"] = 1;
  odd["can_cancel"] = "x";
  odd["platform_order_count"] = 18446744073709551615ULL;
  odd["precheck_messages"] = {nullptr, 1.5, true, "中😀\u2028"};
  odd["platform_order_hints"] = {"", nullptr, 7, " "};
  odd["redacted_platform_summary"] = {
      {"last_submit_attempt", {{"request_sent", "yes"}, {"summary", {{"order_count", 3}}}}},
      {"submit_in_flight", {{"request_state", " RETURNED_SUCCESS "}}}};
  PlatformJson legacy = written.to_dict();
  legacy["execution_id"] = "legacy";
  legacy["status"] = "failed";
  legacy["precheck_messages"] = {"真实提交前连续3次读取失败"};
  legacy["redacted_platform_summary"] = PlatformJson::object();
  const std::string cases[] = {
      snapshot_of(current),
      snapshot_of(current + "," + odd.dump() + "," + legacy.dump()),
      json_file::dump(PlatformJson::parse(snapshot_of(current))),  // indented
      // an old record: fields missing, a pre-submit block stored as "failed"
      snapshot_of(R"({"execution_id":"old","status":"failed","mode":"real",)"
                  R"("precheck_messages":["真实提交前未读取到平台当前期号"]})"),
      // kinds other than written, blanks and nulls among lists
      snapshot_of(R"({"execution_id":" k1 ","zhushu":"12","multiple":2.0,"precheck_ok":1,)"
                  R"("can_cancel":"x","issue_no":20260101001,"platform_order_count":-3,)"
                  R"("platform_order_hints":["", null, 7," "],"precheck_messages":[null,1.5,true],)"
                  R"("mode":null,"status":null,"redacted_platform_summary":[1]})"),
      // unicode: escapes, a surrogate pair, characters outside the BMP, a BOM in a text
      snapshot_of(R"({"execution_id":"u\u4e2d","scheme_name":"\ud83d\ude00方案😀",)"
                  R"("platform_name":"\ufeff蓝图\u2028","settlement_message":"\"\\\/\b\f\n\r\t"})"),
      // big numbers: the largest unsigned, past it, past a double, a negative zero
      snapshot_of(
          R"({"execution_id":"n1","zhushu":18446744073709551615,)"
          R"("redacted_platform_summary":{"a":9223372036854775808,"b":-9223372036854775808}})"),
      snapshot_of(R"({"execution_id":"n2","zhushu":18446744073709551616})"),
      snapshot_of(R"({"execution_id":"n3","multiple":1e400})"),
      snapshot_of(R"({"execution_id":"n4","redacted_platform_summary":{"zero":-0,"f":-0.0}})"),
      // a negative zero after each thing a number may follow, and "-0" where
      // no number starts: in texts, in an exponent
      snapshot_of(R"({"execution_id":"n5","redacted_platform_summary":{"l":[1, -0]}})"),
      snapshot_of("{\"execution_id\":\"n6\",\"redacted_platform_summary\":{\"l\":[1,\n-0]}}"),
      snapshot_of(R"({"execution_id":"n7","redacted_platform_summary":{"l":[-0]}})"),
      snapshot_of(R"({"execution_id":"n8","redacted_platform_summary":{"l":[1,-0]}})"),
      snapshot_of(R"({"execution_id":"n9","scheme_id":"a,-0","scheme_name":"x: -0",)"
                  R"("redacted_platform_summary":{"e":1e-0,"s":"[-0","t":"\"-0"}})"),
      // duplicate keys: the later one replaces the earlier in place
      snapshot_of(R"({"execution_id":"d1","status":"draft","mode":"real","status":"submitted"})"),
      R"({"records":[{"execution_id":"r1"}],"records":[{"execution_id":"r2"}]})",
      R"({"records":[{"execution_id":"r1"}],"records":5})",
      // nesting at and past the limit
      snapshot_of(R"({"execution_id":"deep","redacted_platform_summary":{"x":)" + nested(250) +
                  "}}"),
      snapshot_of(R"({"execution_id":"deep","redacted_platform_summary":{"x":)" + nested(260) +
                  "}}"),
      // not a ledger: other lists, entries without an id, broken text
      snapshot_of(R"(1,"a",[],{},{"execution_id":""},{"execution_id":"ok"})"),
      R"({"records":{"execution_id":"x"}})",
      "[" + current + "]",
      "\xEF\xBB\xBF" + snapshot_of(current),
      snapshot_of(R"({"execution_id":"bad\xC3\x28"})"),
      snapshot_of(current) + " trailing",
      snapshot_of(current).substr(0, 200),
  };
  for (const std::string& text : cases) {
    ledger_fixture::write_bytes(ledger->snapshot_path(), QByteArray::fromStdString(text));
    const auto expected = by_plain_parse(text);
    const auto loaded = reopen()->load_records();
    ASSERT_EQ(loaded.size(), expected.size()) << text.substr(0, 120);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      EXPECT_EQ(loaded[i], expected[i]) << text.substr(0, 120);
      EXPECT_TRUE(
          same_kinds(loaded[i].redacted_platform_summary, expected[i].redacted_platform_summary))
          << text.substr(0, 120) << "\n"
          << loaded[i].redacted_platform_summary.dump();
    }
  }
}

// The outcome is read once into its enum, whatever the stored word's case or
// blanks; written back, the file gets the very word it held.
TEST_F(LedgerTest, AStoredOutcomeWordReadsTypedAndWritesBackAsStored) {
  using O = PlatformOutcome;
  const struct {
    const char* stored;
    PlatformOutcome outcome;
  } cases[] = {
      {"hit", O::Hit},       {"miss", O::Miss}, {"", O::None},     {"hit ", O::Hit},
      {" HIT", O::Hit},      {"Miss", O::Miss}, {"draw", O::None}, {" ", O::None},
      {"hit miss", O::None}, {"中奖", O::None},
  };
  BettingExecutionLedgerOptions options = ledger_fixture::journal_options(folder);
  options.archive_terminal_records = false;
  for (const auto& c : cases) {
    BettingExecutionLedgerRecord settled =
        ledger_fixture::record("s1", "real", LedgerStatus::Settled);
    settled.query_status = "settled";
    settled.settlement_payout_text = "0";
    PlatformJson stored = settled.to_dict();
    stored["settlement_outcome"] = c.stored;
    BettingExecutionLedger files(options);
    ledger_fixture::write_bytes(files.snapshot_path(),
                                QByteArray::fromStdString(snapshot_of(stored.dump())));
    const auto loaded = files.load_records();
    ASSERT_EQ(loaded.size(), 1u) << c.stored;
    EXPECT_EQ(loaded[0].settlement_outcome, c.outcome) << c.stored;
    files.save_records(loaded);
    const std::string bytes = ledger_fixture::file_bytes(files.snapshot_path()).toStdString();
    const auto written = json_file::parse(std::string_view(bytes));
    ASSERT_TRUE(written && written->contains("records")) << c.stored;
    EXPECT_EQ((*written)["records"][0].dump(), stored.dump()) << c.stored;
    EXPECT_EQ(reopen()->load_records().front().to_dict()["settlement_outcome"], c.stored);
  }
}

// Journal lines are read the same way: an event that only the plain parse
// reads (a negative zero, a number past 64 bits) still replays. Each line is
// read as itself alone: one cut short before others is skipped, a line
// ending in "\r" and lines of blanks read as the plain parse reads them.
TEST_F(LedgerTest, JournalEventsReadAsThePlainParse) {
  const std::string lines[] = {
      R"({"operation":"upsert","record":{"execution_id":"j1","scheme_id":"scheme-0","zhushu":3}})",
      R"({"operation":"upsert","record":{"execution_id":"j2","redacted_platform_summary":{"z":-0}}})",
      R"({"operation":"upsert","record":{"execution_id":"j3","zhushu":18446744073709551616}})",
      R"({"operation":"upsert","operation":"delete","execution_id":"j1"})",
      " \t\r",
      R"({"operation":"upsert","record":{"execution_id":"j4","zhushu":4}})"
      "\r",
      R"({"operation":"upsert","record":{"execution_id":"j5","zhushu":5)",
      R"({"operation":"upsert","record":{"execution_id":"j6","multiple":6}}   )",
      R"({"operation":"upsert","record":{"execution_id":"j7","multiple":7}})",
  };
  const std::size_t expected_lines[] = {1, 2, 5, 7, 8};
  // The last line once without its line end, so that the read-ahead follows it.
  for (const bool last_line_ended : {true, false}) {
    QByteArray journal;
    for (const std::string& line : lines) journal += QByteArray::fromStdString(line) + "\n";
    if (!last_line_ended) journal.chop(1);
    ledger_fixture::write_bytes(ledger->journal_path(), journal);
    const auto loaded = reopen()->load_records();
    ASSERT_EQ(loaded.size(), std::size(expected_lines));
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      const auto expected = BettingExecutionLedgerRecord::from_dict(
          (*json_file::parse(std::string_view(lines[expected_lines[i]])))["record"]);
      EXPECT_EQ(loaded[i], expected) << lines[expected_lines[i]];
      EXPECT_TRUE(
          same_kinds(loaded[i].redacted_platform_summary, expected.redacted_platform_summary));
    }
  }
}

// Records the ledger wrote itself, in its snapshot and in its journal, read
// back by a new ledger object: every status and outcome, the typed submit
// states, notes and texts of every kind, amounts and counts at their edges.
// Each comes back as it was saved, and as the plain parse reads the file.
TEST_F(LedgerTest, RecordsTheLedgerWroteReadBackAsSaved) {
  std::vector<BettingExecutionLedgerRecord> saved;
  const auto add = [&](BettingExecutionLedgerRecord r) {
    r.execution_id = QStringLiteral("exec_%1").arg(saved.size(), 3, 10, QLatin1Char('0'));
    saved.push_back(std::move(r));
  };
  for (int s = int(LedgerStatus::Draft); s <= int(LedgerStatus::Cancelled); ++s) {
    for (const char* mode : {"real", "simulation"}) {
      BettingExecutionLedgerRecord r = ledger_fixture::record("", mode, LedgerStatus(s));
      r.query_status = ledger_status_word(LedgerStatus(s));
      r.issue_no = QString::number(20260101000 + s);
      add(r);
    }
  }
  BettingExecutionLedgerRecord foreign = ledger_fixture::record("");
  foreign.status = LedgerStatus::Unknown;
  foreign.foreign_status_word = " Future_State ";
  foreign.query_status = "平台处理中";
  add(foreign);
  for (const auto& [outcome, word] :
       {std::pair{PlatformOutcome::Hit, ""}, std::pair{PlatformOutcome::Miss, ""},
        std::pair{PlatformOutcome::Hit, " HIT"}, std::pair{PlatformOutcome::None, "draw"}}) {
    BettingExecutionLedgerRecord r = ledger_fixture::record("", "real", LedgerStatus::Settled);
    r.settlement_outcome = outcome;
    r.stored_outcome_word = word;
    r.settlement_message = "已结算";
    add(r);
  }
  const SubmitRequestState states[] = {
      SubmitRequestState::Unknown, SubmitRequestState::ReturnedSuccess,
      SubmitRequestState::ReturnedFailure, SubmitRequestState::BlockedBeforeSend};
  const SubmitStage stages[] = {SubmitStage::Unsaid, SubmitStage::NotSent, SubmitStage::Sent};
  for (const SubmitRequestState state : states) {
    for (const SubmitStage stage : stages) {
      BettingExecutionLedgerRecord r =
          ledger_fixture::record("", "real", LedgerStatus::SubmitInFlight);
      r.request_state = state;
      r.submit_stage = stage;
      r.redacted_platform_summary = {
          {"submit_in_flight", {{"marked_at", "2026-01-01T10:00:01"}}},
          {"last_submit_attempt",
           {{"message", "平台已受理"}, {"order_acceptance_ambiguous", false}}},
          {"manual_review", {{"required", stage == SubmitStage::Sent}, {"reason", ""}}}};
      add(r);
    }
  }
  // Notes and texts: lines, quotes, escapes, characters outside the BMP, a
  // "-0" inside a text, blanks and empty notes.
  BettingExecutionLedgerRecord noted = ledger_fixture::record("", "real", LedgerStatus::Failed);
  noted.scheme_id = "scheme-0";
  noted.scheme_name = "方案\"一\"\\😀";
  noted.precheck_messages = {"订单草稿预审通过。",   "",   " ",
                             "第一行\n第二行\t制表", "-0", "\u2028\ufeff控制\x01字符"};
  noted.precheck_block_codes = {"issue_closed", "amount_limit"};
  noted.precheck_warning_codes = {"slow_platform"};
  noted.platform_order_hints = {"ab***yz", "cd***wx"};
  noted.platform_order_digests = {"0123456789abcdef", "fedcba9876543210"};
  noted.platform_order_count = 2;
  noted.account_fingerprint = QString(64, QLatin1Char('f'));
  noted.settlement_message = "平台返回：{\"code\":-0}";
  add(noted);
  // Amounts and counts at their edges: texts kept digit for digit.
  const char* amounts[] = {"0",
                           "0.00",
                           "-0",
                           "-0.01",
                           "0.000000000000000001",
                           "1e3",
                           "",
                           " 2",
                           "99999999999999999999999999.99"};
  for (const char* amount : amounts) {
    BettingExecutionLedgerRecord r = ledger_fixture::record("", "real", LedgerStatus::Settled);
    r.amount_text = amount;
    r.settlement_payout_text = amount;
    r.settlement_profit_text = QStringLiteral("-") + amount;
    add(r);
  }
  for (const qint64 count : {std::numeric_limits<qint64>::max(), qint64(0), qint64(-1),
                             std::numeric_limits<qint64>::min()}) {
    BettingExecutionLedgerRecord r = ledger_fixture::record("");
    r.zhushu = count;
    r.multiple = count;
    add(r);
  }
  // A summary of every kind as a parse holds it (whole numbers that are not
  // negative unsigned), with a member this version does not know.
  BettingExecutionLedgerRecord kinds = ledger_fixture::record("", "real", LedgerStatus::Confirmed);
  kinds.redacted_platform_summary = {
      {"future_member", {{"nested", {1u, -2, 3.5, nullptr, "x"}}, {"flag", true}}},
      {"big", 18446744073709551615ULL},
      {"small", std::numeric_limits<std::int64_t>::min()},
      {"zero", 0u},
      {"ratio", 0.1},
      {"empty", PlatformJson::object()},
      {"list", PlatformJson::array()}};
  add(kinds);

  // All in the snapshot, then every third changed in the journal.
  BettingExecutionLedgerOptions snapshot_only = ledger_fixture::journal_options(folder);
  snapshot_only.incremental_journal = false;
  BettingExecutionLedger(snapshot_only).save_records(saved);
  const std::string snapshot = ledger_fixture::file_bytes(ledger->snapshot_path()).toStdString();
  for (std::size_t i = 0; i < saved.size(); i += 3) {
    saved[i].precheck_messages << "日志中的修改";
    saved[i].updated_at = "2026-01-01T11:00:00";
  }
  ledger->save_records(saved);
  ASSERT_FALSE(ledger_fixture::file_bytes(ledger->journal_path()).isEmpty());

  const auto loaded = reopen()->load_records();
  ASSERT_EQ(loaded.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(loaded[i], saved[i]) << saved[i].to_dict().dump();
    EXPECT_TRUE(same_kinds(loaded[i].redacted_platform_summary, saved[i].redacted_platform_summary))
        << loaded[i].redacted_platform_summary.dump();
  }
  // The snapshot alone, as the plain parse reads it.
  const auto plain = by_plain_parse(snapshot);
  ASSERT_EQ(plain.size(), saved.size());
  BettingExecutionLedgerOptions other_folder = snapshot_only;
  other_folder.file_path = QDir(folder).filePath("copy/platform_execution_ledger.json");
  ledger_fixture::write_bytes(*other_folder.file_path, QByteArray::fromStdString(snapshot));
  const auto from_snapshot = BettingExecutionLedger(other_folder).load_records();
  ASSERT_EQ(from_snapshot.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(from_snapshot[i], plain[i]);
    EXPECT_TRUE(
        same_kinds(from_snapshot[i].redacted_platform_summary, plain[i].redacted_platform_summary));
  }
}

// What the ledger cannot write as it holds it: text that is no UTF-8 in a
// summary is written with replacement characters and read back as written.
// A member added to a record by hand is dropped, as the plain parse drops it.
// A snapshot cut short reads as an empty ledger, the journal still replayed;
// a journal line cut short is skipped.
TEST_F(LedgerTest, OddAndBrokenLedgerFilesReadAsThePlainParse) {
  BettingExecutionLedgerOptions snapshot_only = ledger_fixture::journal_options(folder);
  snapshot_only.incremental_journal = false;
  BettingExecutionLedgerRecord bytes = ledger_fixture::record("bytes");
  bytes.redacted_platform_summary = {{"answer", "ok\xC3\x28\xFF-end"}, {"fine", "中文"}};
  BettingExecutionLedgerRecord other = ledger_fixture::record("other");
  other.issue_no = "20260101002";
  BettingExecutionLedger(snapshot_only).save_records({bytes, other});
  const QByteArray snapshot = ledger_fixture::file_bytes(ledger->snapshot_path());

  BettingExecutionLedgerRecord replaced = bytes;
  replaced.redacted_platform_summary["answer"] = "ok\xEF\xBF\xBD(\xEF\xBF\xBD-end";
  {
    const auto loaded = reopen()->load_records();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], replaced);
    EXPECT_EQ(loaded[1], other);
  }

  // The journal holds one whole event and one cut short.
  BettingExecutionLedgerRecord journaled = ledger_fixture::record("journaled");
  journaled.issue_no = "20260101003";
  ledger->save_records({replaced, other, journaled});
  const QByteArray journal = ledger_fixture::file_bytes(ledger->journal_path());
  ASSERT_TRUE(journal.endsWith('\n'));
  QByteArray cut_line = journal;
  cut_line.replace("\"journaled\"", "\"journaled2\"");
  cut_line.chop(cut_line.size() / 3);
  ledger_fixture::write_bytes(ledger->journal_path(), journal + cut_line);

  const std::string added =
      QByteArray(snapshot)
          .replace(",\"redacted_platform_summary\"",
                   ",\"future_field\":{\"a\":1},\"redacted_platform_summary\"")
          .toStdString();
  const struct {
    std::string snapshot;
    std::vector<BettingExecutionLedgerRecord> expected;  // the journal's record last
  } cases[] = {
      {snapshot.toStdString(), {replaced, other, journaled}},
      {added, {replaced, other, journaled}},
      {snapshot.left(snapshot.size() / 2).toStdString(), {journaled}},
      {snapshot.left(snapshot.size() - 1).toStdString(), {journaled}},
  };
  for (const auto& c : cases) {
    ledger_fixture::write_bytes(ledger->snapshot_path(), QByteArray::fromStdString(c.snapshot));
    const auto plain = by_plain_parse(c.snapshot);
    ASSERT_EQ(plain.size() + 1, c.expected.size()) << c.snapshot.substr(0, 80);
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], c.expected[i]);
    const auto loaded = reopen()->load_records();
    EXPECT_EQ(loaded, c.expected) << c.snapshot.substr(0, 80);
  }
}

}  // namespace
