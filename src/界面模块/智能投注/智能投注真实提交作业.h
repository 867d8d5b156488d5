#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/execution_service.h"

#include <QString>
#include <QStringList>

#include <atomic>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PlatformAdapter;
class PlatformRequestScheduler;

// One real platform order, of one scheme or of several schemes' bets of one
// issue merged, sent at most once by the execution service's batch submit,
// off the GUI thread: the final money gates, the issue re-check, the
// in-flight mark of every member on disk, the one write, at most one safe
// retry and the answer booked, all inside the platform's submit lane. The
// page only renders the results.

// One scheme's bet inside the order: its prepared ledger record and how many
// of the order's request details (and so platform order ids) it owns.
struct SmartBettingSubmitMember {
  QString bet_record_id;
  BettingExecutionPrepareResult prepared;
  qint64 order_count = 1;
};

// What the user confirmed at the start and what holds when the job starts.
struct SmartBettingSubmitContext {
  QString platform_id;
  QString line_id;  // the logged-in line now
  QString wallet_key;
  QString wallet_label;
  std::optional<Decimal> wallet_balance;  // the account snapshot's; none: not read
  std::optional<Decimal> loss_ceiling;    // confirmed for the run
  QStringList run_execution_ids;          // the run's earlier orders, bounded with this one
  bool confirmed_by_user = false;
  double timeout_seconds = 8.0;
  // Cleared when the run stops: a job still waiting for the lane sends nothing.
  std::shared_ptr<const std::atomic<bool>> run_live;
};

struct SmartBettingSubmitJob {
  std::vector<SmartBettingSubmitMember> members;  // the lead first
  // The order that goes out: the lead's preview, or the merged one.
  PlatformOrderPreviewSnapshot order;
  SmartBettingSubmitContext context;
  std::shared_ptr<const PlatformAdapter> adapter;
  PlatformRequestScheduler* scheduler = nullptr;
  std::shared_ptr<BettingExecutionLedger> ledger;
  SubmitRecheckSleeper sleep;        // none: the job's thread sleeps
  double queue_timeout_seconds = 0;  // 0: the job's time-out + 15 s

  qint64 expected_order_count() const;
};

// What became of the write, every member's result already booked.
using SmartBettingSubmitOutcome = RealOrderBatchResult;

// How many request details (and order ids) a prepared order has: the first
// non-empty of the draft payload's "orders" and "bet_numbers", else its
// items; at least 1.
qint64 platform_order_request_detail_count(const PlatformOrderPreviewSnapshot& preview);
// Each member's detail count, or empty when they do not add up to the
// merged order's (or there is no member).
std::vector<qint64> platform_merged_order_ownership(
    const PlatformOrderPreviewSnapshot& merged,
    const std::vector<PlatformOrderPreviewSnapshot>& members);

// Pool thread: the platforms library's one real submit of the batch.
// Never throws for what the platform or the lane does.
SmartBettingSubmitOutcome 执行真实提交作业(const SmartBettingSubmitJob& job);

// The job ended without a readable outcome after it may have sent: every
// member is receipt ambiguous and waits for a person.
std::vector<BettingExecutionSubmitResult> 写回无法读取的提交结果(const SmartBettingSubmitJob& job);
