#include "common/敏感信息脱敏.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QRegularExpression& 网址凭证() {
  // scheme://user:password@host -> scheme://***@host
  static const QRegularExpression re(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/@]+@)"));
  return re;
}

const QRegularExpression& 敏感字段() {
  // key=..., api_key: ..., "token": "...", password=...
  static const QRegularExpression re(
      QStringLiteral(
          R"re(((?:api[_-]?key|access[_-]?key|secret|key|token|access[_-]?token|password|passwd|pwd|密钥|令牌|密码)"?\s*[=:]\s*"?)([^\s&"',;}]+))re"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

const QRegularExpression& 持有者令牌() {
  static const QRegularExpression re(QStringLiteral(R"((\bBearer\s+)[A-Za-z0-9._~+/=\-]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

}  // namespace

QString 脱敏文本(const QString& 文本, const QStringList& 已知秘密) {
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
  out.replace(敏感字段(), QStringLiteral("\\1***"));
  return out;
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
