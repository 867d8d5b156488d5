/*
 * Grades a generated number list by replaying it over past draws, and fills a plan sheet with the
 * result. The draws are cut into blocks of one plan period, the hit blocks give a rate and
 * streaks, and the rate is compared with the chance of hitting that follows from the list's
 * coverage. Score, risk, status and texts are all derived from these figures, so the backtest and
 * the coverage must come first. A selection result, when present, is blended in before the
 * thresholds are applied. Large label lists go through bitmaps to avoid hashing every label.
 */
#include "数据模块/计划单评级.h"

#include "common/py_math.h"
#include "数据模块/计划AI候选池.h"
#include "数据模块/计划追号服务.h"

#include "common/py_math.h"
#include "网络数据平台/issue_sequence.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace 计划单评级 {

// Any text other than "低" and "高", an empty one included, ranks in the middle.
int 风险序(const QString& risk) {
  if (risk == u"低") return 0;
  if (risk == u"高") return 2;
  return 1;
}

// Straight numbers of up to this many digits are told apart by a bitmap.
constexpr int kDirectBitmapDigits = 7;

// Accepts ASCII digits only, because the bitmap index is computed by subtracting '0' from each
// character; other Unicode digits would land outside the table.
bool ascii_digits(const QString& label, int star) {
  return label.size() == star &&
         std::all_of(label.begin(), label.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// The drawn labels that are among `labels`. Drawn straight numbers of one
// length (the usual case) are looked up in a bitmap of the labels' numbers
// instead of hashing every label.
QSet<QString> drawn_among(const QSet<QString>& drawn, const QStringList& labels) {
  QSet<QString> out;
  if (drawn.isEmpty()) return out;
  // The first label sets the length and every other one must match it. Mixed lengths or non-digits
  // take the hashing path, which gives the same result more slowly.
  const int length = static_cast<int>(drawn.begin()->size());
  const bool numbers = length >= 1 && length <= kDirectBitmapDigits &&
                       std::all_of(drawn.begin(), drawn.end(), [length](const QString& label) {
                         return ascii_digits(label, length);
                       });
  if (!numbers) {
    for (const QString& label : labels) {
      if (drawn.contains(label)) out.insert(label);
    }
    return out;
  }
  // Leading zeros are safe to lose because the length is fixed: "012" becomes 12, and no other
  // three-digit label has that value.
  const auto value_of = [](const QString& label) {
    std::size_t value = 0;
    for (const QChar ch : label) value = value * 10 + static_cast<std::size_t>(ch.unicode() - u'0');
    return value;
  };
  std::vector<bool> listed(static_cast<std::size_t>(计划AI候选池::十的幂(length)), false);
  for (const QString& label : labels) {
    // A label of another length or form cannot equal a drawn one, so skipping it loses no match
    // and keeps the index inside the table.
    if (ascii_digits(label, length)) listed[value_of(label)] = true;
  }
  for (const QString& label : drawn) {
    if (listed[value_of(label)]) out.insert(label);
  }
  return out;
}

// How many different labels, trimmed, are numbers of `star` digits (any
// digit characters): what de-duplicating the trimmed list and counting those
// gives, with the plain ASCII ones (every generated number) marked in a
// bitmap instead of hashed.
qsizetype distinct_direct_numbers(const QStringList& labels, int star) {
  // One flag for each possible number, so the size grows tenfold with each digit. The caller
  // limits star to kDirectBitmapDigits, which means ten million flags at most.
  std::vector<bool> seen(static_cast<std::size_t>(计划AI候选池::十的幂(star)), false);
  qsizetype count = 0;
  QSet<QString> others;
  const auto mark = [&](const QString& label) {
    long long value = 0;
    for (const QChar ch : label) value = value * 10 + (ch.unicode() - u'0');
    const auto index = static_cast<std::size_t>(value);
    if (!seen[index]) {
      seen[index] = true;
      ++count;
    }
  };
  for (const QString& label : labels) {
    // Labels that are already plain skip the trimmed copy below.
    if (ascii_digits(label, star)) {
      mark(label);
      continue;
    }
    const QString trimmed = label.trimmed();
    if (ascii_digits(trimmed, star)) {
      mark(trimmed);
    } else if (trimmed.size() == star &&
               std::all_of(trimmed.begin(), trimmed.end(), [](QChar ch) { return ch.isDigit(); })) {
      // Full-width and other non-ASCII digits end up here. Each such label has at least one
      // character the bitmap does not accept, so the two counts never overlap and can simply be
      // added.
      others.insert(trimmed);
    }
  }
  return count + others.size();
}

}  // namespace 计划单评级

namespace 融合_cpp = 计划AI候选池;

// ---- sheet creation and grading --------------------------------------------

标准计划单 计划追号AI融合服务::_创建模板计划单(const std::vector<桌面开奖记录行>& rows,
                                               const 模板计划生成参数& request,
                                               const 计划单创建参数& a) const {
  const 计划玩法模板& t = request.模板;
  const std::vector<int>& positions = request.位置索引列表;
  const int period = std::max(1, a.计划周期);
  const 模板历史表现 stats = _统计模板历史表现(rows, t, positions, a.推荐号码, a.参考期数, period);
  // For 定位胆 the chance of a hit depends on how many positions are played, so their number takes
  // the place of the star.
  const int coverage_star =
      融合_cpp::是定位胆(t) ? static_cast<int>(positions.size()) : request.星级;
  const double coverage =
      a.单式覆盖率 ? *a.单式覆盖率
                   : _计算模板单式覆盖率(t, coverage_star, a.推荐号码, a.输出注数, a.总候选注数);
  double score = 计划单评级::计算模板AI评分(stats, a.输出注数, a.总候选注数, period, coverage,
                                            request.推荐计划周期);
  QString risk = 计划单评级::判断模板风险等级(stats, coverage, period);
  if (a.选号) {
    // A backtest score of 80 and a selection quality of 70 give 46.4 + 29.4 = 75.8. Score and risk
    // are merged here, before the status, the permission flag and the texts are derived from them.
    score = 融合_cpp::round1(0.58 * score + 0.42 * a.选号->quality_score);
    risk = 计划单评级::合并选号风险等级(risk, a.选号->confidence_level);
  }
  // Rows run from newest to oldest, so the front one is the latest draw.
  const QString latest = rows.empty() ? QString() : rows.front().期号;
  // The lottery's own numbering is tried first and the general increment only when it gives
  // nothing. With plain numbering, a period of 3 after issue 100 runs from 101 to 103, both ends
  // included.
  const auto next = [&](int increment) {
    const QString issue =
        issue_sequence::increment_issue_number(request.彩种代码, latest, increment);
    return issue.isEmpty() ? _递增期号(latest, increment) : issue;
  };

  标准计划单 sheet;
  sheet.计划编号 = 生成计划编号();
  sheet.彩种代码 = request.彩种代码;
  sheet.彩种名称 = request.彩种名称;
  sheet.玩法类型 = t.名称;
  sheet.玩法名称 = request.位置名称 + u' ' + t.名称;
  sheet.计划来源 = request.计划来源;
  sheet.位置索引 = positions.empty() ? 0 : positions.front();
  sheet.位置名称 = request.位置名称;
  sheet.星级 = _星级转文本(request.星级);
  sheet.推荐号码列表 = a.推荐号码;
  sheet.推荐号码文本 = a.推荐号码文本 ? *a.推荐号码文本 : a.推荐号码.join(u' ');
  sheet.计划周期 = period;
  sheet.计划周期来源 = a.计划周期来源;
  sheet.参考期数 = a.参考期数;
  sheet.最新期号 = latest;
  sheet.起始期号 = next(1);
  sheet.截止期号 = next(period);
  sheet.AI评分 = score;
  sheet.风险等级 = risk;
  sheet.AI推荐理由 = 计划单评级::生成模板推荐理由(t, stats, a.输出注数, a.总候选注数, score,
                                                  coverage, period, a.选号);
  sheet.AI预测分析 = 计划单评级::生成模板预测分析(stats, coverage, period, a.选号);
  sheet.历史命中率 = stats.命中率;
  sheet.已完成周期 = stats.已完成周期;
  sheet.最大连中 = stats.最大连中;
  sheet.最大连挂 = stats.最大连挂;
  sheet.当前连挂 = stats.当前连挂;
  sheet.模板编号 = t.模板编号;
  sheet.号码格式 = t.号码格式;
  sheet.命中规则 = t.命中规则;
  sheet.返奖统计规则 = t.返奖统计规则;
  sheet.位置索引列表 = positions;
  sheet.输出注数 = a.输出注数;
  sheet.总候选注数 = a.总候选注数;
  sheet.工作页签编号 = request.工作页签编号;
  sheet.参数策略 = request.参数策略;
  sheet.风险模式 = request.风险模式;
  sheet.开奖频率秒 = std::max(0, request.开奖频率秒);
  sheet.退火公式权重方案 =
      request.退火公式权重方案.isEmpty() ? QStringLiteral("正式评分") : request.退火公式权重方案;
  sheet.运行态退火模式 =
      request.运行态退火模式.isEmpty() ? QStringLiteral("关闭") : request.运行态退火模式;
  sheet.生成时实时轻量 = request.实时轻量;
  sheet.是否允许自动投注 = 计划单评级::允许自动投注(score, risk, coverage, a.选号);
  // Neither status text below contains "已添加至智能投注", so 生成质量摘要 does not mistake a new plan for one
  // already handed over.
  if (计划单评级::达到正式AI计划门槛(score, risk, stats, coverage, period, a.选号)) {
    sheet.计划状态 = 计划状态文本(计划状态类别::正式候选);
    sheet.自动投注状态 = QStringLiteral("待人工确认，未添加至智能投注");
  } else {
    sheet.计划状态 = 计划状态文本(计划状态类别::观察计划);
    sheet.自动投注状态 = QStringLiteral("仅观察，未达到正式AI出号门槛");
  }
  sheet.风控提示 = 计划单评级::生成模板风控提示(stats, coverage, period, score, risk, a.选号);
  if (a.选号) {
    sheet.选号可信度 = a.选号->confidence_level;
    sheet.滚动验证样本数 = a.选号->validation_samples;
    sheet.滚动验证命中率 = a.选号->validation_hit_rate;
    sheet.理论基线命中率 = a.选号->baseline_hit_rate;
    sheet.超额命中率 = a.选号->excess_hit_rate;
    if (a.选号->runtime_annealing_shadow)
      sheet.运行态退火影子 = a.选号->runtime_annealing_shadow->to_dict();
  } else {
    sheet.选号可信度 = QStringLiteral("--");
  }
  return sheet;
}

模板历史表现 计划追号AI融合服务::_统计模板历史表现(const std::vector<桌面开奖记录行>& rows,
                                                   const 计划玩法模板& t,
                                                   const std::vector<int>& positions,
                                                   const QStringList& labels, int reference_count,
                                                   int plan_period) const {
  return 统计模板历史表现(rows, t, positions, labels, reference_count, plan_period);
}

namespace 计划单评级_文件 {

// Whether each replayed row (place start.., oldest first) hits `labels`,
// read on the label texts: a large label list is read once instead of
// being made a set.
std::vector<bool> 文本标签命中行(const std::vector<桌面开奖记录行>& rows, const 计划玩法模板& t,
                                 const std::vector<int>& positions, const QStringList& labels,
                                 int start, int period) {
  const 计划号码池生成器 pools;
  const int n = static_cast<int>(rows.size());
  std::vector<QStringList> row_labels;
  QSet<QString> drawn;
  // Only whole blocks are replayed. With 100 rows, start 30 and period 3 there are 23 blocks, and
  // the newest draw is left out. 按周期统计命中 walks the same bounds, so the two loops must change
  // together.
  for (int block = start; block + period <= n; block += period) {
    for (int i = block; i < block + period; ++i) {
      // i counts from the oldest draw while rows start with the newest: with 100 rows, i = 30 is
      // rows[69].
      const auto& row = rows[static_cast<std::size_t>(n - 1 - i)];
      row_labels.push_back(pools.计算开奖命中标签列表(t, row.开奖号码, positions));
      for (const QString& label : row_labels.back()) drawn.insert(label);
    }
  }
  // The few labels drawn in the window are collected first, then the large list is read once to
  // see which of them it holds. Each row is afterwards tested against that small set.
  const QSet<QString> wanted = 计划单评级::drawn_among(drawn, labels);
  std::vector<bool> out;
  out.reserve(row_labels.size());
  for (const QStringList& row : row_labels) {
    out.push_back(std::any_of(row.begin(), row.end(),
                              [&](const QString& label) { return wanted.contains(label); }));
  }
  return out;
}

// The period blocks of the replayed rows: a block hits when one of its rows
// does.
模板历史表现 按周期统计命中(const std::vector<bool>& row_hits, int start, int period, int n) {
  模板历史表现 stats;
  int hit_run = 0;
  int miss_run = 0;
  for (int block = start; block + period <= n; block += period) {
    bool hit = false;
    // row_hits begins at start, hence the offset. The loop stops at the first hit, since further
    // hits in a block do not change its result.
    for (int i = block; i < block + period && !hit; ++i)
      hit = row_hits[static_cast<std::size_t>(i - start)];
    ++stats.已完成周期;
    // A hit ends the miss run and the other way round, so after the last, newest block at most one
    // current streak is above 0. Hit, hit, miss gives 最大连中 2, 当前连中 0, 当前连挂 1 and a rate of 2/3.
    if (hit) {
      ++stats.命中周期;
      ++hit_run;
      miss_run = 0;
    } else {
      ++miss_run;
      hit_run = 0;
    }
    stats.最大连中 = std::max(stats.最大连中, hit_run);
    stats.最大连挂 = std::max(stats.最大连挂, miss_run);
  }
  stats.当前连中 = hit_run;
  stats.当前连挂 = miss_run;
  stats.命中率 =
      stats.已完成周期 > 0 ? static_cast<double>(stats.命中周期) / stats.已完成周期 : 0.0;
  return stats;
}

}  // namespace 计划单评级_文件

模板历史表现 统计模板历史表现(const std::vector<桌面开奖记录行>& rows, const 计划玩法模板& t,
                              const std::vector<int>& positions, const QStringList& labels,
                              int reference_count, int plan_period) {
  const int period = std::max(1, plan_period);
  // The oldest reference_count draws, at least one, are skipped before the first block. If no
  // whole block fits after them, all figures stay 0.
  const int start = std::max(1, reference_count);
  const int n = static_cast<int>(rows.size());
  using namespace 计划单评级_文件;
  // A row hits when one of its hit labels is among `labels`.
  std::vector<bool> row_hits;
  // The dan types' hit labels are ten digits: bits stand for their texts.
  if (计划号码::命中胆码位(t.候选类型, {})) {
    std::vector<std::uint16_t> row_bits;
    for (int block = start; block + period <= n; block += period) {
      for (int i = block; i < block + period; ++i) {
        const auto& row = rows[static_cast<std::size_t>(n - 1 - i)];
        row_bits.push_back(
            *计划号码::命中胆码位(t.候选类型, 计划号码::读取位置数字(row.开奖号码, positions)));
      }
    }
    std::uint16_t wanted = 0;
    for (const QString& label : labels) wanted |= 计划号码::胆码标签位(label);
    // One shared bit is enough for a hit, just as one shared label is on the text path.
    for (const std::uint16_t bits : row_bits) row_hits.push_back((bits & wanted) != 0);
  } else {
    row_hits = 文本标签命中行(rows, t, positions, labels, start, period);
  }
  return 按周期统计命中(row_hits, start, period, n);
}

double 计划追号AI融合服务::_计算模板单式覆盖率(const 计划玩法模板& t, int star,
                                               const QStringList& labels, int output_count,
                                               long long total) const {
  return 计算模板单式覆盖率(t, star, labels, output_count, total);
}

// Estimates the share of possible results the labels cover, from 0 to 1. Each kind of play has its
// own way of counting; the result feeds the theoretical rate that score, risk and texts are
// measured against.
double 计算模板单式覆盖率(const 计划玩法模板& t, int star, const QStringList& labels,
                          int output_count, long long total) {
  using Service = 计划追号AI融合服务;
  const int s = std::max(1, star);
  // Shortcut for plain direct numbers: 250 different three-digit labels cover 250 / 1000 = 0.25.
  // Repeated labels count once, and longer numbers use the general path below.
  if (t.候选种类() == 计划候选类型::直选 && !Service::_是否逐位形态组合模板(t, s) &&
      s <= 计划单评级::kDirectBitmapDigits) {
    const auto count = 计划单评级::distinct_direct_numbers(labels, s);
    return 融合_cpp::clamp(static_cast<double>(count) / static_cast<double>(融合_cpp::十的幂(s)),
                           0.0, 1.0);
  }
  QStringList cleaned = 计划号码::清理标签列表(labels);
  // Combined form labels are split into their parts before duplicates are removed, so a part that
  // occurs in several labels counts once.
  if (Service::_是否逐位形态组合模板(t, s)) {
    QStringList parts;
    for (const QString& label : cleaned) parts.append(Service::_拆分形态组合标签(label));
    cleaned = parts;
  }
  cleaned.removeDuplicates();
  if (cleaned.isEmpty()) return 0.0;
  double coverage = 0.0;
  if (融合_cpp::是定位胆(t)) {
    std::set<int> digits;
    for (const QString& label : cleaned) {
      for (const int d : Service::_解析胆码组合数字(label)) digits.insert(d);
    }
    const int k = static_cast<int>(digits.size());
    if (k == 0) return 0.0;
    // The share of results where at least one of m positions shows one of the k digits: with k = 3
    // and m = 2, (100 - 49) / 100 = 0.51.
    const int m = std::clamp(s, 1, 5);
    const double all = static_cast<double>(融合_cpp::十的幂(m));
    coverage = (all - std::pow(10.0 - k, m)) / all;
  } else if (t.候选种类() == 计划候选类型::不定位胆) {
    计划号码池生成器 pools;
    coverage = static_cast<double>(pools.计算推荐标签单式注数(t, s, cleaned)) /
               static_cast<double>(融合_cpp::十的幂(s));
  } else if (t.候选种类() == 计划候选类型::直选) {
    const auto digits_only = [&](const QString& label) {
      return label.size() == s &&
             std::all_of(label.begin(), label.end(), [](QChar ch) { return ch.isDigit(); });
    };
    const auto count = std::count_if(cleaned.begin(), cleaned.end(), digits_only);
    coverage = static_cast<double>(count) / static_cast<double>(融合_cpp::十的幂(s));
  } else {
    // The remaining kinds add up the theoretical probability of each label, and a label missing
    // from the table adds 0. If nothing matches, the ratio of output to total stands in, with the
    // total raised to 1 to avoid dividing by zero. The final clamp keeps the sum from passing 1.
    const TheoreticalProbabilities table =
        计算候选理论概率映射(t, s, 计划号码::号码池(t.候选类型, s));
    for (const QString& label : cleaned) coverage += table.value(label, 0.0);
    if (coverage <= 0.0) coverage = static_cast<double>(output_count) / std::max(1LL, total);
  }
  return 融合_cpp::clamp(coverage, 0.0, 1.0);
}

// The chance of at least one hit in n draws, 1 - (1 - p)^n: coverage 0.3 over 3 draws gives 1 -
// 0.343 = 0.657. Capping p at 0.98 keeps the result below certainty for ordinary periods.
double 计划单评级::计算周期理论命中率(double coverage, int plan_period) {
  const double p = 融合_cpp::clamp(coverage, 0.0, 0.98);
  const int n = std::clamp(plan_period, 1, 30);
  return 1.0 - std::pow(1.0 - p, n);
}

// Adds points to a base of 24, subtracts penalties and limits the result to 0..96. Example: 36
// blocks, rate 0.75, coverage 0.3, period 3, 最大连中 4, 最大连挂 3, 当前连挂 1 and no scientific period. The
// points are 24 + 14 + 24 + 6.57 + 10.79 + 11.33 + 5.2 + 7, and 15.2 goes off for misses, which
// gives 87.7.
double 计划单评级::计算模板AI评分(const 模板历史表现& st, int output_count, long long total,
                                  int plan_period, std::optional<double> coverage,
                                  std::optional<int> scientific_period) {
  using 融合_cpp::clamp;
  const double cov = clamp(coverage.value_or(static_cast<double>(output_count) /
                                             static_cast<double>(std::max(1LL, total))),
                           0.0, 1.0);
  const int C = st.已完成周期;
  const double h = st.命中率;
  const int Z = st.最大连中;
  const int G = st.最大连挂;
  const int g = st.当前连挂;
  const int P = plan_period;
  const double T = 计划单评级::计算周期理论命中率(cov, P);
  const double e = h - T;
  const double sample = std::min(14.0, C / 36.0 * 14.0);
  const double hit = 32.0 * h;
  const double theory = 10.0 * T;
  const double efficiency = clamp(8.0 + 30.0 * e, 0.0, 16.0);
  // Efficiency rewards a rate above theory, while stability falls with any distance from it, above
  // or below. Longest miss runs of up to 3 cost nothing in this term.
  const double stability = std::max(0.0, 13.0 - 18.0 * std::fabs(e) - 1.4 * std::max(0, G - 3));
  const double rhythm = clamp(6.0 + 0.8 * std::min(Z, 3) - 3.2 * g, 0.0, 8.0);
  double period_points = (P >= 1 && P <= 5) ? 7.0 : 4.0;
  if (scientific_period) {
    // The closer to the suggested period the better: an equal period earns 9, one step away 7.2,
    // and from four steps on the floor of 2 holds.
    const int q = std::clamp(*scientific_period, 1, 30);
    period_points = std::max(2.0, 9.0 - 1.8 * std::abs(P - q));
  }
  const double miss_penalty = std::min(30.0, 3.2 * G + 5.6 * g);
  const double sample_penalty = C < 5 ? 10.0 : 0.0;
  double below_theory = 0.0;
  // Applied from 8 blocks on, as a shorter history says little about the rate. With T = 0.657 and
  // a rate of 0.5 it costs 85 * 0.157 + 4 = 17.3, plus 6 because 0.5 is below 0.88 * T.
  if (C >= 8 && h < T) {
    below_theory = std::min(26.0, 85.0 * (T - h) + 4.0);
    if (h < 0.88 * T) below_theory += 6.0;
  }
  const double wide = cov >= 0.72 ? 7.0 : (cov >= 0.58 ? 3.5 : 0.0);
  const double score = 24.0 + sample + hit + theory + efficiency + stability + rhythm +
                       period_points - miss_penalty - sample_penalty - below_theory - wide;
  return 融合_cpp::round1(clamp(score, 0.0, 96.0));
}

QString 计划单评级::判断模板风险等级(const 模板历史表现& st, double coverage, int plan_period) {
  const int C = st.已完成周期;
  const double h = st.命中率;
  const double T = 计划单评级::计算周期理论命中率(coverage, plan_period);
  // The checks run from worst to best and the first match decides. With T = 0.657 and at least 8
  // blocks, a rate under about 0.539 is high risk and one from there up to T is medium. Above T,
  // long miss runs or a rate under 0.45 still prevent "低".
  if (C < 5 || st.最大连挂 >= 6 || st.当前连挂 >= 3) return QStringLiteral("高");
  if (C >= 8 && h < 0.82 * T) return QStringLiteral("高");
  if (C >= 8 && h < T) return QStringLiteral("中");
  if (st.最大连挂 >= 4 || st.当前连挂 >= 2 || h < 0.45) return QStringLiteral("中");
  return QStringLiteral("低");
}

QString 计划单评级::合并选号风险等级(const QString& risk, const QString& confidence) {
  QString from_confidence = QStringLiteral("中");
  if (confidence == u"存在统计优势")
    from_confidence = QStringLiteral("低");
  else if (confidence == u"无明显优势" || confidence == u"样本不足")
    from_confidence = QStringLiteral("高");
  // The merge can only raise the risk; on a tie the backtest's word stays. "低" survives only with
  // "存在统计优势", since other confidence texts count as "中" or "高".
  return 计划单评级::风险序(from_confidence) > 计划单评级::风险序(risk) ? from_confidence : risk;
}

bool 计划单评级::达到正式AI计划门槛(double score, const QString& risk, const 模板历史表现& st,
                                    double coverage, int plan_period,
                                    const std::optional<PlanCandidateSelection>& selection) {
  if (!selection || selection->confidence_level != u"存在统计优势") return false;
  if (risk == u"高" || score < 82.0) return false;
  if (selection->validation_samples < 50) return false;
  // The lead over the baseline must exceed the larger of 0.015 and 4% of the baseline: 0.02 for a
  // baseline of 0.5, but 0.015 for 0.3. Written as a negated comparison, so a NaN fails the gate
  // too.
  if (!(selection->excess_hit_rate > std::max(0.015, 0.04 * selection->baseline_hit_rate)))
    return false;
  const double T = 计划单评级::计算周期理论命中率(coverage, plan_period);
  if (st.已完成周期 >= 8 && st.命中率 < T) return false;
  return st.当前连挂 < 2;
}

bool 计划单评级::允许自动投注(double score, const QString& risk, double coverage,
                              const std::optional<PlanCandidateSelection>& selection) {
  // Asks for more than the formal gate on score and risk, and limits coverage to 0.4 so that a
  // wide list does not qualify through its size. Without a selection the answer is false.
  return score >= 85.0 && risk == u"低" && coverage <= 0.4 && selection &&
         selection->confidence_level == u"存在统计优势";
}

QString 计划单评级::生成模板推荐理由(const 计划玩法模板& t, const 模板历史表现& st,
                                     int output_count, long long total, double score,
                                     double coverage, int plan_period,
                                     const std::optional<PlanCandidateSelection>& selection) {
  const QString tail = selection ? u' ' + selection->explanation : QString();
  // Under 5 blocks the rate is left out of the text; the same limit marks the plan as high risk
  // and costs it 10 points.
  if (st.已完成周期 < 5) {
    return (t.名称 +
            QStringLiteral("已生成%1/%2个候选，当前计划进入观察跟踪。")
                .arg(output_count)
                .arg(total) +
            tail)
        .trimmed();
  }
  const double T = 计划单评级::计算周期理论命中率(coverage, plan_period);
  return t.名称 +
         QStringLiteral("历史回测%1组命中率%2，理论周期命中率%3，最大连挂%4组，计划质量%5。")
             .arg(st.已完成周期)
             .arg(py_math::format_percent(st.命中率, 0), py_math::format_percent(T, 0))
             .arg(st.最大连挂)
             .arg(py_math::format_fixed(score, 0)) +
         tail;
}

QString 计划单评级::生成模板预测分析(const 模板历史表现& st, double coverage, int plan_period,
                                     const std::optional<PlanCandidateSelection>& selection) {
  // The selection's verdict goes before the backtest, and within the backtest the warnings go
  // before the favourable text. A good historical rate therefore does not cover up "无明显优势" or a
  // current miss streak of 2.
  if (selection && selection->confidence_level == u"样本不足")
    return QStringLiteral("统一出号引擎已完成出号，当前计划建议先观察后续开奖表现。");
  if (selection && selection->confidence_level == u"无明显优势") {
    return QStringLiteral(
        "统一出号引擎当前未显示明显高于理论基线的优势。系统仍展示计划供观察，"
        "但不应把当前候选理解为高于随机基线的确定优势。");
  }
  const double T = 计划单评级::计算周期理论命中率(coverage, plan_period);
  if (st.已完成周期 >= 8 && st.命中率 < T) {
    return QStringLiteral(
        "历史回测未超过当前覆盖率对应的理论随机基线，这类计划只能观察，不能作为高级重点计划。");
  }
  if (st.当前连挂 >= 2)
    return QStringLiteral("当前固定口径连续未中偏高，建议降低追踪强度或等待下一轮确认。");
  if (st.命中率 >= 0.65 && st.已完成周期 >= 10)
    return QStringLiteral("历史表现相对稳定，可列为优先观察计划，但不能理解为必然命中。");
  return QStringLiteral(
      "AI已在用户圈定的星级、位置和玩法范围内完成出号，建议结合最新开奖继续观察。");
}

QString 计划单评级::生成模板风控提示(const 模板历史表现& st, double coverage, int plan_period,
                                     double score, const QString& risk,
                                     const std::optional<PlanCandidateSelection>& selection) {
  // The cases narrow step by step, so the closing favourable note needs a risk other than "高", a
  // score of at least 80 and a current miss streak under 2. The formal gate asks for 82 and more,
  // so this note does not imply a formal candidate.
  if (selection && selection->confidence_level == u"样本不足")
    return QStringLiteral("当前计划已生成，建议先观察后续开奖表现，再决定是否提高跟踪强度。");
  if (selection && selection->confidence_level == u"无明显优势")
    return QStringLiteral("滚动验证未超过理论随机基线，当前计划不建议作为重点跟踪计划。");
  const double T = 计划单评级::计算周期理论命中率(coverage, plan_period);
  if (st.已完成周期 >= 8 && st.命中率 < T)
    return QStringLiteral("历史回测未超过理论随机基线，当前计划只适合观察，不作为重点跟踪计划。");
  if (risk == u"高") return QStringLiteral("计划质量风险偏高，建议只观察，不作为重点跟踪计划。");
  if (score < 80.0) return QStringLiteral("计划质量分未达到重点跟踪线，建议先观察回测表现。");
  if (st.当前连挂 >= 2) return QStringLiteral("当前连挂偏高，建议等待下一轮节奏确认。");
  return QStringLiteral("计划质量较好，可作为重点跟踪候选；金额和执行由智能投注模块单独处理。");
}

QString 计划追号AI融合服务::_星级转文本(int star) {
  static const char16_t* names[] = {u"一星", u"二星", u"三星", u"四星", u"五星"};
  // The range check protects the array index; other values are written with digits, such as "7星".
  if (star >= 1 && star <= 5) return QString::fromUtf16(names[star - 1]);
  return QString::number(star) + u'星';
}

QString 计划追号AI融合服务::_递增期号(const QString& issue, int increment) {
  return 计划追号服务::_递增期号(issue, increment);
}
