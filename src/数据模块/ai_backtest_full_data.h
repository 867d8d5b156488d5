#pragma once

#include "数据模块/VelquaAI历史回测器.h"
#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI规则评分器.h"
#include "数据模块/趋势K线参数配置.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

// The back-test of a whole K-line group handed to a child process as it is
// (the live path sends the light snapshot instead and lets the child read
// the draws). Kept complete so a caller can move a group's back-test out of
// its own process without rebuilding the group there.
struct AIBacktestProcessRequest {
  VelquaAIK线组 kline_group;
  std::map<VelquaAI图表标签, VelquaAI理论周期值> theoretical_period_map;
  std::map<VelquaAI图表标签, long long> single_bet_count_map;
  std::map<QString, QString> target_name_map;  // label text -> target name
  QString position_name;
  QString trend_name;
  bool complete_backtest = false;
  int scoring_window_periods = 10000;
  int max_backtest_points = 400;
  std::optional<int> candidate_count;
  bool history_fusion_enabled = true;
  QString history_fusion_mode = QStringLiteral("均衡");
  QString lottery_code;
  QString lottery_name;
  long long frequency_seconds = 0;
  QString weight_version = QStringLiteral("V2.0");
  VelquaAI权重映射 weight_map;                        // empty: the built-in weights
  std::optional<趋势K线参数配置> kline_param_config;  // empty: the saved settings
};

namespace ai_backtest_full_data {

// The trend page's hit rule: frequency bars hit above 0, any other at 0.
bool _default_trend_hit(const 彩票K线& line);

// The mapped name of the label's text; else "胆码" and the digit for a
// single digit; else the label's text.
std::function<QString(const VelquaAI图表标签&)> _build_target_formatter(
    const std::map<QString, QString>& target_name_map);

// What the child computes for a request: a scorer with the trend page's hit
// rule, the request's settings, weights and scoring context, then the
// back-test of the group.
VelquaAI历史回测结果 _run_ai_history_backtest(const AIBacktestProcessRequest& request);

}  // namespace ai_backtest_full_data
