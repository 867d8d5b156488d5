/*
 * Holds plain value records that pass market data and order drafts between the code that fills
 * them and the code that shows or checks them. Defaults are cautious: a game is not active, a
 * draft not ready to submit, an order's status unknown and a query not answered until someone sets
 * it. Containers own their elements by value, so a copied snapshot is independent of its source.
 * Each record has a to_dict overload, which reads it and leaves it unchanged.
 */
#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platform_outcome.h"
#include "数据模块/betting_platforms/execution_facts.h"
#include "数据模块/betting_platforms/platform_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a platform tells about its games, issues, draws, rules and orders, and
// the order drafts built for it. Only redacted objects are kept.

struct PlatformGameCatalogItem {
  QString game_id;
  QString game_name;
  QString game_code;
  QString base_game;
  QString default_rule_id;
  QStringList bet_modes;
  // A game counts as inactive until the code that fills the item says otherwise, so a forgotten
  // assignment hides a game and does not offer it.
  bool active = false;
  bool operator==(const PlatformGameCatalogItem&) const = default;
};

struct PlatformGameCatalogSnapshot {
  QString platform_id;
  QString source_endpoint;
  std::vector<PlatformGameCatalogItem> items;
  QString message;
  PlatformJson redacted_data = PlatformJson::object();
  bool operator==(const PlatformGameCatalogSnapshot&) const = default;

  // Gives a copy, or nothing when no item has the trimmed id.
  std::optional<PlatformGameCatalogItem> get_by_game_id(const QString& game_id) const;
};

struct PlatformIssueSnapshot {
  QString platform_id;
  QString game_id;
  QString game_name;
  QString issue_no;
  QString platform_cycle_id;
  QString close_time_text;
  QString server_time_text;
  // Empty means unknown, which differs from 0: ready_for_preview accepts the first and refuses the
  // second.
  std::optional<qint64> remain_seconds;
  // Three states; test it with has_value or compare it with a filled optional, since `if
  // (sale_open)` is also true for a known false.
  std::optional<bool> sale_open;
  QString source_endpoint;
  QString message;
  PlatformJson redacted_data = PlatformJson::object();
  // Compares all members, so two readings of one issue that differ only in remain_seconds are
  // unequal. To ask whether the issue changed, compare issue_no.
  bool operator==(const PlatformIssueSnapshot&) const = default;

  // Unknown sale state and unknown remaining time do not block.
  bool ready_for_preview() const;
};

struct PlatformDrawLogRecord {
  QString issue_no;
  QString draw_number;
  QString draw_time_text;
  QString game_id;
  QString game_name;
  // This default and the one in the snapshot below are separate; code that reads draws from
  // another endpoint has to set both.
  QString source_endpoint = QStringLiteral("/game/open_logs");
  PlatformJson redacted_data = PlatformJson::object();
  bool operator==(const PlatformDrawLogRecord&) const = default;
};

struct PlatformDrawLogSnapshot {
  QString platform_id;
  QString game_id;
  QString game_name;
  QString source_endpoint = QStringLiteral("/game/open_logs");
  std::vector<PlatformDrawLogRecord> records;
  QString message;
  PlatformJson redacted_data = PlatformJson::object();
  bool operator==(const PlatformDrawLogSnapshot&) const = default;

  // False says only that the list is empty, not why; the message may hold the reason.
  bool has_records() const { return !records.empty(); }
};

struct PlatformRuleSnapshot {
  QString rule_id;
  QString rule_name;
  QString full_name;
  QString function_name;
  QString rule_family_id;
  QString group_id;
  QString team_id;
  QString path;
  QString source_endpoint = QStringLiteral("/game/rules");
  QString odds_text;
  QString discount_text;
  QString payout_ratio_text;
  // Zero until filled, with no separate mark for an unknown prize, so a reader cannot tell the two
  // apart.
  Decimal base_prize_2yuan = Decimal(0);
  bool operator==(const PlatformRuleSnapshot&) const = default;
};

struct PlatformRuleCatalogSnapshot {
  QString platform_id;
  QString game_id;
  QString source_endpoint = QStringLiteral("/game/rules");
  QString ratio_key;
  QStringList rule_family_ids;
  // Rule id -> rule, in the order found.
  std::vector<std::pair<QString, PlatformRuleSnapshot>> rules_by_id;
  QString message;
  bool operator==(const PlatformRuleCatalogSnapshot&) const = default;

  // A single rule is enough. It does not say that a particular rule is present; use has_rule for
  // that.
  bool ready_for_preview() const { return !rules_by_id.empty(); }
  std::optional<PlatformRuleSnapshot> get_rule(const QString& rule_id) const;
  // Copies the rule and drops it again. When the rule is needed next, call get_rule once and test
  // its result.
  bool has_rule(const QString& rule_id) const { return get_rule(rule_id).has_value(); }
};

struct PlatformOrderItemDraft {
  QString rule_id;
  QString rules_name;
  QString bet_number;
  // A whole number like multiple, while the money fields are Decimal, so amounts are never mixed
  // with binary floating point.
  qint64 zhushu = 0;
  QString money_unit_label;
  Decimal unit_stake = Decimal(0);
  // Starts at 1, the neutral factor, while the count and the amounts start at 0.
  qint64 multiple = 1;
  Decimal money = Decimal(0);
  QString amount_mode;
  Decimal custom_amount = Decimal(0);
  bool operator==(const PlatformOrderItemDraft&) const = default;
};

struct PlatformOrderDraft {
  QString platform_id;
  QString platform_name;
  QString game_id;
  QString game_name;
  QString bet_no;
  std::vector<PlatformOrderItemDraft> items;
  qint64 allzhushu = 0;
  Decimal allbetmoney = Decimal(0);
  // Has to be set explicitly; neither an empty warnings list nor filled items turn it on.
  bool submit_ready = false;
  QStringList warnings;
  PlatformJson platform_payload = PlatformJson::object();
  QString amount_mode;
  Decimal custom_amount = Decimal(0);
  QString platform_mode;
  bool operator==(const PlatformOrderDraft&) const = default;
};

// One order of an order query. The full order id stays in memory only.
struct PlatformOrderRecordSnapshot {
  QString platform_id;
  QString platform_order_id;
  QString platform_order_hint;
  QString game_id;
  QString rule_id;
  QString issue_no;
  // Kept apart from raw_status_text, so a status that could not be recognised can stay Unknown
  // while its text is still available.
  PlatformOrderStatus status = PlatformOrderStatus::Unknown;  // to_dict gives its word
  QString raw_status_text;
  PlatformOutcome settlement_outcome = PlatformOutcome::None;
  QString amount_text;
  QString payout_text;
  QString profit_text;
  bool can_cancel = false;
  QString message;
  PlatformJson redacted_data = PlatformJson::object();
  bool operator==(const PlatformOrderRecordSnapshot&) const = default;
};

struct PlatformOrderQuerySnapshot {
  QString platform_id;
  QString source_endpoint = QStringLiteral("/log/bets");
  // Stored independently of records and may differ from the length of that list, so do not use it
  // as a bound when indexing.
  qint64 total = 0;
  std::vector<PlatformOrderRecordSnapshot> records;
  QString message;
  PlatformJson redacted_data = PlatformJson::object();
  // The platform answered and its answer was read (an empty list included);
  // false for a failed or unreadable query.
  bool answered = false;
  bool operator==(const PlatformOrderQuerySnapshot&) const = default;

  // Read it together with `answered`: false here with answered true is a real empty list, with
  // answered false the orders are simply not known.
  bool has_records() const { return !records.empty(); }
};

// The overload is chosen by the record's type. A new member appears in the output only after it is
// added to the matching overload, since nothing there walks the members by itself.
PlatformJson to_dict(const PlatformGameCatalogItem& value);
PlatformJson to_dict(const PlatformGameCatalogSnapshot& value);
PlatformJson to_dict(const PlatformIssueSnapshot& value);
PlatformJson to_dict(const PlatformDrawLogRecord& value);
PlatformJson to_dict(const PlatformDrawLogSnapshot& value);
PlatformJson to_dict(const PlatformRuleSnapshot& value);
PlatformJson to_dict(const PlatformRuleCatalogSnapshot& value);
PlatformJson to_dict(const PlatformOrderItemDraft& value);
PlatformJson to_dict(const PlatformOrderDraft& value);
PlatformJson to_dict(const PlatformOrderRecordSnapshot& value);
PlatformJson to_dict(const PlatformOrderQuerySnapshot& value);
