#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// How every HTTPS connection of the program verifies its server: against the
// root bundle shipped beside the program (older Windows root stores lack the
// roots some services need), else against the system store. Verification of
// the certificate and of the host name is never switched off.
struct TLS客户端上下文 {
  // The trusted roots as PEM text; empty means the system trust store.
  QByteArray 信任根证书PEM;
  // Where those roots came from, for the log.
  QString 证书包路径;

  bool 使用系统证书库() const { return 信任根证书PEM.isEmpty(); }
};

using TLS上下文指针 = std::shared_ptr<const TLS客户端上下文>;

// The shipped root bundle, or empty text when it is missing or not a file.
QString 读取内置CA证书包路径();

// A context on the shipped bundle; when that is missing or unreadable (logged
// as a warning), one on the system trust store.
TLS上下文指针 创建内置CA证书SSL上下文();
// The same context built once per bundle path and shared by every client of
// the process (a fast-lane run would otherwise reread the bundle per request).
// A bundle that failed to load is tried again by the next call.
TLS上下文指针 共享内置CA证书SSL上下文();

namespace ssl_context_utils {
// Points the "shipped bundle" at another file for the rest of the process
// (tests use a generated CA); no value restores the real location.
void 设置CA证书包路径覆盖(const std::optional<QString>& path);
}  // namespace ssl_context_utils

inline QString get_builtin_ca_bundle_path() { return 读取内置CA证书包路径(); }
inline TLS上下文指针 create_builtin_ca_ssl_context() { return 创建内置CA证书SSL上下文(); }
