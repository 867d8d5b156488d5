#include "界面模块/实用工具/实用工具模块.h"

#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/实用工具/shrinkage_result_model.h"
#include "界面模块/缩水工具/缩水工具模块.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace 实用工具模块_test {

class 实用工具页 : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(BaseModule::create<实用工具模块>());
    connect_status();
    page->resize(1280, 800);
  }

  void connect_status() {
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
  }

  // Every condition tab shown once, as a user going through them would.
  UtilityShrinkageUiMixin& ui() {
    page->shrinkage_ui()._build_all_condition_tabs();
    return page->shrinkage_ui();
  }
  UtilityShrinkageLogicMixin& logic() { return page->shrinkage_logic(); }
  ConditionChipRow* row(const char* key) {
    return ui().registry().condition_rows.at(QString::fromUtf8(key));
  }

  // Presses 执行缩水 and waits for the background run to be shown.
  void run() {
    ui().calculate_button()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  }

  QString text(QLabel* label) const { return label->text(); }

  std::unique_ptr<实用工具模块> page;
  QStringList statuses;
};

}  // namespace 实用工具模块_test

using namespace 实用工具模块_test;

TEST_F(实用工具页, 新页面是二星工作台且结果待执行) {
  EXPECT_EQ(page->module_name(), "实用工具");
  EXPECT_EQ(page->current_tool(), "shrinkage");
  EXPECT_TRUE(page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->isChecked());
  EXPECT_FALSE(page->tool_nav_buttons().at(QStringLiteral("betting"))->isChecked());
  EXPECT_EQ(text(ui().original_count_label()), "100 注");
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  EXPECT_EQ(
      text(ui().detail_label()),
      "请先选择缩水条件，再点击“执行缩水”。当前不会自动生成基础全包，避免五星全量号码拖慢软件。");
  EXPECT_EQ(text(ui().single_stake_label()), "2星 2元/注");
  EXPECT_EQ(page->betting_tabs()->count(), 9);
  EXPECT_FALSE(logic().has_result());
}

TEST_F(实用工具页, 跨度零的直选与组选) {
  row("span")->toggle_value(QStringLiteral("0"));
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  run();
  EXPECT_EQ(text(ui().filtered_count_label()), "10 注");
  EXPECT_EQ(text(ui().reduction_label()), "90.0%");
  EXPECT_EQ(text(ui().amount_label()), "20 元");
  EXPECT_EQ(text(ui().active_count_label()), "已启用 1 条");
  EXPECT_EQ(text(ui().detail_label()), "已启用条件：跨度；当前为直选。");
  EXPECT_EQ(ui().result_model()->rowCount(), 10);
  EXPECT_EQ(ui().result_model()->number(1), "11");
  EXPECT_EQ(ui().result_model()->index(1, 0).data().toString(), "2");
  EXPECT_EQ(statuses.count(QStringLiteral("缩水计算完成")), 1);
  ui().group_result_checkbox()->click();
  EXPECT_FALSE(ui().direct_result_checkbox()->isChecked());
  EXPECT_EQ(text(ui().filtered_count_label()), "10 组");
  EXPECT_EQ(text(ui().result_label()), "组号结果（组选）");
  EXPECT_EQ(logic().current_display_numbers().first(), "00");
}

TEST_F(实用工具页, 组选对直选空间计算缩水比例且复选框总是一对) {
  row("span")->select_all();
  run();
  EXPECT_EQ(text(ui().filtered_count_label()), "100 注");
  ui().direct_result_checkbox()->click();  // unchecking 直选 checks 组选
  EXPECT_TRUE(ui().group_result_checkbox()->isChecked());
  EXPECT_EQ(text(ui().filtered_count_label()), "55 组");
  EXPECT_EQ(text(ui().reduction_label()), "45.0%");
  EXPECT_EQ(logic().current_display_numbers().mid(0, 3), (QStringList{"00", "01", "02"}));
  ui().group_result_checkbox()->click();
  EXPECT_TRUE(ui().direct_result_checkbox()->isChecked());
  EXPECT_EQ(text(ui().filtered_count_label()), "100 注");
}

TEST_F(实用工具页, 五星全量只列五千行而复制全部) {
  ui().set_star_count(5);
  row("pos_0")->select_all();
  run();
  EXPECT_EQ(text(ui().filtered_count_label()), "100,000 注");
  EXPECT_EQ(text(ui().original_count_label()), "100,000 注");
  EXPECT_EQ(text(ui().amount_label()), "200,000 元");
  EXPECT_EQ(ui().result_model()->rowCount(), 5000);
  EXPECT_TRUE(
      text(ui().detail_label()).endsWith(QStringLiteral("；当前为直选，仅显示前 5000 注。")));
  ui().copy_result_button()->click();
  EXPECT_EQ(QApplication::clipboard()->text().count(u'\n'), 99999);
  EXPECT_TRUE(statuses.contains(QStringLiteral("已复制 100000 条当前结果")));
}

TEST_F(实用工具页, 十七条条件只列前十六个名字) {
  ui().set_star_count(5);
  for (const char* key :
       {"pos_0", "pos_1", "pos_2", "pos_3", "pos_4", "span", "sum_tail", "dan1", "dan2", "dan3",
        "dan4", "dan5", "max_digit", "min_digit", "middle_digit"}) {
    row(key)->select_all();
  }
  row("big_ratio")->select_all();
  row("odd_ratio")->select_all();
  run();
  EXPECT_EQ(text(ui().active_count_label()), "已启用 17 条");
  const QString detail = text(ui().detail_label());
  EXPECT_TRUE(detail.contains(QStringLiteral("...；当前为直选")));
  EXPECT_EQ(detail.count(QStringLiteral("、")), 15);
}

TEST_F(实用工具页, 改条件后结果待执行且兑奖请先执行) {
  row("span")->toggle_value(QStringLiteral("0"));
  run();
  row("span")->toggle_value(QStringLiteral("1"));
  EXPECT_EQ(ui().result_model()->rowCount(), 0);
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  EXPECT_EQ(text(ui().detail_label()),
            "条件已变化，组号结果不会自动刷新。选好条件后点击“执行缩水”再出号。");
  EXPECT_EQ(text(ui().prize_status_label()), "请先执行缩水生成组号结果，再进行兑奖检查。");
  EXPECT_FALSE(logic().has_result());
}

TEST_F(实用工具页, 运行中改条件丢弃旧结果) {
  ui().set_star_count(5);
  row("pos_0")->select_all();
  ui().calculate_button()->click();
  row("pos_1")->toggle_value(QStringLiteral("3"));  // before the run's answer arrives
  QTest::qWait(50);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  EXPECT_FALSE(logic().has_result());
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
}

// Switching 直选/组选 or the stake tier while a run computes keeps the run:
// it makes both lists, and its result shows in the mode and tier on show.
TEST_F(实用工具页, 运行中切换直选组选与金额档位保留运行) {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  page.reset(BaseModule::create<实用工具模块>(
      nullptr, [gate](const ssc_shrinkage::SscShrinkageCriteria& criteria) {
        gate.wait();
        return ssc_shrinkage::calculate_shrinkage(criteria);
      }));
  connect_status();
  row("span")->select_all();
  ui().calculate_button()->click();
  ASSERT_TRUE(logic().is_running());
  ui().group_result_checkbox()->click();
  ui().stake_mode_combo()->setCurrentText(QStringLiteral("1角"));
  EXPECT_TRUE(logic().is_running());
  EXPECT_EQ(text(ui().detail_label()), "正在执行缩水，请稍候…");
  EXPECT_EQ(text(ui().filtered_count_label()), "计算中");
  EXPECT_EQ(text(ui().result_label()), "组号结果（组选）");
  release.set_value();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  ASSERT_TRUE(logic().has_result());
  EXPECT_EQ(text(ui().filtered_count_label()), "55 组");
  EXPECT_EQ(text(ui().amount_label()), "5.5 元");
  EXPECT_EQ(text(ui().detail_label()), "已启用条件：跨度；当前为组选。");
  EXPECT_EQ(statuses.count(QStringLiteral("缩水计算完成")), 1);
}

// The 大底 A/B operation parses on the worker: a 30000-number text leaves
// the GUI thread at once and the result arrives, first occurrences kept.
TEST_F(实用工具页, 大底集合在后台解析) {
  ui().set_star_count(5);
  QString a;
  QString b;
  for (int n = 0; n < 30000; ++n) {
    a += QStringLiteral("%1 ").arg(n * 3, 5, 10, QLatin1Char('0'));
    b += QStringLiteral("%1\n").arg(n * 2, 5, 10, QLatin1Char('0'));
  }
  const auto& r = ui().registry();
  r.big_set_a->setPlainText(a + a);  // every number twice
  r.big_set_b->setPlainText(b);
  logic().process_big_set(实用工具词汇::BigSetOperation::intersection);
  EXPECT_TRUE(logic().is_running());  // nothing parsed yet on this thread
  EXPECT_EQ(text(ui().filtered_count_label()), "计算中");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  // multiples of 6 below 60000
  EXPECT_EQ(text(ui().filtered_count_label()), "10,000 注");
  EXPECT_EQ(logic().current_display_numbers().mid(0, 3), (QStringList{"00000", "00006", "00012"}));
}

TEST_F(实用工具页, 兑奖) {
  row("span")->toggle_value(QStringLiteral("1"));
  run();  // 01, 10, 12, 21, ...
  ui().prize_number_input()->setText(QStringLiteral("21"));
  ui().prize_button()->click();
  EXPECT_EQ(text(ui().prize_status_label()), "命中：开奖号码 21 在当前直选结果中。");
  ui().prize_number_input()->setText(QStringLiteral("33"));
  ui().prize_button()->click();
  EXPECT_EQ(text(ui().prize_status_label()), "未命中：开奖号码 33 不在当前直选结果中。");
  ui().group_result_checkbox()->click();
  ui().prize_number_input()->setText(QStringLiteral("21"));
  ui().prize_button()->click();
  EXPECT_EQ(text(ui().prize_status_label()), "命中：开奖号码 21 在当前组选结果中。");
  ui().prize_number_input()->setText(QStringLiteral("2"));
  run();
  EXPECT_EQ(text(ui().prize_status_label()), "开奖号码应为 2 位数字。");

  ui().set_star_count(5);
  ui().prize_number_input()->setText(QStringLiteral("1 2 3"));
  ui().prize_button()->click();
  EXPECT_EQ(ui().prize_number_input()->text(), "123");
  EXPECT_EQ(text(ui().prize_status_label()), "开奖号码应为 5 位数字。");
}

TEST_F(实用工具页, 大底集合运算) {
  const auto& r = ui().registry();
  r.big_set_a->setPlainText(QStringLiteral("12 34"));
  r.big_set_b->setPlainText(QStringLiteral("34 56"));
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");  // editing sets marks nothing
  using Op = 实用工具词汇::BigSetOperation;
  const std::vector<std::pair<Op, QStringList>> cases{
      {Op::intersection, {"34"}}, {Op::union_, {"12", "34", "56"}}, {Op::symmetric, {"12", "56"}},
      {Op::a_minus_b, {"12"}},    {Op::b_minus_a, {"56"}},
  };
  for (const auto& [operation, numbers] : cases) {
    logic().process_big_set(operation);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
    EXPECT_EQ(logic().current_display_numbers(), numbers);
    EXPECT_EQ(text(ui().original_count_label()), "100 注");
  }
  for (const auto& [operation, radio] : r.big_set_operation_buttons) {
    EXPECT_EQ(radio->isChecked(), operation == Op::b_minus_a);
  }
  EXPECT_TRUE(statuses.contains(QStringLiteral("B排除A处理完成：1 注，结果已显示在右侧组号结果")));
  r.big_set_operation_buttons.front().second->setChecked(true);
  r.big_set_start_button->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  EXPECT_EQ(text(ui().detail_label()), "已启用条件：大底集合：AB交集；当前为直选。");

  ui().set_star_count(3);
  ui().registry().big_set_a->setPlainText(QStringLiteral("12 34"));
  ui().registry().big_set_b->setPlainText(QStringLiteral("34 56"));
  logic().process_big_set(Op::union_);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !logic().is_running(); }, 20000));
  EXPECT_TRUE(logic().current_display_numbers().isEmpty());
}

TEST_F(实用工具页, 重置本页与重置全部) {
  const auto& r = ui().registry();
  row("span")->toggle_value(QStringLiteral("2"));
  r.match_rows[0].edits[0]->setText(QStringLiteral("12"));
  r.match_rows[0].buttons.at(1)->setChecked(true);
  ui().tolerance_max_input()->setValue(2);
  ui().condition_tabs()->setCurrentIndex(0);
  const auto pages_before = ui().condition_tabs()->widget(0);
  // 重置本页 of the basic tab: its first button of that kind.
  QPushButton* reset = nullptr;
  for (auto* button : pages_before->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("重置本页")) {
      reset = button;
    }
  }
  ASSERT_NE(reset, nullptr);
  reset->click();
  EXPECT_FALSE(row("span")->is_active());
  EXPECT_TRUE(r.match_rows[0].edits[0]->text().isEmpty());
  EXPECT_FALSE(r.match_rows[0].buttons.at(1)->isChecked());
  EXPECT_EQ(ui().tolerance_max_input()->value(), 2);
  EXPECT_EQ(text(ui().detail_label()), "已重置基础条件，请重新选择条件后点击“执行缩水”。");
  EXPECT_TRUE(statuses.contains(QStringLiteral("已重置基础条件")));

  r.dan_group_rows[0].repeat_button->click();  // 不记重
  r.big_set_operation_buttons.back().second->setChecked(true);
  ui().reset_all_button()->click();
  EXPECT_EQ(ui().tolerance_max_input()->value(), 0);
  EXPECT_EQ(r.dan_group_rows[0].repeat_button->text(), "记重");
  EXPECT_TRUE(r.big_set_operation_buttons.front().second->isChecked());
  EXPECT_EQ(text(ui().detail_label()), "已重置全部缩水条件，请重新选择条件后点击“执行缩水”。");
}

TEST_F(实用工具页, 金额档位与金额文字) {
  ui().stake_mode_combo()->setCurrentText(QStringLiteral("2厘"));
  EXPECT_EQ(text(ui().single_stake_label()), "2星 0.002元/注");
  row("pos_3")->toggle_value(QStringLiteral("1"));
  row("pos_4")->toggle_value(QStringLiteral("1"));
  run();
  EXPECT_EQ(text(ui().amount_label()), "0.002 元");
  ui().stake_mode_combo()->setCurrentText(QStringLiteral("1角"));
  EXPECT_EQ(text(ui().amount_label()), "0.1 元");
  const std::vector<std::pair<const char*, QString>> cases{
      {"2", "2"}, {"0.06", "0.06"},   {"1234.5", "1,234.5"}, {"200000", "200,000"},
      {"0", "0"}, {"0.002", "0.002"}, {"0.0004", "0"},       {"500.0", "500"},
  };
  for (const auto& [amount, formatted] : cases) {
    EXPECT_EQ(UtilityShrinkageLogicMixin::_format_amount(Decimal::parse(amount)), formatted)
        << amount;
  }
}

TEST_F(实用工具页, 彩种更新丢弃结果) {
  row("span")->toggle_value(QStringLiteral("0"));
  run();
  ASSERT_TRUE(logic().has_result());
  page->update_data(
      {.lottery_type = QStringLiteral("cqssc"), .lottery_name = QStringLiteral(" 重庆时时彩 ")});
  EXPECT_FALSE(logic().has_result());
  EXPECT_EQ(logic().current_lottery_name(), "重庆时时彩");
  EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
}

TEST_F(实用工具页, 倍投计算器按页签首次显示时才建) {
  page->tool_nav_buttons().at(QStringLiteral("betting"))->click();
  ASSERT_EQ(page->betting_tabs()->count(), 9);
  EXPECT_TRUE(page->is_betting_calculator_built(BettingCalculatorKind::regular));
  for (const BettingCalculatorKind kind :
       {BettingCalculatorKind::fibonacci, BettingCalculatorKind::push_wave,
        BettingCalculatorKind::advanced}) {
    EXPECT_FALSE(page->is_betting_calculator_built(kind));
  }
  page->betting_tabs()->setCurrentIndex(betting_calculator_index(BettingCalculatorKind::advanced));
  EXPECT_TRUE(page->is_betting_calculator_built(BettingCalculatorKind::advanced));
  EXPECT_FALSE(page->is_betting_calculator_built(BettingCalculatorKind::fibonacci));
  EXPECT_FALSE(page->betting_tabs()->currentWidget()->findChildren<QTableView*>().isEmpty());
}

TEST_F(实用工具页, 打开倍投计算器) {
  EXPECT_TRUE(page->open_betting_calculator(QStringLiteral("M中N倍投")));
  EXPECT_EQ(page->current_tool(), "betting");
  EXPECT_EQ(page->betting_tabs()->tabText(page->betting_tabs()->currentIndex()), "目标命中倍投");
  EXPECT_TRUE(statuses.contains(QStringLiteral("已打开倍投计算器 / 目标命中倍投")));
  EXPECT_TRUE(page->open_betting_calculator(QStringLiteral("  高级倍投 ")));
  EXPECT_EQ(page->betting_tabs()->tabText(page->betting_tabs()->currentIndex()), "高级倍投");
  EXPECT_TRUE(page->open_betting_calculator());
  EXPECT_TRUE(statuses.contains(QStringLiteral("已打开倍投计算器")));
  EXPECT_TRUE(page->open_betting_calculator(QStringLiteral("不存在")));
  EXPECT_EQ(page->betting_tabs()->tabText(page->betting_tabs()->currentIndex()), "高级倍投");
  EXPECT_TRUE(statuses.contains(QStringLiteral("已打开倍投计算器 / 不存在")));
  page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->click();
  page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->click();
  EXPECT_TRUE(page->tool_nav_buttons().at(QStringLiteral("shrinkage"))->isChecked());
  EXPECT_TRUE(statuses.contains(QStringLiteral("已切换到缩水工具")));
  EXPECT_EQ(UtilityToolsModule::_tool_title(QStringLiteral("x")), "实用工具");
}

// A run that fails shows "输入有误：" and the user's text of the error:
// a Chinese engine message as it is, any other invalid value the format
// hint, any other error the workbench's default; the result shown before
// goes, and a later tier change leaves the result pending.
TEST_F(实用工具页, 执行出错时显示输入有误与用户提示) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    QString shown;
  };
  const QString format_hint = QStringLiteral("输入内容格式不正确，请检查后重新输入。");
  const QString fallback = QStringLiteral("缩水计算失败，请检查输入条件后重试。");
  const std::vector<Case> cases = {
      {"位置超出时时彩五位",
       [] {
         ssc_shrinkage::SscShrinkageCriteria criteria;
         criteria.selected_positions = {0, 7};
         ssc_shrinkage::calculate_shrinkage(criteria);
       },
       QStringLiteral("时时彩位置只能是 0-4，当前为 7")},
      {"范围文本不是整数", [] { ssc_shrinkage::parse_range_text("三到八", "和值"); },
       QStringLiteral("和值请输入整数或范围，例如 3-8")},
      {"两码指标未知",
       [] { throw ssc_shrinkage::ShrinkageInputError("  未知的两码指标类型：距离  "); },
       QStringLiteral("未知的两码指标类型：距离")},
      {"无中文的输入错误", [] { throw ssc_shrinkage::ShrinkageInputError("bad digit 12"); },
       format_hint},
      {"带技术词的输入错误",
       [] { throw ssc_shrinkage::ShrinkageInputError("号码读取失败 [Errno 5]"); }, format_hint},
      {"其他错误", [] { throw std::runtime_error("数据库已锁定"); }, fallback},
      {"非标准异常", [] { throw 42; }, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool fail = false;
    page.reset(BaseModule::create<实用工具模块>(
        nullptr, [&fail, &c](const ssc_shrinkage::SscShrinkageCriteria& criteria) {
          if (fail) c.fail();
          return ssc_shrinkage::calculate_shrinkage(criteria);
        }));
    statuses.clear();
    connect_status();
    row("span")->select_all();
    run();
    ASSERT_EQ(ui().result_model()->rowCount(), 100);
    fail = true;
    run();
    EXPECT_FALSE(logic().has_result());
    EXPECT_EQ(text(ui().detail_label()), QStringLiteral("输入有误：") + c.shown);
    EXPECT_TRUE(statuses.contains(QStringLiteral("缩水计算失败：") + c.shown));
    EXPECT_EQ(text(ui().result_label()), "组号结果：输入有误");
    EXPECT_EQ(text(ui().active_count_label()), "输入有误");
    for (QLabel* label : {ui().original_count_label(), ui().filtered_count_label(),
                          ui().reduction_label(), ui().amount_label()}) {
      EXPECT_EQ(text(label), "-");
    }
    EXPECT_EQ(ui().result_model()->rowCount(), 0);
    EXPECT_TRUE(logic().current_display_numbers().isEmpty());
    EXPECT_EQ(text(ui().prize_status_label()), "当前条件输入有误，暂不能兑奖。");
    ui().copy_result_button()->click();
    EXPECT_TRUE(statuses.contains(QStringLiteral("暂无可复制的组号结果")));
    ui().stake_mode_combo()->setCurrentText(QStringLiteral("1角"));
    EXPECT_EQ(text(ui().filtered_count_label()), "待执行");
  }
}

// A measurement, not a check (run with --gtest_also_run_disabled_tests):
// the longest the GUI thread went without turning its event loop while a
// run over the 100000 five-star space went and its result was shown, and
// what showing that result again (a stake tier change) costs on it.
TEST_F(实用工具页, DISABLED_五星全量结果在界面线程的耗时) {
  // The page's own first display (every widget's first paint) comes before
  // any click in use: measured alone, so the first run shows only its share.
  qint64 display_gap = 0;
  {
    QElapsedTimer since_tick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { display_gap = std::max(display_gap, since_tick.restart()); });
    since_tick.start();
    ticker.start();
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTest::qWait(200);
  }
  ui().set_star_count(5);
  row("pos_0")->select_all();
  QTest::qWait(50);
  // Per run the longest gap; the machine's own stalls vary from run to run,
  // the GUI thread's share of a run shows in every one.
  std::vector<qint64> gaps;
  for (int round = 0; round < 7; ++round) {
    qint64 longest_gap = 0;
    QElapsedTimer since_tick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest_gap = std::max(longest_gap, since_tick.restart()); });
    since_tick.start();
    ticker.start();
    run();
    QTest::qWait(20);
    ticker.stop();
    gaps.push_back(longest_gap);
    logic()._mark_shrinkage_result_pending();
  }
  // The first run also pays for the first result display (table rows, texts).
  const qint64 first = gaps.front();
  std::sort(gaps.begin(), gaps.end());
  run();
  std::vector<qint64> redisplay;
  for (const char* tier : {"1角", "2元", "1角", "2元", "1角"}) {
    QElapsedTimer timer;
    timer.start();
    ui().stake_mode_combo()->setCurrentText(QString::fromUtf8(tier));
    redisplay.push_back(timer.elapsed());
  }
  std::sort(redisplay.begin(), redisplay.end());
  std::cout << "longest event-loop gap of the page's first display: " << display_gap << " ms\n"
            << "longest event-loop gap of the first 100000 run: " << first << " ms\n"
            << "longest event-loop gap per 100000 run: least " << gaps.front() << " ms, median "
            << gaps[gaps.size() / 2] << " ms, most " << gaps.back() << " ms\n"
            << "redisplay of a 100000 result: median " << redisplay[2] << " ms, max "
            << redisplay.back() << " ms\n";
  EXPECT_EQ(ui().result_model()->rowCount(), 5000);
}

// The page in a window styled as the main window is, at a size.
struct 主窗口样式宿主 {
  QWidget window;
  QStackedWidget* stack = nullptr;
  实用工具模块* page = nullptr;
  explicit 主窗口样式宿主(QSize size) {
    window.setStyleSheet(主题配置::全局样式());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    stack = new QStackedWidget(&window);
    layout->addWidget(stack);
    page = BaseModule::create<实用工具模块>();
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    window.resize(size);
    window.show();
  }
  void settle() {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  }
};

// Where the button's text goes once the style's padding and border are off.
QRect 按钮文字区域(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// The "×" clear buttons show their glyph whole (the page's padding used to
// leave 2 px of a 24 px button: a red dot), and the summary cards keep
// "100,000 注" on one line, at both window sizes.
TEST(实用工具页外观, 清除按钮显示叉号且摘要卡片不折行) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    主窗口样式宿主 host(size);
    host.page->shrinkage_ui().star_buttons().at(5)->click();
    host.settle();
    UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
    QTabWidget* tabs = ui.condition_tabs();
    int seen = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      host.settle();
      for (QPushButton* button : tabs->widget(tab)->findChildren<QPushButton*>()) {
        if (button->objectName() != QStringLiteral("clearButton") || !button->isVisible()) {
          continue;
        }
        ++seen;
        const QRect text_area = 按钮文字区域(button);
        const QFontMetrics metrics(button->font());
        EXPECT_GE(text_area.width(), metrics.horizontalAdvance(button->text()))
            << tabs->tabText(tab).toStdString() << " " << button->width() << " px";
        EXPECT_GE(text_area.height(), metrics.ascent()) << tabs->tabText(tab).toStdString();
      }
    }
    EXPECT_GT(seen, 10);
    for (QLabel* value : {ui.original_count_label(), ui.filtered_count_label(),
                          ui.reduction_label(), ui.amount_label()}) {
      value->setText(QStringLiteral("100,000 注"));
    }
    host.settle();
    for (QLabel* value : {ui.original_count_label(), ui.filtered_count_label(),
                          ui.reduction_label(), ui.amount_label()}) {
      EXPECT_GE(value->contentsRect().width(),
                value->fontMetrics().horizontalAdvance(value->text()));
      EXPECT_LT(value->heightForWidth(value->width()), 2 * value->fontMetrics().lineSpacing());
    }
  }
}

// A measurement, not a check (run with --gtest_also_run_disabled_tests):
// the GUI thread's longest block when the page opens in a window styled as
// the main window is (built parentless, then put into the page stack, as a
// work tab does), and on the first switches to 五星缩水 and to the
// calculators. Each round is a fresh page in a fresh window.
TEST(实用工具页首次打开, DISABLED_构造插入与首次切换的界面线程耗时) {
  struct Heartbeat {
    QElapsedTimer since_tick;
    QTimer ticker;
    qint64 longest = 0;
    Heartbeat() {
      ticker.setInterval(1);
      QObject::connect(&ticker, &QTimer::timeout,
                       [this] { longest = std::max(longest, since_tick.restart()); });
      since_tick.start();
      ticker.start();
    }
    qint64 settle(int ms) {
      QTest::qWait(ms);
      return std::max(longest, since_tick.elapsed());
    }
    // What came after a synchronous step is measured from its end.
    void restart() {
      longest = 0;
      since_tick.restart();
    }
  };
  for (int round = 0; round < 4; ++round) {
    QWidget window;
    window.setStyleSheet(主题配置::全局样式());
    auto* layout = new QVBoxLayout(&window);
    auto* stack = new QStackedWidget(&window);
    stack->addWidget(new QWidget());
    layout->addWidget(stack);
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);

    qint64 construct_ms = 0;
    qint64 insert_ms = 0;
    实用工具模块* page = nullptr;
    Heartbeat open;
    QTimer::singleShot(0, [&] {
      QElapsedTimer timer;
      timer.start();
      page = BaseModule::create<实用工具模块>();
      construct_ms = timer.restart();
      stack->addWidget(page);
      stack->setCurrentWidget(page);
      insert_ms = timer.elapsed();
    });
    const qint64 open_gap = open.settle(1500);
    ASSERT_NE(page, nullptr);

    Heartbeat five;
    QElapsedTimer timer;
    timer.start();
    page->shrinkage_ui().star_buttons().at(5)->click();
    const qint64 five_click = timer.elapsed();
    five.restart();
    const qint64 five_gap = five.settle(800);

    Heartbeat betting;
    timer.restart();
    page->tool_nav_buttons().at(QStringLiteral("betting"))->click();
    const qint64 betting_click = timer.elapsed();
    const qint64 betting_gap = betting.settle(800);

    Heartbeat probability;
    timer.restart();
    page->tool_nav_buttons().at(QStringLiteral("probability"))->click();
    const qint64 probability_click = timer.elapsed();
    const qint64 probability_gap = probability.settle(800);

    std::cout << "round " << round << ": construct " << construct_ms << " ms, insert " << insert_ms
              << " ms, longest block of the open " << open_gap << " ms; 五星 click " << five_click
              << " ms, longest after it " << five_gap << " ms; 倍投计算器 click " << betting_click
              << " ms, longest " << betting_gap << " ms; 概率计算 click " << probability_click
              << " ms, longest " << probability_gap << " ms\n";
  }
}

TEST(实用工具页注册, 两个页面名得到同一种页面) {
  注册实用工具页面();
  注册缩水工具页面();
  for (const auto& [unit, name] :
       {std::pair{QStringLiteral("界面模块.实用工具"), QStringLiteral("实用工具")},
        std::pair{QStringLiteral("界面模块.缩水工具"), QStringLiteral("缩水工具")}}) {
    const auto factory = 页面注册表::instance().查找(unit, name);
    ASSERT_TRUE(factory.has_value()) << name.toStdString();
    std::unique_ptr<BaseModule> page((*factory)());
    ASSERT_NE(dynamic_cast<实用工具模块*>(page.get()), nullptr);
    EXPECT_EQ(page->module_name(), "实用工具");
  }
}

namespace 实用工具模块_test {

// The calculator tool shown in the styled window at a size, every tab built.
struct 倍投计算器宿主 : 主窗口样式宿主 {
  explicit 倍投计算器宿主(QSize size) : 主窗口样式宿主(size) {
    settle();
    page->open_betting_calculator();
    tabs = page->betting_tabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      settle();
    }
    tabs->setCurrentIndex(0);
    settle();
  }
  QTabWidget* tabs = nullptr;
};

// The rectangle of a widget in the coordinates of another it lies in.
QRect 区域(const QWidget* widget, const QWidget* within) {
  return QRect(widget->mapTo(within, QPoint(0, 0)), widget->size());
}

// Whether the column shows every cell of its model whole: as wide as the
// view itself says its cells need.
bool 单元格完整(const QTableView* table, int column) {
  return table->columnWidth(column) >=
         static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column);
}

}  // namespace 实用工具模块_test

// Nine tabs are wider than the tool at 1000 px: the row shows scroll
// arrows, and every tab, once chosen, lies whole inside the row beside them.
TEST(倍投计算器外观, 九个页签在窄窗口都能经箭头到达) {
  for (const int width : {1000, 1140, 1280}) {
    SCOPED_TRACE(width);
    倍投计算器宿主 host(QSize(width, 700));
    QTabBar* bar = host.tabs->tabBar();
    int needed = 0;
    for (int tab = 0; tab < bar->count(); ++tab) needed += bar->tabRect(tab).width();
    std::vector<QRect> arrows;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      if (button->isVisible()) arrows.push_back(区域(button, bar));
    }
    if (needed > bar->width()) {
      ASSERT_EQ(arrows.size(), 2u);
      for (const QRect& arrow : arrows) {
        EXPECT_GE(arrow.width(), 20);
        EXPECT_TRUE(bar->rect().contains(arrow))
            << arrow.x() << "," << arrow.y() << " " << arrow.width() << "x" << arrow.height()
            << " in " << bar->width() << "x" << bar->height();
      }
    }
    for (int tab = 0; tab < bar->count(); ++tab) {
      host.tabs->setCurrentIndex(tab);
      host.settle();
      const QRect shown = bar->tabRect(tab);
      EXPECT_TRUE(bar->rect().contains(shown)) << tab;
      for (const QRect& arrow : arrows) EXPECT_FALSE(arrow.intersects(shown)) << tab;
    }
  }
}

// 目标命中倍投's long titles are read whole at both sizes: on one line where
// the column is wide enough, else on two lines of a header tall enough.
TEST(倍投计算器外观, 目标命中倍投的表头完整显示) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    倍投计算器宿主 host(size);
    host.tabs->setCurrentIndex(betting_calculator_index(BettingCalculatorKind::target_hits));
    host.settle();
    auto* table =
        host.tabs->currentWidget()->findChild<QTableView*>(QStringLiteral("calculatorResultTable"));
    ASSERT_NE(table, nullptr);
    QHeaderView* header = table->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_LE(header->length(), table->viewport()->width());
    for (const char* title : {"本期公式盈亏", "累计公式盈亏", "剩余目标命中"}) {
      int column = -1;
      for (int i = 0; i < header->count(); ++i) {
        if (table->model()->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(title)) {
          column = i;
        }
      }
      ASSERT_GE(column, 0) << title;
      const int room = header->sectionSize(column) - 12;
      const QRect wrapped = metrics.boundingRect(
          QRect(0, 0, room, 1000), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(title));
      EXPECT_LE(wrapped.width(), room) << title;
      EXPECT_LE(wrapped.height(), header->height() - 10) << title;
      EXPECT_NE(header->defaultAlignment().toInt() & Qt::TextWordWrap, 0);
      EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                QString::fromUtf8(title));
    }
  }
}

// At 1000×700 the result goes below the inputs with the tool's full width;
// a table of up to ten columns then fits without sideways scrolling, and no
// table, at either size, is narrower in a column than that column's cells.
TEST(倍投计算器外观, 结果表在最小窗口内完整) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    倍投计算器宿主 host(size);
    for (int tab = 0; tab < host.tabs->count(); ++tab) {
      SCOPED_TRACE(host.tabs->tabText(tab).toStdString());
      host.tabs->setCurrentIndex(tab);
      host.settle();
      auto* splitter = host.tabs->currentWidget()->findChild<QSplitter*>();
      ASSERT_NE(splitter, nullptr);
      EXPECT_EQ(splitter->orientation(), size.width() == 1000 ? Qt::Vertical : Qt::Horizontal);
      const auto tables = host.tabs->currentWidget()->findChildren<QTableView*>(
          QStringLiteral("calculatorResultTable"));
      ASSERT_FALSE(tables.isEmpty());
      for (QTableView* table : tables) {
        QHeaderView* header = table->horizontalHeader();
        if (size.width() == 1000 && header->count() <= 10) {
          EXPECT_LE(header->length(), table->viewport()->width());
          EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        }
        if (header->sectionResizeMode(0) == QHeaderView::Stretch) continue;  // the rule editor
        for (int column = 0; column < header->count(); ++column) {
          EXPECT_TRUE(单元格完整(table, column)) << column;
        }
      }
    }
  }
}
