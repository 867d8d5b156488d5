#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Whether an order draft may go on towards simulation or a real submit,
// decided without calling any platform. Every problem found is a coded issue
// with its sentence; blocking issues fail the precheck, warnings do not. The
// codes reach the ledger record.

enum class PrecheckSeverity { Block, Warning };
QString precheck_severity_word(PrecheckSeverity severity);  // "block", "warning"
std::optional<PrecheckSeverity> parse_precheck_severity(const QString& word);

// What a blocking issue says about the issue on sale, for the callers that
// decide on it; the code word is what the ledger keeps.
enum class PrecheckIssueTopic {
  Other,
  IssueClosed,
  IssueClosing,
  BelowMinimum,  // the order or its unit stake is below the platform's minimum
};

struct PlatformPrecheckIssue {
  PrecheckSeverity severity = PrecheckSeverity::Block;
  QString code;
  QString message;
  PrecheckIssueTopic topic = PrecheckIssueTopic::Other;
  bool operator==(const PlatformPrecheckIssue&) const = default;
};

struct PlatformPrecheckResult {
  bool ok = false;
  std::vector<PlatformPrecheckIssue> blocking_issues;
  std::vector<PlatformPrecheckIssue> warning_issues;
  bool operator==(const PlatformPrecheckResult&) const = default;

  // Blocking messages first, then warnings, in the order found.
  QStringList messages() const;
};

// What the precheck reads of the catalog's amount constraint for a play.
struct PrecheckAmountConstraint {
  Decimal min_total_amount = Decimal(0);
  Decimal min_unit_stake = Decimal(0);
  QString display_name;
  bool requires_custom_amount = false;
};

struct PrecheckOptions {
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  std::optional<PrecheckAmountConstraint> amount_constraint;
  qint64 min_remaining_seconds = 0;
  bool require_submit_ready = false;
};

PlatformPrecheckResult precheck_order_draft(const PlatformOrderDraft& draft,
                                            const PrecheckOptions& options = {});

// "距离封盘只剩 5 秒，已进入安全保护区；必须大于 5 秒才允许提交。"
QString format_issue_safety_window_message(qint64 remain_seconds, qint64 min_remaining_seconds);
