/*
 * Creates throwaway EC keys and X.509 certificates with OpenSSL and writes them as PEM files for
 * the loopback servers. generate builds two separate root CAs and three server certificates, saves
 * them, frees the OpenSSL objects and returns the paths. 获取测试证书 runs this once per process and
 * hands out the same set afterwards.
 */
#include "fakes/test_certificates.h"

#include "support/test_runtime.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace {

// Plain owning pointers without a destructor: copies share the same objects, and generate frees
// each pair once at its end.
struct issued {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
};

EVP_PKEY* new_key() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) {
    throw std::runtime_error("EVP_EC_gen failed");
  }
  return key;
}

// The context gives OpenSSL both certificates, since the key identifier values are computed from
// them rather than from the text in value.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) {
    throw std::runtime_error("X509V3_EXT_conf_nid failed");
  }
  // X509_add_ext stores its own copy, so ext is still owned here and must be freed.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A CA when issuer is null (self-signed), else a server certificate for san.
issued make_certificate(const char* common_name, const issued* issuer, const char* san,
                        long serial) {
  issued out;
  out.key = new_key();
  out.cert = X509_new();
  // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(out.cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial);
  // Starting an hour in the past tolerates a clock that is slightly behind.
  X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(out.cert), 7L * 24 * 3600);
  X509_set_pubkey(out.cert, out.key);
  X509_NAME* name = X509_get_subject_name(out.cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* issuer_cert = issuer != nullptr ? issuer->cert : out.cert;
  X509_set_issuer_name(out.cert, X509_get_subject_name(issuer_cert));
  if (issuer == nullptr) {
    add_extension(out.cert, issuer_cert, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(out.cert, issuer_cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Hashes the public key, so the key must be set before this. Server certificates copy this
    // identifier from their CA through "keyid" below, so the CA needs it first.
    add_extension(out.cert, issuer_cert, NID_subject_key_identifier, "hash");
  } else {
    add_extension(out.cert, issuer_cert, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(out.cert, issuer_cert, NID_key_usage, "critical,digitalSignature");
    add_extension(out.cert, issuer_cert, NID_ext_key_usage, "serverAuth");
    add_extension(out.cert, issuer_cert, NID_subject_alt_name, san);
    add_extension(out.cert, issuer_cert, NID_authority_key_identifier, "keyid");
  }
  EVP_PKEY* signer = issuer != nullptr ? issuer->key : out.key;
  // Signing comes last because the signature covers the names, dates, key and extensions; a later
  // change to them would invalidate it.
  if (X509_sign(out.cert, signer, EVP_sha256()) == 0) {
    throw std::runtime_error("X509_sign failed");
  }
  return out;
}

void write_cert(const QString& path, X509* cert) {
  FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (file == nullptr || PEM_write_X509(file, cert) != 1) {
    throw std::runtime_error("cannot write certificate");
  }
  std::fclose(file);
}

void write_key(const QString& path, EVP_PKEY* key) {
  FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (file == nullptr ||
      PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw std::runtime_error("cannot write key");
  }
  std::fclose(file);
}

// Each failing case differs from the good server certificate in one respect: wrong has the trusted
// CA but another host name, stranger has the right names but a CA outside ca.pem.
测试证书集 generate() {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("test-certs"));
  auto path = [&](const char* name) { return dir + QLatin1Char('/') + QString::fromUtf8(name); };
  测试证书集 set;
  issued ca = make_certificate("Velqua Test Root CA", nullptr, nullptr, 1);
  issued server = make_certificate("127.0.0.1", &ca, "IP:127.0.0.1,DNS:localhost", 2);
  issued wrong = make_certificate("wrong-host.invalid", &ca, "DNS:wrong-host.invalid", 3);
  issued stranger_ca = make_certificate("Unknown Test Root CA", nullptr, nullptr, 4);
  issued stranger = make_certificate("127.0.0.1", &stranger_ca, "IP:127.0.0.1,DNS:localhost", 5);
  set.根证书 = path("ca.pem");
  set.服务器证书 = path("server.pem");
  set.服务器私钥 = path("server.key");
  set.错误主机证书 = path("wrong-host.pem");
  set.错误主机私钥 = path("wrong-host.key");
  set.未知根服务器证书 = path("stranger.pem");
  set.未知根服务器私钥 = path("stranger.key");
  set.未知根证书 = path("stranger-ca.pem");
  write_cert(set.根证书, ca.cert);
  write_cert(set.服务器证书, server.cert);
  write_key(set.服务器私钥, server.key);
  write_cert(set.错误主机证书, wrong.cert);
  write_key(set.错误主机私钥, wrong.key);
  write_cert(set.未知根服务器证书, stranger.cert);
  write_key(set.未知根服务器私钥, stranger.key);
  write_cert(set.未知根证书, stranger_ca.cert);
  // The PEM files are complete by now, and later users need only the paths.
  for (issued* item : {&ca, &server, &wrong, &stranger_ca, &stranger}) {
    X509_free(item->cert);
    EVP_PKEY_free(item->key);
  }
  return set;
}

}  // namespace

const 测试证书集& 获取测试证书() {
  static std::once_flag once;
  static 测试证书集 certificates;
  // Parallel first callers wait for one generation. If generate throws, the flag stays unset and
  // the next call tries again.
  std::call_once(once, [] { certificates = generate(); });
  return certificates;
}
