/*
 * Keeps one secret per file, with a system-specific layer below (read, write, seal, unseal,
 * remove) and a common path above it. Writing seals the secret, puts it into a temporary file,
 * flushes that and then swaps it over the target. Reading goes the other way and tells a missing
 * file from one that cannot be read or unsealed. Buffers holding sealed bytes are wiped after use,
 * because outside Windows sealing returns the plain secret.
 */
#include "platform/credential_store.h"

#include "platform/file_replace.h"
#include "platform/platform_folders.h"

#include <cerrno>
#include <optional>

#ifdef _WIN32
#include <wincrypt.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace credential_store {

#ifdef _WIN32

// Binds a sealed secret to this program's purpose: another program of the
// same user that unseals blobs blindly does not get it by accident.
const char entropy_text[] = "VelquaAI credential v1";

// Sealing and unsealing must pass the same bytes: after a change to the text, secrets already
// stored no longer unseal. The size leaves out the terminating zero.
DATA_BLOB entropy() {
  DATA_BLOB blob{};
  blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(entropy_text));
  blob.cbData = static_cast<DWORD>(sizeof entropy_text - 1);
  return blob;
}

// Sets `missing` only when the open fails; a later read error leaves it alone, so the caller must
// start it at false.
std::optional<std::string> read_all(const std::string& path, bool* missing) {
  HANDLE file = CreateFileW(wide_of(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return std::nullopt;
  }
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  bool ok = true;
  // End of file is a successful read of 0 bytes, while a failed read leaves `ok` false and drops
  // what was collected.
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got > 0) {
    bytes.append(chunk, got);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

bool write_all(const std::string& path, const std::string& bytes, std::string* error) {
  HANDLE file = CreateFileW(wide_of(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (error != nullptr) *error = system_error_text(GetLastError());
    return false;
  }
  DWORD written = 0;
  // The checks run in order, so the flush happens only after a complete write. Without it, the
  // later swap could put a name on content that has not reached the disk.
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
      written == bytes.size() && FlushFileBuffers(file) != 0;
  // Read before CloseHandle, which could change the last error.
  if (!ok && error != nullptr) *error = system_error_text(GetLastError());
  CloseHandle(file);
  return ok;
}

std::optional<std::string> seal(const std::string& secret, std::string* error) {
  DATA_BLOB in{};
  in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
  in.cbData = static_cast<DWORD>(secret.size());
  DATA_BLOB extra = entropy();
  DATA_BLOB out{};
  // With UI forbidden the call fails instead of showing a prompt. The same extra bytes have to be
  // given again to unseal.
  if (!CryptProtectData(&in, L"VelquaAI", &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out)) {
    if (error != nullptr) *error = system_error_text(GetLastError());
    return std::nullopt;
  }
  std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
  // The system allocated the output blob, so it is released with LocalFree once copied.
  LocalFree(out.pbData);
  return sealed;
}

std::optional<std::string> unseal(const std::string& sealed) {
  DATA_BLOB in{};
  in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()));
  in.cbData = static_cast<DWORD>(sealed.size());
  DATA_BLOB extra = entropy();
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
    return std::nullopt;
  }
  std::string secret(reinterpret_cast<const char*>(out.pbData), out.cbData);
  // The blob holds the plain secret; it is zeroed before the memory goes back to the heap.
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return secret;
}

bool remove_file(const std::string& path) {
  if (DeleteFileW(wide_of(path).c_str())) return true;
  const DWORD code = GetLastError();
  // A file that is already gone counts as removed, which makes a repeated call succeed.
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

#else

std::optional<std::string> read_all(const std::string& path, bool* missing) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *missing = errno == ENOENT || errno == ENOTDIR;
    return std::nullopt;
  }
  std::string bytes;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // The loop ends on 0 (end of file) or on a negative result (error); only the first gives the
  // bytes.
  if (got < 0) return std::nullopt;
  return bytes;
}

bool write_all(const std::string& path, const std::string& bytes, std::string* error) {
  // Owner only from the first byte on; an older file of wider rights is
  // narrowed before anything is written into it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::fchmod(fd, 0600) != 0) {
    // The text is made before close, which may overwrite errno.
    if (error != nullptr) *error = system_error_text(static_cast<unsigned long>(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) {
      if (error != nullptr) *error = system_error_text(static_cast<unsigned long>(errno));
      ::close(fd);
      return false;
    }
    // A write may take fewer bytes than asked; the next round goes on from `done`.
    done += static_cast<std::size_t>(put);
  }
  // The content has to be on the disk before the caller renames the file over the old secret.
  const bool synced = ::fsync(fd) == 0;
  if (!synced && error != nullptr) *error = system_error_text(static_cast<unsigned long>(errno));
  ::close(fd);
  return synced;
}

// No encryption here: the protection is the file mode 0600 set in write_all.
std::optional<std::string> seal(const std::string& secret, std::string*) { return secret; }
std::optional<std::string> unseal(const std::string& sealed) { return sealed; }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

#endif

}  // namespace credential_store

credential_read read_credential(const std::string& path) {
  using namespace credential_store;
  credential_read result;
  bool missing = false;
  std::optional<std::string> sealed = read_all(path, &missing);
  if (!sealed) {
    // Only an open that found no file gives `missing`; a refused open or a broken read gives
    // `unreadable`.
    result.status = missing ? credential_status::missing : credential_status::unreadable;
    return result;
  }
  std::optional<std::string> secret = unseal(*sealed);
  // Done before the result is checked, so a failed unseal leaves no copy behind either.
  wipe_secret(*sealed);
  if (!secret) {
    result.status = credential_status::unreadable;
    return result;
  }
  result.status = credential_status::ok;
  result.secret = std::move(*secret);
  return result;
}

bool write_credential(const std::string& path, const std::string& secret, std::string* error) {
  using namespace credential_store;
  std::optional<std::string> sealed = seal(secret, error);
  if (!sealed) return false;
  // Beside the target, hence on the same file system, which a one-step rename needs.
  const std::string temporary = path + ".tmp";
  const bool written = write_all(temporary, *sealed, error);
  wipe_secret(*sealed);
  if (!written || !replace_file(temporary, path, error)) {
    // Removes the partial or unplaced copy of the secret. The target was not touched, and `error`
    // keeps the text of the step that failed.
    remove_file(temporary);
    return false;
  }
  return true;
}

bool remove_credential(const std::string& path) { return credential_store::remove_file(path); }

void wipe_secret(std::string& secret) {
  // Writes through a volatile pointer must be carried out; plain stores just before clear() could
  // be optimised away.
  volatile char* bytes = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) bytes[i] = 0;
  secret.clear();
}

}  // namespace platform
