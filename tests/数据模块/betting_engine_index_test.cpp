// The engine's lookups kept by its own changes: after every step of a real
// run the undrawn records it knows equal those its records say are undrawn,
// every record of the session is its own, and the longest streaks equal
// those recomputed from the records and the schemes' states.
#include "betting_engine_run_fixture.h"

#include "common/时钟工具.h"
#include "数据模块/betting_record_persistence.h"

#include <algorithm>
#include <map>

namespace betting_engine_index_test {

using namespace betting_engine_run_fixture;
using betting_engine_persistence::PersistenceOptions;
using BetMode = betting_engine_records::BetMode;
using SchemeRuntimeState = BettingEngine::SchemeRuntimeState;

struct Streaks {
  std::int64_t hit = 0;
  std::int64_t miss = 0;
  void raise(std::int64_t h, std::int64_t m) {
    hit = std::max(hit, h);
    miss = std::max(miss, m);
  }
};

class EngineIndex : public EngineTest {
 protected:
  QString dir = test_runtime::fresh_dir(QStringLiteral("engine_index_records"));
  BettingEngine real{PersistenceOptions{true, dir, false}};
  json answer = json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}};
  std::vector<BetRecord> bets;               // every placement, in order
  std::map<QString, BetRecord> judged_live;  // judged by the engine, since the last load
  std::map<QString, BetRecord> judged_run;   // judged by the engine in the current run
  std::map<QString, BetRecord> loaded;       // taken from a records file
  std::vector<RecordPtr> withdrawn;

  void SetUp() override {
    EngineTest::SetUp();
    real.configure_real_settlement_provider([this](const BetRecord&) {
      return betting_real_settlement::read_settlement_report(answer);
    });
    QObject::connect(&real, &BettingEngine::bet_placed,
                     [this](const BetRecord& r) { bets.push_back(r); });
    QObject::connect(&real, &BettingEngine::draw_judged, [this](const BetRecord& r) {
      judged_live[r.record_id] = r;
      judged_run[r.record_id] = r;
    });
  }
  void TearDown() override { real.stop(); }

  bool start(const std::vector<SchemePtr>& schemes) {
    judged_run.clear();
    const bool started = real.start(schemes, QStringLiteral("test"), false, draws.provider());
    settle();
    return started;
  }
  void draw_and_poll(const QString& digits) {
    draws.add(digits);
    advance(BettingEngine::POLL_INTERVAL_MS);
  }
  RecordPtr pending_of(const QString& scheme_id) {
    for (const RecordPtr& record : real.get_bet_records(scheme_id)) {
      if (record->draw_status == DrawStatus::未开奖) return record;
    }
    ADD_FAILURE() << "no undrawn record of " << scheme_id.toStdString();
    return std::make_shared<BetRecord>();
  }

  // The engine's own answers against what its records and states say.
  void expect_recomputed(const QStringList& scheme_ids) {
    const std::vector<RecordPtr> records = real.get_bet_records();
    std::vector<const BetRecord*> undrawn;
    Streaks session;
    for (const RecordPtr& record : records) {
      EXPECT_TRUE(real.is_record_visible(record)) << record->record_id.toStdString();
      if (record->draw_status == DrawStatus::未开奖 && record->bet_mode == BetMode::Real)
        undrawn.push_back(record.get());
      if (judged_live.count(record->record_id) > 0) {
        session.raise(record->consecutive_hit, record->consecutive_miss);
      } else if (loaded.count(record->record_id) > 0) {
        session.raise(
            record->max_consecutive_hit > 0 ? record->max_consecutive_hit : record->consecutive_hit,
            record->max_consecutive_miss > 0 ? record->max_consecutive_miss
                                             : record->consecutive_miss);
      }
    }
    for (const RecordPtr& record : withdrawn) {
      EXPECT_FALSE(real.is_record_visible(record)) << record->record_id.toStdString();
    }
    std::vector<const BetRecord*> known;
    for (const RecordPtr& record : real.get_pending_real_records()) known.push_back(record.get());
    std::sort(undrawn.begin(), undrawn.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(known, undrawn) << "undrawn real records: " << known.size() << " known, "
                              << undrawn.size() << " in the records";

    for (const QString& id : scheme_ids) {
      const SchemeRuntimeState* state = real.get_scheme_state(id);
      if (state == nullptr) continue;
      session.raise(state->consecutive_hit, state->consecutive_miss);
      Streaks of_run;
      for (const auto& [record_id, record] : judged_run) {
        if (record.scheme_id == id) of_run.raise(record.consecutive_hit, record.consecutive_miss);
      }
      EXPECT_EQ(state->max_consecutive_hit, of_run.hit) << id.toStdString();
      EXPECT_EQ(state->max_consecutive_miss, of_run.miss) << id.toStdString();
    }
    EXPECT_EQ(real.get_metrics().max_consecutive_hit, session.hit);
    EXPECT_EQ(real.get_metrics().max_consecutive_miss, session.miss);
  }
};

TEST_F(EngineIndex, 每一步都等于按记录重算) {
  const QStringList ids = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("ghost")};
  const auto miss = [this] { return miss_of(bets); };
  RecordPtr moved;
  QString moved_from;
  // A withdrawn record leaves no claim on the issue it was bet on, whatever
  // its issue says now: the scheme bets that issue again.
  const auto bet_again = [this](const SchemePtr& scheme, const QString& issue) {
    const RecordPtr placed = real.place_bet_for_scheme(scheme, issue);
    ASSERT_NE(placed, nullptr) << scheme->scheme_id.toStdString() << " at " << issue.toStdString();
    EXPECT_EQ(placed->issue_number, issue);
  };
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Step> steps = {
      {"三个方案下注",
       [&] {
         ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78"), hand_made("c", "90 11")}));
         ASSERT_EQ(bets.size(), 3U);
       }},
      {"本轮之外的方案下注",
       [&] {
         ASSERT_NE(real.place_bet_for_scheme(hand_made("ghost", "22 44"), bets[0].issue_number),
                   nullptr);
       }},
      {"平台尚未结算",
       [&] {
         answer = json{{"status", "pending"}};
         draw_and_poll(miss());
         EXPECT_TRUE(judged_live.empty());
       }},
      {"旧期记录开奖后判定",
       [&] {
         answer = json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}};
         draw_and_poll(miss());
         EXPECT_EQ(judged_live.size(), 3U);
       }},
      {"再未中", [&] { draw_and_poll(miss()); }},
      {"平台撤单",
       [&] {
         answer = json{{"status", "cancelled"}};
         draw_and_poll(miss());
         answer = json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}};
       }},
      {"下一期下注", [&] { draw_and_poll(miss()); }},
      {"调用方改了期号后撤回",
       [&] {
         const RecordPtr record = pending_of("a");
         const QString issue = record->issue_number;
         record->issue_number = QStringLiteral("9999");
         ASSERT_EQ(real.discard_unsubmitted_real_records({record}), 1);
         withdrawn.push_back(record);
         bet_again(hand_made("a"), issue);
       }},
      {"调用方改了期号后轮询",
       [&] {
         moved = pending_of("b");
         moved_from = moved->issue_number;
         moved->issue_number = QStringLiteral("9998");
         draw_and_poll(miss());
       }},
      {"改过期号的记录撤回",
       [&] {
         ASSERT_EQ(real.discard_unsubmitted_real_records({moved}), 1);
         withdrawn.push_back(moved);
         bet_again(hand_made("b", "56 78"), moved_from);
       }},
      {"方案移出下一轮",
       [&] {
         real.stop();
         ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78")}));
       }},
      {"新一轮未中", [&] { draw_and_poll(miss()); }},
      {"记录文件被替换",
       [&] {
         // Another session's file, shorter streaks than the schemes have now.
         ASSERT_GT(real.get_scheme_state("b")->consecutive_miss, 0);
         std::vector<BetRecord> file;
         for (int i = 0; i < 2; ++i) {
           BetRecord record =
               judged_record(QStringLiteral("old%1").arg(i), QString::number(900 + i), i == 0);
           record.bet_mode = BetMode::Real;
           record.consecutive_hit = i == 0 ? 1 : 0;
           file.push_back(record);
         }
         ASSERT_TRUE(betting_record_persistence::save_records_file(dir, file, 时钟::本地时间()));
         ASSERT_EQ(real.restore_latest_records_into_current_session(), 2);
         judged_live.clear();
         loaded.clear();
         for (const RecordPtr& record : real.get_bet_records()) loaded[record->record_id] = *record;
       }},
      {"替换后继续下注与判定",
       [&] {
         draw_and_poll(miss());
         draw_and_poll(miss());
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    if (HasFailure()) return;
    expect_recomputed(ids);
    if (HasFailure()) return;
  }
}

// A judged issue stays judged for the scheme through the run, whatever
// happens to its records: bet on again after a reload took the old records
// away, it waits undrawn. Every record is the engine's while the engine
// holds it and no longer once withdrawn or replaced, and a withdrawn last
// bet hands the scheme's last bet issue back to its latest record left, so
// that the poll bets the withdrawn issue again.
TEST_F(EngineIndex, 判定过的期与记录的归属跨撤回和重载) {
  const SchemePtr a = hand_made("a");
  const auto issue = [this](int after_latest) {
    return QString::number(draws.latest().toInt() + after_latest);
  };
  const QString first = issue(1);
  const QString second = issue(2);
  const QString third = issue(3);
  const QString fourth = issue(4);
  std::vector<RecordPtr> seen;  // every record the engine has held
  // Scheme a's undrawn bet taken back, first moved to another issue when given one.
  const auto withdraw_pending = [this](const QString& moved_to) {
    withdrawn.push_back(pending_of("a"));
    if (!moved_to.isEmpty()) withdrawn.back()->issue_number = moved_to;
    ASSERT_EQ(real.discard_unsubmitted_real_records({withdrawn.back()}), 1);
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    // Scheme a's records in bet order: issue and status.
    std::vector<std::pair<QString, DrawStatus>> records;
    QString last_bet_issue;
  };
  const std::vector<Step> steps = {
      {"下注", [&] { ASSERT_TRUE(start({a})); }, {{first, DrawStatus::未开奖}}, first},
      {"判定后下一期下注",
       [&] { draw_and_poll(miss_of(bets)); },
       {{first, DrawStatus::挂}, {second, DrawStatus::未开奖}},
       second},
      {"再判定",
       [&] { draw_and_poll(miss_of(bets)); },
       {{first, DrawStatus::挂}, {second, DrawStatus::挂}, {third, DrawStatus::未开奖}},
       third},
      {"撤回最后一注",
       [&] { withdraw_pending({}); },
       {{first, DrawStatus::挂}, {second, DrawStatus::挂}},
       second},
      {"记录被另一方案的记录替换",
       [&] {
         BetRecord other = judged_record(QStringLiteral("other"), QStringLiteral("900"), false);
         other.scheme_id = QStringLiteral("z");
         other.bet_mode = BetMode::Real;
         std::vector<BetRecord> file = {other};
         ASSERT_TRUE(betting_record_persistence::save_records_file(dir, file, 时钟::本地时间()));
         ASSERT_EQ(real.restore_latest_records_into_current_session(), 1);
       },
       {},
       second},
      {"已判定的期再下注",
       [&] { ASSERT_NE(real.place_bet_for_scheme(a, first), nullptr); },
       {{first, DrawStatus::未开奖}},
       first},
      {"已判定的期不再判定",
       [&] { draw_and_poll(miss_of(bets)); },
       {{first, DrawStatus::未开奖}},
       first},
      {"撤回唯一的一注", [&] { withdraw_pending({}); }, {}, QString()},
      {"轮询下下一期",
       [&] { advance(BettingEngine::POLL_INTERVAL_MS); },
       {{fourth, DrawStatus::未开奖}},
       fourth},
      // The caller moved the bet before taking it back: the withdrawn bet was
      // the scheme's last all the same, and the next poll bets its issue again.
      {"调用方改了期号后撤回", [&] { withdraw_pending(QStringLiteral("9999")); }, {}, QString()},
      {"轮询再下这一期",
       [&] { advance(BettingEngine::POLL_INTERVAL_MS); },
       {{fourth, DrawStatus::未开奖}},
       fourth},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    if (HasFatalFailure()) return;
    const std::vector<RecordPtr> held = real.get_bet_records();
    std::vector<std::pair<QString, DrawStatus>> records;
    for (const RecordPtr& record : real.get_bet_records("a"))
      records.emplace_back(record->issue_number, record->draw_status);
    EXPECT_EQ(records, s.records);
    ASSERT_NE(real.get_scheme_state("a"), nullptr);
    EXPECT_EQ(real.get_scheme_state("a")->last_bet_issue, s.last_bet_issue);
    for (const RecordPtr& record : held) {
      if (std::find(seen.begin(), seen.end(), record) == seen.end()) seen.push_back(record);
    }
    for (const RecordPtr& record : seen) {
      const bool holds = std::find(held.begin(), held.end(), record) != held.end();
      EXPECT_EQ(real.is_record_visible(record), holds) << record->issue_number.toStdString();
    }
  }
}

}  // namespace betting_engine_index_test
