#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/mapping.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The arithmetic and wire form of a REST order: how values are written into
// the request body, the amounts of a custom whole-order amount at the
// account's bonus mode, the last amount step with the mode read just before
// a submit, the number signature both sides of a submit must share, and the
// only part of a submit answer that may be stored. Pure.

// "" for null, "", a numeric 0 and false; a text that is no finite number as
// that text; an integral number as a JSON integer; others as a JSON fraction.
PlatformJson numeric_payload_value(const PlatformJson& value);
PlatformJson numeric_payload_value(const Decimal& value);
QString format_bet_number_for_payload(const QString& bet_number);
QString format_rules_name_for_payload(const QString& name, BetFormat bet_format);

struct OrderItemAmount {
  Decimal unit_stake;
  Decimal money;
};
struct ItemAmountInput {
  qint64 bet_count = 0;
  Decimal unit_stake;
  Decimal base_money;
  qint64 multiple = 1;
  QString bet_format;
  QString amount_mode;
  QString platform_mode;  // known when not empty
  Decimal mode_factor = Decimal(1);
  Decimal money_quantum = Decimal::parse("0.001");
};
// A custom whole-order amount on a direct single rule with a known mode is
// scaled by the mode factor and split per bet; anything else is kept.
OrderItemAmount build_order_item_amount(const ItemAmountInput& input);

// The base factor: mode / 1800 from mode 1000 on, else 1.
Decimal base_custom_amount_mode_factor(const QString& platform_mode);

bool item_uses_custom_single_amount(const PlatformOrderItemDraft& item);
bool draft_uses_custom_single_amount(const PlatformOrderDraft& draft);
// Equal as decimals ("" as 0), else as trimmed texts.
bool same_numeric_text(const QString& a, const QString& b);

// The draft's body with the account mode written into every row and, for a
// custom single amount previewed at another mode, the amounts recomputed.
// `factor_of` and `money_quantum` are the platform's custom-amount rules.
struct ModeRules {
  Decimal (*factor_of)(const QString& platform_mode) = &base_custom_amount_mode_factor;
  Decimal money_quantum = Decimal::parse("0.001");
};
PlatformJson apply_platform_mode_to_submit_payload(const PlatformOrderDraft& draft,
                                                   PlatformJson payload,
                                                   const PlatformJson& account_mode,
                                                   const ModeRules& rules = {});

// (rule id, bet number) of each row; empty when a row is no object or
// there are no rows.
std::vector<std::pair<QString, QString>> payload_bet_number_signature(const PlatformJson& payload);

PlatformJson value_shape(const PlatformJson& value);
PlatformJson safe_submit_response_summary(int http_status, const PlatformJson& response,
                                          const QString& message, const QString& order_id);
