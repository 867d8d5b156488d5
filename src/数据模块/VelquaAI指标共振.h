#pragma once

#include "数据模块/VelquaAI规则评分维度.h"
#include "数据模块/彩票K线.h"

#include <QString>

#include <vector>

// The indicator-group resonance dimension: trend, momentum, deviation and
// turning indicators over the momentum K-lines of three windows, with
// periods that grow with the window length.
namespace VelquaAI指标共振 {

struct 自适应指标参数 {
  int fast = 3, mid = 4, slow = 8;
  int macd_fast = 3, macd_slow = 4, macd_signal = 3;
  std::vector<int> ma_periods, ema_periods, bias_periods, rsi_periods, bbi_periods;
  int sar_period = 3, adx_period = 3;
  int boll_period = 4, cci_period = 4, kdj_rsv = 4;
  double boll_width = 2.0;
  double rsi_overbought = 70.0, rsi_oversold = 30.0;
  int kdj_k = 3, kdj_d = 3;
};

// Only the BOLL width and the RSI lines come from the trend K-line settings.
自适应指标参数 生成自适应指标参数(std::size_t n, double boll_width, double rsi_overbought,
                                  double rsi_oversold);

// 0 within a relative tolerance of 1e-9, else +1 / -1.
int 比较数值(double left, double right);

struct 组判断 {
  int 投票 = 0;
  QString 说明;
};
组判断 判断趋势指标组(K线视图 lines, const 自适应指标参数& params);
组判断 判断动量指标组(K线视图 lines, const 自适应指标参数& params);
组判断 判断偏离指标组(K线视图 lines, const 自适应指标参数& params);
组判断 判断转折指标组(K线视图 lines, const 自适应指标参数& params);

struct 单窗口共振 {
  double 评分 = 50.0;
  int 投票 = 0;
  bool 过热 = false;
  QString 说明;
};
单窗口共振 计算单窗口指标共振(const QString& 窗口名称, K线视图 lines, double boll_width,
                              double rsi_overbought, double rsi_oversold);

VelquaAI规则维度::维度结果 评分指标分组共振(K线视图 近期动能, K线视图 主窗动能, K线视图 长期动能,
                                            double boll_width, double rsi_overbought,
                                            double rsi_oversold);

}  // namespace VelquaAI指标共振
