#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// Compact JSON text written straight into a buffer, byte for byte what the
// JSON library's dump(-1) writes: no blanks, UTF-8 kept as it is, only the
// ASCII control characters, the quote and the backslash escaped. Text that
// is not well-formed UTF-8 goes through dump() itself under the handler's
// rule (replaced, dropped, or the library's error thrown), so stored files
// and peers never see two spellings of one value.
namespace json_compact {

using Handler = nlohmann::ordered_json::error_handler_t;

// A JSON string of the UTF-8 text, appended.
void append_text(std::string& out, std::string_view utf8, Handler handler = Handler::replace);
// A JSON string of the text; a lone surrogate reads as its UTF-8 conversion spells it.
void append_text(std::string& out, const QString& text);
// Any value; floats in the library's own shortest form.
void append_value(std::string& out, const nlohmann::ordered_json& value,
                  Handler handler = Handler::replace);

}  // namespace json_compact
