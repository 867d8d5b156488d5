#pragma once

// The data layer's shared types and services in one include: the draw data
// and statistics, and the K-line engine with its calculators.
#include "数据模块/indicator_condition_search.h"   // IWYU pragma: export
#include "数据模块/trend_stat_analysis_service.h"  // IWYU pragma: export
#include "数据模块/冷热遗漏分析服务.h"             // IWYU pragma: export
#include "数据模块/号码属性计算.h"                 // IWYU pragma: export
#include "数据模块/开奖统计服务.h"                 // IWYU pragma: export
#include "数据模块/彩票Kronos适配Mixin.h"          // IWYU pragma: export
#include "数据模块/彩票K线.h"                      // IWYU pragma: export
#include "数据模块/彩票K线生成器.h"                // IWYU pragma: export
#include "数据模块/彩票分类规则计算器.h"           // IWYU pragma: export
#include "数据模块/彩票号码K线生成Mixin.h"         // IWYU pragma: export
#include "数据模块/彩票开奖配置.h"                 // IWYU pragma: export
#include "数据模块/彩票理论周期计算Mixin.h"        // IWYU pragma: export
#include "数据模块/技术指标计算器.h"               // IWYU pragma: export
#include "数据模块/数据管理器.h"                   // IWYU pragma: export
#include "数据模块/条件包规则计算器.h"             // IWYU pragma: export
#include "数据模块/桌面开奖查询服务.h"             // IWYU pragma: export
#include "数据模块/缓存工具.h"                     // IWYU pragma: export
#include "数据模块/胆码配胆码分析.h"               // IWYU pragma: export
#include "数据模块/趋势K线参数配置.h"              // IWYU pragma: export
