/*
 * Holds the wiping behind PlatformSecret: clearing, destruction and move assignment all end in
 * wipe_secret_string.
 */
#include "数据模块/betting_platforms/platform_secret.h"

#include <openssl/crypto.h>

// The zeroing must precede clear(), which only resets the length.
void wipe_secret_string(std::string& value) {
  if (!value.empty()) {
    OPENSSL_cleanse(value.data(), value.size());
  }
  value.clear();
}

PlatformSecret::PlatformSecret(const QString& text) {
  // This temporary is a second copy of the secret, so it gets zeroed too.
  const QByteArray bytes = text.toUtf8();
  m_value.assign(bytes.constData(), std::size_t(bytes.size()));
  OPENSSL_cleanse(const_cast<char*>(bytes.constData()), std::size_t(bytes.size()));
}

PlatformSecret::PlatformSecret(std::string_view text) : m_value(text) {}

PlatformSecret::~PlatformSecret() { clear(); }

PlatformSecret::PlatformSecret(PlatformSecret&& other) noexcept { m_value.swap(other.m_value); }

PlatformSecret& PlatformSecret::operator=(PlatformSecret&& other) noexcept {
  // Without this check, self-assignment would wipe the secret.
  if (this != &other) {
    clear();
    m_value.swap(other.m_value);
  }
  return *this;
}

void PlatformSecret::clear() { wipe_secret_string(m_value); }
