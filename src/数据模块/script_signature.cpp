/*
 * Computes one SHA-256 digest over a set of named files and creates or checks an Ed25519 signature
 * on a small JSON payload that carries it. Files come from an archive or an installed folder as
 * name and byte pairs, and both sources end in verify_files_signature, which finds the signature
 * document, recomputes the digest and hands both to verify_signature_document. Signing and
 * checking build their bytes through the same canonical_payload, so a change there or in the
 * digest layout invalidates existing signatures. Failures raised here surface as
 * ScriptSignatureError.
 */
#include "数据模块/script_signature.h"

#include "common/json_file.h"
#include "runtime_paths.h"
#include "数据模块/script_lookup.h"
#include "数据模块/script_package_archive.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace script_signature {

namespace script_signature_cpp {

using ordered_json = nlohmann::ordered_json;

// Separates this digest from every other use of SHA-256; signer and
// verifier must agree on it byte for byte.
constexpr char kDomainPrefix[] = "VQSCRIPT-CONTENT-V1\n";
// sizeof counts the terminating NUL, which is not hashed. The 20 is repeated as a literal in
// calculate_content_digest, so this check stops the two from drifting apart.
static_assert(sizeof kDomainPrefix - 1 == 20);

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Being noreturn, it lets callers dereference an optional or pointer right after the check that
// calls it. The message must be UTF-8.
[[noreturn]] void fail(const char* message) {
  throw ScriptSignatureError(QString::fromUtf8(message));
}

// Writes the lowest `bytes` bytes of value, most significant first, whatever the machine's own
// byte order. With value 258 and bytes 4 the output is 00 00 01 02.
void put_big_endian(char* out, quint64 value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out[i] = static_cast<char>((value >> ((bytes - 1 - i) * 8)) & 0xffU);
  }
}

// OpenSSL's SHA-256: the package is hashed before every use, and Qt's own
// implementation is several times slower on megabytes of scripts.
class Sha256 {
 public:
  Sha256() : m_ctx(EVP_MD_CTX_new()) {
    if (!m_ctx || EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr) != 1) {
      fail("脚本包摘要计算失败。");
    }
  }
  void add(QByteArrayView bytes) {
    // An empty view may carry a null pointer, and hashing nothing leaves the state unchanged, so
    // the call is skipped. An empty file still counts in the content digest through its name and
    // length fields.
    if (!bytes.empty() &&
        EVP_DigestUpdate(m_ctx.get(), bytes.data(), static_cast<size_t>(bytes.size())) != 1) {
      fail("脚本包摘要计算失败。");
    }
  }
  // Finalises the context, so call it once per object and add nothing afterwards. The 32 digest
  // bytes become 64 lower-case hex characters.
  QString hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_ctx.get(), digest, &length) != 1) fail("脚本包摘要计算失败。");
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
  }

 private:
  MdCtxPtr m_ctx;
};

// Standard Base64, padded, nothing else: what Python's b64decode(validate=True) takes.
std::optional<QByteArray> strict_base64(const QString& text) {
  // Whole groups of four, then at most one padded group, so "QUI=" matches and "QUI" does not.
  // Every part is optional, so empty text matches too; callers catch that by checking the decoded
  // length.
  static const QRegularExpression shape(
      QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$"));
  // The shape is tested first because fromBase64 by default skips characters outside the alphabet
  // instead of rejecting them.
  if (!shape.match(text).hasMatch()) {
    return std::nullopt;
  }
  return QByteArray::fromBase64(text.toLatin1());
}

// JSON text with keys in code-point order, no blanks, non-ASCII as itself
// and only '"', '\\' and control characters escaped: nlohmann's plain json
// keeps its keys sorted by their UTF-8 bytes and escapes exactly so.
QByteArray canonical_json(const nlohmann::json& object) {
  return QByteArray::fromStdString(object.dump(-1, ' ', false));
}

// A missing key and a null value both give an empty string, so callers need a single isEmpty test
// for either. Other values go through text_form, so a field need not be a JSON string.
QString text_of(const ordered_json& document, const char* key) {
  const auto found = document.find(key);
  if (found == document.end() || found->is_null()) {
    return {};
  }
  return script_lookup::text_form(*found);
}

// The digest type passed to OpenSSL is null because Ed25519 does its own hashing and takes the
// whole message in one call. Any setup failure counts as an invalid signature, not as a separate
// error.
bool verify_ed25519(const QByteArray& raw_public_key, const QByteArray& signature,
                    const QByteArray& message) {
  PkeyPtr key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw_public_key.constData()),
      static_cast<size_t>(raw_public_key.size())));
  MdCtxPtr ctx(EVP_MD_CTX_new());
  // An Ed25519 signature is 64 bytes long; other lengths are turned down before OpenSSL sees them.
  if (!key || !ctx || signature.size() != 64 ||
      EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  // OpenSSL returns 1 only for a valid signature; 0 and negative error codes both have to read as
  // false.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          static_cast<size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<size_t>(message.size())) == 1;
}

// Reads the members the digest covers. The root signature document is not among them, because
// is_excluded_name drops it; verify_archive_signature fetches it separately.
std::vector<ScriptFile> archive_files(const ScriptPackageArchive& archive) {
  std::vector<ScriptFile> files;
  for (const ScriptArchiveMember& member : archive.members()) {
    if (member.is_directory || is_excluded_name(member.name)) {
      continue;
    }
    files.push_back({member.name, archive.read(member)});
  }
  return files;
}

}  // namespace script_signature_cpp

// The loop strips repeated prefixes once the backslashes are converted: ".\./a.py" becomes
// "././a.py" and then "a.py". A "./" further inside, as in "a/./b.py", stays.
QString normalized_name(const QString& name) {
  QString result = name;
  result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (result.startsWith(QStringLiteral("./"))) {
    result.remove(0, 2);
  }
  return result;
}

// Converts backslashes itself, so it can be given names that have not been normalised. The drive
// pattern needs no slash after the colon, so "C:a.py" counts as absolute.
bool is_unsafe_name(const QString& name) {
  QString text = name;
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (text.startsWith(QLatin1Char('/')) || drive.match(text).hasMatch()) {
    return true;
  }
  // Whole components are compared: "a/../b.py" is unsafe, while "a..b.py" is an ordinary name.
  const QStringList parts = text.split(QLatin1Char('/'));
  return std::any_of(parts.begin(), parts.end(),
                     [](const QString& part) { return part == QStringLiteral(".."); });
}

bool is_excluded_name(const QString& name) {
  QString text = name;
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (text.isEmpty() || text.endsWith(QLatin1Char('/'))) {
    return true;
  }
  // Only the root files match, by exact spelling. A "sub/signature.json" is ordinary content and
  // is covered by the digest.
  if (text == QLatin1String(SIGNATURE_FILENAME) || text == QStringLiteral("install_meta.json")) {
    return true;
  }
  // An unsafe name is reported as not excluded so that calculate_content_digest reaches its own
  // check and throws. Without this, "../x.pyc" would be skipped silently as a compiled cache.
  if (is_unsafe_name(text)) {
    return false;
  }
  const QStringList parts = text.split(QLatin1Char('/'));
  if (parts.contains(QStringLiteral("__pycache__"))) {
    return true;
  }
  const QString last = parts.last().toLower();
  return last.endsWith(QStringLiteral(".pyc")) || last.endsWith(QStringLiteral(".pyo"));
}

// The result does not depend on the order of `files`, since entries are sorted by name before
// hashing. That lets an archive and its unpacked folder give the same digest.
QString calculate_content_digest(const std::vector<ScriptFile>& files) {
  std::vector<std::pair<QByteArray, const QByteArray*>> entries;
  std::set<QByteArray> seen;
  for (const ScriptFile& file : files) {
    const QString name = normalized_name(file.name);
    if (is_excluded_name(name)) {
      continue;
    }
    if (is_unsafe_name(name)) {
      throw ScriptSignatureError(QStringLiteral("脚本包包含不安全路径：") + name);
    }
    QByteArray utf8 = name.toUtf8();
    // Duplicates are judged on the normalised name, so "./a.py" and "a.py" collide. Two contents
    // under one name would leave it open which of them was signed.
    if (!seen.insert(utf8).second) {
      throw ScriptSignatureError(QStringLiteral("脚本包包含重复文件：") + name);
    }
    // Only a pointer to the content is kept, to avoid copying it; `files` must stay unchanged
    // until the hash is finished.
    entries.emplace_back(std::move(utf8), &file.content);
  }
  // UTF-8 byte order is code-point order.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  script_signature_cpp::Sha256 hash;
  hash.add(QByteArrayView(script_signature_cpp::kDomainPrefix, 20));
  // Each name and content is preceded by its length, 4 bytes for the name and 8 for the content.
  // Without these fields, name "ab" with content "c" and name "a" with content "bc" would feed the
  // same bytes. For "main.py" the first field is 00 00 00 07.
  for (const auto& [name, content] : entries) {
    char lengths[8];
    script_signature_cpp::put_big_endian(lengths, static_cast<quint64>(name.size()), 4);
    hash.add(QByteArrayView(lengths, 4));
    hash.add(name);
    script_signature_cpp::put_big_endian(lengths, static_cast<quint64>(content->size()), 8);
    hash.add(QByteArrayView(lengths, 8));
    hash.add(*content);
  }
  return hash.hex();
}

// Hashes the bare bytes without the domain prefix or length fields, so it never stands in for a
// content digest.
QString sha256_hex(QByteArrayView bytes) {
  script_signature_cpp::Sha256 hash;
  hash.add(bytes);
  return hash.hex();
}

QString calculate_archive_digest(const ScriptPackageArchive& archive) {
  return calculate_content_digest(script_signature_cpp::archive_files(archive));
}

// Names are returned relative to the folder, which is the form the digest and the signature lookup
// expect. A missing folder or an unreadable file throws; no partial list is returned.
std::vector<ScriptFile> read_directory_files(const QString& folder, qint64 limit) {
  const QFileInfo info(folder);
  if (!info.isDir()) {
    script_signature_cpp::fail("已安装脚本目录不存在。");
  }
  const QDir root(info.absoluteFilePath());
  std::vector<ScriptFile> files;
  qint64 total = 0;
  // Links are neither followed nor read: what a run may load is only what
  // was read here and verified.
  QDirIterator walk(root.path(),
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QFileInfo entry(walk.next());
    if (entry.isSymLink() || !entry.isFile()) {
      continue;
    }
    const QString name = root.relativeFilePath(entry.filePath());
    // The signature document is outside the digest but must be kept, because
    // verify_files_signature looks for it in this same list. The install record is left out
    // altogether.
    if (is_excluded_name(name) && name != QLatin1String(SIGNATURE_FILENAME)) {
      continue;
    }
    QFile file(entry.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
      throw ScriptSignatureError(QStringLiteral("读取已安装脚本失败：") + name);
    }
    // The size is added before reading, so the file that crosses the limit is not loaded. A total
    // equal to the limit still passes, and the signature document counts towards it.
    total += file.size();
    if (total > limit) {
      // More than any signed package holds: it was changed after the import.
      script_signature_cpp::fail("脚本包内容已被修改，官方签名验证失败。");
    }
    QByteArray content = file.readAll();
    // readAll returns whatever it got before an error, so a truncated read shows only in the
    // file's error state.
    if (file.error() != QFileDevice::NoError) {
      throw ScriptSignatureError(QStringLiteral("读取已安装脚本失败：") + name);
    }
    files.push_back({name, std::move(content)});
  }
  return files;
}

QString calculate_directory_digest(const QString& folder) {
  return calculate_content_digest(read_directory_files(folder, std::numeric_limits<qint64>::max()));
}

// An unreadable or unparsable registry and one without a usable row give different messages.
// Single bad rows are skipped, so one of them does not disable the other keys.
TrustedKeys load_trusted_public_keys(const std::optional<QString>& registry_path) {
  const QString path = registry_path.value_or(
      获取资源路径({QStringLiteral("资源模块"), QLatin1String(TRUSTED_KEY_RESOURCE)}));
  QFile file(path);
  std::optional<nlohmann::ordered_json> registry;
  if (file.open(QIODevice::ReadOnly)) {
    registry = json_file::parse(file.readAll());
  }
  if (!registry) {
    script_signature_cpp::fail("官方脚本公钥配置读取失败，请重新安装软件。");
  }
  TrustedKeys keys;
  const auto rows = registry->is_object() ? registry->find("keys") : registry->end();
  if (registry->is_object() && rows != registry->end() && rows->is_array()) {
    for (const auto& row : *rows) {
      if (!row.is_object()) {
        continue;
      }
      auto text = [&row](const char* key) {
        return script_signature_cpp::text_of(row, key).trimmed();
      };
      const QString status = script_signature_cpp::text_of(row, "status");
      const QString algorithm = text("algorithm");
      // A row without a status counts as active and one without an algorithm as Ed25519, but the
      // key id and the public key are required. A row holding just those two is therefore
      // accepted.
      if ((status.isEmpty() ? QStringLiteral("active") : status) != QStringLiteral("active") ||
          (algorithm.isEmpty() ? QLatin1String(SIGNATURE_ALGORITHM) : algorithm) !=
              QLatin1String(SIGNATURE_ALGORITHM) ||
          text("key_id").isEmpty() || text("public_key").isEmpty()) {
        continue;
      }
      // A later row with the same key id replaces the earlier one. The key text is not decoded
      // here; verify_signature_document checks its form when the key is used.
      keys[text("key_id")] = text("public_key");
    }
  }
  if (keys.empty()) {
    script_signature_cpp::fail("软件内没有可用的官方脚本公钥，请联系Tovren。");
  }
  return keys;
}

QByteArray canonical_payload(qint64 schema_version, const QString& algorithm, const QString& key_id,
                             const QString& signed_at, const QString& content_digest) {
  // The plain json type sorts its keys, so the order of these assignments does not matter: the
  // text starts with "algorithm" and ends with "signed_at". Switching to ordered_json would change
  // the signed bytes.
  nlohmann::json payload;
  payload["schema_version"] = schema_version;
  payload["algorithm"] = algorithm.toStdString();
  payload["key_id"] = key_id.toStdString();
  payload["signed_at"] = signed_at.toStdString();
  payload["content_digest"] = content_digest.toStdString();
  return script_signature_cpp::canonical_json(payload);
}

// Checks run from cheap to costly: shape, version and algorithm, required fields, digest, key
// lookup, then the signature itself. The first failure throws, so a returned value means that all
// of them passed.
SignatureVerification verify_signature_document(const nlohmann::ordered_json& document,
                                                const QString& computed_digest,
                                                const std::optional<TrustedKeys>& keys) {
  using script_signature_cpp::fail;
  using script_signature_cpp::text_of;
  if (!document.is_object()) {
    fail("脚本包签名格式错误，已拒绝导入。");
  }
  // Starting at 0 makes an absent or empty field fail the comparison with 1 below. A value that
  // cannot be read as an integer becomes nullopt, which also differs from 1.
  std::optional<qint64> version = 0;
  const auto version_field = document.find("schema_version");
  if (version_field != document.end() && !script_lookup::is_empty(*version_field)) {
    version = script_lookup::read_integer(*version_field);
  }
  const QString algorithm = text_of(document, "algorithm");
  if (version != 1 || algorithm != QLatin1String(SIGNATURE_ALGORITHM)) {
    fail("脚本包签名版本或算法不受支持。");
  }
  const QString key_id = text_of(document, "key_id");
  const QString signed_at = text_of(document, "signed_at");
  const QString digest = text_of(document, "content_digest");
  const QString signature = text_of(document, "signature").trimmed();
  if (key_id.trimmed().isEmpty() || signed_at.trimmed().isEmpty() || digest.trimmed().isEmpty() ||
      signature.isEmpty()) {
    fail("脚本包签名信息不完整，已拒绝导入。");
  }
  if (digest.trimmed() != computed_digest) {
    fail("脚本包内容已被修改，官方签名验证失败。");
  }
  // The shipped registry is loaded only when the caller passes no keys.
  const TrustedKeys registry = keys ? *keys : load_trusted_public_keys();
  const auto key = registry.find(key_id.trimmed());
  if (key == registry.end()) {
    fail("脚本包不是由当前软件信任的官方密钥签发。");
  }
  const auto raw_key = script_signature_cpp::strict_base64(key->second);
  // The message points at the software rather than the package, since this text comes from the key
  // registry. A raw Ed25519 public key is 32 bytes.
  if (!raw_key || raw_key->size() != 32) {
    fail("软件内置官方公钥格式错误，请重新安装软件。");
  }
  const auto raw_signature = script_signature_cpp::strict_base64(signature);
  // The payload takes the document's texts untrimmed, because those are the bytes that were
  // signed. Trimming is only for the lookup, the digest comparison and the returned values.
  const QByteArray payload = canonical_payload(1, algorithm, key_id, signed_at, digest);
  if (!raw_signature || !script_signature_cpp::verify_ed25519(*raw_key, *raw_signature, payload)) {
    fail("脚本包官方签名无效，可能已被修改或伪造。");
  }
  return {key_id.trimmed(), signed_at.trimmed(), digest.trimmed(), QString::fromUtf8(VALID_STATUS)};
}

// `source` selects the wording of the errors and nothing else. The signature document is found by
// its exact root name.
SignatureVerification verify_files_signature(const std::vector<ScriptFile>& files,
                                             SignatureSource source,
                                             const std::optional<TrustedKeys>& keys) {
  const bool archive = source == SignatureSource::归档;
  const auto document = std::find_if(files.begin(), files.end(), [](const ScriptFile& file) {
    return file.name == QLatin1String(SIGNATURE_FILENAME);
  });
  if (document == files.end()) {
    script_signature_cpp::fail(archive ? "脚本包没有官方数字签名，已拒绝导入。"
                                       : "已安装脚本缺少官方数字签名，请删除后重新导入。");
  }
  const auto parsed = script_lookup::parse_document(document->content);
  if (!parsed) {
    script_signature_cpp::fail(archive ? "脚本包签名文件损坏，已拒绝导入。"
                                       : "已安装脚本签名文件损坏，请删除后重新导入。");
  }
  // The whole list can be passed, signature document included, because the digest skips it by
  // name.
  return verify_signature_document(*parsed, calculate_content_digest(files), keys);
}

SignatureVerification verify_archive_signature(const ScriptPackageArchive& archive,
                                               const std::optional<TrustedKeys>& keys) {
  std::vector<ScriptFile> files;
  // This first pass picks up the signature document, which archive_files leaves out; the second
  // adds the files to be hashed.
  for (const ScriptArchiveMember& member : archive.members()) {
    if (member.name == QLatin1String(SIGNATURE_FILENAME)) {
      files.push_back({member.name, archive.read(member)});
    }
  }
  for (ScriptFile& file : script_signature_cpp::archive_files(archive)) {
    files.push_back(std::move(file));
  }
  return verify_files_signature(files, SignatureSource::归档, keys);
}

SignatureVerification verify_directory_signature(const QString& folder,
                                                 const std::optional<TrustedKeys>& keys) {
  return verify_files_signature(read_directory_files(folder, std::numeric_limits<qint64>::max()),
                                SignatureSource::已安装目录, keys);
}

struct Ed25519PrivateKey::Impl {
  script_signature_cpp::PkeyPtr key;
};

Ed25519PrivateKey::Ed25519PrivateKey(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Ed25519PrivateKey::Ed25519PrivateKey(Ed25519PrivateKey&&) noexcept = default;
Ed25519PrivateKey& Ed25519PrivateKey::operator=(Ed25519PrivateKey&&) noexcept = default;
// Defaulted here rather than in the header, because destroying the unique_ptr needs the complete
// Impl type. The move operations leave their source without a key, so it must not sign afterwards.
Ed25519PrivateKey::~Ed25519PrivateKey() = default;

QByteArray Ed25519PrivateKey::sign(const QByteArray& message) const {
  script_signature_cpp::MdCtxPtr ctx(EVP_MD_CTX_new());
  QByteArray signature(64, Qt::Uninitialized);
  // In and out value: OpenSSL reads the buffer's capacity from it and writes back the length used,
  // which then trims the result.
  size_t length = 64;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_impl->key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(message.constData()),
                     static_cast<size_t>(message.size())) != 1) {
    script_signature_cpp::fail("官方脚本签名私钥无法读取，请检查密钥文件。");
  }
  signature.truncate(static_cast<qsizetype>(length));
  return signature;
}

QByteArray Ed25519PrivateKey::raw_public_key() const {
  QByteArray raw(32, Qt::Uninitialized);
  size_t length = 32;
  if (EVP_PKEY_get_raw_public_key(m_impl->key.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                  &length) != 1) {
    script_signature_cpp::fail("官方脚本签名私钥无法读取，请检查密钥文件。");
  }
  raw.truncate(static_cast<qsizetype>(length));
  return raw;
}

Ed25519PrivateKey load_private_key(const QString& path) {
  QFile file(path);
  if (!file.exists()) {
    throw ScriptSignatureError(QStringLiteral("官方脚本签名私钥不存在：") + path);
  }
  if (!file.open(QIODevice::ReadOnly)) {
    script_signature_cpp::fail("官方脚本签名私钥无法读取，请检查密钥文件。");
  }
  const QByteArray pem = file.readAll();
  // The BIO reads straight from `pem` without copying, so `pem` has to outlive it; the order of
  // declaration ensures that.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), &BIO_free);
  // An encrypted key is refused, not prompted for.
  auto no_password = [](char*, int, int, void*) { return 0; };
  script_signature_cpp::PkeyPtr key(
      bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, no_password, nullptr) : nullptr);
  if (!key) {
    script_signature_cpp::fail("官方脚本签名私钥无法读取，请检查密钥文件。");
  }
  // PEM can hold other key types, such as RSA, which would parse without error, so the type is
  // checked before the key is wrapped.
  if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
    script_signature_cpp::fail("签名私钥不是 Ed25519 格式。");
  }
  auto impl = std::make_unique<Ed25519PrivateKey::Impl>();
  impl->key = std::move(key);
  return Ed25519PrivateKey(std::move(impl));
}

// Gives the text form that a registry row's "public_key" needs: padded Base64 of the 32 raw bytes,
// 44 characters.
QString public_key_base64(const QString& private_key_path) {
  return QString::fromLatin1(load_private_key(private_key_path).raw_public_key().toBase64());
}

nlohmann::ordered_json create_signature_document(const QString& content_digest,
                                                 const QString& private_key_path,
                                                 const QString& key_id, const QString& signed_at) {
  const QString id = key_id.trimmed();
  if (id.isEmpty()) {
    script_signature_cpp::fail("签名密钥编号不能为空。");
  }
  const Ed25519PrivateKey key = load_private_key(private_key_path);
  // The format string writes no offset, so "+00:00" is appended to the UTC time, giving for
  // example "2026-01-05T16:30:00+00:00". A time supplied by the caller is used as it stands.
  const QString time =
      signed_at.isEmpty()
          ? QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                QStringLiteral("+00:00")
          : signed_at;
  // Uses the same id, time and digest that go into the document below, because the verifier
  // rebuilds the payload from the document's texts. A difference in one character makes the
  // signature invalid.
  const QByteArray payload =
      canonical_payload(1, QLatin1String(SIGNATURE_ALGORITHM), id, time, content_digest);
  nlohmann::ordered_json document;
  document["schema_version"] = 1;
  document["algorithm"] = SIGNATURE_ALGORITHM;
  document["key_id"] = id.toStdString();
  document["signed_at"] = time.toStdString();
  document["content_digest"] = content_digest.toStdString();
  document["signature"] = key.sign(payload).toBase64().toStdString();
  return document;
}

}  // namespace script_signature
