#include "数据模块/omission_sorting_service.h"

#include <algorithm>

using namespace 号码排序;

OmissionSortingService::OmissionSortingService(std::shared_ptr<const 开奖统计服务> stats_service)
    : m_stats(stats_service ? std::move(stats_service) : std::make_shared<const 开奖统计服务>()) {}

std::vector<OmissionPositionOption> OmissionSortingService::generate_position_options(
    const 宽松数值& digit_count, const 宽松数值& star_level) const {
  return 号码排序::generate_position_options(digit_count, star_level);
}

OmissionSortingResult OmissionSortingService::calculate_omission_sorting(
    std::span<const 桌面开奖记录行> data_list, const 宽松数值& star_level,
    const 宽松数值& digit_count, std::optional<int> history_limit) const {
  const int requested = history_limit.value_or(0);
  const Calculation calculation = begin_calculation(
      data_list, star_level, digit_count, requested == 0 ? 10000 : std::clamp(requested, 1, 50000));
  OmissionSortingResult result = begin_result<OmissionSortingResult>(calculation);
  if (calculation.empty()) {
    return result;
  }
  const int periods = result.actual_periods;
  const int candidates = calculation.candidates;
  const std::size_t option_count = calculation.options.size();
  // Never seen on an option: the window size.
  std::vector<int> omissions(static_cast<std::size_t>(candidates) * option_count, periods);
  std::vector<char> seen(static_cast<std::size_t>(candidates));
  for (std::size_t option = 0; option < option_count; ++option) {
    const std::vector<int>& indices = calculation.options[option].indices;
    std::fill(seen.begin(), seen.end(), 0);
    int seen_count = 0;
    for (int age = 0; age < periods && seen_count < candidates; ++age) {
      const int number =
          option_number(calculation.window[static_cast<std::size_t>(age)].digits, indices);
      if (number >= 0 && !seen[static_cast<std::size_t>(number)]) {
        seen[static_cast<std::size_t>(number)] = 1;
        ++seen_count;
        omissions[static_cast<std::size_t>(number) * option_count + option] = age;
      }
    }
  }
  result.detail_list =
      build_details(calculation, omissions, &OmissionNumberDetail::omission_by_position,
                    &OmissionNumberDetail::optional_omission, [](const std::vector<int>& values) {
                      return *std::min_element(values.begin(), values.end());
                    });
  return result;
}

std::vector<OmissionNumberDetail> OmissionSortingService::sort_details(
    std::vector<OmissionNumberDetail> detail_list, const QString& sort_key, bool ascending) const {
  return sort_by_column(std::move(detail_list), sort_key, !ascending,
                        &OmissionNumberDetail::omission_by_position,
                        &OmissionNumberDetail::optional_omission);
}

取号结果 OmissionSortingService::select_numbers_by_rank(const OmissionSortingResult& result,
                                                        const QString& rank_text,
                                                        const QStringList& sort_keys) const {
  const RankCheck check =
      check_rank_pick(static_cast<int>(result.detail_list.size()), result.star_level, rank_text,
                      sort_keys, QStringLiteral("暂无可用于生成号码的遗漏排序结果"),
                      QStringLiteral("请填写要选择的序号，例如 500-999"));
  if (check.ranks.empty()) {
    return {{}, check.message};
  }
  const QStringList numbers = pick_by_rank(
      result.detail_list, check.ranks, check.keys,
      [&](const auto& details, const QString& key) { return sort_details(details, key, true); });
  const QString message = QStringLiteral("已按%1遗漏升序取号，共%2注")
                              .arg(check.keys.join(QStringLiteral("、")))
                              .arg(numbers.size());
  return {numbers, message};
}

std::vector<long long> OmissionSortingService::parse_rank_text(const QString& text,
                                                               long long upper_bound) {
  return expand_intervals(parse_intervals(text), upper_bound);
}
