/*
 * Drives ReturnStrategyRules the way a running bet would: JSON settings go through
 * read_rule_configs into configure, each issue's judged records go through evaluate_issue, and the
 * result is read from the returned reason texts and from runtime_view. A rule keeps a level that
 * rises when it fires, so the order of issues inside a test matters. An issue that has been
 * evaluated is used up, which is why successive steps take new issue numbers. The other cases
 * cover reading old settings, queued burst reasons and profit figures supplied from outside.
 */
#include "数据模块/betting_return_rules.h"

#include <gtest/gtest.h>

namespace betting_return_rules_test {

using namespace betting_return_rules;

Decimal dec(const char* text) { return Decimal::parse(text); }

// The result points into the given view, so the view must outlive it. Passing a temporary
// runtime_view works only while the pointer is used within the same full expression; tests that
// need it longer keep the view in a variable first. An unknown name gives null, and callers
// dereference directly, so they must ask for a rule the view contains.
const RuleRuntimeView* rule_view(const RuntimeView& view, const QString& name) {
  for (const RuleRuntimeView& rule : view) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// One judged record per issue; the overall figure is what the test gives.
std::optional<IssueEvaluation> evaluate_overall(ReturnStrategyRules& rules, int issue,
                                                const char* overall) {
  // The single losing record of zero is there because an empty record list is not evaluated at
  // all. It adds nothing to the issue's own sum, so just the overall figure can move a rule.
  return rules.evaluate_issue(QString::number(issue), false, {{"s1", false, Decimal(0)}},
                              dec(overall), {}, false);
}

TEST(betting_return_rules, 短金额文本) {
  // Amounts are rounded to three decimals with ties going to the even digit: 0.0015 becomes 0.002,
  // while 0.0005 becomes 0. Trailing zeros are dropped, and a negative that rounds to zero loses
  // its sign.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1234.5000", "1234.5"}, {"0.0015", "0.002"},    {"0.0005", "0"},
      {"100", "100"},          {"-12.3400", "-12.34"}, {"-0.0001", "0"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(format_decimal_short(dec(value)), QString::fromUtf8(expected)) << value;
  }
}

TEST(betting_return_rules, 盈亏阈值逐级推进) {
  struct Case {
    const char* name;
    const char* threshold;
    std::vector<std::pair<const char*, const char*>> steps;  // observed, next after it
  };
  // A firing sets the next level to the observed figure plus the threshold, not to the old level
  // plus the threshold: 130 against 100 gives 230, then 240 gives 340. Losses work on the absolute
  // amount, so -60 against 50 gives 110. A figure on the other side, such as -500 for the profit
  // rule, leaves the level where it was.
  const std::vector<Case> cases = {
      {"整体盈利回头", "100", {{"130", "230"}, {"220", "230"}, {"240", "340"}, {"-500", "340"}}},
      {"整体亏损回头",
       "50",
       {{"-60", "110"}, {"-100", "110"}, {"-120", "170"}, {"0", "170"}, {"900", "170"}}},
  };
  for (const Case& c : cases) {
    ReturnStrategyRules rules;
    rules.configure(
        read_rule_configs(json{{c.name, {{"enabled", true}, {"threshold", c.threshold}}}}));
    int issue = 1;
    int fired = 0;
    for (const auto& [observed, next] : c.steps) {
      const auto before = rules.count(QString::fromUtf8(c.name));
      const auto evaluation = evaluate_overall(rules, issue++, observed);
      ASSERT_TRUE(evaluation.has_value());
      // Adds only this step's change in the count, so a step that does not fire contributes zero.
      fired += rules.count(QString::fromUtf8(c.name)) - before;
      EXPECT_EQ(rule_view(rules.runtime_view({}), QString::fromUtf8(c.name))->next,
                QString::fromUtf8(next))
          << c.name << " " << observed;
    }
    EXPECT_EQ(fired, 2) << c.name;
  }
  ReturnStrategyRules rules;
  rules.configure(
      read_rule_configs(json{{"整体盈利回头", {{"enabled", true}, {"threshold", 100}}}}));
  // The threshold is a JSON number here and a string above; both are accepted. The reason quotes
  // the level that was reached, 100, and not the new level of 230.
  EXPECT_EQ(evaluate_overall(rules, 1, "130")->all_schemes_reason,
            QStringLiteral("整体盈利回头：自动投注累计盈亏盈利 130 元达到 100 元"));
}

TEST(betting_return_rules, 单期盈亏跨期推进且按本期记录求和) {
  ReturnStrategyRules rules;
  rules.configure(
      read_rule_configs(json{{"单期盈利回头", {{"enabled", true}, {"threshold", "100"}}}}));
  // The issue's figure is the sum of its records, 120 + 30 = 150, whether or not a record hit; the
  // overall figure of 0 plays no part. Firing at 150 moves the level to 250.
  const auto first = rules.evaluate_issue(
      "1", false, {{"a", true, dec("120")}, {"b", false, dec("30")}}, Decimal(0), {}, false);
  EXPECT_EQ(first->all_schemes_reason,
            QStringLiteral("单期盈利回头：本期盈亏盈利 150 元达到 100 元"));
  // 200 would pass the original threshold of 100 but is below the level of 250 carried over from
  // issue 1.
  const auto second =
      rules.evaluate_issue("2", false, {{"a", true, dec("200")}}, Decimal(0), {}, false);
  EXPECT_TRUE(second->all_schemes_reason.isEmpty());
  // Exactly 250 fires, so reaching the level is enough.
  const auto third =
      rules.evaluate_issue("3", false, {{"a", true, dec("250")}}, Decimal(0), {}, false);
  EXPECT_FALSE(third->all_schemes_reason.isEmpty());
}

TEST(betting_return_rules, 无效阈值不触发并显示横线) {
  // Non-numeric text, a negative number, a negative in text form and null all leave the rule
  // enabled but without a usable level. The issue is still evaluated and returns a result with an
  // empty reason.
  for (const json& threshold : {json("abc"), json(-5), json("-5"), json(nullptr)}) {
    ReturnStrategyRules rules;
    rules.configure(
        read_rule_configs(json{{"整体盈利回头", {{"enabled", true}, {"threshold", threshold}}}}));
    EXPECT_TRUE(evaluate_overall(rules, 1, "100000")->all_schemes_reason.isEmpty());
    EXPECT_EQ(rule_view(rules.runtime_view({}), OVERALL_PROFIT)->next, QStringLiteral("--"));
  }
}

TEST(betting_return_rules, 旧组合规则展开且显式条目优先) {
  // The old combined entry is replaced in place by a profit rule taking its "profit" value and a
  // loss rule taking its "loss" value.
  const json only_combined = expand_legacy_configs(
      json{{"爆底回头", {{"enabled", true}}},
           {"整体盈亏回头", {{"enabled", true}, {"profit", 200}, {"loss", 100}}}});
  std::vector<std::string> keys;
  for (const auto& [key, value] : only_combined.items()) keys.push_back(key);
  // This also pins insertion order: sorted by bytes, the 整体 keys would come before 爆底回头.
  EXPECT_EQ(keys, (std::vector<std::string>{"爆底回头", "整体盈利回头", "整体亏损回头"}));
  ReturnStrategyRules rules;
  rules.configure(read_rule_configs(only_combined));
  EXPECT_TRUE(rules.is_enabled(OVERALL_PROFIT));
  EXPECT_TRUE(rules.is_enabled(OVERALL_LOSS));
  EXPECT_EQ(rule_view(rules.runtime_view({}), OVERALL_LOSS)->next, QStringLiteral("100"));

  // The explicit profit entry keeps its own threshold of 7 against the 200 in the combined entry.
  // The combined entry has no "loss", so the loss rule it yields gets 0.
  const json explicit_wins =
      expand_legacy_configs(json{{"整体盈亏回头", {{"enabled", true}, {"profit", 200}}},
                                 {"整体盈利回头", {{"enabled", false}, {"threshold", 7}}}});
  EXPECT_EQ(explicit_wins["整体盈利回头"]["threshold"], 7);
  EXPECT_EQ(explicit_wins["整体亏损回头"]["threshold"], 0);
}

TEST(betting_return_rules, 方案中几回头与单方案规则互斥) {
  ReturnStrategyRules rules;
  rules.configure(
      read_rule_configs(json{{"方案中几回头", {{"enabled", true}, {"count", 2}}},
                             {"单方案盈利回头", {{"enabled", true}, {"threshold", 10}}}}));
  const std::vector<SchemeAtIssue> schemes = {
      {"a", "甲", dec("50")}, {"b", "乙", dec("50")}, {"c", "", dec("50")}};
  // Schemes a and b hit, which meets the count of 2. Every scheme's total of 50 is also above the
  // single-scheme threshold of 10, yet no scheme action may appear once the count rule has fired.
  const auto evaluation = rules.evaluate_issue(
      "1", false, {{"a", true, dec("5")}, {"b", true, dec("5")}, {"c", false, dec("-1")}},
      Decimal(0), schemes, false);
  EXPECT_EQ(evaluation->all_schemes_reason,
            QStringLiteral("方案中几回头：本期命中方案 2 个，达到 2 个"));
  EXPECT_TRUE(evaluation->scheme_actions.empty());
  // The view is built for the schemes passed in here, not for those last evaluated. A scheme
  // without a name is shown by the first eight characters of its id.
  const RuntimeView view = rules.runtime_view({{"a", "甲"}, {"b", "乙"}, {"cccccccccc", ""}});
  EXPECT_EQ(*rule_view(view, SCHEME_HIT_COUNT)->current, 2);
  EXPECT_EQ(*rule_view(view, SCHEME_HIT_COUNT)->target, 2);
  // The single-scheme levels did not move: still at the threshold.
  const RuleRuntimeView* single = rule_view(view, SCHEME_PROFIT);
  EXPECT_EQ(single->next, QStringLiteral("10"));
  EXPECT_EQ(single->count, 0);
  EXPECT_EQ(*single->monitored, 3);
  EXPECT_EQ(single->schemes.at("cccccccccc").name, QStringLiteral("cccccccc"));

  // With one hit the count rule stays quiet and the single-scheme rule gets its turn. It reports
  // per scheme through scheme_actions, and a's level goes to 50 + 10 = 60.
  const auto one_hit = rules.evaluate_issue("2", false, {{"a", true, dec("5")}}, Decimal(0),
                                            {{"a", "甲", dec("50")}}, false);
  ASSERT_EQ(one_hit->scheme_actions.size(), 1U);
  EXPECT_EQ(one_hit->scheme_actions[0].second,
            QStringLiteral("单方案盈利回头：方案「甲」累计盈亏盈利 50 元达到 10 元"));
  const RuntimeView later = rules.runtime_view({{"a", "甲"}, {"b", "乙"}});
  const RuleRuntimeView* after = rule_view(later, SCHEME_PROFIT);
  EXPECT_EQ(after->schemes.at("a").next, QStringLiteral("60"));
  EXPECT_EQ(after->schemes.at("a").count, 1);
  EXPECT_EQ(after->next, QStringLiteral("10"));  // b still waits at the threshold
}

TEST(betting_return_rules, 每期只评估一次且等待未开奖记录) {
  ReturnStrategyRules rules;
  rules.configure(read_rule_configs(json{{"整体盈利回头", {{"enabled", true}, {"threshold", 1}}}}));
  // These three calls are refused: records still pending, no records, and a blank issue number.
  // None of them may mark the issue as processed, or the valid call for issue 5 below would be
  // refused too.
  EXPECT_FALSE(rules.evaluate_issue("5", true, {{"a", true, dec("9")}}, dec("9"), {}, false));
  EXPECT_FALSE(rules.evaluate_issue("5", false, {}, dec("9"), {}, false));
  EXPECT_FALSE(rules.evaluate_issue("  ", false, {{"a", true, dec("9")}}, dec("9"), {}, false));
  EXPECT_FALSE(rules.is_processed("5"));
  EXPECT_TRUE(rules.evaluate_issue("5", false, {{"a", true, dec("9")}}, dec("9"), {}, false));
  // The first evaluation moved the level to 9 + 1 = 10, so 99 would fire if the issue were judged
  // again. The empty result and the count of 1 show that it is not.
  EXPECT_FALSE(rules.evaluate_issue("5", false, {{"a", true, dec("99")}}, dec("99"), {}, false));
  EXPECT_EQ(rules.count(OVERALL_PROFIT), 1);
}

TEST(betting_return_rules, 爆底回头汇总本期原因) {
  ReturnStrategyRules rules;
  rules.configure(read_rule_configs(json{{"爆底回头", {{"enabled", true}}}}));
  // Reasons are queued under their issue number and joined with ；behind one rule prefix.
  // Evaluating that issue empties its queue.
  rules.schedule_burst("7", QStringLiteral("方案「甲」本轮追完仍未命中，触发爆底回头"));
  rules.schedule_burst("7", QStringLiteral("方案「乙」本轮追完仍未命中，触发爆底回头"));
  EXPECT_TRUE(rules.has_scheduled_burst("7"));
  const auto evaluation =
      rules.evaluate_issue("7", false, {{"a", false, dec("-2")}}, dec("-2"), {}, false);
  EXPECT_EQ(evaluation->all_schemes_reason,
            QStringLiteral("爆底回头：方案「甲」本轮追完仍未命中，触发爆底回头；"
                           "方案「乙」本轮追完仍未命中，触发爆底回头"));
  EXPECT_FALSE(rules.has_scheduled_burst("7"));
  // This rule has no threshold, so its next level is an empty text and not the "--" of an invalid
  // one.
  EXPECT_EQ(rule_view(rules.runtime_view({}), BURST)->next, QString());
}

TEST(betting_return_rules, 改一条规则保留其他规则的计数和档位) {
  json configs = {{"整体盈利回头", {{"enabled", true}, {"threshold", 100}}},
                  {"整体亏损回头", {{"enabled", true}, {"threshold", 50}}}};
  ReturnStrategyRules rules;
  rules.configure(read_rule_configs(configs));
  ASSERT_FALSE(evaluate_overall(rules, 1, "130")->all_schemes_reason.isEmpty());
  configs["整体亏损回头"]["threshold"] = 80;
  // Configuring again keeps the state of a rule whose settings did not change: profit stays at
  // count 1 and level 230. The changed loss rule takes its new threshold of 80 as its level.
  rules.configure(read_rule_configs(configs));
  EXPECT_EQ(rules.count(OVERALL_PROFIT), 1);
  EXPECT_EQ(rule_view(rules.runtime_view({}), OVERALL_PROFIT)->next, QStringLiteral("230"));
  EXPECT_EQ(rule_view(rules.runtime_view({}), OVERALL_LOSS)->next, QStringLiteral("80"));
  // The issue evaluated before the change is not evaluated again.
  EXPECT_FALSE(evaluate_overall(rules, 1, "900"));
  // Unlike configure, reset drops the progress of unchanged rules too, so the level returns from
  // 230 to 100.
  rules.reset();
  EXPECT_EQ(rules.count(OVERALL_PROFIT), 0);
  EXPECT_EQ(rule_view(rules.runtime_view({}), OVERALL_PROFIT)->next, QStringLiteral("100"));
}

TEST(betting_return_rules, 真实模式采用平台盈亏读数) {
  struct Case {
    std::function<std::optional<ProfitReading>()> reading;
    QString expected_reason;
  };
  const QString local = QStringLiteral("整体盈利回头：自动投注累计盈亏盈利 150 元达到 100 元");
  // "1,0" does not read as a number, so the local 150 is used, as it is when the provider throws
  // or returns nothing. A valid reading replaces the local figure even when that stops the rule:
  // 20 gives no reason although 150 would. Spaces around a reading are ignored, and its label
  // appears in the reason.
  const std::vector<Case> cases = {
      {[] {
         return ProfitReading{"1,0", ""};
       },
       local},
      {[] {
         return ProfitReading{" 120.50 ", "平台累计"};
       },
       QStringLiteral("整体盈利回头：平台累计盈利 120.5 元达到 100 元")},
      {[] {
         return ProfitReading{"20", ""};
       },
       QString()},
      {[]() -> std::optional<ProfitReading> { throw std::runtime_error("down"); }, local},
      {[] { return std::nullopt; }, local},
  };
  for (const Case& c : cases) {
    ReturnStrategyRules rules;
    rules.configure(
        read_rule_configs(json{{"整体盈利回头", {{"enabled", true}, {"threshold", 100}}}}));
    std::vector<ProfitScope> scopes;
    rules.set_profit_value_provider([&](ProfitScope scope, const QString&, const QString&) {
      scopes.push_back(scope);
      return c.reading();
    });
    // A simulated issue must not ask the provider. Its local figure of 5 is below 100, so the
    // level is untouched for the real issue that follows.
    const auto simulated =
        rules.evaluate_issue("1", false, {{"a", true, dec("1")}}, dec("5"), {}, false);
    EXPECT_TRUE(scopes.empty());
    EXPECT_TRUE(simulated->all_schemes_reason.isEmpty());
    const auto real =
        rules.evaluate_issue("2", false, {{"a", true, dec("1")}}, dec("150"), {}, true);
    EXPECT_EQ(real->all_schemes_reason, c.expected_reason);
    // One overall reading is requested for the real issue, with no repeat call when the reading is
    // unusable.
    EXPECT_EQ(scopes, std::vector<ProfitScope>{ProfitScope::Overall});
  }
}

}  // namespace betting_return_rules_test
