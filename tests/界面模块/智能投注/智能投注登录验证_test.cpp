/*
 * Checks how a platform's login challenge is judged, shown and turned into the values sent back. A
 * challenge counts as real when it has an input field and a message that says more than success.
 * The dialog built from it refuses to close while required fields are empty, and values() joins
 * the typed answers with the chosen security question. The tests drive the dialog through its
 * child widgets, so no user is needed.
 */
#include "界面模块/智能投注/智能投注登录验证.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace 智能投注登录验证_test {

// Fields are numbered from 0, so two of them give f0 and f1 with the labels 验证码0 and 验证码1, which
// the refusal text and values() are compared with.
PlatformLoginChallenge challenge_with(const QString& message, int fields = 1) {
  PlatformLoginChallenge c;
  c.message = message;
  for (int i = 0; i < fields; ++i) {
    PlatformLoginChallengeField f;
    f.field_name = QStringLiteral("f%1").arg(i);
    f.label = QStringLiteral("验证码%1").arg(i);
    c.fields.push_back(f);
  }
  return c;
}

TEST(LoginVerification, 没有输入项或只说成功的验证不算验证) {
  EXPECT_TRUE(is_invalid_login_verification_challenge(std::nullopt));
  EXPECT_TRUE(is_invalid_login_verification_challenge(challenge_with(QStringLiteral("请输入"), 0)));
  // True marks a message that is nothing but success words once case, spacing and punctuation are
  // set aside. 登录成功，请输入验证码 still asks for a code, and an empty message with a field still counts
  // as a challenge.
  const std::pair<const char*, bool> cases[] = {
      {"登录成功！", true},        {"  Login   Success ", true},
      {"loginsuccess!", true},     {"ok.", true},
      {"OK , success", true},      {"", false},
      {"请输入动态验证码", false}, {"登录成功，请输入验证码", false},
  };
  for (const auto& [message, invalid] : cases) {
    EXPECT_EQ(is_invalid_login_verification_challenge(challenge_with(QString::fromUtf8(message))),
              invalid)
        << message;
  }
  EXPECT_EQ(normalize_login_challenge_message(QStringLiteral("  A\t\nB  ")), QStringLiteral("a b"));
}

TEST(LoginVerification, 必填项为空时对话框不关闭并列出项目) {
  PlatformLoginVerificationDialog dialog(challenge_with(QStringLiteral("请验证"), 2));
  dialog.set_warning_box_enabled(false);
  dialog.show();
  dialog.accept_if_valid();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.last_refusal(), QStringLiteral("请填写：验证码0、验证码1"));
  const auto inputs = dialog.findChildren<QLineEdit*>();
  ASSERT_EQ(inputs.size(), 2);
  // Spaces around an answer are dropped, so this one is sent as 123.
  inputs[0]->setText(QStringLiteral(" 123 "));
  inputs[1]->setText(QStringLiteral("abc"));
  dialog.accept_if_valid();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const LoginVerificationValues expected = {{QStringLiteral("f0"), QStringLiteral("123")},
                                            {QStringLiteral("f1"), QStringLiteral("abc")}};
  EXPECT_EQ(dialog.values(), expected);
}

TEST(LoginVerification, 密保问题按字段名或分隔符送出) {
  PlatformLoginChallenge c = challenge_with(QStringLiteral("请回答密保问题"));
  c.questions = {{QStringLiteral("1"), QStringLiteral("我的小学？"), {}},
                 {QStringLiteral("2"), QStringLiteral("我的好友？"), {}}};
  c.question_field_name = QStringLiteral("question_id");
  {
    PlatformLoginVerificationDialog dialog(c);
    dialog.findChild<QComboBox*>()->setCurrentIndex(1);
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("小明"));
    const LoginVerificationValues expected = {{QStringLiteral("f0"), QStringLiteral("小明")},
                                              {QStringLiteral("question_id"), QStringLiteral("2")}};
    EXPECT_EQ(dialog.values(), expected);
  }
  // With no field name for the question, its id goes in front of the answer in the answer's own
  // field: 2, ## and 小明 give 2##小明.
  c.question_field_name.clear();
  c.question_answer_separator = QStringLiteral("##");
  {
    PlatformLoginVerificationDialog dialog(c);
    dialog.findChild<QComboBox*>()->setCurrentIndex(1);
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("小明"));
    const LoginVerificationValues expected = {{QStringLiteral("f0"), QStringLiteral("2##小明")}};
    EXPECT_EQ(dialog.values(), expected);
  }
}

}  // namespace 智能投注登录验证_test
