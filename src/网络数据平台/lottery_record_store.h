#pragma once

#include "common/错误类型.h"
#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/数据模型.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

// The one place that spells out the columns of a stored draw.

// A refused write: invalid records (their problems joined by "；"), a mixed
// replacement, an empty lottery code, a conflict that cannot be resolved.
// The message is a complete sentence for the user.
class 开奖数据库错误 : public 无效值错误 {
 public:
  explicit 开奖数据库错误(const QString& message) : 无效值错误(message) {}
};

// A row of 标准开奖记录: id, the eleven record fields, the two bookkeeping times.
struct 已存开奖记录 {
  qint64 id = 0;
  QString 彩种代码;
  QString 期号;
  QString 开奖号码;
  QString 开奖时间;
  QString 来源名称;
  QString 来源期号;
  QString 格林期号;
  QString 区块编号;
  QString 原始哈希;
  QString 数据状态;
  QString 来源载荷;
  QString 创建时间;
  QString 更新时间;

  标准开奖记录 转标准记录() const;
  bool operator==(const 已存开奖记录&) const = default;
};

// The fourteen keys in column order (id as a number, the rest as text).
nlohmann::ordered_json 转字典(const 已存开奖记录& row);

namespace lottery_record_store {

// The fourteen column names; the same without id.
const QStringList& LOTTERY_RECORD_COLUMNS();
const QStringList& LOTTERY_RECORD_INSERT_COLUMNS();

// Insert of the thirteen insert columns, bound ?1..?13.
extern const std::string LOTTERY_RECORD_INSERT_SQL;
// Overwrites the seven source fields (empty values included) and 更新时间 of
// the row ?9/?10; used when an adopted correction takes the new record whole.
extern const std::string LOTTERY_RECORD_SOURCE_UPDATE_SQL;
// Refresh on a repeat save: the same bindings, but an empty incoming value
// keeps the stored one, so a poorer source never blanks a known time or hash.
extern const std::string LOTTERY_RECORD_SOURCE_REFRESH_SQL;
// The fourteen columns joined by ", "; the same prefixed with "记录.".
extern const std::string LOTTERY_RECORD_SELECT_SQL;
extern const std::string LOTTERY_RECORD_SELECT_WITH_PREFIX_SQL;

// The eleven field values in record order, then the time twice.
QStringList build_lottery_record_insert_values(const 标准开奖记录& record,
                                               const QString& time_text);
// The seven source values, the time, the record's code and issue.
QStringList build_lottery_record_source_update_values(const 标准开奖记录& record,
                                                      const QString& time_text);

// Binds texts to ?1..?n.
void bind_texts(sqlite::Statement& statement, const QStringList& values);

// The current row of a statement that selected LOTTERY_RECORD_SELECT_SQL
// starting at column `first`.
已存开奖记录 read_row(const sqlite::Statement& statement, int first = 0);

// The same over the rows of one read: a text that repeats the previous
// row's (the lottery, the source, the status, the batch's times) shares that
// row's string instead of being decoded and allocated again.
class 开奖行读取器 {
 public:
  已存开奖记录 read(const sqlite::Statement& statement, int first = 0);

 private:
  struct 列 {
    bool read = false;
    bool null = false;
    std::string bytes;
    QString text;
  };
  const QString& text(const sqlite::Statement& statement, int index, 列& column);
  std::array<列, 13> m_columns;
};
// Every remaining row of the statement (which is reset afterwards).
std::vector<已存开奖记录> rows_to_dicts(sqlite::Statement& statement);

}  // namespace lottery_record_store
