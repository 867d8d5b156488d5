#pragma once

#include "common/错误类型.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <optional>

class HTTP客户端;

// The only code that talks to SafeW, a messaging service with a
// Telegram-style Bot API: one POST per call to <api root>/<token>/<method>,
// answered by the envelope {ok, result, description, error_code}. Calls block
// their thread (never the GUI thread), send once and never retry; every
// failure the user must read is a SafeWApiError with a finished sentence.
namespace safew_bot_client {

using json = nlohmann::ordered_json;

// SafeW's public Bot API; every channel may name another root.
inline constexpr const char* DEFAULT_SAFEW_API_ROOT = "https://api.safew.org";
inline constexpr const char* TOKEN_PATH_STYLE_DIRECT = "token";
inline constexpr const char* TOKEN_PATH_STYLE_BOT_PREFIX = "bot_token";
inline constexpr double DEFAULT_TIMEOUT_SECONDS = 8.0;
// The longest text SafeW takes in one message, in characters.
inline constexpr int MAX_MESSAGE_TEXT_LENGTH = 4096;

// How the token stands in the path: as it is, or behind "bot".
enum class TokenPathStyle { Direct, BotPrefix };
QString token_path_style_text(TokenPathStyle style);  // "token", "bot_token"
std::optional<TokenPathStyle> token_path_style_from_text(const QString& text);

// Whether SafeW may have taken the request: refused (a local check, a
// connection never made, SafeW's own refusal) or the answer was lost (timed
// out, the stream broken, a reply that cannot be read).
enum class SafeWFailureKind { Refused, AnswerLost };

// The message is for the user as it stands; `status_code` is the HTTP status
// of an error answer, the envelope's error_code of a refused call, and
// nothing for local checks and failed connections. Never holds the token.
class SafeWApiError : public 无效值错误 {
 public:
  explicit SafeWApiError(const QString& message, std::optional<qint64> status_code = std::nullopt,
                         SafeWFailureKind kind = SafeWFailureKind::Refused)
      : 无效值错误(message), m_status_code(status_code), m_kind(kind) {}
  std::optional<qint64> status_code() const { return m_status_code; }
  SafeWFailureKind kind() const { return m_kind; }

 private:
  std::optional<qint64> m_status_code;
  SafeWFailureKind m_kind;
};

struct SafeWRequestResult {
  bool ok = true;
  json result;  // null when the envelope has none
  QString description;
  std::optional<qint64> error_code;
  json raw;  // the whole reply object
};

// The friendly sentence for a refused call: by status first, then the
// server's description.
QString friendly_error_text(std::optional<qint64> status_code, const QString& description);

// API root trimmed, trailing "/" removed, empty giving the default.
QString normalize_api_root(const QString& api_root);

class SafeWBotClient {
 public:
  // Fails with "SafeW Bot Token 不能为空。" or "SafeW 接口兼容模式无法识别。".
  // `http` is shared (the program's one client); `cancel`, when given,
  // aborts a request under way.
  explicit SafeWBotClient(
      const QString& bot_token,
      const QString& api_root = QString::fromLatin1(DEFAULT_SAFEW_API_ROOT),
      const QString& token_path_style = QString::fromLatin1(TOKEN_PATH_STYLE_DIRECT),
      double timeout_seconds = DEFAULT_TIMEOUT_SECONDS, std::shared_ptr<const HTTP客户端> http = {},
      const std::atomic<bool>* cancel = nullptr);
  ~SafeWBotClient();
  SafeWBotClient(const SafeWBotClient&) = delete;
  SafeWBotClient& operator=(const SafeWBotClient&) = delete;

  const QString& api_root() const { return m_api_root; }
  TokenPathStyle token_path_style() const { return m_style; }
  double timeout_seconds() const { return m_timeout_seconds; }

  SafeWRequestResult get_me() const;
  SafeWRequestResult get_updates(std::optional<qint64> offset = std::nullopt, qint64 limit = 100,
                                 qint64 timeout = 0) const;
  SafeWRequestResult send_message(const QString& chat_id, const QString& text,
                                  const std::optional<QString>& parse_mode = std::nullopt,
                                  bool disable_notification = false) const;
  SafeWRequestResult send_photo_file(const QString& chat_id, const QString& photo_path,
                                     const QString& caption = {}) const;
  // The JSON call the others use.
  SafeWRequestResult request(const QString& method, const json& payload) const;

  // <root>/<token segment>/<method>, each segment percent-encoded. Holds the
  // token: for the wire only, never for a log.
  QString method_url(const QString& method) const;
  // The one redaction step with this client's secrets (token, its encoded
  // segment, the addresses that carry it): for any text from SafeW or the
  // transport before it is kept or shown.
  QString redact(const QString& text) const;

 private:
  SafeWRequestResult send(const QString& method, const QByteArray& body,
                          const QByteArray& content_type) const;

  QString m_token;
  QString m_api_root;
  TokenPathStyle m_style;
  double m_timeout_seconds;
  std::shared_ptr<const HTTP客户端> m_http;
  const std::atomic<bool>* m_cancel;
};

// Multipart file names keep to one header line: CR, LF and double quotes
// become "_".
QString multipart_file_name(const QString& path);

}  // namespace safew_bot_client
