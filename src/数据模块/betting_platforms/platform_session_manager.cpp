/*
 * Keeps platform login sessions in memory, one record per pair of platform and line. The public
 * methods take m_mutex, trim the ids and then work through find, put, snapshot_of and
 * session_line_of, which do not lock and rely on the caller holding the mutex. Snapshots carry
 * masked headers and metadata, while get_session_headers and live_secret_values return the real
 * values. Saving, copying and promoting each draw a new number from the shared m_revision counter,
 * and promotion and conditional clearing compare these numbers to notice that a record has changed
 * meanwhile.
 */
#include "数据模块/betting_platforms/platform_session_manager.h"

#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"

namespace platform_session_manager {

// The fixed "+00:00" is right only because toUTC() has converted the time first. The text has
// whole seconds, so two changes within one second look alike here and only their revisions tell
// them apart.
QString now_text() {
  return 时钟::现在UTC().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         QStringLiteral("+00:00");
}

// Null, an array or a plain value becomes an empty object, so stored headers and metadata are
// always objects.
PlatformJson mapping(const PlatformJson& value) {
  return value.is_object() ? value : PlatformJson::object();
}

const char* const kNoSession = "当前没有平台登录会话。";
const char* const kInMemory = "平台登录会话已在内存中保存，敏感凭据不会写入磁盘。";

}  // namespace platform_session_manager

namespace psm = platform_session_manager;

PlatformJson to_dict(const PlatformSessionSnapshot& v) {
  return {{"platform_id", v.platform_id.toStdString()},
          {"line_id", v.line_id.toStdString()},
          {"authenticated", v.authenticated},
          {"account_label", v.account_label.toStdString()},
          {"expires_at", v.expires_at.toStdString()},
          {"redacted_headers", v.redacted_headers},
          {"redacted_metadata", v.redacted_metadata},
          {"created_at", v.created_at.toStdString()},
          {"updated_at", v.updated_at.toStdString()},
          {"message", v.message.toStdString()},
          {"revision", v.revision}};
}

// Compares ids exactly, so callers pass them trimmed. The pointer leads into m_records: use it
// only under the lock and before that record is replaced or removed.
PlatformSessionManager::Record* PlatformSessionManager::find(const QString& platform_id,
                                                             const QString& line_id) {
  for (Record& record : m_records) {
    if (record.platform_id == platform_id && record.line_id == line_id) {
      return &record;
    }
  }
  return nullptr;
}

const PlatformSessionManager::Record* PlatformSessionManager::find(const QString& platform_id,
                                                                   const QString& line_id) const {
  return const_cast<PlatformSessionManager*>(this)->find(platform_id, line_id);
}

// Keeps at most one record per platform and line. The whole record is replaced, so a field the new
// one leaves unset loses its old value; this is how a fresh save drops an earlier copy link.
void PlatformSessionManager::put(Record record) {
  if (Record* existing = find(record.platform_id, record.line_id)) {
    *existing = std::move(record);  // keeps its place in the creation order
  } else {
    m_records.push_back(std::move(record));
  }
}

PlatformSessionSnapshot PlatformSessionManager::snapshot_of(const QString& platform_id,
                                                            const QString& line_id) const {
  PlatformSessionSnapshot snapshot;
  snapshot.platform_id = platform_id;
  snapshot.line_id = line_id;
  const Record* record = find(platform_id, line_id);
  // An unknown pair is no error: the snapshot then carries just the ids asked for and the message.
  if (record == nullptr) {
    snapshot.message = QString::fromUtf8(psm::kNoSession);
    return snapshot;
  }
  // Header values are masked wherever they turn up, also under a harmless key.
  QStringList secrets;
  // Collected before the metadata is redacted, because redact_payload needs the full list of
  // header values to look for. Values that are not strings are left out.
  for (const auto& [name, value] : record->headers.items()) {
    if (value.is_string()) {
      secrets << QString::fromStdString(value.get<std::string>());
    }
  }
  PlatformJson headers = PlatformJson::object();
  // Header names stay readable; each value passes through redact_value and ends up as a string.
  for (const auto& [name, value] : record->headers.items()) {
    headers[name] = redact_value(value).toStdString();
  }
  snapshot.authenticated = record->authenticated;
  snapshot.account_label = record->account_label;
  snapshot.expires_at = record->expires_at;
  snapshot.redacted_headers = headers;
  snapshot.redacted_metadata = redact_payload(record->metadata, secrets);
  snapshot.created_at = record->created_at;
  snapshot.updated_at = record->updated_at;
  snapshot.message = QString::fromUtf8(psm::kInMemory);
  snapshot.revision = std::max<qint64>(0, record->revision);
  return snapshot;
}

// Replaces whatever the pair held, and takes a new revision even when nothing differs. Copies made
// from the earlier state can then no longer be promoted.
PlatformSessionSnapshot PlatformSessionManager::save_session(const QString& platform_id,
                                                             const PlatformSessionSave& save) {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  const QString line = save.line_id.trimmed();
  const QString now = psm::now_text();
  const Record* previous = find(platform, line);
  Record record;
  record.platform_id = platform;
  record.line_id = line;
  record.headers = psm::mapping(save.headers);
  record.metadata = psm::mapping(save.metadata);
  record.account_label = save.account_label;
  record.expires_at = save.expires_at;
  record.authenticated = save.authenticated;
  // Must be read before put(), which overwrites the record that previous points to.
  record.created_at = previous != nullptr ? previous->created_at : now;
  record.updated_at = now;
  record.revision = ++m_revision;
  put(std::move(record));
  // Taken under the same lock, so it shows this save and not a later one.
  return snapshot_of(platform, line);
}

// An empty line id is looked up literally here; it does not stand for "any line" as in
// find_authenticated_session.
PlatformSessionSnapshot PlatformSessionManager::get_session(const QString& platform_id,
                                                            const QString& line_id) const {
  std::lock_guard lock(m_mutex);
  return snapshot_of(platform_id.trimmed(), line_id.trimmed());
}

// A named line is returned unchecked, even if it has no record. Only an empty one triggers the
// search, which takes the platform's first authenticated record in creation order, or gives an
// empty text if there is none.
QString PlatformSessionManager::session_line_of(const QString& platform,
                                                const QString& line) const {
  if (!line.isEmpty()) {
    return line;
  }
  for (const Record& record : m_records) {
    if (record.platform_id == platform && record.authenticated) {
      return record.line_id;
    }
  }
  return QString();
}

// A named line that is not logged in still yields its snapshot, so callers must look at the
// authenticated field.
PlatformSessionSnapshot PlatformSessionManager::find_authenticated_session(
    const QString& platform_id, const QString& line_id) const {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  return snapshot_of(platform, session_line_of(platform, line_id.trimmed()));
}

std::optional<PlatformSessionLine> PlatformSessionManager::authenticated_line(
    const QString& platform_id, const QString& line_id) const {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  const Record* record = find(platform, session_line_of(platform, line_id.trimmed()));
  // Needed because session_line_of does not check a line the caller named.
  if (record == nullptr || !record->authenticated) {
    return std::nullopt;
  }
  return PlatformSessionLine{record->line_id, record->account_label};
}

// Returns the real, unmasked headers. A missing or unauthenticated session gives an empty object,
// and an empty line id is not resolved to another line.
PlatformJson PlatformSessionManager::get_session_headers(const QString& platform_id,
                                                         const QString& line_id) const {
  std::lock_guard lock(m_mutex);
  const Record* record = find(platform_id.trimmed(), line_id.trimmed());
  if (record == nullptr || !record->authenticated) {
    return PlatformJson::object();
  }
  return record->headers;
}

// Puts a copy of the source's login on the target line, replacing any record there, and notes
// which source revision it came from for promote_authenticated_session_line. If the copy is
// refused, the target's current snapshot comes back unchanged, and that may itself be an
// authenticated session.
PlatformSessionSnapshot PlatformSessionManager::copy_authenticated_session(
    const QString& platform_id, const QString& source_line_id, const QString& target_line_id) {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  const QString source_line = source_line_id.trimmed();
  const QString target_line = target_line_id.trimmed();
  const Record* source = find(platform, source_line);
  if (source == nullptr || !source->authenticated || target_line.isEmpty() ||
      source_line == target_line) {
    return snapshot_of(platform, target_line);
  }
  const QString now = psm::now_text();
  Record record;
  record.platform_id = platform;
  record.line_id = target_line;
  record.headers = source->headers;
  record.metadata = source->metadata;
  record.account_label = source->account_label;
  record.expires_at = source->expires_at;
  record.authenticated = true;
  record.created_at = now;
  record.updated_at = now;
  record.revision = ++m_revision;
  record.source_line_id = source_line;
  // Ties the copy to this exact state of the source; any later save of the source breaks the
  // match.
  record.source_revision = source->revision;
  put(std::move(record));
  return snapshot_of(platform, target_line);
}

// Makes a copied session the platform's only one. Checks and changes happen under one lock, so
// nothing can slip in between; on false, no record has changed.
bool PlatformSessionManager::promote_authenticated_session_line(const QString& platform_id,
                                                                const QString& source_line_id,
                                                                const QString& target_line_id,
                                                                qint64 expected_target_revision) {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  const QString source_line = source_line_id.trimmed();
  const QString target_line = target_line_id.trimmed();
  const Record* source = find(platform, source_line);
  Record* target = find(platform, target_line);
  // Example: line A is saved as revision 5 and copied to B, which gets revision 6 and source
  // revision 5. Promoting with expected revision 6 succeeds. If A is saved again first, it becomes
  // revision 7, 5 no longer equals 7, and the call returns false.
  if (source == nullptr || target == nullptr || !source->authenticated || !target->authenticated ||
      target->revision != expected_target_revision || target->source_line_id != source_line ||
      target->source_revision != source->revision) {
    return false;
  }
  Record promoted = *target;
  // The new number makes the revision the caller passed in outdated; later conditional calls need
  // a fresh one.
  promoted.revision = ++m_revision;
  promoted.source_line_id.clear();
  promoted.source_revision = 0;
  promoted.updated_at = psm::now_text();
  for (auto it = m_records.begin(); it != m_records.end();) {
    if (it->platform_id == platform && it->line_id != target_line) {
      // erase returns the next element, so the iterator advances by hand only in the other branch.
      // Records of other platforms pass through untouched.
      it = m_records.erase(it);
    } else {
      if (it->platform_id == platform) {
        *it = promoted;
      }
      ++it;
    }
  }
  return true;
}

// If the named line has no record, every session of the platform is removed.
void PlatformSessionManager::keep_only_line(const QString& platform_id, const QString& line_id) {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  const QString line = line_id.trimmed();
  m_records.remove_if(
      [&](const Record& r) { return r.platform_id == platform && r.line_id != line; });
}

// With an expected revision, a caller holding an old number cannot remove a session saved since.
// Without one the record goes regardless. False covers both a missing record and a revision
// mismatch.
bool PlatformSessionManager::clear_session(const QString& platform_id, const QString& line_id,
                                           std::optional<qint64> expected_revision) {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  const QString line = line_id.trimmed();
  const Record* record = find(platform, line);
  if (record == nullptr || (expected_revision && *expected_revision != record->revision)) {
    return false;
  }
  m_records.remove_if(
      [&](const Record& r) { return r.platform_id == platform && r.line_id == line; });
  return true;
}

void PlatformSessionManager::clear_platform(const QString& platform_id) {
  std::lock_guard lock(m_mutex);
  const QString platform = platform_id.trimmed();
  m_records.remove_if([&](const Record& r) { return r.platform_id == platform; });
}

// m_revision is not reset, so a number handed out earlier never matches a session saved
// afterwards.
void PlatformSessionManager::clear_all() {
  std::lock_guard lock(m_mutex);
  m_records.clear();
}

// Lists the header values of authenticated sessions in the forms they may appear in elsewhere: the
// whole text, the part after the first space, and single cookie values. Duplicates are not
// removed.
QStringList PlatformSessionManager::live_secret_values() const {
  std::lock_guard lock(m_mutex);
  QStringList secrets;
  for (const Record& record : m_records) {
    if (!record.authenticated) {
      continue;
    }
    for (const auto& [name, value] : record.headers.items()) {
      if (!value.is_string()) {
        continue;
      }
      const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
      secrets << text;
      // For "Bearer abc" this adds "abc", so the token is also listed without its scheme.
      if (const qsizetype space = text.indexOf(QLatin1Char(' ')); space > 0) {
        secrets << text.mid(space + 1).trimmed();
      }
      // A cookie's values one by one: "a=1; b=2" -> "1", "2".
      for (const QString& part : text.split(QLatin1Char(';'))) {
        // Cuts at the first "=", so a value that contains the sign stays whole: "t=ab==" gives
        // "ab==". Parts without a name or without "=" add nothing.
        if (const qsizetype eq = part.indexOf(QLatin1Char('=')); eq > 0) {
          secrets << part.mid(eq + 1).trimmed();
        }
      }
    }
  }
  return secrets;
}

// Created on the first call, with initialisation that C++ guarantees to run once even across
// threads; every caller shares this instance and its lock.
PlatformSessionManager& session_manager() {
  static PlatformSessionManager manager;
  return manager;
}
