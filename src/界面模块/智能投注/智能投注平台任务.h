#pragma once

#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

// The session's platform tasks as they run on the task pool: every input is
// copied in when the task is made (it never reads the page), every step's
// failure is caught and recorded, and the result carries the stamp the task
// started with so that the page can tell a stale result from a current one.

// How a step failed; "" when it did not.
enum class SmartBettingTaskFailure { 无, 适配器缺失, 队列超时, 网络故障, 其他 };
QString smart_betting_task_failure_word(SmartBettingTaskFailure failure);
SmartBettingTaskFailure smart_betting_task_failure_of(const std::exception_ptr& error);

// Who a task ran for.
struct SmartBettingTaskStamp {
  quint64 request_id = 0;
  quint64 generation = 0;
  QString platform_id;
  QString line_id;  // a login: the line asked for; a measurement: the active line
  bool operator==(const SmartBettingTaskStamp&) const = default;
};

// What the tasks reach: the platform's adapter and the lane scheduler.
struct SmartBettingTaskEnvironment {
  PlatformAdapter* adapter = nullptr;  // none: the adapter is missing
  PlatformRequestScheduler* scheduler = nullptr;
};

struct SmartBettingLoginInput {
  SmartBettingTaskStamp stamp;
  QString account;
  PlatformSecret password;  // zeroed when the task ends
  std::vector<std::pair<QString, PlatformSecret>> verification_values;
  QString fingerprint_key_file;  // empty: the user data folder's
};

// Never the account, the password or an answer.
struct SmartBettingLoginResult {
  SmartBettingTaskStamp stamp;
  std::optional<PlatformOperationResult> login_result;
  SmartBettingTaskFailure failure = SmartBettingTaskFailure::无;
  // A login that stands: the account's fingerprint, and whether the key file
  // held no key (then it is the older form).
  QString account_fingerprint;
  bool fingerprint_key_unreadable = false;
};

// Lanes: MAINTENANCE, 20 s in the queue. A login that stands is
// fingerprinted here too: the key file is read off the GUI thread.
SmartBettingLoginResult run_platform_login(SmartBettingLoginInput& input,
                                           const SmartBettingTaskEnvironment& env);

struct SmartBettingReadonlyInput {
  SmartBettingTaskStamp stamp;
  QString lottery_code;
  QString game_id;  // the platform's game of the lottery; empty: none
  QString game_name;
  bool manual = false;
  bool include_account = true;
  bool include_issue = true;
  bool include_rule_catalog = true;
  bool include_draw_logs = true;
};

enum class SmartBettingIssueSkip { 无, 缺少彩种, 无映射 };

struct SmartBettingReadonlyResult {
  SmartBettingReadonlyInput input;
  bool adapter_missing = false;
  std::optional<PlatformAccountSummary> account_summary;
  SmartBettingTaskFailure account_failure = SmartBettingTaskFailure::无;
  SmartBettingIssueSkip issue_skip = SmartBettingIssueSkip::无;
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  SmartBettingTaskFailure issue_failure = SmartBettingTaskFailure::无;
  std::optional<PlatformDrawLogSnapshot> draw_log_snapshot;
  SmartBettingTaskFailure draw_log_failure = SmartBettingTaskFailure::无;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  SmartBettingTaskFailure rule_failure = SmartBettingTaskFailure::无;
  SmartBettingTaskFailure failure = SmartBettingTaskFailure::无;
};

// Account and rules on READONLY, issue and draws on ISSUE, 20 s each in the queue.
SmartBettingReadonlyResult run_platform_readonly_refresh(const SmartBettingReadonlyInput& input,
                                                         const SmartBettingTaskEnvironment& env);

enum class SmartBettingLineReason { 选择平台, 刷新, 手动, 周期, 故障切换 };

struct SmartBettingLineInput {
  SmartBettingTaskStamp stamp;  // line_id: the logged-in line, or empty
  SmartBettingLineReason reason = SmartBettingLineReason::刷新;
  bool allow_session_switch = false;
  QString game_id;
  QString game_name;
  QString expected_best_line_id;
  qint64 minimum_improvement_ms = 80;
  double minimum_improvement_ratio = 0.25;
};

struct SmartBettingLineResult {
  SmartBettingLineInput input;
  std::vector<PlatformLineLatency> measurements;
  QString best_line_id;
  QString best_line_name;
  std::optional<qint64> best_latency_ms;
  bool active_reachable = false;
  std::optional<qint64> active_latency_ms;
  bool switch_attempted = false;
  bool switch_success = false;
  QString switch_message;
  bool adapter_missing = false;
  SmartBettingTaskFailure failure = SmartBettingTaskFailure::无;
  int business_candidate_count = 0;
  bool periodic_improvement_qualified = false;
  // Lines with an address that did not answer; lines without one are not configured.
  int unreachable_count() const;
};

// Measures every line (forced, 2 s a probe, MAINTENANCE, 15 s in the queue)
// and, when allowed, moves the login to the best candidate (ISSUE, 20 s).
SmartBettingLineResult run_platform_line_measurement(const SmartBettingLineInput& input,
                                                     const SmartBettingTaskEnvironment& env);

// The gain of `best` over the active line is worth a move: the active line
// is unreachable, or it is slower by at least max(minimum, ratio × active).
// Negative latencies count as 0; an unknown one is no gain.
bool platform_line_improvement_is_meaningful(bool active_reachable,
                                             std::optional<qint64> active_latency_ms,
                                             std::optional<qint64> best_latency_ms,
                                             qint64 minimum_ms = 80, double ratio = 0.25);
