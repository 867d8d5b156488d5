/*
 * Covers log setup from configuration to the text on disk, then the rotating file sink on its own.
 * The first test configures logging for the whole process, writes through several named loggers
 * and Qt, and reads the file back. The rotation tests build a private sink with a 1000-byte limit
 * and a bare message pattern, so file sizes can be worked out by hand.
 */
#include "日志模块/日志工具.h"
#include "support/test_runtime.h"
#include "日志模块/轮转文件输出.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty text, so the checks for expected lines then fail
// instead of the reading itself.
QString read_text(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

TEST(日志工具, 配置一次并按格式写入) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("logs"));
  const QString path = 配置日志系统(dir);
  EXPECT_EQ(path, dir + QStringLiteral("/velqua-ai.log"));

  获取日志器("数据模块.测试单元")->info("中文消息 {}", 42);
  // Without a name the logger writes under the application's own name. The argument is a QString,
  // so this also needs the formatter for Qt strings.
  获取日志器()->warn("警告 {}", QStringLiteral("文本"));
  // Below the level that is written; its text must not appear in the file.
  获取日志器("调试")->debug("不应写入");
  获取日志器("错误")->error("出错");
  // Qt's own messages are routed into the same file under the name Qt.
  qWarning("Qt 的警告");

  // A second call attaches nothing new: lines still go to the first file only.
  const QString other = test_runtime::fresh_dir(QStringLiteral("logs2"));
  // The returned path follows the new directory even though no file is created there, as the last
  // check of this test confirms.
  EXPECT_EQ(配置日志系统(other), other + QStringLiteral("/velqua-ai.log"));
  获取日志器("数据模块.测试单元")->info("第二次配置之后");

  // Nothing is flushed here by hand, so each line must already have reached the file when it is
  // read.
  const QStringList lines = read_text(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Every line has to begin with the time stamp, so a message broken over two lines would fail
  // here.
  const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\["));
  for (const QString& line : lines) {
    EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
  }
  const QString text = lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(
      text.contains(QStringLiteral("[INFO] 日志模块.日志工具: 日志系统已启动，日志文件：") + path));
  EXPECT_TRUE(text.contains(QStringLiteral("[INFO] 数据模块.测试单元: 中文消息 42")));
  EXPECT_TRUE(text.contains(QStringLiteral("[WARNING] VelquaAI数字分析系统: 警告 文本")));
  EXPECT_TRUE(text.contains(QStringLiteral("[ERROR] 错误: 出错")));
  EXPECT_TRUE(text.contains(QStringLiteral("[WARNING] Qt: Qt 的警告")));
  EXPECT_TRUE(text.contains(QStringLiteral("第二次配置之后")));
  EXPECT_FALSE(text.contains(QStringLiteral("不应写入")));
  EXPECT_FALSE(QFile::exists(other + QStringLiteral("/velqua-ai.log")));
}

TEST(日志工具, 无法创建目录时报错) {
  // A plain file sits where a parent directory is needed, so the directory below it cannot be
  // created.
  const QString blocker =
      test_runtime::fresh_dir(QStringLiteral("blocker")) + QStringLiteral("/file");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_THROW(配置日志系统(blocker + QStringLiteral("/sub")), std::exception);
}

TEST(轮转文件输出, 写满前轮转并只保留五个备份) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("rotate"));
  const QString path = dir + QStringLiteral("/velqua-ai.log");
  auto sink = std::make_shared<轮转文件输出>(path, 1000, 5);
  sink->set_pattern("%v");
  spdlog::logger logger("rotate", sink);
  const std::string line(99, 'x');  // 100 bytes with the newline

  // Nine lines make 900 bytes, still under the limit, so no backup may exist yet.
  for (int i = 0; i < 9; ++i) {
    logger.info(line);
  }
  EXPECT_EQ(QFileInfo(path).size(), 900);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".1")));
  // The tenth line would reach exactly 1000 bytes: rotate first.
  logger.info(line);
  EXPECT_EQ(QFileInfo(path).size(), 100);
  EXPECT_EQ(QFileInfo(path + QStringLiteral(".1")).size(), 900);

  for (int i = 0; i < 9 * 6; ++i) {
    logger.info(line);
  }
  QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(names,
            (QStringList{QStringLiteral("velqua-ai.log"), QStringLiteral("velqua-ai.log.1"),
                         QStringLiteral("velqua-ai.log.2"), QStringLiteral("velqua-ai.log.3"),
                         QStringLiteral("velqua-ai.log.4"), QStringLiteral("velqua-ai.log.5")}));
}

TEST(轮转文件输出, 重新打开时接着已有大小计算) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("reopen"));
  const QString path = dir + QStringLiteral("/a.log");
  {
    // The inner block closes the file, which puts all 950 bytes on disk before the sink looks at
    // its size.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(950, 'y'));
  }
  auto sink = std::make_shared<轮转文件输出>(path, 1000, 5);
  sink->set_pattern("%v");
  spdlog::logger logger("reopen", sink);
  // 60 characters and the newline are 61 bytes, and 950 + 61 passes 1000. A sink that started
  // counting from zero would append to the old file instead of rotating.
  logger.info(std::string(60, 'z'));
  EXPECT_EQ(QFileInfo(path + QStringLiteral(".1")).size(), 950);
  EXPECT_EQ(QFileInfo(path).size(), 61);
}

// spdlog's own names are in lower case; the log lines checked above rely on these upper-case ones.
TEST(日志级别名称, 使用系统自己的名称) {
  EXPECT_EQ(日志级别名称(spdlog::level::info), "INFO");
  EXPECT_EQ(日志级别名称(spdlog::level::warn), "WARNING");
  EXPECT_EQ(日志级别名称(spdlog::level::err), "ERROR");
  EXPECT_EQ(日志级别名称(spdlog::level::critical), "CRITICAL");
  EXPECT_EQ(日志级别名称(spdlog::level::debug), "DEBUG");
}

}  // namespace
