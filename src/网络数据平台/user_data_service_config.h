#pragma once
#include "网络数据平台/用户数据服务配置.h"
