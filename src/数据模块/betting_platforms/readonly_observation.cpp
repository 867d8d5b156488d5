/*
 * Sorts recorded platform requests by risk and reduces their payloads and headers to names,
 * without calling any endpoint. build_readonly_observation_snapshot sends each entry through
 * build_observed_endpoint, which normalises the path, gathers field names and classifies the
 * result. The snapshot files each path under its class, then derives the next steps and the
 * message from those lists. The path must be normalised before it is classified, because the known
 * endpoints are looked up by exact text.
 */
#include "数据模块/betting_platforms/readonly_observation.h"

#include "common/json_file.h"
#include "common/敏感信息脱敏.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace readonly_observation {

// Matched as parts of the lower-cased path, so entries must be lower case. A word counts anywhere:
// "/user/session/list" is hit by "session".
const char* const kLoginKeywords[] = {"auth",    "captcha", "login", "refresh",
                                      "session", "signin",  "token", "verify"};
// The leading slash ties a word to the start of a path segment: "/charge" hits
// "/user/charge/list".
const char* const kHighRiskKeywords[] = {"/bet/add",       "/bet/reback",  "/charge",
                                         "/google_secret", "/wallet_bind", "/withdraw"};

// Sorting has to come before unique, which removes only neighbouring repeats: b, blank, a, b
// becomes a, b. Names are compared as they stand, so "Token" and "token" both remain.
QStringList sorted_unique(QStringList names) {
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString& n) { return n.trimmed().isEmpty(); }),
              names.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Walks every level and adds keys only, so no value gets into the list. A blank key is skipped,
// but what lies beneath it is still searched. Repeats are left for sorted_unique to remove.
void collect_keys(const PlatformJson& value, QStringList& out) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const QString key = QString::fromStdString(it.key()).trimmed();
      if (!key.isEmpty()) out << key;
      collect_keys(it.value(), out);
    }
  } else if (value.is_array()) {
    for (const PlatformJson& item : value) collect_keys(item, out);
  }
}

// The result points into entry and is valid only while entry lives unchanged. The contains test
// must come first, since reading a missing key of a const object is undefined. A key that is
// present with null counts as found.
const PlatformJson* first_of(const PlatformJson& entry, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (entry.is_object() && entry.contains(key)) return &entry[key];
  }
  return nullptr;
}

// Strings are taken directly because dump would put quotes round them; a number such as 200
// becomes "200". An absent or null value gives an empty text.
QString text_of(const PlatformJson* value) {
  if (!value || value->is_null()) return {};
  if (value->is_string()) return QString::fromStdString(value->get<std::string>());
  return QString::fromStdString(value->dump());
}

}  // namespace readonly_observation

QString observation_class_word(ObservationClass value) {
  switch (value) {
    case ObservationClass::KnownReadonly:
      return QStringLiteral("known_readonly");
    case ObservationClass::LoginCandidate:
      return QStringLiteral("login_candidate");
    case ObservationClass::BlockedHighRisk:
      return QStringLiteral("blocked_high_risk");
    case ObservationClass::Unknown:
      break;
  }
  return QStringLiteral("unknown");
}

// Compares against the words observation_class_word produces, so writing and reading stay in step.
// A new class must be added to this list to be recognised. The word "unknown" gives Unknown, while
// an unrecognised word gives no value.
std::optional<ObservationClass> parse_observation_class(const QString& word) {
  for (const auto value : {ObservationClass::KnownReadonly, ObservationClass::LoginCandidate,
                           ObservationClass::BlockedHighRisk, ObservationClass::Unknown}) {
    if (word.trimmed().toLower() == observation_class_word(value)) return value;
  }
  return std::nullopt;
}

QString normalize_observed_endpoint(const QString& url_or_path) {
  QString text = url_or_path.trimmed();
  if (text.isEmpty()) return {};
  // A text that starts with "//" names a host too, so it is parsed as an address and not taken for
  // a path.
  if (text.contains(QStringLiteral("://")) || text.startsWith(QStringLiteral("//"))) {
    text = QUrl(text).path();
  } else {
    text = text.section(QLatin1Char('?'), 0, 0);
  }
  // Guarantees the leading slash that the risk keywords depend on. The loop after it stops at
  // length one, which keeps the root path "/".
  if (!text.startsWith(QLatin1Char('/'))) text.prepend(QLatin1Char('/'));
  while (text.size() > 1 && text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}

// The order of the tests is the rule: risk wins over everything, and a listed read-only path wins
// over a login word. "/auth/withdraw" is therefore high risk despite "auth", and a listed path
// containing "session" stays read-only if no risk test hits. The endpoint sets are asked with the
// original case, the keywords with lower case.
ObservationClass classify_observed_endpoint(const QString& endpoint) {
  namespace ro = readonly_observation;
  const QString lower = endpoint.toLower();
  bool risky = blocked_endpoints().contains(endpoint);
  for (const char* keyword : ro::kHighRiskKeywords) risky = risky || lower.contains(keyword);
  if (risky) return ObservationClass::BlockedHighRisk;
  if (readonly_endpoints().contains(endpoint)) return ObservationClass::KnownReadonly;
  for (const char* keyword : ro::kLoginKeywords) {
    if (lower.contains(keyword)) return ObservationClass::LoginCandidate;
  }
  return ObservationClass::Unknown;
}

// Accepts parsed JSON, JSON held in a string, or form text; anything else yields no names.
QStringList collect_payload_field_names(const PlatformJson& value) {
  namespace ro = readonly_observation;
  QStringList names;
  if (value.is_object() || value.is_array()) {
    ro::collect_keys(value, names);
  } else if (value.is_string()) {
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    if (text.isEmpty()) return {};
    // JSON is tried before form text because a JSON value may itself contain "=". The text
    // "user=a&pass=b" is not JSON and gives pass, user; a bare "123" gives nothing.
    if (const std::optional<PlatformJson> parsed = json_file::parse(text.toUtf8())) {
      ro::collect_keys(*parsed, names);
    } else if (text.contains(QLatin1Char('='))) {
      for (const auto& [key, unused] : QUrlQuery(text).queryItems()) names << key.trimmed();
    }
  }
  return ro::sorted_unique(names);
}

// Takes either an object of name and value pairs or an array of entries that each carry a name. An
// array entry without one adds an empty text, which sorted_unique drops.
QStringList collect_header_names(const PlatformJson& value) {
  QStringList names;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      names << QString::fromStdString(it.key());
    }
  } else if (value.is_array()) {
    for (const PlatformJson& item : value) {
      if (!item.is_object()) continue;
      const PlatformJson* name = readonly_observation::first_of(item, {"name", "key"});
      names << readonly_observation::text_of(name);
    }
  }
  return readonly_observation::sorted_unique(names);
}

// Recordings may spell a field in different ways, so each lookup lists its alternatives in order
// of preference and the first key present is used.
PlatformObservedEndpoint build_observed_endpoint(const PlatformJson& entry) {
  namespace ro = readonly_observation;
  PlatformObservedEndpoint out;
  out.endpoint =
      normalize_observed_endpoint(ro::text_of(ro::first_of(entry, {"endpoint", "path", "url"})));
  out.method = ro::text_of(ro::first_of(entry, {"method"})).trimmed().toUpper();
  // An entry that does not state its method is recorded as GET.
  if (out.method.isEmpty()) out.method = QStringLiteral("GET");
  const PlatformJson* status = ro::first_of(entry, {"status_code", "status"});
  // A text status is converted as well: "200" becomes 200, and text that is not a number becomes
  // 0. Other kinds leave the field at its default.
  if (status && status->is_number_integer()) {
    out.status_code = status->get<int>();
  } else if (status && status->is_string()) {
    out.status_code = QString::fromStdString(status->get<std::string>()).trimmed().toInt();
  }
  // A shared null stands in for absent parts. The collectors return an empty list for it, and
  // since it is an lvalue like the real values, the choices below copy no JSON.
  static const PlatformJson none;
  const PlatformJson* request = ro::first_of(entry, {"request_payload", "requestBody", "postData"});
  const PlatformJson* response =
      ro::first_of(entry, {"response_payload", "responseBody", "response"});
  const PlatformJson* headers =
      ro::first_of(entry, {"headers", "request_headers", "response_headers"});
  out.request_field_names = collect_payload_field_names(request ? *request : none);
  out.response_field_names = collect_payload_field_names(response ? *response : none);
  out.header_names = collect_header_names(headers ? *headers : none);
  // Gathers suspicious names from all three lists, so a "token" found in both request and response
  // is reported once after sorting. These names also remain in the lists they came from.
  QStringList sensitive;
  for (const QStringList* list :
       {&out.request_field_names, &out.response_field_names, &out.header_names}) {
    for (const QString& name : *list) {
      if (is_sensitive_key(name)) sensitive << name;
    }
  }
  out.sensitive_field_names = ro::sorted_unique(sensitive);
  out.classification = classify_observed_endpoint(out.endpoint);
  // The two warnings are independent, and an entry can carry both.
  if (out.classification == ObservationClass::BlockedHighRisk) {
    out.warnings << QStringLiteral("高风险接口只能记录路径，禁止调用。");
  }
  if (!out.sensitive_field_names.isEmpty()) {
    out.warnings << QStringLiteral("仅保留敏感字段名，不保存字段值。");
  }
  return out;
}

// A caller that passes generated_at gets the same snapshot for the same entries; an empty text
// means the current UTC time, to the second.
PlatformReadonlyObservationSnapshot build_readonly_observation_snapshot(
    const QString& platform_id, const std::vector<PlatformJson>& entries,
    const QString& generated_at) {
  namespace ro = readonly_observation;
  PlatformReadonlyObservationSnapshot snapshot;
  snapshot.platform_id = platform_id;
  snapshot.generated_at =
      generated_at.isEmpty()
          ? QDateTime::currentDateTimeUtc().toOffsetFromUtc(0).toString(Qt::ISODate)
          : generated_at;
  QStringList sensitive;
  for (const PlatformJson& entry : entries) {
    PlatformObservedEndpoint observed = build_observed_endpoint(entry);
    // Each entry goes into exactly one list. Two calls of the same path remain two observations
    // but become one list entry after the sorting below, which also drops blank paths.
    switch (observed.classification) {
      case ObservationClass::KnownReadonly:
        snapshot.readonly_endpoints << observed.endpoint;
        break;
      case ObservationClass::LoginCandidate:
        snapshot.login_candidates << observed.endpoint;
        break;
      case ObservationClass::BlockedHighRisk:
        snapshot.high_risk_endpoints << observed.endpoint;
        break;
      case ObservationClass::Unknown:
        snapshot.unknown_endpoints << observed.endpoint;
        break;
    }
    sensitive << observed.sensitive_field_names;
    // Moving comes last because the endpoint and the sensitive names are read from observed above.
    snapshot.observations.push_back(std::move(observed));
  }
  // The pointers let the loop write each sorted list back into the snapshot.
  for (QStringList* list : {&snapshot.readonly_endpoints, &snapshot.login_candidates,
                            &snapshot.high_risk_endpoints, &snapshot.unknown_endpoints}) {
    *list = ro::sorted_unique(*list);
  }
  snapshot.sensitive_field_names = ro::sorted_unique(sensitive);
  // The steps add up in this order. With no entries the result holds two: this one and the advice
  // to keep looking for login paths, because the next statement adds a line in either case.
  if (snapshot.observations.empty()) {
    snapshot.next_actions << QStringLiteral("先在浏览器网络面板观察登录、会话刷新和只读接口请求。");
  }
  snapshot.next_actions << (snapshot.login_candidates.isEmpty()
                                ? QStringLiteral("继续寻找登录、验证码和会话刷新相关接口路径。")
                                : QStringLiteral(
                                      "人工复核登录候选接口的字段名、验证码/滑块和会话刷新方式。"));
  if (!snapshot.readonly_endpoints.isEmpty()) {
    snapshot.next_actions << QStringLiteral(
        "用登录态复核只读接口返回字段，仍只记录字段名和脱敏摘要。");
  }
  if (!snapshot.high_risk_endpoints.isEmpty()) {
    snapshot.next_actions << QStringLiteral("高风险接口只能作为风险线索记录，不得调用或自动化。");
  }
  if (!snapshot.unknown_endpoints.isEmpty()) {
    snapshot.next_actions << QStringLiteral("逐条判断未知接口是否只读、登录相关或高风险。");
  }
  // Only one message is kept, and the gravest finding takes it: a single high-risk path outweighs
  // any number of login candidates.
  if (!snapshot.high_risk_endpoints.isEmpty()) {
    snapshot.message = QStringLiteral("观察结果包含高风险接口线索，不能推进真实登录就绪。");
  } else if (!snapshot.login_candidates.isEmpty()) {
    snapshot.message = QStringLiteral("已发现登录候选接口，但仍需要人工复核后才能推进登录就绪。");
  } else {
    snapshot.message = QStringLiteral("尚未发现可复核的登录候选接口。");
  }
  return snapshot;
}

PlatformJson observation_snapshot_to_safe_dict(const PlatformReadonlyObservationSnapshot& s) {
  // Begins with an explicit array, so an empty list is written as [] and readers can iterate it
  // without a null check.
  auto list = [](const QStringList& texts) {
    PlatformJson out = PlatformJson::array();
    for (const QString& text : texts) out.push_back(text.toStdString());
    return out;
  };
  PlatformJson observations = PlatformJson::array();
  for (const PlatformObservedEndpoint& o : s.observations) {
    // Copies named fields one by one, so a field added later to an observation stays out until it
    // is listed here.
    observations.push_back(
        {{"method", o.method.toStdString()},
         {"endpoint", o.endpoint.toStdString()},
         {"status_code", o.status_code},
         {"classification", observation_class_word(o.classification).toStdString()},
         {"request_field_names", list(o.request_field_names)},
         {"response_field_names", list(o.response_field_names)},
         {"header_names", list(o.header_names)},
         {"sensitive_field_names", list(o.sensitive_field_names)},
         {"warnings", list(o.warnings)}});
  }
  // The builder above sets neither manual_review_required nor can_promote_login_ready, so both go
  // out as the snapshot holds them: a login candidate in the list does not by itself change either
  // flag.
  return {{"platform_id", s.platform_id.toStdString()},
          {"generated_at", s.generated_at.toStdString()},
          {"observations", observations},
          {"login_candidates", list(s.login_candidates)},
          {"readonly_endpoints", list(s.readonly_endpoints)},
          {"high_risk_endpoints", list(s.high_risk_endpoints)},
          {"unknown_endpoints", list(s.unknown_endpoints)},
          {"sensitive_field_names", list(s.sensitive_field_names)},
          {"manual_review_required", s.manual_review_required},
          {"can_promote_login_ready", s.can_promote_login_ready},
          {"message", s.message.toStdString()},
          {"next_actions", list(s.next_actions)}};
}
