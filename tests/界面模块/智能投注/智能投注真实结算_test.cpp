/*
 * Runs the betting engine against a fake platform order book and an execution ledger, and checks
 * what the settlement bridge answers about each bet. A bet goes from the bet_placed signal into
 * placed; submit_new_bets then gives it a platform order and a bound ledger record, and settlement
 * reads that record. Tests that ask about a bet therefore start the engine, settle and submit
 * first. The tests of totals write ledger records without starting the engine, and the last one
 * drives six draws through the whole loop.
 */
#include "智能投注订单结算夹具.h"

#include "common/json_file.h"
#include "support/test_runtime.h"

#include <QSettings>
#include "数据模块/betting_engine_run_fixture.h"
#include "数据模块/betting_strategy_store.h"

namespace 智能投注真实结算_test {

using namespace 订单结算夹具;
using betting_engine_run_fixture::DrawSource;
using betting_engine_run_fixture::hand_made;
using BetRecord = BettingEngine::BetRecord;
using RecordPtr = BettingEngine::RecordPtr;

// A draw that hits the record's first label, and one that hits none of the records.
QString hit_of(const BetRecord& record) {
  // The win check in the multi-draw test compares a draw's first two digits with the labels, so a
  // first label of "12" gives "12999".
  return record.decision_content.split(QLatin1Char(' ')).front() + QStringLiteral("999");
}
// Tries the heads 00 to 99 in order and returns the first that no record holds: with 00 and 01
// taken, "02999". Empty when the records cover all hundred.
QString miss_of(const std::vector<BetRecord>& records) {
  for (int pair = 0; pair < 100; ++pair) {
    const QString head = QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
    const bool taken = std::any_of(records.begin(), records.end(), [&](const BetRecord& r) {
      return r.decision_content.split(QLatin1Char(' ')).contains(head);
    });
    if (!taken) return head + QStringLiteral("999");
  }
  return {};
}

// A real run of the betting engine on the test's thread, its settlement
// asked of the concern; every bet becomes an order on the fake platform and
// a ledger record bound to it, as the submit side leaves them.
class RealSettlement : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    concern->配置引擎(engine);
    // Both handlers keep copies taken at signal time, so later changes to the engine's record do
    // not show in placed or judged.
    QObject::connect(&engine, &BettingEngine::bet_placed,
                     [this](const BetRecord& r) { placed.push_back(r); });
    QObject::connect(&engine, &BettingEngine::draw_judged,
                     [this](const BetRecord& r) { judged.push_back(r); });
    for (const char* digits : {"12345", "67890", "13579", "24680", "11223", "99887"})
      draws.add(digits);
  }
  void TearDown() override {
    // The engine was handed to the concern in SetUp, so it stops before the base fixture takes its
    // own state down.
    engine.stop();
    SettlementTest::TearDown();
  }

  // Saves the multiples as a strategy file and reads the id back from that file. A missing
  // strategy_id gives an empty string.
  static QString strategy(const nlohmann::ordered_json& multiples) {
    const auto saved = betting_strategy_store::BettingStrategyStore().save_regular_strategy(
        QStringLiteral("翻倍"), multiples, true);
    return QString::fromStdString(
        json_file::read(saved.file_path).值.value("strategy_id", std::string()));
  }
  BettingEngine::SchemePtr doubling(const QString& id) {
    auto scheme = hand_made(id);
    scheme->betting_method = QStringLiteral("普通倍投");
    // Seven steps cover six misses in a row, as many as the six draws of the long run can give:
    // the seventh bet would be at 64.
    scheme->saved_strategy_id = strategy(nlohmann::ordered_json{1, 2, 4, 8, 16, 32, 64});
    // Has to match the 20 in the long run's payout formula, or engine and platform would value the
    // same hit differently.
    scheme->odds_prize = Decimal(20);
    scheme->math_stop = false;
    return scheme;
  }
  // Finds the engine's own record behind a copy by record_id. Null when the engine does not list
  // it, so a caller that dereferences the result needs the bet to be there.
  RecordPtr live(const BetRecord& copy) {
    for (const RecordPtr& record : engine.get_bet_records()) {
      if (record->record_id == copy.record_id) return record;
    }
    return nullptr;
  }
  // Every new bet: its order on the platform and its bound ledger record.
  void submit_new_bets() {
    for (const BetRecord& bet : placed) {
      // bound also remembers what was submitted, so repeated calls handle just the bets added
      // since.
      if (bound.count(bet.record_id) > 0) continue;
      auto record = real_order(bet.issue_number, kFingerprint, {}, bet.bet_amount.to_qstring());
      record.scheme_id = bet.scheme_id;
      record.scheme_name = bet.scheme_name;
      record.zhushu = bet.bet_count;
      record.multiple = bet.multiplier;
      store({record});
      // The ledger record is stored before the bind names its execution_id. A failed ASSERT
      // returns from this method only, not from the calling test, and leaves the bet out of bound.
      ASSERT_TRUE(engine.bind_platform_execution(live(bet), record.execution_id, "blueprint",
                                                 kFingerprint));
      bound[bet.record_id] = record.execution_id;
    }
  }
  // Selects by issue alone, in the order of placing; whether a bet has been judged since plays no
  // part.
  std::vector<BetRecord> pending_of(const QString& issue) const {
    std::vector<BetRecord> out;
    for (const BetRecord& bet : placed) {
      if (bet.issue_number == issue) out.push_back(bet);
    }
    return out;
  }

  // Stands before engine because members are built in declaration order, so the variable is in
  // place when the engine is constructed.
  ScopedEnv regen{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  BettingEngine engine;
  DrawSource draws;
  std::vector<BetRecord> placed;
  std::vector<BetRecord> judged;
  // Engine record_id to ledger execution_id, which in turn is the key into order_ids.
  std::map<QString, QString> bound;
};

TEST_F(RealSettlement, 每种结算状态如实告诉引擎) {
  ASSERT_TRUE(engine.start({hand_made("a")}, "test", false, draws.provider()));
  settle();
  ASSERT_EQ(placed.size(), 1U);
  submit_new_bets();
  const QString id = bound.begin()->second;
  SmartBettingRealSettlement& bridge = concern->真实结算();
  const RecordPtr bet = live(placed.front());
  // Applies one edit to the bet's ledger record, saves the whole ledger and asks the bridge again.
  // Edits pile up on the same record, so each call starts from what the one before left.
  auto with = [&](const std::function<void(BettingExecutionLedgerRecord&)>& edit) {
    auto all = ledger->load_records();
    for (auto& record : all) {
      if (record.execution_id == id) edit(record);
    }
    ledger->save_records(all);
    return bridge.结算答复(&engine, *bet);
  };
  auto review = [](const char* source) {
    return [source](BettingExecutionLedgerRecord& r) {
      r.redacted_platform_summary["manual_review"] = {
          {"required", true}, {"reason", "平台适配器不可用"}, {"source", source}};
    };
  };
  auto settled = [](const QString& payout, const QString& profit) {
    return [payout, profit](BettingExecutionLedgerRecord& r) {
      r.status = LedgerStatus::Settled;
      r.query_status = QStringLiteral("settled");
      r.settlement_outcome = PlatformOutcome::Miss;
      r.settlement_payout_text = payout;
      r.settlement_profit_text = profit;
      // Removes the review an earlier row set; otherwise "amount pending" would still carry the
      // one from "other review".
      r.redacted_platform_summary.erase("manual_review");
    };
  };
  struct Case {
    const char* name;
    std::function<void(BettingExecutionLedgerRecord&)> edit;
    SettlementAnswerKind kind;
    QString message;
  };
  // Row order counts: "reconciliation review" only adds a review to the record that "profit only"
  // left settled at -10. Payout and profit both empty mean the amount is pending, while either one
  // alone is enough for Settled, even as masked text.
  const Case cases[] = {
      {"waiting", [](BettingExecutionLedgerRecord&) {}, SettlementAnswerKind::Waiting,
       SmartBettingRealSettlement::WAIT_MESSAGE},
      {"other review", review("order_refresh_adapter_missing"), SettlementAnswerKind::ManualReview,
       QStringLiteral("平台适配器不可用")},
      {"amount pending", settled({}, {}), SettlementAnswerKind::SettledAmountPending,
       QStringLiteral("平台已显示开奖，但中挂、返奖和盈亏尚未返回完整，真实倍投暂不推进。")},
      {"masked payout", settled(QStringLiteral("<已脱敏>"), {}), SettlementAnswerKind::Settled, {}},
      {"profit only", settled({}, QStringLiteral("-10")), SettlementAnswerKind::Settled, {}},
      {"reconciliation review",
       review("settlement_reconciliation"),
       SettlementAnswerKind::Settled,
       {}},
      {"cancelled",
       [](BettingExecutionLedgerRecord& r) { r.query_status = QStringLiteral("cancelled"); },
       SettlementAnswerKind::Cancelled,
       {}},
  };
  for (const Case& item : cases) {
    const SmartBettingSettlementAnswer answer = with(item.edit);
    EXPECT_EQ(answer.kind, item.kind) << item.name;
    // what the engine reads keeps the answer's own status word
    if (item.kind != SettlementAnswerKind::Settled &&
        item.kind != SettlementAnswerKind::Cancelled) {
      EXPECT_EQ(
          betting_real_settlement::normalize_settlement(settlement_report_of(answer), Decimal(2))
              .status_text,
          settlement_answer_kind_word(item.kind))
          << item.name;
    }
    if (!item.message.isEmpty()) {
      EXPECT_EQ(answer.message, item.message) << item.name;
    }
  }
  // A masked payout reaches the engine as a missing amount.
  const auto masked = settlement_report_of(with(settled(QStringLiteral("<已脱敏>"), {})));
  EXPECT_EQ(masked.state, betting_real_settlement::ReportedState::Settled);
  EXPECT_FALSE(masked.payout.has_value());
  // An open settlement window names its seconds.
  with([](BettingExecutionLedgerRecord& r) {
    // The masked check left the record settled, so it goes back to waiting for the draw before the
    // window opens.
    r.status = LedgerStatus::AcceptedWaitDraw;
    r.query_status = QStringLiteral("accepted_wait_draw");
  });
  concern->订单复核().打开结算窗口(bet->issue_number);
  EXPECT_TRUE(bridge.结算答复(&engine, *bet)
                  .message.startsWith(QStringLiteral("平台正在出账，Velqua已等待 ")));
  // The outcome the file holds reaches the engine as read once, whatever its
  // case or blanks; a word nobody knows says nothing; the file keeps its word.
  using O = PlatformOutcome;
  const struct {
    const char* stored;
    PlatformOutcome outcome;
  } outcomes[] = {{"miss", O::Miss}, {"hit ", O::Hit},  {" HIT", O::Hit},
                  {"Miss", O::Miss}, {"draw", O::None}, {"", O::None}};
  for (const auto& c : outcomes) {
    const SmartBettingSettlementAnswer answer = with([&](BettingExecutionLedgerRecord& r) {
      // Edited as JSON because a PlatformOutcome value cannot carry spellings such as "hit ".
      // Payout 0 and profit -2 are the same in each row, so a Hit can only come from the stored
      // word.
      PlatformJson kept = r.to_dict();
      kept["status"] = "settled";
      kept["query_status"] = "settled";
      kept["settlement_payout_text"] = "0";
      kept["settlement_profit_text"] = "-2";
      kept["settlement_outcome"] = c.stored;
      r = BettingExecutionLedgerRecord::from_dict(kept);
    });
    ASSERT_EQ(answer.kind, SettlementAnswerKind::Settled) << c.stored;
    EXPECT_EQ(settlement_report_of(answer).outcome, c.outcome) << c.stored;
    EXPECT_EQ(stored(id).to_dict()["settlement_outcome"], c.stored);
  }
}

TEST_F(RealSettlement, 别的账号的记录不交给引擎) {
  ASSERT_TRUE(engine.start({hand_made("a")}, "test", false, draws.provider()));
  settle();
  submit_new_bets();
  const RecordPtr bet = live(placed.front());
  auto all = ledger->load_records();
  all.front().status = LedgerStatus::Settled;
  all.front().query_status = QStringLiteral("settled");
  all.front().settlement_profit_text = QStringLiteral("5");
  ledger->save_records(all);
  // Shows that the record is complete for its own account, so the Pending below comes from the
  // account change.
  EXPECT_EQ(concern->真实结算().结算答复(&engine, *bet).kind, SettlementAnswerKind::Settled);
  access.change(
      [](SmartBettingPlatformSnapshot& s) { s.account_fingerprint = QStringLiteral("fp-other"); });
  concern->运行状态变化(true);
  EXPECT_EQ(concern->真实结算().结算答复(&engine, *bet).kind, SettlementAnswerKind::Pending);
}

TEST_F(RealSettlement, 结算冲突转人工复核且解除后恢复) {
  ASSERT_TRUE(engine.start({hand_made("a")}, "test", false, draws.provider()));
  settle();
  submit_new_bets();
  const RecordPtr bet = live(placed.front());
  const QString id = bound.begin()->second;
  SmartBettingRealSettlement& bridge = concern->真实结算();
  // The empty last argument leaves the reason to the bridge, which fills in the default text
  // checked below.
  bridge.标记结算冲突(&engine, *bet, {});
  const auto flagged = stored(id);
  ASSERT_TRUE(flagged.manual_review_required());
  EXPECT_EQ(flagged.redacted_platform_summary["manual_review"]["source"],
            "settlement_reconciliation");
  EXPECT_EQ(flagged.redacted_platform_summary["manual_review"]["reason"], "真实结算复核不一致。");
  EXPECT_NE(bridge.结算答复(&engine, *bet).kind, SettlementAnswerKind::ManualReview)
      << "a reconciliation review is checked again at every draw";
  bridge.标记结算解除(&engine, *bet);
  EXPECT_FALSE(stored(id).manual_review_required());
}

// The record as the platform settled it, with that profit.
BettingExecutionLedgerRecord settle_record(BettingExecutionLedgerRecord record,
                                           const QString& profit) {
  // Changes its own copy and stores nothing. Outcome and payout stay Miss and 0 even for a gain
  // such as 4, as the tests using it read only profit and record count.
  record.status = LedgerStatus::Settled;
  record.query_status = QStringLiteral("settled");
  record.settlement_outcome = PlatformOutcome::Miss;
  record.settlement_payout_text = QStringLiteral("0");
  record.settlement_profit_text = profit;
  return record;
}

TEST_F(RealSettlement, 清空统计后只计之后的记录) {
  store({settle_record(real_order("20261217901"), "-10")});
  concern->订单扫描过期();  // a ledger change of the page drops the cached figures
  EXPECT_EQ(concern->真实结算().汇总().profit_amount, Decimal(-10));
  // Cleared three seconds on: a record of that very second counts as earlier.
  const QDateTime cleared = QDateTime::currentDateTime().addSecs(3);
  {
    // The test clock lives in this block, so only the clearing is stamped three seconds ahead.
    const 时钟::测试时钟 clock(cleared.toUTC());
    concern->真实统计已清空();
  }
  settle();
  // The first 19 characters of the ISO text are yyyy-MM-ddTHH:mm:ss, so this record bears exactly
  // the second of the clearing.
  store({settle_record(
      real_order("20261217902", kFingerprint, cleared.toString(Qt::ISODate).left(19)), "-20")});
  EXPECT_EQ(concern->真实结算().汇总().real_record_count, 0);
  store({settle_record(real_order("20261217903", kFingerprint, later(5)), "-30")});
  concern->订单扫描过期();
  // Of -10, -20 and -30 only the last is later than the clearing; without the cut-off the sum
  // would be -60.
  EXPECT_EQ(concern->真实结算().汇总().profit_amount, Decimal(-30));
  ASSERT_TRUE(page.runtime.summary.has_value());
  QSettings settings(QDir(dir.path()).filePath("settings.ini"), QSettings::IniFormat);
  EXPECT_FALSE(
      settings.value(QStringLiteral("real_execution_metrics_cleared_at")).toString().isEmpty());
}

TEST_F(RealSettlement, 本期回头盈亏只计本平台本会话本期的真实记录) {
  const QString issue = QStringLiteral("20261217911");
  auto other_platform = settle_record(real_order(issue), "-5");
  other_platform.platform_id = QStringLiteral("other");
  auto simulated = settle_record(real_order(issue), "-7");
  simulated.mode = LedgerMode::Simulation;
  const QString before_login =
      QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  // Only the first two count for the issue: -10 + 4 = -6. The other four each differ in issue,
  // platform, mode or time.
  store({settle_record(real_order(issue), "-10"), settle_record(real_order(issue), "4"),
         settle_record(real_order("20261217912"), "-20"), other_platform, simulated,
         settle_record(real_order(issue, kFingerprint, before_login), "-3")});
  // An issue without records reads 0, while an empty issue gives no reading at all. Blanks around
  // an issue are ignored.
  const struct {
    QString issue;
    std::optional<Decimal> profit;
  } cases[] = {{issue, Decimal(-6)},
               {QStringLiteral(" ") + issue + QStringLiteral(" "), Decimal(-6)},
               {QStringLiteral("20261217912"), Decimal(-20)},
               {QStringLiteral("20261217913"), Decimal(0)},
               {QString(), std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.issue.toStdString());
    const auto reading =
        concern->真实结算().回头盈亏(betting_return_rules::ProfitScope::Issue, c.issue, {});
    ASSERT_EQ(reading.has_value(), c.profit.has_value());
    if (!reading) continue;
    EXPECT_EQ(Decimal::parse(reading->value), *c.profit);
    EXPECT_EQ(reading->label, QStringLiteral("平台本期真实盈亏"));
  }
}

TEST_F(RealSettlement, 真实运行多期中挂全部结算且盈亏等于平台余额变化) {
  real_run = true;
  // Read before the engine starts, so the first stakes are part of the change measured at the end.
  const Decimal opening = book->余额();
  ASSERT_TRUE(engine.start({doubling("a"), doubling("b")}, "test", false, draws.provider()));
  settle();
  // miss, miss, hit, miss, hit, hit for scheme a; b always misses but the third.
  const bool a_hits[] = {false, false, true, false, true, true};
  // Multiples as bet, before each draw: 1, miss to 2, miss to 4, hit back to 1, miss to 2, hit
  // back to 1. The sixth result would only show in a seventh entry.
  std::vector<std::int64_t> a_multiples;
  for (bool hit : a_hits) {
    // The orders must exist before the draw, since the book's results are set through their order
    // ids.
    submit_new_bets();
    const QString issue = placed.back().issue_number;
    const auto bets = pending_of(issue);
    ASSERT_EQ(bets.size(), 2U) << issue.toStdString();
    const BetRecord& a = bets[0].scheme_id == "a" ? bets[0] : bets[1];
    a_multiples.push_back(a.multiplier);
    // The draw hits a's first label (or none of them); the platform pays the same.
    const QString digits = hit ? hit_of(a) : miss_of(bets);
    draws.add(digits);
    for (const BetRecord& bet : bets) {
      const bool won = bet.decision_content.split(' ').contains(digits.left(2));
      // A hit pays stake * 20 / 2, so a stake of 8 returns 80.
      book->设置状态(order_ids[bound[bet.record_id]],
                     won ? 投注平台订单簿::状态::中奖 : 投注平台订单簿::状态::未中,
                     won ? bet.bet_amount * Decimal(20) / Decimal(2) : Decimal(0));
    }
    // The book already holds the results when the concern hears of the draw, so the queries that
    // follow can find them.
    concern->平台期号已开奖(issue);
    advance(3000);  // the settlement window's queries
    // Gives the engine a poll to judge the draw and place the next issue's bets, which the next
    // round takes from placed.
    advance(BettingEngine::POLL_INTERVAL_MS);
    for (const BetRecord& bet : bets) {
      EXPECT_EQ(stored(bound[bet.record_id]).status, LedgerStatus::Settled) << issue.toStdString();
    }
  }
  // The sixth draw has led to bets for a seventh issue; their orders stay open and make up
  // open_money.
  submit_new_bets();
  // The multiples followed the platform's settlements: up after a miss, back after a hit.
  EXPECT_EQ(a_multiples, (std::vector<std::int64_t>{1, 2, 4, 1, 2, 1}));
  // Six draws with two schemes make 12 judgements.
  EXPECT_GE(judged.size(), 12U);
  // Every order of a drawn issue settled; the ledger's real profit is the account's change.
  engine.stop();
  const BettingExecutionLedgerSummary summary = concern->真实结算().汇总();
  Decimal open_money(0);
  for (const auto& order : book->订单列表()) {
    if (order.status == 投注平台订单簿::状态::待开奖) open_money = open_money + order.money;
  }
  // An open stake has left the balance but is not in the settled profit: a profit of 10 with 4
  // still open means the balance rose by 6.
  EXPECT_EQ(summary.profit_amount - open_money, book->余额() - opening);
  ASSERT_TRUE(page.runtime.summary.has_value());
}

}  // namespace 智能投注真实结算_test
