/*
 * Turns a requested coverage ratio into plan settings: how many labels to output, how many periods
 * to run, how many past draws to score and how many candidate plans to show. The main calculation
 * runs in a chain: ratio to output count, count to coverage, coverage to period and history
 * window, which a stored calibration profile may then shift. A second pass lays a tab's manual
 * choices over that result and rebuilds the summary text. The static helpers work on their
 * arguments alone; the instance methods also use the number pool, the fusion service and a profile
 * store created on first use.
 */
#include "界面模块/计划追号/plan_tracking_science_mixin.h"

#include "common/py_math.h"
#include "数据模块/ai_scoring_window_policy.h"
#include "数据模块/plan_formula_weight_profiles.h"

#include <algorithm>
#include <cmath>

namespace plan_tracking_science_mixin {

// Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. This decides which ten a
// window such as 125 lands on: 120, not 130.
int 取整(double value) { return static_cast<int>(py_math::round_half_even(value)); }

// If low exceeds high the result is low, so callers raise the upper bound first where it could be
// too small. The three arguments must share one type, which is why mixed int and long long calls
// name it explicitly.
template <typename T>
T 限定(T value, T low, T high) {
  return std::max(low, std::min(high, value));
}

bool 是二元形态(const QString& type) {
  static const QStringList shapes = {QStringLiteral("大小形态"), QStringLiteral("奇偶形态"),
                                     QStringLiteral("曲直形态"), QStringLiteral("质合形态"),
                                     QStringLiteral("阴阳形态")};
  return shapes.contains(type);
}

// 参考修正 shifts the raw history window and 验证点数 adds draws to it; 对照加成 raises the number of plans
// shown.
struct 策略常量 {
  int 参考修正;
  int 验证点数;
  int 对照加成;
};

策略常量 常量(参数策略 strategy) {
  switch (strategy) {
    case 参数策略::长期稳态:
      return {50, 160, 2};
    case 参数策略::近期响应:
      return {-40, 90, 0};
    // Leaves the switch for the shared return below, which also serves a value outside the
    // enumerators.
    case 参数策略::多窗均衡:
      break;
  }
  return {0, 120, 1};
}

// The dan count whose coverage of the `star`-digit space is nearest the
// target; the smaller count wins a tie.
int 最近胆码数量(int star, double target) {
  int best = 1;
  // Larger than the gap between two shares in 0 to 1, so k = 1 is accepted first and later counts
  // must be strictly closer.
  double best_gap = 2.0;
  const double total = static_cast<double>(计划号码池生成器::计算直选单式总数(star));
  for (int k = 1; k <= 10; ++k) {
    const double coverage =
        static_cast<double>(计划号码池生成器::计算不定位胆胆码展开注数(star, k)) / total;
    const double gap = std::abs(coverage - target);
    if (gap < best_gap) {
      best_gap = gap;
      best = k;
    }
  }
  return best;
}

}  // namespace plan_tracking_science_mixin

using namespace plan_tracking_science_mixin;

// The values are matched by position, so this order must follow the fields of 计划页签自动参数.
// Neighbouring entries share a type here, so a swap can go unnoticed.
计划页签自动参数 自动参数记录::页签自动参数() const {
  return {总候选注数,   展开单式注数,     单式总注数,       实际单式比例,
          退火校准状态, 退火校准参考期数, 退火公式权重方案, 退火公式权重状态};
}

// The pool and the fusion service are held by reference and must outlive this object.
PlanTrackingScienceMixin::PlanTrackingScienceMixin(计划号码池生成器& pool,
                                                   const 计划追号AI融合服务& fusion,
                                                   QString report_path)
    : m_pool(pool), m_fusion(fusion), m_report_path(std::move(report_path)) {}

// Null counts as no match, so callers can test an optional template without checking it first.
bool PlanTrackingScienceMixin::是否定位胆胆码模板(const 计划玩法模板* plan_template) {
  return plan_template != nullptr && plan_template->候选种类() == 计划候选类型::定位胆;
}

bool PlanTrackingScienceMixin::是否一星逐位形态模板(const 计划玩法模板* plan_template, int star) {
  return plan_template != nullptr && star == 1 && 是二元形态(plan_template->候选类型);
}

// The cap is the upper bound for both overloads of 规范化AI推荐比例; a null template gets 80.
int PlanTrackingScienceMixin::AI推荐比例上限(const 计划玩法模板* plan_template) {
  return 是否定位胆胆码模板(plan_template) ? 100 : 80;
}

int PlanTrackingScienceMixin::规范化AI推荐比例(const 计划玩法模板* plan_template, int ratio) {
  // Zero stands for "not set" and becomes 50. Other values are clamped: 95 stays 95 for a 定位胆
  // template but drops to 80 for the rest, and -5 rises to 10.
  if (ratio == 0) {
    ratio = 50;
  }
  return 限定(ratio, 10, AI推荐比例上限(plan_template));
}

int PlanTrackingScienceMixin::规范化AI推荐比例(const 计划玩法模板* plan_template,
                                               const QString& ratio) {
  bool ok = false;
  int value = ratio.trimmed().toInt(&ok);
  if (!ok) {
    // Text that is not a plain int is tried as a real number and cut towards zero, so "45.7" gives
    // 45. Unreadable text gives 0, which the int overload turns into 50.
    const double real = ratio.trimmed().toDouble(&ok);
    // The finite and size tests come before the cast because converting a double outside the int
    // range is undefined behaviour.
    value = ok && std::isfinite(real) && std::abs(real) < 1e6 ? static_cast<int>(real) : 0;
  }
  return 规范化AI推荐比例(plan_template, value);
}

int PlanTrackingScienceMixin::计算模板覆盖星级(const 计划玩法模板* plan_template, int star,
                                               const std::vector<int>& tab_positions,
                                               const std::vector<int>& combo_positions) {
  const int base = std::max(1, star);
  // Only 定位胆 templates swap the star for the number of chosen positions. With star 5 and tab
  // positions {0, 2} the result is 2; the combo's positions count only when the tab has none.
  if (!是否定位胆胆码模板(plan_template)) {
    return base;
  }
  if (!tab_positions.empty()) {
    return static_cast<int>(tab_positions.size());
  }
  if (!combo_positions.empty()) {
    return static_cast<int>(combo_positions.size());
  }
  return base;
}

bool PlanTrackingScienceMixin::是否高频开奖频率(int seconds) {
  // Zero or a negative value means the frequency is unknown and does not count as high; the upper
  // limit itself does.
  return seconds > 0 && seconds <= AIScoringWindowPolicy::HIGH_FREQUENCY_MAX_SECONDS;
}

QString PlanTrackingScienceMixin::格式化开奖频率(int seconds) {
  if (seconds <= 0) {
    return QStringLiteral("未知频率");
  }
  const double minutes = seconds / 60.0;
  // Whole minutes are shown without a decimal: 60 seconds gives 1分彩, 90 seconds gives 1.5分彩.
  if (std::abs(minutes - std::round(minutes)) < 0.001) {
    return QString::number(static_cast<long long>(std::round(minutes))) + QStringLiteral("分彩");
  }
  return py_math::format_fixed(minutes, 1) + QStringLiteral("分彩");
}

int PlanTrackingScienceMixin::按定位胆比例计算胆码数量(int star, int ratio) {
  return 最近胆码数量(限定(star, 1, 5), 限定(ratio, 10, 100) / 100.0);
}

int PlanTrackingScienceMixin::按单式比例计算不定位胆胆码数量(int star, int ratio) {
  // The star starts at 2 and the ratio stops at 80 here, against 1 and 100 for 定位胆, so a one-star
  // request is worked out as two stars.
  return 最近胆码数量(限定(star, 2, 5), 限定(ratio, 10, 80) / 100.0);
}

int PlanTrackingScienceMixin::计算科学推荐周期(double coverage, 风险模式 risk) {
  // The lower bound keeps the division finite: zero coverage becomes 0.0001, and the resulting
  // 10000 periods are cut to 30.
  const double c = 限定(coverage, 0.0001, 0.98);
  const int buffer = risk == 风险模式::稳健 ? 2 : risk == 风险模式::进取 ? 0 : 1;
  // The period is the inverse of the coverage plus the risk buffer, rounded half up. Coverage 0.3
  // with buffer 1 gives 3.33 + 1 + 0.5 = 4.83, so 4 periods.
  return 限定(static_cast<int>(std::floor(1.0 / c + buffer + 0.5)), 1, 30);
}

QString PlanTrackingScienceMixin::格式化覆盖率(double coverage) {
  const double p = 限定(coverage, 0.0, 1.0) * 100.0;
  // The 0.05 margin matches the single decimal shown, so 99.96 prints as 100% and not as 100.0%.
  if (std::abs(p - std::round(p)) < 0.05) {
    return QString::number(static_cast<long long>(std::round(p))) + u'%';
  }
  return py_math::format_fixed(p, 1) + u'%';
}

QString PlanTrackingScienceMixin::格式化覆盖偏差(double coverage, int target_percent) {
  // The deviation is in percentage points, actual minus target: coverage 0.271 against a target of
  // 30 gives -2.9.
  const double d = 限定(coverage, 0.0, 1.0) * 100.0 - target_percent;
  if (std::abs(d) < 0.05) {
    return QStringLiteral("偏差0%");
  }
  return QStringLiteral("偏差") + py_math::format_fixed(d, 1, true) + u'%';
}

int PlanTrackingScienceMixin::应用退火校准参考期数(int base_window, int profile_window,
                                                   int available) {
  const int base = std::max(8, base_window);
  // Raising the available count to 8 keeps the bounds of the later clamps in order.
  const int avail = std::max(8, available);
  const int target = 限定(profile_window, 8, avail);
  // The profile may move the window only between 75% and 135% of its base. With base 200, a
  // profile window of 400 and 1000 draws available, the result is 270.
  const int lower = std::max(8, 取整(base * 0.75));
  const int upper = std::max(lower, 取整(base * 1.35));
  const int corrected = 限定(target, lower, upper);
  // Available history has the last word, so the result can fall below the 75% bound and need not
  // be a multiple of ten.
  return 限定(取整(corrected / 10.0) * 10, 8, avail);
}

int PlanTrackingScienceMixin::按开奖频率修正参考期数(int window, 参数策略 strategy, int available,
                                                     int seconds) {
  const int avail = 限定(available, 8, 1000);
  const int base = 限定(window, 8, avail);
  // An ordinary or unknown frequency leaves the window as clamped, without rounding to tens.
  if (!是否高频开奖频率(seconds)) {
    return base;
  }
  struct 界限 {
    int lower;
    int upper;
  };
  // Rows: up to 75 s, to 210 s, to 300 s; columns: the three strategies.
  static constexpr 界限 table[3][3] = {{{260, 900}, {220, 720}, {180, 520}},
                                       {{230, 640}, {200, 520}, {160, 360}},
                                       {{210, 540}, {180, 440}, {150, 300}}};
  const int row = seconds <= 75 ? 0 : seconds <= 210 ? 1 : 2;
  const int column = strategy == 参数策略::长期稳态 ? 0 : strategy == 参数策略::多窗均衡 ? 1 : 2;
  const 界限 bounds = table[row][column];
  // A window of 200 at 60 seconds under 多窗均衡 is lifted to the row's lower bound, 220. If only 205
  // draws are available, the final clamp brings it back to 205.
  const int corrected = std::max(bounds.lower, std::min(base, bounds.upper));
  return 限定(取整(corrected / 10.0) * 10, 8, avail);
}

int PlanTrackingScienceMixin::计算科学对照方案数(int period, double coverage,
                                                 const 计划玩法模板* plan_template,
                                                 long long total_candidates, int seconds,
                                                 参数策略 strategy, int available) {
  const int p = 限定(period, 1, 30);
  const double c = 限定(coverage, 0.0001, 0.98);
  // Each condition below adds to or takes from this base. For example, 多窗均衡 starts at 9; 300
  // draws, a period of 3 and a 60-second frequency add one each, giving 12 when coverage is 0.5
  // and there are 10 candidates.
  int count = 8 + 常量(strategy).对照加成;
  const int history = std::max(0, available);
  if (history >= 800) {
    count += 3;
  } else if (history >= 400) {
    count += 2;
  } else if (history >= 200) {
    // Histories of 120 to 199 draws match no branch and leave the count as it is.
    count += 1;
  } else if (history < 120) {
    count -= 2;
  }
  if (c <= 0.2) {
    count += 2;
  } else if (c <= 0.45) {
    count += 1;
  } else if (c >= 0.72) {
    count -= 1;
  }
  const long long total = std::max<long long>(1, total_candidates);
  if (total >= 10000) {
    count += 2;
  } else if (total >= 100) {
    count += 1;
  }
  if (p <= 3) {
    count += 1;
  }
  if (plan_template != nullptr && plan_template->是否趋势模板) {
    count -= 1;
  }
  if (seconds > 0 && seconds <= 75) {
    count += 1;
  }
  // With at most two candidates there is little to compare, so the count is capped at 6 after the
  // other adjustments; the floor of 5 still applies.
  if (total <= 2) {
    count = std::min(count, 6);
  }
  return 限定(count, 5, 15);
}

// Negative and repeated indices are dropped and the rest sorted, so the profile lookup does not
// depend on selection order: {3, 1, 1, -1} becomes {1, 3}. If nothing remains, star 3 gives {0, 1,
// 2}.
std::vector<int> PlanTrackingScienceMixin::读取当前位置索引列表(
    const std::vector<int>& combo_positions, int star) {
  std::vector<int> positions;
  for (int index : combo_positions) {
    if (index >= 0 && std::find(positions.begin(), positions.end(), index) == positions.end()) {
      positions.push_back(index);
    }
  }
  std::sort(positions.begin(), positions.end());
  if (positions.empty()) {
    for (int index = 0; index < 限定(star, 1, 5); ++index) {
      positions.push_back(index);
    }
  }
  return positions;
}

double PlanTrackingScienceMixin::估算候选评分概率(const 计划玩法模板& plan_template,
                                                  int star) const {
  star = std::max(1, star);
  if (plan_template.候选种类() == 计划候选类型::直选) {
    return 0.1;
  }
  if (plan_template.候选种类() == 计划候选类型::不定位胆) {
    // The chance that a given digit appears at least once in `star` independent uniform draws; for
    // star 3 this is 1 - 0.729 = 0.271.
    return 1.0 - std::pow(0.9, star);
  }
  const QStringList pool = m_pool.生成号码池(plan_template, star);
  if (pool.isEmpty()) {
    return 0.1;
  }
  std::vector<double> positive;
  try {
    const TheoreticalProbabilities probabilities =
        m_fusion._计算候选理论概率映射(plan_template, star, pool);
    for (double value : probabilities) {
      if (value > 0.0) {
        positive.push_back(value);
      }
    }
  } catch (const std::exception&) {
    // Drops values gathered before the failure, so the estimate falls back to one over the pool
    // size and does not rest on part of the data.
    positive.clear();
  }
  if (positive.empty()) {
    return 限定(1.0 / pool.size(), 0.01, 0.5);
  }
  std::sort(positive.begin(), positive.end());
  // Takes the median of the positive probabilities; for an even number of values it is the upper
  // of the middle two.
  return 限定(positive[positive.size() / 2], 0.001, 0.8);
}

// Adds up a base from the typical gap between hits, validation draws, a complexity term and
// corrections. For 直选, star 3, 1000 candidates, coverage 0.5 and 多窗均衡: 240 + 120 + (84 + 38) - 10
// = 472, rounded to 470 before the frequency limits.
int PlanTrackingScienceMixin::计算科学参考期数(const 计划玩法模板& plan_template, int star,
                                               long long total_candidates, double coverage,
                                               参数策略 strategy, int available,
                                               int seconds) const {
  star = std::max(1, star);
  const 策略常量 k = 常量(strategy);
  const double c = 限定(coverage, 0.0001, 0.98);
  const double gap = 1.0 / std::max(0.0001, 估算候选评分概率(plan_template, star));
  const int recent = 限定(取整(gap * 8.0), 24, 80);
  int middle = 限定(recent * 3, 60, 240);
  // Grows with the logarithm of the candidate count, 28 draws per factor of ten, so a huge pool
  // does not demand a huge history. The 10 inside keeps the logarithm at 1 or more.
  int complexity = std::min(
      150, 取整(std::log10(static_cast<double>(std::max<long long>(10, total_candidates))) * 28.0));
  if (plan_template.候选种类() == 计划候选类型::直选) {
    middle = std::max(middle, star >= 4 ? 160 : 120);
    static constexpr int bonus[] = {0, 20, 38, 52, 65};
    complexity = std::min(170, complexity + (star <= 5 ? bonus[star - 1] : 45));
  } else if (plan_template.候选种类() == 计划候选类型::不定位胆) {
    complexity += std::max(0, (star - 2) * 12);
  } else if (plan_template.是否趋势模板) {
    complexity += std::min(45, star * 8);
  }
  // Low coverage asks for more history and high coverage for less; between 0.22 and 0.35 there is
  // no correction. The 0.55 test must come before the 0.35 test, or the larger cut would never be
  // reached.
  int correction = 0;
  if (c <= 0.12) {
    correction = 70;
  } else if (c <= 0.22) {
    correction = 35;
  } else if (c >= 0.55) {
    correction = -25;
  } else if (c >= 0.35) {
    correction = -10;
  }
  const int raw = middle + k.验证点数 + complexity + correction + k.参考修正;
  // Keeps at least 90 draws beyond the middle window under 近期响应 and 100 under the other
  // strategies, even when the negative corrections pull the raw sum lower.
  const int minimum = middle + std::max(60, std::min(k.验证点数, 100));
  const int window = std::max({120, minimum, 取整(raw / 10.0) * 10});
  return 按开奖频率修正参考期数(window, strategy, available, seconds);
}

int PlanTrackingScienceMixin::按AI比例计算输出注数(const 计划玩法模板* plan_template, int star,
                                                   long long total_candidates, int ratio) const {
  star = std::max(1, star);
  const long long total = std::max<long long>(1, total_candidates);
  ratio = 规范化AI推荐比例(plan_template, ratio);
  // The special cases come before the plain percentage: for 定位胆 and 不定位胆 the result counts digits
  // whose expanded bets come nearest the ratio, not a share of the candidates.
  if (是否一星逐位形态模板(plan_template, star)) {
    return 1;
  }
  if (是否定位胆胆码模板(plan_template)) {
    return 按定位胆比例计算胆码数量(star, ratio);
  }
  if (plan_template != nullptr && plan_template->候选种类() == 计划候选类型::不定位胆) {
    return 按单式比例计算不定位胆胆码数量(star, ratio);
  }
  if (total <= 2) {
    return 1;
  }
  // Rounds half up, unlike 取整: 25% of 10 candidates is 2.5 and gives 3. A result of zero, such as
  // 10% of 3, is raised to 1.
  const auto count = static_cast<long long>(std::floor(total * ratio / 100.0 + 0.5));
  return static_cast<int>(限定<long long>(count, 1, total));
}

// Measures how much of the space an output count covers. Digit templates compare expanded bets
// with the full 直选 space, while other templates compare the count with their own pool.
单式统计 PlanTrackingScienceMixin::计算计划单式统计(const 计划玩法模板* plan_template, int star,
                                                    int output_count) const {
  star = std::max(1, star);
  int output = std::max(1, output_count);
  if (是否一星逐位形态模板(plan_template, star)) {
    output = 1;
  }
  单式统计 stats;
  if (plan_template != nullptr && (plan_template->候选种类() == 计划候选类型::定位胆 ||
                                   plan_template->候选种类() == 计划候选类型::不定位胆)) {
    stats.总注数 = 计划号码池生成器::计算直选单式总数(star);
    // There are only ten digits, so a larger output count is cut to 10 before expansion.
    stats.展开注数 = 计划号码池生成器::计算不定位胆胆码展开注数(star, std::min(output, 10));
  } else {
    stats.总注数 = plan_template == nullptr
                       ? 1
                       : std::max<long long>(1, m_pool.号码池大小(*plan_template, star));
    stats.展开注数 = std::min<long long>(output, stats.总注数);
  }
  stats.覆盖率 =
      限定(static_cast<double>(stats.展开注数) / static_cast<double>(stats.总注数), 0.0, 1.0);
  return stats;
}

QString PlanTrackingScienceMixin::生成科学参数摘要(const 计划玩法模板* plan_template, int ratio,
                                                   int output_count, long long total_candidates,
                                                   int period, const 单式统计& stats) const {
  const QString coverage = 格式化覆盖率(stats.覆盖率);
  const QString deviation = 格式化覆盖偏差(stats.覆盖率, ratio);
  const QString tail = QStringLiteral(" · 推荐%1期").arg(period);
  // The target, the numbers kept and the share of the space they cover.
  const auto covered = [&](const QString& space) {
    // The last three texts go in through one arg call, which Qt fills in a single pass, so the
    // percent signs inside them cannot be taken for place markers.
    return QStringLiteral("AI推荐：目标%1% -> %2胆=%3/%4%5(%6，%7)")
               .arg(ratio)
               .arg(output_count)
               .arg(stats.展开注数)
               .arg(stats.总注数)
               .arg(space, coverage, deviation) +
           tail;
  };
  if (是否定位胆胆码模板(plan_template)) {
    // A space of more than ten bets shows the expanded count and the deviation; otherwise the
    // digit count is set directly against ten.
    if (stats.总注数 > 10) {
      return covered(QStringLiteral("位置空间"));
    }
    return QStringLiteral("AI推荐：%1% -> %2胆/10胆(%3)")
               .arg(ratio)
               .arg(output_count)
               .arg(coverage) +
           tail;
  }
  if (plan_template != nullptr && plan_template->候选种类() == 计划候选类型::不定位胆) {
    return covered(QStringLiteral("单式"));
  }
  return QStringLiteral("AI推荐：%1% -> %2/%3").arg(ratio).arg(output_count).arg(total_candidates) +
         tail;
}

// Any standard exception while opening the store or loading ends as "no profile", so the caller
// keeps the window it calculated by rule.
std::optional<PlanAnnealingProfile> PlanTrackingScienceMixin::读取退火校准画像(
    const 计划玩法模板& plan_template, int star, const std::vector<int>& positions,
    int output_count, double coverage, 参数策略 strategy, 风险模式 risk,
    const QString& lottery_code) const {
  try {
    // The store is created once and kept; m_profiles is mutable so that this const method can do
    // so.
    if (!m_profiles) {
      m_profiles.emplace(m_report_path);
    }
    画像查询 query;
    query.template_id = plan_template.模板编号;
    query.candidate_type = plan_template.候选类型;
    query.star = std::max(1, star);
    // Starting from an explicit array makes an empty position list serialise as [] and not as
    // null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int index : positions) {
      list.push_back(index);
    }
    query.positions = list;
    query.output_count = std::max(1, output_count);
    // The caller passes the coverage actually reached by the chosen count, not the ratio the user
    // asked for.
    query.target_coverage = 限定(coverage, 0.0, 1.0);
    query.analysis_strategy = 参数策略文本(strategy);
    query.risk_mode = 风险模式文本(risk);
    return m_profiles->load_profile(lottery_code, query);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The order matters: the output count needs the normalised ratio, the coverage needs the count,
// and the period, window and profile lookup need the coverage. The summary comes last because it
// quotes the finished values.
自动参数记录 PlanTrackingScienceMixin::计算科学自动参数(const 计划玩法模板& plan_template, int star,
                                                        风险模式 risk, int ratio, 参数策略 strategy,
                                                        const 自动参数环境& env) const {
  star = std::max(1, star);
  自动参数记录 record;
  record.策略 = strategy;
  record.AI推荐比例 = 规范化AI推荐比例(&plan_template, ratio);
  record.总候选注数 = std::max<long long>(1, m_pool.号码池大小(plan_template, star));
  record.出号数量 =
      按AI比例计算输出注数(&plan_template, star, record.总候选注数, record.AI推荐比例);
  const 单式统计 stats = 计算计划单式统计(&plan_template, star, record.出号数量);
  record.展开单式注数 = stats.展开注数;
  record.单式总注数 = stats.总注数;
  record.实际单式比例 = stats.覆盖率;
  const int available = std::max(8, env.历史数量);
  record.开奖频率秒 = std::max(0, env.开奖频率秒);
  record.是否高频彩 = 是否高频开奖频率(record.开奖频率秒);
  record.计划周期 = 计算科学推荐周期(stats.覆盖率, risk);
  record.参考期数 = 计算科学参考期数(plan_template, star, record.总候选注数, stats.覆盖率, strategy,
                                     available, record.开奖频率秒);

  const std::optional<PlanAnnealingProfile> profile =
      读取退火校准画像(plan_template, star, 读取当前位置索引列表(env.当前位置索引列表, star),
                       record.出号数量, stats.覆盖率, strategy, risk, env.彩种代码);
  if (profile) {
    const int calibrated =
        应用退火校准参考期数(record.参考期数, profile->reference_window, available);
    record.退火校准参考期数 = profile->reference_window;
    // The status tells whether the profile really changed the window. With a base of 470 and
    // enough history, a profile window of 472 rounds back to 470 and gives 无需修正.
    record.退火校准状态 =
        calibrated != record.参考期数 ? QStringLiteral("已参考") : QStringLiteral("无需修正");
    record.参考期数 = calibrated;
    if (profile->can_use_formula_weight_profile()) {
      record.退火公式权重方案 = profile->formula_weight_profile;
      // Only a profile that passes its own check hands over its weight scheme. One that fails but
      // names a scheme other than the off profile is marked as waiting; otherwise the default
      // status stays.
      record.退火公式权重状态 = QStringLiteral("已参考");
    } else if (profile->formula_weight_profile != QString::fromUtf16(FORMULA_FUSION_OFF_PROFILE)) {
      record.退火公式权重状态 = QStringLiteral("等待达标");
    }
  }
  record.展示候选数 = 计算科学对照方案数(record.计划周期, stats.覆盖率, &plan_template,
                                         record.总候选注数, record.开奖频率秒, strategy, available);
  record.摘要 = 生成科学参数摘要(&plan_template, record.AI推荐比例, record.出号数量,
                                 record.总候选注数, record.计划周期, stats);
  return record;
}

自动参数记录 PlanTrackingScienceMixin::合并科学参数与用户设置(
    const 计划页签参数& tab, const 自动参数记录& automatic,
    const std::optional<计划玩法模板>& controls_template, const 自动参数环境& env) const {
  // Starts from a copy, so whatever is not overwritten below, such as the calibration fields,
  // carries over from the automatic record.
  自动参数记录 merged = automatic;
  merged.策略 = tab.策略;
  merged.出号数量模式 = tab.出号数量模式;
  merged.周期方式 = tab.周期方式;
  merged.总候选注数 = std::max<long long>(1, automatic.总候选注数);
  const int star = std::max(1, tab.星级);
  std::optional<计划玩法模板> plan_template = 查找计划玩法模板(tab.模板编号.trimmed(), star);
  // The page's template stands in only when the tab's id is blank. A non-blank id that is not
  // found leaves `t` null, and the branches without a template apply.
  if (!plan_template && tab.模板编号.trimmed().isEmpty()) {
    plan_template = controls_template;
  }
  const 计划玩法模板* t = plan_template ? &*plan_template : nullptr;
  const int coverage_star = 计算模板覆盖星级(t, star, tab.位置索引列表, env.当前位置索引列表);
  // Zero means "not set" at each step: first the tab's value, then the automatic one, then a fixed
  // default. The manual count and period below follow the same pattern, with defaults 1 and 3.
  merged.AI推荐比例 = 规范化AI推荐比例(
      t, tab.AI推荐比例 != 0 ? tab.AI推荐比例
                             : (automatic.AI推荐比例 != 0 ? automatic.AI推荐比例 : 50));
  // The count is replaced only in manual mode and limited to the candidates: 12 wanted out of 10
  // gives 10. Otherwise the automatic count stands.
  if (tab.出号数量模式 == 出号数量方式::手动设置) {
    const int wanted =
        tab.出号数量 != 0 ? tab.出号数量 : (automatic.出号数量 != 0 ? automatic.出号数量 : 1);
    merged.出号数量 = static_cast<int>(限定<long long>(wanted, 1, merged.总候选注数));
    if (是否一星逐位形态模板(t, coverage_star)) {
      merged.出号数量 = 1;
    }
  }
  单式统计 stats;
  if (t != nullptr) {
    stats = 计算计划单式统计(t, coverage_star, merged.出号数量);
    merged.展开单式注数 = stats.展开注数;
    merged.单式总注数 = stats.总注数;
    merged.实际单式比例 = stats.覆盖率;
    // Coverage may have changed with the manual count, so the recommended period is worked out
    // again, using the tab's own risk mode. A manual period is set further down.
    if (tab.周期方式 != 计划周期方式::手动设置) {
      merged.计划周期 = 计算科学推荐周期(stats.覆盖率, tab.风险);
    }
  } else {
    stats.展开注数 = std::min<long long>(merged.出号数量, merged.总候选注数);
    stats.总注数 = merged.总候选注数;
    // The candidate total was raised to at least 1 above, so the division is defined.
    stats.覆盖率 = static_cast<double>(stats.展开注数) / static_cast<double>(stats.总注数);
  }
  if (tab.周期方式 == 计划周期方式::手动设置) {
    const int wanted =
        tab.计划周期 != 0 ? tab.计划周期 : (automatic.计划周期 != 0 ? automatic.计划周期 : 3);
    merged.计划周期 = 限定(wanted, 1, 30);
  }
  merged.参考期数 = 限定(automatic.参考期数 != 0 ? automatic.参考期数 : 80, 8, 1000);
  merged.展示候选数 = 限定(automatic.展示候选数 != 0 ? automatic.展示候选数 : 5, 1, 20);
  // The page's frequency only fills a gap. The high-frequency flag is derived afterwards so that
  // it matches the final value.
  if (merged.开奖频率秒 <= 0) {
    merged.开奖频率秒 = std::max(0, env.开奖频率秒);
  }
  merged.是否高频彩 = 是否高频开奖频率(merged.开奖频率秒);

  // The short recommendation text appears only when both count and period are automatic; one
  // manual choice is enough to switch to the 高级参数 wording.
  const bool automatic_modes =
      tab.出号数量模式 == 出号数量方式::AI推荐数量 && tab.周期方式 == 计划周期方式::AI推荐周期;
  if (automatic_modes) {
    merged.摘要 = t != nullptr ? 生成科学参数摘要(t, merged.AI推荐比例, merged.出号数量,
                                                  merged.总候选注数, merged.计划周期, stats)
                               : QStringLiteral("AI推荐：%1% -> %2/%3 · 推荐%4期")
                                     .arg(merged.AI推荐比例)
                                     .arg(merged.出号数量)
                                     .arg(merged.总候选注数)
                                     .arg(merged.计划周期);
    return merged;
  }
  // In the mixed case an automatic period is shown as a label without its number, while 计划周期 still
  // holds the value.
  const QString period_text = tab.周期方式 == 计划周期方式::AI推荐周期
                                  ? QStringLiteral("AI周期")
                                  : QStringLiteral("%1期").arg(merged.计划周期);
  const QString coverage = 格式化覆盖率(stats.覆盖率);
  const QString deviation = 格式化覆盖偏差(stats.覆盖率, merged.AI推荐比例);
  if (是否定位胆胆码模板(t) && stats.总注数 > 10) {
    merged.摘要 = QStringLiteral("高级参数：目标%1% / %2胆=%3/%4位置空间(%5，%6) · %7")
                      .arg(merged.AI推荐比例)
                      .arg(merged.出号数量)
                      .arg(stats.展开注数)
                      .arg(stats.总注数)
                      .arg(coverage, deviation, period_text);
  } else if (是否定位胆胆码模板(t)) {
    merged.摘要 = QStringLiteral("高级参数：目标%1% / %2胆/10胆(%3) · %4")
                      .arg(merged.AI推荐比例)
                      .arg(merged.出号数量)
                      .arg(coverage, period_text);
  } else if (t != nullptr && t->候选种类() == 计划候选类型::不定位胆) {
    merged.摘要 = QStringLiteral("高级参数：目标%1% / %2胆=%3/%4单式(%5，%6) · %7")
                      .arg(merged.AI推荐比例)
                      .arg(merged.出号数量)
                      .arg(stats.展开注数)
                      .arg(stats.总注数)
                      .arg(coverage, deviation, period_text);
  } else {
    merged.摘要 = QStringLiteral("高级参数：%1% / %2/%3 · %4")
                      .arg(merged.AI推荐比例)
                      .arg(merged.出号数量)
                      .arg(merged.总候选注数)
                      .arg(period_text);
  }
  return merged;
}
