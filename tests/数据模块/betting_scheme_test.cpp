/*
 * Pins how a BettingScheme is filled from its three sources: stored JSON, JSON with old keys or
 * values, and a plan or contract. from_dict turns loose input into typed fields with defaults and
 * limits, while from_plan_dict also derives star level, bet count and prize from the plan. to_dict
 * is the common exit, and what it writes must read back to the same JSON. The helpers that parse
 * stars, positions and 定位胆 bet counts are tested on their own as well.
 */
#include "数据模块/betting_scheme.h"

#include "common/时钟工具.h"

#include <gtest/gtest.h>

namespace {

using namespace betting_scheme;

TEST(betting_scheme, 空字典得默认值) {
  const BettingScheme scheme = BettingScheme::from_dict(json::object());
  EXPECT_EQ(scheme.calculation_bet_count, 1);
  EXPECT_EQ(scheme.number_change_rule, DEFAULT_NUMBER_CHANGE_RULE);
  EXPECT_EQ(scheme.plan_period, 3);
  EXPECT_EQ(scheme.odds_prize.to_string(), "1980");
  EXPECT_EQ(scheme.custom_amount.to_string(), "0.2");
  EXPECT_EQ(scheme.stop_loss.to_string(), "300");
  EXPECT_EQ(scheme.betting_method, QStringLiteral("中挂倍投"));
  EXPECT_EQ(scheme.status, betting_scheme::SchemeStatus::Unconfigured);
  const json d = BettingScheme().to_dict();
  EXPECT_EQ(d["calculation_bet_count"], 1);
  std::vector<std::string> keys;
  for (const auto& [key, value] : d.items()) keys.push_back(key);
  // The size check must stop the test, since the loop below indexes field_names by the position in
  // keys. Key order is part of the stored form, not only the set of keys.
  ASSERT_EQ(keys.size(), field_names().size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], field_names()[i]);
}

TEST(betting_scheme, 往返不变且保留小数文本) {
  // Decimals are stored as text so that their written form survives: the JSON number 500.0 becomes
  // "500.0", and "12.50" and "1E+3" are not shortened or expanded.
  BettingScheme scheme =
      BettingScheme::from_dict(json{{"max_capital", 500.0},
                                    {"stop_profit", "12.50"},
                                    {"odds_prize", "1E+3"},
                                    {"betting_params", {{"multipliers", {1, 2, 4}}}},
                                    {"position_index_list", {0, 2}},
                                    {"enabled", true}});
  EXPECT_EQ(scheme.max_capital.to_string(), "500.0");
  const json first = scheme.to_dict();
  EXPECT_EQ(first["max_capital"], "500.0");
  EXPECT_EQ(first["stop_profit"], "12.50");
  EXPECT_EQ(first["odds_prize"], "1E+3");
  EXPECT_EQ(BettingScheme::from_dict(first).to_dict(), first);
}

TEST(betting_scheme, 旧键与零值) {
  // The old Chinese keys are still read, and the old rule name is mapped to its present one. Under
  // this rule the text "7" sets both the change periods and the plan period.
  const BettingScheme legacy =
      BettingScheme::from_dict(json{{"换号规则", "按计划周期换号"}, {"换号期数", "7"}});
  EXPECT_EQ(legacy.number_change_rule, QStringLiteral("中后或挂N期换号"));
  EXPECT_EQ(legacy.number_change_periods, 7);
  EXPECT_EQ(legacy.plan_period, 7);
  // The periods are capped at 500, and under 挂后换号 the plan period is 1 whatever the periods say.
  const BettingScheme capped = BettingScheme::from_dict(
      json{{"number_change_rule", "挂后换号"}, {"number_change_periods", 900}});
  EXPECT_EQ(capped.number_change_periods, 500);
  EXPECT_EQ(capped.plan_period, 1);
  EXPECT_EQ(BettingScheme::from_dict(json{{"number_change_rule", "乱写"}}).number_change_rule,
            DEFAULT_NUMBER_CHANGE_RULE);
  EXPECT_EQ(BettingScheme::from_dict(json{{"betting_method", " M中N倍投 "}}).betting_method,
            QStringLiteral("目标命中倍投"));
  // A numeric zero is treated like a missing value, so each field falls back to its default and
  // not to a lower limit.
  const BettingScheme zeros = BettingScheme::from_dict(json{{"max_period", 0},
                                                            {"max_consecutive_miss", 0},
                                                            {"output_count", 0},
                                                            {"reference_period_count", 0},
                                                            {"star_level", 0},
                                                            {"stop_loss", 0}});
  EXPECT_EQ(zeros.max_period, 20);
  EXPECT_EQ(zeros.max_consecutive_miss, 5);
  EXPECT_EQ(zeros.output_count, 1);
  EXPECT_EQ(zeros.reference_period_count, 100);
  EXPECT_EQ(zeros.star_level, 3);
  EXPECT_EQ(zeros.stop_loss, Decimal(300));
  // Zero as text is a real value, unlike the number 0 above, so a stop loss stored by to_dict as
  // "0" does not turn into 300 on reading.
  EXPECT_EQ(BettingScheme::from_dict(json{{"stop_loss", "0"}}).stop_loss.to_string(), "0");
  EXPECT_EQ(BettingScheme::from_dict(json{{"bet_count", 12}}).formula_bet_count(), 12);
  // With both counts at zero the formula count is still 1, which keeps a zero out of the stake
  // formulas.
  BettingScheme none;
  none.bet_count = 0;
  none.calculation_bet_count = 0;
  EXPECT_EQ(none.formula_bet_count(), 1);
  // Text that is no number is an error, not a reason to use the default.
  EXPECT_THROW(BettingScheme::from_dict(json{{"max_period", "abc"}}), SchemeValueError);
  EXPECT_THROW(BettingScheme::from_dict(json{{"max_capital", "lots"}}), SchemeValueError);
}

TEST(betting_scheme, 星级与位置) {
  // Taking a vector of json lets each case be written as a braced list of mixed values. Candidates
  // are tried in order until one yields a level: the empty text is passed over for 后五星玩法, and 3 is
  // the result when none fits. Numbers are limited to 1 to 5, so "7" gives 5 and "0" gives 1.
  const auto star = [](std::vector<json> candidates) { return parse_star_level(candidates); };
  EXPECT_EQ(star({"五星直选单式"}), 5);
  EXPECT_EQ(star({"7"}), 5);
  EXPECT_EQ(star({"0"}), 1);
  EXPECT_EQ(star({"", "后五星玩法"}), 5);
  EXPECT_EQ(star({nullptr, "abc"}), 3);
  EXPECT_EQ(star({"二星"}), 2);
  // Full-width commas, bars and spaces all separate. The repeated 4 is kept once, and 9 is dropped
  // because positions run from 0 to 4.
  EXPECT_EQ(normalize_position_index_list("0，2|4 4 9"), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(normalize_position_index_list(7), std::vector<int>{});
  EXPECT_EQ(normalize_position_index_list(json{1, "3", "x", 1}), (std::vector<int>{1, 3}));
}

TEST(betting_scheme, 定位胆注数) {
  // Repeated digits count once and 胆码x has no digit, which leaves 1 and 3 on one position, so 2
  // bets.
  EXPECT_EQ(position_fixed_plan_bet_count(QStringLiteral("定位胆"), {},
                                          QStringLiteral("胆码1,胆码1；胆码3 胆码x"), {}, {2}),
            2);
  // Without an execution text the same digits go on each position: 2 digits on 2 positions make 4.
  EXPECT_EQ(position_fixed_plan_bet_count(QStringLiteral("定位胆"), {},
                                          QStringLiteral("胆码3 胆码7"), {}, {0, 1}),
            4);
  // The execution text wins over the recommended numbers and brings its own positions: four digits
  // in the first part and one in the second make 5.
  EXPECT_EQ(
      position_fixed_plan_bet_count(QStringLiteral("定位胆"), {}, QStringLiteral("胆码3 胆码7"),
                                    QStringLiteral("0123|5"), {}),
      5);
  // 不定位胆 contains the name 定位胆 but is another play, so a plain substring match would wrongly count
  // it.
  EXPECT_EQ(position_fixed_plan_bet_count(QStringLiteral("不定位胆"), {}, QStringLiteral("胆码3"),
                                          {}, {0}),
            0);
}

// A plan's 定位胆 注数 is what its order will carry: the digits of the
// execution text over the five positions, whatever form it is written in.
TEST(betting_scheme, 计划单的定位胆注数与订单一致) {
  struct Case {
    const char* numbers;
    std::vector<int> positions;
    std::int64_t count;
  } const cases[] = {
      {"01234", {0}, 5},                  // one position's digits run together
      {"0,0,0,0,0", {0, 1, 2, 3, 4}, 5},  // the form the order is written in
      {"1,,,,2", {0, 4}, 2},
      {"胆码0", {0, 1, 2, 3, 4}, 5},
  };
  for (const Case& c : cases) {
    json plan = {
        {"玩法名称", "一星定位胆"}, {"展开单式号码文本", c.numbers}, {"位置索引列表", c.positions}};
    const BettingScheme scheme = BettingScheme::from_plan_dict(plan, QStringLiteral("方案"));
    EXPECT_EQ(scheme.bet_count, c.count) << c.numbers;
  }
}

TEST(betting_scheme, 由计划单建立) {
  json plan = {{"计划编号", "P1"},         {"彩种代码", "tx_ffc"},
               {"玩法名称", "一星定位胆"}, {"推荐号码列表", {"胆码3", "胆码7"}},
               {"位置索引列表", {0, 1}},   {"计划周期", 4}};
  // The fixed clock must exist before the scheme is made, since created_at is taken then. The 700
  // milliseconds are cut off, leaving 19 characters.
  const 时钟::测试时钟 clock(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 700)));
  const BettingScheme scheme = BettingScheme::from_plan_dict(plan, QStringLiteral("方案1"));
  EXPECT_EQ(scheme.scheme_id.size(), 32);
  EXPECT_EQ(scheme.source_plan_id, QStringLiteral("P1"));
  EXPECT_EQ(scheme.star_level, 1);
  // Two digits on two positions, 2 × 2 = 4; the plan itself carries no bet count.
  EXPECT_EQ(scheme.bet_count, 4);
  EXPECT_EQ(scheme.calculation_bet_count, 4);
  EXPECT_EQ(scheme.recommended_numbers, QStringLiteral("胆码3 胆码7"));
  EXPECT_EQ(scheme.number_change_periods, 4);
  EXPECT_EQ(scheme.odds_prize.to_string(), "19.8");
  EXPECT_EQ(scheme.created_at.size(), 19);
  EXPECT_EQ(scheme.created_at, QStringLiteral("2026-02-03T04:05:06"));

  // the contract alone, a five-star play with its platform prize
  json contract = {{"smart_betting_contract",
                    {{"plan_id", "C9"},
                     {"plan", {{"play_name", "五星直选"}, {"position_index", 2}}},
                     {"recipe", {{"recommended_numbers", {"12345", "54321"}}}},
                     {"execution_package", "not a mapping"}}}};
  // Everything is found inside the nested contract, and an execution_package of the wrong type is
  // ignored without failing. The single position_index becomes a list of one, and the two
  // recommended numbers give two bets.
  const BettingScheme from_contract = BettingScheme::from_plan_dict(contract);
  EXPECT_EQ(from_contract.source_plan_id, QStringLiteral("C9"));
  EXPECT_EQ(from_contract.star_level, 5);
  EXPECT_EQ(from_contract.odds_prize.to_string(), "198000");
  EXPECT_EQ(from_contract.bet_count, 2);
  EXPECT_EQ(from_contract.position_index_list, std::vector<int>{2});
  // A prize given in the plan replaces the 198000 derived from the five-star play.
  contract["平台赔率奖金"] = "1980";
  EXPECT_EQ(BettingScheme::from_plan_dict(contract).odds_prize.to_string(), "1980");

  const BettingScheme empty = BettingScheme::from_plan_dict(json::object());
  EXPECT_EQ(empty.recommended_numbers, QString());
  EXPECT_EQ(empty.output_count, 1);
  EXPECT_EQ(empty.bet_count, 1);
}

// A scheme made from a plan reads back from its stored form as it was made;
// a reference count of 0 or below one period is the default 100.
TEST(betting_scheme, 由计划单建立后读回不变) {
  struct Case {
    json periods;
    std::int64_t expected;
  };
  // Fractions are cut before the check, so 0.99 becomes 0 and then 100, while 7.9 stays valid as
  // 7.
  const Case cases[] = {{"0", 100}, {0, 100},     {"0.5", 100}, {0.99, 100}, {nullptr, 100},
                        {"", 100},  {"120", 120}, {120, 120},   {7.9, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.periods.dump());
    const json plan = {{"计划编号", "P1"},         {"彩种代码", "tx_ffc"},
                       {"玩法名称", "一星定位胆"}, {"推荐号码列表", {"胆码3"}},
                       {"位置索引列表", {0}},      {"参考期数", c.periods}};
    const BettingScheme made = BettingScheme::from_plan_dict(plan);
    EXPECT_EQ(made.reference_period_count, c.expected);
    const json stored = made.to_dict();
    // Keeping a count of 0 would break this, because from_dict reads a stored numeric 0 as 100.
    EXPECT_EQ(BettingScheme::from_dict(stored).to_dict(), stored);
  }
}

}  // namespace
