#include "数据模块/彩票分类规则计算器.h"

#include <algorithm>
#include <array>

namespace {

using 规则 = 彩票分类规则计算器::规则;

constexpr std::array<bool, 10> 质表 = {false, true,  true, true,  false,
                                       true,  false, true, false, false};  // 1 counts as prime
constexpr std::array<bool, 10> 阴表 = {true,  false, false, true,  true,
                                       false, true,  true,  false, false};
constexpr std::array<bool, 10> 曲表 = {true,  false, false, true, false,
                                       false, true,  false, true, true};

bool 是数字字符(QChar c) { return c >= u'0' && c <= u'9'; }

// Attribute labels by character; yin and curved are defined on the character.
const QString& 大小(int d) {
  static const QString 大 = QStringLiteral("大"), 小 = QStringLiteral("小");
  return d >= 5 ? 大 : 小;
}
const QString& 单双(int d) {
  static const QString 单 = QStringLiteral("单"), 双 = QStringLiteral("双");
  return d % 2 != 0 ? 单 : 双;
}
const QString& 质合(int d) {
  static const QString 质 = QStringLiteral("质"), 合 = QStringLiteral("合");
  return 质表[d] ? 质 : 合;
}
const QString& 阴阳(int c) {
  static const QString 阴 = QStringLiteral("阴"), 阳 = QStringLiteral("阳");
  return c >= 0 && 阴表[c] ? 阴 : 阳;
}
const QString& 曲直(int c) {
  static const QString 曲 = QStringLiteral("曲"), 直 = QStringLiteral("直");
  return c >= 0 && 曲表[c] ? 曲 : 直;
}

// c is the digit value of the character (or -1 for a non-digit character).
void 加入属性(分类标签集合& out, int d, int c) {
  out.insert(大小(d));
  out.insert(单双(d));
  out.insert(质合(d));
  out.insert(阴阳(c));
  out.insert(曲直(c));
}

int 字符值(const QString& text, qsizetype i, int fallback) {
  if (i < 0 || i >= text.size()) return fallback;
  const QChar c = text[i];
  return 是数字字符(c) ? c.unicode() - u'0' : -1;
}

QString 比值(int a, int b, const char16_t* first, const char16_t* second) {
  return QString::number(a) + QString::fromUtf16(first) + QString::number(b) +
         QString::fromUtf16(second);
}

QString 连号(const int* 数字, int 个数) {
  std::array<bool, 10> 有{};
  bool 任一 = false;
  for (int i = 0; i < 个数; ++i) {
    if (数字[i] >= 0 && 数字[i] <= 9) {
      有[数字[i]] = true;
      任一 = true;
    }
  }
  if (!任一) return QStringLiteral("无连");
  int 最长 = 1;
  for (int start = 0; start < 10; ++start) {
    if (!有[start]) continue;
    int run = 1;
    int next = (start + 1) % 10;
    while (next != start && 有[next]) {
      ++run;
      next = (next + 1) % 10;
    }
    最长 = std::max(最长, run);
  }
  if (最长 < 2) return QStringLiteral("无连");
  return QString::number(最长) + QStringLiteral("连");
}

QString 组选(const int* 数字, int 个数, int 位数) {
  std::array<int, 10> counts{};
  int total = 0;
  for (int i = 0; i < 个数; ++i) {
    if (数字[i] >= 0 && 数字[i] <= 9) {
      ++counts[数字[i]];
      ++total;
    }
  }
  // Only a cut of exactly 位数 digits has a group name.
  if (total != 位数) return QString();
  std::array<int, 10> sorted = counts;
  std::sort(sorted.begin(), sorted.end(), std::greater<int>());
  // The pattern as a number: counts in descending order, one decimal place each.
  int pattern = 0;
  for (int c : sorted) {
    if (c == 0) break;
    pattern = pattern * 10 + c;
  }
  if (位数 == 5) {
    switch (pattern) {
      case 5:
        return QStringLiteral("豹子");
      case 41:
        return QStringLiteral("组选5");
      case 32:
        return QStringLiteral("组选10");
      case 311:
        return QStringLiteral("组选20");
      case 221:
        return QStringLiteral("组选30");
      case 2111:
        return QStringLiteral("组选60");
      case 11111:
        return QStringLiteral("组选120");
      default:
        return QString();
    }
  }
  if (位数 == 4) {
    switch (pattern) {
      case 4:
        return QStringLiteral("豹子");
      case 31:
        return QStringLiteral("组选4");
      case 22:
        return QStringLiteral("组选6");
      case 211:
        return QStringLiteral("组选12");
      case 1111:
        return QStringLiteral("组选24");
      default:
        return QString();
    }
  }
  return QString();
}

void 加入二星(分类标签集合& out, int a, int ca, int b, int cb) {
  out.insert(大小(a) + 大小(b));
  out.insert(单双(a) + 单双(b));
  out.insert(质合(a) + 质合(b));
  out.insert(阴阳(ca) + 阴阳(cb));
  out.insert(曲直(ca) + 曲直(cb));
}

}  // namespace

彩票分类规则计算器::规则 彩票分类规则计算器::解析分类名称(const QString& name) {
  static const QStringList 属性名 = {
      QStringLiteral("一星形态"), QStringLiteral("单"), QStringLiteral("双"), QStringLiteral("合"),
      QStringLiteral("大"),       QStringLiteral("小"), QStringLiteral("曲"), QStringLiteral("直"),
      QStringLiteral("质"),       QStringLiteral("阳"), QStringLiteral("阴")};
  if (属性名.contains(name)) return 规则::数字属性;
  if (name == u"和值单双" || name == u"和值大小") return 规则::和值大小单双;
  if (name == u"和值012路") return 规则::和值012路;
  if (name == u"和尾012路") return 规则::和尾012路;
  if (name == u"和尾号码") return 规则::和尾号码;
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
  for (int index : *位置索引列表) {
    if (index >= 0 && index < compact.size()) out.append(compact[index]);
  }
  return out;
}

分类标签集合 彩票分类规则计算器::分类(const int* 数字, int n, 规则 规则值) {
  分类标签集合 out;
  if (n <= 0) return out;
  int sum = 0, lo = 9, hi = 0;
  for (int i = 0; i < n; ++i) {
    sum += 数字[i];
    lo = std::min(lo, 数字[i]);
    hi = std::max(hi, 数字[i]);
  }
  const int span = hi - lo;
  auto count_if = [&](auto pred) {
    int a = 0;
    for (int i = 0; i < n; ++i) a += pred(数字[i]) ? 1 : 0;
    return a;
  };
  switch (规则值) {
    case 规则::数字属性:
      for (int i = 0; i < n; ++i) 加入属性(out, 数字[i], 数字[i]);
      break;
    case 规则::和值大小单双:
      out.insert(2 * sum >= 9 * n + 1 ? QStringLiteral("大") : QStringLiteral("小"));
      out.insert(sum % 2 != 0 ? QStringLiteral("单") : QStringLiteral("双"));
      break;
    case 规则::和值012路:
      out.insert(QString::number(sum % 3) + QStringLiteral("路"));
      break;
    case 规则::和尾012路:
      out.insert(QString::number(sum % 10 % 3) + QStringLiteral("路"));
      break;
    case 规则::和尾号码:
      out.insert(QString::number(sum % 10));
      break;
    case 规则::和尾属性:
      加入属性(out, sum % 10, sum % 10);
      break;
    case 规则::跨度:
      out.insert(QString::number(span));
      break;
    case 规则::跨度012路:
      out.insert(QString::number(span % 3) + QStringLiteral("路"));
      break;
    case 规则::大小比: {
      const int a = count_if([](int d) { return d >= 5; });
      out.insert(比值(a, n - a, u"大", u"小"));
      break;
    }
    case 规则::单双比: {
      const int a = count_if([](int d) { return d % 2 != 0; });
      out.insert(比值(a, n - a, u"单", u"双"));
      break;
    }
    case 规则::质合比: {
      const int a = count_if([](int d) { return 质表[d]; });
      out.insert(比值(a, n - a, u"质", u"合"));
      break;
    }
    case 规则::阴阳比: {
      const int a = count_if([](int d) { return 阴表[d]; });
      out.insert(比值(a, n - a, u"阴", u"阳"));
      break;
    }
    case 规则::曲直比: {
      const int a = count_if([](int d) { return 曲表[d]; });
      out.insert(比值(a, n - a, u"曲", u"直"));
      break;
    }
    case 规则::连号形态:
      out.insert(连号(数字, n));
      break;
    case 规则::三星形态: {
      std::array<bool, 10> seen{};
      int distinct = 0;
      for (int i = 0; i < n; ++i) {
        if (!seen[数字[i]]) {
          seen[数字[i]] = true;
          ++distinct;
        }
      }
      out.insert(distinct == 1   ? QStringLiteral("豹子")
                 : distinct == 2 ? QStringLiteral("组三")
                                 : QStringLiteral("组六"));
      break;
    }
    case 规则::四星组选:
      out.insert(组选(数字, n, 4));
      break;
    case 规则::五星组选:
      out.insert(组选(数字, n, 5));
      break;
    case 规则::二星形态:
      if (n >= 2) {
        加入二星(out, 数字[0], 数字[0], 数字[1], 数字[1]);
        out.insert(数字[0] > 数字[1]   ? QStringLiteral("龙")
                   : 数字[0] < 数字[1] ? QStringLiteral("虎")
                                       : QStringLiteral("和"));
      }
      break;
    case 规则::未知:
      break;
  }
  return out;
}

分类标签集合 彩票分类规则计算器::计算当期分类集合(const QString& 开奖号码, const QString& 分类名称,
                                                  const 位置索引列表类型& 位置索引列表) const {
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
  分类标签集合 out;
  for (std::size_t i = 0; i < 号码列表.size(); ++i) {
    const int d = 号码列表[i];
    if (d < 0 || d > 9) continue;
    加入属性(out, d, 字符值(号码文本, static_cast<qsizetype>(i), d));
  }
  return out;
}

分类标签集合 彩票分类规则计算器::计算单数字属性集合(int 号码, const QString& 号码文本) const {
  分类标签集合 out;
  if (号码 < 0 || 号码 > 9) return out;
  加入属性(out, 号码, 号码文本.isEmpty() ? 号码 : 字符值(号码文本, 0, 号码));
  return out;
}

分类标签集合 彩票分类规则计算器::计算二星形态集合(const std::vector<int>& 号码列表,
                                                  const QString& 号码文本) const {
  分类标签集合 out;
  if (号码列表.size() < 2) return out;
  const int a = 号码列表[0], b = 号码列表[1];
  if (a < 0 || a > 9 || b < 0 || b > 9) return out;
  加入二星(out, a, 字符值(号码文本, 0, a), b, 字符值(号码文本, 1, b));
  return out;
}

QString 彩票分类规则计算器::计算连号形态(const std::vector<int>& 号码列表) const {
  return 连号(号码列表.data(), static_cast<int>(号码列表.size()));
}

QString 彩票分类规则计算器::计算组选名称(const std::vector<int>& 号码列表, int 位数) const {
  return 组选(号码列表.data(), static_cast<int>(号码列表.size()), 位数);
}
