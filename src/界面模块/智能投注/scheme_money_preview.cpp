/*
 * Works out the money texts the scheme editor shows for a scheme that has not started: a summary
 * line and, for four of the methods, the outputs of that method's panel. compute_money_preview
 * prices one multiple, lets the dispatcher work out the next period and then fills at most one
 * panel through the calculator of the chosen method. The panel helpers pass zeros for progress, so
 * their figures belong to the start of a round. No state is kept between calls. Exceptions turn
 * into texts, and each panel catches its own, so a failing panel does not cost the summary.
 */
#include "界面模块/智能投注/scheme_money_preview.h"

#include "common/金额文本.h"
#include "数据模块/betting_core.h"
#include "数据模块/betting_values.h"
#include "数据模块/hit_rate_betting_calculator.h"
#include "数据模块/layered_betting_calculator.h"
#include "数据模块/middle_recovery_betting_calculator.h"
#include "数据模块/push_wave_betting_calculator.h"

#include <algorithm>
#include <utility>

namespace scheme_money_preview_cpp {

using betting_scheme::BettingScheme;
using json = nlohmann::ordered_json;
namespace dispatcher = betting_strategy_dispatcher;

const QString kBlank = QStringLiteral("    ");
// Stands in for a figure that could not be worked out, so that no number is shown for it.
const QString kDash = QStringLiteral("-");

QString yuan(const Decimal& amount) { return 金额文本(amount) + QStringLiteral(" 元"); }
QString times(std::int64_t multiple) { return QString::number(multiple) + QStringLiteral(" 倍"); }

// A whole-number parameter; missing, 0 or unreadable gives `fallback`.
std::int64_t given_integer(const json& params, const char* key, std::int64_t fallback) {
  // The zero test after the conversion also sends a value that converts to 0 to the fallback. A
  // negative number is returned as it is, so a caller that needs a positive one has to clamp it.
  const auto value = betting_values::to_integer(betting_values::first_truthy(params, {key}));
  return value && *value != 0 ? *value : fallback;
}

// Hands the capital on without looking at its size; only the tick decides whether there is a
// limit.
std::optional<Decimal> ticked_capital(const BettingScheme& scheme) {
  if (scheme.max_capital_enabled) return scheme.max_capital;
  return std::nullopt;
}

// The layered and push-wave previews count the capital only when positive.
std::optional<Decimal> positive_ticked_capital(const BettingScheme& scheme) {
  return dispatcher::capital_cap(scheme);
}

scheme_money_preview::HitRateOutputs hit_rate_outputs(const BettingScheme& scheme,
                                                      const Decimal& cost) {
  namespace core = hit_rate_betting_calculator;
  try {
    const Decimal bonus = scheme_money_preview::single_bonus_for_scheme(scheme);
    // The ticked maximum sets the period limit; without it the plan's own period count does.
    const std::optional<std::int64_t> periods =
        scheme.max_period_enabled ? scheme.max_period : std::int64_t{scheme.plan_period};
    const auto config = core::build_hit_rate_config(scheme.betting_params, cost, bonus, periods,
                                                    ticked_capital(scheme), scheme.math_stop);
    const auto execution = core::calculate_hit_rate_execution(
        config, 0, 0, Decimal(0), dispatcher::minimum_multiplier(scheme.betting_params));
    scheme_money_preview::HitRateOutputs out;
    out.target_profit = yuan(config.target_profit);
    // The target profit comes from the config alone, so it is shown even when no execution is
    // possible; only multiple and stake become dashes.
    if (!execution) {
      out.next_multiple = out.next_stake = kDash;
      out.note = QStringLiteral("当前奖金必须大于单倍投入，否则命中后仍无法形成有效收益目标。");
    } else {
      out.next_multiple = times(execution->multiplier);
      out.next_stake = yuan(execution->current_stake);
      out.note = QStringLiteral(
          "倍投会按目标盈利和目标命中率自动计算；最大期数、最大本金和数学不可达由下方风控条件触发"
          "本轮重算。");
    }
    return out;
  } catch (...) {
    // Filled by position as target profit, multiple, stake and note, so a change in the order of
    // the struct's members has to be followed here.
    return {kDash, kDash, kDash,
            QStringLiteral("命中率倍投预览暂时无法计算，请检查金额、奖金和目标参数。")};
  }
}

scheme_money_preview::MiddleRecoveryOutputs middle_recovery_outputs(const BettingScheme& scheme,
                                                                    const Decimal& cost) {
  namespace core = middle_recovery_betting_calculator;
  // Declared outside the try because the catch block resets and refills the same object.
  scheme_money_preview::MiddleRecoveryOutputs out;
  try {
    const Decimal bonus = scheme_money_preview::single_bonus_for_scheme(scheme);
    // A missing or zero cycle becomes 30 and a negative one is raised to 1, so 0 gives 30 and -5
    // gives 1.
    const std::int64_t cycle =
        std::max<std::int64_t>(1, given_integer(scheme.betting_params, "cycle_periods", 30));
    std::int64_t limit = cycle;
    // The ticked maximum can only shorten the cycle: a cycle of 30 with a maximum of 20 gives a
    // limit of 20, with a maximum of 50 it stays 30. A maximum of 0 or less is ignored.
    if (scheme.max_period_enabled && scheme.max_period > 0) {
      limit = std::min(cycle, scheme.max_period);
    }
    const auto config = core::build_middle_recovery_config(
        scheme.betting_params, cost, bonus, limit, ticked_capital(scheme), scheme.math_stop);
    // The order is fixed by the data: the hit target comes first, the profit goal is worked out
    // for that target, and the remaining hits need both.
    const std::int64_t target = core::target_hits_for_progress(0, config.required_lead_count);
    const Decimal goal = core::target_profit_for(config, target);
    const std::int64_t remaining = core::remaining_hits_needed(target, 0, Decimal(0), goal);
    const auto execution = core::calculate_middle_recovery_execution(
        config, 0, 0, Decimal(0), dispatcher::minimum_multiplier(scheme.betting_params));
    out.automatic_basis = QStringLiteral("%1期内已中次数 > 已挂次数").arg(cycle);
    out.needed_hits = QString::number(target) + QStringLiteral(" 次");
    out.remaining_hits = QString::number(remaining) + QStringLiteral(" 次");
    if (!execution) {
      out.next_multiple = out.next_stake = kDash;
      out.note = QStringLiteral("当前奖金必须大于单倍投入，否则中挂回补无法形成有效自动倍投。");
    } else {
      out.next_multiple = times(execution->multiplier);
      out.next_stake = yuan(execution->current_stake);
      out.note = QStringLiteral(
                     "默认周期为30期，当前为%1期；周期内中大于挂且收益目标达标后，本轮归档并重新"
                     "计算。")
                     .arg(cycle);
    }
  } catch (...) {
    // Throws away what was filled before the exception. That also leaves automatic_basis empty,
    // which tells the panel to keep the basis it already shows.
    out = {};
    out.needed_hits = out.remaining_hits = out.next_multiple = out.next_stake = kDash;
    out.note = QStringLiteral("中挂倍投预览暂时无法计算，请检查金额、奖金和收益目标。");
  }
  return out;
}

// The first period of a layered or push-wave cycle: level 1, period 1 of
// `periods`, and the first stake when there is one.
struct StageTexts {
  // Plain character pointers let the text tables below be constexpr; stage_outputs converts them
  // with fromUtf8 when it needs them.
  const char* missing;  // no executable first period
  const char* ready;
  const char* failed;
};

// The frame shared by the layered and push-wave panels. `compute` returns a pair: the periods of
// one stage and an optional first execution. It is called inside the try, so an exception from
// building the config or reading the bonus also ends in the `failed` text.
template <class Compute>
scheme_money_preview::StageOutputs stage_outputs(const StageTexts& texts, Compute compute) {
  try {
    const auto [periods, first] = compute();
    scheme_money_preview::StageOutputs out;
    out.stage = QStringLiteral("1 层");
    out.progress = QStringLiteral("1 / %1 期").arg(periods);
    // Stage and progress are already set here and stay visible without an execution; with 5
    // periods the progress reads "1 / 5 期".
    if (!first) {
      out.next_multiple = out.next_stake = kDash;
      out.note = QString::fromUtf8(texts.missing);
    } else {
      out.next_multiple = times(first->multiplier);
      out.next_stake = yuan(first->current_stake);
      out.note = QString::fromUtf8(texts.ready);
    }
    return out;
  } catch (...) {
    return {kDash, kDash, kDash, kDash, QString::fromUtf8(texts.failed)};
  }
}

scheme_money_preview::StageOutputs layered_outputs(const BettingScheme& scheme,
                                                   const Decimal& cost) {
  namespace core = layered_betting_calculator;
  static constexpr StageTexts texts = {
      "当前奖金必须大于单倍投入，否则层进倍投无法形成有效收益目标。",
      "达到目标盈利后本轮重算；本层期数跑完仍未达标会自动升层，投注记录和全局账本继续保留。",
      "层进倍投预览暂时无法计算，请检查金额、奖金、目标盈利和每层期数。"};
  // Capturing by reference works because stage_outputs runs the lambda before it returns and does
  // not keep it.
  return stage_outputs(texts, [&] {
    const auto config = core::build_layered_config(
        scheme.betting_params, cost, scheme_money_preview::single_bonus_for_scheme(scheme),
        positive_ticked_capital(scheme));
    return std::pair{
        config.stage_periods,
        core::calculate_layered_execution(config, Decimal(0),
                                          dispatcher::minimum_multiplier(scheme.betting_params))};
  });
}

scheme_money_preview::StageOutputs push_wave_outputs(const BettingScheme& scheme,
                                                     const Decimal& cost) {
  namespace core = push_wave_betting_calculator;
  static constexpr StageTexts texts = {
      "当前奖金必须大于单倍投入，且命中返奖需要足够滚入下一期。",
      "达到目标盈利后本轮重算；中后返奖滚入本波下一期，挂后进入下一层重新起步。",
      "层进推波预览暂时无法计算，请检查金额、奖金、目标盈利和每波期数。"};
  return stage_outputs(texts, [&] {
    const auto config = core::build_push_wave_config(
        scheme.betting_params, cost, scheme_money_preview::single_bonus_for_scheme(scheme),
        positive_ticked_capital(scheme));
    const auto plan = core::calculate_push_wave_start_plan(
        config, Decimal(0), dispatcher::minimum_multiplier(scheme.betting_params));
    // Only the first execution of the start plan is passed on, which gives stage_outputs the same
    // shape as the layered method; an empty plan stays empty.
    return std::pair{config.wave_periods,
                     plan ? std::optional(plan->start_execution) : std::nullopt};
  });
}

}  // namespace scheme_money_preview_cpp

namespace scheme_money_preview {

bool is_fixed_strategy_method(const QString& method) {
  using betting_strategy_dispatcher::BettingMethod;
  // The text is read by the dispatcher's own parser, so the editor and the dispatch sort a method
  // name in the same way.
  const auto kind = betting_strategy_dispatcher::method_from_text(method);
  return kind == BettingMethod::普通倍投 || kind == BettingMethod::高级倍投 ||
         kind == BettingMethod::推波倍投;
}

std::optional<QString> fixed_strategy_selection_error(const betting_scheme::BettingScheme& scheme) {
  // An id made only of spaces counts as no selection. Methods without a fixed table never get this
  // error.
  if (!is_fixed_strategy_method(scheme.betting_method) ||
      !scheme.saved_strategy_id.trimmed().isEmpty()) {
    return std::nullopt;
  }
  // The marker %1 occurs twice, and the single arg call replaces both.
  return QStringLiteral(
             "请先选择已保存的%1策略；如果还没有保存，请点击「去%1计算器设置」进入倍投计算器生成并"
             "保存。")
      .arg(scheme.betting_method);
}

// Uses the same unit stake that compute_money_preview multiplies into the cost, so payout and cost
// rest on one base.
Decimal single_bonus_for_scheme(const betting_scheme::BettingScheme& scheme) {
  return betting_core::payout_from_star_and_unit_stake(
      scheme.odds_prize, scheme.star_level,
      betting_strategy_dispatcher::BettingStrategyDispatcher::_get_unit_stake(scheme));
}

// Returns early with a summary alone when no strategy is selected, the dispatch throws, the
// parameters are invalid or no period can be played. The panels are then left unset.
MoneyPreview compute_money_preview(
    const betting_scheme::BettingScheme& preview,
    const betting_strategy_dispatcher::BettingStrategyDispatcher& strategy) {
  using namespace scheme_money_preview_cpp;
  MoneyPreview out;
  Decimal cost;
  betting_strategy_dispatcher::StrategyDispatchResult result;
  try {
    // The cost of one multiple is the unit stake times the number of bets: a stake of 0.2 on 10
    // bets costs 2.
    cost = betting_strategy_dispatcher::BettingStrategyDispatcher::_get_unit_stake(preview) *
           Decimal(preview.formula_bet_count());
    const QString head = QStringLiteral("单倍投入：%1").arg(yuan(cost));
    // Tested before the dispatch, so that a strategy not yet selected is named as the reason along
    // with the cost already known.
    if (const auto missing = fixed_strategy_selection_error(preview)) {
      out.summary = head + kBlank + *missing;
      return out;
    }
    result = strategy.dispatch(preview);
  } catch (...) {
    out.summary = QStringLiteral("资金预览：请检查注数、金额、奖金和倍投参数");
    return out;
  }
  const QString head = QStringLiteral("单倍投入：%1").arg(yuan(cost));
  // Has to come before the period count, whose text would put the blame on stake or capital
  // instead of on the parameters.
  if (result.stop == BettingStop::Invalid) {
    out.summary = head + kBlank + QStringLiteral("投注策略参数需检查");
    return out;
  }
  if (result.period_count <= 0) {
    out.summary = head + kBlank + QStringLiteral("没有可执行档位，请调低投入或放宽本金");
    return out;
  }
  const Decimal& stake = result.single_period_cost;
  std::int64_t multiple = 1;
  // The multiple is worked back from the stake: 6 at a cost of 2 gives 3. A zero cost skips the
  // division, a quotient without an integer value counts as 1, and a smaller result is raised to
  // 1.
  if (!cost.is_zero()) {
    const auto whole = (stake / cost).to_int64();
    multiple = std::max<std::int64_t>(1, whole.value_or(1));
  }
  const QString next = head + kBlank + QStringLiteral("下一期投入：%1").arg(yuan(stake)) + kBlank +
                       QStringLiteral("下一期倍数：%1").arg(times(multiple));
  const json& params = preview.betting_params;
  using betting_strategy_dispatcher::BettingMethod;
  const auto kind = betting_strategy_dispatcher::method_from_text(preview.betting_method);
  if (kind == BettingMethod::命中率倍投) {
    out.summary = next + kBlank + QStringLiteral("本轮边界：按下方风控条件重算");
    out.hit_rate = hit_rate_outputs(preview, cost);
  } else if (kind == BettingMethod::中挂倍投) {
    out.summary =
        next + kBlank + QStringLiteral("本轮边界：按中挂周期、收益目标和下方风控条件重算");
    out.middle_recovery = middle_recovery_outputs(preview, cost);
  } else if (kind == BettingMethod::目标命中倍投) {
    // This method has no output panel, so its target goes into the summary; a missing or zero
    // target reads as 1.
    out.summary = next + kBlank +
                  QStringLiteral("目标命中：%1 次").arg(given_integer(params, "target_hits", 1)) +
                  kBlank + QStringLiteral("无内部固定总期数");
  } else if (kind == BettingMethod::层进倍投) {
    out.summary = next + kBlank +
                  QStringLiteral("每组期数：%1 期").arg(given_integer(params, "stage_periods", 1)) +
                  kBlank + QStringLiteral("本轮边界：成功组和收益双达标或触发硬风控");
    out.layered = layered_outputs(preview, cost);
  } else if (kind == BettingMethod::层进推波) {
    out.summary = next + kBlank +
                  QStringLiteral("每波期数：%1 期").arg(given_integer(params, "wave_periods", 1)) +
                  kBlank + QStringLiteral("推进：已结算返奖滚入，挂后有限重试");
    out.push_wave = push_wave_outputs(preview, cost);
  } else {
    // Fixed tables end up here, as does any method not matched above. Their whole run is known
    // beforehand, so the line gives the highest multiple, the peak capital and the number of
    // periods instead of the next multiple.
    out.summary = head + kBlank + QStringLiteral("下一期投入：%1").arg(yuan(stake)) + kBlank +
                  QStringLiteral("最高倍数：%1").arg(times(result.highest_multiplier)) + kBlank +
                  QStringLiteral("最坏本金占用：%1").arg(yuan(result.peak_capital)) + kBlank +
                  QStringLiteral("推演：%1 期").arg(result.period_count);
    // The capital limit cut the run short but left at least one period, since an empty run has
    // already returned above.
    if (result.stop == BettingStop::MaxCapital) {
      out.summary += kBlank + QStringLiteral("已按最大本金截断");
    }
  }
  return out;
}

}  // namespace scheme_money_preview
