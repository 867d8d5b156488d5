/*
 * Drives the betting engine over a temporary folder and checks when its records file and its
 * runtime checkpoint are written, read back, archived or deleted. The fixture owns the folder, the
 * draws and a hand-driven timer, and each test creates its engines on top of them. A second engine
 * on the same folder plays the restarted program, and destroying an engine without stop() plays a
 * program that ended in mid-run. Delayed saves run only when a test advances the timer, and
 * settle() then waits for background work, so a file should be looked at only after one of the
 * two.
 */
#include "数据模块/betting_engine_persistence.h"

#include "betting_engine_fixture.h"
#include "common/json_file.h"
#include "common/后台任务.h"
#include "common/延后执行.h"
#include "support/test_runtime.h"
#include "开奖行工具.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_record_persistence.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace betting_engine_persistence_test {

using betting_engine_persistence::PersistenceOptions;
using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;
using RecordPtr = BettingEngine::RecordPtr;
using SchemePtr = BettingEngine::SchemePtr;
namespace files = betting_record_persistence;

// Each call makes a new object with the same settings, so a test can alter one copy and compare it
// with an unaltered one.
SchemePtr scheme(const QString& id) {
  return std::make_shared<betting_scheme::BettingScheme>(betting_engine_fixture::fixed_scheme(id));
}

// Issues 1001 … upwards, newest first, shared by every engine of a test.
struct Draws {
  BettingEngine::DrawRows rows;
  void add(const QString& digits) {
    const int issue = rows.empty() ? 1001 : rows.front().期号.toInt() + 1;
    rows.insert(rows.begin(), 测试开奖行::行(QString::number(issue), digits));
  }
  // The provider keeps a pointer to this object, so Draws must outlive the engines using it, and a
  // draw added later is seen at the next request. The smaller of row count and limit keeps the
  // range inside the list when fewer rows exist.
  BettingEngine::DrawProvider provider() {
    return [this](const QString&, int limit) {
      return BettingEngine::DrawRows(rows.begin(),
                                     rows.begin() + std::min<std::size_t>(rows.size(), limit));
    };
  }
};

void write_text(const QString& path, const QByteArray& bytes) {
  // The folders above the file are created first, because opening a file for writing does not
  // create them.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing file reads as empty bytes, so a check that some text is absent needs a check that the
// file is not empty beside it.
QByteArray read_bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EnginePersistence : public ::testing::Test {
 protected:
  ScopedEnv regen_delay{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  时钟::测试定时器 timer;
  Draws draws;
  QString dir = test_runtime::fresh_dir(QStringLiteral("engine_persistence"));

  // Six draws give issues 1001 to 1006, so the first bets of a test go on issue 1007.
  void SetUp() override {
    for (const char* digits : {"12345", "67890", "13579", "24680", "11223", "99887"}) {
      draws.add(QString::fromUtf8(digits));
    }
  }

  // The folder is read at the moment of the call: a test that points dir elsewhere must do so
  // before creating its engine.
  std::unique_ptr<BettingEngine> engine(bool restore_on_start = false, bool enabled = true) {
    return std::make_unique<BettingEngine>(PersistenceOptions{enabled, dir, restore_on_start});
  }
  QString latest() const { return dir + "/records_latest.json"; }
  QString checkpoint() const { return dir + "/runtime_state_latest.json"; }

  void settle() {
    QElapsedTimer guard;
    guard.start();
    // Each round fires the timers already due and delivers queued events, which may start more
    // background work, so it repeats until no task is active. The extra pass after the loop
    // handles what the last task queued. The time limit turns a hung task into a failure.
    do {
      timer.推进(0);
      QCoreApplication::processEvents();
      ASSERT_LT(guard.elapsed(), 30000) << "background work never ended";
    } while (后台任务::活动任务数() > 0);
    QCoreApplication::processEvents();
    timer.推进(0);
  }
  void advance(int ms) {
    timer.推进(ms);
    settle();
  }
  bool start(BettingEngine& e, const std::vector<SchemePtr>& schemes, bool simulate = true,
             const QString& lottery = QStringLiteral("test")) {
    const bool started = e.start(schemes, lottery, simulate, draws.provider());
    settle();
    return started;
  }
  // Reads the file again on each call, so it shows what is on disk and not what the engine holds
  // in memory.
  std::vector<BetRecord> saved() const { return files::load_records(latest(), dir); }
};

TEST_F(EnginePersistence, 一次防抖保存合并多次变化且不被零延时提前) {
  auto e = engine();
  ASSERT_TRUE(start(*e, {scheme("a"), scheme("b")}));
  ASSERT_EQ(e->get_bet_records().size(), 2U);
  // Both bets and a 0 ms request (binding) wait for the 500 ms save already running.
  ASSERT_TRUE(e->bind_platform_execution(e->get_bet_records()[0], "exec-1", "platform"));
  // Would fire a save of its own if the 0 ms request had replaced the running delay.
  advance(0);
  EXPECT_FALSE(QFile::exists(latest()));
  advance(499);
  EXPECT_FALSE(QFile::exists(latest()));
  // This is the 500th millisecond. The single save carries both bets and the binding that came
  // after them.
  advance(1);
  const auto first = saved();
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[0].platform_execution_id, "exec-1");
  // The checkpoint follows every save of a run, one entry per scheme.
  auto stored = json_file::read(checkpoint());
  ASSERT_EQ(stored.状态, json_file::读取状态::正常);
  EXPECT_EQ(stored.值["format"], "smart_betting_runtime_v1");
  EXPECT_EQ(stored.值["lottery_code"], "test");
  EXPECT_EQ(stored.值["schemes"].size(), 2U);
  // The expected value comes from another object with equal settings, so the fingerprint has to
  // depend on content alone.
  EXPECT_EQ(stored.值["schemes"]["a"]["fingerprint"],
            files::scheme_runtime_fingerprint(*scheme("a")).toStdString());

  // A judged draw is saved by the next timer; stop saves at once and removes the checkpoint.
  draws.add("55555");
  advance(BettingEngine::POLL_INTERVAL_MS);
  advance(2000);
  const auto judged = saved();
  // The poll judges the two bets on 1007 and places two on 1008, which makes four records.
  // Stopping then closes the undrawn ones as 已退出.
  ASSERT_EQ(judged.size(), 4U);
  EXPECT_EQ(judged[0].draw_status, DrawStatus::挂);
  e->stop();
  EXPECT_EQ(saved()[3].draw_status, DrawStatus::已退出);
  EXPECT_FALSE(QFile::exists(checkpoint()));
}

TEST_F(EnginePersistence, 模拟重启只续跑未改动的方案并带回已结记录) {
  {
    auto first = engine();
    ASSERT_TRUE(start(*first, {scheme("keep"), scheme("change")}));
    draws.add("55555");  // both miss
    advance(BettingEngine::POLL_INTERVAL_MS);
    advance(2000);
    ASSERT_EQ(first->get_scheme_state("keep")->consecutive_miss, 1);
    ASSERT_TRUE(QFile::exists(checkpoint()));
    // The program ends while the run goes: no stop.
  }
  ASSERT_EQ(saved().size(), 4U);  // two judged, two pending

  auto second = engine();
  // A new name leaves the scheme's stored state usable, while the changed stop loss below makes
  // the other scheme start afresh.
  SchemePtr renamed = scheme("keep");
  renamed->scheme_name = QStringLiteral("改了名字");
  SchemePtr changed = scheme("change");
  changed->stop_loss = Decimal(50);
  changed->stop_loss_enabled = true;
  ASSERT_TRUE(start(*second, {renamed, changed}));

  EXPECT_EQ(second->get_scheme_state("keep")->consecutive_miss, 1);
  // Two bets before the restart, one placed by this start.
  const Decimal amount = saved()[0].bet_amount;
  // The bet on 1008 was undrawn when the first engine went, yet its cost stays in the restored
  // state: 1007, 1008 and the new bet make three amounts. The changed scheme has paid only for its
  // new bet.
  EXPECT_EQ(second->get_scheme_state("keep")->cumulative_cost, Decimal(3) * amount);
  EXPECT_EQ(second->get_scheme_state("change")->cumulative_cost, amount);
  EXPECT_EQ(second->get_scheme_state("change")->consecutive_miss, 0);
  EXPECT_EQ(second->get_scheme_state("change")->current_round, 1);
  // The judged records came back, the pending ones of the ended session did not.
  const auto records = second->get_bet_records();
  ASSERT_EQ(records.size(), 4U);
  EXPECT_EQ(records[0]->draw_status, DrawStatus::挂);
  EXPECT_EQ(records[1]->draw_status, DrawStatus::挂);
  // The dropped bets were on this same issue, 1008, so both schemes bet it again.
  EXPECT_EQ(records[2]->issue_number, QString::number(draws.rows.front().期号.toInt() + 1));
  EXPECT_EQ(records[2]->draw_status, DrawStatus::未开奖);
  // The file no longer holds the ended session's pending bets.
  const auto file = saved();
  // Only the two judged records are in the file, as the new bets still wait for their delayed
  // save.
  ASSERT_EQ(file.size(), 2U);
  for (const auto& record : file) EXPECT_NE(record.draw_status, DrawStatus::未开奖);
  second->stop();
}

// One checkpoint file found at start, the mode of the run that finds it, and whether the file
// survives.
struct CheckpointCase {
  const char* name;
  QByteArray document;
  bool run_simulated;
  bool kept;  // the checkpoint file is still there right after start
};

TEST_F(EnginePersistence, 启动时检查点的去留) {
  const QByteArray ours =
      R"({"format": "smart_betting_runtime_v1", "lottery_code": "test", "is_simulate": true,)"
      R"( "schemes": {}})";
  // A checkpoint in the known format that this run cannot use is removed. One in another format,
  // or not readable as JSON, is left byte for byte.
  const std::vector<CheckpointCase> cases = {
      {"real start", ours, false, false},
      {"another lottery",
       R"({"format": "smart_betting_runtime_v1", "lottery_code": "other", "is_simulate": true,)"
       R"( "schemes": {}})",
       true, false},
      {"written by a real run",
       R"({"format": "smart_betting_runtime_v1", "lottery_code": "test", "is_simulate": false,)"
       R"( "schemes": {}})",
       true, false},
      {"schemes not an object",
       R"({"format": "smart_betting_runtime_v1", "lottery_code": "test", "is_simulate": true,)"
       R"( "schemes": []})",
       true, false},
      {"nothing restorable", ours, true, false},
      {"another format", R"({"format": "smart_betting_runtime_v0", "lottery_code": "test"})", true,
       true},
      {"not JSON", "{broken", true, true},
  };
  for (const CheckpointCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(checkpoint(), c.document);
    auto e = engine();
    ASSERT_TRUE(start(*e, {scheme("a")}, c.run_simulated));
    // Looked at before the 500 ms save of the new run, which would write a checkpoint of its own
    // and hide what the start did.
    EXPECT_EQ(QFile::exists(checkpoint()), c.kept);
    if (c.kept) {
      EXPECT_EQ(read_bytes(checkpoint()), c.document);
    }
    e.reset();
  }
}

TEST_F(EnginePersistence, 读取上一会话记录时丢弃未结与隐藏记录并重存) {
  write_text(latest(), R"({"format": "smart_betting_records_v2", "records": [
    {"record_id": "judged", "scheme_id": "a", "issue_number": "1001", "draw_status": "中",
     "bet_amount": "4", "profit_loss": "15.6", "consecutive_hit": 3},
    {"record_id": "pending", "scheme_id": "a", "issue_number": "1002"},
    {"record_id": "hidden", "scheme_id": "a", "issue_number": "1000", "draw_status": "挂",
     "hidden_from_display": true}
  ]})");
  auto e = engine(true);
  const auto records = e->get_bet_records();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0]->record_id, "judged");
  // The session's longest streak is taken over from the loaded record's consecutive_hit.
  EXPECT_EQ(e->get_metrics().max_consecutive_hit, 3);
  // The cleaned file is already on disk although the timer has not been advanced.
  const auto file = saved();
  ASSERT_EQ(file.size(), 1U);
  EXPECT_EQ(file[0].record_id, "judged");
  EXPECT_EQ(e->restore_latest_records_into_current_session(), 1);

  // A file left with nothing kept is deleted by the save it causes.
  write_text(latest(), R"({"records": [{"record_id": "pending", "issue_number": "1002"}]})");
  auto only_pending = engine(true);
  EXPECT_TRUE(only_pending->get_bet_records().empty());
  EXPECT_FALSE(QFile::exists(latest()));
}

TEST_F(EnginePersistence, 新会话首存归档旧账本空会话不动文件) {
  write_text(latest(), R"({"records": [{"record_id": "old", "draw_status": "中"}]})");
  auto e = engine();
  // Unlike a session that loaded a file and kept nothing of it, this one has never read the old
  // file and so must not delete it.
  ASSERT_TRUE(e->save_records());  // nothing to save: neither written nor deleted
  EXPECT_EQ(saved().size(), 1U);
  ASSERT_TRUE(start(*e, {scheme("a")}));
  advance(500);
  const QStringList history =
      QDir(dir).entryList({QStringLiteral("records_history_*.json")}, QDir::Files);
  // The first save of the new session moves the old records to a history file instead of
  // overwriting them or mixing them with its own.
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(files::load_records(dir + "/" + history[0], dir)[0].record_id, "old");
  ASSERT_EQ(saved().size(), 1U);
  EXPECT_NE(saved()[0].record_id, "old");
  e->stop();
}

TEST_F(EnginePersistence, 关闭持久化时不读不写不删) {
  const QByteArray records = R"({"records": [{"record_id": "old", "draw_status": "中"}]})";
  const QByteArray stored =
      R"({"format": "smart_betting_runtime_v1", "lottery_code": "test", "is_simulate": true,)"
      R"( "schemes": {}})";
  write_text(latest(), records);
  write_text(checkpoint(), stored);
  // Restoring is asked for, but the disabled persistence overrides it.
  auto e = engine(true, false);
  EXPECT_TRUE(e->get_bet_records().empty());
  // A real run is chosen because, with persistence on, its start would remove this checkpoint, as
  // would stop().
  ASSERT_TRUE(start(*e, {scheme("a")}, false));
  advance(500);
  e->stop();
  EXPECT_TRUE(e->save_records());
  EXPECT_EQ(read_bytes(latest()), records);
  EXPECT_EQ(read_bytes(checkpoint()), stored);
  // Still just the two files written above, so no history or other file was added either.
  EXPECT_EQ(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
}

TEST_F(EnginePersistence, 保存失败时记录保持待存) {
  // The record folder lies below a plain file: nothing can be written there.
  const QString blocker = dir + "/blocked";
  write_text(blocker, "not a folder");
  // Changed only after the blocking file is written and before the engine is created, so the
  // engine and the path helpers all use the unwritable folder.
  dir = blocker + "/records";
  auto e = engine();
  ASSERT_TRUE(start(*e, {scheme("a")}));
  EXPECT_FALSE(e->save_records());
  EXPECT_FALSE(QFile::exists(checkpoint()));
  // The next change's save writes what the failed one could not.
  QFile::remove(blocker);
  draws.add("55555");
  advance(BettingEngine::POLL_INTERVAL_MS);
  advance(2000);
  // The record placed before the failure, now judged, and the bet on the next issue: the failed
  // save lost nothing.
  EXPECT_EQ(saved().size(), 2U);
  EXPECT_TRUE(QFile::exists(checkpoint()));
  e->stop();
}

TEST_F(EnginePersistence, 撤回的候选记录连同详情文件一起删除) {
  SchemePtr large = scheme("big");
  large->star_level = 3;
  large->position_index_list = {0, 1, 2};
  QStringList numbers;
  // The numbers 000 to 199 joined by spaces make 200 * 3 + 199 = 799 characters, long enough for
  // the bet content to go to a detail file of its own.
  for (int i = 0; i < 200; ++i) numbers << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
  large->recommended_numbers = numbers.join(' ');
  large->execution_numbers = large->recommended_numbers;
  large->bet_count = 200;
  auto e = engine();
  ASSERT_TRUE(start(*e, {large}, false));
  ASSERT_EQ(e->get_bet_records().size(), 1U);
  const RecordPtr record = e->get_bet_records()[0];
  ASSERT_GT(record->bet_content.size(), 500);
  // The save must come first, as it writes the detail file whose path is checked next.
  ASSERT_TRUE(e->save_records());
  const QString detail = dir + "/" + record->bet_content_file;
  ASSERT_TRUE(QFile::exists(detail)) << detail.toStdString();

  EXPECT_EQ(e->discard_unsubmitted_real_records({record}), 1);
  // The detail file goes with the withdrawal itself, before the records file is saved again.
  EXPECT_FALSE(QFile::exists(detail));
  advance(0);  // a withdrawal is saved at once
  EXPECT_TRUE(saved().empty());
  e->stop();
}

// A platform's waiting message reaches the record's remark, the records file
// and every screen that shows them: redacted in each form a secret may take.
TEST_F(EnginePersistence, 平台文本中的秘密不进备注也不进记录文件) {
  // All forms hold the same marker, so one search covers them. In the password form it follows a
  // space, so cutting only up to the first blank would leave it in place; the cookie form puts it
  // in the second pair.
  const char* const forms[] = {
      "排队 TOKEN = 'Canary77'",
      R"(排队 {\"token\":\"Canary77\"})",
      R"(排队 {"password": "Zq9 Canary77"})",
      "排队 令牌：Canary77",
      "排队 密码：Canary77",
      "排队 access_token%3DCanary77",
      "排队 Authorization: Basic Canary77",
      "排队 Authorization: Token Canary77",
      "排队 Cookie: lang=zh; session=Canary77",
      "排队 session=Canary77",
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    // Emptied for each form, so the file read below can only come from this round's engine.
    QDir(dir).removeRecursively();
    auto e = engine();
    e->configure_real_settlement_provider([form](const BetRecord&) {
      betting_real_settlement::SettlementReport report;
      report.message = QString::fromUtf8(form);
      return report;
    });
    ASSERT_TRUE(start(*e, {scheme("a")}, false));
    draws.add("55555");
    advance(BettingEngine::POLL_INTERVAL_MS);
    advance(2000);
    const auto records = e->get_bet_records();
    ASSERT_FALSE(records.empty());
    // The harmless start of the message must survive; dropping the whole remark would not do.
    EXPECT_TRUE(records[0]->remark.startsWith(QStringLiteral("排队")))
        << records[0]->remark.toStdString();
    for (const auto& record : records) {
      EXPECT_FALSE(record->remark.contains(QStringLiteral("Canary77")));
    }
    const QByteArray file = read_bytes(latest());
    // Without this, a file that was never written would pass the search below.
    EXPECT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains("Canary77"));
    // Stopping saves the records once more, so the file is searched again afterwards.
    e->stop();
    EXPECT_FALSE(read_bytes(latest()).contains("Canary77"));
  }
}

}  // namespace betting_engine_persistence_test
