#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>

// The REST platforms' "/game/open_time" answer, whose field names differ
// between platforms and versions, read into the current issue: number, close
// and server time, countdown and sale state. Of the answer only a redacted
// copy of the chosen issue object is kept. Never fails on odd payloads.

struct IssueSnapshotRequest {
  QString platform_id;
  QString game_id;
  QString game_name;
  QString source_endpoint = QStringLiteral("/game/open_time");
};

// With a game id, a list answer gives only the element of that game: when
// none matches, the issue stays empty (not ready), never another game's; so
// does a single object whose game id names another game.
PlatformIssueSnapshot parse_current_issue_snapshot(const PlatformJson& payload,
                                                   const IssueSnapshotRequest& request = {});
