#pragma once

#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_secret.h"
#include "数据模块/betting_platforms/platform_transport.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// How a REST platform's login is written and how its answer is read: the
// login body, the platform's message, whether it demands a second step,
// where the session token or cookie is, and the label an account is shown
// by. Pure functions; none logs anything.

// Answers of one attempt, keyed by challenge field name.
using PlatformVerificationValues = std::vector<std::pair<QString, PlatformSecret>>;

// The login body. It holds the password: send it once, then
// `wipe_json_strings` it; never log it.
PlatformJson build_login_payload(const PlatformLoginSpec& form, const QString& account_name,
                                 const PlatformSecret& password,
                                 const PlatformVerificationValues& verification_values);
// Zeroes every text inside the value.
void wipe_json_strings(PlatformJson& value);

QString extract_login_message(const PlatformJson& response);
QString extract_login_verification_message(const PlatformJson& response, const QString& fallback);
bool login_requires_verification(const PlatformJson& response, const QString& message);
bool is_success_message(const PlatformJson& value);
bool is_success_message(const QString& text);
// The browser-context hint for account or password failures of a platform
// whose device fields are sent blank.
QString augment_login_failure_message(const QString& message, const PlatformLoginSpec& form);

bool looks_like_login_token(const PlatformJson& value);
bool looks_like_plain_login_token(const PlatformJson& value);
std::optional<QString> extract_login_token(const PlatformJson& response, bool allow_plain);
// "Authorization" (the bare token) and "Cookie", either only when found.
PlatformJson extract_login_session_headers(const PlatformHttpAnswer& answer, bool allow_plain);

QString mask_account_label(const QString& account_name);
