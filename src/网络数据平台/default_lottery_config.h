#pragma once

// The lottery table under its English module name.
#include "网络数据平台/默认彩种配置.h"
