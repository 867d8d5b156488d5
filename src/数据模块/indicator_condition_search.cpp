#include "数据模块/indicator_condition_search.h"

#include "common/py_math.h"
#include "数据模块/技术指标计算器.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

// ---- evaluation ----

namespace {

constexpr double ε = 1e-9;

bool 大于(double a, double b) { return a > b + ε; }
bool 小于(double a, double b) { return a < b - ε; }
bool 大于等于(double a, double b) { return a >= b - ε; }
bool 小于等于(double a, double b) { return a <= b + ε; }

double 限分(double s) { return std::clamp(s, 0.0, 100.0); }
double 单位比(double v, double s) { return std::clamp(v / std::max(s, ε), 0.0, 1.0); }
double 边际分(double d, double s, double base = 60, double weight = 40) {
  if (d <= ε) return 0.0;
  return 限分(base + weight * 单位比(d, s));
}
double 三位(double v) { return py_math::round_half_even(v, 3); }

enum 线 {
  C,
  MA0,
  MAf,
  MAs,
  EMA0,
  EMAf,
  EMAs,
  BBI线,
  MID,
  UP,
  LOW,
  W,
  DIF,
  DEA,
  BAR,
  K,
  D,
  J,
  R,
  CCI线,
  ADX线,
  PDI,
  MDI,
  BIAS线,
  SAR线,
  线数
};

指标序列 转序列(const std::vector<double>& values) {
  return 指标序列(values.begin(), values.end());
}

指标序列 差序列(const 指标序列& a, const 指标序列& b) {
  指标序列 out(std::min(a.size(), b.size()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (a[i] && b[i]) out[i] = *a[i] - *b[i];
  }
  return out;
}

// The lines of one K-line list, each computed at most once; scales memoised
// per (line, length) since the window judges shortened lists.
class 指标运行时 {
 public:
  指标运行时(const 彩票K线列表& bars, const 趋势K线参数配置& s) : m_bars(bars), m_s(s) {}

  const 彩票K线列表& bars() const { return m_bars; }
  const 趋势K线参数配置& 设置() const { return m_s; }

  const 指标序列& 取(线 which) {
    // The fast average is the main one; one list serves both.
    if (which == MAf) which = MA0;
    if (which == EMAf) which = EMA0;
    if (!m_lines[which]) 计算(which);
    return *m_lines[which];
  }

  // One pass over the non-empty entries, in order, without a copy of them.
  double 尺度(const 指标序列& line, std::size_t len) {
    const auto key = std::make_pair(&line, len);
    if (const auto it = m_scales.find(key); it != m_scales.end()) return it->second;
    std::size_t count = 0;
    double diff = 0.0, lo = 0.0, hi = 0.0, last = 0.0;
    for (std::size_t i = 0; i < std::min(len, line.size()); ++i) {
      if (!line[i]) continue;
      const double value = *line[i];
      if (count == 0) {
        lo = hi = value;
      } else {
        diff += std::fabs(value - last);
        lo = std::min(lo, value);
        hi = std::max(hi, value);
      }
      last = value;
      ++count;
    }
    double scale = 1.0;
    if (count > 0) {
      const double mean_diff = count > 1 ? diff / static_cast<double>(count - 1) : 0.0;
      scale = std::max({mean_diff, (hi - lo) / 8.0, 0.05 * std::fabs(last), 1.0});
    }
    m_scales.emplace(key, scale);
    return scale;
  }

  double 间隔尺度(const 指标序列& x, const 指标序列& y, std::size_t len) {
    const auto key = std::make_pair(&x, &y);
    auto it = m_diffs.find(key);
    if (it == m_diffs.end()) it = m_diffs.emplace(key, 差序列(x, y)).first;
    return std::max({尺度(it->second, len), 尺度(x, len), 尺度(y, len), 1.0});
  }

 private:
  void 计算(线 which) {
    using T = 技术指标计算器;
    if (!m_closes) m_closes = T::收盘价(m_bars);
    const std::vector<double>& closes = *m_closes;
    auto set = [&](线 w, 指标序列 v) { m_lines[w] = std::move(v); };
    switch (which) {
      case C:
        set(C, 转序列(closes));
        break;
      case MA0:
      case MAf:
      case MAs:
        均线(m_s.MA均线列表, closes, false, MA0, MAs);
        break;
      case EMA0:
      case EMAf:
      case EMAs:
        均线(m_s.EMA均线列表, closes, true, EMA0, EMAs);
        break;
      case BBI线:
        set(BBI线,
            T::计算BBI(closes, {m_s.BBI.周期1, m_s.BBI.周期2, m_s.BBI.周期3, m_s.BBI.周期4}));
        break;
      case MID:
      case UP:
      case LOW:
      case W: {
        auto [mid, up, low] = T::计算BOLL(closes, m_s.BOLL.周期, m_s.BOLL.宽度);
        set(W, 差序列(up, low));
        set(MID, std::move(mid));
        set(UP, std::move(up));
        set(LOW, std::move(low));
        break;
      }
      case DIF:
      case DEA:
      case BAR: {
        const auto [dif, dea, bar] =
            T::计算MACD(closes, m_s.MACD.快线周期, m_s.MACD.慢线周期, m_s.MACD.信号周期);
        set(DIF, 转序列(dif));
        set(DEA, 转序列(dea));
        set(BAR, 转序列(bar));
        break;
      }
      case K:
      case D:
      case J: {
        auto [k, d, j] = T::计算KDJ(m_bars, m_s.KDJ.RSV周期, m_s.KDJ.K周期, m_s.KDJ.D周期);
        set(K, std::move(k));
        set(D, std::move(d));
        set(J, std::move(j));
        break;
      }
      case R:
        set(R, T::计算RSI(closes, m_s.RSI.周期1));
        break;
      case CCI线:
        set(CCI线, T::计算CCI(m_bars, m_s.CCI.周期));
        break;
      case ADX线:
      case PDI:
      case MDI: {
        auto [adx, up, dn] = T::计算ADX(m_bars, m_s.ADX.周期);
        set(ADX线, std::move(adx));
        set(PDI, std::move(up));
        set(MDI, std::move(dn));
        break;
      }
      case BIAS线:
        set(BIAS线, T::计算BIAS(closes, m_s.BIAS.短周期));
        break;
      case SAR线:
        set(SAR线, T::计算SAR(m_bars, m_s.SAR.周期));
        break;
      case 线数:
        break;
    }
  }

  // The main line has the shortest period; the pair the two shortest.
  void 均线(const std::vector<均线配置项>& entries, const std::vector<double>& closes, bool ema,
            线 main, 线 slow) {
    std::vector<int> periods;
    for (const auto& e : entries) periods.push_back(e.周期);
    std::stable_sort(periods.begin(), periods.end());
    auto line = [&](int p) {
      return ema ? 转序列(技术指标计算器::ema(closes, p)) : 技术指标计算器::移动平均(closes, p);
    };
    m_lines[main] = periods.empty() ? 指标序列{} : line(periods[0]);
    m_lines[slow] = periods.size() >= 2 ? line(periods[1]) : 指标序列{};
  }

  const 彩票K线列表& m_bars;
  const 趋势K线参数配置& m_s;
  std::optional<std::vector<double>> m_closes;
  std::array<std::optional<指标序列>, 线数> m_lines;
  std::map<std::pair<const 指标序列*, std::size_t>, double> m_scales;
  std::map<std::pair<const 指标序列*, const 指标序列*>, 指标序列> m_diffs;
};

// The current and previous non-empty entries among the first `len`.
struct 值对 {
  std::optional<double> cur, prev;
};
值对 读值(const 指标序列& line, std::size_t len) {
  值对 out;
  for (std::size_t i = std::min(len, line.size()); i-- > 0;) {
    if (!line[i]) continue;
    if (!out.cur) {
      out.cur = line[i];
    } else {
      out.prev = line[i];
      break;
    }
  }
  return out;
}

// One list seen without its newest bars: the first `len` bars.
struct 视图 {
  指标运行时& rt;
  std::size_t len;

  值对 值(线 x) const { return 读值(rt.取(x), len); }
  double 尺度(线 x) const { return rt.尺度(rt.取(x), len); }
  double 间隔(线 x, 线 y) const { return rt.间隔尺度(rt.取(x), rt.取(y), len); }

  // Each returns the strength when the test holds, nothing otherwise.
  std::optional<double> 高于(线 x, 线 y) const {
    const auto a = 值(x), b = 值(y);
    if (!a.cur || !b.cur || !大于(*a.cur, *b.cur)) return std::nullopt;
    return 边际分(*a.cur - *b.cur, 间隔(x, y));
  }
  // Below and crossing down are above and crossing up with the lines
  // swapped; the gap scale is symmetric.
  std::optional<double> 低于(线 x, 线 y) const { return 高于(y, x); }
  std::optional<double> 上穿(线 x, 线 y) const {
    const auto a = 值(x), b = 值(y);
    if (!a.cur || !a.prev || !b.cur || !b.prev) return std::nullopt;
    if (!(小于等于(*a.prev, *b.prev) && 大于(*a.cur, *b.cur))) return std::nullopt;
    const double g = 间隔(x, y);
    return 限分(70 + 15 * 单位比(std::max(0.0, *b.prev - *a.prev), g) +
                15 * 单位比(std::max(0.0, *a.cur - *b.cur), g));
  }
  std::optional<double> 下穿(线 x, 线 y) const { return 上穿(y, x); }
  double 水平尺度(线 x, double hint) const { return hint != 0 ? hint : 尺度(x); }
  std::optional<double> 高于值(线 x, double v, double hint = 0) const {
    const auto a = 值(x);
    if (!a.cur || !大于(*a.cur, v)) return std::nullopt;
    return 边际分(*a.cur - v, 水平尺度(x, hint));
  }
  std::optional<double> 低于值(线 x, double v, double hint = 0) const {
    const auto a = 值(x);
    if (!a.cur || !小于(*a.cur, v)) return std::nullopt;
    return 边际分(v - *a.cur, 水平尺度(x, hint));
  }
  std::optional<double> 上穿值(线 x, double v, double hint) const {
    const auto a = 值(x);
    if (!a.cur || !a.prev || !(小于等于(*a.prev, v) && 大于(*a.cur, v))) return std::nullopt;
    const double s = 水平尺度(x, hint);
    return 限分(70 + 15 * 单位比(std::max(0.0, v - *a.prev), s) +
                15 * 单位比(std::max(0.0, *a.cur - v), s));
  }
  std::optional<double> 下穿值(线 x, double v, double hint) const {
    const auto a = 值(x);
    if (!a.cur || !a.prev || !(大于等于(*a.prev, v) && 小于(*a.cur, v))) return std::nullopt;
    const double s = 水平尺度(x, hint);
    return 限分(70 + 15 * 单位比(std::max(0.0, *a.prev - v), s) +
                15 * 单位比(std::max(0.0, v - *a.cur), s));
  }
  std::optional<double> 上升(线 x) const {
    const auto a = 值(x);
    if (!a.cur || !a.prev || !大于(*a.cur, *a.prev)) return std::nullopt;
    return 边际分(*a.cur - *a.prev, 尺度(x));
  }
  std::optional<double> 下降(线 x) const {
    const auto a = 值(x);
    if (!a.cur || !a.prev || !小于(*a.cur, *a.prev)) return std::nullopt;
    return 边际分(*a.prev - *a.cur, 尺度(x));
  }
  std::optional<double> 绝对变化(线 x, bool expanding) const {
    const auto a = 值(x);
    if (!a.cur || !a.prev) return std::nullopt;
    const double now = std::fabs(*a.cur), before = std::fabs(*a.prev);
    if (expanding ? !大于(now, before) : !小于(now, before)) return std::nullopt;
    return 边际分(expanding ? now - before : before - now, 尺度(x));
  }
  static std::optional<double> 都(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return std::nullopt;
    return (*a + *b) / 2.0;
  }
  // Position of the close inside the band, when the band has a width.
  std::optional<double> 通道位置() const {
    const auto c = 值(C).cur, u = 值(UP).cur, l = 值(LOW).cur;
    if (!c || !u || !l || std::fabs(*u - *l) <= ε) return std::nullopt;
    return (*c - *l) / (*u - *l);
  }
  std::optional<double> 红绿柱(bool red) const {
    const auto b = 值(BAR);
    if (!b.cur || !b.prev) return std::nullopt;
    const double s = 尺度(BAR);
    if (red) {
      if (!(大于(*b.cur, 0) && 大于(*b.cur, *b.prev))) return std::nullopt;
      return (边际分(*b.cur, s, 55, 20) + 边际分(*b.cur - *b.prev, s, 55, 25)) / 2.0;
    }
    if (!(小于(*b.cur, 0) && 小于(*b.cur, *b.prev))) return std::nullopt;
    return (边际分(std::fabs(*b.cur), s, 55, 20) +
            边际分(std::fabs(*b.cur) - std::fabs(*b.prev), s, 55, 25)) /
           2.0;
  }
};

using 条件函数 = std::optional<double> (*)(const 视图&);

const QHash<QString, 条件函数>& 条件表() {
  static const QHash<QString, 条件函数> table = {
      {"kline_bull",
       [](const 视图& v) -> std::optional<double> {
         const auto& bar = v.rt.bars()[v.len - 1];
         if (!大于(bar.close, bar.open)) return std::nullopt;
         return 边际分(bar.close - bar.open, v.尺度(C));
       }},
      {"kline_bear",
       [](const 视图& v) -> std::optional<double> {
         const auto& bar = v.rt.bars()[v.len - 1];
         if (!小于(bar.close, bar.open)) return std::nullopt;
         return 边际分(bar.open - bar.close, v.尺度(C));
       }},
      {"kline_above_bbi", [](const 视图& v) { return v.高于(C, BBI线); }},
      {"kline_below_bbi", [](const 视图& v) { return v.低于(C, BBI线); }},
      {"kline_cross_up_bbi", [](const 视图& v) { return v.上穿(C, BBI线); }},
      {"kline_cross_down_bbi", [](const 视图& v) { return v.下穿(C, BBI线); }},
      {"ma_above", [](const 视图& v) { return v.高于(C, MA0); }},
      {"ma_below", [](const 视图& v) { return v.低于(C, MA0); }},
      {"ma_golden_cross", [](const 视图& v) { return v.上穿(MAf, MAs); }},
      {"ma_dead_cross", [](const 视图& v) { return v.下穿(MAf, MAs); }},
      {"ema_above", [](const 视图& v) { return v.高于(C, EMA0); }},
      {"ema_below", [](const 视图& v) { return v.低于(C, EMA0); }},
      {"ema_golden_cross", [](const 视图& v) { return v.上穿(EMAf, EMAs); }},
      {"ema_dead_cross", [](const 视图& v) { return v.下穿(EMAf, EMAs); }},
      {"boll_above_middle", [](const 视图& v) { return v.高于(C, MID); }},
      {"boll_below_middle", [](const 视图& v) { return v.低于(C, MID); }},
      {"boll_near_upper",
       [](const 视图& v) -> std::optional<double> {
         const auto p = v.通道位置();
         if (!p || *p < 0.8 || *p > 1.0) return std::nullopt;
         return 边际分(std::max(0.0, *p - 0.8), 0.2);
       }},
      {"boll_near_lower",
       [](const 视图& v) -> std::optional<double> {
         const auto p = v.通道位置();
         if (!p || *p < 0.0 || *p > 0.2) return std::nullopt;
         return 边际分(std::max(0.0, 0.2 - *p), 0.2);
       }},
      {"boll_break_upper", [](const 视图& v) { return v.高于(C, UP); }},
      {"boll_break_lower", [](const 视图& v) { return v.低于(C, LOW); }},
      {"boll_opening", [](const 视图& v) { return v.上升(W); }},
      {"boll_closing", [](const 视图& v) { return v.下降(W); }},
      {"macd_dif_above_dea", [](const 视图& v) { return v.高于(DIF, DEA); }},
      {"macd_dif_below_dea", [](const 视图& v) { return v.低于(DIF, DEA); }},
      {"macd_above_zero",
       [](const 视图& v) { return 视图::都(v.高于值(DIF, 0), v.高于值(DEA, 0)); }},
      {"macd_below_zero",
       [](const 视图& v) { return 视图::都(v.低于值(DIF, 0), v.低于值(DEA, 0)); }},
      {"macd_golden_cross", [](const 视图& v) { return v.上穿(DIF, DEA); }},
      {"macd_dead_cross", [](const 视图& v) { return v.下穿(DIF, DEA); }},
      {"macd_red_bar_expand", [](const 视图& v) { return v.红绿柱(true); }},
      {"macd_green_bar_expand", [](const 视图& v) { return v.红绿柱(false); }},
      {"kdj_k_above_d", [](const 视图& v) { return v.高于(K, D); }},
      {"kdj_k_below_d", [](const 视图& v) { return v.低于(K, D); }},
      {"kdj_golden_cross", [](const 视图& v) { return v.上穿(K, D); }},
      {"kdj_dead_cross", [](const 视图& v) { return v.下穿(K, D); }},
      {"kdj_above_middle",
       [](const 视图& v) { return 视图::都(v.高于值(K, 50, 25), v.高于值(D, 50, 25)); }},
      {"kdj_below_middle",
       [](const 视图& v) { return 视图::都(v.低于值(K, 50, 25), v.低于值(D, 50, 25)); }},
      {"kdj_strong", [](const 视图& v) { return v.高于值(J, 80, 20); }},
      {"kdj_weak", [](const 视图& v) { return v.低于值(J, 20, 20); }},
      {"rsi_strong", [](const 视图& v) { return v.高于值(R, 50, 20); }},
      {"rsi_weak", [](const 视图& v) { return v.低于值(R, 50, 20); }},
      {"rsi_overbought", [](const 视图& v) { return v.高于值(R, v.rt.设置().RSI.超买线, 20); }},
      {"rsi_oversold", [](const 视图& v) { return v.低于值(R, v.rt.设置().RSI.超卖线, 20); }},
      {"rsi_rising", [](const 视图& v) { return v.上升(R); }},
      {"rsi_falling", [](const 视图& v) { return v.下降(R); }},
      {"cci_above_zero", [](const 视图& v) { return v.高于值(CCI线, 0, 100); }},
      {"cci_below_zero", [](const 视图& v) { return v.低于值(CCI线, 0, 100); }},
      {"cci_cross_up_zero", [](const 视图& v) { return v.上穿值(CCI线, 0, 100); }},
      {"cci_cross_down_zero", [](const 视图& v) { return v.下穿值(CCI线, 0, 100); }},
      {"cci_strong", [](const 视图& v) { return v.高于值(CCI线, 100, 100); }},
      {"cci_weak", [](const 视图& v) { return v.低于值(CCI线, -100, 100); }},
      {"adx_up_above_dn", [](const 视图& v) { return v.高于(PDI, MDI); }},
      {"adx_dn_above_up", [](const 视图& v) { return v.低于(PDI, MDI); }},
      {"adx_rising", [](const 视图& v) { return v.上升(ADX线); }},
      {"adx_falling", [](const 视图& v) { return v.下降(ADX线); }},
      {"adx_strong", [](const 视图& v) { return v.高于值(ADX线, 25, 25); }},
      {"adx_weak", [](const 视图& v) { return v.低于值(ADX线, 20, 20); }},
      {"bias_positive", [](const 视图& v) { return v.高于值(BIAS线, 0); }},
      {"bias_negative", [](const 视图& v) { return v.低于值(BIAS线, 0); }},
      {"bias_expand", [](const 视图& v) { return v.绝对变化(BIAS线, true); }},
      {"bias_contract", [](const 视图& v) { return v.绝对变化(BIAS线, false); }},
      {"sar_below_kline", [](const 视图& v) { return v.高于(C, SAR线); }},
      {"sar_above_kline", [](const 视图& v) { return v.低于(C, SAR线); }},
      {"sar_turn_up", [](const 视图& v) { return v.上穿(C, SAR线); }},
      {"sar_turn_down", [](const 视图& v) { return v.下穿(C, SAR线); }},
  };
  return table;
}

QStringList 已知条件(const QStringList& ids) {
  QStringList out;
  for (const QString& id : ids) {
    if (指标条件分类::查找(id)) out.append(id);
  }
  return out;
}

template <class V>
void 设置映射(标签映射<V>& map, const QString& key, V value) {
  for (auto& entry : map) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  map.emplace_back(key, value);
}

std::pair<QString, double> 共振(const QStringList& ids, double strength, bool all_held) {
  if (!all_held) return {QString(), 0.0};
  QStringList bull, bear;
  for (const QString& id : ids) {
    if (指标条件分类::是看多(id)) bull.append(id);
    if (指标条件分类::是看空(id)) bear.append(id);
  }
  if (!bull.isEmpty() && !bear.isEmpty()) return {QStringLiteral("方向混合"), 0.0};
  const QStringList& directional = bull.isEmpty() ? bear : bull;
  if (directional.isEmpty()) return {QString(), 0.0};
  QSet<QString> categories;
  int anchors = 0;
  for (const QString& id : directional) {
    categories.insert(指标条件分类::查找(id)->category);
    anchors += 指标条件分类::是强趋势锚点(id) ? 1 : 0;
  }
  const int groups = static_cast<int>(categories.size());
  const QString mark = bull.isEmpty() ? QStringLiteral("↓") : QStringLiteral("↑");
  if (groups >= 3 && anchors >= 1 && strength >= 65) {
    return {QStringLiteral("强趋势") + mark, std::min(12, 4 + 2 * groups + 2 * anchors)};
  }
  if (groups >= 2 && strength >= 60) {
    return {QStringLiteral("趋势共振") + mark, std::min(7, 2 * groups + anchors)};
  }
  if (anchors >= 1) return {QStringLiteral("趋势确认") + mark, std::min(4, 2 + anchors)};
  return {QString(), 0.0};
}

// Single-bar detail of known ids over the first `len` bars of the runtime's list.
指标条件详情 单期详情(指标运行时& rt, std::size_t len, const QStringList& ids) {
  指标条件详情 out;
  if (ids.isEmpty()) return out;
  out.条件数量 = static_cast<int>(ids.size());
  if (len < 3) return out;
  const 视图 view{rt, len};
  for (const QString& id : ids) {
    const QString& label = 指标条件分类::查找(id)->label;
    const auto strength = 条件表().value(id)(view);
    设置映射(out.条件结果映射, label, strength.has_value());
    if (strength) ++out.满足数量;
    设置映射(out.条件评分映射, label, strength ? 三位(限分(*strength)) : 0.0);
  }
  const bool all = out.满足数量 == out.条件数量;
  double sum = 0.0;
  for (const auto& [label, score] : out.条件评分映射) sum += score;
  const double strength = sum / out.条件数量;
  const auto [trend, bonus] = 共振(ids, strength, all);
  out.是否满足 = all;
  out.强度评分 = 三位(strength);
  out.趋势加分 = 三位(bonus);
  out.排序评分 = 三位(限分(strength + bonus));
  out.趋势标签 = trend;
  return out;
}

// Whether 单期详情 would be met, stopping at the first test that fails:
// most random candidates fail early, and a later test's lines are then never
// computed.
bool 全部成立(指标运行时& rt, std::size_t len, const QStringList& ids) {
  if (ids.isEmpty() || len < 3) return false;
  const 视图 view{rt, len};
  return std::all_of(ids.begin(), ids.end(),
                     [&view](const QString& id) { return 条件表().value(id)(view).has_value(); });
}

const 趋势K线参数配置& 设置或默认(const std::optional<趋势K线参数配置>& given,
                                  std::optional<趋势K线参数配置>& holder) {
  if (given) return *given;
  holder = 获取默认趋势K线参数配置();
  return *holder;
}

double 平均(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v) sum += x;
  return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

}  // namespace

指标条件详情 评估随机同屏指标条件详情(const 彩票K线列表& bars, const QStringList& ids,
                                      const std::optional<趋势K线参数配置>& settings) {
  std::optional<趋势K线参数配置> holder;
  指标运行时 rt(bars, 设置或默认(settings, holder));
  return 单期详情(rt, bars.size(), 已知条件(ids));
}

bool 评估随机同屏指标条件(const 彩票K线列表& bars, const QStringList& ids,
                          const std::optional<趋势K线参数配置>& settings) {
  return 评估随机同屏指标条件详情(bars, ids, settings).是否满足;
}

指标连续条件详情 评估随机同屏指标连续条件详情(const 彩票K线列表& bars, const QStringList& given,
                                              int 连续满足期数,
                                              const std::optional<趋势K线参数配置>& settings) {
  const int n = std::max(1, 连续满足期数);
  const QStringList ids = 已知条件(given);
  指标连续条件详情 out;
  out.连续满足期数 = n;
  if (ids.isEmpty()) {
    out.错误信息 = QStringLiteral("请至少选择一个有效指标条件");
    return out;
  }
  out.是否参数有效 = true;
  if (static_cast<int>(bars.size()) < n + 2) {
    out.错误信息 = QStringLiteral("K线历史不足，无法验证所选确认期数");
    return out;
  }
  std::optional<趋势K线参数配置> holder;
  指标运行时 rt(bars, 设置或默认(settings, holder));
  const std::size_t total = bars.size();

  if (n == 1) {
    const auto detail = 单期详情(rt, total, ids);
    out.是否满足 = detail.是否满足;
    out.错误信息 = detail.是否满足 ? QString() : QStringLiteral("当前K线未满足全部所选条件");
    out.已满足期数 = detail.是否满足 ? 1 : 0;
    out.强度评分 = detail.强度评分;
    out.排序评分 = detail.排序评分.value_or(0.0);
    out.趋势标签 = detail.趋势标签.value_or(QString());
    out.趋势加分 = detail.趋势加分;
    out.条件评分映射 = detail.条件评分映射;
    out.条件结果映射 = detail.条件结果映射;
    if (detail.是否满足) out.逐期详情.push_back(detail);
    return out;
  }

  QStringList events, states;
  for (const QString& id : ids) (指标条件分类::是瞬时事件(id) ? events : states).append(id);

  auto fail = [&](const QString& message, int confirmed) {
    out.是否满足 = false;
    out.错误信息 = message;
    out.已满足期数 = confirmed;
    out.强度评分 = 0.0;
    out.排序评分 = 0.0;
    out.趋势标签.clear();
    return out;
  };
  if (!states.isEmpty()) {
    // A failing bar's detail is not kept, so it is only tested.
    for (int k = 0; k < n; ++k) {
      const std::size_t len = total - static_cast<std::size_t>(k);
      if (!全部成立(rt, len, states)) {
        return fail(QStringLiteral("状态条件未能连续满足最近%1根K线").arg(n), k);
      }
      out.逐期详情.push_back(单期详情(rt, len, states));
    }
  }
  for (const QString& id : events) {
    bool found = false;
    for (int k = 0; k < n && !found; ++k) {
      auto detail = 单期详情(rt, total - static_cast<std::size_t>(k), {id});
      if (!detail.是否满足) continue;
      found = true;
      out.事件详情列表.push_back({id, 指标条件分类::查找(id)->label, k, std::move(detail)});
    }
    if (!found) {
      return fail(
          QStringLiteral("最近%1根K线内没有出现“%2”").arg(n).arg(指标条件分类::查找(id)->label),
          static_cast<int>(out.逐期详情.size()));
    }
  }

  std::vector<double> strengths, rankings;
  double weakest = 100.0;
  if (!out.逐期详情.empty()) {
    std::vector<double> s, r;
    for (const auto& d : out.逐期详情) {
      s.push_back(d.强度评分);
      r.push_back(d.排序评分.value_or(0.0));
    }
    weakest = *std::min_element(r.begin(), r.end());
    strengths.push_back(平均(s));
    rankings.push_back(平均(r) * 0.7 + weakest * 0.3);
  }
  for (const auto& e : out.事件详情列表) {
    const double freshness = 100.0 - 40.0 * e.距当前根数 / std::max(1, n - 1);
    strengths.push_back(e.详情.强度评分);
    rankings.push_back(e.详情.排序评分.value_or(0.0) * 0.8 + freshness * 0.2);
  }
  const double strength = 平均(strengths);
  const auto [trend, bonus] = 共振(ids, strength, true);
  const double ranking = 限分(平均(rankings) + bonus);

  if (!out.逐期详情.empty()) {
    out.条件评分映射 = out.逐期详情.front().条件评分映射;
    out.条件结果映射 = out.逐期详情.front().条件结果映射;
  }
  for (const auto& e : out.事件详情列表) {
    for (const auto& [label, score] : e.详情.条件评分映射) 设置映射(out.条件评分映射, label, score);
    for (const auto& [label, held] : e.详情.条件结果映射) 设置映射(out.条件结果映射, label, held);
  }
  QString base = !out.逐期详情.empty() ? out.逐期详情.front().趋势标签.value_or(QString())
                                       : out.事件详情列表.front().详情.趋势标签.value_or(QString());
  if (!trend.isEmpty()) base = trend;
  const QString confirmation = !states.isEmpty() && !events.isEmpty()
                                   ? QStringLiteral("状态连续%1期·事件近%1期出现").arg(n)
                               : !states.isEmpty() ? QStringLiteral("连续%1期").arg(n)
                                                   : QStringLiteral("近%1期出现").arg(n);
  out.趋势标签 = base.isEmpty() ? confirmation : base + QStringLiteral("·") + confirmation;
  out.是否满足 = true;
  out.错误信息.clear();
  out.已满足期数 = n;
  out.强度评分 = 三位(strength);
  out.排序评分 = 三位(ranking);
  out.最弱期评分 = 三位(weakest);
  out.趋势加分 = 三位(bonus);
  return out;
}

int 计算指标条件最少K线根数(const QStringList& given, int 连续满足期数,
                            const std::optional<趋势K线参数配置>& settings) {
  std::optional<趋势K线参数配置> holder;
  const 趋势K线参数配置& s = 设置或默认(settings, holder);
  const QStringList ids = 已知条件(given);
  auto any = [&](const char* prefix) {
    return std::any_of(ids.begin(), ids.end(),
                       [&](const QString& id) { return id.startsWith(QLatin1String(prefix)); });
  };
  int m = 3;
  auto averages = [&](const std::vector<均线配置项>& entries, const char* golden,
                      const char* dead) {
    std::vector<int> periods;
    for (const auto& e : entries) periods.push_back(e.周期);
    std::stable_sort(periods.begin(), periods.end());
    if (periods.empty()) return;
    const bool cross = ids.contains(QLatin1String(golden)) || ids.contains(QLatin1String(dead));
    m = std::max(m, cross && periods.size() >= 2 ? periods[1] : periods[0]);
  };
  if (any("ma_")) averages(s.MA均线列表, "ma_golden_cross", "ma_dead_cross");
  if (any("ema_")) averages(s.EMA均线列表, "ema_golden_cross", "ema_dead_cross");
  if (std::any_of(ids.begin(), ids.end(), [](const QString& id) {
        return id.startsWith(QLatin1String("kline_")) && id.contains(QLatin1String("bbi"));
      })) {
    m = std::max({m, s.BBI.周期1, s.BBI.周期2, s.BBI.周期3, s.BBI.周期4});
  }
  if (any("boll_")) m = std::max(m, s.BOLL.周期 + 1);
  if (any("macd_")) m = std::max(m, s.MACD.慢线周期 + s.MACD.信号周期 - 1);
  if (any("kdj_")) m = std::max(m, s.KDJ.RSV周期 + 1);
  if (any("rsi_")) m = std::max(m, s.RSI.周期1 + 1);
  if (any("cci_")) m = std::max(m, s.CCI.周期 + 1);
  if (any("adx_")) m = std::max(m, 2 * s.ADX.周期);
  if (any("bias_")) m = std::max(m, s.BIAS.短周期 + 1);
  if (any("sar_")) m = std::max(m, s.SAR.周期 + 1);
  return m + std::max(0, 连续满足期数 - 1);
}
