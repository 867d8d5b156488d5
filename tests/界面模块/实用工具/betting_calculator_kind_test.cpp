/*
 * Round-trips each calculator kind through its title and ties its index to its place in
 * BETTING_CALCULATOR_KINDS.
 */
#include "界面模块/实用工具/betting_calculator_kind.h"

#include <gtest/gtest.h>

TEST(BettingCalculatorKind, 标题与解析往返且按页签顺序) {
  for (int i = 0; i < static_cast<int>(BETTING_CALCULATOR_KINDS.size()); ++i) {
    const BettingCalculatorKind kind = BETTING_CALCULATOR_KINDS[static_cast<std::size_t>(i)];
    EXPECT_EQ(betting_calculator_from_title(betting_calculator_title(kind)), kind) << i;
    EXPECT_EQ(betting_calculator_index(kind), i);
  }
  // Spaces around a title are ignored when it is parsed.
  EXPECT_EQ(betting_calculator_from_title(QStringLiteral(" M中N倍投 ")),
            BettingCalculatorKind::target_hits);
  EXPECT_EQ(betting_calculator_title(BettingCalculatorKind::push_wave), QStringLiteral("层进推波"));
  // Unknown and empty titles give an empty optional, not a default kind.
  EXPECT_FALSE(betting_calculator_from_title(QStringLiteral("不存在")).has_value());
  EXPECT_FALSE(betting_calculator_from_title({}).has_value());
}
