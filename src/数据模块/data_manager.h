#pragma once

#include "数据模块/数据管理器.h"  // IWYU pragma: export
