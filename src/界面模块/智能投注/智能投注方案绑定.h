#pragma once

#include "common/decimal.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <vector>

// The saved schemes bound to the lottery a run (or a replay) is for: copies
// carrying the target's code and draw frequency, after checking that each
// scheme's numbers fit the target. The saved schemes are never changed.

enum class SchemeBindingPurpose { 自动投注, 复盘验证 };

struct SchemeBindingResult {
  std::vector<betting_scheme::BettingScheme> copies;  // empty on an error
  QString error;
  int rebound_count = 0;  // schemes made for another lottery of the same family
  bool ok() const { return error.isEmpty(); }
};

SchemeBindingResult bind_schemes_to_runtime_lottery(
    const std::vector<betting_scheme::BettingScheme>& schemes, const QString& lottery_code,
    SchemeBindingPurpose purpose = SchemeBindingPurpose::自动投注);

// "已启用方案 N 个，下一期预计投注 X.XXX 单位。"
QString auto_betting_start_preview(int scheme_count, const Decimal& first_issue_amount,
                                   const QString& pricing_label);
