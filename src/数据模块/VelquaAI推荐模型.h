#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The records every AI scoring result travels in. Plain values: a changed
// result is a copy with some fields replaced.

// A chart of a same-screen group: a digit chart (whole number) or a named
// package or class (text). 7 and "7" are different keys; where two sources
// meet they are compared by 图表标签文本.
using VelquaAI图表标签 = std::variant<int, QString>;

QString 图表标签文本(const VelquaAI图表标签& 标签);
// A whole number stays a number, a text a string.
nlohmann::ordered_json 图表标签转JSON(const VelquaAI图表标签& 标签);
nlohmann::ordered_json 图表标签转JSON(const std::optional<VelquaAI图表标签>& 标签);

// One key figure: empty (no value), a whole number, a real or a text.
using VelquaAI关键数据值 = std::variant<std::monostate, long long, double, QString>;

// Key figures in insertion order; setting a key again keeps its place.
class VelquaAI关键数据 {
 public:
  void 设置(const QString& key, VelquaAI关键数据值 value);
  const VelquaAI关键数据值* 查找(const QString& key) const;
  bool 包含(const QString& key) const { return 查找(key) != nullptr; }
  std::size_t size() const { return m_entries.size(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }
  bool operator==(const VelquaAI关键数据&) const = default;
  nlohmann::ordered_json 转字典() const;

 private:
  std::vector<std::pair<QString, VelquaAI关键数据值>> m_entries;
};

struct VelquaAI评分项 {
  QString 名称;
  double 权重 = 0.0;
  double 原始分 = 0.0;
  double 加权分 = 0.0;
  QString 状态;
  QString 倾向;
  QString 说明;
  QStringList 证据列表;

  bool operator==(const VelquaAI评分项&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI排序项 {
  VelquaAI图表标签 图表标签;
  QString 推荐目标;
  double 综合评分 = 0.0;
  QString 风险等级;
  long long 当前遗漏 = 0;
  double 理论周期 = 0.0;

  bool operator==(const VelquaAI排序项&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI回测周期统计 {
  int 观察期数 = 0;
  int 样本数 = 0;
  int 命中数 = 0;
  double 命中率 = 0.0;
  double 理论基准率 = 0.0;
  int 最大连续未中 = 0;
  int 最近连续未中 = 0;
  double 超额命中率 = 0.0;
  double 波动容忍值 = 0.0;
  int 独立样本数 = 0;
  double 收缩命中率 = 0.0;
  double 保守命中率 = 0.0;
  double 保守超额命中率 = 0.0;

  bool operator==(const VelquaAI回测周期统计&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI候选回测成绩 {
  VelquaAI图表标签 图表标签;
  QString 推荐目标;
  int 当前规则排名 = 0;
  double 当前规则评分 = 0.0;
  int 历史验证排名 = 0;
  QString 历史等级;
  std::vector<VelquaAI回测周期统计> 周期统计列表;
  int 近期样本数 = 0;
  double 近期一期超额命中率 = 0.0;
  QString 近期状态 = QStringLiteral("--");
  int 稳定区块领先数 = 0;
  double 历史可信度 = 0.0;
  double 历史修正分 = 0.0;
  double 最终融合评分 = 0.0;
  int 最终融合排名 = 0;
  QString 融合说明;
  double 理论周期 = 0.0;
  int 理论周期观察期数 = 0;
  double 近期理论周期超额命中率 = 0.0;

  bool operator==(const VelquaAI候选回测成绩&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI推荐结果;

struct VelquaAI历史回测结果 {
  QString 状态;
  QString 权重版本;
  QString 回测模式;
  int 预热期数 = 0;
  int 评分窗口期数 = 0;
  int 回测点数 = 0;
  QString 起始期;
  QString 截止期;
  QString 结论;
  QString 风险提示;
  std::vector<VelquaAI回测周期统计> 周期统计列表;
  std::vector<VelquaAI候选回测成绩> 候选成绩列表;
  std::optional<VelquaAI图表标签> 当前规则第一标签;
  std::optional<VelquaAI图表标签> 最终推荐标签;
  bool 历史排序已启用 = false;
  QString 算法版本 = QStringLiteral("历史融合V5-Top1理论周期复核");
  QString 切换保护状态 = QStringLiteral("--");
  QString 切换保护说明;
  bool 历史融合已启用 = true;
  QString 历史融合模式 = QStringLiteral("均衡");
  bool 融合排序已启用 = false;
  int 融合候选数量 = 0;
  // Shared, never changed once set; it takes no part in equality and is not
  // in the dictionary form.
  std::shared_ptr<const VelquaAI推荐结果> 当前规则推荐结果;

  bool operator==(const VelquaAI历史回测结果& other) const;
  // The 22 stored fields, in order.
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI推荐结果 {
  VelquaAI图表标签 图表标签;
  QString 推荐目标;
  QString 位置名称;
  QString 走势名称;
  long long 注数 = 0;
  double 综合评分 = 0.0;
  QString 风险等级;
  QString 倾向;
  QString 推荐理由;
  QString 预测分析;
  std::vector<VelquaAI评分项> 评分项列表;
  VelquaAI关键数据 关键数据;
  std::vector<VelquaAI排序项> 排名列表;
  QStringList 待接入能力列表;
  std::optional<VelquaAI历史回测结果> 历史回测结果;

  bool operator==(const VelquaAI推荐结果&) const = default;
  nlohmann::ordered_json 转字典() const;
  // The trend page's AI summary-bar line.
  QString 生成摘要文本() const;
};

using VelquaAIRecommendation = VelquaAI推荐结果;
using VelquaAIHistoryBacktestResult = VelquaAI历史回测结果;

// Recommendations and back-tests reach the page from background tasks.
Q_DECLARE_METATYPE(VelquaAIRecommendation)
Q_DECLARE_METATYPE(VelquaAIHistoryBacktestResult)
