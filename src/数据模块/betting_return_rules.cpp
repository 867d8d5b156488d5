/*
 * Decides, once an issue is fully judged, whether profit, loss, hit count or a scheduled burst
 * calls for a return, and words the reason. Configuration JSON is first rewritten from the older
 * combined form, then normalized into rule configs, which configure() merges with the state of
 * unchanged rules. evaluate_issue() handles each issue once until the issues are forgotten; it
 * tries the rules that affect all schemes first and the per-scheme ones only if none of those
 * fired. Amount rules move their trigger level up each time they fire, and runtime_view() shows
 * those levels and counts.
 */
#include "数据模块/betting_return_rules.h"

#include "数据模块/betting_values.h"
#include "日志模块/日志工具.h"

#include <algorithm>

namespace betting_return_rules {

namespace betting_return_rules_detail {

// Created on the first call and kept for the program's life.
const 日志器& logger() {
  static const 日志器 log = 获取日志器("betting_return_rules");
  return log;
}

// Maps one old combined entry to its profit and loss rules. The names are held by reference, so
// the strings they refer to must outlive the table.
struct LegacyRule {
  const char* combined;
  const QString& profit;
  const QString& loss;
};

const std::vector<LegacyRule>& legacy_rules() {
  static const std::vector<LegacyRule> rules = {
      {"整体盈亏回头", OVERALL_PROFIT, OVERALL_LOSS},
      {"单方案盈亏回头", SCHEME_PROFIT, SCHEME_LOSS},
      {"单期盈亏回头", ISSUE_PROFIT, ISSUE_LOSS},
  };
  return rules;
}

// The direction of an amount rule comes from its name alone, so changing the text of a rule name
// can turn a loss rule into a profit rule.
bool is_loss_rule(const QString& name) { return name.contains(QStringLiteral("亏损")); }

bool is_scheme_rule(const QString& name) { return name == SCHEME_PROFIT || name == SCHEME_LOSS; }

// Text is trimmed and parsed strictly to none on failure, where other JSON kinds go through the
// general conversion.
std::optional<Decimal> read_decimal(const json& value) {
  if (value.is_string()) {
    return Decimal::try_parse(QString::fromStdString(value.get<std::string>()).trimmed());
  }
  return betting_values::to_decimal(value);
}

// Dashes stand for a rule without an active level, because a threshold of zero or less never
// triggers.
QString short_or_dashes(const std::optional<Decimal>& level) {
  if (!level || *level <= Decimal(0)) {
    return QStringLiteral("--");
  }
  return format_decimal_short(*level);
}

// A nameless scheme is shown by the first 8 characters of its id.
QString scheme_label(const QString& name, const QString& scheme_id) {
  return name.isEmpty() ? scheme_id.left(8) : name;
}

}  // namespace betting_return_rules_detail

namespace detail = betting_return_rules_detail;

// Splits each combined entry into two. An old entry for the overall rule with enabled true and
// profit 100 but no loss becomes an enabled profit rule at 100 and an enabled loss rule at 0,
// which never fires. Anything but an object gives an empty object.
json expand_legacy_configs(const json& configs) {
  json result = json::object();
  if (!configs.is_object()) {
    return result;
  }
  std::vector<std::pair<std::string, json>> added;
  for (const auto& [key, value] : configs.items()) {
    const bool combined = std::any_of(
        detail::legacy_rules().begin(), detail::legacy_rules().end(),
        [&name = key](const detail::LegacyRule& rule) { return name == rule.combined; });
    if (!combined) {
      result[key] = value;
    }
  }
  for (const detail::LegacyRule& rule : detail::legacy_rules()) {
    if (!configs.contains(rule.combined)) {
      continue;
    }
    const json& old = configs[rule.combined];
    const json enabled = betting_values::member(old, "enabled");
    const json profit = betting_values::member(old, "profit");
    const json loss = betting_values::member(old, "loss");
    const std::string profit_name = rule.profit.toStdString();
    const std::string loss_name = rule.loss.toStdString();
    // A separate entry already present wins over the old combined one, so expanding a mixed
    // configuration does not overwrite the newer values.
    if (!result.contains(profit_name)) {
      result[profit_name] =
          json{{"enabled", enabled}, {"threshold", profit.is_null() ? json(0) : profit}};
    }
    if (!result.contains(loss_name)) {
      result[loss_name] =
          json{{"enabled", enabled}, {"threshold", loss.is_null() ? json(0) : loss}};
    }
  }
  return result;
}

// Zero is accepted, although the name says positive; the fallback is used only for negative or
// unreadable values.
Decimal safe_positive_decimal(const json& value, const Decimal& fallback) {
  const std::optional<Decimal> parsed = detail::read_decimal(value);
  if (!parsed || parsed->is_negative()) {
    return fallback;
  }
  return *parsed;
}

// Each rule reads just the fields it uses: the hit-count rule takes a count, the burst rule only
// the switch, the others a threshold. An unreadable threshold becomes 0, which keeps the rule from
// firing.
RuleConfig normalize_config(const QString& name, const json& raw) {
  RuleConfig config;
  config.enabled = betting_values::truthy(betting_values::member(raw, "enabled"));
  if (name == SCHEME_HIT_COUNT) {
    const std::optional<std::int64_t> count =
        betting_values::to_integer(betting_values::member(raw, "count"));
    // A count below 1 would be met by an issue without any hit, so 0 and negative values are
    // raised to 1, as is a missing one.
    config.count = static_cast<int>(std::max<std::int64_t>(1, count.value_or(1)));
  } else if (name != BURST) {
    config.threshold = safe_positive_decimal(betting_values::member(raw, "threshold"), Decimal(0));
  }
  return config;
}

// Rounds to three places and drops trailing zeros: 12.500 gives "12.5" and 100.000 gives "100".
QString format_decimal_short(const Decimal& value) {
  QString text = value.quantize(Decimal::parse("0.001")).to_qstring();
  // Zeros are cut only behind a decimal point; otherwise "100" would shrink to "1".
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) {
      text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
      text.chop(1);
    }
  }
  // A tiny negative value can round to "-0.000" and be cut to "-0", which is shown as plain zero.
  if (text.isEmpty() || text == QStringLiteral("-0")) {
    return QStringLiteral("0");
  }
  return text;
}

// The pointer leads into m_rules and is null for an unconfigured rule. configure() replaces that
// vector, so do not keep the pointer across it.
ReturnStrategyRules::RuleState* ReturnStrategyRules::find(const QString& name) {
  auto it = std::find_if(m_rules.begin(), m_rules.end(),
                         [&name](const RuleState& rule) { return rule.name == name; });
  return it == m_rules.end() ? nullptr : &*it;
}

const ReturnStrategyRules::RuleState* ReturnStrategyRules::find(const QString& name) const {
  auto it = std::find_if(m_rules.begin(), m_rules.end(),
                         [&name](const RuleState& rule) { return rule.name == name; });
  return it == m_rules.end() ? nullptr : &*it;
}

// Clears the counts and puts the trigger level back to the threshold. Without a positive threshold
// there is no next level, which the runtime view shows as dashes. It is const because it changes
// only the rule passed in.
void ReturnStrategyRules::reset_rule(RuleState& rule) const {
  rule.count = 0;
  rule.scheme_counts.clear();
  rule.scheme_levels.clear();
  rule.next_level.reset();
  if (rule.config.threshold > Decimal(0)) {
    rule.next_level = rule.config.threshold;
  }
}

RuleConfigs read_rule_configs(const json& configs) {
  RuleConfigs rules;
  const json expanded = expand_legacy_configs(configs);
  for (const auto& [key, value] : expanded.items()) {
    const QString name = QString::fromStdString(key);
    rules.push_back({name, normalize_config(name, value)});
  }
  return rules;
}

// A rule whose config is unchanged keeps its counts and raised levels, so applying the same
// settings again does not make it fire anew. Changing a threshold from 100 to 200 starts that rule
// over with count 0 and level 200.
void ReturnStrategyRules::configure(const RuleConfigs& configs) {
  std::vector<RuleState> rules;
  for (const NamedRuleConfig& named : configs) {
    RuleState rule;
    rule.name = named.name;
    rule.config = named.config;
    // Looks in the old list, which is why the new one is built aside and moved in only after the
    // loop.
    const RuleState* old = find(rule.name);
    if (old != nullptr && old->config == rule.config) {
      rule = *old;
    } else {
      reset_rule(rule);
      if (rule.name == SCHEME_HIT_COUNT) {
        m_current_hit_count.reset();
      }
      if (rule.name == BURST) {
        m_scheduled_bursts.clear();
      }
    }
    rules.push_back(std::move(rule));
  }
  m_rules = std::move(rules);
  // The loop above sees just the rules in the new configuration, so state belonging to a removed
  // rule is cleared here.
  if (find(SCHEME_HIT_COUNT) == nullptr) {
    m_current_hit_count.reset();
  }
  if (find(BURST) == nullptr) {
    m_scheduled_bursts.clear();
  }
}

// Starts everything over but keeps the configuration and the provider. forget_issues() alone
// leaves the counts and levels as they are.
void ReturnStrategyRules::reset() {
  for (RuleState& rule : m_rules) {
    reset_rule(rule);
  }
  m_current_hit_count.reset();
  forget_issues();
}

// After this an issue number that was evaluated before can be evaluated again.
void ReturnStrategyRules::forget_issues() {
  m_processed_issues.clear();
  m_scheduled_bursts.clear();
}

void ReturnStrategyRules::set_profit_value_provider(ProfitValueProvider provider) {
  m_provider = std::move(provider);
}

bool ReturnStrategyRules::is_enabled(const QString& name) const {
  const RuleState* rule = find(name);
  return rule != nullptr && rule->config.enabled;
}

// Issues are stored trimmed and this lookup does not trim, so pass a trimmed number.
bool ReturnStrategyRules::is_processed(const QString& issue_number) const {
  return m_processed_issues.count(issue_number) > 0;
}

// Several reasons for one issue are collected and later joined into a single burst, which counts
// once. A blank issue is ignored.
void ReturnStrategyRules::schedule_burst(const QString& issue_number, const QString& reason) {
  if (!issue_number.trimmed().isEmpty()) {
    m_scheduled_bursts[issue_number.trimmed()].append(reason);
  }
}

bool ReturnStrategyRules::has_scheduled_burst(const QString& issue_number) const {
  return m_scheduled_bursts.count(issue_number.trimmed()) > 0;
}

int ReturnStrategyRules::count(const QString& name) const {
  const RuleState* rule = find(name);
  return rule == nullptr ? 0 : rule->count;
}

// Not a pure check: when it fires it raises the count and the level. With threshold 100, a profit
// of 120 fires and sets the next level to 220; 200 then stays quiet and 230 fires again. An empty
// result means it did not fire. A non-empty scheme id switches to that scheme's own level.
QString ReturnStrategyRules::amount_reason(RuleState& rule, const Decimal& value,
                                           const QString& label, const QString& scheme_id) {
  if (!rule.config.enabled || rule.config.threshold <= Decimal(0)) {
    return {};
  }
  const bool loss = detail::is_loss_rule(rule.name);
  // Leaves when the sign does not suit the rule. is_zero() is asked as well so that a negative
  // zero is treated as zero and not as a loss.
  if (loss ? !value.is_negative() || value.is_zero() : value.is_negative() && !value.is_zero()) {
    return {};
  }
  const Decimal observed = loss ? value.abs() : value;
  const bool per_scheme = !scheme_id.isEmpty();
  // A scheme that has not fired yet has no level of its own and starts from the threshold.
  Decimal level = rule.config.threshold;
  if (per_scheme) {
    auto it = rule.scheme_levels.find(scheme_id);
    if (it != rule.scheme_levels.end()) {
      level = it->second;
    }
  } else if (rule.next_level) {
    level = *rule.next_level;
  }
  if (observed < level) {
    return {};
  }
  // Counts from the observed value, not from the old level. A jump to 350 at level 100 therefore
  // fires once and moves to 450, instead of firing for each hundred passed.
  const Decimal next = observed + rule.config.threshold;
  ++rule.count;
  if (per_scheme) {
    rule.scheme_levels[scheme_id] = next;
    ++rule.scheme_counts[scheme_id];
  } else {
    rule.next_level = next;
  }
  return rule.name + QStringLiteral("：") + label +
         (loss ? QStringLiteral("亏损") : QStringLiteral("盈利")) + QStringLiteral(" ") +
         format_decimal_short(observed) + QStringLiteral(" 元达到 ") + format_decimal_short(level) +
         QStringLiteral(" 元");
}

// Prefers the provider's figure in real mode and falls back to the given one if there is no
// provider, no reading, a blank or unreadable value, or a std::exception from the call. A provider
// failure thus never stops the evaluation, but the rule is then judged on the fallback.
std::pair<Decimal, QString> ReturnStrategyRules::profit_value(
    ProfitScope scope, const Decimal& fallback, const QString& fallback_label,
    const QString& issue_number, const QString& scheme_id, bool real_mode) const {
  if (!real_mode || !m_provider) {
    return {fallback, fallback_label};
  }
  std::optional<ProfitReading> reading;
  try {
    reading = m_provider(scope, issue_number.trimmed(), scheme_id.trimmed());
  } catch (const std::exception& error) {
    detail::logger()->debug("读取真实回头盈亏失败：{}", error.what());
    return {fallback, fallback_label};
  }
  if (!reading || reading->value.trimmed().isEmpty()) {
    return {fallback, fallback_label};
  }
  const std::optional<Decimal> value = Decimal::try_parse(reading->value.trimmed());
  if (!value) {
    // Only the first 60 characters are logged, so an oversized reading cannot flood the log.
    detail::logger()->debug("真实回头盈亏格式异常：{}", reading->value.left(60));
    return {fallback, fallback_label};
  }
  // The provider may give a value without a label; the value still counts and the caller's label
  // is used.
  return {*value, reading->label.isEmpty() ? fallback_label : reading->label};
}

// No value means the issue was not evaluated, and nothing has changed. An evaluation without
// reasons or actions means it was, and no rule fired.
std::optional<IssueEvaluation> ReturnStrategyRules::evaluate_issue(
    const QString& issue_number, bool has_pending_records,
    const std::vector<JudgedRecord>& issue_records, const Decimal& overall_profit,
    const std::vector<SchemeAtIssue>& schemes, bool real_mode) {
  const QString issue = issue_number.trimmed();
  // An issue with records still pending is turned away before it is marked, so it can be evaluated
  // later once all are judged.
  if (issue.isEmpty() || is_processed(issue) || has_pending_records || issue_records.empty()) {
    return std::nullopt;
  }
  // Marked before any rule runs, so a repeated call for this issue cannot raise counts or levels a
  // second time.
  m_processed_issues.insert(issue);
  QStringList reasons;

  QStringList bursts;
  if (auto it = m_scheduled_bursts.find(issue); it != m_scheduled_bursts.end()) {
    bursts = it->second;
    // Removed even if the burst rule is disabled, since the issue will not come back to use it up.
    m_scheduled_bursts.erase(it);
  }
  if (!bursts.isEmpty() && is_enabled(BURST)) {
    ++find(BURST)->count;
    reasons.append(BURST + QStringLiteral("：") + bursts.join(QStringLiteral("；")));
  }

  if (is_enabled(SCHEME_HIT_COUNT)) {
    // A set, because the rule counts schemes and not bets: three winning records of one scheme are
    // one hit.
    std::set<QString> hit_schemes;
    for (const JudgedRecord& record : issue_records) {
      if (record.hit) {
        hit_schemes.insert(record.scheme_id);
      }
    }
    const int hits = static_cast<int>(hit_schemes.size());
    m_current_hit_count = hits;
    // Not null, as is_enabled() is true only for a configured rule.
    RuleState* rule = find(SCHEME_HIT_COUNT);
    if (hits >= rule->config.count) {
      ++rule->count;
      reasons.append(rule->name + QStringLiteral("：本期命中方案 ") + QString::number(hits) +
                     QStringLiteral(" 个，达到 ") + QString::number(rule->config.count) +
                     QStringLiteral(" 个"));
    }
  }

  // Tries both directions on the same value. The loss and profit rules cannot both fire, as each
  // needs its own sign, and amount_reason() itself turns away a disabled one.
  auto judge_pair = [this, &reasons](const QString& profit_name, const QString& loss_name,
                                     const std::pair<Decimal, QString>& value) {
    for (const QString& name : {profit_name, loss_name}) {
      if (RuleState* rule = find(name)) {
        const QString reason = amount_reason(*rule, value.first, value.second);
        if (!reason.isEmpty()) {
          reasons.append(reason);
        }
      }
    }
  };

  if (is_enabled(ISSUE_PROFIT) || is_enabled(ISSUE_LOSS)) {
    Decimal sum;
    for (const JudgedRecord& record : issue_records) {
      sum += record.profit;
    }
    judge_pair(
        ISSUE_PROFIT, ISSUE_LOSS,
        profit_value(ProfitScope::Issue, sum, QStringLiteral("本期盈亏"), issue, {}, real_mode));
  }
  // Passes neither issue nor scheme to the provider, because this total spans all issues.
  if (is_enabled(OVERALL_PROFIT) || is_enabled(OVERALL_LOSS)) {
    judge_pair(OVERALL_PROFIT, OVERALL_LOSS,
               profit_value(ProfitScope::Overall, overall_profit,
                            QStringLiteral("自动投注累计盈亏"), {}, {}, real_mode));
  }

  IssueEvaluation evaluation;
  // One reason for all schemes makes the single-scheme rules redundant for this issue. They are
  // not even tried, so their counts and levels stay as they were.
  if (!reasons.isEmpty()) {
    evaluation.all_schemes_reason = reasons.join(QStringLiteral("；"));
    return evaluation;
  }
  if (is_enabled(SCHEME_PROFIT) || is_enabled(SCHEME_LOSS)) {
    for (const SchemeAtIssue& scheme : schemes) {
      const auto value = profit_value(
          ProfitScope::Scheme, scheme.cumulative_profit,
          QStringLiteral("方案「") + detail::scheme_label(scheme.scheme_name, scheme.scheme_id) +
              QStringLiteral("」累计盈亏"),
          issue, scheme.scheme_id, real_mode);
      QStringList scheme_reasons;
      // The scheme id makes amount_reason() use separate levels, so one scheme reaching its
      // threshold does not raise the bar for another.
      for (const QString& name : {SCHEME_PROFIT, SCHEME_LOSS}) {
        if (RuleState* rule = find(name)) {
          const QString reason = amount_reason(*rule, value.first, value.second, scheme.scheme_id);
          if (!reason.isEmpty()) {
            scheme_reasons.append(reason);
          }
        }
      }
      if (!scheme_reasons.isEmpty()) {
        evaluation.scheme_actions.emplace_back(scheme.scheme_id,
                                               scheme_reasons.join(QStringLiteral("；")));
      }
    }
  }
  return evaluation;
}

// Builds a display copy in the order of the configured rules and changes no state. Disabled rules
// are included as well.
RuntimeView ReturnStrategyRules::runtime_view(const std::vector<LoadedScheme>& loaded) const {
  RuntimeView view;
  for (const RuleState& rule : m_rules) {
    RuleRuntimeView entry;
    entry.name = rule.name;
    entry.count = rule.count;
    // The burst rule has no target or next level, so its entry carries only the count.
    if (rule.name == BURST) {
    } else if (rule.name == SCHEME_HIT_COUNT) {
      entry.current = m_current_hit_count.value_or(0);
      entry.target = rule.config.count;
    } else if (detail::is_scheme_rule(rule.name)) {
      const bool positive = rule.config.threshold > Decimal(0);
      // Joins the loaded schemes with those that merely have history. The latter appear under a
      // shortened id, and the loaded ones, written last, replace it with their label.
      std::map<QString, QString> names;
      for (const auto& [id, count] : rule.scheme_counts) {
        names[id] = id.left(8);
      }
      for (const auto& [id, level] : rule.scheme_levels) {
        names[id] = id.left(8);
      }
      // The nearest trigger among the loaded schemes. With threshold 100, one scheme already at
      // 250 and another that never fired, it is 100. With none loaded it falls back to the
      // threshold.
      std::optional<Decimal> smallest;
      for (const LoadedScheme& scheme : loaded) {
        names[scheme.scheme_id] = detail::scheme_label(scheme.scheme_name, scheme.scheme_id);
        auto level = rule.scheme_levels.find(scheme.scheme_id);
        const Decimal own =
            level == rule.scheme_levels.end() ? rule.config.threshold : level->second;
        if (!smallest || own < *smallest) {
          smallest = own;
        }
      }
      for (const auto& [id, name] : names) {
        SchemeRuntimeView scheme;
        scheme.name = name;
        auto count = rule.scheme_counts.find(id);
        scheme.count = count == rule.scheme_counts.end() ? 0 : count->second;
        auto level = rule.scheme_levels.find(id);
        scheme.next = !positive ? QStringLiteral("--")
                                : format_decimal_short(level == rule.scheme_levels.end()
                                                           ? rule.config.threshold
                                                           : level->second);
        entry.schemes[id] = scheme;
      }
      // Counts the loaded schemes only, so it can be smaller than the number of entries in the
      // list.
      entry.monitored = static_cast<int>(loaded.size());
      entry.next = !positive ? QStringLiteral("--")
                             : format_decimal_short(smallest.value_or(rule.config.threshold));
    } else {
      entry.next = detail::short_or_dashes(rule.next_level);
    }
    view.push_back(std::move(entry));
  }
  return view;
}

}  // namespace betting_return_rules
