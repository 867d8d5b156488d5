/*
 * Turns typed or pasted text into digits, complete numbers, card texts or a digit-and-count
 * condition. Characters pass through 数字值, so full-width and ASCII digits give the same result.
 * Digit runs are cut to a fixed length and collected through a list that has a set beside it to
 * drop repeats.
 */
#include "界面模块/通用组件/趋势输入号码解析.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_set>

namespace 趋势输入号码解析 {

std::optional<int> 数字值(QChar 字符) {
  const char16_t c = 字符.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'\uFF10' && c <= u'\uFF19') return c - u'\uFF10';
  return std::nullopt;
}

int 号码长度(int 位置数量, int 星级) {
  if (位置数量 > 0) return 位置数量;
  return std::max(1, 星级);
}

namespace {

// Membership beside the ordered list keeps a long paste linear.
struct 去重列表 {
  QStringList& 列表;
  std::unordered_set<QString> 已有;

  // The set starts from the list's present content, so numbers the caller already had count as
  // repeats too.
  explicit 去重列表(QStringList& l) : 列表(l), 已有(l.cbegin(), l.cend()) {}
  void 追加(const QString& 号码) {
    if (已有.insert(号码).second) 列表.append(号码);
  }
};

void 追加片段到(const QString& 片段, int 长度, 去重列表& 结果) {
  const qsizetype n = 片段.size();
  if (长度 < 1 || n == 0) return;
  if (n == 1 && 长度 > 1) return;
  // With length 3, "123456" gives 123 and 456, while "1234" gives nothing, as its cut would be a
  // guess.
  if (n % 长度 != 0) return;
  for (qsizetype i = 0; i < n; i += 长度) 结果.追加(片段.mid(i, 长度));
}

// Normalised digit runs of the text, in order.
QStringList 数字片段(const QString& 文本) {
  QStringList 片段列表;
  QString 当前;
  for (const QChar ch : 文本) {
    if (const auto v = 数字值(ch)) {
      当前.append(QChar(u'0' + *v));
    } else if (!当前.isEmpty()) {
      片段列表.append(当前);
      当前.clear();
    }
  }
  // A run that ends the text has no separator after it to close it.
  if (!当前.isEmpty()) 片段列表.append(当前);
  return 片段列表;
}

QStringList 显式分隔切分(const QString& 文本, int 最大图数) {
  static const QRegularExpression 分隔符(QStringLiteral("[;；|]+"));
  QStringList 结果;
  for (QString 片 : 文本.split(分隔符)) {
    片 = 片.trimmed();
    const qsizetype 冒号 = 片.indexOf(QRegularExpression(QStringLiteral("[:：]")));
    // Drops a label up to the first colon: "A：123" leaves "123".
    if (冒号 >= 0) 片 = 片.mid(冒号 + 1).trimmed();
    if (片.isEmpty()) continue;
    结果.append(片);
    if (结果.size() >= 最大图数) break;
  }
  return 结果;
}

}  // namespace

void 追加号码片段(const QString& 片段, int 长度, QStringList& 号码列表) {
  去重列表 结果(号码列表);
  QString 规范;
  for (const QChar ch : 片段) {
    if (const auto v = 数字值(ch)) 规范.append(QChar(u'0' + *v));
  }
  // The sizes agree only when all characters were digits; "12a3" shrinks to three and the whole
  // fragment is refused.
  if (规范.size() == 片段.size()) 追加片段到(规范, 长度, 结果);
}

QStringList 解析完整号码(const QString& 文本, int 长度) {
  QStringList 号码列表;
  去重列表 结果(号码列表);
  for (const QString& 片段 : 数字片段(文本)) 追加片段到(片段, 长度, 结果);
  return 号码列表;
}

std::vector<int> 解析胆码数字(const QString& 文本) {
  std::vector<int> 数字;
  bool 已有[10] = {};
  for (const QChar ch : 文本) {
    const auto v = 数字值(ch);
    if (!v || 已有[*v]) continue;
    已有[*v] = true;
    数字.push_back(*v);
    if (数字.size() == 10) break;
  }
  return 数字;
}

QStringList 切分大底初始文本(const QString& 文本, int 最大图数) {
  最大图数 = std::max(1, 最大图数);
  QString 规范 = 文本;
  // The pair goes first: replacing a lone \r earlier would turn \r\n into two line ends, which
  // reads as a blank line.
  规范.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  规范 = 规范.trimmed();
  if (规范.isEmpty()) return {};

  static const QRegularExpression 空行(QStringLiteral("\\n\\s*\\n"));
  QStringList 段落;
  for (const QString& 段 : 规范.split(空行)) {
    if (!段.trimmed().isEmpty()) 段落.append(段.trimmed());
  }
  QStringList 片段;
  // Blank lines win over explicit separators, and those win over single line ends. "12\n34\n\n56"
  // therefore gives two cards, the first holding two lines.
  if (段落.size() > 1) {
    for (const QString& 段 : 段落) 片段 += 显式分隔切分(段, 最大图数);
  } else if (const QStringList 分隔 = 显式分隔切分(规范, 最大图数); 分隔.size() > 1) {
    片段 = 分隔;
  } else {
    for (const QString& 行 : 规范.split(u'\n')) {
      if (!行.trimmed().isEmpty()) 片段.append(行.trimmed());
    }
    if (片段.size() <= 1) 片段 = QStringList{规范};
  }
  // The limit was applied per paragraph above, so the joined list can still exceed it.
  return 片段.mid(0, 最大图数);
}

QStringList 组选排列(const QString& 号码) {
  QString 数字 = 号码;
  // next_permutation reaches all orders only from the sorted one, and skips equal ones: "211"
  // gives 112, 121, 211.
  std::sort(数字.begin(), 数字.end());
  QStringList 结果;
  do {
    结果.append(数字);
  } while (std::next_permutation(数字.begin(), 数字.end()));
  return 结果;
}

胆拖自定义条件 解析胆拖自定义条件(const QString& 文本, int 位置数量) {
  QString 规范;
  for (const QChar ch : 文本) {
    if (!ch.isSpace()) 规范.append(ch);
  }
  // A full-width colon works as the equals sign, so "12：13" reads as "12=13".
  规范.replace(u'，', u',').replace(u'：', u'=');
  胆拖自定义条件 结果;
  const qsizetype 等号 = 规范.indexOf(u'=');
  if (等号 < 0) {
    结果.错误 = QStringLiteral("自定义格式请写成 12=123，左边是数字，右边是出现次数");
    return 结果;
  }
  结果.数字集合 = 解析胆码数字(规范.left(等号));
  for (const int v : 解析胆码数字(规范.mid(等号 + 1))) {
    // With 3 positions, "12=0135" keeps the counts 1 and 3; 0 and 5 are dropped without an error.
    if (v >= 1 && v <= 位置数量) 结果.次数列表.push_back(v);
  }
  if (结果.数字集合.empty()) {
    结果.错误 = QStringLiteral("自定义左边至少要写一个 0-9 数字");
  } else if (结果.次数列表.empty()) {
    结果.错误 = QStringLiteral("自定义右边至少要写 1 到 %1 的出现次数").arg(位置数量);
  }
  return 结果;
}

}  // namespace 趋势输入号码解析
