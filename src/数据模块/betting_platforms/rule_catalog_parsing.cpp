/*
 * Flattens a rules answer of unknown nesting into a catalog and then prices each rule found.
 * RuleWalk first goes through the tree down to a depth limit, recording the objects that look like
 * rules and keeping one entry for each id. Once the walk is over, a second pass looks up payout
 * ratios in the optional base answer, falls back to a computed ratio, and derives the prize from
 * odds and ratio. Missing or unusable values end as empty text or a zero prize, so one odd rule
 * does not cost the rest.
 */
#include "数据模块/betting_platforms/rule_catalog_parsing.h"

#include "common/decimal.h"
#include "数据模块/betting_platforms/decimal_text.h"
#include "数据模块/betting_platforms/platform_payload_fields.h"

#include <map>

namespace rule_catalog_parsing {

using platform_payload_fields::first_text;
using platform_payload_fields::MAX_WALK_DEPTH;
using platform_payload_fields::unwrap_envelope;

// An "id" alone does not make a rule: at least one marker key must stand beside it. Presence is
// what counts, so a marker holding null qualifies too.
bool looks_like_rule(const PlatformJson& object) {
  if (!object.contains("id")) {
    return false;
  }
  for (const char* marker :
       {"full_name", "fullName", "function_name", "functionName", "rules_title", "show_format",
        "numbers", "peilv", "zhushu_all", "zhushu_maybe"}) {
    if (object.contains(marker)) {
      return true;
    }
  }
  return false;
}

class RuleWalk {
 public:
  explicit RuleWalk(PlatformRuleCatalogSnapshot& catalog) : m_catalog(catalog) {}

  // Goes down into a recorded rule as well, so rules nested inside it get entries of their own.
  // The path grows with each step, as in "a.b[0]", while the family stays the one the walk started
  // with. The depth limit bounds the recursion on deeply nested input.
  void walk(const PlatformJson& value, const QString& path, const QString& family, int depth) {
    if (depth > MAX_WALK_DEPTH) {
      return;
    }
    if (value.is_object()) {
      if (looks_like_rule(value)) {
        record(value, path, family);
      }
      for (auto it = value.begin(); it != value.end(); ++it) {
        walk(it.value(), path + QLatin1Char('.') + QString::fromStdString(it.key()), family,
             depth + 1);
      }
    } else if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) {
        walk(value[i], QStringLiteral("%1[%2]").arg(path).arg(i), family, depth + 1);
      }
    }
  }

 private:
  void record(const PlatformJson& object, const QString& path, const QString& family) {
    PlatformRuleSnapshot rule;
    rule.rule_id = first_text(object, {"id", "rule_id", "ruleId", "rules_id", "ruleid"});
    // The "id" key is present here but may hold no usable text. The object is then passed over,
    // though walk still visits its children.
    if (rule.rule_id.isEmpty()) {
      return;
    }
    rule.rule_name = first_text(object, {"name", "rule_name", "rulesName", "title"});
    rule.full_name = first_text(object, {"full_name", "fullName", "rules_title"});
    rule.function_name = first_text(object, {"function_name", "functionName"});
    rule.rule_family_id = family;
    rule.group_id = first_text(object, {"group_id", "groupId"});
    rule.team_id = first_text(object, {"team_id", "teamId"});
    rule.path = path;
    rule.source_endpoint = m_catalog.source_endpoint;
    rule.odds_text = first_text(object, {"peilv", "odds", "rate", "prize"});
    rule.discount_text = first_text(object, {"discount", "rebate", "ratio"});
    const auto found = m_index.find(rule.rule_id);
    if (found != m_index.end()) {
      // The later leaf of one id wins, in the first one's place.
      m_catalog.rules_by_id[found->second].second = std::move(rule);
      return;
    }
    // The size before the append is the new entry's position, so this must come before
    // emplace_back.
    m_index.emplace(rule.rule_id, m_catalog.rules_by_id.size());
    m_catalog.rules_by_id.emplace_back(rule.rule_id, std::move(rule));
  }

  PlatformRuleCatalogSnapshot& m_catalog;
  // Rule id to position in rules_by_id. Positions stay right as the list grows, since the walk
  // appends or replaces entries and removes none.
  std::map<QString, std::size_t> m_index;
};

// The first non-empty win/loss table of the base answer, depth first.
const PlatformJson* ratio_table(const PlatformJson& payload, int depth) {
  if (depth > MAX_WALK_DEPTH) {
    return nullptr;
  }
  const PlatformJson& value = unwrap_envelope(payload);
  if (value.is_object()) {
    for (const char* key : {"winloss_ratios", "winlossRatios", "win_loss_ratios"}) {
      const auto it = value.find(key);
      // An empty table does not end the search: the other spellings and then the children are
      // still tried.
      if (it != value.end() && it->is_object() && !it->empty()) {
        return &*it;
      }
    }
  }
  if (value.is_object() || value.is_array()) {
    for (const PlatformJson& child : value) {
      if (const PlatformJson* table = ratio_table(child, depth + 1)) {
        return table;
      }
    }
  }
  return nullptr;
}

// A ratio value as trimmed text; missing, null, zero and empty read as none.
QString ratio_at(const PlatformJson& table, const QString& key) {
  if (!table.is_object()) {
    return QString();
  }
  const auto it = table.find(key.toStdString());
  // At the table's top level the key may lead to a mode's own mapping instead of a value; that is
  // no ratio either.
  if (it == table.end() || it->is_null() || it->is_boolean() || it->is_structured()) {
    return QString();
  }
  const QString text = json_value_text(*it).trimmed();
  if (text.isEmpty()) {
    return QString();
  }
  // Zero counts as no ratio, so "0.00" lets payout_ratio go on to its next place. Text that is not
  // a number is returned as it stands.
  if (const auto number = Decimal::try_parse(text); number && number->is_zero()) {
    return QString();
  }
  return text;
}

// Looks in three places in turn: the mapping of the account's mode, the table's top level, then
// the first nested mapping with a ratio for the rule. With {"1900": {"7": "0.95"}}, mode "1900"
// and rule "7", the first lookup gives "0.95"; with an empty mode the third finds the same value.
QString payout_ratio(const PlatformJson* table, const QString& ratio_key, const QString& rule_id) {
  if (rule_id.isEmpty() || table == nullptr || table->empty()) {
    return QString();
  }
  if (!ratio_key.isEmpty()) {
    const auto mode = table->find(ratio_key.toStdString());
    if (mode != table->end() && mode->is_object()) {
      if (QString ratio = ratio_at(*mode, rule_id); !ratio.isEmpty()) {
        return ratio;
      }
    }
  }
  if (QString ratio = ratio_at(*table, rule_id); !ratio.isEmpty()) {
    return ratio;
  }
  for (const PlatformJson& entry : *table) {
    if (entry.is_object()) {
      if (QString ratio = ratio_at(entry, rule_id); !ratio.isEmpty()) {
        return ratio;
      }
    }
  }
  return QString();
}

// The REST platforms price a rule at mode × discount / 2000 when the table
// has no ratio for it.
QString mode_ratio(const QString& platform_id, const QString& ratio_key, const QString& discount) {
  const QString platform = platform_id.trimmed().toLower();
  // The formula holds for these two ids, compared without regard to case or outer blanks. Another
  // platform gets an empty ratio.
  if (platform != u"huizhong" && platform != u"blueprint") {
    return QString();
  }
  const Decimal mode = first_decimal_number(ratio_key);
  const Decimal rebate = first_decimal_number(discount);
  // Both factors must be positive. A mode of 1950 and a discount of 1 give 1950 × 1 / 2000 =
  // 0.975.
  if (mode <= Decimal(0) || rebate <= Decimal(0)) {
    return QString();
  }
  return plain_decimal_text(mode * rebate / Decimal(2000));
}

// Odds of 10 and a ratio of 0.975 give 10 × 0.975 × 2 = 19.5, kept to six decimal places. Zero
// stands for no prize and is returned when either factor is not positive.
Decimal base_prize(const QString& odds_text, const QString& ratio_text) {
  const Decimal odds = first_decimal_number(odds_text);
  const Decimal ratio = first_decimal_number(ratio_text);
  if (odds <= Decimal(0) || ratio <= Decimal(0)) {
    return Decimal(0);
  }
  try {
    return (odds * ratio * Decimal(2)).quantize(Decimal::parse("0.000001"));
  } catch (const DecimalError&) {
    return Decimal(0);  // odds past the precision: no prize rather than a failed catalog
  }
}

}  // namespace rule_catalog_parsing

PlatformRuleCatalogSnapshot parse_rule_catalog_snapshot(const PlatformJson& payload,
                                                        const RuleCatalogRequest& request) {
  namespace rcp = rule_catalog_parsing;
  PlatformRuleCatalogSnapshot catalog;
  catalog.platform_id = request.platform_id;
  catalog.game_id = request.game_id;
  catalog.source_endpoint = request.source_endpoint;
  catalog.ratio_key = request.ratio_key.trimmed();

  // The walker writes into this catalog and copies its source endpoint into each rule, so that
  // field must be set before the walk.
  rcp::RuleWalk walk(catalog);
  const PlatformJson& rules = platform_payload_fields::unwrap_envelope(payload);
  if (rules.is_object()) {
    for (auto it = rules.begin(); it != rules.end(); ++it) {
      const QString family = QString::fromStdString(it.key());
      // A top-level key is listed as a family even when no rule turns up below it.
      catalog.rule_family_ids << family;
      walk.walk(it.value(), family, family, 1);
    }
  } else if (rules.is_array()) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
      // A list has no keys to name a family after, so these rules get an empty one.
      walk.walk(rules[i], QStringLiteral("[%1]").arg(i), QString(), 1);
    }
  }

  const PlatformJson* table =
      request.base_payload ? rcp::ratio_table(*request.base_payload, 0) : nullptr;
  // Runs after the walk because a later duplicate may have replaced a rule together with its odds
  // and discount. The ratio has to be settled before the prize, which is computed from it.
  for (auto& [id, rule] : catalog.rules_by_id) {
    rule.payout_ratio_text = rcp::payout_ratio(table, catalog.ratio_key, id);
    if (rule.payout_ratio_text.isEmpty()) {
      rule.payout_ratio_text =
          rcp::mode_ratio(catalog.platform_id, catalog.ratio_key, rule.discount_text);
    }
    rule.base_prize_2yuan = rcp::base_prize(rule.odds_text, rule.payout_ratio_text);
  }
  // An answer without a recognised rule is told in the message and not raised as an error. The
  // count is of distinct ids.
  catalog.message =
      catalog.rules_by_id.empty()
          ? QStringLiteral("平台返回中未识别玩法规则。")
          : QStringLiteral("已读取平台玩法规则，共 %1 条。").arg(catalog.rules_by_id.size());
  return catalog;
}
