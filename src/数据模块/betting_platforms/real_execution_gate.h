#pragma once

#include "数据模块/betting_platforms/platform_catalog.h"

#include <QString>
#include <QStringList>

#include <optional>

// The one decision whether a platform and lottery may run for real: the
// release switch, the controlled acceptance, the capability matrix and the
// adapter's own real-submit switch, with the reasons and next actions the
// user sees. Plays and amounts are checked per order item elsewhere.

struct RealExecutionGateStatus {
  QString platform_id;
  QString lottery_code;
  QString platform_game_id;
  QString capability_label = QStringLiteral("未开放");
  bool release_switch_ready = false;
  bool acceptance_ready = false;
  bool capability_ready = false;
  bool adapter_ready = false;
  bool enabled = false;
  QStringList blocked_reasons;
  QStringList next_actions;
  bool operator==(const RealExecutionGateStatus&) const = default;

  QString block_reason() const;  // the reasons joined by "；"
  QString summary() const;
};

// `platform_real_submit_ready` is the adapter profile's switch as the caller
// knows it; `capability_override` replaces the capability lookup.
RealExecutionGateStatus get_real_execution_gate_status(
    const QString& platform_id, const QString& lottery_code,
    bool platform_real_submit_ready = false,
    const std::optional<PlatformCapabilityRecord>& capability_override = std::nullopt);
bool is_real_execution_enabled(const QString& platform_id, const QString& lottery_code,
                               bool platform_real_submit_ready = false);
// "" when open.
QString get_real_execution_block_reason(const QString& platform_id, const QString& lottery_code,
                                        bool platform_real_submit_ready = false);
