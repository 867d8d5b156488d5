#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <optional>

// What a platform's refusal of a real order means for the user and for the
// automatic run: one of eleven classes found by keywords in the refusal's
// message and its message-like payload fields, with the advice, the stop
// policy and whether one safe retry is allowed. Only the conclusion is
// stored, never the platform's raw reply.

enum class SubmitFailureCategory {
  ManualReviewPending,
  TemporaryUnavailable,
  InsufficientBalance,
  AmountTooLow,
  AmountInvalid,
  IssueClosed,
  IssueMismatch,
  SessionInvalid,
  PlayInvalid,
  DuplicateOrder,
  NetworkError,
  Unknown,
};
// "manual_review_pending", ..., "network_error", "unknown".
QString submit_failure_category_word(SubmitFailureCategory category);
std::optional<SubmitFailureCategory> parse_submit_failure_category(const QString& word);

enum class SubmitStopPolicy { Wait, Failure, Break };
QString submit_stop_policy_word(SubmitStopPolicy policy);  // "wait", "failure", "break"
std::optional<SubmitStopPolicy> parse_submit_stop_policy(const QString& word);

struct PlatformSubmitFailureAdvice {
  SubmitFailureCategory category = SubmitFailureCategory::Unknown;
  QString user_message;
  QString action_hint;
  SubmitStopPolicy stop_policy = SubmitStopPolicy::Failure;
  bool safe_retry_after_confirmed_rejection = false;
  bool operator==(const PlatformSubmitFailureAdvice&) const = default;

  // The four keys stored with a rejected attempt.
  PlatformJson to_redacted_summary() const;
};

// The advice that follows a refusal no rule names. It is our own sentence,
// never the platform's: a policy that classifies a refusal again leaves it out.
inline const QString kUnrecognisedRefusalAdvice =
    QStringLiteral("请先查看订单详情并刷新平台状态，确认没有形成订单前不要重复提交。");

// An adapter that knows what its refusal means (a session it saw die, in its
// own words) says so in the refusal's redacted data; the class is then taken
// as said, never searched for in the message.
void state_submit_failure_category(PlatformJson& redacted_data, SubmitFailureCategory category);

// `message` and `redacted_data` may be any JSON value (absent: null).
PlatformSubmitFailureAdvice classify_real_submit_failure(const PlatformJson& message,
                                                         const PlatformJson& redacted_data = {});
PlatformSubmitFailureAdvice classify_real_submit_failure(const QString& message,
                                                         const PlatformJson& redacted_data = {});
