#pragma once

#include "数据模块/mass_send_document.h"
#include "数据模块/mass_send_document_cache.h"

#include <QByteArray>

#include <cstddef>
#include <string>
#include <vector>

// The mass-send document's bytes, exactly those json_file::dump writes for
// the whole document, put together from the texts its entries had when it
// was last written: an operation dumps again only the entries it changed.
namespace mass_send_document_text {

// Every entry as it stands when the kept texts are one per entry, else none.
mass_send_document::Origins unchanged(const std::vector<std::string>& texts, std::size_t size);

// The bytes to write, and each entry's text to keep beside them.
struct WrittenText {
  QByteArray bytes;
  std::vector<std::string> record_texts;
  std::vector<std::string> queue_texts;
};

// The bytes json_file::dump writes for `document` (an object), its records
// and queue entries put together from their texts: only the entries that
// changed since `old` was written are dumped again. Takes `old`'s kept
// texts and the buffer of its bytes.
WrittenText written_text(const nlohmann::ordered_json& document,
                         mass_send_document_cache::ParsedDocument& old,
                         const mass_send_document::Origins& records,
                         const mass_send_document::Origins& queue);

}  // namespace mass_send_document_text
