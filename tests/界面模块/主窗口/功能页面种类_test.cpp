/*
 * Checks the mapping between function page names and their kinds in both directions, then the
 * shown names and the per-kind traits, including how names outside the mapping are answered.
 */
#include "界面模块/主窗口/功能页面种类.h"

#include "界面模块/主窗口/功能页面加载Mixin.h"

#include <gtest/gtest.h>

#include <set>

TEST(功能页面种类, EveryFunctionPageNameHasItsOwnKindAndComesBackAsThatName) {
  std::set<功能页面种类> kinds;
  for (const QString& name : 功能页面加载Mixin::功能页面顺序) {
    const 功能页面种类 kind = 功能页面种类从名称(name);
    EXPECT_NE(kind, 功能页面种类::其他) << name.toStdString();
    EXPECT_EQ(功能页面名称文字(kind), name);
    kinds.insert(kind);
  }
  // The set drops duplicates, so equal sizes mean no two names share a kind.
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(功能页面加载Mixin::功能页面顺序.size()));
}

TEST(功能页面种类, TheTrendPagesShownNameIsItsKindAndOtherNamesAreUnknown) {
  EXPECT_EQ(功能页面种类从名称(QStringLiteral("趋势分析")), 功能页面种类::指标分析);
  // Matching is exact: a mere prefix or a trailing space is enough to make a name unknown.
  for (const QString& name : {QString(), QStringLiteral("计划"), QStringLiteral("计划追号 "),
                              QStringLiteral("未知页签3")}) {
    EXPECT_EQ(功能页面种类从名称(name), 功能页面种类::其他) << name.toStdString();
  }
  EXPECT_TRUE(功能页面名称文字(功能页面种类::其他).isEmpty());
}

TEST(功能页面种类, ShownNamesAndWhatThePagesNeed) {
  EXPECT_EQ(功能页面显示名称(QStringLiteral("指标分析")), QStringLiteral("趋势分析"));
  EXPECT_EQ(功能页面显示名称(QStringLiteral("计划追号")), QStringLiteral("计划追号"));
  // A name without a shown form of its own comes back unchanged.
  EXPECT_EQ(功能页面显示名称(QStringLiteral("别的页")), QStringLiteral("别的页"));
  for (const 功能页面种类 kind : {功能页面种类::数据服务状态, 功能页面种类::实用工具}) {
    EXPECT_TRUE(功能页面无需开奖历史(kind));
  }
  EXPECT_FALSE(功能页面无需开奖历史(功能页面种类::智能投注));
  EXPECT_FALSE(功能页面无需开奖历史(功能页面种类::其他));
  EXPECT_TRUE(功能页面基于趋势底座(功能页面种类::指标分析));
  EXPECT_TRUE(功能页面基于趋势底座(功能页面种类::脚本分析));
  EXPECT_FALSE(功能页面基于趋势底座(功能页面种类::随机同屏));
  // The unknown kind answers false to the trait queries here.
  EXPECT_FALSE(功能页面基于趋势底座(功能页面种类::其他));
  for (const 功能页面种类 kind :
       {功能页面种类::指标分析, 功能页面种类::随机同屏, 功能页面种类::黄金分割}) {
    EXPECT_TRUE(功能页面持有趋势画布(kind));
  }
  for (const 功能页面种类 kind :
       {功能页面种类::脚本分析, 功能页面种类::计划追号, 功能页面种类::其他}) {
    EXPECT_FALSE(功能页面持有趋势画布(kind));
  }
}
