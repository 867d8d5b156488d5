/*
 * Checks that the button text of both chart modes parses back to the same mode, while a shortened
 * word and an empty string parse to nothing.
 */
#include "界面模块/指标分析/画布/趋势图形模式.h"

#include <gtest/gtest.h>

namespace {

TEST(趋势图形模式, 按钮上的词与模式一一对应) {
  for (const 趋势图形模式 mode : {趋势图形模式::K线图, 趋势图形模式::遗漏图}) {
    EXPECT_EQ(解析趋势图形模式(趋势图形模式文字(mode)), mode);
  }
  EXPECT_EQ(趋势图形模式文字(趋势图形模式::K线图), QStringLiteral("K线图"));
  EXPECT_EQ(趋势图形模式文字(趋势图形模式::遗漏图), QStringLiteral("遗漏图"));
  EXPECT_FALSE(解析趋势图形模式(QStringLiteral("遗漏")));
  EXPECT_FALSE(解析趋势图形模式(QString()));
}

}  // namespace
