/*
 * Drives the 冷热排序模块 page from ranking table to output box to trend chart. A refresh ranks the
 * candidates for the chosen star level, generate_numbers picks from that ranking into the output
 * box, and copy_output and open_trend_chart work from the box's text, so numbers put there by hand
 * count as well. Changing the star level on a loaded page starts another refresh, so tests either
 * change it before 切换 or call 等待 afterwards.
 */
#include "界面模块/冷热排序/冷热排序模块.h"

#include "界面模块/分析页测试夹具.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds nothing to the fixture, so the default seed of 300 five-digit and 60 three-digit draws
// applies.
class 排序页 : public 号码排序页夹具<冷热排序模块> {};

TEST_F(排序页, 收到彩种前是空表) {
  EXPECT_EQ(表头(), QStringList{"暂无数据"});
  EXPECT_EQ(page->期数输入框()->text(), "5000");
  EXPECT_TRUE(page->星级按钮映射().value(3)->isChecked());
}

TEST_F(排序页, 三星排名按前三降序) {
  切换("trx_ffc", "波场分分彩");
  ASSERT_TRUE(page->最近分析结果().has_value());
  // The period field asks for 5000, but only 300 draws are stored, and the result reports the
  // number really used.
  EXPECT_EQ(page->最近分析结果()->actual_periods, 300);
  // Three stars means every number from 000 to 999, including those that were not drawn.
  EXPECT_EQ(page->排序表格()->rowCount(), 1000);
  const QStringList headers = 表头();
  EXPECT_EQ(headers.first(), "序号");
  EXPECT_EQ(headers[2], "前三");
  EXPECT_EQ(headers.last(), "任选");
  // Two leading columns (序号 and 号码), one column for each way to take 3 of 5 positions, which makes
  // 10, and 任选 at the end.
  EXPECT_EQ(headers.size(), 2 + 10 + 1);
  EXPECT_TRUE(选项("前三")->isChecked());
  for (int r = 1; r < 50; ++r) {
    // The value to compare is kept under Qt::UserRole, apart from the text of the cell.
    EXPECT_GE(page->排序表格()->item(r - 1, 2)->data(Qt::UserRole).toInt(),
              page->排序表格()->item(r, 2)->data(Qt::UserRole).toInt());
  }
  EXPECT_EQ(page->排序表格()->horizontalHeader()->sortIndicatorSection(), 2);
  EXPECT_TRUE(statuses.contains("冷热排序已刷新"));
}

TEST_F(排序页, 表头点击排序) {
  切换("trx_ffc", "波场分分彩");
  // The first click on 号码 sorts ascending, and a second click on the same column reverses it.
  page->handle_header_clicked(1);
  EXPECT_EQ(page->排序表格()->item(0, 1)->text(), "000");
  page->handle_header_clicked(1);
  EXPECT_EQ(page->排序表格()->item(0, 1)->text(), "999");
  page->handle_header_clicked(0);
  EXPECT_EQ(page->排序表格()->item(0, 1)->text(), "999") << "序号 sorts nothing";
  EXPECT_EQ(page->当前排序列名(), "号码");
}

TEST_F(排序页, 按数量和按序号取号进出号框) {
  page->change_star_level(1);
  切换("trx_ffc", "波场分分彩");
  EXPECT_TRUE(选项("千")->isChecked()) << "one-star default";
  page->序号模式按钮()->setChecked(true);
  // Ranks start at 0 and both ends are included, so 0-2 picks three numbers.
  page->序号范围输入框()->setText("0-2");
  page->generate_numbers();
  EXPECT_EQ(page->最近出号号码列表().size(), 3);
  EXPECT_EQ(page->数量标签()->text(), "3注");
  EXPECT_EQ(statuses.last(), "已按千热到冷序号取号，共3注");
  // A rank text far beyond the candidates is not expanded value by value.
  page->序号范围输入框()->setText("0-99999999999");
  page->generate_numbers();
  // One star has only the ten candidates 0 to 9, so the huge upper end is cut down to them.
  EXPECT_EQ(page->最近出号号码列表().size(), 10);
  page->序号范围输入框()->setText("五到九");
  page->generate_numbers();
  // Text without usable ranks also clears the previous pick and the output box, so old numbers
  // can't be mistaken for the new result.
  EXPECT_TRUE(page->最近出号号码列表().isEmpty());
  EXPECT_EQ(statuses.last(), "请填写要选择的序号，例如 0-49");
  EXPECT_EQ(page->号码框()->toPlainText(), "");
  page->数量模式按钮()->setChecked(true);
  page->数量范围输入框()->setText("0-1000000");
  page->generate_numbers();
  // The count mode is limited to the ten candidates in the same way.
  EXPECT_EQ(page->最近出号号码列表().size(), 10);
  page->clear_position_selection();
  page->generate_numbers();
  EXPECT_EQ(statuses.last(), "请先选择一个生成口径");
}

TEST_F(排序页, 出号框十个一行与复制清空) {
  page->change_star_level(2);
  切换("trx_ffc", "波场分分彩");
  page->序号模式按钮()->setChecked(true);
  page->序号范围输入框()->setText("0-24");
  page->generate_numbers();
  const QStringList lines = page->号码框()->toPlainText().split('\n');
  // Ranks 0 to 24 are 25 numbers, laid out as lines of 10, 10 and 5.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split(' ').size(), 10);
  EXPECT_EQ(lines[2].split(' ').size(), 5);
  page->copy_output();
  EXPECT_EQ(QApplication::clipboard()->text(), page->号码框()->toPlainText());
  EXPECT_EQ(statuses.last(), "冷热排序号码已复制");
  page->clear_output();
  EXPECT_EQ(page->数量标签()->text(), "0注");
  page->copy_output();
  EXPECT_EQ(statuses.last(), "暂无可复制的冷热排序号码");
}

TEST_F(排序页, 图按钮交出趋势数据包) {
  page->change_star_level(2);
  切换("trx_ffc", "波场分分彩");
  // Spaces, the full-width comma and the semicolon all separate numbers, and the repeated 12 is
  // dropped, which leaves three.
  page->号码框()->setPlainText("12 34，12; 56");
  page->open_trend_chart();
  ASSERT_EQ(window.payloads.size(), 1);
  const 趋势出图数据 payload = window.payloads[0];
  EXPECT_EQ(payload.来源, "冷热排序");
  EXPECT_EQ(payload.星级, 2);
  EXPECT_EQ(payload.位置名称, "后二");
  // Positions are counted from 0 at the left, so the last two of five are 3 and 4.
  EXPECT_EQ(payload.位置索引列表, (std::vector<int>{3, 4}));
  EXPECT_EQ(payload.号码包列表, (QStringList{"12", "34", "56"}));
  EXPECT_EQ(payload.趋势类型, "冷热排序出图");
  EXPECT_EQ(payload.对象类型, "冷热排序号码包");
  EXPECT_EQ(payload.彩种代码, "trx_ffc");
  EXPECT_EQ(statuses.last(), "已按出号框3注号码打开后二趋势图");

  page->change_star_level(1);
  等待();
  // The hand-written number replaces whatever the box held, and the position comes from the
  // one-star default, 千.
  page->号码框()->setPlainText("7");
  page->open_trend_chart();
  ASSERT_EQ(window.payloads.size(), 2);
  EXPECT_EQ(window.payloads[1].位置名称, "千位");
}

TEST_F(排序页, 图按钮拒绝坏号码框) {
  page->open_trend_chart();
  EXPECT_EQ(statuses.last(), "请先生成冷热排序结果，再点击图");
  page->change_star_level(2);
  切换("trx_ffc", "波场分分彩");
  struct Case {
    QString text;
    QString status;
  };
  // Each case needs a lottery already loaded, because the check for a missing result comes first.
  // In the last case seven numbers have the wrong length, but the message lists only the first
  // five.
  for (const Case& c : {Case{"", "出号框里还没有可出图的号码"},
                        Case{"12 34 说明", "出号框只支持纯号码列表，不能带说明文字"},
                        Case{"12 345", "当前是2星出图，号码必须是2位：345"},
                        Case{"1 2 3 4 5 6 7", "当前是2星出图，号码必须是2位：1、2、3、4、5"}}) {
    page->号码框()->setPlainText(c.text);
    page->open_trend_chart();
    EXPECT_EQ(statuses.last(), c.status) << c.text.toStdString();
  }
  EXPECT_TRUE(window.payloads.isEmpty());
  // Without a window that opens trend pages nothing is sent.
  page->setParent(nullptr);
  page->号码框()->setPlainText("12");
  page->open_trend_chart();
  EXPECT_EQ(statuses.last(), "当前窗口暂时无法打开趋势分析图");
  // The fixture relies on the window to delete the page. Left without a parent, the page would
  // leak.
  page->setParent(&window);
}

TEST_F(排序页, 期数文字纠正) {
  切换("trx_ffc", "波场分分彩");
  page->期数输入框()->setText("五千");
  page->refresh_analysis();
  等待();
  // Text that is not a number is replaced in the field by the default 5000.
  EXPECT_EQ(page->期数输入框()->text(), "5000");
  page->期数输入框()->setText("0");
  page->refresh_analysis();
  等待();
  // Zero is raised to one period, so the analysis still has a draw to work on.
  EXPECT_EQ(page->最近分析结果()->actual_periods, 1);
  // This has 21 digits and does not fit a 64-bit integer. It has to act as a very large request,
  // which the 300 stored draws then limit.
  page->期数输入框()->setText("999999999999999999999");
  page->refresh_analysis();
  等待();
  EXPECT_EQ(page->期数输入框()->text(), "999999999999999999999") << "the field keeps it";
  EXPECT_EQ(page->最近分析结果()->actual_periods, 300);
}

TEST_F(排序页, 三位彩种的星级与位置) {
  切换("pl3", "体彩排列3");
  EXPECT_TRUE(page->星级按钮映射().value(3)->isEnabled());
  // Three digits allow just one choice of three positions.
  ASSERT_EQ(page->位置复选框映射().size(), 1u);
  EXPECT_EQ(page->位置复选框映射()[0].first, "前三");
  page->change_star_level(1);
  等待();
  EXPECT_TRUE(选项("百")->isChecked()) << "千 is not offered";
  EXPECT_EQ(page->排序表格()->rowCount(), 10);
}

TEST_F(排序页, 自动出号随新开奖重写) {
  page->change_star_level(1);
  切换("trx_ffc", "波场分分彩");
  page->序号模式按钮()->setChecked(true);
  // Rank 0 alone is the hottest number, so the pick is a single digit.
  page->序号范围输入框()->setText("0");
  page->自动生成复选框()->setChecked(true);
  ASSERT_EQ(page->最近出号号码列表().size(), 1) << "checking it picks at once";
  // Ten draws of 9 in 千 make 9 the hottest digit there.
  store.写入("trx_ffc", QStringList(60, "09000"), 301);
  // The lottery is unchanged and only the reason differs. With the automatic box checked, the
  // refresh itself rewrites the pick, and generate_numbers is not called here.
  page->update_data({.lottery_type = "trx_ffc", .reason = 页面刷新原因::实时开奖刷新});
  等待();
  EXPECT_EQ(page->最近出号号码列表(), QStringList{"9"});
  EXPECT_EQ(page->号码框()->toPlainText(), "9");
}

TEST_F(排序页, 全选全清) {
  切换("trx_ffc", "波场分分彩");
  page->select_all_positions();
  EXPECT_TRUE(page->任选复选框()->isChecked());
  EXPECT_EQ(page->当前排序列名(), "任选");
  for (const auto& [name, box] : page->位置复选框映射()) {
    EXPECT_TRUE(box->isChecked()) << name.toStdString();
  }
  page->clear_position_selection();
  EXPECT_FALSE(page->任选复选框()->isChecked());
  // Clearing the boxes leaves the sort where it was, on 任选, which is the last column.
  EXPECT_EQ(page->当前排序列名(), "任选");
  EXPECT_EQ(page->排序表格()->horizontalHeader()->sortIndicatorSection(), 表头().size() - 1);
}

TEST_F(排序页, 读取失败时显示刷新失败) {
  ASSERT_NO_FATAL_FAILURE(损坏开奖库());
  切换("trx_ffc", "波场分分彩");
  EXPECT_TRUE(显示了刷新失败("冷热排序")) << statuses.join('\n').toStdString();
  EXPECT_EQ(page->排序表格()->rowCount(), 0);
}

}  // namespace
