/*
 * Sends the draw collectors' HTTP requests, parses the answers and turns JSON values, digits and
 * times into record text. 发送 makes the request for both 发送并转换 and 发送并检查状态, which differ in how
 * failures leave. 解析JSON and JSON正文 try the simdjson reader first and fall back to the full parse;
 * JSON正文 keeps the parsed tape and builds the full value only when asked. Tapes are recycled
 * through a thread-local slot, so what 快速根 returns may be used only while its body lives.
 */
#include "网络数据平台/采集来源/采集公共.h"

#include "common/json_compact.h"
#include "common/json_file.h"
#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/中央记录应答解析.h"
#include "网络数据平台/请求地址.h"

#include <QStringDecoder>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace 采集公共 {

HTTP请求 浏览器GET(const QString& 地址, double 超时秒, const QByteArray& 接受类型,
                   const QByteArray& 接受语言, const QString& 来源页) {
  HTTP请求 request;
  request.地址 = 地址;
  request.超时秒 = 超时秒;
  request.用户代理 = 浏览器用户代理;
  request.请求头 = {{"Accept", 接受类型},
                    {"Accept-Language", 接受语言},
                    {"Cache-Control", "no-cache"},
                    {"Connection", "close"},
                    {"Referer", 来源页.toUtf8()}};
  return request;
}

void 抛出(采集错误种类 种类, const QString& 提示) { throw 采集异常(种类, 提示); }

bool 是否允许地址(const QString& 地址) { return 是否可用请求地址(地址); }

void 要求安全地址(const QString& 地址, const QString& 来源, const QStringList& 已知秘密) {
  if (!是否允许地址(地址)) {
    // The message leaves with the exception, so the address passes through 脱敏文本 with the known
    // secrets first.
    抛出(采集错误种类::配置缺失,
         来源 + QStringLiteral("地址必须是 HTTPS 地址：") + 脱敏文本(地址, 已知秘密));
  }
}

HTTP响应 发送(const HTTP请求& 请求, const 取消令牌& 令牌) {
  if (令牌.已取消()) {
    throw 任务已取消();
  }
  // The client reads its root bundle here, on the worker thread, never in a constructor.
  const HTTP客户端 client(共享内置CA证书SSL上下文());
  HTTP请求 request = 请求;
  // The request is copied so the caller's stays unchanged while this one carries the token's flag
  // into the transfer.
  request.取消标志 = 令牌.标志();
  try {
    return client.执行(request);
  } catch (const 网络请求错误& error) {
    // The token is asked as well: a transfer that failed for another reason after the task was
    // cancelled still ends as a cancellation.
    if (error.类别() == 网络故障类别::已取消 || 令牌.已取消()) {
      throw 任务已取消();
    }
    throw;
  }
}

HTTP响应 发送并转换(const HTTP请求& 请求, const 取消令牌& 令牌) {
  try {
    return 发送(请求, 令牌);
  } catch (const 任务已取消&) {
    // Must stand before the catch-all, which would turn a cancellation into an ordinary collection
    // failure.
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception());
  }
}

HTTP响应 发送并检查状态(const HTTP请求& 请求, const 取消令牌& 令牌) {
  HTTP响应 response = 发送(请求, 令牌);
  // Redirect answers count as failures here too: 299 passes, 301 throws.
  if (response.状态码 >= 300) {
    throw HTTP状态错误(response.状态码);
  }
  return response;
}

QString 按声明字符集解码(const HTTP响应& response) {
  const QByteArray type = response.头("content-type").toLower();
  const qsizetype at = type.indexOf("charset=");
  if (at >= 0) {
    // Skips the 8 characters of "charset=", then cuts at the next parameter and drops quotes:
    // text/html; charset="gbk"; x=1 gives gbk. A name the decoder does not know falls through to
    // UTF-8.
    QByteArray charset = type.mid(at + 8);
    if (const qsizetype end = charset.indexOf(';'); end >= 0) {
      charset.truncate(end);
    }
    charset = charset.trimmed();
    charset.replace('"', "").replace('\'', "");
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid()) {
      return decoder.decode(response.正文);
    }
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  return utf8.decode(response.正文);
}

namespace {

json 完整解析(const QByteArray& 正文) {
  if (std::optional<json> parsed = json_file::parse(正文)) {
    return std::move(*parsed);
  }
  // json_file::parse reports failure as an empty optional; raising the library's own exception
  // type lets one handler serve both.
  throw json::parse_error::create(101, 0, "body is not valid JSON or nested too deeply", nullptr);
}

}  // namespace

json 解析JSON(const QByteArray& 正文) {
  // The fast reader takes what it reads exactly as the full parse; the rest
  // (and every failure text) is the full parse's.
  if (std::optional<json> fast = 快速JSON::解析(
          std::string_view(正文.constData(), static_cast<std::size_t>(正文.size())))) {
    return std::move(*fast);
  }
  return 完整解析(正文);
}

namespace {

// The tape of the last body read on this thread, kept for the next one: a
// thousand-draw answer's tape is large enough that a fresh one per read
// costs page faults.
thread_local std::unique_ptr<simdjson::dom::document> 备用文档;

}  // namespace

struct JSON正文::内部 {
  // Takes the parked document if there is one. With two bodies alive on a thread the second
  // allocates its own, and whichever is destroyed while the slot is empty refills it.
  内部() : 文档(备用文档 ? std::move(备用文档) : std::make_unique<simdjson::dom::document>()) {}
  ~内部() {
    if (!备用文档) 备用文档 = std::move(文档);
  }
  内部(const 内部&) = delete;
  内部& operator=(const 内部&) = delete;

  std::unique_ptr<simdjson::dom::document> 文档;
  std::optional<simdjson::dom::element> 根;
  // Filled at construction when the full parse took the body, otherwise by the first 值() call. At
  // least one of 根 and 值 is set once the constructor returns, and the accessors rely on that.
  mutable std::optional<json> 值;
  QByteArray 原文;
};

JSON正文::JSON正文(const QByteArray& 正文) : m(std::make_unique<内部>()) {
  const std::string_view text(正文.constData(), static_cast<std::size_t>(正文.size()));
  simdjson::dom::parser* parser = 快速JSON::线程解析器();
  if (parser != nullptr && !快速JSON::可能有负零(text)) {
    simdjson::dom::element root;
    if (parser->parse_into_document(*m->文档, text.data(), text.size()).get(root) ==
        simdjson::SUCCESS) {
      // The root points into the heap-held document, so moving the JSON正文 does not disturb it.
      m->根 = root;
      m->原文 = 正文;
      return;
    }
  }
  m->值 = 完整解析(正文);
}

// Defaulted here because 内部 is complete only in this file. A moved-from body has no 内部 left and
// may only be destroyed or assigned to.
JSON正文::~JSON正文() = default;
JSON正文::JSON正文(JSON正文&&) noexcept = default;
JSON正文& JSON正文::operator=(JSON正文&&) noexcept = default;

// Destroying the body can park its document for the next parse on the thread, which overwrites
// what this root refers to.
const simdjson::dom::element* JSON正文::快速根() const { return m->根 ? &*m->根 : nullptr; }

std::string_view JSON正文::原文() const {
  return {m->原文.constData(), static_cast<std::size_t>(m->原文.size())};
}

bool JSON正文::无转义() const {
  const auto size = static_cast<std::size_t>(m->原文.size());
  // The root is tested first: without it 原文 is empty and would look free of backslashes.
  return m->根 && std::memchr(m->原文.constData(), '\\', size) == nullptr;
}

const json& JSON正文::值() const {
  if (!m->值) {
    // The same conversion as 解析JSON's fast reader.
    m->值 = 快速JSON::从快速值(*m->根);
  }
  return *m->值;
}

json JSON正文::取出值() && {
  // Makes sure the value exists before it is moved out; afterwards the body holds only a
  // moved-from value.
  值();
  return std::move(*m->值);
}

bool JSON正文::是对象() const { return m->根 ? m->根->is_object() : m->值->is_object(); }

bool JSON正文::是数组() const { return m->根 ? m->根->is_array() : m->值->is_array(); }

QString 完整地址(const HTTP请求& 请求) {
  const QByteArray query = HTTP客户端::编码查询(请求.查询参数);
  return query.isEmpty() ? 请求.地址 : 请求.地址 + QLatin1Char('?') + QString::fromLatin1(query);
}

QString 值文本(const json& 值) {
  if (值.is_string()) {
    return QString::fromStdString(值.get_ref<const std::string&>());
  }
  // Must come before the integer test, which is also true for unsigned numbers:
  // 18446744073709551615 read as int64 would print as -1.
  if (值.is_number_unsigned()) {
    return QString::number(值.get<std::uint64_t>());  // dump()'s digits
  }
  if (值.is_number_integer()) {
    return QString::number(值.get<std::int64_t>());
  }
  if (值.is_number() || 值.is_boolean()) {
    return QString::fromStdString(值.dump());
  }
  return {};
}

QString 成员文本(const json& 对象, const char* 键) {
  if (!对象.is_object()) {
    return {};
  }
  const auto it = 对象.find(键);
  return it == 对象.end() ? QString() : 值文本(*it);
}

QString 首个非空成员(const json& 对象, std::initializer_list<const char*> 键列表) {
  for (const char* key : 键列表) {
    // Trimmed before the test, so a member of blanks only is passed over: {"a":" ","b":7} with
    // keys a, b gives "7".
    QString text = 成员文本(对象, key).trimmed();
    if (!text.isEmpty()) {
      return text;
    }
  }
  return {};
}

QString 提取数字(const QString& 文本) {
  QString digits;
  digits.reserve(文本.size());
  for (const QChar c : 文本) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits.append(c);
    }
  }
  return digits;
}

std::optional<QString> 哈希末位号码(const QString& 哈希, int 位数) {
  const QString digits = 提取数字(哈希);
  // A count below 1 is taken as 1. For "a1b2c3" and 2 the digits are "123" and the result is
  // "2,3".
  const int n = std::max(1, 位数);
  if (digits.size() < n) {
    return std::nullopt;
  }
  return 逗号连接(QStringView(digits).right(n));
}

QString 逗号连接(QStringView 数字) {
  QString out;
  out.reserve(数字.size() * 2);
  for (qsizetype i = 0; i < 数字.size(); ++i) {
    if (i > 0) {
      out.append(QLatin1Char(','));
    }
    out.append(数字[i]);
  }
  return out;
}

std::string 紧凑JSON文本(const json& 值, json::error_handler_t 错误处理) {
  std::string text;
  text.reserve(256);
  json_compact::append_value(text, 值, 错误处理);
  return text;
}

QString 紧凑JSON(const json& 值) {
  // The replace handler keeps invalid UTF-8 in a source's text from throwing here.
  return QString::fromStdString(紧凑JSON文本(值, json::error_handler_t::replace));
}

QString 紧凑JSON对象(std::initializer_list<std::pair<const char*, const json*>> 成员) {
  std::string text;
  text.reserve(256);
  text += '{';
  for (const auto& [key, value] : 成员) {
    // More than the opening brace means a member is already written. The value pointers are
    // dereferenced unchecked, so none may be null.
    if (text.size() > 1) {
      text += ',';
    }
    json_compact::append_text(text, std::string_view(key));
    text += ':';
    json_compact::append_value(text, *value);
  }
  text += '}';
  return QString::fromStdString(text);
}

// 最小 must not exceed 最大; std::clamp is undefined otherwise.
int 限制条数(int 条数, int 最小, int 最大) { return std::clamp(条数, 最小, 最大); }

namespace {

// 数字字段 gives the year four places, and a year of 10000 would lose its first digit there.
bool 四位年份(const QDate& date) {
  return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

// The fields of a time as zero-padded digits at their places: {place, value, width}.
QString 数字字段(char16_t* text, qsizetype size, std::initializer_list<std::array<int, 3>> fields) {
  for (const auto& [at, number, width] : fields) {
    int value = number;
    // Fills from the last place backwards, so 7 at width 2 becomes "07"; digits beyond the width
    // are dropped.
    for (int i = width - 1; i >= 0; --i, value /= 10) {
      text[at + i] = static_cast<char16_t>(u'0' + value % 10);
    }
  }
  return QString::fromUtf16(text, size);
}

}  // namespace

QString 标准时间文本(const QDateTime& 时间) { return 时钟::日期时间文本(时间, u' '); }

QString 数字日期文本(const QDate& 日期) {
  if (!四位年份(日期)) {
    return 日期.toString(QStringLiteral("yyyyMMdd"));
  }
  // No terminator is stored, as the size is passed along. The fields must cover all 8 places:
  // 2024-06-07 gives 20240607.
  char16_t text[8];
  return 数字字段(text, 8, {{0, 日期.year(), 4}, {4, 日期.month(), 2}, {6, 日期.day(), 2}});
}

QString 数字分钟文本(const QDateTime& 时间) {
  const QDate date = 时间.date();
  const QTime clock = 时间.time();
  if (!四位年份(date) || !clock.isValid()) {
    return 时间.toString(QStringLiteral("yyyyMMddHHmm"));
  }
  char16_t text[12];
  // Seconds are cut off, not rounded: 2024-06-07 21:15:40 gives 202406072115.
  return 数字字段(text, 12,
                  {{0, date.year(), 4},
                   {4, date.month(), 2},
                   {6, date.day(), 2},
                   {8, clock.hour(), 2},
                   {10, clock.minute(), 2}});
}

void 校验记录(const 标准开奖记录& 记录, const QString& 问题前缀) {
  const QStringList problems = 记录.校验();
  if (!problems.isEmpty()) {
    抛出(采集错误种类::数据解析失败, 问题前缀 + problems.join(QStringLiteral("；")));
  }
}

}  // namespace 采集公共
