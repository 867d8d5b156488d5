#pragma once

#include "数据模块/betting_scheme.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

// The scheme the money-management tests start from: three stars at 2角 with
// odds prize 1980 (unit 0.2, one-multiple bonus 198), `bets` bets frozen.
namespace betting_scheme_fixture {

inline betting_scheme::BettingScheme scheme_with(
    const char* method, nlohmann::ordered_json params = nlohmann::ordered_json::object(),
    std::int64_t bets = 1) {
  betting_scheme::BettingScheme scheme;
  scheme.star_level = 3;
  scheme.amount_mode = QStringLiteral("2角");
  scheme.bet_count = bets;
  scheme.calculation_bet_count = bets;
  scheme.odds_prize = Decimal(1980);
  scheme.betting_method = QString::fromUtf8(method);
  scheme.betting_params = std::move(params);
  return scheme;
}

}  // namespace betting_scheme_fixture
