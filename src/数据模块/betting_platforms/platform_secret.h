#pragma once

#include <QString>

#include <string>
#include <string_view>

// A password or a verification answer for one login attempt. It lives in
// one buffer that is overwritten with zeros when the secret is cleared or
// destroyed; it cannot be copied, only moved, and it has no text form for
// logs. Whoever builds a request body from it wipes that body too
// (`wipe_secret_strings`).
class PlatformSecret {
 public:
  PlatformSecret() = default;
  explicit PlatformSecret(const QString& text);
  explicit PlatformSecret(std::string_view text);
  ~PlatformSecret();
  PlatformSecret(PlatformSecret&& other) noexcept;
  PlatformSecret& operator=(PlatformSecret&& other) noexcept;
  PlatformSecret(const PlatformSecret&) = delete;
  PlatformSecret& operator=(const PlatformSecret&) = delete;

  bool empty() const { return m_value.empty(); }
  // The bytes (UTF-8), for building the one request that needs them.
  std::string_view view() const { return m_value; }
  void clear();

 private:
  std::string m_value;
};

// Overwrites a string's bytes with zeros (and empties it).
void wipe_secret_string(std::string& value);
