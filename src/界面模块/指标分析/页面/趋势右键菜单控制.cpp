/*
 * Carries out the right-click actions of a trend chart: copying its numbers, switching to the
 * complement chart and back, passing it to golden section, and statistical analysis. The canvas
 * signal brings an action name and a label; the name is parsed and a handler looks up the chart's
 * scope by that label. Handlers read the page's selection as a snapshot, and those that change
 * what is drawn write a whole snapshot back, clear the old scopes and only then refresh. The
 * complement chart carries the earlier selection inside its own condition, which is what makes the
 * way back possible.
 */
#include "界面模块/指标分析/页面/趋势右键菜单控制.h"

#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

using json = nlohmann::ordered_json;

namespace 趋势右键菜单控制_文件 {

// toStdString gives UTF-8, the encoding the JSON library expects for its strings.
json 右键文本JSON(const QString& text) { return text.toStdString(); }

json 右键文本列表JSON(const QStringList& list) {
  json out = json::array();
  for (const auto& item : list) out.push_back(item.toStdString());
  return out;
}

json 右键标签JSON(const VelquaAI图表标签& label) { return 图表标签转JSON(label); }

QVariant 右键标签变体(const VelquaAI图表标签& label) {
  if (const int* n = std::get_if<int>(&label)) return *n;
  return std::get<QString>(label);
}

// Counts the numbers that n decimal positions can form, 10 to the power n: 3 gives 1000, and 0 or
// less gives 1. The result fits a long long up to n = 18.
long long 右键号码空间(int n) {
  long long space = 1;
  for (int i = 0; i < n; ++i) space *= 10;
  return space;
}

// A canvas label as the chart actions name charts.
VelquaAI图表标签 动作标签(const 图表标签& label) {
  if (label.是数字()) return static_cast<int>(label.文本().toLongLong());
  return label.文本();
}

// The selection fields the way back restores, taken from a saved state.
void 放回页面状态(趋势刷新快照& to, const 趋势刷新快照& from) {
  // Only these four are copied. Other fields of the target, such as 彩种代码, 随机 and 黄金, keep their
  // present values.
  to.位置名称 = from.位置名称;
  to.位置索引列表 = from.位置索引列表;
  to.星级 = from.星级;
  to.选择 = from.选择;
}

}  // namespace 趋势右键菜单控制_文件

void 趋势右键菜单控制::接到画布(NumberKLineGridChart& 画布) {
  m_canvas = &画布;
  // The canvas is also the context object, so the connection ends with it. The lambda holds this
  // controller, which must therefore stay alive while the canvas can emit. A second call with the
  // same canvas would connect again and run each action twice.
  QObject::connect(&画布, &NumberKLineGridChart::chartActionTriggered, &画布,
                   [this](const QString& action, const 图表标签& label) {
                     _处理趋势图右键菜单动作(action, 趋势右键菜单控制_文件::动作标签(label));
                   });
}

void 趋势右键菜单控制::_处理趋势图右键菜单动作(const QString& 动作名称,
                                               const VelquaAI图表标签& 标签) {
  // A name that does not parse is only reported in the status text; nothing else on the page
  // changes.
  const std::optional<趋势图表动作> action = 解析趋势图表动作(动作名称);
  if (!action) {
    m_page.更新状态文本(动作名称 + QStringLiteral("功能暂未开放"));
    return;
  }
  switch (*action) {
    case 趋势图表动作::提取直选号码:
      _提取趋势图号码(标签, QStringLiteral("直选"));
      return;
    case 趋势图表动作::提取组选号码:
      _提取趋势图号码(标签, QStringLiteral("组选"));
      return;
    case 趋势图表动作::反集:
      _生成趋势图反集(标签);
      return;
    case 趋势图表动作::黄金分割:
      _从趋势图打开黄金分割(标签);
      return;
    case 趋势图表动作::统计分析:
      _打开趋势图统计分析(标签);
      return;
  }
}

// Without a canvas, either not connected yet or already destroyed, no action counts as hidden.
bool 趋势右键菜单控制::_画布隐藏动作(趋势图表动作 动作) const {
  return m_canvas != nullptr &&
         m_canvas->状态().右键菜单隐藏动作集合.contains(趋势图表动作文字(动作));
}

// Collects what the number rules need from one snapshot, so position, star level and package maps
// belong to the same moment. A missing 多底 map becomes an empty one.
图表号码环境 趋势右键菜单控制::号码环境() const {
  const 趋势刷新快照 s = m_page._页面选择();
  图表号码环境 env;
  env.随机号码包映射 = s.随机.号码包映射;
  env.黄金号码包映射 = s.黄金.号码包映射;
  env.多底号码包映射 = s.选择.多底号码包映射.value_or(标签号码包映射{});
  env.分类名称 = s.选择.分类名称;
  env.位置名称 = s.位置名称;
  env.位置索引列表 = s.位置索引列表;
  env.星级 = s.星级;
  env.单式注数映射 = m_page._当前单式注数映射();
  // The golden-section page keeps the real lists itself.
  for (auto& [label, packages] : env.黄金号码包映射) {
    // Replaces a label's packages only where the page supplies its own list. The default hook
    // returns nullopt, which leaves the snapshot's packages in place.
    if (auto own = m_page._获取黄金标签号码列表(label)) packages = *own;
  }
  return env;
}

// A label with no entry yields a default scope, so callers meet empty fields instead of a null
// pointer.
图表口径 趋势右键菜单控制::_获取图表口径(const VelquaAI图表标签& 标签) const {
  const 图表口径* found = 按标签查找口径(m_page._当前图表口径映射(), 标签);
  return found ? *found : 图表口径{};
}

QStringList 趋势右键菜单控制::_获取图表真实号码包列表(const VelquaAI图表标签& 标签,
                                                      int 位置数量) const {
  return 获取图表真实号码包列表(号码环境(), 标签, 位置数量);
}

QStringList 趋势右键菜单控制::_生成图表直选号码列表(const VelquaAI图表标签& 标签) const {
  return 生成图表直选号码列表(标签, _获取图表口径(标签), 号码环境());
}

long long 趋势右键菜单控制::_估算图表原始注数(const VelquaAI图表标签& 标签, const 图表口径& 口径,
                                              int 位置数量) const {
  return 估算图表原始注数(标签, 口径, 号码环境(), 位置数量);
}

void 趋势右键菜单控制::_显示趋势右键提示(const QString& 标题, const QString& 文本,
                                         const QString& 类型) {
  m_page.更新状态文本(文本);
  m_page.show_styled_message(标题, 文本, 类型);
}

void 趋势右键菜单控制::_提取趋势图号码(const VelquaAI图表标签& 标签, const QString& 模式) {
  QStringList numbers = _生成图表直选号码列表(标签);
  if (numbers.isEmpty()) {
    _显示趋势右键提示(QStringLiteral("提取号码"), QStringLiteral("当前图没有可提取的号码。"));
    return;
  }
  // Converted after the emptiness check and before copying, so the count in the status text is
  // that of the converted list.
  if (模式 == QStringLiteral("组选")) numbers = 转换为组选号码列表(numbers);
  // The clipboard needs a QGuiApplication. The cast gives null when there is no application object
  // or only a console one, and the copy is then refused with a status text.
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) {
    m_page.更新状态文本(QStringLiteral("当前没有可用剪贴板，请先正常启动软件后再复制"));
    return;
  }
  QGuiApplication::clipboard()->setText(格式化复制号码文本(numbers));
  m_page.更新状态文本(QStringLiteral("成功复制（%1）注。").arg(numbers.size()));
}

// Writes the selection under the keys that _还原反集原图 hands to 趋势刷新快照从字典, so both sides must change
// together. The complement condition is not written, which keeps snapshots from nesting inside
// each other. The lottery code is left out too and is added on the way back.
json 趋势右键菜单控制::_创建反集原页面状态快照() const {
  const 趋势刷新快照 s = m_page._页面选择();
  // A missing map and an empty one both become null, so the way back cannot tell them apart.
  auto pairs_or_null = [](const auto& map, auto to_json) {
    if (!map || map->empty()) return json();
    json out = json::object();
    for (const auto& [key, value] : *map) out[key.toStdString()] = to_json(value);
    return out;
  };
  json d = json::object();
  d["当前位置名称"] = 趋势右键菜单控制_文件::右键文本JSON(s.位置名称);
  d["默认位置名称"] = 趋势右键菜单控制_文件::右键文本JSON(m_page._默认位置名称());
  d["当前位置索引列表"] = json(s.位置索引列表);
  d["当前星级"] = s.星级;
  d["操作区已选择"] = s.选择.操作区已选择;
  d["当前趋势类型"] = 趋势右键菜单控制_文件::右键文本JSON(s.选择.趋势类型);
  d["当前号码筛选"] = s.选择.号码筛选 ? json(*s.选择.号码筛选) : json();
  d["当前号码包列表"] =
      s.选择.号码包列表 ? 趋势右键菜单控制_文件::右键文本列表JSON(*s.选择.号码包列表) : json();
  d["当前号码包对象类型"] = 趋势右键菜单控制_文件::右键文本JSON(s.选择.号码包对象类型);
  d["当前号码包显示标签"] = 趋势右键菜单控制_文件::右键文本JSON(s.选择.号码包显示标签);
  d["当前号码包显示对象类型"] = 趋势右键菜单控制_文件::右键文本JSON(s.选择.号码包显示对象类型);
  d["当前多底号码包映射"] =
      pairs_or_null(s.选择.多底号码包映射, 趋势右键菜单控制_文件::右键文本列表JSON);
  d["当前条件包图表条件"] =
      s.选择.条件包图表条件 && !s.选择.条件包图表条件->empty() ? *s.选择.条件包图表条件 : json();
  d["当前号码集合映射"] = pairs_or_null(s.选择.号码集合映射, [](const auto& v) { return json(v); });
  d["当前N胆配N映射"] = pairs_or_null(s.选择.N胆配N映射, [](const auto& groups) {
    return json{{"胆码", groups.first}, {"配码", groups.second}};
  });
  // Kept so that the way back also brings per-position dan charts back.
  json per_position = json::array();
  for (const auto& e : s.选择.按位置号码集合列表) {
    per_position.push_back(
        json{{"位置名称", 趋势右键菜单控制_文件::右键文本JSON(e.位置名称)},
             {"位置索引列表", e.位置索引列表},
             {"胆码列表", e.胆码列表},
             {"标签", 趋势右键菜单控制_文件::右键文本JSON(e.标签)},
             {"当期号码", 趋势右键菜单控制_文件::右键文本JSON(e.当期号码)},
             {"跨度", e.跨度},
             {"显示标签", 趋势右键菜单控制_文件::右键文本JSON(e.显示标签)},
             {"显示对象类型", 趋势右键菜单控制_文件::右键文本JSON(e.显示对象类型)}});
  }
  d["当前按位置号码集合列表"] = per_position;
  d["当前号码集合对象类型"] = 趋势右键菜单控制_文件::右键文本JSON(s.选择.号码集合对象类型);
  d["当前号码集合匹配模式"] =
      趋势右键菜单控制_文件::右键文本JSON(集合匹配模式文字(s.选择.号码集合匹配模式));
  json same_screen = json::array();
  // Each entry is a two-item list, the name first and then its indices, not an object with keys.
  for (const auto& e : s.选择.同屏位置列表) {
    same_screen.push_back(
        json::array({趋势右键菜单控制_文件::右键文本JSON(e.位置名称), e.位置索引列表}));
  }
  d["当前同屏位置列表"] = same_screen;
  d["当前分类名称"] = 趋势右键菜单控制_文件::右键文本JSON(s.选择.分类名称);
  d["当前分类列表"] =
      s.选择.分类列表 ? 趋势右键菜单控制_文件::右键文本列表JSON(*s.选择.分类列表) : json();
  return d;
}

// Works as a switch: on a chart that is already a complement it goes back to the source chart
// instead of inverting again.
void 趋势右键菜单控制::_生成趋势图反集(const VelquaAI图表标签& 标签) {
  const 图表口径 scope = _获取图表口径(标签);
  if (scope.对象类型 == QStringLiteral("反集")) {
    _还原反集原图(标签);
    return;
  }
  const 图表号码环境 env = 号码环境();
  const std::vector<int> indices = 获取图表位置索引列表(scope, env);
  const int n = 获取图表位置数量(scope, env);
  if (n <= 0) {
    _显示趋势右键提示(QStringLiteral("反集"), QStringLiteral("当前图暂时不能生成反集。"));
    return;
  }
  const long long source = _估算图表原始注数(标签, scope, n);
  // The complement is the whole number space less the source count. With n = 3 and 220 source bets
  // it is 1000 - 220 = 780. An estimate of 1000 or more is held at 0, and the action stops below.
  const long long complement = std::max(0LL, 趋势右键菜单控制_文件::右键号码空间(n) - source);
  if (complement == 0) {
    _显示趋势右键提示(QStringLiteral("反集"),
                      QStringLiteral("当前图已经包含全部号码，没有反集号码。"));
    return;
  }
  json condition = json::object();
  condition["原图表标签"] = 趋势右键菜单控制_文件::右键标签JSON(标签);
  condition["原图表口径"] = scope.转字典();
  condition["位置索引列表"] = json(indices);
  condition["位置数量"] = n;
  condition["位置名称"] = 趋势右键菜单控制_文件::右键文本JSON(获取图表位置名称(scope, env));
  condition["原始注数"] = source;
  condition["反集注数"] = complement;
  // Must be taken before _设置反集出图状态 runs, because that call overwrites the selection saved here.
  condition["原页面状态"] = _创建反集原页面状态快照();
  _设置反集出图状态(condition);
  m_page.更新状态文本(QStringLiteral("已切换为反集号码图，共%1注").arg(complement));
}

// Turns the page to the complement described by the condition. The position is settled first, then
// the rest of the selection is written in one go, and the refresh comes last so that it sees all
// of it.
void 趋势右键菜单控制::_设置反集出图状态(const json& 条件) {
  m_page._退出画布单图聚焦();
  QString name;
  if (const auto it = 条件.find("位置名称"); it != 条件.end() && it->is_string()) {
    name = QString::fromStdString(it->get<std::string>());
  }
  if (!name.isEmpty()) {
    趋势刷新快照 s = m_page._页面选择();
    s.位置名称 = name;
    m_page._设置页面选择(s);
    m_page._设置默认位置名称(name);
    m_page._恢复单位置选择(name);
  }
  // Read afresh, so that the position name written above is part of the record written back below.
  趋势刷新快照 s = m_page._页面选择();
  s.选择.操作区已选择 = true;
  s.选择.趋势类型 = 趋势出图方式文字(趋势出图方式::反集);
  s.位置索引列表.clear();
  if (const auto it = 条件.find("位置索引列表"); it != 条件.end() && it->is_array()) {
    for (const auto& v : *it) {
      if (const auto i = 配置转换整数(v)) s.位置索引列表.push_back(static_cast<int>(*i));
    }
  }
  // The star level follows the indices and falls back to 位置数量 only when there are none. Indices 0
  // and 2 give 2; no indices with 位置数量 3 give 3; with neither, the lower bound makes it 1.
  int stars = static_cast<int>(s.位置索引列表.size());
  if (stars == 0) {
    const auto it = 条件.find("位置数量");
    stars = it == 条件.end() ? 0 : static_cast<int>(配置转换整数(*it).value_or(0));
  }
  s.星级 = std::max(1, stars);
  // Cleared before the condition is stored, so the clearing cannot touch it.
  s.选择.清空模式();
  s.选择.反集图表条件 = 条件;
  m_page._设置页面选择(s);
  // Drops the scopes of the charts drawn before, so a label can no longer find one of them.
  m_page._清空图表口径映射();
  m_page.显示画布(true);
  m_page._刷新趋势图();
}

// Goes back in one of two ways: from the page state saved in the condition, or, without one, by
// rebuilding a selection from the source scope the chart itself carries. If neither exists, the
// page is left as it is and a message is shown.
void 趋势右键菜单控制::_还原反集原图(const VelquaAI图表标签& 标签) {
  const 趋势刷新快照 current = m_page._页面选择();
  const json* saved = nullptr;
  if (current.选择.反集图表条件) {
    const auto it = current.选择.反集图表条件->find("原页面状态");
    // Points into current, which lives to the end of the function, so the pointer stays valid
    // while it is used.
    if (it != current.选择.反集图表条件->end() && it->is_object() && !it->empty()) saved = &*it;
  }
  if (saved) {
    json d = *saved;
    // The saved state holds no lottery code, so the page's present one is added before conversion.
    // This needs a copy, as the saved state is read-only here.
    d["当前彩种代码"] = current.彩种代码.toStdString();
    const 趋势刷新快照 restored = 趋势刷新快照从字典(d);
    趋势刷新快照 s = current;
    趋势右键菜单控制_文件::放回页面状态(s, restored);
    // A state without a star level takes the number of position indices. The contains test comes
    // first because operator[] would insert a missing key.
    if (!d.contains("当前星级") || d["当前星级"].is_null()) {
      s.星级 = static_cast<int>(s.位置索引列表.size());
    }
    const auto chosen = d.find("操作区已选择");
    // A missing or null flag counts as chosen; only a value that is present and false turns it
    // off.
    s.选择.操作区已选择 = chosen == d.end() || chosen->is_null() || 配置真值(*chosen);
    s.选择.反集图表条件.reset();
    m_page._设置页面选择(s);
    // The saved default position wins if it is a non-empty string; otherwise the restored position
    // becomes the default.
    QString fallback_default = s.位置名称;
    if (const auto it = d.find("默认位置名称");
        it != d.end() && it->is_string() && !it->get<std::string>().empty()) {
      fallback_default = QString::fromStdString(it->get<std::string>());
    }
    m_page._设置默认位置名称(fallback_default);
    m_page._清空图表口径映射();
    if (!s.位置名称.isEmpty()) m_page._恢复单位置选择(s.位置名称);
    m_page.显示画布(true);
    m_page._刷新趋势图();
    m_page.更新状态文本(QStringLiteral("已从反集切回原图"));
    return;
  }
  const 图表口径 scope = _获取图表口径(标签);
  if (!scope.原图表口径 || scope.原图表口径->empty()) {
    _显示趋势右键提示(QStringLiteral("反集"),
                      QStringLiteral("暂时找不到原图条件，请重新选择一次图形。"));
    return;
  }
  按原图口径重建选择(scope);
  m_page.显示画布(true);
  m_page._刷新趋势图();
  m_page.更新状态文本(QStringLiteral("已从反集切回原图"));
}

// 原图表口径 must be set, since it is dereferenced at once; the caller checks this. An empty position
// name in the source is filled from the complement's scope.
void 趋势右键菜单控制::按原图口径重建选择(const 图表口径& 反集口径) {
  const 图表口径 source = 图表口径从字典(*反集口径.原图表口径);
  const QString name = source.位置名称.isEmpty() ? 反集口径.位置名称 : source.位置名称;
  趋势刷新快照 s = m_page._页面选择();
  s.位置名称 = name;
  s.位置索引列表 = source.位置索引列表;
  s.星级 = static_cast<int>(source.位置索引列表.size());
  if (s.星级 == 0) s.星级 = 获取图表位置数量(source, 号码环境());
  s.选择.操作区已选择 = true;
  s.选择.清空模式();
  s.选择.反集图表条件.reset();
  s.选择.分类名称 = source.分类名称;
  const QStringList packages = 规范化右键号码包列表(source.号码包列表, std::max(1, s.星级));
  if (!packages.isEmpty()) {
    s.选择.号码包列表 = packages;
    s.选择.号码包对象类型 = source.对象类型;
    s.选择.号码包显示标签 = source.显示标签;
    s.选择.号码包显示对象类型 = source.显示对象类型;
  }
  const std::vector<int> digits = 规范化右键数字列表(source.号码集合);
  if (!digits.empty()) s.选择.号码集合对象类型 = source.对象类型;
  s.选择.号码集合匹配模式 = source.号码集合匹配模式;
  // The order decides the trend type: digits first, then packages, then class, then plain
  // omission. Packages stored above stay in the selection even when digits set the type.
  if (!digits.empty()) {
    s.选择.趋势类型 = source.对象类型.isEmpty() ? QStringLiteral("号码组") : source.对象类型;
    // The key for the digits is the sub-label, else the source chart's label, else a fixed word,
    // so the entry is never stored under an empty key.
    QString key = source.子标签.value_or(QString());
    if (key.isEmpty() && 反集口径.原图表标签) key = 图表标签文本(*反集口径.原图表标签);
    if (key.isEmpty()) key = QStringLiteral("原图");
    s.选择.号码集合映射.emplace();
    s.选择.号码集合映射->emplace_back(key, digits);
  } else if (!packages.isEmpty()) {
    s.选择.趋势类型 = source.对象类型.isEmpty() ? QStringLiteral("号码包") : source.对象类型;
  } else if (!source.分类名称.isEmpty()) {
    s.选择.趋势类型 = source.分类名称;
  } else {
    s.选择.趋势类型 = QStringLiteral("号码遗漏");
    const std::vector<int> filter = 规范化右键数字列表(source.号码筛选);
    const QString sub = source.子标签.value_or(QString());
    if (!filter.empty()) {
      s.选择.号码筛选 = filter;
    } else if (sub.size() == 1 && sub.front().isDigit()) {
      s.选择.号码筛选 = std::vector<int>{sub.front().digitValue()};
    }
  }
  m_page._设置页面选择(s);
  m_page._设置默认位置名称(name);
  m_page._清空图表口径映射();
  if (!name.isEmpty()) m_page._恢复单位置选择(name);
}

void 趋势右键菜单控制::_从趋势图打开黄金分割(const VelquaAI图表标签& 标签) {
  // A page that hides the entry (the golden-section page itself) does not
  // hand its charts on to that page.
  if (_画布隐藏动作(趋势图表动作::黄金分割)) {
    m_page.更新状态文本(QStringLiteral("黄金分割页内不重复提供黄金分割入口"));
    return;
  }
  const 图表口径 scope = _获取图表口径(标签);
  const 图表号码环境 env = 号码环境();
  const std::vector<int> indices = 获取图表位置索引列表(scope, env);
  const int count = 获取图表位置数量(scope, env);
  // Both are needed, as the star level and the indices are handed over together.
  if (count <= 0 || indices.empty()) {
    _显示趋势右键提示(QStringLiteral("黄金分割"), QStringLiteral("当前图暂时不能进行黄金分割。"));
    return;
  }
  const QStringList numbers = 生成图表直选号码列表(标签, scope, env);
  if (numbers.isEmpty()) {
    _显示趋势右键提示(QStringLiteral("黄金分割"),
                      QStringLiteral("当前图没有可用于黄金分割的号码。"));
    return;
  }
  // Builds the source name from object type and sub-label. A chart with label 5, no type and no
  // sub-label becomes "画布5". A sub-label that is set but empty is kept and does not fall back to
  // the label.
  const QString sub = scope.子标签.value_or(图表标签文本(标签));
  const QString source_name =
      (scope.对象类型.isEmpty() ? QStringLiteral("画布") : scope.对象类型) + sub;
  画布黄金分割数据 payload;
  payload.号码列表 = numbers;
  payload.位置名称 = 获取图表位置名称(scope, env);
  payload.位置索引列表 = indices;
  payload.星级 = count;
  payload.来源名称 = source_name;
  if (!m_page._打开黄金分割并接收画布数据(payload)) {
    _显示趋势右键提示(QStringLiteral("黄金分割"), QStringLiteral("主窗口暂时无法打开黄金分割页。"));
    return;
  }
  m_page.更新状态文本(QStringLiteral("已把当前图%1注送到黄金分割").arg(numbers.size()));
}

void 趋势右键菜单控制::_打开趋势图统计分析(const VelquaAI图表标签& 标签) {
  const 彩票K线列表 bars = m_page._图表K线列表(标签);
  if (bars.empty()) {
    _显示趋势右键提示(QStringLiteral("统计分析"), QStringLiteral("当前图没有可统计的数据。"));
    return;
  }
  const 图表口径 scope = _获取图表口径(标签);
  const 图表号码环境 env = 号码环境();
  const int count = 获取图表位置数量(scope, env);
  double period = 0.0;
  if (const double* found = 按标签查找(m_page._当前理论周期映射(), 标签)) period = *found;
  // A missing, zero or NaN period is replaced by an estimate from the bars.
  if (period == 0.0 || std::isnan(period)) period = K线规则::估算历史理论周期(bars);
  long long bets = 0;
  // The page throws for charts it cannot count. The plain bet map is used then, and 0 if the label
  // is not in it either.
  try {
    bets = std::max(0LL, m_page._当前有效注数(标签));
  } catch (const std::exception&) {
    const long long* entry = 按标签查找(m_page._当前单式注数映射(), 标签);
    bets = entry ? *entry : 0;
  }
  const QString label_text = 图表标签文本(标签);
  const QString sub = scope.子标签.value_or(QString());
  const QString class_label = scope.分类标签.value_or(sub);
  QString object_name;
  // A class name with a label comes first, then the complement, then the object type, and last a
  // general name such as "图表5" for label 5.
  if (!scope.分类名称.isEmpty() && !class_label.isEmpty()) {
    object_name = scope.分类名称 + class_label;
  } else if (scope.对象类型 == QStringLiteral("反集")) {
    object_name =
        QStringLiteral("反集") + (scope.原图表标签 ? 图表标签文本(*scope.原图表标签) : label_text);
  } else if (!scope.对象类型.isEmpty()) {
    object_name = scope.对象类型 + (sub.isEmpty() ? label_text : sub);
  } else {
    object_name = QStringLiteral("图表") + (sub.isEmpty() ? label_text : sub);
  }
  TrendStatAnalysisOptions options;
  options.object_name = object_name;
  options.position_name = 获取图表位置名称(scope, env);
  options.theory_cycle = period;
  options.unit_count = bets;
  // Held to at least one position, so a count of 0 uses a space of 10; a count of 3 uses 1000.
  options.total_space = 趋势右键菜单控制_文件::右键号码空间(std::max(1, count));
  // Kept in the member so that 最近统计分析结果() can still return it afterwards. The window below is
  // given a reference to this same object, which the next analysis overwrites.
  m_最近统计 =
      TrendStatAnalysisService().analyze(bars, 趋势右键菜单控制_文件::右键标签变体(标签), options);
  m_page.更新状态文本(QStringLiteral("已生成%1统计分析：样本%2期，风险%3")
                          .arg(object_name)
                          .arg(m_最近统计->sample_count)
                          .arg(m_最近统计->risk_level));
  m_page._打开统计分析窗口(*m_最近统计);
}
