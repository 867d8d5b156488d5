/*
 * Handles packages of lottery numbers as integer codes, so that searches can test many packages
 * against the same draws cheaply. 读取位置号码 turns draws into one code per row, 构建号码包表 turns a package
 * into a lookup table, and 命中 joins the two. 动能值 and 遗漏K线 walk the codes from old to new to build
 * their series, and 抽取号码 draws fresh packages. A code of -1 stands for a number that can't be read
 * and counts as a miss throughout.
 */
#include "界面模块/随机同屏/随机同屏号码包.h"

#include "common/py_math.h"
#include "数据模块/彩票K线生成器.h"
#include "数据模块/彩票分类规则计算器.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

// Each thread seeds its own engine on first use, so no lock is needed. The reference must not be
// handed to another thread.
随机数引擎& 线程随机数引擎() {
  thread_local 随机数引擎 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device()};
    return 随机数引擎(seed);
  }();
  return engine;
}

namespace 随机同屏号码包 {

// The module's one generator; its momentum and merge operations keep no
// state, so every search thread shares it.
const 彩票K线生成器& 共享K线生成器() {
  static const 彩票K线生成器 generator;
  return generator;
}

// Missing settings and unknown words both fall back to 后对齐.
QString 对齐方式(const std::optional<趋势K线参数配置>& settings) {
  if (!settings) return QStringLiteral("后对齐");
  const QString& word = settings->K线图.多周期对齐方式;
  if (word == QStringLiteral("前对齐") || word == QStringLiteral("当前期对齐")) return word;
  return QStringLiteral("后对齐");
}

int 有效星级(int 星级) { return std::clamp(星级, 1, 6); }

// Gives 1 for k of 0 or less. An int holds the result up to k = 9.
int 十的幂(int k) {
  int out = 1;
  for (int i = 0; i < k; ++i) out *= 10;
  return out;
}

double 三位(double value) { return py_math::round_half_even(value, 3); }

// Pads with zeros on the left: 7 with k = 3 gives "007". Longer numbers aren't cut.
QString 号码文本(int number, int k) { return QString::number(number).rightJustified(k, u'0'); }

// No positions means the whole number, which the position filter expects as nullopt.
std::optional<std::vector<int>> 位置或整号(const std::vector<int>& positions) {
  if (positions.empty()) return std::nullopt;
  return positions;
}

// "007" with 3 digits gives 7; "12" with 3 digits, or a character outside 0 to 9, gives -1.
int 号码代码(const QString& text, int digits) {
  if (digits <= 0 || digits > 6 || text.size() != digits) return -1;
  int value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

// Keeps one code per row, even for unreadable ones, so codes and rows share their indexes. The
// result holds row pointers, so the rows must outlive it. Without positions, the first non-empty
// number sets the digit count, and numbers of another length become -1.
位置号码序列 读取位置号码(const std::vector<开奖数据行>& rows, const std::vector<int>& positions) {
  位置号码序列 out;
  out.行 = K线规则::按旧到新(rows);
  const auto selected = 位置或整号(positions);
  out.代码.reserve(out.行.size());
  for (const 开奖数据行* row : out.行) {
    const QString digits = 彩票分类规则计算器::按位置筛选号码(row->开奖号码, selected);
    if (out.位数 == 0)
      out.位数 =
          positions.empty() ? static_cast<int>(digits.size()) : static_cast<int>(positions.size());
    out.代码.push_back(号码代码(digits, out.位数));
  }
  return out;
}

// With 3 digits, "012", "012" and "45" give a distinct count of 2, but just code 12 is marked.
// Texts that don't fit can't hit, yet they count and so shorten the theoretical cycle.
号码包表 构建号码包表(const QStringList& package, int 位数) {
  号码包表 out;
  if (位数 >= 1 && 位数 <= 6) out.含有.assign(static_cast<std::size_t>(十的幂(位数)), 0);
  QSet<QString> others;
  for (const QString& text : package) {
    const int code = out.含有.empty() ? -1 : 号码代码(text, 位数);
    if (code >= 0) {
      if (!out.含有[static_cast<std::size_t>(code)]) ++out.不同数量;
      out.含有[static_cast<std::size_t>(code)] = 1;
    } else if (!others.contains(text)) {
      others.insert(text);
      ++out.不同数量;
    }
  }
  return out;
}

// Expects distinct codes from 0 to 10^k - 1: the count is taken from the size, and the codes index
// the table unchecked.
号码包表 构建号码包表(const std::vector<int>& package, int k, int 位数) {
  号码包表 out;
  if (位数 >= 1 && 位数 <= 6) out.含有.assign(static_cast<std::size_t>(十的幂(位数)), 0);
  out.不同数量 = static_cast<int>(package.size());
  if (k != 位数 || out.含有.empty()) return out;  // k-digit numbers never match
  for (const int code : package) out.含有[static_cast<std::size_t>(code)] = 1;
  return out;
}

bool 命中(const 号码包表& table, int code) {
  return code >= 0 && static_cast<std::size_t>(code) < table.含有.size() &&
         table.含有[static_cast<std::size_t>(code)];
}

// The average number of draws per hit: 3 positions and 100 numbers give 1000 / 100 = 10. Both
// inputs are raised to at least 1, which avoids dividing by zero.
double 理论周期(std::size_t 位置数, int 不同数量) {
  const int p = std::max<int>(1, static_cast<int>(位置数));
  return std::pow(10.0, p) / std::max(1, 不同数量);
}

// With a cycle of 10 a hit adds 9 and a miss takes 1, so hits at the expected rate balance out;
// hit, miss, miss gives 9, 8, 7. The lower bound on the cycle keeps a hit slightly positive even
// when the package covers the whole space.
std::vector<double> 动能值(const 位置号码序列& numbers, const 号码包表& table, std::size_t 位置数) {
  const double rise = std::max(理论周期(位置数, table.不同数量), 1.000001) - 1.0;
  std::vector<double> out;
  out.reserve(numbers.代码.size());
  double value = 0.0;
  for (const int code : numbers.代码) {
    value += 命中(table, code) ? rise : -1.0;
    out.push_back(value);
  }
  return out;
}

// Counts draws since the last hit: miss, miss, hit, miss gives 1, 2, 0, 1.
彩票K线列表 遗漏K线(const 位置号码序列& numbers, const 号码包表& table, const QString& code,
                    const QString& metric) {
  std::vector<double> values;
  values.reserve(numbers.代码.size());
  double omission = 0.0;
  for (const int number : numbers.代码) {
    omission = 命中(table, number) ? 0.0 : omission + 1.0;
    values.push_back(omission);
  }
  return K线规则::构建原始K线(numbers.行, values, code, metric);
}

彩票K线列表 绘图K线(彩票K线列表 bars, std::size_t 位置数, int 不同数量, int 聚合期数,
                    const std::optional<趋势K线参数配置>& settings) {
  if (bars.empty() || 不同数量 <= 0) return {};
  return 共享K线生成器().生成理论周期动能聚合K线列表(std::move(bars), 理论周期(位置数, 不同数量),
                                                     std::max(1, 聚合期数), 对齐方式(settings));
}

// Returns n distinct numbers in random order, with n forced into 1 to 10^k. For k = 2, up to 50
// numbers are drawn with retries and 51 or more by a partial shuffle, because retries grow
// frequent as the space fills up.
std::vector<int> 抽取号码(int k, int n, 随机数引擎& random) {
  const int space = 十的幂(k);
  n = std::clamp(n, 1, space);
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(n));
  if (static_cast<long long>(n) * 2 <= space) {
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(space), 0);
    std::uniform_int_distribution<int> pick(0, space - 1);
    while (static_cast<int>(out.size()) < n) {
      const int number = pick(random);
      if (taken[static_cast<std::size_t>(number)]) continue;
      taken[static_cast<std::size_t>(number)] = 1;
      out.push_back(number);
    }
    return out;
  }
  std::vector<int> all(static_cast<std::size_t>(space));
  std::iota(all.begin(), all.end(), 0);
  // Slot i swaps with a slot from i onwards, so the numbers already chosen before it stay put and
  // can't be drawn twice.
  for (int i = 0; i < n; ++i) {
    std::uniform_int_distribution<int> pick(i, space - 1);
    std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(pick(random))]);
  }
  all.resize(static_cast<std::size_t>(n));
  return all;
}

QStringList 号码文本列表(const std::vector<int>& numbers, int k) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(numbers.size()));
  for (const int number : numbers) out.append(号码文本(number, k));
  return out;
}

}  // namespace 随机同屏号码包
