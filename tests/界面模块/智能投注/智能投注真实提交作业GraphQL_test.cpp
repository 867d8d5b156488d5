/*
 * Runs the page's real submit job against the GraphQL fake and checks two decisions: whether a
 * refused order may be sent a second time, and what the ledger keeps when the answer to the write
 * is unclear. A test scripts the fake's answers, has a prechecked record and its prepared order
 * built, wraps them in a job and runs it to the end on the test's own thread. It then counts the
 * writes that reached the fake and reads the record back through a second ledger object opened on
 * the same directory. The record has to be in the ledger before the job runs, because the job
 * moves that record on rather than creating one.
 */
#include "界面模块/智能投注/智能投注真实提交作业.h"

#include "数据模块/betting_platforms/GraphQL平台夹具.h"
#include "数据模块/betting_platforms/execution_ledger_fixture.h"
#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "界面模块/智能投注/智能投注订单复核任务.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace 智能投注真实提交作业GraphQL_test {

// The page's real submit against the GraphQL fake: ruifeng logged in on its
// first line, a ledger of the test's own.
class GraphqlRealSubmitJobTest : public GraphQL平台夹具 {
 protected:
  // The fake's current issue, the draft and the ledger record share this value, so the job finds
  // the platform still on the issue the order was prepared for.
  static constexpr const char* kIssue = "20261217-0931";

  void SetUp() override {
    GraphQL平台夹具::SetUp();
    logged_in();
    // The journal lives in the temporary directory, whose path the tests use again to open a
    // second ledger on the same files.
    ledger = std::make_shared<BettingExecutionLedger>(ledger_fixture::journal_options(dir.path()));
    fake.设置数据("LotteryOrderRestriction",
                  {{"Config", {{"lottery_order_restriction", {{"total_bet_sum_limit", "0.10"}}}}}});
    fake.设置数据("CurrentLotteryIssue", {{"LotteryGame",
                                           {{"game_id", 376},
                                            {"lottery_cycle_now",
                                             {{"now_cycle_id", 88123},
                                              {"now_cycle_value", kIssue},
                                              {"now_cycle_count_down", 40}}}}}});
  }

  // A prepared real ruifeng order of its own scheme, its record stored prechecked.
  BettingExecutionPrepareResult prepared(const QString& scheme_id) {
    // The amounts agree with each other: 2 bets at a unit stake of 2 and multiple 1 make 4, which
    // is also the draft's total and the record's amount text. Change them together.
    PlatformOrderDraft draft;
    draft.platform_id = "ruifeng";
    draft.game_id = "376";
    draft.bet_no = kIssue;
    PlatformOrderItemDraft item;
    item.rule_id = "22";
    item.bet_number = "123 456";
    item.zhushu = 2;
    item.money_unit_label = "2元";
    item.unit_stake = Decimal(2);
    item.multiple = 1;
    item.money = Decimal(4);
    draft.items = {item};
    draft.allzhushu = 2;
    draft.allbetmoney = Decimal(4);
    draft.submit_ready = true;
    // The record repeats the draft's platform, game, rule and issue, so the order sent and the
    // record it is booked on describe the same bet.
    BettingExecutionLedgerRecord record;
    record.execution_id = new_execution_id();
    record.scheme_id = scheme_id;
    record.lottery_code = "trx_ffc";
    record.platform_id = "ruifeng";
    record.game_id = "376";
    record.rule_id = "22";
    record.issue_no = kIssue;
    record.mode = LedgerMode::Real;
    record.status = LedgerStatus::Prechecked;
    record.amount_text = "4";
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return one.
    EXPECT_TRUE(ledger->append_record(record).success);
    BettingExecutionPrepareResult out;
    out.success = true;
    out.mode = "real";
    out.platform_id = "ruifeng";
    out.safe_to_submit_real = true;
    out.line_id = "rf_domestic_01";
    out.record = record;
    PlatformOrderPreviewSnapshot preview;
    preview.platform_id = "ruifeng";
    preview.draft = draft;
    out.preview = preview;
    return out;
  }

  // One member only, so its own preview serves as the job's order and its order count is 1. Both
  // the record and the preview are dereferenced and must be set.
  SmartBettingSubmitJob job_of(const BettingExecutionPrepareResult& member) {
    SmartBettingSubmitJob job;
    job.members.push_back({QStringLiteral("bet-%1").arg(member.record->scheme_id), member, 1});
    job.order = *member.preview;
    job.context.platform_id = "ruifeng";
    job.context.line_id = "rf_domestic_01";
    // The balance of 1000 and the ceiling of 100 lie well above the stake of 4, so the money
    // checks let the order through to the write.
    job.context.wallet_balance = Decimal(1000);
    job.context.loss_ceiling = Decimal(100);
    job.context.confirmed_by_user = true;
    job.context.timeout_seconds = 1;
    // The empty deleter makes this a pointer that owns nothing: the fixture keeps the adapter, and
    // the job may not outlive it.
    job.adapter =
        std::shared_ptr<const PlatformAdapter>(ruifeng.get(), [](const PlatformAdapter*) {});
    job.scheduler = &scheduler;
    job.ledger = ledger;
    // Pauses the job asks for return at once, which keeps the retry case fast.
    job.sleep = [](double) {};
    return job;
  }

  // Reports page 1 of 1, so the records passed in are the whole history and no further page is
  // due.
  static PlatformJson history(PlatformJson records) {
    return {{"User",
             {{"personal_lottery_game_record_page",
               {{"record", std::move(records)}, {"page_data", {{"current", 1}, {"pages", 1}}}}}}}};
  }

  // Counts from the last clearing of the fake's request log, so a loop over cases clears the log
  // before it compares.
  std::size_t writes() const { return fake.操作次数("AddLotteryOrders"); }

  QTemporaryDir dir;
  std::shared_ptr<BettingExecutionLedger> ledger;
  PlatformRequestScheduler scheduler;
};

TEST_F(GraphqlRealSubmitJobTest, TheSafeRetryNeedsAnAnswerThatListsNoOrderOfTheIssue) {
  using Fault = GraphQL平台仿真::故障;
  const auto order = [](const char* id) {
    return PlatformJson{
        {"id", id}, {"game_id", 376}, {"game_cycle_value", kIssue}, {"order_status", "Wait"}};
  };
  // writes is the total for one job run: 1 is the first send alone, 2 adds the safe retry.
  struct Case {
    const char* name;
    std::function<void()> query;
    std::size_t writes;
  };
  const std::string read = "getPersonalLotteryGameRecord";
  // Only the readable, empty list allows a second write. One foreign order, two of them, or an
  // answer that cannot be read all leave it possible that the first write did create an order.
  const std::vector<Case> cases = {
      {"listed none", [&] { fake.设置数据(read, history(PlatformJson::array())); }, 2},
      {"listed one nobody owns", [&] { fake.设置数据(read, history({order("G1")})); }, 1},
      {"listed two nobody owns",
       [&] {
         fake.设置数据(read, history({order("G2"), order("G3")}));
       },
       1},
      {"failure envelope",
       [&] {
         fake.设置错误(read, PlatformJson::array({{{"message", "查询失败"}}}));
       },
       1},
      {"HTML page", [&] { fake.设置故障(read, Fault::非JSON页面); }, 1},
      {"no data", [&] { fake.设置故障(read, Fault::缺少data); }, 1},
      {"503", [&] { fake.设置故障(read, Fault::HTTP状态, 503); }, 1},
      {"cut off", [&] { fake.设置故障(read, Fault::断开); }, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.清空请求记录();
    // The fault is lifted before the case sets its own query answer; in the other order this line
    // would wipe out the fault the case needs.
    fake.设置故障(read, Fault::无);
    c.query();
    // This refusal stays in place for the retry too, which is why the record ends as Failed even
    // in the case with two writes.
    fake.设置错误("AddLotteryOrders",
                  PlatformJson::array({{{"message", "系统维护中，请稍后再试"}}}));
    const BettingExecutionPrepareResult member = prepared(QStringLiteral("g%1").arg(++n));
    const SmartBettingSubmitOutcome outcome = 执行真实提交作业(job_of(member));
    EXPECT_EQ(writes(), c.writes);
    // Shows that the order query really was made, so a count of one write comes from its answer
    // and not from a job that never asked.
    EXPECT_GT(fake.操作次数(read), 0u);
    EXPECT_EQ(outcome.safe_retry_performed, c.writes == 2);
    // A new ledger object reads the files again, so the check covers what was stored and not what
    // the job's ledger holds in memory.
    BettingExecutionLedger reader(ledger_fixture::journal_options(dir.path()));
    EXPECT_EQ(reader.get_record(member.record->execution_id)->status, LedgerStatus::Failed);
  }
}

// An unclear answer that names orders: the record keeps their digests, so
// the order query settles exactly those orders and nothing is sent again.
TEST_F(GraphqlRealSubmitJobTest, AnUnclearAnswerKeepsTheOrderIdsItNamed) {
  const PlatformJson busy = PlatformJson::array({{{"message", "系统繁忙"}}});
  const auto orders = [](const char* first, const char* second) {
    return PlatformJson{{"AddLotteryOrders", {{"order_ids", {first, second}}}}};
  };
  // Each case names orders of its own: one platform order belongs to one record.
  const struct {
    const char* name;
    int status;
    PlatformJson body;
    QStringList ids;
  } cases[] = {
      {"ids beside errors", 200, {{"data", orders("Y1", "Y2")}, {"errors", busy}}, {"Y1", "Y2"}},
      {"ids at 502", 502, {{"data", orders("Z1", "Z2")}}, {"Z1", "Z2"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same body is served with status 200 beside errors and with status 502, so the ids have
    // to be picked up from an answer that is not a success.
    fake.设置处理器("AddLotteryOrders", [&c](const GraphQL平台仿真::收到的请求&) {
      return GraphQL平台仿真::应答{c.status, c.body};
    });
    fake.清空请求记录();
    const BettingExecutionPrepareResult member = prepared(QStringLiteral("u%1").arg(++n));
    const SmartBettingSubmitOutcome outcome = 执行真实提交作业(job_of(member));
    // An answer that names orders must not lead to a second write, even though it also carries an
    // error or a failing status.
    EXPECT_EQ(writes(), 1u);
    ASSERT_EQ(outcome.members.size(), 1u);
    EXPECT_EQ(outcome.members[0].reason_kind, RealSubmitReasonKind::AnswerUnknown);
    BettingExecutionLedger reader(ledger_fixture::journal_options(dir.path()));
    const BettingExecutionLedgerRecord record = *reader.get_record(member.record->execution_id);
    EXPECT_EQ(record.status, LedgerStatus::ReceiptAmbiguous);
    // The digests are kept in the order of the answer: Y1 and Y2 give two entries and a count of
    // 2.
    EXPECT_EQ(record.platform_order_digests, (QStringList{platform_order_id_digest(c.ids[0]),
                                                          platform_order_id_digest(c.ids[1])}));
    EXPECT_EQ(record.platform_order_count, 2);
    // The stage stays Sent, so the record cannot later pass for an order that never left.
    EXPECT_EQ(record.submit_stage, SubmitStage::Sent);
    EXPECT_EQ(record.to_dict()["redacted_platform_summary"]["last_submit_attempt"]["summary"]
                              ["submit_outcome"],
              "answer_unknown");
  }
}

}  // namespace 智能投注真实提交作业GraphQL_test
