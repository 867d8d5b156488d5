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
