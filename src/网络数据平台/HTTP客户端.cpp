#include "网络数据平台/HTTP客户端.h"

#include "common/敏感信息脱敏.h"
#include "网络数据平台/请求地址.h"

#include <QUrl>
#include <QUrlQuery>

#include <curl/curl.h>
#include <libdeflate.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

void ensure_curl_initialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct transfer_state {
  const HTTP请求* request = nullptr;
  QByteArray body;
  HTTP头列表 headers;
  bool body_too_large = false;
  bool sink_refused = false;
  bool head_read = false;  // 只读前字节 reached
  CURL* handle = nullptr;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<transfer_state*>(user);
  const size_t bytes = size * count;
  if (state->request->正文接收) {
    curl_off_t total = -1;
    curl_easy_getinfo(state->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (!state->request->正文接收(data, bytes, total > 0 ? static_cast<qint64>(total) : 0)) {
      state->sink_refused = true;
      return 0;
    }
    return bytes;
  }
  if (const qint64 head = state->request->只读前字节; head > 0) {
    const qint64 room = head - state->body.size();
    state->body.append(data, static_cast<qsizetype>(std::min<qint64>(room, qint64(bytes))));
    if (state->body.size() >= head) {
      state->head_read = true;
      return 0;  // enough: ends the transfer
    }
    return bytes;
  }
  if (state->body.size() + static_cast<qint64>(bytes) > state->request->压缩正文上限字节) {
    state->body_too_large = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  state->body.append(data, static_cast<qsizetype>(bytes));
  return bytes;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<transfer_state*>(user);
  const size_t bytes = size * count;
  const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
  if (line.startsWith("HTTP/")) {
    state->headers.clear();  // a new response of a redirect chain
  } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
    state->headers.emplace_back(line.left(colon).trimmed().toLower(),
                                line.mid(colon + 1).trimmed());
  }
  return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* state = static_cast<transfer_state*>(user);
  const std::atomic<bool>* cancel = state->request->取消标志;
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

struct slist_deleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool contains(const QByteArray& text, const char* needle) {
  return text.toLower().contains(needle);
}

[[noreturn]] void raise_with_phrase(网络故障类别 kind, const char* phrase, const QString& generic) {
  throw 网络请求错误(kind,
                     QString::fromUtf8(phrase) + QStringLiteral(" (") + generic + QLatin1Char(')'));
}

// Reason texts are built from fixed phrases and libcurl's generic code text,
// never from its detail buffer, which names the host.
[[noreturn]] void raise_transfer_error(CURLcode code, CURL* handle, const QByteArray& detail,
                                       bool tls) {
  long os_errno = 0;
  curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &os_errno);
  const QString generic = QString::fromUtf8(curl_easy_strerror(code)).toLower();
  const bool reset = os_errno == ECONNRESET || contains(detail, "connection reset");
  const bool eof = contains(detail, "unexpected eof") || contains(detail, "eof occurred") ||
                   contains(detail, "syscall");
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      raise_with_phrase(网络故障类别::超时, "timed out", generic);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      raise_with_phrase(网络故障类别::名称解析, "name or service not known", generic);
    case CURLE_PEER_FAILED_VERIFICATION: {
      long verify = 0;
      curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verify);
      if (verify == X509_V_OK) {  // the chain was fine: the name was not
        raise_with_phrase(网络故障类别::证书失败, "certificate verify failed: hostname mismatch",
                          generic);
      }
      throw 网络请求错误(网络故障类别::证书失败,
                         QStringLiteral("certificate verify failed: ") +
                             QString::fromUtf8(X509_verify_cert_error_string(verify)).toLower());
    }
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
      raise_with_phrase(网络故障类别::证书失败, "certificate verify failed: trust store unusable",
                        generic);
    case CURLE_ABORTED_BY_CALLBACK:
      raise_with_phrase(网络故障类别::已取消, "cancelled", generic);
    case CURLE_COULDNT_CONNECT:
      raise_with_phrase(网络故障类别::连接失败,
                        os_errno == ECONNREFUSED ? "connection refused" : "could not connect",
                        generic);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      if (reset) {
        raise_with_phrase(网络故障类别::连接重置, "connection reset by peer", generic);
      }
      if (!tls && code == CURLE_GOT_NOTHING) {  // no TLS stream to break: the peer hung up
        raise_with_phrase(网络故障类别::连接重置, "connection closed without reply", generic);
      }
      if (eof || code == CURLE_GOT_NOTHING) {
        raise_with_phrase(网络故障类别::TLS中断,
                          code == CURLE_GOT_NOTHING ? "eof occurred in violation of protocol"
                                                    : "unexpected_eof while reading",
                          generic);
      }
      raise_with_phrase(网络故障类别::其他, "i/o failure", generic);
    default:
      break;
  }
  raise_with_phrase(网络故障类别::其他, "transfer failed", generic);
}

// The gzip trailer just read (CRC-32 and length modulo 4 GiB, little-endian)
// against the inflated body.
bool trailer_matches(const Bytef* after_trailer, const char* body, qint64 size) {
  const Bytef* trailer = after_trailer - 8;
  const auto word = [&](int at) {
    return static_cast<std::uint32_t>(trailer[at]) |
           (static_cast<std::uint32_t>(trailer[at + 1]) << 8) |
           (static_cast<std::uint32_t>(trailer[at + 2]) << 16) |
           (static_cast<std::uint32_t>(trailer[at + 3]) << 24);
  };
  const std::uint32_t crc = libdeflate_crc32(0, body, static_cast<std::size_t>(size));
  return word(0) == crc && word(4) == static_cast<std::uint32_t>(size & 0xffffffff);
}

// A gzip member inflated whole by libdeflate, about twice zlib's speed, into
// room its trailer's length names: none for anything it does not inflate
// there (which zlib then words). Taken only without a header CRC, which
// libdeflate skips unchecked, and for a length under the limit and under what
// the compressed bytes can inflate to (1032 to 1), so a false one costs no
// more. libdeflate also reads a few codes deflate reserves and zlib
// refuses; such a member is taken only when its CRC and length hold.
std::optional<QByteArray> inflate_whole_member(const QByteArray& input, qint64 limit) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.constData());
  if (input.size() < 18 || bytes[0] != 0x1f || bytes[1] != 0x8b || (bytes[3] & 0x02) != 0) {
    return std::nullopt;
  }
  const unsigned char* tail = bytes + input.size() - 4;
  const qint64 stated = static_cast<qint64>(tail[0]) | (static_cast<qint64>(tail[1]) << 8) |
                        (static_cast<qint64>(tail[2]) << 16) | (static_cast<qint64>(tail[3]) << 24);
  if (stated > limit || stated > qint64{1032} * input.size()) return std::nullopt;
  std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  if (!inflater) return std::nullopt;
  QByteArray output;
  // Spare room behind the body lets a JSON reader parse it in place.
  output.reserve(static_cast<qsizetype>(stated + 64));
  output.resize(static_cast<qsizetype>(stated));
  std::size_t used = 0, produced = 0;
  if (libdeflate_gzip_decompress_ex(inflater.get(), bytes, static_cast<std::size_t>(input.size()),
                                    output.data(), static_cast<std::size_t>(stated), &used,
                                    &produced) != LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }
  output.truncate(static_cast<qsizetype>(produced));  // less when more follows the member
  return output;
}

QByteArray inflate_gzip(const QByteArray& input, qint64 limit) {
  if (std::optional<QByteArray> whole = inflate_whole_member(input, limit)) {
    return *std::move(whole);
  }
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 32) != Z_OK) {  // gzip or zlib header
    throw 响应正文错误(响应正文错误::类型::解压失败, QStringLiteral("inflateInit2"));
  }
  std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&stream, &inflateEnd);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
  stream.avail_in = static_cast<uInt>(input.size());
  // A gzip member without a header check has its CRC and length checked
  // here, over the whole body at once, with a faster CRC than zlib's.
  const bool gzip = input.size() >= 4 && static_cast<unsigned char>(input[0]) == 0x1f &&
                    static_cast<unsigned char>(input[1]) == 0x8b;
  const bool own_check = gzip && (static_cast<unsigned char>(input[3]) & 0x02) == 0 &&
                         inflateValidate(&stream, 0) == Z_OK;
  // Inflated straight into the result. A gzip body ends with its length
  // (modulo 4 GiB): only a hint for the first size, so a false one costs at
  // most 16 MiB before the real output has to grow it.
  qint64 hint = 65536;
  if (input.size() >= 18 && gzip) {
    const auto* tail = reinterpret_cast<const unsigned char*>(input.constData() + input.size() - 4);
    const qint64 stated = static_cast<qint64>(tail[0]) | (static_cast<qint64>(tail[1]) << 8) |
                          (static_cast<qint64>(tail[2]) << 16) |
                          (static_cast<qint64>(tail[3]) << 24);
    hint = std::clamp<qint64>(stated + 1, hint, qint64{16} << 20);
  }
  QByteArray output;
  // Spare room behind the body lets a JSON reader parse it in place.
  output.reserve(static_cast<qsizetype>(std::min(hint, limit + 1) + 64));
  output.resize(static_cast<qsizetype>(std::min(hint, limit + 1)));
  qint64 produced = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (produced == output.size()) {
      if (produced > limit) {
        throw 响应正文错误(响应正文错误::类型::解压正文过大,
                           QStringLiteral("inflated body over limit"));
      }
      output.resize(static_cast<qsizetype>(std::min(produced * 2, limit + 1)));
    }
    const auto room = static_cast<uInt>(std::min<qint64>(output.size() - produced, 1 << 30));
    stream.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
    stream.avail_out = room;
    status = inflate(&stream, Z_NO_FLUSH);
    const qint64 step = room - stream.avail_out;
    if (status == Z_STREAM_END && own_check &&
        !trailer_matches(stream.next_in, output.constData(), produced + step)) {
      status = Z_DATA_ERROR;  // where zlib's own check would have stopped
    }
    if (status != Z_OK && status != Z_STREAM_END) {
      throw 响应正文错误(响应正文错误::类型::解压失败, QStringLiteral("gzip data corrupt"));
    }
    produced += step;
    if (produced > limit) {
      throw 响应正文错误(响应正文错误::类型::解压正文过大,
                         QStringLiteral("inflated body over limit"));
    }
    if (status == Z_OK && step == 0 && stream.avail_in == 0) {
      throw 响应正文错误(响应正文错误::类型::解压失败, QStringLiteral("gzip data truncated"));
    }
  }
  output.truncate(static_cast<qsizetype>(produced));
  return output;
}

void cancellable_sleep(double seconds, const std::atomic<bool>* cancel) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
  while (std::chrono::steady_clock::now() < end) {
    if (cancel != nullptr && cancel->load()) {
      throw 网络请求错误(网络故障类别::已取消, QStringLiteral("cancelled"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

网络请求错误::网络请求错误(网络故障类别 kind, const QString& reason)
    : 系统错误(reason), m_kind(kind), m_reason(reason) {}

bool 网络请求错误::可重试() const {
  // Decided on the kind libcurl's code gave, never on the reason's words.
  switch (m_kind) {
    case 网络故障类别::证书失败:
    case 网络故障类别::已取消:
    case 网络故障类别::不安全请求:
      return false;
    default:
      return true;
  }
}

响应正文错误::响应正文错误(类型 kind, const QString& reason) : 系统错误(reason), m_kind(kind) {}

namespace {

bool is_secret_name(const QString& name) {
  const QString lower = name.trimmed().toLower();
  for (const char* word : {"key", "token", "password", "passwd", "pwd", "secret", "authorization",
                           "cookie", "credential"}) {
    if (lower.contains(QLatin1String(word))) {
      return true;
    }
  }
  return false;
}

}  // namespace

QStringList HTTP请求::敏感信息() const {
  QStringList secrets;
  for (const auto& [name, value] : 请求头) {
    if (!is_secret_name(QString::fromLatin1(name))) {
      continue;
    }
    const QString text = QString::fromUtf8(value).trimmed();
    secrets << text;
    if (const qsizetype space = text.indexOf(QLatin1Char(' ')); space > 0) {
      secrets << text.mid(space + 1).trimmed();  // "Bearer x" -> "x"
    }
  }
  for (const auto& [name, value] : 查询参数) {
    if (is_secret_name(name)) {
      secrets << value;
    }
  }
  if (内容类型.toLower().startsWith("application/x-www-form-urlencoded")) {
    const QUrlQuery form(QString::fromUtf8(请求体));
    for (const auto& [name, value] : form.queryItems(QUrl::FullyDecoded)) {
      if (is_secret_name(name)) {
        secrets << value;
      }
    }
  }
  const QString address = 地址.trimmed();
  const QUrl url(address);
  secrets << address << url.host();
  if (url.port() > 0) {
    secrets << url.host() + QLatin1Char(':') + QString::number(url.port());
  }
  if (const std::optional<请求地址> parsed = 解析请求地址(address)) {
    secrets << parsed->主机 << parsed->规范文本;  // the host libcurl's messages would name
  }
  return secrets;
}

QString HTTP客户端::脱敏(const HTTP请求& request, const QString& text) {
  return 脱敏文本(text, request.敏感信息());
}

QByteArray HTTP响应::头(const QByteArray& lower_name) const {
  for (const auto& [name, value] : 响应头) {
    if (name == lower_name) {
      return value;
    }
  }
  return {};
}

// The connections of repeatable requests, shared by every transfer of the
// client; libcurl reuses one only when its TLS settings match the request's.
// Beside them the easy handles of finished transfers, reset and kept for the
// next: a new handle costs libcurl a multi handle and its wake-up socket pair
// on every request. A kept handle carries no options, connection or TLS
// session of its transfer into the next one.
struct HTTP客户端::连接池 {
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];
  std::mutex idle_mutex;
  std::vector<CURL*> idle;
  static constexpr std::size_t kIdleKept = 4;

  连接池() {
    share = curl_share_init();
    if (share == nullptr) return;  // every request then connects afresh
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~连接池() {
    // A handle still joined to the share would keep it from closing.
    for (CURL* handle : idle) curl_easy_cleanup(handle);
    if (share != nullptr) curl_share_cleanup(share);
  }
  连接池(const 连接池&) = delete;
  连接池& operator=(const 连接池&) = delete;

  CURL* take() {
    {
      std::lock_guard guard(idle_mutex);
      if (!idle.empty()) {
        CURL* handle = idle.back();
        idle.pop_back();
        return handle;
      }
    }
    return curl_easy_init();
  }
  void give_back(CURL* handle) {
    curl_easy_reset(handle);  // drops the request's options and its pointers
    {
      std::lock_guard guard(idle_mutex);
      if (idle.size() < kIdleKept) {
        idle.push_back(handle);
        return;
      }
    }
    curl_easy_cleanup(handle);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<连接池*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<连接池*>(user)->locks[data].unlock();
  }
};

HTTP客户端::HTTP客户端(TLS上下文指针 context)
    : m_context(context ? std::move(context) : std::make_shared<const TLS客户端上下文>()) {
  ensure_curl_initialised();
  m_pool = std::make_shared<连接池>();
}

QByteArray HTTP客户端::编码查询(const 查询参数列表& query) {
  QByteArray out;
  for (const auto& [key, value] : query) {
    if (!out.isEmpty()) {
      out += '&';
    }
    out += key.toUtf8().toPercentEncoding(" ").replace(' ', '+');
    out += '=';
    out += value.toUtf8().toPercentEncoding(" ").replace(' ', '+');
  }
  return out;
}

bool HTTP客户端::是否本机地址(const QString& url) {
  const std::optional<请求地址> address = 解析请求地址(url);
  return address && address->是否本机();
}

QByteArray HTTP客户端::解压gzip(const QByteArray& body, qint64 limit) {
  return inflate_gzip(body, limit);
}

HTTP响应 HTTP客户端::执行(const HTTP请求& request) const {
  QByteArray full = request.地址.trimmed().toUtf8();
  const QByteArray query = 编码查询(request.查询参数);
  if (!query.isEmpty()) {
    full += '?' + query;
  }
  // The rules and the connection share one parse: the handle decided on here
  // is the one libcurl connects with.
  地址句柄 parsed;
  const std::optional<请求地址> address = 解析请求地址(QString::fromUtf8(full), &parsed);
  if (!address) {
    throw 网络请求错误(网络故障类别::其他, QStringLiteral("unsupported url"));
  }
  switch (address->判定()) {
    case 地址判定::含用户信息:
      throw 网络请求错误(网络故障类别::不安全请求,
                         QStringLiteral("credentials in the address refused"));
    case 地址判定::明文非本机:
      throw 网络请求错误(网络故障类别::不安全请求,
                         request.携带凭证 ? QStringLiteral("credentials refused over plain http")
                                          : QStringLiteral("plain http refused to another host"));
    default:
      break;
  }
  const bool tls = address->是否HTTPS();

  curl_slist* raw_headers = nullptr;
  auto add_header = [&](const QByteArray& line) {
    raw_headers = curl_slist_append(raw_headers, line.constData());
  };
  for (const auto& [name, value] : request.请求头) {
    add_header(name + ": " + value);
  }
  if (request.接受压缩) {
    add_header("Accept-Encoding: gzip");
  }
  if (request.方法 == 请求方法::POST && !request.内容类型.isEmpty()) {
    add_header("Content-Type: " + request.内容类型);
  }
  add_header("Expect:");
  std::unique_ptr<curl_slist, slist_deleter> header_guard(raw_headers);

  struct handle_return {
    连接池* pool;
    void operator()(CURL* used) const { pool->give_back(used); }
  };
  // Declared after what it points to (the parsed address, the header list),
  // so it is reset before they go.
  const std::unique_ptr<CURL, handle_return> handle(m_pool->take(), handle_return{m_pool.get()});
  if (!handle) {
    throw 网络请求错误(网络故障类别::其他, QStringLiteral("curl_easy_init failed"));
  }
  CURL* curl = handle.get();
  transfer_state state;
  state.request = &request;
  state.handle = curl;

  char detail[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_CURLU, parsed.get());
  curl_easy_setopt(curl, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   request.仅HTTPS重定向 ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, raw_headers);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // libcurl resends a request whose reused connection died unanswered: only a
  // repeatable one may take a pooled connection. Any other connects afresh and
  // closes after, even on a kept handle whose own cache could hold one.
  const bool pooled = request.可重复发送 && m_pool->share != nullptr;
  curl_easy_setopt(curl, CURLOPT_SHARE, pooled ? m_pool->share : nullptr);
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, pooled ? 0L : 1L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, pooled ? 0L : 1L);
  // Each transfer negotiates TLS on its own, as on a new handle.
  curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  const long timeout_ms = std::max(1L, static_cast<long>(request.超时秒 * 1000.0));
  if (request.正文接收) {
    // A large download may take long; only a stalled one times out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeout_ms / 1000));
  } else {
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (!request.用户代理.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.用户代理.constData());
  }
  const bool follow = request.跟随重定向 && !request.携带凭证;
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.最大重定向次数));
  if (request.方法 == 请求方法::POST) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.请求体.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.请求体.size()));
  }

  // Verification is never switched off; with a shipped bundle only its roots count.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_blob blob{};
  if (!m_context->使用系统证书库()) {
    blob.data = const_cast<char*>(m_context->信任根证书PEM.constData());
    blob.len = static_cast<size_t>(m_context->信任根证书PEM.size());
    blob.flags = CURL_BLOB_NOCOPY;
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }

  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_WRITE_ERROR && state.sink_refused) {
    throw 网络请求错误(网络故障类别::其他, QStringLiteral("body refused by its receiver"));
  }
  if (code == CURLE_WRITE_ERROR && state.body_too_large) {
    throw 响应正文错误(响应正文错误::类型::压缩正文过大, QStringLiteral("body over limit"));
  }
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && state.head_read)) {
    raise_transfer_error(code, curl, QByteArray(detail), tls);
  }
  HTTP响应 response;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.状态码);
  response.响应头 = std::move(state.headers);
  const QByteArray encoding = response.头("content-encoding").trimmed().toLower();
  if ((encoding == "gzip" || encoding == "x-gzip") && !state.head_read) {
    response.正文 = inflate_gzip(state.body, request.解压正文上限字节);
    response.已解压 = true;
  } else {
    response.正文 = std::move(state.body);
    if (response.正文.size() > request.解压正文上限字节) {
      throw 响应正文错误(响应正文错误::类型::解压正文过大, QStringLiteral("body over limit"));
    }
  }
  return response;
}

HTTP响应 HTTP客户端::执行(const HTTP请求& request, const 重试策略& policy) const {
  const int attempts = std::max(1, policy.重试次数 + 1);
  for (int attempt = 1;; ++attempt) {
    try {
      return 执行(request);
    } catch (const 网络请求错误& error) {
      if (attempt >= attempts || !error.可重试()) {
        throw;
      }
    }
    cancellable_sleep(std::max(0.0, policy.重试间隔秒) * attempt, request.取消标志);
  }
}
