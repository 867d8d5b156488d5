/*
 * Replays betting schemes over stored draws in a simulated engine and reduces the outcome to a
 * summary. Raw rows become trimmed draw rows, are sorted by issue and split into a history part
 * and a judged window; the engine then bets an issue, is shown its draw, judges it and bets the
 * next. The engine reads history through a provider that shares one growing list with the loop, so
 * the order of appending, judging and betting decides what each bet can know. Records left in the
 * engine afterwards feed the per-issue financial figures. A background variant wraps the same run
 * with cancellation and progress delivery.
 */
#include "数据模块/betting_replay_validation.h"

#include "common/后台任务.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_values.h"

#include <QMetaObject>

#include <algorithm>
#include <memory>
#include <set>

namespace betting_replay_validation {

namespace betting_replay_validation_detail {

using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;
using betting_values::member;
using betting_values::to_text;

// Tries the keys in the order given and returns the first text that is not blank after trimming,
// so a blank "issue_number" falls through to "issue_no". Empty when none of them has text.
QString first_text(const json& row, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QString text = to_text(member(row, key)).trimmed();
    if (!text.isEmpty()) return text;
  }
  return {};
}

QString two_decimals(const Decimal& value) {
  return value.quantize(Decimal::parse("0.01")).to_qstring();
}

// A record in any other draw status is still undecided; it counts as money bet but not as a hit, a
// miss or profit.
bool is_judged(const BetRecord& record) {
  return record.draw_status == DrawStatus::中 || record.draw_status == DrawStatus::挂;
}

// The engine's row: spaced digits with their sum and span.
桌面开奖记录行 engine_row(const ReplayDrawRow& row) {
  桌面开奖记录行 out;
  out.期号 = row.issue;
  out.开奖时间 = row.draw_time;
  QStringList digits = row.draw_number.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A single part longer than one character is taken as digits written together: "12345" becomes
  // "1 2 3 4 5" with sum 15 and span 4. Numbers already separated, such as "01 12 08", stay whole
  // and give sum 21 and span 11.
  if (digits.size() == 1 && digits.front().size() > 1) {
    const QString joined = digits.front();
    digits.clear();
    for (const QChar c : joined) digits << QString(c);
  }
  out.开奖号码 = digits.join(QLatin1Char(' '));
  int low = 0;
  int high = 0;
  // Tells the first number from the later ones. Without it low would start at 0 and the span of "5
  // 7" would come out as 7 instead of 2.
  bool any = false;
  for (const QString& digit : digits) {
    bool ok = false;
    const int value = digit.toInt(&ok);
    // Parts that are not integers stay in the joined text but add nothing to the sum or span.
    if (!ok) continue;
    out.和值 += value;
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
  }
  out.跨度 = high - low;
  return out;
}

bool cancelled(const ReplayValidationRequest& request) {
  if (!request.should_cancel) return false;
  try {
    return request.should_cancel();
  } catch (...) {
    return false;  // a failing check counts as not cancelled
  }
}

void emit_progress(const ReplayValidationRequest& request, int processed, int total) {
  if (!request.progress) return;
  try {
    request.progress(processed, total);
  } catch (...) {
    // progress is a courtesy; the replay goes on
  }
}

// Returns copies in the given order, so the run can fill in and move them without touching the
// caller's schemes. A scheme without a lottery code adopts the replayed one; a scheme with a
// different code is left out. With an empty lottery every enabled scheme passes, and the run
// itself then reports the empty lottery.
std::vector<betting_scheme::BettingScheme> prepare_replay_schemes(
    const std::vector<betting_scheme::BettingScheme>& schemes, const QString& lottery) {
  std::vector<betting_scheme::BettingScheme> kept;
  for (const auto& scheme : schemes) {
    if (!scheme.enabled) continue;
    const QString own = scheme.lottery_code.trimmed();
    if (!lottery.isEmpty() && !own.isEmpty() && own != lottery) continue;
    kept.push_back(scheme);
    if (own.isEmpty()) kept.back().lottery_code = lottery;
  }
  return kept;
}

SchemeStateSnapshot snapshot_of(const QString& name,
                                const betting_engine_records::SchemeRuntimeState& state) {
  SchemeStateSnapshot snapshot;
  snapshot.scheme_name = name;
  snapshot.is_active = state.is_active;
  snapshot.pause_reason = state.pause_reason;
  snapshot.profit = state.cumulative_profit;
  snapshot.cost = state.cumulative_cost;
  snapshot.current_cycle = state.current_cycle;
  snapshot.current_round = state.current_round;
  snapshot.consecutive_hit = state.consecutive_hit;
  snapshot.consecutive_miss = state.consecutive_miss;
  snapshot.max_consecutive_hit = state.max_consecutive_hit;
  snapshot.max_consecutive_miss = state.max_consecutive_miss;
  return snapshot;
}

// Larger digit runs are larger numbers; leading zeros do not count.
int compare_digits(const QString& a, const QString& b) {
  // Needs both runs without leading zeros, which issue_sort_key provides. Then the longer run is
  // the larger number ("99" before "100"), and for equal lengths text order equals numeric order.
  // Comparing text avoids any integer overflow on long issue numbers.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace betting_replay_validation_detail

using namespace betting_replay_validation_detail;

// An object is accepted even if no key matches, leaving its fields empty;
// prepare_replay_draw_windows drops such rows later. An array needs at least two elements, and a
// missing third only leaves the time empty.
std::optional<ReplayDrawRow> normalize_draw_row(const json& row) {
  ReplayDrawRow out;
  if (row.is_object()) {
    out.issue = first_text(row, {"issue_number", "issue_no", "期号", "issue"});
    out.draw_number = first_text(row, {"draw_number", "开奖号码", "number", "draw"});
    out.draw_time = first_text(row, {"draw_time", "开奖时间", "time"});
    return out;
  }
  if (!row.is_array() || row.size() < 2) return std::nullopt;
  out.issue = to_text(row[0]).trimmed();
  out.draw_number = to_text(row[1]).trimmed();
  if (row.size() > 2) out.draw_time = to_text(row[2]).trimmed();
  return out;
}

ReplayDrawRow normalize_draw_row(const 桌面开奖记录行& row) {
  return {row.期号.trimmed(), row.开奖号码.trimmed(), row.开奖时间.trimmed()};
}

// Must stay a strict ordering because std::stable_sort relies on it. The full text breaks ties
// only in the mixed and digitless groups; the all-digit issues "007" and "7" compare as equal, and
// the stable sort keeps their incoming order.
bool IssueSortKey::operator<(const IssueSortKey& other) const {
  if (group != other.group) return group < other.group;
  if (group == 0) return compare_digits(digits, other.digits) < 0;
  if (group == 1) {
    if (prefix != other.prefix) return prefix < other.prefix;
    const int by_value = compare_digits(digits, other.digits);
    if (by_value != 0) return by_value < 0;
  }
  return text < other.text;
}

// Only ASCII digits count. "A2024-015" gives group 1, prefix "A" and digits "2024015"; "2024015"
// gives group 0 and no prefix. An issue without digits, the empty one included, keeps the default
// group and is ordered by its text alone.
IssueSortKey issue_sort_key(const QString& issue) {
  IssueSortKey key;
  key.text = issue;
  QString digits;
  qsizetype first_digit = -1;
  for (qsizetype i = 0; i < issue.size(); ++i) {
    const QChar c = issue[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      if (first_digit < 0) first_digit = i;
      digits += c;
    }
  }
  if (first_digit < 0) return key;
  key.group = digits.size() == issue.size() ? 0 : 1;
  key.prefix = key.group == 1 ? issue.left(first_digit) : QString();
  // Stops one short of the end so that at least one digit remains: "0015" becomes "15" and "000"
  // becomes "0".
  qsizetype zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == QLatin1Char('0')) ++zeros;
  key.digits = digits.mid(zeros);
  return key;
}

DrawWindows prepare_replay_draw_windows(const std::vector<ReplayDrawRow>& rows, int periods) {
  std::map<QString, ReplayDrawRow> by_issue;
  for (const ReplayDrawRow& given : rows) {
    ReplayDrawRow row{given.issue.trimmed(), given.draw_number.trimmed(),
                      given.draw_time.trimmed()};
    if (row.issue.isEmpty() || row.draw_number.isEmpty()) continue;
    by_issue[row.issue] = row;  // a later row of the issue wins
  }
  std::vector<ReplayDrawRow> ordered;
  ordered.reserve(by_issue.size());
  for (auto& [issue, row] : by_issue) ordered.push_back(row);
  // The map has ordered the issues as text, which puts "10" before "9"; this sort puts them in
  // issue order, which both the split below and the replay depend on.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return issue_sort_key(a.issue) < issue_sort_key(b.issue);
  });
  // At least one period is asked for, which also keeps a negative count from turning into a huge
  // unsigned one. With 100 rows and 30 periods, 70 rows are warmup and 30 window; with 10 rows all
  // ten are window and the warmup is empty.
  const std::size_t count = std::min<std::size_t>(ordered.size(), std::max(1, periods));
  DrawWindows windows;
  windows.warmup.assign(ordered.begin(), ordered.end() - static_cast<std::ptrdiff_t>(count));
  windows.window.assign(ordered.end() - static_cast<std::ptrdiff_t>(count), ordered.end());
  return windows;
}

// Walks the issues in order with a running profit that starts at zero. Bet 10 and lose 10: capital
// 10, loss 10, drawdown 10. Then bet 20, which needs 20 - (-10) = 30, and win 38: running and peak
// are 28. Then bet 20 and lose it: running is 8, drawdown 28 - 8 = 20, while capital stays 30 and
// loss 10.
FinancialStats build_replay_financial_stats(const std::vector<BetRecord>& records) {
  // The pointers refer into the caller's vector, which must not change while this function runs.
  // Records with a blank issue are left out of all figures.
  std::map<QString, std::vector<const BetRecord*>> by_issue;
  for (const BetRecord& record : records) {
    const QString issue = record.issue_number.trimmed();
    if (!issue.isEmpty()) by_issue[issue].push_back(&record);
  }
  std::vector<QString> issues;
  for (const auto& [issue, list] : by_issue) issues.push_back(issue);
  std::stable_sort(issues.begin(), issues.end(), [](const QString& a, const QString& b) {
    return issue_sort_key(a) < issue_sort_key(b);
  });
  FinancialStats stats;
  Decimal running;
  Decimal peak;
  for (const QString& issue : issues) {
    Decimal bet_total;
    Decimal profit;
    bool judged = false;
    bool hit = false;
    for (const BetRecord* record : by_issue[issue]) {
      bet_total += record->bet_amount;
      if (!is_judged(*record)) continue;
      judged = true;
      // One hit makes the whole issue a hit, however many other records of that issue missed.
      hit = hit || record->draw_status == DrawStatus::中;
      profit += record->profit_loss;
    }
    // Profits made so far pay for new bets; losses must be covered.
    stats.max_capital_occupation = std::max(stats.max_capital_occupation, bet_total - running);
    // An issue with no judged record has already counted towards the capital above, but it is
    // neither a hit nor a miss and leaves the running profit alone.
    if (!judged) continue;
    ++(hit ? stats.hit_issue_count : stats.miss_issue_count);
    running += profit;
    peak = std::max(peak, running);
    if (running < Decimal(0)) stats.max_loss = std::max(stats.max_loss, -running);
    stats.max_drawdown = std::max(stats.max_drawdown, peak - running);
  }
  const int judged_issues = stats.hit_issue_count + stats.miss_issue_count;
  // Guards the division when nothing was judged. Three hit issues out of four give 75, a
  // percentage rather than a fraction.
  if (judged_issues > 0) {
    stats.issue_accuracy = Decimal(stats.hit_issue_count) * Decimal(100) / Decimal(judged_issues);
  }
  if (stats.max_capital_occupation <= Decimal(0)) stats.max_capital_occupation = Decimal(0);
  return stats;
}

// Collects every problem it can find first and returns before the engine starts if there is one.
// After that it configures the engine, runs the loop, ends the replay and copies the results out.
// The request itself is never changed.
ReplayValidationResult run_betting_replay_validation(const ReplayValidationRequest& request) {
  ReplayValidationResult result;
  const int requested = std::max(1, request.periods.value_or(1));
  const QString lottery = request.lottery_code.trimmed();
  for (const QString& text : request.preparation_issues) {
    if (!text.trimmed().isEmpty()) result.issues << text.trimmed();
  }
  const Decimal& profit_stop = request.account_profit_stop;
  const Decimal& loss_stop = request.account_loss_stop;

  std::vector<betting_scheme::BettingScheme> copies =
      prepare_replay_schemes(request.schemes, lottery);
  const DrawWindows windows = prepare_replay_draw_windows(request.draw_rows, requested);
  const std::vector<ReplayDrawRow>& window = windows.window;
  if (lottery.isEmpty()) result.issues << EMPTY_LOTTERY_TEXT;
  // Reported only when nothing else has been, so an empty lottery or a preparation problem is not
  // followed by a second message about missing schemes.
  if (copies.empty() && result.issues.isEmpty()) result.issues << NO_SCHEME_TEXT;
  if (window.empty()) result.issues << NO_DRAWS_TEXT;
  auto engine = std::make_unique<BettingEngine>();
  if (!copies.empty()) {
    try {
      result.issues << engine->validate_schemes_for_start(copies);
    } catch (const std::exception&) {
      result.issues << PRECHECK_FAILED_TEXT;
    }
  }

  // Filled before the early return, so a rejected run still tells how many draws and schemes it
  // had found.
  ReplayValidationSummary& summary = result.summary;
  summary.lottery_code = lottery;
  summary.requested_periods = requested;
  summary.used_periods = static_cast<int>(window.size());
  summary.scheme_count = static_cast<int>(copies.size());
  if (!result.issues.isEmpty()) return result;
  if (cancelled(request)) {
    summary.used_periods = 0;
    result.issues << CANCELLED_TEXT;
    return result;
  }

  engine->configure_bet_delay(0);
  engine->configure_global_multiplier_adjustment(
      betting_engine_settings::MultiplierCorrection::from_values(request.extra_multiplier_enabled,
                                                                 request.extra_multiplier_mode,
                                                                 request.extra_multiplier_value));
  engine->configure_return_strategies(
      betting_return_rules::read_rule_configs(request.return_strategy_configs));
  // What the engine sees as "the latest draws": the rows up to the one being judged.
  auto visible = std::make_shared<BettingEngine::DrawRows>();
  for (const ReplayDrawRow& row : windows.warmup) visible->push_back(engine_row(row));
  const BettingEngine::DrawProvider provider = [visible](const QString&, int limit) {
    // A limit of zero or less means 5 rows. The reverse iterators hand them out newest first: with
    // draws 1 to 10 visible, a limit of 3 gives 10, 9, 8.
    const std::size_t wanted = static_cast<std::size_t>(limit <= 0 ? 5 : limit);
    const std::size_t count = std::min(wanted, visible->size());
    return BettingEngine::DrawRows(visible->rbegin(),
                                   visible->rbegin() + static_cast<std::ptrdiff_t>(count));
  };
  std::vector<BettingEngine::SchemePtr> schemes;
  for (auto& copy : copies) {
    // Moves the schemes out, so `copies` must not be read after this; its size is already in the
    // summary.
    schemes.push_back(std::make_shared<betting_scheme::BettingScheme>(std::move(copy)));
  }
  engine->begin_replay(schemes, lottery, provider);

  const int total = static_cast<int>(window.size());
  // Keeps progress to roughly a hundred reports on long runs: 1000 draws report every tenth, while
  // fewer than 200 report each one.
  const int interval = std::max(1, total / 100);
  bool was_cancelled = false;
  int processed = 0;
  try {
    // The first bet is placed while only the warmup rows are visible, so its own draw cannot
    // influence it. The window is not empty here because that case returned earlier.
    if (!window.front().issue.isEmpty()) engine->place_replay_bets(window.front().issue);
    emit_progress(request, 0, total);
    for (int i = 0; i < total; ++i) {
      if (cancelled(request)) {
        was_cancelled = true;
        break;
      }
      // Appended before judging so that the engine, asking for the latest draws from now on, finds
      // this one at the front.
      visible->push_back(engine_row(window[static_cast<std::size_t>(i)]));
      engine->judge_replay_draw(visible->back());
      // Summed afresh after each draw from the schemes' cumulative profits, not carried over, so
      // adding a draw's profit twice is impossible.
      Decimal account;
      for (const auto& scheme : schemes) {
        if (const auto* state = engine->get_scheme_state(scheme->scheme_id)) {
          account += state->cumulative_profit;
        }
      }
      if (profit_stop > Decimal(0) && account >= profit_stop) {
        result.account_stop_reason = QStringLiteral("账号止盈触发：累计模拟盈亏 ") +
                                     two_decimals(account) + QStringLiteral(" 元，达到止盈线 ") +
                                     two_decimals(profit_stop) +
                                     QStringLiteral(" 元，复盘提前结束。");
        break;
      }
      // The limit is given as a positive amount: with a loss line of 50 the replay stops at -50 or
      // below. Reaching the line exactly is enough, as with the profit line.
      if (loss_stop > Decimal(0) && account <= -loss_stop) {
        result.account_stop_reason = QStringLiteral("账号止损触发：累计模拟盈亏 ") +
                                     two_decimals(account) + QStringLiteral(" 元，达到亏损线 ") +
                                     two_decimals(loss_stop) +
                                     QStringLiteral(" 元，复盘提前结束。");
        break;
      }
      // Comes after both stop checks, so an account stop leaves the next issue without a bet. The
      // last draw has no next issue to bet on.
      if (i + 1 < total && !window[static_cast<std::size_t>(i) + 1].issue.isEmpty()) {
        engine->place_replay_bets(window[static_cast<std::size_t>(i) + 1].issue);
      }
      processed = i + 1;
      if (processed == total || processed % interval == 0) emit_progress(request, processed, total);
    }
  } catch (...) {
    // Ends the replay on the error path too, before the exception goes on to the caller.
    engine->end_replay();
    throw;
  }
  engine->end_replay();

  // The engine is local and dies with this function, so the records are copied by value. This also
  // has to happen before the counts and financial figures below, which read the copies.
  for (const auto& record : engine->get_bet_records()) result.records.push_back(*record);
  result.return_runtime = engine->get_return_strategy_runtime();
  for (const auto& scheme : schemes) {
    // A scheme for which the engine holds no state gets no snapshot, so readers of the map cannot
    // expect an entry for each scheme.
    if (const auto* state = engine->get_scheme_state(scheme->scheme_id)) {
      result.scheme_states[scheme->scheme_id.trimmed()] = snapshot_of(scheme->scheme_name, *state);
    }
  }
  summary.used_periods = was_cancelled || !result.account_stop_reason.isEmpty() ? processed : total;
  if (was_cancelled) result.issues << CANCELLED_TEXT;
  result.stopped_early = !result.account_stop_reason.isEmpty();

  const betting_engine_records::EngineMetrics& metrics = engine->get_metrics();
  summary.total_records = static_cast<int>(result.records.size());
  for (const BetRecord& record : result.records) {
    if (record.draw_status == DrawStatus::中) ++summary.hit_count;
    if (record.draw_status == DrawStatus::挂) ++summary.miss_count;
  }
  // Undecided records remain in total_records, which can therefore be larger than this.
  summary.judged_records = summary.hit_count + summary.miss_count;
  summary.total_bet_issues = metrics.total_bet_issues;
  summary.accuracy = metrics.accuracy;
  summary.total_bet = metrics.simulate_bet;
  summary.total_profit = metrics.simulate_profit;
  summary.max_consecutive_hit = metrics.max_consecutive_hit;
  summary.max_consecutive_miss = metrics.max_consecutive_miss;
  const FinancialStats stats = build_replay_financial_stats(result.records);
  summary.hit_issue_count = stats.hit_issue_count;
  summary.miss_issue_count = stats.miss_issue_count;
  summary.issue_accuracy = stats.issue_accuracy;
  summary.max_capital_occupation = stats.max_capital_occupation;
  summary.max_loss = stats.max_loss;
  summary.max_drawdown = stats.max_drawdown;
  for (const auto& rule : result.return_runtime) summary.return_trigger_count += rule.count;
  summary.skipped_issue_count = engine->replay_skipped_bets();
  return result;
}

取消令牌 run_in_background(QObject* context, ReplayValidationRequest request,
                           std::function<void(int, int)> on_progress,
                           std::function<void(ReplayValidationResult)> on_done,
                           std::function<void(std::exception_ptr)> on_failure) {
  // The replay's own flag: cancelling ends the loop and still delivers what
  // was replayed, which a cancelled task token would drop.
  const 取消令牌 stop;
  // Made here, on the receiver's thread: the pool thread only posts through
  // it and never reads the receiver itself.
  const 后台任务::投递目标 receiver(context);
  // Replaces whatever should_cancel and progress the caller had set in the request; here the
  // returned token and on_progress take their place.
  request.should_cancel = [stop] { return stop.已取消(); };
  request.progress = [receiver, stop, on_progress](int processed, int total) {
    // Checked twice: here to post nothing after a cancel, and again on delivery because the cancel
    // may arrive while the call is still queued.
    if (!on_progress || stop.已取消()) return;
    receiver([stop, on_progress, processed, total] {
      if (!stop.已取消()) on_progress(processed, total);
    });
  };
  后台任务::运行(
      context,
      [request = std::move(request)](const 取消令牌& task) {
        // The captured request is const inside this lambda, so a copy is needed to put in the
        // combined check.
        ReplayValidationRequest own = request;
        const auto replay_stop = request.should_cancel;
        // Either the task's own token or the returned one ends the loop. The replay polls this
        // once before it starts and once before each draw.
        own.should_cancel = [replay_stop, task] { return task.已取消() || replay_stop(); };
        return run_betting_replay_validation(own);
      },
      std::move(on_done), std::move(on_failure));
  return stop;
}

}  // namespace betting_replay_validation
