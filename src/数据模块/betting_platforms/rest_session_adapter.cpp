/*
 * Logs in to REST platforms, keeps the session headers in the session store and reads account,
 * issue, draw, rule and order data with them. A login tries lines, classifies the answer as
 * failure, challenge or session, and saves a session only after its recheck, if one is configured,
 * has passed. Game reads build a payload, go through readonly_request and hand the answer to a
 * parser that returns a snapshot. A line switch copies the session, tests the copy with real
 * reads, then promotes or drops it. Most failures come back as messages, while cancelling a login
 * request throws.
 */
#include "数据模块/betting_platforms/rest_session_adapter.h"

#include "common/取消令牌.h"
#include "数据模块/betting_platforms/draw_log_parsing.h"
#include "数据模块/betting_platforms/issue_snapshot_parsing.h"
#include "数据模块/betting_platforms/login_challenges.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/platform_services.h"
#include "数据模块/betting_platforms/rest_account_parsing.h"
#include "数据模块/betting_platforms/rest_login_responses.h"
#include "数据模块/betting_platforms/rule_catalog_parsing.h"

#include <QRegularExpression>

#include <algorithm>

namespace rest_session_adapter {

const QByteArray kAccept = "application/json, text/plain, */*";

bool http_ok(int status) { return status >= 200 && status <= 299; }

// Accepts the number 401 and the exact text "401", as platforms may send a code either way. The
// type is tested before get(), which throws on the wrong type.
bool is_code_401(const std::optional<PlatformJson>& code) {
  return code && ((code->is_number_integer() && code->get<qint64>() == 401) ||
                  (code->is_string() && code->get<std::string>() == "401"));
}

// A missing code becomes JSON null, so the key still appears in the metadata.
PlatformJson code_value(const std::optional<PlatformJson>& code) {
  return code ? *code : PlatformJson();
}

// 0 stands for the default of 5, other values are pressed into 1 to 30: -3 gives 1, 12 stays 12,
// 100 gives 30.
int bounded_limit(int limit) { return limit == 0 ? 5 : std::clamp(limit, 1, 30); }

// Zeroes the login body and the caller's secrets however the attempt ends.
struct LoginWipe {
  // Holds references, so it also covers a body that is filled after the guard was made. Both
  // objects must outlive it, which means declaring it after them.
  PlatformJson& body;
  PlatformLoginRequest& request;
  ~LoginWipe() {
    wipe_json_strings(body);
    request.password.clear();
    // Each value is cleared on its own before the container drops it, because emptying the
    // container alone would free the texts without clearing them first.
    for (auto& [key, value] : request.verification_values) {
      value.clear();
    }
    request.verification_values.clear();
  }
};

// A snapshot of a read that failed: the read's message and what it redacted.
template <class Snapshot>
Snapshot failed(Snapshot snapshot, const PlatformOperationResult& result) {
  // The message is taken over even when it is empty. redacted_data is replaced only by an object,
  // so the snapshot's own value survives a read that redacted nothing.
  snapshot.message = result.message;
  if (result.redacted_data.is_object()) {
    snapshot.redacted_data = result.redacted_data;
  }
  return snapshot;
}

}  // namespace rest_session_adapter

namespace rsa = rest_session_adapter;

// Writes an id the way it looks: digits become a JSON number, anything else stays text. " 42 "
// gives 42, "0012" gives 12 and loses its zeros, "a1" stays "a1", and a blank id gives an empty
// text.
PlatformJson platform_id_value(const QString& id) {
  const QString text = id.trimmed();
  static const QRegularExpression integer(QStringLiteral("^[0-9]+$"));
  if (integer.match(text).hasMatch()) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // More digits than 64 bits can hold fail the conversion, and the id is then sent as text
    // instead of a wrong number.
    if (ok) {
      return PlatformJson(static_cast<std::uint64_t>(value));
    }
  }
  return PlatformJson(text.toStdString());
}

// The key is "id" here, while the draw log and rule payloads call the same value "game_id".
PlatformJson web_issue_payload(const QString& game_id) {
  return {{"id", platform_id_value(game_id)}};
}

// Differs from build_open_logs_payload in two ways: the id may be a number, and the page size goes
// under "limit" instead of "page_size".
PlatformJson web_open_logs_payload(const QString& game_id, int limit) {
  return {
      {"game_id", platform_id_value(game_id)}, {"page", 1}, {"limit", rsa::bounded_limit(limit)}};
}

// A blank id sends an empty object, since an empty game_id would be a value of its own in the
// request.
PlatformJson web_rules_payload(const QString& game_id) {
  if (game_id.trimmed().isEmpty()) {
    return PlatformJson::object();
  }
  return {{"game_id", platform_id_value(game_id)}};
}

// Describes the login form that the web platforms share. "valid" is listed as a blank static field
// and named again as the verification field. Because a session check endpoint is set, a login with
// this form is saved only after that check, and the endpoint must be among the adapter's readonly
// endpoints or the check fails.
PlatformLoginSpec web_login_spec(const std::vector<const char*>& extra_blank_fields,
                                 const QString& source_note) {
  PlatformLoginSpec form;
  form.endpoint = QStringLiteral("/public/login");
  form.method = QStringLiteral("POST");
  form.username_field = QStringLiteral("username");
  form.password_field = QStringLiteral("password");
  form.verification_field = QStringLiteral("valid");
  form.static_fields = {{"valid", ""},      {"source", 1},      {"device", ""},
                        {"request_id", ""}, {"visitor_id", ""}, {"key", ""}};
  for (const char* field : extra_blank_fields) {
    // An extra field named like one above would overwrite it; "source" would lose its 1.
    form.static_fields[field] = "";
  }
  form.challenge_field_names = {QStringLiteral("valid")};
  form.session_check_endpoint = QStringLiteral("/user/info");
  form.session_check_method = QStringLiteral("POST");
  form.session_check_payload = PlatformJson::object();
  form.source_note = source_note;
  return form;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<PlatformLoginChallengeQuestion>& web_security_questions() {
  static const std::vector<PlatformLoginChallengeQuestion> questions = {
      {QStringLiteral("1"), QStringLiteral("对我影响最大的人是？"), QString()},
      {QStringLiteral("2"), QStringLiteral("我最熟悉的好友是？"), QString()},
      {QStringLiteral("3"), QStringLiteral("我的出生地是？"), QString()}};
  return questions;
}

// Unlike the other failed snapshots, this one gets a default text when the read left no message,
// so the user does not see an empty failure.
PlatformOrderQuerySnapshot failed_order_query(const QString& platform_id,
                                              const PlatformOperationResult& result) {
  PlatformOrderQuerySnapshot snapshot;
  snapshot.platform_id = platform_id;
  snapshot.message =
      !result.message.isEmpty() ? result.message : QStringLiteral("平台订单查询失败。");
  if (result.redacted_data.is_object()) {
    snapshot.redacted_data = result.redacted_data;
  }
  return snapshot;
}

// Runs a game read with the query's line, token and timeout. Because of the copy mode set below,
// callers must parse redacted_data of the result and not data.
PlatformOperationResult RestSessionAdapter::read_for_query(const char* path,
                                                           const PlatformJson& payload,
                                                           const PlatformGameQuery& query,
                                                           const 取消令牌& cancel) const {
  PlatformReadonlyRequest request;
  request.endpoint = QLatin1String(path);
  request.payload = payload;
  request.line_id = query.line_id;
  request.auth_token = query.auth_token;
  request.timeout_seconds = query.timeout_seconds;
  // The issue, the draw log and the rule catalog are read from the redacted answer.
  request.redacted_copy = ReadonlyRedactedCopy::Instead;
  return readonly_request(request, cancel);
}

// Builds the headers for one kind of request. Login passes no session, so its null JSON skips the
// last block. A session check forwards the session headers as they are, other kinds only Cookie
// and Authorization: from {"Cookie": "a=1", "X-T": "k"} a submit sends the cookie alone.
HTTP头列表 RestSessionAdapter::request_headers(RequestKind kind, const PlatformLine& line,
                                               const PlatformJson& session_headers) const {
  HTTP头列表 headers;
  const bool login_like = kind == RequestKind::Login || kind == RequestKind::SessionCheck;
  headers.emplace_back("Content-Type",
                       login_like ? "application/json;charset=UTF-8" : "application/json");
  headers.emplace_back("Accept", rsa::kAccept);
  // A submit goes out without Origin and Referer, while a cancel still sends them. Origin is
  // written without the trailing slash because an origin has no path; Referer keeps the address as
  // configured.
  if (kind != RequestKind::Submit && !line.web_base_url.trimmed().isEmpty()) {
    headers.emplace_back("Origin", without_trailing_slash(line.web_base_url).toUtf8());
    headers.emplace_back("Referer", line.web_base_url.toUtf8());
  }
  if (session_headers.is_object()) {
    for (auto it = session_headers.begin(); it != session_headers.end(); ++it) {
      const QString name = QString::fromStdString(it.key());
      const QString value = json_value_text(it.value()).trimmed();
      // Header names are compared without regard to case, as HTTP does, so "cookie" passes too.
      const bool wanted = kind == RequestKind::SessionCheck ||
                          name.compare(QLatin1String("Cookie"), Qt::CaseInsensitive) == 0 ||
                          name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0;
      if (wanted && !value.isEmpty()) {
        headers.emplace_back(name.toUtf8(), value.toUtf8());
      }
    }
  }
  return headers;
}

// Works out whether a login may be tried and why not, from the line settings and the profile's
// flags. login() asks this first, so a condition that does not enter can_attempt_real_login will
// not stop credentials from being sent. Each blocked reason is added together with the action that
// would clear it.
PlatformLoginReadiness RestSessionAdapter::get_login_readiness(const QString& line_id) const {
  const std::vector<PlatformLine> lines = get_candidate_lines(line_id, false);
  const std::optional<PlatformLine> line =
      lines.empty() ? std::nullopt : std::optional<PlatformLine>(lines.front());
  // A named line must have an API address itself. Without a name one usable candidate is enough,
  // even if the first line, which lends its id and name to the answer, has none.
  const bool named = !line_id.trimmed().isEmpty();
  bool has_api = false;
  if (named) {
    has_api = line && !line->api_base_url.trimmed().isEmpty();
  } else {
    has_api = std::any_of(lines.begin(), lines.end(), [](const PlatformLine& l) {
      return !l.api_base_url.trimmed().isEmpty();
    });
  }
  const std::optional<PlatformLoginSpec> form = get_login_spec();
  PlatformLoginReadiness readiness;
  readiness.platform_id = platform_id();
  readiness.platform_name = display_name();
  // An unknown line falls back to the text that was asked for, so the user still sees which line
  // was meant.
  readiness.line_id = line ? line->line_id : line_id.trimmed();
  readiness.line_name = line ? line->display_name : line_id.trimmed();
  readiness.line_has_api_base = has_api;
  readiness.readonly_endpoints_ready = profile().readonly_ready && has_api;
  readiness.login_fields_confirmed = profile().login_ready && form.has_value();
  readiness.can_attempt_real_login =
      readiness.readonly_endpoints_ready && readiness.login_fields_confirmed;
  readiness.verification_challenge_ready = true;
  readiness.memory_session_ready = true;
  readiness.readonly_endpoints = login_readiness_endpoints();
  if (!line) {
    readiness.blocked_reasons << QStringLiteral("未选择可用平台线路");
    readiness.next_actions << platform_line_config_advice(profile().line_config_path);
  } else if (!has_api) {
    readiness.blocked_reasons << QStringLiteral("当前线路没有 API 基址");
    readiness.next_actions << platform_line_config_advice(profile().line_config_path);
  }
  if (!profile().readonly_ready) {
    readiness.blocked_reasons << QStringLiteral("只读接口尚未完成复核");
    readiness.next_actions << QStringLiteral("复核规则、期号、开奖和账号摘要等只读接口");
  }
  // The first branch is a profile marked ready without a form, the second a profile that is not
  // marked ready. With both in place neither applies.
  if (profile().login_ready && !form) {
    readiness.blocked_reasons << QStringLiteral("登录字段已标记复核，但缺少登录规格配置");
    readiness.next_actions << QStringLiteral("补齐登录接口、账号字段、密码字段和二次验证字段配置");
  } else if (!readiness.login_fields_confirmed) {
    readiness.blocked_reasons << QStringLiteral("登录接口字段尚未完成复核");
    readiness.next_actions << QStringLiteral(
        "用浏览器网络面板确认登录字段、验证码/滑块和会话刷新方式");
  }
  readiness.message =
      readiness.can_attempt_real_login
          ? QStringLiteral("%1 已具备真实登录尝试条件，登录态仍只允许保存在运行内存中。")
                .arg(display_name())
          : QStringLiteral("%1 当前还不能真实登录，本次不会发送账号密码，也不会保存平台凭据。")
                .arg(display_name());
  return readiness;
}

// Takes the request by value, so the wipe clears this copy and not the caller's. The readiness
// test comes before the body is built, which means that a blocked login never puts the password
// into JSON.
PlatformOperationResult RestSessionAdapter::login(PlatformLoginRequest request,
                                                  const 取消令牌& cancel) const {
  PlatformJson body = PlatformJson::object();
  // Declared after body, so it runs while body still exists. It also covers an exception thrown by
  // a cancelled attempt.
  const rsa::LoginWipe wipe{body, request};
  const std::optional<PlatformLoginSpec> form = get_login_spec();
  const QString endpoint = form ? normalize_endpoint(form->endpoint) : QString();
  const PlatformLoginReadiness readiness = get_login_readiness(request.line_id);
  if (!readiness.can_attempt_real_login) {
    return platform_failure(platform_id(), endpoint,
                            readiness.safe_status_lines().join(QLatin1Char('\n')));
  }
  // The form is dereferenced below and was fetched apart from the readiness test, so it is tested
  // again.
  if (!form) {
    return platform_failure(
        platform_id(), endpoint,
        QStringLiteral("%1 登录规格尚未配置，本次不会发送账号密码。").arg(display_name()));
  }
  const QString account = request.account_name.trimmed();
  // The account is trimmed, but the password is taken as typed, because spaces may belong to it.
  if (account.isEmpty() || request.password.empty()) {
    return platform_failure(platform_id(), endpoint,
                            QStringLiteral("请输入平台账号和密码后再登录。"));
  }
  body = build_login_payload(*form, account, request.password, request.verification_values);
  return login_with_body(*form, account, request.line_id, body, cancel);
}

// Tries to log in on one named line, or on the candidates in turn when no line is named. With a
// named line the first outcome is final. In the automatic case a refused URL, a request without a
// readable answer or a failing server leads to the next line, while an answer about the account
// itself ends the loop, so a wrong password is not repeated on every line.
PlatformOperationResult RestSessionAdapter::login_with_body(const PlatformLoginSpec& form,
                                                            const QString& account,
                                                            const QString& line_id,
                                                            const PlatformJson& body,
                                                            const 取消令牌& cancel) const {
  const QString endpoint = normalize_endpoint(form.endpoint);
  const QString named = line_id.trimmed();
  const bool auto_line = named.isEmpty();
  const std::vector<PlatformLine> lines = ordered_request_lines(named, 3.0, cancel);
  if (lines.empty()) {
    return platform_failure(
        platform_id(), endpoint,
        auto_line
            ? no_line_reason(
                  QStringLiteral("自动优选没有找到当前网络可用线路，请刷新线路测速或稍后重试。"),
                  cancel)
            : QStringLiteral("当前线路没有可用 API 地址，不能发起平台登录。"));
  }
  QStringList attempted;
  QStringList notes;
  for (const PlatformLine& line : lines) {
    attempted << line.display_name;
    const QString url = without_trailing_slash(line.api_base_url) + endpoint;
    // Asked before the request, because its body carries the account and the password.
    if (std::optional<QString> refusal = credential_line_refusal(url, line.display_name)) {
      if (!auto_line) {
        return attach_line_metadata(platform_failure(platform_id(), endpoint, *refusal), line,
                                    attempted, auto_line);
      }
      notes << QStringLiteral("%1：%2").arg(line.display_name, *refusal);
      continue;
    }
    PlatformHttpAnswer answer;
    std::optional<QString> unanswered;  // the word of a request that got no readable answer
    try {
      answer = send_json_request(url, body, request_headers(RequestKind::Login, line, {}),
                                 PlatformRequestRole::Login, form.method, 12.0, true, cancel);
    } catch (const 网络请求错误& error) {
      // A cancel must leave the loop as an exception; treated like a broken line, it would send
      // the credentials to the next one.
      if (error.类别() == 网络故障类别::已取消) {
        throw 任务已取消();
      }
      unanswered = platform_failure_word(error.类别());
    } catch (const 响应正文错误&) {
      unanswered = platform_body_failure_word();
    }
    if (unanswered) {
      if (!auto_line) {
        // The user of a named line gets one general text, while the exact failure word is kept for
        // the notes of the automatic run.
        return attach_line_metadata(
            platform_failure(
                platform_id(), endpoint,
                QStringLiteral("当前线路登录请求失败：网络连接异常或平台暂时不可用。")),
            line, attempted, auto_line);
      }
      notes << QStringLiteral("%1：%2").arg(line.display_name, *unanswered);
      continue;
    }
    PlatformOperationResult result = attach_line_metadata(
        build_login_result(answer, form, line, account, cancel), line, attempted, auto_line);
    // A 503 moves on to the next line. A 401, or a 200 with a refusing code, is an answer about
    // the login and is returned. A failed session recheck keeps the login's own 2xx status, so it
    // ends the loop as well, and so does a challenge.
    const bool line_failure = !result.success && !result.requires_verification &&
                              (result.status_code == 0 || result.status_code >= 500);
    if (auto_line && line_failure) {
      notes << QStringLiteral("%1：HTTP %2").arg(line.display_name).arg(result.status_code);
      continue;
    }
    return result;
  }
  QString message =
      QStringLiteral("自动优选线路均无法完成平台登录请求，请稍后重试或手动切换线路。");
  // At most five notes go into the message, but the names of all attempted lines are kept in
  // redacted_data.
  if (!notes.isEmpty()) {
    message += QStringLiteral(" 已尝试：") + notes.mid(0, 5).join(QStringLiteral("；"));
  }
  PlatformOperationResult result = platform_failure(platform_id(), endpoint, message);
  result.redacted_data = PlatformJson{{"attempted_lines", platform_dict::texts(attempted)}};
  return result;
}

// Decides in a fixed order: HTTP status, then a demand for verification or a refusing code, then
// the session headers, then the recheck, and last the save. Nothing is stored before the save, so
// an early return leaves the session store as it was.
PlatformOperationResult RestSessionAdapter::build_login_result(const PlatformHttpAnswer& answer,
                                                               const PlatformLoginSpec& form,
                                                               const PlatformLine& line,
                                                               const QString& account_name,
                                                               const 取消令牌& cancel) const {
  const QString endpoint = normalize_endpoint(form.endpoint);
  const std::optional<PlatformJson> code = extract_business_code(answer.body);
  PlatformJson metadata = {{"endpoint", endpoint.toStdString()},
                           {"http_status", answer.status_code},
                           {"business_code", rsa::code_value(code)}};
  // Captures metadata by reference, so keys added by the recheck appear in results finished later.
  // It also stamps the login's own HTTP status on the result, which login_with_body uses to judge
  // the line.
  const auto finish = [&](PlatformOperationResult result) {
    result.platform_id = platform_id();
    result.status_code = answer.status_code;
    result.endpoint = endpoint;
    result.redacted_data = metadata;
    return result;
  };
  const auto fail = [&](const QString& message) {
    PlatformOperationResult result;
    result.message = message;
    return finish(std::move(result));
  };
  if (!rsa::http_ok(answer.status_code)) {
    return fail(
        QStringLiteral("平台登录请求返回 HTTP %1，请稍后重试或切换线路。").arg(answer.status_code));
  }
  const QString message = extract_login_message(answer.body);
  const auto challenge_result = [&] {
    const QString verification = extract_login_verification_message(answer.body, message);
    const ExtractedSecurityQuestions found = extract_security_questions_from_payload(answer.body);
    PlatformLoginChallengeOptions options;
    // A form without a verification field gets the common default, so the answer to the challenge
    // has a field to go into.
    options.field_name = form.verification_field.isEmpty()
                             ? QString::fromLatin1(DEFAULT_CHALLENGE_FIELD_NAME)
                             : form.verification_field;
    options.questions = found.questions;
    options.question_field_name = found.question_field_name;
    PlatformOperationResult result;
    result.requires_verification = true;
    result.challenge =
        augment_login_challenge(build_login_challenge_from_platform_message(verification, options));
    result.message = verification.trimmed().isEmpty() ? QStringLiteral("平台要求完成额外登录验证。")
                                                      : verification;
    return finish(std::move(result));
  };
  // Worked out before the code is looked at and used on both sides of it, because a platform may
  // ask for a second step with a refusing code or with a successful one. In neither case may a
  // session be saved.
  const bool second_step = login_requires_verification(answer.body, message);
  if (!is_success_code(code)) {
    if (second_step) {
      return challenge_result();
    }
    return fail(message.isEmpty() ? QStringLiteral("平台登录失败，请检查账号、密码或验证信息。")
                                  : augment_login_failure_message(message, form));
  }
  if (second_step) {
    return challenge_result();
  }
  const bool check = !form.session_check_endpoint.trimmed().isEmpty();
  PlatformJson headers = extract_login_session_headers(answer, check);
  if (headers.empty()) {
    // Without this branch the platform's own success text would be shown as the reason for a
    // failed login.
    if (is_success_message(message)) {
      return fail(
          QStringLiteral("平台返回成功提示，但没有返回可用登录会话；已停止继续操作，请切换线路或联"
                         "系平台确认登录返回格式。"));
    }
    return fail(!message.isEmpty()
                    ? message
                    : QStringLiteral("平台登录返回中没有可用会话凭据，暂不能建立登录态。"));
  }
  if (check) {
    SessionCheck verified = verify_login_session(form, line, headers, cancel);
    // The recheck's keys start with "session_check_", so they do not overwrite the endpoint,
    // status and code of the login.
    for (auto it = verified.metadata.begin(); it != verified.metadata.end(); ++it) {
      metadata[it.key()] = it.value();
    }
    if (!verified.passed) {
      // These headers are dropped unsaved, so their secrets are cleared at once.
      wipe_json_strings(headers);
      return fail(
          !verified.message.isEmpty()
              ? verified.message
              : QStringLiteral(
                    "平台返回了登录凭据，但会话复验未通过；请切换线路、检查账号验证状态后重试。"));
    }
  }
  // Only the masked form of the account name is stored. Setting authenticated is what later lets
  // authenticated_line find this session.
  PlatformSessionSave save;
  save.line_id = line.line_id;
  save.headers = headers;
  save.metadata = metadata;
  save.account_label = mask_account_label(account_name);
  save.authenticated = true;
  sessions().save_session(platform_id(), save);
  PlatformOperationResult result;
  result.success = true;
  result.message =
      QStringLiteral("%1 登录成功，登录态仅保存在本次运行内存中。").arg(display_name());
  return finish(std::move(result));
}

// Proves fresh login headers with one read on the same line. The headers are passed in, as the
// session is not in the store yet. A failure is reported through message and metadata, and passed
// stays at its default.
RestSessionAdapter::SessionCheck RestSessionAdapter::verify_login_session(
    const PlatformLoginSpec& form, const PlatformLine& line, const PlatformJson& session_headers,
    const 取消令牌& cancel) const {
  SessionCheck check;
  // A form without a check endpoint passes without a request and without metadata.
  if (form.session_check_endpoint.trimmed().isEmpty()) {
    check.passed = true;
    return check;
  }
  const QString path = normalize_endpoint(form.session_check_endpoint);
  check.metadata["session_check_endpoint"] = path.toStdString();
  // The path comes from the login form, so it is held to the same list as other reads before
  // session headers are sent to it.
  if (!readonly_endpoints().contains(path)) {
    check.message =
        QStringLiteral("平台登录会话复验接口 %1 不在只读白名单内，已拒绝继续保存登录态。")
            .arg(path);
    return check;
  }
  const QString method = form.session_check_method.trimmed().isEmpty() ? QStringLiteral("POST")
                                                                       : form.session_check_method;
  PlatformHttpAnswer answer;
  try {
    answer = send_json_request(without_trailing_slash(line.api_base_url) + path,
                               form.session_check_payload,
                               request_headers(RequestKind::SessionCheck, line, session_headers),
                               PlatformRequestRole::SessionCheck, method, 8.0, true, cancel);
  } catch (const 网络请求错误& error) {
    // Rethrown as a cancelled task, or the caller would report a login that failed.
    if (error.类别() == 网络故障类别::已取消) {
      throw 任务已取消();
    }
    check.message = QStringLiteral("平台登录会话复验失败：网络连接异常或平台暂时不可用。");
    return check;
  } catch (const 响应正文错误&) {
    check.message = QStringLiteral("平台登录会话复验失败：网络连接异常或平台暂时不可用。");
    return check;
  }
  const std::optional<PlatformJson> code = extract_business_code(answer.body);
  check.metadata["session_check_http_status"] = answer.status_code;
  check.metadata["session_check_business_code"] = rsa::code_value(code);
  // An HTTP 401 ends in this branch with the status in its text. The later branch for 401 is about
  // a business code inside a 2xx answer, which means the platform still wants a new login.
  if (!rsa::http_ok(answer.status_code)) {
    check.message = QStringLiteral("平台登录会话复验返回 HTTP %1，请稍后重试或切换线路。")
                        .arg(answer.status_code);
  } else if (is_success_code(code)) {
    check.passed = true;
  } else if (rsa::is_code_401(code)) {
    check.message = QStringLiteral("平台返回了登录提示，但会话复验失败：平台仍要求重新登录。");
  } else {
    const QString message = extract_login_message(answer.body);
    check.message = !message.isEmpty() ? message
                                       : QStringLiteral("平台登录会话复验未通过，业务码为 %1。")
                                             .arg(json_value_text(rsa::code_value(code)));
  }
  return check;
}

// Moves a login to another line without giving up the old one first. The session is copied to the
// target, the copy is tested with a balance read and, if asked for, an issue read, and only then
// promoted. Until the promotion the source session stays in use, so the refusals can say that the
// line was kept.
PlatformOperationResult RestSessionAdapter::switch_authenticated_session_line(
    const PlatformLineSwitchRequest& request, const 取消令牌& cancel) const {
  const QString source = request.source_line_id.trimmed();
  const QString target = request.target_line_id.trimmed();
  const std::optional<PlatformLine> target_line =
      target.isEmpty() ? std::nullopt : get_line(target);
  const auto outcome = [&](bool success, const QString& message, PlatformJson data) {
    PlatformOperationResult result;
    result.success = success;
    result.platform_id = platform_id();
    result.message = message;
    result.redacted_data = std::move(data);
    return result;
  };
  // The returned line's id is compared as well, so that a different line handed back by get_line
  // is not taken for the target.
  if (source.isEmpty() || !target_line || target_line->line_id != target) {
    return outcome(false, QStringLiteral("当前登录线路或候选线路无效，已保持原线路。"),
                   PlatformJson::object());
  }
  // There is nothing to move, so this counts as a success and no read is made.
  if (source == target) {
    return outcome(true, QStringLiteral("当前登录线路已经是测速最优线路。"),
                   {{"line_id", target.toStdString()}, {"session_verified", true}});
  }
  if (!sessions().authenticated_line(platform_id(), source)) {
    return outcome(false, QStringLiteral("当前登录会话已经失效，不能自动切换线路，请重新登录。"),
                   PlatformJson::object());
  }
  const PlatformSessionSnapshot copy =
      sessions().copy_authenticated_session(platform_id(), source, target);
  if (!copy.authenticated) {
    return outcome(false, QStringLiteral("当前登录会话不能迁移到测速最优线路，已保持原线路。"),
                   PlatformJson::object());
  }
  // The revision names the state of the copy made here. It goes along with both the clearing and
  // the promotion, so that a session saved in the meantime by a new login is not mistaken for this
  // copy.
  const qint64 revision = copy.revision;
  // Needed on the failing and cancelled paths below; without it the target would keep a session
  // that was never accepted.
  const auto drop_copy = [&] { sessions().clear_session(platform_id(), target, revision); };
  PlatformAccountSummary summary;
  try {
    summary = get_account_summary(target, cancel);
  } catch (const 任务已取消&) {
    drop_copy();
    throw;
  }
  // Compares with the very text get_account_summary sets when a read fails, so the two literals
  // must be changed together. The authenticated flag alone is not enough, as it stays true when
  // the balance cannot be read.
  if (!summary.authenticated || summary.balance_text == QStringLiteral("读取失败")) {
    drop_copy();
    return outcome(false, QStringLiteral("测速最优线路没有通过登录态复验，已安全保持原线路。"),
                   {{"line_id", target.toStdString()}, {"session_verified", false}});
  }
  // The issue is tested only when the caller names a game. After a successful switch
  // issue_verified is therefore false when no test was asked for, not when one failed.
  const bool need_issue = !request.required_game_id.trimmed().isEmpty();
  if (need_issue) {
    PlatformGameQuery query;
    query.game_id = request.required_game_id;
    query.game_name = request.required_game_name;
    query.line_id = target;
    query.timeout_seconds = 4.0;
    PlatformIssueSnapshot issue;
    try {
      issue = get_current_issue(query, cancel);
    } catch (const 任务已取消&) {
      drop_copy();
      throw;
    }
    if (!issue.ready_for_preview()) {
      drop_copy();
      return outcome(
          false, QStringLiteral("候选线路能保持登录，但当前彩种期号读取未通过，已安全保持原线路。"),
          {{"line_id", target.toStdString()},
           {"session_verified", true},
           {"issue_verified", false},
           {"game_id_present", true}});
    }
  }
  // Refused when the session changed while the reads were running. The copy is then dropped and
  // the newer session stays.
  if (!sessions().promote_authenticated_session_line(platform_id(), source, target, revision)) {
    drop_copy();
    return outcome(false,
                   QStringLiteral("线路复验期间登录会话已经变化，已保持最新会话，请重新测速切换。"),
                   {{"line_id", target.toStdString()},
                    {"session_verified", true},
                    {"session_changed_during_verification", true}});
  }
  return outcome(true,
                 QStringLiteral("已切换到业务检查通过的线路：%1。").arg(target_line->display_name),
                 {{"line_id", target.toStdString()},
                  {"session_verified", true},
                  {"issue_verified", need_issue}});
}

// Reads the balance first, then the currency options, then the pricing. Only the balance read is
// essential: if it fails the summary ends there, whereas a failed base read just leaves the
// options empty. Callers must look at balance_text as well as authenticated, which says that a
// login exists and not that it still works.
PlatformAccountSummary RestSessionAdapter::get_account_summary(const QString& line_id,
                                                               const 取消令牌& cancel) const {
  PlatformAccountSummary summary;
  const std::optional<PlatformSessionLine> session =
      sessions().authenticated_line(platform_id(), line_id.trimmed());
  if (!session) {
    summary.balance_text = QStringLiteral("--");
    summary.message = QStringLiteral("当前没有真实平台登录态，不能读取账号摘要。");
    return summary;
  }
  summary.authenticated = true;
  summary.account_name = session->account_label;
  const PlatformJson headers = sessions().get_session_headers(platform_id(), session->line_id);
  if (!headers.is_object() || headers.empty()) {
    summary.balance_text = QStringLiteral("已登录");
    summary.message = QStringLiteral("平台登录态缺少可读取余额的会话信息，请重新登录后再试。");
    return summary;
  }
  // Asks for the session's own line, since the headers belong to it, and uses the first candidate
  // for the reads below.
  const std::vector<PlatformLine> lines = get_candidate_lines(session->line_id, true);
  if (lines.empty()) {
    summary.balance_text = QStringLiteral("读取失败");
    summary.message = QStringLiteral("当前登录线路没有可用 API 地址，暂时不能读取余额。");
    return summary;
  }
  const PlatformLine& line = lines.front();
  const PlatformOperationResult money =
      readonly_request_on_line(QLatin1String(platform_paths::user_money), PlatformJson::object(),
                               line, headers, QString(), 8.0, cancel);
  if (!money.success) {
    summary.balance_text = QStringLiteral("读取失败");
    summary.message =
        !money.message.isEmpty() ? money.message : QStringLiteral("平台余额读取失败，请稍后重试。");
    return summary;
  }
  QString balance = extract_balance_text(money.data);
  CurrencyBalances balances = extract_balance_by_currency(money.data);
  QString currency = extract_currency_text(money.data);
  const PlatformOperationResult base =
      readonly_request_on_line(QLatin1String(platform_paths::app_base), PlatformJson::object(),
                               line, headers, QString(), 8.0, cancel);
  std::vector<PlatformCurrencyOption> options =
      base.success ? extract_currency_options(base.data, money.data)
                   : std::vector<PlatformCurrencyOption>();
  // Loaded before the preferred currency is applied, so an override sees the options as the
  // platform marked them.
  PricingContext pricing = load_account_pricing_context(line, headers, options, cancel);
  const QString preferred = profile().preferred_currency_code.trimmed();
  if (!preferred.isEmpty()) {
    apply_preferred_currency_selection(options, preferred);
  }
  // Has to run before balance_of_option looks up the selected option's amount.
  alias_currency_balances(balances, options);
  const auto selected = std::find_if(options.begin(), options.end(),
                                     [](const PlatformCurrencyOption& o) { return o.selected; });
  // The selected option decides the currency when the profile prefers one or when the answer named
  // none. If the answer says A, option B is selected and no preference is set, A stays. The
  // balance follows the option only if a balance of its own is found.
  if (selected != options.end() && (!preferred.isEmpty() || currency.isEmpty())) {
    currency = selected->display_name;
    if (const QString own = balance_of_option(balances, *selected); !own.isEmpty()) {
      balance = own;
    }
  }
  summary.currency = currency;
  // options, pricing and balances are moved out from here on and must not be read afterwards.
  summary.currency_options = std::move(options);
  summary.pricing_options = std::move(pricing.options);
  summary.token_prices = std::move(pricing.token_prices);
  summary.balances_by_currency = std::move(balances);
  if (balance.isEmpty()) {
    // An answer without a readable balance (a page, an empty or cut body) is a failed read.
    summary.balance_text = QStringLiteral("读取失败");
    summary.message = QStringLiteral("平台余额接口已返回，但当前版本还没有识别到余额字段。");
  } else {
    summary.balance_text = balance;
    summary.message = QStringLiteral("账号余额已刷新。");
  }
  // Works on the finished summary, so it comes after the texts and the balances per currency are
  // set.
  take_account_balance_amounts(summary);
  return summary;
}

// The default has no pricing and sends no request; a platform with its own price data overrides
// it.
RestSessionAdapter::PricingContext RestSessionAdapter::load_account_pricing_context(
    const PlatformLine&, const PlatformJson&, const std::vector<PlatformCurrencyOption>&,
    const 取消令牌&) const {
  return {};
}

// Like read_for_query, but without a game or token and with the default copy mode, so callers such
// as read_account_mode can use the plain data of the answer.
PlatformOperationResult RestSessionAdapter::read_on_line(const char* path,
                                                         const PlatformJson& payload,
                                                         const QString& line_id,
                                                         double timeout_seconds,
                                                         const 取消令牌& cancel) const {
  PlatformReadonlyRequest request;
  request.endpoint = QLatin1String(path);
  request.payload = payload;
  request.line_id = line_id;
  request.timeout_seconds = timeout_seconds;
  return readonly_request(request, cancel);
}

// The default payloads send the id as text, so "0012" keeps its zeros; the web_ functions above
// turn digits into a number instead.
PlatformJson RestSessionAdapter::build_current_issue_payload(const QString& game_id) const {
  return {{"game_id", game_id.trimmed().toStdString()}};
}

// Asks for the first page only. A limit of 0 becomes 5 and one above 30 becomes 30.
PlatformJson RestSessionAdapter::build_open_logs_payload(const QString& game_id, int limit) const {
  return {{"game_id", game_id.trimmed().toStdString()},
          {"page", 1},
          {"page_size", rsa::bounded_limit(limit)}};
}

PlatformJson RestSessionAdapter::build_rules_payload(const QString& game_id) const {
  if (game_id.trimmed().isEmpty()) {
    return PlatformJson::object();
  }
  return {{"game_id", game_id.trimmed().toStdString()}};
}

// Blank filters are left out instead of sent empty, so a query without any asks for the first 20
// orders. With only the issue "77" the body is {"page": 1, "page_size": 20, "bet_no": "77"}.
PlatformJson RestSessionAdapter::build_order_query_payload(const PlatformOrderQuery& query) const {
  PlatformJson body = {{"page", 1}, {"page_size", 20}};
  if (!query.game_id.trimmed().isEmpty()) {
    body["game_id"] = query.game_id.trimmed().toStdString();
  }
  if (!query.issue_no.trimmed().isEmpty()) {
    body["bet_no"] = query.issue_no.trimmed().toStdString();
  }
  if (!query.platform_order_id.trimmed().isEmpty()) {
    body["bet_id"] = query.platform_order_id.trimmed().toStdString();
  }
  return body;
}

// A blank game id returns at once without a request. After a good read the parser builds a new
// snapshot from the redacted answer, so what it needs to know about the game is handed over again
// in parse.
PlatformIssueSnapshot RestSessionAdapter::get_current_issue(const PlatformGameQuery& query,
                                                            const 取消令牌& cancel) const {
  PlatformIssueSnapshot snapshot;
  snapshot.platform_id = platform_id();
  snapshot.game_id = query.game_id.trimmed();
  snapshot.game_name = query.game_name;
  snapshot.source_endpoint = QLatin1String(platform_paths::open_time);
  if (snapshot.game_id.isEmpty()) {
    snapshot.message = QStringLiteral("缺少平台彩种 ID，不能读取当前期号。");
    return snapshot;
  }
  const PlatformOperationResult result = read_for_query(
      platform_paths::open_time, build_current_issue_payload(query.game_id), query, cancel);
  if (!result.success) {
    return rsa::failed(std::move(snapshot), result);
  }
  IssueSnapshotRequest parse;
  parse.platform_id = platform_id();
  parse.game_id = snapshot.game_id;
  parse.game_name = query.game_name;
  parse.source_endpoint = snapshot.source_endpoint;
  return parse_current_issue_snapshot(result.redacted_data, parse);
}

// Takes the same path as the issue read. The query's limit passes through build_open_logs_payload,
// where the default presses it into 1 to 30. A blank game id leaves source_endpoint unset, as no
// endpoint was asked.
PlatformDrawLogSnapshot RestSessionAdapter::get_recent_draw_logs(const PlatformGameQuery& query,
                                                                 const 取消令牌& cancel) const {
  PlatformDrawLogSnapshot snapshot;
  snapshot.platform_id = platform_id();
  snapshot.game_id = query.game_id.trimmed();
  snapshot.game_name = query.game_name;
  if (snapshot.game_id.isEmpty()) {
    snapshot.message = QStringLiteral("缺少平台彩种 ID，不能读取平台开奖日志。");
    return snapshot;
  }
  const PlatformOperationResult result =
      read_for_query(platform_paths::open_logs, build_open_logs_payload(query.game_id, query.limit),
                     query, cancel);
  if (!result.success) {
    snapshot.source_endpoint = QLatin1String(platform_paths::open_logs);
    return rsa::failed(std::move(snapshot), result);
  }
  DrawLogRequest parse;
  parse.platform_id = platform_id();
  parse.game_id = snapshot.game_id;
  parse.game_name = query.game_name;
  parse.source_endpoint = QLatin1String(platform_paths::open_logs);
  return parse_draw_log_snapshot(result.redacted_data, parse);
}

// Makes up to three reads, but only the first has to succeed. The account's mode and the base
// answer add payout ratios, and without them the catalog is still parsed, with ratio_key or
// base_payload left at its default. A blank game id is allowed here, unlike in the issue and draw
// reads.
PlatformRuleCatalogSnapshot RestSessionAdapter::get_rule_catalog(const PlatformGameQuery& query,
                                                                 const 取消令牌& cancel) const {
  PlatformRuleCatalogSnapshot snapshot;
  snapshot.platform_id = platform_id();
  snapshot.game_id = query.game_id.trimmed();
  const PlatformOperationResult result =
      read_for_query(platform_paths::rules, build_rules_payload(query.game_id), query, cancel);
  if (!result.success) {
    snapshot.message =
        !result.message.isEmpty() ? result.message : QStringLiteral("平台玩法规则读取失败。");
    return snapshot;
  }
  RuleCatalogRequest parse;
  parse.platform_id = platform_id();
  parse.game_id = snapshot.game_id;
  parse.source_endpoint = QLatin1String(platform_paths::rules);
  // The account's mode names the payout ratio; the base answer holds the ratio table.
  const PlatformOperationResult info =
      read_on_line(platform_paths::user_info, PlatformJson::object(), query.line_id,
                   query.timeout_seconds, cancel);
  if (info.success) {
    const PlatformJson data = payload_data(info.data);
    // value() throws on JSON that is no object, so another shape just leaves the ratio key unset.
    if (data.is_object()) {
      parse.ratio_key = json_value_text(data.value("mode", PlatformJson())).trimmed();
    }
  }
  const PlatformOperationResult base =
      read_on_line(platform_paths::app_base, PlatformJson::object(), query.line_id,
                   query.timeout_seconds, cancel);
  if (base.success) {
    parse.base_payload = base.redacted_data;
  }
  return parse_rule_catalog_snapshot(result.redacted_data, parse);
}

// Parses the plain data of the answer, so a redacted copy is asked for only on failure, where
// failed_order_query passes it on.
PlatformOrderQuerySnapshot RestSessionAdapter::query_orders(const PlatformOrderQuery& query,
                                                            const 取消令牌& cancel) const {
  PlatformReadonlyRequest request;
  request.endpoint = QLatin1String(platform_paths::bets);
  request.payload = build_order_query_payload(query);
  request.line_id = query.line_id;
  request.auth_token = query.auth_token;
  request.timeout_seconds = query.timeout_seconds;
  request.redacted_copy = ReadonlyRedactedCopy::OnFailure;  // the order list is parsed
  const PlatformOperationResult result = readonly_request(request, cancel);
  if (!result.success) {
    return failed_order_query(platform_id(), result);
  }
  return parse_order_query_snapshot(result.data, platform_id(),
                                    QLatin1String(platform_paths::bets));
}
