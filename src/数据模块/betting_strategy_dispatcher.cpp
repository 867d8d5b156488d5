/*
 * Previews a scheme's betting method before it runs: peak capital, highest multiple, number of
 * periods, first stake, expected profit and the reason it would stop. dispatch guards preview,
 * which resolves the method name, prices multiple 1 into an Inputs and calls one function per
 * method. 普通倍投, 高级倍投 and 推波倍投 take their multiples from a saved strategy, which is loaded and
 * normalized first; the others read betting_params. Unusable input ends as an Invalid result.
 * validate_params stands apart: it only words parameter problems and computes no preview.
 */
#include "数据模块/betting_strategy_dispatcher.h"

#include "数据模块/betting_core.h"

#include "数据模块/betting_strategy_store.h"
#include "数据模块/betting_values.h"
#include "数据模块/hit_rate_betting_calculator.h"
#include "数据模块/layered_betting_calculator.h"
#include "数据模块/middle_recovery_betting_calculator.h"
#include "数据模块/push_wave_betting_calculator.h"
#include "数据模块/regular_betting.h"
#include "数据模块/scientific_betting_core.h"

#include <algorithm>
#include <array>
#include <utility>

namespace betting_strategy_dispatcher {

// The smallest multiple of a scheme: `base_multiplier`, 1 when missing or 0.
std::int64_t minimum_multiplier(const json& params) {
  // A value that does not read as an integer also gives 1, while a negative one is passed on
  // unchanged.
  const auto value =
      betting_values::to_integer(betting_values::first_truthy(params, {"base_multiplier"}));
  return value && *value != 0 ? *value : 1;
}

// A cap that is present is always positive, so callers can compare against it without looking at
// the switch again.
std::optional<Decimal> capital_cap(const betting_scheme::BettingScheme& scheme) {
  if (scheme.max_capital_enabled && scheme.max_capital > Decimal(0)) return scheme.max_capital;
  return std::nullopt;
}

// The period limit when it is on and positive.
std::optional<std::int64_t> positive_period_limit(const betting_scheme::BettingScheme& scheme) {
  if (scheme.max_period_enabled && scheme.max_period > 0) return scheme.max_period;
  return std::nullopt;
}

namespace betting_strategy_dispatcher_detail {

using betting_scheme::BettingScheme;
using betting_values::first_truthy;
using betting_values::member;
using betting_values::truthy;

struct MethodName {
  BettingMethod method;
  const char* text;
};

// 目标命中倍投 has two rows because "M中N倍投" is accepted as another name for it. method_text returns the
// first matching row, so the main name must stay above the alias.
constexpr std::array<MethodName, 11> METHOD_NAMES{{
    {BettingMethod::固定金额, "固定金额"},
    {BettingMethod::普通倍投, "普通倍投"},
    {BettingMethod::高级倍投, "高级倍投"},
    {BettingMethod::推波倍投, "推波倍投"},
    {BettingMethod::命中率倍投, "命中率倍投"},
    {BettingMethod::斐波那契倍投, "斐波那契倍投"},
    {BettingMethod::中挂倍投, "中挂倍投"},
    {BettingMethod::目标命中倍投, "目标命中倍投"},
    {BettingMethod::目标命中倍投, "M中N倍投"},
    {BettingMethod::层进倍投, "层进倍投"},
    {BettingMethod::层进推波, "层进推波"},
}};

// A profit parameter for the checks: missing, empty or 0 is 0; a value that
// does not read as a number is −1.
Decimal profit_for_check(const json& params, const char* key) {
  const json& value = member(params, key);
  if (!truthy(value)) return Decimal(0);
  // The −1 lets an unreadable value fail the same below-zero test as a negative target.
  return betting_values::to_decimal(value).value_or(Decimal(-1));
}

// An integer parameter for the checks: the first given key, else `fallback`;
// nothing when the value does not read as an integer.
std::optional<std::int64_t> integer_for_check(const json& params,
                                              std::initializer_list<const char*> keys,
                                              std::int64_t fallback) {
  const json& value = first_truthy(params, keys);
  // The fallback covers only a value that was not given. One that is given but unreadable stays
  // empty, so the caller can report it instead of hiding it behind the default.
  if (value.is_null()) return fallback;
  return betting_values::to_integer(value);
}

// The mode may be stored as the Chinese label or as the plain word "custom"; both must be
// recognised here.
bool custom_target_mode(const json& params) {
  const QString mode = betting_values::to_text(member(params, "target_mode")).trimmed();
  return mode == QStringLiteral("自定义收益目标") || mode == QLatin1String("custom");
}

// The rate of the hit-rate check: a key that is present counts whatever it
// holds; a value above 1 is a percentage.
Decimal hit_rate_for_check(const json& params) {
  Decimal rate = Decimal::parse("0.5");
  for (const char* key : {"expected_hit_rate", "hit_rate_threshold"}) {
    if (params.is_object() && params.contains(key)) {
      // The first key present decides, and an unreadable value becomes 0, which the range check
      // then refuses. With neither key the rate stays at 0.5.
      rate = betting_values::to_decimal(params.at(key)).value_or(Decimal(0));
      break;
    }
  }
  // 55 becomes 0.55 and 1 stays 100%. 150 becomes 1.5 and is refused by the check.
  if (rate > Decimal(1)) rate = rate / Decimal(100);
  return rate;
}

// A decimal without a 64-bit integer value becomes 0 instead of throwing.
std::int64_t as_int64(const Decimal& whole) { return whole.to_int64().value_or(0); }

// What every preview starts from.
struct Inputs {
  // Scheme and params are held by reference, so an Inputs must not outlive the scheme it was built
  // from. base_cost and bonus are the cost and the payout at multiple 1; the method functions
  // scale them.
  const BettingScheme& scheme;
  const json& params;
  Decimal base_cost;
  Decimal bonus;
  std::optional<Decimal> cap;
};

// Peak capital assumes that all max_period periods are played at the same cost without a return.
// Base cost 2, multiple 5 and 20 periods give a cost of 10 per period and a peak of 200; with a
// bonus of 19.6 the expected profit is 98 − 10 = 88.
StrategyDispatchResult fixed_amount(const Inputs& in) {
  const auto given = betting_values::to_integer(first_truthy(in.params, {"fixed_multiplier"}));
  const std::int64_t multiple = given && *given != 0 ? *given : 1;
  const Decimal cost = in.base_cost * Decimal(multiple);
  return {method_text(BettingMethod::固定金额),
          cost * Decimal(in.scheme.max_period),
          multiple,
          {},
          in.scheme.max_period,
          cost,
          in.bonus * Decimal(multiple) - cost};
}

// There is no default case, so a compiler can warn about an enumerator that is not handled. The
// invalid case leaves the switch and shares the last return with values outside the enum.
BettingStop stop_of(regular_betting::RegularStop stop) {
  switch (stop) {
    case regular_betting::RegularStop::none:
      return BettingStop::None;
    case regular_betting::RegularStop::max_capital:
      return BettingStop::MaxCapital;
    case regular_betting::RegularStop::invalid:
      break;
  }
  return BettingStop::Invalid;
}

// Only the capital stop matters to a preview; other ways for the path to end count as a normal
// finish.
BettingStop stop_of(advanced_betting::AdvancedStop stop) {
  return stop == advanced_betting::AdvancedStop::max_capital ? BettingStop::MaxCapital
                                                             : BettingStop::None;
}

// The saved multiples are played one per period through the regular calculator's custom mode. The
// period count is the number of rows the plan returns, not the number of multiples. A plan without
// rows keeps the plain base cost as its first stake and a profit of 0.
StrategyDispatchResult regular(const Inputs& in, const std::vector<std::int64_t>& multiples) {
  regular_betting::RegularPlanRequest request;
  request.base_cost = in.base_cost;
  request.single_bonus = in.bonus;
  request.periods = static_cast<int>(multiples.size());
  request.target_mode = regular_betting::RegularTargetMode::custom;
  request.custom_multipliers = multiples;
  request.max_capital = in.cap;
  const auto plan = regular_betting::build_regular_betting_plan(request);
  StrategyDispatchResult result{in.scheme.betting_method,
                                plan.peak_capital,
                                as_int64(plan.highest_multiplier),
                                stop_of(plan.stop_code),
                                static_cast<std::int64_t>(plan.rows.size()),
                                in.base_cost,
                                Decimal(0)};
  if (!plan.rows.empty()) {
    result.single_period_cost = plan.rows.front().current_stake;
    result.expected_profit = plan.rows.front().hit_profit;
  }
  return result;
}

// The rule table is examined twice: along the path where each round misses, and as a graph of its
// jumps. The larger peak and multiple of the two are reported, because the all-miss path need not
// pass through the dearest rule. A capital stop found by the graph outranks the path's own stop.
StrategyDispatchResult advanced(const Inputs& in, const advanced_betting::AdvancedRules& rules) {
  const int n = static_cast<int>(rules.size());
  const auto path = advanced_betting::simulate_advanced_betting(
      {rules, in.base_cost, in.bonus, n, in.cap, advanced_betting::PathMode::miss});
  // The 64-bit limit is clamped before it is narrowed to int; a huge value could otherwise turn
  // into a small or negative step count. With the limit off, the graph gets one step per rule.
  const int graph_steps =
      in.scheme.max_period_enabled
          ? static_cast<int>(std::clamp<std::int64_t>(in.scheme.max_period, -1, 1'000'000))
          : n;
  const auto graph = advanced_betting::analyze_advanced_betting_graph(
      {rules, in.base_cost, in.bonus, graph_steps, in.cap});
  StrategyDispatchResult result{
      in.scheme.betting_method,
      std::max(path.peak_capital, graph.peak_capital),
      as_int64(std::max(path.highest_multiplier, graph.highest_multiplier)),
      graph.first_capital_stop_step > 0 ? BettingStop::MaxCapital : stop_of(path.stop_code),
      n,
      in.base_cost,
      Decimal(0)};
  if (!path.rows.empty()) {
    result.single_period_cost = path.rows.front().current_stake;
    result.expected_profit = path.rows.front().hit_profit;
  }
  return result;
}

// Needs at least one row, since the first row sets the first stake and the expected profit;
// preview checks this. Capital adds up over the rows: base cost 2 with multiples 1, 2, 4 and a cap
// of 10 gives totals 2, 6 and 14, so the result is MaxCapital with 2 periods, a peak of 6 and a
// highest multiple of 4.
StrategyDispatchResult static_push(const Inputs& in, const std::vector<SavedPushRow>& rows) {
  const Decimal first(rows.front().multiplier);
  const Decimal cost = in.base_cost * first;
  StrategyDispatchResult result{in.scheme.betting_method,
                                Decimal(0),
                                0,
                                {},
                                0,
                                cost,
                                std::max(in.bonus * first - cost, Decimal(0))};
  // The highest multiple is taken over the whole table, including rows that the cap cuts off
  // below.
  for (const auto& row : rows)
    result.highest_multiplier = std::max(result.highest_multiplier, row.multiplier);
  Decimal total(0);
  for (const auto& row : rows) {
    const Decimal next = total + in.base_cost * Decimal(row.multiplier);
    // A total that exactly reaches the cap is still played; only a larger one stops the table.
    if (in.cap && next > *in.cap) {
      result.stop = BettingStop::MaxCapital;
      break;
    }
    total = next;
    result.peak_capital = total;
    ++result.period_count;
  }
  return result;
}

// The preview of a method that walks its all-miss path (hit rate, middle
// recovery).
StrategyDispatchResult from_worst_path(const Inputs& in,
                                       const scheme_multiplier_rules::SchemeExecution& execution,
                                       const scheme_multiplier_rules::WorstPath& worst,
                                       std::optional<std::int64_t> period_limit) {
  // A walk that played no period reports no multiple, so the first execution's multiple is shown
  // instead.
  StrategyDispatchResult result{
      in.scheme.betting_method,
      worst.peak_capital,
      worst.highest_multiplier != 0 ? worst.highest_multiplier : execution.multiplier,
      {},
      0,
      execution.current_stake,
      execution.payout - execution.current_stake};
  // Other reasons, such as reaching the period limit, are the normal end of the walk and leave the
  // stop at None.
  if (worst.stop_code == BettingStop::Invalid || worst.stop_code == BettingStop::MaxCapital) {
    result.stop = worst.stop_code;
  }
  // After a capital stop the count is kept even when it is 0, because the start check reads 0 as
  // "no stage can be played". Otherwise a 0 is replaced by the period limit, then by the plan
  // period, then by 1.
  if (worst.stop_code == BettingStop::MaxCapital || worst.executed_periods != 0) {
    result.period_count = worst.executed_periods;
  } else if (period_limit.value_or(0) != 0) {
    result.period_count = *period_limit;
  } else {
    result.period_count = in.scheme.plan_period != 0 ? in.scheme.plan_period : 1;
  }
  return result;
}

StrategyDispatchResult hit_rate(const Inputs& in) {
  namespace core = hit_rate_betting_calculator;
  // With max_period switched off the plan period bounds the walk, whereas middle_recovery passes
  // no limit in that case.
  const std::int64_t limit =
      in.scheme.max_period_enabled ? in.scheme.max_period : in.scheme.plan_period;
  // The cap follows the switch alone here, so an amount of 0 reaches the config; in.cap would have
  // dropped it.
  const std::optional<Decimal> capital =
      in.scheme.max_capital_enabled ? std::optional<Decimal>(in.scheme.max_capital) : std::nullopt;
  const auto config = core::build_hit_rate_config(in.params, in.base_cost, in.bonus, limit, capital,
                                                  in.scheme.math_stop);
  const std::int64_t minimum = minimum_multiplier(in.params);
  const auto execution = core::calculate_hit_rate_execution(config, 0, 0, Decimal(0), minimum);
  // Without a first execution there is nothing to preview. This must come before the dereference
  // below.
  if (!execution) return StrategyDispatchResult::invalid(in.scheme.betting_method);
  return from_worst_path(in, *execution,
                         core::simulate_worst_path(config, 0, 0, Decimal(0), minimum),
                         config.max_periods);
}

// Same course as hit_rate: build the config, price the first bet from a zero state, then walk the
// all-miss path. The period limit and the cap are passed only when they are switched on and
// positive.
StrategyDispatchResult middle_recovery(const Inputs& in) {
  namespace core = middle_recovery_betting_calculator;
  const auto config = core::build_middle_recovery_config(in.params, in.base_cost, in.bonus,
                                                         positive_period_limit(in.scheme), in.cap,
                                                         in.scheme.math_stop);
  const std::int64_t minimum = minimum_multiplier(in.params);
  const auto execution =
      core::calculate_middle_recovery_execution(config, 0, 0, Decimal(0), minimum);
  if (!execution) return StrategyDispatchResult::invalid(in.scheme.betting_method);
  return from_worst_path(in, *execution,
                         core::simulate_worst_path(config, 0, 0, 0, Decimal(0), minimum),
                         config.max_periods);
}

// Walks the sequence here, period by period, with each period counted as a miss. The walk ends at
// the period limit, at the capital cap or beyond the last allowed index, whichever comes first.
StrategyDispatchResult fibonacci(const Inputs& in) {
  namespace core = scientific_betting_core;
  const auto integer = [&](const char* key, std::int64_t fallback) {
    return betting_values::to_integer(first_truthy(in.params, {key})).value_or(fallback);
  };
  const std::int64_t start = std::clamp<std::int64_t>(integer("start_index", 1), 1, 60);
  // The end of the sequence is never before its start: start 10 with a maximum of 5 gives 10 for
  // both, so the first period can be placed.
  const std::int64_t maximum =
      std::max(start, std::min<std::int64_t>(integer("maximum_index", 20), 60));
  const auto action = core::normalize_fibonacci_action(member(in.params, "miss_action"),
                                                       core::FibonacciAction::前进);
  const json& steps = member(in.params, "miss_steps");
  // Without a period limit the walk takes at most as many periods as the maximum index. This also
  // ends it when the miss action keeps the index from growing.
  const std::int64_t limit = positive_period_limit(in.scheme).value_or(maximum);
  StrategyDispatchResult result{in.scheme.betting_method, Decimal(0), 0, {}, 0, {}, {}};
  Decimal peak(0);
  Decimal profit(0);
  std::int64_t index = start;
  for (std::int64_t period = 0; period < std::max<std::int64_t>(1, limit); ++period) {
    if (index > maximum) {
      result.stop = BettingStop::SequenceLimit;
      break;
    }
    const std::int64_t multiple = core::fibonacci_value(index);
    const Decimal stake = in.base_cost * Decimal(multiple);
    const Decimal capital = betting_core::capital_occupation(profit, stake);
    // The cap is tested before the period is counted, so a stake that does not fit adds nothing to
    // peak, highest multiple or period count.
    if (in.cap && capital > *in.cap) {
      result.stop = BettingStop::MaxCapital;
      break;
    }
    peak = std::max(peak, capital);
    result.highest_multiplier = std::max(result.highest_multiplier, multiple);
    // Profit only falls, as no hit is assumed; the next period's capital is worked out from this
    // running loss.
    profit -= stake;
    ++result.period_count;
    index = core::next_fibonacci_index(index, action, steps);
  }
  const Decimal start_value(core::fibonacci_value(start));
  result.peak_capital = peak.quantize(betting_core::MILLI());
  // Still 0 when the cap refused the very first period; the starting multiple is shown then.
  if (result.highest_multiplier == 0) result.highest_multiplier = core::fibonacci_value(start);
  result.single_period_cost = (in.base_cost * start_value).quantize(betting_core::MILLI());
  // Profit of a hit in the first period: a bonus of 19.6, a cost of 2 and a starting value of 3
  // give 17.6 × 3 = 52.8.
  result.expected_profit =
      ((in.bonus - in.base_cost) * start_value).quantize(betting_core::MILLI());
  return result;
}

// Assumes the first stake is repeated for all periods, so a stake of 10 over 5 periods gives a
// peak of 50. The cap is compared with the single stake, not with that product. The method name
// comes from the calculator, so a scheme stored under the alias is reported under the calculator's
// name.
StrategyDispatchResult target_hits(const Inputs& in) {
  namespace core = scientific_betting_core;
  const auto config = core::build_target_hits_config(in.params, in.base_cost, in.bonus);
  const auto execution =
      core::calculate_target_hits_execution(config, 0, Decimal(0), minimum_multiplier(in.params));
  if (!execution) return StrategyDispatchResult::invalid(in.scheme.betting_method);
  // Without a period limit there must be room for the wanted hits, hence one period per target hit
  // and at least one.
  const std::int64_t periods =
      positive_period_limit(in.scheme).value_or(std::max(1, config.target_hits));
  return {
      core::TARGET_HITS_METHOD,
      (execution->current_stake * Decimal(periods)).quantize(betting_core::MILLI()),
      execution->multiplier,
      in.cap && execution->current_stake > *in.cap ? BettingStop::MaxCapital : BettingStop::None,
      periods,
      execution->current_stake,
      std::max(execution->payout - execution->current_stake, Decimal(0))};
}

// Only the opening bet is priced: its stake is also the peak capital, and the periods are those of
// one stage. A stake above the cap sets the stop but keeps the other figures, so they can still be
// shown.
StrategyDispatchResult layered(const Inputs& in) {
  namespace core = layered_betting_calculator;
  const auto config = core::build_layered_config(in.params, in.base_cost, in.bonus, in.cap);
  const auto execution =
      core::calculate_layered_execution(config, Decimal(0), minimum_multiplier(in.params));
  if (!execution) return StrategyDispatchResult::invalid(in.scheme.betting_method);
  return {in.scheme.betting_method,
          execution->current_stake,
          execution->multiplier,
          config.max_capital && execution->current_stake > *config.max_capital
              ? BettingStop::MaxCapital
              : BettingStop::None,
          config.stage_periods,
          execution->current_stake,
          std::max(execution->payout - execution->current_stake, Decimal(0))};
}

// Plans a whole wave at once. The expected profit is that of the wave, floored at 0, not that of
// its first bet. Peak capital is the largest single stake in the wave, while static_push adds the
// stakes up.
StrategyDispatchResult push_wave(const Inputs& in) {
  namespace core = push_wave_betting_calculator;
  const auto config = core::build_push_wave_config(in.params, in.base_cost, in.bonus, in.cap);
  const auto plan =
      core::calculate_push_wave_start_plan(config, Decimal(0), minimum_multiplier(in.params));
  if (!plan) return StrategyDispatchResult::invalid(in.scheme.betting_method);
  StrategyDispatchResult result{
      in.scheme.betting_method,
      Decimal(0),
      0,
      config.max_capital && plan->start_execution.current_stake > *config.max_capital
          ? BettingStop::MaxCapital
          : BettingStop::None,
      config.wave_periods,
      plan->start_execution.current_stake,
      std::max(plan->wave_profit, Decimal(0))};
  Decimal peak(0);
  for (const auto& execution : plan->executions) {
    result.highest_multiplier = std::max(result.highest_multiplier, execution.multiplier);
    peak = std::max(peak, execution.current_stake);
  }
  result.peak_capital = peak.quantize(betting_core::MILLI());
  return result;
}

// A saved-table field: the default when the key is missing, else its integer.
std::optional<std::int64_t> saved_field(const json& entry, const char* key, std::int64_t fallback) {
  // Only an absent key is defaulted. A key that is present but unreadable gives nothing, and the
  // callers then reject the whole table.
  if (!entry.contains(key)) return fallback;
  return betting_values::to_integer(entry.at(key));
}

}  // namespace betting_strategy_dispatcher_detail

// The match is exact and does not trim, so a name with outer blanks is an unknown method.
std::optional<BettingMethod> method_from_text(const QString& text) {
  for (const auto& name : betting_strategy_dispatcher_detail::METHOD_NAMES) {
    if (text == QString::fromUtf8(name.text)) return name.method;
  }
  return std::nullopt;
}

QString method_text(BettingMethod method) {
  for (const auto& name : betting_strategy_dispatcher_detail::METHOD_NAMES) {
    if (name.method == method) return QString::fromUtf8(name.text);
  }
  return {};
}

// 固定金额 is left out of this list although preview still handles it for schemes that carry it.
const std::vector<BettingMethod>& EDITOR_METHODS() {
  static const std::vector<BettingMethod> methods{
      BettingMethod::普通倍投,     BettingMethod::高级倍投,   BettingMethod::斐波那契倍投,
      BettingMethod::推波倍投,     BettingMethod::命中率倍投, BettingMethod::中挂倍投,
      BettingMethod::目标命中倍投, BettingMethod::层进倍投,   BettingMethod::层进推波};
  return methods;
}

// The period count is 0 here as well, so a caller has to look at the stop first to tell a bad
// configuration from a capital limit that leaves no period.
StrategyDispatchResult StrategyDispatchResult::invalid(const QString& method) {
  return {method, Decimal(0), 0, BettingStop::Invalid, 0, Decimal(0), Decimal(0)};
}

// The root is only remembered; a store is opened on it anew for each load.
BettingStrategyDispatcher::BettingStrategyDispatcher(std::optional<QString> strategy_root)
    : m_strategy_root(std::move(strategy_root)) {}

// An unknown method yields no message here, because dispatch reports it as Invalid. Problems are
// added in a fixed order and do not hide one another.
QStringList BettingStrategyDispatcher::validate_params(const QString& method, const json& params) {
  using namespace betting_strategy_dispatcher_detail;
  QStringList problems;
  const auto kind = method_from_text(method);
  if (!kind) return problems;
  const QString custom_profit_message = QStringLiteral("自定义收益目标不能小于 0");
  // The fallback of 0 makes a missing parameter fail like a zero, negative or unreadable one.
  const auto positive = [&](std::initializer_list<const char*> keys, const char* message) {
    const auto value = integer_for_check(params, keys, 0);
    if (!value || *value <= 0) problems << QString::fromUtf8(message);
  };
  const auto non_negative_profit = [&](const QString& message) {
    if (profit_for_check(params, "target_profit") < Decimal(0)) problems << message;
  };
  switch (*kind) {
    case BettingMethod::目标命中倍投:
      positive({"target_hits", "plan_target_hits"}, "目标命中次数必须大于 0");
      non_negative_profit(QStringLiteral("目标盈利不能小于 0"));
      break;
    case BettingMethod::斐波那契倍投: {
      // The default of 20 matches the one in fibonacci. An unreadable value is reported here,
      // although the preview itself would carry on with 20.
      const auto maximum = integer_for_check(params, {"maximum_index"}, 20);
      if (!maximum || *maximum < 1 || *maximum > 60) {
        problems << QStringLiteral("斐波那契最大序列位必须在 1 至 60 之间");
      }
      break;
    }
    case BettingMethod::层进倍投:
      positive({"stage_periods"}, "每层期数必须大于 0");
      non_negative_profit(custom_profit_message);
      break;
    case BettingMethod::层进推波:
      positive({"wave_periods"}, "每波期数必须大于 0");
      non_negative_profit(custom_profit_message);
      break;
    case BettingMethod::命中率倍投: {
      const Decimal rate = hit_rate_for_check(params);
      if (rate <= Decimal(0) || rate > Decimal(1)) {
        problems << QStringLiteral("目标命中率必须在 1% 到 100% 之间");
      }
      // The target profit counts only in custom mode, so a value left over from that mode is not
      // reported in another.
      if (custom_target_mode(params)) non_negative_profit(custom_profit_message);
      break;
    }
    case BettingMethod::中挂倍投: {
      if (custom_target_mode(params)) non_negative_profit(custom_profit_message);
      const json& lead = member(params, "required_lead_count");
      // A missing or zero lead counts as 1 and passes; an unreadable one counts as 0 and is
      // refused.
      const Decimal count =
          truthy(lead) ? betting_values::to_decimal(lead).value_or(Decimal(0)) : Decimal(1);
      if (count < Decimal(1) || count > Decimal(1000)) {
        problems << QStringLiteral("中数领先挂数必须在 1 到 1000 之间");
      }
      break;
    }
    // The three saved-strategy methods have their tables judged by preview, and 固定金额 falls back to
    // multiple 1, so neither kind needs a check here.
    default:
      break;
  }
  return problems;
}

// Unit stake and base cost must rest on the same frozen count, because bonus and cost are compared
// with each other in the previews. The formula figures in betting_scheme_figures are computed the
// same way and have to change together with these.
Decimal BettingStrategyDispatcher::_get_unit_stake(const betting_scheme::BettingScheme& scheme) {
  return betting_core::amount_unit_stake(scheme.amount_mode, scheme.custom_amount,
                                         scheme.formula_bet_count());
}

Decimal BettingStrategyDispatcher::_get_base_cost(const betting_scheme::BettingScheme& scheme) {
  return betting_core::base_bet_amount(scheme.amount_mode, scheme.custom_amount,
                                       scheme.formula_bet_count());
}

// Each failure gives an empty object: a blank id, no match in the store, another type, content
// that is no object, or an exception. Callers then find no table in it and end up with an Invalid
// preview, so none of them has to tell these cases apart.
json BettingStrategyDispatcher::_load_saved_strategy_content(const QString& strategy_id,
                                                             const QString& expected_type,
                                                             std::int64_t version,
                                                             const QString& content_hash) const {
  if (strategy_id.trimmed().isEmpty()) return json::object();
  try {
    const betting_strategy_store::BettingStrategyStore store(m_strategy_root);
    const auto found = store.get_strategy(strategy_id, version, content_hash);
    if (!found) return json::object();
    // Each method expects its own table layout, so a strategy of another type is refused even when
    // its id matches.
    if (betting_values::to_text(betting_values::member(*found, "strategy_type")) != expected_type) {
      return json::object();
    }
    const json& content = betting_values::member(*found, "content");
    return content.is_object() ? content : json::object();
  } catch (...) {
    // an unreadable store is no saved strategy
    return json::object();
  }
}

// Entries that are not positive integers are skipped, not fatal: [1, 0, "x", 3] becomes 1, 3. Only
// a value that is no array gives nothing, so callers must also check for an empty list.
std::optional<std::vector<std::int64_t>> BettingStrategyDispatcher::_normalize_saved_multipliers(
    const json& raw) {
  if (!raw.is_array()) return std::nullopt;
  std::vector<std::int64_t> multiples;
  for (const json& entry : raw) {
    const auto value = betting_values::to_integer(entry);
    if (value && *value > 0) multiples.push_back(*value);
  }
  return multiples;
}

// One bad entry rejects the whole table. Jumps name rows by their place, so skipping an entry
// would shift the targets of the others.
std::optional<advanced_betting::AdvancedRules>
BettingStrategyDispatcher::_normalize_saved_advanced_rules(const json& raw) {
  using betting_strategy_dispatcher_detail::saved_field;
  if (!raw.is_array() || raw.size() > advanced_betting::MAX_ADVANCED_RULE_COUNT)
    return std::nullopt;
  advanced_betting::AdvancedRules rules;
  std::int64_t place = 0;
  for (const json& entry : raw) {
    ++place;
    if (!entry.is_object()) return std::nullopt;
    const auto round_no = saved_field(entry, "round_no", place);
    const auto multiple = saved_field(entry, "multiplier", 1);
    const auto hit = saved_field(entry, "hit_jump", 1);
    // A row without miss_jump moves on to the next place. The last row therefore has to carry its
    // own: in a table of 3 rows its default would be 4, which the range check below refuses.
    const auto miss = saved_field(entry, "miss_jump", place + 1);
    if (!round_no || !multiple || !hit || !miss) return std::nullopt;
    // Rows must be stored in order, numbered from 1. A multiple of 0 is allowed here, unlike in
    // the push rows.
    if (*round_no != place || *multiple < 0) return std::nullopt;
    // Clamping comes before the cast because a jump such as 4294967297 could wrap to 1 and pass
    // the range check; clamped, it stays far too large and is refused.
    const auto as_int = [](std::int64_t value) {
      return static_cast<int>(std::clamp<std::int64_t>(value, -1, 1'000'000));
    };
    rules.push_back({static_cast<int>(place), Decimal(*multiple), as_int(*hit), as_int(*miss)});
  }
  const int n = static_cast<int>(rules.size());
  // Jumps are checked after all rows are read, since a jump may point ahead. Each target must be
  // one of 1 to n, so following the table cannot leave it.
  for (const auto& rule : rules) {
    if (rule.hit_jump < 1 || rule.hit_jump > n || rule.miss_jump < 1 || rule.miss_jump > n) {
      return std::nullopt;
    }
  }
  return rules;
}

// As strict as the advanced rules: one bad row rejects the table, and sequence must count 1, 2, 3
// without gaps. Multiples have to be positive, as each row stands for a real bet.
std::optional<std::vector<SavedPushRow>> BettingStrategyDispatcher::_normalize_saved_push_rows(
    const json& raw) {
  using betting_strategy_dispatcher_detail::saved_field;
  if (!raw.is_array()) return std::nullopt;
  std::vector<SavedPushRow> rows;
  std::int64_t place = 0;
  for (const json& entry : raw) {
    ++place;
    if (!entry.is_object()) return std::nullopt;
    const auto sequence = saved_field(entry, "sequence", place);
    const auto wave = saved_field(entry, "wave", 1);
    const auto wave_period = saved_field(entry, "wave_period", place);
    const auto multiple = saved_field(entry, "multiplier", 1);
    if (!sequence || !wave || !wave_period || !multiple) return std::nullopt;
    if (*sequence != place || *wave <= 0 || *wave_period <= 0 || *multiple <= 0)
      return std::nullopt;
    rows.push_back({*sequence, *wave, *wave_period, *multiple});
  }
  return rows;
}

// Turns a plain list into rows in which each multiple is a wave of one period: [1, 2, 4] gives
// waves 1, 2 and 3, each with wave period 1. Unlike _normalize_saved_multipliers, a single bad
// entry rejects the list.
std::optional<std::vector<SavedPushRow>> BettingStrategyDispatcher::_push_rows_from_multipliers(
    const json& raw) {
  if (!raw.is_array()) return std::nullopt;
  std::vector<SavedPushRow> rows;
  std::int64_t place = 0;
  for (const json& entry : raw) {
    ++place;
    // A floating-point entry is refused even when it is whole, such as 2.0.
    const auto value = entry.is_number_float() ? std::nullopt : betting_values::to_integer(entry);
    if (!value || *value <= 0) return std::nullopt;
    rows.push_back({place, place, 1, *value});
  }
  return rows;
}

// Version and hash travel with the id, so the store is asked for the very strategy content the
// scheme was tied to, not merely for the id.
json BettingStrategyDispatcher::saved_content(const betting_scheme::BettingScheme& scheme,
                                              const QString& type) const {
  return _load_saved_strategy_content(scheme.saved_strategy_id, type, scheme.saved_strategy_version,
                                      scheme.saved_strategy_hash);
}

// Callers always get a result and need no handler of their own; they have to check its stop
// instead.
StrategyDispatchResult BettingStrategyDispatcher::dispatch(
    const betting_scheme::BettingScheme& scheme) const {
  StrategyDispatchResult result;
  try {
    result = preview(scheme);
  } catch (...) {
    // a preview that cannot be computed (amounts beyond the decimal context,
    // a broken store) is an invalid configuration
    result = StrategyDispatchResult::invalid(scheme.betting_method);
  }
  return result;
}

StrategyDispatchResult BettingStrategyDispatcher::preview(
    const betting_scheme::BettingScheme& scheme) const {
  using namespace betting_strategy_dispatcher_detail;
  namespace store = betting_strategy_store;
  const auto method = method_from_text(scheme.betting_method);
  if (!method) return StrategyDispatchResult::invalid(scheme.betting_method);
  const Decimal unit = _get_unit_stake(scheme);
  // The bonus is computed from the unit stake and the base cost from the whole package, both at
  // multiple 1 and from the same frozen count.
  const Inputs in{
      scheme, scheme.betting_params, _get_base_cost(scheme),
      betting_core::payout_from_star_and_unit_stake(scheme.odds_prize, scheme.star_level, unit),
      capital_cap(scheme)};
  const auto invalid = StrategyDispatchResult::invalid(scheme.betting_method);
  switch (*method) {
    case BettingMethod::固定金额:
      return fixed_amount(in);
    case BettingMethod::普通倍投: {
      // The loaded content is a temporary that lives only to the end of this statement, so the
      // normalizer copies the multiples out within it.
      const auto multiples = _normalize_saved_multipliers(
          member(saved_content(scheme, store::REGULAR_STRATEGY_TYPE), "multipliers"));
      return multiples && !multiples->empty() ? regular(in, *multiples) : invalid;
    }
    case BettingMethod::高级倍投: {
      const auto rules = _normalize_saved_advanced_rules(
          member(saved_content(scheme, store::ADVANCED_STRATEGY_TYPE), "rules"));
      return rules && !rules->empty() ? advanced(in, *rules) : invalid;
    }
    case BettingMethod::推波倍投: {
      const auto rows = _normalize_saved_push_rows(
          member(saved_content(scheme, store::PUSH_STRATEGY_TYPE), "rows"));
      // The check for an empty table is required, not just tidy: static_push reads the first row
      // without looking.
      return rows && !rows->empty() ? static_push(in, *rows) : invalid;
    }
    case BettingMethod::命中率倍投:
      return hit_rate(in);
    case BettingMethod::斐波那契倍投:
      return fibonacci(in);
    case BettingMethod::中挂倍投:
      return middle_recovery(in);
    case BettingMethod::目标命中倍投:
      return target_hits(in);
    case BettingMethod::层进倍投:
      return layered(in);
    case BettingMethod::层进推波:
      return push_wave(in);
  }
  // Each case above returns, so this is reached only by a method that has no case.
  return invalid;
}

}  // namespace betting_strategy_dispatcher
