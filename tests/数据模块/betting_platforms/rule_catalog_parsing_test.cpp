/*
 * Feeds small JSON answers to parse_rule_catalog_snapshot and checks the catalog that comes back:
 * which objects count as rules, what path and family they get, and how a payout ratio and prize
 * are worked out. Rules are looked up through get_rule by the text of their id, whatever JSON type
 * the id had. Pricing also draws on the request's ratio_key and base_payload, so that test fills a
 * request for each case. The last test covers answers that yield no rule at all.
 */
#include "数据模块/betting_platforms/rule_catalog_parsing.h"

#include <gtest/gtest.h>

namespace {

PlatformJson json(const char* text) { return PlatformJson::parse(text); }

TEST(RuleCatalogParsingTest, LeavesWithFamilyAndPath) {
  const auto catalog = parse_rule_catalog_snapshot(
      json(R"({"code": 0, "data": {"1": {"groups": [{"id": 1044, "full_name": "一星定位胆",
                "name": "定位胆", "peilv": "10", "group_id": 7, "teamId": "t1"}]}}})"),
      {"blueprint", "203"});
  EXPECT_EQ(catalog.platform_id, "blueprint");
  EXPECT_EQ(catalog.game_id, "203");
  EXPECT_EQ(catalog.rule_family_ids, QStringList({"1"}));
  ASSERT_EQ(catalog.rules_by_id.size(), 1u);
  const auto rule = catalog.get_rule("1044");
  // The payload holds the id as the number 1044 and group_id as 7, yet both are found as text.
  ASSERT_TRUE(rule.has_value());
  EXPECT_EQ(rule->rule_family_id, "1");
  // The path starts at the family key, so the enclosing data level does not appear in it.
  EXPECT_EQ(rule->path, "1.groups[0]");
  EXPECT_EQ(rule->full_name, "一星定位胆");
  EXPECT_EQ(rule->rule_name, "定位胆");
  EXPECT_EQ(rule->odds_text, "10");
  EXPECT_EQ(rule->group_id, "7");
  EXPECT_EQ(rule->team_id, "t1");
  EXPECT_EQ(rule->source_endpoint, "/game/rules");
  EXPECT_EQ(catalog.message, "已读取平台玩法规则，共 1 条。");
}

TEST(RuleCatalogParsingTest, GroupsAreWalkedAndALaterLeafWins) {
  const auto catalog = parse_rule_catalog_snapshot(json(R"({"data": {"1": {
      "id": 5, "name": "一星",
      "children": [{"id": "1044", "fullName": "一星定位胆", "peilv": "9"},
                   {"id": "1001", "function_name": "housan", "rules": {"id": 99, "numbers": ""}}],
      "again": {"id": "1044", "full_name": "一星定位胆（新）", "peilv": "9.9"}}}})"));
  QStringList ids;
  // Three things are pinned by the id order. A replaced rule keeps its first place, so 1044 stays
  // ahead of 1001. The walk goes on below a rule, which is how 99 is found inside 1001. Keys are
  // visited in document order: sorted, "again" would come before "children" and the older 1044
  // would win.
  for (const auto& [id, rule] : catalog.rules_by_id) {
    ids << id;
  }
  EXPECT_EQ(ids, QStringList({"1044", "1001", "99"}));  // the group "5" is not a rule
  EXPECT_EQ(catalog.get_rule("1044")->full_name, "一星定位胆（新）");
  EXPECT_EQ(catalog.get_rule("1044")->path, "1.again");
  EXPECT_EQ(catalog.get_rule("99")->path, "1.children[1].rules");
  EXPECT_EQ(catalog.get_rule("1001")->function_name, "housan");
}

TEST(RuleCatalogParsingTest, ATopLevelListHasNoFamilies) {
  const auto catalog = parse_rule_catalog_snapshot(
      json(R"([{"id": 1, "peilv": 2}, "x", {"id": 2, "zhushu_all": 1}])"), {"blueprint"});
  EXPECT_TRUE(catalog.rule_family_ids.isEmpty());
  ASSERT_EQ(catalog.rules_by_id.size(), 2u);
  EXPECT_EQ(catalog.get_rule("1")->path, "[0]");
  // The index counts the skipped "x", so the second rule is at [2] and not [1].
  EXPECT_EQ(catalog.get_rule("2")->path, "[2]");
  EXPECT_EQ(catalog.get_rule("2")->rule_family_id, "");
}

TEST(RuleCatalogParsingTest, PayoutRatioFromTableOrMode) {
  const PlatformJson rules = json(R"({"1": [{"id": "1044", "peilv": "10", "discount": "1"}]})");
  // With odds 10 and a stake of 2, the prize is 2 × 10 × ratio. Mode 1980 with discount 1 gives
  // 1980 × 1 / 2000 = 0.99, hence 19.8; a table ratio of 0.97 gives 19.4. The platform id matches
  // despite blanks and capitals. A base payload without a ratio table acts like none, and a ratio
  // of 0 in the mode's table counts as missing, so the search moves on. With no ratio the text is
  // empty and the prize 0.
  const struct {
    const char* platform;
    const char* base;  // "" for none
    const char* mode;
    const char* ratio;
    const char* prize;
  } cases[] = {
      // No table: the REST platforms' mode × discount / 2000.
      {"blueprint", "", "1980", "0.99", "19.800000"},
      {" Huizhong ", R"({"data": {"other": 1}})", "1980", "0.99", "19.800000"},
      {"ruifeng", "", "1980", "", "0"},
      {"blueprint", "", "", "", "0"},
      // A table keyed by mode is read at the mode first.
      {"blueprint", R"({"data": {"winloss_ratios": {"1980": {"1044": "0.97"}, "1044": "0.5"}}})",
       "1980", "0.97", "19.400000"},
      // Read directly at the rule id when the mode has none.
      {"blueprint", R"({"data": {"winloss_ratios": {"1980": {"1044": 0}, "1044": "0.5"}}})", "1980",
       "0.5", "10.000000"},
      // Then in each mode's table, in order; found deep inside the answer.
      {"ruifeng",
       R"({"data": {"cfg": [{"x": 1}, {"winlossRatios": {"a": {}, "b": {"1044": "0.8"}}}]}})", "",
       "0.8", "16.000000"},
  };
  for (const auto& c : cases) {
    RuleCatalogRequest request{c.platform};
    request.ratio_key = c.mode;
    if (*c.base != '\0') {
      request.base_payload = json(c.base);
    }
    const auto rule = parse_rule_catalog_snapshot(rules, request).get_rule("1044");
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->payout_ratio_text, c.ratio) << c.platform << " " << c.base;
    EXPECT_EQ(rule->base_prize_2yuan, Decimal::parse(c.prize)) << c.platform << " " << c.base;
    EXPECT_EQ(rule->base_prize_2yuan.to_qstring(), c.prize);  // six places when priced
  }
}

TEST(RuleCatalogParsingTest, OddPayloadsGiveAnEmptyCatalog) {
  // Wrong shapes at several depths: scalars in place of the whole answer, text in place of data,
  // and families that hold text or bare numbers.
  for (const char* text : {"{}", "[]", "null", "\"rules\"", "12", R"({"data": ""})",
                           R"({"data": {"1": "x", "2": [1, 2]}})"}) {
    const auto catalog = parse_rule_catalog_snapshot(json(text), {"blueprint"});
    EXPECT_TRUE(catalog.rules_by_id.empty()) << text;
    EXPECT_FALSE(catalog.ready_for_preview());
    EXPECT_EQ(catalog.message, "平台返回中未识别玩法规则。") << text;
  }
  // A nesting no answer has stops the walk instead of the stack.
  PlatformJson nested = PlatformJson::array();
  for (int level = 0; level < 20000; ++level) {
    // Moving the inner array keeps a step cheap; copying would duplicate the levels built so far.
    PlatformJson outer = PlatformJson::array();
    outer.push_back(std::move(nested));
    nested = std::move(outer);
  }
  PlatformJson deep = PlatformJson::object();
  // Placed under a family key, so that the walk enters the nesting as it would a real family.
  deep["1"] = std::move(nested);
  EXPECT_TRUE(parse_rule_catalog_snapshot(deep, {"blueprint"}).rules_by_id.empty());
}

}  // namespace
