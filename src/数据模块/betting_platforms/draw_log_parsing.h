#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>

// The platforms' recent draws ("/game/open_logs") read into draw log records:
// issue, draw number as digits joined by "," ("3,5,0,1,9"), draw time and a
// redacted copy of each row. Rows without an issue or a digit are skipped.
// Never fails on odd payloads.

struct DrawLogRequest {
  QString platform_id{};
  QString game_id{};
  QString game_name{};
  QString source_endpoint = QStringLiteral("/game/open_logs");
};

PlatformDrawLogSnapshot parse_draw_log_snapshot(const PlatformJson& payload,
                                                const DrawLogRequest& request = {});
// The digit characters of a draw number joined by ","; of a list, those of
// its elements in order.
QString draw_number_digits(const PlatformJson& value);
