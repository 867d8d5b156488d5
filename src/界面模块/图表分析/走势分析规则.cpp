/*
 * Classifies drawn digits into the texts the trend tables show, and picks a partition's colour and
 * hit style from the ending of its name. Small predicates decide about one digit, 形态 strings their
 * answers together in position order, and 次数分布 reduces a group to its repeat counts, from which
 * the three-digit and 组选 types are read. The colour half compares name endings because partition
 * names carry the chosen position in front. No state is kept between calls apart from constant
 * tables built on first use.
 */
#include "界面模块/图表分析/走势分析规则.h"

#include "界面模块/通用组件/走势图配色.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace 走势分析规则 {

namespace {

bool 是大(int d) { return d >= 5; }
bool 是奇(int d) { return d % 2 != 0; }
// 1 counts as 质 here, which leaves 0, 4, 6, 8 and 9 as 合.
bool 是质(int d) { return d == 1 || d == 2 || d == 3 || d == 5 || d == 7; }
// The 阴 and 曲 tests take the character instead of the value. A null QChar is in neither set, so it
// comes out as 阳 and 直.
bool 是阴(QChar c) { return QStringLiteral("03467").contains(c); }
bool 是曲(QChar c) { return QStringLiteral("03689").contains(c); }

// Builds one character per digit, so 7 and 2 tested with 是大 give 大小. Exactly one of the two tests
// is passed: by_digit wins when it is set, otherwise by_char must not be null.
QString 形态(std::span<const int> digits, const QString& text, QChar yes, QChar no,
             bool (*by_digit)(int), bool (*by_char)(QChar)) {
  QString out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The text may be shorter than the digit list; a position past its end is tested as a null
    // character instead of being read out of bounds.
    const bool hit = by_digit != nullptr
                         ? by_digit(digits[i])
                         : by_char(i < static_cast<std::size_t>(text.size()) ? text[i] : QChar());
    out.append(hit ? yes : no);
  }
  return out;
}

// Gives how often each distinct digit occurs, largest count first: 3, 7, 3 becomes {2, 1}. The
// descending order makes the result independent of digit positions, and 计算组选 relies on it when it
// compares whole vectors. Values outside 0 to 9 are not counted.
std::vector<int> 次数分布(std::span<const int> digits) {
  std::array<int, 10> counts{};
  for (int d : digits) {
    if (d >= 0 && d <= 9) {
      ++counts[static_cast<std::size_t>(d)];
    }
  }
  std::vector<int> out;
  for (int c : counts) {
    if (c > 0) {
      out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end(), std::greater<>());
  return out;
}

// Partition endings and their hit colours, in lookup order.
const std::vector<std::pair<QString, QString>>& 命中颜色映射() {
  using C = 走势图配色;
  // The first matching ending wins, so an ending that is the tail of another one has to be placed
  // after it.
  static const std::vector<std::pair<QString, QString>> map{
      {QStringLiteral("号码分布"), C::命中默认}, {QStringLiteral("012路"), C::零路色},
      {QStringLiteral("大小"), C::命中青色},     {QStringLiteral("单双"), C::命中绿色},
      {QStringLiteral("质合"), C::命中青色},     {QStringLiteral("阴阳"), C::命中绿色},
      {QStringLiteral("曲直"), C::命中青色},     {QStringLiteral("振幅"), C::命中浅蓝},
      {QStringLiteral("大小比"), C::命中青色},   {QStringLiteral("奇偶比"), C::命中绿色},
      {QStringLiteral("质合比"), C::命中青色},   {QStringLiteral("阴阳比"), C::命中绿色},
      {QStringLiteral("曲直比"), C::命中青色},   {QStringLiteral("跨度"), C::命中浅蓝},
      {QStringLiteral("和尾"), C::命中红色},     {QStringLiteral("指标"), C::命中金色},
      {QStringLiteral("组选"), C::命中紫色},     {QStringLiteral("二星形态"), C::命中紫色},
      {QStringLiteral("三星形态"), C::命中紫色}, {QStringLiteral("大小形态"), C::命中青色},
      {QStringLiteral("奇偶形态"), C::命中绿色}, {QStringLiteral("质合形态"), C::命中青色},
      {QStringLiteral("阴阳形态"), C::命中绿色}, {QStringLiteral("曲直形态"), C::命中青色},
      {QStringLiteral("0路个数"), C::零路色},    {QStringLiteral("1路个数"), C::命中浅蓝},
      {QStringLiteral("2路个数"), C::命中红色}};
  return map;
}

}  // namespace

// The values are the same words that name the columns of the one-digit partitions. For 7 they are
// 1路, 大, 单, 质, 阴 and 直. With an empty text the character is derived from the number, which
// therefore has to be 0 to 9.
属性表 计算一星基础属性(int 号码, const QString& 号码文本) {
  const QChar c = 号码文本.isEmpty() ? QChar(u'0' + 号码) : 号码文本[0];
  return {{QStringLiteral("012路"), QString::number(号码 % 3) + QStringLiteral("路")},
          {QStringLiteral("大小"), 是大(号码) ? QStringLiteral("大") : QStringLiteral("小")},
          {QStringLiteral("单双"), 是奇(号码) ? QStringLiteral("单") : QStringLiteral("双")},
          {QStringLiteral("质合"), 是质(号码) ? QStringLiteral("质") : QStringLiteral("合")},
          {QStringLiteral("阴阳"), 是阴(c) ? QStringLiteral("阴") : QStringLiteral("阳")},
          {QStringLiteral("曲直"), 是曲(c) ? QStringLiteral("曲") : QStringLiteral("直")}};
}

属性表 计算二星组合形态(std::span<const int> 号码列表, const QString& 号码文本) {
  return {{QStringLiteral("大小形态"), 形态(号码列表, 号码文本, u'大', u'小', 是大, nullptr)},
          {QStringLiteral("奇偶形态"), 形态(号码列表, 号码文本, u'奇', u'偶', 是奇, nullptr)},
          {QStringLiteral("质合形态"), 形态(号码列表, 号码文本, u'质', u'合', 是质, nullptr)},
          {QStringLiteral("阴阳形态"), 形态(号码列表, 号码文本, u'阴', u'阳', nullptr, 是阴)},
          {QStringLiteral("曲直形态"), 形态(号码列表, 号码文本, u'曲', u'直', nullptr, 是曲)}};
}

QString 计算二星形态(std::span<const int> 号码列表) {
  if (号码列表.size() < 2) {
    return {};
  }
  // Position order matters here: 3, 8 is 上山 while 8, 3 is 下山. Digits after the second are not
  // looked at.
  if (号码列表[0] == 号码列表[1]) {
    return QStringLiteral("对子");
  }
  return 号码列表[0] < 号码列表[1] ? QStringLiteral("上山") : QStringLiteral("下山");
}

QString 计算三星形态(std::span<const int> 号码列表) {
  if (号码列表.size() < 3) {
    return {};
  }
  // The number of distinct digits decides: 2, 2, 8 has two and is 组三, and 2, 5, 8 has three and is
  // 组六.
  switch (次数分布(号码列表).size()) {
    case 1:
      return QStringLiteral("豹子");
    case 2:
      return QStringLiteral("组三");
    default:
      return QStringLiteral("组六");
  }
}

// Looks the repeat counts up among the shapes for that many digits: 1, 1, 2, 2, 9 gives {2, 2, 1}
// and so 组选30. Other group sizes give an empty text. The names have to stay equal to those from
// 获取组选列表, which become the column names.
QString 计算组选(std::span<const int> 号码列表) {
  const std::vector<int> counts = 次数分布(号码列表);
  using V = std::vector<int>;
  if (号码列表.size() == 5) {
    static const std::vector<std::pair<V, QString>> five{
        {{5}, QStringLiteral("豹子")},
        {{4, 1}, QStringLiteral("组选5")},
        {{3, 2}, QStringLiteral("组选10")},
        {{3, 1, 1}, QStringLiteral("组选20")},
        {{2, 2, 1}, QStringLiteral("组选30")},
        {{2, 1, 1, 1}, QStringLiteral("组选60")},
        {{1, 1, 1, 1, 1}, QStringLiteral("组选120")}};
    for (const auto& [shape, name] : five) {
      if (shape == counts) {
        return name;
      }
    }
  } else if (号码列表.size() == 4) {
    static const std::vector<std::pair<V, QString>> four{{{4}, QStringLiteral("豹子")},
                                                         {{3, 1}, QStringLiteral("组选4")},
                                                         {{2, 2}, QStringLiteral("组选6")},
                                                         {{2, 1, 1}, QStringLiteral("组选12")},
                                                         {{1, 1, 1, 1}, QStringLiteral("组选24")}};
    for (const auto& [shape, name] : four) {
      if (shape == counts) {
        return name;
      }
    }
  }
  return {};
}

QSet<QString> 获取重复号码集合(std::span<const int> 号码列表) {
  std::array<int, 10> counts{};
  QSet<QString> out;
  for (int d : 号码列表) {
    // Testing for exactly 2 inserts a digit once, at its second occurrence, however often it
    // follows. The range test comes first and guards the array index.
    if (d >= 0 && d <= 9 && ++counts[static_cast<std::size_t>(d)] == 2) {
      out.insert(QString::number(d));
    }
  }
  return out;
}

QStringList 获取组选列表(int 星级) {
  if (星级 == 5) {
    return {QStringLiteral("豹子"),   QStringLiteral("组选5"),  QStringLiteral("组选10"),
            QStringLiteral("组选20"), QStringLiteral("组选30"), QStringLiteral("组选60"),
            QStringLiteral("组选120")};
  }
  if (星级 == 4) {
    return {QStringLiteral("豹子"), QStringLiteral("组选4"), QStringLiteral("组选6"),
            QStringLiteral("组选12"), QStringLiteral("组选24")};
  }
  return {};
}

// Matches by ending, so 万千大小形态 takes the colour of 大小形态; a name with no known ending gets the
// default hit colour.
QString 获取命中颜色(const QString& 分区名称) {
  for (const auto& [ending, colour] : 命中颜色映射()) {
    if (分区名称.endsWith(ending)) {
      return colour;
    }
  }
  return 走势图配色::命中默认;
}

QString 获取号码分布圆球颜色(const QString& 分区名称, const QString& 列名,
                             const QSet<QString>& 重复号码集合) {
  // The repeat colour applies in the 号码分布 partition alone, where the column name is the digit
  // itself and can be looked up in the set.
  if (分区名称.endsWith(QStringLiteral("号码分布")) && 重复号码集合.contains(列名)) {
    return 走势图配色::重复号码色;
  }
  return 获取命中颜色(分区名称);
}

QString 获取整格高亮色(const QString& 命中色) { return 走势图配色::整格高亮(命中色); }

bool 是否圆球分区(const QString& 分区名称) {
  static const QStringList endings{QStringLiteral("号码分布"), QStringLiteral("跨度"),
                                   QStringLiteral("和尾"),     QStringLiteral("012路"),
                                   QStringLiteral("振幅"),     QStringLiteral("0路个数"),
                                   QStringLiteral("1路个数"),  QStringLiteral("2路个数")};
  return std::any_of(endings.begin(), endings.end(),
                     [&](const QString& e) { return 分区名称.endsWith(e); });
}

}  // namespace 走势分析规则
