#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <vector>

// Line addresses are the user's configuration: one JSON file in the user
// data folder, "智能投注方案策略/平台线路.json", keyed by platform id:
//
//   {"blueprint": {"default_line_id": "2",
//                  "lines": [{"line_id": "2", "web_base_url": "https://...",
//                             "api_base_url": "https://..."}]}}
//
// A missing or unreadable file, or a platform without an entry, gives no
// lines (logged once); a line without an id is left out and logged. A
// platform with lines of its own (Blueprint, the GraphQL platforms) takes
// only the addresses of its lines from here.

QString platform_line_config_path();

// Where a user sets the line addresses: the file and its folder, in the
// user's words.
QString platform_line_config_advice(const QString& config_path);
// The folder that holds the line file.
QString platform_line_config_folder(const QString& config_path);

struct PlatformLineConfig {
  QString default_line_id;  // as written; empty when not given
  std::vector<PlatformLine> lines;
};
PlatformLineConfig read_platform_line_config(const QString& platform_id,
                                             const QString& config_path);

// The platform's base data with the configured lines; an unknown platform
// id gives a profile with only that id.
PlatformProfile platform_profile(const QString& platform_id,
                                 const QString& config_path = platform_line_config_path());
