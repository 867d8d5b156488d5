/*
 * Turns an account name into a 16-digit hex fingerprint with HMAC-SHA256 and compares it with
 * stored ones. key_of loads or makes the key of a file and keeps the result for the process. When
 * the file holds no usable key, fingerprints fall back to plain SHA-256, and the matching
 * functions accept that older form as well.
 */
#include "数据模块/betting_platforms/account_fingerprint.h"

#include "platform/credential_store.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>

namespace account_fingerprint_detail {

// QByteArray::fromHex skips characters that are not hex, so without this check damaged text would
// quietly give a different key.
bool is_key(const std::string& text) {
  if (text.size() != 64) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Eight 32-bit words make 32 bytes, or 64 lower-case hex digits, the form is_key accepts.
std::string new_key() {
  std::array<quint32, 8> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
  std::string hex = bytes.toHex().toStdString();
  bytes.fill('\0');
  return hex;
}

// The key of each file, read or made once per process; none when the file
// holds something that is not a key. Such a file is never replaced: the
// records fingerprinted with the key it held would stop matching for good.
std::optional<QByteArray> key_of(const QString& file) {
  static std::mutex mutex;
  static std::map<QString, std::optional<QByteArray>> keys;
  // Held through the file work too, so two threads cannot both make a key. Failures are cached as
  // well: a repaired file is noticed only after a restart.
  const std::lock_guard guard(mutex);
  auto found = keys.find(file);
  if (found != keys.end()) return found->second;
  const std::string path = QFile::encodeName(file).toStdString();
  platform::credential_read read = platform::read_credential(path);
  // Only a missing file leads to a new key; any other failure goes to the warning below.
  if (read.status == platform::credential_status::missing) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    std::string made = new_key();
    std::string error;
    if (!platform::write_credential(path, made, &error)) {
      获取日志器("账号指纹")->warn("账号指纹密钥无法保存，本次运行使用临时密钥：{}", error);
    }
    // Another copy of the program may have made its own at the same time: the
    // one on the disk counts.
    platform::wipe_secret(read.secret);
    read = platform::read_credential(path);
    if (read.status != platform::credential_status::ok || !is_key(read.secret)) {
      platform::wipe_secret(read.secret);
      // The key lives only in this process if it was not saved, and fingerprints made with it will
      // not match in the next run.
      read.secret = made;
      read.status = platform::credential_status::ok;
    }
    platform::wipe_secret(made);
  }
  if (read.status != platform::credential_status::ok || !is_key(read.secret)) {
    platform::wipe_secret(read.secret);
    获取日志器("账号指纹")
        ->warn(
            "账号指纹密钥文件无法读取，已保留原文件；本次运行按旧式指纹记账，"
            "已有记录按任一账号匹配：{}",
            file.toStdString());
    keys.emplace(file, std::nullopt);
    return std::nullopt;
  }
  const QByteArray key = QByteArray::fromHex(QByteArray::fromStdString(read.secret));
  platform::wipe_secret(read.secret);
  keys.emplace(file, key);
  return key;
}

QString file_or_default(const QString& key_file) {
  return key_file.isEmpty() ? default_account_fingerprint_key_file() : key_file;
}

}  // namespace account_fingerprint_detail

QString default_account_fingerprint_key_file() {
  return QDir(project_paths::get_user_data_dir())
      .filePath(QStringLiteral("智能投注方案策略/账号指纹密钥"));
}

QString legacy_account_fingerprint(const QString& account) {
  const QString trimmed = account.trimmed();
  if (trimmed.isEmpty()) return {};
  return QString::fromLatin1(
      QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString account_fingerprint(const QString& account, const QString& key_file) {
  const QString trimmed = account.trimmed();
  if (trimmed.isEmpty()) return {};
  const std::optional<QByteArray> key =
      account_fingerprint_detail::key_of(account_fingerprint_detail::file_or_default(key_file));
  // The result has the same length in both forms, so it does not show which one was used.
  if (!key) return legacy_account_fingerprint(trimmed);
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(trimmed.toUtf8(), *key, QCryptographicHash::Sha256)
          .toHex()
          .left(16));
}

// Not a pure query: the first call for a missing file creates the key.
bool account_fingerprint_key_unreadable(const QString& key_file) {
  return !account_fingerprint_detail::key_of(account_fingerprint_detail::file_or_default(key_file));
}

QStringList account_fingerprint_candidates(const QString& account, const QString& key_file) {
  return {account_fingerprint(account, key_file), legacy_account_fingerprint(account)};
}

// Answers true when it cannot decide: either side blank, or the key unknown. Only a known key
// allows a real mismatch.
bool stored_fingerprint_of_login(const QString& stored, const QString& fingerprint,
                                 const QString& legacy, bool keyed_form_unknown) {
  const QString own = stored.trimmed();
  const QString login = fingerprint.trimmed();
  if (own.isEmpty() || login.isEmpty()) return true;
  // Without the key a keyed fingerprint cannot be told from the login's.
  if (keyed_form_unknown) return true;
  return own == login || (!legacy.trimmed().isEmpty() && own == legacy.trimmed());
}

// Stricter than stored_fingerprint_of_login: an empty stored value matches only a blank account,
// and without a key only the older form matches.
bool account_fingerprint_matches(const QString& stored, const QString& account,
                                 const QString& key_file) {
  return account_fingerprint_candidates(account, key_file).contains(stored.trimmed());
}
