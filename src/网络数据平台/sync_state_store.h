#pragma once
#include "网络数据平台/同步状态存储.h"
