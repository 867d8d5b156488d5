#pragma once

#include "fuzz/support/fuzz_support.h"
#include "数据模块/script_signature.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>

// A signing key made from fixed bytes, so that the seed corpora can hold
// documents it really signed. Only the fuzz targets know it: the program
// trusts no such key.
namespace fixed_script_key {

struct Key {
  QString key_id;
  QString private_key_path;
  script_signature::TrustedKeys trusted;
};

inline const Key& get(const QString& folder) {
  static const Key key = [&folder] {
    unsigned char seed[32];
    for (int i = 0; i < 32; ++i) seed[i] = static_cast<unsigned char>(0x5a ^ (i * 7));
    EVP_PKEY* pkey = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, sizeof seed);
    fuzz_support::require(pkey != nullptr, "no fixed key");
    const QString path = QDir(folder).filePath(QStringLiteral("fuzz-key.pem"));
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    fuzz_support::require(file != nullptr, "cannot write the fixed key");
    PEM_write_PrivateKey(file, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
    EVP_PKEY_free(pkey);
    const QString id = QStringLiteral("fuzz-key");
    return Key{id, path, {{id, script_signature::public_key_base64(path)}}};
  }();
  return key;
}

}  // namespace fixed_script_key
