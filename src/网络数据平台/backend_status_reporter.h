#pragma once

// The backend status reporter under its English module name.
#include "网络数据平台/后台状态报告器.h"

using BackendStatusReporter = 后台状态报告器;
using BackendStatusReport = 后台状态报告;
using BackendStatusOverview = 后台状态总览;
