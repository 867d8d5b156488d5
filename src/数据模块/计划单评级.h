#pragma once

// Sheet creation and grading of the template plans: coverage, AI score,
// risk level, the formal threshold and the texts of a graded sheet.

#include "数据模块/计划追号AI融合服务.h"

#include <QString>

namespace 计划单评级 {

// Low, middle, high as 0, 1, 2; any other word counts as middle.
int 风险序(const QString& risk);

}  // namespace 计划单评级
