/*
 * Checks the draw record by itself, without a database: which problems its validation reports, and
 * how its time text is turned into a date and time.
 */
#include "网络数据平台/数据模型.h"

#include <gtest/gtest.h>

namespace {

struct 校验用例 {
  // Printed when a case fails, to tell the table's rows apart.
  const char* 名称;
  标准开奖记录 记录;
  QStringList 问题;
};

TEST(标准开奖记录, 校验按固定顺序列出问题) {
  const 校验用例 cases[] = {
      {"valid", 标准开奖记录("trx_ffc", "202401010001", "1,2,3,4,5", "", "多趣统计"), {}},
      {"blank issue",
       标准开奖记录("trx_ffc", "   ", "1,2,3,4,5", "", "多趣统计"),
       {"期号不能为空"}},
      {"leading blank passes", 标准开奖记录("trx_ffc", " 202401010001", "1", "", "多趣统计"), {}},
      {"status with trailing blank",
       标准开奖记录("trx_ffc", "1", "1", "", "s", "", "", "", "", QStringLiteral("正式 ")),
       {QStringLiteral("数据状态不合法：正式 ")}},
      {"all required blank",
       标准开奖记录(" ", "", "\t", "", " "),
       {"彩种代码不能为空", "期号不能为空", "开奖号码不能为空", "来源名称不能为空"}},
      {"everything wrong",
       标准开奖记录("", "", "", "", "", "", "", "", "", "x"),
       {"彩种代码不能为空", "期号不能为空", "开奖号码不能为空", "来源名称不能为空",
        "数据状态不合法：x"}},
      {"other statuses", 标准开奖记录("a", "1", "1", "", "s", "", "", "", "", "待确认"), {}},
      {"no digit or time checks",
       标准开奖记录("a", "x-y", "abc", "昨天", "s", "", "", "", "", "已修正"),
       {}},
  };
  for (const auto& c : cases) {
    // Compares the whole list, so the order of the messages counts as well. A required field of
    // blanks only is missing, yet " 202401010001" passes; a status must match exactly, so "正式 " is
    // rejected.
    EXPECT_EQ(c.记录.校验(), c.问题) << c.名称;
  }
}

TEST(标准开奖记录, 开奖时间对象读两种格式) {
  const auto time_of = [](const QString& text) {
    return 标准开奖记录("a", "1", "1", text, "s").开奖时间对象();
  };
  const auto full = time_of("2024-03-05 12:34:56");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->toString("yyyy-MM-dd HH:mm:ss"), "2024-03-05 12:34:56");
  // The time carries a fixed offset of eight hours, 28800 seconds.
  EXPECT_EQ(full->offsetFromUtc(), 8 * 3600);
  const auto day = time_of("2024-03-05");
  ASSERT_TRUE(day);
  EXPECT_EQ(day->toString("yyyy-MM-dd HH:mm:ss"), "2024-03-05 00:00:00");
  EXPECT_FALSE(time_of(""));
  EXPECT_FALSE(time_of("2024/03/05"));
  // Well formed, but no such day exists; it must give no value and not roll over into March.
  EXPECT_FALSE(time_of("2024-02-30 00:00:00"));
}

}  // namespace
