#pragma once

#include "fakes/公开开奖来源仿真.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Answers in the wire form of the read-only candidate sources: OPAP's draws
// API and Binance's candle list. The official Keno and BINGO pages are plain
// HTML answers of 公开开奖来源仿真.
namespace 候选来源仿真 {

// {"last": {"drawId", "drawTime", "winningNumbers": {"list": [...], "bonus": [...]}}, "active":
// {...}}
inline nlohmann::ordered_json OPAP开奖(const std::vector<int>& numbers, std::int64_t draw_id,
                                       std::int64_t draw_time_ms) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int n : numbers) list.push_back(n);
  return {{"last",
           {{"gameId", 1100},
            {"drawId", draw_id},
            {"drawTime", draw_time_ms},
            {"status", "results"},
            {"winningNumbers", {{"list", list}, {"bonus", {numbers.empty() ? 0 : numbers[0]}}}}}},
          {"active", {{"gameId", 1100}, {"drawId", draw_id + 1}, {"status", "active"}}}};
}

// One candle as Binance lists it: open time, then prices and volume as texts.
inline nlohmann::ordered_json 币安K线(std::int64_t open_ms) {
  return nlohmann::ordered_json::array({nlohmann::ordered_json::array(
      {open_ms, "67012.10", "67100.00", "66990.50", "67055.20", "12.345", open_ms + 59999,
       "827000.1", 1234, "6.1", "409000.2", "0"})});
}

}  // namespace 候选来源仿真
