/*
 * Holds the SQL that creates the draw database, and the steps that bring an older file up to the
 * same shape and fill in the lottery configuration. The tables have to exist before the column
 * migrations or the configuration are applied, because both work on tables that the schema text
 * creates. Each step can be repeated on a database that already has its tables, columns and rows.
 * No function here opens a transaction, so grouping the steps is left to the caller.
 */
#include "网络数据平台/database_schema.h"

#include "网络数据平台/默认彩种配置.h"

namespace database_schema {

// Contains many statements, so it needs a call that runs them all; preparing it would compile only
// the first. IF NOT EXISTS leaves an existing table as it is, so a column added here reaches older
// databases only through LEGACY_COLUMN_MIGRATIONS. UNIQUE (彩种代码, 期号) allows one standard record
// per draw, which is why a differing number has to go into 数据冲突记录. AUTOINCREMENT keeps 游标 values
// from being reused after deletions, so a reader can continue from the last one it saw. Issues and
// times are TEXT and sort by character: '99' comes after '100'.
const char* const SCHEMA_SQL = R"SQL(
CREATE TABLE IF NOT EXISTS 彩种配置 (
  彩种代码 TEXT PRIMARY KEY,
  彩种名称 TEXT NOT NULL,
  彩种类型 TEXT NOT NULL DEFAULT '未知',
  号码位数 INTEGER NOT NULL DEFAULT 0,
  开奖频率秒 INTEGER NOT NULL DEFAULT 0,
  是否启用 INTEGER NOT NULL DEFAULT 1,
  来源备注 TEXT NOT NULL DEFAULT '',
  创建时间 TEXT NOT NULL,
  更新时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 采集来源配置 (
  来源名称 TEXT PRIMARY KEY,
  来源类型 TEXT NOT NULL DEFAULT '第三方接口',
  主线路 TEXT NOT NULL DEFAULT '',
  备用线路 TEXT NOT NULL DEFAULT '',
  是否启用 INTEGER NOT NULL DEFAULT 1,
  备注 TEXT NOT NULL DEFAULT '',
  创建时间 TEXT NOT NULL,
  更新时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 标准开奖记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  期号 TEXT NOT NULL,
  开奖号码 TEXT NOT NULL,
  开奖时间 TEXT NOT NULL DEFAULT '',
  来源名称 TEXT NOT NULL,
  来源期号 TEXT NOT NULL DEFAULT '',
  格林期号 TEXT NOT NULL DEFAULT '',
  区块编号 TEXT NOT NULL DEFAULT '',
  原始哈希 TEXT NOT NULL DEFAULT '',
  数据状态 TEXT NOT NULL DEFAULT '正式',
  来源载荷 TEXT NOT NULL DEFAULT '',
  创建时间 TEXT NOT NULL,
  更新时间 TEXT NOT NULL,
  UNIQUE (彩种代码, 期号)
);
CREATE TABLE IF NOT EXISTS 数据变更日志 (
  游标 INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  期号 TEXT NOT NULL,
  变更类型 TEXT NOT NULL,
  变更时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 原始采集记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  来源名称 TEXT NOT NULL,
  彩种代码 TEXT NOT NULL DEFAULT '',
  请求地址 TEXT NOT NULL DEFAULT '',
  原始内容 TEXT NOT NULL,
  是否解析成功 INTEGER NOT NULL DEFAULT 0,
  错误原因 TEXT NOT NULL DEFAULT '',
  抓取时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 采集运行记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  来源名称 TEXT NOT NULL,
  彩种代码 TEXT NOT NULL DEFAULT '',
  运行状态 TEXT NOT NULL,
  成功条数 INTEGER NOT NULL DEFAULT 0,
  新增条数 INTEGER NOT NULL DEFAULT 0,
  相同条数 INTEGER NOT NULL DEFAULT 0,
  冲突条数 INTEGER NOT NULL DEFAULT 0,
  使用线路 TEXT NOT NULL DEFAULT '',
  失败原因 TEXT NOT NULL DEFAULT '',
  错误类型 TEXT NOT NULL DEFAULT '',
  建议等待秒 INTEGER NOT NULL DEFAULT 0,
  开始时间 TEXT NOT NULL,
  结束时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 缺期检测记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  起始期号 TEXT NOT NULL,
  结束期号 TEXT NOT NULL,
  缺失数量 INTEGER NOT NULL DEFAULT 0,
  严重等级 TEXT NOT NULL DEFAULT '提示',
  处理状态 TEXT NOT NULL DEFAULT '待补数',
  检测时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 补数任务 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  起始期号 TEXT NOT NULL,
  结束期号 TEXT NOT NULL,
  缺失数量 INTEGER NOT NULL DEFAULT 0,
  优先级 INTEGER NOT NULL DEFAULT 50,
  任务状态 TEXT NOT NULL DEFAULT '待补数',
  来源说明 TEXT NOT NULL DEFAULT '',
  尝试次数 INTEGER NOT NULL DEFAULT 0,
  最后执行时间 TEXT NOT NULL DEFAULT '',
  剩余缺失数量 INTEGER NOT NULL DEFAULT 0,
  最近错误 TEXT NOT NULL DEFAULT '',
  创建时间 TEXT NOT NULL,
  更新时间 TEXT NOT NULL,
  UNIQUE (彩种代码, 起始期号, 结束期号)
);
CREATE TABLE IF NOT EXISTS 数据冲突记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  期号 TEXT NOT NULL,
  原号码 TEXT NOT NULL,
  新号码 TEXT NOT NULL,
  原来源 TEXT NOT NULL,
  新来源 TEXT NOT NULL,
  处理状态 TEXT NOT NULL DEFAULT '待确认',
  处理说明 TEXT NOT NULL DEFAULT '',
  处理人 TEXT NOT NULL DEFAULT '',
  处理时间 TEXT NOT NULL DEFAULT '',
  创建时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 数据修正记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  期号 TEXT NOT NULL,
  原号码 TEXT NOT NULL,
  新号码 TEXT NOT NULL,
  修正原因 TEXT NOT NULL,
  修正人 TEXT NOT NULL DEFAULT '',
  修正时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 归档任务记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  归档范围说明 TEXT NOT NULL,
  归档文件 TEXT NOT NULL DEFAULT '',
  任务状态 TEXT NOT NULL,
  创建时间 TEXT NOT NULL,
  完成时间 TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS 数据质量快照 (
  彩种代码 TEXT PRIMARY KEY,
  最新期号 TEXT NOT NULL DEFAULT '',
  最新开奖时间 TEXT NOT NULL DEFAULT '',
  最近采集时间 TEXT NOT NULL DEFAULT '',
  连续失败次数 INTEGER NOT NULL DEFAULT 0,
  待补数数量 INTEGER NOT NULL DEFAULT 0,
  待处理冲突数量 INTEGER NOT NULL DEFAULT 0,
  健康状态 TEXT NOT NULL DEFAULT '未知',
  风险说明 TEXT NOT NULL DEFAULT '',
  更新时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 后台服务运行记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  运行状态 TEXT NOT NULL,
  到期采集任务数 INTEGER NOT NULL DEFAULT 0,
  采集成功任务数 INTEGER NOT NULL DEFAULT 0,
  采集失败任务数 INTEGER NOT NULL DEFAULT 0,
  限流跳过任务数 INTEGER NOT NULL DEFAULT 0,
  新增开奖记录数 INTEGER NOT NULL DEFAULT 0,
  相同开奖记录数 INTEGER NOT NULL DEFAULT 0,
  冲突开奖记录数 INTEGER NOT NULL DEFAULT 0,
  生成补数任务数 INTEGER NOT NULL DEFAULT 0,
  执行补数任务数 INTEGER NOT NULL DEFAULT 0,
  补数完成任务数 INTEGER NOT NULL DEFAULT 0,
  补数失败任务数 INTEGER NOT NULL DEFAULT 0,
  质量报告数量 INTEGER NOT NULL DEFAULT 0,
  清理临时记录数 INTEGER NOT NULL DEFAULT 0,
  错误摘要 TEXT NOT NULL DEFAULT '',
  开始时间 TEXT NOT NULL,
  结束时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 后台服务锁 (
  锁名称 TEXT PRIMARY KEY,
  持有者 TEXT NOT NULL,
  过期时间 TEXT NOT NULL,
  更新时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 采集限流记录 (
  来源名称 TEXT NOT NULL,
  彩种代码 TEXT NOT NULL,
  最后请求时间 TEXT NOT NULL,
  最小间隔秒 INTEGER NOT NULL DEFAULT 0,
  更新时间 TEXT NOT NULL,
  PRIMARY KEY (来源名称, 彩种代码)
);
CREATE TABLE IF NOT EXISTS 历史文件导入记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  文件名称 TEXT NOT NULL,
  来源名称 TEXT NOT NULL,
  运行状态 TEXT NOT NULL,
  总行数 INTEGER NOT NULL DEFAULT 0,
  新增条数 INTEGER NOT NULL DEFAULT 0,
  相同条数 INTEGER NOT NULL DEFAULT 0,
  冲突条数 INTEGER NOT NULL DEFAULT 0,
  无效条数 INTEGER NOT NULL DEFAULT 0,
  问题摘要 TEXT NOT NULL DEFAULT '',
  开始时间 TEXT NOT NULL,
  结束时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 本地同步状态 (
  彩种代码 TEXT PRIMARY KEY,
  最新本地期号 TEXT NOT NULL DEFAULT '',
  最新服务器期号 TEXT NOT NULL DEFAULT '',
  最新游标 INTEGER NOT NULL DEFAULT 0,
  本地记录数 INTEGER NOT NULL DEFAULT 0,
  最近同步状态 TEXT NOT NULL DEFAULT '未同步',
  最近同步说明 TEXT NOT NULL DEFAULT '',
  最近同步时间 TEXT NOT NULL DEFAULT '',
  更新时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 开奖数据下载记录 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  彩种代码 TEXT NOT NULL,
  下载模式 TEXT NOT NULL,
  起始期号 TEXT NOT NULL DEFAULT '',
  结束期号 TEXT NOT NULL DEFAULT '',
  请求条数 INTEGER NOT NULL DEFAULT 0,
  新增条数 INTEGER NOT NULL DEFAULT 0,
  相同条数 INTEGER NOT NULL DEFAULT 0,
  冲突条数 INTEGER NOT NULL DEFAULT 0,
  无效条数 INTEGER NOT NULL DEFAULT 0,
  运行状态 TEXT NOT NULL,
  错误信息 TEXT NOT NULL DEFAULT '',
  开始时间 TEXT NOT NULL,
  结束时间 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS 服务器访问日志 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  请求编号 TEXT NOT NULL DEFAULT '',
  客户端地址 TEXT NOT NULL DEFAULT '',
  请求方法 TEXT NOT NULL DEFAULT '',
  请求路径 TEXT NOT NULL DEFAULT '',
  查询摘要 TEXT NOT NULL DEFAULT '',
  授权类型 TEXT NOT NULL DEFAULT '',
  用户标识 TEXT NOT NULL DEFAULT '',
  响应状态码 INTEGER NOT NULL DEFAULT 0,
  响应代码 TEXT NOT NULL DEFAULT '',
  错误说明 TEXT NOT NULL DEFAULT '',
  请求字节数 INTEGER NOT NULL DEFAULT 0,
  响应字节数 INTEGER NOT NULL DEFAULT 0,
  耗时毫秒 INTEGER NOT NULL DEFAULT 0,
  请求时间 TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_标准开奖记录_彩种时间 ON 标准开奖记录 (彩种代码, 开奖时间 DESC);
CREATE INDEX IF NOT EXISTS idx_标准开奖记录_彩种期号 ON 标准开奖记录 (彩种代码, 期号 DESC);
CREATE INDEX IF NOT EXISTS idx_数据变更日志_彩种游标 ON 数据变更日志 (彩种代码, 游标);
CREATE INDEX IF NOT EXISTS idx_原始采集记录_抓取时间 ON 原始采集记录 (抓取时间);
CREATE INDEX IF NOT EXISTS idx_采集运行记录_彩种状态 ON 采集运行记录 (来源名称, 彩种代码, 运行状态, 结束时间 DESC);
CREATE INDEX IF NOT EXISTS idx_采集运行记录_结束时间 ON 采集运行记录 (结束时间, id);
CREATE INDEX IF NOT EXISTS idx_缺期检测记录_彩种状态 ON 缺期检测记录 (彩种代码, 处理状态, 检测时间 DESC);
CREATE INDEX IF NOT EXISTS idx_补数任务_状态优先级 ON 补数任务 (任务状态, 优先级 DESC, 更新时间);
CREATE INDEX IF NOT EXISTS idx_后台服务运行记录_结束时间 ON 后台服务运行记录 (结束时间 DESC);
CREATE INDEX IF NOT EXISTS idx_历史文件导入记录_彩种时间 ON 历史文件导入记录 (彩种代码, 结束时间 DESC);
CREATE INDEX IF NOT EXISTS idx_开奖数据下载记录_彩种时间 ON 开奖数据下载记录 (彩种代码, 结束时间 DESC);
CREATE INDEX IF NOT EXISTS idx_服务器访问日志_时间 ON 服务器访问日志 (请求时间 DESC);
CREATE INDEX IF NOT EXISTS idx_服务器访问日志_客户端状态 ON 服务器访问日志 (客户端地址, 响应状态码, 请求时间 DESC);
)SQL";

// Inserts a lottery or refreshes the existing row with the same code. The conflict clause relies
// on 彩种代码 being the primary key. On an update 是否启用 and 创建时间 are left out, so a lottery that was
// switched off stays off and keeps its first creation time; adding them to the SET list would undo
// that on every run. Placeholder ?7 appears twice, so one bound time fills both time columns of a
// new row.
const char* const LOTTERY_CONFIG_UPSERT_SQL =
    "INSERT INTO 彩种配置 (彩种代码, 彩种名称, 彩种类型, 号码位数, 开奖频率秒, 是否启用, "
    "来源备注, 创建时间, 更新时间) "
    "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7, ?7) "
    "ON CONFLICT(彩种代码) DO UPDATE SET 彩种名称 = excluded.彩种名称, 彩种类型 = "
    "excluded.彩种类型, "
    "号码位数 = excluded.号码位数, 开奖频率秒 = excluded.开奖频率秒, 来源备注 = "
    "excluded.来源备注, "
    "更新时间 = excluded.更新时间";

// Each definition repeats the column's definition in SCHEMA_SQL, and the two must be changed
// together or new and upgraded databases will differ. A NOT NULL column needs a default here,
// because SQLite refuses to add one without it and existing rows take that value. Added columns go
// to the end of the table, so SELECT * can give another column order on an upgraded file than on a
// new one.
const std::vector<旧版字段迁移>& LEGACY_COLUMN_MIGRATIONS() {
  static const std::vector<旧版字段迁移> migrations{
      {"采集运行记录", "新增条数", "INTEGER NOT NULL DEFAULT 0"},
      {"采集运行记录", "相同条数", "INTEGER NOT NULL DEFAULT 0"},
      {"采集运行记录", "冲突条数", "INTEGER NOT NULL DEFAULT 0"},
      {"采集运行记录", "使用线路", "TEXT NOT NULL DEFAULT ''"},
      {"采集运行记录", "错误类型", "TEXT NOT NULL DEFAULT ''"},
      {"采集运行记录", "建议等待秒", "INTEGER NOT NULL DEFAULT 0"},
      {"补数任务", "尝试次数", "INTEGER NOT NULL DEFAULT 0"},
      {"补数任务", "最后执行时间", "TEXT NOT NULL DEFAULT ''"},
      {"补数任务", "剩余缺失数量", "INTEGER NOT NULL DEFAULT 0"},
      {"数据冲突记录", "处理说明", "TEXT NOT NULL DEFAULT ''"},
      {"数据冲突记录", "处理人", "TEXT NOT NULL DEFAULT ''"},
      {"数据冲突记录", "处理时间", "TEXT NOT NULL DEFAULT ''"},
      {"后台服务运行记录", "限流跳过任务数", "INTEGER NOT NULL DEFAULT 0"},
  };
  return migrations;
}

// Needs an existing table: for a missing one table_info returns no rows, which looks like a
// missing column, and the ALTER TABLE then fails.
void ensure_column_exists(sqlite::Connection& connection, const QString& table,
                          const QString& column, const QString& definition) {
  // Names are identifiers of the fixed schema, quoted for SQLite.
  // Built as QString: GCC 12 warns falsely on chains of std::string operator+.
  const QString quoted_table = QStringLiteral("\"%1\"").arg(table);
  sqlite::Statement& info =
      connection.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted_table).toStdString());
  while (info.step()) {
    // Column 1 of table_info is the column name; column 0 is its position.
    if (info.text(1) == column) {
      info.reset();
      return;
    }
  }
  // Ends the read before the table it describes is altered.
  info.reset();
  // The three-argument arg call replaces all markers in one pass, so a percent sign inside a value
  // is not replaced again. An example result is ALTER TABLE "补数任务" ADD COLUMN "尝试次数" INTEGER NOT
  // NULL DEFAULT 0. The definition stays unquoted because it is SQL, not a name.
  connection.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN \"%2\" %3")
                      .arg(quoted_table, column, definition)
                      .toStdString());
}

// A second run finds the columns present and changes nothing. If a run stops halfway, the next one
// adds just the columns that are still absent, since each is checked on its own.
void apply_legacy_schema_migrations(sqlite::Connection& connection) {
  for (const auto& migration : LEGACY_COLUMN_MIGRATIONS()) {
    ensure_column_exists(connection, QString::fromUtf8(migration.表名),
                         QString::fromUtf8(migration.字段名),
                         QString::fromUtf8(migration.字段定义));
  }
}

// Packs four values into the single 来源备注 column, as in 默认来源=A；多趣名称=B；多趣代码=C；多趣代码已核对=True. The
// values are not escaped, so one that contains "；" or "=" would make the text ambiguous to split.
QString 彩种来源备注(const QString& 默认来源名称, const QString& 多趣名称, const QString& 多趣代码,
                     bool 多趣代码已核对) {
  return QStringLiteral("默认来源=") + 默认来源名称 + QStringLiteral("；多趣名称=") + 多趣名称 +
         QStringLiteral("；多趣代码=") + 多趣代码 + QStringLiteral("；多趣代码已核对=") +
         (多趣代码已核对 ? QStringLiteral("True") : QStringLiteral("False"));
}

// Lotteries that are in the table but not in the configured list keep their rows unchanged. All
// rows written in one call carry the same time text.
void write_default_lottery_config(sqlite::Connection& connection, const QString& time_text) {
  sqlite::Statement& upsert = connection.prepare(LOTTERY_CONFIG_UPSERT_SQL);
  for (const auto& item : 获取有效正式彩种配置列表()) {
    // One prepared statement serves all lotteries. SQLite rejects new bindings on a statement that
    // has been stepped and not reset, so the reset comes first in each round.
    upsert.reset();
    // Placeholder 3 fills 彩种类型 from 分类名称, and 6 takes the packed note. All seven are bound in
    // every round, so no value of the previous lottery is carried over.
    upsert.bind(1, item.彩种代码)
        .bind(2, item.彩种名称)
        .bind(3, item.分类名称)
        .bind(4, item.号码位数)
        .bind(5, item.开奖频率秒)
        .bind(6, 彩种来源备注(item.默认来源名称, item.多趣名称, item.多趣代码, item.多趣代码已核对))
        .bind(7, time_text);
    upsert.run();
  }
}

}  // namespace database_schema
