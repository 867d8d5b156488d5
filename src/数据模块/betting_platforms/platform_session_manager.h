#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <list>
#include <mutex>
#include <optional>

// Redacted summary of one login for the interface and the logs: it never
// carries a real header value.
struct PlatformSessionSnapshot {
  QString platform_id;
  QString line_id;
  bool authenticated = false;
  QString account_label;
  QString expires_at;
  PlatformJson redacted_headers = PlatformJson::object();
  PlatformJson redacted_metadata = PlatformJson::object();
  QString created_at;
  QString updated_at;
  QString message;
  qint64 revision = 0;
  bool operator==(const PlatformSessionSnapshot&) const = default;
};

PlatformJson to_dict(const PlatformSessionSnapshot& value);

// The authenticated login a request rides, without its redacted summary.
struct PlatformSessionLine {
  QString line_id;
  QString account_label;
};

struct PlatformSessionSave {
  QString line_id;
  PlatformJson headers = PlatformJson::object();
  PlatformJson metadata = PlatformJson::object();
  QString account_label;
  QString expires_at;
  bool authenticated = true;
};

// The logins of the user's platform accounts, in memory only, keyed by
// (platform, line). The only place real session headers live; everything
// that leaves it is redacted. One lock guards the table and the revision
// counter, which is one for the whole manager, so a revision names one
// version of one record and a stale candidate can never be promoted.
class PlatformSessionManager {
 public:
  PlatformSessionManager() = default;
  PlatformSessionManager(const PlatformSessionManager&) = delete;
  PlatformSessionManager& operator=(const PlatformSessionManager&) = delete;

  PlatformSessionSnapshot save_session(const QString& platform_id, const PlatformSessionSave& save);
  PlatformSessionSnapshot get_session(const QString& platform_id,
                                      const QString& line_id = {}) const;
  PlatformSessionSnapshot find_authenticated_session(const QString& platform_id,
                                                     const QString& line_id = {}) const;
  // The login find_authenticated_session reports on, when it is authenticated.
  std::optional<PlatformSessionLine> authenticated_line(const QString& platform_id,
                                                        const QString& line_id = {}) const;
  // Real headers, only to build platform requests: never log, show or store them.
  PlatformJson get_session_headers(const QString& platform_id, const QString& line_id = {}) const;
  PlatformSessionSnapshot copy_authenticated_session(const QString& platform_id,
                                                     const QString& source_line_id,
                                                     const QString& target_line_id);
  bool promote_authenticated_session_line(const QString& platform_id, const QString& source_line_id,
                                          const QString& target_line_id,
                                          qint64 expected_target_revision);
  void keep_only_line(const QString& platform_id, const QString& line_id);
  bool clear_session(const QString& platform_id, const QString& line_id = {},
                     std::optional<qint64> expected_revision = std::nullopt);
  void clear_platform(const QString& platform_id);
  void clear_all();

  // Every header value of every authenticated session (and a bearer token
  // bare), for masking texts that might echo one.
  QStringList live_secret_values() const;

 private:
  struct Record {
    QString platform_id;
    QString line_id;
    PlatformJson headers;
    PlatformJson metadata;
    QString account_label;
    QString expires_at;
    bool authenticated = false;
    QString created_at;
    QString updated_at;
    qint64 revision = 0;
    QString source_line_id;
    qint64 source_revision = 0;
  };

  Record* find(const QString& platform_id, const QString& line_id);
  const Record* find(const QString& platform_id, const QString& line_id) const;
  PlatformSessionSnapshot snapshot_of(const QString& platform_id, const QString& line_id) const;
  // The line whose login find_authenticated_session reports on.
  QString session_line_of(const QString& platform, const QString& line) const;
  void put(Record record);

  mutable std::recursive_mutex m_mutex;
  std::list<Record> m_records;  // creation order
  qint64 m_revision = 0;
};

// The process-wide manager every adapter uses.
PlatformSessionManager& session_manager();
