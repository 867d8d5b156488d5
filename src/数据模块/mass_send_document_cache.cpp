#include "数据模块/mass_send_document_cache.h"

namespace mass_send_document_cache {

std::shared_ptr<const ParsedDocument> ParsedDocuments::find(const QString& key,
                                                            const QByteArray& bytes) const {
  const std::lock_guard<std::mutex> guard(m_mutex);
  const auto found = m_documents.find(key);
  if (found == m_documents.end() || found->second->bytes != bytes) return nullptr;
  return found->second;
}

void ParsedDocuments::keep(const QString& key, std::shared_ptr<const ParsedDocument> parsed) {
  const std::lock_guard<std::mutex> guard(m_mutex);
  if (parsed) {
    m_documents[key] = std::move(parsed);
  } else {
    m_documents.erase(key);
  }
}

ParsedDocuments& parsed_documents() {
  static ParsedDocuments documents;
  return documents;
}

}  // namespace mass_send_document_cache
