#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The files of the smart-betting records: the session's records file, one
// detail file per long bet content beside it, and the runtime checkpoint of
// every scheme's strategy progress. Whole files are replaced through a
// temporary file; detail paths never leave the record folder. Read failures
// count as nothing there, write failures are logged and reported.
namespace betting_record_persistence {

using json = nlohmann::ordered_json;
using betting_engine_records::BetRecord;
using betting_engine_records::SchemeRuntimeState;
using betting_scheme::BettingScheme;

inline const QString LATEST_RECORDS_FILE_NAME = QStringLiteral("records_latest.json");
inline const QString RUNTIME_CHECKPOINT_FILE_NAME = QStringLiteral("runtime_state_latest.json");
inline const QString RECORDS_FORMAT = QStringLiteral("smart_betting_records_v2");
inline const QString RUNTIME_FORMAT = QStringLiteral("smart_betting_runtime_v1");

// 智能投注方案策略/投注记录 in the user data folder.
QString default_record_dir();

// The detail file's name: the record id reduced to letters and digits (any
// script), "-" and "_", plus ".txt"; an id with nothing left gets a fresh one.
QString record_content_file_name(BetRecord& record);
// Writes a content longer than the inline limit when its file is missing or
// of another size; the path relative to the folder, or none (inline).
std::optional<QString> write_record_content_detail_if_needed(const QString& record_dir,
                                                             BetRecord& record);
// A judging label longer than the inline limit goes beside the bet content,
// as "<name>.decision.txt" (a name no bet content file can have); its
// relative path, or none (inline).
std::optional<QString> write_decision_content_detail_if_needed(const QString& record_dir,
                                                               BetRecord& record);
// The text of a detail path inside the folder; none for "..", absolute
// paths, paths leading outside, unreadable files and invalid UTF-8.
std::optional<QString> load_record_content_detail(const QString& record_dir,
                                                  const QString& relative_path);
// Deletes a record's detail file inside the folder and makes it inline; false
// when the path leads outside or the file could not be deleted.
bool delete_record_content_detail(const QString& record_dir, BetRecord& record);

// One element of a records file; none when a value cannot be converted.
std::optional<BetRecord> bet_record_from_dict(const json& data, const QString& record_dir);
// The records of a file in file order, unreadable elements skipped.
// Every record of the answer has an id of its own (see give_unique_record_ids).
std::vector<BetRecord> load_records(const QString& file_path, const QString& record_dir);
// Gives a new id to each record whose id is empty or already taken by an
// earlier one; the number changed.
int give_unique_record_ids(std::vector<BetRecord>& records);
// records_latest.json when it exists, else the newest other records_*.json.
std::optional<QString> find_latest_record_file(const QString& record_dir);

// Renames the latest file to records_history_<YYYYmmdd_HHMMSS>[_n].json;
// the new name, or none when it could not be moved (then nothing may
// overwrite the latest file).
std::optional<QString> archive_latest_record_file(const QString& record_dir, const QDateTime& now);
// Writes the detail files and the whole records file; false (and logged)
// when the records file could not be written.
bool save_records_file(const QString& record_dir, std::vector<BetRecord>& records,
                       const QDateTime& saved_at);
// The same over records the engine holds by pointer (in session order).
bool save_records_file(const QString& record_dir, const std::vector<BetRecord*>& records,
                       const QDateTime& saved_at);
// A session's save: its first save archives an earlier session's latest
// file (clearing `archive_pending`); when that fails nothing is written, so
// the earlier records are never overwritten, and the save is due again.
bool save_session_records(const QString& record_dir, std::vector<BetRecord>& records,
                          const QDateTime& now, bool& archive_pending);
bool save_session_records(const QString& record_dir, const std::vector<BetRecord*>& records,
                          const QDateTime& now, bool& archive_pending);
// Deletes the latest records file and its temporary; false when one stayed.
bool delete_latest_record_file(const QString& record_dir);
// Judged records whose long content has its detail file keep only the
// preview in memory; how many were released.
int release_settled_record_contents(std::vector<BetRecord>& records);
int release_settled_record_contents(const std::vector<BetRecord*>& records);

// The checkpoint form of a state: every field but the four background ones.
json runtime_state_to_dict(const SchemeRuntimeState& state);
// Stored values over a fresh state, field by field; a value that does not
// convert keeps the fresh one; the background fields are cleared.
void restore_runtime_state_values(SchemeRuntimeState& state, const json& stored);
// SHA-256 of the scheme's execution contract (not its name, status or numbers).
QString scheme_runtime_fingerprint(const BettingScheme& scheme);

struct RuntimeCheckpoint {
  QString lottery_code;
  bool is_simulate = true;
  json schemes = json::object();  // scheme id → {"fingerprint", "state"}
};
json runtime_checkpoint_document(const RuntimeCheckpoint& checkpoint, const QDateTime& saved_at);
bool save_runtime_checkpoint(const QString& record_dir, const RuntimeCheckpoint& checkpoint,
                             const QDateTime& saved_at);
// None when missing, unreadable or of another format (such a file stays).
std::optional<RuntimeCheckpoint> load_runtime_checkpoint(const QString& record_dir);
bool delete_runtime_checkpoint(const QString& record_dir);

}  // namespace betting_record_persistence
