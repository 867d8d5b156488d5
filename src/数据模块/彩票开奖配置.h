#pragma once

#include "网络数据平台/默认彩种配置.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

// The desktop's lottery configuration: lottery code -> entry ("name",
// "columns", "category", ...), built once on first use from the effective
// lottery table and then shared read-only by the whole process.
const nlohmann::ordered_json& 彩票配置();

// The same table, typed, in table order; built at the same moment as the
// mapping, so both always agree.
const std::vector<正式彩种配置项>& 彩票配置列表();
// The entry for the trimmed code, or none.
const 正式彩种配置项* 查找彩票配置(const QString& 彩种代码);

// The entry's name for the trimmed code; the argument itself (untrimmed) when
// the code is unknown or its name empty. Never fails.
QString 获取彩种名称(const QString& 彩种代码);

// The entry's digit count for the trimmed code; 5 for an unknown code or a
// value that is not a whole number. Never fails.
int 获取彩种号码位数(const QString& 彩种代码);
