/*
 * Exercises the DataManager that the desktop side calls for draws, statistics, CSV export,
 * counting and trimming. The fixture tests run on a fake record source, which lets them seed
 * draws, count reads and switch on failures. The last two tests use the default constructor and
 * the real local database, whose schema must exist before records are saved or read. Queries go
 * through the manager's query service, and the caches it exposes are that service's own objects.
 */
#include "数据模块/数据管理器.h"

#include "common/错误类型.h"
#include "runtime_paths.h"
#include "support/test_runtime.h"
#include "开奖行工具.h"
#include "开奖记录读取源假件.h"
#include "网络数据平台/数据库管理器.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class 数据管理器测试 : public ::testing::Test {
 protected:
  // The test and the query service share one source object, so draws generated later in a test are
  // visible to the manager and the read counters can be inspected.
  数据管理器测试()
      : source(std::make_shared<假开奖记录读取源>()),
        manager(std::make_shared<桌面开奖查询服务>(source, nlohmann::ordered_json::object())) {}

  std::shared_ptr<假开奖记录读取源> source;
  DataManager manager;
};

TEST_F(数据管理器测试, 初始状态与共享缓存) {
  EXPECT_EQ(manager.current_lottery(), QStringLiteral("trx_ffc"));
  EXPECT_FALSE(manager.last_update_time());
  // Comparing addresses proves that the manager hands out the service's cache and not a copy of
  // it.
  EXPECT_EQ(&manager.data_cache(), &manager.数据服务()->数据缓存());
  EXPECT_EQ(&manager.trend_cache(), &manager.数据服务()->走势缓存());
  EXPECT_TRUE(manager.lottery_configs().contains("trx_ffc"));
}

TEST_F(数据管理器测试, 最新数据期数规范化) {
  source->生成("trx_ffc", 80);
  // A count of 0 falls back to 50 rows.
  EXPECT_EQ(manager.get_latest_data(0)->size(), 50U);
  EXPECT_EQ(manager.数据服务()->规范化期数("x", 30), 30);
  EXPECT_TRUE(manager.get_latest_data(5, false));
  // One read for each of the two calls; the second one asks to skip the cache.
  EXPECT_EQ(source->最新读取次数, 2);
}

TEST_F(数据管理器测试, 导出写入带BOM的CSV) {
  source->生成("trx_ffc", 2);
  const QString path = test_runtime::fresh_dir("export") + "/draws.csv";
  ASSERT_TRUE(manager.export_data(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
  const QList<QByteArray> lines = text.mid(3).split('\n');
  ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last CRLF
  EXPECT_EQ(QString::fromUtf8(lines[0]), QStringLiteral("期号,开奖号码,开奖时间,和值,跨度\r"));
  // Newest draw first, with the sum and the spread at the end: 0+1+2+3+4 = 10 and 4 - 0 = 4.
  EXPECT_EQ(lines[1], "20240101002,0 1 2 3 4,2024-01-01 00:00:00,10,4\r");
  EXPECT_EQ(lines[2], "20240101001,1 2 3 4 5,2024-01-01 00:00:00,15,4\r");
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(数据管理器测试, 无数据或失败的导出不动原文件) {
  const QString folder = test_runtime::fresh_dir("export");
  const QString path = folder + "/draws.csv";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier");
  }
  // The source has no draws yet, so the export must stop before it touches the file.
  EXPECT_FALSE(manager.export_data(path));
  source->生成("trx_ffc", 2);
  EXPECT_FALSE(manager.export_data(folder + "/no/such/folder/draws.csv"));
  EXPECT_FALSE(manager.export_data(folder)) << "a folder cannot be replaced";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "earlier");
}

TEST(开奖数据CSV, 含逗号引号的字段加引号) {
  桌面开奖记录行 row{QStringLiteral("1,2"), QStringLiteral("a\"b"), QString(), 1, 0};
  const QByteArray text = 生成开奖数据CSV(std::vector<桌面开奖记录行>{row});
  // A field with a comma or a quote is wrapped in quotes and inner quotes are doubled. The empty
  // time stays a bare empty field.
  EXPECT_TRUE(text.endsWith("\"1,2\",\"a\"\"b\",,1,0\r\n"));
}

TEST_F(数据管理器测试, 计数与裁剪) {
  source->生成("trx_ffc", 30);
  source->生成("tx_ffc", 5);
  EXPECT_EQ(manager.统计本地开奖记录数量(), 30);
  EXPECT_EQ(manager.统计本地开奖记录数量(QStringLiteral(" tx_ffc ")), 5);
  EXPECT_EQ(manager.统计本地开奖记录数量(QStringLiteral(" ")), 0);

  manager.get_latest_data(10);
  EXPECT_EQ(manager.trim_local_draw_records(std::nullopt, 40), 0);
  EXPECT_EQ(manager.data_cache().size(), 1U) << "a trim that deletes nothing leaves the caches";
  // Thirty draws with one kept means 29 deleted, and this time the caches are emptied because
  // their rows may be gone.
  EXPECT_EQ(manager.trim_local_draw_records(std::nullopt, 0), 29);
  EXPECT_EQ(source->最近保留期数, 1) << "keep count 0 keeps one draw";
  EXPECT_EQ(manager.data_cache().size(), 0U);

  source->失败 = true;
  // A failing source shows up as 0 and not as an exception, so callers cannot tell it from an
  // empty lottery by the result.
  EXPECT_EQ(manager.统计本地开奖记录数量(), 0);
  EXPECT_EQ(manager.trim_local_draw_records(), 0);
}

TEST_F(数据管理器测试, 清理彩种缓存默认当前彩种) {
  source->生成("trx_ffc", 10);
  source->生成("tx_ffc", 10);
  manager.get_latest_data(5);
  manager.set_current_lottery(QStringLiteral("tx_ffc"));
  manager.get_latest_data(5);
  manager.get_number_frequency(5);
  manager.清理彩种缓存();
  // Only entries of the current lottery, tx_ffc, are dropped; the rows of trx_ffc survive the
  // switch and the clean-up.
  EXPECT_EQ(manager.data_cache().keys(), (std::vector<查询缓存键>{{"最新数据", "trx_ffc", "5"}}));
  EXPECT_EQ(manager.frequency_cache().size(), 0U);
}

TEST_F(数据管理器测试, 统计转发到查询服务) {
  source->生成("trx_ffc", 60);
  const auto rows = manager.get_latest_data(20);
  EXPECT_EQ(manager.calculate_statistics(*rows)->size(), 20U);
  // Without an argument the sum trend covers 50 draws, fewer than the 60 available.
  EXPECT_EQ(manager.get_sum_trend()->size(), 50U);
  EXPECT_EQ(manager.get_trend_data(7)->size(), 7U);
  EXPECT_EQ(manager.clean_number_string("1, 2"), QStringLiteral("12"));
}

}  // namespace

namespace {

TEST(数据管理器本地库, 默认构造创建开奖数据库) {
  // Building the manager touches no file; start-up makes the schema once.
  const DataManager manager;
  数据库管理器().确保数据库已初始化();
  EXPECT_TRUE(QFileInfo::exists(runtime_paths::get_data_platform_db_path()));
  DataManager writable;
  EXPECT_EQ(writable.trim_local_draw_records(), 0);
  EXPECT_EQ(writable.trim_local_draw_records(QStringLiteral(" ")), 0);
}

}  // namespace

namespace {

TEST(数据管理器本地库, 从本地开奖数据库读取计数与导出) {
  数据库管理器 database;
  database.初始化数据库();
  std::vector<标准开奖记录> records;
  for (int i = 1; i <= 3; ++i) {
    records.emplace_back(QStringLiteral("trx_ffc"),
                         QStringLiteral("2024010100%1").arg(i, 2, 10, QLatin1Char('0')),
                         QStringLiteral("%1,2,3,4,5").arg(i),
                         QStringLiteral("2024-01-01 00:0%1:00").arg(i), QStringLiteral("测试来源"));
  }
  database.批量保存开奖记录(records);
  DataManager manager;
  const auto rows = manager.get_latest_data(2);
  ASSERT_EQ(rows->size(), 2U);
  EXPECT_EQ(rows->front().期号, QStringLiteral("202401010003"));
  // Saved with commas, read back with spaces.
  EXPECT_EQ(rows->front().开奖号码, QStringLiteral("3 2 3 4 5"));
  EXPECT_EQ(manager.统计本地开奖记录数量(), 3);
  // Rolling back one period hides the newest of the three draws, so two remain although ten were
  // asked for.
  EXPECT_EQ(manager.数据服务()->读取趋势历史数据("trx_ffc", 10, 1)->size(), 2U);
  // The service throws on a blank code, whereas the manager's own count and trim return 0 for one.
  EXPECT_THROW(manager.数据服务()->读取最新数据(" "), 无效值错误);
  EXPECT_EQ(manager.trim_local_draw_records(std::nullopt, 1), 2);
  EXPECT_EQ(manager.统计本地开奖记录数量(), 1);
}

}  // namespace
