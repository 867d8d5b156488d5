/*
 * Gives the mean number of draws between two hits, as one over the hit chance or as 10^n divided
 * by the count of hitting numbers. Each method first asks K线规则 for n, the number of positions, and
 * then applies a closed formula, takes a count from 胆码配胆码分析, or reads a table filled by walking
 * every n-digit number. Only the class cycle keeps state: one process-wide map whose mutex guards
 * finding an entry, while the entry's own once flag guards its filling.
 */
#include "数据模块/彩票理论周期计算Mixin.h"

#include "数据模块/彩票号码K线生成Mixin.h"
#include "数据模块/胆码配胆码分析.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace 彩票理论周期计算Mixin_文件 {

constexpr double 正无穷 = std::numeric_limits<double>::infinity();

double 十的幂(int n) { return std::pow(10.0, n); }

// 10^n / count, infinity when nothing hits.
double 注数周期(int n, long long count) {
  // A zero count must be caught here, because callers rely on infinity to mean that the object
  // never hits.
  if (count <= 0) return std::numeric_limits<double>::infinity();
  return 十的幂(n) / static_cast<double>(count);
}

// Sets one bit per digit, so repeats and values outside 0..9 do not count: {3, 3, 12} gives 1.
int 有效数字个数(const std::vector<int>& digits) {
  unsigned mask = 0;
  for (int d : digits) {
    if (d >= 0 && d <= 9) mask |= 1u << d;
  }
  return std::popcount(mask);
}

// Label counts of one (classification, n), filled exactly once.
struct 分类计数 {
  std::once_flag once;
  QHash<QString, long long> counts;
};

// Entries are held by shared_ptr so that a caller still filling or reading one keeps it alive
// after 重置 clears the map. The walk counter is atomic because it is raised without the mutex.
struct 周期表 {
  std::mutex mutex;
  std::map<std::pair<QString, int>, std::shared_ptr<分类计数>> entries;
  std::atomic<std::uint64_t> walks{0};
};

周期表& 表() {
  static 周期表 table;
  return table;
}

// Runs under the entry's once flag, so it writes counts without a lock. The cost grows tenfold
// with each further position.
void 遍历计数(分类计数& entry, const QString& name, int n) {
  const auto rule = 彩票分类规则计算器::解析分类名称(name);
  std::vector<int> digits(static_cast<std::size_t>(n), 0);
  彩票分类规则计算器::标签码集 codes;
  // Counting goes by code, and the label text is made only once per distinct code after the walk,
  // not for each number.
  std::vector<std::pair<彩票分类规则计算器::标签码, long long>> counts;
  while (true) {
    彩票分类规则计算器::分类编码(digits.data(), n, rule, codes);
    for (const auto code : codes) {
      auto it = std::find_if(counts.begin(), counts.end(),
                             [&](const auto& c) { return c.first == code; });
      if (it == counts.end()) it = counts.insert(counts.end(), {code, 0});
      ++it->second;
    }
    // Adds one like an odometer: 0,9 becomes 1,0, and after 9,9 the position falls to -1, which
    // ends the walk.
    int pos = n - 1;
    while (pos >= 0 && ++digits[pos] == 10) digits[pos--] = 0;
    if (pos < 0) break;
  }
  // Adding instead of assigning merges codes that share the same label text.
  for (const auto& [code, count] : counts)
    entry.counts[彩票分类规则计算器::标签文本(code)] += count;
  表().walks.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace 彩票理论周期计算Mixin_文件

namespace 分类理论周期表 {
std::uint64_t 遍历次数() {
  using namespace 彩票理论周期计算Mixin_文件;
  return 表().walks.load();
}
void 重置() {
  using namespace 彩票理论周期计算Mixin_文件;
  std::lock_guard lock(表().mutex);
  表().entries.clear();
  表().walks = 0;
}
}  // namespace 分类理论周期表

double 彩票理论周期计算Mixin::计算号码理论周期(const 位置索引列表类型& positions,
                                               const QString& example) const {
  const int n = K线规则::计算位置数量(positions, example);
  // The chance that one given digit shows up in at least one of n positions: n = 3 gives 1 - 0.729
  // = 0.271, a cycle of about 3.69 draws.
  const double p = 1.0 - std::pow(0.9, n);
  return 1.0 / std::max(p, 0.000001);
}

double 彩票理论周期计算Mixin::计算号码集合理论周期(const std::vector<int>& digits,
                                                   const 位置索引列表类型& positions,
                                                   const QString& example) const {
  using namespace 彩票理论周期计算Mixin_文件;
  const int n = K线规则::计算位置数量(positions, example);
  const int k = 有效数字个数(digits);
  if (k == 0) return 正无穷;
  // m is how many digits miss the set. Two digits over three positions give 1 - 0.8^3 = 0.488,
  // about 2.05 draws.
  const double m = std::max(0, 10 - k);
  const double p = 1.0 - std::pow(m / 10.0, n);
  return 1.0 / std::max(p, 0.000001);
}

double 彩票理论周期计算Mixin::计算必含号码理论周期(const std::vector<int>& digits,
                                                   const 位置索引列表类型& positions,
                                                   const QString& example) const {
  using namespace 彩票理论周期计算Mixin_文件;
  const int n = K线规则::计算位置数量(positions, example);
  const int k = 有效数字个数(digits);
  // More distinct digits than positions can never all appear in one draw.
  if (k == 0 || k > n) return 正无穷;
  // Inclusion and exclusion over the digits that stay away.
  double hits = 0.0, binomial = 1.0;
  // For k = 2 and n = 3 the terms are 1000 - 2*729 + 512 = 54 hitting numbers, a cycle of about
  // 18.5 draws.
  for (int j = 0; j <= k; ++j) {
    hits += (j % 2 == 0 ? 1.0 : -1.0) * binomial * std::pow(10.0 - j, n);
    // Steps from C(k, j) to C(k, j+1), so no factorials are needed.
    binomial = binomial * (k - j) / (j + 1);
  }
  if (hits <= 0.0) return 正无穷;
  return 十的幂(n) / hits;
}

long long 彩票理论周期计算Mixin::计算胆配理论注数(const QVariant& dan, const QVariant& pei,
                                                  const 位置索引列表类型& positions,
                                                  const QString& example) const {
  return 胆码配胆码分析::count_dan_pei(K线规则::计算位置数量(positions, example), dan, pei);
}

double 彩票理论周期计算Mixin::计算胆配理论周期(const QVariant& dan, const QVariant& pei,
                                               const 位置索引列表类型& positions,
                                               const QString& example) const {
  using namespace 彩票理论周期计算Mixin_文件;
  return 注数周期(K线规则::计算位置数量(positions, example),
                  计算胆配理论注数(dan, pei, positions, example));
}

long long 彩票理论周期计算Mixin::计算N胆配N理论注数(const QVariantList& dan,
                                                    const QVariantList& pei,
                                                    const 位置索引列表类型& positions,
                                                    const QString& example) const {
  return 胆码配胆码分析::count_n_dan_pei_n(K线规则::计算位置数量(positions, example), dan, pei);
}

double 彩票理论周期计算Mixin::计算N胆配N理论周期(const QVariantList& dan, const QVariantList& pei,
                                                 const 位置索引列表类型& positions,
                                                 const QString& example) const {
  using namespace 彩票理论周期计算Mixin_文件;
  return 注数周期(K线规则::计算位置数量(positions, example),
                  计算N胆配N理论注数(dan, pei, positions, example));
}

double 彩票理论周期计算Mixin::计算组合号码包理论周期(const QStringList& packages,
                                                     const 位置索引列表类型& positions,
                                                     const QString& example) const {
  using namespace 彩票理论周期计算Mixin_文件;
  const int n = K线规则::计算位置数量(positions, example);
  // Uses the same cleaning as the K-line builder, so the cycle counts the same packages: for n =
  // 3, "123" twice plus "12" leaves one package and a cycle of 1000.
  const auto cleaned = 彩票号码K线生成Mixin::_规范化组合号码包(packages, n);
  return 注数周期(n, cleaned.size());
}

double 彩票理论周期计算Mixin::计算分类理论周期(const QString& name, const QString& label,
                                               const 位置索引列表类型& positions,
                                               const QString& example) const {
  using namespace 彩票理论周期计算Mixin_文件;
  const int n = K线规则::计算位置数量(positions, example);
  std::shared_ptr<分类计数> entry;
  {
    // The lock covers only finding or creating the entry. A long walk for one classification
    // therefore does not hold up requests for another.
    std::lock_guard lock(表().mutex);
    auto& slot = 表().entries[{name, n}];
    if (!slot) slot = std::make_shared<分类计数>();
    entry = slot;
  }
  // Other threads asking for the same table wait here for the one walk.
  std::call_once(entry->once, [&] { 遍历计数(*entry, name, n); });
  // After call_once returns, the counts are no longer written, so reading needs no lock. An
  // unknown label counts 0 and gives infinity.
  return 注数周期(n, entry->counts.value(label, 0));
}
