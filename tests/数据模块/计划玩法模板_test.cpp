/*
 * Pins the table of play templates: lookup by text with an optional star, the templates offered
 * for a star, the default output count and the user texts. 编号或空 turns a failed lookup into an
 * empty string, so hits and misses share one case table.
 */
#include "数据模块/计划玩法模板.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QString 编号或空(const std::optional<计划玩法模板>& t) { return t ? t->模板编号 : QString(); }

TEST(计划玩法模板, 查找按编号名称别名与星级) {
  struct Case {
    const char* text;
    std::optional<int> star;
    const char* expected;  // empty: none
  };
  // The star settles which template a shared alias means: 胆码计划 with 1 gives 定位胆胆码, with 3 or no
  // star 不定位胆胆码. A star that the template does not offer gives no match, as for 和值大小 with 1,
  // though its name alone is found.
  const Case cases[] = {
      {"AI推荐", 3, ""},
      {"胆码计划", 1, "定位胆胆码"},
      {"胆码计划", 3, "不定位胆胆码"},
      {"胆码计划", std::nullopt, "不定位胆胆码"},
      {"组选大底", 5, "直选大底"},
      {"单式大底", 5, "直选大底"},
      {"定位胆", 2, ""},
      {"定位胆码", 1, "定位胆胆码"},
      {"和值大小", 1, ""},
      {"和值大小", std::nullopt, "和值大小"},
      {"  不定位胆 ", std::nullopt, "不定位胆胆码"},
      {"", std::nullopt, ""},
      {"不存在的玩法", 2, ""},
      {"大小形态", 6, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(编号或空(查找计划玩法模板(QString::fromUtf8(c.text), c.star)),
              QString::fromUtf8(c.expected))
        << c.text;
  }
}

TEST(计划玩法模板, 星级可用列表按排序) {
  QStringList one;
  for (const auto& t : 获取星级可用模板列表(1)) one.append(t.名称);
  EXPECT_EQ(one, (QStringList{"定位胆", "直选大底", "大小形态", "奇偶形态", "质合形态", "阴阳形态",
                              "曲直形态"}));
  for (int star = 2; star <= 5; ++star) {
    QStringList ids;
    for (const auto& t : 获取星级可用模板列表(star)) ids.append(t.模板编号);
    EXPECT_EQ(ids, (QStringList{"不定位胆胆码", "直选大底", "和值大小", "和值单双", "大小形态",
                                "奇偶形态", "质合形态", "阴阳形态", "曲直形态"}));
  }
  EXPECT_TRUE(获取星级可用模板列表(6).empty());
  // The nine templates for stars 2 to 5 plus 定位胆胆码, which only star 1 offers, make ten.
  EXPECT_EQ(获取全部计划玩法模板().size(), 10U);
}

TEST(计划玩法模板, 默认输出注数受候选数限制) {
  const auto direct = *查找计划玩法模板("直选大底");
  EXPECT_EQ(direct.取默认输出注数(5, 100000), 10000);
  EXPECT_EQ(direct.取默认输出注数(2, 100), 50);
  // Even with 0 candidates the count stays at 1.
  EXPECT_EQ(direct.取默认输出注数(3, 0), 1);
  EXPECT_EQ(查找计划玩法模板("大小形态")->取默认输出注数(5, 32), 4);
  EXPECT_EQ(查找计划玩法模板("不定位胆胆码")->取默认输出注数(3, 3), 3);
  EXPECT_EQ(查找计划玩法模板("定位胆胆码")->取默认输出注数(4, 10), 1);  // no entry
}

TEST(计划玩法模板, 用户文本) {
  const auto form = *查找计划玩法模板("奇偶形态");
  EXPECT_EQ(form.号码格式, "按位置输出奇偶形态，例如 奇偶、偶奇");
  EXPECT_EQ(form.命中规则, "开奖对应位置逐位奇偶形态匹配推荐形态即算中");
  EXPECT_EQ(form.说明, "把趋势分析里的奇偶形态图转成计划。");
  EXPECT_TRUE(form.是否趋势模板);
  EXPECT_EQ(form.排序, 160);
  // Only the non-positional dan format asks for expansion downstream.
  for (const auto& t : 获取全部计划玩法模板()) {
    EXPECT_EQ(t.号码格式.contains("展开"), t.模板编号 == "不定位胆胆码")
        << t.模板编号.toStdString();
  }
}

}  // namespace
