/*
 * Sorts the digits of a lottery draw into classification labels such as 大, 2路 or 3大2小. A
 * classification name is resolved to a 规则, 分类编码 turns digits plus rule into compact numeric codes,
 * and 标签文本 turns a code back into text. Loops over many draws can stop at the codes, while the
 * methods that return label sets convert them at the end. Codes and texts are tied together only
 * by the family numbers and the fixed order of the label tables, so both sides must change
 * together.
 */
#include "数据模块/彩票分类规则计算器.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <bit>

namespace 彩票分类规则计算器_文件 {

using 规则 = 彩票分类规则计算器::规则;
using 标签码 = 彩票分类规则计算器::标签码;
using 标签码集 = 彩票分类规则计算器::标签码集;

constexpr std::array<bool, 10> 质表 = {false, true,  true, true,  false,
                                       true,  false, true, false, false};  // 1 counts as prime
constexpr std::array<bool, 10> 阴表 = {true,  false, false, true,  true,
                                       false, true,  true,  false, false};
constexpr std::array<bool, 10> 曲表 = {true,  false, false, true, false,
                                       false, true,  false, true, true};

// Label families; a code is family << 24 | value.
enum 族 : 标签码 {
  属性 = 1,   // value: index into 属性文本
  路 = 2,     // value: 0..2
  数值 = 3,   // value: the number itself
  比 = 4,     // 4..8 by ratio kind; value: a << 12 | b
  连 = 9,     // value: the longest run
  三星 = 10,  // 0 豹子, 1 组三, 2 组六
  组选 = 11,  // value: index into 组选文本
  二星 = 12,  // value: kind * 4 + first * 2 + second
  龙虎 = 13,  // 0 龙, 1 虎, 2 和
};

// The value must stay below 1 << 24, or it would spill into the family bits. For example 码(路, 2)
// is 0x02000002.
constexpr 标签码 码(标签码 family, 标签码 value) { return family << 24 | value; }

// 大 小 单 双 质 合 阴 阳 曲 直: pairs of (first, second) per attribute kind.
const std::array<QString, 10>& 属性文本() {
  // Looked up at kind * 2 + bit, so the order must match the five entries of 属性位: kind 1 with bit
  // 1 is index 3, 双.
  static const std::array<QString, 10> texts = {
      QStringLiteral("大"), QStringLiteral("小"), QStringLiteral("单"), QStringLiteral("双"),
      QStringLiteral("质"), QStringLiteral("合"), QStringLiteral("阴"), QStringLiteral("阳"),
      QStringLiteral("曲"), QStringLiteral("直")};
  return texts;
}

const QStringList& 组选文本() {
  // 组选序号 returns positions in this list. Index 1 serves both four and five digits, 2 to 5 are
  // four-digit patterns and 6 to 11 five-digit ones, so reordering the list breaks those returns.
  static const QStringList texts = {QString(),
                                    QStringLiteral("豹子"),
                                    QStringLiteral("组选4"),
                                    QStringLiteral("组选6"),
                                    QStringLiteral("组选12"),
                                    QStringLiteral("组选24"),
                                    QStringLiteral("组选5"),
                                    QStringLiteral("组选10"),
                                    QStringLiteral("组选20"),
                                    QStringLiteral("组选30"),
                                    QStringLiteral("组选60"),
                                    QStringLiteral("组选120")};
  return texts;
}

bool 是数字字符(QChar c) { return c >= u'0' && c <= u'9'; }

// For each attribute kind, 0 when the digit takes the first label. Yin and
// curved are defined on the character: c is its digit value, or -1 for a
// character that is not a digit.
std::array<int, 5> 属性位(int d, int c) {
  // The test on c comes before the table lookup because -1 would index outside the array; such a
  // character takes the second labels, 阳 and 直. d has no such test and must be 0 to 9.
  return {d >= 5 ? 0 : 1, d % 2 != 0 ? 0 : 1, 质表[d] ? 0 : 1, c >= 0 && 阴表[c] ? 0 : 1,
          c >= 0 && 曲表[c] ? 0 : 1};
}

void 加入属性(标签码集& out, int d, int c) {
  const auto bits = 属性位(d, c);
  // Digit 7 adds the values 0, 2, 4, 6 and 9, that is 大 单 质 阴 直. 加入 drops repeats, so at most ten
  // codes result however many digits are added.
  for (int kind = 0; kind < 5; ++kind) out.加入(码(属性, kind * 2 + bits[kind]));
}

void 加入二星(标签码集& out, int a, int ca, int b, int cb) {
  const auto first = 属性位(a, ca), second = 属性位(b, cb);
  // Packs the bits of both digits into one value per kind. For 7 and 2, kind 1 gives 4 + 0 + 1 =
  // 5, which 标签文本 unpacks to 单双.
  for (int kind = 0; kind < 5; ++kind)
    out.加入(码(二星, kind * 4 + first[kind] * 2 + second[kind]));
}

int 字符值(const QString& text, qsizetype i, int fallback) {
  // A missing character falls back to the caller's number, whereas one that is present but not a
  // digit gives -1.
  if (i < 0 || i >= text.size()) return fallback;
  const QChar c = text[i];
  return 是数字字符(c) ? c.unicode() - u'0' : -1;
}

int 最长连号(const int* 数字, int 个数) {
  std::array<bool, 10> 有{};
  bool 任一 = false;
  for (int i = 0; i < 个数; ++i) {
    if (数字[i] >= 0 && 数字[i] <= 9) {
      有[数字[i]] = true;
      任一 = true;
    }
  }
  if (!任一) return 0;
  int 最长 = 1;
  for (int start = 0; start < 10; ++start) {
    if (!有[start]) continue;
    int run = 1;
    int next = (start + 1) % 10;  // 9 is followed by 0
    // With all ten digits present no gap ends the walk; coming back to start does, with a run of
    // 10. The digits 8, 9, 0, 1 give 4 when counted from 8.
    while (next != start && 有[next]) {
      ++run;
      next = (next + 1) % 10;
    }
    最长 = std::max(最长, run);
  }
  return 最长;
}

// Index into 组选文本; 0 (the empty text) for any other pattern or 位数.
int 组选序号(const int* 数字, int 个数, int 位数) {
  std::array<int, 10> counts{};
  int total = 0;
  for (int i = 0; i < 个数; ++i) {
    if (数字[i] >= 0 && 数字[i] <= 9) {
      ++counts[数字[i]];
      ++total;
    }
  }
  if (total != 位数) return 0;
  // Sorting makes the pattern independent of which digits repeat: 3, 3, 7, 7, 1 has the counts 2,
  // 2, 1, hence pattern 221 and, for five digits, index 9, 组选30.
  std::sort(counts.begin(), counts.end(), std::greater<int>());
  int pattern = 0;  // counts in descending order, one decimal place each
  for (int c : counts) {
    if (c == 0) break;
    pattern = pattern * 10 + c;
  }
  if (位数 == 5) {
    switch (pattern) {
      case 5:
        return 1;
      case 41:
        return 6;
      case 32:
        return 7;
      case 311:
        return 8;
      case 221:
        return 9;
      case 2111:
        return 10;
      case 11111:
        return 11;
      default:
        return 0;
    }
  }
  if (位数 == 4) {
    switch (pattern) {
      case 4:
        return 1;
      case 31:
        return 2;
      case 22:
        return 3;
      case 211:
        return 4;
      case 1111:
        return 5;
      default:
        return 0;
    }
  }
  return 0;
}

QString 连号文本(int longest) {
  if (longest < 2) return QStringLiteral("无连");
  return QString::number(longest) + QStringLiteral("连");
}

分类标签集合 转集合(const 标签码集& codes) {
  分类标签集合 out;
  out.reserve(codes.size);
  for (标签码 code : codes) out.insert(彩票分类规则计算器::标签文本(code));
  return out;
}

}  // namespace 彩票分类规则计算器_文件

// Keeps insertion order and ignores a code already present. Once the array is full a further code
// is dropped silently; the rules here add ten codes at most, so a rule that can add more than 16
// needs a larger array.
void 彩票分类规则计算器::标签码集::加入(标签码 code) {
  for (int i = 0; i < size; ++i) {
    if (codes[static_cast<std::size_t>(i)] == code) return;
  }
  if (size < static_cast<int>(codes.size())) codes[static_cast<std::size_t>(size++)] = code;
}

QString 彩票分类规则计算器::标签文本(标签码 code) {
  using namespace 彩票分类规则计算器_文件;
  const 标签码 family = code >> 24, value = code & 0xFFFFFF;
  switch (family) {
    case 属性:
      return 属性文本()[value % 10];
    case 路:
      return QString::number(value) + QStringLiteral("路");
    case 数值:
      return QString::number(value);
    case 连:
      return 连号文本(static_cast<int>(value));
    case 三星:
      return value == 0   ? QStringLiteral("豹子")
             : value == 1 ? QStringLiteral("组三")
                          : QStringLiteral("组六");
    case 组选:
      return 组选文本().value(static_cast<qsizetype>(value));
    case 二星: {
      const 标签码 kind = value / 4, first = (value / 2) % 2, second = value % 2;
      return 属性文本()[kind * 2 + first] + 属性文本()[kind * 2 + second];
    }
    case 龙虎:
      return value == 0   ? QStringLiteral("龙")
             : value == 1 ? QStringLiteral("虎")
                          : QStringLiteral("和");
    default:
      break;
  }
  // The five ratio families share one format, so they are handled as a range after the switch.
  // Family 4 with value 3 << 12 | 2 reads 3大2小.
  if (family >= 比 && family < 比 + 5) {
    static const char16_t* const names[5][2] = {
        {u"大", u"小"}, {u"单", u"双"}, {u"质", u"合"}, {u"阴", u"阳"}, {u"曲", u"直"}};
    const auto& pair = names[family - 比];
    return QString::number(value >> 12) + QString::fromUtf16(pair[0]) +
           QString::number(value & 0xFFF) + QString::fromUtf16(pair[1]);
  }
  return QString();
}

彩票分类规则计算器::规则 彩票分类规则计算器::解析分类名称(const QString& name) {
  static const QStringList 属性名 = {
      QStringLiteral("一星形态"), QStringLiteral("单"), QStringLiteral("双"), QStringLiteral("合"),
      QStringLiteral("大"),       QStringLiteral("小"), QStringLiteral("曲"), QStringLiteral("直"),
      QStringLiteral("质"),       QStringLiteral("阳"), QStringLiteral("阴")};
  // These names all lead to the same rule, which yields every attribute of the digits; asking for
  // 单 does not limit the result to 单, so the caller has to look for the label it wants.
  if (属性名.contains(name)) return 规则::数字属性;
  if (name == u"和值单双" || name == u"和值大小") return 规则::和值大小单双;
  if (name == u"和值012路") return 规则::和值012路;
  if (name == u"和尾012路") return 规则::和尾012路;
  if (name == u"和尾号码") return 规则::和尾号码;
  // Must follow the exact 和尾 names above, since the prefix matches them too and would hide them.
  if (name.startsWith(u"和尾")) return 规则::和尾属性;
  if (name == u"跨度") return 规则::跨度;
  if (name == u"跨度012路") return 规则::跨度012路;
  if (name == u"大小比") return 规则::大小比;
  if (name == u"单双比") return 规则::单双比;
  if (name == u"质合比") return 规则::质合比;
  if (name == u"阴阳比") return 规则::阴阳比;
  if (name == u"曲直比") return 规则::曲直比;
  if (name == u"连号形态") return 规则::连号形态;
  if (name == u"三星形态") return 规则::三星形态;
  if (name == u"四星组选") return 规则::四星组选;
  if (name == u"五星组选") return 规则::五星组选;
  if (name == u"二星形态") return 规则::二星形态;
  return 规则::未知;
}

QString 彩票分类规则计算器::按位置筛选号码(const QString& 开奖号码,
                                           const 位置索引列表类型& 位置索引列表) {
  QString compact = 开奖号码;
  compact.remove(u' ');
  if (!位置索引列表) return compact;
  QString out;
  out.reserve(static_cast<qsizetype>(位置索引列表->size()));
  // Follows the order of the list and repeats a position listed twice: "1 2 3 4 5" with positions
  // 4, 0 gives 51. Indexes count characters after the spaces are gone, and those out of range are
  // skipped.
  for (int index : *位置索引列表) {
    if (index >= 0 && index < compact.size()) out.append(compact[index]);
  }
  return out;
}

void 彩票分类规则计算器::分类编码(const int* 数字, int n, 规则 规则值, 标签码集& out) {
  using namespace 彩票分类规则计算器_文件;
  // Emptied first so that a caller can reuse one set across draws; without digits it stays empty
  // under any rule.
  out.size = 0;
  if (n <= 0) return;
  int sum = 0, lo = 9, hi = 0;
  for (int i = 0; i < n; ++i) {
    sum += 数字[i];
    lo = std::min(lo, 数字[i]);
    hi = std::max(hi, 数字[i]);
  }
  const auto u = [](int v) { return static_cast<标签码>(v); };
  auto ratio = [&](int kind, auto pred) {
    int a = 0;
    for (int i = 0; i < n; ++i) a += pred(数字[i]) ? 1 : 0;
    out.加入(码(比 + u(kind), u(a) << 12 | u(n - a)));
  };
  switch (规则值) {
    case 规则::数字属性:
      for (int i = 0; i < n; ++i) 加入属性(out, 数字[i], 数字[i]);
      break;
    case 规则::和值大小单双:
      // Doubling avoids the half: for three digits the middle is 13.5, so 14 is 大 (28 >= 28) and
      // 13 is 小 (26). For two digits a sum of exactly 9 counts as 小, as 18 is below 19.
      out.加入(码(属性, 2 * sum >= 9 * n + 1 ? 0 : 1));  // the middle of 0 .. 9n
      out.加入(码(属性, sum % 2 != 0 ? 2 : 3));
      break;
    case 规则::和值012路:
      out.加入(码(路, u(sum % 3)));
      break;
    case 规则::和尾012路:
      // Takes the last digit first, so a sum of 14 gives 4 % 3 = 1, while 和值012路 gives 14 % 3 = 2.
      out.加入(码(路, u(sum % 10 % 3)));
      break;
    case 规则::和尾号码:
      out.加入(码(数值, u(sum % 10)));
      break;
    case 规则::和尾属性:
      加入属性(out, sum % 10, sum % 10);
      break;
    case 规则::跨度:
      out.加入(码(数值, u(hi - lo)));
      break;
    case 规则::跨度012路:
      out.加入(码(路, u((hi - lo) % 3)));
      break;
    case 规则::大小比:
      ratio(0, [](int d) { return d >= 5; });
      break;
    case 规则::单双比:
      ratio(1, [](int d) { return d % 2 != 0; });
      break;
    case 规则::质合比:
      ratio(2, [](int d) { return 质表[d]; });
      break;
    case 规则::阴阳比:
      ratio(3, [](int d) { return 阴表[d]; });
      break;
    case 规则::曲直比:
      ratio(4, [](int d) { return 曲表[d]; });
      break;
    case 规则::连号形态:
      out.加入(码(连, u(最长连号(数字, n))));
      break;
    case 规则::三星形态: {
      unsigned seen = 0;
      // One bit per digit value, so the bit count is the number of different digits: 3, 3, 7 sets
      // two bits and becomes 组三.
      for (int i = 0; i < n; ++i) seen |= 1u << 数字[i];
      const int distinct = std::popcount(seen);
      out.加入(码(三星, distinct == 1 ? 0 : distinct == 2 ? 1 : 2));
      break;
    }
    case 规则::四星组选:
      out.加入(码(组选, u(组选序号(数字, n, 4))));
      break;
    case 规则::五星组选:
      out.加入(码(组选, u(组选序号(数字, n, 5))));
      break;
    case 规则::二星形态:
      if (n >= 2) {
        加入二星(out, 数字[0], 数字[0], 数字[1], 数字[1]);
        out.加入(码(龙虎, 数字[0] > 数字[1] ? 0 : 数字[0] < 数字[1] ? 1 : 2));
      }
      break;
    case 规则::未知:
      break;
  }
}

分类标签集合 彩票分类规则计算器::分类(const int* 数字, int n, 规则 规则值) {
  using namespace 彩票分类规则计算器_文件;
  标签码集 codes;
  分类编码(数字, n, 规则值, codes);
  return 转集合(codes);
}

分类标签集合 彩票分类规则计算器::计算当期分类集合(const QString& 开奖号码, const QString& 分类名称,
                                                  const 位置索引列表类型& 位置索引列表) const {
  using namespace 彩票分类规则计算器_文件;
  // Positions are cut before non-digits are dropped, so such a character still holds its place and
  // does not shift the digits behind it.
  const QString cut = 按位置筛选号码(开奖号码, 位置索引列表);
  std::vector<int> digits;
  digits.reserve(static_cast<std::size_t>(cut.size()));
  for (QChar c : cut) {
    if (是数字字符(c)) digits.push_back(c.unicode() - u'0');
  }
  return 分类(digits.data(), static_cast<int>(digits.size()), 解析分类名称(分类名称));
}

分类标签集合 彩票分类规则计算器::计算号码属性分类集合(const std::vector<int>& 号码列表,
                                                      const QString& 号码文本) const {
  using namespace 彩票分类规则计算器_文件;
  标签码集 codes;
  // List and text are matched by index: the number decides size, parity and prime, the character
  // decides 阴阳 and 曲直. A skipped number leaves the later pairs aligned.
  for (std::size_t i = 0; i < 号码列表.size(); ++i) {
    const int d = 号码列表[i];
    if (d < 0 || d > 9) continue;
    加入属性(codes, d, 字符值(号码文本, static_cast<qsizetype>(i), d));
  }
  return 转集合(codes);
}

分类标签集合 彩票分类规则计算器::计算单数字属性集合(int 号码, const QString& 号码文本) const {
  using namespace 彩票分类规则计算器_文件;
  标签码集 codes;
  // Checked before 加入属性, which uses the number as a table index unguarded.
  if (号码 < 0 || 号码 > 9) return {};
  加入属性(codes, 号码, 号码文本.isEmpty() ? 号码 : 字符值(号码文本, 0, 号码));
  return 转集合(codes);
}

分类标签集合 彩票分类规则计算器::计算二星形态集合(const std::vector<int>& 号码列表,
                                                  const QString& 号码文本) const {
  using namespace 彩票分类规则计算器_文件;
  if (号码列表.size() < 2) return {};
  const int a = 号码列表[0], b = 号码列表[1];
  if (a < 0 || a > 9 || b < 0 || b > 9) return {};
  标签码集 codes;
  加入二星(codes, a, 字符值(号码文本, 0, a), b, 字符值(号码文本, 1, b));
  return 转集合(codes);
}

QString 彩票分类规则计算器::计算连号形态(const std::vector<int>& 号码列表) const {
  using namespace 彩票分类规则计算器_文件;
  return 连号文本(最长连号(号码列表.data(), static_cast<int>(号码列表.size())));
}

QString 彩票分类规则计算器::计算组选名称(const std::vector<int>& 号码列表, int 位数) const {
  using namespace 彩票分类规则计算器_文件;
  return 组选文本()[组选序号(号码列表.data(), static_cast<int>(号码列表.size()), 位数)];
}
