/*
 * Turns bot calls into HTTP POST requests and their replies into a SafeWRequestResult or a
 * SafeWApiError. The public calls check and shape their arguments; JSON calls pass through
 * request, the photo call builds its own multipart body, and both end in send. That method checks
 * the address, runs the request, then sorts the outcome in order: transport fault, HTTP error
 * status, unreadable body, envelope without a true ok. The token is part of the URL, so server
 * descriptions go through redact before they enter an error text. The calls are const and work
 * from the settings fixed in the constructor.
 */
#include "数据模块/safew_bot_client.h"

#include "common/json_file.h"
#include "common/敏感信息脱敏.h"
#include "数据模块/betting_values.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/请求地址.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace safew_bot_client_cpp {

using safew_bot_client::json;
using safew_bot_client::SafeWApiError;

inline constexpr const char* user_agent = "VelquaAI-SafeW-Bot/1.0";
// Far above any answer of the four methods; a larger body is no answer of ours.
inline constexpr qint64 body_limit = 16LL * 1024 * 1024;

QString client_text(const char* utf8) { return QString::fromUtf8(utf8); }

// A non-negative integer, or a text of the digits 0-9 only.
std::optional<qint64> error_code_of(const json& value) {
  if (value.is_number_integer() && !value.is_boolean()) {
    // Read as unsigned first: 9223372036854775808 is one above the qint64 maximum and gives
    // nothing, where a direct cast would yield a negative code.
    if (value.is_number_unsigned()) {
      const auto raw = value.get<std::uint64_t>();
      if (raw > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
      return static_cast<qint64>(raw);
    }
    const auto raw = value.get<std::int64_t>();
    return raw >= 0 ? std::optional<qint64>(raw) : std::nullopt;
  }
  if (value.is_string()) {
    const std::string& digits = value.get_ref<const std::string&>();
    // toLongLong alone would also accept a sign or leading blanks, so "+5" and " 42" are ruled out
    // here.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    // A run of digits too long for qint64 fails the conversion and counts as no code.
    bool ok = false;
    const qint64 code = QByteArray::fromStdString(digits).toLongLong(&ok);
    return ok ? std::optional<qint64>(code) : std::nullopt;
  }
  return std::nullopt;
}

// Strings are taken as they are, because dump would wrap them in quotes; an object or number is
// shown as its JSON text.
QString description_of(const json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

// Encodes everything but letters, digits and "-._~", so a "/" inside a segment cannot open another
// path level: "12:ab" becomes "12%3Aab".
QString percent_encoded(const QString& segment) {
  return QString::fromLatin1(segment.toUtf8().toPercentEncoding());
}

// Writes one line of UTF-8. The replace handler swaps invalid bytes for U+FFFD, where the default
// handler would throw from inside a send.
QByteArray compact(const json& value) {
  return QByteArray::fromStdString(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

QString connection_failed() {
  return client_text("无法连接 SafeW，请检查网络、代理或 SafeW 服务状态。");
}

}  // namespace safew_bot_client_cpp

namespace safew_bot_client {

using namespace safew_bot_client_cpp;

QString token_path_style_text(TokenPathStyle style) {
  return QString::fromLatin1(style == TokenPathStyle::BotPrefix ? TOKEN_PATH_STYLE_BOT_PREFIX
                                                                : TOKEN_PATH_STYLE_DIRECT);
}

// The match is case-sensitive after trimming. Empty text means Direct, while an unknown word gives
// nothing and makes the constructor throw.
std::optional<TokenPathStyle> token_path_style_from_text(const QString& value) {
  const QString style = value.trimmed();
  if (style.isEmpty() || style == QLatin1String(TOKEN_PATH_STYLE_DIRECT)) {
    return TokenPathStyle::Direct;
  }
  if (style == QLatin1String(TOKEN_PATH_STYLE_BOT_PREFIX)) return TokenPathStyle::BotPrefix;
  return std::nullopt;
}

QString friendly_error_text(std::optional<qint64> status_code, const QString& description) {
  // send passes either an HTTP status or the envelope's error_code, and both get the same wording.
  // A code with no sentence of its own, such as 400, falls through to the server's description.
  if (status_code) {
    const qint64 code = *status_code;
    if (code == 401 || code == 403) {
      return client_text("SafeW 机器人令牌无效或没有权限，请重新检查 Bot Token。");
    }
    if (code == 404)
      return client_text("SafeW 接口地址或目标会话不存在，请检查接口兼容模式和 chat_id。");
    if (code == 429)
      return client_text("SafeW 发送过快，已经触发频率限制，请稍后再试或调大发送间隔。");
    if (code >= 500) return client_text("SafeW 服务暂时异常，请稍后重试。");
  }
  const QString detail = description.trimmed();
  if (!detail.isEmpty()) return client_text("SafeW 返回失败：") + detail;
  return client_text("SafeW 接口调用失败，请检查 Bot Token、chat_id 和网络状态。");
}

QString normalize_api_root(const QString& api_root) {
  // All trailing slashes go, because method_url adds its own. A root of just "/" ends up empty and
  // so gives the default.
  QString root = api_root.trimmed();
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  return root.isEmpty() ? QString::fromLatin1(DEFAULT_SAFEW_API_ROOT) : root;
}

QString multipart_file_name(const QString& path) {
  QString name = QFileInfo(path).fileName();
  // A double quote would close the filename value early and a line break would end the header.
  // Each is swapped one for one, so a"b.png becomes a_b.png.
  for (const QChar c : {QChar(u'"'), QChar(u'\r'), QChar(u'\n')}) name.replace(c, QLatin1Char('_'));
  return name;
}

// Timeouts below one second are raised to 1.0, and without a shared client the object makes its
// own. The cancel flag is kept as a bare pointer, so its owner must keep it alive while calls are
// made. m_style holds Direct only until the text has been parsed in the body.
SafeWBotClient::SafeWBotClient(const QString& bot_token, const QString& api_root,
                               const QString& token_path_style, double timeout_seconds,
                               std::shared_ptr<const HTTP客户端> http,
                               const std::atomic<bool>* cancel)
    : m_token(bot_token.trimmed()),
      m_api_root(normalize_api_root(api_root)),
      m_style(TokenPathStyle::Direct),
      m_timeout_seconds(std::max(1.0, timeout_seconds)),
      m_http(http ? std::move(http) : std::make_shared<const HTTP客户端>()),
      m_cancel(cancel) {
  if (m_token.isEmpty()) throw SafeWApiError(client_text("SafeW Bot Token 不能为空。"));
  const std::optional<TokenPathStyle> style = token_path_style_from_text(token_path_style);
  if (!style) throw SafeWApiError(client_text("SafeW 接口兼容模式无法识别。"));
  m_style = *style;
}

SafeWBotClient::~SafeWBotClient() { m_token.fill(QChar(u'\0')); }

QString SafeWBotClient::method_url(const QString& method) const {
  QString segment = m_token;
  // A token that already begins with "bot" is not prefixed twice. With BotPrefix "12:ab" gives the
  // segment "bot12%3Aab", with Direct "12%3Aab".
  if (m_style == TokenPathStyle::BotPrefix && !segment.startsWith(QLatin1String("bot"))) {
    segment.prepend(QLatin1String("bot"));
  }
  return m_api_root + QLatin1Char('/') + percent_encoded(segment) + QLatin1Char('/') +
         percent_encoded(method);
}

QString SafeWBotClient::redact(const QString& value) const {
  // This request is never sent; it exists so that its address, which carries the token, yields the
  // list of texts to hide.
  HTTP请求 probe;
  probe.地址 = method_url(QStringLiteral("getMe"));
  QStringList secrets = probe.敏感信息();
  // Raw and encoded forms are both listed, with and without "bot" whatever the style, as a reply
  // may quote any of them.
  secrets << m_token << percent_encoded(m_token) << QStringLiteral("bot") + m_token
          << QStringLiteral("bot") + percent_encoded(m_token);
  return 脱敏文本(value, secrets);
}

SafeWRequestResult SafeWBotClient::get_me() const {
  return request(QStringLiteral("getMe"), json::object());
}

SafeWRequestResult SafeWBotClient::get_updates(std::optional<qint64> offset, qint64 limit,
                                               qint64 timeout) const {
  json payload = json::object();
  // Out-of-range values are pulled in, not refused: a limit of 500 becomes 100 and 0 becomes 1.
  payload["limit"] = std::clamp<qint64>(limit, 1, 100);
  // This is a field for SafeW to read. The HTTP wait stays at m_timeout_seconds, so a longer poll
  // here needs a client built with a longer timeout.
  payload["timeout"] = std::max<qint64>(0, timeout);
  if (offset) payload["offset"] = *offset;
  return request(QStringLiteral("getUpdates"), payload);
}

SafeWRequestResult SafeWBotClient::send_message(const QString& chat_id, const QString& message,
                                                const std::optional<QString>& parse_mode,
                                                bool disable_notification) const {
  // The trimmed text is what gets sent, and text of blanks alone is refused before any network
  // use.
  const QString body = message.trimmed();
  if (body.isEmpty()) throw SafeWApiError(client_text("发送内容不能为空。"));
  const QString chat = chat_id.trimmed();
  if (chat.isEmpty()) throw SafeWApiError(client_text("SafeW 目标会话不能为空。"));
  json payload = json::object();
  payload["chat_id"] = chat.toStdString();
  payload["text"] = body.toStdString();
  payload["disable_notification"] = disable_notification;
  if (parse_mode) payload["parse_mode"] = parse_mode->toStdString();
  return request(QStringLiteral("sendMessage"), payload);
}

SafeWRequestResult SafeWBotClient::send_photo_file(const QString& chat_id,
                                                   const QString& photo_path,
                                                   const QString& caption) const {
  const QString chat = chat_id.trimmed();
  if (chat.isEmpty()) throw SafeWApiError(client_text("SafeW 目标会话不能为空。"));
  // One sentence serves both a path that is not a file and a file that cannot be opened, for
  // instance one removed between the two checks.
  const QString missing = client_text("要发送的趋势图文件不存在，请重新生成后再试。");
  if (!QFileInfo(photo_path).isFile()) throw SafeWApiError(missing);
  QFile file(photo_path);
  if (!file.open(QIODevice::ReadOnly)) throw SafeWApiError(missing);
  const QByteArray bytes = file.readAll();
  file.close();

  // The parts are not searched for the boundary; the random UUID makes a clash with the photo's
  // bytes practically impossible. Id128 gives 32 hex digits without braces or dashes.
  const QByteArray boundary =
      "----VelquaAISafeW" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  QByteArray body;
  // Each part opens with "--" and the boundary, and the empty line after its header separates it
  // from the value.
  auto field = [&](const char* name, const QString& value) {
    body += "--" + boundary + "\r\n";
    body += QByteArray("Content-Disposition: form-data; name=\"") + name + "\"\r\n\r\n";
    body += value.toUtf8() + "\r\n";
  };
  field("chat_id", chat);
  if (const QString note = caption.trimmed(); !note.isEmpty()) field("caption", note);
  // MatchExtension goes by the file name alone and does not look at the content.
  const QString type =
      QMimeDatabase().mimeTypeForFile(photo_path, QMimeDatabase::MatchExtension).name();
  body += "--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"photo\"; filename=\"" +
          multipart_file_name(photo_path).toUtf8() + "\"\r\n";
  body +=
      "Content-Type: " + (type.isEmpty() ? QByteArray("application/octet-stream") : type.toUtf8()) +
      "\r\n\r\n";
  // The line break after the bytes belongs to the next delimiter, not to the photo. The last
  // delimiter also ends in "--", which closes the body.
  body += bytes + "\r\n";
  body += "--" + boundary + "--\r\n";
  return send(QStringLiteral("sendPhoto"), body, "multipart/form-data; boundary=" + boundary);
}

// A payload that is not an object, such as null or an array, is sent as {}.
SafeWRequestResult SafeWBotClient::request(const QString& method, const json& payload) const {
  return send(method, compact(payload.is_object() ? payload : json::object()),
              "application/json; charset=utf-8");
}

SafeWRequestResult SafeWBotClient::send(const QString& method_in, const QByteArray& body,
                                        const QByteArray& content_type) const {
  const QString method = method_in.trimmed();
  if (method.isEmpty()) throw SafeWApiError(client_text("SafeW 接口方法不能为空。"));
  // Lower-cased for this comparison only; the address is built from m_api_root as given.
  const QString lower_root = m_api_root.toLower();
  if (!lower_root.startsWith(QLatin1String("http://")) &&
      !lower_root.startsWith(QLatin1String("https://"))) {
    throw SafeWApiError(client_text("SafeW 接口地址必须以 http:// 或 https:// 开头。"));
  }
  // The token travels in the path: plain http would show it to every hop.
  switch (判定请求地址(m_api_root)) {
    case 地址判定::可用:
      break;
    case 地址判定::明文非本机:
      throw SafeWApiError(client_text("SafeW 接口地址必须使用 https://，http:// 只能连接本机。"));
    default:
      throw SafeWApiError(client_text("SafeW 接口地址无法识别，请检查接口地址。"));
  }

  HTTP请求 request;
  request.方法 = 请求方法::POST;
  request.地址 = method_url(method);
  request.请求头 = {{"Accept", "application/json"}};
  request.请求体 = body;
  request.内容类型 = content_type;
  request.超时秒 = m_timeout_seconds;  // bounds the whole request
  request.接受压缩 = false;
  request.携带凭证 = true;  // https only, never redirected elsewhere
  request.用户代理 = user_agent;
  // The pointer is handed over, not the flag's present value, so a change made while the request
  // runs can still be seen.
  request.取消标志 = m_cancel;
  request.压缩正文上限字节 = body_limit;
  request.解压正文上限字节 = body_limit;

  HTTP响应 response;
  try {
    // Kinds of 网络请求错误 without a case below leave this method unchanged, so callers must handle
    // that type besides SafeWApiError.
    response = m_http->执行(request);
  } catch (const 网络请求错误& error) {
    switch (error.类别()) {
      case 网络故障类别::超时:
        // The message may already have been delivered, so AnswerLost tells the caller that sending
        // again could post it twice.
        throw SafeWApiError(client_text("连接 SafeW 超时，请稍后重试。"), std::nullopt,
                            SafeWFailureKind::AnswerLost);
      case 网络故障类别::TLS中断:  // the stream may have ended after the request went out
        throw SafeWApiError(connection_failed(), std::nullopt, SafeWFailureKind::AnswerLost);
      case 网络故障类别::名称解析:
      case 网络故障类别::连接失败:
      case 网络故障类别::证书失败:
      case 网络故障类别::不安全请求:
        throw SafeWApiError(connection_failed());
      default:
        throw;  // a reply broken off midway: the caller decides (its text names no host)
    }
  }

  // Tested before the body is required to be JSON, since an error page may be anything. An
  // unreadable body just leaves the description empty and the status picks the sentence.
  if (response.是否错误状态()) {
    QString description;
    if (const std::optional<json> parsed = json_file::parse(response.正文);
        parsed && parsed->is_object()) {
      // A null description counts as missing, so "message" gets its turn.
      if (parsed->contains("description") && !(*parsed)["description"].is_null()) {
        description = description_of((*parsed)["description"]);
      } else if (parsed->contains("message")) {
        description = description_of((*parsed)["message"]);
      }
    }
    throw SafeWApiError(friendly_error_text(response.状态码, redact(description)), response.状态码);
  }
  const std::optional<json> parsed = json_file::parse(response.正文);
  // SafeW took the request and said something we cannot read: no proof it was refused.
  if (!parsed) {
    throw SafeWApiError(client_text("SafeW 返回内容不是有效 JSON，暂时无法识别结果。"),
                        std::nullopt, SafeWFailureKind::AnswerLost);
  }
  if (!parsed->is_object()) {
    throw SafeWApiError(client_text("SafeW 返回格式异常，结果不是对象。"), std::nullopt,
                        SafeWFailureKind::AnswerLost);
  }

  SafeWRequestResult result;
  result.ok = betting_values::truthy(parsed->value("ok", json()));
  result.result = parsed->contains("result") ? (*parsed)["result"] : json();
  result.description = redact(description_of(parsed->value("description", json())));
  result.error_code = error_code_of(parsed->value("error_code", json()));
  result.raw = *parsed;
  // An HTTP success can still carry a refused call. Its error_code goes through the same wording,
  // so 429 gives the rate-limit sentence, and a result that is returned always has ok true.
  if (!result.ok) {
    throw SafeWApiError(friendly_error_text(result.error_code, result.description),
                        result.error_code);
  }
  return result;
}

}  // namespace safew_bot_client
