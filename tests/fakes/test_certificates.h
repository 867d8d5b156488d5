#pragma once

#include <QString>

// Certificates for loopback TLS fakes, generated with OpenSSL once per
// process: a test CA, a server certificate it signs for 127.0.0.1 and
// localhost, one it signs for another host only, and a server certificate
// for 127.0.0.1 signed by a second CA that no client trusts.
struct 测试证书集 {
  QString 根证书;      // PEM of the trusted test CA
  QString 服务器证书;  // for 127.0.0.1 / localhost, signed by the test CA
  QString 服务器私钥;
  QString 错误主机证书;  // for wrong-host.invalid only, signed by the test CA
  QString 错误主机私钥;
  QString 未知根服务器证书;  // for 127.0.0.1, signed by an untrusted CA
  QString 未知根服务器私钥;
  QString 未知根证书;
};

// Paths of PEM files in a process-wide temporary folder.
const 测试证书集& 获取测试证书();
