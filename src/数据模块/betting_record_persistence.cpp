/*
 * Keeps bet records and the running state of schemes on disk and reads them back. Saving moves
 * long number texts into detail files first and then writes one JSON ledger that refers to them;
 * loading reverses this, drops entries it cannot convert and makes the record ids unique. Once a
 * judged record has its detail file, its text in memory can be cut to a preview. A separate
 * checkpoint file holds the scheme states, with a fingerprint function to tell whether a scheme's
 * settings have changed. Saving can alter the records it is given, and the ledger and checkpoint
 * share one record directory.
 */
#include "数据模块/betting_record_persistence.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/betting_strategy_store.h"
#include "数据模块/betting_values.h"
#include "数据模块/project_paths.h"
#include "数据模块/scientific_betting_core.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <set>

namespace betting_record_persistence {

namespace betting_record_persistence_detail {

constexpr const char* kLogger = "betting_engine";
using betting_engine_records::ContentStorage;
using betting_engine_records::DrawStatus;
using betting_engine_records::PERSISTED_BET_CONTENT_INLINE_LIMIT;
using betting_values::member;
using betting_values::to_integer;
using betting_values::to_text;

std::string utf8(const QString& text) { return text.toStdString(); }

// Cuts five characters without looking at them, so the path must end in ".json". The two delete
// functions use it to find the temporary file beside the main one.
QString temporary_of(const QString& path) {
  return path.left(path.size() - 5) + QStringLiteral(".tmp");  // ".json" → ".tmp"
}

// The slash added to the root keeps a sibling such as "records2" from passing as part of
// "records". Cleaning the path first resolves ".." parts before the comparison; the directory
// itself does not count as inside.
bool inside(const QString& dir, const QString& path) {
  const QString root = QDir(dir).absolutePath();
  const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return full.startsWith(root + QLatin1Char('/'));
}

// An absent file counts as success, so a delete can be repeated without harm.
bool remove_if_present(const QString& path, const char* failure_text) {
  if (!QFileInfo::exists(path) || QFile::remove(path)) return true;
  获取日志器(kLogger)->warn(fmt::runtime(failure_text), path.toStdString());
  return false;
}

// A whole number of a stored record: the default when missing or null, else
// its integer; none when it does not convert.
std::optional<std::int64_t> whole(const json& data, const char* key, std::int64_t fallback) {
  const json& value = member(data, key);
  if (value.is_null()) return fallback;
  // An empty string is not a missing value: it gives none, and bet_record_from_dict then drops the
  // record instead of using the default.
  if (value.is_string() && value.get_ref<const std::string&>().empty()) return std::nullopt;
  return to_integer(value);
}

// A missing or null amount is zero, while text that is no number gives none and so rejects the
// whole record.
std::optional<Decimal> money(const json& data, const char* key) {
  const json& value = member(data, key);
  if (value.is_null()) return Decimal(0);
  if (value.is_string()) return Decimal::try_parse(to_text(value).trimmed());
  return betting_values::to_decimal(value);
}

// Written in place of a file of another size only: an unchanged content is never rewritten.
std::optional<QString> write_detail(const QString& record_dir, const QString& relative,
                                    const QString& content) {
  const QString path = record_dir + QLatin1Char('/') + relative;
  const QByteArray bytes = content.toUtf8();
  // The sizes compared are UTF-8 byte counts. The length of the QString would not do, as it counts
  // UTF-16 units and differs for text outside ASCII. Skipping the write matters because every
  // ledger save comes through here for each long content.
  if (QFileInfo(path).exists() && QFileInfo(path).size() == bytes.size()) return relative;
  QString error;
  if (!json_file::write_bytes_atomic(path, bytes, &error)) {
    获取日志器(kLogger)->warn("保存智能投注号码详情失败：{}，原因={}", path.toStdString(),
                              error.toStdString());
    return std::nullopt;
  }
  return relative;
}

// The pointers refer to the vector's own elements and become invalid if it reallocates. The
// overloads that use this pass the list straight on and do not keep it.
std::vector<BetRecord*> pointers(std::vector<BetRecord>& records) {
  std::vector<BetRecord*> list;
  list.reserve(records.size());
  for (BetRecord& record : records) list.push_back(&record);
  return list;
}

json integers_json(const std::vector<std::int64_t>& values) {
  json list = json::array();
  for (const auto value : values) list.push_back(value);
  return list;
}

}  // namespace betting_record_persistence_detail

using namespace betting_record_persistence_detail;

QString default_record_dir() {
  return project_paths::get_user_data_dir() + QStringLiteral("/智能投注方案策略/投注记录");
}

// Keeping just letters, digits, "-" and "_" means an id cannot bring a path separator or a dot
// into the name: "ab/12" becomes "ab12.txt". If nothing remains, the record itself receives a new
// id, which is why it is passed as non-const.
QString record_content_file_name(BetRecord& record) {
  QString stem;
  for (const QChar c : record.record_id) {
    if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) stem += c;
  }
  if (stem.isEmpty()) {
    record.record_id = betting_engine_records::new_record_id();
    stem = record.record_id;
  }
  return stem + QStringLiteral(".txt");
}

// None has two meanings here: the content is within the inline limit, or its file could not be
// written. Failures are logged by write_detail, and the caller treats both cases alike. A content
// of exactly the limit stays inline.
std::optional<QString> write_record_content_detail_if_needed(const QString& record_dir,
                                                             BetRecord& record) {
  if (record.bet_content.size() <= PERSISTED_BET_CONTENT_INLINE_LIMIT) return std::nullopt;
  return write_detail(record_dir,
                      betting_engine_records::BET_CONTENT_DETAIL_DIR_NAME + QLatin1Char('/') +
                          record_content_file_name(record),
                      record.bet_content);
}

std::optional<QString> write_decision_content_detail_if_needed(const QString& record_dir,
                                                               BetRecord& record) {
  if (record.decision_content.size() <= PERSISTED_BET_CONTENT_INLINE_LIMIT) return std::nullopt;
  QString name = record_content_file_name(record);
  // Inserts before the four characters of ".txt", so "ab12.txt" becomes "ab12.decision.txt" and
  // the two texts of one record do not overwrite each other.
  name.insert(name.size() - 4, QStringLiteral(".decision"));
  return write_detail(record_dir,
                      betting_engine_records::BET_CONTENT_DETAIL_DIR_NAME + QLatin1Char('/') + name,
                      record.decision_content);
}

// The path comes from a stored record, so it has to be relative, free of ".." parts and inside the
// record directory. A refused path, a file that does not open and invalid UTF-8 all give none;
// bet_record_from_dict then falls back on the text held in the ledger.
std::optional<QString> load_record_content_detail(const QString& record_dir,
                                                  const QString& relative_path) {
  QString relative = relative_path;
  // Done before the split below, so that a path written with backslashes, such as "a\..\b", is
  // also divided into its parts and its ".." is found.
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  relative = relative.trimmed();
  if (relative.isEmpty() || QDir::isAbsolutePath(relative) ||
      relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
    return std::nullopt;
  }
  const QString path = record_dir + QLatin1Char('/') + relative;
  if (!inside(record_dir, path)) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  auto decoder = QStringDecoder(QStringDecoder::Utf8);
  // The decoder's call returns a lazy object, and assigning it to a QString is what runs the
  // decoding. With `auto` here, hasError would be asked before anything had been decoded.
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// The record forgets its file only after the file is gone. On a failed or refused delete the path
// and storage stay as they were, so the call can be tried again. A record without a detail file
// needs no work and succeeds.
bool delete_record_content_detail(const QString& record_dir, BetRecord& record) {
  if (record.bet_content_file.isEmpty()) return true;
  const QString path = record_dir + QLatin1Char('/') + record.bet_content_file;
  if (!inside(record_dir, path)) {
    获取日志器(kLogger)->warn("拒绝删除投注记录目录外的候选详情文件。");
    return false;
  }
  if (!remove_if_present(path, "删除已撤回候选投注详情失败：{}")) return false;
  record.bet_content_file.clear();
  record.bet_content_storage = ContentStorage::Inline;
  return true;
}

// Builds a record from one ledger entry, or gives none if it is not an object, has an unknown draw
// status or holds a number that does not convert. Missing fields take defaults instead, so entries
// with fewer keys still load. Detail files are read from `record_dir`, and a file that cannot be
// read does not reject the record.
std::optional<BetRecord> bet_record_from_dict(const json& data, const QString& record_dir) {
  if (!data.is_object()) return std::nullopt;
  BetRecord record;
  const auto text = [&](const char* key) { return to_text(member(data, key)); };
  record.record_id = text("record_id");
  record.scheme_id = text("scheme_id");
  record.scheme_name = text("scheme_name");
  record.play_name = text("play_name");
  record.lottery_code = text("lottery_code");
  record.issue_number = text("issue_number");
  record.bet_time = text("bet_time");
  record.draw_number = text("draw_number");
  record.remark = text("remark");
  record.multiplier_adjustment = text("multiplier_adjustment");
  record.decision_content = text("decision_content");
  record.decision_template_id = text("decision_template_id");
  record.platform_execution_id = text("platform_execution_id");
  record.platform_id = text("platform_id");
  record.platform_account_fingerprint = text("platform_account_fingerprint");
  record.bet_content_file = text("bet_content_file");

  const json& status = member(data, "draw_status");
  // A missing status means not drawn yet, but an unknown one rejects the record, since treating it
  // as undrawn would present it as still open.
  if (status.is_null()) {
    record.draw_status = DrawStatus::未开奖;
  } else {
    const auto known = betting_engine_records::draw_status_from_text(to_text(status));
    if (!known) return std::nullopt;
    record.draw_status = *known;
  }

  const auto bet_count = whole(data, "bet_count", 1);
  const auto multiplier = whole(data, "multiplier", 1);
  const auto round_number = whole(data, "round_number", 1);
  const auto miss = whole(data, "consecutive_miss", 0);
  const auto hit = whole(data, "consecutive_hit", 0);
  // These defaults follow values read just above: with a multiplier of 3 and no
  // strategy_multiplier, the strategy multiplier is 3, and a missing maximum streak starts from
  // the current streak. The value_or calls merely avoid reading an empty optional; a failed source
  // still rejects the record below.
  const auto strategy = whole(data, "strategy_multiplier", multiplier.value_or(1));
  const auto max_miss = whole(data, "max_consecutive_miss", miss.value_or(0));
  const auto max_hit = whole(data, "max_consecutive_hit", hit.value_or(0));
  const json& star = member(data, "decision_star_level");
  // A star level that does not count as true becomes 0 without conversion, so just a truthy value
  // that fails to convert can reject the record.
  const auto star_level =
      betting_values::truthy(star) ? to_integer(star) : std::optional<std::int64_t>(0);
  const auto amount = money(data, "bet_amount");
  const auto profit = money(data, "profit_loss");
  const auto scheme_profit = money(data, "scheme_profit_loss");
  // One unreadable number drops the whole record. Filling in a default here would put a wrong
  // amount or streak into the history without any sign of it.
  if (!bet_count || !multiplier || !round_number || !miss || !hit || !strategy || !max_miss ||
      !max_hit || !star_level || !amount || !profit || !scheme_profit) {
    return std::nullopt;
  }
  record.bet_count = *bet_count;
  record.multiplier = *multiplier;
  record.round_number = *round_number;
  record.consecutive_miss = *miss;
  record.consecutive_hit = *hit;
  record.strategy_multiplier = *strategy;
  record.max_consecutive_miss = *max_miss;
  record.max_consecutive_hit = *max_hit;
  record.decision_star_level = *star_level;
  record.bet_amount = *amount;
  record.profit_loss = *profit;
  record.scheme_profit_loss = *scheme_profit;

  // When save_records_file writes a decision file it leaves a preview under "decision_content", so
  // the file's text has to win. If the file is unreadable or empty, the stored text read earlier
  // stays.
  if (const QString decision_file = text("decision_content_file"); !decision_file.isEmpty()) {
    const auto decision = load_record_content_detail(record_dir, decision_file);
    if (decision && !decision->isEmpty()) record.decision_content = *decision;
  }
  const auto detail = record.bet_content_file.isEmpty()
                          ? std::nullopt
                          : load_record_content_detail(record_dir, record.bet_content_file);
  // The same order as for the decision: a non-empty detail file first, then the text in the
  // ledger.
  record.bet_content = detail && !detail->isEmpty() ? *detail : text("bet_content");
  // If the stored storage word is not recognised, the presence of a file path decides.
  record.bet_content_storage =
      betting_engine_records::content_storage_from_text(text("bet_content_storage"))
          .value_or(record.bet_content_file.isEmpty() ? ContentStorage::Inline
                                                      : ContentStorage::DetailFile);

  const json& positions = member(data, "decision_position_indices");
  if (positions.is_array()) {
    for (const json& entry : positions) {
      QString digits = to_text(entry);
      while (digits.startsWith(QLatin1Char('-'))) digits.remove(0, 1);
      bool ok = !digits.isEmpty();
      // isDigit also accepts digits of other scripts; the bound of 128 leaves just 0 to 9.
      for (const QChar c : digits) ok = ok && c.isDigit() && c.unicode() < 128;
      if (ok) record.decision_position_indices.push_back(digits.toInt());
    }
  }
  // "mode" is consulted when "bet_mode" is missing or null.
  const json& mode = member(data, "bet_mode");
  record.bet_mode = betting_engine_records::bet_mode_from_text(
      to_text(mode.is_null() ? member(data, "mode") : mode));
  record.hidden_from_display = betting_values::truthy(member(data, "hidden_from_display"));
  return record;
}

// An unreadable file, a document without a record list and an empty ledger all give an empty
// vector, so the caller cannot tell them apart from the result. Entries that do not convert are
// skipped and the others keep their order.
std::vector<BetRecord> load_records(const QString& file_path, const QString& record_dir) {
  const auto read = json_file::read(file_path);
  std::vector<BetRecord> records;
  if (read.状态 != json_file::读取状态::正常 || !read.值.is_object()) return records;
  const json& list = member(read.值, "records");
  if (!list.is_array()) return records;
  for (const json& element : list) {
    if (auto record = bet_record_from_dict(element, record_dir)) records.push_back(*record);
  }
  give_unique_record_ids(records);
  return records;
}

int give_unique_record_ids(std::vector<BetRecord>& records) {
  // Older or hand-edited files may miss an id or repeat one; the metrics and
  // every later call name a record by it, so each gets one of its own.
  std::set<QString> seen;
  int given = 0;
  for (BetRecord& record : records) {
    // The first record with an id keeps it. For the ids "a", "a" and "", the first stays, the
    // other two get new ones and the result is 2. Blanks around an id are ignored in the
    // comparison, so " a" repeats "a".
    const QString id = record.record_id.trimmed();
    if (!id.isEmpty() && seen.insert(id).second) continue;
    do {
      // New ids also go into `seen`, so neither a later new id nor a later stored one can repeat
      // them.
      record.record_id = betting_engine_records::new_record_id();
    } while (!seen.insert(record.record_id).second);
    ++given;
  }
  return given;
}

// The latest ledger wins whenever it exists. Otherwise the most recently modified file matching
// "records_*.json" is taken, which includes the archives made by archive_latest_record_file.
std::optional<QString> find_latest_record_file(const QString& record_dir) {
  const QDir dir(record_dir);
  if (!dir.exists()) return std::nullopt;
  const QString latest = dir.filePath(LATEST_RECORDS_FILE_NAME);
  if (QFileInfo(latest).isFile()) return latest;
  const QFileInfoList others =
      dir.entryInfoList({QStringLiteral("records_*.json")}, QDir::Files, QDir::Time);
  if (others.isEmpty()) return std::nullopt;
  return others.front().absoluteFilePath();
}

// Moves the ledger aside by renaming, so on failure it remains under its usual name. Detail files
// are not moved.
std::optional<QString> archive_latest_record_file(const QString& record_dir, const QDateTime& now) {
  const QDir dir(record_dir);
  const QString latest = dir.filePath(LATEST_RECORDS_FILE_NAME);
  const QString stem =
      QStringLiteral("records_history_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
  QString target = dir.filePath(stem + QStringLiteral(".json"));
  // Two archives within the same second would share a name, and QFile::rename refuses an existing
  // target; the second therefore gets "_1", the next "_2".
  for (int n = 1; QFileInfo::exists(target); ++n) {
    target = dir.filePath(stem + QStringLiteral("_%1.json").arg(n));
  }
  if (!QFile::rename(latest, target)) {
    获取日志器(kLogger)->warn("归档智能投注旧账本失败：{}", latest.toStdString());
    return std::nullopt;
  }
  获取日志器(kLogger)->info("智能投注旧账本已归档：{}", target.toStdString());
  return target;
}

bool save_records_file(const QString& record_dir, std::vector<BetRecord>& records,
                       const QDateTime& saved_at) {
  return save_records_file(record_dir, pointers(records), saved_at);
}

// Detail files are written before the ledger that names them, so a stop in between leaves an
// unreferenced file and not a reference to one that was never written. The records are changed
// along the way: path and storage are updated, and a record without a usable id gets one. Those
// changes remain even if the ledger write fails.
bool save_records_file(const QString& record_dir, const std::vector<BetRecord*>& records,
                       const QDateTime& saved_at) {
  json list = json::array();
  for (BetRecord* entry : records) {
    BetRecord& record = *entry;
    const auto detail = write_record_content_detail_if_needed(record_dir, record);
    if (detail) {
      record.bet_content_file = *detail;
      record.bet_content_storage = ContentStorage::DetailFile;
    } else if (record.bet_content_file.isEmpty()) {
      // Reached when no detail was written and no path is known. A record with a path must keep
      // it: after release_settled_record_contents its text in memory is a preview, and the path is
      // what still leads to the full numbers.
      record.bet_content_storage = ContentStorage::Inline;
    }
    json data = record.to_persistence_dict(detail.value_or(QString()));
    // The preview replaces the decision text in the JSON just when the full text is in its file.
    // The record in memory keeps the full decision either way.
    if (const auto decision = write_decision_content_detail_if_needed(record_dir, record)) {
      data["decision_content"] =
          utf8(BetRecord::content_preview(record.decision_content, record.bet_count));
      data["decision_content_file"] = utf8(*decision);
    }
    list.push_back(std::move(data));
  }
  json document = json::object();
  document["saved_at"] = utf8(时钟::本地时间戳文本(saved_at));
  document["format"] = utf8(RECORDS_FORMAT);
  document["records"] = std::move(list);
  const QString path = QDir(record_dir).filePath(LATEST_RECORDS_FILE_NAME);
  QString error;
  if (!json_file::write_atomic(path, document, &error)) {
    获取日志器(kLogger)->warn("保存智能投注记录失败：{}", error.toStdString());
    return false;
  }
  return true;
}

bool save_session_records(const QString& record_dir, std::vector<BetRecord>& records,
                          const QDateTime& now, bool& archive_pending) {
  return save_session_records(record_dir, pointers(records), now, archive_pending);
}

// While `archive_pending` is set, the ledger on disk belongs to earlier records and must be moved
// aside before this save replaces it. If archiving fails, nothing is written and the flag stays
// set, so the next save tries again. With no ledger on disk there is nothing to archive. Once
// cleared, the flag stays cleared even if the save itself fails.
bool save_session_records(const QString& record_dir, const std::vector<BetRecord*>& records,
                          const QDateTime& now, bool& archive_pending) {
  if (archive_pending) {
    if (QFileInfo::exists(QDir(record_dir).filePath(LATEST_RECORDS_FILE_NAME)) &&
        !archive_latest_record_file(record_dir, now)) {
      return false;
    }
    archive_pending = false;
  }
  return save_records_file(record_dir, records, now);
}

bool delete_latest_record_file(const QString& record_dir) {
  const QString path = QDir(record_dir).filePath(LATEST_RECORDS_FILE_NAME);
  const bool latest = remove_if_present(path, "删除智能投注记录文件失败：{}");
  // Both removals run before their results are combined, so a failure on the first file does not
  // leave the second untried.
  const bool temporary = remove_if_present(temporary_of(path), "删除智能投注记录文件失败：{}");
  return latest && temporary;
}

int release_settled_record_contents(std::vector<BetRecord>& records) {
  return release_settled_record_contents(pointers(records));
}

// Cuts the text of judged records down to a preview to free memory. Call it after a save, since
// saving is what writes the detail file and sets its path; without a path the text in memory may
// be the one full copy, and the record is skipped.
int release_settled_record_contents(const std::vector<BetRecord*>& records) {
  int released = 0;
  for (BetRecord* entry : records) {
    BetRecord& record = *entry;
    // An unjudged record still needs its complete numbers to be compared with the draw. Texts
    // within the inline limit are left alone, having little to free.
    if (!betting_engine_records::is_judged(record.draw_status) ||
        record.bet_content_file.isEmpty() ||
        record.bet_content.size() <= PERSISTED_BET_CONTENT_INLINE_LIMIT) {
      continue;
    }
    // From here on `bet_content` is for display; code that needs the full numbers has to read them
    // through load_record_content_detail.
    record.bet_content = BetRecord::content_preview(record.bet_content, record.bet_count);
    record.bet_content_storage = ContentStorage::DetailFile;
    ++released;
  }
  if (released > 0) {
    获取日志器(kLogger)->info("智能投注已释放 {} 条已结算大号码包内存", released);
  }
  return released;
}

// The keys here and in restore_runtime_state_values have to match, so a new field needs an entry
// in both. Amounts are written as decimal text and parsed from text again, which avoids rounding
// through a floating-point number. The pending refresh fields are left out on purpose of the
// restore, which resets them.
json runtime_state_to_dict(const SchemeRuntimeState& s) {
  json rules = json::array();
  for (const auto& rule : s.advanced_rules) {
    rules.push_back({{"round_no", rule.round_no},
                     {"multiplier", rule.multiplier},
                     {"hit_jump", rule.hit_jump},
                     {"miss_jump", rule.miss_jump}});
  }
  json rows = json::array();
  for (const auto& row : s.push_static_rows) {
    rows.push_back({{"sequence", row.sequence},
                    {"wave", row.wave},
                    {"wave_period", row.wave_period},
                    {"multiplier", row.multiplier}});
  }
  json positions = json::array();
  for (const int index : s.position_indices) positions.push_back(index);
  return json{{"scheme_id", utf8(s.scheme_id)},
              {"current_round", s.current_round},
              {"current_multiplier", s.current_multiplier},
              {"consecutive_miss", s.consecutive_miss},
              {"consecutive_hit", s.consecutive_hit},
              {"cycle_hit_count", s.cycle_hit_count},
              {"cycle_miss_count", s.cycle_miss_count},
              {"max_consecutive_miss", s.max_consecutive_miss},
              {"max_consecutive_hit", s.max_consecutive_hit},
              {"cumulative_cost", s.cumulative_cost.to_string()},
              {"cumulative_profit", s.cumulative_profit.to_string()},
              {"cycle_profit", s.cycle_profit.to_string()},
              {"last_bet_issue", utf8(s.last_bet_issue)},
              {"last_draw_issue", utf8(s.last_draw_issue)},
              {"is_active", s.is_active},
              {"pause_reason", utf8(s.pause_reason)},
              {"position_indices", positions},
              {"template_id", utf8(s.template_id)},
              {"star_level", s.star_level},
              {"current_cycle", s.current_cycle},
              {"current_numbers", utf8(s.current_numbers)},
              {"plan_period", s.plan_period},
              {"multiplier_table", integers_json(s.multiplier_table)},
              {"advanced_rules", rules},
              {"advanced_current_round", s.advanced_current_round},
              {"fibonacci_index", s.fibonacci_index},
              {"push_static_rows", rows},
              {"middle_hit_count", s.middle_hit_count},
              {"middle_miss_count", s.middle_miss_count},
              {"middle_completed", s.middle_completed},
              {"mn_hit_count", s.mn_hit_count},
              {"mn_completed", s.mn_completed},
              {"mn_total_periods", s.mn_total_periods},
              {"layered_stage", s.layered_stage},
              {"layered_group", s.layered_group},
              {"layered_group_period", s.layered_group_period},
              {"layered_hit_count", s.layered_hit_count},
              {"layered_miss_count", s.layered_miss_count},
              {"layered_completed", s.layered_completed},
              {"layered_target_success_groups", s.layered_target_success_groups},
              {"push_wave_stage", s.push_wave_stage},
              {"push_wave_wave_period", s.push_wave_wave_period},
              {"push_wave_consecutive_hits", s.push_wave_consecutive_hits},
              {"push_wave_failed_waves", s.push_wave_failed_waves},
              {"push_wave_completed", s.push_wave_completed},
              {"push_wave_rollover_amount", s.push_wave_rollover_amount.to_string()},
              {"hit_rate_hit_count", s.hit_rate_hit_count},
              {"hit_rate_completed", s.hit_rate_completed},
              {"hit_rate_cycle_profit", s.hit_rate_cycle_profit.to_string()}};
}

// Lays stored values over a state the caller has already filled. A scalar that is missing or null
// leaves its field untouched, as does a number that does not convert, so a checkpoint with fewer
// keys still restores the rest. The caller therefore has to set sensible starting values first.
void restore_runtime_state_values(SchemeRuntimeState& s, const json& stored) {
  const auto integer = [&](const char* key, std::int64_t& field) {
    const json& value = member(stored, key);
    if (value.is_null()) return;
    if (const auto number = to_integer(value)) field = *number;
  };
  const auto decimal = [&](const char* key, Decimal& field) {
    const json& value = member(stored, key);
    if (value.is_null()) return;
    if (const auto number = Decimal::try_parse(to_text(value).trimmed())) field = *number;
  };
  const auto text = [&](const char* key, QString& field) {
    const json& value = member(stored, key);
    if (!value.is_null()) field = to_text(value);
  };
  const auto flag = [&](const char* key, bool& field) {
    const json& value = member(stored, key);
    if (!value.is_null()) field = betting_values::truthy(value);
  };
  text("scheme_id", s.scheme_id);
  integer("current_round", s.current_round);
  integer("current_multiplier", s.current_multiplier);
  integer("consecutive_miss", s.consecutive_miss);
  integer("consecutive_hit", s.consecutive_hit);
  integer("cycle_hit_count", s.cycle_hit_count);
  integer("cycle_miss_count", s.cycle_miss_count);
  integer("max_consecutive_miss", s.max_consecutive_miss);
  integer("max_consecutive_hit", s.max_consecutive_hit);
  decimal("cumulative_cost", s.cumulative_cost);
  decimal("cumulative_profit", s.cumulative_profit);
  decimal("cycle_profit", s.cycle_profit);
  text("last_bet_issue", s.last_bet_issue);
  text("last_draw_issue", s.last_draw_issue);
  flag("is_active", s.is_active);
  text("pause_reason", s.pause_reason);
  // A stored array replaces the whole list, so an empty one clears it; anything that is not an
  // array keeps the current list. Entries that do not convert are left out: [0, "x", 2] gives 0
  // and 2.
  if (const json& list = member(stored, "position_indices"); list.is_array()) {
    std::vector<int> positions;
    for (const json& entry : list) {
      if (const auto index = to_integer(entry)) positions.push_back(static_cast<int>(*index));
    }
    s.position_indices = positions;
  }
  text("template_id", s.template_id);
  integer("star_level", s.star_level);
  integer("current_cycle", s.current_cycle);
  text("current_numbers", s.current_numbers);
  integer("plan_period", s.plan_period);
  if (const json& list = member(stored, "multiplier_table"); list.is_array()) {
    std::vector<std::int64_t> table;
    for (const json& entry : list) {
      if (const auto value = to_integer(entry)) table.push_back(*value);
    }
    s.multiplier_table = table;
  }
  if (const json& list = member(stored, "advanced_rules"); list.is_array()) {
    std::vector<betting_engine_records::AdvancedRuntimeRule> rules;
    for (const json& entry : list) {
      betting_engine_records::AdvancedRuntimeRule rule;
      // Unlike the plain number lists, a rule with an unreadable field is kept and that field
      // takes the struct's default. The rules therefore keep their number and order, which matters
      // when they are reached by position.
      rule.round_no = to_integer(member(entry, "round_no")).value_or(rule.round_no);
      rule.multiplier = to_integer(member(entry, "multiplier")).value_or(rule.multiplier);
      rule.hit_jump = to_integer(member(entry, "hit_jump")).value_or(rule.hit_jump);
      rule.miss_jump = to_integer(member(entry, "miss_jump")).value_or(rule.miss_jump);
      rules.push_back(rule);
    }
    s.advanced_rules = rules;
  }
  integer("advanced_current_round", s.advanced_current_round);
  integer("fibonacci_index", s.fibonacci_index);
  if (const json& list = member(stored, "push_static_rows"); list.is_array()) {
    std::vector<betting_engine_records::PushStaticRow> rows;
    for (const json& entry : list) {
      betting_engine_records::PushStaticRow row;
      // Handled like the advanced rules: a bad field falls back to its default and the row stays
      // in place.
      row.sequence = to_integer(member(entry, "sequence")).value_or(row.sequence);
      row.wave = to_integer(member(entry, "wave")).value_or(row.wave);
      row.wave_period = to_integer(member(entry, "wave_period")).value_or(row.wave_period);
      row.multiplier = to_integer(member(entry, "multiplier")).value_or(row.multiplier);
      rows.push_back(row);
    }
    s.push_static_rows = rows;
  }
  integer("middle_hit_count", s.middle_hit_count);
  integer("middle_miss_count", s.middle_miss_count);
  integer("middle_completed", s.middle_completed);
  integer("mn_hit_count", s.mn_hit_count);
  integer("mn_completed", s.mn_completed);
  integer("mn_total_periods", s.mn_total_periods);
  integer("layered_stage", s.layered_stage);
  integer("layered_group", s.layered_group);
  integer("layered_group_period", s.layered_group_period);
  integer("layered_hit_count", s.layered_hit_count);
  integer("layered_miss_count", s.layered_miss_count);
  integer("layered_completed", s.layered_completed);
  integer("layered_target_success_groups", s.layered_target_success_groups);
  integer("push_wave_stage", s.push_wave_stage);
  integer("push_wave_wave_period", s.push_wave_wave_period);
  integer("push_wave_consecutive_hits", s.push_wave_consecutive_hits);
  integer("push_wave_failed_waves", s.push_wave_failed_waves);
  integer("push_wave_completed", s.push_wave_completed);
  decimal("push_wave_rollover_amount", s.push_wave_rollover_amount);
  integer("hit_rate_hit_count", s.hit_rate_hit_count);
  integer("hit_rate_completed", s.hit_rate_completed);
  decimal("hit_rate_cycle_profit", s.hit_rate_cycle_profit);
  // These fields are not part of the stored state, so whatever `s` held before would belong to a
  // refresh unrelated to the restored position. Clearing all four together keeps a stale issue or
  // token from being matched later.
  s.pending_number_refresh = false;
  s.pending_bet_issue.clear();
  s.pending_number_refresh_token.clear();
  s.number_refresh_retry_count = 0;
}

// Hashes the settings that define how a scheme runs, so two equal results mean the same listed
// settings. The betting method and the number change rule are normalised first; spellings that
// normalise alike do not count as a change.
QString scheme_runtime_fingerprint(const BettingScheme& scheme) {
  json positions = json::array();
  for (const int index : scheme.position_index_list) positions.push_back(index);
  // Key names and value forms feed the hash too. Renaming a key, adding one or writing an amount
  // differently changes the fingerprint, and values stored earlier would then no longer match.
  // Risk limits are included even when switched off: raising max_capital from 100 to 200 changes
  // this document although its switch is false.
  const json contract{
      {"scheme_id", utf8(scheme.scheme_id)},
      {"lottery_code", utf8(scheme.lottery_code)},
      {"play_name", utf8(scheme.play_name)},
      {"star_level", scheme.star_level},
      {"template_id", utf8(scheme.template_id)},
      {"position_index_list", positions},
      {"amount_mode", utf8(scheme.amount_mode)},
      {"custom_amount", scheme.custom_amount.to_string()},
      {"odds_prize", scheme.odds_prize.to_string()},
      {"formula_bet_count", scheme.formula_bet_count()},
      {"betting_method",
       utf8(scientific_betting_core::normalize_scientific_method(scheme.betting_method))},
      {"betting_params", scheme.betting_params},
      {"saved_strategy_id", utf8(scheme.saved_strategy_id)},
      {"saved_strategy_version", scheme.saved_strategy_version},
      {"saved_strategy_hash", utf8(scheme.saved_strategy_hash)},
      {"number_change_rule",
       utf8(betting_scheme::normalize_number_change_rule(json(utf8(scheme.number_change_rule))))},
      {"number_change_periods", scheme.number_change_periods},
      {"risk",
       {{"max_period", scheme.max_period},
        {"max_capital", scheme.max_capital.to_string()},
        {"stop_profit", scheme.stop_profit.to_string()},
        {"stop_loss", scheme.stop_loss.to_string()},
        {"max_consecutive_miss", scheme.max_consecutive_miss},
        {"math_stop", scheme.math_stop},
        {"enabled",
         {{"max_period", scheme.max_period_enabled},
          {"max_capital", scheme.max_capital_enabled},
          {"stop_profit", scheme.stop_profit_enabled},
          {"stop_loss", scheme.stop_loss_enabled},
          {"max_consecutive_miss", scheme.max_consecutive_miss_enabled}}}}}};
  return betting_strategy_store::content_hash(contract);
}

// `format` is what load_runtime_checkpoint tests before it reads anything else, so both must use
// the same constant. The scheme states go in as the caller supplied them.
json runtime_checkpoint_document(const RuntimeCheckpoint& checkpoint, const QDateTime& saved_at) {
  return json{{"format", utf8(RUNTIME_FORMAT)},
              {"saved_at", utf8(时钟::本地时间戳文本(saved_at))},
              {"lottery_code", utf8(checkpoint.lottery_code)},
              {"is_simulate", checkpoint.is_simulate},
              {"schemes", checkpoint.schemes}};
}

// One record directory has one checkpoint, and each save replaces the last. The lottery code and
// the simulation flag are stored with it so that a reader can tell which run it belongs to.
bool save_runtime_checkpoint(const QString& record_dir, const RuntimeCheckpoint& checkpoint,
                             const QDateTime& saved_at) {
  QString error;
  const QString path = QDir(record_dir).filePath(RUNTIME_CHECKPOINT_FILE_NAME);
  if (!json_file::write_atomic(path, runtime_checkpoint_document(checkpoint, saved_at), &error)) {
    获取日志器(kLogger)->warn("保存智能投注运行状态失败：{}", error.toStdString());
    return false;
  }
  return true;
}

// None covers a missing file, an unreadable one, a document that is no object and a foreign
// format. The shape of `schemes` is not tested here, so the caller has to check it before
// restoring states from it.
std::optional<RuntimeCheckpoint> load_runtime_checkpoint(const QString& record_dir) {
  const auto read = json_file::read(QDir(record_dir).filePath(RUNTIME_CHECKPOINT_FILE_NAME));
  if (read.状态 != json_file::读取状态::正常 || !read.值.is_object()) return std::nullopt;
  // Needs an exact match: a document in another layout is ignored as a whole and not restored in
  // part.
  if (to_text(member(read.值, "format")) != RUNTIME_FORMAT) return std::nullopt;
  RuntimeCheckpoint checkpoint;
  checkpoint.lottery_code = to_text(member(read.值, "lottery_code"));
  checkpoint.is_simulate = betting_values::truthy(member(read.值, "is_simulate"));
  checkpoint.schemes = member(read.值, "schemes");
  return checkpoint;
}

// Removes the checkpoint and its temporary file, trying both even if the first fails. True means
// neither is left, including when neither existed.
bool delete_runtime_checkpoint(const QString& record_dir) {
  const QString path = QDir(record_dir).filePath(RUNTIME_CHECKPOINT_FILE_NAME);
  const bool latest = remove_if_present(path, "清理智能投注运行状态失败：{}");
  const bool temporary = remove_if_present(temporary_of(path), "清理智能投注运行状态失败：{}");
  return latest && temporary;
}

}  // namespace betting_record_persistence
