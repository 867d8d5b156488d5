/*
 * Rates the digits 0 to 9 over a window of draws in two ways: how often each came up against
 * expectation, and how long each has been absent. Both analyses start with prepare, which picks
 * window and positions and reduces each draw to a bit mask, then start_result, which fills the
 * shared fields or ends the analysis with the empty summary. omission_figures reads streaks off
 * the masks, the level functions grade the figures, and the details are sorted before the short
 * lists and the summary are drawn from them. Separate tables translate the enums to and from their
 * display words.
 */
#include "数据模块/冷热遗漏分析服务.h"

#include "数据模块/号码位置.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Sizes the per-digit arrays, which are indexed by the digit itself; a 16-bit mask has room for
// all ten bits.
constexpr int kDigits = 10;

QString join_digits(const std::vector<int>& digits) {
  if (digits.empty()) {
    return QStringLiteral("暂无");
  }
  QStringList parts;
  for (int digit : digits) {
    parts.append(QString::number(digit));
  }
  return parts.join(QStringLiteral("、"));
}

// What both analyses share: the window, the kept positions and, per draw,
// the mask of digits hit on them plus the occurrences per digit.
struct Prepared {
  // A view only: the caller's rows must outlive this struct.
  std::span<const 桌面开奖记录行> window;
  std::vector<int> positions;
  QString position_text;
  // One bit per digit, so a repeat within a draw is lost here but not in the occurrences: 3 on two
  // kept positions sets bit 3 once and adds 2 to occurrences[3].
  std::vector<std::uint16_t> masks;  // newest first
  std::array<int, kDigits> occurrences{};

  bool empty() const { return window.empty() || positions.empty(); }
};

// The order is fixed by dependencies: the digit count is inferred from the window, and the
// positions are normalised against the digit count. Names are made for the same count, so that the
// position indices fit them.
Prepared prepare(const 冷热遗漏分析服务& service, std::span<const 桌面开奖记录行> rows,
                 const 宽松数值& period_count, const 宽松数值& delay,
                 const std::vector<宽松数值>& position_indices, const 宽松数值& digit_count) {
  Prepared prepared;
  // A count without an integer value means 50, while zero or a negative one is raised to 1; a
  // negative delay becomes 0.
  const long long count = std::max(1LL, period_count.整数().value_or(50));
  const long long skip = std::max(0LL, delay.整数().value_or(0));
  prepared.window = 截取窗口(rows, skip, count);
  const int digits = 推断号码位数(prepared.window, digit_count);
  prepared.positions = 规范化位置索引(position_indices, digits);

  const QStringList names = service.生成位置名称列表(digits);
  QStringList chosen;
  for (int position : prepared.positions) {
    chosen.append(names.at(position));
  }
  // Set before the early return, because the empty result shows the position text too.
  prepared.position_text =
      chosen.isEmpty() ? QStringLiteral("未选择位置") : chosen.join(QStringLiteral("、"));
  if (prepared.empty()) {
    return prepared;
  }

  prepared.masks.reserve(prepared.window.size());
  for (const 桌面开奖记录行& row : prepared.window) {
    const 开奖数字 drawn = 读取开奖数字(row.开奖号码);
    std::uint16_t mask = 0;
    for (int position : prepared.positions) {
      if (drawn.有(position)) {
        const int digit = drawn.数字[static_cast<std::size_t>(position)];
        ++prepared.occurrences[static_cast<std::size_t>(digit)];
        mask |= static_cast<std::uint16_t>(1U << digit);
      }
    }
    // Pushed even when no bit is set, so the masks match the window draw for draw; such a draw
    // counts as a miss for every digit.
    prepared.masks.push_back(mask);
  }
  return prepared;
}

// The fields both results share; the empty result when nothing can be analysed.
template <typename Result>
Result start_result(const Prepared& prepared) {
  // The empty case must return before back() and front() are used. The window runs newest first,
  // so its back is the starting issue.
  Result result;
  result.位置文本 = prepared.position_text;
  if (prepared.empty()) {
    result.摘要 = 冷热遗漏分析服务::空结果摘要;
    return result;
  }
  result.实际期数 = static_cast<int>(prepared.window.size());
  result.起始期号 = prepared.window.back().期号;
  result.结束期号 = prepared.window.front().期号;
  return result;
}

// Per digit: hit draws, draws since the newest hit, missed draws and the
// longest run of misses (open runs at both ends included).
struct OmissionFigures {
  int hit_draws = 0;
  int current = 0;
  int missed = 0;
  int longest = 0;
};

// For a digit seen as miss, miss, hit, miss from newest to oldest, the result is 1 hit draw,
// current 2, missed 3 and longest 2. A digit that never came up has the whole window as both
// current and longest.
std::array<OmissionFigures, kDigits> omission_figures(const std::vector<std::uint16_t>& masks) {
  std::array<OmissionFigures, kDigits> figures{};
  for (int digit = 0; digit < kDigits; ++digit) {
    // Oldest to newest, so the open run at the newest end is the current
    // omission; a miss updates the longest run at once, so a hit need not.
    int hit_draws = 0;
    int run = 0;
    int longest = 0;
    for (auto it = masks.rbegin(); it != masks.rend(); ++it) {
      const int hit = (*it >> digit) & 1;
      hit_draws += hit;
      run = hit ? 0 : run + 1;
      longest = std::max(longest, run);
    }
    OmissionFigures& figure = figures[static_cast<std::size_t>(digit)];
    figure.hit_draws = hit_draws;
    figure.current = run;
    figure.missed = static_cast<int>(masks.size()) - hit_draws;
    figure.longest = longest;
  }
  return figures;
}

// The absolute or the relative deviation alone can decide, and the marked limits are tested first.
// With theory = 10 the marked limit is 3, yet a deviation of 2 already gives 明显偏热 because its rate
// of 0.2 passes 0.18.
冷热级别 hot_cold_level(double deviation, double rate, double theory) {
  const double slight = std::max(1.5, theory * 0.08);
  const double marked = std::max(3.0, theory * 0.16);
  if (deviation >= marked || rate >= 0.18) {
    return 冷热级别::明显偏热;
  }
  if (deviation >= slight || rate >= 0.08) {
    return 冷热级别::偏热;
  }
  if (deviation <= -marked || rate <= -0.18) {
    return 冷热级别::明显偏冷;
  }
  if (deviation <= -slight || rate <= -0.08) {
    return 冷热级别::偏冷;
  }
  return 冷热级别::正常;
}

// The ratio is the current omission in theoretical cycles. Limits are tested from the highest
// down; a digit in the newest draw is 刚开出 whatever the ratio.
遗漏级别 omission_level(int current, double ratio) {
  if (current <= 0) {
    return 遗漏级别::刚开出;
  }
  if (ratio >= 3.0) {
    return 遗漏级别::过高风险;
  }
  if (ratio >= 2.0) {
    return 遗漏级别::高位;
  }
  if (ratio >= 1.15) {
    return 遗漏级别::可关注;
  }
  return 遗漏级别::正常;
}

// Stable, so equal keys keep their previous order, which is ascending digits for freshly built
// details. Pair keys compare the second member only on a tie in the first.
template <typename Detail, typename Key>
void sort_descending_by(std::vector<Detail>& details, Key key) {
  std::stable_sort(details.begin(), details.end(),
                   [&](const Detail& a, const Detail& b) { return key(a) > key(b); });
}

}  // namespace

namespace 冷热遗漏分析服务_文件 {

// Each value with its word; the orders as the sort boxes list them.
const std::array<std::pair<冷热级别, QStringView>, 5> kHotColdWords{{
    {冷热级别::明显偏热, u"明显偏热"},
    {冷热级别::偏热, u"偏热"},
    {冷热级别::正常, u"正常"},
    {冷热级别::偏冷, u"偏冷"},
    {冷热级别::明显偏冷, u"明显偏冷"},
}};
const std::array<std::pair<遗漏级别, QStringView>, 5> kOmissionWords{{
    {遗漏级别::刚开出, u"刚开出"},
    {遗漏级别::正常, u"正常"},
    {遗漏级别::可关注, u"可关注"},
    {遗漏级别::高位, u"高位"},
    {遗漏级别::过高风险, u"过高风险"},
}};
const std::array<std::pair<冷热排序方式, QStringView>, 4> kHotColdOrders{{
    {冷热排序方式::按号码, u"按号码排序"},
    {冷热排序方式::按热度, u"按热度排序"},
    {冷热排序方式::按冷度, u"按冷度排序"},
    {冷热排序方式::按出现次数, u"按出现次数排序"},
}};
const std::array<std::pair<遗漏排序方式, QStringView>, 4> kOmissionOrders{{
    {遗漏排序方式::按遗漏, u"按遗漏排序"},
    {遗漏排序方式::按风险, u"按风险排序"},
    {遗漏排序方式::按最大遗漏, u"按最大遗漏排序"},
    {遗漏排序方式::按号码, u"按号码排序"},
}};

// A value not in the table yields a null string.
template <typename Enum, std::size_t N>
QString word_of(const std::array<std::pair<Enum, QStringView>, N>& table, Enum value) {
  for (const auto& [each, word] : table) {
    if (each == value) return word.toString();
  }
  return {};
}

template <typename Enum, std::size_t N>
QStringList words_of(const std::array<std::pair<Enum, QStringView>, N>& table) {
  QStringList out;
  for (const auto& entry : table) out << entry.second.toString();
  return out;
}

// The inverse of word_of: the word must match exactly, and the caller chooses what an unknown one
// means.
template <typename Enum, std::size_t N>
Enum value_of(const std::array<std::pair<Enum, QStringView>, N>& table, const QString& word,
              Enum fallback) {
  for (const auto& [each, text] : table) {
    if (word == text) return each;
  }
  return fallback;
}

}  // namespace 冷热遗漏分析服务_文件

QString 冷热级别文字(冷热级别 级别) {
  return 冷热遗漏分析服务_文件::word_of(冷热遗漏分析服务_文件::kHotColdWords, 级别);
}
QString 遗漏级别文字(遗漏级别 级别) {
  return 冷热遗漏分析服务_文件::word_of(冷热遗漏分析服务_文件::kOmissionWords, 级别);
}
QString 冷热排序方式文字(冷热排序方式 方式) {
  return 冷热遗漏分析服务_文件::word_of(冷热遗漏分析服务_文件::kHotColdOrders, 方式);
}
QString 遗漏排序方式文字(遗漏排序方式 方式) {
  return 冷热遗漏分析服务_文件::word_of(冷热遗漏分析服务_文件::kOmissionOrders, 方式);
}
QStringList 冷热排序方式文字列表() {
  return 冷热遗漏分析服务_文件::words_of(冷热遗漏分析服务_文件::kHotColdOrders);
}
QStringList 遗漏排序方式文字列表() {
  return 冷热遗漏分析服务_文件::words_of(冷热遗漏分析服务_文件::kOmissionOrders);
}

冷热排序方式 解析冷热排序方式(const QString& 文字) {
  return 冷热遗漏分析服务_文件::value_of(冷热遗漏分析服务_文件::kHotColdOrders, 文字,
                                         冷热排序方式::按号码);
}

// The fallback is digit order, unlike the default argument of 计算遗漏分析, which is 按遗漏.
遗漏排序方式 解析遗漏排序方式(const QString& 文字) {
  return 冷热遗漏分析服务_文件::value_of(冷热遗漏分析服务_文件::kOmissionOrders, 文字,
                                         遗漏排序方式::按号码);
}

const QStringList& 冷热遗漏分析服务::位置名称模板() { return 位置名称列表(); }

// Takes names from the end: 3 of a five-name template starts at index 2. The template must not be
// empty, since the clamp needs an upper bound of at least 1.
QStringList 末位位置名称(const QStringList& 模板, const 宽松数值& 号码位数) {
  const long long requested = 号码位数.整数().value_or(1);
  const int count = static_cast<int>(std::clamp<long long>(requested, 1, 模板.size()));
  return 模板.mid(模板.size() - count);
}

// A null argument is replaced by a newly made service, so the getter has one to return.
冷热遗漏分析服务::冷热遗漏分析服务(std::shared_ptr<const 开奖统计服务> 统计服务)
    : m_stats(统计服务 ? std::move(统计服务) : std::make_shared<const 开奖统计服务>()) {}

QStringList 冷热遗漏分析服务::生成位置名称列表(const 宽松数值& 号码位数) const {
  return 末位位置名称(位置名称模板(), 号码位数);
}

冷热分析结果 冷热遗漏分析服务::计算冷热分析(std::span<const 桌面开奖记录行> 数据列表,
                                            const 宽松数值& 统计期数, const 宽松数值& 延迟期数,
                                            const std::vector<宽松数值>& 位置索引列表,
                                            const 宽松数值& 号码位数, 冷热排序方式 排序方式) const {
  const Prepared prepared = prepare(*this, 数据列表, 统计期数, 延迟期数, 位置索引列表, 号码位数);
  auto result = start_result<冷热分析结果>(prepared);
  if (prepared.empty()) {
    return result;
  }
  const int periods = result.实际期数;
  // Each digit is expected in a tenth of all places: 50 draws on 3 positions give 15. Draws
  // lacking a position still count in full here.
  const double theory =
      static_cast<double>(periods) * static_cast<double>(prepared.positions.size()) / 10.0;
  const auto figures = omission_figures(prepared.masks);

  std::vector<冷热数字明细> details;
  double largest_gap = 0.0;
  for (int digit = 0; digit < kDigits; ++digit) {
    冷热数字明细 detail;
    detail.号码 = digit;
    // Counts places, whereas 出现期数 counts draws, so the two differ when a digit repeats within a
    // draw.
    detail.出现次数 = prepared.occurrences[static_cast<std::size_t>(digit)];
    detail.理论次数 = theory;
    detail.冷热偏差 = static_cast<double>(detail.出现次数) - theory;
    detail.偏差率 = theory != 0.0 ? detail.冷热偏差 / theory : 0.0;
    detail.冷热等级 = hot_cold_level(detail.冷热偏差, detail.偏差率, theory);
    detail.当前遗漏 = figures[static_cast<std::size_t>(digit)].current;
    detail.出现期数 = figures[static_cast<std::size_t>(digit)].hit_draws;
    largest_gap = std::max(largest_gap, std::fabs(detail.冷热偏差));
    details.push_back(std::move(detail));
  }

  // 按号码 needs no branch, as the details were built in digit order.
  if (排序方式 == 冷热排序方式::按热度) {
    sort_descending_by(details,
                       [](const 冷热数字明细& d) { return std::pair(d.冷热偏差, d.出现次数); });
  } else if (排序方式 == 冷热排序方式::按出现次数) {
    sort_descending_by(details,
                       [](const 冷热数字明细& d) { return std::pair(d.出现次数, d.号码); });
  } else if (排序方式 == 冷热排序方式::按冷度) {
    std::stable_sort(details.begin(), details.end(),
                     [](const 冷热数字明细& a, const 冷热数字明细& b) {
                       // Coldest first; negating the digit puts the larger one first on a tie, so
                       // 7 precedes 2 at equal deviation.
                       return std::pair(a.冷热偏差, -a.号码) < std::pair(b.冷热偏差, -b.号码);
                     });
  }

  // Hot and cold go by the sign of the deviation, 温号 by the level, so a digit slightly above
  // theory can be in both hot and 温号. All are gathered in the chosen order, which therefore
  // settles ties for the top three.
  std::vector<冷热数字明细> hot;
  std::vector<冷热数字明细> cold;
  for (const 冷热数字明细& detail : details) {
    if (detail.冷热偏差 > 0) {
      hot.push_back(detail);
    } else if (detail.冷热偏差 < 0) {
      cold.push_back(detail);
    }
    if (detail.冷热等级 == 冷热级别::正常) {
      result.温号列表.push_back(detail.号码);
    }
  }
  sort_descending_by(hot, [](const 冷热数字明细& d) { return d.冷热偏差; });
  std::stable_sort(cold.begin(), cold.end(), [](const 冷热数字明细& a, const 冷热数字明细& b) {
    return a.冷热偏差 < b.冷热偏差;
  });
  for (std::size_t i = 0; i < std::min<std::size_t>(3, hot.size()); ++i) {
    result.热号列表.push_back(hot[i].号码);
  }
  for (std::size_t i = 0; i < std::min<std::size_t>(3, cold.size()); ++i) {
    result.冷号列表.push_back(cold[i].号码);
  }

  // The limit follows the number of draws, not the theory: 4 for 50 draws, and the floor of 3 for
  // 30.
  const bool marked_gap = largest_gap >= std::max(3.0, static_cast<double>(periods) * 0.08);
  result.摘要 =
      QStringLiteral("近%1期%2中，%3偏热，%4偏冷；%5。")
          .arg(periods)
          .arg(prepared.position_text, join_digits(result.热号列表), join_digits(result.冷号列表),
               marked_gap ? QStringLiteral("冷热差距较明显") : QStringLiteral("冷热差距较平稳"));
  result.明细列表 = std::move(details);
  result.理论次数 = theory;
  return result;
}

遗漏分析结果 冷热遗漏分析服务::计算遗漏分析(std::span<const 桌面开奖记录行> 数据列表,
                                            const 宽松数值& 统计期数, const 宽松数值& 延迟期数,
                                            const std::vector<宽松数值>& 位置索引列表,
                                            const 宽松数值& 号码位数, 遗漏排序方式 排序方式) const {
  const Prepared prepared = prepare(*this, 数据列表, 统计期数, 延迟期数, 位置索引列表, 号码位数);
  auto result = start_result<遗漏分析结果>(prepared);
  if (prepared.empty()) {
    return result;
  }
  const int periods = result.实际期数;
  // Double precision on purpose: one position gives slightly more than 10.
  const int k = std::max(1, static_cast<int>(prepared.positions.size()));
  // Chance that a digit appears on at least one of k positions: k = 3 gives 0.271, a cycle of
  // about 3.69. For k = 1 the cycle lands just above 10, so an omission of 20 has a ratio just
  // under 2 and stays 可关注; 21 is the first 高位.
  const double p = 1.0 - std::pow(0.9, k);
  const double cycle = 1.0 / std::max(p, 0.000001);
  const bool usable_cycle = std::isfinite(cycle) && cycle > 0;
  const auto figures = omission_figures(prepared.masks);

  std::vector<遗漏数字明细> details;
  for (int digit = 0; digit < kDigits; ++digit) {
    const OmissionFigures& figure = figures[static_cast<std::size_t>(digit)];
    遗漏数字明细 detail;
    detail.号码 = digit;
    detail.当前遗漏 = figure.current;
    // Missed draws per hit: 45 misses and 5 hits give 9. The divisor is at least 1, so a digit
    // never hit gets the window's length.
    detail.平均遗漏 =
        static_cast<double>(figure.missed) / static_cast<double>(std::max(1, figure.hit_draws));
    detail.最大遗漏 = figure.longest;
    detail.理论周期 = cycle;
    detail.遗漏倍率 = usable_cycle ? static_cast<double>(figure.current) / cycle : 0.0;
    detail.遗漏等级 = omission_level(detail.当前遗漏, detail.遗漏倍率);
    detail.出现期数 = figure.hit_draws;
    details.push_back(std::move(detail));
  }

  // The cycle is the same for all digits, so 按遗漏 and 按风险 produce the same order, with ties in
  // ascending digits.
  if (排序方式 == 遗漏排序方式::按遗漏) {
    sort_descending_by(details,
                       [](const 遗漏数字明细& d) { return std::pair(d.当前遗漏, d.遗漏倍率); });
  } else if (排序方式 == 遗漏排序方式::按风险) {
    sort_descending_by(details,
                       [](const 遗漏数字明细& d) { return std::pair(d.遗漏倍率, d.当前遗漏); });
  } else if (排序方式 == 遗漏排序方式::按最大遗漏) {
    sort_descending_by(details,
                       [](const 遗漏数字明细& d) { return std::pair(d.最大遗漏, d.当前遗漏); });
  }

  for (const 遗漏数字明细& detail : details) {
    const bool risk = detail.遗漏等级 == 遗漏级别::过高风险;
    // 过高风险 digits enter both lists. Each list keeps the first three in the chosen order, so under
    // 按号码 these are the lowest digits, not the longest absent.
    if ((risk || detail.遗漏等级 == 遗漏级别::高位) && result.高位号码列表.size() < 3) {
      result.高位号码列表.push_back(detail.号码);
    }
    if (risk && result.风险号码列表.size() < 3) {
      result.风险号码列表.push_back(detail.号码);
    }
  }

  // The summary's digit is the longest absent one whatever the sort; the strict comparison keeps
  // the first of equals in the current order.
  const 遗漏数字明细* focus = &details.front();
  for (const 遗漏数字明细& detail : details) {
    if (std::pair(detail.当前遗漏, detail.遗漏倍率) > std::pair(focus->当前遗漏, focus->遗漏倍率)) {
      focus = &detail;
    }
  }
  // Stands for both 正常 and 刚开出.
  QString suffix = QStringLiteral("整体仍在常规范围内。");
  if (focus->遗漏等级 == 遗漏级别::过高风险) {
    suffix = QStringLiteral("遗漏已过高，适合标记风险，不建议单独追看。");
  } else if (focus->遗漏等级 == 遗漏级别::高位) {
    suffix = QStringLiteral("已进入高位观察区，需要结合其他条件再判断。");
  } else if (focus->遗漏等级 == 遗漏级别::可关注) {
    suffix = QStringLiteral("略高于理论周期，可作为普通观察项。");
  }
  result.摘要 = QStringLiteral("近%1期%2中，%3当前遗漏%4期，%5")
                    .arg(periods)
                    .arg(prepared.position_text)
                    .arg(focus->号码)
                    .arg(focus->当前遗漏)
                    .arg(suffix);
  result.明细列表 = std::move(details);
  result.理论周期 = cycle;
  return result;
}
