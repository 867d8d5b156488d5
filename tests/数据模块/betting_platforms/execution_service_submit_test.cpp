/*
 * Follows prepared real orders through submit, query and refresh, and checks two things
 * throughout: how many writes reached the platform, and what the ledger files say afterwards. The
 * submit runs its final gates without any traffic, waits for the platform's submit lane, reads the
 * issue again and has the in-flight mark on disk before the write. An outcome known for sure
 * closes or advances the record. A lost answer leaves it open and locked, so that only a read-only
 * query can settle it and no second write can double the order.
 */
#include "execution_service_fixture.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/real_execution_summary.h"

#include <QFile>

#include <future>
#include <map>
#include <set>
#include <thread>

namespace {

using Fault = 投注平台仿真::路径故障;

// The mark has to come first: if the program died between the write and a later mark, the order
// would still look unsent after a restart and could be sent twice.
TEST_F(ExecutionServiceTest, TheInFlightMarkIsOnDiskBeforeTheWriteArrives) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  const QString id = prepared.record->execution_id;
  // Draft and false are values the handler must replace, so the test also fails if the handler is
  // never called.
  LedgerStatus status_seen = LedgerStatus::Draft;
  bool journal_says_in_flight = false;
  // The handler refers to locals of this test. It runs inside the submit call below, which waits
  // for its answer, so they are still alive.
  fake.设置处理器("/api/bet/add", [&](const 投注平台仿真::收到的请求&) {
    // What a second reader of the files sees while the platform handles the write.
    status_seen = stored(id).status;
    // Looks at the raw bytes besides the parsed record, so the check does not lean on the reader's
    // own interpretation.
    const QByteArray journal = ledger_fixture::file_bytes(ledger->journal_path());
    journal_says_in_flight =
        journal.contains("\"status\":\"submit_in_flight\"") && journal.contains(id.toUtf8());
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"bet_id", "880001"}}}}, {}};
  });
  RealOrderSubmitRequest request = submit_request();
  request.query_after_submit = true;
  // The order list names the id that the write returns, so the query after the submit can match
  // it.
  orders_answer({"880001"});
  const BettingExecutionSubmitResult result =
      service->submit_prechecked_real_order(prepared, request);
  ASSERT_TRUE(result.success) << result.message.toStdString();
  EXPECT_EQ(writes(), 1u);
  EXPECT_EQ(status_seen, LedgerStatus::SubmitInFlight);
  EXPECT_TRUE(journal_says_in_flight);
  EXPECT_EQ(result.message, "真实订单已提交，并已完成订单状态查询回写。");
  EXPECT_FALSE(result.platform_order_hint.isEmpty());
  // The hint may be shown but must not reveal the full id. The record keeps a digest for matching,
  // and the last check of this test finds no plain id in the journal.
  EXPECT_FALSE(result.platform_order_hint.contains("880001"));
  const BettingExecutionLedgerRecord record = stored(id);
  EXPECT_FALSE(record.platform_order_digest.isEmpty());
  EXPECT_NE(record.status, LedgerStatus::SubmitInFlight);
  // The issue was re-read right before the write, on the submit's line.
  const auto log = fake.请求记录();
  std::vector<std::string> paths;
  for (const auto& r : log) paths.push_back(r.路径);
  // The search for the issue read stops at the first write. Getting `write_at` back means there
  // was none before it; a read that came later would not count.
  const auto write_at = std::find(paths.begin(), paths.end(), "/api/bet/add");
  EXPECT_NE(std::find(paths.begin(), write_at, "/api/game/open_time"), write_at);
  EXPECT_TRUE(ledger_fixture::file_bytes(ledger->journal_path()).indexOf("880001") < 0);
}

// Two real orders: their reads (issue, account mode, order query) ride the
// connection the adapter keeps alive, while each write has a connection of
// its own that nothing else used, so libcurl can never resend it on a kept
// connection that died; no request waits for a 100-continue.
TEST_F(ExecutionServiceTest, ReadsShareAKeptConnectionAndEachWriteHasOneOfItsOwn) {
  // Drops the login made in `SetUp`, so that the counts below cover the two orders alone.
  fake.清空请求记录();
  RealOrderSubmitRequest request = submit_request();
  request.query_after_submit = true;
  // Two issues, because a second order of the same scheme and issue would be refused while the
  // first is open.
  for (const std::string number : {"20261217101", "20261217102"}) {
    const BettingExecutionPrepareResult prepared = prepare_real_for_issue(number);
    ASSERT_TRUE(service->submit_prechecked_real_order(prepared, request).success);
  }
  std::map<int, int> uses;
  std::set<int> read_ports;
  std::size_t reads = 0;
  for (const auto& seen : fake.请求记录()) {
    // The client's port stands for the connection: requests that arrive from the same port came
    // over the same one.
    ++uses[seen.连接端口];
    EXPECT_EQ(seen.请求头.count("expect"), 0u) << seen.路径;
    if (seen.路径 != "/api/bet/add") {
      read_ports.insert(seen.连接端口);
      ++reads;
    }
  }
  const auto sent = requests_at("/api/bet/add");
  ASSERT_EQ(sent.size(), 2u);
  // Exactly one use of the port means that neither a read nor the other write shared this
  // connection.
  for (const auto& write : sent) EXPECT_EQ(uses[write.连接端口], 1) << write.连接端口;
  // Three reads for each of the two orders make six. Fewer ports than reads then proves that at
  // least one connection served more than one of them.
  EXPECT_GE(reads, 6u);
  EXPECT_LT(read_ports.size(), reads);
}

TEST_F(ExecutionServiceTest, EveryFinalGateRefusesWithNothingSentAndNothingWritten) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  struct Case {
    const char* name;
    // Gets copies of a prepared result and a request that would pass, and spoils one point. The
    // reason is compared in full, so a different gate refusing first is noticed.
    std::function<void(BettingExecutionPrepareResult&, RealOrderSubmitRequest&)> change;
    QString reason;
  };
  const std::vector<Case> cases = {
      {"simulation", [](auto& p, auto&) { p.mode = "simulation"; }, "当前不是真实投注模式。"},
      {"not released", [](auto& p, auto&) { p.safe_to_submit_real = false; },
       "执行准备结果未放行真实提交。"},
      {"no record", [](auto& p, auto&) { p.record.reset(); }, "缺少执行账本记录。"},
      {"already sent", [](auto& p, auto&) { p.record->status = LedgerStatus::SubmitInFlight; },
       "该真实订单已经进入过提交链路，必须先只读查单，禁止重复提交。"},
      {"draft not ready", [](auto& p, auto&) { p.preview->draft.submit_ready = false; },
       "平台订单草稿尚未达到可提交状态。"},
      {"no line", [](auto&, auto& r) { r.line_id.clear(); },
       "当前登录线路未确认，请重新登录或重新开启真实投注。"},
      {"other line", [](auto&, auto& r) { r.line_id = "l1"; },
       "真实投注确认后的登录线路已变化，请重新开启自动投注后再提交。"},
      {"other wallet", [](auto&, auto& r) { r.current_currency_label = "usdt"; },
       "真实投注确认后的币种已变化，请重新开启自动投注后再提交。"},
      {"no wallet",
       [](auto&, auto& r) {
         // The case before changes the label alone and is refused as a changed currency. With
         // label and key both gone there is nothing left to compare, so the currency counts as
         // unconfirmed.
         r.current_currency_label.clear();
         r.current_currency_key.clear();
       },
       "当前币种未确认，请刷新账号余额后重新开启真实投注。"},
      {"balance unread", [](auto&, auto& r) { r.current_currency_balance.reset(); },
       "CNY余额尚未读取成功，不能提交真实订单。"},
      {"not confirmed", [](auto&, auto& r) { r.confirmed_by_user = false; },
       "真实投注必须由用户在软件内明确确认。"},
      {"no ceiling", [](auto&, auto& r) { r.confirmed_max_loss.reset(); },
       "真实投注必须提供有效的最大可损失金额。"},
      {"zero ceiling", [](auto&, auto& r) { r.confirmed_max_loss = Decimal(0); },
       "最大可损失金额必须大于 0。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case: one removes the record and others change its status or the
    // draft, all of which the following cases need intact.
    BettingExecutionPrepareResult changed = prepared;
    RealOrderSubmitRequest request = submit_request();
    c.change(changed, request);
    const BettingExecutionSubmitResult result =
        service->submit_prechecked_real_order(changed, request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.blocked_reason, c.reason);
    EXPECT_EQ(result.message, "真实提交未执行：" + c.reason);
  }
  // The ceiling and the balance are checked against the scheme's amount, which this test does not
  // spell out. Only the part of the sentence that does not depend on it is compared.
  RealOrderSubmitRequest low = submit_request();
  low.confirmed_max_loss = Decimal::parse("0.5");
  EXPECT_TRUE(service->submit_prechecked_real_order(prepared, low)
                  .blocked_reason.endsWith("已超过最大可损失 0.5。"));
  RealOrderSubmitRequest poor = submit_request();
  poor.current_currency_balance = Decimal::parse("0.1");
  EXPECT_TRUE(service->submit_prechecked_real_order(prepared, poor)
                  .blocked_reason.startsWith("CNY余额不足，当前余额 0.100 CNY"));
  EXPECT_EQ(writes(), 0u);
  // The gates come before the first request, so even the harmless read of the issue is missing.
  EXPECT_EQ(fake.请求次数("/api/game/open_time"), 0u);
  // The record stays Prechecked, and the order can still be submitted once the cause is removed. A
  // refusal after the gates, such as a changed issue, books it as Blocked.
  EXPECT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::Prechecked);
}

TEST_F(ExecutionServiceTest, AChangedIssueRefusesProvablyUnsentSoTheSchemeMayBePreparedAgain) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  // The platform moves on by one issue between prepare and submit, which only the read just before
  // the write can notice.
  issue_answer("20261217102", 40);
  const BettingExecutionSubmitResult result =
      service->submit_prechecked_real_order(prepared, submit_request());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.blocked_reason,
            "平台当前期号已变化：预审期号 20261217101，当前期号 20261217102，本单不会提交。");
  EXPECT_EQ(writes(), 0u);
  EXPECT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::Blocked);
  // Blocked is a closed state, so the ledger lets the same scheme and issue in again; a Prechecked
  // record would have refused it. This prepare goes by the snapshot in its request, which still
  // names 20261217101 although the fake answers 20261217102.
  EXPECT_TRUE(service->prepare_platform_execution(five_star_scheme(), real_request()).success);
}

TEST_F(ExecutionServiceTest, ALostAnswerIsReceiptAmbiguousAndSettledByTheNextQueryNeverResent) {
  for (const Fault fault : {Fault::断开, Fault::超时}) {
    SCOPED_TRACE(int(fault));
    // Makes `writes()` count for this pass alone, so that 1 is the right number in both.
    fake.清空请求记录();
    PlatformExecutionPrepareRequest prepare = real_request();
    // The order of the first pass stays open to the end of the loop. A second one for the same
    // issue would be refused at its prepare.
    const QString number = fault == Fault::断开 ? kIssue : "20261217100";
    prepare.issue_snapshot = issue_snapshot(40, number);
    issue_answer(number.toStdString(), 40);
    const BettingExecutionPrepareResult prepared =
        service->prepare_platform_execution(five_star_scheme(), prepare);
    ASSERT_TRUE(prepared.safe_to_submit_real) << prepared.blocked_reason.toStdString();
    fake.设置路径故障("/api/bet/add", fault, 3000);
    RealOrderSubmitRequest request = submit_request();
    // Kept short because the pass with the time-out has to wait until this limit has run out.
    request.timeout_seconds = 1;
    // Retrying is allowed here and still must not happen. It is meant for an answered refusal;
    // without an answer the platform may already hold the order.
    request.safe_retry_once = true;
    const BettingExecutionSubmitResult result =
        service->submit_prechecked_real_order(prepared, request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "真实提交请求异常，需要先只读查单确认平台是否形成订单。");
    EXPECT_EQ(writes(), 1u);
    const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
    EXPECT_EQ(record.status, LedgerStatus::ReceiptAmbiguous);
    // The same prepared order cannot go out again.
    fake.设置路径故障("/api/bet/add", Fault::无);
    // The fault is gone, so a write would now succeed, and `prepared` still carries its old
    // Prechecked record. The refusal has to come from the status in the ledger, not from the
    // caller's copy.
    EXPECT_FALSE(service->submit_prechecked_real_order(prepared, submit_request()).success);
    EXPECT_FALSE(service->prepare_platform_execution(five_star_scheme(), prepare).success);
    EXPECT_EQ(writes(), 1u);
  }
  // The platform did take the first one: the read-only refresh finds it.
  orders_answer({"880001"});
  const auto records = ledger->load_records();
  // Both passes left an ambiguous record. The one of `kIssue` is taken, since `orders_answer`
  // lists its orders under that issue.
  const auto ambiguous = std::find_if(records.begin(), records.end(), [](const auto& r) {
    return r.issue_no == kIssue && r.status == LedgerStatus::ReceiptAmbiguous;
  });
  ASSERT_NE(ambiguous, records.end());
  const BettingExecutionOrderRefreshResult refreshed =
      service->refresh_real_order_status(*ambiguous, "l0");
  EXPECT_TRUE(refreshed.success) << refreshed.message.toStdString();
  EXPECT_TRUE(refreshed.matched) << refreshed.message.toStdString();
  EXPECT_EQ(refreshed.message, "平台订单状态已复核并回写执行账本。");
  EXPECT_NE(stored(ambiguous->execution_id).status, LedgerStatus::ReceiptAmbiguous);
}

// The stored status decides again after a restart: a write whose answer was
// lost stays locked, also when a later version wrote a status word of its
// own over it; the read-only query then says what the order is.
TEST_F(ExecutionServiceTest, AReloadedStatusKeepsTheSentOrderLocked) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  const QString id = prepared.record->execution_id;
  fake.设置路径故障("/api/bet/add", Fault::断开);
  RealOrderSubmitRequest request = submit_request();
  request.timeout_seconds = 1;
  EXPECT_FALSE(service->submit_prechecked_real_order(prepared, request).success);
  fake.设置路径故障("/api/bet/add", Fault::无);
  ASSERT_EQ(writes(), 1u);
  QByteArray journal = ledger_fixture::file_bytes(ledger->journal_path());
  ASSERT_TRUE(journal.contains(R"("status":"receipt_ambiguous")"));
  // Puts in a status word this version does not know, the way a later one might leave it in the
  // files.
  journal.replace(R"("status":"receipt_ambiguous")", R"("status":"Awaiting_Platform_Audit")");
  journal.replace(R"("query_status":"receipt_ambiguous")", R"("query_status":"")");
  ledger_fixture::write_bytes(ledger->journal_path(), journal);
  const auto restart = [&] {
    // The ledger is replaced before the service, because `make_service` hands over whatever
    // `ledger` points to at that moment. In the other order the service would go on with the state
    // loaded before the restart.
    ledger = std::make_shared<BettingExecutionLedger>(ledger_fixture::journal_options(dir.path()));
    service = make_service();
  };
  restart();
  const BettingExecutionLedgerRecord reloaded = stored(id);
  // An unknown word loads as Unknown and counts as open. Taking it for a closed status would free
  // the scheme for a second order.
  EXPECT_EQ(reloaded.status, LedgerStatus::Unknown);
  EXPECT_TRUE(reloaded.is_open());
  EXPECT_EQ(summarize_real_execution(ledger->load_records()).open_count, 1);
  EXPECT_FALSE(service->submit_prechecked_real_order(prepared, submit_request()).success);
  EXPECT_FALSE(service->prepare_platform_execution(five_star_scheme(), real_request()).success);
  EXPECT_EQ(writes(), 1u);
  // The refusals above must leave the unknown word in the file, where the version that wrote it
  // can still read it.
  EXPECT_TRUE(
      ledger_fixture::file_bytes(ledger->journal_path()).contains("Awaiting_Platform_Audit"));

  orders_answer({"880001"});
  // Remembered so that the check after the refresh proves a new query, as opposed to a match made
  // from stored data.
  const std::size_t queries = fake.请求次数("/api/log/bets");
  const BettingExecutionOrderRefreshResult refreshed =
      service->refresh_real_order_status(reloaded, "l0");
  EXPECT_TRUE(refreshed.matched) << refreshed.message.toStdString();
  EXPECT_GT(fake.请求次数("/api/log/bets"), queries);
  ASSERT_TRUE(refreshed.record);
  EXPECT_EQ(refreshed.record->status, LedgerStatus::Confirmed);
  restart();
  // Drawn without its amounts yet: taken by the platform, still followed.
  const BettingExecutionLedgerRecord taken = stored(id);
  // Confirmed survives the reload and is still open, since the order is accepted but not settled.
  // That is why another prepare of the same scheme and issue is refused below.
  EXPECT_EQ(taken.status, LedgerStatus::Confirmed);
  EXPECT_EQ(taken.to_dict()["status"], "confirmed");
  EXPECT_EQ(taken.fact_state(), PlatformExecutionFactState::Accepted);
  EXPECT_TRUE(taken.is_open());
  EXPECT_FALSE(service->prepare_platform_execution(five_star_scheme(), real_request()).success);
  EXPECT_EQ(writes(), 1u);
}

// A refusal is an answer, so the outcome is certain: the record becomes Failed and not
// ReceiptAmbiguous. The platform's own words, "可用余额不足", are recognised as a balance shortage and
// replaced by a sentence that tells the user what to do.
TEST_F(ExecutionServiceTest, ARefusalIsClassifiedAndBookedFailed) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", "可用余额不足"}});
  const BettingExecutionSubmitResult result =
      service->submit_prechecked_real_order(prepared, submit_request());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(
      result.message,
      "真实提交未完成：平台拒绝本单：当前币种余额不足。请切换币种、充值或降低投注金额后再试。");
  EXPECT_EQ(writes(), 1u);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::Failed);
}

// A platform that calls itself busy may have taken the order all the same. The second write
// therefore needs both the caller's consent and a query whose order list shows no order for the
// issue.
TEST_F(ExecutionServiceTest, ABusyRefusalIsRetriedOnceOnlyAfterAQueryFoundNoOrder) {
  struct Case {
    const char* name;
    bool allowed;
    std::vector<std::string> orders_on_platform;
    // The writes expected in total: 1 when the first stays alone, 2 when the retry went out.
    std::size_t writes;
    // Rows that leave this out get a proper order list; the last row alone turns it off.
    bool answer_lists_orders = true;
  };
  const std::vector<Case> cases = {
      {"not asked for", false, {}, 1},
      {"no order found", true, {}, 2},
      {"an order of the issue exists", true, {"880001"}, 1},
      // An answer without an order list proves nothing: no second write.
      {"an answer without an order list", true, {}, 1, false},
  };
  int issue = 110;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.清空请求记录();
    // Runs from 20261217111 to 20261217114, one issue for each case, so the orders and records of
    // one case cannot decide the next.
    const std::string number = "20261217" + std::to_string(++issue);
    issue_answer(number, 40);
    PlatformExecutionPrepareRequest prepare = real_request();
    prepare.issue_snapshot = issue_snapshot(40, QString::fromStdString(number));
    const BettingExecutionPrepareResult prepared =
        service->prepare_platform_execution(five_star_scheme(), prepare);
    ASSERT_TRUE(prepared.safe_to_submit_real) << prepared.blocked_reason.toStdString();
    // Built here because `orders_answer` would put its orders under `kIssue`, and an order of
    // another issue could not stand for this one.
    PlatformJson list = PlatformJson::array();
    for (const auto& id : c.orders_on_platform) {
      list.push_back({{"id", id}, {"game_id", 203}, {"bet_no", number}, {"status", 1}});
    }
    fake.设置应答("/api/log/bets", c.answer_lists_orders
                                       ? PlatformJson{{"code", 0}, {"data", {{"list", list}}}}
                                       : PlatformJson{{"code", 0}, {"msg", "ok"}});
    // The answer holds for the retry as well. The case with two writes is thus refused twice and
    // fails like the others, which leaves `retried` to tell them apart.
    fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", "系统繁忙，请稍后再试"}});
    RealOrderSubmitRequest request = submit_request();
    request.safe_retry_once = c.allowed;
    const BettingExecutionSubmitResult result =
        service->submit_prechecked_real_order(prepared, request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.retried, c.writes == 2);
    EXPECT_EQ(writes(), c.writes);
    // The same record throughout, closed by one recorded outcome.
    const auto records = ledger->load_records();
    // A retry goes on with the record it has. A second record for the issue would make one order
    // count as two.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [&](const auto& r) { return r.issue_no.toStdString() == number; }),
              1);
    EXPECT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::Failed);
  }
}

TEST_F(ExecutionServiceTest, AQueueTimeOutBlocksWithNothingSent) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  std::promise<void> held;
  std::promise<void> release;
  std::thread holder([&] {
    // The lease lives as long as this thread's scope, so the submit lane of the platform stays
    // taken until `release` is set.
    auto lease = scheduler.lease("blueprint", PlatformRequestLane::Submit);
    held.set_value();
    release.get_future().wait();
  });
  // Without this wait the submit could reach the lane before the holder and go through.
  held.get_future().wait();
  // A second service with a limit of 0.05 seconds instead of 20. It shares the ledger and the
  // scheduler, so it meets the lane held above.
  const auto impatient = make_service(0.05);
  const BettingExecutionSubmitResult result =
      impatient->submit_prechecked_real_order(prepared, submit_request());
  // The release must come before the join, which would otherwise wait forever. No `ASSERT` may
  // stand in between either: leaving the test with the thread unjoined would end the whole
  // program.
  release.set_value();
  holder.join();
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(result.message.startsWith("真实提交未执行：")) << result.message.toStdString();
  EXPECT_EQ(writes(), 0u);
  // The lane is waited for before the issue is read, so a time-out leaves no request at all and
  // the order is known to be unsent.
  EXPECT_EQ(fake.请求次数("/api/game/open_time"), 0u);
  EXPECT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::Blocked);
}

TEST_F(ExecutionServiceTest, CancelIsRefusedFirstWhileTheProductHasNoCancel) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  RealOrderCancelRequest request;
  request.confirmed_by_user = true;
  // Once without a record and once with one. The same sentence both times shows that the refusal
  // comes before the record is looked at, and the user's confirmation does not change it.
  for (const auto& record :
       {std::optional<BettingExecutionLedgerRecord>{}, std::optional(*prepared.record)}) {
    const BettingExecutionCancelResult result =
        service->cancel_confirmed_real_order(record, request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "撤单未执行：当前产品已取消撤单功能，系统不会调用平台撤单接口。");
  }
  EXPECT_TRUE(fake.请求记录().empty() || writes() == 0u);
  EXPECT_EQ(fake.请求次数("/api/bet/cancel"), 0u);
}

TEST_F(ExecutionServiceTest, RefreshRefusesRecordsWithoutAnOrderWithoutTouchingTheLedger) {
  PlatformExecutionPrepareRequest request = real_request();
  // A logged-out prepare gives a Blocked record: it is stored, but has no platform order to ask
  // about.
  request.logged_in = false;
  const BettingExecutionPrepareResult blocked =
      service->prepare_platform_execution(five_star_scheme(), request);
  // Comparing the bytes of the journal shows that nothing was appended, not even an entry that
  // would leave the status the same.
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  const BettingExecutionOrderRefreshResult result =
      service->refresh_real_order_status(*blocked.record, "l0");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "订单状态未刷新：该记录还没有平台订单摘要。");
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
  EXPECT_EQ(fake.请求次数("/api/log/bets"), 0u);
  BettingExecutionLedgerRecord simulated = *blocked.record;
  simulated.mode = LedgerMode::Simulation;
  // The copy lacks an order as well, yet the reason speaks of the simulation, so the mode is
  // checked first.
  EXPECT_EQ(service->refresh_real_order_status(simulated).blocked_reason,
            "模拟投注记录不需要查询平台订单状态。");
}

}  // namespace

namespace {

TEST_F(ExecutionServiceTest,
       ASubmitWithoutQueryWaitsForTheDrawAndARefreshWithoutAdapterAsksForReview) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  const BettingExecutionSubmitResult sent =
      service->submit_prechecked_real_order(prepared, submit_request());
  ASSERT_TRUE(sent.success) << sent.message.toStdString();
  EXPECT_EQ(sent.message, "真实订单已提交，正在正常等待开奖。");
  // No query was asked for, so the write's answer alone carries the order to AcceptedWaitDraw.
  EXPECT_FALSE(sent.query_snapshot);
  EXPECT_EQ(fake.请求次数("/api/log/bets"), 0u);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::AcceptedWaitDraw);
  // A second submit of the same prepared order is refused before the wire.
  EXPECT_FALSE(service->submit_prechecked_real_order(prepared, submit_request()).success);
  EXPECT_EQ(writes(), 1u);

  BettingExecutionServiceDependencies none;
  none.find_adapter = [](const QString&) -> const PlatformAdapter* { return nullptr; };
  none.scheduler = &scheduler;
  // Shares the ledger with the fixture's service, so what it books can be read back with `stored`.
  BettingExecutionService orphaned(ledger, none);
  const BettingExecutionOrderRefreshResult refreshed =
      orphaned.refresh_real_order_status(record, "l0");
  EXPECT_FALSE(refreshed.success);
  EXPECT_EQ(refreshed.message, "订单状态未刷新：未找到该订单所属平台的适配器。");
  const BettingExecutionLedgerRecord reviewed = stored(record.execution_id);
  // This record does have an order on the platform that can no longer be followed. The failure is
  // therefore written down for a person to look at, whereas a record without an order is refused
  // with the ledger untouched.
  EXPECT_TRUE(reviewed.manual_review_required());
}

}  // namespace

namespace {

// A settled or waiting real order of an earlier issue, as another reader of
// the ledger's files stored it.
BettingExecutionLedgerRecord earlier_order(const QString& id, LedgerStatus status,
                                           const QString& issue, const QString& order_id = {}) {
  BettingExecutionLedgerRecord record = ledger_fixture::record(id, "real", status, issue);
  // Gives each record a scheme of its own, so that it is not taken for an open order of the scheme
  // under test.
  record.scheme_id = id;
  // Without an order id the order fields stay as the base record has them.
  if (!order_id.isEmpty()) {
    // The single fields, the lists and the count all describe the same one order and have to be
    // filled together. The id itself is not stored: the hint is for display, the digest for
    // telling orders apart.
    record.platform_order_hint = platform_order_id_hint(order_id);
    record.platform_order_digest = platform_order_id_digest(order_id);
    record.platform_order_hints = {record.platform_order_hint};
    record.platform_order_digests = {record.platform_order_digest};
    record.platform_order_count = 1;
  }
  return record;
}

// A record that lost its order id takes only an order no other record holds:
// the one matched at an earlier submit, and one another reader of the files
// booked meanwhile.
TEST_F(ExecutionServiceTest, ARefreshLeavesOrdersMatchedEarlierToTheirRecords) {
  RealOrderSubmitRequest request = submit_request();
  request.query_after_submit = true;
  orders_answer({"880001"});
  betting_scheme::BettingScheme first = five_star_scheme();
  // Two scheme ids let both orders be open in the same issue, where one scheme would be refused
  // the second time.
  first.scheme_id = "first";
  const BettingExecutionPrepareResult matched =
      service->prepare_platform_execution(first, real_request());
  ASSERT_TRUE(service->submit_prechecked_real_order(matched, request).success);
  ASSERT_EQ(stored(matched.record->execution_id).platform_order_digest,
            platform_order_id_digest("880001"));

  betting_scheme::BettingScheme second = five_star_scheme();
  second.scheme_id = "second";
  const BettingExecutionPrepareResult lost =
      service->prepare_platform_execution(second, real_request());
  ASSERT_TRUE(lost.safe_to_submit_real) << lost.blocked_reason.toStdString();
  fake.设置路径故障("/api/bet/add", Fault::断开);
  // No query after this submit, so the record stays without an order id until the refreshes below.
  RealOrderSubmitRequest blind = submit_request();
  blind.timeout_seconds = 1;
  EXPECT_FALSE(service->submit_prechecked_real_order(lost, blind).success);
  fake.设置路径故障("/api/bet/add", Fault::无);
  const QString id = lost.record->execution_id;
  ASSERT_EQ(stored(id).status, LedgerStatus::ReceiptAmbiguous);

  // Writes to the files past the service's own ledger object, which has to notice the new record
  // before it matches anything.
  BettingExecutionLedger other_reader(ledger_fixture::journal_options(dir.path()));
  ASSERT_TRUE(other_reader
                  .append_record(earlier_order("another-run", LedgerStatus::AcceptedWaitDraw,
                                               "20261216001", "880002"))
                  .success);

  // Both listed orders are taken: 880001 by the first scheme, 880002 by the record just added.
  // That record belongs to an earlier issue, so it is the order id that rules the order out.
  orders_answer({"880001", "880002"});
  const BettingExecutionOrderRefreshResult none = service->refresh_real_order_status(stored(id));
  // `success` means that the platform answered, `matched` that an order was found for the record.
  // Here nothing was left over, so the record stays open for a later refresh.
  EXPECT_TRUE(none.success) << none.message.toStdString();
  EXPECT_FALSE(none.matched);
  EXPECT_TRUE(stored(id).is_open());

  // Of the three only 880003 belongs to no record, so it can be matched without guessing.
  orders_answer({"880001", "880002", "880003"});
  const BettingExecutionOrderRefreshResult found = service->refresh_real_order_status(stored(id));
  EXPECT_TRUE(found.matched) << found.message.toStdString();
  EXPECT_EQ(found.platform_order_hint, platform_order_id_hint("880003"));
  EXPECT_EQ(stored(id).platform_order_digest, platform_order_id_digest("880003"));
  EXPECT_EQ(stored(matched.record->execution_id).platform_order_digest,
            platform_order_id_digest("880001"));
  // One write for each of the two schemes; the refreshes added none.
  EXPECT_EQ(writes(), 2u);
}

// The run's loss ceiling counts the run's own orders as the ledger holds them
// when the order goes out: another run's loss never, a settlement another
// reader of the files wrote since, at once.
TEST_F(ExecutionServiceTest, TheRunCeilingCountsTheRunsOwnOrdersAsTheyStandNow) {
  BettingExecutionLedger other_reader(ledger_fixture::journal_options(dir.path()));
  BettingExecutionLedgerRecord lost = earlier_order("run-1", LedgerStatus::Settled, "20261216001");
  lost.settlement_profit_text = "-60";
  BettingExecutionLedgerRecord elsewhere =
      earlier_order("other-run", LedgerStatus::Settled, "20261216002");
  // More than the whole ceiling of 80. If this run were counted too, the batch could not go out
  // even at the end.
  elsewhere.settlement_profit_text = "-95";
  BettingExecutionLedgerRecord waiting =
      earlier_order("run-3", LedgerStatus::AcceptedWaitDraw, "20261216003", "770003");
  waiting.amount_text = "20";
  for (const BettingExecutionLedgerRecord& record : {lost, elsewhere, waiting}) {
    ASSERT_TRUE(other_reader.append_record(record).success);
  }

  const BettingExecutionPrepareResult prepared = prepare_real();
  RealOrderBatchRequest batch;
  batch.members.push_back({prepared, 1});
  batch.order = *prepared.preview;
  batch.submit = submit_request();
  // The run has lost 60 and has 20 open, which uses up the 80 exactly, so an order of whatever
  // amount goes over it.
  batch.submit.confirmed_max_loss = Decimal(80);
  // "run-1" is listed twice and must count once: the refusal speaks of 60 lost, not 120.
  batch.run_execution_ids = {"run-1", "run-3", "run-1"};
  // The same batch is sent again further down, so this refusal must leave the prepared order fit
  // for submission.
  batch.book_gate_refusals = false;
  const RealOrderBatchResult refused = service->submit_prechecked_real_batch(batch);
  EXPECT_EQ(refused.stage, RealSubmitStage::NotSent);
  EXPECT_TRUE(refused.blocked_reason.startsWith("本轮已实现亏损 60、未结订单 20 加上本单"))
      << refused.blocked_reason.toStdString();
  EXPECT_EQ(writes(), 0u);

  // The waiting order won 15 in the meantime: 45 lost, nothing open.
  PlatformOrderRecordSnapshot order;
  order.platform_order_id = "770003";
  order.game_id = waiting.game_id;
  order.issue_no = waiting.issue_no;
  order.status = PlatformOrderStatus::Settled;
  order.payout_text = "35";
  // The payout of 35 less the stake of 20.
  order.profit_text = "15";
  PlatformOrderQuerySnapshot settled;
  settled.platform_id = "blueprint";
  settled.answered = true;
  settled.records = {order};
  // Settled through the other ledger object. The service has to read the files again at the next
  // submit, or it would still count 60 lost and 20 open.
  ASSERT_EQ(other_reader.update_order_query("run-3", settled).record->status,
            LedgerStatus::Settled);
  // Losing 60 and winning 15 makes 45, which leaves 35 of the ceiling for this order, and it goes
  // out.
  const RealOrderBatchResult sent = service->submit_prechecked_real_batch(batch);
  EXPECT_EQ(sent.stage, RealSubmitStage::Sent) << sent.blocked_reason.toStdString();
  EXPECT_EQ(writes(), 1u);
}

}  // namespace
