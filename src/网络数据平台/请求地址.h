#pragma once

#include <QString>

#include <memory>
#include <optional>

struct Curl_URL;  // libcurl's parsed URL (CURLU)

// The one reading of an address that every rule about it uses: libcurl's
// own URL parser, the same parse the HTTP client hands to the connection.
// Another parser (QUrl, a regular expression) may see a different host in
// the same text ("127.0.0B1" is 127.0.0.1 to one and a DNS name to libcurl),
// so no rule about scheme, host or loopback is decided anywhere else.

// Whether an address may be asked at all.
enum class 地址判定 {
  可用,        // https, or plain http to this machine
  无效,        // libcurl does not read it as a URL
  协议不支持,  // neither http nor https
  明文非本机,  // plain http to another host
  含用户信息,  // "user:pass@" in the address: libcurl would send it as Basic auth
};

struct 请求地址 {
  QString 协议;  // "http" or "https" (lower case)
  // The host as libcurl connects to it: IPv4 forms normalised
  // ("0x7f.1" -> "127.0.0.1"), IPv6 in brackets ("[::1]").
  QString 主机;
  bool 含用户信息 = false;
  QString 规范文本;  // the whole address as libcurl requests it

  bool 是否HTTPS() const { return 协议 == QStringLiteral("https"); }
  // 127.0.0.0/8, [::1] or "localhost", on libcurl's reading only.
  bool 是否本机() const;
  地址判定 判定() const;
};

struct 地址句柄释放 {
  void operator()(Curl_URL* handle) const;
};
using 地址句柄 = std::unique_ptr<Curl_URL, 地址句柄释放>;

// libcurl's reading of `文本` (trimmed); none when it is not an http or https
// URL libcurl accepts. With `句柄`, the parsed handle itself is handed out,
// so a request can connect with this very reading.
std::optional<请求地址> 解析请求地址(const QString& 文本, 地址句柄* 句柄 = nullptr);
// The rule for every address the program asks.
地址判定 判定请求地址(const QString& 文本);
inline bool 是否可用请求地址(const QString& 文本) { return 判定请求地址(文本) == 地址判定::可用; }
