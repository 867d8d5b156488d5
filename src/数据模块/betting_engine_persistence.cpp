/*
 * Keeps the engine's record file and run checkpoint in step with memory. A change arms one timer,
 * the timer calls back into the owner, and save() writes the records, releases settled contents
 * and then writes the checkpoint. At a start data flows the other way: read_latest_for_session()
 * filters the file, note_loaded() takes over its saved status, and restore_checkpoint() lays
 * stored states over the fresh ones. Work on the folder is skipped while persistence is disabled.
 */
#include "数据模块/betting_engine_persistence.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_record_persistence.h"
#include "数据模块/betting_values.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFileInfo>

namespace betting_engine_persistence {

namespace betting_engine_persistence_detail {

constexpr const char* kLogger = "betting_engine";

// Borrowed pointers, valid only while `records` holds its entries. Null entries are dropped, so a
// list of nothing but nulls counts as empty in save().
std::vector<BetRecord*> pointers(const Records& records) {
  std::vector<BetRecord*> list;
  list.reserve(records.size());
  for (const RecordPtr& record : records) {
    if (record) list.push_back(record.get());
  }
  return list;
}

}  // namespace betting_engine_persistence_detail

using namespace betting_engine_persistence_detail;
namespace files = betting_record_persistence;

// The folder is chosen from m_options, not from the `options` argument, which has been moved from
// by then; this relies on m_options being declared before m_dir. A blank folder name selects the
// default one.
EngineRecordPersistence::EngineRecordPersistence(QObject* context, PersistenceOptions options,
                                                 std::function<void()> save)
    : m_context(context),
      m_options(std::move(options)),
      m_dir(m_options.record_dir.trimmed().isEmpty() ? files::default_record_dir()
                                                     : m_options.record_dir),
      m_save(std::move(save)) {
  if (!enabled()) return;
  QDir().mkpath(m_dir);
  // A session that takes the file over continues it; any other session's
  // first save moves it aside first.
  m_archive_pending = !m_options.restore_records_on_start &&
                      QFileInfo::exists(QDir(m_dir).filePath(files::LATEST_RECORDS_FILE_NAME));
}

void EngineRecordPersistence::schedule_save(int delay_ms) {
  if (!enabled()) return;
  m_dirty = true;
  if (m_timer_running) return;
  m_timer_running = true;
  // Each armed timer carries its own number. Say one is armed as 1, save() raises the count to 2
  // and a new request arms 3: the callback holding 1 then does nothing and leaves the running flag
  // to timer 3.
  const long long epoch = ++m_timer_epoch;
  时钟::延后执行(m_context, std::max(0, delay_ms), [this, epoch] {
    if (epoch != m_timer_epoch) return;
    m_timer_running = false;
    if (m_dirty && m_save) m_save();
  });
}

bool EngineRecordPersistence::save(const Records& records, const RunView& run) {
  if (!enabled()) {
    m_dirty = false;
    return true;
  }
  ++m_timer_epoch;  // a save now makes the scheduled one needless
  m_timer_running = false;
  const std::vector<BetRecord*> list = pointers(records);
  if (list.empty()) {
    // Only a file this session wrote goes; archived history always stays.
    if (m_session_has_saved) files::delete_latest_record_file(m_dir);
    // Lowered so that a second empty save does not delete again.
    m_session_has_saved = false;
    m_dirty = false;
    return true;
  }
  QDir().mkpath(m_dir);
  if (!files::save_session_records(m_dir, list, 时钟::本地时间(), m_archive_pending)) {
    m_dirty = true;
    return false;
  }
  m_dirty = false;
  m_session_has_saved = true;
  // Contents are released only once the write has succeeded; the failure return above keeps them
  // in memory for the next try. The checkpoint comes last, so a failed record write leaves the
  // earlier checkpoint as it was.
  files::release_settled_record_contents(list);
  save_checkpoint(run);
  return true;
}

std::optional<SessionRecords> EngineRecordPersistence::read_latest_for_session() const {
  if (!enabled()) return std::nullopt;
  const std::optional<QString> latest = files::find_latest_record_file(m_dir);
  if (!latest) return std::nullopt;
  SessionRecords session;
  session.source = *latest;
  std::vector<BetRecord> loaded = files::load_records(*latest, m_dir);
  // Taken before filtering: a file holding only pending or hidden records still counts as having
  // had some.
  session.file_had_records = !loaded.empty();
  for (BetRecord& record : loaded) {
    // Tested before the hidden flag, so a record that is both pending and hidden is counted as
    // dropped.
    if (record.is_pending()) {
      ++session.dropped_pending;
      continue;
    }
    if (record.hidden_from_display) continue;
    session.kept.push_back(std::make_shared<BetRecord>(std::move(record)));
  }
  return session;
}

// Raising the flag makes the loaded file this session's own, so a later save with no records
// deletes it. The flag is only raised here: an empty file leaves it as it was.
void EngineRecordPersistence::note_loaded(const Records& records, bool file_had_records) {
  if (file_had_records) m_session_has_saved = true;
  const std::vector<BetRecord*> list = pointers(records);
  files::release_settled_record_contents(list);
}

void EngineRecordPersistence::delete_discarded_content_file(BetRecord& record) const {
  if (enabled()) files::delete_record_content_detail(m_dir, record);
}

std::set<QString> EngineRecordPersistence::restore_checkpoint(
    std::map<QString, SchemeRuntimeState>& states, const std::map<QString, SchemePtr>& schemes,
    const QString& lottery_code, bool is_simulate) {
  std::set<QString> restored;
  if (!enabled()) return restored;
  if (!is_simulate) {
    delete_checkpoint();  // a real run always starts fresh
    return restored;
  }
  const std::optional<files::RuntimeCheckpoint> checkpoint = files::load_runtime_checkpoint(m_dir);
  if (!checkpoint) return restored;
  // Only a simulated run gets this far, so the mode test turns away checkpoints that
  // save_checkpoint() wrote during a real run.
  if (checkpoint->lottery_code != lottery_code || checkpoint->is_simulate != is_simulate ||
      !checkpoint->schemes.is_object()) {
    delete_checkpoint();
    return restored;
  }
  for (const auto& [key, entry] : checkpoint->schemes.items()) {
    const QString id = QString::fromStdString(key).trimmed();
    const auto scheme = schemes.find(id);
    const auto state = states.find(id);
    if (scheme == schemes.end() || !scheme->second || !scheme->second->enabled ||
        state == states.end() || !entry.is_object()) {
      continue;
    }
    const files::json& stored = betting_values::member(entry, "state");
    // Both sides come from scheme_runtime_fingerprint(), here over the scheme as it is now. On a
    // mismatch the scheme keeps its fresh state, while the other schemes are still considered.
    if (betting_values::to_text(betting_values::member(entry, "fingerprint")) !=
            files::scheme_runtime_fingerprint(*scheme->second) ||
        !stored.is_object()) {
      continue;
    }
    files::restore_runtime_state_values(state->second, stored);
    restored.insert(id);
  }
  if (restored.empty()) delete_checkpoint();  // nothing of it applies to this run
  return restored;
}

bool EngineRecordPersistence::save_checkpoint(const RunView& run) const {
  if (!enabled() || !run.running || run.states == nullptr || run.schemes == nullptr) return false;
  files::RuntimeCheckpoint checkpoint;
  checkpoint.lottery_code = run.lottery_code;
  checkpoint.is_simulate = run.is_simulate;
  // An id without both a state and a scheme is left out, so a stale id in `state_order` does no
  // harm. An id met twice overwrites its own entry.
  const auto add = [&](const QString& id) {
    const auto state = run.states->find(id);
    const auto scheme = run.schemes->find(id);
    if (state == run.states->end() || scheme == run.schemes->end() || !scheme->second) return;
    checkpoint.schemes[id.toStdString()] = {
        {"fingerprint", files::scheme_runtime_fingerprint(*scheme->second).toStdString()},
        {"state", files::runtime_state_to_dict(state->second)}};
  };
  if (run.state_order != nullptr) {
    for (const QString& id : *run.state_order) add(id);
  } else {
    for (const auto& [id, state] : *run.states) add(id);
  }
  return files::save_runtime_checkpoint(m_dir, checkpoint, 时钟::本地时间());
}

void EngineRecordPersistence::delete_checkpoint() const {
  if (enabled()) files::delete_runtime_checkpoint(m_dir);
}

}  // namespace betting_engine_persistence
