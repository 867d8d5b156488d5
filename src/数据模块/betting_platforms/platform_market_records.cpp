/*
 * Looks up games and rules in snapshots, judges whether an issue can be previewed and writes the
 * market and order records as JSON objects. The to_dict overloads for snapshots and drafts nest
 * the records they contain, so one call on the outer record gives the whole tree. Amounts held as
 * Decimal are written as text, counts and flags as JSON numbers and booleans, and enumerations as
 * words. Nothing is recalculated or checked on the way out: what a record holds is what appears.
 */
#include "数据模块/betting_platforms/platform_market_records.h"

namespace platform_market_records {

// Short forms for the tables below, so that each text field takes the same conversion and no
// overload writes a QString in its own way.
std::string t(const QString& value) { return platform_dict::text(value); }
// A Decimal goes out as text because a JSON number would commonly be read back as a binary
// floating point value, which cannot hold an amount such as 0.1 exactly.
std::string d(const Decimal& value) { return value.to_string(); }

}  // namespace platform_market_records

// Searches in list order and returns a copy of the first match, so a repeated game id answers with
// the earlier item and changing the result does not touch the snapshot.
std::optional<PlatformGameCatalogItem> PlatformGameCatalogSnapshot::get_by_game_id(
    const QString& game_id) const {
  // Only the argument is trimmed; the stored ids have to be without surrounding spaces to be
  // found.
  const QString wanted = game_id.trimmed();
  for (const PlatformGameCatalogItem& item : items) {
    if (item.game_id == wanted) {
      return item;
    }
  }
  return std::nullopt;
}

// An issue number is the one thing that must be known. Example: issue "101" with no sale state and
// no remaining time is ready; the same issue with sale_open false or remain_seconds 0 is not.
bool PlatformIssueSnapshot::ready_for_preview() const {
  // Comparing with an optional that holds false is true only for a known false. Writing
  // `!sale_open` would instead test for an unknown state and block the wrong case.
  if (issue_no.isEmpty() || sale_open == std::optional<bool>(false)) {
    return false;
  }
  // The presence test must stand before the dereference. Zero counts as closed, so 1 is the
  // smallest known value that passes.
  return !(remain_seconds && *remain_seconds <= 0);
}

// Works on a vector of pairs and not a map, so the cost grows with the number of rules, and the
// first of two equal ids wins. The key of the pair is compared, not the rule_id inside the rule.
std::optional<PlatformRuleSnapshot> PlatformRuleCatalogSnapshot::get_rule(
    const QString& rule_id) const {
  const QString wanted = rule_id.trimmed();
  for (const auto& [id, rule] : rules_by_id) {
    if (id == wanted) {
      return rule;
    }
  }
  return std::nullopt;
}

PlatformJson to_dict(const PlatformGameCatalogItem& v) {
  // Each inner list is a key and its value, which makes the JSON library build an object and not
  // an array. The keys are the contract with whoever reads the result; renaming a member must not
  // change them.
  return {{"game_id", platform_market_records::t(v.game_id)},
          {"game_name", platform_market_records::t(v.game_name)},
          {"game_code", platform_market_records::t(v.game_code)},
          {"base_game", platform_market_records::t(v.base_game)},
          {"default_rule_id", platform_market_records::t(v.default_rule_id)},
          {"bet_modes", platform_dict::texts(v.bet_modes)},
          {"active", v.active}};
}

// An empty catalogue still has its "items" key, and the message travels beside it, so a reader can
// show why there are no games.
PlatformJson to_dict(const PlatformGameCatalogSnapshot& v) {
  // redacted_data is copied in as it stands, here and in the other overloads that have it; the
  // redaction must have happened before the record was filled.
  return {{"platform_id", platform_market_records::t(v.platform_id)},
          {"source_endpoint", platform_market_records::t(v.source_endpoint)},
          {"items", platform_dict::list(v.items)},
          {"message", platform_market_records::t(v.message)},
          {"redacted_data", v.redacted_data}};
}

// sale_open has three outcomes: true, false and null for unknown. Turning null into false would
// make an issue that ready_for_preview lets through look closed.
PlatformJson to_dict(const PlatformIssueSnapshot& v) {
  return {{"platform_id", platform_market_records::t(v.platform_id)},
          {"game_id", platform_market_records::t(v.game_id)},
          {"game_name", platform_market_records::t(v.game_name)},
          {"issue_no", platform_market_records::t(v.issue_no)},
          {"platform_cycle_id", platform_market_records::t(v.platform_cycle_id)},
          {"close_time_text", platform_market_records::t(v.close_time_text)},
          {"server_time_text", platform_market_records::t(v.server_time_text)},
          {"remain_seconds", platform_dict::optional_integer(v.remain_seconds)},
          {"sale_open", v.sale_open ? PlatformJson(*v.sale_open) : PlatformJson(nullptr)},
          {"source_endpoint", platform_market_records::t(v.source_endpoint)},
          {"message", platform_market_records::t(v.message)},
          {"redacted_data", v.redacted_data}};
}

// Game id, name and endpoint are repeated in each record, so one draw can be read without the
// snapshot around it.
PlatformJson to_dict(const PlatformDrawLogRecord& v) {
  return {{"issue_no", platform_market_records::t(v.issue_no)},
          {"draw_number", platform_market_records::t(v.draw_number)},
          {"draw_time_text", platform_market_records::t(v.draw_time_text)},
          {"game_id", platform_market_records::t(v.game_id)},
          {"game_name", platform_market_records::t(v.game_name)},
          {"source_endpoint", platform_market_records::t(v.source_endpoint)},
          {"redacted_data", v.redacted_data}};
}

// The snapshot's own game fields are written from the snapshot and not taken from its records, so
// they are present even when no draw was returned.
PlatformJson to_dict(const PlatformDrawLogSnapshot& v) {
  return {{"platform_id", platform_market_records::t(v.platform_id)},
          {"game_id", platform_market_records::t(v.game_id)},
          {"game_name", platform_market_records::t(v.game_name)},
          {"source_endpoint", platform_market_records::t(v.source_endpoint)},
          {"records", platform_dict::list(v.records)},
          {"message", platform_market_records::t(v.message)},
          {"redacted_data", v.redacted_data}};
}

// The odds, discount and payout ratio are already text in the record and pass through without
// being parsed; base_prize_2yuan is the one Decimal and goes through its exact text form.
PlatformJson to_dict(const PlatformRuleSnapshot& v) {
  return {{"rule_id", platform_market_records::t(v.rule_id)},
          {"rule_name", platform_market_records::t(v.rule_name)},
          {"full_name", platform_market_records::t(v.full_name)},
          {"function_name", platform_market_records::t(v.function_name)},
          {"rule_family_id", platform_market_records::t(v.rule_family_id)},
          {"group_id", platform_market_records::t(v.group_id)},
          {"team_id", platform_market_records::t(v.team_id)},
          {"path", platform_market_records::t(v.path)},
          {"source_endpoint", platform_market_records::t(v.source_endpoint)},
          {"odds_text", platform_market_records::t(v.odds_text)},
          {"discount_text", platform_market_records::t(v.discount_text)},
          {"payout_ratio_text", platform_market_records::t(v.payout_ratio_text)},
          {"base_prize_2yuan", platform_market_records::d(v.base_prize_2yuan)}};
}

PlatformJson to_dict(const PlatformRuleCatalogSnapshot& v) {
  // Starts as an object so that a catalogue without rules gives {} and not null.
  PlatformJson rules = PlatformJson::object();
  for (const auto& [id, rule] : v.rules_by_id) {
    // Assignment by key keeps one rule for each id. If an id occurs twice the later rule remains
    // here, while get_rule returns the earlier one.
    rules[platform_market_records::t(id)] = to_dict(rule);
  }
  return {{"platform_id", platform_market_records::t(v.platform_id)},
          {"game_id", platform_market_records::t(v.game_id)},
          {"source_endpoint", platform_market_records::t(v.source_endpoint)},
          {"ratio_key", platform_market_records::t(v.ratio_key)},
          {"rule_family_ids", platform_dict::texts(v.rule_family_ids)},
          {"rules_by_id", rules},
          {"message", platform_market_records::t(v.message)}};
}

// zhushu and multiple are numbers, the three amounts are text. money is written as stored and not
// worked out from unit_stake and multiple, so whoever fills the draft must keep them consistent.
PlatformJson to_dict(const PlatformOrderItemDraft& v) {
  return {{"rule_id", platform_market_records::t(v.rule_id)},
          {"rules_name", platform_market_records::t(v.rules_name)},
          {"bet_number", platform_market_records::t(v.bet_number)},
          {"zhushu", v.zhushu},
          {"money_unit_label", platform_market_records::t(v.money_unit_label)},
          {"unit_stake", platform_market_records::d(v.unit_stake)},
          {"multiple", v.multiple},
          {"money", platform_market_records::d(v.money)},
          {"amount_mode", platform_market_records::t(v.amount_mode)},
          {"custom_amount", platform_market_records::d(v.custom_amount)}};
}

// allzhushu and allbetmoney are likewise the stored totals, not sums over items; a change to the
// items needs new totals before this call. platform_payload is included whole and unconverted.
PlatformJson to_dict(const PlatformOrderDraft& v) {
  return {{"platform_id", platform_market_records::t(v.platform_id)},
          {"platform_name", platform_market_records::t(v.platform_name)},
          {"game_id", platform_market_records::t(v.game_id)},
          {"game_name", platform_market_records::t(v.game_name)},
          {"bet_no", platform_market_records::t(v.bet_no)},
          {"items", platform_dict::list(v.items)},
          {"allzhushu", v.allzhushu},
          {"allbetmoney", platform_market_records::d(v.allbetmoney)},
          {"submit_ready", v.submit_ready},
          {"warnings", platform_dict::texts(v.warnings)},
          {"platform_payload", v.platform_payload},
          {"amount_mode", platform_market_records::t(v.amount_mode)},
          {"custom_amount", platform_market_records::d(v.custom_amount)},
          {"platform_mode", platform_market_records::t(v.platform_mode)}};
}

// status and settlement_outcome are written by their word functions, so the enumerators can be
// reordered without changing the output. raw_status_text stands beside them with the text the
// record was given.
PlatformJson to_dict(const PlatformOrderRecordSnapshot& v) {
  return {{"platform_id", platform_market_records::t(v.platform_id)},
          {"platform_order_id", platform_market_records::t(v.platform_order_id)},
          {"platform_order_hint", platform_market_records::t(v.platform_order_hint)},
          {"game_id", platform_market_records::t(v.game_id)},
          {"rule_id", platform_market_records::t(v.rule_id)},
          {"issue_no", platform_market_records::t(v.issue_no)},
          {"status", platform_market_records::t(platform_order_status_word(v.status))},
          {"raw_status_text", platform_market_records::t(v.raw_status_text)},
          {"settlement_outcome",
           platform_market_records::t(platform_outcome_word(v.settlement_outcome))},
          {"amount_text", platform_market_records::t(v.amount_text)},
          {"payout_text", platform_market_records::t(v.payout_text)},
          {"profit_text", platform_market_records::t(v.profit_text)},
          {"can_cancel", v.can_cancel},
          {"message", platform_market_records::t(v.message)},
          {"redacted_data", v.redacted_data}};
}

// `answered` is not written. An empty "records" array therefore does not tell a failed query from
// a successful one without orders; code that needs the difference must ask the snapshot itself.
PlatformJson to_dict(const PlatformOrderQuerySnapshot& v) {
  return {{"platform_id", platform_market_records::t(v.platform_id)},
          {"source_endpoint", platform_market_records::t(v.source_endpoint)},
          {"total", v.total},
          {"records", platform_dict::list(v.records)},
          {"message", platform_market_records::t(v.message)},
          {"redacted_data", v.redacted_data}};
}
