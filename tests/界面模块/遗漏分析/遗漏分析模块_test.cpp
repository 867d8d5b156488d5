/*
 * Drives the omission page through its widgets against a store of known draws and checks the
 * texts, colours and clipboard that come out. 切换 picks a lottery and leaves its result ready to
 * read; after a later change of input, 等待 has to run before the new result is read. Answers that
 * need no analysis, such as the one for no chosen position, are checked at once. Status texts
 * collect in the shared statuses list, where the newest is last.
 */
#include "界面模块/遗漏分析/遗漏分析模块.h"

#include "界面模块/主题配置.h"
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

class 遗漏页 : public 分析页夹具<遗漏分析模块> {
 protected:
  void 写入开奖() override {
    // 万 never shows 9 in these draws; the newest draw is 12345.
    QStringList draws = 生成开奖号码(149, 5);
    // An 8 replaces a leading 9, so 9 has no hit at 万 whatever the generator returns and its row
    // can be checked exactly.
    for (QString& draw : draws) {
      draw.replace(0, 1, draw[0] == QLatin1Char('9') ? QStringLiteral("8") : draw.left(1));
    }
    draws << "12345";
    store.写入("trx_ffc", draws);
    store.写入("pl3", 生成开奖号码(40, 3, 11));
  }
  // Finds a digit's row by its text, since the row order depends on the chosen sort. The callers
  // use the item at once, so ask only for a digit that is listed.
  int 行(int digit) {
    for (int r = 0; r < page->明细表格()->rowCount(); ++r) {
      if (page->明细表格()->item(r, 0)->text() == QString::number(digit)) {
        return r;
      }
    }
    return -1;
  }
};

TEST_F(遗漏页, 收到彩种前只显示等待) {
  page->期数输入框()->setValue(30);
  EXPECT_EQ(page->范围标签()->text(), "当前彩种数据同步后显示遗漏分析。");
  EXPECT_FALSE(page->刷新中()) << "nothing is read before a lottery arrives";
  EXPECT_EQ(page->位置按钮映射().size(), 5);
  EXPECT_TRUE(page->位置按钮映射().value(0)->isChecked());
}

TEST_F(遗漏页, 卡片柱状图和明细按等级着色) {
  切换("trx_ffc", "波场分分彩");
  ASSERT_TRUE(page->最近分析结果().has_value());
  EXPECT_EQ(page->范围标签()->text(), "统计数据：从 202601010051 到 202601010150，共 100 期");
  // One position shows a given digit once in 10 draws on average.
  EXPECT_EQ(page->周期值()->text(), "10.0期");
  EXPECT_EQ(page->明细表格()->rowCount(), 10);
  EXPECT_EQ(page->柱状图()->数据().size(), 10u);
  EXPECT_EQ(page->柱状图()->标题(), "万位遗漏柱状图");
  // 9 never came in the window: its omission is the window size, sorted first.
  EXPECT_EQ(page->明细表格()->item(0, 0)->text(), "9");
  // With no hit in 100 draws, the current, average and longest omission are all 100; divided by
  // the cycle of 10.0 that gives a ratio of 10.00.
  const QStringList nine{"9", "100", "100.0", "100", "10.0", "10.00", "0", "过高风险"};
  for (int c = 0; c < nine.size(); ++c) {
    EXPECT_EQ(page->明细表格()->item(0, c)->text(), nine[c]) << c;
  }
  EXPECT_EQ(page->明细表格()->item(0, 7)->foreground().color(), QColor(主题配置::错误色));
  EXPECT_EQ(page->明细表格()->item(0, 0)->foreground().color(), QColor(主题配置::文本色));
  // 1 came in the newest draw.
  EXPECT_EQ(page->明细表格()->item(行(1), 7)->text(), "刚开出");
  EXPECT_EQ(page->明细表格()->item(行(1), 1)->foreground().color(), QColor(主题配置::成功色));
  EXPECT_EQ(statuses.last(), "遗漏分析已刷新");
}

TEST_F(遗漏页, 排序和多位置周期) {
  切换("trx_ffc", "波场分分彩");
  page->排序选择()->setCurrentText("按号码排序");
  等待();
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(page->明细表格()->item(r, 0)->text(), QString::number(r));
    EXPECT_EQ(page->柱状图()->数据()[static_cast<std::size_t>(r)].号码, QString::number(r));
  }
  for (int i = 1; i < 5; ++i) {
    page->位置按钮映射().value(i)->click();
  }
  等待();
  // Five positions all miss a digit with chance 0.9^5 = 0.59049, so the cycle is 1 / 0.40951,
  // about 2.44 draws.
  EXPECT_EQ(page->周期值()->text(), "2.4期");
  // Each click toggles, so this pass unchecks all five. The message and the emptied table come
  // without a wait.
  for (int i = 0; i < 5; ++i) {
    page->位置按钮映射().value(i)->click();
  }
  EXPECT_EQ(page->范围标签()->text(), "请至少选择一个分析位置。");
  EXPECT_EQ(page->摘要值()->text(), "请至少选择一个分析位置。");
  EXPECT_EQ(statuses.last(), "请至少选择一个分析位置。");
  EXPECT_EQ(page->明细表格()->rowCount(), 0);
}

TEST_F(遗漏页, 延迟超出数据给出空状态) {
  切换("trx_ffc", "波场分分彩");
  // More than the 150 stored draws, so none is left to analyse. That counts as a finished refresh,
  // not a failed one.
  page->延迟输入框()->setValue(10000);
  等待();
  EXPECT_EQ(page->范围标签()->text(), "暂无可分析的真实开奖数据。");
  EXPECT_FALSE(page->最近分析结果().has_value());
  EXPECT_EQ(statuses.last(), "遗漏分析已刷新");
  page->copy_detail();
  EXPECT_EQ(statuses.last(), "暂无可复制的遗漏明细");
}

TEST_F(遗漏页, 预设与输入同步) {
  struct Case {
    int value;
    QString checked;
  };
  // 120 matches no preset, so every button must be unchecked, including the 300 checked just
  // before.
  for (const Case& c : {Case{300, "300"}, Case{120, ""}, Case{30, "30"}}) {
    page->期数输入框()->setValue(c.value);
    for (QPushButton* preset : page->期数预设按钮列表()) {
      EXPECT_EQ(preset->isChecked(), preset->text() == c.checked) << c.value;
    }
  }
  page->期数预设按钮列表()[2]->click();
  EXPECT_EQ(page->期数输入框()->value(), 100);
  page->期数预设按钮列表()[2]->click();
  EXPECT_TRUE(page->期数预设按钮列表()[2]->isChecked()) << "clicking the checked preset keeps it";
}

TEST_F(遗漏页, 快速输入只显示最后的值) {
  切换("trx_ffc", "波场分分彩");
  // Typing 3, 30, 300 starts three computations; only the last may show.
  for (int value : {3, 30, 300}) {
    page->期数输入框()->setValue(value);
  }
  等待();
  // A window of 300 is cut to the 150 stored draws; a late result for 3 or 30 would show that
  // number instead.
  EXPECT_EQ(page->最近分析结果()->实际期数, 150);
}

TEST_F(遗漏页, 复制明细为制表符文本) {
  切换("trx_ffc", "波场分分彩");
  page->copy_detail();
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], "号码\t当前遗漏\t平均遗漏\t最大遗漏\t理论周期\t遗漏倍率\t出现期数\t状态");
  EXPECT_EQ(lines[1], "9\t100\t100.0\t100\t10.0\t10.00\t0\t过高风险");
  EXPECT_EQ(statuses.last(), "遗漏明细已复制");
}

TEST_F(遗漏页, 换彩种保留参数重置位置) {
  切换("trx_ffc", "波场分分彩");
  // Position 0 is already checked, so this adds 2; the switch must bring back 0 alone.
  page->位置按钮映射().value(2)->click();
  page->期数输入框()->setValue(30);
  page->排序选择()->setCurrentText("按风险排序");
  切换("pl3", "体彩排列3");
  EXPECT_EQ(page->位置按钮映射().size(), 3);
  EXPECT_EQ(page->位置按钮映射().value(0)->text(), "百位");
  EXPECT_TRUE(page->位置按钮映射().value(0)->isChecked());
  EXPECT_FALSE(page->位置按钮映射().value(2)->isChecked());
  EXPECT_EQ(page->期数输入框()->value(), 30);
  EXPECT_EQ(page->排序选择()->currentText(), "按风险排序");
  // pl3 has 40 draws, so 30 shows that the kept window was really applied.
  EXPECT_EQ(page->最近分析结果()->实际期数, 30);
}

TEST_F(遗漏页, 读取失败时显示刷新失败) {
  // A fatal failure in a helper only leaves the helper; this macro ends the test as well.
  ASSERT_NO_FATAL_FAILURE(损坏开奖库());
  切换("trx_ffc", "波场分分彩");
  EXPECT_TRUE(显示了刷新失败("遗漏分析")) << statuses.join('\n').toStdString();
  EXPECT_TRUE(page->范围标签()->text().startsWith("遗漏分析刷新失败："));
}

}  // namespace
