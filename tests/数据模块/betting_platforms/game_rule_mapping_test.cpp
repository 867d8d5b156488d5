/*
 * Checks the tables that turn an internal lottery code and a described play into the ids of one
 * betting platform. A lookup runs in two steps: resolve_platform_game finds the platform's game
 * for a lottery code, and resolve_platform_rule takes that game with a PlatformRuleQuery and
 * returns either a rule or a warning. The reverse lookup by game id and the money unit labels
 * stand apart from that path. The larger tests run the rows of a local table in a loop and print
 * the row that fails.
 */
#include "数据模块/betting_platforms/game_rule_mapping.h"

#include <gtest/gtest.h>

namespace {

TEST(GameMappingTest, TablesHoldTwelveGamesEach) {
  const auto blueprint = get_supported_blueprint_game_mappings();
  // ASSERT ends the test here when the size is wrong, so front() and the fixed indexes below
  // cannot read past the end.
  ASSERT_EQ(blueprint.size(), 12u);
  EXPECT_EQ(blueprint.front().lottery_code, "tw_5fc");
  EXPECT_EQ(blueprint.front().platform_game_id, "100");
  EXPECT_EQ(blueprint[5].platform_category_name, "分分分彩");
  EXPECT_EQ(blueprint[5].fallback_rule_family_ids, std::vector<int>{2});
  EXPECT_TRUE(blueprint[4].fallback_rule_family_ids.empty());  // trx_30s
  for (const auto& row : get_supported_huizhong_game_mappings()) {
    EXPECT_EQ(row.platform_id, "huizhong");
  }
  const auto teda = get_supported_teda_game_mappings();
  ASSERT_EQ(teda.size(), 12u);
  EXPECT_EQ(teda.front().platform_game_id, "395");
  EXPECT_EQ(teda.front().category_name, "极速彩");
  // category_name and platform_category_name are separate values: the second teda row is 分分彩 in
  // the one and 时时彩 in the other.
  EXPECT_EQ(teda[1].category_name, "分分彩");
  EXPECT_EQ(teda[1].platform_category_name, "时时彩");
  EXPECT_TRUE(teda[1].source_note.contains("泰达"));
  EXPECT_TRUE(get_supported_yida_game_mappings()[0].source_note.contains("益达"));
  EXPECT_EQ(get_supported_ruifeng_game_mappings().size(), 12u);
}

TEST(GameMappingTest, ScopeFiltersBeforeTheTable) {
  const struct {
    const char* platform;
    const char* lottery;
    const char* game_id;  // "" when it does not resolve
  } cases[] = {
      {"blueprint", "tw_5fc", ""},  // in the table, outside the scope
      {"blueprint", "trx_30s", "210"}, {" huizhong ", " hash_ffc ", "218"},
      {"huizhong", "hash_3fc", ""},    {"teda", "trx_30s", "395"},
      {"teda", "hanoi_5fc", "271"},    {"ruifeng", "qiqu_qq_ffc", "218"},
      {"ruifeng", "bnb_ffc", ""},      {"mock", "trx_ffc", ""},
  };
  for (const auto& c : cases) {
    const auto game = resolve_platform_game(c.platform, c.lottery);
    // An unresolved game turns into a null QString, which compares equal to "", so one expectation
    // serves the rows that resolve and those that do not.
    EXPECT_EQ(game ? game->platform_game_id : QString(), c.game_id)
        << c.platform << " " << c.lottery;
  }
  // Counts the rows because every teda lottery must lie inside the scope, unlike blueprint, where
  // tw_5fc is in the table and still does not resolve.
  int teda_resolved = 0;
  for (const auto& row : get_supported_teda_game_mappings()) {
    teda_resolved += resolve_platform_game("teda", row.lottery_code).has_value();
  }
  EXPECT_EQ(teda_resolved, 12);
}

// A game id means nothing without its platform: 218 is hash_ffc on blueprint and qiqu_qq_ffc on
// ruifeng. A lookup that fails, or lacks either argument, gives an empty string.
TEST(GameMappingTest, GameIdsAreUniquePerPlatformOnly) {
  EXPECT_EQ(resolve_lottery_by_platform_game("blueprint", "218"), "hash_ffc");
  EXPECT_EQ(resolve_lottery_by_platform_game("ruifeng", "218"), "qiqu_qq_ffc");
  EXPECT_EQ(resolve_lottery_by_platform_game("blueprint", "100"), "");  // outside the scope
  EXPECT_EQ(resolve_lottery_by_platform_game("teda", " 376 "), "trx_ffc");
  EXPECT_EQ(resolve_lottery_by_platform_game("", "218"), "");
  EXPECT_EQ(resolve_lottery_by_platform_game("blueprint", ""), "");
  EXPECT_EQ(resolve_lottery_by_platform_game("mock", "218"), "");
}

TEST(GameMappingTest, TargetCategory) {
  EXPECT_TRUE(is_target_lottery_category(resolve_platform_game("teda", "trx_30s")));
  EXPECT_TRUE(is_target_lottery_category(resolve_platform_game("blueprint", "bnb_ffc")));
  EXPECT_FALSE(is_target_lottery_category(std::nullopt));
  // Only category_name is filled in; the plain mapping reaches the optional parameter by implicit
  // conversion.
  PlatformGameMapping daily;
  daily.category_name = "福体彩";
  EXPECT_FALSE(is_target_lottery_category(daily));
}

TEST(RuleMappingTest, ResolvesEachFormatToItsRule) {
  const struct {
    const char* platform;
    const char* lottery;
    // Filled in field order: play name, star count, numbers, template text, positions counted from
    // 0. Parts left out at the end keep their defaults.
    PlatformRuleQuery query;
    const char* rule_id;
    const char* bet_format;
  } cases[] = {
      {"blueprint", "trx_ffc", {"一星定位胆", 1}, "1044", "position_fixed"},
      // A one-star direct play on one position bets as the one-star 定位胆.
      {"blueprint", "trx_ffc", {"直选大底", 1, "0 3 5", "直选大底", {2}}, "1044", "position_fixed"},
      {"ruifeng", "trx_ffc", {"直选大底", 1, "7", "直选大底", {0}}, "65", "position_fixed"},
      {"blueprint", "trx_ffc", {"后二直选单式", 2}, "1033", "single"},
      {"blueprint", "trx_ffc", {"直选单式", 2, "", "", {1, 3}}, "1050", "position_single"},
      {"blueprint", "trx_ffc", {"中三直选单式", 3}, "1093", "single"},
      {"blueprint", "trx_ffc", {"四星直选单式", 4}, "1065", "single"},
      {"blueprint", "trx_ffc", {"直选单式", 4, "", "", {0, 1, 2, 3}}, "1075", "position_single"},
      {"blueprint", "trx_ffc", {"五星直选单式", 5}, "1078", "single"},  // family 1, never 2078
      {"blueprint", "trx_ffc", {"五星直选单式", 7}, "1078", "single"},  // 7 stars read as 5
      {"blueprint", "trx_ffc", {"五星一码不定位", 5, "1 2 3"}, "1124", "not_position_fixed_1"},
      {"blueprint", "trx_ffc", {"五星二码不定位", 5}, "1125", "not_position_fixed_2"},
      {"ruifeng", "trx_ffc", {"五星一码不定位", 5, "1 2 3"}, "173", "not_position_fixed_1"},
      {"ruifeng", "trx_ffc", {"任三直选单式", 3, "", "", {0, 2, 4}}, "85", "position_single"},
      {"teda", "hanoi_5fc", {"后四直选单式", 4}, "15", "single"},
      {"yida",
       "trx_3fc",
       {"", 2, "", "后二直选单式"},
       "58",
       "single"},  // the template names the format
  };
  for (const auto& c : cases) {
    const auto result =
        resolve_platform_rule(c.platform, resolve_platform_game(c.platform, c.lottery), c.query);
    // Stops at the first unresolved row, since the lines below dereference the optional; the
    // warning is printed to show why it failed.
    ASSERT_TRUE(result.rule.has_value()) << c.platform << " " << c.query.play_name.toStdString()
                                         << ": " << result.warning.toStdString();
    EXPECT_EQ(result.rule->rule_id, c.rule_id) << c.query.play_name.toStdString();
    EXPECT_EQ(result.rule->bet_format, c.bet_format) << c.query.play_name.toStdString();
    EXPECT_EQ(result.rule->platform_id, QString(c.platform).trimmed());
    EXPECT_TRUE(result.warning.isEmpty());
  }
}

// A four-star 直选单式 without positions is refused here, while the same play with positions 0 to 3
// resolves to 1075 in the test above.
TEST(RuleMappingTest, WarningsInTheirOrder) {
  const auto game = resolve_platform_game("blueprint", "trx_ffc");
  const struct {
    const char* platform;
    bool with_game;
    PlatformRuleQuery query;
    const char* warning;
  } cases[] = {
      // An unknown platform is named before the missing game.
      {"mock",
       false,
       {"一星定位胆", 1},
       "当前平台玩法规则字段尚未复核，订单草稿暂不能生成平台规则 ID。"},
      {"blueprint", false, {"一星定位胆", 1}, "缺少平台彩种映射，无法解析平台玩法规则。"},
      {"blueprint",
       true,
       {"大小单双", 2, "大 小"},
       "当前只支持一星定位胆、二星到五星直选单式和五星不定位生成平台订单草稿。"},
      {"blueprint",
       true,
       {"直选复式", 5, "12 3"},
       "当前智能投注只接入二星到五星直选单式；复式计划尚未接入真实执行链路，已阻断平台订单草稿。"},
      {"blueprint",
       true,
       {"直选单式", 1, "1 2"},  // a one-star single has no rule key
       "当前直选单式位置尚未和平台规则确认，不能生成平台订单草稿。"},
      {"blueprint",
       true,
       {"直选单式", 4},
       "当前直选单式位置尚未和平台规则确认，不能生成平台订单草稿。"},
  };
  for (const auto& c : cases) {
    const auto result =
        resolve_platform_rule(c.platform, c.with_game ? game : std::nullopt, c.query);
    EXPECT_FALSE(result.rule.has_value()) << c.warning;
    EXPECT_EQ(result.warning, QString::fromUtf8(c.warning));
  }
}

TEST(RuleMappingTest, OnlyTheGamesOwnRuleFamilyIsUsed) {
  auto game = resolve_platform_game("blueprint", "trx_ffc");
  ASSERT_TRUE(game.has_value());
  // The same five-star query on the unchanged game gives 1078, so the id follows rule_family_id
  // and not the play alone. The other plays have no rule in family 2 and are refused, each with
  // the warning of its kind, instead of borrowing a family 1 id.
  game->rule_family_id = 2;  // family 2 has only the five-star single
  EXPECT_EQ(resolve_platform_rule("blueprint", game, {"五星直选单式", 5}).rule->rule_id, "2078");
  EXPECT_EQ(resolve_platform_rule("blueprint", game, {"一星定位胆", 1}).warning,
            "平台定位胆规则 ID 尚未确认，订单草稿暂不能提交。");
  EXPECT_EQ(resolve_platform_rule("blueprint", game, {"五星一码不定位", 5, "1 2 3"}).warning,
            "平台不定位胆规则 ID 尚未确认，订单草稿暂不能提交。");
  EXPECT_EQ(resolve_platform_rule("blueprint", game, {"前二直选单式", 2}).warning,
            "平台玩法规则 ID 尚未确认，订单草稿暂不能提交。");
}

TEST(MoneyUnitTest, TiersAndCustomAmounts) {
  const struct {
    const char* label;
    const char* stake;
  } tiers[] = {{"2元", "2"}, {"2角", "0.2"},   {"2分", "0.02"}, {"2厘", "0.002"},
               {"1元", "1"}, {" 1角 ", "0.1"}, {"1分", "0.01"}, {"1厘", "0.001"}};
  for (const auto& t : tiers) {
    // 99 is passed as a custom amount that must be ignored for a tier: 2角 still gives 0.2. The
    // label comes back trimmed.
    const MoneyUnitMapping unit = resolve_money_unit(t.label, Decimal(99));
    EXPECT_EQ(unit.label, QString(t.label).trimmed());
    EXPECT_EQ(unit.unit_stake, Decimal::parse(t.stake)) << t.label;
    EXPECT_TRUE(unit.platform_money_unit.isEmpty());
    EXPECT_EQ(unit.source_note, "平台金额数字码待登录态复核");
  }
  // This label takes its stake from the second argument.
  const MoneyUnitMapping custom = resolve_money_unit("自定义金额", Decimal::parse("12.5"));
  EXPECT_EQ(custom.label, "自定义金额");
  EXPECT_EQ(custom.unit_stake, Decimal::parse("12.5"));
  // An empty label is renamed 自定义 and, with no amount passed, has a stake of 0.
  const MoneyUnitMapping empty = resolve_money_unit("");
  EXPECT_EQ(empty.label, "自定义");
  EXPECT_EQ(empty.unit_stake, Decimal(0));
}

}  // namespace
