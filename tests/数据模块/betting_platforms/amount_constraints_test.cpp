/*
 * Pins the table of minimum bet amounts per platform, lottery and play, and the decisions built on
 * it. The first two tests look rows up and check that the plays open for real execution are
 * covered. The third feeds amounts through the block check, which answers with a user-facing
 * reason, or an empty text when the amount may pass. The last looks at the same table as a sorted,
 * filterable list of acceptance tasks. Changing a minimum or a rule id in the table therefore
 * means changing the expected values here too.
 */
#include "数据模块/betting_platforms/amount_constraints.h"

#include <gtest/gtest.h>

namespace {

// One expected table row: the first three fields select it, the others are what the lookup must
// return. Amounts stay text so that they are parsed as exact decimals.
struct MinimumCase {
  const char* platform;
  const char* lottery;
  const char* play_key;
  const char* rule_id;
  const char* minimum;
  bool custom;
  const char* display_name;
};

TEST(AmountConstraintTest, RegisteredMinimumsAsTabled) {
  const MinimumCase cases[] = {
      {"blueprint", "trx_ffc", "housi_zhixuan_danshi", "1065", "2", false, "四星直选单式"},
      {"huizhong", "trx_ffc", "housi_zhixuan_danshi", "1065", "1", false, "四星直选单式"},
      {"huizhong", "trx_3fc", "housi_zhixuan_danshi", "1065", "8", false, "后四直选单式"},
      {"blueprint", "bnb_5fc", "wuxing_zhixuan_danshi", "1078", "10", true, "五星直选单式"},
      {"huizhong", "hash_ffc", "wuxing_zhixuan_danshi", "1078", "8", true, "五星直选单式"},
      {"blueprint", "trx_ffc", "yixing_dingweidan", "1044", "0.1", false, "一星定位胆"},
      // The any-position plays take their fixed twins' minimums.
      {"blueprint", "trx_ffc", "rensi_zhixuan_danshi", "1075", "2", false, "任四直选单式"},
      {"huizhong", "bnb_ffc", "rensi_zhixuan_danshi", "1075", "8", false, "任四直选单式"},
      {"blueprint", "trx_ffc", "rener_zhixuan_danshi", "1050", "0.1", false, "任二直选单式"},
      // GraphQL rows replace the early trx_ffc row with their own.
      {"ruifeng", "trx_ffc", "yixing_dingweidan", "65", "0.1", false, "一星定位胆"},
      {"teda", "hanoi_5fc", "budingwei_wuxing_yima", "173", "0.1", false, "五星一码不定位"},
      {"yida", "qiqu_tx_3fc", "budingwei_wuxing_erma", "72", "0.1", false, "五星二码不定位"},
      {"teda", "qiqu_qq_ffc", "rensan_zhixuan_danshi", "85", "0.1", false, "任三直选单式"},
      // trx_30s copies each platform's trx_ffc row with the family's rule id.
      {"blueprint", "trx_30s", "housi_zhixuan_danshi", "1065", "2", false, "四星直选单式"},
      {"blueprint", "trx_30s", "rensi_zhixuan_danshi", "1075", "2", false, "任四直选单式"},
      {"blueprint", "trx_30s", "wuxing_zhixuan_danshi", "1078", "10", true, "五星直选单式"},
      {"huizhong", "trx_30s", "housi_zhixuan_danshi", "1065", "1", false, "四星直选单式"},
      {"huizhong", "trx_30s", "wuxing_zhixuan_danshi", "1078", "8", true, "五星直选单式"},
      {"teda", "trx_30s", "wuxing_zhixuan_danshi", "2", "0.1", false, "五星直选单式"},
      {"ruifeng", "trx_30s", "rensi_zhixuan_danshi", "94", "0.1", false, "任四直选单式"},
  };
  for (const MinimumCase& c : cases) {
    // The query takes the rule id first and the play key second. With the rule id left empty the
    // row has to be found by play key alone, and the rule id it carries is then checked.
    const auto row = get_platform_amount_constraint(c.platform, c.lottery, {"", c.play_key});
    // Has to be an assertion that stops the test, as the lines below dereference the optional.
    ASSERT_TRUE(row.has_value()) << c.platform << " " << c.lottery << " " << c.play_key;
    EXPECT_EQ(row->rule_id, c.rule_id) << c.platform << " " << c.lottery << " " << c.play_key;
    EXPECT_EQ(row->min_total_amount, Decimal::parse(c.minimum))
        << c.platform << " " << c.lottery << " " << c.play_key;
    EXPECT_EQ(row->requires_custom_amount, c.custom) << c.platform << " " << c.play_key;
    EXPECT_EQ(row->display_name, c.display_name) << c.platform << " " << c.play_key;
  }
  // The same lookup by rule id alone. A pair that is not in the table gives an empty optional
  // rather than a row with a zero minimum.
  EXPECT_FALSE(get_platform_amount_constraint("blueprint", "trx_30s", {"1124"}).has_value());
  EXPECT_FALSE(get_platform_amount_constraint("ruifeng", "bnb_ffc", {"", "yixing_dingweidan"}));
}

// Ties two tables together: a play key added to an acceptance record without a minimum amount row
// fails here, with the record and key named in the output.
TEST(AmountConstraintTest, EveryAllowedPlayHasAMinimum) {
  for (const auto& record : list_real_execution_acceptance_records()) {
    for (const QString& key : record.allowed_play_keys()) {
      const auto row =
          get_platform_amount_constraint(record.platform_id, record.lottery_code, {"", key});
      // The row is tested before its minimum is read, so a missing row is reported as a failure
      // instead of being dereferenced.
      EXPECT_TRUE(row && row->has_min_total_amount())
          << record.display_name.toStdString() << " " << key.toStdString();
    }
  }
}

// The expected texts are compared whole, so wording, play name and number format are all fixed. An
// amount equal to the minimum passes: 2 against 2 gives no reason, while 1 against 2 is blocked.
TEST(AmountConstraintTest, BlockReasonsInTheirOrder) {
  const struct {
    const char* platform;
    const char* lottery;
    const char* amount;
    const char* stake;
    // Only the rule id is filled in here, so the display name at the start of a reason comes from
    // the row that was found.
    RealExecutionPlayQuery play;
    const char* reason;
  } cases[] = {
      {"blueprint",
       "trx_30s",
       "1",
       "",
       {"1065"},
       "四星直选单式 本单金额 1 低于平台已观察最低投注额 "
       "2，请提高本单金额、倍数或号码数量后再真实提交。"},
      {"blueprint", "trx_30s", "2", "", {"1065"}, ""},
      {"huizhong",
       "trx_3fc",
       "7.50",
       "",
       {"1065"},
       "后四直选单式 本单金额 7.5 低于平台已观察最低投注额 "
       "8，请提高本单金额、倍数或号码数量后再真实提交。"},
      {"huizhong", "trx_ffc", "1", "", {"1065"}, ""},
      {"blueprint",
       "trx_ffc",
       "0.05",
       "0.001",
       {"1044"},
       "一星定位胆 本单金额 0.05 低于平台已观察最低投注额 "
       "0.1，请提高本单金额、倍数或号码数量后再真实提交。"},
      {"blueprint",
       "trx_ffc",
       "",
       "",
       {"1044"},  // an empty amount reads as 0
       "一星定位胆 本单金额 0 低于平台已观察最低投注额 "
       "0.1，请提高本单金额、倍数或号码数量后再真实提交。"},
      {"blueprint", "trx_ffc", "abc", "", {"1044"}, "订单金额无法识别，不能真实提交。"},
      {"blueprint", "trx_ffc", "0.01", "", {"1078"}, ""},  // a custom-amount play
      {"blueprint", "trx_30s", "0", "", {"1124"}, ""},     // not allowed: the play gate reports it
  };
  for (const auto& c : cases) {
    // Amounts go in as text and are printed back without trailing zeros: 7.50 is below 8 and
    // appears as 7.5. Text that is no number gets its own reason, without a minimum in it. For
    // rule 1078 even 0.01 passes this check.
    EXPECT_EQ(get_real_execution_amount_constraint_block_reason(c.platform, c.lottery, c.amount,
                                                                c.stake, c.play),
              QString::fromUtf8(c.reason))
        << c.platform << " " << c.lottery << " " << c.amount;
  }
  // The check also takes decimals directly. 8.000 equals the minimum of 8 by value, so trailing
  // zeros do not matter.
  EXPECT_EQ(get_real_execution_amount_constraint_block_reason(
                "huizhong", "trx_3fc", Decimal::parse("8.000"), Decimal::parse("0.2"), {"1065"}),
            "");
}

TEST(AmountConstraintTest, AcceptanceListIsSortedAndFiltered) {
  const auto all = list_platform_amount_acceptance_tasks();
  // Without filters each constraint yields one task, so none is lost or doubled on the way to the
  // list.
  EXPECT_EQ(all.size(), list_platform_amount_constraints().size());
  EXPECT_TRUE(list_platform_amount_acceptance_tasks("", "", false, true).empty());
  // Starts at 1 because each task is compared with the one before it.
  for (std::size_t i = 1; i < all.size(); ++i) {
    const auto key = [](const PlatformAmountAcceptanceTask& t) {
      // Priority decides first, then platform, lottery and rule id break ties in that order.
      return std::make_tuple(t.priority, t.platform_id, t.lottery_code, t.rule_id);
    };
    // Asks only that no task sorts before its predecessor, which leaves equal keys allowed.
    EXPECT_FALSE(key(all[i]) < key(all[i - 1])) << i;
  }
  const auto one = list_platform_amount_acceptance_tasks("blueprint", "trx_ffc");
  // Stops the test on a wrong count, since front() on an empty list would be undefined. Adding a
  // play for this pair changes the number.
  ASSERT_EQ(one.size(), 13u);
  EXPECT_EQ(one.front().rule_id, "1001");  // rule ids compare as text
  EXPECT_EQ(one.front().status, AmountAcceptanceStatus::Registered);
  EXPECT_EQ(one.front().priority, 10);
  EXPECT_TRUE(one.front().registered());
  EXPECT_EQ(one.front().next_action,
            "已登记最低额，可用于真实提交预审；平台规则变化时需要重新受控验收。");
  EXPECT_EQ(one.front().to_safe_dict()["status"], "registered");
  EXPECT_EQ(list_platform_amount_constraints("ruifeng", "trx_ffc").size(), 12u);
}

}  // namespace
