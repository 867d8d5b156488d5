#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>

// How manifests, signature documents and script results are read: they come
// from script authors (and back from Python), so a value is taken by the
// same loose rules wherever it appears.
namespace script_lookup {

using ordered_json = nlohmann::ordered_json;

// The first of `keys` present in `object`, whatever its value; null when
// none is (or `object` is no object).
const ordered_json* first_present(const ordered_json& object,
                                  std::initializer_list<const char*> keys);

// Empty as Python counts it: null, false, zero, "", [] and {}.
bool is_empty(const ordered_json& value);

// The first of `keys` whose value is not empty; null when none.
const ordered_json* first_non_empty(const ordered_json& object,
                                    std::initializer_list<const char*> keys);

// An integer unchanged, a fraction cut toward zero, a text holding an
// optionally signed whole number (blanks around allowed); else no value.
std::optional<qint64> read_integer(const ordered_json& value);

// The text form a value takes in a text field (Python's str()).
QString text_form(const ordered_json& value);

// A UTF-8 JSON document without a byte-order mark; no value otherwise.
std::optional<ordered_json> parse_document(const QByteArray& bytes);

// text_form, trimmed; an absent value gives an empty text.
QString trimmed_text(const ordered_json* value);

}  // namespace script_lookup
