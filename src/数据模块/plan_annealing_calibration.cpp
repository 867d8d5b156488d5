#include "数据模块/plan_annealing_calibration.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/plan_formula_weight_profiles.h"
#include "数据模块/project_paths.h"
#include "数据模块/计划玩法模板.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <set>

namespace plan_annealing_calibration {

using json = nlohmann::ordered_json;

std::string 文本(const QString& value) { return value.toStdString(); }

json 评估字典(const PlanAnnealingEvaluation& e) {
  json state = json::object();
  state["reference_window"] = e.state.reference_window;
  state["validation_points"] = e.state.validation_points;
  state["training_min"] = e.state.training_min;
  state["analysis_strategy"] = 文本(e.state.analysis_strategy);
  state["output_count"] = e.state.output_count;
  state["formula_weight_profile"] = 文本(e.state.formula_weight_profile);
  state["formula_validation_limit"] = e.state.formula_validation_limit;
  json out = json::object();
  out["state"] = std::move(state);
  out["score"] = e.score;
  out["hit_rate"] = e.hit_rate;
  out["baseline_rate"] = e.baseline_rate;
  out["wilson_lower_bound"] = e.wilson_lower_bound;
  out["excess_rate"] = e.excess_rate;
  out["max_miss_streak"] = e.max_miss_streak;
  out["recent_hit_rate"] = e.recent_hit_rate;
  out["status"] = 文本(e.status);
  out["strategy_name"] = 文本(e.strategy_name);
  out["theory_cycle"] = e.theory_cycle;
  out["cycle_hit_rate"] = e.cycle_hit_rate;
  out["cycle_baseline_rate"] = e.cycle_baseline_rate;
  out["cycle_excess_rate"] = e.cycle_excess_rate;
  out["over_cycle_miss_count"] = e.over_cycle_miss_count;
  out["big_miss_risk"] = e.big_miss_risk;
  out["pause_recommendation"] = 文本(e.pause_recommendation);
  return out;
}

void 打印(const QString& line) {
  std::fputs((line + u'\n').toUtf8().constData(), stderr);
  std::fflush(stderr);
}

std::optional<int> 读整数(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<std::vector<int>> 读位置(const QString& text) {
  std::vector<int> positions;
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    const auto value = 读整数(part);
    if (!value || *value < 0 || *value > 4) return std::nullopt;
    positions.push_back(*value);
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

const char* 用法() {
  return "用法：VelquaAI --velqua-plan-calibration --lottery 彩种代码 [--template 模板] [--star "
         "星级]\n"
         "      [--positions 0,1,2] [--output-count 数量] [--target-coverage 覆盖率]\n"
         "      [--rows 历史期数] [--iterations 轮数] [--grid 网格预热] [--seed 种子]\n"
         "      [--report 报告路径]\n"
         "开奖数据取自本机开奖数据库（VELQUA_DATA_PLATFORM_DB_PATH 可另指）。\n";
}

}  // namespace plan_annealing_calibration

namespace pac = plan_annealing_calibration;

QString 默认计划校准报告路径() {
  return QDir(project_paths::get_project_root())
      .filePath(QStringLiteral("开发工具/复盘报告/plan_tracking_annealing_report.json"));
}

nlohmann::ordered_json 构建计划校准报告(const 计划校准参数& 参数, const QString& 彩种名称,
                                        int 开奖频率秒, const PlanAnnealingResult& 结果,
                                        const QString& 生成时间) {
  const auto plan_template = 查找计划玩法模板(参数.模板, 参数.星级);
  pac::json context = pac::json::object();
  context["template_id"] = pac::文本(plan_template ? plan_template->模板编号 : 参数.模板);
  context["candidate_type"] = pac::文本(plan_template ? plan_template->候选类型 : 参数.模板);
  context["star"] = 参数.星级;
  context["positions"] = 参数.位置列表;
  context["target_coverage"] = 参数.目标覆盖率;
  context["risk_mode"] = pac::文本(参数.风险模式);

  pac::json report = pac::json::object();
  report["format"] = "plan_annealing_report.v1";
  report["lottery_code"] = pac::文本(参数.彩种代码.trimmed());
  report["lottery_name"] = pac::文本(彩种名称);
  report["generated_at"] = pac::文本(生成时间);
  report["frequency_seconds"] = 开奖频率秒;
  report["profile_context"] = std::move(context);
  report["best"] = pac::评估字典(结果.best);
  report["accepted_count"] = 结果.accepted_count;
  report["iteration_count"] = 结果.iteration_count;
  report["evaluation_count"] = 结果.history.size();
  return report;
}

计划校准结果 运行计划校准(const 桌面开奖查询服务& 查询服务, const 计划校准参数& 输入,
                          const std::function<void(const 计划校准进度&)>& 进度回调) {
  计划校准结果 out;
  计划校准参数 p = 输入;
  p.彩种代码 = p.彩种代码.trimmed();
  if (p.彩种代码.isEmpty()) {
    out.消息 = QStringLiteral("请指定要校准的彩种代码。");
    return out;
  }
  const auto any_star = 查找计划玩法模板(p.模板);
  if (!any_star) {
    out.消息 = QStringLiteral("未知的计划模板：") + p.模板;
    return out;
  }
  if (p.星级 == 0) p.星级 = any_star->允许星级列表.empty() ? 1 : any_star->允许星级列表.front();
  const auto plan_template = 查找计划玩法模板(p.模板, p.星级);
  if (!plan_template) {
    out.消息 = QStringLiteral("计划模板“%1”不支持%2星。").arg(p.模板).arg(p.星级);
    return out;
  }
  const int digits = 查询服务.获取彩种位数(p.彩种代码);
  if (p.位置列表.empty()) {
    for (int i = std::max(0, digits - p.星级); i < digits; ++i) p.位置列表.push_back(i);
  }
  if (static_cast<int>(p.位置列表.size()) != p.星级 ||
      std::any_of(p.位置列表.begin(), p.位置列表.end(), [&](int i) { return i >= digits; })) {
    out.消息 = QStringLiteral("位置数量须等于星级且在号码位数之内。");
    return out;
  }
  const int total = std::clamp(p.历史期数, 100, 10000);
  const auto rows = 查询服务.读取趋势历史数据(p.彩种代码, total, 0, false);
  if (!rows || rows->empty()) {
    out.消息 = QStringLiteral("没有可用于计划校准的本地开奖数据：") + p.彩种代码 +
               QStringLiteral("，未写入校准报告。");
    return out;
  }
  const QString name = 查询服务.获取彩种名称(p.彩种代码);
  const auto& configs = 查询服务.彩种配置();
  int frequency = 0;
  if (const auto found = configs.find(p.彩种代码.toStdString());
      found != configs.end() && found->is_object()) {
    frequency = static_cast<int>(
        json_file::integer(found->value("frequency_seconds", pac::json(0))).value_or(0));
  }
  if (p.输出数量 <= 0) {
    p.输出数量 = plan_template->取默认输出注数(p.星级, 1000000);
  }

  PlanAnnealingPlayContext context;
  context.star = p.星级;
  context.positions = p.位置列表;
  context.output_count = p.输出数量;
  context.target_coverage = p.目标覆盖率;
  context.risk_mode = p.风险模式;
  context.frequency_seconds = frequency;
  context.enable_formula_fusion_shadow = true;

  PlanAnnealingOptimizer::ReferenceWindowArgs windows;
  windows.frequency_seconds = frequency;
  windows.star = p.星级;
  windows.output_count = p.输出数量;
  windows.available_records = static_cast<int>(rows->size());

  PlanAnnealingOptimizer::OptimizeArgs args;
  args.reference_windows = PlanAnnealingOptimizer::build_scientific_reference_windows(windows);
  args.validation_points = {80, 100, 120};
  args.training_mins = {60, 120};
  args.analysis_strategies = {QStringLiteral("多窗均衡"), QStringLiteral("长期稳态"),
                              QStringLiteral("近期响应")};
  for (int count : {p.输出数量 - 1, p.输出数量, p.输出数量 + 1}) {
    if (count > 0) args.output_counts.push_back(count);
  }
  args.formula_weight_profiles = QStringList{QString::fromUtf16(FORMULA_FUSION_OFF_PROFILE)};
  args.formula_weight_profiles += formula_weight_profile_names();
  args.warmup_formula_profiles = true;
  args.warmup_grid_limit = std::max(0, p.网格预热);
  args.iterations = std::max(1, p.迭代次数);
  args.initial_state.reference_window =
      PlanAnnealingOptimizer::choose_scientific_reference_window(windows);
  args.initial_state.validation_points = 120;
  args.initial_state.training_min = 60;
  args.initial_state.analysis_strategy = QStringLiteral("多窗均衡");
  args.initial_state.output_count = p.输出数量;

  PlanAnnealingPlayEvaluator evaluator;
  auto evaluate = evaluator.build_evaluate_function(*rows, *plan_template, context);
  计划校准进度 progress;
  progress.预计总数 = 1 + static_cast<int>(args.formula_weight_profiles.size()) - 1 +
                      args.warmup_grid_limit + args.iterations;
  args.evaluate = [&](const PlanAnnealingState& state) {
    PlanAnnealingEvaluation evaluation = evaluate(state);
    ++progress.已完成;
    progress.最新评估 = evaluation;
    if (progress.已完成 == 1 || evaluation.score > progress.当前最佳.score) {
      progress.当前最佳 = evaluation;
    }
    if (进度回调) 进度回调(progress);
    return evaluation;
  };
  PlanAnnealingOptimizer optimizer(p.随机种子);
  PlanAnnealingResult result = optimizer.optimize(args);

  out.报告路径 = p.报告路径.isEmpty() ? 默认计划校准报告路径() : p.报告路径;
  const auto report = 构建计划校准报告(p, name, frequency, result, 时钟::本地时间文本());
  QString error;
  if (!json_file::write_atomic(out.报告路径, report, &error)) {
    out.消息 = QStringLiteral("写入校准报告失败：") + error;
    out.退火结果 = std::move(result);
    return out;
  }
  out.成功 = true;
  out.消息 = QStringLiteral("校准完成：%1 评分 %2，结论 %3，报告已写入 %4")
                 .arg(name)
                 .arg(result.best.score, 0, 'f', 3)
                 .arg(result.best.status, out.报告路径);
  out.退火结果 = std::move(result);
  return out;
}

std::optional<int> 运行计划校准命令(int argc, char** argv) {
  int flag = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == 计划校准命令参数) flag = i;
  }
  if (flag < 0) return std::nullopt;
  计划校准参数 p;
  for (int i = flag + 1; i < argc; ++i) {
    const std::string_view key(argv[i]);
    if (i + 1 >= argc) {
      std::fputs(pac::用法(), stderr);
      return 2;
    }
    const QString value = QString::fromLocal8Bit(argv[++i]);
    bool ok = true;
    const auto integer = [&](int& target) {
      const auto parsed = pac::读整数(value);
      ok = parsed.has_value();
      if (parsed) target = *parsed;
    };
    if (key == "--lottery") {
      p.彩种代码 = value;
    } else if (key == "--template") {
      p.模板 = value;
    } else if (key == "--star") {
      integer(p.星级);
    } else if (key == "--positions") {
      const auto positions = pac::读位置(value);
      ok = positions.has_value();
      if (positions) p.位置列表 = *positions;
    } else if (key == "--output-count") {
      integer(p.输出数量);
    } else if (key == "--target-coverage") {
      p.目标覆盖率 = value.toDouble(&ok);
      ok = ok && p.目标覆盖率 >= 0.0 && p.目标覆盖率 <= 1.0;
    } else if (key == "--rows") {
      integer(p.历史期数);
    } else if (key == "--iterations") {
      integer(p.迭代次数);
    } else if (key == "--grid") {
      integer(p.网格预热);
    } else if (key == "--seed") {
      int seed = 0;
      integer(seed);
      p.随机种子 = static_cast<std::uint32_t>(seed);
    } else if (key == "--report") {
      p.报告路径 = value;
    } else {
      ok = false;
    }
    if (!ok) {
      pac::打印(QStringLiteral("参数无法识别：") + QString::fromLocal8Bit(argv[i - 1]) + u' ' +
                value);
      std::fputs(pac::用法(), stderr);
      return 2;
    }
  }
  const 桌面开奖查询服务 service;
  const 计划校准结果 result = 运行计划校准(service, p, [](const 计划校准进度& progress) {
    pac::打印(QStringLiteral("[%1/%2] 评分 %3 %4 · 当前最佳 %5 %6")
                  .arg(progress.已完成)
                  .arg(progress.预计总数)
                  .arg(progress.最新评估.score, 0, 'f', 3)
                  .arg(progress.最新评估.status)
                  .arg(progress.当前最佳.score, 0, 'f', 3)
                  .arg(progress.当前最佳.status));
  });
  pac::打印(result.消息);
  return result.成功 ? 0 : 2;
}
