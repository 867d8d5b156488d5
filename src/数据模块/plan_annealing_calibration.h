#pragma once

#include "数据模块/plan_annealing_optimizer.h"
#include "数据模块/plan_annealing_play_evaluator.h"
#include "数据模块/桌面开奖查询服务.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

// The offline calibration of one plan play over the local draws: the
// annealing search with the play evaluator, written as the report the plan
// page reads its automatic parameters from.
struct 计划校准参数 {
  QString 彩种代码;
  QString 模板 = QStringLiteral("不定位胆胆码");
  int 星级 = 0;               // 0: the template's first star level
  std::vector<int> 位置列表;  // empty: the last `星级` digits
  int 输出数量 = 0;           // 0: the template's default for the star
  double 目标覆盖率 = 0.0;    // 0: none written, it then constrains nothing
  QString 风险模式 = QStringLiteral("均衡");
  int 历史期数 = 3000;
  int 迭代次数 = 40;
  int 网格预热 = 0;
  std::uint32_t 随机种子 = PlanAnnealingOptimizer::DEFAULT_SEED;
  QString 报告路径;  // empty: the default location of the report
};

struct 计划校准进度 {
  int 已完成 = 0;
  int 预计总数 = 0;
  PlanAnnealingEvaluation 最新评估;
  PlanAnnealingEvaluation 当前最佳;
};

struct 计划校准结果 {
  bool 成功 = false;
  QString 消息;
  QString 报告路径;
  std::optional<PlanAnnealingResult> 退火结果;
};

// Where the plan page looks for the report.
QString 默认计划校准报告路径();

// The report's JSON for a finished search.
nlohmann::ordered_json 构建计划校准报告(const 计划校准参数& 参数, const QString& 彩种名称,
                                        int 开奖频率秒, const PlanAnnealingResult& 结果,
                                        const QString& 生成时间);

// Runs the search and writes the report (temporary file, then replace). No
// draws, an unknown template or an unsupported star level fail with a
// message and write nothing.
计划校准结果 运行计划校准(const 桌面开奖查询服务& 查询服务, const 计划校准参数& 参数,
                          const std::function<void(const 计划校准进度&)>& 进度回调 = {});

inline constexpr const char* 计划校准命令参数 = "--velqua-plan-calibration";

// The program's calibration subcommand: none unless argv holds the flag,
// else the exit code (0 report written, 2 bad arguments or no report).
std::optional<int> 运行计划校准命令(int argc, char** argv);
