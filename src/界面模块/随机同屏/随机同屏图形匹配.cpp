/*
 * Measures packages against a 0/1 hit pattern and builds packages that fit one as well as
 * possible. Pattern text is normalised first, and its place i is then compared with entry i of the
 * recent numbers, which run oldest to newest. Scoring a given package and searching for new ones
 * both end in 按命中评分, so their rates are computed alike. The search ranks the whole number space by
 * how much including a number helps the pattern, and random choice enters just where equally
 * useful numbers compete for the last places.
 */
#include "界面模块/随机同屏/随机同屏图形匹配.h"

#include "数据模块/彩票分类规则计算器.h"

#include <QSet>

#include <algorithm>
#include <set>

namespace 随机同屏图形匹配 {

using namespace 随机同屏号码包;

bool 是分隔符(QChar c) {
  static const QString separators = QStringLiteral("、，；\t\n\r ,/;\\|");
  return separators.contains(c);
}

// Scores the hits of a package over the pattern's draws.
图形匹配记录 按命中评分(const QString& pattern, const std::vector<bool>& hits) {
  // Places beyond the shorter of pattern and hits are ignored. A "?" place still shows its hit or
  // miss in 实际图形 but counts in neither total: pattern "1?0" with three hits gives "111", 1 match
  // of 2 judged places and a rate of 50.
  图形匹配记录 out;
  const std::size_t count = std::min(static_cast<std::size_t>(pattern.size()), hits.size());
  out.实际图形.reserve(static_cast<qsizetype>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const QChar actual = hits[i] ? u'1' : u'0';
    out.实际图形.append(actual);
    const QChar wanted = pattern[static_cast<qsizetype>(i)];
    if (wanted == u'0' || wanted == u'1') {
      ++out.指定位置数;
      if (wanted == actual) ++out.命中匹配数;
    }
  }
  // A pattern of nothing but "?" judges no place; it rates 0 instead of dividing by zero.
  out.匹配率 = out.指定位置数 == 0
                   ? 0.0
                   : 三位(out.命中匹配数 * 100.0 / static_cast<double>(out.指定位置数));
  return out;
}

int 指定位置数(const QString& normalised) {
  return static_cast<int>(normalised.count(u'0') + normalised.count(u'1'));
}

}  // namespace 随机同屏图形匹配

using namespace 随机同屏号码包;
using namespace 随机同屏图形匹配;

// Separators vanish, 0 and 1 stay, and any other character becomes "?", so "1, 0x" turns into
// "10?". The limit is tested against the output, so skipped separators do not use it up.
QString normalize_pattern_text(const QString& pattern_text, int max_length) {
  const int limit = std::max(1, max_length);
  QString out;
  for (const QChar c : pattern_text) {
    if (out.size() >= limit) break;
    if (是分隔符(c)) continue;
    out.append(c == u'0' || c == u'1' ? c : QChar(u'?'));
  }
  return out;
}

QStringList build_recent_pattern_numbers(const QString& pattern_text,
                                         const std::vector<开奖数据行>& 开奖数据列表,
                                         const std::vector<int>& 位置索引列表) {
  const QString pattern = normalize_pattern_text(pattern_text);
  const std::size_t length = static_cast<std::size_t>(pattern.size());
  // With fewer rows than pattern places the result is empty, not a shortened list, since a short
  // list would shift the pattern against the draws.
  if (length == 0 || 开奖数据列表.size() < length) return {};
  const auto selected = 位置或整号(位置索引列表);
  QStringList out;
  // The rows are read from index length - 1 down to 0, which puts the oldest draw first. The test
  // decrements after comparing, so the unsigned index never wraps inside the body.
  for (std::size_t i = length; i-- > 0;) {
    out.append(彩票分类规则计算器::按位置筛选号码(开奖数据列表[i].开奖号码, selected));
  }
  return out;
}

图形匹配记录 score_pattern_match(const QString& pattern_text, const QStringList& recent_numbers,
                                 const QStringList& 号码包) {
  // Numbers are compared as exact text, so leading zeros matter: "07" does not match "7".
  const QSet<QString> package(号码包.begin(), 号码包.end());
  std::vector<bool> hits;
  hits.reserve(static_cast<std::size_t>(recent_numbers.size()));
  for (const QString& number : recent_numbers) hits.push_back(package.contains(number));
  return 按命中评分(normalize_pattern_text(pattern_text), hits);
}

std::pair<std::vector<图形匹配项>, std::optional<图形匹配项>> select_pattern_matched_packages(
    int 星级, int 注数, const QString& 图形文本, const QStringList& recent_numbers, int 需要数量,
    double 最低匹配率, 随机数引擎& 随机) {
  const QString pattern = normalize_pattern_text(图形文本);
  if (pattern.isEmpty() || recent_numbers.isEmpty()) return {};
  const int k = 有效星级(星级);
  const int space = 十的幂(k);
  const int bets = std::clamp(注数, 1, space);
  const int target = std::max(1, 需要数量);
  const double required = std::clamp(最低匹配率, 0.0, 100.0);

  // want - avoid per number, from the pattern's judged places.
  const std::size_t places = std::min(static_cast<std::size_t>(pattern.size()),
                                      static_cast<std::size_t>(recent_numbers.size()));
  std::vector<int> recent(places);
  // delta is the gain of including a number: +1 for each "1" place where it was drawn, -1 for each
  // "0" place. A number drawn once at each kind nets 0 and is neither wanted nor avoided.
  std::vector<int> delta(static_cast<std::size_t>(space), 0);
  for (std::size_t i = 0; i < places; ++i) {
    recent[i] = 号码代码(recent_numbers[static_cast<qsizetype>(i)], k);
    // A text that is not a k-digit number keeps its -1 and can never hit, so it counts as a miss
    // when the place is judged.
    if (recent[i] < 0) continue;
    const QChar symbol = pattern[static_cast<qsizetype>(i)];
    if (symbol == u'1') ++delta[static_cast<std::size_t>(recent[i])];
    if (symbol == u'0') --delta[static_cast<std::size_t>(recent[i])];
  }
  const int span = static_cast<int>(places);
  // Deltas lie between -places and +places, and adding span makes them valid indexes: with 20
  // places, -20 goes to bucket 0, 0 to bucket 20 and +20 to bucket 40.
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(2 * span + 1));
  for (int number = 0; number < space; ++number) {
    buckets[static_cast<std::size_t>(delta[static_cast<std::size_t>(number)] + span)].push_back(
        number);
  }

  // Takes buckets from the highest delta down until the package holds exactly `bets` numbers,
  // which the space can always supply. Attempts differ just in the bucket that does not fit whole,
  // and its numbers share one delta. The matched count is the judged zeros plus the package's
  // deltas, so all attempts reach the same, greatest possible count.
  auto make = [&](int attempt) {
    std::vector<int> package;
    package.reserve(static_cast<std::size_t>(bets));
    int open = bets;
    for (auto bucket = buckets.rbegin(); bucket != buckets.rend() && open > 0; ++bucket) {
      const int size = static_cast<int>(bucket->size());
      if (size <= open) {
        package.insert(package.end(), bucket->begin(), bucket->end());
        open -= size;
        continue;
      }
      // The first attempt takes the lowest numbers of the split bucket and draws nothing from the
      // generator.
      if (attempt == 0) {
        package.insert(package.end(), bucket->begin(), bucket->begin() + open);
      } else {
        // A partial shuffle of a copy: after `open` swaps the front holds a random choice without
        // repeats, and the bucket itself stays ascending for later attempts.
        std::vector<int> pool = *bucket;
        for (int i = 0; i < open; ++i) {
          std::uniform_int_distribution<int> pick(i, size - 1);
          std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(pick(随机))]);
        }
        package.insert(package.end(), pool.begin(), pool.begin() + open);
      }
      open = 0;
    }
    return package;
  };
  auto signature = [](const std::vector<int>& package) {
    const std::size_t edge = std::min<std::size_t>(12, package.size());
    std::vector<int> out(package.begin(), package.begin() + static_cast<std::ptrdiff_t>(edge));
    out.insert(out.end(), package.end() - static_cast<std::ptrdiff_t>(edge), package.end());
    std::sort(out.begin(), out.end());
    return out;
  };

  std::vector<图形匹配项> matched;
  std::optional<图形匹配项> best;
  std::set<std::vector<int>> seen;
  std::vector<std::uint8_t> contains(static_cast<std::size_t>(space), 0);
  // A bound on the tries, because repeated packages are skipped and may never fill the target:
  // target 1 allows 9 tries, target 10 allows 50.
  const int attempts = std::max(5 * target, target + 8);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const std::vector<int> package = make(attempt);
    std::vector<int> key = signature(package);
    if (package.size() < 2000 && seen.count(key)) continue;
    seen.insert(std::move(key));
    for (const int number : package) contains[static_cast<std::size_t>(number)] = 1;
    std::vector<bool> hits(places);
    for (std::size_t i = 0; i < places; ++i) {
      hits[i] = recent[i] >= 0 && contains[static_cast<std::size_t>(recent[i])];
    }
    // The table is shared by all attempts, so the marks just set are taken back; otherwise earlier
    // packages would add hits to later ones.
    for (const int number : package) contains[static_cast<std::size_t>(number)] = 0;
    const 图形匹配记录 score = 按命中评分(pattern, hits);
    图形匹配项 item{号码文本列表(package, k), score.匹配率, score.命中匹配数, score.指定位置数,
                    score.实际图形};
    // The best item is kept even below the required rate, so the caller can still show the closest
    // package. It must be copied before the move below empties `item`.
    if (!best || item.匹配率 > best->匹配率) best = item;
    if (item.匹配率 >= required) {
      matched.push_back(std::move(item));
      if (static_cast<int>(matched.size()) >= target) break;
    }
  }
  std::stable_sort(matched.begin(), matched.end(), [](const 图形匹配项& a, const 图形匹配项& b) {
    if (a.匹配率 != b.匹配率) return a.匹配率 > b.匹配率;
    return a.命中匹配数 > b.命中匹配数;
  });
  if (static_cast<int>(matched.size()) > target) matched.resize(static_cast<std::size_t>(target));
  return {std::move(matched), std::move(best)};
}
