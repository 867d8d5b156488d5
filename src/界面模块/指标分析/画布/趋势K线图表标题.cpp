#include "界面模块/指标分析/画布/趋势K线图表标题.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace {

// Whether a chart-scope value counts as given: zero, empty texts and empty lists do not.
bool 已设置(const 画布图表口径& scope, const QString& key) {
  const auto found = scope.constFind(key);
  if (found == scope.constEnd() || !found->isValid() || found->isNull()) return false;
  const QVariant& value = *found;
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::QString:
      return !value.toString().isEmpty();
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
      return !value.toList().isEmpty();
    case QMetaType::QVariantMap:
      return !value.toMap().isEmpty();
    default:
      break;
  }
  bool number = false;
  const double x = value.toDouble(&number);
  return number ? x != 0.0 : !value.toString().isEmpty();
}

bool 存在(const 画布图表口径& scope, const QString& key) {
  const auto found = scope.constFind(key);
  return found != scope.constEnd() && found->isValid() && !found->isNull();
}

QString 文本(const 画布图表口径& scope, const QString& key) { return scope.value(key).toString(); }

bool 全是数字(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

const 画布图表口径* 趋势K线图表标题::口径(const 图表标签& label) const {
  const auto found = m_state.图表口径映射.find(label);
  return found == m_state.图表口径映射.end() ? nullptr : &found->second;
}

QString 趋势K线图表标题::_生成图表标题(const 图表标签& label, const K线列表指针& k线列表) {
  static const 彩票K线列表 empty;
  const 彩票K线列表& lines = k线列表 ? *k线列表 : empty;
  缓存键 key("图表标题文本", m_state._数据版本);
  key.加(label.文本());
  趋势K线显示范围Mixin::_K线窗口签名(key, lines);
  key.加(m_state.K线聚合期数);
  趋势K线显示范围Mixin::_理论周期缓存值(key, m_state.理论周期(label));
  const auto bets = m_state.单式注数映射.find(label);
  if (bets != m_state.单式注数映射.end())
    key.加(bets->second);
  else
    key.加(QStringLiteral("none"));
  key.加(m_state.位置名称);
  const auto* scope = 口径(label);
  key.加(scope ? _标题值缓存签名(*scope) : QString());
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
  const 画布图表口径& scope = 口径(label) ? *口径(label) : noScope;
  QString position = 已设置(scope, QStringLiteral("位置名称"))
                         ? 文本(scope, QStringLiteral("位置名称"))
                     : !m_state.位置名称.isEmpty() ? m_state.位置名称
                                                   : QStringLiteral("--");
  const QString tag = _是否推荐图表(label) ? QStringLiteral("  [VelquaAI推荐]") : QString();
  const auto bets = m_state.单式注数映射.find(label);
  const QString betText =
      bets == m_state.单式注数映射.end() ? QStringLiteral("--") : QString::number(bets->second);
  std::optional<double> cycle = m_state.理论周期(label);
  if (!cycle && !k线列表.empty()) {
    const auto hits = std::count_if(k线列表.begin(), k线列表.end(), _判断趋势K线命中);
    cycle = static_cast<double>(k线列表.size()) / std::max<long>(1, hits);
  }
  QString cycleText = QStringLiteral("--");
  if (cycle && !std::isfinite(*cycle))
    cycleText = QStringLiteral("无穷");
  else if (cycle && *cycle != 0.0)
    cycleText = QString::number(*cycle, 'f', 3);
  return QStringLiteral("频率K线  ") + _K线周期名称() + QStringLiteral("  位置:") + position + tag +
         QChar(u'\n') + _生成标题对象文本(label, scope) + QStringLiteral("  注数:") + betText +
         QStringLiteral("  理论周期:") + cycleText + QStringLiteral("  当前遗漏:") +
         QString::number(_计算当前遗漏期数(k线列表)) + QStringLiteral("期");
}

QString 趋势K线图表标题::_生成分类标题字段名(const QString& 分类名称) {
  static const QStringList conditions{
      QStringLiteral("单"), QStringLiteral("双"), QStringLiteral("合"), QStringLiteral("大"),
      QStringLiteral("小"), QStringLiteral("曲"), QStringLiteral("直"), QStringLiteral("质"),
      QStringLiteral("阳"), QStringLiteral("阴")};
  return conditions.contains(分类名称) ? QStringLiteral("条件") : 分类名称;
}

QString 趋势K线图表标题::_生成标题对象文本(const 图表标签& label, const 画布图表口径& scope) {
  const QString labelText = label.文本();
  const auto 选 = [&](std::initializer_list<const char*> keys, const QString& fallback,
                      bool trimmed = false) {
    for (const char* key : keys) {
      const QString name = QString::fromUtf8(key);
      if (!已设置(scope, name)) continue;
      const QString value = trimmed ? 文本(scope, name).trimmed() : 文本(scope, name);
      if (!value.isEmpty()) return value;
    }
    return fallback;
  };
  if (!scope.isEmpty()) {
    if (文本(scope, QStringLiteral("对象类型")) == u"反集") {
      QString value =
          存在(scope, QStringLiteral("子标签")) ? 文本(scope, QStringLiteral("子标签")) : labelText;
      if (value.endsWith(u"反集")) value.chop(2);
      return QStringLiteral("反集:") + value;
    }
    if (已设置(scope, QStringLiteral("条件包条件"))) {
      return 选({"对象类型"}, QStringLiteral("条件包")) + u':' + 选({"子标签"}, labelText);
    }
    if (已设置(scope, QStringLiteral("分类名称"))) {
      return _生成分类标题字段名(文本(scope, QStringLiteral("分类名称"))) + u':' +
             选({"分类标签", "子标签"}, labelText);
    }
    for (const auto& [list, field] :
         {std::pair{"号码集合", "号码组"}, std::pair{"号码包列表", "号码包"}}) {
      if (!已设置(scope, QString::fromUtf8(list))) continue;
      QString type = 选({"显示对象类型"}, QString(), true);
      if (type.isEmpty()) type = 选({"对象类型"}, QString::fromUtf8(field));
      QString value = 选({"显示标签"}, QString(), true);
      if (value.isEmpty()) value = 选({"子标签"}, labelText);
      return type + u':' + value;
    }
    if (存在(scope, QStringLiteral("子标签"))) {
      return QStringLiteral("胆码:") + 文本(scope, QStringLiteral("子标签"));
    }
  }
  if (labelText.endsWith(u"注号码包")) return QStringLiteral("号码包:") + labelText;
  if (labelText.size() == 1 && 全是数字(labelText)) return QStringLiteral("胆码:") + labelText;
  if (全是数字(labelText)) return QStringLiteral("号码包:") + labelText;
  return QStringLiteral("条件:") + labelText;
}

int 趋势K线图表标题::_计算当前遗漏期数(const 彩票K线列表& k线列表) {
  int miss = 0;
  for (auto it = k线列表.rbegin(); it != k线列表.rend(); ++it) {
    if (_判断趋势K线命中(*it)) break;
    ++miss;
  }
  return miss;
}

QString 趋势K线图表标题::_标题值缓存签名(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QStringLiteral("None");
  switch (value.typeId()) {
    case QMetaType::QVariantMap: {
      const QVariantMap map = value.toMap();  // sorted by key already
      QStringList parts;
      for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        parts << it.key() + u'=' + _标题值缓存签名(it.value());
      }
      return u'{' + parts.join(u',') + u'}';
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      QStringList parts;
      for (const auto& item : value.toList()) parts << _标题值缓存签名(item);
      return u'[' + parts.join(u',') + u']';
    }
    case QMetaType::QString:
      return u'"' + value.toString() + u'"';
    default:
      return value.toString();
  }
}
