/*
 * Counts how often each candidate number appears in a window of draws, separately for each choice
 * of positions, and then picks numbers by count or by rank. calculate_hot_cold_sorting has to come
 * first: both selection methods work on the result it returns and never go back to the draws.
 * Window building, sorting and range parsing come from the shared 号码排序 helpers, and this class
 * supplies the counting and the columns to sort by.
 */
#include "数据模块/hot_cold_sorting_service.h"

#include <algorithm>
#include <numeric>

using namespace 号码排序;

// A null service is replaced by a default one, so m_stats starts out non-null.
HotColdSortingService::HotColdSortingService(std::shared_ptr<const 开奖统计服务> stats_service)
    : m_stats(stats_service ? std::move(stats_service) : std::make_shared<const 开奖统计服务>()) {}

std::vector<HotColdPositionOption> HotColdSortingService::generate_position_options(
    const 宽松数值& digit_count, const 宽松数值& star_level) const {
  return 号码排序::generate_position_options(digit_count, star_level);
}

HotColdSortingResult HotColdSortingService::calculate_hot_cold_sorting(
    std::span<const 桌面开奖记录行> data_list, const 宽松数值& star_level,
    const 宽松数值& digit_count, std::optional<int> period_count) const {
  // A missing period count becomes 0 and is then raised to 1, so leaving it out means one period,
  // not the whole history. Larger requests are cut to 100000.
  const Calculation calculation = begin_calculation(
      data_list, star_level, digit_count, std::clamp(period_count.value_or(0), 1, 100000));
  HotColdSortingResult result = begin_result<HotColdSortingResult>(calculation);
  if (calculation.empty()) {
    return result;
  }
  const std::size_t option_count = calculation.options.size();
  // One flat table with a row per candidate number and a column per position option. With 3
  // options, number 12 under option 1 sits at 12 * 3 + 1 = 37.
  std::vector<int> counts(static_cast<std::size_t>(calculation.candidates) * option_count, 0);
  for (std::size_t option = 0; option < option_count; ++option) {
    const std::vector<int>& indices = calculation.options[option].indices;
    for (const WindowDraw& draw : calculation.window) {
      const int number = option_number(draw.digits, indices);
      // A negative number marks a draw that yields nothing for these positions; using it as an
      // index would run outside the table.
      if (number >= 0) {
        ++counts[static_cast<std::size_t>(number) * option_count + option];
      }
    }
  }
  // The lambda folds a number's position counts into its optional count by adding them, so 2, 0
  // and 3 give 5. One draw can therefore add more than 1 when it matches under several options.
  result.detail_list =
      build_details(calculation, counts, &HotColdNumberDetail::count_by_position,
                    &HotColdNumberDetail::optional_count, [](const std::vector<int>& values) {
                      return std::accumulate(values.begin(), values.end(), 0);
                    });
  return result;
}

// Takes the list by value, so sorting leaves the caller's copy in its old order.
std::vector<HotColdNumberDetail> HotColdSortingService::sort_details(
    std::vector<HotColdNumberDetail> detail_list, const QString& sort_key, bool descending) const {
  return sort_by_column(std::move(detail_list), sort_key, descending,
                        &HotColdNumberDetail::count_by_position,
                        &HotColdNumberDetail::optional_count);
}

取号结果 HotColdSortingService::select_numbers_by_count_range(const HotColdSortingResult& result,
                                                              const QString& count_text,
                                                              const QStringList& sort_keys) const {
  if (result.detail_list.empty()) {
    return {{}, QStringLiteral("暂无可用于生成号码的冷热排序结果")};
  }
  // Kept as intervals: a count range is only ever tested, never expanded.
  const std::vector<NumberInterval> counts = parse_intervals(count_text);
  if (counts.empty()) {
    return {{}, QStringLiteral("请填写要选择的出现次数，例如 4-6")};
  }
  const QStringList keys = usable_keys(sort_keys);
  if (keys.isEmpty()) {
    return {{}, QStringLiteral("请先选择一个生成口径")};
  }
  QStringList numbers;
  for (const HotColdNumberDetail& detail : result.detail_list) {
    // One matching column is enough, and a number matching several is still added once. The output
    // follows the order of detail_list.
    const bool picked = std::any_of(keys.begin(), keys.end(), [&](const QString& key) {
      // A column the number has no count for is read as 0, so a range that includes 0 picks it.
      const int value =
          key == 任选列 ? detail.optional_count : detail.count_by_position.value(key).value_or(0);
      return intervals_contain(counts, value);
    });
    if (picked) {
      numbers.append(detail.number);
    }
  }
  const QString message = QStringLiteral("已按%1出现次数取号，共%2注")
                              .arg(keys.join(QStringLiteral("、")))
                              .arg(numbers.size());
  return {numbers, message};
}

取号结果 HotColdSortingService::select_numbers_by_rank(const HotColdSortingResult& result,
                                                       const QString& rank_text,
                                                       const QStringList& sort_keys,
                                                       bool descending) const {
  const RankCheck check =
      check_rank_pick(static_cast<int>(result.detail_list.size()), result.star_level, rank_text,
                      sort_keys, QStringLiteral("暂无可用于生成号码的冷热排序结果"),
                      QStringLiteral("请填写要选择的序号，例如 0-49"));
  // No usable ranks means nothing to pick, and the check's own message explains why.
  if (check.ranks.empty()) {
    return {{}, check.message};
  }
  // Ranks refer to places in the list sorted by a key, so the same rank text picks different
  // numbers when descending is switched.
  const QStringList numbers = pick_by_rank(result.detail_list, check.ranks, check.keys,
                                           [&](const auto& details, const QString& key) {
                                             return sort_details(details, key, descending);
                                           });
  const QString message = QStringLiteral("已按%1%2序号取号，共%3注")
                              .arg(check.keys.join(QStringLiteral("、")),
                                   descending ? QStringLiteral("热到冷") : QStringLiteral("冷到热"))
                              .arg(numbers.size());
  return {numbers, message};
}

// Unlike the count filter, this lists the values of the ranges one by one, which is why it needs
// an upper bound.
std::vector<long long> HotColdSortingService::parse_number_range(const QString& text,
                                                                 long long upper_bound) {
  return expand_intervals(parse_intervals(text), upper_bound);
}
