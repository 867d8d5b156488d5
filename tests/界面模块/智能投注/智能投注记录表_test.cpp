/*
 * Drives a whole SmartBettingModule page and reads back what its tables and labels show. The
 * fixture supplies a temporary directory, quiet dialogs and a virtual clock; make() builds the
 * page, so stored settings and schemes have to be written before it. Bet records enter through
 * 添加记录, 更新记录 and 重建, platform ledger records through 更新执行记录. Added and updated bets are batched,
 * so tests advance the virtual clock before they read the rows. The paint tests also show the
 * page, let it settle and only then start logging paint events.
 */
#include "界面模块/智能投注/智能投注记录表.h"

#include "数据模块/scheme_store.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注方案设定.h"

#include "common/延后执行.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注运行指标.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace 智能投注记录表_test {

using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;

// Takes the place of the message boxes so that no modal dialog holds up a test: it notes the title
// and returns at once. A question is answered with yes, so the action asked about goes ahead.
struct QuietBoxes : SmartBettingDialogs {
  QStringList titles;
  void 警告(QWidget*, const QString& title, const QString&) override { titles << title; }
  void 信息(QWidget*, const QString& title, const QString&) override { titles << title; }
  bool 询问(QWidget*, const QString& title, const QString&) override {
    titles << title;
    return true;
  }
};

// A bet with a fixed stake, time and content; only id, issue and scheme vary. The scheme id
// follows from the name, 甲 giving s-甲, so two bets with the same scheme name belong to one scheme.
BetRecord bet(const QString& id, const QString& issue,
              const QString& scheme = QStringLiteral("甲")) {
  BetRecord record;
  record.record_id = id;
  record.scheme_id = QStringLiteral("s-") + scheme;
  record.scheme_name = scheme;
  record.issue_number = issue;
  record.bet_time = QStringLiteral("2026-12-13T20:57:25");
  record.bet_count = 2;
  record.bet_amount = Decimal(4);
  record.bet_content = QStringLiteral("12 34");
  return record;
}

// The platform's ledger record of a real bet, accepted and waiting for the draw.
BettingExecutionLedgerRecord ledger_of(const BetRecord& bet) {
  // Scheme and issue are copied from the bet because the ledger has to find that bet's row.
  // Amounts and settlement texts stay unset until a test fills them in.
  BettingExecutionLedgerRecord ledger;
  ledger.mode = LedgerMode::Real;
  ledger.scheme_id = bet.scheme_id;
  ledger.scheme_name = bet.scheme_name;
  ledger.issue_no = bet.issue_number;
  ledger.status = LedgerStatus::AcceptedWaitDraw;
  return ledger;
}

class SmartBettingRecordTablePage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The page receives deps when it is created, so the quiet boxes must be in place before
    // make().
    deps.dialogs = boxes;
  }
  void TearDown() override {
    // The page is deleted here, while the clock, directory and dependencies it was built with
    // still exist. Its engine threads may take a while to end; the count is asked of the class and
    // not of a page, so one left running could be counted in the next test.
    delete page;
    page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }
  // Call this once per test: page holds a single raw pointer, and a second call would lose the
  // first page before TearDown could delete it.
  SmartBettingRecordTable& make() {
    page = BaseModule::create<SmartBettingModule>(deps);
    return page->record_table();
  }
  // A new QSettings on each call, so that a check reads what was stored and not what the page's
  // widgets hold.
  QSettings ini() const { return QSettings(deps.settings_file, QSettings::IniFormat); }
  QTableWidget* table() const { return page->record_table().table(); }
  // Columns are looked up by header text, so the tests do not depend on the column order; -1 means
  // there is no such header.
  int column(const QString& header) const {
    for (int c = 0; c < table()->columnCount(); ++c) {
      if (table()->horizontalHeaderItem(c)->text() == header) return c;
    }
    return -1;
  }
  // A missing item reads as an empty string. A misspelt header does too, since column() then gives
  // -1 and no item is there.
  QString cell(int row, const QString& header) const {
    const auto* item = table()->item(row, column(header));
    return item == nullptr ? QString() : item->text();
  }
  // Lists the rows from top to bottom, including those a filter has hidden.
  QStringList issues() const {
    QStringList list;
    for (int row = 0; row < table()->rowCount(); ++row) list << cell(row, QStringLiteral("期数"));
    return list;
  }

  // Members are built in this order and destroyed in reverse: deps_in needs dir to exist already,
  // and the virtual clock outlives everything that was built after it.
  时钟::测试定时器 time;
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  std::shared_ptr<QuietBoxes> boxes = std::make_shared<QuietBoxes>();
  SmartBettingModule* page = nullptr;
};

TEST_F(SmartBettingRecordTablePage, 存储的视图选项按规则读取) {
  {
    // The inner block ends this QSettings before make(), which writes its values out for the page
    // to read.
    QSettings s = ini();
    s.setValue(SmartBettingRecordTable::LAYOUT_VERSION_SETTING, 5);
    s.setValue(SmartBettingRecordTable::BET_RECORD_COLUMN_WIDTHS_SETTING,
               QStringLiteral("备注=700"));
    s.setValue(SmartBettingRecordTable::HEADER_STATE_SETTING, QStringLiteral("old"));
    s.setValue(SmartBettingRecordTable::BET_RECORD_DISPLAY_COUNT_SETTING, 5);
    s.setValue(SmartBettingRecordTable::BET_RECORD_STATUS_FILTER_SETTING, QStringLiteral("待开奖"));
    s.setValue(SmartBettingRecordTable::COMPACT_VIEW_SETTING, true);
    s.setValue(SmartBettingRecordTable::BET_RECORD_LATEST_FIRST_SETTING, false);
  }
  SmartBettingRecordTable& records = make();
  // The stored 5 is below the smallest count and is raised to 10, just as the stored 待开奖 is no
  // filter choice and becomes 全部.
  EXPECT_EQ(records.display_count_spin()->value(), 10);
  EXPECT_EQ(records.status_filter(), QStringLiteral("全部"));
  EXPECT_EQ(records.filter_combo()->currentText(), QStringLiteral("全部"));
  EXPECT_FALSE(records.latest_first());
  EXPECT_EQ(records.order_button()->text(), QStringLiteral("↓"));
  EXPECT_EQ(records.compact_button()->text(), QStringLiteral("全"));
  // Compact view hides 时间 and 玩法. 序号 is hidden in both views, as the check after leaving compact
  // view shows.
  EXPECT_TRUE(table()->isColumnHidden(column(QStringLiteral("时间"))));
  EXPECT_TRUE(table()->isColumnHidden(column(QStringLiteral("玩法"))));
  EXPECT_TRUE(table()->isColumnHidden(column(QStringLiteral("序号"))));
  // The old layout's widths went; the defaults apply and version 6 is written.
  EXPECT_EQ(records.preferred_widths()[static_cast<std::size_t>(column(QStringLiteral("备注")))],
            260);
  EXPECT_EQ(ini().value(SmartBettingRecordTable::LAYOUT_VERSION_SETTING).toInt(), 6);
  EXPECT_FALSE(ini().contains(SmartBettingRecordTable::HEADER_STATE_SETTING));
  EXPECT_EQ(table()->columnCount(), 17);

  // A drag is remembered; the view options are written at once.
  table()->horizontalHeader()->resizeSection(column(QStringLiteral("方案")), 200);
  EXPECT_TRUE(ini()
                  .value(SmartBettingRecordTable::BET_RECORD_COLUMN_WIDTHS_SETTING)
                  .toString()
                  .contains(QStringLiteral("方案=200")));
  records.set_compact_view(false);
  EXPECT_FALSE(table()->isColumnHidden(column(QStringLiteral("时间"))));
  EXPECT_TRUE(table()->isColumnHidden(column(QStringLiteral("序号"))));
  EXPECT_FALSE(ini().value(SmartBettingRecordTable::COMPACT_VIEW_SETTING).toBool());
  records.display_count_box()->setChecked(false);
  EXPECT_FALSE(
      ini().value(SmartBettingRecordTable::BET_RECORD_DISPLAY_COUNT_ENABLED_SETTING).toBool());
}

TEST_F(SmartBettingRecordTablePage, 行按完整记录编号更新且按上限裁剪) {
  SmartBettingRecordTable& records = make();
  records.display_count_spin()->setValue(10);
  // The arguments pad the numbers with zeros: i = 1 gives the id abcdef000001 and the issue
  // 2026001. Eleven records meet a limit of 10, so the oldest, 2026001, has no row in the end.
  for (int i = 1; i <= 11; ++i) {
    records.添加记录(bet(QStringLiteral("abcdef%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("2026%1").arg(i, 3, 10, QLatin1Char('0'))));
  }
  // Written in one batch with the post-update.
  EXPECT_EQ(table()->rowCount(), 0);
  time.推进(40);
  ASSERT_EQ(table()->rowCount(), 10);
  EXPECT_EQ(issues().front(), QStringLiteral("2026011"));
  EXPECT_EQ(issues().back(), QStringLiteral("2026002"));
  // Two records of one issue and scheme whose ids share the short id: only
  // the judged one changes.
  BetRecord twin_a = bet(QStringLiteral("abcdef999991"), QStringLiteral("2026099"));
  BetRecord twin_b = bet(QStringLiteral("abcdef999992"), QStringLiteral("2026099"));
  records.添加记录(twin_a);
  records.添加记录(twin_b);
  twin_a.draw_status = DrawStatus::挂;
  twin_a.profit_loss = Decimal(-4);
  twin_a.draw_number = QStringLiteral("5 6 7 8 9");
  records.更新记录(twin_a);
  time.推进(40);
  // twin_b was added last and stands on top; twin_a, the judged one, is in row 1. Matching by
  // issue, scheme or short id could have changed the wrong row.
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("未开奖"));
  EXPECT_EQ(cell(1, QStringLiteral("开奖状态")), QStringLiteral("挂"));
  EXPECT_EQ(cell(1, QStringLiteral("盈亏")), QStringLiteral("-4.000"));
  EXPECT_EQ(table()->item(1, column(QStringLiteral("盈亏")))->foreground().color(),
            QColor("#ff8095"));
  EXPECT_EQ(table()->item(1, column(QStringLiteral("开奖状态")))->foreground().color(),
            QColor("#ff8095"));
  // This counts records, not rows: 11 + 2 = 13 were added and one was judged, which leaves 12
  // although the table holds only 10.
  EXPECT_EQ(records.pending_count(), 12);

  // Filter and back.
  records.set_status_filter(QStringLiteral("挂"));
  // Filtered rows stay in the table and are only hidden, so rowCount does not change and the
  // visible ones must be counted.
  int shown = 0;
  for (int row = 0; row < table()->rowCount(); ++row) shown += table()->isRowHidden(row) ? 0 : 1;
  EXPECT_EQ(shown, 1);
  records.set_status_filter(QStringLiteral("全部"));
  for (int row = 0; row < table()->rowCount(); ++row) EXPECT_FALSE(table()->isRowHidden(row));

  // Latest last: the oldest shown row goes from the top; with no engine
  // records the rows turn round as they are.
  records.set_latest_first(false);
  // Turning the order round brings the twins' issue from the top to the bottom. The next record is
  // then appended below them, and the limit of 10 removes a row at the other end.
  EXPECT_EQ(issues().back(), QStringLiteral("2026099"));
  records.添加记录(bet(QStringLiteral("ffffff000001"), QStringLiteral("2026100")));
  time.推进(40);
  EXPECT_EQ(table()->rowCount(), 10);
  EXPECT_EQ(issues().back(), QStringLiteral("2026100"));
  EXPECT_FALSE(ini().value(SmartBettingRecordTable::BET_RECORD_LATEST_FIRST_SETTING).toBool());
}

// What a widget was asked to paint, event by event.
struct PaintLog : QObject {
  // Counting starts with the construction, so a log made after settle() does not see the paints of
  // showing the page. The widget must outlive the log, because the destructor still calls it.
  explicit PaintLog(QWidget* widget) : widget(widget) { widget->installEventFilter(this); }
  ~PaintLog() override { widget->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      // The regions are joined, so a test can check where painting happened however many events it
      // took.
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    // False lets the event go on to the widget, which still paints as usual; the log only watches.
    return false;
  }
  QWidget* widget;
  QRegion painted;
  int paints = 0;
};

// What the page has queued, done now: its virtual-time tasks and its layouts,
// level by level (a page just shown lays out one level per turn), then its
// pending repaints, all painted at once: a window painting one pixel of
// `into` paints everything it has waiting with it.
void settle(时钟::测试定时器& time, QWidget* into) {
  // Installed on the application, this filter sees the events of all widgets in this thread, so a
  // layout request anywhere on the page keeps the loop below going.
  struct Layouts : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
      seen |= event->type() == QEvent::LayoutRequest;
      return false;
    }
  } layouts;
  qApp->installEventFilter(&layouts);
  // Each turn runs the virtual tasks that are due and then the posted events. A layout can ask its
  // parent or children for another one, so the loop ends only after a turn without a request, and
  // not before the third turn. The limit of 200 stops a layout that never comes to rest.
  for (int turn = 0; turn < 200; ++turn) {
    layouts.seen = false;
    time.推进(0);
    QCoreApplication::sendPostedEvents();
    if (!layouts.seen && turn >= 2) break;
  }
  qApp->removeEventFilter(&layouts);
  into->repaint(QRect(0, 0, 1, 1));
}

// A draw of 50 schemes brings 50 new rows at once: they are written in
// slices, one turn of the event loop each and a few rows each (a row costs
// near a millisecond), each slice's rows in one insertion, newest first.
TEST_F(SmartBettingRecordTablePage, 一期五十条新记录分几轮写入每轮一次插入) {
  SmartBettingRecordTable& records = make();
  records.display_count_spin()->setValue(100);
  // Runs what the page queued while it was made, so the spy below counts only the insertions of
  // the new rows.
  time.推进(0);
  QSignalSpy inserted(table()->model(), &QAbstractItemModel::rowsInserted);
  for (int i = 1; i <= 50; ++i) {
    records.添加记录(bet(QStringLiteral("0000cc%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("2026%1").arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("方案%1").arg(i)));
  }
  time.推进(40);
  ASSERT_EQ(table()->rowCount(), 50);
  // Five is the least number of slices that can hold 50 rows at 12 or fewer each, as four would
  // hold only 48.
  EXPECT_EQ(inserted.count(), 5);
  for (const QList<QVariant>& slice : inserted) {
    // rowsInserted carries the parent, the first and the last row, both ends included, hence the +
    // 1.
    EXPECT_LE(slice.at(2).toInt() - slice.at(1).toInt() + 1, 12);
  }
  EXPECT_EQ(issues().front(), QStringLiteral("2026050"));
  EXPECT_EQ(issues().back(), QStringLiteral("2026001"));
}

class SmartBettingRecordTablePaint : public SmartBettingRecordTablePage {
 protected:
  // The page in front at 1280×653 with `count` rows written and settled.
  SmartBettingRecordTable& shown_with(int count) {
    SmartBettingRecordTable& records = make();
    page->resize(1280, 653);
    page->show();
    // The window must really be on screen, since a widget that is not exposed gets no paint events
    // and the checks for zero paints would pass without meaning anything.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
    for (int i = 1; i <= count; ++i) {
      placed.push_back(bet(QStringLiteral("0000aa%1").arg(i, 6, 10, QLatin1Char('0')),
                           QStringLiteral("2026%1").arg(i, 3, 10, QLatin1Char('0'))));
      records.添加记录(placed.back());
    }
    time.推进(40);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return a reference.
    EXPECT_EQ(table()->rowCount(), count);
    settle(time, table()->viewport());
    return records;
  }
  // Kept in the order of adding, oldest first, so a test can judge one of them later; the table
  // shows them the other way round.
  std::vector<BetRecord> placed;
};

// A judged record repaints its own row only: not the header, not the rest
// of the table (50 schemes judge a draw at once), and not when the money
// grid above changes in the same turn.
TEST_F(SmartBettingRecordTablePaint, 判定只重绘变化的行) {
  SmartBettingRecordTable& records = shown_with(8);
  PaintLog rows(table()->viewport());
  PaintLog header(table()->horizontalHeader()->viewport());
  // With eight bets and the newest on top, placed[7] is row 0, placed[6] is row 1 and placed[5] is
  // row 2, the row checked below.
  BetRecord judged = placed[5];  // the third row from the top
  judged.draw_status = DrawStatus::挂;
  judged.profit_loss = Decimal(-4);
  judged.draw_number = QStringLiteral("5 6 7 8 9");
  records.更新记录(judged);
  // update_money belongs to the concrete metrics class and not to the view that 运行视图() returns,
  // hence the cast. The amount changes before the clock moves, so both changes fall into the same
  // turn.
  auto* metrics = dynamic_cast<SmartBettingRuntimeMetrics*>(&page->运行视图());
  ASSERT_NE(metrics, nullptr);
  metrics->update_money(QStringLiteral("模拟盈亏"), QStringLiteral("-4"), QStringLiteral("t"),
                        true);
  time.推进(40);
  settle(time, table()->viewport());

  ASSERT_EQ(cell(2, QStringLiteral("开奖状态")), QStringLiteral("挂"));
  EXPECT_EQ(page->auto_betting_panel()->metric_label(QStringLiteral("模拟盈亏"))->text(),
            QStringLiteral("-4.00"));
  EXPECT_EQ(header.paints, 0);
  ASSERT_GT(rows.paints, 0);
  // The row's position is asked in viewport coordinates, the same ones the paint regions use.
  const QRect row_rect(0, table()->rowViewportPosition(2), table()->viewport()->width(),
                       table()->rowHeight(2));
  // Less the pixel the settling painted.
  const QRect painted = (rows.painted - QRegion(0, 0, 1, 1)).boundingRect();
  EXPECT_TRUE(row_rect.contains(painted)) << "painted " << painted.y() << "+" << painted.height()
                                          << ", row " << row_rect.y() << "+" << row_rect.height();
}

// A new row moves every row below it, so the rows are painted again; what
// lies beneath them (the table's frame, the record area, the splitter, the
// page) is covered by them and is not.
TEST_F(SmartBettingRecordTablePaint, 新行只重绘表格行不重绘下面的页面) {
  SmartBettingRecordTable& records = shown_with(8);
  // Five logs from the inside out: the rows, the table around them, the record area, its parent
  // and the whole page. Only the first may see a paint.
  PaintLog rows(table()->viewport());
  PaintLog frame(table());
  PaintLog area(records.area());
  PaintLog splitter(records.area()->parentWidget());
  PaintLog whole(page);
  records.添加记录(bet(QStringLiteral("0000bb000001"), QStringLiteral("2026100")));
  time.推进(40);
  settle(time, table()->viewport());

  ASSERT_EQ(table()->rowCount(), 9);
  EXPECT_EQ(cell(0, QStringLiteral("期数")), QStringLiteral("2026100"));
  EXPECT_GT(rows.paints, 0);
  EXPECT_EQ(frame.paints, 0);
  EXPECT_EQ(area.paints, 0);
  EXPECT_EQ(splitter.paints, 0);
  EXPECT_EQ(whole.paints, 0);
}

TEST_F(SmartBettingRecordTablePage, 长内容用详情按钮重建按上限) {
  SmartBettingRecordTable& records = make();
  BetRecord long_one = bet(QStringLiteral("aaaaaa000001"), QStringLiteral("2026001"));
  // Eight numbers are more than a cell shows, so this bet gets the details button, while the "12
  // 34" of the other bets stays plain text.
  long_one.bet_content = QStringLiteral("01 02 03 04 05 06 07 08");
  std::vector<BetRecord> all{long_one};
  for (int i = 2; i <= 150; ++i) {
    all.push_back(bet(QStringLiteral("aaaaaa%1").arg(i, 6, 10, QLatin1Char('0')),
                      QStringLiteral("2026%1").arg(i, 3, 10, QLatin1Char('0'))));
  }
  // The records are handed over oldest first. No count was stored, so the default of 100 applies,
  // and of 150 records those from 2026051 to 2026150 remain. A rebuild writes its rows at once; no
  // clock step is needed.
  records.重建(all);
  EXPECT_EQ(table()->rowCount(), 100);
  EXPECT_EQ(issues().front(), QStringLiteral("2026150"));
  // A rebuild replaces everything: the rows of the previous one are gone, not merged.
  records.重建({long_one});
  ASSERT_EQ(table()->rowCount(), 1);
  const int content = column(QStringLiteral("投注内容"));
  // The item below the button carries the details text as well, so code that reads items and not
  // widgets still finds something in this cell.
  EXPECT_EQ(table()->item(0, content)->text(), QStringLiteral("点击查看详情"));
  QWidget* widget = table()->cellWidget(0, content);
  ASSERT_NE(widget, nullptr);
  EXPECT_NE(widget->findChild<QPushButton*>(QStringLiteral("betContentDetailButton")), nullptr);
  EXPECT_EQ(table()->item(0, content)->data(Qt::UserRole).toString(),
            QStringLiteral("点击查看详情"));
}

TEST_F(SmartBettingRecordTablePage, 平台账本覆盖到匹配行) {
  SmartBettingRecordTable& records = make();
  BetRecord real_bet = bet(QStringLiteral("bbbbbb000001"), QStringLiteral("2026050"));
  real_bet.bet_mode = betting_engine_records::BetMode::Real;
  real_bet.remark = QStringLiteral("已提交");
  records.添加记录(real_bet);
  // The bet was added a moment ago and the clock has not moved, yet the row is read right after
  // the ledger arrives: the update must bring the waiting row into the table before it can lay
  // anything over it.
  BettingExecutionLedgerRecord ledger = ledger_of(real_bet);
  ledger.zhushu = 2;
  ledger.multiple = 3;
  ledger.amount_text = QStringLiteral("12");
  records.更新执行记录(ledger);
  // The ledger's multiple of 3 and amount of 12 replace the bet's own values, such as its stake of
  // 4. The remark is joined instead: the bet's text stays in front and the platform's status
  // follows it.
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("待开奖"));
  EXPECT_EQ(cell(0, QStringLiteral("倍数")), QStringLiteral("3"));
  EXPECT_EQ(cell(0, QStringLiteral("投注金额")), QStringLiteral("12.000"));
  EXPECT_EQ(cell(0, QStringLiteral("备注")),
            QStringLiteral("已提交；平台状态：平台已受理，等待开奖"));
  ledger.status = LedgerStatus::Settled;
  ledger.settlement_profit_text = QStringLiteral("-12");
  records.更新执行记录(ledger);
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("平台已结算"));
  EXPECT_EQ(table()->item(0, 0)->background().color(), QColor("#10223f"));
  // The engine judges it later: 中/挂 wins over the platform's label, and
  // the row keeps the platform part of its remark.
  real_bet.draw_status = DrawStatus::挂;
  real_bet.profit_loss = Decimal(-12);
  // real_bet still has its own multiple and the plain remark 已提交. Writing the row from it alone
  // would lose the ledger's values, so the table has to lay the ledger over the row again.
  records.更新记录(real_bet);
  time.推进(40);
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("挂"));
  EXPECT_EQ(cell(0, QStringLiteral("倍数")), QStringLiteral("3"));
  EXPECT_TRUE(cell(0, QStringLiteral("备注"))
                  .endsWith(QStringLiteral("平台状态：已开奖或已结算，盈亏 -12")))
      << cell(0, QStringLiteral("备注")).toStdString();
}

// A stop leaves a real bet behind; when the platform settles its order later
// the row shows that profit, marked as settled after the stop, in place and
// after a rebuild alike.
TEST_F(SmartBettingRecordTablePage, 停止后平台结算的真实记录显示平台盈亏) {
  SmartBettingRecordTable& records = make();
  BetRecord real_bet = bet(QStringLiteral("cccccc000001"), QStringLiteral("2026051"));
  real_bet.bet_mode = betting_engine_records::BetMode::Real;
  records.添加记录(real_bet);
  // 已退出 marks a bet whose engine stopped before the draw was judged, so the engine itself gives it
  // no profit.
  real_bet.draw_status = DrawStatus::已退出;
  records.更新记录(real_bet);
  time.推进(40);
  ASSERT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("已退出"));

  BettingExecutionLedgerRecord ledger = ledger_of(real_bet);
  ledger.amount_text = QStringLiteral("4");
  records.更新执行记录(ledger);
  // Still open on the platform: nothing to show yet, and still left behind.
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("已退出"));
  EXPECT_EQ(cell(0, QStringLiteral("盈亏")), QStringLiteral("+0.000"));

  ledger.status = LedgerStatus::Settled;
  // The numbers fit together: a payout of 11.8 less the stake of 4 is a profit of 7.8, shown with
  // a sign and three places.
  ledger.settlement_payout_text = QStringLiteral("11.8");
  ledger.settlement_profit_text = QStringLiteral("7.8");
  records.更新执行记录(ledger);
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("停止后已结算"));
  EXPECT_EQ(cell(0, QStringLiteral("盈亏")), QStringLiteral("+7.800"));
  EXPECT_TRUE(table()
                  ->item(0, column(QStringLiteral("开奖状态")))
                  ->toolTip()
                  .contains(QStringLiteral("停止后由平台结算")));

  // real_bet was never changed by the ledger and still says 已退出 with no profit. The settled result
  // can only come from the ledger record that the table keeps across a rebuild.
  records.重建({real_bet});
  time.推进(40);
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("停止后已结算"));
  EXPECT_EQ(cell(0, QStringLiteral("盈亏")), QStringLiteral("+7.800"));
}

TEST_F(SmartBettingRecordTablePage, 列宽随视口展开到加权列) {
  make();
  // Wider than all the default widths together, so there is spare room to share out among the
  // columns.
  page->resize(2400, 900);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  time.推进(0);
  QCoreApplication::processEvents();
  // Fitted once more after the layout is done, so that the widths match the final width of the
  // viewport.
  page->record_table().fit_columns_to_view();
  int sum = 0;
  for (int c = 0; c < table()->columnCount(); ++c) {
    if (!table()->isColumnHidden(c)) sum += table()->horizontalHeader()->sectionSize(c);
  }
  // The visible columns fill the viewport to the pixel, with no gap and no scrolling. 备注 takes
  // part of the spare room while 注数 stays at its default of 60.
  EXPECT_EQ(sum, table()->viewport()->width());
  EXPECT_GT(table()->horizontalHeader()->sectionSize(column(QStringLiteral("备注"))), 260);
  EXPECT_EQ(table()->horizontalHeader()->sectionSize(column(QStringLiteral("注数"))), 60);
  // The fit itself is never remembered as the user's width.
  EXPECT_FALSE(ini().contains(SmartBettingRecordTable::BET_RECORD_COLUMN_WIDTHS_SETTING));
}

TEST_F(SmartBettingRecordTablePage, 回头设置冲突摘要与运行标签) {
  make();
  SmartBettingAutoBettingPanel* panel = page->auto_betting_panel();
  // 整体盈利回头 is on from the start, which is why one item counts as chosen and clear-restart is
  // locked.
  EXPECT_FALSE(panel->close_restart_box()->isEnabled());
  EXPECT_EQ(panel->close_restart_box()->toolTip(),
            QStringLiteral("与整体盈利/亏损回头动作冲突；请先关闭整体盈亏两项后再启用。"));
  EXPECT_EQ(panel->return_summary_label()->text(), QStringLiteral("已选 1 项"));
  const auto* overall = panel->return_control(QStringLiteral("整体盈利回头"));
  ASSERT_NE(overall, nullptr);
  EXPECT_EQ(overall->runtime->text(), QStringLiteral("次数 0 / 下次 0.01"));
  // This click switches the rule off, the only one that was on, and so unlocks clear-restart.
  // click() does nothing on a disabled box, so the next click on clear-restart works only because
  // of this one.
  overall->enable->click();
  EXPECT_TRUE(panel->close_restart_box()->isEnabled());
  EXPECT_EQ(panel->return_summary_label()->text(), QStringLiteral("未启用"));
  panel->close_restart_box()->click();
  EXPECT_TRUE(panel->close_restart_profit_spin()->isEnabled());
  // Switching an overall rule on turns clear-restart off again.
  panel->return_control(QStringLiteral("整体亏损回头"))->enable->click();
  EXPECT_FALSE(panel->close_restart_box()->isChecked());
  EXPECT_FALSE(panel->close_restart_box()->isEnabled());
  // A threshold of 0 has no next level.
  const auto* scheme_loss = panel->return_control(QStringLiteral("单方案亏损回头"));
  scheme_loss->threshold->setValue(0);
  EXPECT_EQ(scheme_loss->runtime->text(), QStringLiteral("次数 0 / 下次 --"));
  EXPECT_EQ(scheme_loss->runtime->toolTip(), QStringLiteral("单方案亏损回头：已触发 0 次。"));
  // This rule counts schemes within the current issue, so its label shows a share of the issue and
  // not a next amount.
  EXPECT_EQ(panel->return_control(QStringLiteral("方案中几回头"))->runtime->text(),
            QStringLiteral("次数 0 / 本期 0/1"));
  // 爆底清空重开 only while 爆底回头 is off.
  panel->burst_restart_box()->click();
  // The box can be ticked because 爆底回头 is still off; switching that rule on must both clear and
  // lock it.
  EXPECT_TRUE(panel->burst_restart_box()->isChecked());
  panel->return_control(QStringLiteral("爆底回头"))->enable->click();
  EXPECT_FALSE(panel->burst_restart_box()->isChecked());
  EXPECT_FALSE(panel->burst_restart_box()->isEnabled());
}

TEST_F(SmartBettingRecordTablePage, 指标合并写入且金额中性显示) {
  make();
  SmartBettingAutoBettingPanel* panel = page->auto_betting_panel();
  // Ten updates arrive without the clock moving and are merged into one write. Only the last one
  // counts: a profit of 10 and a stake of 10 * 2 = 20.
  for (int i = 1; i <= 10; ++i) {
    betting_engine_records::EngineMetrics metrics;
    metrics.simulate_profit = Decimal(i);
    metrics.simulate_bet = Decimal(i * 2);
    metrics.accuracy = Decimal::parse("55.55");
    metrics.total_bet_issues = i;
    page->运行视图().更新指标(metrics);
  }
  // The two steps find the exact moment of the write: at 79 ms the label still shows the old
  // value, at 80 ms the new one.
  time.推进(79);
  EXPECT_EQ(panel->metric_label(QStringLiteral("模拟盈亏"))->text(), QStringLiteral("+0.00"));
  time.推进(1);
  EXPECT_EQ(panel->metric_label(QStringLiteral("模拟盈亏"))->text(), QStringLiteral("+10.00"));
  EXPECT_EQ(panel->metric_label(QStringLiteral("模拟盈亏"))->property("trend").toString(),
            QStringLiteral("positive"));
  EXPECT_EQ(panel->metric_label(QStringLiteral("模拟投注"))->text(), QStringLiteral("20.00"));
  // 55.55 lies exactly between two values of one decimal place and is rounded up to 55.6.
  EXPECT_EQ(panel->metric_label(QStringLiteral("准确率"))->text(), QStringLiteral("55.6%"));
  EXPECT_EQ(panel->metric_label(QStringLiteral("投注期数"))->text(), QStringLiteral("10"));
  EXPECT_EQ(panel->metric_label(QStringLiteral("投注状态"))->text(),
            QStringLiteral("未运行｜等待开启"));
  EXPECT_TRUE(panel->metric_label(QStringLiteral("模拟最大盈利"))
                  ->toolTip()
                  .endsWith(QStringLiteral("当前统计窗口内尚未形成非零峰值。")));
  // An amount that does not read shows 0 in the neutral colour.
  auto* metrics = dynamic_cast<SmartBettingRuntimeMetrics*>(&page->运行视图());
  ASSERT_NE(metrics, nullptr);
  // Called directly, update_money does not wait for the merge: the label is read with no clock
  // step.
  metrics->update_money(QStringLiteral("模拟盈亏"), QStringLiteral("abc"), QStringLiteral("t"),
                        true);
  EXPECT_EQ(panel->metric_label(QStringLiteral("模拟盈亏"))->text(), QStringLiteral("+0.00"));
  EXPECT_EQ(panel->metric_label(QStringLiteral("模拟盈亏"))->property("trend").toString(),
            QStringLiteral("neutral"));
  metrics->update_money(QStringLiteral("模拟投注"), QStringLiteral("-3"), QStringLiteral("t"),
                        false);
  // The amount was written under 模拟投注 and is read back through 本地下单, so both names have to lead to
  // the same label.
  EXPECT_EQ(panel->metric_label(QStringLiteral("本地下单"))->text(), QStringLiteral("-3.00"));
  EXPECT_EQ(SmartBettingRuntimeMetrics::peak_tooltip(QStringLiteral("峰"), Decimal(5),
                                                     QStringLiteral("2026001")),
            QStringLiteral("峰：+5.00 元；发生于第 2026001 期。"));
  // A late message must not turn a status back: Settled stays when Submitted arrives. Unknown
  // gives way to a real result such as Settled, but not to Draft.
  EXPECT_FALSE(SmartBettingRuntimeMetrics::status_can_replace(LedgerStatus::Settled,
                                                              LedgerStatus::Submitted));
  EXPECT_TRUE(
      SmartBettingRuntimeMetrics::status_can_replace(LedgerStatus::Unknown, LedgerStatus::Settled));
  EXPECT_FALSE(
      SmartBettingRuntimeMetrics::status_can_replace(LedgerStatus::Unknown, LedgerStatus::Draft));
}

// The scheme list shows what a scheme's real orders did, from the summary of
// the ledger that reaches the page.
TEST_F(SmartBettingRecordTablePage, 方案列表显示真实订单盈亏与状态) {
  // One order per scheme, in one of three states. Only a settled order shows its amount; for an
  // open or cancelled one a word takes the place of the profit of 0, which would otherwise look
  // like a result.
  struct Case {
    const char* name;
    qint64 settled, open, cancelled;
    const char* profit;
    const char* shown;
    const char* status;
  };
  const Case cases[] = {
      {"结算", 1, 0, 0, "-0.6", "实-0.60", "已结算"},
      {"待结", 0, 1, 0, "0", "实待结", "待结算"},
      {"撤单", 0, 0, 1, "0", "实撤单", "已撤单"},
  };
  // The schemes are stored before make(), and the ids that create_scheme returns are kept in the
  // order of the cases, so ids[i] belongs to cases[i] below.
  scheme_store::SchemeStore store(deps.scheme_root);
  std::vector<QString> ids;
  for (const Case& c : cases) {
    betting_scheme::BettingScheme scheme;
    scheme.scheme_name = QString::fromUtf8(c.name);
    ids.push_back(store.create_scheme(scheme));
  }
  make();
  // The scheme list is made on the 方案设定 tab's first show.
  page->tabs()->setCurrentIndex(1);
  ASSERT_NE(page->strategy_tab().list(), nullptr);
  QTableWidget* list =
      page->strategy_tab().list()->findChild<QTableWidget*>(QStringLiteral("schemeTable"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount() == 3; })) << list->rowCount();
  BettingExecutionLedgerSummary summary;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    BettingExecutionLedgerSchemeSummary scheme;
    scheme.scheme_id = ids[i];
    scheme.platform_order_count = 1;
    // A cancelled order still counts as one platform order but no longer as an effective bet.
    scheme.effective_bet_count = cases[i].cancelled == 0 ? 1 : 0;
    scheme.settled_count = cases[i].settled;
    scheme.open_count = cases[i].open;
    scheme.cancelled_count = cases[i].cancelled;
    scheme.bet_amount = Decimal::parse("0.6");
    scheme.profit_amount = Decimal::parse(cases[i].profit);
    summary.by_scheme.emplace_back(ids[i], scheme);
  }
  page->运行视图().更新真实执行指标(summary);
  // The summary is merged like the other metrics, so it reaches the page only after this delay.
  time.推进(SmartBettingRuntimeMetrics::合并延迟毫秒);
  // Rows are found by the scheme's name in whichever column it stands, because the list need not
  // keep the order in which the schemes were created.
  const auto row_of = [&](const QString& name) {
    for (int row = 0; row < list->rowCount(); ++row) {
      for (int col = 0; col < list->columnCount(); ++col) {
        const QTableWidgetItem* item = list->item(row, col);
        if (item != nullptr && item->text() == name) return row;
      }
    }
    return -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = row_of(QString::fromUtf8(c.name));
    ASSERT_GE(row, 0);
    // Waits in real time, up to 20 seconds, since the list may fill in its cells later than the
    // virtual step above. The item can be null until then, so it is checked before its text is
    // read.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QTableWidgetItem* profit = list->item(row, SchemeListPanel::_PROFIT_COL);
          return profit != nullptr && profit->text() == QString::fromUtf8(c.shown);
        },
        20000))
        << list->item(row, SchemeListPanel::_PROFIT_COL)->text().toStdString();
    EXPECT_EQ(list->item(row, SchemeListPanel::_STATUS_COL)->text(), QString::fromUtf8(c.status));
    EXPECT_TRUE(list->item(row, SchemeListPanel::_PROFIT_COL)
                    ->toolTip()
                    .contains(QStringLiteral("真实订单：1 笔")));
  }
}

}  // namespace 智能投注记录表_test
