#include "智能投注订单结算夹具.h"
#include "界面模块/智能投注/智能投注平台任务.h"

namespace 智能投注停止策略_test {

using namespace 订单结算夹具;
using betting_engine_records::BetRecord;

class StopPolicy : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    real_run = true;
    bet.record_id = QStringLiteral("rec-1");
    bet.scheme_id = QStringLiteral("s-1");
    bet.issue_number = QStringLiteral("20261217101");
  }

  // A ledger record of the bet as the execution service leaves it.
  BettingExecutionLedgerRecord ledger_record(LedgerStatus status, bool sent, bool answered,
                                             bool ambiguous = false, bool reference = false) const {
    BettingExecutionLedgerRecord record;
    record.execution_id = QStringLiteral("exec-1");
    record.scheme_id = bet.scheme_id;
    record.platform_id = QStringLiteral("blueprint");
    record.issue_no = bet.issue_number;
    record.mode = LedgerMode::Real;
    record.status = status;
    if (reference) record.platform_order_hint = QStringLiteral("88***01");
    record.redacted_platform_summary["last_submit_attempt"] = {
        {"request_sent", sent},
        {"response_received", answered},
        {"order_acceptance_ambiguous", ambiguous}};
    return BettingExecutionLedgerRecord::from_dict(record.to_dict());
  }
  BettingExecutionSubmitResult failed_submit(const QString& reason,
                                             const BettingExecutionLedgerRecord& record) const {
    BettingExecutionSubmitResult submit;
    submit.success = false;
    submit.blocked_reason = reason;
    submit.record = record;
    return submit;
  }
  BettingExecutionPrepareResult prepared_for(
      const BettingExecutionLedgerRecord& record, const QString& refused = {},
      RealSubmitReasonKind kind = RealSubmitReasonKind::None) const {
    BettingExecutionPrepareResult prepared;
    prepared.success = refused.isEmpty();
    prepared.blocked_reason = refused;
    prepared.reason_kind = kind;
    prepared.safe_to_submit_real = refused.isEmpty();
    prepared.record = record;
    return prepared;
  }
  bool run(const BettingExecutionPrepareResult& prepared,
           const BettingExecutionSubmitResult* submit) {
    return concern->执行失败策略(bet, &prepared, submit);
  }
  // The current issue on sale with the seconds left.
  void on_sale(qint64 remaining) {
    PlatformIssueSnapshot issue;
    issue.platform_id = QStringLiteral("blueprint");
    issue.game_id = QStringLiteral("203");
    issue.issue_no = bet.issue_number;
    issue.remain_seconds = remaining;
    issue.sale_open = true;
    access.issue = issue;
    access.remaining = remaining;
  }
  bool stopped() const { return page.to_simulation > 0 && page.switch_off > 0; }

  BetRecord bet;
};

TEST_F(StopPolicy, 已发出并明确失败的余额不足撤回记录并停机) {
  const auto record = ledger_record(LedgerStatus::Failed, true, true);
  const auto submit = failed_submit(QStringLiteral("可用余额不足"), record);
  EXPECT_TRUE(run(prepared_for(record), &submit));
  EXPECT_TRUE(stopped());
  EXPECT_EQ(page.real.dropped, QStringList{"rec-1"}) << "withdrawn: no order exists";
  EXPECT_TRUE(page.said(QStringLiteral("实际扣款钱包余额不足，自动投注已停止")));
  EXPECT_GT(page.real.resets, 0);
  advance(0);
  ASSERT_EQ(page.dialogs.warnings.size(), 1);
  // The prompt of every refused real start, with no detail of its own.
  EXPECT_EQ(page.dialogs.warnings.front(),
            QStringLiteral("真实投注未启动|当前真实投注预审未通过，真实投注未启动。当前只可以进行"
                           "模拟投注。\n\n系统不会自动改为模拟投注。如需模拟，请主动勾选“模拟"
                           "投注”，再点击“开启自动投注”。"));
  EXPECT_TRUE(page.statuses.back().startsWith(QStringLiteral("实际扣款钱包余额不足")));
}

TEST_F(StopPolicy, 回执不明的余额不足停机但保留记录) {
  const auto record = ledger_record(LedgerStatus::ReceiptAmbiguous, true, false, true);
  const auto submit = failed_submit(QStringLiteral("余额不足"), record);
  EXPECT_TRUE(run(prepared_for(record), &submit));
  EXPECT_TRUE(stopped());
  EXPECT_TRUE(page.real.dropped.isEmpty()) << "an order may exist: never withdrawn";
}

TEST_F(StopPolicy, 各失败类别的处理) {
  using Kind = RealSubmitReasonKind;
  struct Case {
    const char* name;
    QString reason;
    BettingExecutionLedgerRecord record;
    bool with_submit;  // else a refused prepare of the kind below
    bool stops;
    QString status;
    int failovers;
    bool deferred;
    Kind prepare_kind = Kind::None;
  };
  const Case cases[] = {
      {"near close, not sent", QStringLiteral("距离封盘只剩 2 秒，本单不提交"),
       ledger_record(LedgerStatus::Blocked, false, false), false, false,
       QStringLiteral("本单确认未发出，当前期已不可安全提交"), 0, true, Kind::IssueClosing},
      {"busy, not sent, time left", QStringLiteral("平台繁忙，请稍后再试"),
       ledger_record(LedgerStatus::Blocked, false, false), false, false,
       QStringLiteral("正在自动重试当前期"), 0, false, Kind::PassingNotSent},
      {"context gone", QStringLiteral("真实投注确认已失效，请重新确认"),
       ledger_record(LedgerStatus::Blocked, false, false), false, true,
       QStringLiteral(
           "自动投注已停止：真实投注确认已失效，请重新确认 请处理后重新预审并手动开启。"),
       0, false, Kind::ContextChanged},
      // Our own refusal that reads like a platform's minimum is told as it is.
      {"own gate, minimum words", QStringLiteral("玩法 一星 尚未登记平台最低投注额约束。"),
       ledger_record(LedgerStatus::Blocked, false, false), false, true,
       QStringLiteral("自动投注已停止：玩法 一星 尚未登记平台最低投注额约束。"), 0, false,
       Kind::GateRefused},
      // Our own refusal that names the line is no line fault.
      {"own gate, line words", QStringLiteral("当前线路的订单查询未验收。"),
       ledger_record(LedgerStatus::Blocked, false, false), false, true,
       QStringLiteral("自动投注已停止：当前线路的订单查询未验收。"), 0, false, Kind::GateRefused},
      {"play refused", QStringLiteral("玩法错误"), ledger_record(LedgerStatus::Failed, true, true),
       true, true, QStringLiteral("自动投注已停止：平台拒绝本单：玩法"), 0, false},
      {"receipt unknown", QStringLiteral("提交超时，回执未知"),
       ledger_record(LedgerStatus::ReceiptAmbiguous, true, false, true), true, false,
       QStringLiteral("本期订单回执正在后台只读核对"), 0, false},
      {"network, order exists", QStringLiteral("网络连接中断"),
       ledger_record(LedgerStatus::Failed, true, true, false, true), true, false,
       QStringLiteral("检测到平台线路异常"), 1, false},
      {"anything else", QStringLiteral("平台返回了奇怪的答复"),
       ledger_record(LedgerStatus::Failed, true, true, false, true), true, false,
       QStringLiteral("本期订单回执正在后台只读核对"), 0, false},
  };
  on_sale(10);
  for (const Case& item : cases) {
    page.statuses.clear();
    page.to_simulation = page.switch_off = 0;
    page.real.deferred.clear();
    page.session.failover_starts = 0;
    page.session.measuring = false;
    concern->停止策略().运行代次推进();
    const auto prepared = item.with_submit
                              ? prepared_for(item.record)
                              : prepared_for(item.record, item.reason, item.prepare_kind);
    const auto submit = failed_submit(item.reason, item.record);
    EXPECT_EQ(run(prepared, item.with_submit ? &submit : nullptr), item.stops) << item.name;
    EXPECT_EQ(stopped(), item.stops) << item.name;
    EXPECT_TRUE(page.said(item.status))
        << item.name << ": " << page.statuses.join("|").toStdString();
    EXPECT_EQ(page.session.failover_starts, item.failovers) << item.name;
    EXPECT_EQ(!page.real.deferred.isEmpty(), item.deferred) << item.name;
  }
}

// The service's kind decides, whatever its sentence says: a refusal of our
// own ledger that mentions "重复提交" is no platform's duplicate order, a
// sentence without any known fragment still stops when a gate refused.
TEST_F(StopPolicy, 提交结果按原因类别处理而不读句子) {
  using Kind = RealSubmitReasonKind;
  struct Case {
    const char* name;
    Kind kind;
    QString reason;
    BettingExecutionLedgerRecord record;
    bool stops;
    QString status;
    bool results_dropped;  // the balance stop drops the kept submit results
  };
  const QString isolated = QStringLiteral("本期订单回执正在后台只读核对");
  const Case cases[] = {
      {"ledger refused", Kind::LedgerRefused,
       QStringLiteral("该真实订单已经进入过提交链路，必须先只读查单，禁止重复提交。"),
       ledger_record(LedgerStatus::AcceptedWaitDraw, true, true, false, true), false, isolated,
       false},
      {"balance short", Kind::BalanceShort, QStringLiteral("本单预计扣款超过钱包可用金额"),
       ledger_record(LedgerStatus::Blocked, false, false), true,
       QStringLiteral("实际扣款钱包余额不足，自动投注已停止"), true},
      {"context changed", Kind::ContextChanged, QStringLiteral("钱包读数未就绪"),
       ledger_record(LedgerStatus::Blocked, false, false), true,
       QStringLiteral("自动投注已停止：钱包读数未就绪"), false},
      {"answer unknown", Kind::AnswerUnknown, QStringLiteral("余额不足"),
       ledger_record(LedgerStatus::ReceiptAmbiguous, true, false, true), false, isolated, false},
  };
  on_sale(10);
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    page.statuses.clear();
    page.to_simulation = page.switch_off = 0;
    page.real.dropped.clear();
    concern->停止策略().运行代次推进();
    BettingExecutionSubmitResult submit = failed_submit(item.reason, item.record);
    submit.reason_kind = item.kind;
    EXPECT_EQ(run(prepared_for(item.record), &submit), item.stops);
    EXPECT_EQ(stopped(), item.stops);
    EXPECT_TRUE(page.said(item.status)) << page.statuses.join("|").toStdString();
    EXPECT_EQ(page.real.dropped == QStringList{"rec-1"}, item.results_dropped);
  }
}

TEST_F(StopPolicy, 回执不明时一秒半后只读复查) {
  const auto order = real_order(bet.issue_number);
  store({order});
  auto record = order;
  record.status = LedgerStatus::ReceiptAmbiguous;
  const auto submit = failed_submit(QStringLiteral("提交超时"), record);
  const int before = queries_of(bet.issue_number.toStdString());
  EXPECT_FALSE(run(prepared_for(record), &submit));
  advance(1400);
  EXPECT_EQ(queries_of(bet.issue_number.toStdString()), before);
  advance(200);
  EXPECT_EQ(queries_of(bet.issue_number.toStdString()), before + 1);
  EXPECT_EQ(page.session.failover_starts, 0);
}

TEST_F(StopPolicy, 同一执行只换线一次且换线请求遇到测速时排队) {
  const auto record = ledger_record(LedgerStatus::Failed, true, true, false, true);
  const auto submit = failed_submit(QStringLiteral("线路连接失败"), record);
  page.session.measuring = true;  // the periodic measurement runs
  run(prepared_for(record), &submit);
  EXPECT_EQ(page.session.failover_starts, 0);
  EXPECT_TRUE(concern->停止策略().换线已排队());
  run(prepared_for(record), &submit);
  // The running measurement ends: the queued failover starts then, once.
  page.session.measuring = false;
  concern->线路测速结束(SmartBettingLineReason::周期, false);
  EXPECT_EQ(page.session.failover_starts, 1);
  concern->线路测速结束(SmartBettingLineReason::周期, false);
  EXPECT_EQ(page.session.failover_starts, 1);
  concern->线路测速结束(SmartBettingLineReason::故障切换, true);
  EXPECT_FALSE(concern->停止策略().换线进行中());
  EXPECT_TRUE(page.said(QStringLiteral("平台线路异常处理完成（已切换到业务检查通过的新线路）")));
  // The same execution never fails over twice.
  run(prepared_for(record), &submit);
  EXPECT_EQ(page.session.failover_starts, 1);
}

TEST_F(StopPolicy, 订单复核失败只隔离从不停机) {
  BettingExecutionOrderRefreshResult result;
  result.success = true;
  result.record = ledger_record(LedgerStatus::Failed, true, true, false, true);
  result.record->query_status = QStringLiteral("failed");
  EXPECT_FALSE(concern->停止策略().订单复核策略(result));
  EXPECT_FALSE(stopped());
  EXPECT_TRUE(page.said(QStringLiteral("本期订单回执正在后台只读核对")));
}

TEST_F(StopPolicy, 模拟运行中什么都不做) {
  real_run = false;
  const auto record = ledger_record(LedgerStatus::Failed, true, true);
  const auto submit = failed_submit(QStringLiteral("余额不足"), record);
  EXPECT_FALSE(run(prepared_for(record), &submit));
  EXPECT_FALSE(stopped());
  EXPECT_TRUE(page.statuses.isEmpty());
}

TEST(StopPolicyEvidence, 无平台订单的证明) {
  struct Case {
    const char* name;
    LedgerStatus status;
    PlatformJson summary;
    bool reference;
    bool with_submit;
    bool proven;
  };
  const Case cases[] = {
      {"refused before sending",
       LedgerStatus::Blocked,
       {{"last_submit_attempt", {{"request_sent", false}}}},
       false,
       true,
       true},
      {"sent and refused",
       LedgerStatus::Failed,
       {{"last_submit_attempt", {{"request_sent", true}, {"response_received", true}}}},
       false,
       true,
       true},
      {"sent, no answer",
       LedgerStatus::Failed,
       {{"last_submit_attempt", {{"request_sent", true}, {"response_received", false}}}},
       false,
       true,
       false},
      {"ambiguous",
       LedgerStatus::Failed,
       {{"last_submit_attempt",
         {{"request_sent", true},
          {"response_received", true},
          {"order_acceptance_ambiguous", true}}}},
       false,
       true,
       false},
      {"in flight unknown",
       LedgerStatus::Blocked,
       {{"submit_in_flight", {{"request_state", "unknown"}}}},
       false,
       false,
       false},
      {"has a hint",
       LedgerStatus::Failed,
       {{"last_submit_attempt", {{"request_sent", true}, {"response_received", true}}}},
       true,
       true,
       false},
      {"prechecked, not submitted", LedgerStatus::Prechecked, PlatformJson::object(), false, false,
       true},
  };
  for (const Case& item : cases) {
    BettingExecutionLedgerRecord record;
    record.mode = LedgerMode::Real;
    record.status = item.status;
    record.redacted_platform_summary = item.summary;
    if (item.reference) record.platform_order_hint = QStringLiteral("88***01");
    record = BettingExecutionLedgerRecord::from_dict(record.to_dict());
    BettingExecutionPrepareResult prepared;
    prepared.record = record;
    BettingExecutionSubmitResult submit;
    submit.record = record;
    EXPECT_EQ(failure_confirms_no_platform_order(&prepared, item.with_submit ? &submit : nullptr),
              item.proven)
        << item.name;
  }
}

}  // namespace 智能投注停止策略_test
