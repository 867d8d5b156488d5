/*
 * Checks that lottery lookups by code trim the code and fall back to usable values, and that the
 * typed list and the JSON mapping describe the same lotteries in the same order.
 */
#include "数据模块/彩票开奖配置.h"

#include <gtest/gtest.h>

namespace {

TEST(彩票开奖配置, 名称与位数的查找和回退) {
  const struct {
    const char* 代码;
    const char* 名称;
    int 位数;
  } cases[] = {
      {"trx_ffc", "波场分分彩", 5},
      {"  trx_ffc ", "波场分分彩", 5},
      {"pl3", "体彩排列3", 3},
      {"fc3d", "福彩3D", 3},
      {"pl5", "体彩排列5", 5},
      {" eth_ffc", " eth_ffc", 5},
      {"", "", 5},
  };
  // eth_ffc has no entry, so its name comes back as the code exactly as given, leading space
  // included, and its digit count falls back to 5.
  for (const auto& c : cases) {
    EXPECT_EQ(获取彩种名称(c.代码), QString::fromUtf8(c.名称)) << c.代码;
    EXPECT_EQ(获取彩种号码位数(c.代码), c.位数) << c.代码;
  }
  for (const auto& item : 正式彩种配置列表()) {
    if (item.彩种代码 != "pl3" && item.彩种代码 != "fc3d") {
      EXPECT_EQ(获取彩种号码位数(item.彩种代码), 5) << item.彩种代码.toStdString();
    }
  }
  EXPECT_EQ(彩票配置().size(), 19u);
  EXPECT_EQ(彩票配置()["hash_5fc"]["duoqu_code"], "TRON5-Hash");
}

// The typed table and the mapping are one table: same codes in the same
// order, and each entry says the same in both.
TEST(彩票开奖配置, 类型化列表与映射一致) {
  const auto& list = 彩票配置列表();
  const auto& mapping = 彩票配置();
  // This check has to stop the test, because the loop moves the mapping iterator once per list
  // item and would run past the end of a shorter mapping.
  ASSERT_EQ(list.size(), mapping.size());
  auto it = mapping.begin();
  for (const 正式彩种配置项& item : list) {
    SCOPED_TRACE(item.彩种代码.toStdString());
    EXPECT_EQ(it.key(), item.彩种代码.toStdString());
    EXPECT_EQ((*it)["name"], item.彩种名称.toStdString());
    EXPECT_EQ((*it)["columns"], item.号码位数);
    EXPECT_EQ((*it)["frequency_seconds"], item.开奖频率秒);
    EXPECT_EQ((*it)["category"], item.分类名称.toStdString());
    ++it;
  }
  ASSERT_NE(查找彩票配置(QStringLiteral(" pl3 ")), nullptr);
  EXPECT_EQ(查找彩票配置(QStringLiteral(" pl3 "))->彩种名称, QStringLiteral("体彩排列3"));
  EXPECT_EQ(查找彩票配置(QStringLiteral("eth_ffc")), nullptr);
  EXPECT_EQ(查找彩票配置(QString()), nullptr);
}

}  // namespace
