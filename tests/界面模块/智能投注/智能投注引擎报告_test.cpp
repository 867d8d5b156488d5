// The engine's reports reach the record table in bursts: every record of a
// burst still shows, in the engine's order, with the engine's texts.
#include "support/test_runtime.h"
#include "数据模块/scheme_store.h"
#include "数据模块/开奖数据行.h"
#include "界面模块/智能投注/五十方案运行夹具.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注订单结算夹具.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace 智能投注引擎报告_test {

using betting_engine_records::BetRecord;

// 24 schemes on draws kept in memory, the page in front; each step polls a
// new draw, so that one call on the engine's thread judges every scheme's
// bet and places the next ones: one burst of 48 records and more.
class SmartBettingEngineReports : public ::testing::Test {
 protected:
  static constexpr int kSchemes = 24;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    deps.dialogs = std::make_shared<订单结算夹具::Dialogs>();
    scheme_store::SchemeStore store(*deps.scheme_root);
    for (int i = 0; i < kSchemes; ++i) {
      betting_scheme::BettingScheme scheme = 五十方案运行夹具::方案(i, QStringLiteral("reports"));
      store.create_scheme(scheme);
    }
    page.reset(BaseModule::create<SmartBettingModule>(deps));
    page->resize(1280, 653);
    page->show();
    page->set_lottery_code(QStringLiteral("reports"));
    page->set_draw_data_callback(draws.读取());
    QObject::connect(&page->引擎(), &SmartBettingEngineHost::bet_placed, page.get(),
                     [this](const auto&) { ++placed; });
    QObject::connect(&page->引擎(), &SmartBettingEngineHost::draw_judged, page.get(),
                     [this](const auto&) { ++judged; });
    page->platform_panel()->profit_stop_input()->setValue(0);
    page->platform_panel()->loss_stop_input()->setValue(0);
  }
  void TearDown() override {
    page->cleanup();
    page.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }

  void start() {
    page->auto_betting_panel()->auto_bet_button()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return placed == kSchemes && page->自动投注运行中(); }, 30000));
  }
  // A new draw in memory; `then` runs on the engine's thread in the same
  // call as the poll.
  void next_draw(std::function<void(BettingEngine&)> then = {}) {
    draws.新开一期();
    page->引擎().在引擎线程执行([then = std::move(then)](BettingEngine& engine) {
      engine.poll_draws();
      if (then) then(engine);
    });
  }
  // The engine's records as the table shows them: newest first, up to the
  // display count, each row's full cell texts.
  std::vector<QStringList> engine_rows() {
    std::optional<std::vector<BetRecord>> records;
    page->引擎().读取记录副本(page.get(),
                              [&](std::vector<BetRecord> r) { records = std::move(r); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return records.has_value(); }, 20000));
    std::vector<QStringList> shown;
    if (!records) return shown;
    for (auto it = records->rbegin(); it != records->rend(); ++it) {
      if (!it->hidden_from_display) shown.push_back(it->to_table_row());
    }
    const auto limit = static_cast<std::size_t>(page->record_table().display_count());
    if (shown.size() > limit) shown.resize(limit);
    return shown;
  }
  std::vector<QStringList> table_rows() const {
    const QTableWidget* table = page->record_table().table();
    std::vector<QStringList> shown;
    for (int row = 0; row < table->rowCount(); ++row) {
      QStringList texts;
      for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* item = table->item(row, c);
        texts << (item == nullptr ? QString() : item->data(Qt::UserRole).toString());
      }
      shown.push_back(texts);
    }
    return shown;
  }
  // Once the engine's answer is in, the table's writes still waiting go out
  // over the next turns.
  void expect_table_shows_engine(const char* when) {
    const std::vector<QStringList> expected = engine_rows();
    ASSERT_FALSE(expected.empty()) << when;
    // Compared row by row below, so that a failure names the row.
    (void)QTest::qWaitFor([&] { return table_rows() == expected; }, 20000);
    const std::vector<QStringList> shown = table_rows();
    ASSERT_EQ(shown.size(), expected.size()) << when;
    for (std::size_t row = 0; row < shown.size(); ++row) {
      ASSERT_EQ(shown[row], expected[row]) << when << ", row " << row;
    }
  }

  ScopedEnv regen{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  五十方案运行夹具::内存开奖 draws{300000, 30};
  std::unique_ptr<SmartBettingModule> page;
  std::size_t placed = 0;
  std::size_t judged = 0;
};

// Bursts of judgements and new bets: the judged rows change in place, the
// new ones go on top, the oldest leave past the display count, and the table
// ends as the engine's records in their order with their texts.
TEST_F(SmartBettingEngineReports, 每批记录按引擎顺序与文本进表) {
  page->record_table().display_count_spin()->setValue(60);
  start();
  expect_table_shows_engine("first bets");
  for (std::size_t draw = 1; draw <= 3; ++draw) {
    next_draw();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return judged == kSchemes * draw && placed == kSchemes * (draw + 1); }, 30000));
    expect_table_shows_engine(draw == 1 ? "draw 1" : draw == 2 ? "draw 2" : "draw 3");
  }
  EXPECT_EQ(page->record_table().table()->rowCount(), 60);
}

// A run stopped in the call that judged a draw: the stop comes in the same
// burst after the judgements and the bets, every one of them still shows,
// and the page reads as stopped.
TEST_F(SmartBettingEngineReports, 一批中途停止时前面的记录照样进表) {
  start();
  next_draw([](BettingEngine& engine) { engine.stop(QStringLiteral("测试在开奖后停止")); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->引擎().运行中(); }, 30000));
  EXPECT_EQ(judged, static_cast<std::size_t>(kSchemes));
  EXPECT_FALSE(page->自动投注运行中());
  expect_table_shows_engine("stopped");
}

// A report's handler that holds a nested event loop open (a modal box) still
// sees the rest of its burst before the answer of a read the engine made
// after that call: the answer never overtakes the reports before it.
TEST_F(SmartBettingEngineReports, 处理报告时嵌套事件循环仍先收到整批再收到应答) {
  start();
  QEventLoop nested;
  bool nesting = false;
  std::optional<std::size_t> judged_at_answer;
  QObject::connect(&page->引擎(), &SmartBettingEngineHost::draw_judged, page.get(),
                   [&](const auto&) {
                     if (nesting || judged_at_answer) return;
                     nesting = true;
                     nested.exec();
                   });
  next_draw();
  page->引擎().读取<int>(
      page.get(), [](BettingEngine&) { return 0; },
      [&](int) {
        judged_at_answer = judged;
        nested.quit();
      });
  ASSERT_TRUE(QTest::qWaitFor([&] { return judged_at_answer.has_value(); }, 30000));
  EXPECT_TRUE(nesting);
  EXPECT_EQ(*judged_at_answer, static_cast<std::size_t>(kSchemes));
}

}  // namespace 智能投注引擎报告_test
