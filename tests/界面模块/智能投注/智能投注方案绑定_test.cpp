/*
 * Checks that binding saved schemes to the lottery about to run yields adjusted copies, or one
 * error text and no copies at all. Target lotteries are looked up in the catalog by play family,
 * so the tests rely on the kind of lottery and not on a fixed code. The last checks cover the
 * wording for a blank target and the preview shown before a start.
 */
#include "界面模块/智能投注/智能投注方案绑定.h"

#include "数据模块/betting_platforms/platform_catalog.h"

#include <gtest/gtest.h>

namespace {

// Returns a copy of the first match in catalog order, or nothing, so callers assert on the result
// before using it.
std::optional<StandardLotteryDefinition> lottery_where(
    const std::function<bool(const StandardLotteryDefinition&)>& match) {
  for (const StandardLotteryDefinition& lottery : list_standard_lotteries()) {
    if (match(lottery)) return lottery;
  }
  return std::nullopt;
}

betting_scheme::BettingScheme scheme(const QString& name, const QString& lottery, int star,
                                     std::vector<int> positions = {}) {
  betting_scheme::BettingScheme s;
  s.scheme_id = name + "-id";
  s.scheme_name = name;
  s.lottery_code = lottery;
  s.star_level = star;
  s.position_index_list = std::move(positions);
  return s;
}

TEST(SchemeBinding, CopiesCarryTheTargetAndTheSavedSchemesStayAsTheyWere) {
  const auto five = lottery_where([](const auto& l) { return l.play_family == PlayFamily::Ssc5d; });
  ASSERT_TRUE(five);
  // A second lottery of the same family may not exist; the third scheme is then left out and the
  // expected rebound count falls to 0.
  const auto sibling = lottery_where([&](const auto& l) {
    return l.play_family == PlayFamily::Ssc5d && l.lottery_code != five->lottery_code;
  });
  std::vector<betting_scheme::BettingScheme> saved = {
      scheme("甲", five->lottery_code, 3, {0, 1, 2}), scheme("乙", "", 5)};
  if (sibling) saved.push_back(scheme("丙", sibling->lottery_code, 2));
  const SchemeBindingResult result = bind_schemes_to_runtime_lottery(saved, five->lottery_code);
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  ASSERT_EQ(result.copies.size(), saved.size());
  for (const auto& copy : result.copies) {
    EXPECT_EQ(copy.lottery_code, five->lottery_code);
    EXPECT_EQ(copy.draw_frequency_seconds, std::max(0, five->frequency_seconds));
  }
  // Only a scheme moved from another lottery counts as rebound: the first is already on the
  // target, and the second names no lottery.
  EXPECT_EQ(result.rebound_count, sibling ? 1 : 0);
  // Its copy carries the target code, while the saved scheme keeps its empty one.
  EXPECT_EQ(saved[1].lottery_code, "");
}

TEST(SchemeBinding, SchemesThatDoNotFitTheTargetAreRefusedByName) {
  const auto five = lottery_where([](const auto& l) { return l.play_family == PlayFamily::Ssc5d; });
  const auto three =
      lottery_where([](const auto& l) { return l.play_family == PlayFamily::Daily3d; });
  ASSERT_TRUE(five && three);
  struct Case {
    const char* name;
    betting_scheme::BettingScheme scheme;
    QString error;
  };
  const QString three_name = three->display_name;
  // Each case is meant to break one rule. The first asks for 3 stars, which a three-digit lottery
  // could hold, so only the family is wrong. In the fourth, 2 stars fit, but positions count from
  // 0, so 3 lies past the last valid index, 2.
  const std::vector<Case> cases = {
      {"other family", scheme("五星", five->lottery_code, 3),
       QStringLiteral("方案“五星”来源于%1，其号码结构与当前%2不兼容；请为当前彩种重新生成方案。")
           .arg(five->display_name, three_name)},
      {"too many stars", scheme("四星", three->lottery_code, 4),
       QStringLiteral("方案“四星”需要 4 位号码，但当前%1只有 3 位，不能安全套用。")
           .arg(three_name)},
      {"no lottery, too many stars", scheme("无彩种", "", 4),
       QStringLiteral("方案“无彩种”需要 4 位号码，但当前%1只有 3 位，不能安全套用。")
           .arg(three_name)},
      {"position out of range", scheme("越位", "", 2, {0, 3}),
       QStringLiteral("方案“越位”包含超出%1号码位数的位置，请重新选择位置后再开启自动投注。")
           .arg(three_name)},
      {"stale source", scheme("旧", "no_such_lottery", 3),
       QStringLiteral("方案“旧”的来源彩种资料已失效，无法确认是否能用于%1；请重新生成该方案。")
           .arg(three_name)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SchemeBindingResult result =
        bind_schemes_to_runtime_lottery({c.scheme}, three->lottery_code);
    EXPECT_EQ(result.error, c.error);
    EXPECT_TRUE(result.copies.empty());
  }
  // A target code of one space counts as no lottery, and the purpose decides how the message ends.
  EXPECT_EQ(
      bind_schemes_to_runtime_lottery({scheme("a", "", 3)}, " ", SchemeBindingPurpose::复盘验证)
          .error,
      "当前彩种资料不完整，请重新选择彩种后再开始复盘验证。");
  // The amount is shown with three decimals, so 1.5 reads 1.500.
  EXPECT_EQ(auto_betting_start_preview(2, Decimal::parse("1.5"), "币本位"),
            "已启用方案 2 个，下一期预计投注 1.500 币本位。");
}

}  // namespace
