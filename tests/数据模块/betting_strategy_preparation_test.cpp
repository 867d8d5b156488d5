/*
 * Exercises the step that readies a scheme for a round. prepare_strategy_table normalizes the
 * method name, fills a runtime state with the method's table and first multiplier, and returns a
 * result that is either ready or carries the reason why the round can't run. Table methods read a
 * strategy that the store saved in the shared directory; the others work from the scheme's
 * parameters. The tests on free functions cover the cleaning of saved rows, actual against formula
 * amounts, and the limits passed on to the calculators.
 */
#include "数据模块/betting_strategy_preparation.h"

#include "support/test_runtime.h"
#include "数据模块/betting_scheme_fixture.h"
#include "数据模块/betting_strategy_store.h"

#include <QFile>

#include <gtest/gtest.h>

namespace betting_strategy_preparation_test {

using namespace betting_strategy_preparation;
using json = nlohmann::ordered_json;

Decimal d(const char* text) { return Decimal::parse(text); }

// Three stars at 2角 with 2 frozen bets: cost 0.4, one-multiple bonus 198.
BettingScheme scheme_with(const char* method, json params = json::object()) {
  // The last argument is the number of bets, which doubles the one-bet cost of 0.2 to 0.4.
  auto scheme = betting_scheme_fixture::scheme_with(method, std::move(params), 2);
  scheme.scheme_id = QStringLiteral("s1");
  return scheme;
}

// Takes the id from the saved JSON itself. A file that doesn't open leaves empty text, and parsing
// that throws, so the test ends there.
QString strategy_id_of(const betting_strategy_store::SavedBettingStrategy& saved) {
  QFile file(saved.file_path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromStdString(json::parse(file.readAll().toStdString())["strategy_id"]);
}

class PreparationTest : public ::testing::Test {
 protected:
  // Declared first because the store and the preparation are both constructed from it, in
  // declaration order.
  QString root = test_runtime::fresh_dir(QStringLiteral("engine_strategies"));
  betting_strategy_store::BettingStrategyStore store{root};
  StrategyPreparation preparation{root};

  // Starts from a new state on each call, so nothing carries over between cases. The scheme is a
  // non-const reference because preparation may rewrite its method name. A result that is passed
  // in gets overwritten as a whole, so it can be reused without keeping an old reason.
  SchemeRuntimeState prepared(BettingScheme& scheme, PreparationResult* result = nullptr) {
    SchemeRuntimeState state;
    const auto outcome = preparation.prepare_strategy_table(scheme, state);
    if (result) *result = outcome;
    return state;
  }
};

// Version and hash narrow the choice together, and the saved tables differ in length and first
// entry, so a wrong pick shows in both the table and the current multiplier.
TEST_F(PreparationTest, 普通倍投按版本与哈希固定) {
  const auto v1 = store.save_regular_strategy(QStringLiteral("稳"), json{2, 3});
  store.save_regular_strategy(QStringLiteral("稳"), json{1, 2, 4}, true);
  auto scheme = scheme_with("普通倍投");
  scheme.saved_strategy_id = strategy_id_of(v1);
  const QString reason = QStringLiteral("普通倍投未选择已保存策略或策略内容不可用，本轮无法执行");

  struct Case {
    std::int64_t version;
    QString hash;
    std::vector<std::int64_t> table;
  };
  // Neither field set gives the newest table. A hash alone finds the older version. Version 1 with
  // the hash of version 2 gives nothing, because both have to match the same version.
  const Case cases[] = {
      {0, {}, {1, 2, 4}},
      {1, {}, {2, 3}},
      {0, betting_strategy_store::content_hash(json{{"multipliers", {2, 3}}}), {2, 3}},
      {1, betting_strategy_store::content_hash(json{{"multipliers", {1, 2, 4}}}), {}},
      {9, {}, {}},
      {0, QStringLiteral("00ff"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    scheme.saved_strategy_version = c.version;
    scheme.saved_strategy_hash = c.hash;
    PreparationResult result;
    const auto state = prepared(scheme, &result);
    EXPECT_EQ(state.multiplier_table, c.table);
    // Without a table the multiplier falls back to 1, but the boundary reason still keeps the
    // round from running.
    EXPECT_EQ(state.current_multiplier, c.table.empty() ? 1 : c.table.front());
    EXPECT_EQ(result.boundary_reason, c.table.empty() ? reason : QString());
  }

  // A pinned table of the other type is no table.
  scheme.saved_strategy_version = 0;
  scheme.saved_strategy_hash.clear();
  // The id still names a regular strategy, so this checks the type of the stored table and not
  // whether it exists.
  scheme.betting_method = QStringLiteral("推波倍投");
  PreparationResult result;
  EXPECT_TRUE(prepared(scheme, &result).push_static_rows.empty());
  EXPECT_EQ(result.boundary_reason,
            QStringLiteral("推波倍投未选择已保存策略或策略内容不可用，本轮无法执行"));
  // With no id at all, the reason is the same text as for unusable content, with the method's own
  // name in front.
  scheme.saved_strategy_id.clear();
  scheme.betting_method = QStringLiteral("高级倍投");
  EXPECT_EQ(prepared(scheme, &result).advanced_rules.size(), 0U);
  EXPECT_EQ(result.boundary_reason,
            QStringLiteral("高级倍投未选择已保存策略或策略内容不可用，本轮无法执行"));
}

// Entries are judged one by one: the text "2" is read as a number, while zero, negative and
// unreadable entries drop out. A list with nothing left and a value that isn't a list both come
// back empty.
TEST(betting_strategy_preparation, 普通倍数的清理) {
  EXPECT_EQ(normalize_saved_multipliers(json{"2", 0, -1, "x", 5}),
            (std::vector<std::int64_t>{2, 5}));
  EXPECT_TRUE(normalize_saved_multipliers(json{0, -3}).empty());
  EXPECT_TRUE(normalize_saved_multipliers(json("1,2")).empty());
}

// Each rule jumps to rule 1, which exists at any length, so tables of 500 and 501 rules differ
// only in their size.
json rules_of(int count) {
  json rules = json::array();
  for (int i = 1; i <= count; ++i) {
    rules.push_back({{"round_no", i}, {"multiplier", i}, {"hit_jump", 1}, {"miss_jump", 1}});
  }
  return rules;
}

// One bad rule empties the whole table, because jumps refer to rules by their place and would
// point elsewhere if a rule were dropped.
TEST(betting_strategy_preparation, 高级规则全有或全无) {
  const auto accepted = normalize_saved_advanced_rules(
      json::array({{{"round_no", 1}, {"multiplier", 0}, {"hit_jump", 0}, {"miss_jump", 2}},
                   {{"multiplier", nullptr}, {"hit_jump", "3"}},
                   {{"round_no", "3"},
                    {"multiplier", 4.7},
                    {"hit_jump", 1},
                    {"miss_jump", 3},
                    {"note", "x"}}}));
  // In the order round, multiplier, hit jump, miss jump. A multiplier of 0 is kept, but a hit jump
  // of 0 becomes 1. A null multiplier becomes 1, 4.7 is cut to 4, and the missing miss jump of
  // rule 2 becomes 1. The extra note is ignored.
  const std::vector<AdvancedRuntimeRule> expected{{1, 0, 1, 2}, {2, 1, 3, 1}, {3, 4, 1, 3}};
  EXPECT_EQ(accepted, expected);
  EXPECT_EQ(normalize_saved_advanced_rules(rules_of(500)).size(), 500U);

  // The extra pair of braces makes an array holding one object. Each case has a single defect, so
  // it fails for the reason in its label.
  const std::pair<const char*, json> rejected[] = {
      {"501 rules", rules_of(501)},
      {"miss jump past the end", json::array({{{"miss_jump", 2}}})},
      {"hit jump below 1", json::array({{{"hit_jump", -1}}})},
      {"round not its place", json::array({{{"round_no", 1}}, {{"round_no", 3}}})},
      {"negative multiple", json::array({{{"multiplier", -1}}})},
      {"unreadable jump", json::array({{{"hit_jump", "一"}}})},
      {"empty multiple text", json::array({{{"multiplier", ""}}})},
      {"not an object", json::array({1})},
      {"not a list", json::object({{"round_no", 1}})},
      {"empty", json::array()},
  };
  for (const auto& [name, rules] : rejected) {
    EXPECT_TRUE(normalize_saved_advanced_rules(rules).empty()) << name;
  }
}

TEST(betting_strategy_preparation, 推波行全有或全无) {
  // In push rows a multiplier of 0 turns into 1, unlike in advanced rules where it stays 0. Row 2
  // leaves out its sequence and takes it from its place.
  const auto rows = normalize_saved_push_rows(
      json::array({{{"sequence", 1}, {"wave", 1}, {"wave_period", 1}, {"multiplier", 0}},
                   {{"wave", "1"}, {"wave_period", 2}},
                   {{"sequence", 3}, {"wave", 2}, {"wave_period", 1}, {"multiplier", 6}}}));
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].multiplier, 1);
  EXPECT_EQ(rows[1].multiplier, 1);
  EXPECT_EQ(rows[1].sequence, 2);
  EXPECT_EQ(rows[2].wave, 2);
  EXPECT_EQ(rows[2].multiplier, 6);

  // A sequence that doesn't match its place, a negative wave, unreadable text, a row that is no
  // object and a value that is no list each refuse everything.
  const json rejected[] = {
      json::array({{{"sequence", 2}}}),
      json::array({{{"wave", -1}}}),
      json::array({{{"multiplier", "x"}}}),
      json::array({"row"}),
      json("rows"),
  };
  for (const auto& bad : rejected)
    EXPECT_TRUE(normalize_saved_push_rows(bad).empty()) << bad.dump();
}

// Seven rows make a wave of four periods and a second one of three, with multipliers 2 to 14.
TEST_F(PreparationTest, 推波表决定计划期数) {
  json rows = json::array();
  for (int i = 1; i <= 7; ++i) {
    rows.push_back({{"sequence", i},
                    {"wave", 1 + (i - 1) / 4},
                    {"wave_period", 1 + (i - 1) % 4},
                    {"multiplier", i * 2}});
  }
  const auto saved = store.save_push_strategy(QStringLiteral("七行"), rows);
  auto scheme = scheme_with("推波倍投");
  // Set to differ from the row count, so the 7 in the state can only come from the table.
  scheme.plan_period = 3;
  scheme.saved_strategy_id = strategy_id_of(saved);
  PreparationResult result;
  const auto state = prepared(scheme, &result);
  EXPECT_TRUE(result.ready());
  EXPECT_EQ(state.plan_period, 7);
  EXPECT_EQ(state.multiplier_table, (std::vector<std::int64_t>{2, 4, 6, 8, 10, 12, 14}));
  EXPECT_EQ(state.current_multiplier, 2);
}

// Separates an empty parameter, which takes the default and stays ready, from an unreadable one,
// which falls back to multiplier 1 and isn't ready.
TEST_F(PreparationTest, 各方法的首期倍数与回退) {
  struct Case {
    const char* method;
    json params;
    std::int64_t first;
    bool ready;
  };
  // Place 6 of 1, 1, 2, 3, 5, 8 gives 8. A start of 75 is held at place 60, whose value is
  // 1548008755920.
  const Case cases[] = {
      {"固定金额", json::object(), 1, true},
      {"固定金额", json{{"fixed_multiplier", "3"}}, 3, true},
      {"固定金额", json{{"fixed_multiplier", "三倍"}}, 1, false},
      {"斐波那契倍投", json{{"start_index", ""}}, 1, true},
      {"斐波那契倍投", json{{"start_index", 6}}, 8, true},
      {"斐波那契倍投", json{{"start_index", 75}}, 1548008755920, true},
      {"斐波那契倍投", json{{"start_index", "起"}}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + c.params.dump());
    auto scheme = scheme_with(c.method, c.params);
    PreparationResult result;
    const auto state = prepared(scheme, &result);
    EXPECT_EQ(state.current_multiplier, c.first);
    EXPECT_EQ(result.ready(), c.ready);
    if (QString::fromUtf8(c.method) == QStringLiteral("固定金额")) {
      // A fixed stake is spread over a table of 100 equal entries, and the fallback of 1 has the
      // same length.
      EXPECT_EQ(state.multiplier_table, std::vector<std::int64_t>(100, c.first));
    }
  }
  // The error fallback leaves a table of 1s and keeps what the branch had set.
  auto broken = scheme_with("斐波那契倍投", json{{"start_index", "起"}});
  SchemeRuntimeState state;
  // A value no default would produce, so finding 9 afterwards shows that the failed start index
  // never reached the state.
  state.fibonacci_index = 9;
  preparation.prepare_strategy_table(broken, state);
  EXPECT_EQ(state.multiplier_table, std::vector<std::int64_t>(100, 1));
  EXPECT_EQ(state.fibonacci_index, 9);
}

// The spaces and the old name are both cleaned up, and the new name is written back into the
// scheme itself.
TEST_F(PreparationTest, 方法名规范化与未知方法) {
  auto scheme = scheme_with(" M中N倍投 ", json{{"target_hits", 2}});
  SchemeRuntimeState state;
  // Counts left from an earlier round have to be cleared, or the new round would begin with hits
  // it never had.
  state.mn_hit_count = 4;
  state.mn_completed = 6;
  state.multiplier_table = {7, 7};
  EXPECT_TRUE(preparation.prepare_strategy_table(scheme, state).ready());
  EXPECT_EQ(scheme.betting_method, QStringLiteral("目标命中倍投"));
  EXPECT_EQ(state.mn_hit_count, 0);
  EXPECT_EQ(state.mn_completed, 0);
  EXPECT_EQ(state.multiplier_table, (std::vector<std::int64_t>{7, 7}));  // another method's, kept

  // A method that preparation doesn't know counts as ready and leaves the state alone; it is
  // neither an error nor a reset.
  auto unknown = scheme_with("随缘倍投");
  SchemeRuntimeState untouched;
  untouched.current_multiplier = 5;
  EXPECT_TRUE(preparation.prepare_strategy_table(unknown, untouched).ready());
  EXPECT_EQ(untouched.current_multiplier, 5);
}

// Each calculator method runs twice with the same parameters, first with a prize it can't solve
// and then with one it can, so the prize alone decides the outcome.
TEST_F(PreparationTest, 计算器无解是本轮边界) {
  // A bonus that does not cover the cost: 1-star prize at one bet of 2角.
  const std::pair<const char*, const char*> cases[] = {
      {"命中率倍投", "数学不可达：剩余期数已无法同时完成命中率和收益目标，本轮归档重算"},
      {"中挂倍投", "数学不可达：剩余期数已无法完成中挂目标和收益目标，本轮归档重算"},
      {"目标命中倍投", "数学不可达：当前金额和返奖无法形成目标命中方案，本轮归档重算"},
      {"层进倍投", "数学不可达：当前奖金无法覆盖层进收益目标，本轮归档重算"},
      {"层进推波", "数学不可达：当前奖金无法形成层进推波路径，本轮归档重算"},
  };
  for (const auto& [method, reason] : cases) {
    SCOPED_TRACE(method);
    auto scheme = scheme_with(method, json{{"target_profit", 10}, {"target_mode", "custom"}});
    // A prize of 3 scales to 0.3 at this stake, as 1980 does to 198, and that is below the 0.4 the
    // two bets cost.
    scheme.odds_prize = d("3");
    PreparationResult result;
    const auto state = prepared(scheme, &result);
    EXPECT_EQ(state.current_multiplier, 1);
    EXPECT_EQ(result.boundary_reason, QString::fromUtf8(reason));

    scheme.odds_prize = Decimal(1980);
    // Only a lower bound is checked, since the solved first multiple differs by method.
    EXPECT_TRUE(prepared(scheme, &result).current_multiplier >= 1);
    EXPECT_TRUE(result.ready());
  }
}

// Keeps two views of the money apart: actual amounts follow bet_count, while formula amounts
// follow calculation_bet_count and so stay put when the package changes in size.
TEST(betting_strategy_preparation, 实际与公式金额) {
  auto scheme = scheme_with("中挂倍投");
  scheme.bet_count = 10;
  scheme.calculation_bet_count = 10;
  EXPECT_EQ(base_cost(scheme), d("2.0"));
  scheme.bet_count = 12;  // a regenerated package
  EXPECT_EQ(base_cost(scheme), d("2.4"));
  EXPECT_EQ(unit_stake(scheme), d("0.2"));
  EXPECT_EQ(single_bonus(scheme), d("198"));
  // Still 10 × 0.2, although twelve bets now cost 2.4.
  EXPECT_EQ(formula_base_cost(scheme), d("2.0"));
  EXPECT_EQ(formula_single_bonus(scheme), d("198"));

  auto custom = scheme_with("中挂倍投");
  custom.star_level = 5;
  custom.amount_mode = QStringLiteral("自定义金额");
  custom.custom_amount = Decimal(10);
  custom.bet_count = 4;
  custom.calculation_bet_count = 3;
  // The custom amount covers the whole period and is split over the bets: 10 / 4 for the actual
  // stake, 10 / 3 for the formula one.
  EXPECT_EQ(unit_stake(custom), d("2.5"));
  EXPECT_EQ(formula_unit_stake(custom), d("3.333333"));
  // Comes from the custom amount itself; multiplying the rounded unit stake back would give
  // 9.999999.
  EXPECT_EQ(formula_base_cost(custom), d("10"));
}

TEST(betting_strategy_preparation, 公式结算) {
  const auto scheme = scheme_with("中挂倍投");  // 2 frozen bets at 2角: cost 0.4, bonus 198
  struct Case {
    std::int64_t multiple;
    bool hit;
    const char* payout;
    const char* profit;
  };
  // At 3 multiples the cost is 1.2 and the payout 594, so a hit leaves 592.8. Multiples of 0 and
  // −2 settle as 1, which is why the miss costs exactly 0.4. The strings also fix the scale of
  // three decimals.
  const Case cases[] = {
      {3, true, "594.000", "592.800"},
      {3, false, "0.000", "-1.200"},
      {0, true, "198.000", "197.600"},
      {-2, false, "0.000", "-0.400"},
  };
  for (const auto& c : cases) {
    const auto settled = formula_settlement(scheme, c.multiple, c.hit);
    EXPECT_EQ(settled.payout.to_string(), c.payout) << c.multiple;
    EXPECT_EQ(settled.profit.to_string(), c.profit) << c.multiple;
  }
}

// A limit counts only when its switch is on and its value is above zero; otherwise the calculators
// get no value instead of a zero.
TEST(betting_strategy_preparation, 期数上限与位置推断) {
  auto scheme = scheme_with("命中率倍投");
  EXPECT_FALSE(hit_rate_period_limit(scheme).has_value());
  scheme.max_period_enabled = true;
  scheme.max_period = 0;
  EXPECT_FALSE(middle_recovery_period_limit(scheme).has_value());
  scheme.max_period = 8;
  EXPECT_EQ(hit_rate_period_limit(scheme), 8);
  EXPECT_EQ(build_hit_rate_config(scheme).max_periods, 8);
  EXPECT_FALSE(build_hit_rate_config(scheme).max_capital.has_value());
  scheme.max_capital_enabled = true;
  // This test never sets the amount, so 500 is what the scheme already held; the switch alone
  // makes it reach the config.
  EXPECT_EQ(build_layered_config(scheme).max_capital, Decimal(500));

  // A star level covers that many positions from index 0. Levels outside 1 to 5 are pulled to the
  // nearest end, so 0 acts as 1 and 9 as 5.
  const std::pair<int, std::vector<int>> stars[] = {
      {1, {0}}, {3, {0, 1, 2}}, {5, {0, 1, 2, 3, 4}}, {0, {0}}, {9, {0, 1, 2, 3, 4}}};
  for (const auto& [star, positions] : stars) {
    scheme.star_level = star;
    EXPECT_EQ(infer_position_indices(scheme), positions) << star;
  }
}

}  // namespace betting_strategy_preparation_test
