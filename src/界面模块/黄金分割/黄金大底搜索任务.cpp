/*
 * Counts how often each digit was drawn at the chosen positions, scores a number by adding the
 * counts of its digits, and returns the best-scoring numbers. The worker's run reads the draws,
 * builds the heat table and passes it with the dan condition to the generator. Parsing and
 * checking that condition are separate steps for the caller to do first, since run does not repeat
 * the check. The functions share no mutable state: what they need comes in as arguments or worker
 * fields.
 */
#include "界面模块/黄金分割/黄金大底搜索任务.h"

#include "common/取消令牌.h"
#include "数据模块/彩票分类规则计算器.h"
#include "数据模块/桌面开奖查询服务.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <queue>
#include <set>
#include <utility>

namespace 黄金大底搜索任务 {

constexpr int 热度期数上限 = 500;

bool 是数字(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The digits 0..9 of the items, in order.
std::vector<int> 全部数字(const QStringList& items) {
  std::vector<int> out;
  for (const QString& item : items) {
    for (QChar c : item) {
      if (是数字(c)) out.push_back(c.unicode() - u'0');
    }
  }
  return out;
}

// A k of 0 gives 1. The int holds up to k = 9; callers here cap k at 5.
int 空间大小(int k) {
  int size = 1;
  for (int i = 0; i < k; ++i) size *= 10;
  return size;
}

int 评分(int number, int k, const 黄金热度表& heat) {
  int score = 0;
  // Digits come off the right end, so the place counts down: 37 with k = 2 scores heat[1][7] +
  // heat[0][3]. A place beyond the table adds nothing.
  for (int place = k - 1; place >= 0; --place) {
    const int digit = number % 10;
    number /= 10;
    if (place < static_cast<int>(heat.size())) score += heat[static_cast<size_t>(place)][digit];
  }
  return score;
}

}  // namespace 黄金大底搜索任务

QString 黄金大底类型文本(黄金大底类型 类型) {
  return 类型 == 黄金大底类型::胆码大底 ? QStringLiteral("胆码大底") : QStringLiteral("最热大底");
}

黄金胆码条件 解析黄金胆码条件(const QString& 文本) {
  const QString text = 文本.trimmed();
  qsizetype cut = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('=') || text[i] == QChar(0xFF1D)) {
      cut = i;
      break;
    }
  }
  黄金胆码条件 condition;
  const QString left = cut < 0 ? text : text.left(cut);
  for (QChar c : left) {
    if (黄金大底搜索任务::是数字(c)) condition.胆码列表 << QString(c);
  }
  if (cut < 0) return condition;
  // Set even when no digit follows, so that "123=" can be refused later instead of passing as a
  // condition without a range.
  condition.有命中范围 = true;
  std::vector<int> bounds;
  for (QChar c : text.mid(cut + 1)) {
    if (黄金大底搜索任务::是数字(c)) bounds.push_back(c.unicode() - u'0');
  }
  if (!bounds.empty()) {
    // Each digit is a bound of its own and order does not matter: "=32" means 2 to 3, "=2" exactly
    // 2, and "=10" 0 to 1, not ten.
    condition.最少命中 = *std::min_element(bounds.begin(), bounds.end());
    condition.最多命中 = *std::max_element(bounds.begin(), bounds.end());
  }
  return condition;
}

QString 校验黄金胆码条件(const 黄金胆码条件& 条件, int 位置数量) {
  if (条件.胆码列表.isEmpty()) return QStringLiteral("请先输入胆码，例如 123=23");
  if (条件.有命中范围) {
    if (!条件.最少命中 || !条件.最多命中) {
      return QStringLiteral("请在等号后填写命中个数，例如 123=23");
    }
    // Only the lower bound can make the range impossible; "123=29" at three positions simply
    // allows 2 or 3 hits.
    if (*条件.最少命中 > 位置数量) {
      return QStringLiteral("当前%1星最多只能命中%2位，请调整等号后的命中个数")
          .arg(位置数量)
          .arg(位置数量);
    }
    return {};
  }
  // Without a range every dan digit must appear, so distinct digits need a place each; repeats
  // count once, and "1123" needs three places.
  const std::set<QString> distinct(条件.胆码列表.begin(), 条件.胆码列表.end());
  if (static_cast<int>(distinct.size()) > 位置数量) {
    return QStringLiteral("当前%1星最多只能同时包含%2个不同胆码，请减少胆码或使用 123=23")
        .arg(位置数量)
        .arg(位置数量);
  }
  return {};
}

int 计算黄金默认搜索注数(int 位置数量) {
  const int k = std::max(1, 位置数量);
  // Three digits give 1000 × 8 / 10 = 800. With k capped at 5 the largest default is 80000.
  const auto count = static_cast<long long>(黄金大底搜索任务::空间大小(std::min(k, 5))) * 8 / 10;
  return static_cast<int>(std::clamp<long long>(count, 1, 黄金搜索注数上限));
}

黄金热度表 计算黄金数字热度(const std::vector<开奖数据行>& 开奖数据列表,
                            const std::vector<int>& 位置索引列表, int 位置数量) {
  黄金热度表 heat(static_cast<size_t>(std::max(0, 位置数量)), std::array<int, 10>{});
  for (const 开奖数据行& row : 开奖数据列表) {
    const QString digits = 彩票分类规则计算器::按位置筛选号码(row.开奖号码, 位置索引列表);
    // The place indexes the filtered digits, not the whole draw; a shorter result fills just its
    // first places.
    for (int place = 0; place < std::min<int>(位置数量, static_cast<int>(digits.size())); ++place) {
      const QChar c = digits[place];
      if (黄金大底搜索任务::是数字(c)) ++heat[static_cast<size_t>(place)][c.unicode() - u'0'];
    }
  }
  return heat;
}

QStringList 生成黄金大底搜索号码包(int 位置数量, int 注数, const 黄金热度表& 热度表, bool 使用胆码,
                                   const QStringList& 胆码列表, std::optional<int> 胆码最少命中,
                                   std::optional<int> 胆码最多命中) {
  // The cap of 5 keeps the walk below to at most 100000 candidates.
  const int k = std::clamp(位置数量, 1, 5);
  const int space = 黄金大底搜索任务::空间大小(k);
  const auto n = static_cast<size_t>(std::clamp(注数, 1, space));
  const std::vector<int> dan = 黄金大底搜索任务::全部数字(胆码列表);
  std::array<bool, 10> in_dan{};
  for (int d : dan) in_dan[static_cast<size_t>(d)] = true;
  const bool filter = 使用胆码 && !dan.empty();
  const bool ranged = 胆码最少命中.has_value() || 胆码最多命中.has_value();
  const int least = 胆码最少命中 ? std::max(0, *胆码最少命中) : 0;
  const int most = 胆码最多命中 ? std::max(0, *胆码最多命中) : k;

  auto passes = [&](int number) {
    if (!filter) return true;
    std::array<bool, 10> seen{};
    int hits = 0;
    // Runs k times even when the number reaches 0, so leading zeros count as digits: 5 at three
    // places is 005. Hits count places, not distinct digits: 112 with dan digits 1 and 2 has
    // three.
    for (int place = 0; place < k; ++place) {
      const int digit = number % 10;
      number /= 10;
      seen[static_cast<size_t>(digit)] = true;
      if (in_dan[static_cast<size_t>(digit)]) ++hits;
    }
    if (ranged) return least <= hits && hits <= most;
    return std::all_of(dan.begin(), dan.end(), [&](int d) { return seen[static_cast<size_t>(d)]; });
  };

  // Ordering key (−score, number): the heap's top is the worst kept.
  using 键 = std::pair<int, int>;
  std::priority_queue<键> kept;
  for (int number = 0; number < space; ++number) {
    if (!passes(number)) continue;
    const 键 key{-黄金大底搜索任务::评分(number, k, 热度表), number};
    if (kept.size() < n) {
      kept.push(key);
    } else if (key < kept.top()) {
      kept.pop();
      kept.push(key);
    }
  }
  std::vector<键> best;
  best.reserve(kept.size());
  while (!kept.empty()) {
    best.push_back(kept.top());
    kept.pop();
  }
  QStringList out;
  out.reserve(static_cast<qsizetype>(best.size()));
  // The heap gave up its worst key first, so reading backwards puts the best first; the padding
  // turns 7 at three digits into 007.
  for (auto it = best.rbegin(); it != best.rend(); ++it) {
    out << QStringLiteral("%1").arg(it->second, k, 10, QLatin1Char('0'));
  }
  return out;
}

QStringList 按黄金热度排序号码(const QStringList& 候选号码, const 黄金热度表& 热度表) {
  std::vector<std::pair<int, QString>> keyed;
  for (const QString& number : 候选号码) {
    int score = 0;
    for (int place = 0; place < number.size(); ++place) {
      const QChar c = number[place];
      if (place < static_cast<int>(热度表.size()) && 黄金大底搜索任务::是数字(c)) {
        score += 热度表[static_cast<size_t>(place)][c.unicode() - u'0'];
      }
    }
    // The negated score makes an ascending sort put the hottest first. Ties compare as text, which
    // matches numeric order for numbers of equal length.
    keyed.emplace_back(-score, number);
  }
  std::stable_sort(keyed.begin(), keyed.end());
  QStringList out;
  for (const auto& [score, number] : keyed) out << number;
  return out;
}

黄金大底搜索结果 黄金大底搜索Worker::运行(const 取消令牌& 令牌) const {
  const auto started = std::chrono::steady_clock::now();
  // Sized and zeroed before the read, so a failed or empty read still leaves a usable table.
  黄金热度表 heat(static_cast<size_t>(std::max(0, 位置数量)), std::array<int, 10>{});
  if (数据服务 && 热度期数 > 0) {
    try {
      const 开奖数据行列表 rows = 数据服务->读取趋势历史数据(
          彩种代码, std::min(黄金大底搜索任务::热度期数上限, 热度期数), 退期期数);
      if (rows) heat = 计算黄金数字热度(*rows, 位置索引列表, 位置数量);
    } catch (const std::exception&) {
      // Without draws every heat stays 0: the smallest passing numbers come first.
    }
  }
  // Thrown outside the try above, which would otherwise be able to swallow it. The token is not
  // looked at again, so the generation that follows runs to its end.
  if (令牌.已取消()) throw 任务已取消();
  黄金大底搜索结果 result;
  result.任务编号 = 任务编号;
  result.类型 = 类型;
  result.号码包 = 使用胆码 ? 生成黄金大底搜索号码包(位置数量, 注数, heat, true, 胆码.胆码列表,
                                                    胆码.最少命中, 胆码.最多命中)
                           : 生成黄金大底搜索号码包(位置数量, 注数, heat);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  result.耗时秒 = std::round(elapsed.count() * 1000.0) / 1000.0;
  return result;
}
