/*
 * Turns a platform request into one call of the HTTP client and the reply into a uniform answer,
 * and holds the JSON helpers that read such answers. send_platform_request copies the request
 * field by field, runs it, decodes the body through parse_platform_body and folds the reply
 * headers into one value per name. The parsed body can then go through payload_data or
 * extract_business_code, whose result is what is_success_code takes. The functions share no state,
 * so the only order that matters is inside a single send.
 */
#include "数据模块/betting_platforms/platform_transport.h"

#include "common/json_compact.h"
#include "common/json_file.h"

namespace platform_transport {

// A text goes out as the library's writer spells it, through the compact
// writer: an order's numbers are tens of kilobytes of digits and commas,
// which the library's writer takes one character at a time.
void write_text(const std::string& text, std::string& out) { json_compact::append_text(out, text); }

// Recurses by kind and appends to one shared buffer, so nested values are not built as separate
// strings. The separator goes before every element but the first, which leaves empty containers as
// {} and []. An object holding the array 1, 2 under "a" comes out as {"a": [1, 2]}.
void write_json(const PlatformJson& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) {
        out += ", ";
      }
      first = false;
      write_text(it.key(), out);
      out += ": ";
      write_json(it.value(), out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const PlatformJson& item : value) {
      if (!first) {
        out += ", ";
      }
      first = false;
      write_json(item, out);
    }
    out += ']';
  } else if (value.is_string()) {
    write_text(value.get_ref<const std::string&>(), out);
  } else {
    // Numbers, booleans and null end up here, strings having gone to write_text. The indent of -1
    // keeps the text on one line.
    out += value.dump(-1, ' ', false, PlatformJson::error_handler_t::replace);
  }
}

// An exact comparison: the name must already be lower-cased, as "Set-Cookie" would not match.
bool is_set_cookie(const QByteArray& lower_name) { return lower_name == "set-cookie"; }

}  // namespace platform_transport

// Scans in stored order and ignores case. A missing header gives a null string, so isEmpty() does
// not tell it from a header with an empty value.
QString PlatformHttpAnswer::header(const QString& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      return value;
    }
  }
  return QString();
}

QByteArray encode_platform_json(const PlatformJson& payload) {
  std::string out;
  platform_transport::write_json(payload, out);
  return QByteArray::fromStdString(out);
}

// The body is decoded and encoded again before parsing, so the parser sees valid UTF-8. A broken
// byte inside a string then costs one character rather than the whole answer.
PlatformJson parse_platform_body(const QByteArray& body) {
  const QString text = QString::fromUtf8(body);  // invalid bytes become U+FFFD
  if (text.trimmed().isEmpty()) {
    // A blank body has no business code, and is_success_code counts an absent code as success, so
    // the HTTP status is what tells such an answer's outcome.
    return PlatformJson::object();
  }
  if (std::optional<PlatformJson> parsed = json_file::parse(text.toUtf8())) {
    return *parsed;
  }
  // 500 characters, not UTF-16 units.
  const QList<uint> points = text.toUcs4();
  // Cutting by code point cannot split a surrogate pair. The minimum keeps the read inside the
  // list: a text of 120 characters is kept whole.
  const QString head = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                                         std::min<qsizetype>(points.size(), 500));
  return PlatformJson{{"raw_text", head.toStdString()}};
}

QString without_trailing_slash(const QString& url) {
  QString out = url.trimmed();
  while (out.endsWith(QLatin1Char('/'))) {
    out.chop(1);
  }
  return out;
}

// Expects a path, not a full address, which would merely get a slash in front. "bet/list?x=1"
// becomes "/bet/list" and an empty text becomes "/"; a trailing slash stays.
QString normalize_endpoint(const QString& endpoint) {
  QString path = endpoint.trimmed();
  if (!path.startsWith(QLatin1Char('/'))) {
    path.prepend(QLatin1Char('/'));
  }
  if (const qsizetype query = path.indexOf(QLatin1Char('?')); query >= 0) {
    path.truncate(query);
  }
  return path;
}

// The order of this list decides, not the order in the answer: with "status" 500 and "code" 0 the
// result is 0. A key that is present with null also ends the search.
std::optional<PlatformJson> extract_business_code(const PlatformJson& response) {
  if (!response.is_object()) {
    return std::nullopt;
  }
  for (const char* key : {"code", "status", "status_code", "statusCode"}) {
    if (const auto it = response.find(key); it != response.end()) {
      return *it;
    }
  }
  return std::nullopt;
}

// Each JSON kind has its own test because the platform may send the code as a number, a text or a
// flag. Texts are compared exactly, so "00" fails; objects and arrays fall through to false.
bool is_success_code(const std::optional<PlatformJson>& code) {
  if (!code || code->is_null()) {
    return true;
  }
  if (code->is_boolean()) {
    return code->get<bool>();
  }
  if (code->is_number_integer() || code->is_number_unsigned()) {
    const auto value = code->get<qint64>();
    return value == 0 || value == 200;
  }
  if (code->is_number_float()) {
    const double value = code->get<double>();
    return value == 0.0 || value == 200.0;
  }
  if (code->is_string()) {
    const std::string& text = code->get_ref<const std::string&>();
    return text == "0" || text == "200";
  }
  return false;
}

// Unwraps one level only and returns a copy. A "data" member holding null gives null, not the
// surrounding object.
PlatformJson payload_data(const PlatformJson& payload) {
  if (payload.is_object()) {
    if (const auto it = payload.find("data"); it != payload.end()) {
      return *it;
    }
  }
  return payload;
}

// Keys are tried in the caller's order, and one whose text is blank is passed over: with "id"
// blank and "no" set to "7", asking for id, then no gives "7".
QString first_text_value(const PlatformJson& object, const QStringList& keys) {
  if (!object.is_object()) {
    return QString();
  }
  for (const QString& key : keys) {
    if (const auto it = object.find(key.toStdString()); it != object.end()) {
      if (const QString text = json_value_text(*it).trimmed(); !text.isEmpty()) {
        return text;
      }
    }
  }
  return QString();
}

// An object's own keys are all tested before any member is entered, so {"a": {"token": 1},
// "token": 2} gives 2 for "token". Only the keys are normalised: names must be passed in lower
// case with underscores. A matching member that holds null is still returned as found.
std::optional<PlatformJson> find_nested_value(const PlatformJson& value, const QStringList& names) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      QString key = QString::fromStdString(it.key());
      key.replace(QLatin1Char('-'), QLatin1Char('_'));
      if (names.contains(key.toLower())) {
        return it.value();
      }
    }
    for (const PlatformJson& member : value) {
      if (std::optional<PlatformJson> found = find_nested_value(member, names)) {
        return found;
      }
    }
  } else if (value.is_array()) {
    for (const PlatformJson& item : value) {
      if (std::optional<PlatformJson> found = find_nested_value(item, names)) {
        return found;
      }
    }
  }
  return std::nullopt;
}

QString platform_failure_word(网络故障类别 kind) {
  switch (kind) {
    case 网络故障类别::超时:
      return QStringLiteral("Timeout");
    case 网络故障类别::TLS中断:
      return QStringLiteral("ConnectionBrokenTLS");
    case 网络故障类别::证书失败:
      return QStringLiteral("CertificateVerifyFailed");
    case 网络故障类别::连接重置:
      return QStringLiteral("ConnectionReset");
    case 网络故障类别::名称解析:
      return QStringLiteral("NameResolutionError");
    case 网络故障类别::连接失败:
      return QStringLiteral("ConnectionRefused");
    case 网络故障类别::已取消:
      return QStringLiteral("Cancelled");
    case 网络故障类别::不安全请求:
      return QStringLiteral("InsecureRequestRefused");
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added kind; until it gets a word it reads as RequestError.
    case 网络故障类别::其他:
      break;
  }
  return QStringLiteral("RequestError");
}

QString platform_body_failure_word() { return QStringLiteral("BodyTooLarge"); }

// Judges the address text alone and sends nothing. The refusal carries the line's name and not its
// address.
std::optional<QString> credential_line_refusal(const QString& url, const QString& line_name) {
  const QString address = url.trimmed();
  if (address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
      HTTP客户端::是否本机地址(address)) {
    return std::nullopt;
  }
  return QStringLiteral("%1 不是 HTTPS 地址，平台凭据只经过验证的 HTTPS 连接发送。").arg(line_name);
}

PlatformHttpAnswer send_platform_request(const HTTP客户端& client,
                                         const PlatformHttpRequest& request,
                                         const 取消令牌& cancel) {
  HTTP请求 http;
  // Any method other than GET goes out as POST.
  const bool get = request.method.trimmed().toUpper() == QLatin1String("GET");
  http.方法 = get ? 请求方法::GET : 请求方法::POST;
  http.地址 = request.url.trimmed();
  for (const auto& [name, value] : request.headers) {
    // The client takes the content type as a field of its own, so it is lifted out of the header
    // list. A GET has no body to describe and drops it.
    if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
      if (!get) {
        http.内容类型 = value;
      }
    } else {
      http.请求头.emplace_back(name, value);
    }
  }
  if (!get) {
    http.请求体 = request.body;
  }
  // Raises short limits to one second: 0.2 becomes 1.0, while 8.0 stays.
  http.超时秒 = std::max(1.0, request.timeout_seconds);
  http.接受压缩 = false;  // answers are expected uncompressed
  http.携带凭证 = request.carries_credentials;
  http.跟随重定向 = false;  // a 3xx is an answer
  http.压缩正文上限字节 = kPlatformBodyLimitBytes;
  http.解压正文上限字节 = kPlatformBodyLimitBytes;
  http.只读前字节 = request.read_at_most;
  http.用户代理 = platform_user_agent(request.role);
  http.取消标志 = cancel.标志();
  http.可重复发送 = request.repeatable;

  // A failure without an answer leaves here as an exception, so the code below runs only with a
  // response in hand.
  const HTTP响应 response = client.执行(http);
  PlatformHttpAnswer answer;
  answer.status_code = int(response.状态码);
  answer.raw_text = QString::fromUtf8(response.正文);
  // When read_at_most has cut the body, its JSON may be incomplete and then ends up under
  // raw_text.
  answer.body = parse_platform_body(response.正文);
  QStringList cookies;
  for (const auto& [name, value] : response.响应头) {
    // Cookies are collected apart because the overwriting below would keep only the last one.
    if (platform_transport::is_set_cookie(name)) {
      // Each cookie's name=value; attributes (Path, HttpOnly, ...) dropped.
      const QString pair = QString::fromUtf8(value).section(QLatin1Char(';'), 0, 0).trimmed();
      if (!pair.isEmpty()) {
        cookies << pair;
      }
      continue;
    }
    const QString key = QString::fromLatin1(name);
    auto same = std::find_if(answer.headers.begin(), answer.headers.end(),
                             [&](const auto& entry) { return entry.first == key; });
    if (same != answer.headers.end()) {
      same->second = QString::fromUtf8(value);
    } else {
      answer.headers.emplace_back(key, QString::fromUtf8(value));
    }
  }
  if (!cookies.isEmpty()) {
    // Replies "a=1; Path=/" and "b=2; HttpOnly" give "a=1; b=2", the form a Cookie request header
    // takes.
    answer.headers.emplace_back(QStringLiteral("set-cookie"), cookies.join(QStringLiteral("; ")));
  }
  return answer;
}
