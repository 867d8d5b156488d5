#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// Plan id: the prefix, local time to the second and 8 upper-case hex digits
// of a fresh random UUID ("JH" gives 24 characters).
QString 生成计划编号(const QString& prefix = QStringLiteral("JH"));

// Internal low-sample wording replaced by the user's words.
QString 清理用户可见文本(const QString& text);
// "样本不足" and the like show as "观察"; empty as "--".
QString 格式化选号可信度(const QString& confidence);
// |v| <= 1 is a fraction; two decimals and "%".
QString 计划百分比文本(double value);

// What the page measured of a running plan; absent values fall back on the
// sheet's own figures.
struct 计划运行表现 {
  std::optional<long long> 完成周期;
  QString 正确率文本;
  std::optional<long long> 当前连挂;
  std::optional<long long> 当前连错;
  std::optional<long long> 最大连挂;
  std::optional<long long> 最大连错;
};

struct 计划质量摘要 {
  QString advice;
  QStringList reasons;
  QString boundary_note;
  QString summary_text;
  QString risk_level;
  long long ai_score = 0;
  QString confidence;
  long long completed_periods = 0;
  QString accuracy_text;
  long long current_miss_streak = 0;
  long long max_miss_streak = 0;
  QString plan_status;
  bool smart_betting_handoff = false;
};
nlohmann::ordered_json 转JSON(const 计划质量摘要& summary);

struct 计划质量摘要参数 {
  std::optional<计划运行表现> 运行表现;
  std::optional<bool> 已加入智能投注;
  std::optional<QStringList> 附加理由;
};

struct 智能投注契约参数 {
  std::optional<QStringList> 执行号码列表;
  QString 执行号码文本;
  std::optional<long long> 执行注数;
};

// How far a generated plan got: the templates' threshold decides between a
// formal candidate and a plan to watch. The sheet keeps the word.
enum class 计划状态类别 { 候选, 正式候选, 观察计划 };
QString 计划状态文本(计划状态类别 state);
// The value of a word above (trimmed); nothing for any other text.
std::optional<计划状态类别> 解析计划状态(const QString& text);

// The one hand-off format of a plan: shown, tracked, archived, pushed and
// turned into a betting scheme.
struct 标准计划单 {
  static constexpr char16_t 智能投注契约版本[] = u"plan_order.v1";

  QString 计划编号;
  QString 彩种代码;
  QString 彩种名称;
  QString 玩法类型;
  QString 玩法名称;
  QString 计划来源;
  int 位置索引 = 0;
  QString 位置名称;
  QString 星级;
  QStringList 推荐号码列表;
  QString 推荐号码文本;
  int 计划周期 = 0;
  QString 计划周期来源;
  int 参考期数 = 0;
  QString 最新期号;
  QString 起始期号;
  QString 截止期号;
  double AI评分 = 0.0;
  QString 风险等级;
  QString AI推荐理由;
  QString AI预测分析;
  double 历史命中率 = 0.0;
  int 已完成周期 = 0;
  int 最大连中 = 0;
  int 最大连挂 = 0;
  int 当前连挂 = 0;
  QString 模板编号;
  std::vector<int> 位置索引列表;
  int 输出注数 = 0;
  long long 总候选注数 = 0;
  QString 号码格式;
  QString 命中规则;
  QString 返奖统计规则;
  QString 工作页签编号;
  QString 参数策略 = QStringLiteral("多窗均衡");
  QString 风险模式 = QStringLiteral("均衡");
  int 开奖频率秒 = 0;
  QString 退火公式权重方案 = QStringLiteral("正式评分");
  QString 运行态退火模式 = QStringLiteral("关闭");
  bool 生成时实时轻量 = false;
  QString 计划状态 = 计划状态文本(计划状态类别::候选);
  bool 是否允许返奖统计 = true;
  bool 是否允许自动投注 = false;
  QString 自动投注状态 = QStringLiteral("未开启");
  QString 风控提示;
  QString 选号可信度 = QStringLiteral("--");
  int 滚动验证样本数 = 0;
  double 滚动验证命中率 = 0.0;
  double 理论基线命中率 = 0.0;
  double 超额命中率 = 0.0;
  nlohmann::ordered_json 运行态退火影子 = nlohmann::ordered_json::object();
  QString 创建时间 = 当前创建时间();

  static QString 当前创建时间();

  nlohmann::ordered_json 转字典() const;
  QString 取号文本() const;
  计划质量摘要 生成质量摘要(const 计划质量摘要参数& options = {}) const;
  nlohmann::ordered_json 转智能投注契约(const 智能投注契约参数& options = {}) const;
  void 标记已送入智能投注();
  void 标记已加入返奖统计() { 标记已送入智能投注(); }
};

// A plan dictionary read back (archive, cache, inbox): untrusted. Values that
// do not convert fall back on the defaults; permissions carried in the data
// are never taken: the sheet keeps its own defaults for them.
标准计划单 读取计划字典(const nlohmann::ordered_json& plan);
