#include "数据模块/计划候选类型.h"

#include "数据模块/计划单模型.h"
#include "数据模块/计划玩法模板.h"

#include <gtest/gtest.h>

// Every built-in template names a kind the code decides on, and the word
// comes back unchanged.
TEST(计划候选类型, 内置模板的候选类型都能解析且原词往返) {
  for (const 计划玩法模板& t : 获取全部计划玩法模板()) {
    const std::optional<计划候选类型> type = t.候选种类();
    ASSERT_TRUE(type.has_value()) << t.模板编号.toStdString() << " " << t.候选类型.toStdString();
    EXPECT_EQ(计划候选类型文本(*type), t.候选类型) << t.模板编号.toStdString();
  }
  EXPECT_FALSE(解析计划候选类型(QStringLiteral("定位胆")).has_value());
  EXPECT_TRUE(是逐位形态(计划候选类型::曲直形态));
  EXPECT_FALSE(是逐位形态(计划候选类型::二星形态));
}

TEST(计划状态类别, 词与解析) {
  for (const 计划状态类别 state :
       {计划状态类别::候选, 计划状态类别::正式候选, 计划状态类别::观察计划}) {
    EXPECT_EQ(解析计划状态(计划状态文本(state)), state);
  }
  EXPECT_EQ(计划状态文本(计划状态类别::观察计划), QStringLiteral("观察计划"));
  EXPECT_EQ(标准计划单{}.计划状态, QStringLiteral("候选"));
  EXPECT_FALSE(解析计划状态(QStringLiteral("已添加至智能投注")).has_value());
}

// A dan play named inside a longer word: "不定位胆" is never read as 定位胆.
TEST(计划候选类型, 玩法名称里的胆码种类) {
  const std::vector<std::pair<QString, std::optional<计划候选类型>>> cases = {
      {QStringLiteral("万位定位胆"), 计划候选类型::定位胆},
      {QStringLiteral("三星不定位胆"), 计划候选类型::不定位胆},
      {QStringLiteral("定位胆码 五星"), 计划候选类型::定位胆},
      {QStringLiteral("五星直选单式"), std::nullopt},
      {QString(), std::nullopt},
  };
  for (const auto& [name, kind] : cases)
    EXPECT_EQ(玩法名称的胆码种类(name), kind) << name.toStdString();
}
