#pragma once

#include "网络数据平台/lottery_record_store.h"
#include "网络数据平台/sqlite_db.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// Reads of stored draws on an open connection (the manager wraps each in one
// read transaction).

// One change of the change stream with the draw as it is stored now.
struct 开奖变更记录 {
  qint64 变更游标 = 0;
  QString 变更类型;  // "新增", "修正" or "替换"
  已存开奖记录 记录;

  bool operator==(const 开奖变更记录&) const = default;
};
// 变更游标, 变更类型, then the fourteen draw keys.
nlohmann::ordered_json 转字典(const 开奖变更记录& change);

namespace lottery_record_queries {

// Newest first: timed draws before untimed ones, time descending, then the
// issue without dashes as an integer, the issue text and id, all descending.
// A negative limit means no limit. Served in two index-ordered parts (timed
// draws through the lottery/time index, then the untimed ones), which gives
// exactly the order of NEWEST_FIRST_ORDER_SQL over the whole lottery.
std::vector<已存开奖记录> newest_first(sqlite::Connection& connection, const QString& code,
                                       qint64 limit);

// The issue of the first draw in that order, trimmed; empty when the lottery has none.
QString newest_issue(sqlite::Connection& connection, const QString& code);

// The one-statement form of the same order, for checks and comparisons.
const std::string& newest_first_sql();
// The two parts newest_first runs: timed draws (?1 code, ?2 limit), then untimed ones.
const std::string& newest_first_timed_sql();
const std::string& newest_first_untimed_sql();

// With a cut-off of ASCII digits: issue as an integer at most (or below) it,
// by that integer descending. Any other cut-off: issue text at most (or
// below) it, by text descending. An empty cut-off: newest first.
std::vector<已存开奖记录> history_window(sqlite::Connection& connection, const QString& code,
                                         qint64 limit, const QString& cutoff, bool include_cutoff);

// Issue as an integer from start to end inclusive, ascending; after_issue
// (when not empty) keeps only issues above its integer value.
std::vector<已存开奖记录> issue_range(sqlite::Connection& connection, const QString& code,
                                      qint64 start, qint64 end, std::optional<qint64> limit,
                                      const QString& after_issue);

std::optional<已存开奖记录> one_issue(sqlite::Connection& connection, const QString& code,
                                      const QString& issue);

// Changes after the cursor (of one lottery when the code is not empty),
// ascending, joined with the current draw; changes of deleted draws drop out.
std::vector<开奖变更记录> changes_after(sqlite::Connection& connection, qint64 cursor, qint64 limit,
                                        const QString& code);

qint64 latest_change_cursor(sqlite::Connection& connection);
qint64 count_records(sqlite::Connection& connection, const QString& code);

}  // namespace lottery_record_queries
