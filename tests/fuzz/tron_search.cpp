// The TRON precise search against a node that answers whatever the input
// says: the first 8 bytes give the latest height, the next 4 how many blocks
// before it the target lies, the rest a pattern of answers per height
// (missing, another height, a shifted time). The search always ends after a
// bounded number of reads, and a block it returns is one it asked for,
// inside the draw's window.

#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/波场区块搜索.h"

#include <cstring>

namespace {

std::uint64_t read_u64(const std::uint8_t* data) {
  std::uint64_t value = 0;
  std::memcpy(&value, data, sizeof value);
  return value;
}

std::uint32_t read_u32(const std::uint8_t* data) {
  std::uint32_t value = 0;
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  if (size < 12) {
    return 0;
  }
  const qint64 latest = static_cast<qint64>(read_u64(data) % 10'000'000'000'000ULL);
  const qint64 back = static_cast<qint64>(read_u32(data + 8) % 100'000);
  const std::uint8_t* pattern = data + 12;
  const std::size_t pattern_size = size - 12;
  const qint64 target = std::max<qint64>(0, latest - back) * 3000 + 1;
  int reads = 0;
  const 波场区块读取 reader = [&](qint64 n) -> std::optional<波场区块读数> {
    ++reads;
    require(reads <= 3 * 45 + 波场兜底扫描块数, "the search read too many blocks");
    const std::uint8_t what =
        pattern_size == 0 ? 0 : pattern[static_cast<std::size_t>(n) % pattern_size];
    qint64 height = n;
    qint64 time = n * 3000;
    switch (what % 8) {
      case 4:
        return std::nullopt;
      case 5:
        height = n + static_cast<qint64>(what) * 1'000'000'000LL;  // a far height
        break;
      case 6:
        height = n - 1 - what % 3;
        break;
      case 7:
        time += (static_cast<qint64>(what) - 128) * 1000;  // a shifted clock
        break;
      default:
        break;
    }
    return 波场区块读数{QStringLiteral("node"), {height, QStringLiteral("h"), time}};
  };
  const 波场区块读数 top{QStringLiteral("node"), {latest, QStringLiteral("top"), latest * 3000}};
  const std::optional<波场区块读数> found =
      波场搜索首个不早于(top, target, reader, 取消令牌::永不取消());
  if (found) {
    require(found->区块.毫秒 >= target, "a block before the target was taken");
    require(found->区块.毫秒 - target < 波场开奖窗口毫秒, "a block outside the window was taken");
    require(found->区块.高度 >= 0 && found->区块.高度 <= latest, "a block off the chain was taken");
  }
  return 0;
}
