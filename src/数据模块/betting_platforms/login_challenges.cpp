/*
 * Turns a platform's demand for a second login step into a challenge describing the inputs to
 * show, and filters what is entered for it. Ordered keyword tables map the platform's message or
 * its field names to a kind, a label and a hint, and the first matching row wins. A recursive walk
 * over the platform's JSON collects security questions with their ids and the keys they were found
 * under, in a form the message-based builder takes as options. The sanitizer reads its permitted
 * names from the challenge it is given, so the joined-answer step, which clears some of those
 * names, changes what passes.
 */
#include "数据模块/betting_platforms/login_challenges.h"

#include <set>

namespace login_challenges {

struct MessageRow {
  std::vector<const char*> keywords;
  const char* type;
  const char* label;
  const char* hint;
};

// Order matters. "请输入短信验证码" holds both 短信 and 验证码 and becomes sms_code because that row stands
// before the general 验证码 row; a new, narrower row has to go above the broader ones.
const std::vector<MessageRow>& message_rows() {
  // The security row leaves its hint empty because build_login_challenge_from_platform_message
  // replaces it with a text that depends on whether questions are known.
  static const std::vector<MessageRow> rows = {
      {{"密保", "安全", "question", "answer", "security"}, "security_question", "密保答案", ""},
      {{"谷歌", "google", "otp", "totp", "mfa"},
       "otp_code",
       "Google 验证码",
       "请输入平台绑定的 Google 动态验证码"},
      {{"短信", "手机", "sms", "mobile", "phone"},
       "sms_code",
       "短信验证码",
       "请输入手机短信验证码"},
      {{"邮箱", "email"}, "email_code", "邮箱验证码", "请输入邮箱验证码"},
      {{"图形", "captcha"}, "captcha", "图形验证码", "请输入图形验证码"},
      {{"验证码"}, "verification_code", "验证码", "请输入平台提示的验证码"},
      {{"异地", "登录验证"},
       "remote_login",
       "异地登录验证信息",
       "请输入平台提示的异地登录验证信息"},
  };
  return rows;
}

struct FieldRow {
  std::vector<const char*> keywords;
  const char* type;
  const char* label;
  const char* hint;
  bool secret;
};

// Matched against lower-cased field names, first row first. The broad "valid" and "verification"
// stand last, so "email_verification_code" is an email code, while the default name
// "verification_value" falls through to remote_login. The security answer is the one row not
// marked secret, as in the message-based builder.
const std::vector<FieldRow>& field_rows() {
  static const std::vector<FieldRow> rows = {
      {{"security", "answer", "question"},
       "security_question",
       "安全问题答案",
       "请输入你在平台设置过的安全问题答案，中文、英文、数字都可以",
       false},
      {{"secondary", "fund", "safe_password", "withdraw_password"},
       "secondary_password",
       "二级密码",
       "请输入平台二级密码或安全密码",
       true},
      {{"sms", "mobile", "phone"}, "sms_code", "短信验证码", "请输入手机短信验证码", true},
      {{"email"}, "email_code", "邮箱验证码", "请输入邮箱验证码", true},
      {{"google", "otp", "totp", "mfa"}, "otp_code", "动态验证码", "请输入动态验证码", true},
      {{"captcha"}, "captcha", "图形验证码", "请输入图形验证码", true},
      {{"valid", "verification"},
       "remote_login",
       "异地/安全验证信息",
       "请输入平台提示的异地登录验证信息、密保答案或动态验证码，中文、英文、数字都可以",
       true},
  };
  return rows;
}

// Used when no keyword fits. field_row_for hands out references, so this row and the table need
// static lifetime.
const FieldRow& unknown_field_row() {
  static const FieldRow row{
      {}, "unknown", "异地/安全验证信息", "请输入平台提示的验证信息，中文、英文、数字都可以", true};
  return row;
}

// The comparison is case-sensitive: `lower` must already be lower-cased, and Latin keywords in the
// tables must be written in lower case.
bool contains_any(const QString& lower, const std::vector<const char*>& keywords) {
  for (const char* keyword : keywords) {
    if (lower.contains(QString::fromUtf8(keyword))) {
      return true;
    }
  }
  return false;
}

const FieldRow& field_row_for(const QString& lower) {
  for (const FieldRow& row : field_rows()) {
    if (contains_any(lower, row.keywords)) {
      return row;
    }
  }
  return unknown_field_row();
}

const QString& default_message() {
  static const QString text =
      QStringLiteral("平台要求完成异地登录或安全验证，请输入平台提示的验证信息。");
  return text;
}

// Words that point to a credential are refused first, so "Forgot your password?" is no question
// despite its mark. What remains needs 密保, 问题 or a question mark of either width; a text with none
// of these is not taken.
bool looks_like_question(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return false;
  }
  const QString lower = trimmed.toLower();
  for (const char* word : {"token", "cookie", "password", "passwd", "pwd"}) {
    if (lower.contains(QLatin1String(word))) {
      return false;
    }
  }
  return lower.contains(QStringLiteral("密保")) || lower.contains(QStringLiteral("安全问题")) ||
         lower.contains(QStringLiteral("问题")) || lower.contains(QLatin1Char('?')) ||
         lower.contains(QStringLiteral("？"));
}

// State of one traversal. `field_names` gets the key of each kept question that has one, in the
// order found and with repeats; the extraction reads it after the walk.
struct Walk {
  std::vector<PlatformLoginChallengeQuestion> questions;
  QStringList field_names;
  std::set<std::pair<QString, QString>> seen;

  void add(const PlatformJson& value, const QString& id, const QString& field_name) {
    const QString text = json_value_text(value).trimmed();
    if (text.isEmpty() || text.size() > 200 || !looks_like_question(text)) {
      return;
    }
    const QString question_id = id.trimmed();
    // Id and text together identify a question: the same text under two ids is kept twice, while a
    // pair met again under another key is dropped and the first key stays.
    if (!seen.insert({question_id, text}).second) {
      return;
    }
    if (!field_name.isEmpty()) {
      field_names << field_name;
    }
    questions.push_back({question_id, text, field_name});
  }

  // `parent` is the normalized key the value was found under, empty at the top. A lone string
  // counts only when it has such a key, strings in a list are tested under the list's key, and a
  // list directly inside a list is skipped.
  void walk(const PlatformJson& value, const QString& parent) {
    if (value.is_object()) {
      walk_object(value, parent);
    } else if (value.is_array()) {
      for (const PlatformJson& item : value) {
        if (item.is_object()) {
          walk_object(item, parent);
        } else if (item.is_string()) {
          add(item, QString(), parent);
        }
      }
    } else if (value.is_string() && !parent.isEmpty()) {
      add(value, QString(), parent);
    }
  }

  void walk_object(const PlatformJson& object, const QString& parent) {
    static const QStringList question_keys = {"question",
                                              "question_text",
                                              "question_name",
                                              "security_question",
                                              "security_question_text",
                                              "safe_question",
                                              "safe_question_text",
                                              QStringLiteral("密保问题"),
                                              QStringLiteral("安全问题"),
                                              QStringLiteral("问题")};
    static const QStringList id_keys = {
        "question_id",           "questionid",       "qid",
        "security_question_id",  "safe_question_id", QStringLiteral("密保问题id"),
        QStringLiteral("问题id")};
    static const QStringList list_keys = {QStringLiteral("安全问题列表"),
                                          QStringLiteral("密保问题列表"),
                                          "questions",
                                          "question_list",
                                          "safe_questions",
                                          "safe_question_list",
                                          "security_questions",
                                          "security_question_list"};
    // Keys are compared lower-cased with '-' turned into '_': "Safe-Question" is found as
    // safe_question, and "questionId" as questionid, which is why the id keys list that spelling.
    // The pointers refer into `object` and must not outlive this call.
    std::vector<std::pair<QString, const PlatformJson*>> view;
    for (auto it = object.begin(); it != object.end(); ++it) {
      QString key = QString::fromStdString(it.key());
      key.replace(QLatin1Char('-'), QLatin1Char('_'));
      view.emplace_back(key.toLower(), &it.value());
    }
    // The order of `keys` decides, not that of the object: with both present, question wins over
    // question_text.
    auto first_of = [&](const QStringList& keys) -> const PlatformJson* {
      for (const QString& wanted : keys) {
        for (const auto& [key, value] : view) {
          if (key == wanted) {
            return value;
          }
        }
      }
      return nullptr;
    };
    const PlatformJson* question = first_of(question_keys);
    const PlatformJson* id = first_of(id_keys);
    // An object or a list under a question key is no text; the loop below walks into it instead.
    if (question != nullptr && !question->is_null() && !question->is_object() &&
        !question->is_array()) {
      add(*question, id != nullptr ? json_value_text(*id) : QString(), parent);
    }
    for (const auto& [key, value] : view) {
      // Plain values under other keys are passed over, while nested objects and lists are walked
      // with their own key as parent. {"data":{"questions":[{"qid":"7","question":"问题A?"}]}} thus
      // yields the text "问题A?" with id "7" and field name "questions".
      if (list_keys.contains(key) || value->is_object() || value->is_array()) {
        walk(*value, key);
      }
    }
  }
};

}  // namespace login_challenges

namespace lc = login_challenges;

PlatformLoginChallenge build_login_challenge_from_platform_message(
    const QString& message, const PlatformLoginChallengeOptions& options) {
  QString field_name = options.field_name.trimmed();
  // A blank name in the options falls back to the default, so the input has a name to be sent and
  // accepted under.
  if (field_name.isEmpty()) {
    field_name = QString::fromLatin1(DEFAULT_CHALLENGE_FIELD_NAME);
  }
  const QString text = message.trimmed();
  const QString lower = text.toLower();
  // These values stay when no row matches, an empty message included.
  QString type = QStringLiteral("unknown");
  QString label = QStringLiteral("异地/安全验证信息");
  QString hint = QStringLiteral("请输入平台提示的验证信息、密保答案或动态验证码");
  for (const lc::MessageRow& row : lc::message_rows()) {
    if (lc::contains_any(lower, row.keywords)) {
      type = QString::fromUtf8(row.type);
      label = QString::fromUtf8(row.label);
      hint = QString::fromUtf8(row.hint);
      break;
    }
  }
  const bool security = type == QLatin1String("security_question");
  // The table's hint gives way here: "根据上方" makes sense only when there are questions to show
  // above the input.
  if (security) {
    hint = options.questions.empty() ? QStringLiteral("请输入平台要求的密保答案")
                                     : QStringLiteral("请根据上方密保问题输入对应答案");
  }
  PlatformLoginChallenge challenge;
  challenge.challenge_type = type;
  challenge.title = QStringLiteral("平台需要二次验证");
  challenge.message = text.isEmpty() ? lc::default_message() : text;
  challenge.fields.push_back({field_name, label, hint, true, !security});
  challenge.questions = options.questions;
  challenge.question_field_name = options.question_field_name.trimmed();
  challenge.question_answer_separator = options.question_answer_separator.trimmed();
  challenge.retryable = true;
  return challenge;
}

PlatformLoginChallenge build_login_challenge_from_field_names(const QStringList& field_names,
                                                              const QString& message) {
  QStringList names;
  for (const QString& name : field_names) {
    if (const QString trimmed = name.trimmed(); !trimmed.isEmpty()) {
      names << trimmed;
    }
  }
  PlatformLoginChallenge challenge;
  challenge.title = QStringLiteral("平台需要二次验证");
  challenge.message = message.trimmed().isEmpty() ? lc::default_message() : message;
  challenge.retryable = true;
  // Without a usable name there is still one input, under the default name. The type lookup below
  // then gets an empty text, matches no keyword and yields unknown.
  if (names.isEmpty()) {
    challenge.fields.push_back({QString::fromLatin1(DEFAULT_CHALLENGE_FIELD_NAME),
                                QStringLiteral("异地/安全验证信息"),
                                QStringLiteral("请输入平台要求的异地登录验证信息"), true, true});
  }
  for (const QString& name : names) {
    const lc::FieldRow& row = lc::field_row_for(name.toLower());
    challenge.fields.push_back(
        {name, QString::fromUtf8(row.label), QString::fromUtf8(row.hint), true, row.secret});
  }
  // The kind comes from all names together, so the table's order decides and not that of the
  // names: "captcha" and "answer" give security_question, while each field above keeps its own
  // label. The blank between names stops a keyword from matching across two of them.
  challenge.challenge_type =
      QString::fromUtf8(lc::field_row_for(names.join(QLatin1Char(' ')).toLower()).type);
  return challenge;
}

ExtractedSecurityQuestions extract_security_questions_from_payload(const PlatformJson& payload) {
  lc::Walk walk;
  walk.walk(payload, QString());
  // These keys are common wrappers and say nothing about the input, so the first key that is none
  // of them becomes the field name.
  static const QStringList generic = {"data", "list", "items"};
  ExtractedSecurityQuestions out;
  for (const QString& name : walk.field_names) {
    if (!generic.contains(name)) {
      out.question_field_name = name;
      break;
    }
  }
  if (out.question_field_name.isEmpty()) {
    for (const PlatformLoginChallengeQuestion& q : walk.questions) {
      if (!q.field_name.isEmpty() && !generic.contains(q.field_name)) {
        out.question_field_name = q.field_name;
        break;
      }
    }
  }
  // Moved last, because the loops above still read the walk's results.
  out.questions = std::move(walk.questions);
  return out;
}

std::vector<std::pair<QString, QString>> sanitize_login_verification_values(
    const std::vector<std::pair<QString, PlatformJson>>& values,
    const PlatformLoginChallenge& challenge) {
  QStringList allowed = challenge.safe_field_names();
  // Questions may carry keys of their own besides the fields shown; without adding them here,
  // answers sent under those keys would be dropped.
  if (!challenge.question_field_name.isEmpty()) {
    allowed << challenge.question_field_name;
  }
  for (const PlatformLoginChallengeQuestion& q : challenge.questions) {
    if (!q.field_name.isEmpty()) {
      allowed << q.field_name;
    }
  }
  std::vector<std::pair<QString, QString>> out;
  // Order and repeats of the input are kept, and so is a permitted name with an empty value: a
  // required but blank input has to be noticed by the caller.
  for (const auto& [key, value] : values) {
    const QString name = key.trimmed();
    if (allowed.contains(name)) {
      out.emplace_back(name, json_value_text(value).trimmed());
    }
  }
  return out;
}

PlatformLoginChallenge with_joined_security_answer(
    PlatformLoginChallenge challenge,
    const std::vector<PlatformLoginChallengeQuestion>& fixed_questions, const QString& separator) {
  if (challenge.challenge_type != QLatin1String("security_question")) {
    return challenge;
  }
  // Fixed questions bring the given separator with them, replacing one the challenge already had;
  // a challenge with its own questions keeps its separator if it has one.
  if (challenge.questions.empty()) {
    challenge.questions = fixed_questions;
    challenge.question_answer_separator = separator;
  } else if (challenge.question_answer_separator.isEmpty()) {
    challenge.question_answer_separator = separator;
  }
  // Clearing these names also takes them off the sanitizer's list, so the answer has to be entered
  // under one of the challenge's fields.
  challenge.question_field_name.clear();
  for (PlatformLoginChallengeQuestion& question : challenge.questions) {
    question.field_name.clear();
  }
  return challenge;
}
