/*
 * Builds the body of a login request and reads the platform's answer into a message, a verdict on
 * a second step, and session headers. The token check is shared: the message readers consult it so
 * that a token in "data" is not shown as text, and the header builder relies on it to find what
 * later requests carry. The success check is shared too, since success wording rules out a demand
 * for verification. Apart from constant word lists the functions keep no state, so they can be
 * called in any order; the caller owns the login body and wipes it after use.
 */
#include "数据模块/betting_platforms/rest_login_responses.h"

#include <QRegularExpression>

#include <algorithm>

namespace rest_login_responses {

// The order is a priority: extract_login_message returns the first of these keys that holds
// non-blank text.
const QStringList& message_keys() {
  static const QStringList keys = {"msg", "message", "error", "reason", "detail"};
  return keys;
}

QString string_of(const PlatformJson& value) {
  return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

const QStringList& success_words() {
  static const QStringList words = {"成功",     "登录成功",  "登錄成功",
                                    "登陆成功", "logged in", "login success",
                                    "ok",       "true",      "success"};
  return words;
}

// Drops spaces and punctuation so that differently written phrases compare equal: "login-success!"
// and "login success" both become "loginsuccess".
QString alnum_only(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.isLetterOrNumber()) {
      out += c;
    }
  }
  return out;
}

bool contains_any(const QString& text, const QStringList& words) {
  for (const QString& word : words) {
    if (text.contains(word)) {
      return true;
    }
  }
  return false;
}

// The common test behind both token checks. The length counts after trimming, and whitespace
// inside the text rejects it, which keeps out ordinary sentences. The forbidden words are searched
// in the lowercased text, so a list passed in here must itself be lowercase.
bool token_shape(const PlatformJson& value, qsizetype min_length, const QStringList& forbidden) {
  if (!value.is_string()) {
    return false;
  }
  const QString text = string_of(value).trimmed();
  if (text.size() < min_length || text.isEmpty()) {
    return false;
  }
  for (const QChar c : text) {
    if (c.isSpace()) {
      return false;
    }
  }
  return !contains_any(text.toLower(), forbidden);
}

const QStringList& token_forbidden_words() {
  static const QStringList words = {"失败", "错误", "请输入", "验证",  "异地", "密保",
                                    "谷歌", "账号", "密码",   "error", "fail", "invalid"};
  return words;
}

// Hyphens and letter case are folded before the lookup, so "Access-Token" is found as
// "access_token".
bool is_token_key(const std::string& key) {
  QString k = QString::fromStdString(key);
  k.replace(QLatin1Char('-'), QLatin1Char('_'));
  static const QStringList keys = {"token",       "session",      "authtoken",
                                   "sessionid",   "auth_token",   "session_id",
                                   "accesstoken", "access_token", "authorization"};
  return keys.contains(k.toLower());
}

// Searches one level for a named token key, then takes "data" itself if it is a token, and lastly
// descends into "data" if that is an object. In {"data": {"token": "abcd1234"}} the second call
// finds the key. Named keys must pass the strict check even when allow_plain is set; the looser
// check applies only to a bare "data" or a bare answer. Arrays are not searched.
std::optional<QString> token_in(const PlatformJson& value, bool allow_plain) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (is_token_key(it.key()) && looks_like_login_token(it.value())) {
        return string_of(it.value()).trimmed();
      }
    }
    if (const auto data = value.find("data"); data != value.end()) {
      if (looks_like_login_token(*data) || (allow_plain && looks_like_plain_login_token(*data))) {
        return string_of(*data).trimmed();
      }
      if (data->is_object()) {
        return token_in(*data, allow_plain);
      }
    }
    return std::nullopt;
  }
  if (looks_like_login_token(value) || (allow_plain && looks_like_plain_login_token(value))) {
    return string_of(value).trimmed();
  }
  return std::nullopt;
}

// Null, empty text and text of ASCII whitespace count as blank; the range from tab to carriage
// return covers the line breaks too. Numbers and booleans count as filled, even 0 and false.
bool blank_json_text(const PlatformJson& value) {
  if (value.is_null()) {
    return true;
  }
  if (!value.is_string()) {
    return false;
  }
  const std::string& text = value.get_ref<const std::string&>();
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The answer without blanks around it, copied straight from the secret's
// buffer so that no unzeroed copy is left behind.
std::string trimmed_secret(const PlatformSecret& secret) {
  std::string_view text = secret.view();
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

}  // namespace rest_login_responses

namespace rlr = rest_login_responses;

PlatformJson build_login_payload(const PlatformLoginSpec& form, const QString& account_name,
                                 const PlatformSecret& password,
                                 const PlatformVerificationValues& verification_values) {
  PlatformJson body = PlatformJson::object();
  // Optional fields are written second, so they replace static fields of the same name. The
  // account and password follow after the loop and replace both.
  for (const PlatformJson* fields : {&form.static_fields, &form.optional_fields}) {
    if (fields->is_object()) {
      for (auto it = fields->begin(); it != fields->end(); ++it) {
        body[it.key()] = it.value();
      }
    }
  }
  body[form.username_field.toStdString()] = account_name.toStdString();
  body[form.password_field.toStdString()] = std::string(password.view());
  const std::string verification = form.verification_field.toStdString();
  // The verification field is present even when no answer was given; a value that came from the
  // form's own fields is kept.
  if (!verification.empty() && !body.contains(verification)) {
    body[verification] = "";
  }
  QStringList allowed = form.challenge_field_names;
  if (!form.verification_field.isEmpty()) {
    allowed << form.verification_field;
  }
  // Answers under names the form does not declare are left out. The answer's key is trimmed before
  // the comparison, the declared names are not.
  for (const auto& [key, value] : verification_values) {
    if (allowed.contains(key.trimmed())) {
      body[key.trimmed().toStdString()] = rlr::trimmed_secret(value);
    }
  }
  // A lone answer also fills the verification field, whatever name it came under, as long as that
  // field is still blank. With two or more answers it would be unclear which one belongs there, so
  // they count only by name.
  if (!verification.empty() && verification_values.size() == 1 &&
      rlr::blank_json_text(body[verification])) {
    body[verification] = rlr::trimmed_secret(verification_values.front().second);
  }
  return body;
}

void wipe_json_strings(PlatformJson& value) {
  if (value.is_string()) {
    wipe_secret_string(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    // Members are visited by reference; wiping a copy would leave the original text in memory.
    for (PlatformJson& member : value) {
      wipe_json_strings(member);
    }
  }
}

// Message keys come before "data", and a value that is not text is skipped as if blank. {"msg":
// "", "error": "密码错误"} gives "密码错误".
QString extract_login_message(const PlatformJson& response) {
  if (response.is_object()) {
    for (const QString& key : rlr::message_keys()) {
      if (const auto it = response.find(key.toStdString()); it != response.end()) {
        if (const QString text = rlr::string_of(*it).trimmed(); !text.isEmpty()) {
          return text;
        }
      }
    }
    if (const auto data = response.find("data");
        data != response.end() && data->is_string() && !looks_like_login_token(*data)) {
      return rlr::string_of(*data).trimmed();
    }
    return QString();
  }
  if (response.is_string() && !looks_like_login_token(response)) {
    return rlr::string_of(response).trimmed();
  }
  return QString();
}

// Collects every text the answer offers, in order of priority and with the fallback last, then
// makes two passes: the first text that demands verification wins, otherwise the first that is not
// a success phrase. With "msg" set to "success" and "tips" inside "data" set to "请输入谷歌验证码", the
// tip is returned.
QString extract_login_verification_message(const PlatformJson& response, const QString& fallback) {
  QStringList candidates;
  const auto add = [&](const PlatformJson& value) {
    if (const QString text = rlr::string_of(value).trimmed(); !text.isEmpty()) {
      candidates << text;
    }
  };
  if (response.is_object()) {
    for (const QString& key : rlr::message_keys()) {
      if (const auto it = response.find(key.toStdString()); it != response.end()) {
        add(*it);
      }
    }
    if (const auto data = response.find("data"); data != response.end()) {
      if (data->is_string() && !looks_like_login_token(*data)) {
        add(*data);
      } else if (data->is_object()) {
        QStringList keys = rlr::message_keys();
        keys << "tips"
             << "notice";
        for (const QString& key : keys) {
          if (const auto it = data->find(key.toStdString()); it != data->end()) {
            add(*it);
          }
        }
      }
    }
  } else if (response.is_string() && !looks_like_login_token(response)) {
    add(response);
  }
  if (!fallback.trimmed().isEmpty()) {
    candidates << fallback.trimmed();
  }
  for (const QString& candidate : candidates) {
    // The empty object contributes no text, so the verdict rests on this candidate alone.
    if (login_requires_verification(PlatformJson::object(), candidate)) {
      return candidate;
    }
  }
  for (const QString& candidate : candidates) {
    if (!is_success_message(candidate)) {
      return candidate;
    }
  }
  return fallback;
}

// Joins the message with the text in "data", or with the answer itself when that is not an object,
// and searches the result for words of a second step.
bool login_requires_verification(const PlatformJson& response, const QString& message) {
  QString text = message;
  const PlatformJson* extra = nullptr;
  if (response.is_object()) {
    if (const auto data = response.find("data"); data != response.end()) {
      extra = &*data;
    }
  } else {
    extra = &response;
  }
  if (extra != nullptr && extra->is_string()) {
    const QString more = rlr::string_of(*extra);
    // Longer text stays out of the search, because a long string can contain a short word such as
    // "otp" by chance.
    if (more.size() <= 200) {
      text += QLatin1Char(' ') + more;
    }
  }
  text = text.toLower();
  // The success test covers the joined text as a whole, so success wording followed by a request
  // for a code still reaches the word search.
  if (text.trimmed().isEmpty() || is_success_message(text)) {
    return false;
  }
  static const QStringList words = {"异地",     "登录验证", "密保",   "谷歌",        "google",
                                    "otp",      "totp",     "mfa",    "captcha",     "验证码",
                                    "安全验证", "question", "answer", "verification"};
  return rlr::contains_any(text, words);
}

bool is_success_message(const PlatformJson& value) {
  return value.is_string() && is_success_message(rlr::string_of(value));
}

// Tries three readings, each looser than the last: the whole phrase, every word without its outer
// punctuation, and the letters and digits alone. "OK, success!" passes the second and
// "login-success" the third. "not ok" fails all three, since every word has to be a success word.
bool is_success_message(const QString& raw) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QString text = raw.trimmed().toLower().replace(blanks, QStringLiteral(" "));
  if (text.isEmpty()) {
    return false;
  }
  const QStringList& words = rlr::success_words();
  if (words.contains(text)) {
    return true;
  }
  static const QString punctuation = QStringLiteral(".,;:!?，。；：！？");
  bool all = true;
  bool any = false;
  // The loop takes a copy of each word because it is trimmed in place. A piece made only of
  // punctuation becomes empty and fails here, so "ok !" passes only through the comparison of
  // letters below.
  for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    while (!word.isEmpty() && punctuation.contains(word.front())) {
      word.remove(0, 1);
    }
    while (!word.isEmpty() && punctuation.contains(word.back())) {
      word.chop(1);
    }
    any = true;
    if (!words.contains(word)) {
      all = false;
      break;
    }
  }
  if (any && all) {
    return true;
  }
  const QString letters = rlr::alnum_only(text);
  if (letters.isEmpty()) {
    return false;
  }
  for (const QString& word : words) {
    if (rlr::alnum_only(word) == letters) {
      return true;
    }
  }
  return false;
}

QString augment_login_failure_message(const QString& message, const PlatformLoginSpec& form) {
  static const QString hint = QStringLiteral(
      "如果网页登录可以正常进入，通常说明账号本身未必有错，更可能是自动登录缺少平台设备指纹、浏览器"
      "环境或线路校验字段。");
  // A message that already carries the hint is returned unchanged, so repeated calls do not add it
  // twice.
  if (message.isEmpty() || message.contains(hint)) {
    return message;
  }
  static const QStringList names = {"账号",    "账户", "用户",     "用户名",   "密码",
                                    "account", "user", "username", "password", "pwd"};
  if (!rlr::contains_any(message.toLower(), names)) {
    return message;
  }
  bool present = false;
  bool all_blank = true;
  // The hint needs at least one of these keys in the form, and all of those found must be blank. A
  // single filled value in either set of fields suppresses it.
  for (const char* key : {"device", "request_id", "visitor_id", "key"}) {
    for (const PlatformJson* fields : {&form.static_fields, &form.optional_fields}) {
      if (!fields->is_object()) {
        continue;
      }
      if (const auto it = fields->find(key); it != fields->end()) {
        present = true;
        if (!json_value_text(*it).trimmed().isEmpty()) {
          all_blank = false;
        }
      }
    }
  }
  if (!present || !all_blank) {
    return message;
  }
  return message + QStringLiteral("；") + hint;
}

// The strict check: at least 8 characters without whitespace. "abcd1234" passes, "abcd 1234" does
// not.
bool looks_like_login_token(const PlatformJson& value) {
  return rlr::token_shape(value, 8, rlr::token_forbidden_words());
}

// Accepts unbroken text from one character up, hence the two extra forbidden words and the need
// for callers to opt in through allow_plain.
bool looks_like_plain_login_token(const PlatformJson& value) {
  QStringList forbidden = rlr::token_forbidden_words();
  forbidden << "captcha"
            << "verification";
  return rlr::token_shape(value, 1, forbidden);
}

std::optional<QString> extract_login_token(const PlatformJson& response, bool allow_plain) {
  return rlr::token_in(response, allow_plain);
}

PlatformJson extract_login_session_headers(const PlatformHttpAnswer& answer, bool allow_plain) {
  PlatformJson headers = PlatformJson::object();
  if (std::optional<QString> token = extract_login_token(answer.body, allow_plain)) {
    headers["Authorization"] = token->toStdString();
  }
  // Runs after the body's token so that a token in the response header replaces it. The strict
  // check applies here whatever allow_plain says, and it turns down a value with a space inside.
  if (const QString authorization = answer.header(QStringLiteral("authorization"));
      looks_like_login_token(PlatformJson(authorization.toStdString()))) {
    headers["Authorization"] = authorization.trimmed().toStdString();
  }
  if (const QString cookie = answer.header(QStringLiteral("set-cookie"));
      !cookie.trimmed().isEmpty()) {
    headers["Cookie"] = cookie.toStdString();
  }
  return headers;
}

// Names of up to 2 characters become stars only, "alice" becomes "a***e", and from 7 characters on
// two are kept at each end. The three stars are fixed, so longer names do not reveal their length.
QString mask_account_label(const QString& account_name) {
  const QString name = account_name.trimmed();
  if (name.size() <= 2) {
    return QString(name.size(), QLatin1Char('*'));
  }
  if (name.size() <= 6) {
    return name.left(1) + QStringLiteral("***") + name.right(1);
  }
  return name.left(2) + QStringLiteral("***") + name.right(2);
}
