/*
 * Turns the AI scoring records into ordered JSON and condenses a recommendation into a single
 * summary line. The 转字典 methods nest: a recommendation converts its score items, ranking, key
 * figures and optional back-test, and the back-test converts its own period and candidate lists.
 * 生成摘要文本 takes another path: it reads ranks, scores and the fusion state back out of the key
 * figures by name, so its key strings must match the ones stored with 设置.
 */
#include "数据模块/VelquaAI推荐模型.h"

#include "common/py_math.h"
#include "common/utf8.h"

#include <cmath>

using json = nlohmann::ordered_json;

namespace VelquaAI推荐模型_文件 {

// Starting from json::array() makes an empty list come out as [] rather than null.
json 文本列表(const QStringList& list) {
  json out = json::array();
  for (const QString& text : list) out.push_back(utf8::from_qstring(text));
  return out;
}

// Works for a record type with a 转字典 method and keeps the vector's order.
template <class Record>
json 字典列表(const std::vector<Record>& records) {
  json out = json::array();
  for (const auto& record : records) out.push_back(record.转字典());
  return out;
}

json 值转JSON(const VelquaAI关键数据值& value) {
  return std::visit(
      [](const auto& v) -> json {
        using T = std::decay_t<decltype(v)>;
        // if constexpr compiles just the branch that fits the alternative, so the last return is
        // left for long long and double.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, QString>) {
          return utf8::from_qstring(v);
        } else {
          return v;
        }
      },
      value);
}

// A rank key: missing, empty or not a number counts 0.
long long 读整数(const VelquaAI关键数据& data, const QString& key) {
  const auto* value = data.查找(key);
  if (!value) return 0;
  if (const auto* n = std::get_if<long long>(value)) return *n;
  if (const auto* d = std::get_if<double>(value)) {
    // The cast drops the fraction, so 3.9 becomes 3. NaN and infinity are caught first because
    // casting them to an integer is undefined.
    return std::isfinite(*d) ? static_cast<long long>(*d) : 0;
  }
  if (const auto* t = std::get_if<QString>(value)) {
    bool ok = false;
    // The text must be a whole number from end to end: " 12 " gives 12, while "12.5" fails to
    // parse and gives 0.
    const long long n = t->trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

// The missing value is used solely when the key is absent. A key that is present but empty, or
// holds text that is not a number, gives 0.0.
double 读实数(const VelquaAI关键数据& data, const QString& key, double missing) {
  const auto* value = data.查找(key);
  if (!value) return missing;
  if (const auto* n = std::get_if<long long>(value)) return static_cast<double>(*n);
  if (const auto* d = std::get_if<double>(value)) return *d;
  if (const auto* t = std::get_if<QString>(value)) {
    bool ok = false;
    const double d = t->trimmed().toDouble(&ok);
    return ok ? d : 0.0;
  }
  return 0.0;
}

// Unlike in 读实数, an empty value or an empty text also takes the fallback here.
QString 读文本(const VelquaAI关键数据& data, const QString& key, const QString& fallback) {
  const auto* value = data.查找(key);
  if (!value || std::holds_alternative<std::monostate>(*value)) return fallback;
  if (const auto* t = std::get_if<QString>(value)) return t->isEmpty() ? fallback : *t;
  if (const auto* n = std::get_if<long long>(value)) return QString::number(*n);
  return QString::number(std::get<double>(*value));
}

QString 一位(double value) { return py_math::format_fixed(value, 1); }

// Pairs with 读整数, which gives 0 for a missing rank: 0 shows as "--", 3 as "3".
QString 名次(long long rank) { return rank > 0 ? QString::number(rank) : QStringLiteral("--"); }

}  // namespace VelquaAI推荐模型_文件

QString 图表标签文本(const VelquaAI图表标签& label) {
  if (const auto* n = std::get_if<int>(&label)) return QString::number(*n);
  return std::get<QString>(label);
}

json 图表标签转JSON(const VelquaAI图表标签& label) {
  if (const auto* n = std::get_if<int>(&label)) return *n;
  return utf8::from_qstring(std::get<QString>(label));
}

json 图表标签转JSON(const std::optional<VelquaAI图表标签>& label) {
  return label ? 图表标签转JSON(*label) : json(nullptr);
}

// The linear search keeps keys unique, which 查找 relies on when it returns the first match.
void VelquaAI关键数据::设置(const QString& key, VelquaAI关键数据值 value) {
  for (auto& entry : m_entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  m_entries.emplace_back(key, std::move(value));
}

// The pointer leads into m_entries, so a later 设置 that adds a key may leave it dangling; use it
// before changing the object.
const VelquaAI关键数据值* VelquaAI关键数据::查找(const QString& key) const {
  for (const auto& entry : m_entries) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

json VelquaAI关键数据::转字典() const {
  json out = json::object();
  for (const auto& [key, value] : m_entries)
    out[utf8::from_qstring(key)] = VelquaAI推荐模型_文件::值转JSON(value);
  return out;
}

// A default json is null and turns into an object at the first assignment. ordered_json keeps
// insertion order, so the order of these lines is the order of the output.
json VelquaAI评分项::转字典() const {
  json out;
  out["名称"] = utf8::from_qstring(名称);
  out["权重"] = 权重;
  out["原始分"] = 原始分;
  out["加权分"] = 加权分;
  out["状态"] = utf8::from_qstring(状态);
  out["倾向"] = utf8::from_qstring(倾向);
  out["说明"] = utf8::from_qstring(说明);
  out["证据列表"] = VelquaAI推荐模型_文件::文本列表(证据列表);
  return out;
}

json VelquaAI排序项::转字典() const {
  json out;
  out["图表标签"] = 图表标签转JSON(图表标签);
  out["推荐目标"] = utf8::from_qstring(推荐目标);
  out["综合评分"] = 综合评分;
  out["风险等级"] = utf8::from_qstring(风险等级);
  out["当前遗漏"] = 当前遗漏;
  out["理论周期"] = 理论周期;
  return out;
}

json VelquaAI回测周期统计::转字典() const {
  json out;
  out["观察期数"] = 观察期数;
  out["样本数"] = 样本数;
  out["命中数"] = 命中数;
  out["命中率"] = 命中率;
  out["理论基准率"] = 理论基准率;
  out["最大连续未中"] = 最大连续未中;
  out["最近连续未中"] = 最近连续未中;
  out["超额命中率"] = 超额命中率;
  out["波动容忍值"] = 波动容忍值;
  out["独立样本数"] = 独立样本数;
  out["收缩命中率"] = 收缩命中率;
  out["保守命中率"] = 保守命中率;
  out["保守超额命中率"] = 保守超额命中率;
  return out;
}

json VelquaAI候选回测成绩::转字典() const {
  json out;
  out["图表标签"] = 图表标签转JSON(图表标签);
  out["推荐目标"] = utf8::from_qstring(推荐目标);
  out["当前规则排名"] = 当前规则排名;
  out["当前规则评分"] = 当前规则评分;
  out["历史验证排名"] = 历史验证排名;
  out["历史等级"] = utf8::from_qstring(历史等级);
  out["周期统计列表"] = VelquaAI推荐模型_文件::字典列表(周期统计列表);
  out["近期样本数"] = 近期样本数;
  out["近期一期超额命中率"] = 近期一期超额命中率;
  out["近期状态"] = utf8::from_qstring(近期状态);
  out["稳定区块领先数"] = 稳定区块领先数;
  out["历史可信度"] = 历史可信度;
  out["历史修正分"] = 历史修正分;
  out["最终融合评分"] = 最终融合评分;
  out["最终融合排名"] = 最终融合排名;
  out["融合说明"] = utf8::from_qstring(融合说明);
  out["理论周期"] = 理论周期;
  out["理论周期观察期数"] = 理论周期观察期数;
  out["近期理论周期超额命中率"] = 近期理论周期超额命中率;
  return out;
}

// Written out by hand because a defaulted comparison would include 当前规则推荐结果 and compare that
// pointer by address, making two equal results with separate copies differ. A field added to the
// struct must be added here as well, or a change in it goes unnoticed.
bool VelquaAI历史回测结果::operator==(const VelquaAI历史回测结果& o) const {
  return 状态 == o.状态 && 权重版本 == o.权重版本 && 回测模式 == o.回测模式 &&
         预热期数 == o.预热期数 && 评分窗口期数 == o.评分窗口期数 && 回测点数 == o.回测点数 &&
         起始期 == o.起始期 && 截止期 == o.截止期 && 结论 == o.结论 && 风险提示 == o.风险提示 &&
         周期统计列表 == o.周期统计列表 && 候选成绩列表 == o.候选成绩列表 &&
         当前规则第一标签 == o.当前规则第一标签 && 最终推荐标签 == o.最终推荐标签 &&
         历史排序已启用 == o.历史排序已启用 && 算法版本 == o.算法版本 &&
         切换保护状态 == o.切换保护状态 && 切换保护说明 == o.切换保护说明 &&
         历史融合已启用 == o.历史融合已启用 && 历史融合模式 == o.历史融合模式 &&
         融合排序已启用 == o.融合排序已启用 && 融合候选数量 == o.融合候选数量;
}

json VelquaAI历史回测结果::转字典() const {
  json out;
  out["状态"] = utf8::from_qstring(状态);
  out["权重版本"] = utf8::from_qstring(权重版本);
  out["回测模式"] = utf8::from_qstring(回测模式);
  out["预热期数"] = 预热期数;
  out["评分窗口期数"] = 评分窗口期数;
  out["回测点数"] = 回测点数;
  out["起始期"] = utf8::from_qstring(起始期);
  out["截止期"] = utf8::from_qstring(截止期);
  out["结论"] = utf8::from_qstring(结论);
  out["风险提示"] = utf8::from_qstring(风险提示);
  out["周期统计列表"] = VelquaAI推荐模型_文件::字典列表(周期统计列表);
  out["候选成绩列表"] = VelquaAI推荐模型_文件::字典列表(候选成绩列表);
  out["当前规则第一标签"] = 图表标签转JSON(当前规则第一标签);
  out["最终推荐标签"] = 图表标签转JSON(最终推荐标签);
  out["历史排序已启用"] = 历史排序已启用;
  out["算法版本"] = utf8::from_qstring(算法版本);
  out["切换保护状态"] = utf8::from_qstring(切换保护状态);
  out["切换保护说明"] = utf8::from_qstring(切换保护说明);
  out["历史融合已启用"] = 历史融合已启用;
  out["历史融合模式"] = utf8::from_qstring(历史融合模式);
  out["融合排序已启用"] = 融合排序已启用;
  out["融合候选数量"] = 融合候选数量;
  return out;
}

json VelquaAI推荐结果::转字典() const {
  json out;
  out["图表标签"] = 图表标签转JSON(图表标签);
  out["推荐目标"] = utf8::from_qstring(推荐目标);
  out["位置名称"] = utf8::from_qstring(位置名称);
  out["走势名称"] = utf8::from_qstring(走势名称);
  out["注数"] = 注数;
  out["综合评分"] = 综合评分;
  out["风险等级"] = utf8::from_qstring(风险等级);
  out["倾向"] = utf8::from_qstring(倾向);
  out["推荐理由"] = utf8::from_qstring(推荐理由);
  out["预测分析"] = utf8::from_qstring(预测分析);
  out["评分项列表"] = VelquaAI推荐模型_文件::字典列表(评分项列表);
  out["关键数据"] = 关键数据.转字典();
  out["排名列表"] = VelquaAI推荐模型_文件::字典列表(排名列表);
  out["待接入能力列表"] = VelquaAI推荐模型_文件::文本列表(待接入能力列表);
  out["历史回测结果"] = 历史回测结果 ? 历史回测结果->转字典() : json(nullptr);
  return out;
}

QString VelquaAI推荐结果::生成摘要文本() const {
  const long long rule_rank =
      VelquaAI推荐模型_文件::读整数(关键数据, QStringLiteral("当前规则排名"));
  const long long history_rank =
      VelquaAI推荐模型_文件::读整数(关键数据, QStringLiteral("历史验证排名"));
  const long long fused_rank =
      VelquaAI推荐模型_文件::读整数(关键数据, QStringLiteral("最终融合排名"));
  // Without a stored rule score the overall score stands in, so the line still shows a figure.
  const double rule_score =
      VelquaAI推荐模型_文件::读实数(关键数据, QStringLiteral("规则评分"), 综合评分);
  const double correction =
      VelquaAI推荐模型_文件::读实数(关键数据, QStringLiteral("历史修正分"), 0.0);
  const QString state = VelquaAI推荐模型_文件::读文本(关键数据, QStringLiteral("历史融合状态"),
                                                      QStringLiteral("未启用"));
  const QString mode =
      VelquaAI推荐模型_文件::读文本(关键数据, QStringLiteral("历史融合模式"), QStringLiteral("--"));

  QString note;
  QString basis;
  // A rule rank of 0 means the key figures carry no usable rank; the line then shows just the
  // overall score and leaves out the fusion state.
  if (rule_rank > 0) {
    note = QStringLiteral("规则评分 ") + VelquaAI推荐模型_文件::一位(rule_score);
    basis = QStringLiteral("高亮依据：当前规则评分第") + QString::number(rule_rank);
    if (state == QStringLiteral("已启用")) {
      note += QStringLiteral(" | 历史修正 ") + py_math::format_fixed(correction, 1, true) +
              QStringLiteral(" | 最终评分 ") + VelquaAI推荐模型_文件::一位(综合评分) +
              QStringLiteral(" | ") + mode + QStringLiteral("模式");
      // Replaces the basis set above instead of adding to it. Ranks 2, 1 and 1 give
      // 规则第2、历史第1、融合第1, and a missing history rank gives 历史第--.
      basis = QStringLiteral("高亮依据：规则第") + QString::number(rule_rank) +
              QStringLiteral("、历史第") + VelquaAI推荐模型_文件::名次(history_rank) +
              QStringLiteral("、融合第") + VelquaAI推荐模型_文件::名次(fused_rank);
    } else if (state == QStringLiteral("样本积累中")) {
      note += QStringLiteral(" | 历史融合样本积累中");
    } else if (state == QStringLiteral("计算中")) {
      note += QStringLiteral(" | 历史融合后台计算中");
    } else {
      // Also catches state texts other than the three known ones, besides the default 未启用.
      note += QStringLiteral(" | 历史融合未启用");
    }
  } else {
    note = QStringLiteral("综合评分 ") + VelquaAI推荐模型_文件::一位(综合评分);
    basis = QStringLiteral("高亮依据：当前规则综合评分");
  }
  // Applied to the position and trend names alone; an empty target, risk or reason leaves a gap in
  // the line.
  const auto or_dash = [](const QString& text) {
    return text.isEmpty() ? QStringLiteral("--") : text;
  };
  return QStringLiteral("VelquaAI分析：推荐 ") + 推荐目标 + QStringLiteral(" | 位置 ") +
         or_dash(位置名称) + QStringLiteral(" | 走势 ") + or_dash(走势名称) +
         QStringLiteral(" | 注数 ") + QString::number(注数) + QStringLiteral(" | ") + note +
         QStringLiteral(" | 风险 ") + 风险等级 + QStringLiteral(" | ") + basis +
         QStringLiteral(" | 推荐理由：") + 推荐理由;
}
