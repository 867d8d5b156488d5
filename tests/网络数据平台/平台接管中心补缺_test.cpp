#include "开奖库测试工具.h"

#include "common/时钟工具.h"
#include "网络数据平台/issue_sequence.h"

#include <QTimeZone>

namespace 平台接管中心补缺_test {

using 中心补缺 = 开奖库测试;

QStringList 结果文字(const std::vector<开奖保存结果>& outcomes) {
  QStringList words;
  for (const 开奖保存结果 outcome : outcomes) words << 保存结果文本(outcome);
  return words;
}

// While a platform supplies the lottery, the central service still fills the
// issues the platform has not delivered; it never changes one it has, and a
// different number is kept as a pending conflict.
TEST_F(中心补缺, 接管期间中心服务只补缺期且分歧记为冲突) {
  const QString payload =
      build_platform_draw_source_payload({.platform_id = "p1", .platform_name = "甲平台"});
  const 标准开奖记录 platform_draw("trx_ffc", "202401010001", "1,1,1,1,1", "", "甲平台开奖", "", "",
                                   "", "", "正式", payload);
  set_platform_draw_source_override(
      {.lottery_code = "trx_ffc", .platform_id = "p1", .platform_name = "甲平台"});
  ASSERT_EQ(结果文字(manager->批量保存平台开奖记录({platform_draw})), QStringList{"新增"});

  for (const 冲突处理策略 policy : {冲突处理策略::记录, 冲突处理策略::采用新数据}) {
    const std::vector<标准开奖记录> central{
        记录("202401010001", "1,1,1,1,1", "trx_ffc", "中央数据服务"),
        记录("202401010001", "2,2,2,2,2", "trx_ffc", "中央数据服务"),
        记录("202401010002", "3,3,3,3,3", "trx_ffc", "中央数据服务"),
    };
    EXPECT_EQ(结果文字(manager->批量保存中心开奖记录(central, true, policy)),
              (QStringList{"相同", "冲突", policy == 冲突处理策略::记录 ? "新增" : "相同"}));
  }
  // The platform's issue keeps its number and its source.
  EXPECT_EQ(
      查询行("SELECT 期号, 开奖号码, 来源名称 FROM 标准开奖记录 ORDER BY 期号"),
      (QStringList{"202401010001|1,1,1,1,1|甲平台开奖", "202401010002|3,3,3,3,3|中央数据服务"}));
  EXPECT_EQ(查询行("SELECT 原号码, 新号码, 处理状态 FROM 数据冲突记录"),
            QStringList{"1,1,1,1,1|2,2,2,2,2|待确认"});
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据修正记录"), 0);

  // Every other outside source stays out, as before.
  EXPECT_EQ(结果文字(manager->批量保存开奖记录({记录("202401010003", "4,4,4,4,4")})),
            QStringList{"平台源跳过"});
  clear_draw_source_override();
}

TEST(平台开奖落后, 超过两期才算落后) {
  // Beijing 2026-12-17 12:00:30: period 720 is the newest expected.
  时钟::测试时钟 wall(QDateTime(QDate(2026, 12, 17), QTime(4, 0, 30), Qt::UTC));
  const auto issue = [](int period) {
    return issue_sequence::format_daily_period_issue(QDate(2026, 12, 17), period, 4);
  };
  EXPECT_FALSE(platform_draw_source_lags_schedule("trx_ffc", issue(720)));
  EXPECT_FALSE(platform_draw_source_lags_schedule("trx_ffc", issue(718)));
  EXPECT_TRUE(platform_draw_source_lags_schedule("trx_ffc", issue(717)));
  EXPECT_TRUE(platform_draw_source_lags_schedule("trx_ffc", issue(600)));
  EXPECT_FALSE(platform_draw_source_lags_schedule("trx_ffc", ""));
  EXPECT_FALSE(platform_draw_source_lags_schedule("nowhere", "1"));
}

}  // namespace 平台接管中心补缺_test
