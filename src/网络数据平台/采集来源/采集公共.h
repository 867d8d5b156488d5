#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/数据模型.h"
#include "网络数据平台/采集异常.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string_view>

namespace simdjson::dom {
class element;
}  // namespace simdjson::dom

// What every public draw collector shares: the raw answer with its address,
// the request conventions and the small text rules of record building.

// A raw answer as read, before conversion, and the address that gave it.
struct 采集响应 {
  nlohmann::ordered_json 响应;
  QString 请求地址;
};

namespace 采集公共 {

using json = nlohmann::ordered_json;

inline constexpr const char* 浏览器用户代理 =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36 VelquaLotteryCollector/1.0";

// A browser-like GET: the browser user agent, the given Accept and
// Accept-Language, no caching, one connection per request, the Referer.
HTTP请求 浏览器GET(const QString& 地址, double 超时秒, const QByteArray& 接受类型,
                   const QByteArray& 接受语言, const QString& 来源页);

[[noreturn]] void 抛出(采集错误种类 种类, const QString& 提示);

// Draws read over plain http could be rewritten on the way: only https, or
// http to this machine (the loopback fakes); never user info in the address.
// Decided on libcurl's reading of the address (请求地址).
bool 是否允许地址(const QString& 地址);
// "配置缺失" before any request when the address is not allowed.
void 要求安全地址(const QString& 地址, const QString& 来源, const QStringList& 已知秘密 = {});

// One attempt through the program's HTTP client. A cancelled transfer ends the
// task (任务已取消); every other failure leaves as the client raised it.
HTTP响应 发送(const HTTP请求& 请求, const 取消令牌& 令牌);
// As 发送, with every failure but cancellation turned into a 采集异常.
HTTP响应 发送并转换(const HTTP请求& 请求, const 取消令牌& 令牌);
// As 发送, with statuses of 300 and above raised as HTTP状态错误.
HTTP响应 发送并检查状态(const HTTP请求& 请求, const 取消令牌& 令牌);

// The body in the charset its Content-Type declares, else UTF-8; bytes that
// do not decode are replaced.
QString 按声明字符集解码(const HTTP响应& 响应);

// The body as JSON; broken text raises the JSON library's parse error, which
// the conversion turns into "返回格式错误".
json 解析JSON(const QByteArray& 正文);

// A body parsed once for the collectors that read it straight into records:
// by the fast parser where it reads the body exactly as the full parse does
// (then the full value is built only if asked for), else by the full parse.
class JSON正文 {
 public:
  // Throws what 解析JSON throws.
  explicit JSON正文(const QByteArray& 正文);
  ~JSON正文();
  JSON正文(JSON正文&&) noexcept;
  JSON正文& operator=(JSON正文&&) noexcept;

  // The fast parser's root; null when only the full parse took the body.
  const simdjson::dom::element* 快速根() const;
  // The body the fast parser took (empty when it did not), and whether it
  // holds no backslash, so none of its strings needs an escape.
  std::string_view 原文() const;
  bool 无转义() const;
  // What 解析JSON gives for the body.
  const json& 值() const;
  json 取出值() &&;
  bool 是对象() const;
  bool 是数组() const;

 private:
  struct 内部;
  std::unique_ptr<内部> m;
};

// A raw answer parsed once, and the address that gave it.
struct 采集正文 {
  JSON正文 正文;
  QString 请求地址;
};

// The address with its form-encoded query, as the request sent it.
QString 完整地址(const HTTP请求& 请求);

// The value as text: strings as they are, numbers as written, else empty.
QString 成员文本(const json& 对象, const char* 键);
QString 值文本(const json& 值);
// The first non-empty member among the keys, trimmed.
QString 首个非空成员(const json& 对象, std::initializer_list<const char*> 键列表);
// The decimal digit characters of the text, in order.
QString 提取数字(const QString& 文本);
// The hash games' draw: the last `位数` decimal digits of the hash (letters
// ignored), joined by ","; no value with fewer digits.
std::optional<QString> 哈希末位号码(const QString& 哈希, int 位数);
// Digits joined by "," without blanks.
QString 逗号连接(QStringView 数字);
// Compact JSON text (common/json_compact.h): no blanks, non-ASCII as it is;
// byte for byte dump(-1) under the given handler for invalid UTF-8.
std::string 紧凑JSON文本(const json& 值,
                         json::error_handler_t 错误处理 = json::error_handler_t::strict);
QString 紧凑JSON(const json& 值);
// 紧凑JSON of the object {key: value, ...} with these members in this order
// (distinct keys), written without first copying the values into one.
QString 紧凑JSON对象(std::initializer_list<std::pair<const char*, const json*>> 成员);
int 限制条数(int 条数, int 最小, int 最大);
// toString("yyyy-MM-dd HH:mm:ss") of the value, written directly for the
// years 1 to 9999 (Qt's format parse is slow on a thousand records).
QString 标准时间文本(const QDateTime& 时间);
// toString("yyyyMMdd") of the day and toString("yyyyMMddHHmm") of the
// time, written directly for the years 1 to 9999.
QString 数字日期文本(const QDate& 日期);
QString 数字分钟文本(const QDateTime& 时间);

// "数据解析失败" with the prefix and the record's problems joined by "；".
void 校验记录(const 标准开奖记录& 记录, const QString& 问题前缀);

}  // namespace 采集公共
