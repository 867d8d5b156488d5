/*
 * Checks the problem texts that stop a scheme from being started. validate_scheme_for_start takes
 * a scheme and a StartCheckContext, whose dispatcher and callbacks supply the staking figures, and
 * returns a list of problems that is empty when the scheme may start. validate_schemes_for_start
 * does the same for several schemes and puts the scheme's name before each problem. The tests
 * begin with a scheme that has no problems and spoil one thing at a time.
 */
#include "数据模块/betting_start_checks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace betting_start_checks_test {

using namespace betting_start_checks;
using betting_scheme::BettingScheme;

// Must pass every check as it stands, because the cases below attribute the problems they find to
// their own change. The values belong together: two stars with two positions, and two numbers with
// a bet count of 2.
BettingScheme valid_scheme() {
  BettingScheme scheme;
  scheme.scheme_name = QStringLiteral("甲");
  scheme.enabled = true;
  scheme.template_id = QStringLiteral("直选大底");
  scheme.star_level = 2;
  scheme.position_index_list = {0, 1};
  scheme.recommended_numbers = QStringLiteral("12 34");
  scheme.execution_numbers = QStringLiteral("12 34");
  scheme.bet_count = 2;
  scheme.betting_method = QStringLiteral("固定金额");
  return scheme;
}

// The folder is declared before the dispatcher because the dispatcher is built from its path, and
// members are initialised in declaration order. The context holds a pointer to the dispatcher and
// a callback that captures this, so a Checks object must outlive each context it hands out.
struct Checks {
  QTemporaryDir folder;
  betting_strategy_dispatcher::BettingStrategyDispatcher dispatcher{folder.path()};
  std::int64_t first_multiple = 1;
  StartCheckContext context() {
    return {&dispatcher, {}, [this](BettingScheme&) { return first_multiple; }, {}};
  }
};

TEST(betting_start_checks, 每个问题各有其文本) {
  Checks checks;
  // Stops the test if the unchanged scheme already has problems, since the cases would then prove
  // little.
  ASSERT_EQ(validate_scheme_for_start(valid_scheme(), checks.context()), QStringList());
  struct Case {
    std::function<void(BettingScheme&)> change;
    const char* problem;
    StrategyDispatch dispatch = {};
  };
  const std::vector<Case> cases = {
      {[](BettingScheme& s) {
         s.recommended_numbers.clear();
         s.template_id.clear();
       },
       "缺少推荐号码或出号模板，无法生成投注内容。"},
      {[](BettingScheme& s) { s.bet_count = 0; }, "注数必须大于 0。"},
      {[](BettingScheme& s) { s.plan_period = 0; }, "换号期数必须大于 0。"},
      {[](BettingScheme& s) { s.odds_prize = Decimal(0); }, "平台赔率奖金必须大于 0。"},
      {[](BettingScheme& s) {
         s.max_period_enabled = true;
         s.max_period = 0;
       },
       "最大追投期数必须大于 0。"},
      {[](BettingScheme& s) {
         s.max_capital_enabled = true;
         s.max_capital = Decimal(0);
       },
       "最大本金启用时必须大于 0。"},
      {[](BettingScheme& s) {
         s.stop_loss_enabled = true;
         s.stop_loss = Decimal(-1);
       },
       "亏损上限启用时必须大于 0。"},
      {[](BettingScheme& s) {
         s.max_consecutive_miss_enabled = true;
         s.max_consecutive_miss = 0;
       },
       "连续未中重算启用时必须大于 0。"},
      {[](BettingScheme& s) {
         s.amount_mode = QStringLiteral("自定义金额");
         s.custom_amount = Decimal(0);
       },
       "单注金额必须大于 0。"},
      {[](BettingScheme& s) { s.amount_mode = QStringLiteral("自定义金额"); },
       "自定义金额暂仅开放五星方案；其他星级请使用预设元角分厘金额。"},
      {[](BettingScheme& s) {
         // One above the upper limit of 60.
         s.betting_method = QStringLiteral("斐波那契倍投");
         s.betting_params = betting_scheme::json{{"maximum_index", 61}};
       },
       "斐波那契最大序列位必须在 1 至 60 之间"},
      {[](BettingScheme&) {}, "倍投策略无法计算：策略文件损坏",
       [](const BettingScheme&) -> betting_strategy_dispatcher::StrategyDispatchResult {
         throw std::runtime_error("策略文件损坏");
       }},
      {[](BettingScheme& s) { s.betting_method = QStringLiteral("普通倍投"); },
       "普通倍投必须先选择已保存策略，请在「方案设定」中选择策略或先到倍投计算器保存。"},
      {[](BettingScheme& s) { s.betting_method = QStringLiteral("不存在的倍投"); },
       "倍投策略参数无效，请重新检查收益目标、赔率、金额和风控条件。"},
      // The first Fibonacci stake (0.4) is already above the capital.
      {[](BettingScheme& s) {
         s.betting_method = QStringLiteral("斐波那契倍投");
         s.max_capital_enabled = true;
         s.max_capital = Decimal::parse("0.1");
       },
       "倍投策略没有可执行档位，请调高最大本金或降低首期投入。"},
  };
  // Each case starts from a fresh scheme, so changes do not add up. The test asks whether the text
  // is contained, not whether it is the only one, because one change may raise several problems.
  for (const Case& c : cases) {
    BettingScheme scheme = valid_scheme();
    c.change(scheme);
    StartCheckContext context = checks.context();
    context.dispatch = c.dispatch;
    const QStringList problems = validate_scheme_for_start(scheme, context);
    EXPECT_TRUE(problems.contains(QString::fromUtf8(c.problem)))
        << c.problem << " got: " << problems.join(" | ").toStdString();
  }
}

TEST(betting_start_checks, 首期投入超过最大本金) {
  Checks checks;
  BettingScheme scheme = valid_scheme();
  scheme.max_capital_enabled = true;
  scheme.max_capital = Decimal::parse("1");
  checks.first_multiple = 3;
  StartCheckContext context = checks.context();
  context.correction = betting_engine_settings::MultiplierCorrection::from_values(true, "×", 2);
  // The preview refreshes the package: 3 bets of 0.2 at 3 × 2 executed multiples.
  context.first_multiple = [](BettingScheme& preview) {
    preview.bet_count = 3;
    return std::int64_t{3};
  };
  // The refreshed package is what gets priced: 3 bets × 0.2 × 3 × 2 = 3.6, above the capital of 1.
  // With the scheme's own 2 bets the text would say 2.400.
  const QStringList problems = validate_scheme_for_start(scheme, context);
  EXPECT_TRUE(problems.contains(QStringLiteral("首期投入 3.600 元已经超过最大本金 1.000 元。")))
      << problems.join(" | ").toStdString();
  // The callback changes the bet count on a copy; checking must leave the caller's scheme as it
  // was.
  EXPECT_EQ(scheme.bet_count, 2);
}

TEST(betting_start_checks, 多方案问题带方案名) {
  Checks checks;
  BettingScheme unnamed = valid_scheme();
  unnamed.scheme_name.clear();
  unnamed.bet_count = 0;
  // Disabled and also faulty, with the name 甲 from valid_scheme. If disabled schemes were checked,
  // a problem starting with 「甲」 would fail the loop below.
  BettingScheme disabled = valid_scheme();
  disabled.enabled = false;
  disabled.plan_period = 0;
  BettingScheme second = valid_scheme();
  second.scheme_name = QStringLiteral("乙");
  second.plan_period = 0;
  const QStringList problems =
      validate_schemes_for_start({disabled, unnamed, second}, checks.context());
  ASSERT_FALSE(problems.isEmpty());
  // An unnamed scheme is given the label 方案1, so no problem is left without a scheme to attach it
  // to.
  for (const QString& problem : problems) {
    EXPECT_TRUE(problem.startsWith(QStringLiteral("「方案1」")) ||
                problem.startsWith(QStringLiteral("「乙」")))
        << problem.toStdString();
  }
  EXPECT_TRUE(problems.contains(QStringLiteral("「方案1」注数必须大于 0。")));
  EXPECT_TRUE(problems.contains(QStringLiteral("「乙」换号期数必须大于 0。")));
  // With nothing enabled there is one general message without a scheme name, and the fault in the
  // disabled scheme is not reported.
  EXPECT_EQ(validate_schemes_for_start({disabled}, checks.context()),
            QStringList{QStringLiteral("当前没有已启用的投注方案。")});
}

}  // namespace betting_start_checks_test
