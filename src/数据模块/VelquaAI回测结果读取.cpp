/*
 * Rebuilds back-test results from stored JSON, tolerating loosely typed values and filling absent
 * members with defaults. The readers in 缓存读取 convert a single value; the helpers after them look
 * up a key and choose between that reading and a fallback. 历史回测结果从字典 sits at the top and hands its
 * nested lists to 候选回测成绩从字典 and 回测周期统计从字典. Nothing here catches an exception, so one unreadable
 * value deep in a list abandons the whole rebuild. Several defaults come from members read
 * earlier, so the order of the assignments matters.
 */
#include "数据模块/VelquaAI回测结果读取.h"

#include "common/utf8.h"

#include <cmath>
#include <limits>

namespace 缓存读取 {

namespace VelquaAI回测结果读取_文件 {

[[noreturn]] void 类型错误(const json& value) {
  throw 缓存值类型错误(std::string("unexpected JSON type: ") + value.type_name());
}
}  // namespace VelquaAI回测结果读取_文件

// Zero in either number form gives the empty text, as null and false do, and 缓存取文本 then swaps in
// its fallback. Arrays and objects reach the throw at the end.
QString 文本(const json& value) {
  if (value.is_string()) return utf8::to_qstring(value.get_ref<const std::string&>());
  if (value.is_null() || (value.is_boolean() && !value.get<bool>())) return {};
  if (value.is_number_integer()) {
    return value.get<long long>() == 0 ? QString() : QString::number(value.get<long long>());
  }
  if (value.is_number()) {
    // Seventeen significant digits let a double be read back unchanged, at the price of long
    // texts: 0.1 becomes "0.10000000000000001".
    return value.get<double>() == 0 ? QString() : QString::number(value.get<double>(), 'g', 17);
  }
  if (value.is_boolean()) return QStringLiteral("True");
  VelquaAI回测结果读取_文件::类型错误(value);
}

// Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. Text must be a plain whole
// number once trimmed: " 42 " gives 42, blank text gives 0, and "4.5" throws.
long long 整数(const json& value) {
  if (value.is_number_integer() || value.is_boolean()) return value.get<long long>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The bound sits below the long long maximum of about 9.22e18, because casting a double that
    // does not fit is undefined behaviour. NaN and infinities are refused for the same reason.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18) VelquaAI回测结果读取_文件::类型错误(value);
    return static_cast<long long>(d);
  }
  if (value.is_null()) return 0;
  if (value.is_string()) {
    const QString text = 文本(value).trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (!ok) VelquaAI回测结果读取_文件::类型错误(value);
    return n;
  }
  VelquaAI回测结果读取_文件::类型错误(value);
}

double 实数(const json& value) {
  if (value.is_number() || value.is_boolean()) return value.get<double>();
  if (value.is_null()) return 0.0;
  if (value.is_string()) {
    const QString text = 文本(value).trimmed();
    if (text.isEmpty()) return 0.0;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) VelquaAI回测结果读取_文件::类型错误(value);
    return d;
  }
  VelquaAI回测结果读取_文件::类型错误(value);
}

// Judges by truthiness instead of throwing: nonzero numbers are true, and an array or object is
// true once it holds an entry.
bool 布尔(const json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_null()) return false;
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string() || value.is_array() || value.is_object()) return !value.empty();
  return false;
}

}  // namespace 缓存读取

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI回测结果读取_文件 {

// The pointer leads into data and is valid only while data lives unmodified. A key stored with
// null counts as present, so the numeric helpers below read it as 0 and not as their fallback.
const json* 缓存取成员(const json& data, const char* key) {
  const auto found = data.find(key);
  return found == data.end() ? nullptr : &*found;
}

// The fallback also replaces an empty reading: a stored null for 截止期 comes back as "--".
QString 缓存取文本(const json& data, const char* key, const QString& fallback = {}) {
  const json* value = 缓存取成员(data, key);
  if (!value) return fallback;
  const QString text = 缓存读取::文本(*value);
  return text.isEmpty() ? fallback : text;
}
long long 缓存取整数(const json& data, const char* key, long long fallback = 0) {
  const json* value = 缓存取成员(data, key);
  return value ? 缓存读取::整数(*value) : fallback;
}
int 缓存取int(const json& data, const char* key, long long fallback = 0) {
  const long long n = 缓存取整数(data, key, fallback);
  // Checked before narrowing, because the cast would silently turn a larger value such as
  // 3000000000 into a different number.
  if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) {
    throw 缓存值类型错误("integer out of range");
  }
  return static_cast<int>(n);
}
double 缓存取实数(const json& data, const char* key, double fallback = 0.0) {
  const json* value = 缓存取成员(data, key);
  return value ? 缓存读取::实数(*value) : fallback;
}
bool 缓存取布尔(const json& data, const char* key, bool fallback) {
  const json* value = 缓存取成员(data, key);
  return value ? 缓存读取::布尔(*value) : fallback;
}

// A label as stored: a whole number stays a number, anything else its text.
std::optional<VelquaAI图表标签> 缓存取标签(const json& data, const char* key) {
  const json* value = 缓存取成员(data, key);
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number_integer()) {
    const long long n = value->get<long long>();
    // A whole number beyond int, such as 3000000000, falls through and becomes a text label. Zero
    // stays the number 0 here, whereas 文本 would empty it.
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
      return VelquaAI图表标签(static_cast<int>(n));
    }
  }
  return VelquaAI图表标签(缓存读取::文本(*value));
}

// Entries that are not objects are skipped; a missing or empty list is empty.
template <class Reader>
auto 缓存取列表(const json& data, const char* key, Reader reader) {
  std::vector<decltype(reader(json::object()))> out;
  const json* value = 缓存取成员(data, key);
  if (!value || value->is_null()) return out;
  if (!value->is_array()) {
    // A false, a 0 or an empty object in place of the list counts as no entries; a nonzero number
    // there throws.
    if (!缓存读取::布尔(*value)) return out;
    throw 缓存值类型错误("list expected");
  }
  for (const auto& entry : *value) {
    if (entry.is_object()) out.push_back(reader(entry));
  }
  return out;
}

void 缓存要求对象(const json& data) {
  if (!data.is_object()) throw 缓存值类型错误("object expected");
}

}  // namespace VelquaAI回测结果读取_文件

VelquaAI回测周期统计 回测周期统计从字典(const json& data) {
  VelquaAI回测结果读取_文件::缓存要求对象(data);
  VelquaAI回测周期统计 s;
  s.观察期数 = VelquaAI回测结果读取_文件::缓存取int(data, "观察期数");
  s.样本数 = VelquaAI回测结果读取_文件::缓存取int(data, "样本数");
  s.命中数 = VelquaAI回测结果读取_文件::缓存取int(data, "命中数");
  s.命中率 = VelquaAI回测结果读取_文件::缓存取实数(data, "命中率");
  s.理论基准率 = VelquaAI回测结果读取_文件::缓存取实数(data, "理论基准率");
  s.最大连续未中 = VelquaAI回测结果读取_文件::缓存取int(data, "最大连续未中");
  s.最近连续未中 = VelquaAI回测结果读取_文件::缓存取int(data, "最近连续未中");
  // The hit rate and baseline must already be read: with 0.55 and 0.5 stored and this member
  // absent, the excess becomes 0.05.
  s.超额命中率 = VelquaAI回测结果读取_文件::缓存取实数(data, "超额命中率", s.命中率 - s.理论基准率);
  s.波动容忍值 = VelquaAI回测结果读取_文件::缓存取实数(data, "波动容忍值");
  s.独立样本数 = VelquaAI回测结果读取_文件::缓存取int(data, "独立样本数", s.样本数);
  s.收缩命中率 = VelquaAI回测结果读取_文件::缓存取实数(data, "收缩命中率", s.命中率);
  s.保守命中率 = VelquaAI回测结果读取_文件::缓存取实数(data, "保守命中率", s.命中率);
  // The fallback is the stored excess, not the one derived into s. With neither excess stored,
  // rates of 0.55 and 0.5 leave 超额命中率 at 0.05 but 保守超额命中率 at 0.
  const json* stored_excess = VelquaAI回测结果读取_文件::缓存取成员(data, "超额命中率");
  s.保守超额命中率 = VelquaAI回测结果读取_文件::缓存取实数(
      data, "保守超额命中率", stored_excess ? 缓存读取::实数(*stored_excess) : 0.0);
  return s;
}

VelquaAI候选回测成绩 候选回测成绩从字典(const json& data) {
  VelquaAI回测结果读取_文件::缓存要求对象(data);
  VelquaAI候选回测成绩 c;
  c.图表标签 =
      VelquaAI回测结果读取_文件::缓存取标签(data, "图表标签").value_or(VelquaAI图表标签(QString()));
  c.推荐目标 = VelquaAI回测结果读取_文件::缓存取文本(data, "推荐目标");
  c.当前规则排名 = VelquaAI回测结果读取_文件::缓存取int(data, "当前规则排名");
  c.当前规则评分 = VelquaAI回测结果读取_文件::缓存取实数(data, "当前规则评分");
  c.历史验证排名 = VelquaAI回测结果读取_文件::缓存取int(data, "历史验证排名");
  c.历史等级 = VelquaAI回测结果读取_文件::缓存取文本(data, "历史等级");
  c.周期统计列表 = VelquaAI回测结果读取_文件::缓存取列表(data, "周期统计列表", 回测周期统计从字典);
  c.近期样本数 = VelquaAI回测结果读取_文件::缓存取int(data, "近期样本数");
  c.近期一期超额命中率 = VelquaAI回测结果读取_文件::缓存取实数(data, "近期一期超额命中率");
  c.近期状态 = VelquaAI回测结果读取_文件::缓存取文本(data, "近期状态", QStringLiteral("--"));
  c.稳定区块领先数 = VelquaAI回测结果读取_文件::缓存取int(data, "稳定区块领先数");
  c.历史可信度 = VelquaAI回测结果读取_文件::缓存取实数(data, "历史可信度");
  c.历史修正分 = VelquaAI回测结果读取_文件::缓存取实数(data, "历史修正分");
  // Without stored fusion values the candidate keeps its current rule score and rank, so both have
  // to be read before this point.
  c.最终融合评分 = VelquaAI回测结果读取_文件::缓存取实数(data, "最终融合评分", c.当前规则评分);
  c.最终融合排名 = VelquaAI回测结果读取_文件::缓存取int(data, "最终融合排名", c.当前规则排名);
  c.融合说明 = VelquaAI回测结果读取_文件::缓存取文本(data, "融合说明");
  c.理论周期 = VelquaAI回测结果读取_文件::缓存取实数(data, "理论周期");
  c.理论周期观察期数 = VelquaAI回测结果读取_文件::缓存取int(data, "理论周期观察期数");
  c.近期理论周期超额命中率 =
      VelquaAI回测结果读取_文件::缓存取实数(data, "近期理论周期超额命中率", c.近期一期超额命中率);
  return c;
}

VelquaAI历史回测结果 历史回测结果从字典(const json& data) {
  VelquaAI回测结果读取_文件::缓存要求对象(data);
  VelquaAI历史回测结果 r;
  r.状态 = VelquaAI回测结果读取_文件::缓存取文本(data, "状态");
  r.权重版本 = VelquaAI回测结果读取_文件::缓存取文本(data, "权重版本");
  r.回测模式 = VelquaAI回测结果读取_文件::缓存取文本(data, "回测模式");
  r.预热期数 = VelquaAI回测结果读取_文件::缓存取int(data, "预热期数");
  r.评分窗口期数 = VelquaAI回测结果读取_文件::缓存取int(data, "评分窗口期数");
  r.回测点数 = VelquaAI回测结果读取_文件::缓存取int(data, "回测点数");
  r.起始期 = VelquaAI回测结果读取_文件::缓存取文本(data, "起始期", QStringLiteral("--"));
  r.截止期 = VelquaAI回测结果读取_文件::缓存取文本(data, "截止期", QStringLiteral("--"));
  r.结论 = VelquaAI回测结果读取_文件::缓存取文本(data, "结论");
  r.风险提示 = VelquaAI回测结果读取_文件::缓存取文本(data, "风险提示");
  r.周期统计列表 = VelquaAI回测结果读取_文件::缓存取列表(data, "周期统计列表", 回测周期统计从字典);
  r.候选成绩列表 = VelquaAI回测结果读取_文件::缓存取列表(data, "候选成绩列表", 候选回测成绩从字典);
  r.当前规则第一标签 = VelquaAI回测结果读取_文件::缓存取标签(data, "当前规则第一标签");
  r.最终推荐标签 = VelquaAI回测结果读取_文件::缓存取标签(data, "最终推荐标签");
  r.历史排序已启用 = VelquaAI回测结果读取_文件::缓存取布尔(data, "历史排序已启用", false);
  r.算法版本 = VelquaAI回测结果读取_文件::缓存取文本(data, "算法版本",
                                                     QStringLiteral("历史融合V5-Top1理论周期复核"));
  r.切换保护状态 =
      VelquaAI回测结果读取_文件::缓存取文本(data, "切换保护状态", QStringLiteral("--"));
  r.切换保护说明 = VelquaAI回测结果读取_文件::缓存取文本(data, "切换保护说明");
  r.历史融合已启用 = VelquaAI回测结果读取_文件::缓存取布尔(data, "历史融合已启用", true);
  r.历史融合模式 =
      VelquaAI回测结果读取_文件::缓存取文本(data, "历史融合模式", QStringLiteral("均衡"));
  r.融合排序已启用 = VelquaAI回测结果读取_文件::缓存取布尔(data, "融合排序已启用", false);
  // Falls back to the number of candidates actually rebuilt, without skipped entries, so the list
  // has to be read first.
  r.融合候选数量 = VelquaAI回测结果读取_文件::缓存取int(
      data, "融合候选数量", static_cast<long long>(r.候选成绩列表.size()));
  return r;
}
