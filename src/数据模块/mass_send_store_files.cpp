/*
 * Loads the mass-send document from its file or backup and carries out the backup and cache-key
 * steps around a save. load_document parses bytes its caller has already read, turns to the backup
 * only when they yield no JSON, and fills in the basic parts. link_backup works through a staged
 * name, so the present backup stays until the new link is ready to take its place.
 */
#include "数据模块/mass_send_store_files.h"

#include "common/json_file.h"
#include "数据模块/mass_send_document.h"
#include "数据模块/mass_send_records.h"
#include "日志模块/日志工具.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace mass_send_store_files {

using json = nlohmann::ordered_json;
using mass_send_document::empty_document;
using mass_send_document::legacy_token;
using mass_send_records::MASS_SEND_SCHEMA_VERSION;

std::string path_bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::optional<QByteArray> read_bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // An empty file gives an empty array, not none.
  return file.readAll();
}

namespace {

std::filesystem::path file_system_path(const QString& path) {
  return QFileInfo(path).filesystemAbsoluteFilePath();
}

}  // namespace

void copy_times(const QString& from, const QString& to) {
  const QFileInfo source(from);
  QFile target(to);
  // setFileTime needs an open file; ReadWrite keeps the contents, which WriteOnly alone would
  // truncate.
  if (!target.open(QIODevice::ReadWrite)) return;
  target.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
}

bool link_backup(const QString& document, const QString& backup) {
  const std::filesystem::path staged = file_system_path(backup + QStringLiteral(".tmp"));
  std::error_code failure;
  // create_hard_link does not overwrite, so a staged name left behind would make it fail.
  std::filesystem::remove(staged, failure);
  std::filesystem::create_hard_link(file_system_path(document), staged, failure);
  if (failure) return false;
  std::filesystem::rename(staged, file_system_path(backup), failure);
  if (!failure) return true;
  std::filesystem::remove(staged, failure);
  return false;
}

QString case_folded_key(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist; the absolute path then serves as
  // the key.
  return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toCaseFolded();
}

Loaded load_document(std::optional<QByteArray> bytes, const QString& file, const QString& backup) {
  std::optional<json> parsed;
  if (bytes) parsed = json_file::parse(*bytes);
  // Taken before the fallback, so a token held only by the backup leaves this false.
  const bool held_token = parsed && parsed->is_object() && !legacy_token(*parsed).isEmpty();
  const bool from_file = parsed.has_value();
  if (!parsed) {
    获取日志器("mass_send_store")->warn("群发数据文件无法读取，改用备份：{}", file.toStdString());
    if (const std::optional<QByteArray> kept = read_bytes(backup)) parsed = json_file::parse(*kept);
  }
  // Valid JSON that is no object, such as [], also ends here, without a look at the backup.
  if (!parsed || !parsed->is_object()) {
    return {std::make_shared<mass_send_document_cache::ParsedDocument>(
                mass_send_document_cache::ParsedDocument{{}, empty_document(), false, {}, {}, {}}),
            false};
  }
  json document = std::move(*parsed);
  if (!document.contains("schema_version")) document["schema_version"] = MASS_SEND_SCHEMA_VERSION;
  if (!document.contains("records")) document["records"] = json::array();
  if (!document.contains("queue")) document["queue"] = json::array();
  // from_file implies that `bytes` is set, so the move is valid; the kept bytes lack the parts
  // filled in above.
  return {std::make_shared<mass_send_document_cache::ParsedDocument>(
              mass_send_document_cache::ParsedDocument{from_file ? std::move(*bytes) : QByteArray(),
                                                       std::move(document),
                                                       held_token,
                                                       {},
                                                       {},
                                                       {}}),
          from_file};
}

}  // namespace mass_send_store_files
