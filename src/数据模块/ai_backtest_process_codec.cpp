/*
 * Turns back-test requests, trend snapshots and results into ordered JSON and back, and packs that
 * JSON into length-prefixed frames. Encoders and decoders come in pairs sharing their key texts,
 * so a field added on one side needs the other side too. Decoding leans on the small typed readers
 * at the top, which throw 回测传输格式错误 on a missing or mistyped field rather than fill in a default. A
 * result can carry a recommendation and a recommendation a result, so those two pairs call each
 * other until a null ends the nesting. Incoming bytes are gathered until a whole frame is there.
 */
#include "数据模块/ai_backtest_process_codec.h"

#include "common/json_file.h"

#include <cmath>

namespace 回测传输 {
namespace {

// Never returns, which lets the value-returning readers below end with a call to it and no return
// statement after it.
[[noreturn]] void 拒绝(const char* key, const char* expected) {
  throw 回测传输格式错误(std::string("回测进程消息字段 ") + key + " 不是" + expected);
}

// The reference points into d, so d must outlive its use. A key holding null counts as present;
// the typed reader that asked decides whether null is acceptable. Without the object test, a list
// or number would be reported as a missing field.
const json& 取(const json& d, const char* key) {
  if (!d.is_object()) throw 回测传输格式错误("回测进程消息不是字典");
  const auto it = d.find(key);
  if (it == d.end()) throw 回测传输格式错误(std::string("回测进程消息缺少字段 ") + key);
  return *it;
}

QString 文本(const json& d, const char* key) {
  const json& v = 取(d, key);
  if (!v.is_string()) 拒绝(key, "文本");
  return QString::fromStdString(v.get<std::string>());
}

// A JSON real is refused even when its value is whole: 3 passes, 3.0 does not.
long long 整数(const json& d, const char* key) {
  const json& v = 取(d, key);
  if (!v.is_number_integer()) 拒绝(key, "整数");
  return v.get<long long>();
}

// Range check before the narrowing cast: 2147483648 passes 整数 but is refused here instead of
// turning into a negative int.
int 小整数(const json& d, const char* key) {
  const long long v = 整数(d, key);
  if (v < INT32_MIN || v > INT32_MAX) 拒绝(key, "范围内的整数");
  return static_cast<int>(v);
}

bool 布尔(const json& d, const char* key) {
  const json& v = 取(d, key);
  if (!v.is_boolean()) 拒绝(key, "真假值");
  return v.get<bool>();
}

// JSON has no infinities; they travel as text.
json 实数转(double v) {
  // The JSON library writes a non-finite number as null, which 实数值 would refuse on the other side.
  // Hence negative infinity leaves as the text "-inf" and comes back as a real.
  if (std::isfinite(v)) return v;
  if (std::isnan(v)) return "nan";
  return v > 0 ? "inf" : "-inf";
}

// Inverse of 实数转. A JSON integer is accepted as well, so 3 reads as 3.0; of the texts only the
// three exact spellings pass.
double 实数值(const json& v, const char* key) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const std::string t = v.get<std::string>();
    if (t == "inf") return INFINITY;
    if (t == "-inf") return -INFINITY;
    if (t == "nan") return NAN;
  }
  拒绝(key, "实数");
}

double 实数(const json& d, const char* key) { return 实数值(取(d, key), key); }

// Returns a reference into d for the callers' range loops, so d has to stay alive and unchanged
// until the loop ends.
const json& 列表(const json& d, const char* key) {
  const json& v = 取(d, key);
  if (!v.is_array()) 拒绝(key, "列表");
  return v;
}

json 标签转(const std::optional<VelquaAI图表标签>& label) { return 图表标签转JSON(label); }

// Null means no label, but a missing key still throws through 取. The JSON type picks the
// constructor, so the integer 5 and the text "5" are rebuilt as different kinds of label.
std::optional<VelquaAI图表标签> 可选标签(const json& d, const char* key) {
  const json& v = 取(d, key);
  if (v.is_null()) return std::nullopt;
  if (v.is_number_integer()) {
    const long long n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) 拒绝(key, "图表标签");
    return VelquaAI图表标签(static_cast<int>(n));
  }
  if (v.is_string()) return VelquaAI图表标签(QString::fromStdString(v.get<std::string>()));
  拒绝(key, "图表标签");
}

// For fields where a label is required: the null that 可选标签 lets through is refused here.
VelquaAI图表标签 标签(const json& d, const char* key) {
  auto label = 可选标签(d, key);
  if (!label) 拒绝(key, "图表标签");
  return *label;
}

json 文本列表转(const QStringList& texts) {
  json out = json::array();
  for (const QString& t : texts) out.push_back(t.toStdString());
  return out;
}

// One entry that is not text refuses the whole list; nothing is skipped or converted.
QStringList 文本列表(const json& d, const char* key) {
  QStringList out;
  for (const json& v : 列表(d, key)) {
    if (!v.is_string()) 拒绝(key, "文本列表");
    out.append(QString::fromStdString(v.get<std::string>()));
  }
  return out;
}

json 编码(const VelquaAI回测周期统计& s) {
  // Rates go through 实数转 so that an infinite or undefined one survives the trip; counts are plain
  // integers. The key texts must match 解码周期统计 letter for letter, as a key that is absent there
  // throws.
  return json{{"观察期数", s.观察期数},
              {"样本数", s.样本数},
              {"命中数", s.命中数},
              {"命中率", 实数转(s.命中率)},
              {"理论基准率", 实数转(s.理论基准率)},
              {"最大连续未中", s.最大连续未中},
              {"最近连续未中", s.最近连续未中},
              {"超额命中率", 实数转(s.超额命中率)},
              {"波动容忍值", 实数转(s.波动容忍值)},
              {"独立样本数", s.独立样本数},
              {"收缩命中率", 实数转(s.收缩命中率)},
              {"保守命中率", 实数转(s.保守命中率)},
              {"保守超额命中率", 实数转(s.保守超额命中率)}};
}

// All fields are required. The order of the reads only decides which bad field is named first in
// the error.
VelquaAI回测周期统计 解码周期统计(const json& d) {
  VelquaAI回测周期统计 s;
  s.观察期数 = 小整数(d, "观察期数");
  s.样本数 = 小整数(d, "样本数");
  s.命中数 = 小整数(d, "命中数");
  s.命中率 = 实数(d, "命中率");
  s.理论基准率 = 实数(d, "理论基准率");
  s.最大连续未中 = 小整数(d, "最大连续未中");
  s.最近连续未中 = 小整数(d, "最近连续未中");
  s.超额命中率 = 实数(d, "超额命中率");
  s.波动容忍值 = 实数(d, "波动容忍值");
  s.独立样本数 = 小整数(d, "独立样本数");
  s.收缩命中率 = 实数(d, "收缩命中率");
  s.保守命中率 = 实数(d, "保守命中率");
  s.保守超额命中率 = 实数(d, "保守超额命中率");
  return s;
}

json 周期统计列表转(const std::vector<VelquaAI回测周期统计>& list) {
  json out = json::array();
  for (const auto& s : list) out.push_back(编码(s));
  return out;
}

// Keeps the list order. A bad entry throws out of the loop, so a partly filled list never reaches
// the caller.
std::vector<VelquaAI回测周期统计> 周期统计列表(const json& d, const char* key) {
  std::vector<VelquaAI回测周期统计> out;
  for (const json& v : 列表(d, key)) out.push_back(解码周期统计(v));
  return out;
}

json 编码(const VelquaAI候选回测成绩& c) {
  // The period statistics are nested as a list of objects in vector order, which 解码候选 restores
  // unchanged.
  return json{{"图表标签", 图表标签转JSON(c.图表标签)},
              {"推荐目标", c.推荐目标.toStdString()},
              {"当前规则排名", c.当前规则排名},
              {"当前规则评分", 实数转(c.当前规则评分)},
              {"历史验证排名", c.历史验证排名},
              {"历史等级", c.历史等级.toStdString()},
              {"周期统计列表", 周期统计列表转(c.周期统计列表)},
              {"近期样本数", c.近期样本数},
              {"近期一期超额命中率", 实数转(c.近期一期超额命中率)},
              {"近期状态", c.近期状态.toStdString()},
              {"稳定区块领先数", c.稳定区块领先数},
              {"历史可信度", 实数转(c.历史可信度)},
              {"历史修正分", 实数转(c.历史修正分)},
              {"最终融合评分", 实数转(c.最终融合评分)},
              {"最终融合排名", c.最终融合排名},
              {"融合说明", c.融合说明.toStdString()},
              {"理论周期", 实数转(c.理论周期)},
              {"理论周期观察期数", c.理论周期观察期数},
              {"近期理论周期超额命中率", 实数转(c.近期理论周期超额命中率)}};
}

VelquaAI候选回测成绩 解码候选(const json& d) {
  VelquaAI候选回测成绩 c;
  // A candidate without a label is refused, unlike the two optional labels on the result itself.
  c.图表标签 = 标签(d, "图表标签");
  c.推荐目标 = 文本(d, "推荐目标");
  c.当前规则排名 = 小整数(d, "当前规则排名");
  c.当前规则评分 = 实数(d, "当前规则评分");
  c.历史验证排名 = 小整数(d, "历史验证排名");
  c.历史等级 = 文本(d, "历史等级");
  c.周期统计列表 = 周期统计列表(d, "周期统计列表");
  c.近期样本数 = 小整数(d, "近期样本数");
  c.近期一期超额命中率 = 实数(d, "近期一期超额命中率");
  c.近期状态 = 文本(d, "近期状态");
  c.稳定区块领先数 = 小整数(d, "稳定区块领先数");
  c.历史可信度 = 实数(d, "历史可信度");
  c.历史修正分 = 实数(d, "历史修正分");
  c.最终融合评分 = 实数(d, "最终融合评分");
  c.最终融合排名 = 小整数(d, "最终融合排名");
  c.融合说明 = 文本(d, "融合说明");
  c.理论周期 = 实数(d, "理论周期");
  c.理论周期观察期数 = 小整数(d, "理论周期观察期数");
  c.近期理论周期超额命中率 = 实数(d, "近期理论周期超额命中率");
  return c;
}

json 编码(const VelquaAI评分项& s) {
  return json{{"名称", s.名称.toStdString()}, {"权重", 实数转(s.权重)},
              {"原始分", 实数转(s.原始分)},   {"加权分", 实数转(s.加权分)},
              {"状态", s.状态.toStdString()}, {"倾向", s.倾向.toStdString()},
              {"说明", s.说明.toStdString()}, {"证据列表", 文本列表转(s.证据列表)}};
}

// Counterpart of the encoder above; the evidence list may be empty but its key must be there.
VelquaAI评分项 解码评分项(const json& d) {
  VelquaAI评分项 s;
  s.名称 = 文本(d, "名称");
  s.权重 = 实数(d, "权重");
  s.原始分 = 实数(d, "原始分");
  s.加权分 = 实数(d, "加权分");
  s.状态 = 文本(d, "状态");
  s.倾向 = 文本(d, "倾向");
  s.说明 = 文本(d, "说明");
  s.证据列表 = 文本列表(d, "证据列表");
  return s;
}

json 编码(const VelquaAI排序项& s) {
  return json{{"图表标签", 图表标签转JSON(s.图表标签)},
              {"推荐目标", s.推荐目标.toStdString()},
              {"综合评分", 实数转(s.综合评分)},
              {"风险等级", s.风险等级.toStdString()},
              {"当前遗漏", s.当前遗漏},
              {"理论周期", 实数转(s.理论周期)}};
}

VelquaAI排序项 解码排序项(const json& d) {
  VelquaAI排序项 s;
  s.图表标签 = 标签(d, "图表标签");
  s.推荐目标 = 文本(d, "推荐目标");
  s.综合评分 = 实数(d, "综合评分");
  s.风险等级 = 文本(d, "风险等级");
  // Read with 整数 rather than 小整数, so this count keeps the 64-bit range that the narrower fields
  // give up.
  s.当前遗漏 = 整数(d, "当前遗漏");
  s.理论周期 = 实数(d, "理论周期");
  return s;
}

// Key figures keep their kind: [key, "空"|"整数"|"实数"|"文本", value].
json 编码(const VelquaAI关键数据& data) {
  // The kind travels beside the value because JSON alone cannot tell them apart: an infinite real
  // and the text "inf" both become the JSON text "inf".
  json out = json::array();
  for (const auto& [key, value] : data) {
    json v;
    // A value matching none of the three branches keeps this kind and a null v, which is how an
    // empty figure is written.
    const char* kind = "空";
    if (const auto* n = std::get_if<long long>(&value)) {
      kind = "整数";
      v = *n;
    } else if (const auto* r = std::get_if<double>(&value)) {
      kind = "实数";
      v = 实数转(*r);
    } else if (const auto* t = std::get_if<QString>(&value)) {
      kind = "文本";
      v = t->toStdString();
    }
    out.push_back(json::array({key.toStdString(), kind, v}));
  }
  return out;
}

VelquaAI关键数据 解码关键数据(const json& d, const char* key) {
  VelquaAI关键数据 out;
  for (const json& entry : 列表(d, key)) {
    // The shape is checked before any indexing: exactly three parts, with name and kind as texts.
    // The third part is judged by its kind below.
    if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() || !entry[1].is_string())
      拒绝(key, "关键数据");
    const QString name = QString::fromStdString(entry[0].get<std::string>());
    const std::string kind = entry[1].get<std::string>();
    const json& v = entry[2];
    // Kind and value must agree. The pair "整数" and "5" falls through to the refusal at the end,
    // and so does an unknown kind.
    if (kind == "空" && v.is_null()) {
      out.设置(name, std::monostate{});
    } else if (kind == "整数" && v.is_number_integer()) {
      out.设置(name, v.get<long long>());
    } else if (kind == "实数") {
      // No type test here, because 实数值 makes its own and also accepts the texts for non-finite
      // reals.
      out.设置(name, 实数值(v, key));
    } else if (kind == "文本" && v.is_string()) {
      out.设置(name, QString::fromStdString(v.get<std::string>()));
    } else {
      拒绝(key, "关键数据");
    }
  }
  return out;
}

}  // namespace

json 编码(const VelquaAI历史回测结果& r) {
  // An array in vector order, so the candidates' order survives; the ranks are separate fields and
  // are not derived from position.
  json candidates = json::array();
  for (const auto& c : r.候选成绩列表) candidates.push_back(编码(c));
  return json{{"状态", r.状态.toStdString()},
              {"权重版本", r.权重版本.toStdString()},
              {"回测模式", r.回测模式.toStdString()},
              {"预热期数", r.预热期数},
              {"评分窗口期数", r.评分窗口期数},
              {"回测点数", r.回测点数},
              {"起始期", r.起始期.toStdString()},
              {"截止期", r.截止期.toStdString()},
              {"结论", r.结论.toStdString()},
              {"风险提示", r.风险提示.toStdString()},
              {"周期统计列表", 周期统计列表转(r.周期统计列表)},
              {"候选成绩列表", candidates},
              {"当前规则第一标签", 标签转(r.当前规则第一标签)},
              {"最终推荐标签", 标签转(r.最终推荐标签)},
              {"历史排序已启用", r.历史排序已启用},
              {"算法版本", r.算法版本.toStdString()},
              {"切换保护状态", r.切换保护状态.toStdString()},
              {"切换保护说明", r.切换保护说明.toStdString()},
              {"历史融合已启用", r.历史融合已启用},
              {"历史融合模式", r.历史融合模式.toStdString()},
              {"融合排序已启用", r.融合排序已启用},
              {"融合候选数量", r.融合候选数量},
              {"当前规则推荐结果", r.当前规则推荐结果 ? 编码(*r.当前规则推荐结果) : json()}};
}

// Rebuilds a result, and through 解码推荐结果 the rule recommendation inside it. An exception from any
// depth leaves the caller without a result.
VelquaAI历史回测结果 解码历史回测结果(const json& d) {
  VelquaAI历史回测结果 r;
  r.状态 = 文本(d, "状态");
  r.权重版本 = 文本(d, "权重版本");
  r.回测模式 = 文本(d, "回测模式");
  r.预热期数 = 小整数(d, "预热期数");
  r.评分窗口期数 = 小整数(d, "评分窗口期数");
  r.回测点数 = 小整数(d, "回测点数");
  r.起始期 = 文本(d, "起始期");
  r.截止期 = 文本(d, "截止期");
  r.结论 = 文本(d, "结论");
  r.风险提示 = 文本(d, "风险提示");
  r.周期统计列表 = 周期统计列表(d, "周期统计列表");
  for (const json& c : 列表(d, "候选成绩列表")) r.候选成绩列表.push_back(解码候选(c));
  r.当前规则第一标签 = 可选标签(d, "当前规则第一标签");
  r.最终推荐标签 = 可选标签(d, "最终推荐标签");
  r.历史排序已启用 = 布尔(d, "历史排序已启用");
  r.算法版本 = 文本(d, "算法版本");
  r.切换保护状态 = 文本(d, "切换保护状态");
  r.切换保护说明 = 文本(d, "切换保护说明");
  r.历史融合已启用 = 布尔(d, "历史融合已启用");
  r.历史融合模式 = 文本(d, "历史融合模式");
  r.融合排序已启用 = 布尔(d, "融合排序已启用");
  r.融合候选数量 = 小整数(d, "融合候选数量");
  // The key must exist even when there is no recommendation. Null leaves the pointer empty;
  // anything else has to decode as a complete recommendation.
  if (const json& rule = 取(d, "当前规则推荐结果"); !rule.is_null()) {
    r.当前规则推荐结果 = std::make_shared<const VelquaAI推荐结果>(解码推荐结果(rule));
  }
  return r;
}

json 编码(const VelquaAI推荐结果& p) {
  // The two lists are built first because the object below is written as a single initializer.
  json items = json::array();
  for (const auto& s : p.评分项列表) items.push_back(编码(s));
  json ranks = json::array();
  for (const auto& s : p.排名列表) ranks.push_back(编码(s));
  return json{{"图表标签", 图表标签转JSON(p.图表标签)},
              {"推荐目标", p.推荐目标.toStdString()},
              {"位置名称", p.位置名称.toStdString()},
              {"走势名称", p.走势名称.toStdString()},
              {"注数", p.注数},
              {"综合评分", 实数转(p.综合评分)},
              {"风险等级", p.风险等级.toStdString()},
              {"倾向", p.倾向.toStdString()},
              {"推荐理由", p.推荐理由.toStdString()},
              {"预测分析", p.预测分析.toStdString()},
              {"评分项列表", items},
              {"关键数据", 编码(p.关键数据)},
              {"排名列表", ranks},
              {"待接入能力列表", 文本列表转(p.待接入能力列表)},
              {"历史回测结果", p.历史回测结果 ? 编码(*p.历史回测结果) : json()}};
}

// Mirror of the encoder above. 注数 is read with 整数 and so is not held to the int range.
VelquaAI推荐结果 解码推荐结果(const json& d) {
  VelquaAI推荐结果 p;
  p.图表标签 = 标签(d, "图表标签");
  p.推荐目标 = 文本(d, "推荐目标");
  p.位置名称 = 文本(d, "位置名称");
  p.走势名称 = 文本(d, "走势名称");
  p.注数 = 整数(d, "注数");
  p.综合评分 = 实数(d, "综合评分");
  p.风险等级 = 文本(d, "风险等级");
  p.倾向 = 文本(d, "倾向");
  p.推荐理由 = 文本(d, "推荐理由");
  p.预测分析 = 文本(d, "预测分析");
  for (const json& s : 列表(d, "评分项列表")) p.评分项列表.push_back(解码评分项(s));
  p.关键数据 = 解码关键数据(d, "关键数据");
  for (const json& s : 列表(d, "排名列表")) p.排名列表.push_back(解码排序项(s));
  p.待接入能力列表 = 文本列表(d, "待接入能力列表");
  // Null stops the recursion between results and recommendations. A missing key is an error, not
  // the same as null.
  if (const json& inner = 取(d, "历史回测结果"); !inner.is_null()) {
    p.历史回测结果 = 解码历史回测结果(inner);
  }
  return p;
}

// Starts from the normalised dictionary and then replaces the entries whose shape or order the
// reader needs differently. The replacements have to come after that first call, or they would be
// overwritten.
json 编码(const 趋势刷新快照& s) {
  json d = 趋势刷新快照规范化字典(s);
  // The normalised form keeps mappings as sorted pairs; the reader wants
  // the mapping shapes, in the selection's own order.
  auto as_object = [](const auto& entries, auto to_json) {
    json out = json::object();
    for (const auto& [k, v] : entries) out[k.toStdString()] = to_json(v);
    return out;
  };
  // An unset mapping is written as null and a set but empty one as {}, so the two stay distinct on
  // the pipe.
  d["当前多底号码包映射"] =
      s.选择.多底号码包映射 ? as_object(*s.选择.多底号码包映射, 文本列表转) : json();
  d["当前号码集合映射"] =
      s.选择.号码集合映射 ? as_object(*s.选择.号码集合映射, [](const auto& v) { return json(v); })
                          : json();
  // The pair gets named members: first is 胆码 and second is 配码. Swapping them would still be valid
  // JSON and give other charts.
  d["当前N胆配N映射"] = s.选择.N胆配N映射
                            ? as_object(*s.选择.N胆配N映射,
                                        [](const auto& p) {
                                          return json{{"胆码", p.first}, {"配码", p.second}};
                                        })
                            : json();
  // Always an array, empty when there are no entries, unlike the optional mappings above, which
  // can be null.
  json per_position = json::array();
  for (const auto& e : s.选择.按位置号码集合列表) {
    per_position.push_back(json{{"位置名称", e.位置名称.toStdString()},
                                {"位置索引列表", e.位置索引列表},
                                {"胆码列表", e.胆码列表},
                                {"标签", e.标签.toStdString()},
                                {"当期号码", e.当期号码.toStdString()},
                                {"跨度", e.跨度},
                                {"显示标签", e.显示标签.toStdString()},
                                {"显示对象类型", e.显示对象类型.toStdString()}});
  }
  d["当前按位置号码集合列表"] = per_position;
  // The chart mappings of the random and golden-section pages as pairs in
  // their own order (the chart order); the normalised form sorts them.
  auto as_pairs = [](const auto& entries, auto to_json) {
    json out = json::array();
    for (const auto& [k, v] : entries) out.push_back(json::array({k.toStdString(), to_json(v)}));
    return out;
  };
  d["当前随机号码包映射"] = as_pairs(s.随机.号码包映射, 文本列表转);
  d["当前随机位置映射"] = as_pairs(s.随机.位置映射, [](const 同屏位置项& p) {
    return json::array({p.位置名称.toStdString(), json(p.位置索引列表)});
  });
  d["当前黄金号码包映射"] = as_pairs(s.黄金.号码包映射, 文本列表转);
  // The conditions are JSON already and pass through unchanged.
  d["当前黄金图表条件映射"] = as_pairs(s.黄金.条件映射, [](const json& c) { return c; });
  // The normalised entry is removed first, so that an unset signature ends up as an absent key
  // instead of a leftover in another shape.
  d.erase("VelquaAI权重设置签名");
  if (s.权重设置签名) {
    // Pairs in an array keep the weights in their own order, and 实数转 covers a weight that is not
    // finite.
    json weights = json::array();
    for (const auto& [name, w] : s.权重设置签名->自定义权重) {
      weights.push_back(json::array({name.toStdString(), 实数转(w)}));
    }
    d["VelquaAI权重设置签名"] = json{{"权重策略", s.权重设置签名->权重策略.toStdString()},
                                     {"自定义权重", weights},
                                     {"历史融合启用", s.权重设置签名->历史融合启用},
                                     {"历史融合模式", s.权重设置签名->历史融合模式.toStdString()}};
  }
  // These per-task values are set last and replace whatever the normalised form held. The snapshot
  // worker drops the first three again when it builds its K-line shape key, while the background
  // task type stays in it.
  d["实时开奖刷新"] = s.实时开奖刷新;
  d["任务编号"] = s.任务编号;
  d["_诊断最新期号"] = s.诊断最新期号.toStdString();
  d["VelquaAI后台任务类型"] = s.后台任务类型.toStdString();
  return d;
}

// 趋势刷新快照从字典 restores the bulk of the snapshot; the weight signature and the newest issue are read
// here from the forms written above.
趋势刷新快照 解码快照(const json& d) {
  if (!d.is_object()) throw 回测传输格式错误("回测进程消息字段 trend_snapshot 不是字典");
  趋势刷新快照 s = 趋势刷新快照从字典(d);
  // An absent or null signature leaves the field as the dictionary reader set it. One that is
  // present must be complete.
  if (const auto it = d.find("VelquaAI权重设置签名"); it != d.end() && !it->is_null()) {
    const json& w = *it;
    VelquaAI权重设置签名 sig;
    sig.权重策略 = 文本(w, "权重策略");
    for (const json& e : 列表(w, "自定义权重")) {
      // Checked before indexing, since e[0] and e[1] rely on a two-part array.
      if (!e.is_array() || e.size() != 2 || !e[0].is_string()) 拒绝("自定义权重", "权重列表");
      sig.自定义权重.emplace_back(QString::fromStdString(e[0].get<std::string>()),
                                  实数值(e[1], "自定义权重"));
    }
    sig.历史融合启用 = 布尔(w, "历史融合启用");
    sig.历史融合模式 = 文本(w, "历史融合模式");
    s.权重设置签名 = std::move(sig);
  }
  // More lenient than the signature: a value that is missing or not text is passed over without an
  // error.
  if (const auto it = d.find("_诊断最新期号"); it != d.end() && it->is_string()) {
    s.诊断最新期号 = QString::fromStdString(it->get<std::string>());
  }
  return s;
}

// This object is also used inside the worker's draw cache key, so a new field here changes those
// keys too.
json 编码(const 开奖窗口签名& s) {
  return json{{"行数", s.行数},
              {"最新期号", s.最新期号.toStdString()},
              {"最早期号", s.最早期号.toStdString()},
              {"摘要", s.摘要.toStdString()}};
}

开奖窗口签名 解码开奖窗口签名(const json& d) {
  开奖窗口签名 s;
  s.行数 = 整数(d, "行数");
  s.最新期号 = 文本(d, "最新期号");
  s.最早期号 = 文本(d, "最早期号");
  s.摘要 = 文本(d, "摘要");
  return s;
}

}  // namespace 回测传输

namespace 回测传输 {

QByteArray 封帧(const json& message, long long limit) {
  // Compact output. The replace handler puts a substitute character in place of invalid UTF-8,
  // where the default would throw.
  const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  // Measured in encoded bytes, not characters. A body exactly at the limit is still sent.
  if (static_cast<long long>(body.size()) > limit) {
    throw 回测传输格式错误("回测进程消息超过上限：" + std::to_string(body.size()) + " 字节");
  }
  QByteArray frame;
  frame.reserve(static_cast<qsizetype>(body.size()) + 4);
  const auto n = static_cast<quint32>(body.size());
  // Highest byte first: a body of 300 bytes gets the prefix 00 00 01 2C. The length counts the
  // body only, not these four bytes.
  for (int shift : {24, 16, 8, 0}) frame.append(static_cast<char>((n >> shift) & 0xFF));
  frame.append(body.data(), static_cast<qsizetype>(body.size()));
  return frame;
}

// Returns nothing until a complete frame is buffered. One append may bring several frames, so
// callers need to repeat the call until it comes back empty.
std::optional<json> 帧读取器::下一帧() {
  if (m_buffer.size() < 4) return std::nullopt;
  quint32 n = 0;
  // The cast to unsigned char matters: a plain char of 0x80 or more can be negative and would set
  // all the higher bits of n.
  for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(m_buffer[i]);
  // Tested as soon as the prefix is in, so an oversized length is refused at once instead of
  // letting the buffer grow while waiting for the body.
  if (static_cast<long long>(n) > m_limit) {
    throw 回测传输格式错误("回测进程消息超过上限：" + std::to_string(n) + " 字节");
  }
  if (m_buffer.size() < static_cast<qsizetype>(n) + 4) return std::nullopt;
  // mid makes a copy, so removing the frame from the buffer on the next line leaves the body
  // intact. Bytes of a following frame stay at the front.
  const QByteArray body = m_buffer.mid(4, static_cast<qsizetype>(n));
  m_buffer.remove(0, static_cast<qsizetype>(n) + 4);
  // The one limited parse: a frame nested deeper than any record of ours is
  // refused before anything walks it recursively.
  std::optional<json> message = json_file::parse(body);
  // Valid JSON is not enough: a bare list or number is refused too, since messages are read by
  // key.
  if (!message || !message->is_object()) {
    throw 回测传输格式错误("回测进程消息不是有效的 JSON 字典");
  }
  return message;
}

}  // namespace 回测传输

// ---- The whole-group request ------------------------------------------------

namespace 回测传输 {
namespace {

// The fields of a K-line on the pipe, texts then numbers.
constexpr std::pair<const char*, QString 彩票K线::*> K线文本字段[] = {
    {"timestamp", &彩票K线::timestamp},
    {"issue", &彩票K线::issue},
    {"lottery_code", &彩票K线::lottery_code},
    {"metric_name", &彩票K线::metric_name},
    {"numbers", &彩票K线::numbers}};
// Both directions loop over these tables, so a field added here is written and read without
// further changes.
constexpr std::pair<const char*, double 彩票K线::*> K线实数字段[] = {
    {"value", &彩票K线::value},  {"open", &彩票K线::open},   {"high", &彩票K线::high},
    {"low", &彩票K线::low},      {"close", &彩票K线::close}, {"volume", &彩票K线::volume},
    {"amount", &彩票K线::amount}};

json K线转(const 彩票K线& k) {
  json out = json::object();
  for (const auto& [key, field] : K线文本字段) out[key] = (k.*field).toStdString();
  for (const auto& [key, field] : K线实数字段) out[key] = 实数转(k.*field);
  return out;
}

// Every key in the two tables is required; a bar with a missing price throws instead of getting a
// zero.
彩票K线 解码K线(const json& d) {
  彩票K线 k;
  for (const auto& [key, field] : K线文本字段) k.*field = 文本(d, key);
  for (const auto& [key, field] : K线实数字段) k.*field = 实数(d, key);
  return k;
}

// Label-keyed maps travel as [label, value] pairs: JSON keys are texts only.
template <class Value, class ToJson>
json 标签映射转(const std::map<VelquaAI图表标签, Value>& map, ToJson to_json) {
  // An integer label stays an integer and a text label a text, which object keys could not keep
  // apart.
  json out = json::array();
  for (const auto& [label, value] : map)
    out.push_back(json::array({标签转(label), to_json(value)}));
  return out;
}

template <class Value, class FromJson>
std::map<VelquaAI图表标签, Value> 标签映射(const json& d, const char* key, FromJson from_json) {
  std::map<VelquaAI图表标签, Value> out;
  for (const json& pair : 列表(d, key)) {
    if (!pair.is_array() || pair.size() != 2) 拒绝(key, "标签映射");
    // The pair is wrapped as an object so that the readers that look up by key can serve it.
    // from_json gets this wrapper and has to read its value under "值".
    const json entry{{"标签", pair[0]}, {"值", pair[1]}};
    // A null label is refused. If a label occurs twice, the later pair wins.
    out[标签(entry, "标签")] = from_json(entry);
  }
  return out;
}

}  // namespace

json 编码(const AIBacktestProcessRequest& r) {
  // Charts go out as an array of objects because the group's order counts and a label may be an
  // integer.
  json group = json::array();
  for (const auto& [label, lines] : r.kline_group) {
    json bars = json::array();
    for (const auto& k : lines) bars.push_back(K线转(k));
    group.push_back(json{{"label", 标签转(label)}, {"klines", bars}});
  }
  // This map has text labels, so a plain object is enough here.
  json names = json::object();
  for (const auto& [label, name] : r.target_name_map)
    names[label.toStdString()] = name.toStdString();
  json weights = json::array();
  for (const auto& [name, w] : r.weight_map) {
    weights.push_back(json::array({name.toStdString(), 实数转(w)}));
  }
  return json{
      {"kline_group", group},
      {"theoretical_period_map", 标签映射转(r.theoretical_period_map,
                                            [](const VelquaAI理论周期值& v) {
                                              // A period is either a real or a text, and both may
                                              // arrive as JSON text. The decoder tells them apart
                                              // by the three non-finite spellings.
                                              return std::holds_alternative<double>(v)
                                                         ? 实数转(std::get<double>(v))
                                                         : json(std::get<QString>(v).toStdString());
                                            })},
      {"single_bet_count_map",
       标签映射转(r.single_bet_count_map, [](long long n) { return json(n); })},
      {"target_name_map", names},
      {"position_name", r.position_name.toStdString()},
      {"trend_name", r.trend_name.toStdString()},
      {"complete_backtest", r.complete_backtest},
      {"scoring_window_periods", r.scoring_window_periods},
      {"max_backtest_points", r.max_backtest_points},
      {"candidate_count", r.candidate_count ? json(*r.candidate_count) : json()},
      {"history_fusion_enabled", r.history_fusion_enabled},
      {"history_fusion_mode", r.history_fusion_mode.toStdString()},
      {"lottery_code", r.lottery_code.toStdString()},
      {"lottery_name", r.lottery_name.toStdString()},
      {"frequency_seconds", r.frequency_seconds},
      {"weight_version", r.weight_version.toStdString()},
      {"weight_map", weights},
      {"kline_param_config", r.kline_param_config ? r.kline_param_config->转字典() : json()}};
}

AIBacktestProcessRequest 解码完整请求(const json& d) {
  AIBacktestProcessRequest r;
  for (const json& chart : 列表(d, "kline_group")) {
    彩票K线列表 lines;
    for (const json& bar : 列表(chart, "klines")) lines.push_back(解码K线(bar));
    // The bars are moved rather than copied, as a group can hold many; lines is not used again
    // afterwards.
    r.kline_group.设置(标签(chart, "label"), std::move(lines));
  }
  r.theoretical_period_map =
      标签映射<VelquaAI理论周期值>(d, "theoretical_period_map", [](const json& e) {
        // "inf", "-inf" and "nan" are read as reals and other texts stay texts. A value that is
        // neither number nor text is refused by 实数值.
        const json& v = 取(e, "值");
        if (v.is_string() && v.get<std::string>() != "inf" && v.get<std::string>() != "-inf" &&
            v.get<std::string>() != "nan") {
          return VelquaAI理论周期值(QString::fromStdString(v.get<std::string>()));
        }
        return VelquaAI理论周期值(实数值(v, "theoretical_period_map"));
      });
  r.single_bet_count_map =
      标签映射<long long>(d, "single_bet_count_map", [](const json& e) { return 整数(e, "值"); });
  const json& names = 取(d, "target_name_map");
  if (!names.is_object()) 拒绝("target_name_map", "字典");
  for (const auto& [label, name] : names.items()) {
    if (!name.is_string()) 拒绝("target_name_map", "文本字典");
    r.target_name_map[QString::fromStdString(label)] =
        QString::fromStdString(name.get<std::string>());
  }
  r.position_name = 文本(d, "position_name");
  r.trend_name = 文本(d, "trend_name");
  r.complete_backtest = 布尔(d, "complete_backtest");
  r.scoring_window_periods = 小整数(d, "scoring_window_periods");
  r.max_backtest_points = 小整数(d, "max_backtest_points");
  // Null leaves the count unset, which is different from 0. The key itself is still required.
  if (!取(d, "candidate_count").is_null()) r.candidate_count = 小整数(d, "candidate_count");
  r.history_fusion_enabled = 布尔(d, "history_fusion_enabled");
  r.history_fusion_mode = 文本(d, "history_fusion_mode");
  r.lottery_code = 文本(d, "lottery_code");
  r.lottery_name = 文本(d, "lottery_name");
  r.frequency_seconds = 整数(d, "frequency_seconds");
  r.weight_version = 文本(d, "weight_version");
  for (const json& e : 列表(d, "weight_map")) {
    // Same shape as in the snapshot's weight signature: name and weight, in order, with repeated
    // names kept.
    if (!e.is_array() || e.size() != 2 || !e[0].is_string()) 拒绝("weight_map", "权重列表");
    r.weight_map.emplace_back(QString::fromStdString(e[0].get<std::string>()),
                              实数值(e[1], "weight_map"));
  }
  const json& settings = 取(d, "kline_param_config");
  // Null leaves the settings unset. Only the outer type is checked here; the contents are left to
  // the restoring function.
  if (!settings.is_null()) {
    if (!settings.is_object()) 拒绝("kline_param_config", "字典");
    r.kline_param_config = 从字典恢复趋势K线参数配置(settings);
  }
  return r;
}

}  // namespace 回测传输
