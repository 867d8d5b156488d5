/*
 * Checks how a platform's demand for extra login verification becomes a challenge with input
 * fields, and how the user's answers are filtered against it. A challenge is built either from the
 * platform's message or from a list of field names. Security questions are dug out of a JSON
 * payload separately. The sanitising step then uses the finished challenge as the list of names
 * that may pass.
 */
#include "数据模块/betting_platforms/login_challenges.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginChallengesTest, MessagesAreClassifiedByTheFirstMatchingRow) {
  // Row order decides: the first message mentions both a security question and a verification code
  // and must be taken as the question. It is also the only row whose answer is not marked secret.
  const struct {
    const char* message;
    const char* type;
    const char* label;
    bool secret;
  } cases[] = {
      {"请回答安全问题后输入验证码", "security_question", "密保答案", false},
      {"请输入 Google 二次验证", "otp_code", "Google 验证码", true},
      {"短信验证码错误", "sms_code", "短信验证码", true},
      {"请查收邮箱", "email_code", "邮箱验证码", true},
      {"请输入图形码 captcha", "captcha", "图形验证码", true},
      {"请输入验证码", "verification_code", "验证码", true},
      {"请完成登录验证", "remote_login", "异地登录验证信息", true},
      {"未知要求", "unknown", "异地/安全验证信息", true},
  };
  for (const auto& c : cases) {
    const PlatformLoginChallenge challenge =
        build_login_challenge_from_platform_message(QString::fromUtf8(c.message));
    EXPECT_EQ(challenge.challenge_type, QString::fromLatin1(c.type)) << c.message;
    // An assertion, because the checks below index the first field.
    ASSERT_EQ(challenge.fields.size(), 1u);
    EXPECT_EQ(challenge.fields[0].field_name, "verification_value");
    EXPECT_EQ(challenge.fields[0].label, QString::fromUtf8(c.label)) << c.message;
    EXPECT_EQ(challenge.fields[0].secret, c.secret) << c.message;
    EXPECT_EQ(challenge.title, "平台需要二次验证");
    EXPECT_TRUE(challenge.retryable);
  }
  // White space alone counts as no message, so a default prompt takes its place.
  const PlatformLoginChallenge empty = build_login_challenge_from_platform_message("  ");
  EXPECT_EQ(empty.challenge_type, "unknown");
  EXPECT_EQ(empty.message, "平台要求完成异地登录或安全验证，请输入平台提示的验证信息。");
}

TEST(LoginChallengesTest, SecurityHintDependsOnTheQuestionsGiven) {
  PlatformLoginChallengeOptions options;
  // Field name and separator are given with spaces around them to show that both are trimmed.
  options.field_name = " answer ";
  options.questions = {{"1", "你的小学叫什么？", ""}};
  options.question_answer_separator = " ## ";
  const PlatformLoginChallenge with = build_login_challenge_from_platform_message("密保", options);
  EXPECT_EQ(with.fields[0].field_name, "answer");
  EXPECT_EQ(with.fields[0].input_hint, "请根据上方密保问题输入对应答案");
  EXPECT_EQ(with.question_answer_separator, "##");
  // Without questions the hint must not point to any "above", so the same message gets the general
  // wording.
  EXPECT_EQ(build_login_challenge_from_platform_message("密保").fields[0].input_hint,
            "请输入平台要求的密保答案");
}

TEST(LoginChallengesTest, FieldNamesGiveOneFieldEachAndTheTypeOfAll) {
  // The blank name is dropped and the second one trimmed, so three names leave two fields under
  // one common type.
  const PlatformLoginChallenge two =
      build_login_challenge_from_field_names({"sms_code", " google_code ", ""});
  EXPECT_EQ(two.challenge_type, "sms_code");
  ASSERT_EQ(two.fields.size(), 2u);
  EXPECT_EQ(two.fields[0].label, "短信验证码");
  EXPECT_EQ(two.fields[1].field_name, "google_code");
  EXPECT_EQ(two.fields[1].label, "动态验证码");
  EXPECT_TRUE(two.fields[0].secret && two.fields[1].secret);
  // An answer to a security question may be shown while typed, unlike the codes above.
  EXPECT_FALSE(build_login_challenge_from_field_names({"security_answer"}).fields[0].secret);
  EXPECT_EQ(build_login_challenge_from_field_names({"fund_password"}).challenge_type,
            "secondary_password");

  // When no usable name is left, one default field is still made, so the user has somewhere to
  // type.
  const PlatformLoginChallenge blank = build_login_challenge_from_field_names({" ", ""});
  ASSERT_EQ(blank.fields.size(), 1u);
  EXPECT_EQ(blank.fields[0].field_name, "verification_value");
  EXPECT_EQ(blank.fields[0].input_hint, "请输入平台要求的异地登录验证信息");
}

TEST(LoginChallengesTest, QuestionsAreFoundHoweverDeeplyNested) {
  // Six entries lead to three questions. The repeated "7" is taken once, the password sentence is
  // not accepted as a security question, and the number 5 is not text. The entry with id "8" is
  // taken even though it has no question mark.
  const PlatformJson payload = PlatformJson::parse(R"({
    "code": 1001,
    "data": {"safeQuestionList": [{"qid": "7", "question": "你母亲的名字？"},
                                  {"qid": "7", "question": "你母亲的名字？"},
                                  {"question_id": "8", "question_text": "最喜欢的颜色是什么问题"},
                                  {"question": "reset your password?"}],
             "security_questions": ["出生城市？", 5]}})");
  const ExtractedSecurityQuestions found = extract_security_questions_from_payload(payload);
  ASSERT_EQ(found.questions.size(), 3u);
  EXPECT_EQ(found.questions[0].question_id, "7");
  // The key that held the list becomes the field name, in lower case.
  EXPECT_EQ(found.questions[0].field_name, "safequestionlist");
  EXPECT_EQ(found.questions[1].question_id, "8");
  EXPECT_EQ(found.questions[2].question_text, "出生城市？");
  EXPECT_EQ(found.questions[2].field_name, "security_questions");
  // Two lists were found; the name for the whole result is that of the first question's list.
  EXPECT_EQ(found.question_field_name, "safequestionlist");
}

TEST(LoginChallengesTest, QuestionsThatAreNotTakenAndGenericKeys) {
  const QString long_text = QString(199, QChar(u'问')) + QStringLiteral("？");  // 200: taken
  const QString too_long = long_text + QStringLiteral("题");                    // 201
  // Only the first entry passes. The second is one character over the limit, the third does not
  // look like a question, and in the last a null under "question" wins over the usable text beside
  // it.
  const PlatformJson payload = {
      {"data",
       {{"list",
         {{{"question", long_text.toStdString()}},
          {{"question", too_long.toStdString()}},
          {{"question", "no mark here"}},
          {{"question", nullptr}, {"question_text", "ignored because question decides？"}}}}}}};
  const ExtractedSecurityQuestions found = extract_security_questions_from_payload(payload);
  ASSERT_EQ(found.questions.size(), 1u);
  EXPECT_EQ(found.questions[0].question_text, long_text);
  EXPECT_EQ(found.question_field_name, "");  // found only under data/list
  // A bare string is not searched, even if it would pass as a question inside a list.
  EXPECT_TRUE(extract_security_questions_from_payload("问题？").questions.empty());
}

TEST(LoginChallengesTest, SanitisingKeepsOnlyTheNamesTheChallengeAsksFor) {
  PlatformLoginChallenge challenge = build_login_challenge_from_field_names({"sms_code"});
  // Names are allowed from three places: the challenge's fields, its question field name and the
  // field name of each question.
  challenge.question_field_name = "qid";
  challenge.questions = {{"1", "问题？", "answer_1"}};
  // Keys and values are trimmed, the number 7 becomes text and null becomes an empty string.
  // "password" is dropped because the challenge never asked for it.
  const auto values = sanitize_login_verification_values(
      {{" sms_code ", " 123456 "}, {"qid", 7}, {"answer_1", nullptr}, {"password", "hunter2"}},
      challenge);
  EXPECT_EQ(values, (std::vector<std::pair<QString, QString>>{
                        {"sms_code", "123456"}, {"qid", "7"}, {"answer_1", ""}}));
}

}  // namespace
