/*
 * Turns a plan sheet into its stored dictionary, its quality summary and the contract handed to
 * smart betting, and reads a stored dictionary back into a sheet. Writing and reading meet only in
 * the JSON key names, so a key must be changed on both sides together. The contract embeds a
 * quality summary computed from the sheet's own figures, and text shown to users passes through
 * one replacement table on the way. The hand-off mark is plain text in the sheet's status field,
 * which the summary searches for later.
 */
#include "数据模块/计划单模型.h"

#include "common/json_file.h"
#include "common/py_math.h"
#include "common/utf8.h"
#include "common/时钟工具.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace 计划单模型_cpp {

using json = nlohmann::ordered_json;

// Order matters, as the pairs are applied from top to bottom: the long phrases come before the
// words they contain. If "数据不足" went first, "数据不足：基础公式计划" would end as "观察：观察计划" instead of
// "观察计划".
const std::vector<std::pair<QString, QString>>& 替换表() {
  static const std::vector<std::pair<QString, QString>> table = {
      {QStringLiteral("数据不足：基础公式计划"), QStringLiteral("观察计划")},
      {QStringLiteral("数据不足:基础公式计划"), QStringLiteral("观察计划")},
      {QStringLiteral("基础公式计划"), QStringLiteral("观察计划")},
      {QStringLiteral("样本不足"), QStringLiteral("观察")},
      {QStringLiteral("数据不足"), QStringLiteral("观察")},
      {QStringLiteral("基础公式"), QStringLiteral("观察")},
  };
  return table;
}

std::string s(const QString& text) { return utf8::from_qstring(text); }

json 文本列表(const QStringList& list) {
  json out = json::array();
  for (const QString& item : list) out.push_back(s(item));
  return out;
}

QStringList 清理列表(const QStringList& list) {
  // Plans hold tens of thousands of numbers, nearly always clean already:
  // then the list is shared, not rebuilt.
  const auto clean = [](const QString& item) {
    // The empty test comes first because front() and back() need at least one character. An empty
    // item counts as not clean, so it forces the rebuild below, which drops it.
    return !item.isEmpty() && !item.front().isSpace() && !item.back().isSpace();
  };
  if (std::all_of(list.begin(), list.end(), clean)) return list;
  QStringList out;
  for (const QString& item : list) {
    const QString t = item.trimmed();
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

// Readers of untrusted plan data: a wrong type gives the default.
QString 读文本(const json& plan, const char* key, const QString& fallback = {}) {
  const auto found = plan.find(key);
  if (found == plan.end() || found->is_null()) return fallback;
  if (found->is_string()) return utf8::to_qstring(found->get_ref<const std::string&>());
  // Numbers and booleans become their JSON text, so an issue stored as 123 reads as "123". Arrays
  // and objects give the fallback.
  if (found->is_number() || found->is_boolean()) return utf8::to_qstring(found->dump());
  return fallback;
}

long long 读整数(const json& plan, const char* key, long long fallback = 0) {
  const auto found = plan.find(key);
  if (found == plan.end()) return fallback;
  if (const auto value = json_file::integer(*found)) return *value;
  if (found->is_string()) {
    bool ok = false;
    const double v = utf8::to_qstring(found->get_ref<const std::string&>()).trimmed().toDouble(&ok);
    // The bound stays below the largest long long, about 9.22e18, because converting a double
    // outside the range is undefined. A fraction is cut off: "12.9" gives 12.
    if (ok && std::isfinite(v) && std::fabs(v) < 9.0e18) return static_cast<long long>(v);
  }
  return fallback;
}

double 读小数(const json& plan, const char* key, double fallback = 0.0) {
  const auto found = plan.find(key);
  if (found == plan.end()) return fallback;
  if (found->is_number()) return found->get<double>();
  if (found->is_string()) {
    bool ok = false;
    const double v = utf8::to_qstring(found->get_ref<const std::string&>()).trimmed().toDouble(&ok);
    // Qt also parses "nan" and "inf" as numbers, so ok alone would let them into the scores and
    // rates.
    if (ok && std::isfinite(v)) return v;
  }
  return fallback;
}

QStringList 读文本列表(const json& plan, const char* key) {
  QStringList out;
  const auto found = plan.find(key);
  if (found == plan.end() || !found->is_array()) return out;
  for (const auto& item : *found) {
    // Strings are kept as they are and whole numbers become text; fractions, null and nested
    // values are skipped, so the result can be shorter than the array.
    if (item.is_string())
      out.append(utf8::to_qstring(item.get_ref<const std::string&>()));
    else if (item.is_number_integer())
      out.append(QString::number(item.get<long long>()));
  }
  return out;
}

}  // namespace 计划单模型_cpp

using 计划单模型_cpp::json;
using 计划单模型_cpp::s;

QString 生成计划编号(const QString& prefix) {
  const QString stamp = 时钟::本地时间().toString(QStringLiteral("yyyyMMddHHmmss"));
  // Id128 has no braces or dashes, so the first 8 characters are pure hex. Ids with one prefix
  // made in the same second differ only in these random digits.
  const QString hex = QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
  return prefix + stamp + hex;
}

QString 清理用户可见文本(const QString& text) {
  QString value = text.trimmed();
  if (value.isEmpty()) return value;
  // Each pair works on the result of the one before. No replacement holds a character that starts
  // or continues a searched phrase, so cleaning a text twice changes nothing more; the quality
  // summary relies on that when it cleans parts and then the whole.
  for (const auto& [from, to] : 计划单模型_cpp::替换表()) value.replace(from, to);
  return value;
}

QString 格式化选号可信度(const QString& confidence) {
  const QString value = confidence.trimmed();
  for (const auto& pair : 计划单模型_cpp::替换表()) {
    // One match replaces the whole text, while 清理用户可见文本 would keep the rest: "样本不足（12期）" gives
    // "观察", not "观察（12期）".
    if (value.contains(pair.first)) return QStringLiteral("观察");
  }
  const QString cleaned = 清理用户可见文本(value);
  return cleaned.isEmpty() || cleaned == u"--" ? QStringLiteral("--") : cleaned;
}

QString 计划百分比文本(double value) {
  if (!std::isfinite(value)) value = 0.0;
  // 0.256 and 25.6 both give "25.60%", and 1.0 gives "100.00%". One percent therefore has to be
  // passed as 0.01.
  const double percent = std::fabs(value) <= 1.0 ? value * 100.0 : value;
  return py_math::format_fixed(percent, 2) + u'%';
}

json 转JSON(const 计划质量摘要& m) {
  json out = json::object();
  out["advice"] = s(m.advice);
  out["reasons"] = 计划单模型_cpp::文本列表(m.reasons);
  out["boundary_note"] = s(m.boundary_note);
  out["summary_text"] = s(m.summary_text);
  out["risk_level"] = s(m.risk_level);
  out["ai_score"] = m.ai_score;
  out["confidence"] = s(m.confidence);
  out["completed_periods"] = m.completed_periods;
  out["accuracy_text"] = s(m.accuracy_text);
  out["current_miss_streak"] = m.current_miss_streak;
  out["max_miss_streak"] = m.max_miss_streak;
  out["plan_status"] = s(m.plan_status);
  out["smart_betting_handoff"] = m.smart_betting_handoff;
  return out;
}

QString 标准计划单::当前创建时间() { return 时钟::本地时间戳文本(); }

// ordered_json keeps the keys in the order they are written here. 读取计划字典 looks them up by the same
// names, and a name it does not find gives that field's default.
json 标准计划单::转字典() const {
  json d = json::object();
  d["计划编号"] = s(计划编号);
  d["彩种代码"] = s(彩种代码);
  d["彩种名称"] = s(彩种名称);
  d["玩法类型"] = s(玩法类型);
  d["玩法名称"] = s(玩法名称);
  d["计划来源"] = s(计划来源);
  d["位置索引"] = 位置索引;
  d["位置名称"] = s(位置名称);
  d["星级"] = s(星级);
  d["推荐号码列表"] = 计划单模型_cpp::文本列表(推荐号码列表);
  d["推荐号码文本"] = s(推荐号码文本);
  d["计划周期"] = 计划周期;
  d["计划周期来源"] = s(计划周期来源);
  d["参考期数"] = 参考期数;
  d["最新期号"] = s(最新期号);
  d["起始期号"] = s(起始期号);
  d["截止期号"] = s(截止期号);
  d["AI评分"] = AI评分;
  d["风险等级"] = s(风险等级);
  d["AI推荐理由"] = s(AI推荐理由);
  d["AI预测分析"] = s(AI预测分析);
  d["历史命中率"] = 历史命中率;
  d["已完成周期"] = 已完成周期;
  d["最大连中"] = 最大连中;
  d["最大连挂"] = 最大连挂;
  d["当前连挂"] = 当前连挂;
  d["模板编号"] = s(模板编号);
  d["位置索引列表"] = 位置索引列表;
  d["输出注数"] = 输出注数;
  d["总候选注数"] = 总候选注数;
  d["号码格式"] = s(号码格式);
  d["命中规则"] = s(命中规则);
  d["返奖统计规则"] = s(返奖统计规则);
  d["工作页签编号"] = s(工作页签编号);
  d["参数策略"] = s(参数策略);
  d["风险模式"] = s(风险模式);
  d["开奖频率秒"] = 开奖频率秒;
  d["退火公式权重方案"] = s(退火公式权重方案);
  d["运行态退火模式"] = s(运行态退火模式);
  d["生成时实时轻量"] = 生成时实时轻量;
  d["计划状态"] = s(计划状态);
  d["是否允许返奖统计"] = 是否允许返奖统计;
  d["是否允许自动投注"] = 是否允许自动投注;
  d["自动投注状态"] = s(自动投注状态);
  d["风控提示"] = s(风控提示);
  d["选号可信度"] = s(选号可信度);
  d["滚动验证样本数"] = 滚动验证样本数;
  d["滚动验证命中率"] = 滚动验证命中率;
  d["理论基线命中率"] = 理论基线命中率;
  d["超额命中率"] = 超额命中率;
  // Any other JSON type is written as {}, so a reader finds an object under this key; 读取计划字典
  // accepts nothing else for it.
  d["运行态退火影子"] = 运行态退火影子.is_object() ? 运行态退火影子 : json::object();
  d["创建时间"] = s(创建时间);
  return d;
}

// Built from the number list alone; 推荐号码文本 is not consulted. Blank items are dropped first, so the
// separators are single spaces between numbers, and an empty list gives an empty text.
QString 标准计划单::取号文本() const { return 计划单模型_cpp::清理列表(推荐号码列表).join(u' '); }

// Merges the measured performance, where given, with the sheet's figures, picks one advice from
// them, then collects the reasons and joins both into the summary text. The sheet is not changed,
// so a caller can ask again with other options.
计划质量摘要 标准计划单::生成质量摘要(const 计划质量摘要参数& options) const {
  const 计划运行表现 performance = options.运行表现.value_or(计划运行表现{});
  计划质量摘要 m;
  m.risk_level = 清理用户可见文本(风险等级);
  if (m.risk_level.isEmpty()) m.risk_level = QStringLiteral("未评估");
  // A score that is not finite counts as 0 before the conversion, because casting NaN or infinity
  // to an integer is undefined.
  m.ai_score =
      static_cast<long long>(py_math::round_half_even(std::isfinite(AI评分) ? AI评分 : 0.0));
  m.confidence = 格式化选号可信度(选号可信度);
  // A measured value replaces the sheet's here, even when it is 0. The miss streaks below take the
  // largest value instead.
  m.completed_periods = performance.完成周期.value_or(已完成周期);
  m.accuracy_text = performance.正确率文本.trimmed().isEmpty() ? 计划百分比文本(历史命中率)
                                                               : performance.正确率文本;
  // The worst of the three figures counts, so a lower live value cannot hide a streak known to the
  // sheet: measured 1 and sheet 3 give 3, which is enough for the cautious advice below.
  m.current_miss_streak =
      std::max({performance.当前连挂.value_or(0), performance.当前连错.value_or(0),
                static_cast<long long>(当前连挂)});
  m.max_miss_streak = std::max({performance.最大连挂.value_or(0), performance.最大连错.value_or(0),
                                static_cast<long long>(最大连挂)});
  // An explicit answer wins, even false. Without one, the status texts are searched for the words
  // that 标记已送入智能投注 writes, so the two literals must stay the same.
  m.smart_betting_handoff = options.已加入智能投注.value_or(
      (计划状态 + u' ' + 自动投注状态).contains(QStringLiteral("已添加至智能投注")));
  // The first matching case wins, so warnings come before praise: a score of 90 at low risk still
  // gets "建议先观察满5轮" after 3 completed periods, and the cautious advice when the current miss
  // streak is 2.
  if (m.smart_betting_handoff) {
    m.advice = QStringLiteral("已进入智能投注待处理");
  } else if (m.risk_level == u"高" || m.current_miss_streak >= 2) {
    m.advice = QStringLiteral("计划质量偏弱，建议先观察");
  } else if (m.completed_periods < 5) {
    m.advice = QStringLiteral("建议先观察满5轮");
  } else if (m.ai_score >= 80 && m.risk_level == u"低") {
    m.advice = QStringLiteral("计划质量较好，可重点跟踪");
  } else {
    m.advice = QStringLiteral("可继续跟踪观察");
  }
  QStringList reasons = {QStringLiteral("风险") + m.risk_level,
                         QStringLiteral("计划质量") + QString::number(m.ai_score),
                         QStringLiteral("复盘") + QString::number(m.completed_periods) +
                             QStringLiteral("轮/正确率") + m.accuracy_text};
  // "--" is the placeholder 格式化选号可信度 gives for an empty text, so there is nothing to report.
  if (m.confidence != u"--") reasons.append(QStringLiteral("选号") + m.confidence);
  reasons.append(m.current_miss_streak > 0
                     ? QStringLiteral("当前连挂") + QString::number(m.current_miss_streak)
                     : QStringLiteral("当前无连挂"));
  for (const QString& extra : options.附加理由.value_or(QStringList{})) {
    const QString cleaned = 清理用户可见文本(extra);
    if (!cleaned.isEmpty()) reasons.append(cleaned);
  }
  // The fixed reasons are cleaned here as well, since they can carry a caller's text such as
  // performance.正确率文本.
  for (const QString& reason : reasons) {
    const QString cleaned = 清理用户可见文本(reason);
    if (!cleaned.isEmpty()) m.reasons.append(cleaned);
  }
  m.boundary_note =
      QStringLiteral("计划层只评估命中质量；金额、倍投、回本和停止线由智能投注模块单独处理。");
  m.advice = 清理用户可见文本(m.advice);
  if (m.advice.isEmpty()) m.advice = QStringLiteral("可继续跟踪观察");
  m.summary_text = 清理用户可见文本(m.advice + QStringLiteral("：") + m.reasons.join(u"，") +
                                    QStringLiteral("。") + m.boundary_note);
  m.plan_status = 计划状态;
  return m;
}

// Builds the hand-off document from the sheet. The recommendation is normalised first, then the
// numbers to execute are chosen: the caller's list, else the caller's text split at white space,
// else the recommendation itself. List, text and count are settled before any section is written,
// because several sections use them.
json 标准计划单::转智能投注契约(const 智能投注契约参数& options) const {
  const QStringList recommended = 计划单模型_cpp::清理列表(推荐号码列表);
  QString recommended_text = 推荐号码文本.trimmed();
  if (recommended_text.isEmpty()) recommended_text = recommended.join(u' ');
  recommended_text = recommended_text.trimmed();

  const bool explicit_package =
      options.执行号码列表.has_value() || !options.执行号码文本.trimmed().isEmpty();
  QString execution_text = options.执行号码文本.trimmed();
  QStringList execution;
  if (options.执行号码列表) {
    execution = 计划单模型_cpp::清理列表(*options.执行号码列表);
  } else {
    execution =
        execution_text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  }
  // A list given without a text supplies the text. When both are given, the text stays as the
  // caller wrote it and is not compared with the list.
  if (execution_text.isEmpty()) execution_text = execution.join(u' ');
  if (execution.isEmpty() && execution_text.isEmpty()) {
    execution = recommended;
    execution_text = recommended_text;
  }
  const long long recommended_count =
      输出注数 != 0 ? 输出注数 : static_cast<long long>(recommended.size());
  // Three sources are tried in turn, with 0 meaning unknown: the caller's count, the size of the
  // execution list, then the recommended count. A sheet with an empty number list but 输出注数 10 thus
  // ends at 10.
  long long execution_count = options.执行注数.value_or(0);
  if (execution_count == 0) execution_count = execution.size();
  if (execution_count == 0) execution_count = recommended_count;

  // A plan needs an id, a lottery code, a positive period and some source of numbers. A template
  // id is enough as that source, even when the list and the text are both empty.
  const bool usable =
      !计划编号.trimmed().isEmpty() && !彩种代码.trimmed().isEmpty() && 计划周期 > 0 &&
      (!recommended.isEmpty() || !recommended_text.isEmpty() || !模板编号.trimmed().isEmpty());

  json c = json::object();
  c["contract_version"] = s(QString::fromUtf16(智能投注契约版本));
  c["producer"] = "plan_tracking";
  c["plan_id"] = s(计划编号);
  c["created_at"] = s(创建时间);
  c["usable_by_smart_betting"] = usable;
  // Written with their fixed values so the format stays; no reader takes a
  // right from them (see 读取计划字典).
  json permission = json::object();
  permission["executable_after_handoff"] = true;
  permission["manual_start_required"] = true;
  permission["auto_execution_after_handoff"] = false;
  permission["auto_execution_after_start"] = true;
  permission["manual_plan_precheck_required"] = false;
  permission["real_betting_allowed"] = true;
  permission["real_betting_permission_source"] = "smart_betting_user_settings";
  permission["requires_user_enable"] = true;
  permission["requires_runtime_check"] = true;
  permission["requires_precheck"] = false;
  permission["permission_note"] =
      "计划单交给智能投注后只成为可执行方案；必须由用户在智能投注界面手动点击开始投注，"
      "启动后再按用户配置的模式、金额、倍数和停机条件自动执行。";
  c["execution_permission"] = permission;
  json boundary = json::object();
  for (const char* key :
       {"plan_independent", "smart_betting_downstream", "does_not_change_plan_output",
        "does_not_change_ai_recommendation", "does_not_write_annealing_profile"}) {
    boundary[key] = true;
  }
  c["consumer_boundary"] = boundary;

  json plan = json::object();
  plan["lottery_code"] = s(彩种代码);
  plan["lottery_name"] = s(彩种名称);
  plan["template_id"] = s(模板编号);
  plan["play_type"] = s(玩法类型);
  plan["play_name"] = s(玩法名称);
  plan["source"] = s(计划来源);
  plan["star"] = s(星级);
  plan["position_index"] = 位置索引;
  plan["position_index_list"] = 位置索引列表;
  plan["position_name"] = s(位置名称);
  plan["latest_issue"] = s(最新期号);
  plan["start_issue"] = s(起始期号);
  plan["end_issue"] = s(截止期号);
  plan["plan_period"] = 计划周期;
  plan["period_source"] = s(计划周期来源);
  c["plan"] = plan;

  // The recipe describes the recommendation and how it was made. What is to be executed goes into
  // execution_package, whose numbers and count may differ from these.
  json recipe = json::object();
  recipe["recommended_numbers"] = 计划单模型_cpp::文本列表(recommended);
  recipe["recommended_text"] = s(recommended_text);
  recipe["output_count"] = recommended_count;
  recipe["total_candidate_count"] = 总候选注数;
  recipe["number_format"] = s(号码格式);
  recipe["hit_rule"] = s(命中规则);
  recipe["payout_rule"] = s(返奖统计规则);
  recipe["analysis_strategy"] = s(参数策略);
  recipe["risk_mode"] = s(风险模式);
  recipe["reference_period_count"] = 参考期数;
  recipe["draw_frequency_seconds"] = 开奖频率秒;
  recipe["formula_weight_profile"] = s(退火公式权重方案);
  recipe["runtime_annealing_mode"] = s(运行态退火模式);
  recipe["generation_realtime"] = 生成时实时轻量;
  c["recipe"] = recipe;

  // requires_expansion is set only when the package fell back on the recommendation and the number
  // format mentions "展开"; numbers supplied by the caller count as expanded already.
  json package = json::object();
  package["execution_numbers"] = 计划单模型_cpp::文本列表(execution);
  package["execution_text"] = s(execution_text);
  package["execution_count"] = execution_count;
  package["package_source"] = explicit_package ? "plan_page_expanded" : "recommendation_fallback";
  package["requires_expansion"] = !explicit_package && 号码格式.contains(QStringLiteral("展开"));
  c["execution_package"] = package;

  json quality = json::object();
  // nlohmann writes NaN and infinity as null, so such a score is sent as 0 and the reader still
  // finds a number.
  quality["ai_score"] = std::isfinite(AI评分) ? AI评分 : 0.0;
  quality["risk_level"] = s(风险等级);
  quality["plan_status"] = s(计划状态);
  quality["confidence"] = s(格式化选号可信度(选号可信度));
  // Called without options, so the summary rests on the sheet's figures and status text, not on
  // the measurements of a running plan.
  quality["quality_summary"] = 转JSON(生成质量摘要());
  quality["history_hit_rate"] = 历史命中率;
  quality["rolling_validation_samples"] = 滚动验证样本数;
  quality["rolling_validation_hit_rate"] = 滚动验证命中率;
  quality["baseline_hit_rate"] = 理论基线命中率;
  quality["excess_hit_rate"] = 超额命中率;
  quality["completed_periods"] = 已完成周期;
  quality["max_hit_streak"] = 最大连中;
  quality["max_miss_streak"] = 最大连挂;
  quality["current_miss_streak"] = 当前连挂;
  quality["risk_note"] = s(清理用户可见文本(风控提示));
  quality["ai_reason"] = s(清理用户可见文本(AI推荐理由));
  quality["ai_analysis"] = s(清理用户可见文本(AI预测分析));
  c["quality"] = quality;
  return c;
}

void 标准计划单::标记已送入智能投注() { 自动投注状态 = QStringLiteral("已添加至智能投注"); }

// Starts from a default sheet and overwrites it field by field, so anything but an object gives
// the defaults. Fields whose default is not empty pass that default as the fallback; without it a
// missing key would blank them.
标准计划单 读取计划字典(const json& plan) {
  using namespace 计划单模型_cpp;
  标准计划单 sheet;
  if (!plan.is_object()) return sheet;
  // Clamped before narrowing, so 3000000000 becomes 2147483647 instead of wrapping to a negative
  // number.
  const auto i32 = [&](const char* key, int fallback = 0) {
    return static_cast<int>(
        std::clamp<long long>(读整数(plan, key, fallback), INT32_MIN, INT32_MAX));
  };
  sheet.计划编号 = 读文本(plan, "计划编号");
  sheet.彩种代码 = 读文本(plan, "彩种代码");
  sheet.彩种名称 = 读文本(plan, "彩种名称");
  sheet.玩法类型 = 读文本(plan, "玩法类型");
  sheet.玩法名称 = 读文本(plan, "玩法名称");
  sheet.计划来源 = 读文本(plan, "计划来源");
  sheet.位置索引 = i32("位置索引");
  sheet.位置名称 = 读文本(plan, "位置名称");
  sheet.星级 = 读文本(plan, "星级");
  sheet.推荐号码列表 = 读文本列表(plan, "推荐号码列表");
  sheet.推荐号码文本 = 读文本(plan, "推荐号码文本");
  sheet.计划周期 = i32("计划周期");
  sheet.计划周期来源 = 读文本(plan, "计划周期来源");
  sheet.参考期数 = i32("参考期数");
  sheet.最新期号 = 读文本(plan, "最新期号");
  sheet.起始期号 = 读文本(plan, "起始期号");
  sheet.截止期号 = 读文本(plan, "截止期号");
  sheet.AI评分 = 读小数(plan, "AI评分");
  sheet.风险等级 = 读文本(plan, "风险等级");
  sheet.AI推荐理由 = 读文本(plan, "AI推荐理由");
  sheet.AI预测分析 = 读文本(plan, "AI预测分析");
  sheet.历史命中率 = 读小数(plan, "历史命中率");
  sheet.已完成周期 = i32("已完成周期");
  sheet.最大连中 = i32("最大连中");
  sheet.最大连挂 = i32("最大连挂");
  sheet.当前连挂 = i32("当前连挂");
  sheet.模板编号 = 读文本(plan, "模板编号");
  if (const auto found = plan.find("位置索引列表"); found != plan.end() && found->is_array()) {
    for (const auto& item : *found) {
      // Entries that are not whole numbers from 0 to 99 are dropped without shifting to a
      // substitute, so the list can come back shorter than it was stored.
      if (const auto v = json_file::integer(item); v && *v >= 0 && *v < 100) {
        sheet.位置索引列表.push_back(static_cast<int>(*v));
      }
    }
  }
  sheet.输出注数 = i32("输出注数");
  // Kept at 64 bits, unlike the counts read through i32.
  sheet.总候选注数 = 读整数(plan, "总候选注数");
  sheet.号码格式 = 读文本(plan, "号码格式");
  sheet.命中规则 = 读文本(plan, "命中规则");
  sheet.返奖统计规则 = 读文本(plan, "返奖统计规则");
  sheet.工作页签编号 = 读文本(plan, "工作页签编号");
  sheet.参数策略 = 读文本(plan, "参数策略", sheet.参数策略);
  sheet.风险模式 = 读文本(plan, "风险模式", sheet.风险模式);
  sheet.开奖频率秒 = i32("开奖频率秒");
  sheet.退火公式权重方案 = 读文本(plan, "退火公式权重方案", sheet.退火公式权重方案);
  sheet.运行态退火模式 = 读文本(plan, "运行态退火模式", sheet.运行态退火模式);
  // Only a real JSON boolean is taken; 1 or "true" leaves the flag at false.
  if (const auto found = plan.find("生成时实时轻量"); found != plan.end() && found->is_boolean()) {
    sheet.生成时实时轻量 = found->get<bool>();
  }
  sheet.计划状态 = 读文本(plan, "计划状态", sheet.计划状态);
  // "是否允许返奖统计", "是否允许自动投注" and the contract's execution
  // permissions are not read: rights come from the user's settings, never
  // from a file.
  sheet.自动投注状态 = 读文本(plan, "自动投注状态", sheet.自动投注状态);
  sheet.风控提示 = 读文本(plan, "风控提示");
  sheet.选号可信度 = 读文本(plan, "选号可信度", sheet.选号可信度);
  sheet.滚动验证样本数 = i32("滚动验证样本数");
  sheet.滚动验证命中率 = 读小数(plan, "滚动验证命中率");
  sheet.理论基线命中率 = 读小数(plan, "理论基线命中率");
  sheet.超额命中率 = 读小数(plan, "超额命中率");
  if (const auto found = plan.find("运行态退火影子"); found != plan.end() && found->is_object()) {
    sheet.运行态退火影子 = *found;
  }
  // When the key is missing, the sheet keeps the time of this read, because its default is taken
  // when the sheet is constructed.
  sheet.创建时间 = 读文本(plan, "创建时间", sheet.创建时间);
  return sheet;
}

QString 计划状态文本(计划状态类别 state) {
  switch (state) {
    case 计划状态类别::正式候选:
      return QStringLiteral("正式候选");
    case 计划状态类别::观察计划:
      return QStringLiteral("观察计划");
    case 计划状态类别::候选:
      // Leaves the switch for the shared return, so a value outside the enum also reads as 候选.
      // There is no default label, which lets the compiler warn about a state that was added but
      // not handled.
      break;
  }
  return QStringLiteral("候选");
}

std::optional<计划状态类别> 解析计划状态(const QString& text) {
  const QString word = text.trimmed();
  // The words come from 计划状态文本, so writing and parsing cannot drift apart. A new state has to be
  // added to this list, or its word gives nothing.
  for (const 计划状态类别 state :
       {计划状态类别::候选, 计划状态类别::正式候选, 计划状态类别::观察计划}) {
    if (word == 计划状态文本(state)) {
      return state;
    }
  }
  return std::nullopt;
}
