#pragma once

#include "数据模块/betting_scheme.h"

#include <QString>

// The scheme the engine's record and replay tests run: fixed amount, two-star
// direct, "12 34" on the first two positions (a draw starting 12 or 34 hits).
namespace betting_engine_fixture {

inline betting_scheme::BettingScheme fixed_scheme(const QString& id) {
  betting_scheme::BettingScheme made;
  made.scheme_id = id;
  made.scheme_name = QStringLiteral("方案") + id;
  made.enabled = true;
  made.template_id = QStringLiteral("直选大底");
  made.star_level = 2;
  made.position_index_list = {0, 1};
  made.recommended_numbers = QStringLiteral("12 34");
  made.execution_numbers = QStringLiteral("12 34");
  made.bet_count = 2;
  made.betting_method = QStringLiteral("固定金额");
  made.number_change_rule = QStringLiteral("中后换号");
  return made;
}

}  // namespace betting_engine_fixture
