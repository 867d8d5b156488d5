#include "网络数据平台/波场区块搜索.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A chain with a block every 3 s from time 0, block n at n * 3000 ms.
波场区块读数 block_at(qint64 n, qint64 time) {
  return {QStringLiteral("node"), {n, QStringLiteral("hash-%1").arg(n), time}};
}

TEST(波场区块搜索, 取消后不再读取_缓存命中也停) {
  const qint64 latest = 10'000;
  const qint64 target = 5'000 * 3000 + 1;
  取消令牌 token;
  int reads = 0;
  const 波场区块读取 reader = [&](qint64 n) -> std::optional<波场区块读数> {
    // The second read finds the block; the halving would next read it again
    // from the cache, and stops there.
    if (++reads == 2) token.请求取消();
    return block_at(n, n * 3000);
  };
  EXPECT_THROW(波场搜索首个不早于(block_at(latest, latest * 3000), target, reader, token),
               任务已取消);
  EXPECT_EQ(reads, 2);
}

TEST(波场区块搜索, 不论节点怎样作答读取次数都有上限) {
  struct 用例 {
    const char* 名称;
    std::function<std::optional<波场区块读数>(qint64)> 应答;
  };
  const qint64 latest = 1'000'000'000'000;
  const qint64 target = (latest - 2000) * 3000 + 1;
  const std::vector<用例> cases{
      {"every answer names another height",
       [](qint64 n) { return block_at(n + 1'000'000'000'000, n * 3000); }},
      {"every block missing", [](qint64) { return std::nullopt; }},
      {"every other block missing",
       [](qint64 n) -> std::optional<波场区块读数> {
         if (n % 2 == 0) return std::nullopt;
         return block_at(n, n * 3000);
       }},
      {"all blocks carry the same old time", [](qint64 n) { return block_at(n, 0); }},
      {"times run backwards", [](qint64 n) { return block_at(n, (latest - n) * 3000); }},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.名称);
    int reads = 0;
    const 波场区块读取 reader = [&](qint64 n) {
      ++reads;
      return c.应答(n);
    };
    const auto found =
        波场搜索首个不早于(block_at(latest, latest * 3000), target, reader, 取消令牌::永不取消());
    EXPECT_LE(reads, 3 * 41 + 波场兜底扫描块数);
    if (found) {
      EXPECT_GE(found->区块.毫秒, target);
      EXPECT_LT(found->区块.毫秒, target + 波场开奖窗口毫秒);
    }
  }
}

TEST(波场区块搜索, 只取开奖窗口内的区块) {
  struct 用例 {
    const char* 名称;
    std::set<qint64> 缺失;
    std::optional<qint64> 期望;
  };
  const qint64 latest = 2000;
  const qint64 target = 1000 * 3000 + 1;  // block 1001 is the first at or after it
  const std::vector<用例> cases{
      {"plain chain", {}, 1001},
      {"first block missing: the next one is still inside the window", {1001}, 1002},
      {"the whole window missing",
       [] {
         std::set<qint64> gone;
         for (qint64 n = 990; n < 1021; ++n) gone.insert(n);
         return gone;
       }(),
       std::nullopt},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.名称);
    const 波场区块读取 reader = [&](qint64 n) -> std::optional<波场区块读数> {
      if (c.缺失.count(n)) return std::nullopt;
      return block_at(n, n * 3000);
    };
    const auto found =
        波场搜索首个不早于(block_at(latest, latest * 3000), target, reader, 取消令牌::永不取消());
    ASSERT_EQ(found.has_value(), c.期望.has_value());
    if (found) {
      EXPECT_EQ(found->区块.高度, *c.期望);
    }
  }
}

}  // namespace
