#include "数据模块/mass_send_document_text.h"

#include "common/json_file.h"

#include <algorithm>

namespace mass_send_document_text {

using json = nlohmann::ordered_json;
using mass_send_document::Origins;
using mass_send_document_cache::ParsedDocument;

namespace {

// `value` as the whole document's dump writes it `depth` spaces in: dumped
// alone, each line after the first indented that much more (a string's own
// line breaks are escaped, so every raw one is the layout's).
std::string at_depth(const json& value, std::size_t depth) {
  std::string text = json_file::dump(value);
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (lines == 0) return text;
  std::string indented;
  indented.reserve(text.size() + lines * depth);
  for (const char c : text) {
    indented += c;
    if (c == '\n') indented.append(depth, ' ');
  }
  return indented;
}

// The entries of `array`, each the kept text of its origin when it has one
// (taken: origins never repeat), else written anew.
std::vector<std::string> entry_texts(const json& array, std::vector<std::string>& kept,
                                     const Origins& origins) {
  std::vector<std::string> texts;
  texts.reserve(array.size());
  const bool followed = origins.size() == array.size();
  for (std::size_t i = 0; i < array.size(); ++i) {
    const std::ptrdiff_t origin = followed ? origins[i] : -1;
    if (origin >= 0 && static_cast<std::size_t>(origin) < kept.size()) {
      texts.push_back(std::move(kept[static_cast<std::size_t>(origin)]));
    } else {
      texts.push_back(at_depth(array[i], 4));
    }
  }
  return texts;
}

}  // namespace

Origins unchanged(const std::vector<std::string>& texts, std::size_t size) {
  Origins origins(size, -1);
  if (texts.size() == size) {
    for (std::size_t i = 0; i < size; ++i) origins[i] = static_cast<std::ptrdiff_t>(i);
  }
  return origins;
}

WrittenText written_text(const json& document, ParsedDocument& old, const Origins& records,
                         const Origins& queue) {
  WrittenText written;
  if (document.empty()) {
    written.bytes = QByteArrayLiteral("{}");
    return written;
  }
  // Put together in the bytes written, no second copy of the whole, in the
  // buffer of those last written: nothing needs them once the file was found
  // to hold them, and their pages are the program's already.
  QByteArray& text = written.bytes;
  text = std::move(old.bytes);
  const qsizetype room = text.size() + 4096;
  text.resize(0);
  text.reserve(room);
  text += "{\n";
  const auto add = [&text](const std::string& piece) {
    text.append(piece.data(), static_cast<qsizetype>(piece.size()));
  };
  std::size_t left = document.size();
  for (auto it = document.begin(); it != document.end(); ++it) {
    text += "  ";
    add(json_file::dump(json(it.key())));
    text += ": ";
    const json& value = it.value();
    std::vector<std::string>* texts = nullptr;
    if (value.is_array() && !value.empty()) {
      if (it.key() == "records") {
        written.record_texts = entry_texts(value, old.record_texts, records);
        texts = &written.record_texts;
      } else if (it.key() == "queue") {
        written.queue_texts = entry_texts(value, old.queue_texts, queue);
        texts = &written.queue_texts;
      }
    }
    if (texts != nullptr) {
      text += "[\n";
      for (std::size_t i = 0; i < texts->size(); ++i) {
        text += "    ";
        add((*texts)[i]);
        text += i + 1 < texts->size() ? ",\n" : "\n";
      }
      text += "  ]";
    } else {
      add(at_depth(value, 2));
    }
    text += --left > 0 ? ",\n" : "\n";
  }
  text += "}";
  return written;
}

}  // namespace mass_send_document_text
