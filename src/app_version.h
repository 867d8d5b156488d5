/*
 * Gives the application's version values and functions English names: each reference binds to the
 * existing object without a copy, and each function forwards its arguments unchanged.
 */
#pragma once

#include "应用版本.h"

using AppVersionInfo = 应用版本信息;
inline const QString& CURRENT_APP_ID = 当前应用编号;
inline const QString& CURRENT_APP_VERSION = 当前软件版本;
inline const QString& CURRENT_PLATFORM = 当前运行平台;
inline const QString& CURRENT_RELEASE_CHANNEL = 当前发布通道;
inline 应用版本信息 read_current_app_version_info() { return 读取当前软件版本信息(); }
inline QString validate_app_version(const QString& version) { return 校验软件版本格式(version); }
inline QString calculate_next_app_version(const QString& version) {
  return 计算下一软件版本(version);
}
