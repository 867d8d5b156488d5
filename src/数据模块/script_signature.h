#pragma once

#include "common/错误类型.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class ScriptPackageArchive;

// Script packages are accepted only with an Ed25519 signature from a key the
// program trusts: the signature covers a digest of every file of the
// package, and the installed copy is checked again before each use.
namespace script_signature {

inline constexpr const char* SIGNATURE_FILENAME = "signature.json";
inline constexpr const char* SIGNATURE_ALGORITHM = "Ed25519";
inline constexpr const char* DEFAULT_OFFICIAL_KEY_ID = "biebck-wmijwaww-0643-96";
inline constexpr const char* TRUSTED_KEY_RESOURCE = "script_trusted_keys.json";
inline constexpr const char* VALID_STATUS = "官方签名有效";

// What every digest, registry, verification and signing failure raises; the
// message is a finished sentence for the user.
class ScriptSignatureError : public 无效值错误 {
 public:
  explicit ScriptSignatureError(const QString& message) : 无效值错误(message) {}
};

// One file of a package: its name relative to the package root and its bytes.
struct ScriptFile {
  QString name;
  QByteArray content;
  bool operator==(const ScriptFile&) const = default;
};

// Key id to the standard Base64 of the raw 32-byte public key.
using TrustedKeys = std::map<QString, QString>;

struct SignatureVerification {
  QString key_id;
  QString signed_at;
  QString content_digest;
  QString status;
  bool operator==(const SignatureVerification&) const = default;
};

// Backslashes read as "/", leading "./" removed.
QString normalized_name(const QString& name);
// Absolute (a leading "/" or a drive) or holding a ".." component.
bool is_unsafe_name(const QString& name);
// Left out of the digest: empty, a folder, the root signature or install
// record, compiled caches.
bool is_excluded_name(const QString& name);

QString calculate_content_digest(const std::vector<ScriptFile>& files);
// Lower-case hex SHA-256 of the bytes (the package file's own hash).
QString sha256_hex(QByteArrayView bytes);
QString calculate_archive_digest(const ScriptPackageArchive& archive);
QString calculate_directory_digest(const QString& folder);

// Every regular file below `folder` that the digest covers, and the root
// signature document; links are neither followed nor read. Read once, these
// bytes serve the verification and then the run. `limit` caps the total.
std::vector<ScriptFile> read_directory_files(const QString& folder, qint64 limit);

// The registry file (default: the resource shipped with the program).
TrustedKeys load_trusted_public_keys(const std::optional<QString>& registry_path = std::nullopt);

// The canonical payload the signature covers, from the document's own texts.
QByteArray canonical_payload(qint64 schema_version, const QString& algorithm, const QString& key_id,
                             const QString& signed_at, const QString& content_digest);

SignatureVerification verify_archive_signature(
    const ScriptPackageArchive& archive, const std::optional<TrustedKeys>& keys = std::nullopt);
SignatureVerification verify_directory_signature(
    const QString& folder, const std::optional<TrustedKeys>& keys = std::nullopt);
SignatureVerification verify_signature_document(
    const nlohmann::ordered_json& document, const QString& computed_digest,
    const std::optional<TrustedKeys>& keys = std::nullopt);

// The two verifications over files already read (archive members or an
// installed folder): the same checks, the messages of the one they stand for.
enum class SignatureSource { 归档, 已安装目录 };
SignatureVerification verify_files_signature(const std::vector<ScriptFile>& files,
                                             SignatureSource source,
                                             const std::optional<TrustedKeys>& keys);

// The signing side, for the script author's packaging tools (and tests).
class Ed25519PrivateKey {
 public:
  Ed25519PrivateKey(Ed25519PrivateKey&&) noexcept;
  Ed25519PrivateKey& operator=(Ed25519PrivateKey&&) noexcept;
  ~Ed25519PrivateKey();

  QByteArray sign(const QByteArray& message) const;
  QByteArray raw_public_key() const;

 private:
  friend Ed25519PrivateKey load_private_key(const QString& path);
  struct Impl;
  explicit Ed25519PrivateKey(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

// An unencrypted PEM file.
Ed25519PrivateKey load_private_key(const QString& path);
QString public_key_base64(const QString& private_key_path);

// The signature document over `content_digest`; an empty `signed_at` takes
// the current UTC time.
nlohmann::ordered_json create_signature_document(const QString& content_digest,
                                                 const QString& private_key_path,
                                                 const QString& key_id = DEFAULT_OFFICIAL_KEY_ID,
                                                 const QString& signed_at = {});

}  // namespace script_signature
