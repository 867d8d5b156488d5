/*
 * Asks the central data service's health endpoint one question and turns whatever happens into a
 * result the user can read. A missing or unacceptable address is settled from the configuration
 * alone, before a request is built. After that, each check on the answer that fails throws, and a
 * single handler words the error, masks secrets and tidies the text. The success fields are filled
 * only after the last check has passed, so a failed check leaves their defaults in place.
 */
#include "网络数据平台/中央数据服务状态.h"

#include "common/json_file.h"
#include "common/utf8.h"
#include "common/敏感信息脱敏.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/数据库管理器.h"

#include <QUrl>

using json = nlohmann::ordered_json;

namespace {

// Carries a sentence already worded for the user, so health_failure_text matches neither of its
// special types and passes the text on trimmed.
class 健康检查错误 : public 系统错误 {
 public:
  using 系统错误::系统错误;
};

[[noreturn]] void 健康检查失败(const QString& text) { throw 健康检查错误(text); }

QString health_failure_text(const std::exception& error) {
  if (const auto* network = dynamic_cast<const 网络请求错误*>(&error)) {
    if (network->类别() == 网络故障类别::超时) {
      return QStringLiteral("连接官方数据服务超时，请稍后重试");
    }
    return QStringLiteral("无法连接官方数据服务，请检查网络：") + network->原因文本();
  }
  if (const auto* body = dynamic_cast<const 响应正文错误*>(&error)) {
    // An answer refused for its size was cut off, not malformed.
    if (body->种类() != 响应正文错误::类型::解压失败) {
      return QStringLiteral("无法连接官方数据服务，请检查网络：") + body->消息();
    }
    // A body that cannot be decompressed is reported like one that cannot be parsed.
    return QStringLiteral("官方数据服务返回内容不是合法 JSON");
  }
  return QString::fromUtf8(error.what()).trimmed();
}

// A message that is not a string is shown as its JSON text, so 42 gives "42"; a missing or null
// one gives an empty text, which callers replace with their own sentence.
QString message_of(const json& body) {
  if (!body.is_object()) {
    return {};
  }
  auto it = body.find("message");
  if (it == body.end() || it->is_null()) {
    return {};
  }
  return (it->is_string() ? QString::fromStdString(it->get<std::string>())
                          : QString::fromStdString(it->dump()))
      .trimmed();
}

}  // namespace

QString 官方数据服务状态码提示(long status, const QString& body_message) {
  if (status == 401 || status == 403) {
    return body_message.isEmpty()
               ? QStringLiteral("官方数据服务拒绝了本次访问，请稍后重试或等待软件更新")
               : body_message;
  }
  if (status == 404) {
    return QStringLiteral("官方数据服务接口不存在，请等待软件更新");
  }
  if (status == 429) {
    return body_message.isEmpty() ? QStringLiteral("官方数据服务请求过于频繁，请稍后重试")
                                  : body_message;
  }
  if (status >= 500 && status <= 599) {
    return QStringLiteral("官方数据服务暂时不可用，请稍后重试");
  }
  // Also reached by redirects: a 302 without a message reads "HTTP 状态码 302".
  return body_message.isEmpty() ? QStringLiteral("官方数据服务请求失败，HTTP 状态码 %1").arg(status)
                                : body_message;
}

QString 净化外部文本(const QString& text, int limit) {
  QString out;
  out.reserve(text.size());
  bool blank = false;
  for (QChar c : text) {
    if (c.isSpace() || c.category() == QChar::Other_Control ||
        c.category() == QChar::Other_Format) {
      // A blank is only remembered here and written before the next visible character, so "a\n\n
      // b" becomes "a b" and blanks at either end vanish.
      blank = true;
      continue;
    }
    if (blank && !out.isEmpty()) {
      out += QLatin1Char(' ');
    }
    blank = false;
    out += c;
  }
  // Counted in code points, not UTF-16 units, so the cut cannot split a surrogate pair.
  if (utf8::code_point_count(out) > limit) {
    out = utf8::left_code_points(out, limit) + QStringLiteral("…");
  }
  return out;
}

json 中央数据服务状态结果::转字典() const {
  return json{{"服务状态", 服务状态.toStdString()}, {"是否可连接", 是否可连接},
              {"API版本", API版本.toStdString()},   {"配置来源", 配置来源.toStdString()},
              {"用户提示", 用户提示.toStdString()}, {"最近检查时间", 最近检查时间.toStdString()}};
}

中央数据服务状态检查器::中央数据服务状态检查器(std::optional<用户数据服务配置> config)
    : m_config(std::move(config)) {}

中央数据服务状态结果 中央数据服务状态检查器::检查() const {
  const 用户数据服务配置 config = m_config ? *m_config : 读取用户数据服务配置();
  中央数据服务状态结果 result;
  result.最近检查时间 = 数据库管理器::_当前时间文本();
  result.配置来源 = config.配置来源;
  if (!config.是否有服务器地址()) {
    result.服务状态 = QStringLiteral("未启用");
    result.用户提示 = QStringLiteral("当前版本尚未内置官方中央数据服务地址，自动下载暂不可用。");
    return result;
  }
  // Decided before any connection, on the reading the request would use.
  if (const std::optional<QString> problem = 中央服务地址问题(config.服务器地址)) {
    result.服务状态 = QStringLiteral("连接失败");
    result.用户提示 = *problem;
    return result;
  }
  // Declared outside the try so that the handler can still ask it for its sensitive texts.
  HTTP请求 request;
  try {
    QString base = config.服务器地址.trimmed();
    // Leaves exactly one slash before "api", even when the address ends in several.
    while (base.endsWith(QLatin1Char('/'))) {
      base.chop(1);
    }
    request.地址 = base + QStringLiteral("/api/") + config.接口版本 + QStringLiteral("/health");
    request.超时秒 = config.请求超时秒;
    request.接受压缩 = true;
    // The same shipped-bundle trust as the downloads; no credential is sent.
    const HTTP响应 response = HTTP客户端(共享内置CA证书SSL上下文()).执行(request);
    // A parse failure becomes a discarded value instead of an error, so the status is judged
    // first: a 502 with an HTML page gets the 5xx sentence, not the complaint about JSON.
    const json body = json_file::parse(response.正文).value_or(json(json::value_t::discarded));
    if (response.状态码 >= 300) {
      if (!body.is_discarded() && !body.is_object()) {
        健康检查失败(QStringLiteral("官方数据服务返回 JSON 顶层不是对象"));
      }
      健康检查失败(官方数据服务状态码提示(response.状态码,
                                          body.is_discarded() ? QString() : message_of(body)));
    }
    if (body.is_discarded()) {
      健康检查失败(QStringLiteral("官方数据服务返回内容不是合法 JSON"));
    }
    if (!body.is_object()) {
      健康检查失败(QStringLiteral("官方数据服务返回 JSON 顶层不是对象"));
    }
    auto success = body.find("success");
    // Only a boolean true passes; 1 or "true" counts as failure.
    if (success == body.end() || !success->is_boolean() || !success->get<bool>()) {
      const QString message = message_of(body);
      健康检查失败(message.isEmpty() ? QStringLiteral("官方数据服务健康检查失败") : message);
    }
    auto data = body.find("data");
    if (data == body.end() || !data->is_object()) {
      健康检查失败(QStringLiteral("官方数据服务健康检查返回格式不正确"));
    }
    QString version;
    if (auto it = data->find("api_version"); it != data->end() && it->is_string()) {
      version = QString::fromStdString(it->get<std::string>()).trimmed();
    }
    result.服务状态 = QStringLiteral("正常");
    result.是否可连接 = true;
    // Falls back to the configured version when the answer names none.
    result.API版本 = 净化外部文本(version.isEmpty() ? config.接口版本 : version, 40);
    result.用户提示 = QStringLiteral("官方数据服务连接正常");
  } catch (const std::exception& error) {
    // A server or library text must never put the address or a key on screen.
    QStringList secrets = request.敏感信息();
    // The host is listed on its own too, since an error text may name it without the rest of the
    // address.
    secrets << config.服务器地址.trimmed() << QUrl(config.服务器地址.trimmed()).host()
            << config.访问密钥 << config.访问令牌;
    // Masking comes before shortening: a secret cut in half would no longer match its full text.
    const QString text = 净化外部文本(脱敏文本(health_failure_text(error), secrets));
    result.服务状态 = QStringLiteral("连接失败");
    result.用户提示 =
        text.isEmpty() ? QStringLiteral("无法连接官方中央数据服务，请稍后重试。") : text;
  }
  return result;
}
