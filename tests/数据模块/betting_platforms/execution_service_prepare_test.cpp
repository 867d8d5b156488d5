/*
 * Checks what preparing an order decides and what it books, with nothing submitted. Most tests
 * take the fixture's passing request, spoil some fields and compare the flags, the text and the
 * kind of the result with the record on disk. A refusal on the platform side stops real mode,
 * while a simulation may go on and merely reports it. The last test calls the gate functions
 * directly, without service or fixture.
 */
#include "execution_service_fixture.h"

#include "数据模块/betting_platforms/execution_gates.h"

#include <functional>

namespace {

TEST_F(ExecutionServiceTest, APreparedRealOrderIsStoredPrecheckedWithItsSubmitContext) {
  PlatformExecutionPrepareRequest request = real_request();
  // Longer than the context keeps: of these 40 characters 32 are stored, and of the fingerprint's
  // 70 below 64. The padded amount is stored trimmed.
  request.pricing_key = QString(40, QLatin1Char('k'));
  request.pricing_label = "人民币";
  request.pricing_amount_text = " 10 ";
  request.account_fingerprint = QString(70, QLatin1Char('f'));
  const BettingExecutionPrepareResult prepared =
      service->prepare_platform_execution(five_star_scheme(), request);
  ASSERT_TRUE(prepared.success) << prepared.blocked_reason.toStdString();
  EXPECT_TRUE(prepared.safe_to_submit_real);
  EXPECT_FALSE(prepared.safe_to_continue_simulation);
  EXPECT_EQ(prepared.mode, "real");
  EXPECT_EQ(prepared.message, "真实投注提交前准备已通过；本步骤尚未向平台提交订单。");
  EXPECT_TRUE(prepared.currency_balance_known);
  EXPECT_EQ(prepared.feature_messages.size(), 14);
  ASSERT_TRUE(prepared.record);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::Prechecked);
  EXPECT_EQ(record.account_fingerprint, QString(64, QLatin1Char('f')));
  EXPECT_EQ(record.account_mode, "1980");
  const PlatformJson context = record.redacted_platform_summary["submit_context"];
  // Comparing vectors checks the order of the keys as well as their names, so an added, dropped or
  // moved key fails here.
  std::vector<std::string> keys;
  for (auto it = context.begin(); it != context.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"line_id", "account_mode", "currency_balance_known",
                                            "currency_label", "pricing_key", "pricing_label",
                                            "pricing_amount_text", "wallet_amount_text",
                                            "pricing_to_wallet_factor"}));
  EXPECT_EQ(context["pricing_key"], std::string(32, 'k'));
  EXPECT_EQ(context["pricing_amount_text"], "10");
  // Nothing in this test sets a factor, so "1" is what an untouched request yields.
  EXPECT_EQ(context["pricing_to_wallet_factor"], "1");
  EXPECT_EQ(writes(), 0u);  // preparing never writes to the platform
}

// The missing adapter ends the prepare before the ledger is reached, in both modes. Only the
// verdict differs: real mode fails, the simulation succeeds with the same sentence plus a note
// that it may go on.
TEST_F(ExecutionServiceTest, WithoutAnAdapterSimulationGoesOnAndTheLedgerIsUntouched) {
  PlatformExecutionPrepareRequest request = real_request();
  request.platform_id = "nowhere";
  const BettingExecutionPrepareResult real =
      service->prepare_platform_execution(five_star_scheme(), request);
  EXPECT_FALSE(real.success);
  EXPECT_EQ(real.message, "未找到对应投注平台适配器。");
  EXPECT_FALSE(real.safe_to_continue_simulation);
  request.mode = "simulation";
  const BettingExecutionPrepareResult simulated =
      service->prepare_platform_execution(five_star_scheme(), request);
  EXPECT_TRUE(simulated.success);
  EXPECT_TRUE(simulated.safe_to_continue_simulation);
  EXPECT_EQ(simulated.message, "未找到对应投注平台适配器。 Velqua模拟仍可继续。");
  EXPECT_FALSE(simulated.record);
  EXPECT_TRUE(ledger->load_records().empty());
}

TEST_F(ExecutionServiceTest, RealBlockReasonsComeInTheirOrderEachOnce) {
  PlatformExecutionPrepareRequest request = real_request();
  request.logged_in = false;
  request.real_mode_confirmed = false;
  // Too little for the order, so three gates refuse at once: login, confirmation and balance.
  request.currency_balance = Decimal(1);
  const BettingExecutionPrepareResult prepared =
      service->prepare_platform_execution(five_star_scheme(), request);
  EXPECT_FALSE(prepared.success);
  EXPECT_FALSE(prepared.safe_to_submit_real);
  // The balance sentence holds a "；" of its own and falls into two pieces here. Three reasons
  // therefore give at least four pieces, and the balance is checked below against the whole text
  // instead of a piece.
  const QStringList reasons = prepared.blocked_reason.split("；");
  ASSERT_GE(reasons.size(), 4) << prepared.blocked_reason.toStdString();
  EXPECT_EQ(reasons[0], "真实投注前必须先完成平台登录，并确认会话仍有效。");
  EXPECT_EQ(reasons[1], "真实投注必须经过用户明确确认和资金风险上限确认。");
  // `removeDuplicates` returns how many entries it removed, so 0 means no piece came twice. It
  // works on a copy, as the list is const.
  EXPECT_EQ(QStringList(reasons).removeDuplicates(), 0);
  ASSERT_TRUE(prepared.preview);
  // The expected sentence is built from the amount of the draft itself, so the test holds whatever
  // the scheme costs.
  const QString balance =
      balance_amount_block_reason(Decimal(1), prepared.preview->draft.allbetmoney, "CNY");
  ASSERT_FALSE(balance.isEmpty());
  EXPECT_TRUE(prepared.blocked_reason.endsWith(balance)) << prepared.blocked_reason.toStdString();
  EXPECT_TRUE(balance.contains("当前余额 1.000 CNY"));
  EXPECT_EQ(prepared.message, "真实投注准备被阻断：" + prepared.blocked_reason);
  // A refusal by the gates is still booked, as a Blocked record with its code, unlike a refusal by
  // the ledger itself.
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::Blocked);
  EXPECT_TRUE(record.precheck_block_codes.contains("real_gate_blocked"));
}

TEST_F(ExecutionServiceTest, AnUnreadBalanceBlocksRealModeWithTheCurrencyLabel) {
  int issue = 100;
  // The states an account snapshot shows instead of a balance, and a
  // platform's words that carry a number but are none: no amount read.
  for (const char* text : {"已登录", "未返回", "读取失败", "--", "", "约 1000 元"}) {
    SCOPED_TRACE(text);
    PlatformAccountSummary summary;
    summary.balance_text = text;
    // Fills the amount from the text. For each text in the list it must stay unset, also for the
    // last one, where digits stand between words.
    take_account_balance_amounts(summary);
    PlatformExecutionPrepareRequest request = real_request();
    // The key stays CNY while the label changes, which shows that the sentence takes its name from
    // the label.
    request.currency_label = "USDT";
    request.currency_balance = summary.balance_amount;
    // Each pass expects an issue of its own, 20261217101 to 20261217106, while the snapshot keeps
    // the first. Other reasons may thus join in, so the sentence is only searched for.
    request.expected_issue_no = QString("20261217%1").arg(++issue);
    const BettingExecutionPrepareResult prepared =
        service->prepare_platform_execution(five_star_scheme(), request);
    EXPECT_FALSE(prepared.currency_balance_known);
    EXPECT_TRUE(
        prepared.blocked_reason.contains("USDT余额尚未读取成功，不能进入真实投注提交链路。"))
        << prepared.blocked_reason.toStdString();
  }
}

// A refused real prepare says why in its kind, whatever its sentences say:
// a shortage and a run that no longer holds come first, and the issue's
// closing passes only when nothing else refuses.
TEST_F(ExecutionServiceTest, ARefusedRealPrepareCarriesTheKindOfItsReasons) {
  using Kind = RealSubmitReasonKind;
  struct Case {
    const char* name;
    // Runs after the request has its issue, and may replace the whole snapshot; the loop puts the
    // issue number right afterwards.
    std::function<void(PlatformExecutionPrepareRequest&)> arrange;
    Kind kind;
  };
  const Case cases[] = {
      {"passes", [](PlatformExecutionPrepareRequest&) {}, Kind::None},
      {"inside the closing window",
       [this](PlatformExecutionPrepareRequest& r) { r.issue_snapshot = issue_snapshot(2); },
       Kind::IssueClosing},
      {"sale closed",
       [this](PlatformExecutionPrepareRequest& r) {
         r.issue_snapshot = issue_snapshot();
         r.issue_snapshot->sale_open = false;
       },
       Kind::PassingNotSent},
      {"closing and logged out",
       [this](PlatformExecutionPrepareRequest& r) {
         // The same two seconds gave IssueClosing on their own above. With the login gone as well,
         // waiting for the next issue would not help, so the kind becomes GateRefused.
         r.issue_snapshot = issue_snapshot(2);
         r.logged_in = false;
       },
       Kind::GateRefused},
      {"the run no longer holds",
       [](PlatformExecutionPrepareRequest& r) {
         r.real_session_block_reason = "真实投注确认后的币种已变化，请重新开启自动投注。";
         // The confirmation gate refuses too, yet the ended run decides the kind.
         r.real_mode_confirmed = false;
       },
       Kind::ContextChanged},
      {"short balance, also logged out",
       [](PlatformExecutionPrepareRequest& r) {
         // Shortage and missing login together stay BalanceShort, whereas the unread balance in
         // the next case is no shortage and counts as a plain gate refusal.
         r.currency_balance = Decimal(1);
         r.logged_in = false;
       },
       Kind::BalanceShort},
      {"balance not read", [](PlatformExecutionPrepareRequest& r) { r.currency_balance.reset(); },
       Kind::GateRefused},
  };
  int issue = 300;
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    PlatformExecutionPrepareRequest request = real_request();
    // The cases get issues 20261217301 to 20261217307. Sharing one would let the open order of the
    // first case refuse the later ones in the ledger.
    request.expected_issue_no = QString("20261217%1").arg(++issue);
    request.issue_snapshot = issue_snapshot(40, request.expected_issue_no);
    item.arrange(request);
    // `issue_snapshot(2)` names the fixture's default issue. Without this line the mismatch with
    // the expected issue could add a reason the case is not about.
    if (request.issue_snapshot) request.issue_snapshot->issue_no = request.expected_issue_no;
    const BettingExecutionPrepareResult prepared =
        service->prepare_platform_execution(five_star_scheme(), request);
    EXPECT_EQ(prepared.reason_kind, item.kind) << prepared.blocked_reason.toStdString();
    EXPECT_EQ(prepared.safe_to_submit_real, item.kind == Kind::None);
  }
  // A second prepare of an open order: the ledger refused it before any write.
  PlatformExecutionPrepareRequest again = real_request();
  // This is the issue of the case that passed, whose order is still open in the ledger.
  again.expected_issue_no = "20261217301";
  again.issue_snapshot = issue_snapshot(40, again.expected_issue_no);
  EXPECT_EQ(service->prepare_platform_execution(five_star_scheme(), again).reason_kind,
            Kind::GateRefused);
}

// The refused result carries a Blocked record for the caller to show, but that record never
// reaches the ledger: the first order remains the single entry and keeps its claim.
TEST_F(ExecutionServiceTest, ASecondRealPrepareOfTheSameOrderIsRefusedAndNotStored) {
  const BettingExecutionPrepareResult first = prepare_real();
  const BettingExecutionPrepareResult second =
      service->prepare_platform_execution(five_star_scheme(), real_request());
  EXPECT_FALSE(second.success);
  ASSERT_TRUE(second.ledger_write);
  EXPECT_EQ(second.message, "真实投注准备被阻断：" + second.ledger_write->message);
  EXPECT_EQ(second.record->status, LedgerStatus::Blocked);
  EXPECT_EQ(ledger->load_records().size(), 1u);
}

// Unlike real mode, the simulation succeeds against an open record. It returns the record that is
// already there, recognisable by its execution id, in place of a new one.
TEST_F(ExecutionServiceTest, ASecondSimulatedPrepareOfAnOpenOrderLetsTheSimulationGoOn) {
  PlatformExecutionPrepareRequest request = real_request();
  request.mode = "simulation";
  const BettingExecutionPrepareResult first =
      service->prepare_platform_execution(five_star_scheme(), request);
  ASSERT_TRUE(first.record);
  const BettingExecutionPrepareResult second =
      service->prepare_platform_execution(five_star_scheme(), request);
  EXPECT_TRUE(second.success);
  EXPECT_TRUE(second.safe_to_continue_simulation);
  ASSERT_TRUE(second.ledger_write);
  EXPECT_EQ(second.message,
            "平台执行账本已有开放记录；Velqua模拟仍可继续。" + second.ledger_write->message);
  ASSERT_TRUE(second.record);
  EXPECT_EQ(second.record->execution_id, first.record->execution_id);
  EXPECT_EQ(ledger->load_records().size(), 1u);
}

// `success` speaks for the simulation alone. The stored record is Blocked with the same code a
// refused real order gets, so the ledger does not show a failed preview as one that passed.
TEST_F(ExecutionServiceTest, ASimulatedFailedPreviewIsStoredBlockedAndSimulationGoesOn) {
  PlatformExecutionPrepareRequest request = real_request();
  request.mode = "simulation";
  request.issue_snapshot = issue_snapshot(3);  // inside the closing window
  const BettingExecutionPrepareResult prepared =
      service->prepare_platform_execution(five_star_scheme(), request);
  EXPECT_TRUE(prepared.success);
  EXPECT_TRUE(prepared.safe_to_continue_simulation);
  EXPECT_FALSE(prepared.safe_to_submit_real);
  EXPECT_EQ(prepared.message, "Velqua模拟可继续；当前平台订单预览未通过，不能进入真实投注。");
  EXPECT_EQ(prepared.blocked_reason, prepared.preview->messages.join("；"));
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.status, LedgerStatus::Blocked);
  EXPECT_TRUE(record.precheck_block_codes.contains("real_gate_blocked"));
}

// Both gates return an empty text when they pass, and meeting the limit exactly passes: a balance
// of 12 pays for 12, and a ceiling of 12 admits 12.
TEST(ExecutionGates, BalanceTextsAndTheLossCeiling) {
  EXPECT_EQ(balance_amount_block_reason(Decimal(10), Decimal(12), "USDT"),
            "USDT余额不足，当前余额 10.000 USDT 小于本单预计扣款 12.000 USDT；本单不会提交到真实"
            "平台，请降低金额、减少方案或切换/补足币种后再试。");
  EXPECT_EQ(balance_amount_block_reason(Decimal(12), Decimal(12), "USDT"), "");
  // An unread balance passes this function, because the missing reading is reported by a check of
  // its own. An order that costs nothing passes as well.
  EXPECT_EQ(balance_amount_block_reason(std::nullopt, Decimal(12), "USDT"), "");
  EXPECT_EQ(balance_amount_block_reason(Decimal(5), Decimal(0), ""), "");
  EXPECT_TRUE(
      balance_amount_block_reason(Decimal(5), Decimal(6), "").startsWith("当前币种余额不足"));

  EXPECT_EQ(max_loss_block_reason(std::nullopt, Decimal(12)),
            "真实投注必须提供有效的最大可损失金额。");
  // An amount that cannot be read is refused instead of counting as zero, which would pass under
  // whatever ceiling is set.
  EXPECT_EQ(max_loss_block_reason(Decimal(10), std::nullopt), "订单金额无法识别，不能真实提交。");
  // A ceiling of zero is refused as invalid in itself, before it is compared with the 12.
  EXPECT_EQ(max_loss_block_reason(Decimal(0), Decimal(12)), "最大可损失金额必须大于 0。");
  EXPECT_EQ(max_loss_block_reason(Decimal(10), Decimal(12)), "本单金额 12 已超过最大可损失 10。");
  EXPECT_EQ(max_loss_block_reason(Decimal(12), Decimal(12)), "");
}

}  // namespace
