/*
 * Works out what a scheme costs and pays on the betting account. It settles the debit wallet and
 * the pricing unit, derives the factor between them, puts the live prize on copies of the schemes
 * and estimates the first stake. Conversion and calibration return a reason beside the value, and
 * the value is usable only while that reason is empty. Wallet, unit and account summary are read
 * from the shared access object at each call, so a result holds for the account state of that
 * moment.
 */
#include "界面模块/智能投注/智能投注方案计价.h"

#include "common/错误类型.h"
#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/game_rule_mapping.h"
#include "数据模块/betting_platforms/huizhong_pricing.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_strategy_preparation.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台期号.h"

#include <algorithm>
#include <memory>

namespace 智能投注方案计价_文件 {

const QString kHuizhong = QStringLiteral("huizhong");

QString 方案名(const betting_scheme::BettingScheme& scheme) {
  return scheme.scheme_name.trimmed().isEmpty() ? scheme.scheme_id : scheme.scheme_name;
}

}  // namespace 智能投注方案计价_文件

SmartBettingSchemePricing::SmartBettingSchemePricing(SmartBettingPlatformAccess& access,
                                                     SmartBettingPlatformIssue& issue,
                                                     SmartBettingPricingHooks hooks)
    : m_access(access), m_issue(issue), m_hooks(std::move(hooks)) {}

// While an account is logged in, its platform wins over the one picked on the page, so changing
// the pick does not change the platform of the wallet estimate.
QString SmartBettingSchemePricing::当前平台() const {
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  if (now.logged_in && !now.platform_id.isEmpty()) return now.platform_id;
  return m_hooks.选中平台 ? m_hooks.选中平台() : QString();
}

// The overload copies what it needs from the summary and keeps no pointer, so the pointer has to
// last for this one call only.
PlatformWalletContext debit_wallet_of(const SmartBettingPlatformAccess& access) {
  return debit_wallet_of(access.扣款钱包(), access.账户摘要().get());
}

// Settles the key first, then the label, code and balance that belong to it. Example: nothing
// picked, account currency "cny" and an option with code "CNY" and display name "Yuan" give key
// "cny", label "Yuan", code "CNY" and chosen false.
PlatformWalletContext debit_wallet_of(const QString& picked,
                                      const PlatformAccountSummary* summary) {
  PlatformWalletContext wallet;
  wallet.key = picked.trimmed();
  // Only an explicit pick counts as chosen. A key filled in further down from the currency or a
  // selected option leaves this false, and 换算因子 then refuses to convert on the platform that needs
  // it.
  wallet.chosen = !wallet.key.isEmpty() &&
                  wallet.key.compare(QLatin1String("default"), Qt::CaseInsensitive) != 0;
  // Emptied so that the fallback at the end can tell a label that was found from the struct's
  // preset one.
  wallet.label.clear();
  if (summary) {
    if (wallet.key.isEmpty()) wallet.key = summary->currency.trimmed();
    const auto is_key = [&](const QString& name) {
      return !name.isEmpty() && name.compare(wallet.key, Qt::CaseInsensitive) == 0;
    };
    for (const PlatformCurrencyOption& option : summary->currency_options) {
      // When the key is still empty, a selected option supplies it and the next check matches that
      // same option by its id, so label and code are taken in the same pass.
      if (wallet.key.isEmpty() && option.selected) wallet.key = option.currency_id;
      if (is_key(option.currency_id) || is_key(option.code)) {
        wallet.label = option.display_name.isEmpty() ? option.code : option.display_name;
        wallet.code = option.code;
        break;
      }
    }
    // A balance entry may be named by the wallet's key, label or code, in upper or lower case.
    // Empty names match nothing, so an unnamed entry cannot lend its balance to this wallet. This
    // runs after the option loop because label and code come from there.
    const auto of_wallet = [&](const QString& currency) {
      const QString name = currency.trimmed();
      const auto same = [&](const QString& other) {
        return !other.isEmpty() && name.compare(other, Qt::CaseInsensitive) == 0;
      };
      return !name.isEmpty() && (same(wallet.key) || same(wallet.label) || same(wallet.code));
    };
    bool found = false;
    for (const auto& [currency, balance] : summary->balances_by_currency) {
      if (!of_wallet(currency)) continue;
      wallet.balance = balance;
      found = true;
      // The amount of the same entry; a text that was no number has none.
      for (const auto& [read, amount] : summary->balance_amounts_by_currency) {
        if (read == currency) {
          wallet.amount = amount;
          break;
        }
      }
      break;
    }
    const QString own = summary->currency.trimmed();
    // The summary's single balance is taken only when the account currency is this wallet or is
    // not given; otherwise the wallet would show the money of another one.
    if (!found && (own.isEmpty() || of_wallet(own))) {
      wallet.balance = summary->balance_text;
      wallet.amount = summary->balance_amount;
    } else if (!found) {
      // An answer that gave no balance at all says so ("读取失败") for every
      // wallet; a wallet the answer left out was not returned.
      const bool none_read = summary->balances_by_currency.empty() && !summary->balance_amount;
      wallet.balance = none_read && !summary->balance_text.trimmed().isEmpty()
                           ? summary->balance_text
                           : QStringLiteral("未返回");
    }
  }
  if (wallet.key.isEmpty()) wallet.key = QStringLiteral("default");
  // "default" names no currency, so its code stays empty; another key serves as its own code, so
  // "btc" becomes "BTC" below.
  if (wallet.code.isEmpty() && wallet.key != QLatin1String("default")) wallet.code = wallet.key;
  wallet.code = wallet.code.toUpper();
  if (wallet.label.isEmpty()) {
    wallet.label = wallet.key == QLatin1String("default") ? QStringLiteral("默认币种") : wallet.key;
  }
  return wallet;
}

PlatformWalletContext SmartBettingSchemePricing::钱包() const { return debit_wallet_of(m_access); }

// With no unit set, the struct's preset key and label are returned. A set key is its own label
// until an option with exactly that key and a name that is not blank supplies a better one.
PlatformPricingContext SmartBettingSchemePricing::计价() const {
  PlatformPricingContext pricing;
  const QString key = m_access.计价单位().trimmed();
  if (key.isEmpty()) return pricing;
  pricing.key = key;
  pricing.label = key;
  if (const auto summary = m_access.账户摘要()) {
    for (const PlatformPricingOption& option : summary->pricing_options) {
      if (option.pricing_key == key && !option.display_name.trimmed().isEmpty()) {
        pricing.label = option.display_name;
        break;
      }
    }
  }
  return pricing;
}

bool SmartBettingSchemePricing::余额未知(const QString& balance_text) {
  return is_unknown_balance_text(balance_text);
}

// The factor is the wallet amount of one pricing unit: with 0.5, a stake of 10 units is 5 in the
// wallet. Platforms other than kHuizhong get 1. Each refusal returns factor 0 with a reason, so
// test the reason before multiplying.
PlatformAmountFactor SmartBettingSchemePricing::换算因子(const QString& platform_id) const {
  if (platform_id.trimmed() != 智能投注方案计价_文件::kHuizhong) return {Decimal(1), {}};
  const PlatformWalletContext debit = 钱包();
  if (!m_access.适配器() || !debit.chosen) {
    return {Decimal(0), QStringLiteral("请先明确选择汇众实际扣款钱包。")};
  }
  const auto summary = m_access.账户摘要();
  const TokenPrices prices = summary ? summary->token_prices : TokenPrices{};
  Decimal factor;
  try {
    factor = convert_pricing_amount(Decimal(1), debit.key, 计价().key, prices);
  } catch (const std::exception&) {
    // Missing or unusable prices and arithmetic failures alike.
    return {Decimal(0), QStringLiteral("汇众实时汇率尚未读取完整，请刷新账号后再开启真实投注。")};
  }
  // A conversion can succeed and still give zero or less, which would price a real order at
  // nothing, so it is refused as well.
  if (factor <= Decimal(0)) return {Decimal(0), QStringLiteral("汇众计价换算因子必须大于 0。")};
  return {factor, {}};
}

QString SmartBettingSchemePricing::无对应玩法原因(
    const QString& platform_id, const betting_scheme::BettingScheme& scheme) const {
  const QString platform = platform_id.trimmed();
  const std::optional<PlatformGameMapping> game =
      resolve_platform_game(platform, scheme.lottery_code);
  // An empty result here means that no game was resolved, so an empty reason alone is no proof
  // that the play can be placed.
  if (platform.isEmpty() || !game) return {};
  PlatformRuleQuery query;
  query.play_name = scheme.play_name;
  query.star_level = scheme.star_level;
  // The rule is looked up with the numbers to be executed; the recommended ones step in when the
  // scheme has no separate set.
  query.execution_numbers =
      !scheme.execution_numbers.isEmpty() ? scheme.execution_numbers : scheme.recommended_numbers;
  query.template_id = scheme.template_id;
  query.position_indexes = scheme.position_index_list;
  query.position_name = scheme.position_name;
  const PlatformRuleResolveResult rule = resolve_platform_rule(platform, game, query);
  if (rule.rule) return {};
  const std::shared_ptr<PlatformAdapter> adapter = m_access.适配器();
  const QString name =
      adapter && !adapter->display_name().isEmpty() ? adapter->display_name() : platform;
  return QStringLiteral("方案“%1”：该玩法在%2没有对应的真实投注玩法（%3）")
      .arg(智能投注方案计价_文件::方案名(scheme), name, rule.warning);
}

PlatformExecutionScheme SmartBettingSchemePricing::执行方案(
    const QString& platform_id, const betting_scheme::BettingScheme& scheme) const {
  // A play the platform cannot take is told by name, before any prize is looked for.
  if (const QString missing = 无对应玩法原因(platform_id, scheme); !missing.isEmpty()) {
    return {scheme, missing};
  }
  const PlatformSchemePrize live = m_issue.方案平台奖金(scheme);
  // A prize of zero or less counts as not read. The scheme returned with a reason is the unchanged
  // input with its saved prize, so callers must look at the reason before they use it.
  if (live.prize <= Decimal(0)) {
    return {scheme, QStringLiteral("方案“") + 智能投注方案计价_文件::方案名(scheme) +
                        QStringLiteral("”尚未读取到当前登录账号的实时玩法奖金，请刷新平台账号和玩法"
                                       "规则后再开启真实投注。")};
  }
  betting_scheme::BettingScheme copy = scheme;
  copy.odds_prize = live.prize;
  return {std::move(copy), {}};
}

std::pair<std::vector<betting_scheme::BettingScheme>, QString>
SmartBettingSchemePricing::校准真实方案(
    const QString& platform_id, const std::vector<betting_scheme::BettingScheme>& schemes) const {
  std::vector<betting_scheme::BettingScheme> copies;
  for (const auto& scheme : schemes) {
    PlatformExecutionScheme calibrated = 执行方案(platform_id, scheme);
    // All or nothing: copies already made are dropped, so no caller gets a partly calibrated list.
    if (!calibrated.reason.isEmpty()) return {{}, calibrated.reason};
    copies.push_back(std::move(calibrated.scheme));
  }
  return {std::move(copies), {}};
}

// Builds a preview just to learn the total and the unit stake, then tests those against the
// limits. A preview that throws a standard exception returns its text as the reason, so a failed
// build blocks the order too.
QString SmartBettingSchemePricing::计价最低额阻止原因(
    const QString& platform_id, const betting_scheme::BettingScheme& execution_scheme,
    const PlatformAdapter& adapter, const std::optional<PlatformIssueSnapshot>& issue,
    const std::optional<PlatformRuleCatalogSnapshot>& catalog, qint64 multiple) const {
  if (platform_id.trimmed() != 智能投注方案计价_文件::kHuizhong) return {};
  if (execution_scheme.amount_mode.trimmed().startsWith(QStringLiteral("自定义"))) return {};
  OrderPreviewRequest request;
  request.issue_snapshot = issue;
  request.rule_catalog = catalog;
  request.multiple = std::max<qint64>(1, multiple);
  request.expected_issue_no = issue ? issue->issue_no : QString();
  // The preview must not apply the limits itself: they are tested once, below, on amounts left in
  // the pricing unit by the factor of 1.
  request.enforce_amount_constraints = false;
  request.amount_factor = 1;  // the amounts stay in the pricing unit
  PlatformOrderPreviewSnapshot preview;
  try {
    preview = build_order_preview_snapshot(adapter, execution_scheme, request);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  const PlatformOrderDraft& draft = preview.draft;
  // Without items there is no unit stake to test, so this check raises no objection.
  if (draft.items.empty()) return {};
  const PlatformOrderItemDraft& first = draft.items.front();
  // The total covers the whole draft, while unit stake and rule id are those of the first item.
  return get_real_execution_amount_constraint_block_reason(
      platform_id, execution_scheme.lottery_code, draft.allbetmoney, first.unit_stake,
      {first.rule_id, QString(), execution_scheme.play_name}, execution_scheme.amount_mode);
}

// A missing hook, a multiple below 1 and a standard exception from the hook all give 1, so the
// multiple cannot turn an estimate into zero.
qint64 SmartBettingSchemePricing::首期倍数(const betting_scheme::BettingScheme& scheme) const {
  if (!m_hooks.首期倍数) return 1;
  try {
    return std::max<qint64>(1, m_hooks.首期倍数(scheme));
  } catch (const std::exception&) {
    return 1;
  }
}

qint64 SmartBettingSchemePricing::引擎首期倍数(
    const betting_scheme::BettingScheme& scheme,
    const betting_engine_settings::MultiplierCorrection& correction) {
  namespace prep = betting_strategy_preparation;
  try {
    // The runtime state a start builds, as the engine fills it.
    betting_scheme::BettingScheme copy = scheme;
    betting_engine_records::SchemeRuntimeState state;
    state.scheme_id = copy.scheme_id.trimmed();
    state.position_indices = prep::infer_position_indices(copy);
    state.template_id = copy.template_id;
    state.star_level = copy.star_level;
    state.plan_period = copy.plan_period;
    state.current_numbers = copy.recommended_numbers;
    static const prep::StrategyPreparation preparation;
    // The table is prepared from the fields set above, and the correction is applied to the
    // multiple that the state holds afterwards, so these steps have to keep their order.
    preparation.prepare_strategy_table(copy, state);
    return std::max<qint64>(1, correction.execution_multiplier(state.current_multiplier));
  } catch (const std::exception&) {
    return 1;
  }
}

// Adds base cost times first multiple, in the pricing unit. Costs of 2 and 10 with multiples 3 and
// 1 give 2 × 3 + 10 × 1 = 16.
Decimal SmartBettingSchemePricing::首期金额(
    const std::vector<betting_scheme::BettingScheme>& schemes) const {
  Decimal total(0);
  for (const auto& scheme : schemes) {
    try {
      total += betting_strategy_dispatcher::BettingStrategyDispatcher::_get_base_cost(scheme) *
               Decimal(首期倍数(scheme));
    } catch (const std::exception&) {
      // A scheme whose cost cannot be told is left out of the estimate.
    }
  }
  return total;
}

Decimal SmartBettingSchemePricing::首期钱包金额(
    const std::vector<betting_scheme::BettingScheme>& schemes) const {
  const PlatformAmountFactor factor = 换算因子(当前平台());
  // Zero here means that the amount could not be converted, not that the bets cost nothing.
  if (!factor.reason.isEmpty()) return Decimal(0);
  Decimal total(0);
  for (const auto& scheme : schemes) {
    try {
      // The same sum as 首期金额 with the factor applied per scheme: 16 units at a factor of 0.5 give
      // 8. A scheme whose cost throws is again left out.
      total += betting_strategy_dispatcher::BettingStrategyDispatcher::_get_base_cost(scheme) *
               Decimal(首期倍数(scheme)) * factor.factor;
    } catch (const std::exception&) {
    }
  }
  return total;
}
