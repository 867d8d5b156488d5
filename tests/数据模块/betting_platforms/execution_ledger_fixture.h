/*
 * Shared ground for ledger tests: builders for records, platform orders and queries, raw file
 * access, and a fixture with a fresh folder and a journalling ledger on it. The builders fill in
 * matching platform, game, rule and issue values, so an order made here lines up with a record
 * made here unless a test changes one. Tests change the fixture's ledger and read the result
 * through reopen() or stored(), which go back to the files instead of the first object's memory.
 */
#pragma once

#include "support/test_runtime.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/order_status_parsing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A ledger in a folder of its own, with the default ledger's files (journal
// and archives), and records made by hand.
namespace ledger_fixture {

// Two real records with the default issue share scheme, platform, game, rule and issue, so the
// second is refused as a duplicate. A test that needs both passes another issue or turns the
// duplicate check off.
inline BettingExecutionLedgerRecord record(const QString& id, const QString& mode = "real",
                                           LedgerStatus status = LedgerStatus::Prechecked,
                                           const QString& issue = "20260101001") {
  BettingExecutionLedgerRecord r;
  r.execution_id = id;
  r.scheme_id = "scheme-1";
  r.scheme_name = "方案一";
  r.lottery_code = "txffc";
  r.platform_id = "blueprint";
  r.platform_name = "蓝图平台";
  r.game_id = "g1";
  r.rule_id = "r1";
  r.issue_no = issue;
  r.mode = parse_ledger_mode(mode);
  r.status = status;
  r.zhushu = 1;
  r.amount_text = "2";
  r.created_at = r.updated_at = "2026-01-01T10:00:00";
  return r;
}

// A platform order of the fixture's game and rule.
inline PlatformOrderRecordSnapshot order(const QString& id, const QString& status,
                                         const QString& payout = {}, const QString& profit = {},
                                         const QString& issue = "20260101001") {
  PlatformOrderRecordSnapshot o;
  o.platform_id = "blueprint";
  o.platform_order_id = id;
  o.platform_order_hint = platform_order_id_hint(id);
  o.game_id = "g1";
  o.rule_id = "r1";
  o.issue_no = issue;
  o.status = normalize_platform_order_status(status.toStdString());
  o.payout_text = payout;
  o.profit_text = profit;
  return o;
}

// Leaves answered and total at their defaults; a case that depends on them sets them itself.
inline PlatformOrderQuerySnapshot query(std::vector<PlatformOrderRecordSnapshot> orders) {
  PlatformOrderQuerySnapshot q;
  q.platform_id = "blueprint";
  q.records = std::move(orders);
  return q;
}

inline BettingExecutionLedgerOptions journal_options(const QString& folder) {
  BettingExecutionLedgerOptions options;
  options.file_path = QDir(folder).filePath("platform_execution_ledger.json");
  options.incremental_journal = true;
  options.archive_terminal_records = true;
  options.lock_timeout_seconds = 1.0;
  return options;
}

// A missing file reads as empty, so before-and-after comparisons also work where no journal exists
// yet.
inline QByteArray file_bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write_bytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Runs `body` as a batch whose one write fails (the journal is a folder when
// the batch ends); the journal is back as it was when this returns.
inline void run_batch_whose_write_fails(BettingExecutionLedger& ledger,
                                        const std::function<void()>& body) {
  // A folder at the journal's path makes opening it for writing fail. An existing journal is first
  // moved aside, and `moved` records whether there is one to put back.
  const QString journal = ledger.journal_path();
  const QString aside = journal + QStringLiteral(".aside");
  bool moved = false;
  EXPECT_THROW(ledger.batch_update([&] {
    body();
    moved = QFile::exists(journal) && QFile::rename(journal, aside);
    ASSERT_TRUE(QDir().mkpath(journal));
  }),
               LedgerWriteError);
  // rmdir removes an empty folder only, so this also shows that nothing was left inside.
  EXPECT_TRUE(QDir().rmdir(journal));
  if (moved) {
    EXPECT_TRUE(QFile::rename(aside, journal));
  }
}

class LedgerTest : public ::testing::Test {
 protected:
  LedgerTest()
      : folder(test_runtime::fresh_dir(QStringLiteral("ledger"))),
        ledger(std::make_unique<BettingExecutionLedger>(journal_options(folder))) {}

  // A second object on the same files, as after a restart.
  std::unique_ptr<BettingExecutionLedger> reopen() const {
    return std::make_unique<BettingExecutionLedger>(journal_options(folder));
  }
  // A missing id fails the test but still returns an empty record, so the caller's next comparison
  // has a value to work on.
  BettingExecutionLedgerRecord stored(const QString& id) const {
    const auto found = reopen()->get_record(id);
    EXPECT_TRUE(found.has_value()) << id.toStdString();
    return found.value_or(BettingExecutionLedgerRecord{});
  }

  // Declared before the ledger because members are initialised in this order and the ledger's
  // options are built from the folder.
  QString folder;
  std::unique_ptr<BettingExecutionLedger> ledger;
};

}  // namespace ledger_fixture
