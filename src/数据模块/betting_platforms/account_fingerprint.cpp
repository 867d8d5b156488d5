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

namespace account_fingerprint_detail {

bool is_key(const std::string& text) {
  if (text.size() != 64) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string new_key() {
  std::array<quint32, 8> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
  std::string hex = bytes.toHex().toStdString();
  bytes.fill('\0');
  return hex;
}

// The key of each file, read or made once per process.
QByteArray key_of(const QString& file) {
  static std::mutex mutex;
  static std::map<QString, QByteArray> keys;
  const std::lock_guard guard(mutex);
  auto found = keys.find(file);
  if (found != keys.end()) return found->second;
  const std::string path = QFile::encodeName(file).toStdString();
  platform::credential_read read = platform::read_credential(path);
  if (read.status != platform::credential_status::ok || !is_key(read.secret)) {
    platform::wipe_secret(read.secret);
    QDir().mkpath(QFileInfo(file).absolutePath());
    std::string made = new_key();
    std::string error;
    if (!platform::write_credential(path, made, &error)) {
      获取日志器("账号指纹")->warn("账号指纹密钥无法保存，本次运行使用临时密钥：{}", error);
    }
    // Another copy of the program may have made its own at the same time: the
    // one on the disk counts.
    read = platform::read_credential(path);
    if (read.status != platform::credential_status::ok || !is_key(read.secret)) {
      platform::wipe_secret(read.secret);
      read.secret = made;
    }
    platform::wipe_secret(made);
  }
  const QByteArray key = QByteArray::fromHex(QByteArray::fromStdString(read.secret));
  platform::wipe_secret(read.secret);
  keys.emplace(file, key);
  return key;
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
  const QByteArray key = account_fingerprint_detail::key_of(
      key_file.isEmpty() ? default_account_fingerprint_key_file() : key_file);
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(trimmed.toUtf8(), key, QCryptographicHash::Sha256)
          .toHex()
          .left(16));
}

QStringList account_fingerprint_candidates(const QString& account, const QString& key_file) {
  return {account_fingerprint(account, key_file), legacy_account_fingerprint(account)};
}

bool stored_fingerprint_of_login(const QString& stored, const QString& fingerprint,
                                 const QString& legacy) {
  const QString own = stored.trimmed();
  const QString login = fingerprint.trimmed();
  if (own.isEmpty() || login.isEmpty()) return true;
  return own == login || (!legacy.trimmed().isEmpty() && own == legacy.trimmed());
}

bool account_fingerprint_matches(const QString& stored, const QString& account,
                                 const QString& key_file) {
  return account_fingerprint_candidates(account, key_file).contains(stored.trimmed());
}
