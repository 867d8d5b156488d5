/*
 * Tests how unsettled orders in the betting ledger are asked about again at the platform, and what
 * an answer, a failure or the passing of time does to the stored record. A test typically builds
 * records with real_order(), puts them in the ledger with store(), scripts the order book or swaps
 * the adapter, and then starts a refresh or opens a settlement window. Refreshes finish
 * asynchronously, so settle() or advance() has to run before any outcome is read. Query counts
 * come from the book shared by the whole test and add up over its refreshes, so a later
 * expectation includes the earlier queries.
 */
#include "智能投注订单结算夹具.h"

#include "common/时钟工具.h"
#include "数据模块/betting_platforms/payout_observation_store.h"

#include <set>

namespace 智能投注订单复核_test {

using namespace 订单结算夹具;

class OrderRefresh : public SettlementTest {
 protected:
  SmartBettingOrderRefresh& loop() { return concern->订单复核(); }
  // Reads the ledger's record again; the copy a test holds keeps the state it had when it was
  // handed to store().
  bool has_review(const QString& id) { return stored(id).manual_review_required(); }
  // As a write whose receipt never came leaves it: no order known.
  static void forget_orders(BettingExecutionLedgerRecord& record) {
    // The single and the list forms of the reference are cleared together with the count, so no
    // trace of an order remains in any of them. The status is left alone: a test that needs a
    // write in flight sets it itself.
    record.platform_order_digest.clear();
    record.platform_order_hint.clear();
    record.platform_order_digests.clear();
    record.platform_order_hints.clear();
    record.platform_order_count = 0;
    record.query_status.clear();
  }
};

// A blueprint adapter whose order query fails as the line does.
class FailingAdapter : public BlueprintPlatformAdapter {
 public:
  using BlueprintPlatformAdapter::BlueprintPlatformAdapter;
  PlatformOrderQuerySnapshot query_orders(const PlatformOrderQuery&,
                                          const 取消令牌&) const override {
    // Raised from inside the query, so the refresh sees a failed call and not an empty or wrong
    // answer.
    throw std::runtime_error("connection reset");
  }
};

// One that answers for another platform: not an answer about these orders.
class StrayAdapter : public BlueprintPlatformAdapter {
 public:
  using BlueprintPlatformAdapter::BlueprintPlatformAdapter;
  PlatformOrderQuerySnapshot query_orders(const PlatformOrderQuery&,
                                          const 取消令牌&) const override {
    PlatformOrderQuerySnapshot snapshot;
    // The call itself succeeds; it is the platform id, which differs from the orders' own, that
    // makes the answer unusable. This keeps the wrong-answer path apart from the exception path of
    // the adapter above.
    snapshot.platform_id = QStringLiteral("huizhong");
    return snapshot;
  }
};

TEST_F(OrderRefresh, 每个彩种期号只查一次且走结算通道且只查本账号最新的24条) {
  std::vector<BettingExecutionLedgerRecord> records;
  // 30 of this account over three issues (oldest first), 3 of another account.
  for (int i = 0; i < 30; ++i) {
    // Integer division groups the orders by ten: i = 0 to 9 gives issue 1, 10 to 19 issue 2 and 20
    // to 29 issue 3.
    records.push_back(real_order(QStringLiteral("2026121700%1").arg(i / 10 + 1)));
  }
  // These go in last and so are the newest of all 33. If the limit of 24 were applied before the
  // account filter, they would use three places and only 21 orders of this account would be
  // written.
  for (int i = 0; i < 3; ++i)
    records.push_back(real_order(QStringLiteral("20261217009"), "fp-other"));
  store(records);
  QStringList lanes;
  std::mutex lanes_lock;
  // The lane is sampled while a query is under way, because that is when the scheduler holds it as
  // active. The list is locked since the hook may run outside the test's own thread.
  book->设置查询钩子([&] {
    std::lock_guard guard(lanes_lock);
    lanes << scheduler.snapshot(QStringLiteral("blueprint")).active_lane;
  });

  ASSERT_TRUE(loop().刷新未结订单());
  // Must come before settle(): the first job is still running here, and a second request is
  // refused, not queued.
  EXPECT_FALSE(loop().刷新未结订单()) << "one job at a time";
  settle();

  // The 24 newest are the last 24 of this account: issues 3, 2 and the last four of 1.
  EXPECT_EQ(queries_of("2026121700"
                       "3"),
            1);
  EXPECT_EQ(queries_of("2026121700"
                       "2"),
            1);
  EXPECT_EQ(queries_of("2026121700"
                       "1"),
            1);
  EXPECT_EQ(queries_of("20261217009"), 0) << "another account's orders are not scanned";
  // Three entries, one for each issue queried: orders of the same issue share a query, so 24
  // orders cost three calls.
  EXPECT_EQ(lanes, QStringList(3, QStringLiteral("settlement")));
  EXPECT_EQ(page.records.written.size(), 24U);
  std::set<QString> written;
  for (const auto& record : page.records.written) written.insert(record.execution_id);
  // The indexes follow from the limit: 30 - 24 = 6, so orders 0 to 5 are too old and 6 to 29 are
  // written.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(written.count(records[i].execution_id), 0U) << i;
  for (int i = 6; i < 30; ++i) EXPECT_EQ(written.count(records[i].execution_id), 1U) << i;
}

TEST_F(OrderRefresh, 结算结果写回账本且脱敏金额继续复查) {
  const auto hit = real_order("20261217101");
  const auto miss = real_order("20261217101");
  store({hit, miss});
  // The 95 is the gross payout. With the stake of 10 taken off, the profit expected below is 95 -
  // 10 = 85, while the lost order gives -10.
  book->设置状态(order_ids[hit.execution_id], 投注平台订单簿::状态::中奖, Decimal(95));
  book->设置状态(order_ids[miss.execution_id], 投注平台订单簿::状态::未中);
  book->设置脱敏(true);
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  // Masked amounts settle nothing: the orders stay open and are asked again.
  EXPECT_NE(stored(hit.execution_id).status, LedgerStatus::Settled);
  EXPECT_TRUE(loop().定时器运行中());

  book->设置脱敏(false);
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  const auto won = stored(hit.execution_id);
  EXPECT_EQ(won.status, LedgerStatus::Settled);
  EXPECT_EQ(won.settlement_outcome, PlatformOutcome::Hit);
  EXPECT_EQ(Decimal::parse(won.settlement_profit_text), Decimal(85));
  const auto lost = stored(miss.execution_id);
  EXPECT_EQ(lost.status, LedgerStatus::Settled);
  EXPECT_EQ(Decimal::parse(lost.settlement_profit_text), Decimal(-10));
  EXPECT_TRUE(page.said(QStringLiteral("2 条订单状态已变化")));
  EXPECT_TRUE(page.session.calls.contains(QStringLiteral("balance")));
  // Nothing open is left: the timer stops and no further query goes out.
  EXPECT_FALSE(loop().定时器运行中());
  // The count is taken after the timer has stopped, so one stray tick in the next 30 seconds would
  // raise it and fail the test.
  const std::size_t asked = book->查询记录().size();
  advance(30000);
  EXPECT_EQ(book->查询记录().size(), asked);
}

// A write whose receipt never came, with a status word no version of ours
// wrote: read as unknown, it is still asked about read-only.
TEST_F(OrderRefresh, 不认识的状态词的无回执订单照样只读复核) {
  BettingExecutionLedgerRecord lost = real_order("20261217101");
  forget_orders(lost);
  // The odd status word can only enter through the stored form, as the enum has no value for it.
  // The record goes through to_dict() and from_dict() with its order references already removed.
  PlatformJson stored_form = lost.to_dict();
  stored_form["status"] = "awaiting_platform_audit";
  store({BettingExecutionLedgerRecord::from_dict(stored_form)});
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  EXPECT_EQ(queries_of("20261217101"), 1);
  // Leaving Unknown shows that the query's outcome was written back, not merely that a query was
  // sent.
  EXPECT_NE(stored(lost.execution_id).status, LedgerStatus::Unknown);
}

// A settled order whose stored amounts are masked, in any of the stored
// placeholder forms, is asked again; one with its amounts is left alone.
TEST_F(OrderRefresh, 已结算但金额被遮住的订单再查一次) {
  // Every row has an issue of its own, so the query count of an issue tells which row was asked.
  // The third row masks the payout alone and has a readable profit: one hidden amount is enough to
  // ask again.
  const struct {
    const char* issue;
    const char* payout;
    const char* profit;
    bool asked;
  } rows[] = {
      {"20261217201", "<已脱敏>", "<已脱敏>", true},
      {"20261217202", "******", "******", true},
      {"20261217203", "***", "-10", true},
      {"20261217204", "0", "-10", false},
  };
  std::vector<BettingExecutionLedgerRecord> records;
  for (const auto& row : rows) {
    BettingExecutionLedgerRecord record = real_order(QString::fromUtf8(row.issue));
    record.status = LedgerStatus::Settled;
    record.query_status = QStringLiteral("settled");
    record.settlement_payout_text = QString::fromUtf8(row.payout);
    record.settlement_profit_text = QString::fromUtf8(row.profit);
    book->设置状态(order_ids[record.execution_id], 投注平台订单簿::状态::未中);
    records.push_back(record);
  }
  store(records);
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  for (const auto& row : rows) {
    EXPECT_EQ(queries_of(row.issue), row.asked ? 1 : 0) << row.payout;
  }
}

TEST_F(OrderRefresh, 查询异常转同步等待从不转人工复核) {
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  access.adapter = std::make_shared<FailingAdapter>(dependencies);
  auto referenced = real_order("20261217102");
  auto unreferenced = real_order("20261217102");
  forget_orders(unreferenced);
  unreferenced.status = LedgerStatus::SubmitInFlight;
  // The age of a write without a receipt is measured from this time. It is set to now so that the
  // 24 hour limit can't send the order to manual review and hide what the exception does.
  unreferenced.updated_at = 时钟::本地时间戳文本();
  store({referenced, unreferenced});
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  // The same failure leaves two different waiting states: an order with a known reference waits
  // for its settlement, one without waits for its receipt to be cleared up.
  EXPECT_EQ(stored(referenced.execution_id).status, LedgerStatus::SettlementPending);
  EXPECT_EQ(stored(unreferenced.execution_id).status, LedgerStatus::ReceiptAmbiguous);
  EXPECT_FALSE(has_review(referenced.execution_id));
  EXPECT_FALSE(has_review(unreferenced.execution_id));
}

// In a real run an order query that raised moves the login to another
// line once; an answer that is no answer about these orders does not.
TEST_F(OrderRefresh, 真实运行中查单异常换线一次) {
  real_run = true;
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  // The wrong answer comes first because the failover counter only adds up: it must still be 0
  // here before the exception takes it to 1.
  access.adapter = std::make_shared<StrayAdapter>(dependencies);
  store({real_order("20261217103")});
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  EXPECT_EQ(page.session.failover_starts, 0);
  access.adapter = std::make_shared<FailingAdapter>(dependencies);
  store({real_order("20261217104")});
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  EXPECT_EQ(page.session.failover_starts, 1);
  EXPECT_FALSE(page.to_simulation > 0) << "a troubled query never stops the run";
}

TEST_F(OrderRefresh, 缺少适配器或答非所问转人工复核) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<PlatformAdapter>()> adapter;
    QString reason;
  };
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  // The adapters are made by functions so that the missing case can return a null pointer through
  // the same type as the real one.
  const Case cases[] = {
      {"missing", [] { return std::shared_ptr<PlatformAdapter>(); },
       QStringLiteral("订单所属平台适配器不可用，暂不能复核平台订单状态。")},
      {"stray", [&] { return std::make_shared<StrayAdapter>(dependencies); },
       QStringLiteral("平台订单查询结果格式异常，需要人工复核。")},
  };
  for (const Case& item : cases) {
    access.adapter = item.adapter();
    // The first letter of the name ends the issue number, giving "2026121720m" and "2026121720s",
    // so the two cases never share an issue.
    const auto record = real_order(QStringLiteral("2026121720") + item.name[0]);
    store({record});
    // The refresh is limited to this issue. It reports a started job even without an adapter,
    // since moving the order to manual review is work of its own.
    ASSERT_TRUE(loop().刷新未结订单(false, record.issue_no)) << item.name;
    settle();
    const auto after = stored(record.execution_id);
    EXPECT_TRUE(after.manual_review_required()) << item.name;
    EXPECT_EQ(QString::fromStdString(
                  after.redacted_platform_summary["manual_review"]["reason"].get<std::string>()),
              item.reason)
        << item.name;
  }
}

TEST_F(OrderRefresh, 超过24小时未结的订单转人工复核不再占用扫描) {
  const QString old_time = QDateTime::currentDateTime()
                               .addSecs(-25 * 3600)
                               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  // An order with a reference is aged by the time given to real_order(), a write without a receipt
  // by its updated_at. Both clocks are tested against the same 24 hours.
  const auto stale = real_order("20261216001", kFingerprint, old_time);
  const auto fresh = real_order("20261217001");
  // Receipt recovery: no reference, in flight, changed 23 h and 25 h ago.
  auto recover = [&](const QString& issue, int hours) {
    auto record = real_order(issue);
    record.platform_order_digest.clear();
    record.platform_order_hint.clear();
    record.platform_order_digests.clear();
    record.platform_order_hints.clear();
    record.platform_order_count = 0;
    record.status = LedgerStatus::SubmitInFlight;
    record.query_status.clear();
    // 23 and 25 hours lie on either side of the limit: the first is still queried, the second goes
    // to manual review without a query.
    record.updated_at = QDateTime::currentDateTime().addSecs(-hours * 3600).toString(Qt::ISODate);
    return record;
  };
  const auto recover_early = recover("20261217023", 23);
  const auto recover_late = recover("20261217025", 25);
  store({stale, fresh, recover_early, recover_late});
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  EXPECT_TRUE(has_review(stale.execution_id));
  EXPECT_EQ(queries_of("20261216001"), 0);
  EXPECT_EQ(queries_of("20261217001"), 1);
  EXPECT_EQ(queries_of("20261217023"), 1);
  EXPECT_EQ(queries_of("20261217025"), 0);
  // A write whose receipt never came and that nothing matched for a day waits for a person too.
  EXPECT_TRUE(has_review(recover_late.execution_id));
  EXPECT_FALSE(has_review(recover_early.execution_id));
  // The next scan leaves it out: only the fresh one is asked again.
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  EXPECT_EQ(queries_of("20261216001"), 0);
}

TEST_F(OrderRefresh, 旧式账号指纹的订单照样复核结算且超时转人工复核) {
  // With this set, the current account answers to two fingerprints, and orders stored under either
  // one count as its own.
  access.snapshot.legacy_account_fingerprint = QStringLiteral("fp-legacy01");
  const QString old_time = QDateTime::currentDateTime()
                               .addSecs(-25 * 3600)
                               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  const auto legacy = real_order("20261217401", QStringLiteral("fp-legacy01"));
  const auto stale = real_order("20261216401", QStringLiteral("fp-legacy01"), old_time);
  const auto other = real_order("20261217402", QStringLiteral("fp-other"));
  store({legacy, stale, other});
  book->设置状态(order_ids[legacy.execution_id], 投注平台订单簿::状态::中奖, Decimal(95));
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  EXPECT_EQ(queries_of("20261217401"), 1);
  EXPECT_EQ(stored(legacy.execution_id).status, LedgerStatus::Settled);
  EXPECT_TRUE(has_review(stale.execution_id));
  EXPECT_EQ(queries_of("20261217402"), 0) << "another account's orders are not scanned";
  // The age and account rules apply to own orders alone; a foreign order is neither queried nor
  // marked.
  EXPECT_FALSE(has_review(other.execution_id));
}

TEST_F(OrderRefresh, 开奖后结算窗口在本期无未结订单时关闭) {
  const auto order = real_order("20261217301");
  store({order});
  loop().打开结算窗口("20261217301");
  loop().打开结算窗口("20261217301");  // open already: nothing new
  ASSERT_EQ(loop().结算窗口().size(), 1U);
  // The window asks on its own, with no call to the refresh. The order has no result yet, so the
  // answer changes nothing and the window has to stay open.
  advance(300);
  EXPECT_EQ(queries_of("20261217301"), 1);
  EXPECT_EQ(loop().结算窗口().size(), 1U) << "still open: not drawn yet";
  book->开奖("20261217301", false, Decimal(0));
  advance(600);
  EXPECT_EQ(queries_of("20261217301"), 2);
  EXPECT_TRUE(loop().结算窗口().empty());
  advance(12000);
  EXPECT_EQ(queries_of("20261217301"), 2) << "a closed window asks nothing more";
}

TEST_F(OrderRefresh, 第五个窗口挤掉最早的窗口) {
  std::vector<BettingExecutionLedgerRecord> records;
  for (int i = 1; i <= 5; ++i) records.push_back(real_order(QStringLiteral("2026121740%1").arg(i)));
  store(records);
  // Set before any time passes, so the four windows can't send a query and their issues pile up
  // where they can be counted.
  page.real.busy = true;  // every targeted query waits in the pending set
  for (int i = 1; i <= 4; ++i) loop().打开结算窗口(QStringLiteral("2026121740%1").arg(i));
  advance(300);
  EXPECT_EQ(loop().待复核期号().size(), 4U);
  loop().打开结算窗口("20261217405");
  const auto windows = loop().结算窗口();
  EXPECT_EQ(windows.size(), 4U);
  EXPECT_EQ(std::count(windows.begin(), windows.end(), QStringLiteral("20261217401")), 0);
  // Dropping the window has to drop its waiting issue too, otherwise the evicted issue would still
  // be queried once the page is free.
  EXPECT_EQ(loop().待复核期号().count("20261217401"), 0U);
}

TEST_F(OrderRefresh, 忙时的定向查询合并为之后的一次查询) {
  const auto order = real_order("20261217501");
  store({order});
  loop().打开结算窗口("20261217501");
  page.real.busy = true;
  // Long enough for the window to come due repeatedly. The waiting issues form a set, so the
  // repeats collapse into one entry and later into one query.
  advance(5000);
  EXPECT_EQ(queries_of("20261217501"), 0) << "no query while a submit job is registered";
  EXPECT_EQ(loop().待复核期号(), std::set<QString>{"20261217501"});
  page.real.busy = false;
  concern->提交任务已结束();
  // The end of the submit job starts a short delay of about 80 ms: nothing at 79, one query by 81.
  advance(79);
  EXPECT_EQ(queries_of("20261217501"), 0);
  advance(2);
  EXPECT_EQ(queries_of("20261217501"), 1);
}

TEST_F(OrderRefresh, 定时器跟随未结订单和页签) {
  concern->订单复核().同步定时器();
  settle();
  EXPECT_FALSE(loop().定时器运行中()) << "no open order";
  store({real_order("20261217601")});
  // The sync above found no open order. That scan is expired here so that the next sync looks at
  // the ledger again and finds the new record.
  concern->订单扫描过期();
  concern->订单复核().同步定时器();
  settle();
  EXPECT_TRUE(loop().定时器运行中());
  EXPECT_GE(loop().定时器间隔(), 1500);
  // The stop is checked without settle(), so it has to take effect within the sync call itself.
  in_front = false;
  concern->订单复核().同步定时器();
  EXPECT_FALSE(loop().定时器运行中()) << "behind the tab without a run";
  // The timer's own tick queries the open order.
  in_front = true;
  concern->订单复核().同步定时器();
  settle();
  const std::size_t before = book->查询记录().size();
  // The interval is read from the running timer, as it isn't fixed; the extra 10 ms make sure that
  // one tick has passed.
  advance(loop().定时器间隔() + 10);
  EXPECT_GT(book->查询记录().size(), before);
}

TEST_F(OrderRefresh, 线路变化后的结果作废不写表格) {
  const auto order = real_order("20261217701");
  store({order});
  // The line changes while the query is under way, after the job was started for the old line. Its
  // answer then belongs to a login state that no longer holds, so no row may be written.
  book->设置查询钩子([&] {
    access.change([](SmartBettingPlatformSnapshot& s) { s.line_id = QStringLiteral("l1"); });
  });
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  EXPECT_TRUE(page.records.written.empty());
}

TEST_F(OrderRefresh, 单注中奖记录当前账号返奖观测) {
  auto single = real_order("20261217801", kFingerprint, {}, "6");
  single.multiple = 3;
  auto two_bets = real_order("20261217801", kFingerprint, {}, "6");
  two_bets.multiple = 3;
  // This order differs from the single one in its bet count and its rule id. The separate rule
  // gives it a key of its own, so an observation wrongly taken from it would show up below.
  two_bets.zhushu = 2;
  two_bets.rule_id = QStringLiteral("1079");
  store({single, two_bets});
  book->开奖("20261217801", true, Decimal::parse("9.75"));  // 6 pays 58.5
  ASSERT_TRUE(loop().刷新未结订单());
  settle();
  // Opened after the refresh as a separate store on the file in the test's directory, so the
  // lookup doesn't depend on the object that recorded the payout.
  PayoutObservationStore observations(QDir(dir.path()).filePath("payout_observations.json"));
  PayoutObservationKey key{"blueprint", "1980", "player01", "203", "1078", "2元", {}};
  const auto seen = observations.get(key);
  ASSERT_TRUE(seen.has_value());
  // The stake of 6 at multiple 3 is 2 for one unit, and the payout is divided the same way: 58.5 /
  // 3 = 19.5.
  EXPECT_EQ(Decimal::parse(seen->unit_stake), Decimal(2));
  EXPECT_EQ(Decimal::parse(seen->per_win_payout), Decimal::parse("19.5"));
  EXPECT_EQ(seen->sample_count, 1);
  key.rule_id = QStringLiteral("1079");
  EXPECT_FALSE(observations.get(key).has_value()) << "two bets in one order are never observed";
}

}  // namespace 智能投注订单复核_test
