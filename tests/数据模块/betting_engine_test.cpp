/*
 * Drives a betting engine through whole runs and checks what it places, judges, pauses, logs and
 * signals. A test starts schemes on a scripted draw source, adds draws and moves a test timer on,
 * so that a poll reads the draws, settles the waiting records and queues bets for the next issue.
 * Signals collect in lists such as placed, judged and paused; those entries are copies, and live()
 * looks up the engine's own record when a test needs its current state. Simulated runs are judged
 * from the draw alone, while real runs also need the platform's settlement answer. Starting is
 * refused while a run is active, so tests that loop over cases stop the engine at the end of each
 * one.
 */
#include "betting_engine_metrics_expect.h"
#include "betting_engine_run_fixture.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "support/test_runtime.h"
#include "开奖行工具.h"
#include "数据模块/betting_engine_metrics.h"
#include "日志模块/日志工具.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace betting_engine_test {

using namespace betting_engine_run_fixture;

// A start needs at least one enabled scheme and no run in progress. Stopping an idle engine emits
// nothing, so the list of stops stays empty until the real stop at the end. The refused second
// start must also leave no trace of "b" in the engine's state.
TEST_F(EngineTest, 启动条件) {
  EXPECT_FALSE(engine.start({}, "test", true, draws.provider()));
  SchemePtr off = hand_made("a");
  off->enabled = false;
  EXPECT_FALSE(start({off}));
  EXPECT_FALSE(engine.is_running());
  engine.stop();
  EXPECT_TRUE(stopped.isEmpty());
  ASSERT_TRUE(start({hand_made("a")}));
  EXPECT_FALSE(engine.start({hand_made("b")}, "test", true, draws.provider()));
  EXPECT_EQ(engine.get_scheme_state("b"), nullptr);
  engine.stop(QStringLiteral("测试结束"));
  EXPECT_EQ(stopped, QStringList{QStringLiteral("测试结束")});
}

TEST_F(EngineTest, 启动下注并逐期判定) {
  ASSERT_TRUE(start({hand_made("a")}));
  ASSERT_EQ(placed.size(), 1U);
  const QString first_issue = placed[0].issue_number;
  // The bet goes on the issue after the newest draw, since that one already has its result.
  EXPECT_EQ(first_issue, QString::number(draws.latest().toInt() + 1));
  EXPECT_EQ(placed[0].draw_status, DrawStatus::未开奖);
  // The start made the hand-made scheme's numbers afresh from the draws.
  EXPECT_EQ(placed[0].decision_content, engine.get_scheme_state("a")->current_numbers);
  EXPECT_FALSE(placed[0].decision_content.isEmpty());
  // A miss: the next bet follows through the queue, one record per issue.
  draw_and_poll(miss_of(placed));
  ASSERT_EQ(judged.size(), 1U);
  EXPECT_EQ(judged[0].draw_status, DrawStatus::挂);
  // A miss loses exactly the stake, so the profit is the bet amount with its sign turned.
  EXPECT_EQ(judged[0].profit_loss, -judged[0].bet_amount);
  ASSERT_EQ(placed.size(), 2U);
  EXPECT_EQ(placed[1].issue_number, QString::number(first_issue.toInt() + 1));
  // Polling again without a new draw places nothing new.
  advance(BettingEngine::POLL_INTERVAL_MS);
  EXPECT_EQ(placed.size(), 2U);
  // A hit at the frozen positions.
  draw_and_poll(hit_of(placed[1]));
  ASSERT_EQ(judged.size(), 2U);
  EXPECT_EQ(judged[1].draw_status, DrawStatus::中);
  EXPECT_GT(judged[1].profit_loss, Decimal(0));
}

// Stopping closes the undrawn record with a final status and a remark. The draw added afterwards,
// with three poll intervals to notice it, must not bring it back to judgement, yet the record
// stays visible in the history.
TEST_F(EngineTest, 停止时未开奖记录退出且不再判定) {
  ASSERT_TRUE(start({hand_made("a")}));
  ASSERT_EQ(placed.size(), 1U);
  engine.stop();
  const RecordPtr record = live(placed[0]);
  EXPECT_EQ(record->draw_status, DrawStatus::已退出);
  EXPECT_TRUE(record->remark.contains(QStringLiteral("上一轮已经结束")));
  draws.add("12999");
  advance(3 * BettingEngine::POLL_INTERVAL_MS);
  EXPECT_TRUE(judged.empty());
  EXPECT_TRUE(engine.is_record_visible(record));
}

TEST_F(EngineTest, 计划方案数据不足时只重试不下注) {
  DrawSource few;
  // Nine draws are too few for the plan scheme to work out its numbers. The start still succeeds:
  // the scheme is kept with a refresh pending and one retry counted, and no bet is made with stale
  // numbers.
  for (int i = 0; i < 9; ++i) few.add(QStringLiteral("1234%1").arg(i));
  ASSERT_TRUE(engine.start({plan_scheme("p")}, "test", true, few.provider()));
  settle();
  EXPECT_TRUE(placed.empty());
  const auto* state = engine.get_scheme_state("p");
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->pending_number_refresh);
  EXPECT_EQ(state->number_refresh_retry_count, 1);
  // More draws arrive: the next retry (500 ms, then the regeneration) bets the pending issue.
  for (int i = 0; i < 30; ++i) few.add(QStringLiteral("5678%1").arg(i % 10));
  advance(500);
  advance(0);
  ASSERT_EQ(placed.size(), 1U);
  // A successful regeneration clears the retry count, so a later shortage starts again from the
  // shortest wait.
  EXPECT_EQ(engine.get_scheme_state("p")->number_refresh_retry_count, 0);
  EXPECT_NE(placed[0].decision_content, QStringLiteral("12 34"));
}

TEST_F(EngineTest, 开奖数据源故障时继续运行) {
  ASSERT_TRUE(start({hand_made("a")}));
  // Seven polls in a row fail and the run must survive them. The draw that follows is then judged
  // once, which shows that the waiting record was kept through the outage.
  draws.failures_left = 7;
  for (int i = 0; i < 7; ++i) advance(BettingEngine::POLL_INTERVAL_MS);
  EXPECT_TRUE(engine.is_running());
  draw_and_poll("55555");
  EXPECT_EQ(judged.size(), 1U);
}

// Fixture for real-money runs. The settlement provider reads answer and thrown at the moment of
// the call, so a test can change the platform's reply between polls without configuring the engine
// again.
struct RealRun : EngineTest {
  json answer;
  const char* thrown = nullptr;  // the provider fails with this text instead
  int settlement_calls = 0;
  // Reasons handed to the conflict handler, in the order they came.
  std::vector<QString> conflicts;
  void SetUp() override {
    EngineTest::SetUp();
    // Throws before looking at answer, so a case with both set behaves as a failed read and its
    // settled answer is not used.
    engine.configure_real_settlement_provider([this](const BettingEngine::BetRecord&) {
      ++settlement_calls;
      if (thrown != nullptr) throw std::runtime_error(thrown);
      return betting_real_settlement::read_settlement_report(answer);
    });
    engine.configure_real_settlement_conflict_handler(
        [this](const BettingEngine::BetRecord&, const QString& reason) {
          conflicts.push_back(reason);
        });
  }
};

TEST_F(RealRun, 平台结算决定真实记录) {
  struct Case {
    const char* name;
    json answer;
    const char* status;
    const char* remark_part;
    bool paused;
    const char* thrown = nullptr;
  };
  // The draw used below is a miss for each case, so only the platform's answer varies. A hit with
  // a payout of 1980 contradicts that miss and must pause the scheme, while a payout of 0 with a
  // miss agrees and settles the record. Pending, incomplete and unreadable answers leave the
  // record undrawn without a pause.
  const std::vector<Case> cases = {
      {"不是映射", json::array({1}), "未开奖", "等待平台实际结算", false},
      {"等待", json{{"status", "pending"}, {"message", "排队 token=abcdef123456"}}, "未开奖",
       "排队", false},
      {"金额缺失", json{{"status", "settled"}, {"payout", "***"}, {"profit", "脱敏"}}, "未开奖",
       "平台已结算但实际金额尚未读取完整", false},
      {"撤单", json{{"status", "cancelled"}}, "已撤单", "平台已确认撤单", false},
      {"冲突", json{{"status", "settled"}, {"payout", "1980"}, {"outcome", "hit"}}, "未开奖",
       "下注号码、开奖号与平台返奖的中挂结果不一致", true},
      {"一致", json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}}, "挂",
       "平台实际结算：投注", false},
      {"读取异常", json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}}, "未开奖",
       "平台实际结算读取失败", false, "平台超时 token=abcdef123456"},
  };
  for (const Case& c : cases) {
    // The fixture's lists outlive a case. Without clearing them placed[0] would be the first
    // case's bet, and the pause from the conflict would be counted against the cases after it.
    placed.clear();
    paused.clear();
    answer = c.answer;
    thrown = c.thrown;
    // A new log for each case, so the checks below see only lines written during this run.
    EngineLog log;
    ASSERT_TRUE(start({hand_made(QString::fromUtf8(c.name))}, false)) << c.name;
    ASSERT_EQ(placed.size(), 1U) << c.name;
    const RecordPtr record = live(placed[0]);
    draw_and_poll(miss_of(placed));
    EXPECT_EQ(betting_engine_records::draw_status_text(record->draw_status),
              QString::fromUtf8(c.status))
        << c.name;
    EXPECT_TRUE(record->remark.contains(QString::fromUtf8(c.remark_part)))
        << c.name << ": " << record->remark.toStdString();
    // The platform's message and its error text both carry a token. Their readable part may reach
    // the remark, but the token must appear in neither the remark nor the log.
    EXPECT_FALSE(record->remark.contains(QStringLiteral("abcdef123456"))) << c.name;
    EXPECT_TRUE(log.lines("abcdef123456").empty()) << c.name;
    EXPECT_EQ(!log.lines("智能投注读取平台实际结算失败").empty(), c.thrown != nullptr) << c.name;
    EXPECT_EQ(!paused.empty(), c.paused) << c.name;
    engine.stop();
  }
}

// Every update of the engine's figures equals an index built afresh from
// its records, whatever changed them: bets placed after records still
// undrawn, their judgements, records leaving their run, a platform's
// cancellation, a withdrawal, the session cleared, an issue corrected in place.
TEST_F(RealRun, 指标每次更新都等于全量重建) {
  std::string step;
  int updates = 0;
  // The slot runs inside the emit on the same thread, so the records it fetches are in the state
  // the figures were computed from. The index is new on each call; a kept one would carry over the
  // very increments being checked.
  QObject::connect(&engine, &BettingEngine::metrics_updated,
                   [&](const betting_engine_records::EngineMetrics& live) {
                     ++updates;
                     const std::vector<RecordPtr> records = engine.get_bet_records();
                     betting_engine_metrics::EngineMetricsIndex fresh;
                     betting_engine_records::EngineMetrics rebuilt;
                     fresh.update_metrics(rebuilt, records);
                     SCOPED_TRACE(step + ", update " + std::to_string(updates));
                     betting_engine_metrics_expect::expect_same(live, rebuilt);
                   });
  const auto pending_real = [this] {
    const std::vector<RecordPtr> records = engine.get_pending_real_records();
    EXPECT_FALSE(records.empty()) << "no undrawn real record";
    return records;
  };
  const auto has_status = [this](DrawStatus status) {
    const std::vector<RecordPtr> records = engine.get_bet_records();
    return std::any_of(records.begin(), records.end(),
                       [status](const RecordPtr& r) { return r->draw_status == status; });
  };
  BettingEngine::DrawRows day_rows;  // a one-minute game: 1440 periods a day
  // Shared by the start and by the hand-placed bet in the later step, so that both belong to one
  // scheme.
  const SchemePtr daily = hand_made("d");
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  // The steps form one story and their order matters: each builds on the records and run state
  // left by the one before. For example, the withdrawal needs the bets that were placed after the
  // platform's cancellation.
  const std::vector<Step> steps = {
      {"模拟下注",
       [&] {
         ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78")}));
       }},
      {"待开奖记录之后有新记录",
       [&] {
         // Adds a record for a scheme outside the run, on the issue of the first bets, while those
         // are still undrawn. The next judgement therefore has to change records that are no
         // longer the newest.
         ASSERT_NE(engine.place_bet_for_scheme(hand_made("ghost", "90 11"), placed[0].issue_number),
                   nullptr);
       }},
      {"未中", [&] { draw_and_poll(miss_of(placed)); }},
      {"命中",
       [&] {
         draw_and_poll(hit_of(placed.back()));
         EXPECT_TRUE(has_status(DrawStatus::中));
       }},
      {"再未中", [&] { draw_and_poll(miss_of(placed)); }},
      {"停止时退出",
       [&] {
         engine.stop();
         EXPECT_TRUE(has_status(DrawStatus::已退出));
       }},
      {"真实下注",
       [&] {
         // The answer must be in place before the next draw, because the settlement is read during
         // the poll that judges the bets.
         answer = json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}};
         ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78")}, false));
       }},
      {"真实结算", [&] { draw_and_poll(miss_of(placed)); }},
      {"平台撤单",
       [&] {
         answer = json{{"status", "cancelled"}};
         draw_and_poll(miss_of(placed));
         EXPECT_TRUE(has_status(DrawStatus::已撤单));
       }},
      {"撤回未提交的真实记录",
       [&] { EXPECT_EQ(engine.discard_unsubmitted_real_records({pending_real().front()}), 1); }},
      {"清空会话",
       [&] {
         // The engine is stopped before its records are cleared, and it must be idle anyway for
         // the next step's start to be accepted.
         engine.stop();
         engine.clear_records();
       }},
      {"跨天期号原处修正",
       [&] {
         // Rows are newest first, so the provider hands out the front of the list. Taking the
         // smaller of size and limit keeps the end iterator valid, also for the empty list this
         // run starts with.
         ASSERT_TRUE(engine.start(
             {daily}, QStringLiteral("trx_ffc"), true, [&day_rows](const QString&, int limit) {
               return BettingEngine::DrawRows(
                   day_rows.begin(),
                   day_rows.begin() + std::min<std::size_t>(day_rows.size(), limit));
             }));
         settle();
         // Period 1441 does not exist in a day of 1440, so the next poll has to move the record to
         // period 0001 of the following day, changing the issue of a record already in the index.
         ASSERT_NE(engine.place_bet_for_scheme(daily, QStringLiteral("202606161441")), nullptr);
         day_rows.insert(day_rows.begin(),
                         测试开奖行::行(QStringLiteral("202606161440"), QStringLiteral("55555")));
         advance(BettingEngine::POLL_INTERVAL_MS);
         ASSERT_EQ(engine.get_bet_records().back()->issue_number, QStringLiteral("202606170001"));
       }},
      {"修正后的期号开奖",
       [&] {
         day_rows.insert(day_rows.begin(),
                         测试开奖行::行(QStringLiteral("202606170001"), QStringLiteral("12999")));
         advance(BettingEngine::POLL_INTERVAL_MS);
         // By now the judged record may be followed by a newer bet, so it is looked up at the
         // front.
         ASSERT_EQ(engine.get_bet_records().front()->draw_status, DrawStatus::中);
       }},
  };
  for (const Step& s : steps) {
    step = s.name;
    const int before = updates;
    s.act();
    // The comparison happens only inside the signal, so a step without an update would check
    // nothing and still pass.
    EXPECT_GT(updates, before) << step;
    // A failed ASSERT inside a step's lambda leaves only that lambda. The loop has to look for
    // failures itself, or later steps would run on a state that was never reached.
    if (HasFailure()) return;
  }
}

TEST_F(RealRun, 绑定平台执行的记录需凭据才能撤回) {
  answer = json{{"status", "pending"}};
  ASSERT_TRUE(start({hand_made("a")}, false));
  ASSERT_EQ(placed.size(), 1U);
  const RecordPtr record = live(placed[0]);
  // The id is given with spaces around it, and the withdrawal below finds it as "exec-1", so it is
  // matched without them. The call with a blank platform returns false and leaves this binding in
  // force.
  ASSERT_TRUE(engine.bind_platform_execution(record, " exec-1 ", "plat"));
  EXPECT_FALSE(engine.bind_platform_execution(record, "exec-1", " "));
  // Once bound, the record can be neither withdrawn nor moved to another issue unless the caller
  // names the execution id. Both calls report 0 records changed; the same withdrawal with "exec-1"
  // in its last argument reports 1.
  EXPECT_EQ(engine.discard_unsubmitted_real_records({record}), 0);
  EXPECT_EQ(engine.retarget_unsubmitted_real_records({record}, "9999"), 0);
  EXPECT_TRUE(engine.is_record_visible(record));
  EXPECT_EQ(engine.discard_unsubmitted_real_records({record}, {}, {QStringLiteral("exec-1")}), 1);
  EXPECT_FALSE(engine.is_record_visible(record));
  // The issue is free again for the scheme.
  EXPECT_NE(engine.place_bet_for_scheme(hand_made("a"), record->issue_number), nullptr);
}

// The platform's open issue replaces the engine's only when it has the same
// form, is not behind it, at most two issues ahead and not drawn; otherwise
// the engine's issue stays and real submissions pause with the reason.
TEST_F(RealRun, 平台期号只在可信时替换本地期号) {
  struct Case {
    const char* name;
    std::function<QString()> platform;
    const char* issue;
    const char* pause_part;  // empty: no pause
  };
  // With the last draw at 1012 the engine's own issue is 1013. So 1014 and 1015 are accepted, the
  // latter after trimming, while 1016 is three ahead and 1012 is behind. An empty reply or a
  // failed read keeps 1013 without pausing.
  const std::vector<Case> cases = {
      {"相同", [] { return QStringLiteral("1013"); }, "1013", ""},
      {"为空", [] { return QString(); }, "1013", ""},
      {"下一期", [] { return QStringLiteral("1014"); }, "1014", ""},
      {"下两期", [] { return QStringLiteral(" 1015 "); }, "1015", ""},
      {"超前三期", [] { return QStringLiteral("1016"); }, "1013", "超前本地下一期两期以上"},
      {"早于本地", [] { return QStringLiteral("1012"); }, "1013", "早于本地下一期"},
      {"格式不同", [] { return QStringLiteral("1014-1"); }, "1013", "不是本彩种的期号格式"},
      {"带密钥", [] { return QStringLiteral("token=abcdef123456"); }, "1013",
       "不是本彩种的期号格式"},
      {"读取失败", []() -> QString { throw std::runtime_error("down token=abcdef123456"); }, "1013",
       ""},
  };
  // The table holds fixed issue numbers that fit only this last draw, so a change in the fixture's
  // draws stops the test here with a clear cause.
  ASSERT_EQ(draws.latest(), QStringLiteral("1012"));
  for (const Case& c : cases) {
    EngineLog log;
    placed.clear();
    // Copied so that the lambda given to the engine owns its function and does not refer to the
    // table entry.
    const auto platform = c.platform;
    ASSERT_TRUE(engine.start({hand_made(QString::fromUtf8(c.name))}, QStringLiteral("test"), false,
                             draws.provider(), 0,
                             [platform](const QString&) { return platform(); }))
        << c.name;
    settle();
    ASSERT_EQ(placed.size(), 1U) << c.name;
    EXPECT_EQ(placed[0].issue_number, QString::fromUtf8(c.issue)) << c.name;
    const QString pause = engine.real_submission_pause_reason();
    const QString part = QString::fromUtf8(c.pause_part);
    // The last case expects no reason although the cases just before it paused, so a pause must
    // not carry over from one run to the next.
    EXPECT_EQ(pause.isEmpty(), part.isEmpty()) << c.name << ": " << pause.toStdString();
    EXPECT_TRUE(pause.contains(part)) << c.name << ": " << pause.toStdString();
    // The warning is logged exactly in the cases that pause, so a kept issue can be traced to its
    // cause.
    EXPECT_EQ(log.lines("真实投注期号未按平台校正").empty(), part.isEmpty()) << c.name;
    EXPECT_FALSE(pause.contains(QStringLiteral("abcdef123456"))) << c.name;
    EXPECT_TRUE(log.lines("abcdef123456").empty()) << c.name;
    engine.stop();
  }
}

TEST_F(EngineTest, 找不到模板时不判定并暂停方案) {
  SchemePtr scheme = hand_made("a");
  ASSERT_TRUE(start({scheme}));
  ASSERT_EQ(placed.size(), 1U);
  const RecordPtr record = live(placed[0]);
  // live() returns the engine's own record, so this edit is what the next poll sees. Without its
  // template the draw cannot be compared with the numbers; the record has to stay undrawn and the
  // scheme pause, not count as a miss.
  record->decision_template_id = QStringLiteral("已删除的玩法");
  draw_and_poll("12999");
  EXPECT_EQ(record->draw_status, DrawStatus::未开奖);
  ASSERT_EQ(paused.size(), 1U);
  EXPECT_TRUE(paused[0].second.startsWith(QStringLiteral("找不到玩法模板")));
}

TEST_F(EngineTest, 回头规则重启全部方案) {
  // The threshold is low enough that the losses of one draw trigger the rule. It looks at the
  // total over the schemes, so it fires once, giving a count of 1, but restarts both.
  engine.configure_return_strategies({{betting_return_rules::OVERALL_LOSS,
                                       {.enabled = true, .threshold = Decimal::parse("0.1")}}});
  ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78")}));
  ASSERT_EQ(placed.size(), 2U);
  draw_and_poll("99999");
  EXPECT_EQ(judged.size() >= 2U, true);
  int restarted = 0;
  for (const auto& [id, why] : resets) {
    // Matched by the start of the reason, since schemes may also be reset for other causes.
    if (why.startsWith(QStringLiteral("整体亏损回头："))) ++restarted;
  }
  EXPECT_EQ(restarted, 2);
  EXPECT_TRUE(live(placed[0])->remark.contains(QStringLiteral("回头重算：整体亏损回头")));
  EXPECT_EQ(engine.get_return_strategy_runtime()[0].count, 1);
}

TEST_F(EngineTest, 每条记录只判定一次回头备注作为记录更新) {
  engine.configure_return_strategies({{betting_return_rules::OVERALL_LOSS,
                                       {.enabled = true, .threshold = Decimal::parse("0.1")}}});
  std::vector<std::pair<QString, QString>> updates;
  // The restart note reaches listeners through this signal. A second draw_judged for the same
  // record would make them count its result twice, which is what the test rules out.
  QObject::connect(&engine, &BettingEngine::record_updated,
                   [&](const BetRecord& r, const QString& message) {
                     updates.emplace_back(r.record_id, message);
                   });
  ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78")}));
  ASSERT_EQ(placed.size(), 2U);
  const std::set<QString> first{placed[0].record_id, placed[1].record_id};
  // Both miss: the loss rule restarts both schemes and notes both records.
  draw_and_poll("99999");
  ASSERT_EQ(judged.size(), 2U);
  EXPECT_EQ((std::set<QString>{judged[0].record_id, judged[1].record_id}), first);
  std::set<QString> noted;
  for (const auto& [id, message] : updates) {
    if (message.startsWith(QStringLiteral("回头重算：整体亏损回头"))) noted.insert(id);
  }
  EXPECT_EQ(noted, first);
  for (const QString& id : first) {
    for (const RecordPtr& record : engine.get_bet_records()) {
      if (record->record_id == id) {
        EXPECT_TRUE(record->remark.contains(QStringLiteral("回头重算：整体亏损回头")));
      }
    }
  }
  // Later draws: one judgement per placed record, never more.
  for (int round = 0; round < 3; ++round) draw_and_poll(miss_of(placed));
  std::map<QString, int> times;
  for (const BetRecord& record : judged) ++times[record.record_id];
  for (const auto& [id, count] : times) EXPECT_EQ(count, 1) << id.toStdString();
  // The two schemes each have one bet still waiting for its draw. With two bets per round that is
  // 2 + 4×2 = 10 placed and 8 judged.
  EXPECT_EQ(judged.size(), placed.size() - 2U);
}

// One poll makes all seven schemes due, but the queue places them in batches of three, 35 ms
// apart: 3 at once, 6 after the first wait and 7 after the second. The start itself is finished
// with all seven before the list is cleared.
TEST_F(EngineTest, 队列每批三个方案) {
  std::vector<SchemePtr> schemes;
  for (int i = 0; i < 7; ++i) schemes.push_back(hand_made(QStringLiteral("s%1").arg(i)));
  ASSERT_TRUE(start(schemes));
  ASSERT_EQ(placed.size(), 7U);
  placed.clear();
  draws.add("55555");
  timer.推进(BettingEngine::POLL_INTERVAL_MS);
  settle();
  EXPECT_EQ(placed.size(), 3U);
  advance(35);
  EXPECT_EQ(placed.size(), 6U);
  advance(35);
  EXPECT_EQ(placed.size(), 7U);
}

TEST_F(EngineTest, 数据源连续失败从第六次起记错误) {
  ASSERT_TRUE(start({hand_made("a")}));
  EngineLog log;
  const std::string repeated = "次获取开奖数据失败，引擎保持运行并等待数据源恢复";
  draws.failures_left = 7;
  for (int poll = 1; poll <= 7; ++poll) {
    // Switches between the source's two ways of failing, so a count kept separately for each kind
    // would stay below six and the test would fail.
    draws.plain_failure = poll % 2 == 0;  // failures of any kind count
    advance(BettingEngine::POLL_INTERVAL_MS);
    // The count of error lines is cumulative and starts with the sixth failure: none up to poll 5,
    // one at poll 6, two at poll 7.
    EXPECT_EQ(log.lines(repeated).size(), static_cast<std::size_t>(std::max(0, poll - 5)))
        << "poll " << poll;
  }
  EXPECT_EQ(log.lines("轮询获取开奖数据失败").size(), 7U);
  // Each error names its own place in the series, so six and seven appear once each.
  EXPECT_EQ(log.lines("连续 6 次").size(), 1U);
  EXPECT_EQ(log.lines("连续 7 次").size(), 1U);
  EXPECT_TRUE(log.lines("abcdef123456").empty());
  // A read with rows starts the count again: one more failure is a warning only.
  draw_and_poll("55555");
  EXPECT_EQ(judged.size(), 1U);
  draws.failures_left = 1;
  advance(BettingEngine::POLL_INTERVAL_MS);
  // Still the two lines from before; had the count gone on from seven, this failure would have
  // added a third.
  EXPECT_EQ(log.lines(repeated).size(), 2U);
  EXPECT_TRUE(engine.is_running());
}

TEST_F(RealRun, 缺少号码快照的真实记录按冲突暂停) {
  answer = json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}};
  ASSERT_TRUE(start({hand_made("a")}, false));
  ASSERT_EQ(placed.size(), 1U);
  const RecordPtr record = live(placed[0]);
  // Empties the numbers stored with the engine's own record. The platform reports an ordinary
  // miss, but without those numbers the engine cannot confirm it, so the record must stay undrawn
  // and the scheme pause.
  record->decision_content.clear();
  draw_and_poll("55555");
  const QString reason = QStringLiteral("真实订单缺少下单时的号码快照，已停止倍投并等待人工复核。");
  EXPECT_EQ(record->draw_status, DrawStatus::未开奖);
  EXPECT_TRUE(record->remark.contains(reason));
  EXPECT_EQ(conflicts, std::vector<QString>{reason});
  EXPECT_EQ(paused, (std::vector<std::pair<QString, QString>>{{QStringLiteral("a"), reason}}));
  EXPECT_TRUE(judged.empty());
  // Still one pending record: the old one was not closed, and the paused scheme placed no further
  // bet.
  EXPECT_EQ(engine.get_pending_real_records().size(), 1U);
}

TEST_F(EngineTest, 不在本轮的方案判定时记为方案不存在) {
  ASSERT_TRUE(start({hand_made("a")}));
  ASSERT_EQ(placed.size(), 1U);
  // The bet is accepted although "ghost" was not in the start list. The problem shows only when
  // the draw is judged and no scheme with that id is found in the run.
  const RecordPtr ghost =
      engine.place_bet_for_scheme(hand_made("ghost", "56 78"), placed[0].issue_number);
  ASSERT_NE(ghost, nullptr);
  draw_and_poll("56999");
  const auto* state = engine.get_scheme_state("ghost");
  ASSERT_NE(state, nullptr);
  // The missing scheme gets an inactive state with a reason, so its record is left undrawn even
  // though the draw begins with 56, one of its numbers.
  EXPECT_FALSE(state->is_active);
  EXPECT_EQ(state->pause_reason, QStringLiteral("方案不存在"));
  EXPECT_EQ(ghost->draw_status, DrawStatus::未开奖);
  // The run goes on for the scheme it has.
  ASSERT_EQ(judged.size(), 1U);
  EXPECT_EQ(judged[0].scheme_id, QStringLiteral("a"));
  EXPECT_TRUE(engine.get_scheme_state("a")->is_active);
}

TEST_F(EngineTest, 应用新号码时异常则安全停止) {
  bool thrown = false;
  QObject::connect(&engine, &BettingEngine::bet_placed, [&thrown](const BetRecord&) {
    // The exchange sets the flag before throwing, so only the first bet fails. The slot is called
    // directly from the emit, and its exception therefore travels back into the engine, which must
    // end the run in order and not leave it half applied.
    if (!std::exchange(thrown, true)) throw std::runtime_error("界面写入失败");
  });
  ASSERT_TRUE(start({hand_made("a")}));
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(engine.is_running());
  EXPECT_EQ(stopped, QStringList{QStringLiteral("新周期结果应用异常，系统已安全停止")});
  // The bet had been announced before the failure, so it has to be closed like the records of an
  // ordinary stop.
  ASSERT_EQ(placed.size(), 1U);
  EXPECT_EQ(live(placed[0])->draw_status, DrawStatus::已退出);
}

// A provider that spins an event loop lets timers and queued calls run
// inside the poll: a second poll is skipped, and the queue's bets wait for
// the poll to end.
TEST_F(EngineTest, 轮询中的嵌套事件循环不重入) {
  std::vector<SchemePtr> schemes;
  for (int i = 0; i < 7; ++i) schemes.push_back(hand_made(QStringLiteral("s%1").arg(i)));
  ASSERT_TRUE(start(schemes));
  ASSERT_EQ(placed.size(), 7U);
  draws.add("55555");
  timer.推进(BettingEngine::POLL_INTERVAL_MS);
  settle();
  ASSERT_EQ(judged.size(), 7U);
  ASSERT_LT(placed.size(), 14U);  // the later batches are due 35 ms apart
  const std::size_t before = placed.size();
  // Starts at -1, a value the callback cannot produce, so the check for 0 also fails if the
  // callback never ran.
  int reads_inside = -1;
  std::size_t placed_inside = 0;
  // Called while a poll is reading draws. It tries the two ways back into the engine: a direct
  // second poll, and timers with queued calls that become due. Neither may read draws or place
  // bets until the outer poll returns.
  draws.during_poll_read = [&] {
    const int reads = draws.reads;
    engine.poll_draws();
    timer.推进(200);
    QCoreApplication::processEvents();
    reads_inside = draws.reads - reads;
    placed_inside = placed.size();
  };
  engine.poll_draws();
  EXPECT_EQ(reads_inside, 0);
  EXPECT_EQ(placed_inside, before);
  // Enough time for the remaining batches, which were held back and not lost: 7 first bets and 7
  // follow-ups make 14. Without a new draw nothing more is judged.
  advance(200);
  EXPECT_EQ(placed.size(), 14U);
  EXPECT_EQ(judged.size(), 7U);
}

TEST_F(RealRun, 轮询中途停止后不再判定) {
  answer = json{{"status", "settled"}, {"payout", "0"}, {"outcome", "miss"}};
  ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78")}, false));
  ASSERT_EQ(placed.size(), 2U);
  // The page's stop, delivered in a nested event loop of the settlement read.
  engine.configure_real_settlement_provider([this](const BettingEngine::BetRecord&) {
    engine.stop(QStringLiteral("轮询中停止"));
    return betting_real_settlement::read_settlement_report(answer);
  });
  draw_and_poll("55555");
  EXPECT_EQ(stopped, QStringList{QStringLiteral("轮询中停止")});
  EXPECT_TRUE(judged.empty());
  for (const BetRecord& record : placed) EXPECT_EQ(live(record)->draw_status, DrawStatus::已退出);
  // The run's scheme states are gone after the stop, so the poll that resumes has to cope without
  // them.
  EXPECT_EQ(engine.get_scheme_state("a"), nullptr);
  // The next run starts from a clean state.
  engine.configure_real_settlement_provider([this](const BettingEngine::BetRecord&) {
    return betting_real_settlement::read_settlement_report(answer);
  });
  ASSERT_TRUE(start({hand_made("c")}, false));
  EXPECT_EQ(placed.size(), 3U);
}

TEST_F(EngineTest, 跨天溢出的待开奖期号在轮询时修正) {
  BettingEngine::DrawRows rows;  // a one-minute game: 1440 periods a day
  const BettingEngine::DrawProvider provider = [&rows](const QString&, int limit) {
    return BettingEngine::DrawRows(rows.begin(),
                                   rows.begin() + std::min<std::size_t>(rows.size(), limit));
  };
  // Holds copies, so the record's state at the time of the signal can be told from later changes.
  std::vector<std::pair<BetRecord, QString>> updates;
  QObject::connect(
      &engine, &BettingEngine::record_updated,
      [&updates](const BetRecord& r, const QString& why) { updates.emplace_back(r, why); });
  SchemePtr scheme = hand_made("a");
  ASSERT_TRUE(engine.start({scheme}, QStringLiteral("trx_ffc"), true, provider));
  settle();
  // Without any draw there is no next issue to work out, so the start places nothing and the
  // record below is the only one.
  ASSERT_TRUE(placed.empty());
  // A record an earlier version left on a period past the day's last one.
  const RecordPtr old = engine.place_bet_for_scheme(scheme, QStringLiteral("202606161441"));
  ASSERT_NE(old, nullptr);
  rows.insert(rows.begin(),
              测试开奖行::行(QStringLiteral("202606161440"), QStringLiteral("55555")));
  advance(BettingEngine::POLL_INTERVAL_MS);
  EXPECT_EQ(old->issue_number, QStringLiteral("202606170001"));
  EXPECT_EQ(old->draw_status, DrawStatus::未开奖);
  ASSERT_EQ(updates.size(), 1U);
  EXPECT_EQ(updates[0].second, QStringLiteral("投注期号已从 202606161441 自动修正为 202606170001"));
  // The scheme's last bet issue has to move together with the record. Otherwise the engine would
  // take period 0001 as free and bet on it a second time.
  EXPECT_EQ(engine.get_scheme_state("a")->last_bet_issue, QStringLiteral("202606170001"));
  // Its draw comes under the repaired issue; the judged remark keeps the note.
  rows.insert(rows.begin(),
              测试开奖行::行(QStringLiteral("202606170001"), QStringLiteral("12999")));
  advance(BettingEngine::POLL_INTERVAL_MS);
  EXPECT_EQ(old->draw_status, DrawStatus::中);
  EXPECT_TRUE(old->remark.contains(QStringLiteral("跨天期号已自动修正：202606161441→202606170001")))
      << old->remark.toStdString();
  ASSERT_EQ(placed.size(), 2U);
  // The repaired record already covers 0001, so the next bet is for 0002.
  EXPECT_EQ(placed[1].issue_number, QStringLiteral("202606170002"));
}

// The engine on a thread of its own, driven by queued calls as the page
// drives it: records and signals come back on the caller's thread, and no
// draw read or number regeneration ever runs there. What the caller got is
// its own copy: the engine judging its record later leaves it as it was.
TEST(EngineThread, 引擎在自己的线程上运行) {
  // Takes away the wait before a regeneration. This test runs in real time, not on the test timer.
  ScopedEnv regen_delay{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  EngineLog log;
  DrawSource draws;
  // Forty different five-digit draws, padded with zeros: i = 1 gives 07919, and i = 13 gives
  // 102947, cut to 02947.
  for (int i = 0; i < 40; ++i)
    draws.add(QStringLiteral("%1").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0')));
  QThread worker;
  worker.start();
  // Created without a parent, as Qt does not move an object that has one to another thread. It is
  // deleted by hand at the end.
  auto* engine = new BettingEngine;
  engine->moveToThread(&worker);
  // Context object of the connections. It lives on the test's thread, so signals emitted on the
  // worker are queued to this thread with their arguments copied.
  QObject caller;
  const QThread* caller_thread = QThread::currentThread();
  bool off_caller_thread = false;
  std::vector<BetRecord> placed;
  std::vector<BetRecord> judged;
  // Addresses of the records as delivered, compared at the end with the addresses of the engine's
  // own records to show that none is shared.
  std::set<const BetRecord*> received;
  QStringList stopped;
  int metrics_updates = 0;
  const auto on_caller = [&] { off_caller_thread |= QThread::currentThread() != caller_thread; };
  QObject::connect(engine, &BettingEngine::bet_placed, &caller, [&](const BetRecord& r) {
    on_caller();
    received.insert(&r);
    placed.push_back(r);
  });
  QObject::connect(engine, &BettingEngine::draw_judged, &caller, [&](const BetRecord& r) {
    on_caller();
    received.insert(&r);
    judged.push_back(r);
  });
  QObject::connect(engine, &BettingEngine::metrics_updated, &caller,
                   [&](const betting_engine_records::EngineMetrics&) {
                     on_caller();
                     ++metrics_updates;
                   });
  QObject::connect(engine, &BettingEngine::engine_stopped, &caller, [&](const QString& why) {
    on_caller();
    stopped << why;
  });
  const auto on_engine = [engine](std::function<void()> call) {
    QMetaObject::invokeMethod(engine, std::move(call), Qt::QueuedConnection);
  };
  const std::vector<SchemePtr> schemes{plan_scheme("p"), hand_made("h", "56 78")};
  on_engine([engine, &draws, schemes] {
    engine->start(schemes, QStringLiteral("test"), true, draws.provider());
  });
  // Waiting this way keeps the event loop of this thread running; a plain sleep would leave the
  // queued signals undelivered and the list empty.
  ASSERT_TRUE(QTest::qWaitFor([&] { return placed.size() == 2; }, 60000));
  draws.add(QStringLiteral("56999"));
  on_engine([engine] { engine->poll_draws(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return judged.size() == 2 && placed.size() == 4; }, 60000));
  on_engine([engine] { engine->stop(QStringLiteral("测试结束")); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, 60000));
  EXPECT_EQ(stopped, QStringList{QStringLiteral("测试结束")});
  EXPECT_FALSE(off_caller_thread);
  EXPECT_GT(metrics_updates, 0);
  // The log lines carry spdlog's thread number, so the comparison needs the same kind of id. The
  // draw source below keeps Qt's ids instead.
  const std::size_t caller_id = spdlog::details::os::thread_id();
  const auto regenerations = log.lines("统一出号引擎计算成功");
  EXPECT_GE(regenerations.size(), 1U);
  for (const auto& line : regenerations) EXPECT_NE(line.thread, caller_id) << line.text;
  {
    // The worker's reads also touch this set, so it is looked at only under the lock.
    std::lock_guard guard(draws.lock);
    EXPECT_EQ(draws.reader_threads.count(QThread::currentThreadId()), 0U);
  }
  std::vector<RecordPtr> records;
  // Blocks until the worker has run the lambda, which is why it may fill a local variable by
  // reference. Used from the engine's own thread, such a call would deadlock.
  QMetaObject::invokeMethod(
      engine, [engine, &records] { records = engine->get_bet_records(); },
      Qt::BlockingQueuedConnection);
  ASSERT_EQ(records.size(), 4U);
  for (const RecordPtr& record : records) EXPECT_EQ(received.count(record.get()), 0U);
  // The first two bets are the ones judged since. The caller's copies still show them undrawn with
  // the old remark, while the engine's records with the same ids have moved on.
  for (std::size_t i = 0; i < 2; ++i) {
    const auto same = [&](const RecordPtr& r) { return r->record_id == placed[i].record_id; };
    const auto engine_side = std::find_if(records.begin(), records.end(), same);
    ASSERT_NE(engine_side, records.end());
    EXPECT_EQ(placed[i].draw_status, DrawStatus::未开奖);
    EXPECT_TRUE(betting_engine_records::is_judged((*engine_side)->draw_status));
    EXPECT_NE((*engine_side)->remark, placed[i].remark);
  }
  // The engine is destroyed on the thread it lives on, and before quit(): once the event loop has
  // ended, this blocking call would never return.
  QMetaObject::invokeMethod(
      engine, [engine] { delete engine; }, Qt::BlockingQueuedConnection);
  worker.quit();
  // A QThread must have finished before it is destroyed, so the test waits here.
  worker.wait();
}

// The engine on the caller's own thread (the replay's setting): a start
// still makes every first package on the background tasks.
TEST_F(EngineTest, 启动出号不在调用线程) {
  EngineLog log;
  ASSERT_TRUE(start({plan_scheme("p"), plan_scheme("q")}));
  EXPECT_EQ(placed.size(), 2U);
  const auto regenerations = log.lines("统一出号引擎计算成功");
  // Without at least one line the loop below would check nothing and pass.
  ASSERT_GE(regenerations.size(), 1U);
  for (const auto& line : regenerations) {
    EXPECT_NE(line.thread, spdlog::details::os::thread_id()) << line.text;
  }
}

// The method of a scheme decides which of its own counters a judged result
// moves, and the progress note names the result of the issue judged.
TEST_F(EngineTest, 判定按倍投方式计数并写明结果) {
  struct Case {
    const char* method;
    json params;
    std::int64_t hit_rate_completed;  // after one miss
    std::int64_t middle_completed;
  };
  // One miss moves just the counter of the method in use: the hit-rate method counts one completed
  // issue, the middle method counts its own, and the fixed amount moves neither.
  const Case cases[] = {
      {"命中率倍投", json{{"expected_hit_rate", 40}}, 1, 0},
      {"中挂倍投", json::object(), 0, 1},
      {"固定金额", json{{"fixed_multiplier", 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // An engine for each case keeps counters and bets apart. The draws are the fixture's and go on
    // growing, so a later case starts from a later issue.
    BettingEngine local;
    std::vector<BetRecord> bets;
    std::vector<BetRecord> results;
    QObject::connect(&local, &BettingEngine::bet_placed,
                     [&](const BetRecord& r) { bets.push_back(r); });
    QObject::connect(&local, &BettingEngine::draw_judged,
                     [&](const BetRecord& r) { results.push_back(r); });
    SchemePtr scheme = hand_made("s");
    scheme->betting_method = QString::fromUtf8(c.method);
    scheme->betting_params = c.params;
    scheme->odds_prize = Decimal(196);
    ASSERT_TRUE(local.start({scheme}, QStringLiteral("test"), true, draws.provider()));
    settle();
    ASSERT_EQ(bets.size(), 1U);
    draws.add(miss_of(bets));
    advance(BettingEngine::POLL_INTERVAL_MS);
    ASSERT_EQ(bets.size(), 2U);
    const auto* state = local.get_scheme_state("s");
    ASSERT_NE(state, nullptr);
    // Read between the miss and the hit, so the numbers reflect one judged issue. As that issue
    // was a miss, the middle method's miss count equals its completed count.
    EXPECT_EQ(state->hit_rate_completed, c.hit_rate_completed);
    EXPECT_EQ(state->hit_rate_hit_count, 0);
    EXPECT_EQ(state->middle_completed, c.middle_completed);
    EXPECT_EQ(state->middle_miss_count, c.middle_completed);
    EXPECT_EQ(state->middle_hit_count, 0);
    draws.add(hit_of(bets[1]));
    advance(BettingEngine::POLL_INTERVAL_MS);
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[0].draw_status, DrawStatus::挂);
    EXPECT_EQ(results[1].draw_status, DrawStatus::中);
    // The note belongs to the issue just judged: the first record has to say what follows a miss
    // and the second what follows a hit, both under the scheme's method.
    const QString note = QStringLiteral("下期推进：") + QString::fromUtf8(c.method);
    EXPECT_TRUE(results[0].remark.contains(note + QStringLiteral("未中后进入第")))
        << results[0].remark.toStdString();
    EXPECT_TRUE(results[1].remark.contains(note + QStringLiteral("命中后")))
        << results[1].remark.toStdString();
    local.stop();
    settle();
  }
}

}  // namespace betting_engine_test
