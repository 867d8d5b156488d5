/*
 * Runs the metrics index over small ledgers and checks its totals, extremes, accuracy and streaks,
 * partly against figures worked out by hand and partly against an index built from scratch. A test
 * makes records with record(), changes them in place with judge() or edits the ledger, then passes
 * the ledger and a result struct to update_metrics. The same index is usually kept through a
 * test's successive updates, because what it remembers between calls is what is being tested.
 * Streaks take another path: record_session_streak collects them from scheme states, and the next
 * update puts them into the metrics.
 */
#include "数据模块/betting_engine_metrics.h"

#include "betting_engine_metrics_expect.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace betting_engine_metrics_test {

using namespace betting_engine_metrics;
using betting_engine_records::BetMode;
using betting_engine_records::DrawStatus;

Decimal d(const char* text) { return Decimal::parse(text); }

// The bet mode is left at its default, which the index counts as simulated; a test that needs a
// real bet sets the mode afterwards.
BetRecord record(const QString& issue, const char* amount, DrawStatus status = DrawStatus::未开奖,
                 const char* profit = "0") {
  BetRecord r;
  r.record_id = betting_engine_records::new_record_id();
  r.lottery_code = QStringLiteral("cqssc");
  r.issue_number = issue;
  r.bet_amount = d(amount);
  r.draw_status = status;
  r.profit_loss = d(profit);
  return r;
}

void judge(BetRecord& r, DrawStatus status, const char* profit) {
  r.draw_status = status;
  r.profit_loss = d(profit);
}

using betting_engine_metrics_expect::expect_same;

TEST(betting_engine_metrics, 期号排序) {
  std::vector<QString> issues{QStringLiteral("第3期"), QStringLiteral("100"), QStringLiteral("99"),
                              QStringLiteral("0098"), QStringLiteral("A1")};
  std::sort(issues.begin(), issues.end(), [](const QString& a, const QString& b) {
    return financial_issue_sort_key(a) < financial_issue_sort_key(b);
  });
  // Digit-only issues sort by value, so 0098 comes before 99 and 99 before 100. The others follow
  // them, and 第3期 is not read as 3.
  EXPECT_EQ(issues, (std::vector<QString>{"0098", "99", "100", "A1", "第3期"}));
  EXPECT_EQ(financial_issue_sort_key("007"), financial_issue_sort_key("7"));
  EXPECT_TRUE(issue_key_before({"a", "7"}, {"b", "007"}));  // the code breaks the tie
  // Both numbers exceed 64 bits, and plain text order would put the 9s last, so the key can rely
  // on neither.
  EXPECT_TRUE(financial_issue_sort_key("99999999999999999999") <
              financial_issue_sort_key("100000000000000000000"));
}

TEST(betting_engine_metrics, 准确率与资金曲线) {
  EngineMetricsIndex index;
  EngineMetrics metrics;
  Ledger ledger;
  // An empty ledger still counts as an update, and accuracy is 0 rather than a division by zero
  // judged records.
  EXPECT_TRUE(index.update_metrics(metrics, ledger));
  EXPECT_EQ(metrics.accuracy, Decimal(0));

  ledger.push_back(record("99", "2", DrawStatus::中, "100"));
  ledger.push_back(record("99", "2", DrawStatus::挂, "-2"));
  ledger.push_back(record("99", "4"));
  index.update_metrics(metrics, ledger);
  // The profit is 100 - 2 = 98. The stake 2 + 2 + 4 = 8 includes the undrawn record, while
  // accuracy leaves it out: 1 hit of 2 judged is 50.
  EXPECT_EQ(metrics.simulate_profit, d("98"));
  EXPECT_EQ(metrics.simulate_bet, d("8"));
  EXPECT_EQ(metrics.simulate_max_profit, Decimal(0));  // issue 99 is still open
  EXPECT_EQ(metrics.simulate_max_issue_bet, d("8"));
  EXPECT_EQ(metrics.simulate_max_issue_bet_issue, "99");
  EXPECT_EQ(metrics.accuracy, d("50"));

  // Judging the last open record closes issue 99, so its 98 + 10 = 108 enters the curve. Issue 100
  // is still undrawn but already counts as a bet issue.
  judge(ledger[2], DrawStatus::中, "10");
  ledger.push_back(record("100", "3"));
  index.update_metrics(metrics, ledger);
  EXPECT_EQ(metrics.simulate_max_profit, d("108"));
  EXPECT_EQ(metrics.simulate_max_profit_issue, "99");
  EXPECT_EQ(metrics.simulate_max_loss, Decimal(0));  // never below 0
  EXPECT_EQ(metrics.simulate_max_loss_issue, "");
  EXPECT_EQ(metrics.total_bet_issues, 2);
  EXPECT_EQ(metrics.accuracy, Decimal(200) / Decimal(3));
  EXPECT_EQ(metrics.accuracy.to_string().substr(0, 8), "66.66666");
  EXPECT_EQ(metrics.real_profit, Decimal(0));

  // A late earlier issue re-sorts the curve: its loss comes first now.
  ledger.push_back(record("98", "5", DrawStatus::挂, "-5"));
  // The curve now runs -5 at issue 98, then -5 + 108 = 103 at issue 99, so the earlier peak of 108
  // has to be replaced and not just kept as a maximum.
  index.update_metrics(metrics, ledger);
  EXPECT_EQ(metrics.simulate_max_loss, d("-5"));
  EXPECT_EQ(metrics.simulate_max_loss_issue, "98");
  EXPECT_EQ(metrics.simulate_max_profit, d("103"));
}

// The engine's ledger of shared records is read in place: a judgement made
// on the record object is seen by the next update without copying or
// rebuilding, and the figures match a ledger of values.
TEST(betting_engine_metrics, 共享记录按引用读取) {
  SharedLedger shared;
  Ledger values;
  for (int i = 0; i < 50; ++i) {
    values.push_back(record(QString::number(100 + i), "2"));
    // The copy has the same record id but is a separate object, so each judgement below is made
    // once in each ledger.
    shared.push_back(std::make_shared<BetRecord>(values.back()));
  }
  EngineMetricsIndex by_reference;
  EngineMetricsIndex by_value;
  EngineMetrics from_shared;
  EngineMetrics from_values;
  by_reference.update_metrics(from_shared, shared);
  const std::int64_t rebuilds = by_reference.full_rebuild_count();
  for (int i = 0; i < 50; i += 3) {
    judge(*shared[static_cast<std::size_t>(i)], i % 2 == 0 ? DrawStatus::中 : DrawStatus::挂, "7");
    judge(values[static_cast<std::size_t>(i)], i % 2 == 0 ? DrawStatus::中 : DrawStatus::挂, "7");
    by_reference.update_metrics(from_shared, shared);
  }
  // This index sees the ledger for the first time here, after all the judgements, so its figures
  // come from one full pass.
  by_value.update_metrics(from_values, values);
  expect_same(from_shared, from_values);
  // The loop judges i = 0, 3, ... 48, which is 17 records. Their profit is 7 whether hit or
  // missed, so the sum is 17 * 7 = 119 and 50 - 17 = 33 stay pending.
  EXPECT_EQ(from_shared.simulate_profit, d("119"));
  EXPECT_EQ(by_reference.full_rebuild_count(), rebuilds);
  EXPECT_EQ(by_reference.pending_record_count(), 33);
}

TEST(betting_engine_metrics, 真实记录与撤回) {
  EngineMetricsIndex index;
  EngineMetrics metrics;
  Ledger ledger{record("1", "2", DrawStatus::中, "10"), record("2", "2", DrawStatus::挂, "-2")};
  ledger[1].bet_mode = BetMode::Real;
  index.update_metrics(metrics, ledger);
  // The real record stays out of the simulated stake, profit and largest issue bet, but counts
  // towards the bet issues and the accuracy (1 hit of 2).
  EXPECT_EQ(metrics.simulate_bet, d("2"));
  EXPECT_EQ(metrics.simulate_profit, d("10"));
  EXPECT_EQ(metrics.total_bet_issues, 2);
  EXPECT_EQ(metrics.accuracy, d("50"));
  EXPECT_EQ(metrics.simulate_max_issue_bet_issue, "1");

  const auto rebuilds = index.full_rebuild_count();
  // Taking a record out cannot be followed by adding to the totals, so it costs exactly one
  // rebuild. Only the real record is left, hence the zero stake and the blank issue.
  ledger.erase(ledger.begin());
  index.update_metrics(metrics, ledger);
  EXPECT_EQ(index.full_rebuild_count(), rebuilds + 1);
  EXPECT_EQ(metrics.simulate_bet, Decimal(0));
  EXPECT_EQ(metrics.total_records, 1);
  EXPECT_EQ(metrics.simulate_max_issue_bet_issue, "");

  // Steady running: one new record is no rebuild.
  const auto before = index.full_rebuild_count();
  ledger.push_back(record("3", "1"));
  index.update_metrics(metrics, ledger);
  EXPECT_EQ(index.full_rebuild_count(), before);
  EXPECT_EQ(index.pending_record_count(), 1);
}

TEST(betting_engine_metrics, 暂停期间只更新一次) {
  EngineMetricsIndex index;
  EngineMetrics metrics;
  Ledger ledger{record("1", "2")};
  index.suspend_updates();
  index.suspend_updates();
  // A held update returns false and leaves the metrics as they were, but the index remembers that
  // one is owed. Holds nest, so only the release of the last one reports the debt, and the caller
  // then has to run the update itself.
  EXPECT_FALSE(index.update_metrics(metrics, ledger));
  EXPECT_EQ(metrics.total_records, 0);
  EXPECT_FALSE(index.resume_updates());  // still held by the outer hold
  EXPECT_TRUE(index.resume_updates());
  EXPECT_TRUE(index.update_metrics(metrics, ledger, true));
  EXPECT_EQ(metrics.total_records, 1);
  EXPECT_FALSE(index.resume_updates());  // nothing owed any more
}

TEST(betting_engine_metrics, 连中连挂) {
  EngineMetricsIndex index;
  std::map<QString, SchemeRuntimeState> states;
  states["a"].consecutive_hit = 3;
  states["b"].consecutive_miss = 5;
  states["b"].max_consecutive_miss = 7;
  const auto raise_all = [&] {
    for (auto& [id, state] : states) index.record_session_streak(state);
  };
  EngineMetrics metrics;
  raise_all();
  index.update_metrics(metrics, {});
  EXPECT_EQ(metrics.max_consecutive_hit, 3);
  // The session maximum is raised by the current streak of 5, not by the 7 the scheme already
  // carries as its own maximum.
  EXPECT_EQ(metrics.max_consecutive_miss, 5);
  EXPECT_EQ(states["a"].max_consecutive_hit, 3);
  EXPECT_EQ(states["b"].max_consecutive_miss, 7);
  states["a"].consecutive_hit = 0;
  raise_all();
  index.update_metrics(metrics, {});
  EXPECT_EQ(metrics.max_consecutive_hit, 3);
  // After the reset only current streaks count. Scheme a's is 0 by now, so its own maximum of 3
  // does not come back.
  index.reset_session_streaks();
  raise_all();
  index.update_metrics(metrics, {});
  EXPECT_EQ(metrics.max_consecutive_hit, 0);
}

// Random ledgers changed the ways the engine changes them: new bets, judging,
// cancelling, retargeting a pending issue, withdrawing. After every update
// the incremental metrics equal a rebuild from scratch, whether the index
// looks at every pending record or only at those a list of changes names
// (there several changes may come between two updates).
TEST(betting_engine_metrics, 增量等于全量重建) {
  // The issues mix plain numbers, a leading zero, text and an empty string; the amounts hold 0 and
  // the equal values 2 and 2.0.
  const char* issues[] = {"97", "98", "99", "100", "0101", "A7", "第2期", ""};
  const char* amounts[] = {"0", "0.2", "2", "2.0", "10.5", "0.001"};
  const char* profits[] = {"-2", "196", "0", "-0.2", "17.999"};
  for (const bool with_changes : {false, true}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      std::mt19937 random(seed);
      // Gives an index from 0 to n - 1. n must not be 0, which is why an empty ledger goes to the
      // branch that adds a record.
      const auto pick = [&](std::size_t n) {
        return static_cast<std::size_t>(
            std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
      };
      EngineMetricsIndex incremental;
      EngineMetrics live;
      SharedLedger ledger;
      LedgerChanges changes;
      for (int step = 0; step < 150; ++step) {
        const std::size_t action = pick(10);
        if (ledger.empty() || action < 4) {
          auto r =
              std::make_shared<BetRecord>(record(QString::fromUtf8(issues[pick(std::size(issues))]),
                                                 amounts[pick(std::size(amounts))]));
          r->lottery_code = pick(4) == 0 ? QStringLiteral("tx_ffc") : QStringLiteral("cqssc");
          if (pick(5) == 0) r->bet_mode = BetMode::Real;
          // An added record is not noted in changes, so the index has to notice it from the ledger
          // itself.
          ledger.push_back(r);
        } else {
          const std::size_t place = pick(ledger.size());
          BetRecord& r = *ledger[place];
          // The id is noted before the change because the erase below frees the record r refers
          // to. It is noted even when the action then does nothing, so the list may name unchanged
          // records.
          changes.note(r.record_id);
          if (action < 7 && r.is_pending()) {
            judge(r, pick(2) == 0 ? DrawStatus::中 : DrawStatus::挂,
                  profits[pick(std::size(profits))]);
          } else if (action == 7 && r.is_pending()) {
            r.draw_status = pick(2) == 0 ? DrawStatus::已撤单 : DrawStatus::已退出;
          } else if (action == 8 && r.is_pending()) {
            r.issue_number = QString::fromUtf8(issues[pick(std::size(issues))]);
          } else if (action == 9) {
            ledger.erase(ledger.begin() + static_cast<std::ptrdiff_t>(place));
          }
        }
        if (with_changes) {
          if (pick(3) != 0) continue;  // more changes before the next update
          incremental.update_metrics(live, {ledger, changes});
          // Forgotten only after an update has read the list; clearing it on a skipped step would
          // hide that step's changes from the index.
          changes.forget();
        } else {
          incremental.update_metrics(live, ledger);
        }
        EngineMetricsIndex fresh;
        EngineMetrics rebuilt;
        fresh.update_metrics(rebuilt, ledger);
        SCOPED_TRACE(std::string(with_changes ? "with changes" : "every pending") + ", seed " +
                     std::to_string(seed) + " step " + std::to_string(step));
        expect_same(live, rebuilt);
        // Stops at the first difference, since the same index would carry it into the later steps.
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

}  // namespace betting_engine_metrics_test
