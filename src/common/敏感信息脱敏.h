#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// The one redaction step: every outside text (server answers, library
// errors, addresses) passes it before it is logged, stored or shown.
// Masks the secrets the caller knows (keys, tokens, passwords, the service
// address and host; entries shorter than 3 characters are ignored as they
// would mask ordinary words) as they are, percent- or JSON-escaped, by the
// part after their first colon and by pieces of a long one; credentials
// inside URLs; the values after the credential names (key=, token=,
// password:, sid=, jwt=, 口令：, 密码 v, ...) in every written form (quoted,
// escaped JSON, full-width colon, percent-encoded); the credentials of an
// Authorization header, whole Cookie headers, and bearer tokens.
QString 脱敏文本(const QString& 文本, const QStringList& 已知秘密 = {});

inline constexpr const char* 脱敏占位 = "***";

// Platform payloads: keys decide. A value under a key that holds one of the
// credential names above or a personal field (account, balance, ...) is
// replaced whole; texts elsewhere are kept, except one equal to a live
// secret (a session header value) and a non-JSON body's `raw_text`, which
// goes through 脱敏文本. Key order is kept; numeric keys come back as text.
inline constexpr const char* 载荷脱敏占位 = "<已脱敏>";

// The key, trimmed and lower-cased, holds a credential fragment; blank keys never do.
bool is_sensitive_key(const QString& key);
// "" for null and the empty text, the placeholder for anything else (0 and false too).
QString redact_value(const nlohmann::ordered_json& value);
nlohmann::ordered_json redact_payload(const nlohmann::ordered_json& value,
                                      const QStringList& live_secrets = {});
// The same on a payload the caller gives up: redacted in place, no copy made.
nlohmann::ordered_json redact_payload(nlohmann::ordered_json&& value,
                                      const QStringList& live_secrets = {});
