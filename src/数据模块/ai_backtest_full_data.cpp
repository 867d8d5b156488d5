/*
 * Computes one self-contained back-test request in the calling process. The scorer gets the hit
 * rule and K-line settings when it is built, then the weights and scoring context, and the
 * backtester works through that scorer. Empty request texts are replaced by defaults before the
 * group is run.
 */
#include "数据模块/ai_backtest_full_data.h"

#include <memory>

namespace ai_backtest_full_data {

bool _default_trend_hit(const 彩票K线& line) { return K线规则::判断K线是否命中(line); }

std::function<QString(const VelquaAI图表标签&)> _build_target_formatter(
    const std::map<QString, QString>& target_name_map) {
  // The lambda keeps its own copy of the map, so the formatter stays usable after the request is
  // gone.
  return [names = target_name_map](const VelquaAI图表标签& label) {
    const QString text = 图表标签文本(label);
    if (const auto it = names.find(text); it != names.end()) return it->second;
    return VelquaAI规则评分器::默认推荐目标(label);
  };
}

VelquaAI历史回测结果 _run_ai_history_backtest(const AIBacktestProcessRequest& request) {
  // Stays null when the request brings no settings; the scorer is then built without an override.
  std::shared_ptr<const 趋势K线参数配置> settings;
  if (request.kline_param_config) {
    settings = std::make_shared<const 趋势K线参数配置>(*request.kline_param_config);
  }
  auto scorer = std::make_shared<VelquaAI规则评分器>(_default_trend_hit, std::move(settings));
  // An empty map must not be assigned: it would wipe the weights the scorer starts with.
  if (!request.weight_map.empty()) scorer->当前启用权重 = request.weight_map;
  scorer->configure_scoring_context(request.lottery_code, request.lottery_name,
                                    request.frequency_seconds);
  VelquaAI历史回测器 backtester(scorer);
  backtester.权重版本 =
      request.weight_version.isEmpty() ? QStringLiteral("V2.0") : request.weight_version;

  VelquaAI回测参数 args;
  args.理论周期映射 = request.theoretical_period_map;
  args.单式注数映射 = request.single_bet_count_map;
  args.位置名称 = request.position_name.isEmpty() ? QStringLiteral("--") : request.position_name;
  args.走势名称 = request.trend_name.isEmpty() ? QStringLiteral("频率K线") : request.trend_name;
  args.格式化推荐目标 = _build_target_formatter(request.target_name_map);
  args.评分窗口期数 = request.scoring_window_periods;
  args.最大回测点数 = request.max_backtest_points;
  args.完整回测 = request.complete_backtest;
  args.候选数量 = request.candidate_count;
  args.历史融合启用 = request.history_fusion_enabled;
  args.历史融合模式 =
      request.history_fusion_mode.isEmpty() ? QStringLiteral("均衡") : request.history_fusion_mode;
  args.开奖频率秒 = request.frequency_seconds;
  return backtester.回测当前图组(request.kline_group, args);
}

}  // namespace ai_backtest_full_data
