#pragma once

#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI规则评分器.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// One real latest-issue recommendation and how it fared 1, 3 and 5 draws later.
struct VelquaAI预测记录 {
  // Observation length as text -> hit, miss, or none while unsettled.
  using 结果映射 = std::vector<std::pair<QString, std::optional<bool>>>;

  QString 记录键;
  QString 彩种代码;
  QString 彩种名称;
  QString 玩法标识;
  QString 最新期号 = QStringLiteral("--");
  QString 推荐图表标签;
  QString 推荐目标;
  QString 位置名称 = QStringLiteral("--");
  QString 走势名称 = QStringLiteral("--");
  double 综合评分 = 0.0;
  QString 风险等级 = QStringLiteral("--");
  double 理论周期 = 0.0;
  double 当前遗漏 = 0.0;
  long long 注数 = 0;
  QString 命中判断口径 = QStringLiteral("遗漏");
  std::vector<int> 观察期数组 = {1, 3, 5};
  结果映射 命中结果映射;
  QStringList 已观察期号列表;
  QString 结算状态 = QStringLiteral("待结算");
  double 创建时间 = 0.0;
  double 最近结算时间 = 0.0;

  bool operator==(const VelquaAI预测记录&) const = default;
  nlohmann::ordered_json 转字典() const;
  // The result of one length; none when absent or unsettled.
  std::optional<bool> 结果(const QString& length) const;
};

// What a new record is made from; empty texts become "--", the target falls
// back to the chart label and any rule but "频率" to "遗漏".
struct VelquaAI预测记录请求 {
  QString 彩种代码{};
  QString 彩种名称{};
  QString 玩法标识{};
  QString 最新期号{};
  VelquaAI图表标签 推荐图表标签{};
  QString 推荐目标{};
  QString 位置名称{};
  QString 走势名称{};
  double 综合评分 = 0.0;
  QString 风险等级{};
  double 理论周期 = 0.0;
  double 当前遗漏 = 0.0;
  long long 注数 = 0;
  QString 命中判断口径{};
  std::vector<int> 观察期数组 = {1, 3, 5};
};

struct VelquaAI预测结算结果 {
  int 检查记录数 = 0;
  int 更新记录数 = 0;
  int 新增已结算数 = 0;

  bool operator==(const VelquaAI预测结算结果&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI预测周期汇总 {
  int 样本数 = 0;
  int 命中数 = 0;
  double 命中率 = 0.0;
  bool operator==(const VelquaAI预测周期汇总&) const = default;
};

struct VelquaAI预测统计摘要 {
  int 总记录数 = 0;
  int 待结算数 = 0;
  int 部分结算数 = 0;
  int 已结算数 = 0;
  std::map<int, VelquaAI预测周期汇总> 周期统计;  // 1, 3 and 5 always present
  nlohmann::ordered_json 转字典() const;
};

// The archive of real recommendations in one JSON file under the runtime
// cache folder. Every operation reads the file afresh under the instance's
// lock, and writes only when something changed.
class VelquaAI预测成绩档案 {
 public:
  explicit VelquaAI预测成绩档案(QString 档案目录 = {}, int 最大记录数 = 1000);

  const QString& 档案目录() const { return m_folder; }
  const QString& 档案文件() const { return m_file; }
  int 最大记录数() const { return m_max; }

  static QString 生成记录键(const QString& 彩种代码, const QString& 玩法标识,
                            const QString& 最新期号, const VelquaAI图表标签& 推荐图表标签);
  static VelquaAI预测记录 创建预测记录(const VelquaAI预测记录请求& 请求);

  VelquaAI预测记录 登记预测(const VelquaAI预测记录& record);
  VelquaAI预测结算结果 根据K线组结算(const QString& 彩种代码, const QString& 玩法标识,
                                     const VelquaAIK线组& k线组);
  int mark_records_for_recalculation(const QString& lottery_code,
                                     const QStringList& affected_issues);
  std::vector<VelquaAI预测记录> 读取预测记录列表(int 最大数量 = 50);
  VelquaAI预测统计摘要 读取统计摘要();
  void 清理();

 private:
  struct 档案内容;
  档案内容 读取全部();
  void 写入(档案内容& content, std::vector<VelquaAI预测记录> records);

  QString m_folder;
  QString m_file;
  int m_max;
  std::recursive_mutex m_mutex;
};

VelquaAI预测成绩档案& 获取全局VelquaAI预测成绩档案();
