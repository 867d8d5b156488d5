#pragma once
#include "网络数据平台/中央数据HTTP来源.h"
