/*
 * Decides which straight numbers a chart stands for, and lists, counts and formats them. The judge
 * picks one rule when it is built, from the chart's scope, its label and the page's environment,
 * and then tests numbers against that rule alone. Listing and counting first look for ready
 * packages or stored counts and only then run the judge over every possible number. The complement
 * chart uses the same judge on the source chart, draw by draw, to build its omission bars.
 */
#include "数据模块/趋势图表号码规则.h"

#include "数据模块/号码位置.h"
#include "数据模块/彩票分类规则计算器.h"
#include "数据模块/条件包规则计算器.h"
#include "数据模块/趋势K线参数配置.h"

#include <algorithm>
#include <cmath>

using json = nlohmann::ordered_json;

namespace {

QString 口径位置名(int index) { return 位置简称(index); }

// The digit must be 0 to 9, as the character is made by offset from '0'; the judge's lists are
// cleaned to that range first.
bool 号码含数字(const QString& number, int digit) { return number.contains(QChar(u'0' + digit)); }

bool 是单个数字(const QString& text) { return text.size() == 1 && text.front().isDigit(); }

// The first entry with the text wins. The pointer borrows from the map, and null means no entry.
const QStringList* 号码包按文本查找(const 标签号码包映射& map, const QString& text) {
  for (const auto& [key, list] : map) {
    if (key == text) return &list;
  }
  return nullptr;
}

// Ten to the power n: 3 gives 1000, and zero or less gives 1. The result fits a long long up to n
// = 18.
long long 号码空间(int n) {
  long long space = 1;
  for (int i = 0; i < n; ++i) space *= 10;
  return space;
}

// Every straight number of n digits, all zeros to all nines.
template <class F>
void 枚举全部号码(int n, F&& visit) {
  const long long space = 号码空间(n);
  for (long long value = 0; value < space; ++value) {
    // Padding keeps leading zeros, so 7 with three digits is visited as "007". The number of
    // visits grows tenfold per digit, 100000 for five.
    visit(QStringLiteral("%1").arg(value, n, 10, QLatin1Char('0')));
  }
}

}  // namespace

// Keeps the order of first appearance: {3, 12, 3, 1} becomes {3, 1}.
std::vector<int> 规范化右键数字列表(const std::vector<int>& digits) {
  std::vector<int> out;
  for (const int d : digits) {
    if (d >= 0 && d <= 9 && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  return out;
}

// Separators are stripped before the length and repeat checks, so with a count of 3 both "1-2-3"
// and "123" become one "123", and "12" is dropped.
QStringList 规范化右键号码包列表(const QStringList& packages, int count) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& item : packages) {
    QString digits;
    for (const QChar c : item) {
      if (c >= u'0' && c <= u'9') digits += c;
    }
    if (digits.size() != count || seen.contains(digits)) continue;
    seen.insert(digits);
    out.append(digits);
  }
  return out;
}

std::vector<int> 获取图表位置索引列表(const 图表口径& 口径, const 图表号码环境& 环境) {
  return 口径.位置索引列表.empty() ? 环境.位置索引列表 : 口径.位置索引列表;
}

// Without any positions the star count decides, raised to at least 1, so a star count of 0 still
// gives one-digit numbers.
int 获取图表位置数量(const 图表口径& 口径, const 图表号码环境& 环境) {
  const auto indices = 获取图表位置索引列表(口径, 环境);
  return indices.empty() ? std::max(1, 环境.星级) : static_cast<int>(indices.size());
}

// The scope's own name wins; with no positions at all the page's name is used, otherwise the short
// names are joined in index order as listed.
QString 获取图表位置名称(const 图表口径& 口径, const 图表号码环境& 环境) {
  if (!口径.位置名称.isEmpty()) return 口径.位置名称;
  const auto indices = 获取图表位置索引列表(口径, 环境);
  if (indices.empty()) return 环境.位置名称;
  QString name;
  for (const int i : indices) name += 口径位置名(i);
  return name;
}

QStringList 获取图表真实号码包列表(const 图表号码环境& 环境, const VelquaAI图表标签& 标签,
                                   int 位置数量) {
  const QString text = 图表标签文本(标签);
  // The order sets the priority: random, then golden, then multi-base packages. A match left empty
  // after cleaning does not end the search; the next mapping is tried.
  for (const auto* map : {&环境.随机号码包映射, &环境.黄金号码包映射, &环境.多底号码包映射}) {
    if (const QStringList* found = 号码包按文本查找(*map, text)) {
      QStringList cleaned = 规范化右键号码包列表(*found, 位置数量);
      if (!cleaned.isEmpty()) return cleaned;
    }
  }
  return {};
}

// The tests run from most to least specific source and the first that applies returns, so their
// order is the precedence between fields. Each branch fills just the members 命中 reads for its
// rule.
图表号码判定器::图表号码判定器(const VelquaAI图表标签& 标签, const 图表口径& 口径,
                               const 图表号码环境& 环境, QStringList 真实号码包列表) {
  const int count = 获取图表位置数量(口径, 环境);
  const QString label_text = 图表标签文本(标签);
  if (口径.对象类型 == QStringLiteral("反集")) {
    m_规则 = 规则::反集;
    // A complement holds a judge for its source chart and asks it for the opposite answer. The
    // source gets its own scope and packages, with its own position count, and may itself be a
    // complement.
    const VelquaAI图表标签 source = 口径.原图表标签.value_or(VelquaAI图表标签(QString()));
    const 图表口径 source_scope = 口径.原图表口径 ? 图表口径从字典(*口径.原图表口径) : 图表口径{};
    m_原图 = std::make_unique<图表号码判定器>(
        source, source_scope, 环境,
        获取图表真实号码包列表(环境, source, 获取图表位置数量(source_scope, 环境)));
    return;
  }
  // Packages handed in are used as they are; the scope's own are cleaned to the chart's digit
  // count first.
  QStringList packages = 真实号码包列表.isEmpty() ? 规范化右键号码包列表(口径.号码包列表, count)
                                                  : std::move(真实号码包列表);
  if (!packages.isEmpty()) {
    m_规则 = 规则::号码包;
    m_号码包 = QSet<QString>(packages.begin(), packages.end());
    return;
  }
  if (口径.条件包条件 && !口径.条件包条件->empty()) {
    m_规则 = 规则::条件包;
    m_条件 = *口径.条件包条件;
    return;
  }
  // The class name may come from the page and the class label from the chart label, so with both
  // non-empty this rule goes ahead of any number set or filter in the scope.
  m_分类名称 = 口径.分类名称.isEmpty() ? 环境.分类名称 : 口径.分类名称;
  m_分类标签 = 口径.分类标签 ? *口径.分类标签 : 口径.子标签.value_or(label_text);
  if (!m_分类名称.isEmpty() && !m_分类标签.isEmpty()) {
    m_规则 = 规则::分类;
    return;
  }
  m_数字 = 规范化右键数字列表(口径.号码集合);
  if (!m_数字.empty()) {
    m_规则 = 规则::号码集合;
    m_模式 = 口径.号码集合匹配模式;
    m_胆码 = 规范化右键数字列表(口径.胆配胆码组);
    m_配码 = 规范化右键数字列表(口径.胆配配码组);
    return;
  }
  // The label stands in when there is no child label, so the last test below matters only when a
  // child label exists but is not a single digit.
  if (const QString sub = 口径.子标签.value_or(label_text); 是单个数字(sub)) {
    m_规则 = 规则::子标签数字;
    m_单数字 = sub.front();
    return;
  }
  m_数字 = 规范化右键数字列表(口径.号码筛选);
  if (!m_数字.empty()) {
    m_规则 = 规则::号码筛选;
    return;
  }
  if (是单个数字(label_text)) {
    m_规则 = 规则::标签数字;
    m_单数字 = label_text.front();
  }
}

bool 图表号码判定器::命中(const QString& number) const {
  auto any_of = [&](const std::vector<int>& digits) {
    return std::any_of(digits.begin(), digits.end(), [&](int d) { return 号码含数字(number, d); });
  };
  switch (m_规则) {
    case 规则::反集:
      return !m_原图->命中(number);
    case 规则::号码包:
      return m_号码包.contains(number);
    case 规则::条件包:
      return 条件包规则计算器::判断条件包号码命中(number, m_条件);
    case 规则::分类:
      return 彩票分类规则计算器().计算当期分类集合(number, m_分类名称).contains(m_分类标签);
    case 规则::号码集合:
      // Needs a digit from each group: with 胆码 {1, 2} and 配码 {5}, "153" hits and "123" does not.
      // An empty group means no hit.
      if (m_模式 == 集合匹配模式::分组任一) {
        return !m_胆码.empty() && !m_配码.empty() && any_of(m_胆码) && any_of(m_配码);
      }
      if (要求全含(m_模式)) {
        return std::all_of(m_数字.begin(), m_数字.end(),
                           [&](int d) { return 号码含数字(number, d); });
      }
      return any_of(m_数字);
    case 规则::子标签数字:
    case 规则::标签数字:
      return number.contains(m_单数字);
    case 规则::号码筛选:
      return any_of(m_数字);
    case 规则::不命中:
      break;
  }
  return false;
}

// Ready packages come first, the environment's before the scope's own. Only when both are empty is
// every number tested, so the judge gets no packages, and the result is in ascending order.
QStringList 生成图表直选号码列表(const VelquaAI图表标签& 标签, const 图表口径& 口径,
                                 const 图表号码环境& 环境) {
  const int count = 获取图表位置数量(口径, 环境);
  if (QStringList real = 获取图表真实号码包列表(环境, 标签, count); !real.isEmpty()) return real;
  if (QStringList own = 规范化右键号码包列表(口径.号码包列表, count); !own.isEmpty()) return own;
  const 图表号码判定器 rule(标签, 口径, 环境, {});
  QStringList out;
  枚举全部号码(count, [&](const QString& number) {
    if (rule.命中(number)) out.append(number);
  });
  return out;
}

// Uses the cheapest source available: a complement's stored count, a condition package's count,
// the page's count, the package size, and enumeration last. Stored counts other than the
// complement's are limited to the number space, so 1200 for three positions becomes 1000.
long long 估算图表原始注数(const VelquaAI图表标签& 标签, const 图表口径& 口径,
                           const 图表号码环境& 环境, int 位置数量) {
  const long long space = 号码空间(std::max(0, 位置数量));
  auto clamp = [&](long long n) { return std::clamp(n, 0LL, space); };
  if (口径.对象类型 == QStringLiteral("反集")) return 口径.反集注数.value_or(0);
  if (口径.条件包注数) return clamp(*口径.条件包注数);
  if (const long long* bets = 按标签查找(环境.单式注数映射, 标签)) return clamp(*bets);
  QStringList real = 获取图表真实号码包列表(环境, 标签, 位置数量);
  if (!real.isEmpty()) return clamp(real.size());
  const 图表号码判定器 rule(标签, 口径, 环境, {});
  long long count = 0;
  枚举全部号码(位置数量, [&](const QString& number) { count += rule.命中(number) ? 1 : 0; });
  return count;
}

// Sorting the digits gives every arrangement one form, so "321" and "123" yield a single "123",
// placed where the first of them stood.
QStringList 转换为组选号码列表(const QStringList& numbers) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& number : numbers) {
    QString sorted = number;
    std::sort(sorted.begin(), sorted.end());
    if (seen.contains(sorted)) continue;
    seen.insert(sorted);
    out.append(sorted);
  }
  return out;
}

QString 格式化复制号码文本(const QStringList& numbers) {
  QStringList lines;
  // Twenty numbers per line; 45 numbers give lines of 20, 20 and 5, and an empty list gives an
  // empty text.
  for (qsizetype i = 0; i < numbers.size(); i += 20) {
    lines.append(numbers.mid(i, 20).join(QLatin1Char(' ')));
  }
  return lines.join(QLatin1Char('\n'));
}

std::pair<VelquaAIK线组, 图表口径> 生成反集K线组(const std::vector<开奖数据行>& rows,
                                                 const json& condition, const 图表号码环境& 环境,
                                                 const QString& code) {
  std::vector<int> positions;
  if (const auto it = condition.find("位置索引列表"); it != condition.end() && it->is_array()) {
    for (const auto& v : *it) {
      if (const auto n = 配置转换整数(v)) positions.push_back(static_cast<int>(*n));
    }
  }
  图表口径 source_scope;
  if (const auto it = condition.find("原图表口径"); it != condition.end() && it->is_object()) {
    source_scope = 图表口径从字典(*it);
  }
  // An empty text label stands for a source without a usable label; whole numbers and strings keep
  // their kind.
  VelquaAI图表标签 source_label = QString();
  if (const auto it = condition.find("原图表标签"); it != condition.end()) {
    if (it->is_number_integer()) {
      source_label = static_cast<int>(it->get<long long>());
    } else if (it->is_string()) {
      source_label = QString::fromStdString(it->get<std::string>());
    }
  }
  const 图表号码判定器 source(
      source_label, source_scope, 环境,
      获取图表真实号码包列表(环境, source_label, 获取图表位置数量(source_scope, 环境)));
  const 位置索引列表类型 filter =
      positions.empty() ? 位置索引列表类型() : 位置索引列表类型(positions);
  // The omission count carries over from draw to draw, so the rows must run from oldest to newest.
  const auto oldest_first = K线规则::按旧到新(rows);
  std::vector<double> values;
  values.reserve(oldest_first.size());
  double omission = 0.0;
  for (const auto* row : oldest_first) {
    const QString digits = 彩票分类规则计算器::按位置筛选号码(row->开奖号码, filter);
    // The complement misses exactly when the source hits, so source results hit, hit, miss give 1,
    // 2, 0.
    omission = source.命中(digits) ? omission + 1.0 : 0.0;
    // One value per row keeps this list aligned with oldest_first, which the bar builder receives
    // beside it.
    values.push_back(omission);
  }
  VelquaAIK线组 group;
  const QString label = QStringLiteral("反集");
  group.设置(label, K线规则::构建原始K线(oldest_first, values, code, QStringLiteral("反集遗漏")));

  图表口径 scope;
  QString name;
  if (const auto it = condition.find("位置名称"); it != condition.end() && it->is_string()) {
    name = QString::fromStdString(it->get<std::string>());
  }
  scope.位置名称 = name.isEmpty() ? 环境.位置名称 : name;
  scope.位置索引列表 = positions;
  scope.子标签 = 图表标签文本(source_label);
  scope.对象类型 = label;
  long long bets = 0;
  if (const auto it = condition.find("反集注数"); it != condition.end()) {
    bets = 配置转换整数(*it).value_or(0);
  }
  scope.反集注数 = bets;
  scope.原图表标签 = source_label;
  // The rebuilt form serves as the default; when the condition holds the source scope as an
  // object, that object replaces it unchanged.
  scope.原图表口径 = source_scope.转字典();
  if (const auto it = condition.find("原图表口径"); it != condition.end() && it->is_object()) {
    scope.原图表口径 = *it;
  }
  return {std::move(group), std::move(scope)};
}
