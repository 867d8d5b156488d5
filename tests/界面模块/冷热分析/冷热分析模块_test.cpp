/*
 * Drives the 冷热分析模块 page over a seeded draw database and reads back its labels, detail table,
 * chart and status messages. Refreshes finish later than the call that starts them: 切换 sends a
 * lottery and waits for the page to go idle, and tests that change an input call 等待 before they
 * read the new result. Expected ranges and counts follow from the seed sizes, so changing the seed
 * means changing the texts too.
 */
#include "界面模块/冷热分析/冷热分析模块.h"

#include "界面模块/分析页测试夹具.h"
#include "界面模块/通用组件/数字柱状图组件.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class 冷热页 : public 分析页夹具<冷热分析模块> {
 protected:
  // SetUp calls this before it creates the page. It replaces the fixture's default seed with 150
  // five-digit and 40 three-digit draws.
  void 写入开奖() override {
    store.写入("trx_ffc", 生成开奖号码(150, 5));
    store.写入("pl3", 生成开奖号码(40, 3, 11));
  }
};

TEST_F(冷热页, 收到彩种前拒绝计算) {
  page->期数输入框()->setValue(30);
  EXPECT_EQ(page->范围标签()->text(), "当前彩种数据同步后显示冷热分析。");
  EXPECT_EQ(page->摘要值()->text(), "当前彩种数据同步后显示冷热分析。");
  EXPECT_FALSE(page->最近分析结果().has_value());
  // A code made only of blanks counts as no lottery, so the prompt stays.
  page->update_data({.lottery_type = "  "});
  EXPECT_EQ(page->范围标签()->text(), "当前彩种数据同步后显示冷热分析。");
}

TEST_F(冷热页, 结果填满卡片柱状图和明细) {
  切换("trx_ffc", "波场分分彩");
  ASSERT_TRUE(page->最近分析结果().has_value());
  // The newest 100 of the 150 draws are used, hence 0051 to 0150.
  EXPECT_EQ(page->范围标签()->text(), "统计数据：从 202601010051 到 202601010150，共 100 期");
  EXPECT_EQ(page->样本值()->text(), "100期");
  EXPECT_EQ(page->明细表格()->rowCount(), 10);
  EXPECT_EQ(page->柱状图()->数据().size(), 10u);
  EXPECT_EQ(page->柱状图()->标题(), "万位冷热柱状图");
  EXPECT_EQ(page->明细表格()->item(0, 2)->text(), "10.0") << "100 draws on one position";
  EXPECT_TRUE(statuses.contains("冷热分析已刷新"));
  EXPECT_TRUE(page->期数预设按钮列表()[2]->isChecked()) << "100 is a preset";
  // Deviation and rate texts follow the counts.
  for (int r = 0; r < 10; ++r) {
    const int count = page->明细表格()->item(r, 1)->text().toInt();
    const QString deviation = page->明细表格()->item(r, 3)->text();
    // With 100 draws each digit is expected 10 times. A count of 13 gives "+3.0" and "+30%", a
    // count of 7 gives "-3.0" and "-30%", and exactly 10 still takes the plus sign.
    EXPECT_EQ(deviation, QString("%1%2.0").arg(count >= 10 ? "+" : "").arg(count - 10));
    EXPECT_EQ(page->明细表格()->item(r, 4)->text(),
              QString("%1%2%").arg(count >= 10 ? "+" : "").arg((count - 10) * 10));
    const 冷热级别 level = page->最近分析结果()->明细列表[static_cast<std::size_t>(r)].冷热等级;
    EXPECT_EQ(page->明细表格()->item(r, 6)->text(), 冷热级别文字(level));
    EXPECT_EQ(page->明细表格()->item(r, 3)->foreground().color(),
              QColor(冷热分析模块::等级颜色(level)));
  }
}

TEST_F(冷热页, 复制明细为制表符文本) {
  page->copy_detail();
  EXPECT_EQ(statuses.last(), "暂无可复制的冷热明细");
  切换("trx_ffc", "波场分分彩");
  page->copy_detail();
  EXPECT_EQ(statuses.last(), "冷热明细已复制");
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  // One header line plus one line for each of the ten digits.
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], "号码\t出现次数\t理论次数\t冷热偏差\t偏差率\t当前遗漏\t等级");
  QStringList first;
  for (int c = 0; c < 7; ++c) {
    first << page->明细表格()->item(0, c)->text();
  }
  EXPECT_EQ(lines[1], first.join('\t'));
}

TEST_F(冷热页, 不选位置与三位彩种的位置) {
  切换("trx_ffc", "波场分分彩");
  EXPECT_EQ(page->位置按钮映射().size(), 5);
  // Position 0 is the one checked by default, so this click leaves no position selected.
  page->位置按钮映射().value(0)->click();
  等待();
  EXPECT_EQ(page->范围标签()->text(), "请至少选择一个分析位置。");
  EXPECT_EQ(page->明细表格()->rowCount(), 0);
  切换("pl3", "体彩排列3");
  QStringList names;
  for (QPushButton* button : page->位置按钮映射()) {
    names << button->text();
  }
  EXPECT_EQ(names, (QStringList{"百位", "十位", "个位"}));
  EXPECT_TRUE(page->位置按钮映射().value(0)->isChecked());
  EXPECT_EQ(page->范围标签()->text(), "统计数据：从 202601010001 到 202601010040，共 40 期");
}

TEST_F(冷热页, 延迟期数与预设按钮) {
  切换("trx_ffc", "波场分分彩");
  page->延迟输入框()->setValue(100);
  等待();
  // The delay drops the newest 100 draws first. Only 50 remain, so the sample is shorter than the
  // 100 periods asked for.
  EXPECT_EQ(page->范围标签()->text(), "统计数据：从 202601010001 到 202601010050，共 50 期");
  page->期数输入框()->setValue(120);
  等待();
  for (QPushButton* b : page->期数预设按钮列表()) {
    // 120 matches no preset, so no button may stay checked.
    EXPECT_FALSE(b->isChecked());
  }
  page->期数预设按钮列表()[3]->click();
  等待();
  EXPECT_EQ(page->期数输入框()->value(), 300);
  EXPECT_TRUE(page->期数预设按钮列表()[3]->isChecked());
  page->期数预设按钮列表()[3]->click();
  EXPECT_TRUE(page->期数预设按钮列表()[3]->isChecked()) << "clicking the preset in force keeps it";
}

TEST_F(冷热页, 排序方式改变明细顺序) {
  切换("trx_ffc", "波场分分彩");
  page->排序选择()->setCurrentText("按出现次数排序");
  等待();
  for (int r = 1; r < 10; ++r) {
    // Equal counts may stand next to each other, so this checks for a non-increasing order.
    EXPECT_GE(page->明细表格()->item(r - 1, 1)->text().toInt(),
              page->明细表格()->item(r, 1)->text().toInt());
  }
}

TEST_F(冷热页, 没有开奖的彩种显示空结果) {
  // The seed has no draws for this code, which gives an empty result and not a failure.
  切换("bnb_ffc", "币安分分彩");
  EXPECT_EQ(page->范围标签()->text(), "暂无可分析的真实开奖数据。");
  EXPECT_EQ(page->热号值()->text(), "-");
  EXPECT_EQ(page->柱状图()->空数据文本(), "暂无可分析的真实开奖数据。");
}

TEST_F(冷热页, 读取失败时显示刷新失败) {
  // An ASSERT inside the helper returns only from the helper. This wrapper stops the test as well
  // if the database could not be overwritten.
  ASSERT_NO_FATAL_FAILURE(损坏开奖库());
  切换("trx_ffc", "波场分分彩");
  EXPECT_TRUE(显示了刷新失败("冷热分析")) << statuses.join('\n').toStdString();
  EXPECT_TRUE(page->范围标签()->text().startsWith("冷热分析刷新失败："));
  EXPECT_FALSE(page->最近分析结果().has_value());
}

}  // namespace
