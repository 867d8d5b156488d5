#pragma once

#include <string>

// A secret kept outside every store (a bot token), in a file of its own that
// only the current user can use: on Windows sealed with the system's data
// protection for the logged-on user, elsewhere a file only its owner may
// read or write. The file is replaced in one step, so a crash leaves the old
// or the new secret, never a mix. Paths are UTF-8.
namespace platform {

enum class credential_status { ok, missing, unreadable };

struct credential_read {
  credential_status status = credential_status::missing;
  std::string secret;  // empty unless ok; the caller wipes it after use
};

credential_read read_credential(const std::string& path);

// False with the system's text in `error` when the secret could not be kept;
// an earlier secret then stays in place.
bool write_credential(const std::string& path, const std::string& secret,
                      std::string* error = nullptr);

// True when no secret is left at `path` (a missing file counts).
bool remove_credential(const std::string& path);

// Overwrites the text's bytes with zeros before it is cleared, so a secret
// does not linger in freed memory.
void wipe_secret(std::string& secret);

}  // namespace platform
