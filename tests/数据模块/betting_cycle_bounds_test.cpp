/*
 * Checks which reason, if any, ends the current betting round, given a scheme's limits and the
 * position the round has reached. Every table case starts from the same limit values, and a setup
 * function then turns on switches and alters the position. Expected reasons are compared as whole
 * strings, so their wording and three-decimal amounts are part of the contract, and an empty
 * string means the round goes on. The last test calls the reachability calculation directly.
 */
#include "数据模块/betting_cycle_bounds.h"

#include <gtest/gtest.h>

namespace betting_cycle_bounds_test {

using namespace betting_cycle_bounds;
using betting_scheme::BettingScheme;

Decimal dec(const char* text) { return Decimal::parse(text); }

// Sets the limit values but none of their enable switches, so a limit takes part only in the cases
// that turn it on.
BettingScheme limits() {
  BettingScheme scheme;
  scheme.max_period = 5;
  scheme.max_capital = dec("100");
  scheme.stop_profit = dec("50");
  scheme.stop_loss = dec("40");
  scheme.max_consecutive_miss = 3;
  return scheme;
}

TEST(betting_cycle_bounds, 边界原因按顺序取第一条) {
  struct Case {
    const char* name;
    std::function<void(BettingScheme&, RoundPosition&)> setup;
    std::optional<Decimal> next_bet;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"无限制", [](BettingScheme&, RoundPosition&) {}, dec("80"), ""},
      {"缺少保存的倍投表优先",
       [](BettingScheme& s, RoundPosition& p) {
         // Round 99 is also past the limit of 5, which shows that the missing strategy is reported
         // before the period limit.
         s.max_period_enabled = true;
         p.current_round = 99;
         p.fixed_strategy_missing_reason = "普通倍投未选择已保存策略或策略内容不可用，本轮无法执行";
       },
       std::nullopt, "普通倍投未选择已保存策略或策略内容不可用，本轮无法执行"},
      {"期数优先于盈利",
       [](BettingScheme& s, RoundPosition& p) {
         // Round 6 breaks the period limit and a profit of 60 passes the target of 50; only the
         // period reason may come back.
         s.max_period_enabled = s.stop_profit_enabled = true;
         p.current_round = 6;
         p.cycle_profit = dec("60");
       },
       std::nullopt, "已达到最大追投期数 5，本轮归档重算"},
      {"下期本金超过最大本金",
       [](BettingScheme& s, RoundPosition& p) {
         s.max_capital_enabled = true;
         // The loss so far counts as capital already used: 30 + 80 = 110, above 100.
         p.cycle_profit = dec("-30");
       },
       dec("80"), "本轮下一期需要本金 110.000 元，超过本轮最大本金 100.000 元，本轮归档重算"},
      {"下期本金恰好等于最大本金",
       [](BettingScheme& s, RoundPosition& p) {
         s.max_capital_enabled = true;
         // Here 20 + 80 is exactly 100, and the check on the next bet allows equality.
         p.cycle_profit = dec("-20");
       },
       dec("80"), ""},
      {"未结真实订单计入本金",
       [](BettingScheme& s, RoundPosition& p) {
         s.max_capital_enabled = true;
         // Real orders not yet settled count like a loss, so 30 + 80 again needs 110 even though
         // the round's profit is untouched.
         p.unsettled_real_exposure = dec("30");
       },
       dec("80"), "本轮下一期需要本金 110.000 元，超过本轮最大本金 100.000 元，本轮归档重算"},
      {"层进推波滚入奖金不算新本金",
       [](BettingScheme& s, RoundPosition& p) {
         s.max_capital_enabled = true;
         p.betting_method = "层进推波";
         p.cycle_profit = dec("-85");
         // Of the next bet of 60, the 50 rolled over from winnings is not new capital: 85 + 10 =
         // 95 fits, while the full bet would need 145.
         p.push_wave_rollover_amount = dec("50");
       },
       dec("60"), ""},
      {"净亏损达到最大本金",
       [](BettingScheme& s, RoundPosition& p) {
         s.max_capital_enabled = true;
         // With no next bet given, the net loss alone is compared, and here reaching the limit
         // exactly does end the round.
         p.cycle_profit = dec("-100");
       },
       std::nullopt, "本轮净亏损 100.000 元达到最大本金 100.000 元，本轮归档重算"},
      {"最大本金为0不触发",
       [](BettingScheme& s, RoundPosition& p) {
         s.max_capital_enabled = s.stop_loss_enabled = s.stop_profit_enabled = true;
         // A limit of zero means no limit even when its switch is on; otherwise this loss of 1000
         // would end the round at once.
         s.max_capital = s.stop_loss = s.stop_profit = Decimal(0);
         p.cycle_profit = dec("-1000");
       },
       dec("5"), ""},
      {"盈利目标",
       [](BettingScheme& s, RoundPosition& p) {
         s.stop_profit_enabled = true;
         p.cycle_profit = dec("50");
       },
       std::nullopt, "本轮盈利 50.000 元达到目标 50.000 元，本轮归档重算"},
      {"亏损上限",
       [](BettingScheme& s, RoundPosition& p) {
         s.stop_loss_enabled = true;
         p.cycle_profit = dec("-40.5");
       },
       std::nullopt, "本轮亏损 40.500 元达到上限 40.000 元，本轮归档重算"},
      {"连续未中",
       [](BettingScheme& s, RoundPosition& p) {
         s.max_consecutive_miss_enabled = true;
         p.consecutive_miss = 3;
       },
       std::nullopt, "本轮连续未中 3 期达到上限 3，本轮归档重算"},
      {"数学不可达",
       [](BettingScheme& s, RoundPosition& p) {
         s.math_stop = true;
         p.betting_method = "斐波那契倍投";
         // The callback is consulted only when math_stop is on; the last case returns true from it
         // with the switch off and expects no reason.
         p.mathematically_unreachable = [] { return true; };
       },
       std::nullopt, "数学不可达：斐波那契序列已超过可执行边界，本轮归档重算"},
      {"关闭数学止损不问",
       [](BettingScheme&, RoundPosition& p) { p.mathematically_unreachable = [] { return true; }; },
       std::nullopt, ""},
  };
  for (const Case& c : cases) {
    BettingScheme scheme = limits();
    RoundPosition position;
    // An ordinary method as the base keeps the push-wave and Fibonacci handling out of cases that
    // do not ask for them.
    position.betting_method = "固定金额";
    c.setup(scheme, position);
    EXPECT_EQ(cycle_boundary_reason(scheme, position, c.next_bet), QString::fromUtf8(c.reason))
        << c.name;
  }
}

TEST(betting_cycle_bounds, 其他方法的不可达判断) {
  // One-multiple net 10, round loss 30, no larger next multiple: unreachable.
  EXPECT_TRUE(net_cannot_cover_loss(dec("12"), dec("2"), 1, dec("-30"), [] { return 1; }));
  // The next multiple 3 nets 30: reachable.
  EXPECT_FALSE(net_cannot_cover_loss(dec("12"), dec("2"), 1, dec("-30"), [] { return 3; }));
  // Prize and cost are equal, so a hit nets nothing at any multiple and even a loss of 1 cannot be
  // recovered.
  EXPECT_TRUE(net_cannot_cover_loss(dec("2"), dec("2"), 4, dec("-1"), nullptr));
  // Without a loss there is nothing to cover, so the same zero net is not a reason to stop.
  EXPECT_FALSE(net_cannot_cover_loss(dec("2"), dec("2"), 4, dec("0"), nullptr));
  // Netting 10 per multiple, a hit at 3 recovers exactly 30, which counts as covered without
  // asking for a next multiple.
  EXPECT_FALSE(net_cannot_cover_loss(dec("12"), dec("2"), 3, dec("-30"), nullptr));
  EXPECT_EQ(unreachable_reason("普通倍投"),
            QStringLiteral("数学不可达：当前倍数命中收益无法覆盖本轮亏损，本轮归档重算"));
}

}  // namespace betting_cycle_bounds_test
