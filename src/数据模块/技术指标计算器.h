#pragma once

#include "数据模块/彩票K线.h"

#include <optional>
#include <span>
#include <tuple>
#include <vector>

// Consecutive bars of a list that outlives the view (the AI scorer's windows
// are tails of the group's lists).
using K线视图 = std::span<const 彩票K线>;

// One entry per input bar; empty while the indicator is warming up.
using 指标序列 = std::vector<std::optional<double>>;

// The eleven indicator formulas of the trend charts. Stateless, safe from any
// thread. Inputs are oldest first; every result has the input's length.
// Windows are summed afresh per entry, so values do not drift with length.
class 技术指标计算器 {
 public:
  static 指标序列 移动平均(const std::vector<double>& values, int period);
  static std::vector<double> ema(const std::vector<double>& values, int period);
  // (middle, upper, lower), population standard deviation.
  static std::tuple<指标序列, 指标序列, 指标序列> 计算BOLL(const std::vector<double>& closes,
                                                           int 周期, double 宽度);
  static 指标序列 计算BBI(const std::vector<double>& closes, const std::vector<int>& 周期列表);
  // (DIF, DEA, bar).
  static std::tuple<std::vector<double>, std::vector<double>, std::vector<double>> 计算MACD(
      const std::vector<double>& closes, int 快线周期, int 慢线周期, int 信号周期);
  // (K, D, J).
  static std::tuple<指标序列, 指标序列, 指标序列> 计算KDJ(K线视图 k线列表, int RSV周期, int K周期,
                                                          int D周期);
  // (ADX, Up, Dn), window sums rather than Wilder smoothing.
  static std::tuple<指标序列, 指标序列, 指标序列> 计算ADX(K线视图 k线列表, int 周期);
  // ADX's inputs per bar: true range and the directional moves up and down.
  struct 方向移动 {
    std::vector<double> 真实波幅, 上升, 下降;
  };
  static 方向移动 计算方向移动(K线视图 k线列表);
  static 指标序列 计算RSI(const std::vector<double>& closes, int 周期);
  // The RSI of the `n` changes up to closes[i] (n <= i).
  static double RSI于(const std::vector<double>& closes, std::size_t n, std::size_t i);
  static 指标序列 计算CCI(K线视图 k线列表, int 周期);
  static 指标序列 计算BIAS(const std::vector<double>& closes, int 周期);
  static 指标序列 计算SAR(K线视图 k线列表, int 周期 = 4);
  static double 最后有效值(const 指标序列& values);

  // values[begin, end) summed front to back: every window sum of these lines.
  static double 窗口和(const double* values, std::size_t begin, std::size_t end);

  // The closes of a bar list.
  static std::vector<double> 收盘价(K线视图 k线列表);

  // The same over a whole list (also a braced list of bars).
  static std::tuple<指标序列, 指标序列, 指标序列> 计算KDJ(const 彩票K线列表& k线列表, int RSV周期,
                                                          int K周期, int D周期) {
    return 计算KDJ(K线视图(k线列表), RSV周期, K周期, D周期);
  }
  static std::tuple<指标序列, 指标序列, 指标序列> 计算ADX(const 彩票K线列表& k线列表, int 周期) {
    return 计算ADX(K线视图(k线列表), 周期);
  }
  static 方向移动 计算方向移动(const 彩票K线列表& k线列表) {
    return 计算方向移动(K线视图(k线列表));
  }
  static 指标序列 计算CCI(const 彩票K线列表& k线列表, int 周期) {
    return 计算CCI(K线视图(k线列表), 周期);
  }
  static 指标序列 计算SAR(const 彩票K线列表& k线列表, int 周期 = 4) {
    return 计算SAR(K线视图(k线列表), 周期);
  }
  static std::vector<double> 收盘价(const 彩票K线列表& k线列表) { return 收盘价(K线视图(k线列表)); }
};
