/*
 * Computes the newest value of each indicator instead of its whole series. Too few bars give an
 * empty optional, and periods below 1 are treated as 1. BBI and BOLL build on 移动平均. BOLL and CCI
 * look at the last window alone, while KDJ has to walk the whole series because its smoothing
 * carries over from bar to bar.
 */
#include "数据模块/VelquaAI指标末值.h"

#include "数据模块/技术指标计算器.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace VelquaAI指标末值 {

namespace VelquaAI指标末值_文件 {

std::size_t 周期值(int period) { return static_cast<std::size_t>(std::max(1, period)); }

// Summed front to back, as the calculator sums its windows.
double 窗口和(const double* values, std::size_t begin, std::size_t end) {
  return 技术指标计算器::窗口和(values, begin, end);
}

// The mean of the n values ending at index i. The first test also keeps i + 1 - n from wrapping
// below zero in unsigned arithmetic.
std::optional<double> 均值于(const std::vector<double>& values, std::size_t n, std::size_t i) {
  if (i + 1 < n || i >= values.size()) return std::nullopt;
  return 窗口和(values.data(), i + 1 - n, i + 1) / static_cast<double>(n);
}

}  // namespace VelquaAI指标末值_文件

std::optional<double> 移动平均(const std::vector<double>& values, int period) {
  if (values.empty()) return std::nullopt;
  return VelquaAI指标末值_文件::均值于(values, VelquaAI指标末值_文件::周期值(period),
                                       values.size() - 1);
}

std::optional<double> BBI(const std::vector<double>& closes, const std::vector<int>& periods) {
  if (periods.empty() || closes.empty()) return std::nullopt;
  double sum = 0.0;
  for (int p : periods) {
    const auto ma = 移动平均(closes, p);
    // One period without enough closes empties the whole result, so the divisor below matches the
    // number of averages summed.
    if (!ma) return std::nullopt;
    sum += *ma;
  }
  return sum / static_cast<double>(periods.size());
}

std::optional<BOLL值> BOLL(const std::vector<double>& closes, int period, double width) {
  const std::size_t n = VelquaAI指标末值_文件::周期值(period);
  const auto middle = 移动平均(closes, period);
  if (!middle) return std::nullopt;
  const std::size_t i = closes.size() - 1;
  // Population deviation, divided by n: closes 8 and 12 with period 2 and width 2 have mean 10 and
  // deviation 2, giving bands at 14 and 6.
  double squares = 0.0;
  for (std::size_t j = i + 1 - n; j <= i; ++j) {
    squares += (closes[j] - *middle) * (closes[j] - *middle);
  }
  const double sd = std::sqrt(squares / static_cast<double>(n));
  return BOLL值{*middle, *middle + sd * width, *middle - sd * width};
}

std::optional<double> BIAS(const std::vector<double>& closes, int period) {
  const std::size_t n = VelquaAI指标末值_文件::周期值(period);
  // Walks back to the newest bar whose average is not zero, since that average is the divisor; the
  // result may therefore describe an older bar.
  for (std::size_t i = closes.size(); i-- > 0;) {
    const auto ma = VelquaAI指标末值_文件::均值于(closes, n, i);
    if (!ma) return std::nullopt;
    if (*ma != 0.0) return (closes[i] - *ma) / *ma * 100.0;
  }
  return std::nullopt;
}

std::optional<double> RSI(const std::vector<double>& closes, int period) {
  const std::size_t n = VelquaAI指标末值_文件::周期值(period);
  // A period of n price changes takes n + 1 closes.
  if (closes.size() <= n) return std::nullopt;
  return 技术指标计算器::RSI于(closes, n, closes.size() - 1);
}

std::optional<double> CCI(K线视图 lines, int period) {
  const std::size_t n = VelquaAI指标末值_文件::周期值(period);
  if (lines.size() < n) return std::nullopt;
  const std::size_t begin = lines.size() - n;
  std::vector<double> tp;
  tp.reserve(n);
  for (std::size_t j = begin; j < lines.size(); ++j) {
    tp.push_back((lines[j].high + lines[j].low + lines[j].close) / 3.0);
  }
  const double m = VelquaAI指标末值_文件::窗口和(tp.data(), 0, n) / static_cast<double>(n);
  double deviation = 0.0;
  for (double v : tp) deviation += std::fabs(v - m);
  const double md = deviation / static_cast<double>(n);
  // Typical prices 1, 2 and 3 have mean 2 and mean deviation 2/3, so CCI is 1 / 0.01 = 100. A flat
  // window has no deviation and reads as 0.
  return md == 0 ? 0.0 : (tp.back() - m) / (0.015 * md);
}

std::optional<KDJ值> KDJ(K线视图 lines, int rsv_period, int k_period, int d_period) {
  const std::size_t r = VelquaAI指标末值_文件::周期值(rsv_period);
  if (lines.size() < r) return std::nullopt;
  const double a = static_cast<double>(VelquaAI指标末值_文件::周期值(k_period));
  const double b = static_cast<double>(VelquaAI指标末值_文件::周期值(d_period));
  // Sliding minimum and maximum: exact, so the values equal the rescanning ones.
  std::deque<std::size_t> lows, highs;
  // Smoothing starts from 50 at the first full window. With smoothing periods of 3 and a first RSV
  // of 80, K becomes 60, D about 53.3 and J about 73.3; D uses the K already updated for the same
  // bar.
  double k = 50.0, d = 50.0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    while (!lows.empty() && lines[lows.back()].low >= lines[i].low) lows.pop_back();
    lows.push_back(i);
    while (!highs.empty() && lines[highs.back()].high <= lines[i].high) highs.pop_back();
    highs.push_back(i);
    if (i + 1 < r) continue;
    while (lows.front() + r <= i) lows.pop_front();
    while (highs.front() + r <= i) highs.pop_front();
    const double lo = lines[lows.front()].low, hi = lines[highs.front()].high;
    const double rsv = hi == lo ? 50.0 : (lines[i].close - lo) * 100.0 / (hi - lo);
    k = k * (a - 1.0) / a + rsv / a;
    d = d * (b - 1.0) / b + k / b;
  }
  return KDJ值{k, d, 3.0 * k - 2.0 * d};
}

ADX值 ADX(K线视图 lines, int period) {
  const std::size_t n = VelquaAI指标末值_文件::周期值(period);
  const std::size_t count = lines.size();
  ADX值 out;
  if (count < n) return out;
  const auto [tr, plus, minus] = 技术指标计算器::计算方向移动(lines);
  // A zero range or zero movement gives 0 instead of a division by zero. Sums of 10, 3 and 1 give
  // up 30, dn 10 and a DX of 20 / 40 * 100 = 50.
  const auto dx_of = [](double tr_sum, double plus_sum, double minus_sum, double& up, double& dn) {
    up = tr_sum == 0 ? 0.0 : plus_sum / tr_sum * 100.0;
    dn = tr_sum == 0 ? 0.0 : minus_sum / tr_sum * 100.0;
    return up + dn == 0 ? 0.0 : std::fabs(up - dn) / (up + dn) * 100.0;
  };
  // The newest bar's sums front to back, as the calculator sums them: Up and
  // Dn vote, so they are exact.
  const std::size_t last = count - 1;
  double tr_sum = 0.0, plus_sum = 0.0, minus_sum = 0.0;
  for (std::size_t j = last + 1 - n; j <= last; ++j) {
    tr_sum += tr[j];
    plus_sum += plus[j];
    minus_sum += minus[j];
  }
  double up = 0.0, dn = 0.0;
  const double newest_dx = dx_of(tr_sum, plus_sum, minus_sum, up, dn);
  out.Up = up;
  out.Dn = dn;
  // Averaging n DX values takes 2n - 1 bars, five for n = 3. With fewer, Up and Dn are returned
  // and ADX stays empty.
  if (last < 2 * n - 2) return out;
  // ADX averages the last n DX values. Rescanning n windows of n bars would
  // cost O(n²) for periods in the thousands, so the earlier windows slide;
  // ADX only reaches the user as one decimal.
  std::size_t begin = last + 2 - 2 * n;
  tr_sum = plus_sum = minus_sum = 0.0;
  for (std::size_t j = begin; j < begin + n; ++j) {
    tr_sum += tr[j];
    plus_sum += plus[j];
    minus_sum += minus[j];
  }
  const double scale = *std::max_element(tr.begin(), tr.end());
  double dx_sum = 0.0;
  // Covers the n - 1 windows before the newest, whose DX is added at the end. The first pass uses
  // the sums just built; later ones swap one bar in and one out. Since up and dn are overwritten
  // here, out has to be filled beforehand.
  for (std::size_t i = begin + n - 1; i < last; ++i) {
    if (i > begin + n - 1) {
      const std::size_t leaving = i - n, entering = i;
      tr_sum += tr[entering] - tr[leaving];
      plus_sum += plus[entering] - plus[leaving];
      minus_sum += minus[entering] - minus[leaving];
      // A flat stretch must read as exactly 0, not as a rounding remainder.
      if (tr_sum <= scale * 1e-9) {
        tr_sum = plus_sum = minus_sum = 0.0;
        for (std::size_t j = i + 1 - n; j <= i; ++j) {
          tr_sum += tr[j];
          plus_sum += plus[j];
          minus_sum += minus[j];
        }
      }
    }
    dx_sum += dx_of(tr_sum, plus_sum, minus_sum, up, dn);
  }
  out.ADX = (dx_sum + newest_dx) / static_cast<double>(n);
  return out;
}

}  // namespace VelquaAI指标末值
