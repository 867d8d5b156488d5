#pragma once

// The draw database manager under its English module name.
#include "网络数据平台/数据库管理器.h"
