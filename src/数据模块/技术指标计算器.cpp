/*
 * Computes chart indicators from bars or closes given oldest first, each result lining up index by
 * index with its input. Windowed formulas leave an entry empty until enough bars exist, while the
 * exponential ones have a value from the first bar. 移动平均 feeds BOLL, BBI and BIAS, ema feeds MACD,
 * and 计算方向移动 feeds ADX. KDJ and SAR carry running values from bar to bar, so their results depend
 * on where the list starts.
 */
#include "数据模块/技术指标计算器.h"

#include <algorithm>
#include <cmath>

namespace {

// Periods are whole numbers of at least 1.
std::size_t 周期值(int period) { return static_cast<std::size_t>(std::max(1, period)); }

}  // namespace

double 技术指标计算器::窗口和(const double* values, std::size_t begin, std::size_t end) {
  double sum = 0.0;
  for (std::size_t j = begin; j < end; ++j) sum += values[j];
  return sum;
}

std::vector<double> 技术指标计算器::收盘价(K线视图 lines) {
  std::vector<double> out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.push_back(line.close);
  return out;
}

// The first full window ends at index n - 1, so period 3 over five values leaves entries 0 and 1
// empty. A period longer than the list leaves them all empty.
指标序列 技术指标计算器::移动平均(const std::vector<double>& values, int period) {
  const std::size_t n = 周期值(period);
  指标序列 out(values.size());
  for (std::size_t i = n - 1; i < values.size(); ++i) {
    out[i] = 窗口和(values.data(), i + 1 - n, i + 1) / static_cast<double>(n);
  }
  return out;
}

// The first value seeds the average, so there is no warm-up gap. Period 3 gives alpha 0.5, and 10,
// 20 becomes 10, 15.
std::vector<double> 技术指标计算器::ema(const std::vector<double>& values, int period) {
  std::vector<double> out;
  if (values.empty()) return out;
  out.reserve(values.size());
  const double alpha = 2.0 / (static_cast<double>(周期值(period)) + 1.0);
  out.push_back(values[0]);
  for (std::size_t i = 1; i < values.size(); ++i) {
    out.push_back(values[i] * alpha + out[i - 1] * (1.0 - alpha));
  }
  return out;
}

std::tuple<指标序列, 指标序列, 指标序列> 技术指标计算器::计算BOLL(const std::vector<double>& closes,
                                                                  int period, double width) {
  const std::size_t n = 周期值(period);
  指标序列 middle = 移动平均(closes, period);
  指标序列 upper(closes.size()), lower(closes.size());
  for (std::size_t i = n - 1; i < closes.size(); ++i) {
    const std::size_t begin = i + 1 - n;
    // Dereferencing is valid because 移动平均 clamps the period in the same way and fills from the
    // same index n - 1.
    const double avg = *middle[i];  // the window mean, summed the same way
    double squares = 0.0;
    for (std::size_t j = begin; j <= i; ++j) squares += (closes[j] - avg) * (closes[j] - avg);
    const double sd = std::sqrt(squares / static_cast<double>(n));
    upper[i] = avg + sd * width;
    lower[i] = avg - sd * width;
  }
  return {std::move(middle), std::move(upper), std::move(lower)};
}

指标序列 技术指标计算器::计算BBI(const std::vector<double>& closes,
                                 const std::vector<int>& periods) {
  指标序列 out(closes.size());
  if (periods.empty()) return out;
  std::vector<指标序列> averages;
  for (int p : periods) averages.push_back(移动平均(closes, p));
  for (std::size_t i = 0; i < closes.size(); ++i) {
    double sum = 0.0;
    bool all = true;
    // An entry needs every average, so the longest period decides where the line begins. A partial
    // mean over the shorter ones would shift its level.
    for (const auto& ma : averages) {
      if (!ma[i]) {
        all = false;
        break;
      }
      sum += *ma[i];
    }
    if (all) out[i] = sum / static_cast<double>(averages.size());
  }
  return out;
}

std::tuple<std::vector<double>, std::vector<double>, std::vector<double>> 技术指标计算器::计算MACD(
    const std::vector<double>& closes, int fast, int slow, int signal) {
  // Both averages start from the same first close, so DIF, DEA and the bar all begin at 0. Every
  // ema result has the input's length, which makes the shared index valid.
  const auto fast_ema = ema(closes, fast);
  const auto slow_ema = ema(closes, slow);
  std::vector<double> dif(closes.size());
  for (std::size_t i = 0; i < closes.size(); ++i) dif[i] = fast_ema[i] - slow_ema[i];
  std::vector<double> dea = ema(dif, signal);
  std::vector<double> bar(closes.size());
  for (std::size_t i = 0; i < closes.size(); ++i) bar[i] = (dif[i] - dea[i]) * 2.0;
  return {std::move(dif), std::move(dea), std::move(bar)};
}

std::tuple<指标序列, 指标序列, 指标序列> 技术指标计算器::计算KDJ(K线视图 lines, int rsv_period,
                                                                 int k_period, int d_period) {
  const std::size_t r = 周期值(rsv_period);
  const double a = static_cast<double>(周期值(k_period));
  const double b = static_cast<double>(周期值(d_period));
  指标序列 k_out(lines.size()), d_out(lines.size()), j_out(lines.size());
  // K and D start from the midpoint 50 and are smoothed onward from there. With both periods 3, a
  // first RSV of 100 gives K = 66.67, D = 55.56 and J = 88.89.
  double prev_k = 50.0, prev_d = 50.0;
  for (std::size_t i = r - 1; i < lines.size(); ++i) {
    double lo = lines[i + 1 - r].low, hi = lines[i + 1 - r].high;
    for (std::size_t j = i + 2 - r; j <= i; ++j) {
      lo = std::min(lo, lines[j].low);
      hi = std::max(hi, lines[j].high);
    }
    // A window whose high equals its low has no range to divide by, so it counts as the midpoint.
    const double rsv = hi == lo ? 50.0 : (lines[i].close - lo) * 100.0 / (hi - lo);
    const double k = prev_k * (a - 1.0) / a + rsv / a;
    const double d = prev_d * (b - 1.0) / b + k / b;
    k_out[i] = k;
    d_out[i] = d;
    j_out[i] = 3.0 * k - 2.0 * d;
    prev_k = k;
    prev_d = d;
  }
  return {std::move(k_out), std::move(d_out), std::move(j_out)};
}

技术指标计算器::方向移动 技术指标计算器::计算方向移动(K线视图 lines) {
  const std::size_t count = lines.size();
  方向移动 out{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count)};
  for (std::size_t i = 0; i < count; ++i) {
    const auto& bar = lines[i];
    // The first bar has no predecessor: its true range is just high minus low, and both moves keep
    // their initial 0.
    if (i == 0) {
      out.真实波幅[i] = bar.high - bar.low;
      continue;
    }
    const auto& prev = lines[i - 1];
    // Includes the gap from the previous close: a bar of 11 to 12 after a close of 8 has a true
    // range of 4, not 1.
    out.真实波幅[i] = std::max(
        {bar.high - bar.low, std::fabs(bar.high - prev.close), std::fabs(bar.low - prev.close)});
    const double up = bar.high - prev.high;
    const double down = prev.low - bar.low;
    // At most one direction counts per bar, the larger one if it is positive. Equal moves leave
    // both at 0.
    out.上升[i] = up > down && up > 0 ? up : 0.0;
    out.下降[i] = down > up && down > 0 ? down : 0.0;
  }
  return out;
}

std::tuple<指标序列, 指标序列, 指标序列> 技术指标计算器::计算ADX(K线视图 lines, int period) {
  const std::size_t n = 周期值(period);
  const std::size_t count = lines.size();
  const auto [tr, plus, minus] = 计算方向移动(lines);
  指标序列 adx(count), up_line(count), dn_line(count), dx(count);
  for (std::size_t i = n - 1; i < count; ++i) {
    const std::size_t begin = i + 1 - n;
    const double tr_sum = 窗口和(tr.data(), begin, i + 1);
    // A window without any true range would divide by zero, so both lines read 0 there, and DX
    // below then does too.
    const double up = tr_sum == 0 ? 0.0 : 窗口和(plus.data(), begin, i + 1) / tr_sum * 100.0;
    const double dn = tr_sum == 0 ? 0.0 : 窗口和(minus.data(), begin, i + 1) / tr_sum * 100.0;
    up_line[i] = up;
    dn_line[i] = dn;
    dx[i] = up + dn == 0 ? 0.0 : std::fabs(up - dn) / (up + dn) * 100.0;
  }
  // DX starts at index n - 1, so the first window with n DX values ends at 2n - 2: period 14 gives
  // DX from index 13 and ADX from index 26.
  for (std::size_t i = 2 * n - 2; i < count; ++i) {
    double sum = 0.0;
    int valid = 0;
    for (std::size_t j = i + 1 - n; j <= i; ++j) {
      if (dx[j]) {
        sum += *dx[j];
        ++valid;
      }
    }
    if (valid > 0) adx[i] = sum / valid;
  }
  return {std::move(adx), std::move(up_line), std::move(dn_line)};
}

// Reads closes[i - n] for the oldest change, which is why i must be at least n. Changes of +2 and
// -1 give 100 - 100 / 3 = 66.67.
double 技术指标计算器::RSI于(const std::vector<double>& closes, std::size_t n, std::size_t i) {
  double gains = 0.0, losses = 0.0;
  for (std::size_t j = i + 1 - n; j <= i; ++j) {
    const double change = closes[j] - closes[j - 1];
    if (change >= 0) {
      gains += change;
    } else {
      losses += std::fabs(change);
    }
  }
  // The flat case must be tested first, or it would read as 100. The next test keeps the ratio
  // below from dividing by zero.
  if (gains == 0 && losses == 0) return 50.0;
  if (losses == 0) return 100.0;
  if (gains == 0) return 0.0;
  return 100.0 - 100.0 / (1.0 + gains / losses);
}

指标序列 技术指标计算器::计算RSI(const std::vector<double>& closes, int period) {
  const std::size_t n = 周期值(period);
  指标序列 out(closes.size());
  // Starts one bar later than the moving averages, because n changes need n + 1 closes.
  for (std::size_t i = n; i < closes.size(); ++i) out[i] = RSI于(closes, n, i);
  return out;
}

指标序列 技术指标计算器::计算CCI(K线视图 lines, int period) {
  const std::size_t n = 周期值(period);
  std::vector<double> tp;
  tp.reserve(lines.size());
  for (const auto& bar : lines) tp.push_back((bar.high + bar.low + bar.close) / 3.0);
  指标序列 out(lines.size());
  for (std::size_t i = n - 1; i < lines.size(); ++i) {
    const std::size_t begin = i + 1 - n;
    const double m = 窗口和(tp.data(), begin, i + 1) / static_cast<double>(n);
    double deviation = 0.0;
    for (std::size_t j = begin; j <= i; ++j) deviation += std::fabs(tp[j] - m);
    // This is the mean absolute deviation, not the standard deviation used by BOLL. Typical prices
    // 1, 2, 3 with period 3 give m = 2, md = 0.667 and a last CCI of 100.
    const double md = deviation / static_cast<double>(n);
    out[i] = md == 0 ? 0.0 : (tp[i] - m) / (0.015 * md);
  }
  return out;
}

指标序列 技术指标计算器::计算BIAS(const std::vector<double>& closes, int period) {
  const 指标序列 ma = 移动平均(closes, period);
  指标序列 out(closes.size());
  for (std::size_t i = 0; i < closes.size(); ++i) {
    // A zero mean cannot be a divisor, so the entry stays empty just as during warm-up. A close of
    // 11 over a mean of 10 gives 10.
    if (ma[i] && *ma[i] != 0.0) out[i] = (closes[i] - *ma[i]) / *ma[i] * 100.0;
  }
  return out;
}

指标序列 技术指标计算器::计算SAR(K线视图 lines, int period) {
  // The opening direction compares two different bars, so the window is at least 2 even for a
  // smaller period.
  const std::size_t n = static_cast<std::size_t>(std::max(2, period));
  指标序列 out(lines.size());
  if (lines.size() < n) return out;
  // The first n bars only set the start: the direction, the extreme point on the trend's side and
  // the stop at the opposite extreme.
  const bool start_rising = lines[n - 1].close >= lines[0].close;
  double highest = lines[0].high, lowest = lines[0].low;
  for (std::size_t j = 1; j < n; ++j) {
    highest = std::max(highest, lines[j].high);
    lowest = std::min(lowest, lines[j].low);
  }
  bool rising = start_rising;
  double ep = rising ? highest : lowest;
  double sar = rising ? lowest : highest;
  double af = 0.02;
  constexpr double step = 0.02, maximum = 0.2;
  for (std::size_t i = n - 1; i < lines.size(); ++i) {
    // The stop moves before the bar is tested against it. From 10 towards an extreme of 20 at
    // factor 0.02 it becomes 10.2.
    sar = sar + af * (ep - sar);
    const auto& bar = lines[i];
    if (rising) {
      // Crossing the stop reverses the trend. The stop must take the old extreme before ep is
      // overwritten with this bar's low, and the factor drops back to its first step.
      if (bar.low < sar) {
        rising = false;
        sar = ep;
        ep = bar.low;
        af = step;
      } else if (bar.high > ep) {
        ep = bar.high;
        // The factor grows only when a bar sets a new extreme, and reaches its cap of 0.2 after
        // nine of them.
        af = std::min(maximum, af + step);
      }
    } else {
      if (bar.high > sar) {
        rising = true;
        sar = ep;
        ep = bar.high;
        af = step;
      } else if (bar.low < ep) {
        ep = bar.low;
        af = std::min(maximum, af + step);
      }
    }
    out[i] = sar;
  }
  return out;
}

// Skips trailing empty entries. A series without any value returns 0.0, which a caller cannot tell
// from a real 0.
double 技术指标计算器::最后有效值(const 指标序列& values) {
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    if (*it) return **it;
  }
  return 0.0;
}
