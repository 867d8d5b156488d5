#pragma once

// The unified draw data service under its module name; the English names live beside the class.
#include "网络数据平台/统一开奖数据服务.h"
