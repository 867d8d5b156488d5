#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The second login step a platform demands (security question, dynamic code,
// captcha, remote-login check, secondary password): which kind it is, the
// inputs to show with their labels and hints, and the security questions
// found in the platform's answer. A challenge describes fields only; entered
// values are never kept.

inline constexpr const char* DEFAULT_CHALLENGE_FIELD_NAME = "verification_value";

struct PlatformLoginChallengeOptions {
  QString field_name = QString::fromLatin1(DEFAULT_CHALLENGE_FIELD_NAME);
  std::vector<PlatformLoginChallengeQuestion> questions;
  QString question_field_name;
  QString question_answer_separator;
};

PlatformLoginChallenge build_login_challenge_from_platform_message(
    const QString& message, const PlatformLoginChallengeOptions& options = {});

PlatformLoginChallenge build_login_challenge_from_field_names(const QStringList& field_names,
                                                              const QString& message = {});

struct ExtractedSecurityQuestions {
  std::vector<PlatformLoginChallengeQuestion> questions;
  QString question_field_name;
};
ExtractedSecurityQuestions extract_security_questions_from_payload(const PlatformJson& payload);

// Only the names the challenge asks for, values as trimmed text. For one
// login request; never log or store the result.
std::vector<std::pair<QString, QString>> sanitize_login_verification_values(
    const std::vector<std::pair<QString, PlatformJson>>& values,
    const PlatformLoginChallenge& challenge);

// For platforms that take a security answer as one value, question id +
// separator + answer, in their verification field: a security-question
// challenge gets the platform's fixed questions when it came without any,
// and the separator; questions the platform named under a key of its own
// lose that key, so the answer is always sent in the one form the platform
// reads. Other challenges are returned unchanged.
PlatformLoginChallenge with_joined_security_answer(
    PlatformLoginChallenge challenge,
    const std::vector<PlatformLoginChallengeQuestion>& fixed_questions,
    const QString& separator = QStringLiteral("##"));
