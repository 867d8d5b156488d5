/*
 * Fetches draw records and the latest issue number from a central HTTP service and turns its JSON
 * answers into standard records. A request goes through exchange, which adds the credential and
 * maps transport and status failures to 中央数据服务错误 of a temporary or persistent kind; the body is
 * then unwrapped and converted. absorb copies cursors, the has_more flag, latest issues and
 * diagnostics from each payload into members, so those members describe the last answers read and
 * must be consulted after the call that fetched them. The factories at the end build download
 * services that differ in time-outs, retries and collection flags.
 */
#include "网络数据平台/中央数据HTTP来源.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "platform/platform_folders.h"
#include "网络数据平台/中央记录应答解析.h"
#include "网络数据平台/数据库管理器.h"
#include "网络数据平台/用户数据服务配置.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using json = nlohmann::ordered_json;

namespace {

const QString kNotJson = QStringLiteral("中央数据服务返回内容不是合法 JSON");
const QString kNotObject = QStringLiteral("中央数据服务返回 JSON 顶层不是对象");
// An answer refused for its size was cut off on the way.
const QString kInterrupted = QStringLiteral("中央数据服务连接被网络中断，请稍后重试");

// Being [[noreturn]] lets functions that return a value, such as 下载标准开奖记录, end in a refusal
// without a dummy return.
[[noreturn]] void fail(const QString& message, 下载故障类别 kind) {
  throw 中央数据服务错误(message, kind);
}
// The settings or the request refused before anything was sent.
[[noreturn]] void refuse_settings(const QString& message) { fail(message, 下载故障类别::持久); }
// The service failed or answered with something unusable: asking again later may help.
[[noreturn]] void answer_fault(const QString& message) { fail(message, 下载故障类别::临时); }
// A text the service sent.
[[noreturn]] void peer_fault(const QString& message) {
  // Only the wording decides the kind here, so a message containing 账号 is persistent whatever the
  // status was.
  fail(message, 中央服务应答故障类别(message));
}

QString text_of(const json& value) { return 中央记录应答::值文本(value); }

QString member_text(const json& object, const char* key) {
  if (!object.is_object()) {
    return {};
  }
  auto it = object.find(key);
  return it == object.end() ? QString() : text_of(*it);
}

// No value for a number outside the 64-bit range: a cursor like that is
// invalid, and the stored one is kept. Other values read as 0 when not integers.
std::optional<qint64> integer_of(const json& value) {
  if (value.is_number()) {
    return json_file::integer(value);
  }
  // Text is trimmed first: " 42 " gives 42, while "12a" gives 0.
  if (value.is_string()) {
    bool ok = false;
    const qint64 parsed =
        QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
  }
  if (value.is_boolean()) {
    return value.get<bool>() ? 1 : 0;
  }
  return 0;
}

// The member as an integer; 0 (no cursor) when absent or invalid.
qint64 cursor_member(const json& payload, const char* key) {
  const auto it = payload.find(key);
  return it == payload.end() ? 0 : integer_of(*it).value_or(0);
}

// Reads has_more in whatever JSON type it arrives. A non-empty string counts as true whatever it
// says, and null counts as false.
bool truthy(const json& value) {
  if (value.is_boolean()) {
    return value.get<bool>();
  }
  if (value.is_number()) {
    return value.get<double>() != 0.0;
  }
  if (value.is_string()) {
    return !value.get<std::string>().empty();
  }
  if (value.is_array() || value.is_object()) {
    return !value.empty();
  }
  return false;
}

// Refused credentials and a missing interface stay refused; the rest may pass.
下载故障类别 status_kind(long status) {
  return status == 401 || status == 403 || status == 404 ? 下载故障类别::持久 : 下载故障类别::临时;
}

// Used only when the error body brought no message of its own. A status without its own text, such
// as 302, ends in the generic line with the number.
QString status_text(long status) {
  if (status == 401 || status == 403) {
    return QStringLiteral("中央数据服务拒绝了当前配置的访问凭证，请检查 API 密钥或访问令牌");
  }
  if (status == 404) {
    return QStringLiteral("中央数据服务接口不存在，请检查服务器版本");
  }
  if (status == 429) {
    return QStringLiteral("中央数据服务请求过于频繁，请稍后重试");
  }
  if (status >= 500 && status <= 599) {
    return QStringLiteral("中央数据服务暂时不可用，请稍后重试");
  }
  return QStringLiteral("中央数据服务请求失败，HTTP 状态码 %1").arg(status);
}

// Maps the transport's reason to a fixed text, so the raw reason does not reach the user. The
// reason is lowercased, so new phrases must be lowercase too. The first match wins: a reason
// naming both a timeout and a reset is reported as a timeout.
QString network_failure_text(const 网络请求错误& error) {
  const QString reason = error.原因文本().toLower();
  auto has = [&](const char* phrase) { return reason.contains(QString::fromUtf8(phrase)); };
  if (error.类别() == 网络故障类别::超时 || has("timed out") || has("timeout")) {
    return QStringLiteral("连接中央数据服务超时，请稍后重试");
  }
  if (has("unexpected_eof") || has("eof occurred")) {
    return QStringLiteral("中央数据服务网络握手中断，已自动重试仍未成功，请稍后重试");
  }
  if (has("certificate verify failed")) {
    return QStringLiteral("中央数据服务证书校验失败，请检查本机时间或网络代理设置");
  }
  if (error.类别() == 网络故障类别::连接重置 || has("connection reset") || has("forcibly closed")) {
    return QStringLiteral("中央数据服务连接被网络中断，请稍后重试");
  }
  if (has("name or service not known") || has("getaddrinfo failed")) {
    return QStringLiteral("无法解析中央数据服务地址，请检查网络或 DNS 设置");
  }
  return QStringLiteral("无法连接中央数据服务，请检查服务器地址或网络");
}

json parse_body(const QByteArray& body) {
  std::optional<json> parsed = json_file::parse(body);
  if (!parsed) {
    answer_fault(kNotJson);
  }
  if (!parsed->is_object()) {
    answer_fault(kNotObject);
  }
  // The move is needed because *parsed is not a plain local variable; returning it directly would
  // copy the whole tree.
  return std::move(*parsed);
}

bool is_ascii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

// The latest issue a payload names: its server_latest_issue, else its first record's.
QString payload_latest_issue(const json& payload) {
  const QString named = member_text(payload, "server_latest_issue");
  if (!named.isEmpty()) {
    return named;
  }
  auto records = payload.find("records");
  // The emptiness check must come before front(), which is undefined on an empty array. The front
  // record stands for the latest only as long as the service lists the newest first.
  if (records != payload.end() && records->is_array() && !records->empty() &&
      records->front().is_object()) {
    return member_text(records->front(), "issue");
  }
  return {};
}

// Zero and negative time-outs become 0.1 s.
double clamp_positive(double value) { return std::max(0.1, value); }

}  // namespace

// Sorts a message by its words, ignoring case. The persistent words must be tested first:
// "中央数据服务接口不存在" also contains 中央数据服务 and would otherwise count as temporary. Empty or unrecognised
// text is persistent, so a new temporary message needs one of the words in the second list.
下载故障类别 中央服务应答故障类别(const QString& 文本) {
  const QString text = 文本.trimmed().toLower();
  if (text.isEmpty()) {
    return 下载故障类别::持久;
  }
  for (const char* word : {"授权", "密钥", "账号", "接口不存在"}) {
    if (text.contains(QString::fromUtf8(word))) {
      return 下载故障类别::持久;
    }
  }
  for (const char* word : {"中央数据服务", "网络握手中断", "无法连接", "连接超时", "超时", "ssl",
                           "tls", "eof", "timeout"}) {
    if (text.contains(QString::fromUtf8(word))) {
      return 下载故障类别::临时;
    }
  }
  return 下载故障类别::持久;
}

// Only the address and the two credentials come from the user's settings; time-outs, retries and
// paging limits keep the defaults of the struct.
中央数据HTTP来源配置 中央数据HTTP来源配置::读取默认配置() {
  const 用户数据服务配置 user = 读取用户数据服务配置();
  中央数据HTTP来源配置 config;
  config.服务器地址 = user.服务器地址;
  config.访问密钥 = user.访问密钥;
  config.访问令牌 = user.访问令牌;
  return config;
}

bool 是否已配置中央HTTP来源() { return 是否具备中央数据下载配置(); }

// Without a config the default one is read. Any bad setting throws a persistent failure before a
// request is made, so a finished object has an address, at least one credential, positive request
// time-outs and positive paging limits. The time-out for state checks is not tested here;
// latest_record_timeout clamps it for its own use.
中央数据HTTP来源::中央数据HTTP来源(std::optional<中央数据HTTP来源配置> config)
    : m_config(config ? std::move(*config) : 中央数据HTTP来源配置::读取默认配置()),
      m_http(共享内置CA证书SSL上下文()) {
  const QString address = m_config.服务器地址.trimmed();
  if (address.isEmpty()) {
    refuse_settings(QStringLiteral("官方中央数据服务暂未启用，当前无法下载开奖数据"));
  }
  // A key must never cross the network in clear; plain http is for local tests.
  if (const std::optional<QString> problem = 中央服务地址问题(address)) {
    refuse_settings(*problem);
  }
  const QString key = m_config.访问密钥.trimmed();
  const QString token = m_config.访问令牌.trimmed();
  if (key.isEmpty() && token.isEmpty()) {
    refuse_settings(QStringLiteral("未配置中央数据服务下载凭证，请设置 API 访问密钥或访问令牌"));
  }
  // The key and the token travel in request headers, so text outside ASCII is refused here with a
  // clear message.
  if (!key.isEmpty() && !is_ascii(key)) {
    refuse_settings(QStringLiteral("中央数据 API 访问密钥只能使用英文、数字和 ASCII 符号"));
  }
  if (!token.isEmpty() && !is_ascii(token)) {
    refuse_settings(QStringLiteral("用户访问令牌只能使用英文、数字和 ASCII 符号"));
  }
  if (m_config.请求超时秒 <= 0) {
    refuse_settings(QStringLiteral("中央数据 API 请求超时时间必须大于 0"));
  }
  if (m_config.历史请求超时秒 <= 0) {
    refuse_settings(QStringLiteral("中央数据 API 历史请求超时时间必须大于 0"));
  }
  if (m_config.请求重试次数 < 0) {
    refuse_settings(QStringLiteral("中央数据 API 请求重试次数不能小于 0"));
  }
  if (m_config.请求重试间隔秒 < 0) {
    refuse_settings(QStringLiteral("中央数据 API 请求重试间隔不能小于 0"));
  }
  if (m_config.单页最大条数 <= 0) {
    refuse_settings(QStringLiteral("中央数据 API 单页最大条数必须大于 0"));
  }
  if (m_config.最大自动翻页次数 <= 0) {
    refuse_settings(QStringLiteral("中央数据 API 最大自动翻页次数必须大于 0"));
  }
  m_base = address;
  // Trailing slashes must go before the API root is looked for: "…/api/v1//" becomes "…/api/v1",
  // which the step below cuts to "…". exchange then adds "/api/" itself.
  while (m_base.endsWith(QLatin1Char('/'))) {
    m_base.chop(1);
  }
  // The service prints its address with the API root ("…/api/v1/"); taken
  // as given it would be asked for "/api/v1/api/v1/…".
  const QString root = QStringLiteral("/api/") + m_config.接口版本.trimmed();
  if (m_config.接口版本.trimmed().size() > 0 && m_base.endsWith(root, Qt::CaseInsensitive)) {
    m_base.chop(root.size());
  }
}

// Unwraps the envelope and returns its data object. success must be the boolean true: 1 or "true"
// counts as failure. A failure with a message gets its kind from the wording, one without a
// message is temporary.
json 中央数据HTTP来源::解析响应正文(const QByteArray& body) {
  json envelope = parse_body(body);
  auto success = envelope.find("success");
  if (success == envelope.end() || !success->is_boolean() || !success->get<bool>()) {
    const QString message = member_text(envelope, "message");
    if (message.isEmpty()) {
      answer_fault(QStringLiteral("中央数据服务返回失败"));
    }
    peer_fault(message);
  }
  auto data = envelope.find("data");
  if (data == envelope.end() || !data->is_object()) {
    answer_fault(QStringLiteral("中央数据服务返回内容缺少 data 对象"));
  }
  return std::move(*data);
}

// Fills http as well as returning the response, because callers need the request afterwards to
// redact its credential from server texts. A response that comes back has a status below 300; the
// rest leave as exceptions.
HTTP响应 中央数据HTTP来源::exchange(const QString& path, const 查询参数列表& query, double timeout,
                                    HTTP请求& http) {
  http.地址 = m_base + QStringLiteral("/api/") + m_config.接口版本 + path;
  http.查询参数 = query;
  // Zero or a negative value means the configured request time-out.
  http.超时秒 = timeout > 0 ? timeout : m_config.请求超时秒;
  http.接受压缩 = m_config.是否接受压缩;
  http.取消标志 = m_cancel;
  const QString token = m_config.访问令牌.trimmed();
  const QString key = m_config.访问密钥.trimmed();
  // One credential is sent at most, and the token wins when both are set.
  if (!token.isEmpty()) {
    http.请求头.emplace_back("Authorization", "Bearer " + token.toUtf8());
  } else if (!key.isEmpty()) {
    http.请求头.emplace_back("X-API-Key", key.toUtf8());
  }
  http.携带凭证 = !http.请求头.empty();

  HTTP响应 response;
  try {
    // Retries happen inside this call, so a failure caught below is what remained after the last
    // attempt.
    response = m_http.执行(http, 重试策略{m_config.请求重试次数, m_config.请求重试间隔秒});
  } catch (const 网络请求错误& error) {
    answer_fault(network_failure_text(error));
  } catch (const 响应正文错误& error) {
    // A body that cannot be decompressed is reported as not being JSON; the other body errors are
    // reported as a broken connection.
    answer_fault(error.种类() == 响应正文错误::类型::解压失败 ? kNotJson : kInterrupted);
  }
  // A redirect is not followed with a key on board: it fails like an error status.
  if (response.状态码 >= 300) {
    // Error bodies are read leniently: HTML or garbage leaves the status text.
    const std::optional<json> body = json_file::parse(response.正文);
    // A body that is not JSON leaves the optional empty and falls through to the status text.
    // Valid JSON of another shape, such as a list, stops here and is temporary whatever the
    // status.
    if (body && !body->is_object()) {
      answer_fault(kNotObject);
    }
    const QString message = body ? member_text(*body, "message") : QString();
    if (message.isEmpty()) {
      fail(status_text(response.状态码), status_kind(response.状态码));
    }
    // With a message present the wording sets the kind, not the status: a 503 that mentions 账号 is
    // persistent.
    peer_fault(HTTP客户端::脱敏(http, message));
  }
  return response;
}

// 解析响应正文 sees only the body and cannot know the credential, so its failures are caught here, where
// the request is at hand, and thrown again with the text redacted.
json 中央数据HTTP来源::envelope_data(const HTTP请求& http, const QByteArray& body) {
  try {
    return 解析响应正文(body);
  } catch (const 中央数据服务错误& error) {
    // A success=false message is the server's text; its kind was read before redaction.
    fail(HTTP客户端::脱敏(http, error.消息()), error.故障类别());
  }
}

json 中央数据HTTP来源::request(const QString& path, const 查询参数列表& query, double timeout) {
  HTTP请求 http;
  const HTTP响应 response = exchange(path, query, timeout, http);
  return envelope_data(http, response.正文);
}

中央数据HTTP来源::记录应答 中央数据HTTP来源::request_records(const QString& path,
                                                             const 查询参数列表& query,
                                                             double timeout,
                                                             const QString& lottery) {
  HTTP请求 http;
  const HTTP响应 response = exchange(path, query, timeout, http);
  // The full parse is handed in as a callback so that failures on that path are redacted as well.
  return 解析记录应答(response.正文, lottery,
                      [&](const QByteArray& body) { return envelope_data(http, body); });
}

// Tries the fast parser first, which delivers records already converted. When it declines the
// body, the full parse runs and raises any envelope faults; 记录 then stays empty and the records
// remain as JSON in 数据. Code using the answer must handle both forms, as 取记录 does.
中央数据HTTP来源::记录应答 中央数据HTTP来源::解析记录应答(
    const QByteArray& body, const QString& lottery,
    const std::function<json(const QByteArray&)>& full_parse) {
  记录应答 answer;
  if (auto fast = 中央记录应答::快速解析(body, lottery)) {
    answer.数据 = std::move(fast->数据);
    answer.记录 = std::move(fast->记录);
    answer.记录数 = fast->记录数;
    return answer;
  }
  answer.数据 = full_parse ? full_parse(body) : 解析响应正文(body);
  if (auto records = answer.数据.find("records");
      records != answer.数据.end() && records->is_array()) {
    answer.记录数 = static_cast<qint64>(records->size());
  }
  return answer;
}

// Copies, so the answer can be read again.
std::vector<标准开奖记录> 中央数据HTTP来源::记录应答::取记录(const QString& lottery) const& {
  return 记录 ? *记录 : 转换记录(数据, lottery);
}

// For an answer that is no longer needed: converted records are moved out, leaving an emptied list
// behind.
std::vector<标准开奖记录> 中央数据HTTP来源::记录应答::取记录(const QString& lottery) && {
  return 记录 ? std::move(*记录) : 转换记录(数据, lottery);
}

// Takes over what a payload says about the server. State checks pass false, so that merely asking
// for the latest issue does not move the download cursor or change m_has_more.
void 中央数据HTTP来源::absorb(const json& payload, bool update_download_cursor) {
  auto copy_object = [&](const char* key, json& target) {
    auto it = payload.find(key);
    if (it != payload.end()) {
      // A missing key keeps the earlier value; a key that is present but not an object clears it
      // to {}.
      target = it->is_object() ? *it : json::object();
    }
  };
  copy_object("on_demand_collect", m_on_demand);
  copy_object("data_quality", m_quality);
  copy_object("draw_schedule", m_schedule);
  const QString lottery = member_text(payload, "lottery_code");
  if (!lottery.isEmpty()) {
    // Filed under the code the payload names, not the one asked for. An answer without an issue
    // replaces the stored one with empty text.
    m_latest_issue[lottery] = payload_latest_issue(payload);
  }
  if (auto it = payload.find("server_latest_cursor"); it != payload.end()) {
    // A number beyond 64 bits keeps the stored cursor, and a negative one becomes 0.
    m_server_cursor = std::max<qint64>(0, integer_of(*it).value_or(m_server_cursor));
  }
  if (update_download_cursor) {
    const qint64 next_cursor = cursor_member(payload, "next_cursor");
    // Relies on m_server_cursor having been updated just above. A next_cursor of 0 means none was
    // given.
    m_download_cursor = next_cursor != 0 ? next_cursor : m_server_cursor;
    auto more = payload.find("has_more");
    m_has_more = more != payload.end() && truthy(*more);
  }
}

// Rebuilds the diagnostics from one payload. m_quality and m_schedule are read as absorb left
// them, so absorb must run on the same payload first. The count is passed in because the fast
// parser reports it beside the payload.
void 中央数据HTTP来源::take_record_diagnostics(const json& payload, qint64 count,
                                               const QString& lottery) {
  json first = json::object();
  if (auto records = payload.find("records"); records != payload.end() && records->is_array()) {
    if (!records->empty() && records->front().is_object()) {
      first = records->front();
    }
  }
  const QString code = member_text(payload, "lottery_code");
  qint64 cursor = m_server_cursor;
  if (auto it = payload.find("server_latest_cursor"); it != payload.end()) {
    cursor = integer_of(*it).value_or(cursor);
  }
  m_record_diagnostics = json{
      {"lottery_code", (code.isEmpty() ? lottery : code).toStdString()},
      {"server_latest_issue", member_text(payload, "server_latest_issue").toStdString()},
      {"server_latest_cursor", cursor},
      {"record_count", count},
      {"record_issue", member_text(first, "issue").toStdString()},
      {"record_open_time", member_text(first, "open_time").toStdString()},
      {"record_source_name", member_text(first, "source_name").toStdString()},
      {"data_quality", m_quality},
      {"draw_schedule", m_schedule},
  };
}

// Converts the whole list or throws: one malformed item discards the answer rather than yielding
// part of it. A payload without records gives an empty list, not an error.
std::vector<标准开奖记录> 中央数据HTTP来源::转换记录(const json& payload, const QString& lottery) {
  std::vector<标准开奖记录> out;
  auto records = payload.find("records");
  if (records == payload.end()) {
    return out;
  }
  if (!records->is_array()) {
    answer_fault(QStringLiteral("中央数据服务返回的 records 不是列表"));
  }
  out.reserve(records->size());
  for (const json& item : *records) {
    if (!item.is_object()) {
      answer_fault(QStringLiteral("中央数据服务返回了格式不正确的开奖记录"));
    }
    // A record of another lottery fails the whole answer, because conversion would otherwise file
    // it under the requested code.
    if (!中央记录应答::属于彩种(item, lottery)) {
      answer_fault(QStringLiteral("中央数据服务返回了其他彩种的开奖记录"));
    }
    out.push_back(中央记录应答::从对象生成记录(item, lottery));
  }
  return out;
}

// Large requests get the longer of the two time-outs. With a page limit of 500 and time-outs of 10
// and 30 s, 499 records get 10 s and 500 get 30 s.
double 中央数据HTTP来源::recent_timeout(qint64 count) const {
  return count >= m_config.单页最大条数 ? std::max(m_config.请求超时秒, m_config.历史请求超时秒)
                                        : m_config.请求超时秒;
}

// The state time-out is raised to the request time-out where that is longer, but to no more than 5
// s. State 3 and request 8 give 5; state 1.2 and request 1.2 give 1.2.
double 中央数据HTTP来源::latest_record_timeout() const {
  return std::max(clamp_positive(m_config.状态检测超时秒),
                  std::min(clamp_positive(m_config.请求超时秒), 5.0));
}

// Returns a reference into m_recent_cache. A later call with the same key can replace the entry
// behind it, so use it before asking again. The time-out is not part of the key.
中央数据HTTP来源::最近应答& 中央数据HTTP来源::recent(const QString& lottery, qint64 count,
                                                     const QString& collect, double timeout,
                                                     bool for_records) {
  const QString code = lottery.trimmed();
  // A count of zero or less asks for one record.
  const qint64 limit = std::max<qint64>(1, count);
  const QString flag = collect == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0");
  const auto key = std::make_tuple(code, limit, flag);
  // Two reads of one detection share one exchange; the next chase always asks.
  if (auto it = m_recent_cache.find(key); it != m_recent_cache.end()) {
    // An entry is reusable for 400 ms after its answer arrived. Once its records were moved out it
    // still serves issue checks, which read only the payload, but not another download.
    if (it->second.时间.msecsTo(时钟::现在UTC()) <= 400 &&
        !(for_records && it->second.记录已取走)) {
      return it->second;
    }
  }
  记录应答 answer = request_records(QStringLiteral("/records/recent"),
                                    {{QStringLiteral("lottery_code"), code},
                                     {QStringLiteral("limit"), QString::number(limit)},
                                     {QStringLiteral("collect"), flag}},
                                    timeout, code);
  // The entry is touched only after the request succeeded, so a failed request leaves the older
  // one as it was.
  auto& entry = m_recent_cache[key];
  entry = {时钟::现在UTC(), std::move(answer), false};
  return entry;
}

std::vector<来源开奖条目> 中央数据HTTP来源::下载开奖记录(const 开奖数据下载请求& request) {
  std::vector<标准开奖记录> records = 下载标准开奖记录(request);
  std::vector<来源开奖条目> items;
  items.reserve(records.size());
  for (auto& record : records) {
    items.emplace_back(std::move(record));
  }
  return items;
}

std::vector<标准开奖记录> 中央数据HTTP来源::下载标准开奖记录(const 开奖数据下载请求& req) {
  // Cleared first, so a request that throws does not leave the flag of an earlier download
  // standing.
  m_has_more = false;
  const 开奖下载模式 mode = req.下载模式;
  if (mode == 开奖下载模式::最近期数) {
    const QString collect =
        m_config.最近期数下载是否触发按需采集 ? QStringLiteral("1") : QStringLiteral("0");
    最近应答& entry = recent(req.彩种代码, req.期数, collect, recent_timeout(req.期数), true);
    absorb(entry.应答.数据, true);
    // Records still in JSON form are converted anew and the entry stays complete; only converted
    // records are moved out, which is why just that path sets the mark.
    if (!entry.应答.记录) return entry.应答.取记录(req.彩种代码.trimmed());
    entry.记录已取走 = true;
    return std::move(*entry.应答.记录);
  }
  if (mode == 开奖下载模式::期号范围) {
    return download_range(req);
  }
  if (mode == 开奖下载模式::增量同步) {
    记录应答 answer = request_records(QStringLiteral("/records/incremental"),
                                      {{QStringLiteral("lottery_code"), req.彩种代码},
                                       {QStringLiteral("cursor"), QString::number(req.起始游标)},
                                       {QStringLiteral("limit"), QString::number(req.期数)}},
                                      m_config.请求超时秒, req.彩种代码);
    const json& payload = answer.数据;
    absorb(payload, true);
    const qint64 next_cursor = cursor_member(payload, "next_cursor");
    // Overrides the fallback absorb chose. Starting at 120 with no next_cursor and a server cursor
    // of 200, the cursor stays at 120; taking 200 would skip records that were not delivered.
    m_download_cursor = next_cursor != 0 ? next_cursor : req.起始游标;
    auto more = payload.find("has_more");
    m_has_more = more != payload.end() && truthy(*more);
    return std::move(answer).取记录(req.彩种代码);
  }
  refuse_settings(QStringLiteral("不支持的下载模式：") + 下载模式文本(mode));
}

// Collects pages until the server has no more, the requested count is reached, a page is empty or
// the page limit is hit. For 1200 records and pages of 500 the limits sent are 500, 500 and 200
// when each page comes back full. A failure on a later page throws and drops the pages already
// collected.
std::vector<标准开奖记录> 中央数据HTTP来源::download_range(const 开奖数据下载请求& req) {
  std::vector<标准开奖记录> all;
  QString after;
  qint64 remaining = std::max(1, req.期数);
  json last_payload = json::object();
  bool stopped = false;
  for (int page = 0; page < m_config.最大自动翻页次数; ++page) {
    const qint64 limit = std::min<qint64>(remaining, m_config.单页最大条数);
    记录应答 answer = request_records(QStringLiteral("/records/range"),
                                      {{QStringLiteral("lottery_code"), req.彩种代码},
                                       {QStringLiteral("start_issue"), req.起始期号},
                                       {QStringLiteral("end_issue"), req.结束期号},
                                       {QStringLiteral("limit"), QString::number(limit)},
                                       {QStringLiteral("after_issue"), after}},
                                      m_config.请求超时秒, req.彩种代码);
    // The payload is moved out of answer here, so the conversion below must read last_payload;
    // calling 取记录 on answer would find no payload.
    last_payload = std::move(answer.数据);
    absorb(last_payload, true);
    std::vector<标准开奖记录> records =
        answer.记录 ? std::move(*answer.记录) : 转换记录(last_payload, req.彩种代码);
    remaining -= static_cast<qint64>(records.size());
    const bool more = m_has_more;
    const bool empty_page = records.empty();
    // Must be read before the records are moved into all.
    const QString last_issue = empty_page ? QString() : records.back().期号;
    all.insert(all.end(), std::make_move_iterator(records.begin()),
               std::make_move_iterator(records.end()));
    if (!more) {
      m_has_more = false;
      stopped = true;
      break;
    }
    // An empty page gives no progress to continue from, so the loop ends even though the server
    // claims more; m_has_more stays true to tell the caller that the range is incomplete.
    if (empty_page || remaining <= 0) {
      m_has_more = true;
      stopped = true;
      break;
    }
    const QString next = member_text(last_payload, "next_issue");
    // Without a next_issue the last record received marks where the next page starts.
    after = next.isEmpty() ? last_issue : next;
  }
  // The page limit ended the loop while the server still reported more.
  if (!stopped) {
    m_has_more = true;
  }
  // A range is not a position in the change stream, so the server's latest cursor replaces the
  // next_cursor that absorb may have stored.
  const qint64 last_cursor = cursor_member(last_payload, "server_latest_cursor");
  m_download_cursor = last_cursor != 0 ? last_cursor : m_server_cursor;
  return all;
}

QString 中央数据HTTP来源::latest_record_issue(const QString& lottery) {
  const QString collect =
      m_config.状态检测是否触发按需采集 ? QStringLiteral("1") : QStringLiteral("0");
  const 记录应答& answer = recent(lottery, 1, collect, latest_record_timeout(), false).应答;
  absorb(answer.数据, false);
  take_record_diagnostics(answer.数据, answer.记录数, lottery);
  return payload_latest_issue(answer.数据);
}

// Has two sources, the recent records and /state, and the configuration picks which is asked
// first. The other is used when the first fails, and also when recent records were asked first and
// named no issue. An empty result means that no issue was named; failures throw.
QString 中央数据HTTP来源::读取服务器最新期号(const QString& lottery) {
  const QString code = lottery.trimmed();
  if (code.isEmpty()) {
    return {};
  }
  std::optional<中央数据服务错误> first_failure;
  if (m_config.状态检测优先使用最近记录) {
    try {
      const QString issue = latest_record_issue(code);
      if (!issue.isEmpty()) {
        return issue;
      }
    } catch (const 中央数据服务错误& error) {
      first_failure = error;
    }
  }
  json state;
  try {
    state =
        request(QStringLiteral("/state"),
                {{QStringLiteral("lottery_code"), code},
                 {QStringLiteral("collect"),
                  m_config.状态检测是否触发按需采集 ? QStringLiteral("1") : QStringLiteral("0")}},
                m_config.状态检测超时秒);
  } catch (const 中央数据服务错误&) {
    if (m_config.状态检测优先使用最近记录) {
      // Recent records were already tried, so they are not asked again. Their failure is reported
      // in preference to that of /state; if they merely named no issue, the failure of /state goes
      // out.
      if (first_failure) {
        throw *first_failure;
      }
      throw;
    }
    return latest_record_issue(code);
  }
  absorb(state, false);
  const QString candidate = member_text(state, "server_latest_issue");
  bool recheck = false;
  // Decides whether the issue from /state needs confirming by the recent records. An empty issue
  // does. Otherwise it is confirmed unless collect_requested is explicitly false or
  // on_demand_collect holds details.
  if (m_config.状态检测是否强核对最近记录) {
    if (candidate.isEmpty()) {
      recheck = true;
    } else {
      auto requested = state.find("collect_requested");
      const bool collect_false =
          requested != state.end() && requested->is_boolean() && !requested->get<bool>();
      auto on_demand = state.find("on_demand_collect");
      const bool no_diagnostics =
          on_demand == state.end() || !on_demand->is_object() || on_demand->empty();
      recheck = !collect_false && no_diagnostics;
    }
  }
  if (recheck) {
    const QString issue = latest_record_issue(code);
    // latest_record_issue has already written the diagnostics on this path, so they are not taken
    // from the state.
    return issue.isEmpty() ? candidate : issue;
  }
  qint64 state_count = 0;
  if (auto records = state.find("records"); records != state.end() && records->is_array()) {
    state_count = static_cast<qint64>(records->size());
  }
  take_record_diagnostics(state, state_count, code);
  return candidate;
}

// The host is listed beside the base address because it can turn up alone in a text. An unset key
// or token appears as an empty entry.
QStringList 中央数据HTTP来源::敏感信息() const {
  return {m_config.访问密钥.trimmed(), m_config.访问令牌.trimmed(), m_base, QUrl(m_base).host()};
}

// Answers from what absorb remembered, without a request. An unknown code gives an empty string,
// not an empty optional.
std::optional<QString> 中央数据HTTP来源::读取服务器当前最新期号(const QString& lottery) {
  const QString code = lottery.trimmed();
  if (code.isEmpty()) {
    return QString();
  }
  auto it = m_latest_issue.find(code);
  return it == m_latest_issue.end() ? QString() : it->second;
}

namespace {

// A time-out variable: trimmed decimal, clamped; unset or unreadable gives the default.
double timeout_from_env(const char* name, double fallback, double low, double high) {
  const auto value = platform::environment_value(name);
  if (!value) {
    return fallback;
  }
  bool ok = false;
  const double parsed = QString::fromStdString(*value).toDouble(&ok);
  if (!ok || !std::isfinite(parsed)) {
    return fallback;
  }
  return std::clamp(parsed, low, high);
}

// tuning is a function rather than a finished config, so it runs only when a source is configured.
// Otherwise the service is built with a null source, since the constructor would throw for lack of
// an address or credential.
std::shared_ptr<开奖数据下载服务> make_service(std::shared_ptr<const 数据库管理器> database,
                                               中央数据HTTP来源配置 (*tuning)()) {
  std::shared_ptr<中央数据HTTP来源> source;
  if (是否已配置中央HTTP来源()) {
    source = std::make_shared<中央数据HTTP来源>(tuning());
  }
  return std::make_shared<开奖数据下载服务>(std::move(database), std::move(source));
}

}  // namespace

中央数据HTTP来源配置 默认服务来源配置() { return 中央数据HTTP来源配置::读取默认配置(); }

namespace {

// The two short services: one attempt, on-demand collection on the server.
中央数据HTTP来源配置 short_tuning(const char* variable, double fallback, double low, double high,
                                  double state_cap) {
  中央数据HTTP来源配置 config = 中央数据HTTP来源配置::读取默认配置();
  const double t = timeout_from_env(variable, fallback, low, high);
  config.请求超时秒 = t;
  config.请求重试次数 = 0;
  config.请求重试间隔秒 = 0.0;
  config.状态检测超时秒 = std::min(state_cap, t);
  // Both flags are set alike, so a check for the latest issue and a download of one record form
  // the same cache key and can share an exchange in recent.
  config.状态检测是否触发按需采集 = true;
  config.最近期数下载是否触发按需采集 = true;
  return config;
}

}  // namespace

中央数据HTTP来源配置 服务器最新检测来源配置() {
  // Unset gives 3 s for both time-outs. A value of 20 is clamped to 8 for requests, while state
  // checks stay at 3.
  return short_tuning("VELQUA_LATEST_DETECTION_HTTP_TIMEOUT_SECONDS", 3.0, 1.0, 8.0, 3.0);
}

中央数据HTTP来源配置 快车道来源配置() {
  // The cap equals the upper bound of 2 s, so the state time-out is the same as the request
  // time-out here.
  return short_tuning("VELQUA_FAST_LANE_HTTP_TIMEOUT_SECONDS", 1.2, 0.6, 2.0, 2.0);
}

std::shared_ptr<开奖数据下载服务> 创建默认开奖数据下载服务(
    std::shared_ptr<const 数据库管理器> database) {
  return make_service(std::move(database), &默认服务来源配置);
}

std::shared_ptr<开奖数据下载服务> 创建服务器最新检测开奖数据下载服务(
    std::shared_ptr<const 数据库管理器> database) {
  return make_service(std::move(database), &服务器最新检测来源配置);
}

std::shared_ptr<开奖数据下载服务> 创建最新开奖快车道下载服务(
    std::shared_ptr<const 数据库管理器> database) {
  return make_service(std::move(database), &快车道来源配置);
}
