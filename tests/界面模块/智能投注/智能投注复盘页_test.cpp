/*
 * Runs replay validation through SmartBettingReplayTab and checks what reaches its labels, table
 * and curve. The first fixture feeds the tab from an in-memory double whose draw reader can be
 * held at a gate, so a test can cancel or stop a run while it is still reading. The curve tests
 * give ReplayProfitCurveWidget hand-made records and need no run. The last tests build a whole
 * SmartBettingModule over a temporary directory and check wiring, settings and totals worked out
 * by hand. Results arrive through the event loop, so tests wait with qWaitFor and let background
 * work end before the data it uses goes away.
 */
#include "界面模块/智能投注/智能投注复盘页.h"

#include "common/后台任务.h"
#include "数据模块/betting_engine_fixture.h"
#include "数据模块/scheme_store.h"
#include "界面模块/智能投注/智能投注回头设置.h"
#include "界面模块/智能投注/智能投注复盘曲线.h"
#include "界面模块/智能投注/智能投注复盘输入.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace 智能投注复盘页_test {

using betting_scheme::BettingScheme;

// Draws newest first, as the page's reader hands them out; the reader may
// wait at a gate or fail.
class 输入假件 final : public SmartBettingReplayInputs {
 public:
  QString lottery_code() const override { return code; }
  QString lottery_name() const override { return QStringLiteral("测试彩"); }
  // Both readers capture this and look at the fields when they run, so a test may change schemes,
  // draws or fail after the tab is built, and the double has to outlive a run.
  SchemeReader enabled_schemes_reader() const override {
    return [this] { return schemes; };
  }
  DrawReader draw_reader() const override {
    return [this](const QString& lottery, int limit) {
      asked_limit = limit;
      asked_code = lottery;
      {
        std::unique_lock lock(mutex);
        waiting = true;
        // With open at its default of true the predicate holds at once and nothing waits. A closed
        // gate holds the reader until 开闸, or for 20 seconds, after which it carries on.
        opened.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
      }
      // Thrown after the gate, so a failing read can be held back like a good one.
      if (fail) throw std::runtime_error("读取失败");
      auto rows = std::make_shared<std::vector<开奖数据行>>();
      // Counts down so the newest issue comes first, and ignores limit: the double hands out all
      // its draws. For i = 599 the issue is 100599 and the digits are 1797, 2403, 3009, 3615 and
      // 4221 modulo 10, giving 73951.
      for (int i = draws - 1; i >= 0; --i) {
        QString digits;
        for (int k = 0; k < 5; ++k) digits += QString::number((i * (k + 3) + k * 7) % 10);
        rows->push_back({QString::number(100000 + i), digits, {}, 0, 0});
      }
      return 开奖数据行列表(rows);
    };
  }
  Decimal account_profit_stop() const override { return Decimal(0); }
  Decimal account_loss_stop() const override { return Decimal(0); }
  QVariant stored_periods() const override { return stored; }
  void store_periods(int periods) override { stored = periods; }
  void write_status(const QString& text) override { statuses << text; }

  // The gate stays open from here on, so later reads pass straight through.
  void 开闸() {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  }
  // Tells whether a read has come as far as the gate. The flag is never cleared, so it stays true
  // after the read has gone on.
  bool 在等() {
    std::lock_guard lock(mutex);
    return waiting;
  }

  QString code = QStringLiteral("test");
  std::vector<BettingScheme> schemes;
  int draws = 600;
  QVariant stored;
  QStringList statuses;
  std::atomic<bool> fail = false;
  mutable std::atomic<int> asked_limit = 0;
  mutable QString asked_code;
  // Guards open and waiting, which the test thread and the reading thread share. It is mutable,
  // like the fields around it, because the reader is made in a const method and sees a const this.
  mutable std::mutex mutex;
  mutable std::condition_variable opened;
  mutable bool open = true;
  mutable bool waiting = false;
};

class 复盘页 : public ::testing::Test {
 protected:
  // Replaces the scheme list outright, so a test that emptied it can call this again to get both
  // schemes back.
  void SetUp() override {
    BettingScheme a = betting_engine_fixture::fixed_scheme("a");
    a.lottery_code = QStringLiteral("test");
    BettingScheme b = betting_engine_fixture::fixed_scheme("b");
    b.lottery_code = QStringLiteral("test");
    b.reference_period_count = 170;
    inputs.schemes = {a, b};
  }
  // The tab goes first, so a run still at the gate has nowhere to show its result. The gate then
  // opens, because a held reader would keep its task alive, and the wait makes sure no reader
  // still uses inputs when the fixture is destroyed.
  void TearDown() override {
    tab.reset();
    inputs.开闸();
    ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  }
  // May be called again within a test: the new tab replaces the old one and reads the stored
  // period count afresh. The widget is built without a parent, so the fixture owns it.
  void 建() {
    tab = std::make_unique<SmartBettingReplayTab>(inputs);
    widget.reset(tab->build(nullptr));
  }
  // qWaitFor keeps the event loop turning, which the finished run needs to reach the tab. A
  // timeout fails the test but returns from this helper alone.
  void 等完() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->running(); }, 20000));
  }

  // Declared first and so destroyed last, after the widget and the tab that work from it.
  输入假件 inputs;
  std::unique_ptr<SmartBettingReplayTab> tab;
  std::unique_ptr<QWidget> widget;
};

TEST_F(复盘页, 期数框读取存值并在开始时保存) {
  // Above the box's maximum, so the box shows 9820 instead.
  inputs.stored = 20000;
  建();
  EXPECT_EQ(tab->period_spin()->value(), 9820);
  EXPECT_EQ(tab->period_spin()->maximum(), 9820);
  EXPECT_EQ(tab->period_spin()->singleStep(), 10);
  tab->period_spin()->setValue(300);
  tab->start_button()->click();
  等完();
  EXPECT_EQ(inputs.stored, 300);
  // The run asks for 180 draws more than it validates: 300 + 180 = 480. The maximum above leaves
  // the same margin, 9820 + 180 = 10000.
  EXPECT_EQ(inputs.asked_limit, 480);
  EXPECT_EQ(inputs.asked_code, "test");
}

TEST_F(复盘页, 完成后显示摘要曲线和明细) {
  inputs.stored = 300;
  建();
  EXPECT_EQ(tab->status_label()->text(), "不会登录平台，不会投注，不会撤单。");
  tab->start_button()->click();
  EXPECT_TRUE(inputs.statuses.contains("复盘验证已在后台开始。"));
  // The finished rows reach the view in one reset, never a signal per cell.
  QAbstractItemModel* model = tab->table()->model();
  // The spies go on after the click but before the event loop turns again, so they count what
  // delivering the result does to the model and not what starting the run did.
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  等完();
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(inserted.count(), 0);
  ASSERT_TRUE(tab->last_result().has_value());
  ASSERT_TRUE(tab->last_result()->ok()) << tab->last_result()->issues.join("\n").toStdString();
  EXPECT_TRUE(
      tab->summary_label()->text().startsWith("彩种：测试彩；验证最近 300/300 期；方案 2 个"))
      << tab->summary_label()->text().toStdString();
  EXPECT_EQ(tab->status_label()->text(), "复盘验证完成。");
  EXPECT_TRUE(inputs.statuses.contains("复盘验证完成。"));
  // Two schemes over 300 periods make 600 records, of which the table shows 500. The first row is
  // the last record, so the newest stands on top.
  EXPECT_EQ(tab->table()->model()->rowCount(), 500);
  EXPECT_EQ(tab->table()->model()->index(0, 0).data().toString(),
            tab->last_result()->records.back().issue_number);
  // One point per period plus the starting point, 300 + 1, however many schemes bet in a period.
  EXPECT_EQ(tab->profit_curve()->points().size(), 301u);
  EXPECT_TRUE(tab->profit_curve()->has_summary());
  EXPECT_EQ(tab->start_button()->text(), "开始验证");
  EXPECT_TRUE(tab->period_spin()->isEnabled());
}

// What the tab shows of a finished replay, cell by cell, stays as it was:
// the summary, every row in its order with its tooltip, and the curve's
// points, for a short replay and for one past the row cap and the curve's
// thinning (the texts' digests as the tab first showed them).
TEST_F(复盘页, 完成后显示的摘要明细和曲线与原先一致) {
  struct 用例 {
    int periods;
    int rows;
    // Zero means the exact number of points is not checked, just the upper bound of 1800 that
    // holds for both cases.
    std::size_t points;
    const char* digest;
  };
  // 20 periods with two schemes give 40 rows and 20 + 1 points. 2000 periods give 4000 records,
  // which the table cuts to 500.
  const 用例 cases[] = {
      {20, 40, 21, "2037a72bd0dfb862ff29c7d692e06177acc30f7c"},
      {2000, 500, 0, "b374ecf7cfe52b9a664fd25b60adadf68ed5f57b"},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.periods);
    inputs.stored = c.periods;
    // 200 spare draws cover the 180 a run asks for beyond its periods, so 20 periods get 220
    // draws.
    inputs.draws = c.periods + 200;
    建();
    tab->start_button()->click();
    等完();
    ASSERT_TRUE(tab->last_result().has_value() && tab->last_result()->ok());
    // The order of these pieces is part of the digest: both labels, the headers, the rows from the
    // top, then the curve's points. Changing the order or a separator here changes the digest even
    // when the tab shows the same.
    QStringList shown{tab->summary_label()->text(), tab->status_label()->text()};
    const QAbstractItemModel* model = tab->table()->model();
    for (int c2 = 0; c2 < model->columnCount(); ++c2) {
      shown << model->headerData(c2, Qt::Horizontal).toString();
    }
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList cells;
      for (int c2 = 0; c2 < model->columnCount(); ++c2) {
        const QModelIndex cell = model->index(r, c2);
        // Alignment goes in as a number beside text and tooltip, so a column that changes sides
        // changes the digest too.
        cells << cell.data().toString() << cell.data(Qt::ToolTipRole).toString()
              << QString::number(cell.data(Qt::TextAlignmentRole).toInt());
      }
      shown << cells.join(u'|');
    }
    for (const auto& [issue, amount] : tab->profit_curve()->points()) {
      shown << issue + u'=' + amount.to_qstring();
    }
    const QString text = shown.join(u'\n');
    EXPECT_EQ(model->rowCount(), c.rows);
    if (c.points > 0) {
      EXPECT_EQ(tab->profit_curve()->points().size(), c.points);
    }
    EXPECT_LE(tab->profit_curve()->points().size(), 1800u);
    // A digest says nothing about what differs, so a mismatch prints the first 1500 characters of
    // the text.
    EXPECT_EQ(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().toStdString(),
        c.digest)
        << text.left(1500).toStdString();
  }
}

TEST_F(复盘页, 运行中再点是取消并给出部分结果) {
  // A closed gate keeps the run going for certain when the second click comes; with an open one it
  // might already have finished.
  inputs.open = false;
  建();
  tab->start_button()->click();
  EXPECT_EQ(tab->start_button()->text(), "取消验证");
  EXPECT_FALSE(tab->period_spin()->isEnabled());
  EXPECT_EQ(tab->summary_label()->text(), "复盘验证已转入后台执行，界面可以继续响应。");
  // The second click must find the run inside its read, so the test waits until the reader has
  // reached the gate.
  ASSERT_TRUE(QTest::qWaitFor([this] { return inputs.在等(); }));
  tab->start_button()->click();
  // Cancelling is a request: the button stays disabled until the reader returns and the run ends,
  // which here takes 开闸.
  EXPECT_EQ(tab->status_label()->text(), "正在取消复盘验证，请稍候。");
  EXPECT_FALSE(tab->start_button()->isEnabled());
  inputs.开闸();
  等完();
  EXPECT_EQ(tab->status_label()->text(), "复盘验证已取消。");
  EXPECT_TRUE(tab->summary_label()->text().contains("复盘验证已取消。"));
  EXPECT_TRUE(tab->start_button()->isEnabled());
  EXPECT_FALSE(tab->profit_curve()->has_summary());
}

TEST_F(复盘页, 没有方案或读取失败都回到空闲) {
  inputs.schemes.clear();
  建();
  tab->start_button()->click();
  等完();
  EXPECT_EQ(tab->summary_label()->text(), betting_replay_validation::NO_SCHEME_TEXT);
  EXPECT_EQ(tab->status_label()->text(), "复盘验证未生成有效结果，请按提示补齐方案或开奖记录。");
  // Refills the schemes for a second run on the same tab, which shows that the tab is usable after
  // a run without a result and takes the schemes as they are at the click.
  SetUp();
  inputs.fail = true;
  tab->start_button()->click();
  等完();
  // The reader's own message, 读取失败, does not appear in the label; the user gets a fixed text.
  EXPECT_EQ(tab->summary_label()->text(), "复盘验证失败：内部计算异常，请查看运行日志。");
  EXPECT_EQ(tab->status_label()->text(), "复盘验证未生成有效结果，请按提示补齐方案或开奖记录。");
  EXPECT_EQ(tab->start_button()->text(), "开始验证");
}

TEST_F(复盘页, 没有彩种或开奖都给出原因并回到空闲) {
  struct 用例 {
    const char* code;
    bool schemes;
    int draws;
    QString summary;
  };
  // The first case lacks both a lottery and schemes, yet the summary has to give the missing
  // lottery as a reason. The second has everything but draws.
  const 用例 cases[] = {
      {"", false, 600, betting_replay_validation::EMPTY_LOTTERY_TEXT},
      {"test", true, 0, betting_replay_validation::NO_DRAWS_TEXT},
  };
  // A copy, because the first case empties the list and the second needs it back.
  const auto kept = inputs.schemes;
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.code);
    inputs.code = QString::fromUtf8(c.code);
    inputs.schemes = c.schemes ? kept : std::vector<BettingScheme>{};
    inputs.draws = c.draws;
    建();
    tab->start_button()->click();
    等完();
    // A run that could not validate anything still leaves a result, and the reasons shown come
    // with it.
    ASSERT_TRUE(tab->last_result().has_value());
    EXPECT_TRUE(tab->summary_label()->text().contains(c.summary))
        << tab->summary_label()->text().toStdString();
    EXPECT_EQ(tab->status_label()->text(), "复盘验证未生成有效结果，请按提示补齐方案或开奖记录。");
    EXPECT_EQ(tab->table()->model()->rowCount(), 0);
    EXPECT_FALSE(tab->profit_curve()->has_summary());
    EXPECT_EQ(tab->start_button()->text(), "开始验证");
  }
}

TEST_F(复盘页, 停止后不再应用结果) {
  inputs.open = false;
  建();
  tab->start_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return inputs.在等(); }));
  // Stops the tab while the reader is held, so the read ends after the stop and its result comes
  // too late.
  tab->stop_all();
  inputs.开闸();
  // Waits for the background task itself to end, so whatever it posts is already queued when the
  // events are processed below.
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  // What the ended run posted back, if anything, arrives now.
  QCoreApplication::processEvents();
  EXPECT_FALSE(tab->last_result().has_value());
  // The text set at the start is still there, so neither a result nor a cancel message replaced
  // it.
  EXPECT_EQ(tab->summary_label()->text(), "复盘验证已转入后台执行，界面可以继续响应。");
}

TEST(复盘曲线, 悬停从第一点起且远处不显示) {
  ReplayProfitCurveWidget curve;
  curve.resize(800, 400);
  betting_replay_validation::ReplayValidationResult result;
  for (int i = 0; i < 5; ++i) {
    betting_engine_records::BetRecord record;
    record.issue_number = QString::number(10 + i);
    // Profits of 3, -1, 3, -1 and 3 give running totals of 3, 2, 5, 4 and 7 after the starting
    // point, hence six points for five records.
    record.profit_loss = Decimal(i % 2 == 0 ? 3 : -1);
    record.draw_status = betting_engine_records::DrawStatus::中;
    result.records.push_back(record);
  }
  curve.set_result(&result);
  ASSERT_EQ(curve.points().size(), 6u);
  const QRectF plot = curve.plot_rect();
  // The left edge is the starting point, which belongs to no issue, so hovering there picks point
  // 1.
  EXPECT_EQ(curve.hover_index_at(QPointF(plot.left(), plot.center().y())), 1);
  EXPECT_EQ(curve.hover_index_at(QPointF(plot.right(), plot.center().y())), 5);
  EXPECT_FALSE(curve.hover_index_at(QPointF(plot.right(), plot.bottom() + 40)).has_value());
  // Point 2 is the second record, issue 11: it lost 1, and the running total is 3 - 1 = 2.
  EXPECT_EQ(curve.hover_text(2), "期号：11\n当期盈亏：-1.00\n累计盈亏：+2.00");
  EXPECT_TRUE(curve.hover_text(0).isEmpty());
  // Puts the mouse over the plot first, so a hover left behind by set_result(nullptr) would show
  // in the last check.
  QTest::mouseMove(&curve, plot.center().toPoint());
  curve.set_result(nullptr);
  EXPECT_TRUE(curve.points().empty());
  EXPECT_FALSE(curve.hover_index().has_value());
}

// The peak, low and current tags never cover one another and stay in the
// plot, at the tab's width in a 1280×800 and in a 1000×700 window, for
// curves whose peak or low sits right beside the current point.
TEST(复盘曲线, 峰值低点和当前标记互不遮挡) {
  struct 用例 {
    const char* name;
    std::vector<int> steps;
  };
  // The running totals decide where the tags crowd. In the third case they end 5, -4, -1, so peak,
  // low and current are the last three points. In the fourth they run 1, 3, 2, 5, and the current
  // point is the peak.
  const 用例 cases[] = {
      {"峰值紧挨当前", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1}},
      {"低点紧挨当前", {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 1}},
      {"峰值低点当前挤在末尾", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, -9, 3}},
      {"当前就是峰值", {1, 2, -1, 3}},
  };
  // The last size is smaller than both others, which leaves the tags the least room.
  for (const QSize size : {QSize(980, 300), QSize(1260, 320), QSize(560, 240)}) {
    for (const 用例& c : cases) {
      ReplayProfitCurveWidget curve;
      curve.resize(size);
      betting_replay_validation::ReplayValidationResult result;
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        betting_engine_records::BetRecord record;
        record.issue_number = QString::number(1000 + i);
        record.profit_loss = Decimal(c.steps[i]);
        record.draw_status = betting_engine_records::DrawStatus::中;
        result.records.push_back(record);
      }
      curve.set_result(&result);
      const auto tags = curve.marker_tags();
      const QRectF plot = curve.plot_rect();
      // Two is the lower bound because one point can be both peak and current, as in the fourth
      // case.
      ASSERT_GE(tags.size(), 2u) << c.name;
      EXPECT_TRUE(tags.front().text.startsWith("当前")) << c.name;
      for (std::size_t a = 0; a < tags.size(); ++a) {
        const QRectF& box = tags[a].box;
        EXPECT_GE(box.left(), plot.left()) << c.name;
        EXPECT_LE(box.right(), plot.right() + 0.5) << c.name;
        EXPECT_GE(box.top(), plot.top()) << c.name;
        EXPECT_LE(box.bottom(), plot.bottom() + 0.5) << c.name;
        // Starting at a + 1 compares each pair once and never a tag with itself.
        for (std::size_t b = a + 1; b < tags.size(); ++b) {
          EXPECT_FALSE(box.intersects(tags[b].box))
              << c.name << " " << size.width() << ": " << tags[a].text.toStdString() << " / "
              << tags[b].text.toStdString();
        }
      }
    }
  }
}

// The detail table fills the tab's width without a sideways scroll, 备注
// taking what the other columns leave (its full text as the tooltip), in a
// 1280×800 and in a 1000×700 window.
TEST_F(复盘页, 明细表不横向滚动且备注占余下宽度) {
  inputs.stored = 300;
  建();
  for (const QSize size : {QSize(1260, 620), QSize(980, 520)}) {
    widget->resize(size);
    // The widget has to be shown for the layout to give the table's viewport the width that is
    // measured below.
    widget->show();
    tab->start_button()->click();
    等完();
    ASSERT_TRUE(tab->last_result().has_value() && tab->last_result()->ok());
    QTableView* table = tab->table();
    ASSERT_GT(table->model()->rowCount(), 0);
    // Lets pending layout and resize events finish, so the column widths are the final ones.
    QApplication::processEvents();
    const int remark = SmartBettingReplayTab::明细表列数 - 1;
    int used = 0;
    for (int c = 0; c < table->model()->columnCount(); ++c) used += table->columnWidth(c);
    EXPECT_LE(used, table->viewport()->width()) << size.width();
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << size.width();
    EXPECT_GE(table->columnWidth(remark), 150) << size.width();
    // The other columns show their widest text of all rows whole.
    const QAbstractItemView* view = table;
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so the call
    // goes through the base pointer.
    for (int c = 0; c < remark; ++c) {
      EXPECT_GE(table->columnWidth(c), view->sizeHintForColumn(c)) << size.width() << " " << c;
    }
    // Guards the test itself: at least one remark must be wider than the 150 pixels the column is
    // sure to have, or the tooltip check would prove little.
    bool long_remark = false;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
      const QModelIndex cell = table->model()->index(r, remark);
      const QString text = cell.data().toString();
      EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), text);
      long_remark |= table->fontMetrics().horizontalAdvance(text) > 150;
    }
    EXPECT_TRUE(long_remark) << "the replay's remarks are long enough to matter";
  }
}

// Answers without opening a window, since a modal box would hold up an unattended test. Every
// question is answered with no.
struct 静默对话框 : SmartBettingDialogs {
  void 警告(QWidget*, const QString&, const QString&) override {}
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return false; }
};

// The gate of a page's draw reader, shared with the pool thread.
struct 读取闸门 {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = true;
  // Set when a read arrives, and cleared by the test before the run it wants to catch.
  bool entered = false;
};

TEST(复盘页接线, 页面第三页签读页面的方案和开奖且关页后不再应用) {
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  deps.dialogs = std::make_shared<静默对话框>();
  BettingScheme scheme = betting_engine_fixture::fixed_scheme("p1");
  scheme.lottery_code = QStringLiteral("trx_ffc");
  scheme.status = betting_scheme::SchemeStatus::Saved;
  BettingScheme off = betting_engine_fixture::fixed_scheme("p2");
  // Stored but disabled, so the replay must count one scheme and not two.
  off.enabled = false;
  scheme_store::SchemeStore store(*deps.scheme_root);
  store.create_scheme(scheme);
  store.create_scheme(off);

  auto* page = BaseModule::create<SmartBettingModule>(deps);
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  auto gate = std::make_shared<读取闸门>();
  // The callback holds the gate by shared_ptr, so the gate lives as long as the callback does,
  // whatever happens to the page.
  page->set_draw_data_callback([gate](const QString&, int limit) {
    {
      std::unique_lock lock(gate->mutex);
      gate->entered = true;
      gate->changed.notify_all();
      gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
    }
    auto rows = std::make_shared<std::vector<开奖数据行>>();
    for (int i = limit - 1; i >= 0; --i) {
      // The remainder is taken before the addition, so the number stays between 10000 and 99999
      // and has five digits: i = 12 gives 95028 % 90000 = 5028, and so 15028.
      rows->push_back(
          {QString::number(5000 + i), QString::number(10000 + i * 7919 % 90000), {}, 0, 0});
    }
    return 开奖数据行列表(rows);
  });
  page->tabs()->setCurrentIndex(2);
  SmartBettingReplayTab* replay = page->replay_tab();
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(page->tabs()->widget(2)->isAncestorOf(replay->tab()));
  EXPECT_EQ(replay->period_spin()->value(), 300);
  replay->period_spin()->setValue(100);
  replay->start_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !replay->running(); }, 20000));
  ASSERT_TRUE(replay->last_result().has_value());
  EXPECT_TRUE(replay->last_result()->ok()) << replay->last_result()->issues.join("").toStdString();
  EXPECT_EQ(replay->last_result()->summary.scheme_count, 1);
  EXPECT_TRUE(replay->summary_label()->text().startsWith("彩种：波场分分彩；验证最近 100/100 期"))
      << replay->summary_label()->text().toStdString();
  // Read back through a separate QSettings on the same file, so the value has really left the
  // page.
  EXPECT_EQ(QSettings(deps.settings_file, QSettings::IniFormat)
                .value("replay_validation_periods")
                .toInt(),
            100);

  // Closing the page while a run reads: nothing it delivers applies.
  {
    std::lock_guard lock(gate->mutex);
    gate->open = false;
    // The first run left this true; without the reset the wait below would pass before the second
    // run reads.
    gate->entered = false;
  }
  replay->start_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    std::lock_guard lock(gate->mutex);
    return gate->entered;
  }));
  // Cleans up while the reader is held, and the gate opens after that. The page is deleted later
  // still, because the test goes on to read the replay tab's label.
  page->cleanup();
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
    gate->changed.notify_all();
  }
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  // What the ended run posted back, if anything, arrives now.
  QCoreApplication::processEvents();
  EXPECT_EQ(replay->summary_label()->text(), "复盘验证已转入后台执行，界面可以继续响应。");
  delete page;
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}

// A page over a small draw history: one fixed-amount scheme of the page's
// lottery and one whose lottery is unknown, which the replay refuses to bind.
class 复盘页按运行设置 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    deps.dialogs = std::make_shared<静默对话框>();
    BettingScheme scheme = betting_engine_fixture::fixed_scheme("p1");
    scheme.lottery_code = QStringLiteral("trx_ffc");
    scheme.status = betting_scheme::SchemeStatus::Saved;
    scheme_store::SchemeStore(*deps.scheme_root).create_scheme(scheme);
    page = BaseModule::create<SmartBettingModule>(deps);
    page->set_lottery_code(QStringLiteral("trx_ffc"));
    // Newest first, every draw the same.
    page->set_draw_data_callback([](const QString&, int limit) {
      auto rows = std::make_shared<std::vector<开奖数据行>>();
      for (int i = limit - 1; i >= 0; --i) {
        // Honours limit, so a run gets as many draws as it asks for.
        rows->push_back({QString::number(7000 + i), QStringLiteral("90000"), {}, 0, 0});
      }
      return 开奖数据行列表(rows);
    });
    page->tabs()->setCurrentIndex(2);
    // A short run keeps the totals easy to work out by hand: 20 issues, one bet in each.
    page->replay_tab()->period_spin()->setValue(20);
  }
  void TearDown() override {
    delete page;
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }
  // Runs one replay with the panel as it stands and returns a copy of the result, or an empty one
  // if there is none. It uses EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  betting_replay_validation::ReplayValidationResult 复盘() {
    SmartBettingReplayTab* replay = page->replay_tab();
    replay->start_button()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !replay->running(); }, 20000));
    return replay->last_result().value_or(betting_replay_validation::ReplayValidationResult{});
  }

  QTemporaryDir dir;
  // Built from dir, which must therefore stay declared above it.
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  SmartBettingModule* page = nullptr;
};

TEST_F(复盘页按运行设置, 全局倍数和回头按面板当前值参与复盘) {
  SmartBettingAutoBettingPanel* panel = page->auto_betting_panel();
  // Switches off the returns that are on by default, so the first run shows the bare scheme.
  // click() also emits clicked, which setChecked() would not.
  for (const auto& [name, controls] : panel->return_controls()) {
    if (controls.enable->isChecked()) controls.enable->click();
  }
  const auto summary = [this] { return page->replay_tab()->summary_label()->text(); };
  // By hand: every draw is 90000, so the scheme's numbers are 90 and every
  // issue hits; one note of 2角 costs 0.2 and pays 1980 / 10 = 198.
  const auto plain = 复盘();
  ASSERT_TRUE(plain.ok()) << plain.issues.join("").toStdString();
  ASSERT_EQ(plain.records.size(), 20u);
  for (const auto& record : plain.records) {
    EXPECT_EQ(record.draw_status, betting_engine_records::DrawStatus::中);
    EXPECT_EQ(record.multiplier, 1);
    EXPECT_EQ(record.bet_amount, Decimal::parse("0.2"));
    EXPECT_EQ(record.profit_loss, Decimal::parse("197.8"));
  }
  // 20 × 0.2 = 4.00 staked and 20 × 197.8 = 3956.00 won.
  EXPECT_TRUE(summary().contains("；投入 4.00，盈亏 +3956.00；")) << summary().toStdString();
  EXPECT_TRUE(summary().endsWith("；回头 0 次")) << summary().toStdString();

  // 整体盈利回头 at 500: it fires when the running profit reaches its level,
  // and the next level is that profit plus 500. Issues 3, 6, 9, 12, 15 and
  // 18 (593.4, 1186.8, 1780.2, 2373.6, 2967.0, 3560.4) fire: 6 times.
  const auto* overall = panel->return_control(betting_return_rules::OVERALL_PROFIT);
  ASSERT_NE(overall, nullptr);
  overall->enable->click();
  overall->threshold->setValue(500);
  const auto returned = 复盘();
  ASSERT_TRUE(returned.ok());
  // The totals match the plain run, because this scheme bets the same fixed amount after a return;
  // the number of returns is what changes.
  EXPECT_TRUE(summary().contains("；投入 4.00，盈亏 +3956.00；")) << summary().toStdString();
  EXPECT_TRUE(summary().endsWith("；回头 整体盈利回头6次")) << summary().toStdString();

  // ×3: each bet 0.6 winning 593.4, more than the 500 step, so it fires every issue.
  panel->multiplier_box()->click();
  panel->multiplier_mode_combo()->setCurrentText(QStringLiteral("×"));
  panel->multiplier_factor_spin()->setValue(3);
  const auto tripled = 复盘();
  ASSERT_TRUE(tripled.ok());
  // The loop below indexes both record lists with the same i, so their sizes must agree first.
  ASSERT_EQ(tripled.records.size(), plain.records.size());
  for (std::size_t i = 0; i < tripled.records.size(); ++i) {
    const auto& record = tripled.records[i];
    EXPECT_EQ(record.issue_number, plain.records[i].issue_number);
    EXPECT_EQ(record.multiplier, 3);
    EXPECT_EQ(record.bet_amount, Decimal::parse("0.6"));
    EXPECT_EQ(record.profit_loss, Decimal::parse("593.4"));
  }
  // 20 × 0.6 = 12.00 and 20 × 593.4 = 11868.00, three times the plain totals.
  EXPECT_TRUE(summary().contains("；投入 12.00，盈亏 +11868.00；")) << summary().toStdString();
  EXPECT_TRUE(summary().endsWith("；回头 整体盈利回头20次")) << summary().toStdString();
}

TEST_F(复盘页按运行设置, 只复盘能绑定到当前彩种的方案) {
  BettingScheme stray = betting_engine_fixture::fixed_scheme("p9");
  stray.lottery_code = QStringLiteral("nowhere");
  stray.status = betting_scheme::SchemeStatus::Saved;
  // Goes in through the page's own store, after the page was built, and must still be seen by the
  // next run.
  page->strategy_tab().store().create_scheme(stray);
  const auto refused = 复盘();
  EXPECT_FALSE(refused.ok());
  // One scheme that cannot be bound stops the whole run: p1 would fit the lottery, yet it gets no
  // records either.
  EXPECT_TRUE(refused.records.empty());
  EXPECT_TRUE(page->replay_tab()->summary_label()->text().contains(
      "方案“方案p9”的来源彩种资料已失效，无法确认是否能用于波场分分彩；请重新生成该方案。"))
      << page->replay_tab()->summary_label()->text().toStdString();
  EXPECT_EQ(page->replay_tab()->status_label()->text(),
            "复盘验证未生成有效结果，请按提示补齐方案或开奖记录。");
}

}  // namespace 智能投注复盘页_test
