/*
 * Reads a trend chart selection and a chart scope from JSON, writes both back as JSON, and
 * computes SHA-256 digests of draw rows and bars. Small tolerant readers in a helper namespace do
 * the parsing: they treat null like a missing key and fall back on a wrong type. The snapshot
 * reader applies defaults and ranges through them, and the normalising writer gives the selection
 * one fixed key order with label mappings sorted. The digests feed unambiguous bytes, with
 * separators or length prefixes, to the hash, so equal data gives equal text.
 */
#include "数据模块/趋势刷新记录.h"

#include "common/json_file.h"

#include "数据模块/彩票开奖配置.h"
#include "网络数据平台/默认彩种配置.h"

#include <QCryptographicHash>

#include <QtEndian>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

using json = nlohmann::ordered_json;

namespace 趋势刷新记录_文件 {

// Null counts as a missing key, so callers test one pointer for both. The result points into d and
// is valid only while d lives and is not changed.
const json* 取值(const json& d, const char* key) {
  if (!d.is_object()) return nullptr;
  const auto it = d.find(key);
  if (it == d.end() || it->is_null()) return nullptr;
  return &*it;
}

// Whole numbers are accepted as text, so 12 reads as "12". Booleans, fractions, lists and an empty
// string all end in the fallback, so a caller cannot tell an empty text from a missing one here.
QString 文本(const json& d, const char* key, const QString& fallback = {}) {
  const json* v = 取值(d, key);
  if (!v) return fallback;
  QString text;
  if (v->is_string()) {
    text = QString::fromStdString(v->get<std::string>());
  } else if (v->is_number_integer()) {
    text = QString::number(v->get<long long>());
  } else {
    return fallback;
  }
  return text.isEmpty() ? fallback : text;
}

// Booleans count as 1 and 0, and text is trimmed first: " 12 " gives 12, while "1.5" or "abc"
// gives no value rather than 0.
std::optional<long long> 整数值(const json& v) {
  // Numbers outside the 64-bit range have no value (never a wrapped one).
  if (v.is_number()) return json_file::integer(v);
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) {
    bool ok = false;
    const long long n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

// Zero is treated as unset, so a key holding 0 yields the fallback just like a missing or
// unreadable one. A setting where 0 has its own meaning must therefore pass 0 as its fallback.
long long 整数(const json& d, const char* key, long long fallback) {
  const json* v = 取值(d, key);
  if (!v) return fallback;
  const auto n = 整数值(*v);
  return (!n || *n == 0) ? fallback : *n;
}

bool 真值(const json& d, const char* key) {
  const json* v = 取值(d, key);
  return v && 配置真值(*v);
}

// Unreadable entries are dropped rather than replaced, so later ones move forward: [1, "x", "3"]
// becomes {1, 3}. A value that is no array gives an empty list.
std::vector<int> 数字列表(const json& v) {
  std::vector<int> out;
  if (!v.is_array()) return out;
  for (const auto& item : v) {
    if (const auto n = 整数值(item)) out.push_back(static_cast<int>(*n));
  }
  return out;
}

// Text keeps its leading zeros ("012"), whereas a whole number is printed plainly (12 gives "12").
// Entries of other types are dropped.
QStringList 文本列表(const json& v) {
  QStringList out;
  if (!v.is_array()) return out;
  for (const auto& item : v) {
    if (item.is_string()) {
      out.append(QString::fromStdString(item.get<std::string>()));
    } else if (item.is_number_integer()) {
      out.append(QString::number(item.get<long long>()));
    }
  }
  return out;
}

// Only indexes that name a digit of the lottery; a payload cannot reach
// beyond the drawn number.
std::vector<int> 有效位置(const std::vector<int>& indexes, int digits) {
  // Order and repeats are kept; with 3 digits, {2, 5, 0} becomes {2, 0}.
  std::vector<int> out;
  for (const int i : indexes) {
    if (i >= 0 && i < digits) out.push_back(i);
  }
  return out;
}

// Text that does not parse counts as 0.0, the same as a value of another type.
double 实数值(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return QString::fromStdString(v.get<std::string>()).trimmed().toDouble();
  return 0.0;
}

// Unlike 文本 this takes the value itself and has no fallback, so an empty string and an unsupported
// type both come back empty. Callers that must tell them apart check the type themselves.
QString 值文本(const json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  return {};
}

// The entries of a mapping in its order, given as an object or as the
// [label, value] pair list of the normalised form (the form the parent hands
// its back-test child). Pairs whose label is no text are skipped.
std::vector<std::pair<QString, const json*>> 标签条目(const json& v) {
  // The value pointers borrow from v, so the list must be used up before v is changed or
  // destroyed.
  std::vector<std::pair<QString, const json*>> out;
  if (v.is_object()) {
    for (const auto& [label, value] : v.items())
      out.emplace_back(QString::fromStdString(label), &value);
  } else if (v.is_array()) {
    for (const auto& e : v) {
      if (!e.is_array() || e.size() != 2) continue;
      const QString label = 值文本(e[0]);
      // An empty label may be a real "" or a value 值文本 could not turn into text; only the latter
      // is skipped.
      if (label.isEmpty() && !e[0].is_string()) continue;
      out.emplace_back(label, &e[1]);
    }
  }
  return out;
}

// A mapping label -> list of number texts, in the mapping's order.
std::vector<std::pair<QString, QStringList>> 文本列表映射(const json& v) {
  std::vector<std::pair<QString, QStringList>> out;
  for (const auto& [label, list] : 标签条目(v)) out.emplace_back(label, 文本列表(*list));
  return out;
}

// (position name, indexes) as a pair list or as a mapping with the two keys.
std::optional<同屏位置项> 位置项(const json& e, int digits) {
  // An array needs at least two entries and further ones are ignored. Any other shape gives no
  // item, which makes the caller drop the label, while an object without its keys still gives an
  // item with empty fields.
  同屏位置项 item;
  if (e.is_array() && e.size() >= 2) {
    item.位置名称 = 值文本(e[0]);
    item.位置索引列表 = 有效位置(数字列表(e[1]), digits);
  } else if (e.is_object()) {
    item.位置名称 = 文本(e, "位置名称");
    if (const json* x = 取值(e, "位置索引列表")) item.位置索引列表 = 有效位置(数字列表(*x), digits);
  } else {
    return std::nullopt;
  }
  return item;
}

// Reads a labelled mapping into a std::map, converting each value with the given function. When a
// pair list repeats a label the last entry wins, and the input order is replaced by key order.
template <class T, class F>
std::map<QString, T> 读取标签映射(const json& d, const char* key, F convert) {
  std::map<QString, T> out;
  const json* v = 取值(d, key);
  if (!v) return out;
  for (const auto& [label, value] : 标签条目(*v)) out[label] = convert(*value);
  return out;
}

json 数字转JSON(const std::vector<int>& v) { return json(v); }

json 文本转JSON(const QStringList& v) {
  // Starting from an explicit array makes an empty list come out as [], which must stay distinct
  // from the null written for an absent one.
  json out = json::array();
  for (const auto& s : v) out.push_back(s.toStdString());
  return out;
}

}  // namespace 趋势刷新记录_文件

趋势选择 趋势选择::新输出(const QString& 趋势类型) {
  趋势选择 m;
  m.操作区已选择 = true;
  m.趋势类型 = 趋势类型;
  return m;
}

// Builds a fresh selection instead of clearing field by field, so a newly added mode field is
// emptied without a change here. 新输出 sets the operation-area flag to true, hence the old flag is
// copied back before this object is overwritten.
void 趋势选择::清空模式() {
  趋势选择 emptied = 新输出(趋势类型);
  emptied.操作区已选择 = 操作区已选择;
  *this = std::move(emptied);
}

// Only a present but empty container is reset. The difference shows in the normalised form, where
// an absent list is null and an empty one is [], so without this step the two would give different
// keys for the same request.
void 趋势选择::空列表视为未设() {
  auto none_if_empty = [](auto& value) {
    if (value && value->empty()) value.reset();
  };
  none_if_empty(号码筛选);
  none_if_empty(号码包列表);
  none_if_empty(多底号码包映射);
  none_if_empty(号码集合映射);
  none_if_empty(N胆配N映射);
  none_if_empty(分类列表);
}

// Reads key by key in an order that matters in two places: the metric name supplies the display
// name's default, and the lottery code fixes the digit count that filters the position lists.
// Optional fields are set only when their key holds a non-null value.
趋势刷新快照 趋势刷新快照从字典(const json& d) {
  using namespace 趋势刷新记录_文件;
  趋势刷新快照 s;
  // A missing or zero count becomes 10000 inside 整数, and max then lifts negatives, so 0 gives
  // 10000 but -5 gives 1.
  s.期数 = static_cast<int>(std::max(1LL, 整数(d, "期数", 10000)));
  s.计算指标名称 = 文本(d, "计算指标名称", QStringLiteral("号码遗漏"));
  s.显示指标名称 = 文本(d, "显示指标名称", s.计算指标名称);
  s.最大同屏图数 = static_cast<int>(std::max(1LL, 整数(d, "_最大同屏图数", 10)));
  s.彩种代码 = 文本(d, "当前彩种代码", 默认彩种代码());
  s.彩种名称 = 文本(d, "当前彩种名称", 默认彩种名称());
  // Must follow the reading of the lottery code. Every position list below is cut to indexes from
  // 0 to digits - 1.
  const int digits = 获取彩种号码位数(s.彩种代码);
  s.位置名称 = 文本(d, "当前位置名称");
  if (const json* v = 取值(d, "当前位置索引列表")) s.位置索引列表 = 有效位置(数字列表(*v), digits);
  // Limited to 0 through 5, so 7 becomes 5 and -1 becomes 0.
  s.星级 = static_cast<int>(std::clamp(整数(d, "当前星级", 0), 0LL, 5LL));
  s.选择.趋势类型 = 文本(d, "当前趋势类型");
  s.选择.操作区已选择 = 真值(d, "操作区已选择");
  // A value that is not an array still sets the optional, to an empty list; only null or a missing
  // key leaves it absent.
  if (const json* v = 取值(d, "当前号码筛选")) s.选择.号码筛选 = 数字列表(*v);
  if (const json* v = 取值(d, "当前号码包列表")) s.选择.号码包列表 = 文本列表(*v);
  s.选择.号码包对象类型 = 文本(d, "当前号码包对象类型");
  s.选择.号码包显示标签 = 文本(d, "当前号码包显示标签");
  s.选择.号码包显示对象类型 = 文本(d, "当前号码包显示对象类型");
  // The shape is checked first because the target is optional: a number or text here leaves the
  // mapping absent instead of present and empty.
  if (const json* v = 取值(d, "当前多底号码包映射"); v && (v->is_object() || v->is_array()))
    s.选择.多底号码包映射 = 文本列表映射(*v);
  if (const json* v = 取值(d, "当前条件包图表条件"); v && v->is_object())
    s.选择.条件包图表条件 = *v;
  if (const json* v = 取值(d, "当前号码集合映射"); v && (v->is_object() || v->is_array())) {
    // Set before the loop, so an empty mapping in the input is kept as present and empty.
    auto& sets = s.选择.号码集合映射.emplace();
    for (const auto& [label, digits_json] : 标签条目(*v)) {
      sets.emplace_back(label, 数字列表(*digits_json));
    }
  }
  if (const json* v = 取值(d, "当前N胆配N映射"); v && (v->is_object() || v->is_array())) {
    auto& pairs = s.选择.N胆配N映射.emplace();
    for (const auto& [label, entry] : 标签条目(*v)) {
      // {"胆码": [...], "配码": [...]} or the normalised [dan, pair].
      std::vector<int> dan, pair;
      if (entry->is_object()) {
        if (const json* x = 取值(*entry, "胆码")) dan = 数字列表(*x);
        if (const json* x = 取值(*entry, "配码")) pair = 数字列表(*x);
      } else if (entry->is_array() && entry->size() == 2) {
        dan = 数字列表((*entry)[0]);
        pair = 数字列表((*entry)[1]);
      }
      // An entry of neither shape still keeps its label, with two empty lists.
      pairs.emplace_back(label, std::make_pair(dan, pair));
    }
  }
  if (const json* v = 取值(d, "当前按位置号码集合列表"); v && v->is_array()) {
    for (const auto& e : *v) {
      if (!e.is_object()) continue;
      按位置号码集合项 item;
      item.位置名称 = 文本(e, "位置名称");
      if (const json* x = 取值(e, "位置索引列表"))
        item.位置索引列表 = 有效位置(数字列表(*x), digits);
      if (const json* x = 取值(e, "胆码列表")) {
        item.胆码列表 = 数字列表(*x);
        // Establishes the field's rule of sorted digits without repeats. Sorting has to come
        // before unique, which only removes neighbours: [3, 12, 3, 1] loses 12, sorts to [1, 3, 3]
        // and ends as [1, 3].
        std::erase_if(item.胆码列表, [](int n) { return n < 0 || n > 9; });
        std::sort(item.胆码列表.begin(), item.胆码列表.end());
        item.胆码列表.erase(std::unique(item.胆码列表.begin(), item.胆码列表.end()),
                            item.胆码列表.end());
      }
      item.标签 = 文本(e, "标签");
      item.当期号码 = 文本(e, "当期号码");
      // An unreadable span becomes -1, the same value the field has when the key is missing.
      if (const json* x = 取值(e, "跨度")) item.跨度 = static_cast<int>(整数值(*x).value_or(-1));
      item.显示标签 = 文本(e, "显示标签").trimmed();
      item.显示对象类型 = 文本(e, "显示对象类型").trimmed();
      s.选择.按位置号码集合列表.push_back(std::move(item));
    }
  }
  s.选择.号码集合对象类型 = 文本(d, "当前号码集合对象类型");
  s.选择.号码集合匹配模式 = 解析集合匹配模式(文本(d, "当前号码集合匹配模式"));
  s.选择.分类名称 = 文本(d, "当前分类名称");
  if (const json* v = 取值(d, "当前分类列表")) s.选择.分类列表 = 文本列表(*v);
  if (const json* v = 取值(d, "当前同屏位置列表"); v && v->is_array()) {
    for (const auto& e : *v) {
      if (!e.is_array() || e.size() < 2) continue;
      同屏位置项 item;
      // Only a string is taken as the name here; a whole number leaves it empty, unlike in 位置项.
      item.位置名称 =
          e[0].is_string() ? QString::fromStdString(e[0].get<std::string>()) : QString();
      item.位置索引列表 = 有效位置(数字列表(e[1]), digits);
      s.选择.同屏位置列表.push_back(std::move(item));
    }
  }
  if (const json* v = 取值(d, "当前反集图表条件"); v && v->is_object()) {
    // Works on a copy so the caller's mapping stays untouched. The filtered list is built in full
    // before the assignment replaces the value x points at.
    json condition = *v;
    if (const json* x = 取值(condition, "位置索引列表")) {
      condition["位置索引列表"] = json(有效位置(数字列表(*x), digits));
    }
    s.选择.反集图表条件 = std::move(condition);
  }
  // No shape check is needed as the target is a plain list: 标签条目 gives no entries for anything but
  // an object or array.
  if (const json* v = 取值(d, "当前随机号码包映射")) s.随机.号码包映射 = 文本列表映射(*v);
  if (const json* v = 取值(d, "当前随机位置映射")) {
    for (const auto& [label, e] : 标签条目(*v)) {
      if (auto item = 位置项(*e, digits)) s.随机.位置映射.emplace_back(label, std::move(*item));
    }
  }
  s.随机.对象类型 = 文本(d, "当前随机对象类型", QStringLiteral("随机号码包"));
  s.随机.V字评分映射 = 读取标签映射<double>(d, "当前随机V字评分映射", 实数值);
  s.随机.图形匹配率映射 = 读取标签映射<double>(d, "当前随机图形匹配率映射", 实数值);
  s.随机.图形实际映射 = 读取标签映射<QString>(d, "当前随机图形实际映射", 值文本);
  s.随机.图形模式 = 文本(d, "当前随机图形模式");
  s.随机.指标条件摘要映射 = 读取标签映射<QString>(d, "当前随机指标条件摘要映射", 值文本);
  if (const json* v = 取值(d, "当前随机指标条件ID列表"); v && v->is_array())
    s.随机.指标条件ID列表 = *v;
  if (const json* v = 取值(d, "当前随机指标条件列表"); v && v->is_array()) s.随机.指标条件列表 = *v;
  s.随机.指标强度评分映射 = 读取标签映射<double>(d, "当前随机指标强度评分映射", 实数值);
  s.随机.指标趋势标签映射 = 读取标签映射<QString>(d, "当前随机指标趋势标签映射", 值文本);
  s.随机.指标连续满足期数 = static_cast<int>(std::max(1LL, 整数(d, "当前随机指标连续满足期数", 1)));
  s.随机.指标K线聚合期数 = static_cast<int>(std::max(1LL, 整数(d, "当前随机指标K线聚合期数", 1)));
  if (const json* v = 取值(d, "当前黄金号码包映射")) s.黄金.号码包映射 = 文本列表映射(*v);
  if (const json* v = 取值(d, "当前黄金图表条件映射")) {
    for (const auto& [label, condition] : 标签条目(*v)) {
      // A label whose condition is not an object is dropped, so the condition mapping can hold
      // fewer labels than the package mapping.
      if (condition->is_object()) s.黄金.条件映射.emplace_back(label, *condition);
    }
  }
  s.黄金.总空间注数 = std::max(0LL, 整数(d, "当前黄金总空间注数", 0));
  s.黄金.数据源名称 = 文本(d, "当前黄金数据源名称", QStringLiteral("完整单式"));
  s.退期期数 = static_cast<int>(std::max(0LL, 整数(d, "当前退期期数", 0)));
  if (const json* v = 取值(d, "K线参数配置"); v && v->is_object()) {
    // Parsed once into a shared constant object, so copies of the snapshot share it instead of
    // duplicating it.
    s.K线参数配置 = std::make_shared<const 趋势K线参数配置>(从字典恢复趋势K线参数配置(*v));
  }
  s.实时开奖刷新 = 真值(d, "实时开奖刷新");
  s.任务编号 = 整数(d, "任务编号", 0);
  s.完整回测 = 真值(d, "VelquaAI完整回测");
  s.后台来源 = 文本(d, "VelquaAI后台来源");
  s.后台任务类型 = 文本(d, "VelquaAI后台任务类型");
  s.禁用回测独立进程 = 真值(d, "禁用VelquaAI回测独立进程");
  return s;
}

// Apart from the weight signature, which appears only when set, the same keys are written in the
// same order for every snapshot, with null for an absent optional. Key order matters because
// ordered_json keeps insertion order: moving a line here changes the text of every key built from
// this form.
json 趋势刷新快照规范化字典(const 趋势刷新快照& s) {
  using namespace 趋势刷新记录_文件;
  json d = json::object();
  d["期数"] = s.期数;
  d["计算指标名称"] = s.计算指标名称.toStdString();
  d["显示指标名称"] = s.显示指标名称.toStdString();
  d["_最大同屏图数"] = s.最大同屏图数;
  if (s.权重设置签名) {
    json weights = json::array();
    // Weights are written as [name, weight] pairs in the order the signature holds them.
    for (const auto& [name, w] : s.权重设置签名->自定义权重) {
      weights.push_back(json::array({name.toStdString(), w}));
    }
    d["VelquaAI权重设置签名"] =
        json::array({s.权重设置签名->权重策略.toStdString(), weights, s.权重设置签名->历史融合启用,
                     s.权重设置签名->历史融合模式.toStdString()});
  }
  d["当前彩种代码"] = s.彩种代码.toStdString();
  d["当前彩种名称"] = s.彩种名称.toStdString();
  d["当前位置名称"] = s.位置名称.toStdString();
  d["当前位置索引列表"] = 数字转JSON(s.位置索引列表);
  d["当前星级"] = s.星级;
  d["当前趋势类型"] = s.选择.趋势类型.toStdString();
  d["操作区已选择"] = s.选择.操作区已选择;
  // A default json() is null, which keeps "no filter" apart from an empty filter, written as [].
  d["当前号码筛选"] = s.选择.号码筛选 ? 数字转JSON(*s.选择.号码筛选) : json();
  d["当前号码包列表"] = s.选择.号码包列表 ? 文本转JSON(*s.选择.号码包列表) : json();
  d["当前号码包对象类型"] = s.选择.号码包对象类型.toStdString();
  d["当前号码包显示标签"] = s.选择.号码包显示标签.toStdString();
  d["当前号码包显示对象类型"] = s.选择.号码包显示对象类型.toStdString();
  // Mappings as (key, value) pairs sorted by key.
  auto sorted_pairs = [](auto entries, auto to_json) {
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    json out = json::array();
    for (const auto& [k, v] : entries) out.push_back(json::array({k.toStdString(), to_json(v)}));
    return out;
  };
  d["当前多底号码包映射"] =
      s.选择.多底号码包映射 ? sorted_pairs(*s.选择.多底号码包映射, 文本转JSON) : json();
  d["当前条件包图表条件"] = s.选择.条件包图表条件 ? *s.选择.条件包图表条件 : json();
  d["当前号码集合映射"] =
      s.选择.号码集合映射 ? sorted_pairs(*s.选择.号码集合映射, 数字转JSON) : json();
  d["当前N胆配N映射"] = s.选择.N胆配N映射
                            ? sorted_pairs(*s.选择.N胆配N映射,
                                           [](const auto& p) {
                                             return json::array({json(p.first), json(p.second)});
                                           })
                            : json();
  json per_position = json::array();
  for (const auto& e : s.选择.按位置号码集合列表) {
    per_position.push_back(
        json::array({e.位置名称.toStdString(), json(e.位置索引列表), json(e.胆码列表),
                     e.标签.toStdString(), e.当期号码.toStdString(), e.跨度,
                     e.显示标签.toStdString(), e.显示对象类型.toStdString()}));
  }
  d["当前按位置号码集合列表"] = per_position;
  d["当前号码集合对象类型"] = s.选择.号码集合对象类型.toStdString();
  d["当前号码集合匹配模式"] = 集合匹配模式文字(s.选择.号码集合匹配模式).toStdString();
  d["当前分类名称"] = s.选择.分类名称.toStdString();
  d["当前分类列表"] = s.选择.分类列表 ? 文本转JSON(*s.选择.分类列表) : json();
  json same_screen = json::array();
  for (const auto& e : s.选择.同屏位置列表) {
    same_screen.push_back(json::array({e.位置名称.toStdString(), json(e.位置索引列表)}));
  }
  d["当前同屏位置列表"] = same_screen;
  d["当前反集图表条件"] = s.选择.反集图表条件 ? *s.选择.反集图表条件 : json();
  // These maps are std::map and already iterate by key, so no sorting is needed.
  auto value_map = [](const auto& map) {
    json out = json::array();
    for (const auto& [k, v] : map) {
      // The JSON library has no conversion for QString, so text goes through std::string while
      // numbers are stored directly.
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>) {
        out.push_back(json::array({k.toStdString(), v.toStdString()}));
      } else {
        out.push_back(json::array({k.toStdString(), v}));
      }
    }
    return out;
  };
  const auto& r = s.随机;
  d["当前随机号码包映射"] = sorted_pairs(r.号码包映射, 文本转JSON);
  d["当前随机位置映射"] = sorted_pairs(r.位置映射, [](const 同屏位置项& p) {
    return json::array({p.位置名称.toStdString(), json(p.位置索引列表)});
  });
  d["当前随机对象类型"] = r.对象类型.toStdString();
  d["当前随机V字评分映射"] = value_map(r.V字评分映射);
  d["当前随机图形匹配率映射"] = value_map(r.图形匹配率映射);
  d["当前随机图形实际映射"] = value_map(r.图形实际映射);
  d["当前随机图形模式"] = r.图形模式.toStdString();
  d["当前随机指标条件摘要映射"] = value_map(r.指标条件摘要映射);
  d["当前随机指标条件ID列表"] = r.指标条件ID列表;
  d["当前随机指标条件列表"] = r.指标条件列表;
  d["当前随机指标强度评分映射"] = value_map(r.指标强度评分映射);
  d["当前随机指标趋势标签映射"] = value_map(r.指标趋势标签映射);
  d["当前随机指标连续满足期数"] = r.指标连续满足期数;
  d["当前随机指标K线聚合期数"] = r.指标K线聚合期数;
  d["当前黄金号码包映射"] = sorted_pairs(s.黄金.号码包映射, 文本转JSON);
  d["当前黄金图表条件映射"] = sorted_pairs(s.黄金.条件映射, [](const json& c) { return c; });
  d["当前黄金总空间注数"] = s.黄金.总空间注数;
  d["当前黄金数据源名称"] = s.黄金.数据源名称.toStdString();
  d["当前退期期数"] = s.退期期数;
  d["K线参数配置"] = s.K线参数配置 ? s.K线参数配置->转字典() : json();
  d["VelquaAI完整回测"] = s.完整回测;
  d["VelquaAI后台来源"] = s.后台来源.toStdString();
  d["禁用VelquaAI回测独立进程"] = s.禁用回测独立进程;
  return d;
}

// The two labels are written as null when absent, while the extras by chart kind are left out
// altogether. 图表口径从字典 reads both forms back as an absent value.
json 图表口径::转字典() const {
  using namespace 趋势刷新记录_文件;
  json d = json::object();
  d["位置名称"] = 位置名称.toStdString();
  d["位置索引列表"] = json(位置索引列表);
  d["子标签"] = 子标签 ? json(子标签->toStdString()) : json();
  d["分类名称"] = 分类名称.toStdString();
  d["分类标签"] = 分类标签 ? json(分类标签->toStdString()) : json();
  d["号码筛选"] = json(号码筛选);
  d["号码包列表"] = 文本转JSON(号码包列表);
  d["号码集合"] = json(号码集合);
  d["号码集合匹配模式"] = 集合匹配模式文字(号码集合匹配模式).toStdString();
  d["对象类型"] = 对象类型.toStdString();
  d["显示标签"] = 显示标签.toStdString();
  d["显示对象类型"] = 显示对象类型.toStdString();
  d["胆配胆码组"] = json(胆配胆码组);
  d["胆配配码组"] = json(胆配配码组);
  if (当期号码) d["当期号码"] = 当期号码->toStdString();
  if (跨度) d["跨度"] = *跨度;
  if (条件包条件) d["条件包条件"] = *条件包条件;
  if (条件包注数) d["条件包注数"] = *条件包注数;
  if (反集注数) d["反集注数"] = *反集注数;
  if (原图表标签) d["原图表标签"] = 图表标签转JSON(*原图表标签);
  if (原图表口径) d["原图表口径"] = *原图表口径;
  // Runs after the general keys are written, as it removes three of them again. Setting 随机注数 is
  // what marks a scope as a random chart.
  if (随机注数) {
    // A random chart's entry carries no display keys or class label.
    d.erase("显示标签");
    d.erase("显示对象类型");
    d.erase("分类标签");
    d["随机注数"] = *随机注数;
  }
  // Merged last, so an extra key with the same name as a field above would replace that field's
  // value.
  for (const auto& [key, value] : 附加字段.items()) d[key] = value;
  return d;
}

// Accepts any JSON value; one that is not an object gives a default scope. Position indexes are
// taken as they stand, without the digit filter the snapshot reader applies, since no lottery is
// known here.
图表口径 图表口径从字典(const json& d) {
  using namespace 趋势刷新记录_文件;
  图表口径 c;
  if (!d.is_object()) return c;
  c.位置名称 = 文本(d, "位置名称");
  if (const json* v = 取值(d, "位置索引列表")) c.位置索引列表 = 数字列表(*v);
  // Read with 值文本 rather than 文本 so that an empty label stays present and differs from an absent
  // one.
  if (const json* v = 取值(d, "子标签")) c.子标签 = 值文本(*v);
  c.分类名称 = 文本(d, "分类名称");
  if (const json* v = 取值(d, "分类标签")) c.分类标签 = 值文本(*v);
  if (const json* v = 取值(d, "号码筛选")) c.号码筛选 = 数字列表(*v);
  if (const json* v = 取值(d, "号码包列表")) c.号码包列表 = 文本列表(*v);
  if (const json* v = 取值(d, "号码集合")) c.号码集合 = 数字列表(*v);
  c.号码集合匹配模式 = 解析集合匹配模式(文本(d, "号码集合匹配模式"));
  c.对象类型 = 文本(d, "对象类型");
  c.显示标签 = 文本(d, "显示标签");
  c.显示对象类型 = 文本(d, "显示对象类型");
  if (const json* v = 取值(d, "胆配胆码组")) c.胆配胆码组 = 数字列表(*v);
  if (const json* v = 取值(d, "胆配配码组")) c.胆配配码组 = 数字列表(*v);
  if (const json* v = 取值(d, "当期号码")) c.当期号码 = 值文本(*v);
  // A key that is present but unreadable still sets the optional, to -1 here and to 0 for the
  // counts below, so 转字典 writes it out again.
  if (const json* v = 取值(d, "跨度")) c.跨度 = static_cast<int>(整数值(*v).value_or(-1));
  if (const json* v = 取值(d, "条件包条件"); v && v->is_object()) c.条件包条件 = *v;
  if (const json* v = 取值(d, "条件包注数")) c.条件包注数 = 整数值(*v).value_or(0);
  if (const json* v = 取值(d, "反集注数")) c.反集注数 = 整数值(*v).value_or(0);
  if (const json* v = 取值(d, "原图表标签")) {
    // A label keeps its kind: a whole number is stored as an int and a string as text, so 3 and
    // "3" do not merge.
    if (v->is_number_integer()) {
      c.原图表标签 = static_cast<int>(v->get<long long>());
    } else if (v->is_string()) {
      c.原图表标签 = QString::fromStdString(v->get<std::string>());
    }
  }
  if (const json* v = 取值(d, "原图表口径"); v && v->is_object()) c.原图表口径 = *v;
  if (const json* v = 取值(d, "随机注数")) c.随机注数 = 整数值(*v).value_or(0);
  // Must list every key read above. A field key left out would also land in 附加字段, and 转字典 writes
  // those last, over the field's current value.
  static const std::set<std::string> known = {
      "位置名称",   "位置索引列表", "子标签",           "分类名称", "分类标签",   "号码筛选",
      "号码包列表", "号码集合",     "号码集合匹配模式", "对象类型", "显示标签",   "显示对象类型",
      "胆配胆码组", "胆配配码组",   "当期号码",         "跨度",     "条件包条件", "条件包注数",
      "反集注数",   "原图表标签",   "原图表口径",       "随机注数"};
  for (const auto& [key, value] : d.items()) {
    // Unlisted keys are carried along instead of lost, so descriptive keys survive a trip through
    // both forms.
    if (!known.contains(key)) c.附加字段[key] = value;
  }
  return c;
}

json 开奖窗口签名::转列表() const {
  return json::array({行数, 最新期号.toStdString(), 最早期号.toStdString(), 摘要.toStdString()});
}

// Expects the rows newest first, since the front row gives the newest issue and the back row the
// oldest. The digest depends on row order as well as content. With no rows, both issues keep their
// "--" default.
开奖窗口签名 生成开奖窗口签名(const std::vector<开奖数据行>& rows) {
  开奖窗口签名 sig;
  sig.行数 = static_cast<long long>(rows.size());
  if (!rows.empty()) {
    sig.最新期号 = rows.front().期号;
    sig.最早期号 = rows.back().期号;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The separator keeps neighbouring fields apart: without it "12" + "3" and "1" + "23" would hash
  // alike. The newline below does the same between rows.
  const QChar sep(0x1F);
  for (const auto& row : rows) {
    const QString line = row.期号 + sep + row.开奖号码 + sep + row.开奖时间 + sep +
                         QString::number(row.和值) + sep + QString::number(row.跨度);
    hash.addData(line.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
  }
  sig.摘要 = QString::fromLatin1(hash.result().toHex());
  return sig;
}

QString 双精度往返文本(double value) {
  // Handled before the general path, which would append ".0" and give "nan.0" or "inf.0".
  if (std::isnan(value)) return QStringLiteral("nan");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  char buffer[64];
  // Without a precision, to_chars writes the shortest digits that read back exactly and ignores
  // the locale, so 0.1 stays "0.1".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Whole values may come out bare: "3" becomes "3.0", while "1e+22" already has an exponent and
  // is left alone.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return QString::fromStdString(text);
}

namespace 趋势刷新记录 {

// Little-endian bytes, so a key made on one run reads the same on the next.
void 追加(QByteArray& out, std::uint64_t bits) {
  bits = qToLittleEndian(bits);
  out.append(reinterpret_cast<const char*>(&bits), sizeof bits);
}

// Equal values give equal bytes: both zeros and every NaN become one.
void 追加(QByteArray& out, double value) {
  // Not a no-op: -0.0 compares equal to 0.0, so this replaces its sign bit with that of +0.0.
  if (value == 0.0) value = 0.0;
  if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
  追加(out, std::bit_cast<std::uint64_t>(value));
}

// The length in UTF-16 units goes first, so consecutive texts cannot run together: "12", "3" and
// "1", "23" give different bytes.
void 追加(QByteArray& out, const QString& text) {
  追加(out, static_cast<std::uint64_t>(text.size()));
  // Little-endian machines already hold the units in the wanted byte order and copy them in one
  // go; others swap each unit, which yields the same bytes.
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
  } else {
    for (QChar c : text) {
      const char16_t unit = qToLittleEndian(c.unicode());
      out.append(reinterpret_cast<const char*>(&unit), sizeof unit);
    }
  }
}

}  // namespace 趋势刷新记录

QString 生成K线列表摘要(const 彩票K线列表& lines) {
  using namespace 趋势刷新记录;
  // The bars' binary values in one buffer: a refresh digests ten lists of
  // 10000 bars, and text conversions of every price cost more than the hash.
  QByteArray bytes;
  // A size estimate only: two length prefixes (16 bytes) and five doubles (40) leave 40 of the 96
  // bytes, or 20 characters, for issue and numbers. Longer texts just make the buffer grow.
  bytes.reserve(static_cast<qsizetype>(lines.size()) * 96);
  for (const auto& bar : lines) {
    // The order of these fields is part of the digest; changing it changes the digest of the same
    // bars.
    追加(bytes, bar.issue);
    追加(bytes, bar.numbers);
    for (double value : {bar.open, bar.high, bar.low, bar.close, bar.value}) 追加(bytes, value);
  }
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Digest i belongs to chart i of the group, labels themselves not being hashed. The result has to
// be made again whenever the group's bars or order change.
std::shared_ptr<const K线组摘要> 生成K线组摘要(const VelquaAIK线组& group) {
  auto out = std::make_shared<K线组摘要>();
  out->reserve(group.size());
  for (const auto& [label, lines] : group) out->push_back(生成K线列表摘要(lines));
  return out;
}
