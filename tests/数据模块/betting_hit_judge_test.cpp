/*
 * Judges bet labels against a drawn number at positions fixed in the judging context. A table of
 * contexts goes through judge_hit, which returns hit flag, display text and paid units together;
 * the remaining tests cover a play name without a template and the helpers that parse labels and
 * positions.
 */
#include "数据模块/betting_hit_judge.h"

#include <gtest/gtest.h>

namespace betting_hit_judge_test {

using namespace betting_hit_judge;

TEST(betting_hit_judge, 按冻结玩法判定) {
  struct Case {
    const char* name;
    JudgeContext context;
    const char* labels;
    const char* draw;
    bool hit;
    const char* text;
    int units;
  };
  // Units count matching positions, not distinct labels: 胆码3 at positions 0 and 1 of "3 3 5 0 1"
  // pays 2. On a miss the text shows what was drawn there instead.
  const std::vector<Case> cases = {
      {"定位胆两位同中",
       {"定位胆胆码", 1, {}, {0, 1}},
       "胆码3",
       "3 3 5 0 1",
       true,
       "命中2注：胆码3",
       2},
      {"定位胆单位命中",
       {"定位胆胆码", 1, {}, {1, 4}},
       "胆码3 胆码1",
       "3 3 5 0 1",
       true,
       "命中2注：胆码1 胆码3",
       2},
      {"定位胆未中列出开奖胆码",
       {"定位胆胆码", 1, {}, {2, 0}},
       "胆码9",
       "3 3 5 0 1",
       false,
       "胆码3 胆码5",
       0},
      {"定位胆无开奖数字", {"定位胆胆码", 1, {}, {0}}, "胆码3", "--", false, "", 0},
      {"直选命中", {"直选大底", 2, {0, 1}, {0, 1}}, "12 34", "1 2 9 0 5", true, "12", 1},
      // "12" occurs in the digits 51290 but not at the frozen positions: a miss.
      {"直选不按子串判中", {"直选大底", 2, {0, 1}, {0, 1}}, "12 34", "5 1 2 9 0", false, "51", 0},
      {"冻结位置决定结果", {"直选大底", 2, {1, 2}, {1, 2}}, "12 34", "5 1 2 9 0", true, "12", 1},
  };
  for (const Case& c : cases) {
    const HitJudgement result = judge_hit(c.context, QString::fromUtf8(c.labels), c.draw);
    EXPECT_TRUE(result.template_found) << c.name;
    EXPECT_EQ(result.is_hit, c.hit) << c.name;
    EXPECT_EQ(result.hit_text, QString::fromUtf8(c.text)) << c.name;
    EXPECT_EQ(result.payout_units, c.units) << c.name;
  }
}

TEST(betting_hit_judge, 找不到模板不判定) {
  const HitJudgement result = judge_hit({"不存在的玩法", 2, {0, 1}, {0, 1}}, "12 34", "5 1 2 9 0");
  EXPECT_FALSE(result.template_found);
  EXPECT_FALSE(result.is_hit);
}

TEST(betting_hit_judge, 定位胆标签位置与注数) {
  // 胆码37 splits into 3 and 7, the repeated 3 collapses, and x胆码5 and the bare 胆码 give nothing.
  const QString labels = QStringLiteral("胆码37 胆码3 x胆码5 胆码");
  EXPECT_EQ(position_fixed_label_set(labels),
            (std::set<QString>{QStringLiteral("胆码3"), QStringLiteral("胆码7")}));
  // Out-of-range and repeated positions drop out while the given order stays; if none is left,
  // position 0 is used.
  EXPECT_EQ(position_fixed_position_indices({7, 2, 2, 0}), (std::vector<int>{2, 0}));
  EXPECT_EQ(position_fixed_position_indices({}), std::vector<int>{0});
  EXPECT_EQ(position_fixed_position_indices({-1, 9}), std::vector<int>{0});
}

}  // namespace betting_hit_judge_test
