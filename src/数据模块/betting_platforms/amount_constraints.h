#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/release_gates.h"

#include <QString>

#include <optional>
#include <vector>

// The smallest order each released play was observed to accept on each
// platform and lottery, and the list of those observations. A real submit
// below them is refused before it leaves.

struct PlatformAmountConstraintRecord {
  QString platform_id;
  QString lottery_code;
  QString play_key;
  QString rule_id;
  QString display_name;
  Decimal min_total_amount = Decimal(0);
  Decimal min_unit_stake = Decimal(0);
  // Offered only with a custom whole-order amount: the minimum is the scheme
  // editor's input floor, not a submit gate.
  bool requires_custom_amount = false;
  QString source_note;
  QString updated_at;
  bool operator==(const PlatformAmountConstraintRecord&) const = default;

  bool has_min_total_amount() const;
  PlatformJson to_safe_dict() const;
};

enum class AmountAcceptanceStatus { Registered, PendingAcceptance };
QString amount_acceptance_status_word(AmountAcceptanceStatus status);  // "registered", ...
std::optional<AmountAcceptanceStatus> parse_amount_acceptance_status(const QString& word);

struct PlatformAmountAcceptanceTask {
  QString platform_id;
  QString lottery_code;
  QString play_key;
  QString rule_id;
  QString display_name;
  AmountAcceptanceStatus status = AmountAcceptanceStatus::PendingAcceptance;
  int priority = 100;
  Decimal min_total_amount = Decimal(0);
  Decimal min_unit_stake = Decimal(0);
  bool requires_custom_amount = false;
  QString next_action;
  QString source_note;
  QString updated_at;
  bool operator==(const PlatformAmountAcceptanceTask&) const = default;

  bool registered() const;
  PlatformJson to_safe_dict() const;
};

std::optional<PlatformAmountConstraintRecord> get_platform_amount_constraint(
    const QString& platform_id, const QString& lottery_code, const RealExecutionPlayQuery& play);

// "" when the order may go; amounts are read from their text ("" as 0). The
// amount mode does not change the answer.
QString get_real_execution_amount_constraint_block_reason(const QString& platform_id,
                                                          const QString& lottery_code,
                                                          const QString& amount,
                                                          const QString& unit_stake,
                                                          const RealExecutionPlayQuery& play,
                                                          const QString& amount_mode = QString());
QString get_real_execution_amount_constraint_block_reason(const QString& platform_id,
                                                          const QString& lottery_code,
                                                          const Decimal& amount,
                                                          const Decimal& unit_stake,
                                                          const RealExecutionPlayQuery& play,
                                                          const QString& amount_mode = QString());

// Registry order, filtered by each non-empty argument.
std::vector<PlatformAmountConstraintRecord> list_platform_amount_constraints(
    const QString& platform_id = QString(), const QString& lottery_code = QString());
std::vector<PlatformAmountAcceptanceTask> list_platform_amount_acceptance_tasks(
    const QString& platform_id = QString(), const QString& lottery_code = QString(),
    bool include_registered = true, bool include_pending = true);
