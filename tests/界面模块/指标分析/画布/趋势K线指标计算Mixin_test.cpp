/*
 * Checks the canvas's indicator mixin directly, with the canvas state at hand to read the cache's
 * size and its count of computations. A request either finds its key, and returns the very same
 * shared pointer, or computes and stores a new entry. Close lists are found by list object,
 * indicators by input content and periods, so equal lists end up sharing one MACD. Pointer
 * comparisons therefore test reuse, and comparisons with the plain calculator test the values.
 */
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/指标分析/画布/趋势K线画布测试数据.h"

#include <gtest/gtest.h>

namespace {

using namespace 画布测试;

// State and mixin are references obtained from the canvas, so it must be declared before them. The
// state is mutable here because tests edit settings and clear the cache through it.
class 指标缓存 : public ::testing::Test {
 protected:
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  趋势K线画布状态& state = canvas.状态();
  趋势K线指标计算Mixin& cache = canvas.指标计算();
};

TEST_F(指标缓存, SameInputAndPeriodsComputeOnceAnyChangedPeriodAddsAnEntry) {
  const auto closes =
      std::make_shared<const std::vector<double>>(std::vector<double>{1, 2, 3, 4, 5, 6});
  const auto first = cache._计算MACD(closes, 12, 26, 9);
  // The count after the first computation is the baseline: the same periods must not move it, and
  // one changed period adds one.
  const long long computed = state._指标缓存.计算次数();
  EXPECT_EQ(cache._计算MACD(closes, 12, 26, 9), first);
  EXPECT_EQ(state._指标缓存.计算次数(), computed);
  const auto other = cache._计算MACD(closes, 12, 26, 8);
  EXPECT_NE(other, first);
  EXPECT_EQ(state._指标缓存.计算次数(), computed + 1);
  EXPECT_EQ(*first, 技术指标计算器::计算MACD(*closes, 12, 26, 9));
}

TEST_F(指标缓存, EqualListsShareTheIndicatorButNotTheIdentityEntries) {
  const auto a = std::make_shared<const 彩票K线列表>(遗漏K线(50, 3));
  // A copy with equal bars but its own address, which separates lookup by object from lookup by
  // content.
  const auto b = std::make_shared<const 彩票K线列表>(*a);
  const auto closesA = cache._获取收盘价列表(a);
  const auto closesB = cache._获取收盘价列表(b);
  EXPECT_NE(closesA, closesB);  // one close list per list object
  EXPECT_EQ(*closesA, *closesB);
  const auto macdA = cache._计算MACD(closesA, 12, 26, 9);
  const auto macdB = cache._计算MACD(closesB, 12, 26, 9);
  EXPECT_EQ(macdA, macdB);  // keyed by content
  // Asking again for the same object finds its closes without a new entry.
  const auto size = state._指标缓存.size();
  EXPECT_EQ(cache._获取收盘价列表(a), closesA);
  EXPECT_EQ(state._指标缓存.size(), size);
}

TEST_F(指标缓存, KdjFollowsTheSettingsPeriodWithoutTheCallerPassingIt) {
  const auto lines = std::make_shared<const 彩票K线列表>(遗漏K线(60, 4));
  const auto before = cache._计算KDJ(lines);
  // The setting is edited in place with no cache cleared, so the next call can give a new result
  // only if the period is part of the key.
  state.可改配置().KDJ.RSV周期 = 5;
  const auto after = cache._计算KDJ(lines);
  EXPECT_NE(before, after);
  EXPECT_EQ(*after, 技术指标计算器::计算KDJ(*lines, 5, 3, 3));
}

TEST_F(指标缓存, EmptyInputsGiveEmptyResultsAndStoreNothing) {
  const auto empty = std::make_shared<const 彩票K线列表>();
  // Empty input still yields a usable empty list rather than null, yet leaves no entry behind, as
  // the size check shows.
  EXPECT_TRUE(cache._获取收盘价列表(empty)->empty());
  EXPECT_EQ(cache._K线签名(empty), 序列签名{});
  EXPECT_EQ(cache._数值签名(std::make_shared<const std::vector<double>>()), 序列签名{});
  EXPECT_EQ(state._指标缓存.size(), 0U);
  EXPECT_EQ(趋势K线指标计算Mixin::_最后有效值(指标序列{std::nullopt, std::nullopt}), 0.0);
}

TEST_F(指标缓存, The241stEntryIsKeptAndTheNextNewKeyEmptiesTheCache) {
  // The limit is checked when a new key arrives: 241 entries stay, and the 242nd key clears them
  // and is stored alone, leaving a size of 1.
  for (int i = 0; i < 241; ++i) {
    cache._获取指标缓存<int>(缓存键("测试", 0).加(i), [i] { return i; });
  }
  EXPECT_EQ(state._指标缓存.size(), 241U);
  cache._获取指标缓存<int>(缓存键("测试", 0).加(241), [] { return 241; });
  EXPECT_EQ(state._指标缓存.size(), 1U);
}

TEST_F(指标缓存, AValueHeldByThePaintSurvivesAWholeClear) {
  const auto closes = std::make_shared<const std::vector<double>>(std::vector<double>(40, 2.0));
  const auto ma = cache._移动平均(closes, 5);
  // Removes the cache's own reference; the average lives on through the pointer held here.
  state._指标缓存.清空();
  ASSERT_EQ(ma->size(), 40U);
  EXPECT_EQ((*ma)[39], 2.0);
}

TEST_F(指标缓存, AnIdentityKeyNeverNamesALaterListAtTheSameAddress) {
  // The entry holds its list, so the address cannot be reused while the
  // entry exists; a fresh list with other values gets its own closes.
  auto first = std::make_shared<const 彩票K线列表>(遗漏K线(30, 1));
  const void* address = first.get();
  const auto closes = cache._获取收盘价列表(first);
  // From here the cache entry alone keeps the first list alive, which is why the second cannot be
  // placed at its address.
  first.reset();
  auto second = std::make_shared<const 彩票K线列表>(遗漏K线(30, 2));
  EXPECT_NE(static_cast<const void*>(second.get()), address);
  EXPECT_EQ(*cache._获取收盘价列表(second), 技术指标计算器::收盘价(*second));
  EXPECT_EQ(closes->size(), 30U);
}

}  // namespace
