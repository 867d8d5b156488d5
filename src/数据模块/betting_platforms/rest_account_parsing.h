#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <utility>
#include <vector>

// Reading a REST platform's balance ("/user/money") and wallet ("/app/base")
// answers into the account summary's texts: the balance, the balances by
// currency, the currency and the wallet options with the selected one. Pure;
// the raw answers stay with the caller.

using CurrencyBalances = std::vector<std::pair<QString, QString>>;

// "" for null or blank; "1,234.5" -> "1234.500" (ties to even); other text
// as it is, trimmed, at most 64 characters.
QString format_balance_text(const PlatformJson& value);
std::vector<PlatformJson> extract_balance_rows(const PlatformJson& answer);
QString extract_balance_text(const PlatformJson& answer);
CurrencyBalances extract_balance_by_currency(const PlatformJson& answer);
// The first of unit, currency, unitname, unit_name, currencyname, currency_name.
QString extract_currency_text(const PlatformJson& answer);
std::vector<PlatformCurrencyOption> extract_currency_options(const PlatformJson& base_answer,
                                                             const PlatformJson& balance_answer);
// The first option matching the preferred code by id, code or name becomes
// the only selected one; no match changes nothing. True when one matched.
bool apply_preferred_currency_selection(std::vector<PlatformCurrencyOption>& options,
                                        const QString& preferred);
// Each option's balance, found under any of its keys, copied to all of them.
void alias_currency_balances(CurrencyBalances& balances,
                             const std::vector<PlatformCurrencyOption>& options);
QString balance_of_option(const CurrencyBalances& balances, const PlatformCurrencyOption& option);
