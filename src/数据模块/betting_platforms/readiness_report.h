#pragma once

#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/real_execution_gate.h"

#include <QString>

#include <vector>

// The read-only checklist drawn up before real betting may start: fourteen
// items over the given states, the catalog's capability and acceptance
// records and the page feature matrix, plus the real-execution gate. It
// logs in, bets and queries nothing; its dictionary holds no account,
// balance, token or order number.

struct RealExecutionReadinessItem {
  QString key;
  QString title;
  bool passed = false;
  bool required = true;
  QString message;
  QString next_action;
  QString severity = QStringLiteral("blocker");

  QString state_label() const;
  QString summary() const;
  PlatformJson to_dict() const;
};

struct RealExecutionReadinessReport {
  QString platform_id;
  QString platform_name;
  QString lottery_code;
  QString lottery_name;
  std::vector<RealExecutionReadinessItem> items;
  RealExecutionGateStatus gate_status;

  std::vector<RealExecutionReadinessItem> blocking_items() const;
  std::vector<RealExecutionReadinessItem> warning_items() const;
  bool ready() const { return blocking_items().empty(); }
  QString summary() const;
  PlatformJson to_safe_dict() const;
};

struct RealExecutionReadinessState {
  QString platform_name;
  bool logged_in = false;
  bool line_selected = false;
  bool issue_snapshot_ready = false;
  bool rule_catalog_ready = false;
  bool order_preview_ready = false;
  bool ledger_ready = true;
  bool order_query_ready = true;
  bool cancel_verified = false;
  bool user_confirmation_gate_ready = true;
  bool platform_real_submit_ready = false;
};

RealExecutionReadinessReport build_real_execution_readiness_report(
    const QString& platform_id, const QString& lottery_code,
    const RealExecutionReadinessState& state = {});
