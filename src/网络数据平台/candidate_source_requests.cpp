/*
 * Sends the HTTP requests behind the candidate checks and turns the answers into JSON, text and
 * times. A read or post builds a request, send adds a key where the address allows one, and the
 * body is then parsed or decoded. Transport errors, statuses from 300 up and bad JSON leave as
 * 候选来源验收错误, while cancellation passes through unchanged. The pool calls run that path against one
 * address after another until one succeeds. The time helpers turn draw times, epoch values and
 * answer fields into epoch milliseconds or display text. No state is kept between calls: API keys
 * are read from the environment at each use.
 */
#include "网络数据平台/candidate_source_requests.h"

#include "common/json_file.h"
#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/采集来源/采集公共.h"

#include <QTimeZone>
#include <QUrl>

#include <algorithm>

namespace 候选来源请求 {

namespace {

using Validator = CandidateSourceValidator;

constexpr const char* kJsonAccept = "application/json,text/plain,*/*";
constexpr const char* kTextAccept =
    "text/html,application/xhtml+xml,application/xml;q=0.9,text/plain;q=0.8,*/*;q=0.7";
constexpr const char* kLanguage = "zh-CN,zh;q=0.9,en;q=0.7";

// libcurl keeps no reason phrase, so the usual ones are named here; callers
// recognise rate limiting by "HTTP Error 429" and "Too Many Requests".
QString reason_phrase(long status) {
  switch (status) {
    case 301:
      return QStringLiteral("Moved Permanently");
    case 302:
      return QStringLiteral("Found");
    case 304:
      return QStringLiteral("Not Modified");
    case 400:
      return QStringLiteral("Bad Request");
    case 401:
      return QStringLiteral("Unauthorized");
    case 403:
      return QStringLiteral("Forbidden");
    case 404:
      return QStringLiteral("Not Found");
    case 405:
      return QStringLiteral("Method Not Allowed");
    case 406:
      return QStringLiteral("Not Acceptable");
    case 408:
      return QStringLiteral("Request Timeout");
    case 429:
      return QStringLiteral("Too Many Requests");
    case 500:
      return QStringLiteral("Internal Server Error");
    case 502:
      return QStringLiteral("Bad Gateway");
    case 503:
      return QStringLiteral("Service Unavailable");
    case 504:
      return QStringLiteral("Gateway Timeout");
    default:
      return QStringLiteral("Error");
  }
}

// An unset variable and one holding only blanks both come back empty, so callers need a single
// isEmpty test.
QString env_trimmed(const char* name) { return qEnvironmentVariable(name).trimmed(); }

// The key this address may carry; texts built from any answer are cleaned
// of every configured key (清洗).
void attach_key(HTTP请求& request) {
  QString key;
  switch (波场密钥类别判断(request.地址)) {
    case 波场密钥类别::TronGrid:
      key = env_trimmed("VELQUA_TRONGRID_API_KEY");
      // The second name counts only when the first is unset or blank.
      if (key.isEmpty()) key = env_trimmed("VELQUA_TRON_GRID_API_KEY");
      break;
    case 波场密钥类别::Tronscan:
      key = env_trimmed("VELQUA_TRONSCAN_API_KEY");
      break;
    case 波场密钥类别::无:
      return;
  }
  // Without a configured key the request still goes out, just without the header.
  if (key.isEmpty()) return;
  request.请求头.emplace_back("TRON-PRO-API-KEY", key.toUtf8());
  request.携带凭证 = true;  // https only, no redirects
}

HTTP请求 make_request(const QString& url, 请求方法 method, const char* accept,
                      const 请求设置& settings) {
  HTTP请求 request;
  request.方法 = method;
  request.地址 = url;
  // Zero, negative and sub-second timeouts are raised to one second: 0.2 becomes 1.0, 20.0 stays.
  request.超时秒 = std::max(1.0, settings.超时秒);
  request.用户代理 = Validator::USER_AGENT;
  request.请求头 = {{"Accept", accept}, {"Accept-Language", kLanguage}};
  return request;
}

// Takes the request by value because attach_key changes it, and returns the body for statuses
// below 300 only.
QByteArray send(HTTP请求 request, const 请求设置& settings) {
  attach_key(request);
  const 取消令牌& token = settings.令牌 != nullptr ? *settings.令牌 : 取消令牌::永不取消();
  HTTP响应 response;
  try {
    response = 采集公共::发送(request, token);
  } catch (const 任务已取消&) {
    // Cancellation keeps its own type; turned into 候选来源验收错误 it would make over_pool go on to the
    // next address.
    throw;
  } catch (const 系统错误& error) {
    // The change of type is what lets over_pool move on, and the text is redacted before it
    // becomes the failure.
    失败(清洗(error.消息()));
  }
  // A redirect that arrives here is a failure too: 302 gives "HTTP Error 302: Found". The body of
  // a refused answer is dropped.
  if (response.状态码 >= 300) {
    失败(QStringLiteral("HTTP Error %1: %2")
             .arg(response.状态码)
             .arg(reason_phrase(response.状态码)));
  }
  return response.正文;
}

json parse(const QByteArray& body) {
  // The one JSON entry: it refuses input nested past any real answer.
  if (std::optional<json> parsed = json_file::parse(body)) {
    return std::move(*parsed);
  }
  // Raising here means that a pool member answering 200 with an HTML page is passed over like one
  // that is down.
  失败(QStringLiteral("返回内容不是合法 JSON"));
}

// Exactly one slash joins the two parts: both "/wallet/x" and "wallet/x" become base +
// "/wallet/x". The base must come without a trailing slash, as 合并线路 leaves it.
QString join_path(const QString& base, const QString& path) {
  QString tail = path;
  while (tail.startsWith(QLatin1Char('/'))) tail.remove(0, 1);
  return base + QLatin1Char('/') + tail;
}

// Tries the addresses in pool order and returns the first success, so the order is the preference.
// Only 候选来源验收错误 moves on to the next address; other exceptions leave at once.
template <typename Attempt>
线路应答 over_pool(const QStringList& pool, const QString& empty_text, Attempt attempt) {
  // With no attempt made, last would stay null, and rethrowing a null exception_ptr is undefined.
  if (pool.isEmpty()) 失败(empty_text);
  std::exception_ptr last;
  for (const QString& address : pool) {
    try {
      return attempt(address);
    } catch (const 任务已取消&) {
      throw;
    } catch (const 候选来源验收错误&) {
      // Each failure replaces the one before, so of three failing addresses the third one's error
      // is raised.
      last = std::current_exception();
    }
  }
  std::rethrow_exception(last);
}

// A fixed offset keeps the result independent of the machine's own time zone.
QDateTime beijing(const QDate& date, const QTime& time) {
  return QDateTime(date, time, QTimeZone(时钟::北京时区偏移秒));
}

// Eighteen digits always fit a signed 64-bit integer, whose maximum has nineteen, so the
// conversion can't overflow. Signs, inner blanks and non-ASCII digits give no value.
std::optional<qint64> digits_value(const QString& text) {
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  return text.toLongLong();
}

// Seconds are scaled to milliseconds first: 1700000000 gives "2023-11-14 22:13:20".
QString utc_text_of(qint64 value, bool milliseconds) {
  const qint64 ms = milliseconds ? value : value * 1000;
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

// Being declared [[noreturn]], it may end a function that owes a value, as in parse.
void 失败(const QString& 文本) { throw 候选来源验收错误(文本); }

QString 清洗(const QString& 文本) {
  QStringList keys;
  for (const char* name :
       {"VELQUA_TRONGRID_API_KEY", "VELQUA_TRON_GRID_API_KEY", "VELQUA_TRONSCAN_API_KEY"}) {
    const QString key = env_trimmed(name);
    // Blank variables are left out so that no empty string is handed on as a key to redact.
    if (!key.isEmpty()) keys.append(key);
  }
  return 脱敏文本(文本, keys);
}

// The other fields keep their defaults, so needs_mapping_confirmation stays true until a caller
// changes it.
CandidateSourceValidationResult 候选结果(const QString& 彩种代码, const QString& 来源名称,
                                         候选验收状态 状态) {
  CandidateSourceValidationResult result;
  result.lottery_code = 彩种代码;
  result.source_name = 来源名称;
  result.status = 状态;
  return result;
}

void 设置材料(CandidateSourceValidationResult& 结果, const QString& 期号,
              const QStringList& 原始号码, const QString& 原始时间, const QString& 说明,
              const QString& 请求地址) {
  结果.issue = 期号;
  结果.raw_numbers = 原始号码;
  结果.raw_time = 原始时间;
  结果.detail = 说明;
  结果.request_url = 请求地址;
}

json JSON读取(const QString& 地址, const 查询参数列表& 查询, const 请求设置& 设置) {
  HTTP请求 request = make_request(地址, 请求方法::GET, kJsonAccept, 设置);
  request.查询参数 = 查询;
  return parse(send(std::move(request), 设置));
}

QString 文本读取(const QString& 地址, const 请求设置& 设置) {
  // The body is read as UTF-8 whatever charset the answer declares; invalid bytes turn into
  // replacement characters.
  return QString::fromUtf8(send(make_request(地址, 请求方法::GET, kTextAccept, 设置), 设置));
}

json JSON提交(const QString& 地址, const json& 请求体, const 请求设置& 设置) {
  HTTP请求 request = make_request(地址, 请求方法::POST, kJsonAccept, 设置);
  request.内容类型 = "application/json";
  // Compact output with non-ASCII text kept as UTF-8 rather than escaped; dump throws if a string
  // in the body isn't valid UTF-8.
  request.请求体 = QByteArray::fromStdString(请求体.dump(-1, ' ', false));
  return parse(send(std::move(request), 设置));
}

json JSON_RPC(const QString& 地址, const QString& 方法, const json& 参数, const 请求设置& 设置) {
  HTTP请求 request = make_request(地址, 请求方法::POST, "application/json", 设置);
  request.内容类型 = "application/json";
  // The id can be constant because each call sends one request and reads its answer directly; the
  // id in the answer isn't compared.
  const json body{{"jsonrpc", "2.0"}, {"id", 1}, {"method", 方法.toStdString()}, {"params", 参数}};
  request.请求体 = QByteArray::fromStdString(body.dump(-1, ' ', false));
  json answer = parse(send(std::move(request), 设置));
  if (!answer.is_object()) 失败(QStringLiteral("JSON-RPC 响应不是对象"));
  const auto error = answer.find("error");
  if (error != answer.end() && !error->is_null() && !(error->is_string() && error->empty()) &&
      !(error->is_object() && error->empty()) && !(error->is_boolean() && !error->get<bool>())) {
    // An error that isn't plain text is written out whole as compact JSON, so its code and message
    // both reach the failure text.
    const QString text = error->is_string() ? 文本值(*error) : 采集公共::紧凑JSON(*error);
    失败(QStringLiteral("JSON-RPC 返回错误：") + 清洗(text));
  }
  // The whole answer is returned; whether "result" exists is for the caller to check.
  return answer;
}

// Parsing happens inside the attempt, so an address that answers with something other than JSON is
// skipped as well. The returned address includes the path.
线路应答 波场GET(const QStringList& 线路池, const QString& 路径, const 请求设置& 设置) {
  return over_pool(线路池, QStringLiteral("TRON FullNode 线路池为空"), [&](const QString& base) {
    const QString url = join_path(base, 路径);
    return 线路应答{url, JSON读取(url, {}, 设置)};
  });
}

线路应答 波场POST(const QStringList& 线路池, const QString& 路径, const json& 请求体,
                  const 请求设置& 设置) {
  return over_pool(线路池, QStringLiteral("TRON FullNode 线路池为空"), [&](const QString& base) {
    const QString url = join_path(base, 路径);
    return 线路应答{url, JSON提交(url, 请求体, 设置)};
  });
}

// Pool entries are complete RPC addresses, so no path is joined on. An answer carrying a JSON-RPC
// error counts as that address failing, and the next one is asked.
线路应答 BNB_RPC(const QStringList& 线路池, const QString& 方法, const json& 参数,
                 const 请求设置& 设置) {
  return over_pool(线路池, QStringLiteral("BNB Chain RPC 线路池为空"), [&](const QString& url) {
    return 线路应答{url, JSON_RPC(url, 方法, 参数, 设置)};
  });
}

// The environment's addresses are put ahead of the defaults, not in place of them, and so are
// tried first. "a/; b,a" with defaults b and c gives a, b, c.
QStringList 合并线路(const QString& 环境值, const QStringList& 默认线路) {
  QStringList out;
  auto add = [&](QString address) {
    address = address.trimmed();
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    if (!address.isEmpty() && !out.contains(address)) out.append(address);
  };
  // Works on a copy because replace changes the string in place.
  for (const QString& part :
       QString(环境值).replace(QLatin1Char(';'), QLatin1Char(',')).split(QLatin1Char(','))) {
    add(part);
  }
  for (const QString& address : 默认线路) add(address);
  return out;
}

std::optional<qint64> 目标时间毫秒(const QString& 彩种代码, const QString& 开奖时间,
                                   const QString& 期号, int 秒) {
  // An out-of-range second would make the QTime invalid, so 75 becomes 59.
  const int second = std::clamp(秒, 0, 59);
  if (const auto shown =
          issue_sequence::daily_period_issue_to_display_datetime(彩种代码, 期号.trimmed())) {
    // Changes the clock reading, not the instant; the hour and minute taken next must be
    // Beijing's.
    const QDateTime local = shown->toOffsetFromUtc(时钟::北京时区偏移秒);
    const QTime t = local.time();
    return beijing(local.date(), QTime(t.hour(), t.minute(), second)).toMSecsSinceEpoch();
  }
  // Nineteen characters hold "yyyy-MM-dd HH:mm:ss"; a fraction or zone suffix behind them is cut
  // off, and the rest counts as Beijing time.
  const QString text = 开奖时间.trimmed().left(19);
  if (text.isEmpty()) return std::nullopt;
  QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
  // No value rather than an error: validate_tron_block then reads the newest block instead.
  if (!parsed.isValid()) return std::nullopt;
  const QTime t = parsed.time();
  return beijing(parsed.date(), QTime(t.hour(), t.minute(), second)).toMSecsSinceEpoch();
}

QString 北京时间文本(qint64 毫秒) {
  return QDateTime::fromMSecsSinceEpoch(毫秒, QTimeZone(时钟::北京时区偏移秒))
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString UTC时间文本(const json& 值) {
  if (值.is_number()) {
    const double number = 值.get<double>();
    // Checked before the cast, since converting a double beyond the range of qint64 is undefined.
    if (number < 0 || number > 9.0e15) return {};
    const auto value = static_cast<qint64>(number);
    // Ten billion seconds lies in the year 2286, while present-day milliseconds have thirteen
    // digits, so the two units don't meet.
    return utc_text_of(value, value > 10000000000LL);
  }
  if (!值.is_string()) return {};
  const QString text = 文本值(值).trimmed();
  if (const auto value = digits_value(text)) return utc_text_of(*value, *value > 10000000000LL);
  if (text.isEmpty()) return {};
  // Digits that digits_value refused, such as twenty in a row, must not pass as a time text.
  // "2024-01-02T03:04:05Z" does pass, as "2024-01-02T03:04:05".
  bool all_digits = true;
  for (const QChar c : text) all_digits = all_digits && c.isDigit();
  return all_digits ? QString() : text.left(19);
}

// The value is always taken as seconds, with no guess at milliseconds: "0x6553f100" is 1700000000
// and gives "2023-11-14 22:13:20".
QString RPC时间UTC文本(const QString& 值) {
  const QString text = 值.trimmed();
  bool ok = false;
  qint64 seconds = 0;
  if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    seconds = text.mid(2).toLongLong(&ok, 16);
  } else {
    seconds = text.toLongLong(&ok, 10);
  }
  // The upper limit keeps the later multiplication by 1000 within 64 bits.
  if (!ok || seconds < 0 || seconds > 9000000000000LL) return {};
  return utc_text_of(seconds, false);
}

std::optional<qint64> 整数值(const json& 值) {
  if (值.is_number_integer()) return 值.get<qint64>();
  if (值.is_number_float()) return static_cast<qint64>(值.get<double>());
  if (!值.is_string()) return std::nullopt;
  const QString text = 文本值(值).trimmed();
  if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    bool ok = false;
    const qint64 value = text.mid(2).toLongLong(&ok, 16);
    return ok ? std::optional<qint64>(value) : std::nullopt;
  }
  // Decimal text may carry no sign: "-5" gives no value, although the JSON number -5 does.
  return digits_value(text);
}

// A missing key, a non-object and an explicit null all give null, so calls can be nested without
// checks, as read_block does. The value is a copy and outlives the answer.
json 成员(const json& 对象, const char* 键) {
  if (!对象.is_object()) return nullptr;
  const auto it = 对象.find(键);
  return it == 对象.end() ? json(nullptr) : *it;
}

QString 文本值(const json& 值) { return 采集公共::值文本(值); }

}  // namespace 候选来源请求

波场密钥类别 波场密钥类别判断(const QString& 地址) {
  // The parsed host is compared, not the raw text, so a service name in a path or query earns no
  // key.
  const QUrl url(地址.trimmed());
  if (!url.isValid() || url.scheme().toLower() != QStringLiteral("https")) {
    return 波场密钥类别::无;
  }
  const QString host = url.host().toLower();
  auto within = [&](const char* domain) {
    const QString d = QString::fromLatin1(domain);
    // The leading dot lets "api.trongrid.io" match but not "nottrongrid.io".
    return host == d || host.endsWith(QLatin1Char('.') + d);
  };
  if (within("trongrid.io")) return 波场密钥类别::TronGrid;
  if (within("tronscanapi.com") || within("tronscan.org")) return 波场密钥类别::Tronscan;
  return 波场密钥类别::无;
}
