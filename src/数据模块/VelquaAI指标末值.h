#pragma once

#include "数据模块/彩票K线.h"
#include "数据模块/技术指标计算器.h"

#include <optional>
#include <vector>

// The last defined value of each indicator line of 技术指标计算器, equal bit
// for bit to the full line's, without building the whole line. The scorer
// reads only the newest values, and a full window-summed line over a 10000-bar
// window with periods in the thousands would cost O(n·period).
namespace VelquaAI指标末值 {

std::optional<double> 移动平均(const std::vector<double>& values, int period);
std::optional<double> BBI(const std::vector<double>& closes, const std::vector<int>& periods);
// Middle, upper and lower band at the newest bar.
struct BOLL值 {
  double 中轨 = 0.0;
  double 上轨 = 0.0;
  double 下轨 = 0.0;
};
std::optional<BOLL值> BOLL(const std::vector<double>& closes, int period, double width);
// The newest bar with a value (the average may be 0 there).
std::optional<double> BIAS(const std::vector<double>& closes, int period);
std::optional<double> RSI(const std::vector<double>& closes, int period);
std::optional<double> CCI(K线视图 lines, int period);

struct KDJ值 {
  double K = 0.0;
  double D = 0.0;
  double J = 0.0;
};
std::optional<KDJ值> KDJ(K线视图 lines, int rsv_period, int k_period, int d_period);

struct ADX值 {
  std::optional<double> ADX;
  std::optional<double> Up;
  std::optional<double> Dn;
};
ADX值 ADX(K线视图 lines, int period);

}  // namespace VelquaAI指标末值
