#pragma once

#include "common/取消令牌.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_services.h"
#include "网络数据平台/HTTP客户端.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The platforms' REST wire on the program's one HTTP client: JSON POST (or a
// GET of a web front end), answers parsed the one way every adapter reads
// them, credentials only over verified https and never through a redirect,
// answer bodies capped.

// Answers past this are refused as a failure of the line.
inline constexpr qint64 kPlatformBodyLimitBytes = 4LL * 1024 * 1024;
// A line probe reads no more of its answer.
inline constexpr qint64 kProbeReadBytes = 256;

struct PlatformHttpRequest {
  QString url;
  QString method = QStringLiteral("POST");
  QByteArray body;     // sent unless the method is GET
  HTTP头列表 headers;  // in order, Content-Type among them
  PlatformRequestRole role = PlatformRequestRole::Readonly;
  double timeout_seconds = 8.0;
  bool carries_credentials = false;  // a login body, a session header, a token
  qint64 read_at_most = 0;           // 0: the whole body
  // A read of a whitelisted path: it may ride a kept-alive connection and go
  // twice. A login or a write never does.
  bool repeatable = false;
};

struct PlatformHttpAnswer {
  int status_code = 0;
  PlatformJson body;
  // Names lower-cased, one value each (the last of repeated ones);
  // Set-Cookie holds every cookie's name=value joined with "; ".
  std::vector<std::pair<QString, QString>> headers;
  QString raw_text;

  QString header(const QString& name) const;
};

// One request. A failure without an answer raises 网络请求错误; an answer
// over the body cap raises 响应正文错误.
PlatformHttpAnswer send_platform_request(const HTTP客户端& client,
                                         const PlatformHttpRequest& request,
                                         const 取消令牌& cancel = 取消令牌::永不取消());

// The short English word of a failure (contains "Timeout" for a time-out,
// "Connection" for a refused, reset or broken connection).
QString platform_failure_word(网络故障类别 kind);
QString platform_body_failure_word();

// Why credentials must not go to this address: plain http to a host other
// than this machine. Empty when the address may carry them.
std::optional<QString> credential_line_refusal(const QString& url, const QString& line_name);

// JSON text in UTF-8, non-ASCII kept, a blank after every "," and ":".
QByteArray encode_platform_json(const PlatformJson& payload);
// UTF-8 with invalid bytes replaced; blank -> {}; not JSON -> {raw_text: first 500 characters}.
PlatformJson parse_platform_body(const QByteArray& body);

// Trimmed, without trailing "/": an address a path is appended to.
QString without_trailing_slash(const QString& url);
// Trimmed, a "/" in front, everything from the first "?" cut off.
QString normalize_endpoint(const QString& endpoint);
// The first of "code", "status", "status_code", "statusCode" present (null included).
std::optional<PlatformJson> extract_business_code(const PlatformJson& response);
// Absent, null, 0, 200, "0", "200" or true; the JSON kind is kept.
bool is_success_code(const std::optional<PlatformJson>& code);
// The "data" member of an object that has one, else the value itself.
PlatformJson payload_data(const PlatformJson& payload);
QString first_text_value(const PlatformJson& object, const QStringList& keys);
// Depth first; keys compared with "-" as "_" and lower-cased.
std::optional<PlatformJson> find_nested_value(const PlatformJson& value, const QStringList& names);
