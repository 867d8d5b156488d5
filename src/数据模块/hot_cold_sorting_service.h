#pragma once

#include "数据模块/号码排序公共.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

using HotColdPositionOption = 号码排序::PositionOption;

struct HotColdNumberDetail {
  QString number;
  号码排序::OptionValues count_by_position;  // option name -> count, in option order
  int optional_count = 0;                    // "任选": the sum of the option counts

  bool operator==(const HotColdNumberDetail&) const = default;
};

struct HotColdSortingResult {
  int star_level = 1;
  std::vector<HotColdPositionOption> position_options;
  std::vector<HotColdNumberDetail> detail_list;  // ascending number order
  int actual_periods = 0;
  QString start_issue;
  QString end_issue;
  QString summary;
};

// (numbers, message) of a pick.
using 取号结果 = std::pair<QStringList, QString>;

// How often every one- to three-digit number was drawn on each position
// option over the latest draws. One walk per option with a table lookup per draw.
class HotColdSortingService {
 public:
  explicit HotColdSortingService(std::shared_ptr<const 开奖统计服务> stats_service = nullptr);

  std::vector<HotColdPositionOption> generate_position_options(const 宽松数值& digit_count,
                                                               const 宽松数值& star_level) const;

  // period_count is clamped to 1..100000 (no value or 0 gives a single draw).
  HotColdSortingResult calculate_hot_cold_sorting(std::span<const 桌面开奖记录行> data_list,
                                                  const 宽松数值& star_level,
                                                  const 宽松数值& digit_count = {},
                                                  std::optional<int> period_count = 500) const;

  // Hot to cold when descending; equal counts keep ascending number order.
  std::vector<HotColdNumberDetail> sort_details(std::vector<HotColdNumberDetail> detail_list,
                                                const QString& sort_key = {},
                                                bool descending = true) const;

  取号结果 select_numbers_by_count_range(const HotColdSortingResult& result,
                                         const QString& count_text,
                                         const QStringList& sort_keys) const;
  取号结果 select_numbers_by_rank(const HotColdSortingResult& result, const QString& rank_text,
                                  const QStringList& sort_keys, bool descending = true) const;

  // Values in order of first appearance, those above the bound left out
  // (a range typed far beyond any count is never expanded in full).
  static std::vector<long long> parse_number_range(const QString& text,
                                                   long long upper_bound = 号码排序::默认展开上限);

 private:
  std::shared_ptr<const 开奖统计服务> m_stats;
};
