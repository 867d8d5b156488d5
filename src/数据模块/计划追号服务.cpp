/*
 * Builds number plans for one digit position from past draws and measures how they would have
 * done. Draw rows are first turned oldest first and reduced to one digit each; frequency and
 * recency over a window then rank the ten digits. Plan generation replays that ranking cycle by
 * cycle, using only rows before each cycle, and adds a cycle for the coming issues. The search
 * instead tests fixed digit groups against the finished cycles, filters them and ranks them. Both
 * share the same row cleaning, window statistics and streak counting, and neither keeps state
 * between calls.
 */
#include "数据模块/计划追号服务.h"

#include "common/py_math.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <map>

namespace 计划追号服务_cpp {

// One usable draw: the issue and the draw text as they came, plus the single digit that all later
// statistics look at.
struct 有效行 {
  QString 期号;
  QString 开奖号码;
  QChar 位置数字;
};

// Oldest first, only rows whose digits reach the position.
std::vector<有效行> 整理有效行(const std::vector<桌面开奖记录行>& rows, int position) {
  std::vector<有效行> kept;
  kept.reserve(rows.size());
  // The input comes newest first; walking it backwards gives the order that the windows and cycles
  // below rely on.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    QString digits;
    for (QChar ch : it->开奖号码) {
      // Only ASCII digits count towards the position, so separators do not shift it: in "4,7,1"
      // position 1 is the 7.
      if (ch >= u'0' && ch <= u'9') digits.append(ch);
    }
    if (position < 0 || position >= digits.size()) continue;
    kept.push_back({it->期号, it->开奖号码, digits[position]});
  }
  return kept;
}

// Per digit 0 to 9: how often it occurred in a window, and how many rows have passed since it last
// did.
struct 窗口统计 {
  std::array<int, 10> 频次{};
  std::array<int, 10> 遗漏{};
};

// Covers the half-open range [begin, end). Walking from the newest row back, the first sighting of
// a digit fixes its gap: 0 for the newest row, 29 for the oldest of 30.
窗口统计 统计窗口(const std::vector<有效行>& rows, std::size_t begin, std::size_t end) {
  窗口统计 stats;
  const int length = static_cast<int>(end - begin);
  // A digit absent from the window gets a gap beyond any real one, 31 for 30 rows, so it ranks as
  // the longest missing.
  stats.遗漏.fill(length + 1);
  std::array<bool, 10> seen{};
  // The decrement sits in the condition because the index is unsigned; a plain i >= begin would
  // never end when begin is 0.
  for (std::size_t i = end; i-- > begin;) {
    const int digit = rows[i].位置数字.unicode() - u'0';
    ++stats.频次[static_cast<std::size_t>(digit)];
    if (!seen[static_cast<std::size_t>(digit)]) {
      seen[static_cast<std::size_t>(digit)] = true;
      stats.遗漏[static_cast<std::size_t>(digit)] = static_cast<int>(end - 1 - i);
    }
  }
  return stats;
}

// Weighs frequency at 0.68 and gap at 0.32, each relative to the largest value in the window. With
// a top count of 6 and a top gap of 31, a digit seen 6 times and also in the newest row scores
// 0.68, while an absent one scores 0.32.
std::array<double, 10> 均衡分(const 窗口统计& stats) {
  const int top_frequency = *std::max_element(stats.频次.begin(), stats.频次.end());
  const int top_recency = *std::max_element(stats.遗漏.begin(), stats.遗漏.end());
  // In an empty window every count is 0; dividing by 1 instead keeps the scores finite.
  const double f = top_frequency == 0 ? 1.0 : top_frequency;
  const double r = top_recency == 0 ? 1.0 : top_recency;
  std::array<double, 10> scores{};
  for (std::size_t d = 0; d < 10; ++d) {
    scores[d] = 0.68 * stats.频次[d] / f + 0.32 * stats.遗漏[d] / r;
  }
  return scores;
}

std::vector<int> 均衡排序(const 窗口统计& stats) {
  const auto scores = 均衡分(stats);
  std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The stable sort leaves digits with equal scores in ascending order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
  });
  return order;
}

// Returns all ten digits, best first. Each direct comparison ends with the digit itself, so ties
// are settled the same way on every run; the gap-first formula prefers the larger digit there, the
// others the smaller.
std::vector<int> 公式排序(const 窗口统计& stats, const QString& formula) {
  std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto f = [&](int d) { return stats.频次[static_cast<std::size_t>(d)]; };
  const auto r = [&](int d) { return stats.遗漏[static_cast<std::size_t>(d)]; };
  if (formula == u"冷号优先") {
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      if (f(a) != f(b)) return f(a) < f(b);
      if (r(a) != r(b)) return r(a) > r(b);
      return a < b;
    });
  } else if (formula == u"遗漏优先") {
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      if (r(a) != r(b)) return r(a) > r(b);
      if (f(a) != f(b)) return f(a) > f(b);
      return a > b;
    });
  } else if (formula == u"均衡公式") {
    order = 均衡排序(stats);
  } else {
    // Every other name lands here, including "默认公式" and "热号优先": most frequent first, then the
    // longer gap.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      if (f(a) != f(b)) return f(a) > f(b);
      if (r(a) != r(b)) return r(a) > r(b);
      return a < b;
    });
  }
  return order;
}

// Rank decides which digits are chosen, but the result is listed in ascending order: ranking 7, 2,
// 9 with count 2 gives 2 and 7.
QStringList 取前排序(const std::vector<int>& order, int count) {
  std::vector<int> chosen(order.begin(),
                          order.begin() + std::min<std::size_t>(order.size(), count));
  std::sort(chosen.begin(), chosen.end());
  QStringList out;
  for (int digit : chosen) out.append(QString::number(digit));
  return out;
}

// Custom numbers, when given, replace the formula entirely. They are trimmed, stripped of
// non-digit entries and duplicates, sorted as text and cut to count, so "3", " 3", "a", "1" with
// count 5 gives "1", "3". Fewer than count, or none, may remain.
QStringList 推荐(const std::vector<有效行>& rows, std::size_t begin, std::size_t end, int count,
                 const QString& formula, const std::optional<QStringList>& custom) {
  if (custom) {
    QStringList kept;
    for (const QString& entry : *custom) {
      const QString text = entry.trimmed();
      if (text.isEmpty() ||
          !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        continue;
      if (!kept.contains(text)) kept.append(text);
    }
    kept.sort();
    return kept.mid(0, count);
  }
  // Without history there is nothing to rank, so the lowest digits are handed out: count 3 gives
  // 0, 1, 2.
  if (begin >= end) {
    QStringList out;
    for (int d = 0; d < std::min(count, 10); ++d) out.append(QString::number(d));
    return out;
  }
  return 取前排序(公式排序(统计窗口(rows, begin, end), formula), count);
}

QString 期间(const QString& first, const QString& last) {
  return first == last ? first : first + QStringLiteral(" - ") + last;
}

// Judges one replayed cycle over rows [begin, end), which must not be empty since its first and
// last rows are read. The first matching row is the hit. Completion depends only on length, so a
// short last cycle can already show "中" and still be unfinished.
计划周期行 周期行(const std::vector<有效行>& rows, std::size_t begin, std::size_t end, int period,
                  const QStringList& digits, int number) {
  计划周期行 row;
  row.序号 = number;
  const QSet<QString> chosen(digits.begin(), digits.end());
  const 有效行* hit = nullptr;
  for (std::size_t i = begin; i < end; ++i) {
    if (chosen.contains(QString(rows[i].位置数字))) {
      hit = &rows[i];
      break;
    }
  }
  const int length = static_cast<int>(end - begin);
  row.是否完成 = length >= period;
  row.是否命中 = hit != nullptr;
  row.计划期间 = 期间(rows[begin].期号, rows[end - 1].期号);
  row.最终截止 = rows[end - 1].期号;
  row.计划结果 =
      hit ? QStringLiteral("中") : (row.是否完成 ? QStringLiteral("挂") : QStringLiteral("进行中"));
  row.当前推荐号 = digits.join(u' ');
  row.命中期号 = hit ? hit->期号 : QString();
  // Shows the draw that hit, or the latest draw of the cycle when none did.
  row.开奖号码 = hit ? hit->开奖号码 : rows[end - 1].开奖号码;
  // For a period of 3 with 2 rows drawn, 1 issue is left.
  row.剩余期数 = row.是否完成 ? 0 : period - length;
  return row;
}

struct 命中序列统计 {
  int 完成 = 0;
  int 命中 = 0;
  double 准确率 = 0.0;
  int 最大连中 = 0;
  int 当前连中 = 0;
  int 最大连挂 = 0;
  int 当前连挂 = 0;
};

// Expects the results oldest first, so the current streaks are those at the end. Hit, hit, miss,
// hit gives a rate of 0.75, a longest winning streak of 2, a current one of 1 and a longest losing
// streak of 1.
命中序列统计 统计命中(const std::vector<bool>& hits) {
  命中序列统计 out;
  out.完成 = static_cast<int>(hits.size());
  for (bool hit : hits) {
    if (hit) {
      ++out.命中;
      ++out.当前连中;
      out.当前连挂 = 0;
    } else {
      ++out.当前连挂;
      out.当前连中 = 0;
    }
    out.最大连中 = std::max(out.最大连中, out.当前连中);
    out.最大连挂 = std::max(out.最大连挂, out.当前连挂);
  }
  out.准确率 = out.完成 > 0 ? static_cast<double>(out.命中) / out.完成 : 0.0;
  return out;
}

std::vector<std::pair<QString, int>> 排序计数(const std::map<QString, int>& counts) {
  std::vector<std::pair<QString, int>> out(counts.begin(), counts.end());
  // The map delivers its keys in ascending order and the stable sort keeps that order among equal
  // counts.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

const QString& 低样本提示() {
  static const QString text = QStringLiteral("当前计划已生成，建议结合后续开奖继续观察表现。");
  return text;
}

QString 已生成摘要(const 定位定胆计划参数& p, const QStringList& digits) {
  return p.彩种名称 + u' ' + p.位置名称 + QStringLiteral(" 已生成当前推荐号：") +
         digits.join(u' ') + QStringLiteral("。");
}

}  // namespace 计划追号服务_cpp

namespace jhs = 计划追号服务_cpp;

const QStringList& 计划追号服务::默认数字列表() {
  static const QStringList digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  return digits;
}

QString 计划追号服务::_递增期号(const QString& 期号, int 步长) {
  const QString text = 期号.trimmed();
  if (text.isEmpty() ||
      !std::all_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; })) {
    return QStringLiteral("待开奖");
  }
  // Decimal addition on the text itself: any length, width kept (or grown).
  QString out = text;
  std::int64_t carry = 步长;
  // Adds from the last digit leftwards and stops once nothing is carried. "098" plus 3 runs
  // 8+3=11, 9+1=10, 0+1=1 and gives "101". Floor division also handles a negative step: "100"
  // minus 1 borrows twice and gives "099".
  for (qsizetype i = out.size() - 1; i >= 0 && carry != 0; --i) {
    const std::int64_t digit = out[i].unicode() - u'0' + carry;
    carry = py_math::floor_div(digit, std::int64_t{10});
    out[i] = QChar(u'0' + static_cast<int>(py_math::floor_mod(digit, std::int64_t{10})));
  }
  if (carry > 0) out.prepend(QString::number(carry));
  // A borrow left over means the result would be below zero, for which there is no issue number.
  if (carry < 0) return QStringLiteral("待开奖");
  return out;
}

计划生成结果 计划追号服务::生成定位定胆计划(const std::vector<桌面开奖记录行>& 数据列表,
                                            const 定位定胆计划参数& 输入) const {
  定位定胆计划参数 p = 输入;
  // Later indexing relies on these limits: at most ten digits can be taken, and a period of at
  // least 1 keeps the replay loop advancing.
  p.定码个数 = std::clamp(p.定码个数, 1, 10);
  p.数据期数 = std::clamp(p.数据期数, 5, 5000);
  p.计划周期 = std::clamp(p.计划周期, 1, 100);
  p.显示周期数 = std::clamp(p.显示周期数, 1, 200);
  const auto rows = jhs::整理有效行(数据列表, p.位置索引);
  const std::size_t total = rows.size();

  计划生成结果 result;
  result.彩种名称 = p.彩种名称;
  result.计划名称 = p.位置名称 + QStringLiteral(" 定胆");
  result.公式名称 = p.公式名称;
  result.位置名称 = p.位置名称;
  result.定码个数 = p.定码个数;
  result.数据期数 = p.数据期数;
  result.计划周期 = p.计划周期;
  result.位置索引 = p.位置索引;
  const QString newest = total > 0 ? rows.back().期号 : QString();

  // Replay needs a full window plus one row to judge, and at least 8 rows in total: 31 for a
  // window of 30, 8 for a window of 5. Below that only a recommendation from the available rows is
  // returned, with no cycles and zero statistics.
  if (total < static_cast<std::size_t>(std::max(p.数据期数 + 1, 8))) {
    result.当前推荐号列表 = jhs::推荐(rows, 0, total, p.定码个数, p.公式名称, p.自定义号码);
    result.起始期号 = _递增期号(newest, 1);
    result.最新期号 = newest;
    result.统计摘要.当前剩余期数 = p.计划周期;
    result.观察摘要 = jhs::已生成摘要(p, result.当前推荐号列表);
    result.风险提示 = jhs::低样本提示();
    return result;
  }

  std::vector<计划周期行> shown;
  std::vector<bool> finished_hits;
  std::map<QString, int> digit_counts;
  const auto period = static_cast<std::size_t>(p.计划周期);
  // Starts after the first full window, so each cycle is judged on rows its digits were not
  // derived from. With a window of 30, a period of 3 and 40 rows, cycles start at 30, 33, 36 and
  // 39; the last has one row and stays unfinished.
  for (std::size_t start = static_cast<std::size_t>(p.数据期数); start < total; start += period) {
    const std::size_t end = std::min(total, start + period);
    // Custom numbers are left out of the replay, so the hit rate describes the formula even when
    // the current recommendation is custom.
    const QStringList digits = jhs::推荐(rows, start - static_cast<std::size_t>(p.数据期数), start,
                                         p.定码个数, p.公式名称, std::nullopt);
    计划周期行 row =
        jhs::周期行(rows, start, end, p.计划周期, digits, static_cast<int>(shown.size()) + 1);
    // An unfinished cycle is shown but kept out of the statistics, since its outcome may still
    // change.
    if (row.是否完成) {
      finished_hits.push_back(row.是否命中);
      for (const QString& digit : digits) ++digit_counts[digit];
    }
    shown.push_back(std::move(row));
  }
  const jhs::命中序列统计 stats = jhs::统计命中(finished_hits);

  const QStringList current = jhs::推荐(rows, total - static_cast<std::size_t>(p.数据期数), total,
                                        p.定码个数, p.公式名称, p.自定义号码);
  // The cycle to come, covering the issues after the newest draw: newest 105 with a period of 3
  // gives 106 to 108.
  计划周期行 now;
  now.序号 = static_cast<int>(shown.size()) + 1;
  now.计划期间 = jhs::期间(_递增期号(newest, 1), _递增期号(newest, p.计划周期));
  now.最终截止 = _递增期号(newest, p.计划周期);
  now.计划结果 = QStringLiteral("进行中");
  now.当前推荐号 = current.join(u' ');
  // Must be set explicitly, because the field defaults to true.
  now.是否完成 = false;
  now.剩余期数 = p.计划周期;
  shown.push_back(std::move(now));
  for (const QString& digit : current) ++digit_counts[digit];
  // Trimmed only after the statistics and numbering are done: of 25 cycles with 18 shown, numbers
  // 8 to 25 remain and the hit rate still covers all finished ones.
  if (shown.size() > static_cast<std::size_t>(p.显示周期数)) {
    shown.erase(shown.begin(), shown.end() - p.显示周期数);
  }

  计划统计摘要& summary = result.统计摘要;
  summary.已完成周期 = stats.完成;
  summary.命中周期 = stats.命中;
  summary.准确率 = stats.准确率;
  summary.最大连中 = stats.最大连中;
  summary.当前连中 = stats.当前连中;
  summary.最大连挂 = stats.最大连挂;
  summary.当前连挂 = stats.当前连挂;
  summary.当前剩余期数 = p.计划周期;
  summary.推荐号统计 = jhs::排序计数(digit_counts);

  result.起始期号 = rows.front().期号;
  result.最新期号 = newest;
  result.当前推荐号列表 = current;
  result.周期行列表 = std::move(shown);
  if (stats.完成 == 0) {
    result.观察摘要 = jhs::已生成摘要(p, current);
  } else {
    result.观察摘要 = p.彩种名称 + u' ' + p.位置名称 + QStringLiteral(" 已完成 ") +
                      QString::number(stats.完成) + QStringLiteral(" 个历史周期，命中率 ") +
                      py_math::format_percent(stats.准确率, 0) + QStringLiteral("，最大连中 ") +
                      QString::number(stats.最大连中) + QStringLiteral("，最大连挂 ") +
                      QString::number(stats.最大连挂) + QStringLiteral("。当前推荐号：") +
                      current.join(u' ') + QStringLiteral("。");
  }
  // The first matching case wins: a small sample hides the streak warnings, and a long past losing
  // streak takes precedence over the current one.
  if (stats.完成 < 5) {
    result.风险提示 = jhs::低样本提示();
  } else if (stats.最大连挂 >= 5) {
    result.风险提示 = QStringLiteral("历史中出现过连续 ") + QString::number(stats.最大连挂) +
                      QStringLiteral(" 个周期未命中，风险偏高，请谨慎使用。");
  } else if (stats.当前连挂 >= 2) {
    result.风险提示 = QStringLiteral("当前已连续 ") + QString::number(stats.当前连挂) +
                      QStringLiteral(" 个周期未命中，建议降低追踪强度。");
  } else {
    result.风险提示 = QStringLiteral(
        "历史表现仅代表过去样本，不代表下一期结果；计划追号不包含投注金额和收益承诺。");
  }
  return result;
}

std::pair<std::vector<公式搜索结果>, std::vector<std::pair<QString, int>>>
计划追号服务::搜索定位定胆公式(const std::vector<桌面开奖记录行>& 数据列表,
                               const 定位定胆公式搜索参数& 输入) const {
  定位定胆公式搜索参数 p = 输入;
  p.定码个数 = std::clamp(p.定码个数, 1, 10);
  p.数据期数 = std::clamp(p.数据期数, 5, 5000);
  p.计划周期 = std::clamp(p.计划周期, 1, 100);
  p.搜索数量 = std::clamp(p.搜索数量, 1, 500);
  const auto rows = jhs::整理有效行(数据列表, p.位置索引);
  const std::size_t total = rows.size();
  // Leaves room for at least one complete cycle after the first window; otherwise both result
  // lists are empty.
  if (total < static_cast<std::size_t>(p.数据期数 + p.计划周期)) return {};

  const jhs::窗口统计 window =
      jhs::统计窗口(rows, total - static_cast<std::size_t>(p.数据期数), total);
  std::vector<std::vector<int>> groups;
  QSet<QString> taken;
  // Sorting first makes the key independent of rank order, so 7, 2 and 2, 7 count as one group and
  // the earliest addition keeps its place.
  const auto add = [&](std::vector<int> digits) {
    std::sort(digits.begin(), digits.end());
    QString key;
    for (int d : digits) key.append(QChar(u'0' + d));
    if (!taken.contains(key)) {
      taken.insert(key);
      groups.push_back(std::move(digits));
    }
  };
  const auto first = [&](const std::vector<int>& order) {
    return std::vector<int>(order.begin(), order.begin() + p.定码个数);
  };
  // The enumeration below would produce these groups too. Adding them first matters for ties: the
  // final stable sort keeps the order of addition, so formula groups come ahead of equals.
  add(first(jhs::公式排序(window, QStringLiteral("热号优先"))));
  add(first(jhs::公式排序(window, QStringLiteral("冷号优先"))));
  add(first(jhs::公式排序(window, QStringLiteral("遗漏优先"))));
  const std::vector<int> balanced = jhs::均衡排序(window);
  // Slides a window along the balanced ranking; with 5 digits there are 6 starts, 0 to 5.
  for (int start = 0; start <= 10 - p.定码个数; ++start) {
    add(std::vector<int>(balanced.begin() + start, balanced.begin() + start + p.定码个数));
  }
  // Every combination of the ten digits, ascending (lexicographic).
  std::vector<bool> mask(10, false);
  // Starting with the set flags in front and stepping to previous permutations visits each
  // combination once: for 2 digits 01, 02 and so on up to 89. Five digits give 252.
  std::fill(mask.begin(), mask.begin() + p.定码个数, true);
  do {
    std::vector<int> digits;
    for (int d = 0; d < 10; ++d) {
      if (mask[static_cast<std::size_t>(d)]) digits.push_back(d);
    }
    add(std::move(digits));
  } while (std::prev_permutation(mask.begin(), mask.end()));

  std::vector<公式搜索结果> kept;
  const auto period = static_cast<std::size_t>(p.计划周期);
  for (const std::vector<int>& digits : groups) {
    std::array<bool, 10> in_group{};
    for (int d : digits) in_group[static_cast<std::size_t>(d)] = true;
    std::vector<bool> hits;
    // Uses the same cycle starts as the plan replay but skips a short last cycle, so every group
    // is judged on the same number of cycles.
    for (std::size_t start = static_cast<std::size_t>(p.数据期数); start + period <= total;
         start += period) {
      bool hit = false;
      for (std::size_t i = start; i < start + period && !hit; ++i) {
        hit = in_group[static_cast<std::size_t>(rows[i].位置数字.unicode() - u'0')];
      }
      hits.push_back(hit);
    }
    const jhs::命中序列统计 s = jhs::统计命中(hits);
    // An unset filter lets everything pass. The remaining-issues filter compares the cycle length,
    // because that is the value each result reports as its remaining issues.
    if ((p.最少完成周期 && s.完成 < *p.最少完成周期) ||
        (p.最低准确率 && s.准确率 < *p.最低准确率) ||
        (p.最少剩余期数 && p.计划周期 < *p.最少剩余期数) ||
        (p.最低最大连中 && s.最大连中 < *p.最低最大连中) ||
        (p.最低当前连中 && s.当前连中 < *p.最低当前连中) ||
        (p.最高最大连挂 && s.最大连挂 > *p.最高最大连挂) ||
        (p.最高当前连挂 && s.当前连挂 > *p.最高当前连挂)) {
      continue;
    }
    公式搜索结果 row;
    row.已完成周期 = s.完成;
    row.准确率 = s.准确率;
    row.最大连中 = s.最大连中;
    row.当前连中 = s.当前连中;
    row.最大连挂 = s.最大连挂;
    row.当前连挂 = s.当前连挂;
    for (int d : digits) row.当前推荐号列表.append(QString::number(d));
    kept.push_back(std::move(row));
  }
  // Best hit rate first, then the longer current winning streak, then the shorter losing streaks.
  // All groups have the same number of finished cycles, so full ties fall back to the order of
  // addition.
  std::stable_sort(kept.begin(), kept.end(), [](const 公式搜索结果& a, const 公式搜索结果& b) {
    if (a.准确率 != b.准确率) return a.准确率 > b.准确率;
    if (a.当前连中 != b.当前连中) return a.当前连中 > b.当前连中;
    if (a.当前连挂 != b.当前连挂) return a.当前连挂 < b.当前连挂;
    if (a.最大连挂 != b.最大连挂) return a.最大连挂 < b.最大连挂;
    return a.已完成周期 > b.已完成周期;
  });
  if (kept.size() > static_cast<std::size_t>(p.搜索数量)) kept.resize(p.搜索数量);
  // Counted after the cut, so the digit counts describe only the results returned.
  std::map<QString, int> counts;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    kept[i].序号 = static_cast<int>(i) + 1;
    kept[i].剩余期数 = p.计划周期;
    for (const QString& digit : kept[i].当前推荐号列表) ++counts[digit];
  }
  return {std::move(kept), jhs::排序计数(counts)};
}
