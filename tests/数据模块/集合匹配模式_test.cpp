#include "数据模块/集合匹配模式.h"

#include "数据模块/趋势刷新记录.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Cache keys and right-click charts written before keep their meaning: every
// stored word reads back as its mode and is written again unchanged.
TEST(集合匹配模式, 存储的词经快照和图表口径原样往返) {
  for (const char* word : {"任一", "分组任一", "全含", "必含"}) {
    const auto snapshot = 趋势刷新快照从字典(json{{"当前号码集合匹配模式", word}});
    EXPECT_EQ(趋势刷新快照规范化字典(snapshot)["当前号码集合匹配模式"], word);
    const 图表口径 scope = 图表口径从字典(json{{"号码集合匹配模式", word}});
    EXPECT_EQ(scope.转字典()["号码集合匹配模式"], word);
  }
}

TEST(集合匹配模式, 只有全含和必含要求全部号码) {
  const struct {
    const char* 文字;
    集合匹配模式 模式;
    bool 全含;
  } cases[] = {{"任一", 集合匹配模式::任一, false}, {"分组任一", 集合匹配模式::分组任一, false},
               {"全含", 集合匹配模式::全含, true},  {"必含", 集合匹配模式::必含, true},
               {"", 集合匹配模式::任一, false},     {"分组", 集合匹配模式::任一, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(解析集合匹配模式(QString::fromUtf8(c.文字)), c.模式) << c.文字;
    EXPECT_EQ(要求全含(解析集合匹配模式(QString::fromUtf8(c.文字))), c.全含) << c.文字;
  }
}

}  // namespace
