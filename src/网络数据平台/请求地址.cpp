#include "网络数据平台/请求地址.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <vector>

namespace 请求地址_detail {
namespace {

QString part(CURLU* handle, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || text == nullptr) {
    return {};
  }
  QString out = QString::fromUtf8(text);
  curl_free(text);
  return out;
}

bool has_part(CURLU* handle, CURLUPart which) {
  char* text = nullptr;
  const bool present = curl_url_get(handle, which, &text, 0) == CURLUE_OK && text != nullptr;
  curl_free(text);
  return present;
}

// libcurl has already normalised numeric IPv4 forms to four decimal parts, so
// only that form can be a loopback literal; anything else is a name.
bool is_loopback_ipv4(const QString& host) {
  const QStringList parts = host.split(QLatin1Char('.'));
  if (parts.size() != 4) {
    return false;
  }
  for (const QString& piece : parts) {
    bool ok = false;
    const int value = piece.toInt(&ok, 10);
    if (!ok || value < 0 || value > 255 || piece.isEmpty() || piece.size() > 3) {
      return false;
    }
  }
  return parts.first() == QStringLiteral("127");
}

}  // namespace
}  // namespace 请求地址_detail

bool 请求地址::是否本机() const {
  // libcurl resolves "localhost" to loopback itself; "localhost." and other
  // spellings go to the resolver and stay foreign here.
  return 主机.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
         主机 == QStringLiteral("[::1]") || 请求地址_detail::is_loopback_ipv4(主机);
}

地址判定 请求地址::判定() const {
  if (含用户信息) {
    return 地址判定::含用户信息;
  }
  if (是否HTTPS()) {
    return 地址判定::可用;
  }
  return 是否本机() ? 地址判定::可用 : 地址判定::明文非本机;
}

namespace 请求地址_detail {

地址句柄 read_url(const QByteArray& raw) {
  地址句柄 handle(curl_url());
  // No scheme guessing: an address without "https://" is not an address here.
  // Other schemes are read too, so that they can be refused by name.
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, raw.constData(),
                              CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return nullptr;
  }
  return handle;
}

// libcurl decodes a percent-encoded host only after its IPv4 normalisation,
// so "http://%32130706433/" keeps the name "2130706433", which the resolver
// then reads as 127.0.0.1. Reading the address libcurl writes again until it
// writes the very text it read gives the host the connection really goes
// to, and an address text that reads back as itself; an address that does
// not settle (a stray "%" in the host is escaped once more on every request
// for the text) is not read at all.
地址句柄 read_settled_url(const QByteArray& raw) {
  地址句柄 handle = read_url(raw);
  for (int round = 0; handle && round < 4; ++round) {
    const QString url = part(handle.get(), CURLUPART_URL);
    地址句柄 again = read_url(url.toUtf8());
    // Asked twice: a host that holds a "%" is escaped again on every request.
    if (again && part(again.get(), CURLUPART_URL) == url &&
        part(again.get(), CURLUPART_URL) == url &&
        part(again.get(), CURLUPART_HOST) == part(handle.get(), CURLUPART_HOST)) {
      return again;
    }
    handle = std::move(again);
  }
  return nullptr;
}

std::optional<请求地址> read_any_scheme(const QString& trimmed, bool* unsupported,
                                        地址句柄* handed_out) {
  地址句柄 handle = read_settled_url(trimmed.toUtf8());
  if (!handle) {
    return std::nullopt;
  }
  请求地址 address;
  address.协议 = part(handle.get(), CURLUPART_SCHEME).toLower();
  if (address.协议 != QStringLiteral("http") && address.协议 != QStringLiteral("https")) {
    *unsupported = true;
    return std::nullopt;
  }
  address.主机 = part(handle.get(), CURLUPART_HOST);
  if (address.主机.isEmpty()) {
    return std::nullopt;
  }
  address.含用户信息 = has_part(handle.get(), CURLUPART_USER) ||
                       has_part(handle.get(), CURLUPART_PASSWORD) ||
                       has_part(handle.get(), CURLUPART_OPTIONS);
  address.规范文本 = part(handle.get(), CURLUPART_URL);
  if (handed_out != nullptr) {
    *handed_out = std::move(handle);
  }
  return address;
}

// The few addresses a program asks over and over (a platform's line, the
// central service) are read once: libcurl reads a text the same way every
// time, and the settled reading takes it several parses. Only addresses
// without a query or user part are kept, so no key or password stays here.
class reading_cache {
 public:
  struct reading {
    QString text;
    std::optional<请求地址> address;
    bool unsupported = false;
    地址句柄 handle;
  };

  std::optional<请求地址> read(const QString& trimmed, bool* unsupported, 地址句柄* handed_out) {
    {
      std::lock_guard guard(m_mutex);
      for (const reading& kept : m_kept) {
        if (kept.text == trimmed) return hand_out(kept, unsupported, handed_out);
      }
    }
    reading fresh;
    fresh.text = trimmed;
    地址句柄 handle;
    fresh.address = read_any_scheme(trimmed, &fresh.unsupported, &handle);
    const bool keep = keepable(trimmed);
    if (keep && handle) fresh.handle.reset(curl_url_dup(handle.get()));
    if (handed_out != nullptr) *handed_out = std::move(handle);
    *unsupported = fresh.unsupported;
    const std::optional<请求地址> address = fresh.address;
    if (keep && (!fresh.address || fresh.handle)) {
      std::lock_guard guard(m_mutex);
      if (m_kept.size() >= kKept) m_kept.erase(m_kept.begin());
      m_kept.push_back(std::move(fresh));
    }
    return address;
  }

 private:
  static constexpr std::size_t kKept = 16;

  static bool keepable(const QString& text) {
    return !text.contains(QLatin1Char('?')) && !text.contains(QLatin1Char('@'));
  }
  static std::optional<请求地址> hand_out(const reading& kept, bool* unsupported,
                                          地址句柄* handed_out) {
    *unsupported = kept.unsupported;
    if (handed_out != nullptr && kept.handle) {
      handed_out->reset(curl_url_dup(kept.handle.get()));
      if (!*handed_out) return std::nullopt;
    }
    return kept.address;
  }

  std::mutex m_mutex;
  std::vector<reading> m_kept;
};

std::optional<请求地址> parse_any_scheme(const QString& 文本, bool* unsupported,
                                         地址句柄* handed_out) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  static reading_cache cache;
  return cache.read(文本.trimmed(), unsupported, handed_out);
}

}  // namespace 请求地址_detail

void 地址句柄释放::operator()(Curl_URL* handle) const { curl_url_cleanup(handle); }

std::optional<请求地址> 解析请求地址(const QString& 文本, 地址句柄* 句柄) {
  bool unsupported = false;
  return 请求地址_detail::parse_any_scheme(文本, &unsupported, 句柄);
}

地址判定 判定请求地址(const QString& 文本) {
  bool unsupported = false;
  const std::optional<请求地址> address =
      请求地址_detail::parse_any_scheme(文本, &unsupported, nullptr);
  if (!address) {
    return unsupported ? 地址判定::协议不支持 : 地址判定::无效;
  }
  return address->判定();
}
