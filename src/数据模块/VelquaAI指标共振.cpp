/*
 * Scores how well several technical indicators agree over a short, a middle and a long stretch of
 * K-lines. 评分指标分组共振 passes windows of at least eight lines to 计算单窗口指标共振, which derives the
 * indicator periods from the window length and asks four group judges for a vote of -1, 0 or +1.
 * Each judge pools its comparisons per indicator family in 族投票 and applies a threshold. The window
 * scores are then averaged by weight and corrected for disagreement, turning and overheating. No
 * state is kept between calls.
 */
#include "数据模块/VelquaAI指标共振.h"

#include "common/py_math.h"
#include "数据模块/VelquaAI指标末值.h"
#include "数据模块/技术指标计算器.h"

#include <algorithm>
#include <cmath>

namespace VelquaAI指标共振 {

using py_math::format_fixed;
using py_math::format_signed;

namespace VelquaAI指标共振_文件 {

namespace 末值 = VelquaAI指标末值;

QString 文(const char* text) { return QString::fromUtf8(text); }

int 偶舍入(double value) { return static_cast<int>(py_math::round_half_even(value, 0)); }

// The lower bound wins when the two conflict: 限定(8, 9, 8) gives 9. The value is rounded before it
// is clamped.
int 限定(double v, int lo, int hi) { return std::max(lo, std::min(std::max(lo, hi), 偶舍入(v))); }

std::vector<int> 去重周期(std::initializer_list<double> periods) {
  std::vector<int> out;
  for (double p : periods) {
    const int value = std::max(1, 偶舍入(p));
    if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
  }
  return out;
}

QString 连接(const std::vector<int>& values, const char* separator) {
  QStringList parts;
  for (int v : values) parts.append(QString::number(v));
  return parts.join(QString::fromUtf8(separator));
}

int 符号(int v) { return (v > 0) - (v < 0); }

// One indicator family's votes, summed into one direction per family.
class 族投票 {
 public:
  // Reduces a family to the sign of its sum, so three MA periods weigh no more than a single MACD
  // comparison. Votes 1, 1 and -1 sum to 1 and are recorded as +1(2/1/0). An empty list adds no
  // vote, which also leaves the family out of the denominator in 说明.
  void 加入(const char* name, const std::vector<int>& raw) {
    if (raw.empty()) return;
    int sum = 0, positive = 0, negative = 0, neutral = 0;
    for (int v : raw) {
      sum += v;
      if (v > 0) {
        ++positive;
      } else if (v < 0) {
        ++negative;
      } else {
        ++neutral;
      }
    }
    const int direction = 符号(sum);
    m_votes.push_back(direction);
    m_evidence.append(文(name) + format_signed(direction) +
                      文("(%1/%2/%3)").arg(positive).arg(negative).arg(neutral));
  }
  int 合计() const {
    int sum = 0;
    for (int v : m_votes) sum += v;
    return sum;
  }
  // "趋势组：+2/4；MA全周期+1(3/0/0)，..."
  QString 说明(const char* group, const QString& extra = {}) const {
    return 文(group) + format_signed(合计()) + u'/' +
           QString::number(std::max<std::size_t>(1, m_votes.size())) + 文("；") +
           m_evidence.join(文("，")) + extra;
  }

 private:
  std::vector<int> m_votes;
  QStringList m_evidence;
};

int 按门槛(int sum, int threshold) { return sum >= threshold ? 1 : sum <= -threshold ? -1 : 0; }

}  // namespace VelquaAI指标共振_文件

// Windows shorter than 8 lines get the periods of 8, which leaves room for fast < mid < slow. For
// n = 60 the MA periods are 12, 30 and 60, MACD is 7/18/7, BBI adds 21 and the KDJ smoothing is 6;
// for n = 8 the MA periods are 3, 4 and 8.
自适应指标参数 生成自适应指标参数(std::size_t n, double boll_width, double overbought,
                                  double oversold) {
  const double m = static_cast<double>(std::max<std::size_t>(8, n));
  const int whole = static_cast<int>(m);
  自适应指标参数 p;
  p.fast = VelquaAI指标共振_文件::限定(0.2 * m, 3, whole);
  p.mid = VelquaAI指标共振_文件::限定(0.5 * m, p.fast + 1, whole);
  p.slow = VelquaAI指标共振_文件::限定(m, p.mid + 1, whole);
  p.macd_fast = VelquaAI指标共振_文件::限定(0.12 * m, 3, std::max(3, whole - 2));
  p.macd_slow =
      VelquaAI指标共振_文件::限定(0.3 * m, p.macd_fast + 1, std::max(p.macd_fast + 1, whole));
  p.macd_signal = VelquaAI指标共振_文件::限定(0.12 * m, 3, std::max(3, whole));
  p.ma_periods = VelquaAI指标共振_文件::去重周期({double(p.fast), double(p.mid), double(p.slow)});
  p.ema_periods = p.bias_periods = p.rsi_periods = p.ma_periods;
  p.bbi_periods = VelquaAI指标共振_文件::去重周期(
      {double(p.fast), double(VelquaAI指标共振_文件::偶舍入((p.fast + p.mid) / 2.0)), double(p.mid),
       double(p.slow)});
  p.sar_period = p.adx_period = p.fast;
  p.boll_period = p.cci_period = p.kdj_rsv = p.mid;
  p.boll_width = boll_width;
  p.rsi_overbought = overbought;
  p.rsi_oversold = oversold;
  p.kdj_k = p.kdj_d = std::max(3, std::min(9, VelquaAI指标共振_文件::偶舍入(p.fast / 2.0)));
  return p;
}

// The tolerance grows with the larger operand but is at least 1e-9. Near 200 it is 2e-7, so a
// difference of 1e-7 counts as equal and rounding noise casts no vote.
int 比较数值(double left, double right) {
  const double tolerance = 0.000000001 * std::max({1.0, std::fabs(left), std::fabs(right)});
  const double diff = left - right;
  if (std::fabs(diff) <= tolerance) return 0;
  return diff > 0 ? 1 : -1;
}

// The group votes when its four families net at least two. Three up and one down give 2 and vote
// +1; two up and one down give 1 and stay neutral. A family whose indicator has no value is left
// out.
组判断 判断趋势指标组(K线视图 lines, const 自适应指标参数& p) {
  const auto closes = 技术指标计算器::收盘价(lines);
  const double last = closes.empty() ? 0.0 : closes.back();
  VelquaAI指标共振_文件::族投票 votes;
  std::vector<int> raw;
  for (int period : p.ma_periods) {
    if (const auto ma = VelquaAI指标共振_文件::末值::移动平均(closes, period))
      raw.push_back(比较数值(last, *ma));
  }
  votes.加入("MA全周期", raw);
  raw.clear();
  for (int period : p.ema_periods) {
    const auto ema = 技术指标计算器::ema(closes, period);
    if (!ema.empty()) raw.push_back(比较数值(last, ema.back()));
  }
  votes.加入("EMA全周期", raw);
  raw.clear();
  if (const auto bbi = VelquaAI指标共振_文件::末值::BBI(closes, p.bbi_periods))
    raw.push_back(比较数值(last, *bbi));
  votes.加入("BBI", raw);
  raw.clear();
  const auto sar = 技术指标计算器::计算SAR(lines, p.sar_period);
  // SAR entries are optional, so the search runs backwards to the newest one that holds a value.
  for (auto it = sar.rbegin(); it != sar.rend(); ++it) {
    if (*it) {
      raw.push_back(比较数值(last, **it));
      break;
    }
  }
  votes.加入("SAR", raw);
  return {VelquaAI指标共振_文件::按门槛(votes.合计(), 2), votes.说明("趋势组：")};
}

组判断 判断动量指标组(K线视图 lines, const 自适应指标参数& p) {
  const auto closes = 技术指标计算器::收盘价(lines);
  VelquaAI指标共振_文件::族投票 votes;
  const auto [dif, dea, bar] =
      技术指标计算器::计算MACD(closes, p.macd_fast, p.macd_slow, p.macd_signal);
  // The vote follows the change of the bar, not its sign: a rise from -0.5 to -0.2 counts as +1.
  if (bar.size() >= 2) votes.加入("MACD", {比较数值(bar[bar.size() - 1], bar[bar.size() - 2])});
  const auto adx = VelquaAI指标共振_文件::末值::ADX(lines, p.adx_period);
  if (adx.Up && adx.Dn) votes.加入("ADX", {比较数值(*adx.Up, *adx.Dn)});
  const QString extra =
      VelquaAI指标共振_文件::文("，ADX强度 ") + format_fixed(adx.ADX.value_or(0.0), 1);
  // One net family is enough here, and MACD and ADX pointing opposite ways cancel to 0. The ADX
  // strength appears in the text alone and does not vote.
  return {VelquaAI指标共振_文件::按门槛(votes.合计(), 1), votes.说明("动量组：", extra)};
}

组判断 判断偏离指标组(K线视图 lines, const 自适应指标参数& p) {
  const auto closes = 技术指标计算器::收盘价(lines);
  const double last = closes.empty() ? 0.0 : closes.back();
  VelquaAI指标共振_文件::族投票 votes;
  std::vector<int> raw;
  if (const auto boll = VelquaAI指标共振_文件::末值::BOLL(closes, p.boll_period, p.boll_width)) {
    // The side of the middle band gives the base vote, and leaving the band on either side adds
    // -1. Above the upper band that makes 1 - 1 = 0; below the lower band it makes -2, hence -1
    // for the family.
    raw.push_back(比较数值(last, boll->中轨));
    if (last > boll->上轨) raw.push_back(-1);
    if (last < boll->下轨) raw.push_back(-1);
  }
  votes.加入("BOLL", raw);
  raw.clear();
  std::optional<double> longest_bias;
  int longest_period = 0;
  for (int period : p.bias_periods) {
    const auto bias = VelquaAI指标共振_文件::末值::BIAS(closes, period);
    if (!bias) continue;
    // A BIAS within 15 either way votes +1, one beyond 25 votes -1, and one of 20 stays at 0.
    raw.push_back(std::fabs(*bias) <= 15 ? 1 : (*bias > 25 || *bias < -25) ? -1 : 0);
    if (period > longest_period) longest_period = period, longest_bias = bias;
  }
  votes.加入("BIAS全周期", raw);
  const double cci = VelquaAI指标共振_文件::末值::CCI(lines, p.cci_period).value_or(0.0);
  // A missing CCI was read as 0, so the family still counts, with a neutral vote.
  votes.加入("CCI", {cci > 0 ? 1 : cci < -100 ? -1 : 0});
  const QString extra = VelquaAI指标共振_文件::文("，BIAS ") +
                        format_fixed(longest_bias.value_or(0.0), 1) +
                        VelquaAI指标共振_文件::文("，CCI ") + format_fixed(cci, 1);
  return {VelquaAI指标共振_文件::按门槛(votes.合计(), 2), votes.说明("偏离组：", extra)};
}

组判断 判断转折指标组(K线视图 lines, const 自适应指标参数& p) {
  const auto closes = 技术指标计算器::收盘价(lines);
  VelquaAI指标共振_文件::族投票 votes;
  std::vector<int> raw;
  std::optional<double> shortest_rsi;
  int shortest_period = 0;
  for (int period : p.rsi_periods) {
    const auto rsi = VelquaAI指标共振_文件::末值::RSI(closes, period);
    if (!rsi) continue;
    const double v = *rsi;
    // Tested in this order: a value just above the oversold line still votes +1.
    if (p.rsi_oversold < v && v < p.rsi_overbought + 5) {
      // With the lines at 30 and 70, an RSI of 33 lands here, 77 stays neutral, and 30 or 80 votes
      // -1.
      raw.push_back(1);
    } else if (v >= p.rsi_overbought + 10 || v <= p.rsi_oversold + 5) {
      raw.push_back(-1);
    } else {
      raw.push_back(0);
    }
    if (!shortest_rsi || period < shortest_period) shortest_period = period, shortest_rsi = rsi;
  }
  votes.加入("RSI全周期", raw);
  const auto kdj = VelquaAI指标共振_文件::末值::KDJ(lines, p.kdj_rsv, p.kdj_k, p.kdj_d)
                       .value_or(VelquaAI指标共振_文件::末值::KDJ值{});
  // Because J is 3K - 2D, it lies above K when K lies above D, so this in effect asks whether K
  // leads D. Equality counts as +1.
  votes.加入("KDJ", {(kdj.J >= kdj.K && kdj.K >= kdj.D) ? 1
                     : (kdj.J < kdj.K && kdj.K < kdj.D) ? -1
                                                        : 0});
  const QString extra =
      VelquaAI指标共振_文件::文("，RSI ") + format_fixed(shortest_rsi.value_or(0.0), 1);
  return {VelquaAI指标共振_文件::按门槛(votes.合计(), 1), votes.说明("转折组：", extra)};
}

单窗口共振 计算单窗口指标共振(const QString& name, K线视图 lines, double boll_width,
                              double overbought, double oversold) {
  const auto p = 生成自适应指标参数(lines.size(), boll_width, overbought, oversold);
  // The order matters: the overheating test below reads trend, momentum and deviation as entries
  // 0, 1 and 2.
  const 组判断 groups[] = {判断趋势指标组(lines, p), 判断动量指标组(lines, p),
                           判断偏离指标组(lines, p), 判断转折指标组(lines, p)};
  int positive = 0, negative = 0;
  QStringList texts;
  for (const auto& g : groups) {
    positive += g.投票 > 0;
    negative += g.投票 < 0;
    texts.append(g.说明);
  }
  单窗口共振 out;
  out.过热 = groups[2].投票 == -1 && (groups[0].投票 == 1 || groups[1].投票 == 1);
  // Trend and momentum up, deviation down and turning neutral give 50 + 20 - 8 - 8 = 54, and such
  // an overheated window still votes +1. The group counts by themselves span 18 to 90, inside the
  // clamp.
  out.评分 = std::clamp(50.0 + positive * 10 - negative * 8 - (out.过热 ? 8 : 0), 10.0, 98.0);
  out.投票 = positive >= 2 && positive > negative   ? 1
             : negative >= 2 && negative > positive ? -1
                                                    : 0;
  const QString summary =
      VelquaAI指标共振_文件::文("内部参数 MA") + VelquaAI指标共振_文件::连接(p.ma_periods, "/") +
      VelquaAI指标共振_文件::文("，MACD") + QString::number(p.macd_fast) + u'/' +
      QString::number(p.macd_slow) + u'/' + QString::number(p.macd_signal) +
      VelquaAI指标共振_文件::文("，RSI") + VelquaAI指标共振_文件::连接(p.rsi_periods, "/");
  out.说明 = name + QString::number(lines.size()) + VelquaAI指标共振_文件::文("期：偏中") +
             QString::number(positive) + VelquaAI指标共振_文件::文("组、偏挂") +
             QString::number(negative) + VelquaAI指标共振_文件::文("组、投票") +
             format_signed(out.投票) + VelquaAI指标共振_文件::文("，") + summary +
             VelquaAI指标共振_文件::文("；") + texts.join(VelquaAI指标共振_文件::文("；"));
  return out;
}

VelquaAI规则维度::维度结果 评分指标分组共振(K线视图 recent, K线视图 main, K线视图 longest,
                                            double boll_width, double overbought, double oversold) {
  struct 窗口 {
    const char* name;
    K线视图 lines;
    double weight;
  };
  const 窗口 windows[] = {{"短窗", recent, 0.35}, {"中窗", main, 0.4}, {"长窗", longest, 0.25}};
  std::vector<double> scores;
  double weighted = 0.0, weights = 0.0;
  int votes[3] = {0, 0, 0};
  int hot = 0, positive = 0, negative = 0;
  QStringList evidence;
  for (int i = 0; i < 3; ++i) {
    // A skipped window keeps vote 0 and adds no weight. An absent long window therefore still
    // satisfies vl >= 0 in the three-window test.
    if (windows[i].lines.size() < 8) continue;
    const auto judged = 计算单窗口指标共振(VelquaAI指标共振_文件::文(windows[i].name),
                                           windows[i].lines, boll_width, overbought, oversold);
    scores.push_back(judged.评分);
    weighted += judged.评分 * windows[i].weight;
    weights += windows[i].weight;
    votes[i] = judged.投票;
    hot += judged.过热;
    positive += judged.投票 > 0;
    negative += judged.投票 < 0;
    evidence.append(judged.说明);
  }
  if (scores.empty()) {
    std::size_t first = 0;
    for (const auto& w : windows) {
      if (!w.lines.empty()) {
        first = w.lines.size();
        break;
      }
    }
    return {50,
            VelquaAI指标共振_文件::文("中性"),
            VelquaAI指标共振_文件::文("K线数量偏少，指标分组共振暂按中性处理。"),
            {VelquaAI指标共振_文件::文("K线数量 ") + QString::number(first)}};
  }
  const double spread = VelquaAI规则维度::总体标准差(scores);
  // Dividing by the weights actually used makes up for skipped windows: short 60 and middle 50
  // alone give 41 / 0.75, about 54.7. Disagreement costs a quarter of the spread beyond 12, up to
  // 10 points, so a spread of 20 costs 2.
  double raw = weighted / weights - std::min(10.0, std::max(0.0, spread - 12) * 0.25);
  const int vs = votes[0], vm = votes[1], vl = votes[2];
  const bool three = vs > 0 && vm > 0 && vl >= 0;
  const bool turning = vs < 0 && vm > 0;
  if (three) {
    raw += 6;
  } else if (vs > 0 && vm < 0) {
    raw -= 10;
  } else if (turning) {
    raw -= 14;
  }
  // One, two or three overheated windows cost 8, 16 or 18 points. The next line takes 6 more when
  // the short window votes up without the middle one.
  if (hot > 0) raw -= std::min(18, hot * 8);
  if (hot > 0 && vs > 0 && vm <= 0) raw -= 6;

  VelquaAI规则维度::维度结果 out;
  out.原始分 = raw;
  const auto set = [&](const char* tendency, const char* sentence) {
    out.倾向 = VelquaAI指标共振_文件::文(tendency);
    out.说明 = VelquaAI指标共振_文件::文(sentence);
  };
  // Tested first, so overheating hides a simultaneous 短窗拐头 although both deductions were applied.
  // If neither the short nor the middle window votes up, the label comes from the votes below,
  // while the evidence further down still reports the overheating.
  if (hot > 0 && (vs > 0 || vm > 0)) {
    set("过热追尾", "指标方向仍偏强，但偏离组提示过热，本轮会作为追尾拦截信号参与风险扣分。");
  } else if (turning) {
    set("短窗拐头", "中窗仍有延续，但短窗指标已经转弱，本轮会降级推荐优先级。");
  } else if (three) {
    set("三窗共振", "短窗启动、中窗延续且长窗不弱，指标层确认热势质量通过。");
  } else if (vs > 0 && vm >= 0) {
    set("启动观察", "短窗指标偏强，中长窗尚未明显转弱，适合继续观察。");
  } else if (positive > negative) {
    set("偏中共振", "多层指标整体偏正，但仍需结合热势窗口和样本可信度。");
  } else if (negative > positive) {
    set("偏挂", "多层指标整体偏弱，推荐强度需要打折。");
  } else {
    set("中性", "短中长指标方向分歧，暂不把形态作为主要依据。");
  }
  if (hot > 0) {
    evidence.append(VelquaAI指标共振_文件::文("共振门槛：过热追尾，进入风险拦截"));
  } else if (turning) {
    evidence.append(VelquaAI指标共振_文件::文("共振门槛：短窗拐头，推荐降级"));
  } else if (three) {
    evidence.append(VelquaAI指标共振_文件::文("共振门槛：三窗确认，热势质量通过"));
  }
  evidence.append(VelquaAI指标共振_文件::文("窗口分歧 ") + format_fixed(spread, 1) +
                  VelquaAI指标共振_文件::文("，过热窗口 ") + QString::number(hot));
  out.证据列表 = std::move(evidence);
  return out;
}

}  // namespace VelquaAI指标共振
