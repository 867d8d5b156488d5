/*
 * Composes the two-line title of a K-line chart and caches the finished text. A request first
 * builds a key from the data version, the label, the list's window signature, the aggregation, the
 * theoretical cycle, the bet count, the position and the scope, and the text is put together when
 * that key has no entry. The scope enters the key as canonical text made by a recursive walk of
 * its JSON form. A further input to the text must also be added to the key, or an old title will
 * be returned.
 */
#include "界面模块/指标分析/画布/趋势K线图表标题.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace 趋势K线图表标题_文件 {

using json = nlohmann::ordered_json;

// Whether a free-form scope value counts as given: null, false, zero and
// empty texts, lists and mappings do not.
bool 已设置(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
      return !value.empty();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value.get<double>() != 0.0;
    default:
      return false;
  }
}

QString 或(const QString& value, const QString& fallback) {
  return value.isEmpty() ? fallback : value;
}

// Accepts ASCII digits only, so full-width digits fail the test, and so does an empty text.
bool 全是数字(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A double as the signature has always written it: the shortest text that
// reads back ("3", "0.5", "1e+20"); no finite value stands for null.
QString 小数文本(double value) {
  return std::isfinite(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest)
                              : QStringLiteral("None");
}

// Recursive. Strings are quoted so that the text "1" and the number 1 stay apart: an object with b
// = [1, "1"] and a = null becomes {a=None,b=[1,"1"]}.
QString 值签名(const json& value) {
  switch (value.type()) {
    case json::value_t::object: {
      // Keys in the order of their texts, so equal scopes give equal keys
      // whatever order their extras were added in.
      std::vector<std::pair<QString, const json*>> items;
      // Holds pointers into the given value instead of copies; they stay valid because the value
      // is not modified during the walk.
      items.reserve(value.size());
      for (const auto& [key, item] : value.items()) {
        items.emplace_back(QString::fromStdString(key), &item);
      }
      std::sort(items.begin(), items.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      QStringList parts;
      for (const auto& [key, item] : items) parts << key + u'=' + 值签名(*item);
      return u'{' + parts.join(u',') + u'}';
    }
    case json::value_t::array: {
      QStringList parts;
      for (const auto& item : value) parts << 值签名(item);
      return u'[' + parts.join(u',') + u']';
    }
    case json::value_t::string:
      return u'"' + QString::fromStdString(value.get_ref<const std::string&>()) + u'"';
    case json::value_t::boolean:
      return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case json::value_t::number_integer:
      return QString::number(value.get<long long>());
    // A number that fits the signed range prints the same digits as in the signed case, so 7 gives
    // one text whichever integer kind it is stored as. Larger ones are written in the form of a
    // double.
    case json::value_t::number_unsigned: {
      const auto whole = value.get<unsigned long long>();
      return whole <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                 ? QString::number(whole)
                 : 小数文本(static_cast<double>(whole));
    }
    case json::value_t::number_float:
      return 小数文本(value.get<double>());
    default:
      return QStringLiteral("None");
  }
}

// Ten single-character conditions share one heading: 大 is shown under 条件, while a name such as 大小
// is its own heading.
QString 分类标题字段名(const QString& 分类名称) {
  static const QStringList conditions{
      QStringLiteral("单"), QStringLiteral("双"), QStringLiteral("合"), QStringLiteral("大"),
      QStringLiteral("小"), QStringLiteral("曲"), QStringLiteral("直"), QStringLiteral("质"),
      QStringLiteral("阳"), QStringLiteral("阴")};
  return conditions.contains(分类名称) ? QStringLiteral("条件") : 分类名称;
}

}  // namespace 趋势K线图表标题_文件

// Null means the label has no scope. Otherwise the pointer leads into the state's map, so it must
// not be kept beyond a change to that entry.
const 画布图表口径* 趋势K线图表标题::口径(const 图表标签& label) const {
  const auto found = m_state.图表口径映射.find(label);
  return found == m_state.图表口径映射.end() ? nullptr : &found->second;
}

// A null list is treated like an empty one. The key is assembled on each call, even when the text
// is already cached.
QString 趋势K线图表标题::_生成图表标题(const 图表标签& label, const K线列表指针& k线列表) {
  static const 彩票K线列表 empty;
  const 彩票K线列表& lines = k线列表 ? *k线列表 : empty;
  缓存键 key("图表标题文本", m_state._数据版本);
  key.加(label.文本());
  趋势K线显示范围Mixin::K线窗口签名(key, lines);
  key.加(m_state.K线聚合期数);
  趋势K线显示范围Mixin::_理论周期缓存值(key, m_state.理论周期(label));
  // A missing bet count gets a word of its own, so it cannot be confused with a count of zero.
  const auto bets = m_state.单式注数映射.find(label);
  if (bets != m_state.单式注数映射.end())
    key.加(bets->second);
  else
    key.加(QStringLiteral("none"));
  key.加(m_state.位置名称);
  const auto* scope = 口径(label);
  key.加(scope ? 标题口径签名(*scope) : QString());
  // The recommendation is part of the text; it changes only with a new title
  // context, which empties this cache.
  return *m_state._读数文本缓存.获取<QString>(key, [&] { return _生成图表标题内容(label, lines); });
}

QString 趋势K线图表标题::_K线周期名称() const {
  return m_state.K线聚合期数 <= 1 ? QStringLiteral("单期")
                                  : QString::number(m_state.K线聚合期数) + QStringLiteral("期");
}

QString 趋势K线图表标题::_生成图表标题内容(const 图表标签& label,
                                           const 彩票K线列表& k线列表) const {
  static const 画布图表口径 noScope;
  // The empty scope stands in when there is none, so the code below reads its fields without a
  // null test.
  const 画布图表口径& scope = 口径(label) ? *口径(label) : noScope;
  QString position = !scope.位置名称.isEmpty()     ? scope.位置名称
                     : !m_state.位置名称.isEmpty() ? m_state.位置名称
                                                   : QStringLiteral("--");
  const QString tag = _是否推荐图表(label) ? QStringLiteral("  [VelquaAI推荐]") : QString();
  const auto bets = m_state.单式注数映射.find(label);
  const QString betText =
      bets == m_state.单式注数映射.end() ? QStringLiteral("--") : QString::number(bets->second);
  // A known cycle takes precedence. Otherwise it is estimated as lines per hit: 300 lines with 40
  // hits give 7.500. Without a hit the divisor is held at 1, so the result is the list's length.
  std::optional<double> cycle = m_state.理论周期(label);
  if (!cycle && !k线列表.empty()) {
    const auto hits = std::count_if(k线列表.begin(), k线列表.end(), 判断趋势K线命中);
    cycle = static_cast<double>(k线列表.size()) / std::max<long>(1, hits);
  }
  QString cycleText = QStringLiteral("--");
  // NaN is also not finite and is shown as 无穷. A missing cycle or one of exactly zero keeps the
  // two dashes.
  if (cycle && !std::isfinite(*cycle))
    cycleText = QStringLiteral("无穷");
  else if (cycle && *cycle != 0.0)
    cycleText = QString::number(*cycle, 'f', 3);
  return QStringLiteral("频率K线  ") + _K线周期名称() + QStringLiteral("  位置:") + position + tag +
         QChar(u'\n') + 生成标题对象文本(label, scope) + QStringLiteral("  注数:") + betText +
         QStringLiteral("  理论周期:") + cycleText + QStringLiteral("  当前遗漏:") +
         QString::number(_计算当前遗漏期数(k线列表)) + QStringLiteral("期");
}

// The tests run in order of precedence and the first match decides, so moving one changes titles.
// The scope's own fields are tried first; the shape of the label text is looked at only when none
// of them applies.
QString 生成标题对象文本(const 图表标签& label, const 画布图表口径& scope) {
  using 趋势K线图表标题_文件::或;
  const QString labelText = label.文本();
  // A random chart's scope carries no display texts and no class label.
  const bool random = scope.随机注数.has_value();
  const QString classLabel = random ? QString() : scope.分类标签.value_or(QString());
  const QString shownType = random ? QString() : scope.显示对象类型.trimmed();
  const QString shownLabel = random ? QString() : scope.显示标签.trimmed();
  const QString subLabel = scope.子标签.value_or(QString());
  if (scope.对象类型 == u"反集") {
    QString value = scope.子标签.value_or(labelText);
    // The suffix is cut because the word is put in front: 3反集 becomes 反集:3.
    if (value.endsWith(u"反集")) value.chop(2);
    return QStringLiteral("反集:") + value;
  }
  if (scope.条件包条件 && 趋势K线图表标题_文件::已设置(*scope.条件包条件)) {
    return 或(scope.对象类型, QStringLiteral("条件包")) + u':' + 或(subLabel, labelText);
  }
  // The value is the first non-empty one of class label, sub-label and label text.
  if (!scope.分类名称.isEmpty()) {
    return 趋势K线图表标题_文件::分类标题字段名(scope.分类名称) + u':' +
           或(classLabel, 或(subLabel, labelText));
  }
  if (!scope.号码集合.empty() || !scope.号码包列表.isEmpty()) {
    const QString field =
        !scope.号码集合.empty() ? QStringLiteral("号码组") : QStringLiteral("号码包");
    return 或(shownType, 或(scope.对象类型, field)) + u':' +
           或(shownLabel, 或(subLabel, labelText));
  }
  if (scope.子标签) return QStringLiteral("胆码:") + *scope.子标签;
  if (labelText.endsWith(u"注号码包")) return QStringLiteral("号码包:") + labelText;
  // Has to precede the general digit test, which a single digit would pass as well: 7 gives 胆码:7,
  // whereas 0123 gives 号码包:0123.
  if (labelText.size() == 1 && 趋势K线图表标题_文件::全是数字(labelText)) {
    return QStringLiteral("胆码:") + labelText;
  }
  if (趋势K线图表标题_文件::全是数字(labelText)) return QStringLiteral("号码包:") + labelText;
  return QStringLiteral("条件:") + labelText;
}

// Walks back from the end of the list, which must therefore hold the newest line, and counts until
// the first hit. If the last hit is the fifth of eight lines, the result is 3; with no hit it is
// the whole length, and for an empty list 0.
int 趋势K线图表标题::_计算当前遗漏期数(const 彩票K线列表& k线列表) {
  int miss = 0;
  for (auto it = k线列表.rbegin(); it != k线列表.rend(); ++it) {
    if (判断趋势K线命中(*it)) break;
    ++miss;
  }
  return miss;
}

QString 标题口径签名(const 画布图表口径& scope) {
  return 趋势K线图表标题_文件::值签名(scope.转字典());
}
