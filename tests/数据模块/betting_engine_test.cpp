#include "数据模块/betting_engine.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "support/test_runtime.h"
#include "开奖行工具.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace betting_engine_test {

using betting_scheme::BettingScheme;
using betting_scheme::json;
using RecordPtr = BettingEngine::RecordPtr;
using SchemePtr = BettingEngine::SchemePtr;
using betting_engine_records::DrawStatus;

// Issues 1001 … counting up; the newest draw first.
struct DrawSource {
  BettingEngine::DrawRows rows;  // newest first
  int failures_left = 0;
  int reads = 0;

  void add(const QString& digits) {
    const int issue = rows.empty() ? 1001 : rows.front().期号.toInt() + 1;
    rows.insert(rows.begin(), 测试开奖行::行(QString::number(issue), digits));
  }
  QString latest() const { return rows.empty() ? QString() : rows.front().期号; }
  BettingEngine::DrawProvider provider() {
    return [this](const QString&, int limit) {
      ++reads;
      if (failures_left > 0) {
        --failures_left;
        throw std::runtime_error("draw store down token=abcdef123456");
      }
      return BettingEngine::DrawRows(rows.begin(),
                                     rows.begin() + std::min<std::size_t>(rows.size(), limit));
    };
  }
};

SchemePtr hand_made(const QString& id, const QString& numbers = QStringLiteral("12 34")) {
  auto scheme = std::make_shared<BettingScheme>();
  scheme->scheme_id = id;
  scheme->scheme_name = QStringLiteral("手工") + id;
  scheme->enabled = true;
  scheme->template_id = QStringLiteral("直选大底");
  scheme->star_level = 2;
  scheme->position_index_list = {0, 1};
  scheme->recommended_numbers = numbers;
  scheme->execution_numbers = numbers;
  scheme->bet_count = 2;
  scheme->betting_method = QStringLiteral("固定金额");
  scheme->number_change_rule = QStringLiteral("中后换号");
  return scheme;
}

SchemePtr plan_scheme(const QString& id) {
  SchemePtr scheme = hand_made(id);
  scheme->scheme_name = QStringLiteral("计划") + id;
  scheme->source_plan_id = QStringLiteral("plan-") + id;
  scheme->output_count = 5;
  scheme->reference_period_count = 20;
  return scheme;
}

class EngineTest : public ::testing::Test {
 protected:
  ScopedEnv regen_delay{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  时钟::测试定时器 timer;
  BettingEngine engine;
  DrawSource draws;
  std::vector<RecordPtr> placed;
  std::vector<RecordPtr> judged;
  std::vector<std::pair<QString, QString>> paused;
  std::vector<std::pair<QString, QString>> resets;
  QStringList stopped;

  void SetUp() override {
    QObject::connect(&engine, &BettingEngine::bet_placed,
                     [this](const RecordPtr& r) { placed.push_back(r); });
    QObject::connect(&engine, &BettingEngine::draw_judged,
                     [this](const RecordPtr& r) { judged.push_back(r); });
    QObject::connect(
        &engine, &BettingEngine::scheme_paused,
        [this](const QString& id, const QString& why) { paused.emplace_back(id, why); });
    QObject::connect(
        &engine, &BettingEngine::scheme_cycle_reset,
        [this](const QString& id, const QString& why) { resets.emplace_back(id, why); });
    QObject::connect(&engine, &BettingEngine::engine_stopped,
                     [this](const QString& why) { stopped << why; });
    for (const char* digits : {"12345", "67890", "13579", "24680", "11223", "99887", "50505",
                               "31415", "27182", "16180", "14142", "17320"}) {
      draws.add(QString::fromUtf8(digits));
    }
  }

  // Runs due virtual-time work and background results until nothing is left to do now.
  void settle() {
    QElapsedTimer guard;
    guard.start();
    for (;;) {
      timer.推进(0);
      QCoreApplication::processEvents();
      if (后台任务::活动任务数() == 0) {
        QCoreApplication::processEvents();
        timer.推进(0);
        if (后台任务::活动任务数() == 0) break;
      }
      ASSERT_LT(guard.elapsed(), 30000) << "background work never ended";
    }
  }
  void advance(int ms) {
    timer.推进(ms);
    settle();
  }
  bool start(std::vector<SchemePtr> schemes, bool simulate = true) {
    const bool started = engine.start(schemes, QStringLiteral("test"), simulate, draws.provider());
    settle();
    return started;
  }
  // A draw for the newest pending issue, then one poll.
  void draw_and_poll(const QString& digits) {
    draws.add(digits);
    advance(BettingEngine::POLL_INTERVAL_MS);
  }
};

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
  const QString first_issue = placed[0]->issue_number;
  EXPECT_EQ(first_issue, QString::number(draws.latest().toInt() + 1));
  EXPECT_EQ(placed[0]->draw_status, DrawStatus::未开奖);
  EXPECT_EQ(placed[0]->decision_content, QStringLiteral("12 34"));
  // A miss: the next bet follows through the queue, one record per issue.
  draw_and_poll("55555");
  ASSERT_EQ(judged.size(), 1U);
  EXPECT_EQ(judged[0]->draw_status, DrawStatus::挂);
  EXPECT_EQ(judged[0]->profit_loss, -judged[0]->bet_amount);
  ASSERT_EQ(placed.size(), 2U);
  EXPECT_EQ(placed[1]->issue_number, QString::number(first_issue.toInt() + 1));
  // Polling again without a new draw places nothing new.
  advance(BettingEngine::POLL_INTERVAL_MS);
  EXPECT_EQ(placed.size(), 2U);
  // A hit at the frozen positions.
  draw_and_poll("12999");
  ASSERT_EQ(judged.size(), 2U);
  EXPECT_EQ(judged[1]->draw_status, DrawStatus::中);
  EXPECT_GT(judged[1]->profit_loss, Decimal(0));
}

TEST_F(EngineTest, 停止时未开奖记录退出且不再判定) {
  ASSERT_TRUE(start({hand_made("a")}));
  ASSERT_EQ(placed.size(), 1U);
  engine.stop();
  EXPECT_EQ(placed[0]->draw_status, DrawStatus::已退出);
  EXPECT_TRUE(placed[0]->remark.contains(QStringLiteral("上一轮已经结束")));
  draws.add("12999");
  advance(3 * BettingEngine::POLL_INTERVAL_MS);
  EXPECT_TRUE(judged.empty());
  EXPECT_TRUE(engine.is_record_visible(placed[0]));
}

TEST_F(EngineTest, 计划方案数据不足时只重试不下注) {
  DrawSource few;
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
  EXPECT_EQ(engine.get_scheme_state("p")->number_refresh_retry_count, 0);
  EXPECT_NE(placed[0]->decision_content, QStringLiteral("12 34"));
}

TEST_F(EngineTest, 开奖数据源故障时继续运行) {
  ASSERT_TRUE(start({hand_made("a")}));
  draws.failures_left = 7;
  for (int i = 0; i < 7; ++i) advance(BettingEngine::POLL_INTERVAL_MS);
  EXPECT_TRUE(engine.is_running());
  draw_and_poll("55555");
  EXPECT_EQ(judged.size(), 1U);
}

struct RealRun : EngineTest {
  json answer;
  int settlement_calls = 0;
  std::vector<QString> conflicts;
  void SetUp() override {
    EngineTest::SetUp();
    engine.configure_real_settlement_provider([this](const BettingEngine::BetRecord&) {
      ++settlement_calls;
      return answer;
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
  };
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
  };
  for (const Case& c : cases) {
    placed.clear();
    paused.clear();
    answer = c.answer;
    ASSERT_TRUE(start({hand_made(QString::fromUtf8(c.name))}, false)) << c.name;
    ASSERT_EQ(placed.size(), 1U) << c.name;
    const RecordPtr record = placed[0];
    draw_and_poll("55555");
    EXPECT_EQ(betting_engine_records::draw_status_text(record->draw_status),
              QString::fromUtf8(c.status))
        << c.name;
    EXPECT_TRUE(record->remark.contains(QString::fromUtf8(c.remark_part)))
        << c.name << ": " << record->remark.toStdString();
    EXPECT_FALSE(record->remark.contains(QStringLiteral("abcdef123456"))) << c.name;
    EXPECT_EQ(!paused.empty(), c.paused) << c.name;
    engine.stop();
  }
}

TEST_F(RealRun, 绑定平台执行的记录需凭据才能撤回) {
  answer = json{{"status", "pending"}};
  ASSERT_TRUE(start({hand_made("a")}, false));
  ASSERT_EQ(placed.size(), 1U);
  const RecordPtr record = placed[0];
  ASSERT_TRUE(engine.bind_platform_execution(record, " exec-1 ", "plat"));
  EXPECT_FALSE(engine.bind_platform_execution(record, "exec-1", " "));
  EXPECT_EQ(engine.discard_unsubmitted_real_records({record}), 0);
  EXPECT_EQ(engine.retarget_unsubmitted_real_records({record}, "9999"), 0);
  EXPECT_TRUE(engine.is_record_visible(record));
  EXPECT_EQ(engine.discard_unsubmitted_real_records({record}, {}, {QStringLiteral("exec-1")}), 1);
  EXPECT_FALSE(engine.is_record_visible(record));
  // The issue is free again for the scheme.
  EXPECT_NE(engine.place_bet_for_scheme(hand_made("a"), record->issue_number), nullptr);
}

TEST_F(EngineTest, 找不到模板时不判定并暂停方案) {
  SchemePtr scheme = hand_made("a");
  ASSERT_TRUE(start({scheme}));
  ASSERT_EQ(placed.size(), 1U);
  placed[0]->decision_template_id = QStringLiteral("已删除的玩法");
  draw_and_poll("12999");
  EXPECT_EQ(placed[0]->draw_status, DrawStatus::未开奖);
  ASSERT_EQ(paused.size(), 1U);
  EXPECT_TRUE(paused[0].second.startsWith(QStringLiteral("找不到玩法模板")));
}

TEST_F(EngineTest, 回头规则重启全部方案) {
  engine.configure_return_strategies(
      json{{"整体亏损回头", {{"enabled", true}, {"threshold", "0.1"}}}});
  ASSERT_TRUE(start({hand_made("a"), hand_made("b", "56 78")}));
  ASSERT_EQ(placed.size(), 2U);
  draw_and_poll("99999");
  EXPECT_EQ(judged.size() >= 2U, true);
  int restarted = 0;
  for (const auto& [id, why] : resets) {
    if (why.startsWith(QStringLiteral("整体亏损回头："))) ++restarted;
  }
  EXPECT_EQ(restarted, 2);
  EXPECT_TRUE(placed[0]->remark.contains(QStringLiteral("回头重算：整体亏损回头")));
  EXPECT_EQ(engine.get_return_strategy_runtime()[0].count, 1);
}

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

}  // namespace betting_engine_test
