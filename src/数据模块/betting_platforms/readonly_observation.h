#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>
#include <QStringList>

#include <vector>

// Browser network-panel captures of a platform's site as a safe review
// snapshot: per request only the method, path, status and the names of
// fields and headers (and which names are sensitive), never a value. Each
// path is classed as read-only, login candidate, high risk or unknown. The
// snapshot never makes a platform login-ready and always asks for review.

enum class ObservationClass { KnownReadonly, LoginCandidate, BlockedHighRisk, Unknown };
// "known_readonly", "login_candidate", "blocked_high_risk", "unknown".
QString observation_class_word(ObservationClass value);
std::optional<ObservationClass> parse_observation_class(const QString& word);

struct PlatformObservedEndpoint {
  QString method;
  QString endpoint;
  int status_code = 0;
  ObservationClass classification = ObservationClass::Unknown;
  QStringList request_field_names;
  QStringList response_field_names;
  QStringList header_names;
  QStringList sensitive_field_names;
  QStringList warnings;
  bool operator==(const PlatformObservedEndpoint&) const = default;
};

struct PlatformReadonlyObservationSnapshot {
  QString platform_id;
  QString generated_at;
  std::vector<PlatformObservedEndpoint> observations;
  QStringList login_candidates;
  QStringList readonly_endpoints;
  QStringList high_risk_endpoints;
  QStringList unknown_endpoints;
  QStringList sensitive_field_names;
  bool manual_review_required = true;
  bool can_promote_login_ready = false;
  QString message;
  QStringList next_actions;
};

QString normalize_observed_endpoint(const QString& url_or_path);
ObservationClass classify_observed_endpoint(const QString& endpoint);
// Keys at any depth of a mapping, a list, or a text read as JSON or form data.
QStringList collect_payload_field_names(const PlatformJson& value);
QStringList collect_header_names(const PlatformJson& value);
PlatformObservedEndpoint build_observed_endpoint(const PlatformJson& entry);
// `generated_at` empty: the UTC time now with its offset.
PlatformReadonlyObservationSnapshot build_readonly_observation_snapshot(
    const QString& platform_id, const std::vector<PlatformJson>& entries,
    const QString& generated_at = {});
PlatformJson observation_snapshot_to_safe_dict(const PlatformReadonlyObservationSnapshot& snapshot);
