/*
 * Turns a snapshot of the user's selection and a list of draws into the charts of a trend refresh,
 * plus a theoretical period and a bet count per chart. A dispatcher picks one builder by output
 * mode and selection; the builder fills the chart group and records a scope (positions, digits,
 * packages, counts) under the chart's label. Periods are then worked out from group and scopes,
 * and bet counts from scopes and periods, so the three steps depend on running in that order. The
 * label ties the group and the three maps together, which is why lookups fall back from label
 * equality to label text. Charts are either made by the generator or, for rule and package tests,
 * built here as runs of missed draws.
 */
#include "数据模块/趋势刷新计算上下文.h"

#include "数据模块/条件包规则计算器.h"

#include <QSet>

#include <cmath>
#include <limits>

using json = nlohmann::ordered_json;

namespace {

// Rekeys a generator's group to the shared chart label type in the order of its key list, so that
// each branch of 生成选择K线组 can return the same type.
template <class Key>
VelquaAIK线组 转图表组(有序K线组<Key> group) {
  VelquaAIK线组 out;
  for (const auto& key : group.键列表()) out.设置(VelquaAI图表标签(key), group.取出(key));
  return out;
}

// No positions means no restriction: an empty list becomes nullopt, not a list that selects
// nothing.
位置索引列表类型 位置或空(const std::vector<int>& positions) {
  if (positions.empty()) return std::nullopt;
  return positions;
}

QVariantList 转变体列表(const std::vector<int>& digits) {
  QVariantList out;
  for (const int d : digits) out.append(d);
  return out;
}

// The series of one rule-tested chart: omission counts, oldest first.
彩票K线列表 构建规则遗漏K线(const std::vector<开奖数据行>& rows, const QString& code,
                            const QString& metric, const std::vector<int>& positions,
                            const std::function<bool(const QString&)>& hit) {
  // Each value depends on the one before it, so the draws have to run from oldest to newest
  // whatever order the rows came in.
  const auto oldest_first = K线规则::按旧到新(rows);
  std::vector<double> values;
  values.reserve(oldest_first.size());
  double omission = 0.0;
  for (const auto* row : oldest_first) {
    const QString digits = 彩票分类规则计算器::按位置筛选号码(row->开奖号码, 位置或空(positions));
    // A hit resets the run and a miss extends it: miss, miss, hit, miss gives 1, 2, 0, 1.
    omission = hit(digits) ? 0.0 : omission + 1.0;
    values.push_back(omission);
  }
  // Values and draws are matched by index, which is why the loop pushes exactly one value per
  // draw.
  return K线规则::构建原始K线(oldest_first, values, code, metric);
}

// Rounds half to even, as every count derived from a period is.
long long 四舍六入(double value) { return static_cast<long long>(std::nearbyint(value)); }

}  // namespace

// Label equality is tried over the whole map before any text comparison, so an exact match wins
// over an earlier entry that merely reads the same. The result points into the map: don't hold it
// across a change to the map. Null when neither pass matches.
const 图表口径* 按标签查找口径(const 图表口径映射& scopes, const VelquaAI图表标签& label) {
  for (const auto& [key, scope] : scopes) {
    if (key == label) return &scope;
  }
  const QString text = 图表标签文本(label);
  for (const auto& [key, scope] : scopes) {
    if (图表标签文本(key) == text) return &scope;
  }
  return nullptr;
}

趋势刷新计算上下文::趋势刷新计算上下文(const 趋势刷新快照& 快照,
                                       std::shared_ptr<const 开奖记录读取源> 读取源)
    : 选择(快照), K线参数配置(快照.K线参数配置), m_数据服务(std::move(读取源)) {
  // A snapshot that carries no chart parameters gets the defaults, so the pointer is set once
  // construction ends.
  if (!K线参数配置) {
    K线参数配置 = std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置());
  }
}

开奖数据行列表 趋势刷新计算上下文::_读取趋势开奖数据(int 期数) const {
  // A negative step-back count is read as 0.
  return m_数据服务.读取趋势历史数据(选择.彩种代码, 期数, std::max(0, 选择.退期期数));
}

// Inserts or replaces: an equal label keeps its place in the map and gets the new scope, so
// recording a chart twice leaves one entry. The display fields are trimmed here, which spares the
// builders from doing it.
void 趋势刷新计算上下文::记录口径(const VelquaAI图表标签& 标签, 图表口径 口径) {
  口径.显示标签 = 口径.显示标签.trimmed();
  口径.显示对象类型 = 口径.显示对象类型.trimmed();
  for (auto& [key, scope] : 当前图表口径映射) {
    if (key == 标签) {
      scope = std::move(口径);
      return;
    }
  }
  当前图表口径映射.emplace_back(标签, std::move(口径));
}

// The base scope that most builders start from. It copies what all charts of the selection share,
// with unset optionals turned into empty lists; the caller then adds the sub-label, object type
// and the digits or packages of its own chart.
图表口径 趋势刷新计算上下文::普通口径(const QString& 位置名称,
                                      const std::vector<int>& 位置索引列表) const {
  图表口径 scope;
  scope.位置名称 = 位置名称;
  scope.位置索引列表 = 位置索引列表;
  scope.分类名称 = 选择.选择.分类名称;
  scope.号码筛选 = 选择.选择.号码筛选.value_or(std::vector<int>{});
  scope.号码包列表 = 选择.选择.号码包列表.value_or(QStringList{});
  scope.号码集合匹配模式 = 选择.选择.号码集合匹配模式;
  return scope;
}

std::pair<std::vector<int>, std::vector<int>> 查找N胆配N条件(
    const std::vector<std::pair<QString, std::pair<std::vector<int>, std::vector<int>>>>& 映射,
    const VelquaAI图表标签& 标签) {
  const QString text = 图表标签文本(标签);
  auto find = [&](const QString& key) -> const std::pair<std::vector<int>, std::vector<int>>* {
    for (const auto& [label, groups] : 映射) {
      if (label == key) return &groups;
    }
    return nullptr;
  };
  if (const auto* found = find(text)) return *found;
  // Per-position charts are labelled "position-key" while the mapping holds the bare key. For
  // "百位-A" the full text is tried first, then "A".
  if (const qsizetype dash = text.lastIndexOf(QLatin1Char('-')); dash >= 0) {
    if (const auto* found = find(text.mid(dash + 1))) return *found;
  }
  return {};
}

std::pair<std::vector<int>, std::vector<int>> 趋势刷新计算上下文::_获取N胆配N条件(
    const VelquaAI图表标签& 标签) const {
  if (!选择.选择.N胆配N映射) return {};
  return 查找N胆配N条件(*选择.选择.N胆配N映射, 标签);
}

// The kinds are tried in a fixed order: number sets, packages, classes, then plain digits. An
// empty set map or package list counts as not chosen and falls through to the next kind.
VelquaAIK线组 趋势刷新计算上下文::生成选择K线组(const std::vector<开奖数据行>& rows,
                                                const QString& 指标名称,
                                                const 位置索引列表类型& positions) const {
  const QString& code = 选择.彩种代码;
  if (选择.选择.号码集合映射 && !选择.选择.号码集合映射->empty()) {
    // In this mode the set map only leads into the branch; the groups themselves come from N胆配N映射,
    // and without that mapping the generator gets no conditions.
    if (选择.选择.号码集合匹配模式 == 集合匹配模式::分组任一) {
      N胆配N条件映射类型 conditions;
      for (const auto& [label, groups] : 选择.选择.N胆配N映射.value_or(
               std::vector<std::pair<QString, std::pair<std::vector<int>, std::vector<int>>>>{})) {
        conditions.emplace_back(K线标签(label), N胆配N条件{groups.first, groups.second});
      }
      return 转图表组(m_生成器.生成N胆配NK线组(rows, code, conditions, positions));
    }
    号码集合映射类型 sets;
    for (const auto& [label, digits] : *选择.选择.号码集合映射)
      sets.emplace_back(K线标签(label), digits);
    if (要求全含(选择.选择.号码集合匹配模式)) {
      return 转图表组(m_生成器.生成必含号码K线组(rows, code, sets, positions));
    }
    return 转图表组(m_生成器.生成号码集合K线组(rows, code, sets, positions));
  }
  if (选择.选择.号码包列表 && !选择.选择.号码包列表->isEmpty()) {
    return 转图表组(m_生成器.生成组合号码包K线组(rows, code, *选择.选择.号码包列表, positions));
  }
  if (!选择.选择.分类名称.isEmpty() && 选择.选择.分类列表) {
    return 转图表组(
        m_生成器.生成分类K线组(rows, code, 选择.选择.分类名称, *选择.选择.分类列表, positions));
  }
  // An unset digit filter is passed on as an empty list.
  return 转图表组(m_生成器.生成号码K线组(
      rows, code, 指标名称, 选择.选择.号码筛选.value_or(std::vector<int>{}), positions));
}

bool 趋势刷新计算上下文::是随机出图() const { return 是随机出图方式(选择.选择.出图方式()); }

bool 趋势刷新计算上下文::是黄金出图() const {
  return 选择.选择.出图方式() == 趋势出图方式::黄金分割;
}

图表号码环境 趋势刷新计算上下文::_图表号码环境() const {
  图表号码环境 env;
  env.随机号码包映射 = 选择.随机.号码包映射;
  env.黄金号码包映射 = 选择.黄金.号码包映射;
  env.多底号码包映射 = 选择.选择.多底号码包映射.value_or(标签号码包映射{});
  env.分类名称 = 选择.选择.分类名称;
  env.位置名称 = 选择.位置名称;
  env.位置索引列表 = 选择.位置索引列表;
  env.星级 = 选择.星级;
  // Copied as it stands at the call. When 生成普通K线组 asks for the environment in the middle of a
  // build, the counts of that build have not been made yet.
  env.单式注数映射 = 当前单式注数映射;
  return env;
}

std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成图表组(const std::vector<开奖数据行>& rows,
                                                              const QString& 指标名称) {
  auto built = _生成当前K线组(rows, 指标名称);
  当前理论周期映射 = _生成理论周期映射(built.first, rows);
  // Reads 当前理论周期映射, so it must follow the line above; run earlier, it would divide by the periods
  // of a previous group, or find none and count 0.
  当前单式注数映射 = _生成单式注数映射(built.first, rows);
  return built;
}

// Random and golden modes need packages to draw. With an empty package map they fall through to
// the ordinary builder, while the period and bet steps look at the mode alone and still take their
// random or golden branch.
std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::_生成当前K线组(
    const std::vector<开奖数据行>& rows, const QString& 指标名称) {
  if (是随机出图() && !选择.随机.号码包映射.empty()) return 生成随机同屏K线组(rows);
  if (是黄金出图() && !选择.黄金.号码包映射.empty()) return 生成黄金分割K线组(rows);
  return 生成普通K线组(rows, 指标名称);
}

// Per-position selections take precedence over the output mode. A mode whose data is not set falls
// through to 生成选择K线组. The scope map is cleared first because the builders below only add to it or
// replace entries.
std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成普通K线组(
    const std::vector<开奖数据行>& rows, const QString& 指标名称) {
  当前图表口径映射.clear();
  if (!选择.选择.按位置号码集合列表.empty()) return 生成按位置号码集合K线组(rows);
  if (!选择.选择.同屏位置列表.empty()) return 生成按位置同屏K线组(rows, 指标名称);
  const 趋势出图方式 type = 选择.选择.出图方式();
  if (type == 趋势出图方式::多底出图 && 选择.选择.多底号码包映射 &&
      !选择.选择.多底号码包映射->empty()) {
    return 生成多底K线组(rows);
  }
  if (type == 趋势出图方式::反集 && 选择.选择.反集图表条件) {
    auto [group, scope] =
        生成反集K线组(rows, *选择.选择.反集图表条件, _图表号码环境(), 选择.彩种代码);
    // One scope describes the whole inverse set, so each chart of the group gets a copy of it.
    for (const auto& [label, lines] : group) 记录口径(label, scope);
    return {std::move(group), false};
  }
  if (是条件包出图方式(type) && 选择.选择.条件包图表条件) {
    return 生成条件包K线组(rows);
  }
  VelquaAIK线组 group = 生成选择K线组(rows, 指标名称, 位置或空(选择.位置索引列表));
  // Scopes are recorded for the uncut group; 限制K线组图数 then drops the scopes of the charts it
  // removes, so the two calls belong in this order.
  记录普通图表口径(group);
  return 限制K线组图数(std::move(group));
}

void 趋势刷新计算上下文::记录普通图表口径(const VelquaAIK线组& group) {
  for (const auto& [label, lines] : group) {
    图表口径 scope = 普通口径(选择.位置名称, 选择.位置索引列表);
    const QString text = 图表标签文本(label);
    // The class test comes first, so a selection with a class name and class list gets a class
    // label here and no sub-label.
    if (!选择.选择.分类名称.isEmpty() && 选择.选择.分类列表) {
      scope.分类标签 = text;
    } else if (选择.选择.号码集合映射) {
      scope.子标签 = text;
      for (const auto& [key, digits] : *选择.选择.号码集合映射) {
        if (key == text) scope.号码集合 = digits;
      }
      scope.对象类型 = 选择.选择.号码集合对象类型.isEmpty() ? QStringLiteral("号码组")
                                                            : 选择.选择.号码集合对象类型;
      // Both groups stay empty for a label that the mapping doesn't list.
      std::tie(scope.胆配胆码组, scope.胆配配码组) = _获取N胆配N条件(label);
    } else if (选择.选择.号码包列表) {
      scope.子标签 = text;
      scope.对象类型 = 选择.选择.号码包对象类型;
      // The display label and display type are taken over for this one object type; other package
      // lists leave them empty.
      if (选择.选择.号码包对象类型 == QStringLiteral("计划结果号码包")) {
        scope.显示标签 = 选择.选择.号码包显示标签;
        scope.显示对象类型 = 选择.选择.号码包显示对象类型;
      }
    } else {
      scope.子标签 = text;
    }
    记录口径(label, std::move(scope));
  }
}

// Keeps the first charts in key order and reports whether any were cut. With a limit of 4 and six
// charts, four stay, two scopes go and the flag is true. A limit below 1 counts as 1, so a
// non-empty group keeps at least one chart.
std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::限制K线组图数(VelquaAIK线组 group) {
  const std::size_t cap = static_cast<std::size_t>(std::max(1, 选择.最大同屏图数));
  if (group.size() <= cap) return {std::move(group), false};
  VelquaAIK线组 kept;
  const auto keys = group.键列表();
  for (std::size_t i = 0; i < cap; ++i) kept.设置(keys[i], group.取出(keys[i]));
  // Scopes without a chart have to go too, or the scope map would describe charts that are not in
  // the group.
  std::erase_if(当前图表口径映射, [&](const auto& entry) { return !kept.查找(entry.first); });
  return {std::move(kept), true};
}

// Builds one chart per position and digit set, and rewrites the number-set fields of 选择 to match.
// The period step and 趋势有效注数 read those fields later, and so treat the result as a number-set
// selection keyed by chart label.
std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成按位置号码集合K线组(
    const std::vector<开奖数据行>& rows) {
  // Starts from a fresh empty map, so entries from an earlier build don't pile up.
  选择.选择.号码集合映射.emplace();
  选择.选择.号码集合对象类型 = QStringLiteral("按位置胆码");
  选择.选择.号码集合匹配模式 = 集合匹配模式::任一;
  const std::size_t cap = static_cast<std::size_t>(std::max(1, 选择.最大同屏图数));
  VelquaAIK线组 group;
  bool truncated = false;
  for (const auto& entry : 选择.选择.按位置号码集合列表) {
    // Tested before the entry is checked for missing fields, so the flag means that entries were
    // left over, not that each of them would have made a chart.
    if (group.size() >= cap) {
      truncated = true;
      break;
    }
    if (entry.位置名称.isEmpty() || entry.位置索引列表.empty() || entry.胆码列表.empty()) continue;
    QString label = entry.标签;
    // An unnamed set is named after its digits: 1, 3, 5 gives "135胆码", and at position "百位" the
    // chart is "百位-135胆码".
    if (label.isEmpty()) {
      for (const int d : entry.胆码列表) label += QString::number(d);
      label += QStringLiteral("胆码");
    }
    const QString chart = entry.位置名称 + QLatin1Char('-') + label;
    auto sub = m_生成器.生成号码集合K线组(rows, 选择.彩种代码, {{K线标签(label), entry.胆码列表}},
                                          entry.位置索引列表);
    group.设置(chart, sub.取出(label));
    // Stored under the full chart label, not the bare set label, because the same set may appear
    // at several positions.
    选择.选择.号码集合映射->emplace_back(chart, entry.胆码列表);
    图表口径 scope = 普通口径(entry.位置名称, entry.位置索引列表);
    scope.子标签 = label;
    scope.号码集合 = entry.胆码列表;
    scope.对象类型 = QStringLiteral("跨度对码胆码");
    scope.号码集合匹配模式 = 集合匹配模式::任一;
    scope.显示标签 = entry.显示标签;
    scope.显示对象类型 = entry.显示对象类型;
    scope.当期号码 = entry.当期号码;
    scope.跨度 = entry.跨度;
    记录口径(chart, std::move(scope));
  }
  return {std::move(group), truncated};
}

// Each position yields either one chart per class or the charts of 生成选择K线组, labelled
// "position-key". The limit counts charts over all positions, so the last position shown may be
// incomplete.
std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成按位置同屏K线组(
    const std::vector<开奖数据行>& rows, const QString& 指标名称) {
  const std::size_t cap = static_cast<std::size_t>(std::max(1, 选择.最大同屏图数));
  VelquaAIK线组 group;
  for (const auto& [name, positions] : 选择.选择.同屏位置列表) {
    if (group.size() >= cap) return {std::move(group), true};
    // Classes apply only when neither packages nor number sets are chosen, which mirrors the
    // precedence in 生成选择K线组.
    const bool classes = !选择.选择.分类名称.isEmpty() && 选择.选择.分类列表 &&
                         !(选择.选择.号码包列表 && !选择.选择.号码包列表->isEmpty()) &&
                         !(选择.选择.号码集合映射 && !选择.选择.号码集合映射->empty());
    if (classes) {
      for (const auto& cls : *选择.选择.分类列表) {
        // Classes are generated one at a time so that work stops at the limit. With a limit of 4
        // and three classes, the first position gives three charts, the second gives one, and the
        // result is marked truncated.
        if (group.size() >= cap) return {std::move(group), true};
        auto sub =
            m_生成器.生成分类K线组(rows, 选择.彩种代码, 选择.选择.分类名称, {cls}, positions);
        const QString chart = name + QLatin1Char('-') + cls;
        group.设置(chart, sub.取出(cls));
        图表口径 scope = 普通口径(name, positions);
        scope.分类标签 = cls;
        记录口径(chart, std::move(scope));
      }
      continue;
    }
    VelquaAIK线组 sub = 生成选择K线组(rows, 指标名称, positions);
    for (const auto& key : sub.键列表()) {
      if (group.size() >= cap) return {std::move(group), true};
      const QString text = 图表标签文本(key);
      const QString chart = name + QLatin1Char('-') + text;
      group.设置(chart, sub.取出(key));
      图表口径 scope = 普通口径(name, positions);
      scope.子标签 = text;
      if (选择.选择.号码集合映射) {
        for (const auto& [label, digits] : *选择.选择.号码集合映射) {
          if (label == text) scope.号码集合 = digits;
        }
        scope.对象类型 = 选择.选择.号码集合对象类型;
      }
      // Looked up by the generator's own key, without the position prefix.
      std::tie(scope.胆配胆码组, scope.胆配配码组) = _获取N胆配N条件(key);
      记录口径(chart, std::move(scope));
    }
  }
  return {std::move(group), false};
}

std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成多底K线组(
    const std::vector<开奖数据行>& rows) {
  const std::size_t cap = static_cast<std::size_t>(std::max(1, 选择.最大同屏图数));
  VelquaAIK线组 group;
  for (const auto& [name, packages] : *选择.选择.多底号码包映射) {
    if (group.size() >= cap) return {std::move(group), true};
    auto sub =
        m_生成器.生成组合号码包K线组(rows, 选择.彩种代码, packages, 位置或空(选择.位置索引列表));
    // A base that yields no series uses up neither a place under the limit nor a default number.
    if (sub.empty()) continue;
    const auto keys = sub.键列表();
    // Default names count the charts made so far, not the entries read: if the first base was
    // skipped, an unnamed second one becomes "大底1".
    QString base = name.isEmpty() ? QStringLiteral("大底%1").arg(group.size() + 1) : name;
    QString chart = base;
    // Repeated names get a suffix so that each base keeps its own chart: three bases called A
    // become "A", "A-2" and "A-3".
    for (int n = 2; group.查找(chart); ++n) chart = base + QStringLiteral("-%1").arg(n);
    group.设置(chart, sub.取出(keys.front()));
    图表口径 scope = 普通口径(选择.位置名称, 选择.位置索引列表);
    scope.子标签 = name;
    scope.对象类型 = QStringLiteral("多底");
    scope.号码包列表 = packages;
    记录口径(chart, std::move(scope));
  }
  return {std::move(group), false};
}

// Produces a single chart whose hits are decided by a rule rather than by a package list. The
// label falls back from 标签 to 趋势类型 to a fixed word, and the object type and position name have
// fallbacks of their own.
std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成条件包K线组(
    const std::vector<开奖数据行>& rows) {
  const json condition = *选择.选择.条件包图表条件;
  auto text_of = [&](const char* key) {
    // A missing key and a value that is not a string both give an empty text, which is what sets
    // off the fallbacks below.
    const auto it = condition.find(key);
    return it != condition.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                    : QString();
  };
  QString label = text_of("标签");
  if (label.isEmpty()) label = text_of("趋势类型");
  if (label.isEmpty()) label = QStringLiteral("条件包");
  std::vector<int> positions = 选择.位置索引列表;
  // Positions in the condition replace those of the selection, but only if at least one entry
  // converts to an integer; entries that don't convert are dropped.
  if (const auto it = condition.find("位置索引列表"); it != condition.end() && it->is_array()) {
    std::vector<int> given;
    for (const auto& v : *it) {
      if (const auto n = 配置转换整数(v)) given.push_back(static_cast<int>(*n));
    }
    if (!given.empty()) positions = given;
  }
  QString type = text_of("对象类型");
  if (type.isEmpty()) type = QStringLiteral("条件包");
  const QString metric = type + QStringLiteral("遗漏") + label;
  VelquaAIK线组 group;
  group.设置(label,
             构建规则遗漏K线(rows, 选择.彩种代码, metric, positions, [&](const QString& digits) {
               return 条件包规则计算器::判断条件包号码命中(digits, condition);
             }));
  QString position_name = text_of("位置名称");
  if (position_name.isEmpty()) position_name = 选择.位置名称;
  图表口径 scope = 普通口径(position_name, positions);
  scope.子标签 = label;
  scope.对象类型 = type;
  scope.条件包条件 = condition;
  // A missing or unreadable count is stored as 0 rather than left unset. _生成单式注数映射 then takes it
  // as given and does not derive a count from the period.
  long long bets = 0;
  if (const auto it = condition.find("注数"); it != condition.end()) {
    bets = 配置转换整数(*it).value_or(0);
  }
  scope.条件包注数 = bets;
  记录口径(label, std::move(scope));
  return {std::move(group), false};
}

// The theoretical period is the number of possible results divided by the bets covered, that is
// the average number of draws per hit. Random charts use powers of ten, golden charts the totals
// in their condition, and other modes go to 生成普通理论周期映射.
趋势理论周期映射 趋势刷新计算上下文::_生成理论周期映射(const VelquaAIK线组& group,
                                                       const std::vector<开奖数据行>& rows) const {
  if (!是随机出图() && !是黄金出图()) return 生成普通理论周期映射(group, rows);
  趋势理论周期映射 periods;
  for (const auto& [label, lines] : group) {
    const 图表口径* scope = 按标签查找口径(当前图表口径映射, label);
    if (是随机出图()) {
      // Random charts may have positions of their own, so the scope decides the digit count and
      // the star level is used only when it has none. Three positions and 100 bets give 1000 / 100
      // = 10.
      const long long n = scope && !scope->位置索引列表.empty()
                              ? static_cast<long long>(scope->位置索引列表.size())
                              : std::max(1, 选择.星级);
      long long bets = 1;
      if (scope && scope->随机注数) {
        bets = *scope->随机注数;
      } else if (const QStringList* packages = 随机号码包(label)) {
        bets = packages->size();
      }
      periods[label] = std::pow(10.0, static_cast<double>(std::max(1LL, n))) /
                       static_cast<double>(std::max(1LL, bets));
      continue;
    }
    const json* condition = 黄金图表条件(label);
    auto number_of = [&](const char* key) -> std::optional<long long> {
      if (!condition) return std::nullopt;
      const auto it = condition->find(key);
      return it == condition->end() ? std::nullopt : 配置转换整数(*it);
    };
    const QStringList* packages = 黄金号码包(label);
    // Counts in the condition win over the selection's total and the package list's size; a value
    // that fails to convert counts as missing.
    const long long total = number_of("总注数").value_or(选择.黄金.总空间注数);
    const long long current = number_of("当前图注数").value_or(packages ? packages->size() : 0);
    // A chart without bets cannot hit, so its period is infinite, which also avoids dividing by
    // zero. A total of 1000 with 618 bets gives about 1.62.
    periods[label] = current <= 0
                         ? std::numeric_limits<double>::infinity()
                         : static_cast<double>(std::max(1LL, total)) / static_cast<double>(current);
  }
  return periods;
}

趋势理论周期映射 趋势刷新计算上下文::生成普通理论周期映射(
    const VelquaAIK线组& group, const std::vector<开奖数据行>& rows) const {
  趋势理论周期映射 periods;
  if (group.empty()) return periods;
  const QString example = rows.empty() ? QString() : rows.front().开奖号码;
  const 趋势出图方式 type = 选择.选择.出图方式();
  // Period of a rule that states its own counts. A missing or non-positive 位置数量 is replaced by the
  // number of selected positions, at least 1, and the bets are raised to at least 1. Three
  // positions and 250 bets give 1000 / 250 = 4.
  auto rule_period = [&](const std::optional<json>& condition, const char* bets_key) {
    long long n = 0;
    long long bets = 0;
    if (condition) {
      if (const auto it = condition->find("位置数量"); it != condition->end()) {
        n = 配置转换整数(*it).value_or(0);
      }
      if (const auto it = condition->find(bets_key); it != condition->end()) {
        bets = 配置转换整数(*it).value_or(0);
      }
    }
    if (n <= 0) n = std::max<long long>(1, static_cast<long long>(选择.位置索引列表.size()));
    return std::pow(10.0, static_cast<double>(std::max(1LL, n))) /
           static_cast<double>(std::max(1LL, bets));
  };
  for (const auto& [label, lines] : group) {
    const 图表口径* scope = 按标签查找口径(当前图表口径映射, label);
    // The scope's positions come first because charts in one group can cover different positions;
    // the selection's list stands in when the scope has none.
    const std::vector<int>& pos_list =
        scope && !scope->位置索引列表.empty() ? scope->位置索引列表 : 选择.位置索引列表;
    const 位置索引列表类型 positions = 位置或空(pos_list);
    const QString text = 图表标签文本(label);
    double period = 0.0;
    if (!选择.选择.分类名称.isEmpty() && 选择.选择.分类列表) {
      const QString cls = scope && scope->分类标签 ? *scope->分类标签 : text;
      period = m_生成器.计算分类理论周期(选择.选择.分类名称, cls, positions, example);
    } else if (选择.选择.号码集合映射 && !选择.选择.号码集合映射->empty()) {
      auto set_of = [&](const QString& key) {
        for (const auto& [name, digits] : *选择.选择.号码集合映射) {
          if (name == key) return digits;
        }
        return std::vector<int>{};
      };
      std::vector<int> digits = scope ? scope->号码集合 : set_of(text);
      // A scope without digits is resolved through its sub-label, and through the chart text if
      // that is unset too.
      if (scope && digits.empty()) digits = set_of(scope->子标签.value_or(text));
      const 集合匹配模式 mode = scope ? scope->号码集合匹配模式 : 选择.选择.号码集合匹配模式;
      if (mode == 集合匹配模式::分组任一) {
        auto dan = scope ? scope->胆配胆码组 : std::vector<int>{};
        auto pei = scope ? scope->胆配配码组 : std::vector<int>{};
        // If either group is missing, both are replaced from the mapping, so the two halves come
        // from the same source.
        if (dan.empty() || pei.empty()) std::tie(dan, pei) = _获取N胆配N条件(label);
        period = m_生成器.计算N胆配N理论周期(转变体列表(dan), 转变体列表(pei), positions, example);
      } else if (要求全含(mode)) {
        period = m_生成器.计算必含号码理论周期(digits, positions, example);
      } else {
        period = m_生成器.计算号码集合理论周期(digits, positions, example);
      }
    } else if (是条件包出图方式(type) && 选择.选择.条件包图表条件) {
      period = rule_period(选择.选择.条件包图表条件, "注数");
    } else if ((type == 趋势出图方式::多底出图 && 选择.选择.多底号码包映射) ||
               (选择.选择.号码包列表 && !选择.选择.号码包列表->isEmpty())) {
      // With several bases each chart has its own packages in its scope; the selection's list
      // serves only when the scope's is empty.
      const QStringList packages = scope && !scope->号码包列表.isEmpty()
                                       ? scope->号码包列表
                                       : 选择.选择.号码包列表.value_or(QStringList{});
      period = m_生成器.计算组合号码包理论周期(packages, positions, example);
    } else if (type == 趋势出图方式::反集 && 选择.选择.反集图表条件) {
      period = rule_period(选择.选择.反集图表条件, "反集注数");
    } else {
      period = m_生成器.计算号码理论周期(positions, example);
    }
    periods[label] = period;
  }
  return periods;
}

// Bet counts come from the most direct source available: the chart's own count or package list,
// then the count of a condition package, and last the theoretical period turned back into a count.
趋势注数映射 趋势刷新计算上下文::_生成单式注数映射(const VelquaAIK线组& group,
                                                   const std::vector<开奖数据行>& rows) const {
  趋势注数映射 bets;
  for (const auto& [label, lines] : group) {
    const 图表口径* scope = 按标签查找口径(当前图表口径映射, label);
    if (是随机出图()) {
      const QStringList* packages = 随机号码包(label);
      const long long count =
          scope && scope->随机注数 ? *scope->随机注数 : (packages ? packages->size() : 0);
      // Random charts count at least one bet, whereas a golden chart below may stand at 0.
      bets[label] = std::max(1LL, count);
      continue;
    }
    if (是黄金出图()) {
      const json* condition = 黄金图表条件(label);
      std::optional<long long> current;
      if (condition) {
        if (const auto it = condition->find("当前图注数"); it != condition->end()) {
          current = 配置转换整数(*it);
        }
      }
      if (!current) {
        if (const QStringList* packages = 黄金号码包(label)) current = packages->size();
      }
      bets[label] = std::max(0LL, current.value_or(0));
      continue;
    }
    if (scope && scope->条件包注数) {
      bets[label] = *scope->条件包注数;
      continue;
    }
    const double* found = 按标签查找(当前理论周期映射, label);
    const double period = found ? *found : 0.0;
    // Written as a negation so that NaN is caught along with zero and negative periods. An
    // infinite or missing period also ends up as 0 bets.
    if (!(period > 0.0) || !std::isfinite(period)) {
      bets[label] = 0;
      continue;
    }
    long long n = scope ? static_cast<long long>(scope->位置索引列表.size())
                        : static_cast<long long>(选择.位置索引列表.size());
    // Without positions the whole number is in play, so its length with spaces removed gives the
    // digit count. The copy is needed because remove edits the string in place.
    if (n == 0 && !rows.empty()) {
      n = QString(rows.front().开奖号码).remove(QLatin1Char(' ')).size();
    }
    if (n == 0) n = std::max(1, 选择.星级);
    const double space = std::pow(10.0, static_cast<double>(std::max(1LL, n)));
    // Reverses period = space / bets. 271 bets out of 1000 have a period of about 3.690, and 1000
    // divided by that rounds back to 271; plain truncation could lose one to floating-point error.
    bets[label] = std::max(1LL, 四舍六入(space / period));
  }
  return bets;
}

// A count found for the label is returned at once, with negatives raised to 0. Otherwise the
// selection is read in a fixed order: several bases, inverse set, condition package, package list,
// number sets, classes, digit filter. The first kind present decides, even if its count is 0.
long long 趋势有效注数(const 趋势选择& 选择, const 趋势注数映射& 单式注数映射,
                       const std::optional<VelquaAI图表标签>& 标签) {
  if (const long long* count = 按标签查找(单式注数映射, 标签)) return std::max(0LL, *count);
  const 趋势出图方式 type = 选择.出图方式();
  auto distinct = [](const QStringList& list) {
    return static_cast<long long>(QSet<QString>(list.begin(), list.end()).size());
  };
  if (type == 趋势出图方式::多底出图 && 选择.多底号码包映射) {
    long long sum = 0;
    // Duplicates are removed within a base but not across bases: a package found in two of them
    // counts twice.
    for (const auto& [name, packages] : *选择.多底号码包映射) sum += distinct(packages);
    return sum;
  }
  if (type == 趋势出图方式::反集 && 选择.反集图表条件) {
    const auto it = 选择.反集图表条件->find("反集注数");
    return it == 选择.反集图表条件->end() ? 0 : std::max(0LL, 配置转换整数(*it).value_or(0));
  }
  if (是条件包出图方式(type) && 选择.条件包图表条件) {
    const auto it = 选择.条件包图表条件->find("注数");
    return it == 选择.条件包图表条件->end() ? 0 : std::max(0LL, 配置转换整数(*it).value_or(0));
  }
  if (选择.号码包列表) return distinct(*选择.号码包列表);
  if (选择.号码集合映射) {
    const 集合匹配模式 mode = 选择.号码集合匹配模式;
    // In these modes the number of digits does not give the number of bets, so the counts already
    // made for the charts are added up; an empty map gives 0.
    if (要求全含(mode) || mode == 集合匹配模式::分组任一) {
      long long sum = 0;
      for (const auto& [key, count] : 单式注数映射) sum += std::max(0LL, count);
      return sum;
    }
    // A single set counts its distinct digits, so 1, 3, 3 gives 2; with several sets each set
    // counts as one.
    if (选择.号码集合映射->size() == 1) {
      const auto& digits = 选择.号码集合映射->front().second;
      return static_cast<long long>(QSet<int>(digits.begin(), digits.end()).size());
    }
    return static_cast<long long>(选择.号码集合映射->size());
  }
  if (选择.分类列表) return 选择.分类列表->size();
  if (选择.号码筛选) {
    return static_cast<long long>(QSet<int>(选择.号码筛选->begin(), 选择.号码筛选->end()).size());
  }
  return 0;
}

long long 趋势刷新计算上下文::_当前有效注数(const std::optional<VelquaAI图表标签>& 标签) const {
  return 趋势有效注数(选择.选择, 当前单式注数映射, 标签);
}

namespace {

// Returns the first entry whose key equals the text, or null. The pointer refers into the
// container and lasts only as long as that entry.
template <class Map>
auto 上下文按文本取值(const Map& map, const QString& text) -> const
    typename Map::value_type::second_type* {
  for (const auto& [key, value] : map) {
    if (key == text) return &value;
  }
  return nullptr;
}

template <class Value>
Value 上下文标签取值(const std::map<QString, Value>& map, const QString& text, Value fallback) {
  const auto it = map.find(text);
  return it == map.end() ? fallback : it->second;
}

// Rounds to a whole number for labels: 87.6 becomes "88".
QString 上下文无小数(double value) { return QString::number(value, 'f', 0); }

}  // namespace

// This lookup and the two after it return pointers into 选择, to be used before the snapshot's maps
// are changed. Null means that the label has no entry.
const QStringList* 趋势刷新计算上下文::随机号码包(const VelquaAI图表标签& 标签) const {
  return 上下文按文本取值(选择.随机.号码包映射, 图表标签文本(标签));
}

const QStringList* 趋势刷新计算上下文::黄金号码包(const VelquaAI图表标签& 标签) const {
  return 上下文按文本取值(选择.黄金.号码包映射, 图表标签文本(标签));
}

const json* 趋势刷新计算上下文::黄金图表条件(const VelquaAI图表标签& 标签) const {
  return 上下文按文本取值(选择.黄金.条件映射, 图表标签文本(标签));
}

std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成随机同屏K线组(
    const std::vector<开奖数据行>& rows) {
  当前图表口径映射.clear();
  const std::size_t cap = static_cast<std::size_t>(std::max(1, 选择.最大同屏图数));
  VelquaAIK线组 group;
  for (const auto& [label, packages] : 选择.随机.号码包映射) {
    if (group.size() >= cap) return {std::move(group), true};
    QString name = 选择.位置名称;
    std::vector<int> positions = 选择.位置索引列表;
    // A label may bring its own position name and positions; the selection's are used when it
    // doesn't.
    if (const 同屏位置项* given = 上下文按文本取值(选择.随机.位置映射, label)) {
      name = given->位置名称;
      positions = given->位置索引列表;
    }
    彩票K线列表 lines = 生成随机号码包K线列表(rows, label, positions, packages);
    // Skipped before the scope is recorded, so that no scope exists without a chart.
    if (lines.empty()) continue;
    group.设置(label, std::move(lines));
    记录随机图表口径(label, name, positions, packages.size());
  }
  return {std::move(group), false};
}

彩票K线列表 趋势刷新计算上下文::生成随机号码包K线列表(const std::vector<开奖数据行>& rows,
                                                      const QString& 标签,
                                                      const std::vector<int>& positions,
                                                      const QStringList& packages) const {
  if (rows.empty() || packages.isEmpty()) return {};
  // A draw hits when its filtered digits equal one of the packages as text. Duplicates make no
  // difference to the hit test, but the metric name and the bet count use the length of the full
  // list.
  const QSet<QString> set(packages.begin(), packages.end());
  const QString metric =
      QStringLiteral("随机同屏") + 标签 + QString::number(packages.size()) + QStringLiteral("注");
  return 构建规则遗漏K线(rows, 选择.彩种代码, metric, positions,
                         [&](const QString& digits) { return set.contains(digits); });
}

// Stores the search results next to the chart and works the main ones into its sub-label, with a
// wording that depends on which search made the packages. Results missing for a label become 0 or
// an empty text.
void 趋势刷新计算上下文::记录随机图表口径(const QString& 标签, const QString& 位置名称,
                                          const std::vector<int>& positions, long long 注数) {
  const auto& r = 选择.随机;
  const double score = 上下文标签取值(r.V字评分映射, 标签, 0.0);
  const double rate = 上下文标签取值(r.图形匹配率映射, 标签, 0.0);
  const double strength = 上下文标签取值(r.指标强度评分映射, 标签, 0.0);
  const QString tag = 上下文标签取值(r.指标趋势标签映射, 标签, QString());
  const QString summary = 上下文标签取值(r.指标条件摘要映射, 标签, QString());
  QString sub = 标签;
  QString kind = QStringLiteral("随机号码包");
  // The searches write their output's word as the random object type.
  const 趋势出图方式 search = 解析趋势出图方式(r.对象类型);
  if (search == 趋势出图方式::V字图) {
    sub = 标签 + QStringLiteral(" 分") + 上下文无小数(score);
    kind = QStringLiteral("V字号码包");
  } else if (search == 趋势出图方式::图形搜索) {
    sub = 标签 + QStringLiteral(" 匹配") + 上下文无小数(rate) + QLatin1Char('%');
    kind = QStringLiteral("图形搜索号码包");
  } else if (search == 趋势出图方式::指标搜索) {
    // Parts without a value are left out. Label A, 3 draws per bar, tag 上升, strength 80 and
    // summary S read "A 3期K线 上升 分80 S"; trimming removes the trailing space when the summary is
    // empty.
    sub = 标签 + QLatin1Char(' ');
    sub += r.指标K线聚合期数 <= 1 ? QStringLiteral("单期 ")
                                  : QString::number(r.指标K线聚合期数) + QStringLiteral("期K线 ");
    if (!tag.isEmpty()) sub += tag + QLatin1Char(' ');
    if (strength > 0) sub += QStringLiteral("分") + 上下文无小数(strength) + QLatin1Char(' ');
    sub = (sub + summary).trimmed();
    kind = QStringLiteral("指标搜索号码包");
  }
  图表口径 scope;
  scope.位置名称 = 位置名称;
  scope.位置索引列表 = positions;
  scope.子标签 = sub;
  // Holds the name of the package kind as its single entry, not the packages themselves, so its
  // length is no bet count; that is in 随机注数.
  scope.号码包列表 = {kind};
  scope.对象类型 = r.对象类型;
  scope.随机注数 = 注数;
  json& extra = scope.附加字段;
  extra["V字评分"] = score;
  extra["图形匹配率"] = rate;
  extra["图形搜索模式"] = r.图形模式.toStdString();
  extra["图形实际模式"] = 上下文标签取值(r.图形实际映射, 标签, QString()).toStdString();
  extra["指标条件摘要"] = summary.toStdString();
  extra["指标条件ID列表"] = r.指标条件ID列表;
  extra["指标条件列表"] = r.指标条件列表;
  extra["指标强度评分"] = strength;
  extra["指标趋势标签"] = tag.toStdString();
  extra["指标连续满足期数"] = r.指标连续满足期数;
  extra["指标搜索K线聚合期数"] = r.指标K线聚合期数;
  // Appends without looking for an existing label, relying on 生成随机同屏K线组 having cleared the map
  // first.
  当前图表口径映射.emplace_back(标签, std::move(scope));
}

std::pair<VelquaAIK线组, bool> 趋势刷新计算上下文::生成黄金分割K线组(
    const std::vector<开奖数据行>& rows) {
  当前图表口径映射.clear();
  const std::size_t cap = static_cast<std::size_t>(std::max(1, 选择.最大同屏图数));
  VelquaAIK线组 group;
  for (const auto& [label, packages] : 选择.黄金.号码包映射) {
    if (group.size() >= cap) return {std::move(group), true};
    彩票K线列表 lines = 生成黄金分组排除K线列表(rows, label, packages);
    if (lines.empty()) continue;
    group.设置(label, std::move(lines));
    // Captured under its own name: clang 14 cannot capture a structured binding.
    const json condition = [&, &name = label] {
      const json* found = 黄金图表条件(name);
      // A label without a condition gets an empty object, so the lookups below find nothing and
      // use their fallbacks.
      return found ? *found : json::object();
    }();
    auto whole = [&](const char* key, long long fallback) {
      const auto it = condition.find(key);
      return it == condition.end() ? fallback : 配置转换整数(*it).value_or(fallback);
    };
    图表口径 scope = 普通口径(选择.位置名称, 选择.位置索引列表);
    scope.子标签 = label;
    scope.对象类型 = QStringLiteral("黄金分割");
    json& extra = scope.附加字段;
    extra["黄金分割总注数"] = whole("总注数", 选择.黄金.总空间注数);
    // Falls back to the length of the chart's package list when the condition gives no count.
    extra["黄金分割当前图注数"] = whole("当前图注数", packages.size());
    extra["黄金分割排除组"] = whole("排除组序号", 0);
    extra["黄金分割排除组注数"] = whole("排除组注数", 0);
    const auto inverse = condition.find("是否反集");
    extra["黄金分割反集"] = inverse != condition.end() && 配置真值(*inverse);
    记录口径(label, std::move(scope));
  }
  return {std::move(group), false};
}

// Hits are tested in one of two ways: against the chart's own packages, or by rule against the
// packages of the excluded group. The rule form needs only the excluded packages to decide a draw.
彩票K线列表 趋势刷新计算上下文::生成黄金分组排除K线列表(const std::vector<开奖数据行>& rows,
                                                        const QString& 标签,
                                                        const QStringList& packages) const {
  if (rows.empty()) return {};
  const json* condition = 黄金图表条件(标签);
  auto truth = [&](const char* key) {
    if (!condition) return false;
    const auto it = condition->find(key);
    return it != condition->end() && 配置真值(*it);
  };
  const bool by_rule = truth("是否规则式命中");
  const bool inverse = truth("是否反集");
  QSet<QString> set;
  if (by_rule) {
    // The condition is not null here, because truth returns false without one and by_rule could
    // then not be set. Entries that are not strings are ignored.
    if (const auto it = condition->find("排除组号码包"); it != condition->end() && it->is_array()) {
      for (const auto& item : *it) {
        if (item.is_string()) set.insert(QString::fromStdString(item.get<std::string>()));
      }
    }
  } else {
    set = QSet<QString>(packages.begin(), packages.end());
  }
  return 构建规则遗漏K线(rows, 选择.彩种代码, QStringLiteral("黄金分割") + 标签, 选择.位置索引列表,
                         [&](const QString& digits) {
                           if (!by_rule) return set.contains(digits);
                           // By rule, an ordinary chart hits when the draw lies outside the
                           // excluded group and an inverse chart when it lies inside. With 012
                           // excluded, a draw of 012 is a miss for the first and a hit for the
                           // second.
                           return set.contains(digits) ? inverse : !inverse;
                         });
}
