#pragma once

#include "common/取消令牌.h"
#include "数据模块/VelquaAI规则评分器.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct VelquaAI权重分区统计 {
  QString 分区名称;
  QString 起始期 = QStringLiteral("--");
  QString 截止期 = QStringLiteral("--");
  int 样本数 = 0;
  int 命中数 = 0;
  double 命中率 = 0.0;
  double 理论基准率 = 0.0;
  double 超额命中率 = 0.0;
  int 最大连续未中 = 0;
  int 最近连续未中 = 0;
  double 平均综合评分 = 0.0;

  bool operator==(const VelquaAI权重分区统计&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI权重候选结果 {
  QString 候选名称;
  QString 权重版本;
  VelquaAI权重映射 权重映射;
  VelquaAI权重分区统计 训练统计;
  VelquaAI权重分区统计 验证统计;
  VelquaAI权重分区统计 测试统计;
  double 验证评分 = 0.0;
  bool 是否通过独立测试 = false;
  QString 结论;

  bool operator==(const VelquaAI权重候选结果&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI权重优化报告 {
  QString 状态;
  QString 当前权重版本 = QStringLiteral("V2.0");
  QString 回测模式;
  int 观察期数 = 1;
  int 预热期数 = 0;
  int 评分窗口期数 = 0;
  int 总截止点数 = 0;
  int 训练截止点数 = 0;
  int 验证截止点数 = 0;
  int 测试截止点数 = 0;
  QString 起始期 = QStringLiteral("--");
  QString 截止期 = QStringLiteral("--");
  QString 验证优胜候选名称;
  QString 推荐候选名称;
  VelquaAI权重映射 推荐权重映射;
  QString 划分说明;
  QString 结论;
  std::vector<VelquaAI权重候选结果> 候选结果列表;

  bool operator==(const VelquaAI权重优化报告&) const = default;
  // The candidate report as it is cached and shown.
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI权重优化参数 {
  std::map<VelquaAI图表标签, double> 理论周期映射;
  std::map<VelquaAI图表标签, long long> 单式注数映射;
  QString 位置名称;
  QString 走势名称;
  std::function<QString(const VelquaAI图表标签&)> 格式化推荐目标;
  int 预热期数 = 80;
  int 评分窗口期数 = 400;
  int 观察期数 = 1;
  double 训练占比 = 0.5;
  double 验证占比 = 0.25;
  int 最大回测点数 = 240;
  bool 完整回测 = true;
  std::vector<std::pair<QString, VelquaAI权重映射>> 候选权重列表;  // empty: the six built-ins
  // Told the cut points scored so far and their total, at most once per
  // percent; called from the pool's threads, one call at a time.
  std::function<void(int 已完成, int 总数)> 进度;
  // How many runs the cut points are cut into at most; 0: four per core,
  // 1: one pass in order on the calling thread.
  int 最多分段数 = 0;
};

// Replays the rule scorer with other weight tables at historical cut points
// (each seeing only the bars before it) and reports whether one would have
// picked better charts. It only reports: every candidate has a private
// scorer and the formal weights are only read.
class VelquaAI权重优化器 {
 public:
  using 命中判断函数 = VelquaAI规则评分器::命中规则;
  using 推荐目标格式化函数 = std::function<QString(const VelquaAI图表标签&)>;

  static inline const QString 当前权重版本 = QStringLiteral("V2.0");
  static inline const QString 候选权重版本 = QStringLiteral("V2.1候选");

  explicit VelquaAI权重优化器(命中判断函数 判断命中 = {},
                              std::shared_ptr<const 趋势K线参数配置> K线参数配置 = {});

  // Scores the cut points on the shared pool (the caller's thread helps);
  // the report is the same as one pass in order. Checks `cancel` before
  // every cut point and throws 任务已取消 when asked to stop, so a run can
  // end with the program or the user's request.
  VelquaAI权重优化报告 优化当前图组(const VelquaAIK线组& k线组,
                                    const VelquaAI权重优化参数& 参数 = {},
                                    const 取消令牌& cancel = 取消令牌::永不取消()) const;

  static std::vector<std::pair<QString, VelquaAI权重映射>> _生成默认候选权重列表();
  static VelquaAI权重映射 _规范化权重(const VelquaAI权重映射& weights);
  static std::vector<int> _生成截止点列表(int 预热期数, int 最后截止点, int 最大回测点数);
  // Training, validation and test, chronological; three empty lists when
  // the points cannot fill all three.
  static std::vector<std::vector<int>> _划分截止点列表(const std::vector<int>& points,
                                                       double 训练占比, double 验证占比);

 private:
  命中判断函数 m_rule;
  std::shared_ptr<const 趋势K线参数配置> m_settings;
};
