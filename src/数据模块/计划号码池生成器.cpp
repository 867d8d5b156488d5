/*
 * Turns a candidate type's name and a digit count into the labels that can be recommended, finds
 * the labels a draw hits, gives each label's theoretical probability and expands labels into
 * straight numbers. The functions in 计划号码 take the type as text and parse it into 类别; the methods
 * of 计划号码池生成器 mostly hand a template's 候选类型 on to them. A draw is first cut to its position digits
 * by 读取位置数字, and those digits then go to 单标签 or 标签列表. Expansion and probability rest on the same
 * labelling rules, so a change to a label's text or limits must reach the pool, the expansion and
 * the probability together. The one state kept between calls is the last expansion, in m_last.
 */
#include "数据模块/计划号码池生成器.h"

#include "数据模块/号码属性计算.h"
#include "数据模块/彩票分类规则计算器.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <set>

namespace 计划号码池生成器_文件 {

// No value for a word no candidate type has; every step below answers it
// with nothing.
using 类别 = std::optional<计划候选类型>;

类别 类别of(const QString& type) { return 解析计划候选类型(type); }

// An empty 类别 equals none of the five, so it gives false, and callers may dereference `c` once
// this has returned true.
bool 是形态(类别 c) {
  return c == 计划候选类型::大小形态 || c == 计划候选类型::奇偶形态 ||
         c == 计划候选类型::质合形态 || c == 计划候选类型::阴阳形态 || c == 计划候选类型::曲直形态;
}

// The two characters of a form type (first, second) and whether a digit is
// the first.
std::pair<QChar, QChar> 形态字(计划候选类型 c) {
  switch (c) {
    case 计划候选类型::大小形态:
      return {u'大', u'小'};
    case 计划候选类型::奇偶形态:
      return {u'奇', u'偶'};
    case 计划候选类型::质合形态:
      return {u'质', u'合'};
    case 计划候选类型::阴阳形态:
      return {u'阴', u'阳'};
    // Stands for 曲直形态. Callers get here with one of the five form types, chosen by a case or by
    // 是形态, so no other type is given these two characters.
    default:
      return {u'曲', u'直'};
  }
}

// True when the digit takes the first character of the pair from 形态字. The two switches must keep
// the same order: swapping a pair in one of them alone would reverse every label of that type.
bool 取第一形态字(计划候选类型 c, int d) {
  switch (c) {
    case 计划候选类型::大小形态:
      return 号码属性::是大号(d);
    case 计划候选类型::奇偶形态:
      return 号码属性::是奇数(d);
    case 计划候选类型::质合形态:
      return 号码属性::是质数(d);
    case 计划候选类型::阴阳形态:
      return d == 0 || d == 3 || d == 4 || d == 6 || d == 7;
    default:
      return d == 0 || d == 3 || d == 6 || d == 8 || d == 9;
  }
}

// Multiplies whole numbers, so the result is exact, with no rounding as in a floating-point power.
// A count of 0 or less gives 1, and 18 is the largest count whose result fits a long long.
long long 十的幂(int n) {
  long long v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

// Fills from the last place backwards, so short values get leading zeros: 42 with `n` of 5 becomes
// 00042. The buffer limits `n` to 20, and digits of `value` beyond `n` places are dropped.
QString 数字串(long long value, int n) {
  std::array<QChar, 20> digits;
  for (int i = n - 1; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = QChar(u'0' + static_cast<char16_t>(value % 10));
    value /= 10;
  }
  return QString(digits.data(), n);
}

// Every number of one to five digits written out, one table a length: the
// straight space's texts point into it instead of each holding a copy, so a
// walk over the space allocates nothing a number. Made once and never freed,
// as those texts may be kept until the program ends.
constexpr int kSharedDigits = 5;
const QChar* 共享数字表(int n) {
  static const std::array<const QChar*, kSharedDigits + 1> tables = [] {
    std::array<const QChar*, kSharedDigits + 1> out{};
    for (int length = 1; length <= kSharedDigits; ++length) {
      const long long total = 十的幂(length);
      auto* table = new QChar[static_cast<std::size_t>(total * length)];
      for (long long value = 0; value < total; ++value) {
        long long rest = value;
        for (int i = length - 1; i >= 0; --i) {
          // Number `value` takes `length` characters from value * length on, with no separator: in
          // the three-digit table 42 sits at 126 to 128 as 042. 直选号码全集 computes its offsets from
          // this layout.
          table[value * length + i] = QChar(u'0' + static_cast<char16_t>(rest % 10));
          rest /= 10;
        }
      }
      out[static_cast<std::size_t>(length)] = table;
    }
    return out;
  }();
  // `n` must be 1 to kSharedDigits. Slot 0 holds a null pointer, and a larger `n` would read past
  // the array.
  return tables[static_cast<std::size_t>(n)];
}

// Empty text is not a number here, so a label that is a bare prefix fails the test instead of
// passing with no digits. isDigit also accepts decimal digits of other scripts.
bool 全是数字(const QString& text) {
  if (text.isEmpty()) return false;
  return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); });
}

// Order and duplicates are kept; callers that need distinct labels remove the repeats themselves.
QStringList 清理标签(const QStringList& labels) {
  QStringList out;
  for (const QString& label : labels) {
    const QString t = label.trimmed();
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

// The label of dan digit `v` (0..9), made once: every draw read for a plan's
// history names its digits' labels.
const QString& 胆码标签(int v) {
  static const std::array<QString, 10> labels = [] {
    std::array<QString, 10> out;
    for (int d = 0; d < 10; ++d)
      out[static_cast<std::size_t>(d)] =
          QString::fromUtf16(计划号码::胆码前缀) + QString::number(d);
    return out;
  }();
  return labels[static_cast<std::size_t>(v)];
}

// The 012路 label of a split: how many digits fall in 0369, 147 and 258.
QString 路数标签(const std::array<int, 3>& split) {
  return QString::number(split[0]) + u':' + QString::number(split[1]) + u':' +
         QString::number(split[2]);
}

// The split a label names into `split`, when the label is exactly what
// 路数标签 writes for a split of `n` digits; false for any other text.
bool 读取路数标签(QStringView label, int n, std::array<int, 3>& split) {
  // With `n` of 3, "1:0:2" is read as 1, 0 and 2 and accepted because they add up to 3, while
  // "1:1:2" fails on the sum and "01:0:2" on the leading zero.
  qsizetype i = 0;
  for (std::size_t part = 0; part < split.size(); ++part) {
    if (part > 0) {
      if (i >= label.size() || label[i] != u':') return false;
      ++i;
    }
    const qsizetype first = i;
    int value = 0;
    for (; i < label.size() && label[i] >= u'0' && label[i] <= u'9'; ++i) {
      value = value * 10 + (label[i].unicode() - u'0');
      // No part can exceed the digit count, and stopping here keeps a long run of digits from
      // overflowing `value`.
      if (value > n) return false;
    }
    // QString::number writes no sign and no leading zero
    if (i == first || (label[first] == u'0' && i - first > 1)) return false;
    split[part] = value;
  }
  return i == label.size() && split[0] + split[1] + split[2] == n;
}

// Gives the one label the digits `d`, in draw order, earn under type `c`. The result is empty for
// no digits, for an unknown type and for a digit count the type can't name, and callers take that
// as no hit.
QString 单标签(类别 c, const std::vector<int>& d) {
  const int n = static_cast<int>(d.size());
  if (n == 0) return {};
  int sum = 0;
  int low = 9;
  int high = 0;
  for (int v : d) {
    sum += v;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (!c) return {};
  switch (*c) {
    // The dan types can hit several labels at once, and this names the lowest digit alone; 标签列表
    // gives the full set.
    case 计划候选类型::定位胆:
    case 计划候选类型::不定位胆:
      return low >= 0 ? 胆码标签(low)
                      : QString::fromUtf16(计划号码::胆码前缀) + QString::number(low);
    case 计划候选类型::单码:
      return QString::number(d[0]);
    case 计划候选类型::直选: {
      QString s;
      for (int v : d) s.append(QChar(u'0' + v));
      return s;
    }
    case 计划候选类型::组选: {
      std::vector<int> sorted = d;
      std::sort(sorted.begin(), sorted.end());
      QString s;
      for (int v : sorted) s.append(QChar(u'0' + v));
      return s;
    }
    case 计划候选类型::和值大小:
      // Compares the sum with the middle, 4.5 a digit, in whole numbers. With three digits 14 is 大
      // (28 >= 28) and 13 is 小 (26 < 28). With two digits the exact middle, 9, counts as 小 (18 <
      // 19).
      return 2 * sum >= 9 * n + 1 ? QStringLiteral("大") : QStringLiteral("小");
    case 计划候选类型::和值单双:
      return sum % 2 == 1 ? QStringLiteral("单") : QStringLiteral("双");
    case 计划候选类型::和值:
      return QString::number(sum);
    case 计划候选类型::和尾:
      return QString::number(sum % 10);
    case 计划候选类型::跨度:
      return QString::number(high - low);
    case 计划候选类型::大小形态:
    case 计划候选类型::奇偶形态:
    case 计划候选类型::质合形态:
    case 计划候选类型::阴阳形态:
    case 计划候选类型::曲直形态: {
      const auto [first, second] = 形态字(*c);
      QString s;
      for (int v : d) s.append(取第一形态字(*c, v) ? first : second);
      return s;
    }
    case 计划候选类型::二星形态:
      if (n < 2) return {};
      // Order matters, so the digits must not be sorted first: 3 then 7 is 上山, 7 then 3 is 下山.
      if (d[0] == d[1]) return QStringLiteral("对子");
      return d[0] < d[1] ? QStringLiteral("上山") : QStringLiteral("下山");
    case 计划候选类型::三星形态: {
      // The set drops repeats, so its size tells the form wherever the repeat stands: 1, 1, 2 and
      // 1, 2, 1 both leave two digits and are 组三.
      const std::set<int> distinct(d.begin(), d.end());
      if (distinct.size() == 1) return QStringLiteral("豹子");
      return distinct.size() == 2 ? QStringLiteral("组三") : QStringLiteral("组六");
    }
    case 计划候选类型::组选形态:
      // 号码池 has names for four and five digits alone, so other lengths get no label here and an
      // empty pool there.
      if (n != 4 && n != 5) return {};
      return 彩票分类规则计算器().计算组选名称(d, n);
    case 计划候选类型::路数012: {
      std::array<int, 3> split{};
      // The remainder by 3 picks the class, so 0, 5 and 7 fall one in each and give 1:1:1.
      for (int v : d) ++split[static_cast<std::size_t>(v % 3)];
      return 路数标签(split);
    }
  }
  return {};
}

// The dan digits among `d` as bits, for the types whose hit labels are dan
// labels; the one rule behind their label lists.
std::optional<std::uint16_t> 胆码位(类别 c, const std::vector<int>& d) {
  // No value means the type has no dan labels, which differs from zero bits, the answer for a dan
  // type with no digits. Repeats merge: 5, 5, 2 sets bits 2 and 5, which is 36.
  if (c != 计划候选类型::定位胆 && c != 计划候选类型::不定位胆) return std::nullopt;
  std::uint16_t bits = 0;
  for (int v : d) bits = static_cast<std::uint16_t>(bits | (1U << v));
  return bits;
}

// A dan type yields one label for each distinct digit, in ascending order because the bits are
// scanned from 0 up; other types yield one label or none.
QStringList 标签列表(类别 c, const std::vector<int>& d) {
  if (d.empty()) return {};
  if (const auto bits = 胆码位(c, d)) {
    QStringList out;
    out.reserve(std::popcount(*bits));
    for (int v = 0; v < 10; ++v) {
      if (*bits & (1U << v)) out.append(胆码标签(v));
    }
    return out;
  }
  const QString label = 单标签(c, d);
  return label.isEmpty() ? QStringList() : QStringList{label};
}

// A form's index in the list is its mask: a 0 bit writes the first character, a 1 bit the second,
// and the highest bit belongs to the first digit. For 阴阳形态 and two digits the order is 阴阴, 阴阳, 阳阴,
// 阳阳. 展开 and 枚举理论概率映射 index by this mask, so the order must not change.
QStringList 积形态(计划候选类型 c, int n) {
  const auto [first, second] = 形态字(c);
  QStringList out;
  const int count = 1 << n;
  for (int mask = 0; mask < count; ++mask) {
    QString s;
    for (int i = n - 1; i >= 0; --i) s.append(((mask >> i) & 1) ? second : first);
    out.append(s);
  }
  return out;
}

// Writes the digits in non-decreasing order, so each combination appears once, in the sorted form
// 单标签 gives for 组选. Two digits make 55 entries.
void 组选递归(int n, int from, QString& prefix, QStringList& out) {
  if (prefix.size() == n) {
    out.append(prefix);
    return;
  }
  for (int v = from; v < 10; ++v) {
    prefix.append(QChar(u'0' + v));
    // Starting again from `v` instead of v + 1 lets a digit repeat, and the chop afterwards
    // restores `prefix` for the next digit.
    组选递归(n, v, prefix, out);
    prefix.chop(1);
  }
}

// Walks every n-digit number, ascending, and keeps those `keep` accepts;
// `keep` gets the digits, most significant first.
template <typename Keep>
QStringList 全集筛选(int n, Keep keep) {
  QStringList out;
  std::vector<int> digits(static_cast<std::size_t>(n), 0);
  const long long total = 十的幂(n);
  out.reserve(static_cast<qsizetype>(total));
  for (long long value = 0; value < total; ++value) {
    if (keep(digits)) out.append(数字串(value, n));
    // Counts `digits` up in step with `value`, like an odometer: 1, 9, 9 becomes 2, 0, 0. The loop
    // stops at the first place that doesn't carry, which is usually the last one.
    for (int i = n - 1; i >= 0; --i) {
      auto& d = digits[static_cast<std::size_t>(i)];
      if (++d < 10) break;
      d = 0;
    }
  }
  return out;
}

// Returns the n-digit straight numbers that hit at least one label, in ascending order. 定位胆 is the
// exception: it returns its own labels, ordered by digit. Labels foreign to the type match
// nothing.
QStringList 展开(类别 c, int n, const QStringList& labels) {
  const QSet<QString> wanted(labels.begin(), labels.end());
  if (!c) return {};
  switch (*c) {
    case 计划候选类型::定位胆: {
      QStringList dan;
      for (const QString& label : labels) {
        if (label.startsWith(QString::fromUtf16(计划号码::胆码前缀))) dan.append(label);
      }
      // Orders by the number behind the two-character prefix; a label without a number there gets
      // 99 and so goes behind the digits 0 to 9. Ties fall back to the text, which keeps the order
      // fixed.
      const auto key = [](const QString& label) {
        const QString rest = label.mid(2);
        return 全是数字(rest) ? rest.toLongLong() : 99LL;
      };
      std::sort(dan.begin(), dan.end(), [&](const QString& a, const QString& b) {
        const auto ka = key(a);
        const auto kb = key(b);
        return ka != kb ? ka < kb : a < b;
      });
      return dan;
    }
    case 计划候选类型::直选: {
      QStringList out;
      for (const QString& label : labels) {
        if (label.size() == n && 全是数字(label)) out.append(label);
      }
      // The labels kept all have the same width, so for plain digits text order is also numeric
      // order.
      std::sort(out.begin(), out.end());
      return out;
    }
    case 计划候选类型::不定位胆: {
      std::array<bool, 10> dan{};
      bool any = false;
      for (const QString& label : labels) {
        if (!label.startsWith(QString::fromUtf16(计划号码::胆码前缀))) continue;
        const QString rest = label.mid(2);
        if (rest.size() == 1 && rest[0].isDigit() && rest[0].digitValue() >= 0) {
          dan[static_cast<std::size_t>(rest[0].digitValue())] = true;
          any = true;
        }
      }
      // Without a usable dan digit no number could pass, so this saves walking the whole space for
      // an empty result.
      if (!any) return {};
      return 全集筛选(n, [&](const std::vector<int>& d) {
        return std::any_of(d.begin(), d.end(),
                           [&](int v) { return dan[static_cast<std::size_t>(v)]; });
      });
    }
    case 计划候选类型::和值大小:
    case 计划候选类型::和值单双:
    case 计划候选类型::和值:
    case 计划候选类型::和尾: {
      // These labels depend on the digit sum alone.
      std::vector<char> accept(static_cast<std::size_t>(9 * n + 1), 0);
      // One sample number stands for all numbers with the same sum, so 单标签 runs 9n + 1 times
      // instead of once a number. The sample is filled greedily: sum 13 in three digits gives 9,
      // 4, 0. As `sum` stays within 9n, `rest` always ends at 0.
      for (int sum = 0; sum <= 9 * n; ++sum) {
        std::vector<int> probe(static_cast<std::size_t>(n), 0);
        int rest = sum;
        for (auto& v : probe) {
          v = std::min(9, rest);
          rest -= v;
        }
        accept[static_cast<std::size_t>(sum)] = wanted.contains(单标签(c, probe)) ? 1 : 0;
      }
      return 全集筛选(n, [&](const std::vector<int>& d) {
        int sum = 0;
        for (int v : d) sum += v;
        return accept[static_cast<std::size_t>(sum)] != 0;
      });
    }
    default:
      break;
  }
  if (是形态(c)) {
    // A form label depends only on which side each digit falls.
    std::array<bool, 10> first{};
    for (int v = 0; v < 10; ++v) first[static_cast<std::size_t>(v)] = 取第一形态字(*c, v);
    const QStringList forms = 积形态(*c, n);
    std::vector<char> accept(static_cast<std::size_t>(forms.size()), 0);
    for (qsizetype i = 0; i < forms.size(); ++i)
      accept[static_cast<std::size_t>(i)] = wanted.contains(forms[i]);
    return 全集筛选(n, [&](const std::vector<int>& d) {
      std::size_t mask = 0;
      // Builds the mask the way 积形态 numbers its forms, first digit in the highest bit and 1 for
      // the second side. For 阴阳形态 the digits 0, 1, 3 give binary 010, so slot 2, which is 阴阳阴.
      for (int v : d) mask = (mask << 1) | (first[static_cast<std::size_t>(v)] ? 0U : 1U);
      return accept[mask] != 0;
    });
  }
  // The remaining types have no shortcut here: each of the 10^n numbers is labelled and looked up,
  // so the cost grows tenfold with a further digit.
  return 全集筛选(n, [&](const std::vector<int>& d) {
    for (const QString& label : 标签列表(c, d)) {
      if (wanted.contains(label)) return true;
    }
    return false;
  });
}

}  // namespace 计划号码池生成器_文件

namespace 计划号码 {

// A star below 1 counts as 1 in both members, so the size always fits the width of the texts.
直选号码全集::直选号码全集(int star)
    : m_star(std::max(1, star)),
      m_size(static_cast<qsizetype>(计划号码池生成器_文件::十的幂(std::max(1, star)))) {}

// `index` is the number itself and must lie within 0 and the size less one; nothing checks it. Up
// to five digits the text is a view into the shared table, not ended by a null character, and
// longer ones are built anew on each call.
QString 直选号码全集::operator[](qsizetype index) const {
  using namespace 计划号码池生成器_文件;
  if (m_star <= kSharedDigits) {
    return QString::fromRawData(共享数字表(m_star) + index * m_star, m_star);
  }
  return 数字串(index, m_star);
}

QStringList 直选号码全集::全部() const {
  QStringList out;
  out.reserve(m_size);
  for (qsizetype i = 0; i < m_size; ++i) out.append((*this)[i]);
  return out;
}

int 号码数字值(QChar ch) {
  // ASCII digits without the character tables; other digits as they say
  if (ch.unicode() >= u'0' && ch.unicode() <= u'9') return ch.unicode() - u'0';
  return ch.isDigit() ? ch.digitValue() : -1;
}

// Positions count digits, not characters, since everything else is skipped: in "1,2,3" position 2
// is the 3. One position out of range empties the whole result, so a short draw ends up with no
// label instead of a label from part of its digits. The output follows the order of `positions`.
std::vector<int> 读取位置数字(const QString& draw_number, const std::vector<int>& positions) {
  std::vector<int> digits;
  digits.reserve(static_cast<std::size_t>(draw_number.size()));
  for (QChar ch : draw_number) {
    if (const int v = 号码数字值(ch); v >= 0) digits.push_back(v);
  }
  std::vector<int> out;
  out.reserve(positions.size());
  for (int p : positions) {
    if (p < 0 || p >= static_cast<int>(digits.size())) return {};
    out.push_back(digits[static_cast<std::size_t>(p)]);
  }
  return out;
}

QStringList 号码池(const QString& candidate_type, int star) {
  using namespace 计划号码池生成器_文件;
  const int n = star;
  const 类别 c = 类别of(candidate_type);
  QStringList out;
  if (!c) return {};
  switch (*c) {
    case 计划候选类型::单码:
    case 计划候选类型::和尾:
    case 计划候选类型::跨度:
      for (int v = 0; v < 10; ++v) out.append(QString::number(v));
      return out;
    case 计划候选类型::定位胆:
    case 计划候选类型::不定位胆:
      for (int v = 0; v < 10; ++v) out.append(胆码标签(v));
      return out;
    case 计划候选类型::直选:
      // Checked here because 直选号码全集 would raise a star below 1 to 1 and return ten numbers.
      return n >= 1 ? 直选号码全集(n).全部() : QStringList();
    case 计划候选类型::组选: {
      QString prefix;
      if (n >= 1) 组选递归(n, 0, prefix, out);
      return out;
    }
    case 计划候选类型::和值大小:
      return {QStringLiteral("大"), QStringLiteral("小")};
    case 计划候选类型::和值单双:
      return {QStringLiteral("单"), QStringLiteral("双")};
    case 计划候选类型::和值:
      for (int v = 0; v <= 9 * n; ++v) out.append(QString::number(v));
      return out;
    case 计划候选类型::二星形态:
      return {QStringLiteral("对子"), QStringLiteral("上山"), QStringLiteral("下山")};
    case 计划候选类型::三星形态:
      return {QStringLiteral("豹子"), QStringLiteral("组三"), QStringLiteral("组六")};
    case 计划候选类型::组选形态:
      if (n == 4) {
        return {QStringLiteral("豹子"), QStringLiteral("组选4"), QStringLiteral("组选6"),
                QStringLiteral("组选12"), QStringLiteral("组选24")};
      }
      if (n == 5) {
        return {QStringLiteral("豹子"),   QStringLiteral("组选5"),  QStringLiteral("组选10"),
                QStringLiteral("组选20"), QStringLiteral("组选30"), QStringLiteral("组选60"),
                QStringLiteral("组选120")};
      }
      return {};
    case 计划候选类型::路数012:
      // The third count is what the first two leave, so the parts always add up to `n`; two digits
      // give six labels, 0:0:2 to 2:0:0. The text must stay as 路数标签 writes it, or draws would no
      // longer match the pool.
      for (int a = 0; a <= n; ++a) {
        for (int b = 0; b <= n - a; ++b)
          out.append(QStringLiteral("%1:%2:%3").arg(a).arg(b).arg(n - a - b));
      }
      return out;
    default:
      break;
  }
  // A negative count would make the shift in 积形态 undefined, hence the check.
  if (是形态(c) && n >= 0) return 积形态(*c, n);
  return {};
}

// The straight space is computed, not listed, as its list grows tenfold a digit; the other pools
// are built and counted. Its limit on `star` must match the one in 号码池.
qsizetype 号码池大小(const QString& candidate_type, int star) {
  using namespace 计划号码池生成器_文件;
  const 类别 c = 类别of(candidate_type);
  if (c == 计划候选类型::直选) return star >= 1 ? static_cast<qsizetype>(十的幂(star)) : 0;
  return 号码池(candidate_type, star).size();
}

QStringList 命中标签列表(const QString& candidate_type, const std::vector<int>& digits) {
  using namespace 计划号码池生成器_文件;
  return 标签列表(类别of(candidate_type), digits);
}

QString 命中标签(const QString& candidate_type, const std::vector<int>& digits) {
  using namespace 计划号码池生成器_文件;
  return 单标签(类别of(candidate_type), digits);
}

std::optional<std::uint16_t> 命中胆码位(const QString& candidate_type,
                                        const std::vector<int>& digits) {
  using namespace 计划号码池生成器_文件;
  return 胆码位(类别of(candidate_type), digits);
}

// The reverse of 胆码标签, strict about the text: a label it wouldn't write gives 0, which shares no
// bit with a result of 命中胆码位. The label of digit 3 gives 8.
std::uint16_t 胆码标签位(const QString& label) {
  using namespace 计划号码池生成器_文件;
  if (label.size() != 3 || label[2].unicode() < u'0' || label[2].unicode() > u'9') return 0;
  const int v = label[2].unicode() - u'0';
  return label == 胆码标签(v) ? static_cast<std::uint16_t>(1U << v) : 0;
}

// A label's probability is the count of n-digit numbers that hit it over 10^n. Each label of
// `pool` gets an entry, 0 if nothing hits it. For 不定位胆 one number can hit several labels, so the
// values may add up to more than 1.
QHash<QString, double> 枚举理论概率映射(const QString& candidate_type, int star,
                                        const QStringList& pool) {
  using namespace 计划号码池生成器_文件;
  const int n = std::max(1, star);
  const 类别 c = 类别of(candidate_type);
  const double space = static_cast<double>(十的幂(n));
  if (c == 计划候选类型::路数012) {
    // The label depends only on how many digits fall in each class mod 3
    // (0369, 147, 258): each label's split counts its numbers, n!/(zero!
    // one! two!) orders of 4^zero 3^(one+two) digit choices, without a
    // label being written.
    std::vector<long long> factorial(static_cast<std::size_t>(n) + 1, 1);
    for (int i = 1; i <= n; ++i) factorial[static_cast<std::size_t>(i)] = factorial[i - 1] * i;
    const auto power = [](long long base, int exponent) {
      long long value = 1;
      for (int i = 0; i < exponent; ++i) value *= base;
      return value;
    };
    QHash<QString, double> out;
    out.reserve(pool.size());
    for (const QString& label : pool) {
      long long count = 0;
      if (std::array<int, 3> split{}; 读取路数标签(label, n, split)) {
        const auto [zero, one, two] = split;
        // With three digits 1:1:1 has 6 orders times 4 * 9 digit choices, 216 of 1000, so 0.216.
        // Dividing first is exact, because the number of orders is whole, and keeps the product
        // small. A label that can't be read leaves the count at 0.
        count =
            factorial[static_cast<std::size_t>(n)] /
            (factorial[static_cast<std::size_t>(zero)] * factorial[static_cast<std::size_t>(one)] *
             factorial[static_cast<std::size_t>(two)]) *
            power(4, zero) * power(3, one + two);
      }
      out.insert(label, static_cast<double>(count) / space);
    }
    return out;
  }
  QHash<QString, long long> counts;
  const QSet<QString> wanted(pool.begin(), pool.end());
  const auto add = [&](const QString& label, long long count) {
    if (wanted.contains(label)) counts[label] += count;
  };
  if (c == 计划候选类型::和值大小 || c == 计划候选类型::和值单双 || c == 计划候选类型::和值 ||
      c == 计划候选类型::和尾) {
    // These labels depend on the digit sum alone: count the numbers per sum.
    std::vector<long long> per_sum = {1};
    for (int i = 0; i < n; ++i) {
      std::vector<long long> next(per_sum.size() + 9, 0);
      for (std::size_t s = 0; s < per_sum.size(); ++s) {
        for (std::size_t d = 0; d < 10; ++d) next[s + d] += per_sum[s];
      }
      per_sum = std::move(next);
    }
    for (std::size_t sum = 0; sum < per_sum.size(); ++sum) {
      std::vector<int> probe(static_cast<std::size_t>(n), 0);
      int rest = static_cast<int>(sum);
      for (auto& v : probe) {
        v = std::min(9, rest);
        rest -= v;
      }
      // Several sums may share a label, and `add` gathers them: with two digits, tail 0 collects 1
      // number from sum 0 and 9 from sum 10, which makes 0.1.
      add(单标签(c, probe), per_sum[sum]);
    }
  } else if (是形态(c)) {
    // A form counts the numbers whose digits fall on its sides.
    int first_side = 0;
    for (int d = 0; d < 10; ++d) first_side += 取第一形态字(*c, d) ? 1 : 0;
    const QStringList forms = 积形态(*c, n);
    for (qsizetype mask = 0; mask < forms.size(); ++mask) {
      long long count = 1;
      // Multiplies the digit choices of each place: 阴阳形态 has five digits on either side, so each
      // three-digit form counts 125 numbers, or 0.125.
      for (int i = 0; i < n; ++i) count *= ((mask >> i) & 1) ? 10 - first_side : first_side;
      add(forms[mask], count);
    }
  } else if (c == 计划候选类型::定位胆 || c == 计划候选类型::不定位胆) {
    long long without = 1;
    for (int i = 0; i < n; ++i) without *= 9;
    // Counts the numbers holding the digit at least once as all less those without it: for three
    // digits 1000 - 729 = 271, so 0.271. The count is the same for all ten digits.
    for (int d = 0; d < 10; ++d) add(胆码标签(d), 十的幂(n) - without);
  } else {
    // The walk serves for counting alone; refusing each number keeps the returned list empty.
    全集筛选(n, [&](const std::vector<int>& d) {
      for (const QString& label : 标签列表(c, d)) add(label, 1);
      return false;
    });
  }
  QHash<QString, double> out;
  for (const QString& label : pool)
    out.insert(label, static_cast<double>(counts.value(label, 0)) / space);
  return out;
}

QStringList 清理标签列表(const QStringList& labels) {
  using namespace 计划号码池生成器_文件;
  return 清理标签(labels);
}

// Reads the number behind the two-character prefix and brings anything above 9 down to 9, so
// different labels can give the same digit. No value means the text is not a dan label.
std::optional<int> 胆码数字(const QString& label) {
  using namespace 计划号码池生成器_文件;
  if (!label.startsWith(QString::fromUtf16(胆码前缀))) return std::nullopt;
  const QString rest = label.mid(2);
  if (!全是数字(rest)) return std::nullopt;
  bool ok = false;
  const long long value = rest.toLongLong(&ok);
  if (!ok) return 9;  // more digits than a whole number holds: still limited to 9
  return static_cast<int>(std::clamp<long long>(value, 0, 9));
}

}  // namespace 计划号码

QStringList 计划号码池生成器::生成号码池(const 计划玩法模板& plan_template, int star) const {
  return 计划号码::号码池(plan_template.候选类型, star);
}

qsizetype 计划号码池生成器::号码池大小(const 计划玩法模板& plan_template, int star) const {
  return 计划号码::号码池大小(plan_template.候选类型, star);
}

long long 计划号码池生成器::计算直选单式总数(int star) {
  return 计划号码池生成器_文件::十的幂(std::max(1, star));
}

// Counts the numbers holding at least one of the dan digits, without listing them: all less those
// made of the other digits. Three digits and two dan give 1000 - 512 = 488. `dan_count` must count
// distinct digits, as a repeat would raise the result.
long long 计划号码池生成器::计算不定位胆胆码展开注数(int star, int dan_count) {
  const int n = std::max(1, star);
  const int k = std::clamp(dan_count, 0, 10);
  if (k == 0) return 0;
  const long long all = 计划号码池生成器_文件::十的幂(n);
  long long rest = 1;
  for (int i = 0; i < n; ++i) rest *= (10 - k);
  return std::clamp(all - rest, 0LL, all);
}

long long 计划号码池生成器::计算推荐标签单式注数(const 计划玩法模板& plan_template, int star,
                                                 const QStringList& labels) {
  using namespace 计划号码池生成器_文件;
  const int n = std::max(1, star);
  const QStringList cleaned = 清理标签(labels);
  if (cleaned.isEmpty()) return 0;
  const 类别 c = 类别of(plan_template.候选类型);
  if (c == 计划候选类型::定位胆 || c == 计划候选类型::不定位胆) {
    std::set<int> dan;
    for (const QString& label : cleaned) {
      if (const auto digit = 计划号码::胆码数字(label)) dan.insert(*digit);
    }
    // A dan digit is one bet here whatever the star, so the distinct digits are the answer.
    if (c == 计划候选类型::定位胆) return static_cast<long long>(dan.size());
    return 计算不定位胆胆码展开注数(n, static_cast<int>(dan.size()));
  }
  if (c == 计划候选类型::直选) {
    // Repeated labels count once, in line with 展开推荐标签为直选号码, which drops them before expanding.
    std::set<QString> distinct;
    for (const QString& label : cleaned) {
      if (label.size() == n && 全是数字(label)) distinct.insert(label);
    }
    return static_cast<long long>(distinct.size());
  }
  // The other types are expanded in full to be counted. The list stays in m_last, so expanding the
  // same labels next costs no second walk.
  return 展开推荐标签为直选号码(plan_template, star, cleaned).size();
}

QString 计划号码池生成器::计算开奖命中标签(const 计划玩法模板& plan_template,
                                           const QString& draw_number,
                                           const std::vector<int>& positions) const {
  return 计划号码::命中标签(plan_template.候选类型, 计划号码::读取位置数字(draw_number, positions));
}

// For 不定位胆 this names each distinct digit drawn, where 计算开奖命中标签 gives the lowest alone. A draw too
// short for `positions` gives an empty list.
QStringList 计划号码池生成器::计算开奖命中标签列表(const 计划玩法模板& plan_template,
                                                   const QString& draw_number,
                                                   const std::vector<int>& positions) const {
  return 计划号码::命中标签列表(plan_template.候选类型,
                                计划号码::读取位置数字(draw_number, positions));
}

QStringList 计划号码池生成器::展开推荐标签为直选号码(const 计划玩法模板& plan_template, int star,
                                                     const QStringList& labels) {
  using namespace 计划号码池生成器_文件;
  const int n = std::max(1, star);
  QStringList cleaned = 清理标签(labels);
  if (cleaned.isEmpty()) return {};
  // Sorted and free of repeats, the labels form a key that doesn't depend on how the caller listed
  // them: 3, 1, 3 and 1, 3 find the same entry. The expansion doesn't depend on that order either.
  std::sort(cleaned.begin(), cleaned.end());
  cleaned.erase(std::unique(cleaned.begin(), cleaned.end()), cleaned.end());
  // Holding the entry by its own pointer keeps it alive during the comparison and the copy below,
  // even if m_last is given another one meanwhile.
  const auto last = m_last;  // one value, replaced whole
  if (last && last->模板编号 == plan_template.模板编号 &&
      last->候选类型 == plan_template.候选类型 && last->星级 == n && last->标签 == cleaned) {
    return *last->结果;
  }
  auto result =
      std::make_shared<const QStringList>(展开(类别of(plan_template.候选类型), n, cleaned));
  auto entry = std::make_shared<展开缓存>();
  entry->模板编号 = plan_template.模板编号;
  entry->候选类型 = plan_template.候选类型;
  entry->星级 = n;
  entry->标签 = cleaned;
  entry->结果 = result;
  // Set last, once the entry is complete, so m_last never points to a half-filled one. It replaces
  // the previous entry, so alternating between two requests expands each time.
  m_last = std::move(entry);
  // The copy shares its data with the cached list until one is changed; a caller that edits its
  // list gets its own data and leaves the cache as it was.
  return *result;
}
