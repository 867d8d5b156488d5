/*
 * Gathers the problems of a scheme as user-readable sentences instead of stopping at the first.
 * Field checks come first, then the method's parameters, then a trial dispatch, and last the first
 * stake against the capital limit. The last two need helpers from the context and are skipped
 * without them. The list version runs this for enabled schemes only; an empty result means that no
 * problem was found.
 */
#include "数据模块/betting_start_checks.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_cycle_bounds.h"

namespace betting_start_checks {

using betting_scheme::BettingScheme;

QStringList validate_scheme_for_start(const BettingScheme& scheme,
                                      const StartCheckContext& context) {
  QStringList problems;
  const Decimal zero(0);
  // Either recommended numbers or a template is enough; only a scheme with neither is refused.
  if (scheme.recommended_numbers.trimmed().isEmpty() && scheme.template_id.trimmed().isEmpty()) {
    problems << QStringLiteral("缺少推荐号码或出号模板，无法生成投注内容。");
  }
  if (scheme.bet_count <= 0) problems << QStringLiteral("注数必须大于 0。");
  if (scheme.plan_period <= 0) problems << QStringLiteral("换号期数必须大于 0。");
  if (scheme.odds_prize <= zero) problems << QStringLiteral("平台赔率奖金必须大于 0。");
  // A limit is checked only while its switch is on, so a leftover value behind a switched-off
  // limit does not block the start.
  if (scheme.max_period_enabled && scheme.max_period <= 0) {
    problems << QStringLiteral("最大追投期数必须大于 0。");
  }
  if (scheme.max_capital_enabled && scheme.max_capital <= zero) {
    problems << QStringLiteral("最大本金启用时必须大于 0。");
  }
  if (scheme.stop_loss_enabled && scheme.stop_loss <= zero) {
    problems << QStringLiteral("亏损上限启用时必须大于 0。");
  }
  if (scheme.max_consecutive_miss_enabled && scheme.max_consecutive_miss <= 0) {
    problems << QStringLiteral("连续未中重算启用时必须大于 0。");
  }
  // This is the stake from the frozen formula count, the same one the dispatcher prices its
  // previews with.
  if (betting_strategy_dispatcher::BettingStrategyDispatcher::_get_unit_stake(scheme) <= zero) {
    problems << QStringLiteral("单注金额必须大于 0。");
  }
  if (betting_core::is_custom_amount_mode(scheme.amount_mode) && scheme.star_level != 5) {
    problems << QStringLiteral("自定义金额暂仅开放五星方案；其他星级请使用预设元角分厘金额。");
  }
  problems << betting_strategy_dispatcher::BettingStrategyDispatcher::validate_params(
      scheme.betting_method, scheme.betting_params);
  if (context.dispatcher != nullptr || context.dispatch) {
    // The dispatcher's own dispatch turns exceptions into an Invalid result; the catch is for the
    // replacement function.
    try {
      const betting_strategy_dispatcher::StrategyDispatchResult result =
          context.dispatch ? context.dispatch(scheme) : context.dispatcher->dispatch(scheme);
      const QString method = scheme.betting_method.trimmed();
      if (result.stop == BettingStop::Invalid) {
        if (method == QStringLiteral("推波倍投") || method == QStringLiteral("普通倍投") ||
            method == QStringLiteral("高级倍投")) {
          problems
              << method +
                     QStringLiteral(
                         "必须先选择已保存策略，请在「方案设定」中选择策略或先到倍投计算器保存。");
        } else {
          problems << QStringLiteral(
              "倍投策略参数无效，请重新检查收益目标、赔率、金额和风控条件。");
        }
      } else if (result.period_count <= 0) {
        // Reached when the method is valid but no period fits, for example when the first saved
        // push row already costs more than the capital limit.
        problems << QStringLiteral("倍投策略没有可执行档位，请调高最大本金或降低首期投入。");
      }
    } catch (const std::exception& error) {
      problems << QStringLiteral("倍投策略无法计算：") + QString::fromUtf8(error.what());
    }
  }
  if (scheme.max_capital_enabled && scheme.max_capital > zero && context.first_multiple) {
    // The preview may refresh numbers and bet count, so it works on a copy. The base cost below
    // must be read from that copy after the call.
    BettingScheme preview = scheme;
    const std::int64_t first = context.first_multiple(preview);
    const Decimal first_bet =
        betting_strategy_dispatcher::BettingStrategyDispatcher::_get_base_cost(preview) *
        Decimal(context.correction.execution_multiplier(first));
    // A first stake equal to the limit passes: base cost 2 at a corrected multiple of 10 is 20,
    // accepted for a limit of 20 and refused for 19.
    if (first_bet > scheme.max_capital) {
      problems << QStringLiteral("首期投入 ") + 金额文本(first_bet) +
                      QStringLiteral(" 元已经超过最大本金 ") + 金额文本(scheme.max_capital) +
                      QStringLiteral(" 元。");
    }
  }
  return problems;
}

QStringList validate_schemes_for_start(const std::vector<BettingScheme>& schemes,
                                       const StartCheckContext& context) {
  QStringList problems;
  int number = 0;
  for (const BettingScheme& scheme : schemes) {
    if (!scheme.enabled) {
      continue;
    }
    // Disabled schemes take no number: with off, on, off, on, an unnamed last scheme is 方案2.
    ++number;
    const QString name = scheme.scheme_name.trimmed().isEmpty()
                             ? QStringLiteral("方案%1").arg(number)
                             : scheme.scheme_name.trimmed();
    for (const QString& problem : validate_scheme_for_start(scheme, context)) {
      problems << QStringLiteral("「") + name + QStringLiteral("」") + problem;
    }
  }
  // Having nothing to run is a problem of its own, so an empty list also proves that some scheme
  // is enabled.
  if (number == 0) {
    return {QStringLiteral("当前没有已启用的投注方案。")};
  }
  return problems;
}

}  // namespace betting_start_checks
