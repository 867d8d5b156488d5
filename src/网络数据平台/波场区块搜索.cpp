#include "网络数据平台/波场区块搜索.h"

#include <algorithm>
#include <map>

namespace 波场区块搜索 {
namespace {

// Blocks below a halving result that are checked for a gap the halving
// stepped over: the draw window holds about 20 blocks.
constexpr int kStepDownLimit = static_cast<int>(波场开奖窗口毫秒 / 3000);

class search {
 public:
  search(const 波场区块读数& latest, qint64 target, const 波场区块读取& reader,
         const 取消令牌& token)
      : m_target(target), m_reader(reader), m_token(token), m_latest(latest.区块.高度) {
    m_cache[m_latest] = latest;
  }

  std::optional<波场区块读数> run() {
    const qint64 latest_time = m_cache[m_latest].区块.毫秒;
    const qint64 gap =
        std::max<qint64>(0, qRound64(static_cast<double>(latest_time - m_target) / 3000.0));
    const qint64 estimate = std::clamp<qint64>(m_latest - gap, 0, m_latest);
    if (const auto first = read(estimate)) {
      const auto found = at_or_after(*first) ? walk_down(estimate) : walk_up(estimate);
      if (found && in_window(*found)) {
        return found;
      }
    }
    const qint64 from = std::max<qint64>(0, estimate - 12);
    const qint64 to = std::min(m_latest, estimate + 波场兜底扫描块数 - 13);
    for (qint64 n = from; n <= to; ++n) {
      if (const auto block = read(n); block && at_or_after(*block)) {
        // The first block of the scan at or after the target: outside the
        // window it is another draw's, and no block of this draw is shown.
        return in_window(*block) ? block : std::nullopt;
      }
    }
    return std::nullopt;
  }

 private:
  bool at_or_after(const 波场区块读数& b) const { return b.区块.毫秒 >= m_target; }
  bool in_window(const 波场区块读数& b) const {
    return at_or_after(b) && b.区块.毫秒 - m_target < 波场开奖窗口毫秒;
  }

  std::optional<波场区块读数> read(qint64 n) {
    if (m_token.已取消()) {
      throw 任务已取消();
    }
    n = std::clamp<qint64>(n, 0, m_latest);
    if (const auto it = m_cache.find(n); it != m_cache.end()) {
      return it->second;
    }
    std::optional<波场区块读数> block = m_reader(n);
    // A gap in the node's data, or an answer about another block: not cached.
    if (!block || block->区块.高度 != n) {
      return std::nullopt;
    }
    m_cache[n] = *block;
    return block;
  }

  std::optional<波场区块读数> walk_down(qint64 estimate) {
    qint64 high = estimate;
    qint64 step = 1;
    while (high - step >= 0) {
      const qint64 low = high - step;
      const auto block = read(low);
      if (!block) {
        break;
      }
      if (!at_or_after(*block)) {
        if (auto found = between(low, high)) {
          return found;
        }
        break;
      }
      high = low;
      step *= 2;
    }
    return read(high);
  }

  std::optional<波场区块读数> walk_up(qint64 estimate) {
    qint64 low = estimate;
    qint64 step = 1;
    while (low + step <= m_latest) {
      const auto block = read(low + step);
      if (!block) {
        step *= 2;
        continue;
      }
      if (at_or_after(*block)) {
        return between(low, low + step);
      }
      low += step;
      step *= 2;
    }
    return std::nullopt;
  }

  // `low` is known to be before the target.
  std::optional<波场区块读数> between(qint64 low, qint64 high) {
    high = std::clamp(high, low, m_latest);
    auto best = read(high);
    if (!best || !at_or_after(*best)) {
      return std::nullopt;
    }
    qint64 lo = low + 1;
    qint64 hi = high;
    while (lo <= hi) {
      const qint64 middle = lo + (hi - lo) / 2;
      const auto block = read(middle);
      if (block && at_or_after(*block)) {
        best = block;
        hi = middle - 1;
      } else {
        lo = middle + 1;
      }
    }
    // A missing middle sends the halving upwards past blocks it never saw;
    // step down over such gaps (a draw window's worth at most) until a block
    // before the target proves the answer, so a later block's hash is never
    // taken for the draw.
    const qint64 stop = std::max(low, best->区块.高度 - kStepDownLimit - 1);
    for (qint64 n = best->区块.高度 - 1; n > stop; --n) {
      const auto block = read(n);
      if (!block) {
        continue;
      }
      if (!at_or_after(*block)) {
        break;
      }
      best = block;
    }
    return best;
  }

  qint64 m_target;
  const 波场区块读取& m_reader;
  const 取消令牌& m_token;
  qint64 m_latest;
  std::map<qint64, 波场区块读数> m_cache;
};

}  // namespace
}  // namespace 波场区块搜索

std::optional<波场区块读数> 波场搜索首个不早于(const 波场区块读数& 最新, qint64 目标毫秒,
                                               const 波场区块读取& 读取, const 取消令牌& 令牌) {
  return 波场区块搜索::search(最新, 目标毫秒, 读取, 令牌).run();
}
