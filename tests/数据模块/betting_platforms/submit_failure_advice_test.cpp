/*
 * Checks how classify_real_submit_failure turns a refusal message, with optional answer data, into
 * a category, a stop policy and texts for the user. The table drives the search through message
 * and data, and the next test covers the wording when no class matches. A category written into
 * the data by state_submit_failure_category takes precedence over that search. The word it is
 * stored under is the one the last test converts both ways, and it also appears in the redacted
 * summary.
 */
#include "数据模块/betting_platforms/submit_failure_advice.h"

#include <gtest/gtest.h>

namespace {

TEST(SubmitFailureAdvice, TheFirstMatchingClassWinsWithItsAdvice) {
  struct Case {
    const char* name;
    PlatformJson message;
    PlatformJson data;
    SubmitFailureCategory category;
    SubmitStopPolicy policy;
  };
  // The rows fix the order and the reach of the search. The first message names both a short
  // balance and a busy platform; busy wins, so the policy is Wait and not Failure. The number 503
  // under "code" is matched like text. A "reason" two keys deep is read, while a "msg" three keys
  // deep is not, and a "note" is ignored even at the top.
  const std::vector<Case> cases = {
      {"busy before balance", "余额不足，系统繁忙请稍后再试", nullptr,
       SubmitFailureCategory::TemporaryUnavailable, SubmitStopPolicy::Wait},
      {"code 503 as text",
       "",
       {{"code", 503}},
       SubmitFailureCategory::NetworkError,
       SubmitStopPolicy::Failure},
      {"review in capitals", "Order UNDER REVIEW", nullptr,
       SubmitFailureCategory::ManualReviewPending, SubmitStopPolicy::Wait},
      {"balance", "可用余额不足", nullptr, SubmitFailureCategory::InsufficientBalance,
       SubmitStopPolicy::Failure},
      {"closed",
       "",
       {{"data", {{"reason", "本期已封盘"}}}},
       SubmitFailureCategory::IssueClosed,
       SubmitStopPolicy::Break},
      {"issue changed", "期号已变", nullptr, SubmitFailureCategory::IssueMismatch,
       SubmitStopPolicy::Break},
      {"session", "请登录", nullptr, SubmitFailureCategory::SessionInvalid,
       SubmitStopPolicy::Failure},
      {"duplicate", "duplicate order", nullptr, SubmitFailureCategory::DuplicateOrder,
       SubmitStopPolicy::Failure},
      {"other keys are not read",
       "",
       {{"note", "系统繁忙"}},
       SubmitFailureCategory::Unknown,
       SubmitStopPolicy::Failure},
      {"nothing below level 2",
       "",
       {{"a", {{"b", {{"msg", "系统繁忙"}}}}}},
       SubmitFailureCategory::Unknown,
       SubmitStopPolicy::Failure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlatformSubmitFailureAdvice advice = classify_real_submit_failure(c.message, c.data);
    EXPECT_EQ(advice.category, c.category);
    EXPECT_EQ(advice.stop_policy, c.policy);
    // Being refused with code 503 does not allow a retry: the network error row expects false
    // here, as do the other rows outside TemporaryUnavailable.
    EXPECT_EQ(advice.safe_retry_after_confirmed_rejection,
              c.category == SubmitFailureCategory::TemporaryUnavailable);
  }
  EXPECT_EQ(classify_real_submit_failure(QString("平台繁忙")).user_message,
            "平台暂未受理本单：当前处于维护或繁忙状态。系统会先核单，再做一次安全重试。");
}

TEST(SubmitFailureAdvice, AnUnknownRefusalShowsItsCleanTextOrTheGenericSentence) {
  const QString tail = "请先查看订单详情并刷新平台状态，确认没有形成订单前不要重复提交。";
  // Outer blanks are dropped, inner runs of blanks and line breaks become one space, and the
  // sentence gets its closing mark.
  EXPECT_EQ(classify_real_submit_failure(QString("  奇怪的\n  错误  ")).user_message,
            "平台拒绝本单：奇怪的 错误。" + tail);
  // Text that looks like raw JSON is not shown to the user; it gets the same sentence as an empty
  // message.
  EXPECT_EQ(classify_real_submit_failure(QString("{\"x\": 1}")).user_message,
            "平台拒绝本单：暂未识别到明确原因。" + tail);
  EXPECT_EQ(classify_real_submit_failure(QString()).user_message,
            "平台拒绝本单：暂未识别到明确原因。" + tail);
  // This message passes through unchanged, without the usual prefix or the closing advice.
  EXPECT_EQ(classify_real_submit_failure(QString("真实提交被拒")).user_message, "真实提交被拒");
  // A text that ends its own sentence is not ended twice.
  EXPECT_EQ(classify_real_submit_failure(QString("奇怪的错误。")).user_message,
            "平台拒绝本单：奇怪的错误。" + tail);
  const PlatformSubmitFailureAdvice unknown = classify_real_submit_failure(QString("x"));
  EXPECT_EQ(unknown.action_hint, "查看订单详情并刷新平台状态，必要时切换线路后重新预审。");
  // The whole object is compared, so an added key, such as the raw platform message, would fail
  // here.
  EXPECT_EQ(unknown.to_redacted_summary(),
            PlatformJson::parse(R"({"platform_failure_category": "unknown",
      "platform_failure_action_hint": "查看订单详情并刷新平台状态，必要时切换线路后重新预审。",
      "platform_failure_stop_policy": "failure", "safe_retry_after_confirmed_rejection": false})"));
}

// A class the adapter stated wins over any word of the message; a word that
// names no class leaves the search to the message.
TEST(SubmitFailureAdvice, AStatedClassIsTakenAsStated) {
  PlatformJson stated = {{"operation_name", "AddLotteryOrders"}};
  // The category is written into the same object that already holds operation_name, and the
  // classifier reads it from there.
  state_submit_failure_category(stated, SubmitFailureCategory::SessionInvalid);
  // The message also holds 请稍后再试, which the busy row of the table uses too, so the stated class
  // has to settle the matter and keep the retry flag false.
  const PlatformSubmitFailureAdvice session =
      classify_real_submit_failure(QString("平台登录会话已失效，请稍后再试。"), stated);
  EXPECT_EQ(session.category, SubmitFailureCategory::SessionInvalid);
  EXPECT_EQ(session.user_message, "平台拒绝本单：登录状态已失效。请重新登录平台后再开启自动投注。");
  EXPECT_FALSE(session.safe_retry_after_confirmed_rejection);
  // "unknown" parses as a real category, yet stating it counts as stating nothing, just like the
  // unparsable "nope".
  for (const char* word : {"unknown", "nope"}) {
    const PlatformSubmitFailureAdvice searched = classify_real_submit_failure(
        QString("系统维护中"), PlatformJson{{"platform_failure_category", word}});
    EXPECT_EQ(searched.category, SubmitFailureCategory::TemporaryUnavailable) << word;
  }
}

TEST(SubmitFailureAdvice, WordsParseBack) {
  // Relies on the categories being numbered from 0 without gaps and on Unknown being last; one
  // added after it would go unchecked.
  for (int i = 0; i <= int(SubmitFailureCategory::Unknown); ++i) {
    const auto category = SubmitFailureCategory(i);
    EXPECT_EQ(parse_submit_failure_category(submit_failure_category_word(category)), category);
  }
  EXPECT_EQ(submit_failure_category_word(SubmitFailureCategory::NetworkError), "network_error");
  EXPECT_FALSE(parse_submit_failure_category("nope"));
  // Stop policy words are read without regard to outer blanks or capitals.
  EXPECT_EQ(parse_submit_stop_policy(" Break "), SubmitStopPolicy::Break);
}

}  // namespace
