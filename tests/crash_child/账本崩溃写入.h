#pragma once

#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/order_status_parsing.h"

#include <QDir>

// The execution ledger's crash-kill writes, shared by the child and the
// parent: write k appends real record k, except every fourth, which marks the
// three records before it in flight as one merged order and settles the
// merged order of the cycle before (so compaction has records to archive).
namespace 账本崩溃写入 {

inline bool 是合并写入(int k) { return k % 4 == 3; }

inline QString 记录编号(int k) {
  return QStringLiteral("exec_crash_%1").arg(k, 6, 10, QLatin1Char('0'));
}

inline BettingExecutionLedgerOptions 账本选项(const QString& folder) {
  BettingExecutionLedgerOptions options;
  options.file_path = QDir(folder).filePath(QStringLiteral("platform_execution_ledger.json"));
  options.incremental_journal = true;
  options.archive_terminal_records = true;
  // Small limits: compaction runs every few cycles.
  options.hot_record_limit = 10;
  options.compaction_trigger_limit = 20;
  return options;
}

inline BettingExecutionLedgerRecord 记录(int k) {
  BettingExecutionLedgerRecord r;
  r.execution_id = 记录编号(k);
  r.scheme_id = QStringLiteral("crash-scheme");
  r.platform_id = QStringLiteral("blueprint");
  r.game_id = QStringLiteral("g1");
  r.rule_id = QStringLiteral("r1");
  r.issue_no = QString::number(k);
  r.mode = LedgerMode::Real;
  r.status = LedgerStatus::Prechecked;
  r.amount_text = QStringLiteral("2");
  r.created_at = r.updated_at = QStringLiteral("2026-01-01T00:00:00");
  return r;
}

inline QStringList 合并编号(int k) { return {记录编号(k - 3), 记录编号(k - 2), 记录编号(k - 1)}; }

inline PlatformOrderQuerySnapshot 结算查询(int k) {
  PlatformOrderQuerySnapshot query;
  PlatformOrderRecordSnapshot order;
  order.platform_order_id = QStringLiteral("ORDER-%1").arg(k);
  order.issue_no = QString::number(k);
  order.status = PlatformOrderStatus::Settled;
  order.payout_text = QStringLiteral("0");
  order.profit_text = QStringLiteral("-2");
  query.records.push_back(order);
  return query;
}

// One merged write: true when the three records were marked by it.
inline bool 合并写入(BettingExecutionLedger& ledger, int k) {
  bool marked = false;
  ledger.batch_update([&] {
    marked = ledger.mark_submit_batch_in_flight(合并编号(k)).success;
    for (int j = k - 7; j <= k - 5; ++j) {
      const auto record = ledger.get_record(记录编号(j));
      if (!record || record->status != LedgerStatus::SubmitInFlight) continue;
      SubmitAttempt attempt;
      attempt.success = true;
      attempt.platform_order_id = QStringLiteral("ORDER-%1").arg(j);
      ledger.record_submit_attempt(记录编号(j), attempt);
      ledger.update_order_query(记录编号(j), 结算查询(j));
    }
  });
  return marked;
}

}  // namespace 账本崩溃写入
