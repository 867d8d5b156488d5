/*
 * Exercises the indicator memo through its public calls, on top of a real canvas whose statistics
 * show what was computed and stored. Results come back as shared pointers, so comparing two
 * pointers tells whether a result was reused, while comparing what they point to checks the
 * numbers. Close lists are keyed by the list object and indicators by the content of their input.
 * The tests also cover the size limit, clearing, and how long keys and values stay valid.
 */
#include "界面模块/指标分析/画布/趋势K线指标备忘.h"

#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/画布/趋势K线画布测试数据.h"

#include <gtest/gtest.h>

namespace {

using namespace 画布测试;

// The members depend on their order: the state is a reference into the canvas and the memo is
// built on that state, so the canvas has to come first and be destroyed last.
class 指标缓存 : public ::testing::Test {
 protected:
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  const 趋势K线画布状态& state = canvas.状态();
  // The memo over the canvas's own indicator cache.
  趋势K线指标备忘 cache{state};
};

TEST_F(指标缓存, SameInputAndPeriodsComputeOnceAnyChangedPeriodAddsAnEntry) {
  const auto closes =
      std::make_shared<const std::vector<double>>(std::vector<double>{1, 2, 3, 4, 5, 6});
  const auto first = cache.计算MACD(closes, 12, 26, 9);
  // Taken after the first call, so an equal request must leave the count alone and the changed
  // signal period, 9 to 8, must raise it by exactly one.
  const long long computed = canvas.画面().缓存统计().指标计算次数;
  EXPECT_EQ(cache.计算MACD(closes, 12, 26, 9), first);
  EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, computed);
  const auto other = cache.计算MACD(closes, 12, 26, 8);
  EXPECT_NE(other, first);
  EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, computed + 1);
  EXPECT_EQ(*first, 技术指标计算器::计算MACD(*closes, 12, 26, 9));
}

TEST_F(指标缓存, EqualListsShareTheIndicatorButNotTheIdentityEntries) {
  const auto a = std::make_shared<const 彩票K线列表>(遗漏K线(50, 3));
  const auto b = std::make_shared<const 彩票K线列表>(*a);
  const auto closesA = cache.收盘价列表(a);
  const auto closesB = cache.收盘价列表(b);
  EXPECT_NE(closesA, closesB);  // one close list per list object
  EXPECT_EQ(*closesA, *closesB);
  const auto macdA = cache.计算MACD(closesA, 12, 26, 9);
  const auto macdB = cache.计算MACD(closesB, 12, 26, 9);
  EXPECT_EQ(macdA, macdB);  // keyed by content
  // Asking again for the same object finds its closes without a new entry.
  const auto size = canvas.画面().缓存统计().指标条目数;
  EXPECT_EQ(cache.收盘价列表(a), closesA);
  EXPECT_EQ(canvas.画面().缓存统计().指标条目数, size);
}

TEST_F(指标缓存, KdjFollowsTheSettingsPeriodWithoutTheCallerPassingIt) {
  const auto lines = std::make_shared<const 彩票K线列表>(遗漏K线(60, 4));
  const auto before = cache.计算KDJ(lines);
  // Only the RSV period changes; the expected result below keeps the other two at 3. Holding on to
  // the earlier result also keeps its address from being reused, which makes the pointer
  // comparison meaningful.
  canvas.修改K线参数配置([](趋势K线参数配置& config) { config.KDJ.RSV周期 = 5; });
  const auto after = cache.计算KDJ(lines);
  EXPECT_NE(before, after);
  EXPECT_EQ(*after, 技术指标计算器::计算KDJ(*lines, 5, 3, 3));
}

TEST_F(指标缓存, EmptyInputsGiveEmptyResultsAndStoreNothing) {
  const auto empty = std::make_shared<const 彩票K线列表>();
  EXPECT_TRUE(cache.收盘价列表(empty)->empty());
  EXPECT_EQ(cache.K线签名(empty), 序列签名{});
  EXPECT_EQ(cache.数值签名(std::make_shared<const std::vector<double>>()), 序列签名{});
  EXPECT_EQ(canvas.画面().缓存统计().指标条目数, 0U);
  // A series without any valid value reads as 0.0.
  EXPECT_EQ(技术指标计算器::最后有效值(指标序列{std::nullopt, std::nullopt}), 0.0);
}

TEST_F(指标缓存, The241stEntryIsKeptAndTheNextNewKeyEmptiesTheCache) {
  // Keys 0 to 240 make 241 entries, all kept. Key 241 is new, so the cache is emptied and holds
  // just that entry afterwards.
  for (int i = 0; i < 241; ++i) {
    cache.获取<int>(缓存键("测试", 0).加(i), [i] { return i; });
  }
  EXPECT_EQ(canvas.画面().缓存统计().指标条目数, 241U);
  cache.获取<int>(缓存键("测试", 0).加(241), [] { return 241; });
  EXPECT_EQ(canvas.画面().缓存统计().指标条目数, 1U);
}

TEST_F(指标缓存, AValueHeldByThePaintSurvivesAWholeClear) {
  const auto closes = std::make_shared<const std::vector<double>>(std::vector<double>(40, 2.0));
  // The returned pointer shares ownership of the values, so a caller can go on reading them after
  // the cache let go of its entry.
  const auto ma = cache.移动平均(closes, 5);
  canvas.设置理论周期映射({});  // empties every cache
  ASSERT_EQ(canvas.画面().缓存统计().指标条目数, 0U);
  ASSERT_EQ(ma->size(), 40U);
  EXPECT_EQ((*ma)[39], 2.0);
}

TEST_F(指标缓存, AnIdentityKeyNeverNamesALaterListAtTheSameAddress) {
  // The entry holds its list, so the address cannot be reused while the
  // entry exists; a fresh list with other values gets its own closes.
  auto first = std::make_shared<const 彩票K线列表>(遗漏K线(30, 1));
  const void* address = first.get();
  const auto closes = cache.收盘价列表(first);
  // Drops the test's reference only; the cache entry still owns the list.
  first.reset();
  auto second = std::make_shared<const 彩票K线列表>(遗漏K线(30, 2));
  EXPECT_NE(static_cast<const void*>(second.get()), address);
  EXPECT_EQ(*cache.收盘价列表(second), 技术指标计算器::收盘价(*second));
  EXPECT_EQ(closes->size(), 30U);
}

}  // namespace
