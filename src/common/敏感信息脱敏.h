#pragma once

#include <QString>
#include <QStringList>

// The one redaction step: every outside text (server answers, library
// errors, addresses) passes it before it is logged, stored or shown.
// Masks the secrets the caller knows (keys, tokens, passwords, the service
// address and host; entries shorter than 3 characters are ignored as they
// would mask ordinary words), credentials inside URLs, the values of
// key=/token=/password=/session=-like fields in every written form (quoted,
// escaped JSON, full-width colon, percent-encoded), the credentials of an
// Authorization header, whole Cookie headers, and bearer tokens.
QString 脱敏文本(const QString& 文本, const QStringList& 已知秘密 = {});

inline constexpr const char* 脱敏占位 = "***";
