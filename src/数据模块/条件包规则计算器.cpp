/*
 * Decides whether a digit number satisfies a condition package, and lists or counts the numbers
 * that do. The JSON route parses a condition once into 已解析条件 and tests it against one number or
 * against every tuple of the 10^n space. The list generators take plain vectors and carry their
 * own tests, walking tuples with the same 遍历. Digit sets are bit masks with digit d at bit d, so
 * membership, union and distinct counts are bit operations. A list element that cannot be read as
 * an integer raises K线参数错误, which passes out of the JSON-based calls.
 */
#include "数据模块/条件包规则计算器.h"

#include "数据模块/彩票K线.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <set>

namespace 条件包规则计算器_文件 {

using json = nlohmann::ordered_json;

// Booleans become 1 or 0, floats are cut toward zero (2.9 gives 2, -2.9 gives -2) and strings may
// have blanks around the number.
long long 元素整数(const json& element) {
  if (element.is_boolean()) return element.get<bool>() ? 1 : 0;
  if (element.is_number_integer()) return element.get<long long>();
  if (element.is_number_float()) {
    const double d = element.get<double>();
    // Converting a double outside the long long range is undefined, so the bound stays below that
    // limit; larger, infinite and NaN values fall through to the throw.
    if (std::isfinite(d) && std::fabs(d) < 9.0e18) return static_cast<long long>(std::trunc(d));
  }
  if (element.is_string()) {
    bool ok = false;
    const long long v =
        QString::fromStdString(element.get<std::string>()).trimmed().toLongLong(&ok);
    if (ok) return v;
  }
  throw K线参数错误(QStringLiteral("条件包数字必须是整数: ") +
                    QString::fromStdString(element.dump()));
}

// A missing or null key is false. Strings count by being non-empty, so "0" and "false" are both
// true.
bool 真值(const json& c, const char* key) {
  const auto it = c.find(key);
  if (it == c.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0.0;
  if (it->is_string()) return !it->get<std::string>().empty();
  return !it->empty();
}

// Distinct digits of a list as a mask; `其他` tells whether a value outside
// 0..9 was present (it counts as a member that never occurs).
struct 数字集 {
  unsigned mask = 0;
  int 其他 = 0;
  int 个数() const { return std::popcount(mask) + 其他; }
  bool 空() const { return 个数() == 0; }
};

// Repeats collapse: [1, 1, 3, 12] sets bits 1 and 3 and 其他 to 1, so 个数() is 3. A missing key or a
// non-array gives the empty set.
数字集 读取数字集(const json& c, const char* key) {
  数字集 out;
  const auto it = c.find(key);
  if (it == c.end() || !it->is_array()) return out;
  std::set<long long> others;
  for (const json& element : *it) {
    const long long v = 元素整数(element);
    if (v >= 0 && v <= 9) {
      out.mask |= 1u << v;
    } else {
      others.insert(v);
    }
  }
  out.其他 = static_cast<int>(others.size());
  return out;
}

// A condition read once, tested against many numbers.
struct 已解析条件 {
  enum class 类型 { 无, 胆拖, 次数 } kind = 类型::无;
  int n = 0;
  数字集 dan, drag, digits;
  std::set<long long> counts;
  bool repeat = false;
  bool weighted = false;

  // Values in `d` must lie in 0..9, as they are used as shift counts. A length other than n never
  // hits.
  bool 命中(const int* d, int len) const {
    if (len != n) return false;
    if (kind == 类型::胆拖) {
      if (dan.空() || drag.空()) return false;
      const unsigned allowed = dan.mask | drag.mask;
      unsigned seen = 0;
      for (int i = 0; i < len; ++i) {
        const unsigned bit = 1u << d[i];
        if (!(allowed & bit)) return false;
        if (!repeat && (seen & bit)) return false;
        seen |= bit;
      }
      // Every 胆码 digit must occur, so one outside 0..9 rules out all numbers.
      if (dan.其他 > 0 || (seen & dan.mask) != dan.mask) return false;
      // With fewer 胆码 than places, a 拖码 digit must appear as well. For 胆码 {1}, 拖码 {2} and n = 2
      // with repeats allowed, 12 hits but 11 does not.
      if (dan.个数() < n && (seen & drag.mask) == 0) return false;
      return true;
    }
    if (kind == 类型::次数) {
      if (digits.空() || counts.empty()) return false;
      long long count = 0;
      unsigned seen = 0;
      for (int i = 0; i < len; ++i) {
        const unsigned bit = 1u << d[i];
        if (digits.mask & bit) {
          ++count;
          seen |= bit;
        }
      }
      // Weighted counts places, unweighted counts distinct digits: for the set {1, 2}, the number
      // 113 counts 2 weighted and 1 unweighted.
      if (!weighted) count = std::popcount(seen);
      return counts.count(count) > 0;
    }
    return false;
  }
};

int 读取位置数量(const json& c) {
  const auto it = c.find("位置数量");
  if (it == c.end() || it->is_null()) return 0;
  // The 0 returned for a missing or null entry tells callers to use their own fallback.
  return static_cast<int>(元素整数(*it));
}

// A non-object or an unknown type leaves `kind` at 无, which matches nothing, whereas a bad list
// element throws.
已解析条件 解析(const json& c, int n) {
  已解析条件 out;
  out.n = n;
  if (!c.is_object()) return out;
  const auto type = c.find("类型");
  if (type == c.end() || !type->is_string()) return out;
  const std::string t = type->get<std::string>();
  if (t == "N胆拖N") {
    out.kind = 已解析条件::类型::胆拖;
    out.dan = 读取数字集(c, "胆码列表");
    out.drag = 读取数字集(c, "拖码列表");
    out.repeat = 真值(c, "允许重号");
  } else if (t == "自定义次数") {
    out.kind = 已解析条件::类型::次数;
    out.digits = 读取数字集(c, "数字集合");
    const auto it = c.find("次数列表");
    if (it != c.end() && it->is_array()) {
      for (const json& element : *it) out.counts.insert(元素整数(element));
    }
    out.weighted = 真值(c, "记重");
  }
  return out;
}

// Calls f(digits) for every n-tuple over `alphabet`, in ascending order.
template <class F>
void 遍历(const std::vector<int>& alphabet, int n, F&& f) {
  if (n <= 0 || alphabet.empty()) return;
  std::vector<int> index(static_cast<std::size_t>(n), 0);
  std::vector<int> digits(static_cast<std::size_t>(n), alphabet[0]);
  const int base = static_cast<int>(alphabet.size());
  while (true) {
    // The callback gets a buffer that is overwritten on the next step, so it must copy what it
    // keeps.
    f(digits.data());
    int pos = n - 1;
    // Works like an odometer: over 0..9 with n = 2, after 09 the last place wraps to 0 and the
    // carry makes 10. A carry out of the first place ends the walk.
    while (pos >= 0 && ++index[pos] == base) {
      index[pos] = 0;
      digits[pos] = alphabet[0];
      --pos;
    }
    if (pos < 0) return;
    digits[pos] = alphabet[index[pos]];
  }
}

const std::vector<int>& 全部数字() {
  static const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return all;
}

QString 号码文本(const int* d, int n) {
  QString out(n, u'0');
  for (int i = 0; i < n; ++i) out[i] = QChar(u'0' + d[i]);
  return out;
}

}  // namespace 条件包规则计算器_文件

QStringList 条件包规则计算器::生成自定义次数号码包列表(const std::vector<int>& 数字集合,
                                                       const std::vector<int>& 次数列表,
                                                       int 位置数量, bool 记重) {
  using namespace 条件包规则计算器_文件;
  unsigned mask = 0;
  for (int d : 数字集合) {
    if (d >= 0 && d <= 9) mask |= 1u << d;
  }
  const std::set<int> counts(次数列表.begin(), 次数列表.end());
  QStringList out;
  // All 10^n tuples are visited, 100,000 for five places, so the cost grows tenfold with each
  // place.
  遍历(全部数字(), 位置数量, [&](const int* d) {
    int count = 0;
    unsigned seen = 0;
    for (int i = 0; i < 位置数量; ++i) {
      if (mask & (1u << d[i])) {
        ++count;
        seen |= 1u << d[i];
      }
    }
    if (!记重) count = std::popcount(seen);
    // A 0 in 次数列表 selects the numbers that contain none of the chosen digits.
    if (counts.count(count)) out.append(号码文本(d, 位置数量));
  });
  return out;
}

QStringList 条件包规则计算器::生成胆拖号码包列表(const std::vector<int>& 胆码列表,
                                                 const std::vector<int>& 拖码列表, int 位置数量,
                                                 bool 允许重号) {
  using namespace 条件包规则计算器_文件;
  unsigned dan = 0, drag = 0;
  bool dan_outside = false;
  for (int d : 胆码列表) {
    if (d >= 0 && d <= 9) {
      dan |= 1u << d;
    } else {
      dan_outside = true;  // must occur, never can
    }
  }
  for (int d : 拖码列表) {
    if (d >= 0 && d <= 9) drag |= 1u << d;
  }
  QStringList out;
  if (dan_outside) return out;
  std::vector<int> candidates;
  // Taking candidates from the merged mask makes them ascending and distinct, which keeps the
  // output sorted and free of duplicates even if a digit is in both lists.
  for (int d = 0; d <= 9; ++d) {
    if ((dan | drag) & (1u << d)) candidates.push_back(d);
  }
  const bool need_drag = static_cast<int>(胆码列表.size()) < 位置数量;
  遍历(candidates, 位置数量, [&](const int* d) {
    unsigned seen = 0;
    for (int i = 0; i < 位置数量; ++i) {
      const unsigned bit = 1u << d[i];
      // This return drops only the current tuple; the walk goes on.
      if (!允许重号 && (seen & bit)) return;
      seen |= bit;
    }
    if ((seen & dan) != dan) return;
    if (need_drag && (seen & drag) == 0) return;
    out.append(号码文本(d, 位置数量));
  });
  return out;
}

long long 条件包规则计算器::计算条件包注数(const nlohmann::ordered_json& 条件, int 默认位置数量) {
  using namespace 条件包规则计算器_文件;
  int n = 条件.is_object() ? 读取位置数量(条件) : 0;
  // A place count of 0 falls back to the caller's default, and the result is then raised to at
  // least 1.
  if (n == 0) n = 默认位置数量;
  n = std::max(1, n);
  const 已解析条件 parsed = 解析(条件, n);
  // Leaves before the 10^n walk, since no tuple could hit.
  if (parsed.kind == 已解析条件::类型::无) return 0;
  long long total = 0;
  遍历(全部数字(), n, [&](const int* d) { total += parsed.命中(d, n) ? 1 : 0; });
  return total;
}

bool 条件包规则计算器::判断条件包号码命中(const QString& 号码, const nlohmann::ordered_json& 条件) {
  using namespace 条件包规则计算器_文件;
  std::array<int, 64> digits{};
  int len = 0;
  bool too_long = false;
  for (QChar c : 号码) {
    // Separators are skipped, so "1 2 3" and "123" read alike. A 65th digit makes the number a
    // miss instead of running past the buffer.
    if (c < u'0' || c > u'9') continue;
    if (len == static_cast<int>(digits.size())) {
      too_long = true;
      break;
    }
    digits[len++] = c.unicode() - u'0';
  }
  if (too_long) return false;
  int n = 条件.is_object() ? 读取位置数量(条件) : 0;
  if (n == 0) n = len;
  // A number without digits has len 0, which can never equal this 1, so it misses.
  if (n == 0) n = 1;
  return 解析(条件, n).命中(digits.data(), len);
}
