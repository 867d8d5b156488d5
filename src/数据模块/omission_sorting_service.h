#pragma once

#include "数据模块/hot_cold_sorting_service.h"
#include "数据模块/号码排序公共.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <vector>

using OmissionPositionOption = 号码排序::PositionOption;

struct OmissionNumberDetail {
  QString number;
  号码排序::OptionValues omission_by_position;  // option name -> omission, in option order
  int optional_omission = 0;                    // "任选": the smallest option omission

  bool operator==(const OmissionNumberDetail&) const = default;
};

struct OmissionSortingResult {
  int star_level = 1;
  std::vector<OmissionPositionOption> position_options;
  std::vector<OmissionNumberDetail> detail_list;  // ascending number order
  int actual_periods = 0;
  QString start_issue;
  QString end_issue;
  QString summary;
};

// How many draws ago every one- to three-digit number last came on each
// position option. Each option's walk stops once every candidate was seen.
class OmissionSortingService {
 public:
  explicit OmissionSortingService(std::shared_ptr<const 开奖统计服务> stats_service = nullptr);

  std::vector<OmissionPositionOption> generate_position_options(const 宽松数值& digit_count,
                                                                const 宽松数值& star_level) const;

  // history_limit is clamped to 1..50000 (no value or 0 gives 10000).
  OmissionSortingResult calculate_omission_sorting(std::span<const 桌面开奖记录行> data_list,
                                                   const 宽松数值& star_level,
                                                   const 宽松数值& digit_count = {},
                                                   std::optional<int> history_limit = 10000) const;

  // Smallest omissions first when ascending; equal values keep ascending number order.
  std::vector<OmissionNumberDetail> sort_details(std::vector<OmissionNumberDetail> detail_list,
                                                 const QString& sort_key = {},
                                                 bool ascending = true) const;

  // Always by ascending omission.
  取号结果 select_numbers_by_rank(const OmissionSortingResult& result, const QString& rank_text,
                                  const QStringList& sort_keys) const;

  static std::vector<long long> parse_rank_text(const QString& text,
                                                long long upper_bound = 号码排序::默认展开上限);

 private:
  std::shared_ptr<const 开奖统计服务> m_stats;
};
