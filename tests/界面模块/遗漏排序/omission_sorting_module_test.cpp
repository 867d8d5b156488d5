/*
 * Checks a table that ranks the numbers of a star level by omission, and the picking, charting and
 * copying built on it. 切换 loads a lottery and fills the table; the checked boxes and the rank
 * range then decide which numbers a pick returns. Charts look at the sort column first and at the
 * boxes second, so a pick and a chart can refer to different positions. Changing a box leaves the
 * sort order alone.
 */
#include "界面模块/遗漏排序/omission_sorting_module.h"

#include "界面模块/分析页测试夹具.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class 遗漏排序页 : public 号码排序页夹具<遗漏排序模块> {
 protected:
  // Reads the top rows of one column as text, in table order. The rows asked for must exist,
  // because each item is used without a null check.
  QStringList 列(int c, int rows) {
    QStringList out;
    for (int r = 0; r < rows; ++r) {
      out << page->排序表格()->item(r, c)->text();
    }
    return out;
  }
};

TEST_F(遗漏排序页, 三星千行按任选升序) {
  EXPECT_EQ(表头(), QStringList{"暂无数据"});
  page->change_star_level(3);
  EXPECT_EQ(statuses.last(), "当前彩种数据同步后显示遗漏排序。");
  切换("trx_ffc", "波场分分彩");
  EXPECT_EQ(page->排序表格()->rowCount(), 1000);
  const QStringList headers = 表头();
  // 序号, 号码, the ten ways to take 3 of 5 positions, and 任选 make 13.
  EXPECT_EQ(headers.size(), 13);
  EXPECT_EQ(headers[2], "前三");
  EXPECT_EQ(headers.last(), "任选");
  EXPECT_EQ(page->序号范围输入框()->text(), "500-999");
  EXPECT_TRUE(page->任选复选框()->isChecked());
  for (int r = 1; r < 1000; ++r) {
    // The omission is read as a number from the item's user data, because as text 10 would come
    // before 9.
    const int before = page->排序表格()->item(r - 1, 12)->data(Qt::UserRole).toInt();
    const int now = page->排序表格()->item(r, 12)->data(Qt::UserRole).toInt();
    ASSERT_LE(before, now) << r;
    if (before == now) {
      ASSERT_LT(page->排序表格()->item(r - 1, 1)->text().toInt(),
                page->排序表格()->item(r, 1)->text().toInt())
          << "ties by number";
    }
  }
  EXPECT_EQ(page->排序表格()->horizontalHeader()->sortIndicatorSection(), 12);
  EXPECT_EQ(statuses.last(), "遗漏排序已刷新");
}

TEST_F(遗漏排序页, 表头点击与换彩种保留排序列) {
  切换("trx_ffc", "波场分分彩");
  page->handle_header_clicked(1);
  EXPECT_EQ(page->排序表格()->item(0, 1)->text(), "000");
  // A second click on the same column reverses the order.
  page->handle_header_clicked(1);
  EXPECT_EQ(page->排序表格()->item(0, 1)->text(), "999");
  page->handle_header_clicked(0);
  EXPECT_EQ(page->排序表格()->item(0, 1)->text(), "999") << "序号 sorts nothing";
  // 中三 is kept; the 3-digit lottery lacks it, so the table sorts by 任选.
  page->handle_header_clicked(4);
  EXPECT_EQ(page->当前排序列名(), "中三");
  切换("pl3", "体彩排列3");
  EXPECT_EQ(表头(), (QStringList{"序号", "号码", "前三", "任选"}));
  EXPECT_EQ(page->当前排序列名(), "中三");
  EXPECT_EQ(page->排序表格()->horizontalHeader()->sortIndicatorSection(), 3);
  EXPECT_EQ(列(2, 1000), 列(3, 1000)) << "one option: 任选 equals it";
}

TEST_F(遗漏排序页, 按序号取号十个一行) {
  page->change_star_level(2);
  切换("trx_ffc", "波场分分彩");
  EXPECT_EQ(page->序号范围输入框()->text(), "50-99");
  page->序号范围输入框()->setText("0-24");
  page->generate_numbers();
  const QStringList lines = page->号码框()->toPlainText().split('\n');
  // Both ends of the range count, so 0-24 is 25 numbers, laid out in rows of 10, 10 and 5.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split(' ').size(), 10);
  EXPECT_EQ(page->数量标签()->text(), "25注");
  EXPECT_EQ(statuses.last(), "已按任选遗漏升序取号，共25注");
  // The picked numbers are the first 25 rows of the 任选-ascending table.
  QStringList ranked = 列(1, 25);
  // The pick comes back in number order, not in rank order. All numbers have two digits, so text
  // order and number order agree.
  std::sort(ranked.begin(), ranked.end());
  EXPECT_EQ(page->最近出号号码列表(), ranked);

  struct Case {
    QString rank;
    QString status;
  };
  // The second range ends beyond a 32-bit int and must still be reported as out of range. A
  // refused pick also empties the box, so old numbers can't pass for new ones.
  for (const Case& c : {Case{"五到九", "请填写要选择的序号，例如 500-999"},
                        Case{"100-99999999999", "序号超出范围，当前2星只支持 0-99"}}) {
    page->序号范围输入框()->setText(c.rank);
    page->generate_numbers();
    EXPECT_EQ(statuses.last(), c.status) << c.rank.toStdString();
    EXPECT_EQ(page->号码框()->toPlainText(), "");
  }
  // This clears 任选 too, so the valid range below is not enough for a pick.
  page->clear_position_selection();
  page->序号范围输入框()->setText("0-4");
  page->generate_numbers();
  EXPECT_EQ(statuses.last(), "请先选择一个生成口径");
}

TEST_F(遗漏排序页, 自动生成随口径和新开奖) {
  page->change_star_level(1);
  切换("trx_ffc", "波场分分彩");
  // 序号, 号码, five positions and 任选.
  EXPECT_EQ(表头().size(), 8);
  page->序号范围输入框()->setText("0");
  page->自动生成复选框()->setChecked(true);
  ASSERT_EQ(page->最近出号号码列表().size(), 1) << "checking it picks at once";
  // With automatic picking on, this change tries a pick at once, and nothing is left to pick by.
  page->任选复选框()->setChecked(false);
  EXPECT_EQ(statuses.last(), "请先选择一个生成口径");
  选项("千")->setChecked(true);
  // The new draw has 7 at 千, so 7 is the one digit with omission 0 there and takes rank 0.
  store.写入("trx_ffc", {"07000"}, 301);
  page->update_data({.lottery_type = "trx_ffc"});
  等待();
  EXPECT_EQ(page->最近出号号码列表(), QStringList{"7"}) << "千 just drew 7";
  EXPECT_EQ(page->排序表格()->horizontalHeader()->sortIndicatorSection(), 7)
      << "checking a box never re-sorts";
}

TEST_F(遗漏排序页, 图交出所选位置) {
  page->open_trend_chart();
  EXPECT_EQ(statuses.last(), "请先生成遗漏排序结果，再点击图");
  切换("trx_ffc", "波场分分彩");
  page->handle_header_clicked(4);  // 中三
  // A space and a full-width comma both separate numbers.
  page->号码框()->setPlainText("123 456，789");
  page->open_trend_chart();
  ASSERT_EQ(window.payloads.size(), 1);
  const 趋势出图数据 payload = window.payloads[0];
  EXPECT_EQ(payload.来源, "遗漏排序");
  EXPECT_EQ(payload.星级, 3);
  EXPECT_EQ(payload.位置名称, "中三");
  // 中三 covers the second to fourth of five digits, counted from 0.
  EXPECT_EQ(payload.位置索引列表, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(payload.号码包列表, (QStringList{"123", "456", "789"}));
  EXPECT_EQ(payload.趋势类型, "遗漏排序出图");
  EXPECT_EQ(payload.对象类型, "遗漏排序号码包");
  EXPECT_EQ(payload.彩种名称, "波场分分彩");
  // Nothing beyond the nine fields a sorting page fills.
  EXPECT_TRUE(payload.图表显示标签.isEmpty() && payload.图表显示对象类型.isEmpty());
  EXPECT_TRUE(payload.同屏位置列表.empty() && payload.按位置胆码列表.empty());
  EXPECT_EQ(statuses.last(), "已按出号框3注号码打开中三趋势图");

  page->handle_header_clicked(1);  // 号码, no box checked: the first option
  page->open_trend_chart();
  EXPECT_EQ(window.payloads.last().位置名称, "前三");
  page->change_star_level(1);
  等待();
  选项("十")->setChecked(true);
  // The sort column 号码 names no position, so the checked box 十 decides.
  page->handle_header_clicked(1);
  page->号码框()->setPlainText("7");
  page->open_trend_chart();
  EXPECT_EQ(window.payloads.last().位置名称, "十位");

  for (const QString& bad : {QString("号码 7"), QString("7 12")}) {
    page->号码框()->setPlainText(bad);
    page->open_trend_chart();
  }
  // 12 is named because it has two digits in a 1-star list. This refusal came last, so the earlier
  // one has to be searched for.
  EXPECT_EQ(statuses.last(), "当前是1星出图，号码必须是1位：12");
  EXPECT_TRUE(statuses.contains("出号框只支持纯号码列表，不能带说明文字"));
}

TEST_F(遗漏排序页, 复制表格与号码) {
  page->copy_detail();
  EXPECT_EQ(statuses.last(), "暂无可复制的遗漏排序表格");
  page->change_star_level(1);
  切换("pl3", "体彩排列3");
  page->copy_detail();
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  // A heading and the ten one-digit numbers, with no newline at the end.
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], "序号\t号码\t百\t十\t个\t任选");
  EXPECT_TRUE(lines[1].startsWith("0\t"));
  page->select_all_positions();
  page->序号范围输入框()->setText("0-2");
  page->generate_numbers();
  EXPECT_EQ(statuses.last(), "已按任选遗漏升序取号，共3注") << "任选 wins over the boxes";
  page->copy_output();
  EXPECT_EQ(QApplication::clipboard()->text(), page->号码框()->toPlainText());
  page->clear_output();
  EXPECT_EQ(page->数量标签()->text(), "0注");
  EXPECT_EQ(statuses.last(), "已清空遗漏排序号码");
}

TEST_F(遗漏排序页, 读取失败时显示刷新失败) {
  ASSERT_NO_FATAL_FAILURE(损坏开奖库());
  切换("trx_ffc", "波场分分彩");
  EXPECT_TRUE(显示了刷新失败("遗漏排序")) << statuses.join('\n').toStdString();
  // A failed read shows no rows rather than a partly filled table.
  EXPECT_EQ(page->排序表格()->rowCount(), 0);
}

}  // namespace
