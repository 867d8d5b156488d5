/*
 * Chooses the root certificates that TLS clients verify servers against. The path comes from the
 * override or the resource folder, and the file's PEM text enters a context only after OpenSSL has
 * parsed it; otherwise the context keeps an empty PEM, which selects the system store. The shared
 * context is reused while the path stays the same, with one mutex for it and another for the
 * override.
 */
#include "网络数据平台/ssl_context_utils.h"

#include "runtime_paths.h"
#include "日志模块/日志工具.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <mutex>

namespace {

std::mutex g_override_mutex;
std::optional<QString> g_override_path;

// Counts the certificates of a PEM text; a text holding none, or anything
// OpenSSL cannot read, is not a usable bundle.
int count_certificates(const QByteArray& pem, QString& error) {
  BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
  if (bio == nullptr) {
    error = QStringLiteral("BIO_new_mem_buf");
    return 0;
  }
  int count = 0;
  // The error queue belongs to the thread, so an entry left by earlier OpenSSL work would
  // otherwise be taken below for a fault in this bundle.
  ERR_clear_error();
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    X509_free(cert);
    ++count;
  }
  const unsigned long code = ERR_peek_last_error();
  // The reader ends every bundle with "no start line"; anything else is a fault.
  if (code != 0 && ERR_GET_REASON(code) != PEM_R_NO_START_LINE) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    error = QString::fromUtf8(buffer);
    // One damaged block rejects the whole bundle, even when certificates before it parsed.
    count = 0;
  }
  ERR_clear_error();
  BIO_free(bio);
  if (count == 0 && error.isEmpty()) {
    error = QStringLiteral("证书包中没有证书");
  }
  return count;
}

}  // namespace

namespace ssl_context_utils {
void 设置CA证书包路径覆盖(const std::optional<QString>& path) {
  std::lock_guard lock(g_override_mutex);
  g_override_path = path;
}
}  // namespace ssl_context_utils

QString 读取内置CA证书包路径() {
  QString path;
  {
    std::lock_guard lock(g_override_mutex);
    if (g_override_path) {
      path = *g_override_path;
    }
  }
  if (path.isEmpty()) {
    path = 获取资源路径(
        {QStringLiteral("资源模块"), QStringLiteral("certs"), QStringLiteral("cacert.pem")});
  }
  const QFileInfo info(path);
  return info.exists() && info.isFile() ? info.absoluteFilePath() : QString();
}

TLS上下文指针 创建内置CA证书SSL上下文() {
  auto context = std::make_shared<TLS客户端上下文>();
  const QString path = 读取内置CA证书包路径();
  if (path.isEmpty()) {
    return context;
  }
  QString error;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
  } else {
    const QByteArray pem = file.readAll();
    if (count_certificates(pem, error) > 0) {
      context->信任根证书PEM = pem;
      context->证书包路径 = path;
      return context;
    }
  }
  获取日志器("网络数据平台.ssl_context_utils")
      ->warn("内置 CA 证书包加载失败，回退系统证书库：路径={}，原因={}", path,
             error.isEmpty() ? QStringLiteral("证书包读取失败") : error);
  return context;
}

TLS上下文指针 共享内置CA证书SSL上下文() {
  static std::mutex mutex;
  static QString shared_path;
  static TLS上下文指针 shared;
  const QString path = 读取内置CA证书包路径();
  // Held during the build, so simultaneous first callers wait for one load. The build takes
  // g_override_mutex inside this lock; keep that order.
  std::lock_guard lock(mutex);
  if (!shared || shared_path != path) {
    TLS上下文指针 built = 创建内置CA证书SSL上下文();
    // A fallback caused by a broken bundle is not kept: the next call retries.
    if (!path.isEmpty() && built->使用系统证书库()) {
      return built;
    }
    // An empty path is kept too: the system-store context serves until a bundle appears and the
    // path differs.
    shared = std::move(built);
    shared_path = path;
  }
  return shared;
}
