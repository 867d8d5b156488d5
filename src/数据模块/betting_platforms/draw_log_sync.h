#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>

class 数据库管理器;

// A platform's draws written into the local draw database as official draws
// of a lottery, marked as platform draws so that a draw-source takeover lets
// them through. A stored issue with another number is registered as a
// conflict and never overwritten. Database errors reach the caller; the batch
// is one transaction, so a failed save stores nothing.

struct PlatformDrawLogSyncResult {
  int total_count = 0;
  int valid_count = 0;  // handed to the database
  int added_count = 0;
  int same_count = 0;
  int conflict_count = 0;
  int fixed_count = 0;
  int skipped_count = 0;  // refused by a takeover
  // Without issue or number, with a digit count other than the lottery's, or
  // failing the standard record's check.
  int invalid_count = 0;
  QString latest_issue;  // the greatest valid issue, compared as text
  QString source_name;
  QString message;
  bool operator==(const PlatformDrawLogSyncResult&) const = default;
};

struct DrawLogSyncRequest {
  QString lottery_code{};
  const 数据库管理器* database{};  // none: one with the default configuration
  QString platform_display_name{};
  QString line_id{};
};

// Runs database work: never on the GUI thread.
PlatformDrawLogSyncResult sync_platform_draw_logs_to_local_database(
    const PlatformDrawLogSnapshot& snapshot, const DrawLogSyncRequest& request);

// "蓝图平台" gives "蓝图平台开奖", "ruifeng" "ruifeng平台开奖".
QString platform_draw_source_name(const QString& platform_display_name, const QString& platform_id);
