/*
 * Follows a real submit on the blueprint fake from the prepared order to the ledger record,
 * through accepted, refused, lost, blocked and merged writes. Most tests prepare orders, build a
 * job from them, run it and compare three things: the outcome, the number of writes at the fake
 * and the record read back from the ledger. Where the answer was lost or its order id reused, the
 * order scan runs afterwards and tries to match the record to a listed order. The issue answer,
 * the prepared issue and the job have to agree, or the job stops before the write. Running one job
 * twice is deliberate in some tests, as the ledger has to refuse the second try.
 */
#include "界面模块/智能投注/智能投注真实提交作业.h"

#include "数据模块/betting_platforms/GraphQL平台夹具.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "界面模块/智能投注/智能投注订单复核任务.h"
#include "真实投注平台夹具.h"

#include <future>
#include <thread>

namespace {

using Fault = 投注平台仿真::路径故障;

// Turns prepared orders into jobs and keeps the outcome of the latest run, so tests can look at
// the stage and reason as well as the member results.
class RealSubmitJobTest : public 真实投注平台夹具 {
 protected:
  // A single order is sent as its own preview. Several are merged into one order, and each member
  // then gets its share of the merged request details, by which the returned order ids are handed
  // out.
  SmartBettingSubmitJob job_of(const std::vector<BettingExecutionPrepareResult>& prepared) {
    SmartBettingSubmitJob job;
    // The same previews are collected twice because the merge takes optional snapshots while the
    // ownership count takes plain ones.
    std::vector<std::optional<PlatformOrderPreviewSnapshot>> previews;
    std::vector<PlatformOrderPreviewSnapshot> members;
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      SmartBettingSubmitMember member;
      member.bet_record_id = QStringLiteral("bet-%1").arg(i);
      member.prepared = prepared[i];
      member.order_count = platform_order_request_detail_count(*prepared[i].preview);
      job.members.push_back(member);
      previews.push_back(prepared[i].preview);
      members.push_back(*prepared[i].preview);
    }
    job.order = prepared.size() == 1 ? *prepared.front().preview
                                     : merge_order_preview_snapshots(previews, 3);
    if (prepared.size() > 1) {
      const std::vector<qint64> ownership = platform_merged_order_ownership(job.order, members);
      EXPECT_EQ(ownership.size(), prepared.size());
      // Ownership comes back empty when the members do not add up to the merged order. The loop
      // then does nothing, the counts set above remain, and the expectation before it reports the
      // failure.
      for (std::size_t i = 0; i < ownership.size(); ++i) job.members[i].order_count = ownership[i];
    }
    job.context.platform_id = "blueprint";
    job.context.line_id = "l0";
    job.context.wallet_key = "CNY";
    job.context.wallet_label = "CNY";
    // Balance and ceiling are set high enough for the orders built here; the test of the money
    // gates lowers or clears them after this call.
    job.context.wallet_balance = Decimal(1000);
    job.context.loss_ceiling = Decimal(100);
    job.context.confirmed_by_user = true;
    job.adapter = adapter();
    job.scheduler = &scheduler;
    job.ledger = ledger;
    // Records the requested pause instead of sleeping. The lambda holds this, so the job must not
    // outlive the test object.
    job.sleep = [this](double seconds) { waits.push_back(seconds); };
    return job;
  }

  // Overwrites last each time, so the outcome of an earlier run has to be checked before the next
  // one. The job itself is not changed and can be run again.
  std::vector<BettingExecutionSubmitResult> run(const SmartBettingSubmitJob& job) {
    last = 执行真实提交作业(job);
    return last.members;
  }

  // The page's order scan of this platform, every account.
  OrderStatusJobInput scan_input() {
    // No record or issue is chosen here. A caller sets single_record to refresh one record, or
    // target_issue to take in the records of one issue.
    OrderStatusJobInput input;
    input.ledger = ledger;
    // The scan input wants a pointer to a non-const adapter, so the const of the fixture's pointer
    // is cast away.
    input.adapter = std::const_pointer_cast<PlatformAdapter>(adapter());
    input.scheduler = &scheduler;
    input.platform_id = "blueprint";
    input.line_id = "l0";
    return input;
  }

  std::vector<double> waits;
  SmartBettingSubmitOutcome last;
};

TEST_F(RealSubmitJobTest, OneSchemeIsSentOnceAfterTheIssueCheckAndWaitsForTheDraw) {
  // No write answer is set in this test, so the order id 880001 checked below is the one the
  // fixture gives by default.
  const BettingExecutionPrepareResult prepared = prepare(scheme("s1"));
  const auto results = run(job_of({prepared}));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].success) << results[0].message.toStdString();
  EXPECT_EQ(results[0].message, "真实订单已提交，正在正常等待开奖。");
  EXPECT_EQ(writes(), 1u);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::AcceptedWaitDraw);
  EXPECT_EQ(record.platform_order_digest, platform_order_id_digest("880001"));
  // The readable hint keeps two characters at each end of the id: 880001 becomes 88***01.
  EXPECT_EQ(record.platform_order_hint, "88***01");
  // The issue was read again on the submit's turn, right before the write.
  const auto log = paths();
  const auto write_at = std::find(log.begin(), log.end(), "/api/bet/add");
  // Has to be fatal: the next check uses this iterator as the end of its search range.
  ASSERT_NE(write_at, log.end());
  // The search stops at the write and returns that position when nothing is found, so an issue
  // read that came only after the write would fail here.
  EXPECT_NE(std::find(log.begin(), write_at, "/api/game/open_time"), write_at);
  // The journal may hold the digest and the hint, but the full order id must not appear anywhere
  // in its bytes.
  EXPECT_FALSE(ledger_fixture::file_bytes(ledger->journal_path()).contains("880001"));
}

TEST_F(RealSubmitJobTest, EveryMemberIsInFlightOnDiskBeforeTheWriteArrives) {
  const BettingExecutionPrepareResult a = prepare(scheme("s1"));
  const BettingExecutionPrepareResult b = prepare(scheme("s2", "22222 33333", 2));
  std::vector<LedgerStatus> seen;
  // The handler runs while the job still waits for its answer, which is the one moment when both
  // records must already be marked in flight. A crash at that point then leaves a trace of the
  // write.
  fake.设置处理器("/api/bet/add", [&](const 投注平台仿真::收到的请求&) {
    // What a second reader of the files sees while the platform handles the write.
    seen = {stored(a.record->execution_id).status, stored(b.record->execution_id).status};
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"bet_ids", {"70001", "70002"}}}}}, {}};
  });
  const SmartBettingSubmitJob job = job_of({a, b});
  // Each of the two schemes contributes one request detail, so the merged order expects two ids
  // back.
  ASSERT_EQ(job.expected_order_count(), 2);
  const auto results = run(job);
  // If no write had arrived, seen would still be empty and this comparison would fail as well.
  EXPECT_EQ(seen, (std::vector<LedgerStatus>{LedgerStatus::SubmitInFlight,
                                             LedgerStatus::SubmitInFlight}));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].success && results[1].success) << results[1].message.toStdString();
  EXPECT_EQ(writes(), 1u);
  // The ids go back by ownership, one request detail each.
  const BettingExecutionLedgerRecord first = stored(a.record->execution_id);
  const BettingExecutionLedgerRecord second = stored(b.record->execution_id);
  // With ownership of 1 and 1, the first returned id goes to the first member and the second id to
  // the second.
  EXPECT_EQ(first.platform_order_digests, QStringList{platform_order_id_digest("70001")});
  EXPECT_EQ(second.platform_order_digests, QStringList{platform_order_id_digest("70002")});
  EXPECT_EQ(first.status, LedgerStatus::AcceptedWaitDraw);
  EXPECT_EQ(second.status, LedgerStatus::AcceptedWaitDraw);
  const PlatformJson& summary = second.redacted_platform_summary["last_submit_attempt"]["summary"];
  // The member index counts from 1, so the second member carries 2.
  EXPECT_EQ(summary["merged_batch_member_index"], 2);
  EXPECT_EQ(summary["merged_batch_order_count"], 2);
}

TEST_F(RealSubmitJobTest, AnIdCountThatDoesNotFitWaitsForAPerson) {
  const BettingExecutionPrepareResult a = prepare(scheme("s1"));
  const BettingExecutionPrepareResult b = prepare(scheme("s2", "22222 33333", 2));
  // One id for two request details: nothing tells which member it belongs to, so neither gets it
  // and both are left for a person.
  write_answer({"70001"});
  const auto results = run(job_of({a, b}));
  EXPECT_TRUE(last.order_id_count_mismatch);
  for (const auto& result : results) {
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message,
              "平台已受理合并订单，但子订单回执数量不一致：本次请求明细 2 条，平台返回 1 "
              "个订单号。本批已暂停，需要人工复核。");
    const BettingExecutionLedgerRecord record = stored(result.execution_id);
    EXPECT_EQ(record.status, LedgerStatus::Unknown);
    EXPECT_TRUE(record.manual_review_required());
  }
  // The platform did accept the merged order, so the mismatch must not cause another write.
  EXPECT_EQ(writes(), 1u);
}

TEST_F(RealSubmitJobTest, ALostOrLateAnswerIsReceiptAmbiguousAndNeverSentAgain) {
  int issue = 200;
  for (const Fault fault : {Fault::断开, Fault::超时}) {
    SCOPED_TRACE(int(fault));
    fake.清空请求记录();
    // The counter goes up before use, giving the issues 20261217201 and 20261217202, one for each
    // fault.
    const std::string number = "20261217" + std::to_string(++issue);
    // The platform must be on the issue the order is prepared for, or the job would stop at the
    // issue check and no write would be lost.
    issue_answer(number, 40);
    const BettingExecutionPrepareResult prepared =
        prepare(scheme("s1"), QString::fromStdString(number));
    fake.设置路径故障("/api/bet/add", fault, 3000);
    SmartBettingSubmitJob job = job_of({prepared});
    job.context.timeout_seconds = 1;
    const auto results = run(job);
    // The stage says the write went out although no answer came back, which rules out both the
    // safe retry and a "not sent" booking.
    EXPECT_EQ(last.stage, RealSubmitStage::Sent);
    EXPECT_FALSE(last.submit_error_type.isEmpty());
    EXPECT_FALSE(last.safe_retry_performed);
    EXPECT_EQ(results[0].message, "真实提交请求异常，需要先只读查单确认平台是否形成订单。");
    EXPECT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::ReceiptAmbiguous);
    // The same job again (a retry by mistake, a second click): refused on disk.
    fake.设置路径故障("/api/bet/add", Fault::无);
    // The write path works again by now, so a second write would reach the fake and be counted.
    // The outcome goes into a local variable, and the refusal has to come from the stored status.
    const SmartBettingSubmitOutcome again = 执行真实提交作业(job);
    EXPECT_EQ(again.stage, RealSubmitStage::LedgerRefused);
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::ReceiptAmbiguous);
  }
}

// A record that went out is never relabelled "not sent", whatever stops the
// second submit of the same prepared order.
TEST_F(RealSubmitJobTest, ASecondSubmitOfARecordThatWentOutLeavesItsStateAlone) {
  // first_write prepares the fake for the first run, and second_try sets up the obstacle for the
  // second. status is what the first run leaves behind and the second must not change.
  struct Case {
    const char* name;
    std::function<void()> first_write;
    std::function<void(SmartBettingSubmitJob&)> second_try;
    LedgerStatus status;
  };
  // Ends the thread that occupies the submit lane. It is set only after the loop, so the lane
  // stays busy through the whole second run.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread holder;
  // The busy lane has to be the last case: its thread keeps the lease until after the loop, and a
  // case behind it would find the lane taken on its first run.
  const std::vector<Case> cases = {
      {"lost answer, then the issue unreadable",
       [&] { fake.设置路径故障("/api/bet/add", Fault::断开); },
       [&](SmartBettingSubmitJob&) {
         fake.设置路径故障("/api/bet/add", Fault::无);
         fake.设置路径故障("/api/game/open_time", Fault::断开);
       },
       LedgerStatus::ReceiptAmbiguous},
      {"accepted, then the lane busy", [] {},
       [&](SmartBettingSubmitJob& job) {
         std::promise<void> held;
         holder = std::thread([&, held = &held] {
           auto lease = scheduler.lease("blueprint", PlatformRequestLane::Submit);
           held->set_value();
           released.wait();
         });
         // Waits until the other thread really has the lease; without this the second run might
         // get the lane first.
         held.get_future().wait();
         // A short queue wait lets the run give up, as the lane is not freed until the loop is
         // over.
         job.queue_timeout_seconds = 0.05;
       },
       LedgerStatus::AcceptedWaitDraw},
  };
  int issue = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.清空请求记录();
    // The first case leaves the issue query broken, so it is repaired before the next case
    // prepares and sends its order.
    fake.设置路径故障("/api/game/open_time", Fault::无);
    const std::string number = "20261217" + std::to_string(issue++);
    issue_answer(number, 40);
    const BettingExecutionPrepareResult prepared =
        prepare(scheme("s1"), QString::fromStdString(number));
    c.first_write();
    SmartBettingSubmitJob job = job_of({prepared});
    job.context.timeout_seconds = 1;
    run(job);
    // The comparison below only means something if the first run really went out and left the
    // expected status.
    ASSERT_EQ(stored(prepared.record->execution_id).status, c.status);
    const BettingExecutionLedgerRecord before = stored(prepared.record->execution_id);
    c.second_try(job);
    run(job);
    EXPECT_EQ(last.stage, RealSubmitStage::LedgerRefused);
    // The second run sent nothing, but its reason must not read as "not sent", because the first
    // run's order may exist on the platform.
    EXPECT_FALSE(real_submit_reason_not_sent(last.reason_kind));
    // Compares the whole record and not just its status, so a changed message or summary would
    // show up too.
    EXPECT_EQ(stored(prepared.record->execution_id), before);
    EXPECT_FALSE(record_confirms_platform_write_not_sent(before));
    EXPECT_EQ(writes(), 1u);
  }
  // The release has to come before the join, or the join would wait forever for a thread that is
  // itself waiting.
  release.set_value();
  holder.join();
  fake.设置路径故障("/api/game/open_time", Fault::无);
}

// The adapter refused before its request left: booked not sent, in its words.
TEST_F(RealSubmitJobTest, ARefusalBeforeTheRequestLeftIsBookedNotSentInTheAdaptersWords) {
  const BettingExecutionPrepareResult prepared = prepare(scheme("s1"));
  // Set after the order was prepared, so only the submit meets the account answer without data.
  // The adapter then gives up before its write request.
  fake.设置应答("/api/user/info", {{"code", 0}, {"data", PlatformJson::object()}});
  const auto results = run(job_of({prepared}));
  EXPECT_EQ(writes(), 0u);
  ASSERT_TRUE(last.submit_result);
  // The wording is taken from the adapter's own result and not spelled out here, so the test
  // checks that it is passed on unchanged behind the prefix.
  const QString adapter_words = last.submit_result->message;
  EXPECT_FALSE(adapter_words.isEmpty());
  EXPECT_EQ(last.stage, RealSubmitStage::NotSent);
  EXPECT_EQ(last.reason_kind, RealSubmitReasonKind::AdapterNotSent);
  EXPECT_EQ(results[0].message, "真实提交未执行：" + adapter_words);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::Blocked);
  EXPECT_EQ(record.submit_stage, SubmitStage::NotSent);
  EXPECT_TRUE(record_confirms_platform_write_not_sent(record));
  // The platform never saw this order, so the record must not say that the platform refused it.
  EXPECT_FALSE(record.precheck_messages.join("").contains("平台拒绝本单"));
}

// A submit answer naming an order another record owns: the new record keeps
// no such hint, and the page's order scan gives it the one order of its own
// issue that nobody owns; the first record keeps its order.
TEST_F(RealSubmitJobTest, AReusedOrderIdIsNoReceiptAndTheOrderScanFindsTheRecordsOwnOrder) {
  struct Case {
    const char* name;
    const char* second_issue;
  };
  const std::vector<Case> cases = {{"the same issue", kIssue}, {"the next issue", "20261217102"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the ledger so that the owner of 880001 from the previous case cannot affect this
    // one.
    ledger->save_records({});
    issue_answer(kIssue, 40);
    // Both writes of a case get this same id, so the second answer names an order that the first
    // record already owns.
    write_answer({"880001"});
    const BettingExecutionPrepareResult first = prepare(scheme(QStringLiteral("a%1").arg(n)));
    ASSERT_TRUE(run(job_of({first})).front().success);
    issue_answer(c.second_issue, 40);
    // n goes up here, after the first scheme used it, so the write check below expects 2 after the
    // first case and 4 after the second. The request log is not cleared between cases.
    const BettingExecutionPrepareResult second =
        prepare(scheme(QStringLiteral("b%1").arg(n++)), c.second_issue);
    run(job_of({second}));
    EXPECT_EQ(writes(), 2u * n);
    const QString reused = platform_order_id_digest("880001");
    EXPECT_FALSE(stored(second.record->execution_id).platform_order_digests.contains(reused));

    // The platform lists both orders of the second issue's game (and the first).
    PlatformJson list = PlatformJson::array();
    // In the case with the same issue, both rows agree in game, rule and issue, so only the
    // ownership of 880001 tells them apart. In the other case the issue does so too.
    list.push_back(
        {{"id", "880001"}, {"game_id", 203}, {"rule_id", 1078}, {"bet_no", kIssue}, {"status", 1}});
    list.push_back({{"id", "880002"},
                    {"game_id", 203},
                    {"rule_id", 1078},
                    {"bet_no", c.second_issue},
                    {"status", 1}});
    fake.设置应答("/api/log/bets", {{"code", 0}, {"data", {{"list", list}}}});
    OrderStatusJobInput input = scan_input();
    // The record is read fresh from the ledger, so the scan starts from the state the second
    // submit left behind.
    input.single_record = stored(second.record->execution_id);
    const OrderStatusJobResult refreshed = run_order_status_job(input);
    ASSERT_EQ(refreshed.entries.size(), 1u);
    EXPECT_TRUE(refreshed.entries[0].result.matched)
        << refreshed.entries[0].result.message.toStdString();
    EXPECT_EQ(stored(second.record->execution_id).platform_order_digest,
              platform_order_id_digest("880002"));
    // The scan of the second record must not take the order away from the first.
    EXPECT_EQ(stored(first.record->execution_id).platform_order_digest, reused);
  }
}

// A merged write whose answer was lost: the order scan gives each member the
// one listed order of its own amount, or a person when that is not unique.
TEST_F(RealSubmitJobTest, MergedMembersWithALostAnswerAreMatchedByAmountOrReviewed) {
  // second_amount sets the stake of the second scheme: 20 makes the two members differ, 10 makes
  // them equal.
  struct Case {
    const char* name;
    int second_amount;
    bool matched;
  };
  const std::vector<Case> cases = {{"amounts differ", 20, true}, {"amounts equal", 10, false}};
  int issue = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string number = "20261217" + std::to_string(issue++);
    issue_answer(number, 40);
    const BettingExecutionPrepareResult a = prepare(scheme("m1"), QString::fromStdString(number));
    betting_scheme::BettingScheme other = scheme("m2", "22222 33333", 2);
    other.custom_amount = Decimal(c.second_amount);
    const BettingExecutionPrepareResult b = prepare(other, QString::fromStdString(number));
    // The fault is set once both orders are prepared and lifted right after the run, so just the
    // merged write loses its answer.
    fake.设置路径故障("/api/bet/add", Fault::断开);
    run(job_of({a, b}));
    fake.设置路径故障("/api/bet/add", Fault::无);
    ASSERT_EQ(stored(a.record->execution_id).status, LedgerStatus::ReceiptAmbiguous);
    PlatformJson list = PlatformJson::array();
    // issue has already moved on by one here: the first case uses issue 20261217600 but the ids
    // 6011 and 6012. Only their being distinct matters.
    const std::string first_id = std::to_string(issue) + "1";
    const std::string second_id = std::to_string(issue) + "2";
    // Each row copies the amount of one member and is otherwise the same apart from its id, so the
    // amount is all the scan has to pair rows with records.
    for (const auto& [id, member] : {std::pair{first_id, a}, std::pair{second_id, b}}) {
      list.push_back({{"id", id},
                      {"game_id", 203},
                      {"rule_id", 1078},
                      {"bet_no", number},
                      {"status", 1},
                      {"amount", member.record->amount_text.toStdString()}});
    }
    fake.设置应答("/api/log/bets", {{"code", 0}, {"data", {{"list", list}}}});
    OrderStatusJobInput input = scan_input();
    // Chosen by issue rather than by single record, so one scan handles both members.
    input.target_issue = QString::fromStdString(number);
    const OrderStatusJobResult refreshed = run_order_status_job(input);
    EXPECT_EQ(refreshed.entries.size(), 2u);
    const BettingExecutionLedgerRecord first = stored(a.record->execution_id);
    const BettingExecutionLedgerRecord second = stored(b.record->execution_id);
    if (c.matched) {
      EXPECT_EQ(first.platform_order_digest,
                platform_order_id_digest(QString::fromStdString(first_id)));
      EXPECT_EQ(second.platform_order_digest,
                platform_order_id_digest(QString::fromStdString(second_id)));
      EXPECT_NE(first.status, LedgerStatus::ReceiptAmbiguous);
    } else {
      // With equal amounts either row would fit either member. Neither record may take an id by
      // guesswork, so both stay without a digest and ask for a person.
      for (const BettingExecutionLedgerRecord& record : {first, second}) {
        EXPECT_TRUE(record.platform_order_digest.isEmpty());
        EXPECT_TRUE(record.manual_review_required());
        EXPECT_TRUE(record.redacted_platform_summary["manual_review"]["reason"]
                        .get<std::string>()
                        .starts_with("需要人工复核"));
      }
    }
  }
}

// Two lost writes of one issue and one listed order: the scan books the
// records one after the other, and each is matched against the ledger as the
// ones before it left it. What it reports matched is what the ledger holds.
TEST_F(RealSubmitJobTest, OneListedOrderIsMatchedToOneOfTwoLostWritesAtMost) {
  const std::string number = "20261217700";
  issue_answer(number, 40);
  std::vector<BettingExecutionPrepareResult> lost;
  // These are two separate jobs, not a merged one, so two writes are lost and each record stands
  // for an order that may or may not exist.
  for (const char* id : {"w1", "w2"}) {
    const BettingExecutionPrepareResult prepared =
        prepare(scheme(id), QString::fromStdString(number));
    fake.设置路径故障("/api/bet/add", Fault::断开);
    run(job_of({prepared}));
    fake.设置路径故障("/api/bet/add", Fault::无);
    ASSERT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::ReceiptAmbiguous);
    lost.push_back(prepared);
  }
  PlatformJson list = PlatformJson::array();
  // Both schemes differ only in their id, so this single row fits either record equally well.
  list.push_back({{"id", "770001"},
                  {"game_id", 203},
                  {"rule_id", 1078},
                  {"bet_no", number},
                  {"status", 1},
                  {"amount", lost[0].record->amount_text.toStdString()}});
  fake.设置应答("/api/log/bets", {{"code", 0}, {"data", {{"list", list}}}});
  OrderStatusJobInput input = scan_input();
  input.target_issue = QString::fromStdString(number);
  const OrderStatusJobResult refreshed = run_order_status_job(input);
  ASSERT_EQ(refreshed.entries.size(), 2u);
  int owners = 0;
  for (const OrderStatusEntry& entry : refreshed.entries) {
    // Read again from the ledger after the scan, since the point is whether the reported result
    // agrees with what was stored.
    const BettingExecutionLedgerRecord now = stored(entry.record.execution_id);
    const bool owns = now.platform_order_digest == platform_order_id_digest("770001");
    owners += owns ? 1 : 0;
    // Holds in both directions: a record reported as matched must own the order, and one that owns
    // it must be reported as matched.
    EXPECT_EQ(entry.result.matched, owns) << entry.result.message.toStdString();
  }
  // Zero owners is allowed as well. The rule is that one order never ends up on two records, not
  // that the scan must decide for one of them.
  EXPECT_LE(owners, 1);
}

// Two records that already claim one order: neither settles on it.
TEST_F(RealSubmitJobTest, TwoRecordsClaimingOneOrderGoToReviewNeverToSettlement) {
  const BettingExecutionPrepareResult first = prepare(scheme("s1"));
  ASSERT_TRUE(run(job_of({first})).front().success);
  // The copy keeps the digest of the first record, which gives two claims on order 880001. A
  // submit would not produce this, as a reused id is not kept, so it is written into the ledger
  // directly.
  BettingExecutionLedgerRecord twin = stored(first.record->execution_id);
  twin.execution_id = new_execution_id();
  twin.scheme_id = "s2";
  // save_records replaces the whole content, so the existing records are loaded first and saved
  // again with the twin.
  std::vector<BettingExecutionLedgerRecord> all = ledger->load_records();
  all.push_back(twin);
  ledger->save_records(all);
  // The row is a finished win with a payout of 59.4, so a record that settled on it would show
  // both the status and the payout that are ruled out below.
  fake.设置应答("/api/log/bets", {{"code", 0},
                                  {"data",
                                   {{"list",
                                     {{{"id", "880001"},
                                       {"game_id", 203},
                                       {"rule_id", 1078},
                                       {"bet_no", kIssue},
                                       {"status", "已中奖"},
                                       {"bonus", "59.4"}}}}}}});
  // Each record is refreshed on its own, so the scan has to notice the rival claim even when that
  // other record is not the one asked for.
  for (const QString& id : {first.record->execution_id, twin.execution_id}) {
    OrderStatusJobInput input = scan_input();
    input.single_record = stored(id);
    run_order_status_job(input);
    const BettingExecutionLedgerRecord after = stored(id);
    EXPECT_NE(after.status, LedgerStatus::Settled);
    EXPECT_TRUE(after.manual_review_required());
    EXPECT_TRUE(after.settlement_payout_text.isEmpty());
  }
}

// An adapter whose transport throws once the write is on its way.
class ThrowingBlueprint : public BlueprintPlatformAdapter {
 public:
  using BlueprintPlatformAdapter::BlueprintPlatformAdapter;
  PlatformOperationResult submit_order(const PlatformOrderDraft&, const PlatformSubmitOptions&,
                                       const 取消令牌&) const override {
    ++calls;
    // The caller gets no result at all and cannot tell whether the request reached the platform,
    // so the outcome has to be treated as unclear.
    throw std::runtime_error("connection reset");
  }
  // Mutable because submit_order is const. It shows that the job called the adapter once and did
  // not try again after the exception.
  mutable int calls = 0;
};

TEST_F(RealSubmitJobTest, AnExceptionAroundTheWriteIsReceiptAmbiguousNeverFailed) {
  const BettingExecutionPrepareResult prepared = prepare(scheme("s1"));
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  auto throwing = std::make_shared<ThrowingBlueprint>(dependencies);
  SmartBettingSubmitJob job = job_of({prepared});
  // Only the adapter is exchanged; the order, ledger and scheduler stay those of a normal job.
  job.adapter = throwing;
  const auto results = run(job);
  EXPECT_EQ(throwing->calls, 1);
  EXPECT_FALSE(results[0].success);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::ReceiptAmbiguous);
  // Booking this as "not sent" would open the way to a second order for the same bet.
  EXPECT_FALSE(record_confirms_platform_write_not_sent(record));
}

TEST_F(RealSubmitJobTest, AnUnreadableOutcomeIsAmbiguousThenWaitsForAPerson) {
  const BettingExecutionPrepareResult prepared = prepare(scheme("s1"));
  const SmartBettingSubmitJob job = job_of({prepared});
  // Puts the record by hand into the state it has during a write. The job itself is never run;
  // only the function that books an unreadable result is called.
  ASSERT_TRUE(ledger->mark_submit_batch_in_flight({prepared.record->execution_id}).success);
  const auto results = 写回无法读取的提交结果(job);
  EXPECT_EQ(results[0].message, "真实提交结果格式异常，需要人工复核。");
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::Unknown);
  EXPECT_TRUE(record.manual_review_required());
  // Booking the unreadable result touches the ledger alone and sends nothing to the platform.
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RealSubmitJobTest, OnlyAConfirmedTemporaryRefusalWithNoOrderIsRetriedAndOnlyOnce) {
  const auto refuse = [this](const char* message) {
    fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", message}});
  };
  // order_on_platform decides whether the order query lists an order of the issue, and writes is 2
  // exactly where the retry is expected.
  struct Case {
    const char* name;
    std::function<void()> platform;
    bool order_on_platform;
    std::size_t writes;
    LedgerStatus status;
  };
  // The refusal for lack of balance also finds no order on the platform, yet gets no second write:
  // an empty list is not enough unless the refusal is a temporary one.
  const std::vector<Case> cases = {
      {"maintenance, no order on the platform", [&] { refuse("系统维护中，请稍后再试"); }, false, 2,
       LedgerStatus::Failed},
      {"maintenance, the order exists after all", [&] { refuse("系统维护中，请稍后再试"); }, true,
       1, LedgerStatus::Failed},
      {"a refusal of another kind", [&] { refuse("可用余额不足"); }, false, 1,
       LedgerStatus::Failed},
      {"maintenance, then accepted",
       [&] {
         // The counter is shared with the handler, which is still called after this lambda has
         // returned. Call 1 is refused for maintenance; call 2, the retry, is accepted with an id,
         // so the record ends as accepted.
         auto calls = std::make_shared<int>(0);
         fake.设置处理器("/api/bet/add", [calls](const 投注平台仿真::收到的请求&) {
           if (++*calls == 1) {
             return 投注平台仿真::应答{200, {{"code", 1}, {"msg", "系统维护中，请稍后再试"}}, {}};
           }
           return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"bet_id", "880010"}}}}, {}};
         });
       },
       false, 2, LedgerStatus::AcceptedWaitDraw},
  };
  int issue = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.清空请求记录();
    // Every case gets its own issue, from 20261217300 on, so the records of earlier cases belong
    // to other issues.
    const std::string number = "20261217" + std::to_string(issue++);
    issue_answer(number, 40);
    // The order list is in place before the run, because the job asks for it right after the
    // refusal, within the same run.
    orders_answer(
        c.order_on_platform ? std::vector<std::string>{"880009"} : std::vector<std::string>{},
        number);
    c.platform();
    const BettingExecutionPrepareResult prepared =
        prepare(scheme("s1"), QString::fromStdString(number));
    run(job_of({prepared}));
    EXPECT_EQ(writes(), c.writes);
    EXPECT_EQ(last.safe_retry_performed, c.writes == 2);
    EXPECT_EQ(stored(prepared.record->execution_id).status, c.status);
  }
}

// After a maintenance refusal the one retry goes out only when the order
// query listed the platform's orders and none of them can be this one's.
TEST_F(RealSubmitJobTest, TheSafeRetryNeedsAnAnswerThatListsNoOrderOfTheIssue) {
  struct Case {
    const char* name;
    std::function<void(const std::string& issue)> query;
    std::size_t writes;
  };
  // The three helpers return functions that hold copies of their arguments, since they are called
  // later in the loop. This one needs the issue passed in, so that the listed orders belong to the
  // issue being tested.
  const auto listing = [this](std::vector<std::string> ids) {
    return [this, ids](const std::string& issue) { orders_answer(ids, issue); };
  };
  const auto answer = [this](PlatformJson body, int status = 200) {
    return
        [this, body, status](const std::string&) { fake.设置应答("/api/log/bets", body, status); };
  };
  const auto fault = [this](Fault kind) {
    return [this, kind](const std::string&) { fake.设置路径故障("/api/log/bets", kind, 3000); };
  };
  // The 503 answer carries a well-formed empty list and still gives no retry, so the HTTP status
  // counts as well as the body. An answer with code 0 but no list is not taken as an empty list
  // either.
  const std::vector<Case> cases = {
      {"listed none", listing({}), 2},
      {"listed one nobody owns", listing({"880031"}), 1},
      {"listed two nobody owns", listing({"880032", "880033"}), 1},
      {"answer without an order list", answer({{"code", 0}, {"msg", "ok"}}), 1},
      {"failure envelope", answer({{"code", 1}, {"msg", "查询失败"}}), 1},
      {"empty body", answer(nullptr), 1},
      {"HTML page", fault(Fault::HTML页面), 1},
      {"503", answer({{"code", 0}, {"data", {{"list", PlatformJson::array()}}}}, 503), 1},
      {"time-out", fault(Fault::超时), 1},
  };
  int issue = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.清空请求记录();
    // Clears the fault of the previous case before this one sets its own, so the order of these
    // calls matters.
    fake.设置路径故障("/api/log/bets", Fault::无);
    const std::string number = "20261217" + std::to_string(issue++);
    issue_answer(number, 40);
    c.query(number);
    // The same refusal also meets the retry, so the record ends as Failed whether one write went
    // out or two.
    fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", "系统维护中，请稍后再试"}});
    const BettingExecutionPrepareResult prepared =
        prepare(scheme("s1"), QString::fromStdString(number));
    SmartBettingSubmitJob job = job_of({prepared});
    job.context.timeout_seconds = 1;
    run(job);
    EXPECT_EQ(writes(), c.writes);
    // Without this, a job that skipped the query altogether would pass all the cases that expect
    // one write.
    EXPECT_GT(fake.请求次数("/api/log/bets"), 0u);
    EXPECT_EQ(last.safe_retry_performed, c.writes == 2);
    EXPECT_EQ(stored(prepared.record->execution_id).status, LedgerStatus::Failed);
  }
  fake.设置路径故障("/api/log/bets", Fault::无);
}

// An order another record owns is not this one's: it does not stop the retry.
TEST_F(RealSubmitJobTest, AnOrderOfTheIssueThatAnotherRecordOwnsDoesNotBlockTheRetry) {
  // The first order is accepted with the default id 880001 and from then on owns it in the ledger.
  const BettingExecutionPrepareResult first = prepare(scheme("s1"));
  ASSERT_TRUE(run(job_of({first})).front().success);
  // Drops the first order's write from the count, so the 2 expected below are the second order's
  // refused write and its retry.
  fake.清空请求记录();
  // The list is not empty, but its one order belongs to the first record. An order without an
  // owner would have stopped the retry.
  orders_answer({"880001"});
  fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", "系统繁忙，请稍后再试"}});
  const BettingExecutionPrepareResult second = prepare(scheme("s2", "22222 33333", 2));
  run(job_of({second}));
  EXPECT_EQ(writes(), 2u);
  EXPECT_TRUE(last.safe_retry_performed);
}

TEST_F(RealSubmitJobTest, TheFinalMoneyGatesRefuseInsideTheLeaseAndBookNothingSent) {
  // change alters the confirmed context after the job is built, and reason_start is only the
  // beginning of the expected text, so the rest of the message is left open.
  struct Case {
    const char* name;
    std::function<void(SmartBettingSubmitContext&)> change;
    QString reason_start;
  };
  const std::vector<Case> cases = {
      {"above the ceiling", [](auto& c) { c.loss_ceiling = Decimal::parse("0.5"); }, "本单金额"},
      {"no ceiling", [](auto& c) { c.loss_ceiling.reset(); },
       "真实投注必须提供有效的最大可损失金额。"},
      {"another line", [](auto& c) { c.line_id = "l1"; }, "真实投注确认后的登录线路已变化"},
      {"another wallet", [](auto& c) { c.wallet_label = "USDT"; }, "真实投注确认后的币种已变化"},
      {"balance too low", [](auto& c) { c.wallet_balance = Decimal::parse("0.1"); }, "CNY余额不足"},
      {"balance unread", [](auto& c) { c.wallet_balance.reset(); }, "CNY余额尚未读取成功"},
      {"not confirmed", [](auto& c) { c.confirmed_by_user = false; },
       "真实投注必须由用户在软件内明确确认。"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BettingExecutionPrepareResult prepared =
        prepare(scheme(QStringLiteral("gate-%1").arg(++n)));
    SmartBettingSubmitJob job = job_of({prepared});
    // The prepared order and its record stay as they were; only what the user confirmed moves, so
    // the refusal has to come from the check at submit time.
    c.change(job.context);
    const auto results = run(job);
    EXPECT_EQ(last.stage, RealSubmitStage::NotSent);
    EXPECT_TRUE(last.blocked_reason.startsWith(c.reason_start))
        << last.blocked_reason.toStdString();
    EXPECT_EQ(results[0].message, "真实提交未执行：" + last.blocked_reason);
    const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
    EXPECT_EQ(record.status, LedgerStatus::Blocked);
    EXPECT_TRUE(record_confirms_platform_write_not_sent(record));
  }
  // Checked after the loop, so it covers all seven cases together: none of them reached the write.
  EXPECT_EQ(writes(), 0u);
  // The money checks come before the issue check, so a refused order does not even cost an issue
  // query.
  EXPECT_EQ(fake.请求次数("/api/game/open_time"), 0u);
}

TEST_F(RealSubmitJobTest, AMovedIssueOrABusyLaneIsProvablyNotSent) {
  const BettingExecutionPrepareResult moved = prepare(scheme("s1"));
  // The order was prepared for issue 20261217101 and the platform moves on before the submit, so
  // the job meets a current issue that is not its own.
  issue_answer("20261217102", 40);
  run(job_of({moved}));
  EXPECT_TRUE(last.transient_not_sent);
  EXPECT_EQ(last.blocked_reason,
            "平台当前期号已变化：预审期号 20261217101，当前期号 20261217102，本单不会提交。");
  EXPECT_TRUE(record_confirms_platform_write_not_sent(stored(moved.record->execution_id)));

  // Back to the prepared issue, so that the second half can fail on the busy lane alone.
  issue_answer(kIssue, 40);
  const BettingExecutionPrepareResult waiting = prepare(scheme("s2"));
  std::promise<void> held;
  std::promise<void> release;
  // Another thread takes the submit lane of the same platform and keeps it until release is set,
  // so the job below has to queue.
  std::thread holder([&] {
    auto lease = scheduler.lease("blueprint", PlatformRequestLane::Submit);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  SmartBettingSubmitJob job = job_of({waiting});
  // The short wait makes the job give up while the lane is still held; release is set only after
  // the run returns.
  job.queue_timeout_seconds = 0.05;
  const auto results = run(job);
  release.set_value();
  holder.join();
  EXPECT_TRUE(last.transient_not_sent);
  EXPECT_EQ(results[0].blocked_reason,
            "平台请求队列繁忙，本单确认尚未调用平台写接口；系统将重新核对期号后再处理。");
  EXPECT_EQ(stored(waiting.record->execution_id).status, LedgerStatus::Blocked);
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RealSubmitJobTest, OneMemberNoLongerPrecheckedRefusesTheWholeBatchUntouched) {
  const BettingExecutionPrepareResult a = prepare(scheme("s1"));
  const BettingExecutionPrepareResult b = prepare(scheme("s2", "22222 33333", 2));
  // Moves only the second member out of the prechecked state, as if another submit had already
  // picked it up.
  ASSERT_TRUE(ledger->mark_submit_batch_in_flight({b.record->execution_id}).success);
  // Taken after the marking above, so any byte written by the refused run would show as a
  // difference.
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  const auto results = run(job_of({a, b}));
  EXPECT_EQ(last.stage, RealSubmitStage::LedgerRefused);
  for (const auto& result : results) EXPECT_FALSE(result.success);
  // The first member could have been sent by itself, but the batch goes in flight as a whole or
  // not at all, so it stays prechecked.
  EXPECT_EQ(stored(a.record->execution_id).status, LedgerStatus::Prechecked);
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
  EXPECT_EQ(writes(), 0u);
}

TEST(RealSubmitOwnership, TheMembersMustAddUpToTheMergedOrder) {
  // Builds a preview whose payload lists the given number of request details, which is what the
  // ownership count adds up.
  auto preview = [](int details) {
    PlatformOrderPreviewSnapshot snapshot;
    PlatformJson list = PlatformJson::array();
    for (int i = 0; i < details; ++i) list.push_back({{"n", i}});
    snapshot.draft.platform_payload = {{"bet_numbers", list}};
    return snapshot;
  };
  // 2 and 1 add up to the 3 merged details, so the shares come back in member order.
  EXPECT_EQ(platform_merged_order_ownership(preview(3), {preview(2), preview(1)}),
            (std::vector<qint64>{2, 1}));
  // 2 and 2 make 4 against 3 merged details. The answer is an empty list and not a partial split,
  // so no id can go to the wrong member.
  EXPECT_TRUE(platform_merged_order_ownership(preview(3), {preview(2), preview(2)}).empty());
  EXPECT_TRUE(platform_merged_order_ownership(preview(3), {}).empty());
  // Without a detail list in the payload the number of items is used, here 4; a preview with
  // neither still counts as one order.
  PlatformOrderPreviewSnapshot items;
  items.draft.items.resize(4);
  EXPECT_EQ(platform_order_request_detail_count(items), 4);
  EXPECT_EQ(platform_order_request_detail_count(PlatformOrderPreviewSnapshot{}), 1);
}

}  // namespace
