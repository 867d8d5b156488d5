#include "common/敏感信息脱敏.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace 敏感信息脱敏_cpp {

const QRegularExpression& 网址凭证() {
  // scheme://user:password@host -> scheme://***@host
  static const QRegularExpression re(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/@]+@)"));
  return re;
}

// A sensitive name, then its separator, then the value in one of its forms:
//   token=v  password: v  "api_key": "v w"  TOKEN = 'v'  {\"token\":\"v\"}
//   令牌：v  access_token%3Dv  Authorization: Basic v  Cookie: a=1; b=2
// A quoted value runs to its closing quote (blanks included); an unquoted
// one to the next blank or delimiter, a cookie header to the line's end.
const QRegularExpression& 敏感字段() {
  static const QRegularExpression re(
      QStringLiteral(
          // 1: the name
          R"re(((?:set-)?cookie|authorization|api[_-]?key|access[_-]?key|secret|key|)re"
          R"re(access[_-]?token|token|password|passwd|pwd|passcode|session(?:[_-]?id)?|)re"
          R"re([a-z]*sessid|密钥|令牌|密码|会话))re"
          // 2: the name's closing quote and the separator
          R"re(((?:\\?["']|%22)?\s*(?:[=:：＝]|%3[ad])\s*))re"
          // 3-4: \"v\"   5-6: "v"   7-8: 'v'   9: v
          R"re((?:(\\")((?:[^"\\]|\\(?!"))+)|(")((?:[^"\\\r\n]|\\.)+)|(')([^'\r\n]+)|)re"
          R"re(([^\s&"',;}<>()\[\]，；。、）]+)))re"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

const QRegularExpression& 持有者令牌() {
  static const QRegularExpression re(QStringLiteral(R"((\bBearer\s+)[A-Za-z0-9._~+/=\-]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

bool 是Cookie头(const QString& name) { return name.endsWith(u"cookie", Qt::CaseInsensitive); }

// "Authorization: Basic v": the scheme word stays, its credentials go.
bool 是认证方案(const QString& name, const QString& value) {
  static const QRegularExpression scheme(
      QStringLiteral("^(?:Bearer|Basic|Token|Digest|Negotiate)$"),
      QRegularExpression::CaseInsensitiveOption);
  return name.compare(u"authorization", Qt::CaseInsensitive) == 0 && scheme.match(value).hasMatch();
}

// The end of the blank-free word starting at `from`.
qsizetype 词尾(const QString& text, qsizetype from) {
  while (from < text.size() && !text[from].isSpace() && !QStringView(u"\"',;").contains(text[from]))
    ++from;
  return from;
}

// Masks the value of every sensitive field; the name, the separator and the
// quotes stay, so the text keeps its shape.
QString 遮敏感字段(const QString& text) {
  const QString mask = QString::fromLatin1(脱敏占位);
  std::vector<std::pair<qsizetype, qsizetype>> spans;  // [start, end) of each value
  auto matches = 敏感字段().globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch m = matches.next();
    int group = 9;
    for (const int quoted : {4, 6, 8}) {
      if (m.capturedStart(quoted) >= 0) group = quoted;
    }
    qsizetype start = m.capturedStart(group);
    qsizetype end = m.capturedEnd(group);
    // An unquoted cookie header is pairs up to the line's end.
    if (group == 9 && 是Cookie头(m.captured(1))) {
      static const QRegularExpression line_end(QStringLiteral("[\r\n]"));
      end = text.indexOf(line_end, start);
      if (end < 0) end = text.size();
    }
    if (group == 9 && 是认证方案(m.captured(1), m.captured(9))) {
      qsizetype next = end;
      while (next < text.size() && text[next].isSpace() && text[next] != u'\n') ++next;
      if (const qsizetype word_end = 词尾(text, next); word_end > next) {
        start = next;
        end = word_end;
      }
    }
    if (!spans.empty() && start < spans.back().second) continue;
    spans.emplace_back(start, end);
  }
  QString out = text;
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    out.replace(it->first, it->second - it->first, mask);
  }
  return out;
}

}  // namespace 敏感信息脱敏_cpp

QString 脱敏文本(const QString& 文本, const QStringList& 已知秘密) {
  using namespace 敏感信息脱敏_cpp;
  QString out = 文本;
  QStringList secrets;
  for (const QString& secret : 已知秘密) {
    const QString trimmed = secret.trimmed();
    if (trimmed.size() >= 3) {
      secrets << trimmed;
    }
  }
  // Longest first, so an address is masked before the host inside it.
  std::sort(secrets.begin(), secrets.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  const QString mask = QString::fromLatin1(脱敏占位);
  for (const QString& secret : secrets) {
    out.replace(secret, mask, Qt::CaseInsensitive);
  }
  out.replace(网址凭证(), QStringLiteral("\\1***@"));
  out.replace(持有者令牌(), QStringLiteral("\\1***"));
  return 遮敏感字段(out);
}

namespace 敏感信息脱敏 {

// The platform vocabulary first, then the common credential words it lacks.
const QStringList& 敏感键片段() {
  static const QStringList fragments = {
      "account", "answer", "authorization", "balance", "captcha", "cookie", "email", "ecode",
      "fingerprint", "google", "key", "mfa", "money", "otp", "password", "phone", "question",
      "secret", "security", "session", "totp", "token", "uid", "user_id", "username", "valid",
      "verification", "visitor", "wallet", "账号", "答案", "余额", "验证码", "密码", "密钥", "令牌",
      "会话", "安全问题", "手机号", "邮箱",
      // beyond the platform list
      "jwt", "sid", "auth", "pwd", "passwd", "pass", "ticket", "sign", "credential", "bearer",
      "refresh"};
  return fragments;
}

QString 键文本(const std::string& key) {
  return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

nlohmann::ordered_json 递归脱敏(const nlohmann::ordered_json& value, const QStringList& secrets) {
  if (value.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const QString key = 键文本(it.key());
      if (is_sensitive_key(key)) {
        out[it.key()] = redact_value(it.value()).toStdString();
      } else if (key == QLatin1String("raw_text") && it.value().is_string()) {
        out[it.key()] =
            脱敏文本(QString::fromStdString(it.value().get<std::string>()), secrets).toStdString();
      } else {
        out[it.key()] = 递归脱敏(it.value(), secrets);
      }
    }
    return out;
  }
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& item : value) {
      out.push_back(递归脱敏(item, secrets));
    }
    return out;
  }
  if (value.is_string() && !secrets.isEmpty() &&
      secrets.contains(QString::fromStdString(value.get<std::string>()).trimmed())) {
    return 载荷脱敏占位;
  }
  return value;
}

}  // namespace 敏感信息脱敏

bool is_sensitive_key(const QString& key) {
  const QString lower = key.trimmed().toLower();
  if (lower.isEmpty()) {
    return false;
  }
  for (const QString& fragment : 敏感信息脱敏::敏感键片段()) {
    if (lower.contains(fragment)) {
      return true;
    }
  }
  return false;
}

QString redact_value(const nlohmann::ordered_json& value) {
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
    return QString();
  }
  return QString::fromUtf8(载荷脱敏占位);
}

nlohmann::ordered_json redact_payload(const nlohmann::ordered_json& value,
                                      const QStringList& live_secrets) {
  QStringList secrets;
  for (const QString& secret : live_secrets) {
    if (const QString trimmed = secret.trimmed(); trimmed.size() >= 3) {
      secrets << trimmed;
    }
  }
  return 敏感信息脱敏::递归脱敏(value, secrets);
}
