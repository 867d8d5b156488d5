/*
 * Decides whether a drawn number holds a wanted digit pair, or one digit from each of two groups,
 * at chosen positions, and works out how many numbers qualify, the mean interval between hits and
 * the current omission. Loosely typed input first passes the 检查 helpers, which throw or return
 * plain values; the inner helpers then work on digit masks and rely on those checks. The analyze
 * functions combine these steps into one result. Star and positions are independent inputs: the
 * star sets counts and cycles, the positions decide hits.
 */
#include "数据模块/胆码配胆码分析.h"

#include "common/py_math.h"
#include "数据模块/彩票K线.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace 胆码配胆码分析 {

namespace {

[[noreturn]] void 失败(const QString& message) { throw K线参数错误(message); }

// Exact integer power, so the counts built from it carry no floating-point error. Exponents here
// are stars of 1 to 5; a base of 0 gives 0, which the group count relies on when a group holds all
// ten digits.
long long 幂(long long base, int exp) {
  long long out = 1;
  for (int i = 0; i < exp; ++i) out *= base;
  return out;
}

// Range checking happens after conversion, so a fractional 3.9 is accepted as star 3 and the text
// "3" works as well.
int 检查星级(const QVariant& star) {
  long long value = 0;
  if (!转换整数(star, value)) 失败(QStringLiteral("星级必须是 1-5 的整数"));
  if (value < 1 || value > 5) 失败(QStringLiteral("星级必须在 1-5 之间"));
  return static_cast<int>(value);
}

int 检查数字(const QVariant& digit, const QString& field) {
  long long value = 0;
  if (!转换整数(digit, value)) 失败(field + QStringLiteral("必须是 0-9 的单个数字"));
  if (value < 0 || value > 9) 失败(field + QStringLiteral("必须在 0-9 之间"));
  return static_cast<int>(value);
}

// Keeps the first appearance of each digit in input order, so 3, "3", 1 becomes {3, 1}. Labels
// show this order, and N胆配N注数 needs the duplicates gone because it takes the vector's size as the
// number of distinct digits.
std::vector<int> 检查数字组(const QVariantList& digits, const QString& field) {
  std::vector<int> out;
  for (const QVariant& element : digits) {
    const int d = 检查数字(element, field);
    if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  if (out.empty()) 失败(field + QStringLiteral("不能为空"));
  return out;
}

// Only the plain space is dropped, so "1 2 3 4 5" becomes "12345"; tabs, commas and non-ASCII
// digits are rejected. The result is what position indexes refer to, counted from the left.
QString 检查号码(const QString& number) {
  QString compact = number;
  compact.remove(u' ');
  if (compact.isEmpty()) 失败(QStringLiteral("开奖号码必须是只包含 0-9 的字符串"));
  for (QChar c : compact) {
    if (c < u'0' || c > u'9') 失败(QStringLiteral("开奖号码必须是只包含 0-9 的字符串"));
  }
  return compact;
}

void 检查位置(const std::vector<int>& positions) {
  if (positions.empty()) 失败(QStringLiteral("位置列表不能为空"));
  for (int index : positions) {
    if (index < 0 || index > 4) 失败(QStringLiteral("位置索引必须在 0-4 之间"));
  }
}

// Digit-presence mask of the number's digits at the positions.
unsigned 片段掩码(const QString& compact, const std::vector<int>& positions) {
  // Expects checked input: a non-digit character or a negative index would break the indexing or
  // the shift. For "12335" at positions 2, 3, 4 the digits 3, 3, 5 set bits 3 and 5, so repeats
  // and order are lost.
  unsigned mask = 0;
  for (int index : positions) {
    // The 0-4 check on positions does not know the number's length, so a three-digit number with
    // index 3 is caught here.
    if (index >= compact.size()) 失败(QStringLiteral("位置索引超出了开奖号码长度"));
    mask |= 1u << (compact[index].unicode() - u'0');
  }
  return mask;
}

unsigned 掩码(const std::vector<int>& digits) {
  unsigned mask = 0;
  for (int d : digits) mask |= 1u << d;
  return mask;
}

QString 数字文本(const std::vector<int>& digits) {
  QString out;
  for (int d : digits) out += QString::number(d);
  return out;
}

bool 命中胆配(const QString& compact, int dan, int pei, const std::vector<int>& positions) {
  const unsigned segment = 片段掩码(compact, positions);
  const bool has_dan = (segment >> dan) & 1u;
  // With equal digits one occurrence is enough; the pair 2 and 2 does not ask for two 2s.
  if (dan == pei) return has_dan;
  return has_dan && ((segment >> pei) & 1u);
}

bool 命中N胆配N(const QString& compact, unsigned dan, unsigned pei,
                const std::vector<int>& positions) {
  const unsigned segment = 片段掩码(compact, positions);
  // One digit that belongs to both groups satisfies both tests by itself, which N胆配N注数 counts the
  // same way.
  return (segment & dan) != 0 && (segment & pei) != 0;
}

// Inclusion-exclusion over all 10^s numbers: take away those lacking dan and those lacking pei,
// then add back those lacking both, which were removed twice. For star 3 with 2 and 3 this gives
// 1000 - 2*729 + 512 = 54. Equal digits need only one removal: 1000 - 729 = 271.
long long 胆配注数(int s, int dan, int pei) {
  if (dan == pei) return 幂(10, s) - 幂(9, s);
  return 幂(10, s) - 2 * 幂(9, s) + 幂(8, s);
}

long long N胆配N注数(int s, const std::vector<int>& dan, const std::vector<int>& pei) {
  const int d = static_cast<int>(dan.size());
  const int p = static_cast<int>(pei.size());
  // The union size counts shared digits once. With star 2, dan {1, 2} and pei {2, 3}, u is 3 and
  // the count is 100 - 64 - 64 + 49 = 21: the 19 numbers containing a 2, plus 13 and 31.
  const int u = std::popcount(掩码(dan) | 掩码(pei));
  return 幂(10, s) - 幂(10 - d, s) - 幂(10 - p, s) + 幂(10 - u, s);
}

double 周期(int s, long long count) {
  // A count of 0 does occur: star 1 with two different digits gives 10 - 18 + 8 = 0, since one
  // position cannot hold both.
  if (count <= 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(幂(10, s)) / static_cast<double>(count);
}

// Stops at the first hit, so older entries are neither tested nor validated. Without a hit the
// result is the history's length, and an empty history gives 0, so 0 alone does not prove that the
// newest draw hit.
template <class Hit>
long long 遗漏(const QStringList& history, Hit hit) {
  for (qsizetype i = 0; i < history.size(); ++i) {
    if (hit(history[i])) return i;
  }
  return history.size();
}

}  // namespace

// Leaves out untouched when it returns false. Types outside the listed cases, such as unsigned
// long long or an invalid QVariant, do not convert.
bool 转换整数(const QVariant& value, long long& out) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      out = value.toBool() ? 1 : 0;
      return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
      out = value.toLongLong();
      return true;
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // The bound stays below the long long maximum of about 9.22e18, so the cast that follows is
      // defined; NaN and infinities are refused too.
      if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return false;
      out = static_cast<long long>(std::trunc(d));
      return true;
    }
    case QMetaType::QString: {
      bool ok = false;
      // Text must be a whole decimal number once trimmed: " 7 " gives 7, while "2.5" fails
      // although the double 2.5 converts to 2.
      const long long parsed = value.toString().trimmed().toLongLong(&ok, 10);
      if (!ok) return false;
      out = parsed;
      return true;
    }
    default:
      return false;
  }
}

QString 星级名称(int star) {
  static const QStringList names = {QStringLiteral("一星"), QStringLiteral("二星"),
                                    QStringLiteral("三星"), QStringLiteral("四星"),
                                    QStringLiteral("五星")};
  return star >= 1 && star <= 5 ? names[star - 1] : QString();
}

std::vector<int> 默认位置索引(const QVariant& star) {
  const int s = 检查星级(star);
  std::vector<int> out;
  // Selects the last s of five positions: star 3 gives {2, 3, 4} and star 5 gives {0, 1, 2, 3, 4}.
  for (int i = 5 - s; i < 5; ++i) out.push_back(i);
  return out;
}

QString 胆配标签(const QVariant& dan, const QVariant& pei) {
  const int d = 检查数字(dan, QStringLiteral("胆码"));
  const int p = 检查数字(pei, QStringLiteral("配码"));
  return QStringLiteral("胆%1配%2").arg(d).arg(p);
}

QString N胆配N标签(const QVariantList& dan_digits, const QVariantList& pei_digits) {
  const auto dan = 检查数字组(dan_digits, QStringLiteral("胆码组"));
  const auto pei = 检查数字组(pei_digits, QStringLiteral("配码组"));
  return QStringLiteral("胆") + 数字文本(dan) + QStringLiteral("配") + 数字文本(pei);
}

// The number is checked before the digits and the positions, which settles the message thrown when
// several inputs are bad.
bool hit_dan_pei(const QString& number, const QVariant& dan, const QVariant& pei,
                 const std::vector<int>& positions) {
  const QString compact = 检查号码(number);
  const int d = 检查数字(dan, QStringLiteral("胆码"));
  const int p = 检查数字(pei, QStringLiteral("配码"));
  检查位置(positions);
  return 命中胆配(compact, d, p, positions);
}

bool hit_n_dan_pei_n(const QString& number, const QVariantList& dan_digits,
                     const QVariantList& pei_digits, const std::vector<int>& positions) {
  const QString compact = 检查号码(number);
  const auto dan = 检查数字组(dan_digits, QStringLiteral("胆码组"));
  const auto pei = 检查数字组(pei_digits, QStringLiteral("配码组"));
  检查位置(positions);
  return 命中N胆配N(compact, 掩码(dan), 掩码(pei), positions);
}

long long count_dan_pei(const QVariant& star, const QVariant& dan, const QVariant& pei) {
  const int s = 检查星级(star);
  return 胆配注数(s, 检查数字(dan, QStringLiteral("胆码")), 检查数字(pei, QStringLiteral("配码")));
}

long long count_n_dan_pei_n(const QVariant& star, const QVariantList& dan_digits,
                            const QVariantList& pei_digits) {
  const int s = 检查星级(star);
  return N胆配N注数(s, 检查数字组(dan_digits, QStringLiteral("胆码组")),
                    检查数字组(pei_digits, QStringLiteral("配码组")));
}

double cycle_dan_pei(const QVariant& star, const QVariant& dan, const QVariant& pei) {
  return 周期(检查星级(star), count_dan_pei(star, dan, pei));
}

double cycle_n_dan_pei_n(const QVariant& star, const QVariantList& dan_digits,
                         const QVariantList& pei_digits) {
  return 周期(检查星级(star), count_n_dan_pei_n(star, dan_digits, pei_digits));
}

// The star is only validated here. Digits and positions are checked inside the lambda for each
// entry visited, so an empty history returns 0 without checking them.
long long miss_count_dan_pei(const QStringList& history, const QVariant& star, const QVariant& dan,
                             const QVariant& pei, const std::vector<int>& positions) {
  检查星级(star);
  return 遗漏(history, [&](const QString& n) { return hit_dan_pei(n, dan, pei, positions); });
}

long long miss_count_n_dan_pei_n(const QStringList& history, const QVariant& star,
                                 const QVariantList& dan_digits, const QVariantList& pei_digits,
                                 const std::vector<int>& positions) {
  检查星级(star);
  return 遗漏(history, [&](const QString& n) {
    return hit_n_dan_pei_n(n, dan_digits, pei_digits, positions);
  });
}

bool last_hit_dan_pei(const QStringList& history, const QVariant& star, const QVariant& dan,
                      const QVariant& pei, const std::vector<int>& positions) {
  检查星级(star);
  // The emptiness test must come first, because front() requires an entry.
  return !history.isEmpty() && hit_dan_pei(history.front(), dan, pei, positions);
}

bool last_hit_n_dan_pei_n(const QStringList& history, const QVariant& star,
                          const QVariantList& dan_digits, const QVariantList& pei_digits,
                          const std::vector<int>& positions) {
  检查星级(star);
  return !history.isEmpty() && hit_n_dan_pei_n(history.front(), dan_digits, pei_digits, positions);
}

namespace {
// Infinity skips the rounding and reaches the result unchanged; 1000 / 54 is shown as 18.519. The
// cycle functions themselves return the unrounded value.
double 显示周期(double cycle) {
  return std::isinf(cycle) ? cycle : py_math::round_half_even(cycle, 3);
}
}  // namespace

胆配分析结果 analyze_dan_pei(const QStringList& history, const QVariant& star, const QVariant& dan,
                             const QVariant& pei, const std::vector<int>& positions) {
  胆配分析结果 out;
  out.star = 检查星级(star);
  out.dan = 检查数字(dan, QStringLiteral("胆码"));
  out.pei = 检查数字(pei, QStringLiteral("配码"));
  out.name = 星级名称(out.star) + QStringLiteral("【胆%1配%2】").arg(out.dan).arg(out.pei);
  out.count = 胆配注数(out.star, out.dan, out.pei);
  out.cycle = 显示周期(周期(out.star, out.count));
  // Passes on the already checked ints, which convert back to QVariant and pass the same checks
  // again for each draw.
  out.miss = miss_count_dan_pei(history, out.star, out.dan, out.pei, positions);
  out.last_hit = last_hit_dan_pei(history, out.star, out.dan, out.pei, positions);
  return out;
}

N胆配N分析结果 analyze_n_dan_pei_n(const QStringList& history, const QVariant& star,
                                   const QVariantList& dan_digits, const QVariantList& pei_digits,
                                   const std::vector<int>& positions) {
  N胆配N分析结果 out;
  out.star = 检查星级(star);
  out.dan_digits = 检查数字组(dan_digits, QStringLiteral("胆码组"));
  out.pei_digits = 检查数字组(pei_digits, QStringLiteral("配码组"));
  out.name = 星级名称(out.star) + QStringLiteral("【") + N胆配N标签(dan_digits, pei_digits) +
             QStringLiteral("】");
  out.count = N胆配N注数(out.star, out.dan_digits, out.pei_digits);
  out.cycle = 显示周期(周期(out.star, out.count));
  // The raw digit lists are handed on and deduplicated again per draw; the masks come out the same
  // as for the stored digits.
  out.miss = miss_count_n_dan_pei_n(history, out.star, dan_digits, pei_digits, positions);
  out.last_hit = last_hit_n_dan_pei_n(history, out.star, dan_digits, pei_digits, positions);
  return out;
}

}  // namespace 胆码配胆码分析
