/*
 * Checks that each listed chart way has a word that parses back to it, that 普通 has no word, and
 * that a word outside the list parses to 普通.
 */
#include "数据模块/趋势出图方式.h"

#include "数据模块/趋势刷新记录.h"

#include <gtest/gtest.h>

namespace {

TEST(趋势出图方式, 词与方式互换) {
  const 趋势出图方式 all[] = {
      趋势出图方式::随机同屏, 趋势出图方式::V字图,    趋势出图方式::图形搜索,
      趋势出图方式::指标搜索, 趋势出图方式::黄金分割, 趋势出图方式::多底出图,
      趋势出图方式::反集,     趋势出图方式::N胆拖N,   趋势出图方式::胆拖自定义出图,
      趋势出图方式::频率K线,  趋势出图方式::输入胆码, 趋势出图方式::输入号码包};
  for (const 趋势出图方式 way : all) {
    const QString word = 趋势出图方式文字(way);
    EXPECT_FALSE(word.isEmpty());
    EXPECT_EQ(解析趋势出图方式(word), way) << word.toStdString();
  }
  EXPECT_EQ(趋势出图方式文字(趋势出图方式::N胆拖N), "N胆拖N");
  EXPECT_EQ(趋势出图方式文字(趋势出图方式::胆拖自定义出图), "胆拖自定义出图");
  EXPECT_TRUE(趋势出图方式文字(趋势出图方式::普通).isEmpty());
}

// The kind names the chart in free text; only the listed words pick a path.
TEST(趋势出图方式, 其他词都是普通出图) {
  // Matching is exact: the trailing blank after 反集 and the shortened 黄金 both miss their entries,
  // and no trimming or prefix search rescues them.
  for (const char* word : {"", "跨度", "龙全位置同屏", "胆组排序出图", "独胆5", "反集 ", "黄金"}) {
    EXPECT_EQ(解析趋势出图方式(QString::fromUtf8(word)), 趋势出图方式::普通) << word;
  }
  趋势选择 selection = 趋势选择::新输出(QStringLiteral("指标搜索"));
  EXPECT_EQ(selection.出图方式(), 趋势出图方式::指标搜索);
  EXPECT_TRUE(是随机出图方式(selection.出图方式()));
  EXPECT_FALSE(是随机出图方式(趋势出图方式::黄金分割));
  EXPECT_TRUE(是条件包出图方式(解析趋势出图方式(QStringLiteral("胆拖自定义出图"))));
  EXPECT_FALSE(是条件包出图方式(解析趋势出图方式(QStringLiteral("N胆配N"))));
}

}  // namespace
