#pragma once

// The data layer's shared types and services in one include.
#include "数据模块/冷热遗漏分析服务.h"  // IWYU pragma: export
#include "数据模块/号码属性计算.h"      // IWYU pragma: export
#include "数据模块/开奖统计服务.h"      // IWYU pragma: export
#include "数据模块/彩票开奖配置.h"      // IWYU pragma: export
#include "数据模块/数据管理器.h"        // IWYU pragma: export
#include "数据模块/桌面开奖查询服务.h"  // IWYU pragma: export
#include "数据模块/缓存工具.h"          // IWYU pragma: export
