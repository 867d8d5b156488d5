#pragma once

// The order answer the platform benchmarks read: 1 MB of order rows as the
// Blueprint platform lists them (ids, issue, rule, numbers, amounts, status,
// the account's uid), inside its {code, msg, data: {total, list}} envelope.

#include "数据模块/betting_platforms/platform_market_records.h"

#include <string>

namespace 订单应答样本 {

inline PlatformJson order_answer() {
  PlatformJson list = PlatformJson::array();
  for (int i = 0; list.dump().size() < 1024 * 1024; ++i) {
    for (int j = 0; j < 100; ++j, ++i) {
      list.push_back({{"id", i},
                      {"order_no", "BP" + std::to_string(100000000 + i)},
                      {"issue", "20260301-" + std::to_string(i % 1440)},
                      {"rule_id", 101},
                      {"bet_number", "0 1 2 3 4 5 6 7 8 9"},
                      {"money", "2.000"},
                      {"win_money", "0"},
                      {"status", 1},
                      {"uid", 880001},
                      {"created_at", "2026-03-01 08:00:00"}});
    }
  }
  return {{"code", 0}, {"msg", "ok"}, {"data", {{"total", list.size()}, {"list", list}}}};
}

}  // namespace 订单应答样本
