/*
 * Stores draw records in the local SQLite database and keeps the change, conflict and correction
 * tables in step. The public saves meet in one batch routine, which for each record asks the
 * takeover rules, validates, looks up the stored number and then inserts, refreshes, corrects or
 * registers a conflict. A dry run predicts outcomes without writing. Replacement deletes the old
 * draws, then their bookkeeping, then inserts the new window, in one write transaction; trimming
 * likewise removes draws first and orphans second. The schema must exist before any of this.
 */
#include "网络数据平台/数据库管理器.h"

#include "common/时钟工具.h"
#include "网络数据平台/conflict_record_store.h"
#include "网络数据平台/database_schema.h"
#include "网络数据平台/已存号码表.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

using namespace lottery_record_store;
using sqlite::Connection;
using sqlite::Statement;
using sqlite::事务方式;

namespace {

const QString k自动采用说明 = QStringLiteral("客户端权威同步自动采用中央服务器开奖记录");
const QString k自动采用处理人 = QStringLiteral("客户端自动同步");

// Deletes the lottery's rows of a bookkeeping table whose issue has no draw; returns how many.
qint64 delete_orphan_rows(Connection& connection, const char* table, const QString& code) {
  // Run this after the draws are deleted, since it compares with what is still stored. The table
  // name becomes part of the SQL text and cannot be bound, so pass fixed names only.
  Statement& orphans = connection.prepare(std::string("DELETE FROM ") + table +
                                          " WHERE 彩种代码 = ?1 AND 期号 NOT IN (SELECT 期号 "
                                          "FROM 标准开奖记录 WHERE 彩种代码 = ?1)");
  orphans.bind(1, code);
  orphans.run();
  return connection.changes();
}

// 标准开奖记录::校验 finds nothing, told without building its list.
bool 无校验问题(const 标准开奖记录& r) {
  // The full trim is needed only when the first character is a space: " 7" is filled, "  " is not.
  const auto filled = [](const QString& text) {
    return !text.isEmpty() && (!text.front().isSpace() || !QStringView(text).trimmed().isEmpty());
  };
  return filled(r.彩种代码) && filled(r.期号) && filled(r.开奖号码) && filled(r.来源名称) &&
         (r.数据状态 == u"正式" || r.数据状态 == u"待确认" || r.数据状态 == u"已修正");
}

void 确认有效(const 标准开奖记录& record) {
  if (无校验问题(record)) {
    return;
  }
  const QStringList problems = record.校验();
  if (!problems.isEmpty()) {
    throw 开奖数据库错误(problems.join(QStringLiteral("；")));
  }
}

QString 必填彩种代码(const QString& code) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) {
    throw 开奖数据库错误(QStringLiteral("彩种代码不能为空"));
  }
  return trimmed;
}

struct 已存号码 {
  QString 开奖号码;
  QString 来源名称;
};

const std::string k查找已存号码SQL =
    "SELECT 开奖号码, 来源名称 FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND 期号 = ?2";
const std::string k记录数据变更SQL =
    "INSERT INTO 数据变更日志 (彩种代码, 期号, 变更类型, 变更时间) VALUES (?1, ?2, ?3, ?4)";

std::optional<已存号码> 查找已存号码(Statement& find, const 标准开奖记录& record) {
  find.bind(1, record.彩种代码).bind(2, record.期号);
  std::optional<已存号码> stored;
  if (find.step()) {
    stored = 已存号码{find.text(0), find.text(1)};
  }
  // The batch runs this statement again for the next record, so it is reset here, after both texts
  // went into stored.
  find.reset();
  return stored;
}

void 执行来源更新(Connection& connection, const std::string& sql, const 标准开奖记录& record,
                  const QString& now) {
  Statement& update = connection.prepare(sql);
  bind_texts(update, build_lottery_record_source_update_values(record, now));
  update.run();
}

// What one batch shares between its records: the write options, the time
// every row of the call carries (one transaction, one instant) and the
// pending conflicts already looked up.
struct 批量保存上下文 {
  bool refresh_same = true;
  bool use_new = false;
  开奖写入来源 provenance = 开奖写入来源::普通来源;
  QString now;
  conflict_record_store::待确认冲突缓存 conflicts;
  // The statements every record runs, looked up once per batch (the
  // connection owns them), and the lottery last seen without a takeover.
  Statement* find = nullptr;
  Statement* insert = nullptr;
  Statement* change = nullptr;
  QString 未接管彩种;

  // The first call prepares the statement into its slot, later ones only reset it. sql is ignored
  // once the slot is filled, so a slot must stay with one SQL text.
  Statement& 语句(Connection& connection, Statement*& slot, const std::string& sql) {
    if (slot == nullptr) {
      slot = &connection.prepare(sql);
    } else {
      slot->reset();
    }
    return *slot;
  }
};

// Every field of the record, then the creation and update time.
void 绑定新增记录(Statement& insert, const 标准开奖记录& r, const QString& now) {
  // Parameters count from 1 in the column order of LOTTERY_RECORD_INSERT_SQL: the eleven record
  // fields take 1 to 11 and now takes 12 and 13. A change to that statement's columns has to be
  // repeated here.
  int i = 0;
  for (const QString* field :
       {&r.彩种代码, &r.期号, &r.开奖号码, &r.开奖时间, &r.来源名称, &r.来源期号, &r.格林期号,
        &r.区块编号, &r.原始哈希, &r.数据状态, &r.来源载荷, &now, &now}) {
    insert.bind(++i, *field);
  }
}

// The takeover registry is asked once per lottery of a batch while no
// takeover is active; a lottery under one is asked for every record.
接管写入方式 写入方式(const 标准开奖记录& record, 批量保存上下文& context) {
  if (!context.未接管彩种.isEmpty() && record.彩种代码 == context.未接管彩种) {
    return 接管写入方式::照常写入;
  }
  const 接管写入方式 mode = lottery_record_write_mode(record, context.provenance);
  // 照常写入 may be the answer for this one record, so the lottery is remembered only when no override
  // exists at all. One lottery is held: in the order A, B, A the second A is asked again.
  if (mode == 接管写入方式::照常写入 && !get_draw_source_override(record.彩种代码)) {
    context.未接管彩种 = record.彩种代码;
  }
  return mode;
}

// The central service's number replaces the local one: conflict registered,
// then resolved with the new data, then the record's source fields taken.
开奖保存结果 自动采用权威开奖记录(Connection& connection, const 标准开奖记录& record,
                                  const 已存号码& stored, 批量保存上下文& context) {
  const qint64 conflict_id = conflict_record_store::register_pending_conflict(
      connection, record.彩种代码, record.期号, stored.开奖号码, record.开奖号码, stored.来源名称,
      record.来源名称, context.now, context.conflicts);
  conflict_record_store::resolve_conflict_record(
      connection, conflict_id, conflict_record_store::CONFLICT_ACTION_USE_NEW, k自动采用说明,
      k自动采用处理人, context.now, &数据库管理器::_记录数据变更);
  // The conflict is settled now; left in the cache, its id could be reused as pending for a later
  // record of the batch with the same two numbers.
  context.conflicts.移除(record.彩种代码, record.期号, stored.开奖号码, record.开奖号码);
  执行来源更新(connection, LOTTERY_RECORD_SOURCE_UPDATE_SQL, record, context.now);
  return 开奖保存结果::修正;
}

// One record inside the caller's write transaction.
开奖保存结果 保存开奖记录到连接(Connection& connection, const 标准开奖记录& record,
                                批量保存上下文& context) {
  const 接管写入方式 mode = 写入方式(record, context);
  // The takeover answer comes before validation, so a record that is skipped raises nothing even
  // if it is invalid.
  if (mode == 接管写入方式::跳过) {
    return 开奖保存结果::平台源跳过;
  }
  const bool fill_only = mode == 接管写入方式::只补缺期;
  确认有效(record);
  const auto stored =
      查找已存号码(context.语句(connection, context.find, k查找已存号码SQL), record);
  // A new draw and its change row are written together, with one time. The same-number case below
  // writes no change row.
  if (!stored) {
    Statement& insert = context.语句(connection, context.insert, LOTTERY_RECORD_INSERT_SQL);
    绑定新增记录(insert, record, context.now);
    insert.run();
    Statement& change = context.语句(connection, context.change, k记录数据变更SQL);
    change.bind(1, record.彩种代码)
        .bind(2, record.期号)
        .bind(3, 保存结果_新增)
        .bind(4, context.now);
    change.run();
    return 开奖保存结果::新增;
  }
  // Numbers are compared as exact text, so "1,2" and "01,02" differ and end as a conflict or a
  // correction.
  if (stored->开奖号码 == record.开奖号码) {
    // The taking platform's source fields stay on its issues.
    if (context.refresh_same && !fill_only) {
      执行来源更新(connection, LOTTERY_RECORD_SOURCE_REFRESH_SQL, record, context.now);
    }
    return 开奖保存结果::相同;
  }
  // Under 只补缺期 a differing number is registered as a conflict even when the policy is to use new
  // data; the stored draw stays as it is.
  if (context.use_new && !fill_only) {
    return 自动采用权威开奖记录(connection, record, *stored, context);
  }
  conflict_record_store::register_pending_conflict(
      connection, record.彩种代码, record.期号, stored->开奖号码, record.开奖号码, stored->来源名称,
      record.来源名称, context.now, context.conflicts);
  return 开奖保存结果::冲突;
}

// What a batch save under "record" would give, read on the caller's connection.
std::vector<开奖保存结果> 试存到连接(Connection& connection,
                                     const std::vector<标准开奖记录>& 记录列表) {
  // Nothing is written, so the database cannot show an issue added earlier in the same batch. For
  // one unstored issue arriving as 12345, 12345 and 12346 this map makes the outcomes 新增, 相同 and
  // 冲突.
  QHash<QPair<QString, QString>, QString>
      simulated;  // (code, issue) -> number of a simulated insert
  // A lottery whose stored draws are not many more than the batch's
  // is read once; otherwise each draw is looked up by its index.
  QHash<QString, qsizetype> batch_sizes;
  for (std::size_t i = 0; i < 记录列表.size();) {
    std::size_t end = i + 1;
    while (end < 记录列表.size() && 记录列表[end].彩种代码 == 记录列表[i].彩种代码) ++end;
    batch_sizes[记录列表[i].彩种代码] += static_cast<qsizetype>(end - i);
    i = end;
  }
  QHash<QString, std::shared_ptr<已存号码表>> stored_by_code;
  // The lottery of the record before, and its table (null: by index).
  QString last_code;
  已存号码表* last_table = nullptr;
  Statement& find = connection.prepare(k查找已存号码SQL);
  const auto compare = [&](const 标准开奖记录& record) -> 已存号码表::比较 {
    if (last_code.isNull() || last_code != record.彩种代码) {
      auto loaded = stored_by_code.find(record.彩种代码);
      if (loaded == stored_by_code.end()) {
        std::shared_ptr<已存号码表> table;
        const qint64 stored = lottery_record_queries::count_records(connection, record.彩种代码);
        // For a batch of 100 records, up to 400 stored draws are read into a table; from 401 on,
        // each record is looked up by index. The null table is kept in the map too, so the count
        // runs once per lottery.
        if (stored <= 4 * batch_sizes.value(record.彩种代码)) {
          table = std::make_shared<已存号码表>(connection, record.彩种代码, stored);
        }
        loaded = stored_by_code.insert(record.彩种代码, std::move(table));
      }
      last_code = loaded.key();
      // The raw pointer stays valid as the map grows, because the shared_ptr owns the table and
      // the table does not move with the map's entries.
      last_table = loaded.value().get();
    }
    if (last_table != nullptr) {
      return last_table->对比(record);
    }
    if (const auto row = 查找已存号码(find, record)) {
      return row->开奖号码 == record.开奖号码 ? 已存号码表::比较::相同 : 已存号码表::比较::不同;
    }
    return 已存号码表::比较::无记录;
  };
  // Lotteries found without a takeover; one under a takeover is asked for every record.
  QString 未接管彩种;
  std::vector<开奖保存结果> outcomes;
  outcomes.reserve(记录列表.size());
  for (const auto& record : 记录列表) {
    if (未接管彩种.isEmpty() || record.彩种代码 != 未接管彩种) {
      if (!should_accept_lottery_record_write(record).first) {
        outcomes.push_back(开奖保存结果::平台源跳过);
        continue;
      }
      if (!get_draw_source_override(record.彩种代码)) {
        未接管彩种 = record.彩种代码;
      }
    }
    确认有效(record);
    const auto key = [&] { return QPair<QString, QString>{record.彩种代码, record.期号}; };
    if (!simulated.isEmpty()) {
      if (const auto found = simulated.constFind(key()); found != simulated.cend()) {
        outcomes.push_back(*found == record.开奖号码 ? 开奖保存结果::相同 : 开奖保存结果::冲突);
        continue;
      }
    }
    switch (compare(record)) {
      case 已存号码表::比较::无记录:
        simulated.insert(key(), record.开奖号码);
        outcomes.push_back(开奖保存结果::新增);
        break;
      case 已存号码表::比较::相同:
        outcomes.push_back(开奖保存结果::相同);
        break;
      case 已存号码表::比较::不同:
        // Not added to simulated: the stored number stays under the 记录 policy, so a later repeat
        // must be compared with it again.
        outcomes.push_back(开奖保存结果::冲突);
        break;
    }
  }
  return outcomes;
}

// The replacement's checks before any connection: the lottery named, none
// other in the window and every record valid. No value: the lottery is
// under a takeover, and the window is skipped whole.
std::optional<替换结果> 替换前检查(const QString& code, const std::vector<标准开奖记录>& 记录列表) {
  if (get_draw_source_override(code)) {
    替换结果 skipped;
    skipped.跳过数量 = static_cast<qint64>(记录列表.size());
    return skipped;
  }
  for (const auto& record : 记录列表) {
    // code was trimmed by the caller and the record's code is not, so a code with a stray space
    // counts as another lottery.
    if (record.彩种代码 != code) {
      throw 开奖数据库错误(QStringLiteral("替换记录中包含其它彩种，不能混合替换"));
    }
    确认有效(record);
  }
  return std::nullopt;
}

// The replacement inside the caller's write transaction.
替换结果 替换到连接(Connection& connection, const QString& code,
                    const std::vector<标准开奖记录>& 记录列表, const QString& now,
                    const 取消令牌& cancel) {
  替换结果 result;
  // Counted before the delete, because the number of kept newer draws is this count less the
  // deleted ones: 500 stored and 498 deleted leaves 2.
  result.原有数量 = lottery_record_queries::count_records(connection, code);

  // The window's newest issue, ranked as the newest-first reads rank issues.
  // Draws stored after the snapshot that the window was cut from rank
  // above it and stay; an empty window replaces everything.
  std::optional<std::pair<qint64, QString>> newest;
  {
    // SQLite does the conversion so that the key matches the expression in the DELETE below:
    // '20240101-005' becomes 20240101005 in both. Equal numbers fall back on the issue text.
    Statement& rank = connection.prepare("SELECT CAST(REPLACE(?1, '-', '') AS INTEGER)");
    for (const auto& record : 记录列表) {
      rank.bind(1, record.期号);
      rank.step();
      const std::pair<qint64, QString> key{rank.int64(0), record.期号};
      rank.reset();
      if (!newest || key > *newest) {
        newest = key;
      }
    }
  }
  // With ?2 = 0 the bracket is false and all the lottery's rows go. With a newest issue of 101,
  // rows 100 and 101 go and 102 stays, so the inserts below meet no stored draw of the window's
  // issues.
  Statement& remove = connection.prepare(
      "DELETE FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND NOT (?2 AND ("
      "CAST(REPLACE(期号, '-', '') AS INTEGER) > ?3 OR "
      "(CAST(REPLACE(期号, '-', '') AS INTEGER) = ?3 AND 期号 > ?4)))");
  remove.bind(1, code)
      .bind(2, newest ? 1 : 0)
      .bind(3, newest ? newest->first : 0)
      .bind(4, newest ? newest->second : QString());
  remove.run();
  // Read at once, since the next DELETE overwrites the connection's change count.
  result.删除数量 = connection.changes();
  result.保留较新数量 = result.原有数量 - result.删除数量;

  // Bookkeeping of the removed issues goes with them; the kept draws keep theirs.
  result.清理冲突数量 = delete_orphan_rows(connection, "数据冲突记录", code);
  // These must precede the inserts: the window's own issues are absent at this point, so their old
  // rows go as well, and each issue starts over with the 替换 row written below.
  delete_orphan_rows(connection, "数据修正记录", code);
  delete_orphan_rows(connection, "数据变更日志", code);
  // Cleared for the whole lottery, rows about the kept newer draws included.
  for (const char* table : {"缺期检测记录", "补数任务", "数据质量快照"}) {
    Statement& clear =
        connection.prepare(std::string("DELETE FROM ") + table + " WHERE 彩种代码 = ?1");
    clear.bind(1, code);
    clear.run();
  }

  // Both statements held and bound field by field: a window of ten
  // thousand draws builds no list and looks up no statement per draw.
  Statement& insert = connection.prepare(LOTTERY_RECORD_INSERT_SQL);
  Statement& change = connection.prepare(k记录数据变更SQL);
  const QString replaced = QStringLiteral("替换");
  for (const auto& record : 记录列表) {
    // Throwing leaves the write transaction unfinished, so the old draws are not lost to a
    // half-written window.
    if (cancel.已取消()) {
      throw 任务已取消();
    }
    insert.reset();
    绑定新增记录(insert, record, now);
    insert.run();
    change.reset();
    change.bind(1, code).bind(2, record.期号).bind(3, replaced).bind(4, now);
    change.run();
    ++result.写入数量;
  }
  return result;
}

// Reads by column position, so it depends on the order of columns in the two SELECT texts of
// 读取彩种配置行.
彩种配置记录 读取配置行(const Statement& s) {
  彩种配置记录 row;
  row.彩种代码 = s.text(0);
  row.彩种名称 = s.text(1);
  row.彩种类型 = s.text(2);
  row.号码位数 = s.int64(3);
  row.开奖频率秒 = s.int64(4);
  row.是否启用 = s.int64(5) != 0;
  row.来源备注 = s.text(6);
  return row;
}

}  // namespace

nlohmann::ordered_json 转字典(const 替换结果& result) {
  nlohmann::ordered_json json{{"原有数量", result.原有数量},
                              {"删除数量", result.删除数量},
                              {"写入数量", result.写入数量},
                              {"清理冲突数量", result.清理冲突数量},
                              {"保留较新数量", result.保留较新数量}};
  // The key appears only for a window skipped under a takeover, even when that count is 0.
  if (result.跳过数量) {
    json["跳过数量"] = *result.跳过数量;
  }
  return json;
}

// A given path wins over the configured one. m_path reads m_config, so m_config must be declared
// before it in the class: members are initialised in declaration order, whatever this list says.
数据库管理器::数据库管理器(std::optional<数据平台配置> 配置, std::optional<QString> 数据库路径)
    : m_config(配置 ? std::move(*配置) : 默认数据平台配置()),
      m_path(数据库路径 ? std::move(*数据库路径) : m_config.开发数据库路径) {}

Connection 数据库管理器::连接() const {
  sqlite::打开选项 options;
  options.锁等待毫秒 = m_lock_wait_ms;
  return Connection(m_path, options);
}

QString 保存结果文本(开奖保存结果 outcome) {
  switch (outcome) {
    case 开奖保存结果::新增:
      return 保存结果_新增;
    case 开奖保存结果::相同:
      return 保存结果_相同;
    case 开奖保存结果::冲突:
      return 保存结果_冲突;
    case 开奖保存结果::修正:
      return 保存结果_修正;
    case 开奖保存结果::平台源跳过:
      return 保存结果_平台源跳过;
  }
  return {};
}

std::optional<开奖保存结果> 解析保存结果(const QString& word) {
  for (const auto outcome : {开奖保存结果::新增, 开奖保存结果::相同, 开奖保存结果::冲突,
                             开奖保存结果::修正, 开奖保存结果::平台源跳过}) {
    if (word == 保存结果文本(outcome)) {
      return outcome;
    }
  }
  return std::nullopt;
}

保存结果计数 统计保存结果(const std::vector<开奖保存结果>& outcomes) {
  保存结果计数 counts;
  for (const 开奖保存结果 outcome : outcomes) {
    switch (outcome) {
      case 开奖保存结果::新增:
        ++counts.新增;
        break;
      case 开奖保存结果::相同:
        ++counts.相同;
        break;
      case 开奖保存结果::冲突:
        ++counts.冲突;
        break;
      case 开奖保存结果::修正:
        ++counts.修正;
        break;
      case 开奖保存结果::平台源跳过:
        ++counts.跳过;
        break;
    }
  }
  return counts;
}

QString 数据库管理器::_当前时间文本() { return 时钟::本地时间文本(); }

QString 数据库管理器::_未来时间文本(int seconds) {
  return 时钟::格式化(时钟::本地时间().addSecs(std::max(1, seconds)));
}

void 数据库管理器::_记录数据变更(Connection& connection, const QString& 彩种代码,
                                 const QString& 期号, const QString& 变更类型,
                                 const QString& 时间文本) {
  Statement& insert = connection.prepare(k记录数据变更SQL);
  bind_texts(insert, {彩种代码, 期号, 变更类型, 时间文本.isEmpty() ? _当前时间文本() : 时间文本});
  insert.run();
}

void 数据库管理器::初始化数据库() const {
  会话([this](Connection& connection) {
    // Tables come first, then the migrations for older databases, then the default lotteries,
    // which are written into the finished tables.
    connection.exec(database_schema::SCHEMA_SQL);
    database_schema::apply_legacy_schema_migrations(connection);
    if (m_config.是否写入默认彩种) {
      database_schema::write_default_lottery_config(connection, _当前时间文本());
    }
  });
}

void 数据库管理器::确保数据库已初始化() const {
  static std::mutex mutex;
  static QSet<QString> done;
  const QString key = QFileInfo(m_path).absoluteFilePath();
  // The lock is held through the initialisation, so a second thread waits until the schema is
  // there. The path is noted only afterwards; a failure leaves it out and the next call tries
  // again. The absolute path lets managers given a relative and an absolute path to one file share
  // the entry.
  std::lock_guard lock(mutex);
  if (done.contains(key)) {
    return;
  }
  初始化数据库();
  done.insert(key);
}

// ---- Saving ----

开奖保存结果 数据库管理器::保存开奖记录(const 标准开奖记录& 记录,
                                        冲突处理策略 conflict_policy) const {
  return 批量保存({记录}, true, conflict_policy, 开奖写入来源::普通来源).front();
}

std::vector<开奖保存结果> 数据库管理器::批量保存开奖记录(const std::vector<标准开奖记录>& 记录列表,
                                                         bool 相同记录是否更新来源,
                                                         冲突处理策略 conflict_policy,
                                                         const 取消令牌& cancel) const {
  return 批量保存(记录列表, 相同记录是否更新来源, conflict_policy, 开奖写入来源::普通来源, cancel);
}

std::vector<开奖保存结果> 数据库管理器::批量保存平台开奖记录(
    const std::vector<标准开奖记录>& 记录列表, bool 相同记录是否更新来源,
    冲突处理策略 conflict_policy) const {
  return 批量保存(记录列表, 相同记录是否更新来源, conflict_policy, 开奖写入来源::平台开奖日志);
}

std::vector<开奖保存结果> 数据库管理器::批量保存中心开奖记录(
    const std::vector<标准开奖记录>& 记录列表, bool 相同记录是否更新来源,
    冲突处理策略 conflict_policy, const 取消令牌& cancel) const {
  return 批量保存(记录列表, 相同记录是否更新来源, conflict_policy, 开奖写入来源::中心服务, cancel);
}

std::vector<开奖保存结果> 数据库管理器::批量保存(const std::vector<标准开奖记录>& records,
                                                 bool refresh_same, 冲突处理策略 policy,
                                                 开奖写入来源 provenance,
                                                 const 取消令牌& cancel) const {
  if (records.empty()) {
    return {};
  }
  return 会话(
      [&](Connection& connection) {
        // The context holds pointers to statements the connection owns, so it lives inside the
        // session and ends before the connection does.
        批量保存上下文 context;
        context.refresh_same = refresh_same;
        context.use_new = policy == 冲突处理策略::采用新数据;
        context.provenance = provenance;
        context.now = _当前时间文本();
        std::vector<开奖保存结果> outcomes;
        outcomes.reserve(records.size());
        for (const auto& record : records) {
          // Checked between records; the exception leaves the transaction, so records saved
          // earlier in this batch are dropped too.
          if (cancel.已取消()) {
            throw 任务已取消();
          }
          // One outcome for each record in input order, skipped ones included, so callers can pair
          // the lists by index.
          outcomes.push_back(保存开奖记录到连接(connection, record, context));
        }
        return outcomes;
      },
      事务方式::写入, cancel);
}

std::vector<开奖保存结果> 数据库管理器::预览批量保存开奖记录(
    const std::vector<标准开奖记录>& 记录列表, bool /*相同记录是否更新来源*/) const {
  if (记录列表.empty()) {
    return {};
  }
  // Answers as the 记录 policy would: a differing number shows as 冲突, not as 修正. The read
  // transaction gives one steady view of the database.
  return 会话([&](Connection& connection) { return 试存到连接(connection, 记录列表); },
              事务方式::读取);
}

// ---- Replacement and trimming ----

替换结果 数据库管理器::替换彩种开奖记录(const QString& 彩种代码,
                                        const std::vector<标准开奖记录>& 记录列表,
                                        const 取消令牌& cancel) const {
  const QString code = 必填彩种代码(彩种代码);
  if (auto skipped = 替换前检查(code, 记录列表)) {
    return *skipped;
  }
  const QString now = _当前时间文本();
  return 会话(
      [&](Connection& connection) { return 替换到连接(connection, code, 记录列表, now, cancel); },
      事务方式::写入, cancel);
}

// Dry run, decision, replacement: 是否替换 receives the outcomes, and a false answer returns them with
// 替换 left untouched.
数据库管理器::窗口试存替换结果 数据库管理器::试存后替换彩种开奖记录(
    const QString& 彩种代码, const std::vector<标准开奖记录>& 记录列表,
    const std::function<bool(const std::vector<开奖保存结果>&)>& 是否替换,
    const 取消令牌& cancel) const {
  const QString code = 必填彩种代码(彩种代码);
  if (cancel.已取消()) {
    throw 任务已取消();
  }
  窗口试存替换结果 result;
  if (记录列表.empty()) {
    // An empty window still asks the caller, and a yes deletes the lottery's draws without adding
    // any, unless a takeover skips it.
    if (是否替换(result.试存结果)) {
      result.替换 = 替换彩种开奖记录(code, 记录列表, cancel);
    }
    return result;
  }
  // One connection, the two transactions of the two calls: its cache holds
  // the pages the dry run read when the replacement deletes them.
  Connection connection = 连接();
  // The shared never-cancelled token is recognised by its address and needs no hook. The returned
  // handle is held to the end of the method so that cancelling can interrupt either transaction.
  const auto interrupt =
      &cancel == &取消令牌::永不取消() ? nullptr : connection.在取消时中断(cancel);
  result.试存结果 = sqlite::in_transaction(connection, 事务方式::读取,
                                           [&](Connection& c) { return 试存到连接(c, 记录列表); });
  // The decision is made with no transaction open, so draws may be stored meanwhile; those newer
  // than the window are kept by 替换到连接.
  if (!是否替换(result.试存结果)) {
    return result;
  }
  if (auto skipped = 替换前检查(code, 记录列表)) {
    result.替换 = *skipped;
    return result;
  }
  if (cancel.已取消()) {
    throw 任务已取消();
  }
  const QString now = _当前时间文本();
  result.替换 = sqlite::in_transaction(connection, 事务方式::写入, [&](Connection& c) {
    return 替换到连接(c, code, 记录列表, now, cancel);
  });
  return result;
}

qint64 数据库管理器::裁剪彩种开奖记录(const QString& 彩种代码, qint64 保留期数) const {
  // 0 or a negative count keeps one draw, so a trim cannot empty the lottery.
  const qint64 keep = std::max<qint64>(1, 保留期数);
  const QString code = 必填彩种代码(彩种代码);
  return 会话([&](Connection& connection) {
    // CAST stops at the first character that is not a digit, so '20240101-005' and '20240101-006'
    // both rank as 20240101 and the issue text decides, 006 first. Only the first ?2 rows are
    // kept.
    Statement& remove = connection.prepare(
        "DELETE FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND id NOT IN ("
        "SELECT id FROM 标准开奖记录 WHERE 彩种代码 = ?1 "
        "ORDER BY CAST(期号 AS INTEGER) DESC, 期号 DESC LIMIT ?2)");
    remove.bind(1, code).bind(2, static_cast<std::int64_t>(keep));
    remove.run();
    const qint64 deleted = connection.changes();
    // Rows left from earlier deletions go too, whether or not this trim removed a draw.
    for (const char* table : {"数据变更日志", "数据冲突记录", "数据修正记录"}) {
      delete_orphan_rows(connection, table, code);
    }
    return deleted;
  });
}

std::optional<qint64> 数据库管理器::读取服务器开奖记录保留期数(const QString& 彩种代码) const {
  const auto row = 读取彩种配置(彩种代码.trimmed());
  // A lottery without a configuration or type falls under the high-frequency limit; no value means
  // keep everything, which needs both the type 低频 and the policy switch.
  QString type = row ? row->彩种类型.trimmed() : QString();
  if (type.isEmpty()) {
    type = QStringLiteral("未知");
  }
  const 数据保留策略& policy = m_config.保留策略;
  if (type == QStringLiteral("低频") && policy.服务器低频彩永久保留) {
    return std::nullopt;
  }
  return std::max<qint64>(1, policy.服务器高频彩最大开奖记录数);
}

std::map<QString, qint64> 数据库管理器::裁剪全部彩种开奖记录(std::optional<qint64> 保留期数) const {
  std::map<QString, qint64> result;
  for (const auto& row : 读取启用彩种配置()) {
    const QString code = row.彩种代码.trimmed();
    if (code.isEmpty()) {
      continue;
    }
    // A count passed in applies to low-frequency lotteries too, even where the policy would keep
    // them for good.
    const std::optional<qint64> keep = 保留期数
                                           ? std::optional<qint64>(std::max<qint64>(1, *保留期数))
                                           : 读取服务器开奖记录保留期数(code);
    if (!keep) {
      continue;
    }
    if (const qint64 deleted = 裁剪彩种开奖记录(code, *keep); deleted > 0) {
      result[code] = deleted;
    }
  }
  return result;
}

// ---- Configuration tables ----

void 数据库管理器::保存彩种配置(const QString& 彩种代码, const QString& 彩种名称,
                                const QString& 彩种类型, qint64 号码位数, qint64 开奖频率秒,
                                const QString& 来源备注) const {
  const QString now = _当前时间文本();
  会话([&](Connection& connection) {
    Statement& upsert = connection.prepare(database_schema::LOTTERY_CONFIG_UPSERT_SQL);
    upsert.bind(1, 彩种代码).bind(2, 彩种名称).bind(3, 彩种类型);
    upsert.bind(4, static_cast<std::int64_t>(号码位数))
        .bind(5, static_cast<std::int64_t>(开奖频率秒));
    upsert.bind(6, 来源备注).bind(7, now);
    upsert.run();
  });
}

void 数据库管理器::保存采集来源配置(const QString& 来源名称, const QString& 来源类型,
                                    const QString& 主线路, const QString& 备用线路, bool 是否启用,
                                    const QString& 备注) const {
  const QString now = _当前时间文本();
  会话([&](Connection& connection) {
    // ?7 fills both times on insert. The update list leaves out 创建时间, so a source saved again
    // keeps its first creation time.
    Statement& upsert = connection.prepare(
        "INSERT INTO 采集来源配置 (来源名称, 来源类型, 主线路, 备用线路, 是否启用, 备注, 创建时间, "
        "更新时间) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7) "
        "ON CONFLICT(来源名称) DO UPDATE SET 来源类型 = excluded.来源类型, 主线路 = "
        "excluded.主线路, "
        "备用线路 = excluded.备用线路, 是否启用 = excluded.是否启用, 备注 = excluded.备注, "
        "更新时间 = excluded.更新时间");
    upsert.bind(1, 来源名称).bind(2, 来源类型).bind(3, 主线路).bind(4, 备用线路);
    upsert.bind(5, 是否启用 ? 1 : 0).bind(6, 备注).bind(7, now);
    upsert.run();
  });
}

std::vector<彩种配置记录> 数据库管理器::读取启用彩种配置() const {
  return 读取彩种配置行(std::nullopt);
}

std::optional<彩种配置记录> 数据库管理器::读取彩种配置(const QString& 彩种代码) const {
  // Looked up by code, a disabled lottery is found as well; without a code only enabled ones are
  // read.
  auto rows = 读取彩种配置行(彩种代码);
  return rows.empty() ? std::nullopt : std::optional<彩种配置记录>(std::move(rows.front()));
}

std::vector<彩种配置记录> 数据库管理器::读取彩种配置行(const std::optional<QString>& code) const {
  return 会话(
      [&](Connection& connection) {
        Statement& select =
            connection.prepare(code ? "SELECT 彩种代码, 彩种名称, 彩种类型, 号码位数, 开奖频率秒, "
                                      "是否启用, 来源备注 FROM 彩种配置 "
                                      "WHERE 彩种代码 = ?1"
                                    : "SELECT 彩种代码, 彩种名称, 彩种类型, 号码位数, 开奖频率秒, "
                                      "是否启用, 来源备注 FROM 彩种配置 "
                                      "WHERE 是否启用 = 1 ORDER BY 彩种代码");
        if (code) {
          select.bind(1, *code);
        }
        std::vector<彩种配置记录> rows;
        while (select.step()) {
          rows.push_back(读取配置行(select));
        }
        select.reset();
        return rows;
      },
      事务方式::读取);
}
