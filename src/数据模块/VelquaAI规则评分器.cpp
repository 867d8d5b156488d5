/*
 * Scores each chart of a group from its hit history and returns one recommendation together with
 * the ranking of all scored charts. 生成推荐结果 calls 计算单图推荐结果 per chart, which turns the bars into
 * hits, windows and momentum lines, weighs ten dimension scores and subtracts risk. The helpers in
 * VelquaAI评分规则 keep no state and work on the hits and bars they are handed. The scorer itself
 * holds the hit rule, the chart settings and the lottery context; that context shapes the windows,
 * so configure_scoring_context has to run before scoring.
 */
#include "数据模块/VelquaAI规则评分器.h"

#include "common/py_math.h"
#include "数据模块/VelquaAI指标共振.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace VelquaAI规则评分器_文件 {

using namespace VelquaAI规则维度;
using py_math::format_fixed;
using py_math::format_percent;
using py_math::round_half_even;

QString 文(const char* text) { return QString::fromUtf8(text); }

double 三位(double v) { return round_half_even(v, 3); }
double 六位(double v) { return round_half_even(v, 6); }

// Null when the name is absent; the threshold check treats a missing sample or quality item like
// the worst score.
const VelquaAI评分项* 查找评分项(const std::vector<VelquaAI评分项>& items, const char* name) {
  for (const auto& item : items) {
    if (item.名称 == 文(name)) return &item;
  }
  return nullptr;
}

struct 门槛 {
  double 扣分 = 0.0;
  QStringList 说明;
};

// Reads the finished items, so it can run only after all dimensions are scored. The worst case
// adds 8, 10 and 7 to 25 and is cut to 22. A note does not always mean a deduction: 三窗共振 in a hot
// state adds its text without points.
门槛 计算质量与共振门槛扣分(const std::vector<VelquaAI评分项>& items, const QString& heat) {
  门槛 out;
  const auto add = [&](double points, const char* note) {
    out.扣分 += points;
    out.说明.append(文(note));
  };
  const auto* sample = 查找评分项(items, "样本充分度");
  if (!sample || sample->原始分 <= 30) {
    add(8, "样本门槛不足");
  } else if (sample->原始分 <= 50) {
    add(4, "样本门槛偏弱");
  }
  const auto* quality = 查找评分项(items, "数据质量");
  if (!quality || quality->原始分 <= 30) {
    add(10, "数据门槛风险");
  } else if (quality->原始分 <= 50) {
    add(4, "数据轻微缺口");
  }
  if (const auto* resonance = 查找评分项(items, "指标分组共振")) {
    const QString& tendency = resonance->倾向;
    if (tendency == 文("过热追尾")) {
      add(7, "指标共振提示过热追尾");
    } else if (tendency == 文("短窗拐头")) {
      add(6, "指标共振提示短窗拐头");
    } else if (tendency == 文("偏挂")) {
      add(3, "指标共振偏弱");
    } else if (tendency == 文("三窗共振") && (heat == 文("热势启动") || heat == 文("热势延续"))) {
      out.说明.append(文("指标共振确认热势"));
    }
  }
  out.扣分 = std::min(22.0, out.扣分);
  return out;
}

// Adds independent penalties for volatility, long omission, long hit streak, thin history and
// overheated windows, capped at 30 in total. Here r is the current omission in periods, n the
// number of bars and k the hits in a row at the end.
double 计算风险扣分(K线视图 main_momentum, double r, std::size_t n, double P,
                    const std::vector<窗口观察>& obs, long long k) {
  double risk = 0.0;
  const double v = VelquaAI评分规则::计算波动倍率(main_momentum);
  if (v > 2.8) {
    risk += 12;
  } else if (v > 2.0) {
    risk += 8;
  } else if (v > 1.4) {
    risk += 4;
  }
  // Grows with the omission: 4 periods cost (4 - 3) * 3 + 3 = 6 points, and the cap of 8 is
  // reached near 4.67.
  if (r > 3.0) {
    risk += std::min(8.0, (r - 3) * 3 + 3);
  } else if (r > 2.4) {
    risk += 3;
  }
  const bool finite = std::isfinite(P);
  if (finite && k > 0) {
    // The tolerated streak is the rounded period, at least 2. With a period of 3, four hits in a
    // row cost 5 points and five cost 8, the cap.
    const double t = std::max(2.0, round_half_even(P, 0));
    if (static_cast<double>(k) > t) risk += std::min(8.0, (static_cast<double>(k) - t) * 3 + 2);
  }
  if (finite) {
    // Counts how many theoretical periods the history covers: 40 bars at period 10 are 4 and cost
    // 5 points. An infinite period has no such count and costs a flat 8.
    const double c = static_cast<double>(n) / P;
    if (c < 5) {
      risk += 5;
    } else if (c < 10) {
      risk += 2;
    }
  } else {
    risk += 8;
  }
  if (!obs.empty()) {
    // Observations come sorted by window size, so front is the shortest and back the longest. With
    // a single window all three deviations are equal and the gap test below cannot fire.
    const double z0 = obs.front().z值, d0 = obs.front().偏差率;
    const double d1 = obs.size() > 1 ? obs[1].偏差率 : d0;
    const double dL = obs.back().偏差率;
    if (z0 >= 2.8) {
      risk += std::min(10.0, (z0 - 2.8) * 4 + 4);
    } else if (z0 >= 2.4 && d0 >= 0.45) {
      risk += std::min(6.0, (z0 - 2.4) * 3 + 3);
    }
    // These three tests overlap on purpose of the sum: deviations of 0.7, -0.1 and -0.4 from short
    // to long meet all of them and add 15.
    if (d0 - dL >= 1.0 && d0 >= 0.6) risk += 4;
    if (d0 >= 0.45 && d1 <= 0.05) risk += 5;
    if (d0 >= 0.35 && d1 < 0 && dL <= 0) risk += 6;
  }
  return std::min(30.0, risk);
}

// One bad sign is enough for 高, while 低 needs all four conditions at once. The high test comes
// first, so a calm chart with a score below 45 is still 高.
QString 判断风险等级(double v, double r, double score, double risk) {
  if (v >= 2.5 || r >= 3.0 || score < 45 || risk >= 10) return 文("高");
  if (v <= 1.2 && score >= 85 && r <= 2.0 && risk <= 2) return 文("低");
  return 文("中");
}

// Overload is reported whatever the score. A hot state is named only from 78 points; at 70 the
// same chart reads 重点跟踪.
QString 判断倾向(const QString& heat, double score) {
  if (heat == 文("热势过载")) return 文("热势过载观察");
  if (score >= 78 && (heat == 文("热势启动") || heat == 文("热势延续"))) return heat;
  if (heat == 文("冷态观察")) return 文("冷态辅助观察");
  if (score >= 68) return 文("重点跟踪");
  return 文("普通观察");
}

QString 整数分(double score) {
  return QString::number(static_cast<long long>(round_half_even(score, 0)));
}

// The reading of a theoretical-period key figure in the ranking.
double 理论周期读数(const VelquaAI关键数据& data) {
  // Reads back what 计算单图推荐结果 stored: a number for a finite period, the text 无穷 for an infinite
  // one. A missing key or unreadable text becomes 0.
  const auto* value = data.查找(文("理论周期"));
  if (!value) return 0.0;
  if (const auto* d = std::get_if<double>(value)) return *d;
  if (const auto* n = std::get_if<long long>(value)) return static_cast<double>(*n);
  if (const auto* t = std::get_if<QString>(value)) {
    if (*t == 文("无穷")) return INFINITY;
    bool ok = false;
    const double d = t->toDouble(&ok);
    return ok ? d : 0.0;
  }
  return 0.0;
}

// Accepts only a stored long long; a double or text under the key reads as 0, just like a missing
// key.
long long 整数读数(const VelquaAI关键数据& data, const char* key) {
  const auto* value = data.查找(文(key));
  if (const auto* n = value ? std::get_if<long long>(value) : nullptr) return *n;
  return 0;
}

}  // namespace VelquaAI规则评分器_文件

// A name absent from the map weighs 0, so an incomplete table switches the missing dimensions off.
double 读取权重(const VelquaAI权重映射& weights, const QString& name) {
  for (const auto& [key, value] : weights) {
    if (key == name) return value;
  }
  return 0.0;
}

// The order matters as much as the numbers: 维度名称列表 takes it over, and the ten raw results in
// 计算单图推荐结果 are matched to these names by index. The weights total 100, so with them ten full
// scores give a base score of 100.
const VelquaAI权重映射& VelquaAI规则评分器::内置启用权重() {
  static const VelquaAI权重映射 weights = {{VelquaAI规则评分器_文件::文("周期位置分位"), 4},
                                           {VelquaAI规则评分器_文件::文("多窗口冷热偏差"), 19},
                                           {VelquaAI规则评分器_文件::文("命中间隔稳定"), 13},
                                           {VelquaAI规则评分器_文件::文("连中连挂状态"), 8},
                                           {VelquaAI规则评分器_文件::文("多周期一致性"), 15},
                                           {VelquaAI规则评分器_文件::文("指标分组共振"), 14},
                                           {VelquaAI规则评分器_文件::文("近期形态质量"), 12},
                                           {VelquaAI规则评分器_文件::文("样本充分度"), 7},
                                           {VelquaAI规则评分器_文件::文("偏离显著性"), 2},
                                           {VelquaAI规则评分器_文件::文("数据质量"), 6}};
  return weights;
}

const QStringList& VelquaAI规则评分器::维度名称列表() {
  static const QStringList names = [] {
    QStringList out;
    for (const auto& [name, weight] : 内置启用权重()) out.append(name);
    return out;
  }();
  return names;
}

// Both arguments may be empty: without a rule the default rule decides hits, and without settings
// 参数配置 loads them on first use.
VelquaAI规则评分器::VelquaAI规则评分器(命中规则 rule,
                                       std::shared_ptr<const 趋势K线参数配置> settings)
    : m_rule(std::move(rule)), m_settings(std::move(settings)) {}

// Clamps before narrowing, so a negative frequency becomes 0 and a value beyond int cannot wrap.
void VelquaAI规则评分器::configure_scoring_context(const QString& code, const QString& name,
                                                   long long seconds) {
  m_lottery_code = code;
  m_lottery_name = name;
  m_frequency_seconds = static_cast<int>(std::clamp<long long>(seconds, 0, INT32_MAX));
}

AIScoringWindowProfile VelquaAI规则评分器::build_scoring_window_profile(double period,
                                                                        long long available) const {
  return m_policy.build_profile(m_lottery_code, m_lottery_name, period, available,
                                m_frequency_seconds);
}

bool VelquaAI规则评分器::判断命中(const 彩票K线& line) {
  return m_rule ? m_rule(line) : m_default_rule(line);
}

const 趋势K线参数配置& VelquaAI规则评分器::参数配置() {
  // Loaded on the first pass, not in the constructor (no I/O there).
  if (!m_settings) m_settings = std::make_shared<const 趋势K线参数配置>(加载趋势K线参数配置());
  return *m_settings;
}

// Only a single digit gets the prefix: 7 becomes 胆码7, while 17 stays as it is.
QString VelquaAI规则评分器::默认推荐目标(const VelquaAI图表标签& label) {
  const QString text = 图表标签文本(label);
  if (text.size() == 1 && text[0].isDigit()) return VelquaAI规则评分器_文件::文("胆码") + text;
  return text;
}

// Four periods, held between 6 and 60 and then limited to the bars available. A period of 10 wants
// 40 bars and gets 25 if there are no more; an infinite period wants 60.
int VelquaAI规则评分器::估算近期窗口(double period, std::size_t available) {
  const int wanted =
      std::isfinite(period)
          ? static_cast<int>(std::clamp(py_math::round_half_even(period * 4, 0), 6.0, 60.0))
          : 60;
  return static_cast<int>(std::min<std::size_t>(wanted, available));
}

// Builds exactly one hit flag per line, the alignment that the shared function relies on when it
// indexes both together.
彩票K线列表 VelquaAI规则评分器::_生成理论周期动能K线(K线视图 lines, double P) {
  std::vector<char> hits;
  hits.reserve(lines.size());
  for (const auto& line : lines) hits.push_back(判断命中(line) ? 1 : 0);
  return VelquaAI评分规则::生成理论周期动能K线(lines, hits, P);
}

namespace VelquaAI评分规则 {

using namespace VelquaAI规则维度;
using py_math::format_fixed;
using py_math::format_percent;
using py_math::round_half_even;

// A hit raises the running value by P - 1 and a miss lowers it by 1, so hits at the theoretical
// rate bring it back to its level: at period 10, one hit and nine misses give 9 - 9 = 0. The hits
// must cover every line. No lines or a non-finite period yield an empty list.
彩票K线列表 生成理论周期动能K线(K线视图 lines, 命中序列 hits, double P) {
  彩票K线列表 out;
  if (lines.empty() || !std::isfinite(P)) return out;
  const double step = std::max(1.000001, P) - 1;
  out.reserve(lines.size());
  double running = 0.0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Copies the source bar and replaces only its four prices. Each bar opens at the previous
    // close, so its height is the step of that draw: P - 1 for a hit, 1 for a miss.
    彩票K线 bar = lines[i];
    bar.open = running;
    running += hits[i] ? step : -1.0;
    bar.close = running;
    bar.high = std::max(bar.open, bar.close);
    bar.low = std::min(bar.open, bar.close);
    out.push_back(std::move(bar));
  }
  return out;
}

// Compares hits with theory over several tails of the history. Windows are raised to at least 8
// and cut to the history, and equal sizes merge: with 20 hits, 5, 12 and 40 become 8, 12 and 20.
std::vector<窗口观察> 计算多窗口观察(命中序列 hits, double P, std::initializer_list<int> windows) {
  std::vector<窗口观察> out;
  if (hits.empty()) return out;
  const int length = static_cast<int>(hits.size());
  std::vector<int> sizes;
  for (int w : windows) {
    if (w <= 0) continue;
    const int size = std::min(length, std::max(8, w));
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  // Callers take the first entry as the shortest window and the last as the longest.
  std::sort(sizes.begin(), sizes.end());
  const bool finite = std::isfinite(P);
  for (int w : sizes) {
    窗口观察 o;
    o.窗口 = w;
    o.命中 = static_cast<int>(std::count(hits.end() - w, hits.end(), 1));
    o.理论参考 = finite ? w / P : 0.0;
    if (o.理论参考 > 0) {
      // For 40 draws at period 10 the reference is 4 and the variance 3.6, so 8 hits give z of
      // about 2.11 and a deviation of 1.0. The clamps keep the variance above zero for a period
      // close to 1.
      const double p = std::clamp(1.0 / std::max(P, 1.000001), 0.000001, 0.999999);
      const double variance = std::max(w * p * (1 - p), 0.000001);
      o.z值 = (o.命中 - o.理论参考) / std::sqrt(variance);
      // The divisor of at least 1 tames tiny expectations: one hit in 8 draws at period 100 gives
      // 0.92 instead of 11.5.
      o.偏差率 = (o.命中 - o.理论参考) / std::max(1.0, o.理论参考);
    }
    out.push_back(o);
  }
  return out;
}

// Average bar height of the last 30 bars over that of all bars. On a momentum line hits make the
// tall bars when the period is above 2, so a recent cluster of hits raises the ratio. With 30 bars
// or fewer both averages cover the same bars.
double 计算波动倍率(K线视图 momentum) {
  if (momentum.empty()) return 1.0;
  std::vector<double> amplitudes;
  amplitudes.reserve(momentum.size());
  for (const auto& k : momentum) amplitudes.push_back(std::max(0.0, k.high - k.low));
  const double overall = std::max(均值(amplitudes), 0.000001);
  const std::size_t tail = std::min<std::size_t>(30, amplitudes.size());
  const double recent = 均值(std::span<const double>(amplitudes).subspan(amplitudes.size() - tail));
  return recent / overall;
}

// The order sets the priority: one window with z of 2.8 means overload even if all windows are
// hot. 热势延续 needs every window at 0.12 or more, 热势启动 only a hot shortest window and a mean that is
// not negative.
QString 判断热势状态(const std::vector<窗口观察>& obs) {
  if (obs.empty()) return VelquaAI规则评分器_文件::文("样本观察");
  double max_z = -INFINITY, sum = 0.0;
  bool all_hot = true;
  int cold = 0;
  for (const auto& o : obs) {
    max_z = std::max(max_z, o.z值);
    sum += o.偏差率;
    all_hot = all_hot && o.偏差率 >= 0.12;
    cold += o.偏差率 <= -0.12;
  }
  if (max_z >= 2.8) return VelquaAI规则评分器_文件::文("热势过载");
  if (all_hot) return VelquaAI规则评分器_文件::文("热势延续");
  if (obs.front().偏差率 >= 0.2 && sum / static_cast<double>(obs.size()) >= 0) {
    return VelquaAI规则评分器_文件::文("热势启动");
  }
  // With three windows two cold ones suffice; with a single window this state is out of reach,
  // since at least two are required.
  if (cold >= std::max(2, static_cast<int>(obs.size()) - 1))
    return VelquaAI规则评分器_文件::文("冷态观察");
  return VelquaAI规则评分器_文件::文("正常波动");
}

}  // namespace VelquaAI评分规则

// Scores one chart from its bars. Later steps depend on earlier ones: the period fixes the
// windows, the windows fix hits and momentum, those feed the dimensions, and the finished items
// feed the deductions.
VelquaAI推荐结果 VelquaAI规则评分器::计算单图推荐结果(
    const VelquaAI图表标签& label, const 彩票K线列表& lines, double period, long long bets,
    const QString& position, const QString& trend, const QString& latest,
    const std::function<QString(const VelquaAI图表标签&)>& formatter,
    std::vector<VelquaAI排序项> ranking) {
  const 趋势K线参数配置& settings = 参数配置();

  // 1. The period: given, else estimated from every K-line given.
  double P = 0.0;
  // Zero or less means the period is not given. The estimate is bars per hit, 200 bars with 25
  // hits giving 8, and no hit at all makes it infinite. The floor just above 1 keeps the value of
  // a hit, P - 1, positive.
  if (period > 0) {
    P = std::max(1.000001, period);
  } else {
    long long hits = 0;
    for (const auto& line : lines) hits += 判断命中(line);
    P = hits > 0 ? std::max(1.000001, static_cast<double>(lines.size()) / hits) : INFINITY;
  }
  const bool finite = std::isfinite(P);
  const double divisor = std::max(P, 0.000001);

  // 2.-4. Windows, hit sequences and omissions.
  const auto profile = build_scoring_window_profile(P, static_cast<long long>(lines.size()));
  // The windows are views over the tails of `lines` and of the long momentum
  // list; both outlive every dimension call below, which keeps nothing.
  const K线视图 long_list = K线视图(lines).last(static_cast<std::size_t>(profile.long_periods));
  // The cap keeps the unsigned subtractions for the hit tails below from wrapping around.
  const std::size_t main_size = std::min<std::size_t>(profile.main_periods, long_list.size());
  const std::size_t recent_size = std::min<std::size_t>(profile.recent_periods, long_list.size());
  std::vector<char> hits;
  hits.reserve(long_list.size());
  for (const auto& line : long_list) hits.push_back(判断命中(line) ? 1 : 0);
  // These are views into hits, aligned bar for bar with long_list, so hits must not be changed
  // from here on.
  const VelquaAI规则维度::命中序列 long_hits(hits);
  const VelquaAI规则维度::命中序列 main_hits = long_hits.subspan(hits.size() - main_size);
  const VelquaAI规则维度::命中序列 recent_hits = long_hits.subspan(hits.size() - recent_size);

  // Records the length of the miss run at every bar: miss, miss, hit, miss gives 1, 2, 0, 1. The
  // last entry is the current omission.
  std::vector<int> omissions;
  omissions.reserve(hits.size());
  int run = 0;
  for (char hit : hits) {
    run = hit ? 0 : run + 1;
    omissions.push_back(run);
  }
  const long long current_miss = omissions.empty() ? 0 : omissions.back();
  // Counts back from the newest bar to the first miss, so this and the current omission are never
  // both above zero.
  long long tail_hits = 0;
  for (auto it = hits.rbegin(); it != hits.rend() && *it; ++it) ++tail_hits;

  // 5. Recent counts against theory.
  const long long recent_hit_count = std::count(recent_hits.begin(), recent_hits.end(), 1);
  // With 40 recent bars and a period of 8 the theory expects 5 hits. An infinite period sets both
  // this and the omission ratio to 0.
  const double reference = finite ? static_cast<double>(recent_size) / divisor : 0.0;
  const double miss_ratio = finite ? static_cast<double>(current_miss) / divisor : 0.0;

  // 6.-8. Momentum tails continue the long list's running value.
  const 彩票K线列表 long_momentum = _生成理论周期动能K线(long_list, P);
  // The momentum list is empty for an infinite period, so the size is limited again and the view
  // comes out empty.
  const auto tail = [&](std::size_t size) {
    return K线视图(long_momentum).last(std::min(size, long_momentum.size()));
  };
  const K线视图 main_momentum = tail(main_size);
  const K线视图 recent_momentum = tail(recent_size);
  const auto observations = VelquaAI评分规则::计算多窗口观察(
      long_hits, P, {profile.recent_periods, profile.main_periods, profile.long_periods});
  const double base_risk = VelquaAI规则评分器_文件::计算风险扣分(
      main_momentum, miss_ratio, long_list.size(), P, observations, tail_hits);

  // 9.-10. The ten dimensions, in order.
  const VelquaAI规则维度::维度结果 raw[] = {
      VelquaAI规则维度::评分周期位置分位(P, current_miss, miss_ratio, omissions),
      VelquaAI规则维度::评分多窗口冷热偏差(observations),
      VelquaAI规则维度::评分命中间隔稳定(long_hits, P),
      VelquaAI规则维度::评分连中连挂状态(long_hits, P),
      VelquaAI规则维度::评分多周期一致性(main_hits, P),
      VelquaAI指标共振::评分指标分组共振(recent_momentum, main_momentum, long_momentum,
                                         settings.BOLL.宽度, settings.RSI.超买线,
                                         settings.RSI.超卖线),
      VelquaAI规则维度::评分近期形态质量(recent_momentum),
      VelquaAI规则维度::评分样本充分度(long_list, P),
      VelquaAI规则维度::评分偏离显著性(recent_hits, P),
      VelquaAI规则维度::评分数据质量(long_list, P),
  };
  std::vector<VelquaAI评分项> items;
  // Sums the rounded weighted scores, so the items shown add up to the base score. A raw score of
  // 80 at weight 19 contributes 15.2.
  double base_score = 0.0;
  for (std::size_t i = 0; i < std::size(raw); ++i) {
    const QString& name = 维度名称列表()[static_cast<qsizetype>(i)];
    const double weight = 读取权重(当前启用权重, name);
    const double clamped = std::clamp(raw[i].原始分, 0.0, 100.0);
    VelquaAI评分项 item{name,
                        weight,
                        VelquaAI规则评分器_文件::三位(clamped),
                        VelquaAI规则评分器_文件::三位(clamped * weight / 100),
                        VelquaAI规则评分器_文件::文("已启用"),
                        raw[i].倾向,
                        raw[i].说明,
                        raw[i].证据列表};
    base_score += item.加权分;
    items.push_back(std::move(item));
  }

  // 11.-16. Deductions, score, grade and texts.
  const QString heat = VelquaAI评分规则::判断热势状态(observations);
  const VelquaAI规则评分器_文件::门槛 threshold =
      VelquaAI规则评分器_文件::计算质量与共振门槛扣分(items, heat);
  // Base risk and threshold together could reach 52, but at most 35 points are taken off. The
  // score cannot go below 0: a base of 30 with a risk of 35 ends at 0.
  const double risk = std::min(35.0, base_risk + threshold.扣分);
  const double score = VelquaAI规则评分器_文件::三位(std::clamp(base_score - risk, 0.0, 100.0));
  const double volatility = VelquaAI评分规则::计算波动倍率(main_momentum);
  const QString grade = VelquaAI规则评分器_文件::判断风险等级(volatility, miss_ratio, score, risk);

  QString reason = VelquaAI规则评分器_文件::文("最新期") + latest +
                   VelquaAI规则评分器_文件::文("，热势状态：") + heat +
                   VelquaAI规则评分器_文件::文("；近") + QString::number(recent_size) +
                   VelquaAI规则评分器_文件::文("期命中") + QString::number(recent_hit_count) +
                   VelquaAI规则评分器_文件::文("次，理论参考约") +
                   py_math::format_fixed(reference, 1) + VelquaAI规则评分器_文件::文("次");
  if (!observations.empty()) {
    // Labels go by position in ascending size, so when equal windows were merged into two they
    // read 短窗 and 中窗.
    static const char* const names[] = {"短窗", "中窗", "长窗"};
    QStringList pieces;
    for (std::size_t i = 0; i < observations.size() && i < 3; ++i) {
      pieces.append(VelquaAI规则评分器_文件::文(names[i]) + QString::number(observations[i].窗口) +
                    VelquaAI规则评分器_文件::文("期热偏差") +
                    py_math::format_percent(observations[i].偏差率, 0, true));
    }
    reason += VelquaAI规则评分器_文件::文("；") + pieces.join(VelquaAI规则评分器_文件::文("，"));
  }
  if (!threshold.说明.isEmpty())
    reason += VelquaAI规则评分器_文件::文("；门槛：") +
              threshold.说明.join(VelquaAI规则评分器_文件::文("；"));

  QString prediction = VelquaAI规则评分器_文件::文("综合评分") +
                       VelquaAI规则评分器_文件::整数分(score) +
                       VelquaAI规则评分器_文件::文("，风险") + grade +
                       VelquaAI规则评分器_文件::文("，风险扣分") + py_math::format_fixed(risk, 1);
  if (heat == VelquaAI规则评分器_文件::文("热势过载")) {
    prediction += VelquaAI规则评分器_文件::文("。当前更像热度冲高后的追尾风险，建议谨慎观察。");
  } else if (heat == VelquaAI规则评分器_文件::文("热势启动") ||
             heat == VelquaAI规则评分器_文件::文("热势延续")) {
    prediction += VelquaAI规则评分器_文件::文("。下一期以热势是否延续为主，不按冷久回补理解。");
  } else if (heat == VelquaAI规则评分器_文件::文("冷态观察")) {
    prediction += VelquaAI规则评分器_文件::文("。当前偏冷只作为观察，等待冷转热再提高优先级。");
  } else {
    prediction += VelquaAI规则评分器_文件::文("。下一期保持跟踪观察，适合与其它条件一起交叉验证。");
  }

  VelquaAI关键数据 data;
  // Integers are stored as long long because 整数读数 accepts nothing else. The ranking later looks up
  // 当前遗漏 and 理论周期 by these exact keys, and a key renamed only here would silently rank as 0.
  const auto whole = [](auto v) { return VelquaAI关键数据值(static_cast<long long>(v)); };
  const auto theory_hits = [&](int window) {
    return finite ? VelquaAI规则评分器_文件::三位(window / divisor) : 0.0;
  };
  // An infinite period is stored as text, since JSON has no number for infinity.
  data.设置(VelquaAI规则评分器_文件::文("理论周期"),
            finite ? VelquaAI关键数据值(VelquaAI规则评分器_文件::六位(P))
                   : VelquaAI关键数据值(VelquaAI规则评分器_文件::文("无穷")));
  data.设置(VelquaAI规则评分器_文件::文("当前遗漏"), whole(current_miss));
  data.设置(VelquaAI规则评分器_文件::文("遗漏倍率"), VelquaAI规则评分器_文件::六位(miss_ratio));
  data.设置(VelquaAI规则评分器_文件::文("窗口期数"), whole(recent_size));
  data.设置(VelquaAI规则评分器_文件::文("近期命中"), whole(recent_hit_count));
  data.设置(VelquaAI规则评分器_文件::文("理论参考"), VelquaAI规则评分器_文件::六位(reference));
  data.设置(VelquaAI规则评分器_文件::文("波动倍率"), VelquaAI规则评分器_文件::六位(volatility));
  data.设置(VelquaAI规则评分器_文件::文("基础风险扣分"), VelquaAI规则评分器_文件::三位(base_risk));
  data.设置(VelquaAI规则评分器_文件::文("门槛扣分"), VelquaAI规则评分器_文件::三位(threshold.扣分));
  data.设置(VelquaAI规则评分器_文件::文("门槛说明"),
            threshold.说明.isEmpty() ? VelquaAI规则评分器_文件::文("门槛通过")
                                     : threshold.说明.join(VelquaAI规则评分器_文件::文("；")));
  data.设置(VelquaAI规则评分器_文件::文("末端连中"), whole(tail_hits));
  data.设置(VelquaAI规则评分器_文件::文("风险扣分"), VelquaAI规则评分器_文件::三位(risk));
  data.设置(VelquaAI规则评分器_文件::文("基础评分"), VelquaAI规则评分器_文件::三位(base_score));
  data.设置(VelquaAI规则评分器_文件::文("评分窗口模式"), profile.mode);
  data.设置(VelquaAI规则评分器_文件::文("开奖频率秒"), whole(profile.frequency_seconds));
  // The three window entries are the lengths the profile asked for, whereas 窗口期数 above is the
  // number of recent bars really used.
  data.设置(VelquaAI规则评分器_文件::文("近期窗口"), whole(profile.recent_periods));
  data.设置(VelquaAI规则评分器_文件::文("主评分窗口"), whole(profile.main_periods));
  data.设置(VelquaAI规则评分器_文件::文("长期窗口"), whole(profile.long_periods));
  data.设置(VelquaAI规则评分器_文件::文("近期理论命中数"), theory_hits(profile.recent_periods));
  data.设置(VelquaAI规则评分器_文件::文("主窗口理论命中数"), theory_hits(profile.main_periods));
  data.设置(VelquaAI规则评分器_文件::文("长期理论命中数"), theory_hits(profile.long_periods));

  VelquaAI推荐结果 out;
  out.图表标签 = label;
  out.推荐目标 = formatter ? formatter(label) : 默认推荐目标(label);
  out.位置名称 = position;
  out.走势名称 = trend.isEmpty() ? VelquaAI规则评分器_文件::文("频率K线") : trend;
  out.注数 = std::max(0LL, bets);
  out.综合评分 = score;
  out.风险等级 = grade;
  out.倾向 = VelquaAI规则评分器_文件::判断倾向(heat, score);
  out.推荐理由 = std::move(reason);
  out.预测分析 = std::move(prediction);
  out.评分项列表 = std::move(items);
  out.关键数据 = std::move(data);
  out.排名列表 = std::move(ranking);
  return out;
}

// Gives no result when the group is empty or none of its charts has bars. The list pointers are
// dereferenced unchecked, so none may be null.
std::optional<VelquaAI推荐结果> VelquaAI规则评分器::生成推荐结果(
    const std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>>& charts,
    const VelquaAI评分参数& args) {
  if (charts.empty()) return std::nullopt;
  std::vector<VelquaAI推荐结果> results;
  for (const auto& [label, lines] : charts) {
    if (lines->empty()) continue;
    // Let the interface thread run between charts.
    if (!results.empty()) std::this_thread::yield();
    // A chart missing from the maps gets 0, which makes its period an estimate from its own bars
    // and its bet count 0.
    const double* period = 按标签查找(args.理论周期映射, label);
    const long long* bets = 按标签查找(args.单式注数映射, label);
    results.push_back(计算单图推荐结果(label, *lines, period ? *period : 0.0, bets ? *bets : 0,
                                       args.位置名称, args.走势名称, args.最新期,
                                       args.格式化推荐目标));
  }
  if (results.empty()) return std::nullopt;
  // Best score first; equal scores keep the order of the group, so the same input always selects
  // the same chart.
  std::stable_sort(results.begin(), results.end(),
                   [](const auto& a, const auto& b) { return a.综合评分 > b.综合评分; });
  // Built while all results are intact, because the chosen one is moved out further down.
  std::vector<VelquaAI排序项> ranking;
  for (const auto& r : results) {
    ranking.push_back({r.图表标签, r.推荐目标, r.综合评分, r.风险等级,
                       VelquaAI规则评分器_文件::整数读数(r.关键数据, "当前遗漏"),
                       VelquaAI规则评分器_文件::理论周期读数(r.关键数据)});
  }
  // The requested label must be a key of the group as it is: 7 does not name
  // a chart keyed "7" (the text forms serve the period and bet maps only).
  const bool requested_in_group =
      args.推荐标签 && std::any_of(charts.begin(), charts.end(), [&](const auto& chart) {
        return chart.first == *args.推荐标签;
      });
  const VelquaAI图表标签 target = requested_in_group ? *args.推荐标签 : results.front().图表标签;
  auto chosen = std::find_if(results.begin(), results.end(),
                             [&](const auto& r) { return r.图表标签 == target; });
  // A requested chart without bars belongs to the group but has no result; the best-scored chart
  // then takes its place.
  if (chosen == results.end()) chosen = results.begin();
  VelquaAI推荐结果 out = std::move(*chosen);
  out.排名列表 = std::move(ranking);
  out.待接入能力列表.clear();
  out.历史回测结果.reset();
  return out;
}
