/*
 * Fills a draw table from a test store and checks the values it derives for each row. Loading is
 * asynchronous, so each load is waited out through 加载中 before the table is read; the row builder
 * is also called directly, with no store or wait.
 */
#include "界面模块/通用组件/开奖数据表格.h"

#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/数据服务状态/ui_wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(开奖数据表格, 派生值与多读一期的振幅) {
  测试开奖库 store("draw-table");
  store.写入("trx_ffc", {"99999", "12345", "38051"});
  DrawDataTable table(nullptr, "trx_ffc", 2, store.查询服务());
  EXPECT_EQ(table.rowCount(), 0) << "building reads nothing";
  table.加载真实数据();
  ASSERT_TRUE(wait_until([&] { return !table.加载中(); }));
  ASSERT_EQ(table.rowCount(), 2);
  QStringList newest;
  for (int c = 0; c < 10; ++c) {
    newest << table.item(0, c)->text();
  }
  // Column 4 compares digit sums: 17 for 38051 against 15 for 12345 is 2. The row below gets 30
  // from 15 against 45 for 99999, a draw that is read but not shown.
  EXPECT_EQ(newest, (QStringList{"202601010003", "3 8 0 5 1", "17", "8", "2", "2:3", "3:2", "3:2",
                                 "2:3", "3:2"}));
  EXPECT_EQ(table.item(1, 4)->text(), "30") << "the oldest shown row uses the draw before it";
  EXPECT_TRUE(table.item(0, 1)->font().bold());
}

TEST(开奖数据表格, 示例数据重新读取当前彩种) {
  测试开奖库 store("draw-table-sample");
  store.写入("pl3", {"123", "456"});
  DrawDataTable table(nullptr, "trx_ffc", 50, store.查询服务());
  table.加载真实数据("pl3", 1);
  ASSERT_TRUE(wait_until([&] { return !table.加载中(); }));
  EXPECT_EQ(table.rowCount(), 1);
  table.load_sample_data();
  ASSERT_TRUE(wait_until([&] { return !table.加载中(); }));
  // The limit of 1 held for that load alone, while pl3 stays the current code.
  EXPECT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.当前彩种代码(), "pl3");
  table.加载真实数据("bnb_ffc");
  ASSERT_TRUE(wait_until([&] { return !table.加载中(); }));
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(table.columnCount(), 10);
}

TEST(开奖数据表格, 坏行被跳过) {
  const std::vector<桌面开奖记录行> rows{{"2", "1 x 3", {}, 0, 0}, {"1", "4 5 6", {}, 0, 0}};
  const auto shown = DrawDataTable::整理开奖显示数据(rows, 2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0][0], "1");
  // There is no earlier draw to compare with, so the difference is 0.
  EXPECT_EQ(shown[0][4], "0");
}

}  // namespace
