/*
 * Keeps the column lists, SQL texts and bound values of a stored draw side by side and turns
 * result rows into structs. The pieces are tied together by position alone: the value builders
 * follow the placeholder numbers, and both row readers follow the select lists. A new or moved
 * column therefore has to change in all of them at once. Writers build a value list and pass it to
 * bind_texts; readers step a statement and decode its current row.
 */
#include "网络数据平台/lottery_record_store.h"

#include "common/utf8.h"

// Drops the id and the two bookkeeping times, which belong to the row and not to the draw. The
// arguments go by position, so their order must match the constructor.
标准开奖记录 已存开奖记录::转标准记录() const {
  return 标准开奖记录(彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号, 格林期号, 区块编号,
                      原始哈希, 数据状态, 来源载荷);
}

nlohmann::ordered_json 转字典(const 已存开奖记录& r) {
  using utf8::from_qstring;
  return nlohmann::ordered_json{
      {"id", r.id},
      {"彩种代码", from_qstring(r.彩种代码)},
      {"期号", from_qstring(r.期号)},
      {"开奖号码", from_qstring(r.开奖号码)},
      {"开奖时间", from_qstring(r.开奖时间)},
      {"来源名称", from_qstring(r.来源名称)},
      {"来源期号", from_qstring(r.来源期号)},
      {"格林期号", from_qstring(r.格林期号)},
      {"区块编号", from_qstring(r.区块编号)},
      {"原始哈希", from_qstring(r.原始哈希)},
      {"数据状态", from_qstring(r.数据状态)},
      {"来源载荷", from_qstring(r.来源载荷)},
      {"创建时间", from_qstring(r.创建时间)},
      {"更新时间", from_qstring(r.更新时间)},
  };
}

namespace lottery_record_store {

// Built on first call, so it can be used during static initialisation, unlike the namespace-scope
// strings below.
const QStringList& LOTTERY_RECORD_COLUMNS() {
  static const QStringList columns{
      QStringLiteral("id"),       QStringLiteral("彩种代码"), QStringLiteral("期号"),
      QStringLiteral("开奖号码"), QStringLiteral("开奖时间"), QStringLiteral("来源名称"),
      QStringLiteral("来源期号"), QStringLiteral("格林期号"), QStringLiteral("区块编号"),
      QStringLiteral("原始哈希"), QStringLiteral("数据状态"), QStringLiteral("来源载荷"),
      QStringLiteral("创建时间"), QStringLiteral("更新时间")};
  return columns;
}

const QStringList& LOTTERY_RECORD_INSERT_COLUMNS() {
  // Cuts off the first column, which is why id must stay at the front of the full list.
  static const QStringList columns = LOTTERY_RECORD_COLUMNS().mid(1);
  return columns;
}

const std::string LOTTERY_RECORD_INSERT_SQL =
    "INSERT INTO 标准开奖记录 (彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号, 格林期号, "
    "区块编号, "
    "原始哈希, 数据状态, 来源载荷, 创建时间, 更新时间) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
    "?10, ?11, "
    "?12, ?13)";

// 开奖号码 and 数据状态 are not in the SET list, so this statement leaves the stored numbers and status as
// they are.
const std::string LOTTERY_RECORD_SOURCE_UPDATE_SQL =
    "UPDATE 标准开奖记录 SET 开奖时间 = ?1, 来源名称 = ?2, 来源期号 = ?3, 格林期号 = ?4, 区块编号 "
    "= ?5, "
    "原始哈希 = ?6, 来源载荷 = ?7, 更新时间 = ?8 WHERE 彩种代码 = ?9 AND 期号 = ?10";

// Each numbered parameter is used twice but bound once, so
// build_lottery_record_source_update_values serves this statement and the overwriting one. An
// empty ?6 keeps the stored hash, while 更新时间 is set either way.
const std::string LOTTERY_RECORD_SOURCE_REFRESH_SQL =
    "UPDATE 标准开奖记录 SET "
    "开奖时间 = CASE WHEN ?1 = '' THEN 开奖时间 ELSE ?1 END, "
    "来源名称 = CASE WHEN ?2 = '' THEN 来源名称 ELSE ?2 END, "
    "来源期号 = CASE WHEN ?3 = '' THEN 来源期号 ELSE ?3 END, "
    "格林期号 = CASE WHEN ?4 = '' THEN 格林期号 ELSE ?4 END, "
    "区块编号 = CASE WHEN ?5 = '' THEN 区块编号 ELSE ?5 END, "
    "原始哈希 = CASE WHEN ?6 = '' THEN 原始哈希 ELSE ?6 END, "
    "来源载荷 = CASE WHEN ?7 = '' THEN 来源载荷 ELSE ?7 END, "
    "更新时间 = ?8 WHERE 彩种代码 = ?9 AND 期号 = ?10";

const std::string LOTTERY_RECORD_SELECT_SQL =
    "id, 彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号, 格林期号, 区块编号, 原始哈希, "
    "数据状态, "
    "来源载荷, 创建时间, 更新时间";

// The prefix is needed in a join with the change log, which has its own 彩种代码 and 期号; bare names
// would be ambiguous there.
const std::string LOTTERY_RECORD_SELECT_WITH_PREFIX_SQL =
    "记录.id, 记录.彩种代码, 记录.期号, 记录.开奖号码, 记录.开奖时间, 记录.来源名称, "
    "记录.来源期号, "
    "记录.格林期号, 记录.区块编号, 记录.原始哈希, 记录.数据状态, 记录.来源载荷, 记录.创建时间, "
    "记录.更新时间";

QStringList build_lottery_record_insert_values(const 标准开奖记录& r, const QString& time_text) {
  // A new row starts with equal creation and update times, hence the same text for ?12 and ?13.
  return {r.彩种代码, r.期号,     r.开奖号码, r.开奖时间, r.来源名称, r.来源期号, r.格林期号,
          r.区块编号, r.原始哈希, r.数据状态, r.来源载荷, time_text,  time_text};
}

QStringList build_lottery_record_source_update_values(const 标准开奖记录& r,
                                                      const QString& time_text) {
  // Code and issue come last because they fill ?9 and ?10 of the WHERE clause.
  return {r.开奖时间, r.来源名称, r.来源期号, r.格林期号, r.区块编号,
          r.原始哈希, r.来源载荷, time_text,  r.彩种代码, r.期号};
}

void bind_texts(sqlite::Statement& statement, const QStringList& values) {
  for (qsizetype i = 0; i < values.size(); ++i) {
    // SQLite numbers parameters from 1, the list from 0.
    statement.bind(static_cast<int>(i + 1), values[i]);
  }
}

// `first` shifts the whole row: with 2, the id is read from column 2 and the issue from column 4.
已存开奖记录 read_row(const sqlite::Statement& s, int first) {
  已存开奖记录 row;
  row.id = s.int64(first);
  row.彩种代码 = s.text(first + 1);
  row.期号 = s.text(first + 2);
  row.开奖号码 = s.text(first + 3);
  row.开奖时间 = s.text(first + 4);
  row.来源名称 = s.text(first + 5);
  row.来源期号 = s.text(first + 6);
  row.格林期号 = s.text(first + 7);
  row.区块编号 = s.text(first + 8);
  row.原始哈希 = s.text(first + 9);
  row.数据状态 = s.text(first + 10);
  row.来源载荷 = s.text(first + 11);
  row.创建时间 = s.text(first + 12);
  row.更新时间 = s.text(first + 13);
  return row;
}

// Compares the raw bytes with those of the previous row and decodes only on a change. Null is
// tracked apart, as a null and an empty text have equal bytes. The `read` flag forces the first
// decode, since an empty first value would otherwise match the untouched cache. The returned
// reference is into the cache, so the caller copies it before the next row.
const QString& 开奖行读取器::text(const sqlite::Statement& statement, int index, 列& column) {
  const std::string_view bytes = statement.bytes(index);
  const bool null = bytes.data() == nullptr;
  if (!column.read || null != column.null || bytes != column.bytes) {
    column.read = true;
    column.null = null;
    // Keeps a copy of its own, because SQLite's buffer is gone after the next step.
    column.bytes.assign(bytes);
    column.text = statement.text(index);
  }
  return column.text;
}

已存开奖记录 开奖行读取器::read(const sqlite::Statement& s, int first) {
  已存开奖记录 row;
  row.id = s.int64(first);
  // Must follow the select order after id and hold one pointer for each entry of m_columns, which
  // bounds the loop.
  QString* const fields[] = {&row.彩种代码, &row.期号,     &row.开奖号码, &row.开奖时间,
                             &row.来源名称, &row.来源期号, &row.格林期号, &row.区块编号,
                             &row.原始哈希, &row.数据状态, &row.来源载荷, &row.创建时间,
                             &row.更新时间};
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    *fields[i] = text(s, first + 1 + static_cast<int>(i), m_columns[i]);
  }
  return row;
}

std::vector<已存开奖记录> rows_to_dicts(sqlite::Statement& statement) {
  std::vector<已存开奖记录> rows;
  开奖行读取器 reader;
  while (statement.step()) {
    rows.push_back(reader.read(statement));
  }
  statement.reset();
  return rows;
}

}  // namespace lottery_record_store
