/*
 * Runs the login, the read-only refresh and the line measurement against a platform adapter,
 * sending the calls through the scheduler's lanes when there is one. Each task copies its stamp or
 * whole input into the result first, then fills in what its steps deliver. Adapter exceptions
 * become failure values in the result, so a caller must read the failure fields beside the
 * optional data. Login fingerprints the account after the adapter has answered; the refresh needs
 * an issue before it asks for draws; the measurement must finish before a switch target can be
 * picked.
 */
#include "界面模块/智能投注/智能投注平台任务.h"

#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/platform_lines.h"
#include "日志模块/日志工具.h"
#include "网络数据平台/HTTP客户端.h"

#include <algorithm>

namespace 智能投注平台任务_文件 {

// The queue limits go to the scheduler; kProbeSeconds instead goes to the adapter as the probe
// timeout.
constexpr double kLoginQueueSeconds = 20.0;
constexpr double kReadonlyQueueSeconds = 20.0;
constexpr double kMeasureQueueSeconds = 15.0;
constexpr double kSwitchQueueSeconds = 20.0;
constexpr double kProbeSeconds = 2.0;

// A wait this long in the lane's queue is logged, to find lane contention.
constexpr qint64 kLoggedQueueWaitMs = 250;

template <typename Operation>
auto on_lane(const SmartBettingTaskEnvironment& env, const QString& platform,
             PlatformRequestLane lane, double queue_seconds, Operation operation) {
  // Without a scheduler the operation runs directly on the calling thread, with no lane and no
  // queue limit.
  if (env.scheduler == nullptr) return operation();
  auto result = env.scheduler->run(platform, lane, std::move(operation), queue_seconds);
  // The wait is read back after the run, so an operation that throws leaves here before anything
  // is logged.
  const PlatformRequestSchedulerSnapshot snapshot = env.scheduler->snapshot(platform);
  if (snapshot.last_queue_wait_ms >= kLoggedQueueWaitMs) {
    获取日志器("智能投注")
        ->info("智能投注平台请求已排队执行：platform={} lane={} wait_ms={} queue_peak={}",
               platform.trimmed().toStdString(), platform_request_lane_word(lane).toStdString(),
               snapshot.last_queue_wait_ms, snapshot.maximum_queue_depth);
  }
  return result;
}

// Runs one step; its failure is recorded and the task goes on.
template <typename Step>
void guarded(SmartBettingTaskFailure& failure, Step step) {
  // On success `failure` keeps its earlier value. When the step throws, the result field it was
  // about to assign stays empty.
  try {
    step();
  } catch (...) {
    failure = smart_betting_task_failure_of(std::current_exception());
  }
}

qint64 non_negative(qint64 value) { return std::max<qint64>(0, value); }

}  // namespace 智能投注平台任务_文件

QString smart_betting_task_failure_word(SmartBettingTaskFailure failure) {
  switch (failure) {
    case SmartBettingTaskFailure::无:
      return {};
    case SmartBettingTaskFailure::适配器缺失:
      return QStringLiteral("AdapterMissing");
    case SmartBettingTaskFailure::队列超时:
      return QStringLiteral("PlatformRequestQueueTimeout");
    case SmartBettingTaskFailure::网络故障:
      return QStringLiteral("NetworkError");
    case SmartBettingTaskFailure::其他:
      return QStringLiteral("UnknownError");
  }
  return QStringLiteral("UnknownError");
}

SmartBettingTaskFailure smart_betting_task_failure_of(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the stored exception's type is recovered. A null pointer throws nothing
    // and falls through to 无 at the end.
    if (error) std::rethrow_exception(error);
  } catch (const PlatformRequestQueueTimeout&) {
    return SmartBettingTaskFailure::队列超时;
  } catch (const 网络请求错误&) {
    return SmartBettingTaskFailure::网络故障;
  } catch (...) {
    return SmartBettingTaskFailure::其他;
  }
  return SmartBettingTaskFailure::无;
}

// The input is taken by mutable reference because its secrets are moved into the request and the
// rest is cleared before returning.
SmartBettingLoginResult run_platform_login(SmartBettingLoginInput& input,
                                           const SmartBettingTaskEnvironment& env) {
  using namespace 智能投注平台任务_文件;
  SmartBettingLoginResult result;
  result.stamp = input.stamp;
  if (env.adapter == nullptr) {
    result.failure = SmartBettingTaskFailure::适配器缺失;
  } else {
    guarded(result.failure, [&] {
      PlatformLoginRequest request;
      request.account_name = input.account;
      request.password = std::move(input.password);
      request.line_id = input.stamp.line_id;
      request.verification_values = std::move(input.verification_values);
      // The request is moved into the adapter, so this operation can be run only once; a retry
      // would send an emptied request.
      result.login_result =
          on_lane(env, input.stamp.platform_id, PlatformRequestLane::Maintenance,
                  kLoginQueueSeconds, [&] { return env.adapter->login(std::move(request)); });
    });
  }
  // A successful answer that still requires verification is not a standing login, so its
  // fingerprint stays empty.
  if (result.login_result && result.login_result->success &&
      !result.login_result->requires_verification) {
    result.account_fingerprint = account_fingerprint(input.account, input.fingerprint_key_file);
    result.fingerprint_key_unreadable =
        account_fingerprint_key_unreadable(input.fingerprint_key_file);
  }
  // Whatever happened: nothing of the secret stays with the task.
  input.password.clear();
  // Matters mostly when the adapter is missing: the answers were then not moved out and are still
  // here to be cleared.
  for (auto& [name, value] : input.verification_values) value.clear();
  input.verification_values.clear();
  return result;
}

SmartBettingReadonlyResult run_platform_readonly_refresh(const SmartBettingReadonlyInput& input,
                                                         const SmartBettingTaskEnvironment& env) {
  using namespace 智能投注平台任务_文件;
  SmartBettingReadonlyResult result;
  result.input = input;
  if (env.adapter == nullptr) {
    result.adapter_missing = true;
    return result;
  }
  const QString& platform = input.stamp.platform_id;
  const QString& line = input.stamp.line_id;
  // The account step comes before the lottery checks because it needs only the line; a missing
  // lottery or mapping does not cost the page its balance.
  if (input.include_account) {
    guarded(result.account_failure, [&] {
      result.account_summary =
          on_lane(env, platform, PlatformRequestLane::Readonly, kReadonlyQueueSeconds,
                  [&] { return env.adapter->get_account_summary(line); });
    });
  }
  // An account-only refresh ends here with issue_skip still 无, so a missing lottery code is not
  // reported when nothing needed it.
  if (!input.include_issue && !input.include_rule_catalog && !input.include_draw_logs) {
    return result;
  }
  if (input.lottery_code.trimmed().isEmpty()) {
    result.issue_skip = SmartBettingIssueSkip::缺少彩种;
    return result;
  }
  if (input.game_id.trimmed().isEmpty()) {
    result.issue_skip = SmartBettingIssueSkip::无映射;
    return result;
  }
  PlatformGameQuery query;
  query.game_id = input.game_id;
  query.game_name = input.game_name;
  query.line_id = line;
  // Draw logs alone also trigger the issue query, since the next step depends on its snapshot.
  if (input.include_issue || input.include_draw_logs) {
    guarded(result.issue_failure, [&] {
      result.issue_snapshot =
          on_lane(env, platform, PlatformRequestLane::Issue, kReadonlyQueueSeconds,
                  [&] { return env.adapter->get_current_issue(query); });
    });
  }
  // After a failed issue query the draws are not asked for, and draw_log_failure stays 无; the
  // cause is in issue_failure.
  if (input.include_draw_logs && result.issue_snapshot) {
    guarded(result.draw_log_failure, [&] {
      // A copy, so that the limit of 5 does not reach the rule catalog query below.
      PlatformGameQuery draws = query;
      draws.limit = 5;
      result.draw_log_snapshot =
          on_lane(env, platform, PlatformRequestLane::Issue, kReadonlyQueueSeconds,
                  [&] { return env.adapter->get_recent_draw_logs(draws); });
    });
  }
  if (input.include_rule_catalog) {
    guarded(result.rule_failure, [&] {
      result.rule_catalog =
          on_lane(env, platform, PlatformRequestLane::Readonly, kReadonlyQueueSeconds,
                  [&] { return env.adapter->get_rule_catalog(query); });
    });
  }
  return result;
}

int SmartBettingLineResult::unreachable_count() const {
  return int(std::count_if(
      measurements.begin(), measurements.end(),
      [](const PlatformLineLatency& m) { return !m.reachable && platform_line_has_address(m); }));
}

bool platform_line_improvement_is_meaningful(bool active_reachable,
                                             std::optional<qint64> active_latency_ms,
                                             std::optional<qint64> best_latency_ms,
                                             qint64 minimum_ms, double ratio) {
  using namespace 智能投注平台任务_文件;
  // Tested before the latencies, because an unreachable line may have none and must still count as
  // worth leaving.
  if (!active_reachable) return true;
  if (!active_latency_ms || !best_latency_ms) return false;
  const qint64 active = non_negative(*active_latency_ms);
  const qint64 best = non_negative(*best_latency_ms);
  // With 80 ms and 0.25, an active line at 400 ms needs a gain of max(80, 100) = 100: a best of
  // 310 fails, 300 passes. At 200 ms the floor of 80 decides, so 120 passes. Negative limits count
  // as 0, and then equal latencies pass too.
  const double needed =
      std::max(double(std::max<qint64>(0, minimum_ms)), double(active) * std::max(0.0, ratio));
  return double(active - best) >= needed;
}

SmartBettingLineResult run_platform_line_measurement(const SmartBettingLineInput& input,
                                                     const SmartBettingTaskEnvironment& env) {
  using namespace 智能投注平台任务_文件;
  SmartBettingLineResult result;
  result.input = input;
  if (env.adapter == nullptr) {
    result.adapter_missing = true;
    return result;
  }
  const QString& platform = input.stamp.platform_id;
  const QString& active = input.stamp.line_id;
  try {
    LineLatencyRequest probe;
    probe.timeout_seconds = kProbeSeconds;
    probe.force_refresh = true;
    result.measurements =
        on_lane(env, platform, PlatformRequestLane::Maintenance, kMeasureQueueSeconds,
                [&] { return env.adapter->measure_line_latency(probe); });
    // An active line absent from the list leaves active_reachable false, the same as one that did
    // not answer.
    for (const PlatformLineLatency& m : result.measurements) {
      if (m.line_id == active && !active.isEmpty()) {
        result.active_reachable = m.reachable;
        result.active_latency_ms = m.latency_ms;
      }
    }
    // These pointers refer into result.measurements, which must not be changed while they are in
    // use.
    std::vector<const PlatformLineLatency*> reachable;
    for (const PlatformLineLatency& m : result.measurements) {
      if (m.reachable) reachable.push_back(&m);
    }
    if (reachable.empty()) return result;
    // No latencies are compared here: the first reachable entry is the best, so the order of the
    // adapter's list decides.
    const PlatformLineLatency* best = reachable.front();
    result.best_line_id = best->line_id;
    result.best_line_name = best->line_name;
    result.best_latency_ms = best->latency_ms;
    std::vector<const PlatformLineLatency*> candidates{best};
    if (input.reason == SmartBettingLineReason::周期 && !input.expected_best_line_id.isEmpty()) {
      // Without this check an active line that was not measured would look unreachable and qualify
      // for a move at once.
      const bool measured =
          !active.isEmpty() &&
          std::any_of(result.measurements.begin(), result.measurements.end(),
                      [&](const PlatformLineLatency& m) { return m.line_id == active; });
      result.periodic_improvement_qualified =
          measured && platform_line_improvement_is_meaningful(
                          result.active_reachable, result.active_latency_ms, best->latency_ms,
                          input.minimum_improvement_ms, input.minimum_improvement_ratio);
      // A periodic move needs both: the line expected beforehand is still the best, and the gain
      // is large enough. Otherwise no candidate is left, but the measurements are still reported.
      if (best->line_id != input.expected_best_line_id || !result.periodic_improvement_qualified) {
        candidates.clear();
      }
    } else if (input.reason == SmartBettingLineReason::故障切换 && !active.isEmpty()) {
      candidates.clear();
      // Takes up to three reachable lines other than the active one, in list order: from A
      // (active), B, C, D, E it keeps B, C, D. A failover may thus try a second line when the
      // first refuses.
      for (const PlatformLineLatency* m : reachable) {
        if (m->line_id != active && candidates.size() < 3) candidates.push_back(m);
      }
      result.business_candidate_count = int(candidates.size());
    }
    if (!input.allow_session_switch || active.isEmpty()) return result;
    for (const PlatformLineLatency* candidate : candidates) {
      // The best line may be the one already in use; then no switch is attempted.
      if (candidate->line_id == active) continue;
      result.switch_attempted = true;
      PlatformLineSwitchRequest move;
      move.source_line_id = active;
      move.target_line_id = candidate->line_id;
      move.required_game_id = input.game_id;
      move.required_game_name = input.game_name;
      // A refused switch goes on to the next candidate, and its message is overwritten by that
      // one's. An exception instead leaves the loop, so the remaining candidates are not tried.
      const PlatformOperationResult moved =
          on_lane(env, platform, PlatformRequestLane::Issue, kSwitchQueueSeconds,
                  [&] { return env.adapter->switch_authenticated_session_line(move); });
      result.switch_message = moved.message;
      if (moved.success) {
        result.switch_success = true;
        // The best line now names the one the login moved to, which in a failover can differ from
        // the first reachable line.
        result.best_line_id = candidate->line_id;
        result.best_line_name = candidate->line_name;
        result.best_latency_ms = candidate->latency_ms;
        break;
      }
    }
    // Also covers a failover with no candidates, where no switch call could supply a message.
    if (input.reason == SmartBettingLineReason::故障切换 && !result.switch_success &&
        result.switch_message.isEmpty()) {
      result.switch_message =
          QStringLiteral("备用线路均未通过登录态和当前期号业务检查，已保持原线路。");
    }
  } catch (...) {
    // Whatever was stored before the exception, such as the measurements, stays in the result
    // beside the failure.
    result.failure = smart_betting_task_failure_of(std::current_exception());
  }
  return result;
}
