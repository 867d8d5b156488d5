/*
 * Talks to a GraphQL betting platform through one POST endpoint: logs in, measures lines, and
 * reads the account, current issue, draws, rules and games. graphql_request_on_line carries out
 * the exchange for these calls except the latency probe, and turns HTTP status, body shape and
 * GraphQL errors into one result type. login proves a fresh token with a second query and then
 * puts it into the session store. The account, issue, draw and rule reads take it back from there
 * through authenticated_graphql_request, so they need a login first. The game catalog is read
 * without a session and may move from line to line.
 */
#include "数据模块/betting_platforms/graphql_session_adapter.h"

#include "common/时钟工具.h"
#include "数据模块/betting_platforms/login_challenges.h"
#include "数据模块/betting_platforms/platform_services.h"
#include "数据模块/betting_platforms/rest_login_responses.h"

#include <QUuid>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace graphql_session_adapter {

const QByteArray kAccept = "application/json, text/plain, */*";

// The API address wins and the web address stands in when it is empty. The trailing slash comes
// off because kGraphqlPath starts with one. With both addresses empty the result is empty, which
// callers must test before they build a URL.
QString base_address(const PlatformLine& line) {
  const QString api = without_trailing_slash(line.api_base_url);
  return !api.isEmpty() ? api : without_trailing_slash(line.web_base_url);
}

// Joins path and operation into a label such as "/APIV2/GraphQL:CurrentLotteryIssue". It goes into
// source_endpoint to tell the reads apart, since they share one path; it is not an address to send
// to.
QString path_with(const char* operation) {
  return QLatin1String(kGraphqlPath) + QLatin1Char(':') + QLatin1String(operation);
}

// Builds a failure decided on this side. No HTTP status is set here, so what a caller can learn
// beyond the message lies in `redacted`, for example the line id or the network_error flag.
PlatformOperationResult failure(const QString& platform_id, const QString& message,
                                PlatformJson redacted = PlatformJson::object()) {
  PlatformOperationResult result =
      platform_failure(platform_id, QLatin1String(kGraphqlPath), message);
  result.redacted_data = std::move(redacted);
  return result;
}

// Drops earlier entries of the same name before adding the new one. Names are compared without
// case, so a session header "accept" replaces "Accept" instead of standing beside it.
void set_header(HTTP头列表& headers, const QByteArray& name, const QByteArray& value) {
  std::erase_if(headers, [&](const auto& header) {
    return QByteArray(header.first).compare(name, Qt::CaseInsensitive) == 0;
  });
  headers.emplace_back(name, value);
}

QString text(const PlatformJson& value) { return json_value_text(value).trimmed(); }

// Zeroes the login variables and the caller's secrets however the attempt ends.
struct LoginWipe {
  // Both members are references, so the object must be declared after the variables and the
  // request it clears and must not outlive them.
  PlatformJson& variables;
  PlatformLoginRequest& request;
  // Runs on an early return and on an exception alike. Each verification value is cleared in place
  // before the container lets go of it; emptying the container alone would leave the clearing to
  // the value's own destructor.
  ~LoginWipe() {
    wipe_json_strings(variables);
    request.password.clear();
    for (auto& [key, value] : request.verification_values) {
      value.clear();
    }
    request.verification_values.clear();
  }
};

// The id goes through graphql_to_int as JSON text, so a game id is held to the same number reading
// as the platform's answers.
std::optional<qint64> game_number(const QString& game_id) {
  return graphql_to_int(PlatformJson(game_id.trimmed().toStdString()));
}

// Fills what every game snapshot starts with; none (and the message set)
// when the game id is not a whole number, so nothing is sent.
template <typename Snapshot>
std::optional<qint64> start_game_snapshot(Snapshot& snapshot, const QString& platform_id,
                                          const PlatformGameQuery& query, const char* operation,
                                          const QString& invalid_message) {
  snapshot.platform_id = platform_id;
  snapshot.game_id = query.game_id.trimmed();
  // Decided at compile time: a snapshot type without a game_name member skips the assignment, so
  // one template serves both kinds.
  if constexpr (requires { snapshot.game_name; }) {
    snapshot.game_name = query.game_name;
  }
  snapshot.source_endpoint = path_with(operation);
  // The id is tested after the fields above are filled, so a refused snapshot still names its
  // platform, game and endpoint. The caller returns it as it stands, with the message set below.
  const std::optional<qint64> game = game_number(query.game_id);
  if (!game) {
    snapshot.message = invalid_message;
  }
  return game;
}

}  // namespace graphql_session_adapter

namespace gsa = graphql_session_adapter;

// The device id is a random UUID in its 32-digit form without braces or hyphens. It is made once
// per adapter and sent as udid by the probe, the login and the later reads, so they all appear as
// one device; a new adapter object gets a new id.
GraphqlSessionAdapter::GraphqlSessionAdapter(PlatformProfile profile, QString app_key,
                                             PlatformAdapterDependencies dependencies)
    : RestPlatformAdapter(std::move(profile), std::move(dependencies)),
      m_app_key(app_key.trimmed()),
      m_device_id(QUuid::createUuid().toString(QUuid::Id128).toLower()) {}

std::optional<PlatformLoginSpec> GraphqlSessionAdapter::get_login_spec() const {
  PlatformLoginSpec form;
  form.endpoint = QLatin1String(kGraphqlPath);
  form.method = QStringLiteral("POST");
  form.username_field = QStringLiteral("account");
  form.password_field = QStringLiteral("password");
  form.verification_field = QStringLiteral("captcha_code");
  // The null entries are fields that stay empty unless the platform asks for them. login() builds
  // its variables from its own list of the same names, so a field added or renamed here has to be
  // changed there too.
  form.static_fields = {{"app_key", m_app_key.toStdString()},
                        {"captcha_id", nullptr},
                        {"captcha_code", nullptr},
                        {"google_code", nullptr},
                        {"bank_card_real_name", nullptr},
                        {"two_step_token", nullptr}};
  form.challenge_field_names = {
      QStringLiteral("captcha_id"), QStringLiteral("captcha_code"), QStringLiteral("google_code"),
      QStringLiteral("bank_card_real_name"), QStringLiteral("two_step_token")};
  form.session_check_endpoint = QLatin1String(kGraphqlPath);
  form.session_check_method = QStringLiteral("POST");
  form.source_note = QStringLiteral(
      "登录字段来自平台公开前端；登录态通过 Authorization 请求头在只读 User 查询上复验。");
  return form;
}

// Keeps the base class's verdict, can_attempt_real_login included, which login() relies on. The
// endpoint list alone is replaced, and it is cleared first so that entries from the base do not
// mix with the GraphQL ones.
PlatformLoginReadiness GraphqlSessionAdapter::get_login_readiness(const QString& line_id) const {
  PlatformLoginReadiness readiness = RestPlatformAdapter::get_login_readiness(line_id);
  readiness.readonly_endpoints.clear();
  for (const char* name : {"Login", "User", "LotteryGamePageList", "LotteryGame",
                           "LotteryGameBonusQuery", "getPersonalLotteryGameRecord"}) {
    readiness.readonly_endpoints << QLatin1String(kGraphqlPath) + QStringLiteral(": ") +
                                        QLatin1String(name);
  }
  return readiness;
}

// Makes one attempt on one line and leaves the choice of another line to the caller. Success means
// a 2xx status, a JSON object as body and no GraphQL error; result.data is then the content of
// "data". A cancelled read leaves as an exception, other network failures as a result. answer_out
// is written once an HTTP answer exists and stays untouched on the returns before that.
PlatformOperationResult GraphqlSessionAdapter::graphql_request_on_line(
    const PlatformLine& line, GraphqlDocument document, const PlatformJson& variables,
    const PlatformJson& session_headers, double timeout_seconds, const 取消令牌& cancel,
    PlatformHttpAnswer* answer_out) const {
  const QString base = gsa::base_address(line);
  if (base.isEmpty()) {
    return gsa::failure(platform_id(), QStringLiteral("当前线路没有可用 API 地址。"));
  }
  const QString url =
      base + QLatin1String(kGraphqlPath) + QStringLiteral("?l=zh-cn&pf=web&udid=") + m_device_id;
  HTTP头列表 headers;
  headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  headers.emplace_back("Accept", gsa::kAccept);
  // An Origin value ends without a slash, so it is taken off there, while Referer keeps the
  // address as configured. A line with no web address sends neither.
  if (!line.web_base_url.trimmed().isEmpty()) {
    headers.emplace_back("Origin", without_trailing_slash(line.web_base_url).toUtf8());
    headers.emplace_back("Referer", line.web_base_url.toUtf8());
  }
  bool with_session = false;
  if (session_headers.is_object()) {
    // Comes after the fixed headers so that a session value wins when names clash. Null and empty
    // values are skipped and do not count as a session, so an empty Authorization is neither sent
    // nor treated as a credential.
    for (auto it = session_headers.begin(); it != session_headers.end(); ++it) {
      if (it.value().is_null()) {
        continue;
      }
      const QString value = json_value_text(it.value());
      if (!value.isEmpty()) {
        gsa::set_header(headers, QByteArray::fromStdString(it.key()), value.toUtf8());
        with_session = true;
      }
    }
  }
  // Login has no session header yet, but its body holds the password, so it counts as carrying
  // credentials just like a request with a token. The flag leads to the line check below and is
  // also handed on to send_json_request.
  const bool credentials = with_session || document == GraphqlDocument::Login;
  if (credentials) {
    // Must stay ahead of the send: a refusal here ends the request before a password or token
    // leaves.
    if (std::optional<QString> refusal = credential_line_refusal(url, line.display_name)) {
      return gsa::failure(platform_id(), *refusal, {{"line_id", line.line_id.toStdString()}});
    }
  }
  const QString operation = graphql_operation_name(document);
  PlatformHttpAnswer answer;
  try {
    answer = send_json_request(url, graphql_request_body(document, variables), std::move(headers),
                               PlatformRequestRole::GraphQL, QStringLiteral("POST"),
                               timeout_seconds, credentials, cancel);
  } catch (const 网络请求错误& error) {
    // A write may have left before the cancel: its caller settles it.
    const bool write =
        document == GraphqlDocument::AddOrders || document == GraphqlDocument::CancelOrder;
    // For a read, the cancel becomes an exception, so loops over several lines stop instead of
    // taking it for a broken line and trying the next. A cancelled AddOrders or CancelOrder falls
    // through and is reported with network_error set.
    if (error.类别() == 网络故障类别::已取消 && !write) {
      throw 任务已取消();
    }
    return gsa::failure(platform_id(), QStringLiteral("当前线路网络连接失败或平台暂时不可用。"),
                        {{"line_id", line.line_id.toStdString()}, {"network_error", true}});
  } catch (const 响应正文错误&) {
    // A body that could not be taken in is reported exactly like a lost connection, flag included,
    // so callers need not tell the two apart.
    return gsa::failure(platform_id(), QStringLiteral("当前线路网络连接失败或平台暂时不可用。"),
                        {{"line_id", line.line_id.toStdString()}, {"network_error", true}});
  }
  PlatformOperationResult result;
  result.platform_id = platform_id();
  result.endpoint = QLatin1String(kGraphqlPath);
  result.status_code = answer.status_code;
  result.redacted_data = {{"line_id", line.line_id.toStdString()},
                          {"line_name", line.display_name.toStdString()},
                          {"http_status", answer.status_code},
                          {"operation_name", operation.toStdString()}};
  // The last step of each path that got an answer. It moves the answer out, so whatever the result
  // needs from the body must be copied before the call, as result.data is below.
  const auto finish = [&]() {
    if (answer_out != nullptr) {
      *answer_out = std::move(answer);
    }
    return result;
  };
  // The status is judged before the body, so an "errors" list inside a 4xx or 5xx answer is not
  // read. The status code is already in the result, which lets is_retryable_graphql_failure tell a
  // 502 from a 404.
  if (answer.status_code < 200 || answer.status_code > 299) {
    result.message =
        QStringLiteral("平台只读请求返回 HTTP %1，请稍后重试或切换线路。").arg(answer.status_code);
    return finish();
  }
  if (!answer.body.is_object()) {
    result.message = QStringLiteral("平台返回格式无法识别，请稍后重试。");
    return finish();
  }
  // GraphQL can report a refusal inside a 200 answer, so a good status alone proves nothing. The
  // user gets the classified message; of the platform's own error, just the code is kept in
  // redacted_data.
  if (const std::optional<GraphqlError> error = extract_graphql_error(answer.body)) {
    const GraphqlErrorClassification classified =
        classify_graphql_error(error->code, error->message, operation);
    result.message = classified.message;
    result.redacted_data["graphql_error_code"] = error->code.toStdString();
    // The platform wants a second input. The challenge names the field to fill, and the user's
    // answer comes back to login() in verification_values under that name.
    if (classified.requires_verification()) {
      result.requires_verification = true;
      PlatformLoginChallengeOptions options;
      options.field_name = classified.verification_field;
      result.challenge = build_login_challenge_from_platform_message(classified.message, options);
    }
    return finish();
  }
  result.success = true;
  // A missing or non-object "data" becomes an empty object while success stays true. Callers
  // therefore have to check the member they need and cannot rely on success alone.
  const PlatformJson& data = graphql_member(answer.body, "data");
  result.data = data.is_object() ? data : PlatformJson::object();
  result.message = QStringLiteral("平台只读请求成功。");
  return finish();
}

// Finds the logged-in session, then sends on the line that session names rather than on the
// requested id as given. Without a session, line or headers it fails before anything is sent.
// There is no fallback to another line.
PlatformOperationResult GraphqlSessionAdapter::authenticated_graphql_request(
    const QString& line_id, GraphqlDocument document, const PlatformJson& variables,
    double timeout_seconds, const 取消令牌& cancel, PlatformHttpAnswer* answer) const {
  const std::optional<PlatformSessionLine> session =
      sessions().authenticated_line(platform_id(), line_id.trimmed());
  if (!session) {
    return gsa::failure(platform_id(),
                        QStringLiteral("当前没有真实平台登录态，不能读取平台只读数据。"));
  }
  const std::optional<PlatformLine> line = get_line(session->line_id);
  const PlatformJson headers = sessions().get_session_headers(platform_id(), session->line_id);
  // get_line may hand back nothing or another line, so the ids are compared: the stored token must
  // go to the line it was saved for.
  if (!line || line->line_id != session->line_id || !headers.is_object() || headers.empty()) {
    return gsa::failure(platform_id(),
                        QStringLiteral("当前登录线路或会话不可用，请重新登录后再试。"));
  }
  return graphql_request_on_line(*line, document, variables, headers, timeout_seconds, cancel,
                                 answer);
}

// Adds to the redacted data already present, so flags such as session_present survive, and
// overwrites the line's id and name. attempted_lines holds display names in the order tried: if
// the first line fails and the second answers, it has two entries.
PlatformOperationResult GraphqlSessionAdapter::attach_safe_line_metadata(
    PlatformOperationResult result, const PlatformLine& line,
    const QStringList& attempted_lines) const {
  PlatformJson data =
      result.redacted_data.is_object() ? result.redacted_data : PlatformJson::object();
  data["line_id"] = line.line_id.toStdString();
  data["line_name"] = line.display_name.toStdString();
  data["attempted_lines"] = platform_dict::texts(attempted_lines);
  result.redacted_data = std::move(data);
  return result;
}

// Sends Ping with no session header, so no token is exposed to a line that is merely being
// measured. It bypasses graphql_request_on_line because the HTTP status alone decides here and the
// body is not examined. Network errors, a cancel reported as one included, come back as an
// unreachable line instead of being thrown.
PlatformLineLatency GraphqlSessionAdapter::probe_line_latency(const PlatformLine& line,
                                                              double timeout_seconds,
                                                              const 取消令牌& cancel) const {
  PlatformLineLatency latency;
  latency.platform_id = platform_id();
  latency.line_id = line.line_id;
  latency.line_name = line.display_name;
  latency.web_base_url = line.web_base_url;
  latency.api_base_url = line.api_base_url;
  const QString base = gsa::base_address(line);
  if (base.isEmpty()) {
    latency.error_type = QStringLiteral("missing_url");
    latency.message = QStringLiteral("线路缺少可测速地址。");
    return latency;
  }
  PlatformHttpRequest request;
  request.url =
      base + QLatin1String(kGraphqlPath) + QStringLiteral("?l=zh-cn&pf=web&udid=") + m_device_id;
  request.method = QStringLiteral("POST");
  request.role = PlatformRequestRole::LineProbe;
  // Rounded down to whole seconds with a floor of one: 2.7 becomes 2, and 0.4 becomes 1 rather
  // than 0.
  request.timeout_seconds = std::max(1.0, std::floor(timeout_seconds));
  request.read_at_most = kProbeReadBytes;
  request.body = encode_platform_json(graphql_request_body(GraphqlDocument::Ping));
  request.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  request.headers.emplace_back("Accept", gsa::kAccept);
  if (!line.web_base_url.trimmed().isEmpty()) {
    request.headers.emplace_back("Origin", without_trailing_slash(line.web_base_url).toUtf8());
    request.headers.emplace_back("Referer", line.web_base_url.toUtf8());
  }
  // Started after the request is built, so encoding the body is not measured. The steady clock
  // keeps a change of the system time from distorting the result.
  const auto started = std::chrono::steady_clock::now();
  PlatformHttpAnswer answer;
  try {
    answer = send_platform_request(http(), request, cancel);
  } catch (const 网络请求错误&) {
    latency.error_type = QStringLiteral("network_error");
    latency.message = QStringLiteral("线路连接失败或平台暂时不可用。");
    return latency;
  } catch (const 响应正文错误&) {
    latency.error_type = QStringLiteral("network_error");
    latency.message = QStringLiteral("线路连接失败或平台暂时不可用。");
    return latency;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  // Time and status are stored before the verdict, so a line answering 403 still carries its
  // latency. By the test below 200, 404 and 502 count as reachable, while 403 does not and a
  // status of 0 ends as http_error.
  latency.latency_ms = std::max<qint64>(0, elapsed.count());
  latency.status_code = answer.status_code;
  const int status = answer.status_code;
  // A business refusal still proves the line; 403 means this network is barred.
  latency.reachable = status >= 100 && status <= 599 && status != 403;
  if (latency.reachable) {
    latency.message = QStringLiteral("线路可达，延迟约 %1 毫秒。").arg(*latency.latency_ms);
  } else if (status == 403) {
    latency.error_type = QStringLiteral("access_forbidden");
    latency.message = QStringLiteral("线路拒绝当前网络访问，已从自动选线中排除。");
  } else {
    latency.error_type = QStringLiteral("http_error");
    latency.message = QStringLiteral("线路没有返回可识别的 HTTP 状态。");
  }
  return latency;
}

// Builds the variables once and offers them to the lines in order. On each line Login must yield a
// token and a Session query with that token must return a user id before anything is saved. A
// failed login therefore leaves the session store as it was.
PlatformOperationResult GraphqlSessionAdapter::login(PlatformLoginRequest request,
                                                     const 取消令牌& cancel) const {
  PlatformJson variables = PlatformJson::object();
  // Declared right after `variables`, so it is destroyed before it and the strings are still there
  // to be wiped. Keep it ahead of the first return.
  const gsa::LoginWipe wipe{variables, request};
  const PlatformLoginReadiness readiness = get_login_readiness(request.line_id);
  if (!readiness.can_attempt_real_login) {
    return gsa::failure(platform_id(), readiness.safe_status_lines().join(QLatin1Char('\n')));
  }
  const QString account = request.account_name.trimmed();
  // Empty input is refused before lines are ordered or anything is sent. The account is trimmed,
  // but the password is taken as typed, since spaces may belong to it.
  if (account.isEmpty() || request.password.empty()) {
    return gsa::failure(platform_id(), QStringLiteral("请输入平台账号和密码后再登录。"));
  }
  variables["app_key"] = m_app_key.toStdString();
  variables["account"] = account.toStdString();
  variables["password"] = std::string(request.password.view());
  // All five keys are sent, as null when the user gave nothing or just blanks. If two supplied
  // keys are equal after trimming, the later non-blank value wins.
  for (const char* name :
       {"captcha_id", "captcha_code", "google_code", "bank_card_real_name", "two_step_token"}) {
    variables[name] = nullptr;
    for (const auto& [key, value] : request.verification_values) {
      if (key.trimmed() != QLatin1String(name)) {
        continue;
      }
      // Straight from the secret's buffer: no unzeroed copy is left.
      std::string_view answer = value.view();
      // The cast matters for text such as a Chinese name: its UTF-8 bytes lie above 127 and may be
      // negative as char, for which isspace is undefined.
      while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.front()))) {
        answer.remove_prefix(1);
      }
      while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) {
        answer.remove_suffix(1);
      }
      if (!answer.empty()) {
        variables[name] = std::string(answer);
      }
    }
  }

  const QString named = request.line_id.trimmed();
  const bool auto_line = named.isEmpty();
  // A blank line id means automatic choice. auto_line is kept because it also decides below
  // whether a failed line may be followed by the next one.
  const std::vector<PlatformLine> lines = ordered_request_lines(named, 3.0, cancel);
  if (lines.empty()) {
    return gsa::failure(
        platform_id(),
        auto_line ? no_line_reason(
                        QStringLiteral("当前网络没有找到可用平台线路，请刷新线路后再试。"), cancel)
                  : QStringLiteral("当前网络没有找到可用平台线路，请刷新线路后再试。"));
  }
  QStringList attempted;
  for (const PlatformLine& line : lines) {
    attempted << line.display_name;
    PlatformOperationResult sent = graphql_request_on_line(line, GraphqlDocument::Login, variables,
                                                           PlatformJson::object(), 12.0, cancel);
    if (!sent.success) {
      // Moves on just for a failure of the line itself, and only under automatic choice. A wrong
      // password or a demand for a second step is the platform's answer about the account, so it
      // ends the loop and the password is not offered to further lines.
      if (!sent.requires_verification && auto_line && is_retryable_graphql_failure(sent)) {
        continue;
      }
      return attach_safe_line_metadata(std::move(sent), line, attempted);
    }
    const QString token = gsa::text(graphql_member(graphql_member(sent.data, "info"), "token"));
    // The platform did answer here, so a missing token ends the login instead of leading to the
    // next line.
    if (token.isEmpty()) {
      return attach_safe_line_metadata(
          gsa::failure(platform_id(),
                       QStringLiteral("平台登录返回中没有可用会话，已停止继续操作。"),
                       {{"line_id", line.line_id.toStdString()}, {"session_present", false}}),
          line, attempted);
    }
    const PlatformJson headers = {{"Authorization", token.toStdString()}};
    // Sent directly with the new header because the store holds no session yet, so
    // authenticated_graphql_request would refuse. It uses the same line that issued the token.
    const PlatformOperationResult check = graphql_request_on_line(
        line, GraphqlDocument::Session, PlatformJson::object(), headers, 8.0, cancel);
    const PlatformJson& user = graphql_member(check.data, "User");
    // A successful answer may still hold no user, so the id is required as proof that the token
    // was accepted.
    if (!check.success || graphql_member(user, "id").is_null()) {
      return attach_safe_line_metadata(
          gsa::failure(platform_id(),
                       !check.success ? check.message
                                      : QStringLiteral("平台返回了登录会话，但只读复验未通过。"),
                       {{"line_id", line.line_id.toStdString()}, {"session_check", false}}),
          line, attempted);
    }
    // The mode from the check query comes first, and the one inside the Login answer fills in when
    // it is empty. With neither, the login still succeeds and account_mode is empty.
    QString mode = normalize_graphql_account_mode(graphql_member(user, "dual_mode"));
    if (mode.isEmpty()) {
      mode = normalize_graphql_account_mode(graphql_member(
          graphql_member(graphql_member(sent.data, "info"), "user_info"), "dual_mode"));
    }
    // From here the token lives in the store. The result returned to the caller has just the
    // redacted fields, and the account name is masked before it is saved as a label.
    PlatformSessionSave save;
    save.line_id = line.line_id;
    save.headers = headers;
    save.metadata = {{"endpoint", kGraphqlPath},
                     {"http_status", sent.status_code},
                     {"session_check", true},
                     {"account_mode", mode.toStdString()}};
    save.account_label = mask_account_label(account);
    save.authenticated = true;
    sessions().save_session(platform_id(), save);
    PlatformOperationResult result;
    result.success = true;
    result.platform_id = platform_id();
    result.endpoint = QLatin1String(kGraphqlPath);
    result.status_code = sent.status_code;
    result.message =
        QStringLiteral("%1 登录成功，登录态仅保存在本次运行内存中。").arg(display_name());
    result.redacted_data = {{"line_id", line.line_id.toStdString()},
                            {"line_name", line.display_name.toStdString()},
                            {"session_check", true},
                            {"account_mode", mode.toStdString()}};
    return attach_safe_line_metadata(std::move(result), line, attempted);
  }
  // Reached only under automatic choice, when each line failed in a retryable way; a named line
  // always returns from inside the loop.
  return gsa::failure(
      platform_id(),
      QStringLiteral("自动优选线路均无法完成平台登录请求，请稍后重试或手动切换线路。"),
      {{"attempted_lines", platform_dict::texts(attempted)}});
}

// authenticated tells whether a session exists, not whether the read worked: it stays true when
// the balance cannot be read. The account name is the masked label from the store, so it is
// available even then.
PlatformAccountSummary GraphqlSessionAdapter::get_account_summary(const QString& line_id,
                                                                  const 取消令牌& cancel) const {
  PlatformAccountSummary summary;
  const std::optional<PlatformSessionLine> session =
      sessions().authenticated_line(platform_id(), line_id.trimmed());
  if (!session) {
    summary.authenticated = false;
    summary.message = QStringLiteral("当前没有真实平台登录态，不能读取账号摘要。");
    return summary;
  }
  summary.account_name = session->account_label;
  summary.authenticated = true;
  const auto unreadable = [&](const QString& message) {
    summary.balance_text = QStringLiteral("读取失败");
    summary.message = message;
    return summary;
  };
  const PlatformOperationResult read = authenticated_graphql_request(
      session->line_id, GraphqlDocument::Account, PlatformJson::object(), 8.0, cancel);
  const PlatformJson& user = graphql_member(read.data, "User");
  if (!read.success || !user.is_object()) {
    return unreadable(!read.success ? read.message
                                    : QStringLiteral("平台账号摘要读取失败，请稍后重试。"));
  }
  // A negative balance gives an empty text, as the reader's contract says, and is then shown as
  // 读取失败, while "120.50" becomes "120.5". The map below keeps the empty text, so code reading it
  // must expect that.
  const QString balance = graphql_safe_decimal_text(graphql_member(user, "user_balance"));
  const QString mode = normalize_graphql_account_mode(graphql_member(user, "dual_mode"));
  summary.balance_text = balance.isEmpty() ? QStringLiteral("读取失败") : balance;
  PlatformCurrencyOption cny;
  cny.currency_id = cny.display_name = cny.code = QStringLiteral("CNY");
  cny.selected = true;
  cny.source = QStringLiteral("GraphQL User.user_balance");
  summary.currency_options = {cny};
  summary.currency = QStringLiteral("CNY");
  summary.balances_by_currency = {{QStringLiteral("CNY"), balance},
                                  {QStringLiteral("default"), balance}};
  summary.account_mode_text = mode;
  // It is handed nothing but the summary, so the balance fields have to be filled before this
  // call.
  take_account_balance_amounts(summary);
  summary.message = mode.isEmpty() ? QStringLiteral("账号摘要已刷新，平台本次未返回账号模式。")
                                   : QStringLiteral("账号摘要已刷新，当前为%1。").arg(mode);
  return summary;
}

// Checks the game id, reads the cycle now running and derives closing time and sale state from the
// seconds left. If those seconds are unreadable, the issue number is still returned and the time
// fields keep their defaults.
PlatformIssueSnapshot GraphqlSessionAdapter::get_current_issue(const PlatformGameQuery& query,
                                                               const 取消令牌& cancel) const {
  PlatformIssueSnapshot snapshot;
  const std::optional<qint64> game =
      gsa::start_game_snapshot(snapshot, platform_id(), query, "CurrentLotteryIssue",
                               QStringLiteral("平台彩种 ID 不是有效数字，不能读取当前期号。"));
  if (!game) {
    return snapshot;
  }
  const PlatformOperationResult read =
      authenticated_graphql_request(query.line_id, GraphqlDocument::CurrentIssue,
                                    {{"game_id", *game}}, query.timeout_seconds, cancel);
  const PlatformJson& lottery = graphql_member(read.data, "LotteryGame");
  const PlatformJson& cycle = graphql_member(lottery, "lottery_cycle_now");
  if (!read.success || !cycle.is_object() || cycle.empty()) {
    snapshot.message = !read.success ? read.message : QStringLiteral("平台当前期号读取失败。");
    return snapshot;
  }
  // The cool-down is used when the countdown is missing or unreadable. A countdown of 0 is a valid
  // value and does not fall back.
  std::optional<qint64> remain = graphql_to_int(graphql_member(cycle, "now_cycle_count_down"));
  if (!remain) {
    remain = graphql_to_int(graphql_member(cycle, "now_cycle_cool_down"));
  }
  // The displayed number falls back to the cycle id, while platform_cycle_id always holds the id
  // itself, so the two can be equal.
  QString issue = gsa::text(graphql_member(cycle, "now_cycle_value"));
  if (issue.isEmpty()) {
    issue = gsa::text(graphql_member(cycle, "now_cycle_id"));
  }
  snapshot.issue_no = issue;
  snapshot.platform_cycle_id = gsa::text(graphql_member(cycle, "now_cycle_id"));
  snapshot.remain_seconds = remain;
  if (remain) {
    // With 90 seconds left at 12:00:00 the close is 12:01:30 and the sale is open; with 0 or -5
    // the close is the present moment and the sale is shut. The conversion to a fixed offset makes
    // the ISO text carry its zone, which Qt omits for plain local time.
    const QDateTime close = 时钟::本地时间().addSecs(std::max<qint64>(0, *remain));
    snapshot.close_time_text = close.toOffsetFromUtc(close.offsetFromUtc()).toString(Qt::ISODate);
    snapshot.sale_open = *remain > 0;
  }
  if (snapshot.game_name.isEmpty()) {
    snapshot.game_name = gsa::text(graphql_member(lottery, "game_value"));
  }
  snapshot.message = issue.isEmpty() ? QStringLiteral("平台没有返回可识别的当前期号。")
                                     : QStringLiteral("平台当前期号已只读刷新。");
  snapshot.redacted_data = {{"game_id", snapshot.game_id.toStdString()},
                            {"issue_present", !issue.isEmpty()},
                            {"remain_seconds_present", remain.has_value()}};
  return snapshot;
}

PlatformDrawLogSnapshot GraphqlSessionAdapter::get_recent_draw_logs(const PlatformGameQuery& query,
                                                                    const 取消令牌& cancel) const {
  PlatformDrawLogSnapshot snapshot;
  const std::optional<qint64> game =
      gsa::start_game_snapshot(snapshot, platform_id(), query, "RecentLotteryDraws",
                               QStringLiteral("平台彩种 ID 不是有效数字，不能读取开奖记录。"));
  if (!game) {
    return snapshot;
  }
  // Zero or less means the default of 5, and larger values are held to 30: 12 stays 12, 100
  // becomes 30.
  const int rows = query.limit <= 0 ? 5 : std::clamp(query.limit, 1, 30);
  const PlatformOperationResult read = authenticated_graphql_request(
      query.line_id, GraphqlDocument::DrawLog, {{"game_id", *game}, {"row_count", rows}},
      query.timeout_seconds, cancel);
  const PlatformJson& lottery = graphql_member(read.data, "LotteryGame");
  const QString game_name = !query.game_name.isEmpty()
                                ? query.game_name
                                : gsa::text(graphql_member(lottery, "game_value"));
  if (snapshot.game_name.isEmpty()) {
    snapshot.game_name = game_name;
  }
  const PlatformJson& history = graphql_member(lottery, "lottery_result_history");
  // A failed read is not returned early: it brings no history array, the loop is skipped, and the
  // message below takes the read's own text.
  if (history.is_array()) {
    for (const PlatformJson& row : history) {
      PlatformDrawLogRecord record;
      record.issue_no = gsa::text(graphql_member(row, "cycle_value"));
      record.draw_number = normalize_graphql_draw_number(graphql_member(row, "game_result"));
      record.draw_time_text = gsa::text(graphql_member(row, "open_time"));
      // A row needs both issue and number, so an issue not yet drawn is left out and the record
      // count covers usable rows only. A result such as "1|2|3" has already become "1,2,3" here.
      if (record.issue_no.isEmpty() || record.draw_number.isEmpty()) {
        continue;
      }
      record.game_id = snapshot.game_id;
      record.game_name = game_name;
      record.source_endpoint = snapshot.source_endpoint;
      record.redacted_data = {{"issue_present", true}, {"draw_present", true}};
      snapshot.records.push_back(std::move(record));
    }
  }
  const qsizetype count = qsizetype(snapshot.records.size());
  snapshot.message = count > 0 ? QStringLiteral("已只读识别 %1 条平台开奖记录。").arg(count)
                     : !read.success ? read.message
                                     : QStringLiteral("平台没有返回可识别的开奖记录。");
  snapshot.redacted_data = {{"record_count", count}};
  return snapshot;
}

// Reads the account's own bonus list, which is why it hangs under User and needs a session. The
// account mode from the same answer becomes ratio_key, so rules and mode belong to one moment.
PlatformRuleCatalogSnapshot GraphqlSessionAdapter::get_rule_catalog(const PlatformGameQuery& query,
                                                                    const 取消令牌& cancel) const {
  PlatformRuleCatalogSnapshot catalog;
  const std::optional<qint64> game =
      gsa::start_game_snapshot(catalog, platform_id(), query, "LotteryRuleCatalog",
                               QStringLiteral("平台彩种 ID 不是有效数字，不能读取玩法规则。"));
  if (!game) {
    return catalog;
  }
  const PlatformOperationResult read =
      authenticated_graphql_request(query.line_id, GraphqlDocument::RuleCatalog,
                                    {{"game_id", *game}}, query.timeout_seconds, cancel);
  const PlatformJson& user = graphql_member(read.data, "User");
  catalog.ratio_key = normalize_graphql_account_mode(graphql_member(user, "dual_mode"));
  const PlatformJson& list = graphql_member(user, "lottery_game_bonus_list");
  if (list.is_array()) {
    for (const PlatformJson& row : list) {
      const QString rule_id = gsa::text(graphql_member(row, "game_type_id"));
      if (rule_id.isEmpty()) {
        continue;
      }
      QStringList parts;
      std::optional<Decimal> base_prize;
      // Two candidates for the base prize are kept: the first value above zero, and the last value
      // seen as a fallback. Values 0, 198200, 50 give 198200; if none is positive, the last one is
      // taken, and with no bonuses it is 0.
      Decimal last_value(0);
      const PlatformJson& bonuses = graphql_member(row, "lottery_game_bonus");
      if (bonuses.is_array()) {
        for (const PlatformJson& bonus : bonuses) {
          const QString name = gsa::text(graphql_member(bonus, "name"));
          const QString plain = gsa::text(graphql_member(bonus, "no_percent_bonus"));
          const QString percent = gsa::text(graphql_member(bonus, "percent_bonus"));
          QStringList present;
          for (const QString& value : {plain, percent}) {
            if (!value.isEmpty()) {
              present << value;
            }
          }
          // A bonus named A with values 9.8 and 9.5 becomes "A:9.8/9.5", and without a name
          // "9.8/9.5". One with neither value adds no text but still sets last_value below, to 0.
          if (!present.isEmpty()) {
            const QString joined = present.join(QLatin1Char('/'));
            parts << (name.isEmpty() ? joined : name + QLatin1Char(':') + joined);
          }
          last_value =
              graphql_to_decimal(PlatformJson((plain.isEmpty() ? percent : plain).toStdString()));
          if (!base_prize && last_value > Decimal(0)) {
            base_prize = last_value;
          }
        }
      }
      PlatformRuleSnapshot rule;
      rule.rule_id = rule_id;
      rule.rule_name = rule.full_name = gsa::text(graphql_member(row, "game_type_name"));
      rule.source_endpoint = catalog.source_endpoint;
      // The text stops after twelve bonuses, whereas the base prize above was chosen from the full
      // list.
      rule.odds_text = parts.mid(0, 12).join(QStringLiteral("；"));
      rule.discount_text = gsa::text(graphql_member(row, "percent"));
      rule.base_prize_2yuan = base_prize.value_or(last_value);
      // The container is a sequence of pairs, so uniqueness is kept by hand. A repeated id
      // replaces the earlier rule in its old position, and the count below is one of distinct ids.
      const auto same = std::find_if(catalog.rules_by_id.begin(), catalog.rules_by_id.end(),
                                     [&](const auto& entry) { return entry.first == rule_id; });
      if (same != catalog.rules_by_id.end()) {
        same->second = std::move(rule);
      } else {
        catalog.rules_by_id.emplace_back(rule_id, std::move(rule));
      }
    }
  }
  const qsizetype count = qsizetype(catalog.rules_by_id.size());
  catalog.message = count > 0 ? QStringLiteral("已只读识别 %1 条平台玩法规则。").arg(count)
                    : !read.success ? read.message
                                    : QStringLiteral("平台没有返回可识别的玩法规则。");
  return catalog;
}

// Works before login, as no session headers are sent. Lines are tried until one yields a non-empty
// list with no failed page. Unlike login(), any failure moves on to the next line offered,
// whatever its kind.
PlatformGameCatalogSnapshot GraphqlSessionAdapter::get_game_catalog(const QString& line_id,
                                                                    bool include_inactive,
                                                                    double timeout_seconds,
                                                                    const 取消令牌& cancel) const {
  PlatformGameCatalogSnapshot snapshot;
  snapshot.platform_id = platform_id();
  snapshot.source_endpoint = gsa::path_with("LotteryGamePageList");
  const std::vector<PlatformLine> lines = ordered_request_lines(line_id.trimmed(), 3.0, cancel);
  if (lines.empty()) {
    snapshot.message = QStringLiteral("当前网络没有找到可读取彩种目录的平台线路。");
    return snapshot;
  }
  QString last_message = QStringLiteral("平台彩种目录读取失败。");
  for (const PlatformLine& line : lines) {
    std::vector<PlatformGameCatalogItem> items;
    bool failed = false;
    qint64 pages = 1;
    // The page total is unknown at first, so it starts at 1 and is taken anew from each answer. A
    // total of 3 gives three requests, a missing one stops after the first, and 35 is cut at 20 to
    // bound the loop.
    for (qint64 page = 1; page <= pages && page <= 20; ++page) {
      PlatformJson input = {{"page", page}};
      // The filter is left out rather than set to false when inactive games are wanted, so both
      // kinds can come back.
      if (!include_inactive) {
        input["is_active"] = "True";
      }
      const PlatformOperationResult read =
          graphql_request_on_line(line, GraphqlDocument::GameCatalog, {{"input", input}},
                                  PlatformJson::object(), timeout_seconds, cancel);
      // One failed page spoils the whole line: the games gathered so far are dropped and the next
      // line starts again at page 1, so pages from different lines are never mixed.
      if (!read.success) {
        last_message = read.message;
        failed = true;
        break;
      }
      const PlatformJson& list = graphql_member(read.data, "LotteryGamePageList");
      const PlatformJson& games = graphql_member(list, "lottery_game_list");
      if (games.is_array()) {
        for (const PlatformJson& row : games) {
          PlatformGameCatalogItem item;
          item.game_id = gsa::text(graphql_member(row, "game_id"));
          if (item.game_id.isEmpty()) {
            continue;
          }
          item.game_name = gsa::text(graphql_member(row, "game_value"));
          item.game_code = gsa::text(graphql_member(row, "api_value"));
          item.base_game = gsa::text(graphql_member(row, "base_game"));
          item.default_rule_id = gsa::text(graphql_member(row, "default_game_type_id"));
          const PlatformJson& modes = graphql_member(row, "bet_mode_list");
          if (modes.is_array()) {
            for (const PlatformJson& mode : modes) {
              if (const QString text = gsa::text(mode); !text.isEmpty()) {
                item.bet_modes << text;
              }
            }
          }
          item.active = graphql_to_bool(graphql_member(row, "is_active"));
          items.push_back(std::move(item));
        }
      }
      pages = std::max<qint64>(
          1,
          graphql_to_int(graphql_member(graphql_member(list, "page_data"), "pages")).value_or(1));
    }
    // An empty list counts as no result too, but it leaves last_message alone. The user then sees
    // the latest real failure, or the general text if there was none.
    if (failed || items.empty()) {
      continue;
    }
    // Counted here because the items are moved into the snapshot further down; item_count is read
    // before that move for the same reason.
    const qsizetype active = std::count_if(
        items.begin(), items.end(), [](const PlatformGameCatalogItem& i) { return i.active; });
    snapshot.message = QStringLiteral("已读取平台公开彩种目录，共 %1 个彩种，其中 %2 个当前启用。")
                           .arg(qsizetype(items.size()))
                           .arg(active);
    snapshot.redacted_data = {{"line_id", line.line_id.toStdString()},
                              {"item_count", items.size()},
                              {"active_count", active},
                              {"include_inactive", include_inactive}};
    snapshot.items = std::move(items);
    return snapshot;
  }
  snapshot.message = last_message;
  return snapshot;
}
