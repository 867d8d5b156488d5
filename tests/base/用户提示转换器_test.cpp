#include "common/用户提示转换器.h"
#include "common/错误类型.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>

namespace {

const QString kDefault = QStringLiteral("操作没有完成，请稍后重试。");

struct ErrorCase {
  const char* label;
  std::function<void()> raise;
  QString expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class FailureTextTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FailureTextTest, CategoryGivesItsSentence) {
  const ErrorCase& c = GetParam();
  try {
    c.raise();
    FAIL() << "nothing raised";
  } catch (...) {
    EXPECT_EQ(转为用户提示(std::current_exception()), c.expected) << c.label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Categories, FailureTextTest,
    ::testing::Values(
        ErrorCase{"missing component", [] { throw 组件缺失错误("No module named numpy"); },
                  QStringLiteral("运行环境缺少必要组件，请先使用项目虚拟环境或重新安装依赖。")},
        ErrorCase{"component load", [] { throw 组件加载错误("加载失败"); },
                  QStringLiteral("功能组件加载失败，请检查项目文件是否完整。")},
        ErrorCase{"file missing", [] { throw 文件不存在错误("a.txt"); },
                  QStringLiteral("没有找到需要的文件，请检查数据文件或资源文件是否存在。")},
        ErrorCase{"permission", [] { throw 权限错误("拒绝访问"); },
                  QStringLiteral("当前没有足够权限访问文件，请关闭占用文件的软件后再试。")},
        ErrorCase{"decoding before invalid value", [] { throw 解码错误("无法解码的中文消息"); },
                  QStringLiteral("文件编码不兼容，请确认文本文件使用 UTF-8 编码。")},
        ErrorCase{"invalid value, Chinese",
                  [] { throw 无效值错误("  无法连接中央数据服务，请稍后重试 "); },
                  QStringLiteral("无法连接中央数据服务，请稍后重试")},
        ErrorCase{"invalid value, Latin",
                  [] {
                    throw 无效值错误(
                        "period and period_width are required when formatting from date");
                  },
                  QStringLiteral("输入内容格式不正确，请检查后重新输入。")},
        ErrorCase{"invalid value, Chinese with keyword",
                  [] { throw 无效值错误("读取失败 [Errno 2]"); },
                  QStringLiteral("输入内容格式不正确，请检查后重新输入。")},
        ErrorCase{"other own error", [] { throw 系统错误("数据库已锁定"); }, kDefault},
        ErrorCase{"standard error", [] { throw std::runtime_error("数据库已锁定"); }, kDefault},
        ErrorCase{"not an exception", [] { throw 42; }, kDefault},
        ErrorCase{"filesystem not found",
                  [] {
                    throw std::filesystem::filesystem_error(
                        "open", std::make_error_code(std::errc::no_such_file_or_directory));
                  },
                  QStringLiteral("没有找到需要的文件，请检查数据文件或资源文件是否存在。")},
        ErrorCase{
            "system permission denied",
            [] { throw std::system_error(std::make_error_code(std::errc::permission_denied)); },
            QStringLiteral("当前没有足够权限访问文件，请关闭占用文件的软件后再试。")}));

TEST(FailureText, TextsAndNoValue) {
  EXPECT_EQ(转为用户提示(std::nullopt), kDefault);
  EXPECT_EQ(转为用户提示(std::exception_ptr{}), kDefault);
  EXPECT_EQ(转为用户提示(QStringLiteral("  期号格式不正确  ")), QStringLiteral("期号格式不正确"));
  EXPECT_EQ(转为用户提示(QStringLiteral("connection refused")), kDefault);
  EXPECT_EQ(转为用户提示(QStringLiteral("连接失败 Errno 111")), kDefault);
  EXPECT_EQ(转为用户提示(QStringLiteral("   ")), kDefault);
  EXPECT_EQ(转为用户提示(""), kDefault);
  // Keywords are case-sensitive.
  EXPECT_EQ(转为用户提示(QStringLiteral("读取失败 errno")), QStringLiteral("读取失败 errno"));
  EXPECT_EQ(
      转为用户提示(QStringLiteral("abc"), QStringLiteral("缩水计算失败，请检查输入条件后重试。")),
      QStringLiteral("缩水计算失败，请检查输入条件后重试。"));
}

TEST(FailureText, DisplayTestBoundsOfIdeographRange) {
  EXPECT_TRUE(是否适合直接展示(QString(QChar(0x4E00))));
  EXPECT_TRUE(是否适合直接展示(QString(QChar(0x9FFF))));
  EXPECT_FALSE(是否适合直接展示(QString(QChar(0x4DFF))));
  EXPECT_FALSE(是否适合直接展示(QString(QChar(0xA000))));
  // Full-width punctuation alone is not Chinese text.
  EXPECT_FALSE(是否适合直接展示(QStringLiteral("，。")));
  for (const char* keyword : {"Traceback", "ModuleNotFoundError", "ImportError", "HTTPError",
                              "URLError", "ConnectionResetError", "WinError", "Errno",
                              "No module named", "object has no attribute"}) {
    EXPECT_FALSE(是否适合直接展示(QStringLiteral("出错了 ") + QString::fromUtf8(keyword)))
        << keyword;
  }
}

TEST(FailureText, OperationFailureJoinsWithFullWidthColon) {
  EXPECT_EQ(生成操作失败提示(QStringLiteral("导出数据")),
            QStringLiteral("导出数据失败：操作没有完成，请稍后重试。"));
  EXPECT_EQ(生成操作失败提示(QStringLiteral("切换彩种"), 无效值错误("彩种不存在")),
            QStringLiteral("切换彩种失败：彩种不存在"));
  EXPECT_EQ(生成操作失败提示(QStringLiteral("检查更新"), QStringLiteral("HTTPError 500")),
            QStringLiteral("检查更新失败：操作没有完成，请稍后重试。"));
}

}  // namespace
