#include "数据模块/advanced_betting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

namespace advanced_betting_test {

using namespace advanced_betting;

Decimal d(const char* text) { return Decimal::parse(text); }

AdvancedBettingRule rule(int round_no, std::int64_t multiple, int hit, int miss) {
  return {round_no, Decimal(multiple), hit, miss};
}

Decimal exact_power_of_two(int exponent) {
  DecimalContext wide(400);
  Decimal value(1);
  for (int i = 0; i < exponent; ++i) value = wide.multiply(value, Decimal(2));
  return value;
}

TEST(advanced_betting, 模板) {
  const auto classic = build_classic_rules();
  ASSERT_EQ(classic.size(), 10U);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(classic[static_cast<std::size_t>(i)].multiplier, Decimal(1 << i));
    EXPECT_EQ(classic[static_cast<std::size_t>(i)].hit_jump, 1);
    EXPECT_EQ(classic[static_cast<std::size_t>(i)].miss_jump, i == 9 ? 1 : i + 2);
  }
  const auto step_back = build_step_back_rules();
  EXPECT_EQ(step_back[0].hit_jump, 1);
  EXPECT_EQ(step_back[4].hit_jump, 4);
  std::vector<std::int64_t> flat;
  for (const auto& r : build_flat_step_rules(6)) flat.push_back(*r.multiplier.to_int64());
  EXPECT_EQ(flat, (std::vector<std::int64_t>{1, 1, 2, 2, 4, 4}));
  EXPECT_EQ(build_classic_rules(0).size(), 1U);
  EXPECT_EQ(build_classic_rules(500).back().multiplier, exact_power_of_two(499));
}

// Each long multiple is the exact power of two of its rule, a whole number
// at exponent 0, wherever it crosses from the native coefficients into the
// big ones, and a repeated one (the flat steps) is its own copy.
TEST(advanced_betting, 五百局模板的倍数) {
  struct Case {
    const char* name;
    AdvancedRules rules;
    int divisor;  // rule i has 2^((i - 1) / divisor)
  };
  const Case cases[] = {{"经典", build_classic_rules(500), 1},
                        {"缓慢回退", build_step_back_rules(500), 1},
                        {"平步", build_flat_step_rules(500), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.rules.size(), 500U);
    DecimalContext wide(400);
    Decimal expected(1);
    for (int i = 1; i <= 500; ++i) {
      if (i > 1 && (i - 1) % c.divisor == 0) expected = wide.multiply(expected, Decimal(2));
      const auto& r = c.rules[static_cast<std::size_t>(i - 1)];
      ASSERT_EQ(r.multiplier.to_string(), expected.to_string()) << "rule " << i;
      EXPECT_EQ(r.round_no, i);
      EXPECT_EQ(r.miss_jump, i == 500 ? 1 : i + 1);
    }
  }
  // the rules own their values: changing one leaves its neighbours
  auto flat = build_flat_step_rules(500);
  flat[401].multiplier = Decimal(0);
  EXPECT_EQ(flat[400].multiplier, exact_power_of_two(200));
  EXPECT_EQ(flat[402].multiplier, exact_power_of_two(201));
}

TEST(advanced_betting, 规则校验) {
  EXPECT_EQ(validate_rules({}), QStringList{QStringLiteral("至少需要保留 1 局规则。")});
  EXPECT_EQ(validate_rules({rule(1, 1, 1, 2), rule(3, 2, 1, 1)}),
            QStringList{QStringLiteral("局号必须从 1 开始连续排列。")});
  EXPECT_EQ(validate_rules({rule(1, -1, 3, 2), rule(2, 1, 1, 0)}),
            (QStringList{QStringLiteral("第 1 局倍数不能小于 0；0 表示观望不下注。"),
                         QStringLiteral("第 1 局中后跳转超出规则范围。"),
                         QStringLiteral("第 2 局挂后跳转超出规则范围。")}));
  EXPECT_TRUE(validate_rules(build_classic_rules()).isEmpty());
}

TEST(advanced_betting, 连挂模拟) {
  const auto classic = build_classic_rules();
  const auto full = simulate_advanced_betting({classic, Decimal(1), d("19.8"), 10});
  ASSERT_EQ(full.rows.size(), 10U);
  EXPECT_EQ(full.warnings, (QStringList{QStringLiteral("路径在第 11 步将回到第 1 局，后续会循环。"),
                                        QStringLiteral("已按当前规则局数截断循环路径。")}));
  EXPECT_TRUE(full.cycle_detected);
  EXPECT_EQ(full.cycle_round, 1);
  EXPECT_EQ(full.highest_multiplier, Decimal(512));
  EXPECT_EQ(full.peak_capital, Decimal(1023));
  EXPECT_EQ(full.rows[2].note, MISS_PATH_NOTE);
  EXPECT_EQ(full.rows[2].miss_profit, Decimal(-7));
  EXPECT_EQ(full.rows[2].hit_profit, d("72.2"));

  const auto capped = simulate_advanced_betting({classic, Decimal(1), d("19.8"), 10, Decimal(10)});
  EXPECT_EQ(capped.rows.size(), 3U);
  EXPECT_EQ(capped.peak_capital, Decimal(7));
  EXPECT_EQ(capped.stop_code, AdvancedStop::max_capital);
  EXPECT_EQ(capped.stop_round, 4);
  EXPECT_EQ(capped.stop_capital, Decimal(15));
  EXPECT_TRUE(capped.warnings.isEmpty());

  // a watched issue stakes nothing and still carries the running loss
  const AdvancedRules watch{rule(1, 2, 1, 2), rule(2, 0, 1, 3), rule(3, 1, 1, 1)};
  const auto watched = simulate_advanced_betting({watch, Decimal(1), d("19.8"), 3});
  EXPECT_EQ(watched.rows[1].current_stake.to_string(), "0.000");
  EXPECT_EQ(watched.rows[1].capital_needed, Decimal(2));
  EXPECT_EQ(watched.rows[2].capital_needed, Decimal(3));

  const auto hits =
      simulate_advanced_betting({classic, Decimal(1), d("19.8"), 2, std::nullopt, PathMode::hit});
  EXPECT_EQ(hits.rows[1].round_no, 1);
  EXPECT_EQ(hits.rows[1].note, HIT_PATH_NOTE);

  EXPECT_EQ(simulate_advanced_betting({classic, Decimal(0), Decimal(1), 3}).errors,
            QStringList{QStringLiteral("单倍投入必须大于 0。")});
  EXPECT_EQ(simulate_advanced_betting({classic, Decimal(1), Decimal(0), 3}).errors,
            QStringList{QStringLiteral("命中返奖必须大于 0。")});
}

TEST(advanced_betting, 大倍数提高精度) {
  const auto classic = build_classic_rules(200);
  const auto run = simulate_advanced_betting({classic, d("0.2"), d("19.8"), 200});
  ASSERT_EQ(run.rows.size(), 200U);
  DecimalContext wide(400);
  EXPECT_EQ(run.rows.back().current_stake, wide.multiply(d("0.2"), exact_power_of_two(199)));
  EXPECT_EQ(run.peak_capital,
            wide.multiply(d("0.2"), wide.subtract(exact_power_of_two(200), Decimal(1))));
  EXPECT_GT(working_precision(classic, d("0.2"), d("19.8"), 200), 28);
  EXPECT_EQ(working_precision(build_classic_rules(3), d("0.2"), d("19.8"), 3), 28);
}

TEST(advanced_betting, 图分析) {
  const auto classic = build_classic_rules(500);
  const auto graph = analyze_advanced_betting_graph({classic, Decimal(1), d("19.8"), 500});
  // hits go back to rule 1 and are not followed: one state per step
  EXPECT_EQ(graph.analyzed_states, 500);
  EXPECT_EQ(graph.worst_path.size(), 499);
  EXPECT_FALSE(graph.worst_path.contains(HIT_MARK));
  DecimalContext wide(400);
  EXPECT_EQ(graph.peak_capital, wide.subtract(exact_power_of_two(500), Decimal(1)));
  EXPECT_EQ(graph.highest_multiplier, exact_power_of_two(499));
  EXPECT_TRUE(graph.cycle_detected);
  EXPECT_EQ(graph.cycle_round, 1);

  const auto capped = analyze_advanced_betting_graph(
      {build_classic_rules(), Decimal(1), d("19.8"), 10, Decimal(10)});
  EXPECT_EQ(capped.first_capital_stop_step, 4);
  EXPECT_EQ(capped.first_capital_stop_round, 4);
  EXPECT_EQ(capped.first_capital_stop.to_string(), "15.000");
  EXPECT_EQ(capped.peak_capital, Decimal(1023));  // the analysis goes on
  // no cap, or a cap never exceeded: the stop is a zero at 0.001
  for (const std::optional<Decimal>& cap :
       {std::optional<Decimal>{}, std::optional(Decimal(5000))}) {
    const auto open =
        analyze_advanced_betting_graph({build_classic_rules(), Decimal(1), d("19.8"), 10, cap});
    EXPECT_EQ(open.first_capital_stop_step, 0);
    EXPECT_EQ(open.first_capital_stop.to_string(), "0.000");
    EXPECT_EQ(open.peak_capital.to_string(), "1023.000");
  }

  const auto invalid = analyze_advanced_betting_graph({AdvancedRules{}, Decimal(1), Decimal(1), 3});
  EXPECT_EQ(invalid.analyzed_states, 0);
  EXPECT_FALSE(invalid.cycle_detected);
}

TEST(advanced_betting, 图分析的状态顺序与并列) {
  // step 2 holds rule 3 (reached by the hit, first) before rule 2; both need
  // a capital of 2, and the state met first keeps the worst path
  const AdvancedRules order{rule(1, 1, 3, 2), rule(2, 1, 1, 1), rule(3, 2, 1, 1)};
  const auto by_order = analyze_advanced_betting_graph({order, Decimal(1), d("19.8"), 2});
  EXPECT_EQ(by_order.analyzed_states, 3);
  EXPECT_EQ(by_order.peak_capital, Decimal(2));
  EXPECT_EQ(by_order.worst_path, QStringList{HIT_MARK});

  // a watched rule whose hit and miss reach rule 2 with equal profits: the
  // branch that arrived first (the hit) stays
  const AdvancedRules tie{rule(1, 0, 2, 2), rule(2, 1, 1, 1)};
  const auto tied = analyze_advanced_betting_graph({tie, Decimal(1), d("19.8"), 2});
  EXPECT_EQ(tied.analyzed_states, 2);
  EXPECT_EQ(tied.worst_path, QStringList{HIT_MARK});

  // the lower profit replaces a state: the miss branch is worse here
  const AdvancedRules worse{rule(1, 1, 2, 2), rule(2, 1, 1, 1)};
  const auto kept = analyze_advanced_betting_graph({worse, Decimal(1), d("19.8"), 2});
  EXPECT_EQ(kept.worst_path, QStringList{MISS_MARK});
  EXPECT_EQ(kept.peak_capital, Decimal(2));
}

// The step-back table, whose states keep every rule reached and whose
// profits cross 10^38 on the way: the figures of the same search on
// Python's decimal module.
TEST(advanced_betting, 缓慢回退图分析与参考一致) {
  struct Case {
    int rules;
    int steps;
    const char* base;
    const char* bonus;
    const char* peak;
    const char* highest;
    std::int64_t states;
    qsizetype path_length;
  };
  const Case cases[] = {
      {40, 60, "0.2", "198", "219902535270.000", "549755813888", 801, 59},
      {120, 120, "0.2", "198", "265845599156983174580761412056068915.000",
       "664613997892457936451903530140172288", 3601, 119},
      {120, 150, "2", "19.8", "2658455991569831745807614122708172796.000",
       "664613997892457936451903530140172288", 5401, 149},
      {130, 130, "0.002", "1.98", "2722258935367507707706996859454145691.646",
       "680564733841876926926749214863536422912", 4226, 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    const auto graph = analyze_advanced_betting_graph(
        {build_step_back_rules(c.rules), d(c.base), d(c.bonus), c.steps});
    EXPECT_EQ(graph.peak_capital.to_string(), c.peak);
    EXPECT_EQ(graph.highest_multiplier.to_string(), c.highest);
    EXPECT_EQ(graph.analyzed_states, c.states);
    EXPECT_EQ(graph.worst_path.size(), c.path_length);
    EXPECT_FALSE(graph.worst_path.contains(HIT_MARK));
  }
}

// Every hit/miss mix of a few steps walked one by one: the worst capital the
// search reports, and the capital its worst path leads to, are the largest
// any mix needs (hits that go back to rule 1 end the cycle and are not
// followed).
TEST(advanced_betting, 图分析与逐条枚举一致) {
  const Decimal base(1);
  const Decimal bonus = d("19.8");
  struct Case {
    const char* what;
    AdvancedRules rules;
    int steps;
  };
  const Case cases[] = {
      {"缓慢回退", build_step_back_rules(6), 9},
      {"经典翻倍", build_classic_rules(5), 8},
      {"平层", build_flat_step_rules(6), 9},
      {"中跳两档", {rule(1, 1, 3, 2), rule(2, 2, 4, 3), rule(3, 3, 2, 4), rule(4, 5, 2, 1)}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto capital_of = [&](int round_no, const Decimal& profit) {
      const Decimal stake = base * c.rules[static_cast<std::size_t>(round_no - 1)].multiplier;
      return std::max(Decimal(0), -profit) + stake;
    };
    Decimal worst(0);
    const std::function<void(int, int, Decimal)> walk = [&](int step, int round_no,
                                                            Decimal profit) {
      worst = std::max(worst, capital_of(round_no, profit));
      if (step == c.steps) return;
      const auto& r = c.rules[static_cast<std::size_t>(round_no - 1)];
      const Decimal stake = base * r.multiplier;
      if (r.hit_jump > 1) walk(step + 1, r.hit_jump, profit + bonus * r.multiplier - stake);
      walk(step + 1, r.miss_jump, profit - stake);
    };
    walk(1, 1, Decimal(0));
    const auto graph = analyze_advanced_betting_graph({c.rules, base, bonus, c.steps});
    EXPECT_EQ(graph.peak_capital, worst);
    int round_no = 1;
    Decimal profit(0);
    for (const QString& outcome : graph.worst_path) {
      const auto& r = c.rules[static_cast<std::size_t>(round_no - 1)];
      const Decimal stake = base * r.multiplier;
      const bool hit = outcome == HIT_MARK;
      profit = hit ? profit + bonus * r.multiplier - stake : profit - stake;
      round_no = hit ? r.hit_jump : r.miss_jump;
    }
    EXPECT_LT(graph.worst_path.size(), c.steps);
    EXPECT_EQ(capital_of(round_no, profit), worst);
  }
}

// Every figure of an analysis on one line, so that two compare at once.
std::string figures(const AdvancedGraphAnalysis& graph) {
  return QStringLiteral("峰值 %1 最高倍数 %2 状态 %3 止损 %4/%5/%6 循环 %7/%8 路径 %9")
      .arg(graph.peak_capital.to_qstring(), graph.highest_multiplier.to_qstring())
      .arg(graph.analyzed_states)
      .arg(graph.first_capital_stop_step)
      .arg(graph.first_capital_stop_round)
      .arg(graph.first_capital_stop.to_qstring())
      .arg(graph.cycle_detected ? 1 : 0)
      .arg(graph.cycle_round)
      .arg(graph.worst_path.join(QString()))
      .toStdString();
}

// The analysis keeps its amounts as integers where they provably stay within
// the working precision: the same figures as the decimal walk, texts and
// signs of zero included, on the templates, amounts with more decimals,
// watched rules, mixed exponents and caps on either side of a capital; and
// the decimal walk for what does not fit.
TEST(advanced_betting, 整数图分析与十进制一致) {
  const auto classic = build_classic_rules(500);
  const AdvancedRules watched{{1, d("-0"), 2, 2}, {2, Decimal(0), 3, 3}, {3, Decimal(3), 1, 2}};
  const AdvancedRules mixed_exponents{
      {1, d("5.0"), 2, 2}, {2, d("3E+2"), 3, 1}, {3, d("0.25"), 1, 4}, {4, d("12"), 3, 1}};
  // a 300-digit multiple beside 10^300 rounded to 28 digits (exponent 273)
  const Decimal nines = d(std::string(300, '9').c_str());
  const AdvancedRules long_multiples{{1, nines, 2, 2}, {2, nines + Decimal(1), 1, 1}};
  struct Case {
    const char* what;
    const AdvancedRules& rules;
    const char* base;
    const char* bonus;
    int steps;
    std::optional<Decimal> cap;
    bool integers;
  };
  const auto classic_10 = build_classic_rules();
  const auto step_back_120 = build_step_back_rules(120);
  const auto step_back_40 = build_step_back_rules(40);
  const auto flat_60 = build_flat_step_rules(60);
  const AdvancedRules far_multiple{{1, d("1E+5000"), 1, 1}};
  // one rule missed over and over: the loss grows 500 stakes past one limb
  const AdvancedRules one_rule{{1, exact_power_of_two(59), 1, 1}};
  const AdvancedRules none;
  const Case cases[] = {
      {"经典五百", classic, "0.2", "198", 500, std::nullopt, true},
      {"经典五百多位小数", classic, "0.123456789", "1987.654321", 500, d("1E+100"), true},
      {"缓慢回退", step_back_120, "2", "19.8", 150, std::nullopt, true},
      {"缓慢回退封顶", step_back_40, "0.2", "198", 60, d("1000.0005"), true},
      {"平层负零封顶", flat_60, "0.02", "1.98", 80, d("-0"), true},
      {"观望负零", watched, "1", "19.8", 6, d("-1"), true},
      {"观望零封顶", watched, "1", "19.8", 6, Decimal(0), true},
      {"指数不一", mixed_exponents, "0.2", "198", 12, d("7.5"), true},
      {"三百位倍数", long_multiples, "0.5", "1.9", 7, nines, true},
      {"封顶等于资金", classic_10, "1", "19.8", 10, d("15"), true},
      {"封顶差一厘", classic_10, "1", "19.8", 10, d("14.999"), true},
      {"封顶更细", classic_10, "1", "19.8", 10, d("14.99999999999999999999999"), true},
      {"封顶极大", classic_10, "1", "19.8", 10, d("1E+999999"), true},
      {"封顶极小", classic_10, "1", "19.8", 10, d("1E-999999"), true},
      {"步数为零", classic_10, "1", "19.8", 0, std::nullopt, true},
      {"一局长挂", one_rule, "1", "1", 500, std::nullopt, true},
      {"倍数指数过大", far_multiple, "1", "1", 5, std::nullopt, false},
      // the hit gains need more digits than the precision: the decimals round
      {"投入与返奖相距太远", step_back_40, "1E-20", "1E+20", 40, std::nullopt, false},
      {"无规则", none, "1", "1", 3, std::nullopt, false},
      {"投入为负", classic_10, "-1", "2", 5, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AdvancedRequest request(c.rules, d(c.base), d(c.bonus), c.steps, c.cap);
    EXPECT_EQ(integer_graph_analysis_fits(request), c.integers);
    EXPECT_EQ(figures(analyze_advanced_betting_graph(request)),
              figures(analyze_advanced_betting_graph_in_decimals(request)));
  }
  // the signs of a watched rule's zero stake carry through to the stop
  const auto stop = analyze_advanced_betting_graph({watched, Decimal(1), d("19.8"), 6, d("-1")});
  EXPECT_EQ(stop.first_capital_stop.to_string(), "-0.000");
}

// Random tables, amounts and caps: multiples around the limb boundaries
// (2^63, 2^64, 2^127 …), zeros of either sign, exponents of either sign,
// jumps anywhere.
TEST(advanced_betting, 整数图分析随机与十进制一致) {
  std::mt19937 random(20261217);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto amount = [&] {
    return d((std::to_string(pick(1, 99999)) + "E" + std::to_string(pick(-6, 2))).c_str());
  };
  const auto multiple = [&]() -> Decimal {
    switch (pick(0, 5)) {
      case 0:
        return d(pick(0, 1) == 0 ? "0" : "-0");
      case 1:
        return Decimal(pick(1, 20));
      case 2:
        return d((std::to_string(pick(1, 50)) + "E" + std::to_string(pick(-2, 3))).c_str());
      default: {
        static constexpr int kBoundaries[] = {63, 64, 127, 128, 191, 192, 255, 256};
        const int bits = kBoundaries[pick(0, 7)] + pick(-2, 1);
        DecimalContext wide(400);
        return wide.subtract(exact_power_of_two(bits), Decimal(pick(0, 1)));
      }
    }
  };
  int integers = 0;
  for (int round = 0; round < 400; ++round) {
    const int n = pick(1, 9);
    AdvancedRules rules;
    for (int i = 1; i <= n; ++i) rules.push_back({i, multiple(), pick(1, n), pick(1, n)});
    std::optional<Decimal> cap;
    switch (pick(0, 3)) {
      case 0:
        break;
      case 1:
        cap = amount();
        break;
      case 2:
        cap = -amount();
        break;
      default:
        cap = amount() * exact_power_of_two(pick(60, 200));
    }
    const AdvancedRequest request(rules, amount(), amount(), pick(0, 24), cap);
    SCOPED_TRACE(round);
    integers += integer_graph_analysis_fits(request) ? 1 : 0;
    ASSERT_EQ(figures(analyze_advanced_betting_graph(request)),
              figures(analyze_advanced_betting_graph_in_decimals(request)));
  }
  EXPECT_GT(integers, 350);
}

TEST(advanced_betting, 循环检测) {
  // both rules hit back to 1, rule 2 misses onto itself
  EXPECT_EQ(detect_reachable_advanced_cycle({rule(1, 1, 1, 2), rule(2, 2, 1, 2)}),
            std::make_pair(true, 2));
  // misses first: 1 → 3 → 1 closes before the hit's self-loop at rule 2
  const AdvancedRules mixed{rule(1, 1, 2, 3), rule(2, 1, 2, 1), rule(3, 1, 1, 1)};
  EXPECT_EQ(detect_reachable_advanced_cycle(mixed), std::make_pair(true, 1));
  EXPECT_EQ(detect_reachable_advanced_cycle({}), std::make_pair(false, 0));
}

}  // namespace advanced_betting_test
