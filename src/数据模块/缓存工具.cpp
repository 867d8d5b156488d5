/*
 * Supplies the caches' default time source, in seconds with millisecond fractions.
 */
#include "数据模块/缓存工具.h"

#include "common/时钟工具.h"

double 缓存当前秒() { return static_cast<double>(时钟::现在UTC().toMSecsSinceEpoch()) / 1000.0; }
