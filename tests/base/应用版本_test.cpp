#include "app_version.h"
#include "common/错误类型.h"

#include <gtest/gtest.h>

namespace {

const char* kFormatMessage =
    "软件版本号必须是三段单数字格式，例如 0.4.1；末段从 9 再升级时应进位，例如 0.4.9 -> 0.5.0。";

TEST(应用版本, 校验保留修剪后的版本) {
  EXPECT_EQ(校验软件版本格式(QStringLiteral("  0.5.3 ")), QStringLiteral("0.5.3"));
}

TEST(应用版本, 不合格式的版本给出格式提示) {
  for (const char* bad : {"0.3.10", "1.2", "a.b.c", "", "1.2.3.4", " . . ", "１.2.3"}) {
    try {
      校验软件版本格式(QString::fromUtf8(bad));
      ADD_FAILURE() << bad;
    } catch (const 无效值错误& error) {
      EXPECT_EQ(error.消息(), QString::fromUtf8(kFormatMessage)) << bad;
      EXPECT_EQ(error.类别(), 错误类别::无效值);
    }
  }
}

TEST(应用版本, 下一版本逐段进位) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.4.1", "0.4.2"}, {"0.4.9", "0.5.0"}, {"0.9.9", "1.0.0"}, {" 8.9.9", "9.0.0"}};
  for (const auto& [from, to] : cases) {
    EXPECT_EQ(计算下一软件版本(QString::fromUtf8(from)), QString::fromUtf8(to)) << from;
  }
}

TEST(应用版本, 主版本到顶时拒绝升级) {
  try {
    calculate_next_app_version(QStringLiteral("9.9.9"));
    FAIL();
  } catch (const 无效值错误& error) {
    EXPECT_EQ(error.消息(), QStringLiteral("软件主版本已经达到单数字上限，请先确认新的版本规则。"));
  }
}

TEST(应用版本, 当前版本信息与字典) {
  const AppVersionInfo info = read_current_app_version_info();
  EXPECT_EQ(info.version, QStringLiteral("0.5.3"));
  EXPECT_EQ(info.channel, QStringLiteral("experience"));
  EXPECT_EQ(info.app_id, QStringLiteral("velqua-ai-desktop"));
  EXPECT_EQ(info.platform, QStringLiteral("linux"));
  EXPECT_EQ(CURRENT_APP_VERSION, 当前软件版本);
  EXPECT_EQ(
      info.转字典().dump(),
      R"({"app_id":"velqua-ai-desktop","version":"0.5.3","channel":"experience","platform":"linux"})");
}

}  // namespace
