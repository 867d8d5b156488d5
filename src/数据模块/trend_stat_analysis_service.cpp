/*
 * Turns a chart's lines, oldest first, into one vector of hit flags and derives every count,
 * streak and rate from it. The anonymous helpers measure runs and tail segments of such a vector;
 * analyze calls them and then builds its verdicts in a fixed order: theoretical rate and
 * tolerance, reliability, deviation, risk, conclusion. Each verdict reads fields set by the
 * earlier ones, so the order matters. A reliability of 偏低 overrides both the deviation and the
 * risk rules. The service holds no state between calls.
 */
#include "数据模块/trend_stat_analysis_service.h"

#include "common/py_math.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Marks a cycle that is absent or unusable; analyze turns it into a probability of 0.
constexpr double 无穷 = std::numeric_limits<double>::infinity();

// Run of equal flags ending at the newest flag.
int 末尾连续(const std::vector<bool>& flags, bool value) {
  // Counts back from the newest flag and stops at the first different one, so hit, miss, miss
  // gives 2 for false and 0 for true. Empty flags give 0.
  int run = 0;
  for (auto it = flags.rbegin(); it != flags.rend() && *it == value; ++it) ++run;
  return run;
}

int 最长连续(const std::vector<bool>& flags, bool value) {
  int best = 0, run = 0;
  for (bool flag : flags) {
    run = flag == value ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// Cuts the flags into maximal runs and counts those of the wanted value by length. Hit, hit, miss,
// hit gives {1,1} and {2,1} for true; the map puts short lengths first. Runs touching either end
// count like closed ones.
std::vector<StreakDistributionItem> 分布(const std::vector<bool>& flags, bool value) {
  std::map<int, int> counts;
  std::size_t i = 0;
  while (i < flags.size()) {
    // j starts on i itself, so each pass consumes at least one flag and the loop ends.
    std::size_t j = i;
    while (j < flags.size() && flags[j] == flags[i]) ++j;
    if (flags[i] == value) ++counts[static_cast<int>(j - i)];
    i = j;
  }
  std::vector<StreakDistributionItem> out;
  for (const auto& [length, count] : counts) out.push_back({length, count});
  return out;
}

double 解析周期(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return 无穷;
  double cycle = 无穷;
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text == u"无穷") return 无穷;
    bool ok = false;
    cycle = text.toDouble(&ok);
    if (!ok) return 无穷;
  } else {
    bool ok = false;
    cycle = value.toDouble(&ok);
    if (!ok) return 无穷;
  }
  if (!std::isfinite(cycle) || cycle <= 0) return 无穷;
  return cycle;
}

// "{:+.2%}" and "{:.2%}".
QString 百分比(double fraction, bool sign) {
  // The sign is read from the formatted text, so zero gets a plus: 0.0123 becomes "+1.23%" and 0
  // becomes "+0.00%".
  QString text = py_math::format_fixed(fraction * 100.0, 2) + u'%';
  if (sign && !text.startsWith(u'-')) text.prepend(u'+');
  return text;
}

// Statistics of the newest size flags. The caller must keep size within all.size(), or the start
// iterator falls before the beginning; an empty tail gets rate 0 instead of dividing by zero.
SegmentStatItem 分段(const QString& name, const std::vector<bool>& all, std::size_t size) {
  const std::vector<bool> tail(all.end() - static_cast<std::ptrdiff_t>(size), all.end());
  SegmentStatItem item;
  item.name = name;
  item.sample_count = static_cast<int>(tail.size());
  item.hit_count = static_cast<int>(std::count(tail.begin(), tail.end(), true));
  item.hit_rate = tail.empty() ? 0.0 : static_cast<double>(item.hit_count) / tail.size();
  item.max_miss_streak = 最长连续(tail, false);
  item.current_miss_streak = 末尾连续(tail, false);
  return item;
}

}  // namespace

// Zero has opposite meanings: for a metric whose name contains 频率 a positive value or close is a
// hit, for the others a zero in either field is.
bool TrendStatAnalysisService::is_hit(const 彩票K线& k_line) {
  if (k_line.metric_name.contains(u"频率")) return k_line.value > 0 || k_line.close > 0;
  return k_line.value == 0 || k_line.close == 0;
}

TrendStatAnalysisResult TrendStatAnalysisService::analyze(const 彩票K线列表& k_lines,
                                                          const QVariant& chart_label,
                                                          const TrendStatAnalysisOptions& o) const {
  TrendStatAnalysisResult r;
  std::vector<bool> flags;
  flags.reserve(k_lines.size());
  for (const auto& line : k_lines) flags.push_back(is_hit(line));
  const int n = static_cast<int>(flags.size());

  r.chart_label = chart_label.toString();
  r.object_name = o.object_name.isEmpty() ? r.chart_label : o.object_name;
  r.position_name = o.position_name.isEmpty() ? QStringLiteral("--") : o.position_name;
  r.start_issue = k_lines.empty() ? QStringLiteral("--") : k_lines.front().issue;
  r.end_issue = k_lines.empty() ? QStringLiteral("--") : k_lines.back().issue;
  r.unit_count = std::max(0LL, o.unit_count);
  r.total_space = std::max(0LL, o.total_space);
  r.sample_count = n;
  r.hit_count = static_cast<int>(std::count(flags.begin(), flags.end(), true));
  r.miss_count = n - r.hit_count;

  double cycle = 解析周期(o.theory_cycle);
  // The given cycle takes precedence over the unit counts. A cycle below 1 would give a
  // probability above 1, hence the clamp.
  double p = std::isfinite(cycle) && cycle > 0 ? std::clamp(1.0 / cycle, 0.0, 1.0) : 0.0;
  // Without a usable cycle the rate comes from the share of the space covered: 100 units of 1000
  // give p = 0.1 and a cycle of 10.
  if (p <= 0 && r.unit_count > 0 && r.total_space > 0) {
    p = std::clamp(static_cast<double>(r.unit_count) / static_cast<double>(r.total_space), 0.0,
                   1.0);
    cycle = p > 0 ? 1.0 / p : 无穷;
  }
  r.theory_cycle = cycle;
  r.theory_hit_rate = p;
  r.hit_rate = n > 0 ? static_cast<double>(r.hit_count) / n : 0.0;
  r.miss_rate = n > 0 ? static_cast<double>(r.miss_count) / n : 0.0;
  r.rate_delta = r.hit_rate - p;
  // Half the width of the 95% band of the normal approximation: p = 0.1 over 900 draws gives 1.96
  // * 0.01 = 0.0196. It stays 0 when p is 0 or 1.
  r.wave_tolerance = n > 0 && p > 0 && p < 1 ? 1.96 * std::sqrt(p * (1 - p) / n) : 0.0;

  // At most one current streak is non-zero; the test also keeps back() away from an empty vector.
  if (n > 0) {
    if (flags.back()) {
      r.current_hit_streak = 末尾连续(flags, true);
    } else {
      r.current_miss_streak = 末尾连续(flags, false);
    }
  }
  r.max_hit_streak = 最长连续(flags, true);
  r.max_miss_streak = 最长连续(flags, false);
  r.hit_distribution = 分布(flags, true);
  r.miss_distribution = 分布(flags, false);

  for (int period : default_periods) {
    const int k = std::max(1, period);
    PeriodStatItem item;
    item.period = k;
    // With fewer draws than the period, the item is still listed, with its rates and counts at 0.
    if (n >= k) {
      std::vector<bool> windows;
      // Windows overlap, moving one draw at a time: 10 draws and k = 3 give 8 windows, each a hit
      // if any of its draws is.
      for (int start = 0; start + k <= n; ++start) {
        windows.push_back(std::any_of(flags.begin() + start, flags.begin() + start + k,
                                      [](bool f) { return f; }));
      }
      item.sample_count = static_cast<int>(windows.size());
      item.hit_count = static_cast<int>(std::count(windows.begin(), windows.end(), true));
      item.hit_rate = static_cast<double>(item.hit_count) / item.sample_count;
      // Chance of at least one hit in k independent draws: p = 0.1 and k = 3 give 1 - 0.729 =
      // 0.271.
      item.theory_rate = 1.0 - std::pow(1.0 - std::clamp(p, 0.0, 1.0), k);
      item.excess_rate = item.hit_rate - item.theory_rate;
      // Streaks here count windows, not draws: five missed draws in a row make three missed
      // windows when k = 3.
      item.max_miss_streak = 最长连续(windows, false);
      item.recent_miss_streak = 末尾连续(windows, false);
    }
    r.period_stats.push_back(item);
  }

  // Avoids listing the whole sample twice: 3000 draws show 近1000期 and 近3000期 only, while 1200
  // draws show 近1000期 and 全部样本.
  bool whole_listed = false;
  for (int size : default_segment_sizes) {
    if (n >= size) {
      r.segment_stats.push_back(分段(QStringLiteral("近%1期").arg(size), flags, size));
      whole_listed = whole_listed || n == size;
    }
  }
  if (!whole_listed)
    r.segment_stats.push_back(分段(QStringLiteral("全部样本"), flags, flags.size()));

  // Coverage is the number of hits theory expects. Both it and the draw count must pass a limit:
  // 1000 draws at a cycle of 100 cover only 10 cycles and stay 偏低, while 300 draws at a cycle of
  // 10 cover 30 and reach 一般.
  const double coverage = std::isfinite(cycle) && cycle > 0 ? n / cycle : 0.0;
  const QString coverage_text = py_math::format_fixed(coverage, 1);
  if (n == 0) {
    r.reliability_level = QStringLiteral("偏低");
    r.reliability_reason = QStringLiteral("当前没有可统计的历史样本。");
  } else if (!std::isfinite(cycle) || cycle <= 0) {
    r.reliability_level = QStringLiteral("偏低");
    r.reliability_reason = QStringLiteral("当前对象理论周期无效，不能形成可靠统计。");
  } else if (n < 100 || coverage < 20) {
    r.reliability_level = QStringLiteral("偏低");
    r.reliability_reason =
        QStringLiteral("样本约覆盖 %1 个理论周期，历史命中期望偏少。").arg(coverage_text);
  } else if (n < 500 || coverage < 80) {
    r.reliability_level = QStringLiteral("一般");
    r.reliability_reason =
        QStringLiteral("样本约覆盖 %1 个理论周期，可观察但不宜下强结论。").arg(coverage_text);
  } else {
    r.reliability_level = QStringLiteral("较高");
    r.reliability_reason =
        QStringLiteral("样本约覆盖 %1 个理论周期，统计稳定性相对更好。").arg(coverage_text);
  }
  const bool low = r.reliability_level == u"偏低";
  const double tol = r.wave_tolerance;

  if (low) {
    r.deviation_level = QStringLiteral("样本不足");
  } else if (p >= 1) {
    // A certain hit has no tolerance band and the rate cannot exceed 1, so anything beyond
    // rounding error counts as below theory.
    r.deviation_level = std::fabs(r.rate_delta) < 0.000001 ? QStringLiteral("正常范围")
                                                           : QStringLiteral("低于理论");
  } else if (p <= 0 || tol <= 0) {
    r.deviation_level = QStringLiteral("样本不足");
  } else if (r.rate_delta > tol) {
    r.deviation_level = QStringLiteral("高于理论");
  } else if (r.rate_delta < -tol) {
    r.deviation_level = QStringLiteral("低于理论");
  } else {
    r.deviation_level = QStringLiteral("正常范围");
  }

  const int cur = r.current_miss_streak, max = r.max_miss_streak;
  if (low) {
    r.risk_level = QStringLiteral("观察");
    r.risk_reason = QStringLiteral("样本可靠度偏低，先观察，不建议放大执行。");
  } else if (max == 0) {
    // Must be tested before the branches below, which divide by max.
    r.risk_level = QStringLiteral("低");
    r.risk_reason = QStringLiteral("历史样本内未形成连续未中段。");
  } else if (cur >= std::max(3, static_cast<int>(std::ceil(max * 0.8)))) {
    // A longest streak of 12 makes 10 the limit, from 9.6 rounded up. The floor of 3 keeps very
    // short histories out: with max = 2, cur never reaches it.
    r.risk_level = QStringLiteral("高");
    r.risk_reason = QStringLiteral("当前连挂已接近历史极端区间。");
  } else if (static_cast<double>(cur) / max >= 0.55 || (tol > 0 && r.rate_delta < -tol)) {
    // Either a streak of at least 55% of the longest or a hit rate below the tolerance band is
    // enough; with max = 10 a streak of 6 qualifies and 5 does not.
    r.risk_level = QStringLiteral("中");
    r.risk_reason = QStringLiteral("当前连挂或命中偏离需要谨慎观察。");
  } else {
    r.risk_level = QStringLiteral("低");
    r.risk_reason = QStringLiteral("当前连挂暂未接近历史极端区间。");
  }

  QString first;
  if (low) {
    first = QStringLiteral("当前样本可靠度偏低，统计结果只能作为初步观察。");
  } else if (r.deviation_level == u"高于理论") {
    first = QStringLiteral("历史命中率高于理论常规波动范围，可作为观察候选。");
  } else if (r.deviation_level == u"低于理论") {
    first = QStringLiteral("历史命中率低于理论常规波动范围，当前不宜强化追踪。");
  } else {
    first = QStringLiteral("历史命中率接近理论值，暂未显示明显统计优势。");
  }
  const QString deviation =
      tol > 0 ? QStringLiteral("实际与理论偏离 %1，常规波动参考约 ±%2。")
                    .arg(百分比(r.rate_delta, true), 百分比(tol, false))
              : QStringLiteral("实际与理论偏离 %1。").arg(百分比(r.rate_delta, true));
  QString risk;
  if (r.risk_level == u"高") {
    risk = QStringLiteral("当前连挂 %1，历史最大连挂 %2，建议暂停或二次确认。").arg(cur).arg(max);
  } else if (r.risk_level == u"中") {
    risk = QStringLiteral("当前连挂 %1，历史最大连挂 %2，建议降低追踪强度。").arg(cur).arg(max);
  } else {
    // This sentence names the longest streak first, so the arguments are swapped compared with the
    // two above.
    risk = QStringLiteral("历史最大连挂 %1，当前连挂 %2，仍需设置停止线。").arg(max).arg(cur);
  }
  r.conclusion = first + deviation + risk;
  return r;
}
