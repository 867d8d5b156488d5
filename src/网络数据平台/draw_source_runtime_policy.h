#pragma once

#include "网络数据平台/数据模型.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Draw-source takeover: while a betting platform supplies a lottery's draws,
// only that platform's draw-log records may be written for the lottery. The
// registry lives in this process only (never on disk) and is shared by every
// thread under one re-entrant lock.

inline const QString PLATFORM_DRAW_SOURCE_KIND = QStringLiteral("platform_open_logs");
inline const QString DRAW_WRITE_SKIPPED_BY_PLATFORM_SOURCE = QStringLiteral("平台源跳过");

struct DrawSourceRuntimeOverride {
  QString lottery_code;
  QString source_kind = PLATFORM_DRAW_SOURCE_KIND;
  QString platform_id;
  QString platform_name;
  QString line_id;
  QString game_id;
  QString source_name;
  QString owner = QStringLiteral("smart_betting");
  QString activated_at;  // local time "yyyy-MM-dd HH:mm:ss"

  bool operator==(const DrawSourceRuntimeOverride&) const = default;
};

// How a record reaches the database. Provenance is decided by the entry point
// that saves it, never by text the record carries: only the platform draw-log
// sync saves through the platform entry point.
enum class 开奖写入来源 {
  普通来源,      // public collectors, history files, anything else
  平台开奖日志,  // the platform draw-log sync
  中心服务,      // the central service's draw download
};

// What a takeover lets a record do. The platform may be late or skip an
// issue: the central service still fills the issues it has not delivered,
// but never changes a stored number; a different number is kept as a
// pending conflict for the user to see.
enum class 接管写入方式 {
  照常写入,  // no takeover, or the taking platform's own record
  只补缺期,  // new issues only; a stored one is compared, never replaced
  跳过,      // refused under the takeover
};
接管写入方式 lottery_record_write_mode(const 标准开奖记录& record, 开奖写入来源 provenance);

struct 平台接管参数 {
  QString lottery_code{};
  QString platform_id{};
  QString platform_name{};
  QString line_id{};
  QString game_id{};
  QString source_name{};  // empty: built from the platform name or id
  QString owner{};        // empty: "smart_betting"
};

// Replaces any takeover of the lottery; no value (and no change) for an empty code.
std::optional<DrawSourceRuntimeOverride> set_platform_draw_source_override(
    const 平台接管参数& 参数);
// With a code: that lottery (when the owner matches or none is given). Without:
// every takeover of the owner, or every takeover. Returns how many were removed.
int clear_draw_source_override(const QString& lottery_code = {}, const QString& owner = {});
std::optional<DrawSourceRuntimeOverride> get_draw_source_override(const QString& lottery_code);
std::vector<DrawSourceRuntimeOverride> list_draw_source_overrides();

// Whether the record's content matches the takeover's platform (payload kind
// and platform id, source name). This judges content only: it grants no
// provenance by itself, see should_accept_lottery_record_write.
bool is_platform_draw_record(
    const 标准开奖记录& record,
    const std::optional<DrawSourceRuntimeOverride>& override_ = std::nullopt);

// (accepted, reason). Under a takeover only a record saved through the platform
// draw-log entry point whose content matches the platform is accepted.
std::pair<bool, QString> should_accept_lottery_record_write(
    const 标准开奖记录& record, 开奖写入来源 provenance = 开奖写入来源::普通来源);

struct 平台来源载荷参数 {
  QString platform_id{};
  QString platform_name{};
  QString line_id{};
  QString game_id{};
  QString game_name{};
  QString endpoint = QStringLiteral("/game/open_logs");
};

// Whether the platform's newest delivered issue is more than `允许期数`
// periods behind the issue the draw schedule expects by now (its takeover
// then stands for draws it no longer supplies). False without a schedule.
bool platform_draw_source_lags_schedule(const QString& lottery_code, const QString& latest_issue,
                                        int 允许期数 = 2);

// The `来源载荷` text of a platform draw record: sorted keys, non-ASCII kept.
QString build_platform_draw_source_payload(const 平台来源载荷参数& 参数);
