#pragma once

#include "数据模块/betting_platforms/draw_log_sync.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>

#include <optional>

// Why a platform read of the current lottery read nothing.
enum class PlatformIssueSkip { 无, 未选彩种, 无映射 };

// What one background read of the platform brought back for the page's
// lottery: the current issue, the recent draws and, on a full read-only
// refresh, the play-rule catalog. The draw pulse also brings the outcome of
// writing the draws into the local database, done in its own task.
struct SmartBettingPlatformReadResult {
  QString platform_id;
  QString line_id;
  QString lottery_code;
  quint64 generation = 0;
  bool adapter_missing = false;
  PlatformIssueSkip issue_skip = PlatformIssueSkip::无;
  QString game_id;
  QString game_name;
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  QString issue_error_type;
  std::optional<PlatformDrawLogSnapshot> draw_log_snapshot;
  QString draw_log_error_type;
  // Set when the reading task already wrote the draws.
  std::optional<PlatformDrawLogSyncResult> draw_sync;
  QString draw_sync_error;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  QString rule_error_type;
};
using 智能投注平台读取结果 = SmartBettingPlatformReadResult;
