#pragma once

#include "数据模块/betting_cycle_numbers.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// What the betting engine's parts (cycles, judging, placement, poll) read of
// the run: the engine makes these once and every part's hooks begin with them.
namespace betting_engine_run_view {

struct RunView {
  std::function<bool()> running;
  std::function<bool()> simulate;
  std::function<long long()> generation;
  std::function<QString()> lottery;
  std::function<betting_cycle_numbers::DrawProvider()> draws;
  std::function<std::shared_ptr<betting_scheme::BettingScheme>(const QString& scheme_id)> scheme;
  std::function<betting_engine_records::SchemeRuntimeState*(const QString& scheme_id)> state;
  std::function<std::vector<QString>()> scheme_order;
  std::function<QString(const QString& issue)> next_issue_after;
};

}  // namespace betting_engine_run_view
