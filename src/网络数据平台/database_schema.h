#pragma once

#include "网络数据平台/sqlite_db.h"

#include <QString>

#include <vector>

// The draw database's schema: 19 tables and 13 indexes, created when
// missing, plus the columns that older files gain. These helpers work on an
// open connection and commit nothing themselves.
namespace database_schema {

// CREATE TABLE / CREATE INDEX IF NOT EXISTS for the whole schema, in order.
extern const char* const SCHEMA_SQL;

// Upsert of one 彩种配置 row (?1 code, ?2 name, ?3 type, ?4 digits, ?5 seconds,
// ?6 note, ?7 time): a new row is enabled; an existing one keeps 是否启用 and 创建时间.
extern const char* const LOTTERY_CONFIG_UPSERT_SQL;

struct 旧版字段迁移 {
  const char* 表名;
  const char* 字段名;
  const char* 字段定义;
};

// The columns added after the first released schema, in order.
const std::vector<旧版字段迁移>& LEGACY_COLUMN_MIGRATIONS();

// Adds the column only when PRAGMA table_info does not list it. The names
// come from the fixed list above, never from outside input.
void ensure_column_exists(sqlite::Connection& connection, const QString& table,
                          const QString& column, const QString& definition);
void apply_legacy_schema_migrations(sqlite::Connection& connection);

// Upserts one 彩种配置 row per effective official lottery; keeps 是否启用 and 创建时间.
void write_default_lottery_config(sqlite::Connection& connection, const QString& time_text);

// The 来源备注 text of a lottery row.
QString 彩种来源备注(const QString& 默认来源名称, const QString& 多趣名称, const QString& 多趣代码,
                     bool 多趣代码已核对);

}  // namespace database_schema
