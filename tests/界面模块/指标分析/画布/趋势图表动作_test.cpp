/*
 * Pins the exact menu wording of five chart actions, from action to text and back.
 */
#include "界面模块/指标分析/画布/趋势图表动作.h"

#include <gtest/gtest.h>

namespace {

TEST(趋势图表动作, 菜单上的词与动作一一对应) {
  const std::pair<趋势图表动作, const char*> cases[] = {
      {趋势图表动作::提取直选号码, "提取号码（直选）"},
      {趋势图表动作::提取组选号码, "提取号码（组选）"},
      {趋势图表动作::反集, "反集"},
      {趋势图表动作::黄金分割, "黄金分割"},
      {趋势图表动作::统计分析, "统计分析"},
  };
  for (const auto& [action, word] : cases) {
    EXPECT_EQ(趋势图表动作文字(action), QString::fromUtf8(word));
    EXPECT_EQ(解析趋势图表动作(QString::fromUtf8(word)), action) << word;
  }
  // The disabled entry and near words are no action.
  for (const char* other : {"计划发布", "提取号码", "提取号码(直选)", ""}) {
    // Brackets must match to the character: 提取号码（直选） parses, its half-width twin does not.
    EXPECT_FALSE(解析趋势图表动作(QString::fromUtf8(other))) << other;
  }
}

}  // namespace
