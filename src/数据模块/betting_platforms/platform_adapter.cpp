/*
 * Supplies the common behaviour of a platform adapter: choosing a line by measured latency,
 * sending allowlisted read-only requests over it and redacting the answers. A read enters at
 * readonly_request, which checks the endpoint and collects lines and session headers;
 * readonly_request_on_line sends it and judges the answer, and attach_line_metadata notes which
 * lines were tried. Automatic line choice rests on measure_line_latency, whose cached result also
 * serves select_best_line and no_line_reason. Login, account, issue, rule and order operations
 * send nothing here and report that the platform is not connected.
 */
#include "数据模块/betting_platforms/platform_adapter.h"

#include "common/后台任务.h"
#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <openssl/crypto.h>

#include <chrono>
#include <cmath>

namespace platform_adapter {

const QByteArray kAccept = "application/json, text/plain, */*";

// Finds a header whatever the case of its name, so "cookie" and "Cookie" are the same. A missing
// header, a blank one and a value that is no object all give an empty string, which callers treat
// as no header.
QString header_text(const PlatformJson& headers, const char* name) {
  if (!headers.is_object()) {
    return QString();
  }
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (QString::fromStdString(it.key()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      return json_value_text(it.value()).trimmed();
    }
  }
  return QString();
}

}  // namespace platform_adapter

namespace pa = platform_adapter;

// Callers use the status to tell an HTTP answer from none: readonly_request counts a failure with
// status 0 as a fault of the line and may go on to the next one.
PlatformOperationResult platform_failure(const QString& platform_id, const QString& endpoint,
                                         const QString& message, int status) {
  PlatformOperationResult result;
  result.success = false;
  result.message = message;
  result.platform_id = platform_id;
  result.endpoint = endpoint;
  result.status_code = status;
  return result;
}

// The HTTP client is shared, but the session manager is only pointed to, so one passed in must
// outlive the adapter. Without one, the adapter uses what session_manager() returns.
PlatformAdapter::PlatformAdapter(PlatformProfile profile, PlatformAdapterDependencies dependencies)
    : m_profile(std::move(profile)),
      m_http(dependencies.http ? std::move(dependencies.http)
                               : std::make_shared<const HTTP客户端>()),
      m_sessions(dependencies.sessions != nullptr ? dependencies.sessions : &session_manager()) {}

PlatformAdapter::~PlatformAdapter() = default;

std::optional<PlatformLine> PlatformAdapter::get_line(const QString& line_id) const {
  return platform_get_line(m_profile, line_id);
}

std::vector<PlatformLine> PlatformAdapter::get_candidate_lines(const QString& line_id,
                                                               bool require_api_base) const {
  return platform_candidate_lines(m_profile, line_id, require_api_base);
}

// Times one small request to a line. Network and body failures are not thrown but written into the
// result, so one dead line does not spoil the measurement of the others.
PlatformLineLatency PlatformAdapter::probe_line_latency(const PlatformLine& line,
                                                        double timeout_seconds,
                                                        const 取消令牌& cancel) const {
  PlatformLineLatency latency;
  latency.platform_id = m_profile.platform_id;
  latency.line_id = line.line_id;
  latency.line_name = line.display_name;
  latency.web_base_url = line.web_base_url;
  latency.api_base_url = line.api_base_url;
  PlatformHttpRequest request;
  request.role = PlatformRequestRole::LineProbe;
  request.timeout_seconds = std::max(1.0, timeout_seconds);
  // Caps what is read of the answer, so a large page does not inflate the measured time.
  request.read_at_most = kProbeReadBytes;
  request.headers.emplace_back("Accept", pa::kAccept);
  // The API address is preferred because later requests go there. The web address is only a
  // substitute for a line without one, and a line with neither is reported without sending
  // anything.
  if (!line.api_base_url.trimmed().isEmpty()) {
    request.url =
        without_trailing_slash(line.api_base_url) + QLatin1String(platform_paths::app_base);
    request.method = readonly_method();
    request.body = "{}";
    request.headers.emplace_back("Content-Type", "application/json");
  } else if (!line.web_base_url.trimmed().isEmpty()) {
    request.url = line.web_base_url.trimmed();
    request.method = QStringLiteral("GET");
  } else {
    latency.error_type = QStringLiteral("missing_url");
    latency.message = QStringLiteral("线路缺少可测速地址。");
    return latency;
  }
  const auto unreachable = [&](const QString& kind) {
    latency.error_type = kind;
    latency.message =
        QStringLiteral("%1 当前网络不可达，请稍后重试或换线。").arg(line.display_name);
  };
  // A steady clock, so a change of the system time during the probe cannot distort the latency.
  const auto started = std::chrono::steady_clock::now();
  try {
    const PlatformHttpAnswer answer = send_platform_request(*m_http, request, cancel);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    // Any HTTP answer counts as reachable, even a 500; the status is recorded but not judged.
    latency.reachable = true;
    latency.status_code = answer.status_code;
    // An answer in under a millisecond truncates to 0 and is stored as 1.
    latency.latency_ms = std::max<qint64>(1, elapsed.count());
    latency.message = QStringLiteral("%1 当前可达，延迟约 %2 ms。")
                          .arg(line.display_name)
                          .arg(*latency.latency_ms);
  } catch (const 网络请求错误& error) {
    unreachable(platform_failure_word(error.类别()));
    // refused before anything left: the address is wrong, not the network
    if (error.类别() == 网络故障类别::不安全请求) {
      // The network message was set just before, so it remains when credential_line_refusal finds
      // nothing wrong with the address.
      latency.message =
          credential_line_refusal(request.url, line.display_name).value_or(latency.message);
    }
  } catch (const 响应正文错误&) {
    unreachable(platform_body_failure_word());
  }
  return latency;
}

std::vector<PlatformLineLatency> PlatformAdapter::measure_line_latency(
    const LineLatencyRequest& request, const 取消令牌& cancel) const {
  // Lines without an API address are measured too, since the probe can use their web address;
  // ordered_request_lines drops them later.
  const std::vector<PlatformLine> lines = get_candidate_lines(request.line_id, false);
  if (lines.empty()) {
    return {};
  }
  const QString key = line_latency_cache_key(request.line_id, lines);
  // An unset lifetime takes the default and a negative one becomes 0. Zero turns off both reading
  // and storing, while force_refresh skips only the reading, so its fresh result still replaces
  // the cached one.
  const double ttl = request.cache_ttl_seconds ? std::max(0.0, *request.cache_ttl_seconds)
                                               : line_latency_cache_ttl_seconds;
  if (!request.force_refresh && ttl > 0.0) {
    if (auto cached = m_cache.find(key, 时钟::单调秒(), ttl)) {
      return *cached;
    }
  }
  // One probe per line, all at once on the shared background pool, at most
  // kLineProbeWidth together; the measurement takes about as long as the
  // slowest probe.
  std::vector<PlatformLineLatency> results(lines.size());
  // Each task writes only its own slot of a vector that already has its full size, so the tasks
  // need no lock among themselves. The vector must not grow while they run.
  后台任务::并行执行(
      int(lines.size()),
      [&](int i) {
        results[std::size_t(i)] =
            probe_line_latency(lines[std::size_t(i)], request.timeout_seconds, cancel);
      },
      cancel, kLineProbeWidth);
  // Sorted before it is stored, so a cached answer comes in the same order as a fresh one.
  sort_line_latencies(results);
  if (ttl > 0.0) {
    m_cache.store(key, 时钟::单调秒(), results);
  }
  return results;
}

void PlatformAdapter::clear_line_latency_cache() const { m_cache.clear(); }

std::optional<PlatformLine> PlatformAdapter::select_best_line(const QString& line_id,
                                                              double timeout_seconds,
                                                              const 取消令牌& cancel) const {
  // A named line is looked up and returned without a probe, even if it is unreachable at the
  // moment.
  if (!line_id.trimmed().isEmpty()) {
    return get_line(line_id);
  }
  LineLatencyRequest request;
  request.timeout_seconds = timeout_seconds;
  // The measurements arrive sorted, so the first reachable entry is the best one. If none is
  // reachable the result is nullopt.
  for (const PlatformLineLatency& latency : measure_line_latency(request, cancel)) {
    if (latency.reachable) {
      return get_line(latency.line_id);
    }
  }
  return std::nullopt;
}

std::vector<PlatformLine> PlatformAdapter::ordered_request_lines(const QString& line_id,
                                                                 double probe_timeout_seconds,
                                                                 const 取消令牌& cancel) const {
  // A named line skips the probe but must have an API address; otherwise the list may be empty,
  // which readonly_request reports to the user.
  if (!line_id.trimmed().isEmpty()) {
    return get_candidate_lines(line_id, true);
  }
  LineLatencyRequest request;
  request.timeout_seconds = probe_timeout_seconds;
  std::vector<PlatformLine> out;
  for (const PlatformLineLatency& latency : measure_line_latency(request, cancel)) {
    if (!latency.reachable) {
      continue;
    }
    // The id is compared again so that a lookup answering with some other line is not used in its
    // place. A line reached only through its web address is left out, since requests need the API
    // address.
    if (std::optional<PlatformLine> line = get_line(latency.line_id);
        line && line->line_id == latency.line_id && !line->api_base_url.trimmed().isEmpty()) {
      out.push_back(*line);
    }
  }
  return out;
}

QString PlatformAdapter::no_line_reason(const QString& fallback, const 取消令牌& cancel) const {
  // the probe ordered_request_lines just made, answered from its cache
  LineLatencyRequest request;
  const QString refused = platform_failure_word(网络故障类别::不安全请求);
  // A line refused for its address needs a different message from one that is merely down, so the
  // first such refusal replaces the fallback. The timeout is not part of the cache key, so the
  // default request here still matches the earlier measurement; once that has expired, the lines
  // are probed again.
  for (const PlatformLineLatency& latency : measure_line_latency(request, cancel)) {
    if (latency.error_type == refused) return latency.message;
  }
  return fallback;
}

PlatformJson PlatformAdapter::redact(const PlatformJson& value) const {
  // The live secret values are asked for at each call and not kept, so a session opened since the
  // last call is covered.
  return redact_payload(value, m_sessions->live_secret_values());
}

// Takes over the value, which spares a copy of a large answer when the unredacted form is no
// longer needed.
PlatformJson PlatformAdapter::redact(PlatformJson&& value) const {
  return redact_payload(std::move(value), m_sessions->live_secret_values());
}

// Sends one read to one line and turns the answer into a result. The endpoint is not checked here,
// so callers must have passed it through the lists in readonly_request. Cancellation is thrown;
// the other request and body failures caught here come back as failed results.
PlatformOperationResult PlatformAdapter::readonly_request_on_line(
    const QString& path, const PlatformJson& payload, const PlatformLine& line,
    const PlatformJson& session_headers, const QString& auth_token, double timeout_seconds,
    const 取消令牌& cancel, ReadonlyRedactedCopy redacted_copy) const {
  PlatformHttpRequest request;
  request.url = without_trailing_slash(line.api_base_url) + path;
  request.method = readonly_method();
  request.body = encode_platform_json(payload);
  request.role = PlatformRequestRole::Readonly;
  request.repeatable = true;
  // Fractions are cut and at least one second is kept: 4.8 becomes 4 and 0.5 becomes 1.
  request.timeout_seconds = std::max(1.0, std::floor(timeout_seconds));
  request.headers.emplace_back("Content-Type", "application/json");
  request.headers.emplace_back("Accept", pa::kAccept);
  // The explicit token is only the starting value, and an Authorization header of the session
  // replaces it. The two do not compete when called from readonly_request, which loads session
  // headers only if the token is blank.
  QByteArray authorization = auth_token.trimmed().toUtf8();
  QByteArray cookie;
  if (const QString value = pa::header_text(session_headers, "Cookie"); !value.isEmpty()) {
    cookie = value.toUtf8();
  }
  if (const QString value = pa::header_text(session_headers, "Authorization"); !value.isEmpty()) {
    authorization = value.toUtf8();
  }
  if (!cookie.isEmpty()) {
    request.headers.emplace_back("Cookie", cookie);
  }
  if (!authorization.isEmpty()) {
    request.headers.emplace_back("Authorization", authorization);
  }
  request.carries_credentials = !cookie.isEmpty() || !authorization.isEmpty();
  // Checked before anything is sent, so a cookie or token does not go out to an address that
  // credential_line_refusal turns down. A request without credentials skips the check.
  if (request.carries_credentials) {
    if (std::optional<QString> refusal = credential_line_refusal(request.url, line.display_name)) {
      return platform_failure(m_profile.platform_id, path, *refusal);
    }
  }

  PlatformHttpAnswer answer;
  try {
    answer = send_platform_request(*m_http, request, cancel);
  } catch (const 网络请求错误& error) {
    // Must leave as an exception: returned as a failed result, a cancelled request could look like
    // a line fault and make readonly_request carry on with the next line.
    if (error.类别() == 网络故障类别::已取消) {
      throw 任务已取消();
    }
    return platform_failure(
        m_profile.platform_id, path,
        QStringLiteral("平台只读请求失败：") + platform_failure_word(error.类别()));
  } catch (const 响应正文错误&) {
    return platform_failure(m_profile.platform_id, path,
                            QStringLiteral("平台只读请求失败：") + platform_body_failure_word());
  }

  PlatformOperationResult result;
  result.platform_id = m_profile.platform_id;
  result.status_code = answer.status_code;
  result.endpoint = path;
  const bool http_ok = answer.status_code >= 200 && answer.status_code <= 299;
  QString msg;
  std::optional<PlatformJson> code;
  if (answer.body.is_object()) {
    msg = first_text_value(answer.body, {QStringLiteral("msg")});
    if (const auto it = answer.body.find("code"); it != answer.body.end()) {
      code = *it;
    }
  }
  // This is the business code in the body, not the HTTP status. An HTTP 200 whose code is 401, as
  // a number or as text, still means a login is needed.
  const bool login_needed = code && ((code->is_number_integer() && code->get<qint64>() == 401) ||
                                     (code->is_string() && code->get<std::string>() == "401"));
  if (http_ok && login_needed) {
    result.success = false;
    result.message = QStringLiteral("平台要求登录后才能读取该接口。");
  } else if (http_ok && !is_success_code(code)) {
    result.success = false;
    result.message =
        !msg.isEmpty() ? msg : QStringLiteral("平台返回业务码 %1。").arg(json_value_text(*code));
  } else {
    // Reached by accepted answers and by HTTP statuses outside 200 to 299. The platform's own msg
    // is preferred in both cases; a 503 without one gives "平台返回 HTTP 503。".
    result.success = http_ok;
    result.message = !msg.isEmpty()
                         ? msg
                         : (http_ok ? QStringLiteral("只读接口请求完成。")
                                    : QStringLiteral("平台返回 HTTP %1。").arg(answer.status_code));
  }
  // The body is moved into the redacted copy and data stays unset, so a large answer is not held
  // twice. Nothing after this point may read answer.body on this path.
  if (redacted_copy == ReadonlyRedactedCopy::Instead) {
    result.redacted_data = redact(std::move(answer.body));
    return result;
  }
  // A failed result gets its redacted copy even when none was asked for. It has to be made before
  // the body is moved into data below.
  if (!result.success || redacted_copy == ReadonlyRedactedCopy::Always) {
    result.redacted_data = redact(answer.body);
  }
  result.data = std::move(answer.body);
  return result;
}

PlatformOperationResult PlatformAdapter::attach_line_metadata(PlatformOperationResult result,
                                                              const PlatformLine& line,
                                                              const QStringList& attempted_lines,
                                                              bool auto_line) const {
  // Taken from the result, not copied: it can be a large answer.
  PlatformJson data =
      result.redacted_data.is_object() ? std::move(result.redacted_data) : PlatformJson::object();
  // These keys overwrite any of the same name in the platform's answer. An answer that is no
  // object has been replaced by an empty one, so callers find the line details in either case.
  data["line_id"] = line.line_id.toStdString();
  data["line_name"] = line.display_name.toStdString();
  data["auto_line"] = auto_line;
  data["attempted_lines"] = platform_dict::texts(attempted_lines);
  result.redacted_data = std::move(data);
  if (result.success && auto_line) {
    result.message += QStringLiteral(" 已自动选择线路：%1。").arg(line.display_name);
  }
  return result;
}

// Runs one allowlisted read. With a named line it makes a single attempt; otherwise it walks the
// measured lines, moving on only when the fault lies with the line, and finally reports what each
// attempt said.
PlatformOperationResult PlatformAdapter::readonly_request(const PlatformReadonlyRequest& request,
                                                          const 取消令牌& cancel) const {
  // Normalized before both list checks, and the same text is later sent, so what was checked is
  // what is called.
  const QString path = normalize_endpoint(request.endpoint);
  // The blocked list comes first, so an endpoint that stood in both lists would still be refused.
  if (blocked_endpoints().contains(path)) {
    return platform_failure(
        m_profile.platform_id, path,
        QStringLiteral("已拦截高风险接口 %1，平台适配层不会调用真实投注或资金操作。").arg(path));
  }
  if (!readonly_endpoints().contains(path)) {
    return platform_failure(m_profile.platform_id, path,
                            QStringLiteral("接口 %1 不在只读白名单内，已拒绝调用。").arg(path));
  }
  const QString named = request.line_id.trimmed();
  const bool auto_line = named.isEmpty();
  // Probing gets its own short limit, so choosing a line does not use up a long request timeout:
  // 10 seconds becomes 3, and 0.4 becomes 1.
  const double probe_timeout = std::clamp(std::floor(request.timeout_seconds), 1.0, 3.0);
  std::vector<PlatformLine> lines = ordered_request_lines(named, probe_timeout, cancel);

  const std::optional<PlatformSessionLine> session =
      m_sessions->authenticated_line(m_profile.platform_id, named);
  PlatformJson session_headers = PlatformJson::object();
  // An explicit token keeps the session headers out altogether, so a caller's token is not mixed
  // with the session's cookie.
  if (request.auth_token.trimmed().isEmpty() && session.has_value()) {
    session_headers = m_sessions->get_session_headers(m_profile.platform_id, session->line_id);
    if (auto_line) {
      // The session's own line goes first, even when the probe missed it.
      if (std::optional<PlatformLine> own = get_line(session->line_id);
          own && own->line_id == session->line_id && !own->api_base_url.trimmed().isEmpty()) {
        // Removed before it is inserted at the front, so the line is not tried twice. The optional
        // holds its own copy, which erasing from the list cannot invalidate.
        std::erase_if(lines, [&](const PlatformLine& l) { return l.line_id == own->line_id; });
        lines.insert(lines.begin(), *own);
      }
    }
  }
  // Tested only after the session's line was added, since that line can fill a list the probe left
  // empty.
  if (lines.empty()) {
    return platform_failure(
        m_profile.platform_id, path,
        auto_line
            ? no_line_reason(QStringLiteral("自动优选没有找到当前网络可用线路，不能发起只读请求。"),
                             cancel)
            : QStringLiteral("当前线路没有可用 API 地址，只能完成线路展示，不能发起只读请求。"));
  }

  // An absent or null payload is sent as an empty object.
  const PlatformJson payload =
      request.payload && !request.payload->is_null() ? *request.payload : PlatformJson::object();
  QStringList attempted;
  QStringList notes;
  QString refused;  // a line that is not https: its address must change
  for (const PlatformLine& line : lines) {
    attempted << line.display_name;
    // Session headers go only to the line the session belongs to; the others get an empty set,
    // while an explicit token is sent to each line tried.
    const bool own_line = session.has_value() && line.line_id == session->line_id;
    PlatformOperationResult result = readonly_request_on_line(
        path, payload, line, own_line ? session_headers : PlatformJson::object(),
        request.auth_token, request.timeout_seconds, cancel, request.redacted_copy);
    result = attach_line_metadata(std::move(result), line, attempted, auto_line);
    // No HTTP answer or a 5xx counts as the line's fault. A 404, a login demand or a refused
    // business code is the platform's own answer and is returned at once without trying another
    // line.
    const bool line_failure =
        !result.success && (result.status_code == 0 || result.status_code >= 500);
    if (!auto_line || !line_failure) {
      return result;
    }
    notes << QStringLiteral("%1：%2").arg(line.display_name, result.message);
    // Keeps the first refused address, whose message takes the place of the general one after the
    // loop.
    if (refused.isEmpty()) {
      refused = credential_line_refusal(line.api_base_url, line.display_name).value_or(QString());
    }
  }
  QString message =
      !refused.isEmpty()
          ? refused
          : QStringLiteral("自动优选线路均无法完成平台只读请求，请稍后重试或手动切换线路。");
  // At most five notes go into the message, while attempted_lines below names each line tried.
  if (!notes.isEmpty()) {
    message += QStringLiteral(" 已尝试：") + notes.mid(0, 5).join(QStringLiteral("；"));
  }
  PlatformOperationResult result = platform_failure(m_profile.platform_id, path, message);
  result.redacted_data = PlatformJson{{"attempted_lines", platform_dict::texts(attempted)}};
  return result;
}

// The plain encoding needs neither the address nor the headers. The headers are still passed as a
// changeable reference, so the encoding step is able to add to them.
QByteArray PlatformAdapter::encode_json_request_body(const QString& url,
                                                     const PlatformJson& payload,
                                                     HTTP头列表& headers) const {
  Q_UNUSED(url);
  Q_UNUSED(headers);
  return encode_platform_json(payload);
}

// Sends a JSON request for any role. Unlike readonly_request_on_line it checks neither the
// endpoint nor the address and catches nothing, so those checks and the network and body errors
// are the caller's to handle.
PlatformHttpAnswer PlatformAdapter::send_json_request(const QString& url,
                                                      const PlatformJson& payload,
                                                      HTTP头列表 headers, PlatformRequestRole role,
                                                      const QString& method, double timeout_seconds,
                                                      bool carries_credentials,
                                                      const 取消令牌& cancel) const {
  PlatformHttpRequest request;
  request.url = url;
  request.method = method.trimmed().toUpper();
  request.role = role;
  request.timeout_seconds = std::max(1.0, std::floor(timeout_seconds));
  request.carries_credentials = carries_credentials;
  // Must come before the headers are moved into the request, because the encoder receives them by
  // reference; after the move it would work on an emptied list and its changes would be lost.
  request.body = encode_json_request_body(url, payload, headers);
  request.headers = std::move(headers);
  // The body is ours alone once the client is done with it; zero it on
  // every way out.
  struct BodyWipe {
    // Refers to the body inside request. The wipe object is declared after request and so is
    // destroyed first, while that buffer still exists, also when sending throws.
    QByteArray& body;
    ~BodyWipe() {
      if (!body.isEmpty()) {
        // A plain memset on a buffer about to be freed may be optimized away; OPENSSL_cleanse is
        // not.
        OPENSSL_cleanse(body.data(), std::size_t(body.size()));
      }
    }
  } wipe{request.body};
  return send_platform_request(*m_http, request, cancel);
}

// Builds the common refusal. The snapshot methods below reuse only its message, so these
// operations give the user the same text.
PlatformOperationResult PlatformAdapter::not_connected(const QString& endpoint) const {
  return platform_failure(
      m_profile.platform_id, endpoint,
      QStringLiteral("%1 的平台接口尚未接入，本次不会发送任何请求。").arg(display_name()));
}

// Answers without contacting the platform: the blocked reason and the next action are fixed texts,
// and the line id is only trimmed, not looked up.
PlatformLoginReadiness PlatformAdapter::get_login_readiness(const QString& line_id) const {
  PlatformLoginReadiness readiness;
  readiness.platform_id = m_profile.platform_id;
  readiness.platform_name = display_name();
  readiness.line_id = line_id.trimmed();
  readiness.readonly_endpoints = login_readiness_endpoints();
  readiness.blocked_reasons << QStringLiteral("平台接口尚未接入");
  readiness.next_actions << QStringLiteral("等待该平台适配器接入");
  readiness.message =
      QStringLiteral("%1 当前还不能真实登录，本次不会发送账号密码，也不会保存平台凭据。")
          .arg(display_name());
  return readiness;
}

PlatformOperationResult PlatformAdapter::login(PlatformLoginRequest request,
                                               const 取消令牌&) const {
  // The request was taken by value, so this empties the adapter's own copy of the password and
  // codes before refusing.
  request.password.clear();
  request.verification_values.clear();
  return not_connected(QString());
}

PlatformOperationResult PlatformAdapter::switch_authenticated_session_line(
    const PlatformLineSwitchRequest&, const 取消令牌&) const {
  return not_connected(QString());
}

PlatformAccountSummary PlatformAdapter::get_account_summary(const QString&, const 取消令牌&) const {
  PlatformAccountSummary summary;
  summary.message = not_connected(QString()).message;
  return summary;
}

PlatformIssueSnapshot PlatformAdapter::get_current_issue(const PlatformGameQuery& query,
                                                         const 取消令牌&) const {
  // Platform and game are filled in even though nothing was read, so the caller can tell which
  // query the message belongs to.
  PlatformIssueSnapshot snapshot;
  snapshot.platform_id = m_profile.platform_id;
  snapshot.game_id = query.game_id.trimmed();
  snapshot.game_name = query.game_name;
  snapshot.message = not_connected(QString()).message;
  return snapshot;
}

PlatformDrawLogSnapshot PlatformAdapter::get_recent_draw_logs(const PlatformGameQuery& query,
                                                              const 取消令牌&) const {
  PlatformDrawLogSnapshot snapshot;
  snapshot.platform_id = m_profile.platform_id;
  snapshot.game_id = query.game_id.trimmed();
  snapshot.game_name = query.game_name;
  snapshot.message = not_connected(QString()).message;
  return snapshot;
}

PlatformRuleCatalogSnapshot PlatformAdapter::get_rule_catalog(const PlatformGameQuery& query,
                                                              const 取消令牌&) const {
  PlatformRuleCatalogSnapshot snapshot;
  snapshot.platform_id = m_profile.platform_id;
  snapshot.game_id = query.game_id.trimmed();
  snapshot.message = not_connected(QString()).message;
  return snapshot;
}

PlatformOrderQuerySnapshot PlatformAdapter::query_orders(const PlatformOrderQuery&,
                                                         const 取消令牌&) const {
  PlatformOrderQuerySnapshot snapshot;
  snapshot.platform_id = m_profile.platform_id;
  snapshot.message = not_connected(QString()).message;
  return snapshot;
}

PlatformOperationResult PlatformAdapter::submit_order(const PlatformOrderDraft&,
                                                      const PlatformSubmitOptions&,
                                                      const 取消令牌&) const {
  // The endpoint only names the operation in the result; no request is made. cancel_order does the
  // same with its own path.
  return not_connected(QLatin1String(platform_paths::bet_add));
}

PlatformOperationResult PlatformAdapter::cancel_order(const PlatformCancelRequest&,
                                                      const 取消令牌&) const {
  return not_connected(QLatin1String(platform_paths::bet_reback));
}

// Returns a draft and not an error: the caller gets the requested game and bet number back, and
// the reason stands among the warnings. The scheme is not read, so no order content is derived
// from it.
PlatformOrderDraft PlatformAdapter::build_order_preview(
    const betting_scheme::BettingScheme&, const PlatformPreviewRequest& request) const {
  PlatformOrderDraft draft;
  draft.platform_id = m_profile.platform_id;
  draft.platform_name = display_name();
  draft.game_id = request.game_id;
  draft.bet_no = request.bet_no;
  draft.warnings << not_connected(QString()).message;
  return draft;
}
