/*
 * Prepares the amounts, numbers and names of a bet order for submission, and condenses the
 * platform's answer into a summary. When the account's mode differs from the one a custom-amount
 * draft was priced for, the rows are priced again, converted to payload values and summed into new
 * order totals. Amounts stay Decimal throughout and become JSON numbers or text only at the end,
 * so rounding happens at chosen steps.
 */
#include "数据模块/betting_platforms/rest_order_payloads.h"

#include "数据模块/betting_platforms/huizhong_pricing.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_transport.h"

#include <algorithm>

namespace rest_order_payloads {

const QString& custom_mode() {
  static const QString mode = QStringLiteral("自定义金额");
  return mode;
}

const Decimal& micro() {
  static const Decimal quantum = Decimal::parse("0.000001");
  return quantum;
}

std::optional<Decimal> decimal_of(const PlatformJson& value) {
  if (value.is_null()) {
    return std::nullopt;
  }
  return json_decimal(value);
}

// Falls back for null, for unreadable values and for numbers that yield no 64-bit integer.
qint64 integer_of(const PlatformJson& value, qint64 fallback) {
  if (std::optional<Decimal> number = decimal_of(value)) {
    return number->to_int64().value_or(fallback);
  }
  return fallback;
}

}  // namespace rest_order_payloads

namespace rop = rest_order_payloads;

// Zero becomes empty text, a whole number an integer and the rest a double: 5.00 is sent as 5 and
// 2.5 as 2.5.
PlatformJson numeric_payload_value(const Decimal& value) {
  if (value.is_zero()) {
    return "";
  }
  const Decimal integral = value.to_integral(DecimalRounding::Down);
  if (value == integral) {
    // Converting back and comparing guards against a changed value; a whole number that does not
    // fit is sent as text instead.
    if (std::optional<std::int64_t> whole = integral.to_int64();
        whole && Decimal(*whole) == integral) {
      return PlatformJson(*whole);
    }
    return PlatformJson(integral.quantize(Decimal(1)).to_string());
  }
  return PlatformJson(value.to_double());
}

// Null, false and blank text become "", and text that is no number is passed on trimmed. "12.50"
// becomes 12.5.
PlatformJson numeric_payload_value(const PlatformJson& value) {
  if (value.is_null() || (value.is_boolean() && !value.get<bool>())) {
    return "";
  }
  const QString text = json_value_text(value).trimmed();
  if (text.isEmpty()) {
    return "";
  }
  std::optional<Decimal> number =
      value.is_number_float() ? json_decimal(value) : Decimal::try_parse(text);
  if (!number) {
    return text.toStdString();
  }
  return numeric_payload_value(*number);
}

QString format_bet_number_for_payload(const QString& bet_number) {
  // One pass into a new buffer, not a copy that is then rewritten.
  QString out(bet_number.size(), Qt::Uninitialized);
  // Each whitespace character becomes exactly one comma, so "1 2 3" gives "1,2,3" and two spaces
  // give two commas. The equal length is what lets the uninitialized buffer be filled completely.
  std::transform(bet_number.begin(), bet_number.end(), out.data(),
                 [](QChar c) { return c.isSpace() ? QChar(u',') : c; });
  return out;
}

QString format_rules_name_for_payload(const QString& name, BetFormat bet_format) {
  const QString trimmed = name.trimmed();
  if (trimmed == QStringLiteral("五星直选复式") && bet_format == BetFormat::Compound) {
    return QStringLiteral("五星直选_直选复式");
  }
  return trimmed;
}

// Modes from 1000 up are scaled against 1800: 1800 gives 1 and 900 is below the limit, so it gives
// 1 as well. Blank or unreadable modes also give 1.
Decimal base_custom_amount_mode_factor(const QString& platform_mode) {
  const QString text = platform_mode.trimmed();
  const std::optional<Decimal> mode =
      text.isEmpty() ? std::optional<Decimal>(Decimal(0)) : Decimal::try_parse(text);
  if (mode && *mode >= Decimal(1000)) {
    return *mode / Decimal(1800);
  }
  return Decimal(1);
}

// Outside custom single bets the unit stake is kept and the money is base times multiple.
// Otherwise the base is spread over the bets and rounded down twice. Base 10, factor 1, 3 bets,
// multiple 2 and quantum 0.01 give a unit of 3.333333 and money of 19.99, from 19.999998.
OrderItemAmount build_order_item_amount(const ItemAmountInput& input) {
  const qint64 count = std::max<qint64>(0, input.bet_count);
  const qint64 multiple = std::max<qint64>(1, input.multiple);
  if (count == 0 || input.amount_mode != rop::custom_mode() ||
      input.bet_format != QLatin1String("single") || input.platform_mode.trimmed().isEmpty()) {
    return {input.unit_stake, input.base_money * Decimal(multiple)};
  }
  const Decimal target = input.base_money * input.mode_factor;
  Decimal unit = (target / Decimal(count)).quantize(rop::micro(), DecimalRounding::Floor);
  // A small target over many bets can round down to zero; the unit is then raised to the smallest
  // step, and the money follows from that unit rather than from the target.
  if (unit < rop::micro()) {
    unit = rop::micro();
  }
  const Decimal money = (unit * Decimal(count) * Decimal(multiple))
                            .quantize(input.money_quantum, DecimalRounding::Floor);
  return {unit, money};
}

bool item_uses_custom_single_amount(const PlatformOrderItemDraft& item) {
  return (item.amount_mode == rop::custom_mode() || item.money_unit_label == rop::custom_mode()) &&
         item.rules_name.contains(QStringLiteral("直选单式"));
}

// The items decide first. If none qualifies, the draft's own mode counts, together with the rule
// name of the first item.
bool draft_uses_custom_single_amount(const PlatformOrderDraft& draft) {
  for (const PlatformOrderItemDraft& item : draft.items) {
    if (item_uses_custom_single_amount(item)) {
      return true;
    }
  }
  return draft.amount_mode == rop::custom_mode() && !draft.items.empty() &&
         draft.items.front().rules_name.contains(QStringLiteral("直选单式"));
}

// Compares by value, so "1800" equals "1800.0" and blank equals "0". If either side is no number,
// the trimmed texts are compared.
bool same_numeric_text(const QString& a, const QString& b) {
  const auto read = [](const QString& text) {
    return text.trimmed().isEmpty() ? std::optional<Decimal>(Decimal(0))
                                    : Decimal::try_parse(text.trimmed());
  };
  const std::optional<Decimal> x = read(a);
  const std::optional<Decimal> y = read(b);
  if (x && y) {
    return *x == *y;
  }
  return a.trimmed() == b.trimmed();
}

// Works on its own copy of the payload and returns it. Every object row receives the account's
// mode; money and totals are redone only for custom single amounts whose draft mode is blank or
// differs from the account's.
PlatformJson apply_platform_mode_to_submit_payload(const PlatformOrderDraft& draft,
                                                   PlatformJson payload,
                                                   const PlatformJson& account_mode,
                                                   const ModeRules& rules) {
  if (!payload.is_object() || !payload.contains("bet_numbers") ||
      !payload["bet_numbers"].is_array() || payload["bet_numbers"].empty()) {
    return payload;
  }
  PlatformJson& rows = payload["bet_numbers"];
  const PlatformJson mode_value = numeric_payload_value(account_mode);
  for (PlatformJson& row : rows) {
    if (row.is_object()) {
      row["mode"] = mode_value;
    }
  }
  if (!draft_uses_custom_single_amount(draft)) {
    return payload;
  }
  const QString account_text = json_value_text(account_mode).trimmed();
  // The blank test is needed because same_numeric_text reads blank as 0, and a draft without a
  // mode would otherwise match an account mode of 0.
  if (!draft.platform_mode.trimmed().isEmpty() &&
      same_numeric_text(draft.platform_mode, account_text)) {
    return payload;
  }
  if (draft.items.empty()) {
    return payload;
  }
  qint64 total_count = 0;
  Decimal total_money(0);
  std::optional<Decimal> first_unit;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    PlatformJson& row = rows[i];
    if (!row.is_object()) {
      continue;
    }
    // Rows and items are paired by position, and surplus rows use the last item. The subtraction
    // relies on the list not being empty, which is checked above.
    const PlatformOrderItemDraft& item = draft.items[std::min(i, draft.items.size() - 1)];
    const qint64 count =
        std::max<qint64>(0, rop::integer_of(row.value("zhushu", PlatformJson()), item.zhushu));
    qint64 multiple = rop::integer_of(row.value("multiple", PlatformJson()), 0);
    // The multiple is taken from the row, then the item, then the whole payload, and is at least 1
    // in the end.
    if (multiple <= 0) {
      multiple = item.multiple > 0 ? item.multiple
                                   : rop::integer_of(payload.value("multiple", PlatformJson()), 1);
    }
    multiple = std::max<qint64>(1, multiple);
    Decimal unit =
        rop::decimal_of(row.value("money_unit", PlatformJson())).value_or(item.unit_stake);
    Decimal money = rop::decimal_of(row.value("money", PlatformJson())).value_or(item.money);
    const Decimal custom =
        item.custom_amount > Decimal(0) ? item.custom_amount : draft.custom_amount;
    // Only matching rows are priced again. The others keep their money but are still rewritten in
    // payload form and counted in the totals, so a mixed order adds up.
    if (item_uses_custom_single_amount(item) && custom > Decimal(0)) {
      ItemAmountInput input;
      input.bet_count = count;
      input.unit_stake = unit;
      input.base_money = custom;
      input.multiple = multiple;
      input.bet_format = QStringLiteral("single");
      input.amount_mode = rop::custom_mode();
      input.platform_mode = account_text;
      input.mode_factor = rules.factor_of(account_text);
      input.money_quantum = rules.money_quantum;
      const OrderItemAmount amount = build_order_item_amount(input);
      unit = amount.unit_stake;
      money = amount.money;
    }
    row["money_unit"] = numeric_payload_value(unit);
    row["money"] = numeric_payload_value(money);
    row["mode"] = mode_value;
    row["zhushu"] = count;
    row["multiple"] = multiple;
    if (!first_unit && unit > Decimal(0)) {
      first_unit = unit;
    }
    total_count += count;
    total_money += money;
  }
  // The totals are replaced together, and only when both are positive; otherwise the payload keeps
  // those it came with. Rows of 3 and 2 bets costing 6 and 4 give 5 bets and 10 in money.
  if (total_count > 0 && total_money > Decimal(0)) {
    payload["allzhushu"] = total_count;
    payload["allbetmoney"] = numeric_payload_value(total_money);
    if (first_unit) {
      payload["unitNum"] = numeric_payload_value(*first_unit);
    }
  }
  return payload;
}

// Lists rule and number per row, keeping order and duplicates. One row that is not an object
// empties the whole result, so a partial list is not mistaken for a full one.
std::vector<std::pair<QString, QString>> payload_bet_number_signature(const PlatformJson& payload) {
  std::vector<std::pair<QString, QString>> signature;
  if (!payload.is_object() || !payload.contains("bet_numbers") ||
      !payload["bet_numbers"].is_array()) {
    return signature;
  }
  for (const PlatformJson& row : payload["bet_numbers"]) {
    if (!row.is_object()) {
      return {};
    }
    signature.emplace_back(json_value_text(row.value("rule_id", PlatformJson())).trimmed(),
                           json_value_text(row.value("bet_number", PlatformJson())).trimmed());
  }
  return signature;
}

// Describes a value by type and size without its content; objects list at most 30 key names.
PlatformJson value_shape(const PlatformJson& value) {
  if (value.is_object()) {
    PlatformJson keys = PlatformJson::array();
    for (auto it = value.begin(); it != value.end() && keys.size() < 30; ++it) {
      keys.push_back(it.key());
    }
    return {{"type", "dict"}, {"keys", keys}};
  }
  if (value.is_array()) {
    return {{"type", "list"}, {"count", value.size()}};
  }
  // Floats are tested before numbers in general, because is_number is true for them too.
  const char* kind = value.is_string()         ? "text"
                     : value.is_boolean()      ? "boolean"
                     : value.is_number_float() ? "number"
                     : value.is_number()       ? "integer"
                                               : "null";
  // Only null and empty text count as absent; 0 and false are present.
  const bool present = !value.is_null() && !(value.is_string() && value.get<std::string>().empty());
  return {{"type", kind}, {"present", present}};
}

// Keeps at most 30 top-level keys, the shape of "data" and the first 120 characters of the
// message. An answer that is an array is described itself, with no keys; for a bare value the
// shape stays empty.
PlatformJson safe_submit_response_summary(int http_status, const PlatformJson& response,
                                          const QString& message, const QString& order_id) {
  PlatformJson keys = PlatformJson::array();
  PlatformJson shape = PlatformJson::object();
  if (response.is_object()) {
    for (auto it = response.begin(); it != response.end() && keys.size() < 30; ++it) {
      keys.push_back(it.key());
    }
    shape = value_shape(response.value("data", PlatformJson()));
  } else if (response.is_array()) {
    shape = value_shape(response);
  }
  const std::optional<PlatformJson> code = extract_business_code(response);
  return {{"http_status", http_status},
          {"business_code", code ? *code : PlatformJson()},
          {"message", message.left(120).toStdString()},
          {"keys", keys},
          {"data_shape", shape},
          {"order_id_present", !order_id.isEmpty()},
          {"platform_order_hint", platform_order_id_hint(order_id).toStdString()},
          {"platform_order_digest", platform_order_id_digest(order_id).toStdString()}};
}
