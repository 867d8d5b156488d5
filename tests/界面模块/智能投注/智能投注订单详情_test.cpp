/*
 * Checks what the order detail dialog shows and when it may ask the platform for an order's state.
 * The first tests call the text, reason and geometry functions directly, without a login. The
 * OrderDetail tests put a record into the ledger and a matching row into a table, open the dialog
 * from that row through the concern, then compare the dialog's text, the page's statuses and the
 * number of queries the fake order book received. One of them runs the dialog and the execution
 * service over the same stored records to show that both give the same answer.
 */
#include "智能投注订单结算夹具.h"

#include "support/界面观看.h"
#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "界面模块/智能投注/智能投注订单详情.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace 智能投注订单详情_test {

using namespace 订单结算夹具;

// The masked hint is the only order reference this record can have: with hint false, nothing ties
// it to a platform order.
BettingExecutionLedgerRecord ledger_of(const QString& mode, LedgerStatus status, bool hint) {
  BettingExecutionLedgerRecord record;
  record.execution_id = QStringLiteral("exec-1");
  record.platform_id = QStringLiteral("blueprint");
  record.game_id = QStringLiteral("203");
  record.issue_no = QStringLiteral("20261217101");
  record.mode = parse_ledger_mode(mode);
  record.status = status;
  if (hint) record.platform_order_hint = QStringLiteral("88***01");
  return record;
}

TEST(OrderDetailText, 刷新阻断原因按顺序) {
  auto adapter_for = [](const QString& id) { return id == QStringLiteral("blueprint"); };
  // The three login views after this one each differ in one respect: logged out, logged in on
  // another platform, or without an adapter for the order's platform.
  const SmartBettingOrderLoginView in{true, QStringLiteral("blueprint"), adapter_for};
  const SmartBettingOrderLoginView out{false, {}, adapter_for};
  const SmartBettingOrderLoginView other{true, QStringLiteral("huizhong"), adapter_for};
  const SmartBettingOrderLoginView no_adapter{true, QStringLiteral("blueprint"),
                                              [](const QString&) { return false; }};
  // The record is taken by value, so blanking the chosen field leaves the shared record untouched
  // for the cases that follow.
  auto without = [](BettingExecutionLedgerRecord record,
                    QString BettingExecutionLedgerRecord::*field) {
    record.*field = QString();
    return record;
  };
  const auto real = ledger_of("real", LedgerStatus::AcceptedWaitDraw, true);
  struct Case {
    std::optional<BettingExecutionLedgerRecord> record;
    SmartBettingOrderLoginView login;
    QString reason;
  };
  // The cases follow the order of the checks: each passes the earlier ones and stops at its own.
  // Some would fail a later check too, which fixes the order: the simulated record also lacks an
  // order hint, and the logged-out view also has no platform. An empty reason means that the
  // refresh is allowed.
  const Case cases[] = {
      {std::nullopt, in,
       QStringLiteral("当前记录还没有进入平台执行账本，暂不能刷新平台订单状态。")},
      {ledger_of("simulation", LedgerStatus::Settled, false), in,
       QStringLiteral("这是一条模拟投注记录，不会提交到平台，不需要刷新平台订单状态。")},
      {ledger_of("real", LedgerStatus::Blocked, false), in,
       QStringLiteral("该记录还没有平台订单摘要，暂不能查询平台订单状态。")},
      {without(real, &BettingExecutionLedgerRecord::platform_id), in,
       QStringLiteral("执行账本没有平台标识，暂不能刷新平台订单状态。")},
      {without(real, &BettingExecutionLedgerRecord::game_id), in,
       QStringLiteral("执行账本没有平台彩种编号，暂不能刷新平台订单状态。")},
      {without(real, &BettingExecutionLedgerRecord::issue_no), in,
       QStringLiteral("执行账本没有投注期号，暂不能刷新平台订单状态。")},
      {real, out, QStringLiteral("请先登录对应平台，再刷新真实订单状态。")},
      {real, other, QStringLiteral("当前登录平台和订单所属平台不一致，请切换到对应平台账号。")},
      {real, no_adapter, QStringLiteral("未找到该订单所属平台的适配器，不能刷新订单状态。")},
      {real, in, QString()},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(order_refresh_block_reason(item.record, item.login), item.reason);
  }
}

TEST(OrderDetailText, 详情文本分出倍投推进说明和执行账本) {
  SmartBettingRowContext context;
  context.set(QStringLiteral("期数"), QStringLiteral("20261217101"));
  context.set(QStringLiteral("方案"), QStringLiteral("五星一号"));
  // The remark is split at "；". The parts on this round and the next move to the section on stake
  // progression, and only "手工备注" stays as the remark.
  context.set(QStringLiteral("备注"), QStringLiteral("本期执行：第2轮；手工备注；下期推进：第3轮"));
  auto record = ledger_of("real", LedgerStatus::Settled, true);
  record.query_status = QStringLiteral("settled");
  record.settlement_payout_text = QStringLiteral("95");
  record.settlement_profit_text = QStringLiteral("85");
  // The third argument is the message of the last refresh, which the text shows as "最近状态刷新". The
  // later call leaves it out.
  apply_execution_record_to_context(context, record,
                                    QStringLiteral("订单状态已刷新：已开奖或已结算。"));
  const QString text = format_bet_record_detail_text(context);
  EXPECT_TRUE(text.contains(QStringLiteral("备注：手工备注\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("倍投推进说明\n本期执行：第2轮\n下期推进：第3轮")));
  EXPECT_TRUE(text.contains(QStringLiteral("执行账本\n执行编号：exec-1\n投注模式：真实投注")));
  EXPECT_TRUE(text.contains(QStringLiteral("平台订单状态：已开奖或已结算")));
  EXPECT_TRUE(text.contains(QStringLiteral("结算说明：返奖 95，盈亏 85")));
  EXPECT_TRUE(text.contains(QStringLiteral("最近状态刷新：订单状态已刷新：已开奖或已结算。")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("投注内容\n无投注内容")));
  // An optional field that became empty is dropped when written again.
  record.settlement_payout_text.clear();
  apply_execution_record_to_context(context, record);
  EXPECT_FALSE(context.has(QStringLiteral("平台返奖")));
}

TEST(OrderDetailText, 笔记本屏幕上的对话框尺寸) {
  // The wanted width of 600 fits on the 800 wide screen and stays. The wanted height of 460 comes
  // down to 410, which is 90 less than the screen's 500.
  const auto geometry = laptop_dialog_geometry(QSize(800, 500), QSize(600, 460), QSize(430, 300));
  EXPECT_EQ(geometry.size, QSize(600, 410));
  EXPECT_EQ(geometry.minimum, QSize(430, 300));
  // Here the minimum wins although its width of 430 exceeds the screen's 400.
  const auto tiny = laptop_dialog_geometry(QSize(400, 300), QSize(600, 460), QSize(430, 300));
  EXPECT_EQ(tiny.size, QSize(430, 300)) << "never below the minimum";
}

// Adds a record table to the settlement fixture. The headers and the cells of add_row() share one
// column order, in which column 8 is the draw state and column 9 the remark.
class OrderDetail : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    table.setColumnCount(10);
    table.setHorizontalHeaderLabels(
        {"序号", "时间", "期数", "方案", "玩法", "注数", "倍数", "投注金额", "开奖状态", "备注"});
  }
  void add_row(const BettingExecutionLedgerRecord& record, const QString& remark = {}) {
    // Read before the insert, so it is the index of the new row. The visible number is one higher:
    // row 0 shows "1".
    const int row = table.rowCount();
    table.insertRow(row);
    const QStringList cells = {QString::number(row + 1),
                               "10:00:00",
                               record.issue_no,
                               record.scheme_name,
                               "五星直选单式",
                               QString::number(record.zhushu),
                               QString::number(record.multiple),
                               record.amount_text,
                               "未开奖",
                               remark};
    for (int column = 0; column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setData(Qt::UserRole, cells[column]);
      // The table takes ownership of the item, so nothing here has to delete it.
      table.setItem(row, column, item);
    }
  }
  SmartBettingOrderDetailDialog* open_row(int row) {
    // The bet content is not a table column, so it comes from a callback that gives the same two
    // numbers for any row. The result can be null, which is why callers assert it before use.
    concern->显示订单详情(SmartBettingRecordMenu::行上下文(
        &table, row, [](int) { return QStringLiteral("12345 54321"); }));
    settle();
    return concern->当前详情对话框();
  }
  // Dereferences the current dialog unchecked, so it may only be used after open_row() returned
  // one.
  QString shown() { return concern->当前详情对话框()->文本框()->toPlainText(); }

  QTableWidget table;
};

TEST_F(OrderDetail, 详情显示账本并在后台只读刷新) {
  const auto order = real_order("20261217101");
  store({order});
  add_row(order, QStringLiteral("本期执行：第1轮"));
  SmartBettingOrderDetailDialog* dialog = open_row(0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("betRecordDetailDialog"));
  EXPECT_TRUE(shown().contains(QStringLiteral("执行编号：") + order.execution_id));
  EXPECT_TRUE(shown().contains(QStringLiteral("账本状态：平台已受理，等待开奖")));
  EXPECT_TRUE(shown().contains(QStringLiteral("投注内容\n12345 54321")));
  ASSERT_TRUE(dialog->刷新按钮()->isEnabled());
  EXPECT_EQ(dialog->刷新按钮()->toolTip(), SmartBettingOrderDetailDialog::REFRESH_TOOLTIP);

  // The draw happens before the click, so the refresh finds a finished order. With the default
  // stake of 10, odds of 9.5 give the payout of 95 expected below.
  book->开奖("20261217101", true, Decimal::parse("9.5"));
  dialog->刷新按钮()->click();
  // Read before settle(), so this proves that the click itself changes the button and reports the
  // background work, without waiting for the platform.
  EXPECT_EQ(dialog->刷新按钮()->text(), QStringLiteral("刷新中..."));
  EXPECT_TRUE(page.said(QStringLiteral("订单状态刷新已转入后台，请稍候。")));
  settle();
  // Exactly one query means that opening the dialog sent none of its own.
  EXPECT_EQ(queries_of("20261217101"), 1);
  EXPECT_EQ(stored(order.execution_id).status, LedgerStatus::Settled);
  EXPECT_TRUE(shown().contains(QStringLiteral("最近状态刷新：订单状态已刷新：已开奖或已结算。")));
  EXPECT_TRUE(shown().contains(QStringLiteral("平台返奖：95")));
  EXPECT_EQ(dialog->刷新按钮()->text(), QStringLiteral("刷新状态"));
  EXPECT_TRUE(page.dialogs.warnings.isEmpty());

  // A look at the dialog as the user sees it, when asked (a grab, or held on a real screen).
  if (const QByteArray out = qgetenv("VELQUA_DETAIL_SCREENSHOT"); !out.isEmpty()) {
    dialog->grab().save(QString::fromLocal8Bit(out));
  }
  if (const int hold = qEnvironmentVariableIntValue("VELQUA_DETAIL_HOLD_MS"); hold > 0) {
    page.widget.resize(1000, 600);
    page.widget.show();
    dialog->raise();
    界面观看::保持显示(*dialog, hold);
  }
}

TEST_F(OrderDetail, 换线后到达的刷新结果作废) {
  const auto order = real_order("20261217102");
  store({order});
  add_row(order);
  SmartBettingOrderDetailDialog* dialog = open_row(0);
  ASSERT_NE(dialog, nullptr);
  // The hook runs while the platform is being queried, so the request starts on line l0 and its
  // answer arrives on l1 under a newer generation. change() takes the lock, so the edit is guarded
  // whichever thread the hook runs on.
  book->设置查询钩子([&] {
    access.change([](SmartBettingPlatformSnapshot& s) { s.line_id = QStringLiteral("l1"); });
  });
  dialog->刷新按钮()->click();
  settle();
  EXPECT_TRUE(page.said(QStringLiteral("订单状态刷新结果已失效，请确认当前平台和线路后重试。")));
  // A discarded result must still give the button its normal caption back, or the dialog would
  // look busy for good.
  EXPECT_EQ(dialog->刷新按钮()->text(), QStringLiteral("刷新状态"));
  EXPECT_FALSE(shown().contains(QStringLiteral("最近状态刷新")));
}

TEST_F(OrderDetail, 模拟记录不能刷新且撤单功能关闭) {
  auto simulated = real_order("20261217103");
  // Everything else stays as in a real order, digest and hint included, so only the mode can be
  // what disables the button.
  simulated.mode = LedgerMode::Simulation;
  store({simulated});
  add_row(simulated);
  SmartBettingOrderDetailDialog* dialog = open_row(0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(shown().contains(QStringLiteral("投注模式：模拟投注")));
  EXPECT_FALSE(dialog->刷新按钮()->isEnabled());
  EXPECT_EQ(dialog->刷新按钮()->toolTip(),
            QStringLiteral("这是一条模拟投注记录，不会提交到平台，不需要刷新平台订单状态。"));
  concern->处理撤单请求(dialog->上下文());
  ASSERT_EQ(page.dialogs.warnings.size(), 1);
  EXPECT_TRUE(page.dialogs.warnings.front().startsWith(QStringLiteral("撤单功能已取消|")));
  EXPECT_TRUE(page.said(QStringLiteral("撤单未执行：当前产品已取消撤单功能。")));
}

// The dialog's refresh button and the execution service answer one question
// for every ledger state: may this record be queried on its platform? The
// page, logged in on the record's platform, adds nothing of its own here.
TEST_F(OrderDetail, 刷新按钮与执行服务对每种账本状态一致) {
  // Single keeps the main digest and hint as well as the lists, ChildOnly keeps just the lists,
  // and None has neither.
  enum class Reference { None, Single, ChildOnly };
  struct Case {
    const char* name;
    LedgerStatus status;
    Reference reference;
    bool review_pending;
    bool queried;
  };
  // A query is expected where an order is known or may have been formed. A submission in flight,
  // an ambiguous receipt and an unknown state therefore count even without a reference, while a
  // draft or a plain failure does not.
  const Case cases[] = {
      {"draft", LedgerStatus::Draft, Reference::None, false, false},
      {"prechecked", LedgerStatus::Prechecked, Reference::None, false, false},
      {"blocked", LedgerStatus::Blocked, Reference::None, false, false},
      {"blocked, child order known", LedgerStatus::Blocked, Reference::ChildOnly, false, true},
      {"failed", LedgerStatus::Failed, Reference::None, false, false},
      // The write may have formed an order: the review asks for a read-only query.
      {"failed, review pending", LedgerStatus::Failed, Reference::None, true, true},
      {"failed with an order", LedgerStatus::Failed, Reference::Single, false, true},
      {"in flight", LedgerStatus::SubmitInFlight, Reference::None, false, true},
      {"receipt ambiguous", LedgerStatus::ReceiptAmbiguous, Reference::None, false, true},
      {"accepted", LedgerStatus::AcceptedWaitDraw, Reference::Single, false, true},
      {"settled", LedgerStatus::Settled, Reference::Single, false, true},
      {"cancelled", LedgerStatus::Cancelled, Reference::Single, false, true},
      {"unknown", LedgerStatus::Unknown, Reference::None, false, true},
  };
  BettingExecutionServiceDependencies dependencies;
  // Hands out a plain pointer; the fixture keeps the adapter alive longer than the service.
  dependencies.find_adapter = [this](const QString& id) -> const PlatformAdapter* {
    return id == QStringLiteral("blueprint") ? adapter.get() : nullptr;
  };
  dependencies.scheduler = &scheduler;
  // A second reader of the same ledger, so the service and the dialog judge the same stored
  // record.
  BettingExecutionService service(ledger, dependencies);
  int issue = 201;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has an issue of its own, from 20261217201 to 20261217213, so the query counts of
    // the cases cannot mix.
    const std::string issue_no = "20261217" + std::to_string(issue++);
    auto record = real_order(QString::fromStdString(issue_no));
    record.status = c.status;
    // real_order() sets this to "submitted". Clearing it leaves the ledger state, the references
    // and the review mark to decide.
    record.query_status.clear();
    if (c.reference != Reference::Single) {
      record.platform_order_digest.clear();
      record.platform_order_hint.clear();
      record.platform_order_count = 0;
    }
    if (c.reference == Reference::None) {
      record.platform_order_digests.clear();
      record.platform_order_hints.clear();
    }
    if (c.review_pending) {
      record.redacted_platform_summary["manual_review"] = {{"required", true}};
    }
    store({record});
    add_row(record);
    // Rows pile up over the cases, so the current record is in the last one. The check on the
    // execution id below makes sure that the dialog of an earlier case is not being read.
    SmartBettingOrderDetailDialog* dialog = open_row(table.rowCount() - 1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(shown().contains(QStringLiteral("执行编号：") + record.execution_id));
    // On failure the tooltip is printed, because it holds the reason why the button is disabled.
    EXPECT_EQ(dialog->刷新按钮()->isEnabled(), c.queried)
        << dialog->刷新按钮()->toolTip().toStdString();

    const BettingExecutionOrderRefreshResult refreshed =
        service.refresh_real_order_status(stored(record.execution_id), QStringLiteral("l0"));
    // The button is not clicked in this test, so the count comes from the service alone.
    EXPECT_EQ(queries_of(issue_no), c.queried ? 1 : 0) << refreshed.message.toStdString();

    // No cancel reaches the platform while the product's cancel is off.
    concern->处理撤单请求(dialog->上下文());
    ASSERT_FALSE(page.dialogs.warnings.isEmpty());
    EXPECT_TRUE(page.dialogs.warnings.back().startsWith(QStringLiteral("撤单功能已取消|")));
    // Confirmed and on the logged-in line, so the refusal cannot be put down to a missing
    // confirmation or a wrong line.
    RealOrderCancelRequest cancel;
    cancel.confirmed_by_user = true;
    cancel.line_id = QStringLiteral("l0");
    // The record is read again because the refresh may have changed it in the ledger.
    const BettingExecutionCancelResult cancelled =
        service.cancel_confirmed_real_order(stored(record.execution_id), cancel);
    EXPECT_FALSE(cancelled.success);
    EXPECT_EQ(cancelled.blocked_reason, user_order_cancel_refusal().value_or(QString()));
    // The same count as before the cancel: the refused request did not query the order either.
    EXPECT_EQ(queries_of(issue_no), c.queried ? 1 : 0);
  }
}

TEST_F(OrderDetail, 标记撤单只改表内的行) {
  const auto order = real_order("20261217104");
  add_row(order);
  add_row(order, QStringLiteral("已有备注"));
  SmartBettingRowContext outside;
  // Row numbers in the context count from 0. The table has rows 0 and 1, so 2 lies just outside
  // and must change nothing.
  outside.set(QStringLiteral("行号"), QStringLiteral("2"));
  SmartBettingRecordMenu::标记已撤单(&table, outside, QStringLiteral("平台已确认撤单。"));
  EXPECT_EQ(table.item(0, 8)->text(), QStringLiteral("未开奖"));
  SmartBettingRowContext first;
  first.set(QStringLiteral("行号"), QStringLiteral("0"));
  SmartBettingRecordMenu::标记已撤单(&table, first, QStringLiteral("平台已确认撤单。"));
  EXPECT_EQ(table.item(0, 8)->text(), QStringLiteral("已撤单"));
  EXPECT_EQ(table.item(0, 9)->text(), QStringLiteral("平台已确认撤单。"));
  SmartBettingRowContext second;
  second.set(QStringLiteral("行号"), QStringLiteral("1"));
  SmartBettingRecordMenu::标记已撤单(&table, second, QStringLiteral("平台已确认撤单。"));
  // An existing remark is kept and the new text follows after "；", whereas the empty remark of the
  // first row simply became the new text.
  EXPECT_EQ(table.item(1, 9)->text(), QStringLiteral("已有备注；平台已确认撤单。"));
}

TEST_F(OrderDetail, 空投注内容显示并复制占位文字) {
  // Content of blanks alone counts as empty, so the placeholder is shown.
  concern->显示投注内容(QStringLiteral("   "));
  // Found by object name among the children of the page widget, so the dialog must have the page
  // as its parent.
  auto* dialog =
      page.widget.findChild<SmartBettingContentDialog*>(QStringLiteral("betContentDetailDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QTextEdit*>(QStringLiteral("betContentDetailText"))->toPlainText(),
            QStringLiteral("无投注内容"));
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("复制")) button->click();
  }
  // The clipboard is shared by the whole application. The placeholder is copied just as it is
  // shown, not the blanks that were passed in.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("无投注内容"));
  EXPECT_TRUE(page.said(QStringLiteral("投注内容已复制。")));
  dialog->close();
}

}  // namespace 智能投注订单详情_test
