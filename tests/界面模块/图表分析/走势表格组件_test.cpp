/*
 * Checks how a trend table cell carries its look and how the delegate paints it. 设置走势单元格 stores
 * colours and hit style as item data, and the delegate turns a ball style into a filled circle
 * over the partition background. The first test reads the stored data, the second the ball size,
 * and the third compares pixels of a rendered table.
 */
#include "界面模块/图表分析/走势表格组件.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace 走势表格角色;
using C = 走势图配色;

TEST(走势单元格, 命中与未命中的数据角色) {
  std::unique_ptr<QTableWidget> table(创建走势子表格());
  table->setRowCount(1);
  table->setColumnCount(3);
  // Without the hit arguments the cell is a miss: it keeps the partition colour and gets its own
  // text as tooltip.
  设置走势单元格(table.get(), 0, 0, "7", C::分区浅色);
  设置走势单元格(table.get(), 0, 1, "大", C::分区浅色, C::命中前景色, true, true, C::命中青色,
                 命中样式高亮);
  设置走势单元格(table.get(), 0, 2, "3", C::分区号码分布, C::命中前景色, true, true, C::命中默认,
                 命中样式圆球, QStringLiteral("提示"));
  const QTableWidgetItem* miss = table->item(0, 0);
  EXPECT_EQ(miss->data(基础背景色角色).toString(), C::分区浅色);
  EXPECT_FALSE(miss->data(命中类型角色).isValid());
  EXPECT_EQ(miss->font().pointSize(), 9);
  EXPECT_EQ(miss->toolTip(), "7");
  const QTableWidgetItem* highlight = table->item(0, 1);
  // The highlight style fills the whole cell with a converted tone, not with the 命中青色 passed in.
  EXPECT_EQ(highlight->background().color(), QColor("#1aafe0"));
  EXPECT_EQ(highlight->data(命中背景色角色).toString(), "#1aafe0");
  EXPECT_EQ(highlight->data(命中类型角色).toString(), "highlight");
  EXPECT_EQ(highlight->font().pointSize(), 10);
  EXPECT_TRUE(highlight->font().bold());
  const QTableWidgetItem* ball = table->item(0, 2);
  EXPECT_EQ(ball->background().color(), QColor(C::分区号码分布)) << "a ball keeps the partition";
  EXPECT_EQ(ball->data(圆点色角色).toString(), C::命中默认);
  EXPECT_EQ(ball->foreground().color(), QColor(C::单元格命中前景色));
  EXPECT_EQ(ball->toolTip(), "提示");
}

TEST(走势单元格, 圆球直径) {
  // With the second size fixed at 38, the ball shrinks from 24 to 22 as the first drops from 48 to
  // 28.
  EXPECT_EQ(走势命中单元格委托::圆球直径(48, 38), 24);
  EXPECT_EQ(走势命中单元格委托::圆球直径(28, 38), 22);
  EXPECT_EQ(走势命中单元格委托::圆球直径(20, 38), 18) << "never below 18, even overflowing";
}

TEST(走势单元格, 委托画圆球填色) {
  std::unique_ptr<走势折线表格> table(创建走势折线表格());
  table->resize(200, 120);
  table->setRowCount(2);
  table->setColumnCount(2);
  for (int c = 0; c < 2; ++c) {
    table->setColumnWidth(c, 48);
  }
  for (int r = 0; r < 2; ++r) {
    table->setRowHeight(r, 38);
  }
  设置走势单元格(table.get(), 0, 0, "5", C::分区号码分布, C::命中前景色, true, true, C::命中红色,
                 命中样式圆球);
  设置走势单元格(table.get(), 1, 1, "6", C::分区号码分布, C::命中前景色, true, true, C::命中红色,
                 命中样式圆球);
  // Points are {row, column} pairs. The first line joins both balls; the second has a single point
  // and still stays in the list.
  table->设置折线数据({{{{0, 0}, {1, 1}}, C::命中浅蓝}, {{{0, 1}}, C::命中紫色}});
  table->show();
  const QImage image = table->viewport()->grab().toImage();
  const QRect first = table->visualItemRect(table->item(0, 0));
  // Just off the ball's centre (the text and the line pass through it): the ball's fill.
  const QColor fill = image.pixelColor(first.center() + QPoint(-7, 7));
  // The ball in a 48 by 38 cell is 24 across. A pixel 7 left and 7 down is about 9.9 from the
  // centre, inside the radius of 12.
  EXPECT_EQ(fill, QColor(C::命中红色));
  const QColor corner = image.pixelColor(first.topLeft() + QPoint(3, 3));
  EXPECT_EQ(corner, QColor(C::分区号码分布)) << "outside the ball: the partition background";
  EXPECT_EQ(table->折线数据().size(), 2u);
}

}  // namespace
