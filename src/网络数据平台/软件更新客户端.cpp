/*
 * Asks the central service for the newest version and turns its JSON answer into a 软件更新检查结果. The
 * constructor settles and checks the base address, time-out and attempt count, so later calls can
 * rely on them. 检查软件更新 sends its query through 请求, which retries passing network failures and
 * returns a JSON object, and then checks the envelope before it reads the fields. Network failures
 * are logged with a category and leave as errors with a sentence for the user.
 */
#include "网络数据平台/软件更新客户端.h"

#include "common/json_file.h"
#include "日志模块/日志工具.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/中央数据服务状态.h"
#include "网络数据平台/用户数据服务配置.h"

#include <chrono>
#include <thread>

using json = nlohmann::ordered_json;

namespace {

日志器 更新日志() { return 获取日志器("软件更新"); }

// Null becomes empty text and a string loses its quotes; other values are given as their JSON
// text, so 3 becomes "3" and an object becomes its dump.
QString 更新值文本(const json& value) {
  if (value.is_null()) {
    return {};
  }
  return value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : QString::fromStdString(value.dump());
}

// Flags are read strictly: only a JSON true is true ("false" as text is not).
bool 真值(const json& value) { return value.is_boolean() && value.get<bool>(); }

// A field of the data object: absent, null or "" give the fallback.
QString 更新字段文本(const json& data, const char* key, const QString& fallback = {}) {
  const auto it = data.find(key);
  if (it == data.end()) {
    return fallback;
  }
  const QString text = 更新值文本(*it);
  return text.isEmpty() ? fallback : text;
}

bool 字段真值(const json& data, const char* key) {
  const auto it = data.find(key);
  return it != data.end() && 真值(*it);
}

// The result is an object in both modes, which the callers' find() and value() need. Lenient
// reading is for error statuses: an HTML error page becomes {} there, so the status is still
// reported instead of a JSON error.
json 解析正文(const HTTP响应& response, bool lenient) {
  std::optional<json> parsed = json_file::parse(response.正文);
  json body = parsed ? std::move(*parsed) : json(json::value_t::discarded);
  if (body.is_discarded()) {
    if (lenient) {
      return json::object();
    }
    throw 无效值错误(QStringLiteral("官方数据服务返回内容不是合法 JSON"));
  }
  if (!body.is_object()) {
    if (lenient) {
      return json::object();
    }
    throw 无效值错误(QStringLiteral("官方数据服务返回 JSON 顶层不是对象"));
  }
  return body;
}

// Decided on the failure's kind (from libcurl's code), not its text.
bool 可重试(const 网络请求错误& error) {
  // The kinds not listed, such as a failed name lookup or a refused connection, end the request at
  // the first attempt.
  switch (error.类别()) {
    case 网络故障类别::超时:
    case 网络故障类别::TLS中断:
    case 网络故障类别::证书失败:
    case 网络故障类别::连接重置:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A blank message is replaced by a general sentence; other messages are kept untrimmed, while the
// code is trimmed.
服务请求错误::服务请求错误(const QString& message, int http_status, const QString& response_code)
    : 无效值错误(message.trimmed().isEmpty() ? QStringLiteral("官方数据服务请求失败") : message),
      m_status(http_status),
      m_code(response_code.trimmed()) {}

// The first text of each pair goes into the log, the second is shown to the user.
网络故障说明 官方数据服务网络故障说明(const 网络请求错误& error) {
  const QString retry = QStringLiteral("无法连接官方数据服务，请检查网络后重试");
  switch (error.类别()) {
    case 网络故障类别::超时:
      return {QStringLiteral("连接超时"), QStringLiteral("连接官方数据服务超时，请检查网络后重试")};
    case 网络故障类别::证书失败:
      return {QStringLiteral("证书校验失败"),
              QStringLiteral("官方数据服务证书校验失败，请先校准电脑时间、完成 Windows "
                             "更新；如果仍失败，请关闭代理/VPN/加速器或杀毒软件的 HTTPS "
                             "扫描后重试")};
    case 网络故障类别::TLS中断:
      return {QStringLiteral("TLS/证书握手失败"),
              QStringLiteral("官方数据服务安全连接失败，请检查电脑时间、代理/VPN 或杀毒软件 "
                             "HTTPS 扫描后重试")};
    case 网络故障类别::连接重置:
      return {QStringLiteral("连接被远端重置"),
              QStringLiteral("官方数据服务连接被中断，请关闭代理/VPN/加速器后重试，或稍后再试")};
    case 网络故障类别::名称解析:
      return {QStringLiteral("DNS 解析失败"),
              QStringLiteral("官方数据服务域名解析失败，请检查网络、DNS 或代理设置后重试")};
    case 网络故障类别::连接失败:
      return {QStringLiteral("系统网络错误"), retry};
    default:
      return {QStringLiteral("网络连接失败"), retry};
  }
}

软件更新客户端::软件更新客户端(软件更新客户端配置 配置, 暂停函数 暂停)
    : m_config(std::move(配置)), m_pause(std::move(暂停)), m_client(创建内置CA证书SSL上下文()) {
  // Settings are read only when no address was configured. A configured but blank address does not
  // fall back to them; it fails below as not enabled.
  QString base =
      (m_config.服务器地址 ? *m_config.服务器地址 : 读取用户数据服务配置().服务器地址).trimmed();
  // Paths are appended with a leading "/", so a final slash here would double it. This comes
  // before the empty test, so "/" alone counts as no address.
  if (base.endsWith(QLatin1Char('/'))) {
    base.chop(1);
  }
  if (base.isEmpty()) {
    throw 无效值错误(QStringLiteral("官方中央数据服务未启用，无法检查软件更新"));
  }
  if (const std::optional<QString> problem = 中央服务地址问题(base)) {
    throw 无效值错误(*problem);
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(m_config.请求超时秒 > 0.0)) {
    throw 无效值错误(QStringLiteral("软件更新检查的请求超时必须大于 0"));
  }
  if (m_config.最大重试次数 <= 0) {
    throw 无效值错误(QStringLiteral("软件更新检查的尝试次数必须大于 0"));
  }
  m_base = base;
  if (!m_pause) {
    m_pause = [](double seconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
  }
}

json 软件更新客户端::请求(const QString& path, const 查询参数列表& query) const {
  HTTP请求 request;
  // With the default version, the update check asks for "/api/v1/app/update/check" below the base
  // address.
  request.地址 = m_base + QStringLiteral("/api/") + m_config.接口版本 + path;
  request.查询参数 = query;
  request.超时秒 = m_config.请求超时秒;
  request.接受压缩 = true;
  const int attempts = std::max(1, m_config.最大重试次数);
  // Only a label for the log lines.
  const QString source = 读取内置CA证书包路径().isEmpty() ? QStringLiteral("系统默认")
                                                          : QStringLiteral("内置CA证书包");
  const auto log_failure = [&](const QString& title, int attempt, const 网络请求错误& error) {
    const 网络故障说明 kind = 官方数据服务网络故障说明(error);
    const QString reason =
        error.原因文本().isEmpty() ? QStringLiteral("网络请求错误") : error.原因文本();
    更新日志()->warn(
        "{}：接口={}，尝试={}/{}，超时={:.1f}s，CA证书来源={}，原因={}（网络请求错误: {}）", title,
        path.isEmpty() ? QStringLiteral("/") : path, attempt, attempts, m_config.请求超时秒, source,
        kind.类别, HTTP客户端::脱敏(request, reason));
  };
  // The loop ends by return or throw only. With 3 attempts, the first two may pause and continue;
  // the third has last set and throws, so the pauses add at most 1.6 seconds.
  for (int attempt = 1;; ++attempt) {
    const bool last = attempt >= attempts;
    try {
      const HTTP响应 response = m_client.执行(request);
      // An error status is an answer, not a network failure. The catch below takes 网络请求错误 only, so
      // a 500 is thrown to the caller at once and not retried.
      if (response.是否错误状态()) {
        const json body = 解析正文(response, true);
        // A missing "message" reads as null and so as empty text, which leads to the sentence for
        // the status code.
        QString message = 更新值文本(body.value("message", json())).trimmed();
        if (message.isEmpty()) {
          message = 官方数据服务状态码提示(response.状态码, {});
        }
        throw 服务请求错误(HTTP客户端::脱敏(request, message), static_cast<int>(response.状态码),
                           更新值文本(body.value("code", json())));
      }
      return 解析正文(response, false);
    } catch (const 网络请求错误& error) {
      const bool timeout = error.类别() == 网络故障类别::超时;
      if (!last && (timeout || 可重试(error))) {
        log_failure(timeout ? QStringLiteral("官方数据服务请求超时，准备重试")
                            : QStringLiteral("官方数据服务连接异常，准备重试"),
                    attempt, error);
        m_pause(0.8);
        continue;
      }
      log_failure(
          timeout ? QStringLiteral("官方数据服务请求超时") : QStringLiteral("官方数据服务连接异常"),
          attempt, error);
      // The network error is replaced by a 无效值错误, so callers get the user's sentence and need not
      // know the network error types. A time-out has its own wording here, not the one from
      // 官方数据服务网络故障说明.
      if (timeout) {
        throw 无效值错误(QStringLiteral("连接官方数据服务超时，请稍后重试"));
      }
      throw 无效值错误(官方数据服务网络故障说明(error).用户提示);
    }
  }
}

软件更新检查结果 软件更新客户端::检查软件更新(const QString& 当前版本, const QString& 平台) const {
  const QString version = 当前版本.trimmed();
  QString platform = 平台.trimmed().toLower();
  if (platform.isEmpty()) {
    platform = QStringLiteral("windows");
  }
  const json envelope =
      请求(QStringLiteral("/app/update/check"),
           {{QStringLiteral("current_version"), version}, {QStringLiteral("platform"), platform}});
  const auto success = envelope.find("success");
  // Only a JSON true counts as success; a missing field, 1 or "true" is refused, with the
  // service's own message if it has one.
  if (success == envelope.end() || !success->is_boolean() || !success->get<bool>()) {
    const auto message = envelope.find("message");
    const QString text = message == envelope.end() ? QString() : 更新值文本(*message).trimmed();
    throw 无效值错误(text.isEmpty() ? QStringLiteral("软件版本检查失败") : text);
  }
  const auto data = envelope.find("data");
  if (data == envelope.end() || !data->is_object()) {
    throw 无效值错误(QStringLiteral("官方数据服务返回的软件版本信息格式不正确"));
  }
  软件更新检查结果 result;
  // Missing fields do not fail the check: flags become false, the level "none", the current
  // version the one sent, and other texts empty. An empty download_url or sha256 is therefore
  // possible here; 下载升级安装包 refuses both.
  result.update_available = 字段真值(*data, "update_available");
  result.force_update = 字段真值(*data, "force_update");
  result.update_level = 更新字段文本(*data, "update_level", QStringLiteral("none"));
  result.current_version = 更新字段文本(*data, "current_version", version);
  result.latest_version = 更新字段文本(*data, "latest_version");
  result.min_supported_version = 更新字段文本(*data, "min_supported_version");
  result.download_url = 更新字段文本(*data, "download_url");
  result.download_page_url = 更新字段文本(*data, "download_page_url");
  result.sha256 = 更新字段文本(*data, "sha256");
  result.release_date = 更新字段文本(*data, "release_date");
  result.message = 更新字段文本(*data, "message");
  // Anything but an array leaves the notes empty. Blank and null entries are dropped: [" A ",
  // null, ""] gives just "A".
  if (const auto notes = data->find("release_notes"); notes != data->end() && notes->is_array()) {
    for (const json& note : *notes) {
      const QString text = 更新值文本(note).trimmed();
      if (!text.isEmpty()) {
        result.release_notes << text;
      }
    }
  }
  return result;
}
