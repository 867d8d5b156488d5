#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/ledger_record.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The money that really moved, told by the ledger alone: totals of real
// orders, per scheme, the largest bet of one issue and the highest and lowest
// point of the cumulative real profit, plus a filtered report of redacted
// rows. Pure over a list of records; amounts in the pricing unit.

struct BettingExecutionLedgerSchemeSummary {
  QString scheme_id;
  QString scheme_name;
  qint64 platform_order_count = 0;
  qint64 effective_bet_count = 0;
  qint64 settled_count = 0;
  qint64 cancelled_count = 0;
  qint64 open_count = 0;
  qint64 manual_review_count = 0;
  Decimal bet_amount = Decimal(0);
  Decimal payout_amount = Decimal(0);
  Decimal profit_amount = Decimal(0);
};

struct BettingExecutionLedgerSummary : BettingExecutionLedgerSchemeSummary {
  qint64 real_record_count = 0;
  Decimal max_profit_amount = Decimal(0);
  QString max_profit_issue;
  Decimal max_loss_amount = Decimal(0);
  QString max_loss_issue;
  Decimal max_issue_bet_amount = Decimal(0);
  QString max_issue_bet_issue;
  // Scheme key (id, else name, else "未命名方案") in order of first sight.
  std::vector<std::pair<QString, BettingExecutionLedgerSchemeSummary>> by_scheme;

  std::optional<BettingExecutionLedgerSchemeSummary> scheme_summary(const QString& scheme_id) const;
};

struct BettingExecutionLedgerReportRow {
  QString execution_id;
  QString time_text;
  QString platform_id;
  QString platform_name;
  QString lottery_code;
  QString game_name;
  QString scheme_id;
  QString scheme_name;
  QString issue_no;
  QString rule_name;
  QString status;
  QString status_group;
  QString amount_text;
  QString payout_text;
  QString profit_text;
  QString platform_order_hint;
  bool manual_review_required = false;
};

struct RealExecutionRecordFilter {
  QString platform_id;
  QString lottery_code;
  QString scheme_id;
  QString status_filter;  // a status group
  QString date_range;     // "today", "7d", "30d"; other text: any readable time
  std::optional<QDateTime> now;
};

// "manual_review", "settled", "cancelled", "failed", "open" or "other".
QString real_execution_status_group(const BettingExecutionLedgerRecord& record);

BettingExecutionLedgerSummary summarize_real_execution(
    const std::vector<BettingExecutionLedgerRecord>& records);
std::vector<BettingExecutionLedgerRecord> filter_real_execution_records(
    const std::vector<BettingExecutionLedgerRecord>& records,
    const RealExecutionRecordFilter& filter = {});
// Newest first.
std::vector<BettingExecutionLedgerReportRow> build_real_execution_report_rows(
    const std::vector<BettingExecutionLedgerRecord>& records);

// The same over every record of a ledger, archived and hot.
class BettingExecutionLedger;
BettingExecutionLedgerSummary summarize_real_execution(BettingExecutionLedger& ledger);
std::vector<BettingExecutionLedgerRecord> filter_real_execution_records(
    BettingExecutionLedger& ledger, const RealExecutionRecordFilter& filter = {});
std::vector<BettingExecutionLedgerReportRow> build_real_execution_report_rows(
    BettingExecutionLedger& ledger);
