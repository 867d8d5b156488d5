/*
 * Turns a platform's JSON account answers into display-ready balances and a list of selectable
 * currencies. Amounts pass through one formatter, then go either into a single text or into a map
 * that holds the same balance under several names. Currency options come from the base answer,
 * while the balance answer supplies the currency to preselect. The two results are joined by name:
 * aliasing needs both to be built first, then copies each balance to the other names of its
 * option. Apart from that map and the option list, which callers own and pass in, no state is kept
 * between calls.
 */
#include "数据模块/betting_platforms/rest_account_parsing.h"

#include "common/decimal.h"
#include "数据模块/betting_platforms/platform_transport.h"

namespace rest_account_parsing {

// Null counts as plain too; it formats to an empty text, which store then drops.
bool is_plain(const PlatformJson& value) { return !value.is_structured(); }

// Zero and false count as present, so a zero balance is reported instead of being skipped in
// favour of another field.
bool present(const PlatformJson& value) {
  return !value.is_null() && !(value.is_string() && value.get<std::string>().empty());
}

// The last write wins, but an empty value is ignored, so a blank field cannot erase a balance
// stored earlier. Keys compare case-sensitively, which is why callers also store an upper-case
// form.
void store(CurrencyBalances& balances, const QString& key, const QString& value) {
  if (key.isEmpty() || value.isEmpty()) {
    return;
  }
  for (auto& entry : balances) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  balances.emplace_back(key, value);
}

// An empty result means the key is absent, since store does not accept empty values.
QString lookup(const CurrencyBalances& balances, const QString& key) {
  for (const auto& [k, v] : balances) {
    if (k == key) {
      return v;
    }
  }
  return QString();
}

// Row order outranks key order: for rows {amount: 5} and {money: 7} the answer is 5, because the
// first row is searched for every key before the second is looked at.
std::optional<PlatformJson> first_balance_value(const std::vector<PlatformJson>& rows) {
  for (const PlatformJson& row : rows) {
    for (const char* key : {"money", "balance", "available", "available_balance", "amount"}) {
      if (const auto it = row.find(key); it != row.end() && present(*it)) {
        return *it;
      }
    }
  }
  return std::nullopt;
}

// The order of the keys is their priority. A key whose text is blank after trimming is passed
// over, so a later key can still supply the value.
QString first_text(const PlatformJson& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (const auto it = object.find(key); it != object.end()) {
      if (const QString text = json_value_text(*it).trimmed(); !text.isEmpty()) {
        return text;
      }
    }
  }
  return QString();
}

// Lets callers walk a list and a keyed object alike: an object yields its member values without
// their keys, and a scalar or null yields nothing.
std::vector<PlatformJson> values_of(const PlatformJson& value) {
  std::vector<PlatformJson> out;
  if (value.is_structured()) {
    for (const PlatformJson& item : value) {
      out.push_back(item);
    }
  }
  return out;
}

// Collects options in arrival order and drops repeats; seen holds the upper-cased identity of each
// accepted option.
struct OptionList {
  std::vector<PlatformCurrencyOption> options;
  QStringList seen;

  // The display name falls back from name to code to id, but the code falls back only to the name.
  // An entry with just id "7" therefore shows "7" and has an empty code; an entry with all three
  // blank is dropped.
  void add(const QString& id, const QString& name, const QString& code, const QString& source) {
    const QString display = !name.trimmed().isEmpty()
                                ? name.trimmed()
                                : (!code.trimmed().isEmpty() ? code.trimmed() : id.trimmed());
    if (display.isEmpty()) {
      return;
    }
    PlatformCurrencyOption option;
    option.currency_id = id.trimmed();
    option.display_name = display;
    option.code = !code.trimmed().isEmpty() ? code.trimmed() : name.trimmed();
    option.source = source;
    // The identity is the code, not the id: "usdt" and "USDT" with different ids are one option,
    // and the first one's id is kept.
    const QString unique = (option.code.isEmpty() ? option.display_name : option.code).toUpper();
    if (seen.contains(unique)) {
      return;
    }
    seen << unique;
    options.push_back(option);
  }
};

// A currency named in the answer wins. Without one, the mere presence of a "money" field implies
// CNY; an empty result leaves the choice to the caller's fallback.
QString selected_code_of(const PlatformJson& balance_answer) {
  const QString currency = extract_currency_text(balance_answer);
  if (!currency.isEmpty()) {
    return currency.toUpper();
  }
  const PlatformJson data = payload_data(balance_answer);
  if (data.is_object() && data.contains("money")) {
    return QStringLiteral("CNY");
  }
  return QString();
}

// Order matters, as balance_of_option takes the first hit: id, then code, then display name, each
// followed by its upper-case form. Id "3", code "usdt" and name "Usdt" give "3", "usdt", "USDT",
// "Usdt".
QStringList lookup_keys(const PlatformCurrencyOption& option) {
  QStringList keys;
  for (const QString& raw : {option.currency_id, option.code, option.display_name}) {
    const QString key = raw.trimmed();
    if (key.isEmpty()) {
      continue;
    }
    if (!keys.contains(key)) {
      keys << key;
    }
    if (key.toUpper() != key && !keys.contains(key.toUpper())) {
      keys << key.toUpper();
    }
  }
  return keys;
}

}  // namespace rest_account_parsing

namespace rap = rest_account_parsing;

// Numeric values are rounded to three decimals with ties going to the even digit, so "12.3445"
// becomes 12.344 and "12.3455" becomes 12.346. Null and blank give an empty text, which callers
// treat as no balance.
QString format_balance_text(const PlatformJson& value) {
  if (value.is_null()) {
    return QString();
  }
  QString text = json_value_text(value).trimmed();
  if (value.is_number_float()) {
    text = Decimal::from_double(value.get<double>()).to_qstring();
  }
  if (text.isEmpty()) {
    return QString();
  }
  // Thousands separators are removed only for parsing; text that turns out not to be a number
  // keeps its commas.
  const QString plain = QString(text).remove(QLatin1Char(','));
  if (std::optional<Decimal> number = Decimal::try_parse(plain)) {
    try {
      return number->quantize(Decimal::parse("0.001"), DecimalRounding::HalfEven).to_qstring();
    } catch (const DecimalError&) {
      // Too many digits for the context: shown as written.
    }
  }
  // The result is not guaranteed to be numeric: text such as "N/A" passes through, cut to 64
  // characters.
  return text.left(64);
}

// Every matching list contributes, in key order, so rows from "money" precede those from
// "wallets". A scalar "money" is skipped here and picked up by the callers.
std::vector<PlatformJson> extract_balance_rows(const PlatformJson& answer) {
  const PlatformJson data = payload_data(answer);
  std::vector<PlatformJson> rows;
  const auto take = [&](const PlatformJson& list) {
    for (const PlatformJson& item : list) {
      if (item.is_object()) {
        rows.push_back(item);
      }
    }
  };
  if (data.is_array()) {
    take(data);
  } else if (data.is_object()) {
    for (const char* key : {"money", "balances", "balance_list", "wallets", "list", "rows"}) {
      if (const auto it = data.find(key); it != data.end() && it->is_array()) {
        take(*it);
      }
    }
  }
  return rows;
}

// Tries the balance rows, then a nested search of the whole answer, then a bare scalar under
// "data". The first stage to find a value decides, whatever currency that value belongs to.
QString extract_balance_text(const PlatformJson& answer) {
  if (std::optional<PlatformJson> value = rap::first_balance_value(extract_balance_rows(answer))) {
    return format_balance_text(*value);
  }
  if (std::optional<PlatformJson> value =
          find_nested_value(answer, {"money", "balance", "available", "usermoney", "user_money",
                                     "accountmoney", "account_money", "walletbalance",
                                     "wallet_balance", "availablebalance", "available_balance"})) {
    return format_balance_text(*value);
  }
  // Covers answers whose payload is the amount itself: {"data": "12.5"} gives 12.500.
  if (answer.is_object()) {
    if (const auto data = answer.find("data");
        data != answer.end() && (data->is_string() || data->is_number())) {
      return format_balance_text(*data);
    }
  }
  return QString();
}

// Files each row's balance under every identifier the row carries, so it can be found by id, code
// or name. A row with id 3, code "usdt" and money "5" is stored under "3", "usdt" and "USDT".
CurrencyBalances extract_balance_by_currency(const PlatformJson& answer) {
  CurrencyBalances balances;
  for (const PlatformJson& row : extract_balance_rows(answer)) {
    // Rows are passed singly so that a row without an amount is skipped instead of taking its
    // neighbour's.
    const std::optional<PlatformJson> value = rap::first_balance_value({row});
    if (!value) {
      continue;
    }
    const QString balance = format_balance_text(*value);
    for (const char* key : {"token_id", "tokenId", "id", "currency_id", "currencyId", "token_name",
                            "currency_name", "currency", "code", "symbol", "name"}) {
      if (const auto it = row.find(key); it != row.end()) {
        if (const QString text = json_value_text(*it).trimmed(); !text.isEmpty()) {
          rap::store(balances, text, balance);
          rap::store(balances, text.toUpper(), balance);
        }
      }
    }
  }
  // Payload-level scalars come after the rows and overwrite them, and later steps overwrite
  // earlier ones. With money 10, balance 8 and cny_money 9, "default" ends as 8 and "CNY" as 9.
  const PlatformJson data = payload_data(answer);
  if (data.is_object()) {
    if (const auto it = data.find("money"); it != data.end() && rap::is_plain(*it)) {
      rap::store(balances, QStringLiteral("default"), format_balance_text(*it));
      rap::store(balances, QStringLiteral("CNY"), format_balance_text(*it));
    }
    if (const auto it = data.find("balance"); it != data.end() && rap::is_plain(*it)) {
      rap::store(balances, QStringLiteral("default"), format_balance_text(*it));
    }
    for (auto it = data.begin(); it != data.end(); ++it) {
      if (!rap::is_plain(it.value())) {
        continue;
      }
      // Hyphens and case are levelled first, so "USDT-Money" matches "usdt_money". Fields outside
      // the three known currencies leave target empty and are ignored.
      QString key = QString::fromStdString(it.key()).replace(QLatin1Char('-'), QLatin1Char('_'));
      key = key.toLower();
      QString target;
      if (key == QLatin1String("pop") || key == QLatin1String("pop_money")) {
        target = QStringLiteral("POP");
      } else if (key == QLatin1String("cny") || key == QLatin1String("cny_money")) {
        target = QStringLiteral("CNY");
      } else if (key == QLatin1String("usdt") || key == QLatin1String("usdt_money")) {
        target = QStringLiteral("USDT");
      }
      if (!target.isEmpty()) {
        rap::store(balances, target, format_balance_text(it.value()));
      }
    }
  }
  return balances;
}

// The text keeps the answer's own case; selected_code_of upper-cases it before comparing.
QString extract_currency_text(const PlatformJson& answer) {
  if (std::optional<PlatformJson> value = find_nested_value(
          answer, {"unit", "currency", "unitname", "unit_name", "currencyname", "currency_name"})) {
    return json_value_text(*value).trimmed();
  }
  return QString();
}

// Reads three sources in falling priority: "tokens", "chain_tokens", then the tokens nested in
// "chains". A non-empty result has an option marked as selected, even when the balance answer
// names no currency.
std::vector<PlatformCurrencyOption> extract_currency_options(const PlatformJson& base_answer,
                                                             const PlatformJson& balance_answer) {
  using rap::first_text;
  const PlatformJson data = payload_data(base_answer);
  rap::OptionList list;
  if (data.is_object()) {
    if (const auto tokens = data.find("tokens"); tokens != data.end()) {
      if (tokens->is_object()) {
        for (auto it = tokens->begin(); it != tokens->end(); ++it) {
          const QString key = QString::fromStdString(it.key());
          if (it->is_object()) {
            // In the keyed form the member key stands in for a missing id: both {"3": {"name":
            // "USDT"}} and {"3": "USDT"} yield id "3" with code USDT.
            const QString id = first_text(*it, {"id"});
            list.add(id.isEmpty() ? key : id,
                     first_text(*it, {"name", "token_name", "currency_name", "currency", "code",
                                      "symbol", "unit"}),
                     first_text(*it, {"code", "symbol", "token_name", "name"}),
                     QStringLiteral("tokens"));
          } else {
            const QString value = json_value_text(*it).trimmed();
            list.add(key, value, value, QStringLiteral("tokens"));
          }
        }
      } else if (tokens->is_array()) {
        for (const PlatformJson& item : *tokens) {
          if (item.is_object()) {
            list.add(first_text(item, {"id"}),
                     first_text(item, {"name", "token_name", "currency_name", "currency", "code",
                                       "symbol", "unit"}),
                     first_text(item, {"code", "symbol", "token_name", "name"}),
                     QStringLiteral("tokens"));
          }
        }
      }
    }
    // The test is on accepted options, not on the field's presence, so a "tokens" field that is
    // empty or has only nameless entries still falls through to the next source.
    if (list.options.empty()) {
      if (const auto chain_tokens = data.find("chain_tokens"); chain_tokens != data.end()) {
        for (const PlatformJson& item : rap::values_of(*chain_tokens)) {
          if (item.is_object()) {
            // No id is passed for this source, so these options find their balance by code or name
            // only.
            list.add(QString(),
                     first_text(item, {"token_name", "currency_name", "currency", "name"}),
                     first_text(item, {"token_name", "currency", "code"}),
                     QStringLiteral("chain_tokens"));
          }
        }
      }
    }
    if (list.options.empty()) {
      if (const auto chains = data.find("chains"); chains != data.end()) {
        for (const PlatformJson& chain : rap::values_of(*chains)) {
          // The contains check must precede chain["tokens"], because indexing a const JSON object
          // with a missing key is undefined behaviour.
          if (!chain.is_object() || !chain.contains("tokens")) {
            continue;
          }
          // A token offered on several chains appears once, with the id from the first chain that
          // lists it.
          for (const PlatformJson& token : rap::values_of(chain["tokens"])) {
            if (token.is_object()) {
              list.add(first_text(token, {"id"}),
                       first_text(token, {"name", "token_name", "currency", "code"}),
                       first_text(token, {"code", "token_name", "name"}), QStringLiteral("chains"));
            } else if (!token.is_null()) {
              const QString value = json_value_text(token).trimmed();
              list.add(QString(), value, value, QStringLiteral("chains"));
            }
          }
        }
      }
    }
  }
  std::vector<PlatformCurrencyOption> options = std::move(list.options);
  const QString selected = rap::selected_code_of(balance_answer);
  bool any = false;
  for (PlatformCurrencyOption& option : options) {
    if (!selected.isEmpty() && option.code.toUpper() == selected && !any) {
      option.selected = true;
      any = true;
    }
  }
  // When the balance answer's currency matches no option, CNY is preferred and the first option is
  // the last resort; the emptiness check is what makes front() valid.
  if (!options.empty() && !any) {
    auto cny = std::find_if(options.begin(), options.end(), [](const PlatformCurrencyOption& o) {
      return o.code.toUpper() == QLatin1String("CNY");
    });
    (cny != options.end() ? *cny : options.front()).selected = true;
  }
  return options;
}

// Matches the preference against id, code or display name without regard to case; the earliest
// option that matches in any of them wins. A blank or unmatched preference returns false and
// leaves the current selection untouched.
bool apply_preferred_currency_selection(std::vector<PlatformCurrencyOption>& options,
                                        const QString& preferred) {
  const QString wanted = preferred.trimmed().toUpper();
  if (wanted.isEmpty()) {
    return false;
  }
  for (std::size_t i = 0; i < options.size(); ++i) {
    const PlatformCurrencyOption& option = options[i];
    if (option.currency_id.toUpper() == wanted || option.code.toUpper() == wanted ||
        option.display_name.toUpper() == wanted) {
      // Rewrites every flag, not just the match, so that exactly one option stays selected.
      for (std::size_t j = 0; j < options.size(); ++j) {
        options[j].selected = (j == i);
      }
      return true;
    }
  }
  return false;
}

// With "USDT" at 5.000 and an option of id "3" and code "USDT", the map gains "3" at 5.000.
// Options without a balance add nothing, so a missing balance stays distinct from zero.
void alias_currency_balances(CurrencyBalances& balances,
                             const std::vector<PlatformCurrencyOption>& options) {
  for (const PlatformCurrencyOption& option : options) {
    const QString balance = balance_of_option(balances, option);
    if (balance.isEmpty()) {
      continue;
    }
    // If an option's names held different balances, the one found first, by id before code before
    // display name, overwrites the others.
    for (const QString& key : rap::lookup_keys(option)) {
      rap::store(balances, key, balance);
    }
  }
}

QString balance_of_option(const CurrencyBalances& balances, const PlatformCurrencyOption& option) {
  for (const QString& key : rap::lookup_keys(option)) {
    if (const QString value = rap::lookup(balances, key); !value.isEmpty()) {
      return value;
    }
  }
  return QString();
}
