#include "界面模块/智能投注/智能投注真实提交作业.h"

#include "数据模块/betting_platforms/ledger_record.h"
#include "真实投注平台夹具.h"

#include <future>
#include <thread>

namespace {

using Fault = 投注平台仿真::路径故障;

class RealSubmitJobTest : public 真实投注平台夹具 {
 protected:
  SmartBettingSubmitJob job_of(const std::vector<BettingExecutionPrepareResult>& prepared) {
    SmartBettingSubmitJob job;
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
      for (std::size_t i = 0; i < ownership.size(); ++i) job.members[i].order_count = ownership[i];
    }
    job.context.platform_id = "blueprint";
    job.context.line_id = "l0";
    job.context.wallet_key = "CNY";
    job.context.wallet_label = "CNY";
    job.context.wallet_balance_text = "1000";
    job.context.loss_ceiling = Decimal(100);
    job.context.confirmed_by_user = true;
    job.adapter = adapter();
    job.scheduler = &scheduler;
    job.ledger = ledger;
    job.sleep = [this](double seconds) { waits.push_back(seconds); };
    return job;
  }

  std::vector<BettingExecutionSubmitResult> run(const SmartBettingSubmitJob& job) {
    const SmartBettingSubmitOutcome outcome = 执行真实提交作业(job);
    last = outcome;
    return 写回真实提交结果(job, outcome);
  }

  std::vector<double> waits;
  SmartBettingSubmitOutcome last;
};

TEST_F(RealSubmitJobTest, OneSchemeIsSentOnceAfterTheIssueCheckAndWaitsForTheDraw) {
  const BettingExecutionPrepareResult prepared = prepare(scheme("s1"));
  const auto results = run(job_of({prepared}));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].success) << results[0].message.toStdString();
  EXPECT_EQ(results[0].message, "真实订单已提交，正在正常等待开奖。");
  EXPECT_EQ(writes(), 1u);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, "accepted_wait_draw");
  EXPECT_EQ(record.platform_order_digest, platform_order_id_digest("880001"));
  EXPECT_EQ(record.platform_order_hint, "88***01");
  // The issue was read again on the submit's turn, right before the write.
  const auto log = paths();
  const auto write_at = std::find(log.begin(), log.end(), "/api/bet/add");
  ASSERT_NE(write_at, log.end());
  EXPECT_NE(std::find(log.begin(), write_at, "/api/game/open_time"), write_at);
  EXPECT_FALSE(ledger_fixture::file_bytes(ledger->journal_path()).contains("880001"));
}

TEST_F(RealSubmitJobTest, EveryMemberIsInFlightOnDiskBeforeTheWriteArrives) {
  const BettingExecutionPrepareResult a = prepare(scheme("s1"));
  const BettingExecutionPrepareResult b = prepare(scheme("s2", "22222 33333", 2));
  std::vector<QString> seen;
  fake.设置处理器("/api/bet/add", [&](const 投注平台仿真::收到的请求&) {
    // What a second reader of the files sees while the platform handles the write.
    seen = {stored(a.record->execution_id).status, stored(b.record->execution_id).status};
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"bet_ids", {"70001", "70002"}}}}}, {}};
  });
  const SmartBettingSubmitJob job = job_of({a, b});
  ASSERT_EQ(job.expected_order_count(), 2);
  const auto results = run(job);
  EXPECT_EQ(seen, (std::vector<QString>{"submit_in_flight", "submit_in_flight"}));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].success && results[1].success) << results[1].message.toStdString();
  EXPECT_EQ(writes(), 1u);
  // The ids go back by ownership, one request detail each.
  const BettingExecutionLedgerRecord first = stored(a.record->execution_id);
  const BettingExecutionLedgerRecord second = stored(b.record->execution_id);
  EXPECT_EQ(first.platform_order_digests, QStringList{platform_order_id_digest("70001")});
  EXPECT_EQ(second.platform_order_digests, QStringList{platform_order_id_digest("70002")});
  EXPECT_EQ(first.status, "accepted_wait_draw");
  EXPECT_EQ(second.status, "accepted_wait_draw");
  const PlatformJson& summary = second.redacted_platform_summary["last_submit_attempt"]["summary"];
  EXPECT_EQ(summary["merged_batch_member_index"], 2);
  EXPECT_EQ(summary["merged_batch_order_count"], 2);
}

TEST_F(RealSubmitJobTest, AnIdCountThatDoesNotFitWaitsForAPerson) {
  const BettingExecutionPrepareResult a = prepare(scheme("s1"));
  const BettingExecutionPrepareResult b = prepare(scheme("s2", "22222 33333", 2));
  write_answer({"70001"});
  const auto results = run(job_of({a, b}));
  EXPECT_TRUE(last.order_id_count_mismatch);
  for (const auto& result : results) {
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message,
              "平台已受理合并订单，但子订单回执数量不一致：本次请求明细 2 条，平台返回 1 "
              "个订单号。本批已暂停，需要人工复核。");
    const BettingExecutionLedgerRecord record = stored(result.execution_id);
    EXPECT_EQ(record.status, "unknown");
    EXPECT_TRUE(record.manual_review_required());
  }
  EXPECT_EQ(writes(), 1u);
}

TEST_F(RealSubmitJobTest, ALostOrLateAnswerIsReceiptAmbiguousAndNeverSentAgain) {
  int issue = 200;
  for (const Fault fault : {Fault::断开, Fault::超时}) {
    SCOPED_TRACE(int(fault));
    fake.清空请求记录();
    const std::string number = "20261217" + std::to_string(++issue);
    issue_answer(number, 40);
    const BettingExecutionPrepareResult prepared =
        prepare(scheme("s1"), QString::fromStdString(number));
    fake.设置路径故障("/api/bet/add", fault, 3000);
    SmartBettingSubmitJob job = job_of({prepared});
    job.context.timeout_seconds = 1;
    const auto results = run(job);
    EXPECT_EQ(last.stage, SmartBettingSubmitStage::已发送);
    EXPECT_FALSE(last.submit_error_type.isEmpty());
    EXPECT_FALSE(last.safe_retry_performed);
    EXPECT_EQ(results[0].message, "真实提交请求异常，需要先只读查单确认平台是否形成订单。");
    EXPECT_EQ(stored(prepared.record->execution_id).status, "receipt_ambiguous");
    // The same job again (a retry by mistake, a second click): refused on disk.
    fake.设置路径故障("/api/bet/add", Fault::无);
    const SmartBettingSubmitOutcome again = 执行真实提交作业(job);
    EXPECT_EQ(again.stage, SmartBettingSubmitStage::账本拒绝);
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(stored(prepared.record->execution_id).status, "receipt_ambiguous");
  }
}

// An adapter whose transport throws once the write is on its way.
class ThrowingBlueprint : public BlueprintPlatformAdapter {
 public:
  using BlueprintPlatformAdapter::BlueprintPlatformAdapter;
  PlatformOperationResult submit_order(const PlatformOrderDraft&, const PlatformSubmitOptions&,
                                       const 取消令牌&) const override {
    ++calls;
    throw std::runtime_error("connection reset");
  }
  mutable int calls = 0;
};

TEST_F(RealSubmitJobTest, AnExceptionAroundTheWriteIsReceiptAmbiguousNeverFailed) {
  const BettingExecutionPrepareResult prepared = prepare(scheme("s1"));
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  auto throwing = std::make_shared<ThrowingBlueprint>(dependencies);
  SmartBettingSubmitJob job = job_of({prepared});
  job.adapter = throwing;
  const auto results = run(job);
  EXPECT_EQ(throwing->calls, 1);
  EXPECT_FALSE(results[0].success);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, "receipt_ambiguous");
  EXPECT_FALSE(record_confirms_platform_write_not_sent(record));
}

TEST_F(RealSubmitJobTest, AnUnreadableOutcomeIsAmbiguousThenWaitsForAPerson) {
  const BettingExecutionPrepareResult prepared = prepare(scheme("s1"));
  const SmartBettingSubmitJob job = job_of({prepared});
  ASSERT_TRUE(ledger->mark_submit_batch_in_flight({prepared.record->execution_id}).success);
  const auto results = 写回无法读取的提交结果(job);
  EXPECT_EQ(results[0].message, "真实提交结果格式异常，需要人工复核。");
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, "unknown");
  EXPECT_TRUE(record.manual_review_required());
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RealSubmitJobTest, OnlyAConfirmedTemporaryRefusalWithNoOrderIsRetriedAndOnlyOnce) {
  const auto refuse = [this](const char* message) {
    fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", message}});
  };
  struct Case {
    const char* name;
    std::function<void()> platform;
    bool order_on_platform;
    std::size_t writes;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"maintenance, no order on the platform", [&] { refuse("系统维护中，请稍后再试"); }, false, 2,
       "failed"},
      {"maintenance, the order exists after all", [&] { refuse("系统维护中，请稍后再试"); }, true,
       1, "failed"},
      {"a refusal of another kind", [&] { refuse("可用余额不足"); }, false, 1, "failed"},
      {"maintenance, then accepted",
       [&] {
         auto calls = std::make_shared<int>(0);
         fake.设置处理器("/api/bet/add", [calls](const 投注平台仿真::收到的请求&) {
           if (++*calls == 1) {
             return 投注平台仿真::应答{200, {{"code", 1}, {"msg", "系统维护中，请稍后再试"}}, {}};
           }
           return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"bet_id", "880010"}}}}, {}};
         });
       },
       false, 2, "accepted_wait_draw"},
  };
  int issue = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.清空请求记录();
    const std::string number = "20261217" + std::to_string(issue++);
    issue_answer(number, 40);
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

TEST_F(RealSubmitJobTest, TheFinalMoneyGatesRefuseInsideTheLeaseAndBookNothingSent) {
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
      {"balance too low", [](auto& c) { c.wallet_balance_text = "0.1"; }, "CNY余额不足"},
      {"balance unread", [](auto& c) { c.wallet_balance_text = "读取失败"; },
       "CNY余额尚未读取成功"},
      {"not confirmed", [](auto& c) { c.confirmed_by_user = false; },
       "真实投注必须由用户在软件内明确确认。"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BettingExecutionPrepareResult prepared =
        prepare(scheme(QStringLiteral("gate-%1").arg(++n)));
    SmartBettingSubmitJob job = job_of({prepared});
    c.change(job.context);
    const auto results = run(job);
    EXPECT_EQ(last.stage, SmartBettingSubmitStage::未发送);
    EXPECT_TRUE(last.blocked_reason.startsWith(c.reason_start))
        << last.blocked_reason.toStdString();
    EXPECT_EQ(results[0].message, "真实提交未执行：" + last.blocked_reason);
    const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
    EXPECT_EQ(record.status, "blocked");
    EXPECT_TRUE(record_confirms_platform_write_not_sent(record));
  }
  EXPECT_EQ(writes(), 0u);
  EXPECT_EQ(fake.请求次数("/api/game/open_time"), 0u);
}

TEST_F(RealSubmitJobTest, AMovedIssueOrABusyLaneIsProvablyNotSent) {
  const BettingExecutionPrepareResult moved = prepare(scheme("s1"));
  issue_answer("20261217102", 40);
  run(job_of({moved}));
  EXPECT_TRUE(last.transient_not_sent);
  EXPECT_EQ(last.blocked_reason,
            "平台当前期号已变化：预审期号 20261217101，当前期号 20261217102，本单不会提交。");
  EXPECT_TRUE(record_confirms_platform_write_not_sent(stored(moved.record->execution_id)));

  issue_answer(kIssue, 40);
  const BettingExecutionPrepareResult waiting = prepare(scheme("s2"));
  std::promise<void> held;
  std::promise<void> release;
  std::thread holder([&] {
    auto lease = scheduler.lease("blueprint", PlatformRequestLane::Submit);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  SmartBettingSubmitJob job = job_of({waiting});
  job.queue_timeout_seconds = 0.05;
  const auto results = run(job);
  release.set_value();
  holder.join();
  EXPECT_TRUE(last.transient_not_sent);
  EXPECT_EQ(results[0].blocked_reason,
            "平台请求队列繁忙，本单确认尚未调用平台写接口；系统将重新核对期号后再处理。");
  EXPECT_EQ(stored(waiting.record->execution_id).status, "blocked");
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RealSubmitJobTest, OneMemberNoLongerPrecheckedRefusesTheWholeBatchUntouched) {
  const BettingExecutionPrepareResult a = prepare(scheme("s1"));
  const BettingExecutionPrepareResult b = prepare(scheme("s2", "22222 33333", 2));
  ASSERT_TRUE(ledger->mark_submit_batch_in_flight({b.record->execution_id}).success);
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  const auto results = run(job_of({a, b}));
  EXPECT_EQ(last.stage, SmartBettingSubmitStage::账本拒绝);
  for (const auto& result : results) EXPECT_FALSE(result.success);
  EXPECT_EQ(stored(a.record->execution_id).status, "prechecked");
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
  EXPECT_EQ(writes(), 0u);
}

TEST(RealSubmitOwnership, TheMembersMustAddUpToTheMergedOrder) {
  auto preview = [](int details) {
    PlatformOrderPreviewSnapshot snapshot;
    PlatformJson list = PlatformJson::array();
    for (int i = 0; i < details; ++i) list.push_back({{"n", i}});
    snapshot.draft.platform_payload = {{"bet_numbers", list}};
    return snapshot;
  };
  EXPECT_EQ(platform_merged_order_ownership(preview(3), {preview(2), preview(1)}),
            (std::vector<qint64>{2, 1}));
  EXPECT_TRUE(platform_merged_order_ownership(preview(3), {preview(2), preview(2)}).empty());
  EXPECT_TRUE(platform_merged_order_ownership(preview(3), {}).empty());
  PlatformOrderPreviewSnapshot items;
  items.draft.items.resize(4);
  EXPECT_EQ(platform_order_request_detail_count(items), 4);
  EXPECT_EQ(platform_order_request_detail_count(PlatformOrderPreviewSnapshot{}), 1);
}

}  // namespace
