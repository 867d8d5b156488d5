/*
 * Fetches draws from a JSON web API and turns them into checked records. Login gives a token, the
 * token gives the interface key, and that key goes into the draw queries as a parameter. Login,
 * key and game list use the main line alone, while draw reads fall back to the backup line. Latest
 * draws go from the raw body to records, trying a quick conversion first; draws of one date go
 * through parsed JSON, because the rows are filtered by date before conversion. Errors are masked
 * with the secret of the call before they leave.
 */
#include "网络数据平台/采集来源/多趣统计采集器.h"

#include "common/敏感信息脱敏.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/采集来源/多趣统计采集器_共用.h"
#include "网络数据平台/默认彩种配置.h"

#include <QRegularExpression>

#include <openssl/evp.h>

#include <algorithm>
#include <set>
#include <stdexcept>

using json = nlohmann::ordered_json;
using namespace 采集公共;
using namespace 多趣读取;

namespace 多趣读取 {

// Gives the first 8 bytes of the text's SHA-256 as 16 lowercase hex digits, so equal texts get
// equal ids. A byte 0xa3 is written as "a3", high half first.
std::string request_id_of_text(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // Fetched once: an implicit fetch looks the algorithm up on every call.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (sha256 == nullptr ||
      EVP_Digest(text.data(), text.size(), digest, &size, sha256, nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned int i = 0; i < 8; ++i) {
    id += kHex[digest[i] >> 4];
    id += kHex[digest[i] & 0xf];
  }
  return id;
}

多余数字 多余数字规则(const QString& code) {
  return code == QStringLiteral("pl3") ? 多余数字::取前三位 : 多余数字::拒绝;
}

// Says how many leading digits to keep, with 0 meaning the row must be refused. For a three-digit
// game under the first-three rule, 3 found digits stay 3, 5 become 3, and 4 give 0. Without a
// lottery configuration there is no length to check against, so the found count stands.
qsizetype kept_digits(qsizetype found, 多余数字 rule,
                      const std::optional<正式彩种配置项>& lottery) {
  if (!lottery || found == std::max(1, lottery->号码位数)) return found;
  return rule == 多余数字::取前三位 && found >= 5 ? 3 : 0;
}

}  // namespace 多趣读取

namespace {

// Blank values are left out so that masking is not handed an empty search text.
QStringList secrets_of(std::initializer_list<QString> values) {
  QStringList out;
  for (const QString& value : values) {
    if (!value.trimmed().isEmpty()) out.append(value.trimmed());
  }
  return out;
}

// Paths are appended with their own leading slash, so a line configured with one or more trailing
// slashes must lose them first.
QString 去掉末尾斜杠(QString line) {
  line = line.trimmed();
  while (line.endsWith(QLatin1Char('/'))) line.chop(1);
  return line;
}

// Every request of this API: JSON content type, credentials on board, so the
// client sends it over https only and never follows a redirect.
JSON正文 call_body(const QString& url, 请求方法 method, const 查询参数列表& query, const json* body,
                   const QByteArray& authorization, double timeout, const 取消令牌& token) {
  HTTP请求 request;
  request.方法 = method;
  request.地址 = url;
  request.查询参数 = query;
  request.超时秒 = timeout;
  request.携带凭证 = true;
  if (method == 请求方法::GET) {
    request.请求头.emplace_back("Content-Type", "application/json;charset=utf-8");
  } else {
    request.内容类型 = "application/json;charset=utf-8";
    // A POST without a body still sends an empty JSON object, to match the declared content type.
    request.请求体 = QByteArray::fromStdString(body != nullptr ? body->dump() : std::string("{}"));
  }
  if (!authorization.isEmpty()) {
    request.请求头.emplace_back("Authorization", authorization);
  }
  要求安全地址(url, QStringLiteral("多趣统计"));
  return JSON正文(发送并检查状态(request, token).正文);
}

json call(const QString& url, 请求方法 method, const 查询参数列表& query, const json* body,
          const QByteArray& authorization, double timeout, const 取消令牌& token) {
  return call_body(url, method, query, body, authorization, timeout, token).取出值();
}

// One date in a text: four digits, then two and two, each pair optionally
// after "-" or "/"; written "YYYY-MM-DD".
QString find_date(const QString& text) {
  // Both helpers check the end of the text themselves: the loop guarantees just eight characters
  // from i, and separators can stretch the pattern to ten.
  auto digit = [&](qsizetype i) {
    return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
  };
  auto sep = [&](qsizetype i) {
    return i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('/'));
  };
  // The first match from the left wins. An issue text such as "20240305121" therefore gives
  // "2024-03-05", and the period digits behind it are ignored.
  for (qsizetype i = 0; i + 8 <= text.size(); ++i) {
    if (!(digit(i) && digit(i + 1) && digit(i + 2) && digit(i + 3))) continue;
    qsizetype j = i + 4;
    if (sep(j)) ++j;
    if (!(digit(j) && digit(j + 1))) continue;
    const QString month = text.mid(j, 2);
    j += 2;
    if (sep(j)) ++j;
    if (!(digit(j) && digit(j + 1))) continue;
    return text.mid(i, 4) + QLatin1Char('-') + month + QLatin1Char('-') + text.mid(j, 2);
  }
  return {};
}

// The draw list of an answer: `data` as a list, or the first list inside a
// `data` object; object elements only, as pointers into the answer.
std::optional<std::vector<const json*>> draw_list(const json& answer) {
  // No value means the answer has no list at all, while an empty vector means a list without
  // objects. The pointers are valid only while the answer lives unchanged.
  if (!answer.is_object()) return std::nullopt;
  const auto data = answer.find("data");
  if (data == answer.end()) return std::nullopt;
  const json* list = nullptr;
  if (data->is_array()) {
    list = &*data;
  } else if (data->is_object()) {
    // Order matters: the first of these names that holds an array is taken, even an empty one.
    for (const char* key : {"list", "records", "rows", "items", "data", "result"}) {
      const auto it = data->find(key);
      if (it != data->end() && it->is_array()) {
        list = &*it;
        break;
      }
    }
  }
  if (list == nullptr) return std::nullopt;
  std::vector<const json*> out;
  out.reserve(list->size());
  for (const json& element : *list) {
    if (element.is_object()) out.push_back(&element);
  }
  return out;
}

struct filtered_answer {
  json answer;
  QString mismatch;  // empty: none
  bool has_draws = false;
};

// Keeps the draws of the requested date and reports when the source answered with something else.
// A row's date comes from the first of its three fields in which one can be read. In the result
// `data` becomes a flat list, a shape draw_list can read again.
filtered_answer filter_to_date(const json& answer, const QString& requested) {
  const auto draws = draw_list(answer);
  const QString target = find_date(requested);
  // Without a draw list or a readable target date nothing can be compared, so the answer goes back
  // unfiltered and without a mismatch.
  if (!draws || target.isEmpty()) {
    return {answer, {}, draws && !draws->empty()};
  }
  json kept = json::array();
  std::set<QString> other_dates;
  for (const json* draw_pointer : *draws) {
    const json& draw = *draw_pointer;
    QString date;
    for (const char* key : {"openTime", "betNo", "gmtBetNo"}) {
      date = find_date(成员文本(draw, key));
      if (!date.isEmpty()) break;
    }
    if (date == target) {
      kept.push_back(draw);
    } else if (!date.isEmpty()) {
      other_dates.insert(date);
    }
  }
  filtered_answer out{answer, {}, !kept.empty()};
  // Just the copy is changed here. The draw pointers refer to the caller's answer, so they remain
  // usable below.
  out.answer["data"] = std::move(kept);
  // Rows came back but none fits the date, which differs from a day without draws. One fitting row
  // is enough to avoid a mismatch; the other rows are then dropped quietly.
  if (!out.has_draws && !draws->empty()) {
    if (other_dates.empty()) {
      out.mismatch =
          QStringLiteral("目标日期=") + target + QStringLiteral("，但返回记录没有可核验日期");
    } else {
      // The set is sorted and the dates are in year-month-day form, so the three shown are the
      // earliest.
      QStringList first_three(other_dates.begin(), other_dates.end());
      out.mismatch = QStringLiteral("目标日期=") + target + QStringLiteral("，实际返回日期=") +
                     first_three.mid(0, 3).join(QLatin1Char(','));
    }
  }
  return out;
}

std::string request_id(const json& answer) { return request_id_of_text(紧凑JSON文本(answer)); }

// One draw of an answer, from its members' texts (`text(key)`, 成员文本's
// rule); a draw without its digits raises "数据解析失败".
template <typename Text>
标准开奖记录 draw_record(Text&& text, const QString& code, bool daily,
                         const std::optional<正式彩种配置项>& lottery, const QString& source) {
  const QString bet_no = text("betNo").trimmed();
  const QString gmt_bet_no = text("gmtBetNo").trimmed();
  // Daily games are numbered by gmtBetNo and the others by betNo. Each falls back to the other
  // field when its own is blank, and both raw texts are still stored in the record.
  const QString& first = daily ? gmt_bet_no : bet_no;
  const QString issue = first.isEmpty() ? (daily ? bet_no : gmt_bet_no) : first;
  // A time worked out from the issue takes precedence over the source's openTime, which is used
  // when the issue gives none.
  const auto shown = issue_sequence::daily_period_issue_to_display_datetime(code, issue);
  const QString open_time = shown ? 标准时间文本(*shown) : text("openTime");
  const QString raw = text("openNumber").trimmed();
  const QString digits = 提取数字(raw);
  if (digits.isEmpty()) {
    // A row without a single digit is not drawn yet (or broken): never an official record.
    抛出(采集错误种类::数据解析失败,
         QStringLiteral("开奖记录字段不完整：开奖号码没有数字：") + 脱敏文本(raw));
  }
  const qsizetype kept = kept_digits(digits.size(), 多余数字规则(code), lottery);
  if (kept == 0) {
    // The lottery is present here: without one kept_digits returns the found count, and the check
    // above has ruled out zero digits.
    抛出(采集错误种类::数据解析失败, lottery->彩种名称 + QStringLiteral("需要") +
                                         QString::number(std::max(1, lottery->号码位数)) +
                                         QStringLiteral("位开奖号码，但多趣返回") +
                                         QString::number(digits.size()) + QStringLiteral("位：") +
                                         脱敏文本(raw));
  }
  const QString numbers = 逗号连接(QStringView(digits).left(kept));
  标准开奖记录 record(code, issue, numbers, open_time, source, bet_no, gmt_bet_no,
                      text("block").trimmed(), text("hash").trimmed());
  return record;
}

}  // namespace

// Hides the value of a "key" parameter, whatever its letter case, and leaves the rest of the
// address as it was: "?code=x&KEY=abc#t" becomes "?code=x&KEY=***#t". A name without "=" has no
// value to hide.
QString 多趣统计采集器::脱敏地址(const QString& 地址) {
  const qsizetype mark = 地址.indexOf(QLatin1Char('?'));
  if (mark < 0) return 地址;
  qsizetype end = 地址.indexOf(QLatin1Char('#'), mark);
  if (end < 0) end = 地址.size();
  QStringList parts = 地址.mid(mark + 1, end - mark - 1).split(QLatin1Char('&'));
  for (QString& part : parts) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? part : part.left(eq);
    if (name.compare(QStringLiteral("key"), Qt::CaseInsensitive) == 0 && eq >= 0) {
      part = name + QStringLiteral("=***");
    }
  }
  return 地址.left(mark + 1) + parts.join(QLatin1Char('&')) + 地址.mid(end);
}

QString 多趣统计采集器::登录获取令牌(const QString& 用户名, const QString& 密码,
                                     const 取消令牌& 令牌) const {
  // Each of the two falls back to its environment variable separately, so a given user name can be
  // combined with a password from the environment.
  const QString user = 用户名.isEmpty() ? qEnvironmentVariable("DUOQU_USERNAME") : 用户名;
  const QString password = 密码.isEmpty() ? qEnvironmentVariable("DUOQU_PASSWORD") : 密码;
  if (user.trimmed().isEmpty() || password.isEmpty()) {
    抛出(
        采集错误种类::配置缺失,
        QStringLiteral("缺少多趣统计用户名或密码，请配置环境变量 DUOQU_USERNAME / DUOQU_PASSWORD"));
  }
  const QStringList secrets = secrets_of({password});
  json answer;
  try {
    const json body{{"username", user.toStdString()}, {"password", password.toStdString()}};
    answer = call(去掉末尾斜杠(m_config.主线路) + QStringLiteral("/public/auth"), 请求方法::POST,
                  {}, &body, {}, m_config.请求超时秒, 令牌);
  } catch (const 任务已取消&) {
    // Cancellation is passed on unchanged; the handler below would otherwise turn it into a
    // collection error.
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception(), 采集错误种类::未知异常, secrets);
  }
  const auto code = answer.is_object() ? answer.find("code") : answer.end();
  const QString token = 成员文本(answer, "data").trimmed();
  // The order protects the dereference: the member must exist and be a number before it is read. A
  // code sent as the text "200" counts as a failed login, and so does a success code without a
  // token.
  if (code == answer.end() || !code->is_number() || code->get<double>() != 200 || token.isEmpty()) {
    const QString message = 脱敏文本(成员文本(answer, "msg").trimmed(), secrets);
    抛出(采集错误种类::登录失败,
         QStringLiteral("多趣统计登录失败：") +
             (message.isEmpty() ? QStringLiteral("请检查账号密码") : message));
  }
  return token;
}

namespace {

bool code_is_200(const json& answer) {
  const auto code = answer.is_object() ? answer.find("code") : answer.end();
  return code != answer.end() && code->is_number() && code->get<double>() == 200;
}

}  // namespace

// Exchanges the login token, sent bare in the Authorization header, for the `sign_key` that the
// draw queries need. A refused token and an account without that member both end as 密钥失效.
QString 多趣统计采集器::获取接口密钥(const QString& 登录令牌, const 取消令牌& 令牌) const {
  const QStringList secrets = secrets_of({登录令牌});
  json answer;
  try {
    const json body = json::object();
    answer = call(去掉末尾斜杠(m_config.主线路) + QStringLiteral("/user/info"), 请求方法::POST, {},
                  &body, 登录令牌.trimmed().toUtf8(), m_config.请求超时秒, 令牌);
  } catch (const 任务已取消&) {
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception(), 采集错误种类::未知异常, secrets);
  }
  if (!code_is_200(answer)) {
    const QString message = 脱敏文本(成员文本(answer, "msg").trimmed(), secrets);
    抛出(采集错误种类::密钥失效, QStringLiteral("获取接口密钥失败：") +
                                     (message.isEmpty() ? QStringLiteral("请重新登录") : message));
  }
  const auto data = answer.find("data");
  const QString key = data == answer.end() ? QString() : 成员文本(*data, "sign_key").trimmed();
  if (key.isEmpty()) {
    抛出(采集错误种类::密钥失效, QStringLiteral("用户信息中没有 sign_key，请检查账号权限"));
  }
  return key;
}

json 多趣统计采集器::读取彩种列表(const 取消令牌& 令牌) const {
  json answer;
  try {
    const json body = json::object();
    answer = call(去掉末尾斜杠(m_config.主线路) + QStringLiteral("/game/list"), 请求方法::POST, {},
                  &body, {}, m_config.请求超时秒, 令牌);
  } catch (const 任务已取消&) {
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception());
  }
  if (!code_is_200(answer)) {
    const QString message = 脱敏文本(成员文本(answer, "msg").trimmed());
    抛出(采集错误种类::来源返回失败,
         QStringLiteral("读取彩种列表失败：") +
             (message.isEmpty() ? QStringLiteral("来源未返回成功状态") : message));
  }
  const auto data = answer.find("data");
  // A missing or null `data` counts as an empty list; other values are returned in the shape the
  // source gave them.
  return data == answer.end() || data->is_null() ? json::array() : *data;
}

采集响应 多趣统计采集器::read_both_lines(const 查询参数列表& query, const QString& key,
                                         const 取消令牌& token) const {
  采集正文 read = read_both_lines_body(query, key, token);
  return {std::move(read.正文).取出值(), std::move(read.请求地址)};
}

// Tries the main line, then the backup, and returns the first body that arrives with a good
// status. Parsing problems inside an accepted body do not lead to the backup line.
采集正文 多趣统计采集器::read_both_lines_body(const 查询参数列表& query, const QString& key,
                                              const 取消令牌& token) const {
  const QStringList secrets = secrets_of({key});
  std::vector<采集异常> failures;
  for (const QString& line : {m_config.主线路, m_config.备用线路}) {
    const QString url = 去掉末尾斜杠(line) + QStringLiteral("/data");
    // Built just to write out the full address for the result, whose key is then masked. The real
    // request is made in call_body.
    HTTP请求 shown;
    shown.地址 = url;
    shown.查询参数 = query;
    try {
      JSON正文 answer =
          call_body(url, 请求方法::GET, query, nullptr, {}, m_config.请求超时秒, token);
      return {std::move(answer), 脱敏地址(完整地址(shown))};
    } catch (const 任务已取消&) {
      throw;
    } catch (...) {
      failures.push_back(转换为采集异常(std::current_exception(), 采集错误种类::未知异常, secrets));
    }
  }
  // Reaching this point means both passes stored an error, since a pass otherwise returns or
  // rethrows. Indexes 0 and 1 are therefore the main and backup line, and the backup's error is
  // attached as the cause.
  throw 采集异常(合并线路错误类型(failures, true),
                 QStringLiteral("主线路和备用线路均不可用：主线路=") +
                     QString::fromUtf8(failures[0].what()) + QStringLiteral("；备用线路=") +
                     QString::fromUtf8(failures[1].what()),
                 std::make_exception_ptr(failures[1]));
}

namespace {

查询参数列表 latest_query(const QString& code, const QString& key, int count) {
  return {{QStringLiteral("code"), code.trimmed()},
          {QStringLiteral("limit"), QString::number(限制条数(count, 1, 30))},
          {QStringLiteral("key"), key}};
}

}  // namespace

采集响应 多趣统计采集器::读取最新开奖响应(const QString& 彩种代码, const QString& 接口密钥,
                                          int 条数, const 取消令牌& 令牌) const {
  return read_both_lines(latest_query(彩种代码, 接口密钥, 条数), 接口密钥, 令牌);
}

// Tries several ways of asking for one date, because a query may be answered with other days'
// draws. The first answer holding rows of that date wins. Failing that, a date mismatch is
// reported first, then an empty answer is returned, and last comes the final request error.
采集响应 多趣统计采集器::读取指定日期开奖响应(const QString& 彩种代码, const QString& 接口密钥,
                                              const QString& 日期, const 取消令牌& 令牌) const {
  const QString code = 彩种代码.trimmed();
  const QString date = 日期.trimmed();
  QStringList candidates;
  auto add_candidate = [&](const QString& value) {
    if (!value.isEmpty() && !candidates.contains(value)) candidates.append(value);
  };
  add_candidate(date);
  static const QRegularExpression dashed(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  static const QRegularExpression plain(QStringLiteral("^\\d{8}$"));
  // The date is asked for in both written forms, the caller's own first: "2024-03-05" adds
  // "20240305", and the other way round. Text in neither form is sent just as given.
  if (dashed.match(date).hasMatch()) {
    add_candidate(QString(date).remove(QLatin1Char('-')));
  } else if (plain.match(date).hasMatch()) {
    add_candidate(date.left(4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') +
                  date.mid(6));
  }
  std::vector<查询参数列表> sets;
  auto add_set = [&](查询参数列表 set) {
    if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(std::move(set));
  };
  const QString c = QStringLiteral("code"), k = QStringLiteral("key"), l = QStringLiteral("limit");
  // Each form gives four queries, so a full date leads to at most 8 sets and, with both lines
  // failing, 16 requests.
  for (const QString& value : candidates) {
    add_set(
        {{c, code}, {QStringLiteral("date"), value}, {l, QStringLiteral("300")}, {k, 接口密钥}});
    add_set(
        {{c, code}, {QStringLiteral("date"), value}, {l, QStringLiteral("1000")}, {k, 接口密钥}});
    add_set({{c, code}, {QStringLiteral("date"), value}, {k, 接口密钥}});
    add_set({{c, code}, {QStringLiteral("day"), value}, {l, QStringLiteral("300")}, {k, 接口密钥}});
  }
  // An empty date leaves no candidates. The single query made then is returned without date
  // filtering.
  if (sets.empty()) {
    return read_both_lines({{c, code}, {QStringLiteral("date"), date}, {k, 接口密钥}}, 接口密钥,
                           令牌);
  }
  QString first_mismatch;
  std::optional<采集响应> empty_answer;
  std::optional<采集异常> last_error;
  for (const 查询参数列表& set : sets) {
    采集响应 read;
    try {
      read = read_both_lines(set, 接口密钥, 令牌);
    } catch (const 采集异常& error) {
      last_error = error;
      continue;
    }
    filtered_answer filtered = filter_to_date(read.响应, date);
    if (filtered.has_draws) {
      return {std::move(filtered.answer), read.请求地址};
    }
    if (first_mismatch.isEmpty()) first_mismatch = filtered.mismatch;
    // The first empty answer is kept while the remaining queries still get their chance.
    if (!empty_answer) empty_answer = 采集响应{std::move(filtered.answer), read.请求地址};
  }
  if (!first_mismatch.isEmpty()) {
    抛出(采集错误种类::历史接口未生效,
         QStringLiteral("请求日期 ") + date +
             QStringLiteral("，但数据来源返回了其他日期的开奖记录。多趣历史日期参数可能未生效：") +
             first_mismatch);
  }
  if (empty_answer) return std::move(*empty_answer);
  // There was at least one set, and a pass that did not return left either an answer or an error.
  // With no answer kept, the error must be there.
  throw *last_error;
}

// Converts an answer in the source's order. It is strict: one row without digits, with a wrong
// digit count or failing the record check throws, and no records are returned for the whole
// answer.
std::vector<标准开奖记录> 多趣统计采集器::响应转记录(const QString& 彩种代码,
                                                     const json& 响应) const {
  const QString info = 成员文本(响应, "info").trimmed();
  if (info != k成功应答) {
    抛出(采集错误种类::来源返回失败, info.isEmpty()
                                         ? QStringLiteral("来源未返回成功状态")
                                         : QStringLiteral("读取开奖失败：") + 脱敏文本(info));
  }
  const auto draws = draw_list(响应);
  if (!draws || draws->empty()) {
    抛出(采集错误种类::空数据, QStringLiteral("数据来源返回成功，但没有开奖记录"));
  }
  const QString code = 彩种代码.trimmed();
  const bool daily = issue_sequence::is_daily_period_lottery_code(code);
  const auto lottery = 获取正式彩种配置(code);
  // The id comes from the compact text of the whole answer, so the records of one answer share it
  // and can be traced back to the same read.
  const std::string id = request_id(响应);
  const json id_value = id;
  std::vector<标准开奖记录> records;
  records.reserve(draws->size());
  for (const json* draw_pointer : *draws) {
    const json& draw = *draw_pointer;
    标准开奖记录 record = draw_record([&](const char* key) { return 成员文本(draw, key); }, code,
                                      daily, lottery, m_config.来源名称);
    record.来源载荷 = 紧凑JSON对象({{"请求编号", &id_value}, {"记录", &draw}});
    校验记录(record, QStringLiteral("开奖记录字段不完整："));
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<标准开奖记录> 多趣统计采集器::正文转记录(const QString& 彩种代码,
                                                     const JSON正文& 正文) const {
  // No value from the quick conversion means it does not handle this body; the full JSON path then
  // decides, including which error is raised.
  if (std::optional<std::vector<标准开奖记录>> records = 快速转记录(彩种代码, 正文)) {
    return std::move(*records);
  }
  return 响应转记录(彩种代码, 正文.值());
}

std::vector<标准开奖记录> 多趣统计采集器::读取最新开奖(const QString& 彩种代码,
                                                       const QString& 接口密钥, int 条数,
                                                       const 取消令牌& 令牌) const {
  // The unparsed body is requested here so that the quick conversion can be tried before a full
  // JSON value is built.
  const 采集正文 read =
      read_both_lines_body(latest_query(彩种代码, 接口密钥, 条数), 接口密钥, 令牌);
  return 正文转记录(彩种代码, read.正文);
}

std::vector<标准开奖记录> 多趣统计采集器::读取指定日期开奖(const QString& 彩种代码,
                                                           const QString& 接口密钥,
                                                           const QString& 日期,
                                                           const 取消令牌& 令牌) const {
  // The date filter has already produced a JSON value, so the conversion starts from that and not
  // from a body.
  return 响应转记录(彩种代码, 读取指定日期开奖响应(彩种代码, 接口密钥, 日期, 令牌).响应);
}
