#pragma once

// The straight-number path of the plan scorer: digit and pair layers, the
// exact top-N over the whole space and its walk-forward check. The engine's
// members live beside these helpers of straight-number text.

#include "数据模块/plan_candidate_scoring.h"

#include <QString>

namespace plan_direct_ranking {

// Whether the text is a straight number of `star` digits.
bool valid_value(const QString& value, int star);
// The number as `star` digits, leading zeros kept.
QString number_text(long long value, int star);

}  // namespace plan_direct_ranking
