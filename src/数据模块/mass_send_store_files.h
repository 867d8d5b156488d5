#pragma once

#include "数据模块/mass_send_document_cache.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string>

// The mass-send store's own file steps around the one atomic write
// (common/json_file.h): reading its document or backup, the backup's
// second name, the copy's times, the cache key.
namespace mass_send_store_files {

// A path as the platform layer takes it.
std::string path_bytes(const QString& path);

// The file's bytes; none when it cannot be read.
std::optional<QByteArray> read_bytes(const QString& path);

// Gives `to` the last write time of `from`.
void copy_times(const QString& from, const QString& to);

// The backup becomes a second name of the current document, which the new
// one then replaces: no copy of its bytes. Not synced, a fallback only (the
// document's own replace syncs the folder both names are in). False where
// the file system has no hard links.
bool link_backup(const QString& document, const QString& backup);

// The path a document is known by in the parsed-document cache.
QString case_folded_key(const QString& path);

struct Loaded {
  std::shared_ptr<mass_send_document_cache::ParsedDocument> parsed;
  bool from_file = false;  // parsed from the file's own bytes, kept beside them
};

// The document in the file's `bytes`; the backup's when they are unreadable
// or no JSON; the defaults when neither is an object. Parts every document
// has are filled in.
Loaded load_document(std::optional<QByteArray> bytes, const QString& file, const QString& backup);

}  // namespace mass_send_store_files
