#pragma once

#include "common/decimal.h"
#include "common/取消令牌.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_return_rules.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/开奖数据行.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QObject;

// Replays the enabled schemes of one lottery over its latest draws with a
// private simulated engine that does what the live one does: bet the
// window's first issue, judge each draw, advance, restart rounds, apply the
// return strategies and the multiple correction, bet the next issue. The
// draws before the window are the history the first numbers come from.
namespace betting_replay_validation {

using json = betting_scheme::json;

inline const QString EMPTY_LOTTERY_TEXT = QStringLiteral("当前彩种为空，无法复盘验证。");
inline const QString NO_SCHEME_TEXT = QStringLiteral("当前彩种没有已启用方案，无法复盘验证。");
inline const QString NO_DRAWS_TEXT = QStringLiteral("当前彩种没有可用于复盘验证的开奖记录。");
inline const QString CANCELLED_TEXT = QStringLiteral("复盘验证已取消。");
inline const QString PRECHECK_FAILED_TEXT =
    QStringLiteral("复盘验证方案预审失败：请检查当前启用方案的投注内容、金额和倍投策略。");

struct ReplayDrawRow {
  QString issue;
  QString draw_number;
  QString draw_time;
  bool operator==(const ReplayDrawRow&) const = default;
};

// A stored draw row: a mapping (issue_number/issue_no/期号/issue,
// draw_number/开奖号码/number/draw, draw_time/开奖时间/time) or a sequence
// (issue, draw number[, time]); none for anything else. Texts trimmed.
std::optional<ReplayDrawRow> normalize_draw_row(const json& row);
ReplayDrawRow normalize_draw_row(const 桌面开奖记录行& row);

// All-digit issues by their value, then issues with digits by (text before
// the first digit, value of all digits, text), then the others by text.
struct IssueSortKey {
  int group = 2;
  QString prefix;
  QString digits;  // without leading zeros
  QString text;
  bool operator<(const IssueSortKey& other) const;
};
IssueSortKey issue_sort_key(const QString& issue);

struct DrawWindows {
  std::vector<ReplayDrawRow> warmup;  // oldest first
  std::vector<ReplayDrawRow> window;  // the last `periods` rows, oldest first
};
// Rows without issue or draw number dropped, one row per issue (the later
// wins), oldest first.
DrawWindows prepare_replay_draw_windows(const std::vector<ReplayDrawRow>& rows, int periods);

struct ReplayValidationSummary {
  QString lottery_code;
  int requested_periods = 0;
  int used_periods = 0;
  int scheme_count = 0;
  int total_records = 0;
  std::int64_t total_bet_issues = 0;
  int judged_records = 0;
  int hit_count = 0;
  int miss_count = 0;
  Decimal accuracy;
  int hit_issue_count = 0;
  int miss_issue_count = 0;
  Decimal issue_accuracy;
  Decimal total_bet;
  Decimal total_profit;
  std::int64_t max_consecutive_hit = 0;
  std::int64_t max_consecutive_miss = 0;
  Decimal max_capital_occupation;
  Decimal max_loss;
  Decimal max_drawdown;
  int return_trigger_count = 0;
  // Bets a plan scheme did not place because it had no fresh numbers for the
  // issue (the live engine never bets old ones).
  int skipped_issue_count = 0;
};

struct SchemeStateSnapshot {
  QString scheme_name;
  bool is_active = true;
  QString pause_reason;
  Decimal profit;
  Decimal cost;
  std::int64_t current_cycle = 0;
  std::int64_t current_round = 0;
  std::int64_t consecutive_hit = 0;
  std::int64_t consecutive_miss = 0;
  std::int64_t max_consecutive_hit = 0;
  std::int64_t max_consecutive_miss = 0;
};

struct ReplayValidationResult {
  ReplayValidationSummary summary;
  std::vector<betting_engine_records::BetRecord> records;  // placing order
  betting_return_rules::RuntimeView return_runtime;
  std::map<QString, SchemeStateSnapshot> scheme_states;
  QStringList issues;
  QString account_stop_reason;
  bool stopped_early = false;
  bool ok() const { return issues.isEmpty() && summary.used_periods > 0; }
};

struct ReplayValidationRequest {
  std::vector<betting_scheme::BettingScheme> schemes;  // copied; the caller's stay as they are
  QString lottery_code;
  std::vector<ReplayDrawRow> draw_rows;  // any order
  std::optional<int> periods;
  json return_strategy_configs = json::object();
  bool extra_multiplier_enabled = false;
  QString extra_multiplier_mode = QStringLiteral("×");
  json extra_multiplier_value = 1;
  Decimal account_profit_stop;  // 0 (or below) = off
  Decimal account_loss_stop;
  QStringList preparation_issues;
  std::function<void(int processed, int total)> progress;  // a throwing callback is ignored
  std::function<bool()> should_cancel;  // a throwing check counts as not cancelled
};

// Problems come back in `issues`; any other error propagates.
ReplayValidationResult run_betting_replay_validation(const ReplayValidationRequest& request);

// The wallet view over the records: per issue in replay order, the capital
// the bets need beyond the profit so far, and the deepest loss and drawdown.
struct FinancialStats {
  int hit_issue_count = 0;
  int miss_issue_count = 0;
  Decimal issue_accuracy;
  Decimal max_capital_occupation;
  Decimal max_loss;
  Decimal max_drawdown;
};
FinancialStats build_replay_financial_stats(
    const std::vector<betting_engine_records::BetRecord>& records);

// The replay on the background tasks: progress and the result come back on
// `context`'s thread; cancelling the returned token ends it between draws
// with "复盘验证已取消。".
取消令牌 run_in_background(QObject* context, ReplayValidationRequest request,
                           std::function<void(int processed, int total)> on_progress,
                           std::function<void(ReplayValidationResult)> on_done,
                           std::function<void(std::exception_ptr)> on_failure = {});

}  // namespace betting_replay_validation
