#pragma once

#include "数据模块/mass_send_document.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The mass-send document as this process last read or wrote it, per file,
// beside the file's bytes: an operation whose file still holds these bytes
// uses it instead of parsing them again (a compare costs a fraction of a
// parse). Read, taken and replaced only under the document's store lock.
namespace mass_send_document_cache {

struct ParsedDocument {
  QByteArray bytes;
  nlohmann::ordered_json document;
  bool held_token = false;  // a token an older version left in the file
  // The written text of each entry of "records" and "queue" as it stands in
  // `bytes`, once this process wrote them; empty when it has not.
  std::vector<std::string> record_texts;
  std::vector<std::string> queue_texts;
  // Beside each queue text, what a trim knew of its entry (see Settled).
  mass_send_document::Settled queue_settled;
};

class ParsedDocuments {
 public:
  // The kept document of the file at `key` while it still holds `bytes`.
  std::shared_ptr<const ParsedDocument> find(const QString& key, const QByteArray& bytes) const;
  // The same, out of the cache, to be changed in place and kept again once
  // written: an operation that fails meanwhile leaves nothing stale here.
  std::shared_ptr<ParsedDocument> take(const QString& key, const QByteArray& bytes);
  // Null forgets the file's document.
  void keep(const QString& key, std::shared_ptr<ParsedDocument> parsed);

 private:
  mutable std::mutex m_mutex;
  std::map<QString, std::shared_ptr<ParsedDocument>> m_documents;
};

ParsedDocuments& parsed_documents();

}  // namespace mass_send_document_cache
