#pragma once
#include "网络数据平台/开奖数据下载服务.h"
