/*
 * Ranks every k-digit group by how it fared in a window of recent draws and builds the table and
 * summary for display. A request is first clamped into usable limits, and each draw is reduced to
 * digit bits. Each group from make_groups is then matched against the draws, giving one hit flag
 * per draw and from those its streaks and recent totals. Sorting, cutting to the shown columns and
 * writing the result come last, in that order. Draws run newest first throughout, so index 0 is
 * the latest one.
 */
#include "数据模块/胆组排序分析服务.h"

#include "数据模块/冷热遗漏分析服务.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace {

struct Group {
  int number = 0;  // 1-based, in lexicographic order
  std::uint16_t mask = 0;
  std::vector<int> digits;
  std::vector<bool> displayed_hits;  // first V entries, newest first
  int current_hits = 0;
  int current_misses = 0;
  int recent_hits = 0;
  int recent_misses = 0;
  int longest_hits = 0;
  int longest_misses = 0;
};

// Lists the k-digit combinations of 0-9 in lexicographic order: k = 2 gives 45 groups from {0, 1}
// to {8, 9}. k must lie between 1 and 10; the caller clamps it to 1-9.
std::vector<Group> make_groups(int k) {
  std::vector<Group> groups;
  std::vector<int> digits(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) {
    digits[static_cast<std::size_t>(i)] = i;
  }
  while (true) {
    Group group;
    group.number = static_cast<int>(groups.size()) + 1;
    group.digits = digits;
    for (int digit : digits) {
      group.mask |= static_cast<std::uint16_t>(1U << digit);
    }
    groups.push_back(std::move(group));
    int i = k - 1;
    // Finds the rightmost digit that can still grow; slot i peaks at 10 - k + i. For {0, 9}, slot
    // 1 is at its peak 9, so slot 0 becomes 1 and the refill below yields {1, 2}.
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == 10 - k + i) {
      --i;
    }
    if (i < 0) {
      return groups;
    }
    ++digits[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < k; ++j) {
      digits[static_cast<std::size_t>(j)] = digits[static_cast<std::size_t>(j - 1)] + 1;
    }
  }
}

// Zero and unreadable values both select the fallback, while other values are clamped. With
// fallback 50 and range 1-500, 0 gives 50, -3 gives 1 and 900 gives 500.
long long clamp_or(const 宽松数值& value, long long fallback, long long low, long long high) {
  const long long read = value.整数().value_or(0);
  return std::clamp(read == 0 ? fallback : read, low, high);
}

// Per draw, the picked digits as one bit per picked position (digit d at
// position slot s sets bit d of pick[s]); the hit count of a group is then
// the number of slots whose bit is in the group's mask.
struct Draw {
  std::array<std::uint16_t, 5> pick{};
  // Slots fill from the front, so this is also the next free index; a position without a digit
  // takes no slot.
  int picks = 0;
  // Union of the picks, in which a digit drawn twice counts once.
  std::uint16_t distinct = 0;
};

QString group_name(const std::vector<int>& digits) {
  QString name;
  for (int digit : digits) {
    name.append(QChar(u'0' + digit));
  }
  return name;
}

// Labels each cell with its streak length as of that draw. The flags hit, hit, miss, newest first,
// become 中2, 中1, 挂1.
QStringList cell_texts(const std::vector<bool>& hits) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(hits.size()));
  std::vector<int> runs(hits.size());
  int run = 0;
  // Walks from the oldest entry to the newest because a streak grows with time. Counting starts at
  // the oldest displayed row, so a streak reaching further back shows a smaller number here than
  // in the column's totals.
  for (std::size_t i = hits.size(); i-- > 0;) {
    run = i + 1 < hits.size() && hits[i] == hits[i + 1] ? run + 1 : 1;
    runs[i] = run;
  }
  for (std::size_t i = 0; i < hits.size(); ++i) {
    texts.append((hits[i] ? QStringLiteral("中") : QStringLiteral("挂")) +
                 QString::number(runs[i]));
  }
  return texts;
}

}  // namespace

const QStringList& 胆组排序分析服务::位置名称模板() { return 冷热遗漏分析服务::位置名称模板(); }

const QStringList 胆组排序分析服务::排序选项 = {
    QStringLiteral("按连中最多排序"), QStringLiteral("按连挂最多排序"),
    QStringLiteral("按最近中出最多排序"), QStringLiteral("按最近挂出最多排序"),
    QStringLiteral("按序号排序")};

// A null service is replaced by a default-built one, so m_stats is set either way.
胆组排序分析服务::胆组排序分析服务(std::shared_ptr<const 开奖统计服务> 统计服务)
    : m_stats(统计服务 ? std::move(统计服务) : std::make_shared<const 开奖统计服务>()) {}

QStringList 胆组排序分析服务::生成位置名称列表(const 宽松数值& 号码位数) const {
  return 末位位置名称(位置名称模板(), 号码位数);
}

// Enumerates the ways to choose s of the n positions, with the same stepping as make_groups. For n
// = 5 and s = 2 that is ten options from {0, 1} to {3, 4}; s = n leaves a single option with its
// own name. An unreadable star counts as 1.
std::vector<星级位置选项> 胆组排序分析服务::生成星级位置选项(const 宽松数值& 号码位数,
                                                             const 宽松数值& 星级) const {
  const QStringList names = 生成位置名称列表(号码位数);
  const int n = static_cast<int>(names.size());
  const int s = static_cast<int>(std::clamp<long long>(星级.整数().value_or(1), 1, n));
  std::vector<星级位置选项> options;
  std::vector<int> combo(static_cast<std::size_t>(s));
  for (int i = 0; i < s; ++i) {
    combo[static_cast<std::size_t>(i)] = i;
  }
  while (true) {
    QString name;
    if (s == n) {
      name = QStringLiteral("%1星全位").arg(s);
    } else {
      for (int index : combo) {
        name += QString(names[index]).remove(QStringLiteral("位"));
      }
    }
    options.emplace_back(name, combo);
    int i = s - 1;
    while (i >= 0 && combo[static_cast<std::size_t>(i)] == n - s + i) {
      --i;
    }
    if (i < 0) {
      return options;
    }
    ++combo[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < s; ++j) {
      combo[static_cast<std::size_t>(j)] = combo[static_cast<std::size_t>(j - 1)] + 1;
    }
  }
}

胆组排序结果 胆组排序分析服务::计算胆组排序(std::span<const 桌面开奖记录行> 数据列表,
                                            const 胆组排序请求& 请求) const {
  // Unlike the clamp_or settings below, an explicit 0 does not bring the default: it becomes 1
  // draw, and only an unreadable value gives 100.
  const long long count = std::max(1LL, 请求.统计期数.整数().value_or(100));
  const long long skip = std::max(0LL, 请求.延迟期数.整数().value_or(0));
  const std::span<const 桌面开奖记录行> window = 截取窗口(数据列表, skip, count);
  const int n = 推断号码位数(window, 请求.号码位数);
  const std::vector<int> positions = 规范化位置索引(请求.位置索引列表, n);
  const int p = static_cast<int>(positions.size());
  const QStringList names = 生成位置名称列表(n);
  QStringList chosen;
  for (int position : positions) {
    chosen.append(names[position]);
  }

  胆组排序结果 result;
  result.位置文本 =
      chosen.isEmpty() ? QStringLiteral("未选择位置") : chosen.join(QStringLiteral("、"));
  const int k = static_cast<int>(clamp_or(请求.胆组大小, 1, 1, 9));
  result.胆组大小 = k;
  // A missing or zero star follows the number of chosen positions. It is only reported in the
  // result; the hit test does not use it.
  long long star = 请求.星级.整数().value_or(0);
  if (star == 0) {
    star = p > 0 ? p : 1;
  }
  result.星级 = static_cast<int>(std::clamp<long long>(star, 1, n));
  const int shown_rows = static_cast<int>(clamp_or(请求.显示期数, 50, 1, 500));
  const int recent = static_cast<int>(clamp_or(请求.最近期数, 50, 1, 5000));
  const int shown_columns = static_cast<int>(clamp_or(请求.显示组数, 80, 1, 300));

  std::vector<int> hit_counts;
  // Keeps distinct counts from 0 to p and drops the rest. With p = 3, the request 2, 2, 7, 0
  // leaves {0, 2}. Zero is a legal choice and makes a draw count as a hit when the group matched
  // nothing.
  for (const 宽松数值& item : 请求.中出个数列表) {
    const auto value = item.整数();
    if (value && *value >= 0 && *value <= p &&
        std::find(hit_counts.begin(), hit_counts.end(), *value) == hit_counts.end()) {
      hit_counts.push_back(static_cast<int>(*value));
    }
  }
  std::sort(hit_counts.begin(), hit_counts.end());
  std::vector<int> defaults;
  for (int i = 1; i <= p; ++i) {
    defaults.push_back(i);
  }
  // When nothing usable was requested, any match counts, that is 1 to p.
  if (hit_counts.empty()) {
    hit_counts = defaults;
  }
  QStringList count_parts;
  unsigned allowed = 0;
  for (int value : hit_counts) {
    count_parts.append(QString::number(value));
    // Bit v is set when v matches count as a hit, so {0, 2} gives binary 101 and the inner loop
    // needs one shift instead of a search.
    allowed |= 1U << value;
  }
  result.中出个数文本 = (hit_counts == defaults ? QStringLiteral("默认全部非0：") : QString()) +
                        count_parts.join(QStringLiteral("、")) + QStringLiteral("个位置");

  // Returns with the texts and clamped settings filled but no rows or columns. The code below
  // depends on this exit: it reads hits[0], window.front() and window.back().
  if (window.empty() || p == 0) {
    result.摘要 = QStringLiteral("暂无可分析的真实开奖数据。");
    return result;
  }

  std::vector<Draw> draws;
  draws.reserve(window.size());
  for (const 桌面开奖记录行& row : window) {
    const 开奖数字 drawn = 读取开奖数字(row.开奖号码);
    Draw draw;
    for (int position : positions) {
      // A draw lacking this position's digit still stays in the window; it simply has fewer
      // chances to match.
      if (drawn.有(position)) {
        const auto bit =
            static_cast<std::uint16_t>(1U << drawn.数字[static_cast<std::size_t>(position)]);
        draw.pick[static_cast<std::size_t>(draw.picks++)] = bit;
        draw.distinct |= bit;
      }
    }
    draws.push_back(draw);
  }

  const int periods = static_cast<int>(draws.size());
  const std::size_t displayed = static_cast<std::size_t>(std::min(shown_rows, periods));
  std::vector<Group> groups = make_groups(k);
  // One buffer serves all groups and is overwritten on each pass, so what must last is copied into
  // the group.
  std::vector<std::uint8_t> hits(static_cast<std::size_t>(periods));
  for (Group& group : groups) {
    const std::uint16_t mask = group.mask;
    // Empty slots hold 0 and never match, so every draw takes the same five steps.
    for (int i = 0; i < periods; ++i) {
      const Draw& draw = draws[static_cast<std::size_t>(i)];
      int hit_count = 0;
      // Decides whether repeats count. For drawn digits 3, 3, 7 and group {3, 5}, the slots give 2
      // matches and the distinct digits give 1.
      if (请求.记重) {
        for (std::uint16_t pick : draw.pick) {
          hit_count += (pick & mask) != 0 ? 1 : 0;
        }
      } else {
        hit_count = std::popcount(static_cast<unsigned>(draw.distinct & mask));
      }
      hits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((allowed >> hit_count) & 1U);
    }
    group.displayed_hits.assign(hits.begin(),
                                hits.begin() + static_cast<std::ptrdiff_t>(displayed));
    // Locals on purpose: stores through the byte table would alias them.
    int run = 1;
    // The value periods stands for no change yet. Afterwards it is the length of the newest
    // streak, credited to hits or misses by hits[0], while the other counter stays 0. Flags 1, 1,
    // 0, 1 give 2 current hits, a longest hit run of 2 and a longest miss run of 1.
    int first_change = periods;
    int longest_hits = 0;
    int longest_misses = 0;
    int recent_hits = 0;
    const int recent_end = std::min(recent, periods);
    for (int i = 0; i < periods; ++i) {
      const int hit = hits[static_cast<std::size_t>(i)];
      const bool same = i > 0 && hit == hits[static_cast<std::size_t>(i - 1)];
      run = same ? run + 1 : 1;
      // Only the first change is kept; later ones belong to older streaks.
      first_change = (i > 0 && !same && first_change == periods) ? i : first_change;
      longest_hits = std::max(longest_hits, hit ? run : 0);
      longest_misses = std::max(longest_misses, hit ? 0 : run);
      recent_hits += i < recent_end ? hit : 0;
    }
    group.longest_hits = longest_hits;
    group.longest_misses = longest_misses;
    group.recent_hits = recent_hits;
    (hits[0] ? group.current_hits : group.current_misses) = first_change;
    // Uses the same capped length as the loop, so recent hits and misses add up to the draws
    // available even when fewer than requested exist.
    group.recent_misses = std::min(recent, periods) - group.recent_hits;
  }

  // Sorts by descending key pair, the second value breaking ties in the first. Remaining ties go
  // to the lower group number, which keeps the order deterministic.
  auto by = [&](auto key) {
    std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
      const auto ka = key(a);
      const auto kb = key(b);
      return ka != kb ? ka > kb : a.number < b.number;
    });
  };
  // Any other sort text, including 按序号排序, leaves the groups in the lexicographic order they were
  // made in.
  if (请求.排序方式 == QStringLiteral("按连中最多排序")) {
    by([](const Group& g) { return std::pair(g.current_hits, g.recent_hits); });
  } else if (请求.排序方式 == QStringLiteral("按连挂最多排序")) {
    by([](const Group& g) { return std::pair(g.current_misses, g.recent_misses); });
  } else if (请求.排序方式 == QStringLiteral("按最近中出最多排序")) {
    by([](const Group& g) { return std::pair(g.recent_hits, g.current_hits); });
  } else if (请求.排序方式 == QStringLiteral("按最近挂出最多排序")) {
    by([](const Group& g) { return std::pair(g.recent_misses, g.current_misses); });
  }
  // Cutting after the sort keeps the top-ranked groups. The summary's maxima below are therefore
  // taken over the shown columns alone.
  if (groups.size() > static_cast<std::size_t>(shown_columns)) {
    groups.resize(static_cast<std::size_t>(shown_columns));
  }

  // The groups are never empty here, and the strict comparisons let the group sorted first win a
  // tie.
  const Group* best_hits = &groups.front();
  const Group* best_misses = &groups.front();
  for (const Group& group : groups) {
    if (std::pair(group.current_hits, group.recent_hits) >
        std::pair(best_hits->current_hits, best_hits->recent_hits)) {
      best_hits = &group;
    }
    if (std::pair(group.current_misses, group.recent_misses) >
        std::pair(best_misses->current_misses, best_misses->recent_misses)) {
      best_misses = &group;
    }
  }
  result.摘要 =
      QStringLiteral("近%1期%2，%3个胆一组，按%4判定；当前连中最高为%5的%6期，连挂最高为%7的%8期。")
          .arg(periods)
          .arg(result.位置文本)
          .arg(k)
          .arg(result.中出个数文本, group_name(best_hits->digits))
          .arg(best_hits->current_hits)
          .arg(group_name(best_misses->digits))
          .arg(best_misses->current_misses);

  result.列明细列表.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    Group& group = groups[i];
    胆组列明细 column;
    // This is the rank after sorting, not the group's lexicographic number.
    column.序号 = static_cast<int>(i) + 1;
    column.胆组名称 = group_name(group.digits);
    column.胆组数字 = group.digits;
    column.单元格文本列表 = cell_texts(group.displayed_hits);
    // Must follow cell_texts, which still reads the flags that this line moves away.
    column.命中列表 = std::move(group.displayed_hits);
    column.连中数量 = group.current_hits;
    column.连挂数量 = group.current_misses;
    column.最近中数量 = group.recent_hits;
    column.最近挂数量 = group.recent_misses;
    column.最大连中 = group.longest_hits;
    column.最大连挂 = group.longest_misses;
    result.列明细列表.push_back(std::move(column));
  }
  // Row i belongs to cell i of each column, as both cover the same newest draws.
  for (std::size_t i = 0; i < displayed; ++i) {
    result.行记录列表.push_back({window[i].期号, 开奖统计服务::清理号码文本(window[i].开奖号码)});
  }
  // The window is newest first, so its last entry is the starting period. The range spans the
  // whole analysed window, not just the displayed rows.
  result.起始期号 = window.back().期号;
  result.结束期号 = window.front().期号;
  result.实际期数 = periods;
  return result;
}
