#include "数据模块/betting_stop.h"

#include <gtest/gtest.h>

// Every value reads back from its word; the words the tables and the
// dispatch results show stay as they are.
TEST(BettingStop, 每个值的词与解析互为往返) {
  for (int i = static_cast<int>(BettingStop::None);
       i <= static_cast<int>(BettingStop::SequenceLimit); ++i) {
    const auto stop = static_cast<BettingStop>(i);
    EXPECT_EQ(betting_stop_from_text(betting_stop_text(stop)), stop) << i;
  }
  EXPECT_EQ(betting_stop_text(BettingStop::None), QString());
  EXPECT_EQ(betting_stop_text(BettingStop::MaxCapital), QStringLiteral("max_capital"));
  EXPECT_EQ(betting_stop_text(BettingStop::SimulationLimit), QStringLiteral("simulation_limit"));
  EXPECT_EQ(betting_stop_from_text(QStringLiteral(" sequence_limit ")), BettingStop::SequenceLimit);
  EXPECT_FALSE(betting_stop_from_text(QStringLiteral("max_sequence")).has_value());
}
