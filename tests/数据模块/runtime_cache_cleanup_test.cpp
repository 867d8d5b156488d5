/*
 * Checks which files the runtime cache cleanup deletes, which it keeps and what it reports. Most
 * cases follow one path: files with chosen contents and modification times are written under a
 * test root, the cleanup runs with a fixed current time, and then the disk and the returned
 * counters are compared. Age limits and keep counts can therefore be tested to the second. The
 * later cases use the logging wrapper, the exit-time entry point and the default root, which take
 * their time or folder from elsewhere.
 */
#include "数据模块/runtime_cache_cleanup.h"

#include "runtime_paths.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>

#include <spdlog/sinks/ostream_sink.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A fixed clock in seconds since the epoch. File ages are written as offsets from it, so results
// do not depend on when the test runs.
constexpr double kNow = 1750000000.0;
constexpr double kDay = 86400.0;

class 运行缓存清理 : public ::testing::Test {
 protected:
  void SetUp() override { m_root = test_runtime::fresh_dir(QStringLiteral("runtime-cache")); }

  // Creates a file below the test root and gives it the wanted modification time, in epoch
  // seconds. Missing parent folders are made first, since QFile does not create them.
  QString write(const QString& relative, const QByteArray& content, double modified) {
    const QString path = m_root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Setting the time needs an open file, and it comes after the content is written and closed so
    // that a late flush cannot overwrite it. ReadWrite keeps the content, where WriteOnly would
    // truncate it.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.setFileTime(
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(modified * 1000), Qt::UTC),
        QFileDevice::FileModificationTime));
    return path;
  }

  bool exists(const QString& relative) const {
    return QFileInfo::exists(m_root + QLatin1Char('/') + relative);
  }

  RuntimeCacheCleanupResult run(RuntimeCacheCleanupOptions options = {}) {
    // Overrides whatever time the caller put in the options, so a case that needs another clock
    // has to call the cleanup directly.
    options.now = kNow;
    return cleanup_runtime_cache(m_root, options);
  }

  QString m_root;
};

// Fixed notation with three decimals keeps every digit of the seconds: eight days before kNow is
// written as 1749308800.000.
QByteArray created_at(double seconds) {
  return QByteArray(R"({"创建时间": )") + QByteArray::number(seconds, 'f', 3) + "}";
}

TEST_F(运行缓存清理, 回测缓存按文件内创建时间判断) {
  write("ai_backtest_cache/old.json", created_at(kNow - 8 * kDay), kNow);
  // The modification time is 30 days old but the stored creation time only 6, so the file survives
  // only if the content takes precedence.
  write("ai_backtest_cache/young.json", created_at(kNow - 6 * kDay), kNow - 30 * kDay);
  // The creation time is a string here. QByteArray::number defaults to six significant digits, so
  // 1749222400 becomes 1.74922e+09, or 1749220000. That is still well before the seven-day cutoff
  // at 1749395200.
  write("ai_backtest_cache/text.json",
        R"({"创建时间": ")" + QByteArray::number(kNow - 9 * kDay) + "\"}", kNow);
  write("ai_backtest_cache/edge.json", created_at(kNow - 7 * kDay), kNow);
  write("VelquaAI回测缓存/UPPER.JSON", created_at(kNow - 8 * kDay), kNow);
  // Very old, but not a JSON file, so its age does not matter.
  write("VelquaAI回测缓存/left.tmp", "{}", kNow - 100 * kDay);
  const auto result = run();
  EXPECT_FALSE(exists("ai_backtest_cache/old.json"));
  EXPECT_TRUE(exists("ai_backtest_cache/young.json"));
  EXPECT_FALSE(exists("ai_backtest_cache/text.json"));
  EXPECT_TRUE(exists("ai_backtest_cache/edge.json")) << "exactly at the limit stays";
  EXPECT_FALSE(exists("VelquaAI回测缓存/UPPER.JSON"));
  EXPECT_TRUE(exists("VelquaAI回测缓存/left.tmp"));
  EXPECT_EQ(result.deleted_files, 3);
  EXPECT_EQ(result.detail("ai_backtest_cache:过期回测缓存"), 2);
  EXPECT_EQ(result.detail("VelquaAI回测缓存:过期回测缓存"), 1);
  EXPECT_TRUE(result.errors.isEmpty());
}

// Content that yields no positive creation time must not protect or condemn a file; its
// modification time decides. Each kind of bad content is written twice, 8 days and 1 day old, so
// the six old copies go and the six new ones stay.
TEST_F(运行缓存清理, 无效创建时间改用修改时间) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"broken", "{not json"},
      {"list", "[1, 2]"},
      {"missing", R"({"x": 1})"},
      {"zero", R"({"创建时间": 0})"},
      {"negative", R"({"创建时间": -5})"},
      {"word", R"({"创建时间": "昨天"})"},
  };
  for (const auto& [name, content] : cases) {
    write(QStringLiteral("ai_backtest_cache/%1-old.json").arg(name), content, kNow - 8 * kDay);
    write(QStringLiteral("ai_backtest_cache/%1-new.json").arg(name), content, kNow - 1 * kDay);
  }
  const auto result = run();
  for (const auto& [name, content] : cases) {
    EXPECT_FALSE(exists(QStringLiteral("ai_backtest_cache/%1-old.json").arg(name))) << name;
    EXPECT_TRUE(exists(QStringLiteral("ai_backtest_cache/%1-new.json").arg(name))) << name;
  }
  EXPECT_EQ(result.deleted_files, 6);
}

TEST_F(运行缓存清理, 图片只保留最新的若干张) {
  // The modification times rise with the number, so 00 is the oldest. With the default keep count
  // the newest ten of twelve stay and 00 and 01 go, which at one byte each gives 2 deleted bytes.
  for (int i = 0; i < 12; ++i) {
    write(QStringLiteral("计划群发图片计划/%1.png").arg(i, 2, 10, QLatin1Char('0')), "x",
          kNow - 1000 + i);
  }
  // Both are older than every numbered image, yet stay: gif is not among the handled types, and
  // images in subfolders are not touched.
  write("计划群发图片计划/other.gif", "x", kNow - 5000);
  write("计划群发图片计划/sub/a.png", "x", kNow - 5000);
  const auto result = run();
  EXPECT_FALSE(exists("计划群发图片计划/00.png"));
  EXPECT_FALSE(exists("计划群发图片计划/01.png"));
  EXPECT_TRUE(exists("计划群发图片计划/02.png"));
  EXPECT_TRUE(exists("计划群发图片计划/other.gif"));
  EXPECT_TRUE(exists("计划群发图片计划/sub/a.png"));
  EXPECT_EQ(result.detail("计划群发图片计划:超量图片"), 2);
  EXPECT_EQ(result.deleted_bytes, 2);
}

// Equal times leave the order open, so the name breaks the tie: descending order is c, b, a, and a
// keep count of 2 drops a.
TEST_F(运行缓存清理, 同一时间的图片按名称降序保留) {
  for (const char* name : {"a.jpg", "b.JPEG", "c.webp"}) {
    write(QStringLiteral("计划群发趋势K线/") + name, "x", kNow - 10);
  }
  RuntimeCacheCleanupOptions options;
  options.mass_send_media_keep_count = 2;
  run(options);
  EXPECT_FALSE(exists("计划群发趋势K线/a.jpg"));
  EXPECT_TRUE(exists("计划群发趋势K线/b.JPEG"));
  EXPECT_TRUE(exists("计划群发趋势K线/c.webp"));

  options.mass_send_media_keep_count = 0;
  // The second run sees only the two survivors of the first, hence two deletions.
  const auto result = run(options);
  EXPECT_EQ(result.deleted_files, 2) << "a keep count of 0 deletes every image";
}

TEST_F(运行缓存清理, 导出文件按修改时间且保留期至少一天) {
  write("计划群发发送记录导出/edge.csv", "x", kNow - kDay);
  write("计划群发发送记录导出/old.CSV", "x", kNow - kDay - 1);
  write("计划群发发送记录导出/keep.txt", "x", kNow - 100 * kDay);
  RuntimeCacheCleanupOptions options;
  // A retention of 0 is raised to one day. The file exactly 86400 seconds old therefore stays, and
  // the one a second older goes.
  options.export_csv_retention_days = 0;
  options.ai_backtest_retention_days = -3;
  const auto result = run(options);
  EXPECT_TRUE(exists("计划群发发送记录导出/edge.csv"));
  EXPECT_FALSE(exists("计划群发发送记录导出/old.CSV"));
  EXPECT_TRUE(exists("计划群发发送记录导出/keep.txt"));
  EXPECT_EQ(result.details.size(), 1U);
  EXPECT_EQ(result.details.front().first, QStringLiteral("计划群发发送记录导出:过期CSV"));
}

TEST_F(运行缓存清理, 缺失目录给出零结果且不记录日志) {
  std::ostringstream sink_text;
  auto logger = std::make_shared<spdlog::logger>(
      "test.cleanup.missing", std::make_shared<spdlog::sinks::ostream_sink_mt>(sink_text));
  // Debug level lets even the quietest messages through to the stream, so an empty stream means
  // that nothing was logged.
  logger->set_level(spdlog::level::debug);
  const auto result = cleanup_runtime_cache_safely("启动", logger, m_root + "/absent");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->deleted_files, 0);
  EXPECT_EQ(result->deleted_bytes, 0);
  EXPECT_TRUE(result->details.empty());
  EXPECT_TRUE(result->errors.isEmpty());
  EXPECT_TRUE(sink_text.str().empty());
}

TEST_F(运行缓存清理, 完成时记录删除数与释放空间) {
  // No options are passed to the wrapper, so kNow does not apply. A time 1000 seconds after the
  // epoch is expired by any real clock. The 1048586 bytes round to the 1.00MB expected in the log
  // line.
  write("计划群发发送记录导出/old.csv", QByteArray(1024 * 1024 + 10, 'x'), 1000);
  std::ostringstream sink_text;
  auto logger = std::make_shared<spdlog::logger>(
      "test.cleanup.done", std::make_shared<spdlog::sinks::ostream_sink_mt>(sink_text));
  const auto result = cleanup_runtime_cache_safely("启动", logger, m_root);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->deleted_files, 1);
  EXPECT_NE(sink_text.str().find("运行缓存清理完成：阶段=启动，删除1个文件，释放1.00MB，失败0个"),
            std::string::npos)
      << sink_text.str();
}

// The once-only flag belongs to the process, not to the fixture. It is reset first so that an
// earlier exit run cannot block this one, and again at the end so that later tests start clean.
// The second call returns an empty optional and leaves the new file alone.
TEST_F(运行缓存清理, 退出阶段每进程只运行一次) {
  reset_runtime_cache_exit_flag_for_tests();
  write("计划群发发送记录导出/old.csv", "x", 1000);
  const auto first = cleanup_runtime_cache_on_exit_once(nullptr, m_root);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->deleted_files, 1);
  write("计划群发发送记录导出/old2.csv", "x", 1000);
  EXPECT_FALSE(cleanup_runtime_cache_on_exit_once(nullptr, m_root));
  EXPECT_TRUE(exists("计划群发发送记录导出/old2.csv"));
  reset_runtime_cache_exit_flag_for_tests();
}

TEST_F(运行缓存清理, 默认根目录是运行缓存目录) {
  const QString cache = runtime_paths::get_runtime_cache_dir();
  const QString path = cache + "/计划群发发送记录导出/default-root.csv";
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  RuntimeCacheCleanupOptions options;
  // The file has just been written, so the clock is moved two days ahead to make it expire under
  // the default CSV retention.
  options.now = static_cast<double>(QDateTime::currentSecsSinceEpoch()) + 2 * kDay;
  const auto result = cleanup_runtime_cache(std::nullopt, options);
  EXPECT_FALSE(QFileInfo::exists(path));
  // Only a lower bound, because this folder is not the fixture's own root and may hold other
  // expired files.
  EXPECT_GE(result.deleted_files, 1);
}

}  // namespace
