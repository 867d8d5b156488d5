#pragma once

#include "common/错误类型.h"
#include "网络数据平台/ssl_context_utils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The program's one HTTP client, on libcurl. TLS is always verified through
// the owner's context; gzip bodies are inflated here with size caps; requests
// that carry credentials go only over https (loopback excepted, for tests)
// and never follow redirects, so a key cannot leak to another host. Copies
// share the kept-alive connections; the last one closes them.

enum class 请求方法 { GET, POST };

using HTTP头列表 = std::vector<std::pair<QByteArray, QByteArray>>;
using 查询参数列表 = std::vector<std::pair<QString, QString>>;

struct HTTP请求 {
  请求方法 方法 = 请求方法::GET;
  QString 地址;           // scheme, host, optional port and path; no query
  查询参数列表 查询参数;  // form-encoded in this order ("" is still sent)
  HTTP头列表 请求头;
  QByteArray 请求体;    // POST only
  QByteArray 内容类型;  // POST only
  double 超时秒 = 10.0;
  bool 接受压缩 = true;   // sends "Accept-Encoding: gzip"
  bool 携带凭证 = false;  // some header is a secret: https only, no redirects
  bool 跟随重定向 = false;
  bool 仅HTTPS重定向 = false;  // a redirect may lead only to https
  int 最大重定向次数 = 5;
  qint64 压缩正文上限字节 = 32LL * 1024 * 1024;
  qint64 解压正文上限字节 = 128LL * 1024 * 1024;
  // Above 0: only the first bytes are read and the transfer ends there, still
  // an answer with its status (a line probe needs no more).
  qint64 只读前字节 = 0;
  QByteArray 用户代理;
  const std::atomic<bool>* 取消标志 = nullptr;  // set: the transfer aborts
  // A read the server may get twice: it goes over a connection this client
  // keeps alive, on which libcurl sends it again when that connection turns
  // out dead before any answer came. Every other request has a connection of
  // its own, closed after it, so a write leaves once.
  bool 可重复发送 = false;
  // Downloads: the body goes here piece by piece instead of into the
  // response (no size cap, no inflating), with the announced total size (0
  // when the server gives none); returning false aborts. 超时秒 is then the
  // time-out of the connection and of each wait for data, not of the whole
  // transfer.
  std::function<bool(const char* data, std::size_t size, qint64 total)> 正文接收;

  // What this request must never let reach a log, store or screen: the
  // values of credential headers (a bearer token also bare), of key, token,
  // password or secret fields in the query or a form body, the address and
  // its host.
  QStringList 敏感信息() const;
};

struct HTTP响应 {
  long 状态码 = 0;
  HTTP头列表 响应头;  // names lower-cased, in arrival order
  QByteArray 正文;    // inflated when the server sent gzip
  bool 已解压 = false;

  QByteArray 头(const QByteArray& lower_name) const;
  bool 是否错误状态() const { return 状态码 >= 400; }
};

// Why a request got no HTTP answer. The reason text never holds the address.
enum class 网络故障类别 {
  超时,
  TLS中断,   // the TLS stream ended unexpectedly
  证书失败,  // certificate or host name not verified
  连接重置,
  名称解析,
  连接失败,  // refused or unreachable
  已取消,
  不安全请求,  // credentials over plain http to another host
  其他,
};

class 网络请求错误 : public 系统错误 {
 public:
  网络请求错误(网络故障类别 kind, const QString& reason);
  网络故障类别 类别() const noexcept { return m_kind; }
  // Lower-case English phrases ("timed out", "connection reset", ...) that
  // callers may classify by; free of host names and addresses.
  const QString& 原因文本() const noexcept { return m_reason; }
  bool 可重试() const;

 private:
  网络故障类别 m_kind;
  QString m_reason;
};

// The answer came but its body is unusable (over a size cap, broken gzip).
class 响应正文错误 : public 系统错误 {
 public:
  enum class 类型 { 压缩正文过大, 解压正文过大, 解压失败 };
  响应正文错误(类型 kind, const QString& reason);
  类型 种类() const noexcept { return m_kind; }

 private:
  类型 m_kind;
};

struct 重试策略 {
  int 重试次数 = 0;
  double 重试间隔秒 = 0.6;  // attempt n waits n times this before the next
};

class HTTP客户端 {
 public:
  explicit HTTP客户端(TLS上下文指针 context = 共享内置CA证书SSL上下文());

  // One attempt. HTTP error statuses come back as responses; a failure to get
  // any answer raises 网络请求错误, an unusable body 响应正文错误.
  HTTP响应 执行(const HTTP请求& request) const;

  // Retries transient network failures (never HTTP statuses, never
  // certificate or host-name failures, never a cancelled request).
  HTTP响应 执行(const HTTP请求& request, const 重试策略& policy) const;

  const TLS客户端上下文& TLS上下文() const { return *m_context; }

  // The one redaction step for texts built from this request's answer or
  // failure (server messages, library errors): 脱敏文本 with its secrets.
  static QString 脱敏(const HTTP请求& request, const QString& text);

  // "a b&c" -> "a+b%26c": UTF-8 form encoding, keys in the given order.
  static QByteArray 编码查询(const 查询参数列表& query);
  static bool 是否本机地址(const QString& url);
  // Inflates a gzip (or zlib) body, failing past the limit or on broken data.
  static QByteArray 解压gzip(const QByteArray& body, qint64 limit);

 private:
  struct 连接池;
  TLS上下文指针 m_context;
  std::shared_ptr<连接池> m_pool;
};
