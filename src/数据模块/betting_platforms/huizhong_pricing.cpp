/*
 * Turns the platform's price answer and wallet list into a price table with the pricing choices,
 * and works out order amounts from it. huizhong_pricing_context fills the table;
 * convert_pricing_amount and minimum_wallet_amount read prices back from it and throw when one
 * they need is missing, so the context has to be built first. The other functions work on JSON
 * alone: one picks the token to debit by balance, others find a rule and decide its solo flag from
 * odds and stakes. No state is kept between calls, and amounts are reckoned in Decimal, with the
 * rounding direction given at each cut.
 */
#include "数据模块/betting_platforms/huizhong_pricing.h"

#include "common/错误类型.h"
#include "数据模块/betting_platforms/platform_transport.h"

namespace huizhong_pricing {

// Only the wanted key is trimmed and upper-cased, so the table must already hold upper-case keys
// or the entry is not found. A price that is unreadable, zero or negative counts as none, which
// lets callers divide by the result without a zero check.
std::optional<Decimal> price_of(const TokenPrices& prices, const QString& key) {
  const QString wanted = key.trimmed().toUpper();
  for (const auto& [k, v] : prices) {
    if (k == wanted) {
      if (std::optional<Decimal> price = Decimal::try_parse(v); price && *price > Decimal(0)) {
        return price;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Replaces the value of an existing key in place, so a key occurs once and price_of, which stops
// at its first match, sees the latest price. The comparison is exact: callers pass the key
// upper-cased.
void put(TokenPrices& prices, const QString& key, const QString& value) {
  for (auto& entry : prices) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  prices.emplace_back(key, value);
}

const Decimal& four_places() {
  static const Decimal quantum = Decimal::parse("0.0001");
  return quantum;
}

const Decimal& three_places() {
  static const Decimal quantum = Decimal::parse("0.001");
  return quantum;
}

}  // namespace huizhong_pricing

namespace hp = huizhong_pricing;

std::optional<Decimal> json_decimal(const PlatformJson& value) {
  if (value.is_number_integer()) {
    return Decimal(value.get<qint64>());
  }
  if (value.is_number_unsigned()) {
    return Decimal(value.get<std::uint64_t>());
  }
  // A double that Decimal cannot take ends as none instead of an exception, so a single bad price
  // does not stop the reading of the others.
  if (value.is_number_float()) {
    try {
      return Decimal::from_double(value.get<double>());
    } catch (const DecimalError&) {
      return std::nullopt;
    }
  }
  if (value.is_string()) {
    return Decimal::try_parse(QString::fromStdString(value.get<std::string>()).trimmed());
  }
  return std::nullopt;
}

Decimal canonical_decimal(const Decimal& value) {
  // A whole value is brought to exponent 0: 5.00 becomes 5 and 1E+2 becomes 100.
  // canonical_decimal_json relies on this when it tests the exponent.
  if (value == value.to_integral(DecimalRounding::Down)) {
    return value.to_integral(DecimalRounding::Down).quantize(Decimal(1));
  }
  // Drop trailing zeros of the fraction.
  QString text = value.to_qstring();
  // Text with an exponent is left alone, because chopping zeros there would change the number:
  // "1.5E-10" would turn into "1.5E-1". The loop cannot reach the point, since a value that is not
  // whole has a non-zero digit after it: 0.2500 stops at 0.25.
  if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('E'))) {
    while (text.endsWith(QLatin1Char('0'))) {
      text.chop(1);
    }
    return Decimal::parse(text);
  }
  return value;
}

PlatformJson canonical_decimal_json(const Decimal& value) {
  const Decimal canonical = canonical_decimal(value);
  if (canonical.exponent() >= 0) {
    // A whole number too large for int64 falls through and is written as a double.
    if (std::optional<std::int64_t> integer = canonical.to_int64()) {
      return PlatformJson(*integer);
    }
  }
  return PlatformJson(canonical.to_double());
}

HuizhongPricingContext huizhong_pricing_context(
    const std::optional<PlatformJson>& prices_answer,
    const std::vector<PlatformCurrencyOption>& wallets) {
  HuizhongPricingContext context;
  // Without a usable answer the context stays empty, without even the coin-base option.
  if (!prices_answer || !prices_answer->is_object()) {
    return context;
  }
  const auto data = prices_answer->find("data");
  if (data == prices_answer->end() || !data->is_object()) {
    return context;
  }
  for (auto it = data->begin(); it != data->end(); ++it) {
    // Entries whose price is unreadable or not above zero are left out, so a wallet with that id
    // gets no pricing option below.
    if (std::optional<Decimal> price = json_decimal(it.value()); price && *price > Decimal(0)) {
      hp::put(context.token_prices, QString::fromStdString(it.key()).trimmed().toUpper(),
              price->to_qstring());
    }
  }
  // The coin-base option comes first and is the only one preselected; it has no currency id, and
  // convert_pricing_amount returns amounts unchanged for its key.
  PlatformPricingOption coin;
  coin.pricing_key = QLatin1String(HUIZHONG_COIN_BASE_PRICING_KEY);
  coin.display_name = QStringLiteral("币本位");
  coin.selected = true;
  coin.source = QStringLiteral("huizhong_web_contract");
  context.options.push_back(coin);
  // Wallet ids are looked up in this copy, because the loop adds wallet codes to the table.
  // Without it, a code stored for one wallet could be taken for the id of a later one.
  const TokenPrices by_id = context.token_prices;
  for (const PlatformCurrencyOption& wallet : wallets) {
    const QString code =
        (!wallet.code.trimmed().isEmpty() ? wallet.code : wallet.display_name).trimmed().toUpper();
    if (code == QLatin1String("TRX")) {
      continue;
    }
    const std::optional<Decimal> price = hp::price_of(by_id, wallet.currency_id);
    if (!price) {
      continue;
    }
    PlatformPricingOption option;
    option.pricing_key = wallet.currency_id.trimmed();
    option.currency_id = wallet.currency_id.trimmed();
    option.code = code;
    option.display_name = code == QLatin1String("USDT")  ? QStringLiteral("美金")
                          : code == QLatin1String("CNY") ? QStringLiteral("人民币")
                          : !code.isEmpty()              ? code
                                                         : option.currency_id;
    option.source = QStringLiteral("/app/tokens_price");
    context.options.push_back(option);
    if (!code.isEmpty()) {
      // The price is stored under the code as well as the id, so later lookups work with either.
      // With id "7" and code "USDT", both keys then give the same price; a price the answer itself
      // listed under the code is replaced.
      hp::put(context.token_prices, code, price->to_qstring());
    }
  }
  return context;
}

Decimal convert_pricing_amount(const Decimal& amount, const QString& selected_wallet_key,
                               const QString& pricing_key, const TokenPrices& token_prices) {
  const QString wallet = selected_wallet_key.trimmed().toUpper();
  const QString pricing = pricing_key.trimmed().toUpper();
  // These cases return before any lookup, so they work with an empty table and never throw.
  if (pricing.isEmpty() ||
      pricing == QString::fromLatin1(HUIZHONG_COIN_BASE_PRICING_KEY).toUpper() ||
      pricing == wallet) {
    return amount;
  }
  const std::optional<Decimal> pricing_price = hp::price_of(token_prices, pricing);
  const std::optional<Decimal> wallet_price = hp::price_of(token_prices, wallet);
  if (!pricing_price || !wallet_price) {
    throw 无效值错误(QStringLiteral("汇众实时换算率尚未读取完整。"));
  }
  // Both prices are in the same unit, so their quotient converts from pricing unit to wallet unit:
  // 10 at a pricing price of 7 and a wallet price of 2 gives 10 * 7 / 2 = 35. The result is not
  // rounded here.
  return amount * *pricing_price / *wallet_price;
}

// The minimum is worth 8 CNY in any wallet. The keys "15" and "CNY" are treated alike: as the
// wallet they need no price, and as the reference price "15" stands in when "CNY" is absent.
Decimal minimum_wallet_amount(const QString& wallet_key, const TokenPrices& token_prices) {
  const QString wallet = wallet_key.trimmed().toUpper();
  if (wallet == QLatin1String("15") || wallet == QLatin1String("CNY")) {
    return Decimal(8);
  }
  std::optional<Decimal> cny = hp::price_of(token_prices, QStringLiteral("CNY"));
  if (!cny) {
    cny = hp::price_of(token_prices, QStringLiteral("15"));
  }
  const std::optional<Decimal> price = hp::price_of(token_prices, wallet);
  if (!cny || !price) {
    throw 无效值错误(QStringLiteral("汇众当前钱包换算率尚未读取。"));
  }
  // Rounded up, so the minimum is never worth less than 8 CNY. With a CNY price of 1 and a wallet
  // price of 7, 8 / 7 = 1.14285... becomes 1.1429, worth 8.0003; rounding down would give 1.1428,
  // worth 7.9996.
  return (Decimal(8) * *cny / *price).quantize(hp::four_places(), DecimalRounding::Ceiling);
}

std::optional<QString> select_submit_token_id(const PlatformJson& money_answer,
                                              const Decimal& required_amount,
                                              const QString& selected_wallet_key) {
  const PlatformJson data = payload_data(money_answer);
  PlatformJson rows = PlatformJson::array();
  // The rows are either the data itself or its "money" list; any other shape leaves no rows and
  // the result is none.
  if (data.is_array()) {
    rows = data;
  } else if (data.is_object() && data.contains("money") && data["money"].is_array()) {
    rows = data["money"];
  }
  const QString selected = selected_wallet_key.trimmed().toUpper();
  std::optional<QString> fallback_16;
  for (const PlatformJson& row : rows) {
    if (!row.is_object()) {
      continue;
    }
    const QString token = first_text_value(row, {"token_id", "tokenId", "id"});
    if (token.isEmpty()) {
      continue;
    }
    if (!selected.isEmpty()) {
      // The chosen key may be the token id or any of the row's names, compared in upper case,
      // since a wallet can be known by either.
      QStringList keys = {token.toUpper()};
      for (const char* key : {"token_name", "currency_name", "currency", "code", "symbol"}) {
        if (const QString text = first_text_value(row, {QLatin1String(key)}); !text.isEmpty()) {
          keys << text.toUpper();
        }
      }
      if (!keys.contains(selected)) {
        continue;
      }
    }
    std::optional<Decimal> balance;
    for (const char* key : {"money", "balance"}) {
      // The first field that is present and not null decides. If it is unreadable, "balance" is
      // not tried after "money", and the row counts as holding 0.
      if (const auto it = row.find(key); it != row.end() && !it->is_null()) {
        balance = json_decimal(*it);
        break;
      }
    }
    if (balance.value_or(Decimal(0)) < required_amount) {
      if (!selected.isEmpty()) {
        return std::nullopt;  // the chosen wallet is short: never another one
      }
      continue;
    }
    if (!selected.isEmpty()) {
      return token;
    }
    // Without a chosen wallet, the first row with enough balance wins, except token "16", which is
    // held back and returned only when no other row covers the amount.
    if (token == QLatin1String("16")) {
      fallback_16 = fallback_16.value_or(token);
      continue;
    }
    return token;
  }
  return fallback_16;
}

std::optional<PlatformJson> find_rule_payload(const PlatformJson& data, const QString& rule_id) {
  if (data.is_object()) {
    // "rule_id" is looked at only when the object has no "id". An object whose "id" differs is no
    // match even if its "rule_id" fits, but its children are still searched.
    const auto id = data.contains("id") ? data.find("id") : data.find("rule_id");
    if (id != data.end() && json_value_text(*id).trimmed() == rule_id.trimmed()) {
      return data;
    }
  }
  if (data.is_structured()) {
    for (const PlatformJson& child : data) {
      if (std::optional<PlatformJson> found = find_rule_payload(child, rule_id)) {
        return found;
      }
    }
  }
  return std::nullopt;
}

// Parts that are unreadable or not above zero are dropped without leaving a gap: "1.98|x|0|2"
// gives 1.98 and 2.
std::vector<Decimal> pipe_decimals(const PlatformJson& value) {
  std::vector<Decimal> out;
  for (const QString& part : json_value_text(value).split(QLatin1Char('|'))) {
    if (std::optional<Decimal> number = Decimal::try_parse(part.trimmed());
        number && *number > Decimal(0)) {
      out.push_back(*number);
    }
  }
  return out;
}

// The rule must be a JSON object, as find_rule_payload returns, because value() throws on other
// types. The smallest prize over all odds is set against the order's total.
std::optional<bool> calculate_live_solo_flag(const PlatformJson& rule, const PlatformJson& entry,
                                             const PlatformJson& account_mode) {
  const auto read = [](const PlatformJson& object, const char* key,
                       std::optional<Decimal> absent) -> std::optional<Decimal> {
    // The default stands in only for a missing or null field. A field that is present but
    // unreadable gives none, and the check below then leaves the flag undecided.
    if (!object.is_object() || !object.contains(key) || object[key].is_null()) {
      return absent;
    }
    return json_decimal(object[key]);
  };
  const std::optional<Decimal> mode =
      account_mode.is_null() ? std::optional<Decimal>(Decimal(0)) : json_decimal(account_mode);
  const std::optional<Decimal> unit = read(entry, "money_unit", std::nullopt);
  const std::optional<Decimal> multiple = read(entry, "multiple", Decimal(1));
  const std::optional<Decimal> total = read(entry, "money", std::nullopt);
  for (const auto& value : {mode, unit, multiple, total}) {
    if (!value || *value <= Decimal(0)) {
      return std::nullopt;
    }
  }
  const std::vector<Decimal> odds = pipe_decimals(rule.value("peilv", PlatformJson()));
  const std::vector<Decimal> discounts = pipe_decimals(rule.value("discount", PlatformJson()));
  if (odds.empty() || discounts.empty()) {
    return std::nullopt;
  }
  const Decimal& prize_quantum = hp::four_places();
  std::optional<Decimal> smallest;
  for (std::size_t i = 0; i < odds.size(); ++i) {
    // When there are fewer discounts than odds, the last discount serves the remaining odds.
    const Decimal& discount = discounts[std::min(i, discounts.size() - 1)];
    // The prize is cut down twice, per unit and again after the stake. Mode 2000, odds 98.5 and
    // discount 1 give 98.5 per unit; unit 1 and multiple 1 keep it at 98.5.
    const Decimal per_unit = (*mode * odds[i] * discount / Decimal(2000))
                                 .quantize(prize_quantum, DecimalRounding::Floor);
    const Decimal prize =
        (per_unit * *unit * *multiple).quantize(prize_quantum, DecimalRounding::Floor);
    // A prize cut down to zero is ignored; otherwise it would become the smallest and force the
    // ratio to 0.
    if (prize > Decimal(0) && (!smallest || prize < *smallest)) {
      smallest = prize;
    }
  }
  if (!smallest) {
    return std::nullopt;
  }
  const Decimal ratio = (*smallest / *total).quantize(hp::three_places(), DecimalRounding::Floor);
  // The limit itself counts as solo: a prize of 98.5 on a total of 2 gives 49.25 and true, while a
  // total of 2.01 gives 49.004 and false.
  return ratio >= Decimal::parse("49.25");
}
