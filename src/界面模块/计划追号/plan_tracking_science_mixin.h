#pragma once

#include "数据模块/plan_annealing_profile_store.h"
#include "数据模块/计划号码池生成器.h"
#include "数据模块/计划玩法模板.h"
#include "数据模块/计划追号AI融合服务.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QString>

#include <optional>
#include <vector>

// The automatic parameters of a plan tab: how many labels cover the share of
// the single-bet space the user asks for, how long a plan runs, how much
// history it scores and how many candidate plans it compares. Pure
// computation on what the page hands in; widget-free.

struct 自动参数记录 {
  出号数量方式 出号数量模式 = 出号数量方式::AI推荐数量;
  int AI推荐比例 = 50;
  int 出号数量 = 1;
  计划周期方式 周期方式 = 计划周期方式::AI推荐周期;
  int 计划周期 = 3;
  int 参考期数 = 80;
  int 展示候选数 = 5;
  long long 总候选注数 = 1;
  long long 展开单式注数 = 0;
  long long 单式总注数 = 1;
  double 实际单式比例 = 0.0;
  int 开奖频率秒 = 0;
  bool 是否高频彩 = false;
  参数策略 策略 = 参数策略::多窗均衡;
  QString 退火校准状态 = QStringLiteral("未使用");
  int 退火校准参考期数 = 0;
  QString 退火公式权重方案 = QStringLiteral("正式评分");
  QString 退火公式权重状态 = QStringLiteral("未使用");
  // The one-line summary the page shows beside the toolbar.
  QString 摘要;

  计划页签自动参数 页签自动参数() const;
  bool operator==(const 自动参数记录&) const = default;
};

struct 单式统计 {
  long long 展开注数 = 0;
  long long 总注数 = 1;
  double 覆盖率 = 0.0;
};

// What the page knows at the moment of the computation.
struct 自动参数环境 {
  QString 彩种代码;
  int 历史数量 = 0;  // draws the page holds
  int 开奖频率秒 = 0;
  // The position combo's indices, used when a tab gives none.
  std::vector<int> 当前位置索引列表;
};

class PlanTrackingScienceMixin {
 public:
  // The calibration report is read from `report_path` (empty: its default
  // place) at every computation.
  PlanTrackingScienceMixin(计划号码池生成器& pool, const 计划追号AI融合服务& fusion,
                           QString report_path = {});

  static bool 是否定位胆胆码模板(const 计划玩法模板* plan_template);
  static bool 是否一星逐位形态模板(const 计划玩法模板* plan_template, int star);
  static int AI推荐比例上限(const 计划玩法模板* plan_template);
  static int 规范化AI推荐比例(const 计划玩法模板* plan_template, int ratio);
  static int 规范化AI推荐比例(const 计划玩法模板* plan_template, const QString& ratio);
  static int 计算模板覆盖星级(const 计划玩法模板* plan_template, int star,
                              const std::vector<int>& tab_positions,
                              const std::vector<int>& combo_positions = {});
  static bool 是否高频开奖频率(int seconds);
  static QString 格式化开奖频率(int seconds);
  static int 按定位胆比例计算胆码数量(int star, int ratio);
  static int 按单式比例计算不定位胆胆码数量(int star, int ratio);
  static int 计算科学推荐周期(double coverage, 风险模式 risk);
  static QString 格式化覆盖率(double coverage);
  static QString 格式化覆盖偏差(double coverage, int target_percent);
  static int 应用退火校准参考期数(int base_window, int profile_window, int available);
  static int 按开奖频率修正参考期数(int window, 参数策略 strategy, int available, int seconds);
  static int 计算科学对照方案数(int period, double coverage, const 计划玩法模板* plan_template,
                                long long total_candidates, int seconds, 参数策略 strategy,
                                int available);
  // The profile lookup's positions: the combo's, else the first `star`.
  static std::vector<int> 读取当前位置索引列表(const std::vector<int>& combo_positions, int star);

  double 估算候选评分概率(const 计划玩法模板& plan_template, int star) const;
  int 计算科学参考期数(const 计划玩法模板& plan_template, int star, long long total_candidates,
                       double coverage, 参数策略 strategy, int available, int seconds = 0) const;
  int 按AI比例计算输出注数(const 计划玩法模板* plan_template, int star, long long total_candidates,
                           int ratio) const;
  单式统计 计算计划单式统计(const 计划玩法模板* plan_template, int star, int output_count) const;
  QString 生成科学参数摘要(const 计划玩法模板* plan_template, int ratio, int output_count,
                           long long total_candidates, int period, const 单式统计& stats) const;

  // `star` is the coverage star (计算模板覆盖星级).
  自动参数记录 计算科学自动参数(const 计划玩法模板& plan_template, int star, 风险模式 risk,
                                int ratio, 参数策略 strategy, const 自动参数环境& env) const;
  // The tab's manual choices over the automatic record; `controls_template`
  // stands in when the tab's template id is not found.
  自动参数记录 合并科学参数与用户设置(const 计划页签参数& tab, const 自动参数记录& automatic,
                                      const std::optional<计划玩法模板>& controls_template,
                                      const 自动参数环境& env) const;

 private:
  std::optional<PlanAnnealingProfile> 读取退火校准画像(const 计划玩法模板& plan_template, int star,
                                                       const std::vector<int>& positions,
                                                       int output_count, double coverage,
                                                       参数策略 strategy, 风险模式 risk,
                                                       const QString& lottery_code) const;

  计划号码池生成器& m_pool;
  const 计划追号AI融合服务& m_fusion;
  QString m_report_path;
  // Made at the first lookup; it only keeps the path.
  mutable std::optional<PlanAnnealingProfileStore> m_profiles;
};
