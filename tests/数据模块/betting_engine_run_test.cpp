// The run loop driven as the smart betting page drives it: stops on a
// stopped engine, rounds that cannot be prepared, the unreachability stop,
// year-end issues, loaded record ids, the session operations, the first full
// regeneration, the slow-step warnings, and a long simulated run of every
// method whose metrics are checked against the records.
#include "betting_engine_run_fixture.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/betting_record_persistence.h"
#include "数据模块/betting_strategy_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <numeric>
#include <random>

namespace betting_engine_run_test {

using namespace betting_engine_run_fixture;
using betting_engine_persistence::PersistenceOptions;

// Saves a table in the test's strategy store and gives its id.
QString saved_id(const betting_strategy_store::SavedBettingStrategy& saved) {
  // The id is read back from the file just written, since the save result is used here for its
  // path. A file without an id gives an empty string.
  const json file = json_file::read(saved.file_path).值;
  return QString::fromStdString(file.value("strategy_id", std::string()));
}

// The list holds one multiple for each period in turn. The id returned goes into a scheme's
// saved_strategy_id, which is how the scheme finds its table.
QString regular_strategy(const QString& name, const json& multiples) {
  return saved_id(
      betting_strategy_store::BettingStrategyStore().save_regular_strategy(name, multiples, true));
}

// The reason has to match in full, so a changed wording in the engine shows up here as a missing
// reset.
bool has_reset(const std::vector<std::pair<QString, QString>>& resets, const QString& id,
               const QString& reason) {
  return std::any_of(resets.begin(), resets.end(), [&](const auto& reset) {
    return reset.first == id && reset.second == reason;
  });
}

TEST_F(EngineTest, 停止未运行的引擎不妨碍下次启动) {
  struct Case {
    const char* id;
    std::function<void()> before;
  };
  // The cases share one engine and run in order: the first stops an engine that never started, the
  // later ones an engine the previous case has stopped.
  const Case cases[] = {
      {"stop", [&] { engine.stop(); }},
      {"emergency", [&] { engine.emergency_stop(); }},
      {"twice",
       [&] {
         // A failed ASSERT inside this lambda leaves the lambda, not the test; the loop would
         // still go on to its own start.
         ASSERT_TRUE(start({hand_made("first")}));
         engine.stop();
         engine.stop();
       }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.id);
    item.before();
    // The fixture collects signals over the whole test, so the copies of earlier starts must go
    // before the counts below mean anything.
    placed.clear();
    judged.clear();
    ASSERT_TRUE(start({hand_made(QString::fromUtf8(item.id))}));
    ASSERT_EQ(placed.size(), 1U);
    // One draw does two things in a single poll: it judges the bet placed at the start and places
    // the next one, hence one judged and two placed.
    draw_and_poll("55555");
    EXPECT_EQ(judged.size(), 1U);
    EXPECT_EQ(placed.size(), 2U);
    engine.stop();
  }
}

TEST_F(EngineTest, 无法准备的本轮不以一倍下注) {
  struct Case {
    const char* id;
    QString method;
    json params;
    QString reason;
  };
  const Case cases[] = {
      {"fixed", QStringLiteral("固定金额"), json{{"fixed_multiplier", "abc"}},
       QStringLiteral("固定金额策略参数无法读取，本轮无法执行")},
      {"target", QStringLiteral("目标命中倍投"), json{{"target_hits", 2}},
       QStringLiteral("数学不可达：当前金额和返奖无法形成目标命中方案，本轮归档重算")},
  };
  std::vector<SchemePtr> schemes;
  for (const Case& item : cases) {
    SchemePtr scheme = hand_made(QString::fromUtf8(item.id));
    scheme->betting_method = item.method;
    scheme->betting_params = item.params;
    scheme->odds_prize = Decimal(1);  // a hit pays less than the stake
    schemes.push_back(scheme);
  }
  ASSERT_TRUE(start(schemes));
  EXPECT_TRUE(placed.empty());
  for (const Case& item : cases) {
    const QString id = QString::fromUtf8(item.id);
    // The same failure shows in two places. The round is first reset with the bare reason; the
    // recomputed round then fails at its first issue too, and the scheme is left inactive with the
    // reason behind a prefix. Without that second stop the reset could repeat without end.
    EXPECT_TRUE(has_reset(resets, id, item.reason)) << item.id;
    const auto* state = engine.get_scheme_state(id);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->is_active);
    EXPECT_EQ(state->pause_reason, QStringLiteral("本轮重算后首期仍无法执行：") + item.reason);
  }
}

// With multiples of 1 throughout, the loss of 0.4 after one miss cannot be won back by a hit that
// nets 0.6 - 0.4 = 0.2. The two schemes differ in math_stop alone, so any difference in their
// rounds comes from that switch.
TEST_F(EngineTest, 数学不可达时本轮归档重算) {
  const QString table = regular_strategy(QStringLiteral("四期平注"), json{1, 1, 1, 1});
  const QString reason =
      QStringLiteral("数学不可达：当前倍数命中收益无法覆盖本轮亏损，本轮归档重算");
  std::vector<SchemePtr> schemes;
  for (const bool math_stop : {true, false}) {
    // Two bets at 2角 with a prize of 6: a hit wins 0.2, a miss loses 0.4.
    SchemePtr scheme = hand_made(math_stop ? QStringLiteral("on") : QStringLiteral("off"));
    scheme->betting_method = QStringLiteral("普通倍投");
    scheme->saved_strategy_id = table;
    scheme->odds_prize = Decimal(6);
    scheme->output_count = 2;  // the package made at start keeps two bets
    scheme->math_stop = math_stop;
    schemes.push_back(scheme);
  }
  ASSERT_TRUE(start(schemes));
  ASSERT_EQ(placed.size(), 2U);
  // The draw is picked against the bets of both schemes, so that both miss for certain whatever
  // numbers were made at the start.
  draw_and_poll(miss_of(placed));
  EXPECT_TRUE(has_reset(resets, QStringLiteral("on"), reason));
  EXPECT_FALSE(has_reset(resets, QStringLiteral("off"), reason));
  // The stop archives the round and begins a new one at round 1, leaving the scheme active; with
  // the switch off, the table simply moves on to round 2.
  EXPECT_EQ(engine.get_scheme_state("on")->current_round, 1);
  EXPECT_EQ(engine.get_scheme_state("off")->current_round, 2);
  EXPECT_TRUE(engine.get_scheme_state("on")->is_active);
}

TEST_F(EngineTest, 年度期号在年末进入下一年) {
  DrawSource yearly;
  // The last issue of the year is 358, not 365, so the number alone does not tell that the year is
  // over. Drawn on 12-31, 2026358 must be followed by 2027001 and not by 2026359.
  yearly.rows = {测试开奖行::行("2026358", "123", "2026-12-31 21:15:00"),
                 测试开奖行::行("2026357", "456", "2026-12-30 21:15:00")};
  // The engine is started directly because the fixture's start() fixes the lottery code and the
  // draw source; settle() must then be called by hand, or the bet may not be placed yet.
  ASSERT_TRUE(engine.start({hand_made("y")}, "fc3d", true, yearly.provider()));
  settle();
  ASSERT_EQ(placed.size(), 1U);
  EXPECT_EQ(placed[0].issue_number, QStringLiteral("2027001"));
  // Within the year the issue just counts on.
  engine.stop();
  // New rows go to the front, as the source keeps the newest first. add() is no use here because
  // it gives no draw time.
  yearly.rows.insert(yearly.rows.begin(), 测试开奖行::行("2027001", "555", "2027-01-01 21:15:00"));
  placed.clear();
  ASSERT_TRUE(engine.start({hand_made("z")}, "fc3d", true, yearly.provider()));
  settle();
  ASSERT_EQ(placed.size(), 1U);
  EXPECT_EQ(placed[0].issue_number, QStringLiteral("2027002"));
}

TEST_F(EngineTest, 清空会话与重置方案) {
  EngineLog log;
  // A fixed clock makes the bet time exact; the 120 milliseconds are dropped from the record's
  // text.
  const 时钟::测试时钟 clock(QDateTime(QDate(2026, 7, 8), QTime(9, 10, 11, 120)));
  ASSERT_TRUE(start({hand_made("a")}));
  ASSERT_EQ(placed.size(), 1U);
  const RecordPtr record = live(placed[0]);
  EXPECT_EQ(record->bet_time, QStringLiteral("2026-07-08T09:10:11"));
  EXPECT_TRUE(engine.contains_bet_record(record));
  // A record belongs to the engine by identity, not by content: an equal copy with the same id is
  // refused. This is why live() is needed to get from a signal's copy to the engine's own record.
  EXPECT_FALSE(engine.contains_bet_record(std::make_shared<BetRecord>(*record)));
  EXPECT_EQ(engine.get_background_pending_real_record_count(), 0);
  engine.clear_records();  // running: nothing happens
  EXPECT_EQ(engine.get_bet_records().size(), 1U);

  // A reset gives a fresh, active state, also while running.
  ASSERT_TRUE(engine.pause_scheme_for_external_reason("a", QStringLiteral("平台异常")));
  EXPECT_FALSE(engine.get_scheme_state("a")->is_active);
  ASSERT_TRUE(engine.reset_scheme("a", hand_made("a")));
  EXPECT_TRUE(engine.get_scheme_state("a")->is_active);
  EXPECT_TRUE(engine.get_scheme_state("a")->pause_reason.isEmpty());

  engine.stop();
  std::vector<BettingEngine::EngineMetrics> sent;
  // Connected after the stop, so the updates of the run are not collected and the single one sent
  // by clearing can be counted.
  QObject::connect(&engine, &BettingEngine::metrics_updated,
                   [&](const BettingEngine::EngineMetrics& m) { sent.push_back(m); });
  engine.clear_records();
  EXPECT_TRUE(engine.get_bet_records().empty());
  EXPECT_FALSE(engine.contains_bet_record(record));
  EXPECT_EQ(engine.get_metrics().total_records, 0);
  EXPECT_EQ(engine.get_metrics().status, betting_engine_records::EngineStatus::无);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].total_records, 0);
  EXPECT_EQ(log.lines("智能投注当前会话已彻底清空：记录数=1").size(), 1U);
  // The keys are free again: the same scheme bets the same issue.
  placed.clear();
  ASSERT_TRUE(start({hand_made("a")}));
  ASSERT_EQ(placed.size(), 1U);
  EXPECT_EQ(placed[0].issue_number, record->issue_number);

  // Resetting every scheme keeps the run and drops the session's records.
  engine.reset_all_schemes({hand_made("a"), hand_made("b")});
  EXPECT_TRUE(engine.get_bet_records().empty());
  EXPECT_NE(engine.get_scheme_state("b"), nullptr);
  EXPECT_TRUE(engine.is_running());
}

TEST_F(EngineTest, 首期倍数预览) {
  engine.configure_global_multiplier_adjustment(
      {.enabled = true, .mode = betting_engine_settings::CorrectionMode::Multiply, .factor = 2});
  SchemePtr fixed = hand_made("p");
  fixed->betting_params = json{{"fixed_multiplier", 3}};
  // The preview gives both steps: the strategy's own multiple of 3, and 3 × 2 = 6 after the global
  // correction. Unreadable parameters are reported through boundary_reason, as in a real round.
  const auto preview = engine.preview_first_multiple(*fixed);
  EXPECT_EQ(preview.strategy_multiplier, 3);
  EXPECT_EQ(preview.executed_multiplier, 6);
  EXPECT_TRUE(preview.boundary_reason.isEmpty());
  fixed->betting_params = json{{"fixed_multiplier", "abc"}};
  EXPECT_EQ(engine.preview_first_multiple(*fixed).boundary_reason,
            QStringLiteral("固定金额策略参数无法读取，本轮无法执行"));
  EXPECT_EQ(fixed->betting_params, (json{{"fixed_multiplier", "abc"}}));  // the scheme unchanged
}

TEST_F(EngineTest, 边界重启不沿用启动快照) {
  // The first bet needs more than the cap: the round restarts at once and
  // its regeneration must read the draws, not the rows of the start.
  SchemePtr scheme = plan_scheme("p");
  scheme->max_capital_enabled = true;
  scheme->max_capital = Decimal::parse("0.1");
  ASSERT_TRUE(start({scheme}));
  // The full window is the scheme's 20 reference periods plus 50 more. That makes 70 rows, which
  // tells these reads apart from the polls with their 60. Two such reads are expected, one at the
  // start and one for the restart; reusing the rows of the start would leave one.
  const int full_window = 20 + 50;
  EXPECT_EQ(std::count(draws.limits.begin(), draws.limits.end(), full_window), 2);
  EXPECT_TRUE(placed.empty());
  ASSERT_NE(engine.get_scheme_state("p"), nullptr);
  // The restarted round exceeds the same cap, so the scheme ends up inactive instead of restarting
  // forever.
  EXPECT_FALSE(engine.get_scheme_state("p")->is_active);
}

TEST_F(EngineTest, 慢步骤有警告) {
  // Every read of the monotonic clock moves it on by two seconds, so every
  // timed step is slow.
  std::atomic<long long> ticks{0};
  // The counter is atomic because regeneration runs in the background and may read the clock from
  // another thread. It is declared before the clock, so it outlives the function that refers to
  // it.
  时钟::测试单调时钟 clock([&ticks] { return 2.0 * static_cast<double>(++ticks); });
  EngineLog log;
  ASSERT_TRUE(start({hand_made("a")}));
  ASSERT_EQ(placed.size(), 1U);
  // Kept before the draw, since the first regeneration, its application and the first judgement
  // all name the issue bet at the start.
  const QString issue = placed[0].issue_number;
  draw_and_poll("55555");
  const auto regeneration = log.lines("智能投注后台重新出号耗时");
  ASSERT_FALSE(regeneration.empty());
  EXPECT_NE(
      regeneration[0].text.find(("方案 手工a，下一期 " + issue.toStdString() + "，模式=首次完整")),
      std::string::npos)
      << regeneration[0].text;
  const auto applied = log.lines("智能投注新周期结果应用耗时");
  ASSERT_FALSE(applied.empty());
  EXPECT_NE(applied[0].text.find("，方案 手工a，期号 " + issue.toStdString()), std::string::npos);
  const auto judged_slow = log.lines("智能投注单方案开奖判定耗时");
  ASSERT_FALSE(judged_slow.empty());
  EXPECT_NE(judged_slow[0].text.find("方案 手工a，期号 " + issue.toStdString()), std::string::npos);
  const auto poll = log.lines("智能投注轮询耗时");
  ASSERT_FALSE(poll.empty());
  // The first step is looked for with its opening bracket, which pins it to the head of the list
  // of steps.
  for (const char* step : {"（获取开奖数据", "修正待开奖期号", "检查开奖", "自动下注"}) {
    EXPECT_NE(poll[0].text.find(step), std::string::npos) << poll[0].text;
  }
  EXPECT_EQ(poll[0].text.find("恢复旧期真实结算"), std::string::npos);  // simulation only
}

class RecordFiles : public EngineTest {
 protected:
  // GoogleTest builds the fixture anew for each test, so every test asks for a fresh directory and
  // sees no files of another.
  QString dir = test_runtime::fresh_dir(QStringLiteral("engine_run_records"));
  QString latest() const { return dir + QStringLiteral("/records_latest.json"); }
  QString checkpoint() const { return dir + QStringLiteral("/runtime_state_latest.json"); }
};

TEST_F(RecordFiles, 载入的记录各有编号且指标不合并) {
  std::vector<BetRecord> records;
  for (int i = 0; i < 3; ++i) {
    records.push_back(
        judged_record(QStringLiteral("r%1").arg(i), QString::number(1001 + i), i == 1));
  }
  ASSERT_TRUE(betting_record_persistence::save_records_file(dir, records, 时钟::本地时间()));
  // As an older or hand-edited file: one id repeated, one missing.
  json file = json_file::read(latest()).值;
  // The second record now shares the id of the first and the third has none. One of the pair must
  // keep "r0", and the other two records need new ids.
  file["records"][1]["record_id"] = "r0";
  file["records"][2].erase("record_id");
  ASSERT_TRUE(json_file::write_atomic(latest(), file));

  // Loading happens in the constructor: the records are asked for right afterwards, with no start
  // in between.
  BettingEngine loaded(PersistenceOptions{true, dir, true});
  const auto kept = loaded.get_bet_records();
  ASSERT_EQ(kept.size(), 3U);
  std::set<QString> ids;
  for (const RecordPtr& record : kept) ids.insert(record->record_id);
  EXPECT_EQ(ids.size(), 3U);
  EXPECT_TRUE(ids.count(QStringLiteral("r0")) == 1);
  EXPECT_EQ(loaded.get_metrics().total_records, 3);
  EXPECT_EQ(loaded.get_metrics().total_bet_issues, 3);
  // All three records count, the one with the repeated id too: the bets are 3 × 2 = 6 and the
  // profit is -2 + 5 - 2 = 1. Merging records by id would lower both counts and sums.
  EXPECT_EQ(loaded.get_metrics().simulate_bet, Decimal(6));
  EXPECT_EQ(loaded.get_metrics().simulate_profit, Decimal(1));
  // The ids made are kept: the next save writes them.
  ASSERT_TRUE(loaded.save_records());
  // The file must hold the same ids as memory; ids made afresh at every load would break any
  // reference to a record.
  std::set<QString> saved;
  for (const BetRecord& record : loaded.load_records(latest())) saved.insert(record.record_id);
  EXPECT_EQ(saved, ids);
}

TEST_F(RecordFiles, 绑定与撤回的保存) {
  BettingEngine real(PersistenceOptions{true, dir, false});
  real.configure_real_settlement_provider(
      [](const BetRecord&) { return betting_real_settlement::SettlementReport{}; });
  std::vector<BetRecord> bets;
  // This test runs an engine of its own, which the fixture's signal handlers do not hear, so it
  // collects its bets itself. The virtual timer still drives it.
  QObject::connect(&real, &BettingEngine::bet_placed,
                   [&](const BetRecord& record) { bets.push_back(record); });
  ASSERT_TRUE(real.start({hand_made("a")}, "test", false, draws.provider()));
  settle();
  ASSERT_EQ(bets.size(), 1U);
  // Binding works on the engine's own record, while the signal hands out a copy. No draw is added
  // in this test, so the record stays pending throughout.
  const RecordPtr record = real.get_bet_records().front();
  ASSERT_TRUE(real.bind_platform_execution(record, "exec-1", "platform-1"));
  // The save after a binding is put off by a delay, so virtual time has to pass before the file
  // can be expected.
  advance(betting_engine_persistence::DEFAULT_SAVE_DELAY_MS);
  ASSERT_TRUE(QFileInfo::exists(latest()));
  // The same binding again changes nothing and writes nothing.
  ASSERT_TRUE(QFile::remove(latest()));
  ASSERT_TRUE(real.bind_platform_execution(record, "exec-1", "platform-1"));
  advance(betting_engine_persistence::DEFAULT_SAVE_DELAY_MS);
  EXPECT_FALSE(QFileInfo::exists(latest()));

  // Withdrawing the last real pending record leaves no checkpoint to resume.
  ASSERT_TRUE(real.save_records());
  ASSERT_TRUE(QFileInfo::exists(checkpoint()));
  EXPECT_EQ(real.discard_unsubmitted_real_records({record}, {}, {QStringLiteral("exec-1")}), 1);
  EXPECT_FALSE(QFileInfo::exists(checkpoint()));
  real.stop();
}

TEST_F(EngineTest, 实盘安全暂停可以解除) {
  ASSERT_TRUE(start({hand_made("a")}, false));
  // An empty reason is replaced by a default text, so a paused engine always has something to
  // show.
  ASSERT_TRUE(engine.pause_real_submissions(QString()));
  EXPECT_EQ(engine.real_submission_pause_reason(), QStringLiteral("等待平台确认上一笔真实订单"));
  EXPECT_EQ(engine.get_metrics().status, betting_engine_records::EngineStatus::安全暂停);
  engine.clear_real_submission_pause();
  EXPECT_TRUE(engine.real_submission_pause_reason().isEmpty());
  // Lifting the pause brings back the running status without a new start.
  EXPECT_EQ(engine.get_metrics().status, betting_engine_records::EngineStatus::真实投注中);
}

// ---- a long simulated run of every method --------------------------------

// `count` different two-digit labels, drawn with the run's seed.
QString labels(std::mt19937& random, int count) {
  // Shuffling all 100 labels and taking the first ones rules out duplicates, which drawing them
  // one by one would not; count must not exceed 100. The order for a given seed depends on the
  // standard library, so no test should rely on particular labels.
  std::vector<int> all(100);
  std::iota(all.begin(), all.end(), 0);
  std::shuffle(all.begin(), all.end(), random);
  QStringList chosen;
  for (int i = 0; i < count; ++i)
    chosen << QStringLiteral("%1").arg(all[i], 2, 10, QLatin1Char('0'));
  return chosen.join(QLatin1Char(' '));
}

TEST_F(EngineTest, 手工方案按换号规则重新出号) {
  SchemePtr every = hand_made(QStringLiteral("every"));
  every->scheme_name = QStringLiteral("每期换号方案");
  every->number_change_rule = QStringLiteral("每期换号");
  SchemePtr kept = hand_made(QStringLiteral("kept"));  // 中后换号: misses keep the package
  kept->scheme_name = QStringLiteral("中后换号方案");
  EngineLog log;
  ASSERT_TRUE(start({every, kept}));
  ASSERT_EQ(placed.size(), 2U);
  const QString kept_numbers = engine.get_scheme_state("kept")->current_numbers;
  EXPECT_FALSE(kept_numbers.isEmpty());
  // Counts the packages made for a scheme by its log lines, which begin with the scheme's name.
  // The two names must therefore stay different, and neither may end with the other.
  const auto made = [&log](const char* name) {
    return log.lines(std::string(name) + " 统一出号引擎计算成功").size();
  };
  // The start makes packages as well, so later counts are measured against these.
  const std::size_t every_at_start = made("每期换号方案");
  const std::size_t kept_at_start = made("中后换号方案");
  EXPECT_GE(every_at_start + kept_at_start, 1U);  // the start made the packages
  // Each draw is chosen against all bets placed so far, so both schemes miss four times: 4 draws ×
  // 2 schemes give the 8 judgements below.
  for (int draw = 0; draw < 4; ++draw) draw_and_poll(miss_of(placed));
  ASSERT_EQ(judged.size(), 8U);
  // Each miss asked the first scheme for a new package over the grown window, never the second.
  EXPECT_EQ(made("每期换号方案") - every_at_start, 4U);
  EXPECT_EQ(made("中后换号方案"), kept_at_start);
  EXPECT_EQ(engine.get_scheme_state("kept")->current_numbers, kept_numbers);
  for (const BetRecord& record : placed) {
    if (record.scheme_id == QStringLiteral("kept")) {
      EXPECT_EQ(record.decision_content, kept_numbers);
    }
  }
}

TEST_F(EngineTest, 二十个方案两百期模拟运行) {
  betting_strategy_store::BettingStrategyStore store;
  const QString regular = regular_strategy(QStringLiteral("五期翻倍"), json{1, 2, 4, 8, 16});
  json rules = json::array();
  for (int i = 1; i <= 5; ++i) {
    // Round i bets 2^(i-1), so 1, 2, 4, 8, 16. A hit returns to round 1; a miss goes one round on,
    // as from 3 to 4, and from the last round back to 1. No jump leads outside the table.
    rules.push_back({{"round_no", i},
                     {"multiplier", 1 << (i - 1)},
                     {"hit_jump", 1},
                     {"miss_jump", i == 5 ? 1 : i + 1}});
  }
  const QString advanced =
      saved_id(store.save_advanced_strategy(QStringLiteral("五局跳转"), rules, true));
  const QString push = saved_id(store.save_push_strategy(
      QStringLiteral("两波"),
      json{{{"sequence", 1}, {"wave", 1}, {"wave_period", 1}, {"multiplier", 1}},
           {{"sequence", 2}, {"wave", 1}, {"wave_period", 2}, {"multiplier", 2}},
           {{"sequence", 3}, {"wave", 2}, {"wave_period", 1}, {"multiplier", 3}}},
      true));
  struct Method {
    const char* name;
    json params;
    QString strategy;
  };
  // A method is set up either by its parameters or by a saved table; the third field is the
  // table's id and stays empty where none is used.
  const Method methods[] = {
      {"固定金额", json{{"fixed_multiplier", 2}}, {}},
      {"普通倍投", json::object(), regular},
      {"高级倍投", json::object(), advanced},
      {"推波倍投", json::object(), push},
      {"斐波那契倍投", json{{"maximum_index", 8}}, {}},
      {"命中率倍投", json{{"expected_hit_rate", 40}}, {}},
      {"中挂倍投", json::object(), {}},
      {"目标命中倍投", json{{"target_hits", 2}}, {}},
      {"层进倍投",
       json{{"stage_periods", 3}, {"target_success_groups", 2}, {"target_profit", 20}},
       {}},
      {"层进推波",
       json{{"wave_periods", 3},
            {"max_retries_per_stage", 1},
            {"target_profit", 50},
            {"max_stage_count", 2}},
       {}},
  };
  // One generator deals the labels first and the draws afterwards, so adding a scheme or changing
  // a size also changes every draw of the run.
  std::mt19937 random(20260617);
  std::vector<SchemePtr> schemes;
  // Each method runs twice, to cover both rules for changing numbers: once with 30 labels and no
  // math stop, once with 60 labels and the stop on.
  for (int variant = 0; variant < 2; ++variant) {
    for (const Method& method : methods) {
      const QString id = QStringLiteral("m%1").arg(schemes.size());
      SchemePtr scheme = hand_made(id, labels(random, variant == 0 ? 30 : 60));
      scheme->betting_method = QString::fromUtf8(method.name);
      scheme->betting_params = method.params;
      scheme->saved_strategy_id = method.strategy;
      // At 2角 a bet, a hit returns 19.6 for a stake of 6 or 12, so both sizes win on a hit and the
      // target methods can be worked out.
      scheme->odds_prize = Decimal(196);
      scheme->output_count = variant == 0 ? 30 : 60;  // the packages made afresh keep the size
      scheme->math_stop = variant == 1;
      scheme->number_change_rule =
          variant == 0 ? QStringLiteral("中后换号") : QStringLiteral("每期换号");
      schemes.push_back(scheme);
    }
  }
  // Every bet is placed in a round that could be prepared.
  int unprepared = 0;
  // The state has to be compared while the bet is being placed, because the next judgement moves
  // its multiple on. Mismatches are counted and checked once after the run.
  QObject::connect(&engine, &BettingEngine::bet_placed, [&](const BetRecord& record) {
    const auto* state = engine.get_scheme_state(record.scheme_id);
    if (state == nullptr || !state->strategy_boundary_reason.isEmpty() ||
        record.strategy_multiplier != state->current_multiplier) {
      ++unprepared;
    }
  });
  ASSERT_TRUE(start(schemes));
  std::uniform_int_distribution<int> digit(0, 9);
  for (int draw = 0; draw < 200; ++draw) {
    QString digits;
    for (int i = 0; i < 5; ++i) digits += QChar(u'0' + digit(random));
    draw_and_poll(digits);
  }
  EXPECT_EQ(unprepared, 0);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(paused.empty()) << paused.front().first.toStdString() << " "
                              << paused.front().second.toStdString();

  std::map<QString, int> judged_by_scheme;
  std::map<QString, std::set<std::int64_t>> multiples;
  std::map<QString, std::set<QString>> packages;
  Decimal bet;
  Decimal profit;
  std::set<QString> issues;
  std::int64_t hits = 0;
  std::int64_t judged_count = 0;
  // From here the totals are worked out afresh from the records, independently of the engine's own
  // running metrics.
  const auto records = engine.get_bet_records();
  for (const RecordPtr& record : records) {
    bet += record->bet_amount;
    issues.insert(record->issue_number);
    packages[record->scheme_id].insert(record->decision_content);
    EXPECT_GT(record->multiplier, 0);
    // Bets still pending count towards stakes, issues and packages, but not towards profit, hits
    // or accuracy; the metrics have to draw the same line.
    if (!betting_engine_records::is_judged(record->draw_status)) continue;
    ++judged_by_scheme[record->scheme_id];
    multiples[record->scheme_id].insert(record->strategy_multiplier);
    profit += record->profit_loss;
    ++judged_count;
    if (record->draw_status == DrawStatus::中) ++hits;
  }
  for (const SchemePtr& scheme : schemes) {
    SCOPED_TRACE(scheme->betting_method.toStdString());
    // One judgement for each of the 200 draws means that no scheme skipped an issue, not even when
    // its round was reset.
    EXPECT_EQ(judged_by_scheme[scheme->scheme_id], 200);
    const auto* state = engine.get_scheme_state(scheme->scheme_id);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->is_active);
  }
  // The schemes that change numbers every issue bet fresh packages.
  for (const SchemePtr& scheme : schemes) {
    if (scheme->number_change_rule == QStringLiteral("每期换号")) {
      EXPECT_GT(packages[scheme->scheme_id].size(), 10U) << scheme->betting_method.toStdString();
    }
  }
  // Methods that change their multiple did so.
  for (const char* changing : {"普通倍投", "高级倍投", "推波倍投", "斐波那契倍投"}) {
    for (const SchemePtr& scheme : schemes) {
      if (scheme->betting_method == QString::fromUtf8(changing)) {
        EXPECT_GT(multiples[scheme->scheme_id].size(), 1U) << changing;
      }
    }
  }
  const auto& metrics = engine.get_metrics();
  EXPECT_EQ(metrics.total_records, static_cast<std::int64_t>(records.size()));
  // Issues are counted once however many schemes bet on them, so 20 bets on one issue add 1 here
  // and 20 to the records.
  EXPECT_EQ(metrics.total_bet_issues, static_cast<std::int64_t>(issues.size()));
  EXPECT_EQ(metrics.simulate_bet, bet);
  EXPECT_EQ(metrics.simulate_profit, profit);
  // Accuracy is a percentage of the judged bets, for example 60 hits of 200 give 30. The
  // comparison is exact, so the product is taken before the division, as dividing first could
  // round differently.
  EXPECT_EQ(metrics.accuracy, Decimal(hits * 100) / Decimal(judged_count));
}

}  // namespace betting_engine_run_test
