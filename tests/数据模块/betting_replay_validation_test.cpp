#include "数据模块/betting_replay_validation.h"

#include "betting_engine_fixture.h"
#include "common/后台任务.h"
#include "support/test_runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace betting_replay_validation_test {

using namespace betting_replay_validation;
using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;
using betting_scheme::BettingScheme;

Decimal d(const char* text) { return Decimal::parse(text); }

BettingScheme scheme(const QString& id) {
  BettingScheme made = betting_engine_fixture::fixed_scheme(id);
  made.lottery_code = QStringLiteral("test");
  return made;
}

// Issues 1001 … in order; draws of seeded digits, or the given digits for every row.
std::vector<ReplayDrawRow> rows(int count, const QString& every = {}) {
  std::mt19937 random(20261216u);
  std::uniform_int_distribution<int> digit(0, 9);
  std::vector<ReplayDrawRow> list;
  for (int i = 0; i < count; ++i) {
    QString digits = every;
    for (int k = 0; every.isEmpty() && k < 5; ++k) digits += QString::number(digit(random));
    list.push_back({QString::number(1001 + i), digits, {}});
  }
  return list;
}

ReplayValidationRequest request(std::vector<BettingScheme> schemes,
                                std::vector<ReplayDrawRow> draws, int periods) {
  ReplayValidationRequest made;
  made.schemes = std::move(schemes);
  made.lottery_code = QStringLiteral("test");
  made.draw_rows = std::move(draws);
  made.periods = periods;
  return made;
}

TEST(betting_replay_validation, 一百二十行复盘一百期从第二十一行下注) {
  std::vector<ReplayDrawRow> draws = rows(120);
  std::vector<ReplayDrawRow> input = draws;
  input.push_back({QStringLiteral("1050"), QStringLiteral("99999"), {}});  // a duplicate issue
  std::shuffle(input.begin(), input.end(), std::mt19937(7));
  // The later row of an issue wins: put the genuine 1050 after its duplicate.
  input.push_back(draws[49]);
  std::vector<std::pair<int, int>> progress;
  ReplayValidationRequest asked = request({scheme("a"), scheme("b")}, input, 100);
  asked.progress = [&](int processed, int total) { progress.emplace_back(processed, total); };
  const ReplayValidationResult result = run_betting_replay_validation(asked);

  ASSERT_TRUE(result.ok()) << result.issues.join('\n').toStdString();
  const ReplayValidationSummary& s = result.summary;
  EXPECT_EQ(s.requested_periods, 100);
  EXPECT_EQ(s.used_periods, 100);
  EXPECT_EQ(s.scheme_count, 2);
  ASSERT_EQ(result.records.size(), 200U);
  EXPECT_EQ(result.records.front().issue_number, "1021");
  EXPECT_EQ(result.records.back().issue_number, "1120");
  for (const BetRecord& record : result.records) {
    EXPECT_NE(record.draw_status, DrawStatus::未开奖) << record.issue_number.toStdString();
  }
  EXPECT_EQ(s.total_bet_issues, 100);
  EXPECT_EQ(s.judged_records, 200);
  EXPECT_EQ(s.hit_count + s.miss_count, 200);
  EXPECT_EQ(s.hit_issue_count + s.miss_issue_count, 100);
  // A hit of a label at the first two digits, judged from the genuine row of
  // each issue (the numbers are made afresh from the rows before the window).
  std::set<QString> hit_issues;
  for (const BetRecord& record : result.records) {
    const QString head =
        draws[static_cast<std::size_t>(record.issue_number.toInt() - 1001)].draw_number.left(2);
    if (record.decision_content.split(QLatin1Char(' ')).contains(head)) {
      hit_issues.insert(record.issue_number);
    }
  }
  EXPECT_EQ(s.hit_issue_count, static_cast<int>(hit_issues.size()));
  Decimal profit;
  Decimal bet;
  for (const BetRecord& record : result.records) {
    profit += record.profit_loss;
    bet += record.bet_amount;
  }
  EXPECT_EQ(s.total_profit, profit);
  EXPECT_EQ(s.total_bet, bet);
  EXPECT_GE(s.max_capital_occupation, result.records[0].bet_amount * Decimal(2));
  EXPECT_FALSE(result.stopped_early);
  ASSERT_EQ(result.scheme_states.size(), 2U);
  EXPECT_EQ(result.scheme_states.at("a").cost, bet / Decimal(2));
  // Progress at most about 100 times, the last one complete.
  ASSERT_FALSE(progress.empty());
  EXPECT_LE(progress.size(), 102U);
  EXPECT_EQ(progress.front(), std::make_pair(0, 100));
  EXPECT_EQ(progress.back(), std::make_pair(100, 100));
}

// The return strategy of an issue looks at the records of every scheme at
// that issue, once: when it fires, each of them carries the note, and the
// count of firings is the count of noted issues.
TEST(betting_replay_validation, 回头规则每期对全部方案判定一次) {
  ReplayValidationRequest asked = request({scheme("a"), scheme("b")}, rows(60), 40);
  asked.return_strategy_configs = json{{"整体亏损回头", {{"enabled", true}, {"threshold", "0.1"}}}};
  const ReplayValidationResult result = run_betting_replay_validation(asked);
  ASSERT_TRUE(result.ok()) << result.issues.join('\n').toStdString();
  std::map<QString, std::set<QString>> noted_by_issue;
  std::map<QString, std::set<QString>> judged_by_issue;
  for (const BetRecord& record : result.records) {
    if (record.draw_status != DrawStatus::中 && record.draw_status != DrawStatus::挂) continue;
    judged_by_issue[record.issue_number].insert(record.scheme_id);
    const qsizetype at = record.remark.indexOf(QStringLiteral("回头重算：整体亏损回头"));
    if (at < 0) continue;
    EXPECT_EQ(record.remark.indexOf(QStringLiteral("回头重算："), at + 1), -1)
        << record.remark.toStdString();
    noted_by_issue[record.issue_number].insert(record.scheme_id);
  }
  ASSERT_FALSE(noted_by_issue.empty());
  for (const auto& [issue, schemes] : noted_by_issue) {
    EXPECT_EQ(schemes, judged_by_issue[issue]) << issue.toStdString();
  }
  EXPECT_EQ(result.summary.return_trigger_count, static_cast<int>(noted_by_issue.size()));
}

TEST(betting_replay_validation, 期号排序与行的读取) {
  const std::vector<std::pair<QString, QString>> before = {
      {"9", "10"}, {"A9", "A10"}, {"A10", "B1"}, {"10", "A1"}, {"A1", "期号"}, {"0099", "100"}};
  for (const auto& [a, b] : before) {
    EXPECT_TRUE(issue_sort_key(a) < issue_sort_key(b))
        << a.toStdString() << " < " << b.toStdString();
    EXPECT_FALSE(issue_sort_key(b) < issue_sort_key(a));
  }
  using json = betting_replay_validation::json;
  const std::vector<std::pair<json, std::optional<ReplayDrawRow>>> cases = {
      {json{{"issue_no", " 1 "}, {"开奖号码", "12345"}, {"time", "t"}},
       ReplayDrawRow{"1", "12345", "t"}},
      {json{{"issue_number", ""}, {"期号", "2"}, {"draw", "1 2"}}, ReplayDrawRow{"2", "1 2", ""}},
      {json::array({"3", " 54321 ", "t3"}), ReplayDrawRow{"3", "54321", "t3"}},
      {json::array({"4"}), std::nullopt},
      {json(5), std::nullopt},
  };
  for (const auto& [row, expected] : cases) {
    EXPECT_EQ(normalize_draw_row(row), expected) << row.dump();
  }
  const DrawWindows windows = prepare_replay_draw_windows(
      {{"A10", "1", ""}, {"A9", "2", ""}, {"", "3", ""}, {"A11", "", ""}, {"A8", "4", ""}}, 2);
  ASSERT_EQ(windows.window.size(), 2U);
  EXPECT_EQ(windows.window[0].issue, "A9");
  EXPECT_EQ(windows.window[1].issue, "A10");
  ASSERT_EQ(windows.warmup.size(), 1U);
  EXPECT_EQ(windows.warmup[0].issue, "A8");
}

TEST(betting_replay_validation, 无法复盘时的提示) {
  BettingScheme off = scheme("off");
  off.enabled = false;
  BettingScheme elsewhere = scheme("x");
  elsewhere.lottery_code = QStringLiteral("other");
  struct Case {
    const char* name;
    QString lottery;
    std::vector<BettingScheme> schemes;
    int draws;
    QStringList issues;
  };
  const std::vector<Case> cases = {
      {"empty lottery", "  ", {scheme("a")}, 30, {EMPTY_LOTTERY_TEXT}},
      {"no enabled scheme of the lottery", "test", {off, elsewhere}, 30, {NO_SCHEME_TEXT}},
      {"no draws", "test", {scheme("a")}, 0, {NO_DRAWS_TEXT}},
      {"nothing at all", "", {}, 0, {EMPTY_LOTTERY_TEXT, NO_DRAWS_TEXT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayValidationRequest asked = request(c.schemes, rows(c.draws), 10);
    asked.lottery_code = c.lottery;
    const ReplayValidationResult result = run_betting_replay_validation(asked);
    EXPECT_EQ(result.issues, c.issues);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.records.empty());
    EXPECT_TRUE(result.scheme_states.empty());
  }
  // A scheme without a lottery of its own takes the replay's.
  BettingScheme unnamed = scheme("u");
  unnamed.lottery_code.clear();
  EXPECT_TRUE(run_betting_replay_validation(request({unnamed}, rows(30), 10)).ok());
}

TEST(betting_replay_validation, 账号止损止盈提前结束) {
  // Five rows of history are too few to make numbers afresh: the scheme bets
  // its own "12 34", which never hits "55555": every row loses one bet.
  const ReplayValidationResult free_run =
      run_betting_replay_validation(request({scheme("a")}, rows(60, "55555"), 55));
  ASSERT_TRUE(free_run.ok());
  const Decimal bet = free_run.records.front().bet_amount;
  ReplayValidationRequest asked = request({scheme("a")}, rows(60, "55555"), 55);
  asked.account_loss_stop = bet * Decimal(30);
  const ReplayValidationResult stopped = run_betting_replay_validation(asked);
  EXPECT_TRUE(stopped.stopped_early);
  EXPECT_TRUE(stopped.ok());
  EXPECT_EQ(stopped.summary.used_periods, 29);  // the 30th row is judged, not counted
  EXPECT_EQ(stopped.summary.judged_records, 30);
  const QString loss = (bet * Decimal(30)).quantize(d("0.01")).to_qstring();
  EXPECT_EQ(stopped.account_stop_reason, QStringLiteral("账号止损触发：累计模拟盈亏 -") + loss +
                                             QStringLiteral(" 元，达到亏损线 ") + loss +
                                             QStringLiteral(" 元，复盘提前结束。"));
  EXPECT_EQ(stopped.summary.max_loss, bet * Decimal(30));
  EXPECT_EQ(stopped.summary.max_drawdown, bet * Decimal(30));

  // Always a hit: the profit stop of one row's profit ends at the first row.
  ReplayValidationRequest winning = request({scheme("a")}, rows(60, "12345"), 55);
  winning.account_profit_stop = d("0.01");
  const ReplayValidationResult early = run_betting_replay_validation(winning);
  EXPECT_TRUE(early.stopped_early);
  EXPECT_EQ(early.summary.used_periods, 0);
  EXPECT_TRUE(early.account_stop_reason.startsWith(QStringLiteral("账号止盈触发：累计模拟盈亏 ")));
  EXPECT_TRUE(early.account_stop_reason.contains(QStringLiteral("达到止盈线 0.01 元")));
}

TEST(betting_replay_validation, 资金占用亏损与回撤) {
  const auto record = [](const char* issue, const char* amount, DrawStatus status,
                         const char* profit) {
    BetRecord made;
    made.issue_number = QString::fromUtf8(issue);
    made.bet_amount = d(amount);
    made.draw_status = status;
    made.profit_loss = d(profit);
    return made;
  };
  // Two bets of 10 with nothing won yet need 20; after +50 the next 20 need -30.
  FinancialStats stats = build_replay_financial_stats({
      record("1", "10", DrawStatus::中, "25"),
      record("1", "10", DrawStatus::中, "25"),
      record("2", "10", DrawStatus::未开奖, "0"),
      record("2", "10", DrawStatus::未开奖, "0"),
  });
  EXPECT_EQ(stats.max_capital_occupation, d("20"));
  EXPECT_EQ(stats.hit_issue_count, 1);
  // +30, -10, +40 (the third issue written before the others).
  stats = build_replay_financial_stats({
      record("12", "5", DrawStatus::中, "40"),
      record("10", "5", DrawStatus::中, "30"),
      record("11", "5", DrawStatus::挂, "-10"),
      record("", "99", DrawStatus::挂, "-99"),
  });
  EXPECT_EQ(stats.max_drawdown, d("10"));
  EXPECT_EQ(stats.max_loss, d("0"));
  EXPECT_EQ(stats.hit_issue_count, 2);
  EXPECT_EQ(stats.miss_issue_count, 1);
  EXPECT_EQ(stats.max_capital_occupation, d("5"));
  EXPECT_EQ(stats.issue_accuracy.quantize(d("0.01")), d("66.67"));
}

TEST(betting_replay_validation, 取消) {
  ReplayValidationRequest at_once = request({scheme("a")}, rows(50), 40);
  at_once.should_cancel = [] { return true; };
  const ReplayValidationResult before = run_betting_replay_validation(at_once);
  EXPECT_EQ(before.issues, QStringList{CANCELLED_TEXT});
  EXPECT_EQ(before.summary.used_periods, 0);
  EXPECT_TRUE(before.records.empty());

  // Cancelled once ten rows were reported: what was replayed comes back.
  int seen = 0;
  ReplayValidationRequest midway = request({scheme("a")}, rows(50), 40);
  midway.progress = [&](int processed, int) { seen = processed; };
  midway.should_cancel = [&] {
    if (seen >= 10) return true;
    if (seen == 3) throw std::runtime_error("a failing check counts as not cancelled");
    return false;
  };
  const ReplayValidationResult part = run_betting_replay_validation(midway);
  EXPECT_EQ(part.issues, QStringList{CANCELLED_TEXT});
  EXPECT_EQ(part.summary.used_periods, 10);
  EXPECT_EQ(part.summary.judged_records, 10);
}

TEST(betting_replay_validation, 计划方案没有新号时该期不下注并计数) {
  BettingScheme plan = scheme("p");
  plan.source_plan_id = QStringLiteral("plan-p");
  plan.output_count = 5;
  plan.reference_period_count = 20;
  // Three rows of history: too few for the plan's numbers at first.
  const ReplayValidationResult result =
      run_betting_replay_validation(request({plan}, rows(63), 60));
  ASSERT_TRUE(result.ok()) << result.issues.join('\n').toStdString();
  EXPECT_GT(result.summary.skipped_issue_count, 0);
  EXPECT_EQ(result.summary.total_records + result.summary.skipped_issue_count, 60);
  ASSERT_FALSE(result.records.empty());
  EXPECT_NE(result.records.front().issue_number, "1004");
  for (const BetRecord& record : result.records) {
    EXPECT_NE(record.decision_content, "12 34");  // never the saved numbers
  }
}

// Runs the caller's events until `done` holds (30 s at most).
bool wait_until(const std::function<bool()>& done) {
  QElapsedTimer guard;
  guard.start();
  while (!done() && guard.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

TEST(betting_replay_validation, 在后台任务上运行并回到调用线程) {
  QObject receiver;
  std::vector<std::pair<int, int>> progress;
  bool progress_on_caller = true;
  std::optional<ReplayValidationResult> done;
  run_in_background(
      &receiver, request({scheme("a")}, rows(80), 60),
      [&](int processed, int total) {
        progress_on_caller = progress_on_caller &&
                             QThread::currentThread() == QCoreApplication::instance()->thread();
        progress.emplace_back(processed, total);
      },
      [&](ReplayValidationResult result) { done = std::move(result); });
  ASSERT_TRUE(wait_until([&] { return done.has_value(); }));
  EXPECT_TRUE(done->ok());
  EXPECT_EQ(done->summary.used_periods, 60);
  EXPECT_TRUE(progress_on_caller);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(60, 60));

  // Cancelled from the caller: the result still arrives, marked cancelled.
  done.reset();
  const 取消令牌 cancel =
      run_in_background(&receiver, request({scheme("a")}, rows(400), 380), {},
                        [&](ReplayValidationResult result) { done = std::move(result); });
  cancel.请求取消();
  ASSERT_TRUE(wait_until([&] { return done.has_value(); }));
  EXPECT_EQ(done->issues, QStringList{CANCELLED_TEXT});
  EXPECT_LT(done->summary.used_periods, 380);
}

TEST(betting_replay_validation, 接收者销毁后不再回报进度) {
  // Progress is posted through the receiver's delivery target: once the
  // receiver is gone nothing reaches it, and the pool never reads it.
  auto receiver = std::make_unique<QObject>();
  int reports = 0;
  bool finished = false;
  run_in_background(
      receiver.get(), request({scheme("a")}, rows(400), 380), [&](int, int) { ++reports; },
      [&](ReplayValidationResult) { finished = true; });
  receiver.reset();
  ASSERT_TRUE(wait_until([] { return 后台任务::活动任务数() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(finished);
}

}  // namespace betting_replay_validation_test

namespace betting_replay_validation_test {

// The summary's longest streaks are the longest of the run, not the last:
// a streak that ended inside the replay counts.
TEST(betting_replay_validation, 最长连中连挂取整轮最长而非最后一段) {
  const ReplayValidationResult result =
      run_betting_replay_validation(request({scheme("a")}, rows(160), 140));
  ASSERT_TRUE(result.ok()) << result.issues.join('\n').toStdString();
  std::int64_t longest_hit = 0, longest_miss = 0, hit = 0, miss = 0;
  for (const BetRecord& record : result.records) {
    if (record.draw_status == DrawStatus::中) {
      miss = 0;
      longest_hit = std::max(longest_hit, ++hit);
    } else if (record.draw_status == DrawStatus::挂) {
      hit = 0;
      longest_miss = std::max(longest_miss, ++miss);
    }
  }
  // The data are such that the last streaks are shorter than the longest.
  ASSERT_GT(longest_miss, miss);
  EXPECT_EQ(result.summary.max_consecutive_miss, longest_miss);
  EXPECT_EQ(result.summary.max_consecutive_hit, longest_hit);
}

}  // namespace betting_replay_validation_test
