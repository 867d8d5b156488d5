#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Huizhong's money rules, without adapter state: the pricing unit chosen
// apart from the debit wallet with live token prices, the minimum order in a
// wallet, the debit wallet's token id, and the live "solo" flag of a
// five-star order computed from the platform's odds.

using TokenPrices = std::vector<std::pair<QString, QString>>;  // upper-cased key -> price

inline constexpr const char* HUIZHONG_COIN_BASE_PRICING_KEY = "__coin_base__";
inline constexpr qsizetype HUIZHONG_GZIP_BET_NUMBERS_THRESHOLD = 10240;

struct HuizhongPricingContext {
  std::vector<PlatformPricingOption> options;
  TokenPrices token_prices;
};
// From the "/app/tokens_price" answer (none when it was not read) and the
// wallets of "/app/base".
HuizhongPricingContext huizhong_pricing_context(const std::optional<PlatformJson>& prices_answer,
                                                const std::vector<PlatformCurrencyOption>& wallets);

// Throws 无效值错误 "汇众实时换算率尚未读取完整。" when a needed price is missing.
Decimal convert_pricing_amount(const Decimal& amount, const QString& selected_wallet_key,
                               const QString& pricing_key, const TokenPrices& token_prices);
// Throws 无效值错误 "汇众当前钱包换算率尚未读取。".
Decimal minimum_wallet_amount(const QString& wallet_key, const TokenPrices& token_prices);

// The token id of the selected wallet when its balance covers the amount.
std::optional<QString> select_submit_token_id(const PlatformJson& money_answer,
                                              const Decimal& required_amount,
                                              const QString& selected_wallet_key);

// Depth first, an object before its children: the object whose "id" (else
// "rule_id") is the rule id.
std::optional<PlatformJson> find_rule_payload(const PlatformJson& data, const QString& rule_id);
// The positive numbers of a "|"-separated text.
std::vector<Decimal> pipe_decimals(const PlatformJson& value);
// True: solo; false: not; none: the odds or amounts do not allow deciding.
std::optional<bool> calculate_live_solo_flag(const PlatformJson& rule, const PlatformJson& entry,
                                             const PlatformJson& account_mode);

// A decimal read from a JSON number or text; none when unreadable.
std::optional<Decimal> json_decimal(const PlatformJson& value);
// Integral values as JSON integers, others as JSON fractions.
PlatformJson canonical_decimal_json(const Decimal& value);
// Integral values without a point, others without trailing zeros.
Decimal canonical_decimal(const Decimal& value);
