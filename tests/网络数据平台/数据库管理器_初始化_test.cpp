/*
 * Checks what database initialization builds and what it leaves alone, by reading SQLite's own
 * catalogue and the seeded rows. The first tests pin the schema of a fresh file, then a repeated
 * run over changed data, then a run without the default lotteries. An old file with fewer columns
 * is upgraded in place and must keep its rows. The last two cover a path that cannot be created
 * and the default path.
 */
#include "开奖库测试工具.h"

#include "runtime_paths.h"
#include "网络数据平台/默认彩种配置.h"

#include <QFile>

namespace {

using 初始化 = 开奖库测试;

TEST_F(初始化, 创建十九张表和十三个索引) {
  // Ordering by rowid follows the creation order, so the list pins that order as well as the
  // names. SQLite adds sqlite_sequence itself for AUTOINCREMENT, so it is left out.
  EXPECT_EQ(
      查询行("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
             "ORDER BY rowid"),
      QStringList({"彩种配置", "采集来源配置", "标准开奖记录", "数据变更日志", "原始采集记录",
                   "采集运行记录", "缺期检测记录", "补数任务", "数据冲突记录", "数据修正记录",
                   "归档任务记录", "数据质量快照", "后台服务运行记录", "后台服务锁", "采集限流记录",
                   "历史文件导入记录", "本地同步状态", "开奖数据下载记录", "服务器访问日志"}));

  // Index name: table, then each key column with "-" for DESC.
  QStringList indexes;
  // The name filter passes over the indexes SQLite creates itself for UNIQUE constraints, whose
  // names start with sqlite_autoindex.
  for (const QString& row :
       查询行("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' "
              "ORDER BY rowid")) {
    const QString name = row.section('|', 0, 0);
    QStringList columns;
    // index_xinfo also lists the rowid that SQLite appends to an index entry; key = 1 keeps the
    // declared columns. A descending 开奖时间 comes out as "开奖时间-".
    for (const QString& column : 查询行("SELECT name, desc FROM pragma_index_xinfo('" +
                                        name.toStdString() + "') WHERE key = 1 ORDER BY seqno")) {
      columns << column.section('|', 0, 0) + (column.section('|', 1, 1) == "1" ? "-" : "");
    }
    indexes << name + ":" + row.section('|', 1, 1) + ":" + columns.join(',');
  }
  EXPECT_EQ(indexes,
            QStringList({
                "idx_标准开奖记录_彩种时间:标准开奖记录:彩种代码,开奖时间-",
                "idx_标准开奖记录_彩种期号:标准开奖记录:彩种代码,期号-",
                "idx_数据变更日志_彩种游标:数据变更日志:彩种代码,游标",
                "idx_原始采集记录_抓取时间:原始采集记录:抓取时间",
                "idx_采集运行记录_彩种状态:采集运行记录:来源名称,彩种代码,运行状态,结束时间-",
                "idx_采集运行记录_结束时间:采集运行记录:结束时间,id",
                "idx_缺期检测记录_彩种状态:缺期检测记录:彩种代码,处理状态,检测时间-",
                "idx_补数任务_状态优先级:补数任务:任务状态,优先级-,更新时间",
                "idx_后台服务运行记录_结束时间:后台服务运行记录:结束时间-",
                "idx_历史文件导入记录_彩种时间:历史文件导入记录:彩种代码,结束时间-",
                "idx_开奖数据下载记录_彩种时间:开奖数据下载记录:彩种代码,结束时间-",
                "idx_服务器访问日志_时间:服务器访问日志:请求时间-",
                "idx_服务器访问日志_客户端状态:服务器访问日志:客户端地址,响应状态码,请求时间-",
            }));

  // The draw table in full: name, type, NOT NULL, default, key position.
  EXPECT_EQ(查询行("SELECT name, type, \"notnull\", IFNULL(dflt_value, '-'), pk FROM "
                   "pragma_table_info('标准开奖记录')"),
            QStringList({"id|INTEGER|0|-|1", "彩种代码|TEXT|1|-|0", "期号|TEXT|1|-|0",
                         "开奖号码|TEXT|1|-|0", "开奖时间|TEXT|1|''|0", "来源名称|TEXT|1|-|0",
                         "来源期号|TEXT|1|''|0", "格林期号|TEXT|1|''|0", "区块编号|TEXT|1|''|0",
                         "原始哈希|TEXT|1|''|0", "数据状态|TEXT|1|'正式'|0", "来源载荷|TEXT|1|''|0",
                         "创建时间|TEXT|1|-|0", "更新时间|TEXT|1|-|0"}));
  // Every column outside a single-column key is NOT NULL, in every table.
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM sqlite_master m, pragma_table_info(m.name) c "
                     "WHERE m.type = 'table' AND m.name <> 'sqlite_sequence' AND c.\"notnull\" = 0 "
                     "AND NOT (c.pk = 1 AND (SELECT COUNT(*) FROM pragma_table_info(m.name) WHERE "
                     "pk > 0) = 1)"),
            0);
  // The total over all tables catches a column added or dropped in a table that is not spelled out
  // above.
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM sqlite_master m, pragma_table_info(m.name) c "
                     "WHERE m.type = 'table' AND m.name <> 'sqlite_sequence'"),
            195);
  // WAL mode is stored in the file, but foreign_keys and busy_timeout belong to a connection, so
  // they have to be set again each time one is opened.
  EXPECT_EQ(查询文本("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(查询文本("PRAGMA foreign_keys"), "1");
  EXPECT_EQ(查询文本("PRAGMA busy_timeout"), "30000");
}

TEST_F(初始化, 写入十九个彩种并在重复初始化时保留停用状态) {
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 彩种配置"), 19);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录"), 0);
  EXPECT_EQ(查询行("SELECT 彩种名称, 彩种类型, 号码位数, 开奖频率秒, 是否启用, 来源备注 FROM "
                   "彩种配置 WHERE 彩种代码 = 'hash_3fc'"),
            QStringList({"哈希3分彩|分分彩|5|180|1|默认来源=全球统计TRX哈希；多趣名称="
                         "哈希3分彩；多趣代码=TRON3-Hash；"
                         "多趣代码已核对=False"}));

  // One stored draw gives the repeated run something it could damage, and one logged change to
  // count at the end.
  ASSERT_EQ(manager->批量保存开奖记录({记录("202401010001", "1,2,3,4,5")}),
            std::vector<开奖保存结果>{开奖保存结果::新增});
  {
    sqlite::Connection connection = manager->连接();
    // The old name and dates make each effect of the second run visible: which columns it
    // refreshes and which it keeps.
    connection.exec(
        "UPDATE 彩种配置 SET 是否启用 = 0, 彩种名称 = '旧名', 创建时间 = '2000-01-01 00:00:00', "
        "更新时间 = '2000-01-01 00:00:00' WHERE 彩种代码 = 'pl3'");
    // A lottery outside the default set, which the second run must neither remove nor rename.
    connection.exec(
        "INSERT INTO 彩种配置 (彩种代码, 彩种名称, 创建时间, 更新时间) VALUES ('eth_ffc', '自建', "
        "'x', 'x')");
  }
  const QString draws_before = 查询行("SELECT * FROM 标准开奖记录").join('\n');
  manager->初始化数据库();
  // For a default lottery, the name and update time are written again, while the disabled flag and
  // the creation time stay. Overwriting the flag would switch a disabled lottery back on at the
  // next initialization.
  EXPECT_EQ(查询行("SELECT 是否启用, 彩种名称, 创建时间, 更新时间 <> '2000-01-01 00:00:00' FROM "
                   "彩种配置 WHERE 彩种代码 = 'pl3'"),
            QStringList({"0|体彩排列3|2000-01-01 00:00:00|1"}));
  EXPECT_EQ(查询文本("SELECT 彩种名称 FROM 彩种配置 WHERE 彩种代码 = 'eth_ffc'"), "自建");
  EXPECT_EQ(查询行("SELECT * FROM 标准开奖记录").join('\n'), draws_before);
  // Seeding lotteries is not a draw change: the only logged row is still the one from the save
  // above.
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志"), 1);
}

TEST_F(初始化, 不写默认彩种时彩种表为空) {
  数据平台配置 config = 默认数据平台配置();
  config.是否写入默认彩种 = false;
  // A file of its own is needed, as the fixture's database already holds the default lotteries.
  数据库管理器 bare(config, folder + "/bare.sqlite3");
  bare.初始化数据库();
  sqlite::Connection connection = bare.连接();
  EXPECT_EQ(connection.scalar_int("SELECT COUNT(*) FROM 彩种配置"), 0);
}

TEST_F(初始化, 旧版数据库文件补齐字段且不丢行) {
  const QString old_path = folder + "/old.sqlite3";
  {
    // The tables below lack columns that the current schema has, and each holds a row. The inner
    // scope closes this connection before the upgrade opens the file.
    sqlite::Connection old(old_path);
    old.exec(R"SQL(
      CREATE TABLE 采集运行记录 (id INTEGER PRIMARY KEY AUTOINCREMENT, 来源名称 TEXT NOT NULL,
        彩种代码 TEXT NOT NULL DEFAULT '', 运行状态 TEXT NOT NULL, 成功条数 INTEGER NOT NULL DEFAULT 0,
        失败原因 TEXT NOT NULL DEFAULT '', 开始时间 TEXT NOT NULL, 结束时间 TEXT NOT NULL);
      INSERT INTO 采集运行记录 (来源名称, 运行状态, 成功条数, 开始时间, 结束时间) VALUES ('s', '成功', 9, 'a', 'b');
      CREATE TABLE 补数任务 (id INTEGER PRIMARY KEY AUTOINCREMENT, 彩种代码 TEXT NOT NULL, 起始期号 TEXT NOT NULL,
        结束期号 TEXT NOT NULL, 缺失数量 INTEGER NOT NULL DEFAULT 0, 优先级 INTEGER NOT NULL DEFAULT 50,
        任务状态 TEXT NOT NULL DEFAULT '待补数', 来源说明 TEXT NOT NULL DEFAULT '', 最近错误 TEXT NOT NULL DEFAULT '',
        创建时间 TEXT NOT NULL, 更新时间 TEXT NOT NULL, UNIQUE (彩种代码, 起始期号, 结束期号));
      INSERT INTO 补数任务 (彩种代码, 起始期号, 结束期号, 创建时间, 更新时间) VALUES ('pl3', '1', '2', 'a', 'b');
      CREATE TABLE 数据冲突记录 (id INTEGER PRIMARY KEY AUTOINCREMENT, 彩种代码 TEXT NOT NULL, 期号 TEXT NOT NULL,
        原号码 TEXT NOT NULL, 新号码 TEXT NOT NULL, 原来源 TEXT NOT NULL, 新来源 TEXT NOT NULL,
        处理状态 TEXT NOT NULL DEFAULT '待确认', 创建时间 TEXT NOT NULL);
      INSERT INTO 数据冲突记录 (彩种代码, 期号, 原号码, 新号码, 原来源, 新来源, 创建时间)
        VALUES ('pl3', '2024001', '1,2,3', '1,2,4', 'a', 'b', 't');
      CREATE TABLE 后台服务运行记录 (id INTEGER PRIMARY KEY AUTOINCREMENT, 运行状态 TEXT NOT NULL,
        到期采集任务数 INTEGER NOT NULL DEFAULT 0, 错误摘要 TEXT NOT NULL DEFAULT '', 开始时间 TEXT NOT NULL,
        结束时间 TEXT NOT NULL);
      INSERT INTO 后台服务运行记录 (运行状态, 开始时间, 结束时间) VALUES ('完成', 'a', 'b');
    )SQL");
  }
  数据库管理器 upgraded(std::nullopt, old_path);
  upgraded.初始化数据库();
  upgraded.初始化数据库();  // a second run adds nothing
  sqlite::Connection connection = upgraded.连接();
  const auto column_names = [&](const std::string& table) {
    QStringList names;
    sqlite::Statement& info =
        connection.prepare("SELECT name FROM pragma_table_info('" + table + "')");
    while (info.step()) {
      names << info.text(0);
    }
    return names;
  };
  // SQLite appends added columns at the end, so an upgraded table keeps its first eight in place
  // and the six new ones follow. Code reading such a table by position would see another order
  // than in a fresh file.
  EXPECT_EQ(column_names("采集运行记录"),
            QStringList({"id", "来源名称", "彩种代码", "运行状态", "成功条数", "失败原因",
                         "开始时间", "结束时间", "新增条数", "相同条数", "冲突条数", "使用线路",
                         "错误类型", "建议等待秒"}));
  // The old table had eleven columns, so mid(11) leaves just the added ones; the conflict table
  // below had nine.
  EXPECT_EQ(column_names("补数任务").mid(11),
            QStringList({"尝试次数", "最后执行时间", "剩余缺失数量"}));
  EXPECT_EQ(column_names("数据冲突记录").mid(9), QStringList({"处理说明", "处理人", "处理时间"}));
  EXPECT_TRUE(column_names("后台服务运行记录").contains("限流跳过任务数"));

  sqlite::Statement& run = connection.prepare(
      "SELECT 成功条数, 新增条数, 使用线路, 错误类型, 建议等待秒 FROM 采集运行记录");
  ASSERT_TRUE(run.step());
  // The old count of 9 survives, while the added columns read as 0 or empty text rather than NULL.
  // SQLite accepts a new NOT NULL column on an existing table only with a non-NULL default.
  EXPECT_EQ(run.int64(0), 9);
  EXPECT_EQ(run.int64(1), 0);
  EXPECT_EQ(run.text(2), "");
  EXPECT_FALSE(run.is_null(3));
  EXPECT_EQ(run.int64(4), 0);
  // A second step finds nothing, so the row was neither lost nor duplicated.
  EXPECT_FALSE(run.step());
  EXPECT_EQ(connection.scalar_int(
                "SELECT COUNT(*) FROM 补数任务 WHERE 尝试次数 = 0 AND 最后执行时间 = ''"),
            1);
  EXPECT_EQ(connection.scalar_int(
                "SELECT COUNT(*) FROM 数据冲突记录 WHERE 处理人 = '' AND 处理状态 = '待确认'"),
            1);
  EXPECT_EQ(connection.scalar_int("SELECT COUNT(*) FROM 后台服务运行记录 WHERE 限流跳过任务数 = 0"),
            1);
  // The old file had no lottery table, so the upgrade also creates it and fills in the defaults.
  EXPECT_EQ(connection.scalar_int("SELECT COUNT(*) FROM 彩种配置"), 19);
}

TEST_F(初始化, 无法创建的目录把存储错误交给调用方) {
  // An ordinary file stands where the path below needs a folder, so creating the subfolder fails
  // whatever the user's rights are.
  QFile blocker(folder + "/not_a_folder");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Constructing the manager sits outside the EXPECT_THROW, so a bad path must not raise an error
  // until initialization.
  数据库管理器 blocked(std::nullopt, folder + "/not_a_folder/sub/db.sqlite3");
  EXPECT_THROW(blocked.初始化数据库(), sqlite::存储错误);
}

TEST_F(初始化, 默认路径来自运行路径) {
  // Only the path is compared; the test does not initialize the default database.
  数据库管理器 defaults;
  EXPECT_EQ(defaults.数据库路径(), runtime_paths::get_data_platform_db_path());
}

}  // namespace
