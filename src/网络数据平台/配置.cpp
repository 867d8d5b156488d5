/*
 * Builds the default retention and platform configurations, taking the paths from the runtime
 * environment at each call.
 */
#include "网络数据平台/配置.h"

#include "runtime_paths.h"
#include "网络数据平台/默认彩种配置.h"

数据保留策略 默认保留策略() { return 数据保留策略{}; }

数据平台配置 默认数据平台配置() {
  数据平台配置 config;
  config.根目录 = 平台根目录();
  config.运行数据目录 = runtime_paths::get_data_platform_runtime_dir();
  config.开发数据库路径 = runtime_paths::get_data_platform_db_path();
  return config;
}
