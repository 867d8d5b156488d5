#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

// The mass-send document as this process last read or wrote it, per file,
// beside the file's bytes: an operation whose file still holds these bytes
// takes a copy instead of parsing them again (a compare costs a fraction of a
// parse). Read and replaced only under the document's store lock.
namespace mass_send_document_cache {

struct ParsedDocument {
  QByteArray bytes;
  nlohmann::ordered_json document;
  bool held_token = false;  // a token an older version left in the file
};

class ParsedDocuments {
 public:
  // The kept document of the file at `key` while it still holds `bytes`.
  std::shared_ptr<const ParsedDocument> find(const QString& key, const QByteArray& bytes) const;
  // Null forgets the file's document.
  void keep(const QString& key, std::shared_ptr<const ParsedDocument> parsed);

 private:
  mutable std::mutex m_mutex;
  std::map<QString, std::shared_ptr<const ParsedDocument>> m_documents;
};

ParsedDocuments& parsed_documents();

}  // namespace mass_send_document_cache
