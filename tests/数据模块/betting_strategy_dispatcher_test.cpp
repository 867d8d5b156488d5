/*
 * Checks the preview a betting scheme gets from dispatch: a method name, a stop code, period
 * count, peak capital, highest multiplier, cost of one period and expected profit. Each preview
 * test builds a scheme, adjusts its stakes, caps and limits, and compares exact decimal results.
 * Methods that run on a saved table depend on a store and a dispatcher that share one directory,
 * so a strategy has to be saved and pinned before dispatch can find it. The other tests call the
 * static helpers that clean saved content, derive stakes and validate parameters.
 */
#include "数据模块/betting_strategy_dispatcher.h"

#include "support/test_runtime.h"
#include "数据模块/betting_scheme_fixture.h"
#include "数据模块/betting_strategy_store.h"

#include <QFile>

#include <gtest/gtest.h>

namespace betting_strategy_dispatcher_test {

using namespace betting_strategy_dispatcher;
using betting_scheme::BettingScheme;
using json = nlohmann::ordered_json;

// Amounts are parsed from text so that 0.2 or 197.8 is exact; a double literal would already carry
// a binary rounding error into the comparison.
Decimal d(const char* text) { return Decimal::parse(text); }

// A three-star scheme at 2角 with one bet: base cost 0.2, bonus 198.
using betting_scheme_fixture::scheme_with;

// 2元 with five bets: base cost 10.
BettingScheme ten_yuan_scheme(const char* method) {
  auto scheme = scheme_with(method);
  scheme.amount_mode = QStringLiteral("2元");
  scheme.bet_count = 5;
  // The preview divides and multiplies by this count, so it has to move together with bet_count: 2
  // × 5 gives the base cost of 10.
  scheme.calculation_bet_count = 5;
  return scheme;
}

// Reads the id back from the JSON file that the store wrote. If the file can't be opened the
// expectation fails without stopping the function, and parsing the empty text then throws, so a
// test can't go on with a blank id.
QString strategy_id_of(const betting_strategy_store::SavedBettingStrategy& saved) {
  QFile file(saved.file_path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromStdString(json::parse(file.readAll().toStdString())["strategy_id"]);
}

// The store writes and the dispatcher reads; the directory is the only thing they share.
// GoogleTest builds a new fixture object for each test, so both start again from the call to
// fresh_dir.
class DispatcherTest : public ::testing::Test {
 protected:
  // Must stay declared ahead of the store and the dispatcher: members are initialized in
  // declaration order and both take this path.
  QString root = test_runtime::fresh_dir(QStringLiteral("dispatcher_strategies"));
  betting_strategy_store::BettingStrategyStore store{root};
  BettingStrategyDispatcher dispatcher{root};

  // Points a scheme at a saved strategy. Version 0 means the newest one, and saved_strategy_hash
  // is left as it was, so a hash set earlier still takes part in the lookup.
  void pin(BettingScheme& scheme, const betting_strategy_store::SavedBettingStrategy& saved,
           std::int64_t version = 0) {
    scheme.saved_strategy_id = strategy_id_of(saved);
    scheme.saved_strategy_version = version;
  }
};

// An invalid preview still names its method, but each figure is zero, so a caller can't mistake
// leftovers of a partial calculation for a result.
void expect_invalid(const StrategyDispatchResult& result, const QString& method) {
  EXPECT_EQ(result.method, method);
  EXPECT_EQ(result.stop, BettingStop::Invalid);
  EXPECT_EQ(result.stop, BettingStop::Invalid);
  EXPECT_EQ(result.peak_capital, Decimal(0));
  EXPECT_EQ(result.highest_multiplier, 0);
  EXPECT_EQ(result.period_count, 0);
  EXPECT_EQ(result.single_period_cost, Decimal(0));
  EXPECT_EQ(result.expected_profit, Decimal(0));
}

// Walks one scheme through a series of lookups, changing a field at a time; the order matters
// because each step builds on the fields the previous ones left behind.
TEST_F(DispatcherTest, 普通倍投按版本预览) {
  auto scheme = scheme_with("普通倍投");
  expect_invalid(dispatcher.dispatch(scheme), QStringLiteral("普通倍投"));

  // Three saves under one name make versions 1, 2 and 3 with one, two and three multipliers, so
  // period_count alone tells which version was read.
  const auto v1 = store.save_regular_strategy(QStringLiteral("版本"), json{1});
  store.save_regular_strategy(QStringLiteral("版本"), json{1, 2}, true);
  store.save_regular_strategy(QStringLiteral("版本"), json{1, 2, 4}, true);
  // All versions share the strategy id, which is why the id from the first save can be combined
  // with version 2.
  pin(scheme, v1, 2);
  const auto pinned = dispatcher.dispatch(scheme);
  EXPECT_EQ(pinned.stop, BettingStop::None);
  EXPECT_EQ(pinned.period_count, 2);
  EXPECT_EQ(pinned.highest_multiplier, 2);
  // 0.2 × (1 + 2): the peak is the whole table lost in a row.
  EXPECT_EQ(pinned.peak_capital, d("0.6"));
  EXPECT_EQ(pinned.single_period_cost, d("0.2"));
  // The profit is that of a hit at one multiple, 198 − 0.2, not at the highest multiplier.
  EXPECT_EQ(pinned.expected_profit, d("197.8"));
  scheme.saved_strategy_version = 0;
  EXPECT_EQ(dispatcher.dispatch(scheme).period_count, 3);

  // a version, hash or type that is not there is no saved strategy
  scheme.saved_strategy_version = 7;
  expect_invalid(dispatcher.dispatch(scheme), QStringLiteral("普通倍投"));
  scheme.saved_strategy_version = 0;
  // Version 0 doesn't override the hash: with a hash that matches no version, the lookup fails
  // instead of falling back to the newest table.
  scheme.saved_strategy_hash = QStringLiteral("00ff");
  expect_invalid(dispatcher.dispatch(scheme), QStringLiteral("普通倍投"));
  scheme.saved_strategy_hash.clear();
  // The id still leads to a regular table here, so this fails on the type and not on a missing
  // strategy.
  scheme.betting_method = QStringLiteral("高级倍投");
  expect_invalid(dispatcher.dispatch(scheme), QStringLiteral("高级倍投"));

  // the cap stops the table where the next cumulative stake would exceed it
  scheme.betting_method = QStringLiteral("普通倍投");
  scheme.max_capital_enabled = true;
  // The first period costs 0.2 and the second would bring the total to 0.6, above 0.5. The peak
  // stays at the 0.2 that was actually funded.
  scheme.max_capital = d("0.5");
  const auto capped = dispatcher.dispatch(scheme);
  EXPECT_EQ(capped.stop, BettingStop::MaxCapital);
  EXPECT_EQ(capped.period_count, 1);
  EXPECT_EQ(capped.peak_capital, d("0.2"));
}

// Covers two policies: plain multipliers lose their bad entries and keep the rest, while advanced
// rules and push rows are refused as a whole on one bad entry, since dropping a row would shift
// the places that jumps and sequences refer to.
TEST_F(DispatcherTest, 保存内容的宽松清理) {
  // Braces build a JSON array here, while the parentheses in the next check build a single string,
  // which is no list and gives no value at all.
  EXPECT_EQ(BettingStrategyDispatcher::_normalize_saved_multipliers(json{1, 0, "x", 4}),
            (std::vector<std::int64_t>{1, 4}));
  EXPECT_FALSE(BettingStrategyDispatcher::_normalize_saved_multipliers(json("1,2")).has_value());

  // Fields left out take defaults: the first rule gets its round number from its place, the second
  // gets multiplier 1 and a hit jump back to rule 1.
  const auto rules = BettingStrategyDispatcher::_normalize_saved_advanced_rules(
      json::parse(R"([{"multiplier": 1, "miss_jump": 2}, {"round_no": 2, "miss_jump": 1}])"));
  ASSERT_TRUE(rules.has_value());
  EXPECT_EQ(rules->size(), 2U);
  EXPECT_EQ((*rules)[1].multiplier, Decimal(1));
  EXPECT_EQ((*rules)[1].hit_jump, 1);
  // the default miss jump of the last rule leaves the table
  EXPECT_FALSE(BettingStrategyDispatcher::_normalize_saved_advanced_rules(
                   json::parse(R"([{"multiplier": 1}])"))
                   .has_value());
  for (const char* bad :
       {R"([{"round_no": 2, "miss_jump": 1}])", R"([{"multiplier": -1, "miss_jump": 1}])",
        R"([{"multiplier": "x", "miss_jump": 1}])", R"([3])", R"({"rules": 1})"}) {
    EXPECT_FALSE(
        BettingStrategyDispatcher::_normalize_saved_advanced_rules(json::parse(bad)).has_value())
        << bad;
  }
  // 501 rules that would each be acceptable on their own, so only the length of the table can
  // cause the refusal.
  json many = json::array();
  for (int i = 1; i <= 501; ++i) many.push_back({{"miss_jump", 1}});
  EXPECT_FALSE(BettingStrategyDispatcher::_normalize_saved_advanced_rules(many).has_value());

  // The first row names only its multiplier and gets wave period 1; the second leaves its
  // multiplier out and gets 1.
  const auto rows = BettingStrategyDispatcher::_normalize_saved_push_rows(
      json::parse(R"([{"multiplier": 3}, {"sequence": 2, "wave": 2, "wave_period": 1}])"));
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ((*rows)[0].wave_period, 1);
  EXPECT_EQ((*rows)[0].multiplier, 3);
  EXPECT_EQ((*rows)[1].multiplier, 1);
  EXPECT_FALSE(
      BettingStrategyDispatcher::_normalize_saved_push_rows(json::parse(R"([{"wave": 0}])"))
          .has_value());
  // A bare list of multiples turns into rows that are each a wave of their own with a single
  // period, so 5 lands in wave 2. Unlike the cleaning of regular multipliers, a 0 in the list
  // refuses all of it.
  const auto from_multiples = BettingStrategyDispatcher::_push_rows_from_multipliers(json{2, 5});
  ASSERT_TRUE(from_multiples.has_value());
  EXPECT_EQ((*from_multiples)[1].wave, 2);
  EXPECT_EQ((*from_multiples)[1].wave_period, 1);
  EXPECT_FALSE(BettingStrategyDispatcher::_push_rows_from_multipliers(json{2, 0}).has_value());
}

// Losses add up across rows at a base cost of 10: 10, then 30, then 70.
TEST_F(DispatcherTest, 推波倍投资金上限) {
  auto scheme = ten_yuan_scheme("推波倍投");
  const auto saved = store.save_push_strategy(
      QStringLiteral("三行"),
      json::parse(R"([{"sequence": 1, "wave": 1, "wave_period": 1, "multiplier": 1},
        {"sequence": 2, "wave": 1, "wave_period": 2, "multiplier": 2},
        {"sequence": 3, "wave": 1, "wave_period": 3, "multiplier": 4}])"));
  pin(scheme, saved);
  scheme.max_capital_enabled = true;
  // 35 lies between the second total of 30 and the third of 70, so two periods are funded.
  scheme.max_capital = Decimal(35);
  const auto result = dispatcher.dispatch(scheme);
  EXPECT_EQ(result.period_count, 2);
  EXPECT_EQ(result.peak_capital, Decimal(30));
  EXPECT_EQ(result.stop, BettingStop::MaxCapital);
  // Taken from the whole table, including the third row that the cap kept from being played.
  EXPECT_EQ(result.highest_multiplier, 4);
  EXPECT_EQ(result.single_period_cost, Decimal(10));
  scheme.max_capital_enabled = false;
  EXPECT_EQ(dispatcher.dispatch(scheme).period_count, 3);
}

// The same table is previewed twice: without a period limit as one pass along the misses, and with
// a limit as a walk that follows the jumps and may revisit rules.
TEST_F(DispatcherTest, 高级倍投两种分析) {
  auto scheme = scheme_with("高级倍投");
  json rules = json::array();
  // The store takes JSON, so the built rules are copied field by field, with the decimal
  // multiplier turned into an integer.
  for (const auto& rule : advanced_betting::build_classic_rules(5)) {
    rules.push_back({{"round_no", rule.round_no},
                     {"multiplier", *rule.multiplier.to_int64()},
                     {"hit_jump", rule.hit_jump},
                     {"miss_jump", rule.miss_jump}});
  }
  pin(scheme, store.save_advanced_strategy(QStringLiteral("经典"), rules));
  const auto open = dispatcher.dispatch(scheme);
  EXPECT_EQ(open.stop, BettingStop::None);
  EXPECT_EQ(open.period_count, 5);
  EXPECT_EQ(open.highest_multiplier, 16);
  EXPECT_EQ(open.peak_capital, d("6.2"));  // 0.2 × (1 + 2 + 4 + 8 + 16)
  EXPECT_EQ(open.single_period_cost, d("0.2"));
  EXPECT_EQ(open.expected_profit, d("197.8"));

  // the graph runs for the period limit and meets the cap the path did not
  scheme.max_capital_enabled = true;
  // One pass costs 6.2 and fits under 6.3; only a sixth period can break this cap, which is why
  // the limit below is 6 and not 5.
  scheme.max_capital = d("6.3");
  scheme.max_period_enabled = true;
  scheme.max_period = 6;
  const auto capped = dispatcher.dispatch(scheme);
  EXPECT_EQ(capped.stop, BettingStop::MaxCapital);
  EXPECT_EQ(capped.period_count, 5);
  // Here the peak includes the step that broke the cap, 6.2 + 0.2, while period_count leaves it
  // out. The regular and push tables report only the funded amount.
  EXPECT_EQ(capped.peak_capital, d("6.4"));  // step 6 back at rule 1 after a 6.2 loss
}

// A fixed stake has no table, so its length comes straight from max_period.
TEST_F(DispatcherTest, 固定金额与自定义金额) {
  auto scheme = scheme_with("固定金额", json{{"fixed_multiplier", 3}});
  scheme.max_period = 20;
  EXPECT_EQ(BettingStrategyDispatcher::_get_base_cost(scheme), d("0.2"));
  const auto result = dispatcher.dispatch(scheme);
  EXPECT_EQ(result.method, QStringLiteral("固定金额"));
  EXPECT_EQ(result.single_period_cost, d("0.6"));
  // 20 periods × 0.6.
  EXPECT_EQ(result.peak_capital, Decimal(12));
  // The multiplier scales both sides: 3 × 198 − 3 × 0.2.
  EXPECT_EQ(result.expected_profit, d("593.4"));
  EXPECT_EQ(result.period_count, 20);
  EXPECT_EQ(result.highest_multiplier, 3);
  EXPECT_EQ(result.stop, BettingStop::None);

  // A custom amount is the cost of the whole period, not of one bet. The base cost therefore stays
  // 10, and the unit stake is 10 / 3, kept to six places.
  BettingScheme custom = scheme_with("固定金额");
  custom.star_level = 5;
  custom.amount_mode = QStringLiteral("自定义金额");
  custom.custom_amount = Decimal(10);
  custom.calculation_bet_count = 3;
  EXPECT_EQ(BettingStrategyDispatcher::_get_base_cost(custom), Decimal(10));
  EXPECT_EQ(BettingStrategyDispatcher::_get_unit_stake(custom), d("3.333333"));
  // Compares addresses: the dispatcher must hand out the core's own table, not a copy that could
  // drift from it.
  EXPECT_EQ(&BettingStrategyDispatcher::AMOUNT_UNIT_MAP(), &betting_core::AMOUNT_UNIT_STAKES());
}

// The places 1 to 5 hold 1, 1, 2, 3, 5, which add up to 12. The later checks lay a period limit
// and then a cap on the same scheme.
TEST_F(DispatcherTest, 斐波那契预览) {
  auto scheme = scheme_with(
      "斐波那契倍投",
      json{{"start_index", 1}, {"maximum_index", 5}, {"miss_action", "前进"}, {"miss_steps", 1}});
  const auto open = dispatcher.dispatch(scheme);
  EXPECT_EQ(open.period_count, 5);
  EXPECT_EQ(open.stop, BettingStop::None);
  EXPECT_EQ(open.peak_capital, d("2.4"));  // 12 × 0.2
  EXPECT_EQ(open.highest_multiplier, 5);
  // Compared as text because equal decimals can differ in scale; 0.2 would pass a numeric
  // comparison but show up differently.
  EXPECT_EQ(open.single_period_cost.to_string(), "0.200");
  EXPECT_EQ(open.expected_profit.to_string(), "197.800");
  scheme.max_period_enabled = true;
  scheme.max_period = 10;
  // The limit of 10 is longer than the five places, so running out of the sequence now counts as a
  // stop, where the preview without a limit ended with None.
  const auto limited = dispatcher.dispatch(scheme);
  EXPECT_EQ(limited.period_count, 5);
  EXPECT_EQ(limited.stop, BettingStop::SequenceLimit);
  scheme.max_capital_enabled = true;
  scheme.max_capital = Decimal(1);
  const auto capped = dispatcher.dispatch(scheme);
  EXPECT_EQ(capped.stop, BettingStop::MaxCapital);
  EXPECT_EQ(capped.period_count, 3);  // 0.2, 0.4, 0.8; the fourth needs 1.4

  // the engine's rules, not the calculator's: 0 steps still move one place,
  // and 后退 on the all-miss path stays at the first place
  auto engine_rules = scheme_with("斐波那契倍投", json{{"maximum_index", 5}, {"miss_steps", 0}});
  // Reaching multiplier 5 within five periods shows that the position did advance; standing still
  // would have left the highest multiplier at 1.
  const auto zero_steps = dispatcher.dispatch(engine_rules);
  EXPECT_EQ(zero_steps.period_count, 5);
  EXPECT_EQ(zero_steps.highest_multiplier, 5);
  engine_rules.betting_params = json{{"maximum_index", 5}, {"miss_action", "retreat"}};
  const auto backwards = dispatcher.dispatch(engine_rules);
  EXPECT_EQ(backwards.period_count, 5);
  EXPECT_EQ(backwards.highest_multiplier, 1);
  EXPECT_EQ(backwards.stop, BettingStop::None);
}

// The scheme carries the old method name and the result reports the current one, so callers should
// compare against the current name.
TEST_F(DispatcherTest, 目标命中与旧名) {
  auto scheme = scheme_with("M中N倍投", json{{"target_hits", 3}, {"target_profit", 30}});
  const auto result = dispatcher.dispatch(scheme);
  EXPECT_EQ(result.method, QStringLiteral("目标命中倍投"));
  // Three wanted hits make three periods at 0.2 each, which is the peak of 0.600.
  EXPECT_EQ(result.period_count, 3);
  EXPECT_EQ(result.single_period_cost.to_string(), "0.200");
  EXPECT_EQ(result.peak_capital.to_string(), "0.600");
  EXPECT_EQ(result.expected_profit, d("197.8"));
  scheme.max_capital_enabled = true;
  // Below the very first stake of 0.2, so not even one period can be funded.
  scheme.max_capital = d("0.1");
  EXPECT_EQ(dispatcher.dispatch(scheme).stop, BettingStop::MaxCapital);
}

// One star at 2元 with five bets: base cost 10, bonus 19.8.
BettingScheme one_star_scheme(const char* method, json params) {
  // Starts from the five-bet scheme to keep its cost of 10 and then lowers star level and prize,
  // so one multiple wins 19.8 − 10 = 9.8.
  auto scheme = ten_yuan_scheme(method);
  scheme.star_level = 1;
  scheme.odds_prize = d("19.8");
  scheme.betting_params = std::move(params);
  return scheme;
}

// These methods work out their stakes from parameters, so nothing is saved or pinned. Each block
// checks a full preview, and two of them also check a cap.
TEST_F(DispatcherTest, 方案级方法的预览) {
  // the worst path stops "unreachable" after 6 periods: no stop code for the preview
  auto rate = one_star_scheme("命中率倍投", json{{"expected_hit_rate", 50}});
  rate.max_period_enabled = true;
  // Six misses leave four of the ten periods, at most 4 hits in 10, which is short of the expected
  // 50%.
  rate.max_period = 10;
  rate.math_stop = true;
  const auto by_rate = dispatcher.dispatch(rate);
  EXPECT_EQ(by_rate.stop, BettingStop::None);
  EXPECT_EQ(by_rate.period_count, 6);
  // The stakes are 10 and then five times 30, the last five at the highest multiplier of 3.
  EXPECT_EQ(by_rate.peak_capital, Decimal(160));
  EXPECT_EQ(by_rate.highest_multiplier, 3);
  EXPECT_EQ(by_rate.single_period_cost, Decimal(10));
  EXPECT_EQ(by_rate.expected_profit, d("9.8"));
  // the cap is passed whenever it is on, and a cap stop counts the funded periods
  rate.max_capital_enabled = true;
  rate.max_capital = Decimal(50);
  const auto rate_capped = dispatcher.dispatch(rate);
  EXPECT_EQ(rate_capped.stop, BettingStop::MaxCapital);
  EXPECT_EQ(rate_capped.period_count, 2);  // 10, then 30 more: 40; the third needs 70

  auto middle = one_star_scheme("中挂倍投", json::object());
  middle.max_period_enabled = true;
  middle.max_period = 10;
  middle.math_stop = true;
  const auto by_middle = dispatcher.dispatch(middle);
  EXPECT_EQ(by_middle.stop, BettingStop::None);
  EXPECT_EQ(by_middle.period_count, 5);
  // Twelve base costs over five periods, none of them above 3 multiples.
  EXPECT_EQ(by_middle.peak_capital, Decimal(120));
  EXPECT_EQ(by_middle.highest_multiplier, 3);
  EXPECT_EQ(by_middle.single_period_cost, Decimal(10));

  // At 2 multiples a success brings 19.6, so two success groups make 39.2 and cover the target of
  // 30; at 1 multiple they would make only 19.6.
  const auto layered = one_star_scheme(
      "层进倍投", json{{"stage_periods", 4}, {"target_profit", 30}, {"target_success_groups", 2}});
  const auto by_layer = dispatcher.dispatch(layered);
  EXPECT_EQ(by_layer.stop, BettingStop::None);
  EXPECT_EQ(by_layer.period_count, 4);
  // One period's stake, not the sum of the four periods of the stage.
  EXPECT_EQ(by_layer.peak_capital, Decimal(20));
  EXPECT_EQ(by_layer.highest_multiplier, 2);
  EXPECT_EQ(by_layer.single_period_cost, Decimal(20));
  EXPECT_EQ(by_layer.expected_profit, d("19.6"));

  // the wave 20 → 30 → 50 reaches the target of 50
  auto wave = one_star_scheme("层进推波", json{{"wave_periods", 3}, {"target_profit", 50}});
  const auto by_wave = dispatcher.dispatch(wave);
  EXPECT_EQ(by_wave.stop, BettingStop::None);
  EXPECT_EQ(by_wave.period_count, 3);
  EXPECT_EQ(by_wave.single_period_cost, Decimal(20));
  EXPECT_EQ(by_wave.peak_capital, Decimal(50));
  EXPECT_EQ(by_wave.highest_multiplier, 5);
  // Winning pays 0.98 of each stake on top of it: 19.6 + 29.4 + 49 over the stakes of 20, 30 and
  // 50.
  EXPECT_EQ(by_wave.expected_profit, Decimal(98));
  wave.max_capital_enabled = true;
  // Less than the 20 that opens the wave, so the cap stops it at once.
  wave.max_capital = Decimal(15);
  EXPECT_EQ(dispatcher.dispatch(wave).stop, BettingStop::MaxCapital);
}

// Collects the ways to get an invalid preview: no method or an unknown one, a table method without
// a pinned strategy, and a calculator whose bonus leaves no profit.
TEST_F(DispatcherTest, 无效情形) {
  // a bonus that does not exceed the cost: 1-star prize 2 at 2元 pays 2 for a cost of 2
  const auto poor = [](const char* method, json params) {
    auto scheme = scheme_with(method, std::move(params));
    scheme.amount_mode = QStringLiteral("2元");
    scheme.odds_prize = Decimal(2);
    return scheme;
  };
  struct Case {
    const char* name;
    BettingScheme scheme;
  };
  // a table that does not close: rule 2 misses to a rule that is not there
  auto open_table = scheme_with("高级倍投");
  const Case cases[] = {
      {"", scheme_with("")},
      {"不存在的方法", scheme_with("不存在的方法")},
      {"普通倍投", scheme_with("普通倍投")},
      {"高级倍投", scheme_with("高级倍投")},
      {"推波倍投", scheme_with("推波倍投")},
      {"命中率倍投", poor("命中率倍投", json::object())},
      {"中挂倍投", poor("中挂倍投", json::object())},
      {"目标命中倍投", poor("目标命中倍投", json{{"target_hits", 2}})},
      {"层进倍投", poor("层进倍投", json{{"stage_periods", 3}})},
      {"层进推波", poor("层进推波", json{{"wave_periods", 3}})},
  };
  // The name doubles as the expected method: even an unknown or empty one has to come back
  // unchanged.
  for (const auto& c : cases) {
    expect_invalid(dispatcher.dispatch(c.scheme), QString::fromUtf8(c.name));
  }
  // amounts beyond the 28-digit context make the preview invalid, never an exception
  auto huge = scheme_with("斐波那契倍投");
  huge.star_level = 5;
  huge.amount_mode = QStringLiteral("自定义金额");
  // Written out, this amount has 28 digits and fills the context before a single decimal place.
  huge.custom_amount = d("1E+27");
  expect_invalid(dispatcher.dispatch(huge), QStringLiteral("斐波那契倍投"));
}

// Runs validate_params on raw JSON. The lists are compared whole, so both the wording and the
// order of the problems count.
TEST(betting_strategy_dispatcher, 参数校验) {
  struct Case {
    const char* method;
    const char* params;
    QStringList problems;
  };
  const QString rate = QStringLiteral("目标命中率必须在 1% 到 100% 之间");
  const QString lead = QStringLiteral("中数领先挂数必须在 1 到 1000 之间");
  const QString custom = QStringLiteral("自定义收益目标不能小于 0");
  // An absent key falls back to a default, but a key that is present with null or empty text
  // doesn't: a null expected_hit_rate is a problem even beside a valid hit_rate_threshold. A
  // negative target_profit is ignored in automatic mode. Methods without parameter checks,
  // including the empty name, return no problems.
  const Case cases[] = {
      {"命中率倍投", R"({"expected_hit_rate": 50})", {}},
      {"命中率倍投", R"({"expected_hit_rate": 100})", {}},
      {"命中率倍投", R"({"expected_hit_rate": 0})", {rate}},
      {"命中率倍投", R"({"expected_hit_rate": ""})", {rate}},
      {"命中率倍投", R"({"expected_hit_rate": 101})", {rate}},
      {"命中率倍投", R"({"expected_hit_rate": 1.5})", {}},  // 1.5 %
      {"命中率倍投", R"({"hit_rate_threshold": "0.3"})", {}},
      {"命中率倍投", R"({"expected_hit_rate": null, "hit_rate_threshold": 0.3})", {rate}},
      {"命中率倍投", R"({})", {}},
      {"命中率倍投", R"({"target_mode": "custom", "target_profit": -1})", {custom}},
      {"命中率倍投", R"({"target_mode": "自动收益目标", "target_profit": -1})", {}},
      {"中挂倍投", R"({"required_lead_count": -1})", {lead}},
      {"中挂倍投", R"({"required_lead_count": 1001})", {lead}},
      {"中挂倍投", R"({"required_lead_count": "x"})", {lead}},
      {"中挂倍投", R"({})", {}},
      {"中挂倍投", R"({"required_lead_count": 0})", {}},
      {"中挂倍投",
       R"({"target_mode": "自定义收益目标", "target_profit": "abc", "required_lead_count": 2000})",
       {custom, lead}},
      {"目标命中倍投", R"({})", {QStringLiteral("目标命中次数必须大于 0")}},
      {"M中N倍投",
       R"({"plan_target_hits": 2, "target_profit": -3})",
       {QStringLiteral("目标盈利不能小于 0")}},
      {"目标命中倍投", R"({"target_hits": 3, "target_profit": "30"})", {}},
      {"斐波那契倍投", R"({})", {}},
      {"斐波那契倍投",
       R"({"maximum_index": 61})",
       {QStringLiteral("斐波那契最大序列位必须在 1 至 60 之间")}},
      {"斐波那契倍投",
       R"({"maximum_index": -1})",
       {QStringLiteral("斐波那契最大序列位必须在 1 至 60 之间")}},
      {"层进倍投", R"({"target_profit": -1})", {QStringLiteral("每层期数必须大于 0"), custom}},
      {"层进倍投", R"({"stage_periods": 3})", {}},
      {"层进推波", R"({"wave_periods": "abc"})", {QStringLiteral("每波期数必须大于 0")}},
      {"普通倍投", R"({"anything": -1})", {}},
      {"", R"({})", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BettingStrategyDispatcher::validate_params(QString::fromUtf8(c.method),
                                                         json::parse(c.params)),
              c.problems)
        << c.method << " " << c.params;
  }
}

}  // namespace betting_strategy_dispatcher_test
