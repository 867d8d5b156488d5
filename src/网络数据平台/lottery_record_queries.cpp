/*
 * Builds the SQL that reads stored draws and the change log, runs it on the caller's connection
 * and returns plain structs. Draw reads take their column list from lottery_record_store and
 * decode rows by position through one 开奖行读取器 per call, so SELECT order and reader must agree.
 * Newest-first reads run as a timed and an untimed statement over one shared issue tail, and a
 * history read without a cut-off falls back to them. Values are bound, while only fixed fragments
 * such as the comparison sign are joined into the text. Statements are reset once their rows have
 * been read.
 */
#include "网络数据平台/lottery_record_queries.h"

#include "common/utf8.h"

#include <algorithm>

using sqlite::Connection;
using sqlite::Statement;

nlohmann::ordered_json 转字典(const 开奖变更记录& change) {
  nlohmann::ordered_json json{{"变更游标", change.变更游标},
                              {"变更类型", utf8::from_qstring(change.变更类型)}};
  // Picks the overload for a stored draw by argument type, so this is no recursion. Its keys are
  // appended after the two change keys, and ordered_json keeps that order.
  const nlohmann::ordered_json draw = 转字典(change.记录);
  for (const auto& [key, value] : draw.items()) {
    json[key] = value;
  }
  return json;
}

namespace lottery_record_queries {
namespace {

// Built on first use: the column list lives in another unit's static storage.
const std::string& select_prefix() {
  // The trailing space lets callers append their WHERE clause directly.
  static const std::string prefix =
      "SELECT " + lottery_record_store::LOTTERY_RECORD_SELECT_SQL + " FROM 标准开奖记录 ";
  return prefix;
}
// Removing the dash makes 2024-001 sort as 2024001. Two spellings of one number then tie, and the
// issue text and finally the id settle their order, so it stays the same from run to run.
const std::string kIssueTail = "CAST(REPLACE(期号, '-', '') AS INTEGER) DESC, 期号 DESC, id DESC";

// Appends to `into`, which is how newest_first puts its untimed rows behind the timed ones without
// copying them. The reader lives for one call, so equal texts are shared only among the rows of
// that call.
std::vector<已存开奖记录> rows(Statement& statement, std::vector<已存开奖记录> into = {}) {
  lottery_record_store::开奖行读取器 reader;
  while (statement.step()) {
    into.push_back(reader.read(statement));
  }
  statement.reset();
  return into;
}

// Accepts 0 to 9 only. QChar::isDigit would also pass digits of other scripts, which SQLite's CAST
// does not read as numbers.
bool ascii_digits(const QString& text) {
  if (text.isEmpty()) {
    return false;
  }
  for (const QChar ch : text) {
    if (ch < u'0' || ch > u'9') {
      return false;
    }
  }
  return true;
}

}  // namespace

const std::string& newest_first_sql() {
  static const std::string sql =
      select_prefix() +
      "WHERE 彩种代码 = ?1 ORDER BY CASE WHEN 开奖时间 <> '' THEN 0 ELSE 1 END, "
      "开奖时间 DESC, " +
      kIssueTail + " LIMIT ?2";
  return sql;
}

namespace {

// The two parts of the newest-first order over a select's prefix.
std::string timed_part(const std::string& prefix) {
  // For text, > '' picks the same rows as <> '', but it is a range that an index on the time can
  // serve, already in the order of the first sort term.
  return prefix + "WHERE 彩种代码 = ?1 AND 开奖时间 > '' ORDER BY 开奖时间 DESC, " + kIssueTail +
         " LIMIT ?2";
}
// The time is the same for each row here, so it drops out of the ORDER BY and the issue tail alone
// decides.
std::string untimed_part(const std::string& prefix) {
  return prefix + "WHERE 彩种代码 = ?1 AND 开奖时间 = '' ORDER BY " + kIssueTail + " LIMIT ?2";
}

}  // namespace

const std::string& newest_first_timed_sql() {
  static const std::string sql = timed_part(select_prefix());
  return sql;
}

const std::string& newest_first_untimed_sql() {
  static const std::string sql = untimed_part(select_prefix());
  return sql;
}

std::vector<已存开奖记录> newest_first(Connection& connection, const QString& code, qint64 limit) {
  if (limit == 0) {
    return {};
  }
  // The CASE term of the one-statement order hides the time index from
  // SQLite, which would then sort the lottery's whole history for one row.
  // Timed rows come first in that order, so reading them through the index
  // and topping up with untimed rows gives the same list.
  Statement& timed = connection.prepare(newest_first_timed_sql());
  timed.bind(1, code).bind(2, limit);
  std::vector<已存开奖记录> result;
  // A negative limit reserves nothing, and a huge one at most 65536 entries up front; the vector
  // still grows past that if the rows are there.
  result.reserve(static_cast<std::size_t>(std::clamp<qint64>(limit, 0, 1 << 16)));
  result = rows(timed, std::move(result));
  // Only a positive limit can be filled by timed rows; a negative one means no limit and must go
  // on to the untimed part.
  if (limit > 0 && static_cast<qint64>(result.size()) >= limit) {
    return result;
  }
  Statement& untimed = connection.prepare(newest_first_untimed_sql());
  // Asks just for what is missing: with a limit of 10 and 7 timed rows, the untimed part gets 3. A
  // negative limit is passed on, as SQLite reads it as unlimited.
  untimed.bind(1, code).bind(2, limit < 0 ? limit : limit - static_cast<qint64>(result.size()));
  return rows(untimed, std::move(result));
}

QString newest_issue(Connection& connection, const QString& code) {
  // The issue alone: the order may read every draw of the newest time, and
  // whole rows would be built for each of them.
  static const std::string prefix = "SELECT 期号 FROM 标准开奖记录 ";
  // Timed before untimed, so the loop below can stop at the first part that yields a row.
  static const std::string parts[] = {timed_part(prefix), untimed_part(prefix)};
  for (const std::string& sql : parts) {
    Statement& select = connection.prepare(sql);
    select.bind(1, code).bind(2, qint64{1});
    const bool found = select.step();
    // The text is taken before the reset, because SQLite's column values do not outlive it.
    const QString issue = found ? select.text(0) : QString();
    select.reset();
    // The first row found decides, even if its issue is blank; the untimed part is tried only when
    // there is no timed draw.
    if (found) return issue.trimmed();
  }
  return {};
}

std::vector<已存开奖记录> history_window(Connection& connection, const QString& code, qint64 limit,
                                         const QString& cutoff, bool include_cutoff) {
  // Zero and negative limits become 1 here, unlike in newest_first, where 0 gives nothing and a
  // negative limit gives everything.
  const qint64 count = std::max<qint64>(1, limit);
  const QString issue = cutoff.trimmed();
  if (issue.isEmpty()) {
    return newest_first(connection, code, count);
  }
  const std::string compare = include_cutoff ? " <= " : " < ";
  std::string sql;
  // Digits compare as numbers because text order would put 100 before 99. A cut-off such as
  // 2024-001 has to compare as text, since CAST stops at the dash and would see 2024.
  if (ascii_digits(issue)) {
    sql = select_prefix() + "WHERE 彩种代码 = ?1 AND CAST(期号 AS INTEGER)" + compare +
          "CAST(?2 AS INTEGER) ORDER BY CAST(期号 AS INTEGER) DESC LIMIT ?3";
  } else {
    sql = select_prefix() + "WHERE 彩种代码 = ?1 AND 期号" + compare +
          "?2 ORDER BY 期号 DESC LIMIT ?3";
  }
  Statement& select = connection.prepare(sql);
  select.bind(1, code).bind(2, issue).bind(3, count);
  return rows(select);
}

// An empty after_issue switches its condition off through ?4 = ''. From 100 to 105 with
// after_issue 102, the result is 103, 104 and 105; the limit then cuts from the low end.
std::vector<已存开奖记录> issue_range(Connection& connection, const QString& code, qint64 start,
                                      qint64 end, std::optional<qint64> limit,
                                      const QString& after_issue) {
  const QString after = after_issue.trimmed();
  Statement& select =
      connection.prepare(select_prefix() +
                         "WHERE 彩种代码 = ?1 AND CAST(期号 AS INTEGER) BETWEEN ?2 AND ?3 "
                         "AND (?4 = '' OR CAST(期号 AS INTEGER) > CAST(?4 AS INTEGER)) "
                         "ORDER BY CAST(期号 AS INTEGER) ASC LIMIT ?5");
  select.bind(1, code).bind(2, start).bind(3, end).bind(4, after);
  // No limit becomes -1, SQLite's unlimited; a given one is raised to at least 1.
  select.bind(5, limit ? std::max<qint64>(1, *limit) : qint64{-1});
  return rows(select);
}

// Matches the issue text exactly, without trimming or number conversion, so 001 does not find 1.
std::optional<已存开奖记录> one_issue(Connection& connection, const QString& code,
                                      const QString& issue) {
  Statement& select = connection.prepare(select_prefix() + "WHERE 彩种代码 = ?1 AND 期号 = ?2");
  select.bind(1, code).bind(2, issue);
  std::vector<已存开奖记录> found = rows(select);
  if (found.empty()) {
    return std::nullopt;
  }
  return std::move(found.front());
}

std::vector<开奖变更记录> changes_after(Connection& connection, qint64 cursor, qint64 limit,
                                        const QString& code) {
  const std::string join =
      "SELECT 日志.游标, 日志.变更类型, " +
      lottery_record_store::LOTTERY_RECORD_SELECT_WITH_PREFIX_SQL +
      " FROM 数据变更日志 AS 日志 JOIN 标准开奖记录 AS 记录 "
      "ON 记录.彩种代码 = 日志.彩种代码 AND 记录.期号 = 日志.期号 WHERE 日志.游标 > ?1 ";
  // The explicit parameter numbers keep the limit at ?2 whether or not the lottery condition is
  // present. ?3 exists only with that condition, so it is bound only then. The limit counts joined
  // rows, so changes without a draw do not use it up.
  Statement& select = connection.prepare(join + (code.isEmpty() ? "" : "AND 日志.彩种代码 = ?3 ") +
                                         "ORDER BY 日志.游标 LIMIT ?2");
  select.bind(1, cursor).bind(2, limit);
  if (!code.isEmpty()) {
    select.bind(3, code);
  }
  std::vector<开奖变更记录> changes;
  lottery_record_store::开奖行读取器 reader;
  while (select.step()) {
    // Columns 0 and 1 belong to the log, so the draw's fourteen columns start at 2.
    changes.push_back({select.int64(0), select.text(1), reader.read(select, 2)});
  }
  select.reset();
  return changes;
}

qint64 latest_change_cursor(Connection& connection) {
  // MAX over an empty log is NULL, which becomes 0.
  return connection.scalar_int("SELECT IFNULL(MAX(游标), 0) FROM 数据变更日志");
}

qint64 count_records(Connection& connection, const QString& code) {
  Statement& count = connection.prepare("SELECT COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = ?1");
  count.bind(1, code);
  // COUNT without GROUP BY yields exactly one row, even for an unknown lottery, so the step result
  // needs no check.
  count.step();
  const qint64 value = count.int64(0);
  count.reset();
  return value;
}

}  // namespace lottery_record_queries
