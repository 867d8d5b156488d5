#include "common/敏感信息脱敏.h"

#include "common/utf8.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace 敏感信息脱敏_cpp {

const QRegularExpression& 网址凭证() {
  // scheme://user:password@host -> scheme://***@host
  static const QRegularExpression re(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/@]+@)"));
  return re;
}

// The credential names, lower-case, longest first. A provider text masks
// the value after a name ending in one of them; a payload masks the value
// under a key holding one (with the platform's personal fields beside).
const QStringList& 凭证名称() {
  static const QStringList names = [] {
    QStringList list = {"authorization", "credential", "signature", "passcode", "password",
                        "bearer",        "cookie",     "passwd",    "refresh",  "secret",
                        "session",       "ticket",     "token",     "auth",     "pass",
                        "sign",          "jwt",        "key",       "pwd",      "sid",
                        "密钥",          "令牌",       "密码",      "口令",     "会话"};
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return list;
  }();
  return names;
}

// A credential name, then its separator, then the value in one of its forms:
//   token=v  password: v  "api_key": "v w"  TOKEN = 'v'  {\"token\":\"v\"}
//   令牌：v  密码 v  access_token%3Dv  Authorization: Basic v  Cookie: a=1; b=2
// A quoted value runs to its closing quote (blanks included); an unquoted
// one to the next blank or delimiter, a cookie header to the line's end.
// After a Chinese name a blank separates too, before a value without Chinese
// characters (密码 abc123, not 会话 已过期).
const QRegularExpression& 敏感字段() {
  static const QRegularExpression re = [] {
    QStringList names;
    for (const QString& name : 凭证名称()) names << QRegularExpression::escape(name);
    return QRegularExpression(
        // 1: the name (a session's id too)
        QStringLiteral(R"re(((?:set-)?cookie|(?:)re") + names.join(u'|') +
            QStringLiteral(
                R"re()(?:[_-]?id)?))re"
                // 2: the name's closing quote and the separator
                R"re(((?:\\?["']|%22)?\s*(?:[=:：＝]|%3[ad])\s*|(?<=\p{Han})[ \t]+(?=[!-~])))re"
                // 3-4: \"v\"   5-6: "v"   7-8: 'v'   9: v
                R"re((?:(\\")((?:[^"\\]|\\(?!"))+)|(")((?:[^"\\\r\n]|\\.)+)|(')([^'\r\n]+)|)re"
                R"re(([^\s&"',;}<>()\[\]，；。、）]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
  }();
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

// A text as read through its percent and JSON escapes (%3A, \u003a, \/):
// each character, case-folded, with the span of the text it came from.
struct 解码视图 {
  QString chars;
  std::vector<std::pair<qsizetype, qsizetype>> spans;
};

int 十六进制(const QString& text, qsizetype at, int count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const int digit = QStringView(u"0123456789abcdef").indexOf(text[at + i].toLower());
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

解码视图 解码(const QString& text) {
  解码视图 view;
  view.chars.reserve(text.size());
  view.spans.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size();) {
    QChar c = text[i];
    qsizetype length = 1;
    if (c == u'%' && 十六进制(text, i + 1, 2) >= 0) {
      c = QChar(static_cast<char16_t>(十六进制(text, i + 1, 2)));
      length = 3;
    } else if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'u' &&
               十六进制(text, i + 2, 4) >= 0) {
      c = QChar(static_cast<char16_t>(十六进制(text, i + 2, 4)));
      length = 6;
    } else if (c == u'\\' && i + 1 < text.size() && QStringView(u"\"\\/").contains(text[i + 1])) {
      c = text[i + 1];
      length = 2;
    }
    view.chars += c.toCaseFolded();
    view.spans.emplace_back(i, i + length);
    i += length;
  }
  return view;
}

QString 折叠(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = c.toCaseFolded();
  return out;
}

bool 是令牌字符(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'-' || c == u'~';
}

// A piece of a long random secret (an echo cut short, "AAFake-12…") is as
// good as the secret: runs of 20 token characters or more give up every
// piece of 10 or more.
constexpr qsizetype kPieceSource = 20;
constexpr qsizetype kPiece = 10;

// Masks a known secret in the forms a peer may echo it: as it is, the part
// after its first colon (a bot token's secret half), a piece of a long one,
// each also percent- or JSON-escaped, in any letter case.
QString 遮已知秘密(const QString& text, const QStringList& secrets) {
  QStringList wholes;
  for (const QString& secret : secrets) {
    wholes << 折叠(secret);
    if (const qsizetype colon = secret.indexOf(u':'); colon >= 0 && secret.size() - colon > 8) {
      wholes << 折叠(secret.mid(colon + 1));
    }
  }
  QStringList runs;
  for (const QString& whole : wholes) {
    for (qsizetype i = 0; i < whole.size();) {
      qsizetype end = i;
      while (end < whole.size() && 是令牌字符(whole[end])) ++end;
      if (end - i >= kPieceSource) runs << whole.mid(i, end - i);
      i = end + 1;
    }
  }
  const 解码视图 view = 解码(text);
  const qsizetype n = view.chars.size();
  std::vector<char> masked(static_cast<std::size_t>(n), 0);
  const auto mark = [&](qsizetype from, qsizetype count) {
    std::fill_n(masked.begin() + from, count, 1);
  };
  for (const QString& whole : wholes) {
    for (qsizetype at = view.chars.indexOf(whole); at >= 0;
         at = view.chars.indexOf(whole, at + 1)) {
      mark(at, whole.size());
    }
  }
  for (qsizetype i = 0; i < n && !runs.isEmpty(); ++i) {
    if (!是令牌字符(view.chars[i])) continue;
    qsizetype longest = 0;
    for (const QString& run : runs) {
      for (qsizetype j = 0; j + kPiece <= run.size(); ++j) {
        qsizetype k = 0;
        while (i + k < n && j + k < run.size() && view.chars[i + k] == run[j + k]) ++k;
        longest = std::max(longest, k);
      }
    }
    if (longest >= kPiece) mark(i, longest);
  }
  QString out = text;
  const QString mask = QString::fromLatin1(脱敏占位);
  for (qsizetype end = n; end > 0;) {
    if (!masked[static_cast<std::size_t>(end - 1)]) {
      --end;
      continue;
    }
    qsizetype start = end - 1;
    while (start > 0 && masked[static_cast<std::size_t>(start - 1)]) --start;
    const qsizetype from = view.spans[static_cast<std::size_t>(start)].first;
    const qsizetype to = view.spans[static_cast<std::size_t>(end - 1)].second;
    out.replace(from, to - from, mask);
    end = start;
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
  if (!secrets.isEmpty()) out = 遮已知秘密(out, secrets);
  out.replace(网址凭证(), QStringLiteral("\\1***@"));
  out.replace(持有者令牌(), QStringLiteral("\\1***"));
  return 遮敏感字段(out);
}

namespace 敏感信息脱敏 {

// The credential names, then the platform's personal and account fields.
const QStringList& 敏感键片段() {
  static const QStringList fragments =
      敏感信息脱敏_cpp::凭证名称() +
      QStringList{"account",     "answer",       "balance",  "captcha", "email",   "ecode",
                  "fingerprint", "google",       "mfa",      "money",   "otp",     "phone",
                  "question",    "security",     "totp",     "uid",     "user_id", "username",
                  "valid",       "verification", "visitor",  "wallet",  "账号",    "答案",
                  "余额",        "验证码",       "安全问题", "手机号",  "邮箱"};
  return fragments;
}

// is_sensitive_key for a key of ASCII bytes, without making it a QString: its
// trim and lower case are ASCII's, and only the ASCII fragments can lie in it.
bool 是敏感ASCII键(std::string_view key) {
  static const std::vector<std::string> ascii_fragments = [] {
    std::vector<std::string> out;
    for (const QString& fragment : 敏感键片段()) {
      const QByteArray bytes = fragment.toUtf8();
      if (bytes.size() == fragment.size()) out.push_back(bytes.toStdString());
    }
    return out;
  }();
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!key.empty() && space(key.front())) key.remove_prefix(1);
  while (!key.empty() && space(key.back())) key.remove_suffix(1);
  if (key.empty()) return false;
  std::string lower(key);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  for (const std::string& fragment : ascii_fragments) {
    if (lower.find(fragment) != std::string::npos) return true;
  }
  return false;
}

QString 键文本(const std::string& key) {
  return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// What a redacted value becomes: "" for null and the empty text, the placeholder otherwise.
const char* 遮盖值(const nlohmann::ordered_json& value) {
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
    return "";
  }
  return 载荷脱敏占位;
}

bool 全是ASCII(std::string_view text) {
  // Eight bytes a word, their high bits gathered, then the rest.
  std::uint64_t high = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    high |= word;
  }
  for (; at < text.size(); ++at) high |= static_cast<unsigned char>(text[at]);
  return (high & 0x8080808080808080ULL) == 0;
}

// One payload walk. A platform answer repeats the same few keys thousands of
// times, so each key is decided once; texts are compared as UTF-8 where no
// conversion can change them.
class 载荷脱敏器 {
 public:
  explicit 载荷脱敏器(const QStringList& secrets) : secrets_(secrets) {
    for (const QString& secret : secrets) utf8_secrets_.push_back(secret.toStdString());
  }

  // In place: only values change, so the memo's views of the keys stay valid.
  void 脱敏(nlohmann::ordered_json& value) {
    using json = nlohmann::ordered_json;
    if (value.is_object()) {
      std::size_t position = 0;
      for (auto& [key, field] : value.get_ref<json::object_t&>()) {
        if (敏感键(key, position++)) {
          遮盖(field);
        } else if (field.is_string()) {
          if (std::string_view(key) == "raw_text") {
            std::string& text = field.get_ref<std::string&>();
            text = 脱敏文本(QString::fromStdString(text), secrets_).toStdString();
          } else {
            遮活秘密(field);
          }
        } else if (field.is_structured()) {
          脱敏(field);
        }
      }
    } else if (value.is_array()) {
      for (json& item : value.get_ref<json::array_t&>()) {
        if (item.is_structured()) {
          脱敏(item);
        } else {
          遮活秘密(item);
        }
      }
    } else {
      遮活秘密(value);
    }
  }

 private:
  // 遮盖值 written over the value; a text is overwritten where it lies.
  static void 遮盖(nlohmann::ordered_json& value) {
    if (value.is_string()) {
      if (std::string& text = value.get_ref<std::string&>(); !text.empty()) text = 载荷脱敏占位;
    } else {
      value = 遮盖值(value);
    }
  }

  void 遮活秘密(nlohmann::ordered_json& value) const {
    if (value.is_string() && 是活秘密(value.get_ref<const std::string&>())) {
      value.get_ref<std::string&>() = 载荷脱敏占位;
    }
  }

  // Rows of a list repeat one key order, so a key is first compared with the
  // one its position held before; then a small direct-mapped memo of decided
  // keys, where a clash only decides again.
  bool 敏感键(const std::string& key, std::size_t position) {
    键决定* at_position = position < by_position_.size() ? &by_position_[position] : nullptr;
    if (at_position != nullptr && at_position->used && utf8::same_text(at_position->key, key)) {
      return at_position->sensitive;
    }
    std::size_t hash = key.size();
    for (std::size_t i = 0; i < std::min<std::size_t>(key.size(), 8); ++i) {
      hash = hash * 31 + static_cast<unsigned char>(key[i]);
    }
    if (!key.empty()) hash = hash * 31 + static_cast<unsigned char>(key.back());
    键决定& slot = keys_[hash % keys_.size()];
    if (!slot.used || !utf8::same_text(slot.key, key)) {
      slot = {key, 全是ASCII(key) ? 是敏感ASCII键(key) : is_sensitive_key(键文本(key)), true};
    }
    if (at_position != nullptr) *at_position = slot;
    return slot.sensitive;
  }

  bool 是活秘密(const std::string& text) const {
    if (secrets_.isEmpty()) return false;
    if (!全是ASCII(text)) {
      return secrets_.contains(QString::fromStdString(text).trimmed());
    }
    // ASCII blanks are all QString::trimmed takes from an ASCII text.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::string_view view = text;
    while (!view.empty() && blank(view.front())) view.remove_prefix(1);
    while (!view.empty() && blank(view.back())) view.remove_suffix(1);
    return std::find(utf8_secrets_.begin(), utf8_secrets_.end(), view) != utf8_secrets_.end();
  }

  const QStringList& secrets_;
  std::vector<std::string> utf8_secrets_;
  struct 键决定 {
    std::string_view key;  // a view into the payload, whose keys the walk leaves alone
    bool sensitive = false;
    bool used = false;
  };
  std::array<键决定, 256> keys_{};
  std::array<键决定, 16> by_position_{};
};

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
  return QString::fromUtf8(敏感信息脱敏::遮盖值(value));
}

nlohmann::ordered_json redact_payload(const nlohmann::ordered_json& value,
                                      const QStringList& live_secrets) {
  return redact_payload(nlohmann::ordered_json(value), live_secrets);
}

nlohmann::ordered_json redact_payload(nlohmann::ordered_json&& value,
                                      const QStringList& live_secrets) {
  QStringList secrets;
  for (const QString& secret : live_secrets) {
    if (const QString trimmed = secret.trimmed(); trimmed.size() >= 3) {
      secrets << trimmed;
    }
  }
  敏感信息脱敏::载荷脱敏器(secrets).脱敏(value);
  return std::move(value);
}
