/*
 * Keeps one parsed document per file key behind a mutex and hands it out only when the caller's
 * bytes equal those it was kept with. A writer takes it, changes it and gives it back through
 * keep.
 */
#include "数据模块/mass_send_document_cache.h"

namespace mass_send_document_cache {

std::shared_ptr<const ParsedDocument> ParsedDocuments::find(const QString& key,
                                                            const QByteArray& bytes) const {
  const std::lock_guard<std::mutex> guard(m_mutex);
  const auto found = m_documents.find(key);
  if (found == m_documents.end() || found->second->bytes != bytes) return nullptr;
  return found->second;
}

std::shared_ptr<ParsedDocument> ParsedDocuments::take(const QString& key, const QByteArray& bytes) {
  const std::lock_guard<std::mutex> guard(m_mutex);
  const auto found = m_documents.find(key);
  if (found == m_documents.end() || found->second->bytes != bytes) return nullptr;
  // Moved rather than copied, so the map's own share does not count in use_count below.
  std::shared_ptr<ParsedDocument> taken = std::move(found->second);
  m_documents.erase(found);
  // A reader still holding it sees it unchanged: the change goes to a copy.
  if (taken.use_count() > 1) return std::make_shared<ParsedDocument>(*taken);
  return taken;
}

void ParsedDocuments::keep(const QString& key, std::shared_ptr<ParsedDocument> parsed) {
  const std::lock_guard<std::mutex> guard(m_mutex);
  if (parsed) {
    m_documents[key] = std::move(parsed);
  } else {
    m_documents.erase(key);
  }
}

ParsedDocuments& parsed_documents() {
  // Built at the first call, which C++ makes safe between threads, and shared by the whole
  // process.
  static ParsedDocuments documents;
  return documents;
}

}  // namespace mass_send_document_cache
