/*
 * Turns a submit job into one batch for the platforms library's execution service. Submitting and
 * booking an unreadable outcome build the service and the batch through the same two helpers, so
 * both name the same members, order and limits. The detail counts decide which of a merged order's
 * ids belong to which member.
 */
#include "界面模块/智能投注/智能投注真实提交作业.h"

#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"

#include <algorithm>

namespace 智能投注真实提交作业_文件 {

BettingExecutionService service_of(const SmartBettingSubmitJob& job) {
  BettingExecutionServiceDependencies dependencies;
  // The job's adapter answers for whatever platform id is asked; the captured shared pointer keeps
  // it alive as long as the service can look it up.
  dependencies.find_adapter = [adapter = job.adapter](const QString&) { return adapter.get(); };
  dependencies.scheduler = job.scheduler;
  dependencies.sleep = job.sleep;
  // With the default time-out of 8 s and no queue time-out set, the wait for the lane is 23 s.
  dependencies.submit_queue_timeout_seconds = job.queue_timeout_seconds > 0
                                                  ? job.queue_timeout_seconds
                                                  : job.context.timeout_seconds + 15.0;
  return BettingExecutionService(job.ledger, dependencies);
}

RealOrderBatchRequest batch_of(const SmartBettingSubmitJob& job) {
  RealOrderBatchRequest batch;
  for (const SmartBettingSubmitMember& member : job.members) {
    batch.members.push_back(RealOrderBatchMember{member.prepared, member.order_count});
  }
  batch.order = job.order;
  // The final money gates, right before the write: the order's total within
  // the confirmed ceiling, the line, wallet and balance as confirmed.
  RealOrderSubmitRequest& submit = batch.submit;
  submit.confirmed_by_user = job.context.confirmed_by_user;
  submit.confirmed_max_loss = job.context.loss_ceiling;
  submit.line_id = job.context.line_id;
  submit.current_currency_key = job.context.wallet_key;
  submit.current_currency_label = job.context.wallet_label;
  submit.current_currency_balance = job.context.wallet_balance;
  submit.timeout_seconds = job.context.timeout_seconds;
  submit.safe_retry_once = true;
  batch.guard_from_scheduler = true;
  batch.require_order_ids = true;
  // The flag itself is shared, not its present value, so a stop after the batch is built is still
  // seen.
  batch.run_live = job.context.run_live;
  batch.run_execution_ids = job.context.run_execution_ids;
  return batch;
}

}  // namespace 智能投注真实提交作业_文件

namespace sjob = 智能投注真实提交作业_文件;

qint64 SmartBettingSubmitJob::expected_order_count() const {
  qint64 total = 0;
  for (const SmartBettingSubmitMember& member : members) {
    // A count below 1 weighs as one: members of 2, 0 and 3 expect 6 orders, and a job without
    // members expects 1.
    total += std::max<qint64>(1, member.order_count);
  }
  return std::max<qint64>(1, total);
}

qint64 platform_order_request_detail_count(const PlatformOrderPreviewSnapshot& preview) {
  const PlatformJson& payload = preview.draft.platform_payload;
  for (const char* key : {"orders", "bet_numbers"}) {
    if (payload.is_object() && payload.contains(key) && payload[key].is_array() &&
        !payload[key].empty()) {
      return qint64(payload[key].size());
    }
  }
  return std::max<qint64>(1, qint64(preview.draft.items.size()));
}

std::vector<qint64> platform_merged_order_ownership(
    const PlatformOrderPreviewSnapshot& merged,
    const std::vector<PlatformOrderPreviewSnapshot>& members) {
  if (members.empty()) return {};
  std::vector<qint64> counts;
  qint64 sum = 0;
  for (const PlatformOrderPreviewSnapshot& member : members) {
    counts.push_back(platform_order_request_detail_count(member));
    sum += counts.back();
  }
  // Members of 2 and 3 details split a merged order of 5 as {2, 3}; against a merged order of 4 no
  // split is given, since ids could land on the wrong scheme.
  if (sum != platform_order_request_detail_count(merged)) return {};
  return counts;
}

SmartBettingSubmitOutcome 执行真实提交作业(const SmartBettingSubmitJob& job) {
  if (job.scheduler == nullptr) {
    // The job is const, so a copy gets the shared scheduler; its pointer is set, so the call
    // recurses only once.
    SmartBettingSubmitJob with_scheduler = job;
    with_scheduler.scheduler = &platform_request_scheduler();
    return 执行真实提交作业(with_scheduler);
  }
  return sjob::service_of(job).submit_prechecked_real_batch(sjob::batch_of(job));
}

std::vector<BettingExecutionSubmitResult> 写回无法读取的提交结果(const SmartBettingSubmitJob& job) {
  return sjob::service_of(job).book_unreadable_real_batch(sjob::batch_of(job)).members;
}
