#pragma once
#include "网络数据平台/中央数据服务状态.h"
