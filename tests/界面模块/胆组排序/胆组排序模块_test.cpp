/*
 * Checks the digit-group sorting page from its rule functions up to its widgets. A change of
 * lottery or setting queues a matrix calculation behind a debounce; its result fills the table,
 * and the output calculation then combines the groups whose numbers stand in the input box. The
 * page tests mostly start the waiting workers themselves through the fixture and then read the
 * widgets, the status texts and the chart payloads. The separator tests point the settings at a
 * file of their own.
 */
#include "界面模块/胆组排序/胆组排序模块.h"

#include "界面模块/分析页测试夹具.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The separator setting of a fresh settings file.
class 分隔符设置 {
 public:
  // The file is written in full when the constructor returns, since the local QFile closes at its
  // end. Create the object before the code that formats a list.
  explicit 分隔符设置(const QString& separator)
      : path(test_runtime::fresh_dir(QStringLiteral("dan_settings")) +
             QStringLiteral("/settings.json")),
        env("VELQUA_SETTINGS_FILE", path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QJsonObject object{{QStringLiteral("单式大底分隔符"), separator}};
    file.write(QJsonDocument(object).toJson());
  }
  // Must stay declared before `env`, which is initialised from it.
  QString path;
  ScopedEnv env;
};

class 胆组页 : public 分析页夹具<胆组排序模块> {
 protected:
  // Runs what waits without sitting out the debounce; an output that waits
  // for a matrix result stays waiting.
  void 算完() {
    ASSERT_TRUE(wait_until([&] {
      // Calling the start method directly skips the debounce. The check for a running worker
      // matters because this condition is evaluated many times while it waits.
      if (page->矩阵计算().待处理() && !page->矩阵计算().运行中()) {
        page->start_analysis_worker();
      }
      if (page->出号计算().待处理() && !page->出号计算().运行中()) {
        page->start_output_worker();
      }
      // The last clause lets the wait end when there is no analysis result, as with an empty or
      // unreadable draw store: an output still waiting then has nothing to start from, and waiting
      // for it would run into the timeout.
      return !page->矩阵计算().待处理() && !page->矩阵计算().运行中() &&
             !page->出号计算().运行中() && (!page->出号计算().待处理() || !page->最近分析结果());
    }));
  }
  void 切换(const QString& code, const QString& name) {
    page->update_data({.lottery_type = code, .lottery_name = name});
    算完();
  }
  // Star, position option and group size as a user clicks them.
  void 选择(int star, const QString& position, int group_size) {
    // The star goes first because the position names depend on it; the wanted position may not be
    // in the list before the click.
    page->视图().星级按钮(star)->click();
    const auto found = page->视图().位置列表()->findItems(position, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << position.toStdString();
    page->视图().位置列表()->setCurrentItem(found[0]);
    page->change_position_option();
    // The rows start at group size 1, so size 2 is row 1.
    page->视图().胆码数量列表()->setCurrentRow(group_size - 1);
    page->refresh_analysis();
    算完();
  }
  QStringList 位置名称() {
    QStringList out;
    for (int i = 0; i < page->视图().位置列表()->count(); ++i) {
      out << page->视图().位置列表()->item(i)->text();
    }
    return out;
  }
};

TEST(胆组并组出号, 规则表) {
  using G = std::vector<std::vector<int>>;
  // `hits` holds the digit counts at which a group counts as hit, `matched` how many groups must
  // be hit, and `repeated` whether a digit that occurs twice counts twice.
  struct Case {
    const char* name;
    int star;
    G groups;
    std::vector<int> hits;
    std::vector<int> matched;
    bool repeated;
    QStringList expected;
    int count;
  };
  // In "two pairs" both groups must be hit, so one digit comes from each: 2 x 2 choices in 2
  // orders give 8. In "22 counts once" 22 holds one distinct 2 and joins the 18 numbers with a
  // single 2, giving 19. "count 0 avoids" leaves 8 digits for each place, 64 in all. With no hit
  // count no group can be hit, so a matched count of 0 lets all 10 numbers through.
  const std::vector<Case> cases{
      {"one group 0", 1, {{0}}, {1}, {1}, true, {"0"}, 1},
      {"two pairs",
       2,
       {{0, 1}, {2, 3}},
       {1, 2},
       {2},
       true,
       {"02", "03", "12", "13", "20", "21", "30", "31"},
       8},
      {"two pairs without repeats",
       2,
       {{0, 1}, {2, 3}},
       {1, 2},
       {2},
       false,
       {"02", "03", "12", "13", "20", "21", "30", "31"},
       8},
      {"11 counts twice", 2, {{1}}, {2}, {1}, true, {"11"}, 1},
      {"11 counts once", 2, {{1}}, {2}, {1}, false, {}, 0},
      {"22 counts once", 2, {{2}}, {1}, {1}, false, {}, 19},
      {"count 0 avoids", 2, {{0, 1}}, {0}, {1}, true, {}, 64},
      {"matched 0", 2, {{0, 1}, {2, 3}}, {1}, {0}, false, {}, 40},
      {"no matched count", 2, {{0}}, {1}, {}, true, {}, 0},
      {"no hit count", 1, {{0}}, {}, {0}, true, {}, 10},
      {"five stars all", 5, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {5}, {1}, true, {}, 100000},
  };
  for (const Case& c : cases) {
    const QStringList out =
        calculate_combined_group_numbers(c.star, c.groups, c.hits, c.matched, c.repeated);
    EXPECT_EQ(out.size(), c.count) << c.name;
    // An empty list means that only the count is checked, which keeps the large cases short.
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(out, c.expected) << c.name;
    }
    for (const QString& number : out) {
      ASSERT_EQ(number.size(), c.star) << c.name;
    }
  }
  const QStringList without_repeats = calculate_combined_group_numbers(2, {{2}}, {1}, {1}, false);
  EXPECT_TRUE(without_repeats.contains("22"));
  EXPECT_FALSE(without_repeats.contains("11"));
  // No group may hold exactly one distinct digit of the number. 01 has two from the first group
  // and passes, 00 has one and fails, and 44 touches neither. That makes 36 numbers without the
  // digits 0 to 3, plus 01, 10, 23 and 32: the 40 of the table.
  const QStringList zero = calculate_combined_group_numbers(2, {{0, 1}, {2, 3}}, {1}, {0}, false);
  for (const char* n : {"01", "10", "23", "32", "44"}) {
    EXPECT_TRUE(zero.contains(n)) << n;
  }
  EXPECT_EQ(calculate_combined_group_numbers(2, {{0, 1}}, {0}, {1}, true).first(), "22");
}

TEST(胆组序号, 解析与格式) {
  struct Case {
    QString text;
    std::vector<int> expected;
  };
  // The order typed is kept and a repeat is dropped, so "3 1-2 3" gives 3, 1, 2. A reversed range
  // is read upwards, but spaces around the hyphen break the range: "5 - 7" is just 5 and 7.
  // Full-width digits form one number, and a tilde or a long dash makes a range as well.
  for (const Case& c : {Case{"1，3；5-7|9", {1, 3, 5, 6, 7, 9}}, Case{"7-5", {5, 6, 7}},
                        Case{"5 - 7", {5, 7}}, Case{"3 1-2 3", {3, 1, 2}}, Case{"1 a 2", {1, 2}},
                        Case{"１２", {12}}, Case{"5~6 8—9", {5, 6, 8, 9}}, Case{"", {}}}) {
    EXPECT_EQ(胆组序号::解析序号输入(c.text), c.expected) << c.text.toStdString();
  }
  // A huge range is bounded before it is expanded.
  const std::vector<int> huge = 胆组序号::解析序号输入("1-999999999999");
  EXPECT_EQ(huge.size(), 300u);
  EXPECT_EQ(huge.back(), 300);
  // Unlike parsing, formatting sorts, and it drops repeats too.
  EXPECT_EQ(胆组序号::格式化序号列表文本({5, 1, 3, 1}), "1 3 5");
}

TEST(胆组序号, 用户分隔符往返) {
  struct Case {
    QString separator;
    QString formatted;
  };
  // A tab or a separator with a line break in it is not used as it stands; the list falls back to
  // spaces. In each case the written text must parse back to the same numbers.
  for (const Case& c :
       {Case{",", "1,2,4"}, Case{"/", "1/2/4"}, Case{"\t", "1 2 4"}, Case{"a\nb", "1 2 4"}}) {
    // Lives for one pass of the loop, so each separator has a settings file of its own.
    分隔符设置 setting(c.separator);
    const QString text = 胆组序号::格式化序号列表文本({4, 2, 1});
    EXPECT_EQ(text, c.formatted) << c.separator.toStdString();
    EXPECT_EQ(胆组序号::解析序号输入(text), (std::vector<int>{1, 2, 4}))
        << "reads back: " << c.separator.toStdString();
  }
}

TEST_F(胆组页, 收到彩种前只等待) {
  EXPECT_EQ(page->视图().明细().范围标签()->text(), "当前彩种数据同步后显示胆组排序。");
  // A changed setting would normally queue a calculation; without a lottery it only repeats the
  // waiting text.
  page->视图().统计期数输入()->setValue(30);
  EXPECT_EQ(statuses.last(), "当前彩种数据同步后显示胆组排序。");
  EXPECT_FALSE(page->计算中()) << "nothing is read before a lottery arrives";
  EXPECT_EQ(page->视图().明细().明细表格()->columnCount(), 1);
  EXPECT_EQ(page->视图().明细().明细表格()->horizontalHeaderItem(0)->text(), "序号/期号/胆码");
  // With no result there is no group to add, whether the label column or a column past the table
  // is clicked.
  page->handle_table_header_double_clicked(0);
  page->handle_table_header_double_clicked(3);
  EXPECT_TRUE(page->视图().序号输入框()->text().isEmpty());
}

TEST_F(胆组页, 二星四十五列矩阵) {
  切换("trx_ffc", "波场分分彩");
  选择(2, "万千", 2);
  ASSERT_TRUE(page->最近分析结果().has_value());
  // Ten digits taken two at a time make 45 groups, and column 0 holds the labels. The rows are the
  // 50 draws shown and four rows of statistics.
  EXPECT_EQ(page->视图().明细().明细表格()->columnCount(), 46);
  EXPECT_EQ(page->视图().明细().明细表格()->rowCount(), 50 + 4);
  EXPECT_EQ(page->视图().明细().双层表头()->顶部文本列表().value(1), "1");
  EXPECT_EQ(page->视图().明细().双层表头()->顶部文本列表().value(45), "45");
  EXPECT_EQ(page->视图().明细().双层表头()->底部文本列表().value(0), "期号/胆码");
  // Oldest shown draw on top, newest just above the statistics rows.
  EXPECT_TRUE(page->视图().明细().明细表格()->item(0, 0)->text().startsWith("202601010251-"));
  EXPECT_TRUE(page->视图().明细().明细表格()->item(49, 0)->text().startsWith("202601010300-"));
  EXPECT_EQ(page->视图().明细().明细表格()->item(50, 0)->text(), "连中数量");
  EXPECT_EQ(page->视图().明细().明细表格()->item(53, 0)->text(), "最近挂数量");
  for (int c = 1; c < 46; ++c) {
    const QString top = page->视图().明细().明细表格()->item(0, c)->text();
    EXPECT_TRUE(top == "中1" || top == "挂1") << "runs restart in the top row: " << c;
    // Each recent draw is either a hit or a miss for a group, so the two statistics rows add up to
    // the 50 draws.
    EXPECT_EQ(page->视图().明细().明细表格()->item(52, c)->text().toInt() +
                  page->视图().明细().明细表格()->item(53, c)->text().toInt(),
              50);
  }
  const QTableWidgetItem* cell = page->视图().明细().明细表格()->item(10, 1);
  // The colour is checked against the cell's own text, so the test holds whether this draw was a
  // hit or a miss.
  EXPECT_EQ(cell->background().color(),
            QColor(cell->text().startsWith("中") ? "#2f2146" : "#0f4053"));
  EXPECT_TRUE(statuses.contains("胆组排序已刷新"));
}

TEST_F(胆组页, 退期由计算跳过最新) {
  切换("trx_ffc", "波场分分彩");
  page->视图().延迟期数输入()->setValue(10);
  算完();
  // Of 300 draws the newest 10 are skipped, so the range ends at 290; 100 draws back from there it
  // starts at 191.
  EXPECT_EQ(page->最近分析结果()->结束期号, "202601010290");
  EXPECT_EQ(page->最近分析结果()->实际期数, 100);
  EXPECT_EQ(page->最近分析结果()->起始期号, "202601010191");
}

TEST_F(胆组页, 关闭自动排序按组合顺序) {
  切换("trx_ffc", "波场分分彩");
  page->视图().自动排序复选框()->setChecked(false);
  选择(3, "万千百", 3);
  const auto& columns = page->最近分析结果()->列明细列表;
  // Ten digits taken three at a time give 120 groups, but the result stops at 80. In combination
  // order 36 groups start with 0 and 28 with 1, so the 80th is the 16th that starts with 2: 267.
  ASSERT_EQ(columns.size(), 80u);
  EXPECT_EQ(columns.front().胆组名称, "012");
  EXPECT_EQ(columns.back().胆组名称, "267");
  EXPECT_EQ(columns.back().序号, 80);
  // Sorted by hit run, equal keys stay in combination order.
  page->视图().自动排序复选框()->setChecked(true);
  算完();
  // Fetched again because the calculation has replaced the result.
  const auto& sorted = page->最近分析结果()->列明细列表;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const auto& a = sorted[i - 1];
    const auto& b = sorted[i];
    // The order is descending by hit run, then by recent hits; comparing pairs checks both keys at
    // once.
    ASSERT_GE(std::pair(a.连中数量, a.最近中数量), std::pair(b.连中数量, b.最近中数量));
    if (std::pair(a.连中数量, a.最近中数量) == std::pair(b.连中数量, b.最近中数量)) {
      ASSERT_LT(a.胆组名称, b.胆组名称) << i;
    }
    ASSERT_EQ(b.序号, static_cast<int>(i) + 1) << "序号 is the display position";
  }
}

TEST_F(胆组页, 防抖合并变化且旧结果不显示) {
  切换("trx_ffc", "波场分分彩");
  const int before = page->矩阵计算().代次();
  // Each value differs from the one before it, so the spin box reports five changes and the
  // generation rises by five.
  for (int value : {1, 12, 120, 20, 30}) {
    page->视图().显示期数输入()->setValue(value);
  }
  EXPECT_EQ(page->矩阵计算().代次(), before + 5);
  EXPECT_TRUE(page->矩阵计算().待处理());
  EXPECT_FALSE(page->矩阵计算().运行中()) << "nothing starts before the debounce";
  EXPECT_TRUE(page->矩阵计算().防抖中());
  EXPECT_EQ(page->矩阵计算().防抖剩余毫秒() > 100, true);
  // Starts the worker without waiting for the timer, so that the next change arrives while it
  // runs.
  page->start_analysis_worker();
  ASSERT_TRUE(page->矩阵计算().运行中());
  // A change while the worker runs waits; the running worker's result is dropped.
  page->视图().显示期数输入()->setValue(7);
  page->start_analysis_worker();
  EXPECT_TRUE(page->矩阵计算().待处理()) << "one worker at a time";
  // Cleared so that the count below covers only the refreshes from here on.
  statuses.clear();
  算完();
  // Seven draws and four statistics rows: the table shows the setting made during the run, not the
  // 30 the first worker started with.
  EXPECT_EQ(page->视图().明细().明细表格()->rowCount(), 7 + 4);
  EXPECT_EQ(statuses.count("胆组排序已刷新"), 1) << "the superseded result never shows";
  // "开始排序" starts at the next pass of the event loop.
  page->视图().刷新按钮()->click();
  // The click sets the timer to zero instead of starting the worker within the click.
  EXPECT_EQ(page->矩阵计算().防抖剩余毫秒(), 0);
}

TEST_F(胆组页, 双击表头加入序号并出号) {
  // Must be in place before the double click formats the list, or the commas expected below would
  // depend on other settings.
  分隔符设置 setting(",");
  切换("trx_ffc", "波场分分彩");
  选择(2, "十个", 2);
  page->视图().序号输入框()->setText("2 1");
  page->handle_table_header_double_clicked(4);
  // The typed "2 1" is parsed, 4 is added, and the whole list is written back sorted with the
  // user's separator.
  EXPECT_EQ(page->视图().序号输入框()->text(), "1,2,4");
  EXPECT_EQ(statuses.last(), "已加入第4组，当前序号：1,2,4");
  EXPECT_EQ(page->视图().明细().双层表头()->选中逻辑列(), 4);
  EXPECT_TRUE(page->视图().明细().明细表格()->item(0, 4)->isSelected());
  // Row 53 is the last of the 54, so the selection covers the statistics rows as well.
  EXPECT_TRUE(page->视图().明细().明细表格()->item(53, 4)->isSelected());
  page->handle_table_header_double_clicked(4);
  EXPECT_EQ(statuses.last(), "第4组已在序号框中，当前序号：1,2,4");
  算完();
  const QStringList numbers = page->最近出号号码列表();
  const auto& columns = page->最近分析结果()->列明细列表;
  // Group numbers start at 1, so 1, 2 and 4 are columns 0, 1 and 3. The expected list comes from
  // the rule function, because which digits stand in those columns depends on the draws.
  const QStringList expected = calculate_combined_group_numbers(
      2, {columns[0].胆组数字, columns[1].胆组数字, columns[3].胆组数字}, {1, 2}, {3}, true);
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(page->视图().提取注数标签()->text(), QString::number(expected.size()) + "注");
  EXPECT_EQ(statuses.last(),
            QStringLiteral("已按3个并组自动出号：命中3组，共%1注").arg(expected.size()));

  // Only three groups are selected, so four can never be hit; the page says so and empties the
  // output instead of keeping the old numbers.
  page->视图().中出几组输入框()->setText("4");
  算完();
  EXPECT_EQ(statuses.last(), "命中几组不能超过已选并组数量");
  EXPECT_EQ(page->视图().提取结果框()->toPlainText(), "");
  page->视图().序号输入框()->clear();
  算完();
  EXPECT_EQ(statuses.last(), "请先输入或双击选择并组序号");
}

TEST_F(胆组页, 五星全量出号二十个一行) {
  切换("trx_ffc", "波场分分彩");
  page->视图().星级按钮(5)->click();
  page->视图().胆码数量列表()->setCurrentRow(9 - 1);
  page->refresh_analysis();
  算完();
  page->视图().序号输入框()->setText("1");
  // With one group selected it is hit or it is not, so accepting 0 or 1 lets all 100000 numbers
  // through; at twenty a line that makes 5000 lines.
  page->视图().中出几组输入框()->setText("0 1");
  算完();
  EXPECT_EQ(page->最近出号号码列表().size(), 100000);
  const QStringList lines = page->视图().提取结果框()->toPlainText().split('\n');
  EXPECT_EQ(lines.size(), 5000);
  EXPECT_EQ(lines[0].split(' ').size(), 20);
  EXPECT_EQ(page->视图().提取注数标签()->text(), "100000注");
  // With the automatic output off the box is the user's.
  page->视图().自动显示号码复选框()->setChecked(false);
  page->视图().提取结果框()->setPlainText("12345");
  page->视图().序号输入框()->setText("2");
  // The changed group number must not overwrite the text typed by hand.
  算完();
  EXPECT_EQ(page->视图().提取结果框()->toPlainText(), "12345");
  page->clear_output();
  EXPECT_EQ(page->视图().提取注数标签()->text(), "0注");
  page->copy_output();
  EXPECT_EQ(statuses.last(), "暂无可复制的出号结果");
}

TEST_F(胆组页, 图交出九键数据包) {
  切换("trx_ffc", "波场分分彩");
  选择(2, "万千", 1);
  // Off, so that the text set here is not replaced by a calculated output.
  page->视图().自动显示号码复选框()->setChecked(false);
  // Holds a repeat and a full-width comma: the payload must carry 01 once, which leaves two
  // numbers.
  page->视图().提取结果框()->setPlainText("01 01，02");
  page->open_trend_chart();
  ASSERT_EQ(window.payloads.size(), 1);
  const 趋势出图数据 payload = window.payloads[0];
  // Nothing beyond the nine fields a sorting page fills.
  EXPECT_TRUE(payload.图表显示标签.isEmpty() && payload.图表显示对象类型.isEmpty());
  EXPECT_TRUE(payload.同屏位置列表.empty() && payload.按位置胆码列表.empty());
  EXPECT_EQ(payload.来源, "胆组排序");
  EXPECT_EQ(payload.星级, 2);
  EXPECT_EQ(payload.位置名称, "万千");
  EXPECT_EQ(payload.位置索引列表, (std::vector<int>{0, 1}));
  EXPECT_EQ(payload.号码包列表, (QStringList{"01", "02"}));
  EXPECT_EQ(payload.趋势类型, "胆组排序出图");
  EXPECT_EQ(payload.对象类型, "胆组排序号码包");
  EXPECT_EQ(payload.彩种代码, "trx_ffc");
  EXPECT_EQ(payload.彩种名称, "波场分分彩");
  EXPECT_EQ(statuses.last(), "已按出号框2注号码打开万千趋势图");

  struct Case {
    QString text;
    QString status;
  };
  // Each text is refused for its own reason: it is empty, it has a colon, or a number's length
  // does not fit the star.
  for (const Case& c : {Case{"", "出号框里还没有可出图的号码"},
                        Case{"1: 01", "出号框只支持纯号码列表，不能带组号、冒号或说明文字"},
                        Case{"01 123", "当前是2星出图，号码必须是2位：123"}}) {
    page->视图().提取结果框()->setPlainText(c.text);
    page->open_trend_chart();
    EXPECT_EQ(statuses.last(), c.status) << c.text.toStdString();
  }
  // Still the one payload from before: a refused text opens no chart.
  EXPECT_EQ(window.payloads.size(), 1);
}

TEST_F(胆组页, 三位彩种位置名与索引) {
  // Five stars is chosen before the lottery arrives, so that the switch to a three-digit lottery
  // has something to fall back from.
  page->视图().星级按钮(5)->click();
  切换("pl3", "体彩排列3");
  EXPECT_FALSE(page->视图().星级按钮(4)->isEnabled());
  EXPECT_FALSE(page->视图().星级按钮(5)->isEnabled());
  EXPECT_TRUE(page->视图().星级按钮(3)->isChecked()) << "五星 falls back";
  EXPECT_EQ(位置名称(), QStringList{"3星全位"});
  // Three places can hold 0, 1, 2 or 3 hits, hence four buttons.
  EXPECT_EQ(page->视图().中出个数按钮数(), 4);
  选择(1, "百", 1);
  EXPECT_EQ(位置名称(), (QStringList{"百", "十", "个"}));
  EXPECT_EQ(page->视图().明细().明细表格()->columnCount(), 11);
  page->视图().自动显示号码复选框()->setChecked(false);
  page->视图().提取结果框()->setPlainText("7");
  page->open_trend_chart();
  ASSERT_EQ(window.payloads.size(), 1);
  EXPECT_EQ(window.payloads[0].位置名称, "万位") << "the trend page names by index";
  // 百 is the first digit of a three-digit draw, so it goes out as index 0, and the name sent with
  // it is the one for that index.
  EXPECT_EQ(window.payloads[0].位置索引列表, (std::vector<int>{0}));
  page->视图().星级按钮(3)->click();
  算完();
  page->视图().提取结果框()->setPlainText("123");
  page->open_trend_chart();
  EXPECT_EQ(window.payloads.last().位置名称, "万千百");
}

TEST_F(胆组页, 页面关闭时计算中不崩溃) {
  切换("trx_ffc", "波场分分彩");
  // The long statistics range keeps the worker busy, so that the page goes away while it runs.
  page->视图().统计期数输入()->setValue(10000);
  page->start_analysis_worker();
  ASSERT_TRUE(page->矩阵计算().运行中());
  page->cleanup();
  delete page;
  // Cleared so that no later use can reach the deleted page.
  page = nullptr;
  // The worker ends with nobody to hear it.
  ASSERT_TRUE(wait_until([] { return 后台任务::活动任务数() == 0; }));
  // Delivers whatever the finished worker may still have posted, which must not touch the deleted
  // page.
  QApplication::processEvents();
}

TEST_F(胆组页, 没有开奖时显示服务的说明) {
  切换("bnb_ffc", "币安分分彩");
  // The summary comes from the result the empty state drops.
  EXPECT_EQ(page->视图().明细().范围标签()->text(), "暂无可分析的真实开奖数据。");
  EXPECT_TRUE(statuses.contains("暂无可分析的真实开奖数据。"));
  EXPECT_FALSE(page->最近分析结果().has_value());
  EXPECT_EQ(page->视图().明细().明细表格()->columnCount(), 1);
}

TEST_F(胆组页, 读取失败时显示刷新失败) {
  // Comes before the lottery switch, which is what starts the read. The macro ends the test if the
  // store could not be damaged, as the checks below would then mean nothing.
  ASSERT_NO_FATAL_FAILURE(损坏开奖库());
  切换("trx_ffc", "波场分分彩");
  EXPECT_TRUE(显示了刷新失败("胆组排序")) << statuses.join('\n').toStdString();
  EXPECT_TRUE(page->视图().明细().范围标签()->text().startsWith("胆组排序刷新失败："));
  EXPECT_FALSE(page->最近分析结果().has_value());
}

}  // namespace
