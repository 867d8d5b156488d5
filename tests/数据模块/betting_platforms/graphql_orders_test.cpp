/*
 * Checks how a bet draft becomes the order objects of a GraphQL request. encode_graphql_bet_info
 * picks an encoding by rule id, either a betarr tree of digits with counts or a JSON array laid
 * out by position; build_graphql_orders puts such a text into its orders and collects warnings.
 * Encoded texts are compared character for character, so the order of keys is part of the result.
 * The last test covers a separate check on the issue numbers of a page.
 */
#include "数据模块/betting_platforms/graphql_orders.h"

#include <gtest/gtest.h>

namespace graphql_orders_test {

using json = PlatformJson;

// Each character is a key one level down, and the last one holds how often the number came: 123
// twice and 124 once share 1 and 2, then end in 3:2 and 4:1. Keys keep the order in which they
// were first met, so 9 stays ahead of 1 in the second case.
TEST(GraphqlOrders, BetarrKeepsInsertionOrderAndCounts) {
  EXPECT_EQ(compress_betarr({"123", "124", "123"}), R"(betarr:{"1":{"2":{"3":2,"4":1}}})");
  EXPECT_EQ(compress_betarr({"91", "19", "90"}), R"(betarr:{"9":{"1":1,"0":1},"1":{"9":1}})");
  // Other characters are escaped as JSON keys.
  EXPECT_EQ(compress_betarr({"a\"", "a\"", "万1"}), R"(betarr:{"a":{"\"":2},"万":{"1":1}})");
  EXPECT_EQ(compress_betarr({}), "betarr:{}");
}

// Rules 79 and 85 name their positions before the bar; 万千 sets the first two of five flags, and
// the names must come in the order 万千百十个 without repeats. Rule 65 needs five comma fields:
// 11,2a,,, keeps both 1s, drops the a and leaves three empty lists.
TEST(GraphqlOrders, BetInfoEncodingsByRuleFamily) {
  struct Case {
    const char* rule;
    const char* bet_number;
    const char* bet_info;  // empty: refused with `warning`
    const char* warning;
  };
  const Case cases[] = {
      {"79", "万千|12,34", R"([["1","1","0","0","0"],[["1","2"],["3","4"]]])", ""},
      {"79", "万千|12，34", R"([["1","1","0","0","0"],[["1","2"],["3","4"]]])", ""},
      {"79", "千万|12", "", "平台玩法 79 必须准确选择 2 个不重复位置。"},
      {"79", "万万|12", "", "平台玩法 79 必须准确选择 2 个不重复位置。"},
      {"79", "万千 12", "", "平台玩法 79 必须准确选择 2 个不重复位置。"},
      {"79", "万千|123", "", "平台玩法 79 的任选直选单式号码格式不正确。"},
      {"85", "百十个|123", R"([["0","0","1","1","1"],[["1","2","3"]]])", ""},
      {"22", "123|456 789", R"(betarr:{"1":{"2":{"3":1}},"4":{"5":{"6":1}},"7":{"8":{"9":1}}})",
       ""},
      {"22", "12", "", "平台玩法 22 的直选单式号码格式不正确。"},
      {" 50 ", "12;12", R"(betarr:{"1":{"2":2}})", ""},
      {"65", "1,,,,2", R"([["1"],[],[],[],["2"]])", ""},
      {"65", "11,2a,,,", R"([["1","1"],["2"],[],[],[]])", ""},
      {"65", "1,2,3", "", "平台定位胆必须保留万、千、百、十、个五个位置。"},
      {"65", ",,,,", "", "平台定位胆没有可提交的号码。"},
      {"173", "0 3 9", R"([["0","3","9"]])", ""},
      {"70", "xx", "", "平台玩法 70 没有可提交的号码。"},
      {"999", "1", "", "平台玩法 999 的 bet_info 编码尚未验收。"},
      {"", "1", "", "平台玩法 未识别 的 bet_info 编码尚未验收。"},
  };
  for (const Case& c : cases) {
    const GraphqlBetInfoResult got =
        encode_graphql_bet_info(QString::fromUtf8(c.rule), QString::fromUtf8(c.bet_number));
    EXPECT_EQ(got.bet_info, QString::fromUtf8(c.bet_info)) << c.rule << " " << c.bet_number;
    EXPECT_EQ(got.warning, QString::fromUtf8(c.warning)) << c.rule << " " << c.bet_number;
  }
}

TEST(GraphqlOrders, BetarrOfNumbersOfMixedLengthsKeepsTheLastShape) {
  // A shorter number cuts a branch back to a leaf; a longer one grows a
  // leaf into a fresh branch.
  EXPECT_EQ(compress_betarr({"12", "1", "13", "12"}), R"(betarr:{"1":{"3":1,"2":1}})");
  EXPECT_EQ(compress_betarr({"1", "1", "12"}), R"(betarr:{"1":{"2":1}})");
  // The count restarts when the branch is cut: 2 is at 1, becomes a branch through 21, returns to
  // 1, skips the empty number and ends at 2.
  EXPECT_EQ(compress_betarr({"2", "21", "2", "", "2"}), R"(betarr:{"2":2})");
}

TEST(GraphqlOrders, NumbersSplitOnlyOnAsciiBlanksCommasSemicolonsAndBars) {
  const struct {
    const char* rule;
    // Full-width ； and ， also separate numbers, while an ideographic or no-break space is dropped
    // at the ends and refused in the middle. The \x1f case is split into two literals because a
    // hex escape takes in every hex digit after it, here the 34.
    const char* bet_number;
    const char* bet_info;  // empty: refused
  } cases[] = {
      {"50", "12\t34\n56\v78\f90\r11 12",
       R"(betarr:{"1":{"2":2,"1":1},"3":{"4":1},"5":{"6":1},)"
       R"("7":{"8":1},"9":{"0":1}})"},
      {"50", "12|34||;；，,56", R"(betarr:{"1":{"2":1},"3":{"4":1},"5":{"6":1}})"},
      {"50", "\u3000\u00a012,34 \u3000", R"(betarr:{"1":{"2":1},"3":{"4":1}})"},  // trimmed
      {"50", "12\u300034", ""},
      {"50", "12\u00a034", ""},
      {"50",
       "12\x1f"
       "34",
       ""},
      {"50", "12、34", ""},
      {"50", "１2", ""},  // a full-width digit is no digit
      {"50", " \t ", ""},
      {"79", "万千|12|34", ""},  // a bar is no separator after the positions
      {"79", "万千|12;\t34", R"([["1","1","0","0","0"],[["1","2"],["3","4"]]])"},
  };
  for (const auto& c : cases) {
    const GraphqlBetInfoResult got =
        encode_graphql_bet_info(QString::fromUtf8(c.rule), QString::fromUtf8(c.bet_number));
    EXPECT_EQ(got.bet_info, QString::fromUtf8(c.bet_info)) << c.rule << " " << c.bet_number;
    EXPECT_EQ(got.ok(), *c.bet_info != '\0') << c.rule << " " << c.bet_number;
  }
}

PlatformOrderDraft draft_of(const QString& rule, const QString& bet_number,
                            const QString& label = QStringLiteral("2元")) {
  PlatformOrderDraft draft;
  draft.game_id = QStringLiteral("376");
  PlatformOrderItemDraft item;
  item.rule_id = rule;
  item.bet_number = bet_number;
  item.money_unit_label = label;
  // A multiple of 0 goes out as bet_multiple 1, as the full order text in the next test shows.
  item.multiple = 0;
  draft.items = {item};
  return draft;
}

// bet_info is text inside the order, so its quotes appear escaped in the dump, while the draft's
// ids become numbers. Without a cycle argument game_cycle_id is null instead of being left out.
TEST(GraphqlOrders, OrderObjectHasTheInputFieldsInOrder) {
  const GraphqlOrderBuild build =
      build_graphql_orders(QStringLiteral("ruifeng"), draft_of("22", "123"), "9001");
  ASSERT_TRUE(build.warnings.isEmpty());
  ASSERT_EQ(build.orders.size(), 1u);
  EXPECT_EQ(
      build.orders[0].dump(),
      R"({"game_id":376,"game_type_id":22,"game_cycle_id":9001,"bet_info":"betarr:{\"1\":{\"2\":{\"3\":1}}}","bet_mode":"TwoYuan","bet_multiple":1,"bet_percent_type":"NoPercentType","bet_percent":0,"is_follow":false,"follow_commission_percent":null})");
  const GraphqlOrderBuild preview =
      build_graphql_orders(QStringLiteral("ruifeng"), draft_of("22", "123"));
  EXPECT_TRUE(preview.orders[0]["game_cycle_id"].is_null());
}

TEST(GraphqlOrders, ItemsThatCannotBeSentBecomeWarnings) {
  EXPECT_EQ(build_graphql_orders("ruifeng", draft_of("x", "1")).warnings,
            QStringList({"平台玩法 ID 不是有效数字，不能生成 GraphQL 订单。"}));
  EXPECT_EQ(build_graphql_orders("ruifeng", draft_of("22", "123", "自定义金额")).warnings,
            QStringList({"平台不支持金额档位“自定义金额”。"}));
  EXPECT_EQ(build_graphql_orders("ruifeng", draft_of("22", "123", "")).warnings,
            QStringList({"平台不支持金额档位“未设置”。"}));
  PlatformOrderDraft bad_game = draft_of("22", "123");
  bad_game.game_id = QStringLiteral("A12");
  const GraphqlOrderBuild built = build_graphql_orders("ruifeng", bad_game);
  // A bad game id gives a warning and still leaves an order in the list, so a caller must look at
  // warnings before using orders.
  EXPECT_EQ(built.orders.size(), 1u);
  EXPECT_EQ(built.warnings, QStringList({"平台彩种 ID 不是有效数字，不能生成 GraphQL 订单。"}));
  PlatformOrderDraft empty = draft_of("22", "123");
  empty.items.clear();
  EXPECT_EQ(build_graphql_orders("ruifeng", empty).warnings,
            QStringList({"订单草稿没有可转换的 GraphQL 投注明细。"}));
}

TEST(GraphqlOrders, YidaSplitsAFullPositionPackIntoTenOrders) {
  // The digits of a full field may come in any order: 9876543210 still puts 3 into orders[3],
  // which takes digit 3 for each position and not the fourth character of each field.
  const QString pack = QStringLiteral("0123456789,9876543210,0123456789,0123456789,5432109876");
  const GraphqlOrderBuild split = build_graphql_orders("yida", draft_of("65", pack));
  ASSERT_TRUE(split.warnings.isEmpty());
  ASSERT_EQ(split.orders.size(), 10u);
  EXPECT_EQ(split.orders[3]["bet_info"], R"([["3"],["3"],["3"],["3"],["3"]])");
  EXPECT_EQ(build_graphql_orders("ruifeng", draft_of("65", pack)).orders.size(), 1u);
  EXPECT_EQ(build_graphql_orders("teda", draft_of("65", pack)).orders.size(), 1u);
  // Not a full pack: one order on yida too.
  EXPECT_EQ(build_graphql_orders("yida", draft_of("65",
                                                  "012345678,0123456789,0123456789,"
                                                  "0123456789,0123456789"))
                .orders.size(),
            1u);
}

TEST(GraphqlOrders, PagingTestComparesIssuesAsNumbersOrText) {
  EXPECT_TRUE(graphql_page_may_hold_issue("", {"5"}));
  EXPECT_TRUE(graphql_page_may_hold_issue("100", {}));
  EXPECT_TRUE(graphql_page_may_hold_issue("100", {"120", "100"}));
  EXPECT_FALSE(graphql_page_may_hold_issue("100", {"120", "99"}));
  // As numbers 99 < 100; as text "99" > "100".
  EXPECT_FALSE(graphql_page_may_hold_issue("100", {"99"}));
  // False would mean that an issue on the page is already older than the target. These values are
  // compared as text, where 99 sorts above 100, so the page is not ruled out.
  EXPECT_TRUE(graphql_page_may_hold_issue("20261217-100", {"20261217-99"}));
  EXPECT_FALSE(graphql_page_may_hold_issue("20261217-200", {"20261217-100"}));
}

}  // namespace graphql_orders_test
