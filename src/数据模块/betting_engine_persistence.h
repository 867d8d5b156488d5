#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QObject;

// The engine's side of its record files: when a save is due (one debounced
// save for a burst of changes), what the first save of a session does with
// the previous session's file, the checkpoint written after every save of a
// run, and what a start may take back from it. The engine owns the records
// and the states; this concern owns the flags and the files.
namespace betting_engine_persistence {

using betting_engine_records::BetRecord;
using betting_engine_records::SchemeRuntimeState;
using RecordPtr = std::shared_ptr<BetRecord>;
using SchemePtr = std::shared_ptr<betting_scheme::BettingScheme>;
using Records = std::vector<RecordPtr>;

inline constexpr int DEFAULT_SAVE_DELAY_MS = 500;

struct PersistenceOptions {
  bool record_persistence_enabled = false;
  QString record_dir;  // empty: the user data folder's record folder
  bool restore_records_on_start = false;
};

// What a save needs to know of the run for the checkpoint.
struct RunView {
  bool running = false;
  QString lottery_code;
  bool is_simulate = true;
  const std::vector<QString>* state_order = nullptr;
  const std::map<QString, SchemeRuntimeState>* states = nullptr;
  const std::map<QString, SchemePtr>* schemes = nullptr;
};

// The records of the latest file a session may take over.
struct SessionRecords {
  QString source;  // the file read
  Records kept;    // neither pending nor hidden, in file order
  int dropped_pending = 0;
  bool file_had_records = false;
};

class EngineRecordPersistence {
 public:
  // `context` runs the save timer; `save` is what the timer calls.
  EngineRecordPersistence(QObject* context, PersistenceOptions options, std::function<void()> save);

  bool enabled() const { return m_options.record_persistence_enabled; }
  bool restore_records_on_start() const { return m_options.restore_records_on_start; }
  const QString& record_dir() const { return m_dir; }
  bool dirty() const { return m_dirty; }
  bool has_saved_records() const { return m_session_has_saved; }
  void clear_archive_mark() { m_archive_pending = false; }

  // Marks the records dirty and starts the single-shot save timer unless it
  // already runs (a shorter request does not hurry a running one).
  void schedule_save(int delay_ms = DEFAULT_SAVE_DELAY_MS);
  // Writes the records now and the checkpoint after them while a run goes;
  // false when a write failed (the records stay dirty).
  bool save(const Records& records, const RunView& run);

  // The latest file's records as a session takes them; none without a file.
  std::optional<SessionRecords> read_latest_for_session() const;
  // After records were taken into the session: whether it counts as saved,
  // and the settled long contents released.
  void note_loaded(const Records& records, bool file_had_records);

  // Withdrawn and cleared records lose their detail file (inside the folder only).
  void delete_discarded_content_file(BetRecord& record) const;

  // Called by start over the fresh states: a real start deletes the
  // checkpoint; a checkpoint of another lottery or mode is deleted; each
  // enabled scheme whose fingerprint still matches gets its stored state, and
  // a checkpoint of which nothing applied is deleted. A file of another
  // format is no checkpoint and stays. The ids restored.
  std::set<QString> restore_checkpoint(std::map<QString, SchemeRuntimeState>& states,
                                       const std::map<QString, SchemePtr>& schemes,
                                       const QString& lottery_code, bool is_simulate);
  bool save_checkpoint(const RunView& run) const;
  void delete_checkpoint() const;

 private:
  QObject* m_context;
  PersistenceOptions m_options;
  QString m_dir;
  std::function<void()> m_save;
  bool m_dirty = false;
  bool m_session_has_saved = false;
  bool m_archive_pending = false;
  bool m_timer_running = false;
  long long m_timer_epoch = 0;
};

}  // namespace betting_engine_persistence
