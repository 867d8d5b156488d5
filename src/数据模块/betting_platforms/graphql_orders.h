#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The GraphQL platforms' order wire: a draft item as an
// AddLotteryOrderInputObj, the numbers in the platform's `bet_info` forms
// (JSON arrays, or the "betarr:" prefix tree of many numbers of one length),
// and the paging test of the order history. Pure computation.

// "2元" -> "TwoYuan" ... "1厘" -> "OneLi"; none for any other label.
std::optional<QString> graphql_bet_mode(const QString& money_unit_label);

// JSON without blanks, non-ASCII kept.
QString compact_graphql_json(const PlatformJson& value);

// "betarr:" + the prefix tree of the numbers as compact JSON; each leaf
// counts the numbers ending there, keys in the order first seen.
QString compress_betarr(const QStringList& numbers);

// The encoded numbers, or the reason they cannot be encoded.
struct GraphqlBetInfoResult {
  QString bet_info;  // set when `warning` is empty
  QString warning;
  bool ok() const { return warning.isEmpty(); }
};
GraphqlBetInfoResult encode_graphql_bet_info(const QString& rule_id, const QString& bet_number);

struct GraphqlOrderBuild {
  PlatformJson orders = PlatformJson::array();
  QStringList warnings;
};
// One AddLotteryOrderInputObj per item (ten on yida for a full position-bet
// pack); `cycle_id` empty in a preview.
GraphqlOrderBuild build_graphql_orders(const QString& platform_id, const PlatformOrderDraft& draft,
                                       const QString& cycle_id = {});

// Orders come newest first: may a later page still hold `target` when this
// page's issues are `issues`?
bool graphql_page_may_hold_issue(const QString& target, const QStringList& issues);
