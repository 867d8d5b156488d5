/*
 * Turns hit sequences, omission counts, window observations and K-lines into raw scores, each with
 * a tendency label, a sentence and evidence lines. The scorers don't call one another and can run
 * in any order; they share the formatting, statistics and probability helpers at the top. Each
 * first screens out unusable input with a fixed neutral or risk result, then computes its
 * measures, picks a label from ordered thresholds and attaches the measures as evidence. Hit
 * sequences run from oldest to newest, so "recent" means the back of the span. Weights are not
 * applied here, and the text cache, one per thread, is the only state kept between calls.
 */
#include "数据模块/VelquaAI规则评分维度.h"

#include "common/py_math.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace VelquaAI规则维度 {

using py_math::format_fixed;
using py_math::format_percent;

namespace VelquaAI规则评分维度_文件 {

// Every text here is one of this file's literals: each is decoded once per
// thread and shared after, instead of on every score.
const QString& 文(const char* text) {
  // Keyed by the pointer, not by the characters, so pass only string literals: a reused buffer
  // would get back the text first decoded at its address. Returned references survive later
  // insertions, because an unordered_map doesn't move its elements on rehash.
  thread_local std::unordered_map<const char*, QString> decoded;
  const auto [found, added] = decoded.try_emplace(text);
  if (added) found->second = QString::fromUtf8(text);
  return found->second;
}

// Most callers leave the evidence empty here and fill 证据列表 once the label is chosen, so evidence
// common to all branches is built in one place.
维度结果 结果(double raw, const char* tendency, const char* sentence, QStringList evidence = {}) {
  return {raw, 文(tendency), 文(sentence), std::move(evidence)};
}

// Walks back from the newest entry and stops at the first one that differs: 0,1,1 gives 2 for
// value 1 and 0 for value 0. An empty sequence gives 0. Entries must be exactly 0 or 1, since
// other non-zero values would match neither run.
long long 末端连续(命中序列 hits, char value) {
  long long run = 0;
  for (auto it = hits.rbegin(); it != hits.rend() && *it == value; ++it) ++run;
  return run;
}

// "{:.Nf}" ("{:+.Nf}") of the value appended in place: the evidence lines of
// every chart are built on each score, so without a temporary per number.
void 追加定点(QString& out, double value, int digits, bool plus = false) {
  // The stack buffer is sized for finite values with at most six decimals; everything else takes
  // the slower route through a temporary string.
  if (!std::isfinite(value) || digits > 6) {
    out += format_fixed(value, digits, plus);
    return;
  }
  char buffer[py_math::kFixedRoom + 6];
  const char* end = py_math::write_fixed(buffer, value, digits, plus);
  out.append(QLatin1StringView(buffer, end - buffer));
}

// A 64-bit value needs at most 20 characters including the sign, so the conversion can't run out
// of room and its error code isn't checked.
void 追加整数(QString& out, long long value) {
  char buffer[24];
  const auto end = std::to_chars(std::begin(buffer), std::end(buffer), value).ptr;
  out.append(QLatin1StringView(buffer, end - buffer));
}

// Chance of a hit in one issue, 1/P: a period of 10 gives 0.1. The bounds keep both p and 1 - p
// above zero, so a period of 1 or less gives 0.999999 and an infinite one 0.000001, and the
// variance and powers built on it don't collapse.
double 单期概率(double P) { return std::clamp(1.0 / std::max(P, 1.000001), 0.000001, 0.999999); }

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Callers must rule out an
// infinite period first, because casting a non-finite double to an integer is undefined.
long long 偶舍入整数(double value) {
  return static_cast<long long>(py_math::round_half_even(value, 0));
}

}  // namespace VelquaAI规则评分维度_文件

double 均值(std::span<const double> values) {
  if (values.empty()) return 0.0;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Divides by n rather than n - 1, so a single value has deviation 0 and 2, 4 give 1.
double 总体标准差(std::span<const double> values) {
  if (values.empty()) return 0.0;
  const double m = 均值(values);
  double squares = 0.0;
  for (double v : values) squares += (v - m) * (v - m);
  return std::sqrt(squares / static_cast<double>(values.size()));
}

维度结果 评分周期位置分位(double P, long long m, double r, std::span<const int> omissions) {
  if (!std::isfinite(P) || omissions.empty()) {
    return VelquaAI规则评分维度_文件::结果(0, "风险",
                                           "理论周期或历史遗漏序列无效，无法判断当前位置。");
  }
  // Ties count as below, so the quantile is the share of past omissions no longer than the current
  // one: with 0, 1, 2, 3 and m = 2 it is 0.75.
  const auto below = std::count_if(omissions.begin(), omissions.end(),
                                   [m](int v) { return static_cast<long long>(v) <= m; });
  const double q = static_cast<double>(below) / static_cast<double>(omissions.size());
  维度结果 out;
  // The order of the tests matters. A fresh hit and the ratio bands are settled first, so the
  // quantile decides only when r lies above 1 and below 3.
  if (m <= 0) {
    out = VelquaAI规则评分维度_文件::结果(
        58, "近端活跃", "最新期刚命中，周期位置只说明近端活跃，不单独当作必然连开。");
  } else if (r <= 0.5) {
    out = VelquaAI规则评分维度_文件::结果(
        56, "短挂观察", "当前遗漏仍短，说明近端没有明显冷却，可配合热势继续观察。");
  } else if (r <= 1.0) {
    out = VelquaAI规则评分维度_文件::结果(50, "正常位置",
                                          "当前遗漏接近理论正常区间，周期位置保持中性。");
  } else if (r >= 3.0) {
    // Falls 7 points per extra period beyond three: r = 3 gives 42, r = 4 gives 35, and from about
    // r = 5.6 it stays at 24.
    out = VelquaAI规则评分维度_文件::结果(
        42 - std::min(18.0, (r - 3) * 7), "极冷风险",
        "当前遗漏处在历史高位，但不再把极冷当主推理由，只作为风险和反转观察。");
  } else if (q >= 0.75) {
    out = VelquaAI规则评分维度_文件::结果(42, "偏冷观察",
                                          "当前遗漏在自身历史中偏高，只做辅助观察，不抬高主评分。");
  } else if (q >= 0.45) {
    out =
        VelquaAI规则评分维度_文件::结果(48, "中位观察", "当前遗漏处在历史中部区间，信号力度普通。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(
        52, "低分位", "当前遗漏处在偏低位置，说明近端仍有活跃痕迹，但需结合热势窗口确认。");
  }
  out.证据列表 = {VelquaAI规则评分维度_文件::文("当前遗漏 %1 期").arg(m),
                  VelquaAI规则评分维度_文件::文("历史分位 ") + format_percent(q),
                  VelquaAI规则评分维度_文件::文("遗漏倍率 ") + format_fixed(r, 2)};
  return out;
}

维度结果 评分多窗口冷热偏差(std::span<const 窗口观察> observations) {
  if (observations.empty())
    return VelquaAI规则评分维度_文件::结果(50, "中性", "样本不足，冷热偏差按中性处理。");
  // The deviations are also kept in percentage points, the scale on which the spread is weighted
  // and compared with 22.
  std::vector<double> d, d100;
  double max_z = -INFINITY, overload = 0.0;
  int hot = 0, cold = 0;
  for (const auto& o : observations) {
    d.push_back(o.偏差率);
    d100.push_back(o.偏差率 * 100);
    max_z = std::max(max_z, o.z值);
    // Each window adds 4 per unit of z above 2.4, so z = 3.4 adds 4; the sum over the windows is
    // capped at 18 when it is deducted.
    overload += std::max(0.0, o.z值 - 2.4) * 4;
    if (o.偏差率 >= 0.12) ++hot;
    if (o.偏差率 <= -0.12) ++cold;
  }
  const double mean = 均值(d);
  const double spread = 总体标准差(d100);
  // Expects the shortest window first and the longest last; a positive value means the recent end
  // runs hotter than the long view. Reordering the observations would change both the score and
  // the label.
  const double warming = d.front() - d.back();
  const int count = static_cast<int>(observations.size());
  // Example: deviations 0.3, 0.2, 0.1 with every z below 2.4 give mean 0.2 (+5.6), two hot windows
  // (+12), warming 0.2 (+2.4) and spread 8.2 (-2.0), so about 68.
  const double raw = 50 + mean * 28 + hot * 6 - cold * 5 + std::clamp(warming * 12, -10.0, 10.0) -
                     std::min(14.0, spread * 0.25) - std::min(18.0, overload);
  维度结果 out;
  // The label doesn't change raw, but the order does decide the label: a single window with z of
  // 2.8 or more wins even if all windows are hot.
  if (max_z >= 2.8) {
    out = VelquaAI规则评分维度_文件::结果(raw, "热势过载",
                                          "窗口命中明显高于理论，但短窗过热，需要防止追到尾巴。");
  } else if (hot == count && spread <= 22) {
    out = VelquaAI规则评分维度_文件::结果(raw, "热势延续",
                                          "短中长窗口都高于理论参考，热势延续信号较完整。");
  } else if (d.front() >= 0.2 && mean >= 0) {
    // Cold needs at least two windows, so a lone observation can't get this label; with three
    // windows, two are enough.
    out = VelquaAI规则评分维度_文件::结果(raw, "热势启动",
                                          "短窗开始高于理论，且整体没有转冷，适合列入优先观察。");
  } else if (cold >= std::max(2, count - 1)) {
    out = VelquaAI规则评分维度_文件::结果(raw, "冷态观察",
                                          "多个窗口低于理论参考，只作为冷态观察，不作为主推理由。");
  } else if (spread > 22) {
    out = VelquaAI规则评分维度_文件::结果(raw, "窗口分歧",
                                          "不同窗口结论差异较大，推荐强度需要打折。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(raw, "正常", "短中长窗口整体处于可解释波动范围。");
  }
  for (const auto& o : observations) {
    out.证据列表.append(QString::number(o.窗口) + VelquaAI规则评分维度_文件::文("期：命中") +
                        QString::number(o.命中) + VelquaAI规则评分维度_文件::文("，参考") +
                        format_fixed(o.理论参考, 1) + VelquaAI规则评分维度_文件::文("，热偏差") +
                        format_percent(o.偏差率, 0, true));
  }
  out.证据列表.append(VelquaAI规则评分维度_文件::文("热窗口 %1/%2").arg(hot).arg(count));
  out.证据列表.append(VelquaAI规则评分维度_文件::文("窗口分歧 ") + format_fixed(spread, 1));
  return out;
}

维度结果 评分命中间隔稳定(命中序列 hits, double P) {
  std::vector<double> gaps;
  long long previous = -1;
  // A gap is the index distance between neighbouring hits: hits at 2, 5 and 9 give 3 and 4. Misses
  // before the first hit and after the last belong to no gap, so the three gaps required below
  // mean four hits.
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (!hits[i]) continue;
    if (previous >= 0) gaps.push_back(static_cast<double>(static_cast<long long>(i) - previous));
    previous = static_cast<long long>(i);
  }
  const QString count_text = QString::number(gaps.size());
  if (gaps.size() < 3) {
    return VelquaAI规则评分维度_文件::结果(
        50, "样本偏少", "历史命中间隔太少，暂时只能按中性处理。",
        {VelquaAI规则评分维度_文件::文("命中间隔数量 ") + count_text});
  }
  const double g = 均值(gaps);
  // Dividing by the mean makes the spread comparable between charts with short and long periods.
  // Gaps 2, 4, 6 have mean 4 and deviation 1.63, so cv is 0.41 and the score before the period
  // check is about 72.9.
  const double cv = 总体标准差(gaps) / std::max(g, 0.000001);
  double raw = 90 - std::min(45.0, cv * 42);
  // Deducts for a mean gap far from P: a mean of 4 against P = 5 costs 3.2. An infinite period
  // must skip this, as infinity over infinity would turn the score into NaN.
  if (std::isfinite(P)) raw -= std::min(12.0, std::fabs(g - P) / P * 16);
  维度结果 out;
  if (cv <= 0.45) {
    out =
        VelquaAI规则评分维度_文件::结果(raw, "节奏稳定", "历史命中间隔比较均匀，评分可信度提高。");
  } else if (cv <= 0.9) {
    out = VelquaAI规则评分维度_文件::结果(raw, "节奏一般", "历史命中间隔有波动，但仍可作为参考。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(raw, "节奏离散",
                                          "历史命中间隔忽长忽短，单次推荐需要更谨慎。");
  }
  out.证据列表 = {VelquaAI规则评分维度_文件::文("平均间隔 ") + format_fixed(g, 1),
                  VelquaAI规则评分维度_文件::文("间隔离散 ") + format_fixed(cv, 2),
                  VelquaAI规则评分维度_文件::文("间隔数量 ") + count_text};
  return out;
}

维度结果 评分连中连挂状态(命中序列 hits, double P) {
  if (hits.empty()) return VelquaAI规则评分维度_文件::结果(0, "风险", "没有可用命中序列。");
  const bool finite = std::isfinite(P);
  // The newest entry alone decides the branch: a hit scores the run of hits and returns, a miss
  // falls through to the run of misses.
  if (const long long k = VelquaAI规则评分维度_文件::末端连续(hits, 1); k > 0) {
    // Runs up to the rounded period, but at least 2, are tolerated. With P = 3 and five hits, t is
    // 3 and e is 2, so raw is 62 + 22 - 12 = 72.
    const long long t = finite ? std::max(2LL, VelquaAI规则评分维度_文件::偶舍入整数(P)) : 2;
    const long long e = std::max(0LL, k - t);
    const double raw = 62 + std::min(22.0, k * 6.0) - std::min(18.0, e * 6.0);
    维度结果 out =
        e > 0 ? VelquaAI规则评分维度_文件::结果(
                    raw, "连中过载", "最新端连续命中，说明热势活跃，但连中已经偏长，需要防追尾。")
              : VelquaAI规则评分维度_文件::结果(raw, "热势延续",
                                                "最新端保持命中，作为热势延续证据参与评分。");
    out.证据列表 = {VelquaAI规则评分维度_文件::文("末端连中 %1 期").arg(k),
                    VelquaAI规则评分维度_文件::文("连中容忍 %1 期").arg(t)};
    return out;
  }
  const long long j = VelquaAI规则评分维度_文件::末端连续(hits, 0);
  // Length of the miss run in theoretical periods. An infinite period gives 0, which lands in the
  // first band with a neutral 50.
  const double x = finite ? static_cast<double>(j) / std::max(P, 1.0) : 0.0;
  维度结果 out;
  // The score falls as the run grows: 20 misses at P = 10 give x = 2 and 31.5, and from x = 4 it
  // rests at 16. A changed band edge needs its base score checked against the neighbouring band.
  if (x < 0.5) {
    out = VelquaAI规则评分维度_文件::结果(50 - x * 8, "短挂观察",
                                          "短暂未命中仍处在普通波动内，不单独构成追冷理由。");
  } else if (x < 1.5) {
    out = VelquaAI规则评分维度_文件::结果(46 - (x - 0.5) * 10, "冷态观察",
                                          "连续未命中开始拉长，只保留观察价值，不抬高主推荐分。");
  } else if (x < 2.5) {
    out = VelquaAI规则评分维度_文件::结果(34 - (x - 1.5) * 5, "偏冷风险",
                                          "连续未命中已经偏长，不能按“冷久必出”处理。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(
        28 - std::min(12.0, (x - 2.5) * 8), "极冷风险",
        "连续未命中过高，优先作为风险提示，等待冷转热再提高优先级。");
  }
  out.证据列表 = {VelquaAI规则评分维度_文件::文("末端连挂 %1 期").arg(j),
                  VelquaAI规则评分维度_文件::文("连挂/理论周期 ") + format_fixed(x, 2)};
  return out;
}

维度结果 评分多周期一致性(命中序列 hits, double P) {
  if (hits.empty() || !std::isfinite(P)) {
    return VelquaAI规则评分维度_文件::结果(50, "中性",
                                           "样本或理论周期不足，多周期一致性按中性处理。");
  }
  const double p1 = VelquaAI规则评分维度_文件::单期概率(P);
  std::array<double, 3> scores{}, deviations{};
  QStringList evidence;
  evidence.reserve(4);
  const long long length = static_cast<long long>(hits.size());
  std::size_t step_index = 0;
  for (const int s : {1, 3, 5}) {
    const long long groups = (length + s - 1) / s;
    // Covers about four theoretical periods, kept to 4..60 groups and never more than exist. With
    // P = 10 and enough history, steps 1, 3 and 5 look at 40, 13 and 8 groups.
    const long long g = std::min(
        groups, std::max(4LL, std::min(60LL, VelquaAI规则评分维度_文件::偶舍入整数(P / s * 4))));
    long long h = 0;
    // Groups run from the newest end; the oldest may be shorter.
    for (long long group = 0; group < g; ++group) {
      const long long end = length - group * s;
      const long long begin = std::max(0LL, end - s);
      for (long long i = begin; i < end; ++i) {
        if (hits[static_cast<std::size_t>(i)]) {
          ++h;
          // A group counts once however many hits it holds; this matches ps, the chance of at
          // least one hit.
          break;
        }
      }
    }
    // For P = 10 and s = 3 this is 1 - 0.9^3 = 0.271, so 13 groups should hold about 3.5 hits; 5
    // observed give a deviation of 0.42 and a score near 63.4. The oldest group is treated as full
    // even when it is shorter.
    const double ps = 1 - std::pow(1 - p1, s);
    const double ref = static_cast<double>(g) * ps;
    // The floor of 1 keeps a tiny expectation from blowing up the ratio when a single hit turns
    // up.
    const double dv = (static_cast<double>(h) - ref) / std::max(1.0, ref);
    scores[step_index] = std::clamp(50 + dv * 32, 25.0, 88.0);
    deviations[step_index++] = dv;
    // "%1期聚合：命中%2，参考" + "{:.1f}" + "，热偏差" + "{:+.0%}"
    QString line;
    line.reserve(40);
    VelquaAI规则评分维度_文件::追加整数(line, s);
    line += VelquaAI规则评分维度_文件::文("期聚合：命中");
    VelquaAI规则评分维度_文件::追加整数(line, h);
    line += VelquaAI规则评分维度_文件::文("，参考");
    VelquaAI规则评分维度_文件::追加定点(line, ref, 1);
    line += VelquaAI规则评分维度_文件::文("，热偏差");
    VelquaAI规则评分维度_文件::追加定点(line, dv * 100.0, 0, true);
    line += u'%';
    evidence.append(std::move(line));
  }
  // Disagreement is measured on the clamped scores, while the direction below uses the unclamped
  // deviations. Scores 70, 60, 50 have a spread of 8.2, which takes 4.9 off their mean.
  const double spread = 总体标准差(scores);
  const double raw = 均值(scores) - std::min(18.0, spread * 0.6);
  const double md = 均值(deviations);
  维度结果 out;
  if (spread <= 10 && md > 0.15) {
    out = VelquaAI规则评分维度_文件::结果(raw, "热势同向",
                                          "单期、3期、5期都高于理论参考，热势同步性较好。");
  } else if (spread <= 10 && md < -0.15) {
    out = VelquaAI规则评分维度_文件::结果(raw, "冷态同向",
                                          "单期、3期、5期都低于理论参考，只作为冷态观察，不主推。");
  } else if (spread > 20) {
    out = VelquaAI规则评分维度_文件::结果(raw, "周期分歧",
                                          "不同周期看到的状态不一致，推荐需要降权。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(raw, "基本一致", "多周期结论没有明显冲突。");
  }
  QString last = VelquaAI规则评分维度_文件::文("周期分歧 ");
  VelquaAI规则评分维度_文件::追加定点(last, spread, 1);
  evidence.append(std::move(last));
  out.证据列表 = std::move(evidence);
  return out;
}

维度结果 评分近期形态质量(K线视图 lines) {
  if (lines.size() < 8)
    return VelquaAI规则评分维度_文件::结果(50, "中性", "K线数量偏少，近期形态暂按中性处理。");
  const std::size_t n = lines.size();
  const auto c = [&](std::size_t i) { return lines[i].close; };
  const std::size_t first = n - 8;
  const double e4 = c(first + 3);
  const double first_low = std::min({c(first), c(first + 1), c(first + 2), e4});
  const double second_high = std::max({c(first + 4), c(first + 5), c(first + 6), c(first + 7)});
  const double slope = c(n - 1) - c(n - 4);
  // As e4 is itself part of first_low, the first test holds only when the fourth of the eight
  // closes is the lowest of the first four, ties included. Closes 5, 4, 3, 2, 3, 4, 5, 6 qualify:
  // slope is 6 - 3 = 3, so raw is 64 and the repair bonus makes it 78.
  const bool v_repair = e4 <= first_low && second_high > e4 && slope > 0;
  const double raw = 55 + std::min(24.0, std::max(-22.0, slope * 3));
  维度结果 out;
  if (v_repair) {
    out = VelquaAI规则评分维度_文件::结果(raw + 14, "V形修复",
                                          "近期出现先下探再修复的形态，适合纳入观察。");
  } else if (slope > 0) {
    out = VelquaAI规则评分维度_文件::结果(raw, "抬升",
                                          "近端动能有抬升迹象，但权重较低，只作为辅助依据。");
  } else if (slope < 0) {
    out = VelquaAI规则评分维度_文件::结果(raw, "回落", "近端动能仍在回落，观察优先级需要打折。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(raw, "横盘", "近端形态偏横盘，暂未形成明确方向。");
  }
  out.证据列表.append(VelquaAI规则评分维度_文件::文("近4根动能变化 ") + format_fixed(slope, 2));
  if (v_repair) out.证据列表.append(VelquaAI规则评分维度_文件::文("识别到近端 V 字修复结构"));
  return out;
}

维度结果 评分样本充分度(K线视图 lines, double P) {
  if (lines.empty() || !std::isfinite(P)) {
    return VelquaAI规则评分维度_文件::结果(0, "风险", "样本或理论周期不足，无法形成稳定参考。");
  }
  // Measures the history in theoretical periods: 300 lines at P = 10 cover 30 and score 58. The
  // score moves in fixed steps and tops out at 62, so more history beyond 50 periods gains
  // nothing.
  const double cov = static_cast<double>(lines.size()) / P;
  维度结果 out;
  if (cov >= 50) {
    out = VelquaAI规则评分维度_文件::结果(
        62, "门槛通过", "历史样本覆盖较多理论周期，样本门槛通过，但不再额外放大推荐分。");
  } else if (cov >= 25) {
    out = VelquaAI规则评分维度_文件::结果(58, "基础通过",
                                          "历史样本基本够用，可以参与评分，但只作为放行条件。");
  } else if (cov >= 10) {
    out = VelquaAI规则评分维度_文件::结果(46, "样本一般",
                                          "样本只能提供普通参考，本轮会降低推荐可信度。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(24, "样本偏少",
                                          "样本覆盖理论周期太少，作为门槛风险处理，不允许强推荐。");
  }
  out.证据列表 = {VelquaAI规则评分维度_文件::文("历史K线 %1 根").arg(lines.size()),
                  VelquaAI规则评分维度_文件::文("覆盖理论周期 ") + format_fixed(cov, 1) +
                      VelquaAI规则评分维度_文件::文(" 个")};
  return out;
}

维度结果 评分偏离显著性(命中序列 hits, double P) {
  if (hits.empty() || !std::isfinite(P)) {
    return VelquaAI规则评分维度_文件::结果(50, "中性",
                                           "样本或理论周期不足，偏离显著性按中性处理。");
  }
  // About six periods, kept to 20..120 issues and cut to the length of the sequence; the final cut
  // keeps the iterator arithmetic below in range.
  const long long w =
      std::min(static_cast<long long>(hits.size()),
               std::max(20LL, std::min(120LL, VelquaAI规则评分维度_文件::偶舍入整数(P * 6))));
  const long long h = std::count(hits.end() - w, hits.end(), 1);
  const double p = VelquaAI规则评分维度_文件::单期概率(P);
  const double E = static_cast<double>(w) * p;
  // Binomial variance, floored so the root never divides by zero. With P = 10 the window is 60, E
  // is 6 and the variance 5.4, so 9 hits give z = 1.29 and a raw score near 62.9.
  const double variance = std::max(static_cast<double>(w) * p * (1 - p), 0.000001);
  const double z = (static_cast<double>(h) - E) / std::sqrt(variance);
  double raw = 50 + std::clamp(z * 10, -28.0, 28.0);
  // The gain stops growing at z = 2.8 while this deduction keeps rising from 2.5, so extreme heat
  // scores lower than moderate heat: z = 3.5 gives 78 - 7 = 71.
  if (z >= 2.5) raw -= std::min(18.0, (z - 2.5) * 7);
  维度结果 out;
  if (std::fabs(z) < 0.8) {
    out = VelquaAI规则评分维度_文件::结果(raw, "普通波动", "近期偏差不明显，更像正常随机波动。");
  } else if (z <= -1.2) {
    out = VelquaAI规则评分维度_文件::结果(
        raw, "冷态偏离", "近期命中低于理论期望，只作为冷态观察，不再当作回补主信号。");
  } else if (z >= 2.5) {
    out = VelquaAI规则评分维度_文件::结果(raw, "热偏离过载",
                                          "近期命中显著高于理论期望，但偏热过强，需要防止追尾。");
  } else if (z >= 1.2) {
    out = VelquaAI规则评分维度_文件::结果(raw, "热偏离",
                                          "近期命中高于理论期望，可作为热势延续的辅助证据。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(raw, "轻微偏离",
                                          "近期偏差存在但不强，适合与其它维度交叉验证。");
  }
  out.证据列表 = {VelquaAI规则评分维度_文件::文("观察窗口 %1 期").arg(w),
                  VelquaAI规则评分维度_文件::文("命中 %1 次").arg(h),
                  VelquaAI规则评分维度_文件::文("理论期望 ") + format_fixed(E, 1) +
                      VelquaAI规则评分维度_文件::文(" 次"),
                  VelquaAI规则评分维度_文件::文("z值 ") + format_fixed(z, 2)};
  return out;
}

维度结果 评分数据质量(K线视图 lines, double P) {
  if (lines.empty()) return VelquaAI规则评分维度_文件::结果(0, "风险", "没有可用 K 线数据。");
  // One non-finite number among the five fields makes the whole line invalid.
  const auto valid = std::count_if(lines.begin(), lines.end(), [](const 彩票K线& k) {
    return std::isfinite(k.open) && std::isfinite(k.high) && std::isfinite(k.low) &&
           std::isfinite(k.close) && std::isfinite(k.value);
  });
  const double rate = static_cast<double>(valid) / static_cast<double>(lines.size());
  const bool finite = std::isfinite(P);
  维度结果 out;
  // Full marks also need eight lines and a finite period, so complete data that lacks either drops
  // to the next branch.
  if (rate >= 0.98 && lines.size() >= 8 && finite) {
    out = VelquaAI规则评分维度_文件::结果(62, "数据完整",
                                          "K线数值完整，数据门槛通过，但不再作为高额加分项。");
  } else if (rate >= 0.9) {
    out = VelquaAI规则评分维度_文件::结果(48, "轻微缺口", "少量数据不完整，本轮会保守降级。");
  } else {
    out = VelquaAI规则评分维度_文件::结果(22, "数据风险", "K线数据缺口较多，作为门槛风险处理。");
  }
  // Taken off on top of the lower branch: five complete lines with a finite period score 48 - 8 =
  // 40, and with an infinite period 30.
  if (lines.size() < 8) out.原始分 -= 8;
  if (!finite) out.原始分 -= 10;
  out.证据列表 = {VelquaAI规则评分维度_文件::文("有效K线 %1/%2").arg(valid).arg(lines.size()),
                  VelquaAI规则评分维度_文件::文("有效率 ") + format_percent(rate)};
  return out;
}

}  // namespace VelquaAI规则维度
