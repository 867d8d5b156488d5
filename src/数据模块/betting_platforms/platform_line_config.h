#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

// Line addresses are the user's configuration: one JSON file in the user
// data folder, "智能投注方案策略/平台线路.json", keyed by platform id:
//
//   {"blueprint": {"default_line_id": "bp_01",
//                  "lines": [{"line_id": "bp_01", "display_name": "蓝图线路一",
//                             "web_base_url": "https://...", "api_base_url": "https://..."}]}}
//
// A missing or unreadable file, or a platform without an entry, gives no
// lines (logged once); a line without an id is left out and logged.

QString platform_line_config_path();

// The platform's base data with the configured lines; an unknown platform
// id gives a profile with only that id.
PlatformProfile platform_profile(const QString& platform_id,
                                 const QString& config_path = platform_line_config_path());
